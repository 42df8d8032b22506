// Indexed images and their conversions from and to image bitmaps.

#include "engine/graphics/image/image_indexed.h"

#include <cstring>

namespace {

// Converts bitmaps to images of one byte per pixel with a table of up to 256 colours, and back.
// Going to indexes, a hash table gives each new opaque colour the next free index, in the order
// pixels are met, and fully transparent pixels share one reserved entry. The conversion gives up
// on partial alpha or when the colours run out. Going back, a 256-entry lookup turns each index
// into a pixel.
constexpr uint32_t kZtIndexedBucketCount = 719;

// One opaque colour already given an index; entries that share a bucket are chained through next.
struct ZtIndexedEntry
{
    uint32_t pixel;
    uint32_t index;
    ZtIndexedEntry* next;
};

// The pixel-to-index table of a conversion: entries come from one block, since there are at most 256.
struct ZtIndexedTable
{
    // An empty bucket is null and used starts at 0, so the table has to begin zeroed, which the
    // conversion relies on ZtMemoryNew for.
    ZtIndexedEntry* buckets[kZtIndexedBucketCount];
    ZtIndexedEntry entries[256];
    uint32_t used;
};

} // namespace

// The image owns both blocks, and they are released together by ZtImageIndexedDestroy. Room for
// all 256 colours is allocated at once, so adding one never reallocates.
bool ZtImageIndexedCreate(uint32_t width, uint32_t height, ZtImageIndexed*& r_image)
{
    ZtImageIndexed* t_image;
    if (!ZtMemoryNew(t_image)) return false;
    void* t_indexes = nullptr;
    if (!ZtMemoryNew(size_t(width) * height, t_indexes) || !ZtMemoryNewArray(256, t_image->colors)) {
        ZtMemoryDelete(t_indexes);
        ZtMemoryDelete(t_image);
        return false;
    }
    t_image->width = width;
    t_image->height = height;
    t_image->stride = width;
    t_image->indexes = static_cast<uint8_t*>(t_indexes);
    // 256 stands for no transparent colour: no byte index reaches it, and it is never below a
    // colour count of at most 256.
    t_image->transparent_index = 256;
    r_image = t_image;
    return true;
}

void ZtImageIndexedDestroy(ZtImageIndexed* image)
{
    if (image == nullptr) return;
    ZtMemoryDeleteArray(image->colors);
    ZtMemoryDelete(image->indexes);
    ZtMemoryDelete(image);
}

bool ZtImageIndexedHasTransparency(const ZtImageIndexed* image)
{
    return image->transparent_index < image->color_count;
}

// Takes the next free colour slot, stored as white, on the first call; later calls find it and
// just answer true. It fails when 256 colours are already in use.
bool ZtImageIndexedAddTransparent(ZtImageIndexed* image)
{
    if (ZtImageIndexedHasTransparency(image)) return true;
    if (image->color_count >= 256) return false;
    image->transparent_index = image->color_count;
    image->colors[image->color_count] = ZtColor{0xFFFF, 0xFFFF, 0xFFFF};
    image->color_count++;
    return true;
}

// A transparent entry uses one of the 256 slots, leaving room for 255 opaque colours. With
// ignore_transparency, transparent pixels get index 0 and take no slot. On failure the partial
// image is destroyed and r_image is not written.
bool ZtImageIndexedCreateFromBitmap(const ZtImageBitmap* bitmap, bool ignore_transparency,
                                    ZtImageIndexed*& r_image)
{
    if (bitmap == nullptr) return false;
    ZtImageIndexed* t_image;
    if (!ZtImageIndexedCreate(bitmap->width, bitmap->height, t_image)) return false;
    ZtIndexedTable* t_table;
    if (!ZtMemoryNew(t_table)) {
        ZtImageIndexedDestroy(t_image);
        return false;
    }
    bool t_ok = true;
    for (uint32_t y = 0; t_ok && y < bitmap->height; y++) {
        const uint32_t* t_row = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(bitmap->pixels) + size_t(y) * bitmap->stride);
        uint8_t* t_out = t_image->indexes + size_t(y) * t_image->stride;
        for (uint32_t x = 0; t_ok && x < bitmap->width; x++) {
            uint32_t t_pixel = t_row[x];
            uint32_t t_alpha = t_pixel >> 24;
            if (t_alpha != 0 && t_alpha != 255) {
                t_ok = false;
            } else if (t_alpha == 0) {
                if (ignore_transparency)
                    t_out[x] = 0;
                else if ((t_ok = ZtImageIndexedAddTransparent(t_image)))
                    t_out[x] = uint8_t(t_image->transparent_index);
            } else {
                // A reference to the bucket itself, so that a new entry can be put at the head of
                // its chain. Only opaque pixels get here, so comparing whole words compares
                // colours.
                ZtIndexedEntry*& t_bucket = t_table->buckets[t_pixel % kZtIndexedBucketCount];
                ZtIndexedEntry* t_entry = t_bucket;
                while (t_entry != nullptr && t_entry->pixel != t_pixel)
                    t_entry = t_entry->next;
                if (t_entry == nullptr) {
                    if (t_image->color_count >= 256) {
                        t_ok = false;
                        break;
                    }
                    // Each entry taken goes with one added colour, so the limit of 256 colours
                    // also keeps used within the block.
                    t_entry = &t_table->entries[t_table->used++];
                    t_entry->pixel = t_pixel;
                    t_entry->index = t_image->color_count;
                    t_entry->next = t_bucket;
                    t_bucket = t_entry;
                    // Multiplying by 257 repeats the byte in both halves of the 16-bit channel:
                    // 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF. ZtImageIndexedToBitmap gets the
                    // byte back exactly by shifting right by 8.
                    t_image->colors[t_image->color_count++] =
                        ZtColor{uint16_t(((t_pixel >> 16) & 0xFF) * 257),
                                uint16_t(((t_pixel >> 8) & 0xFF) * 257), uint16_t((t_pixel & 0xFF) * 257)};
                }
                t_out[x] = uint8_t(t_entry->index);
            }
        }
    }
    ZtMemoryDelete(t_table);
    if (!t_ok) {
        ZtImageIndexedDestroy(t_image);
        return false;
    }
    // The table keeps its 256 entries: cutting it would only save a few bytes and could fail.
    r_image = t_image;
    return true;
}

bool ZtImageIndexedToBitmap(const ZtImageIndexed* image, ZtImageBitmap*& r_bitmap)
{
    if (image == nullptr) return false;
    ZtImageBitmap* t_bitmap;
    if (!ZtImageBitmapCreate(image->width, image->height, t_bitmap)) return false;
    // Indexes at or above the colour count (from outside data) give 0, as the readers do.
    uint32_t t_lookup[256] = {};
    // Limits the loop to the size of the lookup when the colour count is larger.
    uint32_t t_count = image->color_count < 256 ? image->color_count : 256;
    for (uint32_t i = 0; i < t_count; i++)
        t_lookup[i] = 0xFF000000 | uint32_t(image->colors[i].red >> 8) << 16 |
                      uint32_t(image->colors[i].green >> 8) << 8 | uint32_t(image->colors[i].blue >> 8);
    bool t_transparent = ZtImageIndexedHasTransparency(image);
    if (t_transparent) t_lookup[image->transparent_index] = 0;
    for (uint32_t y = 0; y < image->height; y++) {
        const uint8_t* t_row = image->indexes + size_t(y) * image->stride;
        uint32_t* t_out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(t_bitmap->pixels) +
                                                      size_t(y) * t_bitmap->stride);
        for (uint32_t x = 0; x < image->width; x++) {
            t_out[x] = t_lookup[t_row[x]];
            // Colours copied from the table have alpha 255, so a 0 comes only from the transparent
            // index or one beyond the count. The mask hint is thus set by pixels that use such an
            // index, not by the mere presence of a transparent entry.
            if (t_lookup[t_row[x]] == 0 &&
                (t_row[x] >= t_count || (t_transparent && t_row[x] == image->transparent_index)))
                t_bitmap->has_mask = true;
        }
    }
    r_bitmap = t_bitmap;
    return true;
}
