// Paints, the current path and the drawing operations of graphics contexts.

#include "engine/graphics/layer/context_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/layer/context_private.h"

namespace {

// Turns the fill and stroke settings of the current state into rasterizer paints and draws paths,
// images, masks and text with them on the current layer's canvas. Fill and stroke share one set of
// helpers, which reach the state's fields through a small struct of pointers. Path calls collect
// geometry in one current path, made on demand, which a successful fill, stroke or clip uses up. A
// paint is built for a single operation and finalized after it. Drawing results go into the
// context's validity flag, so one failure stops the calls that follow.
enum ZtGPaintSide
{
    kZtGPaintSideFill,
    kZtGPaintSideStroke,
};

// Pointers into the fields of one state, so that code written once can read and change either
// side. They refer to the state that was current when they were taken and must not be kept across
// a save or restore.
struct ZtGSideRefs
{
    ZtGColor* color;
    ZtGPatternRef* pattern;
    ZtGGradientRef* gradient;
    ZtGPaintStyle* style;
};

ZtGSideRefs ZtGContextSide(ZtGContextRef context, ZtGPaintSide side)
{
    ZtGContextState* t_state = context->state;
    if (side == kZtGPaintSideFill)
        return ZtGSideRefs{&t_state->fill_color, &t_state->fill_pattern, &t_state->fill_gradient,
                           &t_state->fill_paint_style};
    return ZtGSideRefs{&t_state->stroke_color, &t_state->stroke_pattern, &t_state->stroke_gradient,
                       &t_state->stroke_paint_style};
}

// Releases and clears the side's pattern and gradient.
void ZtGContextDropPaint(ZtGSideRefs side)
{
    // The pointers are cleared as well as released; otherwise the state would release them a
    // second time when it is dropped, or hand them on to a copy. Colour and style stay as they
    // are.
    ZtGPatternRelease(*side.pattern);
    *side.pattern = nullptr;
    ZtGGradientRelease(*side.gradient);
    *side.gradient = nullptr;
}

// Clamps to the range 0 to 1, scales and cuts off the fraction: 0.5 gives 127 and 1.2 gives 255.
uint32_t ZtGColorChannel(float value)
{
    float t_clamped = std::clamp(value, 0.0f, 1.0f) * 255;
    return uint32_t(std::clamp(t_clamped, 0.0f, 255.0f));
}

// Packs straight ARGB: red 1, green 0.5, blue 0 and alpha 1 give 0xFFFF7F00. Pattern and gradient
// are dropped because ZtGContextBuildPaint would prefer them to the colour. The style is kept, so
// a stippled side stays stippled in its new colour.
void ZtGContextSetColor(ZtGContextRef context, ZtGPaintSide side, float r, float g, float b, float a)
{
    if (!ZtGContextIsUsable(context)) return;
    ZtGSideRefs t_side = ZtGContextSide(context, side);
    ZtGContextDropPaint(t_side);
    *t_side.color =
        ZtGColorChannel(a) << 24 | ZtGColorChannel(r) << 16 | ZtGColorChannel(g) << 8 | ZtGColorChannel(b);
}

// The pattern and gradient have to go for the style to take effect, since a paint is stippled only
// when the side has neither.
void ZtGContextSetStyle(ZtGContextRef context, ZtGPaintSide side, ZtGPaintStyle style)
{
    if (!ZtGContextIsUsable(context)) return;
    ZtGSideRefs t_side = ZtGContextSide(context, side);
    ZtGContextDropPaint(t_side);
    *t_side.style = style;
}

void ZtGContextSetPattern(ZtGContextRef context, ZtGPaintSide side, ZtGImageRef image,
                          const ZtGAffineTransform& transform, ZtGImageFilter filter)
{
    if (!ZtGContextIsUsable(context)) return;
    ZtGSideRefs t_side = ZtGContextSide(context, side);
    ZtGContextDropPaint(t_side);
    // The old paint is already gone, so with an unusable image the side falls back to its colour
    // and style while the context stays valid. Only a failed creation invalidates it.
    if (!ZtGImageIsValid(image)) return;
    if (!ZtGPatternCreate(image, transform, filter, *t_side.pattern)) context->valid = false;
}

void ZtGContextSetGradient(ZtGContextRef context, ZtGPaintSide side, uint32_t kind, const float* stops,
                           const ZtGColor* colors, uint32_t count, bool mirror, bool wrap, uint32_t repeats,
                           const ZtGAffineTransform& transform, ZtGImageFilter filter)
{
    if (!ZtGContextIsUsable(context)) return;
    ZtGSideRefs t_side = ZtGContextSide(context, side);
    ZtGContextDropPaint(t_side);
    // Missing stops or colours take the gradient away and do not count as a failure.
    if (stops == nullptr || colors == nullptr) return;
    if (!ZtGGradientCreate(kind, stops, colors, count, mirror, wrap, repeats, transform, filter,
                           *t_side.gradient))
        context->valid = false;
}

// The paint of one side of the current state. False when a shader or the dash intervals cannot
// be made.
bool ZtGContextBuildPaint(ZtGContextRef context, ZtGPaintSide side, ZtGPaint& r_paint)
{
    ZtGContextState* t_state = context->state;
    ZtGCanvas* t_canvas = ZtGContextGetCanvas(context);
    ZtGSideRefs t_side = ZtGContextSide(context, side);
    ZtGPaintInitialize(r_paint);
    // A gradient wins over a pattern, and a pattern over the stippled style. The setters drop both
    // before storing either, so a side is not meant to hold a gradient and a pattern at once.
    if (*t_side.gradient != nullptr) {
        // The shader is made for the clip bounds and matrix of this moment, which is why a paint
        // is built anew for each operation and not cached in the state.
        if (!ZtGGradientCreateShader(*t_side.gradient, ZtGCanvasGetDeviceClipBounds(t_canvas),
                                     t_canvas->matrix, r_paint.shader))
            return false;
    } else if (*t_side.pattern != nullptr) {
        // Resampling is only worth its cost when the pattern lands off the pixel grid's scale.
        ZtGAffineTransform t_m = ZtGAffineTransformConcat(t_canvas->matrix, (*t_side.pattern)->transform);
        // Only the scale and shear parts are compared, not the offset. A pattern scaled by 0.5
        // under a matrix scaled by 2 comes out at 1 and is painted unfiltered.
        bool t_translation_only = t_m.a == 1 && t_m.b == 0 && t_m.c == 0 && t_m.d == 1;
        r_paint.filter = t_translation_only ? kZtGImageFilterNone : (*t_side.pattern)->filter;
        if (!ZtGPatternCreateShader(*t_side.pattern, ZtGImageFilter(r_paint.filter), r_paint.shader))
            return false;
    } else if (*t_side.style == kZtGPaintStyleStippled) {
        r_paint.stipple = true;
    }
    // Set with a shader too, because its alpha still applies: a colour with alpha 0x80 set earlier
    // also fades a pattern set after it.
    r_paint.color = *t_side.color;
    r_paint.antialias = t_state->antialias;
    r_paint.blend = ZtGBlendModeGetRasterizerMode(t_state->blend_mode);
    // A fill paint keeps the stroke fields as ZtGPaintInitialize left them.
    if (side == kZtGPaintSideStroke) {
        r_paint.miter_limit = t_state->miter_limit;
        r_paint.join = t_state->join_style;
        r_paint.cap = t_state->cap_style;
        // A one-pixel antialiased line at a pixel edge would be two half-covered pixels; the hair
        // more makes the rasterizer's lines of width one keep their weight.
        r_paint.stroke_width =
            t_state->stroke_width == 1.0f && t_state->antialias ? 1.01f : t_state->stroke_width;
        if (!ZtGDashesCreateDashEffect(t_state->dashes, r_paint.dashes, r_paint.dash_count,
                                       r_paint.dash_phase)) {
            // Shader and blend object may already be in the paint, and callers do not finalize a
            // paint when this returns false, so it is done here.
            ZtGPaintFinalize(r_paint);
            return false;
        }
    }
    return true;
}

// The current path, made when there is none; false (and invalid) when it cannot be.
ZtGPathRef ZtGContextEnsurePath(ZtGContextRef context)
{
    // A null result means that the context was unusable or has just become so; path calls simply
    // return on it.
    if (!ZtGContextIsUsable(context)) return nullptr;
    if (context->path == nullptr && !ZtGPathCreateMutable(context->path)) {
        // Elsewhere a non-null path is taken for a usable one, so nothing may be left here after a
        // failure.
        context->path = nullptr;
        context->valid = false;
        return nullptr;
    }
    return context->path;
}

// Carries a failure inside the path over to the context. It does not set the flag back to true, so
// an earlier failure is not hidden.
void ZtGContextTakePathValidity(ZtGContextRef context)
{
    if (!ZtGPathIsValid(context->path)) context->valid = false;
}

// Draws with a paint made for this call and leaves the path to the caller, which may still want to
// stroke it.
bool ZtGContextFillPath(ZtGContextRef context, ZtGPathRef path)
{
    ZtGPaint t_paint;
    if (!ZtGContextBuildPaint(context, kZtGPaintSideFill, t_paint)) return false;
    // The canvas call takes no rule of its own, so the state's rule is written onto the path
    // first. A value other than non-zero becomes even-odd.
    ZtGPathSetFillRule(path, context->state->fill_rule != kZtGFillRuleNonZero ? kZtGFillRuleEvenOdd
                                                                              : kZtGFillRuleNonZero);
    bool t_ok = ZtGCanvasFillPath(ZtGContextGetCanvas(context), path, t_paint);
    ZtGPaintFinalize(t_paint);
    return t_ok;
}

bool ZtGContextStrokePath(ZtGContextRef context, ZtGPathRef path)
{
    ZtGPaint t_paint;
    if (!ZtGContextBuildPaint(context, kZtGPaintSideStroke, t_paint)) return false;
    bool t_ok = ZtGCanvasStrokePath(ZtGContextGetCanvas(context), path, t_paint);
    ZtGPaintFinalize(t_paint);
    return t_ok;
}

// Clearing the pointer lets the next path call start afresh and lets ZtGContextBeginPath succeed.
void ZtGContextReleasePath(ZtGContextRef context)
{
    ZtGPathRelease(context->path);
    context->path = nullptr;
}

// Draws the source rectangle of the bitmap (the whole bitmap when nil) into the destination,
// nine-part when a centre rectangle is given.
bool ZtGContextDrawImageCore(ZtGContextRef context, cairo_surface_t* bitmap, const ZtGRectangle* source,
                             const ZtGRectangle* center, const ZtGRectangle& destination,
                             ZtGImageFilter filter)
{
    ZtGContextState* t_state = context->state;
    ZtGCanvas* t_canvas = ZtGContextGetCanvas(context);
    ZtGPaint t_paint;
    if (cairo_image_surface_get_format(bitmap) == CAIRO_FORMAT_A8) {
        // An alpha-only image is painted with the fill paint through its coverage.
        if (!ZtGContextBuildPaint(context, kZtGPaintSideFill, t_paint)) return false;
    } else {
        ZtGPaintInitialize(t_paint);
        // A colour image brings its own colours, so only the alpha is filled in: an opacity of 0.5
        // becomes 0x7F000000.
        t_paint.color = uint32_t(uint8_t(t_state->opacity * 255)) << 24;
        t_paint.blend = ZtGBlendModeGetRasterizerMode(t_state->blend_mode);
    }
    float t_width = float(cairo_image_surface_get_width(bitmap));
    float t_height = float(cairo_image_surface_get_height(bitmap));
    ZtGRectangle t_source = source != nullptr ? *source : ZtGRectangle{0, 0, t_width, t_height};

    // Pixels that land one to one on the device need neither resampling nor soft edges.
    ZtGAffineTransform t_m =
        ZtGAffineTransformConcat(t_canvas->matrix, ZtGAffineTransformFromRectangles(t_source, destination));
    // The combined matrix leads from image pixels to device pixels. An image 100 pixels wide drawn
    // into 50 units under a scale of 2 has a factor of 1 and counts as exact; the offset is not
    // looked at.
    bool t_exact = t_m.a == 1 && t_m.b == 0 && t_m.c == 0 && t_m.d == 1;
    // Without rotation or shear, a slightly scaled image may still cover its own number of pixels.
    // A source 10 wide that maps to 2.2 through 12.4 rounds to 2 and 12, so it is drawn as exact.
    if (!t_exact && t_m.b == 0 && t_m.c == 0) {
        ZtGRectangle t_mapped = ZtGRectangleApplyAffineTransform(t_source, t_m);
        float t_left = std::floor(t_mapped.x + 0.5f),
              t_right = std::floor(t_mapped.x + t_mapped.width + 0.5f);
        float t_top = std::floor(t_mapped.y + 0.5f),
              t_bottom = std::floor(t_mapped.y + t_mapped.height + 0.5f);
        t_exact = t_right - t_left == t_source.width && t_bottom - t_top == t_source.height;
    }
    // Both branches override the filter and antialiasing that the fill paint brought along for an
    // alpha-only image.
    if (t_exact) {
        t_paint.filter = kZtGImageFilterNone;
        t_paint.antialias = false;
    } else {
        // A value past the last filter is capped to high. Antialiasing starts at medium, so low
        // still resamples but keeps hard edges.
        t_paint.filter = std::min<uint32_t>(filter, kZtGImageFilterHigh);
        t_paint.antialias = filter >= kZtGImageFilterMedium;
    }

    bool t_ok = true;
    if (center == nullptr) {
        t_ok = ZtGCanvasDrawBitmapRect(t_canvas, bitmap, t_source, destination, t_paint);
    } else {
        // The centre, rounded inward to whole pixels, splits the image and the destination into
        // three columns and three rows; the fixed corners shrink together when the destination is
        // too small for them.
        float t_cl = std::ceil(center->x), t_ct = std::ceil(center->y);
        float t_cr = std::floor(center->x + center->width), t_cb = std::floor(center->y + center->height);
        // Written as a negation so that a NaN, which fails every comparison here, also ends in the
        // plain stretch. So does a centre that leaves the image or vanishes in rounding: x = 3.2
        // with a width of 0.5 gives a left edge of 4 and a right edge of 3.
        if (!(t_cl >= 0 && t_ct >= 0 && t_cr <= t_width && t_cb <= t_height && t_cl < t_cr && t_ct < t_cb)) {
            t_ok = ZtGCanvasDrawBitmapRect(t_canvas, bitmap, t_source, destination, t_paint);
        } else {
            // Finds the four edges along one axis for an image side whose centre runs from near to
            // far. A size of 30 with a centre from 10 to 20 gives 0, 10, 90 and 100 over a length
            // of 100. Over a length of 10 the scale is 0.5 and the edges are 0, 5, 5 and 10, so
            // the middle part vanishes.
            auto t_divide = [](float size, float near, float far, float start, float length,
                               float r_edges[4]) {
                float t_fixed = near + (size - far);
                // When the centre takes up the whole side, t_fixed is 0, and a length of 0 or more
                // does not reach the division.
                float t_scale = length < t_fixed ? length / t_fixed : 1.0f;
                r_edges[0] = start;
                r_edges[1] = start + near * t_scale;
                r_edges[2] = start + length - (size - far) * t_scale;
                r_edges[3] = start + length;
            };
            // The pieces divide the whole image and not t_source; the one entry point that gives a
            // centre passes no source rectangle.
            float t_src_x[4] = {0, t_cl, t_cr, t_width}, t_src_y[4] = {0, t_ct, t_cb, t_height};
            float t_dst_x[4], t_dst_y[4];
            t_divide(t_width, t_cl, t_cr, destination.x, destination.width, t_dst_x);
            t_divide(t_height, t_ct, t_cb, destination.y, destination.height, t_dst_y);
            // Neighbouring pieces take their common edge from the same array entry, so their
            // rectangles meet exactly. The first piece that fails ends both loops.
            for (int row = 0; row < 3 && t_ok; row++)
                for (int column = 0; column < 3 && t_ok; column++) {
                    ZtGRectangle t_piece_source{t_src_x[column], t_src_y[row],
                                                t_src_x[column + 1] - t_src_x[column],
                                                t_src_y[row + 1] - t_src_y[row]};
                    ZtGRectangle t_piece_destination{t_dst_x[column], t_dst_y[row],
                                                     t_dst_x[column + 1] - t_dst_x[column],
                                                     t_dst_y[row + 1] - t_dst_y[row]};
                    t_ok = ZtGCanvasDrawBitmapRect(t_canvas, bitmap, t_piece_source, t_piece_destination,
                                                   t_paint);
                }
        }
    }
    ZtGPaintFinalize(t_paint);
    return t_ok;
}

void ZtGContextDrawImageEntry(ZtGContextRef context, ZtGImageRef image, const ZtGRectangle* source,
                              const ZtGRectangle* center, const ZtGRectangle& destination,
                              ZtGImageFilter filter)
{
    // An unusable image is skipped and leaves the context valid.
    if (!ZtGContextIsUsable(context) || !ZtGImageIsValid(image)) return;
    // The flag is known to be set at this point, so assigning the result can only keep it or clear
    // it.
    context->valid =
        ZtGContextDrawImageCore(context, ZtGImageGetBitmap(image), source, center, destination, filter);
}

} // namespace

void ZtGContextSetFillRGBAColor(ZtGContextRef context, float red, float green, float blue, float alpha)
{
    ZtGContextSetColor(context, kZtGPaintSideFill, red, green, blue, alpha);
}

void ZtGContextSetFillPaintStyle(ZtGContextRef context, ZtGPaintStyle style)
{
    ZtGContextSetStyle(context, kZtGPaintSideFill, style);
}

void ZtGContextSetFillPattern(ZtGContextRef context, ZtGImageRef image, const ZtGAffineTransform& transform,
                              ZtGImageFilter filter)
{
    ZtGContextSetPattern(context, kZtGPaintSideFill, image, transform, filter);
}

void ZtGContextSetFillGradient(ZtGContextRef context, uint32_t kind, const float* stops,
                               const ZtGColor* colors, uint32_t count, bool mirror, bool wrap,
                               uint32_t repeats, const ZtGAffineTransform& transform, ZtGImageFilter filter)
{
    ZtGContextSetGradient(context, kZtGPaintSideFill, kind, stops, colors, count, mirror, wrap, repeats,
                          transform, filter);
}

// Read when the path is filled or made a clip, so it can still be changed after the path has been
// built.
void ZtGContextSetFillRule(ZtGContextRef context, ZtGFillRule rule)
{
    if (ZtGContextIsUsable(context)) context->state->fill_rule = rule;
}

void ZtGContextSetStrokeRGBAColor(ZtGContextRef context, float red, float green, float blue, float alpha)
{
    ZtGContextSetColor(context, kZtGPaintSideStroke, red, green, blue, alpha);
}

void ZtGContextSetStrokePaintStyle(ZtGContextRef context, ZtGPaintStyle style)
{
    ZtGContextSetStyle(context, kZtGPaintSideStroke, style);
}

void ZtGContextSetStrokePattern(ZtGContextRef context, ZtGImageRef image, const ZtGAffineTransform& transform,
                                ZtGImageFilter filter)
{
    ZtGContextSetPattern(context, kZtGPaintSideStroke, image, transform, filter);
}

void ZtGContextSetStrokeGradient(ZtGContextRef context, uint32_t kind, const float* stops,
                                 const ZtGColor* colors, uint32_t count, bool mirror, bool wrap,
                                 uint32_t repeats, const ZtGAffineTransform& transform, ZtGImageFilter filter)
{
    ZtGContextSetGradient(context, kZtGPaintSideStroke, kind, stops, colors, count, mirror, wrap, repeats,
                          transform, filter);
}

void ZtGContextSetStrokeWidth(ZtGContextRef context, float width)
{
    if (ZtGContextIsUsable(context)) context->state->stroke_width = width;
}

void ZtGContextSetStrokeMiterLimit(ZtGContextRef context, float limit)
{
    if (ZtGContextIsUsable(context)) context->state->miter_limit = limit;
}

void ZtGContextSetStrokeJoinStyle(ZtGContextRef context, ZtGJoinStyle style)
{
    if (ZtGContextIsUsable(context)) context->state->join_style = style;
}

void ZtGContextSetStrokeCapStyle(ZtGContextRef context, ZtGCapStyle style)
{
    if (ZtGContextIsUsable(context)) context->state->cap_style = style;
}

void ZtGContextSetStrokeDashes(ZtGContextRef context, float phase, const float* lengths, uint32_t count)
{
    if (!ZtGContextIsUsable(context)) return;
    // Gives up this state's reference only; saved states below hold their own and get their dashes
    // back on restore.
    ZtGDashesRelease(context->state->dashes);
    context->state->dashes = nullptr;
    // A count of 0 stops here and leaves the state without dashes.
    if (count != 0 && !ZtGDashesCreate(phase, lengths, count, context->state->dashes)) {
        context->state->dashes = nullptr;
        context->valid = false;
    }
}

// Each path call runs the path operation on the current path and takes over its validity.
#define ZT_G_CONTEXT_PATH_CALL(call)                                                                         \
    do {                                                                                                     \
        ZtGPathRef t_path = ZtGContextEnsurePath(context);                                                   \
        if (t_path == nullptr) return;                                                                       \
        call;                                                                                                \
        ZtGContextTakePathValidity(context);                                                                 \
    } while (false)

// The point is stored as given, without the matrix, so the matrix in force when the path is used
// applies to all of it. This call starts a path if there is none, which makes ZtGContextBeginPath
// optional.
void ZtGContextMoveTo(ZtGContextRef context, float x, float y)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathMoveTo(t_path, x, y));
}

void ZtGContextLineTo(ZtGContextRef context, float x, float y)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathLineTo(t_path, x, y));
}

void ZtGContextQuadraticTo(ZtGContextRef context, float control_x, float control_y, float x, float y)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathQuadraticTo(t_path, control_x, control_y, x, y));
}

void ZtGContextCubicTo(ZtGContextRef context, float control1_x, float control1_y, float control2_x,
                       float control2_y, float x, float y)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathCubicTo(t_path, control1_x, control1_y, control2_x, control2_y, x, y));
}

void ZtGContextCloseSubpath(ZtGContextRef context)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathCloseSubpath(t_path));
}

void ZtGContextArcTo(ZtGContextRef context, float rx, float ry, float rotation, bool large_arc, bool sweep,
                     float x, float y)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathArcTo(t_path, rx, ry, rotation, large_arc, sweep, x, y));
}

void ZtGContextAddRectangle(ZtGContextRef context, const ZtGRectangle& rectangle)
{
    ZT_G_CONTEXT_PATH_CALL(
        ZtGPathAddRectangle(t_path, rectangle.x, rectangle.y, rectangle.width, rectangle.height));
}

void ZtGContextAddRoundedRectangle(ZtGContextRef context, const ZtGRectangle& rectangle, float rx, float ry)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathAddRoundedRectangle(t_path, rectangle.x, rectangle.y, rectangle.width,
                                                      rectangle.height, rx, ry));
}

void ZtGContextAddFullEllipse(ZtGContextRef context, float cx, float cy, float rx, float ry, float rotation)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathAddFullEllipse(t_path, cx, cy, rx, ry, rotation));
}

void ZtGContextAddEllipse(ZtGContextRef context, float cx, float cy, float rx, float ry, float rotation,
                          float start_angle, float end_angle)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathAddEllipse(t_path, cx, cy, rx, ry, rotation, start_angle, end_angle));
}

void ZtGContextAddSector(ZtGContextRef context, float cx, float cy, float rx, float ry, float rotation,
                         float start_angle, float end_angle)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathAddSector(t_path, cx, cy, rx, ry, rotation, start_angle, end_angle));
}

void ZtGContextAddSegment(ZtGContextRef context, float cx, float cy, float rx, float ry, float rotation,
                          float start_angle, float end_angle)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathAddSegment(t_path, cx, cy, rx, ry, rotation, start_angle, end_angle));
}

void ZtGContextAddLine(ZtGContextRef context, float x1, float y1, float x2, float y2)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathAddLine(t_path, x1, y1, x2, y2));
}

void ZtGContextAddPolygon(ZtGContextRef context, const ZtGPoint* points, uint32_t count)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathAddPolygon(t_path, points, count));
}

void ZtGContextAddPolyline(ZtGContextRef context, const ZtGPoint* points, uint32_t count)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathAddPolyline(t_path, points, count));
}

void ZtGContextAddPath(ZtGContextRef context, ZtGPathRef path)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathAddPath(t_path, path));
}

// The dot is a square a quarter of a unit wide that starts at the point and is not centred on it:
// (10, 10) covers 10 to 10.25 in both directions.
void ZtGContextAddDot(ZtGContextRef context, float x, float y)
{
    ZT_G_CONTEXT_PATH_CALL(ZtGPathAddRectangle(t_path, x, y, 0.25f, 0.25f));
}

#undef ZT_G_CONTEXT_PATH_CALL

// Requires that the previous path has been used up. One left over, even if a call such as
// ZtGContextMoveTo started it implicitly, makes the context invalid.
void ZtGContextBeginPath(ZtGContextRef context)
{
    if (!ZtGContextIsUsable(context)) return;
    if (context->path != nullptr) {
        context->valid = false;
        return;
    }
    // The result needs no check, because a failure has already cleared the flag.
    ZtGContextEnsurePath(context);
}

// Uses up the current path whether or not the drawing worked. Without a path it returns false but
// leaves the context valid, so false alone does not mean that drawing failed.
bool ZtGContextFill(ZtGContextRef context)
{
    if (!ZtGContextIsUsable(context) || context->path == nullptr) return false;
    context->valid = ZtGContextFillPath(context, context->path);
    ZtGContextReleasePath(context);
    return context->valid;
}

// Keeps to the same rules as ZtGContextFill, with the paint of the stroke side.
bool ZtGContextStroke(ZtGContextRef context)
{
    if (!ZtGContextIsUsable(context) || context->path == nullptr) return false;
    context->valid = ZtGContextStrokePath(context, context->path);
    ZtGContextReleasePath(context);
    return context->valid;
}

// The fill goes first so that the stroke lies over its edge, and a failed fill skips the stroke.
// Both work on the same path, so it must not be released between them.
bool ZtGContextFillAndStroke(ZtGContextRef context)
{
    if (!ZtGContextIsUsable(context) || context->path == nullptr) return false;
    context->valid =
        ZtGContextFillPath(context, context->path) && ZtGContextStrokePath(context, context->path);
    if (context->valid) ZtGContextReleasePath(context);
    return context->valid;
}

// Intersects the clip with the current path and uses the path up. Here the rule goes to the canvas
// as an argument and is not written onto the path as in filling. A clip set after a save ends with
// the matching restore.
bool ZtGContextClip(ZtGContextRef context)
{
    if (!ZtGContextIsUsable(context) || context->path == nullptr) return false;
    context->valid = ZtGCanvasClipPath(ZtGContextGetCanvas(context), context->path, context->state->fill_rule,
                                       context->state->antialias, kZtGClipIntersect);
    ZtGContextReleasePath(context);
    return context->valid;
}

// Leaves the current path in place for further use. A copy that came out invalid is still
// returned, with the context invalidated along with it.
ZtGPathRef ZtGContextCopyPath(ZtGContextRef context)
{
    if (!ZtGContextIsUsable(context) || context->path == nullptr) return nullptr;
    ZtGPathRef t_copy = ZtGPathCopyImmutable(context->path);
    context->valid = ZtGPathIsValid(t_copy);
    return t_copy;
}

void ZtGContextDrawImage(ZtGContextRef context, ZtGImageRef image, const ZtGRectangle& destination,
                         ZtGImageFilter filter)
{
    ZtGContextDrawImageEntry(context, image, nullptr, nullptr, destination, filter);
}

void ZtGContextDrawRectOfImage(ZtGContextRef context, ZtGImageRef image, const ZtGRectangle& source,
                               const ZtGRectangle& destination, ZtGImageFilter filter)
{
    ZtGContextDrawImageEntry(context, image, &source, nullptr, destination, filter);
}

// Only the middle row and column stretch with the destination; the corners keep their size for as
// long as they fit.
void ZtGContextDrawImageWithCenter(ZtGContextRef context, ZtGImageRef image, const ZtGRectangle& center,
                                   const ZtGRectangle& destination, ZtGImageFilter filter)
{
    ZtGContextDrawImageEntry(context, image, nullptr, &center, destination, filter);
}

void ZtGContextDrawPixels(ZtGContextRef context, const ZtGRaster& raster, const ZtGRectangle& destination,
                          ZtGImageFilter filter)
{
    if (!ZtGContextIsUsable(context)) return;
    cairo_surface_t* t_bitmap;
    if (!ZtGRasterSetupBitmap(raster, kZtGRasterPixelModeRefer, t_bitmap)) {
        context->valid = false;
        return;
    }
    // The bitmap refers to the caller's pixels and serves this one draw, so it is destroyed
    // whatever the result.
    context->valid = ZtGContextDrawImageCore(context, t_bitmap, nullptr, nullptr, destination, filter);
    cairo_surface_destroy(t_bitmap);
}

// Places coverage pixels by device position, outside the matrix, and paints them in the plain fill
// colour. The fill side's pattern, gradient and stippling are not consulted.
void ZtGContextFillDeviceMask(ZtGContextRef context, const ZtGMask& mask, int32_t dx, int32_t dy)
{
    if (!ZtGContextIsUsable(context)) return;
    // Taken in 64 bits, since bounds from -2000000000 to 2000000000 would overflow a 32-bit
    // difference.
    int64_t t_width = int64_t(mask.bounds.right) - mask.bounds.left;
    int64_t t_height = int64_t(mask.bounds.bottom) - mask.bounds.top;
    if (t_width <= 0 || t_height <= 0 || mask.pixels == nullptr) return;
    ZtGRaster t_raster{kZtGRasterFormatAlpha, uint32_t(t_width), uint32_t(t_height), mask.row_bytes,
                       mask.pixels};
    cairo_surface_t* t_bitmap;
    if (!ZtGRasterSetupBitmap(t_raster, kZtGRasterPixelModeRefer, t_bitmap)) {
        context->valid = false;
        return;
    }
    ZtGPaint t_paint;
    ZtGPaintInitialize(t_paint);
    t_paint.color = context->state->fill_color;
    t_paint.blend = ZtGBlendModeGetRasterizerMode(context->state->blend_mode);
    context->valid = ZtGCanvasDrawMask(ZtGContextGetCanvas(context), t_bitmap, mask.bounds.left + dx,
                                       mask.bounds.top + dy, t_paint);
    ZtGPaintFinalize(t_paint);
    cairo_surface_destroy(t_bitmap);
}

// Makes its own paint from the fill colour and blend mode, so a fill pattern or gradient does not
// reach the text. Null text or a size of 0 draws nothing and is no failure.
void ZtGContextDrawTypefaceText(ZtGContextRef context, const char* text, size_t length, float x, float y,
                                uint32_t size, cairo_font_face_t* typeface)
{
    if (!ZtGContextIsUsable(context) || text == nullptr || size == 0) return;
    ZtGPaint t_paint;
    ZtGPaintInitialize(t_paint);
    t_paint.color = context->state->fill_color;
    t_paint.blend = ZtGBlendModeGetRasterizerMode(context->state->blend_mode);
    context->valid =
        ZtGCanvasDrawText(ZtGContextGetCanvas(context), text, length, x, y, float(size), typeface, t_paint);
    ZtGPaintFinalize(t_paint);
}

// An unusable context, null text and a size of 0 all give 0, so the width alone does not show
// whether the context is still valid.
float ZtGContextMeasureTypefaceText(ZtGContextRef context, const char* text, size_t length, uint32_t size,
                                    cairo_font_face_t* typeface)
{
    if (!ZtGContextIsUsable(context) || text == nullptr || size == 0) return 0;
    return ZtGCanvasMeasureText(ZtGContextGetCanvas(context), text, length, float(size), typeface);
}
