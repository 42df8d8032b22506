// GDI lines, polygons, rectangles and rounded rectangles drawn with geometric or cosmetic pens and
// solid or pattern brushes, the page mapping of a context (map mode, window and viewport), the
// current position, and native text.

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/win32/include/zt_win32_codepage.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/gdi_private.h"

namespace zt_win32 {
namespace {

// Runs `change` on the context's record under the lock; false for an unknown context.
template <typename F> BOOL WithContext(HDC hdc, F change)
{
    // The mutex is not recursive, so `change` must not call anything that takes GdiLock again. It
    // is released on return, and LineTo relies on that by drawing after this call rather than
    // inside it.
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr) {
        // An unknown context is the one failure given an error code here. When `change` returns
        // false the caller gets FALSE and this helper sets no code.
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return change(*t_dc) ? TRUE : FALSE;
}

// Reduces the mix mode to a plain source colour: R2_WHITE and R2_BLACK override the given colour,
// and under any other mode it passes through unchanged.
COLORREF Mix(const DeviceContextRecord& dc, COLORREF color)
{
    return dc.draw.rop2 == R2_WHITE ? RGB(255, 255, 255) : dc.draw.rop2 == R2_BLACK ? 0 : color;
}

void SetColor(cairo_t* cr, COLORREF color)
{
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

// A COLORREF keeps red in its low byte while cairo's ARGB32 keeps blue there, so the channels are
// reordered and alpha is set to full. RGB(0x12, 0x34, 0x56) is 0x00563412 and becomes 0xFF123456.
uint32_t Opaque(COLORREF color)
{
    return 0xFF000000u | uint32_t(GetRValue(color)) << 16 | uint32_t(GetGValue(color)) << 8 |
           GetBValue(color);
}

// Sets the source to the pattern, repeated from the brush origin in device pixels; the caller has
// the identity matrix in force. False when the pattern's surface cannot be made.
bool SetPatternSource(cairo_t* cr, const DeviceContextRecord& dc, const BrushPattern& pattern)
{
    cairo_surface_t* t_surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pattern.width, pattern.height);
    // Cairo reports failure through an error surface rather than null, and that surface still has
    // to be destroyed.
    if (cairo_surface_status(t_surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(t_surface);
        return false;
    }
    cairo_surface_flush(t_surface);
    unsigned char* t_data = cairo_image_surface_get_data(t_surface);
    // The stride is in bytes and chosen by cairo, so rows are found through it and not through the
    // width.
    int t_stride = cairo_image_surface_get_stride(t_surface);
    // A monochrome pattern takes its colours from the context at each paint: 0 bits show the text
    // colour and 1 bits the background colour. The same brush therefore changes when those colours
    // do.
    uint32_t t_zero = Opaque(dc.text_color), t_one = Opaque(dc.bk_color);
    for (int32_t y = 0; y < pattern.height; ++y) {
        uint32_t* t_row = reinterpret_cast<uint32_t*>(t_data + size_t(y) * size_t(t_stride));
        for (int32_t x = 0; x < pattern.width; ++x) {
            uint32_t t_pixel = pattern.pixels[size_t(y) * size_t(pattern.width) + size_t(x)];
            // Colour pixels get a full alpha byte because the surface is ARGB32; a source pixel
            // with 0 in its top byte would otherwise paint as transparent.
            t_row[x] = pattern.mono ? (t_pixel != 0 ? t_one : t_zero) : (t_pixel | 0xFF000000u);
        }
    }
    cairo_surface_mark_dirty(t_surface);
    cairo_pattern_t* t_source = cairo_pattern_create_for_surface(t_surface);
    // The pattern holds its own reference to the surface, so dropping this one leaves the pixels
    // alive until the pattern goes.
    cairo_surface_destroy(t_surface);
    cairo_pattern_set_extend(t_source, CAIRO_EXTEND_REPEAT);
    // Nearest sampling copies pattern pixels as they are, with no blending between neighbours.
    cairo_pattern_set_filter(t_source, CAIRO_FILTER_NEAREST);
    cairo_matrix_t t_matrix;
    // A cairo pattern matrix maps from the drawing to the pattern, hence the negative origin. With
    // the origin at (3, 2), device pixel (3, 2) reads pattern pixel (0, 0).
    cairo_matrix_init_translate(&t_matrix, -dc.brush_org.x, -dc.brush_org.y);
    cairo_pattern_set_matrix(t_source, &t_matrix);
    cairo_set_source(cr, t_source);
    cairo_pattern_destroy(t_source);
    return true;
}

// Paints the current path (kept) with a solid colour or a pattern under the mix mode.
void PaintPath(cairo_t* cr, const DeviceContextRecord& dc, COLORREF color, const BrushPattern* pattern,
               bool stroke)
{
    // The path is not part of the state that cairo saves, so the source set below is undone at the
    // end while the path survives for the caller.
    cairo_save(cr);
    // A pattern is used under R2_COPYPEN alone; any other mix mode paints with the flat colour
    // from Mix.
    if (pattern != nullptr && dc.draw.rop2 == R2_COPYPEN) {
        // The pattern is anchored in device pixels, so it is set under the identity matrix; a
        // stroke's width was fixed by the caller's matrix before.
        cairo_matrix_t t_user;
        cairo_get_matrix(cr, &t_user);
        cairo_identity_matrix(cr);
        // When the pattern cannot be made, the shape is still painted, in the plain colour.
        if (!SetPatternSource(cr, dc, *pattern)) SetColor(cr, Mix(dc, color));
        // Cairo ties a source to the matrix in force when it is set, so restoring the matrix
        // leaves the pattern anchored. The stroke below needs the caller's matrix, since cairo
        // applies the line width through the matrix in force at the stroke.
        cairo_set_matrix(cr, &t_user);
    } else {
        SetColor(cr, Mix(dc, color));
    }
    if (stroke)
        cairo_stroke_preserve(cr);
    else
        cairo_fill_preserve(cr);
    cairo_restore(cr);
}

// What the context's pen draws with.
struct PenSetup
{
    bool hollow = false;
    bool geometric = false;
    // Set for PS_INSIDEFRAME on a geometric pen; DrawShape then moves the outline inwards by half
    // the width.
    bool inside = false;
    double width = 1; // logical units for a geometric pen, device pixels for a cosmetic one
    COLORREF color = 0;
    // Borrowed from the pen's record, as `dashes` is, so a PenSetup must not outlive the pen it
    // was read from.
    const BrushPattern* pattern = nullptr;
    uint32_t style = PS_SOLID;
    const std::vector<double>* dashes = nullptr;
};

PenSetup PenOf(const DeviceContextRecord& dc)
{
    PenSetup t_setup;
    const PenRecord* t_pen = dynamic_cast<PenRecord*>(GdiObject(dc.pen));
    // A handle that names no pen leaves the defaults in place: a solid black line one device pixel
    // wide.
    if (t_pen == nullptr) return t_setup;
    t_setup.hollow = t_pen->hollow;
    t_setup.geometric = t_pen->geometric;
    t_setup.color = t_pen->color;
    t_setup.pattern = t_pen->pattern.get();
    // A cosmetic pen is reduced to PS_SOLID here, so its dash, cap and join bits do not reach
    // StrokePath.
    t_setup.style = t_pen->geometric ? t_pen->style : uint32_t(PS_SOLID);
    t_setup.inside = t_pen->geometric && (t_pen->style & PS_STYLE_MASK) == PS_INSIDEFRAME;
    // A geometric pen of width 0 is drawn one logical unit wide.
    t_setup.width = t_pen->geometric ? std::max(1, t_pen->width) : 1;
    t_setup.dashes = &t_pen->dashes;
    return t_setup;
}

// Strokes the current path (cleared afterwards) with the pen.
void StrokePath(cairo_t* cr, const DeviceContextRecord& dc, const PenSetup& pen, bool closed)
{
    // The path is dropped even though nothing is drawn, which keeps the promise that it is empty
    // afterwards; otherwise it would run into the next shape.
    if (pen.hollow) {
        cairo_new_path(cr);
        return;
    }
    cairo_save(cr);
    double t_unit = 1;
    if (!pen.geometric) {
        // A cosmetic pen is one device pixel whatever the mapping.
        double t_dx = 1, t_dy = 0;
        cairo_device_to_user_distance(cr, &t_dx, &t_dy);
        t_unit = std::hypot(t_dx, t_dy);
    }
    cairo_set_line_width(cr, pen.width * t_unit);
    uint32_t t_cap = pen.style & PS_ENDCAP_MASK, t_join = pen.style & PS_JOIN_MASK;
    // The round cap and round join styles are the zero values of their masks, so a geometric pen
    // that names neither gets round ends and round corners.
    cairo_set_line_cap(cr, !pen.geometric || t_cap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT
                           : t_cap == PS_ENDCAP_SQUARE               ? CAIRO_LINE_CAP_SQUARE
                                                                     : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, !pen.geometric || t_join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                            : t_join == PS_JOIN_BEVEL                 ? CAIRO_LINE_JOIN_BEVEL
                                                                      : CAIRO_LINE_JOIN_ROUND);
    if (!closed && !pen.geometric) cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Dash lengths: the pen's own (logical units) or the styled ones (in widths of the pen).
    std::vector<double> t_dashes;
    // The built-in patterns alternate drawn and blank lengths in pen widths. PS_DASH with a pen 2
    // units wide becomes 36 units drawn and 12 blank.
    switch (pen.style & PS_STYLE_MASK) {
    case PS_USERSTYLE:
        if (pen.dashes != nullptr) t_dashes = *pen.dashes;
        break;
    case PS_DASH:
        t_dashes = {18, 6};
        break;
    case PS_DOT:
        t_dashes = {3, 3};
        break;
    case PS_DASHDOT:
        t_dashes = {9, 6, 3, 6};
        break;
    case PS_DASHDOTDOT:
        t_dashes = {9, 3, 3, 3, 3, 3};
        break;
    default:
        break;
    }
    // User-style lengths are already in logical units, so they are left out of the scaling by the
    // pen's width.
    if ((pen.style & PS_STYLE_MASK) != PS_USERSTYLE)
        for (double& t_length : t_dashes)
            t_length *= pen.width * t_unit;
    double t_total = 0;
    for (double t_length : t_dashes)
        t_total += t_length;
    // Cairo goes into an error state when given dashes that are all zero, so such a list is
    // skipped and the line is drawn solid, as it is for an empty list.
    if (t_total > 0) cairo_set_dash(cr, t_dashes.data(), int(t_dashes.size()), 0);
    PaintPath(cr, dc, pen.color, pen.pattern, true);
    cairo_restore(cr);
    // Restoring the state does not clear the path, so it is cleared separately.
    cairo_new_path(cr);
}

// Fills the current path (kept) with the context's brush; nothing for a hollow brush.
void FillPath(cairo_t* cr, const DeviceContextRecord& dc)
{
    // A handle that names no brush fills with white; a hollow brush returns before touching the
    // path.
    const BrushRecord* t_brush = dynamic_cast<BrushRecord*>(GdiObject(dc.brush));
    if (t_brush != nullptr && t_brush->hollow) return;
    // Even-odd filling leaves areas covered twice empty, such as the centre of a five-pointed star
    // drawn in one stroke.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    PaintPath(cr, dc, t_brush != nullptr ? t_brush->color : RGB(255, 255, 255),
              t_brush != nullptr ? t_brush->pattern.get() : nullptr, false);
}

// Draws a shape: `build` makes its path in logical units, inset by the amount given (half the
// pen's width for an outline drawn inside, 0 for the fill).
template <typename F> BOOL DrawShape(HDC hdc, bool fill, F build)
{
    // When the context records the shape into a path, nothing is painted. The recorded outline has
    // no inset, because a path carries no pen width yet.
    if (GdiRecordIntoPath(hdc, false, [&](cairo_t* cr) { build(cr, 0.0); })) return TRUE;
    bool t_drawn = GdiDrawWithCairo(hdc, false, [&](cairo_t* cr) {
        // This function takes no lock of its own, so the record is looked up inside the callback
        // instead of being carried in from outside.
        DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
        if (t_dc == nullptr) return;
        PenSetup t_pen = PenOf(*t_dc);
        if (fill) {
            build(cr, 0.0);
            FillPath(cr, *t_dc);
            // FillPath keeps its path, and the outline is built separately with its own inset.
            // Without this reset the stroke would trace both shapes.
            cairo_new_path(cr);
        }
        if (t_pen.hollow) return;
        double t_inset = 0.5;
        if (t_pen.geometric) {
            // An inside-frame pen 10 units wide is inset by 5, so its outer edge meets the box.
            // Other geometric pens are centred on the edge and stick out by half their width.
            t_inset = t_pen.inside ? t_pen.width / 2 : 0;
        } else {
            double t_dx = 1, t_dy = 0;
            cairo_device_to_user_distance(cr, &t_dx, &t_dy);
            // Half a device pixel puts a cosmetic outline on pixel centres. At a 1:1 mapping a box
            // from 0 to 10 is stroked from 0.5 to 9.5 and covers pixels 0 to 9, leaving out the
            // right and bottom edges as GDI does.
            t_inset = std::hypot(t_dx, t_dy) / 2;
        }
        build(cr, t_inset);
        StrokePath(cr, *t_dc, t_pen, true);
    });
    if (!t_drawn) SetLastError(ERROR_INVALID_HANDLE);
    return t_drawn ? TRUE : FALSE;
}

// The corner ellipses of a rounded rectangle as one path.
void RoundRectPath(cairo_t* cr, double left, double top, double right, double bottom, double rx, double ry)
{
    // Radii are limited to half the box so that opposite corners meet and do not cross: a radius
    // of 30 in a box 40 wide becomes 20.
    rx = std::min(rx, (right - left) / 2), ry = std::min(ry, (bottom - top) / 2);
    // A radius can reach zero or below once the caller has taken the inset off it. A plain
    // rectangle is used then, as scaling by zero would put the cairo context into an error state.
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        return;
    }
    auto corner = [&](double cx, double cy, double from) {
        // The scale turns a unit circle into the corner's ellipse. It is undone after each arc, so
        // the pen is not stretched along with it, while the arc stays in the path.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
        cairo_restore(cr);
    };
    // Starts a figure with no current point; otherwise the first arc would be joined by a line to
    // whatever was drawn before.
    cairo_new_sub_path(cr);
    // The corners run clockwise from the top right. cairo_arc draws a line from the current point
    // to the start of each arc, which supplies three of the sides; closing the path adds the top
    // one.
    corner(right - rx, top + ry, -M_PI / 2);
    corner(right - rx, bottom - ry, 0);
    corner(left + rx, bottom - ry, M_PI / 2);
    corner(left + rx, top + ry, M_PI);
    cairo_close_path(cr);
}

// A path through the points, each moved by half a device pixel so that a one-pixel line covers the
// pixels it passes through, as GDI's lines do.
void PointsPath(cairo_t* cr, const POINT* points, int count, bool close)
{
    // Cairo centres a stroke on its coordinates. Without the shift a one-pixel horizontal line at
    // y = 3 would straddle rows 2 and 3; with it, the line covers row 3 exactly. Under a scale of
    // 2 the shift is 0.25 units.
    double t_hx = 0.5, t_hy = 0.5;
    cairo_device_to_user_distance(cr, &t_hx, &t_hy);
    for (int i = 0; i < count; ++i) {
        if (i == 0)
            cairo_move_to(cr, points[i].x + t_hx, points[i].y + t_hy);
        else
            cairo_line_to(cr, points[i].x + t_hx, points[i].y + t_hy);
    }
    // Closing, unlike a line back to the first point, gives the last corner a join instead of two
    // end caps.
    if (close) cairo_close_path(cr);
}

// Shared by LineTo, Polyline and Polygon. Points go into the context's path if it is recording,
// otherwise they are filled (polygons) and stroked. `continues` is passed to the recorder, and
// LineTo is the caller that sets it.
BOOL DrawPoints(HDC hdc, const POINT* points, int count, bool polygon, bool continues = false)
{
    if (points == nullptr || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Recorded points are the caller's exact coordinates; the half-pixel shift of PointsPath
    // belongs to direct drawing.
    if (GdiRecordIntoPath(hdc, continues, [&](cairo_t* cr) {
            for (int i = 0; i < count; ++i)
                if (i == 0)
                    cairo_move_to(cr, points[i].x, points[i].y);
                else
                    cairo_line_to(cr, points[i].x, points[i].y);
            if (polygon) cairo_close_path(cr);
        }))
        return TRUE;
    bool t_drawn = GdiDrawWithCairo(hdc, false, [&](cairo_t* cr) {
        DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
        if (t_dc == nullptr) return;
        if (polygon) {
            // The polygon's path is built once for the fill and again for the outline, both with
            // the same shift, so the two line up.
            PointsPath(cr, points, count, true);
            FillPath(cr, *t_dc);
            cairo_new_path(cr);
        }
        PointsPath(cr, points, count, polygon);
        StrokePath(cr, *t_dc, PenOf(*t_dc), polygon);
    });
    if (!t_drawn) SetLastError(ERROR_INVALID_HANDLE);
    return t_drawn ? TRUE : FALSE;
}

// A copy of a bitmap as a brush pattern, or null for a handle that is no bitmap (caller holds the lock).
std::shared_ptr<BrushPattern> PatternOf(HGDIOBJ handle)
{
    // The pixels are copied, so a pen or brush made from the pattern does not depend on the bitmap
    // afterwards.
    auto t_pattern = std::make_shared<BrushPattern>();
    if (BitmapRecord* t_bitmap = GdiBitmap(handle)) {
        t_pattern->width = t_bitmap->width, t_pattern->height = t_bitmap->height;
        t_pattern->pixels.resize(size_t(t_bitmap->width) * size_t(t_bitmap->height));
        for (int32_t y = 0; y < t_bitmap->height; ++y)
            std::memcpy(&t_pattern->pixels[size_t(y) * size_t(t_bitmap->width)], t_bitmap->Row(y),
                        size_t(t_bitmap->width) * 4);
    } else if (MaskBitmapRecord* t_mask = dynamic_cast<MaskBitmapRecord*>(GdiObject(handle))) {
        t_pattern->mono = true;
        t_pattern->width = t_mask->width, t_pattern->height = t_mask->height;
        t_pattern->pixels.resize(size_t(t_mask->width) * size_t(t_mask->height));
        for (int32_t y = 0; y < t_mask->height; ++y) {
            const uint8_t* t_bits = t_mask->Row(y);
            // The leftmost pixel is the highest bit of its byte. Pixel 10 is in byte 1 at bit 7 -
            // 2 = 5.
            for (int32_t x = 0; x < t_mask->width; ++x)
                t_pattern->pixels[size_t(y) * size_t(t_mask->width) + size_t(x)] =
                    (t_bits[x >> 3] >> (7 - (x & 7))) & 1;
        }
    } else {
        return nullptr;
    }
    // A repeating pattern needs at least one pixel, so an empty bitmap counts as no pattern.
    if (t_pattern->width <= 0 || t_pattern->height <= 0) return nullptr;
    return t_pattern;
}

} // namespace

// Paints the current path with the context's brush and keeps the path. With `stroke` set the brush
// colours a line instead of the inside, using the width, caps and dashes already set on `cr`. A
// hollow brush paints nothing.
void GdiPaintWithBrush(cairo_t* cr, const DeviceContextRecord& dc, bool stroke)
{
    const BrushRecord* t_brush = dynamic_cast<BrushRecord*>(GdiObject(dc.brush));
    if (t_brush != nullptr && t_brush->hollow) return;
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    PaintPath(cr, dc, t_brush != nullptr ? t_brush->color : RGB(255, 255, 255),
              t_brush != nullptr ? t_brush->pattern.get() : nullptr, stroke);
}

// Strokes the path with the context's pen and leaves it empty. The pen's settings are read from
// its record on each call, so that record must stay alive throughout.
void GdiStrokeWithPen(cairo_t* cr, const DeviceContextRecord& dc, bool closed)
{
    StrokePath(cr, dc, PenOf(dc), closed);
}

// Gives the pen's width in user units and its cap and join style without drawing. A hollow pen
// returns false and leaves both outputs as they were.
bool GdiPenOutline(cairo_t* cr, const DeviceContextRecord& dc, double& r_width, uint32_t& r_style)
{
    PenSetup t_pen = PenOf(dc);
    if (t_pen.hollow) return false;
    r_style = t_pen.geometric ? t_pen.style : uint32_t(PS_ENDCAP_FLAT | PS_JOIN_MITER);
    r_width = t_pen.width;
    // The pen's width of 1 means a device pixel here, so it is replaced by that pixel's length
    // under the current matrix.
    if (!t_pen.geometric) {
        double t_dx = 1, t_dy = 0;
        cairo_device_to_user_distance(cr, &t_dx, &t_dy);
        r_width = std::hypot(t_dx, t_dy);
    }
    return true;
}

} // namespace zt_win32

using namespace zt_win32;

// Returns the former mode, or 0 for an unsupported mode or an unknown context. Valid modes are all
// nonzero, so 0 is unambiguous. Stored origins and extents are not touched by the change.
int WINAPI SetMapMode(HDC hdc, int mode)
{
    int t_old = 0;
    if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
    WithContext(hdc, [&](DeviceContextRecord& dc) {
        t_old = dc.map_mode;
        dc.map_mode = mode;
        return true;
    });
    return t_old;
}

int WINAPI GetMapMode(HDC hdc)
{
    int t_mode = 0;
    WithContext(hdc, [&](DeviceContextRecord& dc) {
        t_mode = dc.map_mode;
        return true;
    });
    return t_mode;
}

BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    return WithContext(hdc, [&](DeviceContextRecord& dc) {
        // The old origin is handed out before it is overwritten, under the same lock, so a caller
        // can restore it later.
        if (previous != nullptr) *previous = dc.window_org;
        dc.window_org = POINT{x, y};
        return true;
    });
}

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    return WithContext(hdc, [&](DeviceContextRecord& dc) {
        if (previous != nullptr) *previous = dc.viewport_org;
        dc.viewport_org = POINT{x, y};
        return true;
    });
}

BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE previous)
{
    return WithContext(hdc, [&](DeviceContextRecord& dc) {
        if (previous != nullptr) *previous = dc.window_ext;
        // MM_TEXT has a fixed scale, so the new extent is ignored there, yet the call succeeds and
        // still reports the old one.
        if (dc.map_mode == MM_TEXT) return true;
        // A zero extent gives no usable scale and is refused. By then `previous` has already been
        // filled in.
        if (x == 0 || y == 0) return false;
        dc.window_ext = SIZE{x, y};
        return true;
    });
}

BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE previous)
{
    return WithContext(hdc, [&](DeviceContextRecord& dc) {
        if (previous != nullptr) *previous = dc.viewport_ext;
        // As for the window, MM_TEXT accepts the call without storing anything. Set the map mode
        // first, then the extents.
        if (dc.map_mode == MM_TEXT) return true;
        if (x == 0 || y == 0) return false;
        dc.viewport_ext = SIZE{x, y};
        return true;
    });
}

BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT origin)
{
    return WithContext(hdc, [&](DeviceContextRecord& dc) {
        if (origin != nullptr) *origin = dc.window_org;
        return origin != nullptr;
    });
}

BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE extent)
{
    return WithContext(hdc, [&](DeviceContextRecord& dc) {
        if (extent != nullptr) *extent = dc.window_ext;
        return extent != nullptr;
    });
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT origin)
{
    return WithContext(hdc, [&](DeviceContextRecord& dc) {
        if (origin != nullptr) *origin = dc.viewport_org;
        return origin != nullptr;
    });
}

BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE extent)
{
    return WithContext(hdc, [&](DeviceContextRecord& dc) {
        if (extent != nullptr) *extent = dc.viewport_ext;
        return extent != nullptr;
    });
}

// Undoes the context's transform on each point in place. With a scale of 2 and an offset of 10,
// device x 30 becomes (20 * 2) / 4 = 10.
BOOL WINAPI DPtoLP(HDC hdc, LPPOINT points, int count)
{
    return WithContext(hdc, [&](DeviceContextRecord& dc) {
        if (points == nullptr && count > 0) return false;
        XFORM t = dc.EffectiveTransform();
        double t_det = double(t.eM11) * t.eM22 - double(t.eM12) * t.eM21;
        // A transform that flattens the plane has no inverse. The check comes before the loop, so
        // a failed call leaves the points unchanged.
        if (t_det == 0) return false;
        for (int i = 0; i < count; ++i) {
            // Both differences are taken before either coordinate is overwritten, because each
            // result needs both of them.
            double t_x = points[i].x - t.eDx, t_y = points[i].y - t.eDy;
            points[i].x = LONG(std::lround((t_x * t.eM22 - t_y * t.eM21) / t_det));
            points[i].y = LONG(std::lround((t_y * t.eM11 - t_x * t.eM12) / t_det));
        }
        return true;
    });
}

HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD count, const DWORD* styles)
{
    bool t_user = (style & PS_STYLE_MASK) == PS_USERSTYLE;
    // A user style needs 1 to 16 dash lengths, while any other style must come with none. Hatched
    // and other brush kinds are not accepted for a pen.
    if (brush == nullptr ||
        (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL && brush->lbStyle != BS_PATTERN) ||
        (t_user && (count == 0 || count > 16 || styles == nullptr)) || (!t_user && count != 0) ||
        width > 32767) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto t_pen = std::make_unique<PenRecord>();
    t_pen->geometric = (style & PS_GEOMETRIC) != 0;
    t_pen->style = style;
    // A cosmetic pen has width 1 whatever width was asked for.
    t_pen->width = t_pen->geometric ? int32_t(width) : 1;
    t_pen->color = brush->lbColor;
    t_pen->hollow = brush->lbStyle == BS_NULL || (style & PS_STYLE_MASK) == PS_NULL;
    if (t_user)
        for (DWORD i = 0; i < count; ++i)
            t_pen->dashes.push_back(double(styles[i]));
    // The record is filled before locking; the lock covers reading the bitmap and adding the pen
    // to the object table.
    std::lock_guard<std::mutex> t_guard(GdiLock());
    if (brush->lbStyle == BS_PATTERN) {
        // For BS_PATTERN the lbHatch field carries the bitmap's handle. If that names no bitmap,
        // the unfinished pen is freed on return.
        t_pen->pattern = PatternOf(reinterpret_cast<HGDIOBJ>(brush->lbHatch));
        if (t_pen->pattern == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    return GdiAdd(std::move(t_pen));
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    auto t_brush = std::make_unique<BrushRecord>();
    t_brush->pattern = PatternOf(bitmap);
    if (t_brush->pattern == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return GdiAdd(std::move(t_brush));
}

BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    return WithContext(hdc, [&](DeviceContextRecord& dc) {
        if (previous != nullptr) *previous = dc.brush_org;
        // The origin is in device pixels and is read whenever a pattern is painted, so it affects
        // later drawing with brushes that already exist.
        dc.brush_org = POINT{x, y};
        return true;
    });
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT previous)
{
    return WithContext(hdc, [&](DeviceContextRecord& dc) {
        if (previous != nullptr) *previous = dc.position;
        dc.position = POINT{x, y};
        return true;
    });
}

BOOL WINAPI LineTo(HDC hdc, int x, int y)
{
    POINT t_points[2];
    // Reading the start and moving the position happen under one lock. The position has moved even
    // if the drawing below then fails.
    if (!WithContext(hdc, [&](DeviceContextRecord& dc) {
            t_points[0] = dc.position;
            dc.position = POINT{x, y};
            return true;
        }))
        return FALSE;
    t_points[1] = POINT{x, y};
    return DrawPoints(hdc, t_points, 2, false, true);
}

BOOL WINAPI Polyline(HDC hdc, const POINT* points, int count)
{
    // The current position is neither used nor moved, unlike in LineTo.
    return DrawPoints(hdc, points, count, false);
}

BOOL WINAPI Polygon(HDC hdc, const POINT* points, int count)
{
    return DrawPoints(hdc, points, count, true);
}

// A picture's records may give a box anywhere in int: its extents are taken in doubles, which hold
// them exactly, instead of overflowing.
BOOL WINAPI Rectangle(HDC hdc, int left_in, int top_in, int right_in, int bottom_in)
{
    double left = left_in, top = top_in, right = right_in, bottom = bottom_in;
    // Corners may come in any order. Sorting them keeps the extents positive for the inset
    // arithmetic.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    return DrawShape(hdc, true, [&](cairo_t* cr, double inset) {
        double t_width = right - left - 2 * inset, t_height = bottom - top - 2 * inset;
        // If the inset uses up the box, no outline is added. A 4 by 4 box with an inside-frame pen
        // 6 wide has an inset of 3 and 4 - 6 = -2 left, so just the fill shows.
        if (t_width > 0 && t_height > 0) cairo_rectangle(cr, left + inset, top + inset, t_width, t_height);
    });
}

BOOL WINAPI RoundRect(HDC hdc, int left_in, int top_in, int right_in, int bottom_in, int width, int height)
{
    double left = left_in, top = top_in, right = right_in, bottom = bottom_in;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    return DrawShape(hdc, true, [&](cairo_t* cr, double inset) {
        if (right - left - 2 * inset <= 0 || bottom - top - 2 * inset <= 0) return;
        // The width and height are full diameters of the corner ellipse, taken by magnitude.
        // Removing the inset from the radius keeps the outline parallel to the box's corner: a
        // width of 20 with an inset of 0.5 gives a radius of 9.5.
        RoundRectPath(cr, left + inset, top + inset, right - inset, bottom - inset,
                      std::fabs(double(width)) / 2.0 - inset, std::fabs(double(height)) / 2.0 - inset);
    });
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR text, int count)
{
    if (text == nullptr || count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Empty text succeeds before the context is looked at, so the handle is not checked.
    if (count == 0) return TRUE;
    std::vector<WCHAR> t_wide(static_cast<size_t>(count));
    // Code page 1252 has one byte per character, so a buffer of `count` units is large enough.
    int t_length = MultiByteToWideChar(1252, 0, text, count, t_wide.data(), count);
    if (t_length <= 0) return FALSE;
    return TextOutW(hdc, x, y, t_wide.data(), t_length);
}
