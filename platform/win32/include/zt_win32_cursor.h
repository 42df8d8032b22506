// Cursors and icons of the host layer: the system cursors, cursors and icons made from a colour
// bitmap and a mask, and the cursor shown over the process's windows. While a display is open the
// shown cursor becomes an X cursor of every top-level window (a font cursor for a system cursor, a
// two-colour pixmap cursor for one made from a bitmap); without one the layer only records it.
#pragma once

#include "zt_win32_gdi.h"
#include "zt_win32_window.h"

// Identifiers of the system cursors (MAKEINTRESOURCE values).
#define MAKEINTRESOURCEA(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define MAKEINTRESOURCEW(i) ((LPCWSTR)(uintptr_t)(WORD)(i))
#define IDC_ARROW_ID 32512u
#define IDC_IBEAM_ID 32513u
#define IDC_WAIT_ID 32514u
#define IDC_CROSS_ID 32515u
#define IDC_UPARROW_ID 32516u
#define IDC_SIZE_ID 32640u
#define IDC_SIZEALL_ID 32646u
#define IDC_NO_ID 32648u
#define IDC_HAND_ID 32649u
#define IDC_APPSTARTING_ID 32650u
#define IDC_HELP_ID 32651u
#define IDC_ARROW MAKEINTRESOURCEA(IDC_ARROW_ID)
#define IDC_IBEAM MAKEINTRESOURCEA(IDC_IBEAM_ID)
#define IDC_WAIT MAKEINTRESOURCEA(IDC_WAIT_ID)
#define IDC_CROSS MAKEINTRESOURCEA(IDC_CROSS_ID)
#define IDC_SIZE MAKEINTRESOURCEA(IDC_SIZE_ID)
#define IDC_HELP MAKEINTRESOURCEA(IDC_HELP_ID)

#define ERROR_INVALID_CURSOR_HANDLE 1402u
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814u

typedef struct _ICONINFO
{
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
} ICONINFO, *PICONINFO;

extern "C" {

// A system cursor of the process (shared: DestroyCursor leaves it); an unknown identifier or a
// named resource fails with ERROR_RESOURCE_NAME_NOT_FOUND.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name);
// A cursor (fIcon false, with its hot spot) or an icon of the colour bitmap's size, its pixels
// and mask copied: the caller keeps and deletes both bitmaps. A 32-bit colour bitmap is required.
HICON WINAPI CreateIconIndirect(const ICONINFO* info);
BOOL WINAPI DestroyIcon(HICON icon);
BOOL WINAPI DestroyCursor(HCURSOR cursor);
// The hot spot and kind, with new copies of the bitmaps that the caller deletes (a system cursor
// has no bitmaps).
BOOL WINAPI GetIconInfo(HICON icon, PICONINFO info);

// Shows the cursor over the process's windows (null: none); answers the one shown before.
HCURSOR WINAPI SetCursor(HCURSOR cursor);
HCURSOR WINAPI GetCursor(void);

// An icon handle as the cursor handle it also is.
inline HCURSOR ZtWin32CursorOfIcon(HICON icon)
{
    return reinterpret_cast<HCURSOR>(icon);
}
inline HICON ZtWin32IconOfCursor(HCURSOR cursor)
{
    return reinterpret_cast<HICON>(cursor);
}

} // extern "C"
