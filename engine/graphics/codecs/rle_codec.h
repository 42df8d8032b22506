// The engine's run-length form of painted images: up to 8 opaque colours as one bit plane each, 9 to
// 256 as a plane of colour indexes, anything else as coded 32-bit pixels, with a 1-bit mask plane for
// transparency. Every plane is coded with one packet scheme (a control byte whose bit 7 marks a run
// and whose low 7 bits count the values), in a byte form and a 32-bit form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/image/image_indexed.h"

struct ZtCompressedBitmap;

// Codes a buffer into a new block (ZtMemoryDeallocate) of `r_size` bytes; false when memory runs out.
bool ZtRleEncodeBytes(const uint8_t* bytes, size_t length, uint8_t*& r_data, uint32_t& r_size);
// Pixel words; a value goes out as 4 bytes, most significant first.
bool ZtRleEncodeWords(const uint32_t* words, size_t length_in_bytes, uint8_t*& r_data, uint32_t& r_size);
// Decode into the caller's buffer; false when a packet would write past the capacity or read past the
// data. Output beyond what the packets give stays as it was.
bool ZtRleDecodeBytes(const uint8_t* data, size_t size, uint8_t* output, size_t capacity);
bool ZtRleDecodeWords(const uint8_t* data, size_t size, uint32_t* output, size_t capacity_in_bytes);
// The byte form over rows padded to a multiple of 4 bytes; decoding removes the padding again.
bool ZtRleEncodeRows(const uint8_t* rows, uint32_t row_length, uint32_t row_count, uint8_t*& r_data,
                     uint32_t& r_size);
bool ZtRleDecodeRows(const uint8_t* data, size_t size, uint32_t row_length, uint32_t row_count,
                     uint8_t* output, size_t capacity);

// One 1-bit plane per index from `first_index` on (most significant bit first, rows padded to 4
// bytes), in one new block (ZtMemoryDeallocate) of plane_count × height × padded row length bytes.
bool ZtImageIndexedToPlanes(const ZtImageIndexed* image, uint32_t first_index, uint32_t plane_count,
                            uint8_t*& r_planes, uint32_t& r_padded_row_length);
// Sets every pixel whose bit is set to the colour.
void ZtImageBitmapPaintPlane(ZtImageBitmap* bitmap, const uint8_t* plane, uint32_t row_length,
                             uint32_t colour);

// Kind-0 records (the caller frees them); false on failure, with nothing left allocated.
bool ZtImageIndexedCompressRle(const ZtImageIndexed* image, ZtCompressedBitmap*& r_record);
bool ZtImageBitmapCompressRle(const ZtImageBitmap* bitmap, ZtCompressedBitmap*& r_record);
// The bitmap of a kind-0 record (from a stack file: every size is checked); the caller destroys it.
bool ZtCompressedBitmapDecodeRle(const ZtCompressedBitmap* record, ZtImageBitmap*& r_bitmap);
