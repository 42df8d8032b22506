// The Filters module: compression, Base64, URL encoding, Mac Roman conversion, UTF-16 conversion for a
// language's character set, and the MD5 and SHA-1 digests. Each operation takes the running context
// first; a failure without an error number sets its status to 0. Results are new references for the
// caller to release.
#pragma once

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// URL encoding of the text's native bytes, or its UTF-8 bytes with `utf8`: letters, digits and "*-._"
// stay, a space becomes "+", a line feed "%0D%0A" and every other byte "%" and two upper-case
// hexadecimal digits. Decoding reverses it ("%0D" and a lone carriage return become nothing and a
// line feed) and reads the bytes in the same encoding. False, the error pending, when memory runs out.
bool ZtUrlEncode(ZtStringRef string, bool utf8, ZtStringRef& r_encoded);
bool ZtUrlDecode(ZtStringRef string, bool utf8, ZtStringRef& r_decoded);

// A gzip member of the data (error 115).
void ZtFiltersEvalCompress(ZtExecContext& context, ZtDataRef data, ZtDataRef& r_compressed);
// Error 141 for data that does not look like gzip, 142 when it does not inflate.
void ZtFiltersEvalDecompress(ZtExecContext& context, ZtDataRef data, ZtDataRef& r_decompressed);
void ZtFiltersEvalBase64Encode(ZtExecContext& context, ZtDataRef data, ZtStringRef& r_encoded);
void ZtFiltersEvalBase64Decode(ZtExecContext& context, ZtStringRef text, ZtDataRef& r_decoded);
void ZtFiltersEvalUrlEncode(ZtExecContext& context, ZtStringRef text, ZtStringRef& r_encoded);
void ZtFiltersEvalUrlDecode(ZtExecContext& context, ZtStringRef text, ZtStringRef& r_decoded);
// Each byte from the native character set to Mac Roman and back; a character the other set lacks
// becomes "?".
void ZtFiltersEvalIsoToMac(ZtExecContext& context, ZtDataRef data, ZtDataRef& r_converted);
void ZtFiltersEvalMacToIso(ZtExecContext& context, ZtDataRef data, ZtDataRef& r_converted);
// With a language (null: none), the value's bytes in the language's character set become UTF-16
// data; without one, the value's text is encoded as UTF-16 in host byte order.
void ZtFiltersEvalUniEncode(ZtExecContext& context, ZtValueRef value, ZtNameRef language,
                            ZtDataRef& r_encoded);
// With a language, UTF-16 data becomes data in the language's character set; without one, the data
// is decoded as UTF-16 in host byte order into a string.
void ZtFiltersEvalUniDecode(ZtExecContext& context, ZtDataRef data, ZtNameRef language,
                            ZtValueRef& r_decoded);
void ZtFiltersEvalMD5Digest(ZtExecContext& context, ZtDataRef data, ZtDataRef& r_digest);
void ZtFiltersEvalSHA1Digest(ZtExecContext& context, ZtDataRef data, ZtDataRef& r_digest);
