// Fuzzes decoding of arbitrary bytes in every text encoding: each decoded string is encoded again in
// the same encoding and decoded once more, which must give the same text, and is then made native.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/include/zt_foundation.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    uint32_t count = static_cast<uint32_t>(size);
    for (uint32_t code = 0; code <= kZtStringEncodingUTF32; code++) {
        ZtStringEncoding encoding = static_cast<ZtStringEncoding>(code);
        ZtStringRef string;
        if (!ZtStringCreateWithBytes(data, count, encoding, false, string)) std::abort();
        uint8_t* bytes;
        uint32_t byte_count;
        // Only the UTF-32 forms may refuse a decoded text (a surrogate code point left unpaired).
        if (ZtStringConvertToBytes(string, encoding, false, bytes, byte_count)) {
            // The UTF-16 forms give back exactly the whole units that were read.
            bool utf16 = encoding == kZtStringEncodingUTF16LE || encoding == kZtStringEncodingUTF16BE ||
                         encoding == kZtStringEncodingUTF16;
            if (utf16 && (byte_count != (count & ~1u) ||
                          (byte_count != 0 && std::memcmp(bytes, data, byte_count) != 0)))
                std::abort();
            ZtStringRef again;
            if (!ZtStringCreateWithBytes(bytes, byte_count, encoding, false, again)) std::abort();
            bool lossy = encoding == kZtStringEncodingASCII;
            // ASCII turns every byte from 0x80 up into "?"; every other encoding keeps the text.
            if (!lossy && !ZtStringIsEqualTo(again, string, kZtStringOptionCompareExact)) std::abort();
            ZtValueRelease(again);
            ZtMemoryDeallocate(bytes);
        } else if (encoding < kZtStringEncodingUTF32LE || encoding == kZtStringEncodingUTF16) {
            std::abort();
        }
        ZtStringRef native;
        if (!ZtStringNativeCopy(string, native)) std::abort();
        uint32_t length;
        const ZtNativeChar* chars = ZtStringGetNativeCharPtrAndLength(native, length);
        if (chars == nullptr || length > ZtStringGetLength(string)) std::abort();
        s_sink = s_sink + length + ZtStringGetLength(string);
        ZtValueRelease(native);
        ZtValueRelease(string);
    }
    return 0;
}
