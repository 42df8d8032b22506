// Properties of ranges of a field's text: one value or "mixed" over the runs and paragraphs a
// range touches, own and effective values, runs split only at the range's edges, and the layout
// and redraw of global and local changes.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/exec/interface/named_color.h"
#include "engine/objects/properties/field_property_table.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/field_double.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Property numbers as the field's property table knows them. They have to match its rows: for a
// number without one, Get and Set answer "no row", which fails the comparison in the test.
enum : uint32_t
{
    kTextFont = 296,
    kTextSize = 298,
    kTextStyle = 657,
    kTextShift = 299,
    kFlagged = 602,
    kLinkText = 588,
    kText = 567,
    kTextAlign = 295,
    kFirstIndent = 550,
    kSpaceAbove = 597,
    kSpaceBelow = 598,
    kHidden = 270,
    kTabStops = 580,
    kTabWidths = 605,
    kForeColor = 237,
    kBackColor = 238,
    kBorderColor = 240,
    kListStyle = 593,
    kListDepth = 594,
    kListIndent = 595,
    kListIndex = 596,
    kBorderWidth = 273,
    kPadding = 601,
    kHGrid = 584,
    kVGrid = 585,
    kDontWrap = 547,
    kMetadata = 590,
    kImageSource = 589,
    kEncoding = 606,
    kFlaggedRanges = 603,
    kCharIndex = 591,
    kLineIndex = 592,
    kTabAlign = 604,
    kFormattedTop = 555,
    kFormattedLeft = 554,
    kFormattedWidth = 556,
    kFormattedHeight = 557,
    kFormattedRect = 558,
};

// Reads and sets properties of `field` the way a script does, through the rows of the property
// table and with text as the value. The tests use kind 1 for characters and kind 2 for paragraphs.
// Offsets count from 0 with each paragraph break as one character, so in "abcdef" and "ghij" the
// "g" is at 7.
class FieldChunkProperties : public ::testing::Test
{
protected:
    // The property of [start, finish) as a script reads it; "status N" when it fails.
    std::string Get(uint32_t kind, uint32_t property, uint32_t start, uint32_t finish, bool effective = false,
                    ZtNameRef index = nullptr)
    {
        // The own and the effective value of a property are looked up as separate rows, and so is
        // the form with an index, such as one attribute of a text style.
        const ZtPropertyTableRow* row =
            ZtPropertyTableFind(&kZtFieldPropertyTable, kind, property, effective, index != nullptr);
        if (row == nullptr || row->getter == nullptr) return "no row";
        ZtExecContext context;
        ZtObjectChunkHandle handle = {&field, 0, start, finish, index};
        ZtExecValue value = ZtExecValueMakeNone();
        ZtExecFetchProperty(context, *row, &handle, value);
        // An unset property isn't an error; it reads as the empty string. "status N" appears only
        // when the getter itself refuses, as for an unknown style name.
        if (context.HasError()) {
            ZtExecValueRelease(value);
            return "status " + std::to_string(context.GetStatus());
        }
        ZtExecValue text = ZtExecValueMakeNone();
        std::string out = "<unconvertible>";
        // The converted text and the fetched value are released separately. If the conversion
        // fails, `out` keeps a text that no test expects.
        if (ZtExecValueConvert(context, value, kZtExecValueTypeStringRef, text)) {
            out = ZtTestUtf8(text.stringref_value);
            ZtExecValueRelease(text);
        }
        ZtExecValueRelease(value);
        return out;
    }
    // Returns "ok", or "status N" when the value is refused. The lookup asks for the own value, as
    // no test sets an effective one.
    std::string Set(uint32_t kind, uint32_t property, uint32_t start, uint32_t finish, const char* text,
                    ZtNameRef index = nullptr)
    {
        const ZtPropertyTableRow* row =
            ZtPropertyTableFind(&kZtFieldPropertyTable, kind, property, false, index != nullptr);
        if (row == nullptr || row->setter == nullptr) return "no row";
        // The error list is global, so what an earlier refused set left there is cleared first.
        ZtExecErrors.Clear();
        ZtExecContext context;
        ZtObjectChunkHandle handle = {&field, 0, start, finish, index};
        ZtExecValue value = ZtExecValueMakeNone();
        // The value goes in as a string, so turning "bold" or "10,20,30" into the property's own
        // type is tested along with the setter.
        value.type = kZtExecValueTypeStringRef;
        value.stringref_value = ZtTestString(text);
        ZtExecStoreProperty(context, *row, &handle, value);
        ZtExecValueRelease(value);
        return context.HasError() ? "status " + std::to_string(context.GetStatus()) : "ok";
    }

    // Made anew for each test. Within one test it keeps its state, so the order of the Set calls
    // matters.
    ZtTestField field;
};

TEST_F(FieldChunkProperties, RunValuesAreOneOrMixed)
{
    field.AddParagraph("abcdef");
    field.AddParagraph("ghij");
    EXPECT_EQ(Get(1, kTextFont, 0, 6), "");
    EXPECT_EQ(Set(1, kTextFont, 0, 3, "Alpha"), "ok");
    EXPECT_EQ(Get(1, kTextFont, 0, 3), "Alpha");
    EXPECT_EQ(Get(1, kTextFont, 1, 2), "Alpha");
    // Having no font of its own counts as a value here: "Alpha" beside an unset run is "mixed",
    // not "Alpha".
    EXPECT_EQ(Get(1, kTextFont, 0, 6), "mixed") << "a run with a font and one without differ";
    EXPECT_EQ(Get(1, kTextFont, 0, 6, true), "mixed");
    EXPECT_EQ(Set(1, kTextFont, 3, 6, "Beta"), "ok");
    EXPECT_EQ(Get(1, kTextFont, 0, 6), "mixed");
    EXPECT_EQ(Get(1, kTextFont, 3, 6), "Beta");
    EXPECT_EQ(Set(1, kTextFont, 0, 6, ""), "ok");
    EXPECT_EQ(Get(1, kTextFont, 0, 6), "") << "the empty name unsets";

    // A range from the middle of paragraph 1 into paragraph 2 reaches paragraph 2's runs from its
    // first one up to the end of the range.
    EXPECT_EQ(Set(1, kTextSize, 8, 9, "20"), "ok"); // "h"
    // Offsets 4 to 7 are "e", "f", the break and "g". The end is excluded, so "h" at 8 with its
    // size of 20 isn't seen until the range ends at 9.
    EXPECT_EQ(Get(1, kTextSize, 4, 8), "") << "stops before h";
    EXPECT_EQ(Get(1, kTextSize, 4, 9), "mixed") << "reaches h";
    EXPECT_EQ(Get(1, kTextSize, 8, 9), "20");
    EXPECT_EQ(Get(1, kTextShift, 0, 11), "");
    // The own value is empty, as no run has a shift, while the effective one fills in 0 and can
    // then be the same for all runs.
    EXPECT_EQ(Get(1, kTextShift, 0, 11, true), "0") << "runs without a shift count as 0";
}

TEST_F(FieldChunkProperties, SettingSplitsRunsOnlyAtTheRangesEdges)
{
    field.AddParagraph("abcdefghij");
    EXPECT_EQ(Set(1, kTextStyle, 2, 5, "bold"), "ok");
    // Runs(n) lists the runs of paragraph n, counted from 1, as start+length. Setting [2,5) in one
    // run of 10 cuts it at 2 and at 5, giving 0+2, 2+3 and 5+5.
    EXPECT_EQ(field.Runs(1), "0+2,2+3,5+5");
    EXPECT_EQ(Get(1, kTextStyle, 2, 5), "bold");
    EXPECT_EQ(Get(1, kTextStyle, 0, 10), "mixed");
    // Over runs that differ: only the two edge runs split, the inner one keeps its span.
    EXPECT_EQ(Set(1, kFlagged, 1, 7, "true"), "ok");
    // The range [1,7) cuts 0+2 at 1 and 5+5 at 7. The bold run 2+3 lies wholly inside, so it is
    // flagged without being cut.
    EXPECT_EQ(field.Runs(1), "0+1,1+1,2+3,5+2,7+3");
    EXPECT_EQ(Get(1, kFlagged, 1, 7), "true");
    // Setting everything back merges equal neighbours first.
    EXPECT_EQ(Set(1, kFlagged, 0, 10, "false"), "ok");
    EXPECT_EQ(Set(1, kTextStyle, 0, 10, "plain"), "ok");
    field.AddParagraph("k"); // the next set compacts the first paragraph again
    EXPECT_EQ(Set(1, kFlagged, 0, 1, "true"), "ok");
    // With flag and style both cleared, the five runs are equal and merge into 0+10, which the new
    // set then cuts at 1. Had they not merged, the old edges at 2, 5 and 7 would still be listed.
    EXPECT_EQ(field.Runs(1), "0+1,1+9");
}

TEST_F(FieldChunkProperties, ParagraphValuesOwnAndEffective)
{
    field.AddParagraph("one");
    field.AddParagraph("two");
    EXPECT_EQ(Set(2, kTextAlign, 0, 1, "center"), "ok");
    EXPECT_EQ(Get(2, kTextAlign, 0, 1), "center");
    EXPECT_EQ(Get(2, kTextAlign, 0, 7), "mixed") << "only line 1 has its own alignment";
    EXPECT_EQ(Get(2, kTextAlign, 0, 7, true), "mixed") << "center against the field's left";
    EXPECT_EQ(Set(2, kTextAlign, 0, 1, "left"), "ok");
    EXPECT_EQ(Get(2, kTextAlign, 0, 7), "mixed");
    EXPECT_EQ(Get(2, kTextAlign, 0, 7, true), "left") << "the same as the field's";

    EXPECT_EQ(Set(2, kSpaceBelow, 4, 5, "6"), "ok");
    EXPECT_EQ(Set(2, kSpaceAbove, 4, 5, "9"), "ok");
    EXPECT_EQ(Get(2, kSpaceBelow, 4, 5), "6") << "setting one spacing keeps the other";
    EXPECT_EQ(Set(2, kSpaceAbove, 4, 5, "-3"), "ok");
    EXPECT_EQ(Get(2, kSpaceAbove, 4, 5), "0");
    EXPECT_EQ(Get(2, kSpaceAbove, 0, 1), "");
    EXPECT_EQ(Get(2, kSpaceAbove, 0, 1, true), "0");

    field.ChangeFlags(kZtFieldFlagVGrid, false);
    EXPECT_EQ(Get(2, kFirstIndent, 0, 7, true), "0");
    EXPECT_EQ(Set(2, kHidden, 0, 7, "true"), "ok");
    EXPECT_EQ(Get(2, kHidden, 0, 7), "true");
    EXPECT_EQ(Set(2, kHidden, 4, 5, "false"), "ok");
    EXPECT_EQ(Get(2, kHidden, 0, 7), "mixed");
}

TEST_F(FieldChunkProperties, TabStopsOfParagraphs)
{
    field.AddParagraph("one");
    field.AddParagraph("two");
    // A stop that isn't beyond the one before it is taken as a distance from it: after 40, the 30
    // becomes 40 + 30 = 70. Read as widths, the stops 10, 40 and 70 give 10, 30 and 30.
    EXPECT_EQ(Set(2, kTabStops, 0, 1, "10,40,30"), "ok");
    EXPECT_EQ(Get(2, kTabStops, 0, 1), "10,40,70");
    EXPECT_EQ(Get(2, kTabWidths, 0, 1), "10,30,30");
    EXPECT_EQ(Get(2, kTabStops, 4, 5), "");
    EXPECT_EQ(Get(2, kTabStops, 0, 7), "mixed");
    uint32_t field_stops[] = {20};
    ZtExecContext context;
    field.SetTabStopsOrWidths(context, false, 1, field_stops);
    EXPECT_EQ(Get(2, kTabStops, 4, 5, true), "20") << "a paragraph without stops has the field's";
    // Widths that sum beyond 16 bits would give stops that go backwards.
    EXPECT_EQ(Set(2, kTabWidths, 0, 1, "40000,40000"), "status 0");
    EXPECT_EQ(Set(2, kTabStops, 0, 1, "70000"), "status 0");
    EXPECT_EQ(Get(2, kTabStops, 0, 1), "10,40,70") << "a refused list changes nothing";
    EXPECT_EQ(Set(2, kTabStops, 0, 1, ""), "ok");
    EXPECT_EQ(Get(2, kTabStops, 0, 1), "") << "no stops unsets";
}

// A style change is local: only the lines of the touched paragraphs are redrawn. A font change is
// global: the whole field is laid out and redrawn. Each line is given as its height and its number
// of characters.
TEST_F(FieldChunkProperties, LocalChangesRedrawTheirBandGlobalOnesLayEverythingOut)
{
    field.AddParagraph("one")->lines = {{10, 3}};
    field.AddParagraph("two")->lines = {{12, 3}, {12, 0}};
    field.AddParagraph("three")->lines = {{10, 5}};
    field.laid_out_height = 200; // taller than the field, so that it scrolls
    field.Open();
    field.recomputes = 0; // opening lays the text out
    // Scrolled away from 0, so that the test can see whether a new layout keeps the position.
    field.SetVScroll(15, false);
    EXPECT_EQ(Set(1, kTextStyle, 4, 6, "italic"), "ok");
    ASSERT_EQ(field.bands.size(), 1u);
    // The band covers the second paragraph: it starts below the first one's single line of 10 and
    // ends at 10 + 12 + 12 = 34. The scroll of 15 isn't taken off.
    EXPECT_EQ(field.bands[0].top, 10);
    EXPECT_EQ(field.bands[0].bottom, 34);
    EXPECT_EQ(field.recomputes + field.redraws, 0u) << "nothing else is laid out or redrawn";

    EXPECT_EQ(Set(1, kTextFont, 4, 6, "Gamma"), "ok");
    // Exactly one of each: the band drawn for the style change added nothing to these counters.
    EXPECT_EQ(field.recomputes, 1u);
    EXPECT_EQ(field.redraws, 1u);
    EXPECT_EQ(field.GetVScroll(), 15) << "the scroll stays";
    field.Close();
}

TEST_F(FieldChunkProperties, RunSettersFailCleanlyWhenMemoryRunsOut)
{
    // Without a way to make allocations fail, this test would have nothing to show.
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    ZtTestField local;
    local.AddParagraph("abcdefghij");
    local.AddParagraph("klmnop");
    const ZtPropertyTableRow* row = ZtPropertyTableFind(&kZtFieldPropertyTable, 1, kTextStyle, false, false);
    // The function is run repeatedly with allocations failing, and returns whether the set went
    // through. A failed round may leave runs split, so each round first puts the text back to its
    // starting state.
    ZtTestFailEachAllocation([&]() {
        // Back to one plain run a paragraph, which needs no memory.
        for (ZtParagraph* paragraph : {local.GetParagraphsForCard(0),
                                       static_cast<ZtParagraph*>(local.GetParagraphsForCard(0)->Next())}) {
            ZtBlock* block = paragraph->GetBlocks();
            // The runs form a ring, so the loop ends on coming back to the first one and needs a
            // do-while to visit that one at all.
            do {
                block->SetTextStyle(0);
                block = static_cast<ZtBlock*>(block->Next());
            } while (block != paragraph->GetBlocks());
            // Merges neighbours that are equal, which they are once each has style 0. A round that
            // began with runs already cut would need fewer allocations, and some failures would
            // never be reached.
            paragraph->CompactBlocks();
        }
        ZtExecContext context;
        // The range [3,14) crosses the break at 10. In the second paragraph, which starts at 11,
        // it covers the first 14 - 11 = 3 characters.
        ZtObjectChunkHandle handle = {&local, 0, 3, 14, nullptr};
        uint16_t bold = 1;
        // Calls the setter straight from the row with the style bits, so no text has to be
        // converted and the setter's own allocations are the ones put to the test.
        reinterpret_cast<void (*)(ZtExecContext&, void*, void*)>(row->setter)(context, &handle, &bold);
        return !context.HasError();
    });
    // After the round that succeeds, both paragraphs are cut just once, at the range's edge: at 3
    // in the first and at 3 in the second.
    EXPECT_EQ(local.Runs(1), "0+3,3+7");
    EXPECT_EQ(local.Runs(2), "0+3,3+3");
}

// A step of a table: set the property of the range to `set` (when given, expecting `outcome`),
// then read it back (plain or effective) expecting `reads`.
struct ChunkStep
{
    uint32_t kind;
    uint32_t property;
    uint32_t start, finish;
    // Affects the reading only; the set before it is always of the own value.
    bool effective;
    // Null means that the step only reads. The empty string is a real value, which unsets the
    // property.
    const char* set;
    const char* outcome;
    const char* reads;
};

// Runs a table of steps against one field. The steps build on each other, so adding, removing or
// moving a row changes what the later rows read.
class FieldChunkRows : public FieldChunkProperties
{
protected:
    void Run(const ChunkStep* steps, size_t count)
    {
        for (size_t i = 0; i < count; i++) {
            const ChunkStep& step = steps[i];
            // Names the step's position and property number in a failure, as all steps share the
            // same two checks.
            SCOPED_TRACE("step " + std::to_string(i) + ": property " + std::to_string(step.property));
            if (step.set != nullptr) {
                EXPECT_EQ(Set(step.kind, step.property, step.start, step.finish, step.set), step.outcome);
            }
            EXPECT_EQ(Get(step.kind, step.property, step.start, step.finish, step.effective), step.reads);
        }
    }
};

TEST_F(FieldChunkRows, RunColoursMetadataAndImageSources)
{
    // The paragraphs start at 0 and 7, so [7,9) in the table is "gh" and leaves "ij" without a
    // background, which is why [7,10) reads "mixed".
    field.AddParagraph("abcdef");
    field.AddParagraph("ghij");
    // Unset colours read "" as own values and "black" as effective ones. Setting "red" on [0,3)
    // makes both forms of [0,6) "mixed". The image set on [1,5) reads "mixed" at once, as it sits
    // on the character at 1 alone.
    const ChunkStep steps[] = {
        {1, kForeColor, 0, 6, false, nullptr, nullptr, ""},
        {1, kForeColor, 0, 6, true, nullptr, nullptr, "black"},
        {1, kForeColor, 0, 3, false, "red", "ok", "red"},
        {1, kForeColor, 0, 6, false, nullptr, nullptr, "mixed"},
        {1, kForeColor, 0, 6, true, nullptr, nullptr, "mixed"},
        {1, kForeColor, 3, 6, true, nullptr, nullptr, "black"},
        {1, kForeColor, 3, 6, false, "black", "ok", "black"},
        {1, kForeColor, 3, 6, true, nullptr, nullptr, "black"},
        {1, kBackColor, 7, 9, false, "10,20,30", "ok", "10,20,30"},
        {1, kBackColor, 7, 10, false, nullptr, nullptr, "mixed"},
        {1, kForeColor, 0, 6, false, "", "ok", ""},
        {1, kMetadata, 0, 3, false, "abc", "ok", "abc"},
        {1, kMetadata, 0, 6, false, nullptr, nullptr, "mixed"},
        {1, kMetadata, 4, 6, false, "abc", "ok", "abc"},
        {1, kMetadata, 3, 4, false, nullptr, nullptr, ""},
        {1, kMetadata, 0, 6, false, "", "ok", ""},
        // An image stands for the range's first character only.
        {1, kImageSource, 1, 5, false, "logo.png", "ok", "mixed"},
        {1, kImageSource, 1, 2, false, nullptr, nullptr, "logo.png"},
        {1, kImageSource, 2, 5, false, nullptr, nullptr, ""},
    };
    Run(steps, sizeof(steps) / sizeof(steps[0]));
    // What still divides the paragraph is the image at 1: the run before it, its own run of one
    // character, and the remaining four.
    EXPECT_EQ(field.Runs(1), "0+1,1+1,2+4") << "clearing the colours and metadata merged the runs again";
}

// With an index, a single attribute of the style is read or set as true or false, and the other
// attributes of each run stay as they are.
TEST_F(FieldChunkRows, OneStyleAttributeOfARange)
{
    field.AddParagraph("abcdef");
    ZtNameRef bold = ZtNAME("bold");
    ZtNameRef italic = ZtNAME("italic");
    EXPECT_EQ(Get(1, kTextStyle, 0, 6, false, bold), "");
    // A run without a style has no own value for the attribute, but in effect it isn't bold, so
    // the effective form answers "false".
    EXPECT_EQ(Get(1, kTextStyle, 0, 6, true, bold), "false");
    EXPECT_EQ(Set(1, kTextStyle, 0, 3, "true", bold), "ok");
    EXPECT_EQ(Get(1, kTextStyle, 0, 3, false, bold), "true");
    EXPECT_EQ(Get(1, kTextStyle, 0, 6, false, bold), "mixed");
    // Only "b" becomes italic. It keeps its bold, so over [0,3) bold is still "true" throughout,
    // while italic is "mixed".
    EXPECT_EQ(Set(1, kTextStyle, 1, 2, "true", italic), "ok");
    EXPECT_EQ(Get(1, kTextStyle, 1, 2), "bold,italic") << "the attribute is added to the run's style";
    EXPECT_EQ(Get(1, kTextStyle, 0, 3, false, bold), "true");
    EXPECT_EQ(Get(1, kTextStyle, 0, 3, false, italic), "mixed");
    // Takes bold away over the whole text, including the runs that never had it.
    EXPECT_EQ(Set(1, kTextStyle, 0, 6, "false", bold), "ok");
    EXPECT_EQ(Get(1, kTextStyle, 0, 6, true, bold), "false");
    // Reading an unknown attribute is refused as well as setting it; it doesn't simply read as
    // "false".
    EXPECT_EQ(Get(1, kTextStyle, 0, 1, false, ZtNAME("heavy")), "status 0") << "not one style";
    EXPECT_EQ(Set(1, kTextStyle, 0, 1, "true", ZtNAME("heavy")), "status 0");
}

TEST_F(FieldChunkRows, ParagraphListsBordersGridsAndMetadata)
{
    field.AddParagraph("one");
    field.AddParagraph("two");
    const ChunkStep steps[] = {
        {2, kListStyle, 0, 7, false, nullptr, nullptr, ""},
        {2, kListDepth, 0, 1, false, "17", "status 0", ""},
        // A depth on a paragraph without a list makes a "disc" list of that depth.
        {2, kListDepth, 0, 1, false, "2", "ok", "2"},
        {2, kListStyle, 0, 1, false, nullptr, nullptr, "disc"},
        {2, kListStyle, 0, 7, false, nullptr, nullptr, "mixed"},
        {2, kListStyle, 0, 1, false, "decimal", "ok", "decimal"},
        {2, kListDepth, 0, 1, false, nullptr, nullptr, "2"},
        {2, kListStyle, 0, 1, false, "", "ok", ""},
        {2, kListDepth, 0, 1, false, nullptr, nullptr, ""},
        // The list indent takes the first indent's place and starts a list.
        {2, kFirstIndent, 4, 5, false, "7", "ok", "7"},
        {2, kListIndent, 4, 5, false, "-12", "ok", "12"},
        {2, kFirstIndent, 4, 5, false, nullptr, nullptr, ""},
        {2, kListStyle, 4, 5, false, nullptr, nullptr, "disc"},
        {2, kListIndex, 4, 5, false, "0", "ok", "1"},
        {2, kListIndex, 0, 1, true, nullptr, nullptr, "0"},
        {2, kListIndex, 0, 7, true, nullptr, nullptr, "mixed"},
        {2, kBorderWidth, 0, 1, false, "3", "ok", "3"},
        {2, kBorderWidth, 4, 5, false, nullptr, nullptr, ""},
        {2, kBorderWidth, 4, 5, true, nullptr, nullptr, "0"},
        {2, kPadding, 0, 7, false, "5", "ok", "5"},
        {2, kBorderWidth, 0, 1, false, nullptr, nullptr, "3"},
        // The border colour and the background colour are apart.
        {2, kBackColor, 0, 1, false, "1,2,3", "ok", "1,2,3"},
        {2, kBorderColor, 0, 1, false, "4,5,6", "ok", "4,5,6"},
        {2, kBackColor, 0, 1, false, nullptr, nullptr, "1,2,3"},
        {2, kBackColor, 0, 7, false, nullptr, nullptr, "mixed"},
        {2, kBackColor, 0, 1, false, "", "ok", ""},
        {2, kHGrid, 0, 7, false, nullptr, nullptr, ""},
        {2, kHGrid, 0, 7, true, nullptr, nullptr, "false"},
        {2, kVGrid, 0, 1, false, "true", "ok", "true"},
        {2, kDontWrap, 0, 1, true, nullptr, nullptr, "true"},
        {2, kDontWrap, 0, 7, true, nullptr, nullptr, "mixed"},
        {2, kFirstIndent, 0, 1, true, nullptr, nullptr, "0"},
        {2, kVGrid, 0, 1, false, "", "ok", ""},
        {2, kDontWrap, 0, 1, true, nullptr, nullptr, "false"},
        // A list paragraph is never in a vertical grid.
        {2, kVGrid, 4, 5, false, "true", "ok", "true"},
        {2, kVGrid, 4, 5, true, nullptr, nullptr, "false"},
        {2, kMetadata, 0, 1, false, "key", "ok", "key"},
        {2, kMetadata, 0, 7, false, nullptr, nullptr, "mixed"},
        {2, kMetadata, 4, 5, false, nullptr, nullptr, ""},
        {2, kTabAlign, 0, 1, false, "left,center", "ok", "left,center"},
        {2, kTabAlign, 4, 5, false, nullptr, nullptr, ""},
        {2, kTabAlign, 0, 7, false, nullptr, nullptr, "mixed"},
    };
    Run(steps, sizeof(steps) / sizeof(steps[0]));
}

TEST_F(FieldChunkRows, EncodingAndPositionsOfARange)
{
    field.AddParagraph("abcdef");
    ZtTestParagraph* wide = field.AddParagraph("");
    // The Greek letters have no form in a plain C string, so the text is built from UTF-16 units
    // and put into the empty paragraph made above.
    ZtStringRef text = nullptr;
    ASSERT_TRUE(ZtStringCreateWithChars(u"\u03b1\u03b2", 2, text));
    ASSERT_TRUE(wide->SetText(text));
    ZtValueRelease(text);
    // The runs were made for the empty text, so they are set up again to cover the two new
    // characters.
    ASSERT_TRUE(wide->ResetBlocks());
    field.AddParagraph("xyz");
    EXPECT_EQ(Get(1, kEncoding, 0, 6), "native");
    EXPECT_EQ(Get(1, kEncoding, 7, 8), "unicode");
    // "abcdef" is native text and the letter at 7 is not, so a range over both has no single
    // encoding.
    EXPECT_EQ(Get(1, kEncoding, 0, 8), "mixed") << "through the enumeration";
    EXPECT_EQ(Get(1, kCharIndex, 8, 9), "0") << "a closed field has no positions";
    field.Open();
    // Indexes count from 1, so offset 0 is character 1. The text has 6 + 1 + 2 + 1 + 3 = 13
    // characters, and a start of 99 is brought back to its end, offset 13, which is character 14
    // on the last line.
    const struct
    {
        uint32_t start;
        const char* char_index;
        const char* line_index;
    } kCases[] = {{0, "1", "1"}, {5, "6", "1"}, {7, "8", "2"}, {10, "11", "3"}, {99, "14", "3"}};
    for (const auto& c : kCases) {
        EXPECT_EQ(Get(1, kCharIndex, c.start, c.start + 1), c.char_index) << c.start;
        EXPECT_EQ(Get(1, kLineIndex, c.start, c.start + 1), c.line_index) << c.start;
    }
    field.Close();
}

TEST_F(FieldChunkRows, FlaggedRangesOfARange)
{
    field.AddParagraph("abcdefghij");
    field.AddParagraph("klmno");
    // Pairs are 0-based offsets from the range's start, the end excluded, and read back as 1-based
    // inclusive characters.
    EXPECT_EQ(Set(1, kFlaggedRanges, 2, 10, "1,3\n5,6"), "ok");
    EXPECT_EQ(field.FlaggedText(), "abc[de]fg[h]ij|klmno");
    // The numbers read depend on where the range asked for starts. "d" is the second character
    // from offset 2, hence 2,3, but the fourth from offset 0, hence 4,5 on the next line.
    EXPECT_EQ(Get(1, kFlaggedRanges, 2, 10), "2,3\n6,6");
    EXPECT_EQ(Get(1, kFlaggedRanges, 0, 16), "4,5\n8,8");
    // Setting clears the range first; a reversed or negative pair flags nothing (the text before
    // the range stays as it is) and a pair is clamped to the range.
    EXPECT_EQ(Set(1, kFlaggedRanges, 5, 14, "5,2\n-4,-1\n7,40"), "ok");
    EXPECT_EQ(field.FlaggedText(), "abc[de]fghij|k[lm]no");
    EXPECT_EQ(Get(1, kFlaggedRanges, 11, 16), "2,3");
    EXPECT_EQ(Set(1, kFlaggedRanges, 0, 16, ""), "ok");
    EXPECT_EQ(field.FlaggedText(), "abcdefghij|klmno");
}

TEST_F(FieldChunkRows, TextOfARangeReplacesItAcrossParagraphs)
{
    struct Case
    {
        const char* text;
        uint32_t start, finish;
        const char* replacement;
        const char* result; // paragraphs joined by "|"
    };
    // Removing [2,5) takes "cd" and the break, which joins the paragraphs: "abefgh". Equal ends,
    // as in [1,1), only insert. A start beyond the text is moved to its end, so both 0x7fffffff
    // and 99 append, even when the finish is smaller than the start.
    const Case kCases[] = {
        {"abcd\nefgh", 2, 7, "", "abgh"},
        {"abcd\nefgh", 2, 5, "", "abefgh"},
        {"abcd\nefgh", 0, 9, "z", "z"},
        {"abgh", 1, 1, "X\nY", "aX|Ybgh"},
        {"ab", 1, 2, "1#2\n\n3", "a1|2||3"}, // "#" stands for the paragraph separator
        {"one\ntwo\nthree", 2, 10, "-", "on-ree"},
        {"one\ntwo", 0x7fffffff, 0, "!", "one|two!"},
        {"one", 99, 120, "+", "one+"},
        {"", 0, 0, "x\n", "x|"},
    };
    for (const Case& c : kCases) {
        ZtStringRef text = ZtTestString(c.text);
        // Each case starts by replacing the whole text, so the cases don't depend on each other.
        ASSERT_TRUE(field.SetText(nullptr, text, false));
        ZtValueRelease(text);
        // Widened one char to one unit, which is right for the plain ASCII in the table. The
        // paragraph separator isn't ASCII, so "#" stands in for it until the loop below.
        std::u16string units(c.replacement, c.replacement + std::strlen(c.replacement));
        for (char16_t& unit : units)
            if (unit == u'#') unit = 0x2029;
        ZtStringRef replacement = nullptr;
        ASSERT_TRUE(ZtStringCreateWithChars(units.data(), uint32_t(units.size()), replacement));
        ZtExecContext context;
        field.SetTextOfRange(context, 0, c.start, c.finish, replacement);
        ZtValueRelease(replacement);
        EXPECT_FALSE(context.HasError()) << c.text;
        // Each break reads back as "\n", whether it was set as a line break or as a paragraph
        // separator, so "1#2\n\n3" ends up as "1|2||3" after the "a".
        std::string joined = ZtTestUtf8(field.GetText());
        for (char& ch : joined)
            if (ch == '\n') ch = '|';
        EXPECT_EQ(joined, c.result) << c.text << " [" << c.start << "," << c.finish << ")";
        // A finish far beyond the text is cut down to its length, so this range is the whole text.
        EXPECT_EQ(Get(1, kText, 0, 0x7fffffff), ZtTestUtf8(field.GetText()))
            << "the chunk reads what was set";
    }
}

TEST_F(FieldChunkRows, ReplacedTextKeepsTheStylesAroundIt)
{
    field.AddParagraph("abcdef");
    field.AddParagraph("ghij");
    // "h" is at 8, as the second paragraph starts at 7.
    EXPECT_EQ(Set(1, kTextStyle, 1, 3, "bold"), "ok");    // "bc"
    EXPECT_EQ(Set(1, kTextStyle, 8, 10, "italic"), "ok"); // "hi"
    // Text typed after a styled run continues its style.
    EXPECT_EQ(Set(1, kText, 3, 3, "XY"), "ok");
    EXPECT_EQ(ZtTestUtf8(field.GetText()), "abcXYdef\nghij");
    EXPECT_EQ(Get(1, kTextStyle, 1, 5), "bold");
    EXPECT_EQ(field.Runs(1), "0+1,1+4,5+3");
    // Joining two paragraphs brings the runs of the second along.
    EXPECT_EQ(Set(1, kText, 6, 10, ""), "ok"); // "ef\ng"
    EXPECT_EQ(ZtTestUtf8(field.GetText()), "abcXYdhij");
    // After the bold run come "d" at 5, the italic "hi" at 6, now in the first paragraph, and the
    // plain "j" at 8.
    EXPECT_EQ(field.Runs(1), "0+1,1+4,5+1,6+2,8+1");
    EXPECT_EQ(Get(1, kTextStyle, 6, 8), "italic");
    // A break inserted inside a run splits it with its style into the new paragraph.
    EXPECT_EQ(Set(1, kText, 2, 2, "\n"), "ok");
    EXPECT_EQ(ZtTestUtf8(field.GetText()), "ab\ncXYdhij");
    // The bold run "bcXY" is cut behind "b". Its rest, "cXY", starts the new paragraph at 3, after
    // "ab" and the break, and both parts are still bold.
    EXPECT_EQ(Get(1, kTextStyle, 3, 6), "bold");
    EXPECT_EQ(Get(1, kTextStyle, 1, 2), "bold");
}

TEST_F(FieldChunkRows, TextSetAtBlankLinesMakesParagraphsOfBlocks)
{
    struct Case
    {
        const char* text;
        bool blocks;
        const char* paragraphs;
    };
    // Without blocks each line break starts a paragraph, so "a\nb\n" ends with an empty one. With
    // blocks a single break becomes a space and two together end a paragraph: "a\nb\n\nc" gives "a
    // b" and "c", and four breaks in a row leave one empty paragraph between "a" and "b".
    const Case kCases[] = {
        {"a\nb\n", false, "a|b|"},    {"", false, ""},  {"a\nb\n\nc", true, "a b|c"},
        {"a\n\n\n\nb", true, "a||b"}, {"x", true, "x"},
    };
    for (const Case& c : kCases) {
        ZtTestField local;
        ZtStringRef text = ZtTestString(c.text);
        ASSERT_TRUE(local.SetText(nullptr, text, c.blocks));
        ZtValueRelease(text);
        std::string joined = ZtTestUtf8(local.GetText());
        for (char& ch : joined)
            if (ch == '\n') ch = '|';
        EXPECT_EQ(joined, c.paragraphs) << c.text;
    }
}

// Calls the range setters directly with values made beforehand, so that the allocations tested are
// those of the setter and of the text it starts from.
TEST(FieldChunkSetters, FailCleanlyWhenMemoryRunsOut)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    ZtStringRef text = ZtTestString("new\nlines");
    ZtStringRef meta = ZtTestString("meta");
    ZtNamedColor red = {ZtTestString("red"), 65535, 0, 0};
    int32_t codes[] = {0, 1};
    ZtFieldTabAlignments alignments = {2, codes};
    ZtFieldRange pairs[] = {{0, 2}, {4, 6}};
    ZtFieldRanges ranges = {2, pairs};
    uint16_t depth = 3;
    // `set` is the setter under test and `text` is what the field must hold after the round that
    // succeeds.
    struct Case
    {
        const char* name;
        std::function<void(ZtTestField&, ZtExecContext&)> set;
        const char* text;
    };
    // The range [3,14) covers "defghij", the break and "klm". Only the first case changes the
    // text, leaving "abc" before and "nop" behind the new lines; the others change properties and
    // must leave it alone.
    const Case kCases[] = {
        {"text", [&](ZtTestField& f, ZtExecContext& c) { f.SetTextOfRange(c, 0, 3, 14, text); },
         "abcnew\nlinesnop"},
        {"forecolor", [&](ZtTestField& f, ZtExecContext& c) { f.SetRunColorOfRange<0>(c, 0, 3, 14, &red); },
         "abcdefghij\nklmnop"},
        {"metadata", [&](ZtTestField& f, ZtExecContext& c) { f.SetMetadataOfRange(c, 0, 3, 14, meta); },
         "abcdefghij\nklmnop"},
        {"flaggedranges",
         [&](ZtTestField& f, ZtExecContext& c) { f.SetFlaggedRangesOfRange(c, 0, 3, 14, &ranges); },
         "abcdefghij\nklmnop"},
        {"tabalign",
         [&](ZtTestField& f, ZtExecContext& c) { f.SetTabAlignOfParagraphs(c, 0, 3, 14, &alignments); },
         "abcdefghij\nklmnop"},
        {"listdepth",
         [&](ZtTestField& f, ZtExecContext& c) { f.SetListDepthOfParagraphs(c, 0, 3, 14, &depth); },
         "abcdefghij\nklmnop"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ZtTestField field;
        ZtStringRef original = ZtTestString("abcdefghij\nklmnop");
        ZtTestFailEachAllocation([&]() {
            // Each run starts from the same text.
            if (!field.SetText(nullptr, original, false)) return false;
            ZtExecContext context;
            c.set(field, context);
            return !context.HasError();
        });
        ZtValueRelease(original);
        EXPECT_EQ(ZtTestUtf8(field.GetText()), c.text);
    }
    // The values are used again in every round of every case, so they stay the test's own and are
    // released only once all cases are done.
    ZtValueRelease(text);
    ZtValueRelease(meta);
    ZtValueRelease(red.name);
}

TEST_F(FieldChunkRows, StyledFormsOfARangeAreSetThroughTheirRows)
{
    enum : uint32_t
    {
        kHtmlText = 569,
        kRtfText = 570,
    };
    field.AddParagraph("abcdef");
    // The range holds "bc", which gives way to a single bold "B". The markup becomes style and
    // leaves no characters in the text.
    EXPECT_EQ(Set(1, kHtmlText, 1, 3, "<b>B</b>"), "ok");
    EXPECT_EQ(ZtTestUtf8(field.GetText()), "aBdef");
    EXPECT_EQ(Get(1, kTextStyle, 1, 2), "bold");
    // In "aBdef" the range [3,5) is "ef". The \par in the source makes a real paragraph break, so
    // the field goes from one paragraph to two.
    EXPECT_EQ(Set(1, kRtfText, 3, 5, "{\\rtf1 {\\i I}\\par J}"), "ok");
    EXPECT_EQ(ZtTestUtf8(field.GetText()), "aBdI\nJ");
    EXPECT_EQ(Get(1, kTextStyle, 3, 4), "italic");
    EXPECT_EQ(Get(1, kText, 0, 0x7fffffff), "aBdI\nJ");
}

// Stricter than the test above: a text set that runs out of memory must leave both the text and
// the flags exactly as they were, even when it removes or adds paragraphs.
TEST(FieldChunkSetters, AFailedTextSetLeavesTheFieldAsItWas)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    struct Case
    {
        uint32_t start, finish;
        const char* replacement;
        const char* result; // flagged runs in brackets, paragraphs joined by "|"
    };
    // The starting state is "a[bcd]efghij|kl[m]nop". In the results, new text up to its first
    // break takes the flag of the character before the range, and the lines after it that of the
    // character behind. Inserting "X\nY\nZ" at 1 thus leaves "X" plain like "a" and flags "Y" and
    // "Z" like "b".
    const Case kCases[] = {
        {3, 14, "new\nlines", "a[bcnew]|linesnop"}, // across a break, with breaks
        {2, 5, "", "a[b]fghij|kl[m]nop"},              // inside a paragraph
        {1, 1, "X\nY\nZ", "aX|[Y]|[Zbcd]efghij|kl[m]nop"},
        {0, 17, "z", "z"}, // everything
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.replacement);
        ZtTestField field;
        ZtStringRef original = ZtTestString("abcdefghij\nklmnop");
        ZtStringRef replacement = ZtTestString(c.replacement);
        ZtTestFailEachAllocation([&]() {
            ZtExecContext setup;
            // A failure during the setup ends the round early, before there is a state to compare
            // with.
            if (!field.SetText(nullptr, original, false)) return false;
            field.SetFlaggedOfRange(setup, 0, 1, 4, true);
            // "m" is at 13, as the second paragraph starts at 11. With a flag in each paragraph, a
            // set that changed only one of them before failing would show.
            field.SetFlaggedOfRange(setup, 0, 13, 14, true);
            if (setup.HasError()) return false;
            // Taken anew in every round, once the flags are in place, as the round before may have
            // succeeded or failed at another point.
            const std::string before = field.FlaggedText();
            ZtExecContext context;
            field.SetTextOfRange(context, 0, c.start, c.finish, replacement);
            if (!context.HasError()) return true;
            EXPECT_EQ(field.FlaggedText(), before) << "a failed set changes nothing";
            return false;
        });
        EXPECT_EQ(field.FlaggedText(), c.result);
        ZtValueRelease(original);
        ZtValueRelease(replacement);
    }
}

TEST_F(FieldChunkRows, WhereARangeLies)
{
    // Two lines of 4 and 6 characters, then one of 3; each character 7 pixels wide.
    field.AddParagraph("abcdefghij")->lines = {{10, 4}, {12, 6}};
    field.AddParagraph("xyz")->lines = {{9, 3}};
    field.SetRect(ZtRectangle{100, 50, 200, 100});
    EXPECT_EQ(Get(1, kFormattedTop, 1, 3), "0") << "a closed field";
    field.laid_out_height = 200; // taller than the field, so that it scrolls
    field.Open();
    // The text's origin: the field's corner plus its margins. They are asked from the field, so
    // the expected numbers don't depend on their size.
    const int32_t x = 100 + field.GetLeftMargin(), y = 50 + field.GetTopMargin();
    struct Case
    {
        uint32_t start, finish;
        int32_t left, top, width, height;
    };
    // The result is the smallest rectangle around the parts on each line. For [5,8) that is 3
    // characters on the second line, one in from its start: left x + 7, width 21. For [2,6) the
    // first line's part ends at 28 and the second's starts at x, so the rectangle has the full 28
    // and the height 10 + 12 = 22.
    const Case kCases[] = {
        {1, 3, x + 7, y, 14, 10},       {5, 8, x + 7, y + 10, 21, 12},
        {2, 6, x, y, 28, 22},           // over the line's end onto the next
        {8, 13, x, y + 10, 42, 21},     // into the next paragraph
        {12, 14, x + 7, y + 22, 14, 9}, // the second paragraph alone
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.finish));
        EXPECT_EQ(Get(1, kFormattedLeft, c.start, c.finish), std::to_string(c.left));
        EXPECT_EQ(Get(1, kFormattedTop, c.start, c.finish), std::to_string(c.top));
        EXPECT_EQ(Get(1, kFormattedWidth, c.start, c.finish), std::to_string(c.width));
        EXPECT_EQ(Get(1, kFormattedHeight, c.start, c.finish), std::to_string(c.height));
        // The rectangle property gives left, top, right and bottom, so the width and height are
        // added to the corner.
        EXPECT_EQ(Get(1, kFormattedRect, c.start, c.finish),
                  std::to_string(c.left) + "," + std::to_string(c.top) + "," +
                      std::to_string(c.left + c.width) + "," + std::to_string(c.top + c.height));
    }
    // Scrolling moves the text's origin.
    field.SetVScroll(5, false);
    // The position is where the text now shows: scrolled down by 5, it stands 5 higher.
    EXPECT_EQ(Get(1, kFormattedTop, 1, 3), std::to_string(y - 5));
    field.Close();
}

// A field whose styled exports say which range and forms they were asked for.
class ExportingField : public ZtTestField
{
public:
    // Answers with the range it was given, so the text that a getter returns shows whether the
    // range arrived unchanged.
    bool ExportRtf(ZtExecContext&, uint32_t, uint32_t start, uint32_t finish, ZtStringRef& r_rtf) override
    {
        r_rtf = ZtTestString(("rtf " + std::to_string(start) + "-" + std::to_string(finish)).c_str());
        return true;
    }
    // Also marks the effective form with " e", as one export serves both the own and the effective
    // property. The result is data, not a string.
    bool ExportHtml(ZtExecContext&, uint32_t, uint32_t start, uint32_t finish, bool effective,
                    ZtDataRef& r_html) override
    {
        std::string text =
            "html " + std::to_string(start) + "-" + std::to_string(finish) + (effective ? " e" : "");
        return ZtDataCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()),
                                     r_html);
    }
    bool ExportStyledText(ZtExecContext&, uint32_t, uint32_t start, uint32_t finish, bool formatted,
                          bool effective, ZtArrayRef& r_array) override
    {
        // The array returned is null and can't carry the arguments back, so they are recorded in
        // `calls`, with " f" for formatted and " e" for effective.
        calls.push_back(std::to_string(start) + "-" + std::to_string(finish) + (formatted ? " f" : "") +
                        (effective ? " e" : ""));
        r_array = nullptr;
        return true;
    }
    std::vector<std::string> calls;
};

TEST(FieldChunkStyledForms, GettersExportTheRange)
{
    ExportingField field;
    field.AddParagraph("abcdef");
    // Fetches one property of [1,4) through its row, in the own or the effective form, and returns
    // it as text. The text stays empty if the value can't be converted.
    auto get = [&](uint32_t property, bool effective) {
        const ZtPropertyTableRow* row =
            ZtPropertyTableFind(&kZtFieldPropertyTable, 1, property, effective, false);
        EXPECT_NE(row, nullptr);
        // Only the own "styledtext", "htmltext" and "rtftext" of a range can be set.
        if (effective || property == 572) {
            // Rows without a setter are how the table marks a property as read-only; Set answers
            // "no row" for them.
            EXPECT_EQ(row->setter, nullptr) << "a read-only form";
        }
        ZtExecContext context;
        ZtObjectChunkHandle handle = {&field, 0, 1, 4, nullptr};
        ZtExecValue value = ZtExecValueMakeNone();
        ZtExecFetchProperty(context, *row, &handle, value);
        ZtExecValue text = ZtExecValueMakeNone();
        std::string out;
        if (ZtExecValueConvert(context, value, kZtExecValueTypeStringRef, text)) {
            out = ZtTestUtf8(text.stringref_value);
            ZtExecValueRelease(text);
        }
        ZtExecValueRelease(value);
        return out;
    };
    EXPECT_EQ(get(570, false), "rtf 1-4");
    EXPECT_EQ(get(569, false), "html 1-4");
    EXPECT_EQ(get(569, true), "html 1-4 e");
    get(571, false);
    get(571, true);
    get(572, false);
    get(572, true);
    // One call for each styled getter above, in that order. Property 571 asks for the plain form
    // and 572 for the formatted one, each first without and then with effective values.
    EXPECT_EQ(field.calls, (std::vector<std::string>{"1-4", "1-4 e", "1-4 f", "1-4 f e"}));
}

} // namespace
