// The Debugging module.

#include "engine/exec/debugging.h"

#include <cstring>
#include <string>

#include "engine/core/globals.h"
#include "engine/exec/engine.h"
#include "engine/exec/object_reference_text.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/behavior.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"

namespace {

constexpr uint16_t kNoContext = 0xFFFF;

// The chosen context while it still runs, else null.
ZtExecContext* ChosenContext()
{
    if (g_debugContextIndex == kNoContext || g_debugContextIndex >= ZtExecContextStackDepth) return nullptr;
    return ZtExecContextStack[g_debugContextIndex];
}

bool AppendText(std::u16string& x_text, ZtStringRef string)
{
    uint32_t length = ZtStringGetLength(string);
    size_t at = x_text.size();
    x_text.resize(at + length);
    if (length != 0) ZtStringGetChars(string, ZtRange{0, length}, reinterpret_cast<ZtChar*>(&x_text[at]));
    return true;
}

void AppendNumber(std::u16string& x_text, uint32_t number)
{
    for (char c : std::to_string(number))
        x_text += char16_t(c);
}

// Appends the object's long id; false when memory runs out.
bool AppendLongId(std::u16string& x_text, ZtObject* object)
{
    if (object == nullptr) return true;
    ZtStringRef id = nullptr;
    if (!object->GetLongId(id)) return false;
    AppendText(x_text, id);
    ZtValueRelease(id);
    return true;
}

bool GiveText(ZtExecContext& context, const std::u16string& text, ZtStringRef& r_value)
{
    if (ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(text.data()), uint32_t(text.size()), r_value))
        return true;
    r_value = nullptr;
    context.SetStatus(kZtExecStatusError);
    return false;
}

} // namespace

void ZtDebuggingExecDebugDo(ZtExecContext& context, ZtStringRef script, uint16_t line, uint16_t column)
{
    bool pushed = ZtExecContextStackPush(&context);
    if (pushed) context.SetLineAndColumn(line, column);
    if (g_debugContextIndex == kNoContext || g_debugContextIndex >= ZtExecContextStackDepth)
        g_debugContextIndex =
            ZtExecContextStackDepth != 0 ? uint16_t(ZtExecContextStackDepth - 1) : kNoContext;
    ZtExecContext* target =
        g_debugContextIndex != kNoContext ? ZtExecContextStack[g_debugContextIndex] : &context;
    target->DoScript(script, line, column);
    target->SetStatus(kZtExecStatusNormal);
    if (pushed) ZtExecContextStackPop();
}

void ZtDebuggingExecBreakpoint(ZtExecContext& context, uint16_t line, uint16_t column)
{
    ZtDebuggerBreak(context, line, column);
}

void ZtDebuggingGetTraceAbort(ZtExecContext&, bool& r_value)
{
    r_value = g_traceAbort;
}

void ZtDebuggingSetTraceAbort(ZtExecContext&, bool value)
{
    g_traceAbort = value;
}

void ZtDebuggingGetTraceDelay(ZtExecContext&, uint16_t& r_value)
{
    r_value = g_traceDelay;
}

void ZtDebuggingSetTraceDelay(ZtExecContext&, uint16_t value)
{
    g_traceDelay = value;
}

void ZtDebuggingGetTraceReturn(ZtExecContext&, bool& r_value)
{
    r_value = g_traceReturn;
}

void ZtDebuggingSetTraceReturn(ZtExecContext&, bool value)
{
    g_traceReturn = value;
}

void ZtDebuggingGetTraceUntil(ZtExecContext&, uint16_t& r_value)
{
    r_value = g_traceUntil;
}

void ZtDebuggingSetTraceUntil(ZtExecContext&, uint16_t value)
{
    g_traceUntil = value;
}

void ZtDebuggingGetTraceStack(ZtExecContext& context, ZtStringRef& r_value)
{
    if (g_traceStack == nullptr) {
        r_value = ZtRetain(kZtEmptyString);
        return;
    }
    if (!g_traceStack->FormatName(kZtPropertyName, r_value)) {
        r_value = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtDebuggingSetTraceStack(ZtExecContext& context, ZtStringRef value)
{
    if (value == nullptr || ZtStringIsEmpty(value)) {
        g_traceStack = nullptr;
        return;
    }
    ZtStack* stack = ZtEngineFindStackByName(value);
    if (stack == nullptr) {
        context.Throw(454);
        return;
    }
    g_traceStack = stack;
}

void ZtDebuggingGetMessageMessages(ZtExecContext&, bool& r_value)
{
    r_value = g_messageWatch;
}

void ZtDebuggingSetMessageMessages(ZtExecContext&, bool value)
{
    g_messageWatch = value;
}

void ZtDebuggingGetBreakpoints(ZtExecContext& context, ZtStringRef& r_value)
{
    r_value = nullptr;
    if (!ZtDebuggerListBreakpoints(r_value)) context.SetStatus(kZtExecStatusError);
    if (r_value == nullptr && context.GetStatus() != kZtExecStatusError) r_value = ZtRetain(kZtEmptyString);
}

void ZtDebuggingSetBreakpoints(ZtExecContext& context, ZtStringRef value)
{
    ZtDebuggerSetBreakpoints(context, value);
}

void ZtDebuggingGetWatchedVariables(ZtExecContext& context, ZtStringRef& r_value)
{
    r_value = nullptr;
    if (!ZtDebuggerListWatchedVariables(r_value)) context.SetStatus(kZtExecStatusError);
    if (r_value == nullptr && context.GetStatus() != kZtExecStatusError) r_value = ZtRetain(kZtEmptyString);
}

void ZtDebuggingSetWatchedVariables(ZtExecContext& context, ZtStringRef value)
{
    ZtDebuggerSetWatchedVariables(context, value);
}

void ZtDebuggingGetDebugContext(ZtExecContext& context, ZtStringRef& r_value)
{
    ZtExecContext* chosen = ChosenContext();
    if (chosen == nullptr) {
        r_value = ZtRetain(kZtEmptyString);
        return;
    }
    std::u16string text;
    if (!AppendLongId(text, chosen->GetObject())) {
        r_value = nullptr;
        context.SetStatus(kZtExecStatusError);
        return;
    }
    text += u',';
    if (chosen->GetHandler() != nullptr) AppendText(text, ZtNameGetString(chosen->GetHandler()->GetName()));
    text += u',';
    AppendNumber(text, chosen->GetLine());
    GiveText(context, text, r_value);
}

void ZtDebuggingSetDebugContext(ZtExecContext& context, ZtStringRef value)
{
    uint32_t length = ZtStringGetLength(value);
    std::u16string text(length, u'\0');
    if (length != 0) ZtStringGetChars(value, ZtRange{0, length}, reinterpret_cast<ZtChar*>(&text[0]));
    size_t comma = text.rfind(u',');
    if (comma != std::u16string::npos) {
        ZtStringRef reference = nullptr;
        ZtStringRef line_text = nullptr;
        bool made = ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(text.data()), uint32_t(comma),
                                            reference) &&
                    ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(text.data() + comma + 1),
                                            uint32_t(text.size() - comma - 1), line_text);
        ZtObject* object = nullptr;
        int32_t line = 0;
        bool ok = made && ZtInterfaceEvalObjectOfString(context, reference, object) &&
                  context.ConvertToInt(line_text, line);
        ZtValueRelease(reference);
        ZtValueRelease(line_text);
        if (!ok) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        for (uint16_t i = 0; i < ZtExecContextStackDepth; ++i) {
            ZtExecContext* running = ZtExecContextStack[i];
            if (running->GetObject() == object && int32_t(running->GetLine()) == line) {
                g_debugContextIndex = i;
                return;
            }
        }
        return;
    }
    // Only 1 to the count of running contexts chooses one; anything else (0, negative, too large,
    // not a number) chooses none.
    int32_t n = 0;
    uint32_t saved = context.GetStatus();
    bool converted = context.ConvertToInt(value, n);
    context.SetStatus(saved);
    if (converted && n >= 1 && n <= int32_t(ZtExecContextStackDepth))
        g_debugContextIndex = uint16_t(n - 1);
    else
        g_debugContextIndex = kNoContext;
}

void ZtDebuggingGetExecutionContexts(ZtExecContext& context, ZtStringRef& r_value)
{
    bool pushed = ZtExecContextStackPush(&context);
    std::u16string text;
    bool ok = true;
    for (uint16_t i = 0; ok && i < ZtExecContextStackDepth; ++i) {
        ZtExecContext* running = ZtExecContextStack[i];
        if (i != 0) text += u'\n';
        ok = AppendLongId(text, running->GetObject());
        text += u',';
        if (running->GetHandler() != nullptr) {
            AppendText(text, ZtNameGetString(running->GetHandler()->GetName()));
            text += u',';
        }
        AppendNumber(text, running->GetLine());
        ZtBehaviorUse* use = running->GetBehaviorUse();
        if (ok && use != nullptr && use->GetBehavior() != nullptr &&
            use->GetBehavior()->GetObject() != nullptr) {
            text += u',';
            ok = AppendLongId(text, use->GetBehavior()->GetObject());
        }
    }
    if (pushed) ZtExecContextStackPop();
    if (!ok || !GiveText(context, text, r_value)) {
        // Any failure gives the empty string.
        context.SetStatus(kZtExecStatusNormal);
        r_value = ZtRetain(kZtEmptyString);
    }
}
