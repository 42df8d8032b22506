// Platform fonts over GDI: the dispatcher's font list.

#include "engine/platform/windows/platform_font.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/image/text_style.h"
#include "engine/objects/dispatcher.h"

namespace {

// The face of a name: the text before its first comma, at most 31 code units.
bool ZtPlatformFontFace(ZtNameRef name, std::u16string& r_face)
{
    ZtStringRef t_string = ZtNameGetString(name);
    uint32_t t_length = ZtStringGetLength(t_string), t_comma;
    if (ZtStringFirstIndexOfChar(t_string, ',', 0, kZtStringOptionCompareExact, t_comma)) t_length = t_comma;
    r_face.resize(t_length);
    ZtStringGetChars(t_string, ZtRangeMake(0, t_length), r_face.data());
    return t_length < LF_FACESIZE;
}

// The logical font of a request: an em of `size` pixels, the weight class times 100, italic for
// either slant, and a condensed face for the narrow widths.
LOGFONTW ZtPlatformFontLogFont(std::u16string face, uint16_t size, uint16_t style)
{
    LOGFONTW t_logfont{};
    t_logfont.lfHeight = -LONG(size);
    t_logfont.lfWeight = LONG(ZtTextStyleGetWeight(style)) * 100;
    t_logfont.lfItalic = (style & (kZtTextStyleItalic | kZtTextStyleOblique)) != 0;
    t_logfont.lfCharSet = DEFAULT_CHARSET;
    uint16_t t_expansion = ZtTextStyleGetExpansion(style);
    if (t_expansion != 0 && t_expansion < 5 && face.size() + 10 < LF_FACESIZE) face += u" Condensed";
    std::memcpy(t_logfont.lfFaceName, face.data(), face.size() * sizeof(WCHAR));
    return t_logfont;
}

void ZtPlatformFontFree(ZtPlatformFont* font)
{
    if (font->handle != nullptr) DeleteObject(font->handle);
    delete font;
}

} // namespace

ZtPlatformFont* ZtPlatformFontList::Make(ZtNameRef name, uint16_t size, uint16_t style, bool ideal)
{
    std::u16string t_face;
    HFONT t_handle = nullptr;
    if (ZtPlatformFontFace(name, t_face)) {
        LOGFONTW t_logfont = ZtPlatformFontLogFont(t_face, size, style);
        t_handle = CreateFontIndirectW(&t_logfont);
    }
    std::u16string t_matched;
    TEXTMETRICA t_metrics{};
    HDC t_dc = t_handle != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
    bool t_ok =
        t_dc != nullptr && SelectObject(t_dc, t_handle) != nullptr && GetTextMetricsA(t_dc, &t_metrics);
    if (t_ok) {
        WCHAR t_buffer[LF_FACESIZE + 1] = {};
        GetTextFaceW(t_dc, LF_FACESIZE, t_buffer);
        t_matched = t_buffer;
    }
    if (t_dc != nullptr) DeleteDC(t_dc);
    if (!t_ok && t_handle != nullptr) {
        DeleteObject(t_handle);
        t_handle = nullptr;
    }
    // A face already made at this size and style serves this request too.
    for (const Entry& t_entry : m_entries)
        if (t_handle != nullptr && t_entry.face == t_matched && t_entry.size == size &&
            t_entry.style == style && t_entry.ideal == ideal) {
            DeleteObject(t_handle);
            return t_entry.font;
        }
    auto* t_font = new (std::nothrow) ZtPlatformFont{};
    if (t_font == nullptr) {
        if (t_handle != nullptr) DeleteObject(t_handle);
        return nullptr;
    }
    t_font->handle = t_handle;
    t_font->size = size;
    t_font->ideal = ideal ? 1 : 0;
    if (t_handle != nullptr) {
        t_font->ascent = float(t_metrics.tmAscent + (t_metrics.tmInternalLeading + 1) / 2);
        t_font->descent = float(t_metrics.tmDescent + t_metrics.tmInternalLeading / 2);
        t_font->leading = float(t_metrics.tmExternalLeading);
        t_font->average_width = float(t_metrics.tmAveCharWidth);
    }
    m_entries.push_back(
        Entry{t_handle != nullptr ? t_matched : std::u16string(), size, style, ideal, t_font});
    return t_font;
}

ZtPlatformFont* ZtPlatformFontList::Find(ZtNameRef name, uint16_t& x_size, uint16_t style, bool ideal)
{
    for (const Request& t_request : m_requests)
        if (ZtNameIsEqualToCaseless(t_request.name, name) && t_request.size == x_size &&
            t_request.style == style && t_request.ideal == ideal)
            return t_request.font;
    ZtPlatformFont* t_font = Make(name, x_size, style, ideal);
    if (t_font == nullptr) return nullptr;
    m_requests.push_back(Request{ZtRetain(name), x_size, style, ideal, t_font});
    return t_font;
}

ZtPlatformFontList::~ZtPlatformFontList()
{
    for (Request& t_request : m_requests)
        ZtValueRelease(t_request.name);
    for (Entry& t_entry : m_entries)
        ZtPlatformFontFree(t_entry.font);
}

// ---- The dispatcher's font operations.

namespace {

ZtPlatformFontList* s_font_list = nullptr;

} // namespace

ZtPlatformFontList* ZtDispatcher::GetFontList()
{
    if (s_font_list == nullptr) s_font_list = new (std::nothrow) ZtPlatformFontList;
    return s_font_list;
}

ZtPlatformFont* ZtDispatcher::LookupFont(ZtNameRef name, uint16_t& x_size, uint16_t style, bool ideal)
{
    ZtPlatformFontList* t_list = GetFontList();
    return t_list != nullptr ? t_list->Find(name, x_size, style, ideal) : nullptr;
}

ZtPlatformFont* ZtDispatcher::FindFontByHandle(const void*)
{
    // Fonts are only ever found by request here; no caller holds a bare platform handle.
    return nullptr;
}

void ZtDispatcher::DestroyFontList()
{
    delete s_font_list;
    s_font_list = nullptr;
}
