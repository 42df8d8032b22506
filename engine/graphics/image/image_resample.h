// Resampling image bitmaps to a new size with one of three filters chosen by a quality number, and
// flipping them in place. The filters work on straight 32-bit pixels and treat the four channels
// alike.
#pragma once

#include <cstdint>

#include "engine/graphics/image/image_bitmap.h"

// Resampling qualities: 0 (and anything above 2) nearest neighbour, 1 bilinear, 2 cubic spline.
enum ZtImageResampleQuality : uint32_t
{
    kZtImageResampleNearest = 0,
    kZtImageResampleBilinear = 1,
    kZtImageResampleSpline = 2,
};

// A new bitmap of `width` × `height` holding `source` resampled; the caller destroys it. Filtering
// (qualities 1 and 2) makes partial alpha at mask edges, so the result's has-alpha follows the
// source's has-mask there. False when memory runs out or a size is 0.
bool ZtImageBitmapResample(const ZtImageBitmap* source, uint32_t width, uint32_t height, uint32_t quality,
                           ZtImageBitmap*& r_bitmap);

// In place; nothing for null or when neither flag is set.
void ZtImageBitmapFlip(ZtImageBitmap* bitmap, bool horizontally, bool vertically);
void ZtImageBitmapFlipVertical(ZtImageBitmap* bitmap);
void ZtImageBitmapFlipHorizontal(ZtImageBitmap* bitmap);
void ZtImageBitmapRotate180(ZtImageBitmap* bitmap);

// The filters over raw pixel buffers; a stride is used with its low two bits cleared. The spline
// filter allocates its buffers and answers false when that fails.
void ZtImageBitmapResampleNearest(const uint32_t* source, uint32_t source_stride, uint32_t source_width,
                                  uint32_t source_height, uint32_t* destination, uint32_t destination_stride,
                                  uint32_t destination_width, uint32_t destination_height);
void ZtImageBitmapResampleBilinear(const uint32_t* source, uint32_t source_stride, uint32_t source_width,
                                   uint32_t source_height, uint32_t* destination, uint32_t destination_stride,
                                   uint32_t destination_width, uint32_t destination_height);
bool ZtImageBitmapResampleSpline(const uint32_t* source, uint32_t source_stride, uint32_t source_width,
                                 uint32_t source_height, uint32_t* destination, uint32_t destination_stride,
                                 uint32_t destination_width, uint32_t destination_height);

// One channel (bits `shift` to `shift` + 7) of `count` samples `source_step` pixels apart resampled
// to `output_count` outputs `destination_step` pixels apart, OR-ed into the destination pixels.
// `scratch_d` and `scratch_r` hold at least `count` doubles each.
void ZtSplineResample1D(const uint32_t* source, uint32_t source_step, uint32_t count, uint32_t* destination,
                        uint32_t destination_step, uint32_t output_count, uint32_t shift, double* scratch_d,
                        double* scratch_r);
