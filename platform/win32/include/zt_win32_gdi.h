// GDI text and bitmaps of the host layer: memory device contexts, 32-bit DIB sections, fonts made
// from logical fonts (matched through Fontconfig, opened with FreeType), text metrics and extents
// (shaped with HarfBuzz, in whole pixels as GDI's), text drawn into a DIB by greyscale coverage,
// glyph outlines recorded as GDI paths, and the fonts that font files add to the process.
#pragma once

#include "zt_win32_types.h"

// GDI objects (fonts, bitmaps) and device contexts are opaque handles. A handle is never given out
// twice in a process, so callers may key caches on it.
typedef struct ZtWin32GdiObject* HGDIOBJ;
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HBITMAP;
typedef struct ZtWin32DeviceContext* HDC;

typedef DWORD COLORREF;
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

typedef struct tagPOINT
{
    LONG x, y;
} POINT, *LPPOINT;

typedef struct tagSIZE
{
    LONG cx, cy;
} SIZE, *LPSIZE;

typedef struct tagRECT
{
    LONG left, top, right, bottom;
} RECT, *LPRECT;

// x' = x·eM11 + y·eM21 + eDx, y' = x·eM12 + y·eM22 + eDy.
typedef struct tagXFORM
{
    float eM11, eM12, eM21, eM22, eDx, eDy;
} XFORM;

#define LF_FACESIZE 32

typedef struct tagLOGFONTA
{
    LONG lfHeight; // < 0: character (em) height in pixels; > 0: cell height; 0: a default
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight; // 0 default, 400 normal, 700 bold
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA;

typedef struct tagLOGFONTW
{
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW;

typedef struct tagTEXTMETRICA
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
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA;

typedef struct _ABCFLOAT
{
    float abcfA, abcfB, abcfC;
} ABCFLOAT, *LPABCFLOAT;

typedef struct tagBITMAPINFOHEADER
{
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // negative: rows top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagRGBQUAD
{
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO;

#define BI_RGB 0u
#define BI_BITFIELDS 3u
#define DIB_RGB_COLORS 0u

#define GM_COMPATIBLE 1
#define GM_ADVANCED 2

#define TRANSPARENT 1
#define OPAQUE 2

#define TA_TOP 0u
#define TA_LEFT 0u
#define TA_BASELINE 24u

#define ETO_OPAQUE 0x0002u
#define ETO_CLIPPED 0x0004u
#define ETO_GLYPH_INDEX 0x0010u

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700

#define DEFAULT_CHARSET 1
#define ANSI_CHARSET 0
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4

#define PT_CLOSEFIGURE 0x01
#define PT_LINETO 0x02
#define PT_BEZIERTO 0x04
#define PT_MOVETO 0x06

#define FR_PRIVATE 0x10u
#define FR_NOT_ENUM 0x20u

#define GDI_ERROR 0xFFFFFFFFu
#define CLR_INVALID 0xFFFFFFFFu

// Device contexts. A null `hdc` makes one compatible with the screen: both are memory contexts here.
HDC WINAPI CreateCompatibleDC(HDC hdc);
BOOL WINAPI DeleteDC(HDC hdc);
int WINAPI SetGraphicsMode(HDC hdc, int mode);
BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM* xform);
// Selects a font or a bitmap; answers the object of that kind selected before (a new context holds
// a stock font without a face and a stock one-pixel bitmap), or null for a handle that names none.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object);
// Refuses an object that some device context holds selected; stock objects stay.
BOOL WINAPI DeleteObject(HGDIOBJ object);
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
int WINAPI SetBkMode(HDC hdc, int mode);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
UINT WINAPI SetTextAlign(HDC hdc, UINT align);
BOOL WINAPI GdiFlush(void);

// A DIB section of 32 bits per pixel (other depths fail; BI_BITFIELDS only with the masks 0xFF0000,
// 0xFF00 and 0xFF), zero-filled; `bits` gets its pixels,
// bytes B, G, R, A. `section` must be null.
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset);

// Fonts. The face name is matched through Fontconfig with the weight, the italic flag and a width
// taken from a trailing " Condensed" or " Narrow" of the face name; Fontconfig's nearest face is
// taken when none matches, as GDI maps an unknown face to one it has.
HFONT WINAPI CreateFontIndirectW(const LOGFONTW* logfont);
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* logfont);
BOOL WINAPI GetTextMetricsA(HDC hdc, TEXTMETRICA* metrics);
// The family of the face the selected font was matched to; answers the units copied with the
// terminator (or the length needed when `buffer` is null), 0 without a font.
int WINAPI GetTextFaceW(HDC hdc, int count, LPWSTR buffer);
// Unhinted A, B and C widths in logical units of each character of [first, last].
BOOL WINAPI GetCharABCWidthsFloatW(HDC hdc, UINT first, UINT last, LPABCFLOAT widths);
// The advance of the shaped run in logical units, hinted at the device size the world transform
// gives; the height is the font's cell height.
BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size);

// Text. Drawn into the selected DIB in the text colour, blended by each pixel's greyscale coverage
// (the alpha byte is left as it was); while a path is open, the glyph outlines are recorded instead.
// `dx` gives each character's advance in logical units in place of the shaped ones.
BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                        const INT* dx);
BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);

// Paths: what lines, curves, shapes and text draw between BeginPath and EndPath is recorded
// instead, in logical units (points rounded to whole units); arcs, ellipses and conic curves of
// glyphs come as cubic Béziers and the last point of each closed figure carries PT_CLOSEFIGURE.
BOOL WINAPI BeginPath(HDC hdc);
BOOL WINAPI EndPath(HDC hdc);
BOOL WINAPI AbortPath(HDC hdc);
// Closes the figure being recorded.
BOOL WINAPI CloseFigure(HDC hdc);
// With `count` 0 answers the number of points; else copies that many (fewer is an error: -1).
int WINAPI GetPath(HDC hdc, LPPOINT points, BYTE* types, int count);
// The ended path filled with the brush (alternate rule), stroked with the pen, or both; each
// discards the path. FALSE with ERROR_CAN_NOT_COMPLETE when no path has been ended.
BOOL WINAPI FillPath(HDC hdc);
BOOL WINAPI StrokePath(HDC hdc);
BOOL WINAPI StrokeAndFillPath(HDC hdc);
// The ended path comes to stand for the area the current pen covers along it: filling or clipping
// to it then takes that outline. GetPath still gives the centre line.
BOOL WINAPI WidenPath(HDC hdc);
// Cubic Béziers stroked with the pen: a start point and three points a curve; the To form starts
// at the current position and moves it to the last point.
BOOL WINAPI PolyBezier(HDC hdc, const POINT* points, DWORD count);
BOOL WINAPI PolyBezierTo(HDC hdc, const POINT* points, DWORD count);

// Font files: the faces of the file become available to CreateFontIndirect for the whole process
// (private or not); answers the number of faces added, 0 for a file that holds none.
int WINAPI AddFontResourceExW(LPCWSTR path, DWORD flags, LPVOID reserved);
BOOL WINAPI RemoveFontResourceExW(LPCWSTR path, DWORD flags, LPVOID reserved);

// ---- Drawing: brushes, pens, filled rectangles, ellipses, arcs and pies drawn into the selected
// bitmap (32-bit or 1-bit: colours on a 1-bit bitmap take the nearer entry of its colour table),
// under the world transform and inside the clip region, without antialiasing as GDI draws; the
// saved states of a context, the mix mode, and metafiles.

typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HPEN;

// Header of a 32-bit DIB with channel masks (108 bytes); its first 40 bytes are a BITMAPINFOHEADER.
typedef struct
{
    DWORD bV4Size;
    LONG bV4Width;
    LONG bV4Height;
    WORD bV4Planes;
    WORD bV4BitCount;
    DWORD bV4V4Compression;
    DWORD bV4SizeImage;
    LONG bV4XPelsPerMeter;
    LONG bV4YPelsPerMeter;
    DWORD bV4ClrUsed;
    DWORD bV4ClrImportant;
    DWORD bV4RedMask;
    DWORD bV4GreenMask;
    DWORD bV4BlueMask;
    DWORD bV4AlphaMask;
    DWORD bV4CSType;
    LONG bV4Endpoints[9];
    DWORD bV4GammaRed;
    DWORD bV4GammaGreen;
    DWORD bV4GammaBlue;
} BITMAPV4HEADER;

// What GetObjectA gives for a bitmap (BITMAP) and, with room for it, a DIB section (DIBSECTION).
typedef struct tagBITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP;

typedef struct tagDIBSECTION
{
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION;

#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8

#define PS_SOLID 0
#define PS_NULL 5

#define R2_BLACK 1
#define R2_COPYPEN 13
#define R2_WHITE 16

HGDIOBJ WINAPI GetStockObject(int index);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HPEN WINAPI CreatePen(int style, int width, COLORREF color);
// Fills [left, right) x [top, bottom) with the brush; the mix mode does not apply.
int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);
// The part of the ellipse in the box from the radial through (x1, y1) counter-clockwise to the one
// through (x2, y2), outlined with the pen; Pie also closes it at the centre and fills it.
BOOL WINAPI Arc(HDC hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
// Pushes the clip and mix mode; answers the new depth (from 1), 0 on failure.
int WINAPI SaveDC(HDC hdc);
// A positive level goes back to the state saved at that depth, a negative one that many states back.
BOOL WINAPI RestoreDC(HDC hdc, int level);
// R2_COPYPEN draws in the pen's and brush's colours, R2_WHITE and R2_BLACK in white or black; the
// previous mode, 0 on failure.
int WINAPI SetROP2(HDC hdc, int mode);
// Logical to device coordinates through the world transform.
BOOL WINAPI LPtoDP(HDC hdc, LPPOINT points, int count);

// Metafiles: enhanced metafiles from their bytes and Windows metafiles (records after the 18-byte
// header; the first window origin and extent are the picture's frame, else the picture's size)
// converted to enhanced records; data whose sizes do not hold together gives null. Playing maps
// the frame onto the rectangle and draws the records of lines, polygons, rectangles, ellipses,
// pens, brushes, fonts and text, DIBs, clipping, mappings and world transforms, skipping others.
// PlayEnhMetaFileRecord plays only inside EnumEnhMetaFile of its picture, with the table it gave.
typedef struct ZtWin32EnhMetaFile* HENHMETAFILE;
#define MM_ANISOTROPIC 8
typedef struct tagMETAFILEPICT
{
    LONG mm;
    LONG xExt;
    LONG yExt;
    HANDLE hMF;
} METAFILEPICT;
typedef struct tagENHMETARECORD
{
    DWORD iType;
    DWORD nSize;
    DWORD dParm[1];
} ENHMETARECORD;
typedef struct tagHANDLETABLE
{
    HGDIOBJ objectHandle[1];
} HANDLETABLE;
typedef int(CALLBACK* ENHMFENUMPROC)(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, int objects,
                                     LONG_PTR data);
HENHMETAFILE WINAPI SetWinMetaFileBits(UINT size, const BYTE* data, HDC reference,
                                       const METAFILEPICT* picture);
HENHMETAFILE WINAPI SetEnhMetaFileBits(UINT size, const BYTE* data);
BOOL WINAPI PlayEnhMetaFile(HDC hdc, HENHMETAFILE metafile, const RECT* rect);
BOOL WINAPI EnumEnhMetaFile(HDC hdc, HENHMETAFILE metafile, ENHMFENUMPROC callback, LPVOID data,
                            const RECT* rect);
BOOL WINAPI PlayEnhMetaFileRecord(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, UINT objects);
BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE metafile);

// ---- Lines, polygons, rectangles, geometric pens, pattern brushes, the page mapping of a context
// and copies between bitmaps (gdi_shapes.cpp, gdi_blit.cpp). Logical units go through the world
// transform and then the mapping (window origin and extent to viewport origin and extent).

#define MM_TEXT 1
#define MM_ISOTROPIC 7

typedef struct tagLOGBRUSH
{
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch; // BS_PATTERN: the pattern's bitmap
} LOGBRUSH;

#define BS_SOLID 0
#define BS_NULL 1
#define BS_PATTERN 3

#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_STYLE_MASK 0x0000000Fu
#define PS_ENDCAP_ROUND 0x00000000u
#define PS_ENDCAP_SQUARE 0x00000100u
#define PS_ENDCAP_FLAT 0x00000200u
#define PS_ENDCAP_MASK 0x00000F00u
#define PS_JOIN_ROUND 0x00000000u
#define PS_JOIN_BEVEL 0x00001000u
#define PS_JOIN_MITER 0x00002000u
#define PS_JOIN_MASK 0x0000F000u
#define PS_COSMETIC 0x00000000u
#define PS_GEOMETRIC 0x00010000u

#define SRCCOPY 0x00CC0020u
#define BI_JPEG 4u

// Escapes a printer may support; the page printer takes JPEG data.
#define QUERYESCSUPPORT 8
#define CHECKJPEGFORMAT 4119

// MM_TEXT (one logical unit a pixel), MM_ISOTROPIC (extents kept at one aspect) or MM_ANISOTROPIC;
// answers the previous mode, 0 on failure.
int WINAPI SetMapMode(HDC hdc, int mode);
int WINAPI GetMapMode(HDC hdc);
// Origins and extents of the mapping; the previous values go to the last argument when given. The
// extents take effect in MM_ISOTROPIC and MM_ANISOTROPIC only; a zero extent is refused.
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE previous);
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE previous);
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT origin);
BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE extent);
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT origin);
BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE extent);
BOOL WINAPI DPtoLP(HDC hdc, LPPOINT points, int count);

// A pen: cosmetic pens are one pixel wide; geometric ones have their width in logical units, the
// cap and join of the style, and with PS_USERSTYLE `count` dash and gap lengths (logical units,
// at most 16). The brush is solid (or BS_NULL for a hollow pen) or a pattern the line is drawn with.
HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD count, const DWORD* styles);
// A brush that repeats a bitmap from the brush origin; a 1-bit bitmap takes the text colour for its
// zero bits and the background colour for its set bits when it is drawn.
HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap);
// A pattern brush of a packed DIB (header, colour table, rows; BI_RGB of the depths StretchDIBits
// reads, at most 4096 pixels a side) with DIB_RGB_COLORS; the caller vouches that the bytes hold
// the rows the header names.
HBRUSH WINAPI CreateDIBPatternBrushPt(const void* packed, UINT usage);
// The brush origin in device pixels.
BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous);
// A bitmap of 1 bit (rows of whole 16-bit words, most significant bit first) or 32 bits a pixel
// from `bits` (or zeros).
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
// A 32-bit bitmap; a context without a bitmap of its own answers one too.
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height);

// The current position, and lines from it (the end point is not drawn, as GDI).
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL WINAPI LineTo(HDC hdc, int x, int y);
BOOL WINAPI Polyline(HDC hdc, const POINT* points, int count);
// Filled with the brush (alternate rule) and outlined with the pen.
BOOL WINAPI Polygon(HDC hdc, const POINT* points, int count);
// [left, right) x [top, bottom), filled with the brush and outlined with the pen inside the box.
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
// With corners of ellipses `width` by `height`.
BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
// TextOutW of native (Windows-1252) text.
BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR text, int count);

// Copies pixels of the source context's bitmap into the destination's, through both mappings
// (SRCCOPY only); StretchBlt scales the source rectangle onto the destination one.
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
BOOL WINAPI StretchBlt(HDC hdc, int x, int y, int width, int height, HDC source, int sx, int sy, int swidth,
                       int sheight, DWORD rop);
// Draws a rectangle of a DIB of 1, 4, 8, 24 or 32 bits a pixel (BI_RGB) onto the context; answers the
// number of source rows, 0 on failure (GDI_ERROR for data the call cannot read). A printer context
// also takes BI_JPEG: `bits` holds biSizeImage bytes of JPEG data of the header's sides.
int WINAPI StretchDIBits(HDC hdc, int x, int y, int width, int height, int sx, int sy, int swidth, int sheight,
                         const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// Rows of the bitmap as a 32-bit DIB of the header's height (negative: top-down) into `bits`;
// answers the rows copied, 0 on failure.
int WINAPI GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info,
                     UINT usage);
// Printer escapes: a drawing context of the page printer answers QUERYESCSUPPORT (a DWORD escape
// number in) for itself and CHECKJPEGFORMAT, and CHECKJPEGFORMAT (the JPEG data in, a DWORD out: 1
// when the data reads as a picture it prints); everything else answers 0 (not supported).
int WINAPI ExtEscape(HDC hdc, int escape, int input_size, LPCSTR input, int output_size, LPSTR output);
