// Frames, shapes, translucency and enabling of the host layer's windows: the styles that describe
// them, the frame a style adds (none here: the window rectangle is the client rectangle), window
// regions, layered windows with a constant alpha or per-pixel alpha, the size limits a window
// procedure gives, and the capture of what the display shows.
#pragma once

#include "zt_win32_region.h"
#include "zt_win32_window.h"

// Styles that only select frames and edges (the host draws no frame for them).
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_EX_DLGMODALFRAME 0x00000001u
#define WS_EX_TRANSPARENT 0x00000020u
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_CLIENTEDGE 0x00000200u
#define WS_EX_STATICEDGE 0x00020000u
// A layered window shows its pixels with a constant alpha, or the per-pixel alpha of the bitmap
// UpdateLayeredWindow gives it.
#define WS_EX_LAYERED 0x00080000u

#define WM_GETMINMAXINFO 0x0024u

// What a window procedure fills for WM_GETMINMAXINFO: the maximised size and position and the
// smallest and largest sizes the user may give the window.
typedef struct tagMINMAXINFO
{
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

#define LWA_COLORKEY 0x00000001u
#define LWA_ALPHA 0x00000002u
#define ULW_ALPHA 0x00000002u
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

typedef struct _BLENDFUNCTION
{
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
} BLENDFUNCTION;

// RedrawWindow flags.
#define RDW_INVALIDATE 0x0001u
#define RDW_ERASE 0x0004u
#define RDW_UPDATENOW 0x0100u
#define RDW_FRAME 0x0400u

extern "C" {

// The outer rectangle of a window whose client rectangle is `rect`: the same rectangle, as host
// windows have no frame of their own (the display's window manager adds one outside them).
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style);

// A copy of the window's region into `region` (an existing region); answers its kind, or RGN_ERROR
// when the window has none.
int WINAPI GetWindowRgn(HWND window, HRGN region);

// Input reaches a disabled window no more; answers whether it was disabled before.
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
BOOL WINAPI IsWindowEnabled(HWND window);

// A constant alpha (LWA_ALPHA) for a window of WS_EX_LAYERED; colour keys are refused.
BOOL WINAPI SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
BOOL WINAPI GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags);
// Moves and sizes a WS_EX_LAYERED window (`position` and `size` when given) and makes the bitmap
// selected into `source` (from `source_point`) its pixels, premultiplied alpha kept and scaled by
// the blend's constant alpha (ULW_ALPHA only). Without compositing on the display, the pixels
// whose alpha is 0 are cut out of the window's shape.
BOOL WINAPI UpdateLayeredWindow(HWND window, HDC destination, const POINT* position, const SIZE* size,
                                HDC source, const POINT* source_point, COLORREF key,
                                const BLENDFUNCTION* blend, DWORD flags);

// Invalidates the window (RDW_INVALIDATE) and paints it at once (RDW_UPDATENOW).
BOOL WINAPI RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);

// What the display shows in the rectangle (screen pixels), scaled to `width` by `height` pixels
// (0x00RRGGBB words, rows of `width`) into `pixels`; FALSE without a display or when the area is
// not on it.
BOOL WINAPI ZtWin32CaptureScreen(const RECT* area, int width, int height, uint32_t* pixels);
// Waits until the display has done everything asked of it and turns the events it sent back
// (exposures among them) into messages.
void WINAPI ZtWin32SyncDisplay(void);

} // extern "C"
