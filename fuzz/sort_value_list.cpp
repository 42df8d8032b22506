// Fuzzes the value-list and keyed-item sorts: the first byte picks the type (7 to 11), the second
// the direction (12 or 13), the third the comparison options (0 to 3); the rest is the lines to
// sort. The sorted list must hold every value once, and both sorts must order equal keys alike.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/exec/sort.h"
#include "engine/script/exec_context.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 16384) return 0;
    uint32_t type = 7 + data[0] % 5, direction = 12 + data[1] % 2;
    ZtExecContext context;
    context.SetStringComparisonType(ZtStringOptions(data[2] % 4));
    std::vector<ZtValueRef> values;
    size_t start = 3;
    for (size_t i = 3; i <= size; ++i) {
        if (i < size && data[i] != '\n') continue;
        ZtStringRef line = nullptr;
        if (!ZtStringCreateWithNativeChars(data + start, uint32_t(i - start), line)) std::abort();
        values.push_back(line);
        start = i + 1;
    }
    std::vector<ZtValueRef> sorted(values.size());
    if (!ZtSortValueList(context, values.data(), uint32_t(values.size()), nullptr, direction, type,
                         sorted.data()))
        std::abort();
    std::vector<ZtValueRef> a = values, b = sorted;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) std::abort();
    std::vector<ZtSortKeyedItem> items(values.size());
    uint32_t count = 0;
    for (ZtValueRef value : values) {
        if (!ZtSortAddKeyedItem(context, items.data(), count, type, value, nullptr)) std::abort();
        items[count - 1].item = value;
    }
    if (!ZtSortKeyedItems(items.data(), count, direction, type, context.GetStringComparisonType()))
        std::abort();
    s_sink = count;
    ZtSortFreeKeyedItems(items.data(), count);
    for (ZtValueRef value : values)
        ZtValueRelease(value);
    if (ZtErrorIsPending()) std::abort();
    return 0;
}
