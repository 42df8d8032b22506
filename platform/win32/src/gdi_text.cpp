// GDI fonts and text over FreeType, HarfBuzz and Fontconfig: logical fonts matched to faces, GDI's
// metrics derived from the face's tables, shaped extents in whole pixels, glyphs blended into DIB
// sections by greyscale coverage or recorded as path outlines, and font files added to the process.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <hb-ft.h>

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_module.h"
#include "platform/win32/src/gdi_private.h"
#include "platform/win32/src/host.h"

namespace zt_win32 {
namespace {

// The shaping library is opened the first time a font is made rather than linked: it and the
// libraries it pulls in cost a noticeable share of start-up, and most runs shape no text at all.
// It binds its FreeType calls to the FreeType the program already has, so faces pass between them.
struct ShapingLibrary
{
    // Taking each type from the header with decltype keeps it in step with the declaration without
    // creating a link-time reference to the function.
    decltype(&hb_ft_font_create_referenced) font_create;
    decltype(&hb_ft_font_set_load_flags) font_set_load_flags;
    decltype(&hb_ft_font_changed) font_changed;
    decltype(&hb_font_destroy) font_destroy;
    decltype(&hb_font_get_glyph_h_advance) font_get_glyph_h_advance;
    decltype(&hb_buffer_create) buffer_create;
    decltype(&hb_buffer_destroy) buffer_destroy;
    decltype(&hb_buffer_set_content_type) buffer_set_content_type;
    decltype(&hb_buffer_add) buffer_add;
    decltype(&hb_buffer_guess_segment_properties) buffer_guess_segment_properties;
    decltype(&hb_buffer_get_glyph_infos) buffer_get_glyph_infos;
    decltype(&hb_buffer_get_glyph_positions) buffer_get_glyph_positions;
    decltype(&hb_shape) shape;
};

template <typename T> bool Bind(void* library, const char* name, T& r_function)
{
    r_function = reinterpret_cast<T>(dlsym(library, name));
    return r_function != nullptr;
}

// The library's entry points, or null when it cannot be opened (fonts then cannot be made).
const ShapingLibrary* Shaping()
{
    // The initialiser runs once, and its result is kept either way: if the library is missing,
    // later calls return null without trying again.
    static const ShapingLibrary* s_library = []() -> const ShapingLibrary* {
        // RTLD_NOW makes unresolved symbols fail here, where it can be handled, and not in the
        // middle of a later call.
        void* t_handle = dlopen("libharfbuzz.so.0", RTLD_NOW | RTLD_LOCAL);
        if (t_handle == nullptr) return nullptr;
        static ShapingLibrary s_entries;
        ShapingLibrary& e = s_entries;
        // Binding is all or nothing. The first missing name ends the chain and the library is
        // closed, so a caller with a non-null result can use every entry unchecked.
        bool t_ok = Bind(t_handle, "hb_ft_font_create_referenced", e.font_create) &&
                    Bind(t_handle, "hb_ft_font_set_load_flags", e.font_set_load_flags) &&
                    Bind(t_handle, "hb_ft_font_changed", e.font_changed) &&
                    Bind(t_handle, "hb_font_destroy", e.font_destroy) &&
                    Bind(t_handle, "hb_font_get_glyph_h_advance", e.font_get_glyph_h_advance) &&
                    Bind(t_handle, "hb_buffer_create", e.buffer_create) &&
                    Bind(t_handle, "hb_buffer_destroy", e.buffer_destroy) &&
                    Bind(t_handle, "hb_buffer_set_content_type", e.buffer_set_content_type) &&
                    Bind(t_handle, "hb_buffer_add", e.buffer_add) &&
                    Bind(t_handle, "hb_buffer_guess_segment_properties", e.buffer_guess_segment_properties) &&
                    Bind(t_handle, "hb_buffer_get_glyph_infos", e.buffer_get_glyph_infos) &&
                    Bind(t_handle, "hb_buffer_get_glyph_positions", e.buffer_get_glyph_positions) &&
                    Bind(t_handle, "hb_shape", e.shape);
        if (!t_ok) {
            dlclose(t_handle);
            return nullptr;
        }
        return &s_entries;
    }();
    return s_library;
}

// Process-wide Fontconfig state: the configuration (read once, FONTCONFIG_FILE honoured) and the font
// files added to it, in order, once per addition.
struct FontFiles
{
    // Null if Fontconfig could not load its configuration; the functions here that make or add
    // fonts check for that.
    FcConfig* config = nullptr;
    // A path added twice is listed twice and needs two removals.
    std::vector<std::string> added;
};

FontFiles& Files()
{
    // The object is made on first use and not destroyed, so it remains usable while other static
    // objects are torn down at exit.
    static FontFiles* s_files = [] {
        auto* t_files = new FontFiles;
        t_files->config = FcInitLoadConfigAndFonts();
        return t_files;
    }();
    return *s_files;
}

std::string Utf8FromFace(const WCHAR* face)
{
    size_t t_length = 0;
    // A face name may fill the whole array with no terminator, so the length is bounded as well as
    // looking for the zero.
    while (t_length < LF_FACESIZE && face[t_length] != 0)
        ++t_length;
    std::string t_bytes;
    PathFromWide(std::u16string(face, t_length).c_str(), t_bytes);
    return t_bytes;
}

bool EndsWithCaseless(const std::string& text, const char* suffix, std::string& r_base)
{
    size_t t_n = std::strlen(suffix);
    // The text must be longer than the suffix, so the base name is not empty: "Sans Narrow" gives
    // "Sans", while " Narrow" alone does not match. `r_base` is written on success only.
    if (text.size() <= t_n || strcasecmp(text.c_str() + text.size() - t_n, suffix) != 0) return false;
    r_base = text.substr(0, text.size() - t_n);
    return true;
}

// Rounds a 26.6 fixed-point value to whole pixels, halves upwards: 96 (1.5 pixels) gives 2 and 95
// gives 1.
int32_t Round26(int64_t value)
{
    return int32_t((value + 32) >> 6);
}

// The face's design ascent and descent as GDI takes them: the Windows metrics of the OS/2 table,
// else the horizontal header's.
void DesignExtent(FT_Face face, double& r_ascent, double& r_descent)
{
    auto* t_os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. A table whose two values are both
    // zero is passed over too, as it would give a cell with no height.
    if (t_os2 != nullptr && t_os2->version != 0xFFFF && t_os2->usWinAscent + t_os2->usWinDescent > 0) {
        r_ascent = t_os2->usWinAscent;
        r_descent = t_os2->usWinDescent;
    } else {
        r_ascent = face->ascender;
        // FreeType's descender is negative below the baseline, while the descent used here is a
        // positive distance.
        r_descent = -face->descender;
    }
}

// Ascent in pixels at a given size, rounded up. A design ascent of 1900 in an em of 2048 gives
// 14.84 at size 16, hence 15. The tiny subtraction stops floating-point noise from pushing an
// exact whole number up by one.
int32_t AscentAt(FontRecord& font, uint32_t ppem)
{
    double t_ascent, t_descent;
    DesignExtent(font.face, t_ascent, t_descent);
    return int32_t(std::ceil(t_ascent * ppem / font.face->units_per_EM - 1e-9));
}

// Fills in the font's em size and every metric derived from it, in logical units. It must run
// before anything that reads `em`, including the first SetPixelSize in CreateFontRecord.
void ComputeMetrics(FontRecord& font)
{
    FT_Face t_face = font.face;
    double t_upem = t_face->units_per_EM != 0 ? t_face->units_per_EM : 1000;
    double t_ascent, t_descent;
    DesignExtent(t_face, t_ascent, t_descent);
    LONG t_height = font.logfont.lfHeight;
    // A negative height is the em size, a positive one the height of the whole cell, and zero
    // takes the default of 16. For a height of 20, a design cell of 2400 and an em of 2048, the em
    // size is 17. The value is widened before negation so that the lowest LONG does not overflow.
    if (t_height < 0)
        font.em = uint32_t(-int64_t(t_height));
    else if (t_height > 0 && t_ascent + t_descent > 0)
        font.em = uint32_t(std::lround(t_height * t_upem / (t_ascent + t_descent)));
    else
        font.em = 16;
    font.em = std::clamp<uint32_t>(font.em, 1, 16384);
    double t_scale = font.em / t_upem;
    // Ascent and descent are rounded up separately, so the cell can be taller than requested. At
    // em 17, design values 1900 and 500 give 16 and 5, a cell of 21.
    font.ascent = int32_t(std::ceil(t_ascent * t_scale - 1e-9));
    font.descent = int32_t(std::ceil(t_descent * t_scale - 1e-9));
    // The part of the cell beyond the em size: 21 - 17 = 4 in that case.
    font.internal_leading = std::max<int32_t>(0, font.ascent + font.descent - int32_t(font.em));
    auto* t_hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(t_face, FT_SFNT_HHEA));
    double t_gap = 0;
    if (t_hhea != nullptr)
        t_gap = t_hhea->Line_Gap - ((t_ascent + t_descent) - (t_hhea->Ascender - t_hhea->Descender));
    font.external_leading = std::max<int32_t>(0, int32_t(std::lround(t_gap * t_scale)));
    font.maximum_width = int32_t(std::lround(t_face->max_advance_width * t_scale));
    auto* t_os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(t_face, FT_SFNT_OS2));
    if (t_os2 != nullptr && t_os2->version != 0xFFFF && t_os2->xAvgCharWidth > 0) {
        font.average_width = int32_t(std::lround(t_os2->xAvgCharWidth * t_scale));
    } else {
        // Without a usable average in the OS/2 table, the advance of the letter x stands in, or
        // half the em if that glyph is missing. The glyph needs a pixel size to be loaded at.
        font.SetPixelSize(font.em, font.em);
        FT_UInt t_glyph = FT_Get_Char_Index(t_face, 'x');
        font.average_width = t_glyph != 0 && FT_Load_Glyph(t_face, t_glyph, FT_LOAD_DEFAULT) == 0
                                 ? Round26(t_face->glyph->advance.x)
                                 : int32_t(font.em / 2);
    }
}

// Turns a logical font into a Fontconfig request, opens the closest face, derives its metrics and
// attaches a shaping font. Callers hold the GDI lock. Each failure returns null, and on failure no
// font is added to the object table.
HFONT CreateFontRecord(const LOGFONTW& logfont)
{
    FontFiles& t_files = Files();
    if (t_files.config == nullptr || GdiFreeType() == nullptr) return nullptr;
    std::string t_family = Utf8FromFace(logfont.lfFaceName), t_base;
    // The second test runs only if the first fails, so `t_base` holds the name without whichever
    // suffix was found.
    bool t_condensed =
        EndsWithCaseless(t_family, " Condensed", t_base) || EndsWithCaseless(t_family, " Narrow", t_base);
    FcPattern* t_pattern = FcPatternCreate();
    if (t_pattern == nullptr) return nullptr;
    auto add_family = [&](const std::string& family) {
        FcPatternAddString(t_pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    };
    // Families are tried in the order they are added, so the exact name comes first. An empty name
    // adds none and leaves the choice to Fontconfig.
    if (!t_family.empty()) add_family(t_family);
    if (t_condensed) {
        // Families split by width are named either way; the base family is the last resort.
        add_family(t_base + " Narrow");
        add_family(t_base + " Condensed");
        add_family(t_base);
    }
    int t_weight = logfont.lfWeight > 0 ? int(std::min<LONG>(logfont.lfWeight, 1000)) : FW_NORMAL;
    // Fontconfig has a weight scale of its own, so the 1 to 1000 value is converted. A weight of
    // zero or less was taken as normal above.
    FcPatternAddInteger(t_pattern, FC_WEIGHT, FcWeightFromOpenType(t_weight));
    FcPatternAddInteger(t_pattern, FC_SLANT, logfont.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(t_pattern, FC_WIDTH, t_condensed ? FC_WIDTH_CONDENSED : FC_WIDTH_NORMAL);
    FcPatternAddBool(t_pattern, FC_SCALABLE, FcTrue);
    // Fontconfig requires both substitutions before matching: the first applies the configured
    // aliases, the second fills in whatever is still unset.
    FcConfigSubstitute(t_files.config, t_pattern, FcMatchPattern);
    FcDefaultSubstitute(t_pattern);
    FcResult t_result;
    // The match is the nearest font and not necessarily the named one, so an unknown family
    // normally still yields a font. The family found is stored with the record and is what
    // GetTextFaceW reports.
    FcPattern* t_match = FcFontMatch(t_files.config, t_pattern, &t_result);
    FcPatternDestroy(t_pattern);
    if (t_match == nullptr) return nullptr;
    const ShapingLibrary* t_shaping = Shaping();
    if (t_shaping == nullptr) {
        FcPatternDestroy(t_match);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // The strings fetched below belong to the match, so they are used up before it is destroyed.
    FcChar8* t_file = nullptr;
    FcChar8* t_matched_family = nullptr;
    int t_index = 0;
    FcPatternGetString(t_match, FC_FILE, 0, &t_file);
    FcPatternGetInteger(t_match, FC_INDEX, 0, &t_index);
    FcPatternGetString(t_match, FC_FAMILY, 0, &t_matched_family);
    auto t_font = std::make_unique<FontRecord>();
    t_font->logfont = logfont;
    bool t_ok = t_file != nullptr && FT_New_Face(GdiFreeType(), reinterpret_cast<const char*>(t_file),
                                                 t_index, &t_font->face) == 0;
    if (t_ok && t_matched_family != nullptr)
        t_font->family = WideFromHost(reinterpret_cast<const char*>(t_matched_family));
    FcPatternDestroy(t_match);
    // Bitmap-only faces are refused because the metrics depend on design units. On this return the
    // record's destructor closes the face if it was opened.
    if (!t_ok || !FT_IS_SCALABLE(t_font->face)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ComputeMetrics(*t_font);
    // The size is set before the shaping font is created, because HarfBuzz takes its scale from
    // the face at that moment.
    t_font->SetPixelSize(t_font->em, t_font->em);
    t_font->hb = t_shaping->font_create(t_font->face);
    // Hinted advances, as GDI measures them.
    t_shaping->font_set_load_flags(t_font->hb, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL);
    return GdiAdd(std::move(t_font));
}

// What a text call needs of a device context: its font and where the device pixels are.
struct TextSetup
{
    // This pointer and the font's point into the object table, so a TextSetup is good only while
    // the GDI lock is held.
    DeviceContextRecord* dc;
    FontRecord* font;
    XFORM transform;
    // True when the transform has no rotation or shear. Glyphs are then rendered straight at
    // device size; otherwise FreeType applies the transform to each glyph.
    bool axis_aligned;
    uint32_t ppem_x, ppem_y;
};

bool SetUpText(HDC hdc, TextSetup& r_setup)
{
    // The caller holds the GDI lock. On failure the error code is already set, so callers just
    // return their failure value.
    r_setup.dc = GdiDeviceContext(hdc);
    r_setup.font = r_setup.dc != nullptr ? GdiFont(r_setup.dc->font) : nullptr;
    if (r_setup.font == nullptr || r_setup.font->face == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    const XFORM& t = r_setup.transform = r_setup.dc->EffectiveTransform();
    r_setup.axis_aligned = t.eM12 == 0 && t.eM21 == 0;
    uint32_t t_em = r_setup.font->em;
    if (r_setup.axis_aligned) {
        // The em size is scaled to device pixels by the size of each factor, with mirroring left
        // to the caller. An em of 16 under a horizontal scale of 1.5 gives 24; very small scales
        // stop at 1.
        r_setup.ppem_x = uint32_t(std::max(1L, std::lround(t_em * std::fabs(t.eM11))));
        r_setup.ppem_y = uint32_t(std::max(1L, std::lround(t_em * std::fabs(t.eM22))));
    } else {
        r_setup.ppem_x = r_setup.ppem_y = t_em;
    }
    return true;
}

// The shaped advance of a run in device pixels, whole pixels per glyph.
int64_t ShapedWidth(const std::vector<ShapedGlyph>& glyphs)
{
    // The sum stays in 26.6 units, and callers divide by 64 to get pixels.
    int64_t t_sum = 0;
    for (const ShapedGlyph& g : glyphs)
        t_sum += g.advance;
    return t_sum;
}

void BlendSpan(uint32_t* pixel, COLORREF color, uint32_t coverage)
{
    auto mix = [coverage](uint32_t source, uint32_t destination) {
        // Rounded division by 255 done with shifts. Source 255 over destination 0 at coverage 128
        // gives 32640, and the result is 128.
        uint32_t t_x = source * coverage + destination * (255 - coverage);
        return (t_x + 128 + ((t_x + 128) >> 8)) >> 8;
    };
    // The pixel holds red above green above blue. Its top byte is carried over unchanged, so text
    // does not alter what a DIB section keeps there.
    uint32_t t_old = *pixel;
    uint32_t t_r = mix(GetRValue(color), (t_old >> 16) & 0xFF);
    uint32_t t_g = mix(GetGValue(color), (t_old >> 8) & 0xFF);
    uint32_t t_b = mix(GetBValue(color), t_old & 0xFF);
    *pixel = (t_old & 0xFF000000u) | t_r << 16 | t_g << 8 | t_b;
}

// Pixel bounds with right and bottom excluded; a box whose right is not beyond its left is empty.
struct ClipBox
{
    int32_t left, top, right, bottom;
};

// The box is cut to the clip first, and one that ends up empty or reversed draws nothing. Full
// coverage replaces the colour but keeps each pixel's top byte.
void FillBox(BitmapRecord& bitmap, ClipBox box, const ClipBox& clip, COLORREF color)
{
    box.left = std::max(box.left, clip.left), box.top = std::max(box.top, clip.top);
    box.right = std::min(box.right, clip.right), box.bottom = std::min(box.bottom, clip.bottom);
    for (int32_t y = box.top; y < box.bottom; ++y)
        for (int32_t x = box.left; x < box.right; ++x)
            BlendSpan(bitmap.Row(y) + x, color, 255);
}

void DrawGlyphImage(BitmapRecord& bitmap, const GlyphImage& glyph, int32_t left, int32_t top,
                    const ClipBox& clip, COLORREF color)
{
    for (uint32_t row = 0; row < glyph.rows; ++row) {
        int32_t t_y = top + int32_t(row);
        // This test is also what keeps writes inside the bitmap, so the clip must lie within it.
        // DrawText starts from the bitmap's bounds and can only narrow them.
        if (t_y < clip.top || t_y >= clip.bottom) continue;
        const uint8_t* t_source = glyph.coverage.data() + size_t(row) * glyph.width;
        uint32_t* t_row = bitmap.Row(t_y);
        for (uint32_t column = 0; column < glyph.width; ++column) {
            int32_t t_x = left + int32_t(column);
            if (t_x < clip.left || t_x >= clip.right) continue;
            if (t_source[column] != 0) BlendSpan(t_row + t_x, color, t_source[column]);
        }
    }
}

// Copies the glyph slot's bitmap as one coverage byte a pixel.
void TakeGlyphImage(const FT_GlyphSlot slot, GlyphImage& r_image)
{
    const FT_Bitmap& b = slot->bitmap;
    r_image.left = slot->bitmap_left;
    r_image.top = slot->bitmap_top;
    r_image.width = b.width;
    r_image.rows = b.rows;
    r_image.coverage.assign(size_t(b.width) * b.rows, 0);
    for (uint32_t row = 0; row < b.rows; ++row) {
        // The pitch is signed and may include padding, so the row offset is computed as a signed
        // value. The copy has no padding.
        const unsigned char* t_source = b.buffer + ptrdiff_t(row) * b.pitch;
        // One-bit glyphs are expanded from the highest bit down to 0 or 255, so BlendSpan treats
        // both kinds alike.
        for (uint32_t column = 0; column < b.width; ++column)
            r_image.coverage[size_t(row) * b.width + column] =
                b.pixel_mode == FT_PIXEL_MODE_MONO
                    ? uint8_t(((t_source[column >> 3] >> (7 - (column & 7))) & 1) * 255)
                    : t_source[column];
    }
}

// Records the outline of the glyph in the face's slot into the context's path: device points (26.6,
// y up, around `pen`) mapped back to logical units.
struct OutlineRecorder
{
    DeviceContextRecord* dc;
    XFORM inverse;
    double pen_x, pen_y; // device pixels
    // The last point in the glyph's own 26.6 units; a conic curve needs it as its starting point.
    FT_Vector current{};
    // Index of the open figure's first point in the path, or SIZE_MAX when no figure is open.
    size_t figure_start = SIZE_MAX;

    void Add(const FT_Vector& point, BYTE type)
    {
        // 26.6 units are divided by 64, and y is subtracted because FreeType counts upwards and
        // the device downwards. The inverse transform then gives the logical point that the path
        // stores.
        double t_dx = pen_x + point.x / 64.0, t_dy = pen_y - point.y / 64.0;
        const XFORM& m = inverse;
        double t_x = t_dx * m.eM11 + t_dy * m.eM21 + m.eDx, t_y = t_dx * m.eM12 + t_dy * m.eM22 + m.eDy;
        dc->path_points.push_back(POINT{LONG(std::lround(t_x)), LONG(std::lround(t_y))});
        dc->path_types.push_back(type);
        current = point;
    }
    void CloseFigure()
    {
        // The flag goes on the figure's last point. A figure with nothing but its starting point
        // is left unmarked, as it has no line to close.
        if (figure_start != SIZE_MAX && dc->path_types.size() > figure_start + 1)
            dc->path_types.back() |= PT_CLOSEFIGURE;
        figure_start = SIZE_MAX;
    }
};

int OutlineMoveTo(const FT_Vector* to, void* user)
{
    auto* r = static_cast<OutlineRecorder*>(user);
    // FreeType does not announce the end of a contour, so the start of the next one closes it.
    // DrawText closes the last one itself.
    r->CloseFigure();
    r->figure_start = r->dc->path_types.size();
    r->Add(*to, PT_MOVETO);
    return 0;
}

int OutlineLineTo(const FT_Vector* to, void* user)
{
    static_cast<OutlineRecorder*>(user)->Add(*to, PT_LINETO);
    return 0;
}

// A conic curve is the cubic with controls two thirds of the way to the conic's control.
int OutlineConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* r = static_cast<OutlineRecorder*>(user);
    FT_Vector t_from = r->current;
    // With x running from 0 through control 30 to 60, the cubic controls fall at 20 and 40. Both
    // are worked out before Add moves `current`.
    FT_Vector t_c1{t_from.x + 2 * (control->x - t_from.x) / 3, t_from.y + 2 * (control->y - t_from.y) / 3};
    FT_Vector t_c2{to->x + 2 * (control->x - to->x) / 3, to->y + 2 * (control->y - to->y) / 3};
    r->Add(t_c1, PT_BEZIERTO);
    r->Add(t_c2, PT_BEZIERTO);
    r->Add(*to, PT_BEZIERTO);
    return 0;
}

int OutlineCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* r = static_cast<OutlineRecorder*>(user);
    r->Add(*c1, PT_BEZIERTO);
    r->Add(*c2, PT_BEZIERTO);
    r->Add(*to, PT_BEZIERTO);
    return 0;
}

XFORM InvertTransform(const XFORM& m)
{
    double t_det = double(m.eM11) * m.eM22 - double(m.eM12) * m.eM21;
    XFORM r;
    r.eM11 = float(m.eM22 / t_det);
    r.eM12 = float(-m.eM12 / t_det);
    r.eM21 = float(-m.eM21 / t_det);
    r.eM22 = float(m.eM11 / t_det);
    // The offset uses the inverted factors just stored, so it must come after them. A scale of 2
    // with offset 10 inverts to 0.5 and -5.
    r.eDx = float(-(m.eDx * double(r.eM11) + m.eDy * double(r.eM21)));
    r.eDy = float(-(m.eDx * double(r.eM12) + m.eDy * double(r.eM22)));
    return r;
}

// Shapes the text, finds the baseline origin in device pixels, fills backgrounds, then places each
// glyph. With a path open, outlines are recorded and no pixels are touched; otherwise glyph images
// are blended into the selected bitmap.
BOOL DrawText(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    TextSetup t_setup;
    if (!SetUpText(hdc, t_setup)) return FALSE;
    // Null text is fine with a count of zero, which lets a call with ETO_OPAQUE just fill its
    // rectangle.
    if (text == nullptr && count != 0) return FALSE;
    DeviceContextRecord& t_dc = *t_setup.dc;
    FontRecord& t_font = *t_setup.font;
    const XFORM& t = t_setup.transform;
    BitmapRecord* t_bitmap = t_dc.path_open ? nullptr : GdiBitmap(t_dc.bitmap);

    // The size must be set before shaping, because the advances depend on it.
    t_font.SetPixelSize(t_setup.ppem_x, t_setup.ppem_y);
    FT_Matrix t_matrix{};
    if (!t_setup.axis_aligned) {
        // The transform in FreeType's y-up space.
        t_matrix = FT_Matrix{FT_Fixed(t.eM11 * 65536.0), FT_Fixed(-t.eM21 * 65536.0),
                             FT_Fixed(-t.eM12 * 65536.0), FT_Fixed(t.eM22 * 65536.0)};
        // The matrix stays on the face, which other calls share, so it is taken off again before
        // returning.
        FT_Set_Transform(t_font.face, &t_matrix, nullptr);
    }
    std::vector<ShapedGlyph> t_glyphs;
    t_font.Shape(text, count, (options & ETO_GLYPH_INDEX) != 0, t_glyphs);

    // Device directions of one logical unit along the baseline and down the cell.
    double t_ux, t_uy, t_vx, t_vy;
    double t_ascent; // device pixels from the cell top to the baseline
    // Aligned glyphs were shaped at device size, so their advances are already in device pixels
    // and the directions are just signs. Otherwise advances are in logical units and the
    // transform's columns scale and turn them.
    if (t_setup.axis_aligned) {
        t_ux = t.eM11 < 0 ? -1 : 1, t_uy = 0, t_vx = 0, t_vy = t.eM22 < 0 ? -1 : 1;
        t_ascent = AscentAt(t_font, t_setup.ppem_y);
    } else {
        t_ux = t.eM11, t_uy = t.eM12, t_vx = t.eM21, t_vy = t.eM22;
        t_ascent = t_font.ascent;
    }
    double t_origin_x = x * t.eM11 + y * t.eM21 + t.eDx, t_origin_y = x * t.eM12 + y * t.eM22 + t.eDy;
    // Without TA_BASELINE the given point is the top of the cell, so the origin moves down the
    // cell by the ascent to reach the baseline.
    if ((t_dc.align & TA_BASELINE) != TA_BASELINE) {
        t_origin_x += t_vx * t_ascent;
        t_origin_y += t_vy * t_ascent;
    }
    // The logical advance before each UTF-16 unit when `dx` gives them.
    std::vector<int64_t> t_dx_before;
    if (dx != nullptr) {
        // Running totals with one extra entry: advances 10, 12, 8 become 0, 10, 22, 30, and the
        // last is the width of the whole run.
        t_dx_before.resize(size_t(count) + 1);
        for (UINT i = 0; i < count; ++i)
            t_dx_before[i + 1] = t_dx_before[i] + dx[i];
    }
    double t_device_per_logical_x = t_setup.axis_aligned ? std::fabs(t.eM11) : 1;

    ClipBox t_clip{0, 0, 0, 0};
    if (t_bitmap != nullptr) {
        t_clip = ClipBox{0, 0, t_bitmap->width, t_bitmap->height};
        if (rect != nullptr && (options & (ETO_CLIPPED | ETO_OPAQUE)) != 0) {
            // Rectangles are mapped by their corners; text under rotation clips to their bounds.
            double t_xs[2] = {double(rect->left), double(rect->right)},
                   t_ys[2] = {double(rect->top), double(rect->bottom)};
            double t_l = 1e9, t_t = 1e9, t_r = -1e9, t_b = -1e9;
            for (double t_px : t_xs)
                for (double t_py : t_ys) {
                    double t_mx = t_px * t.eM11 + t_py * t.eM21 + t.eDx,
                           t_my = t_px * t.eM12 + t_py * t.eM22 + t.eDy;
                    t_l = std::min(t_l, t_mx), t_r = std::max(t_r, t_mx);
                    t_t = std::min(t_t, t_my), t_b = std::max(t_b, t_my);
                }
            ClipBox t_box{int32_t(std::lround(t_l)), int32_t(std::lround(t_t)), int32_t(std::lround(t_r)),
                          int32_t(std::lround(t_b))};
            // The opaque rectangle is filled before the clip is narrowed, so the bitmap's bounds
            // alone limit it.
            if (options & ETO_OPAQUE) FillBox(*t_bitmap, t_box, t_clip, t_dc.bk_color);
            if (options & ETO_CLIPPED)
                t_clip = ClipBox{std::max(t_clip.left, t_box.left), std::max(t_clip.top, t_box.top),
                                 std::min(t_clip.right, t_box.right), std::min(t_clip.bottom, t_box.bottom)};
        }
        // The background covers the text cell from its top through the descent. Its corners are
        // sorted because a mirrored mapping runs the text or the cell backwards.
        if (t_dc.bk_mode == OPAQUE && t_setup.axis_aligned && !t_glyphs.empty()) {
            double t_width =
                dx != nullptr ? t_dx_before[count] * t_device_per_logical_x : ShapedWidth(t_glyphs) / 64.0;
            double t_x0 = t_origin_x, t_x1 = t_origin_x + t_ux * t_width;
            double t_top = t_origin_y - t_vy * t_ascent;
            double t_bottom = t_top + t_vy * (AscentAt(t_font, t_setup.ppem_y) +
                                              std::ceil(double(t_font.descent) * t_setup.ppem_y / t_font.em));
            FillBox(*t_bitmap,
                    ClipBox{int32_t(std::lround(std::min(t_x0, t_x1))),
                            int32_t(std::lround(std::min(t_top, t_bottom))),
                            int32_t(std::lround(std::max(t_x0, t_x1))),
                            int32_t(std::lround(std::max(t_top, t_bottom)))},
                    t_clip, t_dc.bk_color);
        }
    }

    OutlineRecorder t_recorder{&t_dc, InvertTransform(t), 0, 0};
    FT_Outline_Funcs t_funcs{OutlineMoveTo, OutlineLineTo, OutlineConicTo, OutlineCubicTo, 0, 0};
    bool t_mono = t_font.logfont.lfQuality == NONANTIALIASED_QUALITY;
    int64_t t_pen = 0; // 26.6 device pixels along the baseline
    for (const ShapedGlyph& g : t_glyphs) {
        double t_along;
        // The cluster is the index of the UTF-16 unit a glyph came from, so it selects the
        // caller's total before that unit. Glyphs sharing a cluster start from the same place.
        if (dx != nullptr)
            t_along = t_dx_before[std::min<size_t>(g.cluster, count)] *
                      (t_setup.axis_aligned ? t_device_per_logical_x : 1);
        else
            t_along = t_pen / 64.0;
        // The pen moves on before the glyph is loaded, so a glyph that fails leaves a gap and the
        // rest stay in position.
        t_pen += g.advance;
        double t_gx = t_origin_x + t_ux * t_along + g.x_offset / 64.0;
        // Shaping offsets count upwards, device rows downwards, hence the subtraction.
        double t_gy = t_origin_y + t_uy * t_along - g.y_offset / 64.0;
        // Glyphs sit on whole device pixels, as GDI places them.
        double t_px = std::round(t_gx), t_py = std::round(t_gy);
        if (t_dc.path_open) {
            // Embedded bitmaps are turned off because a path needs an outline.
            if (FT_Load_Glyph(t_font.face, g.glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) continue;
            if (t_font.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
            t_recorder.pen_x = t_px, t_recorder.pen_y = t_py;
            FT_Outline_Decompose(&t_font.face->glyph->outline, &t_funcs, &t_recorder);
            t_recorder.CloseFigure();
        } else if (t_bitmap != nullptr) {
            const GlyphImage* t_image = nullptr;
            GlyphImage t_transformed;
            if (t_setup.axis_aligned) {
                // The cache is used for aligned text only: its key holds glyph, size and mode but
                // no transform, so turned glyphs are rendered afresh each time.
                t_image = t_font.RenderGlyph(g.glyph, t_mono);
            } else {
                FT_Int32 t_flags = FT_LOAD_DEFAULT | (t_mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
                if (FT_Load_Glyph(t_font.face, g.glyph, t_flags) == 0 &&
                    FT_Render_Glyph(t_font.face->glyph,
                                    t_mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
                    TakeGlyphImage(t_font.face->glyph, t_transformed);
                    t_image = &t_transformed;
                }
            }
            if (t_image != nullptr)
                DrawGlyphImage(*t_bitmap, *t_image, int32_t(t_px) + t_image->left,
                               int32_t(t_py) - t_image->top, t_clip, t_dc.text_color);
        }
    }
    if (!t_setup.axis_aligned) FT_Set_Transform(t_font.face, nullptr, nullptr);
    return TRUE;
}

} // namespace

FontRecord::~FontRecord()
{
    // Having a shaping font implies that the library opened, so Shaping() is not null here. The
    // shaping font holds its own reference to the face, and FT_Done_Face drops the record's.
    if (hb != nullptr) Shaping()->font_destroy(hb);
    if (face != nullptr) FT_Done_Face(face);
}

const GlyphImage* FontRecord::RenderGlyph(uint32_t glyph, bool mono)
{
    // The key packs the glyph into bits 0 to 31, the horizontal size into 32 to 45, the vertical
    // size into 46 to 59 and the mono flag into bit 60, so one cache serves several sizes.
    uint64_t t_key = uint64_t(glyph) | uint64_t(set_x & 0x3FFF) << 32 | uint64_t(set_y & 0x3FFF) << 46 |
                     uint64_t(mono) << 60;
    auto t_found = glyph_images.find(t_key);
    if (t_found != glyph_images.end()) return &t_found->second;
    FT_Int32 t_flags = FT_LOAD_DEFAULT | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(face, glyph, t_flags) != 0 ||
        FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return nullptr;
    // A full cache is emptied in one go, which ends the life of every image handed out earlier.
    // Use the returned pointer before asking for another glyph.
    if (glyph_images.size() >= 4096) glyph_images.clear();
    GlyphImage& t_image = glyph_images[t_key];
    TakeGlyphImage(face->glyph, t_image);
    return &t_image;
}

void FontRecord::SetPixelSize(uint32_t x, uint32_t y)
{
    x = std::max<uint32_t>(x, 1), y = std::max<uint32_t>(y, 1);
    // Repeating the current size costs nothing, so callers can set it before every use.
    if (x == set_x && y == set_y) return;
    if (FT_Set_Pixel_Sizes(face, x, y) != 0) return;
    // The size is noted after FreeType accepts it, so a failed change leaves the record matching
    // the face.
    set_x = x, set_y = y;
    // HarfBuzz keeps scale data taken from the face and would go on using the old size if it were
    // not told.
    if (hb != nullptr) Shaping()->font_changed(hb);
}

void FontRecord::Shape(const char16_t* text, uint32_t count, bool glyph_indices,
                       std::vector<ShapedGlyph>& r_glyphs)
{
    r_glyphs.clear();
    if (count == 0) return;
    // A font exists only once the shaping library is open.
    const ShapingLibrary& t_shaping = *Shaping();
    // Whole pixels per glyph, as GDI advances.
    auto whole = [](int32_t advance) { return (advance + 32) & ~63; };
    // Here each unit is already a glyph number, so shaping is skipped: one glyph per unit, in
    // order, with its own advance and no offsets.
    if (glyph_indices) {
        for (uint32_t i = 0; i < count; ++i)
            r_glyphs.push_back(
                ShapedGlyph{text[i], i, whole(t_shaping.font_get_glyph_h_advance(hb, text[i])), 0, 0});
        return;
    }
    hb_buffer_t* t_buffer = t_shaping.buffer_create();
    t_shaping.buffer_set_content_type(t_buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
    for (uint32_t i = 0; i < count; ++i) {
        // A surrogate pair keeps the index of its first unit as cluster, so clusters still index
        // the caller's UTF-16 text and its advances.
        uint32_t t_unit = text[i], t_cluster = i;
        if (t_unit >= 0xD800 && t_unit < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // The units D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            t_unit = 0x10000 + ((t_unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (t_unit >= 0xD800 && t_unit < 0xE000) {
            t_unit = 0xFFFD; // a lone surrogate
        }
        t_shaping.buffer_add(t_buffer, t_unit, t_cluster);
    }
    // Script and direction are guessed from the characters, so the buffer must be filled first.
    t_shaping.buffer_guess_segment_properties(t_buffer);
    t_shaping.shape(hb, t_buffer, nullptr, 0);
    unsigned t_length = 0;
    hb_glyph_info_t* t_infos = t_shaping.buffer_get_glyph_infos(t_buffer, &t_length);
    hb_glyph_position_t* t_positions = t_shaping.buffer_get_glyph_positions(t_buffer, nullptr);
    // Advances are rounded to whole pixels, for example 600 (9.375 pixels) to 576 (9), while
    // offsets keep their fraction. The arrays belong to the buffer, so they are copied before it
    // is destroyed.
    for (unsigned i = 0; i < t_length; ++i)
        r_glyphs.push_back(ShapedGlyph{t_infos[i].codepoint, t_infos[i].cluster,
                                       whole(t_positions[i].x_advance), t_positions[i].x_offset,
                                       t_positions[i].y_offset});
    t_shaping.buffer_destroy(t_buffer);
}

_FcConfig* GdiFontConfig()
{
    // The first call loads the configuration; the result is null if that failed.
    return Files().config;
}

} // namespace zt_win32

using namespace zt_win32;

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* logfont)
{
    if (logfont == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> t_guard(GdiLock());
    return CreateFontRecord(*logfont);
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* logfont)
{
    if (logfont == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGFONTW t_wide;
    // Both structures have the same layout up to the face name, so everything before it is copied
    // as one block.
    std::memcpy(&t_wide, logfont, offsetof(LOGFONTA, lfFaceName));
    // Each byte becomes one unit of the same value; the unsigned cast stops bytes above 127 from
    // being sign-extended.
    for (size_t i = 0; i < LF_FACESIZE; ++i)
        t_wide.lfFaceName[i] = static_cast<unsigned char>(logfont->lfFaceName[i]);
    t_wide.lfFaceName[LF_FACESIZE - 1] = 0;
    // The lock is left to the wide version, as taking it here as well would deadlock.
    return CreateFontIndirectW(&t_wide);
}

BOOL WINAPI GetTextMetricsA(HDC hdc, TEXTMETRICA* metrics)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    TextSetup t_setup;
    if (metrics == nullptr || !SetUpText(hdc, t_setup)) return FALSE;
    const FontRecord& f = *t_setup.font;
    TEXTMETRICA t{};
    // The figures come from the font's stored metrics in logical units, so the mapping in force
    // does not change them.
    t.tmHeight = f.ascent + f.descent;
    t.tmAscent = f.ascent;
    t.tmDescent = f.descent;
    t.tmInternalLeading = f.internal_leading;
    t.tmExternalLeading = f.external_leading;
    t.tmAveCharWidth = f.average_width;
    t.tmMaxCharWidth = f.maximum_width;
    t.tmWeight = f.logfont.lfWeight > 0 ? f.logfont.lfWeight : FW_NORMAL;
    t.tmDigitizedAspectX = t.tmDigitizedAspectY = 96;
    t.tmFirstChar = 32;
    t.tmLastChar = 255;
    t.tmDefaultChar = 31;
    t.tmBreakChar = 32;
    t.tmItalic = f.logfont.lfItalic;
    t.tmUnderlined = f.logfont.lfUnderline;
    t.tmStruckOut = f.logfont.lfStrikeOut;
    // GDI's quirk: the low bit set means a variable pitch.
    t.tmPitchAndFamily = FT_IS_FIXED_WIDTH(f.face) ? 0x06 : 0x07;
    t.tmCharSet = f.logfont.lfCharSet;
    *metrics = t;
    return TRUE;
}

int WINAPI GetTextFaceW(HDC hdc, int count, LPWSTR buffer)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    TextSetup t_setup;
    if (!SetUpText(hdc, t_setup)) return 0;
    const std::u16string& t_family = t_setup.font->family;
    // A null buffer asks for the size needed, terminator included.
    if (buffer == nullptr) return int(t_family.size() + 1);
    if (count <= 0) return 0;
    // Long names are cut to leave room for the terminator. A count of 1 stores just the terminator
    // and returns 1.
    size_t t_copied = std::min(t_family.size(), size_t(count - 1));
    std::memcpy(buffer, t_family.data(), t_copied * sizeof(WCHAR));
    buffer[t_copied] = 0;
    return int(t_copied + 1);
}

BOOL WINAPI GetCharABCWidthsFloatW(HDC hdc, UINT first, UINT last, LPABCFLOAT widths)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    TextSetup t_setup;
    if (widths == nullptr || last < first || !SetUpText(hdc, t_setup)) return FALSE;
    FontRecord& t_font = *t_setup.font;
    // Measuring at the em size gives widths in logical units whatever the mapping.
    t_font.SetPixelSize(t_font.em, t_font.em);
    for (UINT c = first; c <= last; ++c) {
        FT_UInt t_glyph = FT_Get_Char_Index(t_font.face, c);
        // Hinting is off so that fractional widths survive. A load failure ends the call with the
        // earlier entries already written.
        if (FT_Load_Glyph(t_font.face, t_glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return FALSE;
        const FT_Glyph_Metrics& m = t_font.face->glyph->metrics;
        // The three widths add up to the advance: an advance of 10 with a left bearing of 1 and an
        // ink width of 8 leaves 1 on the right.
        float t_a = m.horiBearingX / 64.0f, t_b = m.width / 64.0f;
        widths[c - first] = ABCFLOAT{t_a, t_b, m.horiAdvance / 64.0f - t_a - t_b};
    }
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    TextSetup t_setup;
    if (size == nullptr || count < 0 || (text == nullptr && count != 0) || !SetUpText(hdc, t_setup))
        return FALSE;
    FontRecord& t_font = *t_setup.font;
    // The text is measured at the size DrawText uses and then scaled back, so the extent follows
    // the drawn pixels. With em 16 at scale 1.5 the size is 24, and 120 device pixels become 80
    // logical units.
    t_font.SetPixelSize(t_setup.ppem_x, t_setup.ppem_y);
    std::vector<ShapedGlyph> t_glyphs;
    t_font.Shape(text, UINT(count), false, t_glyphs);
    double t_scale = t_setup.axis_aligned ? double(t_setup.ppem_x) / t_font.em : 1.0;
    size->cx = LONG(std::lround(ShapedWidth(t_glyphs) / 64.0 / t_scale));
    // The height depends on the font alone, so empty text has width 0 and the full cell height.
    size->cy = t_font.ascent + t_font.descent;
    return TRUE;
}

BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                        const INT* dx)
{
    return DrawText(hdc, x, y, options, rect, text, count, dx);
}

BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count)
{
    // A negative count is refused before the cast, which would turn it into a huge length.
    if (count < 0) return FALSE;
    return DrawText(hdc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

int WINAPI AddFontResourceExW(LPCWSTR path, DWORD flags, LPVOID reserved)
{
    std::string t_path;
    if (reserved != nullptr || (flags & ~(FR_PRIVATE | FR_NOT_ENUM)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!PathFromWide(path, t_path)) return 0;
    std::lock_guard<std::mutex> t_guard(GdiLock());
    FontFiles& t_files = Files();
    FT_Face t_face = nullptr;
    // Face index -1 asks FreeType just to examine the file, which gives the number of faces it
    // holds.
    if (GdiFreeType() == nullptr || t_files.config == nullptr ||
        FT_New_Face(GdiFreeType(), t_path.c_str(), -1, &t_face) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    int t_count = int(t_face->num_faces);
    FT_Done_Face(t_face);
    if (t_count <= 0 ||
        !FcConfigAppFontAddFile(t_files.config, reinterpret_cast<const FcChar8*>(t_path.c_str()))) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    // The path is listed only once Fontconfig has taken the file, so the list can be used to
    // rebuild its set later.
    t_files.added.push_back(t_path);
    return t_count;
}

BOOL WINAPI RemoveFontResourceExW(LPCWSTR path, DWORD, LPVOID)
{
    std::string t_path;
    if (!PathFromWide(path, t_path)) return FALSE;
    std::lock_guard<std::mutex> t_guard(GdiLock());
    FontFiles& t_files = Files();
    // One entry is removed per call, so a file added twice stays available after the first
    // removal. The path must match the one given when adding.
    auto t_it = std::find(t_files.added.begin(), t_files.added.end(), t_path);
    if (t_it == t_files.added.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    t_files.added.erase(t_it);
    // Fontconfig forgets application fonts only all at once: the others are added again.
    FcConfigAppFontClear(t_files.config);
    // The rest go back in their original order, including any further entries for the same path.
    for (const std::string& t_other : t_files.added)
        FcConfigAppFontAddFile(t_files.config, reinterpret_cast<const FcChar8*>(t_other.c_str()));
    return TRUE;
}
