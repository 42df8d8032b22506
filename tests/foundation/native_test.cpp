// Tests of the native character set: its UTF-16 tables, case tables and the UTF-8 conversions.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/include/zt_foundation.h"

namespace {

TEST(NativeTest, EveryByteRoundTripsThroughUtf16)
{
    for (int b = 0; b < 256; b++) {
        ZtChar unit = ZtUnicodeCharMapFromNative(ZtNativeChar(b));
        ZtNativeChar back = 0;
        ASSERT_TRUE(ZtUnicodeCharMapToNative(unit, back)) << b;
        EXPECT_EQ(back, b);
    }
}

TEST(NativeTest, MapsUnitsToNative)
{
    struct Case
    {
        ZtChar unit;
        bool mapped;
        ZtNativeChar byte;
    };
    const Case kCases[] = {
        {0x20AC, true, 0x80}, {0x0081, true, 0x81}, {0x0080, false, 0},   {0x00E9, true, 0xE9},
        {0x2122, true, 0x99}, {0x0178, true, 0x9F}, {0x007F, true, 0x7F}, {0x00A0, true, 0xA0},
        {0x4E2D, false, 0},   {0xD800, false, 0},   {0x0160, true, 0x8A}, {0x009E, false, 0},
    };
    for (const Case& c : kCases) {
        ZtNativeChar byte = 0;
        EXPECT_EQ(ZtUnicodeCharMapToNative(c.unit, byte), c.mapped) << std::hex << int(c.unit);
        if (c.mapped) {
            EXPECT_EQ(byte, c.byte) << std::hex << int(c.unit);
        }
        EXPECT_EQ(ZtUnicodeCharMapToNativeLossy(c.unit), c.mapped ? c.byte : '?') << std::hex << int(c.unit);
    }
    EXPECT_EQ(ZtUnicodeCharMapFromNative(0x80), 0x20AC);
    EXPECT_EQ(ZtUnicodeCharMapFromNative(0x8D), 0x008D);
}

TEST(NativeTest, MapsRunsWithReplacement)
{
    const ZtChar units[] = {u'a', 0x03A9, 0x20AC, 0xD83D};
    ZtNativeChar bytes[4] = {};
    uint32_t count = 0;
    EXPECT_FALSE(ZtUnicodeCharsMapToNative(units, 4, bytes, count, '_'));
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(std::vector<ZtNativeChar>(bytes, bytes + 4), (std::vector<ZtNativeChar>{'a', '_', 0x80, '_'}));
    EXPECT_TRUE(ZtUnicodeCharsMapToNative(units, 1, bytes, count, '_'));

    ZtChar copy[4] = {};
    EXPECT_FALSE(ZtUnicodeCharsCopyTestingNative(copy, units, 4, true));
    EXPECT_TRUE(ZtUnicodeCharsCopyTestingNative(copy, units + 2, 1, true));
    EXPECT_FALSE(ZtUnicodeCharsCopyTestingNative(copy, units + 2, 1, false));
    EXPECT_EQ(copy[0], 0x20AC);
}

TEST(NativeTest, CaseTables)
{
    struct Case
    {
        ZtNativeChar byte;
        ZtNativeChar folded;
        ZtNativeChar upper;
    };
    const Case kCases[] = {
        {'A', 'a', 'A'},    {'z', 'z', 'Z'},    {0xDF, 0xDF, 0xDF}, {0x9F, 0xFF, 0x9F}, {0xFF, 0xFF, 0x9F},
        {0xB5, 0xB5, 0xB5}, {0xD7, 0xD7, 0xD7}, {0xF7, 0xF7, 0xF7}, {0xC0, 0xE0, 0xC0}, {0xFE, 0xFE, 0xDE},
        {0x8A, 0x9A, 0x8A}, {0x9C, 0x9C, 0x8C}, {'1', '1', '1'},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(ZtNativeCharFoldByTable(c.byte), c.folded) << int(c.byte);
        EXPECT_EQ(ZtNativeCharUppercase(c.byte), c.upper) << int(c.byte);
    }

    ZtNativeChar text[] = {'a', 'B', 0xFF, 0xC9};
    EXPECT_EQ(ZtNativeCharsUppercase(text, 4), 4u);
    EXPECT_EQ(std::vector<ZtNativeChar>(text, text + 4), (std::vector<ZtNativeChar>{'A', 'B', 0x9F, 0xC9}));
    EXPECT_EQ(ZtNativeCharsLowercase(text, 4), 4u);
    EXPECT_EQ(std::vector<ZtNativeChar>(text, text + 4), (std::vector<ZtNativeChar>{'a', 'b', 0xFF, 0xE9}));

    ZtNativeChar folded[3];
    const ZtNativeChar digits[] = {'1', ',', 0xDF};
    EXPECT_FALSE(ZtNativeCharsFoldCopy(folded, digits, 3)); // 0xDF has no single-byte partner
    const ZtNativeChar letters[] = {'1', 'Q', '.'};
    EXPECT_TRUE(ZtNativeCharsFoldCopy(folded, letters, 3));
    EXPECT_EQ(folded[1], 'q');

    EXPECT_FALSE(ZtStringOptionIsCaseless(kZtStringOptionCompareNormalized));
    EXPECT_TRUE(ZtStringOptionIsCaseless(kZtStringOptionCompareCaseless));
    EXPECT_TRUE(ZtStringOptionIsCaseless(kZtStringOptionCompareCaselessNormalized));
}

struct Utf8Case
{
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<ZtChar> units;
};

class Utf8DecodeTest : public ::testing::TestWithParam<Utf8Case>
{};

TEST_P(Utf8DecodeTest, DecodesAndMeasuresAlike)
{
    const Utf8Case& c = GetParam();
    const char* bytes = reinterpret_cast<const char*>(c.bytes.data());
    uint32_t count = uint32_t(c.bytes.size());
    uint32_t needed = ZtUnicodeCharsMapFromUTF8(bytes, count, nullptr, 0);
    EXPECT_EQ(needed, c.units.size());
    std::vector<ZtChar> units(needed + 1, 0xFFFF);
    EXPECT_EQ(ZtUnicodeCharsMapFromUTF8(bytes, count, units.data(), needed), needed);
    units.resize(needed);
    EXPECT_EQ(units, c.units);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    ::testing::Values(Utf8Case{"Ascii", {0x41, 0x42}, {0x41, 0x42}},
                      Utf8Case{"StrayContinuationDropped", {0x41, 0x80, 0x42}, {0x41, 0x42}},
                      Utf8Case{"TruncatedThreeByte", {0xE2, 0x82}, {}},
                      Utf8Case{"TruncatedThenAscii", {0xE2, 0x82, 0x41}, {0x41}},
                      Utf8Case{"TwoByte", {0xC3, 0xA9}, {0x00E9}},
                      Utf8Case{"ThreeByte", {0xE2, 0x82, 0xAC}, {0x20AC}},
                      Utf8Case{"FourByteGivesPair", {0xF0, 0x9F, 0x98, 0x80}, {0xD83D, 0xDE00}},
                      Utf8Case{"OverlongAccepted", {0xC0, 0x81}, {0x0001}},
                      Utf8Case{"EncodedSurrogateAccepted", {0xED, 0xA0, 0x80}, {0xD800}},
                      Utf8Case{"InvalidLeadSkipped", {0xF8, 0x88, 0x80, 0x80, 0x80, 0x41}, {0x41}},
                      Utf8Case{"LastCodepoint", {0xF4, 0x8F, 0xBF, 0xBF}, {0xDBFF, 0xDFFF}},
                      Utf8Case{"BeyondLastCodepointSkipped", {0xF4, 0x90, 0x80, 0x80, 0x42}, {0x42}}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return info.param.name; });

TEST(NativeTest, EncodesUtf8)
{
    struct Case
    {
        std::vector<ZtChar> units;
        std::vector<uint8_t> bytes;
    };
    const Case kCases[] = {
        {{0x41}, {0x41}},
        {{0x00E9}, {0xC3, 0xA9}},
        {{0x20AC}, {0xE2, 0x82, 0xAC}},
        {{0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}},
        {{0xD800}, {0xED, 0xA0, 0x80}},
        {{0xD800, 0x41}, {0xED, 0xA0, 0x80, 0x41}},
        {{0xDE00, 0xD83D}, {0xED, 0xB8, 0x80, 0xED, 0xA0, 0xBD}},
    };
    for (const Case& c : kCases) {
        uint32_t count = uint32_t(c.units.size());
        uint32_t needed = ZtUnicodeCharsMapToUTF8(c.units.data(), count, nullptr, 0);
        EXPECT_EQ(needed, c.bytes.size());
        std::vector<uint8_t> bytes(needed);
        EXPECT_EQ(
            ZtUnicodeCharsMapToUTF8(c.units.data(), count, reinterpret_cast<char*>(bytes.data()), needed),
            needed);
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(NativeTest, ConversionsStopBeforeWhatDoesNotFit)
{
    const ZtChar units[] = {0x41, 0x20AC, 0x42};
    char bytes[8] = {};
    EXPECT_EQ(ZtUnicodeCharsMapToUTF8(units, 3, bytes, 3), 1u); // the euro sign needs three more
    EXPECT_EQ(ZtUnicodeCharsMapToUTF8(units, 3, bytes, 4), 4u);

    const char input[] = "\x41\xF0\x9F\x98\x80";
    ZtChar out[4] = {};
    EXPECT_EQ(ZtUnicodeCharsMapFromUTF8(input, 5, out, 2), 1u); // the pair does not fit in one unit
    EXPECT_EQ(ZtUnicodeCharsMapFromUTF8(input, 5, out, 3), 3u);
}

} // namespace
