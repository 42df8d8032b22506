// The PNG loader and writers: colour types, depths, transparency, interlace, density, gamma and
// the writers' choice of colour type.

#include "engine/graphics/codecs/png_codec.h"

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/codec_test_support.h"

namespace {

// One file to encode and the bitmap it must decode to. The two flags differ: rows with an alpha
// channel of their own (colour types 4 and 6) expect both, while transparency from tRNS sets only
// has_mask, even where an entry's alpha is partial, such as 128.
struct PngReadCase
{
    const char* name;
    ZtTestPngSpec spec;
    std::vector<uint32_t> expected;
    bool has_mask, has_alpha;
};

// The rows are packed samples without PNG filter bytes, each row starting on a whole byte: two RGB
// pixels at 8 bits take 6 bytes, three grey pixels at 1 bit take one.
ZtTestPngSpec Spec(uint32_t width, uint32_t height, int color_type, int bit_depth, std::vector<uint8_t> rows)
{
    ZtTestPngSpec t_spec;
    t_spec.width = width;
    t_spec.height = height;
    t_spec.color_type = color_type;
    t_spec.bit_depth = bit_depth;
    t_spec.rows = std::move(rows);
    t_spec.gamma = 1 / 2.2; // the screen's own gamma: no correction
    return t_spec;
}

// Takes the spec by value and returns it, so that these helpers can be nested inside a table row.
// The palette is a flat run of red, green, blue bytes; leaving out the alphas makes each entry
// opaque.
ZtTestPngSpec WithPalette(ZtTestPngSpec spec, std::vector<uint8_t> palette, std::vector<uint8_t> alphas = {})
{
    spec.palette = std::move(palette);
    spec.trns_alphas = std::move(alphas);
    return spec;
}

// Only sets the flag. The rows stay in plain top-to-bottom order, and splitting them into passes
// is left to the encoder.
ZtTestPngSpec Interlaced(ZtTestPngSpec spec)
{
    spec.interlace = true;
    return spec;
}

// The grey is given at the file's own bit depth and makes each pixel of exactly that value clear.
ZtTestPngSpec WithTransparentGray(ZtTestPngSpec spec, int gray)
{
    spec.trns_gray = gray;
    return spec;
}

// The 64 values run from 0 to 252 without repeating, so a pixel put in the wrong place by
// deinterlacing shows up.
std::vector<uint8_t> GreyRamp8x8()
{
    std::vector<uint8_t> t_rows;
    for (int i = 0; i < 64; i++)
        t_rows.push_back(uint8_t(i * 4));
    return t_rows;
}

// Must use the same step as GreyRamp8x8, as it is the decoded form of that ramp.
std::vector<uint32_t> GreyRampPixels8x8()
{
    std::vector<uint32_t> t_pixels;
    for (uint32_t i = 0; i < 64; i++)
        t_pixels.push_back(0xFF000000 | (i * 4) << 16 | (i * 4) << 8 | (i * 4));
    return t_pixels;
}

// Samples of 16 bits keep their high byte, so 0x1234 becomes 0x12. The 1-bit byte 0xA0 is 1010
// 0000 and gives white, black, white; the 4-bit byte 0x01 gives index 0, then 1. Clear pixels keep
// their colour bits, as in 0x00202020 and 0x00010203, and are compared with them.
const PngReadCase kReadCases[] = {
    {"rgb 8", Spec(2, 1, 2, 8, {0x11, 0x22, 0x33, 0xFF, 0x00, 0x80}), {0xFF112233, 0xFFFF0080}, false, false},
    {"rgba 16 strips to 8",
     Spec(2, 1, 6, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x80, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}),
     {0x8012569A, 0x00000000},
     true,
     true},
    {"grey 1 bit expands", Spec(3, 1, 0, 1, {0xA0}), {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}, false, false},
    {"grey alpha 8", Spec(2, 1, 4, 8, {0x40, 0xFF, 0x80, 0x00}), {0xFF404040, 0x00808080}, true, true},
    {"grey with transparent value",
     WithTransparentGray(Spec(2, 1, 0, 8, {0x10, 0x20}), 0x20),
     {0xFF101010, 0x00202020},
     true,
     false},
    {"palette",
     WithPalette(Spec(3, 1, 3, 8, {0, 1, 1}), {255, 0, 0, 0, 0, 255}),
     {0xFFFF0000, 0xFF0000FF, 0xFF0000FF},
     false,
     false},
    {"palette 4 bit with tRNS",
     WithPalette(Spec(2, 1, 3, 4, {0x01}), {1, 2, 3, 4, 5, 6}, {0, 128}),
     {0x00010203, 0x80040506},
     true,
     false},
    {"interlaced grey", Interlaced(Spec(8, 8, 0, 8, GreyRamp8x8())), GreyRampPixels8x8(), false, false},
};

class PngReadTest : public ::testing::TestWithParam<PngReadCase>
{};

TEST_P(PngReadTest, Decodes)
{
    const PngReadCase& t_case = GetParam();
    std::vector<uint8_t> t_bytes = ZtTestEncodePng(t_case.spec);
    ASSERT_FALSE(t_bytes.empty());
    ZtTestDecoded t_decoded;
    ASSERT_TRUE(ZtTestDecode(t_bytes, t_decoded)) << t_case.name;
    EXPECT_EQ(t_decoded.format, kZtImageFormatPng);
    EXPECT_EQ(t_decoded.width, t_case.spec.width);
    EXPECT_EQ(t_decoded.height, t_case.spec.height);
    ASSERT_EQ(t_decoded.frames.size(), 1u);
    EXPECT_EQ(ZtTestPixels(t_decoded.bitmap()), t_case.expected) << t_case.name;
    EXPECT_EQ(bool(t_decoded.bitmap()->has_mask), t_case.has_mask) << t_case.name;
    EXPECT_EQ(bool(t_decoded.bitmap()->has_alpha), t_case.has_alpha) << t_case.name;
}

INSTANTIATE_TEST_SUITE_P(ColourTypes, PngReadTest, ::testing::ValuesIn(kReadCases));

TEST(PngCodecTest, DensityFromPhys)
{
    struct Case
    {
        int unit;
        uint32_t per_metre;
        bool has_density;
        double density;
    };
    const Case kCases[] = {{1, 2835, true, 72},
                           {1, 2834, true, 72},
                           {1, 3937, true, 100},
                           {0, 2835, false, 0},
                           {-1, 0, false, 0}};
    for (const Case& t_case : kCases) {
        ZtTestPngSpec t_spec = Spec(1, 1, 2, 8, {1, 2, 3});
        t_spec.phys_unit = t_case.unit;
        t_spec.phys_x = t_case.per_metre;
        ZtTestDecoded t_decoded;
        ASSERT_TRUE(ZtTestDecode(ZtTestEncodePng(t_spec), t_decoded));
        EXPECT_EQ((t_decoded.metadata.flags & kZtImageMetadataHasDensity) != 0, t_case.has_density);
        if (t_case.has_density) {
            // An exact comparison of doubles works here because the loader rounds the density to a
            // whole number.
            EXPECT_EQ(t_decoded.metadata.density, t_case.density);
        }
    }
}

TEST(PngCodecTest, GammaCorrectsAgainstTheScreenGamma)
{
    // A linear file on a 2.2 screen brightens mid-grey; a file without gAMA counts as 0.45, which is
    // close enough to the screen's 1/2.2 to stay as it is.
    ZtTestPngSpec t_spec = Spec(1, 1, 0, 8, {0x40});
    t_spec.gamma = 1.0;
    ZtTestDecoded t_linear;
    ASSERT_TRUE(ZtTestDecode(ZtTestEncodePng(t_spec), t_linear));
    EXPECT_GT(ZtImageBitmapGetPixel(t_linear.bitmap(), 0, 0) & 0xFF, 0x80u);
    t_spec.gamma = 0;
    ZtTestDecoded t_plain;
    ASSERT_TRUE(ZtTestDecode(ZtTestEncodePng(t_spec), t_plain));
    EXPECT_EQ(ZtImageBitmapGetPixel(t_plain.bitmap(), 0, 0), 0xFF404040u);
}

TEST(PngCodecTest, RefusesBadAndTruncatedFiles)
{
    std::vector<uint8_t> t_good = ZtTestEncodePng(Interlaced(Spec(8, 8, 0, 8, GreyRamp8x8())));
    // Shows that the whole file decodes, so that the failures below come from the cuts.
    ASSERT_TRUE(ZtTestDecodeAndDiscard(t_good));
    // The cuts fall after the 8-byte signature, inside IHDR, right after IHDR (8 + 25 = 33),
    // halfway, and 13 bytes from the end, which removes the 12-byte IEND chunk and the last byte
    // of the chunk before it.
    for (size_t t_cut : {size_t(8), size_t(20), size_t(33), t_good.size() / 2, t_good.size() - 13}) {
        std::vector<uint8_t> t_short(t_good.begin(), t_good.begin() + t_cut);
        EXPECT_FALSE(ZtTestDecodeAndDiscard(t_short)) << t_cut;
    }
    // Sizes beyond the engine's geometry are refused before any pixel is allocated.
    std::vector<uint8_t> t_wide = ZtTestEncodePng(Spec(1, 1, 0, 8, {0}));
    t_wide[16] = 0;
    t_wide[17] = 0;
    t_wide[18] = 0x80;
    t_wide[19] = 0x00; // 32768
    EXPECT_FALSE(ZtTestDecodeAndDiscard(t_wide));
}

// Up to 256 colours are written as a palette (type 3), with a transparent entry if needed. Beyond
// that, opaque pixels go out as RGB (type 2) and pixels with transparency as RGBA (type 6).
TEST(PngCodecTest, WritersChooseTheColourType)
{
    struct Case
    {
        uint32_t colours;
        bool transparent;
        uint8_t colour_type;
    };
    const Case kCases[] = {{3, false, 3}, {256, false, 3}, {300, false, 2}, {300, true, 6}, {2, true, 3}};
    for (const Case& t_case : kCases) {
        std::vector<uint32_t> t_pixels;
        for (uint32_t i = 0; i < t_case.colours; i++)
            t_pixels.push_back(0xFF000000 | i * 0x010203);
        if (t_case.transparent) t_pixels.push_back(0x00000000);
        ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(uint32_t(t_pixels.size()), 1, t_pixels);
        // The count handed back by the writer must equal the size of the stream.
        std::vector<uint8_t> t_bytes = ZtTestWrite([&](ZtSystemFileHandle* stream) {
            uint32_t t_count = 0;
            bool t_ok = ZtImageBitmapWritePng(t_bitmap, nullptr, stream, t_count);
            return t_ok && t_count == ZtFileGetSize(stream);
        });
        ASSERT_GT(t_bytes.size(), 26u);
        // Byte 25 is the colour type in IHDR: 8 bytes of signature, 4 of length, 4 of chunk name,
        // 4 each of width and height, and 1 of bit depth come before it.
        EXPECT_EQ(t_bytes[25], t_case.colour_type) << t_case.colours;
        ZtTestDecoded t_decoded;
        ASSERT_TRUE(ZtTestDecode(t_bytes, t_decoded));
        // A transparent pixel keeps no colour: the palette's transparent entry is white.
        std::vector<uint32_t> t_read = ZtTestPixels(t_decoded.bitmap());
        for (uint32_t& t_pixel : t_read)
            if ((t_pixel >> 24) == 0) t_pixel = 0;
        EXPECT_EQ(t_read, t_pixels) << t_case.colours;
        ZtImageBitmapDestroy(t_bitmap);
    }
}

TEST(PngCodecTest, WritesPaletteGammaAndDensity)
{
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(3, 1, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000});
    ZtImageMetadata t_metadata = {kZtImageMetadataHasDensity, 72.0};
    std::vector<uint8_t> t_bytes = ZtTestWrite([&](ZtSystemFileHandle* stream) {
        uint32_t t_count;
        return ZtImageBitmapWritePng(t_bitmap, &t_metadata, stream, t_count);
    });
    ZtImageBitmapDestroy(t_bitmap);
    // A string built from iterators keeps the zero bytes, so chunk names can be searched for in
    // the binary data.
    std::string t_text(t_bytes.begin(), t_bytes.end());
    size_t t_plte = t_text.find("PLTE");
    ASSERT_NE(t_plte, std::string::npos);
    // The byte before a chunk's name is the low byte of its big-endian length, here 3 entries × 3
    // bytes.
    EXPECT_EQ(t_bytes[t_plte - 1], 9); // three entries
    size_t t_gama = t_text.find("gAMA");
    ASSERT_NE(t_gama, std::string::npos);
    // The data starts 4 bytes after the start of the name. gAMA stores the gamma times 100000, and
    // 100000 / 2.2 = 45454.5 is rounded up. The cast keeps the shift by 24 out of the sign bit.
    uint32_t t_gamma = uint32_t(t_bytes[t_gama + 4]) << 24 | t_bytes[t_gama + 5] << 16 |
                       t_bytes[t_gama + 6] << 8 | t_bytes[t_gama + 7];
    EXPECT_EQ(t_gamma, 45455u);
    size_t t_phys = t_text.find("pHYs");
    ASSERT_NE(t_phys, std::string::npos);
    uint32_t t_per_metre = uint32_t(t_bytes[t_phys + 4]) << 24 | t_bytes[t_phys + 5] << 16 |
                           t_bytes[t_phys + 6] << 8 | t_bytes[t_phys + 7];
    // 72 / 0.0254 = 2834.6 loses its fraction, yet reading it back gives 72 again because the
    // loader rounds 71.98.
    EXPECT_EQ(t_per_metre, 2834u); // truncated
    ZtTestDecoded t_decoded;
    ASSERT_TRUE(ZtTestDecode(t_bytes, t_decoded));
    EXPECT_EQ(t_decoded.metadata.density, 72.0);
}

TEST(PngCodecTest, FailsCleanlyAtEachAllocation)
{
    // This file has both a palette and tRNS alphas, so their handling is covered too. It is
    // encoded outside the callback to leave only the decoder's allocations to fail.
    std::vector<uint8_t> t_bytes =
        ZtTestEncodePng(WithPalette(Spec(2, 1, 3, 4, {0x01}), {1, 2, 3, 4, 5, 6}, {0, 128}));
    ZtTestFailEachAllocation([&] { return ZtTestDecodeAndDiscard(t_bytes); });
}

TEST(PngCodecTest, WritingFailsCleanlyAtEachAllocation)
{
    // A few colours are written through an index, too many for one as whole pixels.
    for (uint32_t t_colours : {3u, 300u}) {
        std::vector<uint32_t> t_pixels;
        // Every ninth pixel is clear. As 7 and 300 share no factor, i * 7 % 300 does not repeat
        // within 300 steps, which leaves 269 different opaque colours, more than a palette holds.
        for (uint32_t i = 0; i < 320; i++)
            t_pixels.push_back(i % 9 == 0 ? 0 : 0xFF000000 | (i * 7 % t_colours) * 0x0103);
        ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(20, 16, t_pixels);
        ZtTestFailEachAllocation([&] {
            // An empty result counts as a failed write, which is how the callback reports it.
            return !ZtTestWrite([&](ZtSystemFileHandle* stream) {
                        uint32_t t_count = 0;
                        return ZtImageBitmapWritePng(t_bitmap, nullptr, stream, t_count);
                    }).empty();
        });
        ZtImageBitmapDestroy(t_bitmap);
    }
}

} // namespace
