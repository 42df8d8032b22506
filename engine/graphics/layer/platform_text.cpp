// Platform text of the graphics layer: measuring, outlines and drawing through GDI.

#include "engine/graphics/layer/platform_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/graphics/layer/cache_table.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/layer/context_private.h"
#include "foundation/include/zt_foundation.h"

namespace {

// Measures, outlines and draws text runs with two shared device contexts that
// ZtGPlatformTextInitialize has to create first; without them hinted measuring gives 0, image
// bounds come out empty and hinted drawing does nothing. Ideal fonts do not use the shared
// contexts: a temporary one supplies extents and outlines at a fixed em, which are then scaled to
// the font size. Hinted drawing works out the visible pixel rectangle, lets GDI render into a
// bitmap of that size and hands the result to the canvas as one or two sprites. The shared
// contexts keep the font and transform of the last call, so each use selects its own before
// relying on them, and calls that use them must not overlap.
HDC s_measure_dc = nullptr;
HDC s_draw_dc = nullptr;

constexpr uint32_t kCacheableBytes = 65535;
// GDI returns whole-number coordinates, so the large em preserves fractions of a pixel: for a font
// of size 16, one outline unit is 16 / 256 = 1/16 pixel.
constexpr LONG kOutlineEm = 256;

uint32_t ZtGTextUnits(uint32_t byte_length)
{
    // An odd last byte is dropped: 7 bytes count as 3 units.
    return byte_length / 2;
}

// A temporary advanced-mode device context with a copy of the font at a 256-pixel em selected; both
// are deleted by Finish.
struct ZtGOutlineDC
{
    HDC dc = nullptr;
    HFONT font = nullptr;

    // Can stop part way with only some of the members set, so callers run Finish whatever the
    // result; Finish skips the members that are still null.
    bool Start(const ZtGTextFont& text_font)
    {
        LOGFONTA t_logfont;
        if (GetObjectA(text_font.handle, sizeof t_logfont, &t_logfont) == 0) return false;
        // A negative lfHeight asks for the em height; a positive one would be taken as the height
        // of the whole character cell and the scaling by kOutlineEm would no longer fit.
        t_logfont.lfHeight = -kOutlineEm;
        dc = CreateCompatibleDC(nullptr);
        font = CreateFontIndirectA(&t_logfont);
        return dc != nullptr && font != nullptr && SetGraphicsMode(dc, GM_ADVANCED) != 0 &&
               SelectObject(dc, font) != nullptr;
    }
    void Finish()
    {
        // The context goes first because a font cannot be deleted while it is still selected into
        // one.
        if (dc != nullptr) DeleteDC(dc);
        if (font != nullptr) DeleteObject(font);
    }
};

float ZtGPlatformTextMeasureHinted(const void* text, uint32_t byte_length, const ZtGTextFont& font,
                                   const ZtGAffineTransform& transform)
{
    SIZE t_size;
    // Only the two scales are applied; rotation, shear and translation are left out.
    // SetWorldTransform needs the advanced graphics mode that ZtGPlatformTextInitialize switches
    // on.
    XFORM t_scale{transform.a, 0, 0, transform.d, 0, 0};
    if (s_measure_dc == nullptr || SelectObject(s_measure_dc, font.handle) == nullptr ||
        !SetWorldTransform(s_measure_dc, &t_scale) ||
        !GetTextExtentPoint32W(s_measure_dc, static_cast<LPCWSTR>(text), int(ZtGTextUnits(byte_length)),
                               &t_size))
        return 0;
    return float(t_size.cx);
}

float ZtGPlatformTextMeasureIdeal(const void* text, uint32_t byte_length, const ZtGTextFont& font)
{
    // Fixed-pitch fonts need no GDI call: 10 units with an advance of 8 give 80.
    if (font.fixed_advance != 0) return float(ZtGTextUnits(byte_length)) * font.fixed_advance;
    ZtGOutlineDC t_outline;
    SIZE t_size;
    bool t_ok = t_outline.Start(font) && GetTextExtentPoint32W(t_outline.dc, static_cast<LPCWSTR>(text),
                                                               int(ZtGTextUnits(byte_length)), &t_size);
    t_outline.Finish();
    // The extent belongs to the 256-pixel em and is brought back to the font size: 1280 units at
    // size 16 give 16 * 1280 / 256 = 80 pixels.
    return t_ok ? float(font.size) * float(t_size.cx) / float(kOutlineEm) : 0;
}

// Records the run into the device context's path: baseline alignment, transparent, every character
// advanced by `advance` when it is not 0.
bool ZtGRecordTextPath(HDC dc, const void* text, uint32_t byte_length, int32_t advance)
{
    uint32_t t_count = ZtGTextUnits(byte_length);
    // Between BeginPath and EndPath, GDI records the glyph outlines instead of painting them.
    if (!BeginPath(dc)) return false;
    // With an opaque background the recorded path would also take in the character boxes, not just
    // the glyph shapes.
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE);
    bool t_ok;
    if (advance != 0) {
        // ExtTextOutW reads one distance per UTF-16 unit, so the array has as many entries as the
        // run has units.
        std::vector<INT> t_dx(t_count, advance);
        t_ok = ExtTextOutW(dc, 0, 0, 0, nullptr, static_cast<LPCWSTR>(text), t_count, t_dx.data());
    } else {
        t_ok = TextOutW(dc, 0, 0, static_cast<LPCWSTR>(text), int(t_count));
    }
    // EndPath is evaluated first so that the path bracket is closed even when the text call
    // failed.
    return EndPath(dc) && t_ok;
}

bool ZtGReadTextPath(HDC dc, std::vector<POINT>& r_points, std::vector<BYTE>& r_types)
{
    // With a size of 0, GetPath only reports the number of points, or -1 on failure; the second
    // call then fills arrays of exactly that size. A run without outlines, such as one of spaces,
    // succeeds with both arrays empty.
    int t_count = GetPath(dc, nullptr, nullptr, 0);
    if (t_count < 0) return false;
    r_points.resize(size_t(t_count));
    r_types.resize(size_t(t_count));
    return t_count == 0 || GetPath(dc, r_points.data(), r_types.data(), t_count) == t_count;
}

// One run being rendered into a DIB section of R's size whose top-left pixel lies at (left, top) in
// the current layer.
struct ZtGTextRender
{
    ZtGContextRef context;
    cairo_surface_t* layer;
    int32_t left, top;
    uint32_t width, height;
    uint32_t* dib;
    const void* text;
    uint32_t count;
    bool glyph_indices;
    ZtGColor color;
    bool light;

    // The layer's pixels, read directly: the surface's pointer, stride and format do not change.
    const unsigned char* layer_data = nullptr;
    ptrdiff_t layer_stride = 0;
    bool layer_opaque = false;

    void ReadLayer()
    {
        // Each pass calls this again, because the sprite drawn by an earlier pass must be written
        // out to memory before the pixels are read directly.
        cairo_surface_flush(layer);
        layer_data = cairo_image_surface_get_data(layer);
        layer_stride = cairo_image_surface_get_stride(layer);
        layer_opaque = cairo_image_surface_get_format(layer) == CAIRO_FORMAT_RGB24;
    }

    uint32_t LayerPixel(uint32_t x, uint32_t y) const
    {
        uint32_t t_pixel;
        // The run's rectangle has already been cut to the layer, so x below width and y below
        // height stay inside the surface.
        std::memcpy(&t_pixel, layer_data + (top + ptrdiff_t(y)) * layer_stride + (left + ptrdiff_t(x)) * 4,
                    4);
        // An opaque layer keeps no alpha byte.
        return layer_opaque ? t_pixel | 0xFF000000u : t_pixel;
    }

    uint32_t LayerAlpha(uint32_t x, uint32_t y) const { return LayerPixel(x, y) >> 24; }

    void DrawGdiText(COLORREF color) const
    {
        // Font, world transform, top alignment and target bitmap must already be set on the
        // context; the run is then drawn at (0, 0) and the transform puts it in place.
        SetBkMode(s_draw_dc, TRANSPARENT);
        SetTextColor(s_draw_dc, color);
        ExtTextOutW(s_draw_dc, 0, 0, glyph_indices ? ETO_GLYPH_INDEX : 0, nullptr, static_cast<LPCWSTR>(text),
                    count, nullptr);
        // GDI may batch its calls; without the flush the code that reads the DIB next could see
        // pixels from before the text was drawn.
        GdiFlush();
    }

    bool DrawSprite(bool opaque) const
    {
        // The surface wraps the DIB memory without copying it, so it has to be destroyed before
        // the bitmap is deleted. Rows of 32-bit pixels need no padding, which makes the stride
        // exactly width * 4.
        cairo_surface_t* t_sprite = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(dib), opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
            int(width), int(height), int(width * 4));
        ZtGPaint t_paint;
        ZtGPaintInitialize(t_paint);
        t_paint.antialias = context->state->antialias;
        t_paint.blend = ZtGBlendModeGetRasterizerMode(context->state->blend_mode);
        bool t_ok = cairo_surface_status(t_sprite) == CAIRO_STATUS_SUCCESS &&
                    ZtGCanvasDrawSprite(ZtGContextGetCanvas(context), t_sprite, left, top, t_paint);
        ZtGPaintFinalize(t_paint);
        cairo_surface_destroy(t_sprite);
        return t_ok;
    }

    // GDI draws onto a copy of the opaque background; what lies over other pixels is left out.
    // True when some was.
    bool Opaque()
    {
        ReadLayer();
        // Starting from the real background lets GDI blend the smoothed glyph edges with the
        // colours they will lie on.
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                dib[y * width + x] = LayerPixel(x, y);
        // A COLORREF keeps red in its lowest byte while the fill colour keeps blue there, so the
        // channels are taken apart and passed in RGB order.
        DrawGdiText(RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
        bool t_marked = false;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                uint32_t& t_pixel = dib[y * width + x];
                if (LayerAlpha(x, y) == 255) {
                    // GDI leaves no usable alpha in the pixels it writes, so full alpha is put
                    // back here; otherwise glyph pixels would turn transparent as soon as the
                    // sprite is drawn with alpha.
                    t_pixel |= 0xFF000000u;
                } else {
                    // Pixels over a background that is not opaque become fully transparent. One
                    // such pixel is enough to require the alpha format in DrawSprite, hence the
                    // negated flag below.
                    t_pixel = 0;
                    t_marked = true;
                }
            }
        if (!DrawSprite(!t_marked)) context->valid = false;
        return t_marked;
    }

    // The text in white on black (light text) or black on white, its grey levels taken as coverage
    // of the fill colour; what lies over opaque pixels is left out. True when some was.
    bool Coverage()
    {
        ReadLayer();
        std::fill(dib, dib + size_t(width) * height, light ? 0xFF000000u : 0xFFFFFFFFu);
        DrawGdiText(light ? RGB(255, 255, 255) : RGB(0, 0, 0));
        // The colour is scaled premultiplied: scaling the stored straight colour would leave its
        // channels above its alpha whenever the alpha is below 255.
        uint32_t t_premultiplied = ZtGPixelPremultiply(color);
        bool t_marked = false;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                uint32_t& t_pixel = dib[y * width + x];
                if (LayerAlpha(x, y) == 255) {
                    t_pixel = 0;
                    t_marked = true;
                    continue;
                }
                // Smoothing may give the three channels different levels, so their mean serves as
                // the single coverage. For dark text a pixel of (200, 180, 160) has mean 180 and
                // coverage 255 - 180 = 75; for light text the mean is used as it is.
                uint32_t t_c = (((t_pixel >> 16) & 0xFF) + ((t_pixel >> 8) & 0xFF) + (t_pixel & 0xFF)) / 3;
                if (!light) t_c = 255 - t_c;
                t_pixel = ZtGPixelScale(t_premultiplied, uint8_t(t_c));
            }
        if (!DrawSprite(false)) context->valid = false;
        return t_marked;
    }
};

void ZtGContextDrawOutlineText(ZtGContextRef context, const void* text, uint32_t byte_length, float x,
                               float y, const ZtGTextFont& font)
{
    ZtGPathRef t_outline = ZtGPlatformTextToPath(text, byte_length, font);
    // Without an outline nothing is drawn, and the context stays valid.
    if (t_outline == nullptr) return;
    // Save and restore confine the translation and the forced antialiasing to this run. The
    // translation comes before the path is added, so that the outline's baseline origin lands on
    // (x, y).
    ZtGContextSave(context);
    ZtGContextTranslateCTM(context, x, y);
    ZtGContextBeginPath(context);
    ZtGContextAddPath(context, t_outline);
    ZtGContextSetShouldAntialias(context, true);
    ZtGContextFill(context);
    ZtGContextRestore(context);
    ZtGPathRelease(t_outline);
}

// Near edges rounded down, far edges up, per axis; an empty extent stays empty.
ZtGIntegerBounds ZtGRoundOutBounds(double left, double top, double right, double bottom)
{
    // An extent from 1.2 to 3.1 becomes 1 to 4. An empty one at 2.5 would become 2 to 3, a whole
    // pixel wide, which is why the next two checks collapse it.
    ZtGIntegerBounds t_bounds{int32_t(std::floor(left)), int32_t(std::floor(top)), int32_t(std::ceil(right)),
                              int32_t(std::ceil(bottom))};
    if (right <= left) t_bounds.right = t_bounds.left;
    if (bottom <= top) t_bounds.bottom = t_bounds.top;
    return t_bounds;
}

} // namespace

bool ZtGPlatformTextInitialize(void)
{
    // Repeated calls keep the existing contexts; there is no count of users, so a single finalise
    // ends it for everyone.
    if (s_measure_dc != nullptr) return true;
    s_measure_dc = CreateCompatibleDC(nullptr);
    s_draw_dc = CreateCompatibleDC(nullptr);
    if (s_measure_dc == nullptr || s_draw_dc == nullptr || SetGraphicsMode(s_measure_dc, GM_ADVANCED) == 0 ||
        SetGraphicsMode(s_draw_dc, GM_ADVANCED) == 0) {
        // Setup may have failed with just one context made; finalising deletes whichever exists
        // and leaves both null, so a later call can try again.
        ZtGPlatformTextFinalize();
        return false;
    }
    return true;
}

void ZtGPlatformTextFinalize(void)
{
    if (s_measure_dc != nullptr) DeleteDC(s_measure_dc);
    if (s_draw_dc != nullptr) DeleteDC(s_draw_dc);
    // Other functions test these for null before use, so they must not keep pointing at deleted
    // contexts.
    s_measure_dc = s_draw_dc = nullptr;
}

float ZtGPlatformTextMeasure(const void* text, uint32_t byte_length, const ZtGTextFont& font,
                             const ZtGAffineTransform& transform)
{
    if (font.ideal) return ZtGPlatformTextMeasureIdeal(text, byte_length, font);
    return ZtGPlatformTextMeasureHinted(text, byte_length, font, transform);
}

float ZtGContextMeasurePlatformText(ZtGContextRef, const void* text, uint32_t byte_length,
                                    const ZtGTextFont& font, const ZtGAffineTransform& transform)
{
    if (byte_length == 0 || text == nullptr) return 0;
    if (byte_length > kCacheableBytes) return ZtGPlatformTextMeasure(text, byte_length, font, transform);
    ZtGCacheTable* t_cache = ZtGTextCacheGet();
    // The key: the text, then its length, the font handle, a word of size and flags, and the scales.
    constexpr uint32_t kTail = 4 + sizeof(HFONT) + 2 + 4 + 4;
    uint32_t t_key_length = byte_length + kTail;
    unsigned char* t_key;
    if (t_cache == nullptr) return ZtGPlatformTextMeasure(text, byte_length, font, transform);
    if (!ZtMemoryNew(t_key_length, t_key)) {
        // The cache cannot take the entry: the text is measured all the same, and the failure is
        // dropped rather than left pending for whatever runs next.
        ZtErrorRef t_error = nullptr;
        if (ZtErrorCatch(t_error)) ZtValueRelease(t_error);
        return ZtGPlatformTextMeasure(text, byte_length, font, transform);
    }
    unsigned char* t_at = t_key;
    // Fields are packed without padding and may fall on odd addresses, so they are copied as bytes
    // rather than stored through typed pointers.
    auto put = [&t_at](const void* bytes, size_t count) {
        std::memcpy(t_at, bytes, count);
        t_at += count;
    };
    // The size takes the low 14 bits, and the two top bits tell ideal and fixed-pitch fonts apart:
    // size 12 with ideal layout gives 0x800C.
    uint16_t t_word =
        uint16_t((font.size & 0x3FFF) | (font.ideal ? 0x8000 : 0) | (font.fixed_advance != 0 ? 0x4000 : 0));
    put(text, byte_length);
    put(&byte_length, 4);
    put(&font.handle, sizeof(HFONT));
    put(&t_word, 2);
    // Translation and shear stay out of the key because measuring ignores them, so a run that
    // merely moves still finds its entry.
    put(&transform.a, 4);
    put(&transform.d, 4);
    if (const void* t_found = ZtGCacheTableLookup(t_cache, t_key, t_key_length)) {
        float t_width;
        std::memcpy(&t_width, t_found, sizeof t_width);
        ZtMemoryDelete(t_key);
        return t_width;
    }
    float t_width = ZtGPlatformTextMeasure(text, byte_length, font, transform);
    ZtGCacheTableStore(t_cache, t_key, t_key_length, &t_width, sizeof t_width);
    return t_width;
}

ZtGRectangle ZtGPlatformTextGetImageBounds(const void* text, uint32_t byte_length, const ZtGTextFont& font,
                                           const ZtGAffineTransform& transform)
{
    std::vector<POINT> t_points;
    std::vector<BYTE> t_types;
    XFORM t_scale{transform.a, 0, 0, transform.d, 0, 0};
    if (s_measure_dc == nullptr || text == nullptr || SelectObject(s_measure_dc, font.handle) == nullptr ||
        !SetWorldTransform(s_measure_dc, &t_scale) ||
        !ZtGRecordTextPath(s_measure_dc, text, byte_length, font.fixed_advance) ||
        !ZtGReadTextPath(s_measure_dc, t_points, t_types) || t_points.empty()) {
        // Recording may have stopped half way; the shared context must not carry an open or
        // leftover path into the next call.
        if (s_measure_dc != nullptr) AbortPath(s_measure_dc);
        return ZtGRectangle{0, 0, 0, 0};
    }
    AbortPath(s_measure_dc);
    // Starting from the first point is possible because the empty case has returned above. Control
    // points of curves count as well as end points, so the box can reach beyond the curve itself.
    LONG t_left = t_points[0].x, t_right = t_points[0].x, t_top = t_points[0].y, t_bottom = t_points[0].y;
    for (const POINT& p : t_points) {
        t_left = std::min(t_left, p.x), t_right = std::max(t_right, p.x);
        t_top = std::min(t_top, p.y), t_bottom = std::max(t_bottom, p.y);
    }
    return ZtGRectangle{float(t_left), float(t_top), float(t_right - t_left), float(t_bottom - t_top)};
}

ZtGPathRef ZtGPlatformTextToPath(const void* text, uint32_t byte_length, const ZtGTextFont& font)
{
    ZtGOutlineDC t_outline;
    std::vector<POINT> t_points;
    std::vector<BYTE> t_types;
    // The advance is converted to the outline em: 8 pixels at size 16 become 8 * 256 / 16 = 128
    // units, which the scaling below turns back into 8 pixels. The test for size 0 prevents a
    // division by zero.
    int32_t t_advance =
        font.fixed_advance != 0 && font.size != 0 ? font.fixed_advance * kOutlineEm / font.size : 0;
    bool t_ok = text != nullptr && t_outline.Start(font) &&
                ZtGRecordTextPath(t_outline.dc, text, byte_length, t_advance) &&
                ZtGReadTextPath(t_outline.dc, t_points, t_types);
    // The points have been copied into the vectors by now, so the temporary context is released
    // before any of the results are checked.
    t_outline.Finish();
    ZtGPathRef t_path = nullptr;
    if (!t_ok || !ZtGPathCreateMutable(t_path)) return nullptr;
    float t_scale = float(font.size) / float(kOutlineEm);
    auto px = [&](size_t i) { return float(t_points[i].x) * t_scale; };
    auto py = [&](size_t i) { return float(t_points[i].y) * t_scale; };
    for (size_t i = 0; i < t_points.size();) {
        BYTE t_type = t_types[i];
        // The close flag shares the byte with the point type and is masked off here; it is tested
        // separately after the segment has been added.
        switch (t_type & ~PT_CLOSEFIGURE) {
        case PT_MOVETO:
            ZtGPathMoveTo(t_path, px(i), py(i));
            i += 1;
            break;
        case PT_LINETO:
            ZtGPathLineTo(t_path, px(i), py(i));
            i += 1;
            break;
        case PT_BEZIERTO:
            // A curve takes three points in a row; if fewer remain, the loop ends instead of
            // reading past the arrays.
            if (i + 2 >= t_points.size()) {
                i = t_points.size();
                continue;
            }
            ZtGPathCubicTo(t_path, px(i), py(i), px(i + 1), py(i + 1), px(i + 2), py(i + 2));
            // On a curve the close flag sits on the last of its three points, so the type is read
            // again from there.
            t_type = t_types[i + 2];
            i += 3;
            break;
        default:
            i += 1;
            continue;
        }
        if (t_type & PT_CLOSEFIGURE) ZtGPathCloseSubpath(t_path);
    }
    return ZtGPathCopyImmutableAndRelease(t_path);
}

void ZtGContextDrawPlatformText(ZtGContextRef context, const void* text, uint32_t byte_length, float x,
                                float y, const ZtGTextFont& font, bool glyph_indices)
{
    // At least one whole unit is required, because the bearings of the first and last unit are
    // read below.
    if (!ZtGContextIsUsable(context) || text == nullptr || byte_length < 2) return;
    if (font.ideal) {
        ZtGContextDrawOutlineText(context, text, byte_length, x, y, font);
        return;
    }
    if (s_draw_dc == nullptr) return;
    uint32_t t_count = ZtGTextUnits(byte_length);
    const auto* t_units = static_cast<const char16_t*>(text);

    // The run's cell in user space, relative to the origin.
    TEXTMETRICA t_metrics;
    if (SelectObject(s_draw_dc, font.handle) == nullptr || !GetTextMetricsA(s_draw_dc, &t_metrics)) {
        context->valid = false;
        return;
    }
    ABCFLOAT t_first, t_last;
    // The A width is the space before the first glyph and is negative when the glyph reaches left
    // of the origin; the C width does the same for the right end of the last one.
    float t_a = GetCharABCWidthsFloatW(s_draw_dc, t_units[0], t_units[0], &t_first) ? t_first.abcfA : 0;
    float t_c = GetCharABCWidthsFloatW(s_draw_dc, t_units[t_count - 1], t_units[t_count - 1], &t_last)
                    ? std::fabs(t_last.abcfC) + 1
                    : 0;
    ZtGAffineTransform t_device = ZtGContextGetDeviceTransform(context);
    float t_width = ZtGContextMeasurePlatformText(context, text, byte_length, font, t_device);
    // The cell is widened so that overhanging ink is not cut off. With A = -2, a width of 50 and C
    // = -1.5, t_c is 2.5 and the cell runs from -3 to 51.5, while the ink can reach from -2 to
    // 51.5.
    ZtGRectangle t_cell{t_a - 1, -float(t_metrics.tmAscent), t_width + std::fabs(t_a) + t_c,
                        float(t_metrics.tmAscent + t_metrics.tmDescent)};

    // The integer device origin and its fractions.
    ZtGPoint t_origin = ZtGPointApplyAffineTransform(ZtGPoint{x, y}, t_device);
    // Rounding down keeps the fractions at 0 or above and below 1 on both sides of zero: 10.75
    // splits into 10 and 0.75, and -0.25 into -1 and 0.75.
    double t_ix = std::floor(t_origin.x), t_iy = std::floor(t_origin.y);
    float t_fx = float(t_origin.x - t_ix), t_fy = float(t_origin.y - t_iy);

    // The visible device area relative to the integer origin.
    cairo_surface_t* t_layer = ZtGContextGetCanvas(context)->surface;
    ZtGRectangle t_visible =
        ZtGRectangleIntersection(ZtGRectangle{0, 0, float(cairo_image_surface_get_width(t_layer)),
                                              float(cairo_image_surface_get_height(t_layer))},
                                 ZtGContextGetDeviceClipBounds(context));
    t_visible.x -= float(t_ix);
    t_visible.y -= float(t_iy);

    // The box is computed with only the fractional translation, which puts it in the same
    // coordinates as t_visible, relative to the integer origin.
    ZtGAffineTransform t_local = t_device;
    t_local.tx = t_fx;
    t_local.ty = t_fy;
    ZtGRectangle t_box = ZtGRectangleApplyAffineTransform(t_cell, t_local);
    // A mirroring transform can give negative extents; they are turned round because the rounding
    // treats right <= left as empty.
    if (t_box.width < 0) t_box.x += t_box.width, t_box.width = -t_box.width;
    if (t_box.height < 0) t_box.y += t_box.height, t_box.height = -t_box.height;
    ZtGIntegerBounds t_b = ZtGRoundOutBounds(t_box.x, t_box.y, t_box.x + t_box.width, t_box.y + t_box.height);
    ZtGIntegerBounds t_v = ZtGRoundOutBounds(t_visible.x, t_visible.y, t_visible.x + t_visible.width,
                                             t_visible.y + t_visible.height);
    ZtGIntegerBounds t_r{std::max(t_b.left, t_v.left), std::max(t_b.top, t_v.top),
                         std::min(t_b.right, t_v.right), std::min(t_b.bottom, t_v.bottom)};
    // A run wholly outside the clip or the layer is no error: the context stays valid and no
    // bitmap is made.
    if (t_r.right <= t_r.left || t_r.bottom <= t_r.top || t_visible.width <= 0 || t_visible.height <= 0)
        return;
    uint32_t t_w = uint32_t(t_r.right - t_r.left), t_h = uint32_t(t_r.bottom - t_r.top);

    // GDI draws the cell's top-left (text aligned to the top) where it falls in a bitmap of R's size.
    ZtGPoint t_top = ZtGVectorApplyAffineTransform(ZtGPoint{0, -float(t_metrics.tmAscent)}, t_device);
    // The translation moves the origin into the bitmap. With an unscaled device origin at 10.75
    // and a rectangle starting at -3, the cell's origin lands at 0.75 + 3 = 3.75; the bitmap's
    // left edge is layer pixel 10 - 3 = 7, and 7 + 3.75 is 10.75 again.
    XFORM t_world{t_device.a,
                  t_device.b,
                  t_device.c,
                  t_device.d,
                  t_fx + t_top.x - float(t_r.left),
                  t_fy + t_top.y - float(t_r.top)};
    // The world transform already moves the text up by the ascent, so aligning to the baseline
    // here would shift it by the ascent a second time.
    SetTextAlign(s_draw_dc, TA_TOP);
    if (!SetWorldTransform(s_draw_dc, &t_world)) return;

    BITMAPINFO t_info{};
    // The negative height makes the bitmap top-down, so row 0 is the top row, as in the layer and
    // in the cairo surface made over it.
    t_info.bmiHeader =
        BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), LONG(t_w), -LONG(t_h), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* t_bits = nullptr;
    HBITMAP t_dib = CreateDIBSection(s_draw_dc, &t_info, DIB_RGB_COLORS, &t_bits, nullptr, 0);
    HGDIOBJ t_previous = t_dib != nullptr ? SelectObject(s_draw_dc, t_dib) : nullptr;
    if (t_previous == nullptr) {
        if (t_dib != nullptr) DeleteObject(t_dib);
        context->valid = false;
        return;
    }
    ZtGColor t_color = context->state->fill_color;
    // The weights add up to 1, so the result runs from 0 to 255. Pure green gives about 150 and
    // counts as light, pure red about 77 and counts as dark.
    double t_luma =
        0.30 * ((t_color >> 16) & 0xFF) + 0.59 * ((t_color >> 8) & 0xFF) + 0.11 * (t_color & 0xFF);
    ZtGTextRender t_render{context,
                           t_layer,
                           int32_t(t_ix) + t_r.left,
                           int32_t(t_iy) + t_r.top,
                           t_w,
                           t_h,
                           static_cast<uint32_t*>(t_bits),
                           text,
                           t_count,
                           glyph_indices,
                           t_color,
                           t_luma >= 127};
    t_render.ReadLayer();
    // The top-left pixel only decides which pass goes first. Each pass returns true when it left
    // pixels out, and the other one then handles those, so a uniform background usually costs a
    // single pass.
    if (t_render.LayerAlpha(0, 0) == 255) {
        if (t_render.Opaque()) t_render.Coverage();
    } else {
        if (t_render.Coverage()) t_render.Opaque();
    }
    // A bitmap cannot be deleted while it is selected, so the previous one is put back first.
    SelectObject(s_draw_dc, t_previous);
    DeleteObject(t_dib);
}
