// Layer effects: the record a layer with effects is opened with (drop shadow, outer glow, inner
// shadow, inner glow, colour overlay), the device rectangle such a layer needs, and the compositing
// of the layer with its effects into its parent when it ends.
#pragma once

#include <cstdint>

#include "engine/graphics/layer/blend_modes.h"
#include "engine/graphics/layer/canvas.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/graphics/layer/raster.h"

enum : uint32_t
{
    kZtGLayerEffectColorOverlay = 1 << 0,
    kZtGLayerEffectInnerGlow = 1 << 1,
    kZtGLayerEffectInnerShadow = 1 << 2,
    kZtGLayerEffectOuterGlow = 1 << 3,
    kZtGLayerEffectDropShadow = 1 << 4,
};

// Colours are ARGB: the alpha is the effect's opacity. Sizes and offsets are in user space; a spread
// is the fraction 0..1 of the size that is solid before the blur begins.
struct ZtGColorOverlayEffect
{
    ZtGColor color;
    ZtGBlendMode blend_mode;
};

struct ZtGInnerGlowEffect
{
    ZtGColor color;
    ZtGBlendMode blend_mode;
    float size;
    float spread;
    bool edge;
};

struct ZtGInnerShadowEffect
{
    ZtGColor color;
    ZtGBlendMode blend_mode;
    float size;
    float spread;
    float x_offset;
    float y_offset;
    bool knockout;
};

struct ZtGOuterGlowEffect
{
    ZtGColor color;
    ZtGBlendMode blend_mode;
    float size;
    float spread;
    bool edge;
};

struct ZtGDropShadowEffect
{
    ZtGColor color;
    ZtGBlendMode blend_mode;
    float size;
    float spread;
    float x_offset;
    float y_offset;
    bool knockout;
};

struct ZtGLayerEffects
{
    uint32_t flags;
    ZtGColorOverlayEffect color_overlay;
    ZtGInnerGlowEffect inner_glow;
    ZtGInnerShadowEffect inner_shadow;
    ZtGOuterGlowEffect outer_glow;
    ZtGDropShadowEffect drop_shadow;
};

// The device rectangle of a layer opened with effects over `shape` (user space) under the device
// transform and the device clip bounds: the shape's visible part widened by what each enabled
// effect can reach, never beyond the shape's rectangle.
ZtGIntegerBounds ZtGLayerEffectsComputeLayerBounds(const ZtGRectangle& shape, const ZtGLayerEffects& effects,
                                                   const ZtGAffineTransform& device_transform,
                                                   const ZtGIntegerBounds& clip);

// Masks here are 8-bit coverage (the rasterizer's mask record, `row_bytes` a row); a mask may have
// bounds and no bytes yet.
// Spreads `source` by floor(x size × x spread) (at most 254) and blurs it by the rest of the size
// with three box passes each way; the destination's bounds grow by both. Its bytes are the caller's
// (ZtMemoryDeleteArray). A source without bytes yields only the bounds. False when memory runs out.
bool ZtGMaskBlur(const ZtGMask& source, float x_size, float y_size, float x_spread, float y_spread,
                 ZtGMask& r_destination);
// Binary dilation of a width × height mask (`row_length` bytes a row) by the ellipse with semi-axes
// (x spread, y spread) into a (width + 2 x spread) × (height + 2 y spread) destination, its rows
// packed; the new width and height come back. False when its scratch table cannot be allocated.
bool ZtGMaskSpread(const uint8_t* source, uint32_t row_length, uint8_t* destination, uint32_t x_spread,
                   uint32_t y_spread, uint32_t width, uint32_t height, uint32_t& r_width, uint32_t& r_height);
// One box-filter pass of the given radius over `height` lines of `width` samples; with `transpose` the
// lines come out as columns. Returns the output line length, width + 2 × radius.
uint32_t ZtGBoxBlurLine(uint32_t radius, const uint8_t* source, uint32_t source_row_length,
                        uint8_t* destination, uint32_t width, uint32_t height, bool transpose);

// Draws the layer's raster (its device origin at (x, y) in the target's device space) into `target`
// with its effects, in the effects' order around the layer itself.
bool ZtGLayerEffectsComposite(ZtGCanvas* target, cairo_surface_t* layer, int32_t x, int32_t y,
                              const ZtGLayerEffects& effects, const ZtGAffineTransform& device_transform);
