// Numbers (32-bit integers or doubles) and booleans, with their text forms.
//
// Numbers are immutable. The booleans are the two records kZtTrue and kZtFalse (zt_value.h), handed
// out by ZtBooleanCreateWithBool.
#pragma once

#include "zt_value.h"

// Shared integer numbers 0, 1 and -1, borrowed for the library's lifetime (retain to hand one out).
ZT_EXPORT ZtNumberRef kZtZero;
ZT_EXPORT ZtNumberRef kZtOne;
ZT_EXPORT ZtNumberRef kZtMinusOne;

// New numbers; the caller releases `r_number`. An unsigned value above 0x7FFFFFFF becomes a real
// number holding it.
ZT_EXPORT bool ZtNumberCreateWithInteger(int32_t value, ZtNumberRef& r_number);
ZT_EXPORT bool ZtNumberCreateWithReal(double value, ZtNumberRef& r_number);
// Makes `x_number` (a reference the caller owns) the real `value`: the record itself changes when
// that reference is its only one, else the reference is released and replaced by a new number.
// False when memory runs out, with `x_number` as it was.
ZT_EXPORT bool ZtNumberReplaceWithReal(ZtNumberRef& x_number, double value);
ZT_EXPORT bool ZtNumberCreateWithUnsignedInteger(uint32_t value, ZtNumberRef& r_number);

ZT_EXPORT bool ZtNumberIsInteger(ZtNumberRef number);
ZT_EXPORT bool ZtNumberIsReal(ZtNumberRef number);
// The double, or the integer converted.
ZT_EXPORT double ZtNumberFetchAsReal(ZtNumberRef number);
// The integer; a real is rounded half away from zero and saturated to the int32 range (not a
// number gives 0).
ZT_EXPORT int32_t ZtNumberFetchAsInteger(ZtNumberRef number);
// The integer, 0 when negative; a real: 0 when negative or not a number, else rounded half up and
// reduced to its low 32 bits.
ZT_EXPORT uint32_t ZtNumberFetchAsUnsignedInteger(ZtNumberRef number);

// Parsers of decimal (integer or real) and "0x" hexadecimal text. A text that is not a number gives
// false with no pending error and leaves the out-parameters untouched; false with a pending error
// means memory ran out. The caller releases `r_number`.
//
// The whole string.
ZT_EXPORT bool ZtNumberParse(ZtStringRef string, ZtNumberRef& r_number);
// Exactly the characters [offset, offset + length) of the string, clamped to its length.
ZT_EXPORT bool ZtNumberParseOffset(ZtStringRef string, uint32_t offset, uint32_t length,
                                   ZtNumberRef& r_number);
// A number at the start of the rest of the string from `offset`; `r_consumed` is how many characters
// it took.
ZT_EXPORT bool ZtNumberParseOffsetPartial(ZtStringRef string, uint32_t offset, uint32_t& r_consumed,
                                          ZtNumberRef& r_number);
// Exactly `count` UTF-16 code units.
ZT_EXPORT bool ZtNumberParseUnicodeChars(const ZtChar* chars, uint32_t count, ZtNumberRef& r_number);
