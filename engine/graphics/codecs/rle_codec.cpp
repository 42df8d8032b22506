// The run-length packets, planes and records of painted images.

#include "engine/graphics/codecs/rle_codec.h"

#include <cstring>

#include "engine/controls/compressed_bitmap.h"
#include "engine/controls/image_bitmap_services.h"
#include "engine/graphics/codecs/image_limits.h"
#include "engine/graphics/codecs/unpack_bits.h"
#include "foundation/include/zt_foundation.h"

namespace {

// A value of `width` bytes (1, or 4 written most significant first) at `at`.
template <typename Value> void ZtRlePut(uint8_t*& x_out, Value value)
{
    // Only the 4-byte form fixes a byte order: 0x11223344 goes out as 11 22 33 44 on every host,
    // the order in which ZtRleGet puts the value together again.
    if constexpr (sizeof(Value) == 1) {
        *x_out++ = value;
    } else {
        *x_out++ = uint8_t(value >> 24);
        *x_out++ = uint8_t(value >> 16);
        *x_out++ = uint8_t(value >> 8);
        *x_out++ = uint8_t(value);
    }
}

// One pass, no searching back: a run where the next value repeats, else a literal that stops before
// the next pair of equal values so that the pair can start a run.
template <typename Value>
bool ZtRleEncode(const Value* values, size_t count, size_t capacity, uint8_t*& r_data, uint32_t& r_size)
{
    // The coded size is returned in 32 bits. It stays within the capacity, so refusing larger
    // capacities here keeps the cast of t_size at the end from cutting anything off.
    if (capacity > UINT32_MAX) return false;
    void* t_block;
    // The loop below writes without checking for room, so the caller's capacity has to cover the
    // worst case for its value size.
    if (!ZtMemoryAllocate(capacity, t_block)) return false;
    uint8_t* t_start = static_cast<uint8_t*>(t_block);
    uint8_t* t_out = t_start;
    size_t i = 0;
    while (i < count) {
        // Bytes 5 5 5 7 8 8 show both branches: a run of three gives 83 05, the 7 is a literal of
        // one (01 07) because the pair of 8s follows, and the pair gives 82 08. Counts stop at
        // 127, the most that seven bits hold, so a longer stretch continues in a further packet.
        if (i + 1 < count && values[i + 1] == values[i]) {
            size_t n = 1;
            while (i + n < count && n < 127 && values[i + n] == values[i])
                n++;
            *t_out++ = uint8_t(0x80 | n);
            ZtRlePut(t_out, values[i]);
            i += n;
        } else {
            size_t n = 1;
            // The test for a coming pair looks two values ahead and is skipped at the last value,
            // which therefore joins the literal instead of reading past the input.
            while (i + n < count && n < 127 && !(i + n + 1 < count && values[i + n] == values[i + n + 1]))
                n++;
            *t_out++ = uint8_t(n);
            for (size_t k = 0; k < n; k++)
                ZtRlePut(t_out, values[i + k]);
            i += n;
        }
    }
    size_t t_size = size_t(t_out - t_start);
    void* t_shrunk;
    // The block was allocated for the worst case, so the unused tail is given back once the real
    // size is known.
    if (ZtMemoryReallocate(t_block, t_size, t_shrunk)) {
        t_block = t_shrunk;
    } else {
        // The block could not shrink and keeps its size: the coded bytes are all there, so the
        // failure is dropped rather than left pending behind a success.
        ZtErrorRef t_error = nullptr;
        if (ZtErrorCatch(t_error)) ZtValueRelease(t_error);
    }
    r_data = static_cast<uint8_t*>(t_block);
    r_size = uint32_t(t_size);
    return true;
}

template <typename Value> Value ZtRleGet(const uint8_t* at)
{
    // Each byte is widened to 32 bits before it is shifted, since shifting a promoted int left by
    // 24 could run into its sign bit.
    if constexpr (sizeof(Value) == 1)
        return *at;
    else
        return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

template <typename Value> bool ZtRleDecode(const uint8_t* data, size_t size, Value* output, size_t capacity)
{
    // Neither position ever passes its limit, t_in staying within size and t_out within capacity.
    // The checks below compare a packet's need with what is left, by subtractions that therefore
    // can't wrap around.
    size_t t_in = 0, t_out = 0;
    while (t_in < size) {
        uint8_t t_control = data[t_in++];
        size_t n = t_control & 0x7F;
        // Checked before anything of the packet is written, though packets decoded earlier stay in
        // the output when a later one fails. A count of 0 passes: 0x00 does nothing, and 0x80
        // skips one value without writing it.
        if (n > capacity - t_out) return false;
        if (t_control & 0x80) {
            if (sizeof(Value) > size - t_in) return false;
            Value t_value = ZtRleGet<Value>(data + t_in);
            t_in += sizeof(Value);
            for (size_t k = 0; k < n; k++)
                output[t_out++] = t_value;
        } else {
            if (n * sizeof(Value) > size - t_in) return false;
            for (size_t k = 0; k < n; k++, t_in += sizeof(Value))
                output[t_out++] = ZtRleGet<Value>(data + t_in);
        }
    }
    // Running out of data at a packet boundary is success even when the output isn't full, so a
    // caller that needs every value must prepare the buffer beforehand.
    return true;
}

uint32_t ZtRlePadded(uint32_t row_length)
{
    // Rounds up to the next multiple of 4: 5 becomes 8, and 8 stays 8.
    return (row_length + 3) & ~3u;
}

} // namespace

bool ZtRleEncodeBytes(const uint8_t* bytes, size_t length, uint8_t*& r_data, uint32_t& r_size)
{
    // A literal of one value before a run of two is the worst case: four bytes for three values.
    return ZtRleEncode(bytes, length, length + length / 2 + 4, r_data, r_size);
}

bool ZtRleEncodeWords(const uint32_t* words, size_t length_in_bytes, uint8_t*& r_data, uint32_t& r_size)
{
    // Literals cost the most here: 127 differing words are 508 bytes and code to 509, while the
    // capacity is 508 + 4 + 8 = 520. A run of two words already shrinks, from 8 bytes to 5. Bytes
    // after the last whole word are not coded.
    return ZtRleEncode(words, length_in_bytes / 4, length_in_bytes + length_in_bytes / 127 + 8, r_data,
                       r_size);
}

bool ZtRleDecodeBytes(const uint8_t* data, size_t size, uint8_t* output, size_t capacity)
{
    return ZtRleDecode(data, size, output, capacity);
}

bool ZtRleDecodeWords(const uint8_t* data, size_t size, uint32_t* output, size_t capacity_in_bytes)
{
    return ZtRleDecode(data, size, output, capacity_in_bytes / 4);
}

bool ZtRleEncodeRows(const uint8_t* rows, uint32_t row_length, uint32_t row_count, uint8_t*& r_data,
                     uint32_t& r_size)
{
    uint32_t t_padded = ZtRlePadded(row_length);
    // Rows that are already a multiple of 4 long need no copy. In both cases the rows are coded as
    // one buffer, so a packet may run on from the end of one row into the next.
    if (t_padded == row_length) return ZtRleEncodeBytes(rows, size_t(row_length) * row_count, r_data, r_size);
    void* t_block;
    if (!ZtMemoryNew(size_t(t_padded) * row_count, t_block)) return false;
    uint8_t* t_buffer = static_cast<uint8_t*>(t_block);
    for (uint32_t y = 0; y < row_count; y++)
        std::memcpy(t_buffer + size_t(y) * t_padded, rows + size_t(y) * row_length, row_length);
    bool t_ok = ZtRleEncodeBytes(t_buffer, size_t(t_padded) * row_count, r_data, r_size);
    ZtMemoryDelete(t_block);
    return t_ok;
}

bool ZtRleDecodeRows(const uint8_t* data, size_t size, uint32_t row_length, uint32_t row_count,
                     uint8_t* output, size_t capacity)
{
    // The output takes rows without padding, so this size is smaller than that of the padded
    // buffer whenever the row length isn't a multiple of 4.
    if (capacity < size_t(row_length) * row_count) return false;
    uint32_t t_padded = ZtRlePadded(row_length);
    void* t_block;
    if (!ZtMemoryNew(size_t(t_padded) * row_count, t_block)) return false;
    uint8_t* t_buffer = static_cast<uint8_t*>(t_block);
    // Decoding goes to a buffer of its own because the packets cover the padding too. The caller's
    // output is written only after all packets have decoded, so a failure leaves it as it was.
    bool t_ok = ZtRleDecodeBytes(data, size, t_buffer, size_t(t_padded) * row_count);
    if (t_ok)
        for (uint32_t y = 0; y < row_count; y++)
            std::memcpy(output + size_t(y) * row_length, t_buffer + size_t(y) * t_padded, row_length);
    ZtMemoryDelete(t_block);
    return t_ok;
}

bool ZtImageIndexedToPlanes(const ZtImageIndexed* image, uint32_t first_index, uint32_t plane_count,
                            uint8_t*& r_planes, uint32_t& r_padded_row_length)
{
    // One bit per pixel, rounded up to bytes and then to 4: a width of 33 needs 5 bytes and gets
    // 8.
    uint32_t t_padded = ZtRlePadded((image->width + 7) / 8);
    size_t t_plane_size = size_t(t_padded) * image->height;
    void* t_block;
    // At least one plane is allocated, even for a count of 0; ZtRlePlanarForm relies on that when
    // it clears the first plane. The loop below only sets bits, so it counts on the block starting
    // out as zeros.
    if (!ZtMemoryNew(t_plane_size * (plane_count != 0 ? plane_count : 1), t_block)) return false;
    uint8_t* t_planes = static_cast<uint8_t*>(t_block);
    for (uint32_t y = 0; y < image->height; y++) {
        const uint8_t* t_row = image->indexes + size_t(y) * image->stride;
        for (uint32_t x = 0; x < image->width; x++) {
            uint32_t t_index = t_row[x];
            // The lower bound is tested first, because the unsigned subtraction would wrap for a
            // smaller index. Pixels outside the range set no bit in any plane.
            if (t_index < first_index || t_index - first_index >= plane_count) continue;
            // The pixel at x = 10 goes to byte 1 of its row with the bit 0x80 >> 2 = 0x20.
            t_planes[(t_index - first_index) * t_plane_size + size_t(y) * t_padded + x / 8] |=
                uint8_t(0x80 >> (x % 8));
        }
    }
    r_planes = t_planes;
    r_padded_row_length = t_padded;
    return true;
}

void ZtImageBitmapPaintPlane(ZtImageBitmap* bitmap, const uint8_t* plane, uint32_t row_length,
                             uint32_t colour)
{
    for (uint32_t y = 0; y < bitmap->height; y++) {
        const uint8_t* t_bits = plane + size_t(y) * row_length;
        uint32_t* t_row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bitmap->pixels) +
                                                      size_t(y) * bitmap->stride);
        // The colour replaces the whole pixel, alpha included, and pixels with a clear bit are
        // left alone. Where planes painted one after another overlap, the last one wins.
        for (uint32_t x = 0; x < bitmap->width; x++)
            if (t_bits[x / 8] & (0x80 >> (x % 8))) t_row[x] = colour;
    }
}

// ---- Records.

namespace {

bool ZtRleCopyColours(const ZtImageIndexed* image, uint32_t count, ZtCompressedBitmap* record)
{
    // The table belongs to the record from here on, so a failure later is cleaned up by freeing
    // the record. With transparency, count is one less than the image's entries, so the last
    // colour isn't copied here; ZtImageIndexedCompressRle puts it in its slot.
    if (!ZtMemoryNewArray(count, record->colors)) return false;
    for (uint32_t i = 0; i < count && i < image->color_count; i++)
        record->colors[i] = image->colors[i];
    return true;
}

bool ZtRleIndexForm(const ZtImageIndexed* image, uint32_t opaque, bool transparent,
                    ZtCompressedBitmap* record)
{
    uint32_t t_transparent = image->transparent_index;
    // Up to 16 colours fit in half a byte. The decoder derives the same choice from the record's
    // colour count alone, so the limit has to be the same in both places.
    bool t_nibbles = opaque <= 16;
    uint32_t t_row_bytes = t_nibbles ? (image->width + 1) / 2 : image->width;
    void* t_block;
    if (!ZtMemoryNew(size_t(t_row_bytes) * image->height, t_block)) return false;
    uint8_t* t_rows = static_cast<uint8_t*>(t_block);
    for (uint32_t y = 0; y < image->height; y++) {
        const uint8_t* t_in = image->indexes + size_t(y) * image->stride;
        uint8_t* t_out = t_rows + size_t(y) * t_row_bytes;
        for (uint32_t x = 0; x < image->width; x++) {
            uint32_t t_index = t_in[x];
            // The last colour takes the transparent entry's slot in the table.
            if (transparent && t_index == opaque) t_index = t_transparent == opaque ? 0 : t_transparent;
            // The even pixel takes the low half of the byte and the odd one the high half. A row
            // of 5 pixels fills 3 bytes, the last with its high half empty.
            if (t_nibbles)
                t_out[x / 2] |= uint8_t((t_index & 0x0F) << (x % 2 == 0 ? 0 : 4));
            else
                t_out[x] = uint8_t(t_index);
        }
    }
    bool t_ok = ZtRleEncodeBytes(t_rows, size_t(t_row_bytes) * image->height, record->data, record->size);
    ZtMemoryDelete(t_block);
    if (!t_ok || !transparent) return t_ok;

    uint8_t* t_plane;
    uint32_t t_padded;
    // Marks the transparent pixels with 1 bits, whereas the record's mask has 1 for opaque, hence
    // the inversion below. Only this mask tells transparent pixels from those of the last colour
    // once both share an index: with 12 entries and entry 3 transparent, index 11 is written as 3
    // too. On failure the data already stored stays with the record for the caller to free.
    if (!ZtImageIndexedToPlanes(image, t_transparent, 1, t_plane, t_padded)) return false;
    size_t t_plane_size = size_t(t_padded) * image->height;
    for (size_t i = 0; i < t_plane_size; i++)
        t_plane[i] = uint8_t(~t_plane[i]);
    t_ok = ZtRleEncodeRows(t_plane, t_padded, image->height, record->mask, record->mask_size);
    ZtMemoryDelete(t_plane);
    return t_ok;
}

bool ZtRlePlanarForm(const ZtImageIndexed* image, uint32_t opaque, bool transparent,
                     ZtCompressedBitmap* record)
{
    uint32_t t_planes_out = opaque != 0 ? opaque : 1;
    if (!ZtMemoryNewArray(t_planes_out, record->planes) ||
        !ZtMemoryNewArray(t_planes_out, record->plane_sizes))
        return false;
    uint8_t* t_planes;
    uint32_t t_padded;
    // Builds a plane for every entry, the transparent one included, so that the mask and the
    // colour planes come from one pass over the pixels.
    if (!ZtImageIndexedToPlanes(image, 0, image->color_count, t_planes, t_padded)) return false;
    size_t t_plane_size = size_t(t_padded) * image->height;
    uint32_t t_transparent = image->transparent_index;
    bool t_ok = true;
    if (opaque == 0) {
        // Every pixel transparent: the one colour plane is the empty mask.
        std::memset(t_planes, 0, t_plane_size);
        t_ok = ZtRleEncodeRows(t_planes, t_padded, image->height, record->mask, record->mask_size) &&
               ZtRleEncodeRows(t_planes, t_padded, image->height, record->planes[0], record->plane_sizes[0]);
        ZtMemoryDelete(t_planes);
        return t_ok;
    }
    if (transparent) {
        // The transparent entry's plane is inverted in place to become the mask. That is harmless
        // to the colours, as the loop below never reads this plane as a colour.
        uint8_t* t_mask = t_planes + t_transparent * t_plane_size;
        for (size_t i = 0; i < t_plane_size; i++)
            t_mask[i] = uint8_t(~t_mask[i]);
        t_ok = ZtRleEncodeRows(t_mask, t_padded, image->height, record->mask, record->mask_size);
    }
    for (uint32_t i = 0; t_ok && i < opaque; i++) {
        // With transparency the last colour's plane takes the transparent entry's slot.
        uint32_t t_source = transparent && i == t_transparent ? opaque : i;
        t_ok = ZtRleEncodeRows(t_planes + t_source * t_plane_size, t_padded, image->height, record->planes[i],
                               record->plane_sizes[i]);
    }
    ZtMemoryDelete(t_planes);
    return t_ok;
}

} // namespace

bool ZtImageIndexedCompressRle(const ZtImageIndexed* image, ZtCompressedBitmap*& r_record)
{
    if (image == nullptr) return false;
    bool t_transparent = ZtImageIndexedHasTransparency(image);
    // The transparent entry isn't counted as a colour, so an image of 9 entries with one of them
    // transparent still takes the plane form.
    uint32_t t_opaque = image->color_count - (t_transparent ? 1 : 0);
    ZtCompressedBitmap* t_record;
    if (!ZtCompressedBitmapCreate(0, t_record)) return false;
    t_record->width = image->width;
    t_record->height = image->height;
    t_record->depth = 8;
    // An image without opaque colours still records one, because the decoder reads a count of 0 as
    // coded 32-bit pixels.
    uint32_t t_colours = t_opaque != 0 ? t_opaque : 1;
    // The record's count is set before any plane is stored, so that freeing finds them all.
    t_record->color_count = t_colours;
    bool t_ok = t_opaque > 8 ? ZtRleIndexForm(image, t_opaque, t_transparent, t_record)
                             : ZtRlePlanarForm(image, t_opaque, t_transparent, t_record);
    if (t_ok) t_ok = ZtRleCopyColours(image, t_colours, t_record);
    // Completes the move of the last colour into the transparent entry's slot. The pixels or
    // planes were written with the same rule, so the three places must change together.
    if (t_ok && t_transparent && t_opaque != 0 && image->transparent_index != t_opaque)
        t_record->colors[image->transparent_index] = image->colors[t_opaque];
    if (!t_ok) {
        ZtCompressedBitmapFree(t_record);
        return false;
    }
    r_record = t_record;
    return true;
}

bool ZtImageBitmapCompressRle(const ZtImageBitmap* bitmap, ZtCompressedBitmap*& r_record)
{
    if (bitmap == nullptr) return false;
    ZtImageIndexed* t_indexed = nullptr;
    // An indexed copy is tried first, and the record made from it needs nothing of that copy
    // afterwards, as it holds coded data and its own colour table.
    if (ZtImageIndexedCreateFromBitmap(bitmap, false, t_indexed)) {
        bool t_ok = ZtImageIndexedCompressRle(t_indexed, r_record);
        ZtImageIndexedDestroy(t_indexed);
        return t_ok;
    }
    // Too many colours for an index fall back to whole pixels; running out of memory fails.
    if (ZtErrorIsPending()) return false;
    ZtCompressedBitmap* t_record;
    if (!ZtCompressedBitmapCreate(0, t_record)) return false;
    t_record->width = bitmap->width;
    t_record->height = bitmap->height;
    t_record->depth = 32;
    // Rows are coded in the native stride, which is 4 × width for every bitmap made here.
    bool t_ok = ZtRleEncodeWords(bitmap->pixels, size_t(bitmap->stride) * bitmap->height, t_record->data,
                                 t_record->size);
    if (t_ok && bitmap->has_mask) {
        uint32_t t_row = (bitmap->width + 7) / 8;
        void* t_block;
        // The extra byte keeps the requested size above zero for a bitmap without pixels.
        t_ok = ZtMemoryNew(size_t(t_row) * bitmap->height + 1, t_block);
        if (t_ok) {
            ZtImageMaskFromAlpha(bitmap->pixels, bitmap->stride, static_cast<uint8_t*>(t_block), t_row,
                                 bitmap->width, bitmap->height, 0);
            t_ok = ZtRleEncodeRows(static_cast<uint8_t*>(t_block), t_row, bitmap->height, t_record->mask,
                                   t_record->mask_size);
            ZtMemoryDelete(t_block);
        }
    }
    if (!t_ok) {
        ZtCompressedBitmapFree(t_record);
        return false;
    }
    r_record = t_record;
    return true;
}

bool ZtCompressedBitmapDecodeRle(const ZtCompressedBitmap* record, ZtImageBitmap*& r_bitmap)
{
    if (record == nullptr || !ZtImageCheckGeometry(record->width, record->height)) return false;
    uint32_t t_width = record->width, t_height = record->height;
    ZtImageBitmap* t_bitmap;
    if (!ZtImageBitmapCreate(t_width, t_height, t_bitmap)) return false;
    // Packets may end before the last pixel and planes may leave pixels unmarked; such pixels keep
    // the cleared value instead of whatever the new bitmap's memory held.
    ZtImageBitmapClear(t_bitmap);
    size_t t_pixels = size_t(t_width) * t_height;
    uint32_t t_bit_row = (t_width + 7) / 8;
    bool t_ok = true;
    uint8_t* t_buffer = nullptr;
    uint32_t t_count = record->color_count;
    // The colour count alone selects the form: 0 for pixel words, 1 to 8 for planes, 9 to 256 for
    // indexes. These limits mirror those of ZtImageIndexedCompressRle.
    if (t_count == 0) {
        t_ok = record->data != nullptr && ZtRleDecodeWords(record->data, record->size, t_bitmap->pixels,
                                                           size_t(t_bitmap->stride) * t_height);
    } else if (t_count > 8) {
        t_ok = t_count <= 256 && record->colors != nullptr && record->data != nullptr;
        void* t_block = nullptr;
        // Sized for one byte per pixel even when the data holds half bytes, so that the rows can
        // be unpacked within the same buffer.
        if (t_ok) t_ok = ZtMemoryNew(t_pixels, t_block);
        t_buffer = static_cast<uint8_t*>(t_block);
        bool t_nibbles = t_count <= 16;
        uint32_t t_row_bytes = t_nibbles ? (t_width + 1) / 2 : t_width;
        if (t_ok)
            t_ok = ZtRleDecodeBytes(record->data, record->size, t_buffer, size_t(t_row_bytes) * t_height);
        // Unpacking starts at the bottom row because the unpacked rows are longer than the packed
        // ones. At a width of 5, row 2 goes from byte 6 to byte 10 while row 1 still lies packed
        // at bytes 3 to 5; from the top, row 0 would overwrite the start of row 1.
        if (t_ok && t_nibbles)
            for (uint32_t y = t_height; y-- > 0;)
                ZtUnpackBits(t_buffer + size_t(y) * t_width, t_buffer + size_t(y) * t_row_bytes, t_width, 4,
                             false);
        for (size_t i = 0; t_ok && i < t_pixels; i++) {
            uint32_t t_index = t_buffer[i];
            // An index beyond the table gives a pixel of 0. Entry 0 is then only a valid target
            // for the reference, and its colour isn't used.
            const ZtColor& t_colour = record->colors[t_index < t_count ? t_index : 0];
            t_bitmap->pixels[i] = t_index < t_count
                                      ? 0xFF000000 | uint32_t(t_colour.red >> 8) << 16 |
                                            uint32_t(t_colour.green >> 8) << 8 | (t_colour.blue >> 8)
                                      : 0;
        }
    } else {
        t_ok = record->colors != nullptr && record->planes != nullptr && record->plane_sizes != nullptr;
        void* t_block = nullptr;
        if (t_ok) t_ok = ZtMemoryNew(size_t(t_bit_row) * t_height, t_block);
        t_buffer = static_cast<uint8_t*>(t_block);
        // Each plane is decoded into the same buffer and painted before the next one. A plane that
        // is absent or fails to decode ends the loop and fails the whole record.
        for (uint32_t i = 0; t_ok && i < t_count; i++) {
            t_ok = record->planes[i] != nullptr &&
                   ZtRleDecodeRows(record->planes[i], record->plane_sizes[i], t_bit_row, t_height, t_buffer,
                                   size_t(t_bit_row) * t_height);
            const ZtColor& t_colour = record->colors[i];
            if (t_ok)
                ZtImageBitmapPaintPlane(t_bitmap, t_buffer, t_bit_row,
                                        0xFF000000 | uint32_t(t_colour.red >> 8) << 16 |
                                            uint32_t(t_colour.green >> 8) << 8 | (t_colour.blue >> 8));
            std::memset(t_buffer, 0, size_t(t_bit_row) * t_height);
        }
    }
    ZtMemoryDelete(t_buffer);
    t_buffer = nullptr;
    if (t_ok && record->mask != nullptr) {
        void* t_block;
        t_ok = ZtMemoryNew(size_t(t_bit_row) * t_height, t_block);
        if (t_ok) {
            uint8_t* t_mask = static_cast<uint8_t*>(t_block);
            t_ok = ZtRleDecodeRows(record->mask, record->mask_size, t_bit_row, t_height, t_mask,
                                   size_t(t_bit_row) * t_height);
            if (t_ok && t_count == 0) {
                // Coded pixels carry their own alpha, partial alpha included: the mask only clears
                // what it marks transparent (and makes opaque what it marks opaque with alpha 0).
                for (uint32_t y = 0; y < t_height; y++)
                    for (uint32_t x = 0; x < t_width; x++) {
                        uint32_t& t_pixel = t_bitmap->pixels[size_t(y) * t_width + x];
                        if ((t_mask[size_t(y) * t_bit_row + x / 8] & (0x80 >> (x % 8))) == 0)
                            t_pixel = 0;
                        else if ((t_pixel >> 24) == 0)
                            t_pixel |= 0xFF000000;
                    }
            } else if (t_ok) {
                // Pixels from a colour table have no partial alpha to preserve, so the mask bits
                // are applied directly.
                ZtImageMaskApplyBits(t_bitmap->pixels, t_bitmap->stride, t_mask, t_bit_row, 0, t_width,
                                     t_height);
            }
            if (t_ok) ZtImageBitmapCheckTransparency(t_bitmap);
            ZtMemoryDelete(t_block);
        }
    } else if (t_ok) {
        // Without a mask the whole bitmap counts as opaque, so alpha values in coded pixel words
        // don't survive.
        ZtImageBitmapSetAlpha(t_bitmap, 255);
    }
    // Failures after the bitmap was created all end here, so the caller's pointer is set only for
    // a complete bitmap.
    if (!t_ok) {
        ZtImageBitmapDestroy(t_bitmap);
        return false;
    }
    r_bitmap = t_bitmap;
    return true;
}
