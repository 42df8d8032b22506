// Indexed images: one byte per pixel indexing a colour table of at most 256 colours, with an
// optional transparent entry; the conversions from and to image bitmaps that the palette writers
// and the run-length form use.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/graphics/image/image_bitmap.h"

// A component c of 8 bits is stored as c × 257; reading back uses the high byte.
struct ZtImageIndexed
{
    uint32_t width;
    uint32_t height;
    uint32_t stride; // equal to the width for every image made here
    uint8_t* indexes;
    uint32_t color_count;       // entries in use (0 to 256)
    uint32_t transparent_index; // none when not below the colour count (256 at creation)
    ZtColor* colors;            // 256 entries at creation, cut to the colour count by a conversion
};

// Indexes zeroed, no colours, no transparent entry, a table of 256 entries. The caller destroys it.
bool ZtImageIndexedCreate(uint32_t width, uint32_t height, ZtImageIndexed*& r_image);
void ZtImageIndexedDestroy(ZtImageIndexed* image);
bool ZtImageIndexedHasTransparency(const ZtImageIndexed* image);
// True when there already is a transparent entry; false when the table is full; otherwise adds a
// white entry as the transparent one.
bool ZtImageIndexedAddTransparent(ZtImageIndexed* image);
// Without loss only: fails for more than 256 opaque colours and for any partially transparent pixel,
// with no error pending, and on running out of memory with the error pending.
// Fully transparent pixels take index 0 with `ignore_transparency`, else a transparent entry.
bool ZtImageIndexedCreateFromBitmap(const ZtImageBitmap* bitmap, bool ignore_transparency,
                                    ZtImageIndexed*& r_image);
// Opaque table colours, the transparent entry 0; indexes not below the colour count give 0.
bool ZtImageIndexedToBitmap(const ZtImageIndexed* image, ZtImageBitmap*& r_bitmap);
