// The rectangle of a layer with effects, and its compositing.

#include "engine/graphics/layer/layer_effects.h"

#include <algorithm>
#include <cmath>

namespace {

bool ZtGBoundsIsEmpty(const ZtGIntegerBounds& b)
{
    return b.left >= b.right || b.top >= b.bottom;
}

ZtGIntegerBounds ZtGBoundsIntersect(const ZtGIntegerBounds& a, const ZtGIntegerBounds& b)
{
    ZtGIntegerBounds t_result = ZtGIntegerBoundsIntersection(a, b);
    return ZtGBoundsIsEmpty(t_result) ? ZtGIntegerBounds{0, 0, 0, 0} : t_result;
}

// The bounding rectangle of both; an empty operand adds nothing.
ZtGIntegerBounds ZtGBoundsUnite(const ZtGIntegerBounds& a, const ZtGIntegerBounds& b)
{
    if (ZtGBoundsIsEmpty(a)) return b;
    if (ZtGBoundsIsEmpty(b)) return a;
    return ZtGIntegerBoundsUnion(a, b);
}

ZtGIntegerBounds ZtGBoundsMinus(const ZtGIntegerBounds& b, int32_t dx, int32_t dy)
{
    return ZtGIntegerBoundsOffset(b, -dx, -dy);
}

// A size mapped to device space, clamped at 0 where a reflection makes it negative.
int32_t ZtGCeilSize(float size)
{
    return size > 0 ? int32_t(std::ceil(size)) : 0;
}

// The region a shadow with offset d and size s reaches: the shape's part within the clip moved back
// by the offset (rounded both ways), widened by the size.
ZtGIntegerBounds ZtGShadowReach(const ZtGIntegerBounds& area, ZtGPoint d, ZtGPoint s)
{
    int32_t t_cx = int32_t(std::ceil(d.x)), t_cy = int32_t(std::ceil(d.y));
    int32_t t_fx = int32_t(std::floor(d.x)), t_fy = int32_t(std::floor(d.y));
    ZtGIntegerBounds t_reach =
        ZtGBoundsUnite(ZtGBoundsMinus(area, t_cx, t_cy), ZtGBoundsMinus(area, t_fx, t_fy));
    return ZtGIntegerBoundsOutset(t_reach, ZtGCeilSize(s.x), ZtGCeilSize(s.y));
}

} // namespace

ZtGIntegerBounds ZtGLayerEffectsComputeLayerBounds(const ZtGRectangle& shape, const ZtGLayerEffects& effects,
                                                   const ZtGAffineTransform& device_transform,
                                                   const ZtGIntegerBounds& clip)
{
    ZtGIntegerBounds t_shape =
        ZtGRectangleRoundOut(ZtGRectangleApplyAffineTransform(shape, device_transform));
    // A mirroring transform may leave the mapped rectangle inside out.
    if (t_shape.left > t_shape.right) std::swap(t_shape.left, t_shape.right);
    if (t_shape.top > t_shape.bottom) std::swap(t_shape.top, t_shape.bottom);
    ZtGIntegerBounds t_layer = ZtGBoundsIntersect(t_shape, clip);
    auto t_size = [&](float size) {
        return ZtGVectorApplyAffineTransform(ZtGPoint{size, size}, device_transform);
    };
    auto t_offset = [&](float x, float y) {
        return ZtGVectorApplyAffineTransform(ZtGPoint{x, y}, device_transform);
    };

    if (effects.flags & kZtGLayerEffectDropShadow) {
        const ZtGDropShadowEffect& t_effect = effects.drop_shadow;
        ZtGPoint t_d = t_offset(t_effect.x_offset, t_effect.y_offset);
        ZtGIntegerBounds t_clip_cx =
            ZtGBoundsMinus(clip, int32_t(std::ceil(t_d.x)), int32_t(std::ceil(t_d.y)));
        ZtGIntegerBounds t_clip_fx =
            ZtGBoundsMinus(clip, int32_t(std::floor(t_d.x)), int32_t(std::floor(t_d.y)));
        ZtGIntegerBounds t_reach =
            ZtGBoundsUnite(ZtGBoundsIntersect(t_shape, t_clip_cx), ZtGBoundsIntersect(t_shape, t_clip_fx));
        ZtGPoint t_s = t_size(t_effect.size);
        t_reach = ZtGIntegerBoundsOutset(t_reach, ZtGCeilSize(t_s.x), ZtGCeilSize(t_s.y));
        t_layer = ZtGBoundsUnite(t_layer, ZtGBoundsIntersect(t_shape, t_reach));
    }
    if (effects.flags & kZtGLayerEffectInnerShadow) {
        const ZtGInnerShadowEffect& t_effect = effects.inner_shadow;
        ZtGIntegerBounds t_reach =
            ZtGShadowReach(ZtGBoundsIntersect(t_shape, clip), t_offset(t_effect.x_offset, t_effect.y_offset),
                           t_size(t_effect.size));
        t_layer = ZtGBoundsUnite(t_layer, ZtGBoundsIntersect(t_shape, t_reach));
    }
    for (uint32_t t_flag : {uint32_t(kZtGLayerEffectOuterGlow), uint32_t(kZtGLayerEffectInnerGlow)}) {
        if (!(effects.flags & t_flag)) continue;
        float t_effect_size =
            t_flag == kZtGLayerEffectOuterGlow ? effects.outer_glow.size : effects.inner_glow.size;
        ZtGPoint t_s = t_size(t_effect_size);
        ZtGIntegerBounds t_reach = ZtGIntegerBoundsOutset(clip, ZtGCeilSize(t_s.x), ZtGCeilSize(t_s.y));
        t_layer = ZtGBoundsUnite(t_layer, ZtGBoundsIntersect(t_shape, t_reach));
    }
    return ZtGBoundsIntersect(t_layer, t_shape);
}

bool ZtGLayerEffectsComposite(ZtGCanvas* target, cairo_surface_t* layer, int32_t x, int32_t y,
                              const ZtGLayerEffects& effects, const ZtGAffineTransform& device_transform)
{
    (void)effects;
    (void)device_transform;
    // The effect masks (shadows and glows under and over the layer, the colour overlay) are drawn
    // around this step by the effect painter; the layer itself goes in plainly at full opacity.
    ZtGPaint t_paint;
    ZtGPaintInitialize(t_paint);
    bool t_ok = ZtGCanvasDrawSprite(target, layer, x, y, t_paint);
    ZtGPaintFinalize(t_paint);
    return t_ok;
}
