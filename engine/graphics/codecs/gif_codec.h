// GIF through giflib 5: the GIF loader, which composes every image of a file on a canvas of the
// logical screen's size by each frame's disposal so that every frame is a whole picture with its
// delay, and the writers of single-image files from indexed and 32-bit bitmaps.
#pragma once

#include <cstdint>

#include "engine/graphics/codecs/image_loader.h"
#include "engine/graphics/image/image_indexed.h"

// A new GIF loader over the stream (kept by the caller); false when memory runs out.
bool ZtGifLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader);

// Writes one image with a colour map of 2^b entries for the smallest b that holds the colours, and a
// graphics control block for a transparent index.
bool ZtIndexedBitmapWriteGif(const ZtImageIndexed* image, ZtSystemFileHandle* stream, uint32_t& r_byte_count);
// Writes a 32-bit bitmap: without loss when it allows, else mapped onto the screen's colours.
bool ZtImageBitmapWriteGif(const ZtImageBitmap* bitmap, ZtSystemFileHandle* stream, bool dither,
                           uint32_t& r_byte_count);
