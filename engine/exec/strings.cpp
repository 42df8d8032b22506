// The Strings module: concatenation and the text tests of the operators.

#include "engine/exec/strings.h"

#include <cstring>

#include "engine/exec/chunk_iterators.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

// Computes the results of the text and byte operators: joining, containment, prefix and suffix
// tests, chunk membership and the ASCII test. Each function writes its answer through `r_result`
// and reports failure by setting the context's error status, so a caller must check the status
// before using the result. The substring, prefix and suffix tests take their comparison options
// from the context at each call. The chunk tests share one function built on a chunk iterator, and
// the negated forms invert the answer of the positive ones.
void ZtStringsEvalConcatenate(ZtExecContext& context, ZtStringRef left, ZtStringRef right,
                              ZtStringRef& r_result)
{
    if (!ZtStringCreateWithStrings(r_result, left, right)) context.SetStatus(kZtExecStatusError);
}

void ZtStringsEvalConcatenateBytes(ZtExecContext& context, ZtDataRef left, ZtDataRef right,
                                   ZtDataRef& r_result)
{
    if (!ZtDataCreateWithData(r_result, left, right)) context.SetStatus(kZtExecStatusError);
}

// The space belongs to the format, so it is there even beside an empty operand: empty and "b" give
// " b".
void ZtStringsEvalConcatenateWithSpace(ZtExecContext& context, ZtStringRef left, ZtStringRef right,
                                       ZtStringRef& r_result)
{
    if (!ZtStringFormat(r_result, "%@ %@", left, right)) context.SetStatus(kZtExecStatusError);
}

void ZtStringsEvalContains(ZtExecContext& context, ZtStringRef text, ZtStringRef part, bool& r_result)
{
    r_result = ZtStringContains(text, part, context.GetStringComparisonType());
}

void ZtStringsEvalDoesNotContain(ZtExecContext& context, ZtStringRef text, ZtStringRef part, bool& r_result)
{
    r_result = !ZtStringContains(text, part, context.GetStringComparisonType());
}

void ZtStringsEvalBeginsWith(ZtExecContext& context, ZtStringRef text, ZtStringRef part, bool& r_result)
{
    r_result = ZtStringBeginsWith(text, part, context.GetStringComparisonType(), nullptr);
}

void ZtStringsEvalEndsWith(ZtExecContext& context, ZtStringRef text, ZtStringRef part, bool& r_result)
{
    r_result = ZtStringEndsWith(text, part, context.GetStringComparisonType(), nullptr);
}

// Shared by the wrappers that the macro below generates. When no iterator can be made, the error
// status is set and `r_result` is not written.
void ZtStringsEvalIsAmongTheChunksOf(ZtExecContext& context, uint32_t chunk_type, ZtStringRef chunk,
                                     ZtStringRef text, bool& r_result)
{
    ZtChunkIterator* iterator = ZtChunkIteratorCreateForContext(context, text, ZtChunkType(chunk_type));
    if (iterator == nullptr) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    r_result = iterator->IsAmong(chunk);
    // The iterator belongs to this function and lives for one test.
    delete iterator;
}

// Defines the positive and negated test for one chunk type. The negated one works on a local that
// starts false, because the shared test leaves its result unwritten on failure.
#define ZT_STRINGS_AMONG(Unit, type)                                                                         \
    void ZtStringsEvalIsAmongThe##Unit##Of(ZtExecContext& context, ZtStringRef chunk, ZtStringRef text,      \
                                           bool& r_result)                                                   \
    {                                                                                                        \
        ZtStringsEvalIsAmongTheChunksOf(context, type, chunk, text, r_result);                               \
    }                                                                                                        \
    void ZtStringsEvalIsNotAmongThe##Unit##Of(ZtExecContext& context, ZtStringRef chunk, ZtStringRef text,   \
                                              bool& r_result)                                                \
    {                                                                                                        \
        bool among = false;                                                                                  \
        ZtStringsEvalIsAmongTheChunksOf(context, type, chunk, text, among);                                  \
        r_result = !among;                                                                                   \
    }
// This line, for example, defines ZtStringsEvalIsAmongTheLinesOf and
// ZtStringsEvalIsNotAmongTheLinesOf.
ZT_STRINGS_AMONG(Lines, kZtChunkTypeLine)
ZT_STRINGS_AMONG(Paragraphs, kZtChunkTypeParagraph)
ZT_STRINGS_AMONG(Sentences, kZtChunkTypeSentence)
ZT_STRINGS_AMONG(Items, kZtChunkTypeItem)
ZT_STRINGS_AMONG(Words, kZtChunkTypeWord)
ZT_STRINGS_AMONG(TrueWords, kZtChunkTypeTrueWord)
ZT_STRINGS_AMONG(Tokens, kZtChunkTypeToken)
ZT_STRINGS_AMONG(Codepoints, kZtChunkTypeCodepoint)
ZT_STRINGS_AMONG(Codeunits, kZtChunkTypeCodeunit)
#undef ZT_STRINGS_AMONG

void ZtStringsEvalIsAmongTheBytesOf(ZtExecContext&, ZtDataRef chunk, ZtDataRef data, bool& r_result)
{
    r_result = false;
    // Only a single byte can be among the bytes: an empty chunk or one of two bytes gives false,
    // even if those two bytes occur in the data.
    if (ZtDataGetLength(chunk) != 1) return;
    uint32_t length = ZtDataGetLength(data);
    // The length test comes first, so that memchr is not handed the pointer of empty data.
    r_result =
        length > 0 && std::memchr(ZtDataGetBytePtr(data), ZtDataGetBytePtr(chunk)[0], length) != nullptr;
}

// The exact inverse, so a chunk that is not one byte long counts as not among the bytes.
void ZtStringsEvalIsNotAmongTheBytesOf(ZtExecContext& context, ZtDataRef chunk, ZtDataRef data,
                                       bool& r_result)
{
    ZtStringsEvalIsAmongTheBytesOf(context, chunk, data, r_result);
    r_result = !r_result;
}

void ZtStringsEvalIsAscii(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    ZtStringRef text = nullptr;
    // A null pointer is converted as kZtNull. On failure `r_result` is not written.
    if (!context.ConvertToString(value != nullptr ? value : kZtNull, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Starts true, so empty text counts as ASCII.
    r_result = true;
    uint32_t length = ZtStringGetLength(text);
    // Stops at the first character of 0x80 or above: in "aéb", 0x61 passes, 0xE9 makes the result
    // false and "b" is not read.
    for (uint32_t i = 0; i < length && r_result; i++)
        r_result = ZtStringGetCharAtIndex(text, i) < 0x80;
    // The converted text is owned here and released once scanned.
    ZtValueRelease(text);
}

void ZtStringsEvalIsNotAscii(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    ZtStringsEvalIsAscii(context, value, r_result);
    r_result = !r_result;
}
