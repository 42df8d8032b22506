// Clearing and masking the pixels of a window raster.

#include "engine/platform/windows/window_surface.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/render/region.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

// A premultiplied raster of `width` by `height` white pixels whose rows carry two spare pixels, so
// that a write past a row's end shows.
struct Pixels
{
    uint32_t width, height;
    std::vector<uint32_t> words;
    Pixels(uint32_t w, uint32_t h) : width(w), height(h), words(size_t(w + 2) * h, kWhite) {}
    ZtGRaster Raster()
    {
        return ZtGRaster{kZtGRasterFormatPremultiplied, width, height, (width + 2) * 4, words.data()};
    }
    uint32_t At(uint32_t x, uint32_t y) const { return words[size_t(y) * (width + 2) + x]; }
};

struct ClearCase
{
    ZtGIntegerRectangle rect;
    // The cleared part, in raster coordinates.
    int32_t left, top, right, bottom;
};

TEST(WindowSurface, ClearRectClearsOnlyTheRectangleInsideTheRaster)
{
    const ClearCase kCases[] = {
        {{1, 1, 2, 1}, 1, 1, 3, 2}, {{-2, -1, 3, 2}, 0, 0, 1, 1}, {{3, 2, 10, 10}, 3, 2, 4, 3},
        {{0, 0, 4, 3}, 0, 0, 4, 3}, {{4, 0, 2, 2}, 0, 0, 0, 0},   {{-5, -5, 3, 3}, 0, 0, 0, 0},
        {{1, 1, 0, 2}, 0, 0, 0, 0},
    };
    for (const ClearCase& c : kCases) {
        Pixels pixels(4, 3);
        ZtRasterClearRect(pixels.Raster(), c.rect);
        for (uint32_t y = 0; y < pixels.height; ++y)
            for (uint32_t x = 0; x < pixels.width + 2; ++x) {
                bool inside = int32_t(x) >= c.left && int32_t(x) < c.right && int32_t(y) >= c.top &&
                              int32_t(y) < c.bottom;
                EXPECT_EQ(pixels.At(x, y), inside ? 0u : kWhite)
                    << c.rect.x << "," << c.rect.y << " at " << x << "," << y;
            }
    }
}

TEST(WindowSurface, ClearRectOfAnAlphaRasterClearsBytes)
{
    std::vector<uint8_t> bytes(12, 0xFF);
    ZtRasterClearRect(ZtGRaster{kZtGRasterFormatAlpha, 3, 3, 4, bytes.data()},
                      ZtGIntegerRectangle{1, 1, 5, 1});
    const std::vector<uint8_t> kExpected = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(bytes, kExpected);
}

TEST(WindowSurface, ApplyMaskScalesByTheMaskAndClearsWhatItDoesNotCover)
{
    // A 2 by 2 mask whose first pixel lies under the raster's pixel (1, 1).
    const uint8_t kMask[] = {255, 128, 0, 64};
    const ZtGRaster mask{kZtGRasterFormatAlpha, 2, 2, 2, const_cast<uint8_t*>(kMask)};
    Pixels pixels(4, 3);
    ASSERT_TRUE(ZtRasterApplyMask(pixels.Raster(), mask, -1, -1));
    const uint32_t kExpected[3][4] = {
        {0, 0, 0, 0},
        {0, kWhite, 0x80808080, 0},
        {0, 0, 0x40404040, 0},
    };
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(pixels.At(x, y), kExpected[y][x]) << x << "," << y;
        EXPECT_EQ(pixels.At(4, y), kWhite) << "past the row " << y;
    }

    Pixels apart(2, 2);
    ASSERT_TRUE(ZtRasterApplyMask(apart.Raster(), mask, 5, 0));
    EXPECT_EQ(apart.At(0, 0) | apart.At(1, 1), 0u) << "a raster beside the mask is all clear";

    EXPECT_FALSE(ZtRasterApplyMask(pixels.Raster(), pixels.Raster(), 0, 0)) << "a mask must be 8-bit";
}

TEST(WindowSurface, ALayeredUpdateMasksOnlyTheRegionItDrew)
{
    // A 4 by 2 window whose pixels an earlier update left masked to half; this update's region is
    // the left column and the top row, whose bounds also take in the pixels it does not draw.
    std::vector<uint32_t> pixels(8, 0x80808080);
    std::vector<uint8_t> alphas(8, 128);
    ZtWindowShape shape;
    shape.width = 4;
    shape.height = 2;
    shape.stride = 4;
    shape.data = alphas.data();
    ZtRegionRef region = nullptr;
    ASSERT_TRUE(ZtRegionCreate(region));
    ASSERT_TRUE(ZtRegionIncludeRect(region, ZtRectangle{0, 0, 4, 1}));
    ASSERT_TRUE(ZtRegionIncludeRect(region, ZtRectangle{0, 1, 1, 1}));
    {
        ZtWindowsLayeredSurface surface(pixels.data(), 4, 2, region, &shape);
        surface.Finish();
    }
    ZtRegionDestroy(region);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(pixels[i], i < 5 ? 0x40404040u : 0x80808080u) << i;
}

} // namespace
