// Popup menus of the host layer: menus of items (strings and separators, with states, ids, item
// data and submenus) that the process builds and reads back. With a display, TrackPopupMenu shows
// the menu and its submenus for the user to pick from; without one it answers that nothing was
// picked unless a test hook picks an item.
#pragma once

#include "zt_win32_window.h"

// The item description; cbSize is sizeof(MENUITEMINFOW).
typedef struct tagMENUITEMINFOW
{
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPWSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
} MENUITEMINFOW;

#define MIIM_STATE 0x0001u
#define MIIM_ID 0x0002u
#define MIIM_SUBMENU 0x0004u
#define MIIM_DATA 0x0020u
#define MIIM_TYPE 0x0010u

#define MFT_STRING 0x0000u
#define MFT_SEPARATOR 0x0800u
#define MFS_ENABLED 0x0000u
#define MFS_DISABLED 0x0003u
#define MFS_CHECKED 0x0008u

#define TPM_RIGHTBUTTON 0x0002u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u

#define ERROR_INVALID_MENU_HANDLE 1401u

extern "C" {

HMENU WINAPI CreatePopupMenu(void);
// Destroys the menu and its submenus; the item data stay the caller's.
BOOL WINAPI DestroyMenu(HMENU menu);
BOOL WINAPI IsMenu(HMENU menu);
int WINAPI GetMenuItemCount(HMENU menu);
// Inserts before the item at `item` (a position with `by_position`, else the item of that id; a
// position past the end appends). MIIM_TYPE takes fType and, for a string, dwTypeData (copied).
BOOL WINAPI InsertMenuItemW(HMENU menu, UINT item, BOOL by_position, const MENUITEMINFOW* info);
// Fills the fields the mask asks for; MIIM_TYPE copies the string into dwTypeData (cch units, the
// terminator included; cch receives the length) when a buffer is given.
BOOL WINAPI GetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, MENUITEMINFOW* info);
// With TPM_RETURNCMD answers the id of the picked item, 0 when none was picked; without, answers
// TRUE and posts WM_COMMAND with the id to the window unless TPM_NONOTIFY.
BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND window, const RECT* rect);
// Brings the window to the front and makes it active.
BOOL WINAPI SetForegroundWindow(HWND window);

// ---- Hooks for tests.

// Called by TrackPopupMenu in place of a user; answers the id to pick (0: none).
typedef UINT(WINAPI* ZtWin32MenuPicker)(HMENU menu, int x, int y, void* context);
void WINAPI ZtWin32SetMenuPicker(ZtWin32MenuPicker picker, void* context);

} // extern "C"
