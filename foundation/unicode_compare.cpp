// Comparison, search, hashing and wildcard matching of runs of native or UTF-16 text under a comparison
// option. Both operands are read as streams of code points: case folded under the caseless options and,
// for UTF-16 text under the normalised options, in normalisation form C, segment by segment (see
// text_filter.h). Nothing builds a folded or normalised copy of the text.
//
// Under the options that do not normalise, a plain reader that folds inline stands in for the filter
// chain: it delivers exactly what the chain would, without a virtual call per code point.

#include "foundation/unicode_compare.h"

#include <optional>
#include <string_view>

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include "foundation/include/zt_unicode.h"
#include "foundation/text_filter.h"

namespace {

constexpr ZtCodepoint kNativeEnd = 0;
constexpr ZtCodepoint kUTF16End = 0xFFFF;
// The Greek small letter mu: the case folding of the native micro sign.
constexpr ZtCodepoint kFoldedMicroSign = 0x03BC;

struct Run
{
    const void* chars;
    uint32_t count;
    bool native;

    const ZtNativeChar* Bytes() const { return static_cast<const ZtNativeChar*>(chars); }
    const ZtChar* Units() const { return static_cast<const ZtChar*>(chars); }

    // The run's units [start, start + count).
    Run Sub(uint32_t start, uint32_t length) const
    {
        const void* at = native ? static_cast<const void*>(Bytes() + start) : Units() + start;
        return Run{at, length, native};
    }
};

bool Normalizes(ZtStringOptions options)
{
    return options == kZtStringOptionCompareNormalized || options == kZtStringOptionCompareCaselessNormalized;
}

bool ReadsNormalized(const Run& run, ZtStringOptions options)
{
    return !run.native && Normalizes(options);
}

ZtCodepoint Fold(ZtCodepoint codepoint)
{
    // ASCII folds by itself; searches spend most of their time here.
    if (codepoint < 0x80) return codepoint >= 'A' && codepoint <= 'Z' ? codepoint + 0x20 : codepoint;
    return ZtCodepoint(u_foldCase(UChar32(codepoint), U_FOLD_CASE_DEFAULT));
}

const UNormalizer2* NFC()
{
    static const UNormalizer2* s_nfc = nullptr;
    if (s_nfc == nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
        if (U_SUCCESS(status)) s_nfc = nfc;
    }
    return s_nfc;
}

// The source and case-folding filters of a chain in one plain object, with the same reading interface
// and the same offsets.
class DirectReader
{
public:
    DirectReader(const Run& run, bool caseless, bool backwards)
        : m_run(run), m_caseless(caseless), m_backwards(backwards)
    {}

    ZtCodepoint GetNextCodepoint() const
    {
        uint32_t units;
        ZtCodepoint codepoint = Read(units);
        return m_caseless ? Fold(codepoint) : codepoint;
    }
    bool AdvanceCursor()
    {
        if (m_cursor < m_run.count) {
            uint32_t units;
            Read(units);
            m_cursor += units;
        }
        return m_cursor < m_run.count;
    }
    bool HasData() const { return m_cursor < m_run.count; }
    void MarkText() { m_mark = m_cursor; }
    uint32_t GetMarkedLength() const { return m_mark + 1; }

private:
    ZtCodepoint Read(uint32_t& r_units) const
    {
        r_units = 1;
        if (m_cursor >= m_run.count) return m_run.native ? kNativeEnd : kUTF16End;
        uint32_t at = m_backwards ? m_run.count - m_cursor - 1 : m_cursor;
        if (m_run.native) return ZtUnicodeWindows1252ToCodepoint(m_run.Bytes()[at]);
        const ZtChar* units = m_run.Units();
        ZtChar unit = units[at];
        if (!m_backwards) {
            if (U16_IS_LEAD(unit) && at + 1 < m_run.count && U16_IS_TRAIL(units[at + 1])) {
                r_units = 2;
                return ZtUnicodeSurrogatesToCodepoint(unit, units[at + 1]);
            }
        } else if (U16_IS_TRAIL(unit) && at > 0 && U16_IS_LEAD(units[at - 1])) {
            r_units = 2;
            return ZtUnicodeSurrogatesToCodepoint(units[at - 1], unit);
        }
        return unit;
    }

    Run m_run;
    uint32_t m_cursor = 0;
    uint32_t m_mark = UINT32_MAX;
    bool m_caseless;
    bool m_backwards;
};

// Calls `fn` with a reader over the run under the option: a filter chain when the run is normalised,
// else a plain reader.
template <typename Fn> auto WithReader(const Run& run, ZtStringOptions options, bool backwards, Fn&& fn)
{
    if (ReadsNormalized(run, options)) {
        ZtTextFilterChain chain(run.chars, run.count, run.native, options, backwards);
        return fn(chain);
    }
    DirectReader reader(run, ZtStringOptionIsCaseless(options), backwards);
    return fn(reader);
}

template <typename Fn>
auto WithReaders(const Run& a, const Run& b, ZtStringOptions options, bool backwards, Fn&& fn)
{
    return WithReader(a, options, backwards, [&](auto& reader_a) {
        return WithReader(b, options, backwards, [&](auto& reader_b) { return fn(reader_a, reader_b); });
    });
}

struct Lengths
{
    uint32_t a;
    uint32_t b;
};

// Advances both readers over their longest common beginning; the lengths are how far each got, in
// its run's own units.
template <typename A, typename B> Lengths CommonPrefix(A& a, B& b)
{
    while (a.HasData() && b.HasData() && a.GetNextCodepoint() == b.GetNextCodepoint()) {
        a.AdvanceCursor();
        b.AdvanceCursor();
    }
    a.MarkText();
    b.MarkText();
    return Lengths{a.GetMarkedLength() - 1, b.GetMarkedLength() - 1};
}

Lengths CommonAffix(const Run& a, const Run& b, ZtStringOptions options, bool backwards)
{
    if (a.count == 0 || b.count == 0) return Lengths{0, 0};
    return WithReaders(a, b, options, backwards,
                       [](auto& reader_a, auto& reader_b) { return CommonPrefix(reader_a, reader_b); });
}

// What a reader over the run from `at` (forwards) or up to `at` (backwards) delivers first, or the
// end value when that is nothing. For normalised text the whole chain is consulted only where the
// code point there could take part in a composition.
ZtCodepoint FirstCodepoint(const Run& run, uint32_t at, ZtStringOptions options, bool backwards)
{
    Run part = backwards ? run.Sub(0, at) : run.Sub(at, run.count - at);
    DirectReader reader(part, ZtStringOptionIsCaseless(options), backwards);
    if (!reader.HasData()) return run.native ? kNativeEnd : kUTF16End;
    ZtCodepoint first = reader.GetNextCodepoint();
    if (!ReadsNormalized(run, options)) return first;

    const UNormalizer2* nfc = NFC();
    if (nfc != nullptr && u_getIntPropertyValue(UChar32(first), UCHAR_NFC_QUICK_CHECK) != UNORM_NO) {
        if (!backwards) {
            // Forwards: alone in its segment when what follows starts a segment of its own.
            reader.AdvanceCursor();
            if (!reader.HasData() || unorm2_hasBoundaryBefore(nfc, UChar32(reader.GetNextCodepoint())))
                return first;
        } else if (unorm2_hasBoundaryBefore(nfc, UChar32(first))) {
            // Backwards: alone when it starts a segment.
            return first;
        }
    }
    ZtTextFilterChain chain(part.chars, part.count, part.native, options, backwards);
    return chain.HasData() ? chain.GetNextCodepoint() : kUTF16End;
}

// Whether a match may begin or end at the offset: never between the halves of a surrogate pair, and in
// normalised text only where the code point there starts a normalisation segment, so that no match
// takes part of a composed character.
bool IsMatchBoundary(const Run& run, uint32_t at, ZtStringOptions options)
{
    if (run.native || at == 0 || at >= run.count) return true;
    const ZtChar* units = run.Units();
    if (U16_IS_TRAIL(units[at]) && U16_IS_LEAD(units[at - 1])) return false;
    if (!Normalizes(options)) return true;
    const UNormalizer2* nfc = NFC();
    if (nfc == nullptr) return true;
    DirectReader reader(run.Sub(at, run.count - at), ZtStringOptionIsCaseless(options), false);
    return unorm2_hasBoundaryBefore(nfc, UChar32(reader.GetNextCodepoint()));
}

// Search for b in a, forwards from offset 0 or backwards from the end, one unit at a time. Forwards the
// result is the offset where b begins and the length of a that it matched; backwards the offset where
// the match ends and that length.
bool SearchRuns(const Run& a, const Run& b, ZtStringOptions options, bool backwards, ZtRange& r_found)
{
    if (a.count == 0 || b.count == 0) return false;
    ZtCodepoint b_first = FirstCodepoint(b, backwards ? b.count : 0, options, backwards);
    // Forwards through UTF-16 text that is not normalised, a unit that is not a surrogate is its own
    // code point: candidates are told apart without a reader.
    bool plain_units = !backwards && !a.native && !ReadsNormalized(a, options);
    bool caseless = ZtStringOptionIsCaseless(options);
    for (uint32_t step = 0; step < a.count; step++) {
        uint32_t at = backwards ? a.count - step : step;
        if (plain_units && !U16_IS_SURROGATE(a.Units()[at])) {
            ZtCodepoint unit = a.Units()[at];
            if ((caseless ? Fold(unit) : unit) != b_first) continue;
        } else if (FirstCodepoint(a, at, options, backwards) != b_first) {
            continue;
        }
        if (!IsMatchBoundary(a, at, options)) continue;
        Run part = backwards ? a.Sub(0, at) : a.Sub(at, a.count - at);
        Lengths matched = CommonAffix(part, b, options, backwards);
        if (matched.b == b.count &&
            IsMatchBoundary(a, backwards ? at - matched.a : at + matched.a, options)) {
            r_found = ZtRange{at, matched.a};
            return true;
        }
    }
    return false;
}

constexpr uint32_t kWidenedNeedleUnits = 256;

// A UTF-16 haystack under the exact option: code units compare like code points, except that a match
// must not split a surrogate pair at either end.
bool FindExactUnits(const Run& a, const Run& b, ZtRange& r_found)
{
    std::u16string_view haystack(a.Units(), a.count);
    std::u16string_view needle(b.Units(), b.count);
    // A short native needle is widened on the stack; its units are its code points.
    ZtChar widened[kWidenedNeedleUnits];
    if (b.native) {
        ZtUnicodeCharsMapFromNative(b.Bytes(), b.count, widened);
        needle = std::u16string_view(widened, b.count);
    }
    size_t at = 0;
    while ((at = haystack.find(needle, at)) != std::u16string_view::npos) {
        if (IsMatchBoundary(a, uint32_t(at), kZtStringOptionCompareExact) &&
            IsMatchBoundary(a, uint32_t(at + needle.size()), kZtStringOptionCompareExact)) {
            r_found = ZtRange{uint32_t(at), b.count};
            return true;
        }
        at++;
    }
    return false;
}

// A code point searched for under the option: folded for the caseless ones.
ZtCodepoint SoughtCodepoint(ZtCodepoint codepoint, ZtStringOptions options)
{
    return ZtStringOptionIsCaseless(options) ? Fold(codepoint) : codepoint;
}

template <typename Reader> bool FindCodepoint(Reader& reader, ZtCodepoint sought, uint32_t& r_offset)
{
    while (reader.HasData()) {
        if (reader.GetNextCodepoint() == sought) {
            reader.MarkText();
            r_offset = reader.GetMarkedLength() - 1;
            return true;
        }
        reader.AdvanceCursor();
    }
    return false;
}

// ---- Wildcards.

// Matches one pattern element (a plain character, "?" or a set) against the text code point `t`,
// reading the element from the pattern. A pattern that ends inside a set is `unterminated`.
struct ElementMatch
{
    bool matched;
    bool unterminated;
};

template <typename Pattern> ElementMatch MatchElement(Pattern& pattern, ZtCodepoint t)
{
    ZtCodepoint p = pattern.GetNextCodepoint();
    pattern.AdvanceCursor();
    if (p == '?') return ElementMatch{true, false};
    if (p != '[') return ElementMatch{p == t, false};

    bool negated = pattern.HasData() && pattern.GetNextCodepoint() == '!';
    if (negated) pattern.AdvanceCursor();
    bool in_set = false;
    bool first = true;
    bool have_previous = false;
    ZtCodepoint previous = 0;
    while (pattern.HasData()) {
        ZtCodepoint member = pattern.GetNextCodepoint();
        pattern.AdvanceCursor();
        if (member == ']' && !first) return ElementMatch{in_set != negated, false};
        if (member == '-' && !first && have_previous && pattern.HasData() &&
            pattern.GetNextCodepoint() != ']') {
            ZtCodepoint upper = pattern.GetNextCodepoint();
            pattern.AdvanceCursor();
            if (t >= previous && t <= upper) in_set = true;
            have_previous = false;
        } else {
            if (member == t) in_set = true;
            previous = member;
            have_previous = true;
        }
        first = false;
    }
    return ElementMatch{false, true};
}

// Every element but "*" consumes exactly one text code point, so it is enough to remember the most
// recent star and, on a mismatch, let it take one more code point: the match costs at most text x
// pattern steps however many stars the pattern holds. The pattern's end matches only the text's end.
template <typename Text, typename Pattern> bool MatchWildcard(Text& text, Pattern& pattern)
{
    std::optional<Text> star_text;
    std::optional<Pattern> star_pattern;
    while (text.HasData()) {
        if (pattern.HasData() && pattern.GetNextCodepoint() == '*') {
            while (pattern.HasData() && pattern.GetNextCodepoint() == '*')
                pattern.AdvanceCursor();
            if (!pattern.HasData()) return true;
            star_text = text;
            star_pattern = pattern;
            continue;
        }
        if (pattern.HasData()) {
            ElementMatch element = MatchElement(pattern, text.GetNextCodepoint());
            if (element.unterminated) return false;
            if (element.matched) {
                text.AdvanceCursor();
                continue;
            }
        }
        if (!star_text) return false;
        star_text->AdvanceCursor();
        text = *star_text;
        pattern = *star_pattern;
    }
    while (pattern.HasData() && pattern.GetNextCodepoint() == '*')
        pattern.AdvanceCursor();
    return !pattern.HasData();
}

} // namespace

int32_t ZtUnicodeCompare(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                         uint32_t b_count, bool b_native, ZtStringOptions options)
{
    Run a{a_chars, a_count, a_native};
    Run b{b_chars, b_count, b_native};
    return WithReaders(a, b, options, false, [](auto& reader_a, auto& reader_b) {
        while (reader_a.HasData() && reader_b.HasData()) {
            ZtCodepoint x = reader_a.GetNextCodepoint();
            ZtCodepoint y = reader_b.GetNextCodepoint();
            if (x != y) return int32_t(x) - int32_t(y);
            reader_a.AdvanceCursor();
            reader_b.AdvanceCursor();
        }
        if (reader_a.HasData()) return 1;
        if (reader_b.HasData()) return -1;
        return 0;
    });
}

void ZtUnicodeSharedPrefix(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                           uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t& r_a_length,
                           uint32_t& r_b_length)
{
    Lengths lengths =
        CommonAffix(Run{a_chars, a_count, a_native}, Run{b_chars, b_count, b_native}, options, false);
    r_a_length = lengths.a;
    r_b_length = lengths.b;
}

void ZtUnicodeSharedSuffix(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                           uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t& r_a_length,
                           uint32_t& r_b_length)
{
    Lengths lengths =
        CommonAffix(Run{a_chars, a_count, a_native}, Run{b_chars, b_count, b_native}, options, true);
    r_a_length = lengths.a;
    r_b_length = lengths.b;
}

bool ZtUnicodeBeginsWith(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                         uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t* r_length)
{
    Lengths lengths =
        CommonAffix(Run{a_chars, a_count, a_native}, Run{b_chars, b_count, b_native}, options, false);
    if (lengths.b != b_count) return false;
    if (r_length != nullptr) *r_length = lengths.a;
    return true;
}

bool ZtUnicodeEndsWith(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                       uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t* r_length)
{
    Lengths lengths =
        CommonAffix(Run{a_chars, a_count, a_native}, Run{b_chars, b_count, b_native}, options, true);
    if (lengths.b != b_count) return false;
    if (r_length != nullptr) *r_length = lengths.a;
    return true;
}

bool ZtUnicodeFirstIndexOfChar(const ZtChar* chars, uint32_t count, ZtCodepoint codepoint,
                               ZtStringOptions options, uint32_t& r_offset)
{
    if (codepoint > 0x10FFFF) return false;
    ZtCodepoint sought = SoughtCodepoint(codepoint, options);
    return WithReader(Run{chars, count, false}, options, false,
                      [&](auto& reader) { return FindCodepoint(reader, sought, r_offset); });
}

bool ZtUnicodeLastIndexOfChar(const ZtChar* chars, uint32_t count, ZtCodepoint codepoint,
                              ZtStringOptions options, uint32_t& r_offset)
{
    if (codepoint > 0x10FFFF) return false;
    ZtCodepoint sought = SoughtCodepoint(codepoint, options);
    uint32_t from_end;
    if (!WithReader(Run{chars, count, false}, options, true,
                    [&](auto& reader) { return FindCodepoint(reader, sought, from_end); }))
        return false;
    r_offset = count - from_end - 1;
    return true;
}

bool ZtUnicodeFind(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                   uint32_t b_count, bool b_native, ZtStringOptions options, ZtRange& r_range)
{
    Run a{a_chars, a_count, a_native};
    Run b{b_chars, b_count, b_native};
    if (a_count == 0 || b_count == 0) return false;
    if (options == kZtStringOptionCompareExact && !a_native && (!b_native || b_count <= kWidenedNeedleUnits))
        return FindExactUnits(a, b, r_range);
    return SearchRuns(a, b, options, false, r_range);
}

bool ZtUnicodeFirstIndexOf(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                           uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t& r_offset)
{
    ZtRange found;
    if (!ZtUnicodeFind(a_chars, a_count, a_native, b_chars, b_count, b_native, options, found)) return false;
    r_offset = found.offset;
    return true;
}

bool ZtUnicodeLastIndexOf(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                          uint32_t b_count, bool b_native, ZtStringOptions options, uint32_t& r_offset)
{
    ZtRange found;
    if (!SearchRuns(Run{a_chars, a_count, a_native}, Run{b_chars, b_count, b_native}, options, true, found))
        return false;
    r_offset = found.offset - found.length;
    return true;
}

bool ZtUnicodeContains(const void* a_chars, uint32_t a_count, bool a_native, const void* b_chars,
                       uint32_t b_count, bool b_native, ZtStringOptions options)
{
    uint32_t ignored;
    return ZtUnicodeFirstIndexOf(a_chars, a_count, a_native, b_chars, b_count, b_native, options, ignored);
}

bool ZtUnicodeWildcardMatch(const void* text_chars, uint32_t text_count, bool text_native,
                            const void* pattern_chars, uint32_t pattern_count, bool pattern_native,
                            ZtStringOptions options)
{
    return WithReaders(Run{text_chars, text_count, text_native},
                       Run{pattern_chars, pattern_count, pattern_native}, options, false,
                       [](auto& text, auto& pattern) { return MatchWildcard(text, pattern); });
}

ZtHashCode ZtUnicodeHash(const ZtChar* chars, uint32_t count, ZtStringOptions options)
{
    return WithReader(Run{chars, count, false}, options, false, [](auto& reader) {
        ZtHashCode hash = 0x811C9DC5;
        while (reader.HasData()) {
            ZtCodepoint unit = reader.GetNextCodepoint() & 0xFFFF;
            hash = (hash ^ (unit & 0xFF)) * 16777619u;
            hash = (hash ^ (unit >> 8)) * 16777619u;
            reader.AdvanceCursor();
        }
        return hash;
    });
}

bool ZtUnicodeTextCantEqualNative(const ZtChar* chars, uint32_t count, ZtStringOptions options)
{
    bool caseless = ZtStringOptionIsCaseless(options);
    bool normalized = Normalizes(options);
    const UNormalizer2* nfc = normalized ? NFC() : nullptr;
    if (normalized && nfc == nullptr) return false;
    uint32_t i = 0;
    while (i < count) {
        UChar32 c;
        U16_NEXT(chars, i, count, c);
        ZtCodepoint seen = caseless ? Fold(ZtCodepoint(c)) : ZtCodepoint(c);
        ZtNativeChar ignored;
        bool native_form = (seen <= 0xFFFF && ZtUnicodeCharMapToNative(ZtChar(seen), ignored)) ||
                           (caseless && seen == kFoldedMicroSign);
        if (native_form) continue;
        // Under normalisation a character can still join its neighbours into native text, unless
        // normalisation never touches it.
        if (!normalized || unorm2_isInert(nfc, UChar32(seen))) return true;
    }
    return false;
}

bool ZtUnicodeTextIsGraphemeBoundary(ZtCodepoint before, ZtCodepoint after)
{
    return ZtUnicodeIsGraphemeClusterBoundary(before, after);
}

bool ZtUnicodeTextFirstStrongIsRightToLeft(const ZtChar* chars, uint32_t count)
{
    if (count > INT32_MAX) count = INT32_MAX;
    return ubidi_getBaseDirection(reinterpret_cast<const UChar*>(chars), int32_t(count)) == UBIDI_RTL;
}
