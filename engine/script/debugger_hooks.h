// The engine's side of the script debugger: whether it is active, and the two hooks that running
// statements call. The debugger itself is written in the script language and reached through
// messages; until that message layer is in place the hooks stop nothing.
#pragma once

#include <cstdint>

#include "engine/core/globals.h"

class ZtExecContext;

// The debugger is active when tracing is on or at least one breakpoint exists.
inline bool ZtDebuggerIsActive()
{
    return g_debuggerTracing || g_debuggerBreakpointCount != 0;
}

// Called before each statement while the debugger is active.
void ZtDebuggerStatementHook(ZtExecContext& context, uint16_t line, uint16_t column);
// Offers the debugger a stop at a failing statement; true when it stopped, and the caller then runs
// the statement again.
bool ZtDebuggerErrorStop(ZtExecContext& context, uint16_t line, uint16_t column, uint32_t code);
