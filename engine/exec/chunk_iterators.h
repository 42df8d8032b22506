// Chunk iterators for the script's repeat-for-each loops: the foundation's iterators with the
// context's delimiters and comparison options, and the iterator over script tokens, which only the
// script layer can provide because tokens are what its scanner reads.
#pragma once

#include <cstdint>

#include "engine/script/keyword_tables.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtScanner;

// Walks the tokens of a text as the script scanner reads them, line ends skipped. A scan error (an
// unclosed comment or string) ends the walk; the error is not reported. Chunk ranges are in code
// units of the whole string, also when the walk covers only part of it.
class ZtTokenChunkIterator : public ZtChunkIterator
{
public:
    // Walks all of `text` / the code units [start, start + count) of it (count UINT32_MAX: to the end).
    explicit ZtTokenChunkIterator(ZtStringRef text);
    ZtTokenChunkIterator(ZtStringRef text, uint32_t start, uint32_t count);
    ~ZtTokenChunkIterator() override;

    bool Next() override;

private:
    void StartScan(ZtStringRef scanned, uint32_t base);

    ZtScanner* m_scanner = nullptr;
    // Where the scanned text starts in the walked string.
    uint32_t m_base = 0;
    bool m_done = false;
};

// A new iterator over `text` for a chunk type from line (60) to code unit (69): tokens (66) get the
// token iterator, every other type the foundation's iterator with the context's line and item
// delimiters and comparison options. Null for other types and when memory runs out. The caller deletes
// it. The range form walks [start, start + length) of the text (length UINT32_MAX: to the end).
ZtChunkIterator* ZtChunkIteratorCreateForContext(ZtExecContext& context, ZtStringRef text, ZtChunkType type);
ZtChunkIterator* ZtChunkIteratorCreateForRange(ZtExecContext& context, ZtStringRef text, uint32_t start,
                                               uint32_t length, ZtChunkType type);

// One step of a repeat-for-each walk: the iterator takes the context's comparison options, and a line
// or item iterator the context's line or item delimiter, so that a loop body that changed them splits
// the rest of the text the new way; then it moves to the next chunk. False when there is none.
bool ZtChunkIteratorAdvanceForContext(ZtExecContext& context, ZtChunkIterator* iterator);
