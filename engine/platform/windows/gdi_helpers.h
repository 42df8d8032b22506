// GDI helpers that the screen, the stack windows, the theme and the printer context share:
// device-independent bitmaps of fixed layouts, drawing through GDI with the alpha reconstructed,
// engine bitmaps and images as bitmaps GDI can stretch onto a page, metafile playback, arcs and
// pies, Windows regions and the graphics layer's regions, and two engine helpers kept beside them
// (a byte array resize and the folding of native character codes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/graphics/layer/raster.h"
#include "engine/graphics/layer/region.h"
#include "platform/win32/include/zt_win32_region.h"

struct ZtImageBitmap;

// A 32-bit top-down DIB section of `width` by `height` (BITMAPV4HEADER, masks alpha 0xFF000000,
// red 0x00FF0000, green 0x0000FF00, blue 0x000000FF): pixels 0xAARRGGBB, rows of 4 x width bytes,
// the first at the top. False (nothing made) when it cannot be created.
bool ZtWindowsCreateTopDownDIB(HDC dc, uint32_t width, uint32_t height, HBITMAP& r_bitmap, void*& r_pixels);
// A 1-bit top-down DIB section whose colour table is white (index 0) and black (index 1); rows of
// ((width + 31) / 32) x 4 bytes.
bool ZtWindowsCreateMaskDIB(HDC dc, uint32_t width, uint32_t height, HBITMAP& r_bitmap, void*& r_bits);

// Draws with GDI functions that write no alpha: `draw` runs once over black and once over white,
// and the alpha of each pixel is read from the difference. `r_bitmap` (the caller destroys it)
// holds premultiplied pixels with its transparency flags set.
typedef void (*ZtWindowsDrawCallback)(HDC dc, void* context);
bool ZtWindowsRenderWithCoverage(uint32_t width, uint32_t height, ZtWindowsDrawCallback draw, void* context,
                                 ZtImageBitmap*& r_bitmap);

// An engine bitmap (premultiplied) as a 32-bit DIB flattened onto white where it is partly
// transparent, and, when some pixel is not opaque and `r_mask` is given, a 1-bit mask DIB of its
// coverage. The caller deletes both; on failure neither exists.
bool ZtWindowsBitmapToDIBs(HDC dc, const ZtImageBitmap* bitmap, HBITMAP& r_color, HBITMAP* r_mask);
// The same for an image of the graphics layer; false when its pixels cannot be had.
bool ZtWindowsImageToDIBs(HDC dc, ZtGImageRef image, HBITMAP& r_color, HBITMAP* r_mask);

// Plays a placeable Windows metafile or an enhanced metafile into the rectangle; with `mask` the
// pixels it draws also become white there. Other data draws nothing.
void ZtWindowsPlayMetafile(HDC dc, HDC mask, const void* data, size_t size, const ZtRectangle& rect);

// The arc (or pie) of the ellipse in the box from `first` to `second` degrees counter-clockwise;
// equal angles draw nothing, a first angle of the second plus 360 the whole ellipse. Drawn again on
// `mask` when given.
void ZtWindowsDrawArc(HDC dc, HDC mask, bool pie, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      int32_t first, int32_t second);

// The font's cell height times `factor`, in 256ths, as whole pixels (toward zero).
int32_t ZtWindowsScaledFontHeight(double factor, HFONT font);

// ---- Regions.

// Called with each rectangle of a region in band order; false stops the walk.
typedef bool (*ZtWindowsRegionCallback)(void* context, const ZtRectangle& rect);

void ZtWindowsRegionDelete(HRGN region);
bool ZtWindowsRegionOffset(HRGN region, int32_t dx, int32_t dy);
// The window owns the region from then on.
bool ZtWindowsSetWindowRegion(HRGN region, HWND window);
// The last callback result (true for an empty region); false when the region's data cannot be read.
bool ZtWindowsRegionIterate(HRGN region, ZtWindowsRegionCallback callback, void* context);
// New regions the caller frees (ZtGRegionDestroy, ZtWindowsRegionDelete); on failure none.
bool ZtWindowsRegionToGRegion(HRGN region, ZtGRegionRef& r_region);
bool ZtWindowsRegionFromGRegion(ZtGRegionRef region, HRGN& r_region);
// Makes the graphics region, mapped to the context's device pixels, the clip of `dc`; when the
// region cannot be made nothing is selected.
bool ZtWindowsSelectClipGRegion(ZtGRegionRef region, HDC dc);

// ---- Engine helpers.

// Resizes a byte array to `new_count` bytes (added bytes zero); false leaves it as it was.
bool ZtByteArrayResize(uint8_t*& x_bytes, uint32_t& x_count, uint32_t new_count);
// Folds a character code for the key and text comparisons: a native character (0x01 in the top
// byte, the character in the low byte) or a code below 0x80 is lowered when upper case; other
// codes come back as they are.
uint32_t ZtNativeCharFold(uint32_t code);
