// Windows bitmap files: the BMP loader (every classic info header, 1 to 32 bits per pixel, plain,
// run-length 8 and 4, bit fields; the file header's reserved fields carry the hot spot) and the
// writer of bottom-up uncompressed files (a palette of 1, 4 or 8 bits when the image allows, else 24
// bits). Multi-byte fields are little-endian.
#pragma once

#include <cstdint>

#include "engine/graphics/codecs/image_loader.h"

// A new BMP loader over the stream (kept by the caller); false when memory runs out.
bool ZtBmpLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader);

// `r_byte_count` is the file size written in the header.
bool ZtImageBitmapWriteBmp(const ZtImageBitmap* bitmap, ZtSystemFileHandle* stream, uint32_t& r_byte_count);
