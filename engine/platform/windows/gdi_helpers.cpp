// GDI helpers: DIB layouts, drawing with reconstructed alpha, bitmaps for pages, metafiles, arcs,
// regions, and the byte array and character helpers.

#include "engine/platform/windows/gdi_helpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/graphics/image/image_bitmap.h"
#include "engine/platform/windows/windows_screen.h"
#include "foundation/include/zt_value.h"

namespace {

// The memory context the coverage rendering draws in, made on first use and kept for the run.
HDC SharedMemoryDC()
{
    // The static is initialised on the first call, so a failed creation leaves null here for the
    // run and ZtWindowsRenderWithCoverage then returns false.
    static HDC s_dc = CreateCompatibleDC(nullptr);
    return s_dc;
}

// Puts the word together byte by byte, lowest first, so `bytes` needs no alignment: D7 CD C6 9A
// reads as 0x9AC6CDD7. The caller must have checked that four bytes are there.
uint32_t ReadWord(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

int32_t ReadShort(const uint8_t* bytes)
{
    // The step through int16_t carries the sign into the wider result: FF FF gives -1, not 65535.
    return int16_t(uint16_t(bytes[0] | bytes[1] << 8));
}

// Each record of the metafile played onto the mask in white.
int CALLBACK PlayRecordInWhite(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, int objects, LONG_PTR)
{
    // Set again before each record, because a record just played may itself have changed the
    // drawing mode. Under R2_WHITE pens and brushes leave white whatever their colour.
    SetROP2(dc, R2_WHITE);
    PlayEnhMetaFileRecord(dc, table, record, UINT(objects));
    // A nonzero result keeps the enumeration going, even when a record could not be played.
    return 1;
}

void FillDIBs(HDC dc, HBITMAP bitmap, HBRUSH brush, uint32_t width, uint32_t height,
              ZtWindowsDrawCallback draw, void* context)
{
    HGDIOBJ t_old = SelectObject(dc, bitmap);
    RECT t_rect{0, 0, LONG(width), LONG(height)};
    FillRect(dc, &t_rect, brush);
    draw(dc, context);
    // The bitmap has to leave the context before its owner deletes it: DeleteObject fails on a
    // bitmap that is still selected.
    SelectObject(dc, t_old);
}

} // namespace

bool ZtWindowsCreateTopDownDIB(HDC dc, uint32_t width, uint32_t height, HBITMAP& r_bitmap, void*& r_pixels)
{
    BITMAPV4HEADER t_header{};
    t_header.bV4Size = sizeof(BITMAPV4HEADER);
    t_header.bV4Width = LONG(width);
    // The negative height is what makes the rows run from the top down.
    t_header.bV4Height = -LONG(height);
    t_header.bV4Planes = 1;
    t_header.bV4BitCount = 32;
    // At 32 bits BI_RGB already means blue in the low byte, then green, then red; the masks below
    // spell out the same layout.
    t_header.bV4V4Compression = BI_RGB;
    t_header.bV4SizeImage = width * height * 4;
    t_header.bV4AlphaMask = 0xFF000000u;
    t_header.bV4RedMask = 0x00FF0000u;
    t_header.bV4GreenMask = 0x0000FF00u;
    t_header.bV4BlueMask = 0x000000FFu;
    void* t_pixels = nullptr;
    HBITMAP t_bitmap = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(&t_header), DIB_RGB_COLORS,
                                        &t_pixels, nullptr, 0);
    if (t_bitmap == nullptr) return false;
    // The outputs are written only after success. The pixels belong to the bitmap, so the pointer
    // dies when the bitmap is deleted.
    r_bitmap = t_bitmap;
    r_pixels = t_pixels;
    return true;
}

bool ZtWindowsCreateMaskDIB(HDC dc, uint32_t width, uint32_t height, HBITMAP& r_bitmap, void*& r_bits)
{
    struct
    {
        // BITMAPINFO declares room for a single colour, while a 1-bit bitmap needs two, hence this
        // header with its own table.
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } t_info{};
    t_info.header.biSize = sizeof(BITMAPINFOHEADER);
    t_info.header.biWidth = LONG(width);
    t_info.header.biHeight = -LONG(height);
    t_info.header.biPlanes = 1;
    t_info.header.biBitCount = 1;
    t_info.header.biCompression = BI_RGB;
    // Rows are padded to 32 bits: a width of 33 is rounded up to 64 bits, which makes 8 bytes a
    // row.
    t_info.header.biSizeImage = ((width + 31) & ~31u) * height / 8;
    t_info.colors[0] = RGBQUAD{255, 255, 255, 0};
    t_info.colors[1] = RGBQUAD{0, 0, 0, 0};
    void* t_bits = nullptr;
    HBITMAP t_bitmap = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(&t_info), DIB_RGB_COLORS,
                                        &t_bits, nullptr, 0);
    if (t_bitmap == nullptr) return false;
    r_bitmap = t_bitmap;
    r_bits = t_bits;
    return true;
}

bool ZtWindowsRenderWithCoverage(uint32_t width, uint32_t height, ZtWindowsDrawCallback draw, void* context,
                                 ZtImageBitmap*& r_bitmap)
{
    HDC t_dc = SharedMemoryDC();
    if (t_dc == nullptr) return false;
    // Both handles start as null so that the failure path can tell which of the bitmaps were made.
    HBITMAP t_black = nullptr, t_white = nullptr;
    void* t_black_bits = nullptr;
    void* t_white_bits = nullptr;
    ZtImageBitmap* t_bitmap = nullptr;
    // The steps stop at the first failure. The engine bitmap comes last, so when it fails there
    // are just the two DIBs to delete.
    bool t_made = ZtWindowsCreateTopDownDIB(t_dc, width, height, t_black, t_black_bits) &&
                  ZtWindowsCreateTopDownDIB(t_dc, width, height, t_white, t_white_bits) &&
                  ZtImageBitmapCreate(width, height, t_bitmap);
    if (!t_made) {
        if (t_black != nullptr) DeleteObject(t_black);
        if (t_white != nullptr) DeleteObject(t_white);
        return false;
    }

    FillDIBs(t_dc, t_black, GetStockObject(BLACK_BRUSH), width, height, draw, context);
    FillDIBs(t_dc, t_white, GetStockObject(WHITE_BRUSH), width, height, draw, context);
    // GDI may still hold drawing calls in its batch; they must be finished before the pixels are
    // read straight from memory.
    GdiFlush();

    // Where the two drawings agree the pixel is opaque; elsewhere the white showing through tells
    // how much the drawing covers, and the colour over black is already premultiplied.
    const uint32_t* t_on_black = static_cast<const uint32_t*>(t_black_bits);
    const uint32_t* t_on_white = static_cast<const uint32_t*>(t_white_bits);
    bool t_has_mask = false, t_has_alpha = false;
    for (uint32_t y = 0; y < height; ++y) {
        // The engine bitmap's rows advance by its stride, given in bytes, while the DIB rows are
        // exactly `width` pixels; the two are therefore indexed differently.
        uint32_t* t_row = t_bitmap->pixels + size_t(y) * (t_bitmap->stride / 4);
        for (uint32_t x = 0; x < width; ++x) {
            size_t t_index = size_t(y) * width + x;
            uint32_t t_black_red = (t_on_black[t_index] >> 16) & 0xFF;
            uint32_t t_white_red = (t_on_white[t_index] >> 16) & 0xFF;
            // This is 255 - (white - black), kept to a byte. Equal reds give -1, so 255; an
            // untouched pixel gives 0 - 255 - 1, so 0; half-covering red reads 128 and 255 and
            // gives 128. Red alone is measured, so the drawing is taken to cover the three
            // channels equally.
            uint32_t t_alpha = (t_black_red - t_white_red - 1) & 0xFF;
            // The top byte of the DIB pixel is dropped first, since GDI does not keep a meaningful
            // alpha there.
            t_row[x] = t_alpha << 24 | (t_on_black[t_index] & 0xFFFFFF);
            // Differing reds mean an alpha below 255, so this flag marks a pixel that is not
            // opaque; the next one asks for an alpha strictly between 0 and 255.
            if (t_black_red != t_white_red) t_has_mask = true;
            if (t_alpha != 0 && t_alpha != 255) t_has_alpha = true;
        }
    }
    t_bitmap->has_mask = t_has_mask;
    t_bitmap->has_alpha = t_has_alpha;
    // The bit pointers are invalid from here on. Both bitmaps were already deselected by FillDIBs,
    // so the deletion can succeed.
    DeleteObject(t_black);
    DeleteObject(t_white);
    r_bitmap = t_bitmap;
    return true;
}

bool ZtWindowsBitmapToDIBs(HDC dc, const ZtImageBitmap* bitmap, HBITMAP& r_color, HBITMAP* r_mask)
{
    if (bitmap == nullptr) return false;
    bool t_has_alpha = false;
    bool t_has_mask = ZtImageBitmapHasTransparency(bitmap, t_has_alpha);

    HBITMAP t_color = nullptr, t_mask = nullptr;
    void* t_pixels = nullptr;
    void* t_bits = nullptr;
    if (!ZtWindowsCreateTopDownDIB(dc, bitmap->width, bitmap->height, t_color, t_pixels)) return false;
    // The mask is made only when there is transparency to record and the caller has somewhere to
    // put it.
    if (t_has_mask && r_mask != nullptr &&
        !ZtWindowsCreateMaskDIB(dc, bitmap->width, bitmap->height, t_mask, t_bits)) {
        // The colour bitmap has not been handed out yet, so it is released here and the caller's
        // outputs stay untouched.
        DeleteObject(t_color);
        return false;
    }

    // Row by row: the DIB's rows are exactly 4 x width bytes, whatever the bitmap's stride.
    uint32_t* t_out = static_cast<uint32_t*>(t_pixels);
    for (uint32_t y = 0; y < bitmap->height; ++y)
        std::memcpy(t_out + size_t(y) * bitmap->width,
                    reinterpret_cast<const uint8_t*>(bitmap->pixels) + size_t(y) * bitmap->stride,
                    size_t(bitmap->width) * 4);
    // The row size passed on has to match the padded rows of the mask DIB: a width of 33 takes 5
    // bytes, rounded up to 8.
    if (t_mask != nullptr)
        ZtImageBitmapToMaskBits(bitmap, static_cast<uint8_t*>(t_bits), (((bitmap->width + 7) / 8) + 3) & ~3u,
                                0);

    // A page has no alpha: partly transparent pixels are flattened onto white.
    if (t_has_alpha) {
        // The copied rows lie without gaps, so one index can run through the whole picture.
        size_t t_count = size_t(bitmap->width) * bitmap->height;
        for (size_t i = 0; i < t_count; ++i) {
            uint32_t t_pixel = t_out[i];
            uint32_t t_alpha = t_pixel >> 24;
            // Over white a premultiplied channel c becomes c + 255 - alpha. Subtracting alpha from
            // the three channels and then 1 does this at once, as -1 equals adding 0xFFFFFF in the
            // low 24 bits. 0x80402010 becomes 0xFFBF9F8F. No carry crosses between channels as
            // long as none exceeds its alpha, which premultiplied pixels guarantee.
            if (t_alpha == 0)
                t_out[i] = 0xFFFFFFFFu;
            else if (t_alpha != 255)
                t_out[i] = (t_pixel - t_alpha * 0x010101u - 1) | 0xFF000000u;
        }
    }
    r_color = t_color;
    // An opaque bitmap stores null here, which tells the caller that no mask is needed.
    if (r_mask != nullptr) *r_mask = t_mask;
    return true;
}

bool ZtWindowsImageToDIBs(HDC dc, ZtGImageRef image, HBITMAP& r_color, HBITMAP* r_mask)
{
    ZtGRaster t_raster;
    // The null test comes first, so the raster is asked for only from a real image; on failure
    // neither output is written.
    if (image == nullptr || !ZtGImageGetRaster(image, t_raster)) return false;
    ZtImageBitmap t_bitmap;
    ZtImageBitmapFromRaster(t_bitmap, t_raster);
    ZtImageBitmapCheckTransparency(&t_bitmap);
    return ZtWindowsBitmapToDIBs(dc, &t_bitmap, r_color, r_mask);
}

void ZtWindowsPlayMetafile(HDC dc, HDC mask, const void* data, size_t size, const ZtRectangle& rect)
{
    constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
    constexpr uint32_t kEnhancedSignature = 0x464D4520u;
    constexpr size_t kPlaceableHeaderSize = 22;
    const uint8_t* t_bytes = static_cast<const uint8_t*>(data);
    if (t_bytes == nullptr) return;

    HENHMETAFILE t_metafile = nullptr;
    // The size is tested before the key is read, which also covers the header fields below: the
    // box in bytes 6 to 13 and the units per inch in 14 and 15.
    if (size >= kPlaceableHeaderSize && ReadWord(t_bytes) == kPlaceableKey) {
        int32_t t_left = ReadShort(t_bytes + 6), t_top = ReadShort(t_bytes + 8);
        int32_t t_right = ReadShort(t_bytes + 10), t_bottom = ReadShort(t_bytes + 12);
        // Unlike the box, this word is read unsigned, so values from 0x8000 up stay positive.
        int32_t t_inch = int32_t(uint16_t(t_bytes[14] | t_bytes[15] << 8));
        // A header without units per inch gives no size to play at.
        if (t_inch == 0) return;
        // The picture in hundredths of a millimetre: its size in points, rounded up, at 96 per inch.
        // The header's words can give any extent, so it is reckoned in 64 bits and held to what the
        // picture's extent can carry.
        auto extent = [t_inch](int64_t units) {
            // The divisions run from left to right and each drops its remainder. 1440 units at
            // 1440 per inch give 105119 / 1440 = 72 points, then 72 * 2540 / 96 = 1905.
            int64_t t_extent = (t_inch + units * 72 - 1) / t_inch * 2540 / 96;
            return LONG(std::clamp<int64_t>(t_extent, INT32_MIN, INT32_MAX));
        };
        METAFILEPICT t_picture{};
        // In this mode the two axes scale independently, so the picture can be stretched to a
        // rectangle of other proportions.
        t_picture.mm = MM_ANISOTROPIC;
        t_picture.xExt = extent(int64_t(t_right) - t_left);
        t_picture.yExt = extent(int64_t(t_bottom) - t_top);
        // The old format is converted to an enhanced metafile, so both kinds share the playback
        // below. The placeable header is not part of the metafile proper and is skipped.
        t_metafile = SetWinMetaFileBits(UINT(size - kPlaceableHeaderSize), t_bytes + kPlaceableHeaderSize, dc,
                                        &t_picture);
    } else if (size >= 44 && ReadWord(t_bytes + 40) == kEnhancedSignature) {
        // The signature occupies bytes 40 to 43, hence the minimum of 44 in the test above.
        t_metafile = SetEnhMetaFileBits(UINT(size), t_bytes);
    }
    // Null covers both data of neither kind and data that GDI refused.
    if (t_metafile == nullptr) return;

    RECT t_rect{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    PlayEnhMetaFile(dc, t_metafile, &t_rect);
    if (mask != nullptr) {
        // The records change the context's pens, modes and mapping, and the callback its drawing
        // mode; the saved state brings the mask context back as the caller had it.
        int t_level = SaveDC(mask);
        // Enumeration stands in for PlayEnhMetaFile here because the drawing mode has to be forced
        // between records.
        EnumEnhMetaFile(mask, t_metafile, PlayRecordInWhite, nullptr, &t_rect);
        RestoreDC(mask, t_level);
    }
    DeleteEnhMetaFile(t_metafile);
}

void ZtWindowsDrawArc(HDC dc, HDC mask, bool pie, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      int32_t first, int32_t second)
{
    if (first == second) return;
    // The whole ellipse needs no radials, and it returns before the pie adjustment, so its box is
    // not enlarged.
    if (first == second + 360) {
        Ellipse(dc, left, top, right, bottom);
        if (mask != nullptr) Ellipse(mask, left, top, right, bottom);
        return;
    }
    if (pie) {
        // The box grows before its size and centre are taken, so the radials are reckoned from the
        // same enlarged box that Pie receives.
        right += 1;
        bottom += 1;
    }
    int32_t t_width = right - left, t_height = bottom - top;
    int32_t t_cx = (left + right) / 2, t_cy = (top + bottom) / 2;
    double t_first = first * M_PI / 180, t_second = second * M_PI / 180;
    // GDI takes only the direction from the centre, so the points may lie outside the ellipse.
    // Scaling by width and height makes the angle follow the ellipse's shape: for a box of 100 by
    // 50 at the origin, 45 degrees gives (50 + 70, 25 - 35). Sines are subtracted because y grows
    // downwards.
    int32_t t_x1 = t_cx + int32_t(std::trunc(std::cos(t_first) * t_width));
    int32_t t_y1 = t_cy - int32_t(std::trunc(std::sin(t_first) * t_height));
    int32_t t_dx2 = int32_t(std::trunc(std::cos(t_second) * t_width));
    int32_t t_dy2 = int32_t(std::trunc(std::sin(t_second) * t_height));
    int32_t t_x2 = t_cx + t_dx2;
    // A radial of no length would name no direction.
    int32_t t_y2 = t_dx2 == 0 && t_dy2 == 0 ? t_cy + 1 : t_cy - t_dy2;
    // The mask repeats the same geometry, so its coverage matches what was drawn on `dc`.
    for (HDC t_dc : {dc, mask}) {
        if (t_dc == nullptr) continue;
        if (pie)
            Pie(t_dc, left, top, right, bottom, t_x1, t_y1, t_x2, t_y2);
        else
            Arc(t_dc, left, top, right, bottom, t_x1, t_y1, t_x2, t_y2);
    }
}

int32_t ZtWindowsScaledFontHeight(double factor, HFONT font)
{
    // Zeroed first, so a font that cannot be read yields a height of 0.
    LOGFONTA t_logfont{};
    GetObjectA(font, sizeof t_logfont, &t_logfont);
    // GDI stores a character height as a negative lfHeight, and the minus sign turns it positive:
    // -13 with a factor of 300 gives 15.23, so 15. A positive lfHeight comes out negative.
    return int32_t(std::trunc(-double(t_logfont.lfHeight) * factor / 256));
}

// ---- Regions.

void ZtWindowsRegionDelete(HRGN region)
{
    if (region != nullptr) DeleteObject(region);
}

bool ZtWindowsRegionOffset(HRGN region, int32_t dx, int32_t dy)
{
    // The region is moved in place. An empty region is not an error, as RGN_ERROR differs from the
    // code for an empty result.
    return OffsetRgn(region, dx, dy) != RGN_ERROR;
}

bool ZtWindowsSetWindowRegion(HRGN region, HWND window)
{
    // TRUE has the window redrawn at once; a null region takes away the window's shape.
    SetWindowRgn(window, region, TRUE);
    return true;
}

bool ZtWindowsRegionIterate(HRGN region, ZtWindowsRegionCallback callback, void* context)
{
    // The first call only asks for the size. An empty region still has a header, so it passes the
    // test below and simply yields no rectangles.
    DWORD t_size = GetRegionData(region, 0, nullptr);
    if (t_size < sizeof(RGNDATAHEADER)) return false;
    void* t_buffer = nullptr;
    if (!ZtMemoryAllocate(t_size, t_buffer)) return false;
    bool t_result = true;
    // A size other than the one announced means the buffer was not filled as expected, so nothing
    // in it is read.
    if (GetRegionData(region, t_size, static_cast<LPRGNDATA>(t_buffer)) != t_size) {
        t_result = false;
    } else {
        const RGNDATAHEADER* t_header = static_cast<const RGNDATAHEADER*>(t_buffer);
        const RECT* t_rects =
            reinterpret_cast<const RECT*>(static_cast<const char*>(t_buffer) + sizeof(RGNDATAHEADER));
        for (DWORD i = 0; i < t_header->nCount && t_result; ++i) {
            const RECT& t_rect = t_rects[i];
            // The rectangle is passed on in 16-bit parts, so the region must lie within -32768 to
            // 32767 for its coordinates to arrive unchanged.
            ZtRectangle t_area{int16_t(t_rect.left), int16_t(t_rect.top),
                               uint16_t(t_rect.right - t_rect.left), uint16_t(t_rect.bottom - t_rect.top)};
            t_result = callback(context, t_area);
        }
    }
    ZtMemoryDeallocate(t_buffer);
    return t_result;
}

bool ZtWindowsRegionToGRegion(HRGN region, ZtGRegionRef& r_region)
{
    ZtGRegionRef t_region = nullptr;
    if (!ZtGRegionCreate(t_region)) return false;
    // The lambda captures nothing, which lets it serve as a plain function pointer; the region
    // being built travels as the context.
    auto t_add = [](void* context, const ZtRectangle& rect) {
        return ZtGRegionAddRect(static_cast<ZtGRegionRef>(context),
                                ZtGIntegerRectangleMake(rect.x, rect.y, rect.width, rect.height));
    };
    // A walk that stops halfway leaves a partial region, which is destroyed rather than handed
    // out.
    if (!ZtWindowsRegionIterate(region, t_add, t_region)) {
        ZtGRegionDestroy(t_region);
        return false;
    }
    r_region = t_region;
    return true;
}

bool ZtWindowsRegionFromGRegion(ZtGRegionRef region, HRGN& r_region)
{
    // CombineRgn needs an existing region as its destination, so the union starts from an empty
    // one.
    HRGN t_region = CreateRectRgn(0, 0, 0, 0);
    if (t_region == nullptr) return false;
    auto t_add = [](void* context, const ZtGIntegerRectangle& rect) {
        HRGN t_result = static_cast<HRGN>(context);
        // The far edges are added in 64 bits, so the sum itself cannot overflow before it is
        // narrowed.
        HRGN t_rect = CreateRectRgn(rect.x, rect.y, int(int64_t(rect.x) + rect.width),
                                    int(int64_t(rect.y) + rect.height));
        if (t_rect == nullptr) return false;
        bool t_done = CombineRgn(t_result, t_result, t_rect, RGN_OR) != RGN_ERROR;
        // The union holds its own copy of the area, so the rectangle's region is released whether
        // or not combining worked.
        DeleteObject(t_rect);
        return t_done;
    };
    // An empty region skips the walk and succeeds with the empty result made above.
    if (!ZtGRegionIsEmpty(region) && !ZtGRegionIterate(region, t_add, t_region)) {
        DeleteObject(t_region);
        return false;
    }
    r_region = t_region;
    return true;
}

bool ZtWindowsSelectClipGRegion(ZtGRegionRef region, HDC dc)
{
    HRGN t_logical = nullptr;
    if (!ZtWindowsRegionFromGRegion(region, t_logical)) return true;
    DWORD t_size = GetRegionData(t_logical, 0, nullptr);
    void* t_buffer = nullptr;
    if (t_size < sizeof(RGNDATAHEADER) || !ZtMemoryAllocate(t_size, t_buffer)) {
        DeleteObject(t_logical);
        return true;
    }
    LPRGNDATA t_data = static_cast<LPRGNDATA>(t_buffer);
    if (GetRegionData(t_logical, t_size, t_data) == t_size) {
        // The bounds and every rectangle are pairs of points; a mapping that mirrors leaves them
        // with their corners exchanged, which are put back in order.
        RECT* t_rects = reinterpret_cast<RECT*>(t_data->Buffer);
        // A RECT has the memory layout of two POINTs, left-top and right-bottom, which lets LPtoDP
        // convert it in place.
        LPtoDP(dc, reinterpret_cast<LPPOINT>(&t_data->rdh.rcBound), 2);
        LPtoDP(dc, reinterpret_cast<LPPOINT>(t_rects), int(t_data->rdh.nCount * 2));
        // ExtCreateRegion is given ordered rectangles: under a mirrored axis, a left of 100 and a
        // right of 20 are exchanged.
        for (DWORD i = 0; i < t_data->rdh.nCount; ++i) {
            if (t_rects[i].left > t_rects[i].right) std::swap(t_rects[i].left, t_rects[i].right);
            if (t_rects[i].top > t_rects[i].bottom) std::swap(t_rects[i].top, t_rects[i].bottom);
        }
        // No transform is passed, because the coordinates are already in device pixels, the units
        // a clip region is measured in.
        HRGN t_device = ExtCreateRegion(nullptr, t_size, t_data);
        if (t_device != nullptr) {
            SelectClipRgn(dc, t_device);
            // SelectClipRgn works on a copy, so this handle remains ours to delete.
            DeleteObject(t_device);
        }
    }
    ZtMemoryDeallocate(t_buffer);
    DeleteObject(t_logical);
    return true;
}

// Turns each horizontal run of pixels with nonzero alpha into a rectangle one row high and unites
// the rectangles in batches. The caller owns the region returned; null means there was no bitmap
// or a step failed.
HRGN ZtWindowsScreen::CreateRegionFromMask(const ZtImageBitmap* bitmap)
{
    if (bitmap == nullptr) return nullptr;
    constexpr uint32_t kGrowth = 100;
    constexpr uint32_t kBatch = 2000;

    // Gathers rectangles in a buffer laid out as RGNDATA, a header followed by an array, so a
    // batch can go to ExtCreateRegion without copying.
    struct Builder
    {
        void* buffer = nullptr;
        uint32_t room = 0;
        HRGN result = nullptr;

        RGNDATAHEADER& Header() { return *static_cast<RGNDATAHEADER*>(buffer); }
        RECT* Rects() { return reinterpret_cast<RECT*>(static_cast<char*>(buffer) + sizeof(RGNDATAHEADER)); }
        void Reset()
        {
            // The bounds start inside out, so the first rectangle sets its left and top. Zero
            // serves for the far edges because pixel coordinates here are not negative.
            Header() = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 0, 0,
                                     RECT{0x7FFFFFFF, 0x7FFFFFFF, 0, 0}};
        }
        bool Grow()
        {
            void* t_grown = nullptr;
            // The first call makes room for 100 rectangles: 32 + 16 * 100 = 1632 bytes.
            size_t t_size = sizeof(RGNDATAHEADER) + sizeof(RECT) * size_t(room + kGrowth);
            if (!ZtMemoryReallocate(buffer, t_size, t_grown)) return false;
            // The pointer and the room change only after success, so a failed growth leaves the
            // two in agreement.
            buffer = t_grown;
            room += kGrowth;
            return true;
        }
        // The batch so far becomes a region united into the result.
        bool Flush()
        {
            RGNDATAHEADER& t_header = Header();
            // An empty batch succeeds without making a region, which leaves `result` null when no
            // pixel was covered.
            if (t_header.nCount == 0) return true;
            t_header.nRgnSize = t_header.nCount * sizeof(RECT);
            HRGN t_batch = ExtCreateRegion(nullptr, DWORD(sizeof(RGNDATAHEADER) + t_header.nRgnSize),
                                           static_cast<const RGNDATA*>(buffer));
            if (t_batch == nullptr) return false;
            if (result == nullptr) {
                // The first batch becomes the result itself and ownership moves with it; later
                // batches are merged and deleted.
                result = t_batch;
            } else {
                bool t_done = CombineRgn(result, result, t_batch, RGN_OR) != RGN_ERROR;
                DeleteObject(t_batch);
                if (!t_done) return false;
            }
            // The count and bounds start over while the room stays, so the next batch reuses the
            // buffer.
            Reset();
            return true;
        }
        bool Add(LONG left, LONG top, LONG right, LONG bottom)
        {
            // Growing may move the buffer, so it has to happen before the header reference below
            // is taken.
            if (Header().nCount == room && !Grow()) return false;
            RGNDATAHEADER& t_header = Header();
            Rects()[t_header.nCount++] = RECT{left, top, right, bottom};
            RECT& t_bounds = t_header.rcBound;
            if (left < t_bounds.left) t_bounds.left = left;
            if (top < t_bounds.top) t_bounds.top = top;
            if (right > t_bounds.right) t_bounds.right = right;
            if (bottom > t_bounds.bottom) t_bounds.bottom = bottom;
            // The 2000th rectangle triggers the flush, which keeps the buffer from growing past
            // one batch.
            return t_header.nCount < kBatch || Flush();
        }
    } t_builder;

    // Reset writes into the buffer, so the first growth must come before it.
    bool t_done = t_builder.Grow();
    if (t_done) t_builder.Reset();
    for (uint32_t y = 0; t_done && y < bitmap->height; ++y) {
        const uint32_t* t_row = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(bitmap->pixels) + size_t(y) * bitmap->stride);
        uint32_t x = 0;
        while (t_done && x < bitmap->width) {
            // Alphas of 0, 255, 128, 0, 9 give the runs 1 to 3 and 4 to 5, with the right edge
            // exclusive. Partly transparent pixels count as covered.
            while (x < bitmap->width && (t_row[x] >> 24) == 0)
                ++x;
            uint32_t t_start = x;
            while (x < bitmap->width && (t_row[x] >> 24) != 0)
                ++x;
            // When a row ends in clear pixels, the start and the end both reach the width and no
            // rectangle is added.
            if (x > t_start) t_done = t_builder.Add(LONG(t_start), LONG(y), LONG(x), LONG(y + 1));
        }
    }
    // The last batch is usually short of the limit, so Add has not flushed it yet.
    if (t_done) t_done = t_builder.Flush();
    ZtMemoryDeallocate(t_builder.buffer);
    if (!t_done) {
        // Batches united before the failure are given up, so the caller does not receive part of a
        // shape.
        if (t_builder.result != nullptr) DeleteObject(t_builder.result);
        return nullptr;
    }
    // A bitmap with no covered pixel gives an empty region.
    return t_builder.result != nullptr ? t_builder.result : CreateRectRgn(0, 0, 0, 0);
}

// ---- Engine helpers.

bool ZtByteArrayResize(uint8_t*& x_bytes, uint32_t& x_count, uint32_t new_count)
{
    return ZtMemoryResizeArray(new_count, x_bytes, x_count);
}

uint32_t ZtNativeCharFold(uint32_t code)
{
    // isupper and tolower accept only byte values; both calls below keep to that, one by masking
    // and the other by its range test.
    auto t_lower = [](uint32_t byte) {
        return std::isupper(int(byte)) != 0 ? uint32_t(std::tolower(int(byte))) & 0xFF : byte;
    };
    // The tag is put back after folding: 0x01000041 becomes 0x01000061. An untagged 0x41 becomes
    // 0x61 below, while an untagged 0xC9 is returned unchanged.
    if ((code & 0xFF000000u) == 0x01000000u) return 0x01000000u | t_lower(code & 0xFF);
    if (code < 0x80) return t_lower(code);
    return code;
}
