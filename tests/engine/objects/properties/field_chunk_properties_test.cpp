// Properties of ranges of a field's text: one value or "mixed" over the runs and paragraphs a
// range touches, own and effective values, runs split only at the range's edges, and the layout
// and redraw of global and local changes.

#include <gtest/gtest.h>

#include "engine/objects/properties/field_property_table.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/field_double.h"
#include "tests/support/script_test_doubles.h"

namespace {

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
};

class FieldChunkProperties : public ::testing::Test
{
protected:
    // The property of [start, finish) as a script reads it; "status N" when it fails.
    std::string Get(uint32_t kind, uint32_t property, uint32_t start, uint32_t finish, bool effective = false)
    {
        const ZtPropertyTableRow* row = ZtPropertyTableFind(&kZtFieldPropertyTable, kind, property, effective, false);
        if (row == nullptr || row->getter == nullptr) return "no row";
        ZtExecContext context;
        ZtObjectChunkHandle handle = {&field, 0, start, finish, nullptr};
        ZtExecValue value = ZtExecValueMakeNone();
        ZtExecFetchProperty(context, *row, &handle, value);
        if (context.HasError()) {
            ZtExecValueRelease(value);
            return "status " + std::to_string(context.GetStatus());
        }
        ZtExecValue text = ZtExecValueMakeNone();
        std::string out = "<unconvertible>";
        if (ZtExecValueConvert(context, value, kZtExecValueTypeStringRef, text)) {
            out = ZtTestUtf8(text.stringref_value);
            ZtExecValueRelease(text);
        }
        ZtExecValueRelease(value);
        return out;
    }
    std::string Set(uint32_t kind, uint32_t property, uint32_t start, uint32_t finish, const char* text)
    {
        const ZtPropertyTableRow* row = ZtPropertyTableFind(&kZtFieldPropertyTable, kind, property, false, false);
        if (row == nullptr || row->setter == nullptr) return "no row";
        ZtExecErrors.Clear();
        ZtExecContext context;
        ZtObjectChunkHandle handle = {&field, 0, start, finish, nullptr};
        ZtExecValue value = ZtExecValueMakeNone();
        value.type = kZtExecValueTypeStringRef;
        value.stringref_value = ZtTestString(text);
        ZtExecStoreProperty(context, *row, &handle, value);
        ZtExecValueRelease(value);
        return context.HasError() ? "status " + std::to_string(context.GetStatus()) : "ok";
    }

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
    EXPECT_EQ(Get(1, kTextSize, 4, 8), "") << "stops before h";
    EXPECT_EQ(Get(1, kTextSize, 4, 9), "mixed") << "reaches h";
    EXPECT_EQ(Get(1, kTextSize, 8, 9), "20");
    EXPECT_EQ(Get(1, kTextShift, 0, 11), "");
    EXPECT_EQ(Get(1, kTextShift, 0, 11, true), "0") << "runs without a shift count as 0";
}

TEST_F(FieldChunkProperties, SettingSplitsRunsOnlyAtTheRangesEdges)
{
    field.AddParagraph("abcdefghij");
    EXPECT_EQ(Set(1, kTextStyle, 2, 5, "bold"), "ok");
    EXPECT_EQ(field.Runs(1), "0+2,2+3,5+5");
    EXPECT_EQ(Get(1, kTextStyle, 2, 5), "bold");
    EXPECT_EQ(Get(1, kTextStyle, 0, 10), "mixed");
    // Over runs that differ: only the two edge runs split, the inner one keeps its span.
    EXPECT_EQ(Set(1, kFlagged, 1, 7, "true"), "ok");
    EXPECT_EQ(field.Runs(1), "0+1,1+1,2+3,5+2,7+3");
    EXPECT_EQ(Get(1, kFlagged, 1, 7), "true");
    // Setting everything back merges equal neighbours first.
    EXPECT_EQ(Set(1, kFlagged, 0, 10, "false"), "ok");
    EXPECT_EQ(Set(1, kTextStyle, 0, 10, "plain"), "ok");
    field.AddParagraph("k"); // the next set compacts the first paragraph again
    EXPECT_EQ(Set(1, kFlagged, 0, 1, "true"), "ok");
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

TEST_F(FieldChunkProperties, LocalChangesRedrawTheirBandGlobalOnesLayEverythingOut)
{
    field.AddParagraph("one")->lines = {{10, 3}};
    field.AddParagraph("two")->lines = {{12, 3}, {12, 0}};
    field.AddParagraph("three")->lines = {{10, 5}};
    field.Open();
    field.SetVScroll(15, false);
    EXPECT_EQ(Set(1, kTextStyle, 4, 6, "italic"), "ok");
    ASSERT_EQ(field.bands.size(), 1u);
    EXPECT_EQ(field.bands[0].top, 10);
    EXPECT_EQ(field.bands[0].bottom, 34);
    EXPECT_EQ(field.recomputes + field.redraws, 0u) << "nothing else is laid out or redrawn";

    EXPECT_EQ(Set(1, kTextFont, 4, 6, "Gamma"), "ok");
    EXPECT_EQ(field.recomputes, 1u);
    EXPECT_EQ(field.redraws, 1u);
    EXPECT_EQ(field.GetVScroll(), 15) << "the scroll stays";
    field.Close();
}

TEST_F(FieldChunkProperties, RunSettersFailCleanlyWhenMemoryRunsOut)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    ZtTestField local;
    local.AddParagraph("abcdefghij");
    local.AddParagraph("klmnop");
    const ZtPropertyTableRow* row = ZtPropertyTableFind(&kZtFieldPropertyTable, 1, kTextStyle, false, false);
    ZtTestFailEachAllocation([&]() {
        // Back to one plain run a paragraph, which needs no memory.
        for (ZtParagraph* paragraph : {local.GetParagraphsForCard(0),
                                       static_cast<ZtParagraph*>(local.GetParagraphsForCard(0)->Next())}) {
            ZtBlock* block = paragraph->GetBlocks();
            do {
                block->SetTextStyle(0);
                block = static_cast<ZtBlock*>(block->Next());
            } while (block != paragraph->GetBlocks());
            paragraph->CompactBlocks();
        }
        ZtExecContext context;
        ZtObjectChunkHandle handle = {&local, 0, 3, 14, nullptr};
        uint16_t bold = 1;
        reinterpret_cast<void (*)(ZtExecContext&, void*, void*)>(row->setter)(context, &handle, &bold);
        return !context.HasError();
    });
    EXPECT_EQ(local.Runs(1), "0+3,3+7");
    EXPECT_EQ(local.Runs(2), "0+3,3+3");
}

} // namespace
