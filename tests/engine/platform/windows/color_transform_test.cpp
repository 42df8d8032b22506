// Colour transforms of the Windows screen: the RGB-to-XYZ matrix of chromaticities, calibrated and
// profile colour spaces converted to sRGB, and the spaces that leave colours as they are.

#include "engine/platform/windows/color_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/globals.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/platform/windows/windows_screen.h"
#include "tests/support/codec_test_support.h"
#include "tests/support/icc_profile.h"
#include "tests/support/lcms_profiles.h"

namespace {

constexpr ZtChromaticity kD65{0.3127f, 0.3290f};
constexpr ZtChromaticity kRed{0.64f, 0.33f}, kGreen{0.30f, 0.60f}, kBlue{0.15f, 0.06f};

TEST(ColorMatrixTest, TheSrgbPrimariesGiveThePublishedMatrix)
{
    float matrix[9];
    ASSERT_TRUE(ZtColorMatrixFromChromaticities(kD65, kRed, kGreen, kBlue, matrix));
    const float kPublished[9] = {0.4124f, 0.3576f, 0.1805f, 0.2126f, 0.7152f,
                                 0.0722f, 0.0193f, 0.1192f, 0.9505f};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(matrix[i], kPublished[i], 2e-4) << i;
    // The columns add up to the white point with Y = 1.
    const float white[3] = {0.3127f / 0.3290f, 1.0f, (1 - 0.3127f - 0.3290f) / 0.3290f};
    for (int row = 0; row < 3; ++row)
        EXPECT_NEAR(matrix[row * 3] + matrix[row * 3 + 1] + matrix[row * 3 + 2], white[row], 1e-5) << row;
}

TEST(ColorMatrixTest, PrimariesOnOneLineHaveNoMatrix)
{
    struct Case
    {
        ZtChromaticity red, green, blue;
    };
    const Case kCases[] = {
        {kRed, kRed, kBlue},
        {kRed, kGreen, kGreen},
        // Three points on the line y = x.
        {{0.2f, 0.2f}, {0.3f, 0.3f}, {0.4f, 0.4f}},
    };
    for (const Case& c : kCases) {
        float matrix[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
        EXPECT_FALSE(ZtColorMatrixFromChromaticities(kD65, c.red, c.green, c.blue, matrix));
        for (float value : matrix)
            EXPECT_EQ(value, 7.0f);
    }
}

class ColorTransformTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(screen_.Open()); }
    void TearDown() override { screen_.Close(true); }

    static ZtColorSpaceInfo Calibrated(ZtChromaticity red, ZtChromaticity green, double gamma)
    {
        ZtColorSpaceInfo space = {};
        space.kind = 1;
        const double values[9] = {kD65.x, kD65.y, red.x, red.y, green.x, green.y, kBlue.x, kBlue.y, gamma};
        for (int i = 0; i < 9; ++i)
            space.calibrated[i] = values[i];
        return space;
    }
    // One pixel converted, or the pixel itself when the transform leaves it.
    uint32_t Convert(ZtColorTransformRef transform, uint32_t pixel, bool& r_converted)
    {
        ZtImageBitmap* bitmap = nullptr;
        EXPECT_TRUE(ZtImageBitmapCreate(1, 1, bitmap));
        bitmap->pixels[0] = pixel;
        r_converted = screen_.TransformImageColors(transform, bitmap);
        uint32_t result = bitmap->pixels[0];
        ZtImageBitmapDestroy(bitmap);
        return result;
    }

    ZtWindowsScreen screen_;
};

TEST_F(ColorTransformTest, CalibratedRgbConvertsThroughItsGamma)
{
    struct Case
    {
        double gamma;
        uint32_t in;
        int grey;
    };
    // A gamma of 1 is linear light: its mid grey is lighter in sRGB; 1 / 2.2 is close to sRGB.
    const Case kCases[] = {{1.0, 0xFF808080, 188}, {1 / 2.2, 0xFF808080, 128}, {1 / 2.2, 0xFFFFFFFF, 255}};
    for (const Case& c : kCases) {
        ZtColorTransformRef transform = screen_.CreateColorTransform(Calibrated(kRed, kGreen, c.gamma));
        ASSERT_NE(transform, nullptr);
        bool converted = false;
        const uint32_t out = Convert(transform, c.in, converted);
        EXPECT_TRUE(converted);
        EXPECT_EQ(out >> 24, 0xFFu);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((out >> shift) & 0xFF), c.grey, 2) << c.gamma;
        screen_.DestroyColorTransform(transform);
    }
}

TEST_F(ColorTransformTest, SpacesWithoutATransform)
{
    // Collinear primaries and unusable gammas make none; sRGB and unknown kinds a record that leaves
    // the colours as they are.
    EXPECT_EQ(screen_.CreateColorTransform(Calibrated(kRed, kRed, 0.45)), nullptr);
    for (double gamma : {0.0, -1.0, 1e-300})
        EXPECT_EQ(screen_.CreateColorTransform(Calibrated(kRed, kGreen, gamma)), nullptr);
    ZtColorSpaceInfo white_on_axis = Calibrated(kRed, kGreen, 0.45);
    white_on_axis.calibrated[1] = 0;
    EXPECT_EQ(screen_.CreateColorTransform(white_on_axis), nullptr);
    for (uint32_t kind : {2u, 9u}) {
        ZtColorSpaceInfo space = {};
        space.kind = kind;
        ZtColorTransformRef transform = screen_.CreateColorTransform(space);
        ASSERT_NE(transform, nullptr);
        bool converted = true;
        EXPECT_EQ(Convert(transform, 0xFF336699, converted), 0xFF336699u);
        EXPECT_FALSE(converted);
        screen_.DestroyColorTransform(transform);
    }
}

TEST_F(ColorTransformTest, EmbeddedProfilesConvertOrGiveNone)
{
    zt_test::IccProfileSpec linear;
    linear.curve = zt_test::IccCurve::kIdentity;
    std::vector<uint8_t> bytes = zt_test::IccMakeProfile(linear);
    ZtColorSpaceInfo space = {};
    space.kind = 3;
    space.profile = bytes.data();
    space.profile_length = uint32_t(bytes.size());
    ZtColorTransformRef transform = screen_.CreateColorTransform(space);
    ASSERT_NE(transform, nullptr);
    bool converted = false;
    const uint32_t out = Convert(transform, 0xFF808080, converted);
    EXPECT_TRUE(converted);
    EXPECT_NEAR(int(out & 0xFF), 188, 1);
    screen_.DestroyColorTransform(transform);

    // A CMYK profile without its tables, damaged data and no data: no transform (the importer keeps
    // the colours).
    zt_test::IccProfileSpec cmyk;
    cmyk.colour_space = 0x434D594B;
    std::vector<uint8_t> cmyk_bytes = zt_test::IccMakeProfile(cmyk);
    std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + 150);
    for (std::vector<uint8_t>* data : {&cmyk_bytes, &damaged}) {
        space.profile = data->data();
        space.profile_length = uint32_t(data->size());
        EXPECT_EQ(screen_.CreateColorTransform(space), nullptr);
    }
    space.profile = nullptr;
    space.profile_length = 0;
    EXPECT_EQ(screen_.CreateColorTransform(space), nullptr);
    screen_.DestroyColorTransform(nullptr);
}

TEST_F(ColorTransformTest, ImportedImagesConvertThroughTheirEmbeddedProfiles)
{
    // A mid grey in a space of linear tone curves, in a PNG (iCCP) and in a JPEG (APP2 markers):
    // shown lighter once converted to sRGB. A damaged profile (which only the JPEG reader lets
    // through) leaves the colours as they are.
    zt_test::IccProfileSpec linear;
    linear.curve = zt_test::IccCurve::kIdentity;
    const std::vector<uint8_t> profile = zt_test::IccMakeProfile(linear);
    std::vector<uint8_t> damaged(profile.begin(), profile.begin() + 140);
    ZtScreen* saved = g_screen;
    g_screen = &screen_;
    struct Case
    {
        bool png;
        const std::vector<uint8_t>* profile;
        int grey;
    };
    const Case kCases[] = {{true, &profile, 188}, {false, &profile, 188}, {false, &damaged, 128}};
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes;
        if (c.png) {
            ZtTestPngSpec spec;
            spec.rows = {128, 128, 128};
            spec.icc_profile = *c.profile;
            bytes = ZtTestEncodePng(spec);
        } else {
            ZtTestJpegSpec spec;
            spec.samples.assign(8 * 8 * 3, 128);
            std::vector<uint8_t> marker = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
            marker.insert(marker.end(), c.profile->begin(), c.profile->end());
            spec.markers.push_back({0xE2, marker});
            bytes = ZtTestEncodeJpeg(spec);
        }
        ZtTestDecoded decoded;
        ASSERT_TRUE(ZtTestDecode(bytes, decoded)) << c.png;
        const uint32_t pixel = decoded.bitmap()->pixels[0];
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((pixel >> shift) & 0xFF), c.grey, 2) << c.png;
    }
    g_screen = saved;
}

TEST_F(ColorTransformTest, CmykJpegsAndGreyPngsConvertAsTheColourLibraryDoes)
{
    // A JPEG of one CMYK ink mix (Adobe's inverted samples) and a PNG of one grey, each with its
    // profile embedded: their colours are the library's own conversion of the same values.
    ZtScreen* saved = g_screen;
    g_screen = &screen_;
    const std::vector<uint8_t> cmyk = zt_test::LcmsCmykTableProfile(),
                               grey = zt_test::LcmsLinearGreyProfile();
    ASSERT_FALSE(cmyk.empty());
    ASSERT_FALSE(grey.empty());
    const uint8_t samples[4] = {0xE0, 0xA0, 0x60, 0xC0};
    ZtTestJpegSpec jpeg;
    jpeg.components = 4;
    for (int i = 0; i < 64; ++i)
        jpeg.samples.insert(jpeg.samples.end(), samples, samples + 4);
    std::vector<uint8_t> marker = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
    marker.insert(marker.end(), cmyk.begin(), cmyk.end());
    jpeg.markers.push_back({0xE2, marker});
    ZtTestPngSpec png;
    png.color_type = 0;
    png.rows = {128};
    png.icc_profile = grey;
    struct Case
    {
        std::vector<uint8_t> file;
        std::vector<uint8_t> want;
    };
    const Case kCases[] = {
        {ZtTestEncodeJpeg(jpeg), zt_test::LcmsConversion(cmyk, zt_test::kLcmsCmyk8,
                                                         {uint8_t(~samples[0]), uint8_t(~samples[1]),
                                                          uint8_t(~samples[2]), uint8_t(~samples[3])})},
        {ZtTestEncodePng(png), zt_test::LcmsConversion(grey, zt_test::kLcmsGray8, {128})},
    };
    for (const Case& c : kCases) {
        ZtTestDecoded decoded;
        ASSERT_TRUE(ZtTestDecode(c.file, decoded));
        const uint32_t pixel = decoded.bitmap()->pixels[0];
        EXPECT_NEAR(int((pixel >> 16) & 0xFF), c.want[0], 3);
        EXPECT_NEAR(int((pixel >> 8) & 0xFF), c.want[1], 3);
        EXPECT_NEAR(int(pixel & 0xFF), c.want[2], 3);
        EXPECT_EQ(pixel >> 24, 0xFFu);
    }
    g_screen = saved;
}

} // namespace
