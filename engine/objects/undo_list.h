// The undo list: the edits of the last user operation, each pairing an object with an undo record,
// so that the operation can be undone. Every new operation starts a fresh list. This holds the part
// the engine core uses; the object model completes it.
#pragma once

class ZtObject;

class ZtUndoList
{
public:
    ZtUndoList() = default;
    virtual ~ZtUndoList();

    // Removes and destroys every node.
    virtual void FreeAll();
    // Removes and destroys every node that refers to `object` (which is being destroyed).
    virtual void RemoveObject(ZtObject* object);
};
