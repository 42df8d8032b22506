// Popup menus and the notification area of the host layer.

#include "platform/win32/include/zt_win32_menu.h"

#include <gtest/gtest.h>

#include "platform/win32/include/zt_win32_shell_notify.h"

namespace {

// Checks popup menus and notification icons by changing them through the Win32 calls and reading
// the result back. Item fills the descriptor for one menu entry, and the menu test inserts
// several, looks them up by position and by id, lets PickSeven choose in place of a user, then
// destroys the menu. The icon test takes one icon through add, modify and delete, where each step
// depends on the state left by the one before.
MENUITEMINFOW Item(UINT id, const char16_t* text, UINT state = MFS_ENABLED, HMENU submenu = nullptr)
{
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    // The mask names the fields that count; without MIIM_SUBMENU, for example, hSubMenu would be
    // ignored.
    info.fMask = MIIM_ID | MIIM_TYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_DATA;
    info.fType = text == nullptr ? MFT_SEPARATOR : MFT_STRING;
    info.dwTypeData = const_cast<char16_t*>(text);
    info.fState = state;
    info.wID = id;
    info.hSubMenu = submenu;
    // Deriving the data from the id (7 gives 70) lets the test check it without another column in
    // its table.
    info.dwItemData = id * 10;
    return info;
}

UINT WINAPI PickSeven(HMENU, int x, int, void*)
{
    // Choosing by x lets one hook give both outcomes: a pick at 5 and no pick elsewhere.
    return x == 5 ? 7 : 0;
}

TEST(MenuTest, ItemsAreInsertedByPositionAndReadByPositionOrId)
{
    HMENU sub = CreatePopupMenu();
    HMENU menu = CreatePopupMenu();
    MENUITEMINFOW items[] = {Item(1, u"One"), Item(3, nullptr), Item(7, u"Seven", MFS_DISABLED, sub)};
    for (UINT i = 0; i < 3; ++i)
        ASSERT_TRUE(InsertMenuItemW(menu, i, TRUE, &items[i]));
    // Goes in ahead of the separator, so the ids run 1, 2, 3, 7 at positions 0 to 3.
    MENUITEMINFOW before = Item(2, u"Two");
    ASSERT_TRUE(InsertMenuItemW(menu, 1, TRUE, &before));
    EXPECT_EQ(GetMenuItemCount(menu), 4);

    struct Case
    {
        UINT item;
        BOOL by_position;
        UINT id;
        UINT type;
        const char16_t* text;
        UINT state;
        HMENU submenu;
    };
    // The rows read by id can't pass as positions: position 3 holds id 7, not the separator, and
    // position 7 doesn't exist.
    const Case kCases[] = {
        {0, TRUE, 1, MFT_STRING, u"One", MFS_ENABLED, nullptr},
        {1, TRUE, 2, MFT_STRING, u"Two", MFS_ENABLED, nullptr},
        {3, FALSE, 3, MFT_SEPARATOR, u"", MFS_ENABLED, nullptr},
        {7, FALSE, 7, MFT_STRING, u"Seven", MFS_DISABLED, sub},
    };
    for (const Case& c : kCases) {
        // The leading '?' shows that reading a separator really stores an empty string.
        char16_t text[16] = {u'?'};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_TYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_DATA;
        info.dwTypeData = text;
        info.cch = 16;
        ASSERT_TRUE(GetMenuItemInfoW(menu, c.item, c.by_position, &info)) << c.item;
        EXPECT_EQ(info.wID, c.id);
        EXPECT_EQ(info.fType, c.type);
        EXPECT_EQ(std::u16string(text), c.text);
        EXPECT_EQ(info.fState, c.state);
        EXPECT_EQ(info.hSubMenu, c.submenu);
        EXPECT_EQ(info.dwItemData, c.id * 10);
    }
    MENUITEMINFOW missing = {};
    missing.cbSize = sizeof missing;
    EXPECT_FALSE(GetMenuItemInfoW(menu, 9, TRUE, &missing));
    // Position 0 was read successfully above, so only the changed size can make this call fail.
    missing.cbSize = 48;
    EXPECT_FALSE(GetMenuItemInfoW(menu, 0, TRUE, &missing));

    // The hook stands in for the user (the menu on the screen is driven by the desktop tests):
    // TrackPopupMenu answers what it picks, and nothing when it leaves the menu.
    ZtWin32SetMenuPicker(PickSeven, nullptr);
    // TPM_RETURNCMD makes the result the chosen id, so no owner window is needed to receive a
    // command.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 6, 5, 0, nullptr, nullptr), 0);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 5, 5, 0, nullptr, nullptr), 7);
    // The hook isn't tied to this menu, so leaving it set would answer for later menus too.
    ZtWin32SetMenuPicker(nullptr, nullptr);

    // Destroying the menu destroys its submenus.
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_EQ(GetMenuItemCount(menu), -1);
}

TEST(ShellNotifyTest, IconsAreAddedChangedAndDeletedOnce)
{
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.lpszClassName = u"NotifyTestClass";
    RegisterClassExW(&window_class);
    HWND window =
        CreateWindowExW(0, u"NotifyTestClass", u"", WS_POPUP, 0, 0, 4, 4, nullptr, nullptr, nullptr, nullptr);
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_TIP;
    data.uCallbackMessage = 1025;
    // copy adds no terminator; the zeroed structure supplies it.
    std::u16string(u"tip").copy(data.szTip, 3);
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data));
    EXPECT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));
    NOTIFYICONDATAW change = data;
    // With only NIF_TIP set, the modify concerns the tip alone, and the callback message must
    // still be 1025 afterwards.
    change.uFlags = NIF_TIP;
    std::u16string(u"new").copy(change.szTip, 3);
    EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &change));
    NOTIFYICONDATAW recorded;
    ASSERT_TRUE(ZtWin32GetNotifyIcon(window, 1, &recorded));
    EXPECT_EQ(recorded.uCallbackMessage, 1025u);
    EXPECT_EQ(std::u16string(recorded.szTip), u"new");
    EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &data));
    EXPECT_FALSE(ZtWin32GetNotifyIcon(window, 1, &recorded));
    // The icon is already deleted and the other fields were accepted before, so the refusal comes
    // from the size and not from a duplicate.
    data.cbSize = 40;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));
    DestroyWindow(window);
}

} // namespace
