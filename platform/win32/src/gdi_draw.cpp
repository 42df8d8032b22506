// GDI drawing into a device context's selected bitmap through Cairo: brushes and pens, filled
// rectangles, ellipses, arcs and pies, 1-bit DIB sections, the saved states and mix mode of a
// context and the logical-to-device mapping.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/gdi_private.h"

namespace zt_win32 {

// Draws shapes into the bitmap selected into a device context by opening a short-lived Cairo
// canvas for one call and letting the canvas's destructor finish the work. The drawing routines
// look up the context record under the shared GDI lock and keep that lock until the canvas is
// gone, because a 1-bit bitmap gets its pixels back in the destructor. Ellipses, arcs and pies
// share one routine, which first offers the shape to an open path and draws when no path takes it.
// Clip and mix mode sit in the record's draw part, which is also what saving and restoring a
// context copies.
MaskBitmapRecord::~MaskBitmapRecord()
{
    // The bits come from std::calloc in GdiCreateMaskSection, so they must go back through
    // std::free; a record whose allocation failed holds null, which free accepts.
    std::free(bits);
}

namespace {

// The stock brushes and pens, made on first use (caller holds the lock).
HGDIOBJ StockDrawObject(int index)
{
    // One cached handle per stock index. The table is shared by all contexts and has no lock of
    // its own, which is why callers must already hold the GDI lock.
    static HGDIOBJ s_objects[NULL_PEN + 1] = {};
    // The bounds test must come before the table is indexed. Indices inside the range that are
    // neither a brush nor a pen handled below end in the default case and also give null.
    if (index < 0 || index > NULL_PEN) return nullptr;
    if (s_objects[index] != nullptr) return s_objects[index];
    std::unique_ptr<GdiObjectRecord> t_object;
    switch (index) {
    case WHITE_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH: {
        auto t_brush = std::make_unique<BrushRecord>();
        t_brush->color = index == WHITE_BRUSH ? RGB(255, 255, 255) : 0;
        // A hollow brush keeps a colour of 0, but that colour is not used: Canvas::BrushColor and
        // FillRect test the flag first.
        t_brush->hollow = index == NULL_BRUSH;
        t_object = std::move(t_brush);
        break;
    }
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN: {
        auto t_pen = std::make_unique<PenRecord>();
        t_pen->color = index == WHITE_PEN ? RGB(255, 255, 255) : 0;
        t_pen->hollow = index == NULL_PEN;
        t_object = std::move(t_pen);
        break;
    }
    default:
        return nullptr;
    }
    // Marked before the record is handed to GdiAdd, since ownership moves away there and t_object
    // is empty afterwards.
    t_object->stock = true;
    s_objects[index] = GdiAdd(std::move(t_object));
    return s_objects[index];
}

void SetColor(cairo_t* cr, COLORREF color)
{
    // Cairo takes channels from 0 to 1, so RGB(255, 128, 0) becomes 1.0, about 0.502 and 0.0. The
    // divisor is a double, as an integer division would turn every value below 255 into 0.
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

// Squared distance between a 0xAARRGGBB pixel and a COLORREF, which keeps red in its low byte;
// hence the shifts on one side and the GetRValue family on the other. Alpha is ignored. The
// largest result is 3 * 255 * 255 = 195075, so nothing overflows, and comparing squares needs no
// root.
uint32_t Distance(uint32_t pixel, COLORREF color)
{
    int t_red = int((pixel >> 16) & 0xFF) - GetRValue(color);
    int t_green = int((pixel >> 8) & 0xFF) - GetGValue(color);
    int t_blue = int(pixel & 0xFF) - GetBValue(color);
    return uint32_t(t_red * t_red + t_green * t_green + t_blue * t_blue);
}

// A Cairo context over the selected bitmap for one drawing call, clipped to the context's clip and
// carrying its world transform. A 1-bit bitmap is drawn through a 32-bit copy whose pixels go back
// as the nearer colour of its table when the canvas ends.
class Canvas
{
public:
    // Picks one of two ways to draw. A 32-bit bitmap is wrapped in place, so drawing lands
    // directly in its pixels; a 1-bit bitmap is expanded into a surface of its own. With neither
    // selected, or when Cairo fails, m_cr stays null and callers must test Get() before drawing.
    // The context record must outlive the canvas, which keeps a reference to it.
    explicit Canvas(DeviceContextRecord& dc, bool antialias = false) : m_dc(dc)
    {
        if (BitmapRecord* t_bitmap = GdiBitmap(dc.bitmap)) {
            m_surface = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(t_bitmap->pixels), CAIRO_FORMAT_ARGB32, t_bitmap->width,
                t_bitmap->height, t_bitmap->width * 4);
            m_bottom_up = t_bitmap->bottom_up;
            m_height = t_bitmap->height;
        } else if (MaskBitmapRecord* t_mask = dynamic_cast<MaskBitmapRecord*>(GdiObject(dc.bitmap))) {
            m_mask = t_mask;
            m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t_mask->width, t_mask->height);
            if (cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS) {
                cairo_surface_flush(m_surface);
                for (int32_t y = 0; y < t_mask->height; ++y) {
                    uint32_t* t_row = Row(y);
                    const uint8_t* t_bits = t_mask->Row(y);
                    for (int32_t x = 0; x < t_mask->width; ++x) {
                        // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1
                        // (10 >> 3) and shifts it by 7 - 2 = 5. The bit then picks one of the two
                        // table colours.
                        COLORREF t_color = t_mask->colors[(t_bits[x >> 3] >> (7 - (x & 7))) & 1];
                        t_row[x] = 0xFF000000u | (uint32_t(GetRValue(t_color)) << 16) |
                                   (uint32_t(GetGValue(t_color)) << 8) | GetBValue(t_color);
                    }
                }
                // The rows were written behind Cairo's back, so it must be told before it draws on
                // them.
                cairo_surface_mark_dirty(m_surface);
            }
        }
        if (m_surface == nullptr || cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) return;
        m_cr = cairo_create(m_surface);
        // Without antialiasing a pixel is either painted or left alone, so edges get no blended
        // colours; for a 1-bit bitmap there would be no table entry for those.
        if (!antialias) cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
        // Row 0 in memory is the bottom line of such a bitmap, so y is flipped. With a height of
        // 10, the line from y = 0 to 1 lands on memory row 9. The flip comes before the clip and
        // the world transform, so both work in top-down device coordinates.
        if (m_bottom_up) {
            cairo_translate(m_cr, 0, m_height);
            cairo_scale(m_cr, 1, -1);
        }
        if (dc.draw.clipped) {
            // A clip rectangle may come from a picture's records with any coordinates; Cairo holds
            // only about 2^23 in its fixed point. Nothing outside the surface is drawn, so each one
            // is cut to the surface (in 64 bits, so that its extent cannot overflow either).
            const int64_t t_width = cairo_image_surface_get_width(m_surface);
            const int64_t t_height = cairo_image_surface_get_height(m_surface);
            for (const RECT& t_rect : dc.draw.clip) {
                // The lower bound for right is the left already cut, so a rectangle outside the
                // surface or turned inside out ends with no width. On a surface 16 wide, -5 to 20
                // becomes 0 to 16, and 20 to 30 becomes 16 to 16.
                int64_t t_left = std::clamp<int64_t>(t_rect.left, 0, t_width);
                int64_t t_right = std::clamp<int64_t>(t_rect.right, t_left, t_width);
                int64_t t_top = std::clamp<int64_t>(t_rect.top, 0, t_height);
                int64_t t_bottom = std::clamp<int64_t>(t_rect.bottom, t_top, t_height);
                cairo_rectangle(m_cr, double(t_left), double(t_top), double(t_right - t_left),
                                double(t_bottom - t_top));
            }
            // Clipped with no rectangles means that nothing may be drawn, unlike a context whose
            // clip is not set. The empty rectangle gives cairo_clip an area of nothing.
            if (dc.draw.clip.empty()) cairo_rectangle(m_cr, 0, 0, 0, 0);
            cairo_clip(m_cr);
        }
        // Applied after the clip, because the clip rectangles are in device pixels and must not be
        // scaled or moved by the world transform.
        XFORM t_form = dc.EffectiveTransform();
        cairo_matrix_t t_matrix;
        cairo_matrix_init(&t_matrix, t_form.eM11, t_form.eM12, t_form.eM21, t_form.eM22, t_form.eDx,
                          t_form.eDy);
        cairo_transform(m_cr, &t_matrix);
    }

    ~Canvas()
    {
        // The context goes first, then the surface is flushed so that pending drawing is in memory
        // before the rows are read back.
        if (m_cr != nullptr) cairo_destroy(m_cr);
        if (m_surface == nullptr) return;
        cairo_surface_flush(m_surface);
        if (m_mask != nullptr && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS)
            for (int32_t y = 0; y < m_mask->height; ++y) {
                const uint32_t* t_row = Row(y);
                uint8_t* t_bits = m_mask->Row(y);
                for (int32_t x = 0; x < m_mask->width; ++x) {
                    uint8_t t_bit = uint8_t(0x80u >> (x & 7));
                    // The comparison is strict, so a tie clears the bit and goes to colour 0. With
                    // black as colour 0 and white as colour 1, a pixel of 0xFF404040 is 3 * 64 *
                    // 64 = 12288 from black and 3 * 191 * 191 = 109443 from white, so its bit is
                    // cleared.
                    if (Distance(t_row[x], m_mask->colors[1]) < Distance(t_row[x], m_mask->colors[0]))
                        t_bits[x >> 3] |= t_bit;
                    else
                        t_bits[x >> 3] &= uint8_t(~t_bit);
                }
            }
        cairo_surface_destroy(m_surface);
    }

    // A copy would destroy the same Cairo objects twice and write the mask back twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* Get() const { return m_cr; }

    // The brush and pen colours under the mix mode; false for a hollow one.
    bool BrushColor(COLORREF& r_color) const
    {
        // With no brush record selected the fill is white, and with no pen record the line is
        // black and one unit wide. These match the stock defaults that GdiSelectionSlot puts into
        // empty slots, so keep the two in step.
        const BrushRecord* t_brush = dynamic_cast<BrushRecord*>(GdiObject(m_dc.brush));
        if (t_brush != nullptr && t_brush->hollow) return false;
        r_color = Mix(t_brush != nullptr ? t_brush->color : RGB(255, 255, 255));
        return true;
    }
    bool PenColor(COLORREF& r_color, double& r_width) const
    {
        const PenRecord* t_pen = dynamic_cast<PenRecord*>(GdiObject(m_dc.pen));
        if (t_pen != nullptr && t_pen->hollow) return false;
        r_color = Mix(t_pen != nullptr ? t_pen->color : 0);
        // Widths of 1, 0 or less all draw as 1. The width is in logical units, as the canvas
        // carries the world transform.
        r_width = t_pen != nullptr && t_pen->width > 1 ? t_pen->width : 1;
        return true;
    }
    COLORREF Mix(COLORREF color) const
    {
        // White and black modes replace the colour altogether; any other mode leaves it as it is.
        // SetROP2 admits just one other, R2_COPYPEN.
        return m_dc.draw.rop2 == R2_WHITE ? RGB(255, 255, 255) : m_dc.draw.rop2 == R2_BLACK ? 0 : color;
    }

private:
    uint32_t* Row(int32_t y) const
    {
        return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface) +
                                           size_t(y) * size_t(cairo_image_surface_get_stride(m_surface)));
    }

    DeviceContextRecord& m_dc;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    MaskBitmapRecord* m_mask = nullptr;
    bool m_bottom_up = false;
    int32_t m_height = 0;
};

// The ellipse inscribed in the box as the current path (in the box's own coordinates), from
// `first` to `second` counter-clockwise on the screen when `arc`; a pie also runs through the
// centre. Equal angles give the whole ellipse, as GDI draws it.
void EllipsePath(cairo_t* cr, double left, double top, double right, double bottom, double inset, bool arc,
                 bool pie, double first, double second)
{
    // The inset is the pen width, which takes half a width off each side so that the stroke stays
    // inside the box. A box from 0 to 10 with a pen of 1 gives a radius of 4.5, and the line then
    // covers 0 to 1 and 9 to 10. A box no larger than the inset adds no path.
    double t_rx = (right - left - inset) / 2, t_ry = (bottom - top - inset) / 2;
    if (t_rx <= 0 || t_ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, (left + right) / 2, (top + bottom) / 2);
    cairo_scale(cr, t_rx, t_ry);
    if (!arc) {
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_close_path(cr);
    } else {
        // cairo_arc_negative would make an empty arc of equal angles, so the end is moved one full
        // turn back. The negative direction is counter-clockwise on the screen because y grows
        // downwards.
        if (second == first) second = first - 2 * M_PI;
        // With the centre as the current point, Cairo joins it to the start of the arc by a line,
        // and closing the path adds the second radius.
        if (pie) cairo_move_to(cr, 0, 0);
        cairo_arc_negative(cr, 0, 0, 1, first, second);
        if (pie) cairo_close_path(cr);
    }
    // Restored before the caller strokes: the path keeps its shape, while the line width is no
    // longer stretched by the ellipse's radii.
    cairo_restore(cr);
}

BOOL DrawEllipse(HDC hdc, int left_in, int top_in, int right_in, int bottom_in, bool arc, bool pie, int x1,
                 int y1, int x2, int y2)
{
    // The box may span the whole of int (a picture's record): its sums and extents are taken in
    // doubles, which hold them exactly.
    double left = left_in, top = top_in, right = right_in, bottom = bottom_in;
    // Corners may come in any order. They are put in order first so that the half extents below
    // are not negative.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    // The radials' angles on the unit circle the ellipse is scaled from.
    double t_cx = (left + right) / 2.0, t_cy = (top + bottom) / 2.0;
    double t_hx = (right - left) / 2.0, t_hy = (bottom - top) / 2.0;
    double t_first = 0, t_second = 0;
    if (arc && t_hx > 0 && t_hy > 0) {
        // Dividing by the half extents maps the point onto the unit circle. For the box 0, 0, 100,
        // 50 the point (100, 25) gives atan2(0, 1) = 0 and (50, 0) gives atan2(-1, 0), a quarter
        // turn upwards; an arc between them is the upper right quarter. A box without width or
        // height keeps both angles at 0 and avoids the division.
        t_first = std::atan2((y1 - t_cy) / t_hy, (x1 - t_cx) / t_hx);
        t_second = std::atan2((y2 - t_cy) / t_hy, (x2 - t_cx) / t_hx);
    }
    // Must run before the lock is taken below, since GdiRecordIntoPath locks the same
    // non-recursive mutex. The recorded outline has no inset, because the pen is not applied until
    // the path is painted.
    if (GdiRecordIntoPath(hdc, false, [&](cairo_t* cr) {
            EllipsePath(cr, left, top, right, bottom, 0, arc, pie, t_first, t_second);
        }))
        return TRUE;

    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Canvas t_canvas(*t_dc);
    cairo_t* cr = t_canvas.Get();
    if (cr == nullptr) return FALSE;

    COLORREF t_color;
    double t_width = 1;
    bool t_has_pen = t_canvas.PenColor(t_color, t_width);
    // The fill comes before the stroke so that the outline lies on top. A plain arc encloses no
    // area and is not filled.
    if (!arc || pie) {
        COLORREF t_fill;
        if (t_canvas.BrushColor(t_fill)) {
            EllipsePath(cr, left, top, right, bottom, 0, arc, pie, t_first, t_second);
            SetColor(cr, t_fill);
            cairo_fill(cr);
        }
    }
    if (t_has_pen) {
        EllipsePath(cr, left, top, right, bottom, t_width, arc, pie, t_first, t_second);
        SetColor(cr, t_color);
        cairo_set_line_width(cr, t_width);
        cairo_stroke(cr);
    }
    return TRUE;
}

} // namespace

// Finds which slot of the context an object belongs in by its record type, or null for a type that
// cannot be selected or for a null object. Both kinds of bitmap share one slot, and Canvas tells
// them apart again. The caller must hold the lock, as the stock objects may be created here.
HGDIOBJ* GdiSelectionSlot(DeviceContextRecord& context, GdiObjectRecord* object)
{
    HGDIOBJ* t_slot = nullptr;
    int t_stock = -1;
    if (dynamic_cast<FontRecord*>(object) != nullptr) {
        t_slot = &context.font;
    } else if (dynamic_cast<BitmapRecord*>(object) != nullptr ||
               dynamic_cast<MaskBitmapRecord*>(object) != nullptr) {
        t_slot = &context.bitmap;
    } else if (dynamic_cast<BrushRecord*>(object) != nullptr) {
        t_slot = &context.brush;
        t_stock = WHITE_BRUSH;
    } else if (dynamic_cast<PenRecord*>(object) != nullptr) {
        t_slot = &context.pen;
        t_stock = BLACK_PEN;
    }
    // An empty slot holds the stock default, which the selection then gives back.
    if (t_slot != nullptr && *t_slot == nullptr && t_stock >= 0) {
        *t_slot = StockDrawObject(t_stock);
        // The default now sits in the slot like any selected object, so it is counted as one.
        // Fonts and bitmaps have no default, and their slot may stay null.
        if (GdiObjectRecord* t_default = GdiObject(*t_slot)) t_default->selections += 1;
    }
    return t_slot;
}

// Makes a zeroed 1-bit section whose record owns the bits, so the pointer given back through
// `bits` is valid as long as the bitmap exists. `info` must not be null and must be followed by
// two colour entries, which are read even when biClrUsed is 0.
HBITMAP GdiCreateMaskSection(const BITMAPINFO* info, void** bits)
{
    const BITMAPINFOHEADER& t_header = info->bmiHeader;
    if (t_header.biSize < sizeof(BITMAPINFOHEADER) || t_header.biCompression != BI_RGB ||
        t_header.biWidth <= 0 || t_header.biWidth > 32767 || t_header.biHeight == 0 ||
        t_header.biHeight > 32767 || t_header.biHeight < -32767 ||
        (t_header.biClrUsed != 0 && t_header.biClrUsed != 2)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto t_mask = std::make_unique<MaskBitmapRecord>();
    t_mask->width = t_header.biWidth;
    t_mask->bottom_up = t_header.biHeight > 0;
    t_mask->height = t_mask->bottom_up ? t_header.biHeight : -t_header.biHeight;
    // Rows are padded to 32 bits: a width of 32 takes 4 bytes, and a width of 33 takes 8.
    t_mask->stride = uint32_t((t_mask->width + 31) / 32) * 4;
    t_mask->bits = static_cast<uint8_t*>(std::calloc(size_t(t_mask->stride) * size_t(t_mask->height), 1));
    if (t_mask->bits == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The colour table follows the header.
    const char* t_table = reinterpret_cast<const char*>(info) + t_header.biSize;
    for (int i = 0; i < 2; ++i) {
        RGBQUAD t_entry;
        std::memcpy(&t_entry, t_table + i * sizeof(RGBQUAD), sizeof t_entry);
        t_mask->colors[i] = RGB(t_entry.rgbRed, t_entry.rgbGreen, t_entry.rgbBlue);
    }
    // Taken now because the record is moved into GdiAdd before the pointer is handed out.
    uint8_t* t_bits = t_mask->bits;
    std::lock_guard<std::mutex> t_guard(GdiLock());
    HBITMAP t_handle = GdiAdd(std::move(t_mask));
    if (bits != nullptr) *bits = t_bits;
    return t_handle;
}

// Runs `draw` with the GDI lock held, so the callback may look up records but must not call
// anything that takes the lock again. The canvas is declared after the guard and therefore ends
// first, which keeps the write-back of a 1-bit bitmap under the lock.
bool GdiDrawWithCairo(HDC hdc, bool antialias, const std::function<void(cairo_t*)>& draw)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr) return false;
    Canvas t_canvas(*t_dc, antialias);
    if (t_canvas.Get() == nullptr) return false;
    draw(t_canvas.Get());
    return true;
}

// Fills a whole DIBSECTION and copies as much as the buffer has room for. BITMAP is its first
// member, so a smaller buffer gets a valid BITMAP from the same bytes. A null buffer asks for the
// full size. No lock is taken here.
int GdiGetBitmapObject(HGDIOBJ object, int size, LPVOID buffer)
{
    DIBSECTION t_section{};
    BITMAPINFOHEADER& t_header = t_section.dsBmih;
    t_header.biSize = sizeof(BITMAPINFOHEADER);
    t_header.biPlanes = 1;
    t_header.biCompression = BI_RGB;
    bool t_bottom_up;
    if (BitmapRecord* t_bitmap = GdiBitmap(object)) {
        t_section.dsBm =
            BITMAP{0, t_bitmap->width, t_bitmap->height, t_bitmap->width * 4, 1, 32, t_bitmap->pixels};
        t_bottom_up = t_bitmap->bottom_up;
    } else if (MaskBitmapRecord* t_mask = dynamic_cast<MaskBitmapRecord*>(GdiObject(object))) {
        t_section.dsBm = BITMAP{0, t_mask->width, t_mask->height, LONG(t_mask->stride), 1, 1, t_mask->bits};
        t_bottom_up = t_mask->bottom_up;
    } else {
        return 0;
    }
    t_header.biWidth = t_section.dsBm.bmWidth;
    // A positive height marks a bottom-up bitmap in a DIB header, while bmHeight stays positive
    // for both kinds.
    t_header.biHeight = t_bottom_up ? t_section.dsBm.bmHeight : -t_section.dsBm.bmHeight;
    t_header.biBitCount = t_section.dsBm.bmBitsPixel;
    t_header.biSizeImage = DWORD(t_section.dsBm.bmWidthBytes) * DWORD(t_section.dsBm.bmHeight);
    int t_size = size >= int(sizeof(DIBSECTION)) ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
    if (buffer == nullptr) return int(sizeof(DIBSECTION));
    if (size < int(sizeof(BITMAP))) return 0;
    std::memcpy(buffer, &t_section, size_t(t_size));
    return t_size;
}

} // namespace zt_win32

using namespace zt_win32;

HGDIOBJ WINAPI GetStockObject(int index)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    return StockDrawObject(index);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    auto t_brush = std::make_unique<BrushRecord>();
    // Drops the high byte of the COLORREF, leaving plain red, green and blue.
    t_brush->color = color & 0xFFFFFFu;
    std::lock_guard<std::mutex> t_guard(GdiLock());
    return GdiAdd(std::move(t_brush));
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color)
{
    // Other styles are refused instead of being drawn as solid lines.
    if (style != PS_SOLID && style != PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto t_pen = std::make_unique<PenRecord>();
    t_pen->color = color & 0xFFFFFFu;
    t_pen->width = width;
    t_pen->hollow = style == PS_NULL;
    std::lock_guard<std::mutex> t_guard(GdiLock());
    return GdiAdd(std::move(t_pen));
}

int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    BrushRecord* t_brush = dynamic_cast<BrushRecord*>(GdiObject(brush));
    if (t_dc == nullptr || rect == nullptr || t_brush == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Nothing to paint still counts as success, and no canvas is built for it.
    if (t_brush->hollow || rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    Canvas t_canvas(*t_dc);
    cairo_t* cr = t_canvas.Get();
    if (cr == nullptr) return 0;
    cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    // The brush passed in is used with its own colour: neither the selected brush nor the mix mode
    // plays a part here.
    SetColor(cr, t_brush->color);
    cairo_fill(cr);
    return 1;
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    return DrawEllipse(hdc, left, top, right, bottom, false, false, 0, 0, 0, 0);
}

BOOL WINAPI Arc(HDC hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    return DrawEllipse(hdc, left, top, right, bottom, true, false, x1, y1, x2, y2);
}

BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    return DrawEllipse(hdc, left, top, right, bottom, true, true, x1, y1, x2, y2);
}

int WINAPI SaveDC(HDC hdc)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr) return 0;
    // Just the draw part is pushed. The font, bitmap, brush and pen slots and the path lie outside
    // it and are not brought back by RestoreDC. The returned depth is the level that RestoreDC
    // accepts, counted from 1.
    t_dc->saved.push_back(t_dc->draw);
    return int(t_dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int level)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr) return FALSE;
    int64_t t_depth = int64_t(t_dc->saved.size());
    // A positive level names a saved state and a negative one counts back from the newest. With
    // three states saved, 1 gives index 0 and -1 gives index 2. The sum is in 64 bits so that an
    // extreme level cannot overflow.
    int64_t t_index = level > 0 ? int64_t(level) - 1 : t_depth + level;
    if (level == 0 || t_index < 0 || t_index >= t_depth) return FALSE;
    t_dc->draw = t_dc->saved[size_t(t_index)];
    // Drops the restored state and all newer ones, after it has been copied out. Restoring level 1
    // therefore empties the stack.
    t_dc->saved.resize(size_t(t_index));
    return TRUE;
}

int WINAPI SetROP2(HDC hdc, int mode)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    // Modes that Canvas::Mix does not handle are refused with 0, which no accepted mode uses, and
    // the current mode stays.
    if (t_dc == nullptr || (mode != R2_COPYPEN && mode != R2_WHITE && mode != R2_BLACK)) return 0;
    int t_old = t_dc->draw.rop2;
    t_dc->draw.rop2 = mode;
    return t_old;
}

BOOL WINAPI LPtoDP(HDC hdc, LPPOINT points, int count)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr || (points == nullptr && count > 0)) return FALSE;
    XFORM t_form = t_dc->EffectiveTransform();
    for (int i = 0; i < count; ++i) {
        // Both coordinates are read first, because x is overwritten before y is worked out from
        // the old x. Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
        double t_x = points[i].x, t_y = points[i].y;
        points[i].x = LONG(std::lround(t_x * t_form.eM11 + t_y * t_form.eM21 + t_form.eDx));
        points[i].y = LONG(std::lround(t_x * t_form.eM12 + t_y * t_form.eM22 + t_form.eDy));
    }
    return TRUE;
}
