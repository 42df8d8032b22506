// The Strings module of the exec library, as far as the operators use it: concatenation, the
// containment and prefix tests, the chunk membership tests of "is among" and the ASCII test. Tests
// compare under the context's comparison options.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// The caller releases the result. Memory running out sets the status to 0.
void ZtStringsEvalConcatenate(ZtExecContext& context, ZtStringRef left, ZtStringRef right,
                              ZtStringRef& r_result);
void ZtStringsEvalConcatenateBytes(ZtExecContext& context, ZtDataRef left, ZtDataRef right,
                                   ZtDataRef& r_result);
void ZtStringsEvalConcatenateWithSpace(ZtExecContext& context, ZtStringRef left, ZtStringRef right,
                                       ZtStringRef& r_result);

void ZtStringsEvalContains(ZtExecContext& context, ZtStringRef text, ZtStringRef part, bool& r_result);
void ZtStringsEvalDoesNotContain(ZtExecContext& context, ZtStringRef text, ZtStringRef part, bool& r_result);
void ZtStringsEvalBeginsWith(ZtExecContext& context, ZtStringRef text, ZtStringRef part, bool& r_result);
void ZtStringsEvalEndsWith(ZtExecContext& context, ZtStringRef text, ZtStringRef part, bool& r_result);

// Whether `chunk` is one whole chunk of the given chunk type (60 line to 69 code unit) of `text`.
void ZtStringsEvalIsAmongTheChunksOf(ZtExecContext& context, uint32_t chunk_type, ZtStringRef chunk,
                                     ZtStringRef text, bool& r_result);
#define ZT_STRINGS_AMONG(Unit)                                                                               \
    void ZtStringsEvalIsAmongThe##Unit##Of(ZtExecContext& context, ZtStringRef chunk, ZtStringRef text,      \
                                           bool& r_result);                                                  \
    void ZtStringsEvalIsNotAmongThe##Unit##Of(ZtExecContext& context, ZtStringRef chunk, ZtStringRef text,   \
                                              bool& r_result);
ZT_STRINGS_AMONG(Lines)
ZT_STRINGS_AMONG(Paragraphs)
ZT_STRINGS_AMONG(Sentences)
ZT_STRINGS_AMONG(Items)
ZT_STRINGS_AMONG(Words)
ZT_STRINGS_AMONG(TrueWords)
ZT_STRINGS_AMONG(Tokens)
ZT_STRINGS_AMONG(Codepoints)
ZT_STRINGS_AMONG(Codeunits)
#undef ZT_STRINGS_AMONG
// Whether `chunk` is one byte of `data` (a one-byte chunk equal to some byte).
void ZtStringsEvalIsAmongTheBytesOf(ZtExecContext& context, ZtDataRef chunk, ZtDataRef data, bool& r_result);
void ZtStringsEvalIsNotAmongTheBytesOf(ZtExecContext& context, ZtDataRef chunk, ZtDataRef data,
                                       bool& r_result);

// Whether every character of the value's text is below 128.
void ZtStringsEvalIsAscii(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtStringsEvalIsNotAscii(ZtExecContext& context, ZtValueRef value, bool& r_result);
