// Byte and text filters: Base64, gzip compression and decompression, and URL encoding of text.
// Each returns true with a new value the caller releases, or false with an error pending.
#pragma once

#include "zt_value.h"

// The data as Base64 with the standard alphabet and "=" padding, a line feed after every 72
// characters (also after the last group when it completes a line); a native string.
ZT_EXPORT bool ZtFiltersBase64Encode(ZtDataRef data, ZtStringRef& r_encoded);
// The bytes of the string's groups of four alphabet characters; other characters are skipped; "=",
// a zero character or the end of the text pads a group, and decoding stops after the first padded
// group. Never fails on the text itself.
ZT_EXPORT bool ZtFiltersBase64Decode(ZtStringRef string, ZtDataRef& r_decoded);

// The data as one gzip member: the header 1F 8B 08 00 00 00 00 00 00 03, the raw deflate of the
// data at the default level, then its CRC-32 and length, little-endian.
ZT_EXPORT bool ZtFiltersCompress(ZtDataRef data, ZtDataRef& r_compressed);
// The contents of one complete, intact gzip member (the header's optional fields are skipped). Data
// that is not one fails with the generic error: no gzip header, fields or trailer cut short, a
// damaged deflate stream, bytes between its end and the trailer, or a CRC-32 or length in the
// trailer that does not match. No more is allocated than the compressed bytes can produce.
ZT_EXPORT bool ZtFiltersDecompress(ZtDataRef data, ZtDataRef& r_decompressed);
// True when the data is longer than 9 bytes and starts with 1F 8B 08 and a flag byte below 32.
ZT_EXPORT bool ZtFiltersIsCompressed(ZtDataRef data);

// The text's UTF-8 bytes with letters, digits and "*-._" as themselves, space as "+", line feed as
// "%0D%0A" and every other byte as "%" and two upper-case hexadecimal digits; a native string.
ZT_EXPORT bool ZtFiltersUrlEncode(ZtStringRef string, ZtStringRef& r_encoded);
// The reverse: "+" is a space, a carriage return (alone or before a line feed) one line feed, "%"
// and two hexadecimal digits that byte (a decoded carriage return is dropped); a "%" without two
// hexadecimal digits after it stays as it is. The bytes are read as UTF-8.
ZT_EXPORT bool ZtFiltersUrlDecode(ZtStringRef string, ZtStringRef& r_decoded);
// The same over the text's UTF-8 bytes (`utf8`) or its native bytes; decoding reads the bytes back in
// that encoding. One table serves both.
ZT_EXPORT bool ZtFiltersUrlEncodeText(ZtStringRef string, bool utf8, ZtStringRef& r_encoded);
ZT_EXPORT bool ZtFiltersUrlDecodeText(ZtStringRef string, bool utf8, ZtStringRef& r_decoded);
