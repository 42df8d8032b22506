// The control property table: margins in both forms with their range checks, the layer mode, the
// tooltip in both encodings and the bitmap effects; the scrolling steps shared by fields and groups.

#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/scrollbar.h"

#include "engine/graphics/render/bitmap_effects.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "engine/objects/properties/control_property_table.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "tests/support/property_test_access.h"
#include "tests/support/script_test_doubles.h"

namespace {

enum : uint32_t
{
    kLeftMargin = 487,
    kRightMargin = 488,
    kTopMargin = 489,
    kBottomMargin = 490,
    kMargins = 486,
    kToolTip = 364,
    kUnicodeToolTip = 365,
    kLayerMode = 620,
    kDropShadow = 652,
    kInnerShadow = 653,
};

class ControlPropertyTable : public ::testing::Test
{
protected:
    // Reads the four margins from the control itself and not through its properties, in the order
    // the "margins" text uses: left, top, right, bottom.
    std::string Sides()
    {
        return std::to_string(control.GetLeftMargin()) + "," + std::to_string(control.GetTopMargin()) + "," +
               std::to_string(control.GetRightMargin()) + "," + std::to_string(control.GetBottomMargin());
    }

    ZtPropertyTestAccess access;
    ZtControl control;
};

TEST_F(ControlPropertyTable, TheTableChainsToTheObjectTable)
{
    EXPECT_EQ(control.GetPropertyTable(), &kZtControlPropertyTable);
    EXPECT_EQ(kZtControlPropertyTable.parent, &kZtObjectPropertyTable);
    // Each effect: its keyed row, then its plain row.
    const uint32_t effects[] = {652, 654, 655, 656, 653};
    // The five effects take rows 9 to 18 in pairs: the first is at 9 and 10, the last at 17 and
    // 18. A row added ahead of them in the table shifts these positions and the numbers here have
    // to follow.
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_EQ(kZtControlPropertyTable.rows[9 + 2 * i].property, effects[i]);
        EXPECT_TRUE(kZtControlPropertyTable.rows[9 + 2 * i].is_array);
        EXPECT_FALSE(kZtControlPropertyTable.rows[10 + 2 * i].is_array);
    }
    EXPECT_EQ(access.Get(control, 219), "0") << "object rows answer through the chain";
}

TEST_F(ControlPropertyTable, MarginsInBothFormsAndEveryRangeChecked)
{
    struct Case
    {
        const char* text;
        const char* outcome;
        const char* sides;  // left, top, right, bottom afterwards
        const char* reads;  // "margins" afterwards
    };
    // The rows run on one control, so each starts from the margins the last one left. Four equal
    // sides read back as a single number. Fractions are rounded, 1.4 to 1 and 2.6 to 3. A refused
    // text changes none of the sides, even when the first three numbers in it are acceptable, so
    // 1,3,3,4 stays through all five errors.
    const Case cases[] = {
        {"5", "ok", "5,5,5,5", "5"},
        {"1,2,3,4", "ok", "1,2,3,4", "1,2,3,4"},
        {"7,7,7,7", "ok", "7,7,7,7", "7"},
        {"1.4,2.6,3,4", "ok", "1,3,3,4", "1,3,3,4"},
        {"1,2,3", "error 351,0,0", "1,3,3,4", "1,3,3,4"},
        {"wide", "error 351,0,0", "1,3,3,4", "1,3,3,4"},
        {"70000", "error 351,0,0", "1,3,3,4", "1,3,3,4"},
        // Every one of the four must fit the 16 bits it is kept in.
        {"1,2,3,70000", "error 351,0,0", "1,3,3,4", "1,3,3,4"},
        {"-40000,0,0,0", "error 351,0,0", "1,3,3,4", "1,3,3,4"},
        {"-32768,32767,0,0", "ok", "-32768,32767,0,0", "-32768,32767,0,0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(access.Set(control, kMargins, c.text), c.outcome) << c.text;
        EXPECT_EQ(Sides(), c.sides) << c.text;
        EXPECT_EQ(access.Get(control, kMargins), c.reads) << c.text;
    }
    EXPECT_EQ(access.Set(control, kLeftMargin, "9"), "ok");
    // A single margin out of range gives error 453, whereas the combined property gives 351 for
    // the same number.
    EXPECT_EQ(access.Set(control, kBottomMargin, "70000"), "error 453,0,0");
    EXPECT_EQ(access.Get(control, kLeftMargin), "9");
    EXPECT_EQ(access.Set(control, kRightMargin, "-2"), "ok");
    EXPECT_EQ(access.Set(control, kTopMargin, "3"), "ok");
    // Bottom is still the 0 from the last row of the table, as its 70000 was refused. The other
    // three show their new values.
    EXPECT_EQ(Sides(), "9,3,-2,0");
}

TEST_F(ControlPropertyTable, LayerModeRefusesContainerExceptForGroups)
{
    // A new control starts out static, without the property having been set.
    EXPECT_EQ(access.Get(control, kLayerMode), "static");
    EXPECT_EQ(access.Set(control, kLayerMode, "dynamic"), "ok");
    EXPECT_EQ(access.Get(control, kLayerMode), "dynamic");
    EXPECT_EQ(access.Get(control, kLayerMode, true), "dynamic");
    EXPECT_EQ(access.Set(control, kLayerMode, "container"), "error 743,0,0");
    EXPECT_EQ(access.Get(control, kLayerMode), "dynamic");
    // The value would be accepted in the plain form, so it is the effective form itself that
    // causes the refusal.
    EXPECT_EQ(access.Set(control, kLayerMode, "static", true), "error 361,0,0") << "the effective form is read-only";
}

TEST_F(ControlPropertyTable, ToolTipInBothEncodings)
{
    EXPECT_EQ(access.Set(control, kToolTip, "Press me"), "ok");
    EXPECT_EQ(access.Get(control, kToolTip), "Press me");
    // Kept to compare the string reference and not just the text: setting equal text must leave
    // the very same string in place.
    ZtStringRef before = control.GetTooltip();
    EXPECT_EQ(access.Set(control, kToolTip, "Press me"), "ok");
    EXPECT_EQ(control.GetTooltip(), before) << "the same text is not replaced";

    ZtExecValue value = ZtExecValueMakeNone();
    ASSERT_TRUE(control.GetProperty(access.context, 0, kUnicodeToolTip, nullptr, false, value));
    ASSERT_EQ(value.type, kZtExecValueTypeDataRef);
    // "Press me" has eight characters, and eight units of two bytes make 16.
    EXPECT_EQ(ZtDataGetLength(value.dataref_value), 16u) << "two bytes a unit";
    EXPECT_EQ(ZtDataGetBytePtr(value.dataref_value)[0], 'P');
    // The low byte of 'P' comes first, so this expects a host with little-endian order. The bytes
    // in `units` below are laid out in the same way.
    EXPECT_EQ(ZtDataGetBytePtr(value.dataref_value)[1], 0) << "host order";
    ZtExecValueRelease(value);

    const uint8_t units[] = {'O', 0, 'k', 0};
    ZtDataRef data = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes(units, sizeof(units), data));
    ZtExecValue set = ZtExecValueMakeNone();
    set.type = kZtExecValueTypeDataRef;
    // The value now holds the reference to the data, so releasing the value below also releases
    // the data, and no separate release follows.
    set.dataref_value = data;
    EXPECT_EQ(access.SetValue(control, kUnicodeToolTip, set), "ok");
    ZtExecValueRelease(set);
    EXPECT_EQ(access.Get(control, kToolTip), "Ok");
}

TEST_F(ControlPropertyTable, BitmapEffectsByKeyAndWhole)
{
    // No effect has been set yet, so the key reads as empty instead of giving an error.
    EXPECT_EQ(access.Get(control, kDropShadow, false, ZtNAME("distance")), "");
    EXPECT_EQ(access.Set(control, kDropShadow, "12", false, ZtNAME("distance")), "ok");
    EXPECT_EQ(access.Get(control, kDropShadow, false, ZtNAME("distance")), "12");
    ASSERT_NE(control.GetBitmapEffects(), nullptr);
    // Setting one key was enough to create the effect. Bit 0 stands for the drop shadow, and no
    // other effect has been switched on along with it.
    EXPECT_EQ(control.GetBitmapEffects()->mask, 1u);
    EXPECT_EQ(access.Set(control, kInnerShadow, "3", false, ZtNAME("size")), "ok");
    EXPECT_EQ(access.Get(control, kInnerShadow, false, ZtNAME("size")), "3");
    // The error carries the unknown key as its last item, so the script can be told which setting
    // was wrong.
    EXPECT_EQ(access.Set(control, kDropShadow, "9", false, ZtNAME("wavy")), "error 686,0,0,wavy") << "no such setting";

    // An empty value removes the effect; the other stays.
    EXPECT_EQ(access.Set(control, kDropShadow, ""), "ok");
    EXPECT_EQ(access.Get(control, kDropShadow, false, ZtNAME("distance")), "");
    EXPECT_EQ(access.Get(control, kInnerShadow, false, ZtNAME("size")), "3");
}

// A control that scrolls its contents: it records each scroll step (answering `answer`) and each
// reset and layout of its scrollbars.
class ScrollingControl : public ZtControl
{
public:
    struct Step
    {
        char axis;
        int32_t delta;
        bool operator==(const Step&) const = default;
    };
    // SetScrollbarProperty and ApplyVScrollbar make scrollbars through references to these two
    // fields, so the control has to delete whatever is still there. Deleting a null pointer does
    // nothing.
    ~ScrollingControl() override
    {
        delete hscrollbar;
        delete vscrollbar;
    }
    bool SetHScroll(int32_t delta, bool) override
    {
        steps.push_back({'h', delta});
        return answer;
    }
    bool SetVScroll(int32_t delta, bool) override
    {
        steps.push_back({'v', delta});
        return answer;
    }
    void ResetScrollbars(bool) override { ++resets; }
    void LayoutScrollbars() override { ++layouts; }

    std::vector<Step> steps;
    // False makes a scroll step report failure, which is how the tests reach the error path.
    bool answer = true;
    int resets = 0, layouts = 0;
    ZtScrollbar* hscrollbar = nullptr;
    ZtScrollbar* vscrollbar = nullptr;
};

enum : uint32_t
{
    kHScrollbar = 561,
    kVScrollbar = 562,
    kHScrollbarFlag = 0x400000,
};

// ApplyHScroll and ApplyVScroll are given the old and new offsets and pass their difference to the
// control's own SetHScroll or SetVScroll. A step that succeeds is followed by one reset of the
// scrollbars.
TEST(ControlScrolling, AnOpenControlScrollsByTheDifferenceAndAClosedOneIgnoresTheOffset)
{
    struct Case
    {
        bool open;
        bool vertical;
        bool answer;
        int32_t from, to;
        std::vector<ScrollingControl::Step> steps;
        int resets;
        uint32_t status;
    };
    // The step is `to` minus `from`: 25 - 10 = 15 and 0 - 40 = -40. From the lowest 32-bit number
    // to 0 would be 2147483648, one more than fits, so the step is held at 2147483647. A refused
    // step resets no scrollbars. A closed control gets no step at all and the context stays
    // normal.
    const Case kCases[] = {
        {true, false, true, 10, 25, {{'h', 15}}, 1, kZtExecStatusNormal},
        {true, true, true, 40, 0, {{'v', -40}}, 1, kZtExecStatusNormal},
        {true, true, false, 0, 5, {{'v', 5}}, 0, kZtExecStatusError}, // a refusal stops the context
        {true, false, true, -2147483647 - 1, 0, {{'h', 2147483647}}, 1, kZtExecStatusNormal},
        {false, false, true, 0, 30, {}, 0, kZtExecStatusNormal},
        {false, true, true, 0, 30, {}, 0, kZtExecStatusNormal},
    };
    for (const Case& c : kCases) {
        ScrollingControl control;
        control.answer = c.answer;
        if (c.open) control.Open();
        ZtExecContext context;
        if (c.vertical)
            control.ApplyVScroll(context, c.from, c.to);
        else
            control.ApplyHScroll(context, c.from, c.to);
        EXPECT_EQ(control.steps, c.steps) << c.from << " to " << c.to;
        EXPECT_EQ(control.resets, c.resets);
        EXPECT_EQ(context.GetStatus(), c.status);
        if (c.open) control.Close();
    }
}

TEST(ControlScrolling, ScrollbarFlagsMakeAndDeleteTheOwnScrollbar)
{
    ZtStack stack;
    ScrollingControl control;
    control.SetOwner(&stack);
    // Set before a scrollbar is made, so that the test can see the new scrollbar take over the
    // disabled state.
    control.ChangeFlags(kZtObjectFlagDisabled, true);
    ZtExecContext context;

    // Closed: the scrollbar is made and kept for the open, nothing is laid out or scrolled.
    EXPECT_FALSE(control.SetScrollbarProperty(context, kHScrollbar, false, control.hscrollbar));
    EXPECT_EQ(control.hscrollbar, nullptr) << "an unchanged flag makes nothing";
    EXPECT_TRUE(control.SetScrollbarProperty(context, kHScrollbar, true, control.hscrollbar));
    ASSERT_NE(control.hscrollbar, nullptr);
    EXPECT_NE(control.GetFlags() & kHScrollbarFlag, 0u);
    EXPECT_EQ(control.hscrollbar->GetOwner(), &control);
    EXPECT_EQ(control.hscrollbar->GetFlags() & kZtObjectFlagTraversal, 0u) << "out of the tab order";
    EXPECT_NE(control.hscrollbar->GetFlags() & kZtObjectFlagDisabled, 0u) << "disabled with its control";
    // The control is still closed, so its scrollbar is not opened yet either.
    EXPECT_EQ(control.hscrollbar->GetOpenCount(), 0u);
    EXPECT_EQ(control.layouts, 0);
    EXPECT_TRUE(control.steps.empty());

    // Open: the offset is brought back within bounds, the scrollbar opened, measured and laid out.
    control.Open();
    // A number no scrollbar is expected to have, so the comparison below shows that the call
    // really wrote the measured width.
    uint16_t width = 999;
    // The flag is switched directly here, and ApplyVScrollbar then brings the scrollbar in line
    // with it. SetScrollbarProperty, used for the other cases, starts from the property instead.
    control.ChangeFlags(0x800000, true);
    control.ApplyVScrollbar(context, control.vscrollbar, width);
    ASSERT_NE(control.vscrollbar, nullptr);
    EXPECT_EQ(control.vscrollbar->GetOpenCount(), control.GetOpenCount());
    EXPECT_EQ(width, control.vscrollbar->GetRect().width);
    // A step of 0 moves nothing by itself, but it sends the current offset through SetVScroll,
    // where a control can bring it within its limits. The horizontal offset is left alone.
    EXPECT_EQ(control.steps, (std::vector<ScrollingControl::Step>{{'v', 0}}));
    EXPECT_EQ(control.layouts, 1);

    // Off again: deleted, and an open control lays out what is left.
    EXPECT_TRUE(control.SetScrollbarProperty(context, kVScrollbar, false, control.vscrollbar));
    EXPECT_EQ(control.vscrollbar, nullptr);
    EXPECT_EQ(control.layouts, 2);
    // 487 is the left margin, so the call is turned down and makes no scrollbar, although true was
    // asked for.
    EXPECT_FALSE(control.SetScrollbarProperty(context, 487, true, control.vscrollbar)) << "not a scrollbar";
    EXPECT_EQ(control.vscrollbar, nullptr);

    uint16_t stored = 16;
    // Stores the new width through the reference and, as the control is open, lays the scrollbars
    // out once more, which takes the count from 2 to 3.
    control.ApplyScrollbarWidth(context, stored, 24);
    EXPECT_EQ(stored, 24u);
    EXPECT_EQ(control.layouts, 3);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    control.Close();
}

} // namespace
