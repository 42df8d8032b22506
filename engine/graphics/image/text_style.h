// Text styles: the 16-bit style of objects, fields and text blocks (weight in bits 0-3, expansion in
// bits 4-7, italic 8, oblique 9, box 10, threedbox 11, underline 12, strikeout 13, link 14; 85 is
// plain), their names in the script language, the conversion to and from the 8-bit font flags, and
// the parsing and formatting of the five font properties of objects.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

constexpr uint16_t kZtTextStylePlain = 85;

constexpr uint16_t kZtTextStyleItalic = 0x0100;
constexpr uint16_t kZtTextStyleOblique = 0x0200;
constexpr uint16_t kZtTextStyleBox = 0x0400;
constexpr uint16_t kZtTextStyleThreeDBox = 0x0800;
constexpr uint16_t kZtTextStyleUnderline = 0x1000;
constexpr uint16_t kZtTextStyleStrikeout = 0x2000;
constexpr uint16_t kZtTextStyleLink = 0x4000;

// Font flags of ZtFont (8 bits used).
constexpr uint8_t kZtFontFlagBold = 0x01;
constexpr uint8_t kZtFontFlagItalic = 0x02;
constexpr uint8_t kZtFontFlagOblique = 0x04;
constexpr uint8_t kZtFontFlagExpanded = 0x08;
constexpr uint8_t kZtFontFlagCondensed = 0x10;
constexpr uint8_t kZtFontFlagIdealLayout = 0x20;

// The property ids of the five font properties.
enum ZtTextStyleProperty : uint32_t
{
    kZtTextStylePropertyAlign = 295,
    kZtTextStylePropertyFont = 296,
    kZtTextStylePropertyHeight = 297,
    kZtTextStylePropertySize = 298,
    kZtTextStylePropertyStyle = 657,
};

uint16_t ZtTextStyleGetWeight(uint16_t style);
uint16_t ZtTextStyleGetExpansion(uint16_t style);
// The nibble's name ("undefined" for a nibble above 9).
const char* ZtTextStyleGetWeightName(uint16_t style);
const char* ZtTextStyleGetExpansionName(uint16_t style);
// One of the ten names (caseless, "undefined" included) sets the nibble; any other answers false.
bool ZtTextStyleSetWeightByName(uint16_t& x_style, ZtStringRef name);
bool ZtTextStyleSetExpansionByName(uint16_t& x_style, ZtStringRef name);
// "i" for italic, else "o" for oblique, else "r".
const char* ZtTextStyleGetSlantCode(uint16_t style);
// "italic", "oblique" or the empty string.
const char* ZtTextStyleGetSlantName(uint16_t style);
bool ZtTextStyleSetSlantByName(uint16_t& x_style, ZtStringRef name);

// Attribute indexes 1-10: bold, condensed, expanded, italic, oblique, box, threedbox, underline,
// strikeout, link ("group" is read as link). Another name adds error 346 with the name as hint.
bool ZtTextStyleParseName(ZtStringRef name, uint32_t& r_index);
// The empty string outside 1-10.
const char* ZtTextStyleGetAttributeName(uint32_t index);
bool ZtTextStyleHasAttribute(uint16_t style, uint32_t index);
void ZtTextStyleSetAttribute(uint16_t& x_style, uint32_t index, bool on);

uint8_t ZtTextStyleToFontFlags(uint16_t style);
uint16_t ZtFontFlagsToTextStyle(uint8_t flags);

// Reads the text of a font property into the matching out value: "textalign" into bits 9-10 of
// the align flags, "textfont" a new font name (the caller releases it), "textheight", "textsize",
// "textstyle". A bad text adds its error (342, 362, 363 or 346, with the text as hint) and answers
// false; other property ids answer true and change nothing.
bool ZtTextStyleParse(uint32_t property, ZtStringRef text, uint16_t& x_align, ZtNameRef& r_font_name,
                      int16_t& r_height, uint16_t& r_size, uint16_t& r_style);
// The property's value as a new value the caller releases (null for other property ids, still true);
// false only when memory runs out.
bool ZtTextStyleFormat(uint32_t property, uint16_t align, ZtNameRef font_name, int16_t height, uint16_t size,
                       uint16_t style, ZtValueRef& r_value);
