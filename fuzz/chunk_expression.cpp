// Fuzzes chunk and property expressions and the texts read as object references. The first byte
// picks the use: an expression parsed and evaluated, a destination chunk parsed and put into, a
// text read as an object reference, breakpoint text, or watch text; the rest is the script text.
// Nothing may crash, leak or leave the error-suppression counter or the context stack changed.

#include <cstdint>
#include <cstdlib>

#include "engine/core/globals.h"
#include "engine/exec/object_reference_text.h"
#include "engine/script/chunk.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler_list.h"
#include "engine/script/scanner.h"
#include "foundation/include/zt_foundation.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 4096) return 0;
    ZtStringRef text;
    if (!ZtStringCreateWithNativeChars(data + 1, uint32_t(size - 1), text)) std::abort();
    int32_t suppression = g_errorSuppression;
    uint16_t depth = ZtExecContextStackDepth;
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
        s_sink = ZtExecResolveObjectReference(context, text, object);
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
    ZtParseErrors.Clear();
    ZtExecErrors.Clear();
    ZtValueRelease(text);
    return 0;
}
