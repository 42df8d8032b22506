// Text layout for glyph-run output, with the font-link table and the layout font cache.

#include "engine/platform/windows/text_layout.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/graphics/image/font.h"
#include "engine/platform/windows/memory_compare.h"
#include "engine/platform/windows/platform_font.h"
#include "platform/win32/include/zt_win32_script.h"

namespace {

// A face and the faces linked to it, in the order they were found.
struct ZtFontLinkEntry
{
    ZtFontLinkEntry* next;
    std::string face;
    std::vector<std::string> linked;
};

// One cached font at a 256-unit em, so that positions scale by size / 256.
struct ZtLayoutFont
{
    ZtLayoutFont* next;
    ZtFontLinkEntry* link;
    LOGFONTA logfont;
    HFONT handle;
    SCRIPT_CACHE cache;
};

ZtFontLinkEntry* s_links = nullptr;
ZtLayoutFont* s_fonts = nullptr;

ZtFontLinkEntry* ZtLayoutLinkEntry(const char* face)
{
    for (ZtFontLinkEntry* t_entry = s_links; t_entry != nullptr; t_entry = t_entry->next)
        if (t_entry->face == face) return t_entry;
    auto* t_entry = new (std::nothrow) ZtFontLinkEntry{s_links, face, {}};
    if (t_entry != nullptr) s_links = t_entry;
    return t_entry;
}

ZtLayoutFont* ZtLayoutFindLogFont(LOGFONTA logfont)
{
    logfont.lfHeight = -256;
    for (ZtLayoutFont* t_font = s_fonts; t_font != nullptr; t_font = t_font->next)
        if (ZtMemoryEqual(&t_font->logfont, &logfont, sizeof(LOGFONTA))) return t_font;
    HFONT t_handle = CreateFontIndirectA(&logfont);
    if (t_handle == nullptr) return nullptr;
    auto* t_font = new (std::nothrow) ZtLayoutFont{s_fonts, nullptr, logfont, t_handle, nullptr};
    ZtFontLinkEntry* t_link = t_font != nullptr ? ZtLayoutLinkEntry(logfont.lfFaceName) : nullptr;
    if (t_link == nullptr) {
        delete t_font;
        DeleteObject(t_handle);
        return nullptr;
    }
    t_font->link = t_link;
    s_fonts = t_font;
    return t_font;
}

ZtLayoutFont* ZtLayoutFindFont(HFONT handle)
{
    LOGFONTA t_logfont;
    if (handle == nullptr || GetObjectA(handle, sizeof(t_logfont), &t_logfont) != int(sizeof(t_logfont)))
        return nullptr;
    return ZtLayoutFindLogFont(t_logfont);
}

ZtLayoutFont* ZtLayoutLinkedFont(const ZtLayoutFont* base, const std::string& face)
{
    LOGFONTA t_logfont = base->logfont;
    std::memset(t_logfont.lfFaceName, 0, sizeof(t_logfont.lfFaceName));
    std::memcpy(t_logfont.lfFaceName, face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1));
    return ZtLayoutFindLogFont(t_logfont);
}

// The shaped glyphs of a stretch of text in one font.
struct ZtLayoutShape
{
    std::vector<WORD> glyphs;
    std::vector<WORD> clusters;
    std::vector<SCRIPT_VISATTR> attributes;
};

// Shapes with the font selected, growing the glyph buffers while they are too small.
HRESULT ZtLayoutShapeWith(HDC dc, ZtLayoutFont* font, const ZtChar* text, uint32_t length,
                          SCRIPT_ANALYSIS analysis, ZtLayoutShape& r_shape)
{
    SelectObject(dc, font->handle);
    size_t t_capacity = length + length / 2 + 16;
    for (;;) {
        r_shape.glyphs.resize(t_capacity);
        r_shape.attributes.resize(t_capacity);
        r_shape.clusters.resize(length);
        int t_count = 0;
        HRESULT t_result = ScriptShape(dc, &font->cache, reinterpret_cast<const WCHAR*>(text), int(length),
                                       int(t_capacity), &analysis, r_shape.glyphs.data(),
                                       r_shape.clusters.data(), r_shape.attributes.data(), &t_count);
        if (t_result == E_OUTOFMEMORY && t_capacity < 65536) {
            t_capacity *= 2;
            continue;
        }
        if (t_result == S_OK) {
            r_shape.glyphs.resize(size_t(t_count));
            r_shape.attributes.resize(size_t(t_count));
        }
        return t_result;
    }
}

// Whether the font has the cluster's glyphs: shaping gives glyphs, not only default ones, and the
// first is not the default glyph.
bool ZtLayoutCovers(HDC dc, ZtLayoutFont* font, const ZtChar* text, uint32_t length, SCRIPT_ANALYSIS analysis)
{
    ZtLayoutShape t_shape;
    if (ZtLayoutShapeWith(dc, font, text, length, analysis, t_shape) != S_OK || t_shape.glyphs.empty())
        return false;
    return t_shape.glyphs.front() != 0;
}

// The font a cluster is laid out with: the item's font, else the first linked face that has it (the
// system's fallback face joining the links when none does yet), else the item's font.
ZtLayoutFont* ZtLayoutFontForCluster(HDC dc, ZtLayoutFont* base, const ZtChar* text, uint32_t length,
                                     SCRIPT_ANALYSIS analysis)
{
    if (ZtLayoutCovers(dc, base, text, length, analysis)) return base;
    ZtFontLinkEntry* t_link = base->link;
    for (const std::string& t_face : t_link->linked) {
        ZtLayoutFont* t_font = ZtLayoutLinkedFont(base, t_face);
        if (t_font != nullptr && ZtLayoutCovers(dc, t_font, text, length, analysis)) return t_font;
    }
    SelectObject(dc, base->handle);
    WCHAR t_face[LF_FACESIZE] = {};
    if (!GetFallbackFaceW(dc, reinterpret_cast<const WCHAR*>(text), int(length), t_face, LF_FACESIZE))
        return base;
    std::string t_narrow;
    for (const WCHAR* t_unit = t_face; *t_unit != 0; ++t_unit)
        t_narrow += *t_unit < 0x80 ? char(*t_unit) : '?';
    if (std::find(t_link->linked.begin(), t_link->linked.end(), t_narrow) != t_link->linked.end())
        return base;
    t_link->linked.push_back(t_narrow);
    ZtLayoutFont* t_font = ZtLayoutLinkedFont(base, t_narrow);
    return t_font != nullptr && ZtLayoutCovers(dc, t_font, text, length, analysis) ? t_font : base;
}

struct ZtLayoutRun
{
    std::u16string text;
    std::vector<uint16_t> clusters;
    std::vector<WORD> glyphs;
    std::vector<int> advances;
    std::vector<GOFFSET> offsets;
    BYTE level;
    ZtLayoutFont* font;
};

// Shapes and places one segment in one font and adds it to the runs.
bool ZtLayoutSegment(HDC dc, ZtLayoutFont* font, ZtLayoutFont* item_font, const ZtChar* text, uint32_t length,
                     SCRIPT_ANALYSIS analysis, std::vector<ZtLayoutRun>& x_runs)
{
    ZtLayoutShape t_shape;
    HRESULT t_result = ZtLayoutShapeWith(dc, font, text, length, analysis, t_shape);
    if (t_result == USP_E_SCRIPT_NOT_IN_FONT) {
        // No font has the script: the item's font maps the characters as they are.
        font = item_font;
        analysis.eScript = SCRIPT_UNDEFINED;
        t_result = ZtLayoutShapeWith(dc, font, text, length, analysis, t_shape);
    }
    if (t_result != S_OK) return false;
    size_t t_count = t_shape.glyphs.size();
    std::vector<int> t_advances(t_count);
    std::vector<GOFFSET> t_offsets(t_count);
    if (t_count != 0 &&
        ScriptPlace(dc, &font->cache, t_shape.glyphs.data(), int(t_count), t_shape.attributes.data(),
                    &analysis, t_advances.data(), t_offsets.data(), nullptr) != S_OK)
        return false;
    BYTE t_level = BYTE(analysis.s.uBidiLevel);
    std::vector<uint16_t> t_clusters(t_shape.clusters.begin(), t_shape.clusters.end());
    if (analysis.fRTL) {
        // Right to left, shaping gives visual order: the run keeps its glyphs in logical order.
        std::reverse(t_shape.glyphs.begin(), t_shape.glyphs.end());
        std::reverse(t_advances.begin(), t_advances.end());
        std::reverse(t_offsets.begin(), t_offsets.end());
        for (uint16_t& t_cluster : t_clusters)
            t_cluster = uint16_t(t_count - 1 - t_cluster);
    }
    if (x_runs.empty() || x_runs.back().font != font || x_runs.back().level != t_level)
        x_runs.push_back(ZtLayoutRun{{}, {}, {}, {}, {}, t_level, font});
    ZtLayoutRun& t_run = x_runs.back();
    uint16_t t_base = uint16_t(t_run.glyphs.size());
    t_run.text.append(reinterpret_cast<const char16_t*>(text), length);
    for (uint16_t t_cluster : t_clusters)
        t_run.clusters.push_back(uint16_t(t_base + t_cluster));
    t_run.glyphs.insert(t_run.glyphs.end(), t_shape.glyphs.begin(), t_shape.glyphs.end());
    t_run.advances.insert(t_run.advances.end(), t_advances.begin(), t_advances.end());
    t_run.offsets.insert(t_run.offsets.end(), t_offsets.begin(), t_offsets.end());
    return true;
}

// Lays out one item: its clusters each get a font, and stretches of one font are laid out together.
bool ZtLayoutItem(HDC dc, ZtLayoutFont* base, const ZtChar* text, uint32_t length, SCRIPT_ANALYSIS analysis,
                  std::vector<ZtLayoutRun>& x_runs)
{
    // Cluster stops: where shaping in the item's font starts a new first glyph; each character (a
    // surrogate pair as one) when the font has nothing of the item.
    std::vector<uint32_t> t_stops;
    ZtLayoutShape t_shape;
    bool t_shaped = ZtLayoutShapeWith(dc, base, text, length, analysis, t_shape) == S_OK;
    for (uint32_t i = 0; i < length; ++i) {
        bool t_low =
            text[i] >= 0xDC00 && text[i] < 0xE000 && i > 0 && text[i - 1] >= 0xD800 && text[i - 1] < 0xDC00;
        if (i == 0 || (t_shaped ? t_shape.clusters[i] != t_shape.clusters[i - 1] : !t_low))
            t_stops.push_back(i);
    }
    t_stops.push_back(length);
    ZtLayoutFont* t_current = nullptr;
    uint32_t t_start = 0;
    for (size_t c = 0; c + 1 < t_stops.size(); ++c) {
        uint32_t t_at = t_stops[c], t_count = t_stops[c + 1] - t_at;
        ZtLayoutFont* t_font =
            base->link != nullptr ? ZtLayoutFontForCluster(dc, base, text + t_at, t_count, analysis) : base;
        if (t_current != nullptr && t_font != t_current) {
            if (!ZtLayoutSegment(dc, t_current, base, text + t_start, t_at - t_start, analysis, x_runs))
                return false;
            t_start = t_at;
        }
        t_current = t_font;
    }
    return t_current == nullptr ||
           ZtLayoutSegment(dc, t_current, base, text + t_start, length - t_start, analysis, x_runs);
}

} // namespace

bool ZtFontLinkInitialize(void)
{
    // Linked faces are the system's fallback faces, found as text needs them; nothing is read here.
    ZtFontLinkFinalize();
    return true;
}

void ZtFontLinkFinalize(void)
{
    while (s_fonts != nullptr) {
        ZtLayoutFont* t_font = s_fonts;
        s_fonts = t_font->next;
        ScriptFreeCache(&t_font->cache);
        DeleteObject(t_font->handle);
        delete t_font;
    }
    while (s_links != nullptr) {
        ZtFontLinkEntry* t_entry = s_links;
        s_links = t_entry->next;
        delete t_entry;
    }
}

bool ZtTextLayoutRun(const ZtChar* text, uint32_t length, ZtFont* font, ZtTextLayoutCallback callback,
                     void* context)
{
    if (length == 0) return true;
    ZtPlatformFont* t_platform = font != nullptr ? ZtFontGetPlatformFont(font) : nullptr;
    if (text == nullptr || t_platform == nullptr || t_platform->handle == nullptr || length > 65535)
        return false;
    HDC t_dc = CreateCompatibleDC(nullptr);
    if (t_dc == nullptr) return false;
    HGDIOBJ t_stock = SelectObject(t_dc, t_platform->handle);
    ZtLayoutFont* t_base = ZtLayoutFindFont(t_platform->handle);
    bool t_ok = t_base != nullptr;

    std::vector<SCRIPT_ITEM> t_items;
    int t_item_count = 0;
    for (size_t t_capacity = 32; t_ok; t_capacity += 32) {
        t_items.resize(t_capacity);
        HRESULT t_result = ScriptItemize(reinterpret_cast<const WCHAR*>(text), int(length), int(t_capacity),
                                         nullptr, nullptr, t_items.data(), &t_item_count);
        if (t_result == S_OK) break;
        t_ok = t_result == E_OUTOFMEMORY;
    }

    std::vector<ZtLayoutRun> t_runs;
    for (int i = 0; t_ok && i < t_item_count; ++i) {
        uint32_t t_at = uint32_t(t_items[size_t(i)].iCharPos),
                 t_end = uint32_t(t_items[size_t(i) + 1].iCharPos);
        t_ok = ZtLayoutItem(t_dc, t_base, text + t_at, t_end - t_at, t_items[size_t(i)].a, t_runs);
    }

    std::vector<BYTE> t_levels;
    for (const ZtLayoutRun& t_run : t_runs)
        t_levels.push_back(t_run.level);
    std::vector<int> t_order(t_runs.size());
    if (t_ok && !t_runs.empty())
        t_ok = ScriptLayout(int(t_runs.size()), t_levels.data(), t_order.data(), nullptr) == S_OK;
    double t_scale = double(ZtFontGetSize(font)) / 256;
    double t_pen = 0;
    std::vector<ZtTextLayoutGlyph> t_glyphs;
    for (size_t v = 0; t_ok && v < t_order.size(); ++v) {
        const ZtLayoutRun& t_run = t_runs[size_t(t_order[v])];
        size_t t_count = t_run.glyphs.size();
        t_glyphs.assign(t_count, ZtTextLayoutGlyph{0, 0, 0});
        // The pen moves left to right across the run as it shows: a right-to-left run from its last
        // glyph in logical order.
        for (size_t k = 0; k < t_count; ++k) {
            size_t g = (t_run.level & 1) != 0 ? t_count - 1 - k : k;
            t_glyphs[g] = ZtTextLayoutGlyph{t_run.glyphs[g], (t_pen + t_run.offsets[g].du) * t_scale,
                                            double(t_run.offsets[g].dv) * t_scale};
            t_pen += t_run.advances[g];
        }
        ZtTextLayoutRunInfo t_info{reinterpret_cast<const ZtChar*>(t_run.text.data()),
                                   t_run.clusters.data(),
                                   uint32_t(t_run.text.size()),
                                   t_glyphs.data(),
                                   uint32_t(t_count),
                                   t_run.font->handle};
        t_ok = callback(context, t_info);
    }
    SelectObject(t_dc, t_stock);
    DeleteDC(t_dc);
    return t_ok;
}
