// The undo list.

#include "engine/objects/undo_list.h"

ZtUndoList::~ZtUndoList()
{
    FreeAll();
}

void ZtUndoList::FreeAll() {}

void ZtUndoList::RemoveObject(ZtObject*) {}
