// Software compositing of a rectangle of premultiplied 0xAARRGGBB source pixels onto an equally large
// rectangle of destination pixels, in place, with one ink and one opacity byte: the tile compositor's
// layer blending and the image paint tools' stamping.
#pragma once

#include <cstdint>

// Composites width x height source pixels onto the destination. Strides are in bytes; only their
// whole pixels count (the destination's is shifted arithmetically, so it may be negative). Opacity 0
// leaves the destination untouched and reads nothing; 255 applies the ink fully. Nothing is checked:
// the caller keeps both rectangles inside their buffers.
using ZtSurfaceCombiner = void (*)(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                                   uint32_t source_stride, uint32_t width, uint32_t height, uint8_t opacity);

// Number of inks (`ZtInk`, 0-49) that index each half of the combiner table.
constexpr uint32_t kZtSurfaceCombinerInkCount = 50;

// Entry ink is the combiner for a destination with alpha; entry 50 + ink the combiner for an opaque
// destination, whose alpha byte is never read, so the colour it leaves does not depend on it.
extern const ZtSurfaceCombiner ZtSurfaceCombiners[2 * kZtSurfaceCombinerInkCount];

// Source over, for inks "srcCopy" and "blendSrcOver" in both halves. Source words of 0 leave the
// destination untouched; below opacity 255 the source is scaled by the opacity before blending.
void ZtSurfaceCombineSourceOver(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                                uint32_t source_stride, uint32_t width, uint32_t height, uint8_t opacity);

// Source over for a source whose colours are not premultiplied (a painted bitmap laid onto an image's
// bitmap). Source pixels of alpha 0 leave the destination untouched.
void ZtSurfaceCombineStraightOver(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                                  uint32_t source_stride, uint32_t width, uint32_t height, uint8_t opacity);

// Copies the source colours with alpha 255, mixed with the destination below opacity 255.
void ZtSurfaceCombineOpaqueCopy(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                                uint32_t source_stride, uint32_t width, uint32_t height, uint8_t opacity);
