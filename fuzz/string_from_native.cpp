// Fuzzes strings made from native bytes: the text is compared, hashed and searched against a UTF-16
// copy of itself under every option, and the two storage forms must agree.

#include <cstdint>
#include <cstdlib>

#include "foundation/include/zt_foundation.h"

// The first byte chooses a needle and the remaining bytes become two strings of equal content, one
// of them pushed into the other storage form. Equality, order, hash, last index and count must
// then match between the two for each option value from 0 to 3.
static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096) return 0;
    ZtStringRef native, wide, needle;
    if (!ZtStringCreateWithNativeChars(data + 1, static_cast<uint32_t>(size - 1), native)) return 0;
    if (!ZtStringCreateWithNativeChars(data + 1, static_cast<uint32_t>(size - 1), wide)) {
        ZtValueRelease(native);
        return 0;
    }
    // Called for its effect on the storage, so the result is dropped. Without it both strings
    // would be in the same form and the comparisons below would prove nothing.
    ZtStringGetCharPtr(wide);
    uint32_t length = ZtStringGetLength(native);
    // An empty text would make the modulo divide by zero. With a first byte of 13 and 10 units,
    // the needle starts at 3 and has 13 % 5 = 3 units; multiples of 5 give an empty needle.
    uint32_t start = length != 0 ? data[0] % length : 0;
    if (!ZtStringCopySubstring(native, ZtRange{start, data[0] % 5u}, needle)) {
        ZtValueRelease(native);
        ZtValueRelease(wide);
        return 0;
    }
    for (uint32_t option = 0; option < 4; option++) {
        ZtStringOptions options = static_cast<ZtStringOptions>(option);
        if (!ZtStringIsEqualTo(native, wide, options) || ZtStringCompareTo(native, wide, options) != 0 ||
            ZtStringHash(native, options) != ZtStringHash(wide, options))
            std::abort();
        uint32_t a = 0, b = 0;
        bool found_native = ZtStringLastIndexOf(native, needle, UINT32_MAX, options, a);
        bool found_wide = ZtStringLastIndexOf(wide, needle, UINT32_MAX, options, b);
        // The offsets count only when both searches succeed.
        if (found_native != found_wide || (found_native && a != b)) std::abort();
        if (ZtStringCount(native, ZtRange{0, UINT32_MAX}, needle, options) !=
            ZtStringCount(wide, ZtRange{0, UINT32_MAX}, needle, options))
            std::abort();
        // This result is only stored, not compared with the wide string's.
        s_sink = ZtStringWildcardMatch(native, ZtRange{0, UINT32_MAX}, needle, options);
    }
    ZtValueRelease(needle);
    ZtValueRelease(wide);
    ZtValueRelease(native);
    return 0;
}
