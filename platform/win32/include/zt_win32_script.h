// Complex-script text of the host layer: text itemised into runs of one bidirectional level (ICU),
// runs shaped and placed with the selected font (HarfBuzz, as the GDI text calls shape), runs put
// in visual order, and the face the system falls back to for characters a font lacks (Fontconfig).
#pragma once

#include "zt_win32_gdi.h"
#include "zt_win32_process.h"

#ifndef E_OUTOFMEMORY
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ((HRESULT)0x80070057)
#endif
#define USP_E_SCRIPT_NOT_IN_FONT ((HRESULT)0x80040200)

#define SCRIPT_UNDEFINED 0

typedef struct tag_SCRIPT_STATE
{
    WORD uBidiLevel : 5;
    WORD fOverrideDirection : 1;
    WORD fInhibitSymSwap : 1;
    WORD fCharShape : 1;
    WORD fDigitSubstitute : 1;
    WORD fInhibitLigate : 1;
    WORD fDisplayZWG : 1;
    WORD fArabicNumContext : 1;
    WORD fGcpClusters : 1;
    WORD fReserved : 1;
    WORD fEngineReserved : 2;
} SCRIPT_STATE;

// eScript is 1 for any shapeable run here (SCRIPT_UNDEFINED asks for plain character-to-glyph mapping).
typedef struct tag_SCRIPT_ANALYSIS
{
    WORD eScript : 10;
    WORD fRTL : 1;
    WORD fLayoutRTL : 1;
    WORD fLinkBefore : 1;
    WORD fLinkAfter : 1;
    WORD fLogicalOrder : 1;
    WORD fNoGlyphIndex : 1;
    SCRIPT_STATE s;
} SCRIPT_ANALYSIS;

typedef struct tag_SCRIPT_ITEM
{
    int iCharPos;
    SCRIPT_ANALYSIS a;
} SCRIPT_ITEM;

typedef struct tag_SCRIPT_VISATTR
{
    WORD uJustification : 4;
    WORD fClusterStart : 1;
    WORD fDiacritic : 1;
    WORD fZeroWidth : 1;
    WORD fReserved : 1;
    WORD fShapeReserved : 8;
} SCRIPT_VISATTR;

// A glyph's offset from its pen position in logical units, dv upward.
typedef struct tagGOFFSET
{
    LONG du;
    LONG dv;
} GOFFSET;

typedef struct _ABC
{
    int abcA;
    UINT abcB;
    int abcC;
} ABC;

// Per-font state the shaping calls keep between calls (the last shaped run's positions); freed by
// ScriptFreeCache.
typedef void* SCRIPT_CACHE;

// Runs of one embedding level (the paragraph's level from `state`, left to right without one), each
// item with its first character and analysis, followed by an item at `count`. E_OUTOFMEMORY when the
// items and the closing one do not fit in `max_items`.
HRESULT WINAPI ScriptItemize(const WCHAR* chars, int count, int max_items, const void* control,
                             const SCRIPT_STATE* state, SCRIPT_ITEM* items, int* r_items);

// Shapes the run with the selected font at its em (glyphs in visual order, the logical clusters the
// index of each character's first glyph). E_OUTOFMEMORY when the glyphs do not fit in `max_glyphs`;
// USP_E_SCRIPT_NOT_IN_FONT when a shaped run gives only the default glyph (0).
HRESULT WINAPI ScriptShape(HDC hdc, SCRIPT_CACHE* cache, const WCHAR* chars, int count, int max_glyphs,
                           SCRIPT_ANALYSIS* analysis, WORD* glyphs, WORD* clusters,
                           SCRIPT_VISATTR* attributes, int* r_glyphs);

// The advances and offsets of glyphs in logical units: those the last ScriptShape of the cache shaped
// when they are its glyphs, else each glyph's own advance.
HRESULT WINAPI ScriptPlace(HDC hdc, SCRIPT_CACHE* cache, const WORD* glyphs, int count,
                           const SCRIPT_VISATTR* attributes, SCRIPT_ANALYSIS* analysis, int* advances,
                           GOFFSET* offsets, ABC* abc);

// The visual order of runs of the given levels (either map may be null).
HRESULT WINAPI ScriptLayout(int count, const BYTE* levels, int* visual_to_logical, int* logical_to_visual);

HRESULT WINAPI ScriptFreeCache(SCRIPT_CACHE* cache);

// This host's font fallback, what the system would draw characters with that the selected font
// lacks: the first family of Fontconfig's fallback list for the font that covers every character
// of the text, other than the font's own. FALSE when none does.
BOOL WINAPI GetFallbackFaceW(HDC hdc, LPCWSTR text, int count, LPWSTR face, int size);
