// The compressed image record of the image control: its stored content as encoded file bytes
// (GIF, JPEG, PNG, metafile) or as the engine's run-length planes, saved and loaded with the image.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"

struct ZtCompressedBitmap
{
    uint32_t kind; // a ZtImageCompression kind
    uint8_t* data;
    uint32_t size;
    uint32_t width;
    uint32_t height;
    uint32_t depth; // 8 or 32 for the run-length form
    ZtColor* colors;
    uint32_t color_count;
    uint8_t* mask;
    uint32_t mask_size;
    // One coded plane per colour of the planar run-length form (color_count entries each).
    uint8_t** planes;
    uint32_t* plane_sizes;
};

// A zero-filled record of that kind; false when memory runs out. The caller frees it.
bool ZtCompressedBitmapCreate(uint32_t kind, ZtCompressedBitmap*& r_record);
// A deep copy (data, colour table, mask and planes); false when memory runs out.
bool ZtCompressedBitmapCopy(const ZtCompressedBitmap* record, ZtCompressedBitmap*& r_copy);
// Frees the record with everything it holds; null is accepted.
void ZtCompressedBitmapFree(ZtCompressedBitmap* record);
