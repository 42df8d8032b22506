// Fill patterns over fixed images: their own copy of the pixels, the scale they are made with, what
// locking hands out, and their use counts.

#include "engine/graphics/image/pattern.h"

#include <vector>

#include <gtest/gtest.h>

#include "tests/support/alloc_failure.h"

namespace {

TEST(PatternTest, FixedImagePatternsLockTheirImageAtEveryDensity)
{
    std::vector<uint32_t> t_pixels = {0xFF102030, 0x80402010, 0, 0xFFFFFFFF, 0xFF000000, 0xFF00FF00};
    ZtPattern* t_pattern = nullptr;
    ASSERT_TRUE(ZtPatternCreateWithRaster(ZtGRaster{kZtGRasterFormatPremultiplied, 3, 2, 12, t_pixels.data()},
                                          0.5f, kZtGImageFilterHigh, t_pattern));
    // The pixels are copied: changing the caller's buffer changes nothing.
    t_pixels[0] = 0;
    EXPECT_EQ(t_pattern->use_count, 1u);
    EXPECT_EQ(t_pattern->filter, uint32_t(kZtGImageFilterHigh));

    for (ZtGAffineTransform t_device : {ZtGAffineTransformMakeIdentity(), ZtGAffineTransformMakeScale(2, 2),
                                        ZtGAffineTransformMakeRotation(30)}) {
        ZtGImageRef t_image = nullptr;
        ZtGAffineTransform t_transform;
        ASSERT_TRUE(ZtPatternLockImage(t_pattern, t_device, t_image, t_transform));
        EXPECT_EQ(t_image, t_pattern->fixed_image);
        EXPECT_EQ(ZtGImageGetWidth(t_image), 3u);
        uint32_t t_pixel = 0;
        ASSERT_TRUE(ZtGImageGetPixel(t_image, 0, 0, t_pixel));
        EXPECT_EQ(t_pixel, 0xFF102030u);
        EXPECT_EQ(t_transform.a, 0.5f);
        EXPECT_EQ(t_transform.d, 0.5f);
        EXPECT_EQ(t_transform.b, 0);
        EXPECT_EQ(t_transform.tx, 0);
        ZtPatternUnlockImage(t_pattern, t_image);
    }

    EXPECT_EQ(ZtPatternRetain(t_pattern), t_pattern);
    EXPECT_EQ(t_pattern->use_count, 2u);
    ZtPatternRelease(t_pattern);
    EXPECT_EQ(t_pattern->use_count, 1u);
    ZtPatternRelease(t_pattern);

    // Nothing to lock without a pattern; null is accepted everywhere.
    ZtGImageRef t_image = nullptr;
    ZtGAffineTransform t_transform;
    EXPECT_FALSE(ZtPatternLockImage(nullptr, ZtGAffineTransformMakeIdentity(), t_image, t_transform));
    EXPECT_EQ(ZtPatternRetain(nullptr), nullptr);
    ZtPatternRelease(nullptr);
    ZtPatternUnlockImage(nullptr, nullptr);
}

TEST(PatternTest, CreationFailsCleanly)
{
    uint32_t t_pixels[4] = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
    ZtTestFailEachAllocation([&]() {
        ZtPattern* t_pattern = nullptr;
        if (!ZtPatternCreateWithRaster(ZtGRaster{kZtGRasterFormatOpaque, 2, 2, 8, t_pixels}, 1,
                                       kZtGImageFilterNone, t_pattern))
            return false;
        ZtPatternRelease(t_pattern);
        return true;
    });
}

} // namespace
