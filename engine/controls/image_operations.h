// Operations on an image's pixels as a whole: the bitmap rotators, mirroring, trimming to the
// visible pixels, PNG encoding, and the image's rotate, flip, crop, select-all, clipboard and paste
// operations that the paint commands and the clipboard use.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/graphics/image/image_bitmap.h"
#include "foundation/include/zt_foundation.h"

// A new bitmap of `bitmap` turned by `angle` degrees counter-clockwise. Angles above 45 up to 315
// degrees are first turned exactly by 90, 180 or 270 degrees; what remains is resampled, bilinearly
// when `smooth`, else from the nearest pixel, with `fill` where the source does not reach. The
// caller destroys the result.
bool ZtImageBitmapRotate(const ZtImageBitmap* bitmap, int32_t angle, bool smooth, uint32_t fill,
                         ZtImageBitmap*& r_bitmap);
// The resamplers of a turn by -45 to 45 degrees; the result is large enough to hold the turned
// source and has both transparency flags set.
bool ZtImageBitmapRotateNearest(const ZtImageBitmap* bitmap, int32_t angle, uint32_t fill,
                                ZtImageBitmap*& r_bitmap);
bool ZtImageBitmapRotateBilinear(const ZtImageBitmap* bitmap, int32_t angle, uint32_t fill,
                                 ZtImageBitmap*& r_bitmap);

// Mirrors the bitmap in place: each row reversed, or the order of the rows.
void ZtImageBitmapFlip(ZtImageBitmap* bitmap, bool horizontal);
// The smallest rectangle holding every pixel whose alpha is above 0; false when there is none.
bool ZtImageBitmapGetVisibleBounds(const ZtImageBitmap* bitmap, ZtRectangle& r_bounds);
// The bitmap (straight alpha) written as PNG into new data; false and no data on failure.
bool ZtImageBitmapEncodePng(const ZtImageBitmap* bitmap, ZtDataRef& r_data);
