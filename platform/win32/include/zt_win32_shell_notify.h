// The notification area of the host layer. There is no taskbar here: Shell_NotifyIconW records each
// icon (its window, id, callback message, icon and tool tip) and answers success; the clicks on an
// icon reach its window as the callback message when something posts them (tests, simulated input).
#pragma once

#include "zt_win32_cursor.h"
#include "zt_win32_window.h"

typedef struct _NOTIFYICONDATAW
{
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    WCHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    WCHAR szInfo[256];
    UINT uTimeout;
    WCHAR szInfoTitle[64];
    DWORD dwInfoFlags;
} NOTIFYICONDATAW;

#define NIM_ADD 0x00000000u
#define NIM_MODIFY 0x00000001u
#define NIM_DELETE 0x00000002u

#define NIF_MESSAGE 0x00000001u
#define NIF_ICON 0x00000002u
#define NIF_TIP 0x00000004u
#define NIF_INFO 0x00000010u

extern "C" {

// NIM_ADD fails for an icon that exists, NIM_MODIFY and NIM_DELETE for one that does not; the
// fields the flags name are taken (the icon handle as given: the caller keeps it).
BOOL WINAPI Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* data);

// ---- Hooks for tests: the recorded icon of the window and id, or FALSE when there is none.
BOOL WINAPI ZtWin32GetNotifyIcon(HWND window, UINT id, NOTIFYICONDATAW* r_data);

} // extern "C"
