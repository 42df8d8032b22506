#include "engine/graphics/layer/blend_functions.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Validly premultiplied pixels across the alphas that take shortcuts (0, 255) and those that don't,
// with channels at 0, at the alpha and between.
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

uint32_t Byte(uint32_t pixel, int index)
{
    return (pixel >> (8 * index)) & 0xffu;
}

struct BlendCase
{
    uint32_t function;
    uint32_t source;
    uint32_t destination;
    uint32_t expected;
};

const BlendCase kBlendCases[] = {
    {0, 0x80402010, 0x00000000, 0x80402010},  // "clear" shows the source where no destination is
    {0, 0xffc8c8c8, 0xff646464, 0xff000000},  // "clear" paints black where both are opaque
    {15, 0xffc8c8c8, 0xff646464, 0xffffffff}, // "set"
    {12, 0xffffffff, 0xff123456, 0xff000000}, // "notSrcCopy"
    {1, 0xff3c3c3c, 0xff0f0f0f, 0xff0c0c0c},  // "srcAnd"
    {6, 0xff3c3c3c, 0xff0f0f0f, 0xff333333},  // "srcXor"
    {16, 0xffc8c8c8, 0xff646464, 0xff969696}, // "blend"
    {16, 0x80404040, 0x80646464, 0xbf7b7b7b}, // "blend" of translucent pixels, through straight colours
    {17, 0xffc8c8c8, 0xff646464, 0xffffffff}, // "addpin"
    {18, 0xffc8c8c8, 0xff646464, 0xff2c2c2c}, // "addOver"
    {19, 0xffc8c8c8, 0xff646464, 0xff646464}, // "subPin"
    {19, 0xff646464, 0xffc8c8c8, 0xff000000}, // "subPin" pins at 0
    {22, 0xff646464, 0xffc8c8c8, 0xff9c9c9c}, // "subOver" wraps
    {20, 0x80000000, 0xff808080, 0xff808080}, // "transparent": translucent black is see-through
    {20, 0xff000000, 0xff808080, 0xff808080}, // ... and so is opaque black
    {20, 0xff102030, 0xff808080, 0xff102030}, // ... any other colour paints
    {3, 0x80404040, 0xff646464, 0xff727272},  // source over
    {27, 0x80404040, 0xff646464, 0xff727272}, {24, 0xffc8c8c8, 0xff646464, 0x00000000}, // "blendClear"
    {25, 0x80404040, 0xff646464, 0x80404040},                                           // "blendSrc"
    {26, 0x80404040, 0xff646464, 0xff646464},                                           // "blendDst"
    {28, 0x80404040, 0x80646464, 0xc0848484},                                           // "blendDstOver"
    {30, 0x80404040, 0x80646464, 0x40323232},                                           // "blendDstIn"
    {33, 0x80404040, 0x80646464, 0x80525252},                                           // "blendSrcAtop"
    {35, 0x80404040, 0x80646464, 0x7f525252},                                           // "blendXor"
    {36, 0xffc8c8c8, 0xff646464, 0xffffffff},                                           // "blendPlus"
    {37, 0xffc8c8c8, 0xff646464, 0xff4e4e4e}, // "blendMultiply", two roundings
    {38, 0xffc8c8c8, 0xff646464, 0xffdedede}, // "blendScreen"
    {39, 0xffc8c8c8, 0xff646464, 0xff9d9d9d}, // "blendOverlay"
    {40, 0xffc8c8c8, 0xff646464, 0xff646464}, // "blendDarken"
    {41, 0xffc8c8c8, 0xff646464, 0xffc8c8c8}, // "blendLighten"
    {42, 0xff404040, 0xff646464, 0xff868686}, // "blendDodge"
    {43, 0xffc8c8c8, 0xff646464, 0xff393939}, // "blendBurn"
    {44, 0xffc8c8c8, 0xff646464, 0xffbcbcbc}, // "blendHardLight"
    {45, 0xffc8c8c8, 0xff646464, 0xff868686}, // "blendSoftLight", square-root branch
    {45, 0xff000000, 0xff646464, 0xff272727}, // black darkens
    {45, 0xff000000, 0xfffafafa, 0xfff5f5f5}, {45, 0xff404040, 0xff646464, 0xff464646},
    {45, 0xffa0a0a0, 0xff141414, 0xff1f1f1f}, // light over a dark destination: the cubic branch
    {46, 0xffc8c8c8, 0xff646464, 0xff646464}, // "blendDifference"
    {47, 0xffc8c8c8, 0xff646464, 0xff8f8f8f}, // "blendExclusion"
};

TEST(PixelBlendFunctions, GiveTheExpectedPixels)
{
    for (const BlendCase& c : kBlendCases) {
        EXPECT_EQ(ZtPixelBlendFunctions[c.function](c.destination, c.source), c.expected)
            << "function " << c.function << std::hex << " source 0x" << c.source << " destination 0x"
            << c.destination;
    }
    EXPECT_EQ(ZtPixelBlendFunctions[3], &ZtPixelSourceOver);
    EXPECT_EQ(ZtPixelBlendFunctions[27], &ZtPixelSourceOver);
}

TEST(PixelBlendFunctions, LegacyInksShowTheOnlyPixelPresent)
{
    const std::vector<uint32_t> pixels = SamplePixels();
    for (uint32_t function = 0; function <= 23; ++function) {
        if (function == 3) continue;
        for (uint32_t pixel : pixels) {
            EXPECT_EQ(ZtPixelBlendFunctions[function](pixel, pixel & 0x00ffffffu), pixel) << function;
            if (pixel >> 24 != 0) {
                EXPECT_EQ(ZtPixelBlendFunctions[function](pixel & 0x00ffffffu, pixel), pixel) << function;
            }
        }
    }
}

// Soft light as the compositing standard defines it, in real numbers, for one colour channel.
double SoftLightReference(double sc, double dc, double sa, double da)
{
    const double cs = sa > 0 ? sc / sa : 0;
    const double cb = da > 0 ? dc / da : 0;
    double b;
    if (cs <= 0.5) {
        b = cb - (1 - 2 * cs) * cb * (1 - cb);
    } else {
        const double curve = cb <= 0.25 ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
        b = cb + (2 * cs - 1) * (curve - cb);
    }
    return (sc * (255 - da) + dc * (255 - sa) + sa * da * b) / 255;
}

TEST(PixelBlendFunctions, SoftLightFollowsTheStandardRule)
{
    const std::vector<uint32_t> pixels = SamplePixels();
    for (uint32_t s : pixels) {
        for (uint32_t d : pixels) {
            const uint32_t r = ZtPixelBlendFunctions[45](d, s);
            const uint32_t sa = s >> 24, da = d >> 24;
            EXPECT_EQ(r >> 24, sa + da - (sa * da + 127) / 255);
            for (int i = 0; i < 3; ++i) {
                const double expected = SoftLightReference(Byte(s, i), Byte(d, i), sa, da);
                // The table square root truncates, which costs up to a third of a step more than
                // rounding alone.
                EXPECT_NEAR(Byte(r, i), expected, 1.35)
                    << std::hex << "source 0x" << s << " destination 0x" << d;
            }
        }
    }
}

TEST(PixelBlendFunctions, SoftLightHasNoJumps)
{
    // Along the source the slope is at most 1/2 a step per step; along the destination at most 4.
    for (uint32_t other : {0u, 20u, 63u, 64u, 100u, 127u, 128u, 200u, 255u}) {
        uint32_t previous_s = ZtPixelBlendFunctions[45](0xff000000u | other * 0x010101u, 0xff000000u);
        uint32_t previous_d = ZtPixelBlendFunctions[45](0xff000000u, 0xff000000u | other * 0x010101u);
        for (uint32_t v = 1; v <= 255; ++v) {
            const uint32_t by_source =
                ZtPixelBlendFunctions[45](0xff000000u | other * 0x010101u, 0xff000000u | v);
            const uint32_t by_destination =
                ZtPixelBlendFunctions[45](0xff000000u | v, 0xff000000u | other * 0x010101u);
            EXPECT_LE(std::abs(int(Byte(by_source, 0)) - int(Byte(previous_s, 0))), 1) << other << " " << v;
            EXPECT_LE(std::abs(int(Byte(by_destination, 0)) - int(Byte(previous_d, 0))), 5)
                << other << " " << v;
            previous_s = by_source;
            previous_d = by_destination;
        }
    }
}

// The rasterizer's own soft light must give the same pixels, within two rounding steps (one for
// each side's rounding, one for the truncating table square root), so drawing with the ink directly
// and compositing a layer with it agree.
TEST(PixelBlendFunctions, SoftLightMatchesTheRasterizer)
{
    const std::vector<uint32_t> pixels = SamplePixels();
    std::vector<uint32_t> sources, destinations;
    for (uint32_t s : pixels) {
        for (uint32_t d : pixels) {
            sources.push_back(s);
            destinations.push_back(d);
        }
    }
    std::vector<uint32_t> composited = destinations;
    const int width = static_cast<int>(sources.size());
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, 1, sources.data(), width * 4);
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, 1, composited.data(), width * 4);
    pixman_image_composite32(PIXMAN_OP_SOFT_LIGHT, source, nullptr, target, 0, 0, 0, 0, 0, 0, width, 1);
    pixman_image_unref(source);
    pixman_image_unref(target);
    for (size_t i = 0; i < sources.size(); ++i) {
        const uint32_t r = ZtPixelBlendFunctions[45](destinations[i], sources[i]);
        for (int b = 0; b < 4; ++b) {
            EXPECT_LE(std::abs(int(Byte(r, b)) - int(Byte(composited[i], b))), 2)
                << std::hex << "source 0x" << sources[i] << " destination 0x" << destinations[i];
        }
    }
}

TEST(PixelBlendFunctions, RowsBlendLikeTheFunctionsAndMixByCoverage)
{
    const std::vector<uint32_t> pixels = SamplePixels();
    std::vector<uint32_t> sources, destinations;
    std::vector<uint8_t> coverage;
    const uint8_t levels[] = {0, 255, 128, 1};
    for (uint32_t s : pixels) {
        for (uint32_t d : pixels) {
            sources.push_back(s);
            destinations.push_back(d);
            coverage.push_back(levels[coverage.size() % 4]);
        }
    }
    // Past the table the row blends source over.
    for (uint32_t function = 0; function <= kZtPixelBlendFunctionCount; ++function) {
        const ZtPixelBlendFunction blend =
            ZtPixelBlendFunctions[function < kZtPixelBlendFunctionCount ? function : kZtPixelBlendSourceOver];
        std::vector<uint32_t> full = destinations, covered = destinations;
        ZtPixelBlendRow(function, full.data(), sources.data(), full.size(), nullptr);
        ZtPixelBlendRow(function, covered.data(), sources.data(), covered.size(), coverage.data());
        for (size_t i = 0; i < sources.size(); ++i) {
            const uint32_t r = blend(destinations[i], sources[i]);
            const uint32_t c = coverage[i];
            ASSERT_EQ(full[i], r) << function << " " << i;
            ASSERT_EQ(covered[i], c == 0     ? destinations[i]
                                  : c == 255 ? r
                                             : ZtPixelBilinear(r, c, destinations[i], 255 - c))
                << function << " " << i;
        }
    }
}

TEST(PixelArithmetic, Div255RoundsToNearest)
{
    for (uint32_t x = 0; x <= 65025; ++x)
        ASSERT_EQ(ZtPixelDiv255(x), (x + 127) / 255) << x;
}

// The lane helpers must agree with the same operation done byte by byte: a carry between lanes
// shows up here.
TEST(PixelArithmetic, LaneHelpersMatchBytewiseArithmetic)
{
    struct LaneCase
    {
        const char* name;
        uint32_t (*lanes)(uint32_t x, uint32_t y);
        uint32_t (*byte)(uint32_t xb, uint32_t yb, uint32_t ya); // one byte of each, and y's alpha
    };
    const LaneCase cases[] = {
        {"multiply", [](uint32_t x, uint32_t y) { return ZtPixelMultiply(x, y); },
         [](uint32_t xb, uint32_t yb, uint32_t) { return ZtPixelDiv255(xb * yb); }},
        {"scale", [](uint32_t x, uint32_t y) { return ZtPixelScaleByByte(x, y >> 24); },
         [](uint32_t xb, uint32_t, uint32_t ya) { return ZtPixelDiv255(xb * ya); }},
        {"bilinear", [](uint32_t x, uint32_t y) { return ZtPixelBilinear(x, 77, y, 178); },
         [](uint32_t xb, uint32_t yb, uint32_t) { return ZtPixelDiv255(xb * 77 + yb * 178); }},
        {"add saturate", [](uint32_t x, uint32_t y) { return ZtPixelAddSaturate(x, y); },
         [](uint32_t xb, uint32_t yb, uint32_t) { return std::min(xb + yb, 255u); }},
    };
    const uint32_t words[] = {0x00000000, 0xffffffff, 0xff00ff00, 0x00ff00ff, 0x80402010,
                              0xfe01fe01, 0x7f808180, 0xc8646432, 0x01020304, 0xffc8c8c8};
    for (const LaneCase& c : cases) {
        for (uint32_t x : words) {
            for (uint32_t y : words) {
                const uint32_t r = c.lanes(x, y);
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(Byte(r, i), c.byte(Byte(x, i), Byte(y, i), y >> 24))
                        << c.name << std::hex << " 0x" << x << " 0x" << y << " byte " << i;
            }
        }
    }
}

TEST(PixelArithmetic, UnpremultiplyAndDivisions)
{
    EXPECT_EQ(ZtPixelUnpremultiply(0x80402010, 0x80), 0x007f3f1fu);
    for (uint32_t alpha = 1; alpha <= 255; ++alpha) {
        for (uint32_t c = 0; c <= 255; ++c)
            ASSERT_EQ(ZtPixelUnpremultiply(alpha << 24 | c << 16 | c << 8 | c, alpha),
                      ((c * 255 / alpha) & 0xffu) * 0x010101u)
                << alpha << " " << c;
    }
    EXPECT_EQ(ZtPixelUnpremultiply(0xffc8c8c8, 0xff), 0x00c8c8c8u);
    EXPECT_EQ(ZtPixelMulDiv(-300, 10, 7), static_cast<uint16_t>(-428));
    EXPECT_EQ(ZtPixelMulDiv(65025, 255, 255), 65025);
    EXPECT_EQ(ZtPixelMulDiv(100, 255, 0), 0);
    EXPECT_EQ(ZtPixelMulDivUnsigned(255, 25500, 155), 41951);
    EXPECT_EQ(ZtPixelMulDivUnsigned(255, 25500, 0), 0);
}

TEST(PixelArithmetic, SquareRoot)
{
    EXPECT_EQ(ZtPixelSquareRootTable[0], 0);
    EXPECT_EQ(ZtPixelSquareRootTable[1], 2048);
    EXPECT_EQ(ZtPixelSquareRootTable[625], 51200);
    EXPECT_EQ(ZtPixelSquareRootTable[1023], 65504);
    // The integer square root: the largest n with n * n not above x, of the low 16 bits.
    const uint32_t cases[][2] = {{0, 0},       {1, 1},       {3, 1},       {4, 2},       {100, 10},
                                 {1023, 31},   {1024, 32},   {1028, 32},   {40000, 200}, {4095, 63},
                                 {65024, 254}, {65025, 255}, {65535, 255}, {0x10000, 0}, {0x10064, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(ZtPixelSquareRoot(c[0]), c[1]) << c[0];
    for (uint32_t x = 0; x <= 0xffff; ++x) {
        const uint32_t root = ZtPixelSquareRoot(x);
        ASSERT_LE(root * root, x) << x;
        ASSERT_GT((root + 1) * (root + 1), x) << x;
    }
}

} // namespace
