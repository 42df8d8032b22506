// The shared integer reader: one implementation of the digit rules and the overflow bound, so that
// the library's type conversions and the engine's number readers agree on every text.

#include "foundation/integer_reader.h"

// Turns 8-bit text into bounded 32-bit integers, one number per call, moving the caller's cursor
// along. ZtIntegerRead works on local pointers and commits the count, the cursor and the value
// only at its end, so an early return leaves the caller's variables as they were. Digits and the
// rounding carry alike go through ZtIntegerAccumulateDigit, which checks the bound.
bool ZtIntegerAccumulateDigit(uint32_t& x_magnitude, uint32_t base, uint32_t digit)
{
    // 64 bits hold the result before the check: in base 10, 214748364 with digit 7 gives
    // 2147483647 and passes, with digit 8 it is refused.
    uint64_t next = uint64_t(x_magnitude) * base + digit;
    if (next > kZtIntegerReadMaximum) return false;
    x_magnitude = uint32_t(next);
    return true;
}

bool ZtIntegerReadIsSpace(ZtNativeChar character)
{
    return character == ' ' || (character >= '\t' && character <= '\r');
}

namespace {

int HexLetterValue(ZtNativeChar character)
{
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

bool IsDigit(ZtNativeChar character)
{
    return character >= '0' && character <= '9';
}

} // namespace

bool ZtIntegerRead(const ZtNativeChar*& x_chars, uint32_t& x_count, int separator, bool round, bool octal,
                   int32_t& r_value)
{
    const ZtNativeChar* chars = x_chars;
    const ZtNativeChar* end = x_chars + x_count;
    auto is_separator = [separator](ZtNativeChar c) {
        return separator >= 0 && c == ZtNativeChar(separator);
    };
    auto skip_space = [&]() {
        while (chars < end && ZtIntegerReadIsSpace(*chars))
            chars++;
    };

    skip_space();
    if (chars == end) return false;
    bool negative = false;
    if (*chars == '-' || *chars == '+') {
        negative = *chars == '-';
        chars++;
        if (chars == end) return false;
    }

    // Counts the first digit too, so a bare "0x" (2 characters) is not taken as a hexadecimal
    // prefix.
    const size_t after_sign = size_t(end - chars);
    uint32_t base = 10;
    bool has_digit = false;
    if (*chars == '0') {
        if (after_sign > 2 && (chars[1] == 'x' || chars[1] == 'X')) {
            chars += 2;
            // The prefix's zero does not count as a digit: "0x" followed by a space fails for want
            // of one.
            base = 16;
        } else if (octal) {
            chars++;
            base = 8;
            has_digit = true;
        }
    }

    uint32_t magnitude = 0;
    while (chars < end) {
        ZtNativeChar c = *chars;
        if (IsDigit(c)) {
            // With `octal`, "019" yields 1 * 8 + 9 = 17.
            if (!ZtIntegerAccumulateDigit(magnitude, base, uint32_t(c - '0'))) return false;
            has_digit = true;
            chars++;
            continue;
        }
        if (ZtIntegerReadIsSpace(c)) {
            skip_space();
            if (chars < end && is_separator(*chars)) chars++;
            break;
        }
        // Tested before the hexadecimal letters, so a separator "a" ends the number instead of
        // adding 10.
        if (is_separator(c)) {
            chars++;
            break;
        }
        if (base == 16 && HexLetterValue(c) >= 0) {
            if (!ZtIntegerAccumulateDigit(magnitude, base, uint32_t(HexLetterValue(c)))) return false;
            has_digit = true;
            chars++;
            continue;
        }
        if (c != '.' || after_sign < 2) return false;
        chars++;
        if (round) {
            if (chars < end && IsDigit(*chars)) {
                has_digit = true;
                // Base 1 with digit 1 adds one under the same bound: "2.5" gives 3, "-2.5" gives
                // -3 since the sign comes last, and "2147483647.5" fails.
                if (*chars > '4' && !ZtIntegerAccumulateDigit(magnitude, 1, 1)) return false;
            }
            while (chars < end && IsDigit(*chars))
                chars++;
        } else {
            while (chars < end && *chars == '0') {
                has_digit = true;
                chars++;
            }
        }
        // What follows the fraction ends the number the same way as after digits.
        if (chars < end && ZtIntegerReadIsSpace(*chars)) {
            skip_space();
            if (chars < end && is_separator(*chars)) chars++;
        } else if (chars < end) {
            if (!is_separator(*chars)) return false;
            chars++;
        }
        break;
    }
    // Refuses texts such as "+ 5", where the space ends the number before a digit is seen.
    if (!has_digit) return false;

    skip_space();
    // Must precede the cursor update, as it measures from the old position.
    x_count -= uint32_t(chars - x_chars);
    x_chars = chars;
    r_value = negative ? -int32_t(magnitude) : int32_t(magnitude);
    return true;
}
