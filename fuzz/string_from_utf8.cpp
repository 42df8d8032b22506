// Fuzzes UTF-8 decoding into strings: the input is measured, decoded into a string, encoded back, and
// the decoded text is checked against its own re-decoding.

#include <cstdint>
#include <cstdlib>
#include <vector>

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
    const char* bytes = reinterpret_cast<const char*>(data);
    uint32_t count = static_cast<uint32_t>(size);
    uint32_t needed = ZtUnicodeCharsMapFromUTF8(bytes, count, nullptr, 0);
    std::vector<ZtChar> units(needed + 1);
    if (ZtUnicodeCharsMapFromUTF8(bytes, count, units.data(), needed) != needed) std::abort();

    ZtStringRef string;
    if (!ZtStringCreateWithChars(units.data(), needed, string)) return 0;
    const ZtChar* chars = ZtStringGetCharPtr(string);
    uint32_t length = ZtStringGetLength(string);
    uint32_t encoded_size = ZtUnicodeCharsMapToUTF8(chars, length, nullptr, 0);
    std::vector<char> encoded(encoded_size + 1);
    if (ZtUnicodeCharsMapToUTF8(chars, length, encoded.data(), encoded_size) != encoded_size) std::abort();
    // Whatever the decoder made of the input, encoding it and decoding again gives the same units.
    std::vector<ZtChar> again(length + 1);
    if (ZtUnicodeCharsMapFromUTF8(encoded.data(), encoded_size, again.data(), length) != length) std::abort();
    for (uint32_t i = 0; i < length; i++)
        if (again[i] != chars[i]) std::abort();
    s_sink = ZtStringHash(string, kZtStringOptionCompareCaseless) + ZtStringIsTrivial(string);
    ZtValueRelease(string);
    return 0;
}
