// Palettes: reducing 32-bit bitmaps to indexed images of a given palette, with optional
// Floyd-Steinberg error diffusion; optimised palettes by median cut, the fixed 216-colour palette,
// palettes read from text, and diffusing alpha down to two levels.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/graphics/image/image_indexed.h"
#include "foundation/include/zt_string.h"

// One distinct colour of an image with its number of pixels.
struct ZtPaletteEntry
{
    uint8_t red, green, blue;
    uint32_t count;
};

// Maps every pixel onto its nearest palette colour (the first of equal distance). Fully transparent
// pixels take a transparent entry when `transparency` is set (failing when the table is full), else
// are mapped by their colour.
bool ZtPaletteMapBitmap(const ZtImageBitmap* bitmap, const ZtColor* palette, uint32_t palette_count,
                        bool dither, bool transparency, ZtImageIndexed*& r_image);
// Diffuses the alpha channel to 0 and 255; the colours stay.
bool ZtPaletteDitherAlpha(ZtImageBitmap* bitmap);
// The 216 colours from white to black; allocates the palette (ZtMemoryDeleteArray) when it is null.
bool ZtPaletteCreateWebSafe(ZtColor*& x_palette, uint32_t& r_count);
// An optimised palette of `size` entries: the distinct colours when they fit, else the median cut's
// boxes; entries after the distinct colours are black. Allocates the palette when it is null.
bool ZtPaletteCreateOptimal(const ZtImageBitmap* bitmap, uint32_t size, ZtColor*& x_palette);
// Reduces the entries (reordered in place) to at most `size` colours in `r_palette` (size entries,
// the caller's), answering how many boxes were made.
bool ZtPaletteMedianCut(ZtPaletteEntry* entries, uint32_t entry_count, uint32_t size,
                        ZtPaletteEntry* r_palette, uint32_t& r_made);
// One colour per line (see ZtScreen::ParseColorWithName); fails on an empty text or any line that is
// not a colour. The caller frees the palette with ZtMemoryDeleteArray.
bool ZtPaletteParseText(ZtStringRef text, uint32_t& r_count, ZtColor*& r_palette);

// Palette kinds of the image control's export settings.
enum ZtPaletteKind : uint32_t
{
    kZtPaletteKindWebSafe = 1,
    kZtPaletteKindOptimal = 2,
    kZtPaletteKindCustom = 3,
};

struct ZtImagePaletteSettings
{
    uint32_t kind;
    uint32_t count;         // requested colours
    const ZtColor* colours; // custom colours
    uint32_t colour_count;  // of the custom colours
};

// Takes the alpha out of a bitmap before it is reduced to a palette, which holds at most one fully
// transparent entry: with `keep_mask` a pixel of alpha 0 becomes 0, else opaque black; a partly
// transparent pixel has its colour premultiplied and becomes opaque. Afterwards the bitmap has no
// partial alpha, and no mask unless it is kept. A bitmap without partial alpha whose mask is kept
// is left as it is.
void ZtImageBitmapFlattenAlpha(ZtImageBitmap* bitmap, bool keep_mask);
// Maps a flattened copy of the bitmap onto the palette the settings describe: the web palette, or an
// optimised or custom one of min(requested, 2^b − t) colours, 2^b being the request rounded up to 2,
// 4, 16 or 256 and t 1 when the mask is kept (asked for with `keep_mask`, and the bitmap has one).
bool ZtImageBitmapToIndexed(const ZtImageBitmap* bitmap, const ZtImagePaletteSettings& settings, bool dither,
                            bool keep_mask, ZtImageIndexed*& r_image);
// Without loss when the bitmap allows, else mapped onto the first 255 colours of the screen's
// system colour table with transparent pixels as a transparent entry.
bool ZtImageIndexedCreateWithFallback(const ZtImageBitmap* bitmap, bool dither, ZtImageIndexed*& r_image);
