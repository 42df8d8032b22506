// Read-outs of an array's representation, for tests.
#pragma once

#include "foundation/include/zt_value.h"

// The number of slots of the array's table (its target's, when it shows one).
uint32_t ZtArrayDebugCapacity(ZtArrayRef array);
// The array shows the contents of an immutable array until its next change.
bool ZtArrayDebugIsIndirect(ZtArrayRef array);
