// Fuzzes Base64 decoding of native and UTF-16 text into data; whatever decodes must encode and
// decode again to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/include/zt_foundation.h"

// Volatile makes each store an effect the compiler must keep.
static volatile size_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

static void Check(ZtStringRef text)
{
    ZtDataRef bytes;
    // Text that is not valid Base64 is an expected outcome, so it ends the check without aborting.
    if (!ZtFiltersBase64Decode(text, bytes)) return;
    ZtStringRef encoded;
    if (ZtFiltersBase64Encode(bytes, encoded)) {
        ZtDataRef again;
        // The short circuit keeps the comparison from reading again when the decode failed.
        if (!ZtFiltersBase64Decode(encoded, again) || !ZtDataIsEqualTo(again, bytes)) std::abort();
        ZtValueRelease(again);
        ZtValueRelease(encoded);
    }
    s_sink = ZtDataGetLength(bytes);
    ZtValueRelease(bytes);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The shift binds before the comparison, so inputs up to and including 65536 bytes run.
    if (size > 1 << 16) return 0;
    ZtStringRef text;
    if (ZtStringCreateWithNativeChars(data, static_cast<uint32_t>(size), text)) {
        Check(text);
        ZtValueRelease(text);
    }
    // The spare unit keeps the vector non-empty for inputs of 0 or 1 byte; 5 bytes give 2 units of
    // text, the odd byte dropped.
    std::vector<ZtChar> units(size / 2 + 1);
    if (size >= 2) std::memcpy(units.data(), data, size / 2 * sizeof(ZtChar));
    if (ZtStringCreateWithChars(units.data(), static_cast<uint32_t>(size / 2), text)) {
        Check(text);
        ZtValueRelease(text);
    }
    ZtErrorRef error;
    // Takes any error left pending by the calls above, so it does not carry into the next input.
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
