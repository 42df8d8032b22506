// Doubly-linked rings.

#include "engine/core/ring.h"

#include <utility>

ZtDLList::~ZtDLList()
{
    Unlink();
}

void ZtDLList::ClearReference(ZtObject*) {}

void ZtDLList::Splice(ZtDLList* node, ZtDLList* ring)
{
    // The ring's tail ends up before `node`, and `node`'s old previous before the ring's head.
    node->m_previous->m_next = ring;
    // Must run before the swap, while `ring->m_previous` is still the ring's old tail.
    ring->m_previous->m_next = node;
    std::swap(node->m_previous, ring->m_previous);
}

void ZtDLList::Unlink()
{
    m_next->m_previous = m_previous;
    m_previous->m_next = m_next;
    // Linking to itself makes the node a ring of one, so unlinking again is harmless.
    m_next = this;
    m_previous = this;
}

void ZtDLList::AppendToList(ZtDLList*& x_head)
{
    // In a ring, the place before the head is the end, so the head itself stays.
    if (x_head == nullptr)
        x_head = this;
    else
        Splice(x_head, this);
}

void ZtDLList::InsertToList(ZtDLList*& x_head)
{
    if (x_head != nullptr) Splice(x_head, this);
    x_head = this;
}

void ZtDLList::Append(ZtDLList* other)
{
    Splice(m_next, other);
}

void ZtDLList::InsertBefore(ZtDLList* other)
{
    Splice(this, other);
}

void ZtDLList::RemoveFromList(ZtDLList*& x_head)
{
    // The head moves on before Unlink, which resets `m_next`; the last node leaves an empty list.
    if (x_head == this) x_head = m_next == this ? nullptr : m_next;
    Unlink();
}

void ZtDLList::MoveToFrontOfList(ZtDLList*& x_head)
{
    if (x_head == this) return;
    Unlink();
    Splice(x_head, this);
    x_head = this;
}
