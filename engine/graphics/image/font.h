// Fonts: the engine's shared, reference-counted font of a name, flags and size over a platform
// font, with its metrics; text cut into runs of at most 64 code units for measuring and drawing
// through the graphics layer's platform text; and the font files loaded into the process, after
// which every font is resolved again.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/graphics/layer/platform_text.h"
#include "foundation/include/zt_foundation.h"

struct ZtPlatformFont;

struct ZtFont
{
    uint32_t use_count;            // starts at 1
    ZtFont* next;                  // the global font list
    ZtNameRef name;                // retained; compared by identity
    uint32_t flags;                // kZtFontFlag... (text_style.h)
    uint32_t size;                 // points as requested (16 significant bits)
    uint32_t fixed_advance;        // of every character of a monospaced font, else 0
    ZtPlatformFont* platform_font; // owned by the platform font cache
};

// Empties the font list and the list of loaded font files; true.
bool ZtFontInitialize(void);
void ZtFontFinalize(void);

// The font of the name, flags and size: an equal one already made (retained), else a new one over
// the platform font the dispatcher finds. The caller releases `r_font`. False when memory runs out.
bool ZtFontCreate(ZtNameRef name, uint32_t flags, uint32_t size, ZtFont*& r_font);
// The font holding `platform_font` already (retained, whatever its request), else a new one. False,
// with `r_font` untouched and no error pending, without a platform font.
bool ZtFontCreateForPlatformFont(ZtNameRef name, uint32_t flags, uint32_t size, ZtPlatformFont* platform_font,
                                 ZtFont*& r_font);
ZtFont* ZtFontRetain(ZtFont* font);
// At the last reference the font leaves the list and is freed; null is ignored.
void ZtFontRelease(ZtFont* font);

ZtNameRef ZtFontGetName(ZtFont* font);
uint32_t ZtFontGetStyle(ZtFont* font);
uint32_t ZtFontGetSize(ZtFont* font);
ZtPlatformFont* ZtFontGetPlatformFont(ZtFont* font);
// The ideal-layout flag of a font with a platform font.
bool ZtFontGetFallbackFlag(ZtFont* font);
// The platform font's metrics; 0 for a null font or one without a platform font.
float ZtFontGetAscent(ZtFont* font);
float ZtFontGetDescent(ZtFont* font);
float ZtFontGetLeading(ZtFont* font);
float ZtFontGetAverageCharWidth(ZtFont* font);
// The font as platform text reads it; the fixed advance only when asked for.
ZtGTextFont ZtFontGetGFont(ZtFont* font, bool with_fixed_advance);

// Called once per run with a new string of the run (borrowed for the call), from 0 for its length.
typedef void (*ZtFontRunCallback)(ZtFont* font, ZtStringRef run, uint32_t start, uint32_t length,
                                  void* context);
// Cuts [start, start + length) into runs: before a space, else before the last slash within the
// first 64 units, else before the last character that is not a combining mark; right to left from
// the end. False only when a run's string cannot be made.
bool ZtFontForEachRun(ZtFont* font, ZtStringRef text, uint32_t start, uint32_t length,
                      ZtFontRunCallback callback, void* context, bool right_to_left);

// Widths under `transform`, the device transform the text will be drawn under.
float ZtFontMeasureTextSubstringFloat(ZtFont* font, ZtStringRef text, uint32_t start, uint32_t length,
                                      const ZtGAffineTransform& transform);
int32_t ZtFontMeasureTextSubstring(ZtFont* font, ZtStringRef text, uint32_t start, uint32_t length,
                                   const ZtGAffineTransform& transform);
int32_t ZtFontMeasureText(ZtFont* font, ZtStringRef text, const ZtGAffineTransform& transform);
float ZtFontMeasureTextFloat(ZtFont* font, ZtStringRef text, const ZtGAffineTransform& transform);
// The union of the runs' ink bounds, each moved right by the width of the union so far; true.
bool ZtFontMeasureTextSubstringBounds(ZtFont* font, ZtStringRef text, uint32_t start, uint32_t length,
                                      const ZtGAffineTransform& transform, ZtGRectangle& r_bounds);
bool ZtFontMeasureTextBounds(ZtFont* font, ZtStringRef text, const ZtGAffineTransform& transform,
                             ZtGRectangle& r_bounds);

// Draws at baseline (x, y) in the context's fill colour, in runs or in one piece, each piece at the
// x that the pieces before it advanced to.
void ZtFontDrawTextSubstring(ZtGContextRef context, float x, float y, ZtStringRef text, uint32_t start,
                             uint32_t length, ZtFont* font, bool right_to_left, bool in_runs);
void ZtFontDrawText(ZtGContextRef context, float x, float y, ZtStringRef text, ZtFont* font,
                    bool right_to_left, bool in_runs);

// The text drawing of a graphics drawing context (its DrawTextSubstring and DrawText): with
// `image`, the text's cell (left round(x), top round(y - ascent), the measured width rounded up,
// ascent plus descent truncated) is filled with `background` first, the state kept. `breaking` 1
// draws in runs, `direction` 1 right to left.
void ZtFontDrawTextSubstringInContext(ZtGContextRef context, const ZtColor& background, float x, int16_t y,
                                      ZtStringRef text, uint32_t start, uint32_t length, ZtFont* font,
                                      bool image, uint32_t breaking, uint32_t direction);
void ZtFontDrawTextInContext(ZtGContextRef context, const ZtColor& background, float x, int16_t y,
                             ZtStringRef text, ZtFont* font, bool image, uint32_t breaking,
                             uint32_t direction);

// Font files. Loading a file already loaded with the same flag does nothing; with the other flag it
// is unloaded first. Either change resolves every font again and asks open stacks to apply them.
bool ZtFontLoadFile(ZtStringRef path, bool is_private);
// True when the path (compared caselessly) is not loaded.
bool ZtFontUnloadFile(ZtStringRef path);
// The loaded paths in list order, each retained, in a new array the caller frees with
// ZtValueArrayRelease.
bool ZtFontListLoadedFiles(uint32_t& r_count, ZtStringRef*& r_paths);
// Empties the platform font cache and looks every font's platform font up again.
void ZtFontRefreshPlatformFonts(void);

// The step that makes every open stack apply its fonts again and redraw (ZtStackList::RecomputeFonts
// of the object model, which installs it); null does nothing.
void ZtFontSetRecomputeFontsHook(void (*hook)(void));

// Releases every value of a counted array and frees it (null accepted).
void ZtValueArrayRelease(ZtValueRef* values, uint32_t count);
// Resizes a counted array of 32-bit elements, new ones zeroed.
bool ZtWordArrayResize(uint32_t*& x_array, uint32_t& x_count, uint32_t new_count);
// Moves the index past Unicode white space; the caller keeps it inside the string.
void ZtStringSkipWhitespace(ZtStringRef string, uint32_t& x_index);
