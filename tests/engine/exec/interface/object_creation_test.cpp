// Creating, cloning, deleting and copying or cutting objects into a container, over real stacks,
// cards and groups: where each object ends up and which refusals stop what.

#include "engine/exec/interface/object_creation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/exec/interface.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "modules/widget_services.h"
#include "tests/support/script_run_fixture.h"
#include "tests/support/test_text.h"

// The widget controls the module runtime makes, as far as creation needs them: controls of type 58
// that keep the kind they were made for. The runtime refuses while `g_refuseWidgets` is set.
class TestWidget : public ZtControl
{
public:
    uint32_t GetType() const override { return 58; }
    const char* GetTypeName() const override { return "widget"; }
    std::string kind;
};
static bool g_refuseWidgets = false;
static TestWidget* g_lastWidget = nullptr;

bool ZtWidgetCreate(ZtNameRef kind, ZtValueRef, ZtControl*& r_widget)
{
    r_widget = nullptr;
    if (g_refuseWidgets) return false;
    auto* widget = new TestWidget;
    widget->kind = ZtTestText(ZtNameGetString(kind));
    g_lastWidget = widget;
    r_widget = widget;
    return true;
}

namespace {

// A string for the length of a test.
class Text
{
public:
    explicit Text(const char* text) : m_string(ZtTestString(text)) {}
    ~Text() { ZtValueRelease(m_string); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    operator ZtStringRef() const { return m_string; }

private:
    ZtStringRef m_string;
};

// Two stacks of two cards each; the first is the default stack.
class ObjectCreationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        // Deleted objects are parked until the pool frees them at the end of the test.
        ZtDeletionPoolInitialize();
        ZtExecErrors.Clear();
        m_saved_default = g_defaultStack;
        m_saved_group = g_templateGroup;
        m_saved_card = g_templateCard;
        g_templateGroup = new ZtGroup;
        g_templateCard = new ZtCard;
        for (ZtStack* stack : {&m_one, &m_two}) {
            for (int i = 0; i < 2; i++) {
                ZtCard* card = new ZtCard;
                card->StoreId(stack->NewId());
                stack->AppendCard(card);
            }
        }
        g_defaultStack = &m_one;
    }
    void TearDown() override
    {
        delete g_templateGroup;
        delete g_templateCard;
        g_templateGroup = m_saved_group;
        g_templateCard = m_saved_card;
        g_defaultStack = m_saved_default;
        ZtDeletionPoolFinalize();
        ZtExecErrors.Clear();
    }

    static ZtCard* CardAt(ZtStack& stack, int index)
    {
        ZtCard* card = stack.GetCards();
        while (index-- > 0)
            card = static_cast<ZtCard*>(card->Next());
        return card;
    }
    // A group named `name` placed on the card.
    static ZtGroup* PlaceGroup(ZtCard* card, const char* name)
    {
        ZtGroup* group = new ZtGroup;
        group->StoreNameFromCString(name);
        group->SetOwner(card);
        group->AttachToParent(0, false);
        return group;
    }
    // The names of the groups on the card, bottom first.
    static std::string GroupsOn(ZtCard* card)
    {
        std::string names;
        for (uint32_t n = 1;; n++) {
            ZtControl* control = card->GetNthObject(n, kZtChunkTypeGroup, 0);
            if (control == nullptr) break;
            if (!names.empty()) names += ",";
            names += ZtTestText(ZtNameGetString(control->GetName()));
        }
        return names;
    }

    ZtStack m_one;
    ZtStack m_two;
    ZtStack* m_saved_default = nullptr;
    ZtGroup* m_saved_group = nullptr;
    ZtCard* m_saved_card = nullptr;
};

TEST_F(ObjectCreationTest, CopyingOrCuttingAGroupPutsItInTheContainer)
{
    struct Case
    {
        bool cut;
        // 0 the second card of the same stack, 1 the other stack (its current card), 2 a group on
        // the second card.
        int destination;
        const char* source_after;
        const char* target_after;
    };
    const Case kCases[] = {
        {false, 0, "Box", "Box"},
        {true, 0, "", "Box"},
        {false, 1, "Box", "Box"},
        {true, 1, "", "Box"},
        // The card counts the members of its groups too.
        {true, 2, "", "Holder,Box"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        ZtStack one, two;
        for (ZtStack* stack : {&one, &two}) {
            for (int i = 0; i < 2; i++) {
                ZtCard* card = new ZtCard;
                card->StoreId(stack->NewId());
                stack->AppendCard(card);
            }
        }
        g_defaultStack = &one;
        ZtCard* source = CardAt(one, 0);
        ZtGroup* box = PlaceGroup(source, "Box");
        ZtCard* target_card = c.destination == 1 ? two.GetCard() : CardAt(one, 1);
        ZtGroup* holder = c.destination == 2 ? PlaceGroup(target_card, "Holder") : nullptr;
        ZtObject* destination = c.destination == 1  ? static_cast<ZtObject*>(&two)
                                : holder != nullptr ? static_cast<ZtObject*>(holder)
                                                    : target_card;
        ZtExecContext context;
        ZtObjectPart objects[] = {{box, 0}};
        if (c.cut)
            ZtInterfaceExecCutObjectsToContainer(context, objects, 1, destination, 0);
        else
            ZtInterfaceExecCopyObjectsToContainer(context, objects, 1, destination, 0);
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
        EXPECT_EQ(GroupsOn(source), c.source_after);
        EXPECT_EQ(GroupsOn(target_card), c.target_after);
        if (holder != nullptr) {
            ZtControl* inside = holder->GetControls();
            ASSERT_NE(inside, nullptr);
            EXPECT_EQ(ZtTestText(ZtNameGetString(inside->GetName())), "Box");
            EXPECT_EQ(inside->GetOwner(), holder);
        }
        // The copy has an id of its own stack, unlike any other there.
        ZtControl* copy = holder != nullptr ? holder->GetControls() : target_card->GetNthObject(1, 47, 0);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->GetId(), 0u);
        if (!c.cut && c.destination == 0) {
            EXPECT_NE(copy->GetId(), box->GetId());
        }
    }
}

TEST_F(ObjectCreationTest, CuttingACardMovesItToTheOtherStack)
{
    ZtCard* card = CardAt(m_one, 1);
    card->StoreNameFromCString("Moving");
    PlaceGroup(card, "Box");
    ZtExecContext context;
    ZtObjectPart objects[] = {{card, 0}};
    ZtInterfaceExecCutObjectsToContainer(context, objects, 1, &m_two, 0);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(m_one.GetCardByName(Text("Moving")), nullptr);
    ZtCard* moved = m_two.GetCardByName(Text("Moving"));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(GroupsOn(moved), "Box");
    EXPECT_EQ(moved->GetStack(), &m_two);
    // The default stack is the one it was.
    EXPECT_EQ(g_defaultStack, &m_one);
}

TEST_F(ObjectCreationTest, RefusalsStopWithTheirErrors)
{
    enum Form
    {
        kCardIntoCard,
        kStackIntoStack,
        kCutUndeletable,
        kCreateGroupInLockedStack,
        kCreateCardInLockedStack,
        kCloneInLockedStack,
        kCloneEditedGroup,
        kDeleteUndeletable,
    };
    struct Case
    {
        Form form;
        std::vector<int> codes;
        // The groups on the first card afterwards, and on the second.
        const char* first;
        const char* second;
    };
    const Case kCases[] = {
        {kCardIntoCard, {124}, "Box", ""},
        {kStackIntoStack, {126}, "Box", ""},
        // The copy is made; the original that refuses stays.
        {kCutUndeletable, {347, 76}, "Box", "Box"},
        {kCreateGroupInLockedStack, {134}, "Box", ""},
        {kCreateCardInLockedStack, {134}, "Box", ""},
        {kCloneInLockedStack, {105}, "Box", ""},
        {kCloneEditedGroup, {104}, "", ""},
        {kDeleteUndeletable, {347, 76}, "Box", ""},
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
        g_defaultStack = &stack;
        ZtCard* first = CardAt(stack, 0);
        ZtCard* second = CardAt(stack, 1);
        ZtGroup* box = PlaceGroup(first, "Box");
        ZtExecContext context;
        ZtObjectPart objects[] = {{box, 0}};
        ZtObjectPart cards[] = {{second, 0}};
        ZtObjectPart stacks[] = {{&m_two, 0}};
        switch (c.form) {
        case kCardIntoCard:
            ZtInterfaceExecCopyObjectsToContainer(context, cards, 1, first, 0);
            break;
        case kStackIntoStack:
            ZtInterfaceExecCopyObjectsToContainer(context, stacks, 1, &stack, 0);
            break;
        case kCutUndeletable:
            box->SetFlag(kZtGroupFlagCantDelete, true);
            ZtInterfaceExecCutObjectsToContainer(context, objects, 1, second, 0);
            break;
        case kCreateGroupInLockedStack:
            stack.SetFlag(kZtStackFlagCantModify, true);
            ZtInterfaceExecCreateControl(context, nullptr, kZtChunkTypeGroup, nullptr, false);
            break;
        case kCreateCardInLockedStack:
            stack.SetFlag(kZtStackFlagCantModify, true);
            ZtInterfaceExecCreateCard(context, nullptr, false);
            break;
        case kCloneInLockedStack:
            stack.SetFlag(kZtStackFlagCantModify, true);
            ZtInterfaceExecClone(context, box, nullptr, false);
            break;
        case kCloneEditedGroup:
            stack.SetEditingState(box, nullptr, nullptr, nullptr);
            ZtInterfaceExecClone(context, box, nullptr, false);
            stack.SetEditingState(nullptr, nullptr, nullptr, nullptr);
            break;
        case kDeleteUndeletable:
            box->SetFlag(kZtGroupFlagCantDelete, true);
            ZtInterfaceExecDeleteObjects(context, objects, 1);
            break;
        }
        EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
        EXPECT_EQ(ZtScriptRunTest::Codes(ZtExecErrors), c.codes);
        if (c.form != kCloneEditedGroup) {
            EXPECT_EQ(GroupsOn(first), c.first);
            EXPECT_EQ(GroupsOn(second), c.second);
        }
        EXPECT_EQ(stack.GetCards()->Next()->Next(), stack.GetCards()) << "no card was added";
        box->SetFlag(kZtGroupFlagCantDelete, false);
    }
}

TEST_F(ObjectCreationTest, NewCardsGoAfterTheCurrentCardAndNewGroupsOnTheCurrentCard)
{
    ZtExecContext context;
    ZtInterfaceExecCreateCard(context, Text("Fresh"), false);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    ZtCard* fresh = m_one.GetCardByName(Text("Fresh"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(CardAt(m_one, 1), fresh);
    EXPECT_EQ(m_one.GetCard(), fresh);
    EXPECT_NE(fresh->GetId(), 0u);

    ZtInterfaceExecCreateControl(context, Text("Made"), kZtChunkTypeGroup, nullptr, true);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(GroupsOn(fresh), "Made");
    ZtControl* made = fresh->GetNthObject(1, kZtChunkTypeGroup, 0);
    EXPECT_FALSE(made->IsVisible(false));
    EXPECT_EQ(made->GetOwner(), fresh);
    // The template stays visible and ownerless.
    EXPECT_TRUE(g_templateGroup->IsVisible(false));
    EXPECT_EQ(g_templateGroup->GetOwner(), nullptr);
    // A clone lies beside the original, shifted by the cascade offset.
    ZtInterfaceExecClone(context, made, Text("Twin"), false);
    EXPECT_EQ(GroupsOn(fresh), "Made,Twin");
    ZtControl* twin = fresh->GetNthObject(2, kZtChunkTypeGroup, 0);
    EXPECT_EQ(twin->GetRect().x, made->GetRect().x + 32);
    EXPECT_EQ(twin->GetRect().y, made->GetRect().y + 32);
}

TEST_F(ObjectCreationTest, AWidgetIsMadeForItsKindOnTheCurrentCardOrInTheContainer)
{
    ZtExecContext context;
    g_lastWidget = nullptr;
    ZtInterfaceExecCreateWidget(context, Text("Clock"), ZtNAME("com.example.clock"), nullptr, true);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    ZtCard* card = m_one.GetCard();
    ASSERT_NE(g_lastWidget, nullptr);
    EXPECT_EQ(card->GetNthObject(1, 58, 0), g_lastWidget);
    EXPECT_EQ(g_lastWidget->kind, "com.example.clock");
    EXPECT_EQ(ZtTestText(ZtNameGetString(g_lastWidget->GetName())), "Clock");
    EXPECT_FALSE(g_lastWidget->IsVisible(false));
    EXPECT_NE(g_lastWidget->GetId(), 0u);

    ZtGroup* box = PlaceGroup(card, "Box");
    ZtInterfaceExecCreateWidget(context, nullptr, ZtNAME("com.example.clock"), box, false);
    EXPECT_EQ(g_lastWidget->GetOwner(), box);
    EXPECT_TRUE(g_lastWidget->IsVisible(false));

    // Refusals: a stack that cannot be modified (134), and a runtime that makes no widget.
    g_lastWidget = nullptr;
    m_one.SetFlag(kZtStackFlagCantModify, true);
    ZtInterfaceExecCreateWidget(context, nullptr, ZtNAME("com.example.clock"), nullptr, false);
    EXPECT_EQ(ZtScriptRunTest::Codes(ZtExecErrors), std::vector<int>{134});
    EXPECT_EQ(g_lastWidget, nullptr);
    m_one.SetFlag(kZtStackFlagCantModify, false);
    g_refuseWidgets = true;
    ZtExecContext refused;
    ZtInterfaceExecCreateWidget(refused, nullptr, ZtNAME("com.example.clock"), nullptr, false);
    g_refuseWidgets = false;
    EXPECT_EQ(refused.GetStatus(), kZtExecStatusError);
}

TEST_F(ObjectCreationTest, ResettingATemplateReplacesIt)
{
    g_templateGroup->StoreNameFromCString("Preset");
    ZtExecContext context;
    ZtInterfaceExecResetTemplate(context, 10);
    ASSERT_NE(g_templateGroup, nullptr);
    EXPECT_EQ(ZtTestText(ZtNameGetString(g_templateGroup->GetName())), "");
    // Codes without a template change nothing.
    ZtGroup* kept = g_templateGroup;
    ZtInterfaceExecResetTemplate(context, 3);
    ZtInterfaceExecResetTemplate(context, 16);
    EXPECT_EQ(g_templateGroup, kept);
}

} // namespace
