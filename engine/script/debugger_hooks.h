// The engine's side of the script debugger. The debugger itself is written in the script language:
// before statements, on errors and when watched variables change the engine sends "trace",
// "traceBreak", "traceError", "updateVariable" and "traceDone" to the running object, and while a
// handler of one of them runs the stopped execution waits in a nested event loop until the debugger
// lets it go on or abort. Breakpoints and watched variables are set and listed as text.
#pragma once

#include <cstdint>

#include "engine/core/globals.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObject;
class ZtParameter;
class ZtStack;
typedef struct ZtOpaqueWindow* ZtWindowRef;

// ---- State (the global properties "tracestack", "traceuntil", "tracereturn" and "traceabort"
// read and write these).

extern ZtStack* g_traceStack;
// "trace" goes out only at this context stack depth; 65535 at any depth.
extern uint16_t g_traceUntil;
// Cleared when a stop begins; the stop waits until the debugger sets it.
extern bool g_traceReturn;
// Set during a stop: the stopped execution exits to top.
extern bool g_traceAbort;
// During a stop: the window of the trace stack, else of the stack of the stopped object; null
// otherwise.
extern ZtWindowRef g_debugWindow;

struct ZtBreakpoint
{
    ZtObject* object;
    uint32_t line;
    ZtStringRef condition;
};

struct ZtWatchedVariable
{
    ZtObject* object;
    ZtNameRef handler;
    ZtNameRef variable;
    ZtStringRef condition;
};

// The arrays (borrowed) and their lengths.
const ZtBreakpoint* ZtDebuggerGetBreakpoints(uint16_t& r_count);
const ZtWatchedVariable* ZtDebuggerGetWatchedVariables(uint16_t& r_count);

// The debugger is active when tracing is on or at least one breakpoint exists.
inline bool ZtDebuggerIsActive()
{
    return g_debuggerTracing || g_debuggerBreakpointCount != 0;
}

// The stop: sends the message to the context's object and, when a handler took it, waits until the
// debugger sets the trace return (an abort then exits to top). True when a handler took it.
bool ZtDebuggerSend(ZtExecContext& context, ZtNameRef message, ZtParameter* parameters);
// Sends the message with the running handler's name, the line, the column and, with an error code,
// the error list's text (else the extra text when it is not empty). True when a handler took it.
bool ZtDebuggerSendTrace(ZtExecContext& context, ZtNameRef message, uint16_t line, uint16_t column,
                         uint32_t error, ZtStringRef extra);
// Called before each statement while the debugger is active: "trace" while tracing (at the trace
// until depth), "traceBreak" at a breakpoint of the running object and line.
void ZtDebuggerStatementHook(ZtExecContext& context, uint16_t line, uint16_t column);
// The script's breakpoint command.
void ZtDebuggerBreak(ZtExecContext& context, uint16_t line, uint16_t column);
// Offers the debugger a stop at a failing statement. True when a handler took "traceError": the
// caller then runs the step again with error recording suppressed, and the suppression ends with
// ZtDebuggerFinishRepeat (or at the next statement or error stop). False, with nothing changed,
// when nobody handles it or an error stop is already under way.
bool ZtDebuggerErrorStop(ZtExecContext& context, uint16_t line, uint16_t column, uint32_t code);
// Ends the suppression of the steps repeated after error stops.
void ZtDebuggerFinishRepeat();
void ZtDebuggerSendTraceDone(ZtExecContext& context);
void ZtDebuggerSendUpdateVariable(ZtExecContext& context, ZtNameRef name, ZtValueRef value);

// Each line "object reference,line[,condition]"; the reference is the text before the first comma
// outside double quotes. Lines that do not name an object, or whose line is not a positive integer,
// add nothing.
void ZtDebuggerSetBreakpoints(ZtExecContext& context, ZtStringRef text);
// One line per breakpoint with an object: long id, line and (when not empty) condition. The caller
// releases the text.
bool ZtDebuggerListBreakpoints(ZtStringRef& r_text);
// With an object its breakpoints stop matching and are no longer listed; with none all are freed.
void ZtDebuggerClearBreakpoints(ZtObject* object);
// Each line "object reference,handler,variable,condition".
void ZtDebuggerSetWatchedVariables(ZtExecContext& context, ZtStringRef text);
bool ZtDebuggerListWatchedVariables(ZtStringRef& r_text);
void ZtDebuggerClearWatchedVariables();
