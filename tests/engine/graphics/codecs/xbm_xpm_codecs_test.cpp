// The XBM and XPM readers: "#define" lines, hot spots, names, bits, colour keys and their
// priority, transparent colours and the limits on what the text may claim.

#include "engine/graphics/codecs/xbm_xpm_codecs.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/include/zt_string_encoding.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/codec_test_support.h"

namespace {

// The bytes end with the last character; no terminating zero is added, so the readers must stop at
// the given size.
std::vector<uint8_t> Text(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Copies the name into a std::string and frees the intermediate C string. The reference itself is
// not released, which stays with the caller. A failed conversion gives an empty string.
std::string NameOf(ZtStringRef name)
{
    char* t_text = nullptr;
    if (!ZtStringConvertToCString(name, t_text)) return "";
    std::string t_result = t_text;
    ZtMemoryDeallocate(t_text);
    return t_result;
}

TEST(XbmCodecTest, ParseDefine)
{
    struct Case
    {
        const char* line;
        bool parses;
        const char* name;
        // In the table below 1 is the width, 2 the height, 3 and 4 the hot spot's x and y, 7 the
        // characters per pixel, and 0 a name without a known suffix.
        uint32_t kind;
        int32_t value;
    };
    // A known suffix is cut from the name, so arrow_width gives "arrow", while "other" stays
    // whole. Repeated and trailing spaces are accepted, values may be hexadecimal (0x10 is 16) or
    // negative, and a missing, non-numeric or second value makes the line fail.
    const Case kCases[] = {
        {"#define arrow_width 16", true, "arrow", 1, 16},
        {"#define  arrow_height   0x10  ", true, "arrow", 2, 16},
        {"#define arrow_x_hot -3", true, "arrow", 3, -3},
        {"#define arrow_y_hot 4", true, "arrow", 4, 4},
        {"#define arrow_chars_per_pixel 1", true, "arrow", 7, 1},
        {"#define other 5", true, "other", 0, 5},
        {"#define arrow_width sixteen", false, "", 0, 0},
        {"#define arrow_width", false, "", 0, 0},
        {"#defin arrow_width 16", false, "", 0, 0},
        {"#define arrow_width 16 17", false, "", 0, 0},
    };
    for (const Case& t_case : kCases) {
        ZtStringRef t_name = nullptr;
        // No row expects 99, so a kind that the parser leaves unset shows up in the comparison.
        uint32_t t_kind = 99;
        int32_t t_value = 0;
        ASSERT_EQ(ZtXbmParseDefine(t_case.line, t_name, t_kind, t_value), t_case.parses) << t_case.line;
        if (!t_case.parses) continue;
        EXPECT_EQ(NameOf(t_name), t_case.name);
        EXPECT_EQ(t_kind, t_case.kind);
        EXPECT_EQ(t_value, t_case.value);
        // The parser hands over a reference that the caller must release; rows that don't parse
        // have left the loop before this.
        ZtValueRelease(t_name);
    }
}

struct XbmCase
{
    const char* name;
    std::string text;
    bool decodes;
    uint32_t width, height;
    int32_t x_hot, y_hot;
    // Only the top row is compared, which is enough to show bit order and colours.
    std::vector<uint32_t> first_row;
};

// A set bit is white and a clear bit black, the reverse of the P1 and P4 images in the NetPBM
// tests.
constexpr uint32_t kW = 0xFFFFFFFF, kB = 0xFF000000;

// The lowest bit is the leftmost pixel: 0x01, 0x80 lights the first and the last of 16 pixels, and
// a plain 2 gives black, then white. Without hot spot lines the spot is half the size rounded
// down, so 16 × 16 gives 8, 8 and 2 × 1 gives 1, 0. The first case supplies 2 + 14 + 16 = 32
// bytes, just what 16 × 16 bits need, with a long blank line between them. In "too few bytes" 16 ×
// 2 needs four bytes and gets two.
const XbmCase kXbmCases[] = {
    {"hot spot in the middle",
     "#define dot_width 16\n#define dot_height 16\nstatic char dot_bits[] = {\n0x01, 0x80,\n" +
         std::string(30 * 6, ' ') + "\n" +
         "0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff,\n" +
         "0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xff\n};\n",
     true,
     16,
     16,
     8,
     8,
     {kW, kB, kB, kB, kB, kB, kB, kB, kB, kB, kB, kB, kB, kB, kB, kW}},
    {"hot spot lines",
     "#define a_width 3\n#define a_x_hot 1\n#define a_height 1\n#define a_y_hot 0\n"
     "static unsigned char a_bits[] = {\n0x05 };\n",
     true,
     3,
     1,
     1,
     0,
     {kW, kB, kW}},
    {"another name's lines are ignored",
     "#define a_width 2\n#define b_width 9\n#define a_height 1\nstatic char a_bits[] = {\n  2 };\n",
     true,
     2,
     1,
     1,
     0,
     {kB, kW}},
    {"a blank line before the bits",
     "#define a_width 2\n#define a_height 1\n\nstatic char a_bits[] = {\n0x01};\n",
     false,
     0,
     0,
     0,
     0,
     {}},
    {"no height", "#define a_width 2\nstatic char a_bits[] = {\n0x01};\n", false, 0, 0, 0, 0, {}},
    {"a bad define",
     "#define a_width 2\n#define a_height x\nstatic char a_bits[] = {\n0x01};\n",
     false,
     0,
     0,
     0,
     0,
     {}},
    {"too few bytes",
     "#define a_width 16\n#define a_height 2\nstatic char a_bits[] = {\n0x01, 0x02 };\n",
     false,
     0,
     0,
     0,
     0,
     {}},
    {"a name that is only a suffix",
     "#define _width 1\n#define _height 1\nstatic char _bits[] = {\n0x01};\n",
     true,
     1,
     1,
     0,
     0,
     {kW}},
    {"a name that is only a suffix without its bits",
     "#define _width 1\n#define _height 1\nstatic char bits = {\n1};\n",
     false,
     0,
     0,
     0,
     0,
     {}},
    {"zero width",
     "#define a_width 0\n#define a_height 2\nstatic char a_bits[] = {\n0x01, 0x02 };\n",
     false,
     0,
     0,
     0,
     0,
     {}},
    {"too wide",
     "#define a_width 40000\n#define a_height 1\nstatic char a_bits[] = {\n0x01, 0x02 };\n",
     false,
     0,
     0,
     0,
     0,
     {}},
};

class XbmReadTest : public ::testing::TestWithParam<XbmCase>
{};

TEST_P(XbmReadTest, Decodes)
{
    const XbmCase& t_case = GetParam();
    ZtTestDecoded t_decoded;
    ASSERT_EQ(ZtTestDecode(Text(t_case.text), t_decoded), t_case.decodes) << t_case.name;
    // The remaining fields of a refused case are placeholders and must not be compared.
    if (!t_case.decodes) return;
    EXPECT_EQ(t_decoded.format, kZtImageFormatXbm);
    EXPECT_EQ(t_decoded.width, t_case.width);
    EXPECT_EQ(t_decoded.height, t_case.height);
    EXPECT_EQ(t_decoded.x_hot, t_case.x_hot) << t_case.name;
    EXPECT_EQ(t_decoded.y_hot, t_case.y_hot) << t_case.name;
    std::vector<uint32_t> t_pixels = ZtTestPixels(t_decoded.bitmap());
    // The pixels are stored row by row, so the first width values are the top row.
    EXPECT_EQ(std::vector<uint32_t>(t_pixels.begin(), t_pixels.begin() + long(t_case.width)),
              t_case.first_row)
        << t_case.name;
}

INSTANTIATE_TEST_SUITE_P(Files, XbmReadTest, ::testing::ValuesIn(kXbmCases));

// Wraps the parts in a complete XPM text. The values string holds width, height, number of colours
// and characters per pixel, in that order, and is passed unchecked so that cases can state wrong
// numbers.
std::string Xpm(const std::string& values, const std::vector<std::string>& colours,
                const std::vector<std::string>& rows)
{
    // The comment over two lines stands before the first string, so each case built here also
    // tests that comments are skipped.
    std::string t_text =
        "/* XPM */\nstatic char * test[] = {\n/* a comment\n   over lines */\n\"" + values + "\",\n";
    for (const std::string& t_colour : colours)
        t_text += "\"" + t_colour + "\",\n";
    // A second comment separates the colours from the rows, where the reader changes from one kind
    // of string to the other.
    t_text += "/* pixels */\n";
    for (const std::string& t_row : rows)
        t_text += "\"" + t_row + "\",\n";
    return t_text + "};\n";
}

struct XpmCase
{
    const char* name;
    std::string text;
    bool decodes;
    std::vector<uint32_t> pixels;
};

// Key c wins over g and g over m, whatever their order in the line: "c m black g #808080" gives
// grey. A pixel whose characters match no colour becomes opaque black, as "zz" does, and None
// becomes 0. In the long row 1000 pixels of three characters make 3000 characters, which is
// refused although the numbers agree.
const XpmCase kXpmCases[] = {
    {"colour keys by priority",
     Xpm("3 1 3 1", {"a c #FF0000 m white", "b m white", "c m black g #808080"}, {"abc"}),
     true,
     {0xFFFF0000, 0xFFFFFFFF, 0xFF808080}},
    {"a later key of lower priority is not read",
     Xpm("1 1 1 1", {"a c #00FF00 s junk"}, {"a"}),
     true,
     {0xFF00FF00}},
    {"a colour name of two words", Xpm("1 1 1 1", {"a c alice blue"}, {"a"}), true, {0xFFEFF7FF}},
    {"None is transparent whatever its case",
     Xpm("3 1 3 1", {"a c None", "b c none", "c c NONE"}, {"abc"}),
     true,
     {0, 0, 0}},
    {"two characters a pixel and a missing key",
     Xpm("3 1 2 2", {"aa c #010203", "bb c #040506"}, {"aabbzz"}),
     true,
     {0xFF010203, 0xFF040506, 0xFF000000}},
    {"the first colour of a key wins",
     Xpm("1 1 2 1", {"a c #111111", "a c #222222"}, {"a"}),
     true,
     {0xFF111111}},
    {"more numbers after the four are ignored",
     Xpm("1 1 1 1 0 0", {"a c #123456"}, {"a"}),
     true,
     {0xFF123456}},
    {"an unreadable colour", Xpm("1 1 1 1", {"a c nosuchcolour"}, {"a"}), false, {}},
    {"a colour line without keys", Xpm("1 1 1 1", {"a #FF0000"}, {"a"}), false, {}},
    {"a short row", Xpm("3 1 1 1", {"a c #FF0000"}, {"aa"}), false, {}},
    {"five characters a pixel", Xpm("1 1 1 5", {"aaaaa c #FF0000"}, {"aaaaa"}), false, {}},
    {"rows longer than a line", Xpm("1000 1 1 3", {"aaa c #FF0000"}, {std::string(3000, 'a')}), false, {}},
    {"more colours than lines", Xpm("1 1 100000 1", {"a c #FF0000"}, {"a"}), false, {}},
    {"fewer than four numbers", Xpm("1 1 1", {"a c #FF0000"}, {"a"}), false, {}},
    {"not static char", "/* XPM */\nchar * x[] = {\n\"1 1 1 1\",\n\"a c red\",\n\"a\"};\n", false, {}},
};

class XpmReadTest : public ::testing::TestWithParam<XpmCase>
{};

TEST_P(XpmReadTest, Decodes)
{
    const XpmCase& t_case = GetParam();
    ZtTestDecoded t_decoded;
    ASSERT_EQ(ZtTestDecode(Text(t_case.text), t_decoded), t_case.decodes) << t_case.name;
    if (!t_case.decodes) return;
    EXPECT_EQ(t_decoded.format, kZtImageFormatXpm);
    EXPECT_EQ(ZtTestPixels(t_decoded.bitmap()), t_case.pixels) << t_case.name;
    // Opaque black is 0xFF000000, so a value of 0 can only come from None. The bitmap must have a
    // mask exactly when such a pixel is expected.
    bool t_transparent = false;
    for (uint32_t t_pixel : t_case.pixels)
        t_transparent |= t_pixel == 0;
    EXPECT_EQ(bool(t_decoded.bitmap()->has_mask), t_transparent);
}

INSTANTIATE_TEST_SUITE_P(Files, XpmReadTest, ::testing::ValuesIn(kXpmCases));

TEST(XbmCodecTest, ImportDeliversNameAndHotSpot)
{
    // Takes the "hot spot lines" entry by its position, so an entry inserted before it would
    // change the name and hot spot checked below.
    std::vector<uint8_t> t_bytes = Text(kXbmCases[1].text);
    // The bytes stay in scope until the stream is closed at the end of the test.
    ZtSystemFileHandle* t_stream = ZtFileCreateMemoryReader(t_bytes.data(), t_bytes.size());
    int16_t t_hot[2] = {};
    ZtStringRef t_name = nullptr;
    ZtCompressedBitmap* t_record = nullptr;
    ZtImageBitmap* t_bitmap = nullptr;
    ASSERT_TRUE(ZtImageImportFromStream(t_stream, nullptr, t_hot, t_name, t_record, t_bitmap));
    // An XBM image arrives as a plain bitmap, and the compressed record stays null.
    EXPECT_EQ(t_record, nullptr);
    ASSERT_NE(t_bitmap, nullptr);
    EXPECT_EQ(t_hot[0], 1);
    EXPECT_EQ(t_hot[1], 0);
    EXPECT_EQ(NameOf(t_name), "a");
    // The import passes the name and the bitmap to the caller, who releases both.
    ZtValueRelease(t_name);
    ZtImageBitmapDestroy(t_bitmap);
    ZtFileClose(t_stream);
}

TEST(XbmCodecTest, FailsCleanlyAtEachAllocation)
{
    // The first entry of each table decodes successfully, so one text for each format runs through
    // its whole reader while allocations fail.
    for (const std::string& t_text : {kXbmCases[0].text, kXpmCases[0].text}) {
        std::vector<uint8_t> t_bytes = Text(t_text);
        ZtTestFailEachAllocation([&] { return ZtTestDecodeAndDiscard(t_bytes); });
    }
}

} // namespace
