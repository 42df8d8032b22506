// The native side of the built-in modules, started and stopped as one unit: every module library's
// start-up runs in the order of the built-in module table before the virtual machine starts, and
// they stop at process exit after it.
#pragma once

#include "foundation/include/zt_foundation.h"

// Runs every library's start-up in table order and stops at the first that fails (false).
ZT_EXPORT bool ZtModuleLibrariesInitialize(void);
// Stops every library that started, in reverse order.
ZT_EXPORT void ZtModuleLibrariesFinalize(void);
