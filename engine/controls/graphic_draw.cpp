// The graphic's geometry and drawing: the rectangle that follows the points and the stroke, scaling
// the points and gradients when it is resized, the hit test, the points of every style, and the
// drawing of fill, stroke, arrowheads, markers, label and border.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/controls/graphic.h"
#include "engine/controls/path.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/stack.h"

namespace {

// Keeps the control rectangle and the shape's points in step in both directions. RecomputeRect
// goes from points to rectangle through GrowPointsRect. SetRect goes the other way through
// ShrinkToPointsRect, scaling from a copy taken at the first size change, so repeated resizes do
// not pile up rounding errors; the flips alter only such copies. Regular polygons use a vertex
// cache instead, which SetRect empties and Draw, IntersectsRect or GetShapePoints refills on
// demand. Both conversions share StrokeOutset, whose arrow case must match the length in
// DrawArrow.
constexpr uint16_t kLookAndFeelMotif = 2;
constexpr uint32_t kUnderline = 0x1000;
constexpr uint32_t kStrikeout = 0x2000;

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give a negative
// coordinate on the far side of the card. Callers do their sums in wider types first.
int16_t Clamp16(int64_t value)
{
    return int16_t(std::clamp<int64_t>(value, -32768, 32767));
}

// Sizes are unsigned, so a negative result becomes 0 rather than a huge width: -3 gives 0, not
// 65533.
uint16_t ClampSize(int64_t value)
{
    return uint16_t(std::clamp<int64_t>(value, 0, 65535));
}

// `rect` grown by `amount` on every side.
ZtRectangle Grow(ZtRectangle rect, int32_t amount)
{
    // The size grows by twice the amount because both opposite sides move: {10, 10, 20, 20} grown
    // by 3 is {7, 7, 26, 26}.
    return {Clamp16(int64_t(rect.x) - amount), Clamp16(int64_t(rect.y) - amount),
            ClampSize(int64_t(rect.width) + 2 * int64_t(amount)),
            ClampSize(int64_t(rect.height) + 2 * int64_t(amount))};
}

// These styles are drawn from m_points; the rectangle follows the points. The other drawn styles
// get their outline from the rectangle.
bool HasPointList(uint32_t style)
{
    return style == kZtGraphicStylePolygon || style == kZtGraphicStyleCurve || style == kZtGraphicStyleLine;
}

bool SamePoint(ZtPoint a, ZtPoint b)
{
    return a.x == b.x && a.y == b.y;
}

// Whether the point lies within a stroke of `line_size` of a segment of the list, with some slack
// for the pointer: a squared distance below (line size / 2)² + 16.
bool NearPolyline(const ZtPoint* points, uint32_t count, int32_t x, int32_t y, uint16_t line_size)
{
    // The halving is an integer division: line size 5 gives 2, so the limit is 4 + 16 = 20 and a
    // hit lies less than about 4.5 units away. Sizes 0 and 1 both give 16, a reach of just under
    // 4.
    double half = line_size / 2;
    double limit = half * half + 16;
    ZtPoint point = {Clamp16(x), Clamp16(y)};
    for (uint32_t i = 0; i + 1 < count; i++) {
        // A segment that touches a break marker would join two separate subpaths, so it is
        // skipped. A subpath of a single point has no segment and cannot be hit here.
        if (ZtPointIsBreak(points[i]) || ZtPointIsBreak(points[i + 1])) continue;
        const ZtPoint segment[2] = {points[i], points[i + 1]};
        if (ZtUtilSquaredDistanceToSegment(segment, point) < limit) return true;
    }
    return false;
}

} // namespace

// The two branches mirror each other around zero: 2.5 gives 3 and -2.5 gives -3, where floor(value
// + 0.5) alone would give -2.
float ZtGraphicRound(float value)
{
    return value >= 0 ? std::floor(value + 0.5f) : std::ceil(value - 0.5f);
}

// ---- Rectangles from points.

void ZtGraphic::GetPointsBounds(const ZtPoint* points, uint32_t count, int32_t& r_min_x, int32_t& r_min_y,
                                int32_t& r_max_x, int32_t& r_max_y)
{
    // Starting with the minimum above the maximum lets callers recognise an empty list, or one
    // holding only break markers, by min_x > max_x.
    r_min_x = r_min_y = 32767;
    r_max_x = r_max_y = -32768;
    for (uint32_t i = 0; i < count; ++i) {
        if (ZtPointIsBreak(points[i])) continue;
        r_min_x = std::min<int32_t>(r_min_x, points[i].x);
        r_min_y = std::min<int32_t>(r_min_y, points[i].y);
        r_max_x = std::max<int32_t>(r_max_x, points[i].x);
        r_max_y = std::max<int32_t>(r_max_y, points[i].y);
    }
}

namespace {

// How far the stroke reaches beyond the points, for the style and line size.
int32_t StrokeOutset(const ZtGraphic& graphic)
{
    int32_t s = graphic.GetLineSize();
    uint32_t style = graphic.GetStyle();
    uint32_t flags = graphic.GetFlags();
    int32_t e = s;
    // A mitred corner can reach the miter limit times half the line size from its vertex. The
    // limit is applied to the full size here and halved at the end: size 4 with limit 10 gives e =
    // 40 and an outset of 21.
    if ((style == kZtGraphicStylePolygon || style == kZtGraphicStyleCurve) &&
        graphic.GetJoinStyle() == kZtGraphicJoinMiter && graphic.GetMiterLimit() > 1)
        e = int32_t(std::ceil(double(s) * graphic.GetMiterLimit()));
    if (HasPointList(style) && graphic.GetCapStyle() == kZtGraphicCapSquare) {
        // The corner of a square cap lies along the diagonal, hence the square root of 2. It
        // multiplies the value the miter step left, so 40 becomes 57 and the outset 29.
        int32_t square = int32_t(std::ceil(double(e) * 1.414213562));
        if (square >= e) e = square;
    }
    bool arrows = (flags & (kZtGraphicFlagStartArrow | kZtGraphicFlagEndArrow)) != 0;
    // The same length as in DrawArrow, which places the arrow's tip that far beyond the end point.
    // Line size 1 and arrow size 3 give 1 + 3 + 2 = 6. Change both formulas together, or
    // arrowheads will stick out of the rectangle.
    if (arrows && (HasPointList(style) || style == kZtGraphicStyleRegular))
        return ((s * (graphic.GetArrowSize() + 8)) >> 3) + graphic.GetArrowSize() + 2;
    // The extra unit makes up for the integer halving, so even line size 1 gets an outset of 1.
    return e / 2 + 1;
}

} // namespace

// Adds the stroke's reach first, then, for polygons only, either the room for the markers or a
// minimum size of 8. With dontResize the bounds come back untouched. ShrinkToPointsRect must undo
// the stroke and marker steps, so a change here needs its counterpart there.
ZtRectangle ZtGraphic::GrowPointsRect(ZtRectangle bounds) const
{
    if ((GetFlags() & kZtGraphicFlagDontResize) != 0) return bounds;
    ZtRectangle rect = bounds;
    if (m_line_size != 0) rect = Grow(rect, StrokeOutset(*this));
    if (GetStyle() != kZtGraphicStylePolygon) return rect;
    if ((GetFlags() & kZtGraphicFlagMarkerDrawn) != 0) {
        int32_t min_x, min_y, max_x, max_y;
        GetPointsBounds(m_marker_points, m_marker_count, min_x, min_y, max_x, max_y);
        if (min_x <= max_x) {
            int64_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
            // Marker points are offsets from a vertex, so only the parts left of, above, right of
            // or below it add room. Offsets from -4 to 4 move x by -4 and add 8 to the width;
            // subtracting the negative minimum is what widens it.
            if (min_x < 0) x += min_x, w -= min_x;
            if (min_y < 0) y += min_y, h -= min_y;
            if (max_x > 0) w += max_x;
            if (max_y > 0) h += max_y;
            rect = Grow({Clamp16(x), Clamp16(y), ClampSize(w), ClampSize(h)}, m_marker_line_size / 2 + 1);
        }
    } else {
        // Without markers a flat polygon keeps at least 8 units a side, centred on the shape:
        // height 2 at y 9 becomes height 8 at y 6.
        if (rect.width < 8) {
            rect.x = Clamp16(int64_t(rect.x) - (8 - rect.width) / 2);
            rect.width = 8;
        }
        if (rect.height < 8) {
            rect.y = Clamp16(int64_t(rect.y) - (8 - rect.height) / 2);
            rect.height = 8;
        }
    }
    return rect;
}

// The inverse of GrowPointsRect for the stroke and the markers; the minimum of 8 is not undone.
// SetRect and ResizeGradient apply it to both the old and the new rectangle, so that the scaling
// relates the areas the points occupy and the stroke's margin keeps its width.
ZtRectangle ZtGraphic::ShrinkToPointsRect(ZtRectangle rect) const
{
    if ((GetFlags() & kZtGraphicFlagDontResize) != 0) return rect;
    if (m_line_size != 0) rect = ZtUtilRectInset(rect, StrokeOutset(*this));
    if (GetStyle() == kZtGraphicStylePolygon && (GetFlags() & kZtGraphicFlagMarkerDrawn) != 0) {
        int32_t min_x, min_y, max_x, max_y;
        GetPointsBounds(m_marker_points, m_marker_count, min_x, min_y, max_x, max_y);
        if (min_x <= max_x) {
            int64_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
            if (min_x < 0) x -= min_x, w += min_x;
            if (min_y < 0) y -= min_y, h += min_y;
            if (max_x > 0) w -= max_x;
            if (max_y > 0) h -= max_y;
            rect = ZtUtilRectInset({Clamp16(x), Clamp16(y), ClampSize(w), ClampSize(h)},
                                   m_marker_line_size / 2 + 1);
        }
        // SetRect and ResizeGradient skip an axis whose reference side is 0, so a polygon keeps at
        // least one unit to scale from.
        if (rect.width == 0) rect.width = 1;
        if (rect.height == 0) rect.height = 1;
    }
    return rect;
}

// Does nothing for the styles without a point list, nor with dontResize, where the rectangle stays
// as it was set.
void ZtGraphic::RecomputeRect()
{
    if ((GetFlags() & kZtGraphicFlagDontResize) != 0 || !HasPointList(GetStyle())) return;
    int32_t min_x, min_y, max_x, max_y;
    GetPointsBounds(m_points, m_point_count, min_x, min_y, max_x, max_y);
    // No ordinary point was found, so there are no bounds to take and the old rectangle stays.
    if (min_x > max_x) return;
    ZtRectangle bounds = {int16_t(min_x), int16_t(min_y), ClampSize(max_x - min_x), ClampSize(max_y - min_y)};
    // Calls the base class on purpose: this class's own SetRect would move or scale the very
    // points the rectangle was just computed from.
    ZtObject::SetRect(GrowPointsRect(bounds));
}

// ---- Moving, resizing and flipping.

void ZtGraphic::SetRect(ZtRectangle n)
{
    ZtRectangle o = GetRect();
    bool same_size = n.width == o.width && n.height == o.height;
    if (m_point_count != 0) {
        // A pure move shifts the live points only. The resize copy is relative to its own origin,
        // so it stays valid and a later resize can go on using it.
        if (same_size) {
            ZtUtilOffsetPoints(m_points, m_point_count, int32_t(n.x) - o.x, int32_t(n.y) - o.y);
        } else {
            ZtRectangle target = ShrinkToPointsRect(n);
            // Taken once, at the first size change of a run, and reused until it is freed. Scaling
            // from these first values, not from the last result, lets a shape squeezed to almost
            // nothing open up again in its old proportions.
            if (m_resize_points == nullptr) {
                ZtPoint* copy = nullptr;
                if (ZtGraphicCopyPoints(m_points, m_point_count, copy) && copy != nullptr) {
                    m_resize_points = copy;
                    m_resize_count = m_point_count;
                    m_resize_rect = ShrinkToPointsRect(o);
                    ZtUtilOffsetPoints(m_resize_points, m_resize_count, -int32_t(m_resize_rect.x),
                                       -int32_t(m_resize_rect.y));
                    // For example, a vertical line with reference width 0 gets its end at x 1 in a
                    // width of 1. With a target width of 11 that end then lands 11 units from the
                    // target's left edge; with width 0 the axis would be skipped.
                    if (m_resize_count == 2) {
                        // A straight line keeps a size in its flat direction, so that it can spread.
                        if (m_resize_points[0].x == m_resize_points[1].x) {
                            m_resize_points[1].x++;
                            m_resize_rect.width++;
                        }
                        if (m_resize_points[0].y == m_resize_points[1].y) {
                            m_resize_points[1].y++;
                            m_resize_rect.height++;
                        }
                    }
                } else {
                    // Without memory for the copy the pending error is dropped, the points stay
                    // where they are, and the rectangle still changes below.
                    ZtErrorRef error;
                    if (ZtErrorCatch(error)) ZtValueRelease(error);
                }
            }
            if (m_resize_points != nullptr) {
                // The two counts are stored separately, so the smaller one keeps the loop inside
                // both arrays.
                uint32_t count = std::min<uint32_t>(m_resize_count, m_point_count);
                for (uint32_t i = 0; i < count; ++i) {
                    const ZtPoint& cached = m_resize_points[i];
                    // Markers are passed through unscaled, as scaling would turn them into
                    // ordinary points and join the subpaths.
                    if (ZtPointIsBreak(cached)) {
                        m_points[i] = cached;
                        continue;
                    }
                    // A zero reference side would divide by zero, so that axis keeps its values.
                    // Otherwise x 10 in a reference width of 20, with a target of width 50 at x
                    // 100, gives 10 * 50 / 20 + 100 = 125. The product is taken in 64 bits.
                    if (m_resize_rect.width != 0)
                        m_points[i].x =
                            Clamp16(int64_t(cached.x) * target.width / m_resize_rect.width + target.x);
                    if (m_resize_rect.height != 0)
                        m_points[i].y =
                            Clamp16(int64_t(cached.y) * target.height / m_resize_rect.height + target.y);
                }
            }
        }
    }
    // Both gradient calls must come before the new rectangle is stored, because ResizeGradient
    // reads the old one through GetRect.
    ResizeGradient(m_fill_gradient, n);
    ResizeGradient(m_stroke_gradient, n);
    ZtObject::SetRect(n);
    // The cached vertices were computed from the old rectangle. Only the count is cleared; the
    // array stays for reuse.
    FreeRegularPoints();
}

// Works as SetRect does for the points: a move shifts, a size change scales from a copy kept in
// the gradient itself. The three points are the only parts changed for display.
void ZtGraphic::ResizeGradient(ZtGradientFill* gradient, ZtRectangle n)
{
    if (gradient == nullptr) return;
    ZtRectangle o = GetRect();
    // The relative copy is left alone on a move, since it is measured from the origin of its own
    // reference rectangle.
    if (n.width == o.width && n.height == o.height) {
        int32_t dx = int32_t(n.x) - o.x, dy = int32_t(n.y) - o.y;
        for (ZtPoint* point : {&gradient->from, &gradient->to, &gradient->via}) {
            point->x = Clamp16(int64_t(point->x) + dx);
            point->y = Clamp16(int64_t(point->y) + dy);
        }
        return;
    }
    ZtRectangle target = ShrinkToPointsRect(n);
    // The first size change stores the points relative to the old shrunk rectangle; later ones
    // reuse them. A from point at x 15 with the reference at x 10 is stored as 5.
    if (!ZtGradientFillHasRelativeCopy(gradient)) {
        gradient->reference_rect = ShrinkToPointsRect(o);
        ZtPoint origin = {gradient->reference_rect.x, gradient->reference_rect.y};
        gradient->relative_from = {Clamp16(gradient->from.x - origin.x),
                                   Clamp16(gradient->from.y - origin.y)};
        gradient->relative_to = {Clamp16(gradient->to.x - origin.x), Clamp16(gradient->to.y - origin.y)};
        gradient->relative_via = {Clamp16(gradient->via.x - origin.x), Clamp16(gradient->via.y - origin.y)};
        // A relative from of (-32768, -32768) would read as no copy; one pixel off keeps it valid.
        if (!ZtGradientFillHasRelativeCopy(gradient)) gradient->relative_from.y++;
    }
    const ZtRectangle& reference = gradient->reference_rect;
    ZtPoint* points[3] = {&gradient->from, &gradient->to, &gradient->via};
    const ZtPoint relative[3] = {gradient->relative_from, gradient->relative_to, gradient->relative_via};
    // The same scaling as for the shape's points, so the gradient keeps its place within the
    // shape: 5 in a reference width of 20 lands at 110 for a target of width 40 at x 100.
    for (uint32_t i = 0; i < 3; ++i) {
        if (reference.width != 0)
            points[i]->x = Clamp16(int64_t(relative[i].x) * target.width / reference.width + target.x);
        if (reference.height != 0)
            points[i]->y = Clamp16(int64_t(relative[i].y) * target.height / reference.height + target.y);
    }
}

// Mirrors within the reference width, so x 5 in a width of 20 becomes 15, and flipping twice
// restores it. Without a copy there is nothing to mirror. The live points change only at a later
// SetRect with a different size, as a move does not read the copies.
void ZtGraphic::FlipHorizontal()
{
    for (uint32_t i = 0; m_resize_points != nullptr && i < m_resize_count; ++i)
        if (!ZtPointIsBreak(m_resize_points[i]))
            m_resize_points[i].x = Clamp16(int32_t(m_resize_rect.width) - m_resize_points[i].x);
    for (ZtGradientFill* gradient : {m_fill_gradient, m_stroke_gradient}) {
        if (gradient == nullptr || !ZtGradientFillHasRelativeCopy(gradient)) continue;
        // The gradient's own reference width is used, because its copy is made apart from that of
        // the points and may stem from another rectangle.
        int32_t width = gradient->reference_rect.width;
        for (ZtPoint* point : {&gradient->relative_from, &gradient->relative_to, &gradient->relative_via})
            point->x = Clamp16(width - point->x);
    }
}

// The vertical counterpart, mirroring y within the reference heights. Break markers are skipped
// here too, so that they keep marking the gaps between subpaths.
void ZtGraphic::FlipVertical()
{
    for (uint32_t i = 0; m_resize_points != nullptr && i < m_resize_count; ++i)
        if (!ZtPointIsBreak(m_resize_points[i]))
            m_resize_points[i].y = Clamp16(int32_t(m_resize_rect.height) - m_resize_points[i].y);
    for (ZtGradientFill* gradient : {m_fill_gradient, m_stroke_gradient}) {
        if (gradient == nullptr || !ZtGradientFillHasRelativeCopy(gradient)) continue;
        int32_t height = gradient->reference_rect.height;
        for (ZtPoint* point : {&gradient->relative_from, &gradient->relative_to, &gradient->relative_via})
            point->y = Clamp16(height - point->y);
    }
}

void ZtGraphic::SetPoint(uint32_t index, int16_t x, int16_t y, bool redraw)
{
    if (index >= m_point_count) return;
    if (m_points[index].x == x && m_points[index].y == y) return;
    // Read before the point changes, so that the final redraw also covers the place the shape and
    // its handles are leaving.
    ZtRectangle old_effective = GetEffectiveRect();
    ZtRectangle old_rect = GetRect();
    m_points[index] = {x, y};
    // The resize copy still holds the old position; left in place, the next resize would bring the
    // point back there.
    FreeResizeCache();
    // A caller that passes false must see to the rectangle and the redraw itself.
    if (!redraw) return;
    // Closing may append points and takes the array by reference, so pointers from GetPoints
    // should not be kept across this call. Running out of memory only drops the error.
    if (IsFilled() && !ClosePolygons(m_points, m_point_count)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    RecomputeRect();
    ZtRectangle rect = GetRect();
    if (rect.x != old_rect.x || rect.y != old_rect.y || rect.width != old_rect.width ||
        rect.height != old_rect.height) {
        if (m_fill_gradient != nullptr) ZtGradientFillInvalidateRelativeCopy(m_fill_gradient);
        UpdateParentGroupRect(true);
    }
    LayerRedrawOldRect(old_effective);
}

// ---- Points of every style.

bool ZtGraphic::ComputeRegularPoints()
{
    // The closing vertex must still be counted in 16 bits.
    uint32_t sides = std::clamp<uint32_t>(m_poly_sides, 3, 65534);
    // The array only grows; fewer sides reuse it. The new one is allocated before the old is
    // freed, so a failure leaves the old array intact.
    if (m_regular_capacity < sides + 1) {
        ZtPoint* points = nullptr;
        if (!ZtMemoryNewArray(sides + 1, points)) return false;
        ZtMemoryDeleteArray(m_regular_points);
        m_regular_points = points;
        m_regular_capacity = sides + 1;
    }
    ZtRectangle r = GetRect();
    // The vertices lie on an ellipse one unit inside the rectangle. With {0, 0, 100, 100}, four
    // sides and angle 0, the centre is (50, 50), the radii are 49 and the vertices are (99, 50),
    // (50, 99), (1, 50) and (50, 1).
    int32_t rx = r.width / 2 - 1, ry = r.height / 2 - 1;
    int32_t cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    double start = double(m_angle) * 2 * std::numbers::pi / 360.0;
    double step = 2 * std::numbers::pi / double(sides);
    for (uint32_t i = 0; i < sides; ++i) {
        double a = double(i) * step + start;
        m_regular_points[i] = {Clamp16(cx + int64_t(std::cos(a) * rx)),
                               Clamp16(cy + int64_t(std::sin(a) * ry))};
    }
    // Repeating the first vertex makes the list closed, so the hit test along the segments also
    // covers the last side.
    m_regular_points[sides] = m_regular_points[0];
    m_regular_count = uint16_t(sides + 1);
    return true;
}

// The caller owns the array and must free it. An empty point list still succeeds, with a null
// array and a count of 0, so a null result alone does not mean failure.
bool ZtGraphic::GetShapePoints(ZtPoint*& r_points, uint32_t& r_count)
{
    r_points = nullptr;
    r_count = 0;
    ZtRectangle r = GetRect();
    switch (GetStyle()) {
    case kZtGraphicStyleRectangle: {
        // Four corners without a repeated first one: {10, 20, 30, 40} gives (10, 20), (40, 20),
        // (40, 60) and (10, 60).
        ZtPoint corners[4] = {{r.x, r.y},
                              {Clamp16(int32_t(r.x) + r.width), r.y},
                              {Clamp16(int32_t(r.x) + r.width), Clamp16(int32_t(r.y) + r.height)},
                              {r.x, Clamp16(int32_t(r.y) + r.height)}};
        if (!ZtGraphicCopyPoints(corners, 4, r_points)) return false;
        r_count = 4;
        return true;
    }
    case kZtGraphicStyleRoundRect:
    case kZtGraphicStyleOval: {
        ZtPoint* points = nullptr;
        uint32_t capacity = 0;
        bool oval = GetStyle() == kZtGraphicStyleOval;
        // An oval goes through the same builder as a rounded rectangle, with a radius of half its
        // longer side and its own angles. The rounded rectangle passes 0 for both angles.
        int32_t radius = oval ? std::max(r.width, r.height) / 2 : m_round_radius;
        uint32_t count = ZtUtilBuildArcPoints(points, capacity, r, radius, oval ? m_start_angle : 0,
                                              oval ? m_arc_angle : 0, GetFlags());
        if (points == nullptr) return false;
        r_points = points;
        r_count = count;
        return true;
    }
    case kZtGraphicStyleRegular: {
        if (m_regular_count == 0 && !ComputeRegularPoints()) return false;
        if (!ZtGraphicCopyPoints(m_regular_points, m_regular_count, r_points)) return false;
        r_count = r_points != nullptr ? m_regular_count : 0;
        return true;
    }
    default:
        if (!ZtGraphicCopyPoints(m_points, m_point_count, r_points)) return false;
        r_count = r_points != nullptr ? m_point_count : 0;
        return true;
    }
}

// ---- Hit test and effective rectangle.

bool ZtGraphic::IntersectsRect(ZtRectangle r)
{
    if (!IsVisible(false) && !ShowsInvisibles()) return false;
    ZtRectangle rect = GetRect();
    if (r.width == 0 || r.height == 0 || rect.width == 0 || rect.height == 0) return false;
    ZtRectangle overlap = ZtUtilRectIntersect(r, rect);
    if (overlap.width == 0 || overlap.height == 0) return false;
    // The exact shape counts only for a rectangle about the size of the pointer. With an overlap
    // of more than 2 units either way, or a selected graphic, touching the control rectangle is
    // enough.
    if ((GetState() & kZtControlStateSelected) != 0 || overlap.width > 2 || overlap.height > 2) return true;
    int32_t px = r.x, py = r.y;
    // Asked before the shape itself, so that a handle over the hollow part of an unfilled graphic
    // can still be grabbed.
    if (m_edit_tool != nullptr && m_edit_tool->HitTest(overlap.x, overlap.y) >= 0) return true;
    switch (GetStyle()) {
    case kZtGraphicStylePolygon:
    case kZtGraphicStyleCurve:
        // With fewer than two points there is no segment to measure, so the whole rectangle counts
        // as a hit.
        if (m_point_count < 2) return true;
        if (IsFilled() && ZtUtilPointInPolygon(m_points, m_point_count, px, py)) return true;
        [[fallthrough]];
    case kZtGraphicStyleLine:
        return NearPolyline(m_points, m_point_count, px, py, m_line_size);
    case kZtGraphicStyleOval: {
        if (rect.width < 5 || rect.height < 5) return true;
        // The extra unit is slack around the edge. Width 20 gives a radius of 11; with line size 1
        // the band is 3 wide, so along that axis an unfilled oval is hit between 8 and 11 from the
        // centre.
        double rx = rect.width / 2 + 1, ry = rect.height / 2 + 1;
        double cx = rect.x + rx, cy = rect.y + ry;
        double dx = std::fabs(px - cx), dy = std::fabs(py - cy);
        if ((dy / ry) * (dy / ry) + (dx / rx) * (dx / rx) > 1) return false;
        if (IsFilled()) return true;
        double t = m_line_size + 2;
        // When the band is wider than a radius no hollow is left, and the whole oval counts as a
        // hit.
        if (ry - t > 0 && rx - t > 0 &&
            (dy / (ry - t)) * (dy / (ry - t)) + (dx / (rx - t)) * (dx / (rx - t)) <= 1)
            return false;
        return true;
    }
    case kZtGraphicStyleRegular:
        // Without memory for the vertices the rectangle stands in for the shape.
        if (m_regular_count == 0 && !ComputeRegularPoints()) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            return true;
        }
        if (NearPolyline(m_regular_points, m_regular_count, px, py, m_line_size)) return true;
        return IsFilled() && ZtUtilPointInPolygon(m_regular_points, m_regular_count, px, py);
    default: {
        // Unfilled, only a frame as wide as the stroke plus the border responds: line size 1 and
        // border width 2 make it 3 wide.
        if (IsFilled()) return true;
        int32_t inset = m_line_size + ((GetFlags() & kZtGraphicFlagShowBorder) != 0 ? GetBorderWidth() : 0);
        return !ZtUtilRectContainsPoint(ZtUtilRectInset(rect, inset), px, py);
    }
    }
}

// Handles may lie outside the control, so they are added to the area that SetPoint redraws. An
// empty handle rectangle stands for no handles and is left out of the union.
ZtRectangle ZtGraphic::GetEffectiveRect()
{
    ZtRectangle rect = ZtControl::GetEffectiveRect();
    if (m_edit_tool != nullptr) {
        ZtRectangle handles = m_edit_tool->GetHandlesRect();
        if (handles.width != 0 && handles.height != 0) rect = ZtUtilRectUnion(rect, handles);
    }
    return rect;
}

// ---- Drawing.

void ZtGraphic::DrawPolylines(ZtDrawingContext* context, const ZtPoint* points, uint32_t count)
{
    bool antialiased = IsAntialiased();
    for (uint32_t start = 0; start < count;) {
        uint32_t end = start;
        while (end < count && !ZtPointIsBreak(points[end]))
            end++;
        // DrawLines takes a 16-bit count, so a longer run is cut at 65535 points.
        uint32_t n = std::min<uint32_t>(end - start, 65535);
        if (n != 0) {
            const ZtPoint* run = points + start;
            bool all_same = true;
            for (uint32_t i = 1; all_same && i < n; ++i)
                all_same = SamePoint(run[i], run[0]);
            if (all_same && antialiased) {
                // A dot: a point drawn with round or square caps, nothing with butt caps.
                if (GetCapStyle() != kZtGraphicCapButt) context->DrawLines(run, 1, false);
            } else if (n == 1) {
                context->DrawLines(run, 1, false);
            } else {
                // A run that ends where it began is drawn as closed, so the meeting point is
                // joined like the other corners and gets no caps.
                context->DrawLines(run, uint16_t(n), SamePoint(run[0], run[n - 1]));
            }
        }
        start = end + 1;
    }
}

void ZtGraphic::FillPolygons(ZtDrawingContext* context, const ZtPoint* points, uint32_t count)
{
    uint32_t rule = GetFillRule();
    // With a fill rule the subpaths go into one path, so that one can cut a hole in another. With
    // rule none, or without antialiasing, the loop below fills them one by one and overlaps are
    // simply painted again.
    if (rule != kZtGraphicFillRuleNone && IsAntialiased()) {
        ZtPath* path = ZtPathCreatePolygonWithBreaks(points, count, true);
        if (path == nullptr) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            return;
        }
        context->FillPath(path, rule == kZtGraphicFillRuleEvenOdd);
        ZtPathRelease(path);
        return;
    }
    for (uint32_t start = 0; start < count;) {
        uint32_t end = start;
        while (end < count && !ZtPointIsBreak(points[end]))
            end++;
        uint32_t n = end - start;
        // Fewer than three points enclose no area, and neither does a run on one vertical or
        // horizontal line, such as (0, 0), (5, 0), (9, 0), which the same_x and same_y test drops.
        if (n > 2) {
            const ZtPoint* run = points + start;
            bool same_x = true, same_y = true;
            for (uint32_t i = 1; i < n; ++i) {
                same_x = same_x && run[i].x == run[0].x;
                same_y = same_y && run[i].y == run[0].y;
            }
            if (!same_x && !same_y) context->FillPolygon(run, uint16_t(std::min<uint32_t>(n, 65535)));
        }
        start = end + 1;
    }
}

// The first point only gives the direction. The triangle lies around the tip, with its apex ahead
// and two corners 135 degrees to either side. Line size 4 and arrow size 3 give length 10, so a
// line running right to (50, 50) gets (60, 50), (42, 57) and (42, 42).
void ZtGraphic::DrawArrow(ZtDrawingContext* context, ZtPoint from, ZtPoint tip)
{
    if (m_arrow_size == 0 || SamePoint(from, tip)) return;
    double a = std::atan2(double(tip.y) - from.y, double(tip.x) - from.x);
    uint16_t length = uint16_t((uint32_t(m_line_size) * (m_arrow_size + 8)) / 8 + m_arrow_size + 2);
    const double angles[3] = {a, a + 3 * std::numbers::pi / 4, a - 3 * std::numbers::pi / 4};
    ZtPoint triangle[3];
    for (uint32_t i = 0; i < 3; ++i)
        triangle[i] = {Clamp16(int64_t(tip.x + length * std::cos(angles[i]))),
                       Clamp16(int64_t(tip.y + length * std::sin(angles[i])))};
    context->FillPolygon(triangle, 3);
}

// Here y is the text's baseline: the underline runs one unit below it and the strikeout half the
// ascent above it.
void ZtGraphic::DrawLabelLine(ZtDrawingContext* context, int32_t x, int32_t y, ZtStringRef line,
                              int32_t width)
{
    ZtFont* font = GetFont();
    DrawText(context, x, y, line, font);
    uint32_t style = GetEffectiveTextStyle();
    if ((style & kUnderline) != 0)
        context->DrawLine(Clamp16(x), Clamp16(y + 1), Clamp16(x + width), Clamp16(y + 1));
    if ((style & kStrikeout) != 0) {
        int32_t strike = y - int32_t(ZtFontGetAscent(font) / 2);
        context->DrawLine(Clamp16(x), Clamp16(strike), Clamp16(x + width), Clamp16(strike));
    }
}

void ZtGraphic::DrawLabel(ZtDrawingContext* context, ZtRectangle rect, ZtStringRef text)
{
    if (GetFont() == nullptr) ComputeFont(false);
    ZtFont* font = GetFont();
    if (font == nullptr) return;
    SetForeground(context, kZtColorSlotFore, false, false);
    uint32_t length = ZtStringGetLength(text);
    // Lines are one more than the newlines, so a trailing newline adds an empty line that shifts
    // the block up.
    uint32_t lines = 1;
    for (uint32_t i = 0; i < length; ++i)
        if (ZtStringGetCharAtIndex(text, i) == '\n') lines++;
    float A = ZtFontGetAscent(font), D = ZtFontGetDescent(font), L = ZtFontGetLeading(font);
    float S = A + D + L;
    int32_t X = rect.x + m_left_margin + (int32_t(rect.width) - m_right_margin - m_left_margin) / 2;
    int32_t Y = rect.y + m_top_margin + (int32_t(rect.height) - m_bottom_margin - m_top_margin) / 2;
    // One line is centred by ascent and descent: with Y 50, ascent 12 and descent 4 the baseline
    // is 54 and the text spans 42 to 58. Several lines are centred as a block: two lines with
    // leading 2 have S = 18, so the first baseline is 50 - 18 + 1 + 12 = 45 and the next 63.
    float baseline =
        lines == 1 ? ZtGraphicRound(float(Y) + (A - D) * 0.5f) : float(Y) - float(lines) * S / 2 + L / 2 + A;
    ZtStack* stack = GetStack();
    ZtGAffineTransform transform =
        stack != nullptr ? stack->GetDeviceTransform() : ZtGAffineTransformMakeIdentity();
    uint32_t flags = GetFlags();
    bool engraved = (flags & kZtObjectFlagDisabled) != 0 && g_lookAndFeel != kLookAndFeelMotif;
    bool focused = (GetState() & kZtControlStateFocused) != 0;
    int32_t border = GetBorderWidth();
    uint32_t start = 0;
    for (uint32_t line = 0; line < lines; ++line) {
        uint32_t end = start;
        while (end < length && ZtStringGetCharAtIndex(text, end) != '\n')
            end++;
        ZtStringRef part = nullptr;
        if (!ZtStringCopySubstring(text, ZtRange{start, end - start}, part)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            return;
        }
        int32_t W = ZtFontMeasureText(font, part, transform);
        int32_t left;
        // Centred wins if both flags are set, and neither means left. In a rectangle of width 100
        // at x 0 with margins 4 and border 2, text 30 wide starts at 66 on the right and at 4 on
        // the left.
        if ((flags & kZtGraphicFlagLabelCentered) != 0)
            left = X - W / 2;
        else if ((flags & kZtGraphicFlagLabelRight) != 0)
            left = rect.x + rect.width - W - m_right_margin - border + 2;
        else
            left = rect.x + m_left_margin + border - 2;
        int32_t y = int32_t(baseline);
        if (engraved) {
            DrawLabelLine(context, left + 1, y + 1, part, W);
            SetForeground(context, kZtColorSlotBottom, false, false);
        }
        DrawLabelLine(context, left, y, part, W);
        // A single line has its focus frame drawn close around the text. Several lines share one
        // frame, drawn after the loop.
        if (focused && lines == 1) {
            context->SetLineAttributes(0, kZtLineStyleDashed, kZtCapButt, kZtJoinBevel);
            static const uint8_t kDots[2] = {1, 1};
            context->SetDashes(0, kDots, 2);
            context->DrawRect(
                {Clamp16(left - 1), Clamp16(int64_t(y - A)), ClampSize(W + 2), ClampSize(int64_t(A + D))},
                false);
            context->SetLineAttributes(0, kZtLineStyleSolid, kZtCapButt, kZtJoinBevel);
        }
        ZtValueRelease(part);
        // The baseline stays a fraction and is cut to an integer per line, so uneven line heights
        // do not drift over a long label.
        baseline += S;
        start = end + 1;
    }
    if (focused && lines > 1) {
        context->SetLineAttributes(0, kZtLineStyleDashed, kZtCapButt, kZtJoinBevel);
        static const uint8_t kDots[2] = {1, 1};
        context->SetDashes(0, kDots, 2);
        context->DrawRect(ZtUtilRectInset(rect, 3), false);
        context->SetLineAttributes(0, kZtLineStyleSolid, kZtCapButt, kZtJoinBevel);
    }
}

// Paints from back to front: fill, stroke, vertex markers, label, then border. With isolated set,
// the opacity, ink, layer and edit handles are left out, and the matching End with them.
void ZtGraphic::Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite)
{
    if (context == nullptr) return;
    uint32_t flags = GetFlags();
    uint32_t style = GetStyle();
    context->SetQuality(IsAntialiased() ? uint32_t(kZtQualityAntialiased) : 0u);
    ZtRectangle rect = GetRect();
    if (!isolated) {
        if (!sprite) {
            // Scales 0 to 100 into 0 to 255 with integer division, so 50 becomes 127.
            context->SetOpacity(uint8_t(GetBlendLevel() * 255 / 100));
            context->SetFunction(ZtInk(GetInk()));
        }
        if (GetBitmapEffects() != nullptr) {
            // On false nothing has been begun, so the return skips End as well.
            if (!context->BeginWithEffects(GetBitmapEffects(), rect)) return;
        } else {
            bool group = (context->GetType() == kZtDrawingContextTypePrinter && m_fill_gradient != nullptr) ||
                         m_stroke_gradient != nullptr;
            context->Begin(group);
        }
    }
    ZtRectangle work = rect;
    if (g_lookAndFeel == kLookAndFeelMotif && (GetState() & kZtControlStateFocused) != 0 &&
        (GetExtraFlags() & 0x04) == 0)
        DrawFocusBorder(context, dirty);
    // The shape and label are laid out inside the border, while the border itself is drawn later
    // from the full rectangle.
    if ((flags & kZtGraphicFlagShowBorder) != 0) work = ZtUtilRectInset(work, GetBorderWidth());
    if (style == kZtGraphicStyleRegular && m_regular_count == 0) {
        if (m_line_size != 0) work = ZtUtilRectInset(work, m_line_size / 2);
        // On failure the count stays 0, which both the fill and the stroke check before they use
        // the vertices.
        if (!ComputeRegularPoints()) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
    }

    if (IsFilled()) {
        SetForeground(context, kZtColorSlotBack, false, false);
        if (m_fill_gradient != nullptr) context->SetGradientFill(m_fill_gradient);
        bool inside = m_line_size != 0;
        // The fills that take the inside flag get the stroke's width through the line attributes,
        // so these must be set before the call; they are reset afterwards.
        if (inside && (style == kZtGraphicStyleRectangle || style == kZtGraphicStyleRoundRect ||
                       style == kZtGraphicStyleOval))
            context->SetLineAttributes(m_line_size, kZtLineStyleSolid, kZtCapButt, kZtJoinBevel);
        switch (style) {
        case kZtGraphicStyleRectangle:
            context->FillRect(work, inside);
            break;
        case kZtGraphicStyleRoundRect:
            context->FillRoundRect(work, m_round_radius, inside);
            break;
        case kZtGraphicStyleOval:
            context->FillArc(work, m_start_angle, m_arc_angle, inside);
            break;
        case kZtGraphicStylePolygon:
        case kZtGraphicStyleCurve:
            FillPolygons(context, m_points, m_point_count);
            break;
        case kZtGraphicStyleRegular:
            if (m_regular_count != 0) context->FillPolygon(m_regular_points, m_regular_count);
            break;
        default:
            break;
        }
        if (inside && (style == kZtGraphicStyleRectangle || style == kZtGraphicStyleRoundRect ||
                       style == kZtGraphicStyleOval))
            context->SetLineAttributes(0, kZtLineStyleSolid, kZtCapButt, kZtJoinBevel);
        // Detached so that the stroke and the label do not pick up the fill's gradient.
        if (m_fill_gradient != nullptr) context->SetGradientFill(nullptr);
    }

    if (m_line_size != 0) {
        SetForeground(context, kZtColorSlotFore, false, false);
        if (m_stroke_gradient != nullptr) context->SetGradientFill(m_stroke_gradient);
        uint16_t line_style = kZtLineStyleSolid;
        if (m_dash_count != 0 && m_dashes != nullptr) {
            context->SetDashes(0, m_dashes, m_dash_count);
            line_style = kZtLineStyleDashed;
        }
        switch (style) {
        case kZtGraphicStyleRectangle:
            // A rectangle has a fixed miter join and limit here; the graphic's own join and miter
            // limit count only for polygons, curves and lines.
            context->SetLineAttributes(m_line_size, line_style, kZtCapButt, kZtJoinMiter);
            context->SetMiterLimit(10.0);
            context->DrawRect(work, true);
            break;
        case kZtGraphicStyleRoundRect:
            context->SetLineAttributes(m_line_size, line_style, kZtCapButt, kZtJoinBevel);
            context->DrawRoundRect(work, m_round_radius, true);
            break;
        case kZtGraphicStylePolygon:
        case kZtGraphicStyleCurve:
        case kZtGraphicStyleLine: {
            bool start_arrow = (flags & kZtGraphicFlagStartArrow) != 0,
                 end_arrow = (flags & kZtGraphicFlagEndArrow) != 0;
            int16_t cap;
            // Cap values run from 1 to 3, which leaves 4 and 8 free to mark a start and an end
            // arrow: round caps with both arrows give 2 + 4 + 8 = 14. Without antialiasing, arrows
            // force butt caps instead.
            if (!IsAntialiased() && (start_arrow || end_arrow))
                cap = kZtCapButt;
            else
                cap = int16_t(GetCapStyle() + (start_arrow ? 4 : 0) + (end_arrow ? 8 : 0));
            // The graphic's join numbers are handed to the context unchanged, so the two sets of
            // values have to agree.
            int16_t join = int16_t(GetJoinStyle());
            context->SetLineAttributes(m_line_size, line_style, cap, join);
            if (join == kZtJoinMiter) context->SetMiterLimit(m_miter_limit);
            DrawPolylines(context, m_points, m_point_count);
            // Arrowheads belong to the ends of the whole list, not to each subpath, and take their
            // direction from the neighbouring entry.
            if (m_point_count >= 2) {
                if (start_arrow) DrawArrow(context, m_points[1], m_points[0]);
                if (end_arrow) DrawArrow(context, m_points[m_point_count - 2], m_points[m_point_count - 1]);
            }
            break;
        }
        case kZtGraphicStyleOval:
            context->SetLineAttributes(m_line_size, line_style, kZtCapButt, kZtJoinBevel);
            // A filled partial arc is outlined with DrawSegment; a full circle or an unfilled arc
            // needs only the arc itself.
            if (IsFilled() && m_arc_angle != 360)
                context->DrawSegment(work, m_start_angle, m_arc_angle, true);
            else
                context->DrawArc(work, m_start_angle, m_arc_angle, true);
            break;
        case kZtGraphicStyleRegular:
            context->SetLineAttributes(m_line_size, line_style, kZtCapButt, kZtJoinRound);
            if (m_regular_count != 0) context->DrawLines(m_regular_points, m_regular_count, true);
            break;
        default:
            break;
        }
        if (m_stroke_gradient != nullptr) context->SetGradientFill(nullptr);
    }

    if (style == kZtGraphicStylePolygon && (flags & kZtGraphicFlagMarkerDrawn) != 0 && m_point_count != 0 &&
        m_marker_count != 0 && (m_marker_line_size != 0 || (flags & kZtGraphicFlagMarkerFilled) != 0)) {
        SetForeground(context, kZtColorSlotHilite, false, false);
        context->SetLineAttributes(m_marker_line_size, kZtLineStyleSolid, kZtCapRound, kZtJoinRound);
        // The marker list is moved in place from vertex to vertex, and these hold its current
        // offset. Vertices (10, 10) and (30, 20) shift it by (10, 10), then by (20, 10).
        int32_t at_x = 0, at_y = 0;
        for (uint32_t i = 0; i < m_point_count; ++i) {
            if (ZtPointIsBreak(m_points[i])) continue;
            ZtUtilOffsetPoints(m_marker_points, m_marker_count, m_points[i].x - at_x, m_points[i].y - at_y);
            at_x = m_points[i].x, at_y = m_points[i].y;
            if ((flags & kZtGraphicFlagMarkerFilled) != 0) {
                SetForeground(context, kZtColorSlotBorder, false, false);
                FillPolygons(context, m_marker_points, m_marker_count);
                SetForeground(context, kZtColorSlotHilite, false, false);
            }
            if (m_marker_line_size != 0) DrawPolylines(context, m_marker_points, m_marker_count);
        }
        // Puts the marker points back, here by (-30, -20) in that example. Leaving before this
        // line would make the next drawing start from displaced markers.
        ZtUtilOffsetPoints(m_marker_points, m_marker_count, -at_x, -at_y);
    }

    if ((flags & kZtGraphicFlagShowName) != 0) {
        ZtStringRef text = nullptr;
        // The text is a new string that belongs to this method, so it is released after drawing.
        if (GetLabelOrName(text) && text != nullptr && !ZtStringIsEmpty(text)) DrawLabel(context, work, text);
        ZtValueRelease(text);
    }

    // Clears the dashes, caps and width of the stroke or markers, so that the border is drawn
    // plain and without antialiasing.
    context->SetLineAttributes(0, kZtLineStyleSolid, kZtCapButt, kZtJoinBevel);
    context->SetQuality(0);
    if ((flags & kZtGraphicFlagShowBorder) != 0) {
        if ((flags & kZtGraphicFlagThreeD) != 0)
            Draw3DBorder(context, rect, 0, GetBorderWidth());
        else
            DrawOutline(context, rect, GetBorderWidth());
    }
    if (!isolated) {
        // The handles are drawn after the layer is closed, so they are not part of what its
        // effects and blending apply to.
        context->End();
        if (m_edit_tool != nullptr) m_edit_tool->Draw(context);
    }
    context->SetQuality(0);
}
