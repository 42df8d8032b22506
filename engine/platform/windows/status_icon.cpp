// The Windows screen's status icon: the icon in the notification area with its tool tip and popup
// menu, and the icon's clicks and menu picks sent to the current card of the default stack.

#include "engine/platform/windows/status_icon.h"

#include <cstring>
#include <new>

#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/cursors.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/keyword_tables.h"
#include "platform/win32/include/zt_win32_display.h"
#include "platform/win32/include/zt_win32_shell_notify.h"

namespace {

// The shell knows the icon by its window and this number together, so adding, changing and
// deleting must all pass the same pair.
constexpr UINT kStatusIconId = 1;

// Frees a whole tree: siblings by the loop, submenus by recursion. The next pointer is read before
// the delete because the item is gone afterwards. A null list is allowed.
void FreeItems(ZtStatusMenuItem* item)
{
    while (item != nullptr) {
        ZtStatusMenuItem* next = item->next;
        FreeItems(item->submenu);
        delete item;
        item = next;
    }
}

// Gives every item whose next item is deeper that item and the ones after it deeper than itself as
// its submenu, at every level.
void Nest(ZtStatusMenuItem* first)
{
    for (ZtStatusMenuItem* item = first; item != nullptr; item = item->next) {
        // An item followed by one at its own depth or shallower has no submenu.
        if (item->next == nullptr || item->next->depth <= item->depth) continue;
        ZtStatusMenuItem* last = item->next;
        // Finds the end of the run that is deeper than this item. With depths 0, 1, 2, 1, 0 the
        // first item takes the middle three, and its next item becomes the last one. The recursive
        // call then puts the depth 2 item under the first depth 1 item.
        while (last->next != nullptr && last->next->depth > item->depth)
            last = last->next;
        item->submenu = item->next;
        item->next = last->next;
        // The run is cut off here, after its old successor has been handed to the parent;
        // otherwise the submenu would run on into the parent's own siblings.
        last->next = nullptr;
        Nest(item->submenu);
    }
}

// The items of the text's lines in order; false when memory runs out (nothing is kept).
bool ParseItems(const std::u16string& text, ZtStatusMenuItem*& r_items)
{
    ZtStatusMenuItem* first = nullptr;
    // Points at the pointer that the next item is to be stored in, so the first item needs no
    // special case.
    ZtStatusMenuItem** link = &first;
    uint32_t number = 0;
    size_t start = 0;
    // The bound includes the text's size, so a text ending in a newline still yields a last, empty
    // item.
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        std::u16string line = text.substr(start, end - start);
        start = end + 1;
        // Numbers start at 1 and run on through all depths, so they are unique across the
        // submenus. They become the menu command ids, where 0 has to stay free to mean that
        // nothing was picked.
        auto* item = new (std::nothrow) ZtStatusMenuItem{nullptr, 0, ++number, false, {}, {}, nullptr};
        if (item == nullptr) {
            FreeItems(first);
            return false;
        }
        // The tag is split off before the tabs are counted. A tab followed by "Open|op" gives the
        // tag "op", depth 1 and the label "Open".
        size_t bar = line.find(u'|');
        if (bar != std::u16string::npos) {
            item->tag = line.substr(bar + 1);
            line.resize(bar);
        }
        while (item->depth < line.size() && line[item->depth] == u'\t')
            ++item->depth;
        item->label = line.substr(item->depth);
        // One leading parenthesis disables the item, two do not: "(Cut" is disabled, "((Cut" is
        // enabled, and "(" alone is disabled.
        item->disabled = item->label.size() >= 1 && item->label[0] == u'(' &&
                         (item->label.size() < 2 || item->label[1] != u'(');
        *link = item;
        link = &item->next;
        if (end == text.size()) break;
    }
    // Nesting waits until the flat list is complete, since it works by comparing each item with
    // those after it.
    Nest(first);
    r_items = first;
    return true;
}

void SendToCurrentCard(ZtNameRef name, int32_t number)
{
    if (g_defaultStack == nullptr) return;
    if (ZtCard* card = g_defaultStack->GetCard()) card->MessageWithNumber(name, number);
}

} // namespace

// Builds the menu depth first, each submenu before the item that holds it. Every item carries its
// own heap copy of the text to report, which DestroyMenu does not free, so the menu must go
// through ZtWindowsFreeMenuItemData before it is destroyed.
HMENU ZtWindowsBuildPopupMenu(const ZtStatusMenuItem* items)
{
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return nullptr;
    UINT position = 0;
    for (const ZtStatusMenuItem* item = items; item != nullptr; item = item->next, ++position) {
        HMENU submenu = item->submenu != nullptr ? ZtWindowsBuildPopupMenu(item->submenu) : nullptr;
        const std::u16string& reported = item->tag.empty() ? item->label : item->tag;
        auto* data = new (std::nothrow) char16_t[reported.size() + 1];
        if (data != nullptr) {
            // The terminator is copied too, because the pick path later reads this text up to its
            // null.
            std::memcpy(data, reported.c_str(), (reported.size() + 1) * sizeof(char16_t));
        }
        // The menu structure takes a pointer to writable characters, while the item is const,
        // hence the copy.
        std::u16string label = item->label;
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_TYPE;
        info.fType = item->label == u"-" ? MFT_SEPARATOR : MFT_STRING;
        info.fState = item->disabled ? MFS_DISABLED : MFS_ENABLED;
        info.wID = item->number;
        info.hSubMenu = submenu;
        info.dwItemData = reinterpret_cast<ULONG_PTR>(data);
        info.dwTypeData = label.data();
        info.cch = UINT(label.size());
        // On failure this item is not yet in the menu, so its data and submenu are released by
        // hand; the items inserted earlier are released through the menu.
        if (data == nullptr || !InsertMenuItemW(menu, position, TRUE, &info)) {
            delete[] data;
            if (submenu != nullptr) {
                ZtWindowsFreeMenuItemData(submenu);
                DestroyMenu(submenu);
            }
            ZtWindowsFreeMenuItemData(menu);
            DestroyMenu(menu);
            return nullptr;
        }
    }
    return menu;
}

HMENU ZtWindowsMenuFromText(const std::u16string& text)
{
    if (text.empty()) return nullptr;
    ZtStatusMenuItem* items = nullptr;
    if (!ParseItems(text, items)) return nullptr;
    HMENU menu = ZtWindowsBuildPopupMenu(items);
    FreeItems(items);
    return menu;
}

// Searches depth first and builds the path on the way back up. If "op" is picked inside "File",
// the inner call leaves "op" and the outer one makes it "File|op". The caller passes an empty
// path, since whatever it holds is kept at the end.
bool ZtWindowsFindMenuPickPath(HMENU menu, UINT id, std::u16string& x_path)
{
    const int count = GetMenuItemCount(menu);
    for (int index = 0; index < count; ++index) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
        if (!GetMenuItemInfoW(menu, UINT(index), TRUE, &info)) continue;
        bool found = info.wID == id;
        bool nested = false;
        if (!found && info.hSubMenu != nullptr && ZtWindowsFindMenuPickPath(info.hSubMenu, id, x_path))
            found = nested = true;
        if (!found) continue;
        // Built by appending: the item's text, the bar of a nested pick, then the path so far.
        std::u16string path;
        if (const auto* text = reinterpret_cast<const char16_t*>(info.dwItemData)) path.append(text);
        if (nested) path.push_back(u'|');
        path.append(x_path);
        x_path.swap(path);
        return true;
    }
    return false;
}

// Frees the item texts of the menu and its submenus but leaves the menu standing with stale
// pointers, so destroying it must follow at once.
void ZtWindowsFreeMenuItemData(HMENU menu)
{
    const int count = GetMenuItemCount(menu);
    for (int index = 0; index < count; ++index) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_SUBMENU | MIIM_DATA;
        if (!GetMenuItemInfoW(menu, UINT(index), TRUE, &info)) continue;
        delete[] reinterpret_cast<char16_t*>(info.dwItemData);
        if (info.hSubMenu != nullptr) ZtWindowsFreeMenuItemData(info.hSubMenu);
    }
}

void ZtWindowsScreen::ConfigureStatusIcon(uint32_t icon_id, ZtStringRef menu_text, ZtStringRef tooltip)
{
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof data;
    data.hWnd = m_hidden_window;
    data.uID = kStatusIconId;
    HICON icon = nullptr;
    if (icon_id != 0 && g_dispatcher != nullptr)
        if (ZtObject* object = g_dispatcher->FindObjectOfTypeById(kZtChunkTypeImage, icon_id)) {
            ZtGImageRef image = nullptr;
            if (static_cast<ZtImage*>(object)->CopyFrameImage(image)) {
                ZtWindowsCreateIconFromImage(image, uint32_t(GetSystemMetrics(SM_CXICON)),
                                             uint32_t(GetSystemMetrics(SM_CYICON)), false, 0, 0, icon);
                ZtGImageRelease(image);
            }
        }
    // The menu is made again on every configuration; the old one goes with its item data.
    if (m_status_menu != nullptr) {
        ZtWindowsFreeMenuItemData(m_status_menu);
        DestroyMenu(m_status_menu);
        m_status_menu = nullptr;
    }
    // The old icon is kept until the shell has been given the new one or told to delete the entry,
    // and only then destroyed.
    HICON previous = m_status_icon;
    // Reached for an id of 0, an image that is not found or one that gives no icon: the status
    // icon is taken away and no menu is made.
    if (icon == nullptr) {
        if (m_status_icon_shown) Shell_NotifyIconW(NIM_DELETE, &data);
        m_status_icon_shown = false;
        m_status_icon = nullptr;
        if (previous != nullptr) DestroyIcon(previous);
        return;
    }
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kZtStatusIconMessage;
    data.hIcon = icon;
    const uint32_t length = tooltip != nullptr ? ZtStringGetLength(tooltip) : 0;
    // The tip field holds 128 characters; stopping at 127 leaves the last one zero from the
    // initialiser as terminator.
    for (uint32_t i = 0; i < length && i < 127; ++i)
        data.szTip[i] = ZtStringGetCharAtIndex(tooltip, i);
    Shell_NotifyIconW(m_status_icon_shown ? NIM_MODIFY : NIM_ADD, &data);
    m_status_icon = icon;
    if (previous != nullptr) DestroyIcon(previous);
    if (menu_text != nullptr && ZtStringGetLength(menu_text) != 0) {
        std::u16string text;
        const uint32_t count = ZtStringGetLength(menu_text);
        text.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            text.push_back(ZtStringGetCharAtIndex(menu_text, i));
        m_status_menu = ZtWindowsMenuFromText(text);
    }
    m_status_icon_shown = true;
}

void ZtWindowsStatusIconNotify(HWND window, WPARAM, LPARAM lparam)
{
    ZtWindowsScreen* screen = g_windowsScreen;
    if (screen == nullptr) return;
    static ZtNameRef s_click = ZtNAME("statusIconClick"), s_double = ZtNAME("statusIconDoubleClick"),
                     s_opening = ZtNAME("statusIconMenuOpening"), s_pick = ZtNAME("statusIconMenuPick");
    // The status icon numbers the right button 2 and the middle one 3.
    switch (UINT(lparam)) {
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case 0x405:
        // Windows sends a button-up after the double-click message as well. The flag swallows that
        // one, so a double click sends one click message and one double-click message.
        if (screen->m_status_double_click) {
            screen->m_status_double_click = false;
            return;
        }
        SendToCurrentCard(s_click, lparam == WM_LBUTTONUP ? 1 : (lparam == WM_RBUTTONUP ? 2 : 3));
        return;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        screen->m_status_double_click = true;
        SendToCurrentCard(s_double, lparam == WM_LBUTTONDBLCLK ? 1 : (lparam == WM_RBUTTONDBLCLK ? 2 : 3));
        return;
    case WM_RBUTTONDOWN: {
        if (screen->GetStatusIconMenu() == nullptr) return;
        ZtCard* card = g_defaultStack != nullptr ? g_defaultStack->GetCard() : nullptr;
        if (card != nullptr) card->Message(s_opening, nullptr);
        // The handler may have changed the menu, or removed it.
        HMENU menu = screen->GetStatusIconMenu();
        if (menu == nullptr) return;
        POINT point = {0, 0};
        GetCursorPos(&point);
        // Without the foreground, the popup would not close when the user clicks elsewhere.
        SetForegroundWindow(window);
        PostMessageW(window, WM_NULL, 0, 0);
        // TPM_RETURNCMD makes the call wait and return the picked item's number, or 0 when the
        // menu is dismissed.
        const UINT id = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point.x,
                                            point.y, 0, window, nullptr));
        if (id == 0) return;
        std::u16string path;
        // The menu is fetched again because messages are handled while the popup is open, and one
        // of them may have replaced it. A pick no longer found is sent as an empty text.
        if (!ZtWindowsFindMenuPickPath(screen->GetStatusIconMenu(), id, path)) path.clear();
        ZtStringRef text = nullptr;
        if (!ZtStringCreateWithChars(path.data(), uint32_t(path.size()), text)) return;
        if (g_defaultStack != nullptr)
            if (ZtCard* current = g_defaultStack->GetCard()) current->MessageWithString(s_pick, text);
        ZtValueRelease(text);
        return;
    }
    default:
        return;
    }
}
