// Fuzzes binaryDecode and binaryEncode: the first byte is the format's length in UTF-16 units and the
// second the number of slots; then the format and the data. The data is decoded into the slots and
// the decoded values are encoded again by the same format. The number of values produced never
// exceeds the slots.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/exec/filters/binary.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "foundation/include/zt_foundation.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096) return 0;
    size_t format_units = data[0];
    uint32_t slot_count = data[1] % 16;
    if (size - 2 < format_units * 2) return 0;
    std::vector<ZtChar> units(format_units);
    for (size_t i = 0; i < format_units; i++)
        units[i] = ZtChar(data[2 + 2 * i] | data[3 + 2 * i] << 8);
    ZtStringRef format = nullptr;
    ZtDataRef bytes = nullptr;
    if (!ZtStringCreateWithChars(units.data(), uint32_t(format_units), format) ||
        !ZtDataCreateWithBytes(data + 2 + 2 * format_units, uint32_t(size - 2 - 2 * format_units), bytes))
        std::abort();
    std::vector<ZtValueRef> slots(slot_count + 1);
    for (ZtValueRef& slot : slots)
        slot = ZtRetain(kZtEmptyString);
    ZtExecContext context;
    uint32_t produced = 0;
    ZtFiltersEvalBinaryDecode(context, format, bytes, slots.data(), slot_count, produced);
    if (context.GetStatus() == kZtExecStatusNormal && produced > slot_count) std::abort();
    context.SetStatus(kZtExecStatusNormal);
    // Encoding writes as many bytes as the counts ask for: keep them within a fuzzer's memory.
    size_t digits = 0, longest = 0;
    for (ZtChar unit : units) {
        digits = unit >= '0' && unit <= '9' ? digits + 1 : 0;
        longest = digits > longest ? digits : longest;
    }
    ZtDataRef encoded = nullptr;
    if (longest <= 4) ZtFiltersEvalBinaryEncode(context, format, slots.data(), slot_count, encoded);
    if (encoded != nullptr) s_sink = ZtDataGetLength(encoded);
    ZtValueRelease(encoded);
    for (ZtValueRef slot : slots)
        ZtValueRelease(slot);
    ZtValueRelease(format);
    ZtValueRelease(bytes);
    ZtExecErrors.Clear();
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
