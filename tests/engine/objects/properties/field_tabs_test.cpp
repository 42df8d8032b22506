// The field's tab stops, tab widths and alignments, flagged ranges and paging, and the text forms
// of field ranges and tab alignments.

#include <gtest/gtest.h>

#include "tests/support/alloc_failure.h"
#include "tests/support/field_double.h"
#include "tests/support/property_test_access.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Sets and reads tab stops, alignments, flagged ranges and page breaks on a test field, and calls
// several parsers and formatters directly as well. Several tests run a table of rows, each pairing
// an input with the exact text expected back, so one write can be checked through more than one
// reading. Properties go through the access helper, which turns each outcome into a string such as
// ok or error 453,0,0. Arrays and texts that a parser or formatter gives back are released by the
// test that asked for them.
enum : uint32_t
{
    kTabStops = 580,
    kTabAlign = 604,
    kTabWidths = 605,
    kFlaggedRanges = 603,
    kPageHeights = 586,
    kPageRanges = 587,
};

class FieldTabs : public ::testing::Test
{
protected:
    ZtPropertyTestAccess access;
    ZtTestField field;
};

TEST_F(FieldTabs, StopsAndWidthsConvertBothWays)
{
    // Both rows are read after one write, because the field has one list seen in two ways. A width
    // is the distance from the stop before it, the first counting from 0, so stops 10,40,70 read
    // as widths 10,30,30.
    struct Case
    {
        uint32_t property;
        const char* value;
        const char* outcome;
        const char* stops;
        const char* widths;
    };
    const Case cases[] = {
        // 30 lies below 40: a width from it.
        {kTabStops, "10,40,30", "ok", "10,40,70", "10,30,30"},
        {kTabWidths, "10,40,30", "ok", "10,50,80", "10,40,30"},
        {kTabStops, "65535", "ok", "65535", "65535"},
        {kTabStops, "", "ok", "", ""},
        // A refused list leaves the stops as they were.
        {kTabStops, "20,65536", "error 453,0,0", "5,6", "5,1"},
        // Stops that would sum beyond 16 bits would wrap round and go backwards.
        {kTabWidths, "40000,40000", "error 453,0,0", "5,6", "5,1"},
        {kTabStops, "60000,10000", "error 453,0,0", "5,6", "5,1"},
        {kTabWidths, "65535,0", "ok", "65535,65535", "65535,0"},
    };
    for (const Case& c : cases) {
        // Every row starts from stops 5,6, whose widths are 5,1. A refused value must show those
        // again, and the empty value has something to clear.
        EXPECT_EQ(access.Set(field, kTabStops, "5,6"), "ok");
        EXPECT_EQ(access.Set(field, c.property, c.value), c.outcome) << c.value;
        EXPECT_EQ(access.Get(field, kTabStops), c.stops) << c.value;
        EXPECT_EQ(access.Get(field, kTabWidths), c.widths) << c.value;
        EXPECT_EQ((field.GetFlags() & kZtFieldFlagHasTabStops) != 0, *c.stops != '\0') << c.value;
    }
}

TEST_F(FieldTabs, TheConversionTakesWidthsFromAnyInput)
{
    // Stops must ascend whatever the values, and never pass 16 bits.
    const uint32_t values[] = {0, 1, 30000, 29999, 65535, 5000, 35535, 0, 12};
    // The same numbers are taken first as stops, then as widths. As stops, 29999 after 30000
    // becomes 59999 and 65535 still fits, but 5000 after that would be 70535, so counts of 6 and
    // more fail. As widths, four values sum to 60000 and the fifth passes 65535.
    for (bool widths : {false, true}) {
        for (uint32_t count = 1; count <= 9; count++) {
            ZtExecContext context;
            uint16_t* stops = nullptr;
            uint16_t stop_count = 0;
            ZtInterfaceTabStopsFromList(context, widths, values, count, stops, stop_count);
            for (uint32_t i = 1; i < stop_count; i++)
                EXPECT_LE(stops[i - 1], stops[i]) << widths << " " << count;
            EXPECT_EQ(stop_count == 0, context.HasError()) << widths << " " << count;
            if (stops != nullptr) ZtMemoryDeleteArray(stops);
        }
    }
}

TEST_F(FieldTabs, TabListsOfStyledTextReadAndWrite)
{
    struct Case
    {
        const char* text;
        bool widths;
        bool ok;
        const char* stops;  // written back as stops
        const char* spaced; // written back as widths
    };
    const Case cases[] = {
        {"10,40,30", false, true, "10,40,70", "10,30,30"},
        {"10, 40 ,30", true, true, "10,50,80", "10,40,30"},
        {"", false, true, "", ""},
        {"10,-5", false, false, "", ""},
        {"10,,20", false, false, "", ""},
        {"10,abc", false, false, "", ""},
        {"20,65536", false, false, "", ""},
    };
    for (const Case& c : cases) {
        // The error list is global, so it is emptied first; otherwise a 204 from an earlier row
        // would be found again in a row that should pass.
        ZtExecErrors.Clear();
        ZtExecContext context;
        uint32_t status = context.GetStatus();
        ZtStringRef text = ZtTestString(c.text);
        uint16_t* stops = nullptr;
        uint16_t count = 0;
        EXPECT_EQ(ZtFieldParseTabList(context, c.widths, text, stops, count), c.ok) << c.text;
        std::string errors = ZtTestErrorText(ZtExecErrors);
        EXPECT_EQ(errors.find("204,") != std::string::npos, !c.ok) << c.text << ": " << errors;
        EXPECT_EQ(context.GetStatus(), status) << "a bad list is reported, not thrown: " << c.text;
        ZtStringRef written = nullptr;
        ASSERT_TRUE(ZtFieldFormatTabList(false, stops, count, written));
        EXPECT_EQ(ZtTestUtf8(written), c.stops) << c.text;
        ZtValueRelease(written);
        ASSERT_TRUE(ZtFieldFormatTabList(true, stops, count, written));
        EXPECT_EQ(ZtTestUtf8(written), c.spaced) << c.text;
        ZtValueRelease(written);
        if (stops != nullptr) ZtMemoryDeleteArray(stops);
        ZtValueRelease(text);
    }
}

TEST_F(FieldTabs, AlignmentsReadThreeNamesAndWriteFour)
{
    EXPECT_EQ(access.Set(field, kTabAlign, "left,justify"), "status 0");
    EXPECT_EQ(access.Get(field, kTabAlign), "");
    EXPECT_EQ(access.Set(field, kTabAlign, "LEFT,center,Right"), "ok");
    EXPECT_EQ(access.Get(field, kTabAlign), "left,center,right");
    EXPECT_EQ(access.Set(field, kTabAlign, "left,,right"), "status 0");
    EXPECT_EQ(access.Get(field, kTabAlign), "left,center,right") << "a refused text changes nothing";
    EXPECT_EQ(access.Set(field, kTabAlign, ""), "ok");
    EXPECT_EQ(access.Get(field, kTabAlign), "");

    ZtExecContext context;
    int32_t codes[] = {3, 0};
    // The struct borrows the local codes array, so it must not be handed to
    // ZtFieldTabAlignmentsFree.
    ZtFieldTabAlignments alignments = {2, codes};
    ZtStringRef text = nullptr;
    ZtFieldTabAlignmentsFormat(context, &alignments, text);
    EXPECT_EQ(ZtTestUtf8(text), "justify,left");
    ZtValueRelease(text);
    codes[1] = 4;
    ZtFieldTabAlignmentsFormat(context, &alignments, text);
    // The first code still has a name, so null means that a failure gives back no partial text.
    EXPECT_EQ(text, nullptr);
    EXPECT_TRUE(context.HasError()) << "no name for code 4";
}

TEST_F(FieldTabs, FieldRangesTextForms)
{
    struct Case
    {
        const char* text;
        bool parses;
        const char* formats;
    };
    const Case cases[] = {
        {"", true, ""},
        {"1,2", true, "1,2"},
        {"1,2\n\n3,4\n", true, "1,2\n3,4"},
        {"-5,7", true, "-5,7"},
        {"1.6,2", true, "2,2"},
        {"1,2\nx", false, ""},
        {"1,2,3", false, ""},
        {"7", false, ""},
    };
    for (const Case& c : cases) {
        ZtExecContext context;
        // The count starts at 99 with no array, so a parse that left it alone for the empty text
        // would send the formatter through 99 ranges at a null pointer.
        ZtFieldRanges ranges = {99, nullptr};
        ZtStringRef text = ZtTestString(c.text);
        ZtFieldRangesParse(context, text, &ranges);
        ZtValueRelease(text);
        EXPECT_EQ(!context.HasError(), c.parses) << c.text;
        if (!c.parses) {
            EXPECT_EQ(ranges.ranges, nullptr) << "a failed parse keeps nothing";
            continue;
        }
        ZtStringRef formatted = nullptr;
        ZtFieldRangesFormat(context, &ranges, formatted);
        EXPECT_EQ(ZtTestUtf8(formatted), c.formats) << c.text;
        ZtValueRelease(formatted);
        ZtFieldRangesFree(context, &ranges);
    }
}

TEST_F(FieldTabs, ParsesFailCleanlyWhenMemoryRunsOut)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    ZtStringRef ranges_text = ZtTestString("1,2\n3,4\n5,6\n7,8\n9,10");
    ZtStringRef alignments_text = ZtTestString("left,right,center,left,left");
    // The callback says whether the attempt got through: false when the parse reported an error,
    // true when it finished and its result was freed. Nothing is freed after a failure, so the
    // parse has to clean up after itself.
    ZtTestFailEachAllocation([&]() {
        ZtExecContext context;
        ZtFieldRanges ranges;
        ZtFieldRangesParse(context, ranges_text, &ranges);
        if (context.HasError()) return false;
        ZtFieldRangesFree(context, &ranges);
        return true;
    });
    ZtTestFailEachAllocation([&]() {
        ZtExecContext context;
        ZtFieldTabAlignments alignments;
        ZtFieldTabAlignmentsParse(context, alignments_text, &alignments);
        if (context.HasError()) return false;
        ZtFieldTabAlignmentsFree(context, &alignments);
        return true;
    });
    ZtValueRelease(ranges_text);
    ZtValueRelease(alignments_text);
}

TEST_F(FieldTabs, FlaggedRangesMarkCharactersAndReadBack)
{
    // Positions count from 1 across both paragraphs, the break included: a to f are 1 to 6, the
    // break is 7 and g to j are 8 to 11.
    field.AddParagraph("abcdef");
    field.AddParagraph("ghij");
    struct Case
    {
        const char* value;
        const char* marked;
        const char* reads;
    };
    const Case cases[] = {
        {"2,4", "a[bcd]ef|ghij", "2,4"},
        {"", "abcdef|ghij", ""},
        // Character 7 is the break between the paragraphs.
        {"6,9", "abcde[f]|[gh]ij", "6,6\n8,9"},
        {"1,1\n3,3", "[a]b[c]def|ghij", "1,1\n3,3"},
        // A pair that ends before it starts, or before the text, flags nothing.
        {"5,3", "abcdef|ghij", ""},
        {"-4,-1", "abcdef|ghij", ""},
        // The rest is clamped to the text.
        {"-1,2", "[ab]cdef|ghij", "1,2"},
        {"10,400", "abcdef|gh[ij]", "10,11"},
    };
    // The rows share one field, so each write must also remove the flags of the row before.
    // Writing 6,9 covers f, the break, g and h, but the break is not flagged, so two ranges are
    // read back.
    for (const Case& c : cases) {
        EXPECT_EQ(access.Set(field, kFlaggedRanges, c.value), "ok") << c.value;
        EXPECT_EQ(field.FlaggedText(), c.marked) << c.value;
        EXPECT_EQ(access.Get(field, kFlaggedRanges), c.reads) << c.value;
    }
    // The first line is a good range, so applying ranges while parsing would flag a and b. The
    // flags expected here are those of the table's last row, which must therefore flag something.
    EXPECT_EQ(access.Set(field, kFlaggedRanges, "1,2\nbad"), "status 0");
    EXPECT_EQ(field.FlaggedText(), "abcdef|gh[ij]") << "a text that does not parse changes nothing";
}

TEST_F(FieldTabs, PagesOfAnOpenField)
{
    field.SetRect(ZtRectangle{0, 0, 100, 104}); // content height 100
    ZtTestParagraph* short_one = field.AddParagraph("abc");
    short_one->lines = {{20, 3}};
    EXPECT_EQ(access.Get(field, kPageHeights), "") << "closed";
    field.Open();
    EXPECT_EQ(access.Get(field, kPageHeights), "20") << "one short paragraph: as high as it is";
    EXPECT_EQ(access.Get(field, kPageRanges), "1,4");

    ZtTestParagraph* tall = field.AddParagraph("0123456789");
    // The first page has 20 in use, so one line of 50 makes 70 and a second would make 120. The
    // other four lines fill two pages of 100. In characters the first page ends at 4 plus 2, which
    // is 6, and the last page ends with the final break, 15.
    tall->lines = {{50, 2}, {50, 2}, {50, 2}, {50, 2}, {50, 2}};
    // The tall paragraph goes on from page to page at its line boundaries.
    EXPECT_EQ(access.Get(field, kPageHeights), "70\n100\n100");
    EXPECT_EQ(access.Get(field, kPageRanges), "1,6\n7,10\n11,15");
    EXPECT_EQ(access.Set(field, kPageHeights, "1"), "error 361,0,0");

    ZtTestField alone;
    alone.SetRect(ZtRectangle{0, 0, 100, 104});
    alone.AddParagraph("x")->lines = {{300, 1}};
    alone.Open();
    EXPECT_EQ(access.Get(alone, kPageHeights), "300") << "taller than a page: its own height";
    alone.Close();

    // A long paragraph that begins on an empty page breaks at the lines where pages end.
    ZtTestField long_one;
    long_one.SetRect(ZtRectangle{0, 0, 100, 104});
    ZtTestParagraph* lines = long_one.AddParagraph("abcdefghijklmnopqrstuvw");
    // Five lines of 20 fill a page and hold 10 characters. The last two lines make 40 and hold 3
    // letters, and the break after them is character 24.
    lines->lines = std::vector<ZtTestParagraph::Line>(11, {20, 2});
    lines->lines.push_back({20, 1});
    long_one.Open();
    EXPECT_EQ(access.Get(long_one, kPageHeights), "100\n100\n40");
    EXPECT_EQ(access.Get(long_one, kPageRanges), "1,10\n11,20\n21,24");
    long_one.Close();

    // A hidden paragraph takes no room, but its characters and break still come before the rest.
    ZtTestField hiding;
    hiding.SetRect(ZtRectangle{0, 0, 100, 104});
    hiding.AddParagraph("ab")->lines = {{20, 2}};
    ZtTestParagraph* hidden = hiding.AddParagraph("cd");
    hidden->lines = {{20, 2}};
    // Two lines of 20 are counted, not three, while the range still runs to 9: two letters and a
    // break for each of the three paragraphs.
    hidden->SetHidden(true);
    hiding.AddParagraph("ef")->lines = {{20, 2}};
    hiding.Open();
    EXPECT_EQ(access.Get(hiding, kPageHeights), "40");
    EXPECT_EQ(access.Get(hiding, kPageRanges), "1,9");
    hiding.Close();
    field.Close();
}

} // namespace
