// The reading half of the HyperCard import: finds the stack inside its container (bare, MacBinary
// or BinHex 4.0), walks the data fork's blocks into the importer's working record (stack, style and
// font tables, pages, cards, backgrounds, their parts and contents, pictures) and the resource
// fork's icons, cursors and sounds, and decodes the pictures' compressed 1-bit bitmaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/include/zt_foundation.h"

class ZtImage;
class ZtSystemFileHandle;

// One 1-bit picture: a card or background picture ("BMAP" block), an icon or a cursor. Bits are rows
// of row-bytes each, the leftmost pixel in the top bit of a byte.
struct ZtHyperCardPicture
{
    uint32_t id = 0;
    int16_t image_left = 0, image_top = 0;
    uint16_t image_width = 0, image_height = 0;
    std::vector<uint8_t> image_bits;
    int16_t mask_left = 0, mask_top = 0;
    uint16_t mask_width = 0, mask_height = 0;
    std::vector<uint8_t> mask_bits;
    bool has_mask = false;
    bool visible = true;
    bool used = false; // placed by a card or background
    std::string name;  // Mac Roman, resources only
    int16_t hot_x = 1, hot_y = 1;

    // Fills rectangles and bits from a "BMAP" block of the stack's format (mask first, then image).
    void ReadBitmapBlock(const uint8_t* block, size_t size, uint32_t format);
    void SetIcon(uint32_t icon_id, const std::string& icon_name, const uint8_t* bits);
    // A cursor resource: 32 bytes of image, 32 of mask, then the hot spot, vertical first.
    void SetCursor(uint32_t cursor_id, const std::string& cursor_name, const uint8_t* resource);
    // The image control of the picture (opaque black where the image is set, opaque white where only
    // the mask is), or null without image bits or memory.
    ZtImage* MakeImage() const;
};

struct ZtHyperCardContent
{
    int16_t part_id = 0; // its absolute value
    bool on_card = false;
    std::vector<std::pair<uint16_t, uint16_t>> style_runs; // character offset, style id
    std::string text;                                      // Mac Roman
};

struct ZtHyperCardPart
{
    uint16_t id = 0;
    uint8_t type = 0; // 1 button, 2 field
    uint16_t flags = 0;
    int16_t top = 0, left = 0, bottom = 0, right = 0;
    uint8_t style = 0;
    int16_t selected_line = 0;
    int16_t icon_or_title_width = 0;
    int8_t align = 0;
    int16_t font_id = 0, text_size = 0;
    uint16_t text_style = 0;
    int16_t text_height = 0;
    std::string name, script; // Mac Roman
};

// A card or a background.
struct ZtHyperCardLayer
{
    uint32_t id = 0;
    uint8_t flags = 0; // the high byte of the flags
    uint32_t bitmap_id = 0;
    uint32_t background_id = 0; // cards only
    std::vector<ZtHyperCardPart> parts;
    std::vector<ZtHyperCardContent> contents;
    std::string name, script;
    bool converted = false;
};

struct ZtHyperCardSound
{
    uint32_t id = 0;
    std::string name;
    std::vector<int8_t> samples;
    double rate = 0;
};

struct ZtHyperCardStyleEntry
{
    uint32_t id;
    int16_t font_id;
    uint16_t style_bits;
    int16_t size;
};

struct ZtHyperCardFont
{
    int16_t id;
    std::string name;
};

// The importer's working record: everything the file gives, for one import.
struct ZtHyperCardImporter
{
    std::string name; // of the stack, Mac Roman
    uint32_t format = 1;
    uint16_t card_width = 512, card_height = 342;
    std::string script;
    std::vector<ZtHyperCardStyleEntry> styles;
    std::vector<ZtHyperCardFont> fonts;
    uint32_t page_entry_size = 0;
    std::vector<std::vector<uint8_t>> pages;
    std::vector<ZtHyperCardLayer> cards, backgrounds;
    std::vector<ZtHyperCardPicture> pictures, icons, cursors;
    std::vector<ZtHyperCardSound> sounds;
    // The highest card, background, picture and sound id seen.
    uint32_t id_counter = 0;
};

// The engine's text style word of plain text: normal weight and width.
constexpr uint16_t kZtHyperCardPlainStyle = 0x55;
// The name of a font of the file's font table, or null.
const std::string* ZtHyperCardFontName(const ZtHyperCardImporter& importer, int16_t font_id);
// HyperCard's style bits as the engine's text style word: bold weight 7, italic, underline and
// group kept; 0xFFFF is plain.
uint16_t ZtHyperCardTextStyle(uint16_t bits);
// The font name, size and style of a style of the style table; false (no font, size -1, plain)
// when the table has no such style.
bool ZtHyperCardStyle(const ZtHyperCardImporter& importer, uint32_t style_id, std::string& r_font,
                      int16_t& r_size, uint16_t& r_style);

// Row bytes of a 1-bit row `width` pixels wide: (width + 31) / 8 rounded down to a multiple of 4.
uint32_t ZtHyperCardRowBytes(uint32_t width);
// Decompresses one bitmap of `width` by `height` pixels from `size` bytes at `data` into `r_bits`
// (height rows of row-bytes). False when memory runs out; a broken code is reported and the bits
// decoded up to there are kept.
bool ZtHyperCardDecodeBits(uint32_t width, uint32_t height, const uint8_t* data, size_t size,
                           std::vector<uint8_t>& r_bits);
// Forgets the pattern bytes that pictures hand on to each other.
void ZtHyperCardResetPatterns();

// Reads the stack at the stream's position into the working record: 0, or 2 when the stream holds
// no HyperCard stack, a block is cut short or the format is not one this reader knows.
uint32_t ZtHyperCardReadFile(ZtHyperCardImporter& importer, ZtSystemFileHandle* handle);
// The same over bytes already in memory (the whole file).
uint32_t ZtHyperCardReadBytes(ZtHyperCardImporter& importer, const uint8_t* bytes, size_t size);

// Formats a line (printf-style) and appends it to "hcimportstat".
void ZtHyperCardReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
