// GDI bitmaps made from sizes and bits, copies between contexts (BitBlt, StretchBlt), DIBs drawn
// onto a context (StretchDIBits), bitmap rows read back as a DIB (GetDIBits) and printer escapes.

#include <cairo.h>

#include <cstdlib>
#include <cstring>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/gdi_private.h"

namespace zt_win32 {
namespace {

// Brings pixels from contexts and DIBs into one form, an opaque top-down cairo image, and paints
// that image through a single scaling routine. Blits first copy the source pixels under the GDI
// lock, then release it and draw from the copy. DIBs are unpacked to the same kind of image, with
// JPEG data first decoded and passed through again as plain 32-bit rows. Bitmap creation ends in
// the DIB section makers, so bitmaps made here are ordinary table objects. Functions that lock for
// themselves must be called without the lock.
constexpr int32_t kMaxSide = 32767;

// An opaque image of pixels: the copy a blit draws from.
struct Source
{
    // Owned by this object and destroyed with it, so a Source is passed by reference; a copy would
    // destroy the same surface twice.
    cairo_surface_t* surface = nullptr;
    ~Source()
    {
        if (surface != nullptr) cairo_surface_destroy(surface);
    }
    // Call at most once per Source, since an earlier surface is not released. Cairo reports
    // failure through an error surface, not null, so the status is tested and the error surface is
    // destroyed as well.
    bool Make(int32_t width, int32_t height)
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
            // Cairo wants a flush before its pixel memory is touched directly, as the callers do
            // through Row.
            cairo_surface_flush(surface);
            return true;
        }
        cairo_surface_destroy(surface);
        surface = nullptr;
        return false;
    }
    uint32_t* Row(int32_t y) const
    {
        // The stride is in bytes, so the row offset is added to the byte pointer before the cast.
        // y must lie within the image.
        return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                           size_t(y) * size_t(cairo_image_surface_get_stride(surface)));
    }
};

uint32_t OpaqueOf(COLORREF color)
{
    // A COLORREF has red in its low byte, while cairo's ARGB32 has it above green and blue:
    // 0x000000FF, pure red, becomes 0xFFFF0000. Full alpha also means that premultiplying changes
    // nothing.
    return 0xFF000000u | uint32_t(GetRValue(color)) << 16 | uint32_t(GetGValue(color)) << 8 |
           GetBValue(color);
}

// A copy of the device pixels [left, right) x [top, bottom) of a context's bitmap (clamped to it),
// with its origin in device pixels (caller holds the lock).
bool CopyDevicePixels(const DeviceContextRecord& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      Source& r_source, POINT& r_origin)
{
    int32_t t_width = 0, t_height = 0;
    // The selected bitmap is either a 32-bit one or a one-bit mask; at most one of the two
    // pointers is set, and the loop below branches on which.
    BitmapRecord* t_bitmap = GdiBitmap(dc.bitmap);
    MaskBitmapRecord* t_mask =
        t_bitmap == nullptr ? dynamic_cast<MaskBitmapRecord*>(GdiObject(dc.bitmap)) : nullptr;
    if (t_bitmap != nullptr)
        t_width = t_bitmap->width, t_height = t_bitmap->height;
    else if (t_mask != nullptr)
        t_width = t_mask->width, t_height = t_mask->height;
    else
        return false;
    // A request for columns -5 to 20 of a 100-pixel-wide bitmap becomes 0 to 20. The caller learns
    // the real start from r_origin and must correct its own coordinates by it.
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::min(right, t_width), bottom = std::min(bottom, t_height);
    if (right <= left || bottom <= top) return false;
    if (!r_source.Make(right - left, bottom - top)) return false;
    for (int32_t y = top; y < bottom; ++y) {
        uint32_t* t_out = r_source.Row(y - top);
        if (t_bitmap != nullptr) {
            const uint32_t* t_row = t_bitmap->Row(y);
            // The top byte of a GDI pixel need not hold a useful alpha; left at 0 it would make
            // the pixel invisible to cairo.
            for (int32_t x = left; x < right; ++x)
                t_out[x - left] = t_row[x] | 0xFF000000u;
        } else {
            const uint8_t* t_bits = t_mask->Row(y);
            // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 shifted right
            // by 7 - 2 = 5. The bit then picks one of the mask's two colours.
            for (int32_t x = left; x < right; ++x)
                t_out[x - left] = OpaqueOf(t_mask->colors[(t_bits[x >> 3] >> (7 - (x & 7))) & 1]);
        }
    }
    // The rows were written behind cairo's back; this makes it drop anything it cached about the
    // surface.
    cairo_surface_mark_dirty(r_source.surface);
    r_origin = POINT{left, top};
    return true;
}

// Draws the part of `source` whose pixels are [sx, sx + swidth) x [sy, sy + sheight) (in the
// source's own pixels) onto the logical rectangle of the context.
bool DrawSource(HDC hdc, int x, int y, int width, int height, const Source& source, double sx, double sy,
                double swidth, double sheight)
{
    // Nothing to draw counts as success. The test also keeps width and height from being zero in
    // the divisions below.
    if (width == 0 || height == 0 || swidth == 0 || sheight == 0) return true;
    return GdiDrawWithCairo(hdc, false, [&](cairo_t* cr) {
        // The clip is what bounds the drawing: cairo_paint covers everything it can, and the
        // padded pattern has no edge of its own.
        cairo_rectangle(cr, x, y, width, height);
        cairo_clip(cr);
        cairo_pattern_t* t_pattern = cairo_pattern_create_for_surface(source.surface);
        cairo_matrix_t t_matrix;
        double t_xx = swidth / width, t_yy = sheight / height;
        // A pattern matrix maps from the drawing to the source, the reverse of a usual transform.
        // With x = 10, width = 200, sx = 5 and swidth = 100 the factor is 0.5 and the offset 5 -
        // 10 * 0.5 = 0, so logical 10 reads source 5 and logical 210 reads 105. Opposite signs of
        // width and swidth give a negative factor, which mirrors the image.
        cairo_matrix_init(&t_matrix, t_xx, 0, 0, t_yy, sx - x * t_xx, sy - y * t_yy);
        cairo_pattern_set_matrix(t_pattern, &t_matrix);
        // Samples past the edge repeat the border pixel; without this they would be transparent
        // and fade the rim.
        cairo_pattern_set_extend(t_pattern, CAIRO_EXTEND_PAD);
        // Enlarged pixels are repeated, as GDI stretches; reduced ones are averaged so that a raster
        // drawn at a finer resolution keeps its thin lines.
        double t_dx = 1, t_dy = 1;
        // Measures one logical unit in device pixels, so that the choice of filter takes the
        // context's own scaling into account.
        cairo_user_to_device_distance(cr, &t_dx, &t_dy);
        // 600 source pixels drawn 200 units wide are reduced at one device pixel per unit, but not
        // at three, where they land one to one. The small tolerance keeps rounding from turning
        // such an exact fit into a reduction.
        bool t_reduced = std::abs(double(width) * t_dx) < std::abs(swidth) - 1e-9 ||
                         std::abs(double(height) * t_dy) < std::abs(sheight) - 1e-9;
        cairo_pattern_set_filter(t_pattern, t_reduced ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_set_source(cr, t_pattern);
        // The cairo context keeps its own reference to the pattern, so ours can go before the
        // paint.
        cairo_pattern_destroy(t_pattern);
        cairo_paint(cr);
    });
}

// Works in two steps: the source is copied with the lock held, then drawn without it. As the copy
// is complete before drawing starts, a context can be blitted onto itself with overlapping
// rectangles.
BOOL Blit(HDC hdc, int x, int y, int width, int height, HDC source, int sx, int sy, int swidth, int sheight,
          DWORD rop)
{
    if (rop != SRCCOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Source t_source;
    double t_left, t_top, t_right, t_bottom;
    POINT t_origin{0, 0};
    {
        std::lock_guard<std::mutex> t_guard(GdiLock());
        DeviceContextRecord* t_dc = GdiDeviceContext(source);
        if (t_dc == nullptr || GdiDeviceContext(hdc) == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The source rectangle in the source's device pixels (its mapping is taken as axis-aligned).
        XFORM t = t_dc->EffectiveTransform();
        t_left = sx * t.eM11 + t.eDx, t_top = sy * t.eM22 + t.eDy;
        t_right = (sx + swidth) * t.eM11 + t.eDx, t_bottom = (sy + sheight) * t.eM22 + t.eDy;
        // Rounds outward so that partly covered pixels are in the copy: 10.4 to 20.2 takes pixels
        // 10 up to 21. The min and max are needed because a negative size or scale swaps the
        // edges.
        int32_t t_l = int32_t(std::floor(std::min(t_left, t_right)));
        int32_t t_t = int32_t(std::floor(std::min(t_top, t_bottom)));
        int32_t t_r = int32_t(std::ceil(std::max(t_left, t_right)));
        int32_t t_b = int32_t(std::ceil(std::max(t_top, t_bottom)));
        // A source rectangle that lies wholly outside the bitmap ends here, as a success with
        // nothing drawn.
        if (!CopyDevicePixels(*t_dc, t_l, t_t, t_r, t_b, t_source, t_origin)) return TRUE;
    }
    // The exact, unrounded edges are passed on relative to the copy: an edge at 10.4 with the copy
    // starting at 10 becomes 0.4. Where clamping cut the copy short, the start can be negative and
    // the padding fills the gap.
    if (!DrawSource(hdc, x, y, width, height, t_source, t_left - t_origin.x, t_top - t_origin.y,
                    t_right - t_left, t_bottom - t_top)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// The bytes of one row of a DIB: whole 32-bit words.
size_t RowBytes(int32_t width, uint32_t bits)
{
    // For example, 10 pixels of 24 bits are 240 bits, and (240 + 31) / 32 = 8 words, or 32 bytes.
    // Widening the width first keeps the product from overflowing 32 bits.
    return (size_t(width) * bits + 31) / 32 * 4;
}

// A printer context that draws (information contexts only answer queries).
bool IsPrintingContext(HDC hdc)
{
    // Takes the lock itself, so the caller must not hold it. A null or unknown handle gives false.
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    return t_dc != nullptr && t_dc->printer != nullptr && !t_dc->printer->information_only;
}

} // namespace
} // namespace zt_win32

using namespace zt_win32;

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits)
{
    // Checked before the heights are negated and the row sizes multiplied below, which rely on
    // positive, bounded sides.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || planes != 1 ||
        (bits_per_pixel != 1 && bits_per_pixel != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (bits_per_pixel == 1) {
        // A monochrome bitmap: zero bits black, set bits white; its rows are whole 16-bit words.
        struct
        {
            BITMAPINFOHEADER header;
            RGBQUAD colors[2];
        } t_info{};
        // The negative height asks for top-down rows, the order in which the caller's bits are
        // given. Entry 0 of the colours stays zeroed, which is black.
        t_info.header = {sizeof(BITMAPINFOHEADER), width, -height, 1, 1, BI_RGB, 0, 0, 0, 2, 2};
        t_info.colors[1] = RGBQUAD{255, 255, 255, 0};
        void* t_bits = nullptr;
        HBITMAP t_bitmap = GdiCreateMaskSection(reinterpret_cast<const BITMAPINFO*>(&t_info), &t_bits);
        // Without initial bits the bitmap is complete as it is.
        if (t_bitmap == nullptr || bits == nullptr) return t_bitmap;
        // Input rows are padded to 16 bits and section rows to 32, so rows are copied one at a
        // time: a width of 10 has 2 bytes per row going in and 4 in the section.
        size_t t_in = size_t(width + 15) / 16 * 2, t_out = RowBytes(width, 1);
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(t_bits) + size_t(y) * t_out,
                        static_cast<const uint8_t*>(bits) + size_t(y) * t_in, std::min(t_in, t_out));
        return t_bitmap;
    }
    BITMAPINFO t_info{};
    t_info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* t_bits = nullptr;
    HBITMAP t_bitmap = CreateDIBSection(nullptr, &t_info, DIB_RGB_COLORS, &t_bits, nullptr, 0);
    // Rows of 32-bit pixels need no padding and both sides run top-down, so one copy covers the
    // image.
    if (t_bitmap != nullptr && bits != nullptr) std::memcpy(t_bits, bits, size_t(width) * size_t(height) * 4);
    return t_bitmap;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    {
        // The lock covers only the check. CreateBitmap leads to CreateDIBSection, which takes the
        // same non-recursive lock and would hang if it were still held.
        std::lock_guard<std::mutex> t_guard(GdiLock());
        if (hdc == nullptr || GdiDeviceContext(hdc) == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    // The result is 32-bit whatever is selected in the context; a null context is refused, unlike
    // in CreateCompatibleDC.
    return CreateBitmap(width, height, 1, 32, nullptr);
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
{
    // The sizes are equal in logical units only; contexts with different transforms still get a
    // scaled copy.
    return Blit(hdc, x, y, width, height, source, sx, sy, width, height, rop);
}

// Sizes may be negative; the image is mirrored along an axis where the source and destination
// signs differ.
BOOL WINAPI StretchBlt(HDC hdc, int x, int y, int width, int height, HDC source, int sx, int sy, int swidth,
                       int sheight, DWORD rop)
{
    return Blit(hdc, x, y, width, height, source, sx, sy, swidth, sheight, rop);
}

int WINAPI StretchDIBits(HDC hdc, int x, int y, int width, int height, int sx, int sy, int swidth,
                         int sheight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    if (info == nullptr || bits == nullptr || usage != DIB_RGB_COLORS || rop != SRCCOPY) return 0;
    const BITMAPINFOHEADER& t_header = info->bmiHeader;
    // The header size is tested first because a shorter, older header has no compression field to
    // read.
    if (t_header.biSize >= sizeof(BITMAPINFOHEADER) && t_header.biCompression == BI_JPEG) {
        // JPEG data (biSizeImage bytes) goes only to a printer, which decodes it at its own
        // resolution; the header's sides must be the picture's.
        if (!IsPrintingContext(hdc)) return 0;
        // Must outlive the nested call below, which reads the decoded pixels through a plain
        // pointer.
        std::vector<uint32_t> t_pixels;
        int32_t t_width = 0, t_height = 0;
        if (!GdiJpegDecode(bits, t_header.biSizeImage, t_pixels, t_width, t_height) ||
            t_width != t_header.biWidth || (t_height != t_header.biHeight && t_height != -t_header.biHeight))
            return 0;
        BITMAPINFO t_rows{};
        // Describes the decoded rows as an ordinary top-down 32-bit DIB, so the nested call takes
        // the uncompressed route and goes no deeper.
        t_rows.bmiHeader = {sizeof(BITMAPINFOHEADER), t_width, -t_height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        // The source rectangle counts from the top, as in the decoded rows.
        if (t_header.biHeight > 0) sy = t_height - sy - sheight;
        return StretchDIBits(hdc, x, y, width, height, sx, sy, swidth, sheight, t_pixels.data(), &t_rows,
                             DIB_RGB_COLORS, SRCCOPY);
    }
    uint32_t t_depth = t_header.biBitCount;
    if (t_header.biSize < sizeof(BITMAPINFOHEADER) || t_header.biCompression != BI_RGB ||
        t_header.biWidth <= 0 || t_header.biWidth > kMaxSide || t_header.biHeight == 0 ||
        t_header.biHeight > kMaxSide || t_header.biHeight < -kMaxSide ||
        (t_depth != 1 && t_depth != 4 && t_depth != 8 && t_depth != 24 && t_depth != 32))
        return 0;
    // A zero count stands for a full table: 16 entries at 4 bits. A count of 5 is accepted too,
    // and then indices 5 to 15 have no entry.
    uint32_t t_table = t_depth <= 8 ? (t_header.biClrUsed != 0 ? t_header.biClrUsed : 1u << t_depth) : 0;
    if (t_table > (t_depth <= 8 ? 1u << t_depth : 0u)) return 0;
    // Found by the header's own size, so longer header versions work too. For 24 and 32 bits the
    // pointer is not read.
    const RGBQUAD* t_colors =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + t_header.biSize);
    int32_t t_width = t_header.biWidth;
    bool t_bottom_up = t_header.biHeight > 0;
    int32_t t_height = t_bottom_up ? t_header.biHeight : -t_header.biHeight;
    size_t t_stride = RowBytes(t_width, t_depth);

    Source t_source;
    if (!t_source.Make(t_width, t_height)) return 0;
    // Rows are put in top-down order whatever the DIB's own order: in a bottom-up DIB of 100 rows,
    // output row 0 comes from stored row 99.
    for (int32_t y = 0; y < t_height; ++y) {
        const uint8_t* t_row =
            static_cast<const uint8_t*>(bits) + size_t(t_bottom_up ? t_height - 1 - y : y) * t_stride;
        uint32_t* t_out = t_source.Row(y);
        for (int32_t x = 0; x < t_width; ++x) {
            uint32_t t_index = 0;
            switch (t_depth) {
            case 1:
                t_index = (t_row[x >> 3] >> (7 - (x & 7))) & 1;
                break;
            case 4:
                // Two pixels share a byte with the left one in the high half: x = 3 reads the low
                // half of byte 1.
                t_index = (t_row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0xF;
                break;
            case 8:
                t_index = t_row[x];
                break;
            // Direct colours are stored as blue, green, red. The continue moves on to the next
            // pixel, past the table lookup below.
            case 24:
                t_out[x] = 0xFF000000u | uint32_t(t_row[x * 3 + 2]) << 16 | uint32_t(t_row[x * 3 + 1]) << 8 |
                           t_row[x * 3];
                continue;
            default:
                t_out[x] = 0xFF000000u | uint32_t(t_row[x * 4 + 2]) << 16 | uint32_t(t_row[x * 4 + 1]) << 8 |
                           t_row[x * 4];
                continue;
            }
            // An index past the table draws black.
            RGBQUAD t_entry{0, 0, 0, 0};
            if (t_index < t_table) std::memcpy(&t_entry, t_colors + t_index, sizeof t_entry);
            t_out[x] = 0xFF000000u | uint32_t(t_entry.rgbRed) << 16 | uint32_t(t_entry.rgbGreen) << 8 |
                       t_entry.rgbBlue;
        }
    }
    cairo_surface_mark_dirty(t_source.surface);
    // A bottom-up DIB counts its source rows from the bottom.
    double t_top = t_bottom_up ? double(t_height) - sy - sheight : sy;
    // With 100 rows, sy = 10 and sheight = 30, a bottom-up DIB gives t_top = 60, so rows 60 to 89
    // of the image are drawn.
    if (!DrawSource(hdc, x, y, width, height, t_source, sx, t_top, swidth, sheight)) return 0;
    return sheight;
}

int WINAPI GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info,
                     UINT usage)
{
    // Held to the end, because the rows are read straight from the bitmap's record.
    std::lock_guard<std::mutex> t_guard(GdiLock());
    if (GdiDeviceContext(hdc) == nullptr || info == nullptr || usage != DIB_RGB_COLORS) return 0;
    BitmapRecord* t_bitmap = GdiBitmap(bitmap);
    MaskBitmapRecord* t_mask =
        t_bitmap == nullptr ? dynamic_cast<MaskBitmapRecord*>(GdiObject(bitmap)) : nullptr;
    if (t_bitmap == nullptr && t_mask == nullptr) return 0;
    int32_t t_width = t_bitmap != nullptr ? t_bitmap->width : t_mask->width;
    int32_t t_height = t_bitmap != nullptr ? t_bitmap->height : t_mask->height;
    BITMAPINFOHEADER& t_header = info->bmiHeader;
    // The positive height written here describes a bottom-up image, so a caller that reuses the
    // header for the second call gets its rows bottom row first.
    if (bits == nullptr) {
        // Only the format is asked for.
        t_header.biWidth = t_width;
        t_header.biHeight = t_height;
        t_header.biPlanes = 1;
        t_header.biBitCount = 32;
        t_header.biCompression = BI_RGB;
        t_header.biSizeImage = DWORD(t_width) * DWORD(t_height) * 4;
        return t_height;
    }
    // Rows are given out only in this one format and at the bitmap's exact width; there is no
    // conversion or scaling.
    if (t_header.biSize < sizeof(BITMAPINFOHEADER) || t_header.biBitCount != 32 ||
        t_header.biCompression != BI_RGB || t_header.biWidth != t_width || t_header.biHeight == 0)
        return 0;
    bool t_bottom_up = t_header.biHeight > 0;
    int32_t t_rows = t_bottom_up ? t_header.biHeight : -t_header.biHeight;
    if (t_rows > t_height) t_rows = t_height;
    // Must come before the subtraction below, which is unsigned and would wrap round. With 50
    // rows, start 40 and 20 lines asked for, 10 are copied.
    if (start >= UINT(t_rows)) return 0;
    lines = std::min(lines, UINT(t_rows) - start);
    for (UINT i = 0; i < lines; ++i) {
        // Output row i holds DIB scan line start + i, which counts from the bottom in a bottom-up DIB.
        int32_t t_line = int32_t(start + i);
        int32_t t_y = t_bottom_up ? t_rows - 1 - t_line : t_line;
        uint32_t* t_out = static_cast<uint32_t*>(bits) + size_t(i) * size_t(t_width);
        if (t_bitmap != nullptr) {
            // Copied as stored, top byte included.
            std::memcpy(t_out, t_bitmap->Row(t_y), size_t(t_width) * 4);
        } else {
            const uint8_t* t_row = t_mask->Row(t_y);
            // The mask's colours are looked up as in CopyDevicePixels, but the alpha that OpaqueOf
            // adds is cleared again, since that byte is reserved in a BI_RGB DIB.
            for (int32_t x = 0; x < t_width; ++x)
                t_out[x] = OpaqueOf(t_mask->colors[(t_row[x >> 3] >> (7 - (x & 7))) & 1]) & 0x00FFFFFFu;
        }
    }
    return int(lines);
}

int WINAPI ExtEscape(HDC hdc, int escape, int input_size, LPCSTR input, int output_size, LPSTR output)
{
    // A printer answers which escapes it has and takes JPEG data; nothing else has any.
    if (!IsPrintingContext(hdc) || input_size < 0) return 0;
    // input_size is not negative from here on, so turning it into a size_t below cannot produce a
    // huge length.
    switch (escape) {
    case QUERYESCSUPPORT: {
        if (input == nullptr || input_size < int(sizeof(DWORD))) return 0;
        DWORD t_asked;
        // Copied out rather than read in place, because a char pointer promises no alignment for a
        // DWORD.
        std::memcpy(&t_asked, input, sizeof t_asked);
        return t_asked == QUERYESCSUPPORT || t_asked == CHECKJPEGFORMAT ? 1 : 0;
    }
    case CHECKJPEGFORMAT: {
        if (output == nullptr || output_size < int(sizeof(DWORD))) return 0;
        // The return value says only that the check ran; the verdict is in the output. Data that
        // fails the check therefore still returns 1, with 0 written to the buffer.
        DWORD t_result = GdiJpegCheck(input, size_t(input_size)) ? 1 : 0;
        std::memcpy(output, &t_result, sizeof t_result);
        return 1;
    }
    default:
        return 0;
    }
}
