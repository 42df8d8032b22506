// The graphics context over a graphics-layer context.

#include "engine/graphics/render/graphics_context.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/gradient_fill.h"
#include "engine/controls/path.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/render/bitmap_effects.h"
#include "engine/platform/windows/theme.h"
#include "foundation/include/zt_string.h"

namespace {

// 36195 / 65536 ≈ 0.5523: the control distance of a quarter circle of radius 1 drawn as one cubic.
constexpr int32_t kZtQuarterCurveFactor = 36195;

// Blend modes of the blend inks 26 to 49; note the crossing of hard light (46) and soft light (47).
constexpr ZtGBlendMode kZtBlendInkModes[24] = {0,  52, 53, 2,  6,  3,  7,  4,  8,  5,  9,  10,
                                               12, 13, 14, 15, 16, 17, 18, 19, 21, 20, 22, 23};

// Without a screen (drawing before the engine opens) the colours are those a new screen starts with.
const ZtColor kZtFallbackBlack = {0, 0, 0}, kZtFallbackWhite = {65535, 65535, 65535},
              kZtFallbackGray = {32896, 32896, 32896}, kZtFallbackBackground = {49344, 49344, 49344};

// A negative `d` would grow the rectangle, but the callers here pass 0 or more. The size stops at
// zero instead of turning negative: a rectangle at x 10 and 1 wide, inset by 2, becomes x 12 with
// width 0, while its left edge still moves by the full `d`.
ZtGRectangle ZtGraphicsContextInsetRect(const ZtRectangle& rect, float d)
{
    return ZtGRectangle{float(rect.x) + d, float(rect.y) + d, std::max(float(rect.width) - 2 * d, 0.0f),
                        std::max(float(rect.height) - 2 * d, 0.0f)};
}

// Each of the four values is clamped on its own, because ZtRectangle holds a signed 16-bit
// position and an unsigned 16-bit size. An x of -40000 becomes -32768 and a width of 70000 becomes
// 65535; without the clamp the casts would wrap to unrelated numbers.
ZtRectangle ZtGraphicsContextClampRectangle(const ZtGIntegerRectangle& rect)
{
    // Clamping in 64 bits lets one lambda serve both the signed and the unsigned limits.
    auto t_clamp = [](int64_t value, int64_t low, int64_t high) { return std::clamp(value, low, high); };
    return ZtRectangle{
        int16_t(t_clamp(rect.x, INT16_MIN, INT16_MAX)), int16_t(t_clamp(rect.y, INT16_MIN, INT16_MAX)),
        uint16_t(t_clamp(rect.width, 0, UINT16_MAX)), uint16_t(t_clamp(rect.height, 0, UINT16_MAX))};
}

// The rectangle with its edges moved out onto whole device pixels, in user space again.
ZtGRectangle ZtGraphicsContextAlignToDevicePixels(ZtGContextRef context, const ZtGRectangle& rect)
{
    ZtGAffineTransform t_device = ZtGContextGetDeviceTransform(context);
    // A transform without an inverse draws nothing anyway; there is no device grid to align to.
    if (!ZtGAffineTransformIsInvertible(t_device)) return rect;
    ZtGRectangle t_mapped = ZtGRectangleApplyAffineTransform(rect, t_device);
    // Rounding outwards means the result covers at least the given rectangle. With a scale of 1.5,
    // x 1 and width 3 map to 1.5 up to 6, widen to 1 up to 6, and come back as about 0.667 up to
    // 4. The min and max accept a mapped rectangle with a negative extent.
    float t_left = std::floor(std::min(t_mapped.x, t_mapped.x + t_mapped.width));
    float t_right = std::ceil(std::max(t_mapped.x, t_mapped.x + t_mapped.width));
    float t_top = std::floor(std::min(t_mapped.y, t_mapped.y + t_mapped.height));
    float t_bottom = std::ceil(std::max(t_mapped.y, t_mapped.y + t_mapped.height));
    ZtGRectangle t_aligned = ZtGRectangleApplyAffineTransform(
        ZtGRectangle{t_left, t_top, t_right - t_left, t_bottom - t_top}, ZtGAffineTransformInvert(t_device));
    // A flipping device transform maps back to a negative extent; the answer runs left to right.
    if (t_aligned.width < 0)
        t_aligned =
            ZtGRectangle{t_aligned.x + t_aligned.width, t_aligned.y, -t_aligned.width, t_aligned.height};
    if (t_aligned.height < 0)
        t_aligned =
            ZtGRectangle{t_aligned.x, t_aligned.y + t_aligned.height, t_aligned.width, -t_aligned.height};
    return t_aligned;
}

// Points in half pixels, halved as they are passed on.
float ZtHalf(int64_t value)
{
    return float(value) / 2;
}

// `radius` is measured in half pixels, so it equals the full width of a corner's ellipse in
// pixels: 10 gives corners that reach 5 pixels in. The path starts on the top edge at the right
// corner, runs down the right side, along the bottom and up the left side, and the closing segment
// supplies the top edge.
void ZtGraphicsContextAddRoundRect(ZtGContextRef context, const ZtGRectangle& rect, uint16_t radius)
{
    // All geometry is cut to whole half pixels here, and integer arithmetic carries it from there
    // on, so opposite corners are built from identical numbers.
    int64_t t_left = int64_t(rect.x * 2), t_top = int64_t(rect.y * 2);
    int64_t t_width = int64_t(rect.width * 2), t_height = int64_t(rect.height * 2);
    int64_t t_right = t_left + t_width, t_bottom = t_top + t_height;
    int64_t t_diameter = int64_t(radius) * 2;
    // A corner takes at most half of each side, and each axis is limited separately. In an 8 by 8
    // rectangle with radius 20, the sides are 16 half pixels and the diameter 40, so rx and ry are
    // both 8, or 4 pixels: the four corners meet and the shape is a circle.
    int64_t rx = std::min(t_width, t_diameter) / 2, ry = std::min(t_height, t_diameter) / 2;
    // The control distance is truncated to whole half pixels too: for rx 10, 10 * 36195 / 65536
    // gives 5, not 5.52. The product is formed in 64 bits, which leaves ample room for a 16-bit
    // radius.
    int64_t kx = rx * kZtQuarterCurveFactor / 65536, ky = ry * kZtQuarterCurveFactor / 65536;
    ZtGContextMoveTo(context, ZtHalf(t_right - rx), ZtHalf(t_top));
    ZtGContextCubicTo(context, ZtHalf(t_right - rx + kx), ZtHalf(t_top), ZtHalf(t_right),
                      ZtHalf(t_top + ry - ky), ZtHalf(t_right), ZtHalf(t_top + ry));
    ZtGContextLineTo(context, ZtHalf(t_right), ZtHalf(t_bottom - ry));
    ZtGContextCubicTo(context, ZtHalf(t_right), ZtHalf(t_bottom - ry + ky), ZtHalf(t_right - rx + kx),
                      ZtHalf(t_bottom), ZtHalf(t_right - rx), ZtHalf(t_bottom));
    ZtGContextLineTo(context, ZtHalf(t_left + rx), ZtHalf(t_bottom));
    ZtGContextCubicTo(context, ZtHalf(t_left + rx - kx), ZtHalf(t_bottom), ZtHalf(t_left),
                      ZtHalf(t_bottom - ry + ky), ZtHalf(t_left), ZtHalf(t_bottom - ry));
    ZtGContextLineTo(context, ZtHalf(t_left), ZtHalf(t_top + ry));
    ZtGContextCubicTo(context, ZtHalf(t_left), ZtHalf(t_top + ry - ky), ZtHalf(t_left + rx - kx),
                      ZtHalf(t_top), ZtHalf(t_left + rx), ZtHalf(t_top));
    ZtGContextCloseSubpath(context);
}

// Cosine and sine of whole degrees, exact at the multiples of 90 where the pieces of an arc meet.
void ZtDegreesCosSin(int32_t degrees, double& r_cos, double& r_sin)
{
    // The added turn brings negative angles into range, since % keeps the sign in C++: -90 becomes
    // 270. Angles past a full turn fold back as well, which the arc code relies on when an arc
    // crosses 360; 450 gives 90.
    int32_t t_turn = ((degrees % 360) + 360) % 360;
    switch (t_turn) {
    case 0:
        r_cos = 1, r_sin = 0;
        return;
    case 90:
        r_cos = 0, r_sin = 1;
        return;
    case 180:
        r_cos = -1, r_sin = 0;
        return;
    case 270:
        r_cos = 0, r_sin = -1;
        return;
    }
    double t_radians = t_turn * M_PI / 180;
    r_cos = std::cos(t_radians);
    r_sin = std::sin(t_radians);
}

// Centre and radii of an arc's ellipse, filled in by ZtGraphicsContextAddArcPieces and used again
// by ZtGraphicsContextAddPie to find the centre.
struct ZtArcGeometry
{
    int64_t cx, cy, rx, ry; // half pixels
};

// One cubic of an arc from `from` to `to` degrees, at most 90 apart; the first piece moves first.
void ZtGraphicsContextAddArcPiece(ZtGContextRef context, const ZtArcGeometry& arc, int32_t from, int32_t to,
                                  bool first)
{
    int32_t t_span = to - from;
    double kx, ky;
    // A quarter uses the same constant as the round rectangle's corners. The general formula, 4/3
    // of the tangent of a quarter of the angle, would give practically the same: tan(22.5°) * 4 /
    // 3 is about 0.5523.
    if (t_span == 90) {
        kx = double(kZtQuarterCurveFactor) / 65536 * double(arc.rx);
        ky = double(kZtQuarterCurveFactor) / 65536 * double(arc.ry);
    } else {
        // Dividing by 720 instead of 180 takes a quarter of the span while converting it to
        // radians. For 30 degrees this is tan(7.5°) * 4 / 3, about 0.1755 of the radius.
        double t_factor = std::tan(t_span * M_PI / 720) * 4 / 3;
        kx = t_factor * double(arc.rx);
        ky = t_factor * double(arc.ry);
    }
    double c0, s0, c1, s1;
    ZtDegreesCosSin(from, c0, s0);
    ZtDegreesCosSin(to, c1, s1);
    double cx = double(arc.cx), cy = double(arc.cy), rx = double(arc.rx), ry = double(arc.ry);
    // Every point is truncated towards zero to a whole half pixel. The end of one piece and the
    // start of the next come from the same angle and the same formula, so they land on the same
    // point.
    auto t_point = [](double value) { return ZtHalf(int64_t(std::trunc(value))); };
    if (first) ZtGContextMoveTo(context, t_point(cx + rx * c0), t_point(cy - ry * s0));
    // Sines are subtracted because y grows downwards, so 0 degrees is at the right, 90 at the top,
    // and arcs run counterclockwise. The first control point leaves along the tangent at `from`,
    // the second lies back along the tangent at `to`. From 0 to 90 the curve leaves (cx + rx, cy)
    // straight up and reaches (cx, cy - ry) moving left.
    ZtGContextCubicTo(context, t_point(cx + rx * c0 - kx * s0), t_point(cy - ry * s0 - ky * c0),
                      t_point(cx + rx * c1 + kx * s1), t_point(cy - ry * s1 + ky * c1), t_point(cx + rx * c1),
                      t_point(cy - ry * s1));
}

// The pieces of the arc of the rectangle's ellipse; false when there is nothing to add.
bool ZtGraphicsContextAddArcPieces(ZtGContextRef context, const ZtGRectangle& rect, uint16_t start,
                                   uint16_t extent, ZtArcGeometry& r_arc)
{
    // An inset for a wide stroke can leave a rectangle with no width or height; then neither the
    // path nor `r_arc` is touched, and the callers must not read `r_arc`.
    if (rect.width == 0 || rect.height == 0 || extent == 0) return false;
    // More than a full turn would only trace the same ellipse again, so the extent stops at 360.
    int32_t t_extent = std::min<int32_t>(extent, 360);
    int32_t t_from = start % 360;
    // In half pixels the centre x + width / 2 becomes 2 * x + width, and the radius width / 2
    // becomes simply width. For x 10 and width 21 the centre is 41, or 20.5 pixels, and the radius
    // 21, or 10.5 pixels.
    r_arc = ZtArcGeometry{int64_t(std::trunc(rect.x * 2 + rect.width)),
                          int64_t(std::trunc(rect.y * 2 + rect.height)), int64_t(std::trunc(rect.width)),
                          int64_t(std::trunc(rect.height))};
    bool t_first = true;
    while (t_extent > 0) {
        // Pieces end at the next multiple of 90, so none spans more than a quarter. Start 45 with
        // extent 100 gives 45 to 90 and 90 to 145; start 300 with extent 90 gives 300 to 360 and
        // 360 to 390. The division always yields a boundary beyond `t_from`, so the loop advances.
        int32_t t_to = std::min((t_from / 90 + 1) * 90, t_from + t_extent);
        ZtGraphicsContextAddArcPiece(context, r_arc, t_from, t_to, t_first);
        t_first = false;
        t_extent -= t_to - t_from;
        t_from = t_to;
    }
    return true;
}

// The curve stays open unless it makes a full turn; closing it then joins the two ends with a
// stroke join instead of leaving two caps.
void ZtGraphicsContextAddArc(ZtGContextRef context, const ZtGRectangle& rect, uint16_t start, uint16_t extent)
{
    ZtArcGeometry t_arc;
    if (ZtGraphicsContextAddArcPieces(context, rect, start, extent, t_arc) && extent >= 360)
        ZtGContextCloseSubpath(context);
}

// The outline is the arc, a line from its end to the centre, and the closing line back to its
// start. Nothing is added when the arc has no pieces, so no stray line to the centre appears.
void ZtGraphicsContextAddPie(ZtGContextRef context, const ZtGRectangle& rect, uint16_t start, uint16_t extent)
{
    ZtArcGeometry t_arc;
    if (!ZtGraphicsContextAddArcPieces(context, rect, start, extent, t_arc)) return;
    ZtGContextLineTo(context, ZtHalf(t_arc.cx), ZtHalf(t_arc.cy));
    ZtGContextCloseSubpath(context);
}

// Points at pixel centres, or shifted by `shift`, in a temporary array; false (and the context
// invalid) when the array cannot be had.
bool ZtGraphicsContextConvertPoints(ZtGContextRef context, const ZtPoint* points, uint16_t count, float shift,
                                    ZtGPoint*& r_points)
{
    // On success the array belongs to the caller, who frees it with ZtMemoryDeleteArray once the
    // shape is drawn.
    if (!ZtMemoryNewArray(count, r_points)) {
        ZtGContextInvalidate(context);
        return false;
    }
    for (uint32_t i = 0; i < count; i++)
        r_points[i] = ZtGPoint{float(points[i].x) + shift, float(points[i].y) + shift};
    return true;
}

// A fixed-point coordinate in pixels: shifted to half pixels (rounding down) and halved.
float ZtPathCoordinate(int32_t value)
{
    // 256 units make one pixel. A value of 384 shifts to 3 and gives 1.5; -1 shifts to -1 and
    // gives -0.5, since the shift rounds down and not towards zero.
    return float(value >> 7) / 2;
}

} // namespace

// Inks fall into three mapped ranges: 0 to 2 and 4 to 15 are offset by 28, 18 to 25 by 26, and 26
// to 49 go through the table. Ink 8 gives mode 36, ink 18 gives 44, ink 46 gives 21. The gaps at
// 3, 16 and 17 and everything above 49 draw as source over.
ZtGBlendMode ZtGraphicsContextInkToBlendMode(ZtInk ink)
{
    if (ink <= 2 || (ink >= 4 && ink <= 15)) return ink + 28;
    if (ink >= 18 && ink <= 25) return ink + 26;
    if (ink >= 26 && ink <= 49) return kZtBlendInkModes[ink - 26];
    return kZtGBlendModeSourceOver;
}

// On success the caller owns `r_path` and must release it; on failure `r_path` is left unset. A
// null path, or one without commands, succeeds with an empty path. The command list must end with
// kZtPathCommandEnd, and the coordinates must hold as many pairs as the commands consume, since no
// count is passed.
bool ZtPathToGPath(const ZtPath* path, ZtGPathRef& r_path)
{
    ZtGPathRef t_path;
    if (!ZtGPathCreateMutable(t_path)) return false;
    if (path != nullptr && path->commands != nullptr) {
        const int32_t* t_points = path->coordinates;
        // The lambdas capture `t_points` by reference, so index 0 is the first point of the
        // current command and moves along as each command steps past its own coordinates.
        auto t_x = [&](uint32_t i) { return ZtPathCoordinate(t_points[2 * i]); };
        auto t_y = [&](uint32_t i) { return ZtPathCoordinate(t_points[2 * i + 1]); };
        for (const uint8_t* t_command = path->commands; *t_command != kZtPathCommandEnd; t_command++) {
            switch (*t_command) {
            case kZtPathCommandMoveTo:
                ZtGPathMoveTo(t_path, t_x(0), t_y(0));
                t_points += 2;
                break;
            case kZtPathCommandLineTo:
                ZtGPathLineTo(t_path, t_x(0), t_y(0));
                t_points += 2;
                break;
            case kZtPathCommandCubicTo:
                ZtGPathCubicTo(t_path, t_x(0), t_y(0), t_x(1), t_y(1), t_x(2), t_y(2));
                t_points += 6;
                break;
            case kZtPathCommandQuadTo:
                ZtGPathQuadraticTo(t_path, t_x(0), t_y(0), t_x(1), t_y(1));
                t_points += 4;
                break;
            // Any command not named above closes the subpath and consumes no coordinates.
            default:
                ZtGPathCloseSubpath(t_path);
                break;
            }
        }
    }
    // Validity is checked once, after all commands, so the single appending calls need no checks
    // of their own.
    if (!ZtGPathIsValid(t_path)) {
        ZtGPathRelease(t_path);
        return false;
    }
    r_path = t_path;
    return true;
}

// Initialize takes its own reference, so the one from creation is given up right after and this
// object alone keeps the context alive. If creation fails, Initialize is never reached.
ZtGraphicsContext::ZtGraphicsContext(uint32_t width, uint32_t height, bool has_alpha)
{
    ZtGContextRef t_context = nullptr;
    if (!ZtGContextCreate(width, height, has_alpha, t_context)) return;
    Initialize(t_context);
    ZtGContextRelease(t_context);
}

ZtGraphicsContext::ZtGraphicsContext(uint32_t width, uint32_t height, uint32_t stride, void* pixels,
                                     bool has_alpha)
{
    ZtGContextRef t_context = nullptr;
    if (!ZtGContextCreateWithPixels(width, height, stride, pixels, has_alpha, t_context)) return;
    Initialize(t_context);
    ZtGContextRelease(t_context);
}

// The caller keeps its own reference; Initialize adds one for this object, which Finalize gives
// back.
ZtGraphicsContext::ZtGraphicsContext(ZtGContextRef context)
{
    if (context != nullptr) Initialize(context);
}

ZtGraphicsContext::~ZtGraphicsContext()
{
    Finalize();
}

void ZtGraphicsContext::Initialize(ZtGContextRef context)
{
    m_gcontext = ZtGContextRetain(context);
    m_background = *GetBlack();
    // Off the pixel grid every edge falls between pixels: only antialiasing draws it faithfully.
    if (!ZtGAffineTransformIsIntegral(ZtGContextGetDeviceTransform(m_gcontext))) {
        // SetQuality checks this flag and leaves antialiasing on for as long as it is set.
        m_force_antialias = true;
        ZtGContextSetShouldAntialias(m_gcontext, true);
    }
    // Flatness is how far a curve may stray from the straight pieces that replace it; a sixteenth
    // keeps the steps too small to see.
    ZtGContextSetFlatness(m_gcontext, 0.0625f);
}

// Each pointer is cleared after its release, so a second run finds nothing left to release. That
// matters because ZtOffscreenContext's destructor calls this and the base destructor then calls it
// again.
void ZtGraphicsContext::Finalize()
{
    ZtPatternRelease(m_pattern);
    m_pattern = nullptr;
    ZtGContextRelease(m_gcontext);
    m_gcontext = nullptr;
    ZtMemoryDeleteArray(m_dash_lengths);
    m_dash_lengths = nullptr;
    m_dash_count = 0;
}

void ZtGraphicsContext::Begin(bool group)
{
    ZtGContextBegin(m_gcontext, group);
}

// The effects are translated into the layer's own form first; the rectangle goes along unchanged,
// in user space. The layer is closed by End, as one opened by Begin is.
bool ZtGraphicsContext::BeginWithEffects(const ZtBitmapEffects* effects, const ZtRectangle& rect)
{
    ZtGLayerEffects t_effects;
    ZtBitmapEffectsToLayerEffects(effects, t_effects);
    ZtGContextBeginWithEffects(
        m_gcontext, ZtGRectangle{float(rect.x), float(rect.y), float(rect.width), float(rect.height)},
        t_effects);
    return true;
}

void ZtGraphicsContext::End()
{
    ZtGContextEndLayer(m_gcontext);
}

uint32_t ZtGraphicsContext::GetType()
{
    return kZtDrawingContextTypeRaster;
}

bool ZtGraphicsContext::TestCapability(uint32_t capability)
{
    (void)capability;
    return true;
}

void ZtGraphicsContext::Flush() {}

void ZtGraphicsContext::Save()
{
    ZtGContextSave(m_gcontext);
}

void ZtGraphicsContext::Restore()
{
    ZtGContextRestore(m_gcontext);
}

void ZtGraphicsContext::ClipToRect(const ZtRectangle& rect)
{
    ZtGContextClipToRect(m_gcontext, ZtGraphicsContextInsetRect(rect, 0));
}

// Unlike ClipToRect, which passes the rectangle as it stands, this first grows it to whole device
// pixels, so the clip edge never cuts through a pixel under a scaling transform.
void ZtGraphicsContext::SetClip(const ZtRectangle& rect)
{
    if (m_gcontext == nullptr) return;
    ZtGContextSetClipToRect(
        m_gcontext, ZtGraphicsContextAlignToDevicePixels(m_gcontext, ZtGraphicsContextInsetRect(rect, 0)));
}

ZtRectangle ZtGraphicsContext::GetClip()
{
    if (m_gcontext == nullptr) return ZtRectangle{0, 0, 0, 0};
    // The clip is held in floats and may be far larger than 16 bits allow, so its integer bounds
    // are clamped before they are returned. Without a context the clip is reported as empty.
    return ZtGraphicsContextClampRectangle(ZtGRectangleGetIntegerBounds(ZtGContextGetClipBounds(m_gcontext)));
}

void ZtGraphicsContext::ClearClip() {}

void ZtGraphicsContext::SetOrigin(int16_t x, int16_t y)
{
    // The offset is applied to the current transform and does not replace it: (10, 0) followed by
    // (5, 0) leaves the origin 15 to the right until ClearOrigin.
    ZtGContextTranslateCTM(m_gcontext, x, y);
}

void ZtGraphicsContext::ClearOrigin()
{
    ZtGContextResetCTM(m_gcontext);
}

void ZtGraphicsContext::SetQuality(uint32_t quality)
{
    if (!m_force_antialias) ZtGContextSetShouldAntialias(m_gcontext, quality == kZtQualityAntialiased);
}

void ZtGraphicsContext::SetFunction(ZtInk ink)
{
    // The ink is kept beside the blend mode because the mapping cannot be undone: inks 3, 16 and
    // 17, for example, all become source over, yet GetFunction must answer with the one that was
    // set.
    m_ink = ink;
    ZtGContextSetBlendMode(m_gcontext, ZtGraphicsContextInkToBlendMode(ink));
}

ZtInk ZtGraphicsContext::GetFunction()
{
    return m_ink;
}

void ZtGraphicsContext::SetOpacity(uint8_t opacity)
{
    m_opacity = opacity;
    ZtGContextSetOpacity(m_gcontext, opacity / 255.0f);
}

uint8_t ZtGraphicsContext::GetOpacity()
{
    return m_opacity;
}

// Sets fill and stroke together, so shapes and outlines share one foreground. A null colour leaves
// the current paint alone.
void ZtGraphicsContext::SetForeground(const ZtColor* colour)
{
    if (colour == nullptr) return;
    // Only the high byte of each 16-bit component counts, and 255 stands for full: 65535 gives 255
    // / 255 = 1, and 0x80FF gives 128 / 255, about 0.502.
    float t_red = float(colour->red >> 8) / 255, t_green = float(colour->green >> 8) / 255,
          t_blue = float(colour->blue >> 8) / 255;
    ZtGContextSetFillRGBAColor(m_gcontext, t_red, t_green, t_blue, 1);
    ZtGContextSetStrokeRGBAColor(m_gcontext, t_red, t_green, t_blue, 1);
}

void ZtGraphicsContext::SetBackground(const ZtColor* colour)
{
    // The colour is copied and not passed to the layer context; DrawText and DrawTextSubstring
    // hand it on with each call.
    if (colour != nullptr) m_background = *colour;
}

void ZtGraphicsContext::SetDashes(uint16_t offset, const uint8_t* lengths, uint16_t count)
{
    // The old list goes first and the count drops to 0, so if the allocation below fails the
    // fields still agree with each other: no array and no dashes.
    ZtMemoryDeleteArray(m_dash_lengths);
    m_dash_lengths = nullptr;
    m_dash_count = 0;
    m_dash_offset = offset;
    if (count != 0 && lengths != nullptr) {
        if (!ZtMemoryNewArray(count, m_dash_lengths)) {
            ZtGContextInvalidate(m_gcontext);
            return;
        }
        // A zero length would make the rasterizer refuse the whole pattern; a sliver draws the dot
        // the length stands for.
        for (uint32_t i = 0; i < count; i++)
            m_dash_lengths[i] = lengths[i] != 0 ? float(lengths[i]) : 0.01f;
        m_dash_count = count;
    }
    // With a solid line the list is only remembered; SetLineAttributes installs it once the style
    // becomes dashed.
    if (m_line_style != kZtLineStyleSolid) InstallDashes();
}

void ZtGraphicsContext::InstallDashes()
{
    ZtGContextSetStrokeDashes(m_gcontext, m_dash_offset, m_dash_lengths, m_dash_count);
}

// Replaces the paint of both fill and stroke. A pattern whose image can be locked becomes the
// paint; every other case, a pattern that cannot be locked included, falls through to the plain or
// stippled style below.
void ZtGraphicsContext::SetFillStyle(int16_t style, ZtPattern* pattern, int16_t x, int16_t y)
{
    ZtPatternRelease(m_pattern);
    m_pattern = nullptr;
    m_fill_style = style;
    ZtGImageRef t_image = nullptr;
    ZtGAffineTransform t_transform;
    if (style == kZtFillStylePattern && m_gcontext != nullptr &&
        ZtPatternLockImage(pattern, ZtGContextGetDeviceTransform(m_gcontext), t_image, t_transform)) {
        // The pattern's own space begins at the pattern origin.
        t_transform = ZtGAffineTransformTranslate(t_transform, x, y);
        ZtGImageFilter t_filter = ZtGImageFilter(pattern->filter);
        ZtGContextSetFillPattern(m_gcontext, t_image, t_transform, t_filter);
        ZtGContextSetStrokePattern(m_gcontext, t_image, t_transform, t_filter);
        // The image stays locked until both fill and stroke have received it. The pattern itself
        // is retained separately, so that GetFillStyle can return it.
        ZtPatternUnlockImage(pattern, t_image);
        m_pattern = ZtPatternRetain(pattern);
        m_pattern_x = x;
        m_pattern_y = y;
        return;
    }
    ZtGPaintStyle t_style = style == kZtFillStyleStippled || style == kZtFillStyleOpaqueStippled
                                ? kZtGPaintStyleStippled
                                : kZtGPaintStylePlain;
    ZtGContextSetFillPaintStyle(m_gcontext, t_style);
    ZtGContextSetStrokePaintStyle(m_gcontext, t_style);
}

// The pattern is returned without an added reference: it is this object's and may go away with the
// next SetFillStyle or with Finalize. It is null unless a pattern is the current paint, and x and
// y then still hold the origin of the last pattern used.
void ZtGraphicsContext::GetFillStyle(int16_t& r_style, ZtPattern*& r_pattern, int16_t& r_x, int16_t& r_y)
{
    r_style = m_fill_style;
    r_pattern = m_pattern;
    r_x = m_pattern_x;
    r_y = m_pattern_y;
}

void ZtGraphicsContext::SetLineAttributes(uint16_t width, uint16_t style, int16_t cap, int16_t join)
{
    // The flag bits must go before the switch, or no case would match a flagged cap. The stripped
    // value is also what GetLineAttributes reports.
    cap &= int16_t(~kZtCapFlagMask);
    m_line_width = width;
    m_line_style = style;
    m_cap = cap;
    m_join = join;
    ZtGContextSetStrokeWidth(m_gcontext, width);
    // Neither this switch nor the one for joins has a default, so an unknown value is remembered
    // in the field while the layer keeps its earlier style.
    switch (cap) {
    case kZtCapButt:
        ZtGContextSetStrokeCapStyle(m_gcontext, kZtGCapStyleButt);
        break;
    case kZtCapRound:
        ZtGContextSetStrokeCapStyle(m_gcontext, kZtGCapStyleRound);
        break;
    case kZtCapSquare:
        ZtGContextSetStrokeCapStyle(m_gcontext, kZtGCapStyleSquare);
        break;
    }
    if (style == kZtLineStyleSolid)
        ZtGContextSetStrokeDashes(m_gcontext, 0, nullptr, 0);
    else if (style == kZtLineStyleDashed)
        InstallDashes();
    switch (join) {
    case kZtJoinRound:
        ZtGContextSetStrokeJoinStyle(m_gcontext, kZtGJoinStyleRound);
        break;
    case kZtJoinMiter:
        ZtGContextSetStrokeJoinStyle(m_gcontext, kZtGJoinStyleMiter);
        break;
    case kZtJoinBevel:
        ZtGContextSetStrokeJoinStyle(m_gcontext, kZtGJoinStyleBevel);
        break;
    }
}

void ZtGraphicsContext::GetLineAttributes(uint16_t& r_width, uint16_t& r_style, int16_t& r_cap,
                                          int16_t& r_join)
{
    r_width = m_line_width;
    r_style = m_line_style;
    r_cap = m_cap;
    r_join = m_join;
}

void ZtGraphicsContext::SetMiterLimit(double limit)
{
    // The layer takes a float; the double is kept so GetMiterLimit returns exactly what was set.
    m_miter_limit = limit;
    ZtGContextSetStrokeMiterLimit(m_gcontext, float(limit));
}

double ZtGraphicsContext::GetMiterLimit()
{
    return m_miter_limit;
}

// A gradient that is null, of kind none or without a ramp leaves the current paint in place.
// Otherwise fill and stroke get the same gradient.
void ZtGraphicsContext::SetGradientFill(const ZtGradientFill* gradient)
{
    if (gradient == nullptr || gradient->kind == kZtGradientFillKindNone || gradient->ramp_length == 0 ||
        gradient->ramp == nullptr || m_gcontext == nullptr)
        return;
    // Linear and any unknown kind paint linear (layer kind 0); the others follow in order.
    uint32_t t_kind =
        gradient->kind >= kZtGradientFillKindRadial && gradient->kind <= kZtGradientFillKindSqrtXY
            ? gradient->kind - kZtGradientFillKindLinear
            : 0;
    uint32_t t_count = gradient->ramp_length;
    float* t_stops = nullptr;
    ZtGColor* t_colors = nullptr;
    // The colours are allocated last, so on failure only the stops can exist and need freeing.
    if (!ZtMemoryNewArray(t_count, t_stops) || !ZtMemoryNewArray(t_count, t_colors)) {
        ZtMemoryDeleteArray(t_stops);
        ZtGContextInvalidate(m_gcontext);
        return;
    }
    for (uint32_t i = 0; i < t_count; i++) {
        // The low 16 bits of the offset run from 0 to 65535 and are scaled to 0 to 1, so 65535
        // lands exactly on 1.
        t_stops[i] = float(gradient->ramp[i].offset & 0xFFFF) / 65535;
        t_colors[i] = gradient->ramp[i].color;
    }
    // (a, b) and (c, d) are the two axes from the origin, (tx, ty) the origin.
    ZtGAffineTransform t_transform = ZtGAffineTransformMake(
        float(gradient->to.x - gradient->from.x), float(gradient->to.y - gradient->from.y),
        float(gradient->via.x - gradient->from.x), float(gradient->via.y - gradient->from.y),
        float(gradient->from.x), float(gradient->from.y));
    ZtGImageFilter t_filter =
        gradient->quality == kZtGradientFillQualityGood ? kZtGImageFilterMedium : kZtGImageFilterNone;
    ZtGContextSetFillGradient(m_gcontext, t_kind, t_stops, t_colors, t_count, gradient->mirror,
                              gradient->wrap, gradient->repeat, t_transform, t_filter);
    ZtGContextSetStrokeGradient(m_gcontext, t_kind, t_stops, t_colors, t_count, gradient->mirror,
                                gradient->wrap, gradient->repeat, t_transform, t_filter);
    ZtMemoryDeleteArray(t_stops);
    ZtMemoryDeleteArray(t_colors);
}

void ZtGraphicsContext::DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    ZtGContextBeginPath(m_gcontext);
    // The half moves the line onto pixel centres. A line one wide from (2, 3) to (8, 3) runs at y
    // 3.5 and so covers exactly the row from 3 to 4, instead of half of two rows.
    ZtGContextAddLine(m_gcontext, x1 + 0.5f, y1 + 0.5f, x2 + 0.5f, y2 + 0.5f);
    ZtGContextStroke(m_gcontext);
}

void ZtGraphicsContext::DrawLines(const ZtPoint* points, uint16_t count, bool closed)
{
    if (points == nullptr || count == 0 || m_gcontext == nullptr) return;
    // One point has no direction to stroke along, so it is drawn as a dot with fixed join, cap and
    // miter limit. Save and Restore bring the line attributes set by the caller back afterwards.
    if (count == 1) {
        ZtGContextSave(m_gcontext);
        ZtGContextSetStrokeJoinStyle(m_gcontext, kZtGJoinStyleMiter);
        ZtGContextSetStrokeCapStyle(m_gcontext, kZtGCapStyleButt);
        ZtGContextSetStrokeMiterLimit(m_gcontext, 4);
        ZtGContextBeginPath(m_gcontext);
        ZtGContextAddDot(m_gcontext, points[0].x + 0.5f, points[0].y + 0.5f);
        ZtGContextStroke(m_gcontext);
        ZtGContextRestore(m_gcontext);
        return;
    }
    ZtGPoint* t_points;
    if (!ZtGraphicsContextConvertPoints(m_gcontext, points, count, 0.5f, t_points)) return;
    ZtGContextBeginPath(m_gcontext);
    if (closed)
        ZtGContextAddPolygon(m_gcontext, t_points, count);
    else
        ZtGContextAddPolyline(m_gcontext, t_points, count);
    ZtGContextStroke(m_gcontext);
    ZtMemoryDeleteArray(t_points);
}

// `count` is the number of segments, each four values long: x and y of the start, then of the end.
// All go into one path, stroked once.
void ZtGraphicsContext::DrawSegments(const int16_t* segments, uint16_t count)
{
    if (segments == nullptr || count == 0) return;
    ZtGContextBeginPath(m_gcontext);
    for (uint32_t i = 0; i < count; i++, segments += 4) {
        ZtGContextMoveTo(m_gcontext, segments[0], segments[1]);
        ZtGContextLineTo(m_gcontext, segments[2], segments[3]);
    }
    ZtGContextStroke(m_gcontext);
}

void ZtGraphicsContext::DrawText(float x, int16_t y, ZtStringRef text, ZtFont* font, bool image,
                                 uint32_t breaking, uint32_t direction)
{
    ZtFontDrawTextInContext(m_gcontext, m_background, x, y, text, font, image, breaking, direction);
}

void ZtGraphicsContext::DrawTextSubstring(float x, int16_t y, ZtStringRef text, uint32_t start,
                                          uint32_t length, ZtFont* font, bool image, uint32_t breaking,
                                          uint32_t direction)
{
    ZtFontDrawTextSubstringInContext(m_gcontext, m_background, x, y, text, start, length, font, image,
                                     breaking, direction);
}

// Gives the path on which a stroke is centred. With width 4 and `inside`, a rectangle from 0 to
// 100 becomes 2 to 98, so the stroke covers 0 to 100; without `inside` the stroke straddles the
// edge. Width 0 is always inset by 0.5, which puts the thinnest line on pixel centres.
ZtGRectangle ZtGraphicsContext::InsetForStroke(const ZtRectangle& rect, bool inside) const
{
    float d = m_line_width == 0 ? 0.5f : inside ? m_line_width / 2.0f : 0.0f;
    return ZtGraphicsContextInsetRect(rect, d);
}

// With `inside` the fill ends on the same path InsetForStroke gives, so fill and outline meet
// under the middle of the stroke. Without it the fill takes the whole rectangle, also for width 0.
ZtGRectangle ZtGraphicsContext::InsetForFill(const ZtRectangle& rect, bool inside) const
{
    float d = !inside ? 0.0f : m_line_width == 0 ? 0.5f : m_line_width / 2.0f;
    return ZtGraphicsContextInsetRect(rect, d);
}

// The layer context keeps a current path, so this and every other shape below starts a new one
// first; otherwise the shape drawn before would be painted again.
void ZtGraphicsContext::DrawRect(const ZtRectangle& rect, bool inside)
{
    ZtGContextBeginPath(m_gcontext);
    ZtGContextAddRectangle(m_gcontext, InsetForStroke(rect, inside));
    ZtGContextStroke(m_gcontext);
}

void ZtGraphicsContext::FillRect(const ZtRectangle& rect, bool inside)
{
    ZtGContextBeginPath(m_gcontext);
    ZtGContextAddRectangle(m_gcontext, InsetForFill(rect, inside));
    ZtGContextFill(m_gcontext);
}

void ZtGraphicsContext::FillRects(const ZtRectangle* rects, uint16_t count)
{
    if (rects == nullptr || count == 0) return;
    ZtGContextBeginPath(m_gcontext);
    for (uint32_t i = 0; i < count; i++)
        ZtGContextAddRectangle(m_gcontext, ZtGraphicsContextInsetRect(rects[i], 0));
    ZtGContextFill(m_gcontext);
}

void ZtGraphicsContext::FillPolygon(const ZtPoint* points, uint16_t count)
{
    if (points == nullptr || count == 0 || m_gcontext == nullptr) return;
    ZtGPoint* t_points;
    // On failure the helper has already marked the context invalid, so returning is all that is
    // left to do.
    if (!ZtGraphicsContextConvertPoints(m_gcontext, points, count, 0.25f, t_points)) return;
    ZtGContextBeginPath(m_gcontext);
    ZtGContextAddPolygon(m_gcontext, t_points, count);
    ZtGContextFill(m_gcontext);
    ZtMemoryDeleteArray(t_points);
}

void ZtGraphicsContext::DrawRoundRect(const ZtRectangle& rect, uint16_t radius, bool inside)
{
    ZtGContextBeginPath(m_gcontext);
    ZtGraphicsContextAddRoundRect(m_gcontext, InsetForStroke(rect, inside), radius);
    ZtGContextStroke(m_gcontext);
}

void ZtGraphicsContext::FillRoundRect(const ZtRectangle& rect, uint16_t radius, bool inside)
{
    ZtGContextBeginPath(m_gcontext);
    ZtGraphicsContextAddRoundRect(m_gcontext, InsetForFill(rect, inside), radius);
    ZtGContextFill(m_gcontext);
}

// Strokes the curve alone, while DrawSegment also strokes the two straight sides to the centre.
// FillArc fills that same wedge.
void ZtGraphicsContext::DrawArc(const ZtRectangle& rect, uint16_t start, uint16_t extent, bool inside)
{
    ZtGContextBeginPath(m_gcontext);
    ZtGraphicsContextAddArc(m_gcontext, InsetForStroke(rect, inside), start, extent);
    ZtGContextStroke(m_gcontext);
}

void ZtGraphicsContext::DrawSegment(const ZtRectangle& rect, uint16_t start, uint16_t extent, bool inside)
{
    ZtGContextBeginPath(m_gcontext);
    ZtGraphicsContextAddPie(m_gcontext, InsetForStroke(rect, inside), start, extent);
    ZtGContextStroke(m_gcontext);
}

void ZtGraphicsContext::FillArc(const ZtRectangle& rect, uint16_t start, uint16_t extent, bool inside)
{
    ZtGContextBeginPath(m_gcontext);
    ZtGraphicsContextAddPie(m_gcontext, InsetForFill(rect, inside), start, extent);
    ZtGContextFill(m_gcontext);
}

// A null path strokes an empty path; failure to build the path invalidates the context and draws
// nothing.
void ZtGraphicsContext::DrawPath(const ZtPath* path)
{
    if (m_gcontext == nullptr) return;
    ZtGPathRef t_path;
    if (!ZtPathToGPath(path, t_path)) {
        ZtGContextInvalidate(m_gcontext);
        return;
    }
    ZtGContextBeginPath(m_gcontext);
    ZtGContextAddPath(m_gcontext, t_path);
    ZtGContextStroke(m_gcontext);
    ZtGPathRelease(t_path);
}

void ZtGraphicsContext::FillPath(const ZtPath* path, bool even_odd)
{
    if (m_gcontext == nullptr) return;
    ZtGPathRef t_path;
    if (!ZtPathToGPath(path, t_path)) {
        ZtGContextInvalidate(m_gcontext);
        return;
    }
    // The fill rule is part of the saved state, so an even-odd fill does not carry over to the
    // fills after it.
    ZtGContextSave(m_gcontext);
    if (even_odd) ZtGContextSetFillRule(m_gcontext, kZtGFillRuleEvenOdd);
    ZtGContextBeginPath(m_gcontext);
    ZtGContextAddPath(m_gcontext, t_path);
    ZtGContextFill(m_gcontext);
    ZtGContextRestore(m_gcontext);
    ZtGPathRelease(t_path);
}

void ZtGraphicsContext::DrawPicture(const void* bytes, uint32_t length, bool copy, const ZtRectangle& bounds,
                                    const ZtRectangle& clip)
{
    (void)bytes, (void)length, (void)copy, (void)bounds, (void)clip;
}

void ZtGraphicsContext::PlatformHook47(const uint32_t* words)
{
    (void)words;
}

// Draws the image either whole or, when it has a centre rectangle, as nine cells whose corners
// keep their size while the rest stretches. `width` and `height` matter only for clipping in the
// whole-image case.
void ZtGraphicsContext::DrawImage(const ZtImageDescriptor* image, int16_t sx, int16_t sy, uint16_t width,
                                  uint16_t height, int16_t dx, int16_t dy)
{
    if (image == nullptr || image->image == nullptr || m_gcontext == nullptr) return;
    // `o` is where the image's own top left corner falls. With sx 20 and dx 100 it is 80, and the
    // clip starting at 100 hides the first 20 units.
    ZtGPoint o{float(dx - sx), float(dy - sy)};
    float t_width = float(ZtGImageGetWidth(image->image)), t_height = float(ZtGImageGetHeight(image->image));
    // A scale of 0 counts as unset and becomes 1, which also keeps the divisions below from
    // dividing by zero. A scale of 2 draws a 200 pixel wide image 100 units wide.
    float t_sx = image->x_scale != 0 ? image->x_scale : 1, t_sy = image->y_scale != 0 ? image->y_scale : 1;
    bool t_transformed = (image->flags & kZtImageDescriptorHasTransform) != 0;
    const ZtGAffineTransform& t_transform = image->transform;
    // The nine cells are upright rectangles, so they can follow a stretch or a flip but no
    // rotation or skew. An image with such a transform is drawn whole through the matrix instead.
    bool t_nine_slice = (image->flags & kZtImageDescriptorHasCentre) != 0 &&
                        (!t_transformed || (t_transform.b == 0 && t_transform.c == 0));
    ZtGImageFilter t_filter = ZtGImageFilter(image->filter);
    // The moves before and after the scaling keep `o` where it is; scaling alone would also shift
    // the image towards the user-space origin.
    auto t_scale_about_origin = [&]() {
        ZtGContextTranslateCTM(m_gcontext, o.x, o.y);
        ZtGContextScaleCTM(m_gcontext, 1 / t_sx, 1 / t_sy);
        ZtGContextTranslateCTM(m_gcontext, -o.x, -o.y);
    };

    ZtGContextSave(m_gcontext);
    if (!t_nine_slice) {
        // The clip must be set before the transform is concatenated, so that it stays an upright
        // rectangle at the destination. With no source offset there is no clip.
        if (sx != 0 || sy != 0)
            ZtGContextClipToRect(m_gcontext, ZtGRectangle{float(dx), float(dy), float(width), float(height)});
        if (t_transformed)
            ZtGContextConcatCTM(
                m_gcontext,
                ZtGAffineTransformConcat(
                    ZtGAffineTransformMakeTranslation(o.x, o.y),
                    ZtGAffineTransformConcat(t_transform, ZtGAffineTransformMakeTranslation(-o.x, -o.y))));
        if (t_sx != 1 || t_sy != 1) t_scale_about_origin();
        ZtGContextDrawImage(m_gcontext, image->image, ZtGRectangle{o.x, o.y, t_width, t_height}, t_filter);
        ZtGContextRestore(m_gcontext);
        return;
    }

    ZtGRectangle t_centre = image->centre;
    // The centre is given in unscaled units. Once the context is scaled, one unit is one image
    // pixel, so the centre is multiplied up to match.
    if (t_sx != 1 || t_sy != 1) {
        t_scale_about_origin();
        t_centre =
            ZtGRectangle{t_centre.x * t_sx, t_centre.y * t_sy, t_centre.width * t_sx, t_centre.height * t_sy};
    }
    // Whole source pixels are used for the cuts, rounded outwards in favour of the centre. The max
    // calls below keep a centre that reaches past the image from giving negative borders.
    ZtGIntegerBounds c = ZtGRectangleRoundOut(t_centre);
    float t_target_width = t_width * (t_transformed ? t_transform.a : 1);
    float t_target_height = t_height * (t_transformed ? t_transform.d : 1);
    float t_left = std::max(float(c.left), 0.0f), t_top = std::max(float(c.top), 0.0f);
    float t_right = std::max(t_width - float(c.right), 0.0f),
          t_bottom = std::max(t_height - float(c.bottom), 0.0f);
    // A negative scale flips the image about its origin: the target runs from o towards o + (W·a,
    // H·d), the cell of source edge 0 stays at o, and every cell is drawn mirrored. The corners
    // keep their size along the direction of the flip.
    float t_dir_x = t_target_width < 0 ? -1.0f : 1.0f, t_dir_y = t_target_height < 0 ? -1.0f : 1.0f;
    // The inner edges of the target, measured from its two ends. An image 30 wide with its centre
    // from 10 to 20, stretched by 3, has a target of 90 and inner edges at 10 and 80: the corners
    // stay 10 wide and the centre grows to 70.
    float t_inner_x[2] = {o.x + t_dir_x * t_left, o.x + t_target_width - t_dir_x * t_right};
    float t_inner_y[2] = {o.y + t_dir_y * t_top, o.y + t_target_height - t_dir_y * t_bottom};
    // A target too small for its corners makes the inner edges cross, and min and fabs put them
    // back in order: at a factor of 0.5 the target is 15, the edges are 10 and 5, and the cells
    // become 0 to 5, 5 to 10 and 10 to 15. Placing the edges on device pixels avoids faint seams
    // between cells.
    ZtGRectangle d = ZtGraphicsContextAlignToDevicePixels(
        m_gcontext,
        ZtGRectangle{std::min(t_inner_x[0], t_inner_x[1]), std::min(t_inner_y[0], t_inner_y[1]),
                     std::fabs(t_inner_x[1] - t_inner_x[0]), std::fabs(t_inner_y[1] - t_inner_y[0])});
    // The centre's device-aligned edges, nearest the origin first.
    float t_near_x = t_dir_x > 0 ? d.x : d.x + d.width, t_far_x = t_dir_x > 0 ? d.x + d.width : d.x;
    float t_near_y = t_dir_y > 0 ? d.y : d.y + d.height, t_far_y = t_dir_y > 0 ? d.y + d.height : d.y;
    const float t_source_x[4] = {0, t_left, t_width - t_right, t_width};
    const float t_source_y[4] = {0, t_top, t_height - t_bottom, t_height};
    // Neighbouring cells read the same entry for their common edge, so they neither overlap nor
    // leave a gap. For a flip by -1 of the 30 wide image the entries are o, o - 10, o - 20 and o -
    // 30, and the cell widths come out negative.
    const float t_target_x[4] = {o.x, t_near_x, t_far_x, o.x + t_target_width};
    const float t_target_y[4] = {o.y, t_near_y, t_far_y, o.y + t_target_height};
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++) {
            ZtGRectangle t_source{t_source_x[column], t_source_y[row],
                                  t_source_x[column + 1] - t_source_x[column],
                                  t_source_y[row + 1] - t_source_y[row]};
            ZtGRectangle t_target{t_target_x[column], t_target_y[row],
                                  t_target_x[column + 1] - t_target_x[column],
                                  t_target_y[row + 1] - t_target_y[row]};
            // A cell with nothing in it (a centre reaching an edge) has no scale to draw with.
            if (t_source.width <= 0 || t_source.height <= 0 || t_target.width * t_dir_x <= 0 ||
                t_target.height * t_dir_y <= 0)
                continue;
            ZtGContextDrawRectOfImage(m_gcontext, image->image, t_source, t_target, t_filter);
        }
    ZtGContextRestore(m_gcontext);
}

void ZtGraphicsContext::DrawLink(ZtStringRef link, const ZtRectangle& rect)
{
    (void)link, (void)rect;
}

void ZtGraphicsContext::PlatformHook50(void* object, uint16_t first, uint16_t second)
{
    (void)object, (void)first, (void)second;
}

// False means nothing was drawn because there is no theme or no context; otherwise the theme's own
// answer is returned.
bool ZtGraphicsContext::DrawTheme(uint32_t kind, const ZtThemeWidgetInfo* info)
{
    if (g_theme == nullptr || m_gcontext == nullptr) return false;
    return g_theme->DrawTheme(kind, info, m_gcontext);
}

// Hands out the context without an added reference. The state is saved here and restored by
// UnlockGContext, so each lock needs exactly one unlock, in nested order, and changes the holder
// makes to clip, transform or paint do not outlast it.
bool ZtGraphicsContext::LockGContext(ZtGContextRef& r_context)
{
    ZtGContextSave(m_gcontext);
    r_context = m_gcontext;
    return true;
}

void ZtGraphicsContext::UnlockGContext(ZtGContextRef context)
{
    (void)context;
    ZtGContextRestore(m_gcontext);
}

uint32_t ZtGraphicsContext::GetSpareState54()
{
    return 0;
}

void ZtGraphicsContext::SetSpareState55(uint32_t state)
{
    (void)state;
}

uint32_t ZtGraphicsContext::GetDepth()
{
    return 32;
}

// Like the three getters below, this returns a pointer into the screen, or to a constant when
// there is none. The caller must not free it, nor keep it longer than the screen lives.
const ZtColor* ZtGraphicsContext::GetBlack()
{
    return g_screen != nullptr ? &g_screen->black : &kZtFallbackBlack;
}

const ZtColor* ZtGraphicsContext::GetWhite()
{
    return g_screen != nullptr ? &g_screen->white : &kZtFallbackWhite;
}

const ZtColor* ZtGraphicsContext::GetGray()
{
    return g_screen != nullptr ? &g_screen->gray : &kZtFallbackGray;
}

const ZtColor* ZtGraphicsContext::GetBackground()
{
    return g_screen != nullptr ? &g_screen->background : &kZtFallbackBackground;
}

ZtOffscreenContext::~ZtOffscreenContext()
{
    Finalize();
}

uint32_t ZtOffscreenContext::GetType()
{
    return kZtDrawingContextTypeOffscreen;
}
