// The Engine module's messages: message texts, send, call, timed sends and dispatch, the fallback
// that runs a built-in command for a message nobody handled, the running handler's parameters, the
// front and back scripts and the stacks in use.

#include <new>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/exec/engine.h"
#include "engine/exec/object_reference_text.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/handler_call.h"
#include "engine/script/handler_list.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/parameter.h"
#include "engine/script/scanner.h"
#include "engine/script/statement.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "engine/system/system.h"

namespace {

// Turns message text into a name and parameters, delivers it to objects, and answers questions
// about the running handler, the script rings and the stacks in use. Send and call share one path:
// split the text, deliver it, and when nobody handles it, compile a one-statement handler around
// the built-in command of that name. A timed send splits the text the same way but leaves delivery
// to the screen's queue, while dispatch receives its parameters ready-made and reports through
// "it". Delivery changes globals such as the message lock, the default stack and the target, so
// each path saves what it changes and puts it back afterwards. Strings handed out through
// out-parameters carry a reference that the caller releases.
constexpr uint32_t kUnitMilliseconds = 129;
constexpr uint32_t kUnitTicks = 236;

// The one-off handler that runs a built-in command for an unhandled message, and the name of its
// parameter that holds an evaluated value.
constexpr char kFallbackHandler[] = "zt_builtin_fallback";
// This name appears twice in the generated script, as the handler's declared parameter and as the
// command's operand. The two have to match for the operand to reach the value.
constexpr char kFallbackValue[] = "zt_message_value";

// Only these four characters end a message name. Any other kind of space, such as a no-break
// space, stays part of the name.
bool IsWhiteSpace(ZtChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A null string gives an empty result, so callers can pass on a text they did not get. The copy is
// independent of the source string and may outlive it.
std::u16string CharsOf(ZtStringRef text)
{
    uint32_t length = text != nullptr ? ZtStringGetLength(text) : 0;
    std::u16string chars(length, u'\0');
    if (length != 0) ZtStringGetChars(text, ZtRange{0, length}, reinterpret_cast<ZtChar*>(&chars[0]));
    return chars;
}

bool MakeString(const char16_t* chars, size_t count, ZtStringRef& r_string)
{
    return ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(chars), uint32_t(count), r_string);
}

// `count` is the number of parts really made, not the size of the array, so a half-filled array
// can be given back as well. The name is released along with the parts.
void ReleaseParts(ZtStringRef name, ZtStringRef* parts, uint32_t count)
{
    ZtValueRelease(name);
    for (uint32_t i = 0; i < count; ++i)
        ZtValueRelease(parts[i]);
    delete[] parts;
}

// Leaving a handler early still counts as handled. An error status, like any other status not
// listed, gives the empty string. The strings are shared constants that live as long as the
// program, so receivers must not release them.
ZtStringRef DispatchAnswer(uint32_t status)
{
    // Each text is made when first answered: a call asks for one only.
    switch (status) {
    case kZtExecStatusNormal:
    case kZtExecStatusExitHandler: {
        static const ZtStringRef s_handled = ZtSTR("handled");
        return s_handled;
    }
    case kZtExecStatusPassed: {
        static const ZtStringRef s_passed = ZtSTR("passed");
        return s_passed;
    }
    case kZtExecStatusNotHandled:
    case kZtExecStatusHandlerNotFound: {
        static const ZtStringRef s_unhandled = ZtSTR("unhandled");
        return s_unhandled;
    }
    default:
        return kZtEmptyString;
    }
}

// Finishes a list for a getter: on success the text goes out and the list is used up; on failure
// the list is released here, the out-parameter is null and the context has the error status.
// Callers must not touch the list afterwards in either case.
bool GiveList(ZtExecContext& context, ZtListRef list, bool ok, ZtStringRef& r_value)
{
    if (ok && ZtListCopyAsStringAndRelease(list, r_value)) return true;
    ZtValueRelease(list);
    r_value = nullptr;
    context.SetStatus(kZtExecStatusError);
    return false;
}

// Send and call: parse, deliver as sent by a script with messages unlocked, fall back on a built-in
// command, and put the engine's state back.
void SendMessage(ZtExecContext& context, ZtStringRef message, ZtObject* target, bool change_default)
{
    ZtNameRef name = nullptr;
    ZtParameter* parameters = nullptr;
    uint32_t written = 0;
    if (!ZtEngineSplitMessageText(context, message, name, parameters, written)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // This check comes before any global is changed, so the early return only has the name and the
    // parameters to free.
    ZtObject* object = target != nullptr ? target : context.GetObject();
    if (object == nullptr) {
        context.Throw(529, ZtNameGetString(name));
        delete parameters;
        ZtValueRelease(name);
        return;
    }
    // The lock is lifted so that the message is delivered even when the sending script has locked
    // messages. The old value returns at the end, which also undoes a lock or unlock made by the
    // receiver.
    bool locked = g_lockMessages;
    g_lockMessages = false;
    bool pushed = ZtExecContextStackPush(&context);
    uint32_t status = object->Message(name, parameters, change_default, true);
    // Only a message nobody handled reaches the built-in commands; a passed one ends without an
    // error. A private handler of that name blocks the fallback and gives 529, so a command is not
    // run in place of a handler that exists but may not be reached from here.
    if (status == kZtExecStatusNotHandled) {
        ZtHandler* handler = object->FindHandler(kZtHandlerTypeMessage, name);
        if (handler != nullptr && handler->IsPrivate())
            context.Throw(529, ZtNameGetString(name));
        else if (ZtEngineRunBuiltInCommand(object, name, parameters, written) != kZtExecStatusNormal)
            context.Throw(573, ZtNameGetString(name));
    } else if (status == kZtExecStatusError) {
        context.Throw(529, ZtNameGetString(name));
    }
    // The parameters are freed only now because the fallback reads them after the delivery has
    // failed.
    delete parameters;
    ZtValueRelease(name);
    if (pushed) ZtExecContextStackPop();
    g_lockMessages = locked;
}

// The live entries of a script ring, as long ids one per line.
void ListRing(ZtExecContext& context, ZtScriptListEntry* ring, ZtStringRef& r_value)
{
    ZtListRef list = nullptr;
    if (!ZtListCreateMutable('\n', list)) {
        r_value = nullptr;
        context.SetStatus(kZtExecStatusError);
        return;
    }
    bool ok = true;
    // A null ring gives an empty list and so an empty text, not an error.
    if (ring != nullptr) {
        ZtScriptListEntry* entry = ring;
        do {
            // Removed entries stay linked in the ring with a mark, so they are skipped here.
            if (!entry->removed && entry->object != nullptr) {
                ZtStringRef id = nullptr;
                ok = entry->object->GetLongId(id) && ZtListAppend(list, id);
                ZtValueRelease(id);
            }
            // The ring is circular and has no null end: the walk stops when it is back at the
            // entry it began with, or at the first id that could not be made.
            entry = static_cast<ZtScriptListEntry*>(entry->Next());
        } while (ok && entry != ring);
    }
    GiveList(context, list, ok, r_value);
}

} // namespace

// ---- Message texts.

bool ZtEngineSplitMessageTextParts(ZtStringRef text, ZtStringRef& r_name, ZtStringRef*& r_parts,
                                   uint32_t& r_count)
{
    // For the text foo 1,"a,b" the name ends at 3 and the pieces are 4 to 5 and 6 to 11, which
    // gives 1 and "a,b" with its quotes. Pieces are not trimmed, so a second space after the name
    // belongs to the first part.
    r_name = nullptr;
    r_parts = nullptr;
    r_count = 0;
    std::u16string chars = CharsOf(text);
    size_t end = 0;
    while (end < chars.size() && !IsWhiteSpace(chars[end]))
        ++end;
    // The pieces of the rest: cut at each comma outside double quotes, and at the end.
    std::vector<std::pair<size_t, size_t>> pieces;
    // Exactly one separator character is skipped. A name followed by nothing, or by a single
    // space, has no parameters, while a lone comma after the space gives two empty ones.
    if (end + 1 < chars.size()) {
        size_t start = end + 1;
        bool quoted = false;
        for (size_t i = start; i < chars.size(); ++i) {
            // A quote that is never closed keeps the rest of the text in one piece, commas
            // included.
            if (chars[i] == u'"') quoted = !quoted;
            if (chars[i] == u',' && !quoted) {
                pieces.emplace_back(start, i);
                start = i + 1;
            }
        }
        pieces.emplace_back(start, chars.size());
    }
    if (!MakeString(chars.data(), end, r_name)) {
        r_name = nullptr;
        return false;
    }
    if (pieces.empty()) return true;
    r_parts = new (std::nothrow) ZtStringRef[pieces.size()]();
    if (r_parts == nullptr) {
        ZtValueRelease(r_name);
        r_name = nullptr;
        return false;
    }
    // `r_count` grows only after a part has been made, so on failure it tells exactly how many to
    // release. The outputs are then set back to null and zero, and the caller has nothing to free.
    for (const auto& piece : pieces) {
        if (!MakeString(chars.data() + piece.first, piece.second - piece.first, r_parts[r_count])) {
            ReleaseParts(r_name, r_parts, r_count);
            r_name = nullptr;
            r_parts = nullptr;
            r_count = 0;
            return false;
        }
        ++r_count;
    }
    return true;
}

bool ZtEngineSplitMessageText(ZtExecContext& context, ZtStringRef text, ZtNameRef& r_name,
                              ZtParameter*& r_parameters, uint32_t& r_written)
{
    r_name = nullptr;
    r_parameters = nullptr;
    r_written = 0;
    ZtStringRef name_text = nullptr;
    ZtStringRef* parts = nullptr;
    uint32_t count = 0;
    if (!ZtEngineSplitMessageTextParts(text, name_text, parts, count)) return false;
    ZtNameRef name = nullptr;
    if (!ZtNameCreate(name_text, name)) {
        ReleaseParts(name_text, parts, count);
        return false;
    }
    ZtParameter* head = nullptr;
    ZtParameter* last = nullptr;
    bool ok = true;
    // The chain is built in the order of the text. For foo 1+2,some words the first parameter
    // becomes the value 3; the second stays as text if it does not read as an expression, and then
    // `r_written` is 2.
    for (uint32_t i = 0; ok && i < count; ++i) {
        ZtParameter* parameter = new (std::nothrow) ZtParameter;
        if (parameter == nullptr) {
            ok = false;
            break;
        }
        if (last == nullptr)
            head = parameter;
        else
            last->SetNext(parameter);
        last = parameter;
        // Evaluated with error reporting suppressed; a text that is no expression is the parameter.
        ZtValueRef value = nullptr;
        // A part that is no expression is an ordinary case, so a failed attempt must not leave its
        // status in the context, where it would look like an error of the sending statement.
        uint32_t status = context.GetStatus();
        g_errorSuppression++;
        bool evaluated = context.EvalStringAsExpression(parts[i], value);
        g_errorSuppression--;
        context.SetStatus(status);
        if (evaluated) {
            parameter->SetValue(value);
            ZtValueRelease(value);
        } else {
            parameter->SetValue(parts[i]);
            // The mask has 32 bits; parameters after the 32nd get no mark, because a shift by 32
            // or more is undefined.
            if (i < 32) r_written |= 1u << i;
        }
    }
    ReleaseParts(name_text, parts, count);
    if (!ok) {
        // `head` reaches every parameter made so far, and the name and the parameters are handed
        // out only when the whole text has been converted. The mask was filled along the way, so
        // it is cleared here.
        delete head;
        ZtValueRelease(name);
        r_written = 0;
        return false;
    }
    r_name = name;
    r_parameters = head;
    return true;
}

// ---- The built-in command fallback.

uint32_t ZtEngineRunBuiltInCommand(ZtObject* object, ZtNameRef name, ZtParameter* parameters,
                                   uint32_t written)
{
    // Builds a small script, compiles it for the object and runs its only handler. For a command
    // beep with a value the text is: on zt_builtin_fallback zt_message_value, then beep
    // zt_message_value, then end zt_builtin_fallback, each on its own line. Every refusal on the
    // way gives the error status, which the sending code turns into error 573.
    if (object == nullptr || name == nullptr) return kZtExecStatusError;
    std::u16string command = CharsOf(ZtNameGetString(name));
    const ZtKeywordEntry* entry = nullptr;
    // The name has to be a statement keyword; a keyword of another type in the same table is
    // refused before any script text is built.
    if (command.empty() ||
        !ZtKeywordLookupChars(kZtKeywordTableStatements, reinterpret_cast<const ZtChar*>(command.data()),
                              uint32_t(command.size()), entry) ||
        entry->type != kZtKeywordTypeStatement)
        return kZtExecStatusError;

    // The value is the one-off handler's declared parameter; written text goes on the command's line.
    std::u16string handler_name_text;
    for (const char* c = kFallbackHandler; *c != 0; ++c)
        handler_name_text += char16_t(*c);
    std::u16string value_name;
    for (const char* c = kFallbackValue; *c != 0; ++c)
        value_name += char16_t(*c);
    std::u16string operand;
    ZtParameter* bound = nullptr;
    if (parameters != nullptr) {
        // Only bit 0 matters, since only the first parameter becomes the operand. Text goes into
        // the script literally, while a value goes in through the parameter and needs no quoting
        // or conversion.
        if ((written & 1) != 0) {
            ZtValueRef value = parameters->GetValue();
            if (value == nullptr || ZtValueGetTypeCode(value) != kZtValueTypeCodeString)
                return kZtExecStatusError;
            operand = CharsOf(ZtStringRef(value));
            // Text the message spelled out is one command, on one line.
            for (char16_t c : operand)
                if (c == u'\n' || c == u'\r' || c == u';') return kZtExecStatusError;
        } else {
            operand = value_name;
            bound = parameters;
        }
    }
    std::u16string text = u"on " + handler_name_text;
    if (bound != nullptr) text += u" " + value_name;
    text += u"\n" + command;
    if (!operand.empty()) text += u" " + operand;
    text += u"\nend " + handler_name_text + u"\n";

    ZtStringRef script = nullptr;
    if (!MakeString(text.data(), text.size(), script)) return kZtExecStatusError;
    ZtHandlerList* list = new (std::nothrow) ZtHandlerList;
    if (list == nullptr) {
        ZtValueRelease(script);
        return kZtExecStatusError;
    }
    uint32_t status = kZtExecStatusError;
    ZtHandler* handler = nullptr;
    ZtNameRef handler_name = nullptr;
    // The compiled list must hold the handler with a single statement. The test for a following
    // statement covers the top level, and the count has to agree, so text that compiles into more
    // than one command is refused.
    if (list->Parse(object, script) == kZtParseStatusNormal &&
        ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(kFallbackHandler),
                                    uint32_t(sizeof kFallbackHandler - 1), handler_name) &&
        list->FindHandler(kZtHandlerTypeMessage, handler_name, handler) == kZtExecStatusNormal &&
        handler->GetStatements() != nullptr && handler->GetStatements()->GetNext() == nullptr &&
        handler->CountStatements() == 1) {
        // Only the first parameter is the command's operand.
        ZtParameter* rest = bound != nullptr ? bound->GetNext() : nullptr;
        if (bound != nullptr) bound->SetNext(nullptr);
        status = object->ExecHandler(handler, bound);
        if (bound != nullptr) bound->SetNext(rest);
        // Any outcome other than an error counts as the command having run, so the caller sees
        // just two results.
        status = status == kZtExecStatusError ? kZtExecStatusError : kZtExecStatusNormal;
    }
    ZtValueRelease(handler_name);
    // The handler comes from this list, so the list may go only after the handler has finished.
    delete list;
    ZtValueRelease(script);
    return status;
}

// ---- Sending.

void ZtEngineExecSend(ZtExecContext& context, ZtStringRef message, ZtObject* target)
{
    SendMessage(context, message, target, true);
}

void ZtEngineExecCall(ZtExecContext& context, ZtStringRef message, ZtObject* target)
{
    SendMessage(context, message, target, false);
}

void ZtEngineExecSendInTime(ZtExecContext& context, ZtStringRef message, ZtObject* target, double delay,
                            uint32_t unit)
{
    ZtNameRef name = nullptr;
    ZtParameter* parameters = nullptr;
    uint32_t written = 0;
    if (!ZtEngineSplitMessageText(context, message, name, parameters, written)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtObject* object = target != nullptr ? target : context.GetObject();
    // A delay of 250 in unit 129 is 0.25 seconds, and 90 in unit 236 is 1.5 seconds. The queue
    // gets an absolute time, the current time plus this delay.
    double seconds = unit == kUnitMilliseconds ? delay / 1000 : unit == kUnitTicks ? delay / 60 : delay;
    // The queue takes the parameters over, also when it refuses them.
    if (object == nullptr || g_screen == nullptr ||
        !g_screen->AddMessageAndReturnId(object, name, ZtSystemGetCurrentTime() + seconds, parameters)) {
        // The parameters are deleted here only if the queue was never asked. After a refusal by
        // the queue they are no longer ours, and deleting them would free them twice.
        if (object == nullptr || g_screen == nullptr) delete parameters;
        context.Throw(807, message);
    }
    ZtValueRelease(name);
}

void ZtEngineExecDispatch(ZtExecContext& context, uint32_t handler_type, ZtNameRef message, ZtObject* target,
                          ZtParameter* parameters, ZtHandlerCallCache* cache)
{
    // An abort is noticed before any state is changed, so a script that dispatches in a loop can
    // still be stopped, with error 240.
    if (g_screen != nullptr && g_screen->AbortKeyPressed()) {
        context.Throw(240);
        return;
    }
    // A missing object is answered like a message nobody took: "it" says so and no error is
    // thrown. Send and call, in contrast, throw 529.
    ZtObject* object = target != nullptr ? target : context.GetObject();
    if (object == nullptr) {
        context.SetItToConstant(DispatchAnswer(kZtExecStatusNotHandled));
        return;
    }
    // These globals describe the dispatch in progress, and dispatches can nest. Each call keeps
    // the old values in locals, so an inner dispatch gives the outer one its target and lock back.
    ZtStack* saved_default = g_defaultStack;
    ZtObject* saved_target = g_targetObject;
    uint32_t saved_part = g_targetPart;
    bool saved_lock = g_lockMessages;
    ZtExecContext* saved_context = g_currentExecContext;
    ZtStack* stack = object->GetStack();
    if (stack != nullptr) g_defaultStack = stack;
    // Remembered to tell, after the handlers have run, whether one of them changed the default
    // stack.
    ZtStack* dispatch_default = g_defaultStack;
    g_targetObject = object;
    g_targetPart = 0;
    g_lockMessages = false;
    g_currentExecContext = &context;
    bool pushed = ZtExecContextStackPush(&context);
    // A dispatch into the stack under trace is traced, unless a stop is under way.
    bool saved_tracing = g_debuggerTracing;
    if (g_traceStack != nullptr && g_traceReturn && stack == g_traceStack) g_debuggerTracing = true;

    ZtHandlerType type = ZtHandlerType(handler_type);
    // Without front scripts, an object whose step starts with its compiled script runs the public
    // handler the call site knows, and the path goes on from there as the object's step would.
    ZtHandler* own =
        cache != nullptr ? ZtHandlerCallDirectHandler(*cache, object, type, message, parameters) : nullptr;
    // Else the object's step is told the handler before the message sets out.
    if (own == nullptr && cache != nullptr) ZtHandlerCallNoteHandler(*cache, object, type, message);
    // When the direct handler is used, this value is only a placeholder that its real status
    // replaces below.
    uint32_t status =
        own != nullptr ? kZtExecStatusNotHandled : ZtEngineSendToFrontScripts(type, message, parameters);
    if (own != nullptr) {
        uint32_t argument_count = 0;
        for (ZtParameter* p = parameters; p != nullptr; p = p->GetNext())
            argument_count++;
        status = own->ExecuteForCall(object, message, parameters, argument_count);
        if (status == kZtExecStatusError) context.Throw(675, ZtNameGetString(message));
    } else if (status == kZtExecStatusPassed || status == kZtExecStatusNotHandled) {
        uint32_t handled = object->Handle(type, message, parameters, object);
        if (handled == kZtExecStatusError) context.Throw(675, ZtNameGetString(message));
        if (!(status == kZtExecStatusPassed && handled == kZtExecStatusNotHandled)) status = handled;
    }
    // "It" holds the answer's constant itself, as it holds the constant empty string: no string is
    // made or copied for every dispatch.
    context.SetItToConstant(DispatchAnswer(status));

    // The old default stack returns only if it is still the one set for this dispatch. A handler
    // that chose another default stack keeps its choice, whereas the target, the lock and the
    // tracing flag are put back regardless.
    if (g_defaultStack == dispatch_default) g_defaultStack = saved_default;
    g_targetObject = saved_target;
    g_targetPart = saved_part;
    g_lockMessages = saved_lock;
    g_debuggerTracing = saved_tracing;
    g_currentExecContext = saved_context;
    if (pushed) ZtExecContextStackPop();
}

void ZtEngineExecCancelMessage(ZtExecContext&, uint32_t id)
{
    // An id of 0 means no message and is ignored, as is a cancel without a screen.
    if (id != 0 && g_screen != nullptr) g_screen->CancelMessageById(id);
}

void ZtEngineEvalPendingMessages(ZtExecContext& context, ZtStringRef& r_value)
{
    if (g_screen == nullptr) {
        // The shared empty string is retained because the caller releases whatever it is handed,
        // here as in the other getters.
        r_value = ZtRetain(kZtEmptyString);
        return;
    }
    if (!g_screen->ListPendingMessages(context, r_value)) {
        r_value = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtEngineExecLockMessages(ZtExecContext&)
{
    g_lockMessages = true;
}

void ZtEngineExecUnlockMessages(ZtExecContext&)
{
    g_lockMessages = false;
}

void ZtEngineExecLockErrors(ZtExecContext& context)
{
    g_lockErrors = true;
    // The object that locked the errors is recorded along with the flag.
    g_lockErrorsSetter = context.GetObject();
}

void ZtEngineExecUnlockErrors(ZtExecContext&)
{
    g_lockErrors = false;
}

// ---- The running handler.

void ZtEngineEvalParam(ZtExecContext& context, uint32_t index, ZtValueRef& r_value)
{
    // Outside a handler the answer is an empty value and no error. Inside one, the handler decides
    // which indexes it can answer, and a refusal becomes the error status.
    ZtHandler* handler = context.GetHandler();
    if (handler == nullptr) {
        r_value = ZtRetain(ZtValueRef(kZtEmptyString));
        return;
    }
    if (!handler->GetParameter(index, r_value)) {
        r_value = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtEngineEvalParamCount(ZtExecContext& context, uint32_t& r_count)
{
    ZtHandler* handler = context.GetHandler();
    r_count = handler != nullptr ? handler->GetParameterCount() : 0;
}

void ZtEngineEvalParams(ZtExecContext& context, ZtStringRef& r_value)
{
    ZtHandler* handler = context.GetHandler();
    if (handler == nullptr) {
        r_value = ZtRetain(kZtEmptyString);
        return;
    }
    // The text imitates the call: a function foo with the values 1 and 2 gives foo("1","2"), and
    // any other handler type gives foo "1","2". Without parameters a function still has its
    // brackets, and the other form ends in the space after the name.
    bool function = handler->GetType() == kZtHandlerTypeFunction;
    std::u16string text = CharsOf(ZtNameGetString(handler->GetName()));
    text += function ? u'(' : u' ';
    // Parameters count from 1, so the comma goes before each one but the first.
    for (uint32_t i = 1; i <= handler->GetParameterCount(); ++i) {
        ZtValueRef value = nullptr;
        ZtStringRef string = nullptr;
        // One parameter that cannot be read or converted fails the whole text; no partial list is
        // handed out.
        if (!handler->GetParameter(i, value) || !context.ConvertToString(value, string)) {
            ZtValueRelease(value);
            r_value = nullptr;
            context.SetStatus(kZtExecStatusError);
            return;
        }
        if (i != 1) text += u',';
        text += u'"';
        text += CharsOf(string);
        text += u'"';
        ZtValueRelease(string);
        ZtValueRelease(value);
    }
    if (function) text += u')';
    if (!MakeString(text.data(), text.size(), r_value)) {
        r_value = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtEngineEvalResult(ZtExecContext& context, ZtValueRef& r_value)
{
    if (g_resultVariable == nullptr) {
        r_value = ZtRetain(ZtValueRef(kZtEmptyString));
        return;
    }
    // The caller gets its own copy to release, and the result variable keeps its value.
    if (!g_resultVariable->CopyValue(r_value)) {
        r_value = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

namespace {

constexpr uint32_t kPropertyText = 567;

// The object's "text" when it is a field (or, with `buttons`, a button), otherwise its name; empty
// without an object.
void TextOrName(ZtExecContext& context, ZtObject* object, uint32_t part, bool buttons, ZtStringRef& r_value)
{
    r_value = nullptr;
    if (object == nullptr) {
        r_value = ZtRetain(kZtEmptyString);
        return;
    }
    // `part` matters only when the text is read; the name belongs to the object as a whole.
    uint32_t type = object->GetType();
    bool ok = (type == kZtChunkTypeField || (buttons && type == kZtChunkTypeButton))
                  ? object->GetStringProperty(context, part, kPropertyText, false, r_value)
                  : object->FormatName(kZtPropertyName, r_value);
    if (!ok) {
        r_value = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

} // namespace

void ZtEngineEvalMe(ZtExecContext& context, ZtStringRef& r_value)
{
    // The part comes from the context here, while the target's contents use the global target
    // part, because "me" and the target can be different objects during one call.
    TextOrName(context, context.GetObject(), context.GetPartId(), true, r_value);
}

void ZtEngineEvalTarget(ZtExecContext& context, ZtStringRef& r_value)
{
    if (g_targetObject == nullptr) {
        r_value = ZtRetain(kZtEmptyString);
        return;
    }
    // This gives the name even when the target is a field; the contents form is the one that reads
    // a field's text.
    if (!g_targetObject->FormatName(kZtPropertyName, r_value)) {
        r_value = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtEngineEvalTargetContents(ZtExecContext& context, ZtStringRef& r_value)
{
    TextOrName(context, g_targetObject, g_targetPart, false, r_value);
}

// ---- Objects named by text, and variables.

void ZtEngineExecDeleteVariable(ZtExecContext& context, ZtVariableRef* variable)
{
    // A missing variable is treated as a deletion that failed, not as nothing to do.
    if (variable == nullptr || !variable->Delete(context)) context.SetStatus(kZtExecStatusError);
}

// ---- Front and back scripts.

void ZtEngineExecInsertScriptOfObjectInto(ZtExecContext& context, ZtObject* object, bool front)
{
    // The script is compiled before the ring is touched, so an object whose script does not
    // compile leaves the ring as it was.
    if (object == nullptr || !object->ParseScript(false)) {
        context.Throw(265);
        return;
    }
    // A reference to the global is needed: adding an entry can change the head, and the last step
    // has to store a new one.
    ZtScriptListEntry*& ring = front ? g_frontScripts : g_backScripts;
    // The object's old entry is marked before the new one is added, so that the object is not
    // listed twice and the mark cannot fall on the new entry. If the addition then fails, the old
    // entry stays marked.
    object->MarkScriptRingEntryRemoved(ring);
    if (!(front ? ZtEngineAddFrontScript(object) : ZtEngineAddBackScript(object))) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The entry was appended; the ring's last entry becomes its head.
    ring = static_cast<ZtScriptListEntry*>(ring->Previous());
}

void ZtEngineExecRemoveScriptOfObjectFrom(ZtExecContext&, ZtObject* object, bool front)
{
    if (object != nullptr) object->MarkScriptRingEntryRemoved(front ? g_frontScripts : g_backScripts);
}

void ZtEngineExecRemoveAllScriptsFrom(ZtExecContext&, bool front)
{
    // Entries are only marked, neither unlinked nor freed, so the ring pointer stays non-null and
    // a walk in progress can still follow the links. Listing the ring afterwards gives an empty
    // text.
    ZtScriptListEntry* ring = front ? g_frontScripts : g_backScripts;
    if (ring == nullptr) return;
    ZtScriptListEntry* entry = ring;
    do {
        entry->removed = true;
        entry = static_cast<ZtScriptListEntry*>(entry->Next());
    } while (entry != ring);
}

void ZtEngineEvalFrontScripts(ZtExecContext& context, ZtStringRef& r_value)
{
    ListRing(context, g_frontScripts, r_value);
}

void ZtEngineEvalBackScripts(ZtExecContext& context, ZtStringRef& r_value)
{
    ListRing(context, g_backScripts, r_value);
}

// ---- Stacks in use.

ZtStack* ZtEngineFindStackByName(ZtStringRef name)
{
    if (name == nullptr) return nullptr;
    // From the top stack its substacks are found as well as the main stacks; without an open stack
    // the default stack takes its place.
    ZtStack* from = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    // The top stack is preferred, then the default stack. Only when both are missing is the
    // dispatcher asked, and it looks the stack up by a name key that is released again here.
    if (from == nullptr) from = g_defaultStack;
    if (from != nullptr) return from->FindStackByString(name);
    if (g_dispatcher == nullptr) return nullptr;
    ZtNameRef key = nullptr;
    if (!ZtNameCreate(name, key)) return nullptr;
    ZtStack* stack = g_dispatcher->FindStack(key);
    ZtValueRelease(key);
    return stack;
}

void ZtEngineExecStartUsingStack(uint32_t, ZtExecContext& context, ZtStack* stack)
{
    if (stack == nullptr || g_dispatcher == nullptr) return;
    // The stack is in use before its message is sent, so its handler already runs in that state.
    // An error in the handler sets the context's status but does not take the stack out again.
    g_dispatcher->AddLibraryStack(stack);
    if (stack->Message(ZtNAME("libraryStack"), nullptr) == kZtExecStatusError)
        context.SetStatus(kZtExecStatusError);
}

void ZtEngineExecStartUsingStackByName(uint32_t handler_type, ZtExecContext& context, ZtStringRef name)
{
    ZtStack* stack = ZtEngineFindStackByName(name);
    if (stack == nullptr) {
        context.Throw(568, name);
        return;
    }
    // Both checks come before the stack is added: an unknown name gives 568 and a script that does
    // not compile gives 845, and neither changes the stacks in use. The form that takes a stack
    // makes no such check.
    if (!stack->ParseScript(false)) {
        context.Throw(845, name);
        return;
    }
    ZtEngineExecStartUsingStack(handler_type, context, stack);
}

void ZtEngineExecStopUsingStack(uint32_t, ZtExecContext& context, ZtStack* stack)
{
    if (stack == nullptr) return;
    // The stack is taken out first, so the message reaches it when it is no longer in use. The
    // message is sent even without a dispatcher, and an error in its handler does not bring the
    // stack back.
    if (g_dispatcher != nullptr) g_dispatcher->RemoveLibraryStack(stack);
    if (stack->Message(ZtNAME("releaseStack"), nullptr) == kZtExecStatusError)
        context.SetStatus(kZtExecStatusError);
}

void ZtEngineExecStopUsingStackByName(uint32_t handler_type, ZtExecContext& context, ZtStringRef name)
{
    // Stopping does not require the script to compile, so a stack whose script has since been
    // broken can still be taken out.
    ZtStack* stack = ZtEngineFindStackByName(name);
    if (stack == nullptr) {
        context.Throw(568, name);
        return;
    }
    ZtEngineExecStopUsingStack(handler_type, context, stack);
}
