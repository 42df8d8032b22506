// Layer effects: the box blur, spread and mask blur on small masks, and shadows, glows and the colour
// overlay of a layer on pixels, with a stored picture and allocation failures.

#include "engine/graphics/layer/layer_effects.h"

#include <cairo.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/context_draw.h"
#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/test_paths.h"

namespace {

TEST(BoxBlurLine, SumsTheWindowWithAFixedPointScale)
{
    const uint8_t kLine[3] = {0, 255, 0};
    uint8_t t_out[5] = {};
    EXPECT_EQ(ZtGBoxBlurLine(1, kLine, 3, t_out, 3, 1, false), 5u);
    // 255 × floor(2^24 / 3) >> 24 truncates to 84.
    EXPECT_EQ(std::vector<uint8_t>(t_out, t_out + 5), (std::vector<uint8_t>{0, 84, 84, 84, 0}));
    // Radius 0 copies; with transpose two lines become two columns.
    const uint8_t kTwo[4] = {10, 20, 30, 40};
    uint8_t t_columns[4] = {};
    EXPECT_EQ(ZtGBoxBlurLine(0, kTwo, 2, t_columns, 2, 2, true), 2u);
    EXPECT_EQ(std::vector<uint8_t>(t_columns, t_columns + 4), (std::vector<uint8_t>{10, 30, 20, 40}));
}

TEST(MaskSpread, DilatesByTheOpenEllipse)
{
    struct Case
    {
        uint32_t ax, ay;
        std::vector<std::string> rows;
    };
    const Case kCases[] = {
        {2, 2, {".....", ".###.", ".###.", ".###.", "....."}},
        {3, 1, {".......", ".#####.", "......."}},
        {2, 0, {".###."}},
        {0, 1, {".", "#", "."}},
    };
    const uint8_t kDot[1] = {200};
    for (const Case& t_case : kCases) {
        std::vector<uint8_t> t_out(64, 7);
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(ZtGMaskSpread(kDot, 1, t_out.data(), t_case.ax, t_case.ay, 1, 1, w, h));
        ASSERT_EQ(w, 1 + 2 * t_case.ax);
        ASSERT_EQ(h, 1 + 2 * t_case.ay);
        for (uint32_t y = 0; y < h; y++) {
            std::string t_row;
            for (uint32_t x = 0; x < w; x++)
                t_row += t_out[y * w + x] == 255 ? '#' : t_out[y * w + x] == 0 ? '.' : '?';
            EXPECT_EQ(t_row, t_case.rows[y]) << t_case.ax << "," << t_case.ay << " row " << y;
        }
    }
    // Uncovered pixels spread nothing.
    const uint8_t kEmpty[4] = {};
    std::vector<uint8_t> t_out(36, 7);
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(ZtGMaskSpread(kEmpty, 2, t_out.data(), 2, 2, 2, 2, w, h));
    for (uint8_t t_value : t_out)
        EXPECT_EQ(t_value, 0);
}

TEST(MaskBlur, GrowsTheBoundsBySpreadAndBlur)
{
    // Without bytes only the bounds are made.
    ZtGMask t_source{nullptr, ZtGIntegerBounds{10, 20, 14, 22}, 4, kZtGMaskFormatCoverage};
    ZtGMask t_result{};
    ASSERT_TRUE(ZtGMaskBlur(t_source, 3.5f, 2, 0.5f, 0.5f, t_result));
    // Spread floor(1.75) = 1 and blur ceil(2.5) = 3 across; spread 1 and blur 1 down.
    EXPECT_EQ(t_result.bounds.left, 6);
    EXPECT_EQ(t_result.bounds.right, 18);
    EXPECT_EQ(t_result.bounds.top, 18);
    EXPECT_EQ(t_result.bounds.bottom, 24);
    EXPECT_EQ(t_result.pixels, nullptr);

    // Size 0 gives the source back.
    uint8_t t_bytes[6] = {1, 2, 3, 4, 5, 255};
    t_source = ZtGMask{t_bytes, ZtGIntegerBounds{0, 0, 3, 2}, 3, kZtGMaskFormatCoverage};
    ASSERT_TRUE(ZtGMaskBlur(t_source, 0, 0, 0, 0, t_result));
    EXPECT_EQ(std::vector<uint8_t>(t_result.pixels, t_result.pixels + 6),
              std::vector<uint8_t>(t_bytes, t_bytes + 6));
    ZtMemoryDeleteArray(t_result.pixels);

    // A blur of radius 3 is three passes of radii 1, 1 and 1, each truncating its thirds.
    uint8_t t_dot[1] = {255};
    t_source = ZtGMask{t_dot, ZtGIntegerBounds{0, 0, 1, 1}, 1, kZtGMaskFormatCoverage};
    ASSERT_TRUE(ZtGMaskBlur(t_source, 3, 0, 0, 0, t_result));
    ASSERT_EQ(t_result.bounds.right - t_result.bounds.left, 7);
    std::vector<uint8_t> t_row(t_result.pixels, t_result.pixels + 7);
    EXPECT_EQ(t_row, (std::vector<uint8_t>{8, 27, 54, 64, 54, 27, 8}));
    ZtMemoryDeleteArray(t_result.pixels);

    // A spread of 300 pixels is capped at 254: what lies beyond is blur, not solid.
    ASSERT_TRUE(ZtGMaskBlur(t_source, 300, 0, 1, 1, t_result));
    ASSERT_EQ(t_result.bounds.right - t_result.bounds.left, 601);
    EXPECT_GE(t_result.pixels[300 + 200], 250); // the passes truncate: solid comes out a little under 255
    EXPECT_GT(t_result.pixels[300 + 270], 0);
    EXPECT_LT(t_result.pixels[300 + 270], 255);
    ZtMemoryDeleteArray(t_result.pixels);
}

TEST(MaskBlurMemory, FailuresReleaseTheBuffers)
{
    uint8_t t_bytes[16] = {0, 255, 255, 0, 255, 255, 255, 255, 0, 128, 0, 0, 0, 0, 0, 9};
    ZtGMask t_source{t_bytes, ZtGIntegerBounds{0, 0, 4, 4}, 4, kZtGMaskFormatCoverage};
    uint64_t t_failures = ZtTestFailEachAllocation([&] {
        ZtGMask t_result{};
        if (!ZtGMaskBlur(t_source, 4, 4, 0.5f, 0.5f, t_result)) return false;
        ZtMemoryDeleteArray(t_result.pixels);
        return true;
    });
#if ZT_DEBUG_ALLOC
    EXPECT_EQ(t_failures, 3u); // the two buffers and the spread's table
#else
    (void)t_failures;
#endif
}

constexpr uint32_t kSize = 32;

class LayerEffectsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtGraphicsInitialize()); }
    static void TearDownTestSuite() { ZtGraphicsFinalize(); }

    void SetUp() override
    {
        m_pixels.assign(kSize * kSize, 0);
        ASSERT_TRUE(ZtGContextCreateWithPixels(kSize, kSize, kSize * 4, m_pixels.data(), true, m_context));
    }
    void TearDown() override { ZtGContextRelease(m_context); }

    // A shape filled red (with `alpha` right of `half_x`) inside a layer with the effects.
    void DrawShape(const ZtGRectangle& shape, const ZtGLayerEffects& effects, float half_alpha = 1,
                   float half_x = 1000)
    {
        ZtGContextBeginWithEffects(m_context, shape, effects);
        ZtGContextSetFillRGBAColor(m_context, 1, 0, 0, 1);
        ZtGContextAddRectangle(
            m_context, ZtGRectangle{shape.x, shape.y, std::min(shape.width, half_x - shape.x), shape.height});
        ZtGContextFill(m_context);
        if (half_x < shape.x + shape.width) {
            ZtGContextSetFillRGBAColor(m_context, 1, 0, 0, half_alpha);
            ZtGContextAddRectangle(
                m_context, ZtGRectangle{half_x, shape.y, shape.x + shape.width - half_x, shape.height});
            ZtGContextFill(m_context);
        }
        ZtGContextEndLayer(m_context);
        EXPECT_TRUE(ZtGContextIsValid(m_context));
    }

    uint32_t Pixel(uint32_t x, uint32_t y) const { return m_pixels[y * kSize + x]; }

    std::vector<uint32_t> m_pixels;
    ZtGContextRef m_context = nullptr;
};

ZtGLayerEffects DropShadow(ZtGColor color, float size, float spread, float dx, float dy, bool knockout)
{
    ZtGLayerEffects t_effects{};
    t_effects.flags = kZtGLayerEffectDropShadow;
    t_effects.drop_shadow =
        ZtGDropShadowEffect{color, kZtGBlendModeSourceOver, size, spread, dx, dy, knockout};
    return t_effects;
}

TEST_F(LayerEffectsTest, HardDropShadowIsTheCoverageMoved)
{
    DrawShape(ZtGRectangle{4, 4, 8, 8}, DropShadow(0x80000000, 0, 0, 3, 4, false));
    EXPECT_EQ(Pixel(8, 8), 0xFFFF0000u);   // the shape over its shadow
    EXPECT_EQ(Pixel(13, 14), 0x80000000u); // shadow only, at the shadow's alpha
    EXPECT_EQ(Pixel(14, 15), 0x80000000u);
    EXPECT_EQ(Pixel(15, 15), 0u); // past the moved shape
    EXPECT_EQ(Pixel(6, 13), 0u);  // left of the moved shape
    EXPECT_EQ(Pixel(14, 6), 0u);  // above it
}

TEST_F(LayerEffectsTest, KnockoutHidesTheShadowUnderTheShape)
{
    // Left half opaque, right half at coverage 128, the shadow exactly beneath.
    DrawShape(ZtGRectangle{4, 4, 16, 8}, DropShadow(0xFF000000, 0, 0, 0, 0, true), 128.0f / 255, 12);
    EXPECT_EQ(Pixel(6, 6), 0xFFFF0000u);
    // The shadow there is (256 - 128) × 128 >> 8 = 64 under the half-covered shape:
    // 128 + 64 × 127 / 255.
    EXPECT_NEAR(double(Pixel(16, 6) >> 24), 160, 2);
    EXPECT_EQ((Pixel(16, 6) >> 16) & 0xFF, 128u);
    // Without knockout the shadow is the shape's own coverage, twice as strong: 128 + 128 × 127 / 255.
    std::fill(m_pixels.begin(), m_pixels.end(), 0);
    DrawShape(ZtGRectangle{4, 4, 16, 8}, DropShadow(0xFF000000, 0, 0, 0, 0, false), 128.0f / 255, 12);
    EXPECT_NEAR(double(Pixel(16, 6) >> 24), 192, 2);
}

TEST_F(LayerEffectsTest, InnerShadowOfSizeZeroShowsNothingInASolidShape)
{
    ZtGLayerEffects t_effects{};
    t_effects.flags = kZtGLayerEffectInnerShadow;
    t_effects.inner_shadow = ZtGInnerShadowEffect{0xFF0000FF, kZtGBlendModeSourceOver, 0, 0, 0, 0, false};
    DrawShape(ZtGRectangle{4, 4, 8, 8}, t_effects);
    for (uint32_t y = 4; y < 12; y++)
        for (uint32_t x = 4; x < 12; x++)
            ASSERT_EQ(Pixel(x, y), 0xFFFF0000u) << x << "," << y;
    // With an offset the inverted blur shows along the far edges.
    std::fill(m_pixels.begin(), m_pixels.end(), 0);
    t_effects.inner_shadow.x_offset = 2;
    DrawShape(ZtGRectangle{4, 4, 8, 8}, t_effects);
    EXPECT_EQ(Pixel(4, 6), 0xFF0000FFu);
    EXPECT_EQ(Pixel(5, 6), 0xFF0000FFu);
    EXPECT_EQ(Pixel(6, 6), 0xFFFF0000u);
    EXPECT_EQ(Pixel(13, 6), 0u);
}

TEST_F(LayerEffectsTest, SolidGlowBandReachesThreePixels)
{
    ZtGLayerEffects t_effects{};
    t_effects.flags = kZtGLayerEffectOuterGlow;
    t_effects.outer_glow = ZtGOuterGlowEffect{0xFF00FF00, kZtGBlendModeSourceOver, 4, 1, false};
    DrawShape(ZtGRectangle{10, 10, 6, 6}, t_effects);
    EXPECT_EQ(Pixel(12, 12), 0xFFFF0000u);
    EXPECT_EQ(Pixel(18, 12), 0xFF00FF00u); // 3 beyond the edge
    EXPECT_EQ(Pixel(19, 12), 0u);          // 4 beyond: not inside the circle
    EXPECT_EQ(Pixel(7, 12), 0xFF00FF00u);
    EXPECT_EQ(Pixel(6, 12), 0u);
    EXPECT_EQ(Pixel(17, 17), 0xFF00FF00u); // (2, 2) from the corner
    EXPECT_EQ(Pixel(18, 18), 0u);          // (3, 3): 18 is not below 16
}

TEST_F(LayerEffectsTest, ColourOverlayRecoloursTheShape)
{
    ZtGLayerEffects t_effects{};
    t_effects.flags = kZtGLayerEffectColorOverlay;
    t_effects.color_overlay = ZtGColorOverlayEffect{0xFF2040C0, kZtGBlendModeSourceOver};
    DrawShape(ZtGRectangle{4, 4, 8, 8}, t_effects);
    EXPECT_EQ(Pixel(4, 4), 0xFF2040C0u);
    EXPECT_EQ(Pixel(11, 11), 0xFF2040C0u);
    EXPECT_EQ(Pixel(12, 12), 0u);
}

TEST_F(LayerEffectsTest, HalfOpacityLayerIsCompositedOnce)
{
    ZtGContextSetOpacity(m_context, 0.5f);
    DrawShape(ZtGRectangle{4, 4, 8, 8}, DropShadow(0xFF000000, 0, 0, 2, 0, false));
    // Shape over shadow, then the group at half: not half a shadow under half a shape.
    EXPECT_NEAR(double(Pixel(8, 8) >> 24), 128, 1);
    EXPECT_NEAR(double((Pixel(8, 8) >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(double(Pixel(13, 8) >> 24), 128, 1); // shadow alone
    EXPECT_EQ(Pixel(13, 8) & 0xFFFFFF, 0u);
}

TEST_F(LayerEffectsTest, FailedBlurSkipsOnlyItsEffect)
{
    ZtGLayerEffects t_effects = DropShadow(0xFF000000, 0, 0, 4, 0, false);
    t_effects.flags |= kZtGLayerEffectOuterGlow;
    t_effects.outer_glow = ZtGOuterGlowEffect{0xFF00FF00, kZtGBlendModeSourceOver, 2, 1, false};
    // Each allocation of the layer's end in turn fails; the shape is always drawn and the context stays
    // valid, and some failure loses the shadow alone.
    bool t_shadow_alone = false;
    for (uint64_t n = 1; n <= 12; n++) {
        std::fill(m_pixels.begin(), m_pixels.end(), 0);
        ZtGContextBeginWithEffects(m_context, ZtGRectangle{10, 10, 6, 6}, t_effects);
        ZtGContextSetFillRGBAColor(m_context, 1, 0, 0, 1);
        ZtGContextAddRectangle(m_context, ZtGRectangle{10, 10, 6, 6});
        ZtGContextFill(m_context);
        ZtMemoryDebugFailAt(n);
        ZtGContextEndLayer(m_context);
        ZtMemoryDebugFailAt(0);
        ZtErrorRef t_error = nullptr;
        if (ZtErrorCatch(t_error)) ZtValueRelease(t_error);
        ASSERT_TRUE(ZtGContextIsValid(m_context));
        EXPECT_EQ(Pixel(12, 12), 0xFFFF0000u) << n;
        bool t_glow = Pixel(9, 12) == 0xFF00FF00u, t_shadow = Pixel(19, 12) == 0xFF000000u;
        if (t_glow && !t_shadow) t_shadow_alone = true;
    }
#if ZT_DEBUG_ALLOC
    EXPECT_TRUE(t_shadow_alone);
#else
    (void)t_shadow_alone;
#endif
}

// A card of three objects with a soft drop shadow, a soft outer glow and an inner shadow.
void DrawEffectsCard(ZtGContextRef context)
{
    ZtGContextSetFillRGBAColor(context, 0.95f, 0.95f, 0.9f, 1);
    ZtGContextAddRectangle(context, ZtGRectangle{0, 0, 96, 40});
    ZtGContextFill(context);
    ZtGLayerEffects t_shadow = DropShadow(0xA0000000, 4, 0.2f, 3, 3, false);
    ZtGLayerEffects t_glow{};
    t_glow.flags = kZtGLayerEffectOuterGlow;
    t_glow.outer_glow = ZtGOuterGlowEffect{0xFFFFC000, kZtGBlendModeSourceOver, 5, 0.3f, false};
    ZtGLayerEffects t_inner{};
    t_inner.flags = kZtGLayerEffectInnerShadow;
    t_inner.inner_shadow = ZtGInnerShadowEffect{0xC0000040, kZtGBlendModeSourceOver, 3, 0, 2, 2, false};
    const ZtGLayerEffects* kEffects[] = {&t_shadow, &t_glow, &t_inner};
    for (int i = 0; i < 3; i++) {
        ZtGRectangle t_shape{float(8 + 30 * i), 8, 20, 20};
        ZtGContextBeginWithEffects(context, t_shape, *kEffects[i]);
        ZtGContextSetFillRGBAColor(context, 0.2f, 0.5f, 0.9f, 1);
        ZtGContextAddRoundedRectangle(context, t_shape, 6, 6);
        ZtGContextFill(context);
        ZtGContextEndLayer(context);
    }
}

TEST_F(LayerEffectsTest, EffectsCardMatchesTheStoredPicture)
{
    constexpr int kWidth = 96, kHeight = 40;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> t_surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight), cairo_surface_destroy);
    ZtGContextRef t_context = nullptr;
    ASSERT_TRUE(ZtGContextCreateWithPixels(kWidth, kHeight,
                                           uint32_t(cairo_image_surface_get_stride(t_surface.get())),
                                           cairo_image_surface_get_data(t_surface.get()), true, t_context));
    DrawEffectsCard(t_context);
    EXPECT_TRUE(ZtGContextIsValid(t_context));
    ZtGContextRelease(t_context);
    cairo_surface_mark_dirty(t_surface.get());
    if (const char* t_output = std::getenv("ZT_EFFECTS_PICTURE_OUTPUT"))
        cairo_surface_write_to_png(t_surface.get(), t_output);

    std::string t_here = ZtTestSourcePath("engine/graphics/layer/layer_effects_test.cpp");
    std::string t_path = t_here.substr(0, t_here.rfind('/')) + "/fixtures/effects.png";
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> t_stored(
        cairo_image_surface_create_from_png(t_path.c_str()), cairo_surface_destroy);
    ASSERT_EQ(cairo_surface_status(t_stored.get()), CAIRO_STATUS_SUCCESS) << t_path;
    // The shapes' antialiased edges are the rasterizer's: a rounding step apart between builds.
    int t_worst = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            uint32_t a =
                reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(t_surface.get()) +
                                                  y * cairo_image_surface_get_stride(t_surface.get()))[x];
            uint32_t b =
                reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(t_stored.get()) +
                                                  y * cairo_image_surface_get_stride(t_stored.get()))[x];
            for (int t_shift = 0; t_shift < 32; t_shift += 8)
                t_worst =
                    std::max(t_worst, std::abs(int((a >> t_shift) & 0xFF) - int((b >> t_shift) & 0xFF)));
        }
    EXPECT_LE(t_worst, 2);
}

} // namespace
