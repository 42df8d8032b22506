// Doubly-linked rings: the base of every engine object that lives in a circular list (open stacks,
// controls of cards and groups, front and back scripts, undo and selection nodes, deletion pools).
//
// A list is a pointer to its head node, null when empty; the tail is the head's previous node. A
// node that belongs to no list is a ring of one. Every operation moves whole rings: the node it is
// called on may head a ring of several nodes, which then moves as a block.
#pragma once

class ZtObject;

class ZtDLList
{
public:
    ZtDLList() : m_next(this), m_previous(this) {}
    // A copy belongs to no list.
    ZtDLList(const ZtDLList&) : m_next(this), m_previous(this) {}
    // Assignment leaves both nodes' links as they are.
    ZtDLList& operator=(const ZtDLList&) { return *this; }
    // Unlinks the node from its ring. No head pointer is updated: a node that can be a head must be
    // removed from its list with Remove first.
    virtual ~ZtDLList();

    // Told that `object` is going away, so that the node drops any reference it holds to it.
    virtual void ClearReference(ZtObject* object);

    ZtDLList* Next() const { return m_next; }
    ZtDLList* Previous() const { return m_previous; }

    // Puts this node's ring at the end of the list (it becomes the list when the list is empty).
    template <typename T> void AppendTo(T*& x_head)
    {
        ZtDLList* head = x_head;
        AppendToList(head);
        x_head = static_cast<T*>(head);
    }
    // Puts this node's ring before the head and makes this node the head.
    template <typename T> void InsertTo(T*& x_head)
    {
        ZtDLList* head = x_head;
        InsertToList(head);
        x_head = static_cast<T*>(head);
    }
    // Removes this node alone from the list (the head moves to the next node, or becomes null when
    // this was the only one); the node becomes a ring of one. Returns this node.
    template <typename T> T* Remove(T*& x_head)
    {
        ZtDLList* head = x_head;
        RemoveFromList(head);
        x_head = static_cast<T*>(head);
        return static_cast<T*>(this);
    }
    // Makes this node, which must be in the list, its head; nothing happens when it already is.
    template <typename T> void MoveToFront(T*& x_head)
    {
        ZtDLList* head = x_head;
        MoveToFrontOfList(head);
        x_head = static_cast<T*>(head);
    }

    // Links `other`'s ring directly after (before) this node.
    void Append(ZtDLList* other);
    void InsertBefore(ZtDLList* other);

private:
    void AppendToList(ZtDLList*& x_head);
    void InsertToList(ZtDLList*& x_head);
    void RemoveFromList(ZtDLList*& x_head);
    void MoveToFrontOfList(ZtDLList*& x_head);
    void Unlink();
    // Splices the ring headed by `ring` in before `node`.
    static void Splice(ZtDLList* node, ZtDLList* ring);

    ZtDLList* m_next;
    ZtDLList* m_previous;
};
