// Chunks of text and values: resolving 1-based script positions (negative from the end) into 0-based
// ranges of bytes, code units, characters or elements, and the iterators that decide what the lines,
// paragraphs, items, words, true words, sentences, characters, code points and code units of a string are.
#pragma once

#include "zt_data.h"
#include "zt_proper_list.h"
#include "zt_string.h"

// The chunk units of text. Tokens belong to the script layer and bytes are not text: neither has an
// iterator here.
enum ZtChunkUnit : uint32_t
{
    kZtChunkUnitLine = 0,
    kZtChunkUnitParagraph = 1,
    kZtChunkUnitSentence = 2,
    kZtChunkUnitItem = 3,
    kZtChunkUnitTrueWord = 4,
    kZtChunkUnitWord = 5,
    kZtChunkUnitToken = 6,
    kZtChunkUnitCharacter = 7,
    kZtChunkUnitCodepoint = 8,
    kZtChunkUnitCodeunit = 9,
    kZtChunkUnitByte = 10,
};

// ==== Chunk ranges.
//
// Positions are 1-based; a negative position counts from the end, -1 being the last unit. Strict
// resolution (reading a chunk, or a position that must exist) fails, with no pending error, when the
// positions name nothing: a start before the first unit (position 0 is allowed only with
// `allow_before`, as the empty position in front), a range of count 0, or one that ends past the last
// unit (position length + 1 is allowed only with `allow_after`, as the position just past the end).
// Lenient resolution never fails and does not clamp to the length: the consumer clamps. A reversed
// range resolves to count 0. `r_start` and `r_count` are 0-based, in the unit counted.

// The number of units of the value behind `context` (a value of the unit form's type), or of those
// inside `range` when it is not null.
typedef uint32_t (*ZtChunkCountCallback)(void* context, const ZtRange* range);

// The length is asked of `count_units` only when a negative position or strict mode needs it.
ZT_EXPORT bool ZtChunkResolveRange(bool strict, bool allow_before, bool allow_after, int32_t first,
                                   int32_t last, ZtChunkCountCallback count_units, void* context,
                                   const ZtRange* context_range, uint32_t& r_start, uint32_t& r_count);
// A single position: count 1, or count 0 for the empty position before the first unit.
ZT_EXPORT bool ZtChunkResolveIndex(bool strict, bool allow_before, bool allow_after, int32_t index,
                                   ZtChunkCountCallback count_units, void* context,
                                   const ZtRange* context_range, uint32_t& r_start, uint32_t& r_count);

// The same over bytes of data, code units of a string, characters (grapheme clusters) of a string and
// elements of a proper list. A character range comes back in characters; ZtStringMapGraphemeIndices
// turns it into code units. `context_range`, when not null, limits the units counted.
ZT_EXPORT bool ZtChunkResolveByteRange(ZtDataRef data, const ZtRange* context_range, int32_t first,
                                       int32_t last, bool strict, bool allow_before, bool allow_after,
                                       uint32_t& r_start, uint32_t& r_count);
ZT_EXPORT bool ZtChunkResolveByteIndex(ZtDataRef data, const ZtRange* context_range, int32_t index,
                                       bool strict, bool allow_before, bool allow_after, uint32_t& r_start,
                                       uint32_t& r_count);
ZT_EXPORT bool ZtChunkResolveCodeunitRange(ZtStringRef string, const ZtRange* context_range, int32_t first,
                                           int32_t last, bool strict, bool allow_before, bool allow_after,
                                           uint32_t& r_start, uint32_t& r_count);
ZT_EXPORT bool ZtChunkResolveCodeunitIndex(ZtStringRef string, const ZtRange* context_range, int32_t index,
                                           bool strict, bool allow_before, bool allow_after,
                                           uint32_t& r_start, uint32_t& r_count);
ZT_EXPORT bool ZtChunkResolveCharacterRange(ZtStringRef string, const ZtRange* context_range, int32_t first,
                                            int32_t last, bool strict, bool allow_before, bool allow_after,
                                            uint32_t& r_start, uint32_t& r_count);
ZT_EXPORT bool ZtChunkResolveCharacterIndex(ZtStringRef string, const ZtRange* context_range, int32_t index,
                                            bool strict, bool allow_before, bool allow_after,
                                            uint32_t& r_start, uint32_t& r_count);
ZT_EXPORT bool ZtChunkResolveElementRange(ZtProperListRef list, const ZtRange* context_range, int32_t first,
                                          int32_t last, bool strict, bool allow_before, bool allow_after,
                                          uint32_t& r_start, uint32_t& r_count);
ZT_EXPORT bool ZtChunkResolveElementIndex(ZtProperListRef list, const ZtRange* context_range, int32_t index,
                                          bool strict, bool allow_before, bool allow_after, uint32_t& r_start,
                                          uint32_t& r_count);

// Characters of a string whose every code unit is its own character, and code points of a string
// without surrogate pairs, are code units: those take the code unit paths. Other units are unchanged.
ZT_EXPORT ZtChunkUnit ZtChunkEffectiveUnit(ZtStringRef string, ZtChunkUnit unit);
// The chunk unit of a string index unit (kZtStringUnitCodeunit, ...Codepoint, ...Character).
ZT_EXPORT ZtChunkUnit ZtChunkUnitFromCharacterUnit(uint32_t character_unit);

// ==== Chunk iterators.
//
// An iterator walks one string, or a range of it, chunk by chunk: after a successful Next the current
// chunk is [GetChunkStart(), GetChunkStart() + GetChunkLength()) in code units of the whole string. It
// also answers where a text first occurs among the chunks, how many chunks there are and whether a
// text is one of them. It holds a reference to its string; its position only moves forward. Make one
// for one walk or one question and delete it afterwards.
class ZtChunkIterator
{
public:
    // Walks the whole string / the code units [start, start + count) of it (count UINT32_MAX: to the
    // end), clamped to the text. Both retain the string and start before the first chunk with the
    // caseless normalised option until the creator stores another.
    ZtChunkIterator(ZtStringRef string, ZtChunkUnit unit);
    ZtChunkIterator(ZtStringRef string, ZtChunkUnit unit, uint32_t start, uint32_t count);
    ZtChunkIterator(const ZtChunkIterator&) = delete;
    ZtChunkIterator& operator=(const ZtChunkIterator&) = delete;
    virtual ~ZtChunkIterator();

    // Moves to the next chunk; false when there is none.
    virtual bool Next() = 0;
    // The 1-based number of the first chunk, after skipping `skip` chunks, that contains `target` (with
    // `whole`: equals it) under the options; 0 when there is none, or none within `limit` chunks when
    // `limit` is not null.
    virtual uint32_t ChunkOffset(ZtStringRef target, uint32_t skip, const uint32_t* limit, bool whole);
    // The number of chunks from the current position on (the walk is used up).
    virtual uint32_t CountChunks();
    // Whether some chunk from the current position on equals `target` under the options.
    virtual bool IsAmong(ZtStringRef target);
    // Replaces the delimiter of an iterator that splits at one (see ZtChunkIteratorSetDelimiter);
    // false, changing nothing, for the others.
    virtual bool ReplaceDelimiter(ZtStringRef delimiter);

    uint32_t GetChunkStart() const { return m_chunk_start; }
    uint32_t GetChunkLength() const { return m_chunk_length; }
    ZtRange GetChunkRange() const { return ZtRange{m_chunk_start, m_chunk_length}; }
    // Set once the current chunk is known to be the last, and from the start when there is nothing
    // to walk.
    bool IsAtLast() const { return m_at_last; }
    ZtChunkUnit GetUnit() const { return m_unit; }
    ZtStringOptions GetOptions() const { return m_options; }
    void SetOptions(ZtStringOptions options) { m_options = options; }
    // The string walked (borrowed) and the end of the walk in its code units.
    ZtStringRef GetText() const { return m_text; }
    uint32_t GetEnd() const { return m_end; }

protected:
    ZtStringRef m_text;
    uint32_t m_chunk_start;
    uint32_t m_chunk_length;
    bool m_at_last;
    uint32_t m_end;
    ZtStringOptions m_options;
    ZtChunkUnit m_unit;
};

// A new iterator over `string` (or the code unit range `range` of it, count UINT32_MAX meaning to the
// end) by `unit`: lines are split at `line_delimiter`, items at `item_delimiter`, paragraphs at line
// feeds, all matched under `options`, which the iterator also compares with. Null for the token and
// byte units or any other code, and when memory runs out (out-of-memory error pending). The caller
// deletes the iterator.
ZtChunkIterator* ZtChunkIteratorCreate(ZtStringRef string, const ZtRange* range, ZtChunkUnit unit,
                                       ZtStringRef line_delimiter, ZtStringRef item_delimiter,
                                       ZtStringOptions options);

// Replaces the delimiter of a line or item iterator, matched from its next step on under the options
// the iterator then holds (set them first); the delimiter that ended the current chunk is still passed
// over. False, changing nothing, for any other iterator.
bool ZtChunkIteratorSetDelimiter(ZtChunkIterator* iterator, ZtStringRef delimiter);

// Moves `x_position` from the first unit of a word of `string` to the end of the word as the word
// iterator delimits it (a quoted word runs to its closing quotation mark, or through the line delimiter
// when that comes first); a position at white space does not move. With `skip_after` it then moves on
// past the white space that follows.
void ZtChunkScanWord(ZtStringRef string, ZtStringRef line_delimiter, ZtStringOptions options, bool skip_after,
                     uint32_t& x_position);
