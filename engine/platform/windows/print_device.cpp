// The Windows print job and the GDI drawing of its printed areas.

#include "engine/platform/windows/print_device.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/graphics/image/font.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/raster.h"
#include "engine/platform/windows/gdi_helpers.h"
#include "engine/platform/windows/platform_font.h"
#include "engine/platform/windows/print_windows_printer.h"

namespace {

// The page rasters are drawn at this many times the logical resolution.
constexpr int32_t kRasterScale = 4;

// The shift keeps the high byte of a channel: 0xFFFF becomes 255 and 0x80FF becomes 128.
COLORREF ColorOf(const ZtColor& colour)
{
    return RGB(colour.red >> 8, colour.green >> 8, colour.blue >> 8);
}

// A null fill counts as not stippled, so a true result also proves the record non-null. The
// DrawingTools constructor relies on that when it reads the fill's style and origin.
bool IsStippled(const ZtMetaFillRecord* fill)
{
    return fill != nullptr &&
           (fill->style == kZtFillStyleStippled || fill->style == kZtFillStyleOpaqueStippled);
}

// The shared 32 by 8 checkerboard that stippled fills are drawn through.
HBITMAP Checkerboard()
{
    // Built on the first call and kept for the life of the process, so the pens and brushes made
    // from it must not delete it.
    static HBITMAP s_bitmap = [] {
        uint8_t rows[8 * 4];
        // A row of 32 one-bit pixels takes 4 bytes. Even rows are 10101010 and odd rows 01010101,
        // which shifts the dots by one pixel from row to row.
        for (int y = 0; y < 8; y += 1)
            std::memset(rows + y * 4, (y & 1) == 0 ? 0xAA : 0x55, 4);
        // One bit per pixel means the bitmap has no colours of its own. A brush made from it
        // paints 0 bits in the device context's text colour and 1 bits in its background colour.
        return CreateBitmap(32, 8, 1, 1, rows);
    }();
    return s_bitmap;
}

// The pen and brush a record is drawn with, selected while it lives.
class DrawingTools
{
public:
    // Selects a pen with a hollow brush for a stroked record, or a brush with no pen for a filled
    // one, so a record is either outlined or filled. The previous objects are remembered for the
    // destructor. Without a fill record the colour is black.
    DrawingTools(HDC dc, const ZtMetaOp* op, bool solid_only) : m_dc(dc)
    {
        const ZtMetaFillRecord* fill = op->fill;
        COLORREF colour = fill != nullptr ? ColorOf(fill->colour) : RGB(0, 0, 0);
        bool stippled = !solid_only && IsStippled(fill);
        if (stippled) {
            // The monochrome checkerboard takes its two colours from these settings, so a stippled
            // record sets them before it draws.
            SetTextColor(dc, colour);
            SetBkColor(dc, fill->style == kZtFillStyleStippled ? RGB(0x80, 0x80, 0x80) : RGB(0, 0, 0));
            // The brush origin is given in device units, hence the conversion of the fill's
            // logical origin. GDI applies it to the next brush selected, so it has to be set
            // before the SelectObject calls below.
            POINT origin = {fill->x, fill->y};
            LPtoDP(dc, &origin, 1);
            SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
        }
        if (op->stroke != nullptr) {
            m_pen = MakePen(*op->stroke, op, colour, stippled);
            m_brush = GetStockObject(NULL_BRUSH);
            m_old_brush = SelectObject(dc, m_brush);
            // When the pen could not be made, the one already in the device context stays selected
            // and the destructor has nothing to put back.
            if (m_pen != nullptr) m_old_pen = SelectObject(dc, m_pen);
            // The null brush is a stock object. Clearing the member keeps the destructor from
            // deleting it as though it had been created here.
            m_brush = nullptr;
        } else {
            m_brush = stippled ? CreatePatternBrush(Checkerboard()) : CreateSolidBrush(colour);
            if (m_brush != nullptr) m_old_brush = SelectObject(dc, m_brush);
            m_old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
        }
    }

    // The old objects go back first, because a GDI object must not be deleted while it is selected
    // into a device context. Null members mark what was never selected or created.
    ~DrawingTools()
    {
        if (m_old_pen != nullptr) SelectObject(m_dc, m_old_pen);
        if (m_old_brush != nullptr) SelectObject(m_dc, m_old_brush);
        if (m_pen != nullptr) DeleteObject(m_pen);
        if (m_brush != nullptr) DeleteObject(m_brush);
    }

    // A copy would restore and delete the same GDI objects a second time.
    DrawingTools(const DrawingTools&) = delete;
    DrawingTools& operator=(const DrawingTools&) = delete;

private:
    // Makes a geometric pen, whose width is in logical units and so scales with the page mapping.
    // The result is null when GDI cannot make it, which the constructor allows for.
    static HPEN MakePen(const ZtMetaStrokeRecord& stroke, const ZtMetaOp* op, COLORREF colour, bool stippled)
    {
        LOGBRUSH brush = {BS_SOLID, colour, 0};
        // For a pattern brush the third field carries the bitmap handle.
        if (stippled) brush = {BS_PATTERN, colour, reinterpret_cast<ULONG_PTR>(Checkerboard())};
        // The inset exists just in the rectangle, round rectangle and arc records, so the cast is
        // made for those kinds alone. For the others it counts as 0.
        uint32_t inset = 0;
        if (op->kind == kZtMetaOpRectangle || op->kind == kZtMetaOpRoundRectangle || op->kind == kZtMetaOpArc)
            inset = static_cast<const ZtMetaRectangleOp*>(op)->inset;
        // A width of 0 gives a solid pen one logical unit wide. The record's dashes, join and cap
        // are not used for it.
        if (stroke.width == 0)
            return ExtCreatePen(PS_GEOMETRIC | PS_INSIDEFRAME | PS_ENDCAP_FLAT | PS_JOIN_MITER, 1, &brush, 0,
                                nullptr);
        DWORD style = PS_GEOMETRIC;
        // Join 1 is mitred, 2 bevelled and other values round. Cap 1 is flat, 3 square and other
        // values round.
        style |= stroke.join == 1 ? PS_JOIN_MITER : stroke.join == 2 ? PS_JOIN_BEVEL : PS_JOIN_ROUND;
        style |= stroke.cap == 1 ? PS_ENDCAP_FLAT : stroke.cap == 3 ? PS_ENDCAP_SQUARE : PS_ENDCAP_ROUND;
        // GDI accepts at most 16 entries in a pen's dash list, so longer patterns are cut to that
        // length.
        DWORD dashes[16];
        uint32_t count =
            ZtWindowsMakeDashStyle(stroke.dashes, stroke.dash_count, stroke.dash_offset, dashes, 16);
        // The user dash style and the inside-frame style are alternatives in the same field of the
        // pen style, so a dashed pen does not get the inside frame.
        if (count > 0)
            style |= PS_USERSTYLE;
        else if (stroke.width < 2 || inset != 0)
            style |= PS_INSIDEFRAME;
        return ExtCreatePen(style, stroke.width, &brush, count, count > 0 ? dashes : nullptr);
    }

    HDC m_dc;
    // The pen and brush are owned here; the two old handles below belong to the device context and
    // are just put back.
    HPEN m_pen = nullptr;
    HBRUSH m_brush = nullptr;
    HGDIOBJ m_old_pen = nullptr;
    HGDIOBJ m_old_brush = nullptr;
};

} // namespace

// Turns a dash list and its starting offset into the array GDI expects: dash and gap lengths in
// pairs, starting with a dash. Lengths {4, 2} with offset 1 give 3, 2, 1, 0; with offset 5 they
// give 0, 1, 4, 1. The result is the number of entries written, and 0 means a solid line.
uint32_t ZtWindowsMakeDashStyle(const uint8_t* dashes, uint16_t count, uint16_t offset, DWORD* r_style,
                                uint32_t capacity)
{
    if (dashes == nullptr || count == 0 || r_style == nullptr || capacity < 2) return 0;
    // An odd list alternates dash and gap over two rounds of it.
    std::vector<uint32_t> lengths(dashes, dashes + count);
    if (count % 2 != 0) lengths.insert(lengths.end(), dashes, dashes + count);
    uint32_t total = 0;
    for (uint32_t length : lengths)
        total += length;
    // A list of zeros has no pattern. Leaving here also keeps the remainder below from dividing by
    // zero.
    if (total == 0) return 0;
    size_t n = lengths.size(), index = 0;
    // The pattern repeats after its total length, so an offset of 13 over a total of 6 starts 1
    // unit in.
    uint32_t into = offset % total;
    // Finds the entry in which the offset falls. The remaining offset is below the total, so the
    // loop ends inside the list. Entries of length 0 at the start are stepped over too, which
    // makes the first piece longer than zero.
    while (into >= lengths[index]) {
        into -= lengths[index];
        index += 1;
    }
    // The pattern from the offset on, each entry knowing whether it is a dash (even) or a gap.
    struct Entry
    {
        uint32_t length;
        bool gap;
    };
    std::vector<Entry> entries;
    // The entry split by the offset supplies its remaining part first. With {4, 2} and offset 5
    // that is 1 unit of gap.
    entries.push_back({lengths[index] - into, index % 2 != 0});
    for (size_t step = 1; step < n; step += 1)
        entries.push_back({lengths[(index + step) % n], (index + step) % n % 2 != 0});
    // The part of the split entry that lies before the offset closes the round, so the period
    // keeps its full length.
    if (into > 0) entries.push_back({into, index % 2 != 0});
    uint32_t written = 0;
    bool gap = false;
    // The gap flag tracks which kind the next slot of the array holds. It flips even when the
    // array is full, so the pairing logic stays in step while surplus entries are dropped.
    auto put = [&](uint32_t length) {
        if (written < capacity) r_style[written++] = length;
        gap = !gap;
    };
    for (const Entry& entry : entries) {
        // A pattern that starts inside a gap needs an empty dash before it, since the array's
        // first slot is a dash.
        if (entry.gap != gap) put(0);
        put(entry.length);
    }
    // A pattern that ends on a dash gets an empty gap to complete the pair.
    if (gap) put(0);
    // Rounding down to an even count drops a dash left without its gap when the capacity is odd.
    return written & ~1u;
}

// ---- The printed area.

ZtWindowsPrinterContext::~ZtWindowsPrinterContext()
{
    // Covers a raster that was begun but never ended.
    ReleaseRaster();
}

// Maps the source rectangle onto the destination, which is in points of 1/72 inch from the paper's
// corner. At 600 pixels an inch, a left edge of 36 points lies 300 pixels in. The caller saves and
// restores the device context around this.
void ZtWindowsPrinterContext::SetupMapping(const ZtPrinterRectangle& source,
                                           const ZtPrinterRectangle& destination)
{
    double dpi_x = GetDeviceCaps(m_dc, LOGPIXELSX), dpi_y = GetDeviceCaps(m_dc, LOGPIXELSY);
    int offset_x = GetDeviceCaps(m_dc, PHYSICALOFFSETX), offset_y = GetDeviceCaps(m_dc, PHYSICALOFFSETY);
    // This mode has to be set before the extents, which GDI ignores in its fixed mapping modes.
    SetMapMode(m_dc, MM_ANISOTROPIC);
    // The y coordinate RenderText passes on is then the baseline of the text, not the top of its
    // cell.
    SetTextAlign(m_dc, TA_BASELINE);
    int left = int(std::floor(source.left)), top = int(std::floor(source.top));
    SetWindowOrgEx(m_dc, left, top, nullptr);
    // The extent is the difference of two rounded edges, not a rounded width, so areas that share
    // an edge meet without a gap or overlap.
    SetWindowExtEx(m_dc, int(std::floor(source.right)) - left, int(std::floor(source.bottom)) - top, nullptr);
    int view_left = int(std::floor(dpi_x * destination.left / 72));
    int view_top = int(std::floor(dpi_y * destination.top / 72));
    // Device coordinates start at the printable area, while the destination is measured from the
    // paper's edge. The physical offset is therefore taken off.
    SetViewportOrgEx(m_dc, view_left - offset_x, view_top - offset_y, nullptr);
    SetViewportExtEx(m_dc, int(std::floor(destination.right * dpi_x / 72)) - view_left,
                     int(std::floor(destination.bottom * dpi_y / 72)) - view_top, nullptr);
}

// Has to agree with RenderOp: groups, themes and paths have no case there and would draw nothing.
bool ZtWindowsPrinterContext::CanRenderOp(const ZtMetaOp* op)
{
    switch (op->kind) {
    case kZtMetaOpGroup:
    case kZtMetaOpTheme:
    case kZtMetaOpPath:
        return false;
    case kZtMetaOpImage: {
        // GDI stretches images: rotation, skew and nine-slice scaling are rasterised.
        const ZtImageDescriptor& description = static_cast<const ZtMetaImageOp*>(op)->description;
        if ((description.flags & kZtImageDescriptorHasCentre) != 0) return false;
        // With b and c at zero the transform just scales and moves, which is all that RenderImage
        // applies.
        return (description.flags & kZtImageDescriptorHasTransform) == 0 ||
               (description.transform.b == 0 && description.transform.c == 0);
    }
    default:
        // GDI has no gradients: those are painted by the graphics layer.
        return op->fill == nullptr || op->fill->gradient == nullptr;
    }
}

// Selects the records RenderOp turns into a clipping path. Text, images and pictures are excluded,
// and a pattern style without a pattern is drawn in the fill's plain colour.
bool ZtWindowsPrinterContext::HasImagePattern(const ZtMetaOp* op)
{
    if (op->fill == nullptr || op->fill->style != kZtFillStylePattern || op->fill->pattern == nullptr)
        return false;
    return op->kind != kZtMetaOpText && op->kind != kZtMetaOpImage && op->kind != kZtMetaOpPicture;
}

// Paints the pattern over the bounds of the current clip, so the caller must have set the clip to
// the shape first. The mapping is changed to device pixels for the copies and put back afterwards.
void ZtWindowsPrinterContext::FillWithPattern(const ZtMetaFillRecord* fill)
{
    // The scale of logical units (points) to device pixels, and the pattern origin on the device.
    POINT probe[3] = {{0, 0}, {1000, 0}, {0, 1000}};
    POINT origin = {fill->x, fill->y};
    // A distance of 1000 units keeps the fraction that whole device pixels would lose: 1000 points
    // at 600 pixels an inch are 8333 pixels, a scale of 8.333.
    LPtoDP(m_dc, probe, 3);
    LPtoDP(m_dc, &origin, 1);
    float scale_x = float(probe[1].x - probe[0].x) / 1000, scale_y = float(probe[2].y - probe[0].y) / 1000;
    // A mapping that is mirrored or has collapsed to nothing leaves the shape unpainted.
    if (scale_x <= 0 || scale_y <= 0) return;
    ZtGAffineTransform device = {scale_x, 0, 0, scale_y, 0, 0};
    ZtGImageRef image = nullptr;
    ZtGAffineTransform placement;
    if (!ZtPatternLockImage(fill->pattern, device, image, placement)) return;
    // The tile in device pixels: the image at the size the pattern gives it in logical units.
    double image_width = ZtGImageGetWidth(image), image_height = ZtGImageGetHeight(image);
    // An image 32 pixels wide with a placement factor of 0.5 and a scale of 8.333 gives a tile of
    // 133 device pixels.
    int tile_width = int(std::lround(image_width * std::fabs(placement.a) * scale_x));
    int tile_height = int(std::lround(image_height * std::fabs(placement.d) * scale_y));
    HBITMAP pixels = nullptr;
    // The size test comes first: a tile rounded to 0 pixels is not converted, and the early return
    // below then keeps it out of the divisions by tile size.
    bool converted = tile_width > 0 && tile_height > 0 && ZtWindowsImageToDIBs(m_dc, image, pixels, nullptr);
    // The pixels have been copied by now, so the image is unlocked before the result is tested,
    // and both outcomes release it.
    ZtPatternUnlockImage(fill->pattern, image);
    if (!converted) return;
    // Small tiles are repeated into one of at least 256 pixels a side, so that the page takes
    // few copies.
    int repeat_x = std::max(1, (256 + tile_width - 1) / tile_width);
    // The division rounds up: a tile of 100 pixels is repeated 3 times to make 300, and one of 300
    // pixels is used once.
    int repeat_y = std::max(1, (256 + tile_height - 1) / tile_height);
    HBITMAP tile = nullptr;
    void* tile_pixels = nullptr;
    HDC source = CreateCompatibleDC(m_dc);
    HDC tile_dc = CreateCompatibleDC(m_dc);
    if (source != nullptr && tile_dc != nullptr &&
        ZtWindowsCreateTopDownDIB(m_dc, uint32_t(tile_width * repeat_x), uint32_t(tile_height * repeat_y), tile,
                                  tile_pixels)) {
        HGDIOBJ old_source = SelectObject(source, pixels);
        HGDIOBJ old_tile = SelectObject(tile_dc, tile);
        StretchBlt(tile_dc, 0, 0, tile_width, tile_height, source, 0, 0, int(image_width), int(image_height),
                   SRCCOPY);
        // The scaled tile already sits in the top left corner, so the first row starts at column
        // 1. The copies then come from that corner without scaling again.
        for (int row = 0; row < repeat_y; row += 1)
            for (int column = row == 0 ? 1 : 0; column < repeat_x; column += 1)
                BitBlt(tile_dc, column * tile_width, row * tile_height, tile_width, tile_height, tile_dc, 0, 0,
                       SRCCOPY);
        // From here on the sizes are those of the enlarged tile, which is also the step of the
        // copying loops.
        tile_width *= repeat_x, tile_height *= repeat_y;
        // Copied in device pixels, across the clip's bounds, from the origin moved by whole tiles.
        int mode = GetMapMode(m_dc);
        POINT window_origin, viewport_origin;
        SIZE window_extent, viewport_extent;
        GetWindowOrgEx(m_dc, &window_origin);
        GetViewportOrgEx(m_dc, &viewport_origin);
        GetWindowExtEx(m_dc, &window_extent);
        GetViewportExtEx(m_dc, &viewport_extent);
        // With one unit to a pixel and both origins at 0, the clip box and the copies below are in
        // device pixels.
        SetMapMode(m_dc, MM_TEXT);
        SetWindowOrgEx(m_dc, 0, 0, nullptr);
        SetViewportOrgEx(m_dc, 0, 0, nullptr);
        RECT bounds;
        if (GetClipBox(m_dc, &bounds) != RGN_ERROR && bounds.right > bounds.left && bounds.bottom > bounds.top) {
            // Gives the tile edge at or before `to` on the grid through `from`. From 10 with step
            // 30, a bound of 95 gives 70. From 100 a bound of 5 gives -20; integer division rounds
            // towards zero, so the negative case rounds away from it by hand.
            auto first = [](int from, int to, int step) {
                int moved = to - from;
                int steps = moved >= 0 ? moved / step : -((-moved + step - 1) / step);
                return from + steps * step;
            };
            for (int y = first(origin.y, bounds.top, tile_height); y < bounds.bottom; y += tile_height)
                for (int x = first(origin.x, bounds.left, tile_width); x < bounds.right; x += tile_width)
                    BitBlt(m_dc, x, y, tile_width, tile_height, tile_dc, 0, 0, SRCCOPY);
        }
        // The mode goes back first, since the extents would be ignored while the text mode is
        // still set.
        SetMapMode(m_dc, mode);
        SetWindowOrgEx(m_dc, window_origin.x, window_origin.y, nullptr);
        SetViewportOrgEx(m_dc, viewport_origin.x, viewport_origin.y, nullptr);
        SetWindowExtEx(m_dc, window_extent.cx, window_extent.cy, nullptr);
        SetViewportExtEx(m_dc, viewport_extent.cx, viewport_extent.cy, nullptr);
        // The bitmaps are deselected before their device contexts and then the bitmaps themselves
        // are deleted.
        SelectObject(tile_dc, old_tile);
        SelectObject(source, old_source);
    }
    if (tile_dc != nullptr) DeleteDC(tile_dc);
    if (source != nullptr) DeleteDC(source);
    if (tile != nullptr) DeleteObject(tile);
    DeleteObject(pixels);
}

// Draws one record with GDI inside its own clip. A shape with an image pattern is recorded as a
// path instead of painted, and fill_pattern then tiles the pattern through it.
void ZtWindowsPrinterContext::RenderOp(const ZtMetaOp* op)
{
    // The record's clip, in device pixels.
    POINT corners[2] = {{op->clip.x, op->clip.y},
                        {op->clip.x + op->clip.width, op->clip.y + op->clip.height}};
    // Clip regions are in device units, so the mapping must be in place. The corners are sorted
    // below in case the mapping swaps them.
    LPtoDP(m_dc, corners, 2);
    HRGN clip = CreateRectRgn(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                              std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));
    if (clip == nullptr) return;
    // GDI keeps a copy of the region, so the handle can be deleted at once.
    SelectClipRgn(m_dc, clip);
    ZtWindowsRegionDelete(clip);
    // An image pattern: the shape becomes a path that clips the pattern's tiles.
    bool pattern = HasImagePattern(op);
    // From here until EndPath the drawing calls add to the path and leave no mark on the page.
    if (pattern) BeginPath(m_dc);
    // Ends the shape's path while its pen is selected (an outline is widened by it) and tiles the
    // pattern inside.
    auto fill_pattern = [&]() {
        if (!pattern) return;
        EndPath(m_dc);
        bool outlined = op->stroke == nullptr || WidenPath(m_dc);
        // The path is combined with the record's clip, not put in its place, so the tiles stay
        // inside both.
        if (outlined && SelectClipPath(m_dc, RGN_AND)) FillWithPattern(op->fill);
        // Drops a path that is still in the device context because widening or clipping failed.
        AbortPath(m_dc);
    };

    switch (op->kind) {
    case kZtMetaOpLine: {
        const ZtMetaLineOp* line = static_cast<const ZtMetaLineOp*>(op);
        DrawingTools tools(m_dc, op, false);
        MoveToEx(m_dc, line->x1, line->y1, nullptr);
        LineTo(m_dc, line->x2, line->y2);
        fill_pattern();
        break;
    }
    case kZtMetaOpPolyline: {
        const ZtMetaPolylineOp* lines = static_cast<const ZtMetaPolylineOp*>(op);
        std::vector<POINT> points(lines->count);
        for (uint16_t index = 0; index < lines->count; index += 1)
            points[index] = POINT{lines->points[index].x, lines->points[index].y};
        DrawingTools tools(m_dc, op, false);
        // A stroked polyline stays open, while a fill needs the closed shape that Polygon makes by
        // joining the last point to the first.
        if (op->stroke != nullptr)
            Polyline(m_dc, points.data(), int(points.size()));
        else
            Polygon(m_dc, points.data(), int(points.size()));
        fill_pattern();
        break;
    }
    case kZtMetaOpText:
        RenderText(static_cast<const ZtMetaTextOp*>(op));
        break;
    case kZtMetaOpRectangle:
    case kZtMetaOpRoundRectangle:
    case kZtMetaOpArc: {
        const ZtMetaRectangleOp* shape = static_cast<const ZtMetaRectangleOp*>(op);
        int32_t left = shape->rectangle.x, top = shape->rectangle.y;
        int32_t right = left + shape->rectangle.width, bottom = top + shape->rectangle.height;
        if (shape->inset != 0) {
            // Drawn inside: the pen's centre line runs half the inset in (an even inset raised by one).
            int32_t half = (shape->inset + (shape->inset % 2 == 0 ? 1 : 0)) / 2;
            // An inset of 4 moves the edges by (4 + 1) / 2 = 2, one of 3 by 1, and one of 1 not at
            // all.
            left += half, top += half, right -= half, bottom -= half;
        }
        DrawingTools tools(m_dc, op, false);
        if (op->kind == kZtMetaOpRectangle) {
            Rectangle(m_dc, left, top, right, bottom);
        } else if (op->kind == kZtMetaOpRoundRectangle) {
            RoundRect(m_dc, left, top, right, bottom, shape->radius, shape->radius);
        } else {
            int32_t first = shape->start, second = shape->start + shape->extent;
            // An extent of a full circle or more becomes exactly one turn: start 30 with extent
            // 400 gives the angles 390 and 30.
            if (shape->extent >= 360) first = shape->start + 360, second = shape->start;
            ZtWindowsDrawArc(m_dc, nullptr, op->stroke == nullptr, left, top, right, bottom, first, second);
            // Applies to outlines alone; for a filled arc the flag passed to ZtWindowsDrawArc is
            // set instead.
            if (op->stroke != nullptr && shape->segment) {
                // A segment closes at the centre.
                double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
                double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
                for (int32_t angle : {first, second}) {
                    double radians = angle * M_PI / 180;
                    // The sine is subtracted because y grows downwards while angles turn
                    // anticlockwise. In a box from 0 to 100, an angle of 90 gives the point (50,
                    // 0) at the top.
                    MoveToEx(m_dc, int(std::lround(cx + std::cos(radians) * rx)),
                             int(std::lround(cy - std::sin(radians) * ry)), nullptr);
                    LineTo(m_dc, int(std::lround(cx)), int(std::lround(cy)));
                }
            }
        }
        // Called while the tools are still in scope, because the path is widened with their pen.
        fill_pattern();
        break;
    }
    case kZtMetaOpImage:
        RenderImage(static_cast<const ZtMetaImageOp*>(op));
        break;
    case kZtMetaOpPicture: {
        const ZtMetaPictureOp* picture = static_cast<const ZtMetaPictureOp*>(op);
        ZtWindowsPlayMetafile(m_dc, nullptr, picture->data, picture->length, picture->bounds);
        break;
    }
    default:
        break;
    }
    // Removes the record's clip together with any pattern clip, so neither reaches the next
    // record.
    SelectClipRgn(m_dc, nullptr);
}

void ZtWindowsPrinterContext::RenderText(const ZtMetaTextOp* text)
{
    ZtPlatformFont* platform = text->font != nullptr ? ZtFontGetPlatformFont(text->font) : nullptr;
    // The handle is null when no GDI font could be made; such text is left out.
    if (platform == nullptr || platform->handle == nullptr || text->text == nullptr) return;
    // The converted text belongs to this method and is freed at its end.
    ZtChar* characters = ZtWindowsPrinterWideText(text->text);
    if (characters == nullptr) return;
    // One logical unit is a point here, so the font is made at its size in points.
    HFONT font = platform->handle, scaled = nullptr;
    LOGFONTA logfont{};
    int32_t size = int32_t(ZtFontGetSize(text->font));
    // A font already at the wanted height is used as it is. A negative height asks for the
    // character height without internal leading, so 12-point text needs -12, and a font made at
    // -16 is replaced by a scaled copy.
    if (GetObjectA(font, sizeof logfont, &logfont) == int(sizeof logfont) && size > 0 &&
        logfont.lfHeight != -size) {
        logfont.lfHeight = -size;
        scaled = CreateFontIndirectA(&logfont);
        // If the copy cannot be made, the text is still drawn with the font at its own size.
        if (scaled != nullptr) font = scaled;
    }
    HGDIOBJ old_font = SelectObject(m_dc, font);
    SetTextColor(m_dc, text->fill != nullptr ? ColorOf(text->fill->colour) : RGB(0, 0, 0));
    if (text->background != nullptr) {
        SetBkColor(m_dc, ColorOf(text->background->colour));
        SetBkMode(m_dc, OPAQUE);
    } else {
        SetBkMode(m_dc, TRANSPARENT);
    }
    TextOutW(m_dc, int(text->x), text->y, characters, int(ZtStringGetLength(text->text)));
    // The font must leave the device context before the scaled copy is deleted. The platform font
    // is shared and is never deleted here.
    SelectObject(m_dc, old_font);
    if (scaled != nullptr) DeleteObject(scaled);
    free(characters);
}

void ZtWindowsPrinterContext::RenderImage(const ZtMetaImageOp* image)
{
    const ZtImageDescriptor& description = image->description;
    if (description.image == nullptr) return;
    // The whole image is placed at the origin the source offset gives, scaled by its density and
    // its transform (scale and translation only reach here); the clip keeps the drawn part.
    double width = ZtGImageGetWidth(description.image), height = ZtGImageGetHeight(description.image);
    // A density of 0 counts as 1, which also avoids dividing by zero below.
    double x_scale = description.x_scale != 0 ? description.x_scale : 1;
    double y_scale = description.y_scale != 0 ? description.y_scale : 1;
    // With a source offset of 10 and a target of 50 the image starts at 40, and the record's clip
    // hides the first 10 units. An image 200 pixels wide at density 2 covers 100 units.
    double left = image->dx - image->sx, top = image->dy - image->sy;
    double drawn_width = width / x_scale, drawn_height = height / y_scale;
    if ((description.flags & kZtImageDescriptorHasTransform) != 0) {
        left += description.transform.tx, top += description.transform.ty;
        drawn_width *= description.transform.a, drawn_height *= description.transform.d;
    }
    // The compressed data is tried first. If the printer does not take it, the image is converted
    // to a bitmap and stretched below.
    if (PassJpegThrough(description, int(std::lround(left)), int(std::lround(top)), int(std::lround(drawn_width)),
                        int(std::lround(drawn_height)))) {
        SetGraphicsMode(m_dc, GM_COMPATIBLE);
        return;
    }
    HBITMAP bitmap = nullptr;
    if (!ZtWindowsImageToDIBs(m_dc, description.image, bitmap, nullptr)) return;
    HDC source = CreateCompatibleDC(m_dc);
    if (source != nullptr) {
        HGDIOBJ old = SelectObject(source, bitmap);
        StretchBlt(m_dc, int(std::lround(left)), int(std::lround(top)), int(std::lround(drawn_width)),
                   int(std::lround(drawn_height)), source, 0, 0, int(width), int(height), SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    // The bitmap is deleted even when no source device context could be made.
    DeleteObject(bitmap);
    SetGraphicsMode(m_dc, GM_COMPATIBLE);
}

// Returns true when the printer has drawn the JPEG itself; on false the caller draws the image
// another way. The data size must fit an int, because the escape calls take their lengths as one.
bool ZtWindowsPrinterContext::PassJpegThrough(const ZtImageDescriptor& description, int x, int y, int width,
                                              int height)
{
    // Only JPEG data of the whole image, and only to a printer that says it takes that data.
    if (description.data_kind != kZtImageDataJPEG || description.data == nullptr || description.data_size == 0 ||
        description.data_size > uint32_t(INT32_MAX))
        return false;
    // First asks whether the driver knows the JPEG check at all, since the check itself means
    // something only on drivers that support it.
    DWORD escape = CHECKJPEGFORMAT;
    if (ExtEscape(m_dc, QUERYESCSUPPORT, int(sizeof escape), reinterpret_cast<LPCSTR>(&escape), 0, nullptr) <= 0)
        return false;
    DWORD accepted = 0;
    // The driver inspects this particular data; an answer of 1 means it can print it.
    if (ExtEscape(m_dc, CHECKJPEGFORMAT, int(description.data_size), static_cast<LPCSTR>(description.data),
                  int(sizeof accepted), reinterpret_cast<LPSTR>(&accepted)) <= 0 ||
        accepted != 1)
        return false;
    int32_t image_width = int32_t(ZtGImageGetWidth(description.image));
    int32_t image_height = int32_t(ZtGImageGetHeight(description.image));
    BITMAPINFO info{};
    // The bit count is 0 because the JPEG data carries its own depth, and the image size field
    // gives the length of the compressed data.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), image_width, image_height, 1, 0, BI_JPEG, description.data_size,
                      0, 0, 0, 0};
    int rows = StretchDIBits(m_dc, x, y, width, height, 0, 0, image_width, image_height, description.data, &info,
                             DIB_RGB_COLORS, SRCCOPY);
    // Zero rows or GDI_ERROR means that nothing was drawn.
    return rows > 0 && rows != int(GDI_ERROR);
}

// Prepares a bitmap and a graphics context for drawing the area that GDI cannot. The context
// handed out stays owned by this object, and EndRasterization releases it after the drawing.
bool ZtWindowsPrinterContext::BeginRasterization(const ZtRectangle& rectangle, ZtGContextRef& r_context)
{
    r_context = nullptr;
    ReleaseRaster();
    // An area of 100 by 50 units gets a raster of 400 by 200 pixels.
    uint32_t width = uint32_t(rectangle.width) * kRasterScale,
             height = uint32_t(rectangle.height) * kRasterScale;
    void* pixels = nullptr;
    // An empty area or a failed bitmap ends here with no context for the caller.
    if (width == 0 || height == 0 || !ZtWindowsCreateTopDownDIB(m_dc, width, height, m_raster, pixels))
        return false;
    // The raster starts as paper: what no record covers must not print black.
    std::memset(pixels, 0xFF, size_t(width) * height * 4);
    // The context draws directly into the bitmap's pixels, at 4 bytes each, so it must not outlive
    // the bitmap.
    if (!ZtGContextCreateWithPixels(width, height, width * 4, pixels, true, m_raster_context)) {
        ReleaseRaster();
        return false;
    }
    // Together the two calls place the area's corner at pixel 0: with the area at x 10, a point at
    // x 12 lands on pixel (12 - 10) * 4 = 8.
    ZtGContextScaleCTM(m_raster_context, float(kRasterScale), float(kRasterScale));
    ZtGContextTranslateCTM(m_raster_context, -float(rectangle.x), -float(rectangle.y));
    m_raster_rectangle = rectangle;
    r_context = m_raster_context;
    return true;
}

// Copies the finished raster to the page and frees it. Without a raster it does nothing.
void ZtWindowsPrinterContext::EndRasterization(uint32_t)
{
    if (m_raster == nullptr) return;
    if (m_raster_context != nullptr) {
        // The context is finished before its bitmap is read; clearing the member stops
        // ReleaseRaster from releasing it again.
        ZtGContextRelease(m_raster_context);
        m_raster_context = nullptr;
    }
    // The copy goes at four times the logical resolution, so the raster's pixels land one to one.
    POINT origin;
    SIZE extent;
    GetWindowOrgEx(m_dc, &origin);
    GetWindowExtEx(m_dc, &extent);
    // Origin and extent grow by the same factor, so places on the page do not move: what was x 10
    // is now x 40.
    SetWindowOrgEx(m_dc, origin.x * kRasterScale, origin.y * kRasterScale, nullptr);
    SetWindowExtEx(m_dc, extent.cx * kRasterScale, extent.cy * kRasterScale, nullptr);
    HDC source = CreateCompatibleDC(m_dc);
    if (source != nullptr) {
        HGDIOBJ old = SelectObject(source, m_raster);
        const ZtRectangle& r = m_raster_rectangle;
        BitBlt(m_dc, r.x * kRasterScale, r.y * kRasterScale, r.width * kRasterScale, r.height * kRasterScale,
               source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    // The records that follow need the ordinary mapping back.
    SetWindowOrgEx(m_dc, origin.x, origin.y, nullptr);
    SetWindowExtEx(m_dc, extent.cx, extent.cy, nullptr);
    ReleaseRaster();
}

// The context goes before the bitmap whose pixels it draws into. Both members end as null, so the
// method can be called repeatedly.
void ZtWindowsPrinterContext::ReleaseRaster()
{
    if (m_raster_context != nullptr) ZtGContextRelease(m_raster_context);
    m_raster_context = nullptr;
    if (m_raster != nullptr) DeleteObject(m_raster);
    m_raster = nullptr;
}

// ---- The job.

ZtWindowsPrinterDevice::~ZtWindowsPrinterDevice()
{
    free(m_error);
}

// A null device context marks the job as dead: the later calls test for it and stop talking to the
// printer. The handle is not deleted here.
uint32_t ZtWindowsPrinterDevice::Cancel()
{
    if (m_dc != nullptr) AbortDoc(m_dc);
    m_dc = nullptr;
    return kZtPrinterDeviceCancelled;
}

// Ends the current page. If no area opened one, a page is started first, so an empty page still
// comes out.
uint32_t ZtWindowsPrinterDevice::Show()
{
    if (m_dc == nullptr) return kZtPrinterDeviceDone;
    if (!m_page_open && StartPage(m_dc) <= 0) return Fail("unable to begin page");
    // Cleared before EndPage, so a failure there does not leave the page marked as open.
    m_page_open = false;
    if (EndPage(m_dc) <= 0) return Fail("Unable to end page");
    return kZtPrinterDeviceDone;
}

// Hands out a context that collects the records of one area; nothing is drawn before End. The
// rectangles are kept in members, so an area has to be ended before the next one begins.
uint32_t ZtWindowsPrinterDevice::Begin(const ZtPrinterRectangle& source,
                                       const ZtPrinterRectangle& destination, ZtMetaContext*& r_context)
{
    r_context = nullptr;
    // The first area of a page starts it and later ones share it. After a cancelled job no page is
    // started, but a context is still handed out.
    if (m_dc != nullptr && !m_page_open) {
        if (StartPage(m_dc) <= 0) return Fail("unable to begin page");
        m_page_open = true;
    }
    double left = std::floor(source.left), top = std::floor(source.top);
    // The area is rounded outwards: edges at 10.4 and 20.2 give a start of 10 and a width of 21 -
    // 10 = 11.
    ZtRectangle area = {int16_t(left), int16_t(top), uint16_t(std::ceil(source.right) - left),
                        uint16_t(std::ceil(source.bottom) - top)};
    r_context = new (std::nothrow) ZtWindowsPrinterContext(area, m_dc);
    if (r_context == nullptr) return kZtPrinterDeviceFailed;
    m_source = source;
    m_destination = destination;
    return kZtPrinterDeviceDone;
}

// Draws the records collected since Begin and deletes the context, which the caller must not use
// again. After a cancel the records are dropped undrawn, and the result is still success.
uint32_t ZtWindowsPrinterDevice::End(ZtMetaContext* context)
{
    if (m_dc != nullptr) {
        ZtWindowsPrinterContext* printed = static_cast<ZtWindowsPrinterContext*>(context);
        // Saving the state lets the mapping, clip and colours set during the replay be undone
        // before the next area.
        int saved = SaveDC(m_dc);
        printed->SetupMapping(m_source, m_destination);
        printed->Replay();
        if (saved > 0) RestoreDC(m_dc, saved);
    }
    delete context;
    return kZtPrinterDeviceDone;
}

// Paper has no use for anchors, links and bookmarks. These three methods report success so that a
// document containing them still prints.
uint32_t ZtWindowsPrinterDevice::MakeAnchor(const char*, double, double)
{
    return kZtPrinterDeviceDone;
}

uint32_t ZtWindowsPrinterDevice::MakeLink(const char*, const ZtPrinterRectangle&, uint32_t)
{
    return kZtPrinterDeviceDone;
}

uint32_t ZtWindowsPrinterDevice::MakeBookmark(const char*, double, double, uint32_t, bool)
{
    return kZtPrinterDeviceDone;
}

// Both names are converted to wide text before the job starts; if either conversion fails,
// StartDocW is not called.
uint32_t ZtWindowsPrinterDevice::StartDocument(const char* title, const char* output)
{
    ZtStringRef title_string = nullptr, output_string = nullptr;
    ZtChar* wide_title = nullptr;
    ZtChar* wide_output = nullptr;
    if (ZtStringCreateWithCString(title != nullptr ? title : "", title_string))
        wide_title = ZtWindowsPrinterWideText(title_string);
    if (ZtStringCreateWithBytes(reinterpret_cast<const uint8_t*>(output != nullptr ? output : ""),
                                uint32_t(output != nullptr ? strlen(output) : 0), kZtStringEncodingUTF8,
                                false, output_string))
        wide_output = ZtWindowsPrinterWideText(output_string);
    ZtWindowsPrinterDropPendingError();
    DOCINFOW info = {int(sizeof(DOCINFOW)), wide_title, wide_output, nullptr, 0};
    bool started = wide_title != nullptr && wide_output != nullptr && StartDocW(m_dc, &info) > 0;
    // The wide copies are needed just for the StartDocW call and are freed whether or not it
    // succeeded.
    free(wide_title);
    free(wide_output);
    ZtValueRelease(title_string);
    ZtValueRelease(output_string);
    // Fail also aborts the job and clears the device context, so later calls have no job to act
    // on.
    return started ? kZtPrinterDeviceDone : Fail("unable to start document");
}

uint32_t ZtWindowsPrinterDevice::FinishDocument()
{
    if (m_dc == nullptr) return kZtPrinterDeviceDone;
    // Closes a page that an area opened and no Show ended, so its content is not lost.
    if (m_page_open) {
        m_page_open = false;
        if (EndPage(m_dc) <= 0) return Fail("unable to end page");
    }
    if (EndDoc(m_dc) <= 0) {
        // Marks the job as dead without going through Fail, so AbortDoc is not called after the
        // failed EndDoc.
        m_dc = nullptr;
        SetError("unable to finish document");
        return kZtPrinterDeviceFailed;
    }
    return kZtPrinterDeviceDone;
}

// The previous message is freed and the text copied, so the caller keeps ownership of what it
// passes.
void ZtWindowsPrinterDevice::SetError(const char* text)
{
    free(m_error);
    m_error = strdup(text);
}

// Cancels the job, records the message and returns the failure code, so that callers can end with
// a single return statement.
uint32_t ZtWindowsPrinterDevice::Fail(const char* text)
{
    Cancel();
    SetError(text);
    return kZtPrinterDeviceFailed;
}
