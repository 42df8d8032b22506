// Font families, character sets and the user interface's system fonts and colours of the host layer:
// families listed through Fontconfig, a font's character set from its face's code-page ranges, and
// this host's defaults for the non-client fonts, the system colours and the screen's resolution.
#pragma once

#include "zt_win32_gdi.h"

typedef LONG_PTR LPARAM;

typedef struct tagTEXTMETRICW
{
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW;

// What the enumeration's callback gets as its logical font: the font followed by its full name, style
// and script names.
typedef struct tagENUMLOGFONTEXW
{
    LOGFONTW elfLogFont;
    WCHAR elfFullName[64];
    WCHAR elfStyle[32];
    WCHAR elfScript[32];
} ENUMLOGFONTEXW;

#define RASTER_FONTTYPE 0x0001u
#define DEVICE_FONTTYPE 0x0002u
#define TRUETYPE_FONTTYPE 0x0004u

// Called once per font; answers non-zero to go on. The logical font is an ENUMLOGFONTEXW.
typedef int(CALLBACK* FONTENUMPROCW)(const LOGFONTW* logfont, const TEXTMETRICW* metrics, DWORD font_type,
                                     LPARAM data);

// With an empty face: one call per family the process can make (Fontconfig's families, the added font
// files' included), in order of their names. With a face: one call per style of that family (compared
// without regard to case), scalable faces as TrueType fonts and bitmap strikes with their cell height.
// Answers the last callback's answer, or 1 when nothing was enumerated; 0 without a configuration.
int WINAPI EnumFontFamiliesExW(HDC hdc, LOGFONTW* logfont, FONTENUMPROCW callback, LPARAM data, DWORD flags);

#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define JOHAB_CHARSET 130
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define VIETNAMESE_CHARSET 163
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238

#define OUT_TT_ONLY_PRECIS 7

// The character set of the selected font: the first code page its face declares (the OS/2 table's
// code-page ranges, in the order of their bits), ANSI_CHARSET for a face that declares none;
// DEFAULT_CHARSET without a font.
int WINAPI GetTextCharset(HDC hdc);

#define LOGPIXELSX 88
#define LOGPIXELSY 90

// LOGPIXELSX and LOGPIXELSY: 96, the resolution this host's screen reports; 0 for anything else.
int WINAPI GetDeviceCaps(HDC hdc, int index);

typedef struct tagNONCLIENTMETRICSW
{
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONTW lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONTW lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONTW lfMenuFont;
    LOGFONTW lfStatusFont;
    LOGFONTW lfMessageFont;
    int iPaddedBorderWidth;
} NONCLIENTMETRICSW;

#define SPI_GETNONCLIENTMETRICS 0x0029u

// SPI_GETNONCLIENTMETRICS only: fills the record (cbSize must be 500, the record without its padded
// border width, or its whole size) with this host's user interface fonts: the family Fontconfig gives
// for "sans-serif" at 12 pixels per em, the captions bold. False for any other action or size.
BOOL WINAPI SystemParametersInfoW(UINT action, UINT parameter, LPVOID data, UINT flags);

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_3DHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30

// This host's system colours (a light scheme: grey faces, white windows, blue selection); 0 for an
// index outside 0 to 30.
DWORD WINAPI GetSysColor(int index);
