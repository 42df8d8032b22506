// Text chunks: resolving script positions, locating and marking chunks, and the get and put forms.

#include "engine/exec/strings/text_chunks.h"

#include <gtest/gtest.h>

#include "engine/script/exec_context.h"
#include "tests/engine/exec/exec_test_text.h"

namespace {

// One row of the marking table: a text and the outer span to work in, the chunk asked for, and the
// mark and text expected afterwards. Rows are aggregate-initialised by position, so a new field
// must go into every row at the matching place.
struct MarkCase
{
    const char* name;
    std::u16string text;
    // The finish may lie past the end of the text; kAll uses this to mean "to the end", as the
    // mark is cut to the text's length.
    uint32_t outer_start, outer_finish;
    ZtChunkType type;
    // Positions count from 1, and negative ones from the end, so -1 is the last chunk. Rows with
    // an ordinal leave both at 0, and the test does not pass them on.
    int32_t first, last;
    ZtChunkType ordinal; // none: first to last
    // pad adds the delimiters needed for a chunk past the end to exist. whole widens the mark to
    // take in a neighbouring delimiter, as a deletion needs.
    bool pad, whole;
    std::u16string line_delimiter, item_delimiter;
    // Expected mark as a half-open span of code units, counted from the start of the full padded
    // text and not from the outer span.
    uint32_t start, finish;
    std::u16string result_text; // the text after padding
};

constexpr ZtChunkType kNone = kZtChunkTypeNone;
constexpr uint32_t kAll = UINT32_MAX;

const MarkCase kMarkCases[] = {
    {"line 0", u"a\nb\nc", 0, kAll, kZtChunkTypeLine, 0, 0, kNone, false, false, u"\n", u",", 0, 0,
     u"a\nb\nc"},
    // A count of 0 marks offset 0 of the whole text, even inside an outer chunk.
    {"line 3 to 1 inside", u"a\nb\nc", 2, 5, kZtChunkTypeLine, 3, 1, kNone, false, false, u"\n", u",", 0, 0,
     u"a\nb\nc"},
    {"word 0", u"  ab cd", 0, kAll, kZtChunkTypeWord, 0, 0, kNone, false, false, u"\n", u",", 2, 2,
     u"  ab cd"},
    {"line -1", u"a\nb\nc", 0, kAll, kZtChunkTypeLine, -1, -1, kNone, false, false, u"\n", u",", 4, 5,
     u"a\nb\nc"},
    {"line -10 to 2", u"a\nb\nc", 0, kAll, kZtChunkTypeLine, -10, 2, kNone, false, false, u"\n", u",", 0, 3,
     u"a\nb\nc"},
    {"put into line 3 of empty", u"", 0, kAll, kZtChunkTypeLine, 3, 3, kNone, true, false, u"\n", u",", 2, 2,
     u"\n\n"},
    {"put into line 5", u"a\nb", 0, kAll, kZtChunkTypeLine, 5, 5, kNone, true, false, u"\n", u",", 6, 6,
     u"a\nb\n\n\n"},
    {"item 2 of a,b,", u"a,b,", 0, kAll, kZtChunkTypeItem, 2, 2, kNone, false, false, u"\n", u",", 2, 3,
     u"a,b,"},
    {"item 3 of a,b,", u"a,b,", 0, kAll, kZtChunkTypeItem, 3, 3, kNone, true, false, u"\n", u",", 4, 4,
     u"a,b,"},
    {"item 4 of a,b,", u"a,b,", 0, kAll, kZtChunkTypeItem, 4, 4, kNone, true, false, u"\n", u",", 5, 5,
     u"a,b,,"},
    {"delete line 2", u"a\nb\nc", 0, kAll, kZtChunkTypeLine, 2, 2, kNone, false, true, u"\n", u",", 2, 4,
     u"a\nb\nc"},
    {"delete the last line", u"a\nb\nc", 0, kAll, kZtChunkTypeLine, 3, 3, kNone, false, true, u"\n", u",", 3,
     5, u"a\nb\nc"},
    {"delete the only line", u"a", 0, kAll, kZtChunkTypeLine, 1, 1, kNone, false, true, u"\n", u",", 0, 1,
     u"a"},
    // A caseless two-unit delimiter: its match is taken whole.
    {"caseless delimiter", u"xABy", 0, kAll, kZtChunkTypeLine, 1, 1, kNone, false, true, u"ab", u",", 0, 3,
     u"xABy"},
    {"caseless delimiter line 2", u"xABy", 0, kAll, kZtChunkTypeLine, 2, 2, kNone, false, false, u"ab", u",",
     3, 4, u"xABy"},
    {"quoted word", u"  one \"two three\" four", 0, kAll, kZtChunkTypeWord, 2, 2, kNone, false, false, u"\n",
     u",", 6, 17, u"  one \"two three\" four"},
    {"word after an unclosed quote", u"a \"b c\nd e", 0, kAll, kZtChunkTypeWord, 3, 3, kNone, false, false,
     u"\n", u",", 7, 8, u"a \"b c\nd e"},
    // An unclosed quote runs through the line delimiter; the located word loses it as trailing space.
    {"unclosed quote", u"a \"b c\nd e", 0, kAll, kZtChunkTypeWord, 2, 2, kNone, false, false, u"\n", u",", 2,
     6, u"a \"b c\nd e"},
    {"delete a word", u"a bb c", 0, kAll, kZtChunkTypeWord, 2, 2, kNone, false, true, u"\n", u",", 2, 5,
     u"a bb c"},
    {"delete the last word", u"a bb", 0, kAll, kZtChunkTypeWord, 2, 2, kNone, false, true, u"\n", u",", 1, 4,
     u"a bb"},
    {"paragraph separator ends", u"A\u2029B", 0, kAll, kZtChunkTypeParagraph, 1, 1, kNone, false, false,
     u"\n", u",", 0, 1, u"A\u2029B"},
    {"paragraph separator does not skip", u"A\u2029B", 0, kAll, kZtChunkTypeParagraph, 2, 2, kNone, false,
     false, u"\n", u",", 3, 3, u"A\u2029B"},
    {"middle line of four", u"a\nb\nc\nd", 0, kAll, kZtChunkTypeLine, 0, 0, kZtChunkTypeMiddle, false, false,
     u"\n", u",", 4, 5, u"a\nb\nc\nd"},
    {"last item inside a line", u"x\na,b,c\ny", 2, 7, kZtChunkTypeItem, 0, 0, kZtChunkTypeLast, false, false,
     u"\n", u",", 6, 7, u"x\na,b,c\ny"},
    {"any item of empty", u"", 0, kAll, kZtChunkTypeItem, 0, 0, kZtChunkTypeAny, false, false, u"\n", u",", 0,
     0, u""},
    {"token 2", u"put x into y", 0, kAll, kZtChunkTypeToken, 2, 2, kNone, false, false, u"\n", u",", 4, 5,
     u"put x into y"},
    {"tokens 2 to 3 inside", u"[put x into y]", 1, 13, kZtChunkTypeToken, 2, 3, kNone, false, false, u"\n",
     u",", 5, 11, u"[put x into y]"},
    {"token of a broken scan", u"ab \"cd", 3, 6, kZtChunkTypeToken, 1, 1, kNone, false, false, u"\n", u",", 3,
     3, u"ab \"cd"},
    {"char of a cluster", u"ae\u0301b", 0, kAll, kZtChunkTypeCharacter, 2, 2, kNone, false, false, u"\n",
     u",", 1, 3, u"ae\u0301b"},
    {"char past the end", u"abc", 0, kAll, kZtChunkTypeCharacter, 7, 9, kNone, false, false, u"\n", u",", 3,
     3, u"abc"},
    {"code units inside", u"abcdef", 1, 4, kZtChunkTypeCodeunit, 2, 10, kNone, false, false, u"\n", u",", 2,
     4, u"abcdef"},
    {"second sentence", u"One. Two. Three.", 0, kAll, kZtChunkTypeSentence, 2, 2, kNone, false, false, u"\n",
     u",", 5, 10, u"One. Two. Three."},
};

class Marking : public testing::TestWithParam<MarkCase>
{
protected:
    // The error state outlives a single case, so it is emptied on both sides of each one: a
    // leftover error cannot reach this case, nor one from here the next test.
    void SetUp() override { ZtExecErrors.Clear(); }
    void TearDown() override { ZtExecErrors.Clear(); }
};

// Runs one table row through the range or the ordinal form and checks the mark, the padded text
// and the inserted count together.
TEST_P(Marking, NarrowsTheMarkToTheChunk)
{
    const MarkCase& c = GetParam();
    ZtExecContext context;
    // These references are given up as soon as the context has the delimiters, so the marking
    // below relies on the context to keep them alive.
    ZtStringRef line = ZtTestString(c.line_delimiter), item = ZtTestString(c.item_delimiter);
    context.SetLineDelimiter(line);
    context.SetItemDelimiter(item);
    ZtValueRelease(line);
    ZtValueRelease(item);
    // The mark carries the only reference to the new string. After the call the text is therefore
    // read and released through mark.text, which also shows the result of padding.
    ZtMarkedText mark{ZtTestString(c.text), c.outer_start, c.outer_finish, 0};
    bool marked = c.ordinal == kNone
                      ? ZtTextMarkChunkRange(context, c.type, c.first, c.last, c.pad, c.whole, false, mark)
                      : ZtTextMarkChunkOrdinal(context, c.type, c.ordinal, c.pad, c.whole, false, mark);
    EXPECT_TRUE(marked);
    // A position out of range is not an error: rows such as "char past the end" must still return
    // true and leave the status normal.
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(mark.start, c.start);
    EXPECT_EQ(mark.finish, c.finish);
    EXPECT_EQ(ZtTestUnits(ZtStringRef(mark.text)), c.result_text);
    EXPECT_EQ(uint32_t(mark.inserted), c.result_text.size() - c.text.size());
    ZtValueRelease(mark.text);
}

INSTANTIATE_TEST_SUITE_P(Chunks, Marking, testing::ValuesIn(kMarkCases),
                         [](const testing::TestParamInfo<MarkCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, so "line -1" becomes "line__1". Two row names
                             // that differ only in punctuation would collide.
                             std::string name;
                             // The cast to uint8_t matters because isalnum is undefined for
                             // negative char values.
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 name += isalnum(uint8_t(*p)) ? *p : '_';
                             return name;
                         });

// A positive position is turned into skip and count without looking at how many chunks exist; a
// negative one needs the total first. The missing chunks come to light only when they are located.
TEST(TextChunks, ResolvingCountsOnlyForNegativePositions)
{
    ZtExecContext context;
    ZtStringRef text = ZtTestString(u"a\nb\nc");
    uint32_t skip = 0, count = 0;
    ASSERT_TRUE(ZtTextResolveChunkRange(context, kZtChunkTypeLine, 7, 7, text, nullptr, skip, count));
    EXPECT_EQ(skip, 6u);
    EXPECT_EQ(count, 1u);
    // Extreme positions neither wrap nor overflow.
    ASSERT_TRUE(
        ZtTextResolveChunkRange(context, kZtChunkTypeLine, INT32_MIN, INT32_MAX, text, nullptr, skip, count));
    EXPECT_EQ(skip, 0u);
    EXPECT_EQ(count, uint32_t(INT32_MAX));
    ASSERT_TRUE(ZtTextResolveChunkIndex(context, kZtChunkTypeLine, -4, text, skip, count));
    EXPECT_EQ(count, 0u);
    uint32_t start, end, missing;
    ASSERT_TRUE(
        ZtTextLocateChunksInString(context, text, kZtChunkTypeLine, 6, 1, start, end, false, false, missing));
    // Skipping six lines and taking one needs seven; three exist, so four are missing. The start
    // stays at the end of the text, offset 5, because nothing is padded here.
    EXPECT_EQ(missing, 4u);
    EXPECT_EQ(start, 5u);
    ZtValueRelease(text);
}

// An ordinal that names no fixed position must fail with a message, an error status and an error
// code, not fall back to some chunk.
TEST(TextChunks, ABadOrdinalIsReportedAndMarksNothing)
{
    ZtExecErrors.Clear();
    ZtExecContext context;
    ZtMarkedText mark{ZtTestString(u"a\nb"), 0, kAll, 0};
    // Capturing has to start before the call that writes the message; fetching the captured text
    // below also ends the capture.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(
        ZtTextMarkChunkOrdinal(context, kZtChunkTypeLine, kZtChunkTypeNext, false, false, false, mark));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZtChunk: ERROR bad extents\n");
    EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
    EXPECT_EQ(ZtTestLastErrorCode(), 810u);
    // The requested chunk is not applied, but the outer span has already been cut to the text:
    // finish went from UINT32_MAX to 3.
    EXPECT_EQ(mark.start, 0u);
    EXPECT_EQ(mark.finish, 3u);
    ZtValueRelease(mark.text);
    // This test has no fixture to clear up after it, so it empties the error state itself.
    ZtExecErrors.Clear();
}

// Byte marks are never padded: whatever lies outside the data or the outer span is cut off,
// leaving an empty mark at the end when nothing remains.
TEST(TextChunks, BytesAreClampedToTheData)
{
    struct Case
    {
        uint32_t outer_start, outer_finish;
        int32_t first, last;
        ZtChunkType ordinal;
        uint32_t start, finish;
    };
    // With "abcd", bytes -5 to 1 start before the data and are cut to 0 to 1, while byte 10 gives
    // the empty mark 4 to 4. In the outer span 1 to 3, position 2 is offset 2, and the middle of
    // two bytes is the second, as 2 / 2 = 1 is skipped.
    const Case cases[] = {
        {0, kAll, 2, 3, kNone, 1, 3},
        {0, kAll, -1, -1, kNone, 3, 4},
        {0, kAll, 10, 12, kNone, 4, 4},
        {0, kAll, INT32_MAX, INT32_MAX, kNone, 4, 4},
        {0, kAll, -5, 1, kNone, 0, 1},
        {0, kAll, 0, 0, kZtChunkTypeLast, 3, 4},
        {0, kAll, 0, 0, kZtChunkTypeSecond, 1, 2},
        // Inside an outer chunk (bytes 2 to 3): positions count from it and stay within it.
        {1, 3, 2, 2, kNone, 2, 3},
        {1, 3, -1, -1, kNone, 2, 3},
        {1, 3, 2, 5, kNone, 2, 3},
        {1, 3, 4, 4, kNone, 3, 3},
        {1, 3, 0, 0, kZtChunkTypeLast, 2, 3},
        {1, 3, 0, 0, kZtChunkTypeMiddle, 2, 3},
        {1, 3, 0, 0, kZtChunkTypeThird, 3, 3},
        // An outer chunk past the end of the data is empty at its end.
        {6, 9, 1, 1, kNone, 4, 4},
    };
    // Every case runs once from a string and once from data, and both must give the same offsets.
    for (bool from_string : {true, false}) {
        for (const Case& c : cases) {
            ZtExecContext context;
            // A string is converted to data first; data is marked as it is.
            ZtValueRef text =
                from_string ? ZtValueRef(ZtTestString(u"abcd")) : ZtValueRef(ZtTestData("abcd"));
            // The mark takes over the reference in text. Converting a string changes the value
            // held by the mark, so only mark.text is used from here on.
            ZtMarkedText mark{text, c.outer_start, c.outer_finish, 0};
            bool marked = c.ordinal == kNone ? ZtTextMarkByteRange(context, c.first, c.last, mark)
                                             : ZtTextMarkByteOrdinal(context, c.ordinal, mark);
            EXPECT_TRUE(marked);
            EXPECT_EQ(ZtValueGetTypeCode(mark.text), kZtValueTypeCodeData);
            // Cases have no names, so a failure prints the outer start and the first position to
            // identify the row.
            EXPECT_EQ(mark.start, c.start) << c.outer_start << ": " << c.first;
            EXPECT_EQ(mark.finish, c.finish) << c.outer_start << ": " << c.first;
            ZtDataRef copy = nullptr;
            EXPECT_TRUE(ZtTextCopyMarkedData(context, ZtDataRef(mark.text), mark.start, mark.finish, copy));
            EXPECT_EQ(ZtTestBytes(copy), std::string("abcd").substr(c.start, c.finish - c.start));
            ZtValueRelease(copy);
            ZtValueRelease(mark.text);
        }
    }
}

// A data value resolves over its bytes whatever the chunk type: its line delimiters are bytes too.
TEST(TextChunks, DataResolvesOverBytes)
{
    ZtExecContext context;
    ZtDataRef data = ZtTestData("a\nb\nc");
    ZtStringRef string = ZtTestString(u"a\nb\nc");
    // Offset 2 and length 3, so the bytes "b\nc". Results under a range are counted from its
    // start.
    const ZtRange kInner{2, 3};
    struct Case
    {
        const char* name;
        ZtValueRef text;
        // A plain function pointer, so the lambdas below must stay without captures. The shared
        // signature lets the index form, which takes no range, sit in the same table.
        bool (*resolve)(ZtExecContext&, ZtValueRef, const ZtRange*, uint32_t&, uint32_t&);
        // Null means the whole value.
        const ZtRange* range;
        uint32_t skip, count;
    };
    auto t_last_line = [](ZtExecContext& c, ZtValueRef t, const ZtRange*, uint32_t& s, uint32_t& n) {
        return ZtTextResolveChunkIndex(c, kZtChunkTypeLine, -1, t, s, n);
    };
    auto t_lines_back = [](ZtExecContext& c, ZtValueRef t, const ZtRange* r, uint32_t& s, uint32_t& n) {
        return ZtTextResolveChunkRange(c, kZtChunkTypeLine, -3, -2, t, r, s, n);
    };
    auto t_middle = [](ZtExecContext& c, ZtValueRef t, const ZtRange* r, uint32_t& s, uint32_t& n) {
        return ZtTextResolveChunkOrdinal(c, kZtChunkTypeByte, kZtChunkTypeMiddle, t, r, s, n);
    };
    auto t_last_item = [](ZtExecContext& c, ZtValueRef t, const ZtRange* r, uint32_t& s, uint32_t& n) {
        return ZtTextResolveChunkOrdinal(c, kZtChunkTypeItem, kZtChunkTypeLast, t, r, s, n);
    };
    // The text has three lines but five bytes. Line -1 therefore skips 2 in the string and 4 in
    // the data; lines -3 to -2 skip 0 and 2. The last item shows it too: with no comma there is a
    // single item, yet the data skips 4.
    const Case cases[] = {
        {"last line of a string", string, t_last_line, nullptr, 2, 1},
        {"last line of data", data, t_last_line, nullptr, 4, 1},
        {"lines -3 to -2 of a string", string, t_lines_back, nullptr, 0, 2},
        {"lines -3 to -2 of data", data, t_lines_back, nullptr, 2, 2},
        {"lines -3 to -2 of data inside", data, t_lines_back, &kInner, 0, 2},
        {"middle byte", data, t_middle, nullptr, 2, 1},
        {"middle byte inside", data, t_middle, &kInner, 1, 1},
        {"last item of data", data, t_last_item, nullptr, 4, 1},
    };
    for (const Case& c : cases) {
        // No case expects 99, so a resolver that leaves an output unwritten cannot pass.
        uint32_t skip = 99, count = 99;
        EXPECT_TRUE(c.resolve(context, c.text, c.range, skip, count)) << c.name;
        EXPECT_EQ(skip, c.skip) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
    }
    ZtValueRelease(data);
    ZtValueRelease(string);
}

// The offsets are unsigned, so a plain 1 - 3 would wrap to a huge length; a finish before the
// start has to give an empty string.
TEST(TextChunks, CopyOfAReversedMarkIsEmpty)
{
    ZtExecContext context;
    ZtStringRef text = ZtTestString(u"abc"), copy = nullptr;
    ASSERT_TRUE(ZtTextCopyMarkedString(context, text, 3, 1, copy));
    EXPECT_EQ(ZtTestUnits(copy), u"");
    ZtValueRelease(copy);
    ZtValueRelease(text);
}

// A range is copied as one stretch from the start of the first chunk to the end of the last, with
// the delimiters between them kept.
TEST(TextChunks, GetForms)
{
    ZtExecContext context;
    ZtStringRef text = ZtTestString(u"one two\nthree, four\nfive");
    struct Case
    {
        void (*get)(ZtExecContext&, ZtStringRef, int32_t, int32_t, ZtStringRef&);
        int32_t first, last;
        std::u16string expected;
    };
    // Only commas split items, so item 2 keeps its leading space and runs across the line break.
    // Words keep punctuation ("three,"), whereas the comma is a token of its own, the fourth.
    const Case cases[] = {
        {ZtStringsEvalLinesOfTextByRange, 2, 3, u"three, four\nfive"},
        {ZtStringsEvalItemsOfTextByRange, 2, 2, u" four\nfive"},
        {ZtStringsEvalWordsOfTextByRange, 2, 3, u"two\nthree,"},
        {ZtStringsEvalTokensOfTextByRange, 4, 4, u","},
        {ZtStringsEvalCharsOfTextByRange, -4, -1, u"five"},
        {ZtStringsEvalLinesOfTextByRange, 3, 1, u""},
    };
    for (const Case& c : cases) {
        ZtStringRef chunks = nullptr;
        c.get(context, text, c.first, c.last, chunks);
        EXPECT_EQ(ZtTestUnits(chunks), c.expected);
        ZtValueRelease(chunks);
    }
    // The same variable receives each result in turn, so each is released before the next call
    // overwrites it.
    ZtStringRef chunk = nullptr;
    ZtStringsEvalWordsOfTextByExpression(context, text, -1, chunk);
    EXPECT_EQ(ZtTestUnits(chunk), u"five");
    ZtValueRelease(chunk);
    ZtStringsEvalLinesOfTextByOrdinal(context, text, kZtChunkTypeMiddle, chunk);
    EXPECT_EQ(ZtTestUnits(chunk), u"three, four");
    ZtValueRelease(chunk);
    ZtValueRelease(text);
}

// The number after the chunk position is a base that is added to both returned offsets. Words 2 to
// 3 span 3 to 8 in the text, so a base of 100 gives 103 and 108.
TEST(TextChunks, GetFormsWithOffsets)
{
    ZtExecContext context;
    ZtStringRef text = ZtTestString(u"ab cd\nef"), chunk = nullptr;
    uint32_t start = 0, end = 0;
    ASSERT_TRUE(
        ZtTextGetChunksByRangeWithOffsets(context, kZtChunkTypeWord, text, 2, 3, 100, chunk, start, end));
    EXPECT_EQ(ZtTestUnits(chunk), u"cd\nef");
    EXPECT_EQ(start, 103u);
    EXPECT_EQ(end, 108u);
    ZtValueRelease(chunk);
    ASSERT_TRUE(ZtTextGetChunksByIndexWithOffsets(context, kZtChunkTypeLine, text, 2, 10, chunk, start, end));
    EXPECT_EQ(ZtTestUnits(chunk), u"ef");
    EXPECT_EQ(start, 16u);
    EXPECT_EQ(end, 18u);
    ZtValueRelease(chunk);
    ASSERT_TRUE(ZtTextGetChunksByOrdinalWithOffsets(context, kZtChunkTypeCharacter, text, kZtChunkTypeLast, 0,
                                                    chunk, start, end));
    EXPECT_EQ(ZtTestUnits(chunk), u"f");
    EXPECT_EQ(start, 7u);
    ZtValueRelease(chunk);
    ZtValueRelease(text);
}

// Putting into a chunk replaces the mark, while before and after insert at its start or finish.
// Item 2 of "a,b" starts at 2, giving "a,xb"; item 1 ends at 1, giving "ax,b". Chunks past the end
// are padded into existence first.
TEST(TextChunks, PutForms)
{
    struct Case
    {
        std::u16string text;
        ZtChunkType type;
        int32_t index;
        uint32_t preposition;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"a\nb", kZtChunkTypeLine, 5, kZtPutPrepositionInto, u"a\nb\n\n\nx"},
        {u"", kZtChunkTypeLine, 3, kZtPutPrepositionInto, u"\n\nx"},
        {u"a,b", kZtChunkTypeItem, 2, kZtPutPrepositionBefore, u"a,xb"},
        {u"a,b", kZtChunkTypeItem, 1, kZtPutPrepositionAfter, u"ax,b"},
        {u"one two", kZtChunkTypeWord, 2, kZtPutPrepositionInto, u"one x"},
        {u"abc", kZtChunkTypeCharacter, 2, kZtPutPrepositionInto, u"axc"},
    };
    for (const Case& c : cases) {
        ZtExecContext context;
        // The put changes the text through this variable, so it starts from a mutable string and
        // is read back afterwards.
        ZtStringRef text = ZtTestMutableString(c.text);
        EXPECT_TRUE(ZtTextPutChunksByIndex(context, c.type, text, c.index, c.preposition, ZtSTR("x")));
        EXPECT_EQ(ZtTestUnits(text), c.expected);
        ZtValueRelease(text);
    }
    ZtExecContext context;
    ZtStringRef text = ZtTestMutableString(u"a\nb");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ZtTextPutChunksByIndex(context, kZtChunkTypeLine, text, 5, 3, ZtSTR("x")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZtChunk: ERROR bad prep in gets\n");
    EXPECT_EQ(ZtTestUnits(text), u"a\nb");
    ZtValueRelease(text);
}

// The two numbers are an offset and a length, not a start and a finish: 2 and 5 cover "b c\nd",
// which holds three words.
TEST(TextChunks, CountsInARange)
{
    ZtExecContext context;
    ZtStringRef text = ZtTestString(u"a b c\nd e");
    uint32_t count = 0;
    ASSERT_TRUE(ZtTextCountChunksInRange(context, kZtChunkTypeWord, text, 2, 5, count));
    EXPECT_EQ(count, 3u);
    ASSERT_TRUE(ZtTextCountChunksInRange(context, kZtChunkTypeCharacter, text, 2, 100, count));
    // The length is cut to what remains: 9 - 2 = 7 characters, with the line break counted as one.
    EXPECT_EQ(count, 7u);
    ASSERT_TRUE(ZtTextCountChunksInRange(context, kZtChunkTypeLine, text, 20, 5, count));
    // A range that starts past the end counts nothing and still succeeds.
    EXPECT_EQ(count, 0u);
    ASSERT_TRUE(ZtTextCountChunks(context, kZtChunkTypeToken, text, count));
    // The line break separates tokens but is not one itself, so only the five letters count.
    EXPECT_EQ(count, 5u);
    ZtValueRelease(text);
}

} // namespace
