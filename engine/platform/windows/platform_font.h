// Windows fonts: the dispatcher's list of platform fonts, one element per distinct font request
// (name, size, style, fallback flag) backed by a GDI font with the metrics text layout needs; the
// system face names and the substitution of faces the system lacks; the installed font names, sizes
// and styles; the font language of a face; and the system fonts and colours of native-looking controls.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/ring.h"
#include "foundation/include/zt_foundation.h"
#include "platform/win32/include/zt_win32_gdi.h"

struct ZtFont;

// The platform data of a font request, which the engine's font keeps as its native font. Requests
// whose fonts GDI matched to one face at one size and style share one record.
struct ZtPlatformFont
{
    HFONT handle;  // null without a display or when no font could be made
    uint16_t size; // the request's size
    uint8_t ideal; // the request's fallback flag (bit 5 of the font flags, the ideal-layout bit)
    float ascent, descent, leading, average_width;
    uint32_t uses; // the list elements holding the record
};

// One element of the font list: a request and the platform data made for it.
class ZtWindowsFont : public ZtDLList
{
public:
    // Makes the platform data of the request (zero without a display); `platform_font` stays null
    // when memory runs out.
    ZtWindowsFont(ZtNameRef name, uint16_t size, uint16_t style, uint8_t fallback);
    ZtWindowsFont(const ZtWindowsFont&) = delete;
    ZtWindowsFont& operator=(const ZtWindowsFont&) = delete;
    // Releases the platform data (deleting its font at its last use) and the name.
    ~ZtWindowsFont() override;

    ZtNameRef name; // retained
    uint16_t size;
    uint16_t style;
    uint8_t fallback;
    ZtPlatformFont* platform_font;
};

// The platform font list, reached through ZtDispatcher::GetFontList.
class ZtWindowsFontList
{
public:
    ZtWindowsFontList() = default;
    ZtWindowsFontList(const ZtWindowsFontList&) = delete;
    ZtWindowsFontList& operator=(const ZtWindowsFontList&) = delete;
    ~ZtWindowsFontList() { Clear(); }

    // The platform data of the first element of the name (without regard to case) and fallback flag
    // whose size and style equal the request's (any element of them for size 0, which then becomes
    // that element's size), else of a new element appended for the request; null when memory runs out.
    ZtPlatformFont* FindOrCreate(ZtNameRef name, uint16_t& x_size, uint16_t style, uint8_t fallback);
    // The request of the first element holding `platform_font` (the name borrowed); false when none.
    bool FindByHandle(const ZtPlatformFont* platform_font, ZtNameRef& r_name, uint16_t& r_size,
                      uint16_t& r_style, uint8_t& r_fallback) const;
    // Destroys every element.
    void Clear();

    // Append one item each to `list`. The installed families, each once, of the printer for `which`
    // "printer" (caselessly), else of the screen.
    static bool ListFontNames(ZtStringRef which, ZtListRef list);
    // "0" for a scalable face, else each bitmap strike's size once; false for a face of 32 or more
    // code units.
    static bool ListFontSizes(ZtStringRef name, ZtListRef list);
    // "plain", "bold", "italic" and "bold-italic" whatever the name.
    static bool ListFontStyles(ZtStringRef name, ZtListRef list);

private:
    ZtWindowsFont* m_head = nullptr;
};

// The engine's character set number of a face (longer faces cut at 31 code units); 0 without a
// display or when no font can be made.
uint8_t ZtWindowsGetFontLanguage(ZtStringRef face);

// The system font of a theme class: the menu font for classes 9 to 12 and 14, the status font for
// class 20, the message font for the others. False when the system cannot tell.
bool ZtWindowsGetWidgetLogFont(int32_t theme_class, LOGFONTW& r_logfont);
// Property code 2 only: the text size of the widget's system font at 96 pixels an inch (12 for a
// state with bit 31 set or when the system font cannot be read). False for other codes.
bool ZtWindowsGetWidgetFontSize(int32_t theme_class, int32_t part, uint32_t state, uint32_t property,
                                uint32_t& r_size);
// Property code 0 only: a font of the widget's system face at its size ("Segoe UI" when the state has
// bit 31 set or the system font cannot be read), style 0. The caller releases `r_font`.
bool ZtWindowsGetWidgetFont(int32_t theme_class, int32_t part, uint32_t state, uint32_t property,
                            ZtFont*& r_font);
// The system colour of a widget's text (1), background (3), top (8, 10) or bottom (9, 11) edge; false
// for other property codes.
bool ZtWindowsThemeMapWidget(int32_t theme_class, int32_t part, uint32_t state, uint32_t property,
                             ZtColor& r_color);
