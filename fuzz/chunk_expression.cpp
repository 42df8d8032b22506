// Fuzzes chunk and property expressions and the texts read as object references. The first byte
// picks the use: an expression parsed and evaluated, a destination chunk parsed and put into, a
// text read as an object reference, breakpoint text, or watch text; the rest is the script text.
// Chunks resolve against a small stack of two cards with fields, a button and a group, made anew
// for each input. Nothing may crash, leak or leave the error-suppression counter or the context
// stack changed.

#include <cstdint>
#include <cstdlib>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/exec/object_reference_text.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler_list.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/text/field.h"
#include "foundation/include/zt_foundation.h"

static volatile uint32_t s_sink;

namespace {

template <typename T> T* Place(ZtStack* stack, ZtObject* container, T* control, const char* name)
{
    control->StoreName(ZtNAME(name));
    control->StoreId(stack->NewId());
    if (container->GetType() == 47) {
        static_cast<ZtGroup*>(container)->AppendControl(control);
    } else {
        control->SetOwner(container);
        stack->AppendControl(control);
        if (!static_cast<ZtCard*>(container)->AddObject(control)) std::abort();
    }
    return control;
}

void FillField(ZtField* field, const char* text)
{
    ZtStringRef string = nullptr;
    if (!ZtStringCreateWithCString(text, string) || !field->SetText(nullptr, string, false)) std::abort();
    ZtValueRelease(string);
}

// Main: card "intro" with field "notes" and button "go"; card "second" with group "panel" holding
// field "inner".
ZtStack* MakeStack(ZtDispatcher& dispatcher)
{
    auto* stack = new ZtStack;
    stack->StoreName(ZtNAME("Main"));
    if (!dispatcher.AddMainStack(stack)) std::abort();
    ZtCard* cards[2];
    const char* names[2] = {"intro", "second"};
    for (int i = 0; i < 2; ++i) {
        cards[i] = new ZtCard;
        cards[i]->StoreName(ZtNAME(names[i]));
        stack->AppendCard(cards[i]);
        cards[i]->StoreId(stack->NewId());
    }
    FillField(Place(stack, cards[0], new ZtField, "notes"), "first line\nsecond line, with items\nthird");
    Place(stack, cards[0], new ZtButton, "go");
    ZtGroup* group = Place(stack, cards[1], new ZtGroup, "panel");
    FillField(Place(stack, group, new ZtField, "inner"), "in the group");
    return stack;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize() || !ZtEngineCreateNames()) std::abort();
    g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 4096) return 0;
    ZtStringRef text;
    if (!ZtStringCreateWithNativeChars(data + 1, uint32_t(size - 1), text)) std::abort();
    int32_t suppression = g_errorSuppression;
    uint16_t depth = ZtExecContextStackDepth;
    ZtDispatcher dispatcher;
    g_dispatcher = &dispatcher;
    g_defaultStack = MakeStack(dispatcher);
    ZtHandlerList list;
    ZtExecContext context(nullptr, &list, nullptr);
    switch (data[0] % 5) {
    case 0: {
        ZtScanner scanner(nullptr, &list, text);
        ZtExpression* root = nullptr;
        if (scanner.ParseExpression(false, false, root) == kZtParseStatusNormal) {
            ZtExecValue value = ZtExecValueMakeNone();
            root->Eval(context, value);
            s_sink = value.type;
            ZtExecValueRelease(value);
        }
        delete root;
        break;
    }
    case 1: {
        ZtScanner scanner(nullptr, &list, text);
        ZtChunk chunk(true);
        if (chunk.Parse(scanner, false) == kZtParseStatusNormal) {
            s_sink = chunk.SetText(context, ZtSTR("x"), 1 + data[0] / 5 % 3, false);
            ZtObjectRef object{nullptr, 0};
            context.SetStatus(kZtExecStatusNormal);
            chunk.ResolveObject(context, object, true);
        }
        break;
    }
    case 2: {
        ZtObject* object = nullptr;
        s_sink = ZtInterfaceEvalObjectOfString(context, text, object);
        ZtChunk* chunk = ZtChunkParseObjectReference(context, text);
        s_sink = chunk != nullptr;
        delete chunk;
        break;
    }
    case 3: {
        ZtDebuggerSetBreakpoints(context, text);
        ZtStringRef listing = nullptr;
        if (ZtDebuggerListBreakpoints(listing)) s_sink = ZtStringGetLength(listing);
        ZtValueRelease(listing);
        ZtDebuggerClearBreakpoints(nullptr);
        break;
    }
    default: {
        ZtDebuggerSetWatchedVariables(context, text);
        ZtStringRef listing = nullptr;
        if (ZtDebuggerListWatchedVariables(listing)) s_sink = ZtStringGetLength(listing);
        ZtValueRelease(listing);
        ZtDebuggerClearWatchedVariables();
        break;
    }
    }
    if (g_errorSuppression != suppression || ZtExecContextStackDepth != depth) std::abort();
    g_defaultStack = nullptr;
    g_targetObject = nullptr;
    dispatcher.Close();
    g_dispatcher = nullptr;
    ZtParseErrors.Clear();
    ZtExecErrors.Clear();
    ZtValueRelease(text);
    return 0;
}
