// Platform text of the graphics layer: runs of UTF-16 text (or glyph indices) measured, outlined and
// drawn in a Windows font through GDI, so text looks as native text does. GDI draws no alpha, so the
// layer derives coverage itself: over an opaque background GDI draws onto a copy of it; elsewhere the
// text is drawn in black or white on a plain ground and the grey levels become coverage. Fonts marked
// for ideal (unhinted) layout are filled as outlines instead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/path.h"
#include "platform/win32/include/zt_win32_gdi.h"

// The font as the layer reads it; the font code makes and owns it and its handle. The handle is
// 8 bytes on this host.
struct ZtGTextFont
{
    HFONT handle;
    uint16_t size;          // pixels per em
    uint16_t fixed_advance; // 0 for a proportional font; otherwise the advance of every character
    float ascent, descent, leading;
    bool ideal;
};

// The two shared device contexts (measuring and drawing), made once and kept until finalised.
bool ZtGPlatformTextInitialize(void);
void ZtGPlatformTextFinalize(void);

// Texts are UTF-16 code units with a length in bytes; `transform` is the device transform the text
// will be drawn under (only its x and y scales matter). Failures give 0.
float ZtGPlatformTextMeasure(const void* text, uint32_t byte_length, const ZtGTextFont& font,
                             const ZtGAffineTransform& transform);
// The same through the text width cache; runs above 65535 bytes are measured every time. The
// context may be nil.
float ZtGContextMeasurePlatformText(ZtGContextRef context, const void* text, uint32_t byte_length,
                                    const ZtGTextFont& font, const ZtGAffineTransform& transform);
// The exact bounds of the run's outline points, from the baseline origin; for runs with ink.
ZtGRectangle ZtGPlatformTextGetImageBounds(const void* text, uint32_t byte_length, const ZtGTextFont& font,
                                           const ZtGAffineTransform& transform);
// The run's outline from its baseline origin (y down) as an immutable path the caller releases;
// nil when no device context can be had.
ZtGPathRef ZtGPlatformTextToPath(const void* text, uint32_t byte_length, const ZtGTextFont& font);
// Draws the run with its baseline origin at user point (x, y), in the fill colour and blend mode.
void ZtGContextDrawPlatformText(ZtGContextRef context, const void* text, uint32_t byte_length, float x,
                                float y, const ZtGTextFont& font, bool glyph_indices);
