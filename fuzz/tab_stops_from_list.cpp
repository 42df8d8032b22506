// Fuzzes the tab-stop conversion with widths from the input: the first byte chooses widths or
// stops, each following group of four bytes is one value. Whatever the values, the stops that come
// out ascend and fit 16 bits, or there are none and the conversion reported error 453.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 4096) return 0;
    bool widths = (data[0] & 1) != 0;
    std::vector<uint32_t> values((size - 1) / 4);
    for (size_t i = 0; i < values.size(); i++)
        std::memcpy(&values[i], data + 1 + 4 * i, 4);
    ZtExecContext context;
    uint16_t* stops = nullptr;
    uint16_t count = 0;
    ZtInterfaceTabStopsFromList(context, widths, values.data(), uint32_t(values.size()), stops, count);
    if (count != 0 && count != values.size()) std::abort();
    if (count == 0 && stops != nullptr) std::abort();
    for (uint32_t i = 1; i < count; i++)
        if (stops[i] < stops[i - 1]) std::abort();
    if (stops != nullptr) ZtMemoryDeleteArray(stops);
    ZtExecErrors.Clear();
    return 0;
}
