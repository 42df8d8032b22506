// The native character set (Windows-1252), its case tables, and conversions between native bytes, UTF-16
// and UTF-8. Everything here is tables and pure functions: nothing to start, nothing to release.
#pragma once

#include "zt_value.h"

// The comparison option of every text comparison, search and hash. Native text only distinguishes
// caseless from exact: the normalised options compare native bytes like their plain twins.
enum ZtStringOptions : uint32_t
{
    kZtStringOptionCompareExact = 0,
    kZtStringOptionCompareNormalized = 1,
    kZtStringOptionCompareCaseless = 2,
    kZtStringOptionCompareCaselessNormalized = 3,
};

// True for the caseless options (2 and 3, and anything above).
ZT_EXPORT bool ZtStringOptionIsCaseless(ZtStringOptions options);

// The UTF-16 unit of a native byte. Bytes 0x80-0x9F follow Windows-1252; its five unassigned
// positions stand for the C1 controls of the same value.
ZT_EXPORT ZtChar ZtUnicodeCharMapFromNative(ZtNativeChar native_char);
// Maps `count` bytes into the caller's buffer `r_chars` (room for `count` units); returns `count`.
ZT_EXPORT uint32_t ZtUnicodeCharsMapFromNative(const ZtNativeChar* native_chars, uint32_t count,
                                               ZtChar* r_chars);

// The native byte of a UTF-16 unit; false (no pending error, `r_native_char` untouched) when it has none.
ZT_EXPORT bool ZtUnicodeCharMapToNative(ZtChar unit, ZtNativeChar& r_native_char);
// The native byte of a unit, or '?' when it has none.
ZT_EXPORT ZtNativeChar ZtUnicodeCharMapToNativeLossy(ZtChar unit);
// Maps `count` units into the caller's buffer `r_native_chars` (room for `count` bytes), writing
// `replacement` for a unit without a native form. `r_count` is always `count`; the result is true when
// every unit had a native form.
ZT_EXPORT bool ZtUnicodeCharsMapToNative(const ZtChar* chars, uint32_t count, ZtNativeChar* r_native_chars,
                                         uint32_t& r_count, ZtNativeChar replacement);

// UTF-8 encoding of `count` UTF-16 units into `r_bytes` (room for `capacity` bytes). Valid surrogate
// pairs become one four-byte sequence; an unpaired surrogate is encoded as its own code point. Stops
// before a code point that would not fit. With a null buffer or a zero capacity it only measures.
// Returns the number of bytes written (or needed).
ZT_EXPORT uint32_t ZtUnicodeCharsMapToUTF8(const ZtChar* chars, uint32_t count, char* r_bytes,
                                           uint32_t capacity);
// UTF-8 decoding of `count` bytes into `r_chars` (room for `capacity` units). Bytes that do not start a
// complete sequence are skipped one at a time without output; overlong forms and encoded surrogates
// are accepted. Stops before a code point that would not fit. With a null buffer or a zero capacity it
// only measures. Returns the number of units written (or needed).
ZT_EXPORT uint32_t ZtUnicodeCharsMapFromUTF8(const char* bytes, uint32_t count, ZtChar* r_chars,
                                             uint32_t capacity);

// Copies `count` units into `r_chars`. With `test_native` the result tells whether every unit has a
// native form; without it the result is false.
ZT_EXPORT bool ZtUnicodeCharsCopyTestingNative(ZtChar* r_chars, const ZtChar* chars, uint32_t count,
                                               bool test_native);

// The native lower-case (fold) and upper-case tables. Letters without a single-byte partner (0xDF,
// 0xB5) map to themselves.
ZT_EXPORT ZtNativeChar ZtNativeCharFoldByTable(ZtNativeChar native_char);
ZT_EXPORT ZtNativeChar ZtNativeCharUppercase(ZtNativeChar native_char);
// Fold (upper-case) `count` bytes in place; return `count`.
ZT_EXPORT uint32_t ZtNativeCharsLowercase(ZtNativeChar* x_chars, uint32_t count);
ZT_EXPORT uint32_t ZtNativeCharsUppercase(ZtNativeChar* x_chars, uint32_t count);
// Copies `count` bytes folded into `r_chars`; true when at least one of them is a cased letter.
ZT_EXPORT bool ZtNativeCharsFoldCopy(ZtNativeChar* r_chars, const ZtNativeChar* native_chars, uint32_t count);
