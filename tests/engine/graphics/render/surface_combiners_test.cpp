#include "engine/graphics/render/surface_combiners.h"

#include "engine/graphics/layer/blend_functions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kOpaque = 50; // offset of the opaque-destination half

struct NamedCombiner
{
    std::string name;
    ZtSurfaceCombiner combiner;
};

// Every entry of the table and the three combiners outside it.
std::vector<NamedCombiner> AllCombiners()
{
    std::vector<NamedCombiner> all;
    for (uint32_t i = 0; i < 2 * kZtSurfaceCombinerInkCount; ++i)
        all.push_back({"entry " + std::to_string(i), ZtSurfaceCombiners[i]});
    all.push_back({"source over", &ZtSurfaceCombineSourceOver});
    all.push_back({"straight over", &ZtSurfaceCombineStraightOver});
    all.push_back({"opaque copy", &ZtSurfaceCombineOpaqueCopy});
    return all;
}

// Pixel blend function number of an ink: the ink for 0-15, ink - 2 from 18; inks 16 and 17 reuse
// the rules of inks 2 and 1.
uint32_t FunctionOfInk(uint32_t ink)
{
    if (ink == 16) return 2;
    if (ink == 17) return 1;
    return ink < 16 ? ink : ink - 2;
}

std::vector<uint32_t> SamplePixels()
{
    std::vector<uint32_t> pixels;
    for (uint32_t a : {0u, 1u, 37u, 128u, 200u, 254u, 255u}) {
        const uint32_t levels[] = {0, a / 5, a / 2, a * 3 / 4, a};
        for (uint32_t i = 0; i < 5; ++i)
            pixels.push_back(a << 24 | levels[i] << 16 | levels[(i + 2) % 5] << 8 | levels[(i + 4) % 5]);
    }
    return pixels;
}

// Every pair of sample pixels as two equally long rows.
struct PixelPairs
{
    std::vector<uint32_t> sources;
    std::vector<uint32_t> destinations;
};

PixelPairs AllPairs(bool opaque_destinations)
{
    PixelPairs pairs;
    for (uint32_t s : SamplePixels()) {
        for (uint32_t d : SamplePixels()) {
            if (opaque_destinations && d >> 24 != 255) continue;
            pairs.sources.push_back(s);
            pairs.destinations.push_back(d);
        }
    }
    return pairs;
}

uint32_t CombineOne(ZtSurfaceCombiner combiner, uint32_t source, uint32_t destination, uint8_t opacity)
{
    combiner(&destination, 4, &source, 4, 1, 1, opacity);
    return destination;
}

struct CombineCase
{
    const char* name;
    ZtSurfaceCombiner combiner;
    uint32_t source;
    uint32_t destination;
    uint8_t opacity;
    uint32_t expected;
};

const CombineCase kCombineCases[] = {
    {"source over skips a zero source", ZtSurfaceCombiners[3], 0x00000000, 0xff646464, 255, 0xff646464},
    {"source over scales the source first", ZtSurfaceCombiners[3], 0xffc8c8c8, 0xff646464, 128, 0xff969696},
    {"source over, opaque half", ZtSurfaceCombiners[kOpaque + 29], 0xffc8c8c8, 0xff646464, 128, 0xff969696},
    {"blendMultiply", ZtSurfaceCombiners[39], 0xffc8c8c8, 0xff646464, 128, 0xff595959},
    {"blendClear", ZtSurfaceCombiners[26], 0xffc8c8c8, 0xff646464, 128, 0x7f323232},
    {"blendDst", ZtSurfaceCombiners[28], 0xffc8c8c8, 0xff646464, 128, 0xff646464},
    {"blendSrc", ZtSurfaceCombiners[27], 0x80404040, 0xff646464, 255, 0x80404040},
    {"opaque blendOverlay", ZtSurfaceCombiners[kOpaque + 41], 0xffc8c8c8, 0xff646464, 255, 0x009d9d9d},
    {"opaque blendOverlay half", ZtSurfaceCombiners[kOpaque + 41], 0xffc8c8c8, 0xff646464, 128, 0x7f818181},
    {"opaque clear", ZtSurfaceCombiners[kOpaque + 0], 0xffc8c8c8, 0xff646464, 255, 0xff000000},
    {"opaque clear, translucent source", ZtSurfaceCombiners[kOpaque + 0], 0x80404040, 0xff646464, 255,
     0xff323232},
    {"opaque blend rounds once", ZtSurfaceCombiners[kOpaque + 18], 0x80000000, 0xff0a0a0a, 255, 0xff070707},
    {"opaque blendDstIn", ZtSurfaceCombiners[kOpaque + 32], 0x80404040, 0xff646464, 255, 0x80323232},
    {"opaque blendSrcAtop", ZtSurfaceCombiners[kOpaque + 35], 0x80404040, 0xff646464, 255, 0xff727272},
    {"opaque blendMultiply", ZtSurfaceCombiners[kOpaque + 39], 0xffc8c8c8, 0xff646464, 255, 0xff4e4e4e},
    {"opaque blendSoftLight", ZtSurfaceCombiners[kOpaque + 47], 0xff000000, 0xff646464, 255, 0x00272727},
    {"straight over", ZtSurfaceCombineStraightOver, 0x80c8c8c8, 0xff646464, 255, 0xff969696},
    {"straight over half", ZtSurfaceCombineStraightOver, 0x80c8c8c8, 0xff646464, 128, 0xff7d7d7d},
    {"straight over skips alpha 0", ZtSurfaceCombineStraightOver, 0x00ffffff, 0xff646464, 255, 0xff646464},
    {"opaque copy", ZtSurfaceCombineOpaqueCopy, 0x00c8c8c8, 0x12345678, 255, 0xffc8c8c8},
    {"opaque copy half", ZtSurfaceCombineOpaqueCopy, 0x80c8c8c8, 0xff646464, 128, 0xff969696},
};

TEST(SurfaceCombiners, GiveTheExpectedPixels)
{
    for (const CombineCase& c : kCombineCases)
        EXPECT_EQ(CombineOne(c.combiner, c.source, c.destination, c.opacity), c.expected) << c.name;
    for (uint32_t ink : {3u, 29u, kOpaque + 3, kOpaque + 29})
        EXPECT_EQ(ZtSurfaceCombiners[ink], &ZtSurfaceCombineSourceOver) << ink;
}

TEST(SurfaceCombiners, OpacityZeroAndEmptyRectanglesChangeNothing)
{
    const std::vector<uint32_t> pixels = SamplePixels();
    for (const NamedCombiner& c : AllCombiners()) {
        std::vector<uint32_t> destination = pixels;
        const std::vector<uint32_t> source(pixels.rbegin(), pixels.rend());
        const uint32_t count = static_cast<uint32_t>(pixels.size());
        // At opacity 0 nothing is read, so no source at all must be fine.
        c.combiner(destination.data(), count * 4, nullptr, 0, count, 1, 0);
        c.combiner(destination.data(), 4, source.data(), 4, 0, count, 255);
        c.combiner(destination.data(), count * 4, source.data(), count * 4, count, 0, 255);
        EXPECT_EQ(destination, pixels) << c.name;
    }
}

// The table's promise: the alpha half applies exactly the pixel blend function of the ink, then the
// opacity step, so compositing a layer and drawing with the ink give the same bits.
TEST(SurfaceCombiners, AlphaHalfAppliesThePixelBlendFunctions)
{
    const PixelPairs pairs = AllPairs(false);
    const uint32_t count = static_cast<uint32_t>(pairs.sources.size());
    for (uint32_t ink = 0; ink < kZtSurfaceCombinerInkCount; ++ink) {
        const ZtPixelBlendFunction blend = ZtPixelBlendFunctions[FunctionOfInk(ink)];
        for (uint8_t opacity : {255, 100}) {
            // Source over scales the source before blending: its own vectors cover opacities below 255.
            if (opacity != 255 && (ink == 3 || ink == 29)) continue;
            std::vector<uint32_t> destination = pairs.destinations;
            ZtSurfaceCombiners[ink](destination.data(), count * 4, pairs.sources.data(), count * 4, count, 1,
                                    opacity);
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t d = pairs.destinations[i];
                uint32_t expected = blend(d, pairs.sources[i]);
                if (opacity != 255) expected = ZtPixelBilinear(expected, opacity, d, 255 - opacity);
                ASSERT_EQ(destination[i], expected)
                    << "ink " << ink << " opacity " << int(opacity) << std::hex << " source 0x"
                    << pairs.sources[i] << " destination 0x" << d;
            }
        }
    }
}

// Over an opaque destination the opaque half gives the colours of the alpha half for opaque sources
// (for translucent ones too, except the legacy inks, which round once instead of twice), and those
// colours never depend on what the destination's alpha byte holds.
TEST(SurfaceCombiners, OpaqueHalfMatchesTheAlphaHalfAndIgnoresDestinationAlpha)
{
    const PixelPairs pairs = AllPairs(true);
    const uint32_t count = static_cast<uint32_t>(pairs.sources.size());
    for (uint32_t ink = 0; ink < kZtSurfaceCombinerInkCount; ++ink) {
        const bool legacy = ink <= 25;
        std::vector<uint32_t> with_alpha = pairs.destinations;
        std::vector<uint32_t> opaque = pairs.destinations;
        std::vector<uint32_t> garbage_alpha = pairs.destinations;
        for (uint32_t i = 0; i < count; ++i)
            garbage_alpha[i] = (garbage_alpha[i] & 0x00ffffffu) | (i % 2 ? 0x00000000u : 0x5a000000u);
        ZtSurfaceCombiners[ink](with_alpha.data(), count * 4, pairs.sources.data(), count * 4, count, 1, 255);
        ZtSurfaceCombiners[kOpaque + ink](opaque.data(), count * 4, pairs.sources.data(), count * 4, count, 1,
                                          255);
        ZtSurfaceCombiners[kOpaque + ink](garbage_alpha.data(), count * 4, pairs.sources.data(), count * 4,
                                          count, 1, 255);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t s = pairs.sources[i];
            if (!legacy || s >> 24 == 255) {
                ASSERT_EQ(opaque[i] & 0x00ffffffu, with_alpha[i] & 0x00ffffffu)
                    << "ink " << ink << std::hex << " source 0x" << s << " destination 0x"
                    << pairs.destinations[i];
            }
            ASSERT_EQ(garbage_alpha[i] & 0x00ffffffu, opaque[i] & 0x00ffffffu)
                << "ink " << ink << std::hex << " source 0x" << s << " destination 0x"
                << pairs.destinations[i];
        }
    }
}

// Strides count whole pixels only; the pixels between rows stay untouched, and a negative
// destination stride walks the rows upwards. Each combiner must give, row by row, what it gives for
// one row at a time.
TEST(SurfaceCombiners, StridesStepWholePixelsAndSkipTheGaps)
{
    constexpr uint32_t kWidth = 3, kHeight = 4, kBufferWidth = 5;
    const std::vector<uint32_t> pixels = SamplePixels();
    std::vector<uint32_t> source(kBufferWidth * kHeight + 1), start(kBufferWidth * kHeight);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = pixels[(i * 7 + 3) % pixels.size()];
    for (size_t i = 0; i < start.size(); ++i)
        start[i] = pixels[(i * 11 + 5) % pixels.size()] | 0xff000000u;

    for (const NamedCombiner& c : AllCombiners()) {
        for (bool upwards : {false, true}) {
            std::vector<uint32_t> destination = start;
            uint32_t* first = destination.data() + (upwards ? (kHeight - 1) * kBufferWidth : 0);
            // A stride of 22 bytes steps 5 pixels; going up, -22 would step 6, as the shift floors.
            const int32_t destination_stride =
                upwards ? -int32_t(kBufferWidth * 4) : int32_t(kBufferWidth * 4 + 2);
            c.combiner(first, destination_stride, source.data(), kBufferWidth * 4 + 3, kWidth, kHeight, 200);

            std::vector<uint32_t> expected = start;
            for (uint32_t y = 0; y < kHeight; ++y) {
                const uint32_t row = upwards ? kHeight - 1 - y : y;
                c.combiner(expected.data() + row * kBufferWidth, 0, source.data() + y * kBufferWidth, 0,
                           kWidth, 1, 200);
            }
            EXPECT_EQ(destination, expected) << c.name << (upwards ? " upwards" : "");
        }
    }
}

} // namespace
