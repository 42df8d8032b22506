// Byte and text filters: Base64, gzip compression and decompression, and URL encoding of text.
// Each returns true with a new value the caller releases, or false with an error pending.
#pragma once

#include "zt_value.h"

// The text's UTF-8 bytes with letters, digits and "*-._" as themselves, space as "+", line feed as
// "%0D%0A" and every other byte as "%" and two upper-case hexadecimal digits; a native string.
ZT_EXPORT bool ZtFiltersUrlEncode(ZtStringRef string, ZtStringRef& r_encoded);
// The reverse: "+" is a space, a carriage return (alone or before a line feed) one line feed, "%"
// and two hexadecimal digits that byte (a decoded carriage return is dropped); a "%" without two
// hexadecimal digits after it stays as it is. The bytes are read as UTF-8.
ZT_EXPORT bool ZtFiltersUrlDecode(ZtStringRef string, ZtStringRef& r_decoded);
