// Image bitmaps: transparency hints, premultiplication, region copies, masks and signatures.

#include "engine/graphics/image/image_bitmap.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// A bitmap holding `pixels` row by row; the caller destroys it.
ZtImageBitmap* MakeBitmap(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
{
    // EXPECT is used here because gtest's ASSERT macros return from the function without a value,
    // so they do not compile in one that returns a pointer.
    ZtImageBitmap* t_bitmap = nullptr;
    EXPECT_TRUE(ZtImageBitmapCreate(width, height, t_bitmap));
    // `pixels` must hold at least width * height values. Index i becomes column i % width and row
    // i / width, so with a width of 3 the value at index 4 lands at (1, 1).
    for (uint32_t i = 0; i < width * height; i++)
        ZtImageBitmapSetPixel(t_bitmap, i % width, i / width, pixels[i]);
    // The scan comes after the last pixel is set, so that the hints describe the final contents.
    // Tests that read has_mask or has_alpha, or that premultiply, depend on it.
    return ZtImageBitmapCheckTransparency(t_bitmap);
}

TEST(ImageBitmapTest, CheckTransparency)
{
    struct Case
    {
        std::vector<uint32_t> pixels;
        // Expected when at least one pixel is less than fully opaque.
        bool has_mask;
        // Expected when some alpha lies strictly between 0 and 255; a bitmap with just 0 and 255
        // has a mask but no alpha.
        bool has_alpha;
    };
    // The last two rows hold the same pair of alphas in both orders. A scan that stopped at the
    // first transparent pixel would report no alpha for the third row, where 0x80 comes second.
    const Case kCases[] = {
        {{0xFF000000, 0xFFFFFFFF}, false, false},
        {{0x00000000, 0xFF000000}, true, false},
        {{0x00000000, 0x80000000}, true, true},
        {{0x80000000, 0x00000000}, true, true},
    };
    for (const Case& t_case : kCases) {
        ZtImageBitmap* t_bitmap = MakeBitmap(2, 1, t_case.pixels);
        // Starts as the opposite of the expected value, so a call that leaves its out parameter
        // unwritten fails the check.
        bool t_has_alpha = !t_case.has_alpha;
        EXPECT_EQ(ZtImageBitmapHasTransparency(t_bitmap, t_has_alpha), t_case.has_mask);
        EXPECT_EQ(t_has_alpha, t_case.has_alpha);
        ZtImageBitmapDestroy(t_bitmap);
    }
}

TEST(ImageBitmapTest, PremultiplyAndBack)
{
    // One half-transparent, one opaque and one fully transparent pixel; the last still carries a
    // colour.
    ZtImageBitmap* t_bitmap = MakeBitmap(3, 1, {0x80FF8000, 0xFF123456, 0x00ABCDEF});
    ZtImageBitmapPremultiply(t_bitmap);
    // With alpha 0x80 = 128, red becomes 255 * 128 / 255 = 128 (0x80) and green 128 * 128 / 255 =
    // 64.25, stored as 0x40.
    EXPECT_EQ(ZtImageBitmapGetPixel(t_bitmap, 0, 0), 0x80804000u);
    EXPECT_EQ(ZtImageBitmapGetPixel(t_bitmap, 1, 0), 0xFF123456u);
    // Alpha 0 wipes the colour too, so 0xABCDEF cannot be recovered by unpremultiplying.
    EXPECT_EQ(ZtImageBitmapGetPixel(t_bitmap, 2, 0), 0x00000000u);
    ZtImageBitmapUnpremultiply(t_bitmap);
    // The round trip loses precision: green comes back as 64 * 255 / 128 = 127.5, cut to 0x7F
    // where it started as 0x80. Red is exact, 128 * 255 / 128 = 255.
    EXPECT_EQ(ZtImageBitmapGetPixel(t_bitmap, 0, 0), 0x80FF7F00u);
    ZtImageBitmapDestroy(t_bitmap);

    // Without a mask nothing is premultiplied: the pixels are taken as opaque.
    t_bitmap = MakeBitmap(1, 1, {0xFF808080});
    // Written straight into the buffer after the scan, so the hints still say opaque although the
    // alpha is now 0x40.
    t_bitmap->pixels[0] = 0x40808080;
    ZtImageBitmapPremultiply(t_bitmap);
    EXPECT_EQ(t_bitmap->pixels[0], 0x40808080u);
    // The saturating form runs regardless, and caps channels above their alpha.
    ZtImageBitmapUnpremultiplySaturating(t_bitmap);
    // Each colour channel would be 128 * 255 / 64 = 510, which does not fit a byte and is held at
    // 255.
    EXPECT_EQ(t_bitmap->pixels[0], 0x40FFFFFFu);
    ZtImageBitmapDestroy(t_bitmap);

    t_bitmap = MakeBitmap(1, 1, {0x40806020});
    ZtImageBitmapClampToAlpha(t_bitmap);
    // Channels above the alpha of 0x40 come down to it (0x80 and 0x60); 0x20 is below it and
    // stays.
    EXPECT_EQ(t_bitmap->pixels[0], 0x40404020u);
    ZtImageBitmapDestroy(t_bitmap);
}

TEST(ImageBitmapTest, PixelsOutsideReadAsZero)
{
    ZtImageBitmap* t_bitmap = MakeBitmap(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(ZtImageBitmapGetPixel(t_bitmap, 1, 1), 4u);
    // Column 2 equals the width. Without a check on x, the offset 0 * 2 + 2 would land on the next
    // row and give 3.
    EXPECT_EQ(ZtImageBitmapGetPixel(t_bitmap, 2, 0), 0u);
    EXPECT_EQ(ZtImageBitmapGetPixel(t_bitmap, 0, 2), 0u);
    EXPECT_EQ(ZtImageBitmapGetPixel(nullptr, 0, 0), 0u);
    ZtImageBitmapDestroy(t_bitmap);
}

TEST(ImageBitmapTest, CopyRect)
{
    // The one transparent pixel, at (1, 0), is what gives the source its mask.
    ZtImageBitmap* t_source =
        MakeBitmap(3, 2, {0xFF000001, 0x00000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006});
    ZtImageBitmap* t_copy = nullptr;
    ASSERT_TRUE(ZtImageBitmapCopyRect(t_source, ZtRectangle{0, 0, 3, 2}, t_copy));
    EXPECT_EQ(t_copy->has_mask, 1);
    EXPECT_EQ(ZtImageBitmapGetPixel(t_copy, 2, 1), 0xFF000006u);
    // The pointer is reused for the next copy, so the first one has to be destroyed before it is
    // overwritten.
    ZtImageBitmapDestroy(t_copy);

    // The copy of an opaque part of a masked bitmap is rescanned: it has no mask.
    ASSERT_TRUE(ZtImageBitmapCopyRect(t_source, ZtRectangle{1, 1, 2, 1}, t_copy));
    // The rectangle is x, y, width, height: two pixels from (1, 1), which are 0xFF000005 and
    // 0xFF000006.
    EXPECT_EQ(t_copy->width, 2u);
    EXPECT_EQ(ZtImageBitmapGetPixel(t_copy, 0, 0), 0xFF000005u);
    EXPECT_EQ(t_copy->has_mask, 0);
    ZtImageBitmapDestroy(t_copy);
    ZtImageBitmapDestroy(t_source);
}

TEST(ImageBitmapTest, RegionCopiesClip)
{
    struct Case
    {
        int32_t sx, sy, dx, dy;
        uint32_t width, height;
        std::vector<uint32_t> expected; // the 3 × 2 destination afterwards
    };
    const std::vector<uint32_t> kSource = {0xFF000001, 0xFF000002, 0xFF000003,
                                           0xFF000004, 0xFF000005, 0xFF000006};
    // Marks destination pixels that must stay untouched; no source pixel has this value.
    const uint32_t o = 0xFF0000EE;
    // The first row asks for 5 × 5 at column 1 of a destination 3 wide, so two columns of both
    // rows fit. The last row starts at source column 5, past the width of 3, and copies nothing.
    const Case kRegionCases[] = {
        {0, 0, 1, 0, 5, 5, {o, 0xFF000001, 0xFF000002, o, 0xFF000004, 0xFF000005}},
        // Negative coordinates are taken as 0 without moving the other rectangle.
        {-1, 0, 0, 1, 2, 1, {o, o, o, 0xFF000001, 0xFF000002, o}},
        {5, 0, 0, 0, 1, 1, {o, o, o, o, o, o}},
    };
    for (const Case& t_case : kRegionCases) {
        ZtImageBitmap* t_source = MakeBitmap(3, 2, kSource);
        ZtImageBitmap* t_target = MakeBitmap(3, 2, std::vector<uint32_t>(6, o));
        ZtImageBitmapCopyRegion(t_source, t_target, t_case.sx, t_case.sy, t_case.dx, t_case.dy, t_case.width,
                                t_case.height);
        for (uint32_t i = 0; i < 6; i++)
            EXPECT_EQ(ZtImageBitmapGetPixel(t_target, i % 3, i / 3), t_case.expected[i]) << i;
        ZtImageBitmapDestroy(t_source);
        ZtImageBitmapDestroy(t_target);
    }
    // An area copy clips both rectangles together.
    ZtImageBitmap* t_source = MakeBitmap(3, 2, kSource);
    ZtImageBitmap* t_target = MakeBitmap(3, 2, std::vector<uint32_t>(6, o));
    // Here the target comes first, and its origin before the source's. Source column -1 does not
    // exist, so target column 0 is skipped and columns 1 and 2 take source columns 0 and 1. A
    // region copy would have taken -1 as 0 and shifted the result.
    ZtImageBitmapCopyArea(t_target, t_source, 0, 0, -1, 0, 3, 2);
    const std::vector<uint32_t> kArea = {o, 0xFF000001, 0xFF000002, o, 0xFF000004, 0xFF000005};
    for (uint32_t i = 0; i < 6; i++)
        EXPECT_EQ(ZtImageBitmapGetPixel(t_target, i % 3, i / 3), kArea[i]) << i;
    ZtImageBitmapDestroy(t_source);
    ZtImageBitmapDestroy(t_target);
}

TEST(ImageBitmapTest, CopyRectPremultipliedSkipsForANegativeOrigin)
{
    // A 3 × 2 buffer whose first row and column lie above and left of the bitmap.
    std::vector<uint32_t> t_rows(6, 0x12345678);
    ZtImageBitmap* t_bitmap = MakeBitmap(2, 1, {0x80FF0000, 0xFF00FF00});
    // The stride is in bytes: 3 pixels * 4 = 12.
    ZtImageBitmapCopyRectPremultiplied(t_bitmap, -1, -1, 3, 2, 12, t_rows.data());
    // Entries 0 to 2 are the row above the bitmap and entry 3 the column to its left. They keep
    // the fill value: pixels outside are skipped, not cleared.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(t_rows[i], 0x12345678u) << i;
    EXPECT_EQ(t_rows[4], 0x80800000u);
    EXPECT_EQ(t_rows[5], 0xFF00FF00u);
    ZtImageBitmapDestroy(t_bitmap);
}

TEST(ImageBitmapTest, MaskBitsStartAtTheFirstBit)
{
    // First bit 3 and width 10: bits 3..7 of the first byte, then bits 0..4 of the second.
    const uint8_t kBits[] = {0b00010110, 0b10100000};
    std::vector<uint32_t> t_pixels(10, 0x00123456);
    // Bits count from the most significant end. From bit 3 the first byte gives 1, 0, 1, 1, 0 and
    // the second goes on with 1, 0, 1, 0, 0, which is kSet in order.
    ZtImageMaskApplyBits(t_pixels.data(), 40, kBits, 2, 3, 10, 1);
    const bool kSet[] = {true, false, true, true, false, true, false, true, false, false};
    // A set bit makes the pixel opaque and keeps its colour; a clear bit zeroes the colour as
    // well.
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(t_pixels[i], kSet[i] ? 0xFF123456u : 0u) << i;
}

TEST(ImageBitmapTest, MasksFromAndToAlpha)
{
    // Nine pixels, so that the last one spills into a second mask byte. No alpha equals the
    // threshold of 0x80, so the test does not settle which side that value falls on.
    std::vector<uint32_t> t_pixels = {0xFF000000, 0x10000000, 0x81000000, 0x00000000, 0xFF000000,
                                      0xFF000000, 0xFF000000, 0xFF000000, 0x90000000};
    // Filled with a pattern beforehand, so bits that the call fails to write show up.
    uint8_t t_bits[2] = {0xAA, 0xAA};
    ZtImageMaskFromAlpha(t_pixels.data(), 36, t_bits, 2, 9, 1, 0x80);
    EXPECT_EQ(t_bits[0], 0b10101111);
    EXPECT_EQ(t_bits[1], 0b10000000); // unused bits of the last byte are 0

    std::vector<uint32_t> t_colours = {0xFF808080, 0xFF808080, 0xFF808080};
    const uint8_t kPlane[] = {0, 255, 128};
    ZtImageMaskApplyAlpha(t_colours.data(), 12, kPlane, 3, 3, 1);
    EXPECT_EQ(t_colours[0], 0u);
    EXPECT_EQ(t_colours[1], 0xFF808080u);
    // A coverage of 128 scales the colour along with the alpha: 128 * 128 / 255 = 64.25, stored as
    // 0x40. The result is premultiplied.
    EXPECT_EQ(t_colours[2], 0x80404040u);
    uint8_t t_plane[3] = {};
    ZtImageMaskExtractAlpha(t_colours.data(), 12, t_plane, 3, 3, 1);
    EXPECT_EQ(t_plane[2], 0x80);

    ZtImageBitmap* t_bitmap = MakeBitmap(3, 1, {0xFF112233, 0xFF112233, 0xFF112233});
    const uint8_t kMask[] = {0b10100000};
    ZtImageBitmapApplyMask(t_bitmap, kMask, 1);
    // Unlike ZtImageMaskApplyBits, this keeps the colour under a cleared alpha.
    EXPECT_EQ(ZtImageBitmapGetPixel(t_bitmap, 1, 0), 0x00112233u);
    EXPECT_EQ(t_bitmap->has_mask, 1);
    // A one-bit mask over opaque pixels leaves alphas of 0 and 255, so there is a mask but no
    // partial alpha.
    EXPECT_EQ(t_bitmap->has_alpha, 0);
    ZtImageBitmapDestroy(t_bitmap);
}

TEST(ImageBitmapTest, GraphicsLayerConversions)
{
    ZtImageBitmap* t_bitmap = MakeBitmap(2, 1, {0x80FF0000, 0xFF0000FF});
    ZtGRaster t_raster;
    EXPECT_EQ(ZtImageBitmapToRaster(t_raster, t_bitmap, false).format,
              uint32_t(kZtGRasterFormatUnpremultiplied));
    ZtGImageRef t_image;
    ASSERT_TRUE(ZtImageBitmapCopyAsGImage(t_bitmap, false, t_image));
    uint32_t t_pixel = 0;
    ASSERT_TRUE(ZtGImageGetPixel(t_image, 0, 0, t_pixel));
    // The raster above is labelled unpremultiplied, but the image made from the same bitmap holds
    // premultiplied pixels: red is 255 * 128 / 255 = 0x80.
    EXPECT_EQ(t_pixel, 0x80800000u);
    ZtGImageRelease(t_image);

    ZtBitmapFrame t_frame{t_bitmap, 0, 1, 1};
    ASSERT_TRUE(ZtImageBitmapFrameToGImage(t_frame, false, t_image));
    // The conversion takes the bitmap over and clears the frame's pointer, which is why the test
    // does not destroy t_bitmap.
    EXPECT_EQ(t_frame.bitmap, nullptr);
    ASSERT_TRUE(ZtGImageGetPixel(t_image, 1, 0, t_pixel));
    EXPECT_EQ(t_pixel, 0xFF0000FFu);
    ZtGImageRelease(t_image);
}

TEST(ImageBitmapTest, Signatures)
{
    const uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0, 0};
    // The same bytes one short: eight are refused where nine are accepted, even though the leading
    // signature is complete.
    const uint8_t kJpegShort[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0};
    const uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const char kGif[] = "GIF89a";
    EXPECT_TRUE(ZtImageDataIsJpeg(kJpeg, sizeof(kJpeg)));
    EXPECT_FALSE(ZtImageDataIsJpeg(kJpegShort, sizeof(kJpegShort)));
    EXPECT_TRUE(ZtImageDataIsPng(kPng, sizeof(kPng)));
    EXPECT_FALSE(ZtImageDataIsPng(kPng, 7));
    // The length is given as 6 because sizeof(kGif) would also count the terminating zero.
    EXPECT_TRUE(ZtImageDataIsGif(kGif, 6));
    EXPECT_FALSE(ZtImageDataIsGif("GIF88a", 6));
    EXPECT_FALSE(ZtImageDataIsGif(nullptr, 0));
}

} // namespace
