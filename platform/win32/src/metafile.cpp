// Metafiles of the host's GDI: enhanced metafiles taken from their bytes (every record's size
// checked against the data), Windows metafiles converted into enhanced records, and a player that
// draws the records images use (lines, polygons, Béziers, rectangles, ellipses, pens, solid and
// pattern brushes, paths, fonts and text, DIBs, clip rectangles, regions and paths, filled, framed
// and inverted regions, the mappings and world transforms) onto a context, scaled from the
// picture's frame onto the rectangle given. Palettes keep their place in the picture's table and
// map no colours. Records it does not know are skipped.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/win32/include/zt_win32_codepage.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_region.h"
#include "platform/win32/src/gdi_private.h"

namespace zt_win32 {
namespace {

// Enhanced record types.
enum : uint32_t
{
    kEmrHeader = 1,
    kEmrPolyBezier = 2,
    kEmrPolygon = 3,
    kEmrPolyline = 4,
    kEmrPolyBezierTo = 5,
    kEmrSetWindowExtEx = 9,
    kEmrSetWindowOrgEx = 10,
    kEmrSetViewportExtEx = 11,
    kEmrSetViewportOrgEx = 12,
    kEmrEof = 14,
    kEmrSetMapMode = 17,
    kEmrSetBkMode = 18,
    kEmrSetTextAlign = 22,
    kEmrSetTextColor = 24,
    kEmrSetBkColor = 25,
    kEmrMoveToEx = 27,
    kEmrIntersectClipRect = 30,
    kEmrSaveDC = 33,
    kEmrRestoreDC = 34,
    kEmrSetWorldTransform = 35,
    kEmrModifyWorldTransform = 36,
    kEmrSelectObject = 37,
    kEmrCreatePen = 38,
    kEmrCreateBrushIndirect = 39,
    kEmrDeleteObject = 40,
    kEmrEllipse = 42,
    kEmrRectangle = 43,
    kEmrRoundRect = 44,
    kEmrLineTo = 54,
    kEmrBeginPath = 59,
    kEmrEndPath = 60,
    kEmrCloseFigure = 61,
    kEmrFillPath = 62,
    kEmrStrokeAndFillPath = 63,
    kEmrStrokePath = 64,
    kEmrWidenPath = 66,
    kEmrSelectClipPath = 67,
    kEmrAbortPath = 68,
    kEmrSelectPalette = 48,
    kEmrCreatePalette = 49,
    kEmrRealizePalette = 52,
    kEmrFillRgn = 71,
    kEmrFrameRgn = 72,
    kEmrInvertRgn = 73,
    kEmrPaintRgn = 74,
    kEmrExtSelectClipRgn = 75,
    kEmrStretchDIBits = 81,
    kEmrExtCreateFontIndirectW = 82,
    kEmrExtTextOutW = 84,
    kEmrPolygon16 = 86,
    kEmrPolyline16 = 87,
    kEmrPolyBezierTo16 = 88,
    kEmrCreateMonoBrush = 93,
    kEmrCreateDIBPatternBrushPt = 94,
    kEmrExtCreatePen = 95,
};
constexpr uint32_t kEmrPolyBezier16 = 85;

constexpr uint32_t kEnhancedSignature = 0x464D4520u;
constexpr uint32_t kHeaderSize = 88;
// Limits well past any real picture, so that lying counts cannot make the player allocate much.
constexpr uint32_t kMaxHandles = 4096;
constexpr uint32_t kMaxBytes = 64u << 20;
// Pattern brushes are small tiles; a larger one would make a 1-bit pattern of a few bytes expand
// into a large bitmap.
constexpr int32_t kMaxPatternSide = 1024;

// Records can carry any coordinates and scale them by any factor. Every device coordinate the
// player hands to GDI is held to a range far beyond any surface, inside what the rasterizer's fixed
// point holds (about 2^23), so that sums and extents of two of them fit in 32 bits as well; NaN
// gives 0.
constexpr double kMaxCoordinate = double(1 << 22);
LONG Coordinate(double value)
{
    if (!(value == value)) return 0;
    return LONG(std::lround(std::clamp(value, -kMaxCoordinate, kMaxCoordinate)));
}

uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t I32(const uint8_t* p)
{
    return int32_t(U32(p));
}
uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
int16_t I16(const uint8_t* p)
{
    return int16_t(U16(p));
}
float F32(const uint8_t* p)
{
    uint32_t t_bits = U32(p);
    float t_value;
    std::memcpy(&t_value, &t_bits, sizeof t_value);
    return std::isfinite(t_value) ? t_value : 0.0f;
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// The picture: its enhanced records (the header first, the end record last) and the frame of
// logical units that playing maps onto the destination rectangle.
struct MetaFileRecord : GdiObjectRecord
{
    std::vector<uint8_t> records;
    double frame_left = 0, frame_top = 0, frame_width = 1, frame_height = 1;
    uint32_t handles = 1;
};

// A picture's logical palette: its entries (red, green, blue, flags), kept only so that the
// object holds its place in the picture's table.
struct PaletteRecord : GdiObjectRecord
{
    std::vector<uint8_t> entries;
};

MetaFileRecord* FindMetaFile(HENHMETAFILE metafile)
{
    return dynamic_cast<MetaFileRecord*>(GdiObject(reinterpret_cast<HGDIOBJ>(metafile)));
}

HENHMETAFILE AddMetaFile(std::unique_ptr<MetaFileRecord> record)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    return reinterpret_cast<HENHMETAFILE>(GdiAdd(std::move(record)));
}

// Checks the chain of records from `offset`: each at least 8 bytes, a multiple of 4 and inside the
// data, up to the end record. Answers the bytes up to and including it, 0 when it is not there.
size_t CheckRecords(const uint8_t* data, size_t size, size_t offset)
{
    while (offset + 8 <= size) {
        uint32_t t_type = U32(data + offset), t_size = U32(data + offset + 4);
        if (t_size < 8 || t_size % 4 != 0 || t_size > size - offset) return 0;
        offset += t_size;
        if (t_type == kEmrEof) return offset;
    }
    return 0;
}

// ---- Converting a Windows metafile.

// Writes one enhanced record of the type with its parameter words.
void Emit(std::vector<uint8_t>& out, uint32_t type, std::initializer_list<uint32_t> words)
{
    Put32(out, type);
    Put32(out, uint32_t(8 + 4 * words.size()));
    for (uint32_t t_word : words)
        Put32(out, t_word);
}

// Points of a Windows record (16-bit pairs) as an enhanced record of 16-bit points.
void EmitPoints16(std::vector<uint8_t>& out, uint32_t type, const uint8_t* points, uint32_t count)
{
    Put32(out, type);
    Put32(out, 28 + (count * 4 + 3) / 4 * 4);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0); // bounds, unused by playing
    Put32(out, count);
    out.insert(out.end(), points, points + count * 4);
    while (out.size() % 4 != 0)
        out.push_back(0);
}

// A text record: UTF-16 of the native characters, at the reference point.
void EmitText(std::vector<uint8_t>& out, int32_t x, int32_t y, const uint8_t* text, uint32_t count,
              uint32_t options)
{
    std::vector<WCHAR> t_wide(count + 1);
    int t_length = count > 0 ? MultiByteToWideChar(1252, 0, reinterpret_cast<const char*>(text), int(count),
                                                   t_wide.data(), int(count))
                             : 0;
    if (t_length < 0) t_length = 0;
    uint32_t t_string = 76, t_size = t_string + (uint32_t(t_length) * 2 + 3) / 4 * 4;
    Put32(out, kEmrExtTextOutW);
    Put32(out, t_size);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0); // bounds
    Put32(out, GM_COMPATIBLE);
    Put32(out, 0);
    Put32(out, 0); // scales
    Put32(out, uint32_t(x));
    Put32(out, uint32_t(y));
    Put32(out, uint32_t(t_length));
    Put32(out, t_string);
    Put32(out, options);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0); // rectangle
    Put32(out, 0);     // no advances
    size_t t_at = out.size();
    out.resize(t_at + (t_size - t_string), 0);
    std::memcpy(out.data() + t_at, t_wide.data(), size_t(t_length) * 2);
}

// A DIB record: the source rectangle of the packed DIB at `dib` (header, colours, bits).
bool EmitDIB(std::vector<uint8_t>& out, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx,
             int32_t sy, int32_t swidth, int32_t sheight, uint32_t rop, const uint8_t* dib, size_t dib_size)
{
    if (dib_size < sizeof(BITMAPINFOHEADER)) return false;
    uint32_t t_header = U32(dib);
    uint32_t t_bits_per_pixel = U16(dib + 14), t_used = U32(dib + 32);
    if (t_header < sizeof(BITMAPINFOHEADER) || t_header > dib_size) return false;
    uint32_t t_colours = t_bits_per_pixel <= 8 ? (t_used != 0 ? t_used : 1u << t_bits_per_pixel) : 0;
    if (t_colours > 256) return false;
    size_t t_info = size_t(t_header) + size_t(t_colours) * 4;
    if (t_info > dib_size) return false;
    size_t t_bits = dib_size - t_info;
    uint32_t t_info_padded = uint32_t((t_info + 3) / 4 * 4), t_bits_padded = uint32_t((t_bits + 3) / 4 * 4);
    uint32_t t_fixed = 80;
    Put32(out, kEmrStretchDIBits);
    Put32(out, t_fixed + t_info_padded + t_bits_padded);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0); // bounds
    for (int32_t t_value : {x, y, sx, sy, swidth, sheight})
        Put32(out, uint32_t(t_value));
    Put32(out, t_fixed);
    Put32(out, uint32_t(t_info));
    Put32(out, t_fixed + t_info_padded);
    Put32(out, uint32_t(t_bits));
    Put32(out, DIB_RGB_COLORS);
    Put32(out, rop);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    size_t t_at = out.size();
    out.resize(t_at + t_info_padded + t_bits_padded, 0);
    std::memcpy(out.data() + t_at, dib, t_info);
    std::memcpy(out.data() + t_at + t_info_padded, dib + t_info, t_bits);
    return true;
}

// The size of a packed DIB's header with its colour table, or 0 when the header does not hold in
// `size` bytes.
size_t PackedInfoSize(const uint8_t* dib, size_t size)
{
    if (size < sizeof(BITMAPINFOHEADER)) return 0;
    uint32_t t_header = U32(dib), t_bits_per_pixel = U16(dib + 14), t_used = U32(dib + 32);
    if (t_header < sizeof(BITMAPINFOHEADER) || t_header > size) return 0;
    uint32_t t_colours = t_bits_per_pixel <= 8 ? (t_used != 0 ? t_used : 1u << t_bits_per_pixel) : 0;
    if (t_colours > 256) return 0;
    size_t t_info = size_t(t_header) + size_t(t_colours) * 4;
    return t_info <= size ? t_info : 0;
}

// A DIB pattern brush record for the table entry, over the packed DIB at `dib`.
void EmitPatternBrush(std::vector<uint8_t>& out, uint32_t handle, uint32_t usage, const uint8_t* dib,
                      size_t dib_size)
{
    size_t t_info = PackedInfoSize(dib, dib_size);
    if (t_info == 0) return;
    size_t t_bits = dib_size - t_info;
    uint32_t t_info_padded = uint32_t((t_info + 3) / 4 * 4), t_bits_padded = uint32_t((t_bits + 3) / 4 * 4);
    constexpr uint32_t t_fixed = 32;
    Put32(out, kEmrCreateDIBPatternBrushPt);
    Put32(out, t_fixed + t_info_padded + t_bits_padded);
    Put32(out, handle);
    Put32(out, usage);
    Put32(out, t_fixed);
    Put32(out, uint32_t(t_info));
    Put32(out, t_fixed + t_info_padded);
    Put32(out, uint32_t(t_bits));
    size_t t_at = out.size();
    out.resize(t_at + t_info_padded + t_bits_padded, 0);
    std::memcpy(out.data() + t_at, dib, t_info);
    std::memcpy(out.data() + t_at + t_info_padded, dib + t_info, t_bits);
}

// A pattern brush record for the table entry, over a device-dependent bitmap of a Windows
// record: its 14-byte header (type, width, height, bytes a row, planes, bits a pixel, a pointer),
// 18 reserved bytes, then rows of whole 16-bit words from the top. One bit a pixel is a pattern in
// the text and background colours; 24 or 32 bits are colours (blue, green, red). Other layouts
// depend on a device's palette and give no brush.
void EmitBitmapPatternBrush(std::vector<uint8_t>& out, uint32_t handle, const uint8_t* p, size_t size)
{
    constexpr size_t t_fixed = 32;
    if (size < t_fixed) return;
    int32_t t_width = I16(p + 2), t_height = I16(p + 4);
    uint32_t t_stride = U16(p + 6), t_planes = p[8], t_depth = p[9];
    if (t_width <= 0 || t_height <= 0 || t_width > kMaxPatternSide || t_height > kMaxPatternSide ||
        t_planes != 1 || (t_depth != 1 && t_depth != 24 && t_depth != 32))
        return;
    uint32_t t_needed = (uint32_t(t_width) * t_depth + 15) / 16 * 2;
    if (t_stride < t_needed || size_t(t_stride) * size_t(t_height) > size - t_fixed) return;
    // As a top-down DIB: rows of whole 32-bit words, two colours for one bit a pixel.
    uint32_t t_row = (uint32_t(t_width) * t_depth + 31) / 32 * 4;
    uint32_t t_colours = t_depth == 1 ? 2 : 0;
    uint32_t t_info = 40 + t_colours * 4, t_bits = t_row * uint32_t(t_height);
    Put32(out, t_depth == 1 ? kEmrCreateMonoBrush : kEmrCreateDIBPatternBrushPt);
    Put32(out, 32 + t_info + t_bits);
    Put32(out, handle);
    Put32(out, DIB_RGB_COLORS);
    Put32(out, 32);
    Put32(out, t_info);
    Put32(out, 32 + t_info);
    Put32(out, t_bits);
    for (uint32_t t_word : {40u, uint32_t(t_width), uint32_t(-t_height), 1u | t_depth << 16, uint32_t(BI_RGB),
                            t_bits, 0u, 0u, t_colours, 0u})
        Put32(out, t_word);
    if (t_depth == 1) {
        Put32(out, 0x000000u);
        Put32(out, 0xFFFFFFu);
    }
    for (int32_t y = 0; y < t_height; ++y) {
        size_t t_at = out.size();
        out.resize(t_at + t_row, 0);
        std::memcpy(out.data() + t_at, p + t_fixed + size_t(y) * t_stride, t_needed);
    }
}

// The rectangles of a Windows region object: its 20-byte head (chain, type, count, size, scan count,
// widest scan, bounds), then scans of a line count, top, bottom, pairs of left and right, and the
// count again. Scans that do not hold in the record end the region.
void ReadWindowsRegion(const uint8_t* p, size_t size, std::vector<RECT>& r_rects)
{
    if (size < 22) return;
    uint32_t t_scans = U16(p + 10);
    size_t t_at = 22;
    for (uint32_t i = 0; i < t_scans && t_at + 6 <= size; ++i) {
        uint32_t t_count = U16(p + t_at);
        int32_t t_top = I16(p + t_at + 2), t_bottom = I16(p + t_at + 4);
        if (t_count % 2 != 0 || t_at + 6 + size_t(t_count) * 2 + 2 > size) return;
        for (uint32_t k = 0; k + 1 < t_count; k += 2) {
            int32_t t_left = I16(p + t_at + 6 + k * 2), t_right = I16(p + t_at + 8 + k * 2);
            if (t_left < t_right && t_top < t_bottom)
                r_rects.push_back(RECT{t_left, t_top, t_right, t_bottom});
        }
        t_at += 6 + size_t(t_count) * 2 + 2;
    }
}

// An enhanced region record: the words before the region's size, the size, the words after it,
// then the region data. Nothing for a slot without a region.
void EmitRegionRecord(std::vector<uint8_t>& out, uint32_t type, const std::vector<RECT>* rects,
                      std::initializer_list<uint32_t> before, std::initializer_list<uint32_t> after = {})
{
    if (rects == nullptr) return;
    uint32_t t_data = uint32_t(32 + rects->size() * 16);
    Put32(out, type);
    Put32(out, uint32_t(8 + 4 * (before.size() + 1 + after.size())) + t_data);
    if (type == kEmrExtSelectClipRgn) {
        // The region's size comes first, then the mode.
        Put32(out, t_data);
        for (uint32_t t_word : before)
            Put32(out, t_word);
    } else {
        for (uint32_t t_word : before)
            Put32(out, t_word);
        Put32(out, t_data);
    }
    for (uint32_t t_word : after)
        Put32(out, t_word);
    for (uint32_t t_word : {32u, 1u, uint32_t(rects->size()), uint32_t(rects->size() * 16), 0u, 0u, 0u, 0u})
        Put32(out, t_word);
    for (const RECT& t_rect : *rects)
        for (LONG t_value : {t_rect.left, t_rect.top, t_rect.right, t_rect.bottom})
            Put32(out, uint32_t(t_value));
}

// Converts the records of a Windows metafile (its 18-byte header first) into enhanced records;
// the first window origin and extent become the frame. False for data that is not a metafile.
bool ConvertWindowsMetafile(const uint8_t* data, size_t size, const METAFILEPICT* picture,
                            MetaFileRecord& r_file)
{
    if (size < 18 || size > kMaxBytes) return false;
    uint16_t t_type = U16(data), t_header_words = U16(data + 2);
    if ((t_type != 1 && t_type != 2) || t_header_words != 9) return false;
    std::vector<uint8_t> t_body;
    // Windows objects take the lowest free slot of the table; enhanced handles count from 1.
    std::vector<bool> t_slots;
    bool t_has_origin = false, t_has_extent = false;
    int32_t t_org_x = 0, t_org_y = 0, t_ext_x = 0, t_ext_y = 0;
    // The rectangles of each region object, by enhanced handle; none for a slot that holds no region.
    std::vector<std::vector<RECT>> t_regions;
    auto region_of = [&](uint16_t index) -> const std::vector<RECT>* {
        size_t t_handle = size_t(index) + 1;
        return t_handle < t_regions.size() && !t_regions[t_handle].empty() ? &t_regions[t_handle] : nullptr;
    };
    auto take_slot = [&]() -> uint32_t {
        for (size_t i = 0; i < t_slots.size(); ++i)
            if (!t_slots[i]) {
                t_slots[i] = true;
                return uint32_t(i + 1);
            }
        if (t_slots.size() >= kMaxHandles - 1) return 0;
        t_slots.push_back(true);
        return uint32_t(t_slots.size());
    };
    size_t t_offset = 18;
    bool t_ended = false;
    while (t_offset + 6 <= size) {
        uint32_t t_words = U32(data + t_offset);
        uint16_t t_function = U16(data + t_offset + 4);
        if (t_words < 3 || t_words > (size - t_offset) / 2) return false;
        const uint8_t* p = data + t_offset + 6; // the parameters, 16-bit words
        size_t t_params = size_t(t_words) * 2 - 6;
        t_offset += size_t(t_words) * 2;
        if (t_function == 0) {
            t_ended = true;
            break;
        }
        auto has = [&](size_t bytes) { return t_params >= bytes; };
        switch (t_function) {
        case 0x020B: // SETWINDOWORG y, x
            if (has(4) && !t_has_origin) t_org_y = I16(p), t_org_x = I16(p + 2), t_has_origin = true;
            break;
        case 0x020C: // SETWINDOWEXT y, x
            if (has(4) && !t_has_extent) t_ext_y = I16(p), t_ext_x = I16(p + 2), t_has_extent = true;
            break;
        case 0x0201: // SETBKCOLOR
            if (has(4)) Emit(t_body, kEmrSetBkColor, {U32(p)});
            break;
        case 0x0209: // SETTEXTCOLOR
            if (has(4)) Emit(t_body, kEmrSetTextColor, {U32(p)});
            break;
        case 0x0102: // SETBKMODE
            if (has(2)) Emit(t_body, kEmrSetBkMode, {U16(p)});
            break;
        case 0x012E: // SETTEXTALIGN
            if (has(2)) Emit(t_body, kEmrSetTextAlign, {U16(p)});
            break;
        case 0x02FA: // CREATEPENINDIRECT style, width x, width y, colour
            if (has(10)) {
                uint32_t t_handle = take_slot();
                if (t_handle != 0)
                    Emit(t_body, kEmrCreatePen, {t_handle, U16(p), uint32_t(I16(p + 2)), 0, U32(p + 6)});
            }
            break;
        case 0x02FC: // CREATEBRUSHINDIRECT style, colour, hatch
            if (has(8)) {
                uint32_t t_handle = take_slot();
                if (t_handle != 0)
                    Emit(t_body, kEmrCreateBrushIndirect, {t_handle, U16(p), U32(p + 2), U16(p + 6)});
            }
            break;
        case 0x02FB: // CREATEFONTINDIRECT: a LOGFONT of 16-bit fields and a native face name
            if (has(18)) {
                uint32_t t_handle = take_slot();
                if (t_handle == 0) break;
                LOGFONTW t_font{};
                t_font.lfHeight = I16(p);
                t_font.lfWidth = I16(p + 2);
                t_font.lfEscapement = I16(p + 4);
                t_font.lfOrientation = I16(p + 6);
                t_font.lfWeight = I16(p + 8);
                t_font.lfItalic = p[10];
                t_font.lfUnderline = p[11];
                t_font.lfStrikeOut = p[12];
                t_font.lfCharSet = p[13];
                size_t t_name = std::min<size_t>(t_params - 18, LF_FACESIZE - 1);
                for (size_t i = 0; i < t_name && p[18 + i] != 0; ++i)
                    t_font.lfFaceName[i] = char16_t(p[18 + i]);
                Put32(t_body, kEmrExtCreateFontIndirectW);
                Put32(t_body, uint32_t(12 + sizeof t_font));
                Put32(t_body, t_handle);
                const uint8_t* t_bytes = reinterpret_cast<const uint8_t*>(&t_font);
                t_body.insert(t_body.end(), t_bytes, t_bytes + sizeof t_font);
            }
            break;
        case 0x0142: // DIBCREATEPATTERNBRUSH style, usage, packed DIB
            if (uint32_t t_handle = take_slot(); t_handle != 0 && has(4))
                EmitPatternBrush(t_body, t_handle, U16(p + 2), p + 4, t_params - 4);
            break;
        case 0x06FF: // CREATEREGION: kept by the converter, written out where a record uses it
            if (uint32_t t_handle = take_slot(); t_handle != 0) {
                if (t_regions.size() <= t_handle) t_regions.resize(t_handle + 1);
                t_regions[t_handle].clear();
                ReadWindowsRegion(p, t_params, t_regions[t_handle]);
            }
            break;
        case 0x012C: // SELECTCLIPREGION region
            if (has(2)) EmitRegionRecord(t_body, kEmrExtSelectClipRgn, region_of(U16(p)), {RGN_COPY});
            break;
        case 0x0228: // FILLREGION region, brush
            if (has(4))
                EmitRegionRecord(t_body, kEmrFillRgn, region_of(U16(p)), {0, 0, 0, 0},
                                 {uint32_t(U16(p + 2)) + 1});
            break;
        case 0x012B: // PAINTREGION region
            if (has(2)) EmitRegionRecord(t_body, kEmrPaintRgn, region_of(U16(p)), {0, 0, 0, 0});
            break;
        case 0x0429: // FRAMEREGION region, brush, height, width
            if (has(8))
                EmitRegionRecord(
                    t_body, kEmrFrameRgn, region_of(U16(p)), {0, 0, 0, 0},
                    {uint32_t(U16(p + 2)) + 1, uint32_t(int32_t(I16(p + 6))), uint32_t(int32_t(I16(p + 4)))});
            break;
        case 0x012A: // INVERTREGION region
            if (has(2)) EmitRegionRecord(t_body, kEmrInvertRgn, region_of(U16(p)), {0, 0, 0, 0});
            break;
        case 0x00F7: // CREATEPALETTE start, count, entries
            if (uint32_t t_handle = take_slot(); t_handle != 0) {
                // The object takes its slot even when its entries do not hold in the record.
                uint32_t t_count = has(4) ? U16(p + 2) : 0;
                if (t_count > (t_params - 4) / 4) t_count = 0;
                Put32(t_body, kEmrCreatePalette);
                Put32(t_body, 16 + t_count * 4);
                Put32(t_body, t_handle);
                Put32(t_body, 0x0300u | t_count << 16);
                if (t_count > 0) t_body.insert(t_body.end(), p + 4, p + 4 + size_t(t_count) * 4);
            }
            break;
        case 0x0234: // SELECTPALETTE palette
            if (has(2)) Emit(t_body, kEmrSelectPalette, {uint32_t(U16(p)) + 1});
            break;
        case 0x0035: // REALIZEPALETTE
            Emit(t_body, kEmrRealizePalette, {});
            break;
        case 0x01F9: // CREATEPATTERNBRUSH: a device-dependent bitmap's header, reserved bytes, its rows
            if (uint32_t t_handle = take_slot(); t_handle != 0)
                EmitBitmapPatternBrush(t_body, t_handle, p, t_params);
            break;
        case 0x012D: // SELECTOBJECT; a region selected becomes the clip
            if (has(2) && region_of(U16(p)) != nullptr)
                EmitRegionRecord(t_body, kEmrExtSelectClipRgn, region_of(U16(p)), {RGN_COPY});
            else if (has(2))
                Emit(t_body, kEmrSelectObject, {uint32_t(U16(p)) + 1});
            break;
        case 0x01F0: // DELETEOBJECT
            if (has(2)) {
                uint16_t t_index = U16(p);
                if (t_index < t_slots.size()) t_slots[t_index] = false;
                if (size_t(t_index) + 1 < t_regions.size()) t_regions[size_t(t_index) + 1].clear();
                Emit(t_body, kEmrDeleteObject, {uint32_t(t_index) + 1});
            }
            break;
        case 0x0214: // MOVETO y, x
            if (has(4))
                Emit(t_body, kEmrMoveToEx, {uint32_t(int32_t(I16(p + 2))), uint32_t(int32_t(I16(p)))});
            break;
        case 0x0213: // LINETO y, x
            if (has(4)) Emit(t_body, kEmrLineTo, {uint32_t(int32_t(I16(p + 2))), uint32_t(int32_t(I16(p)))});
            break;
        case 0x041B: // RECTANGLE bottom, right, top, left
        case 0x0418: // ELLIPSE
        case 0x0416: // INTERSECTCLIPRECT
            if (has(8)) {
                uint32_t t_kind = t_function == 0x041B   ? kEmrRectangle
                                  : t_function == 0x0418 ? kEmrEllipse
                                                         : kEmrIntersectClipRect;
                Emit(t_body, t_kind,
                     {uint32_t(int32_t(I16(p + 6))), uint32_t(int32_t(I16(p + 4))),
                      uint32_t(int32_t(I16(p + 2))), uint32_t(int32_t(I16(p)))});
            }
            break;
        case 0x061C: // ROUNDRECT height, width, bottom, right, top, left
            if (has(12))
                Emit(t_body, kEmrRoundRect,
                     {uint32_t(int32_t(I16(p + 10))), uint32_t(int32_t(I16(p + 8))),
                      uint32_t(int32_t(I16(p + 6))), uint32_t(int32_t(I16(p + 4))),
                      uint32_t(int32_t(I16(p + 2))), uint32_t(int32_t(I16(p)))});
            break;
        case 0x0324: // POLYGON count, points
        case 0x0325: // POLYLINE
            if (has(2)) {
                uint32_t t_count = U16(p);
                if (t_params - 2 < size_t(t_count) * 4) return false;
                EmitPoints16(t_body, t_function == 0x0324 ? kEmrPolygon16 : kEmrPolyline16, p + 2, t_count);
            }
            break;
        case 0x001E: // SAVEDC
            Emit(t_body, kEmrSaveDC, {});
            break;
        case 0x0127: // RESTOREDC
            if (has(2)) Emit(t_body, kEmrRestoreDC, {uint32_t(int32_t(I16(p)))});
            break;
        case 0x0521: // TEXTOUT count, string (even length), y, x
            if (has(2)) {
                uint32_t t_count = U16(p);
                size_t t_padded = (size_t(t_count) + 1) / 2 * 2;
                if (t_params < 2 + t_padded + 4) return false;
                EmitText(t_body, I16(p + 2 + t_padded + 2), I16(p + 2 + t_padded), p + 2, t_count, 0);
            }
            break;
        case 0x0A32: // EXTTEXTOUT y, x, count, options, [rectangle], string
            if (has(8)) {
                uint32_t t_count = U16(p + 4), t_options = U16(p + 6);
                size_t t_text = 8 + ((t_options & (ETO_OPAQUE | ETO_CLIPPED)) != 0 ? 8 : 0);
                if (t_params < t_text + t_count) return false;
                EmitText(t_body, I16(p + 2), I16(p), p + t_text, t_count, 0);
            }
            break;
        case 0x0F43: // STRETCHDIB rop, usage, src h, w, y, x, dest h, w, y, x, DIB
            if (has(22))
                EmitDIB(t_body, I16(p + 20), I16(p + 18), I16(p + 16), I16(p + 14), I16(p + 12), I16(p + 10),
                        I16(p + 8), I16(p + 6), U32(p), p + 22, t_params - 22);
            break;
        case 0x0B41: // DIBSTRETCHBLT rop, src h, w, y, x, dest h, w, y, x, DIB
            if (has(20))
                EmitDIB(t_body, I16(p + 18), I16(p + 16), I16(p + 14), I16(p + 12), I16(p + 10), I16(p + 8),
                        I16(p + 6), I16(p + 4), U32(p), p + 20, t_params - 20);
            break;
        default:
            break; // records the player does not draw
        }
        if (t_body.size() > kMaxBytes) return false;
    }
    if (!t_ended) return false;
    Emit(t_body, kEmrEof, {0, 16, 16});

    if (t_has_extent && t_ext_x != 0 && t_ext_y != 0) {
        r_file.frame_left = t_org_x, r_file.frame_top = t_org_y;
        r_file.frame_width = t_ext_x, r_file.frame_height = t_ext_y;
    } else {
        // No window: the picture's size (hundredths of a millimetre) at 96 units an inch.
        double t_width = picture != nullptr ? picture->xExt * 96.0 / 2540 : 0;
        double t_height = picture != nullptr ? picture->yExt * 96.0 / 2540 : 0;
        r_file.frame_left = t_has_origin ? t_org_x : 0, r_file.frame_top = t_has_origin ? t_org_y : 0;
        r_file.frame_width = t_width >= 1 ? t_width : 1, r_file.frame_height = t_height >= 1 ? t_height : 1;
    }
    r_file.handles = uint32_t(t_slots.size() + 1);
    // A header of the enhanced form, then the records.
    std::vector<uint8_t>& t_out = r_file.records;
    Put32(t_out, kEmrHeader);
    Put32(t_out, kHeaderSize);
    for (int i = 0; i < 8; ++i)
        Put32(t_out, 0); // bounds and frame: the player keeps its own frame
    Put32(t_out, kEnhancedSignature);
    Put32(t_out, 0x10000);
    Put32(t_out, uint32_t(kHeaderSize + t_body.size()));
    Put32(t_out, 0);              // records
    Put32(t_out, r_file.handles); // and the reserved half-word
    for (int i = 0; i < 7; ++i)
        Put32(t_out, 0); // description, palette, device sizes
    t_out.insert(t_out.end(), t_body.begin(), t_body.end());
    return true;
}

// ---- Playing.

struct Affine
{
    double xx = 1, yx = 0, xy = 0, yy = 1, dx = 0, dy = 0; // x' = xx x + xy y + dx, y' = yx x + yy y + dy
    Affine Then(const Affine& next) const
    {
        return Affine{next.xx * xx + next.xy * yx,           next.yx * xx + next.yy * yx,
                      next.xx * xy + next.xy * yy,           next.yx * xy + next.yy * yy,
                      next.xx * dx + next.xy * dy + next.dx, next.yx * dx + next.yy * dy + next.dy};
    }
    void Apply(double x, double y, double& r_x, double& r_y) const
    {
        r_x = xx * x + xy * y + dx;
        r_y = yx * x + yy * y + dy;
    }
};

// The mapping state a record can change, kept by the player (SaveDC and RestoreDC keep it too).
struct MappingState
{
    int map_mode = MM_TEXT;
    double window_x = 0, window_y = 0, window_w = 1, window_h = 1;
    double viewport_x = 0, viewport_y = 0, viewport_w = 1, viewport_h = 1;
    Affine world;
};

class Player
{
public:
    Player(HDC dc, const MetaFileRecord& file, const RECT& rect) : m_dc(dc), m_file(file)
    {
        m_objects.assign(std::max<uint32_t>(file.handles, 1), nullptr);
        m_level = SaveDC(dc);
        m_old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
        m_old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        {
            std::lock_guard<std::mutex> t_guard(GdiLock());
            if (DeviceContextRecord* t_dc = GdiDeviceContext(dc)) {
                m_old_text = t_dc->text_color, m_old_bk = t_dc->bk_color, m_old_mode = t_dc->bk_mode;
                m_old_align = t_dc->align, m_old_font = t_dc->font;
                m_initial_clipped = t_dc->draw.clipped, m_initial_clip = t_dc->draw.clip;
            }
        }
        // The frame onto the rectangle.
        m_place.xx = (rect.right - rect.left) / file.frame_width;
        m_place.yy = (rect.bottom - rect.top) / file.frame_height;
        m_place.dx = rect.left - file.frame_left * m_place.xx;
        m_place.dy = rect.top - file.frame_top * m_place.yy;
        SetTextAlign(dc, TA_TOP);
        SetBkMode(dc, OPAQUE);
    }

    ~Player()
    {
        if (m_path) AbortPath(m_dc);
        SelectObject(m_dc, m_old_pen);
        SelectObject(m_dc, m_old_brush);
        if (m_old_font != nullptr) SelectObject(m_dc, m_old_font);
        for (HGDIOBJ t_object : m_objects)
            if (t_object != nullptr) DeleteObject(t_object);
        if (m_scaled_font != nullptr) DeleteObject(m_scaled_font);
        SetTextColor(m_dc, m_old_text);
        SetBkColor(m_dc, m_old_bk);
        SetBkMode(m_dc, m_old_mode);
        SetTextAlign(m_dc, m_old_align);
        if (m_level > 0) RestoreDC(m_dc, m_level);
    }

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    HANDLETABLE* Table() { return reinterpret_cast<HANDLETABLE*>(m_objects.data()); }
    const MetaFileRecord& File() const { return m_file; }

    void Play(const uint8_t* r, uint32_t size);

private:
    // Logical units of the picture to the context's logical units.
    Affine Transform() const
    {
        const MappingState& s = m_state;
        Affine t_map;
        double t_sx = 1, t_sy = 1;
        switch (s.map_mode) {
        case MM_ISOTROPIC:
        case MM_ANISOTROPIC:
            t_sx = s.viewport_w / s.window_w, t_sy = s.viewport_h / s.window_h;
            if (s.map_mode == MM_ISOTROPIC) {
                double t_scale = std::min(std::fabs(t_sx), std::fabs(t_sy));
                t_sx = t_sx < 0 ? -t_scale : t_scale;
                t_sy = t_sy < 0 ? -t_scale : t_scale;
            }
            break;
        case 2: // MM_LOMETRIC: tenths of a millimetre, y up, at 96 units an inch
            t_sx = 96 / 254.0, t_sy = -t_sx;
            break;
        case 3: // MM_HIMETRIC
            t_sx = 96 / 2540.0, t_sy = -t_sx;
            break;
        case 4: // MM_LOENGLISH
            t_sx = 0.96, t_sy = -t_sx;
            break;
        case 5: // MM_HIENGLISH
            t_sx = 0.096, t_sy = -t_sx;
            break;
        case 6: // MM_TWIPS
            t_sx = 96 / 1440.0, t_sy = -t_sx;
            break;
        default:
            break;
        }
        t_map.xx = t_sx, t_map.yy = t_sy;
        t_map.dx = s.viewport_x - s.window_x * t_sx;
        t_map.dy = s.viewport_y - s.window_y * t_sy;
        return s.world.Then(t_map).Then(m_place);
    }

    POINT Map(double x, double y) const
    {
        double t_x, t_y;
        Transform().Apply(x, y, t_x, t_y);
        return POINT{Coordinate(t_x), Coordinate(t_y)};
    }

    // The box of a rectangle's transformed corners.
    RECT MapRect(const uint8_t* p) const
    {
        POINT a = Map(I32(p), I32(p + 4)), b = Map(I32(p + 8), I32(p + 12));
        return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    double Scale() const
    {
        Affine t = Transform();
        return std::sqrt(std::fabs(t.xx * t.yy - t.xy * t.yx));
    }

    bool White() const
    {
        std::lock_guard<std::mutex> t_guard(GdiLock());
        DeviceContextRecord* t_dc = GdiDeviceContext(m_dc);
        return t_dc != nullptr && t_dc->draw.rop2 == R2_WHITE;
    }

    // Makes `object` the table's entry `index` (a former one deleted); false for an index outside it.
    void Store(uint32_t index, HGDIOBJ object)
    {
        if (index == 0 || index >= m_objects.size() || object == nullptr) {
            if (object != nullptr) DeleteObject(object);
            return;
        }
        if (m_objects[index] != nullptr) {
            Deselect(m_objects[index]);
            DeleteObject(m_objects[index]);
        }
        m_objects[index] = object;
    }

    // Puts stock objects in the place of one about to be deleted.
    void Deselect(HGDIOBJ object)
    {
        if (object == m_pen) SelectObject(m_dc, GetStockObject(BLACK_PEN)), m_pen = nullptr;
        if (object == m_brush) SelectObject(m_dc, GetStockObject(WHITE_BRUSH)), m_brush = nullptr;
        if (object == m_font) {
            if (m_old_font != nullptr) SelectObject(m_dc, m_old_font);
            m_font = nullptr;
        }
    }

    void Points(const uint8_t* r, uint32_t size, bool wide, bool polygon)
    {
        if (size < 28) return;
        uint32_t t_count = U32(r + 24), t_each = wide ? 8 : 4;
        if (t_count < 2 || t_count > (size - 28) / t_each) return;
        std::vector<POINT> t_points(t_count);
        for (uint32_t i = 0; i < t_count; ++i) {
            const uint8_t* p = r + 28 + i * t_each;
            t_points[i] = wide ? Map(I32(p), I32(p + 4)) : Map(I16(p), I16(p + 2));
        }
        if (polygon)
            Polygon(m_dc, t_points.data(), int(t_count));
        else
            Polyline(m_dc, t_points.data(), int(t_count));
    }

    void Beziers(const uint8_t* r, uint32_t size, bool wide, bool from_current)
    {
        if (size < 28) return;
        uint32_t t_count = U32(r + 24), t_each = wide ? 8 : 4;
        if (t_count == 0 || t_count > (size - 28) / t_each) return;
        std::vector<POINT> t_points(t_count);
        for (uint32_t i = 0; i < t_count; ++i) {
            const uint8_t* p = r + 28 + i * t_each;
            t_points[i] = wide ? Map(I32(p), I32(p + 4)) : Map(I16(p), I16(p + 2));
        }
        if (from_current)
            PolyBezierTo(m_dc, t_points.data(), t_count);
        else
            PolyBezier(m_dc, t_points.data(), t_count);
    }

    void Text(const uint8_t* r, uint32_t size);
    void DIB(const uint8_t* r, uint32_t size);
    void PatternBrush(const uint8_t* r, uint32_t size, bool mono);
    HRGN Region(const uint8_t* data, uint32_t size, bool device = true);
    void SelectClip(HRGN region, int mode);
    void PaintRegion(HRGN region, HGDIOBJ brush);
    void Clip(const uint8_t* r);
    void SelectFont(HGDIOBJ font);

    HDC m_dc;
    const MetaFileRecord& m_file;
    std::vector<HGDIOBJ> m_objects;
    MappingState m_state;
    std::vector<MappingState> m_saved;
    Affine m_place;
    int m_level = 0;
    HGDIOBJ m_old_pen = nullptr, m_old_brush = nullptr, m_old_font = nullptr;
    HGDIOBJ m_pen = nullptr, m_brush = nullptr, m_font = nullptr;
    HFONT m_scaled_font = nullptr;
    COLORREF m_old_text = 0, m_old_bk = 0;
    int m_old_mode = OPAQUE;
    UINT m_old_align = TA_TOP;
    // The clip the picture was played into, which its own clips stay inside.
    bool m_initial_clipped = false;
    std::vector<RECT> m_initial_clip;
    bool m_path = false; // the picture began a path
};

HRGN Player::Region(const uint8_t* data, uint32_t size, bool device)
{
    // Region data: a 32-byte header (size, type, count, bytes, bounds) and its rectangles, in the
    // reference device's pixels, which the frame maps onto the rectangle played into; then, for
    // clips, into the context's device pixels.
    if (size < 32) return nullptr;
    uint32_t t_count = U32(data + 8);
    if (U32(data + 4) != RDH_RECTANGLES || t_count > (size - 32) / 16) return nullptr;
    std::vector<uint8_t> t_buffer(32 + size_t(t_count) * 16, 0);
    RGNDATAHEADER t_header{32, RDH_RECTANGLES, t_count, t_count * 16, RECT{0, 0, 0, 0}};
    std::memcpy(t_buffer.data(), &t_header, sizeof t_header);
    for (uint32_t i = 0; i < t_count; ++i) {
        const uint8_t* q = data + 32 + size_t(i) * 16;
        double x0, y0, x1, y1;
        m_place.Apply(I32(q), I32(q + 4), x0, y0);
        m_place.Apply(I32(q + 8), I32(q + 12), x1, y1);
        POINT t_corners[2] = {{Coordinate(x0), Coordinate(y0)}, {Coordinate(x1), Coordinate(y1)}};
        if (device) LPtoDP(m_dc, t_corners, 2);
        RECT t_rect{std::min(t_corners[0].x, t_corners[1].x), std::min(t_corners[0].y, t_corners[1].y),
                    std::max(t_corners[0].x, t_corners[1].x), std::max(t_corners[0].y, t_corners[1].y)};
        std::memcpy(t_buffer.data() + 32 + size_t(i) * 16, &t_rect, sizeof t_rect);
    }
    return ExtCreateRegion(nullptr, DWORD(t_buffer.size()),
                           reinterpret_cast<const RGNDATA*>(t_buffer.data()));
}

void Player::SelectClip(HRGN region, int mode)
{
    // A copy without a region goes back to the clip the picture began with.
    if (region != nullptr || mode == RGN_COPY) ExtSelectClipRgn(m_dc, region, mode);
    if (!m_initial_clipped) return;
    std::vector<uint8_t> t_buffer(32 + m_initial_clip.size() * 16, 0);
    RGNDATAHEADER t_header{32, RDH_RECTANGLES, DWORD(m_initial_clip.size()),
                           DWORD(m_initial_clip.size() * 16), RECT{0, 0, 0, 0}};
    std::memcpy(t_buffer.data(), &t_header, sizeof t_header);
    if (!m_initial_clip.empty())
        std::memcpy(t_buffer.data() + 32, m_initial_clip.data(), m_initial_clip.size() * 16);
    HRGN t_initial =
        ExtCreateRegion(nullptr, DWORD(t_buffer.size()), reinterpret_cast<const RGNDATA*>(t_buffer.data()));
    if (t_initial == nullptr) return;
    ExtSelectClipRgn(m_dc, t_initial, RGN_AND);
    DeleteObject(t_initial);
}

void Player::PaintRegion(HRGN region, HGDIOBJ brush)
{
    // The region's bounds filled with the brush inside the region, without an outline.
    if (brush == nullptr) return;
    SaveDC(m_dc);
    ExtSelectClipRgn(m_dc, region, RGN_AND);
    RECT t_box;
    RECT t_region_box;
    if (GetRgnBox(region, &t_region_box) != NULLREGION && GetClipBox(m_dc, &t_box) != RGN_ERROR) {
        HGDIOBJ t_old_brush = SelectObject(m_dc, brush);
        HGDIOBJ t_old_pen = SelectObject(m_dc, GetStockObject(NULL_PEN));
        Rectangle(m_dc, t_box.left, t_box.top, t_box.right, t_box.bottom);
        SelectObject(m_dc, t_old_pen);
        SelectObject(m_dc, t_old_brush);
    }
    RestoreDC(m_dc, -1);
}

void Player::PatternBrush(const uint8_t* r, uint32_t size, bool mono)
{
    // Handle, usage, then the offsets and sizes of the header with its colours and of the rows.
    if (size < 32) return;
    uint32_t t_info = U32(r + 16), t_info_size = U32(r + 20), t_bits = U32(r + 24), t_bits_size = U32(r + 28);
    if (t_info > size || t_info_size > size - t_info || t_bits > size || t_bits_size > size - t_bits) return;
    size_t t_header_size = PackedInfoSize(r + t_info, t_info_size);
    if (t_header_size == 0) return;
    BITMAPINFOHEADER h;
    std::memcpy(&h, r + t_info, sizeof h);
    if (h.biWidth <= 0 || h.biWidth > kMaxPatternSide || h.biHeight == 0 || h.biHeight > kMaxPatternSide ||
        h.biHeight < -kMaxPatternSide || h.biPlanes != 1 || h.biCompression != BI_RGB)
        return;
    uint32_t t_depth = h.biBitCount;
    if (t_depth != 1 && t_depth != 4 && t_depth != 8 && t_depth != 24 && t_depth != 32) return;
    uint64_t t_row = (uint64_t(h.biWidth) * t_depth + 31) / 32 * 4;
    uint32_t t_rows = uint32_t(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    if (t_row * t_rows > t_bits_size) return;
    HBRUSH t_brush = nullptr;
    if (mono && t_depth == 1) {
        // Drawn in the text and background colours: a 1-bit bitmap of 16-bit rows, top row first.
        uint32_t t_words = (uint32_t(h.biWidth) + 15) / 16 * 2;
        std::vector<uint8_t> t_rows_bytes(size_t(t_words) * t_rows, 0);
        for (uint32_t y = 0; y < t_rows; ++y) {
            uint32_t t_source = h.biHeight > 0 ? t_rows - 1 - y : y;
            std::memcpy(t_rows_bytes.data() + size_t(y) * t_words, r + t_bits + size_t(t_source) * t_row,
                        std::min<size_t>(t_words, t_row));
        }
        HBITMAP t_bitmap = CreateBitmap(h.biWidth, int(t_rows), 1, 1, t_rows_bytes.data());
        if (t_bitmap != nullptr) {
            t_brush = CreatePatternBrush(t_bitmap);
            DeleteObject(t_bitmap);
        }
    } else {
        std::vector<uint8_t> t_packed(t_header_size + size_t(t_row) * t_rows);
        std::memcpy(t_packed.data(), r + t_info, t_header_size);
        std::memcpy(t_packed.data() + t_header_size, r + t_bits, size_t(t_row) * t_rows);
        t_brush = CreateDIBPatternBrushPt(t_packed.data(), DIB_RGB_COLORS);
    }
    Store(U32(r + 8), t_brush);
}

void Player::Clip(const uint8_t* p)
{
    // Intersects the context's clip with the rectangle in device pixels.
    RECT t_box = MapRect(p);
    POINT t_corners[2] = {{t_box.left, t_box.top}, {t_box.right, t_box.bottom}};
    LPtoDP(m_dc, t_corners, 2);
    RECT t_device{std::min(t_corners[0].x, t_corners[1].x), std::min(t_corners[0].y, t_corners[1].y),
                  std::max(t_corners[0].x, t_corners[1].x), std::max(t_corners[0].y, t_corners[1].y)};
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(m_dc);
    if (t_dc == nullptr) return;
    if (!t_dc->draw.clipped) {
        t_dc->draw.clipped = true;
        t_dc->draw.clip = {t_device};
        return;
    }
    std::vector<RECT> t_kept;
    for (const RECT& t_rect : t_dc->draw.clip) {
        RECT t_part{std::max(t_rect.left, t_device.left), std::max(t_rect.top, t_device.top),
                    std::min(t_rect.right, t_device.right), std::min(t_rect.bottom, t_device.bottom)};
        if (t_part.left < t_part.right && t_part.top < t_part.bottom) t_kept.push_back(t_part);
    }
    t_dc->draw.clip = std::move(t_kept);
}

void Player::SelectFont(HGDIOBJ font)
{
    // The font is made again at its height under the player's scale.
    LOGFONTW t_logfont{};
    {
        std::lock_guard<std::mutex> t_guard(GdiLock());
        FontRecord* t_font = GdiFont(font);
        if (t_font == nullptr) return;
        t_logfont = t_font->logfont;
    }
    Affine t = Transform();
    t_logfont.lfHeight = Coordinate(t_logfont.lfHeight * std::fabs(t.yy));
    t_logfont.lfWidth = Coordinate(t_logfont.lfWidth * std::fabs(t.xx));
    if (t_logfont.lfHeight == 0) t_logfont.lfHeight = -1;
    HFONT t_scaled = CreateFontIndirectW(&t_logfont);
    if (t_scaled == nullptr) return;
    SelectObject(m_dc, t_scaled);
    if (m_scaled_font != nullptr) DeleteObject(m_scaled_font);
    m_scaled_font = t_scaled;
    m_font = font;
}

void Player::Text(const uint8_t* r, uint32_t size)
{
    if (size < 76) return;
    const uint8_t* t_text = r + 36; // the text's own block after bounds, mode and scales
    int32_t t_x = I32(t_text), t_y = I32(t_text + 4);
    uint32_t t_count = U32(t_text + 8), t_offset = U32(t_text + 12);
    if (t_count == 0 || t_offset > size || t_count > (size - t_offset) / 2) return;
    std::vector<WCHAR> t_characters(t_count);
    std::memcpy(t_characters.data(), r + t_offset, size_t(t_count) * 2);
    POINT t_at = Map(t_x, t_y);
    if (m_font != nullptr) SelectFont(m_font);
    if (White()) SetTextColor(m_dc, RGB(255, 255, 255));
    TextOutW(m_dc, t_at.x, t_at.y, t_characters.data(), int(t_count));
}

void Player::DIB(const uint8_t* r, uint32_t size)
{
    if (size < 80) return;
    int32_t t_x = I32(r + 24), t_y = I32(r + 28), t_sx = I32(r + 32), t_sy = I32(r + 36);
    int32_t t_sw = I32(r + 40), t_sh = I32(r + 44);
    uint32_t t_info = U32(r + 48), t_info_size = U32(r + 52), t_bits = U32(r + 56), t_bits_size = U32(r + 60);
    int32_t t_w = I32(r + 72), t_h = I32(r + 76);
    if (t_info < 80 || t_info_size < sizeof(BITMAPINFOHEADER) || t_info > size ||
        t_info_size > size - t_info || t_bits > size || t_bits_size > size - t_bits)
        return;
    // The header and its colours, aligned, and the rows it needs, all inside the record.
    std::vector<uint8_t> t_header(std::max<size_t>(t_info_size, sizeof(BITMAPINFO) + 255 * 4), 0);
    std::memcpy(t_header.data(), r + t_info, t_info_size);
    BITMAPINFO* t_bitmap = reinterpret_cast<BITMAPINFO*>(t_header.data());
    const BITMAPINFOHEADER& h = t_bitmap->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > t_info_size || h.biWidth <= 0 ||
        h.biWidth > 32767 || h.biHeight == 0 || h.biHeight > 32767 || h.biHeight < -32767 || h.biPlanes != 1)
        return;
    uint32_t t_depth = h.biBitCount;
    if (t_depth != 1 && t_depth != 4 && t_depth != 8 && t_depth != 24 && t_depth != 32) return;
    uint32_t t_colours = t_depth <= 8 ? (h.biClrUsed != 0 ? h.biClrUsed : 1u << t_depth) : 0;
    if (t_colours > (t_depth <= 8 ? 1u << t_depth : 0u) || h.biSize + size_t(t_colours) * 4 > t_info_size)
        return;
    uint64_t t_row = (uint64_t(h.biWidth) * t_depth + 31) / 32 * 4;
    uint64_t t_rows = uint64_t(h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight);
    if (t_row * t_rows > t_bits_size) return;
    POINT a = Map(t_x, t_y), b = Map(double(t_x) + t_w, double(t_y) + t_h);
    RECT t_box = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (White()) {
        HBRUSH t_white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        FillRect(m_dc, &t_box, t_white);
        return;
    }
    // A mirrored placement keeps its direction.
    int t_left = a.x, t_top = a.y, t_width = b.x - a.x, t_height = b.y - a.y;
    StretchDIBits(m_dc, t_left, t_top, t_width, t_height, t_sx, t_sy, t_sw, t_sh, r + t_bits, t_bitmap,
                  DIB_RGB_COLORS, SRCCOPY);
}

void Player::Play(const uint8_t* r, uint32_t size)
{
    uint32_t t_type = U32(r);
    auto has = [&](uint32_t bytes) { return size >= 8 + bytes; };
    const uint8_t* p = r + 8;
    switch (t_type) {
    case kEmrSetWindowExtEx:
        if (has(8) && I32(p) != 0 && I32(p + 4) != 0)
            m_state.window_w = I32(p), m_state.window_h = I32(p + 4);
        break;
    case kEmrSetWindowOrgEx:
        if (has(8)) m_state.window_x = I32(p), m_state.window_y = I32(p + 4);
        break;
    case kEmrSetViewportExtEx:
        if (has(8) && I32(p) != 0 && I32(p + 4) != 0)
            m_state.viewport_w = I32(p), m_state.viewport_h = I32(p + 4);
        break;
    case kEmrSetViewportOrgEx:
        if (has(8)) m_state.viewport_x = I32(p), m_state.viewport_y = I32(p + 4);
        break;
    case kEmrSetMapMode:
        if (has(4)) m_state.map_mode = I32(p);
        break;
    case kEmrSetBkMode:
        if (has(4)) SetBkMode(m_dc, I32(p) == TRANSPARENT ? TRANSPARENT : OPAQUE);
        break;
    case kEmrSetTextAlign:
        if (has(4)) SetTextAlign(m_dc, U32(p) & TA_BASELINE);
        break;
    case kEmrSetTextColor:
        if (has(4)) SetTextColor(m_dc, U32(p) & 0xFFFFFFu);
        break;
    case kEmrSetBkColor:
        if (has(4)) SetBkColor(m_dc, U32(p) & 0xFFFFFFu);
        break;
    case kEmrMoveToEx:
        if (has(8)) {
            POINT t_at = Map(I32(p), I32(p + 4));
            MoveToEx(m_dc, t_at.x, t_at.y, nullptr);
        }
        break;
    case kEmrLineTo:
        if (has(8)) {
            POINT t_at = Map(I32(p), I32(p + 4));
            LineTo(m_dc, t_at.x, t_at.y);
        }
        break;
    case kEmrIntersectClipRect:
        if (has(16)) Clip(p);
        break;
    case kEmrSaveDC:
        if (m_saved.size() < kMaxHandles) {
            m_saved.push_back(m_state);
            SaveDC(m_dc);
        }
        break;
    case kEmrRestoreDC:
        // Only back to states this picture saved.
        if (has(4) && I32(p) < 0 && size_t(-int64_t(I32(p))) <= m_saved.size()) {
            size_t t_keep = m_saved.size() - size_t(-int64_t(I32(p)));
            m_state = m_saved[t_keep];
            m_saved.resize(t_keep);
            RestoreDC(m_dc, I32(p));
        }
        break;
    case kEmrSetWorldTransform:
    case kEmrModifyWorldTransform:
        if (has(24)) {
            Affine t_form{F32(p), F32(p + 4), F32(p + 8), F32(p + 12), F32(p + 16), F32(p + 20)};
            uint32_t t_mode = t_type == kEmrSetWorldTransform ? 4 : has(28) ? U32(p + 24) : 0;
            if (t_mode == 1)
                m_state.world = Affine{}; // MWT_IDENTITY
            else if (t_mode == 2)
                m_state.world = t_form.Then(m_state.world); // MWT_LEFTMULTIPLY
            else if (t_mode == 3)
                m_state.world = m_state.world.Then(t_form); // MWT_RIGHTMULTIPLY
            else if (t_mode == 4)
                m_state.world = t_form;
        }
        break;
    case kEmrSelectObject:
        if (has(4)) {
            uint32_t t_index = U32(p);
            HGDIOBJ t_object = nullptr;
            if ((t_index & 0x80000000u) != 0)
                t_object = GetStockObject(int(t_index & 0x7FFFFFFFu));
            else if (t_index < m_objects.size())
                t_object = m_objects[t_index];
            if (t_object == nullptr) break;
            bool t_font = false;
            {
                std::lock_guard<std::mutex> t_guard(GdiLock());
                t_font = GdiFont(t_object) != nullptr;
                if (!t_font && dynamic_cast<PenRecord*>(GdiObject(t_object)) != nullptr) m_pen = t_object;
                if (!t_font && dynamic_cast<BrushRecord*>(GdiObject(t_object)) != nullptr) m_brush = t_object;
            }
            if (t_font)
                SelectFont(t_object);
            else
                SelectObject(m_dc, t_object);
        }
        break;
    case kEmrCreatePen:
        if (has(20)) {
            uint32_t t_style = U32(p + 4) & PS_STYLE_MASK;
            int32_t t_width = I32(p + 8);
            LOGBRUSH t_brush{t_style == PS_NULL ? UINT(BS_NULL) : UINT(BS_SOLID), U32(p + 16) & 0xFFFFFFu, 0};
            DWORD t_geometric = t_width > 1 || t_style == PS_INSIDEFRAME ? PS_GEOMETRIC : 0;
            DWORD t_scaled = DWORD(std::max(1L, std::lround(t_width * Scale())));
            if (t_style == PS_INSIDEFRAME || t_style > PS_DASHDOTDOT)
                t_style = t_style == PS_INSIDEFRAME ? PS_INSIDEFRAME : PS_SOLID;
            Store(U32(p), ExtCreatePen(t_geometric | t_style, t_scaled, &t_brush, 0, nullptr));
        }
        break;
    case kEmrExtCreatePen:
        if (has(44)) {
            uint32_t t_style = U32(p + 20), t_width = U32(p + 24), t_brush_style = U32(p + 28);
            LOGBRUSH t_brush{t_brush_style == BS_NULL ? UINT(BS_NULL) : UINT(BS_SOLID),
                             U32(p + 32) & 0xFFFFFFu, 0};
            DWORD t_kind = t_style & PS_STYLE_MASK;
            if (t_kind == PS_USERSTYLE || t_kind > PS_USERSTYLE) t_kind = PS_SOLID;
            DWORD t_scaled =
                (t_style & PS_GEOMETRIC) != 0
                    ? DWORD(std::max(1L, std::lround(std::min<uint32_t>(t_width, 32767) * Scale())))
                    : 1;
            Store(U32(p), ExtCreatePen((t_style & ~PS_STYLE_MASK) | t_kind, std::min<DWORD>(t_scaled, 32767),
                                       &t_brush, 0, nullptr));
        }
        break;
    case kEmrCreateBrushIndirect:
        if (has(16)) {
            uint32_t t_style = U32(p + 4);
            // A hatched brush is drawn in its colour; a null one draws nothing (a stock object,
            // which deleting leaves alone).
            Store(U32(p),
                  t_style == BS_NULL ? GetStockObject(NULL_BRUSH) : CreateSolidBrush(U32(p + 8) & 0xFFFFFFu));
        }
        break;
    case kEmrExtCreateFontIndirectW:
        if (has(4 + 92)) {
            LOGFONTW t_font;
            std::memcpy(&t_font, p + 4, sizeof t_font);
            t_font.lfFaceName[LF_FACESIZE - 1] = 0;
            Store(U32(p), CreateFontIndirectW(&t_font));
        }
        break;
    case kEmrDeleteObject:
        if (has(4) && U32(p) > 0 && U32(p) < m_objects.size() && m_objects[U32(p)] != nullptr) {
            Deselect(m_objects[U32(p)]);
            DeleteObject(m_objects[U32(p)]);
            m_objects[U32(p)] = nullptr;
        }
        break;
    case kEmrRectangle:
    case kEmrEllipse:
        if (has(16)) {
            RECT t_box = MapRect(p);
            if (t_type == kEmrRectangle)
                Rectangle(m_dc, t_box.left, t_box.top, t_box.right, t_box.bottom);
            else
                Ellipse(m_dc, t_box.left, t_box.top, t_box.right, t_box.bottom);
        }
        break;
    case kEmrRoundRect:
        if (has(24)) {
            RECT t_box = MapRect(p);
            Affine t = Transform();
            RoundRect(m_dc, t_box.left, t_box.top, t_box.right, t_box.bottom,
                      Coordinate(std::fabs(I32(p + 16) * t.xx)), Coordinate(std::fabs(I32(p + 20) * t.yy)));
        }
        break;
    case kEmrPolygon:
    case kEmrPolyline:
        Points(r, size, true, t_type == kEmrPolygon);
        break;
    case kEmrPolygon16:
    case kEmrPolyline16:
        Points(r, size, false, t_type == kEmrPolygon16);
        break;
    case kEmrPolyBezier:
    case kEmrPolyBezierTo:
        Beziers(r, size, true, t_type == kEmrPolyBezierTo);
        break;
    case kEmrPolyBezier16:
    case kEmrPolyBezierTo16:
        Beziers(r, size, false, t_type == kEmrPolyBezierTo16);
        break;
    case kEmrBeginPath:
        m_path = BeginPath(m_dc) != FALSE;
        break;
    case kEmrEndPath:
        EndPath(m_dc);
        break;
    case kEmrCloseFigure:
        CloseFigure(m_dc);
        break;
    case kEmrAbortPath:
        AbortPath(m_dc);
        break;
    case kEmrWidenPath:
        WidenPath(m_dc);
        break;
    case kEmrFillPath:
        FillPath(m_dc);
        break;
    case kEmrStrokePath:
        StrokePath(m_dc);
        break;
    case kEmrStrokeAndFillPath:
        StrokeAndFillPath(m_dc);
        break;
    case kEmrSelectClipPath:
        if (has(4) && SelectClipPath(m_dc, I32(p))) SelectClip(nullptr, 0);
        break;
    case kEmrExtSelectClipRgn:
        // The region's size and the mode, then the region; no region with RGN_COPY resets the clip.
        if (has(8)) {
            uint32_t t_bytes = U32(p);
            int t_mode = I32(p + 4);
            if (t_bytes == 0) {
                if (t_mode == RGN_COPY) SelectClip(nullptr, RGN_COPY);
            } else if (t_bytes <= size - 16) {
                if (HRGN t_region = Region(p + 8, t_bytes)) {
                    SelectClip(t_region, t_mode);
                    DeleteObject(t_region);
                }
            }
        }
        break;
    case kEmrFillRgn:
    case kEmrPaintRgn:
        // Bounds, the region's size, the brush (FILLRGN only), then the region.
        if (has(t_type == kEmrFillRgn ? 24 : 20)) {
            uint32_t t_bytes = U32(p + 16), t_at = t_type == kEmrFillRgn ? 24 : 20;
            if (t_bytes > size - 8 - t_at) break;
            HGDIOBJ t_brush = m_brush != nullptr ? m_brush : GetStockObject(WHITE_BRUSH);
            if (t_type == kEmrFillRgn) {
                uint32_t t_index = U32(p + 20);
                t_brush = (t_index & 0x80000000u) != 0 ? GetStockObject(int(t_index & 0x7FFFFFFFu))
                          : t_index < m_objects.size() ? m_objects[t_index]
                                                       : nullptr;
            }
            if (HRGN t_region = Region(p + t_at, t_bytes)) {
                PaintRegion(t_region, t_brush);
                DeleteObject(t_region);
            }
        }
        break;
    case kEmrFrameRgn:
        // Bounds, the region's size, the brush, the frame's width and height, then the region.
        if (has(32)) {
            uint32_t t_bytes = U32(p + 16), t_index = U32(p + 20);
            if (t_bytes > size - 40) break;
            HGDIOBJ t_brush = (t_index & 0x80000000u) != 0 ? GetStockObject(int(t_index & 0x7FFFFFFFu))
                              : t_index < m_objects.size() ? m_objects[t_index]
                                                           : nullptr;
            // The frame's size scales with the picture, and stays at least a pixel.
            int t_width = Coordinate(std::min(std::fabs(I32(p + 24) * m_place.xx), 32767.0));
            int t_height = Coordinate(std::min(std::fabs(I32(p + 28) * m_place.yy), 32767.0));
            if (t_brush == nullptr || I32(p + 24) <= 0 || I32(p + 28) <= 0) break;
            if (HRGN t_region = Region(p + 32, t_bytes, false)) {
                FrameRgn(m_dc, t_region, static_cast<HBRUSH>(t_brush), std::max(t_width, 1),
                         std::max(t_height, 1));
                DeleteObject(t_region);
            }
        }
        break;
    case kEmrInvertRgn:
        // Bounds, the region's size, then the region; in a mask every pixel it touches is drawn.
        if (has(20)) {
            uint32_t t_bytes = U32(p + 16);
            if (t_bytes > size - 28) break;
            bool t_white = White();
            if (HRGN t_region = Region(p + 20, t_bytes, !t_white)) {
                if (t_white)
                    PaintRegion(t_region, GetStockObject(WHITE_BRUSH));
                else
                    InvertRgn(m_dc, t_region);
                DeleteObject(t_region);
            }
        }
        break;
    case kEmrCreatePalette:
        // A palette selects no colours on a true-colour context, but holds its entry of the table.
        if (has(8)) {
            uint32_t t_entries = U16(p + 6);
            if (t_entries > (size - 16) / 4) break;
            auto t_palette = std::make_unique<PaletteRecord>();
            t_palette->entries.assign(p + 8, p + 8 + size_t(t_entries) * 4);
            HGDIOBJ t_object;
            {
                std::lock_guard<std::mutex> t_guard(GdiLock());
                t_object = GdiAdd(std::move(t_palette));
            }
            Store(U32(p), t_object);
        }
        break;
    case kEmrSelectPalette:
    case kEmrRealizePalette:
        break; // nothing to map colours through
    case kEmrCreateDIBPatternBrushPt:
    case kEmrCreateMonoBrush:
        PatternBrush(r, size, t_type == kEmrCreateMonoBrush);
        break;
    case kEmrExtTextOutW:
        Text(r, size);
        break;
    case kEmrStretchDIBits:
        DIB(r, size);
        break;
    default:
        break; // records the player does not draw
    }
}

// The players running on this thread, found again by their handle tables.
thread_local std::vector<Player*> t_players;

int CALLBACK PlayEach(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, int objects, LONG_PTR)
{
    PlayEnhMetaFileRecord(hdc, table, record, UINT(objects));
    return 1;
}

} // namespace
} // namespace zt_win32

using namespace zt_win32;

HENHMETAFILE WINAPI SetEnhMetaFileBits(UINT size, const BYTE* data)
{
    if (data == nullptr || size < kHeaderSize || size > kMaxBytes || U32(data) != kEmrHeader ||
        U32(data + 40) != kEnhancedSignature) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    uint32_t t_header = U32(data + 4);
    if (t_header < kHeaderSize || t_header > size || t_header % 4 != 0) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    size_t t_end = CheckRecords(data, size, 0);
    if (t_end == 0) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto t_file = std::make_unique<MetaFileRecord>();
    t_file->records.assign(data, data + t_end);
    t_file->handles = std::min<uint32_t>(std::max<uint32_t>(U16(data + 56), 1), kMaxHandles);
    // The frame in hundredths of a millimetre, in reference device pixels; the bounds (inclusive
    // device pixels) when the frame is empty.
    double t_device_x = I32(data + 72), t_device_y = I32(data + 76);
    double t_mm_x = I32(data + 80), t_mm_y = I32(data + 84);
    double t_left = I32(data + 24), t_top = I32(data + 28), t_right = I32(data + 32),
           t_bottom = I32(data + 36);
    if (t_device_x > 0 && t_device_y > 0 && t_mm_x > 0 && t_mm_y > 0 && t_right > t_left &&
        t_bottom > t_top) {
        double t_sx = t_device_x / (t_mm_x * 100), t_sy = t_device_y / (t_mm_y * 100);
        t_file->frame_left = t_left * t_sx, t_file->frame_top = t_top * t_sy;
        t_file->frame_width = (t_right - t_left) * t_sx, t_file->frame_height = (t_bottom - t_top) * t_sy;
    } else {
        double t_bl = I32(data + 8), t_bt = I32(data + 12), t_br = I32(data + 16), t_bb = I32(data + 20);
        t_file->frame_left = t_bl, t_file->frame_top = t_bt;
        t_file->frame_width = std::max(1.0, t_br - t_bl + 1),
        t_file->frame_height = std::max(1.0, t_bb - t_bt + 1);
    }
    if (!(t_file->frame_width > 0) || !(t_file->frame_height > 0)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return AddMetaFile(std::move(t_file));
}

HENHMETAFILE WINAPI SetWinMetaFileBits(UINT size, const BYTE* data, HDC, const METAFILEPICT* picture)
{
    auto t_file = std::make_unique<MetaFileRecord>();
    if (data == nullptr || !ConvertWindowsMetafile(data, size, picture, *t_file)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return AddMetaFile(std::move(t_file));
}

BOOL WINAPI EnumEnhMetaFile(HDC hdc, HENHMETAFILE metafile, ENHMFENUMPROC callback, LPVOID data,
                            const RECT* rect)
{
    std::vector<uint8_t> t_records;
    MetaFileRecord t_copy;
    {
        std::lock_guard<std::mutex> t_guard(GdiLock());
        MetaFileRecord* t_file = FindMetaFile(metafile);
        if (t_file == nullptr || GdiDeviceContext(hdc) == nullptr || callback == nullptr || rect == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        t_copy.records = t_file->records;
        t_copy.frame_left = t_file->frame_left, t_copy.frame_top = t_file->frame_top;
        t_copy.frame_width = t_file->frame_width, t_copy.frame_height = t_file->frame_height;
        t_copy.handles = t_file->handles;
    }
    Player t_player(hdc, t_copy, *rect);
    t_players.push_back(&t_player);
    const std::vector<uint8_t>& t_bytes = t_copy.records;
    BOOL t_result = TRUE;
    // The chain was checked when the picture was made.
    for (size_t t_offset = 0; t_offset + 8 <= t_bytes.size();) {
        const ENHMETARECORD* t_record = reinterpret_cast<const ENHMETARECORD*>(t_bytes.data() + t_offset);
        uint32_t t_size = U32(t_bytes.data() + t_offset + 4);
        // Never so: the chain was checked when the picture was made.
        if (__builtin_expect(t_size < 8 || t_size > t_bytes.size() - t_offset, 0)) break;
        if (callback(hdc, t_player.Table(), t_record, int(t_copy.handles), LONG_PTR(data)) == 0) {
            t_result = FALSE;
            break;
        }
        t_offset += t_size;
    }
    t_players.pop_back();
    return t_result;
}

BOOL WINAPI PlayEnhMetaFile(HDC hdc, HENHMETAFILE metafile, const RECT* rect)
{
    return EnumEnhMetaFile(hdc, metafile, PlayEach, nullptr, rect);
}

BOOL WINAPI PlayEnhMetaFileRecord(HDC, HANDLETABLE* table, const ENHMETARECORD* record, UINT)
{
    if (record == nullptr) return FALSE;
    for (Player* t_player : t_players)
        if (t_player->Table() == table) {
            const uint8_t* t_bytes = reinterpret_cast<const uint8_t*>(record);
            uint32_t t_size = U32(t_bytes + 4);
            if (t_size < 8) return FALSE;
            t_player->Play(t_bytes, t_size);
            return TRUE;
        }
    // Records play only inside an enumeration of their picture.
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE metafile)
{
    {
        std::lock_guard<std::mutex> t_guard(GdiLock());
        if (FindMetaFile(metafile) == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    return DeleteObject(reinterpret_cast<HGDIOBJ>(metafile));
}
