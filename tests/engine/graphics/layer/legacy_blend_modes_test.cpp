// The layer's own blend objects: drawing with a legacy ink's mode through a graphics context gives the
// bits the surface combiners give for that ink, fully and partly covered, on rasters with and
// without alpha.

#include "engine/graphics/layer/legacy_blend_modes.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/render/surface_combiners.h"

namespace {

// Validly premultiplied pixels across the alphas that take shortcuts (0, 255) and those that don't,
// with channels at 0, at the alpha and between.
std::vector<uint32_t> SamplePixels()
{
    std::vector<uint32_t> t_pixels;
    for (uint32_t a : {0u, 1u, 37u, 128u, 200u, 254u, 255u}) {
        const uint32_t t_levels[] = {0, a / 5, a / 2, a * 3 / 4, a};
        for (uint32_t i = 0; i < 5; ++i)
            t_pixels.push_back(a << 24 | t_levels[i] << 16 | t_levels[(i + 2) % 5] << 8 |
                               t_levels[(i + 4) % 5]);
    }
    return t_pixels;
}

// An ink and the blend mode the drawing context selects for it; mode 31 has no ink of its own and
// blends like "srcCopy".
struct InkCase
{
    uint32_t ink;
    ZtGBlendMode mode;
};

const InkCase kInkCases[] = {
    {0, 28},  {1, 29},  {2, 30},  {4, 32},  {5, 33},  {6, 34},  {7, 35},  {8, 36},  {9, 37},
    {10, 38}, {11, 39}, {12, 40}, {13, 41}, {14, 42}, {15, 43}, {18, 44}, {19, 45}, {20, 46},
    {21, 47}, {22, 48}, {23, 49}, {24, 50}, {25, 51}, {27, 52}, {28, 53}, {39, 13}, {47, 20},
};

class LegacyBlendModesTest : public ::testing::TestWithParam<InkCase>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtGraphicsInitialize()); }
    static void TearDownTestSuite() { ZtGraphicsFinalize(); }

    void SetUp() override
    {
        m_samples = SamplePixels();
        m_size = uint32_t(m_samples.size());
        // Every pair of samples meets once: the source varies along a row, the destination down a column.
        for (uint32_t y = 0; y < m_size; y++) {
            for (uint32_t x = 0; x < m_size; x++) {
                m_source.push_back(m_samples[x]);
                m_destination.push_back(m_samples[y]);
            }
        }
        ASSERT_TRUE(ZtGImageCreateWithRaster(
            ZtGRaster{kZtGRasterFormatPremultiplied, m_size, m_size, m_size * 4, m_source.data()}, m_image));
    }
    void TearDown() override { ZtGImageRelease(m_image); }

    // A context over `pixels` drawing with `mode`; the caller releases it.
    ZtGContextRef MakeContext(std::vector<uint32_t>& pixels, bool has_alpha, ZtGBlendMode mode)
    {
        ZtGContextRef t_context = nullptr;
        EXPECT_TRUE(
            ZtGContextCreateWithPixels(m_size, m_size, m_size * 4, pixels.data(), has_alpha, t_context));
        ZtGContextSetBlendMode(t_context, mode);
        return t_context;
    }

    // Fills an antialiased ellipse whose edges cut through pixels, with `image` as pattern.
    void FillEllipse(ZtGContextRef context, ZtGImageRef image)
    {
        ZtGContextSetShouldAntialias(context, true);
        ZtGContextSetFillRGBAColor(context, 0, 0, 0, 1);
        ZtGContextSetFillPattern(context, image, ZtGAffineTransformMakeIdentity(), kZtGImageFilterNone);
        float t_centre = float(m_size) / 2;
        ZtGContextAddFullEllipse(context, t_centre, t_centre, t_centre - 2.3f, t_centre - 5.6f, 0);
        EXPECT_TRUE(ZtGContextFill(context));
    }

    std::vector<uint32_t> m_samples, m_source, m_destination;
    uint32_t m_size = 0;
    ZtGImageRef m_image = nullptr;
};

TEST_P(LegacyBlendModesTest, DrawingGivesTheCombinersBits)
{
    const InkCase t_case = GetParam();
    struct Raster
    {
        bool has_alpha;
        uint32_t alpha_kept; // the destination's alpha byte as the raster holds it
    };
    // An opaque raster's alpha byte means nothing; it blends as 255 whatever the pixel holds.
    for (Raster t_raster : {Raster{true, 0xFFFFFFFF}, Raster{false, 0x00FFFFFF}}) {
        std::vector<uint32_t> t_drawn, t_combined;
        for (uint32_t t_pixel : m_destination) {
            t_drawn.push_back(t_pixel & t_raster.alpha_kept);
            t_combined.push_back(t_raster.has_alpha ? t_pixel : t_pixel | 0xFF000000);
        }
        ZtGContextRef t_context = MakeContext(t_drawn, t_raster.has_alpha, t_case.mode);
        ZtGContextDrawImage(t_context, m_image, ZtGRectangle{0, 0, float(m_size), float(m_size)},
                            kZtGImageFilterNone);
        EXPECT_TRUE(ZtGContextIsValid(t_context));
        ZtGContextRelease(t_context);
        ZtSurfaceCombiners[t_case.ink](t_combined.data(), int32_t(m_size * 4), m_source.data(), m_size * 4,
                                       m_size, m_size, 255);
        for (size_t i = 0; i < t_drawn.size(); i++)
            ASSERT_EQ(t_drawn[i], t_combined[i])
                << "ink " << t_case.ink << " alpha " << t_raster.has_alpha << std::hex << " source 0x"
                << m_source[i] << " destination 0x" << m_destination[i];
    }
}

TEST_P(LegacyBlendModesTest, PartlyCoveredPixelsMatchTheCombinerAtThatOpacity)
{
    const InkCase t_case = GetParam();
    // The coverage of each pixel: "blendSrc" of opaque white over nothing leaves it in every byte.
    std::vector<uint32_t> t_coverage(m_source.size(), 0);
    ZtGContextRef t_context = MakeContext(t_coverage, true, 52);
    ZtGImageRef t_white = nullptr;
    std::vector<uint32_t> t_white_pixels(m_source.size(), 0xFFFFFFFF);
    ASSERT_TRUE(ZtGImageCreateWithRaster(
        ZtGRaster{kZtGRasterFormatPremultiplied, m_size, m_size, m_size * 4, t_white_pixels.data()},
        t_white));
    FillEllipse(t_context, t_white);
    ZtGImageRelease(t_white);
    ZtGContextRelease(t_context);

    std::vector<uint32_t> t_drawn = m_destination;
    t_context = MakeContext(t_drawn, true, t_case.mode);
    FillEllipse(t_context, m_image);
    ZtGContextRelease(t_context);

    uint32_t t_partial = 0;
    for (size_t i = 0; i < t_drawn.size(); i++) {
        uint32_t t_opacity = t_coverage[i] >> 24;
        ASSERT_EQ(t_coverage[i], t_opacity * 0x01010101u) << i;
        if (t_opacity != 0 && t_opacity != 255) t_partial++;
        uint32_t t_expected = m_destination[i];
        ZtSurfaceCombiners[t_case.ink](&t_expected, 4, &m_source[i], 4, 1, 1, uint8_t(t_opacity));
        ASSERT_EQ(t_drawn[i], t_expected)
            << "ink " << t_case.ink << " coverage " << t_opacity << std::hex << " source 0x" << m_source[i]
            << " destination 0x" << m_destination[i];
    }
    EXPECT_GT(t_partial, 2 * m_size);
}

INSTANTIATE_TEST_SUITE_P(Inks, LegacyBlendModesTest, ::testing::ValuesIn(kInkCases),
                         [](const ::testing::TestParamInfo<InkCase>& info) {
                             return "Ink" + std::to_string(info.param.ink);
                         });

// Results that do not depend on the combiners agreeing with the blend functions.
TEST(LegacyBlendModes, DrawnPixels)
{
    struct Case
    {
        ZtGBlendMode mode;
        uint32_t source;
        uint32_t destination;
        uint32_t expected;
    };
    const Case kCases[] = {
        {40, 0xFFFFFFFF, 0xFF646464, 0xFF000000}, // "notSrcCopy": white over anything opaque is black
        {52, 0x80404040, 0xFF646464, 0x80404040}, // "blendSrc" replaces, alpha included
        {53, 0x80404040, 0xFF646464, 0xFF646464}, // "blendDst" leaves the destination
        {31, 0x80404040, 0xFF646464, 0xFF727272}, // no ink: source over
        {13, 0xFFC8C8C8, 0xFF646464, 0xFF4E4E4E}, // multiply, two roundings
        {20, 0xFFC8C8C8, 0xFF646464, 0xFF868686}, // soft light, the engine's rule
        {34, 0xFF3C3C3C, 0xFF0F0F0F, 0xFF333333}, // "srcXor"
    };
    ASSERT_TRUE(ZtGraphicsInitialize());
    for (const Case& t_case : kCases) {
        std::vector<uint32_t> t_pixels(16, t_case.destination);
        std::vector<uint32_t> t_source(4, t_case.source);
        ZtGImageRef t_image = nullptr;
        ASSERT_TRUE(ZtGImageCreateWithRaster(
            ZtGRaster{kZtGRasterFormatPremultiplied, 2, 2, 8, t_source.data()}, t_image));
        ZtGContextRef t_context = nullptr;
        ASSERT_TRUE(ZtGContextCreateWithPixels(4, 4, 16, t_pixels.data(), true, t_context));
        ZtGContextSetBlendMode(t_context, t_case.mode);
        ZtGContextDrawImage(t_context, t_image, ZtGRectangle{1, 1, 2, 2}, kZtGImageFilterNone);
        ZtGContextRelease(t_context);
        ZtGImageRelease(t_image);
        EXPECT_EQ(t_pixels[5], t_case.expected) << t_case.mode;
        EXPECT_EQ(t_pixels[0], t_case.destination) << t_case.mode; // outside the image
    }
    ZtGraphicsFinalize();
}

TEST(LegacyBlendModes, ModesMapToTheirPixelBlendFunctions)
{
    struct Case
    {
        uint32_t mode;
        uint32_t function;
    };
    const Case kCases[] = {
        {0, 24},  {1, 27},  {2, 27},  {3, 29},  {6, 28},  {9, 34},  {10, 35},   {11, 27},         {12, 36},
        {13, 37}, {19, 43}, {20, 45}, {21, 44}, {23, 47}, {24, 27}, {27, 27},   {28, 0},          {31, 3},
        {43, 15}, {44, 16}, {51, 23}, {52, 25}, {53, 26}, {54, 27}, {1000, 27}, {0xFFFFFFFF, 27},
    };
    for (const Case& t_case : kCases) {
        EXPECT_EQ(ZtGBlendModeToPixelBlendFunction(t_case.mode), t_case.function) << t_case.mode;
        if (t_case.mode < kZtGBlendModeCount) {
            EXPECT_EQ(ZtGLegacyBlendMode(t_case.mode).GetFunction(), t_case.function) << t_case.mode;
        }
    }
}

} // namespace
