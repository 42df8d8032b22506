// Foundation strings: mapping between code-unit ranges and ranges of code points, characters
// (grapheme clusters), true words and sentences; grapheme boundaries; surrogate-pair arithmetic.
//
// Native text, and UTF-16 text that the analysis found basic (trivial), has one code point (character)
// per unit, so those mappings only clamp. Everything else walks the units from the start.

#include <unicode/ubrk.h>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_locale.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_unicode.h"
#include "foundation/string_private.h"

namespace {

// Stands in for code point values above 0x10FFFF, which have no UTF-16 form.
constexpr ZtCodepoint kReplacementCharacter = 0xFFFD;

// Break iterators without a locale follow the value library's shared locale.
constexpr const char* kSharedLocaleName = "en_US";

const char* BreakLocaleName(ZtLocaleRef locale)
{
    if (locale == nullptr) return kSharedLocaleName;
    const char* name = ZtLocaleGetICUName(locale);
    // A locale whose ICU name is null or empty is treated like no locale, so ubrk_open gets a
    // non-empty name either way.
    return name != nullptr && name[0] != 0 ? name : kSharedLocaleName;
}

bool IsHighSurrogate(ZtChar unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(ZtChar unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The end of a range, saturating rather than wrapping.
uint64_t EndOf(ZtRange range)
{
    // The sum is made in 64 bits, so offset 5 with length 0xFFFFFFFF gives 0x100000004 rather than
    // wrapping to 4. Comparing it with the string's length first is what lets the unmapping
    // functions add the same two numbers in 32 bits afterwards.
    return uint64_t(range.offset) + range.length;
}

// UTF-16 text walked code point by code point.
struct Units
{
    const ZtChar* chars;
    uint32_t length;

    // The number of units of the code point starting at `index` (below the length).
    uint32_t StepAt(uint32_t index) const
    {
        // A lone surrogate, or a high one in the last unit, counts as a code point of one unit, so
        // a walk over malformed text still advances. The length test comes before the read of the
        // following unit and keeps that read inside the text.
        if (IsHighSurrogate(chars[index]) && index + 1 < length && IsLowSurrogate(chars[index + 1])) return 2;
        return 1;
    }

    ZtCodepoint CodepointAt(uint32_t index) const
    {
        if (StepAt(index) == 2) return ZtStringSurrogatesToCodepoint(chars[index], chars[index + 1]);
        return chars[index];
    }

    // The start of the code point that ends at `index` (above 0).
    uint32_t StartOfCodepointBefore(uint32_t index) const
    {
        uint32_t start = index - 1;
        // Steps back over a pair only when both halves are there, mirroring StepAt, so walking
        // backwards lands on the same code point starts as walking forwards. The test for start
        // above 0 guards the read of the unit before it.
        if (start > 0 && IsLowSurrogate(chars[start]) && IsHighSurrogate(chars[start - 1])) start--;
        return start;
    }

    // The pairwise grapheme rule, except that CR followed by LF is one character (as in the string
    // analysis), so a line end counts once.
    bool IsBoundaryAt(uint32_t index) const
    {
        // Both neighbours are read, so the index must be above 0 and below the length. It must
        // also be the start of a code point, since CodepointAt would take the second half of a
        // pair for a lone surrogate.
        if (chars[index - 1] == '\r' && chars[index] == '\n') return false;
        return ZtUnicodeIsGraphemeClusterBoundary(CodepointAt(StartOfCodepointBefore(index)),
                                                  CodepointAt(index));
    }

    // The first grapheme boundary after `index`, or -1 when the end of the text comes first.
    int32_t NextBoundary(uint32_t index) const
    {
        uint32_t position = index;
        while (position < length) {
            position += StepAt(position);
            // The end of the text is never passed to IsBoundaryAt, which would read one unit
            // beyond it. Callers that need the last cluster's end use the length when they get -1.
            if (position >= length) return -1;
            if (IsBoundaryAt(position)) return int32_t(position);
        }
        return -1;
    }

    // The last grapheme boundary before `index` (clamped to the length) and above 0, or -1.
    int32_t PreviousBoundary(uint32_t index) const
    {
        uint32_t position = index < length ? index : length;
        while (position > 0) {
            position = StartOfCodepointBefore(position);
            // Position 0 has no unit before it to compare with, so the walk stops here instead of
            // asking IsBoundaryAt.
            if (position == 0) return -1;
            if (IsBoundaryAt(position)) return int32_t(position);
        }
        return -1;
    }
};

// The text's UTF-16 units, or false for native text (which needs no walk).
bool UnitsOf(const ZtStringRecord* record, Units& r_units)
{
    // On false r_units is left untouched, so callers must go to the record's native characters or
    // its length instead.
    if (ZtStringRecordIsNative(record)) return false;
    r_units = Units{record->chars, record->length};
    return true;
}

// A break iterator of one kind over the text (its UTF-16 units, widened into a buffer of its own for
// native text), closed with what it holds when it goes.
class BreakWalk
{
public:
    // The object owns the iterator and the widened buffer, and a copy would release both twice.
    BreakWalk(const BreakWalk&) = delete;
    BreakWalk& operator=(const BreakWalk&) = delete;
    BreakWalk() = default;
    ~BreakWalk()
    {
        // The iterator reads the text in place, so it is closed before the buffer it may be
        // reading is freed. For UTF-16 text it reads the string's own units, which therefore have
        // to stay alive and unchanged during the walk.
        if (m_iterator != nullptr) ubrk_close(m_iterator);
        ZtMemoryDeallocate(m_widened);
    }

    // False (no pending error) when the iterator cannot be had.
    bool Open(UBreakIteratorType kind, ZtLocaleRef locale, ZtStringRef string)
    {
        ZtStringRecord* record = ZtStringRecordFollow(string);
        length = record->length;
        const ZtChar* chars = record->chars;
        if (ZtStringRecordIsNative(record)) {
            if (length != 0) {
                if (!ZtMemoryAllocateTyped(size_t(length) * sizeof(ZtChar), m_widened)) {
                    ZtErrorRef error;
                    // The allocation failure is taken back and released here, which keeps the
                    // promise that false leaves no error pending.
                    if (ZtErrorCatch(error)) ZtValueRelease(error);
                    return false;
                }
                ZtUnicodeCharsMapFromNative(record->native_chars, length, m_widened);
            }
            chars = m_widened;
        }
        m_units = Units{chars, length};
        UErrorCode status = U_ZERO_ERROR;
        // Empty native text allocates no buffer and leaves chars null; this gives ICU a valid
        // pointer to go with the length of 0.
        static const UChar kNoText[1] = {0};
        m_iterator = ubrk_open(kind, BreakLocaleName(locale),
                               chars != nullptr ? reinterpret_cast<const UChar*>(chars) : kNoText,
                               int32_t(length), &status);
        // ICU warnings, such as falling back to a default locale's rules, do not count as
        // failures, so the iterator is kept in those cases.
        if (U_FAILURE(status)) {
            if (m_iterator != nullptr) ubrk_close(m_iterator);
            m_iterator = nullptr;
            return false;
        }
        return true;
    }

    // The next boundary, or -1 at the end.
    int32_t Next()
    {
        // Moves the same iterator that NextWord uses but leaves m_segment_start alone, so one walk
        // should use either Next or NextWord, not a mix of them.
        int32_t boundary = ubrk_next(m_iterator);
        return boundary == UBRK_DONE ? -1 : boundary;
    }

    // Whether a code point of [from, to) is a word part.
    bool HasWordPart(uint32_t from, uint32_t to) const
    {
        for (uint32_t i = from; i < to; i += m_units.StepAt(i))
            if (ZtStringCodepointIsWordPart(m_units.CodepointAt(i))) return true;
        return false;
    }

    // The next true word [r_start, r_end) after the last; false when there are no more.
    bool NextWord(uint32_t& r_start, uint32_t& r_end)
    {
        // ICU's word iterator also reports the stretches between words as segments. In "Hi, you"
        // the segments are "Hi", ",", " " and "you"; the comma and the space hold no letter or
        // digit and are passed over, so two words come out.
        for (;;) {
            int32_t boundary = Next();
            if (boundary < 0) return false;
            uint32_t from = m_segment_start;
            // Moved on before the segment is judged, so a rejected segment is not joined to the
            // front of the following word.
            m_segment_start = uint32_t(boundary);
            if (HasWordPart(from, uint32_t(boundary))) {
                r_start = from;
                r_end = uint32_t(boundary);
                return true;
            }
        }
    }

    // Public because the mapping functions return an empty range at this offset when the text runs
    // out.
    uint32_t length = 0;

private:
    UBreakIterator* m_iterator = nullptr;
    ZtChar* m_widened = nullptr;
    // Points at the same units the iterator walks, so ICU's boundaries can be used directly as
    // indices in HasWordPart.
    Units m_units = {nullptr, 0};
    uint32_t m_segment_start = 0;
};

} // namespace

// ---- Surrogates and code points.

ZtCodepoint ZtStringSurrogatesToCodepoint(ZtChar high, ZtChar low)
{
    // Each half carries ten bits, and adding 0x40 before the shift adds the 0x10000 at which pairs
    // begin. For 0xD83D and 0xDE00: 0x3D + 0x40 = 0x7D, shifted to 0x1F400, then 0x200 is or-ed
    // in, giving 0x1F600. The halves are masked, not checked, so the caller must know they form a
    // pair.
    return (((ZtCodepoint(high) & 0x3FF) + 0x40) << 10) | (ZtCodepoint(low) & 0x3FF);
}

// Returns how many units were written, 1 or 2, so r_units needs room for two.
uint32_t ZtStringCodepointToSurrogates(ZtCodepoint codepoint, ZtChar* r_units)
{
    if (codepoint > 0x10FFFF) codepoint = kReplacementCharacter;
    if (codepoint < 0x10000) {
        r_units[0] = ZtChar(codepoint);
        return 1;
    }
    // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset in the same addition. For
    // 0x1F600: 0x7D + 0xD7C0 = 0xD83D, and the low ten bits 0x200 give 0xDE00.
    r_units[0] = ZtChar((codepoint >> 10) + 0xD7C0);
    r_units[1] = ZtChar((codepoint & 0x3FF) | 0xDC00);
    return 2;
}

bool ZtStringIsValidSurrogatePair(ZtStringRef string, uint32_t index)
{
    Units units;
    if (!UnitsOf(ZtStringRecordFollow(string), units)) return false;
    // The index must be that of the high half; the low half of the same pair gives false, as does
    // an index at or past the end.
    return index < units.length && units.StepAt(index) == 2;
}

bool ZtStringCodepointIsWordPart(ZtCodepoint codepoint)
{
    return ZtUnicodeIsAlphabetic(codepoint) || ZtUnicodeIsDigit(codepoint);
}

ZtCodepoint ZtStringGetCodepointAtIndex(ZtStringRef string, uint32_t index)
{
    ZtRange units;
    // The index counts code points, not units. One past the end maps to an empty range and gives
    // 0, which is also what a real U+0000 in the text gives.
    if (!ZtStringMapCodepointIndices(string, ZtRange{index, 1}, units) || units.length == 0) return 0;
    ZtStringRecord* record = ZtStringRecordFollow(string);
    Units text;
    if (!UnitsOf(record, text)) return ZtUnicodeCharMapFromNative(record->native_chars[units.offset]);
    return text.CodepointAt(units.offset);
}

// ---- Code points.

bool ZtStringMapCodepointIndices(ZtStringRef string, ZtRange range, ZtRange& r_units)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    Units text;
    if (!UnitsOf(record, text) || ZtStringIsBasic(string)) {
        r_units = ZtStringClampRange(range, record->length);
        return true;
    }
    uint32_t position = 0;
    // In text of "a", a surrogate pair and "b", the range {1, 1} skips one unit, then takes a step
    // of two, giving the units {1, 2}. An offset past the last code point gives an empty range at
    // the end, and a length that is too long stops at the end.
    for (uint32_t skipped = 0; skipped < range.offset; skipped++) {
        if (position >= text.length) {
            r_units = ZtRange{text.length, 0};
            return true;
        }
        position += text.StepAt(position);
    }
    uint32_t start = position;
    for (uint32_t taken = 0; taken < range.length && position < text.length; taken++)
        position += text.StepAt(position);
    r_units = ZtRange{start, position - start};
    return true;
}

bool ZtStringUnmapCodepointIndices(ZtStringRef string, ZtRange units, ZtRange& r_range)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    // Unlike the mapping direction, a range that runs past the end is refused instead of clamped.
    if (EndOf(units) > record->length) return false;
    Units text;
    if (!UnitsOf(record, text) || ZtStringIsBasic(string)) {
        r_range = units;
        return true;
    }
    uint32_t end = units.offset + units.length;
    uint32_t before = 0;
    uint32_t inside = 0;
    // A code point is counted by where it starts. With "a", a pair and "b", the units {2, 2} begin
    // inside the pair: the starts 0 and 1 fall before and 3 falls inside, so the result is {2, 1}.
    for (uint32_t position = 0; position < end; position += text.StepAt(position)) {
        if (position < units.offset)
            before++;
        else
            inside++;
    }
    r_range = ZtRange{before, inside};
    return true;
}

// ---- Characters.

bool ZtStringIsGraphemeClusterBoundary(ZtStringRef string, uint32_t index)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    Units text;
    if (!UnitsOf(record, text) || ZtStringIsTrivial(string) || index == 0 || index >= text.length)
        return true;
    // An index between the halves of a pair is inside one code point. This is settled first
    // because IsBoundaryAt expects the start of a code point.
    if (IsLowSurrogate(text.chars[index]) && text.StepAt(index - 1) == 2) return false;
    return text.IsBoundaryAt(index);
}

int32_t ZtStringNextGraphemeBoundary(ZtStringRef string, uint32_t index)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    Units text;
    // Testing the index itself first keeps index + 1 from wrapping at the largest value. In a text
    // of 3 units, index 1 gives 2 and index 2 gives -1, since the end is not reported.
    if (!UnitsOf(record, text) || ZtStringIsTrivial(string))
        return index < record->length && index + 1 < record->length ? int32_t(index + 1) : -1;
    return text.NextBoundary(index);
}

int32_t ZtStringPreviousGraphemeBoundary(ZtStringRef string, uint32_t index)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    Units text;
    if (!UnitsOf(record, text) || ZtStringIsTrivial(string)) {
        uint32_t clamped = index < record->length ? index : record->length;
        return clamped > 0 ? int32_t(clamped - 1) : -1;
    }
    return text.PreviousBoundary(index);
}

bool ZtStringMapGraphemeIndices(ZtStringRef string, ZtRange range, ZtRange& r_units)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    Units text;
    if (!UnitsOf(record, text) || ZtStringIsTrivial(string)) {
        r_units = ZtStringClampRange(range, record->length);
        return true;
    }
    uint32_t start = 0;
    for (uint32_t skipped = 0; skipped < range.offset; skipped++) {
        int32_t next = text.NextBoundary(start);
        // No further boundary means the walk was already in the last cluster, so skipping that one
        // too leads to the end of the text. Empty text takes this way at once.
        if (next < 0) {
            r_units = ZtRange{text.length, 0};
            return true;
        }
        start = uint32_t(next);
    }
    uint32_t end = start;
    for (uint32_t taken = 0; taken < range.length; taken++) {
        int32_t next = text.NextBoundary(end);
        if (next < 0) {
            // The last cluster runs to the end of the text, which NextBoundary reports as -1, so
            // the end is filled in here.
            end = text.length;
            break;
        }
        end = uint32_t(next);
    }
    r_units = ZtRange{start, end - start};
    return true;
}

bool ZtStringUnmapGraphemeIndices(ZtStringRef string, ZtRange units, ZtRange& r_range)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    // A range past the end is cut to the text here, where the code point, word and sentence
    // versions return false.
    ZtRange clamped = ZtStringClampRange(units, record->length);
    Units text;
    if (!UnitsOf(record, text) || ZtStringIsTrivial(string)) {
        r_range = clamped;
        return true;
    }
    uint32_t end = clamped.offset + clamped.length;
    uint32_t before = 0;
    uint32_t inside = 0;
    // Visits the start of each cluster, beginning with 0. With clusters starting at 0, 1 and 3,
    // the units {2, 2} count 0 and 1 as before and 3 as inside, giving {2, 1}; a cluster that the
    // range cuts into at its front counts as before.
    for (int32_t position = 0; position >= 0 && uint32_t(position) < end;
         position = text.NextBoundary(position)) {
        if (uint32_t(position) < clamped.offset)
            before++;
        else
            inside++;
    }
    r_range = ZtRange{before, inside};
    return true;
}

// ---- True words and sentences.

bool ZtStringMapTrueWordIndices(ZtStringRef string, ZtLocaleRef locale, ZtRange range, ZtRange& r_units)
{
    BreakWalk walk;
    if (!walk.Open(UBRK_WORD, locale, string)) return false;
    uint32_t start, end;
    // Runs offset + 1 times, because the word at the offset must itself be read to learn where it
    // starts.
    for (uint32_t skipped = 0; skipped <= range.offset; skipped++) {
        if (!walk.NextWord(start, end)) {
            r_units = ZtRange{walk.length, 0};
            return true;
        }
    }
    if (range.length == 0) {
        r_units = ZtRange{start, 0};
        return true;
    }
    // Separate variables keep start at the first word while end moves on. Counting begins at 1
    // because the loop above has already read that word. In "one, two three" the range {0, 2}
    // gives the units {0, 8}, with the comma and space between the words included.
    uint32_t word_start, word_end;
    for (uint32_t taken = 1; taken < range.length && walk.NextWord(word_start, word_end); taken++)
        end = word_end;
    r_units = ZtRange{start, end - start};
    return true;
}

bool ZtStringUnmapTrueWordIndices(ZtStringRef string, ZtLocaleRef locale, ZtRange units, ZtRange& r_range)
{
    // Also ensures that the 32-bit sum for the end below cannot wrap.
    if (EndOf(units) > ZtStringGetLength(string)) return false;
    BreakWalk walk;
    if (!walk.Open(UBRK_WORD, locale, string)) return false;
    uint32_t end = units.offset + units.length;
    uint32_t before = 0;
    uint32_t inside = 0;
    uint32_t word_start, word_end;
    while (walk.NextWord(word_start, word_end) && word_start < end) {
        // A word counts as before only if it ends by the offset, so one that the range cuts into
        // is inside, unlike with code points and sentences. In "one two" the units {1, 4} touch
        // both words and give {0, 2}.
        if (word_end <= units.offset)
            before++;
        else
            inside++;
    }
    r_range = ZtRange{before, inside};
    return true;
}

bool ZtStringMapSentenceIndices(ZtStringRef string, ZtLocaleRef locale, ZtRange range, ZtRange& r_units)
{
    BreakWalk walk;
    if (!walk.Open(UBRK_SENTENCE, locale, string)) return false;
    uint32_t start = 0;
    // Each boundary from ICU ends one sentence and starts the next, so the offset is the number of
    // boundaries to pass. The first sentence needs none, as it starts at 0.
    for (uint32_t skipped = 0; skipped < range.offset; skipped++) {
        int32_t boundary = walk.Next();
        if (boundary < 0) {
            r_units = ZtRange{walk.length, 0};
            return true;
        }
        start = uint32_t(boundary);
    }
    uint32_t end = start;
    for (uint32_t taken = 0; taken < range.length; taken++) {
        int32_t boundary = walk.Next();
        // ICU reports the end of the text as a last boundary before it is done, so running out
        // here means fewer sentences were left than asked for.
        if (boundary < 0) {
            end = walk.length;
            break;
        }
        end = uint32_t(boundary);
    }
    r_units = ZtRange{start, end - start};
    return true;
}

bool ZtStringUnmapSentenceIndices(ZtStringRef string, ZtLocaleRef locale, ZtRange units, ZtRange& r_range)
{
    if (EndOf(units) > ZtStringGetLength(string)) return false;
    BreakWalk walk;
    if (!walk.Open(UBRK_SENTENCE, locale, string)) return false;
    uint32_t end = units.offset + units.length;
    uint32_t before = 0;
    uint32_t inside = 0;
    // The text's start is the first boundary.
    for (int32_t boundary = 0; boundary >= 0 && uint32_t(boundary) < end; boundary = walk.Next()) {
        // Sentences are counted by their start, so one that begins before the offset and reaches
        // into the range counts as before. The end of the text is not counted as a start, since
        // the range cannot go past it.
        if (uint32_t(boundary) < units.offset)
            before++;
        else
            inside++;
    }
    r_range = ZtRange{before, inside};
    return true;
}

// ---- By unit.

bool ZtStringMapIndices(ZtStringRef string, uint32_t unit, ZtRange range, ZtRange& r_units)
{
    switch (unit) {
    case kZtStringUnitCodeunit:
        // Code units are passed through as given, without clamping, so the caller's range may
        // still reach past the text.
        r_units = range;
        return true;
    case kZtStringUnitCodepoint:
        return ZtStringMapCodepointIndices(string, range, r_units);
    // Any unit other than code unit and code point is handled as grapheme clusters, here and in
    // the reverse mapping.
    default:
        return ZtStringMapGraphemeIndices(string, range, r_units);
    }
}

bool ZtStringUnmapIndices(ZtStringRef string, uint32_t unit, ZtRange units, ZtRange& r_range)
{
    switch (unit) {
    case kZtStringUnitCodeunit:
        // No length check is made for code units, whereas the code point case below returns false
        // for a range past the end.
        r_range = units;
        return true;
    case kZtStringUnitCodepoint:
        return ZtStringUnmapCodepointIndices(string, units, r_range);
    default:
        return ZtStringUnmapGraphemeIndices(string, units, r_range);
    }
}
