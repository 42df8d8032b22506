// The records behind GDI handles: the object table (handles never reused), device contexts, DIB
// sections and fonts over FreeType faces with their HarfBuzz fonts.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <pixman.h>

#include "platform/win32/include/zt_win32_gdi.h"

namespace zt_win32 {

struct GdiObjectRecord
{
    virtual ~GdiObjectRecord() = default;
    uint32_t selections = 0; // device contexts holding it selected
    bool stock = false;      // a context's default object: never deleted
};

struct BitmapRecord : GdiObjectRecord
{
    int32_t width = 0, height = 0;
    uint32_t* pixels = nullptr; // top-down rows of `width` words, 0xAARRGGBB
    bool bottom_up = false;
    ~BitmapRecord() override;
    uint32_t* Row(int32_t y) const { return pixels + size_t(bottom_up ? height - 1 - y : y) * size_t(width); }
};

// One shaped glyph: its index, the UTF-16 position it came from, and its advance and offsets in
// 26.6 pixels at the size the face is set to.
struct ShapedGlyph
{
    uint32_t glyph;
    uint32_t cluster;
    int32_t advance;
    int32_t x_offset, y_offset;
};

// A rendered glyph: its coverage rows (one byte a pixel) and where they sit from the pen.
struct GlyphImage
{
    int32_t left, top;
    uint32_t width, rows;
    std::vector<uint8_t> coverage;
};

struct FontRecord : GdiObjectRecord
{
    LOGFONTW logfont{};
    std::u16string family; // the face Fontconfig chose
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    uint32_t em = 16;              // pixels per em at the logical size
    uint32_t set_x = 0, set_y = 0; // pixel size the face is set to now
    int32_t ascent = 0, descent = 0, internal_leading = 0, external_leading = 0;
    int32_t average_width = 0, maximum_width = 0;
    // Glyphs rendered without a transform, by glyph, pixel size and mode; emptied when it grows large.
    std::unordered_map<uint64_t, GlyphImage> glyph_images;
    ~FontRecord() override;

    // The glyph rendered at the face's current size (no transform), or null when it cannot be.
    const GlyphImage* RenderGlyph(uint32_t glyph, bool mono);

    // Sets the face to `x` by `y` pixels per em (at least 1).
    void SetPixelSize(uint32_t x, uint32_t y);
    // Shapes UTF-16 text (lone surrogates as U+FFFD) at the face's current size, or takes the units
    // as glyph indices with their own advances.
    void Shape(const char16_t* text, uint32_t count, bool glyph_indices, std::vector<ShapedGlyph>& r_glyphs);
};

// ---- Regions, brushes, pens, mask bitmaps and the drawing state of a context (region.cpp,
// gdi_draw.cpp).

struct RegionRecord : GdiObjectRecord
{
    pixman_region32_t region;
    RegionRecord() { pixman_region32_init(&region); }
    ~RegionRecord() override { pixman_region32_fini(&region); }
};

// A pattern brush keeps its own copy of the pattern: 32-bit pixels 0xAARRGGBB, or, when `mono`,
// 0 and 1 (drawn in the text and background colours).
struct BrushPattern
{
    int32_t width = 0, height = 0;
    bool mono = false;
    std::vector<uint32_t> pixels;
};

struct BrushRecord : GdiObjectRecord
{
    COLORREF color = 0;
    bool hollow = false;
    std::shared_ptr<BrushPattern> pattern;
};

struct PenRecord : GdiObjectRecord
{
    COLORREF color = 0;
    int32_t width = 1;
    bool hollow = false;
    // Geometric pens (ExtCreatePen): the style word with its cap and join, the dash lengths in
    // logical units, and a pattern the line is drawn with.
    bool geometric = false;
    uint32_t style = 0;
    std::vector<double> dashes;
    std::shared_ptr<BrushPattern> pattern;
};

// A 1-bit DIB section: rows of `stride` bytes, most significant bit first; a set bit takes the
// second colour of the table.
struct MaskBitmapRecord : GdiObjectRecord
{
    int32_t width = 0, height = 0;
    uint32_t stride = 0;
    uint8_t* bits = nullptr;
    bool bottom_up = false;
    COLORREF colors[2] = {0, 0};
    ~MaskBitmapRecord() override;
    uint8_t* Row(int32_t y) const { return bits + size_t(bottom_up ? height - 1 - y : y) * stride; }
};

// What SaveDC keeps: the clip (in device pixels; none when `clipped` is clear) and the mix mode.
struct DrawState
{
    bool clipped = false;
    std::vector<RECT> clip;
    int rop2 = 13; // R2_COPYPEN
};

// A printer's page being drawn: the context draws into a page bitmap between StartPage and
// EndPage, and each ended page is written out (printer.cpp).
struct PrinterJobRecord;

struct DeviceContextRecord
{
    int graphics_mode = GM_COMPATIBLE;
    XFORM transform{1, 0, 0, 1, 0, 0};
    // The page mapping after the world transform.
    int map_mode = MM_TEXT;
    POINT window_org{0, 0}, viewport_org{0, 0};
    SIZE window_ext{1, 1}, viewport_ext{1, 1};
    POINT position{0, 0};
    POINT brush_org{0, 0};
    std::shared_ptr<PrinterJobRecord> printer;
    int bk_mode = OPAQUE;
    COLORREF bk_color = RGB(255, 255, 255);
    COLORREF text_color = 0;
    UINT align = TA_TOP;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    // Null until one is selected: the stock white brush and black pen.
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    DrawState draw;
    std::vector<DrawState> saved;
    // The path being recorded (open) or recorded (closed).
    bool path_open = false;
    bool path_done = false;
    std::vector<POINT> path_points;
    std::vector<BYTE> path_types;
    // After WidenPath: the path stands for the area its outline covers when stroked this wide
    // (logical units), with the pen's cap and join bits; 0 for a plain path.
    double path_widen_width = 0;
    uint32_t path_widen_style = 0;

    // Logical units to device pixels: the world transform (in advanced mode only, else its
    // translation) followed by the page mapping.
    XFORM EffectiveTransform() const
    {
        XFORM t = graphics_mode == GM_ADVANCED ? transform : XFORM{1, 0, 0, 1, transform.eDx, transform.eDy};
        if (map_mode == MM_TEXT) {
            t.eDx += float(viewport_org.x - window_org.x);
            t.eDy += float(viewport_org.y - window_org.y);
            return t;
        }
        double t_sx = double(viewport_ext.cx) / window_ext.cx, t_sy = double(viewport_ext.cy) / window_ext.cy;
        if (map_mode == MM_ISOTROPIC) {
            // One scale for both axes, the smaller, each keeping its direction.
            double t_scale = std::min(std::fabs(t_sx), std::fabs(t_sy));
            t_sx = t_sx < 0 ? -t_scale : t_scale;
            t_sy = t_sy < 0 ? -t_scale : t_scale;
        }
        return XFORM{float(t.eM11 * t_sx), float(t.eM12 * t_sy), float(t.eM21 * t_sx), float(t.eM22 * t_sy),
                     float((t.eDx - window_org.x) * t_sx + viewport_org.x),
                     float((t.eDy - window_org.y) * t_sy + viewport_org.y)};
    }
};

// A printer context's device: its resolution, the printable area in device pixels and where it
// lies on the paper, the page being drawn and the file each ended page is written to.
struct PrinterJobRecord
{
    ~PrinterJobRecord();
    int32_t dpi_x = 0, dpi_y = 0;
    int32_t width = 0, height = 0;      // printable area
    int32_t offset_x = 0, offset_y = 0; // its place on the paper
    bool information_only = false;      // CreateICW: answers queries, draws nothing
    bool document_open = false;
    bool page_open = false;
    uint32_t page = 0;
    std::string output; // the path the pages' files start with
    HBITMAP page_bitmap = nullptr;
    HBITMAP previous_bitmap = nullptr;
    // A system printer's job: the queue, the settings the job asks for and the document its ended
    // pages are added to, sent to the queue (or written to the output file) when it ends.
    bool system = false;
    std::string queue, instance, media, title;
    int32_t copies = 1;
    bool landscape = false, color = true, collate = false;
    int32_t duplex = 0;                       // 0 one-sided, 1 short edge, 2 long edge
    double paper_width = 0, paper_height = 0; // points
    std::string document;
    struct _cairo_surface* pdf = nullptr;
};

// GetDeviceCaps of a printer context (caller holds the lock).
int GdiPrinterDeviceCaps(const PrinterJobRecord& printer, int index);

std::mutex& GdiLock();
// The record of a live handle of that kind, or null (caller holds the lock).
FontRecord* GdiFont(HGDIOBJ handle);
BitmapRecord* GdiBitmap(HGDIOBJ handle);
DeviceContextRecord* GdiDeviceContext(HDC hdc);
// The record of any live object, or null (caller holds the lock).
GdiObjectRecord* GdiObject(HGDIOBJ handle);
// Enters a new object under a handle never given before.
HGDIOBJ GdiAdd(std::unique_ptr<GdiObjectRecord> object);

// The slot of the context that selecting `object` fills (font, bitmap, brush or pen), with the
// stock object put in an empty brush or pen slot; null for an object that cannot be selected
// (caller holds the lock).
HGDIOBJ* GdiSelectionSlot(DeviceContextRecord& context, GdiObjectRecord* object);
// Runs `draw` with a Cairo context over the selected bitmap, clipped to the context's clip and
// carrying its world transform (caller does not hold the lock); false without a bitmap. Without
// `antialias` edges are drawn as GDI draws them.
bool GdiDrawWithCairo(HDC hdc, bool antialias, const std::function<void(struct _cairo*)>& draw);
// ---- Paths (gdi_path.cpp) and the pens and brushes they are painted with (gdi_shapes.cpp).

// While the context's path is open, adds what `build` makes (a Cairo path in logical units) to it
// and answers true; false when no path is open, so the caller draws instead. With `continues` a
// first point at the current end of an open figure carries the figure on (LineTo, PolyBezierTo).
// Caller does not hold the lock.
bool GdiRecordIntoPath(HDC hdc, bool continues, const std::function<void(struct _cairo*)>& build);
// Paints the Cairo path (kept) with the context's brush, filled by the alternate rule or, with
// `stroke`, along the line width and caps set on `cr`; nothing for a hollow brush (caller holds the
// lock).
void GdiPaintWithBrush(struct _cairo* cr, const DeviceContextRecord& dc, bool stroke);
// Strokes the Cairo path (cleared afterwards) with the context's pen (caller holds the lock).
void GdiStrokeWithPen(struct _cairo* cr, const DeviceContextRecord& dc, bool closed);
// The width of the context's pen in logical units under `cr`'s matrix and its cap and join bits;
// false for a hollow pen (caller holds the lock).
bool GdiPenOutline(struct _cairo* cr, const DeviceContextRecord& dc, double& r_width, uint32_t& r_style);
// The clip of a context as a region in device pixels (the whole plane when it has none), and a
// region made its clip (caller holds the lock).
void GdiClipRegion(const DeviceContextRecord& dc, pixman_region32_t& r_region);
void GdiSetClipRegion(DeviceContextRecord& dc, const pixman_region32_t& region);

// JPEG data (gdi_jpeg.cpp): whether it reads as a picture of a size a printer takes, and the
// picture decoded into top-down 0xFFRRGGBB rows (white where the data ends early).
bool GdiJpegCheck(const void* data, size_t size);
bool GdiJpegDecode(const void* data, size_t size, std::vector<uint32_t>& r_pixels, int32_t& r_width,
                   int32_t& r_height);

// GetObjectA of a bitmap: a BITMAP, or a DIBSECTION when `size` has room for one; 0 for an object
// that is no bitmap (caller holds the lock).
int GdiGetBitmapObject(HGDIOBJ object, int size, LPVOID buffer);
// A 1-bit DIB section (caller does not hold the lock), as CreateDIBSection answers.
HBITMAP GdiCreateMaskSection(const BITMAPINFO* info, void** bits);

// The process's FreeType library (made on first use).
FT_Library GdiFreeType();
// The process's Fontconfig configuration with the added font files, or null when it cannot be read
// (caller holds the lock).
struct _FcConfig* GdiFontConfig();

} // namespace zt_win32
