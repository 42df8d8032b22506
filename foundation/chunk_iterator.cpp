// Chunk iterators: what the lines, paragraphs, items, words, true words, sentences, characters, code
// points and code units of a string are, walked one by one, with the offset, count and membership
// questions the script language asks about them.
//
// This is the hottest text path of the scripts, so the walks read the string's own storage: native
// bytes or UTF-16 units, fetched again at every step: another reader may widen a native record in
// place, and a subclass may walk a mutable text that changes under it, so no pointer is kept across
// steps and every step clamps to the current length.
// Delimiters that match exactly, which every line feed, comma and tab does, are found with memchr on
// native text and a vector scan on UTF-16 text; other delimiters go through the string search, which
// handles folding and normalisation. Nothing here analyses UTF-16 text unless the unit needs it.

#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/include/zt_chunk.h"
#include "foundation/include/zt_error.h"
#include "foundation/include/zt_locale.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_unicode.h"
#include "foundation/string_private.h"

namespace {

constexpr ZtChar kQuotationMark = u'"';

// Delimiters up to this many units are matched by the scans here; longer ones by the string search.
constexpr uint32_t kShortDelimiterLength = 32;

// ---- The text as stored.

struct Text
{
    bool native;
    const ZtNativeChar* native_chars;
    const ZtChar* chars;
    uint32_t length;

    ZtChar UnitAt(uint32_t index) const
    {
        return native ? ZtUnicodeCharMapFromNative(native_chars[index]) : chars[index];
    }
};

Text TextOf(ZtStringRef string)
{
    const ZtStringRecord* record = ZtStringRecordFollow(string);
    if (ZtStringRecordIsNative(record)) return Text{true, record->native_chars, nullptr, record->length};
    return Text{false, nullptr, record->chars, record->length};
}

uint32_t Min(uint32_t a, uint32_t b)
{
    return a < b ? a : b;
}

bool IsHighSurrogate(ZtChar unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(ZtChar unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The first `unit` in [from, to), or null.
const ZtChar* FindUnit(const ZtChar* from, const ZtChar* to, ZtChar unit)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(int16_t(unit));
    while (to - from >= 16) {
        __m128i low = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), wanted);
        __m128i high = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8)), wanted);
        uint32_t mask = uint32_t(_mm_movemask_epi8(low)) | (uint32_t(_mm_movemask_epi8(high)) << 16);
        if (mask != 0) return from + (__builtin_ctz(mask) >> 1);
        from += 16;
    }
#endif
    for (; from < to; ++from)
        if (*from == unit) return from;
    return nullptr;
}

// The first `byte` in [from, to), or null.
const ZtNativeChar* FindByte(const ZtNativeChar* from, const ZtNativeChar* to, ZtNativeChar byte)
{
    if (from >= to) return nullptr;
    return static_cast<const ZtNativeChar*>(std::memchr(from, byte, size_t(to - from)));
}

// The first exact occurrence of `units` (no surrogates) in [from, to) of the text; native text is
// searched for the native form `bytes`, which exists when `has_native`.
bool FindExact(const Text& text, uint32_t from, uint32_t to, const ZtChar* units, const ZtNativeChar* bytes,
               bool has_native, uint32_t length, uint32_t& r_offset)
{
    if (length == 0 || to < from || to - from < length) return false;
    if (text.native) {
        if (!has_native) return false;
        const ZtNativeChar* base = text.native_chars;
        const ZtNativeChar* last = base + (to - length);
        for (const ZtNativeChar* at = base + from; at <= last; at++) {
            at = FindByte(at, last + 1, bytes[0]);
            if (at == nullptr) return false;
            if (length == 1 || std::memcmp(at + 1, bytes + 1, length - 1) == 0) {
                r_offset = uint32_t(at - base);
                return true;
            }
        }
        return false;
    }
    const ZtChar* base = text.chars;
    const ZtChar* last = base + (to - length);
    for (const ZtChar* at = base + from; at <= last; at++) {
        at = FindUnit(at, last + 1, units[0]);
        if (at == nullptr) return false;
        if (length == 1 || std::memcmp(at + 1, units + 1, (length - 1) * sizeof(ZtChar)) == 0) {
            r_offset = uint32_t(at - base);
            return true;
        }
    }
    return false;
}

// ---- White space, by table: 256 entries for native bytes, one bit per UTF-16 unit.

struct WhitespaceTables
{
    bool native[256];
    uint64_t units[65536 / 64];

    WhitespaceTables()
    {
        for (uint32_t byte = 0; byte < 256; byte++)
            native[byte] = ZtUnicodeIsWhitespace(ZtUnicodeCharMapFromNative(ZtNativeChar(byte)));
        for (uint32_t unit = 0; unit < 65536; unit++) {
            if (unit % 64 == 0) units[unit / 64] = 0;
            if (ZtUnicodeIsWhitespace(unit)) units[unit / 64] |= uint64_t(1) << (unit % 64);
        }
    }
};

const WhitespaceTables& Whitespace()
{
    static const WhitespaceTables tables;
    return tables;
}

bool IsWhitespaceAt(const WhitespaceTables& tables, const Text& text, uint32_t index)
{
    if (text.native) return tables.native[text.native_chars[index]];
    ZtChar unit = text.chars[index];
    return (tables.units[unit / 64] >> (unit % 64) & 1) != 0;
}

// ---- Delimiters.

// How a delimiter is found in text under the iterator's option. A delimiter that the string search
// would match exactly anyway (the exact option, or one character that has no case) and that is short
// and free of surrogates is matched here unit by unit; everything else is found by the string search.
class Delimiter
{
public:
    Delimiter(const Delimiter&) = delete;
    Delimiter& operator=(const Delimiter&) = delete;
    Delimiter() = default;
    ~Delimiter() { ZtValueRelease(m_string); }

    void Prepare(ZtStringRef delimiter, ZtStringOptions options)
    {
        // A walk asks again before every step; the same unchangeable text under the same options is
        // ready.
        if (delimiter == m_string && options == m_options && m_string != nullptr && !ZtStringIsMutable(delimiter))
            return;
        ZtRetain(delimiter);
        ZtValueRelease(m_string);
        m_string = delimiter;
        m_has_native = false;
        m_options = options;
        m_length = ZtStringGetLength(delimiter);
        if (m_length == 0) {
            m_mode = kNever;
            return;
        }
        m_mode = kSearch;
        if (m_length > kShortDelimiterLength) return;
        ZtStringGetChars(delimiter, ZtRange{0, m_length}, m_units);
        bool exact = options == kZtStringOptionCompareExact || (m_length == 1 && m_units[0] < u'A');
        if (!exact) return;
        m_has_native = true;
        for (uint32_t i = 0; i < m_length; i++) {
            if (IsHighSurrogate(m_units[i]) || IsLowSurrogate(m_units[i])) return;
            if (!ZtUnicodeCharMapToNative(m_units[i], m_bytes[i])) m_has_native = false;
        }
        m_mode = kExact;
    }

    // The first delimiter in [from, to): its offset and the number of text units it covers.
    bool Find(ZtStringRef string, const Text& text, uint32_t from, uint32_t to, uint32_t& r_offset,
              uint32_t& r_length) const
    {
        switch (m_mode) {
        case kNever:
            return false;
        case kExact:
            if (!FindExact(text, from, to, m_units, m_bytes, m_has_native, m_length, r_offset)) return false;
            r_length = m_length;
            return true;
        case kSearch:
            break;
        }
        if (from >= to) return false;
        ZtRange found;
        if (!ZtStringFind(string, ZtRange{from, to - from}, m_string, m_options, &found)) return false;
        r_offset = found.offset;
        r_length = found.length;
        return true;
    }

    // The non-overlapping delimiters in [from, to), found exactly as the walk finds them.
    uint32_t Count(ZtStringRef string, const Text& text, uint32_t from, uint32_t to) const
    {
        uint32_t count = 0;
        uint32_t offset, length;
        while (from < to && Find(string, text, from, to, offset, length)) {
            count++;
            from = offset + (length != 0 ? length : 1);
        }
        return count;
    }

    // Whether a delimiter starts at `at` and ends by `to`.
    bool StartsAt(ZtStringRef string, const Text& text, uint32_t at, uint32_t to) const
    {
        uint32_t offset, length;
        return at < to && Find(string, text, at, Min(to, at + Reach()), offset, length) && offset == at;
    }

    // Whether a delimiter that starts at or after `from` ends at `at`. The delimiters that could are
    // searched for as the walk finds them, within the reach of one delimiter before `at`.
    bool EndsAt(ZtStringRef string, const Text& text, uint32_t from, uint32_t at) const
    {
        uint32_t search = at - from > Reach() ? at - Reach() : from;
        uint32_t offset, length;
        while (search < at && Find(string, text, search, at, offset, length)) {
            if (offset + length == at) return true;
            search = offset + 1;
        }
        return false;
    }

    // An upper bound on the text units one delimiter covers: its length when matched exactly, more
    // under folding and normalisation.
    uint32_t Reach() const
    {
        return m_mode == kExact || m_options == kZtStringOptionCompareExact ? m_length : 4 * m_length + 4;
    }

private:
    enum Mode
    {
        kNever,
        kExact,
        kSearch,
    };

    ZtStringRef m_string = nullptr;
    ZtStringOptions m_options = kZtStringOptionCompareExact;
    Mode m_mode = kNever;
    uint32_t m_length = 0;
    bool m_has_native = false;
    ZtChar m_units[kShortDelimiterLength];
    ZtNativeChar m_bytes[kShortDelimiterLength];
};

// ---- Words.

// The end of the word that starts at `start` (below `end`, not white space): a quoted word runs through
// its closing quotation mark, or through the line delimiter when that comes first, or to the end; any
// other word up to the next white space or the end.
uint32_t ScanWordEnd(ZtStringRef string, const Text& text, uint32_t start, uint32_t end,
                     const Delimiter& line_delimiter)
{
    // Native text is read bytewise: the quotation mark is its own byte in the native set.
    bool quotation = text.native ? text.native_chars[start] == '"' : text.chars[start] == kQuotationMark;
    if (quotation) {
        uint32_t after = start + 1;
        bool quoted = false;
        uint32_t quote = end;
        if (text.native) {
            const ZtNativeChar* found = FindByte(text.native_chars + after, text.native_chars + end, '"');
            if (found != nullptr) {
                quote = uint32_t(found - text.native_chars);
                quoted = true;
            }
        } else {
            const ZtChar* found = FindUnit(text.chars + after, text.chars + end, kQuotationMark);
            if (found != nullptr) {
                quote = uint32_t(found - text.chars);
                quoted = true;
            }
        }
        // Only a line delimiter that starts before the closing quotation mark matters, so its search
        // stops just past the furthest text such a delimiter could cover.
        uint32_t search_end = quoted ? Min(end, quote + line_delimiter.Reach()) : end;
        uint32_t delimiter, delimiter_length;
        bool delimited = line_delimiter.Find(string, text, after, search_end, delimiter, delimiter_length);
        if (quoted && (!delimited || quote <= delimiter)) return quote + 1;
        if (delimited) return delimiter + delimiter_length;
        return end;
    }
    const WhitespaceTables& whitespace = Whitespace();
    uint32_t position = start + 1;
    if (text.native) {
        const ZtNativeChar* chars = text.native_chars;
        while (position < end && !whitespace.native[chars[position]])
            position++;
        return position;
    }
    while (position < end && !IsWhitespaceAt(whitespace, text, position))
        position++;
    return position;
}

uint32_t SkipWhitespace(const Text& text, uint32_t position, uint32_t end)
{
    const WhitespaceTables& whitespace = Whitespace();
    if (text.native) {
        const ZtNativeChar* chars = text.native_chars;
        while (position < end && whitespace.native[chars[position]])
            position++;
        return position;
    }
    while (position < end && IsWhitespaceAt(whitespace, text, position))
        position++;
    return position;
}

// ---- Comparisons shared by the walks.

bool ChunkMatches(const ZtChunkIterator& iterator, ZtStringRef target, bool whole)
{
    if (whole)
        return ZtStringSubstringIsEqualTo(iterator.GetText(), iterator.GetChunkRange(), target,
                                          iterator.GetOptions());
    return ZtStringSubstringContains(iterator.GetText(), iterator.GetChunkRange(), target,
                                     iterator.GetOptions());
}

// Tests the current chunk and the ones after it, numbering the current one 1; 0 when none matches
// within the limit.
uint32_t MatchChunksFromCurrent(ZtChunkIterator& iterator, ZtStringRef target, const uint32_t* limit,
                                bool whole)
{
    for (uint32_t number = 1;; number++) {
        if (limit != nullptr && number > *limit) return 0;
        if (ChunkMatches(iterator, target, whole)) return number;
        if (!iterator.Next()) return 0;
    }
}

// Moves `skip` + 1 chunks on; false when the chunks run out first.
bool SkipChunks(ZtChunkIterator& iterator, uint32_t skip)
{
    for (uint64_t step = 0; step <= skip; step++)
        if (!iterator.Next()) return false;
    return true;
}

// The first occurrence of `target` in [from, to) that is exactly one code unit long, when `single`;
// else the first occurrence.
bool FindTarget(ZtStringRef string, uint32_t from, uint32_t to, ZtStringRef target, ZtStringOptions options,
                bool single, uint32_t& r_offset)
{
    while (from < to) {
        ZtRange found;
        if (!ZtStringFind(string, ZtRange{from, to - from}, target, options, &found)) return false;
        if (!single || found.length == 1) {
            r_offset = found.offset;
            return true;
        }
        from = found.offset + 1;
    }
    return false;
}

// ---- Iterator classes.

// Lines, paragraphs and items: the chunks between delimiters. A trailing delimiter starts no empty
// last chunk; two delimiters in a row have an empty chunk between them.
class DelimitedIterator final : public ZtChunkIterator
{
public:
    DelimitedIterator(ZtStringRef string, ZtChunkUnit unit, uint32_t start, uint32_t count)
        : ZtChunkIterator(string, unit, start, count)
    {}

    void SetDelimiter(ZtStringRef delimiter) { m_delimiter.Prepare(delimiter, m_options); }
    bool ReplaceDelimiter(ZtStringRef delimiter) override
    {
        SetDelimiter(delimiter);
        return true;
    }

    bool Next() override
    {
        uint32_t start = m_chunk_start + m_chunk_length;
        if (!m_first_chunk) start += m_delimiter_length;
        Text text = TextOf(m_text);
        uint32_t end = Min(m_end, text.length);
        if (start >= end) return false;
        m_first_chunk = false;
        uint32_t found, found_length;
        m_chunk_start = start;
        if (m_delimiter.Find(m_text, text, start, end, found, found_length)) {
            m_chunk_length = found - start;
            m_delimiter_length = found_length;
            if (found + found_length >= end) m_at_last = true;
        } else {
            m_chunk_length = end - start;
            m_delimiter_length = 0;
            m_at_last = true;
        }
        return true;
    }

    uint32_t ChunkOffset(ZtStringRef target, uint32_t skip, const uint32_t* limit, bool whole) override
    {
        if (!SkipChunks(*this, skip)) return 0;
        if (ZtStringIsEmpty(target)) return MatchChunksFromCurrent(*this, target, limit, whole);
        uint32_t offset;
        if (!FindBounded(m_chunk_start, target, whole, offset)) return 0;
        Text text = TextOf(m_text);
        uint32_t number = 1 + m_delimiter.Count(m_text, text, m_chunk_start, offset);
        if (limit != nullptr && number > *limit) return 0;
        return number;
    }

    bool IsAmong(ZtStringRef target) override
    {
        if (ZtStringIsEmpty(target)) {
            while (Next())
                if (m_chunk_length == 0) return true;
            return !m_at_last;
        }
        uint32_t from = m_chunk_start + m_chunk_length;
        if (!m_first_chunk) from += m_delimiter_length;
        uint32_t offset;
        return FindBounded(from, target, true, offset);
    }

private:
    // The first occurrence of a non-empty `target` in [from, end); with `whole`, the first one bounded
    // on each side by a delimiter or an end of the searched text.
    bool FindBounded(uint32_t from, ZtStringRef target, bool whole, uint32_t& r_offset)
    {
        Text text = TextOf(m_text);
        uint32_t end = Min(m_end, text.length);
        for (uint32_t search = from; search < end;) {
            ZtRange found;
            if (!ZtStringFind(m_text, ZtRange{search, end - search}, target, m_options, &found)) return false;
            uint32_t found_end = found.offset + found.length;
            if (!whole || ((found.offset == from || m_delimiter.EndsAt(m_text, text, from, found.offset)) &&
                           (found_end == end || m_delimiter.StartsAt(m_text, text, found_end, end)))) {
                r_offset = found.offset;
                return true;
            }
            search = found.offset + 1;
        }
        return false;
    }

    Delimiter m_delimiter;
    // The text units covered by the delimiter that ended the current chunk.
    uint32_t m_delimiter_length = 0;
    bool m_first_chunk = true;
};

// Words: runs of units that are not white space, or quoted phrases.
class WordIterator final : public ZtChunkIterator
{
public:
    WordIterator(ZtStringRef string, ZtChunkUnit unit, uint32_t start, uint32_t count)
        : ZtChunkIterator(string, unit, start, count)
    {}

    void SetLineDelimiter(ZtStringRef delimiter) { m_line_delimiter.Prepare(delimiter, m_options); }

    bool Next() override
    {
        Text text = TextOf(m_text);
        uint32_t end = Min(m_end, text.length);
        uint32_t start;
        if (text.native) {
            // Native text, the common case, is scanned here bytewise; a quoted word takes the
            // general scan.
            const bool* space = m_whitespace.native;
            const ZtNativeChar* chars = text.native_chars;
            start = m_chunk_start + m_chunk_length;
            while (start < end && space[chars[start]])
                start++;
            if (start >= end) return false;
            if (chars[start] != '"') {
                uint32_t position = start + 1;
                while (position < end && !space[chars[position]])
                    position++;
                m_chunk_start = start;
                m_chunk_length = position - start;
                if (position >= end) m_at_last = true;
                return true;
            }
        } else {
            start = SkipWhitespace(text, m_chunk_start + m_chunk_length, end);
            if (start >= end) return false;
        }
        uint32_t word_end = ScanWordEnd(m_text, text, start, end, m_line_delimiter);
        m_chunk_start = start;
        m_chunk_length = word_end - start;
        if (word_end >= end) m_at_last = true;
        return true;
    }

private:
    Delimiter m_line_delimiter;
    const WhitespaceTables& m_whitespace = Whitespace();
};

// Characters (grapheme clusters) of strings that are not trivial.
class CharacterIterator final : public ZtChunkIterator
{
public:
    using ZtChunkIterator::ZtChunkIterator;

    bool Next() override
    {
        uint32_t start = m_chunk_start + m_chunk_length;
        uint32_t end = Min(m_end, ZtStringGetLength(m_text));
        if (start >= end) return false;
        int32_t boundary = ZtStringNextGraphemeBoundary(m_text, start);
        m_chunk_start = start;
        if (boundary < 0 || uint32_t(boundary) >= end) {
            m_chunk_length = end - start;
            m_at_last = true;
        } else {
            m_chunk_length = uint32_t(boundary) - start;
        }
        return true;
    }
};

// Code points of strings that hold surrogate pairs.
class CodepointIterator final : public ZtChunkIterator
{
public:
    using ZtChunkIterator::ZtChunkIterator;

    bool Next() override
    {
        uint32_t start = m_chunk_start + m_chunk_length;
        Text text = TextOf(m_text);
        uint32_t end = Min(m_end, text.length);
        if (start >= end) return false;
        uint32_t length = 1;
        if (!text.native && start + 1 < end && IsHighSurrogate(text.chars[start]) &&
            IsLowSurrogate(text.chars[start + 1]))
            length = 2;
        m_chunk_start = start;
        m_chunk_length = length;
        if (start + length >= end) m_at_last = true;
        return true;
    }
};

// Code units, and the characters and code points of strings in which each unit is one.
class CodeunitIterator final : public ZtChunkIterator
{
public:
    using ZtChunkIterator::ZtChunkIterator;

    bool Next() override
    {
        uint32_t start = m_chunk_start + m_chunk_length;
        uint32_t end = Min(m_end, ZtStringGetLength(m_text));
        if (start >= end) return false;
        if (start + 1 == end) m_at_last = true;
        m_chunk_start = start;
        m_chunk_length = 1;
        return true;
    }

    uint32_t ChunkOffset(ZtStringRef target, uint32_t skip, const uint32_t* limit, bool whole) override
    {
        uint32_t end = Min(m_end, ZtStringGetLength(m_text));
        uint64_t from = uint64_t(m_chunk_start) + m_chunk_length + skip;
        if (from >= end) return 0;
        uint32_t to = end;
        if (limit != nullptr && from + *limit < end) to = uint32_t(from + *limit);
        uint32_t offset;
        if (!FindTarget(m_text, uint32_t(from), to, target, m_options, whole, offset)) return 0;
        return offset - uint32_t(from) + 1;
    }

    uint32_t CountChunks() override
    {
        uint32_t end = Min(m_end, ZtStringGetLength(m_text));
        uint32_t position = m_chunk_start + m_chunk_length;
        return position < end ? end - position : 0;
    }

    bool IsAmong(ZtStringRef target) override
    {
        if (ZtStringIsEmpty(target)) return false;
        uint32_t end = Min(m_end, ZtStringGetLength(m_text));
        uint32_t offset;
        return FindTarget(m_text, m_chunk_start + m_chunk_length, end, target, m_options, true, offset);
    }
};

// Sentences and true words: the whole walk is found once, at creation, and handed out in order.
class BoundaryListIterator final : public ZtChunkIterator
{
public:
    BoundaryListIterator(ZtStringRef string, ZtChunkUnit unit, uint32_t start, uint32_t count)
        : ZtChunkIterator(string, unit, start, count)
    {}

    ~BoundaryListIterator() override { ZtMemoryDeallocate(m_pairs); }

    bool Compute();

    bool Next() override
    {
        if (m_next >= m_count) return false;
        m_chunk_start = m_pairs[m_next].offset;
        m_chunk_length = m_pairs[m_next].length;
        if (++m_next == m_count) m_at_last = true;
        return true;
    }

private:
    bool Add(uint32_t offset, uint32_t length)
    {
        if (m_count == m_capacity) {
            uint32_t capacity = m_capacity != 0 ? m_capacity * 2 : 16;
            if (!ZtMemoryReallocateTyped(m_pairs, size_t(capacity) * sizeof(ZtRange), m_pairs)) return false;
            m_capacity = capacity;
        }
        m_pairs[m_count++] = ZtRange{offset, length};
        return true;
    }

    ZtRange* m_pairs = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint32_t m_next = 0;
};

bool BoundaryListIterator::Compute()
{
    uint32_t start = m_chunk_start;
    uint32_t end = m_end;
    if (start >= end) return true;
    // The break iterator walks a text of its own: the whole string, or a copy of the range walked.
    ZtStringRef walked;
    if (start == 0 && end == ZtStringGetLength(m_text))
        walked = ZtRetain(m_text);
    else if (!ZtStringCopySubstring(m_text, ZtRange{start, end - start}, walked))
        return false;
    // The value library's shared locale (null) decides the boundaries.
    ZtBreakIteratorRef breaker = nullptr;
    bool sentences = m_unit == kZtChunkUnitSentence;
    bool computed =
        ZtBreakIteratorCreate(nullptr, sentences ? kZtBreakIteratorKindSentence : kZtBreakIteratorKindWord,
                              breaker) &&
        ZtBreakIteratorSetText(breaker, walked);
    if (computed && sentences) {
        uint32_t segment_start = 0;
        for (int32_t boundary = ZtBreakIteratorAdvance(breaker); computed && boundary >= 0;
             boundary = ZtBreakIteratorAdvance(breaker)) {
            computed = Add(start + segment_start, uint32_t(boundary) - segment_start);
            segment_start = uint32_t(boundary);
        }
    } else if (computed) {
        ZtRange word = {0, 0};
        while (computed && ZtBreakIteratorNextWordRange(walked, breaker, word))
            computed = Add(start + word.offset, word.length);
    }
    ZtBreakIteratorRelease(breaker);
    ZtValueRelease(walked);
    return computed;
}

} // namespace

// ---- The base iterator.

ZtChunkIterator::ZtChunkIterator(ZtStringRef string, ZtChunkUnit unit)
    : m_text(ZtRetain(string)), m_chunk_start(0), m_chunk_length(0), m_at_last(false), m_end(0),
      m_options(kZtStringOptionCompareCaselessNormalized), m_unit(unit)
{
    m_end = ZtStringGetLength(string);
    m_at_last = m_end == 0;
}

ZtChunkIterator::ZtChunkIterator(ZtStringRef string, ZtChunkUnit unit, uint32_t start, uint32_t count)
    : m_text(ZtRetain(string)), m_chunk_start(0), m_chunk_length(0), m_at_last(false), m_end(0),
      m_options(kZtStringOptionCompareCaselessNormalized), m_unit(unit)
{
    uint32_t length = ZtStringGetLength(string);
    ZtRange walk = ZtStringClampRange(ZtRange{start, count}, length);
    m_chunk_start = walk.offset;
    m_end = walk.offset + walk.length;
    m_at_last = walk.length == 0;
}

ZtChunkIterator::~ZtChunkIterator()
{
    ZtValueRelease(m_text);
}

uint32_t ZtChunkIterator::ChunkOffset(ZtStringRef target, uint32_t skip, const uint32_t* limit, bool whole)
{
    if (!SkipChunks(*this, skip)) return 0;
    return MatchChunksFromCurrent(*this, target, limit, whole);
}

uint32_t ZtChunkIterator::CountChunks()
{
    uint32_t count = 0;
    while (Next())
        count++;
    return count;
}

bool ZtChunkIterator::ReplaceDelimiter(ZtStringRef)
{
    return false;
}

bool ZtChunkIterator::IsAmong(ZtStringRef target)
{
    if (ZtStringIsEmpty(target)) return false;
    while (Next())
        if (ZtStringSubstringIsEqualTo(m_text, GetChunkRange(), target, m_options)) return true;
    return false;
}

bool ZtChunkIteratorSetDelimiter(ZtChunkIterator* iterator, ZtStringRef delimiter)
{
    if (iterator->GetUnit() != kZtChunkUnitLine && iterator->GetUnit() != kZtChunkUnitItem) return false;
    return iterator->ReplaceDelimiter(delimiter);
}

// ---- Creation and the word scan.

namespace {
ZtChunkIterator* CreateIterator(ZtStringRef string, const ZtRange* range, ZtChunkUnit unit,
                                ZtStringRef line_delimiter, ZtStringRef item_delimiter,
                                ZtStringOptions options);
} // namespace

ZtChunkIterator* ZtChunkIteratorCreate(ZtStringRef string, const ZtRange* range, ZtChunkUnit unit,
                                       ZtStringRef line_delimiter, ZtStringRef item_delimiter,
                                       ZtStringOptions options)
{
    // A mutable text is walked as an immutable copy (which shares its characters), so that changes the
    // caller makes during the walk do not move the chunks under it.
    ZtStringRef text;
    if (ZtStringIsMutable(string)) {
        if (!ZtStringCopy(string, text)) return nullptr;
    } else {
        text = ZtRetain(string);
    }
    ZtChunkIterator* iterator = CreateIterator(text, range, unit, line_delimiter, item_delimiter, options);
    ZtValueRelease(text);
    return iterator;
}

namespace {

ZtChunkIterator* CreateIterator(ZtStringRef string, const ZtRange* range, ZtChunkUnit unit,
                                ZtStringRef line_delimiter, ZtStringRef item_delimiter,
                                ZtStringOptions options)
{
    ZtChunkUnit effective = ZtChunkEffectiveUnit(string, unit);
    uint32_t start = range != nullptr ? range->offset : 0;
    uint32_t count = range != nullptr ? range->length : UINT32_MAX;
    if (line_delimiter == nullptr) line_delimiter = kZtLineEndString;
    if (item_delimiter == nullptr) item_delimiter = kZtCommaString;

    ZtChunkIterator* iterator = nullptr;
    switch (effective) {
    case kZtChunkUnitLine:
    case kZtChunkUnitParagraph:
    case kZtChunkUnitItem: {
        DelimitedIterator* delimited = new (std::nothrow) DelimitedIterator(string, effective, start, count);
        if (delimited == nullptr) break;
        delimited->SetOptions(options);
        delimited->SetDelimiter(effective == kZtChunkUnitLine        ? line_delimiter
                                : effective == kZtChunkUnitParagraph ? kZtLineEndString
                                                                     : item_delimiter);
        iterator = delimited;
        break;
    }
    case kZtChunkUnitWord: {
        WordIterator* words = new (std::nothrow) WordIterator(string, effective, start, count);
        if (words == nullptr) break;
        words->SetOptions(options);
        words->SetLineDelimiter(line_delimiter);
        iterator = words;
        break;
    }
    case kZtChunkUnitSentence:
    case kZtChunkUnitTrueWord: {
        BoundaryListIterator* boundaries =
            new (std::nothrow) BoundaryListIterator(string, effective, start, count);
        if (boundaries == nullptr) break;
        if (!boundaries->Compute()) {
            delete boundaries;
            return nullptr;
        }
        iterator = boundaries;
        break;
    }
    case kZtChunkUnitCharacter:
        iterator = new (std::nothrow) CharacterIterator(string, effective, start, count);
        break;
    case kZtChunkUnitCodepoint:
        iterator = new (std::nothrow) CodepointIterator(string, effective, start, count);
        break;
    case kZtChunkUnitCodeunit:
        iterator = new (std::nothrow) CodeunitIterator(string, effective, start, count);
        break;
    default:
        return nullptr;
    }
    if (iterator == nullptr) {
        ZtErrorThrowOutOfMemory();
        return nullptr;
    }
    iterator->SetOptions(options);
    return iterator;
}

} // namespace

void ZtChunkScanWord(ZtStringRef string, ZtStringRef line_delimiter, ZtStringOptions options, bool skip_after,
                     uint32_t& x_position)
{
    Text text = TextOf(string);
    if (x_position >= text.length) return;
    if (!IsWhitespaceAt(Whitespace(), text, x_position)) {
        Delimiter delimiter;
        delimiter.Prepare(line_delimiter != nullptr ? line_delimiter : kZtLineEndString, options);
        x_position = ScanWordEnd(string, text, x_position, text.length, delimiter);
    }
    if (skip_after) x_position = SkipWhitespace(text, x_position, text.length);
}
