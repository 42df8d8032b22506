// The selection: the objects selected with the pointer tool or by script. This holds the part the
// engine core uses; the object model completes it.
#pragma once

class ZtObject;

class ZtSelection
{
public:
    ZtSelection() = default;
    virtual ~ZtSelection() = default;

    // Deselects every selected object and frees the undo list; with `notify` the last object
    // removed is sent "selectedObjectChanged".
    virtual void Clear(bool notify);
    // Takes `object` out of the selection (an object that is closed or destroyed).
    virtual void Remove(ZtObject* object);
};
