// The paint objects a drawing state holds: image patterns, gradients and dash patterns, each a
// small reference-counted record with its own copies of the arrays it was made from, and the
// rasterizer objects (shaders, dash intervals) made from them when something is drawn.
#pragma once

#include <cstdint>

#include <cairo.h>

#include "engine/graphics/layer/canvas.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/graphics/layer/raster.h"
#include "foundation/include/zt_value.h"

typedef struct ZtGPattern* ZtGPatternRef;
typedef struct ZtGGradient* ZtGGradientRef;
typedef struct ZtGDashes* ZtGDashesRef;

struct ZtGPattern
{
    ZtGImageRef image;
    ZtGAffineTransform transform; // pattern space to user space
    ZtGImageFilter filter;
    uint32_t references;
};

struct ZtGGradient
{
    uint32_t kind; // 0 linear, 1 radial, 2 conical, 3 square, 4 spiral, 5 xy, 6 square-root xy
    ZtGColor* colors;
    float* stops;
    uint32_t count;
    bool mirror;
    bool wrap;
    uint32_t repeats;
    // Gradient space to user space: (a, b) points to the first control point, (c, d) to the
    // second, (tx, ty) is the origin.
    ZtGAffineTransform transform;
    ZtGImageFilter filter;
    uint32_t references;
};

struct ZtGDashes
{
    float phase;
    float* lengths;
    uint32_t count;
    uint32_t references;
};

// The pattern retains the image. The caller releases what it creates.
ZT_EXPORT bool ZtGPatternCreate(ZtGImageRef image, const ZtGAffineTransform& transform, ZtGImageFilter filter,
                                ZtGPatternRef& r_pattern);
ZT_EXPORT ZtGPatternRef ZtGPatternRetain(ZtGPatternRef pattern);
ZT_EXPORT void ZtGPatternRelease(ZtGPatternRef pattern);
ZT_EXPORT bool ZtGGradientCreate(uint32_t kind, const float* stops, const ZtGColor* colors, uint32_t count,
                                 bool mirror, bool wrap, uint32_t repeats,
                                 const ZtGAffineTransform& transform, ZtGImageFilter filter,
                                 ZtGGradientRef& r_gradient);
ZT_EXPORT ZtGGradientRef ZtGGradientRetain(ZtGGradientRef gradient);
ZT_EXPORT void ZtGGradientRelease(ZtGGradientRef gradient);
ZT_EXPORT bool ZtGDashesCreate(float phase, const float* lengths, uint32_t count, ZtGDashesRef& r_dashes);
ZT_EXPORT ZtGDashesRef ZtGDashesRetain(ZtGDashesRef dashes);
ZT_EXPORT void ZtGDashesRelease(ZtGDashesRef dashes);

// A shader repeating the pattern's image in both directions under its transform, resampled with
// `filter`; the caller destroys it.
bool ZtGPatternCreateShader(ZtGPatternRef pattern, ZtGImageFilter filter, cairo_pattern_t*& r_shader);
// The gradient painted over the device bounds of a drawing under its device transform, one raster
// pixel to each device pixel; the caller destroys it. False when memory runs out.
bool ZtGGradientCreateShader(ZtGGradientRef gradient, const ZtGIntegerBounds& device_bounds,
                             const ZtGAffineTransform& device_transform, cairo_pattern_t*& r_shader);
// The dash intervals for the rasterizer (an odd list is given twice so that on and off alternate);
// nil with a count of 0 for solid lines. False when the lengths cannot make a dash pattern
// (negative, not finite, or all zero) or the intervals cannot be allocated.
bool ZtGDashesCreateDashEffect(ZtGDashesRef dashes, double*& r_intervals, uint32_t& r_count, double& r_phase);
