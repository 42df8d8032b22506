// The engine's readers of numbers in 8-bit text: integers with a separator, optional rounding,
// hexadecimal and octal (built on the shared integer reader), reals through the run-time library,
// and whole-text readers of integers, pairs, points and rectangles.
//
// A cursor is a span: readers advance its pointer and shorten it past what they take. Failed reads
// leave the cursor where it was.
#pragma once

#include <cstdint>

#include "engine/core/cstring_util.h"
#include "engine/core/geometry_types.h"

// Reads an integer from the cursor (see foundation/integer_reader.h): white space, a sign, digits
// ("0x" hexadecimal; with `octal` a leading "0" makes octal), a fraction that must be zero (rounded
// half up with `round`), then white space and one `separator` ('\0' for none). `r_done` tells
// whether a number was read; the result is 0 when not.
int32_t ZtUtilParseLong(ZtCharSpan& x_cursor, char separator, bool& r_done, bool round, bool octal);
// ZtUtilParseLong without rounding, or else a real number read by the run-time library from at most
// 383 characters; after a real the cursor moves past white space and one separator. Texts that the
// library would read as hexadecimal, with a second sign, or as an infinity or not-a-number are no
// numbers.
double ZtUtilParseReal(ZtCharSpan& x_cursor, char separator, bool& r_done, bool octal);
// The same reading of a whole span: true only when nothing but white space is left.
bool ZtUtilCharSpanToReal(const ZtCharSpan& span, double& r_value, bool octal);

// Whole-text readers: true only when a number was read and nothing is left. Strings are read as
// their native text (characters without a native form become "?"). Where two or four numbers are
// read, "," separates them.
bool ZtUtilStringToInteger(ZtStringRef string, int32_t& r_value);
bool ZtUtilCharSpanToInteger(const ZtCharSpan& span, int32_t& r_value);
// The integer kept in 16 bits; callers of the unsigned form read those bits as unsigned.
bool ZtUtilStringToInt16(ZtStringRef string, int16_t& r_value);
bool ZtUtilStringToUInt16(ZtStringRef string, uint16_t& r_value);
bool ZtUtilStringToInt32(ZtStringRef string, int32_t& r_value);
// Values above 2147483647 are not read.
bool ZtUtilStringToUInt32(ZtStringRef string, uint32_t& r_value);
// Two numbers, rounded.
bool ZtUtilStringToIntegerPair(ZtStringRef string, int32_t& r_first, int32_t& r_second);
bool ZtUtilStringToPoint(ZtStringRef string, ZtPoint& r_point);
// Exactly four numbers, rounded, kept in 16 bits (32 bits); the fields form takes four outputs.
bool ZtUtilStringToRect(ZtStringRef string, int16_t (&r_values)[4]);
bool ZtUtilStringToRect32(ZtStringRef string, int32_t (&r_values)[4]);
bool ZtUtilStringToRectFields(ZtStringRef string, int32_t& r_a, int32_t& r_b, int32_t& r_c, int32_t& r_d);
// Reals (through ZtUtilCharSpanToReal, octal off).
bool ZtUtilStringToRealValue(ZtStringRef string, double& r_value);
bool ZtUtilStringToRealPair(ZtStringRef string, double& r_first, double& r_second);

// Span forms; the 16-bit ones and the point and rectangle forms round, the 32-bit one does not.
bool ZtUtilCharSpanToInt16(const ZtCharSpan& span, int16_t& r_value);
bool ZtUtilCharSpanToUInt16(const ZtCharSpan& span, uint16_t& r_value);
bool ZtUtilCharSpanToInt32(const ZtCharSpan& span, int32_t& r_value);
bool ZtUtilCharSpanToPoint(const ZtCharSpan& span, ZtPoint& r_point);
bool ZtUtilCharSpanToRect(const ZtCharSpan& span, int16_t (&r_values)[4]);
// Two numbers that must be followed by more text, which is left in the span.
bool ZtUtilCharSpanToPointPrefix(ZtCharSpan& x_span, ZtPoint& r_point);

// Advances past white space.
void ZtUtilSkipSpace(ZtCharSpan& x_cursor);
// One native character lowered.
char ZtUtilToLower(char character);
