// Putting text into fields, replacing in them, sorting their lines and containers' text, and the
// empty find: the text each leaves behind.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/exec/interface.h"
#include "engine/exec/interface/object_references.h"
#include "engine/objects/control.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/variable.h"
#include "engine/text/field.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/field_double.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

class SortFindPutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The names must exist before ZtNAME is used for the result variable below.
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtExecErrors.Clear();
        // The global result variable is replaced by one the fixture owns, which the find test
        // reads afterwards. TearDown deletes that one before it puts the saved pointer back.
        m_saved_result = g_resultVariable;
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    }
    void TearDown() override
    {
        delete g_resultVariable;
        g_resultVariable = m_saved_result;
        ZtExecErrors.Clear();
    }
    void SetField(const char* text)
    {
        // The helper owns the string it creates and releases it once the field has been given the
        // text.
        ZtStringRef string = ZtTestString(text);
        ASSERT_TRUE(m_field.SetText(nullptr, string, false));
        ZtValueRelease(string);
    }
    std::string FieldText() const { return ZtTestText(m_field.GetText()); }

    ZtField m_field;
    ZtVariable* m_saved_result = nullptr;
};

TEST_F(SortFindPutTest, PuttingTextIntoBeforeOrAfterARangeOfAField)
{
    struct Case
    {
        uint32_t preposition;
        uint32_t start;
        uint32_t finish;
        const char* text;
        const char* expected;
    };
    // Preposition 7 replaces the range, 1 puts the text after it and 4 before it. The finish is
    // exclusive: in "one two three" the range 4 to 7 is "two", so 7 gives "one TWO three" and 1
    // with "!" gives "one two! three".
    const Case kCases[] = {
        {7, 0, UINT32_MAX, "new", "new"},
        {7, 4, 7, "TWO", "one TWO three"},
        {1, 4, 7, "!", "one two! three"},
        {4, 4, 7, "very ", "one very two three"},
        // A range past the end puts the text at the end.
        {1, 40, 50, "+", "one two three+"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        SetField("one two three");
        ZtExecContext context;
        ZtStringRef text = ZtTestString(c.text);
        // The range from 0 to UINT32_MAX stands for the whole field, and the call is then told
        // that there is no chunk.
        bool whole = c.start == 0 && c.finish == UINT32_MAX;
        // The field's own text is passed as the marked text together with a padding of 0, since no
        // delimiters have to be added for these ranges.
        ZtInterfaceExecPutIntoField(context, text, c.preposition, ZtObjectRef{&m_field, 0}, !whole,
                                    m_field.GetText(), c.start, c.finish, 0);
        ZtValueRelease(text);
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
        EXPECT_EQ(FieldText(), c.expected);
    }
}

TEST_F(SortFindPutTest, PuttingTextIntoARangeOfAFieldKeepsTheStylesAroundIt)
{
    struct Case
    {
        uint32_t preposition;
        uint32_t start;
        uint32_t finish;
        const char* expected;
    };
    // "one" and "three" are bold (style 87); the new text takes the style of the text before it.
    const Case kCases[] = {
        {7, 4, 7, "one[style 87] new three[style 87]"},
        {4, 8, 13, "one[style 87] two new three[style 87]"},
        {1, 0, 3, "one new[style 87] two three[style 87]"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        SetField("one two three");
        ZtExecContext context;
        // 0x57 is 87 in decimal, the number the expected descriptions show. A run without a style
        // is written without brackets.
        uint16_t bold = 0x57;
        m_field.SetTextStyleOfRange(context, 0, 0, 3, &bold);
        m_field.SetTextStyleOfRange(context, 0, 8, 13, &bold);
        // The space goes on the side that touches the neighbouring word. Replacing needs none,
        // "new " goes before "three" and " new" goes after "one".
        ZtStringRef text = ZtTestString(c.preposition == 7 ? "new" : c.preposition == 4 ? "new " : " new");
        ZtInterfaceExecPutIntoField(context, text, c.preposition, ZtObjectRef{&m_field, 0}, true,
                                    m_field.GetText(), c.start, c.finish, 0);
        ZtValueRelease(text);
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
        // After "one" the preceding text is bold, so " new" joins the bold run. In the other two
        // cases the preceding character is a plain space, so the new word stays plain and the bold
        // runs on both sides are unchanged.
        EXPECT_EQ(ZtTestDescribeParagraphs(m_field.GetParagraphsForCard(0)), c.expected);
    }
}

TEST_F(SortFindPutTest, PuttingUnicodeTextIntoAFieldKeepsEveryCharacter)
{
    struct Case
    {
        bool has_chunk;
        uint32_t preposition;
        uint32_t start;
        uint32_t finish;
        const char* expected;
    };
    // The first case passes the range 0 to 0 and still expects the whole text to be replaced, so
    // without a chunk the range must not be used.
    const Case kCases[] = {
        {false, 7, 0, 0, "\u00e9t\u00e9 \u2603"},
        {true, 7, 4, 7, "one \u00e9t\u00e9 \u2603 three"},
        {true, 1, 0, 3, "one\u00e9t\u00e9 \u2603 two three"},
    };
    // "été ☃" as UTF-16 in host byte order.
    const char16_t units[] = {0xe9, 't', 0xe9, ' ', 0x2603};
    ZtDataRef data = nullptr;
    // The length is given in bytes: five UTF-16 units make 10. The same data serves all the cases
    // and is released after the loop.
    ASSERT_TRUE(ZtDataCreateWithBytes(units, sizeof units, data));
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        SetField("one two three");
        ZtExecContext context;
        ZtInterfaceExecPutUnicodeIntoField(context, data, c.preposition, ZtObjectRef{&m_field, 0},
                                           c.has_chunk, m_field.GetText(), c.start, c.finish, 0);
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
        // Compared as UTF-8, because the snowman lies outside the single-byte characters.
        EXPECT_EQ(ZtTestUtf8(m_field.GetText()), c.expected);
    }
    ZtValueRelease(data);
}

// An image that keeps the value its "text" was last set to, and answers it as its text.
class ContentImage : public ZtControl
{
public:
    ~ContentImage() override { ZtValueRelease(content); }
    uint32_t GetType() const override { return 53; }
    const char* GetTypeName() const override { return "image"; }
    // Answers property 567 alone and refuses any other. The caller gets a reference of its own
    // through the retain, and an image that has no content yet answers with the empty string
    // instead of null.
    bool GetProperty(ZtExecContext&, uint32_t, uint32_t property, ZtNameRef, bool,
                     ZtExecValue& r_value) override
    {
        if (property != 567) return false;
        r_value.type = kZtExecValueTypeValueRef;
        r_value.valueref_value = ZtRetain(content != nullptr ? content : ZtValueRef(kZtEmptyString));
        return true;
    }
    bool SetProperty(ZtExecContext& context, uint32_t, uint32_t property, ZtNameRef, bool,
                     const ZtExecValue& value) override
    {
        if (property != 567) return false;
        // The incoming value is const, so a copy is made and the copy is converted to a general
        // value reference. Data therefore stays data and is not turned into text on the way in.
        ZtExecValue copy = ZtExecValueMakeNone();
        ZtExecValue stored = ZtExecValueMakeNone();
        if (!ZtExecValueCopy(value, copy) ||
            !ZtExecValueConvert(context, copy, kZtExecValueTypeValueRef, stored))
            return false;
        // The old content is released only after the copy and the conversion have succeeded, so a
        // failed set leaves the image as it was.
        ZtValueRelease(content);
        content = stored.valueref_value;
        return true;
    }
    // Holds one reference, released by the destructor or by the next set. Null means that nothing
    // has been stored yet.
    ZtValueRef content = nullptr;
};

TEST_F(SortFindPutTest, PuttingAValueIntoAnObjectKeepsBinaryContentAsItIs)
{
    // The zero byte and the byte 0xff make a detour through text visible, as a C string would
    // already end at the zero.
    const uint8_t bytes[] = {0x89, 'P', 'N', 'G', 0x00, 0xff};
    ZtDataRef data = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes(bytes, sizeof bytes, data));
    ContentImage image;
    ZtExecContext context;
    ZtExecValue value = ZtExecValueMakeNone();
    value.type = kZtExecValueTypeDataRef;
    value.dataref_value = data;
    ZtInterfaceExecPutValueIntoObject(context, value, 7, ZtObjectRef{&image, 0}, false, nullptr, 0, 0);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    ASSERT_NE(image.content, nullptr);
    // The type is checked before the casts below, which treat the content as data without any
    // check of their own.
    ASSERT_EQ(ZtValueGetTypeCode(image.content), kZtValueTypeCodeData);
    EXPECT_EQ(ZtDataGetLength(ZtDataRef(image.content)), sizeof bytes);
    EXPECT_EQ(memcmp(ZtDataGetBytePtr(ZtDataRef(image.content)), bytes, sizeof bytes), 0);
    ZtValueRelease(data);
    // A number put after the whole text is spliced in as text.
    ZtValueRelease(image.content);
    // Writes the field directly instead of going through SetProperty, so the old reference has to
    // be released by hand first.
    image.content = ZtTestString("width ");
    // Starts over from an empty value, because the old one still points at the data that the test
    // has released.
    value = ZtExecValueMakeNone();
    value.type = kZtExecValueTypeDouble;
    value.double_value = 42;
    // Preposition 1 puts the number after the existing text, so "width " and 42 become "width 42".
    ZtInterfaceExecPutValueIntoObject(context, value, 1, ZtObjectRef{&image, 0}, false, nullptr, 0, 0);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(ZtTestValueText(context, image.content), "width 42");
}

TEST_F(SortFindPutTest, PuttingTextBeyondTheEndOfAFieldAddsTheMissingDelimitersFirst)
{
    struct Case
    {
        const char* field;
        // The field's text as the chunk marked it, with the chunk's range and the delimiters added.
        const char* padded;
        uint32_t start;
        uint32_t finish;
        uint32_t padding;
        uint32_t preposition;
        const char* expected;
    };
    // In the first case the field has 3 characters and 3 line delimiters are missing, so the chunk
    // lies at 3 + 3 = 6. In the item case the two commas take positions 1 and 2, so the text goes
    // in at 3, just before the line delimiter.
    const Case kCases[] = {
        // After line 5 of two lines.
        {"a\nb", "a\nb\n\n\n", 6, 6, 3, 1, "a\nb\n\n\nx"},
        {"a", "a\n\n", 3, 3, 2, 4, "a\n\nx"},
        // Item 3 of line 1: the commas go inside the first line, not after its line delimiter.
        {"a\nb", "a,,\nb", 3, 3, 2, 7, "a,,x\nb"},
        // Nothing to pad.
        {"a\nb", "a\nb", 2, 3, 0, 7, "a\nx"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        // The field gets the text without padding, while the call is given the padded text and the
        // number of added delimiters. The call itself has to bring the field up to the padded form
        // before it puts the text in.
        SetField(c.field);
        ZtExecContext context;
        ZtStringRef text = ZtTestString("x");
        ZtStringRef padded = ZtTestString(c.padded);
        ZtInterfaceExecPutIntoField(context, text, c.preposition, ZtObjectRef{&m_field, 0}, true, padded,
                                    c.start, c.finish, c.padding);
        ZtValueRelease(text);
        ZtValueRelease(padded);
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
        // For an empty range the preposition makes no difference to the place: the padded cases
        // use 1, 4 and 7, and in each the "x" lands at the start position.
        EXPECT_EQ(FieldText(), c.expected);
    }
}

TEST_F(SortFindPutTest, ReplacingInAFieldReplacesEveryOccurrenceInTheRange)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        uint32_t start;
        uint32_t finish;
        const char* expected;
    };
    // Matches do not overlap: "aaaa" holds "aa" twice, so the result is "bb". In "a a a" the range
    // 1 to 4 covers " a ", so just the middle letter is replaced.
    const Case kCases[] = {
        {"aXa", "a", "bb", 0, UINT32_MAX, "bbXbb"},
        {"aaaa", "aa", "b", 0, UINT32_MAX, "bb"},
        {"abcabc", "abc", "", 0, UINT32_MAX, ""},
        // Only the occurrences inside the chunk's range change.
        {"a a a", "a", "xyz", 1, 4, "a xyz a"},
        // Caseless by default.
        {"Cat cat", "CAT", "dog", 0, UINT32_MAX, "dog dog"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        SetField(c.text);
        ZtExecContext context;
        ZtStringRef pattern = ZtTestString(c.pattern);
        ZtStringRef replacement = ZtTestString(c.replacement);
        ZtTextChunkRef chunk;
        chunk.object = &m_field;
        // The range is counted in the text as it was before the replacement, as set by the case;
        // UINT32_MAX reaches to the end of the field.
        chunk.start = c.start;
        chunk.finish = c.finish;
        ZtInterfaceExecReplaceInField(context, pattern, replacement, chunk, false);
        ZtValueRelease(pattern);
        ZtValueRelease(replacement);
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
        EXPECT_EQ(FieldText(), c.expected);
    }
}

TEST_F(SortFindPutTest, ReplacingInAFieldKeepsTheStylesOfTheTextAroundEachOccurrence)
{
    SetField("one two three");
    ZtExecContext context;
    uint16_t bold = 0x57;
    // Only "two" is bold. It contains no "e", so the replacements all happen in the plain text on
    // either side of it.
    m_field.SetTextStyleOfRange(context, 0, 4, 7, &bold);
    ZtStringRef pattern = ZtTestString("e");
    ZtStringRef replacement = ZtTestString("EE");
    ZtTextChunkRef chunk;
    chunk.object = &m_field;
    chunk.start = 0;
    chunk.finish = UINT32_MAX;
    ZtInterfaceExecReplaceInField(context, pattern, replacement, chunk, false);
    ZtValueRelease(pattern);
    ZtValueRelease(replacement);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    // The "e" before the bold word grows by one character and moves the word from 4 to 5, and the
    // style must move with it. The two letters at the end of "three" are replaced one by one and
    // give "EEEE".
    EXPECT_EQ(ZtTestDescribeParagraphs(m_field.GetParagraphsForCard(0)), "onEE two[style 87] thrEEEE");
}

TEST_F(SortFindPutTest, SortingKeepsATrailingLineDelimiterAndSortsAnEmptyLastItem)
{
    struct Case
    {
        const char* text;
        uint32_t chunk_type;
        bool ascending;
        uint32_t type;
        const char* expected;
    };
    // Type 7 compares as text and type 9 as numbers: descending, the numbers give 100, 10, 9,
    // where text would put "9" first. The trailing comma in "b,a," leaves an empty third item,
    // which sorts to the front and gives ",a,b".
    const Case kCases[] = {
        {"b\na\n", kZtChunkTypeLine, true, 7, "a\nb\n"},
        {"b\na", kZtChunkTypeLine, true, 7, "a\nb"},
        {"b,a,", kZtChunkTypeItem, true, 7, ",a,b"},
        {"10\n9\n100", kZtChunkTypeLine, false, 9, "100\n10\n9"},
        {"", kZtChunkTypeLine, true, 7, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        ZtExecContext context;
        ZtStringRef text = ZtTestString(c.text);
        ZtStringRef sorted = nullptr;
        // The sorted text comes back as a new reference that the caller releases, while the input
        // text remains the caller's own and is used again until the end of the pass.
        ZtInterfaceExecSortContainer(context, text, c.chunk_type, c.ascending, c.type, nullptr, sorted);
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
        EXPECT_EQ(ZtTestText(sorted), c.expected);
        ZtValueRelease(sorted);
        // A field's lines sort the same way.
        SetField(c.text);
        ZtInterfaceExecSortField(context, &m_field, 0, c.chunk_type, c.ascending, c.type, nullptr);
        EXPECT_EQ(FieldText(), c.expected);
        ZtValueRelease(text);
    }
}

TEST_F(SortFindPutTest, SortingNativeTextGivesTheOrderOfTheSameTextInUnicodeStorage)
{
    // Native text is sorted from its own bytes; the same text stored as UTF-16 takes the general
    // way. Both give the expected text under each comparison, delimiter and number reading.
    struct Case
    {
        const char* text;
        uint32_t chunk_type;
        const char* delimiter;
        bool ascending;
        uint32_t type;
        ZtStringOptions options;
        bool octal;
        const char* expected;
    };
    // The comparison most cases run under; the case that must tell upper from lower case asks for
    // the exact one instead.
    const ZtStringOptions kCaseless = kZtStringOptionCompareCaselessNormalized;
    // "1e1" reads as 10 and therefore keeps its place after "10", while "2x" counts as 2. The
    // empty line and "abc" come even before -1. "010" is 10 in decimal and sorts after 9, but with
    // octal reading it is 8 and sorts before it.
    const Case kCases[] = {
        // Equal keys keep their order in both directions; case counts only when asked to.
        {"b\nB\na\nA", kZtChunkTypeLine, "\n", true, 7, kCaseless, false, "a\nA\nb\nB"},
        {"b\nB\na\nA", kZtChunkTypeLine, "\n", false, 7, kCaseless, false, "b\nB\na\nA"},
        {"b\nB\na\nA", kZtChunkTypeLine, "\n", true, 7, kZtStringOptionCompareExact, false, "A\nB\na\nb"},
        // A shorter text comes before a longer one it begins; folding reaches bytes beyond ASCII.
        {"ab\na\nA\xC9\n\xE9", kZtChunkTypeLine, "\n", true, 7, kCaseless, false, "a\nab\nA\xC9\n\xE9"},
        // Empty texts and non-numbers take the lowest key, a leading number counts, white space
        // around a number does not.
        {"10\n\nabc\n 7 \n2x\n-1\n1e1", kZtChunkTypeLine, "\n", true, 9, kCaseless, false,
         "\nabc\n-1\n2x\n 7 \n10\n1e1"},
        {"010\n9", kZtChunkTypeLine, "\n", true, 9, kCaseless, false, "9\n010"},
        {"010\n9", kZtChunkTypeLine, "\n", true, 9, kCaseless, true, "010\n9"},
        // A delimiter of several characters; a trailing one stays at the end of lines only.
        {"b::a::", kZtChunkTypeItem, "::", true, 7, kCaseless, false, "::a::b"},
        {"b::a::", kZtChunkTypeLine, "::", true, 7, kCaseless, false, "a::b::"},
        {"c\r\nb\r\na", kZtChunkTypeLine, "\r\n", false, 7, kCaseless, false, "c\r\nb\r\na"},
        {"only", kZtChunkTypeLine, "\n", true, 9, kCaseless, false, "only"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        // Each case runs once per storage form, with everything built anew, so the result cannot
        // depend on how the text happens to be held.
        for (const char* storage : {"native", "UTF-16", "mutable"}) {
            SCOPED_TRACE(storage);
            bool widened = std::strcmp(storage, "UTF-16") == 0;
            ZtExecContext context;
            context.SetStringComparisonType(c.options);
            context.SetConvertOctals(c.octal);
            ZtStringRef delimiter = ZtTestString(c.delimiter);
            // The delimiter is set for the kind of chunk being sorted. The other kind keeps its
            // default, which the sort is not meant to use.
            if (c.chunk_type == kZtChunkTypeItem)
                context.SetItemDelimiter(delimiter);
            else
                context.SetLineDelimiter(delimiter);
            ZtStringRef text = ZtTestString(c.text);
            // A mutable text (what an earlier sort leaves) gives up its spare room when copied.
            if (std::strcmp(storage, "mutable") == 0) {
                // The text is both input and output: the call consumes the old reference and
                // leaves the mutable copy in the same variable.
                ASSERT_TRUE(ZtStringMutableCopyAndRelease(text, text));
            }
            if (widened) {
                // Asking for the character pointer is what moves the text into UTF-16 storage. The
                // check that follows confirms it, since otherwise this pass would repeat the
                // native one.
                ASSERT_NE(ZtStringGetCharPtr(text), nullptr);
            }
            ASSERT_EQ(ZtStringIsNative(text), !widened);
            ZtStringRef sorted = nullptr;
            ZtInterfaceExecSortContainer(context, text, c.chunk_type, c.ascending, c.type, nullptr, sorted);
            EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
            EXPECT_EQ(ZtTestText(sorted), c.expected);
            // The sorted text (a mutable one) sorts to itself.
            ZtStringRef again = nullptr;
            // Sorting the result once more must change nothing. This also holds for equal keys,
            // which keep the order the first sort gave them.
            ZtInterfaceExecSortContainer(context, sorted, c.chunk_type, c.ascending, c.type, nullptr, again);
            EXPECT_EQ(ZtTestText(again), c.expected);
            ZtValueRelease(again);
            ZtValueRelease(sorted);
            ZtValueRelease(text);
            ZtValueRelease(delimiter);
        }
    }
}

TEST_F(SortFindPutTest, SortingAContainerFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure needs a debug build";
    // Every run either fails with the memory error pending and nothing leaked, or gives back every
    // line once with the trailing delimiter. (The order a run gives when a sort key could not be
    // copied is the value sort's own affair.)
    ZtStringRef text = ZtTestString("delta\nalpha\ncharlie\nbravo\n");
    // The function answers false when the sort reported an error and true when it finished, and it
    // creates a new context each time so that no status survives from the run before.
    ZtTestFailEachAllocation([text]() {
        ZtExecContext context;
        ZtStringRef sorted = nullptr;
        ZtInterfaceExecSortContainer(context, text, kZtChunkTypeLine, true, 7, nullptr, sorted);
        // After a failure there is no result to read or release, so the function returns before it
        // touches the output.
        if (context.GetStatus() != kZtExecStatusNormal) return false;
        std::string got = ZtTestText(sorted);
        ZtValueRelease(sorted);
        // The lines have 6, 6, 8 and 6 characters with their delimiters, 26 together. With that
        // length and each of the four lines found, none can be missing or repeated.
        EXPECT_EQ(got.size(), 26u) << got;
        for (const char* line : {"alpha\n", "bravo\n", "charlie\n", "delta\n"})
            EXPECT_NE(got.find(line), std::string::npos) << got;
        return true;
    });
    // No error may be left in the global list when the runs are over.
    EXPECT_EQ(ZtExecErrors.GetCount(), 0u);
    ZtValueRelease(text);
}

TEST_F(SortFindPutTest, FindingNothingReportsNotFoundAndForgetsTheFoundField)
{
    // Set beforehand so that the change to null can be seen; a pointer that was null from the
    // start would prove nothing.
    g_foundField = &m_field;
    ZtExecContext context;
    // The empty string is searched for without a target, so there is nothing to find and the
    // outcome goes into the result variable.
    ZtInterfaceExecFind(context, 0, kZtEmptyString, nullptr);
    EXPECT_EQ(g_foundField, nullptr);
    ZtStringRef result = nullptr;
    // Reads the variable that SetUp created for this test, so a message from another test cannot
    // be mistaken for this one.
    ASSERT_TRUE(context.ConvertToString(g_resultVariable->GetValueRef(), result));
    EXPECT_EQ(ZtTestText(result), "not found");
    ZtValueRelease(result);
}

} // namespace
