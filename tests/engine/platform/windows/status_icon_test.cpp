// The status icon: menus built from text (separators, disabled items, nesting, item data), pick
// paths, showing and removing the icon with its tool tip, and the icon's notifications reaching the
// current card of the default stack.

#include "engine/platform/windows/status_icon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/windows_screen.h"
#include "platform/win32/include/zt_win32_shell_notify.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/stack_tree.h"
#include "tests/support/test_text.h"

namespace {

// The menu as text: one line per item, indented by its depth: "id label [data] flags".
void Describe(HMENU menu, int depth, std::string& r_text)
{
    for (int index = 0; index < GetMenuItemCount(menu); ++index) {
        char16_t label[64] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_TYPE;
        info.dwTypeData = label;
        info.cch = 64;
        ASSERT_TRUE(GetMenuItemInfoW(menu, UINT(index), TRUE, &info));
        r_text.append(size_t(depth), ' ');
        r_text.append(std::to_string(info.wID));
        r_text.push_back(' ');
        if (info.fType == MFT_SEPARATOR) {
            r_text += "---";
        } else {
            for (const char16_t* unit = label; *unit != 0; ++unit)
                r_text += char(*unit);
        }
        r_text += " [";
        for (const char16_t* unit = reinterpret_cast<const char16_t*>(info.dwItemData); *unit != 0; ++unit)
            r_text += char(*unit);
        r_text += "]";
        if (info.fState == MFS_DISABLED) r_text += " disabled";
        r_text += "\n";
        if (info.hSubMenu != nullptr) Describe(info.hSubMenu, depth + 1, r_text);
    }
}

std::string MenuText(const char16_t* text)
{
    HMENU menu = ZtWindowsMenuFromText(text);
    if (menu == nullptr) return "<none>";
    std::string described;
    Describe(menu, 0, described);
    ZtWindowsFreeMenuItemData(menu);
    DestroyMenu(menu);
    return described;
}

TEST(StatusMenuTest, TextLinesBecomeItems)
{
    struct Case
    {
        const char16_t* text;
        const char* menu;
    };
    const Case kCases[] = {
        {u"File\n\tSave|save", "1 File [File]\n 2 Save [save]\n"},
        {u"Open\n-\nQuit|q", "1 Open [Open]\n2 --- [-]\n3 Quit [q]\n"},
        // One parenthesis disables (and stays in the label); two do not.
        {u"(Gone\n((Kept", "1 (Gone [(Gone] disabled\n2 ((Kept [((Kept]\n"},
        // Nesting at every level, back out to the top.
        {u"A\n\tB\n\t\tC|c\n\tD\nE", "1 A [A]\n 2 B [B]\n  3 C [c]\n 4 D [D]\n5 E [E]\n"},
        // An empty line is an item too; a tag after the bar may be empty.
        {u"X|\n\nY", "1 X [X]\n2  []\n3 Y [Y]\n"},
        {u"", "<none>"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MenuText(c.text), c.menu);
}

TEST(StatusMenuTest, PickPathsJoinTheTextsOfTheEnclosingItems)
{
    HMENU menu = ZtWindowsMenuFromText(u"File\n\tSave|save\n\tExport\n\t\tPNG|png\nQuit");
    ASSERT_NE(menu, nullptr);
    struct Case
    {
        UINT id;
        bool found;
        const char16_t* path;
    };
    const Case kCases[] = {
        {2, true, u"File|save"}, {4, true, u"File|Export|png"}, {5, true, u"Quit"}, {1, true, u"File"},
        {9, false, u""},
    };
    for (const Case& c : kCases) {
        std::u16string path;
        EXPECT_EQ(ZtWindowsFindMenuPickPath(menu, c.id, path), c.found) << c.id;
        EXPECT_EQ(path, c.path) << c.id;
    }
    ZtWindowsFreeMenuItemData(menu);
    DestroyMenu(menu);
}

class StatusIconTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen_.Open());
        stack_ = tree_.AddStack("main");
        card_ = tree_.AddCard(stack_, 1001, "first");
        ZtImage* image = tree_.Place(card_, new ZtImage, 77, "icon");
        ZtImageBitmap* bitmap = nullptr;
        ASSERT_TRUE(ZtImageBitmapCreate(8, 8, bitmap));
        for (uint32_t i = 0; i < 64; ++i)
            bitmap->pixels[i] = 0xFF00FF00;
        ASSERT_TRUE(image->SetBitmap(bitmap, 1.0));
        ZtImageBitmapDestroy(bitmap);
        std::string text;
        for (const char* message :
             {"statusIconClick", "statusIconDoubleClick", "statusIconMenuPick", "statusIconMenuOpening"})
            text += std::string("on ") + message + " p\nput \"" + message + "\" && p & cr after $log\nend " +
                    message + "\n";
        ZtStringRef script = ZtTestString(text.c_str());
        card_->SetScriptText(script);
        ZtValueRelease(script);
    }
    void TearDown() override
    {
        ZtWin32SetMenuPicker(nullptr, nullptr);
        screen_.Close(true);
    }
    void Configure(uint32_t image, const char* menu, const char* tooltip)
    {
        ZtStringRef menu_text = menu != nullptr ? ZtTestString(menu) : nullptr;
        ZtStringRef tip = tooltip != nullptr ? ZtTestString(tooltip) : nullptr;
        screen_.ConfigureStatusIcon(image, menu_text, tip);
        ZtValueRelease(menu_text);
        ZtValueRelease(tip);
    }
    void Notify(UINT mouse_message)
    {
        SendMessageW(screen_.GetHiddenWindow(), kZtStatusIconMessage, 1, mouse_message);
    }

    ZtTestLogScope log_;
    ZtTestStackTree tree_;
    ZtWindowsScreen screen_;
    ZtStack* stack_ = nullptr;
    ZtCard* card_ = nullptr;
};

TEST_F(StatusIconTest, TheIconIsShownChangedAndRemoved)
{
    const std::string long_tip(200, 't');
    Configure(77, "One\nTwo", long_tip.c_str());
    NOTIFYICONDATAW data;
    ASSERT_TRUE(ZtWin32GetNotifyIcon(screen_.GetHiddenWindow(), 1, &data));
    EXPECT_TRUE(screen_.IsStatusIconShown());
    EXPECT_EQ(data.uCallbackMessage, kZtStatusIconMessage);
    EXPECT_EQ(std::u16string(data.szTip), std::u16string(127, u't'));
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(data.hIcon, &info));
    EXPECT_TRUE(info.fIcon);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(GetMenuItemCount(screen_.GetStatusIconMenu()), 2);

    // A change keeps one icon and makes the menu again; an empty menu text gives none.
    Configure(77, "", "short");
    ASSERT_TRUE(ZtWin32GetNotifyIcon(screen_.GetHiddenWindow(), 1, &data));
    EXPECT_EQ(std::u16string(data.szTip), u"short");
    EXPECT_EQ(screen_.GetStatusIconMenu(), nullptr);

    // An image that does not exist removes the icon, as no image does.
    Configure(78, "One", nullptr);
    EXPECT_FALSE(ZtWin32GetNotifyIcon(screen_.GetHiddenWindow(), 1, &data));
    EXPECT_FALSE(screen_.IsStatusIconShown());
    EXPECT_EQ(screen_.GetStatusIconMenu(), nullptr);
}

TEST_F(StatusIconTest, ClicksAndDoubleClicksReachTheCurrentCard)
{
    Configure(77, nullptr, nullptr);
    for (UINT message : {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP, 0x405u, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                         WM_RBUTTONDBLCLK, WM_RBUTTONUP, WM_MOUSEMOVE, WM_RBUTTONDOWN})
        Notify(message);
    // The release after a double click sends nothing; without a menu a right press does nothing.
    EXPECT_EQ(ZtTestLoggedValues(),
              (std::vector<std::string>{"statusIconClick 1", "statusIconClick 2", "statusIconClick 3",
                                        "statusIconClick 3", "statusIconDoubleClick 1",
                                        "statusIconDoubleClick 2"}));
}

UINT WINAPI PickSecond(HMENU, int, int, void* context)
{
    return *static_cast<UINT*>(context);
}

TEST_F(StatusIconTest, ARightPressOpensTheMenuAndSendsThePick)
{
    Configure(77, "File\n\tSave|save\n-\nQuit", nullptr);
    struct Case
    {
        UINT pick;
        std::vector<std::string> logged;
    };
    const std::vector<Case> kCases = {
        {2, {"statusIconMenuOpening ", "statusIconMenuPick File|save"}},
        {4, {"statusIconMenuOpening ", "statusIconMenuPick Quit"}},
        // Nothing picked, or an id that is no item: only the opening, or an empty path.
        {0, {"statusIconMenuOpening "}},
        {40, {"statusIconMenuOpening ", "statusIconMenuPick "}},
    };
    UINT pick = 0;
    for (const Case& c : kCases) {
        ZtTestClearLog();
        pick = c.pick;
        ZtWin32SetMenuPicker(PickSecond, &pick);
        Notify(WM_RBUTTONDOWN);
        EXPECT_EQ(ZtTestLoggedValues(), c.logged) << c.pick;
    }
    // Without a default stack the notifications are dropped.
    g_defaultStack = nullptr;
    ZtTestClearLog();
    Notify(WM_LBUTTONUP);
    Notify(WM_RBUTTONDOWN);
    EXPECT_TRUE(ZtTestLoggedValues().empty());
}

} // namespace
