// Bitmap services of the image control.

#include "engine/controls/image_bitmap_services.h"

// Steps from row to row by stride bytes and swaps only the top byte of each pixel.
void ZtImageBitmapSetAlpha(ZtImageBitmap* bitmap, uint8_t alpha)
{
    if (bitmap == nullptr) return;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* t_row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bitmap->pixels) +
                                                      size_t(y) * bitmap->stride);
        for (uint32_t x = 0; x < bitmap->width; x++)
            t_row[x] = (t_row[x] & 0x00FFFFFF) | uint32_t(alpha) << 24;
    }
    bool t_pixels = bitmap->width != 0 && bitmap->height != 0;
    // Alpha 128 sets both flags, 0 sets only the mask, and 255 or an empty bitmap clears both.
    bitmap->has_mask = t_pixels && alpha != 255;
    bitmap->has_alpha = t_pixels && alpha != 255 && alpha != 0;
}
