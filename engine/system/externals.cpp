// The list of loaded externals.

#include "engine/system/externals.h"

void ZtExternalUnloadAll() {}
