// The Engine module: the core statements' operations.

#include "engine/exec/engine.h"

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/handler.h"
#include "engine/script/output_hooks.h"
#include "engine/script/parameter.h"

void ZtEngineExecGet(ZtExecContext& context, ZtValueRef value)
{
    context.SetItToValue(value);
}

void ZtEngineExecPutOutput(ZtExecContext& context, ZtStringRef text)
{
    if (!ZtMessageVariableSet(context, kZtMessagePrepositionInto, text)) context.Throw(467);
}

void ZtEngineExecPutOutputUnicode(ZtExecContext& context, ZtDataRef text)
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

void ZtEngineExecSet(ZtExecContext& context, uint16_t property, ZtValueRef value)
{
    enum : uint16_t
    {
        kCaseSensitive = 9,
        kItemDelimiter = 13,
        kColumnDelimiter = 14,
        kLineDelimiter = 15,
        kRowDelimiter = 16,
    };
    if (property == kCaseSensitive) {
        bool on = false;
        if (!context.ConvertToBool(value, on)) {
            context.Throw(535);
            return;
        }
        // Only the caseless bit changes; normalisation stays as it is.
        uint32_t options =
            (uint32_t(context.GetStringComparisonType()) & ~uint32_t(kZtStringOptionCompareCaseless)) |
            (on ? 0u : uint32_t(kZtStringOptionCompareCaseless));
        context.SetStringComparisonType(ZtStringOptions(options));
        return;
    }
    if (property != kItemDelimiter && property != kColumnDelimiter && property != kLineDelimiter &&
        property != kRowDelimiter) {
        context.Throw(535);
        return;
    }
    ZtStringRef text = nullptr;
    if (!context.ConvertToString(value, text)) {
        context.Throw(535);
        return;
    }
    if (property == kItemDelimiter)
        context.SetItemDelimiter(text);
    else if (property == kColumnDelimiter)
        context.SetColumnDelimiter(text);
    else if (property == kLineDelimiter)
        context.SetLineDelimiter(text);
    else
        context.SetRowDelimiter(text);
    ZtValueRelease(text);
}

void ZtEngineExecDo(ZtExecContext& context, ZtStringRef script, uint16_t line, uint16_t column)
{
    context.DoScript(script, line, column);
}

void ZtEngineExecDoInCaller(ZtExecContext& context, ZtStringRef script, uint16_t line, uint16_t column)
{
    // The caller's context sits just below the running one on the context stack.
    ZtExecContext* caller = nullptr;
    if (ZtExecContextStackDepth >= 2 && ZtExecContextStack[ZtExecContextStackDepth - 1] == &context)
        caller = ZtExecContextStack[ZtExecContextStackDepth - 2];
    if (caller == nullptr) {
        // A handler called from outside any script: its own context is the nearest there is.
        context.DoScript(script, line, column);
        return;
    }
    uint32_t saved = caller->GetStatus();
    caller->SetStatus(kZtExecStatusNormal);
    caller->DoScript(script, line, column);
    context.SetStatus(caller->GetStatus());
    caller->SetStatus(saved);
}

void ZtEngineExecQuit(ZtExecContext&, int32_t exit_code)
{
    ZtObject* card = g_defaultStack != nullptr ? g_defaultStack->GetCard() : nullptr;
    if (card != nullptr) {
        uint32_t status = card->Message(ZtNAME("shutDownRequest"), nullptr);
        if (status == kZtExecStatusNormal || status == kZtExecStatusExitHandler) return;
        card->Message(ZtNAME("shutDown"), nullptr);
    }
    g_exitCode = exit_code;
    g_quitRequested = 1;
    g_exitToTop = true;
}

void ZtEngineExecWaitFor(ZtExecContext& context, double duration, uint32_t unit, bool with_messages)
{
    double seconds = unit == 129 ? duration / 1000 : unit == 236 ? duration / 60 : duration;
    if (g_screen == nullptr) return;
    bool any_event = unit == 0 && with_messages;
    if (g_screen->Wait(seconds, with_messages, any_event)) context.Throw(624);
}

namespace {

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
    if (passed) return;
    ZtExecErrors.Clear();
    ZtObject* me = context.GetObject();
    if (me == nullptr) return;
    ZtHandler* handler = context.GetHandler();
    ZtStringRef line = nullptr, column = nullptr;
    ZtStringFormat(line, "%d", int(context.GetLine()));
    ZtStringFormat(column, "%d", int(context.GetColumn()));
    ZtParameter* first = new ZtParameter;
    first->SetValue(handler != nullptr ? ZtNameGetString(handler->GetName()) : kZtEmptyString);
    ZtParameter* second = new ZtParameter;
    second->SetValue(line != nullptr ? line : kZtEmptyString);
    ZtParameter* third = new ZtParameter;
    third->SetValue(column != nullptr ? column : kZtEmptyString);
    // The object's long id (property 222) is the object layer's; until it answers properties the
    // parameter is empty.
    ZtParameter* fourth = new ZtParameter;
    fourth->SetValue(kZtEmptyString);
    first->SetNext(second);
    second->SetNext(third);
    third->SetNext(fourth);
    me->Message(ZtNAME("assertError"), first);
    delete first;
    ZtValueRelease(line);
    ZtValueRelease(column);
}
