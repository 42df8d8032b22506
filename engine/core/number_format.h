// Formatting of reals with the engine's number format (a width, a maximum and a minimum number of
// decimals), and the conversion between that triple and its format text such as "00.0#".
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

// Formats `value` with at least `width` characters (zero-padded) and `maximum` decimals, then drops
// trailing zeros down to `minimum` decimals (and the point when no decimal is left) and the sign of
// a value that shows as zero. The buffer (array operator) is replaced by a larger one when it holds
// fewer than 384 bytes or too few for the text; returns the text's length (0, with the buffer
// untouched, when memory runs out). The text is zero-terminated.
uint32_t ZtUtilFormatReal(char*& x_buffer, uint32_t& x_capacity, double value, uint16_t width,
                          uint16_t maximum, uint16_t minimum);
// A number's text short enough for the stack, and whether reading it back gives `number`.
struct ZtShortNumberText
{
    char chars[64];
    uint32_t length;
    // The text is the exact decimal form of `number` (which is 0, not -0, for a text of zero), so that
    // reading it back (octal numbers aside) gives `number` itself.
    bool exact;
    double number;
};
// Formats as ZtUtilFormatReal does into `r_text` when the text fits there (every finite number of
// up to about sixty characters); false, with nothing formatted, otherwise.
bool ZtUtilFormatRealShort(double value, uint16_t width, uint16_t maximum, uint16_t minimum,
                           ZtShortNumberText& r_text);
// The same as a new native string. The caller releases `r_string`.
bool ZtUtilFormatRealAsString(double value, uint16_t width, uint16_t maximum, uint16_t minimum,
                              ZtStringRef& r_string);
// The format text: max(width - maximum - 1, 0) zeros, then, when maximum is not 0, a point, minimum
// zeros and (maximum - minimum) "#". The caller releases `r_format`.
bool ZtUtilMakeNumberFormat(uint16_t width, uint16_t maximum, uint16_t minimum, ZtStringRef& r_format);
// The reverse: the width is the format's length (less one when the point ends it); the minimum counts
// the characters after the point up to the first "#" and the maximum adds the run of "#" after them;
// without a point both are 0.
void ZtUtilParseNumberFormat(ZtStringRef format, uint16_t& r_width, uint16_t& r_minimum, uint16_t& r_maximum);
