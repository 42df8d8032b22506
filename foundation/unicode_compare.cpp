// Comparison and search of runs of native or UTF-16 text, unit for unit, with caseless options folding
// through the native tables; the grapheme-break test and first-strong direction for the string
// analysis.

#include "foundation/unicode_compare.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

namespace {

struct Run
{
    const void* chars;
    uint32_t count;
    bool native;

    ZtChar Unit(uint32_t index) const
    {
        if (native) return ZtUnicodeCharMapFromNative(static_cast<const ZtNativeChar*>(chars)[index]);
        return static_cast<const ZtChar*>(chars)[index];
    }
};

bool IsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Caseless options fold every unit that has a native form through the native fold table.
ZtChar FoldUnit(ZtChar unit, bool caseless)
{
    if (!caseless) return unit;
    ZtNativeChar native_char;
    if (!ZtUnicodeCharMapToNative(unit, native_char)) return unit;
    return ZtUnicodeCharMapFromNative(ZtNativeCharFoldByTable(native_char));
}

ZtChar FoldedUnit(const Run& run, uint32_t index, bool caseless)
{
    return FoldUnit(run.Unit(index), caseless);
}

// The code point that the unit at `index` belongs to, so that ordering is by code point.
int32_t CodepointAt(const Run& run, uint32_t index, bool caseless)
{
    uint32_t unit = FoldedUnit(run, index, caseless);
    if (IsHighSurrogate(unit) && index + 1 < run.count && IsLowSurrogate(run.Unit(index + 1)))
        return int32_t(((unit - 0xD800) << 10) + (run.Unit(index + 1) - 0xDC00) + 0x10000);
    if (IsLowSurrogate(unit) && index > 0 && IsHighSurrogate(run.Unit(index - 1)))
        return int32_t(((run.Unit(index - 1) - 0xD800) << 10) + (unit - 0xDC00) + 0x10000);
    return int32_t(unit);
}

bool MatchesAt(const Run& a, uint32_t at, const Run& b, bool caseless)
{
    for (uint32_t i = 0; i < b.count; i++)
        if (FoldedUnit(a, at + i, caseless) != FoldedUnit(b, i, caseless)) return false;
    return true;
}

uint32_t PrefixLength(const Run& a, const Run& b, bool caseless)
{
    uint32_t limit = a.count < b.count ? a.count : b.count;
    uint32_t matched = 0;
    while (matched < limit && FoldedUnit(a, matched, caseless) == FoldedUnit(b, matched, caseless))
        matched++;
    return matched;
}

uint32_t SuffixLength(const Run& a, const Run& b, bool caseless)
{
    uint32_t limit = a.count < b.count ? a.count : b.count;
    uint32_t matched = 0;
    while (matched < limit &&
           FoldedUnit(a, a.count - 1 - matched, caseless) == FoldedUnit(b, b.count - 1 - matched, caseless))
        matched++;
    return matched;
}

// One pattern element at `p` against the text unit `t`: a plain character, "?" or a set. Sets report
// whether they matched and where the pattern goes on; a set the pattern ends inside is `unterminated`.
struct ElementMatch
{
    bool matched;
    bool unterminated;
    uint32_t next;
};

ElementMatch MatchElement(const Run& pattern, uint32_t p, ZtChar t, bool caseless)
{
    ZtChar unit = FoldedUnit(pattern, p, caseless);
    if (unit == '?') return ElementMatch{true, false, p + 1};
    if (unit != '[') return ElementMatch{unit == t, false, p + 1};

    uint32_t q = p + 1;
    bool negated = q < pattern.count && pattern.Unit(q) == '!';
    if (negated) q++;
    bool in_set = false;
    bool first = true;
    bool have_previous = false;
    ZtChar previous = 0;
    while (q < pattern.count) {
        ZtChar member = FoldedUnit(pattern, q, caseless);
        if (member == ']' && !first) return ElementMatch{in_set != negated, false, q + 1};
        if (member == '-' && !first && have_previous && q + 1 < pattern.count && pattern.Unit(q + 1) != ']') {
            ZtChar upper = FoldedUnit(pattern, q + 1, caseless);
            if (t >= previous && t <= upper) in_set = true;
            have_previous = false;
            q += 2;
        } else {
            if (member == t) in_set = true;
            previous = member;
            have_previous = true;
            q++;
        }
        first = false;
    }
    return ElementMatch{false, true, q};
}

} // namespace

int32_t ZtUnicodeCompare(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                         uint32_t b_count, bool b_native, ZtStringOptions options)
{
    Run a{a_chars, a_count, a_native};
    Run b{b_chars, b_count, b_native};
    bool caseless = ZtStringOptionIsCaseless(options);
    uint32_t common = PrefixLength(a, b, caseless);
    if (common < a_count && common < b_count)
        return CodepointAt(a, common, caseless) - CodepointAt(b, common, caseless);
    if (common < a_count) return 1;
    if (common < b_count) return -1;
    return 0;
}

void ZtUnicodeSharedPrefix(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                           uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t& r_a_length,
                           uint32_t& r_b_length)
{
    uint32_t matched = PrefixLength(Run{a_chars, a_count, a_native}, Run{b_chars, b_count, b_native},
                                    ZtStringOptionIsCaseless(options));
    r_a_length = matched;
    r_b_length = matched;
}

void ZtUnicodeSharedSuffix(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                           uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t& r_a_length,
                           uint32_t& r_b_length)
{
    uint32_t matched = SuffixLength(Run{a_chars, a_count, a_native}, Run{b_chars, b_count, b_native},
                                    ZtStringOptionIsCaseless(options));
    r_a_length = matched;
    r_b_length = matched;
}

bool ZtUnicodeBeginsWith(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                         uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t* r_length)
{
    uint32_t a_length, b_length;
    ZtUnicodeSharedPrefix(a_chars, a_count, a_native, b_chars, b_count, b_native, options, a_length,
                          b_length);
    if (b_length != b_count) return false;
    if (r_length != nullptr) *r_length = a_length;
    return true;
}

bool ZtUnicodeEndsWith(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                       uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t* r_length)
{
    uint32_t a_length, b_length;
    ZtUnicodeSharedSuffix(a_chars, a_count, a_native, b_chars, b_count, b_native, options, a_length,
                          b_length);
    if (b_length != b_count) return false;
    if (r_length != nullptr) *r_length = a_length;
    return true;
}

bool ZtUnicodeFirstIndexOfChar(const ZtChar* chars, uint32_t count, ZtCodepoint codepoint,
                               ZtStringOptions options, uint32_t& r_offset)
{
    if (codepoint > 0x10FFFF) return false;
    if (codepoint > 0xFFFF) {
        ZtChar high = ZtChar(((codepoint - 0x10000) >> 10) + 0xD800);
        ZtChar low = ZtChar(((codepoint - 0x10000) & 0x3FF) + 0xDC00);
        for (uint32_t i = 0; i + 1 < count; i++)
            if (chars[i] == high && chars[i + 1] == low) {
                r_offset = i;
                return true;
            }
        return false;
    }
    bool caseless = ZtStringOptionIsCaseless(options);
    ZtChar sought = FoldUnit(ZtChar(codepoint), caseless);
    for (uint32_t i = 0; i < count; i++)
        if (FoldUnit(chars[i], caseless) == sought) {
            r_offset = i;
            return true;
        }
    return false;
}

bool ZtUnicodeLastIndexOfChar(const ZtChar* chars, uint32_t count, ZtCodepoint codepoint,
                              ZtStringOptions options, uint32_t& r_offset)
{
    if (codepoint > 0x10FFFF) return false;
    if (codepoint > 0xFFFF) {
        ZtChar high = ZtChar(((codepoint - 0x10000) >> 10) + 0xD800);
        ZtChar low = ZtChar(((codepoint - 0x10000) & 0x3FF) + 0xDC00);
        for (uint32_t i = count; i >= 2; i--)
            if (chars[i - 2] == high && chars[i - 1] == low) {
                r_offset = i - 1;
                return true;
            }
        return false;
    }
    bool caseless = ZtStringOptionIsCaseless(options);
    ZtChar sought = FoldUnit(ZtChar(codepoint), caseless);
    for (uint32_t i = count; i > 0; i--)
        if (FoldUnit(chars[i - 1], caseless) == sought) {
            r_offset = i - 1;
            return true;
        }
    return false;
}

bool ZtUnicodeFind(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                   uint32_t b_count, bool b_native, ZtStringOptions options, ZtRange& r_range)
{
    uint32_t offset;
    if (!ZtUnicodeFirstIndexOf(a_chars, a_count, a_native, b_chars, b_count, b_native, options, offset))
        return false;
    r_range = ZtRange{offset, b_count};
    return true;
}

bool ZtUnicodeFirstIndexOf(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                           uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t& r_offset)
{
    if (a_count == 0 || b_count == 0 || b_count > a_count) return false;
    Run a{a_chars, a_count, a_native};
    Run b{b_chars, b_count, b_native};
    bool caseless = ZtStringOptionIsCaseless(options);
    for (uint32_t at = 0; at <= a_count - b_count; at++)
        if (MatchesAt(a, at, b, caseless)) {
            r_offset = at;
            return true;
        }
    return false;
}

bool ZtUnicodeLastIndexOf(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                          uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t& r_offset)
{
    if (a_count == 0 || b_count == 0 || b_count > a_count) return false;
    Run a{a_chars, a_count, a_native};
    Run b{b_chars, b_count, b_native};
    bool caseless = ZtStringOptionIsCaseless(options);
    for (uint32_t at = a_count - b_count + 1; at > 0; at--)
        if (MatchesAt(a, at - 1, b, caseless)) {
            r_offset = at - 1;
            return true;
        }
    return false;
}

bool ZtUnicodeContains(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                       uint32_t b_count, bool b_native, ZtStringOptions options)
{
    uint32_t ignored;
    return ZtUnicodeFirstIndexOf(a_chars, a_count, a_native, b_chars, b_count, b_native, options, ignored);
}

// Every element but "*" consumes exactly one text character, so remembering only the most recent star
// and retrying it one character further on is enough: the match costs at most text x pattern steps
// however many stars the pattern holds. The end of the pattern matches only the end of the text.
bool ZtUnicodeWildcardMatch(const void* text_chars, uint32_t text_count, bool text_native,
                            const void* pattern_chars, uint32_t pattern_count, bool pattern_native,
                            ZtStringOptions options)
{
    Run text{text_chars, text_count, text_native};
    Run pattern{pattern_chars, pattern_count, pattern_native};
    bool caseless = ZtStringOptionIsCaseless(options);

    uint32_t t = 0;
    uint32_t p = 0;
    bool have_star = false;
    uint32_t star_pattern = 0;
    uint32_t star_text = 0;
    while (t < text.count) {
        if (p < pattern.count && pattern.Unit(p) == '*') {
            while (p < pattern.count && pattern.Unit(p) == '*')
                p++;
            if (p == pattern.count) return true;
            have_star = true;
            star_pattern = p;
            star_text = t;
            continue;
        }
        if (p < pattern.count) {
            ElementMatch element = MatchElement(pattern, p, FoldedUnit(text, t, caseless), caseless);
            if (element.unterminated) return false;
            if (element.matched) {
                t++;
                p = element.next;
                continue;
            }
        }
        if (!have_star) return false;
        star_text++;
        t = star_text;
        p = star_pattern;
    }
    while (p < pattern.count && pattern.Unit(p) == '*')
        p++;
    return p == pattern.count;
}

ZtHashCode ZtUnicodeHash(const ZtChar* chars, uint32_t count, ZtStringOptions options)
{
    bool caseless = ZtStringOptionIsCaseless(options);
    ZtHashCode hash = 0x811C9DC5;
    for (uint32_t i = 0; i < count; i++) {
        ZtChar unit = FoldUnit(chars[i], caseless);
        hash = (hash ^ (unit & 0xFF)) * 16777619u;
        hash = (hash ^ (unit >> 8)) * 16777619u;
    }
    return hash;
}

// The extended grapheme cluster rules that concern single units: CR LF, controls, Hangul syllable
// sequences, extending and spacing marks, joiners and prepended characters.
bool ZtUnicodeTextIsGraphemeBoundary(ZtCodepoint before, ZtCodepoint after)
{
    int32_t a = u_getIntPropertyValue(UChar32(before), UCHAR_GRAPHEME_CLUSTER_BREAK);
    int32_t b = u_getIntPropertyValue(UChar32(after), UCHAR_GRAPHEME_CLUSTER_BREAK);
    if (a == U_GCB_CR && b == U_GCB_LF) return false;
    if (a == U_GCB_CONTROL || a == U_GCB_CR || a == U_GCB_LF) return true;
    if (b == U_GCB_CONTROL || b == U_GCB_CR || b == U_GCB_LF) return true;
    if (a == U_GCB_L && (b == U_GCB_L || b == U_GCB_V || b == U_GCB_LV || b == U_GCB_LVT)) return false;
    if ((a == U_GCB_LV || a == U_GCB_V) && (b == U_GCB_V || b == U_GCB_T)) return false;
    if ((a == U_GCB_LVT || a == U_GCB_T) && b == U_GCB_T) return false;
    if (b == U_GCB_EXTEND || b == U_GCB_ZWJ || b == U_GCB_SPACING_MARK) return false;
    if (a == U_GCB_PREPEND) return false;
    return true;
}

bool ZtUnicodeTextFirstStrongIsRightToLeft(const ZtChar* chars, uint32_t count)
{
    if (count > INT32_MAX) count = INT32_MAX;
    return ubidi_getBaseDirection(reinterpret_cast<const UChar*>(chars), int32_t(count)) == UBIDI_RTL;
}
