// Text chunk marking: the offsets of lines, items, words, characters and the other chunk types
// inside an already marked range of a text, as chunk expressions narrow a container from its
// largest unit to its smallest.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// A text (or data, for bytes) and the marked range [start, finish) inside it. The record owns its
// reference to the value; a finish of UINT32_MAX means the end of the text.
struct ZtMarkedText
{
    ZtValueRef text;
    uint32_t start;
    uint32_t finish;
    int32_t inserted;
};

// Narrows the marked range to the chunks first..last of the type (negative: from the end). False on
// failure, with the status set.
bool ZtTextMarkChunkRange(ZtExecContext& context, uint32_t type, int32_t first, int32_t last, bool pad,
                          bool whole, bool finer, ZtMarkedText& x_mark);
// The same for an ordinal (11 to 21 first to last, 24 middle, 25 any).
bool ZtTextMarkChunkOrdinal(ZtExecContext& context, uint32_t type, uint32_t ordinal, bool pad, bool whole,
                            bool finer, ZtMarkedText& x_mark);
bool ZtTextMarkByteRange(ZtExecContext& context, int32_t first, int32_t last, ZtMarkedText& x_mark);
bool ZtTextMarkByteOrdinal(ZtExecContext& context, uint32_t ordinal, ZtMarkedText& x_mark);
// [start, finish) of the string or data as a new value the caller releases; status 0 on failure.
void ZtTextCopyMarkedString(ZtExecContext& context, ZtStringRef text, uint32_t start, uint32_t finish,
                            ZtStringRef& r_string);
void ZtTextCopyMarkedData(ZtExecContext& context, ZtDataRef data, uint32_t start, uint32_t finish,
                          ZtDataRef& r_data);
// The number of chunks of the type in the whole text.
void ZtTextCountChunks(ZtExecContext& context, uint32_t type, ZtStringRef text, uint32_t& r_count);
