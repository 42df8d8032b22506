// Fill patterns: an image tiled under a pattern transform with a resampling filter, as objects fill
// with an image. A pattern shows either a fixed graphics-layer image or the frames of an image
// representation; the graphics context locks the pattern's image for the device transform it draws
// under and hands it to the graphics layer's pattern paint.
#pragma once

#include <cstdint>

#include "engine/graphics/layer/canvas.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/graphics/layer/raster.h"

class ZtImageRep;

struct ZtPattern
{
    ZtImageRep* source;           // retained; what the pattern shows when there is no fixed image
    ZtGAffineTransform transform; // pattern space to user space
    uint32_t filter;              // ZtGImageFilter
    ZtGImageRef fixed_image;      // retained; used as it is when present
    // The source frame pre-transformed for a pattern transform that rotates or skews, the transform
    // to draw it with and the frame scales it was made for.
    ZtGImageRef cached_image;
    ZtGAffineTransform cached_transform;
    float cached_x_scale, cached_y_scale;
    uint32_t use_count;
};

// A pattern over its own copy of the raster's pixels, scaled by `scale` in both directions, with
// one use. On failure nothing is left behind.
bool ZtPatternCreateWithRaster(const ZtGRaster& raster, float scale, uint32_t filter, ZtPattern*& r_pattern);
// Both accept null. The last release frees the images, the source and the record.
ZtPattern* ZtPatternRetain(ZtPattern* pattern);
void ZtPatternRelease(ZtPattern* pattern);

// The image to tile and the transform from its pixels to user space when drawing under
// `device_transform`. The image is retained; hand it back to ZtPatternUnlockImage. False for null
// and for a pattern whose image cannot be had.
bool ZtPatternLockImage(ZtPattern* pattern, const ZtGAffineTransform& device_transform, ZtGImageRef& r_image,
                        ZtGAffineTransform& r_transform);
void ZtPatternUnlockImage(ZtPattern* pattern, ZtGImageRef image);
