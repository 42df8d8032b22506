// Creating, cloning, deleting and copying or cutting objects into a container, over real stacks,
// cards and groups: where each object ends up and which refusals stop what.

#include "engine/exec/interface/object_creation.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/controls/audio_clip.h"
#include "engine/controls/button.h"
#include "engine/controls/eps.h"
#include "engine/controls/graphic.h"
#include "engine/controls/image.h"
#include "engine/controls/paint_tools.h"
#include "engine/controls/player.h"
#include "engine/controls/video_clip.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/interface.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/exec/interface/import_export.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "modules/widget_services.h"
#include "tests/support/script_run_fixture.h"
#include "tests/support/test_text.h"

// The widget controls the module runtime makes, as far as creation needs them: controls of type 58
// that keep the kind and saved state they were made with. The runtime refuses while
// `g_refuseWidgets` is set, and cannot read a widget's state while `g_unreadableState` is.
class TestWidget : public ZtControl
{
public:
    ~TestWidget() override { ZtValueRelease(state); }
    uint32_t GetType() const override { return 58; }
    const char* GetTypeName() const override { return "widget"; }
    std::string kind;
    ZtValueRef state = nullptr;
};
static bool g_refuseWidgets = false;
static bool g_unreadableState = false;
static TestWidget* g_lastWidget = nullptr;
// The handlers called, as "kind: handler (argument count)".
static std::vector<std::string> g_widgetCalls;

bool ZtWidgetCreate(ZtNameRef kind, ZtValueRef rep, ZtControl*& r_widget)
{
    r_widget = nullptr;
    if (g_refuseWidgets) return false;
    auto* widget = new TestWidget;
    widget->kind = ZtTestText(ZtNameGetString(kind));
    widget->state = rep != nullptr ? ZtRetain(rep) : nullptr;
    g_lastWidget = widget;
    r_widget = widget;
    return true;
}

bool ZtWidgetGetKind(ZtControl* widget, ZtNameRef& r_kind)
{
    ZtStringRef text = ZtTestString(static_cast<TestWidget*>(widget)->kind.c_str());
    return ZtNameCreateAndRelease(text, r_kind);
}

bool ZtWidgetGetState(ZtControl* widget, ZtValueRef& r_state)
{
    if (g_unreadableState) return false;
    ZtValueRef state = static_cast<TestWidget*>(widget)->state;
    r_state = ZtRetain(state != nullptr ? state : static_cast<ZtValueRef>(kZtEmptyArray));
    return true;
}

void ZtWidgetCallHandler(ZtControl* widget, ZtNameRef name, ZtProperListRef arguments)
{
    g_widgetCalls.push_back(static_cast<TestWidget*>(widget)->kind + ": " + ZtTestText(ZtNameGetString(name)) +
                            " (" + std::to_string(ZtProperListGetLength(arguments)) + ")");
}

namespace {

// A field whose text selection the test sets, as the text engine keeps it.
class SelectingField : public ZtField
{
public:
    bool GetSelectionRange(uint32_t& r_start, uint32_t& r_end) override
    {
        r_start = start;
        r_end = end;
        return selected;
    }
    void Unselect(bool, bool) override { selected = false; }
    bool selected = false;
    uint32_t start = 0;
    uint32_t end = 0;
};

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

namespace {

TEST_F(ObjectCreationTest, NewControlsAreCopiesOfTheTemplateOfTheirType)
{
    ZtButton button;
    ZtImage image;
    ZtPlayer player;
    ZtButton* saved_button = std::exchange(g_templateButton, &button);
    ZtImage* saved_image = std::exchange(g_templateImage, &image);
    ZtPlayer* saved_player = std::exchange(g_templatePlayer, &player);
    ZtGroup* saved_menubar = std::exchange(g_menubar, nullptr);
    ZtGroup* saved_default_menubar = std::exchange(g_defaultMenubar, nullptr);
    ZtCard* card = m_one.GetCard();
    ZtGroup* shown_menus = PlaceGroup(card, "Shown");
    ZtGroup* default_menus = PlaceGroup(card, "Default");
    g_defaultMenubar = default_menus;

    struct Case
    {
        uint32_t type;
        ZtControl* source;
        // Menus only: whether a menu bar is shown; the menu then goes into it, else into the
        // default menu bar.
        bool menubar_shown;
        uint32_t made_type;
        ZtGroup* owner;
    };
    const Case kCases[] = {
        {kZtChunkTypeButton, &button, false, kZtChunkTypeButton, nullptr},
        {53, &image, false, 53, nullptr},
        {52, &player, false, 52, nullptr},
        {50, &button, false, kZtChunkTypeButton, default_menus},
        {50, &button, true, kZtChunkTypeButton, shown_menus},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        g_menubar = c.menubar_shown ? shown_menus : nullptr;
        // What a script presets on the template is on the new control.
        ZtRectangle preset = c.source->GetRect();
        preset.width = 77;
        c.source->ZtObject::SetRect(preset);
        ZtExecContext context;
        ZtInterfaceExecCreateControl(context, Text("New"), c.type, nullptr, true);
        ASSERT_EQ(context.GetStatus(), kZtExecStatusNormal);
        ZtObject* made = nullptr;
        if (c.owner != nullptr) {
            made = c.owner->GetControls();
            if (made != nullptr) made = static_cast<ZtObject*>(made->Previous());
        } else {
            made = card->GetNthObject(1, c.made_type, 0);
        }
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, c.source);
        EXPECT_EQ(made->GetType(), c.made_type);
        EXPECT_EQ(made->GetOwner(), c.owner != nullptr ? static_cast<ZtObject*>(c.owner) : card);
        EXPECT_EQ(ZtTestText(ZtNameGetString(made->GetName())), "New");
        EXPECT_EQ(made->GetRect().width, 77);
        EXPECT_NE(made->GetId(), 0u);
        if (c.type == 50) {
            // A menu's flags are fixed, visible among them.
            EXPECT_EQ(made->GetFlags(), 0x20142947u);
        } else {
            EXPECT_FALSE(made->IsVisible(false));
        }
        // The template goes back to being ownerless and visible.
        EXPECT_EQ(c.source->GetOwner(), nullptr);
        EXPECT_TRUE(c.source->IsVisible(false));
        static_cast<ZtControl*>(made)->Delete();
        made->ScheduleDeletion(false);
    }
    g_templateButton = saved_button;
    g_templateImage = saved_image;
    g_templatePlayer = saved_player;
    g_menubar = saved_menubar;
    g_defaultMenubar = saved_default_menubar;
}

TEST_F(ObjectCreationTest, AControlMadeUnderTheMouseTakesTheMouse)
{
    ZtButton button;
    button.ZtObject::SetRect({10, 10, 40, 20});
    ZtButton* saved_button = std::exchange(g_templateButton, &button);
    ZtStack* saved_mouse_stack = std::exchange(g_mouseStack, &m_one);
    ZtPoint saved_mouse = std::exchange(g_mousePosition, ZtPoint{20, 15});
    ZtCard* card = m_one.GetCard();
    card->Open();
    struct Case
    {
        bool hidden;
        bool takes_mouse;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.hidden);
        ZtExecContext context;
        ZtInterfaceExecCreateControl(context, nullptr, kZtChunkTypeButton, nullptr, c.hidden);
        ASSERT_EQ(context.GetStatus(), kZtExecStatusNormal);
        ZtControl* made = card->GetNthObject(1, kZtChunkTypeButton, 0);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(g_mouseControl == made, c.takes_mouse);
        EXPECT_EQ(card->GetMouseObject() == made, c.takes_mouse);
        made->Delete();
        made->ScheduleDeletion(false);
    }
    card->Close();
    g_mouseStack = saved_mouse_stack;
    g_mousePosition = saved_mouse;
    g_templateButton = saved_button;
}

TEST_F(ObjectCreationTest, ResettingEachTemplateMakesAFreshOneOfItsType)
{
    struct Case
    {
        uint32_t code;
        uint32_t type;
    };
    const Case kCases[] = {
        {5, kZtChunkTypeButton}, {8, kZtChunkTypeField}, {11, 53}, {12, 52}, {4, 42}, {15, 43},
        {9, kZtChunkTypeGraphic}, {7, kZtChunkTypeEps},
    };
    // Resetting frees the template it replaces: the engine's own ones are put aside meanwhile.
    ZtButton* saved_button = std::exchange(g_templateButton, nullptr);
    ZtField* saved_field = std::exchange(g_templateField, nullptr);
    ZtImage* saved_image = std::exchange(g_templateImage, nullptr);
    ZtPlayer* saved_player = std::exchange(g_templatePlayer, nullptr);
    ZtAudioClip* saved_audio_clip = std::exchange(g_templateAudioClip, nullptr);
    ZtVideoClip* saved_video_clip = std::exchange(g_templateVideoClip, nullptr);
    ZtGraphic* saved_graphic = std::exchange(g_templateGraphic, nullptr);
    ZtEps* saved_eps = std::exchange(g_templateEps, nullptr);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        ZtExecContext context;
        ZtInterfaceExecResetTemplate(context, c.code);
        ZtObject* first = ZtInterfaceGetTemplate(c.code);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetType(), c.type);
        first->StoreNameFromCString("Preset");
        ZtInterfaceExecResetTemplate(context, c.code);
        ZtObject* fresh = ZtInterfaceGetTemplate(c.code);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->GetType(), c.type);
        EXPECT_EQ(ZtTestText(ZtNameGetString(fresh->GetName())), "");
    }
    delete std::exchange(g_templateButton, saved_button);
    delete std::exchange(g_templateField, saved_field);
    delete std::exchange(g_templateImage, saved_image);
    delete std::exchange(g_templatePlayer, saved_player);
    delete std::exchange(g_templateAudioClip, saved_audio_clip);
    delete std::exchange(g_templateVideoClip, saved_video_clip);
    delete std::exchange(g_templateGraphic, saved_graphic);
    delete std::exchange(g_templateEps, saved_eps);
}

TEST_F(ObjectCreationTest, DeleteWithoutAnObjectTakesTheFieldSelectionThenThePaintedRegion)
{
    struct Case
    {
        bool field_active;
        bool selected;
        uint32_t start, end;
        bool image_painted;
        const char* text_after;
        int image_deletions;
    };
    const Case kCases[] = {
        // The field's selected text goes, even while an image is painted.
        {true, true, 1, 3, true, "ade", 0},
        // A field without selected text keeps it, and the delete goes no further.
        {true, true, 2, 2, true, "abcde", 0},
        {true, false, 0, 0, true, "abcde", 0},
        // Without a field selection, the region selected in the painted image is cleared.
        {false, true, 1, 3, true, "abcde", 1},
    };
    ZtField* saved_field = g_activeField;
    ZtImage* saved_image = g_editedImage;
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        SelectingField field;
        ASSERT_TRUE(field.SetText(nullptr, Text("abcde"), false));
        field.selected = c.selected;
        field.start = c.start;
        field.end = c.end;
        // An image of two opaque pixels, all of it selected.
        ZtImage image;
        ZtImageBitmap* pixels = nullptr;
        ASSERT_TRUE(ZtImageBitmapCreate(2, 1, pixels));
        ZtImageBitmapFill(pixels, 0xFF102030);
        ASSERT_TRUE(image.SetBitmap(pixels, 1.0));
        ZtImageBitmapDestroy(pixels);
        image.ZtObject::SetRect({0, 0, 2, 1});
        uint32_t tool = g_tool;
        image.SelectAll();
        ASSERT_NE(image.GetMutableRep(), nullptr);
        g_activeField = c.field_active ? &field : nullptr;
        g_editedImage = c.image_painted ? &image : nullptr;
        ZtExecContext context;
        ZtInterfaceExecDelete(context);
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
        EXPECT_EQ(ZtTestText(field.GetText()), c.text_after);
        bool cleared = image.GetMutableRep()->GetCanvas()->pixels[0] == 0;
        EXPECT_EQ(cleared ? 1 : 0, c.image_deletions);
        image.EndSelection();
        g_tool = tool;
        if (c.field_active && c.selected && c.start != c.end) {
            EXPECT_FALSE(field.selected) << "the selection is dropped";
        }
        g_activeField = nullptr;
        g_editedImage = nullptr;
    }
    g_activeField = saved_field;
    g_editedImage = saved_image;
}

} // namespace

namespace {

// An array of the pairs, its values strings, or (for a value "[n]") an array of n entries.
ZtArrayRef MakeArray(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    ZtArrayRef array = nullptr;
    EXPECT_TRUE(ZtArrayCreateMutable(array));
    for (const auto& [key, text] : pairs) {
        ZtValueRef value = nullptr;
        if (text[0] == '[') {
            ZtArrayRef inner = nullptr;
            EXPECT_TRUE(ZtArrayCreateMutable(inner));
            for (int i = 0; i < text[1] - '0'; i++) {
                const char name[] = {'k', char('0' + i), 0};
                EXPECT_TRUE(ZtArrayStoreValue(inner, false, ZtNAME(name), kZtTrue));
            }
            value = inner;
        } else {
            value = ZtTestString(text);
        }
        EXPECT_TRUE(ZtArrayStoreValue(array, false, ZtNAME(key), value));
        ZtValueRelease(value);
    }
    return array;
}

TEST_F(ObjectCreationTest, AWidgetImportedFromAnArrayTakesItsKindAndStateExportingGivesThemBack)
{
    struct Case
    {
        std::initializer_list<std::pair<const char*, const char*>> pairs;
        bool in_group;
        bool locked;
        std::vector<int> codes;
        const char* kind;
        uint32_t state_count;
    };
    const Case kCases[] = {
        {{{"$kind", "com.example.clock"}, {"$state", "[2]"}}, false, false, {}, "com.example.clock", 2},
        {{{"$kind", "com.example.clock"}, {"$state", "[1]"}}, true, false, {}, "com.example.clock", 1},
        // A missing state or kind makes no widget.
        {{{"$kind", "com.example.clock"}}, false, false, {873}, nullptr, 0},
        {{{"$state", "[1]"}}, false, false, {873}, nullptr, 0},
        {{{"$kind", "com.example.clock"}, {"$state", "hands"}}, false, false, {873}, nullptr, 0},
        {{{"$kind", "com.example.clock"}, {"$state", "[1]"}}, false, true, {134}, nullptr, 0},
    };
    ZtCard* card = m_one.GetCard();
    ZtGroup* box = PlaceGroup(card, "Box");
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        ZtExecErrors.Clear();
        g_lastWidget = nullptr;
        m_one.SetFlag(kZtStackFlagCantModify, c.locked);
        ZtArrayRef array = MakeArray(c.pairs);
        ZtExecContext context;
        ZtInterfaceExecImportObjectFromArray(context, array, c.in_group ? static_cast<ZtObject*>(box) : nullptr);
        ZtValueRelease(array);
        m_one.SetFlag(kZtStackFlagCantModify, false);
        EXPECT_EQ(ZtScriptRunTest::Codes(ZtExecErrors), c.codes);
        if (c.kind == nullptr) {
            EXPECT_EQ(g_lastWidget, nullptr);
            continue;
        }
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
        ASSERT_NE(g_lastWidget, nullptr);
        EXPECT_EQ(g_lastWidget->GetOwner(), c.in_group ? static_cast<ZtObject*>(box) : card);
        EXPECT_NE(g_lastWidget->GetId(), 0u);
        // Exporting gives the kind and the state back under the same keys.
        ZtArrayRef exported = nullptr;
        ZtInterfaceEvalObjectAsArray(context, g_lastWidget, exported);
        ASSERT_NE(exported, nullptr);
        EXPECT_EQ(ZtArrayGetCount(exported), 2u);
        ZtValueRef kind = nullptr;
        ZtValueRef state = nullptr;
        ASSERT_TRUE(ZtArrayFetchValue(exported, false, ZtNAME("$kind"), kind));
        ASSERT_TRUE(ZtArrayFetchValue(exported, false, ZtNAME("$state"), state));
        ZtStringRef kind_text = nullptr;
        ASSERT_TRUE(context.ConvertToString(kind, kind_text));
        EXPECT_EQ(ZtTestText(kind_text), c.kind);
        ZtValueRelease(kind_text);
        EXPECT_EQ(ZtArrayGetCount(static_cast<ZtArrayRef>(state)), c.state_count);
        ZtValueRelease(exported);
    }
}

TEST_F(ObjectCreationTest, ExportingAnythingButAWidgetGivesTheEmptyArrayAnUnreadableWidgetFails)
{
    ZtExecContext context;
    ZtArrayRef exported = nullptr;
    ZtInterfaceEvalObjectAsArray(context, PlaceGroup(m_one.GetCard(), "Box"), exported);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    ASSERT_NE(exported, nullptr);
    EXPECT_TRUE(ZtArrayIsEmpty(exported));
    ZtValueRelease(exported);

    TestWidget widget;
    widget.kind = "com.example.clock";
    g_unreadableState = true;
    exported = nullptr;
    ZtInterfaceEvalObjectAsArray(context, &widget, exported);
    g_unreadableState = false;
    EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
    EXPECT_EQ(exported, nullptr);
}

TEST_F(ObjectCreationTest, BackAndForwardCallTheWidgetsOwnHandlers)
{
    TestWidget widget;
    widget.kind = "com.example.browser";
    g_widgetCalls.clear();
    ZtExecContext context;
    ZtInterfaceExecGoBackInWidget(context, &widget);
    ZtInterfaceExecGoForwardInWidget(context, &widget);
    EXPECT_EQ(g_widgetCalls, (std::vector<std::string>{"com.example.browser: OnGoBack (0)",
                                                        "com.example.browser: OnGoForward (0)"}));
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
}

} // namespace
