// Text chunks: where the lines, paragraphs, sentences, items, words, true words, tokens, characters,
// code points, code units and bytes of a text lie. A chunk expression marks its container, then
// narrows the mark level by level, from the coarsest chunk to the finest, through the marking
// operations here; the same locating core serves the get and put operations on plain strings and the
// Strings module's "lines of text" family.
//
// Offsets are 0-based code units of UTF-16 text, or bytes of data. Script positions are 1-based, a
// negative one counting from the end. Every operation reports through the context's status.
#pragma once

#include <cstdint>

#include "engine/script/keyword_tables.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// A text with a marked range. The record owns one reference to `text` (a string, or data for byte
// chunks). `finish` may exceed the text's length (a container starts with 0 and UINT32_MAX): every
// operation clamps it. `inserted` is the running total of code units that padding inserted.
struct ZtMarkedText
{
    ZtValueRef text;
    uint32_t start;
    uint32_t finish;
    int32_t inserted;
};

// The put prepositions, as the keywords' ids.
enum ZtPutPreposition : uint32_t
{
    kZtPutPrepositionAfter = 1,
    kZtPutPrepositionBefore = 4,
    kZtPutPrepositionInto = 7,
};

// ---- The locating core.

// The chunks [skip, skip + count) of the range [range_start, range_start + range_length) of the
// text, as the code-unit range [r_start, r_end). `r_missing` is the number of line or item delimiters
// that the text lacks before the first chunk. With `whole_chunk` and without `has_finer_chunk` (a
// delete of the finest level), lines, items and paragraphs take a delimiter with them and words the
// white space around them.
bool ZtTextLocateChunks(ZtExecContext& context, ZtStringRef text, uint32_t range_start, uint32_t range_length,
                        ZtChunkType type, uint32_t skip, uint32_t count, uint32_t& r_start, uint32_t& r_end,
                        bool whole_chunk, bool has_finer_chunk, uint32_t& r_missing);
bool ZtTextLocateChunksInString(ZtExecContext& context, ZtStringRef text, ZtChunkType type, uint32_t skip,
                                uint32_t count, uint32_t& r_start, uint32_t& r_end, bool whole_chunk,
                                bool has_finer_chunk, uint32_t& r_missing);
// The number of chunks of the type in the range (of the whole text).
bool ZtTextCountChunksInRange(ZtExecContext& context, ZtChunkType type, ZtStringRef text,
                              uint32_t range_start, uint32_t range_length, uint32_t& r_count);
bool ZtTextCountChunks(ZtExecContext& context, ZtChunkType type, ZtStringRef text, uint32_t& r_count);

// A script range, index or ordinal as a 0-based skip and a count, within `range` of the text (null: all
// of it). `text` is a string, or data for bytes. The chunks are counted only when a position is
// negative or the ordinal needs the total. A bad ordinal writes "ZtChunk: ERROR bad extents" to
// standard error and throws 810.
bool ZtTextResolveChunkRange(ZtExecContext& context, ZtChunkType type, int32_t first, int32_t last,
                             ZtValueRef text, const ZtRange* range, uint32_t& r_skip, uint32_t& r_count);
bool ZtTextResolveChunkIndex(ZtExecContext& context, ZtChunkType type, int32_t index, ZtValueRef text,
                             uint32_t& r_skip, uint32_t& r_count);
bool ZtTextResolveChunkOrdinal(ZtExecContext& context, ZtChunkType type, ZtChunkType ordinal, ZtValueRef text,
                               const ZtRange* range, uint32_t& r_skip, uint32_t& r_count);

// Inserts `missing` line or item delimiters at the marked finish (the text becomes a mutable copy);
// the mark becomes the empty range after them. Nothing for other types or no missing delimiter.
bool ZtTextPadChunkDelimiters(ZtExecContext& context, ZtChunkType type, uint32_t missing,
                              ZtMarkedText& x_mark);

// ---- Marking: each narrows the mark to the chunks inside it.

bool ZtTextMarkChunkRange(ZtExecContext& context, ZtChunkType type, int32_t first, int32_t last, bool pad,
                          bool whole_chunk, bool has_finer_chunk, ZtMarkedText& x_mark);
// Marks nothing when resolving the ordinal failed.
bool ZtTextMarkChunkOrdinal(ZtExecContext& context, ZtChunkType type, ZtChunkType ordinal, bool pad,
                            bool whole_chunk, bool has_finer_chunk, ZtMarkedText& x_mark);
// Bytes: a text that is not data is first converted to data, which replaces it in the mark. The bytes
// marked stay within the mark, as code units do.
bool ZtTextMarkByteRange(ZtExecContext& context, int32_t first, int32_t last, ZtMarkedText& x_mark);
bool ZtTextMarkByteOrdinal(ZtExecContext& context, ZtChunkType ordinal, ZtMarkedText& x_mark);

// [start, finish) of the string (data), clamped to it: empty when start is beyond finish. Nothing is
// copied, and the answer is true, for a null string. The caller releases the copy.
bool ZtTextCopyMarkedString(ZtExecContext& context, ZtStringRef string, uint32_t start, uint32_t finish,
                            ZtStringRef& r_copy);
bool ZtTextCopyMarkedData(ZtExecContext& context, ZtDataRef data, uint32_t start, uint32_t finish,
                          ZtDataRef& r_copy);

// ---- Get and put over whole strings.

// A copy of the chunks [skip, skip + count) of the text; count 0 gives the empty string.
bool ZtTextCopyChunks(ZtExecContext& context, ZtChunkType type, ZtStringRef text, uint32_t skip,
                      uint32_t count, ZtStringRef& r_chunks);
bool ZtTextGetChunksByRange(ZtExecContext& context, ZtChunkType type, ZtStringRef text, int32_t first,
                            int32_t last, ZtStringRef& r_chunks);
bool ZtTextGetChunksByIndex(ZtExecContext& context, ZtChunkType type, ZtStringRef text, int32_t index,
                            ZtStringRef& r_chunks);
bool ZtTextGetChunksByOrdinal(ZtExecContext& context, ZtChunkType type, ZtStringRef text, ZtChunkType ordinal,
                              ZtStringRef& r_chunks);

// The same, also giving where the chunks lie: `base` plus their start and end in the text.
bool ZtTextGetChunksByRangeWithOffsets(ZtExecContext& context, ZtChunkType type, ZtStringRef text,
                                       int32_t first, int32_t last, uint32_t base, ZtStringRef& r_chunks,
                                       uint32_t& r_start, uint32_t& r_end);
bool ZtTextGetChunksByIndexWithOffsets(ZtExecContext& context, ZtChunkType type, ZtStringRef text,
                                       int32_t index, uint32_t base, ZtStringRef& r_chunks, uint32_t& r_start,
                                       uint32_t& r_end);
bool ZtTextGetChunksByOrdinalWithOffsets(ZtExecContext& context, ZtChunkType type, ZtStringRef text,
                                         ZtChunkType ordinal, uint32_t base, ZtStringRef& r_chunks,
                                         uint32_t& r_start, uint32_t& r_end);

// Puts the value after, before or into the chunks of the mutable text, adding the line or item
// delimiters that are missing first. Another preposition writes "ZtChunk: ERROR bad prep in gets" to
// standard error and changes nothing.
bool ZtTextPutIntoChunks(ZtExecContext& context, ZtChunkType type, ZtStringRef x_text, uint32_t skip,
                         uint32_t count, uint32_t preposition, ZtStringRef value);
bool ZtTextPutChunksByRange(ZtExecContext& context, ZtChunkType type, ZtStringRef x_text, int32_t first,
                            int32_t last, uint32_t preposition, ZtStringRef value);
bool ZtTextPutChunksByIndex(ZtExecContext& context, ZtChunkType type, ZtStringRef x_text, int32_t index,
                            uint32_t preposition, ZtStringRef value);
bool ZtTextPutChunksByOrdinal(ZtExecContext& context, ZtChunkType type, ZtStringRef x_text,
                              ZtChunkType ordinal, uint32_t preposition, ZtStringRef value);

// ---- The Strings module's "lines of text" family: a range, a single index (Expression) and an
// ordinal form for lines, items, words, tokens and characters.

#define ZT_STRINGS_CHUNKS_OF_TEXT(Chunks)                                                                    \
    void ZtStringsEval##Chunks##OfTextByRange(ZtExecContext& context, ZtStringRef text, int32_t first,       \
                                              int32_t last, ZtStringRef& r_chunks);                          \
    void ZtStringsEval##Chunks##OfTextByExpression(ZtExecContext& context, ZtStringRef text, int32_t index,  \
                                                   ZtStringRef& r_chunks);                                   \
    void ZtStringsEval##Chunks##OfTextByOrdinal(ZtExecContext& context, ZtStringRef text,                    \
                                                ZtChunkType ordinal, ZtStringRef& r_chunks);
ZT_STRINGS_CHUNKS_OF_TEXT(Lines)
ZT_STRINGS_CHUNKS_OF_TEXT(Items)
ZT_STRINGS_CHUNKS_OF_TEXT(Words)
ZT_STRINGS_CHUNKS_OF_TEXT(Tokens)
ZT_STRINGS_CHUNKS_OF_TEXT(Chars)
#undef ZT_STRINGS_CHUNKS_OF_TEXT
