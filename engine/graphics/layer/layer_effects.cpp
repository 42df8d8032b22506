// The rectangle of a layer with effects, and its compositing.

#include "engine/graphics/layer/layer_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/include/zt_error.h"

namespace {

// Bounds are half-open: right and bottom lie one past the last pixel, so equal edges already mean
// empty, and inside-out bounds count as empty too.
bool ZtGBoundsIsEmpty(const ZtGIntegerBounds& b)
{
    return b.left >= b.right || b.top >= b.bottom;
}

// Every empty outcome is turned into the zero rectangle, so operands that miss each other never
// hand on inside-out edges that a later offset or outset could turn back into an area.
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

// Moves the bounds against the offset. A shadow pixel at p is cast by the shape pixel at p - d, so
// this goes from where a shadow lands to what casts it.
ZtGIntegerBounds ZtGBoundsMinus(const ZtGIntegerBounds& b, int32_t dx, int32_t dy)
{
    return ZtGIntegerBoundsOffset(b, -dx, -dy);
}

// A size mapped to device space, clamped at 0 where a reflection makes it negative.
int32_t ZtGCeilSize(float size)
{
    // The comparison is also false for NaN, which therefore gives 0 and never reaches the cast. A
    // size of 2.1 gives 3, so a partly reached pixel counts as reached.
    return size > 0 ? int32_t(std::ceil(size)) : 0;
}

// The region a shadow with offset d and size s reaches: the shape's part within the clip moved back
// by the offset (rounded both ways), widened by the size.
ZtGIntegerBounds ZtGShadowReach(const ZtGIntegerBounds& area, ZtGPoint d, ZtGPoint s)
{
    // A fractional offset lies between two whole ones, so both are tried and united: with d.x =
    // 2.5 the area moves back by 3 and by 2. For a whole offset the two are the same.
    int32_t t_cx = int32_t(std::ceil(d.x)), t_cy = int32_t(std::ceil(d.y));
    int32_t t_fx = int32_t(std::floor(d.x)), t_fy = int32_t(std::floor(d.y));
    ZtGIntegerBounds t_reach =
        ZtGBoundsUnite(ZtGBoundsMinus(area, t_cx, t_cy), ZtGBoundsMinus(area, t_fx, t_fy));
    // The widening has to come after the union, because ZtGBoundsUnite ignores an empty operand
    // but an outset would give that operand an area of its own.
    return ZtGIntegerBoundsOutset(t_reach, ZtGCeilSize(s.x), ZtGCeilSize(s.y));
}

} // namespace

// Starts from the visible part of the shape and adds, for each enabled effect, the hidden part of
// the shape whose blur can still reach a pixel in the clip. Without that part, shadows and glows
// would change near the clip's edge as the clip moves. The result stays within the shape's device
// rectangle and is the zero rectangle when nothing is needed.
ZtGIntegerBounds ZtGLayerEffectsComputeLayerBounds(const ZtGRectangle& shape, const ZtGLayerEffects& effects,
                                                   const ZtGAffineTransform& device_transform,
                                                   const ZtGIntegerBounds& clip)
{
    ZtGIntegerBounds t_shape =
        ZtGRectangleRoundOut(ZtGRectangleApplyAffineTransform(shape, device_transform));
    // A mirroring transform may leave the mapped rectangle inside out.
    if (t_shape.left > t_shape.right) std::swap(t_shape.left, t_shape.right);
    // The emptiness test reads inside-out edges as an empty rectangle, so both axes must be in
    // order before the first intersection.
    if (t_shape.top > t_shape.bottom) std::swap(t_shape.top, t_shape.bottom);
    ZtGIntegerBounds t_layer = ZtGBoundsIntersect(t_shape, clip);
    auto t_size = [&](float size) {
        return ZtGVectorApplyAffineTransform(ZtGPoint{size, size}, device_transform);
    };
    auto t_offset = [&](float x, float y) {
        return ZtGVectorApplyAffineTransform(ZtGPoint{x, y}, device_transform);
    };

    // Traced across with a shape of 0..200, a clip of 0..100, an x offset of -30 and a size of 4:
    // the clip moves back to 30..130, the outset makes it 26..134, and united with the visible
    // 0..100 the layer becomes 0..134.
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
        // The outset may have run past the shape, where there are no pixels to cast a shadow, so
        // the reach is cut to the shape again before it is added.
        t_layer = ZtGBoundsUnite(t_layer, ZtGBoundsIntersect(t_shape, t_reach));
    }
    if (effects.flags & kZtGLayerEffectInnerShadow) {
        const ZtGInnerShadowEffect& t_effect = effects.inner_shadow;
        // An inner shadow shows only inside the shape, so the search starts from the visible part
        // of the shape, not from the whole clip as for the drop shadow.
        ZtGIntegerBounds t_reach =
            ZtGShadowReach(ZtGBoundsIntersect(t_shape, clip), t_offset(t_effect.x_offset, t_effect.y_offset),
                           t_size(t_effect.size));
        t_layer = ZtGBoundsUnite(t_layer, ZtGBoundsIntersect(t_shape, t_reach));
    }
    // Glows have no offset, so the clip widened by the blur size already holds every pixel that
    // can influence a visible one.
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

// One box blur along the rows, kept as a running sum so that the cost does not depend on the
// radius. Each row grows by the radius at both ends, and output column x is centred on input
// sample x - radius. The destination needs room for the widened rows and must not overlap the
// source, since samples are read again when they leave the window. Returns the widened row length.
uint32_t ZtGBoxBlurLine(uint32_t radius, const uint8_t* source, uint32_t source_row_length,
                        uint8_t* destination, uint32_t width, uint32_t height, bool transpose)
{
    uint32_t t_out_width = width + 2 * radius;
    uint32_t t_window = 2 * radius + 1;
    // The reciprocal of the window in 24-bit fixed point, replacing a division per pixel. The
    // largest product is 255 × 2^24, which still fits 32 bits. With radius 0 the window is 1 and
    // the pass is a plain copy.
    uint32_t t_scale = (1u << 24) / t_window;
    for (uint32_t y = 0; y < height; y++) {
        const uint8_t* t_line = source + size_t(y) * source_row_length;
        uint32_t t_sum = 0;
        for (uint32_t x = 0; x < t_out_width; x++) {
            // The window ends at input sample x and starts 2r before it.
            if (x < width) t_sum += t_line[x];
            // Drops the sample that has just left the window; past the input's end there is none
            // to drop. A single 255 blurred with radius 1 gives three outputs of 84: 255 × 5592405
            // >> 24, rounded down.
            if (x >= t_window && x - t_window < width) t_sum -= t_line[x - t_window];
            uint8_t t_value = uint8_t((t_sum * t_scale) >> 24);
            if (transpose)
                destination[size_t(x) * height + y] = t_value;
            else
                destination[size_t(y) * t_out_width + x] = t_value;
        }
    }
    return t_out_width;
}

// Grows the covered area by an ellipse with the two spreads as radii. The output is hard: any
// non-zero source sample counts as covered and results are either 0 or 255. The destination must
// hold (width + 2 × x_spread) × (height + 2 × y_spread) bytes. At least one spread must be
// non-zero, as otherwise no pixel passes the test below; ZtGMaskBlur calls it only then.
bool ZtGMaskSpread(const uint8_t* source, uint32_t row_length, uint8_t* destination, uint32_t x_spread,
                   uint32_t y_spread, uint32_t width, uint32_t height, uint32_t& r_width, uint32_t& r_height)
{
    uint32_t t_width = width + 2 * x_spread, t_height = height + 2 * y_spread;
    r_width = t_width;
    r_height = t_height;
    std::memset(destination, 0, size_t(t_width) * t_height);
    if (width == 0 || height == 0) return true;
    // For each source row, the horizontal distance from every output column to the nearest covered
    // source pixel of that row, capped at 255 (none).
    uint8_t* t_distances = nullptr;
    // Multiplied in 64 bits so that an oversized table is caught before the count is narrowed for
    // the allocator.
    uint64_t t_table = uint64_t(t_width) * height;
    if (t_table > UINT32_MAX) return ZtErrorThrowOutOfMemory();
    if (!ZtMemoryNewArray(uint32_t(t_table), t_distances)) return false;
    for (uint32_t y = 0; y < height; y++) {
        const uint8_t* t_line = source + size_t(y) * row_length;
        uint8_t* t_row = t_distances + size_t(y) * t_width;
        // The forward pass measures the distance to the last covered pixel on the left. It starts
        // at 255, so columns before the first covered pixel stay at "none".
        uint32_t t_distance = 255;
        for (uint32_t x = 0; x < t_width; x++) {
            int64_t t_source = int64_t(x) - x_spread;
            if (t_source >= 0 && t_source < width && t_line[t_source] != 0)
                t_distance = 0;
            else if (t_distance < 255)
                t_distance++;
            t_row[x] = uint8_t(t_distance);
        }
        // The backward pass measures from the right and keeps the smaller value. A zero marks a
        // covered pixel, as the forward pass writes it nowhere else. With only column 3 of 7
        // covered, 255 255 255 0 1 2 3 becomes 3 2 1 0 1 2 3.
        t_distance = 255;
        for (uint32_t x = t_width; x-- > 0;) {
            if (t_row[x] == 0)
                t_distance = 0;
            else if (t_distance < 255)
                t_distance++;
            t_row[x] = uint8_t(std::min<uint32_t>(t_row[x], t_distance));
        }
    }
    // The ellipse test dx²/x² + dy²/y² < 1 multiplied out to stay in integers. With both spreads 3
    // the limit is 81: dx = dy = 2 gives 72 and is inside, while dx = 3, dy = 0 gives 81 and is
    // outside. A spread of 1 therefore adds the margin but covers no new pixel.
    uint64_t ax2 = uint64_t(x_spread) * x_spread, ay2 = uint64_t(y_spread) * y_spread;
    uint64_t t_limit = ax2 * ay2;
    for (uint32_t y = 0; y < t_height; y++) {
        int64_t t_centre = int64_t(y) - y_spread; // the source row level with this output row
        // Only source rows within y_spread of this one can reach it; the range is cut to the rows
        // that exist.
        int64_t t_first = std::max<int64_t>(0, t_centre - y_spread),
                t_last = std::min<int64_t>(height - 1, t_centre + y_spread);
        uint8_t* t_out = destination + size_t(y) * t_width;
        for (int64_t t_source_row = t_first; t_source_row <= t_last; t_source_row++) {
            uint64_t dy = uint64_t(std::abs(t_source_row - t_centre));
            const uint8_t* t_row = t_distances + size_t(t_source_row) * t_width;
            for (uint32_t x = 0; x < t_width; x++) {
                // A pixel covered through an earlier source row stays covered, and 255 means this
                // source row has no covered pixel near enough.
                if (t_out[x] != 0 || t_row[x] == 255) continue;
                uint64_t dx = t_row[x];
                bool t_inside;
                // With a zero radius the multiplied-out limit would be 0 and nothing could pass,
                // so a spread along one axis is tested as a line.
                if (x_spread == 0)
                    t_inside = dx == 0 && dy < y_spread;
                else if (y_spread == 0)
                    t_inside = dy == 0 && dx < x_spread;
                else
                    t_inside = ay2 * dx * dx + ax2 * dy * dy < t_limit;
                if (t_inside) t_out[x] = 255;
            }
        }
    }
    ZtMemoryDeleteArray(t_distances);
    return true;
}

namespace {

// A device size or spread as a whole count of pixels, 0 for negative or unusable values.
uint32_t ZtGWholePixels(double value, double cap)
{
    // Written as a negated comparison so that NaN also gives 0. The cap is applied before the
    // cast, which keeps huge values within the integer's range.
    if (!(value > 0)) return 0;
    return uint32_t(std::min(value, cap));
}

} // namespace

// Splits each size into a hard spread and a soft blur: size 7.5 with spread 0.5 gives 3 pixels of
// spread and 5 of blur, a margin of 8 on each side. The spread is a fraction of the size. On
// success the caller owns the new pixels and frees them with ZtMemoryDeleteArray; on failure
// r_destination is not written.
bool ZtGMaskBlur(const ZtGMask& source, float x_size, float y_size, float x_spread, float y_spread,
                 ZtGMask& r_destination)
{
    // Sizes beyond any raster are cut to what can still be addressed.
    constexpr double kMaxBlur = 32767;
    double t_sx = x_size > 0 ? double(x_size) : 0, t_sy = y_size > 0 ? double(y_size) : 0;
    // The cap of 254 keeps every usable distance in ZtGMaskSpread below its marker 255.
    uint32_t t_spread_x = ZtGWholePixels(std::floor(t_sx * (x_spread > 0 ? x_spread : 0)), 254);
    uint32_t t_spread_y = ZtGWholePixels(std::floor(t_sy * (y_spread > 0 ? y_spread : 0)), 254);
    uint32_t t_blur_x = ZtGWholePixels(std::ceil(t_sx - t_spread_x), kMaxBlur);
    uint32_t t_blur_y = ZtGWholePixels(std::ceil(t_sy - t_spread_y), kMaxBlur);

    ZtGMask t_destination{};
    t_destination.format = kZtGMaskFormatCoverage;
    t_destination.bounds =
        ZtGIntegerBoundsOutset(source.bounds, int32_t(t_spread_x + t_blur_x), int32_t(t_spread_y + t_blur_y));
    uint32_t t_width = uint32_t(t_destination.bounds.right - t_destination.bounds.left);
    uint32_t t_height = uint32_t(t_destination.bounds.bottom - t_destination.bounds.top);
    t_destination.row_bytes = t_width;
    t_destination.pixels = nullptr;
    // A source without pixels asks for the bounds alone.
    if (source.pixels == nullptr) {
        r_destination = t_destination;
        return true;
    }
    uint64_t t_size = uint64_t(t_width) * t_height;
    if (t_size > UINT32_MAX) return ZtErrorThrowOutOfMemory();
    // Two buffers of the final size are enough, because each pass only widens the mask towards
    // that size. The passes alternate between them, so none reads the buffer it writes.
    uint8_t *t_p = nullptr, *t_q = nullptr;
    if (!ZtMemoryNewArray(uint32_t(t_size), t_p) || !ZtMemoryNewArray(uint32_t(t_size), t_q)) {
        ZtMemoryDeleteArray(t_p);
        return false;
    }
    uint32_t w = uint32_t(source.bounds.right - source.bounds.left);
    uint32_t h = uint32_t(source.bounds.bottom - source.bounds.top);
    const uint8_t* t_input = source.pixels;
    uint32_t t_input_row = source.row_bytes;
    if (t_spread_x != 0 || t_spread_y != 0) {
        // w and h go in by value and come back as the spread size, which the blur passes below
        // rely on.
        if (!ZtGMaskSpread(source.pixels, source.row_bytes, t_p, t_spread_x, t_spread_y, w, h, w, h)) {
            ZtMemoryDeleteArray(t_p);
            ZtMemoryDeleteArray(t_q);
            return false;
        }
        t_input = t_p;
        t_input_row = w;
    }
    // Cuts a radius into three that differ by at most one and add up to it, so the total margin
    // matches the bounds computed above: 5 gives 2, 2 and 1. Three box blurs in a row come close
    // to a Gaussian.
    auto t_split = [](uint32_t r, uint32_t(&r_radii)[3]) {
        r_radii[0] = (r + 2) / 3;
        r_radii[1] = (r - r_radii[0] + 1) / 2;
        r_radii[2] = r - r_radii[0] - r_radii[1];
    };
    uint32_t t_rx[3], t_ry[3];
    t_split(t_blur_x, t_rx);
    t_split(t_blur_y, t_ry);
    uint32_t t_line = ZtGBoxBlurLine(t_rx[0], t_input, t_input_row, t_q, w, h, false);
    t_line = ZtGBoxBlurLine(t_rx[1], t_q, t_line, t_p, t_line, h, false);
    // The third pass writes its output transposed, so the columns lie in memory as rows and the
    // same row blur can do the vertical direction.
    t_line = ZtGBoxBlurLine(t_rx[2], t_p, t_line, t_q, t_line, h, true);
    // Q now holds t_line columns of h samples each.
    uint32_t t_columns = t_line;
    uint32_t t_vertical = ZtGBoxBlurLine(t_ry[0], t_q, h, t_p, h, t_columns, false);
    t_vertical = ZtGBoxBlurLine(t_ry[1], t_p, t_vertical, t_q, t_vertical, t_columns, false);
    // Transposes back to normal row order. This sixth pass ends in P, which is why Q is freed and
    // P is handed out.
    ZtGBoxBlurLine(t_ry[2], t_q, t_vertical, t_p, t_vertical, t_columns, true);
    ZtMemoryDeleteArray(t_q);
    t_destination.pixels = t_p;
    r_destination = t_destination;
    return true;
}

namespace {

bool ZtGMaskBoundsAreEmpty(const ZtGIntegerBounds& b)
{
    return b.left >= b.right || b.top >= b.bottom;
}

// Adding 1 to alpha makes 255 an exact identity, as value × 256 >> 8 is the value, and alpha 0
// gives 0. Value 200 at alpha 128 gives 200 × 129 >> 8 = 100. The value must not exceed 255.
inline uint8_t ZtGScaleByAlpha(uint32_t value, uint32_t alpha)
{
    return uint8_t((value * (alpha + 1)) >> 8);
}

// Draws the mask's bytes within `area` (inside its bounds) through the rasterizer in the effect's
// colour, opaque, with the effect's blend mode.
void ZtGMaskDraw(ZtGCanvas* canvas, const ZtGMask& mask, const ZtGIntegerBounds& area, ZtGColor color,
                 ZtGBlendMode blend_mode)
{
    if (ZtGMaskBoundsAreEmpty(area)) return;
    int t_width = area.right - area.left, t_height = area.bottom - area.top;
    cairo_surface_t* t_surface = cairo_image_surface_create(CAIRO_FORMAT_A8, t_width, t_height);
    // Cairo returns a surface in an error state when creation fails, never a null pointer, so the
    // destroy at the end serves both outcomes.
    if (cairo_surface_status(t_surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(t_surface);
        uint8_t* t_pixels = cairo_image_surface_get_data(t_surface);
        // Cairo chooses the stride and may pad rows, so the mask is copied row by row.
        int t_stride = cairo_image_surface_get_stride(t_surface);
        for (int y = 0; y < t_height; y++)
            std::memcpy(t_pixels + size_t(y) * t_stride,
                        mask.pixels + size_t(area.top - mask.bounds.top + y) * mask.row_bytes +
                            (area.left - mask.bounds.left),
                        size_t(t_width));
        // Tells cairo that the pixels were changed behind its back; the flush above is the
        // matching step before direct access.
        cairo_surface_mark_dirty(t_surface);
        ZtGPaint t_paint;
        ZtGPaintInitialize(t_paint);
        // The callers have already multiplied the colour's alpha into the mask, so it is forced to
        // opaque here; otherwise the opacity would apply twice.
        t_paint.color = color | 0xFF000000;
        t_paint.blend = ZtGBlendModeGetRasterizerMode(blend_mode);
        ZtGCanvasDrawMask(canvas, t_surface, area.left, area.top, t_paint);
        ZtGPaintFinalize(t_paint);
    }
    cairo_surface_destroy(t_surface);
}

// Chooses how ZtGEffectMaskDraw combines the blur B with the layer's coverage M, before the
// colour's alpha: B alone, B × M, (1 - B) × M or B × (1 - M).
enum ZtGEffectMaskKind
{
    kZtGEffectMaskPlain = 0,    // the soft shadow or glow
    kZtGEffectMaskInterior = 1, // the blur kept inside the shape
    kZtGEffectMaskInverted = 2, // the inverted blur kept inside the shape
    kZtGEffectMaskKnockout = 3, // the plain mask where the shape does not cover
};

// Size and offsets are given before the device transform, which ZtGEffectMaskDraw applies; the
// spread is a fraction of the size and is not transformed. The top byte of the colour is the
// effect's opacity.
struct ZtGEffectMaskRequest
{
    ZtGColor color;
    ZtGBlendMode blend_mode;
    float size;
    float spread;
    float x_offset;
    float y_offset;
    ZtGEffectMaskKind kind;
};

// Takes device coordinates, which must lie within the mask's bounds; nothing is checked here.
uint8_t ZtGMaskAt(const ZtGMask& mask, int32_t x, int32_t y)
{
    return mask.pixels[size_t(y - mask.bounds.top) * mask.row_bytes + size_t(x - mask.bounds.left)];
}

// One effect drawn from the layer's coverage M; a failed allocation skips it.
void ZtGEffectMaskDraw(ZtGCanvas* canvas, const ZtGMask& source, const ZtGEffectMaskRequest& request,
                       const ZtGAffineTransform& device_transform)
{
    ZtGPoint s = ZtGVectorApplyAffineTransform(ZtGPoint{request.size, request.size}, device_transform);
    ZtGPoint d =
        ZtGVectorApplyAffineTransform(ZtGPoint{request.x_offset, request.y_offset}, device_transform);
    ZtGMask t_blur;
    // A reflection makes the mapped size negative, but a blur needs only its magnitude.
    if (!ZtGMaskBlur(source, std::fabs(s.x), std::fabs(s.y), request.spread, request.spread, t_blur)) return;
    // Rounds towards zero, so 2.7 gives 2 and -2.7 gives -2. Infinite and NaN offsets count as 0,
    // and the clamp keeps the cast within the integer's range.
    auto t_truncate = [](float v) {
        return std::isfinite(v) ? int32_t(std::max(-1e9f, std::min(1e9f, v))) : 0;
    };
    // The shadow is moved by shifting its bounds alone; the pixels stay in place. Every later
    // lookup therefore has to go through the bounds.
    t_blur.bounds = ZtGIntegerBoundsOffset(t_blur.bounds, t_truncate(d.x), t_truncate(d.y));
    ZtGIntegerBounds t_common = ZtGIntegerBoundsIntersection(t_blur.bounds, source.bounds);
    bool t_overlap = !ZtGMaskBoundsAreEmpty(t_common);
    uint32_t a = request.color >> 24;
    // Without an overlap the shape has nothing to cut out, and a knockout equals the plain mask.
    ZtGEffectMaskKind t_kind =
        request.kind == kZtGEffectMaskKnockout && !t_overlap ? kZtGEffectMaskPlain : request.kind;
    uint32_t t_width = uint32_t(t_blur.bounds.right - t_blur.bounds.left);
    uint32_t t_height = uint32_t(t_blur.bounds.bottom - t_blur.bounds.top);
    ZtGIntegerBounds t_area = t_blur.bounds;
    switch (t_kind) {
    case kZtGEffectMaskPlain:
        for (size_t i = 0; i < size_t(t_width) * t_height; i++)
            t_blur.pixels[i] = ZtGScaleByAlpha(t_blur.pixels[i], a);
        break;
    case kZtGEffectMaskInterior:
        // Only the overlap is scaled and drawn. Blur pixels outside it keep their raw values but
        // are not used.
        t_area = t_overlap ? t_common : ZtGIntegerBounds{0, 0, 0, 0};
        for (int32_t y = t_area.top; y < t_area.bottom; y++)
            for (int32_t x = t_area.left; x < t_area.right; x++) {
                uint8_t& b = t_blur.pixels[size_t(y - t_blur.bounds.top) * t_blur.row_bytes +
                                           size_t(x - t_blur.bounds.left)];
                b = ZtGScaleByAlpha((b * (uint32_t(ZtGMaskAt(source, x, y)) + 1)) >> 8, a);
            }
        break;
    // Needs a buffer of its own, since the result covers the layer's bounds and not those of the
    // moved blur.
    case kZtGEffectMaskInverted: {
        ZtGMask t_inverted{};
        t_inverted.format = kZtGMaskFormatCoverage;
        t_inverted.bounds = source.bounds;
        t_inverted.row_bytes = uint32_t(source.bounds.right - source.bounds.left);
        uint32_t t_rows = uint32_t(source.bounds.bottom - source.bounds.top);
        if (!ZtMemoryNewArray(t_inverted.row_bytes * t_rows, t_inverted.pixels)) {
            ZtMemoryDeleteArray(t_blur.pixels);
            return;
        }
        for (int32_t y = source.bounds.top; y < source.bounds.bottom; y++)
            for (int32_t x = source.bounds.left; x < source.bounds.right; x++) {
                uint32_t m = ZtGMaskAt(source, x, y);
                bool t_inside = x >= t_blur.bounds.left && x < t_blur.bounds.right &&
                                y >= t_blur.bounds.top && y < t_blur.bounds.bottom;
                // Where the blur does not reach it counts as 0, so the full coverage m remains.
                // Inside, 256 - B makes both ends exact: B = 0 gives m and B = 255 gives 0. B =
                // 128 with m = 255 gives 127.
                uint32_t t_value = t_inside ? ((256 - uint32_t(ZtGMaskAt(t_blur, x, y))) * m) >> 8 : m;
                t_inverted.pixels[size_t(y - source.bounds.top) * t_inverted.row_bytes +
                                  size_t(x - source.bounds.left)] = ZtGScaleByAlpha(t_value, a);
            }
        ZtMemoryDeleteArray(t_blur.pixels);
        // The new mask takes the blur's place, so the shared tail below draws and frees exactly
        // one buffer for each kind.
        t_blur = t_inverted;
        t_area = t_blur.bounds;
        break;
    }
    case kZtGEffectMaskKnockout:
        for (int32_t y = t_blur.bounds.top; y < t_blur.bounds.bottom; y++)
            for (int32_t x = t_blur.bounds.left; x < t_blur.bounds.right; x++) {
                uint8_t& b = t_blur.pixels[size_t(y - t_blur.bounds.top) * t_blur.row_bytes +
                                           size_t(x - t_blur.bounds.left)];
                bool t_inside =
                    x >= t_common.left && x < t_common.right && y >= t_common.top && y < t_common.bottom;
                // Under the shape the shadow fades as coverage rises, down to 0 at full coverage;
                // beyond the layer's bounds it is kept whole.
                uint32_t t_value = t_inside ? ((256 - uint32_t(ZtGMaskAt(source, x, y))) * b) >> 8 : b;
                b = ZtGScaleByAlpha(t_value, a);
            }
        break;
    }
    if (t_blur.pixels != nullptr) ZtGMaskDraw(canvas, t_blur, t_area, request.color, request.blend_mode);
    ZtMemoryDeleteArray(t_blur.pixels);
}

} // namespace

// Draws bottom to top: drop shadow, outer glow, the layer itself, inner shadow, inner glow, colour
// overlay. The layer's first pixel lands at device pixel (x, y), and its surface must have 32-bit
// pixels with alpha in the top byte. The result reports only whether the layer was drawn; an
// effect that runs out of memory is left out without a failure.
bool ZtGLayerEffectsComposite(ZtGCanvas* target, cairo_surface_t* layer, int32_t x, int32_t y,
                              const ZtGLayerEffects& effects, const ZtGAffineTransform& device_transform)
{
    // The source mask: the coverage (alpha) of every pixel of the layer.
    cairo_surface_flush(layer);
    uint32_t t_width = uint32_t(cairo_image_surface_get_width(layer));
    uint32_t t_height = uint32_t(cairo_image_surface_get_height(layer));
    ZtGMask t_source{nullptr, ZtGIntegerBounds{x, y, x + int32_t(t_width), y + int32_t(t_height)}, t_width,
                     kZtGMaskFormatCoverage};
    // An empty layer or a failed allocation turns off all effects, but the layer is still drawn.
    bool t_has_mask = t_width != 0 && t_height != 0 && ZtMemoryNewArray(t_width * t_height, t_source.pixels);
    if (t_has_mask) {
        const uint8_t* t_pixels = cairo_image_surface_get_data(layer);
        int t_stride = cairo_image_surface_get_stride(layer);
        for (uint32_t row = 0; row < t_height; row++) {
            const uint32_t* t_row = reinterpret_cast<const uint32_t*>(t_pixels + size_t(row) * t_stride);
            for (uint32_t column = 0; column < t_width; column++)
                t_source.pixels[row * t_width + column] = uint8_t(t_row[column] >> 24);
        }
    }
    if (t_has_mask && (effects.flags & kZtGLayerEffectDropShadow)) {
        const ZtGDropShadowEffect& e = effects.drop_shadow;
        // Effects below the layer must be drawn before it. A knockout removes the shadow under the
        // shape, so it does not show through a translucent layer.
        ZtGEffectMaskDraw(target, t_source,
                          ZtGEffectMaskRequest{e.color, e.blend_mode, e.size, e.spread, e.x_offset,
                                               e.y_offset,
                                               e.knockout ? kZtGEffectMaskKnockout : kZtGEffectMaskPlain},
                          device_transform);
    }
    if (t_has_mask && (effects.flags & kZtGLayerEffectOuterGlow)) {
        const ZtGOuterGlowEffect& e = effects.outer_glow;
        ZtGEffectMaskDraw(
            target, t_source,
            ZtGEffectMaskRequest{e.color, e.blend_mode, e.size, e.spread, 0, 0, kZtGEffectMaskPlain},
            device_transform);
    }

    ZtGPaint t_paint;
    ZtGPaintInitialize(t_paint);
    // Keeps the result while the effects above the layer are drawn and the mask is freed.
    bool t_ok = ZtGCanvasDrawSprite(target, layer, x, y, t_paint);
    ZtGPaintFinalize(t_paint);

    if (t_has_mask && (effects.flags & kZtGLayerEffectInnerShadow)) {
        const ZtGInnerShadowEffect& e = effects.inner_shadow;
        ZtGEffectMaskDraw(target, t_source,
                          ZtGEffectMaskRequest{e.color, e.blend_mode, e.size, e.spread, e.x_offset,
                                               e.y_offset, kZtGEffectMaskInverted},
                          device_transform);
    }
    if (t_has_mask && (effects.flags & kZtGLayerEffectInnerGlow)) {
        const ZtGInnerGlowEffect& e = effects.inner_glow;
        // With no offset, the inverted blur is strongest at the shape's border, where the blur is
        // weakest, so it gives an edge glow. The interior kind is strongest deep inside and gives
        // a glow from the centre.
        ZtGEffectMaskDraw(target, t_source,
                          ZtGEffectMaskRequest{e.color, e.blend_mode, e.size, e.spread, 0, 0,
                                               e.edge ? kZtGEffectMaskInverted : kZtGEffectMaskInterior},
                          device_transform);
    }
    if (t_has_mask && (effects.flags & kZtGLayerEffectColorOverlay)) {
        const ZtGColorOverlayEffect& e = effects.color_overlay;
        uint32_t a = e.color >> 24;
        // Scales the shared source mask in place, without a copy. This must stay the last effect,
        // since any effect after it would see the weakened coverage.
        for (size_t i = 0; i < size_t(t_width) * t_height; i++)
            t_source.pixels[i] = ZtGScaleByAlpha(t_source.pixels[i], a);
        ZtGMaskDraw(target, t_source, t_source.bounds, e.color, e.blend_mode);
    }
    ZtMemoryDeleteArray(t_source.pixels);
    return t_ok;
}
