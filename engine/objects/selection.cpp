// The selection.

#include "engine/objects/selection.h"

void ZtSelection::Clear(bool) {}

void ZtSelection::Remove(ZtObject*) {}
