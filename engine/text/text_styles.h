// Paragraph and run attributes as plain values with presence bits: what the export walker hands to
// the text writers, and what the styled-text, HTML and RTF readers build and apply to the
// paragraphs and runs they make.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtBlock;
class ZtField;
class ZtParagraph;

// Presence bits of a paragraph style.
enum : uint32_t
{
    kZtParagraphStyleTextAlign = 0x1,
    kZtParagraphStyleList = 0x2,
    kZtParagraphStyleFirstIndent = 0x4,
    kZtParagraphStyleLeftIndent = 0x8,
    kZtParagraphStyleRightIndent = 0x10,
    kZtParagraphStyleSpaceAbove = 0x20,
    kZtParagraphStyleSpaceBelow = 0x40,
    kZtParagraphStyleTabStops = 0x80,
    kZtParagraphStyleBackgroundColor = 0x100,
    kZtParagraphStyleBorderWidth = 0x200,
    kZtParagraphStyleListIndent = 0x400,
    kZtParagraphStyleHGrid = 0x800,
    kZtParagraphStyleVGrid = 0x1000,
    kZtParagraphStyleBorderColor = 0x2000,
    kZtParagraphStyleDontWrap = 0x4000,
    kZtParagraphStylePadding = 0x8000,
    kZtParagraphStyleMetadata = 0x10000,
    kZtParagraphStyleListIndex = 0x20000,
};

// Bits of a paragraph style's grid byte.
enum : uint8_t
{
    kZtParagraphGridVGrid = 0x1,
    kZtParagraphGridHGrid = 0x2,
    kZtParagraphGridDontWrap = 0x4,
    kZtParagraphGridHidden = 0x8,
};

struct ZtFieldParagraphStyle
{
    uint32_t presence;
    // Bits 0-1 the alignment (0 left, 1 center, 2 right, 3 justify), 2-5 the list style, 6-9 the list
    // depth less one.
    uint32_t layout;
    uint8_t grid;
    uint8_t border_width;
    uint8_t padding;
    uint16_t list_indent;
    int16_t first_indent;
    int16_t left_indent;
    int16_t right_indent;
    int16_t space_above;
    int16_t space_below;
    uint16_t tab_count;
    const uint16_t* tabs; // borrowed
    // 0xFF in bits 24-31, then red, green and blue bytes.
    uint32_t background_color;
    uint32_t border_color;
    ZtStringRef metadata; // borrowed
    uint16_t list_index;

    uint32_t GetTextAlign() const { return layout & 0x3; }
    uint32_t GetListStyle() const { return (layout >> 2) & 0xf; }
    uint32_t GetListDepth() const { return ((layout >> 6) & 0xf) + 1; }
    void SetTextAlign(uint32_t align) { layout = (layout & ~0x3u) | (align & 0x3); }
    void SetList(uint32_t style, uint32_t depth)
    {
        layout = (layout & ~0x3fcu) | ((style & 0xf) << 2) | (((depth != 0 ? depth - 1 : 0) & 0xf) << 6);
    }
};

// Presence bits of a character style.
enum : uint32_t
{
    kZtCharacterStyleTextColor = 0x1,
    kZtCharacterStyleBackgroundColor = 0x2,
    kZtCharacterStyleLinkText = 0x4,
    kZtCharacterStyleImageSource = 0x8,
    kZtCharacterStyleMetadata = 0x10,
    kZtCharacterStyleTextFont = 0x20,
    kZtCharacterStyleTextStyle = 0x40,
    kZtCharacterStyleTextSize = 0x80,
    kZtCharacterStyleTextShift = 0x100,
};

struct ZtFieldCharacterStyle
{
    uint32_t presence;
    // 0xAARRGGBB; readers and writers use the three low bytes.
    uint32_t text_color;
    uint32_t background_color;
    ZtStringRef link_text;    // borrowed
    ZtStringRef image_source; // borrowed
    ZtStringRef metadata;     // borrowed
    ZtNameRef text_font;      // borrowed
    uint16_t text_style;
    uint16_t text_size;
    int16_t text_shift;

    // Field by field, references compared by identity.
    bool operator==(const ZtFieldCharacterStyle& other) const;
};

// The paragraph defaults of the field: alignment, grid switches, first indent, tab stops and the
// effective border colour, with no presence bit.
void ZtFieldGetEffectiveParagraphStyle(ZtField& field, ZtFieldParagraphStyle& r_style);

// Whether the run sets any attribute of its own.
bool ZtBlockHasAttributes(const ZtBlock& block);
// The run defaults of the field: its effective text colour, font, size and style, with no presence
// bit. The font reference stays the field's: it is held by `r_font` for the caller to release.
void ZtFieldGetEffectiveCharacterStyle(ZtField& field, ZtFieldCharacterStyle& r_style, ZtNameRef& r_font);
