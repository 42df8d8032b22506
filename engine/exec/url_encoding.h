// URL encoding of text as the "urlEncode" and "urlDecode" forms of scripts produce and read it, over
// either the text's UTF-8 bytes or its native bytes.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

// The string's UTF-8 bytes (`utf8`) or native bytes URL-encoded into a new block (ZtMemoryDeallocate)
// of `r_length` bytes: letters, digits, "*", "-", "." and "_" stay, a space becomes "+", a line feed
// "%0D%0A" and every other byte "%" and two upper-case hexadecimal digits. An empty string gives no
// block (null) and length 0. False, the error pending, when memory runs out.
bool ZtExecUrlEncodeBytes(ZtStringRef string, bool utf8, uint8_t*& r_bytes, uint32_t& r_length);

// The string's native bytes URL-decoded: "+" is a space, "%" and two hexadecimal digits that byte
// (except that a byte decoding to a carriage return is dropped), a carriage return or a carriage
// return and line feed one line feed; a "%" without two hexadecimal digits after it stays itself. The
// bytes are then read as UTF-8 (`utf8`) or native text into `r_string`, which the caller releases.
// False, the error pending, when memory runs out.
bool ZtExecUrlDecodeBytes(ZtStringRef string, bool utf8, ZtStringRef& r_string);
