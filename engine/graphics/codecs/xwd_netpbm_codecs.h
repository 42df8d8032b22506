// The readers of X Window dumps (header version 7) and of the NetPBM family (PBM, PGM and PPM, plain
// and raw), and the writers of raw PPM (the export fallback) and of raw PBM masks written beside an
// exported image.
#pragma once

#include <cstdint>

#include "engine/graphics/codecs/image_loader.h"

// New loaders over the stream (kept by the caller); false when memory runs out. The XWD loader also
// serves streams whose format was not recognised.
bool ZtXwdLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader);
bool ZtNetPbmLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader);

// Decodes a NetPBM stream without recognition into one bitmap (the caller destroys it); false when
// anything fails. Import masks are read this way.
bool ZtNetPbmReadBitmap(ZtSystemFileHandle* stream, ZtImageBitmap*& r_bitmap);

// "P6\n<width> <height>\n255\n" and the red, green and blue bytes of every pixel (alpha dropped).
bool ZtImageBitmapWritePpm(const ZtImageBitmap* bitmap, ZtSystemFileHandle* stream, uint32_t& r_byte_count);
// "P4\n<width> <height>\n" and rows of (width + 7) / 8 bytes whose bits, most significant first, are
// set (black) where a pixel's alpha is 0 and clear (white) where it shows: the form an import mask
// takes, so a mask written here and read back hides the same pixels.
bool ZtImageBitmapWritePbmMask(const ZtImageBitmap* bitmap, ZtSystemFileHandle* stream,
                               uint32_t& r_byte_count);
