// Text layout for glyph-run output: text itemised into bidirectional runs, each cluster given the
// first of the font and its linked fonts that has its glyphs (the system's fallback faces), runs
// shaped and placed at a 256-unit em, put in visual order and handed out one by one.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"
#include "platform/win32/include/zt_win32_gdi.h"

struct ZtFont;

// One glyph of a run: its index and its position in points from the start of the text.
struct ZtTextLayoutGlyph
{
    uint32_t glyph;
    double x, y;
};

// One run of one font and one bidirectional level. Its glyphs are in logical order; `clusters` gives
// each character of `text` the index of its first glyph.
struct ZtTextLayoutRunInfo
{
    const ZtChar* text;
    const uint16_t* clusters;
    uint32_t length;
    const ZtTextLayoutGlyph* glyphs;
    uint32_t glyph_count;
    HFONT font;
};

// Called once per run in visual order (everything lent for the call); false stops the layout.
typedef bool (*ZtTextLayoutCallback)(void* context, const ZtTextLayoutRunInfo& run);

// Makes the font-link table empty (linked faces are found as text needs them); true.
bool ZtFontLinkInitialize(void);
// Frees the font-link table and every cached layout font.
void ZtFontLinkFinalize(void);

// Lays out `length` units of `text` in `font`; false when a step fails, when memory runs out or when
// the callback stops it.
bool ZtTextLayoutRun(const ZtChar* text, uint32_t length, ZtFont* font, ZtTextLayoutCallback callback,
                     void* context);
