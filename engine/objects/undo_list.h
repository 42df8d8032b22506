// The undo list: the edits of the last user operation (moving, resizing or deleting the selected
// controls, painting in an image, editing field text), each a node pairing an object with an undo
// record, so that the operation can be undone and the undo reverted. Every new operation starts a
// fresh list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/geometry_types.h"
#include "engine/core/ring.h"

class ZtObject;

// The record kinds the object base knows. Kinds 4 to 7 hold a ring of objects that the record keeps
// alive; any other kind belongs to the object class that made it.
enum ZtUndoKind : uint32_t
{
    kZtUndoMove = 0,
    kZtUndoResize = 1,
    kZtUndoDelete = 2,
    kZtUndoRedoDelete = 3,
    kZtUndoObjectRingFirst = 4,
    kZtUndoObjectRingLast = 7,
    kZtUndoPaint = 8,
};

// An undo record of the object base's kinds. Every record is a block (ZtMemoryNew) whose first
// 32-bit field is the kind; classes with kinds of their own make larger blocks that begin the same way.
struct ZtUndoRecord
{
    uint32_t kind;
    // Move: the distance moved.
    int16_t dx, dy;
    // Delete: the control's layer number on its card.
    uint16_t layer;
    // Resize: the rectangle before the change.
    ZtRectangle rectangle;
    // Kinds 4 to 7: the ring of objects only the record keeps.
    ZtObject* objects;
};

// A new zero-filled record of `kind` (`size` bytes, at least a ZtUndoRecord); false when memory runs
// out.
bool ZtUndoRecordCreate(uint32_t kind, ZtUndoRecord*& r_record, size_t size = sizeof(ZtUndoRecord));

class ZtUndoNode : public ZtDLList
{
public:
    // Takes the record over.
    ZtUndoNode(ZtObject* object, void* record) : m_object(object), m_record(record) {}
    // Tells the object its record goes (ZtObject::FreeUndo), destroys a deleted object only the record
    // kept (kind 2) and every object of a kind 4 to 7 ring, frees the record and unlinks the node. A
    // node whose object has gone (Forget) only frees what the record holds.
    ~ZtUndoNode() override;

    // Nodes come from the foundation's allocator, so that they fail like every other allocation.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    ZtObject* GetObject() const { return m_object; }
    void* GetRecord() const { return m_record; }
    // The object is being destroyed: the node no longer refers to it.
    void Forget() { m_object = nullptr; }

private:
    ZtObject* m_object;
    void* m_record;
};

class ZtUndoList
{
public:
    ZtUndoList() = default;
    virtual ~ZtUndoList();
    ZtUndoList(const ZtUndoList&) = delete;
    ZtUndoList& operator=(const ZtUndoList&) = delete;

    // Appends a node pairing `object` with `record` (taken over) and sends "undoChanged" to the
    // object. When the node cannot be made the record is disposed of as a node would dispose of it
    // (a deleted object it kept is destroyed for good) and the answer is false with the out-of-memory
    // error pending.
    bool SaveState(ZtObject* object, void* record);
    // Removes and destroys every node.
    virtual void FreeAll();
    // Removes and destroys every node of `object`, which is being destroyed; the object itself is
    // not touched. Safe while FreeAll or Undo walks the list.
    virtual void RemoveObject(ZtObject* object);
    // Removes and destroys every node of `object`, which stays: each record goes through the
    // object's FreeUndo as when the list is emptied.
    void FreeObject(ZtObject* object);
    // The object and the record of the first node, or null.
    ZtObject* GetObject() const;
    void* GetRecord() const;
    // False on an empty list. Otherwise calls each node's ZtObject::Undo with its record, from the
    // head, and reverses the list, so that undoing again runs the nodes in reverse order.
    bool Undo();

private:
    ZtUndoNode* m_nodes = nullptr;
    // While Undo runs: the nodes already undone, and the node whose object undoes now.
    ZtUndoNode* m_undone = nullptr;
    ZtUndoNode* m_undoing = nullptr;
};
