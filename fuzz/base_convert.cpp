// Fuzzes base conversion and number formats: the first two bytes pick the source and target bases
// (some outside 2 to 36) and the rest is the text; what converts must convert back to the text's own
// canonical digits. The text is also read as a number format, which must make a format that reads
// back the same, and which then formats a real taken from the input.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/number_format.h"
#include "engine/exec/math.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

static ZtStringRef Convert(ZtStringRef text, uint32_t from, uint32_t to)
{
    ZtExecContext context;
    ZtStringRef result = nullptr;
    ZtMathEvalBaseConvert(context, text, from, to, result);
    if ((result == nullptr) != (context.GetStatus() == 0)) std::abort();
    return result;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096) return 0;
    uint32_t from = data[0] % 40, to = data[1] % 40;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithBytes(data + 2, uint32_t(size - 2), kZtStringEncodingUTF8, false, text)) return 0;
    ZtStringRef converted = Convert(text, from, to);
    if (converted != nullptr) {
        ZtStringRef back = Convert(converted, to, from), canonical = Convert(text, from, from);
        if (back == nullptr || canonical == nullptr ||
            !ZtStringIsEqualTo(back, canonical, kZtStringOptionCompareExact))
            std::abort();
        ZtValueRelease(back);
        ZtValueRelease(canonical);
        s_sink = ZtStringGetLength(converted);
        ZtValueRelease(converted);
    }

    uint16_t width = 0, minimum = 0, maximum = 0;
    ZtUtilParseNumberFormat(text, width, minimum, maximum);
    ZtStringRef format = nullptr;
    if (ZtUtilMakeNumberFormat(width, maximum, minimum, format)) {
        uint16_t width2 = 0, minimum2 = 0, maximum2 = 0;
        ZtUtilParseNumberFormat(format, width2, minimum2, maximum2);
        if (maximum2 != maximum || minimum2 != minimum) std::abort();
        double value = 0;
        if (size >= 10) std::memcpy(&value, data + size - 8, sizeof value);
        ZtStringRef formatted = nullptr;
        if (ZtUtilFormatRealAsString(value, width, maximum, minimum, formatted)) {
            s_sink = ZtStringGetLength(formatted);
            ZtValueRelease(formatted);
        }
        ZtValueRelease(format);
    }
    ZtValueRelease(text);
    ZtExecErrors.Clear();
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
