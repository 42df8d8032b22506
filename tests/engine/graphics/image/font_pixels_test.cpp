// Text drawn through fonts, compared with stored images. Setting ZT_UPDATE_FIXTURES writes the
// images afresh instead.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/graphics/image/font.h"
#include "engine/graphics/image/text_style.h"
#include "engine/graphics/layer/context_draw.h"
#include "tests/support/private_fonts.h"
#include "tests/support/test_paths.h"

namespace {

const std::string kFixtures = ZtTestSourcePath("engine/graphics/image/fixtures/");
// Both the contexts and the stored images have this size; ReadPng refuses any other, so a change
// here needs the images written afresh.
constexpr uint32_t kWidth = 330, kHeight = 64;

// Straight RGBA rows.
using Image = std::vector<uint8_t>;

// Undoes the alpha premultiplication of the context's pixels, since PNG stores straight colour.
// Adding a / 2 rounds to the nearest value: a channel of 64 under alpha 128 becomes (16320 + 64) /
// 128 = 128. Fully transparent pixels become 0, which also avoids dividing by zero.
Image Straight(ZtGContextRef context)
{
    const auto* t_pixels = static_cast<const uint32_t*>(ZtGContextGetPixelPtr(context));
    Image t_image;
    for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
        // Each pixel is one 32-bit word with alpha in the top byte, then red, green and blue. The
        // shifts work on the word's value, so byte order in memory plays no part.
        uint32_t p = t_pixels[i], a = p >> 24;
        auto channel = [&](uint32_t c) { return uint8_t(a == 0 ? 0 : (c * 255 + a / 2) / a); };
        t_image.insert(t_image.end(),
                       {channel((p >> 16) & 0xFF), channel((p >> 8) & 0xFF), channel(p & 0xFF), uint8_t(a)});
    }
    return t_image;
}

bool WritePng(const std::string& path, const Image& image)
{
    png_image t_png{};
    t_png.version = PNG_IMAGE_VERSION;
    t_png.width = kWidth;
    t_png.height = kHeight;
    t_png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&t_png, path.c_str(), 0, image.data(), 0, nullptr) != 0;
}

bool ReadPng(const std::string& path, Image& r_image)
{
    png_image t_png{};
    t_png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&t_png, path.c_str())) return false;
    // Set after the header has been read, because reading it fills in the file's own format. This
    // asks libpng to convert to RGBA, whatever the file holds.
    t_png.format = PNG_FORMAT_RGBA;
    if (t_png.width != kWidth || t_png.height != kHeight) {
        // Normally finishing the read frees libpng's state. Leaving before that step has to free
        // it by hand.
        png_image_free(&t_png);
        return false;
    }
    r_image.resize(PNG_IMAGE_SIZE(t_png));
    return png_image_finish_read(&t_png, nullptr, r_image.data(), 0, nullptr) != 0;
}

struct PixelCase
{
    const char* file;
    // Chooses the ground: opaque white, or fully transparent, where the glyph edges also test the
    // alpha channel.
    bool opaque_white;
    float ink; // 0 black, 1 white
};

class FontPixels : public ::testing::TestWithParam<PixelCase>
{
protected:
    static void SetUpTestSuite()
    {
        ZtTestUsePrivateFonts();
        ASSERT_TRUE(ZtGraphicsInitialize());
    }
};

TEST_P(FontPixels, DrawnTextMatchesTheStoredImage)
{
    const PixelCase& c = GetParam();
    ZtGContextRef t_context;
    ASSERT_TRUE(ZtGContextCreate(kWidth, kHeight, true, t_context));
    auto* t_pixels = static_cast<uint32_t*>(ZtGContextGetPixelPtr(t_context));
    std::fill(t_pixels, t_pixels + kWidth * kHeight, c.opaque_white ? 0xFFFFFFFFu : 0u);
    ZtGContextSetFillRGBAColor(t_context, c.ink, c.ink, c.ink, 1);
    ZtFont *t_sans, *t_serif;
    ASSERT_TRUE(ZtFontCreate(ZtNAME("DejaVu Sans"), 0, 20, t_sans));
    ASSERT_TRUE(ZtFontCreate(ZtNAME("Liberation Serif"), kZtFontFlagBold | kZtFontFlagItalic, 22, t_serif));
    ZtStringRef t_text;
    ASSERT_TRUE(ZtStringCreateWithCString("Quartz glyphs, 0123 & jump!", t_text));
    ZtFontDrawText(t_context, 6, 24, t_text, t_sans, false, true);
    ZtFontDrawText(t_context, 6, 54, t_text, t_serif, false, true);
    ZtValueRelease(t_text);
    ZtFontRelease(t_sans);
    ZtFontRelease(t_serif);
    ASSERT_TRUE(ZtGContextIsValid(t_context));
    Image t_drawn = Straight(t_context);
    ZtGContextRelease(t_context);

    std::string t_path = kFixtures + c.file;
    // Setting the variable is enough, even to an empty value. The test then writes and returns
    // without comparing, so such a run says nothing about whether the drawing is right.
    if (std::getenv("ZT_UPDATE_FIXTURES") != nullptr) {
        ASSERT_TRUE(WritePng(t_path, t_drawn));
        return;
    }
    Image t_stored;
    ASSERT_TRUE(ReadPng(t_path, t_stored)) << t_path;
    // Rasterizer versions differ in the odd edge pixel: a few pixels may stray, none by much overall.
    uint32_t t_stray = 0;
    uint64_t t_total = 0;
    // Both images hold four bytes per pixel at the same size, so one index serves both. A pixel is
    // judged by its worst channel, and counts as stray when that differs by more than 40.
    for (size_t i = 0; i < t_drawn.size(); i += 4) {
        int t_worst = 0;
        for (size_t k = 0; k < 4; ++k)
            t_worst = std::max(t_worst, std::abs(int(t_drawn[i + k]) - int(t_stored[i + k])));
        t_stray += t_worst > 40;
        t_total += uint64_t(t_worst);
    }
    // 330 * 64 is 21120 pixels, so at most 211 may stray. The second limit catches a slight shift
    // of many pixels that the first would miss: the worst differences may add up to 42240 at most.
    EXPECT_LE(t_stray, kWidth * kHeight / 100);
    EXPECT_LE(double(t_total) / (kWidth * kHeight), 2.0);
}

const PixelCase kPixelCases[] = {
    {"text_black_on_white.png", true, 0},
    {"text_white_on_transparent.png", false, 1},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, FontPixels, ::testing::ValuesIn(kPixelCases));

} // namespace
