// Type and base conversions of strings. Integers are read by the shared integer reader, so these
// conversions and the engine's number readers agree on every text, the overflow bound included.

#include "foundation/include/zt_conversion.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_native.h"
#include "foundation/include/zt_string.h"
#include "foundation/integer_reader.h"

namespace {

constexpr uint32_t kLowestBase = 2;
constexpr uint32_t kHighestBase = 36;
const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The native characters of a string: borrowed from a native string, converted into a buffer of its
// own otherwise.
class NativeText
{
public:
    NativeText() = default;
    NativeText(const NativeText&) = delete;
    NativeText& operator=(const NativeText&) = delete;
    ~NativeText() { ZtMemoryDeallocate(m_owned); }

    // False when memory ran out (error pending) or when a character has no native form (no error;
    // `r_representable` tells which).
    bool Read(ZtStringRef string, bool& r_representable)
    {
        r_representable = true;
        m_count = ZtStringGetLength(string);
        if (ZtStringIsNative(string)) {
            m_chars = ZtStringGetNativeCharPtr(string);
            if (m_chars != nullptr) return true;
        }
        const ZtChar* units = ZtStringGetCharPtr(string);
        if (units == nullptr) {
            r_representable = false;
            return false;
        }
        void* block;
        if (!ZtMemoryAllocate(m_count, block)) {
            r_representable = false;
            return false;
        }
        m_owned = static_cast<ZtNativeChar*>(block);
        uint32_t count;
        if (!ZtUnicodeCharsMapToNative(units, m_count, m_owned, count, '?')) return false;
        m_chars = m_owned;
        return true;
    }

    const ZtNativeChar* chars() const { return m_chars; }
    uint32_t count() const { return m_count; }

private:
    const ZtNativeChar* m_chars = nullptr;
    uint32_t m_count = 0;
    ZtNativeChar* m_owned = nullptr;
};

bool IsHexDigit(ZtNativeChar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The run-time library's conversion in the C locale, whatever locale the process has chosen, so that
// the decimal point is always ".".
double StringToDouble(const char* text, char** r_end)
{
    static locale_t s_c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (s_c_locale == locale_t(0)) return std::strtod(text, r_end);
    return strtod_l(text, r_end, s_c_locale);
}

// A real number over the whole of `chars`, with white space around it.
bool ReadReal(const ZtNativeChar* chars, uint32_t count, double& r_value)
{
    while (count > 0 && ZtIntegerReadIsSpace(*chars)) {
        chars++;
        count--;
    }
    if (count == 0) return false;
    // A sign in second place can start no number; nor can "0x" without a hexadecimal digit after it
    // (exactly "0x" is left to the conversion, which takes only its "0").
    if (count >= 2 && (chars[1] == '+' || chars[1] == '-')) return false;
    if (count >= 3 && (chars[1] == 'x' || chars[1] == 'X') && !IsHexDigit(chars[2])) return false;

    // The whole text is converted, however long: a window would take a number followed by anything
    // past its end.
    void* block;
    if (!ZtMemoryAllocate(size_t(count) + 1, block)) return false;
    char* text = static_cast<char*>(block);
    for (uint32_t i = 0; i < count; ++i)
        text[i] = char(chars[i]);
    text[count] = 0;
    char* end = text;
    double value = StringToDouble(text, &end);
    size_t consumed = size_t(end - text);
    while (consumed < count && ZtIntegerReadIsSpace(ZtNativeChar(text[consumed])))
        consumed++;
    bool ok = end != text && consumed == count;
    ZtMemoryDeallocate(block);
    if (ok) r_value = value;
    return ok;
}

} // namespace

bool ZtTypeConvertStringToBool(ZtStringRef string, bool& r_value)
{
    if (ZtStringIsEqualToCString(string, "true", kZtStringOptionCompareCaselessNormalized)) {
        r_value = true;
        return true;
    }
    if (ZtStringIsEqualToCString(string, "false", kZtStringOptionCompareCaselessNormalized)) {
        r_value = false;
        return true;
    }
    return false;
}

bool ZtTypeConvertStringToLongInteger(ZtStringRef string, int32_t& r_value)
{
    NativeText text;
    bool representable;
    if (!text.Read(string, representable)) return false;
    const ZtNativeChar* chars = text.chars();
    uint32_t count = text.count();
    return ZtIntegerRead(chars, count, kZtIntegerReadNoSeparator, false, false, r_value);
}

bool ZtTypeConvertStringToReal(ZtStringRef string, double& r_value, bool convert_octals)
{
    NativeText text;
    bool representable;
    if (!text.Read(string, representable)) return false;
    const ZtNativeChar* chars = text.chars();
    uint32_t count = text.count();
    int32_t integer;
    if (ZtIntegerRead(chars, count, kZtIntegerReadNoSeparator, false, convert_octals, integer)) {
        // An integer followed by more text is no number at all.
        if (count != 0) return false;
        r_value = integer;
        return true;
    }
    return ReadReal(text.chars(), text.count(), r_value);
}

bool ZtStringFormatUnsignedInBase(uint32_t value, bool negative, uint32_t base, ZtStringRef& r_string)
{
    if (base < kLowestBase || base > kHighestBase)
        return ZtErrorThrowGeneric(ZtSTR("base must be between 2 and 36"));
    // 32 digits in base 2 and a sign.
    ZtNativeChar buffer[64];
    uint32_t start = sizeof(buffer);
    do {
        buffer[--start] = ZtNativeChar(kDigits[value % base]);
        value /= base;
    } while (value != 0);
    if (negative) buffer[--start] = '-';
    return ZtStringCreateWithNativeChars(buffer + start, uint32_t(sizeof(buffer) - start), r_string);
}

bool ZtStringParseUnsignedInBase(ZtStringRef string, uint32_t base, bool& r_negative, uint32_t& r_value,
                                 bool& r_invalid)
{
    NativeText text;
    bool representable;
    if (!text.Read(string, representable)) {
        r_invalid = false;
        return false;
    }
    r_invalid = true;
    if (base < kLowestBase || base > kHighestBase) return false;
    const ZtNativeChar* chars = text.chars();
    uint32_t count = text.count();
    uint32_t i = 0;
    bool negative = false;
    if (count > 0 && (chars[0] == '+' || chars[0] == '-')) {
        negative = chars[0] == '-';
        i = 1;
    }
    if (i == count) return false;
    uint32_t value = 0;
    for (; i < count; ++i) {
        ZtNativeChar c = ZtNativeCharUppercase(chars[i]);
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'A' && c <= 'Z')
            digit = uint32_t(c - 'A') + 10;
        else
            return false;
        if (digit >= base) return false;
        // A value past 32 bits is refused rather than wrapped.
        uint64_t next = uint64_t(value) * base + digit;
        if (next > UINT32_MAX) return false;
        value = uint32_t(next);
    }
    r_invalid = false;
    r_negative = negative;
    r_value = value;
    return true;
}
