// The integer reader of 8-bit text that every number-from-text reader builds on: white space, one
// sign, decimal digits, "0x" hexadecimal or (on request) "0"-prefixed octal, a fraction that must be
// zero unless rounding is asked for, and one separator after the number.
//
// Internal to the library and the engine; not part of the exported interface.
#pragma once

#include <cstdint>

#include "foundation/include/zt_value.h"

// The largest magnitude a read integer may have, on either side of zero. The symmetric bound keeps
// negation safe: "-2147483648" is not an integer to this reader (real-number readers then take it).
constexpr uint32_t kZtIntegerReadMaximum = 2147483647u;

// No separator: only white space ends a number early.
constexpr int kZtIntegerReadNoSeparator = -1;

// Adds one digit (0 to 15) to a magnitude being read in `base`. False, with `x_magnitude` untouched,
// when the result would pass kZtIntegerReadMaximum.
bool ZtIntegerAccumulateDigit(uint32_t& x_magnitude, uint32_t base, uint32_t digit);

// The run-time library's white space in the C locale: space, tab, line feed, vertical tab, form feed
// and carriage return.
bool ZtIntegerReadIsSpace(ZtNativeChar character);

// Reads an integer from the start of the `x_count` bytes at `x_chars`:
//  - leading white space, then one "-" or "+";
//  - base 16 after "0x" or "0X" when at least one character follows the prefix; base 8 after a
//    leading "0" when `octal` is set (digits 8 and 9 are still taken); base 10 otherwise;
//  - digits (letters a-f in base 16), every base refusing a magnitude above kZtIntegerReadMaximum;
//  - white space ends the number, and takes one following separator with it; the separator alone
//    ends it too;
//  - a "." (only when at least two characters follow the sign): without `round` only zeros may
//    follow, with `round` the first fraction digit rounds half up and all fraction digits go; the
//    number then ends as after digits: white space (with one separator after it) or the separator;
//  - at least one digit, before or after the point;
//  - trailing white space is skipped.
// On success the cursor moves past everything taken and `r_value` gets the integer. Any other text
// fails: false, with the cursor and `r_value` untouched. No error is ever left pending.
bool ZtIntegerRead(const ZtNativeChar*& x_chars, uint32_t& x_count, int separator, bool round, bool octal,
                   int32_t& r_value);
