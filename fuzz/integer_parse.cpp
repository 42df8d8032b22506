// Fuzzes the integer and base readers: the input after its first byte as native text (and as UTF-16
// units) read as an integer, a real and a boolean, and as digits in the base the first byte picks.
// Decimal texts are checked against a plain reading with the 2^31 - 1 bound, and every value read in
// a base must format and read back unchanged.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/include/zt_foundation.h"

static volatile double s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

static bool IsSpace(uint8_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// For white space, one sign, decimal digits and white space, whether the integer reader must take the
// text; other texts are not judged.
static bool JudgeDecimal(const uint8_t* text, size_t size, bool& r_takes, int64_t& r_value)
{
    size_t i = 0;
    while (i < size && IsSpace(text[i]))
        i++;
    bool negative = i < size && text[i] == '-';
    if (i < size && (text[i] == '-' || text[i] == '+')) i++;
    size_t digits = i;
    int64_t magnitude = 0;
    while (i < size && text[i] >= '0' && text[i] <= '9') {
        if (magnitude <= 2147483647) magnitude = magnitude * 10 + (text[i] - '0');
        i++;
    }
    if (i == digits) return false;
    while (i < size && IsSpace(text[i]))
        i++;
    if (i != size) return false;
    r_takes = magnitude <= 2147483647;
    r_value = negative ? -magnitude : magnitude;
    return true;
}

static void CheckBaseRoundTrip(ZtStringRef string, uint32_t base)
{
    bool negative = false, invalid = false;
    uint32_t value = 0;
    if (!ZtStringParseUnsignedInBase(string, base, negative, value, invalid)) return;
    ZtStringRef formatted = nullptr;
    if (!ZtStringFormatUnsignedInBase(value, negative, base, formatted)) std::abort();
    bool again_negative = false;
    uint32_t again = 0;
    if (!ZtStringParseUnsignedInBase(formatted, base, again_negative, again, invalid) || again != value ||
        again_negative != negative)
        std::abort();
    ZtValueRelease(formatted);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 4096) return 0;
    uint32_t base = 2 + data[0] % 35;
    const uint8_t* text = data + 1;
    uint32_t count = uint32_t(size - 1);

    ZtStringRef strings[2] = {nullptr, nullptr};
    ZtStringCreateWithNativeChars(text, count, strings[0]);
    std::vector<ZtChar> units(count / 2 + 1);
    std::memcpy(units.data(), text, (count / 2) * sizeof(ZtChar));
    ZtStringCreateWithChars(units.data(), count / 2, strings[1]);

    if (strings[0] != nullptr) {
        bool takes = false;
        int64_t expected = 0;
        int32_t value = 0;
        bool read = ZtTypeConvertStringToLongInteger(strings[0], value);
        if (JudgeDecimal(text, count, takes, expected) && (read != takes || (read && value != expected)))
            std::abort();
    }
    for (ZtStringRef string : strings) {
        if (string == nullptr) continue;
        int32_t integer = 0;
        double real = 0;
        bool flag = false;
        if (ZtTypeConvertStringToLongInteger(string, integer)) s_sink = integer;
        if (ZtTypeConvertStringToReal(string, real, true)) s_sink = real;
        if (ZtTypeConvertStringToReal(string, real, false)) s_sink = real;
        if (ZtTypeConvertStringToBool(string, flag)) s_sink = flag;
        CheckBaseRoundTrip(string, base);
        ZtValueRelease(string);
    }
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
