// Bitmap resampling by quality and flips.

#include "engine/graphics/image/image_resample.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Feeds tiny bitmaps through the resampler and the flip functions and compares the output pixels
// exactly, so a change in rounding or sample position shows up. One helper builds a bitmap from
// pixel values listed row by row and another reads it back in the same order, which lets the
// expected results be plain lists. A parameterized test walks the table of resampling cases, while
// separate tests cover the alpha flags and the flips. Bitmaps made here belong to the test, which
// destroys them after the last comparison.
ZtImageBitmap* MakeBitmap(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
{
    ZtImageBitmap* t_bitmap = nullptr;
    EXPECT_TRUE(ZtImageBitmapCreate(width, height, t_bitmap));
    for (uint32_t i = 0; i < width * height; i++)
        ZtImageBitmapSetPixel(t_bitmap, i % width, i / width, pixels[i]);
    // The transparency check comes after the last pixel is set, because its outcome depends on the
    // pixels; the flags test reads has_mask and has_alpha from the bitmap returned here.
    return ZtImageBitmapCheckTransparency(t_bitmap);
}

std::vector<uint32_t> PixelsOf(const ZtImageBitmap* bitmap)
{
    std::vector<uint32_t> t_pixels;
    for (uint32_t y = 0; y < bitmap->height; y++)
        for (uint32_t x = 0; x < bitmap->width; x++)
            t_pixels.push_back(ZtImageBitmapGetPixel(bitmap, x, y));
    return t_pixels;
}

// Makes an opaque pixel with equal channels, so one number describes a blend. The value must stay
// within 0 to 255, since a larger one would spill into the next channel.
uint32_t Grey(uint32_t value)
{
    return 0xFF000000 | value << 16 | value << 8 | value;
}

struct ResampleCase
{
    const char* name;
    uint32_t width, height;
    std::vector<uint32_t> pixels;
    uint32_t quality;
    uint32_t target_width, target_height;
    std::vector<uint32_t> expected;
};

// In the two by two case the output pixel at (1, 1) lies halfway in both directions and takes a
// quarter of each source pixel: 255 / 4 = 63.75, stored as 64. The spline row of four averages to
// (0 + 100 + 200 + 60) / 4 = 90. Small values such as 1, 2, 3 act as labels that show which source
// pixel was copied.
const ResampleCase kResampleCases[] = {
    // Nearest takes every second pixel of every second row, with no half-pixel offset.
    {"nearest halves",
     4,
     4,
     {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33},
     0,
     2,
     2,
     {0, 2, 20, 22}},
    {"nearest quality 3", 2, 1, {5, 6}, 3, 4, 1, {5, 5, 6, 6}},
    {"nearest for unknown qualities", 2, 1, {5, 6}, 9, 4, 1, {5, 5, 6, 6}},
    // Positions 0, 128, 256 and 384 in 8.8; the last two clamp to the last column.
    {"bilinear doubles", 2, 1, {Grey(0), Grey(255)}, 1, 4, 1, {Grey(0), Grey(128), Grey(255), Grey(255)}},
    {"bilinear blends alpha too",
     2,
     1,
     {0x00000000, 0xFF000000},
     1,
     4,
     1,
     {0, 0x80000000, 0xFF000000, 0xFF000000}},
    {"bilinear two by two centre",
     2,
     2,
     {Grey(0), Grey(0), Grey(0), Grey(255)},
     1,
     4,
     4,
     {Grey(0), Grey(0), Grey(0), Grey(0), Grey(0), Grey(64), Grey(128), Grey(128), Grey(0), Grey(128),
      Grey(255), Grey(255), Grey(0), Grey(128), Grey(255), Grey(255)}},
    {"spline same size copies", 3, 1, {1, 2, 3}, 2, 3, 1, {1, 2, 3}},
    {"spline single pixel repeats", 1, 1, {0x80402010}, 2, 1, 3, {0x80402010, 0x80402010, 0x80402010}},
    {"spline mean of a row", 4, 1, {Grey(0), Grey(100), Grey(200), Grey(60)}, 2, 1, 1, {Grey(90)}},
    {"spline two samples interpolate",
     2,
     1,
     {Grey(0), Grey(255)},
     2,
     4,
     1,
     {Grey(0), Grey(85), Grey(170), Grey(255)}},
    // A straight ramp is its own spline: each output is the ramp's mean over its interval.
    {"spline reduces a ramp to its means",
     7,
     1,
     {Grey(0), Grey(40), Grey(80), Grey(120), Grey(160), Grey(200), Grey(240)},
     2,
     3,
     1,
     {Grey(40), Grey(120), Grey(200)}},
    {"spline enlarges a ramp on the line",
     3,
     1,
     {Grey(0), Grey(60), Grey(120)},
     2,
     4,
     1,
     {Grey(0), Grey(30), Grey(60), Grey(90)}},
};

class ImageResampleTest : public ::testing::TestWithParam<ResampleCase>
{};

TEST_P(ImageResampleTest, Vectors)
{
    const ResampleCase& t_case = GetParam();
    ZtImageBitmap* t_source = MakeBitmap(t_case.width, t_case.height, t_case.pixels);
    ZtImageBitmap* t_result = nullptr;
    // Stops the test on failure, because the lines below read through the result pointer.
    ASSERT_TRUE(
        ZtImageBitmapResample(t_source, t_case.target_width, t_case.target_height, t_case.quality, t_result));
    EXPECT_EQ(t_result->width, t_case.target_width);
    EXPECT_EQ(t_result->height, t_case.target_height);
    EXPECT_EQ(PixelsOf(t_result), t_case.expected) << t_case.name;
    ZtImageBitmapDestroy(t_result);
    ZtImageBitmapDestroy(t_source);
}

INSTANTIATE_TEST_SUITE_P(Qualities, ImageResampleTest, ::testing::ValuesIn(kResampleCases));

TEST(ImageResampleFlagsTest, FilteringMakesPartialAlphaAtMaskEdges)
{
    // An opaque-or-clear source: nearest keeps has-alpha clear, the filters set it from the mask.
    ZtImageBitmap* t_source = MakeBitmap(2, 1, {0x00000000, 0xFFFFFFFF});
    ASSERT_TRUE(t_source->has_mask);
    ASSERT_FALSE(t_source->has_alpha);
    for (uint32_t t_quality : {0u, 1u, 2u, 3u}) {
        ZtImageBitmap* t_result = nullptr;
        ASSERT_TRUE(ZtImageBitmapResample(t_source, 5, 1, t_quality, t_result));
        EXPECT_TRUE(t_result->has_mask);
        // Nearest copies whole pixels, so alpha stays 0 or 255; qualities 1 and 2 land between the
        // clear and the opaque pixel and yield values in between.
        EXPECT_EQ(bool(t_result->has_alpha), t_quality == 1 || t_quality == 2) << t_quality;
        ZtImageBitmapDestroy(t_result);
    }
    ZtImageBitmap* t_result = nullptr;
    // A target width of zero is refused, so there is no result to destroy here.
    EXPECT_FALSE(ZtImageBitmapResample(t_source, 0, 1, 0, t_result));
    ZtImageBitmapDestroy(t_source);
}

TEST(ImageResampleFlipTest, Vectors)
{
    struct Case
    {
        bool horizontally, vertically;
        std::vector<uint32_t> expected;
    };
    const Case kCases[] = {
        {false, false, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {true, false, {3, 2, 1, 6, 5, 4, 9, 8, 7}},
        {false, true, {7, 8, 9, 4, 5, 6, 1, 2, 3}},
        // Point-mirrored, the centre pixel unmoved.
        {true, true, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const Case& t_case : kCases) {
        ZtImageBitmap* t_bitmap = MakeBitmap(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
        ZtImageBitmapFlip(t_bitmap, t_case.horizontally, t_case.vertically);
        EXPECT_EQ(PixelsOf(t_bitmap), t_case.expected);
        ZtImageBitmapDestroy(t_bitmap);
    }
    // Even sizes and single rows.
    ZtImageBitmap* t_bitmap = MakeBitmap(2, 2, {1, 2, 3, 4});
    // Half a turn reverses the reading order; with an even size no pixel stays in place.
    ZtImageBitmapRotate180(t_bitmap);
    EXPECT_EQ(PixelsOf(t_bitmap), (std::vector<uint32_t>{4, 3, 2, 1}));
    ZtImageBitmapDestroy(t_bitmap);
    t_bitmap = MakeBitmap(1, 1, {7});
    ZtImageBitmapFlip(t_bitmap, true, true);
    EXPECT_EQ(PixelsOf(t_bitmap), (std::vector<uint32_t>{7}));
    ZtImageBitmapDestroy(t_bitmap);
    // A null bitmap must be accepted; returning at all is the whole check.
    ZtImageBitmapFlip(nullptr, true, true);
}

} // namespace
