// The undo list.

#include "engine/objects/undo_list.h"

#include <initializer_list>

#include "engine/core/engine_names.h"
#include "engine/objects/object.h"

bool ZtUndoRecordCreate(uint32_t kind, ZtUndoRecord*& r_record, size_t size)
{
    if (size < sizeof(ZtUndoRecord)) size = sizeof(ZtUndoRecord);
    ZtUndoRecord* record;
    if (!ZtMemoryNew(size, record)) return false;
    record->kind = kind;
    r_record = record;
    return true;
}

namespace {

// Frees a record with what it keeps alive. `object` is the node's object, null when it has gone.
void DisposeRecord(ZtObject* object, void* record)
{
    if (record == nullptr) return;
    uint32_t kind = static_cast<ZtUndoRecord*>(record)->kind;
    if (object != nullptr) {
        object->FreeUndo(record);
        // A deleted control lives on only in its record.
        if (kind == kZtUndoDelete) delete object;
    }
    if (kind >= kZtUndoObjectRingFirst && kind <= kZtUndoObjectRingLast) {
        ZtObject*& ring = static_cast<ZtUndoRecord*>(record)->objects;
        // Each object leaves the ring before it dies, so that its destructor sees a ring without it.
        while (ring != nullptr)
            delete ring->Remove(ring);
    }
    ZtMemoryDelete(record);
}

ZtUndoNode* FindNode(ZtUndoNode* head, ZtObject* object)
{
    ZtUndoNode* node = head;
    if (node == nullptr) return nullptr;
    do {
        if (node->GetObject() == object) return node;
        node = static_cast<ZtUndoNode*>(node->Next());
    } while (node != head);
    return nullptr;
}

} // namespace

ZtUndoNode::~ZtUndoNode()
{
    // The node is out of the list already: the object's destructor cannot find it again.
    ZtObject* object = m_object;
    void* record = m_record;
    m_object = nullptr;
    m_record = nullptr;
    DisposeRecord(object, record);
}

void* ZtUndoNode::operator new(size_t size, const std::nothrow_t&) noexcept
{
    void* block;
    if (!ZtMemoryNew(size, block)) return nullptr;
    return block;
}

void ZtUndoNode::operator delete(void* block) noexcept
{
    ZtMemoryDelete(block);
}

ZtUndoList::~ZtUndoList()
{
    FreeAll();
}

bool ZtUndoList::SaveState(ZtObject* object, void* record)
{
    ZtUndoNode* node = new (std::nothrow) ZtUndoNode(object, record);
    if (node == nullptr) {
        DisposeRecord(object, record);
        return false;
    }
    node->AppendTo(m_nodes);
    object->Message(g_nameUndoChanged, nullptr, true, false, false);
    return true;
}

void ZtUndoList::FreeAll()
{
    // One node at a time from the head: destroying a node may destroy objects, whose destructors
    // take their own nodes out of the list.
    while (m_nodes != nullptr)
        delete m_nodes->Remove(m_nodes);
}

void ZtUndoList::RemoveObject(ZtObject* object)
{
    if (object == nullptr) return;
    // The node being undone stays with Undo, which drops it once the object's Undo returns.
    if (m_undoing != nullptr && m_undoing->GetObject() == object) m_undoing->Forget();
    // One node at a time, searched afresh: destroying a node may destroy the objects its record
    // keeps, whose own destructors come back here.
    for (ZtUndoNode** list : {&m_nodes, &m_undone}) {
        for (;;) {
            ZtUndoNode* node = FindNode(*list, object);
            if (node == nullptr) break;
            node->Remove(*list);
            node->Forget();
            delete node;
        }
    }
}

void ZtUndoList::FreeObject(ZtObject* object)
{
    if (object == nullptr) return;
    for (ZtUndoNode** list : {&m_nodes, &m_undone}) {
        for (;;) {
            ZtUndoNode* node = FindNode(*list, object);
            if (node == nullptr) break;
            node->Remove(*list);
            delete node;
        }
    }
}

ZtObject* ZtUndoList::GetObject() const
{
    return m_nodes != nullptr ? m_nodes->GetObject() : nullptr;
}

void* ZtUndoList::GetRecord() const
{
    return m_nodes != nullptr ? m_nodes->GetRecord() : nullptr;
}

bool ZtUndoList::Undo()
{
    if (m_nodes == nullptr) return false;
    ZtUndoNode* outer_undone = m_undone;
    ZtUndoNode* outer_undoing = m_undoing;
    m_undone = nullptr;
    while (m_nodes != nullptr) {
        ZtUndoNode* node = m_nodes->Remove(m_nodes);
        m_undoing = node;
        if (node->GetObject() != nullptr) node->GetObject()->Undo(node->GetRecord());
        m_undoing = nullptr;
        // The object may have gone while it undid.
        if (node->GetObject() == nullptr)
            delete node;
        else
            node->InsertTo(m_undone);
    }
    m_nodes = m_undone;
    m_undone = outer_undone;
    m_undoing = outer_undoing;
    return true;
}
