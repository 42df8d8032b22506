// Text chunks: resolving script positions, locating chunks and marking them.

#include "engine/exec/strings/text_chunks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/globals.h"
#include "engine/core/util.h"
#include "engine/exec/chunk_iterators.h"
#include "engine/exec/exec_failure.h"
#include "engine/script/exec_context.h"

#ifndef ZT_NEVER
// This is only a branch hint for the compiler and does not change the result. The double negation
// turns any true value into 1, so that it compares properly with the expected 0.
#define ZT_NEVER(condition) __builtin_expect(!!(condition), 0)
#endif

namespace {

constexpr ZtChar kLineFeed = 0x0A;
constexpr ZtChar kParagraphSeparator = 0x2029;

// Looks at a single code unit. The caller keeps the offset inside the text.
bool IsWhite(ZtStringRef text, uint32_t offset)
{
    ZtChar unit = ZtStringGetCharAtIndex(text, offset);
    // ASCII answers without the character database.
    if (unit < 0x80) return unit == ' ' || (unit >= 0x09 && unit <= 0x0D);
    return ZtUnicodeIsWhitespace(unit);
}

// The sum is formed in 64 bits because counts can be as large as 4294967295. With start 10, that
// length and limit 50 the result is 50, where a 32-bit sum would wrap to 9. A start beyond the
// limit also gives the limit.
uint32_t ClampedEnd(uint64_t start, uint64_t length, uint32_t limit)
{
    uint64_t end = start + length;
    return end > limit ? limit : uint32_t(end);
}

// The number of chunks the text (string or data) has within the range; a data value counts bytes.
bool CountUnits(ZtExecContext& context, ZtChunkType type, ZtValueRef text, const ZtRange* range,
                uint32_t& r_total)
{
    // Data is measured in bytes whatever chunk type was asked for. Any value that is not data is
    // taken to be a string without a further check, so callers must pass one or the other.
    if (ZtValueGetTypeCode(text) == kZtValueTypeCodeData) {
        uint32_t length = ZtDataGetLength(ZtDataRef(text));
        // The start is clamped before the subtraction below. Otherwise a range that begins past
        // the end would make the unsigned difference wrap to a huge count.
        uint32_t start = range != nullptr ? std::min(range->offset, length) : 0;
        r_total = range != nullptr ? ClampedEnd(start, range->length, length) - start : length;
        return true;
    }
    ZtStringRef string = ZtStringRef(text);
    uint32_t length = ZtStringGetLength(string);
    uint32_t start = range != nullptr ? range->offset : 0;
    uint32_t count = range != nullptr ? range->length : length;
    if (type == kZtChunkTypeCodeunit) {
        start = std::min(start, length);
        r_total = ClampedEnd(start, count, length) - start;
        return true;
    }
    // The start goes on unclamped, because the counting function answers 0 for a start beyond the
    // text.
    return ZtTextCountChunksInRange(context, type, string, start, count, r_total);
}

// A script range as (skip, count), 64-bit so that no position wraps.
void ResolveRange(int64_t first, int64_t last, int64_t total, uint32_t& r_skip, uint32_t& r_count)
{
    // Positions are 1-based and negative ones count back from the total. With a total of 5, "2 to
    // 3" gives start 1, end 3 and count 2, and "-2 to -1" gives start 3, end 5 and count 2.
    int64_t start = first >= 0 ? first - 1 : total + first;
    int64_t end = last >= 0 ? last : total + last + 1;
    // A range that begins before the first chunk is clipped, not refused. With a total of 5, "-7
    // to -4" has start -2 and end 2, which becomes skip 0 and count 2. A reversed range such as "4
    // to 2" ends up with count 0.
    int64_t count = start < 0 ? end : end - start;
    if (start < 0) start = 0;
    if (count < 0) count = 0;
    r_skip = uint32_t(std::min<int64_t>(start, UINT32_MAX));
    r_count = uint32_t(std::min<int64_t>(count, UINT32_MAX));
}

bool IsDelimited(ZtChunkType type)
{
    // These are the two types whose delimiter is set in the running context, and the only ones for
    // which missing delimiters are padded in.
    return type == kZtChunkTypeLine || type == kZtChunkTypeItem;
}

ZtStringRef DelimiterOf(ZtExecContext& context, ZtChunkType type)
{
    // The reference still belongs to the context; the code that uses it here does not release it.
    return type == kZtChunkTypeLine ? context.GetLineDelimiter() : context.GetItemDelimiter();
}

// The range's text: the text itself when the range covers it, else a copy of the part.
bool RangeText(ZtStringRef text, uint32_t start, uint32_t limit, ZtStringRef& r_part)
{
    // Both branches hand the caller a reference to release, so the retained original and the
    // copied part are treated alike afterwards.
    if (start == 0 && limit == ZtStringGetLength(text)) {
        r_part = ZtRetain(text);
        return true;
    }
    return ZtStringCopySubstring(text, ZtRange{start, limit - start}, r_part);
}

// Finds a delimiter in [from, to). A one-unit delimiter below "A" always matches exactly, so it is
// searched for in the text's own storage; any other goes through the string search.
class DelimiterSearch
{
public:
    // Keeps the references and raw character pointers without retaining anything. The text must
    // therefore stay alive and unchanged for as long as the search object is used.
    DelimiterSearch(ZtStringRef text, ZtStringRef delimiter, ZtStringOptions options)
        : m_text(text), m_delimiter(delimiter), m_options(options)
    {
        if (ZtStringGetLength(delimiter) == 1 && ZtStringGetCharAtIndex(delimiter, 0) < 'A') {
            m_unit = ZtStringGetCharAtIndex(delimiter, 0);
            // Native storage is tried first and the wide units only when there is none. If neither
            // pointer is available, Find falls through to the string search.
            m_native = ZtStringGetNativeCharPtr(text);
            m_units = m_native == nullptr ? ZtStringGetCharPtr(text) : nullptr;
        }
    }

    bool Find(uint32_t from, uint32_t to, ZtRange& r_found) const
    {
        // An empty or inverted range ends the search here, which also keeps the unsigned "to -
        // from" below from wrapping.
        if (from >= to) return false;
        if (m_native != nullptr) {
            // The unit is below "A", so it fits in the single byte that memchr compares.
            const void* hit = std::memchr(m_native + from, int(m_unit), to - from);
            if (hit == nullptr) return false;
            // The offset counts from the start of the whole text, not from "from". The locating
            // loops rely on this when they move their position on.
            r_found = ZtRange{uint32_t(static_cast<const ZtNativeChar*>(hit) - m_native), 1};
            return true;
        }
        if (m_units != nullptr) {
            for (uint32_t at = from; at < to; ++at)
                if (m_units[at] == m_unit) {
                    r_found = ZtRange{at, 1};
                    return true;
                }
            return false;
        }
        return ZtStringFind(m_text, ZtRange{from, to - from}, m_delimiter, m_options, &r_found);
    }

private:
    ZtStringRef m_text;
    ZtStringRef m_delimiter;
    ZtStringOptions m_options;
    ZtChar m_unit = 0;
    // At most one of these two pointers is set. With both null the general search is used.
    const ZtNativeChar* m_native = nullptr;
    const ZtChar* m_units = nullptr;
};

// Steps over "skip" delimiters to find the start, then looks for the delimiter that closes the
// last wanted chunk. r_missing must come in as 0, because it is written only when the text runs
// out of delimiters and is read again further down.
bool LocateDelimited(ZtExecContext& context, ZtStringRef text, uint32_t pos, uint32_t limit, ZtChunkType type,
                     uint32_t skip, uint32_t count, uint32_t range_start, bool whole, uint32_t& r_start,
                     uint32_t& r_end, uint32_t& r_missing)
{
    DelimiterSearch search(text, DelimiterOf(context, type), context.GetStringComparisonType());
    uint32_t before_length = 0;
    uint32_t left = skip;
    for (; left > 0; --left) {
        ZtRange found;
        if (!search.Find(pos, limit, found)) break;
        pos = found.offset + found.length;
        before_length = found.length;
    }
    // The wanted chunk lies past the end, so the result is an empty range at the limit, with the
    // number of delimiters that would have to be added. For "a,b" and skip 4 one comma is found,
    // which leaves 3 missing and start and end both at 3.
    if (left > 0) {
        pos = limit;
        r_missing = left;
    }
    uint32_t start = pos;
    uint32_t end = limit;
    uint32_t after_length = 0;
    for (uint32_t i = 0; i < count; ++i) {
        ZtRange found;
        // With fewer chunks than asked for, the range simply runs to the limit and this is not
        // counted as missing.
        if (!search.Find(pos, limit, found)) {
            end = limit;
            break;
        }
        if (i + 1 == count) {
            end = found.offset;
            after_length = found.length;
            break;
        }
        pos = found.offset + found.length;
        before_length = found.length;
    }
    // Taking a whole chunk removes one delimiter with it, so that none is left over. In "a,b,c"
    // item 2 becomes "b," (2 to 4). Item 3 has no delimiter after it and takes the one before,
    // giving ",c" (3 to 5). A chunk that does not exist takes none.
    if (whole) {
        if (end < limit)
            end += after_length;
        else if (start > range_start && r_missing == 0)
            start -= before_length;
    }
    r_start = start;
    r_end = end;
    return true;
}

bool LocateParagraphs(ZtStringRef text, uint32_t pos, uint32_t limit, uint32_t skip, uint32_t count,
                      uint32_t range_start, bool whole, uint32_t& r_start, uint32_t& r_end,
                      uint32_t& r_missing)
{
    uint32_t left = skip;
    for (; left > 0; --left) {
        uint32_t found;
        // The position is tested first, so that "limit - pos" is never computed from a position
        // beyond the limit.
        if (pos >= limit || !ZtStringFirstIndexOfCharInRange(text, kLineFeed, ZtRange{pos, limit - pos},
                                                             kZtStringOptionCompareExact, found))
            break;
        pos = found + 1;
    }
    if (left > 0) {
        pos = limit;
        r_missing = left;
    }
    uint32_t start = pos;
    uint32_t end = limit;
    bool ended_by_separator = false;
    for (uint32_t i = 0; i < count; ++i) {
        // A position at the limit means the last paragraph is empty, as after a closing line feed,
        // so there is nothing left to search.
        if (pos >= limit) {
            end = limit;
            break;
        }
        uint32_t line_feed, separator;
        ZtRange rest{pos, limit - pos};
        bool has_line_feed =
            ZtStringFirstIndexOfCharInRange(text, kLineFeed, rest, kZtStringOptionCompareExact, line_feed);
        bool has_separator = ZtStringFirstIndexOfCharInRange(text, kParagraphSeparator, rest,
                                                             kZtStringOptionCompareExact, separator);
        if (!has_line_feed && !has_separator) {
            end = limit;
            break;
        }
        // The nearer of the two separators ends the paragraph. The min is reached only when both
        // were found, since an index from a failed search must not be used.
        uint32_t next = !has_separator   ? line_feed
                        : !has_line_feed ? separator
                                         : std::min(line_feed, separator);
        if (i + 1 == count) {
            end = next;
            ended_by_separator = true;
            break;
        }
        pos = next + 1;
    }
    // As with lines and items, the separator after the paragraph goes with it, or the one before
    // it when the paragraph is last. Both separators are one unit long, hence the fixed 1.
    if (whole) {
        if (end < limit && ended_by_separator)
            end += 1;
        else if (start > range_start && r_missing == 0)
            start -= 1;
    }
    r_start = start;
    r_end = end;
    return true;
}

// Words have no countable delimiter, so a shortage is not reported: when the text holds too few
// words the result is simply an empty or shorter range.
void LocateWords(ZtExecContext& context, ZtStringRef text, uint32_t pos, uint32_t limit, uint32_t skip,
                 uint32_t count, uint32_t range_start, bool whole, uint32_t& r_start, uint32_t& r_end)
{
    ZtStringRef line_delimiter = context.GetLineDelimiter();
    ZtStringOptions options = context.GetStringComparisonType();
    // Leading white space belongs to no word, so scanning has to start after it.
    while (pos < limit && IsWhite(text, pos))
        ++pos;
    for (uint32_t i = 0; i < skip && pos < limit; ++i) {
        uint32_t before = pos;
        ZtChunkScanWord(text, line_delimiter, options, true, pos);
        // Leaves the loop when the scan makes no progress. Further rounds would start from the
        // same place, and skip can be in the billions.
        if (ZT_NEVER(pos == before)) break;
    }
    // The scanner is given the text but not the limit, so it can run past the end of an outer
    // chunk. Clamping here and at the end keeps the result inside the range.
    uint32_t start = std::min(pos, limit);
    for (uint32_t i = 0; i < count && pos < limit; ++i) {
        uint32_t before = pos;
        // The flag is true for all words but the last one wanted, so the final scan is made
        // differently from those that only move on to a next word.
        ZtChunkScanWord(text, line_delimiter, options, i + 1 < count, pos);
        if (ZT_NEVER(pos == before)) break;
    }
    uint32_t end = std::min(pos, limit);
    // A whole word takes the white space after it. If that reaches the limit, it takes the white
    // space before it as well, so removing the last word leaves no trailing space. In "one two
    // three", word 2 becomes "two " (4 to 8) and word 3 becomes " three" (7 to 13).
    if (whole) {
        while (end < limit && IsWhite(text, end))
            ++end;
        if (end == limit && start > range_start) {
            while (start > range_start && IsWhite(text, start - 1))
                --start;
        }
    } else {
        // Without the whole-chunk flag the range holds the words alone. Trailing white space is
        // cut off, though never back beyond the start.
        while (end > start && IsWhite(text, end - 1))
            --end;
    }
    r_start = start;
    r_end = end;
}

bool LocateTokens(ZtExecContext& context, ZtStringRef text, uint32_t range_start, uint32_t limit,
                  uint32_t skip, uint32_t count, uint32_t& r_start, uint32_t& r_end)
{
    // The iterator is owned here and must be deleted on every path once it has been created. A
    // null result is left for the caller to report.
    ZtChunkIterator* tokens =
        ZtChunkIteratorCreateForRange(context, text, range_start, limit - range_start, kZtChunkTypeToken);
    if (tokens == nullptr) return false;
    // A scan that ends (or fails) leaves an empty token where it stopped: at the range start when no
    // token was read, else at the range's end.
    uint32_t token_start = range_start, token_end = range_start;
    bool more = tokens->Next();
    if (more) {
        token_start = tokens->GetChunkStart();
        token_end = token_start + tokens->GetChunkLength();
    }
    // Moves on one token and does nothing once the scan has ended, so both loops below can use it
    // without a check of their own.
    auto step = [&]() {
        if (!more) return;
        more = tokens->Next();
        if (more) {
            token_start = tokens->GetChunkStart();
            token_end = token_start + tokens->GetChunkLength();
        } else {
            token_start = token_end = limit;
        }
    };
    for (uint32_t i = 0; i < skip && more; ++i)
        step();
    r_start = token_start;
    // Counting begins at 1 because the first wanted token has already been read. If the tokens run
    // out, the end moves to the limit, so asking for 5 tokens where 2 remain takes everything up
    // to the end of the range.
    for (uint32_t i = 1; i < count && more; ++i)
        step();
    r_end = std::max(token_end, r_start);
    delete tokens;
    return true;
}

// Sentences, true words, characters and code points: the range's text mapped through the foundation's
// index mappings.
bool LocateMapped(ZtStringRef text, uint32_t range_start, uint32_t limit, ZtChunkType type, uint32_t skip,
                  uint32_t count, uint32_t& r_start, uint32_t& r_end)
{
    ZtStringRef part;
    // The mappings work on a complete string, so an outer chunk is cut out first. Sentences and
    // words are then found as if the text outside the range did not exist.
    if (!RangeText(text, range_start, limit, part)) return false;
    ZtRange units{0, 0};
    ZtRange wanted{skip, count};
    bool mapped;
    switch (type) {
    case kZtChunkTypeSentence:
        mapped = ZtStringMapSentenceIndices(part, nullptr, wanted, units);
        break;
    case kZtChunkTypeTrueWord:
        mapped = ZtStringMapTrueWordIndices(part, nullptr, wanted, units);
        break;
    case kZtChunkTypeCharacter:
        mapped = ZtStringMapIndices(part, kZtStringUnitCharacter, wanted, units);
        break;
    // The dispatcher sends only four types here, so what remains is the code point.
    default:
        mapped = ZtStringMapIndices(part, kZtStringUnitCodepoint, wanted, units);
        break;
    }
    // Released before the result is tested, so that a failed mapping does not leak the part.
    ZtValueRelease(part);
    if (!mapped) return false;
    // The mapping answers in units of the part, so the range start is added back. With a range
    // from 10 to 20, a mapped offset of 3 and length of 4 become 13 to 17.
    r_start = std::min<uint64_t>(uint64_t(range_start) + units.offset, limit);
    r_end = ClampedEnd(uint64_t(range_start) + units.offset, units.length, limit);
    return true;
}

// Marking: resolve within the mark, locate in it, narrow it, pad it.
bool MarkResolved(ZtExecContext& context, ZtChunkType type, uint32_t skip, uint32_t count, bool pad,
                  bool whole_chunk, bool has_finer_chunk, ZtMarkedText& x_mark)
{
    ZtStringRef text = ZtStringRef(x_mark.text);
    uint32_t start, end, missing;
    // An inverted mark counts as empty; without the test the subtraction would wrap to almost the
    // whole 32-bit range.
    uint32_t range_length = x_mark.finish > x_mark.start ? x_mark.finish - x_mark.start : 0;
    if (!ZtTextLocateChunks(context, text, x_mark.start, range_length, type, skip, count, start, end,
                            whole_chunk, has_finer_chunk, missing))
        return false;
    // The mark is replaced only after the chunk has been located, so a failed search leaves it as
    // it was. Padding comes afterwards because it inserts at the new finish.
    x_mark.start = start;
    x_mark.finish = end;
    if (pad) return ZtTextPadChunkDelimiters(context, type, missing, x_mark);
    return true;
}

ZtRange MarkRange(const ZtMarkedText& mark)
{
    return ZtRange{mark.start, mark.finish > mark.start ? mark.finish - mark.start : 0};
}

// Byte marking needs data, so any other value is converted and the mark then keeps the converted
// value. If the conversion fails, the mark still holds its old text.
bool EnsureData(ZtExecContext& context, ZtMarkedText& x_mark)
{
    if (ZtValueGetTypeCode(x_mark.text) == kZtValueTypeCodeData) return true;
    ZtDataRef data;
    if (!context.ConvertToData(x_mark.text, data)) {
        ZtExecFailWithoutError(context);
        return false;
    }
    // The mark owns its text, so the old reference is given up before the new one takes its place.
    ZtValueRelease(x_mark.text);
    x_mark.text = data;
    return true;
}

// The byte mark of (skip, count) inside the mark (already clamped to the data), clamped to the mark:
// bytes beyond an outer chunk are not part of it, as code units beyond it are not.
void MarkBytes(ZtMarkedText& x_mark, uint32_t skip, uint32_t count)
{
    // With a mark from 4 to 10, skip 2 and count 20 give 6 to 10. A skip of 9 gives an empty mark
    // at 10.
    uint32_t limit = x_mark.finish;
    uint64_t start = std::min<uint64_t>(uint64_t(x_mark.start) + skip, limit);
    x_mark.start = uint32_t(start);
    x_mark.finish = ClampedEnd(start, count, limit);
}

} // namespace

// Clamps the range, then hands over to the search for the chunk type. Results are offsets into the
// whole text, not into the range, so a nested chunk can be located by passing the previous result
// back in as the range.
bool ZtTextLocateChunks(ZtExecContext& context, ZtStringRef text, uint32_t range_start, uint32_t range_length,
                        ZtChunkType type, uint32_t skip, uint32_t count, uint32_t& r_start, uint32_t& r_end,
                        bool whole_chunk, bool has_finer_chunk, uint32_t& r_missing)
{
    // The locating functions write this only when there is a shortage, so it has to be cleared
    // first.
    r_missing = 0;
    // An empty request is answered with 0 to 0 whatever the range start is. Words and characters
    // go on instead to their own search.
    if (count == 0 && type != kZtChunkTypeWord && type != kZtChunkTypeCharacter) {
        r_start = r_end = 0;
        return true;
    }
    uint32_t length = ZtStringGetLength(text);
    uint32_t limit = ClampedEnd(range_start, range_length, length);
    // Nothing lies before offset 0, so every skipped chunk is missing. For item 3 of an empty text
    // that is 2, and padding adds two delimiters.
    if (limit == 0) {
        r_start = r_end = 0;
        r_missing = skip;
        return true;
    }
    // A range that begins past the end becomes an empty one at the end of the text.
    uint32_t pos = std::min(range_start, limit);
    // Delimiters are taken only at the innermost level. When a character of an item is wanted, the
    // item must be located without its delimiter, or the delimiter would count as one of its
    // characters.
    bool whole = whole_chunk && !has_finer_chunk;
    switch (type) {
    case kZtChunkTypeLine:
    case kZtChunkTypeItem:
        return LocateDelimited(context, text, pos, limit, type, skip, count, pos, whole, r_start, r_end,
                               r_missing);
    case kZtChunkTypeParagraph:
        return LocateParagraphs(text, pos, limit, skip, count, pos, whole, r_start, r_end, r_missing);
    case kZtChunkTypeWord:
        LocateWords(context, text, pos, limit, skip, count, pos, whole, r_start, r_end);
        return true;
    case kZtChunkTypeToken:
        if (!LocateTokens(context, text, pos, limit, skip, count, r_start, r_end)) {
            ZtExecFailWithoutError(context);
            return false;
        }
        return true;
    case kZtChunkTypeSentence:
    case kZtChunkTypeTrueWord:
    case kZtChunkTypeCharacter:
    case kZtChunkTypeCodepoint:
        if (!LocateMapped(text, pos, limit, type, skip, count, r_start, r_end)) {
            ZtExecFailWithoutError(context);
            return false;
        }
        return true;
    default:
        // Code units and bytes.
        r_start = std::min<uint64_t>(uint64_t(pos) + skip, limit);
        r_end = ClampedEnd(uint64_t(pos) + skip, count, limit);
        return true;
    }
}

bool ZtTextLocateChunksInString(ZtExecContext& context, ZtStringRef text, ZtChunkType type, uint32_t skip,
                                uint32_t count, uint32_t& r_start, uint32_t& r_end, bool whole_chunk,
                                bool has_finer_chunk, uint32_t& r_missing)
{
    return ZtTextLocateChunks(context, text, 0, ZtStringGetLength(text), type, skip, count, r_start, r_end,
                              whole_chunk, has_finer_chunk, r_missing);
}

bool ZtTextCountChunksInRange(ZtExecContext& context, ZtChunkType type, ZtStringRef text,
                              uint32_t range_start, uint32_t range_length, uint32_t& r_count)
{
    uint32_t length = ZtStringGetLength(text);
    // Besides the quick answer for an empty range, this keeps "length - range_start" below from
    // wrapping.
    if (range_length == 0 || range_start > length) {
        r_count = 0;
        return true;
    }
    // When each character or code point of this text is a single code unit, the count is plain
    // arithmetic and needs no iterator. The subtraction relies on ZtChunkUnit following the order
    // of ZtChunkType from the line type onwards, so the two enumerations must be changed together.
    bool units = type == kZtChunkTypeCodeunit ||
                 ((type == kZtChunkTypeCharacter || type == kZtChunkTypeCodepoint) &&
                  ZtChunkEffectiveUnit(text, ZtChunkUnit(type - kZtChunkTypeLine)) == kZtChunkUnitCodeunit);
    if (units) {
        r_count = std::min(length - range_start, range_length);
        return true;
    }
    ZtChunkIterator* iterator = ZtChunkIteratorCreateForRange(context, text, range_start, range_length, type);
    if (iterator == nullptr) {
        ZtExecFailWithoutError(context);
        return false;
    }
    // The count is read before the iterator is deleted, which this function has to do itself.
    r_count = iterator->CountChunks();
    delete iterator;
    return true;
}

bool ZtTextCountChunks(ZtExecContext& context, ZtChunkType type, ZtStringRef text, uint32_t& r_count)
{
    return ZtTextCountChunksInRange(context, type, text, 0, ZtStringGetLength(text), r_count);
}

bool ZtTextResolveChunkRange(ZtExecContext& context, ZtChunkType type, int32_t first, int32_t last,
                             ZtValueRef text, const ZtRange* range, uint32_t& r_skip, uint32_t& r_count)
{
    uint32_t total = 0;
    // Counting may mean scanning the whole text, so it is done only for a negative position.
    // ResolveRange does not look at the total otherwise, and the 0 does no harm.
    if ((first < 0 || last < 0) && !CountUnits(context, type, text, range, total)) return false;
    ResolveRange(first, last, total, r_skip, r_count);
    return true;
}

bool ZtTextResolveChunkIndex(ZtExecContext& context, ZtChunkType type, int32_t index, ZtValueRef text,
                             uint32_t& r_skip, uint32_t& r_count)
{
    uint32_t total = 0;
    if (index < 0 && !CountUnits(context, type, text, nullptr, total)) return false;
    // With 5 chunks, index -1 gives start 4, the last chunk.
    int64_t start = index >= 0 ? int64_t(index) - 1 : int64_t(total) + index;
    // Index 0, or a negative index that reaches before the first chunk, selects nothing. This
    // differs from a range, which is clipped: with 5 chunks index -7 gives count 0, not chunk 1.
    if (start < 0) {
        r_skip = r_count = 0;
    } else {
        r_skip = uint32_t(start);
        r_count = 1;
    }
    return true;
}

bool ZtTextResolveChunkOrdinal(ZtExecContext& context, ZtChunkType type, ZtChunkType ordinal, ZtValueRef text,
                               const ZtRange* range, uint32_t& r_skip, uint32_t& r_count)
{
    // Relies on the ordinals from first to tenth being consecutive. The text is not counted, so
    // the chunk may lie past its end, which shows up later as an empty range or as missing
    // delimiters.
    if (ordinal >= kZtChunkTypeFirst && ordinal <= kZtChunkTypeTenth) {
        r_skip = ordinal - kZtChunkTypeFirst;
        r_count = 1;
        return true;
    }
    if (ordinal != kZtChunkTypeLast && ordinal != kZtChunkTypeMiddle && ordinal != kZtChunkTypeAny) {
        std::fputs("ZtChunk: ERROR bad extents\n", stderr);
        context.Throw(810);
        return false;
    }
    uint32_t total;
    if (!CountUnits(context, type, text, range, total)) return false;
    // Without this test "last" would compute 0 - 1 and wrap, and the random choice would have
    // nothing to choose from.
    if (total == 0) {
        r_skip = r_count = 0;
        return true;
    }
    // The middle is rounded towards the end: of 5 chunks skip 2 takes the third, and of 4 chunks
    // skip 2 also takes the third. For a random chunk the total is capped, because the generator
    // takes a signed 32-bit number.
    if (ordinal == kZtChunkTypeLast)
        r_skip = total - 1;
    else if (ordinal == kZtChunkTypeMiddle)
        r_skip = total / 2;
    else
        r_skip = uint32_t(ZtUtilRandomInteger(int32_t(std::min<uint32_t>(total, INT32_MAX))));
    r_count = 1;
    return true;
}

// Adds the delimiters that are missing before a chunk past the end, so that the chunk comes to
// exist as an empty one. All checks and allocations come before the first change to the mark, so a
// failure leaves it intact.
bool ZtTextPadChunkDelimiters(ZtExecContext& context, ZtChunkType type, uint32_t missing,
                              ZtMarkedText& x_mark)
{
    if (!IsDelimited(type) || missing == 0) return true;
    ZtStringRef delimiter = DelimiterOf(context, type);
    // The product is taken in 64 bits and compared with the room left below INT32_MAX. This keeps
    // the later 32-bit offsets and the signed "inserted" count in range.
    uint64_t grow = uint64_t(missing) * ZtStringGetLength(delimiter);
    if (grow > INT32_MAX - uint64_t(ZtStringGetLength(ZtStringRef(x_mark.text)))) {
        ZtErrorThrowOutOfMemory();
        ZtExecFailWithoutError(context);
        return false;
    }
    ZtStringRef padded;
    // Works on a copy, since the mark's text may be immutable or shared with other holders.
    if (!ZtStringMutableCopy(ZtStringRef(x_mark.text), padded)) {
        ZtExecFailWithoutError(context);
        return false;
    }
    uint32_t at = std::min(x_mark.finish, ZtStringGetLength(padded));
    if (!ZtStringPad(padded, at, missing, delimiter)) {
        ZtValueRelease(padded);
        ZtExecFailWithoutError(context);
        return false;
    }
    ZtValueRelease(x_mark.text);
    x_mark.text = padded;
    // The mark becomes an empty place right after the new delimiters. For item 5 of "a,b" three
    // commas go in at 3, the text is "a,b,,," and the mark is 6 to 6.
    x_mark.start = at + uint32_t(grow);
    x_mark.finish = at + uint32_t(grow);
    // Added to and not assigned, so that several markings on the same mark add up.
    x_mark.inserted += int32_t(grow);
    return true;
}

bool ZtTextMarkChunkRange(ZtExecContext& context, ZtChunkType type, int32_t first, int32_t last, bool pad,
                          bool whole_chunk, bool has_finer_chunk, ZtMarkedText& x_mark)
{
    uint32_t length = ZtStringGetLength(ZtStringRef(x_mark.text));
    // The finish is clamped first because the start is then clamped against it; the other order
    // could leave the start behind the finish.
    x_mark.finish = std::min(x_mark.finish, length);
    x_mark.start = std::min(x_mark.start, x_mark.finish);
    // The present mark is the range in which positions are counted, so repeated calls go from an
    // outer chunk to an inner one, and "-1" means the last chunk within the mark.
    ZtRange range = MarkRange(x_mark);
    uint32_t skip, count;
    if (!ZtTextResolveChunkRange(context, type, first, last, x_mark.text, &range, skip, count)) return false;
    return MarkResolved(context, type, skip, count, pad, whole_chunk, has_finer_chunk, x_mark);
}

bool ZtTextMarkChunkOrdinal(ZtExecContext& context, ZtChunkType type, ZtChunkType ordinal, bool pad,
                            bool whole_chunk, bool has_finer_chunk, ZtMarkedText& x_mark)
{
    uint32_t length = ZtStringGetLength(ZtStringRef(x_mark.text));
    x_mark.finish = std::min(x_mark.finish, length);
    x_mark.start = std::min(x_mark.start, x_mark.finish);
    ZtRange range = MarkRange(x_mark);
    uint32_t skip, count;
    bool resolved = ZtTextResolveChunkOrdinal(context, type, ordinal, x_mark.text, &range, skip, count);
    // An error already standing on the context stops the marking too, even when the ordinal itself
    // was resolved.
    if (!resolved || context.HasError()) return false;
    return MarkResolved(context, type, skip, count, pad, whole_chunk, has_finer_chunk, x_mark);
}

bool ZtTextMarkByteRange(ZtExecContext& context, int32_t first, int32_t last, ZtMarkedText& x_mark)
{
    // The conversion must come first, since the length and the clamping below are in bytes.
    if (!EnsureData(context, x_mark)) return false;
    uint32_t length = ZtDataGetLength(ZtDataRef(x_mark.text));
    x_mark.finish = std::min(x_mark.finish, length);
    x_mark.start = std::min(x_mark.start, x_mark.finish);
    ZtRange range = MarkRange(x_mark);
    uint32_t skip, count;
    if (!ZtTextResolveChunkRange(context, kZtChunkTypeByte, first, last, x_mark.text, &range, skip, count))
        return false;
    // Skip and count are relative to the mark. In a mark from 4 to 10 the last byte resolves to
    // skip 5 and count 1, which becomes 9 to 10.
    MarkBytes(x_mark, skip, count);
    return true;
}

bool ZtTextMarkByteOrdinal(ZtExecContext& context, ZtChunkType ordinal, ZtMarkedText& x_mark)
{
    if (!EnsureData(context, x_mark)) return false;
    uint32_t length = ZtDataGetLength(ZtDataRef(x_mark.text));
    x_mark.finish = std::min(x_mark.finish, length);
    x_mark.start = std::min(x_mark.start, x_mark.finish);
    ZtRange range = MarkRange(x_mark);
    uint32_t skip, count;
    // An ordinal is also counted within the mark, so "last" is the mark's last byte and not that
    // of the whole data.
    if (!ZtTextResolveChunkOrdinal(context, kZtChunkTypeByte, ordinal, x_mark.text, &range, skip, count) ||
        context.HasError())
        return false;
    MarkBytes(x_mark, skip, count);
    return true;
}

bool ZtTextCopyMarkedString(ZtExecContext& context, ZtStringRef string, uint32_t start, uint32_t finish,
                            ZtStringRef& r_copy)
{
    // A null string counts as success but leaves r_copy unwritten, so the caller has to initialise
    // it.
    if (string == nullptr) return true;
    // An inverted pair gives an empty copy, where the subtraction would otherwise wrap.
    if (start > finish) start = finish;
    if (!ZtStringCopySubstring(string, ZtRange{start, finish - start}, r_copy)) {
        ZtExecFailWithoutError(context);
        return false;
    }
    return true;
}

bool ZtTextCopyMarkedData(ZtExecContext& context, ZtDataRef data, uint32_t start, uint32_t finish,
                          ZtDataRef& r_copy)
{
    // As for strings, null data succeeds without writing r_copy.
    if (data == nullptr) return true;
    if (start > finish) start = finish;
    if (!ZtDataCopyRange(data, ZtRange{start, finish - start}, r_copy)) {
        ZtExecFailWithoutError(context);
        return false;
    }
    return true;
}

bool ZtTextCopyChunks(ZtExecContext& context, ZtChunkType type, ZtStringRef text, uint32_t skip,
                      uint32_t count, ZtStringRef& r_chunks)
{
    // The empty string is retained so that the caller can release the result in the same way as a
    // copy.
    if (count == 0) {
        r_chunks = ZtRetain(kZtEmptyString);
        return true;
    }
    uint32_t start, end, missing;
    // Delimiters are left out of the copy. The missing count is not used, because a chunk past the
    // end simply reads as empty.
    if (!ZtTextLocateChunksInString(context, text, type, skip, count, start, end, false, false, missing))
        return false;
    return ZtTextCopyMarkedString(context, text, start, end, r_chunks);
}

bool ZtTextGetChunksByRange(ZtExecContext& context, ZtChunkType type, ZtStringRef text, int32_t first,
                            int32_t last, ZtStringRef& r_chunks)
{
    uint32_t skip, count;
    // Skip and count are set only when the resolving succeeds, so the copying must stay behind the
    // "&&".
    return ZtTextResolveChunkRange(context, type, first, last, text, nullptr, skip, count) &&
           ZtTextCopyChunks(context, type, text, skip, count, r_chunks);
}

bool ZtTextGetChunksByIndex(ZtExecContext& context, ZtChunkType type, ZtStringRef text, int32_t index,
                            ZtStringRef& r_chunks)
{
    uint32_t skip, count;
    return ZtTextResolveChunkIndex(context, type, index, text, skip, count) &&
           ZtTextCopyChunks(context, type, text, skip, count, r_chunks);
}

bool ZtTextGetChunksByOrdinal(ZtExecContext& context, ZtChunkType type, ZtStringRef text, ZtChunkType ordinal,
                              ZtStringRef& r_chunks)
{
    uint32_t skip, count;
    return ZtTextResolveChunkOrdinal(context, type, ordinal, text, nullptr, skip, count) &&
           ZtTextCopyChunks(context, type, text, skip, count, r_chunks);
}

namespace {

// Copies the chunks and also tells where they were, shifted by "base" for a text that is itself
// part of a larger one. With base 10, chunks found at 3 to 5 are reported as 13 to 15.
bool CopyChunksWithOffsets(ZtExecContext& context, ZtChunkType type, ZtStringRef text, uint32_t skip,
                           uint32_t count, uint32_t base, ZtStringRef& r_chunks, uint32_t& r_start,
                           uint32_t& r_end)
{
    uint32_t start = 0, end = 0, missing;
    // An empty request is not located, so start and end keep their initial 0 and both offsets come
    // out as the base.
    if (count != 0 &&
        !ZtTextLocateChunksInString(context, text, type, skip, count, start, end, false, false, missing))
        return false;
    if (count == 0) {
        r_chunks = ZtRetain(kZtEmptyString);
    } else if (!ZtTextCopyMarkedString(context, text, start, end, r_chunks)) {
        return false;
    }
    // The offsets are written last, so they are set only when the copy has succeeded.
    r_start = base + start;
    r_end = base + end;
    return true;
}

} // namespace

bool ZtTextGetChunksByRangeWithOffsets(ZtExecContext& context, ZtChunkType type, ZtStringRef text,
                                       int32_t first, int32_t last, uint32_t base, ZtStringRef& r_chunks,
                                       uint32_t& r_start, uint32_t& r_end)
{
    uint32_t skip, count;
    return ZtTextResolveChunkRange(context, type, first, last, text, nullptr, skip, count) &&
           CopyChunksWithOffsets(context, type, text, skip, count, base, r_chunks, r_start, r_end);
}

bool ZtTextGetChunksByIndexWithOffsets(ZtExecContext& context, ZtChunkType type, ZtStringRef text,
                                       int32_t index, uint32_t base, ZtStringRef& r_chunks, uint32_t& r_start,
                                       uint32_t& r_end)
{
    uint32_t skip, count;
    return ZtTextResolveChunkIndex(context, type, index, text, skip, count) &&
           CopyChunksWithOffsets(context, type, text, skip, count, base, r_chunks, r_start, r_end);
}

bool ZtTextGetChunksByOrdinalWithOffsets(ZtExecContext& context, ZtChunkType type, ZtStringRef text,
                                         ZtChunkType ordinal, uint32_t base, ZtStringRef& r_chunks,
                                         uint32_t& r_start, uint32_t& r_end)
{
    uint32_t skip, count;
    return ZtTextResolveChunkOrdinal(context, type, ordinal, text, nullptr, skip, count) &&
           CopyChunksWithOffsets(context, type, text, skip, count, base, r_chunks, r_start, r_end);
}

// Changes x_text in place, so it has to be a mutable string, and no new reference is handed back.
bool ZtTextPutIntoChunks(ZtExecContext& context, ZtChunkType type, ZtStringRef x_text, uint32_t skip,
                         uint32_t count, uint32_t preposition, ZtStringRef value)
{
    // An unknown preposition leaves the text unchanged and still returns true, so the caller sees
    // no failure.
    if (preposition != kZtPutPrepositionAfter && preposition != kZtPutPrepositionBefore &&
        preposition != kZtPutPrepositionInto) {
        std::fputs("ZtChunk: ERROR bad prep in gets\n", stderr);
        return true;
    }
    uint32_t start, end, missing;
    // The range is located without its delimiters, so replacing a chunk keeps the separators
    // around it.
    if (!ZtTextLocateChunksInString(context, x_text, type, skip, count, start, end, false, false, missing))
        return false;
    bool changed = true;
    // Putting "x" into item 4 of "a,b" finds 2 delimiters missing at 3. The padding makes it
    // "a,b,,", start and end move to 5, and the result is "a,b,,x".
    if (IsDelimited(type) && missing > 0) {
        ZtStringRef delimiter = DelimiterOf(context, type);
        uint32_t grow = missing * ZtStringGetLength(delimiter);
        changed = ZtStringPad(x_text, end, missing, delimiter);
        start = end = end + grow;
    }
    // When the padding fails, the edit is skipped and the single report at the end covers both
    // cases.
    if (changed) {
        // "After" inserts in front of the delimiter that closes the chunk: after item 2 of "a,b,c"
        // means offset 3. "Into" with an empty range replaces nothing and so acts as an insertion.
        if (preposition == kZtPutPrepositionAfter)
            changed = ZtStringInsert(x_text, end, value);
        else if (preposition == kZtPutPrepositionBefore)
            changed = ZtStringInsert(x_text, start, value);
        else
            changed = ZtStringReplace(x_text, ZtRange{start, end - start}, value);
    }
    if (!changed) ZtExecFailWithoutError(context);
    return changed;
}

// Positions are resolved against the text as it stands before the change, so negative ones do not
// count any delimiters added by padding.
bool ZtTextPutChunksByRange(ZtExecContext& context, ZtChunkType type, ZtStringRef x_text, int32_t first,
                            int32_t last, uint32_t preposition, ZtStringRef value)
{
    uint32_t skip, count;
    return ZtTextResolveChunkRange(context, type, first, last, x_text, nullptr, skip, count) &&
           ZtTextPutIntoChunks(context, type, x_text, skip, count, preposition, value);
}

bool ZtTextPutChunksByIndex(ZtExecContext& context, ZtChunkType type, ZtStringRef x_text, int32_t index,
                            uint32_t preposition, ZtStringRef value)
{
    uint32_t skip, count;
    // For lines and items, index 0 resolves to count 0 and is located at 0 to 0, so the value goes
    // in at the front of the text.
    return ZtTextResolveChunkIndex(context, type, index, x_text, skip, count) &&
           ZtTextPutIntoChunks(context, type, x_text, skip, count, preposition, value);
}

bool ZtTextPutChunksByOrdinal(ZtExecContext& context, ZtChunkType type, ZtStringRef x_text,
                              ZtChunkType ordinal, uint32_t preposition, ZtStringRef value)
{
    uint32_t skip, count;
    // "Last", "middle" and "any" choose among the chunks that exist, while "first" to "tenth" can
    // lie past the end and so cause lines and items to be padded.
    return ZtTextResolveChunkOrdinal(context, type, ordinal, x_text, nullptr, skip, count) &&
           ZtTextPutIntoChunks(context, type, x_text, skip, count, preposition, value);
}

// Defines the range, index and ordinal functions for one chunk type. The returned bool is dropped
// because each failing path has already set the failure or thrown the error on the context, which
// is where callers must look before they use r_chunks.
#define ZT_STRINGS_CHUNKS_OF_TEXT(Chunks, type)                                                              \
    void ZtStringsEval##Chunks##OfTextByRange(ZtExecContext& context, ZtStringRef text, int32_t first,       \
                                              int32_t last, ZtStringRef& r_chunks)                           \
    {                                                                                                        \
        ZtTextGetChunksByRange(context, type, text, first, last, r_chunks);                                  \
    }                                                                                                        \
    void ZtStringsEval##Chunks##OfTextByExpression(ZtExecContext& context, ZtStringRef text, int32_t index,  \
                                                   ZtStringRef& r_chunks)                                    \
    {                                                                                                        \
        ZtTextGetChunksByIndex(context, type, text, index, r_chunks);                                        \
    }                                                                                                        \
    void ZtStringsEval##Chunks##OfTextByOrdinal(ZtExecContext& context, ZtStringRef text,                    \
                                                ZtChunkType ordinal, ZtStringRef& r_chunks)                  \
    {                                                                                                        \
        ZtTextGetChunksByOrdinal(context, type, text, ordinal, r_chunks);                                    \
    }
ZT_STRINGS_CHUNKS_OF_TEXT(Lines, kZtChunkTypeLine)
ZT_STRINGS_CHUNKS_OF_TEXT(Items, kZtChunkTypeItem)
ZT_STRINGS_CHUNKS_OF_TEXT(Words, kZtChunkTypeWord)
ZT_STRINGS_CHUNKS_OF_TEXT(Tokens, kZtChunkTypeToken)
ZT_STRINGS_CHUNKS_OF_TEXT(Chars, kZtChunkTypeCharacter)
#undef ZT_STRINGS_CHUNKS_OF_TEXT
