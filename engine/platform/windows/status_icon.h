// The status icon in the notification area and its popup menu, built from a text of one item a
// line: tabs in front nest an item under the one before, "label|tag" gives the text reported when
// the item is picked, "(" in front disables it and "-" alone is a separator.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/include/zt_win32_menu.h"

// The status icon's callback message to the screen's hidden window.
constexpr UINT kZtStatusIconMessage = 1025;

// One line of a menu text.
struct ZtStatusMenuItem
{
    ZtStatusMenuItem* next;
    // The number of tabs the line began with.
    uint32_t depth;
    // 1 upward in text order.
    uint32_t number;
    bool disabled;
    std::u16string label;
    std::u16string tag;
    // The first of the items nested under this one, or null.
    ZtStatusMenuItem* submenu;
};

// A popup menu of the text's lines; null for an empty text or when it cannot be made. The caller
// frees it with ZtWindowsFreeMenuItemData and DestroyMenu.
HMENU ZtWindowsMenuFromText(const std::u16string& text);
// A popup menu of the items in order, each with its submenu; every item's data is its tag (or its
// label when the tag is empty) as a new zero-terminated UTF-16 text.
HMENU ZtWindowsBuildPopupMenu(const ZtStatusMenuItem* items);
// Puts the picked item's data text in front of `x_path` (after "|" and the texts of the submenus it
// is nested in, outermost first). False when no item of the menu has the id.
bool ZtWindowsFindMenuPickPath(HMENU menu, UINT id, std::u16string& x_path);
// Frees the item data texts of the menu and its submenus.
void ZtWindowsFreeMenuItemData(HMENU menu);

// Message 1025 of the hidden window: lParam is the mouse message of the icon.
void ZtWindowsStatusIconNotify(HWND window, WPARAM wparam, LPARAM lparam);
