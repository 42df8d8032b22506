// Popup menus: items with their types, states, ids, item data and submenus, kept for the process.
// With a display, TrackPopupMenu shows the menu in a pop-up window of its own that holds the
// pointer and the keyboard until an item is picked or the menu is left; a test hook may stand in
// for the user who picks.

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/win32/include/zt_win32_display.h"
#include "platform/win32/include/zt_win32_fonts.h"
#include "platform/win32/include/zt_win32_gdi.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_menu.h"
#include "platform/win32/include/zt_win32_pointer_grab.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/window_private.h"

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

namespace {

// The menu shown on the screen while TrackPopupMenu waits: its rows, the row under the pointer
// or the keys, and what was picked.
struct ShownMenu
{
    struct Row
    {
        std::u16string text;
        UINT id = 0;
        bool separator = false, usable = true, checked = false;
        RECT rect{0, 0, 0, 0};
    };
    std::vector<Row> rows;
    int hot = -1;
    UINT picked = 0;
    bool done = false;
    HFONT font = nullptr;
};

ShownMenu* g_shown = nullptr;

constexpr int kRowHeight = 22, kSeparatorHeight = 9, kMarkWidth = 22, kTextEnd = 20;

int RowAt(const ShownMenu& shown, POINT point)
{
    for (size_t i = 0; i < shown.rows.size(); ++i) {
        const RECT& r = shown.rows[i].rect;
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return int(i);
    }
    return -1;
}

// The next row that can be picked from `from` in `step`'s direction, wrapping; -1 for none.
int NextUsable(const ShownMenu& shown, int from, int step)
{
    const int count = int(shown.rows.size());
    for (int i = 1; i <= count; ++i) {
        const int at = ((from + step * i) % count + count) % count;
        if (!shown.rows[size_t(at)].separator && shown.rows[size_t(at)].usable) return at;
    }
    return -1;
}

void Pick(ShownMenu& shown, int row)
{
    if (row >= 0 && (shown.rows[size_t(row)].separator || !shown.rows[size_t(row)].usable)) return;
    shown.picked = row >= 0 ? shown.rows[size_t(row)].id : 0;
    shown.done = true;
}

void Paint(HWND window, ShownMenu& shown)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    RECT all;
    GetClientRect(window, &all);
    HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_MENU)),
           edge = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW)),
           hot = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    FillRect(dc, &all, edge);
    RECT inside{1, 1, all.right - 1, all.bottom - 1};
    FillRect(dc, &inside, back);
    HGDIOBJ old_font = SelectObject(dc, shown.font);
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < shown.rows.size(); ++i) {
        const ShownMenu::Row& row = shown.rows[i];
        if (row.separator) {
            RECT line{row.rect.left + 4, row.rect.top + kSeparatorHeight / 2, row.rect.right - 4,
                      row.rect.top + kSeparatorHeight / 2 + 1};
            FillRect(dc, &line, edge);
            continue;
        }
        const bool lit = int(i) == shown.hot;
        if (lit) FillRect(dc, &row.rect, hot);
        SetTextColor(dc, GetSysColor(!row.usable ? COLOR_GRAYTEXT
                                     : lit       ? COLOR_HIGHLIGHTTEXT
                                                 : COLOR_MENUTEXT));
        SIZE size{0, 0};
        const auto* text = reinterpret_cast<LPCWSTR>(row.text.c_str());
        GetTextExtentPoint32W(dc, text, int(row.text.size()), &size);
        const int y = row.rect.top + (kRowHeight - size.cy) / 2;
        if (row.checked) TextOutW(dc, row.rect.left + 6, y, reinterpret_cast<LPCWSTR>(u"\u2713"), 1);
        TextOutW(dc, row.rect.left + kMarkWidth, y, text, int(row.text.size()));
    }
    SelectObject(dc, old_font);
    DeleteObject(back);
    DeleteObject(edge);
    DeleteObject(hot);
    EndPaint(window, &paint);
}

LRESULT WINAPI ShownMenuProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    ShownMenu* shown = g_shown;
    if (shown == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    const POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    switch (message) {
    case WM_PAINT:
        Paint(window, *shown);
        return 0;
    case WM_MOUSEMOVE: {
        const int row = RowAt(*shown, point);
        const int hot =
            row >= 0 && !shown->rows[size_t(row)].separator && shown->rows[size_t(row)].usable ? row : -1;
        if (hot != shown->hot) {
            shown->hot = hot;
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // A press outside the menu leaves it, as on any desktop.
        if (RowAt(*shown, point) < 0) {
            RECT all;
            GetClientRect(window, &all);
            if (point.x < 0 || point.y < 0 || point.x >= all.right || point.y >= all.bottom) Pick(*shown, -1);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        const int row = RowAt(*shown, point);
        if (row >= 0) Pick(*shown, row);
        return 0;
    }
    case WM_KEYDOWN:
        if (wparam == VK_ESCAPE) {
            Pick(*shown, -1);
        } else if (wparam == VK_RETURN) {
            if (shown->hot >= 0) Pick(*shown, shown->hot);
        } else if (wparam == VK_UP || wparam == VK_DOWN) {
            const int next = NextUsable(*shown, shown->hot < 0 && wparam == VK_DOWN ? -1 : shown->hot,
                                        wparam == VK_DOWN ? 1 : -1);
            if (next >= 0 && next != shown->hot) {
                shown->hot = next;
                InvalidateRect(window, nullptr, FALSE);
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        Pick(*shown, -1);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

// Shows the menu's items at the point (kept on the screen) and answers the id picked, 0 for none.
// Submenus show as items of their own that are not picked.
UINT ShowMenu(HMENU menu, int x, int y, HWND owner)
{
    static const char16_t kClass[] = u"ZtHostMenuWindow";
    static bool s_registered = false;
    if (!s_registered) {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.style = CS_DROPSHADOW;
        window_class.lpfnWndProc = ShownMenuProcedure;
        window_class.lpszClassName = reinterpret_cast<LPCWSTR>(kClass);
        if (RegisterClassExW(&window_class) == 0) return 0;
        s_registered = true;
    }
    ShownMenu shown;
    {
        Lock lock(Menus().lock);
        ZtWin32Menu* items = Live(menu);
        if (items == nullptr) return 0;
        for (const ZtWin32Menu::Item& item : items->items) {
            ShownMenu::Row row;
            row.text = item.text;
            row.id = item.id;
            row.separator = (item.type & MFT_SEPARATOR) != 0;
            row.usable = (item.state & MFS_DISABLED) == 0 && item.submenu == nullptr && item.id != 0;
            row.checked = (item.state & MFS_CHECKED) != 0;
            shown.rows.push_back(std::move(row));
        }
    }
    if (shown.rows.empty()) return 0;
    LOGFONTW face{};
    face.lfHeight = -12;
    face.lfWeight = 400;
    const char16_t kFace[] = u"Sans";
    std::copy(std::begin(kFace), std::end(kFace), reinterpret_cast<char16_t*>(face.lfFaceName));
    shown.font = CreateFontIndirectW(&face);
    // The rows' sizes from their texts.
    int width = 100, height = 2;
    if (HDC measure = CreateCompatibleDC(nullptr)) {
        HGDIOBJ old_font = SelectObject(measure, shown.font);
        for (const ShownMenu::Row& row : shown.rows) {
            SIZE size{0, 0};
            GetTextExtentPoint32W(measure, reinterpret_cast<LPCWSTR>(row.text.c_str()), int(row.text.size()),
                                  &size);
            width = std::max(width, int(size.cx) + kMarkWidth + kTextEnd);
        }
        SelectObject(measure, old_font);
        DeleteDC(measure);
    }
    for (ShownMenu::Row& row : shown.rows) {
        const int row_height = row.separator ? kSeparatorHeight : kRowHeight;
        row.rect = RECT{1, height - 1, width - 1, height - 1 + row_height};
        height += row_height;
    }
    width = std::min(width, 2000);
    const int screen_width = GetSystemMetrics(SM_CXSCREEN), screen_height = GetSystemMetrics(SM_CYSCREEN);
    if (x + width > screen_width) x = std::max(0, x - width);
    if (y + height > screen_height) y = std::max(0, y - height);
    g_shown = &shown;
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, reinterpret_cast<LPCWSTR>(kClass),
                                  nullptr, WS_POPUP, x, y, width, height, owner, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        g_shown = nullptr;
        DeleteObject(shown.font);
        return 0;
    }
    // The menu opens where the click was, as a context menu does: it belongs to its owner.
    zt_win32::X11MarkPopup(window, zt_win32::X11PopupType::kPopupMenu, 0);
    ShowWindow(window, SW_SHOWNA);
    UpdateWindow(window);
    ZtWin32GrabPointer(window);
    SetCapture(window);
    MSG message;
    while (!shown.done) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The process is ending: the quit goes on to the loop that waits for it.
            if (got == 0) PostQuitMessage(int(message.wParam));
            break;
        }
        DispatchMessageW(&message);
    }
    g_shown = nullptr;
    ZtWin32UngrabPointer();
    if (GetCapture() == window) ReleaseCapture();
    DestroyWindow(window);
    DeleteObject(shown.font);
    return shown.done ? shown.picked : 0;
}

} // namespace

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
    // One menu at a time is shown; a menu asked for while one is open picks nothing.
    UINT t_id = 0;
    if (t_picker != nullptr)
        t_id = t_picker(menu, x, y, t_context);
    else if (zt_win32::X11Display() != nullptr && g_shown == nullptr)
        t_id = ShowMenu(menu, x, y, window);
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
