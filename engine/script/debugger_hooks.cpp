// The debugger's state, its stops and messages, and the breakpoint and watch lists.

#include "engine/script/debugger_hooks.h"

#include <initializer_list>
#include <new>

#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/exec/object_reference_text.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/behavior.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"

// Stops a running script by sending a message to its object, then waits in a nested event loop
// until the trace return is set, a quit is requested or no screen exists. The statement hook, the
// breakpoint command and the error stop go through ZtDebuggerSendTrace, which builds the
// parameters and calls ZtDebuggerSend; variable updates call the latter directly. The globals here
// carry the debugger's answer back to the waiting loop. Breakpoints and watches sit in arrays that
// are rebuilt from text line by line and written out again by the list functions.
ZtStack* g_traceStack = nullptr;
uint16_t g_traceUntil = 65535;
bool g_traceReturn = true;
bool g_traceAbort = false;
ZtWindowRef g_debugWindow = nullptr;

namespace {

// True while "traceError" is being handled, so that an error inside the debugger's own handlers
// does not start a second error stop.
bool g_inErrorStop = false;
// How far the error stops that were taken raised the error-suppression counter for their repeats.
int32_t g_repeatSuppression = 0;

// A slot with a null object is a blanked breakpoint: it still counts in g_debuggerBreakpointCount
// but matches nothing and is not listed.
ZtBreakpoint* g_breakpoints = nullptr;
ZtWatchedVariable* g_watches = nullptr;
uint16_t g_watchCount = 0;

constexpr uint16_t kNoDepth = 65535;

// Appends a parameter holding the value (retained) to the chain; false when memory runs out.
bool AppendParameter(ZtParameter*& x_first, ZtParameter*& x_last, ZtValueRef value)
{
    // When this allocation fails the chain is left as it was, and the caller still has to delete
    // what was built before.
    auto* parameter = new (std::nothrow) ZtParameter;
    if (parameter == nullptr) return false;
    parameter->SetValue(value);
    if (x_last == nullptr)
        x_first = parameter;
    else
        x_last->SetNext(parameter);
    x_last = parameter;
    return true;
}

// The number travels as decimal text. The local string is released here whether or not the append
// worked, since the parameter holds its own reference.
bool AppendNumber(ZtParameter*& x_first, ZtParameter*& x_last, uint32_t number)
{
    ZtStringRef text;
    if (!ZtStringFormat(text, "%u", number)) return false;
    bool ok = AppendParameter(x_first, x_last, text);
    ZtValueRelease(text);
    return ok;
}

// The lines of a text, without their line feeds.
template <typename Each> void ForEachLine(ZtStringRef text, Each each)
{
    uint32_t length = ZtStringGetLength(text);
    uint32_t start = 0;
    while (start <= length) {
        uint32_t end;
        if (!ZtStringFirstIndexOfChar(text, '\n', start, kZtStringOptionCompareExact, end)) end = length;
        // An empty line in the middle is passed on, but the empty rest after a final line feed is
        // not: "a\n\nb" gives "a", "" and "b", while "a\n" gives just "a".
        if (end > start || end < length) {
            ZtStringRef line;
            if (ZtStringCopySubstring(text, ZtRange{start, end - start}, line)) {
                each(line);
                ZtValueRelease(line);
            }
        }
        // The last line has no line feed after it, so the walk ends here instead of stepping past
        // the end of the text.
        if (end >= length) break;
        start = end + 1;
    }
}

// The offset of the first comma outside double quotes at or after `from`, or the length.
uint32_t FindComma(ZtStringRef text, uint32_t from, bool quotes)
{
    uint32_t length = ZtStringGetLength(text);
    bool quoted = false;
    for (uint32_t i = from; i < length; ++i) {
        ZtChar unit = ZtStringGetCharAtIndex(text, i);
        // For the text "a,b",12 with its quotes, the comma found is at offset 5 when quotes count
        // and at offset 2 when they do not.
        if (quotes && unit == '"') quoted = !quoted;
        if (unit == ',' && !quoted) return i;
    }
    return length;
}

// Returns a new string that the caller releases, or null when the copy fails. A range that ends
// before it starts gives an empty string.
ZtStringRef Part(ZtStringRef text, uint32_t start, uint32_t end)
{
    ZtStringRef part = nullptr;
    if (end < start) end = start;
    ZtStringCopySubstring(text, ZtRange{start, end - start}, part);
    return part;
}

// Accepts decimal digits with spaces around them, so " 12 " gives 12. Signs, inner spaces, an
// empty text, zero and values above 4294967295 are refused.
bool IsPositiveInteger(ZtStringRef text, uint32_t& r_value)
{
    uint32_t length = ZtStringGetLength(text);
    uint32_t start = 0;
    while (start < length && ZtStringGetCharAtIndex(text, start) == ' ')
        start++;
    while (length > start && ZtStringGetCharAtIndex(text, length - 1) == ' ')
        length--;
    if (start == length) return false;
    uint64_t value = 0;
    for (uint32_t i = start; i < length; ++i) {
        ZtChar unit = ZtStringGetCharAtIndex(text, i);
        if (unit < '0' || unit > '9') return false;
        value = value * 10 + (unit - '0');
        // Checked after every digit, so the 64-bit value stays far from overflowing however long
        // the text is.
        if (value > 0xFFFFFFFFu) return false;
    }
    r_value = uint32_t(value);
    return value > 0;
}

// Appends "a,b,..." of the parts to the list text, a line feed before every line but the first.
bool AppendLine(ZtStringRef list, std::initializer_list<ZtStringRef> parts)
{
    if (ZtStringGetLength(list) != 0 && !ZtStringAppendChar(list, '\n')) return false;
    bool first = true;
    for (ZtStringRef part : parts) {
        // A null part vanishes along with its comma, while an empty part keeps it: "id", null, "x"
        // gives "id,x", but "id", empty, "x" gives "id,,x".
        if (part == nullptr) continue;
        if (!first && !ZtStringAppendChar(list, ',')) return false;
        if (!ZtStringAppend(list, part)) return false;
        first = false;
    }
    return true;
}

} // namespace

// The count includes blanked entries, so callers must test the object for null. Setting or
// clearing breakpoints can move or free the array, so the pointer must not be kept across that.
const ZtBreakpoint* ZtDebuggerGetBreakpoints(uint16_t& r_count)
{
    r_count = g_debuggerBreakpointCount;
    return g_breakpoints;
}

const ZtWatchedVariable* ZtDebuggerGetWatchedVariables(uint16_t& r_count)
{
    r_count = g_watchCount;
    return g_watches;
}

// ---- The stop.

bool ZtDebuggerSend(ZtExecContext& context, ZtNameRef message, ZtParameter* parameters)
{
    // Remembered from before the stop, so that an exit to top already under way carries on
    // afterwards, whatever the debugger's handlers did to the flag.
    bool exit_to_top = g_exitToTop;
    ZtTransientSettings settings;
    ZtEngineSaveTransientSettings(settings);
    ZtEngineResetTransientSettings(true);
    // With tracing left on, the statements of the debugger's own handlers would send "trace" in
    // turn through the statement hook.
    g_debuggerTracing = false;
    // "The result" of the stop is a variable of its own.
    ZtVariable* result = g_resultVariable;
    ZtVariable* stop_result = ZtVariable::Create(ZtNAME("Ztdebugresult"));
    // When the variable cannot be made, the stop shares the script's result variable, and the
    // cleanup below has nothing to undo.
    if (stop_result != nullptr) g_resultVariable = stop_result;
    ZtObject* object = context.GetObject();
    ZtStack* window_stack = g_traceStack != nullptr ? g_traceStack
                            : object != nullptr     ? object->GetStack()
                                                    : nullptr;
    g_debugWindow = window_stack != nullptr ? window_stack->GetWindow() : nullptr;
    // Cleared before the message goes out, because the handler itself may set either flag; in that
    // case the loop below does not wait at all.
    g_traceReturn = false;
    g_traceAbort = false;
    // The debugger's own handlers are not reported to a message watcher.
    bool message_watch = g_messageWatch;
    g_messageWatch = false;
    bool aborted = false;
    uint32_t status = object != nullptr ? object->Message(message, parameters) : kZtExecStatusNotHandled;
    if (status == kZtExecStatusNormal) {
        // The watcher is back on during the wait; the same assignment after this block covers the
        // case where no handler took the message.
        g_messageWatch = message_watch;
        // Without a screen nothing could ever set the trace return: the stop ends at once.
        while (!g_traceReturn && g_screen != nullptr && g_quitRequested == 0) {
            // Reset on every pass, since handlers run during the previous wait may have changed
            // these settings.
            ZtEngineResetTransientSettings(true);
            g_screen->Wait(10.0, true, false);
        }
        // The first object to stop is kept as the target; later stops leave it alone until it is
        // cleared elsewhere.
        if (g_traceDoneTarget == nullptr) g_traceDoneTarget = object;
        // An abort wins over tracing, and the flag is used up here so that it cannot end a later
        // stop. Tracing resumes just when a trace stack is set.
        if (g_traceAbort) {
            g_traceAbort = false;
            aborted = true;
        } else if (g_traceStack != nullptr) {
            g_debuggerTracing = true;
        }
    }
    g_traceReturn = true;
    g_messageWatch = message_watch;
    g_debugWindow = nullptr;
    if (stop_result != nullptr) {
        // The script's own variable is put back before the stop's is deleted, so the global does
        // not point at freed memory.
        g_resultVariable = result;
        delete stop_result;
    }
    ZtEngineRestoreTransientSettings(settings);
    // Comes after the restore, so that restoring the settings cannot undo an abort.
    g_exitToTop = exit_to_top || aborted;
    return status == kZtExecStatusNormal;
}

bool ZtDebuggerSendTrace(ZtExecContext& context, ZtNameRef message, uint16_t line, uint16_t column,
                         uint32_t error, ZtStringRef extra)
{
    // A full context stack lets the stop run unpushed; only what was pushed is popped.
    uint16_t saved_line = context.GetLine();
    uint16_t saved_column = context.GetColumn();
    // Set before the push, so the context shows the stopped position while the debugger looks at
    // it; the old position is put back at the end.
    context.SetLineAndColumn(line, column);
    bool pushed = ZtExecContextStackPush(&context);
    ZtParameter* first = nullptr;
    ZtParameter* last = nullptr;
    ZtHandler* handler = context.GetHandler();
    bool ok = AppendParameter(first, last,
                              handler != nullptr ? ZtValueRef(ZtNameGetString(handler->GetName()))
                                                 : ZtValueRef(kZtEmptyString)) &&
              AppendNumber(first, last, line) && AppendNumber(first, last, column);
    // An error code takes the fourth parameter for the error list's text, so extra text is not
    // sent along with it.
    if (ok && error != 0) {
        ZtExecErrors.Add(error, line, column, nullptr);
        ZtStringRef id = nullptr;
        if (context.GetObject() != nullptr && context.GetObject()->GetLongId(id)) {
            ZtExecErrors.Add(353, line, column, id);
            ZtValueRelease(id);
        }
        ZtStringRef text = nullptr;
        ok = ZtExecErrors.Copy(text) && AppendParameter(first, last, text);
        ZtValueRelease(text);
    } else if (ok && extra != nullptr && ZtStringGetLength(extra) != 0) {
        ok = AppendParameter(first, last, extra);
    }
    bool handled = ok && ZtDebuggerSend(context, message, first);
    // The entries served to build the message text; they go again whether or not a handler took
    // the stop.
    if (error != 0) ZtExecErrors.Clear();
    delete first;
    if (pushed) ZtExecContextStackPop();
    context.SetLineAndColumn(saved_line, saved_column);
    return handled;
}

void ZtDebuggerFinishRepeat()
{
    // Takes back just the share added by error stops, so suppression begun elsewhere stays in
    // force. A second call subtracts zero.
    g_errorSuppression -= g_repeatSuppression;
    g_repeatSuppression = 0;
}

void ZtDebuggerStatementHook(ZtExecContext& context, uint16_t line, uint16_t column)
{
    // The next statement starts: a step repeated after an error stop has ended.
    ZtDebuggerFinishRepeat();
    ZtHandler* handler = context.GetHandler();
    // Statements of a handler named "message", in whatever case, are neither traced nor matched
    // against breakpoints.
    if (handler != nullptr && ZtNameIsEqualToCaseless(handler->GetName(), ZtNAME("message"))) return;
    if (g_debuggerTracing && (g_traceUntil == kNoDepth || g_traceUntil == ZtExecContextStackDepth)) {
        // Reset before sending, not after, because the debugger may choose a new depth during the
        // stop. With 3 set, statements at depth 4 run on, the first at depth 3 stops, and from
        // then on any depth does.
        g_traceUntil = kNoDepth;
        ZtDebuggerSendTrace(context, ZtNAME("trace"), line, column, 0, nullptr);
    }
    ZtObject* object = context.GetObject();
    // Inside a behavior, breakpoints are matched against the behavior's object, not the object it
    // is attached to.
    if (context.GetBehaviorUse() != nullptr) object = context.GetBehaviorUse()->GetBehavior()->GetObject();
    for (uint16_t i = 0; i < g_debuggerBreakpointCount; ++i) {
        const ZtBreakpoint& breakpoint = g_breakpoints[i];
        // The condition is not evaluated here. It goes out as the fourth parameter when not empty,
        // and the handler decides what to do with it.
        if (breakpoint.object != nullptr && breakpoint.object == object && uint16_t(breakpoint.line) == line)
            ZtDebuggerSendTrace(context, ZtNAME("traceBreak"), line, column, 0, breakpoint.condition);
    }
}

void ZtDebuggerBreak(ZtExecContext& context, uint16_t line, uint16_t column)
{
    if (g_screen != nullptr) g_screen->BreakAllWaits();
    ZtDebuggerSendTrace(context, ZtNAME("traceBreak"), line, column, 0, nullptr);
}

bool ZtDebuggerErrorStop(ZtExecContext& context, uint16_t line, uint16_t column, uint32_t code)
{
    // Asked again: the step repeated after the previous stop has ended.
    ZtDebuggerFinishRepeat();
    if (g_screen != nullptr) g_screen->BreakAllWaits();
    if (g_inErrorStop) return false;
    g_inErrorStop = true;
    bool handled = ZtDebuggerSendTrace(context, ZtNAME("traceError"), line, column, code, nullptr);
    g_inErrorStop = false;
    if (!handled) return false;
    // The repeat's own errors are not recorded until it ends.
    g_errorSuppression++;
    g_repeatSuppression++;
    return true;
}

// Sent straight to the object, so nothing waits for a trace return and the result is ignored.
void ZtDebuggerSendTraceDone(ZtExecContext& context)
{
    ZtObject* object = context.GetObject();
    if (object != nullptr) object->Message(ZtNAME("traceDone"), nullptr);
}

// Sends line, variable name and value, with a null value sent as empty. As this goes through
// ZtDebuggerSend, the script waits here like at any other stop.
void ZtDebuggerSendUpdateVariable(ZtExecContext& context, ZtNameRef name, ZtValueRef value)
{
    ZtParameter* first = nullptr;
    ZtParameter* last = nullptr;
    if (AppendNumber(first, last, context.GetLine()) && AppendParameter(first, last, ZtNameGetString(name)) &&
        AppendParameter(first, last, value != nullptr ? value : ZtValueRef(kZtEmptyString)))
        ZtDebuggerSend(context, ZtNAME("updateVariable"), first);
    delete first;
}

// ---- Breakpoints.

void ZtDebuggerClearBreakpoints(ZtObject* object)
{
    // Entries are blanked in place and the count does not drop, so ZtDebuggerIsActive still
    // reports true afterwards.
    if (object != nullptr) {
        for (uint16_t i = 0; i < g_debuggerBreakpointCount; ++i) {
            if (g_breakpoints[i].object != object) continue;
            g_breakpoints[i].object = nullptr;
            ZtValueRelease(g_breakpoints[i].condition);
            // The slot keeps a reference of its own, so a later full clear can release every
            // condition alike.
            g_breakpoints[i].condition = ZtRetain(kZtEmptyString);
        }
        return;
    }
    for (uint16_t i = 0; i < g_debuggerBreakpointCount; ++i)
        ZtValueRelease(g_breakpoints[i].condition);
    ZtMemoryDeleteArray(g_breakpoints);
    g_breakpoints = nullptr;
    g_debuggerBreakpointCount = 0;
}

void ZtDebuggerSetBreakpoints(ZtExecContext& context, ZtStringRef text)
{
    ZtDebuggerClearBreakpoints(nullptr);
    ForEachLine(text, [&](ZtStringRef line) {
        uint32_t length = ZtStringGetLength(line);
        // For button "a,b",12,x > 1, y the reference is button "a,b", the number is 12 and the
        // condition is x > 1, y: whatever follows the second comma belongs to it.
        uint32_t comma = FindComma(line, 0, true);
        // Stopping at 65535 entries keeps the 16-bit count from wrapping to zero.
        if (comma >= length || g_debuggerBreakpointCount == 0xFFFF) return;
        uint32_t second = FindComma(line, comma + 1, false);
        ZtStringRef reference = Part(line, 0, comma);
        ZtStringRef number = Part(line, comma + 1, second);
        ZtStringRef condition = second < length ? Part(line, second + 1, length) : ZtRetain(kZtEmptyString);
        ZtObject* object = nullptr;
        uint32_t line_number = 0;
        if (reference != nullptr && number != nullptr && condition != nullptr &&
            IsPositiveInteger(number, line_number) &&
            ZtInterfaceEvalObjectOfString(context, reference, object)) {
            void* block = g_breakpoints;
            uint32_t count = g_debuggerBreakpointCount;
            if (ZtMemoryResizeArray(count + 1, sizeof(ZtBreakpoint), block, count)) {
                g_breakpoints = static_cast<ZtBreakpoint*>(block);
                g_breakpoints[g_debuggerBreakpointCount] = ZtBreakpoint{object, line_number, condition};
                g_debuggerBreakpointCount++;
                // The array entry owns the condition now; clearing the local keeps the release
                // below from taking it away.
                condition = nullptr;
            } else {
                ZtErrorRef error;
                // The pending error is dropped, so a line that could not be stored does not
                // disturb the lines after it.
                if (ZtErrorCatch(error)) ZtValueRelease(error);
            }
        }
        ZtValueRelease(reference);
        ZtValueRelease(number);
        ZtValueRelease(condition);
    });
}

bool ZtDebuggerListBreakpoints(ZtStringRef& r_text)
{
    if (!ZtStringCreateMutable(0, r_text)) return false;
    for (uint16_t i = 0; i < g_debuggerBreakpointCount; ++i) {
        const ZtBreakpoint& breakpoint = g_breakpoints[i];
        // Blanked by a clear for one object.
        if (breakpoint.object == nullptr) continue;
        ZtStringRef id = nullptr;
        ZtStringRef number = nullptr;
        bool ok = breakpoint.object->GetLongId(id) && ZtStringFormat(number, "%u", breakpoint.line) &&
                  AppendLine(r_text,
                             {id, number,
                              ZtStringGetLength(breakpoint.condition) != 0 ? breakpoint.condition : nullptr});
        ZtValueRelease(id);
        ZtValueRelease(number);
        if (!ok) {
            ZtValueRelease(r_text);
            // A failure hands back null, not a partly written list.
            r_text = nullptr;
            return false;
        }
    }
    return true;
}

// ---- Watched variables.

void ZtDebuggerClearWatchedVariables()
{
    // Entries own their two names and the condition. The object is not released, as the entry
    // merely points at it.
    for (uint16_t i = 0; i < g_watchCount; ++i) {
        ZtValueRelease(g_watches[i].handler);
        ZtValueRelease(g_watches[i].variable);
        ZtValueRelease(g_watches[i].condition);
    }
    ZtMemoryDeleteArray(g_watches);
    g_watches = nullptr;
    g_watchCount = 0;
}

void ZtDebuggerSetWatchedVariables(ZtExecContext& context, ZtStringRef text)
{
    ZtDebuggerClearWatchedVariables();
    ForEachLine(text, [&](ZtStringRef line) {
        uint32_t length = ZtStringGetLength(line);
        uint32_t first = FindComma(line, 0, false);
        uint32_t second = first < length ? FindComma(line, first + 1, false) : length;
        uint32_t third = second < length ? FindComma(line, second + 1, false) : length;
        // Three commas are required. "ref,mouseUp,x" is skipped, while "ref,mouseUp,x," is taken
        // with an empty condition; further commas stay in the condition.
        if (third >= length || g_watchCount == 0xFFFF) return;
        ZtStringRef reference = Part(line, 0, first);
        ZtStringRef handler_text = Part(line, first + 1, second);
        ZtStringRef variable_text = Part(line, second + 1, third);
        ZtStringRef condition = Part(line, third + 1, length);
        ZtObject* object = nullptr;
        // With reference and handler both empty, as in ",,x,", the watch is on a global: no object
        // is looked up and the entry's object stays null.
        bool global = reference != nullptr && handler_text != nullptr && ZtStringGetLength(reference) == 0 &&
                      ZtStringGetLength(handler_text) == 0;
        bool taken = reference != nullptr && handler_text != nullptr && variable_text != nullptr &&
                     condition != nullptr &&
                     (global || ZtInterfaceEvalObjectOfString(context, reference, object));
        ZtNameRef handler = nullptr;
        ZtNameRef variable = nullptr;
        // An empty handler field leaves the handler name null, which the list function writes out
        // as an empty field.
        if (taken && ZtStringGetLength(handler_text) != 0 && !ZtNameCreate(handler_text, handler))
            taken = false;
        if (taken && !ZtNameCreate(variable_text, variable)) taken = false;
        void* block = g_watches;
        uint32_t count = g_watchCount;
        if (taken && ZtMemoryResizeArray(count + 1, sizeof(ZtWatchedVariable), block, count)) {
            g_watches = static_cast<ZtWatchedVariable*>(block);
            g_watches[g_watchCount++] = ZtWatchedVariable{object, handler, variable, condition};
            // The entry has taken over both names and the condition, so the locals are cleared
            // before the common releases below.
            handler = nullptr;
            variable = nullptr;
            condition = nullptr;
        } else {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
        ZtValueRelease(handler);
        ZtValueRelease(variable);
        ZtValueRelease(reference);
        ZtValueRelease(handler_text);
        ZtValueRelease(variable_text);
        ZtValueRelease(condition);
    });
}

bool ZtDebuggerListWatchedVariables(ZtStringRef& r_text)
{
    if (!ZtStringCreateMutable(0, r_text)) return false;
    for (uint16_t i = 0; i < g_watchCount; ++i) {
        const ZtWatchedVariable& watch = g_watches[i];
        // Watches on globals have no object and so no long id to write; they are left out.
        if (watch.object == nullptr) continue;
        ZtStringRef id = nullptr;
        // All four fields are written even when empty, as in "id,,x,", because the setter needs
        // its three commas.
        bool ok = watch.object->GetLongId(id) &&
                  AppendLine(r_text,
                             {id, watch.handler != nullptr ? ZtNameGetString(watch.handler) : kZtEmptyString,
                              ZtNameGetString(watch.variable), watch.condition});
        ZtValueRelease(id);
        if (!ok) {
            ZtValueRelease(r_text);
            r_text = nullptr;
            return false;
        }
    }
    return true;
}
