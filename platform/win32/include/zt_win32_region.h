// GDI regions of the host layer: sets of whole pixels kept as pixman regions behind GDI handles,
// made from rectangles or from region data, combined, offset, tested and read back as the banded
// rectangle lists GDI gives; and the clip region of a device context.
#pragma once

#include "zt_win32_gdi.h"

typedef HGDIOBJ HRGN;

// Results of the region calls: the kind of region left, or RGN_ERROR (GDI's ERROR, not defined
// here: the bare name would collide with too much).
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

// CombineRgn modes.
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

#define RDH_RECTANGLES 1u

typedef struct _RGNDATAHEADER
{
    DWORD dwSize; // 32
    DWORD iType;  // RDH_RECTANGLES
    DWORD nCount; // rectangles that follow
    DWORD nRgnSize;
    RECT rcBound;
} RGNDATAHEADER;

// The header followed by nCount RECTs.
typedef struct _RGNDATA
{
    RGNDATAHEADER rdh;
    char Buffer[1];
} RGNDATA, *LPRGNDATA;

// A region of the pixels [left, right) x [top, bottom); an empty rectangle gives an empty region.
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
// `destination` becomes the combination of the two sources (`second` unused for RGN_COPY); answers
// the kind of region left, RGN_ERROR for a handle that is no region.
int WINAPI CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
// With a null `data` (or `size` too small) answers the bytes the region's data needs; else writes
// the header and the rectangles, in bands from the top and left to right within a band, and
// answers the bytes written. 0 for a handle that is no region.
DWORD WINAPI GetRegionData(HRGN region, DWORD size, LPRGNDATA data);
// A region uniting the rectangles of `data` (its header's count, checked against `size`); a
// transform other than none or a plain translation is refused (null, ERROR_INVALID_PARAMETER).
HRGN WINAPI ExtCreateRegion(const XFORM* transform, DWORD size, const RGNDATA* data);
int WINAPI OffsetRgn(HRGN region, int dx, int dy);
BOOL WINAPI PtInRegion(HRGN region, int x, int y);
// The bounds of the region (all zero when it is empty) and its kind.
int WINAPI GetRgnBox(HRGN region, LPRECT rect);
BOOL WINAPI EqualRgn(HRGN first, HRGN second);
// Paints the band of the region `width` by `height` pixels inside its edges with the brush; false
// for a bad handle or a width or height below 1.
BOOL WINAPI FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height);
// Inverts the colour of every pixel of the region (logical units) inside the clip; the alpha of a
// 32-bit bitmap is kept.
BOOL WINAPI InvertRgn(HDC hdc, HRGN region);

// The clip of a device context: a copy of the region (null removes the clip); drawing calls then
// touch only the pixels inside it.
int WINAPI SelectClipRgn(HDC hdc, HRGN region);
// Combines the region (device pixels) into the context's clip by a CombineRgn mode (a context
// without a clip counts as unbounded); a null region with RGN_COPY removes the clip. Answers the
// kind of clip left.
int WINAPI ExtSelectClipRgn(HDC hdc, HRGN region, int mode);
// The bounds of the clip in logical units (the selected bitmap's when there is no clip) and its
// kind.
int WINAPI GetClipBox(HDC hdc, LPRECT rect);
// Combines the area of the ended path (alternate rule; a widened path's outline) into the clip as
// ExtSelectClipRgn does, and discards the path.
BOOL WINAPI SelectClipPath(HDC hdc, int mode);
// The window owns the region from a successful call on; it shapes the window.
int WINAPI SetWindowRgn(HWND window, HRGN region, BOOL redraw);
