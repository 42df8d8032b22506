// The further window messages of the host layer and what they carry: window-position changes, data
// copied between processes, activation of the caption, input-method and power notifications, and
// the sending of a message that waits for its answer from another thread.
#pragma once

#include "zt_win32_window.h"

typedef void* PVOID;
typedef DWORD_PTR* PDWORD_PTR;

#define WM_SYSCOLORCHANGE 0x0015u
#define WM_INPUTLANGCHANGE 0x0051u
#define WM_NCACTIVATE 0x0086u
#define WM_NCMOUSEMOVE 0x00A0u
#define WM_IME_STARTCOMPOSITION 0x010Du
#define WM_IME_ENDCOMPOSITION 0x010Eu
#define WM_IME_COMPOSITION 0x010Fu
#define WM_POWERBROADCAST 0x0218u
#define WM_IME_NOTIFY 0x0282u
#define WM_IME_CHAR 0x0286u
#define WM_PALETTECHANGED 0x0311u

// SetWindowPos: the window is not told WM_WINDOWPOSCHANGING.
#define SWP_NOSENDCHANGING 0x0400u

// Composition string parts (WM_IME_COMPOSITION's lParam) and notifications (WM_IME_NOTIFY's wParam).
#define GCS_COMPSTR 0x0008u
#define GCS_CURSORPOS 0x0080u
#define GCS_RESULTSTR 0x0800u
#define IMN_OPENCANDIDATE 0x0005u
#define IMN_SETOPENSTATUS 0x0008u

// SendMessageTimeout: the caller's thread takes no other message while it waits.
#define SMTO_BLOCK 0x0001u

// What WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED carry in lParam. A procedure may change the
// insert-after window and the flags of WM_WINDOWPOSCHANGING: SetWindowPos goes on with them.
typedef struct tagWINDOWPOS
{
    HWND hwnd;
    HWND hwndInsertAfter;
    int x, y, cx, cy;
    UINT flags;
} WINDOWPOS;

// What WM_COPYDATA carries in lParam: a number and a block of bytes, valid during the message.
typedef struct tagCOPYDATASTRUCT
{
    ULONG_PTR dwData;
    DWORD cbData;
    PVOID lpData;
} COPYDATASTRUCT;

extern "C" {

// Every window here takes Unicode messages.
BOOL WINAPI IsWindowUnicode(HWND window);

// Sends the message to a window of any thread of this process and waits at most `timeout` ms for
// its answer (in `result` when given). A window of another thread gets it while that thread takes
// or waits for its messages. FALSE with ERROR_TIMEOUT when the time ran out, with
// ERROR_INVALID_WINDOW_HANDLE for no such window.
LRESULT WINAPI SendMessageTimeoutW(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT flags,
                                   UINT timeout, PDWORD_PTR result);
LRESULT WINAPI SendMessageTimeoutA(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT flags,
                                   UINT timeout, PDWORD_PTR result);

} // extern "C"
