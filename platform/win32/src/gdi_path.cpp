// GDI paths: the lines, curves and shapes drawn between BeginPath and EndPath kept as the
// context's path (logical units, Béziers as GDI keeps them), filled, stroked, widened or made the
// clip; Bézier curves; clip regions combined with the context's clip and the clip box; brushes
// over packed DIBs.

#include <cairo.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_region.h"
#include "platform/win32/src/gdi_private.h"

namespace zt_win32 {
namespace {

// The error a path call gives when the context has no path in the state it needs.
constexpr DWORD kErrorCanNotComplete = 1003;

// Regions made from paths are kept within this many device pixels a side, so that a path of huge
// coordinates on a context without a bitmap cannot make the rasteriser allocate much.
constexpr int32_t kMaxPathRegionSide = 8192;

// Adds a Cairo path to the context's path; a figure's single move followed by another move is
// dropped, as GDI keeps no empty figures.
void AppendPath(DeviceContextRecord& dc, const cairo_path_t* path, bool continues)
{
    // Points and types are two parallel arrays and must grow and shrink together. Coordinates are
    // rounded to whole logical units, as POINT holds integers.
    auto add = [&](double x, double y, BYTE type) {
        dc.path_points.push_back(POINT{LONG(std::lround(x)), LONG(std::lround(y))});
        dc.path_types.push_back(type);
    };
    bool t_first = true;
    // Each element is a header followed by its points, and header.length counts both. The points
    // therefore start at d[1], and the step must use the length and not 1.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO: {
            POINT t_at{LONG(std::lround(d[1].point.x)), LONG(std::lround(d[1].point.y))};
            bool t_open = !dc.path_types.empty() && (dc.path_types.back() & PT_CLOSEFIGURE) == 0;
            // A shape that carries on from the current position begins with a move to where the
            // open figure already ends. Skipping that move keeps one figure, so that a later close
            // joins back to its real start. After a closed figure the move is kept and begins a
            // new one.
            if (t_first && continues && t_open && dc.path_points.back().x == t_at.x &&
                dc.path_points.back().y == t_at.y)
                break;
            if (!dc.path_types.empty() && dc.path_types.back() == PT_MOVETO) {
                dc.path_points.pop_back();
                dc.path_types.pop_back();
            }
            add(d[1].point.x, d[1].point.y, PT_MOVETO);
            break;
        }
        case CAIRO_PATH_LINE_TO:
            add(d[1].point.x, d[1].point.y, PT_LINETO);
            break;
        case CAIRO_PATH_CURVE_TO:
            for (int k = 1; k <= 3; ++k)
                add(d[k].point.x, d[k].point.y, PT_BEZIERTO);
            break;
        case CAIRO_PATH_CLOSE_PATH:
            // Closing is a flag on the figure's last point and not a point of its own. A lone move
            // has nothing to close and stays unflagged, so the checks for PT_MOVETO still
            // recognise it.
            if (!dc.path_types.empty() && dc.path_types.back() != PT_MOVETO)
                dc.path_types.back() |= PT_CLOSEFIGURE;
            break;
        }
        t_first = false;
    }
    // A trailing move draws nothing.
    if (!dc.path_types.empty() && dc.path_types.back() == PT_MOVETO) {
        dc.path_points.pop_back();
        dc.path_types.pop_back();
    }
}

// The context's path as the Cairo path of `cr` (in the units of its matrix); Bézier points that do
// not come in threes end the path there.
void BuildPath(cairo_t* cr, const DeviceContextRecord& dc)
{
    cairo_new_path(cr);
    size_t n = dc.path_points.size();
    // Lines and curves before the first move have no start point, so the path ends there.
    bool t_started = false;
    for (size_t i = 0; i < n; ++i) {
        const POINT& p = dc.path_points[i];
        BYTE t_type = dc.path_types[i];
        // The close flag is masked off, because it can be combined with a line or curve type. It
        // is looked at separately below.
        switch (t_type & ~BYTE(PT_CLOSEFIGURE)) {
        case PT_MOVETO:
            cairo_move_to(cr, p.x, p.y);
            t_started = true;
            break;
        case PT_LINETO:
            if (!t_started) return;
            cairo_line_to(cr, p.x, p.y);
            break;
        case PT_BEZIERTO:
            // The two following entries must exist and be curve points too. With n = 6 and a curve
            // starting at i = 4, i + 2 is 6 and the curve is refused before the arrays are read
            // past their end.
            if (!t_started || i + 2 >= n || (dc.path_types[i + 1] & ~BYTE(PT_CLOSEFIGURE)) != PT_BEZIERTO ||
                (dc.path_types[i + 2] & ~BYTE(PT_CLOSEFIGURE)) != PT_BEZIERTO)
                return;
            cairo_curve_to(cr, p.x, p.y, dc.path_points[i + 1].x, dc.path_points[i + 1].y,
                           dc.path_points[i + 2].x, dc.path_points[i + 2].y);
            // Skips the two points just used, while the loop's own step covers the first. The
            // close flag is read from the third point, where AppendPath and CloseFigure put it.
            i += 2;
            t_type = dc.path_types[i];
            break;
        default:
            return;
        }
        if ((t_type & PT_CLOSEFIGURE) != 0) cairo_close_path(cr);
    }
}

// Sets the stroke of a widened path on `cr`.
void SetWidening(cairo_t* cr, const DeviceContextRecord& dc)
{
    // Cap and join are separate bit fields of the pen style. Anything other than flat or square
    // caps, and miter or bevel joins, is drawn round.
    uint32_t t_cap = dc.path_widen_style & PS_ENDCAP_MASK, t_join = dc.path_widen_style & PS_JOIN_MASK;
    cairo_set_line_width(cr, dc.path_widen_width);
    cairo_set_line_cap(cr, t_cap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                           : t_cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                       : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, t_join == PS_JOIN_MITER   ? CAIRO_LINE_JOIN_MITER
                            : t_join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                      : CAIRO_LINE_JOIN_ROUND);
}

// Resets the path completely. The width must return to 0, because a positive one is how PathRegion
// and FillWithBrush know that the path was widened.
void DiscardPath(DeviceContextRecord& dc)
{
    dc.path_open = dc.path_done = false;
    dc.path_points.clear();
    dc.path_types.clear();
    dc.path_widen_width = 0;
    dc.path_widen_style = 0;
}

// The pixels the closed path covers (the alternate rule), or its widened outline, in device pixels,
// within the selected bitmap when there is one. False when the raster cannot be made.
bool PathRegion(const DeviceContextRecord& dc, pixman_region32_t& r_region)
{
    // Done before any return, so the caller can and must release the region whatever the result.
    pixman_region32_init(&r_region);
    if (dc.path_points.empty()) return true;
    XFORM t = dc.EffectiveTransform();
    // The bounds start inside out, so the first point sets all four. They are taken over all
    // points, control points included, and a Bézier curve stays within the hull of its control
    // points.
    double t_left = INFINITY, t_top = INFINITY, t_right = -INFINITY, t_bottom = -INFINITY;
    for (const POINT& p : dc.path_points) {
        double x = p.x * t.eM11 + p.y * t.eM21 + t.eDx, y = p.x * t.eM12 + p.y * t.eM22 + t.eDy;
        t_left = std::min(t_left, x), t_right = std::max(t_right, x);
        t_top = std::min(t_top, y), t_bottom = std::max(t_bottom, y);
    }
    // Extra room around the points, in device pixels. The sum of the matrix entries bounds how far
    // it can stretch the width: without scaling, a width of 3 gives 3 * 2 + 2 = 8. A path that was
    // not widened gets just the 2.
    double t_grow = dc.path_widen_width * (std::fabs(t.eM11) + std::fabs(t.eM12) + std::fabs(t.eM21) +
                                           std::fabs(t.eM22)) + 2;
    double t_x0 = std::floor(t_left - t_grow), t_y0 = std::floor(t_top - t_grow);
    double t_x1 = std::ceil(t_right + t_grow), t_y1 = std::ceil(t_bottom + t_grow);
    double t_limit_x0 = -kMaxPathRegionSide, t_limit_y0 = -kMaxPathRegionSide;
    double t_limit_x1 = kMaxPathRegionSide, t_limit_y1 = kMaxPathRegionSide;
    // With a bitmap selected, pixels outside it cannot be drawn on, so they are left out of the
    // region and of the raster.
    if (BitmapRecord* t_bitmap = GdiBitmap(dc.bitmap)) {
        t_limit_x0 = t_limit_y0 = 0;
        t_limit_x1 = t_bitmap->width, t_limit_y1 = t_bitmap->height;
    }
    t_x0 = std::max(t_x0, t_limit_x0), t_y0 = std::max(t_y0, t_limit_y0);
    // The side is capped as well as the position. Without a bitmap, a path from -10000 to 10000
    // starts at -8192 and ends at min(8192, -8192 + 8192) = 0, so the surface is at most 8192
    // wide.
    t_x1 = std::min({t_x1, t_limit_x1, t_x0 + kMaxPathRegionSide});
    t_y1 = std::min({t_y1, t_limit_y1, t_y0 + kMaxPathRegionSide});
    // Written as a negated comparison so that a NaN from the transform also ends here. A path
    // outside the limits is a success with an empty region, not an error.
    if (!(t_x1 > t_x0) || !(t_y1 > t_y0)) return true;
    int t_width = int(t_x1 - t_x0), t_height = int(t_y1 - t_y0);
    cairo_surface_t* t_surface = cairo_image_surface_create(CAIRO_FORMAT_A8, t_width, t_height);
    if (cairo_surface_status(t_surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(t_surface);
        return false;
    }
    cairo_t* cr = cairo_create(t_surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // The last transform set is the first applied to a point: logical units go to device pixels,
    // and then the box's corner is moved to the surface's origin.
    cairo_translate(cr, -t_x0, -t_y0);
    cairo_matrix_t t_matrix;
    cairo_matrix_init(&t_matrix, t.eM11, t.eM12, t.eM21, t.eM22, t.eDx, t.eDy);
    cairo_transform(cr, &t_matrix);
    BuildPath(cr, dc);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // A widened path is made into a region by stroking it, so the result is the outline's area and
    // not the inside of the figure.
    if (dc.path_widen_width > 0) {
        SetWidening(cr, dc);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(t_surface);
    const unsigned char* t_data = cairo_image_surface_get_data(t_surface);
    int t_stride = cairo_image_surface_get_stride(t_surface);
    for (int y = 0; y < t_height; ++y) {
        const unsigned char* t_row = t_data + size_t(y) * size_t(t_stride);
        for (int x = 0; x < t_width;) {
            // Each run of covered pixels becomes one rectangle a pixel high, moved back by the
            // box's corner. For coverage 0, 255, 255, 0 the run starts at 1 and is 2 wide. Without
            // antialiasing a pixel is covered fully or not at all, so the threshold just separates
            // the two.
            if (t_row[x] < 128) {
                ++x;
                continue;
            }
            int t_start = x;
            while (x < t_width && t_row[x] >= 128)
                ++x;
            pixman_region32_union_rect(&r_region, &r_region, int(t_x0) + t_start, int(t_y0) + y,
                                       unsigned(x - t_start), 1);
        }
    }
    cairo_surface_destroy(t_surface);
    return true;
}

// Combines a region in device pixels into the context's clip by a CombineRgn mode; false for a
// mode it does not know (caller holds the lock).
bool CombineClip(DeviceContextRecord& dc, pixman_region32_t& region, int mode)
{
    // A copy does not depend on the old clip, so the old one need not be built.
    if (mode == RGN_COPY) {
        GdiSetClipRegion(dc, region);
        return true;
    }
    pixman_region32_t t_clip;
    GdiClipRegion(dc, t_clip);
    // The result is built in a local region and stored only for a known mode, so an unknown one
    // leaves the context's clip as it was.
    bool t_known = true;
    switch (mode) {
    case RGN_AND:
        pixman_region32_intersect(&t_clip, &t_clip, &region);
        break;
    case RGN_OR:
        pixman_region32_union(&t_clip, &t_clip, &region);
        break;
    case RGN_DIFF:
        pixman_region32_subtract(&t_clip, &t_clip, &region);
        break;
    // Pixman has no exclusive-or, so it is made as the union less the intersection. A clip of 0 to
    // 10 and a region of 5 to 15 share 5 to 10, which leaves 0 to 5 and 10 to 15. The intersection
    // must be taken before t_clip is overwritten.
    case RGN_XOR: {
        pixman_region32_t t_both;
        pixman_region32_init(&t_both);
        pixman_region32_intersect(&t_both, &t_clip, &region);
        pixman_region32_union(&t_clip, &t_clip, &region);
        pixman_region32_subtract(&t_clip, &t_clip, &t_both);
        pixman_region32_fini(&t_both);
        break;
    }
    default:
        t_known = false;
        break;
    }
    if (t_known) GdiSetClipRegion(dc, t_clip);
    pixman_region32_fini(&t_clip);
    return t_known;
}

int RegionKind(const pixman_region32_t& region)
{
    // The cast is there because this pixman call takes a non-const pointer.
    int t_count = pixman_region32_n_rects(const_cast<pixman_region32_t*>(&region));
    return t_count == 0 ? NULLREGION : t_count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Runs `paint` over the context's finished path with a Cairo context over its bitmap, then
// discards the path; false (kErrorCanNotComplete) when no path has been ended.
template <typename F> BOOL PaintPath(HDC hdc, F paint)
{
    // The state is read in its own short lock scope, because GdiDrawWithCairo takes the same
    // non-recursive mutex and would deadlock if this scope were still open.
    bool t_done = false;
    {
        std::lock_guard<std::mutex> t_guard(GdiLock());
        DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
        if (t_dc == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        t_done = t_dc->path_done;
    }
    if (!t_done) {
        SetLastError(kErrorCanNotComplete);
        return FALSE;
    }
    // The callback runs under the lock taken inside. The context is looked up again, as it may
    // have gone while the lock was free. The return value is not used: with no bitmap to draw on
    // nothing is painted, but the path is still used up and the call succeeds.
    GdiDrawWithCairo(hdc, false, [&](cairo_t* cr) {
        DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
        if (t_dc != nullptr) paint(cr, *t_dc);
    });
    std::lock_guard<std::mutex> t_guard(GdiLock());
    if (DeviceContextRecord* t_dc = GdiDeviceContext(hdc)) DiscardPath(*t_dc);
    return TRUE;
}

void FillWithBrush(cairo_t* cr, const DeviceContextRecord& dc)
{
    BuildPath(cr, dc);
    // The outline settings must be on `cr` before the brush is applied, since for a widened path
    // the brush paints the outline instead of the inside.
    if (dc.path_widen_width > 0) SetWidening(cr, dc);
    GdiPaintWithBrush(cr, dc, dc.path_widen_width > 0);
    // Leaves no path behind for whatever is drawn next on the same Cairo context.
    cairo_new_path(cr);
}

void StrokeWithPen(cairo_t* cr, const DeviceContextRecord& dc)
{
    BuildPath(cr, dc);
    GdiStrokeWithPen(cr, dc, true);
}

// Draws or records a run of Béziers: `points` holds the start (unless `from_current`) and then
// three points a curve.
BOOL DrawBeziers(HDC hdc, const POINT* points, DWORD count, bool from_current)
{
    // Each curve takes three points, and without a current position one more comes first as the
    // start. So 7 points make two curves here, while PolyBezierTo needs 6 for the same. The upper
    // limit keeps the array's size in bytes within an int.
    if (points == nullptr || count == 0 || count > (DWORD(INT_MAX) / sizeof(POINT)) ||
        (from_current ? count % 3 != 0 : count < 4 || (count - 1) % 3 != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    POINT t_start{};
    {
        std::lock_guard<std::mutex> t_guard(GdiLock());
        DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
        if (t_dc == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        t_start = from_current ? t_dc->position : points[0];
        // The position moves to the end of the last curve before anything is drawn or recorded, so
        // it changes even when drawing then fails. PolyBezier leaves the position alone.
        if (from_current) t_dc->position = points[count - 1];
    }
    DWORD t_first = from_current ? 0 : 1;
    auto build = [&](cairo_t* cr) {
        cairo_move_to(cr, t_start.x, t_start.y);
        // Steps over whole curves: with 7 points and a start of 1, i takes the values 1 and 4, and
        // the last point read is 6.
        for (DWORD i = t_first; i + 2 < count; i += 3)
            cairo_curve_to(cr, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x,
                           points[i + 2].y);
    };
    // The lock is free at this point, as both this call and the drawing below take it themselves.
    if (GdiRecordIntoPath(hdc, from_current, build)) return TRUE;
    bool t_drawn = GdiDrawWithCairo(hdc, false, [&](cairo_t* cr) {
        DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
        if (t_dc == nullptr) return;
        // Moved by half a device pixel, so that a one-pixel curve covers the pixels it passes
        // through, as lines do.
        double t_hx = 0.5, t_hy = 0.5;
        // The shift is half a pixel in device space, so it is converted to logical units first.
        // Otherwise a scaled mapping would move the curve by more or less than that.
        cairo_device_to_user_distance(cr, &t_hx, &t_hy);
        cairo_translate(cr, t_hx, t_hy);
        build(cr);
        // Undone before stroking. The path keeps the shifted place, because Cairo transforms
        // points when they are added.
        cairo_translate(cr, -t_hx, -t_hy);
        // Runs inside GdiDrawWithCairo, so the lock is held and the brush and pen records cannot
        // change meanwhile.
        GdiStrokeWithPen(cr, *t_dc, false);
    });
    if (!t_drawn) SetLastError(ERROR_INVALID_HANDLE);
    return t_drawn ? TRUE : FALSE;
}

} // namespace

// Offers a shape to the context's open path. False means that no path is open and the caller
// should draw; true means the shape was dealt with here, also when Cairo could not copy it.
// `build` works in logical units and runs with the lock released. The caller must not hold the
// lock.
bool GdiRecordIntoPath(HDC hdc, bool continues, const std::function<void(cairo_t*)>& build)
{
    {
        std::lock_guard<std::mutex> t_guard(GdiLock());
        DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
        if (t_dc == nullptr || !t_dc->path_open) return false;
    }
    // The shape is made on a scratch context whose user space is the logical space.
    cairo_surface_t* t_surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(t_surface);
    build(cr);
    // The plain copy keeps curves as curves, where the flat variant would turn them into lines.
    cairo_path_t* t_path = cairo_copy_path(cr);
    {
        std::lock_guard<std::mutex> t_guard(GdiLock());
        // Looked up a second time, since the context may have been deleted while the shape was
        // being built.
        DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
        if (t_dc != nullptr && t_path->status == CAIRO_STATUS_SUCCESS) AppendPath(*t_dc, t_path, continues);
    }
    cairo_path_destroy(t_path);
    cairo_destroy(cr);
    cairo_surface_destroy(t_surface);
    return true;
}

// Gives the clip as a pixman region that the caller must release. `r_region` must not be
// initialised beforehand, as that is done here on both ways out.
void GdiClipRegion(const DeviceContextRecord& dc, pixman_region32_t& r_region)
{
    if (!dc.draw.clipped) {
        // No clip is stood for by a huge rectangle, so that combining and subtracting work as with
        // a real one. A quarter of the int range to each side keeps its corners within 32 bits.
        pixman_region32_init_rect(&r_region, -(INT_MAX / 4), -(INT_MAX / 4), unsigned(INT_MAX / 2),
                                  unsigned(INT_MAX / 2));
        return;
    }
    pixman_region32_init(&r_region);
    // Rectangles that are empty or inside out are skipped, which also keeps the conversion to
    // unsigned extents from wrapping.
    for (const RECT& t_rect : dc.draw.clip)
        if (t_rect.left < t_rect.right && t_rect.top < t_rect.bottom)
            pixman_region32_union_rect(&r_region, &r_region, t_rect.left, t_rect.top,
                                       unsigned(t_rect.right - t_rect.left), unsigned(t_rect.bottom - t_rect.top));
}

// Replaces the clip by the region's rectangles. An empty region leaves `clipped` set with an empty
// list, which means that nothing may be drawn; removing the clip is a different state, with the
// flag off.
void GdiSetClipRegion(DeviceContextRecord& dc, const pixman_region32_t& region)
{
    dc.draw.clipped = true;
    dc.draw.clip.clear();
    int t_count = 0;
    const pixman_box32_t* t_boxes =
        pixman_region32_rectangles(const_cast<pixman_region32_t*>(&region), &t_count);
    for (int i = 0; i < t_count; ++i)
        dc.draw.clip.push_back(RECT{t_boxes[i].x1, t_boxes[i].y1, t_boxes[i].x2, t_boxes[i].y2});
}

} // namespace zt_win32

using namespace zt_win32;

BOOL WINAPI CloseFigure(HDC hdc)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr || !t_dc->path_open || t_dc->path_types.empty()) {
        SetLastError(kErrorCanNotComplete);
        return FALSE;
    }
    // The figure's last point carries the mark, and AppendPath then treats the figure as ended, so
    // a following line or curve starts a new one.
    t_dc->path_types.back() |= PT_CLOSEFIGURE;
    return TRUE;
}

BOOL WINAPI PolyBezier(HDC hdc, const POINT* points, DWORD count)
{
    return DrawBeziers(hdc, points, count, false);
}

BOOL WINAPI PolyBezierTo(HDC hdc, const POINT* points, DWORD count)
{
    return DrawBeziers(hdc, points, count, true);
}

BOOL WINAPI FillPath(HDC hdc)
{
    return PaintPath(hdc, [](cairo_t* cr, DeviceContextRecord& dc) { FillWithBrush(cr, dc); });
}

BOOL WINAPI StrokePath(HDC hdc)
{
    return PaintPath(hdc, [](cairo_t* cr, DeviceContextRecord& dc) { StrokeWithPen(cr, dc); });
}

BOOL WINAPI StrokeAndFillPath(HDC hdc)
{
    return PaintPath(hdc, [](cairo_t* cr, DeviceContextRecord& dc) {
        // The fill goes first so that the outline is drawn over it. Both steps build the path anew
        // from the record, and PaintPath discards it once, after both.
        FillWithBrush(cr, dc);
        StrokeWithPen(cr, dc);
    });
}

BOOL WINAPI WidenPath(HDC hdc)
{
    // The pen's width is taken under the context's mapping, as a Cairo context over it has it.
    double t_width = 0;
    uint32_t t_style = 0;
    // These stay false when the callback does not run, as for a context without a bitmap, and the
    // call then fails below.
    bool t_pen = false, t_done = false;
    GdiDrawWithCairo(hdc, false, [&](cairo_t* cr) {
        DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
        if (t_dc == nullptr) return;
        t_done = t_dc->path_done;
        t_pen = GdiPenOutline(cr, *t_dc, t_width, t_style);
    });
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    // The path's state is tested again, because the lock was free between the measuring and this
    // point and another thread may have used up the path.
    if (t_dc == nullptr || !t_dc->path_done || !t_done || !t_pen) {
        SetLastError(kErrorCanNotComplete);
        return FALSE;
    }
    // Kept above zero, as a width of 0 means a path that was not widened.
    t_dc->path_widen_width = std::max(t_width, 1e-3);
    t_dc->path_widen_style = t_style;
    return TRUE;
}

BOOL WINAPI SelectClipPath(HDC hdc, int mode)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr || !t_dc->path_done) {
        SetLastError(kErrorCanNotComplete);
        return FALSE;
    }
    pixman_region32_t t_region;
    bool t_made = PathRegion(*t_dc, t_region);
    // The region is combined only when it could be made, and it is released in either case. On
    // failure the path is kept, so the caller may try again with another mode.
    bool t_combined = t_made && CombineClip(*t_dc, t_region, mode);
    pixman_region32_fini(&t_region);
    if (!t_combined) {
        // A raster that could not be made is reported as lack of memory, while a raster that was
        // made leaves an unknown mode as the cause.
        SetLastError(t_made ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    DiscardPath(*t_dc);
    return TRUE;
}

int WINAPI ExtSelectClipRgn(HDC hdc, HRGN region, int mode)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return RGN_ERROR;
    }
    if (region == nullptr) {
        // Only a copy may go without a region: it removes the clip.
        if (mode != RGN_COPY) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return RGN_ERROR;
        }
        // Off means unlimited, so the flag has to be cleared along with the list; an empty list
        // alone would block all drawing.
        t_dc->draw.clipped = false;
        t_dc->draw.clip.clear();
        return SIMPLEREGION;
    }
    RegionRecord* t_region = dynamic_cast<RegionRecord*>(GdiObject(region));
    if (t_region == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return RGN_ERROR;
    }
    // Works on a copy, so the caller's region is left unchanged and can be deleted or reused
    // afterwards.
    pixman_region32_t t_copy;
    pixman_region32_init(&t_copy);
    pixman_region32_copy(&t_copy, &t_region->region);
    bool t_known = CombineClip(*t_dc, t_copy, mode);
    pixman_region32_fini(&t_copy);
    if (!t_known) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return RGN_ERROR;
    }
    pixman_region32_t t_clip;
    // The return value describes the clip after combining and not the region passed in, so the
    // clip is read back.
    GdiClipRegion(*t_dc, t_clip);
    int t_kind = RegionKind(t_clip);
    pixman_region32_fini(&t_clip);
    return t_kind;
}

int WINAPI GetClipBox(HDC hdc, LPRECT rect)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr || rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return RGN_ERROR;
    }
    // Without a clip the box is the selected bitmap's.
    RECT t_box{0, 0, 0, 0};
    int t_kind = SIMPLEREGION;
    // A set clip gives its own extents, which are not cut to the bitmap. A context with neither
    // clip nor bitmap ends with the box of zeros.
    if (t_dc->draw.clipped) {
        pixman_region32_t t_clip;
        GdiClipRegion(*t_dc, t_clip);
        t_kind = RegionKind(t_clip);
        const pixman_box32_t* t_extents = pixman_region32_extents(&t_clip);
        if (t_kind != NULLREGION) t_box = RECT{t_extents->x1, t_extents->y1, t_extents->x2, t_extents->y2};
        pixman_region32_fini(&t_clip);
    } else if (BitmapRecord* t_bitmap = GdiBitmap(t_dc->bitmap)) {
        t_box = RECT{0, 0, t_bitmap->width, t_bitmap->height};
    } else if (MaskBitmapRecord* t_mask = dynamic_cast<MaskBitmapRecord*>(GdiObject(t_dc->bitmap))) {
        t_box = RECT{0, 0, t_mask->width, t_mask->height};
    }
    // In logical units: the box of the device box's corners mapped back.
    XFORM t = t_dc->EffectiveTransform();
    // The factors are widened to double before multiplying. A determinant of 0 means that the
    // mapping cannot be undone, and the box is then given in device units.
    double t_det = double(t.eM11) * t.eM22 - double(t.eM12) * t.eM21;
    if (t_det == 0) {
        *rect = t_box;
        return t_kind;
    }
    double t_left = INFINITY, t_top = INFINITY, t_right = -INFINITY, t_bottom = -INFINITY;
    // All four corners are mapped, since a rotation or a flip can make any of them the smallest or
    // largest.
    for (POINT p : {POINT{t_box.left, t_box.top}, POINT{t_box.right, t_box.top}, POINT{t_box.left, t_box.bottom},
                    POINT{t_box.right, t_box.bottom}}) {
        double t_x = p.x - t.eDx, t_y = p.y - t.eDy;
        // The inverse of the 2 by 2 part, after the offset is taken off. With a scale of 2 and an
        // offset of 10, the device x of 110 gives 100 * 2 / 4 = 50.
        double x = (t_x * t.eM22 - t_y * t.eM21) / t_det, y = (t_y * t.eM11 - t_x * t.eM12) / t_det;
        // The box then grows outwards to whole units. The small tolerance keeps rounding noise
        // from adding one: a right edge of 3.0000000001 gives 3 and not 4.
        t_left = std::min(t_left, x), t_right = std::max(t_right, x);
        t_top = std::min(t_top, y), t_bottom = std::max(t_bottom, y);
    }
    *rect = RECT{LONG(std::floor(t_left + 1e-9)), LONG(std::floor(t_top + 1e-9)), LONG(std::ceil(t_right - 1e-9)),
                 LONG(std::ceil(t_bottom - 1e-9))};
    return t_kind;
}

HBRUSH WINAPI CreateDIBPatternBrushPt(const void* packed, UINT usage)
{
    // The packed DIB (header, colour table, rows) is drawn once into a 32-bit bitmap of its size,
    // which the brush copies.
    const BITMAPINFO* t_info = static_cast<const BITMAPINFO*>(packed);
    if (t_info == nullptr || usage != DIB_RGB_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = t_info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biWidth > 4096 || h.biHeight == 0 ||
        h.biHeight > 4096 || h.biHeight < -4096 || h.biCompression != BI_RGB) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Up to 8 bits a pixel the rows follow a colour table, whose size is 2 to the power of the bit
    // count when biClrUsed is 0. An 8-bit DIB with a 40-byte header and no count has 256 entries,
    // so its rows start at 40 + 1024 = 1064.
    uint32_t t_colours = h.biBitCount <= 8 ? (h.biClrUsed != 0 ? h.biClrUsed : 1u << h.biBitCount) : 0;
    const uint8_t* t_bits = static_cast<const uint8_t*>(packed) + h.biSize + t_colours * 4;
    int32_t t_height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    BITMAPINFO t_target{};
    // The negative height makes the target top-down, whichever way the source rows run.
    t_target.bmiHeader = {sizeof(BITMAPINFOHEADER), h.biWidth, -t_height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* t_pixels = nullptr;
    HBITMAP t_bitmap = CreateDIBSection(nullptr, &t_target, DIB_RGB_COLORS, &t_pixels, nullptr, 0);
    HDC t_dc = t_bitmap != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
    HBRUSH t_brush = nullptr;
    if (t_dc != nullptr) {
        // The old bitmap is put back on both ways out, before the context is deleted. On success
        // that also happens before the brush is made, so the new bitmap is no longer selected when
        // it is read.
        HGDIOBJ t_old = SelectObject(t_dc, t_bitmap);
        if (StretchDIBits(t_dc, 0, 0, h.biWidth, t_height, 0, 0, h.biWidth, t_height, t_bits, t_info,
                          DIB_RGB_COLORS, SRCCOPY) > 0) {
            SelectObject(t_dc, t_old);
            t_brush = CreatePatternBrush(t_bitmap);
        } else {
            SelectObject(t_dc, t_old);
        }
        DeleteDC(t_dc);
    }
    // The bitmap is scratch and is deleted whether or not the brush was made.
    if (t_bitmap != nullptr) DeleteObject(t_bitmap);
    if (t_brush == nullptr) SetLastError(ERROR_INVALID_PARAMETER);
    return t_brush;
}
