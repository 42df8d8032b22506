// Relayering, grouping, placing and removing backgrounds and selecting objects over real cards and
// groups: the order the card shows afterwards and the refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/exec/interface.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/group.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "tests/support/script_run_fixture.h"
#include "tests/support/test_text.h"

namespace {

class LayersGroupsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtExecErrors.Clear();
        for (int i = 0; i < 2; i++) {
            ZtCard* card = new ZtCard;
            card->StoreId(m_stack.NewId());
            m_stack.AppendCard(card);
        }
        m_card = m_stack.GetCards();
        m_other = static_cast<ZtCard*>(m_card->Next());
        for (const char* name : {"A", "B", "C"})
            m_groups.push_back(Place(m_card, name));
        m_saved_selection = g_selection;
        g_selection = &m_selection;
    }
    void TearDown() override
    {
        m_selection.ClearQuiet();
        g_selection = m_saved_selection;
        ZtExecErrors.Clear();
    }

    ZtGroup* Place(ZtCard* card, const char* name)
    {
        ZtGroup* group = new ZtGroup;
        group->StoreNameFromCString(name);
        group->SetOwner(card);
        group->AttachToParent(0, false);
        return group;
    }
    // The names of what the card places, bottom first, each group's members in brackets.
    static std::string Shows(ZtCard* card)
    {
        std::string text;
        ZtCardObjectRef* first = card->GetObjectRefs();
        for (ZtCardObjectRef* ref = first; ref != nullptr;) {
            if (!text.empty()) text += ",";
            text += Describe(ref->GetObject());
            ref = ref->GetNext();
            if (ref == first) break;
        }
        return text;
    }
    static std::string Describe(ZtControl* control)
    {
        std::string text = ZtTestText(ZtNameGetString(control->GetName()));
        ZtControl* first =
            control->GetType() == kZtChunkTypeGroup ? static_cast<ZtGroup*>(control)->GetControls() : nullptr;
        if (first == nullptr) return text;
        text += "[";
        for (ZtControl* child = first;;) {
            if (child != first) text += ",";
            text += Describe(child);
            child = static_cast<ZtControl*>(child->Next());
            if (child == first) break;
        }
        return text + "]";
    }

    ZtStack m_stack;
    ZtCard* m_card = nullptr;
    ZtCard* m_other = nullptr;
    std::vector<ZtGroup*> m_groups;
    ZtSelection m_selection;
    ZtSelection* m_saved_selection = nullptr;
};

TEST_F(LayersGroupsTest, RelayeringMovesWithinAndBetweenOwners)
{
    // Targets: 0 to 2 the groups A to C, 3 the card, 4 the stack, 5 a group on the other card.
    struct Case
    {
        uint32_t kind;
        int object;
        int target;
        const char* shows;
        std::vector<int> codes;
    };
    const Case kCases[] = {
        {1, 0, 0, "A,B,C", {}},
        {1, 0, 2, "B,A,C", {}},
        {2, 0, 2, "B,C,A", {}},
        {2, 2, 0, "A,C,B", {}},
        {3, 0, 3, "B,C,A", {}},
        {4, 2, 3, "C,A,B", {}},
        // Into a group, at its front.
        {3, 0, 1, "B[A],C", {}},
        {3, 3, 0, "A,B,C", {770}},
        {1, 0, 3, "A,B,C", {774}},
        {3, 0, 4, "A,B,C", {767}},
        {1, 0, 5, "A,B,C", {771}},
        {3, 0, 0, "A,B,C", {775}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        ZtExecErrors.Clear();
        ZtStack stack;
        for (int i = 0; i < 2; i++) {
            ZtCard* card = new ZtCard;
            card->StoreId(stack.NewId());
            stack.AppendCard(card);
        }
        ZtCard* card = stack.GetCards();
        ZtGroup* a = Place(card, "A");
        ZtGroup* b = Place(card, "B");
        ZtGroup* c3 = Place(card, "C");
        ZtGroup* elsewhere = Place(static_cast<ZtCard*>(card->Next()), "D");
        ZtObject* objects[] = {a, b, c3, card, &stack, elsewhere};
        ZtExecContext context;
        ZtInterfaceExecRelayerRelativeToControl(context, c.kind, objects[c.object], 0, objects[c.target], 0);
        EXPECT_EQ(Shows(card), c.shows);
        EXPECT_EQ(ZtScriptRunTest::Codes(ZtExecErrors), c.codes);
        EXPECT_EQ(context.GetStatus(), c.codes.empty() ? kZtExecStatusNormal : kZtExecStatusError);
    }
}

TEST_F(LayersGroupsTest, RelayeringToALayerNumberNeedsAnObjectThere)
{
    ZtExecContext context;
    ZtInterfaceExecRelayer(context, 2, m_groups[0], 0, 3);
    EXPECT_EQ(Shows(m_card), "B,C,A");
    ZtInterfaceExecRelayer(context, 1, m_groups[0], 0, 9);
    EXPECT_EQ(ZtScriptRunTest::Codes(ZtExecErrors), std::vector<int>{768});
}

TEST_F(LayersGroupsTest, GroupingNeedsControlsOfOneCardAndNoSharedGroup)
{
    ZtGroup* elsewhere = Place(m_other, "D");
    struct Case
    {
        std::vector<ZtObject*> objects;
        bool share_first;
        std::vector<int> codes;
    };
    const Case kCases[] = {
        {{m_groups[0], elsewhere}, false, {782}},
        {{m_groups[0], m_groups[1]}, true, {723}},
        {{m_card}, false, {796}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        ZtExecErrors.Clear();
        std::vector<ZtObjectPart> parts;
        for (ZtObject* object : c.objects)
            parts.push_back({object, 0});
        m_groups[0]->SetFlag(kZtGroupFlagShared, c.share_first);
        ZtExecContext context;
        ZtInterfaceExecGroupControls(context, parts.data(), uint32_t(parts.size()));
        EXPECT_EQ(ZtScriptRunTest::Codes(ZtExecErrors), c.codes);
        EXPECT_EQ(Shows(m_card), "A,B,C");
        m_groups[0]->SetFlag(kZtGroupFlagShared, false);
    }
    ZtObjectPart parts[] = {{m_groups[0], 0}, {m_groups[2], 0}};
    ZtExecContext context;
    ZtInterfaceExecGroupControls(context, parts, 2);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(Shows(m_card), "B,[A,C]");
}

TEST_F(LayersGroupsTest, PlacingAndRemovingBackgrounds)
{
    ZtExecContext context;
    ZtInterfaceExecPlaceGroupOnCard(context, m_groups[0], m_other);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(Shows(m_other), "A");
    EXPECT_TRUE(m_groups[0]->IsShared());
    // A second placing on the same card, and a nested group, are refused.
    ZtInterfaceExecPlaceGroupOnCard(context, m_groups[0], m_other);
    ZtInterfaceExecRelayerRelativeToControl(context, 3, m_groups[2], 0, m_groups[1], 0);
    ZtInterfaceExecPlaceGroupOnCard(context, m_groups[2], m_other);
    ZtInterfaceExecRemoveGroupFromCard(context, m_groups[2], 0, m_card);
    EXPECT_EQ(ZtScriptRunTest::Codes(ZtExecErrors), (std::vector<int>{386, 389, 721}));
    // Removing takes it off that card only; it stays among the stack's controls.
    ZtInterfaceExecRemoveGroupFromCard(context, m_groups[0], 0, m_other);
    EXPECT_EQ(Shows(m_other), "");
    EXPECT_EQ(Shows(m_card), "A,B[C]");
    EXPECT_EQ(m_stack.FindControlById(kZtChunkTypeGroup, m_groups[0]->GetId(), false), m_groups[0]);
}

TEST_F(LayersGroupsTest, AnObjectThatMayNotBeSelectedIsSkippedWithAnError)
{
    m_groups[1]->Open();
    ZtObjectPart parts[] = {{m_groups[0], 0}, {m_groups[1], 0}};
    ZtExecContext context;
    ZtInterfaceExecSelectObjects(context, parts, 2);
    EXPECT_EQ(ZtScriptRunTest::Codes(ZtExecErrors), std::vector<int>{93});
    EXPECT_FALSE(m_selection.Contains(m_groups[0]));
    EXPECT_TRUE(m_selection.Contains(m_groups[1]));
    m_selection.ClearQuiet();
    m_groups[1]->Close();
}

} // namespace
