// The Engine module of the exec library: the settings that shape how scripts run and the queries of
// the environment, running script text, sending and scheduling messages, the running handler, the
// scripts and stacks of the message path, and "get", "put" to the output, "return", "quit", "wait"
// and "assert".
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtExpression;
class ZtObject;
class ZtParameter;
class ZtProperty;
struct ZtVariableChunkRef;
struct ZtHandlerCallCache;
class ZtStack;
class ZtVariableRef;
struct ZtMarkedText;
struct ZtObjectRef;

// Puts the value into "it".
void ZtEngineExecGet(ZtExecContext& context, ZtValueRef value);
// Puts the text into the message box ("msg", into); error 467 when that fails. The unicode form reads
// the data as UTF-16 text first.
void ZtEngineExecPutOutput(ZtExecContext& context, ZtStringRef text);
void ZtEngineExecPutUnicodeOutput(ZtExecContext& context, ZtDataRef text);
// Makes the value "the result".
void ZtEngineExecReturnValue(ZtExecContext& context, ZtValueRef value);
// The same for a number, which "the result" holds as the number.
void ZtEngineExecReturnNumber(ZtExecContext& context, double number);
// Stores the value through the global-property expression's set; a failure there becomes error 535.
void ZtEngineExecSet(ZtExecContext& context, ZtProperty* property, ZtValueRef value);
// Runs script text in the context / in the context of the handler that called the running one
// (error 778 when there is none), with the context pushed on the context stack meanwhile. The
// outcome is the context's status.
void ZtEngineExecDo(ZtExecContext& context, ZtStringRef script, uint16_t line, uint16_t column);
void ZtEngineExecDoInCaller(ZtExecContext& context, ZtStringRef script, uint16_t line, uint16_t column);
// Sends "shutDownRequest" to the current card of the top stack (else of the default stack; with
// neither, the engine quits without messages); when that is passed or not handled, sends "shutDown"
// to the same card, stores the exit code and sets the quit and exit-to-top flags. Any other answer
// cancels the quit.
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

// ---- Settings (global properties). Getters write the out-parameter; string and list getters hand
// over a new reference.

// The three number-format values of "numberformat" ("Engine.NumberFormat").
struct ZtEngineNumberFormat
{
    uint16_t width;
    uint16_t maximum;
    uint16_t minimum;
};
// The text form of a number format ("0.00##": width 6, at most 4 and at least 2 decimals). Parsing
// never fails: a text without a point has no decimals, and a trailing point does not count.
void ZtEngineParseNumberFormat(ZtExecContext& context, ZtStringRef text, void* r_value);
void ZtEngineFormatNumberFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtEngineFreeNumberFormat(ZtExecContext& context, void* value);

void ZtEngineGetCaseSensitive(ZtExecContext& context, bool& r_value);
void ZtEngineSetCaseSensitive(ZtExecContext& context, bool value);
void ZtEngineGetFormSensitive(ZtExecContext& context, bool& r_value);
void ZtEngineSetFormSensitive(ZtExecContext& context, bool value);
void ZtEngineGetCenturyCutOff(ZtExecContext& context, int16_t& r_value);
void ZtEngineSetCenturyCutOff(ZtExecContext& context, int16_t value);
void ZtEngineGetConvertOctals(ZtExecContext& context, bool& r_value);
void ZtEngineSetConvertOctals(ZtExecContext& context, bool value);
void ZtEngineGetWholeMatches(ZtExecContext& context, bool& r_value);
void ZtEngineSetWholeMatches(ZtExecContext& context, bool value);
void ZtEngineGetUseSystemDate(ZtExecContext& context, bool& r_value);
void ZtEngineSetUseSystemDate(ZtExecContext& context, bool value);
void ZtEngineGetUseUnicode(ZtExecContext& context, bool& r_value);
void ZtEngineSetUseUnicode(ZtExecContext& context, bool value);
void ZtEngineGetItemDelimiter(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineSetItemDelimiter(ZtExecContext& context, ZtStringRef value);
void ZtEngineGetColumnDelimiter(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineSetColumnDelimiter(ZtExecContext& context, ZtStringRef value);
void ZtEngineGetRowDelimiter(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineSetRowDelimiter(ZtExecContext& context, ZtStringRef value);
void ZtEngineGetLineDelimiter(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineSetLineDelimiter(ZtExecContext& context, ZtStringRef value);
void ZtEngineGetNumberFormat(ZtExecContext& context, ZtEngineNumberFormat& r_value);
void ZtEngineSetNumberFormat(ZtExecContext& context, const ZtEngineNumberFormat& value);
// The empty string: the engine keeps no texts for its error codes.
void ZtEngineGetScriptExecutionErrors(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineGetScriptParsingErrors(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineGetAllowInterrupts(ZtExecContext& context, bool& r_value);
void ZtEngineSetAllowInterrupts(ZtExecContext& context, bool value);
void ZtEngineGetExplicitVariables(ZtExecContext& context, bool& r_value);
void ZtEngineSetExplicitVariables(ZtExecContext& context, bool value);
void ZtEngineGetPreserveVariables(ZtExecContext& context, bool& r_value);
void ZtEngineSetPreserveVariables(ZtExecContext& context, bool value);
// The requested stack size of the main-loop fibre (taken at the end of the turn), and the size in
// force.
void ZtEngineGetStackLimit(ZtExecContext& context, uint32_t& r_value);
void ZtEngineSetStackLimit(ZtExecContext& context, uint32_t value);
void ZtEngineGetEffectiveStackLimit(ZtExecContext& context, uint32_t& r_value);
// The limit becomes the largest of the value, three times the stack depth in use and 65536, but
// never more than the stack size in force less 65536.
void ZtEngineGetRecursionLimit(ZtExecContext& context, uint32_t& r_value);
void ZtEngineSetRecursionLimit(ZtExecContext& context, uint32_t value);
// Secure mode and the refused categories only grow: setting "securemode" to anything refuses all ten
// categories, and setting the permissions refuses those left out without lifting a refusal.
void ZtEngineGetSecureMode(ZtExecContext& context, bool& r_value);
void ZtEngineSetSecureMode(ZtExecContext& context, bool value);
void ZtEngineGetSecurityCategories(ZtExecContext& context, uint32_t& r_value);
void ZtEngineGetSecurityPermissions(ZtExecContext& context, uint32_t& r_value);
void ZtEngineSetSecurityPermissions(ZtExecContext& context, uint32_t value);
// The host name, a colon and the program's path.
void ZtEngineGetAddress(ZtExecContext& context, ZtStringRef& r_value);
// The short names of the stacks in use, the most recently added first, one per line.
void ZtEngineGetStacksInUse(ZtExecContext& context, ZtStringRef& r_value);
// No font files are loaded by scripts in this build: an empty list.
void ZtEngineGetFontfilesInUse(ZtExecContext& context, uint32_t& r_count, ZtStringRef*& r_values);
void ZtEngineGetLoadedExtensions(ZtExecContext& context, ZtProperListRef& r_value);

// ---- Environment queries. The caller releases what they hand over.

void ZtEngineEvalVersion(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineEvalBuildNumber(ZtExecContext& context, int32_t& r_value);
void ZtEngineEvalPlatform(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineEvalEnvironment(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineEvalMachine(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineEvalProcessor(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineEvalSystemVersion(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineEvalSysError(ZtExecContext& context, uint32_t& r_value);
void ZtEngineEvalInterrupt(ZtExecContext& context, bool& r_value);
// A version-4 UUID from system random data (error 789 without it); the name-based forms take a
// namespace UUID text (error 787 when it is not one) and the name's 8-bit native text.
void ZtEngineEvalRandomUuid(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineEvalMd5Uuid(ZtExecContext& context, ZtStringRef name_space, ZtStringRef name,
                         ZtStringRef& r_value);
void ZtEngineEvalSha1Uuid(ZtExecContext& context, ZtStringRef name_space, ZtStringRef name,
                          ZtStringRef& r_value);

// The names of the commands, the constants, the functions and the properties, one per line, in the
// keyword tables' order.
void ZtEngineEvalCommandNames(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineEvalConstantNames(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineEvalFunctionNames(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineEvalPropertyNames(ZtExecContext& context, ZtStringRef& r_value);
// The globals that hold a value, comma-separated.
void ZtEngineEvalGlobalNames(ZtExecContext& context, ZtStringRef& r_value);
// Inside a handler its parameters, its locals and the script locals, one comma-separated line each
// (variable names adds the globals it sees); outside one the script locals (and the script's
// globals).
void ZtEngineEvalLocalNames(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineEvalVariableNames(ZtExecContext& context, ZtStringRef& r_value);

// The text evaluated as one expression (empty for an empty text); error 618 with the text as hint
// when it does not evaluate. The object form evaluates as the object's script would.
void ZtEngineEvalValue(ZtExecContext& context, ZtStringRef text, ZtValueRef& r_value);
void ZtEngineEvalValueWithObject(ZtExecContext& context, ZtStringRef text, ZtObject* object,
                                 ZtValueRef& r_value);

// ---- Messages.

// A message text cut into its name and parameters: the name is the text up to the first white
// space; the rest is cut at every "," outside double quotes. Each parameter text that reads as one
// complete expression becomes its value, any other stays as written (its bit is set in
// `r_written`, bit n for parameter n + 1). False only when memory runs out. The caller releases the
// name and deletes the parameters.
bool ZtEngineSplitMessageText(ZtExecContext& context, ZtStringRef text, ZtNameRef& r_name,
                              ZtParameter*& r_parameters, uint32_t& r_written);
// The parameter texts of a message text (no evaluation): for the splitting alone. The caller
// releases the name and every text, and deletes the array with delete[].
bool ZtEngineSplitMessageTextParts(ZtStringRef text, ZtStringRef& r_name, ZtStringRef*& r_parts,
                                   uint32_t& r_count);

// Runs the built-in command `name` in `object`, for a message that no handler took: the command's
// operand is the first of `parameters` (none when there are none). When bit 0 of `written` is set,
// that parameter holds text the message spelled out (it did not read as an expression) and it is
// read as the operand text as it stands, on one line; otherwise it is a value, bound to the declared
// parameter of a one-off handler and reached as that variable, never read as script. Answers 1 when
// the command ran, 0 when `name` is no built-in command, the text is not one command or the command
// failed (its errors stay in the list).
uint32_t ZtEngineRunBuiltInCommand(ZtObject* object, ZtNameRef name, ZtParameter* parameters,
                                   uint32_t written);

// Send (the target's stack the default stack and the target the target for the call) and call
// (neither changes); the target is the context's object when none is given.
void ZtEngineExecSend(ZtExecContext& context, ZtStringRef message, ZtObject* target);
void ZtEngineExecCall(ZtExecContext& context, ZtStringRef message, ZtObject* target);
// Queues the message for the target after the delay: milliseconds for unit 129, ticks for 236,
// seconds otherwise; the message's id becomes "the result". Error 807 when refused.
void ZtEngineExecSendInTime(ZtExecContext& context, ZtStringRef message, ZtObject* target, double delay,
                            uint32_t unit);
// Offers the message to the front scripts and the target's path and puts "handled", "passed" or
// "unhandled" into "it". A call site's memory of the target's handler for the message (`cache`, of
// this message alone) lets the target's own handler run without the path's lookup when nothing can
// come before it.
void ZtEngineExecDispatch(ZtExecContext& context, uint32_t handler_type, ZtNameRef message, ZtObject* target,
                          ZtParameter* parameters, ZtHandlerCallCache* cache = nullptr);
void ZtEngineExecCancelMessage(ZtExecContext& context, uint32_t id);
void ZtEngineEvalPendingMessages(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineExecLockMessages(ZtExecContext& context);
void ZtEngineExecUnlockMessages(ZtExecContext& context);
void ZtEngineExecLockErrors(ZtExecContext& context);
void ZtEngineExecUnlockErrors(ZtExecContext& context);

// ---- The running handler.

void ZtEngineEvalParam(ZtExecContext& context, uint32_t index, ZtValueRef& r_value);
void ZtEngineEvalParamCount(ZtExecContext& context, uint32_t& r_count);
void ZtEngineEvalParams(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineEvalResult(ZtExecContext& context, ZtValueRef& r_value);
// "me": the text of a field or a button, else the name. "the target": the target's name;
// "target": the text of a target field, else its name. Empty without an object.
void ZtEngineEvalMe(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineEvalTarget(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineEvalTargetContents(ZtExecContext& context, ZtStringRef& r_value);

// ---- Objects named by text, and variables.

// The object a text names as an object reference, read with error recording suppressed; with
// `whole` nothing may follow the reference. Only literals, constants and variables may select in it,
// so that reading it never runs a handler. No object (null, status 1) when it names none;
// `r_parse_failed` tells whether the text did not read as a reference at all.
void ZtEngineEvalStringAsObject(ZtExecContext& context, ZtStringRef text, bool whole, ZtObjectRef& r_object,
                                bool& r_parse_failed);
// The object a whole text names as an object reference; error 69 when it names none.
void ZtEngineEvalObjectOfString(ZtExecContext& context, ZtStringRef text, ZtObject*& r_object);
// The value of the expression as text (as data when `as_data`), marked from 0 to its length; error 65
// without an expression, 96 when the value does not convert. The caller releases the mark's text.
void ZtEngineEvalChunkSource(ZtExecContext& context, ZtExpression* expression, bool as_data,
                             ZtMarkedText& r_text);
// Puts the value into (7), after (1) or before (4) the variable, or, with a range, into, after or
// before the range [start, finish) of its value: on bytes when both the value there and the new value
// are data, else on characters of both as text. Status 0 when that fails.
void ZtEngineExecPutIntoVariable(ZtExecContext& context, ZtValueRef value, uint32_t preposition,
                                 ZtVariableRef* variable, const ZtMarkedText* range);
// Deletes the variable's value, or the array element it addresses; status 0 when that fails.
void ZtEngineExecDeleteVariable(ZtExecContext& context, ZtVariableRef* variable);

// ---- Scripts and stacks of the message path.

// The object's script must compile (error 265); its entry in the chosen ring becomes the head.
void ZtEngineExecInsertScriptOfObjectInto(ZtExecContext& context, ZtObject* object, bool front);
void ZtEngineExecRemoveScriptOfObjectFrom(ZtExecContext& context, ZtObject* object, bool front);
void ZtEngineExecRemoveAllScriptsFrom(ZtExecContext& context, bool front);
// The long ids of the entries not removed, in ring order, one per line.
void ZtEngineEvalFrontScripts(ZtExecContext& context, ZtStringRef& r_value);
void ZtEngineEvalBackScripts(ZtExecContext& context, ZtStringRef& r_value);
// The stacks in use: starting moves the stack to the end and sends "libraryStack"; stopping takes it
// out and sends "releaseStack". By name the stack is found from the top stack (error 568 when none;
// starting also needs its script to compile, else error 845).
void ZtEngineExecStartUsingStack(uint32_t handler_type, ZtExecContext& context, ZtStack* stack);
void ZtEngineExecStartUsingStackByName(uint32_t handler_type, ZtExecContext& context, ZtStringRef name);
void ZtEngineExecStopUsingStack(uint32_t handler_type, ZtExecContext& context, ZtStack* stack);
void ZtEngineExecStopUsingStackByName(uint32_t handler_type, ZtExecContext& context, ZtStringRef name);
// The stack called `name`, looked for from the top stack; null when there is none.
ZtStack* ZtEngineFindStackByName(ZtStringRef name);

// Extension modules, as the load and unload statements use them; the resource path may be null.
void ZtEngineExecLoadExtensionFromData(ZtExecContext& context, ZtDataRef data, ZtStringRef resource_path);
void ZtEngineExecLoadExtensionFromFile(ZtExecContext& context, ZtStringRef file, ZtStringRef resource_path);
void ZtEngineExecUnloadExtension(ZtExecContext& context, ZtStringRef name);

// Deletes the text ranges of variables, in order. The ranges were all taken from the values before
// any deletion: a range after an earlier deleted one in the same container moves back by what went,
// so that each deletion removes the text its chunk named.
void ZtEngineExecDeleteVariableChunks(ZtExecContext& context, const ZtVariableChunkRef* chunks, uint32_t count);
