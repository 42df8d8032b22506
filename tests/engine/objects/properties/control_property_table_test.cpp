// The control property table: margins in both forms with their range checks, the layer mode, the
// tooltip in both encodings and the bitmap effects.

#include <gtest/gtest.h>

#include "engine/graphics/render/bitmap_effects.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "engine/objects/properties/control_property_table.h"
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
    EXPECT_EQ(access.Set(control, kBottomMargin, "70000"), "error 453,0,0");
    EXPECT_EQ(access.Get(control, kLeftMargin), "9");
    EXPECT_EQ(access.Set(control, kRightMargin, "-2"), "ok");
    EXPECT_EQ(access.Set(control, kTopMargin, "3"), "ok");
    EXPECT_EQ(Sides(), "9,3,-2,0");
}

TEST_F(ControlPropertyTable, LayerModeRefusesContainerExceptForGroups)
{
    EXPECT_EQ(access.Get(control, kLayerMode), "static");
    EXPECT_EQ(access.Set(control, kLayerMode, "dynamic"), "ok");
    EXPECT_EQ(access.Get(control, kLayerMode), "dynamic");
    EXPECT_EQ(access.Get(control, kLayerMode, true), "dynamic");
    EXPECT_EQ(access.Set(control, kLayerMode, "container"), "error 743,0,0");
    EXPECT_EQ(access.Get(control, kLayerMode), "dynamic");
    EXPECT_EQ(access.Set(control, kLayerMode, "static", true), "error 361,0,0") << "the effective form is read-only";
}

TEST_F(ControlPropertyTable, ToolTipInBothEncodings)
{
    EXPECT_EQ(access.Set(control, kToolTip, "Press me"), "ok");
    EXPECT_EQ(access.Get(control, kToolTip), "Press me");
    ZtStringRef before = control.GetTooltip();
    EXPECT_EQ(access.Set(control, kToolTip, "Press me"), "ok");
    EXPECT_EQ(control.GetTooltip(), before) << "the same text is not replaced";

    ZtExecValue value = ZtExecValueMakeNone();
    ASSERT_TRUE(control.GetProperty(access.context, 0, kUnicodeToolTip, nullptr, false, value));
    ASSERT_EQ(value.type, kZtExecValueTypeDataRef);
    EXPECT_EQ(ZtDataGetLength(value.dataref_value), 16u) << "two bytes a unit";
    EXPECT_EQ(ZtDataGetBytePtr(value.dataref_value)[0], 'P');
    EXPECT_EQ(ZtDataGetBytePtr(value.dataref_value)[1], 0) << "host order";
    ZtExecValueRelease(value);

    const uint8_t units[] = {'O', 0, 'k', 0};
    ZtDataRef data = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes(units, sizeof(units), data));
    ZtExecValue set = ZtExecValueMakeNone();
    set.type = kZtExecValueTypeDataRef;
    set.dataref_value = data;
    EXPECT_EQ(access.SetValue(control, kUnicodeToolTip, set), "ok");
    ZtExecValueRelease(set);
    EXPECT_EQ(access.Get(control, kToolTip), "Ok");
}

TEST_F(ControlPropertyTable, BitmapEffectsByKeyAndWhole)
{
    EXPECT_EQ(access.Get(control, kDropShadow, false, ZtNAME("distance")), "");
    EXPECT_EQ(access.Set(control, kDropShadow, "12", false, ZtNAME("distance")), "ok");
    EXPECT_EQ(access.Get(control, kDropShadow, false, ZtNAME("distance")), "12");
    ASSERT_NE(control.GetBitmapEffects(), nullptr);
    EXPECT_EQ(control.GetBitmapEffects()->mask, 1u);
    EXPECT_EQ(access.Set(control, kInnerShadow, "3", false, ZtNAME("size")), "ok");
    EXPECT_EQ(access.Get(control, kInnerShadow, false, ZtNAME("size")), "3");
    EXPECT_EQ(access.Set(control, kDropShadow, "9", false, ZtNAME("wavy")), "error 686,0,0,wavy") << "no such setting";

    // An empty value removes the effect; the other stays.
    EXPECT_EQ(access.Set(control, kDropShadow, ""), "ok");
    EXPECT_EQ(access.Get(control, kDropShadow, false, ZtNAME("distance")), "");
    EXPECT_EQ(access.Get(control, kInnerShadow, false, ZtNAME("size")), "3");
}

} // namespace
