// Compressed image records.

#include "engine/controls/compressed_bitmap.h"

#include "foundation/include/zt_value.h"

// Creates, frees and deep-copies compressed image records. A record owns its data and mask blocks,
// its colours, and one block for each plane, with color_count giving the length of all three
// arrays. Copy builds on Create and hands a half-finished copy to Free, so pointers not yet filled
// in must be null. Results are passed out only on success.
bool ZtCompressedBitmapCreate(uint32_t kind, ZtCompressedBitmap*& r_record)
{
    ZtCompressedBitmap* t_record;
    if (!ZtMemoryNew(t_record)) return false;
    t_record->kind = kind;
    r_record = t_record;
    return true;
}

// Accepts null. The plane blocks go before the array that holds them, and color_count must still
// match that array's length.
void ZtCompressedBitmapFree(ZtCompressedBitmap* record)
{
    if (record == nullptr) return;
    ZtMemoryDeallocate(record->data);
    ZtMemoryDeallocate(record->mask);
    if (record->planes != nullptr)
        for (uint32_t i = 0; i < record->color_count; i++)
            ZtMemoryDeallocate(record->planes[i]);
    ZtMemoryDeleteArray(record->planes);
    ZtMemoryDeleteArray(record->plane_sizes);
    ZtMemoryDeleteArray(record->colors);
    ZtMemoryDelete(record);
}

namespace {

// A missing block copies as a missing block and counts as success, so a record without a mask can
// be copied.
bool ZtCompressedBitmapCopyBlock(const uint8_t* bytes, uint32_t size, uint8_t*& r_copy)
{
    if (bytes == nullptr) {
        r_copy = nullptr;
        return true;
    }
    void* t_copy;
    if (!ZtMemoryAllocateCopy(bytes, size, t_copy)) return false;
    r_copy = static_cast<uint8_t*>(t_copy);
    return true;
}

} // namespace

bool ZtCompressedBitmapCopy(const ZtCompressedBitmap* record, ZtCompressedBitmap*& r_copy)
{
    if (record == nullptr) return false;
    ZtCompressedBitmap* t_copy;
    if (!ZtCompressedBitmapCreate(record->kind, t_copy)) return false;
    t_copy->size = record->size;
    t_copy->width = record->width;
    t_copy->height = record->height;
    t_copy->depth = record->depth;
    // Set before any plane is copied, because Free uses this count to walk the planes if a later
    // step fails.
    t_copy->color_count = record->color_count;
    t_copy->mask_size = record->mask_size;
    bool t_ok = ZtCompressedBitmapCopyBlock(record->data, record->size, t_copy->data) &&
                ZtCompressedBitmapCopyBlock(record->mask, record->mask_size, t_copy->mask);
    if (t_ok && record->colors != nullptr && record->color_count != 0)
        t_ok = ZtMemoryNewArray(record->color_count, t_copy->colors);
    if (t_ok && t_copy->colors != nullptr)
        for (uint32_t i = 0; i < record->color_count; i++)
            t_copy->colors[i] = record->colors[i];
    if (t_ok && record->planes != nullptr && record->color_count != 0)
        t_ok = ZtMemoryNewArray(record->color_count, t_copy->planes) &&
               ZtMemoryNewArray(record->color_count, t_copy->plane_sizes);
    if (t_ok && t_copy->planes != nullptr)
        for (uint32_t i = 0; t_ok && i < record->color_count; i++) {
            // The size is stored beside each plane, and the loop stops at the first plane that
            // cannot be copied.
            t_copy->plane_sizes[i] = record->plane_sizes[i];
            t_ok = ZtCompressedBitmapCopyBlock(record->planes[i], record->plane_sizes[i], t_copy->planes[i]);
        }
    if (!t_ok) {
        ZtCompressedBitmapFree(t_copy);
        return false;
    }
    r_copy = t_copy;
    return true;
}
