// Fuzzes Base64 decoding of native and UTF-16 text; whatever decodes must encode and decode again to
// the same bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/filter_private.h"
#include "foundation/include/zt_foundation.h"

static volatile size_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

static void Check(ZtStringRef text)
{
    uint8_t* bytes;
    size_t count;
    if (!ZtFiltersBase64DecodeBytes(text, bytes, count)) return;
    ZtStringRef encoded;
    if (ZtFiltersBase64EncodeBytes(bytes, count, encoded)) {
        uint8_t* again;
        size_t again_count;
        if (!ZtFiltersBase64DecodeBytes(encoded, again, again_count) || again_count != count ||
            std::memcmp(again, bytes, count) != 0)
            std::abort();
        ZtMemoryDeallocate(again);
        ZtValueRelease(encoded);
    }
    s_sink = count;
    ZtMemoryDeallocate(bytes);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) return 0;
    ZtStringRef text;
    if (ZtStringCreateWithNativeChars(data, static_cast<uint32_t>(size), text)) {
        Check(text);
        ZtValueRelease(text);
    }
    std::vector<ZtChar> units(size / 2 + 1);
    if (size >= 2) std::memcpy(units.data(), data, size / 2 * sizeof(ZtChar));
    if (ZtStringCreateWithChars(units.data(), static_cast<uint32_t>(size / 2), text)) {
        Check(text);
        ZtValueRelease(text);
    }
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
