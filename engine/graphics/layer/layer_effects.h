// Layer effects: the record a layer with effects is opened with (drop shadow, outer glow, inner
// shadow, inner glow, colour overlay), the device rectangle such a layer needs, and the compositing
// of the layer with its effects into its parent when it ends.
#pragma once

#include <cstdint>

#include "engine/graphics/layer/blend_modes.h"
#include "engine/graphics/layer/canvas.h"
#include "engine/graphics/layer/geometry.h"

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

// Draws the layer's raster (its device origin at (x, y) in the target's device space) into `target`
// with its effects, in the effects' order around the layer itself.
bool ZtGLayerEffectsComposite(ZtGCanvas* target, cairo_surface_t* layer, int32_t x, int32_t y,
                              const ZtGLayerEffects& effects, const ZtGAffineTransform& device_transform);
