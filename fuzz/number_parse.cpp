// Fuzzes the number reader: the input's bytes as native text, and as UTF-16 units, read whole, by
// range and as a prefix.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/include/zt_foundation.h"

// Builds two strings from the same bytes and runs each through the three parse calls. Consume
// reads and releases whatever number comes out, so nothing carries over between calls.
static volatile double s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

static void Consume(bool parsed, ZtNumberRef& number)
{
    if (parsed) {
        s_sink = ZtNumberFetchAsReal(number) + ZtNumberFetchAsInteger(number);
        ZtValueRelease(number);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    uint32_t count = static_cast<uint32_t>(size);
    ZtStringRef strings[2] = {nullptr, nullptr};
    ZtStringCreateWithNativeChars(data, count, strings[0]);
    // The extra unit keeps the vector non-empty for inputs of 0 or 1 bytes. An odd last byte is
    // dropped: 5 bytes give 2 units.
    std::vector<ZtChar> units(count / 2 + 1);
    std::memcpy(units.data(), data, (count / 2) * sizeof(ZtChar));
    ZtStringCreateWithChars(units.data(), count / 2, strings[1]);
    for (ZtStringRef string : strings) {
        if (string == nullptr) continue;
        ZtNumberRef number = nullptr;
        Consume(ZtNumberParse(string, number), number);
        // Offset and length are not clamped to the string, so the single byte 0x07 asks for offset
        // 7 in a one-byte text.
        uint32_t offset = size > 0 ? data[0] % 8 : 0;
        Consume(ZtNumberParseOffset(string, offset, size > 1 ? data[1] % 16 : 0, number), number);
        uint32_t consumed = 0;
        Consume(ZtNumberParseOffsetPartial(string, offset, consumed, number), number);
        ZtValueRelease(string);
    }
    return 0;
}
