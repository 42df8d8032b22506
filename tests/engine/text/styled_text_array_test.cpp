// Styled-text arrays: what a range of field text exports to, what arrays of every accepted form
// import to, that setting a range from its own export gives back the same text and styles, and that
// a failed set leaves the field as it was.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/image/text_style.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/field_double.h"
#include "tests/support/script_test_doubles.h"

namespace {

// A value for building arrays: a string, or an array of keyed values.
struct Value
{
    std::string text;
    std::vector<std::pair<std::string, Value>> entries;
    // Tells which of the two members above counts. An empty string is still a string, which lets a
    // case give "runs" a value that is no array.
    bool is_array = false;

    // Both constructors are implicit, so that nested braces in the case tables turn into strings
    // and keyed arrays without naming the type.
    Value(const char* t) : text(t) {}
    Value(std::initializer_list<std::pair<std::string, Value>> e) : entries(e), is_array(true) {}
};

// Builds the engine value depth first: an element is complete before it is stored in its array.
// The caller owns the result and has to release it.
ZtValueRef Build(const Value& value)
{
    if (!value.is_array) return ZtTestString(value.text.c_str());
    ZtArrayRef array = nullptr;
    EXPECT_TRUE(ZtArrayCreateMutable(array));
    for (const auto& [key, element] : value.entries) {
        ZtValueRef built = Build(element);
        EXPECT_TRUE(ZtArrayStoreValue(array, false, ZtNAME(key.c_str()), built));
        // Gives up this function's own reference; the array has to hold the element by itself from
        // here on.
        ZtValueRelease(built);
    }
    return array;
}

// An array as text, keys in sorted order: {key:value,...}.
std::string Dump(ZtValueRef value)
{
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeArray: {
        // Sorting makes the result independent of the order in which the array is iterated. Keys
        // are compared as text, so "10" would come before "2"; the sequences dumped here stay
        // below ten.
        std::map<std::string, std::string> sorted;
        uint32_t cursor = 0;
        ZtNameRef key;
        ZtValueRef element;
        while (ZtArrayIterate(static_cast<ZtArrayRef>(value), cursor, key, element))
            sorted[ZtTestUtf8(ZtNameGetString(key))] = Dump(element);
        std::string out = "{";
        for (const auto& [key_text, element_text] : sorted) {
            // The opening brace alone has length 1, so the comma is left out before the first
            // entry only.
            if (out.size() > 1) out += ',';
            out += key_text;
            out += ':';
            out += element_text;
        }
        return out + "}";
    }
    case kZtValueTypeCodeNumber:
        // Numbers are printed without quotes and strings with them, so the expected text also
        // checks the type of a value: leftIndent:0 is a number, textAlign:'left' a string. A
        // fraction would not show, as the number is fetched as an integer.
        return std::to_string(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(value)));
    case kZtValueTypeCodeBoolean:
        // Compares the reference itself with the shared true value; another boolean prints as
        // false.
        return value == kZtTrue ? "true" : "false";
    case kZtValueTypeCodeString: {
        std::string quoted = "'";
        quoted += ZtTestUtf8(static_cast<ZtStringRef>(value));
        quoted += '\'';
        return quoted;
    }
    default:
        return "?";
    }
}

// Does nothing for a null ring, which is what an array that is not a sequence gives.
void DeleteRing(ZtParagraph* ring)
{
    while (ring != nullptr)
        delete ring->Remove(ring);
}

TEST(StyledTextImport, EveryAcceptedFormBecomesParagraphs)
{
    struct Case
    {
        const char* name;
        Value array;
        const char* paragraphs; // "null" when the import yields none
    };
    // Entries with "runs" are paragraphs, while entries that hold text directly are the runs of a
    // single paragraph. Metadata is kept apart on the two levels, as in "(meta m)e[meta r]". A
    // line feed copies the list style and depth to the new paragraph but not the index: 5 stays
    // with "a". A nested list is flattened in place, so "in" comes before "out". A colour that
    // cannot be read is passed over and the link beside it still applies. A sequence has to start
    // at 1, so an array with just key 2 yields no ring.
    const Case kCases[] = {
        {"paragraphs with runs",
         {{"1", {{"style", {{"textAlign", "center"}, {"spaceAbove", "4"}}},
                 {"runs", {{"1", {{"text", "ab"}}}, {"2", {{"text", "cd"}, {"style", {{"textStyle", "bold"}}}}}}}}},
          {"2", {{"metadata", "m"}, {"runs", {{"1", {{"text", "e"}, {"metadata", "r"}}}}}}}},
         "(align 1 above 4)abcd[style 87]|(meta m)e[meta r]"},
        {"a flat list of runs is one paragraph",
         {{"1", {{"text", "a"}}}, {"2", {{"text", "b"}, {"style", {{"textSize", "14"}}}}}},
         "ab[size 14]"},
        {"a line feed in a run starts a paragraph like the current one but for its number",
         {{"1", {{"style", {{"listStyle", "decimal"}, {"listDepth", "2"}, {"listIndex", "5"}}},
                 {"runs", {{"1", {{"text", "a\nb"}}}}}}}},
         "(list 4/2 index 5)a|(list 4/2)b"},
        {"a trailing line feed leaves an empty paragraph", {{"1", {{"text", "a\n"}}}}, "a|"},
        {"empty runs make an empty paragraph with its style",
         {{"1", {{"style", {{"tabStops", "30,60"}}}, {"runs", ""}}}}, "(tabs 30)"},
        {"unicodeText stands in for missing text", {{"1", {{"unicodeText", "u"}}}}, "u"},
        {"a font name ends at a comma", {{"1", {{"text", "f"}, {"style", {{"textFont", "Serif,Bold"}}}}}},
         "f[font Serif]"},
        {"a colour by name or numbers",
         {{"1", {{"text", "x"}, {"style", {{"textColor", "1,2,3"}}}}},
          {"2", {{"text", "y"}, {"style", {{"textColor", "no colour"}, {"linkText", "go"}}}}}},
         "x[color 1,2,3]y[link go]"},
        {"a nested list of paragraphs",
         {{"1", {{"1", {{"runs", {{"1", {{"text", "in"}}}}}}}}}, {"2", {{"runs", {{"1", {{"text", "out"}}}}}}}},
         "in|out"},
        {"runs that are not a list skip the paragraph",
         {{"1", {{"runs", {{"x", {{"text", "no"}}}}}}}, {"2", {{"runs", {{"1", {{"text", "yes"}}}}}}}},
         "yes"},
        {"not a sequence", {{"2", {{"text", "a"}}}}, "null"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ZtTestField field;
        ZtValueRef array = Build(c.array);
        ZtExecContext context;
        ZtParagraph* ring = nullptr;
        // The import returns true even for an array that yields no paragraphs; that outcome shows
        // in the null ring alone.
        ASSERT_TRUE(field.ImportStyledText(context, static_cast<ZtArrayRef>(array), ring));
        EXPECT_EQ(ring == nullptr ? std::string("null") : ZtTestDescribeParagraphs(ring), c.paragraphs);
        EXPECT_FALSE(context.HasError());
        DeleteRing(ring);
        ZtValueRelease(array);
    }
}

TEST(StyledTextImport, BadNamesAreListedAndSkipped)
{
    ZtTestField field;
    // One bad and one good name share a style, to show that the bad one does not take the other
    // down with it.
    ZtValueRef array = Build({{"1", {{"style", {{"textAlign", "middle"}, {"listStyle", "Decimal"}}},
                                     {"runs", {{"1", {{"text", "a"}}}}}}}});
    ZtExecContext context;
    ZtParagraph* ring = nullptr;
    ASSERT_TRUE(field.ImportStyledText(context, static_cast<ZtArrayRef>(array), ring));
    // The alignment is not applied, the list style (read without regard to case) is; the import
    // goes on.
    EXPECT_EQ(ZtTestDescribeParagraphs(ring), "(list 4/1)a");
    EXPECT_FALSE(context.HasError());
    DeleteRing(ring);
    ZtValueRelease(array);
}

class StyledTextOfRange : public ::testing::Test
{
protected:
    void SetUp() override { Fill(); }

    // Two paragraphs, "bc" bold, "hi" in a font of their own, the second centred.
    void Fill()
    {
        // Positions used by the tests below: "abcdef" is 0 to 5, the paragraph break 6, "ghij" 7
        // to 10, and 11 is the end.
        ZtStringRef text = ZtTestString("abcdef\nghij");
        ASSERT_TRUE(field.SetText(nullptr, text, false));
        ZtValueRelease(text);
        ZtExecContext context;
        // 0x57 is 87, the plain style 85 plus 2 for bold, and shows as "[style 87]" in the
        // descriptions.
        uint16_t bold = 0x57;
        field.SetTextStyleOfRange(context, 0, 1, 3, &bold);
        ZtStringRef font = ZtTestString("Serif");
        field.SetTextFontOfRange(context, 0, 8, 10, font);
        ZtValueRelease(font);
        int32_t center = 1 << 9;
        // An empty range is enough: the alignment goes to the whole paragraph that holds position
        // 8, so "g" is centred too.
        field.SetTextAlignOfParagraphs(context, 0, 8, 8, &center);
        ASSERT_FALSE(context.HasError());
    }

    // The plain form holds the formatting set on the text itself; with `effective` the values
    // taken from the field are written as well. The array is released here, after Dump has copied
    // it into a string.
    std::string Export(uint32_t start, uint32_t finish, bool effective = false)
    {
        ZtExecContext context;
        ZtArrayRef array = nullptr;
        EXPECT_TRUE(field.ExportStyledText(context, 0, start, finish, false, effective, array));
        std::string out = Dump(array);
        ZtValueRelease(array);
        return out;
    }

    ZtTestField field;
};

TEST_F(StyledTextOfRange, ExportsTheRangesParagraphsAndRuns)
{
    // Runs are cut at the edges of the range: of the bold "bc" only "c" is left, and of "hi" only
    // "h". Text without formatting of its own gets no style entry, and neither does the first
    // paragraph, while the second one carries its alignment.
    EXPECT_EQ(Export(2, 9),
              "{1:{runs:{1:{style:{textStyle:'bold'},text:'c'},2:{text:'def'}}},"
              "2:{runs:{1:{text:'g'},2:{style:{textFont:'Serif'},text:'h'}},style:{textAlign:'center'}}}");
    // An empty field gives one paragraph without runs.
    ZtTestField empty;
    empty.AddParagraph("");
    ZtExecContext context;
    ZtArrayRef array = nullptr;
    // The finish lies far beyond the end and still has to be accepted. The paragraph keeps its
    // "runs" entry, as an empty array.
    ASSERT_TRUE(empty.ExportStyledText(context, 0, 0, 0x7fffffff, false, false, array));
    EXPECT_EQ(Dump(array), "{1:{runs:{}}}");
    ZtValueRelease(array);
}

TEST_F(StyledTextOfRange, TheEffectiveFormWritesTheFieldsValues)
{
    // The range holds "a" and "b", one plain character and one bold, so both values of textStyle
    // have to turn up.
    const std::string exported = Export(0, 2, true);
    // Fill sets none of these for the first paragraph or its "a", so they come from the field. For
    // the size only the key is looked for, as the value depends on the field's default.
    for (const char* key : {"textAlign:'left'", "leftIndent:0", "hGrid:false", "textStyle:'plain'", "textSize:"})
        EXPECT_NE(exported.find(key), std::string::npos) << key << " in " << exported;
    EXPECT_NE(exported.find("textStyle:'bold'"), std::string::npos) << exported;
}

TEST_F(StyledTextOfRange, SettingARangeFromItsExportGivesItBack)
{
    const std::string before = ZtTestDescribeParagraphs(field.GetParagraphsForCard(0));
    struct Case
    {
        uint32_t start, finish;
    };
    // The whole text; a range that cuts both formatted runs and crosses the break; exactly the
    // bold run; and exactly the second paragraph. The field is not refilled in between, so damage
    // done by one case would also fail the later ones.
    for (const Case& c : {Case{0, 11}, Case{2, 9}, Case{1, 3}, Case{7, 11}}) {
        SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.finish));
        ZtExecContext context;
        ZtArrayRef array = nullptr;
        ASSERT_TRUE(field.ExportStyledText(context, 0, c.start, c.finish, false, false, array));
        field.SetStyledTextOfRange(context, 0, c.start, c.finish, array);
        ZtValueRelease(array);
        EXPECT_FALSE(context.HasError());
        EXPECT_EQ(ZtTestDescribeParagraphs(field.GetParagraphsForCard(0)), before);
    }
}

TEST_F(StyledTextOfRange, ParagraphsGoInAtTheRangesEdges)
{
    struct Case
    {
        uint32_t start, finish;
        Value array;
        const char* result;
    };
    // The first range is "de" inside a paragraph, which keeps its own attributes. The empty range
    // 3 to 3 splits "abcdef", with "1" ending the first half and "2" starting the second. The
    // range 7 to 9 begins the second paragraph, whose centring gives way to the new spacing, while
    // the "i" left over keeps its font. Emptying 1 to 10 also removes the break, so "a" and "j"
    // meet in one paragraph.
    const Case kCases[] = {
        {3, 5, {{"1", {{"text", "XY"}, {"style", {{"textStyle", "italic"}}}}}},
         "abc[style 87]XY[style 341]f|(align 1)ghi[font Serif]j"},
        {3, 3, {{"1", {{"runs", {{"1", {{"text", "1"}}}}}}}, {"2", {{"runs", {{"1", {{"text", "2"}}}}}}}},
         "abc[style 87]1|2def|(align 1)ghi[font Serif]j"},
        // A range that starts a paragraph takes the first new paragraph's attributes.
        {7, 9, {{"1", {{"style", {{"spaceAbove", "3"}}}, {"runs", {{"1", {{"text", "Z"}}}}}}}},
         "abc[style 87]def|(above 3)Zi[font Serif]j"},
        // What is not a styled-text array empties the range.
        {1, 10, {{"x", "y"}}, "aj"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.result);
        // Undoes the previous case, as the positions and results above count on the original text.
        Fill();
        ZtValueRef array = Build(c.array);
        ZtExecContext context;
        field.SetStyledTextOfRange(context, 0, c.start, c.finish, static_cast<ZtArrayRef>(array));
        ZtValueRelease(array);
        EXPECT_FALSE(context.HasError());
        EXPECT_EQ(ZtTestDescribeParagraphs(field.GetParagraphsForCard(0)), c.result);
        EXPECT_EQ(field.GetState() & kZtFieldStateTakingStyledText, 0u);
    }
}

TEST(StyledTextSetters, FailCleanlyWhenMemoryRunsOut)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    // Uses paragraph and character styles, metadata and a line feed inside a run, so that failures
    // can strike in many different parts of the import.
    ZtValueRef array = Build({{"1", {{"style", {{"textAlign", "right"}, {"tabStops", "20"}}},
                                     {"runs", {{"1", {{"text", "new\ntext"}, {"style", {{"textFont", "Mono"}}}}}}}}},
                              {"2", {{"runs", {{"1", {{"text", "end"}, {"metadata", "m"}}}}}}}});
    ZtTestField field;
    ZtStringRef original = ZtTestString("abcdefghij\nklmnop");
    ZtTestFailEachAllocation([&]() {
        // Restores the text before each attempt. If this fails there is nothing to check, and the
        // attempt counts as failed.
        if (!field.SetText(nullptr, original, false)) return false;
        const std::string before = field.FlaggedText();
        // A new context for each attempt, so that HasError speaks of this set alone.
        ZtExecContext context;
        field.SetStyledTextOfRange(context, 0, 3, 14, static_cast<ZtArrayRef>(array));
        if (!context.HasError()) return true;
        EXPECT_EQ(field.FlaggedText(), before) << "a failed set changes nothing";
        return false;
    });
    // The line feed splits the first new paragraph, giving three in all. "abc" before position 3
    // joins "new", and "nop" from position 14 on follows "end".
    EXPECT_EQ(field.FlaggedText(), "abcnew|text|endnop");
    ZtValueRelease(original);
    ZtValueRelease(array);
}

} // namespace
