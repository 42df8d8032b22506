// Text styles: names, flag conversions and the font properties.

#include "engine/graphics/image/text_style.h"

#include "engine/core/cstring_util.h"
#include "engine/core/number_reader.h"
#include "engine/script/error_list.h"

namespace {

// The ten weight names (index = weight) and the ten expansion names (index = 10 + expansion).
const char* const kNibbleNames[20] = {
    "undefined", "ultralight",     "extralight",     "light",         "semilight",
    "medium",    "demibold",       "bold",           "extrabold",     "ultrabold",
    "undefined", "ultracondensed", "extracondensed", "condensed",     "semicondensed",
    "normal",    "semiexpanded",   "expanded",       "extraexpanded", "ultraexpanded",
};

// Indexed by attribute number. Entry 0 is a placeholder, so that entries 4 to 10 line up with the
// style bits at index + 4: italic is 4 and bit 8, link is 10 and bit 14.
const char* const kAttributeNames[11] = {"",    "bold",      "condensed", "expanded",  "italic", "oblique",
                                         "box", "threedbox", "underline", "strikeout", "link"};

// Positions in kNibbleNames. Medium and normal are both 5, which makes the plain style 0x55, or
// 85; switching bold, condensed or expanded off returns to them.
const uint16_t kWeightBold = 7, kWeightMedium = 5;
const uint16_t kExpansionCondensed = 3, kExpansionNormal = 5, kExpansionExpanded = 7;

bool Is(ZtStringRef text, const char* word)
{
    return ZtStringIsEqualToCString(text, word, kZtStringOptionCompareCaseless);
}

uint16_t WithWeight(uint16_t style, uint16_t weight)
{
    return uint16_t((style & ~0x000F) | weight);
}

// Replaces bits 4-7 and keeps the rest: 0x0155 with expansion 3 becomes 0x0135. The expansion must
// fit in four bits, or it would spill into the italic bit and those above.
uint16_t WithExpansion(uint16_t style, uint16_t expansion)
{
    return uint16_t((style & ~0x00F0) | (expansion << 4));
}

// Searches ten names starting at `first`: 0 for weights, 10 for expansions. The result is relative
// to `first`, so it is the nibble value itself. "undefined" stands in both halves, and the
// caller's choice of `first` decides which nibble it means.
bool FindNibble(ZtStringRef name, uint32_t first, uint16_t& r_value)
{
    for (uint32_t i = 0; i < 10; ++i)
        if (Is(name, kNibbleNames[first + i])) {
            r_value = uint16_t(i);
            return true;
        }
    return false;
}

// Answers false so that a parser can record the error and leave in one return statement.
bool Fail(uint32_t code, ZtStringRef text)
{
    ZtExecErrors.Add(code, 0, 0, text);
    return false;
}

// The items of a "textstyle" text: comma-separated, white space before each skipped.
bool ParseStyleList(ZtStringRef text, uint16_t& r_style)
{
    uint32_t t_length = ZtStringGetLength(text);
    // Empty text gives 0, with both nibbles zero, which is not the same as plain (85).
    if (t_length == 0) {
        r_style = 0;
        return true;
    }
    // Items build on plain, so a weight or expansion that is not named stays medium or normal.
    // "bold, italic" goes from 0x0055 to 0x0057 to 0x0157. Order matters: "plain" and "mixed"
    // discard what came before them, a later weight replaces an earlier one, and box and threedbox
    // replace each other.
    uint16_t t_style = kZtTextStylePlain;
    uint32_t t_at = 0;
    for (;;) {
        while (t_at < t_length && ZtUnicodeIsWhitespace(ZtStringGetCharAtIndex(text, t_at)))
            ++t_at;
        uint32_t t_end;
        // The last item has no comma after it and runs to the end of the text. A trailing comma
        // therefore leaves an empty last item, which matches no name and fails the whole text.
        if (!ZtStringFirstIndexOfChar(text, ',', t_at, kZtStringOptionCompareExact, t_end)) t_end = t_length;
        ZtStringRef t_item;
        if (!ZtStringCopySubstring(text, ZtRangeMake(t_at, t_end - t_at), t_item)) return false;
        uint16_t t_nibble;
        bool t_ok = true;
        // Weights are tried before expansions, so "undefined" in a list sets the weight.
        if (FindNibble(t_item, 0, t_nibble))
            t_style = WithWeight(t_style, t_nibble);
        else if (FindNibble(t_item, 10, t_nibble))
            t_style = WithExpansion(t_style, t_nibble);
        else if (Is(t_item, "oblique"))
            t_style |= kZtTextStyleOblique;
        else if (Is(t_item, "italic"))
            t_style |= kZtTextStyleItalic;
        else if (Is(t_item, "plain") || Is(t_item, "mixed"))
            t_style = kZtTextStylePlain;
        else if (Is(t_item, "box"))
            t_style = uint16_t((t_style & ~kZtTextStyleThreeDBox) | kZtTextStyleBox);
        else if (Is(t_item, "threedbox"))
            t_style = uint16_t((t_style & ~kZtTextStyleBox) | kZtTextStyleThreeDBox);
        else if (Is(t_item, "underline"))
            t_style |= kZtTextStyleUnderline;
        else if (Is(t_item, "strikeout"))
            t_style |= kZtTextStyleStrikeout;
        else if (Is(t_item, "group") || Is(t_item, "link"))
            t_style |= kZtTextStyleLink;
        else
            t_ok = false;
        // Released before the result is tested, so the error return does not leak the item.
        ZtValueRelease(t_item);
        // The hint is the whole list, not the item that failed.
        if (!t_ok) return Fail(346, text);
        if (t_end >= t_length) break;
        t_at = t_end + 1;
    }
    // Written only once every item has been accepted; a bad list leaves the caller's style as it
    // was.
    r_style = t_style;
    return true;
}

} // namespace

uint16_t ZtTextStyleGetWeight(uint16_t style)
{
    return style & 0x000F;
}

uint16_t ZtTextStyleGetExpansion(uint16_t style)
{
    return (style >> 4) & 0x000F;
}

const char* ZtTextStyleGetWeightName(uint16_t style)
{
    uint16_t t_weight = ZtTextStyleGetWeight(style);
    // The nibble can hold 10 to 15, but there are only ten names; without this test a weight of 10
    // or more would read into the expansion names.
    return t_weight > 9 ? kNibbleNames[0] : kNibbleNames[t_weight];
}

const char* ZtTextStyleGetExpansionName(uint16_t style)
{
    uint16_t t_expansion = ZtTextStyleGetExpansion(style);
    // Here the test keeps the index inside the table, whose last entry is 19.
    return t_expansion > 9 ? kNibbleNames[10] : kNibbleNames[10 + t_expansion];
}

bool ZtTextStyleSetWeightByName(uint16_t& x_style, ZtStringRef name)
{
    uint16_t t_weight;
    if (!FindNibble(name, 0, t_weight)) return false;
    x_style = WithWeight(x_style, t_weight);
    return true;
}

bool ZtTextStyleSetExpansionByName(uint16_t& x_style, ZtStringRef name)
{
    uint16_t t_expansion;
    if (!FindNibble(name, 10, t_expansion)) return false;
    x_style = WithExpansion(x_style, t_expansion);
    return true;
}

const char* ZtTextStyleGetSlantCode(uint16_t style)
{
    // Italic is tested first, so it wins when both slant bits are set.
    return (style & kZtTextStyleItalic) ? "i" : (style & kZtTextStyleOblique) ? "o" : "r";
}

const char* ZtTextStyleGetSlantName(uint16_t style)
{
    return (style & kZtTextStyleItalic) ? "italic" : (style & kZtTextStyleOblique) ? "oblique" : "";
}

bool ZtTextStyleSetSlantByName(uint16_t& x_style, ZtStringRef name)
{
    if (Is(name, "oblique")) {
        x_style |= kZtTextStyleOblique;
        return true;
    }
    if (Is(name, "italic")) {
        x_style |= kZtTextStyleItalic;
        return true;
    }
    return false;
}

bool ZtTextStyleParseName(ZtStringRef name, uint32_t& r_index)
{
    // Starts at 1 to pass over the empty placeholder; an empty name thus ends as error 346 and not
    // as index 0.
    for (uint32_t i = 1; i <= 10; ++i)
        if (Is(name, kAttributeNames[i])) {
            r_index = i;
            return true;
        }
    if (Is(name, "group")) {
        r_index = 10;
        return true;
    }
    return Fail(346, name);
}

const char* ZtTextStyleGetAttributeName(uint32_t index)
{
    return index >= 1 && index <= 10 ? kAttributeNames[index] : "";
}

// Bold, condensed and expanded are exact nibble values, not ranges: extrabold (8) does not count
// as bold here, although ZtTextStyleToFontFlags gives it the bold flag. The other attributes are
// single bits.
bool ZtTextStyleHasAttribute(uint16_t style, uint32_t index)
{
    switch (index) {
    case 1:
        return ZtTextStyleGetWeight(style) == kWeightBold;
    case 2:
        return ZtTextStyleGetExpansion(style) == kExpansionCondensed;
    case 3:
        return ZtTextStyleGetExpansion(style) == kExpansionExpanded;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        // Index 4 tests 0x0100 (italic) and index 10 tests 0x4000 (link).
        return (style & (1u << (index + 4))) != 0;
    default:
        return false;
    }
}

// Bold, condensed and expanded overwrite their whole nibble, so turning one off gives medium or
// normal whatever value was there. Indexes outside 1-10 change nothing.
void ZtTextStyleSetAttribute(uint16_t& x_style, uint32_t index, bool on)
{
    switch (index) {
    case 1:
        x_style = WithWeight(x_style, on ? kWeightBold : kWeightMedium);
        break;
    case 2:
        x_style = WithExpansion(x_style, on ? kExpansionCondensed : kExpansionNormal);
        break;
    case 3:
        x_style = WithExpansion(x_style, on ? kExpansionExpanded : kExpansionNormal);
        break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        if (on)
            x_style = uint16_t(x_style | (1u << (index + 4)));
        else
            x_style = uint16_t(x_style & ~(1u << (index + 4)));
        break;
    default:
        break;
    }
}

// Reduces the nibbles to flags by comparing with medium and normal, so the conversion loses
// detail: demibold (6) sets the bold flag, and ZtFontFlagsToTextStyle turns that back into bold
// (7). Box, underline, strikeout and link have no flag here and are dropped.
uint8_t ZtTextStyleToFontFlags(uint16_t style)
{
    uint8_t t_flags = 0;
    if (ZtTextStyleGetWeight(style) > kWeightMedium) t_flags |= kZtFontFlagBold;
    if (style & kZtTextStyleItalic) t_flags |= kZtFontFlagItalic;
    if (style & kZtTextStyleOblique) t_flags |= kZtFontFlagOblique;
    if (ZtTextStyleGetExpansion(style) > kExpansionNormal) t_flags |= kZtFontFlagExpanded;
    if (ZtTextStyleGetExpansion(style) < kExpansionNormal) t_flags |= kZtFontFlagCondensed;
    return t_flags;
}

// Starts from plain, so absent flags mean medium weight and normal expansion. Bold with italic
// (0x03) gives 0x0157.
uint16_t ZtFontFlagsToTextStyle(uint8_t flags)
{
    uint16_t t_style =
        (flags & kZtFontFlagItalic) ? uint16_t(kZtTextStylePlain | kZtTextStyleItalic) : kZtTextStylePlain;
    if (flags & kZtFontFlagOblique) t_style |= kZtTextStyleOblique;
    if (flags & kZtFontFlagBold) t_style = WithWeight(t_style, kWeightBold);
    if (flags & kZtFontFlagExpanded) t_style = WithExpansion(t_style, kExpansionExpanded);
    // Applied after expanded, so condensed wins when both flags are set.
    if (flags & kZtFontFlagCondensed) t_style = WithExpansion(t_style, kExpansionCondensed);
    return t_style;
}

// The property id selects which one of the out parameters is used; the others are left untouched,
// so callers must read only the matching one.
bool ZtTextStyleParse(uint32_t property, ZtStringRef text, uint16_t& x_align, ZtNameRef& r_font_name,
                      int16_t& r_height, uint16_t& r_size, uint16_t& r_style)
{
    switch (property) {
    case kZtTextStylePropertyAlign: {
        uint16_t t_align;
        if (ZtStringGetLength(text) == 0 || Is(text, "left"))
            t_align = 0;
        else if (Is(text, "center"))
            t_align = 0x200;
        else if (Is(text, "right"))
            t_align = 0x400;
        else if (Is(text, "justify"))
            t_align = 0x600;
        else
            return Fail(342, text);
        // Bits 9-10 alone are replaced, since the caller's other flags share this word: 0x0601
        // with "center" becomes 0x0201.
        x_align = uint16_t((x_align & ~0x0600) | t_align);
        return true;
    }
    case kZtTextStylePropertyFont: {
        uint32_t t_comma;
        // With a comma in the text, the name is what follows the first comma; without one, the
        // whole text is the name.
        if (!ZtStringFirstIndexOfChar(text, ',', 0, kZtStringOptionCompareExact, t_comma))
            return ZtNameCreate(text, r_font_name);
        ZtStringRef t_after;
        if (!ZtStringCopySubstring(text, ZtRangeMake(t_comma + 1, UINT32_MAX), t_after)) return false;
        // On success the name creation takes over the substring; only on failure is it still ours
        // to release.
        if (ZtNameCreateAndRelease(t_after, r_font_name)) return true;
        ZtValueRelease(t_after);
        return false;
    }
    case kZtTextStylePropertyHeight:
        if (!ZtUtilStringToInt16(text, r_height)) return Fail(362, text);
        return true;
    case kZtTextStylePropertySize: {
        // Empty text resets the size to 0 without an error; the height above has no such case and
        // passes its text straight to the number conversion.
        if (ZtStringGetLength(text) == 0) {
            r_size = 0;
            return true;
        }
        int16_t t_size;
        // The number is read as a signed 16-bit value, so a size above 32767 does not fit.
        if (!ZtUtilStringToInt16(text, t_size)) return Fail(363, text);
        r_size = uint16_t(t_size);
        return true;
    }
    case kZtTextStylePropertyStyle:
        return ParseStyleList(text, r_style);
    default:
        return true;
    }
}

bool ZtTextStyleFormat(uint32_t property, uint16_t align, ZtNameRef font_name, int16_t height, uint16_t size,
                       uint16_t style, ZtValueRef& r_value)
{
    // Set first so that an unknown property id answers true with null.
    r_value = nullptr;
    switch (property) {
    case kZtTextStylePropertyAlign: {
        static const char* const kAligns[4] = {"left", "center", "right", "justify"};
        // Bits 9-10 become an index of 0 to 3: 0x0400 gives 2, "right".
        return ZtStringCreateWithCString(kAligns[(align >> 9) & 3], reinterpret_cast<ZtStringRef&>(r_value));
    }
    case kZtTextStylePropertyFont:
        // A missing name becomes the empty name. The retain gives the caller a reference to
        // release, as with the newly created values of the other properties.
        r_value = ZtValueRetain(font_name != nullptr ? font_name : kZtEmptyName);
        return true;
    case kZtTextStylePropertyHeight:
        return ZtNumberCreateWithInteger(height, reinterpret_cast<ZtNumberRef&>(r_value));
    case kZtTextStylePropertySize:
        return ZtNumberCreateWithInteger(size, reinterpret_cast<ZtNumberRef&>(r_value));
    case kZtTextStylePropertyStyle: {
        // Plain needs its own word, because the steps below add nothing for 85 and would give an
        // empty text.
        if (style == kZtTextStylePlain)
            return ZtStringCreateWithCString("plain", reinterpret_cast<ZtStringRef&>(r_value));
        ZtListRef t_list;
        if (!ZtListCreateMutable(',', t_list)) return false;
        bool t_ok = true;
        // After one failed append the later ones do nothing, so a single test at the end covers
        // them all.
        auto add = [&](const char* item) { t_ok = t_ok && ZtListAppendCString(t_list, item); };
        if (ZtTextStyleGetWeight(style) != kWeightMedium) add(ZtTextStyleGetWeightName(style));
        // Italic hides oblique, matching ZtTextStyleGetSlantName; a style with both bits is
        // written as "italic" alone.
        if (style & kZtTextStyleItalic)
            add("italic");
        else if (style & kZtTextStyleOblique)
            add("oblique");
        if (style & kZtTextStyleBox) add("box");
        if (style & kZtTextStyleThreeDBox) add("threedbox");
        if (style & kZtTextStyleUnderline) add("underline");
        if (style & kZtTextStyleStrikeout) add("strikeout");
        if (style & kZtTextStyleLink) add("link");
        // Medium and normal are left out, since ParseStyleList starts from them: 0x0137 is written
        // as bold, italic, condensed in that order and reads back as 0x0137.
        if (ZtTextStyleGetExpansion(style) != kExpansionNormal) add(ZtTextStyleGetExpansionName(style));
        ZtStringRef t_text = nullptr;
        // Success consumes the list. If an append or this copy fails, the list still exists and is
        // released below.
        t_ok = t_ok && ZtListCopyAsStringAndRelease(t_list, t_text);
        if (!t_ok) {
            ZtValueRelease(t_list);
            return false;
        }
        r_value = t_text;
        return true;
    }
    default:
        return true;
    }
}
