// Rasters becoming images: copies, shared pixels, premultiplication and the image queries.

#include "engine/graphics/layer/raster.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Builds small pixel arrays, turns them into images through the three creation calls and reads the
// result back with the pixel, raster, size and transparency queries. MakeRaster describes a vector
// without copying it, so the vector has to outlive an image that shares its pixels. The tests
// release the images they create, except where the creation is meant to fail. Pixels are 32-bit
// words with alpha in the top byte. The two constants are one pixel before and after
// premultiplication: 255 * 128 / 255 = 128, so red 0xFF becomes 0x80.
constexpr uint32_t kStraightRed = 0x80FF0000;      // alpha 128, red 255
constexpr uint32_t kPremultipliedRed = 0x80800000; // the same pixel premultiplied

// Describes tightly packed rows of 32-bit pixels, so the stride is width * 4. The raster points
// into the caller's vector, which must not be resized while the raster or a sharing image is in
// use. One-byte alpha rasters and padded rows are spelled out by hand instead.
ZtGRaster MakeRaster(uint32_t format, uint32_t width, uint32_t height, std::vector<uint32_t>& pixels)
{
    return ZtGRaster{format, width, height, width * 4, pixels.data()};
}

TEST(RasterTest, StraightAlphaReadsBackPremultipliedInEveryKindOfImage)
{
    using Create = bool (*)(const ZtGRaster&, ZtGImageRef&);
    // Both functions have the same signature, so one loop holds them to the same result. The call
    // that takes over its block needs allocated memory and is handled after the loop.
    const Create kCreators[] = {ZtGImageCreateWithRaster, ZtGImageCreateWithRasterNoCopy};
    for (Create t_create : kCreators) {
        std::vector<uint32_t> t_pixels(4, kStraightRed);
        ZtGImageRef t_image;
        ASSERT_TRUE(t_create(MakeRaster(kZtGRasterFormatUnpremultiplied, 2, 2, t_pixels), t_image));
        uint32_t t_pixel = 0;
        // (1, 1) is the last of the four pixels, so a conversion that stopped early would show
        // here.
        ASSERT_TRUE(ZtGImageGetPixel(t_image, 1, 1, t_pixel));
        EXPECT_EQ(t_pixel, kPremultipliedRed);
        ZtGRaster t_raster;
        ASSERT_TRUE(ZtGImageGetRaster(t_image, t_raster));
        // The format is checked as well as the value: the stored pixels are described as
        // premultiplied, not just converted by the pixel query.
        EXPECT_EQ(t_raster.format, uint32_t(kZtGRasterFormatPremultiplied));
        ZtGImageRelease(t_image);
    }

    // Taking over the block premultiplies it in place; the image frees it.
    void* t_block;
    // 16 bytes are two rows of the 8-byte stride. The block comes from the engine's allocator
    // because the image takes it over, so nothing here frees it.
    ASSERT_TRUE(ZtMemoryAllocate(16, t_block));
    uint32_t* t_words = static_cast<uint32_t*>(t_block);
    for (int i = 0; i < 4; i++)
        t_words[i] = kStraightRed;
    ZtGImageRef t_image;
    ASSERT_TRUE(ZtGImageCreateWithRasterAndRelease(
        ZtGRaster{kZtGRasterFormatUnpremultiplied, 2, 2, 8, t_block}, t_image));
    uint32_t t_pixel = 0;
    ASSERT_TRUE(ZtGImageGetPixel(t_image, 0, 1, t_pixel));
    EXPECT_EQ(t_pixel, kPremultipliedRed);
    ZtGImageRelease(t_image);
}

TEST(RasterTest, NoCopySharesOnlyPremultipliedPixels)
{
    struct Case
    {
        uint32_t format;
        bool shares;
    };
    const Case kCases[] = {
        {kZtGRasterFormatPremultiplied, true},
        {kZtGRasterFormatOpaque, true},
        {kZtGRasterFormatUnpremultiplied, false},
    };
    for (const Case& t_case : kCases) {
        // Full alpha makes premultiplying leave the value as it is, so the three formats differ
        // here only in whether the pixels are shared.
        std::vector<uint32_t> t_pixels(4, 0xFF102030);
        ZtGImageRef t_image;
        ASSERT_TRUE(ZtGImageCreateWithRasterNoCopy(MakeRaster(t_case.format, 2, 2, t_pixels), t_image));
        // Writing after the image exists tells sharing from copying: a shared image reads
        // 0xFF405060, a copy still reads 0xFF102030.
        t_pixels[0] = 0xFF405060;
        uint32_t t_pixel = 0;
        ASSERT_TRUE(ZtGImageGetPixel(t_image, 0, 0, t_pixel));
        EXPECT_EQ(t_pixel == 0xFF405060, t_case.shares) << t_case.format;
        ZtGImageRelease(t_image);
    }
}

TEST(RasterTest, CopiesAreIndependentAndStridesAreRespected)
{
    // Three pixels of padding per row: the copy must skip them.
    std::vector<uint32_t> t_pixels = {1, 2, 0xDEAD, 0xDEAD, 3, 4, 0xDEAD, 0xDEAD};
    ZtGImageRef t_image;
    // The stride of 16 bytes is four words, so row 1 starts at index 4, where the value is 3.
    ASSERT_TRUE(ZtGImageCreateWithRaster(ZtGRaster{kZtGRasterFormatPremultiplied, 2, 2, 16, t_pixels.data()},
                                         t_image));
    // Index 4 is pixel (0, 1). Reading 3 and not 99 below shows that the image has its own pixels.
    t_pixels[4] = 99;
    uint32_t t_pixel = 0;
    ASSERT_TRUE(ZtGImageGetPixel(t_image, 0, 1, t_pixel));
    EXPECT_EQ(t_pixel, 3u);
    ASSERT_TRUE(ZtGImageGetPixel(t_image, 1, 1, t_pixel));
    EXPECT_EQ(t_pixel, 4u);
    // Coordinates run from 0 to size - 1, so x = 2 and y = 2 are already outside a 2 by 2 image.
    EXPECT_FALSE(ZtGImageGetPixel(t_image, 2, 0, t_pixel));
    EXPECT_FALSE(ZtGImageGetPixel(t_image, 0, 2, t_pixel));
    ZtGImageRelease(t_image);

    // A stride the rasterizer cannot use (not a multiple of four) is copied, not refused.
    std::vector<uint8_t> t_coverage = {10, 20, 30, 40, 50, 60};
    ASSERT_TRUE(ZtGImageCreateWithRasterNoCopy(ZtGRaster{kZtGRasterFormatAlpha, 3, 2, 3, t_coverage.data()},
                                               t_image));
    // Alpha rasters hold one byte per pixel: 1 * 3 + 2 = 5 is the index of the last byte, 60.
    ASSERT_TRUE(ZtGImageGetPixel(t_image, 2, 1, t_pixel));
    EXPECT_EQ(t_pixel, 60u);
    ZtGRaster t_raster;
    ASSERT_TRUE(ZtGImageGetRaster(t_image, t_raster));
    EXPECT_EQ(t_raster.format, uint32_t(kZtGRasterFormatAlpha));
    ZtGImageRelease(t_image);
}

TEST(RasterTest, BadRastersAreRefused)
{
    std::vector<uint32_t> t_pixels(4);
    ZtGImageRef t_image = nullptr;
    // Two 32-bit pixels need 8 bytes per row, so a stride of 4 is too short.
    EXPECT_FALSE(ZtGImageCreateWithRaster(ZtGRaster{kZtGRasterFormatPremultiplied, 2, 2, 4, t_pixels.data()},
                                          t_image));
    EXPECT_FALSE(
        ZtGImageCreateWithRaster(ZtGRaster{kZtGRasterFormatPremultiplied, 2, 2, 8, nullptr}, t_image));
    // The stride fits the width (40000 * 4 = 160000), so it is the size that is refused. The
    // vector holds just four words, so the refusal has to come before the pixels are read.
    EXPECT_FALSE(ZtGImageCreateWithRaster(
        ZtGRaster{kZtGRasterFormatPremultiplied, 40000, 1, 160000, t_pixels.data()}, t_image));
    EXPECT_EQ(t_image, nullptr);
}

TEST(RasterTest, Transparency)
{
    struct Case
    {
        uint32_t format;
        std::vector<uint32_t> pixels;
        bool opaque;
        bool partial;
    };
    // A fully clear pixel makes an image not opaque, yet it is not partial transparency; alpha
    // 0x80 is. The opaque format ignores the alpha bits, even when they are 0.
    const Case kCases[] = {
        {kZtGRasterFormatPremultiplied, {0xFF000000, 0x00000000}, false, false},
        {kZtGRasterFormatPremultiplied, {0xFF000000, 0x80000000}, false, true},
        {kZtGRasterFormatOpaque, {0x00000000, 0x80000000}, true, false},
    };
    for (const Case& t_case : kCases) {
        std::vector<uint32_t> t_pixels = t_case.pixels;
        ZtGImageRef t_image;
        ASSERT_TRUE(ZtGImageCreateWithRaster(MakeRaster(t_case.format, 2, 1, t_pixels), t_image));
        EXPECT_EQ(ZtGImageIsOpaque(t_image), t_case.opaque);
        EXPECT_EQ(ZtGImageHasPartialTransparency(t_image), t_case.partial);
        ZtGImageRelease(t_image);
    }
    // Starting from -1 shows that a null image has its width written as 0 and not left alone.
    float t_width = -1, t_height = -1;
    ZtGImageGetSize(nullptr, t_width, t_height);
    EXPECT_EQ(t_width, 0);
    EXPECT_FALSE(ZtGImageHasPartialTransparency(nullptr));
}

TEST(RasterTest, RetainKeepsTheImageAlive)
{
    std::vector<uint32_t> t_pixels(1, 0xFF00FF00);
    ZtGImageRef t_image;
    ASSERT_TRUE(ZtGImageCreateWithRaster(MakeRaster(kZtGRasterFormatPremultiplied, 1, 1, t_pixels), t_image));
    // Retain returns the same image and adds a reference, so the first release below leaves one
    // and the second gives up the last.
    EXPECT_EQ(ZtGImageRetain(t_image), t_image);
    ZtGImageRelease(t_image);
    EXPECT_TRUE(ZtGImageIsValid(t_image));
    EXPECT_EQ(ZtGImageGetWidth(t_image), 1u);
    ZtGImageRelease(t_image);
}

} // namespace
