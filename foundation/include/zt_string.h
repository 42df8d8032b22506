// Foundation strings: representation and creation, comparison and search, and formatting.
//
// A string is an immutable or mutable run of UTF-16 code units, stored one byte per character in the
// native set (zt_native.h) whenever every character has a native form. Lengths, offsets and ranges are
// in code units. Every function that takes a range clamps it to the text: the start becomes
// min(offset, length) and the end min(offset + length, length), the sum saturating at 2^32 - 1.
// Mutable strings share their characters with immutable copies until the next change.
#pragma once

#include <cstdarg>

#include "zt_native.h"
#include "zt_value.h"

// Shared immutable constants, borrowed for the library's lifetime (retain to hand one out).
ZT_EXPORT ZtStringRef kZtEmptyString;
ZT_EXPORT ZtStringRef kZtTrueString;    // "true"
ZT_EXPORT ZtStringRef kZtFalseString;   // "false"
ZT_EXPORT ZtStringRef kZtMixedString;   // "mixed"
ZT_EXPORT ZtStringRef kZtCommaString;   // ","
ZT_EXPORT ZtStringRef kZtLineEndString; // one line feed
ZT_EXPORT ZtStringRef kZtTabString;     // one tab

// ---- Creation. Each creator hands the caller a new reference in `r_string` (empty input gives
// kZtEmptyString retained) and returns false with the out-of-memory error pending when allocation fails.

// Immutable strings of `count` UTF-16 units: native when every unit has a native form. The
// AndRelease forms free the caller's buffer (from ZtMemoryAllocate) on success.
ZT_EXPORT bool ZtStringCreateWithChars(const ZtChar* chars, uint32_t count, ZtStringRef& r_string);
ZT_EXPORT bool ZtStringCreateWithCharsAndRelease(ZtChar* chars, uint32_t count, ZtStringRef& r_string);
// The units of a zero-terminated UTF-16 text.
ZT_EXPORT bool ZtStringCreateWithWString(const ZtChar* wstring, ZtStringRef& r_string);
ZT_EXPORT bool ZtStringCreateWithWStringAndRelease(ZtChar* wstring, ZtStringRef& r_string);
// A copy of `count` native bytes (null or count 0 gives the empty string).
ZT_EXPORT bool ZtStringCreateWithNativeChars(const ZtNativeChar* native_chars, uint32_t count,
                                             ZtStringRef& r_string);
// Takes over the caller's block (from ZtMemoryAllocate) of `count` bytes on success.
ZT_EXPORT bool ZtStringCreateWithNativeCharsAndRelease(ZtNativeChar* native_chars, uint32_t count,
                                                       ZtStringRef& r_string);
// Takes over the caller's block `buffer` (from ZtMemoryAllocate) of `size` bytes holding `count` characters
// on success; the block is enlarged when it has no room for the terminating zero. Count 0 frees it.
ZT_EXPORT bool ZtStringCreateWithNativeCharBufferAndRelease(ZtNativeChar* buffer, uint32_t count,
                                                            uint32_t size, ZtStringRef& r_string);
// The bytes of a zero-terminated native text (null gives the empty string); the AndRelease form frees
// the caller's block (from ZtMemoryAllocate) on success.
ZT_EXPORT bool ZtStringCreateWithCString(const char* cstring, ZtStringRef& r_string);
ZT_EXPORT bool ZtStringCreateWithCStringAndRelease(char* cstring, ZtStringRef& r_string);
// A length byte followed by that many native bytes.
ZT_EXPORT bool ZtStringCreateWithPascalString(const unsigned char* pstring, ZtStringRef& r_string);
// An empty mutable native string with room for at least `capacity` characters before it must grow.
ZT_EXPORT bool ZtStringCreateMutable(uint32_t capacity, ZtStringRef& r_string);
// An immutable string of the two texts one after the other (with `separator` between them).
ZT_EXPORT bool ZtStringCreateWithStrings(ZtStringRef& r_string, ZtStringRef first, ZtStringRef second);
ZT_EXPORT bool ZtStringCreateWithStringsAndSeparator(ZtStringRef& r_string, ZtChar separator,
                                                     ZtStringRef first, ZtStringRef second);

// The interned string constant of a native C string. The result is borrowed and lives until the
// library stops: callers never release it. Should memory run out it gives kZtEmptyString with the
// out-of-memory error pending.
ZT_EXPORT ZtStringRef ZtSTR(const char* cstring);

// ---- Copies. Each hands the caller a new reference; the AndRelease forms consume `string` on success.

// An immutable copy: an immutable string is retained, and a mutable one gives its characters to a
// new immutable record that both then share (no characters are copied).
ZT_EXPORT bool ZtStringCopy(ZtStringRef string, ZtStringRef& r_copy);
ZT_EXPORT bool ZtStringCopyAndRelease(ZtStringRef string, ZtStringRef& r_copy);
// A mutable copy that shares the characters until its first change.
ZT_EXPORT bool ZtStringMutableCopy(ZtStringRef string, ZtStringRef& r_copy);
ZT_EXPORT bool ZtStringMutableCopyAndRelease(ZtStringRef string, ZtStringRef& r_copy);
// An immutable (mutable) copy of the clamped range.
ZT_EXPORT bool ZtStringCopySubstring(ZtStringRef string, ZtRange range, ZtStringRef& r_substring);
ZT_EXPORT bool ZtStringCopySubstringAndRelease(ZtStringRef string, ZtRange range, ZtStringRef& r_substring);
ZT_EXPORT bool ZtStringMutableCopySubstring(ZtStringRef string, ZtRange range, ZtStringRef& r_substring);
// Gives `string` the characters of the clamped range of `source` in its own buffer, for a holder that
// alone holds an immutable text and would otherwise replace it by a new copy of the range: true only
// when `string` is held once, direct, native, not a constant and not interned, and `source` is
// native. Otherwise (and when growing the buffer finds no memory) false, with nothing changed and no
// pending error: the caller makes the copy instead.
ZT_EXPORT bool ZtStringReuseForSubstring(ZtStringRef string, ZtStringRef source, ZtRange range);
// ZtStringReuseForSubstring for a one-character native source: `string` becomes the character
// `unit`. False, with nothing changed, where that would be, and also for a text whose key hash is
// kept (the general form hashes the new text as it copies it).
ZT_EXPORT bool ZtStringReuseForNativeChar(ZtStringRef string, ZtNativeChar unit);
ZT_EXPORT bool ZtStringMutableCopySubstringAndRelease(ZtStringRef string, ZtRange range,
                                                      ZtStringRef& r_substring);

// ---- Accessors.

ZT_EXPORT uint32_t ZtStringGetLength(ZtStringRef string);
// True for a null string or an empty one.
ZT_EXPORT bool ZtStringIsEmpty(ZtStringRef string);
ZT_EXPORT bool ZtStringIsMutable(ZtStringRef string);
// The characters are stored one byte each.
ZT_EXPORT bool ZtStringIsNative(ZtStringRef string);
// True when the string is stored natively and `index` is below its length: the byte there.
ZT_EXPORT bool ZtStringGetNativeUnit(ZtStringRef string, uint32_t index, ZtNativeChar& r_unit);
// True when the string is one character stored as one native byte, which goes into `r_char`.
ZT_EXPORT bool ZtStringIsOneNativeChar(ZtStringRef string, ZtNativeChar& r_char);
// Native, or UTF-16 text every unit of which is known to have a native form.
ZT_EXPORT bool ZtStringCanBeNative(ZtStringRef string);
// Native, or UTF-16 text holding no surrogate pair (basic) / in which every unit is its own code point
// and grapheme (trivial).
ZT_EXPORT bool ZtStringIsBasic(ZtStringRef string);
ZT_EXPORT bool ZtStringIsTrivial(ZtStringRef string);
// The unit (native byte) at `index`, which must be below the length.
ZT_EXPORT ZtChar ZtStringGetCharAtIndex(ZtStringRef string, uint32_t index);
// '?' for a unit without a native form.
ZT_EXPORT ZtNativeChar ZtStringGetNativeCharAtIndex(ZtStringRef string, uint32_t index);
// Copy the clamped range into the caller's buffer (room for `range.length` characters); return the
// number copied. Units without a native form become '?'.
ZT_EXPORT uint32_t ZtStringGetChars(ZtStringRef string, ZtRange range, ZtChar* r_chars);
ZT_EXPORT uint32_t ZtStringGetNativeChars(ZtStringRef string, ZtRange range, ZtNativeChar* r_native_chars);
// The string's UTF-16 buffer (length + 1 units, zero-terminated), borrowed until the next change. A
// native string is widened in place first; null when memory runs out.
ZT_EXPORT const ZtChar* ZtStringGetCharPtr(ZtStringRef string);
// The native buffer (length + 1 bytes, zero-terminated), borrowed until the next change; null when the
// string is stored as UTF-16.
ZT_EXPORT const ZtNativeChar* ZtStringGetNativeCharPtr(ZtStringRef string);
// True when the text certainly cannot equal any native text under `options`; false means that only a
// full comparison can tell.
ZT_EXPORT bool ZtStringCantBeEqualToNative(ZtStringRef string, ZtStringOptions options);
// The cached number of an immutable string's text; setting it on a mutable string stores nothing and
// gives false, and reading gives false (no pending error) when nothing is cached.
ZT_EXPORT bool ZtStringSetNumericValue(ZtStringRef string, double value);
ZT_EXPORT bool ZtStringGetNumericValue(ZtStringRef string, double& r_value);

// ---- Comparison. None of these fails: false means the texts differ (or nothing was found).

ZT_EXPORT bool ZtStringIsEqualTo(ZtStringRef string, ZtStringRef other, ZtStringOptions options);
ZT_EXPORT bool ZtStringIsEqualToNativeChars(ZtStringRef string, const ZtNativeChar* native_chars,
                                            uint32_t count, ZtStringOptions options);
ZT_EXPORT bool ZtStringIsEqualToCString(ZtStringRef string, const char* cstring, ZtStringOptions options);
// The clamped range of `string` against the whole of `other` (or its clamped `other_range`).
ZT_EXPORT bool ZtStringSubstringIsEqualTo(ZtStringRef string, ZtRange range, ZtStringRef other,
                                          ZtStringOptions options);
ZT_EXPORT bool ZtStringSubstringIsEqualToSubstring(ZtStringRef string, ZtRange range, ZtStringRef other,
                                                   ZtRange other_range, ZtStringOptions options);
// Negative, 0 or positive as `string` sorts before, with or after `other`; native text sorts by byte.
ZT_EXPORT int32_t ZtStringCompareTo(ZtStringRef string, ZtStringRef other, ZtStringOptions options);
// Equal text under `options` hashes equally, whichever way each side is stored.
ZT_EXPORT ZtHashCode ZtStringHash(ZtStringRef string, ZtStringOptions options);
// False only when the first strongly directional character of the text is right to left.
ZT_EXPORT bool ZtStringResolvesLeftToRight(ZtStringRef string);
// Matches `pattern` ("*" any run, "?" one character, "[...]" a set, "[!...]" its complement, "a-z"
// ranges inside a set) against the clamped range.
ZT_EXPORT bool ZtStringWildcardMatch(ZtStringRef string, ZtRange range, ZtStringRef pattern,
                                     ZtStringOptions options);

// ---- Prefixes and suffixes. `r_length`, when not null, receives how many characters of `string`
// matched, which may differ from the other text's length under folding or normalisation.

ZT_EXPORT bool ZtStringBeginsWith(ZtStringRef string, ZtStringRef prefix, ZtStringOptions options,
                                  uint32_t* r_length);
ZT_EXPORT bool ZtStringBeginsWithCString(ZtStringRef string, const char* prefix, ZtStringOptions options);
ZT_EXPORT bool ZtStringEndsWith(ZtStringRef string, ZtStringRef suffix, ZtStringOptions options,
                                uint32_t* r_length);
ZT_EXPORT bool ZtStringEndsWithCString(ZtStringRef string, const char* suffix, ZtStringOptions options);
// `r_length` is the length within the clamped range of its longest common prefix (suffix) with
// `other`; true when that covers all of `other`.
ZT_EXPORT bool ZtStringSharedPrefix(ZtStringRef string, ZtRange range, ZtStringRef other,
                                    ZtStringOptions options, uint32_t& r_length);
ZT_EXPORT bool ZtStringSharedSuffix(ZtStringRef string, ZtRange range, ZtStringRef other,
                                    ZtStringOptions options, uint32_t& r_length);

// ---- Search. Offsets are offsets in the whole string; false (no pending error) when nothing is found.
// An empty or null needle is never found. Character arguments are code points; those above 0xFFFF
// or without a native form never occur in native text.

ZT_EXPORT bool ZtStringContains(ZtStringRef string, ZtStringRef needle, ZtStringOptions options);
ZT_EXPORT bool ZtStringSubstringContains(ZtStringRef string, ZtRange range, ZtStringRef needle,
                                         ZtStringOptions options);
// From `after` to the end.
ZT_EXPORT bool ZtStringFirstIndexOf(ZtStringRef string, ZtStringRef needle, uint32_t after,
                                    ZtStringOptions options, uint32_t& r_offset);
ZT_EXPORT bool ZtStringFirstIndexOfStringInRange(ZtStringRef string, ZtStringRef needle, ZtRange range,
                                                 ZtStringOptions options, uint32_t& r_offset);
// Within [0, before).
ZT_EXPORT bool ZtStringLastIndexOf(ZtStringRef string, ZtStringRef needle, uint32_t before,
                                   ZtStringOptions options, uint32_t& r_offset);
ZT_EXPORT bool ZtStringLastIndexOfStringInRange(ZtStringRef string, ZtStringRef needle, ZtRange range,
                                                ZtStringOptions options, uint32_t& r_offset);
ZT_EXPORT bool ZtStringFirstIndexOfChar(ZtStringRef string, ZtCodepoint character, uint32_t after,
                                        ZtStringOptions options, uint32_t& r_offset);
ZT_EXPORT bool ZtStringFirstIndexOfCharInRange(ZtStringRef string, ZtCodepoint character, ZtRange range,
                                               ZtStringOptions options, uint32_t& r_offset);
ZT_EXPORT bool ZtStringLastIndexOfChar(ZtStringRef string, ZtCodepoint character, uint32_t before,
                                       ZtStringOptions options, uint32_t& r_offset);
// The first occurrence in the clamped range; `r_found` (may be null) gets its offset and the number of
// characters of `string` it covers. A one-character needle below 'A' is always matched exactly.
ZT_EXPORT bool ZtStringFind(ZtStringRef string, ZtRange range, ZtStringRef needle, ZtStringOptions options,
                            ZtRange* r_found);
// Non-overlapping occurrences in the clamped range.
ZT_EXPORT uint32_t ZtStringCount(ZtStringRef string, ZtRange range, ZtStringRef needle,
                                 ZtStringOptions options);
ZT_EXPORT uint32_t ZtStringCountChar(ZtStringRef string, ZtRange range, ZtCodepoint character,
                                     ZtStringOptions options);
// Splits at the first occurrence of `character`, which belongs to neither part; without one, `r_before`
// is a copy of the string and `r_after` the empty string. The caller releases both.
ZT_EXPORT bool ZtStringDivideAtChar(ZtStringRef string, ZtCodepoint character, ZtStringOptions options,
                                    ZtStringRef& r_before, ZtStringRef& r_after);
// `r_before` = [0, index), `r_after` = from index + 1 to the end. The caller releases both.
ZT_EXPORT bool ZtStringDivideAtIndex(ZtStringRef string, uint32_t index, ZtStringRef& r_before,
                                     ZtStringRef& r_after);
// The ranges of the chunks between occurrences of `delimiter` (a trailing delimiter ends the last chunk
// and starts none; the empty string is one empty chunk). The caller frees `r_ranges` with
// ZtMemoryDeleteArray.
ZT_EXPORT bool ZtStringBreakIntoChunks(ZtStringRef string, ZtCodepoint delimiter, ZtStringOptions options,
                                       ZtRange*& r_ranges, uint32_t& r_count);
// Finds `needle` in the clamped range after the `skip`-th occurrence of `delimiter`. `r_delimiter_count`
// gets skip plus the delimiters passed before the needle, `r_found` its occurrence, `r_before` the last
// delimiter before it (or the empty range at the search start), `r_after` the first delimiter after it
// (or the empty range at the range end). Every out-parameter may be null.
ZT_EXPORT bool ZtStringDelimitedOffset(ZtStringRef string, ZtRange range, ZtStringRef needle,
                                       ZtStringRef delimiter, uint32_t skip, ZtStringOptions options,
                                       uint32_t* r_delimiter_count, ZtRange* r_found, ZtRange* r_before,
                                       ZtRange* r_after);
// The region of the clamped range from after its `first`-th delimiter up to the start of the
// `chunks`-th delimiter after that (the empty range at the range end when there are fewer than
// `first`; the empty range at 0 for chunks 0).
ZT_EXPORT bool ZtStringForwardDelimitedRegion(ZtStringRef string, ZtRange range, ZtStringRef delimiter,
                                              uint32_t first, uint32_t chunks, ZtStringOptions options,
                                              ZtRange& r_region);

// ---- Formatting. The format is zero-terminated native text with the run-time library's directives
// (plus the length modifiers I, I32 and I64), and two of its own: "%@" inserts a value (a string as it
// is, any other value as its description) and "%*@" inserts a range of a string, taking a pointer to a
// ZtRange and then the string. A conversion outside d i o u x X c a A e E f F g G s p fails with no
// pending error; a failing call leaves its out-parameter (or its target) untouched.

// A new immutable string; the caller releases `r_string`.
ZT_EXPORT bool ZtStringFormat(ZtStringRef& r_string, const char* format, ...);
ZT_EXPORT bool ZtStringFormatV(ZtStringRef& r_string, const char* format, va_list args);
// Appends the formatted text to the mutable `string`.
ZT_EXPORT bool ZtStringAppendFormat(ZtStringRef string, const char* format, ...);
ZT_EXPORT bool ZtStringAppendFormatV(ZtStringRef string, const char* format, va_list args);

// ==== Editing. Every changing operation takes a mutable string (the caller's duty) and returns false
// only when memory runs out (out-of-memory error pending), leaving the text as it was. Indexes and
// ranges are in characters and clamped to the text. Native text stays native while every character
// added has a native form; the first one without turns the whole string into UTF-16. A whole-string or
// substring argument may be the target itself: its text is then taken as it was before the change.

// Adding text at the end, at the front, or at `index` (clamped to the length). Code points from
// 0x10000 are added as a surrogate pair; a value past 0x10FFFF adds U+FFFD.
ZT_EXPORT bool ZtStringAppendNativeChars(ZtStringRef string, const ZtNativeChar* native_chars,
                                         uint32_t count);
ZT_EXPORT bool ZtStringAppendNativeChar(ZtStringRef string, ZtNativeChar native_char);
ZT_EXPORT bool ZtStringAppendChars(ZtStringRef string, const ZtChar* chars, uint32_t count);
ZT_EXPORT bool ZtStringAppendChar(ZtStringRef string, ZtChar unit);
ZT_EXPORT bool ZtStringAppendCodepoint(ZtStringRef string, ZtCodepoint codepoint);
ZT_EXPORT bool ZtStringAppend(ZtStringRef string, ZtStringRef other);
ZT_EXPORT bool ZtStringAppendSubstring(ZtStringRef string, ZtStringRef other, ZtRange range);
ZT_EXPORT bool ZtStringPrependNativeChars(ZtStringRef string, const ZtNativeChar* native_chars,
                                          uint32_t count);
ZT_EXPORT bool ZtStringPrependNativeChar(ZtStringRef string, ZtNativeChar native_char);
ZT_EXPORT bool ZtStringPrependChars(ZtStringRef string, const ZtChar* chars, uint32_t count);
ZT_EXPORT bool ZtStringPrependChar(ZtStringRef string, ZtChar unit);
ZT_EXPORT bool ZtStringPrependCodepoint(ZtStringRef string, ZtCodepoint codepoint);
ZT_EXPORT bool ZtStringPrepend(ZtStringRef string, ZtStringRef other);
ZT_EXPORT bool ZtStringPrependSubstring(ZtStringRef string, ZtStringRef other, ZtRange range);
ZT_EXPORT bool ZtStringInsertNativeChars(ZtStringRef string, uint32_t index, const ZtNativeChar* native_chars,
                                         uint32_t count);
ZT_EXPORT bool ZtStringInsertNativeChar(ZtStringRef string, uint32_t index, ZtNativeChar native_char);
ZT_EXPORT bool ZtStringInsertChars(ZtStringRef string, uint32_t index, const ZtChar* chars, uint32_t count);
ZT_EXPORT bool ZtStringInsertChar(ZtStringRef string, uint32_t index, ZtChar unit);
ZT_EXPORT bool ZtStringInsertCodepoint(ZtStringRef string, uint32_t index, ZtCodepoint codepoint);
ZT_EXPORT bool ZtStringInsert(ZtStringRef string, uint32_t index, ZtStringRef other);
ZT_EXPORT bool ZtStringInsertSubstring(ZtStringRef string, uint32_t index, ZtStringRef other, ZtRange range);
// `count` copies of `pad` at `index`; a null pad inserts `count` spaces.
ZT_EXPORT bool ZtStringPad(ZtStringRef string, uint32_t index, uint32_t count, ZtStringRef pad);

// Removes the clamped range / keeps only the clamped range / replaces the clamped range with the text of
// `replacement`.
ZT_EXPORT bool ZtStringRemove(ZtStringRef string, ZtRange range);
ZT_EXPORT bool ZtStringSubstring(ZtStringRef string, ZtRange range);
ZT_EXPORT bool ZtStringReplace(ZtStringRef string, ZtRange range, ZtStringRef replacement);
// Replaces every non-overlapping occurrence of `pattern` under the option, left to right (an empty
// pattern occurs nowhere). The character form replaces every occurrence of one code point.
ZT_EXPORT bool ZtStringFindAndReplace(ZtStringRef string, ZtStringRef pattern, ZtStringRef replacement,
                                      ZtStringOptions options);
ZT_EXPORT bool ZtStringFindAndReplaceChar(ZtStringRef string, ZtCodepoint character, ZtCodepoint replacement,
                                          ZtStringOptions options);

// Case mapping in place: the fold does nothing under the exact and normalised options and folds the
// text under the caseless ones. Native text maps through the native tables; UTF-16 text through the
// Unicode case mappings, under the locale's rules where it is given (null: the default rules).
struct ZtLocale;
typedef ZtLocale* ZtLocaleRef;
ZT_EXPORT bool ZtStringFold(ZtStringRef string, ZtStringOptions options);
ZT_EXPORT bool ZtStringLowercase(ZtStringRef string, ZtLocaleRef locale);
ZT_EXPORT bool ZtStringUppercase(ZtStringRef string, ZtLocaleRef locale);

// A new immutable string holding the text in that normal form (native text already is in NFC). The
// caller releases `r_normalized`.
ZT_EXPORT bool ZtStringNormalizedCopyNFC(ZtStringRef string, ZtStringRef& r_normalized);
ZT_EXPORT bool ZtStringNormalizedCopyNFKC(ZtStringRef string, ZtStringRef& r_normalized);
ZT_EXPORT bool ZtStringNormalizedCopyNFD(ZtStringRef string, ZtStringRef& r_normalized);
ZT_EXPORT bool ZtStringNormalizedCopyNFKD(ZtStringRef string, ZtStringRef& r_normalized);

// Splitting at each occurrence of `delimiter` under the option: a trailing delimiter adds no empty
// element, two in a row add one, and the empty string gives the shared empty array (list). Without a
// key delimiter (null) the elements are stored at the indexes 1, 2, 3 ...; with one, each element is
// split at its first key delimiter into a key (a name) and a value (the empty string when it has none),
// stored case-sensitively, a later key replacing an earlier one. The caller releases the immutable
// result.
ZT_EXPORT bool ZtStringSplit(ZtStringRef string, ZtStringRef delimiter, ZtStringRef key_delimiter,
                             ZtStringOptions options, ZtArrayRef& r_array);
ZT_EXPORT bool ZtStringSplitByDelimiter(ZtStringRef string, ZtStringRef delimiter, ZtStringOptions options,
                                        ZtProperListRef& r_list);

// ==== Index mapping between code units and code points, characters (grapheme clusters), true words
// and sentences. Mapping turns a range counted in the unit into a range of code units; unmapping turns a
// range of code units into a range counted in the unit. A valid surrogate pair is one code point; every
// other unit is one code point of its own.

// The units of ZtStringMapIndices and ZtStringUnmapIndices: any value above 1 counts characters.
enum : uint32_t
{
    kZtStringUnitCodeunit = 0,
    kZtStringUnitCodepoint = 1,
    kZtStringUnitCharacter = 2,
};

// The code point of a surrogate pair, and the units of a code point: one below 0x10000, else a pair
// (returns how many units it wrote into `r_units`, room for 2). A value past 0x10FFFF gives U+FFFD.
ZT_EXPORT ZtCodepoint ZtStringSurrogatesToCodepoint(ZtChar high, ZtChar low);
ZT_EXPORT uint32_t ZtStringCodepointToSurrogates(ZtCodepoint codepoint, ZtChar* r_units);
// UTF-16 text with a high surrogate at `index` followed by a low one.
ZT_EXPORT bool ZtStringIsValidSurrogatePair(ZtStringRef string, uint32_t index);
// Alphabetic or a decimal digit: what makes a segment between word boundaries a true word.
ZT_EXPORT bool ZtStringCodepointIsWordPart(ZtCodepoint codepoint);
// The code point at a code point index (a surrogate pair combined); 0 past the end of the text.
ZT_EXPORT ZtCodepoint ZtStringGetCodepointAtIndex(ZtStringRef string, uint32_t index);

// Code points. Mapping clamps: a start past the text gives {length, 0}, a count past it ends at the
// length. Unmapping fails (false, no pending error) when the range ends past the text.
ZT_EXPORT bool ZtStringMapCodepointIndices(ZtStringRef string, ZtRange range, ZtRange& r_units);
ZT_EXPORT bool ZtStringUnmapCodepointIndices(ZtStringRef string, ZtRange units, ZtRange& r_range);

// Characters. Native text and trivial UTF-16 text have one character per unit. Mapping clamps as for
// code points; unmapping clamps the unit range and counts the characters that start before it and in it.
ZT_EXPORT bool ZtStringMapGraphemeIndices(ZtStringRef string, ZtRange range, ZtRange& r_units);
ZT_EXPORT bool ZtStringUnmapGraphemeIndices(ZtStringRef string, ZtRange units, ZtRange& r_range);
// Index 0 and any index at or past the end are boundaries; the middle of a surrogate pair is not.
ZT_EXPORT bool ZtStringIsGraphemeClusterBoundary(ZtStringRef string, uint32_t index);
// The first boundary after `index`, or -1 when only the end of the text follows; the last boundary
// before it, or -1 when only the start precedes.
ZT_EXPORT int32_t ZtStringNextGraphemeBoundary(ZtStringRef string, uint32_t index);
ZT_EXPORT int32_t ZtStringPreviousGraphemeBoundary(ZtStringRef string, uint32_t index);

// True words (segments between the locale's word boundaries that hold a word part) and sentences.
// Mapping a start past the last one gives {length, 0}. Unmapping fails when the range ends past the
// text; both fail (no pending error) when no break iterator can be had. A null locale stands for the shared
// "en_US" locale.
ZT_EXPORT bool ZtStringMapTrueWordIndices(ZtStringRef string, ZtLocaleRef locale, ZtRange range,
                                          ZtRange& r_units);
ZT_EXPORT bool ZtStringUnmapTrueWordIndices(ZtStringRef string, ZtLocaleRef locale, ZtRange units,
                                            ZtRange& r_range);
ZT_EXPORT bool ZtStringMapSentenceIndices(ZtStringRef string, ZtLocaleRef locale, ZtRange range,
                                          ZtRange& r_units);
ZT_EXPORT bool ZtStringUnmapSentenceIndices(ZtStringRef string, ZtLocaleRef locale, ZtRange units,
                                            ZtRange& r_range);

// By unit: code units give the range back, code points and characters go to the functions above. Never
// fails for an unknown unit.
ZT_EXPORT bool ZtStringMapIndices(ZtStringRef string, uint32_t unit, ZtRange range, ZtRange& r_units);
ZT_EXPORT bool ZtStringUnmapIndices(ZtStringRef string, uint32_t unit, ZtRange units, ZtRange& r_range);
