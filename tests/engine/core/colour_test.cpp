// Colour texts: numbers, the palette, "#" forms and names.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/screen.h"

namespace {

// Checks how colour text turns into 16-bit red, green and blue. A table of inputs drives one
// parameterised test, which builds a string, parses it and compares the channels. Two further
// tests cover the name handed back for named colours and the full list of names, where each listed
// name must be found again by lookup.
struct ColourCase
{
    const char* text;
    bool ok;
    // Channels run from 0 to 65535, so an 8-bit value is multiplied by 257: 255 gives 65535. These
    // are compared only when ok is true.
    uint16_t red, green, blue;
};

// Out-of-range decimals wrap: 300 * 257 = 77100, which leaves 11564 in 16 bits. Single numbers
// below 1 read as 1, and those above 255 give black. Three hex digits per channel repeat the first
// digit at the end, so 123 becomes 0x1231, or 4657.
const ColourCase kColourCases[] = {
    {"255,0,0", true, 65535, 0, 0},
    {"255 , 0 , 0", true, 65535, 0, 0},
    {"255,0", false, 0, 0, 0},
    {"255,0,0,0", false, 0, 0, 0},
    {"300,0,0", true, 11564, 0, 0},
    {"1", true, 65535, 65535, 65535},
    {"0", true, 65535, 65535, 65535},
    {"-5", true, 65535, 65535, 65535},
    {"256", true, 0, 0, 0},
    {"9999", true, 0, 0, 0},
    {"2", true, 65535, 65535, 204 * 257},
    {"215", true, 0, 0, 51 * 257},
    {"216", true, 238 * 257, 0, 0},
    {"235", true, 0, 17 * 257, 0},
    {"246", true, 238 * 257, 238 * 257, 238 * 257},
    {"255", true, 17 * 257, 17 * 257, 17 * 257},
    {"12 red", false, 0, 0, 0},
    {"#F00", true, 65535, 0, 0},
    {"#123", true, 0x1111, 0x2222, 0x3333},
    {"#ff8000", true, 65535, 0x8080, 0},
    {"#123456789", true, 4657, 0x4564, 0x7897},
    {"#123456789abc", true, 0x1234, 0x5678, 0x9abc},
    {"#12345", false, 0, 0, 0},
    {"#ggg", false, 0, 0, 0},
    {"#", false, 0, 0, 0},
    {"AliceBlue", true, 239 * 257, 247 * 257, 255 * 257},
    {"alice blue", true, 239 * 257, 247 * 257, 255 * 257},
    {"ALICEBLUE", true, 239 * 257, 247 * 257, 255 * 257},
    {"Gray", true, 190 * 257, 190 * 257, 190 * 257},
    {"Transparent", true, 21 * 257, 5 * 257, 23 * 257},
    {"YellowGreen", true, 154 * 257, 205 * 257, 50 * 257},
    {"cornsilk", true, 255 * 257, 248 * 257, 220 * 257},
    {"no such colour", false, 0, 0, 0},
    {"", false, 0, 0, 0},
};

class ParseColorTest : public ::testing::TestWithParam<ColourCase>
{};

TEST_P(ParseColorTest, ReadsEveryForm)
{
    const ColourCase& c = GetParam();
    ZtStringRef text = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString(c.text, text));
    // Nonzero start values expose a parse that reports success without writing the channels, even
    // where black is expected.
    ZtColor colour{1, 2, 3};
    ASSERT_EQ(ZtScreen::ParseColor(text, colour), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(colour.red, c.red) << c.text;
        EXPECT_EQ(colour.green, c.green) << c.text;
        EXPECT_EQ(colour.blue, c.blue) << c.text;
    }
    ZtValueRelease(text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseColorTest, ::testing::ValuesIn(kColourCases));

TEST(ParseColorWithName, GivesTheNameOnlyForNamedColours)
{
    ZtStringRef red = nullptr, numbers = nullptr, name = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("red", red));
    ASSERT_TRUE(ZtStringCreateWithCString("255,0,0", numbers));
    ZtColor colour;
    ASSERT_TRUE(ZtScreen::ParseColorWithName(red, colour, &name));
    EXPECT_EQ(name, red);
    // Name still holds red from the call before, so this also exercises replacing a held
    // reference.
    ASSERT_TRUE(ZtScreen::ParseColorWithName(numbers, colour, &name));
    EXPECT_EQ(name, nullptr) << "the name held before is released and cleared";
    // A count of one shows that only the reference created here remains.
    EXPECT_EQ(ZtValueGetRetainCount(red), 1u);
    ZtValueRelease(red);
    ZtValueRelease(numbers);
}

TEST(ListColorNames, EveryNameReadsBack)
{
    ZtStringRef list = nullptr;
    ASSERT_TRUE(ZtScreen::ListColorNames(list));
    std::string text(ZtStringGetLength(list), '\0');
    ZtStringGetNativeChars(list, ZtRangeMake(0, uint32_t(text.size())),
                           reinterpret_cast<ZtNativeChar*>(text.data()));
    ZtValueRelease(list);
    // 23 is 9 + 1 + 12 + 1, two names with their newlines.
    EXPECT_EQ(text.substr(0, 23), "AliceBlue\nAntiqueWhite\n");
    size_t count = 0, start = 0;
    // The last name ends at the text's end, not at a newline; a trailing newline would add an
    // empty name to the count.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ZtStringRef name = nullptr;
        ASSERT_TRUE(ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.data() + start),
                                                  uint32_t(end - start), name));
        ZtColor colour;
        EXPECT_TRUE(ZtScreen::LookupNamedColor(name, colour)) << text.substr(start, end - start);
        ZtValueRelease(name);
        count++;
        start = end + 1;
    }
    EXPECT_EQ(count, 552u);
}

} // namespace
