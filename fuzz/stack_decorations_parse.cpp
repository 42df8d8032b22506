// Fuzzes the reader of a stack's "decorations": the input's bytes as UTF-8 text are parsed; what
// parses is formatted, and the formatted text must parse back to the same decorations.

#include <cstdint>
#include <cstdlib>

#include "engine/objects/properties/stack_property_table.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithBytes(data, uint32_t(size), kZtStringEncodingUTF8, false, text)) return 0;
    ZtExecContext context;
    ZtInterfaceDecorationValue value{};
    ZtInterfaceDecorationParse(context, text, &value);
    if (!context.HasError()) {
        ZtStringRef formatted = nullptr;
        ZtInterfaceDecorationFormat(context, &value, formatted);
        if (formatted == nullptr) std::abort();
        ZtInterfaceDecorationValue again{};
        ZtInterfaceDecorationParse(context, formatted, &again);
        if (context.HasError() || again.kind != value.kind || (value.kind == 1 && again.word != value.word))
            std::abort();
        ZtValueRelease(formatted);
    }
    ZtInterfaceDecorationFree(context, &value);
    ZtExecErrors.Clear();
    ZtValueRelease(text);
    return 0;
}
