// Fuzzes URL decoding of native and UTF-16 text over UTF-8 and native bytes, and encodes what it
// decodes: over native bytes, decoding the encoded text must give the decoded text again.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/include/zt_foundation.h"

// Each input goes through Check twice, as native characters and as UTF-16 units. Check makes two
// passes over the text: the first only exercises decoding and encoding, the second compares texts.
static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

static void Check(ZtStringRef text)
{
    ZtStringRef decoded, encoded;
    if (!ZtFiltersUrlDecode(text, decoded)) return;
    if (ZtFiltersUrlEncode(decoded, encoded)) {
        s_sink = ZtStringGetLength(encoded);
        ZtValueRelease(encoded);
    }
    ZtValueRelease(decoded);
    // Reuses the variable, so the first result had to be released above. A failed decode here
    // leaves nothing to release.
    if (!ZtFiltersUrlDecodeText(text, false, decoded)) return;
    if (ZtFiltersUrlEncodeText(decoded, false, encoded)) {
        ZtStringRef again;
        // A refused second decode is tolerated; only a differing text aborts.
        if (ZtFiltersUrlDecodeText(encoded, false, again)) {
            if (!ZtStringIsEqualTo(again, decoded, kZtStringOptionCompareExact)) std::abort();
            ZtValueRelease(again);
        }
        ZtValueRelease(encoded);
    }
    ZtValueRelease(decoded);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) return 0;
    ZtStringRef text;
    if (ZtStringCreateWithNativeChars(data, static_cast<uint32_t>(size), text)) {
        Check(text);
        ZtValueRelease(text);
    }
    // The extra unit keeps the buffer non-empty for sizes 0 and 1. Five bytes give two units, and
    // the last byte is dropped.
    std::vector<ZtChar> units(size / 2 + 1);
    if (size >= 2) std::memcpy(units.data(), data, size / 2 * sizeof(ZtChar));
    if (ZtStringCreateWithChars(units.data(), static_cast<uint32_t>(size / 2), text)) {
        Check(text);
        ZtValueRelease(text);
    }
    // Takes any pending error, so it does not carry over into the next input.
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
