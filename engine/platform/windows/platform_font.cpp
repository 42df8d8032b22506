// Windows fonts: the dispatcher's font list, font listing, font languages and the system widget
// fonts and colours.

#include "engine/platform/windows/platform_font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/globals.h"
#include "engine/core/util.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/text_style.h"
#include "engine/objects/dispatcher.h"
#include "platform/win32/include/zt_win32_fonts.h"

namespace {

// The device context fonts are made, listed and asked about in: a memory context of the screen, made
// on first use and kept for the run.
HDC ZtWindowsFontContext()
{
    static HDC s_context = nullptr;
    // A failed creation leaves the pointer null, so the next call tries again. One context serves
    // all the callers here, which is why each of them puts the earlier font back after selecting
    // its own.
    if (s_context == nullptr) s_context = CreateCompatibleDC(nullptr);
    return s_context;
}

// a × b / c rounded to the nearest integer, halves away from zero.
int32_t ZtWindowsMulDiv(int32_t a, int32_t b, int32_t c)
{
    // The product is taken in 64 bits so that it cannot overflow; `c` must not be zero. Making a
    // font of size 12 calls this twice: 12 × 7 / 8 = 10.5 gives 11, then 11 × 96 / 72 = 14.67
    // gives 15.
    int64_t t_product = int64_t(a) * b;
    int64_t t_half = std::llabs(int64_t(c)) / 2;
    int64_t t_quotient = (std::llabs(t_product) + t_half) / std::llabs(int64_t(c));
    // The division worked on magnitudes, so the sign is put back here: negative when exactly one
    // of the product and `c` is below zero.
    return int32_t((t_product < 0) != (c < 0) ? -t_quotient : t_quotient);
}

// Whether two NUL-terminated faces are the same, ignoring case for the letters A to Z only; other
// characters must match exactly.
bool ZtWindowsFaceEquals(const char16_t* a, const char16_t* b)
{
    for (;; ++a, ++b) {
        char16_t t_a = *a, t_b = *b;
        if (t_a >= u'A' && t_a <= u'Z') t_a = char16_t(t_a - u'A' + u'a');
        if (t_b >= u'A' && t_b <= u'Z') t_b = char16_t(t_b - u'A' + u'a');
        if (t_a != t_b) return false;
        if (t_a == 0) return true;
    }
}

// ---- The system font faces, each asked of the system once and kept for the run.

enum ZtWindowsSystemFont
{
    // The values index the rows of `s_faces`, so a new one needs another row there and a branch
    // where the face is picked.
    kZtWindowsStatusFont,
    kZtWindowsMenuFont,
    kZtWindowsMessageFont,
};

// Clearing the whole record first leaves the field past the 500 bytes at zero instead of
// undefined, since the system fills in only the size it is told.
bool ZtWindowsReadNonClientMetrics(NONCLIENTMETRICSW& r_metrics)
{
    std::memset(&r_metrics, 0, sizeof(r_metrics));
    // The record without its padded border width, which every system version accepts.
    r_metrics.cbSize = 500;
    return SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, r_metrics.cbSize, &r_metrics, 0) != 0;
}

// Copies a whole row of LF_FACESIZE units into `r_face`. An empty first unit marks a face not read
// yet, so after a failed read the caller gets an empty face and the next call asks the system
// again.
void ZtWindowsGetSystemFontFace(ZtWindowsSystemFont which, WCHAR* r_face)
{
    static WCHAR s_faces[3][LF_FACESIZE];
    WCHAR* t_cache = s_faces[which];
    if (t_cache[0] == 0) {
        NONCLIENTMETRICSW t_metrics;
        if (ZtWindowsReadNonClientMetrics(t_metrics)) {
            const LOGFONTW& t_font = which == kZtWindowsStatusFont ? t_metrics.lfStatusFont
                                     : which == kZtWindowsMenuFont ? t_metrics.lfMenuFont
                                                                   : t_metrics.lfMessageFont;
            std::memcpy(t_cache, t_font.lfFaceName, sizeof(t_font.lfFaceName));
            t_cache[LF_FACESIZE - 1] = 0;
        }
    }
    std::memcpy(r_face, t_cache, sizeof(s_faces[0]));
}

// The system font a special face name takes its face from.
bool ZtWindowsSpecialFace(ZtNameRef name, ZtWindowsSystemFont& r_font)
{
    // Four of the six names share the message font; only the menu and tooltip names differ.
    static const struct
    {
        const char* name;
        ZtWindowsSystemFont font;
    } kSpecial[] = {
        {"(Styled Text)", kZtWindowsMessageFont}, {"(Menu)", kZtWindowsMenuFont},
        {"(Text)", kZtWindowsMessageFont},        {"(Message)", kZtWindowsMessageFont},
        {"(Tooltip)", kZtWindowsStatusFont},      {"(System)", kZtWindowsMessageFont},
    };
    // The whole name has to match, in any case, and `r_font` is left unset when none does.
    for (const auto& t_special : kSpecial)
        if (ZtStringIsEqualToCString(ZtNameGetString(name), t_special.name, kZtStringOptionCompareCaseless)) {
            r_font = t_special.font;
            return true;
        }
    return false;
}

// The faces of other systems' fonts and the faces this system has in their place.
const char16_t* ZtWindowsMapFontFace(const char16_t* face)
{
    // Rows match on the whole face, ignoring case: "times" becomes "Times New Roman", while "Times
    // New Roman" itself matches no row and gives null.
    static const struct
    {
        const char16_t* requested;
        const char16_t* face;
    } kMap[] = {
        {u"Charter", u"Courier New"},
        {u"Chicago", u"MS Sans Serif"},
        {u"Charcoal", u"MS Sans Serif"},
        {u"Clean", u"Courier New"},
        {u"Courier", u"Courier New"},
        {u"fixed", u"MS Sans Serif"},
        {u"Geneva", u"MS Sans Serif"},
        {u"Helvetica", u"Arial"},
        {u"Lucida", u"Lucida Console"},
        {u"LucidaBright", u"Lucida Console"},
        {u"LucidaTypewriter", u"Lucida Console"},
        {u"New Century Schoolbook", u"Times New Roman"},
        {u"terminal", u"Courier New"},
        {u"Times", u"Times New Roman"},
    };
    for (const auto& t_row : kMap)
        if (ZtWindowsFaceEquals(face, t_row.requested)) return t_row.face;
    return nullptr;
}

// The face of a name as UTF-16 into a face buffer: the text before its first comma. False when it has
// LF_FACESIZE or more units.
bool ZtWindowsFaceOfName(ZtStringRef name, bool up_to_comma, WCHAR* r_face)
{
    // With `up_to_comma`, "Helvetica,Arial" gives a length of 9 and so the face "Helvetica".
    // `t_comma` has a value only when the search succeeds, so it is read only then.
    uint32_t t_length = ZtStringGetLength(name), t_comma;
    if (up_to_comma && ZtStringFirstIndexOfChar(name, ',', 0, kZtStringOptionCompareExact, t_comma))
        t_length = t_comma;
    // LF_FACESIZE is 32 and counts the NUL, so 31 units is the longest face that fits.
    if (t_length >= LF_FACESIZE) return false;
    ZtStringGetChars(name, ZtRangeMake(0, t_length), r_face);
    r_face[t_length] = 0;
    return true;
}

// Copies a NUL-terminated face, cutting it to LF_FACESIZE - 1 units where ZtWindowsFaceOfName
// would refuse it.
void ZtWindowsCopyFace(const char16_t* face, WCHAR* r_face)
{
    size_t t_length = 0;
    while (face[t_length] != 0 && t_length + 1 < LF_FACESIZE)
        ++t_length;
    std::memcpy(r_face, face, t_length * sizeof(WCHAR));
    r_face[t_length] = 0;
}

// Makes the font of the logical font and selects it into the context, keeping the context's own font
// in `x_stock` the first time; null when none is made.
HFONT ZtWindowsMakeFont(HDC dc, const LOGFONTW& logfont, HGDIOBJ& x_stock)
{
    HFONT t_font = CreateFontIndirectW(&logfont);
    if (t_font == nullptr) return nullptr;
    HGDIOBJ t_previous = SelectObject(dc, t_font);
    // The caller needs the font that was there before any of ours, so a second call must not
    // overwrite it. The new font stays selected on return, ready to be measured.
    if (x_stock == nullptr) x_stock = t_previous;
    return t_font;
}

// Makes the GDI font of a request and its metrics into `r_font`, whose handle stays null when no font
// can be made; `r_matched` gets the face GDI matched. The context keeps no font of ours selected.
void ZtWindowsMakePlatformFont(ZtNameRef name, uint16_t size, uint16_t style, uint8_t fallback,
                               ZtPlatformFont& r_font, std::u16string& r_matched)
{
    // The early returns here leave the handle null, which is how the caller learns that no font
    // was made. A name too long for a face ends this way too, without trying the fallback.
    HDC t_dc = ZtWindowsFontContext();
    if (t_dc == nullptr) return;
    LOGFONTW t_logfont{};
    ZtWindowsSystemFont t_system;
    if (ZtWindowsSpecialFace(name, t_system))
        ZtWindowsGetSystemFontFace(t_system, t_logfont.lfFaceName);
    else if (!ZtWindowsFaceOfName(ZtNameGetString(name), true, t_logfont.lfFaceName))
        return;
    // The cell height of the size at 96 pixels an inch, seven eighths of it being the em.
    t_logfont.lfHeight = ZtWindowsMulDiv(ZtWindowsMulDiv(size, 7, 8), 96, 72);
    // Windows weights run in hundreds, so a style weight of 7 becomes 700, its bold.
    t_logfont.lfWeight = LONG(ZtTextStyleGetWeight(style)) * 100;
    t_logfont.lfItalic = (style & kZtTextStyleItalic) != 0 ? 1 : 0;
    // Orientation is in tenths of a degree: 3450 is 345 degrees.
    if ((style & kZtTextStyleOblique) != 0) t_logfont.lfOrientation = 3450;
    t_logfont.lfCharSet = DEFAULT_CHARSET;

    // The context's own font goes back in before ours is deleted: a selected font cannot be.
    HGDIOBJ t_stock = nullptr;
    HFONT t_font = ZtWindowsMakeFont(t_dc, t_logfont, t_stock);
    WCHAR t_chosen[LF_FACESIZE + 1] = {};
    // GDI answers a request for a missing face with some other font rather than a failure, so the
    // face really selected is read back and compared with the one asked for.
    if (t_font != nullptr) GetTextFaceW(t_dc, LF_FACESIZE, t_chosen);
    if (t_font == nullptr || !ZtWindowsFaceEquals(t_chosen, t_logfont.lfFaceName)) {
        // A face the system does not have: its stand-in from the table, else with the fallback flag
        // the system's plain face, and TrueType faces only.
        if (t_font != nullptr) {
            SelectObject(t_dc, t_stock);
            DeleteObject(t_font);
        }
        // "Helvetica" goes to "Arial" through the table whatever the flag says. A face outside the
        // table becomes "Arial" only with the flag; without it the same face is asked for again
        // under the narrower settings below.
        const char16_t* t_mapped = ZtWindowsMapFontFace(t_logfont.lfFaceName);
        if (t_mapped == nullptr && fallback != 0) t_mapped = u"Arial";
        if (t_mapped != nullptr) ZtWindowsCopyFace(t_mapped, t_logfont.lfFaceName);
        t_logfont.lfCharSet = ANSI_CHARSET;
        t_logfont.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        // This second font is taken with whatever face GDI gives it. The face is not compared
        // again, only reported through `r_matched`.
        t_font = ZtWindowsMakeFont(t_dc, t_logfont, t_stock);
    }
    TEXTMETRICA t_metrics{};
    if (t_font != nullptr && GetTextMetricsA(t_dc, &t_metrics)) {
        // The internal leading is added once more, split between ascent and descent with the odd
        // unit going to the ascent: a leading of 3 adds 2 above and 1 below.
        r_font.ascent = float((t_metrics.tmInternalLeading + 1) / 2 + t_metrics.tmAscent);
        r_font.descent = float(t_metrics.tmInternalLeading / 2 + t_metrics.tmDescent);
        r_font.leading = float(t_metrics.tmExternalLeading);
        r_font.average_width = float(t_metrics.tmAveCharWidth);
        // The buffer still holds the first font's face, and the font may have been replaced since,
        // so the face is read again. It becomes part of the key that records are shared by.
        std::memset(t_chosen, 0, sizeof(t_chosen));
        GetTextFaceW(t_dc, LF_FACESIZE, t_chosen);
        r_matched = t_chosen;
        // Setting the handle passes ownership to `r_font`. It is done only after the metrics are
        // read, so a font that could not be measured keeps a null handle and is deleted below.
        r_font.handle = t_font;
    }
    if (t_stock != nullptr) SelectObject(t_dc, t_stock);
    if (t_font != nullptr && r_font.handle == nullptr) DeleteObject(t_font);
}

// Drops one use and frees the GDI font and the record with the last. The record must already be
// off the shared list by then, which the ZtWindowsFont destructor sees to.
void ZtWindowsReleasePlatformFont(ZtPlatformFont* font)
{
    if (font == nullptr || --font->uses != 0) return;
    if (font->handle != nullptr) DeleteObject(font->handle);
    delete font;
}

// The face every shared record was matched to, beside the record: requests matched to one face at
// one size, style and fallback flag share it.
struct ZtWindowsSharedFont
{
    ZtWindowsSharedFont* next;
    std::u16string face;
    uint16_t size, style;
    uint8_t fallback;
    // Not counted in the record's `uses`: this entry does not keep the font alive and has to be
    // unlinked before the record is freed.
    ZtPlatformFont* font;
};

// Head of the chain of shared records, newest first. Only records with a GDI handle are put on it.
ZtWindowsSharedFont* s_shared = nullptr;

} // namespace

// The matched face is known only once GDI has made a font, so one is made first and thrown away if
// an equal record exists. Without a UI, or when no font can be made, the record still exists but
// has a null handle. `platform_font` is null only when memory ran out, and callers must test for
// that.
ZtWindowsFont::ZtWindowsFont(ZtNameRef p_name, uint16_t p_size, uint16_t p_style, uint8_t p_fallback)
    : name(ZtRetain(p_name)), size(p_size), style(p_style), fallback(p_fallback), platform_font(nullptr)
{
    ZtPlatformFont t_made{};
    t_made.size = size;
    t_made.ideal = fallback;
    std::u16string t_matched;
    if (!g_noUi) ZtWindowsMakePlatformFont(name, size, style, fallback, t_made, t_matched);
    // Requests under different names can meet here: "Helvetica" and "Arial" share one record if
    // both were matched to Arial at the same size, style and flag.
    if (t_made.handle != nullptr)
        for (ZtWindowsSharedFont* t_shared = s_shared; t_shared != nullptr; t_shared = t_shared->next)
            if (t_shared->face == t_matched && t_shared->size == size && t_shared->style == style &&
                t_shared->fallback == fallback && t_shared->font->uses != 0) {
                // Ours is a duplicate that nothing else refers to, and it is no longer selected in
                // the context, so it can be deleted at once.
                DeleteObject(t_made.handle);
                platform_font = t_shared->font;
                platform_font->uses += 1;
                return;
            }
    platform_font = new (std::nothrow) ZtPlatformFont(t_made);
    auto* t_shared = t_made.handle != nullptr && platform_font != nullptr
                         ? new (std::nothrow)
                               ZtWindowsSharedFont{s_shared, t_matched, size, style, fallback, platform_font}
                         : nullptr;
    // A record with a handle must have its list entry as well, so if either allocation failed both
    // the font and the record are undone.
    if (platform_font == nullptr || (t_made.handle != nullptr && t_shared == nullptr)) {
        if (t_made.handle != nullptr) DeleteObject(t_made.handle);
        delete platform_font;
        platform_font = nullptr;
        return;
    }
    // The count is set before the entry is linked, as the search above skips records with no uses.
    platform_font->uses = 1;
    if (t_shared != nullptr) s_shared = t_shared;
}

ZtWindowsFont::~ZtWindowsFont()
{
    // A count of 1 means this font is the last holder, so the entry is unlinked before the release
    // below frees the record; otherwise the next search would read freed memory. A record without
    // a handle has no entry, and the loop then finds nothing.
    if (platform_font != nullptr && platform_font->uses == 1)
        for (ZtWindowsSharedFont** t_link = &s_shared; *t_link != nullptr; t_link = &(*t_link)->next)
            if ((*t_link)->font == platform_font) {
                ZtWindowsSharedFont* t_gone = *t_link;
                *t_link = t_gone->next;
                delete t_gone;
                break;
            }
    ZtWindowsReleasePlatformFont(platform_font);
    ZtValueRelease(name);
}

// A size of 0 accepts the first font with the name and fallback flag, whatever its size or style,
// and writes that font's size back to `x_size`. Otherwise size and style must match too. The list
// owns the font behind the returned record, so callers must not release it.
ZtPlatformFont* ZtWindowsFontList::FindOrCreate(ZtNameRef name, uint16_t& x_size, uint16_t style,
                                                uint8_t fallback)
{
    if (m_head != nullptr) {
        ZtWindowsFont* t_font = m_head;
        // The fonts form a ring, so the walk ends on coming back to the head, and the head must be
        // known to be non-null first.
        do {
            if (ZtNameIsEqualToCaseless(t_font->name, name) && t_font->fallback == fallback &&
                (x_size == 0 || (t_font->size == x_size && t_font->style == style)) &&
                t_font->platform_font != nullptr) {
                x_size = t_font->size;
                return t_font->platform_font;
            }
            t_font = static_cast<ZtWindowsFont*>(t_font->Next());
        } while (t_font != m_head);
    }
    auto* t_font = new (std::nothrow) ZtWindowsFont(name, x_size, style, fallback);
    if (t_font == nullptr) return nullptr;
    // A font without a record is kept out of the list, so a later request tries afresh.
    if (t_font->platform_font == nullptr) {
        delete t_font;
        return nullptr;
    }
    t_font->AppendTo(m_head);
    return t_font->platform_font;
}

// The reverse of FindOrCreate. Since several fonts can share one record, the answer is the first
// in the ring that holds it, and its name may differ from the one the record was asked for by. The
// name is handed out without a retain.
bool ZtWindowsFontList::FindByHandle(const ZtPlatformFont* platform_font, ZtNameRef& r_name, uint16_t& r_size,
                                     uint16_t& r_style, uint8_t& r_fallback) const
{
    if (m_head == nullptr || platform_font == nullptr) return false;
    ZtWindowsFont* t_font = m_head;
    do {
        if (t_font->platform_font == platform_font) {
            r_name = t_font->name;
            r_size = t_font->size;
            r_style = t_font->style;
            r_fallback = t_font->fallback;
            return true;
        }
        t_font = static_cast<ZtWindowsFont*>(t_font->Next());
    } while (t_font != m_head);
    return false;
}

// Deleting each font drops its use of the record, so pointers obtained from FindOrCreate must not
// be used after this.
void ZtWindowsFontList::Clear()
{
    while (m_head != nullptr)
        delete m_head->Remove(m_head);
}

// ---- Listing.

namespace {

struct ZtWindowsNameListing
{
    ZtListRef list;
    std::u16string seen; // the names so far, each followed by a NUL
};

// Called by GDI for each font found. Returning 1 goes on and 0 stops, and the last value returned
// becomes the result of the enumeration, which ListFontNames tests.
int CALLBACK ZtWindowsListNamesCallback(const LOGFONTW* logfont, const TEXTMETRICW*, DWORD, LPARAM data)
{
    auto& t_listing = *reinterpret_cast<ZtWindowsNameListing*>(data);
    std::u16string t_name;
    for (size_t i = 0; i + 1 < LF_FACESIZE && logfont->lfFaceName[i] != 0; ++i)
        t_name += logfont->lfFaceName[i];
    std::u16string t_entry = t_name + u'\0';
    // Exact comparison: a name is listed once however many fonts the family has.
    for (size_t t_at = 0; t_at < t_listing.seen.size();) {
        // Each stored name ends in a NUL, so this search always succeeds. Comparing whole entries
        // keeps "Arial" from being taken for a part of "Arial Black".
        size_t t_end = t_listing.seen.find(u'\0', t_at);
        if (t_listing.seen.compare(t_at, t_end - t_at, t_name) == 0) return 1;
        t_at = t_end + 1;
    }
    ZtStringRef t_string;
    if (!ZtStringCreateWithChars(t_name.data(), uint32_t(t_name.size()), t_string)) return 0;
    bool t_ok = ZtListAppend(t_listing.list, t_string);
    // The reference made here is dropped whether or not the append worked.
    ZtValueRelease(t_string);
    if (!t_ok) return 0;
    t_listing.seen += t_entry;
    return 1;
}

struct ZtWindowsSizeListing
{
    ZtListRef list;
    // The sizes already listed, used to leave out repeats.
    std::basic_string<uint16_t> sizes;
    // Needed because the callback returns 0 both on an error and on stopping early at a TrueType
    // font.
    bool failed;
};

// A TrueType font scales to any size, so it is listed as the single entry 0 and the enumeration
// stops. Other fonts add one size for each distinct result of the height rule.
int CALLBACK ZtWindowsListSizesCallback(const LOGFONTW*, const TEXTMETRICW* metrics, DWORD type, LPARAM data)
{
    auto& t_listing = *reinterpret_cast<ZtWindowsSizeListing*>(data);
    if ((type & TRUETYPE_FONTTYPE) != 0) {
        t_listing.failed = !ZtListAppendFormat(t_listing.list, "%d", 0);
        return 0;
    }
    // The inverse of the height rule fonts are made with.
    uint16_t t_size = uint16_t((72 * metrics->tmHeight) / 96 * 8 / 7);
    // The integer division can bring different heights to one size: 16 gives 72 × 16 / 96 = 12,
    // then 12 × 8 / 7 = 13, and 17 gives 13 as well.
    if (t_listing.sizes.find(t_size) != std::basic_string<uint16_t>::npos) return 1;
    if (!ZtListAppendFormat(t_listing.list, "%d", int(t_size))) {
        t_listing.failed = true;
        return 0;
    }
    t_listing.sizes += t_size;
    return 1;
}

} // namespace

bool ZtWindowsFontList::ListFontNames(ZtStringRef which, ZtListRef list)
{
    if (g_noUi) return true;
    // This host's printers print with the screen's fonts: "printer" lists the same families.
    (void)which;
    HDC t_dc = ZtWindowsFontContext();
    if (t_dc == nullptr) return false;
    LOGFONTW t_logfont{};
    // The empty face together with the default character set asks GDI for all families in all
    // character sets, which is why the callback meets the same name repeatedly.
    t_logfont.lfCharSet = DEFAULT_CHARSET;
    ZtWindowsNameListing t_listing{list, {}};
    return EnumFontFamiliesExW(t_dc, &t_logfont, ZtWindowsListNamesCallback,
                               reinterpret_cast<LPARAM>(&t_listing), 0) == 1;
}

bool ZtWindowsFontList::ListFontSizes(ZtStringRef name, ZtListRef list)
{
    if (g_noUi) return true;
    LOGFONTW t_logfont{};
    // Unlike when a font is made, the name is not cut at a comma, and the special names such as
    // "(Menu)" are not translated.
    if (!ZtWindowsFaceOfName(name, false, t_logfont.lfFaceName)) return false;
    t_logfont.lfCharSet = DEFAULT_CHARSET;
    HDC t_dc = ZtWindowsFontContext();
    if (t_dc == nullptr) return false;
    ZtWindowsSizeListing t_listing{list, {}, false};
    EnumFontFamiliesExW(t_dc, &t_logfont, ZtWindowsListSizesCallback, reinterpret_cast<LPARAM>(&t_listing),
                        0);
    // The enumeration's own result is no use here, as it is 0 after a TrueType font too. A face
    // for which nothing is enumerated adds no sizes and still counts as success.
    return !t_listing.failed;
}

// The same four styles are listed for any font; the name is not looked at.
bool ZtWindowsFontList::ListFontStyles(ZtStringRef, ZtListRef list)
{
    if (g_noUi) return true;
    for (const char* t_style : {"plain", "bold", "italic", "bold-italic"})
        if (!ZtListAppendFormat(list, "%s", t_style)) return false;
    return true;
}

// Selects a font of the face and converts the character set GDI reports for it. Gives 0 without a
// UI, a context or a font.
uint8_t ZtWindowsGetFontLanguage(ZtStringRef face)
{
    HDC t_dc = g_noUi ? nullptr : ZtWindowsFontContext();
    if (t_dc == nullptr) return 0;
    LOGFONTW t_logfont{};
    // A longer name is cut to 31 units rather than refused, and the zeroed record supplies the NUL
    // after it.
    uint32_t t_length = std::min<uint32_t>(ZtStringGetLength(face), LF_FACESIZE - 1);
    ZtStringGetChars(face, ZtRangeMake(0, t_length), t_logfont.lfFaceName);
    t_logfont.lfCharSet = DEFAULT_CHARSET;
    HFONT t_font = CreateFontIndirectW(&t_logfont);
    if (t_font == nullptr) return 0;
    HGDIOBJ t_previous = SelectObject(t_dc, t_font);
    int t_charset = GetTextCharset(t_dc);
    SelectObject(t_dc, t_previous);
    DeleteObject(t_font);
    return uint8_t(ZtUtilCharsetFromWindowsCharset(uint32_t(t_charset)));
}

// ---- System widget fonts and colours.

namespace {

// This host's system reports Windows 6.1: the newer of the defaults the system's versions have.
constexpr bool kZtWindowsVistaOrLater = true;

} // namespace

// Class 13 takes the message font here, although ZtWindowsThemeMapWidget gives it menu text
// colours.
bool ZtWindowsGetWidgetLogFont(int32_t theme_class, LOGFONTW& r_logfont)
{
    NONCLIENTMETRICSW t_metrics;
    if (!ZtWindowsReadNonClientMetrics(t_metrics)) return false;
    if ((theme_class >= 9 && theme_class <= 12) || theme_class == 14)
        r_logfont = t_metrics.lfMenuFont;
    else if (theme_class == 20)
        r_logfont = t_metrics.lfStatusFont;
    else
        r_logfont = t_metrics.lfMessageFont;
    return true;
}

bool ZtWindowsGetWidgetFontSize(int32_t theme_class, int32_t, uint32_t state, uint32_t property,
                                uint32_t& r_size)
{
    if (property != 2) return false;
    LOGFONTW t_logfont;
    // The top bit of the state asks for the built-in default instead of the system's font.
    // ZtWindowsGetWidgetFont tests the same bit, so face and size come from the same source.
    if ((state & 0x80000000u) != 0 || !ZtWindowsGetWidgetLogFont(theme_class, t_logfont)) {
        r_size = kZtWindowsVistaOrLater ? 12 : 11;
        return true;
    }
    HDC t_dc = ZtWindowsFontContext();
    int t_dpi =
        t_dc != nullptr ? std::max(GetDeviceCaps(t_dc, LOGPIXELSX), GetDeviceCaps(t_dc, LOGPIXELSY)) : 0;
    // Without a usable resolution, 96 leaves the height unscaled. The height is negated below
    // because Windows marks a character height by a minus sign: -15 at 120 pixels an inch gives 15
    // / 1.25 = 12.
    if (t_dpi <= 0) t_dpi = 96;
    // The font's character height as it would be at 96 pixels an inch.
    r_size = uint32_t(int32_t(double(-t_logfont.lfHeight) / (double(t_dpi) / 96)));
    return true;
}

bool ZtWindowsGetWidgetFont(int32_t theme_class, int32_t part, uint32_t state, uint32_t property,
                            ZtFont*& r_font)
{
    if (property != 0) return false;
    uint32_t t_size = 0;
    // The result needs no test: for property 2 the size is always set, by the default if nothing
    // else.
    ZtWindowsGetWidgetFontSize(theme_class, part, state, 2, t_size);
    LOGFONTW t_logfont;
    ZtNameRef t_name;
    bool t_ok;
    if ((state & 0x80000000u) != 0 || !ZtWindowsGetWidgetLogFont(theme_class, t_logfont)) {
        const char* t_face = kZtWindowsVistaOrLater ? "Segoe UI" : "Tahoma";
        t_ok = ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(t_face),
                                           uint32_t(std::strlen(t_face)), t_name);
    } else {
        uint32_t t_length = 0;
        while (t_length + 1 < LF_FACESIZE && t_logfont.lfFaceName[t_length] != 0)
            ++t_length;
        t_ok = ZtNameCreateWithChars(t_logfont.lfFaceName, t_length, t_name);
    }
    if (!t_ok) return false;
    t_ok = ZtFontCreate(t_name, 0, t_size, r_font);
    ZtValueRelease(t_name);
    return t_ok;
}

// Property 1 picks a text colour, and the others fixed system colours or ones chosen by state and
// class. An unlisted property gives false and leaves `r_color` alone.
bool ZtWindowsThemeMapWidget(int32_t theme_class, int32_t, uint32_t state, uint32_t property,
                             ZtColor& r_color)
{
    int t_index;
    switch (property) {
    case 1:
        // Bit 0x1 is tested before 0x100, so a state with both gets the grey text colour, not the
        // highlighted one.
        if ((state & 0x1) != 0)
            t_index = COLOR_GRAYTEXT;
        else if ((state & 0x100) != 0)
            t_index = COLOR_HIGHLIGHTTEXT;
        else if (theme_class == 1)
            t_index = COLOR_BTNTEXT;
        else if (theme_class >= 9 && theme_class <= 13)
            t_index = COLOR_MENUTEXT;
        else
            t_index = COLOR_WINDOWTEXT;
        break;
    case 3:
        if ((state & 0x100) != 0) {
            t_index = theme_class >= 9 && theme_class <= 13 ? COLOR_MENUHILIGHT : COLOR_HIGHLIGHT;
        } else if (theme_class == 7 || theme_class == 8 || theme_class == 11 || theme_class == 13) {
            // A fixed white, which does not follow the user's system colours.
            r_color = ZtColor{0xFFFF, 0xFFFF, 0xFFFF};
            return true;
        } else {
            t_index = theme_class == 10 ? COLOR_MENU : COLOR_BTNFACE;
        }
        break;
    case 8:
    case 10:
        t_index = COLOR_3DHIGHLIGHT;
        break;
    case 9:
    case 11:
        t_index = COLOR_BTNSHADOW;
        break;
    default:
        return false;
    }
    DWORD t_color = GetSysColor(t_index);
    // Multiplying by 257 spreads 8 bits over the full 16: 255 becomes 65535 and 0x80 becomes
    // 0x8080.
    r_color = ZtColor{uint16_t(GetRValue(t_color) * 257), uint16_t(GetGValue(t_color) * 257),
                      uint16_t(GetBValue(t_color) * 257)};
    return true;
}

// ---- The dispatcher's font operations.

namespace {

ZtWindowsFontList* s_font_list = nullptr;

} // namespace

// Makes the list on first use. If that fails it returns null and the next call tries again, so
// callers must test the result.
ZtWindowsFontList* ZtDispatcher::GetFontList()
{
    if (s_font_list == nullptr) s_font_list = new (std::nothrow) ZtWindowsFontList;
    return s_font_list;
}

// `x_size` may change: a size of 0 comes back as the size of the font found.
ZtPlatformFont* ZtDispatcher::LookupFont(ZtNameRef name, uint16_t& x_size, uint16_t style, bool fallback)
{
    ZtWindowsFontList* t_list = GetFontList();
    return t_list != nullptr ? t_list->FindOrCreate(name, x_size, style, fallback ? 1 : 0) : nullptr;
}

void ZtDispatcher::DestroyFontList()
{
    delete s_font_list;
    // Resetting the pointer lets a later GetFontList make a new list instead of returning the
    // deleted one.
    s_font_list = nullptr;
}
