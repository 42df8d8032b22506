// Fuzzes splitting: the input's first byte picks the option, the storage form and the delimiter's
// length; the delimiter and the text follow. The elements joined again with the delimiter must give the
// text back (less one trailing delimiter) under the exact option, the array and the proper list must
// agree, and a keyed split must not fail.

#include <cstdint>
#include <cstdlib>

#include "foundation/include/zt_foundation.h"
#include "foundation/include/zt_proper_list.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

static bool MakeText(const uint8_t* data, size_t size, bool wide, ZtStringRef& r_string)
{
    if (!wide) return ZtStringCreateWithNativeChars(data, uint32_t(size), r_string);
    ZtChar units[2048];
    uint32_t count = uint32_t(size / 2);
    for (uint32_t i = 0; i < count; i++)
        units[i] = ZtChar(data[2 * i] | data[2 * i + 1] << 8);
    return ZtStringCreateWithChars(units, count, r_string);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096) return 0;
    ZtStringOptions options = ZtStringOptions(data[0] & 3);
    bool wide = (data[0] & 4) != 0;
    size_t delimiter_size = ((data[0] >> 3) & 3) + 1;
    if (wide) delimiter_size *= 2;
    if (size - 1 < delimiter_size) return 0;
    ZtStringRef delimiter, text;
    if (!MakeText(data + 1, delimiter_size, wide, delimiter)) std::abort();
    if (!MakeText(data + 1 + delimiter_size, size - 1 - delimiter_size, wide, text)) std::abort();

    ZtArrayRef array, keyed;
    ZtProperListRef list;
    if (!ZtStringSplit(text, delimiter, nullptr, options, array) ||
        !ZtStringSplitByDelimiter(text, delimiter, options, list) ||
        !ZtStringSplit(text, delimiter, kZtTabString, options, keyed))
        std::abort();
    uint32_t count = ZtProperListGetLength(list);
    if (ZtArrayGetCount(array) != count || ZtArrayGetCount(keyed) > count) std::abort();

    ZtStringRef joined;
    if (!ZtStringCreateMutable(0, joined)) std::abort();
    for (uint32_t i = 0; i < count; i++) {
        ZtValueRef element = ZtProperListFetchElementAtIndex(list, i);
        ZtValueRef indexed;
        if (!ZtArrayFetchValueAtIndex(array, i + 1, indexed) || !ZtValueIsEqualTo(element, indexed))
            std::abort();
        if ((i != 0 && !ZtStringAppend(joined, delimiter)) ||
            !ZtStringAppend(joined, reinterpret_cast<ZtStringRef>(element)))
            std::abort();
    }
    if (options == kZtStringOptionCompareExact && !ZtStringIsEqualTo(joined, text, options)) {
        if (!ZtStringAppend(joined, delimiter) || !ZtStringIsEqualTo(joined, text, options)) std::abort();
    }
    s_sink = ZtStringGetLength(joined);

    ZtValueRelease(joined);
    ZtValueRelease(keyed);
    ZtValueRelease(list);
    ZtValueRelease(array);
    ZtValueRelease(text);
    ZtValueRelease(delimiter);
    return 0;
}
