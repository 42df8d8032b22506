// Font families listed through Fontconfig, the character set of a selected font, and this host's
// defaults for the user interface fonts, the system colours and the screen resolution.

#include "platform/win32/include/zt_win32_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "platform/win32/include/zt_win32_display.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/gdi_private.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/x11_monitors.h"

#include FT_TRUETYPE_TABLES_H

namespace zt_win32 {
namespace {

// One font the enumeration reports, gathered under the lock and handed out after it.
struct EnumeratedFont
{
    std::u16string family, style;
    // Either TRUETYPE_FONTTYPE or RASTER_FONTTYPE, passed unchanged to the enumeration callback as
    // its font type.
    DWORD type;
    LONG height; // the cell height of a bitmap strike; 0 for a scalable face
    // On the OpenType scale that LOGFONTW also uses, where 400 is regular and 700 is bold, not on
    // Fontconfig's own scale.
    LONG weight;
    bool italic;
};

// Reads the first value of a property, or gives an empty string when the pattern has none. The
// text Fontconfig returns belongs to the pattern, so it is converted to a string of its own here
// and outlives the pattern's destruction.
std::u16string FcString(FcPattern* pattern, const char* object)
{
    FcChar8* t_value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &t_value) != FcResultMatch || t_value == nullptr) return {};
    return WideFromHost(reinterpret_cast<const char*>(t_value));
}

int FcInteger(FcPattern* pattern, const char* object, int otherwise)
{
    // Left unset on purpose: it is read only when Fontconfig reports a match, and `otherwise` is
    // the answer in every other case.
    int t_value;
    return FcPatternGetInteger(pattern, object, 0, &t_value) == FcResultMatch ? t_value : otherwise;
}

// Face names hold at most LF_FACESIZE - 1 units.
void CopyFace(const std::u16string& face, WCHAR* r_buffer, size_t size)
{
    // `size` must be at least 1, since one unit is kept for the terminator. A 40-unit name going
    // into 32 units is cut to 31, with the zero at index 31.
    size_t t_count = std::min(face.size(), size - 1);
    for (size_t i = 0; i < t_count; ++i)
        r_buffer[i] = face[i];
    r_buffer[t_count] = 0;
}

// Lists the fonts of one family, or one entry per family when `face` is empty. Both callers of
// GdiFontConfig in this file hold GdiLock around it, and `r_fonts` should arrive empty because the
// sort and the merge below work on the whole vector.
bool GatherFonts(const std::u16string& face, std::vector<EnumeratedFont>& r_fonts)
{
    FcConfig* t_config = GdiFontConfig();
    if (t_config == nullptr) return false;
    FcPattern* t_pattern = FcPatternCreate();
    // Listed patterns carry only the properties named here, so a property read in the loop below
    // has to be in this set as well.
    FcObjectSet* t_objects =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_SCALABLE, FC_PIXEL_SIZE, FC_WEIGHT, FC_SLANT, nullptr);
    std::string t_face;
    if (!face.empty() && PathFromWide(face.c_str(), t_face))
        FcPatternAddString(t_pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(t_face.c_str()));
    FcFontSet* t_set =
        t_pattern != nullptr && t_objects != nullptr ? FcFontList(t_config, t_pattern, t_objects) : nullptr;
    // The listed set holds patterns of its own, so the query objects can go before it is read.
    // They are released ahead of the failure return so that both outcomes free them.
    if (t_pattern != nullptr) FcPatternDestroy(t_pattern);
    if (t_objects != nullptr) FcObjectSetDestroy(t_objects);
    if (t_set == nullptr) return false;
    for (int i = 0; i < t_set->nfont; ++i) {
        FcPattern* t_font = t_set->fonts[i];
        EnumeratedFont t_entry;
        t_entry.family = FcString(t_font, FC_FAMILY);
        // A font without a family name has nothing a LOGFONTW could select it by.
        if (t_entry.family.empty()) continue;
        t_entry.style = FcString(t_font, FC_STYLE);
        // The lookups leave their variable alone when the property is missing, so a font that says
        // nothing about scaling counts as scalable, and a missing pixel size as 0.
        FcBool t_scalable = FcTrue;
        FcPatternGetBool(t_font, FC_SCALABLE, 0, &t_scalable);
        double t_pixels = 0;
        FcPatternGetDouble(t_font, FC_PIXEL_SIZE, 0, &t_pixels);
        t_entry.type = t_scalable ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
        // A strike of 12.5 pixels is reported as 13.
        t_entry.height = t_scalable ? 0 : LONG(std::lround(t_pixels));
        // Fontconfig's regular weight of 80 becomes 400 and its bold of 200 becomes 700; a font
        // without a single integer weight is taken as regular.
        t_entry.weight = LONG(FcWeightToOpenType(FcInteger(t_font, FC_WEIGHT, FC_WEIGHT_REGULAR)));
        // Oblique faces count as italic too, since any slant other than roman does.
        t_entry.italic = FcInteger(t_font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
        r_fonts.push_back(std::move(t_entry));
    }
    FcFontSetDestroy(t_set);
    // Sorting by family first puts the faces of a family side by side, which the merge below
    // relies on: it compares each font only with the last family kept.
    std::sort(r_fonts.begin(), r_fonts.end(), [](const EnumeratedFont& a, const EnumeratedFont& b) {
        return a.family != b.family ? a.family < b.family
               : a.style != b.style ? a.style < b.style
                                    : a.height < b.height;
    });
    if (face.empty()) {
        // One entry per family, scalable when any of its faces is.
        std::vector<EnumeratedFont> t_families;
        for (EnumeratedFont& t_font : r_fonts) {
            if (!t_families.empty() && t_families.back().family == t_font.family) {
                if (t_font.type == TRUETYPE_FONTTYPE) t_families.back().type = TRUETYPE_FONTTYPE;
                continue;
            }
            t_families.push_back(std::move(t_font));
        }
        r_fonts.swap(t_families);
    }
    return true;
}

// The user interface font of this host: Fontconfig's family for "sans-serif".
std::u16string InterfaceFace()
{
    FcConfig* t_config = GdiFontConfig();
    std::u16string t_face;
    FcPattern* t_pattern =
        t_config != nullptr ? FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")) : nullptr;
    if (t_pattern != nullptr) {
        // Both substitutions must come before FcFontMatch: the first applies the configured
        // aliases that turn the generic name into real families, the second fills in properties
        // still unset.
        FcConfigSubstitute(t_config, t_pattern, FcMatchPattern);
        FcDefaultSubstitute(t_pattern);
        FcResult t_result;
        FcPattern* t_match = FcFontMatch(t_config, t_pattern, &t_result);
        if (t_match != nullptr) {
            t_face = FcString(t_match, FC_FAMILY);
            FcPatternDestroy(t_match);
        }
        FcPatternDestroy(t_pattern);
    }
    // Covers a missing configuration, a failed match and a match without a family name alike.
    return t_face.empty() ? u"Sans" : t_face;
}

LOGFONTW InterfaceFont(const std::u16string& face, LONG weight)
{
    LOGFONTW t_font{};
    // A negative height asks for the character height, without internal leading, rather than the
    // cell height.
    t_font.lfHeight = -12;
    t_font.lfWeight = weight;
    t_font.lfCharSet = DEFAULT_CHARSET;
    CopyFace(face, t_font.lfFaceName, LF_FACESIZE);
    return t_font;
}

} // namespace
} // namespace zt_win32

using namespace zt_win32;

int WINAPI EnumFontFamiliesExW(HDC hdc, LOGFONTW* logfont, FONTENUMPROCW callback, LPARAM data, DWORD flags)
{
    if (logfont == nullptr || callback == nullptr || flags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string t_face;
    // Bounded by the array as well as by the terminator, so a name that fills all of lfFaceName is
    // read without running past it.
    for (size_t i = 0; i < LF_FACESIZE && logfont->lfFaceName[i] != 0; ++i)
        t_face += logfont->lfFaceName[i];
    std::vector<EnumeratedFont> t_fonts;
    {
        // The context is only checked for validity; the fonts listed do not depend on it. The
        // block ends the lock before the callbacks start, and by then `t_fonts` holds copies that
        // need no Fontconfig object.
        std::lock_guard<std::mutex> t_guard(GdiLock());
        if (GdiDeviceContext(hdc) == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        if (!GatherFonts(t_face, t_fonts)) return 0;
    }
    // The callback may make fonts of its own: it runs without the lock.
    int t_answer = 1;
    for (const EnumeratedFont& t_font : t_fonts) {
        ENUMLOGFONTEXW t_enum{};
        // elfLogFont is the first member of ENUMLOGFONTEXW, so a callback may cast the pointer it
        // gets to the larger structure to reach the full name, style and script. The structure
        // lasts only for that one call.
        LOGFONTW& t_logfont = t_enum.elfLogFont;
        t_logfont.lfHeight = t_font.height;
        t_logfont.lfWeight = t_font.weight;
        t_logfont.lfItalic = t_font.italic ? 1 : 0;
        t_logfont.lfCharSet = ANSI_CHARSET;
        CopyFace(t_font.family, t_logfont.lfFaceName, LF_FACESIZE);
        std::u16string t_full_name = t_font.family;
        if (!t_font.style.empty()) t_full_name += u" " + t_font.style;
        CopyFace(t_full_name, t_enum.elfFullName, 64);
        CopyFace(t_font.style, t_enum.elfStyle, 32);
        CopyFace(u"Western", t_enum.elfScript, 32);
        TEXTMETRICW t_metrics{};
        t_metrics.tmHeight = t_font.height;
        t_metrics.tmWeight = t_font.weight;
        t_metrics.tmItalic = t_logfont.lfItalic;
        t_metrics.tmCharSet = ANSI_CHARSET;
        // The callback's last answer becomes the function's result: 0 stops the enumeration at
        // once, and 1 is returned when there was no font to report.
        t_answer = callback(&t_logfont, &t_metrics, t_font.type, data);
        if (t_answer == 0) break;
    }
    return t_answer;
}

int WINAPI GetTextCharset(HDC hdc)
{
    // The character set of each code-page bit of the OS/2 table, in bit order.
    static const struct
    {
        uint32_t bit;
        int charset;
    } kCodePages[] = {
        {0, ANSI_CHARSET},       {1, EASTEUROPE_CHARSET},   {2, RUSSIAN_CHARSET},   {3, GREEK_CHARSET},
        {4, TURKISH_CHARSET},    {5, HEBREW_CHARSET},       {6, ARABIC_CHARSET},    {7, BALTIC_CHARSET},
        {8, VIETNAMESE_CHARSET}, {16, THAI_CHARSET},        {17, SHIFTJIS_CHARSET}, {18, GB2312_CHARSET},
        {19, HANGUL_CHARSET},    {20, CHINESEBIG5_CHARSET}, {21, JOHAB_CHARSET},    {31, SYMBOL_CHARSET},
    };
    // Held to the end, because the face and the OS/2 table read from it are used until the return.
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    FontRecord* t_font = t_dc != nullptr ? GdiFont(t_dc->font) : nullptr;
    if (t_font == nullptr || t_font->face == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return DEFAULT_CHARSET;
    }
    auto* t_os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(t_font->face, FT_SFNT_OS2));
    // Code-page ranges exist from the table's first version on.
    if (t_os2 == nullptr || t_os2->version == 0xFFFF || t_os2->version < 1) return ANSI_CHARSET;
    // The lowest listed bit wins. A range of 0x00020004 has bits 2 and 17 set and gives
    // RUSSIAN_CHARSET; with bit 0 also set it would give ANSI_CHARSET.
    for (const auto& t_page : kCodePages)
        if ((t_os2->ulCodePageRange1 >> t_page.bit) & 1) return t_page.charset;
    return ANSI_CHARSET;
}

int WINAPI GetDeviceCaps(HDC hdc, int index)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_context = GdiDeviceContext(hdc);
    if (t_context == nullptr) return 0;
    // Printer contexts branch off first, so the screen values below are never given for a page.
    if (t_context->printer != nullptr) return GdiPrinterDeviceCaps(*t_context->printer, index);
    if (index == HORZRES || index == VERTRES) {
        RECT t_desktop = DesktopRect();
        // Taken as differences because the rectangle need not start at 0: edges of -1920 and 1920
        // give a width of 3840.
        return index == HORZRES ? t_desktop.right - t_desktop.left : t_desktop.bottom - t_desktop.top;
    }
    // One resolution serves both axes, and an index not handled here answers 0.
    return index == LOGPIXELSX || index == LOGPIXELSY ? X11ScreenDpi() : 0;
}

BOOL WINAPI SystemParametersInfoW(UINT action, UINT, LPVOID data, UINT)
{
    if (action == SPI_GETWORKAREA) {
        if (data == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        RECT t_work = X11Monitors().front().work;
        std::memcpy(data, &t_work, sizeof t_work);
        return TRUE;
    }
    auto* t_metrics = static_cast<NONCLIENTMETRICSW*>(data);
    // Callers may pass the structure with or without its last field, iPaddedBorderWidth. This is
    // the size of the shorter form, and cbSize tells which one the caller has.
    constexpr UINT kWithoutPadding = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
    // The order matters: cbSize is read only once the action is known to be the metrics one and
    // the pointer is not null.
    if (action != SPI_GETNONCLIENTMETRICS || t_metrics == nullptr ||
        (t_metrics->cbSize != kWithoutPadding && t_metrics->cbSize != sizeof(NONCLIENTMETRICSW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string t_face;
    {
        // Only the Fontconfig lookup needs the lock; the structure is filled from the copied name
        // after it is released.
        std::lock_guard<std::mutex> t_guard(GdiLock());
        t_face = InterfaceFace();
    }
    UINT t_size = t_metrics->cbSize;
    NONCLIENTMETRICSW t_filled{};
    t_filled.cbSize = t_size;
    t_filled.iBorderWidth = 1;
    t_filled.iScrollWidth = t_filled.iScrollHeight = 17;
    t_filled.iCaptionWidth = t_filled.iCaptionHeight = 22;
    t_filled.lfCaptionFont = InterfaceFont(t_face, FW_BOLD);
    t_filled.iSmCaptionWidth = t_filled.iSmCaptionHeight = 22;
    t_filled.lfSmCaptionFont = InterfaceFont(t_face, FW_BOLD);
    t_filled.iMenuWidth = t_filled.iMenuHeight = 19;
    t_filled.lfMenuFont = t_filled.lfStatusFont = t_filled.lfMessageFont = InterfaceFont(t_face, FW_NORMAL);
    t_filled.iPaddedBorderWidth = 0;
    // Copies only as many bytes as the caller declared, so the shorter form is not written past
    // its end. cbSize keeps the caller's value because it was put into `t_filled` first.
    std::memcpy(t_metrics, &t_filled, t_size);
    return TRUE;
}

DWORD WINAPI GetSysColor(int index)
{
    static const COLORREF kColors[31] = {
        RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
        RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(51, 153, 255),  RGB(255, 255, 255),
        RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(67, 78, 84),
        RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
        RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(51, 153, 255),
        RGB(240, 240, 240),
    };
    // Index 5, the window background, gives white. An index outside 0 to 30 gives 0, which is the
    // same value as black, so the result alone does not show a bad index.
    return index >= 0 && index < 31 ? kColors[index] : 0;
}
