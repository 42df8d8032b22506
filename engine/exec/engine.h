// The Engine module of the exec library, as far as the core statements use it: "get", "put" to the
// output, "return", "do", "quit", "wait" and "assert".
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtExpression;

// Puts the value into "it".
void ZtEngineExecGet(ZtExecContext& context, ZtValueRef value);
// Puts the text into the message box ("msg", into); error 467 when that fails. The unicode form reads
// the data as UTF-16 text first.
void ZtEngineExecPutOutput(ZtExecContext& context, ZtStringRef text);
void ZtEngineExecPutOutputUnicode(ZtExecContext& context, ZtDataRef text);
// Makes the value "the result".
void ZtEngineExecReturnValue(ZtExecContext& context, ZtValueRef value);
// Stores the value into the property. Stand-in until property expressions and the global property
// table land: the property is the id of its keyword, and only the context's "itemdelimiter",
// "linedelimiter", "columndelimiter", "rowdelimiter" and "casesensitive" are stored; any other
// property fails with error 535.
void ZtEngineExecSet(ZtExecContext& context, uint16_t property, ZtValueRef value);
// Runs script text in the context / in the context of the handler that called the running one. The
// outcome is the context's status.
void ZtEngineExecDo(ZtExecContext& context, ZtStringRef script, uint16_t line, uint16_t column);
void ZtEngineExecDoInCaller(ZtExecContext& context, ZtStringRef script, uint16_t line, uint16_t column);
// Sends "shutDownRequest" to the default stack's current card; unless that is handled and not passed,
// sends "shutDown" to it, stores the exit code and sets the quit and exit-to-top flags.
void ZtEngineExecQuit(ZtExecContext& context, int32_t exit_code);
// Waits the duration in the unit (129 milliseconds, 191 seconds, 236 ticks, 0 seconds of the bare
// wait, which returns at the first event when `with_messages` is set); error 624 when aborted.
void ZtEngineExecWaitFor(ZtExecContext& context, double duration, uint32_t unit, bool with_messages);
// Waits in slices of 0.25 seconds until the condition is true / while it is true (625 when it cannot
// be evaluated, 624 when aborted).
void ZtEngineExecWaitUntil(ZtExecContext& context, ZtExpression* condition, bool with_messages);
void ZtEngineExecWaitWhile(ZtExecContext& context, ZtExpression* condition, bool with_messages);

// Assertion kinds.
enum ZtAssertKind : uint32_t
{
    kZtAssertPlain = 0,
    kZtAssertTrue = 1,
    kZtAssertFalse = 2,
    kZtAssertSuccess = 3,
    kZtAssertFailure = 4,
};
// Decides the assertion; a failed one clears the execution errors and sends "assertError" to "me"
// with the handler's name, the line, the column and the object's property 222. A kind that needs the
// value when it was not evaluated sets status 0 without an entry.
void ZtEngineExecAssert(ZtExecContext& context, uint32_t kind, bool evaluated, bool value);
