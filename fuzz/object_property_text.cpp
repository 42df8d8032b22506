// Fuzzes the texts that object properties read: the first byte picks the reader (margins, text
// style, the colour list and the pattern list of an object, a behaviour reference parsed only) and
// the rest is native text. What reads is formatted again.

#include <cstdint>
#include <cstdlib>

#include "engine/exec/exec_tables.h"
#include "engine/objects/control.h"
#include "engine/objects/object.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096) return 0;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithNativeChars(data + 1, uint32_t(size - 1), text)) return 0;
    ZtExecContext context;
    ZtStringRef formatted = nullptr;
    switch (data[0] % 5) {
    case 0: {
        ZtMargins margins{};
        ZtInterfaceParseMargins(context, text, &margins);
        if (!context.HasError()) ZtInterfaceFormatMargins(context, &margins, formatted);
        break;
    }
    case 1: {
        uint16_t style = 0;
        ZtInterfaceTextStyleParse(context, text, &style);
        if (!context.HasError()) ZtInterfaceTextStyleFormat(context, &style, formatted);
        break;
    }
    case 2: {
        ZtObject object;
        object.SetColorList(context, text);
        context.SetStatus(kZtExecStatusNormal);
        object.GetColors(context, formatted);
        break;
    }
    case 3: {
        ZtObject object;
        object.SetPatternList(context, text);
        context.SetStatus(kZtExecStatusNormal);
        object.GetPatterns(context, formatted);
        break;
    }
    default: {
        ZtChunk* chunk = ZtChunkParseObjectReference(context, text);
        s_sink = chunk != nullptr ? 1 : 0;
        delete chunk;
        break;
    }
    }
    if (formatted != nullptr) {
        s_sink = ZtStringGetLength(formatted);
        ZtValueRelease(formatted);
    }
    ZtValueRelease(text);
    ZtExecErrors.Clear();
    ZtParseErrors.Clear();
    return 0;
}
