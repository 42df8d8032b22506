// Number formats.

#include "engine/core/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr uint32_t kMinimumBuffer = 384;

// Removes trailing zeros while more than `minimum` decimals remain, then a point left at the end.
uint32_t ZtUtilTrimZeros(char* text, uint32_t length, uint16_t minimum)
{
    const char* point = static_cast<const char*>(std::memchr(text, '.', length));
    if (point == nullptr) return length;
    uint32_t point_offset = uint32_t(point - text);
    while (length - point_offset - 1 > minimum && text[length - 1] == '0')
        length--;
    if (length == point_offset + 1) length--;
    text[length] = '\0';
    return length;
}

// Drops the sign of a text that shows zero ("-0", "-0.00"), keeping an exponent's sign.
uint32_t DropSignOfZero(char* text, uint32_t length)
{
    if (text[0] != '-') return length;
    uint32_t i = 1;
    while (i < length && (text[i] == '0' || text[i] == '.'))
        i++;
    if (i == length || text[i] == 'e') {
        std::memmove(text, text + 1, length);
        length--;
    }
    return length;
}

// The digits of "%.*f" (the C library's fixed form, which std::to_chars gives exactly and much
// faster) into `digits`: the count, or 0 for infinities and NaNs and for digits that do not fit.
uint32_t FixedDigits(double value, uint16_t maximum, char* digits, uint32_t size)
{
    if (!std::isfinite(value)) return 0;
    std::to_chars_result converted =
        std::to_chars(digits, digits + size, value, std::chars_format::fixed, int(maximum));
    return converted.ec == std::errc() ? uint32_t(converted.ptr - digits) : 0;
}

// Writes the `count` fixed digits to `text` (room for `needed` + 1 characters) with zeros after the
// sign up to the width, as "%0*.*f" pads, then drops trailing decimals down to `minimum` and the sign
// of a value that shows as zero. Returns the length; the text is zero-terminated.
uint32_t FinishFixed(char* text, const char* digits, uint32_t count, uint32_t needed, uint16_t maximum,
                     uint16_t minimum)
{
    uint32_t sign = digits[0] == '-' ? 1 : 0;
    uint32_t zeros = needed - count;
    std::memcpy(text, digits, sign);
    std::memset(text + sign, '0', zeros);
    std::memcpy(text + sign + zeros, digits + sign, count - sign);
    uint32_t length = needed;
    text[length] = '\0';
    if (maximum != 0) length = ZtUtilTrimZeros(text, length, minimum);
    return DropSignOfZero(text, length);
}

// Whether the number's fixed text with `maximum` decimals is its exact decimal expansion, so that
// reading the text back gives the number itself: a finite number whose binary fraction has at most
// `maximum` (and at most 30) places has a decimal expansion of as many places.
bool FixedTextIsExact(double value, uint16_t maximum)
{
    int places = maximum < 30 ? int(maximum) : 30;
    double scaled = std::ldexp(value, places);
    return std::isfinite(scaled) && scaled == std::trunc(scaled);
}

} // namespace

uint32_t ZtUtilFormatReal(char*& x_buffer, uint32_t& x_capacity, double value, uint16_t width,
                          uint16_t maximum, uint16_t minimum)
{
    // Rounding noise just below zero prints as zero, not as "-0".
    if (value >= -2.220446049250313e-15 && value < 0) value = 0;
    // Values whose digits do not fit the buffer on the stack, and infinities and NaNs (which pad with
    // blanks), go through the C library itself.
    char digits[512];
    uint32_t count = FixedDigits(value, maximum, digits, sizeof digits);
    uint32_t needed;
    if (count != 0) {
        needed = count > width ? count : width;
    } else {
        int measured = std::snprintf(nullptr, 0, "%0*.*f", int(width), int(maximum), value);
        if (measured < 0) return 0;
        needed = uint32_t(measured);
    }
    uint32_t size = needed + 1 > kMinimumBuffer ? needed + 1 : kMinimumBuffer;
    if (x_buffer == nullptr || x_capacity < size) {
        char* buffer = new (std::nothrow) char[size];
        if (buffer == nullptr) return 0;
        delete[] x_buffer;
        x_buffer = buffer;
        x_capacity = size;
    }
    char* text = x_buffer;
    if (count != 0) return FinishFixed(text, digits, count, needed, maximum, minimum);
    uint32_t length = uint32_t(std::snprintf(text, x_capacity, "%0*.*f", int(width), int(maximum), value));
    if (maximum != 0) length = ZtUtilTrimZeros(text, length, minimum);
    return DropSignOfZero(text, length);
}

bool ZtUtilFormatRealShort(double value, uint16_t width, uint16_t maximum, uint16_t minimum,
                           ZtShortNumberText& r_text)
{
    // A whole number without forced decimals prints as its digits: the common case (counters,
    // indexes) skips the floating-point formatter.
    // (The range is tested first: a real outside the range of int64_t has no such conversion.)
    if (minimum == 0 && value > -1e15 && value < 1e15 && value == double(int64_t(value))) {
        int64_t whole = int64_t(value);
        uint64_t magnitude = whole < 0 ? uint64_t(0) - uint64_t(whole) : uint64_t(whole);
        uint32_t sign = whole < 0 ? 1 : 0;
        // The digits are written from the end of a scratch buffer, two at a time, which also counts
        // them.
        static const char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        // Room past the digits lets them be copied out as one fixed-size block.
        char scratch[40];
        char* end = scratch + 24;
        char* at = end;
        // Counters and indexes fit 32 bits, whose divisions are cheaper.
        while (magnitude > UINT32_MAX) {
            uint32_t pair = uint32_t(magnitude % 100);
            magnitude /= 100;
            at -= 2;
            std::memcpy(at, kPairs + 2 * pair, 2);
        }
        uint32_t small = uint32_t(magnitude);
        while (small >= 100) {
            uint32_t pair = small % 100;
            small /= 100;
            at -= 2;
            std::memcpy(at, kPairs + 2 * pair, 2);
        }
        if (small >= 10) {
            at -= 2;
            std::memcpy(at, kPairs + 2 * small, 2);
        } else {
            *--at = char('0' + small);
        }
        uint32_t count = uint32_t(end - at);
        uint32_t length = sign + count;
        // The width counts the decimals and the point too: only the zeros before the point pad.
        int padded = int(width) - (maximum != 0 ? int(maximum) + 1 : 0);
        if (int(length) >= padded) {
            r_text.chars[0] = '-';
            // At most 15 digits: one block of 16 bytes (the scratch holds them all).
            std::memcpy(r_text.chars + sign, at, 16);
            r_text.chars[length] = '\0';
            r_text.length = length;
            // -0 prints as "0", which reads back as 0.
            r_text.exact = true;
            r_text.number = double(whole);
            return true;
        }
    }
    if (value >= -2.220446049250313e-15 && value < 0) value = 0;
    char digits[sizeof r_text.chars];
    uint32_t count = FixedDigits(value, maximum, digits, sizeof digits);
    if (count == 0) return false;
    uint32_t needed = count > width ? count : width;
    if (needed + 1 > sizeof r_text.chars) return false;
    r_text.length = FinishFixed(r_text.chars, digits, count, needed, maximum, minimum);
    // Whole numbers are carried only by their plain digits above, so that a carried whole number
    // always has the text of one.
    r_text.exact = value != std::trunc(value) && FixedTextIsExact(value, maximum);
    r_text.number = value == 0 ? 0.0 : value;
    return true;
}

bool ZtUtilFormatRealAsString(double value, uint16_t width, uint16_t maximum, uint16_t minimum,
                              ZtStringRef& r_string)
{
    ZtShortNumberText text;
    if (ZtUtilFormatRealShort(value, width, maximum, minimum, text))
        return ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.chars), text.length,
                                             r_string);
    char* buffer = nullptr;
    uint32_t capacity = 0;
    uint32_t length = ZtUtilFormatReal(buffer, capacity, value, width, maximum, minimum);
    if (buffer == nullptr) return ZtErrorThrowOutOfMemory();
    bool made =
        ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(buffer), length, r_string);
    delete[] buffer;
    return made;
}

bool ZtUtilMakeNumberFormat(uint16_t width, uint16_t maximum, uint16_t minimum, ZtStringRef& r_format)
{
    std::string format;
    int zeros = int(width) - int(maximum) - 1;
    if (zeros > 0) format.append(size_t(zeros), '0');
    if (maximum != 0) {
        format += '.';
        format.append(minimum, '0');
        if (maximum > minimum) format.append(size_t(maximum - minimum), '#');
    }
    return ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(format.data()),
                                         uint32_t(format.size()), r_format);
}

void ZtUtilParseNumberFormat(ZtStringRef format, uint16_t& r_width, uint16_t& r_minimum, uint16_t& r_maximum)
{
    uint32_t length = ZtStringGetLength(format);
    uint32_t point;
    if (!ZtStringFirstIndexOfChar(format, '.', 0, kZtStringOptionCompareExact, point)) {
        r_width = uint16_t(length);
        r_minimum = 0;
        r_maximum = 0;
        return;
    }
    r_width = uint16_t(point + 1 == length ? length - 1 : length);
    uint32_t i = point + 1;
    while (i < length && ZtStringGetCharAtIndex(format, i) != '#')
        i++;
    uint32_t minimum = i - point - 1;
    while (i < length && ZtStringGetCharAtIndex(format, i) == '#')
        i++;
    r_minimum = uint16_t(minimum);
    r_maximum = uint16_t(i - point - 1);
}
