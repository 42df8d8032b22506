// Text-level comparison and search of runs of characters under a comparison option, for the string
// operations whenever one side is stored as UTF-16. A run is (characters, count, native flag): native
// runs hold one byte per character, others UTF-16 units; counts and offsets are in those units.
//
// Both runs are read as code points through the option: case folded (simple default folding) under the
// caseless options, and UTF-16 text in normalisation form C under the normalised ones; native text is
// already normalised. The text hash below reads the same way, so equal text hashes alike whichever way
// it is stored.
#pragma once

#include "foundation/include/zt_native.h"
#include "foundation/include/zt_value.h"

// At the first differing code point, a's minus b's; else 1 when a has more, -1 when b has, 0.
int32_t ZtUnicodeCompare(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                         uint32_t b_count, bool b_native, ZtStringOptions options);
// The lengths, in each run's own units, of their longest common beginning (end).
void ZtUnicodeSharedPrefix(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                           uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t& r_a_length,
                           uint32_t& r_b_length);
void ZtUnicodeSharedSuffix(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                           uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t& r_a_length,
                           uint32_t& r_b_length);
// True when all of b is a common beginning (end) of a; `r_length` (may be null) gets the length of
// the matching part of a.
bool ZtUnicodeBeginsWith(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                         uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t* r_length);
bool ZtUnicodeEndsWith(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                       uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t* r_length);
// The offset of the first (last) code point of UTF-16 units equal to `codepoint` under the option; the
// last form gives the offset of the matching code point's last unit.
bool ZtUnicodeFirstIndexOfChar(const ZtChar* chars, uint32_t count, ZtCodepoint codepoint,
                               ZtStringOptions options, uint32_t& r_offset);
bool ZtUnicodeLastIndexOfChar(const ZtChar* chars, uint32_t count, ZtCodepoint codepoint,
                              ZtStringOptions options, uint32_t& r_offset);
// The first offset in a at which all of b matches, and the length in a of the matched text; false
// when either run is empty or there is no match.
bool ZtUnicodeFind(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                   uint32_t b_count, bool b_native, ZtStringOptions options, ZtRange& r_range);
bool ZtUnicodeFirstIndexOf(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                           uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t& r_offset);
bool ZtUnicodeLastIndexOf(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                          uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t& r_offset);
bool ZtUnicodeContains(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                       uint32_t b_count, bool b_native, ZtStringOptions options);
// "*" matches any run, "?" one character, "[...]" one of a set ("!" first negates it, "a-z" ranges;
// a "]" first is a member); everything else matches itself under the option.
bool ZtUnicodeWildcardMatch(const void* text_chars, uint32_t text_count, bool text_native,
                            const void* pattern_chars, uint32_t pattern_count, bool pattern_native,
                            ZtStringOptions options);

// The text hash of UTF-16 units under the option: the low 16 bits of each code point, read as above,
// feed 32-bit FNV-1a low byte first, so it equals the hash of the same text stored natively.
ZtHashCode ZtUnicodeHash(const ZtChar* chars, uint32_t count, ZtStringOptions options);

// True when no native text can equal the units under the option (options 0 to 3): some code point,
// folded under the caseless options, has no native form and, under the normalised options, is one
// that normalisation never touches. False means a full comparison is needed.
bool ZtUnicodeTextCantEqualNative(const ZtChar* chars, uint32_t count, ZtStringOptions options);

// The grapheme-break test between two adjacent code points, for the string analysis.
bool ZtUnicodeTextIsGraphemeBoundary(ZtCodepoint before, ZtCodepoint after);
// True when the first strongly directional character of the units is right to left.
bool ZtUnicodeTextFirstStrongIsRightToLeft(const ZtChar* chars, uint32_t count);
