// Number readers of 8-bit text.

#include "engine/core/number_reader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/integer_reader.h"

namespace {

// The longest text handed to the run-time library's real reader.
constexpr uint32_t kRealTextLimit = 383;

// Maps the '\0' that callers pass for "no separator" to the integer reader's own marker. The cast
// keeps a separator above 0x7F positive: where char is signed, 0xE9 would otherwise arrive as -23.
int SeparatorOf(char separator)
{
    return separator == '\0' ? kZtIntegerReadNoSeparator : static_cast<unsigned char>(separator);
}

const ZtNativeChar* Bytes(const char* chars)
{
    return reinterpret_cast<const ZtNativeChar*>(chars);
}

// Whether the run-time library may be given this text: it must look like a decimal number, so that
// neither hexadecimal, a second sign, nor the words for infinity and not-a-number are read.
bool LooksDecimal(const char* chars, uint32_t length)
{
    // The second character is tested before any sign is skipped, so "0x1F" and "+-5" are refused
    // here, while "-0x1F" gets past this line and is caught below, behind its sign.
    if (length >= 2 && (chars[1] == 'x' || chars[1] == 'X' || chars[1] == '+' || chars[1] == '-'))
        return false;
    uint32_t i = length > 0 && (chars[0] == '+' || chars[0] == '-') ? 1 : 0;
    if (i < length && chars[i] == '0' && i + 1 < length && (chars[i + 1] == 'x' || chars[i + 1] == 'X'))
        return false;
    // After the optional sign there must be a digit, or a point with a digit behind it: "-.5"
    // passes with i = 1, while ".", "-" and "inf" fail.
    if (i < length && chars[i] >= '0' && chars[i] <= '9') return true;
    return i + 1 < length && chars[i] == '.' && chars[i + 1] >= '0' && chars[i + 1] <= '9';
}

// The string's native text; characters without a native form become '?'.
bool NativeText(ZtStringRef string, std::vector<char>& r_text)
{
    uint32_t length = ZtStringGetLength(string);
    // Running out of memory becomes an ordinary false here, so the readers report it like a text
    // that is no number.
    try {
        r_text.resize(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ZtStringGetNativeChars(string, ZtRangeMake(0, length), reinterpret_cast<ZtNativeChar*>(r_text.data()));
    return true;
}

// Reads `count` integers separated by ',' from the whole span (no ',' after the last).
bool ReadIntegers(ZtCharSpan span, bool round, int32_t* r_values, uint32_t count)
{
    // Only the numbers before the last may take a ',' with them. For "3,4" and a count of 2, the
    // first read takes "3," and the second, run without a separator, takes "4". A failure midway
    // leaves the earlier slots written, so callers pass local variables and copy them out on
    // success.
    for (uint32_t i = 0; i < count; i++) {
        bool done;
        int32_t value = ZtUtilParseLong(span, i + 1 < count ? ',' : '\0', done, round, false);
        if (!done) return false;
        r_values[i] = value;
    }
    return span.length == 0;
}

// Hands `read` a span over a temporary copy of the text. The copy dies when this returns, so
// `read` must take its values out and not keep the span. False means either that memory ran out or
// that `read` refused the text.
template <typename Read> bool WithNativeText(ZtStringRef string, Read read)
{
    std::vector<char> text;
    if (!NativeText(string, text)) return false;
    return read(ZtCharSpanMake(text.data(), uint32_t(text.size())));
}

} // namespace

int32_t ZtUtilParseLong(ZtCharSpan& x_cursor, char separator, bool& r_done, bool round, bool octal)
{
    // The reader works on local copies of the pointer and length, which go back into the cursor
    // only after success. An empty cursor fails without the reader being called.
    const ZtNativeChar* chars = Bytes(x_cursor.chars);
    uint32_t count = x_cursor.length;
    int32_t value = 0;
    r_done = count != 0 && ZtIntegerRead(chars, count, SeparatorOf(separator), round, octal, value);
    if (!r_done) return 0;
    x_cursor.chars = reinterpret_cast<const char*>(chars);
    x_cursor.length = count;
    return value;
}

double ZtUtilParseReal(ZtCharSpan& x_cursor, char separator, bool& r_done, bool octal)
{
    // Integers are tried first and without rounding, so "2.5", whose fraction is not zero, fails
    // here and goes on to strtod. The early returns below rely on `r_done` still being false from
    // this attempt.
    int32_t integer = ZtUtilParseLong(x_cursor, separator, r_done, false, octal);
    if (r_done) return integer;

    // From here on a copy moves, so the failing returns leave the caller's cursor in place,
    // leading white space included.
    ZtCharSpan cursor = x_cursor;
    ZtUtilSkipSpace(cursor);
    uint32_t length = cursor.length < kRealTextLimit ? cursor.length : kRealTextLimit;
    if (!LooksDecimal(cursor.chars, length)) return 0;
    // A span need not end in '\0', and strtod would run on past it, hence the bounded copy. The
    // extra element holds the terminator when all 383 characters are used.
    char text[kRealTextLimit + 1];
    std::memcpy(text, cursor.chars, length);
    text[length] = '\0';
    char* end;
    double value = std::strtod(text, &end);
    if (end == text) return 0;
    // `end` points into the copy, so its distance from the start is applied to the cursor: for
    // "2.5;7" that is 3, which leaves ";7" for the separator step.
    cursor.chars += end - text;
    cursor.length -= uint32_t(end - text);
    ZtUtilSkipSpace(cursor);
    if (separator != '\0' && cursor.length > 0 && *cursor.chars == separator) {
        cursor.chars++;
        cursor.length--;
    }
    x_cursor = cursor;
    r_done = true;
    return value;
}

bool ZtUtilCharSpanToReal(const ZtCharSpan& span, double& r_value, bool octal)
{
    // Plain decimal integers of up to nine digits, with or without a minus sign, read as the integer
    // reader reads them (which makes "-0" the integer 0); a leading zero is an octal prefix when octal
    // numbers are read, and everything else takes the general way.
    uint32_t sign = span.length != 0 && span.chars[0] == '-' ? 1 : 0;
    uint32_t digits = span.length - sign;
    // Nine digits reach at most 999999999, below 2147483647, so the sum needs no overflow check. A
    // single "0" may stay here even with `octal`, being 0 in either base.
    if (digits != 0 && digits <= 9 && !(octal && span.chars[sign] == '0' && digits > 1)) {
        int32_t magnitude = 0;
        uint32_t i = sign;
        while (i < span.length && span.chars[i] >= '0' && span.chars[i] <= '9')
            magnitude = magnitude * 10 + (span.chars[i++] - '0');
        // Another character ends the loop early: "12.5" stops at i = 2 of 4, and the partial
        // magnitude is dropped for a fresh read from the start.
        if (i == span.length) {
            r_value = double(sign != 0 ? -magnitude : magnitude);
            return true;
        }
    }
    ZtCharSpan cursor = span;
    bool done;
    double value = ZtUtilParseReal(cursor, '\0', done, octal);
    if (!done) return false;
    ZtUtilSkipSpace(cursor);
    if (cursor.length != 0) return false;
    r_value = value;
    return true;
}

bool ZtUtilCharSpanToInteger(const ZtCharSpan& span, int32_t& r_value)
{
    int32_t value;
    if (!ReadIntegers(span, false, &value, 1)) return false;
    r_value = value;
    return true;
}

bool ZtUtilStringToInteger(ZtStringRef string, int32_t& r_value)
{
    return WithNativeText(string, [&](ZtCharSpan span) { return ZtUtilCharSpanToInteger(span, r_value); });
}

bool ZtUtilStringToInt16(ZtStringRef string, int16_t& r_value)
{
    int32_t value;
    if (!ZtUtilStringToInteger(string, value)) return false;
    // Keeps the low 16 bits without a range check: 70000 becomes 4464.
    r_value = int16_t(value);
    return true;
}

bool ZtUtilStringToUInt16(ZtStringRef string, uint16_t& r_value)
{
    int16_t value;
    if (!ZtUtilStringToInt16(string, value)) return false;
    // The detour through the signed form loses no bits: 40000 is -25536 there and 40000 again
    // here.
    r_value = uint16_t(value);
    return true;
}

bool ZtUtilStringToInt32(ZtStringRef string, int32_t& r_value)
{
    return ZtUtilStringToInteger(string, r_value);
}

bool ZtUtilStringToUInt32(ZtStringRef string, uint32_t& r_value)
{
    int32_t value;
    if (!ZtUtilStringToInteger(string, value)) return false;
    // A negative number is accepted and wraps: "-1" gives 4294967295.
    r_value = uint32_t(value);
    return true;
}

bool ZtUtilStringToIntegerPair(ZtStringRef string, int32_t& r_first, int32_t& r_second)
{
    int32_t values[2];
    if (!WithNativeText(string, [&](ZtCharSpan span) { return ReadIntegers(span, true, values, 2); }))
        return false;
    r_first = values[0];
    r_second = values[1];
    return true;
}

bool ZtUtilStringToPoint(ZtStringRef string, ZtPoint& r_point)
{
    return WithNativeText(string, [&](ZtCharSpan span) { return ZtUtilCharSpanToPoint(span, r_point); });
}

bool ZtUtilStringToRect(ZtStringRef string, int16_t (&r_values)[4])
{
    return WithNativeText(string, [&](ZtCharSpan span) { return ZtUtilCharSpanToRect(span, r_values); });
}

bool ZtUtilStringToRect32(ZtStringRef string, int32_t (&r_values)[4])
{
    int32_t values[4];
    if (!WithNativeText(string, [&](ZtCharSpan span) { return ReadIntegers(span, true, values, 4); }))
        return false;
    std::memcpy(r_values, values, sizeof values);
    return true;
}

bool ZtUtilStringToRectFields(ZtStringRef string, int32_t& r_a, int32_t& r_b, int32_t& r_c, int32_t& r_d)
{
    int32_t values[4];
    if (!ZtUtilStringToRect32(string, values)) return false;
    r_a = values[0];
    r_b = values[1];
    r_c = values[2];
    r_d = values[3];
    return true;
}

bool ZtUtilStringToRealValue(ZtStringRef string, double& r_value)
{
    return WithNativeText(string,
                          [&](ZtCharSpan span) { return ZtUtilCharSpanToReal(span, r_value, false); });
}

bool ZtUtilStringToRealPair(ZtStringRef string, double& r_first, double& r_second)
{
    return WithNativeText(string, [&](ZtCharSpan span) {
        bool done;
        // The lambda has its own span, which this call moves past the first number and its ','.
        // The second read must then use up all that is left, and both outputs are set together
        // once both reads succeed.
        double first = ZtUtilParseReal(span, ',', done, false);
        if (!done) return false;
        double second;
        if (!ZtUtilCharSpanToReal(span, second, false)) return false;
        r_first = first;
        r_second = second;
        return true;
    });
}

bool ZtUtilCharSpanToInt16(const ZtCharSpan& span, int16_t& r_value)
{
    int32_t value;
    if (!ReadIntegers(span, true, &value, 1)) return false;
    r_value = int16_t(value);
    return true;
}

bool ZtUtilCharSpanToUInt16(const ZtCharSpan& span, uint16_t& r_value)
{
    int16_t value;
    if (!ZtUtilCharSpanToInt16(span, value)) return false;
    r_value = uint16_t(value);
    return true;
}

bool ZtUtilCharSpanToInt32(const ZtCharSpan& span, int32_t& r_value)
{
    return ZtUtilCharSpanToInteger(span, r_value);
}

bool ZtUtilCharSpanToPoint(const ZtCharSpan& span, ZtPoint& r_point)
{
    int32_t values[2];
    if (!ReadIntegers(span, true, values, 2)) return false;
    r_point = ZtPoint{int16_t(values[0]), int16_t(values[1])};
    return true;
}

bool ZtUtilCharSpanToRect(const ZtCharSpan& span, int16_t (&r_values)[4])
{
    int32_t values[4];
    if (!ReadIntegers(span, true, values, 4)) return false;
    for (int i = 0; i < 4; i++)
        r_values[i] = int16_t(values[i]);
    return true;
}

bool ZtUtilCharSpanToPointPrefix(ZtCharSpan& x_span, ZtPoint& r_point)
{
    // Both reads may take a following ',', so "10,20,abc" gives (10, 20) and leaves "abc", while
    // "10,20," leaves nothing and fails. The caller's span moves only on success.
    ZtCharSpan cursor = x_span;
    int32_t values[2];
    for (int32_t& value : values) {
        bool done;
        value = ZtUtilParseLong(cursor, ',', done, true, false);
        if (!done) return false;
    }
    if (cursor.length == 0) return false;
    r_point = ZtPoint{int16_t(values[0]), int16_t(values[1])};
    x_span = cursor;
    return true;
}

void ZtUtilSkipSpace(ZtCharSpan& x_cursor)
{
    // The length is tested first, so that no character beyond the span is read.
    while (x_cursor.length > 0 && ZtIntegerReadIsSpace(ZtNativeChar(*x_cursor.chars))) {
        x_cursor.chars++;
        x_cursor.length--;
    }
}

char ZtUtilToLower(char character)
{
    return char(ZtNativeCharFoldByTable(ZtNativeChar(character)));
}
