// The group property table: behaviours and their rules for shared and background groups, the
// bounding and minimum rectangles, margins, labels, disabling, and the lists of cards and controls.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/properties/group_property_table.h"
#include "engine/objects/stack.h"
#include "tests/support/property_test_access.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Builds a stack of three cards with one group on the first, then checks what the group answers
// when its properties are written and read by number. The tests compare flag bits as well as the
// text read back, since one row stores its value inverted and others change a second property or
// the group's controls. The stack hands out the ids, and the card lists follow its order of cards.
// Further controls go inside a group with Add, whereas Place puts one straight on a card.
enum : uint32_t
{
    kRadioBehavior = 389,
    kTabGroupBehavior = 388,
    kHilitedButton = 390,
    kLabel = 492,
    kFormattedRect = 558,
    kBackgroundBehavior = 395,
    kSharedBehavior = 400,
    kBoundingBox = 396,
    kSelectGrouped = 169,
    kCardNames = 335,
    kCardIds = 334,
    kControlIds = 630,
    kControlNames = 631,
    kChildControlIds = 632,
    kChildControlNames = 633,
    kLeftMargin = 487,
    kMargins = 486,
    kDisabled = 259,
    kEnabled = 260,
    kCantDelete = 313,
    kShowPict = 393,
};

class GroupProperties : public testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the first object is named; its counterpart in TearDown runs last, once the
        // dispatcher has been closed.
        ASSERT_TRUE(ZtEngineCreateNames());
        stack = new ZtStack;
        stack->StoreName(ZtNAME("Deck"));
        for (const char* name : {"One", "Two", "Three"}) {
            auto* card = new ZtCard;
            card->StoreId(stack->NewId());
            card->StoreName(ZtNAME(name));
            stack->AppendCard(card);
        }
        dispatcher.AddMainStack(stack);
        group = Place(new ZtGroup, "Panel", CardAt(0));
        // The group starts out not shared. The test of the background rules depends on this:
        // shared can then read true only because the background row turned it on.
        group->ChangeFlags(kZtGroupFlagGroupOnly, true);
        group->ChangeFlags(kZtGroupFlagShared, false);
    }
    void TearDown() override
    {
        ZtEngineFreeScriptRings();
        dispatcher.Close();
        g_defaultStack = nullptr;
        ZtEngineReleaseNames();
    }
    // Walks from the first card without checking the index, so with the fixture's cards it must be
    // 0, 1 or 2.
    ZtCard* CardAt(uint32_t index)
    {
        ZtCard* at = stack->GetCards();
        for (uint32_t i = 0; i < index; i++) at = static_cast<ZtCard*>(at->Next());
        return at;
    }
    template <typename T> T* Place(T* control, const char* name, ZtCard* card)
    {
        control->StoreId(stack->NewId());
        control->StoreName(ZtNAME(name));
        control->SetRect({10, 10, 50, 50});
        EXPECT_TRUE(card->InsertChild(control, nullptr));
        return control;
    }
    // Each call draws a new id from the stack, and the test of the control lists counts on
    // controls added one after another having consecutive ids.
    template <typename T> T* Add(T* control, const char* name, ZtGroup* owner)
    {
        control->StoreId(stack->NewId());
        control->StoreName(ZtNAME(name));
        control->SetRect({10, 10, 50, 50});
        control->SetOwner(owner);
        owner->AppendControl(control);
        return control;
    }

    ZtPropertyTestAccess access;
    ZtDispatcher dispatcher;
    ZtStack* stack = nullptr;
    ZtGroup* group = nullptr;
};

TEST_F(GroupProperties, TheTableChainsToTheControlTable)
{
    EXPECT_EQ(group->GetPropertyTable(), &kZtGroupPropertyTable);
    EXPECT_EQ(kZtGroupPropertyTable.parent, &kZtControlPropertyTable);
    EXPECT_EQ(access.Set(*group, kLeftMargin, "6"), "ok") << "control rows answer through the chain";
    // This row accepts a write and ignores it: false is answered with ok, yet the property still
    // reads true.
    EXPECT_EQ(access.Set(*group, kShowPict, "false"), "ok");
    EXPECT_EQ(access.Get(*group, kShowPict), "true");
    EXPECT_EQ(access.Set(*group, kCantDelete, "true"), "ok");
    EXPECT_NE(group->GetFlags() & kZtGroupFlagCantDelete, 0u);
}

TEST_F(GroupProperties, RadioBehaviorTurnsTabGroupBehaviorOn)
{
    EXPECT_EQ(access.Set(*group, kRadioBehavior, "true"), "ok");
    EXPECT_EQ(access.Get(*group, kTabGroupBehavior), "true");
    EXPECT_EQ(access.Set(*group, kRadioBehavior, "false"), "ok");
    EXPECT_EQ(access.Get(*group, kTabGroupBehavior), "true") << "turning it off leaves tab groups as they are";
    EXPECT_EQ(access.Get(*group, kRadioBehavior), "false");
}

TEST_F(GroupProperties, SharedAndBackgroundRules)
{
    ZtGroup* nested = Add(new ZtGroup, "Nested", group);
    nested->ChangeFlags(kZtGroupFlagGroupOnly, true);
    EXPECT_EQ(access.Set(*nested, kBackgroundBehavior, "true"), "error 721,0,0");
    EXPECT_EQ(access.Get(*nested, kBackgroundBehavior), "false");
    EXPECT_EQ(access.Set(*nested, kSharedBehavior, "true"), "error 721,0,0");
    // Sets the flag directly, past the rule that refused the write, to show that the getter looks
    // at the nesting and not at the flag alone.
    nested->ChangeFlags(kZtGroupFlagShared, true);
    EXPECT_EQ(access.Get(*nested, kSharedBehavior), "false") << "a nested group is never shared";

    EXPECT_EQ(access.Set(*group, kBackgroundBehavior, "true"), "ok");
    EXPECT_EQ(access.Get(*group, kSharedBehavior), "true") << "a background is shared";
    // Placed on two cards: it cannot stop being shared.
    ASSERT_TRUE(CardAt(2)->AddObject(group));
    EXPECT_EQ(access.Set(*group, kSharedBehavior, "false"), "error 722,0,0");
    EXPECT_EQ(access.Get(*group, kSharedBehavior), "true");
    EXPECT_EQ(access.Get(*group, kCardNames), "One\nThree");
    EXPECT_EQ(access.Get(*group, kCardIds), std::to_string(CardAt(0)->GetId()) + "\n" +
                                                std::to_string(CardAt(2)->GetId()));
    // Taking the group off the third card and handing it to the stack leaves it on the first card
    // alone, the state in which sharing may be ended. On two cards the same write gave error 722.
    CardAt(2)->RemoveChild(group);
    stack->AppendControl(group);
    EXPECT_EQ(access.Get(*group, kCardNames), "One");
    EXPECT_EQ(access.Set(*group, kSharedBehavior, "false"), "ok") << "on exactly one card";
    EXPECT_EQ(access.Get(*group, kSharedBehavior), "false");
}

TEST_F(GroupProperties, BoundingBoxFixesTheFormattedRectangle)
{
    EXPECT_EQ(access.Get(*group, kBoundingBox), "");
    EXPECT_EQ(access.Set(*group, kBoundingBox, "0,0,300,200"), "ok");
    EXPECT_EQ(access.Get(*group, kBoundingBox), "0,0,300,200");
    // The group's own rectangle is 50 by 50 at 10,10, so this answer can come only from the
    // bounding box.
    EXPECT_EQ(access.Get(*group, kFormattedRect), "0,0,300,200");
    EXPECT_EQ(access.Set(*group, kBoundingBox, ""), "ok");
    EXPECT_EQ(access.Get(*group, kBoundingBox), "");
    EXPECT_EQ(group->GetFlags() & kZtGroupFlagBoundingRect, 0u);
}

TEST_F(GroupProperties, MarginsBackToTheDefaultClearTheOwnMarginsFlag)
{
    struct Case
    {
        uint32_t property;
        const char* value;
        bool own;
    };
    const Case cases[] = {
        {kMargins, "8", true}, {kMargins, "4", false}, {kLeftMargin, "2", true},
        {kMargins, "4,4,4,4", false}, {kMargins, "4,4,4,5", true}, {kMargins, "4,4,4,4", false},
    };
    // The rows build on each other, and each flips the flag. A single number sets all four
    // margins, so 4 undoes 8, and 4,4,4,4 undoes the left margin of 2. In 4,4,4,5 one margin that
    // differs is enough to set the flag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(access.Set(*group, c.property, c.value), "ok");
        EXPECT_EQ((group->GetFlags() & kZtGroupFlagOwnMargins) != 0, c.own);
    }
}

TEST_F(GroupProperties, ControlListsWithAndWithoutDescent)
{
    ZtControl* first = Add(new ZtControl, "First", group);
    ZtGroup* inner = Add(new ZtGroup, "Inner", group);
    Add(new ZtControl, "Deep", inner);
    Add(new ZtGroup, "Empty", group);
    Add(new ZtControl, "Last", group);
    struct Case
    {
        uint32_t property;
        const char* reads;
    };
    const Case cases[] = {
        {kControlNames, "First\nInner\nDeep\nEmpty\nLast"},
        {kChildControlNames, "First\nInner\nEmpty\nLast"},
    };
    // A nested group is listed before its own controls, so Deep follows Inner, and a group without
    // controls still gives its own name.
    for (const Case& c : cases) EXPECT_EQ(access.Get(*group, c.property), c.reads) << c.property;
    uint32_t id = first->GetId();
    // The expected ids are offsets from the first control in the order of the Add calls: First 0,
    // Inner 1, Deep 2, Empty 3, Last 4. The child list leaves out 2, as Deep lies inside Inner.
    // Another control added between these would shift the numbers.
    auto ids = [&](std::initializer_list<uint32_t> offsets) {
        std::string text;
        for (uint32_t offset : offsets) {
            if (!text.empty()) text += '\n';
            text += std::to_string(id + offset);
        }
        return text;
    };
    EXPECT_EQ(access.Get(*group, kControlIds), ids({0, 1, 2, 3, 4}));
    EXPECT_EQ(access.Get(*group, kChildControlIds), ids({0, 1, 3, 4}));
    EXPECT_EQ(access.Set(*group, kControlIds, "1"), "error 361,0,0");
}

TEST_F(GroupProperties, LabelSelectionAndDisabling)
{
    EXPECT_EQ(access.Set(*group, kLabel, "Options"), "ok");
    EXPECT_EQ(access.Get(*group, kLabel), "Options");
    EXPECT_NE(group->GetFlags() & kZtGroupFlagHasLabel, 0u);

    EXPECT_EQ(access.Get(*group, kSelectGrouped), "true");
    EXPECT_EQ(access.Set(*group, kSelectGrouped, "false"), "ok");
    EXPECT_NE(group->GetFlags() & kZtGroupFlagNoSelectGrouped, 0u) << "stored inverted";
    EXPECT_EQ(access.Get(*group, kSelectGrouped), "false");

    ZtControl* child = Add(new ZtControl, "Child", group);
    // Enabled and disabled are two views of one flag: enabled false sets it, and disabled false
    // takes it away again.
    EXPECT_EQ(access.Set(*group, kEnabled, "false"), "ok");
    EXPECT_NE(group->GetFlags() & kZtObjectFlagDisabled, 0u);
    EXPECT_NE(child->GetFlags() & kZtObjectFlagDisabled, 0u) << "the group's controls follow it";
    EXPECT_EQ(access.Set(*group, kDisabled, "false"), "ok");
    EXPECT_EQ(child->GetFlags() & kZtObjectFlagDisabled, 0u);
    EXPECT_EQ(access.Get(*group, kHilitedButton), "0") << "a group without buttons has none hilited";
}

} // namespace
