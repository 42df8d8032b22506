// Popup menus: items with their types, states, ids, item data and submenus, kept for the process.
// No native menu is shown; a test hook stands in for the user who picks.

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_menu.h"

struct ZtWin32Menu
{
    struct Item
    {
        UINT type = MFT_STRING;
        UINT state = 0;
        UINT id = 0;
        HMENU submenu = nullptr;
        ULONG_PTR data = 0;
        std::u16string text;
    };
    std::vector<Item> items;
};

namespace {

struct MenuState
{
    std::recursive_mutex lock;
    std::unordered_set<HMENU> live;
    ZtWin32MenuPicker picker = nullptr;
    void* picker_context = nullptr;
};

MenuState& Menus()
{
    static MenuState s_state;
    return s_state;
}

typedef std::lock_guard<std::recursive_mutex> Lock;

ZtWin32Menu* Live(HMENU menu)
{
    if (Menus().live.count(menu) != 0) return menu;
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
}

// The index of the item, or -1.
int IndexOf(const ZtWin32Menu& menu, UINT item, BOOL by_position)
{
    if (by_position) return item < menu.items.size() ? int(item) : -1;
    for (size_t i = 0; i < menu.items.size(); ++i)
        if (menu.items[i].id == item) return int(i);
    return -1;
}

} // namespace

HMENU WINAPI CreatePopupMenu(void)
{
    auto* t_menu = new ZtWin32Menu;
    Lock t_lock(Menus().lock);
    Menus().live.insert(t_menu);
    return t_menu;
}

BOOL WINAPI DestroyMenu(HMENU menu)
{
    Lock t_lock(Menus().lock);
    ZtWin32Menu* t_menu = Live(menu);
    if (t_menu == nullptr) return FALSE;
    Menus().live.erase(t_menu);
    for (const ZtWin32Menu::Item& item : t_menu->items)
        if (item.submenu != nullptr) DestroyMenu(item.submenu);
    delete t_menu;
    return TRUE;
}

BOOL WINAPI IsMenu(HMENU menu)
{
    Lock t_lock(Menus().lock);
    return Menus().live.count(menu) != 0 ? TRUE : FALSE;
}

int WINAPI GetMenuItemCount(HMENU menu)
{
    Lock t_lock(Menus().lock);
    ZtWin32Menu* t_menu = Live(menu);
    return t_menu != nullptr ? int(t_menu->items.size()) : -1;
}

BOOL WINAPI InsertMenuItemW(HMENU menu, UINT item, BOOL by_position, const MENUITEMINFOW* info)
{
    Lock t_lock(Menus().lock);
    ZtWin32Menu* t_menu = Live(menu);
    if (t_menu == nullptr) return FALSE;
    if (info == nullptr || info->cbSize != sizeof(MENUITEMINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if ((info->fMask & MIIM_SUBMENU) != 0 && info->hSubMenu != nullptr && Live(info->hSubMenu) == nullptr)
        return FALSE;
    ZtWin32Menu::Item t_item;
    if ((info->fMask & MIIM_TYPE) != 0) {
        t_item.type = info->fType;
        if ((info->fType & MFT_SEPARATOR) == 0 && info->dwTypeData != nullptr) t_item.text = info->dwTypeData;
    }
    if ((info->fMask & MIIM_STATE) != 0) t_item.state = info->fState;
    if ((info->fMask & MIIM_ID) != 0) t_item.id = info->wID;
    if ((info->fMask & MIIM_SUBMENU) != 0) t_item.submenu = info->hSubMenu;
    if ((info->fMask & MIIM_DATA) != 0) t_item.data = info->dwItemData;
    int t_index = IndexOf(*t_menu, item, by_position);
    if (t_index < 0) t_index = int(t_menu->items.size());
    t_menu->items.insert(t_menu->items.begin() + t_index, t_item);
    return TRUE;
}

BOOL WINAPI GetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, MENUITEMINFOW* info)
{
    Lock t_lock(Menus().lock);
    ZtWin32Menu* t_menu = Live(menu);
    if (t_menu == nullptr) return FALSE;
    if (info == nullptr || info->cbSize != sizeof(MENUITEMINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int t_index = IndexOf(*t_menu, item, by_position);
    if (t_index < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ZtWin32Menu::Item& t_item = t_menu->items[size_t(t_index)];
    if ((info->fMask & MIIM_TYPE) != 0) {
        info->fType = t_item.type;
        if (info->dwTypeData != nullptr && info->cch > 0) {
            size_t t_count = std::min<size_t>(t_item.text.size(), info->cch - 1);
            t_item.text.copy(info->dwTypeData, t_count);
            info->dwTypeData[t_count] = 0;
        }
        info->cch = UINT(t_item.text.size());
    }
    if ((info->fMask & MIIM_STATE) != 0) info->fState = t_item.state;
    if ((info->fMask & MIIM_ID) != 0) info->wID = t_item.id;
    if ((info->fMask & MIIM_SUBMENU) != 0) info->hSubMenu = t_item.submenu;
    if ((info->fMask & MIIM_DATA) != 0) info->dwItemData = t_item.data;
    return TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND window, const RECT*)
{
    ZtWin32MenuPicker t_picker;
    void* t_context;
    {
        Lock t_lock(Menus().lock);
        if (Live(menu) == nullptr) return FALSE;
        t_picker = Menus().picker;
        t_context = Menus().picker_context;
    }
    const UINT t_id = t_picker != nullptr ? t_picker(menu, x, y, t_context) : 0;
    if ((flags & TPM_RETURNCMD) != 0) return BOOL(t_id);
    if (t_id != 0 && (flags & TPM_NONOTIFY) == 0 && window != nullptr) PostMessageW(window, 0x0111, t_id, 0);
    return TRUE;
}

BOOL WINAPI SetForegroundWindow(HWND window)
{
    if (!IsWindow(window)) return FALSE;
    SetActiveWindow(window);
    return TRUE;
}

void WINAPI ZtWin32SetMenuPicker(ZtWin32MenuPicker picker, void* context)
{
    Lock t_lock(Menus().lock);
    Menus().picker = picker;
    Menus().picker_context = context;
}
