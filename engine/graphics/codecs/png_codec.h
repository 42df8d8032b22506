// PNG through libpng: the PNG loader (header and density on the first query, one frame of 32-bit
// pixels on demand) and the writers of true-colour bitmaps and indexed images.
#pragma once

#include <cstdint>

#include "engine/graphics/codecs/image_loader.h"
#include "engine/graphics/image/image_indexed.h"

// A new PNG loader over the stream (kept by the caller); false when memory runs out.
bool ZtPngLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader);

// Writes the bitmap: as an indexed image when it converts without loss, else RGB or RGBA by its
// has-mask flag. The density of the metadata, when given, becomes a pHYs chunk. `r_byte_count` is
// what was written.
bool ZtImageBitmapWritePng(const ZtImageBitmap* bitmap, const ZtImageMetadata* metadata,
                           ZtSystemFileHandle* stream, uint32_t& r_byte_count);
bool ZtImageIndexedWritePng(const ZtImageIndexed* image, const ZtImageMetadata* metadata,
                            ZtSystemFileHandle* stream, uint32_t& r_byte_count);
