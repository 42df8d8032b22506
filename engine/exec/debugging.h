// The Debugging module of the exec library: the operations a debugger written in the script language
// uses. "debugdo" runs text in a chosen running context, the context stack is listed and a context
// chosen ("executioncontexts", "debugcontext"), and the trace settings, breakpoints and watched
// variables are read and set as global properties.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// Pushes the context, runs the script in the debug context (the top of the context stack when none
// is chosen or the chosen one has ended) and sets that context's status back to normal; errors of
// the script stay in the list.
void ZtDebuggingExecDebugDo(ZtExecContext& context, ZtStringRef script, uint16_t line, uint16_t column);
// The "breakpoint" command.
void ZtDebuggingExecBreakpoint(ZtExecContext& context, uint16_t line, uint16_t column);

void ZtDebuggingGetTraceAbort(ZtExecContext& context, bool& r_value);
void ZtDebuggingSetTraceAbort(ZtExecContext& context, bool value);
void ZtDebuggingGetTraceDelay(ZtExecContext& context, uint16_t& r_value);
void ZtDebuggingSetTraceDelay(ZtExecContext& context, uint16_t value);
void ZtDebuggingGetTraceReturn(ZtExecContext& context, bool& r_value);
void ZtDebuggingSetTraceReturn(ZtExecContext& context, bool value);
void ZtDebuggingGetTraceUntil(ZtExecContext& context, uint16_t& r_value);
void ZtDebuggingSetTraceUntil(ZtExecContext& context, uint16_t value);
// The trace stack's name (empty for none); an empty name clears it, else the stack is looked for
// from the top stack (error 454 when there is none).
void ZtDebuggingGetTraceStack(ZtExecContext& context, ZtStringRef& r_value);
void ZtDebuggingSetTraceStack(ZtExecContext& context, ZtStringRef value);
void ZtDebuggingGetMessageMessages(ZtExecContext& context, bool& r_value);
void ZtDebuggingSetMessageMessages(ZtExecContext& context, bool value);
void ZtDebuggingGetBreakpoints(ZtExecContext& context, ZtStringRef& r_value);
void ZtDebuggingSetBreakpoints(ZtExecContext& context, ZtStringRef value);
void ZtDebuggingGetWatchedVariables(ZtExecContext& context, ZtStringRef& r_value);
void ZtDebuggingSetWatchedVariables(ZtExecContext& context, ZtStringRef value);
// The chosen context as its object's long id, its handler's name and its line, comma-separated;
// empty when none is chosen or the chosen one is no longer running.
void ZtDebuggingGetDebugContext(ZtExecContext& context, ZtStringRef& r_value);
// "object reference,line" chooses the first context from the bottom running that object at that
// line (none matching leaves the choice); a number n from 1 to the count chooses the n-th from the
// bottom; anything else chooses none.
void ZtDebuggingSetDebugContext(ZtExecContext& context, ZtStringRef value);
// One line per running context from the bottom, the calling one last: its object's long id, its
// handler's name (left out without one), its line and, inside a behaviour's handler, the long id of
// the behaviour's object.
void ZtDebuggingGetExecutionContexts(ZtExecContext& context, ZtStringRef& r_value);
