// Popup menus: items with their types, states, ids, item data and submenus, kept for the process.
// With a display, TrackPopupMenu shows the menu in a pop-up window of its own that holds the
// pointer and the keyboard until an item is picked or the menu is left, with each submenu opened
// from it in a window beside its row; a test hook may stand in for the user who picks.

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

// The menu shown on the screen while TrackPopupMenu waits: a column of windows, the menu and the
// submenus opened from it, each beside the row that opened it. The first window holds the pointer
// and the keyboard, so every press, motion and key comes to it and is sent on to the level it
// falls on.
struct ShownMenu
{
    struct Row
    {
        std::u16string text;
        UINT id = 0;
        HMENU submenu = nullptr;
        bool separator = false, usable = true, checked = false;
        RECT rect{0, 0, 0, 0};
    };
    struct Level
    {
        std::vector<Row> rows;
        int hot = -1;
        // The row whose submenu is shown as the next level, or -1.
        int open = -1;
        HWND window = nullptr;
        // The window's rectangle on the screen.
        RECT screen{0, 0, 0, 0};
    };
    std::vector<Level> levels;
    // The row the pointer rests on, whose level changes when the hover time is up.
    int pending_level = -1, pending_row = -1;
    UINT picked = 0;
    bool done = false;
    HFONT font = nullptr;
    HWND owner = nullptr;
};

ShownMenu* g_shown = nullptr;

constexpr int kRowHeight = 22, kSeparatorHeight = 9, kMarkWidth = 22, kTextEnd = 20;
// How long the pointer rests on a row before its submenu opens (or a sibling's closes).
constexpr UINT kHoverTimer = 1, kHoverMilliseconds = 250;
const char16_t kMenuClass[] = u"ZtHostMenuWindow";

int RowAt(const ShownMenu::Level& level, POINT screen_point)
{
    const POINT point{screen_point.x - level.screen.left, screen_point.y - level.screen.top};
    for (size_t i = 0; i < level.rows.size(); ++i) {
        const RECT& r = level.rows[i].rect;
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return int(i);
    }
    return -1;
}

// The deepest level whose window holds the point, or -1.
int LevelAt(const ShownMenu& shown, POINT point)
{
    for (int i = int(shown.levels.size()) - 1; i >= 0; --i) {
        const RECT& r = shown.levels[size_t(i)].screen;
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return i;
    }
    return -1;
}

bool Usable(const ShownMenu::Level& level, int row)
{
    return row >= 0 && !level.rows[size_t(row)].separator && level.rows[size_t(row)].usable;
}

// The next row that can be picked from `from` in `step`'s direction, wrapping; -1 for none.
int NextUsable(const ShownMenu::Level& level, int from, int step)
{
    const int count = int(level.rows.size());
    for (int i = 1; i <= count; ++i) {
        const int at = ((from + step * i) % count + count) % count;
        if (Usable(level, at)) return at;
    }
    return -1;
}

void SetHot(ShownMenu::Level& level, int row)
{
    if (level.hot == row) return;
    level.hot = row;
    InvalidateRect(level.window, nullptr, FALSE);
}

void CancelHover(ShownMenu& shown)
{
    if (shown.pending_level < 0) return;
    KillTimer(shown.levels.front().window, kHoverTimer);
    shown.pending_level = shown.pending_row = -1;
}

// Closes every level deeper than `keep`.
void CloseLevelsBelow(ShownMenu& shown, size_t keep)
{
    if (shown.pending_level > int(keep)) CancelHover(shown);
    while (shown.levels.size() > keep + 1) {
        DestroyWindow(shown.levels.back().window);
        shown.levels.pop_back();
    }
    ShownMenu::Level& last = shown.levels[keep];
    if (last.open >= 0) {
        last.open = -1;
        InvalidateRect(last.window, nullptr, FALSE);
    }
}

// The rows of the menu's items; false when the menu is gone.
bool ReadRows(HMENU menu, std::vector<ShownMenu::Row>& r_rows)
{
    Lock lock(Menus().lock);
    ZtWin32Menu* items = Live(menu);
    if (items == nullptr) return false;
    for (const ZtWin32Menu::Item& item : items->items) {
        ShownMenu::Row row;
        row.text = item.text;
        row.id = item.id;
        row.separator = (item.type & MFT_SEPARATOR) != 0;
        row.submenu = item.submenu != nullptr && Live(item.submenu) != nullptr ? item.submenu : nullptr;
        row.usable = (item.state & MFS_DISABLED) == 0 && (row.submenu != nullptr || item.id != 0);
        row.checked = (item.state & MFS_CHECKED) != 0;
        r_rows.push_back(std::move(row));
    }
    return true;
}

// Shows the menu as a new level: at the point for the first, beside the row `beside` of the
// level above for a submenu, kept on the screen either way. False when nothing could be shown.
bool OpenLevel(ShownMenu& shown, HMENU menu, int x, int y, int beside)
{
    ShownMenu::Level level;
    if (!ReadRows(menu, level.rows) || level.rows.empty()) return false;
    // The rows' sizes from their texts.
    int width = 100, height = 2;
    if (HDC measure = CreateCompatibleDC(nullptr)) {
        HGDIOBJ old_font = SelectObject(measure, shown.font);
        for (const ShownMenu::Row& row : level.rows) {
            SIZE size{0, 0};
            GetTextExtentPoint32W(measure, reinterpret_cast<LPCWSTR>(row.text.c_str()), int(row.text.size()),
                                  &size);
            width = std::max(width, int(size.cx) + kMarkWidth + kTextEnd);
        }
        SelectObject(measure, old_font);
        DeleteDC(measure);
    }
    width = std::min(width, 2000);
    for (ShownMenu::Row& row : level.rows) {
        const int row_height = row.separator ? kSeparatorHeight : kRowHeight;
        row.rect = RECT{1, height - 1, width - 1, height - 1 + row_height};
        height += row_height;
    }
    const int screen_width = GetSystemMetrics(SM_CXSCREEN), screen_height = GetSystemMetrics(SM_CYSCREEN);
    if (beside < 0) {
        if (x + width > screen_width) x = std::max(0, x - width);
        if (y + height > screen_height) y = std::max(0, y - height);
    } else {
        // A submenu's first row stands level with the row that opens it, on the right of the
        // menu unless the screen ends there.
        const ShownMenu::Level& parent = shown.levels.back();
        x = parent.screen.right;
        y = parent.screen.top + parent.rows[size_t(beside)].rect.top - 1;
        if (x + width > screen_width) x = std::max(0, int(parent.screen.left) - width);
        if (y + height > screen_height) y = std::max(0, screen_height - height);
    }
    level.screen = RECT{x, y, x + width, y + height};
    level.window =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, reinterpret_cast<LPCWSTR>(kMenuClass), nullptr,
                        WS_POPUP, x, y, width, height, shown.owner, nullptr, nullptr, nullptr);
    if (level.window == nullptr) return false;
    if (beside >= 0) {
        shown.levels.back().open = beside;
        InvalidateRect(shown.levels.back().window, nullptr, FALSE);
    }
    shown.levels.push_back(std::move(level));
    // The menu opens where the click was, as a context menu does: it belongs to its owner.
    zt_win32::X11MarkPopup(shown.levels.back().window, zt_win32::X11PopupType::kPopupMenu, 0);
    ShowWindow(shown.levels.back().window, SW_SHOWNA);
    UpdateWindow(shown.levels.back().window);
    return true;
}

// Opens the submenu of the row of the level (closing any deeper level first); the keys light
// its first row.
void OpenSubmenu(ShownMenu& shown, size_t at, int row, bool light_first)
{
    CancelHover(shown);
    if (!Usable(shown.levels[at], row) || shown.levels[at].rows[size_t(row)].submenu == nullptr) return;
    if (shown.levels[at].open == row) {
        CloseLevelsBelow(shown, at + 1);
    } else {
        CloseLevelsBelow(shown, at);
        if (!OpenLevel(shown, shown.levels[at].rows[size_t(row)].submenu, 0, 0, row)) return;
    }
    if (light_first) SetHot(shown.levels.back(), NextUsable(shown.levels.back(), -1, 1));
}

// Picks the row of the level: a row with a submenu opens it, any other usable row ends the menu
// with its id; -1 leaves the menu with nothing picked.
void Pick(ShownMenu& shown, size_t at, int row)
{
    // What closing the windows sends after the pick changes nothing.
    if (shown.done) return;
    if (row < 0) {
        shown.picked = 0;
        shown.done = true;
        return;
    }
    const ShownMenu::Level& level = shown.levels[at];
    if (!Usable(level, row)) return;
    if (level.rows[size_t(row)].submenu != nullptr) {
        OpenSubmenu(shown, at, row, false);
        return;
    }
    shown.picked = level.rows[size_t(row)].id;
    shown.done = true;
}

// The submenu's arrow: a small triangle pointing away from the row.
void PaintArrow(HDC dc, const RECT& row, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    const int x = row.right - 12, middle = row.top + kRowHeight / 2;
    for (int i = 0; i < 4; ++i) {
        RECT column{x + i, middle - 3 + i, x + i + 1, middle + 4 - i};
        FillRect(dc, &column, brush);
    }
    DeleteObject(brush);
}

void Paint(HWND window, const ShownMenu::Level& level, HFONT font)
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
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < level.rows.size(); ++i) {
        const ShownMenu::Row& row = level.rows[i];
        if (row.separator) {
            RECT line{row.rect.left + 4, row.rect.top + kSeparatorHeight / 2, row.rect.right - 4,
                      row.rect.top + kSeparatorHeight / 2 + 1};
            FillRect(dc, &line, edge);
            continue;
        }
        // The row that opened the shown submenu stays lit while the pointer is in the submenu.
        const bool lit = int(i) == level.hot || int(i) == level.open;
        if (lit) FillRect(dc, &row.rect, hot);
        const COLORREF colour = GetSysColor(!row.usable ? COLOR_GRAYTEXT
                                            : lit       ? COLOR_HIGHLIGHTTEXT
                                                        : COLOR_MENUTEXT);
        SetTextColor(dc, colour);
        SIZE size{0, 0};
        const auto* text = reinterpret_cast<LPCWSTR>(row.text.c_str());
        GetTextExtentPoint32W(dc, text, int(row.text.size()), &size);
        const int y = row.rect.top + (kRowHeight - size.cy) / 2;
        if (row.checked) TextOutW(dc, row.rect.left + 6, y, reinterpret_cast<LPCWSTR>(u"\u2713"), 1);
        TextOutW(dc, row.rect.left + kMarkWidth, y, text, int(row.text.size()));
        if (row.submenu != nullptr) PaintArrow(dc, row.rect, colour);
    }
    SelectObject(dc, old_font);
    DeleteObject(back);
    DeleteObject(edge);
    DeleteObject(hot);
    EndPaint(window, &paint);
}

// The pointer moved to the screen point: the row under it lights, and resting there opens its
// submenu or closes the submenu of another row of its level.
void Hover(ShownMenu& shown, POINT point)
{
    const int at = LevelAt(shown, point);
    if (at < 0) {
        // Off the menu the lit row of the deepest level goes out; shown submenus stay.
        CancelHover(shown);
        SetHot(shown.levels.back(), -1);
        return;
    }
    ShownMenu::Level& level = shown.levels[size_t(at)];
    const int row = RowAt(level, point);
    SetHot(level, Usable(level, row) ? row : -1);
    const bool deepest = size_t(at) + 1 == shown.levels.size();
    const bool opens = Usable(level, row) && level.rows[size_t(row)].submenu != nullptr;
    if (row < 0 || row == level.open || (deepest && !opens)) {
        // Nothing changes after a rest: the row's submenu is shown already, or there is no
        // submenu to open and no deeper level to close.
        CancelHover(shown);
        return;
    }
    if (shown.pending_level == at && shown.pending_row == row) return;
    shown.pending_level = at;
    shown.pending_row = row;
    SetTimer(shown.levels.front().window, kHoverTimer, kHoverMilliseconds, nullptr);
}

void RestEnded(ShownMenu& shown)
{
    const int at = shown.pending_level, row = shown.pending_row;
    CancelHover(shown);
    if (at < 0 || size_t(at) >= shown.levels.size()) return;
    ShownMenu::Level& level = shown.levels[size_t(at)];
    if (Usable(level, row) && level.rows[size_t(row)].submenu != nullptr)
        OpenSubmenu(shown, size_t(at), row, false);
    else
        CloseLevelsBelow(shown, size_t(at));
}

void Key(ShownMenu& shown, WPARAM key)
{
    const size_t deepest = shown.levels.size() - 1;
    ShownMenu::Level& level = shown.levels[deepest];
    switch (key) {
    case VK_ESCAPE:
    case VK_LEFT:
        // A submenu closes alone, back to the row that opened it; Escape leaves the menu itself.
        if (deepest > 0)
            CloseLevelsBelow(shown, deepest - 1);
        else if (key == VK_ESCAPE)
            Pick(shown, 0, -1);
        break;
    case VK_RIGHT:
        if (level.hot >= 0 && level.rows[size_t(level.hot)].submenu != nullptr)
            OpenSubmenu(shown, deepest, level.hot, true);
        break;
    case VK_RETURN:
        if (level.hot >= 0) {
            if (level.rows[size_t(level.hot)].submenu != nullptr)
                OpenSubmenu(shown, deepest, level.hot, true);
            else
                Pick(shown, deepest, level.hot);
        }
        break;
    case VK_UP:
    case VK_DOWN: {
        CancelHover(shown);
        const int next =
            NextUsable(level, level.hot < 0 && key == VK_DOWN ? -1 : level.hot, key == VK_DOWN ? 1 : -1);
        if (next >= 0) SetHot(level, next);
        break;
    }
    default:
        break;
    }
}

LRESULT WINAPI ShownMenuProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    ShownMenu* shown = g_shown;
    if (shown == nullptr || shown->levels.empty()) return DefWindowProcW(window, message, wparam, lparam);
    if (message == WM_PAINT) {
        for (const ShownMenu::Level& level : shown->levels)
            if (level.window == window) {
                Paint(window, level, shown->font);
                return 0;
            }
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // The pointer's point on the screen, whichever window the message came to.
    POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ClientToScreen(window, &point);
    switch (message) {
    case WM_MOUSEMOVE:
        Hover(*shown, point);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        // A press outside every level leaves the menu, as on any desktop; a press on a row with
        // a submenu opens it at once.
        const int at = LevelAt(*shown, point);
        if (at < 0)
            Pick(*shown, 0, -1);
        else
            OpenSubmenu(*shown, size_t(at), RowAt(shown->levels[size_t(at)], point), false);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        const int at = LevelAt(*shown, point);
        if (at < 0) return 0;
        const int row = RowAt(shown->levels[size_t(at)], point);
        // The release of the press that opened a submenu leaves it open.
        if (row >= 0 && row != shown->levels[size_t(at)].open) Pick(*shown, size_t(at), row);
        return 0;
    }
    case WM_TIMER:
        if (wparam == kHoverTimer) RestEnded(*shown);
        return 0;
    case WM_KEYDOWN:
        Key(*shown, wparam);
        return 0;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        if (window == shown->levels.front().window) Pick(*shown, 0, -1);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

// Shows the menu's items at the point (kept on the screen) and answers the id picked, 0 for none.
UINT ShowMenu(HMENU menu, int x, int y, HWND owner)
{
    static bool s_registered = false;
    if (!s_registered) {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.style = CS_DROPSHADOW;
        window_class.lpfnWndProc = ShownMenuProcedure;
        window_class.lpszClassName = reinterpret_cast<LPCWSTR>(kMenuClass);
        if (RegisterClassExW(&window_class) == 0) return 0;
        s_registered = true;
    }
    ShownMenu shown;
    shown.owner = owner;
    LOGFONTW face{};
    face.lfHeight = -12;
    face.lfWeight = 400;
    const char16_t kFace[] = u"Sans";
    std::copy(std::begin(kFace), std::end(kFace), reinterpret_cast<char16_t*>(face.lfFaceName));
    shown.font = CreateFontIndirectW(&face);
    g_shown = &shown;
    if (!OpenLevel(shown, menu, x, y, -1)) {
        g_shown = nullptr;
        DeleteObject(shown.font);
        return 0;
    }
    HWND window = shown.levels.front().window;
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
    CancelHover(shown);
    ZtWin32UngrabPointer();
    if (GetCapture() == window) ReleaseCapture();
    // Every level closes, the submenus first.
    while (!shown.levels.empty()) {
        DestroyWindow(shown.levels.back().window);
        shown.levels.pop_back();
    }
    g_shown = nullptr;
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
