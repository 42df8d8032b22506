// Fuzzes text conversion between the engine's character sets and UTF-16: the first byte chooses
// the set, the rest is the text. Each conversion is measured, made into a buffer of exactly that
// size and into one a unit too small (which must be refused without writing), then taken back.
// The URL byte decoder reads the same text.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/util.h"
#include "engine/exec/filters/filters.h"
#include "foundation/include/zt_foundation.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

// Converts into an exact buffer and into a short one; the exact result, or empty.
template <typename Out, typename Convert> std::vector<Out> Exactly(Convert convert, uint32_t unit)
{
    uint32_t needed = convert(nullptr, 0);
    if (needed == 0 || needed % unit != 0) return {};
    // A guard unit past the end shows a write beyond the capacity even without the sanitizer.
    std::vector<Out> out(needed / sizeof(Out) + 1, Out(0x5A));
    if (convert(out.data(), needed - unit) != 0) std::abort();
    if (convert(out.data(), needed) != needed) std::abort();
    if (out.back() != Out(0x5A)) std::abort();
    out.pop_back();
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 14) return 0;
    uint32_t charset = data[0] % 19;
    const uint8_t* text = data + 1;
    uint32_t length = uint32_t(size - 1);

    std::vector<ZtChar> wide = Exactly<ZtChar>(
        [&](ZtChar* out, uint32_t capacity) {
            return ZtUtilCharsetToUtf16Buffer(text, length, out, capacity, charset);
        },
        2);
    if (!wide.empty()) {
        uint32_t unit = 1;
        std::vector<uint8_t> back = Exactly<uint8_t>(
            [&](uint8_t* out, uint32_t capacity) {
                return ZtUtilUtf16ToCharsetBuffer(wide.data(), uint32_t(wide.size() * 2), out, capacity,
                                                  charset);
            },
            unit);
        s_sink = uint32_t(back.size());
    }

    ZtStringRef string;
    if (ZtStringCreateWithNativeChars(text, length, string)) {
        for (bool utf8 : {false, true}) {
            ZtStringRef decoded;
            if (ZtUrlDecode(string, utf8, decoded)) {
                s_sink = ZtStringGetLength(decoded);
                ZtValueRelease(decoded);
            }
        }
        ZtValueRelease(string);
    }
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
