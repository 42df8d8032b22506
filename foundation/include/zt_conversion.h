// Small converters from strings to booleans, integers and reals, and between unsigned integers and
// their digits in a base from 2 to 36.
//
// They read the native (single-byte) form of the text: a string with a character outside the native
// set never converts. A text that does not convert gives false with no pending error; false with an
// error pending means memory ran out.
#pragma once

#include "zt_value.h"

// True with 1 for "true" and 0 for "false", compared caselessly; false for any other text.
ZT_EXPORT bool ZtTypeConvertStringToBool(ZtStringRef string, bool& r_value);
// A decimal or "0x" hexadecimal integer with optional white space around it and one sign, whose
// magnitude is at most 2147483647; a fraction of zeros is allowed ("3.000"). White space ends the
// number and what follows it is ignored ("12 34" gives 12).
ZT_EXPORT bool ZtTypeConvertStringToLongInteger(ZtStringRef string, int32_t& r_value);
// The whole text (white space around it allowed) as an integer as above, reading a leading "0" as
// octal when `convert_octals` is set, or else as a real number.
ZT_EXPORT bool ZtTypeConvertStringToReal(ZtStringRef string, double& r_value, bool convert_octals);

// The digits of `value` in `base` (2 to 36), most significant first, 0-9 then A-Z, after a "-" when
// `negative` is set. A base outside 2 to 36 is the generic error. The caller releases `r_string`.
ZT_EXPORT bool ZtStringFormatUnsignedInBase(uint32_t value, bool negative, uint32_t base,
                                            ZtStringRef& r_string);
// An optional "+" or "-", then at least one digit of `base` (2 to 36; letters in either case). True
// with the sign and the value. False with `r_invalid` set for an empty text, a character that is not
// a digit of the base, a value above 4294967295 or a base outside 2 to 36; false with it clear when
// the text has no native form (an error is pending only when memory ran out).
ZT_EXPORT bool ZtStringParseUnsignedInBase(ZtStringRef string, uint32_t base, bool& r_negative,
                                           uint32_t& r_value, bool& r_invalid);
