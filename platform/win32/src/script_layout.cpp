// Complex-script text: bidirectional itemising over ICU, shaping and placing through the GDI font
// records' HarfBuzz shaping, visual order of levels, and Fontconfig's font fallback.

#include "platform/win32/include/zt_win32_script.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <unicode/ubidi.h>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/gdi_private.h"
#include "platform/win32/src/host.h"

namespace zt_win32 {
namespace {

// What a cache keeps: the glyphs its last shaping made with their positions, so that placing them
// keeps the kerning and mark offsets shaping found.
struct ShapeCache
{
    std::vector<uint32_t> glyphs;
    std::vector<ShapedGlyph> shaped;
};

// Returns null for a null slot pointer, which lets callers go without a cache. An empty slot gets
// a new ShapeCache, which then lives in the caller's slot until ScriptFreeCache deletes it.
ShapeCache* CacheOf(SCRIPT_CACHE* cache)
{
    if (cache == nullptr) return nullptr;
    if (*cache == nullptr) *cache = new ShapeCache;
    return static_cast<ShapeCache*>(*cache);
}

// Null covers a missing device context, a missing font record and a record without a face, so one
// test is enough before face is used. ScriptShape, ScriptPlace and GetFallbackFaceW call this with
// GdiLock held and keep it while they use the record.
FontRecord* SelectedFont(HDC hdc)
{
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    FontRecord* t_font = t_dc != nullptr ? GdiFont(t_dc->font) : nullptr;
    return t_font != nullptr && t_font->face != nullptr ? t_font : nullptr;
}

// Whole logical units of a 26.6 value.
LONG Units(int32_t value)
{
    // Halves round away from zero, and negatives are negated first so both signs round alike: 96
    // (1.5) gives 128 >> 6 = 2 and -96 gives -2, while 95 gives 1.
    return LONG(value >= 0 ? (value + 32) >> 6 : -((-value + 32) >> 6));
}

} // namespace
} // namespace zt_win32

using namespace zt_win32;

// Splits the text by bidirectional level alone; a change of script inside one level does not start
// a new item. Three Latin letters followed by three Hebrew ones at paragraph level 0 give items at
// 0 (level 0) and 3 (level 1), then an end item at 6, with *r_items = 2. On failure *r_items is
// not written, though some items may be.
HRESULT WINAPI ScriptItemize(const WCHAR* chars, int count, int max_items, const void*,
                             const SCRIPT_STATE* state, SCRIPT_ITEM* items, int* r_items)
{
    // At least two entries are needed: one run and the end item.
    if (chars == nullptr || count <= 0 || items == nullptr || r_items == nullptr || max_items < 2)
        return E_INVALIDARG;
    UErrorCode t_error = U_ZERO_ERROR;
    UBiDi* t_bidi = ubidi_openSized(count, 0, &t_error);
    if (U_FAILURE(t_error)) return E_OUTOFMEMORY;
    UBiDiLevel t_paragraph = state != nullptr ? UBiDiLevel(state->uBidiLevel) : UBiDiLevel(0);
    ubidi_setPara(t_bidi, reinterpret_cast<const UChar*>(chars), count, t_paragraph, nullptr, &t_error);
    HRESULT t_result = U_FAILURE(t_error) ? E_INVALIDARG : S_OK;
    int t_items = 0;
    for (int32_t t_at = 0; t_result == S_OK && t_at < count;) {
        int32_t t_limit = count;
        UBiDiLevel t_level = 0;
        ubidi_getLogicalRun(t_bidi, t_at, &t_limit, &t_level);
        // One entry stays reserved for the end item. With max_items = 2 the first run passes (1 <
        // 2) and a second one fails (2 >= 2).
        if (t_items + 1 >= max_items) {
            t_result = E_OUTOFMEMORY;
            break;
        }
        SCRIPT_ITEM& t_item = items[t_items++];
        std::memset(&t_item, 0, sizeof(t_item));
        t_item.iCharPos = t_at;
        // The same script number for every run. It differs from SCRIPT_UNDEFINED, so ScriptShape
        // takes its shaping branch for these items.
        t_item.a.eScript = 1;
        // Odd levels run right to left, so the lowest bit is the direction.
        t_item.a.fRTL = t_level & 1;
        t_item.a.fLayoutRTL = t_level & 1;
        t_item.a.s.uBidiLevel = t_level & 0x1F;
        t_at = t_limit;
    }
    ubidi_close(t_bidi);
    if (t_result != S_OK) return t_result;
    // The end item lets a caller take the length of run i as items[i + 1].iCharPos -
    // items[i].iCharPos, the last run included. It is not counted in *r_items.
    std::memset(&items[t_items], 0, sizeof(SCRIPT_ITEM));
    items[t_items].iCharPos = count;
    *r_items = t_items;
    return S_OK;
}

// Turns one run into glyphs, a map from characters to glyphs and per-glyph attributes, and leaves
// the shaping in the cache for ScriptPlace. Every failure returns before the output arrays,
// *r_glyphs or the cache are touched, so a caller can try again with a larger buffer or with
// SCRIPT_UNDEFINED.
HRESULT WINAPI ScriptShape(HDC hdc, SCRIPT_CACHE* cache, const WCHAR* chars, int count, int max_glyphs,
                           SCRIPT_ANALYSIS* analysis, WORD* glyphs, WORD* clusters,
                           SCRIPT_VISATTR* attributes, int* r_glyphs)
{
    if (chars == nullptr || count <= 0 || glyphs == nullptr || clusters == nullptr || attributes == nullptr ||
        r_glyphs == nullptr || analysis == nullptr)
        return E_INVALIDARG;
    std::lock_guard<std::mutex> t_guard(GdiLock());
    FontRecord* t_font = SelectedFont(hdc);
    if (t_font == nullptr) return E_INVALIDARG;
    t_font->SetPixelSize(t_font->em, t_font->em);
    std::vector<ShapedGlyph> t_shaped;
    if (analysis->eScript == SCRIPT_UNDEFINED) {
        // One glyph per unit, straight from the character map.
        for (int i = 0; i < count; ++i) {
            FT_UInt t_glyph = FT_Get_Char_Index(t_font->face, chars[i]);
            int32_t t_advance = 0;
            // A glyph that fails to load keeps advance 0 but still takes its place, so there is
            // one glyph per unit. Advances are rounded to whole pixels in 26.6: 100 becomes 132 &
            // ~63 = 128.
            if (FT_Load_Glyph(t_font->face, t_glyph, FT_LOAD_DEFAULT) == 0)
                t_advance = int32_t((t_font->face->glyph->advance.x + 32) & ~63);
            t_shaped.push_back(ShapedGlyph{t_glyph, uint32_t(i), t_advance, 0, 0});
        }
    } else {
        t_font->Shape(chars, uint32_t(count), false, t_shaped);
        // Glyph 0 is the font's missing glyph. The run is refused only if nothing else came out; a
        // run with some characters missing is still accepted.
        bool t_any =
            std::any_of(t_shaped.begin(), t_shaped.end(), [](const ShapedGlyph& g) { return g.glyph != 0; });
        if (!t_any) return USP_E_SCRIPT_NOT_IN_FONT;
    }
    if (int(t_shaped.size()) > max_glyphs) return E_OUTOFMEMORY;
    int t_count = int(t_shaped.size());
    // Direction is read from the shaped result: cluster numbers that fall from the first glyph to
    // the last mean right to left. A single glyph counts as left to right.
    bool t_rtl = t_count > 1 && t_shaped.front().cluster > t_shaped.back().cluster;
    for (int i = 0; i < count; ++i)
        clusters[i] = WORD(t_rtl ? t_count - 1 : 0);
    // Each character's cluster is the greatest cluster start not after it; its first glyph the
    // leftmost of the cluster left to right and the rightmost right to left.
    std::vector<int> t_first(size_t(count), -1);
    // Left to right, three characters shaped to glyphs with clusters 0 and 2 give t_first = {0,
    // -1, 1} and clusters 0, 0, 1. Right to left, glyph clusters 2 and 0 give t_first = {1, -1, 0}
    // and clusters 1, 1, 0.
    for (int g = 0; g < t_count; ++g) {
        // Clamped so that the index stays inside t_first, which has one entry per character.
        uint32_t t_cluster = std::min<uint32_t>(t_shaped[size_t(g)].cluster, uint32_t(count - 1));
        int& t_glyph = t_first[t_cluster];
        if (t_glyph < 0 || (t_rtl ? g > t_glyph : g < t_glyph)) t_glyph = g;
    }
    int t_current = t_rtl ? t_count - 1 : 0;
    for (int i = 0; i < count; ++i) {
        // A character that starts no cluster, such as the second half of a ligature, keeps the
        // glyph of the character before it.
        if (t_first[size_t(i)] >= 0) t_current = t_first[size_t(i)];
        clusters[i] = WORD(t_current);
    }
    for (int g = 0; g < t_count; ++g) {
        glyphs[g] = WORD(t_shaped[size_t(g)].glyph);
        std::memset(&attributes[g], 0, sizeof(SCRIPT_VISATTR));
        uint32_t t_cluster = t_shaped[size_t(g)].cluster;
        attributes[g].fClusterStart = g == 0 || t_shaped[size_t(g - 1)].cluster != t_cluster ? 1 : 0;
        attributes[g].fZeroWidth = t_shaped[size_t(g)].advance == 0 ? 1 : 0;
    }
    if (ShapeCache* t_cache = CacheOf(cache)) {
        // Cut to 16 bits like the WORD glyphs handed out, because ScriptPlace compares the two to
        // recognise this run.
        t_cache->glyphs.clear();
        for (const ShapedGlyph& g : t_shaped)
            t_cache->glyphs.push_back(g.glyph & 0xFFFF);
        // The move empties t_shaped, so it has to follow the last read of it; the glyph count was
        // saved in t_count.
        t_cache->shaped = std::move(t_shaped);
    }
    *r_glyphs = t_count;
    return S_OK;
}

// Gives advances and offsets in whole units. Positions from ScriptShape are used only if the cache
// holds exactly these glyphs; otherwise each glyph gets its plain advance from the face and no
// offset.
HRESULT WINAPI ScriptPlace(HDC hdc, SCRIPT_CACHE* cache, const WORD* glyphs, int count, const SCRIPT_VISATTR*,
                           SCRIPT_ANALYSIS*, int* advances, GOFFSET* offsets, ABC* abc)
{
    if (glyphs == nullptr || count < 0 || advances == nullptr || offsets == nullptr) return E_INVALIDARG;
    std::lock_guard<std::mutex> t_guard(GdiLock());
    FontRecord* t_font = SelectedFont(hdc);
    if (t_font == nullptr) return E_INVALIDARG;
    t_font->SetPixelSize(t_font->em, t_font->em);
    ShapeCache* t_cache = CacheOf(cache);
    // The length is compared first, since std::equal reads count entries of the cached list. The
    // cache holds one run only, so shaping another run with it in between leads to the plain
    // advances.
    bool t_shaped = t_cache != nullptr && int(t_cache->glyphs.size()) == count &&
                    std::equal(glyphs, glyphs + count, t_cache->glyphs.begin());
    int64_t t_total = 0;
    for (int g = 0; g < count; ++g) {
        if (t_shaped) {
            const ShapedGlyph& s = t_cache->shaped[size_t(g)];
            advances[g] = int(Units(s.advance));
            offsets[g] = GOFFSET{Units(s.x_offset), Units(s.y_offset)};
        } else {
            int32_t t_advance = 0;
            if (FT_Load_Glyph(t_font->face, glyphs[g], FT_LOAD_DEFAULT) == 0)
                t_advance = int32_t(t_font->face->glyph->advance.x);
            advances[g] = int(Units(t_advance));
            offsets[g] = GOFFSET{0, 0};
        }
        // Sums the rounded advances, so the width in abc agrees with what the caller gets by
        // adding them up.
        t_total += advances[g];
    }
    if (abc != nullptr) *abc = ABC{0, UINT(std::max<int64_t>(t_total, 0)), 0};
    return S_OK;
}

// Levels {1, 2, 2, 1} start as 0 1 2 3; level 2 reverses the middle to 0 2 1 3, and level 1
// reverses the whole to 3 1 2 0. Either output may be null, and a count of 0 succeeds without
// writing.
HRESULT WINAPI ScriptLayout(int count, const BYTE* levels, int* visual_to_logical, int* logical_to_visual)
{
    if (count < 0 || (count > 0 && levels == nullptr)) return E_INVALIDARG;
    std::vector<int> t_order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        t_order[size_t(i)] = i;
    // From the highest level down to the lowest odd one, every stretch at that level or above is
    // reversed.
    BYTE t_highest = 0, t_lowest_odd = 0xFF;
    for (int i = 0; i < count; ++i) {
        t_highest = std::max(t_highest, levels[i]);
        if (levels[i] & 1) t_lowest_odd = std::min(t_lowest_odd, levels[i]);
    }
    // Without an odd level t_lowest_odd stays 0xFF, the loop does not run and the order stays
    // logical.
    for (int t_level = t_highest; t_level >= int(t_lowest_odd) && t_level > 0; --t_level)
        for (int i = 0; i < count;) {
            // Levels are looked up through t_order because the stretches are those of the order
            // reached so far, not of the logical one.
            if (levels[t_order[size_t(i)]] < t_level) {
                ++i;
                continue;
            }
            int t_end = i;
            while (t_end < count && levels[t_order[size_t(t_end)]] >= t_level)
                ++t_end;
            std::reverse(t_order.begin() + i, t_order.begin() + t_end);
            i = t_end;
        }
    for (int v = 0; v < count; ++v) {
        if (visual_to_logical != nullptr) visual_to_logical[v] = t_order[size_t(v)];
        if (logical_to_visual != nullptr) logical_to_visual[t_order[size_t(v)]] = v;
    }
    return S_OK;
}

// Empties the slot as well, so a second call deletes null harmlessly and a later ScriptShape
// starts a new cache.
HRESULT WINAPI ScriptFreeCache(SCRIPT_CACHE* cache)
{
    if (cache == nullptr) return E_INVALIDARG;
    delete static_cast<ShapeCache*>(*cache);
    *cache = nullptr;
    return S_OK;
}

// Finds a single other family that covers the whole text; coverage is not pieced together from
// several fonts. The face buffer is written only when TRUE is returned.
BOOL WINAPI GetFallbackFaceW(HDC hdc, LPCWSTR text, int count, LPWSTR face, int size)
{
    if (text == nullptr || count <= 0 || face == nullptr || size <= 0) return FALSE;
    std::lock_guard<std::mutex> t_guard(GdiLock());
    FontRecord* t_font = SelectedFont(hdc);
    FcConfig* t_config = GdiFontConfig();
    if (t_font == nullptr || t_config == nullptr) return FALSE;
    std::vector<FcChar32> t_characters;
    for (int i = 0; i < count; ++i) {
        uint32_t t_unit = text[i];
        // Joins a surrogate pair into one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. A lone surrogate goes in with its own value.
        if (t_unit >= 0xD800 && t_unit < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            t_unit = 0x10000 + ((t_unit - 0xD800) << 10) + (text[++i] - 0xDC00u);
        t_characters.push_back(t_unit);
    }
    std::string t_family;
    PathFromWide((t_font->family + u'\0').c_str(), t_family);
    FcPattern* t_pattern = FcPatternCreate();
    if (t_pattern == nullptr) return FALSE;
    FcPatternAddString(t_pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(t_family.c_str()));
    FcPatternAddInteger(
        t_pattern, FC_WEIGHT,
        FcWeightFromOpenType(t_font->logfont.lfWeight > 0 ? int(t_font->logfont.lfWeight) : 400));
    FcPatternAddInteger(t_pattern, FC_SLANT, t_font->logfont.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Fontconfig expects both substitutions before a sort, the configuration's rules first and
    // then the defaults for what is still unset.
    FcConfigSubstitute(t_config, t_pattern, FcMatchPattern);
    FcDefaultSubstitute(t_pattern);
    FcResult t_result;
    // FcFalse keeps fonts that add no coverage over earlier ones. The set is ordered by closeness
    // to the pattern, so the first match below is the nearest.
    FcFontSet* t_set = FcFontSort(t_config, t_pattern, FcFalse, nullptr, &t_result);
    FcPatternDestroy(t_pattern);
    if (t_set == nullptr) return FALSE;
    BOOL t_found = FALSE;
    for (int i = 0; i < t_set->nfont && !t_found; ++i) {
        FcChar8* t_name = nullptr;
        FcCharSet* t_charset = nullptr;
        if (FcPatternGetString(t_set->fonts[i], FC_FAMILY, 0, &t_name) != FcResultMatch ||
            FcPatternGetCharSet(t_set->fonts[i], FC_CHARSET, 0, &t_charset) != FcResultMatch)
            continue;
        std::u16string t_candidate = WideFromHost(reinterpret_cast<const char*>(t_name));
        // The selected family is no fallback for itself, and a name must fit with its terminator:
        // with size 32, at most 31 units.
        if (t_candidate == t_font->family || t_candidate.size() >= size_t(size)) continue;
        bool t_covers = std::all_of(t_characters.begin(), t_characters.end(),
                                    [&](FcChar32 c) { return FcCharSetHasChar(t_charset, c) != 0; });
        if (!t_covers) continue;
        std::memcpy(face, t_candidate.c_str(), (t_candidate.size() + 1) * sizeof(WCHAR));
        t_found = TRUE;
    }
    // The names and character sets read above belong to the set's patterns, so it is destroyed
    // only after the name has been copied out.
    FcFontSetDestroy(t_set);
    return t_found;
}
