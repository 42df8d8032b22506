// The Debugging module of the exec library, as far as "debugdo" uses it.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// Runs script text under the debugger; until the debugger runs scripts itself this is "do".
void ZtDebuggingExecDebugDo(ZtExecContext& context, ZtStringRef script, uint16_t line, uint16_t column);
