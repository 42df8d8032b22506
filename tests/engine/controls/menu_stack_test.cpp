// Menu stacks: the card's border, three-D look and colours by look, theme and kind of item; the
// offset of an option menu's current item and where the menu opens for it; and the item a key
// reports.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/theme.h"
#include "engine/text/field.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

// A theme with an identifier, a family and the menus' colours.
class MenuTheme : public ZtTheme
{
public:
    MenuTheme(uint32_t id, uint32_t family) : m_id(id), m_family(family) {}
    bool IsLoaded() const override { return true; }
    uint32_t GetThemeId() const override { return m_id; }
    uint32_t GetThemeFamilyId() const override { return m_family; }
    bool GetColor(uint32_t widget, uint32_t kind, ZtStringRef& r_color) override
    {
        static const char* const kColors[] = {"10,20,30", "40,50,60", "70,80,90", "100,110,120"};
        r_color = ZtTestString(widget == 60 && kind < 4 ? kColors[kind] : "");
        return true;
    }

private:
    uint32_t m_id, m_family;
};

constexpr uint32_t kThreeD = 0x100;

ZtColor Grey(uint16_t r, uint16_t g, uint16_t b)
{
    return ZtColor{uint16_t(r * 0x101), uint16_t(g * 0x101), uint16_t(b * 0x101)};
}

class MenuStackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        m_saved_look = g_lookAndFeel;
        m_saved_theme = g_theme;
    }
    void TearDown() override
    {
        g_lookAndFeel = m_saved_look;
        g_theme = m_saved_theme;
        ZtEngineReleaseNames();
    }
    // A menu stack owned by `button`, of `count` items 20 pixels high (fields when `list`).
    static ZtStack* MakeMenu(ZtButton* button, uint32_t count, bool list)
    {
        auto* menu = new ZtStack;
        menu->SetOwner(button);
        ZtControl* ring = nullptr;
        for (uint32_t i = 0; i < count; ++i) {
            ZtControl* item = list ? static_cast<ZtControl*>(new ZtField) : new ZtButton;
            item->SetRect({2, int16_t(2 + 20 * i), 96, 20});
            item->AppendTo(ring);
        }
        EXPECT_TRUE(menu->MakeMenuStack(ring, 100, uint16_t(4 + 20 * count)));
        return menu;
    }

    uint16_t m_saved_look = 0;
    ZtTheme* m_saved_theme = nullptr;
};

TEST_F(MenuStackTest, TheCardAndColoursFollowTheLookTheThemeAndTheItems)
{
    struct Case
    {
        const char* what;
        uint16_t look;
        uint32_t theme, family; // 0: no theme
        bool list;
        bool button_sets_back;
        int border;       // the card's border width
        bool three_d_off; // the card's "threed" turned off
        bool back_set;    // the stack has a back colour of its own
        ZtColor back;
    };
    const ZtColor white = Grey(255, 255, 255);
    const Case kCases[] = {
        {"Motif buttons", 2, 0, 0, false, false, 2, false, false, {}},
        {"Motif list", 2, 0, 0, true, false, 2, false, false, {}},
        {"a list outside Motif", 5, 0, 0, true, false, 1, true, false, {}},
        {"Macintosh buttons", 4, 0, 0, false, false, 1, true, false, {}},
        {"a theme of the Macintosh family", 2, 9, 4, false, false, 1, true, false, {}},
        {"the Windows theme", 2, 6, 5, false, false, 1, true, true, Grey(70, 80, 90)},
        {"the Windows theme, a back colour of the button's own", 2, 6, 5, false, true, 1, true, false, {}},
        {"the list theme", 2, 7, 0, true, false, 0, false, true, white},
        {"the list theme, a back colour of the button's own", 2, 7, 0, true, true, 0, false, false, {}},
    };
    for (const Case& c : kCases) {
        g_lookAndFeel = c.look;
        MenuTheme theme(c.theme, c.family);
        g_theme = c.theme != 0 ? &theme : nullptr;
        ZtButton button;
        button.SetColor(kZtColorSlotFore, Grey(1, 2, 3), nullptr);
        if (c.button_sets_back) button.SetColor(kZtColorSlotBack, Grey(4, 5, 6), nullptr);
        ZtStack* menu = MakeMenu(&button, 2, c.list);
        ZtCard* card = menu->GetCard();
        ASSERT_NE(card, nullptr) << c.what;
        EXPECT_EQ(card->GetBorderWidth(), c.border) << c.what;
        ZtCard plain;
        EXPECT_EQ(card->GetFlags() & kThreeD, c.three_d_off ? 0u : plain.GetFlags() & kThreeD) << c.what;
        EXPECT_NE(card->GetFlags() & kZtCardFlagShowBorder, 0u) << c.what;
        ZtColor back = {};
        EXPECT_EQ(menu->GetColor(kZtColorSlotBack, back), c.back_set) << c.what;
        if (c.back_set) {
            EXPECT_EQ(back.red, c.back.red) << c.what;
            EXPECT_EQ(back.blue, c.back.blue) << c.what;
        }
        ZtColor other = {};
        // Under the Windows theme the colours the button leaves come from the theme; its own stay its.
        bool windows = c.theme == 6;
        EXPECT_EQ(menu->GetColor(kZtColorSlotBorder, other), windows) << c.what;
        EXPECT_EQ(menu->GetColor(kZtColorSlotHilite, other), windows) << c.what;
        EXPECT_FALSE(menu->GetColor(kZtColorSlotFore, other)) << c.what << ": the button sets its own";
        delete menu;
    }
}

TEST_F(MenuStackTest, TheItemsTakeTheStacksNextIdsInRingOrder)
{
    ZtButton button;
    auto* menu = new ZtStack;
    menu->SetOwner(&button);
    menu->StoreId(1000);
    ZtControl* ring = nullptr;
    std::vector<ZtControl*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(new ZtButton);
        items.back()->SetRect({2, int16_t(2 + 20 * i), 96, 20});
        items.back()->AppendTo(ring);
    }
    ASSERT_TRUE(menu->MakeMenuStack(ring, 100, 64));
    EXPECT_EQ(items[0]->GetId(), 1001u);
    EXPECT_EQ(items[1]->GetId(), 1002u);
    EXPECT_EQ(items[2]->GetId(), 1003u);
    EXPECT_EQ(menu->GetId(), 1003u) << "the card takes no id of the counter";
    delete menu;
}

TEST_F(MenuStackTest, AnOptionMenuCentresItsCurrentItemOnTheButton)
{
    ZtDispatcher dispatcher;
    ZtDispatcher* saved_dispatcher = g_dispatcher;
    g_dispatcher = &dispatcher;
    g_lookAndFeel = 2;
    g_theme = nullptr;
    ZtButton button;
    ZtStack* menu = MakeMenu(&button, 3, false);
    struct Case
    {
        uint32_t item;
        uint16_t offset;
    };
    // Items of 20 pixels from 2 down: the middle of the second is 32; no fifth item, the default.
    const Case kCases[] = {{1, 12}, {2, 32}, {3, 52}, {5, 9}};
    for (const Case& c : kCases) {
        menu->SetOptionItemOffset(c.item, 9);
        EXPECT_EQ(menu->GetOptionItemOffset(), c.offset) << c.item;
    }
    // Opened for the second item over a button 80 by 20 at (100, 300): the item's middle (32 below
    // the menu's top) is the button's middle, the menu centred across it.
    menu->SetOptionItemOffset(2, 10);
    menu->OpenWithMode({100, 300, 80, 20}, 9);
    ZtRectangle rect = menu->GetRect();
    EXPECT_EQ(rect.y + 32, 300 + 10);
    EXPECT_EQ(rect.x + rect.width / 2, 100 + 40);
    menu->Close();
    delete menu;
    g_dispatcher = saved_dispatcher;
}

TEST_F(MenuStackTest, AKeyReportsTheFocusedItemAndLeavesTheMenuUnfocused)
{
    g_lookAndFeel = 2;
    g_theme = nullptr;
    ZtButton button;
    ZtStack* menu = MakeMenu(&button, 3, false);
    ZtCard* card = menu->GetCard();
    auto* second = static_cast<ZtButton*>(card->GetNthObject(2, kZtChunkTypeButton, 0));
    ASSERT_NE(second, nullptr);
    ZtStringRef label = ZtTestString("Second");
    second->StoreLabel(label);
    ZtValueRelease(label);
    second->ChangeFlags(kZtObjectFlagTraversal, true);
    card->FocusObject(second);
    ASSERT_EQ(card->GetFocused(), second);

    ZtStringRef text = nullptr;
    uint16_t number = 0;
    menu->MenuKeyDown(kZtEmptyString, 'x', text, number);
    EXPECT_EQ(ZtTestText(text), "Second");
    EXPECT_EQ(number, 2u);
    EXPECT_EQ(card->GetFocused(), nullptr);
    ZtValueRelease(text);

    // Nothing focused: no item, the number left as it was.
    number = 7;
    menu->MenuKeyDown(kZtEmptyString, 'x', text, number);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(number, 7u);
    delete menu;
}

} // namespace
