// The Engine module: running script text, the core statements' operations, quitting and waiting.

#include "engine/exec/engine.h"

#include "engine/controls/audio_clip.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/handler.h"
#include "engine/script/output_hooks.h"
#include "engine/script/parameter.h"
#include "engine/script/property.h"
#include "engine/script/variable.h"

// Carries out the core script statements against the running context and the engine's global
// flags: storing values in "it" or "the result", writing to the message box, running text,
// quitting, waiting and asserting. The operations return nothing and report failures through the
// context, as a thrown error number or a status, so a caller has to look there afterwards. Those
// that run text push the context on the shared context stack and pop it only when their own push
// succeeded. Quitting asks the card, raises flags and then returns normally. The two conditional
// waits share one loop.
void ZtEngineExecGet(ZtExecContext& context, ZtValueRef value)
{
    context.SetItToValue(value);
}

void ZtEngineExecPutOutput(ZtExecContext& context, ZtStringRef text)
{
    if (!ZtMessageVariableSet(context, kZtMessagePrepositionInto, text)) context.Throw(467);
}

// Two bytes make one character, so an odd last byte is dropped: 7 bytes give 3 characters. The
// temporary string belongs to this function and is released after the output call, whether or not
// that call threw.
void ZtEngineExecPutUnicodeOutput(ZtExecContext& context, ZtDataRef text)
{
    ZtStringRef string = nullptr;
    uint32_t length = ZtDataGetLength(text) / 2;
    if (!ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(ZtDataGetBytePtr(text)), length, string)) {
        context.Throw(467);
        return;
    }
    ZtEngineExecPutOutput(context, string);
    ZtValueRelease(string);
}

void ZtEngineExecReturnValue(ZtExecContext& context, ZtValueRef value)
{
    context.SetTheResultToValue(value);
}

// The number goes straight into the result variable when that accepts it; the context's setter is
// used only when the direct store refuses. Without a result variable nothing is stored.
void ZtEngineExecReturnNumber(ZtExecContext& context, double number)
{
    if (g_resultVariable == nullptr || g_resultVariable->StoreNumber(number)) return;
    context.SetTheResultToNumber(number);
}

void ZtEngineExecSet(ZtExecContext& context, ZtProperty* property, ZtValueRef value)
{
    // No reference is taken for the slot, so the caller's reference to the value must last through
    // the call.
    ZtExecValue slot = ZtExecValueMakeNone();
    slot.type = kZtExecValueTypeValueRef;
    slot.valueref_value = value;
    // A setter can fail by its return value or by leaving an error in the context, so both are
    // tested.
    if (!property->Set(context, slot) || context.HasError()) {
        context.SetStatus(kZtExecStatusNormal);
        context.Throw(535);
    }
}

void ZtEngineExecDo(ZtExecContext& context, ZtStringRef script, uint16_t line, uint16_t column)
{
    // The push can be refused, and popping after a refusal would take off an entry that this call
    // did not add.
    bool pushed = ZtExecContextStackPush(&context);
    context.SetLineAndColumn(line, column);
    context.DoScript(script, line, column);
    if (pushed) ZtExecContextStackPop();
}

void ZtEngineExecDoInCaller(ZtExecContext& context, ZtStringRef script, uint16_t line, uint16_t column)
{
    bool pushed = ZtExecContextStackPush(&context);
    // The caller's context sits just below the top of the context stack.
    if (ZtExecContextStackDepth < 2) {
        context.Throw(778);
    } else {
        // With a depth of 3 the entries are 0 to 2: the running context is entry 2 and its caller
        // entry 1.
        ZtExecContext* caller = ZtExecContextStack[ZtExecContextStackDepth - 2];
        // The caller is halfway through its own statement, so its status is set aside while the
        // script runs in it. The script's outcome moves to the running context; without the
        // restore the caller would resume with that outcome as its own.
        uint32_t saved = caller->GetStatus();
        caller->SetStatus(kZtExecStatusNormal);
        caller->DoScript(script, line, column);
        context.SetStatus(caller->GetStatus());
        caller->SetStatus(saved);
    }
    if (pushed) ZtExecContextStackPop();
}

void ZtEngineExecQuit(ZtExecContext&, int32_t exit_code)
{
    // During start-up, or without a user interface before the main stack opens, no stack is open:
    // the default stack's card hears the messages then, and with no stack at all the engine quits
    // without them.
    ZtStack* stack = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    if (stack == nullptr) stack = g_defaultStack;
    ZtObject* card = stack != nullptr ? stack->GetCard() : nullptr;
    if (card != nullptr) {
        uint32_t status = card->Message(ZtNAME("shutDownRequest"), nullptr);
        // The quit goes on only when the request was passed or found no handler. A handler that
        // takes it, or one that ends in an error, cancels the quit before any flag is touched.
        if (status != kZtExecStatusPassed && status != kZtExecStatusNotHandled) return;
        card->Message(ZtNAME("shutDown"), nullptr);
    }
    // The answer to the second message is not looked at: the quit is decided by then. The flags
    // are raised after it, so its handler has run before the exit begins.
    g_exitCode = exit_code;
    g_quitRequested = 1;
    g_exitToTop = true;
    g_traceAbort = true;
    g_traceReturn = true;
    g_traceStack = nullptr;
}

void ZtEngineExecWaitFor(ZtExecContext& context, double duration, uint32_t unit, bool with_messages)
{
    ZtAudioCheckCurrentClip();
    // A duration of 500 in unit 129 is 0.5 seconds, and 30 in unit 236 is 0.5 as well; any other
    // unit is taken as seconds already.
    double seconds = unit == 129 ? duration / 1000 : unit == 236 ? duration / 60 : duration;
    if (g_screen == nullptr) return;
    bool any_event = unit == 0 && with_messages;
    bool aborted = g_screen->Wait(seconds, with_messages, any_event);
    // The bare wait also stops when memory ran out during it.
    if (aborted || (unit == 0 && g_outOfMemoryAbort)) context.Throw(624);
}

namespace {

// The condition is tested before the first slice, so one that is already met returns without
// waiting. `until` is the value that ends the loop.
void WaitOnCondition(ZtExecContext& context, ZtExpression* condition, bool with_messages, bool until)
{
    for (;;) {
        bool value = false;
        if (!context.EvalExprAsTrueFlag(condition, 625, value)) return;
        if (value == until) return;
        if (g_screen == nullptr) {
            // Without a screen nothing can change the condition while waiting.
            context.Throw(624);
            return;
        }
        if (g_screen->Wait(0.25, with_messages, true)) {
            context.Throw(624);
            return;
        }
    }
}

} // namespace

void ZtEngineExecWaitUntil(ZtExecContext& context, ZtExpression* condition, bool with_messages)
{
    WaitOnCondition(context, condition, with_messages, true);
}

void ZtEngineExecWaitWhile(ZtExecContext& context, ZtExpression* condition, bool with_messages)
{
    WaitOnCondition(context, condition, with_messages, false);
}

// `evaluated` tells whether the condition could be worked out at all. The success and failure
// kinds look at it alone, so a condition that evaluates to false still passes a success assertion.
void ZtEngineExecAssert(ZtExecContext& context, uint32_t kind, bool evaluated, bool value)
{
    bool passed;
    switch (kind) {
    case kZtAssertSuccess:
        passed = evaluated;
        break;
    case kZtAssertFailure:
        passed = !evaluated;
        break;
    default:
        if (!evaluated) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        passed = kind == kZtAssertFalse ? !value : value;
        break;
    }
    context.SetStatus(kZtExecStatusNormal);
    if (passed) {
        // A condition that was expected to fail leaves its entries behind; a later error of the
        // handler must not be reported at this statement.
        if (!evaluated) ZtExecErrors.Clear();
        return;
    }
    ZtExecErrors.Clear();
    // The status is already normal here: a failed assertion is told by message only, and without
    // an object nothing is sent.
    ZtObject* me = context.GetObject();
    if (me == nullptr) return;
    ZtHandler* handler = context.GetHandler();
    ZtStringRef line = nullptr, column = nullptr;
    ZtStringFormat(line, "%d", int(context.GetLine()));
    ZtStringFormat(column, "%d", int(context.GetColumn()));
    ZtParameter* first = new ZtParameter;
    // A piece that could not be obtained is sent as an empty string, so the four parameters keep
    // their positions.
    first->SetValue(handler != nullptr ? ZtNameGetString(handler->GetName()) : kZtEmptyString);
    ZtParameter* second = new ZtParameter;
    second->SetValue(line != nullptr ? line : kZtEmptyString);
    ZtParameter* third = new ZtParameter;
    third->SetValue(column != nullptr ? column : kZtEmptyString);
    ZtStringRef long_id = nullptr;
    if (!me->GetLongId(long_id)) long_id = nullptr;
    ZtParameter* fourth = new ZtParameter;
    fourth->SetValue(long_id != nullptr ? long_id : kZtEmptyString);
    ZtValueRelease(long_id);
    first->SetNext(second);
    second->SetNext(third);
    third->SetNext(fourth);
    me->Message(ZtNAME("assertError"), first);
    delete first;
    ZtValueRelease(line);
    ZtValueRelease(column);
}
