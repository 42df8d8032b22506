// A field's scrollbars: the "hscrollbar" and "vscrollbar" rows make real embedded scrollbars owned
// by the field, out of traversal with the field's threeD and disabled bits, and delete them again.

#include <memory>

#include <gtest/gtest.h>

#include "engine/controls/scrollbar.h"
#include "engine/core/engine_names.h"
#include "engine/text/field.h"
#include "tests/support/property_test_access.h"

namespace {

// Property numbers as passed to Set and Get. The enum is unscoped, so they convert to uint32_t
// without a cast.
enum : uint32_t
{
    kLabel = 492,
    kHScrollbar = 561,
    kVScrollbar = 562,
    kText = 567,
    kTabStops = 580,
};

class FieldScrollbars : public ::testing::Test
{
protected:
    // The engine's names have to exist before a test touches properties; a fatal failure here
    // makes gtest skip the test body.
    void SetUp() override { ASSERT_TRUE(ZtEngineCreateNames()); }
    void TearDown() override { ZtEngineReleaseNames(); }
};

TEST_F(FieldScrollbars, TheRowsMakeAndDeleteEmbeddedScrollbars)
{
    // The two rows give threeD and disabled opposite values, so both flags are seen on and off,
    // and a scrollbar that ignored its field would fail one of the rows.
    struct Case
    {
        uint32_t property;
        bool vertical;
        bool three_d;
        bool disabled;
    } const kCases[] = {
        {kVScrollbar, true, true, false},
        {kHScrollbar, false, false, true},
    };
    for (const Case& c : kCases) {
        ZtPropertyTestAccess access;
        ZtField field;
        field.ChangeFlags(kZtFieldFlagThreeD, c.three_d);
        field.ChangeFlags(kZtObjectFlagDisabled, c.disabled);
        ASSERT_EQ(access.Set(field, c.property, "true"), "ok");
        ZtControl* made = c.vertical ? field.GetVScrollbar() : field.GetHScrollbar();
        ASSERT_NE(made, nullptr);
        // Checked before the static_cast below, which would accept any control.
        ASSERT_EQ(made->GetType(), 51u);
        auto* scrollbar = static_cast<ZtScrollbar*>(made);
        EXPECT_EQ(scrollbar->GetOwner(), &field);
        EXPECT_TRUE(scrollbar->IsEmbedded());
        EXPECT_EQ(scrollbar->GetFlags() & kZtObjectFlagTraversal, 0u);
        // The field's threeD constant is used on the scrollbar's flags as well, so both types must
        // keep that bit in the same position.
        EXPECT_EQ((scrollbar->GetFlags() & kZtFieldFlagThreeD) != 0, c.three_d);
        EXPECT_EQ((scrollbar->GetFlags() & kZtObjectFlagDisabled) != 0, c.disabled);
        EXPECT_EQ(scrollbar->GetLinkedControl(), &field);
        // Setting the row to true again must leave the existing scrollbar alone, which comparing
        // against the earlier pointer confirms.
        ASSERT_EQ(access.Set(field, c.property, "true"), "ok");
        EXPECT_EQ(c.vertical ? field.GetVScrollbar() : field.GetHScrollbar(), made) << "no second scrollbar";
        // After this, `made` and `scrollbar` point to a deleted object, so only the field's
        // getters may be used.
        ASSERT_EQ(access.Set(field, c.property, "false"), "ok");
        EXPECT_EQ(c.vertical ? field.GetVScrollbar() : field.GetHScrollbar(), nullptr);
    }
}

TEST_F(FieldScrollbars, AFieldFreesItsScrollbarsAndForgetsOneThatGoesAway)
{
    ZtPropertyTestAccess access;
    // Allocated on the heap so the field can be destroyed within the test body.
    auto* field = new ZtField;
    ASSERT_EQ(access.Set(*field, kVScrollbar, "true"), "ok");
    ASSERT_EQ(access.Set(*field, kHScrollbar, "true"), "ok");
    // Deleted from outside the field. The field must drop its pointer, or its own destructor would
    // delete the same scrollbar a second time.
    delete static_cast<ZtScrollbar*>(field->GetHScrollbar());
    EXPECT_EQ(field->GetHScrollbar(), nullptr) << "told by the scrollbar";
    delete field; // and the vertical one goes with the field
}

// A copy of a field has its own text, label, tab stops and scrollbars: changing one leaves the other.
TEST_F(FieldScrollbars, ACopyOfAFieldHoldsItsOwnTextLabelTabsAndScrollbars)
{
    ZtPropertyTestAccess access;
    ZtField field;
    ASSERT_EQ(access.Set(field, kText, "one\ntwo"), "ok");
    ASSERT_EQ(access.Set(field, kLabel, "Name"), "ok");
    ASSERT_EQ(access.Set(field, kTabStops, "20,40"), "ok");
    ASSERT_EQ(access.Set(field, kVScrollbar, "true"), "ok");
    // The test owns the clone. Declared after `field`, it is destroyed first.
    std::unique_ptr<ZtControl> copy(field.Clone(false, nullptr, 0));
    ASSERT_NE(copy, nullptr);
    auto& twin = static_cast<ZtField&>(*copy);
    EXPECT_EQ(access.Get(twin, kText), "one\ntwo");
    EXPECT_EQ(access.Get(twin, kLabel), "Name");
    // Compared with the source's value rather than with "20,40", so the check does not depend on
    // how the property formats its list.
    EXPECT_EQ(access.Get(twin, kTabStops), access.Get(field, kTabStops));
    ASSERT_NE(twin.GetVScrollbar(), nullptr);
    EXPECT_NE(twin.GetVScrollbar(), field.GetVScrollbar());
    EXPECT_EQ(twin.GetVScrollbar()->GetOwner(), &twin);
    // Changing the copy and rereading the source would expose paragraphs held in common.
    ASSERT_EQ(access.Set(twin, kText, "three"), "ok");
    EXPECT_EQ(access.Get(field, kText), "one\ntwo") << "the source keeps its text";
}

} // namespace
