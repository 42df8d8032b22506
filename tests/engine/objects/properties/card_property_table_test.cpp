// The card property table: rows that hide object properties, read-only geometry, the card's
// number, switches, formatted rectangle, default button and the lists of what it places.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/properties/card_property_table.h"
#include "engine/objects/stack.h"
#include "tests/support/property_test_access.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Property ids as the table's rows know them. The tests look rows up by these numbers, so they
// have to stay equal to those in the table.
enum : uint32_t
{
    kLayer = 454,
    kNumber = 224,
    kCantDelete = 313,
    kDontSearch = 546,
    kMark = 401,
    kShowPict = 393,
    kFormattedLeft = 554,
    kFormattedTop = 555,
    kFormattedWidth = 556,
    kFormattedHeight = 557,
    kFormattedRect = 558,
    kBackgroundIds = 332,
    kBackgroundNames = 333,
    kSharedGroupIds = 405,
    kGroupIds = 403,
    kGroupNames = 404,
    kControlIds = 630,
    kControlNames = 631,
    kChildControlIds = 632,
    kChildControlNames = 633,
    kDefaultButton = 402,
    kRect = 262,
    kWidth = 272,
};

// A stack of three 400 by 300 cards, owned through the dispatcher. The tests work mainly on the
// first card and fill it with Place.
class CardProperties : public testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before anything else is built, since the objects made below are given names and
        // the engine's own names have to exist by then.
        ASSERT_TRUE(ZtEngineCreateNames());
        stack = new ZtStack;
        stack->StoreName(ZtNAME("Deck"));
        stack->SetRect({0, 0, 400, 300});
        for (int i = 0; i < 3; i++) {
            auto* card = new ZtCard;
            card->StoreId(stack->NewId());
            card->SetRect({0, 0, 400, 300});
            stack->AppendCard(card);
        }
        card = stack->GetCards();
        dispatcher.AddMainStack(stack);
    }
    void TearDown() override
    {
        // Taken down in the reverse of SetUp: the names are released last, after the dispatcher
        // has closed the objects that may still use them.
        ZtEngineFreeScriptRings();
        dispatcher.Close();
        // The global may have been pointed at the stack while a test ran, so it is cleared once
        // the dispatcher is closed.
        g_defaultStack = nullptr;
        ZtEngineReleaseNames();
    }
    // Gives the control the next id from the stack and then attaches it to the group, or to the
    // first card when no group is given. Ids thus follow the order of the calls, which the list
    // test relies on. The control must come from new, and the same pointer is returned with its
    // own type.
    template <typename T> T* Place(T* control, const char* name, ZtRectangle rect, ZtGroup* group = nullptr)
    {
        control->StoreId(stack->NewId());
        control->StoreName(ZtNAME(name));
        control->SetRect(rect);
        if (group != nullptr)
            group->AppendControl(control);
        else
            EXPECT_TRUE(card->InsertChild(control, nullptr));
        return control;
    }
    // Counts from 0 and steps through the list without checking for its end, so the index must be
    // below the three cards that SetUp makes.
    ZtCard* CardAt(uint32_t index)
    {
        ZtCard* at = stack->GetCards();
        for (uint32_t i = 0; i < index; i++) at = static_cast<ZtCard*>(at->Next());
        return at;
    }

    ZtPropertyTestAccess access;
    ZtDispatcher dispatcher;
    ZtStack* stack = nullptr;
    ZtCard* card = nullptr;
};

TEST_F(CardProperties, HiddenRowsRefuseAndGeometryIsReadOnly)
{
    EXPECT_EQ(card->GetPropertyTable(), &kZtCardPropertyTable);
    EXPECT_EQ(kZtCardPropertyTable.parent, &kZtObjectPropertyTable) << "not the control table";
    // "visible", "invisible", "enabled", "disabled", "traversalon", "shadow", "lockloc", "tooltip",
    // "unicodetooltip", in both forms.
    for (uint32_t id : {271u, 270u, 260u, 259u, 456u, 264u, 258u, 364u, 365u}) {
        SCOPED_TRACE(id);
        // Reading a hidden row gives error 348 and writing gives 361, the same error as for a
        // read-only row. That is why the geometry rows further down refuse a write in the same way
        // while still answering a read.
        EXPECT_EQ(access.Get(*card, id), "error 348,0,0");
        EXPECT_EQ(access.Get(*card, id, true), "error 348,0,0");
        EXPECT_EQ(access.Set(*card, id, "true"), "error 361,0,0");
    }
    EXPECT_EQ(access.Get(*card, kRect), "0,0,400,300");
    EXPECT_EQ(access.Get(*card, kWidth, true), "400");
    // One text serves rows of quite different kinds, because the refusal does not depend on the
    // value.
    for (uint32_t id : {uint32_t(kRect), uint32_t(kWidth), 256u, 228u, uint32_t(kFormattedRect), uint32_t(kControlIds), uint32_t(kDefaultButton)})
        EXPECT_EQ(access.Set(*card, id, "1,1,2,2"), "error 361,0,0") << id;
}

TEST_F(CardProperties, NumberMovesTheCardWithinItsStack)
{
    ZtCard* third = CardAt(2);
    struct Case
    {
        uint32_t property;
        const char* set;
        const char* reads;
    };
    // The rows build on each other, as the same card is moved each time. From 3 it goes to 1, then
    // 2. 99 is past the end and is held at 3, "bottom" gives 1, "top" gives 3, and 0 is held at 1.
    const Case cases[] = {
        {kNumber, "1", "1"}, {kLayer, "2", "2"}, {kNumber, "99", "3"}, {kLayer, "bottom", "1"},
        {kLayer, "top", "3"}, {kNumber, "0", "1"},
    };
    EXPECT_EQ(access.Get(*third, kNumber), "3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(access.Set(*third, c.property, c.set), "ok");
        EXPECT_EQ(access.Get(*third, kNumber), c.reads);
        // Both properties must read the same number, whichever of the two was set.
        EXPECT_EQ(access.Get(*third, kLayer), c.reads);
    }
    EXPECT_EQ(stack->GetCards(), third);
}

TEST_F(CardProperties, SwitchesAndShowPict)
{
    struct Case
    {
        uint32_t property;
        uint32_t flag;
    };
    const Case cases[] = {{kCantDelete, kZtCardFlagCantDelete}, {kDontSearch, kZtCardFlagDontSearch}, {kMark, kZtCardFlagMark}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(access.Set(*card, c.property, "true"), "ok");
        // The flag is checked on the card itself as well as through the property, so a getter and
        // setter that agreed on a wrong bit would still fail.
        EXPECT_NE(card->GetFlags() & c.flag, 0u);
        EXPECT_EQ(access.Get(*card, c.property), "true");
        EXPECT_EQ(access.Set(*card, c.property, "false"), "ok");
        EXPECT_EQ(card->GetFlags() & c.flag, 0u);
    }
    EXPECT_EQ(access.Set(*card, kShowPict, "false"), "ok");
    // Setting this property is accepted without an error but changes nothing, so it goes on
    // reading true.
    EXPECT_EQ(access.Get(*card, kShowPict), "true");
}

TEST_F(CardProperties, FormattedRectangleCoversTheVisibleControls)
{
    // With no visible control the rectangle is empty and sits at half of 400 by 300. The text is
    // left, top, right, bottom, so a point shows up as the same pair twice.
    EXPECT_EQ(access.Get(*card, kFormattedRect), "200,150,200,150") << "the middle of the card";
    EXPECT_EQ(access.Get(*card, kFormattedWidth), "0");
    ZtControl* hidden = Place(new ZtControl, "Hidden", {0, 0, 390, 290});
    // Were it counted, the left edge would become 0. The 200 read below shows that the hidden
    // control is skipped.
    hidden->ChangeFlags(kZtObjectFlagVisible, false);
    EXPECT_EQ(access.Get(*card, kFormattedLeft), "200");
    Place(new ZtControl, "A", {20, 30, 50, 40});
    EXPECT_EQ(access.Get(*card, kFormattedRect), "20,30,70,70");
    Place(new ZtControl, "B", {100, 10, 20, 100});
    struct Case
    {
        uint32_t property;
        const char* reads;
    };
    // The union of A, which spans 20,30 to 70,70, and B, which spans 100,10 to 120,110. Left comes
    // from A and the other three edges from B, so the width is 120 - 20 = 100 and the height 110 -
    // 10 = 100.
    const Case cases[] = {
        {kFormattedLeft, "20"}, {kFormattedTop, "10"}, {kFormattedWidth, "100"}, {kFormattedHeight, "100"},
        {kFormattedRect, "20,10,120,110"},
    };
    for (const Case& c : cases) EXPECT_EQ(access.Get(*card, c.property), c.reads) << c.property;
}

TEST_F(CardProperties, ListsOfWhatTheCardPlaces)
{
    // Sets the stack's id counter back after SetUp has used it for the cards, so the next control
    // placed gets 1003 and the seven controls run up to 1009.
    stack->StoreId(1002);
    Place(new ZtControl, "Go", {0, 0, 10, 10});
    ZtGroup* group = Place(new ZtGroup, "Panel", {0, 0, 10, 10});
    group->ChangeFlags(kZtGroupFlagGroupOnly, true);
    Place(new ZtControl, "Entry", {0, 0, 10, 10}, group);
    ZtGroup* inner = Place(new ZtGroup, "Inner", {0, 0, 10, 10}, group);
    Place(new ZtControl, "Deep", {0, 0, 10, 10}, inner);
    ZtGroup* back = Place(new ZtGroup, "Back", {0, 0, 10, 10});
    // A group without the group-only flag is listed as a background. The shared flag set next is a
    // separate matter and puts it in the shared list too.
    back->ChangeFlags(kZtGroupFlagGroupOnly, false);
    back->ChangeFlags(kZtGroupFlagShared, true);
    ZtGroup* empty = Place(new ZtGroup, "Empty", {0, 0, 10, 10});
    empty->ChangeFlags(kZtGroupFlagGroupOnly, true);
    struct Case
    {
        uint32_t property;
        const char* reads;
    };
    // The control lists go down into groups, each group ahead of its contents, so Entry, Inner and
    // Deep follow Panel. The child lists stop at what sits directly on the card. The group lists
    // do so too, which is why Inner, 1006, is absent although it is a group, while Empty is listed
    // despite having no contents.
    const Case cases[] = {
        {kControlIds, "1003\n1004\n1005\n1006\n1007\n1008\n1009"},
        {kControlNames, "Go\nPanel\nEntry\nInner\nDeep\nBack\nEmpty"},
        {kChildControlIds, "1003\n1004\n1008\n1009"},
        {kChildControlNames, "Go\nPanel\nBack\nEmpty"},
        {kGroupIds, "1004\n1008\n1009"},
        {kGroupNames, "Panel\nBack\nEmpty"},
        {kBackgroundIds, "1008"},
        {kBackgroundNames, "Back"},
        {kSharedGroupIds, "1008"},
    };
    for (const Case& c : cases) EXPECT_EQ(access.Get(*card, c.property), c.reads) << c.property;
    EXPECT_EQ(access.Get(*CardAt(1), kControlIds), "") << "another card places nothing";
    EXPECT_EQ(access.Get(*card, kDefaultButton), "") << "no default button";
}

} // namespace
