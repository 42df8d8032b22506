// What the image control offers the graphics code over bitmaps: setting every pixel's alpha.
#pragma once

#include <cstdint>

#include "engine/graphics/image/image_bitmap.h"

// Sets every pixel's alpha and the has-mask and has-alpha flags to match.
void ZtImageBitmapSetAlpha(ZtImageBitmap* bitmap, uint8_t alpha);
