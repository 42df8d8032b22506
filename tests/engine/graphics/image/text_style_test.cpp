/*
 * Pins the packed text style word and its conversions from text, to text, and to and from font
 * flags. The word holds weight in bits 0-3, expansion in bits 4-7, slant in bits 8-9 and
 * single-bit decorations above them. Plain is therefore 0x55 (85), with 5 as the normal level for
 * both weight and expansion. Parse errors land in the shared ZtExecErrors, so tests that compare
 * them clear it first and read it through TakeErrors, or leftovers would spoil the next
 * comparison.
 */
#include "engine/graphics/image/text_style.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/script/error_list.h"

namespace {

// Gives any value as a std::string for comparing. Each character is cut to one char, so this suits
// only text whose characters fit in a byte.
std::string Text(ZtValueRef value)
{
    ZtStringRef t_string = nullptr;
    if (ZtValueGetTypeCode(value) == kZtValueTypeCodeString)
        t_string = ZtRetain(static_cast<ZtStringRef>(value));
    else
        EXPECT_TRUE(ZtValueCopyDescription(value, t_string));
    std::string t_text;
    for (uint32_t i = 0; i < ZtStringGetLength(t_string); ++i)
        t_text += char(ZtStringGetCharAtIndex(t_string, i));
    ZtValueRelease(t_string);
    return t_text;
}

// The execution errors as text, then cleared.
std::string TakeErrors()
{
    ZtStringRef t_text = nullptr;
    EXPECT_TRUE(ZtExecErrors.Copy(t_text));
    std::string t_errors = Text(t_text);
    ZtValueRelease(t_text);
    ZtExecErrors.Clear();
    return t_errors;
}

// One parse and its expected outcome. When ok is false, value is not looked at and error holds the
// expected text of the execution errors.
struct ParseCase
{
    uint32_t property;
    const char* text;
    bool ok;
    uint32_t value; // the style, align flags, height or size read
    const char* error;
};

TEST(TextStyle, PropertiesParse)
{
    // Traced through the bits, "bold,italic,underline" is 0x57 for bold at normal expansion, plus
    // 0x100 and 0x1000, giving 0x1157. Of box (0x0800) and threedbox (0x0400) the one named first
    // wins. "mixed" drops what came before it, so "bold,mixed,oblique" loses its bold and ends as
    // 0x0255. A bad word fails the whole list, and the error quotes the full text, not just that
    // word.
    const ParseCase cases[] = {
        {kZtTextStylePropertyStyle, "bold,italic,underline", true, 0x1157, ""},
        {kZtTextStylePropertyStyle, "box,threedbox", true, 0x0855, ""},
        {kZtTextStylePropertyStyle, "threedbox,box", true, 0x0455, ""},
        {kZtTextStylePropertyStyle, "plain", true, 85, ""},
        {kZtTextStylePropertyStyle, "", true, 0, ""},
        {kZtTextStylePropertyStyle, " bold,  Italic", true, 0x0157, ""},
        {kZtTextStylePropertyStyle, "bold,mixed,oblique", true, 0x0255, ""},
        {kZtTextStylePropertyStyle, "group", true, 0x4055, ""},
        {kZtTextStylePropertyStyle, "condensed,ultrabold", true, 0x0039, ""},
        {kZtTextStylePropertyStyle, "strikeout,link,extraexpanded", true, 0x6085, ""},
        {kZtTextStylePropertyStyle, "bold,bolder", false, 0, "346,0,0,bold,bolder"},
        {kZtTextStylePropertyAlign, "", true, 0x0000, ""},
        {kZtTextStylePropertyAlign, "left", true, 0x0000, ""},
        {kZtTextStylePropertyAlign, "Center", true, 0x0200, ""},
        {kZtTextStylePropertyAlign, "right", true, 0x0400, ""},
        {kZtTextStylePropertyAlign, "justify", true, 0x0600, ""},
        {kZtTextStylePropertyAlign, "middle", false, 0, "342,0,0,middle"},
        {kZtTextStylePropertyHeight, "18", true, 18, ""},
        {kZtTextStylePropertyHeight, "tall", false, 0, "362,0,0,tall"},
        {kZtTextStylePropertySize, "", true, 0, ""},
        {kZtTextStylePropertySize, "14", true, 14, ""},
        {kZtTextStylePropertySize, "14pt", false, 0, "363,0,0,14pt"},
    };
    ZtExecErrors.Clear();
    for (const ParseCase& c : cases) {
        ZtStringRef t_text;
        ASSERT_TRUE(ZtStringCreateWithCString(c.text, t_text));
        // No case expects 99, so an output the parser forgot to write fails the check. The align
        // seed has bits 0, 8 and 11 set, all outside the alignment field, to show that they
        // survive: "justify" must give 0x0901 | 0x0600 = 0x0F01.
        uint16_t t_align = 0x0901, t_size = 99, t_style = 99;
        int16_t t_height = 99;
        ZtNameRef t_font = nullptr;
        EXPECT_EQ(ZtTextStyleParse(c.property, t_text, t_align, t_font, t_height, t_size, t_style), c.ok)
            << c.text;
        ZtValueRelease(t_text);
        EXPECT_EQ(TakeErrors(), c.error) << c.text;
        // After a failure only the return value and the error are checked, not the outputs.
        if (!c.ok) continue;
        switch (c.property) {
        case kZtTextStylePropertyStyle:
            EXPECT_EQ(t_style, c.value) << c.text;
            break;
        case kZtTextStylePropertyAlign:
            EXPECT_EQ(t_align, 0x0901u | c.value) << c.text; // only bits 9-10 change
            break;
        case kZtTextStylePropertyHeight:
            EXPECT_EQ(uint32_t(t_height), c.value);
            break;
        case kZtTextStylePropertySize:
            EXPECT_EQ(t_size, c.value);
            break;
        }
    }
}

TEST(TextStyle, FontNamesComeFromTheText)
{
    // With a comma in the text, the font name is the part after it.
    const struct
    {
        const char* text;
        const char* name;
    } cases[] = {{"Courier", "Courier"}, {"x,Courier", "Courier"}, {"", ""}};
    for (const auto& c : cases) {
        ZtStringRef t_text;
        ASSERT_TRUE(ZtStringCreateWithCString(c.text, t_text));
        uint16_t t_align = 0, t_size = 0, t_style = 0;
        int16_t t_height = 0;
        ZtNameRef t_font = nullptr;
        ASSERT_TRUE(
            ZtTextStyleParse(kZtTextStylePropertyFont, t_text, t_align, t_font, t_height, t_size, t_style));
        // This compares references, not characters, so it relies on equal names sharing one name
        // object.
        EXPECT_EQ(t_font, ZtNAME(c.name)) << c.text;
        ZtValueRelease(t_font);
        ZtValueRelease(t_text);
    }
}

TEST(TextStyle, PropertiesFormat)
{
    // Only the field that the property selects matters in each row. Weight comes first in the text
    // and expansion last, and normal levels are left out unless nothing else is set, which gives
    // "plain". Weight 12 in 0x005C has no name and reads "undefined"; both slant bits together, as
    // in 0x0355, read as italic.
    const struct
    {
        uint32_t property;
        uint16_t align;
        int16_t height;
        uint16_t size;
        uint16_t style;
        const char* text;
    } cases[] = {
        {kZtTextStylePropertyStyle, 0, 0, 0, 0x1157, "bold,italic,underline"},
        {kZtTextStylePropertyStyle, 0, 0, 0, 85, "plain"},
        {kZtTextStylePropertyStyle, 0, 0, 0, 0x005C, "undefined"},
        {kZtTextStylePropertyStyle, 0, 0, 0, 0x0355, "italic"},
        {kZtTextStylePropertyStyle, 0, 0, 0, 0x6E37, "bold,oblique,box,threedbox,strikeout,link,condensed"},
        {kZtTextStylePropertyStyle, 0, 0, 0, 0x0075, "expanded"},
        {kZtTextStylePropertyAlign, 0x0600, 0, 0, 0, "justify"},
        {kZtTextStylePropertyAlign, 0x0200, 0, 0, 0, "center"},
        {kZtTextStylePropertyAlign, 0x0000, 0, 0, 0, "left"},
        {kZtTextStylePropertyHeight, 0, 21, 0, 0, "21"},
        {kZtTextStylePropertySize, 0, 0, 12, 0, "12"},
    };
    for (const auto& c : cases) {
        ZtValueRef t_value = nullptr;
        ASSERT_TRUE(ZtTextStyleFormat(c.property, c.align, nullptr, c.height, c.size, c.style, t_value));
        EXPECT_EQ(Text(t_value), c.text);
        ZtValueRelease(t_value);
    }
    ZtValueRef t_value = nullptr;
    ASSERT_TRUE(ZtTextStyleFormat(kZtTextStylePropertyFont, 0, ZtNAME("Arial"), 0, 0, 0, t_value));
    EXPECT_EQ(t_value, ZtNAME("Arial"));
    ZtValueRelease(t_value);
    // Property 1 succeeds with a null value. t_value still holds the released name going in, so
    // the null shows that the call overwrote it.
    ASSERT_TRUE(ZtTextStyleFormat(1, 0, nullptr, 0, 0, 0, t_value));
    EXPECT_EQ(t_value, nullptr);
}

TEST(TextStyle, FlagsConvertBothWays)
{
    // Flags are coarser than styles: weight 6 in 0x0056 already counts as bold (0x01), and an
    // expansion of 0 lies below the normal 5, so it counts as condensed (0x10).
    const struct
    {
        uint16_t style;
        uint8_t flags;
    } to_flags[] = {{0x0157, 0x03}, {0x0255, 0x04}, {0x0075, 0x08}, {0x0035, 0x10},
                    {0x0056, 0x01}, {0x0055, 0x00}, {0x0000, 0x10}};
    for (const auto& c : to_flags)
        EXPECT_EQ(ZtTextStyleToFontFlags(c.style), c.flags) << c.style;
    // When condensed and expanded are both set (0x18), condensed wins. Flag 0x20 has no style
    // counterpart and leaves plain.
    const struct
    {
        uint8_t flags;
        uint16_t style;
    } to_style[] = {{0x00, 85},     {0x03, 0x0157}, {0x02, 341}, {0x04, 0x0255},
                    {0x18, 0x0035}, {0x08, 0x0075}, {0x20, 85}};
    for (const auto& c : to_style)
        EXPECT_EQ(ZtFontFlagsToTextStyle(c.flags), c.style) << int(c.flags);
}

TEST(TextStyle, NamesAndAttributes)
{
    EXPECT_STREQ(ZtTextStyleGetWeightName(0x57), "bold");
    EXPECT_STREQ(ZtTextStyleGetExpansionName(0x35), "condensed");
    EXPECT_STREQ(ZtTextStyleGetExpansionName(0xC5), "undefined");
    EXPECT_STREQ(ZtTextStyleGetSlantCode(0x355), "i");
    EXPECT_STREQ(ZtTextStyleGetSlantCode(0x255), "o");
    EXPECT_STREQ(ZtTextStyleGetSlantName(0x55), "");
    uint16_t t_style = 85;
    // Names match whatever their case. Each setter replaces only its own field, and an unknown
    // name returns false and changes nothing: weight 6 and expansion 6 make 0x66, then oblique
    // adds 0x200.
    EXPECT_TRUE(ZtTextStyleSetWeightByName(t_style, ZtNameGetString(ZtNAME("Demibold"))));
    EXPECT_FALSE(ZtTextStyleSetWeightByName(t_style, ZtNameGetString(ZtNAME("heavy"))));
    EXPECT_TRUE(ZtTextStyleSetExpansionByName(t_style, ZtNameGetString(ZtNAME("semiexpanded"))));
    EXPECT_EQ(t_style, 0x66);
    EXPECT_TRUE(ZtTextStyleSetSlantByName(t_style, ZtNameGetString(ZtNAME("oblique"))));
    EXPECT_FALSE(ZtTextStyleSetSlantByName(t_style, ZtNameGetString(ZtNAME("roman"))));
    EXPECT_EQ(t_style, 0x266);

    uint32_t t_index = 0;
    // "group" and "link" share index 10, and the reverse lookup answers "link".
    ASSERT_TRUE(ZtTextStyleParseName(ZtNameGetString(ZtNAME("group")), t_index));
    EXPECT_EQ(t_index, 10u);
    EXPECT_STREQ(ZtTextStyleGetAttributeName(t_index), "link");
    EXPECT_STREQ(ZtTextStyleGetAttributeName(11), "");
    ZtExecErrors.Clear();
    EXPECT_FALSE(ZtTextStyleParseName(ZtNameGetString(ZtNAME("wavy")), t_index));
    EXPECT_EQ(TakeErrors(), "346,0,0,wavy");
    // Valid indexes run from 1 to 10. Clearing must restore exactly 85, so an attribute kept in
    // the weight or expansion field has to go back to the normal level 5, not to 0.
    for (uint32_t i = 1; i <= 10; ++i) {
        uint16_t t_plain = 85;
        ZtTextStyleSetAttribute(t_plain, i, true);
        EXPECT_TRUE(ZtTextStyleHasAttribute(t_plain, i)) << i;
        ZtTextStyleSetAttribute(t_plain, i, false);
        EXPECT_FALSE(ZtTextStyleHasAttribute(t_plain, i)) << i;
        EXPECT_EQ(t_plain, 85) << i;
    }
}

} // namespace
