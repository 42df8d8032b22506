// Visual styles of the host layer: theme handles for the standard control classes and the drawing
// of their parts in a plain flat look of our own (Cairo, antialiased edges), with part sizes,
// content rectangles, colours and background regions.
#pragma once

#include "zt_win32_process.h"
#include "zt_win32_region.h"

typedef struct ZtWin32Theme* HTHEME;

#ifndef E_FAIL
#define E_FAIL ((HRESULT)0x80004005)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ((HRESULT)0x80070057)
#endif

typedef enum THEMESIZE
{
    TS_MIN = 0,
    TS_TRUE = 1,
    TS_DRAW = 2
} THEMESIZE;

#define TMT_FILLCOLOR 3802
#define TMT_TEXTCOLOR 3803

// Whether visual styles are in use: always, on this host.
BOOL WINAPI IsAppThemed(void);
// A handle for the first class of the semicolon-separated list that has a look ("Button", "Edit",
// "Tooltip", "Progress", "Scrollbar", "Spin", "Tab", "Listview", "Combobox", "Header", "Trackbar",
// "Menu", compared without regard to case); null when none has. The window is not needed.
HTHEME WINAPI OpenThemeData(HWND window, LPCWSTR classes);
HRESULT WINAPI CloseThemeData(HTHEME theme);
// Draws the part in the state into the rectangle, inside `clip` when given.
HRESULT WINAPI DrawThemeBackground(HTHEME theme, HDC hdc, int part, int state, const RECT* rect,
                                   const RECT* clip);
HRESULT WINAPI GetThemeBackgroundContentRect(HTHEME theme, HDC hdc, int part, int state, const RECT* bounds,
                                             RECT* content);
HRESULT WINAPI GetThemePartSize(HTHEME theme, HDC hdc, int part, int state, const RECT* rect, THEMESIZE size,
                                SIZE* r_size);
// TMT_FILLCOLOR and TMT_TEXTCOLOR.
HRESULT WINAPI GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* r_color);
// The rectangle as a region (the flat look has square outlines).
HRESULT WINAPI GetThemeBackgroundRegion(HTHEME theme, HDC hdc, int part, int state, const RECT* rect,
                                        HRGN* r_region);
