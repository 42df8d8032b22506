/*
 * Checks how platform text is measured, drawn and turned into outlines, using system font handles
 * and the pixels of a small context. The fixture owns the fonts and the context until the test
 * ends; a drawing test calls MakeContext first, then sets its state, draws and reads the result
 * back through Pixel. Measuring needs no context: Measure goes through the width cache, whose
 * entry count tells a hit from a miss, while direct calls to ZtGPlatformTextMeasure compare widths
 * between fonts. Text lengths are passed in bytes, two for each UTF-16 unit.
 */
#include "engine/graphics/layer/platform_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/layer/cache_table.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/layer/context_private.h"
#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/private_fonts.h"

namespace {

class PlatformText : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ZtTestUsePrivateFonts();
        ASSERT_TRUE(ZtGraphicsInitialize());
    }
    void TearDown() override
    {
        // The ZtGTextFont values carry the bare handle, so the fonts are kept until the test is
        // over and deleted here.
        for (HFONT t_font : m_fonts)
            DeleteObject(t_font);
        ZtGContextRelease(m_context);
    }

    ZtGTextFont Font(const char16_t* face, uint16_t em, bool ideal = false)
    {
        LOGFONTW t_logfont{};
        // A negative height asks GDI for the em height; a positive one would mean the whole cell
        // and give smaller glyphs.
        t_logfont.lfHeight = -LONG(em);
        t_logfont.lfWeight = FW_NORMAL;
        std::u16string t_face(face);
        // Copies the terminating zero too. lfFaceName has room for 32 units including it, so a
        // face name may have at most 31.
        std::memcpy(t_logfont.lfFaceName, t_face.c_str(), (t_face.size() + 1) * sizeof(WCHAR));
        HFONT t_font = CreateFontIndirectW(&t_logfont);
        EXPECT_NE(t_font, nullptr);
        m_fonts.push_back(t_font);
        return ZtGTextFont{t_font, em, 0, 0, 0, 0, ideal};
    }

    // A context of 120 × 40 whose left `opaque_columns` are opaque white, the rest transparent.
    void MakeContext(uint32_t opaque_columns)
    {
        ASSERT_TRUE(ZtGContextCreate(kWidth, kHeight, true, m_context));
        auto* t_pixels = static_cast<uint32_t*>(ZtGContextGetPixelPtr(m_context));
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                t_pixels[y * kWidth + x] = x < opaque_columns ? 0xFFFFFFFFu : 0;
    }

    // Reads a premultiplied pixel with alpha in the top byte. Rows are taken as kWidth pixels with
    // no padding, just as MakeContext writes them.
    uint32_t Pixel(uint32_t x, uint32_t y)
    {
        return static_cast<uint32_t*>(ZtGContextGetPixelPtr(m_context))[y * kWidth + x];
    }

    static constexpr uint32_t kWidth = 120, kHeight = 40;
    ZtGContextRef m_context = nullptr;
    std::vector<HFONT> m_fonts;
};

// Measures without a context, scaled by a across and d down. The length is doubled because the
// call takes bytes: the 11 characters of "cache probe" are passed as 22.
float Measure(const std::u16string& text, const ZtGTextFont& font, float a = 1, float d = 1)
{
    return ZtGContextMeasurePlatformText(nullptr, text.data(), uint32_t(text.size() * 2), font,
                                         ZtGAffineTransformMakeScale(a, d));
}

// The cache outlives a single test, so the tests compare this count with one taken earlier and
// never with a fixed number.
uint32_t CacheEntries()
{
    return ZtGTextCacheGet()->entry_count;
}

TEST_F(PlatformText, MeasuresGoThroughTheWidthCache)
{
    ZtGTextFont t_font = Font(u"DejaVu Sans", 14);
    uint32_t t_before = CacheEntries();
    float t_width = Measure(u"cache probe", t_font);
    EXPECT_GT(t_width, 0);
    EXPECT_EQ(CacheEntries(), t_before + 1);
    // Exact equality is meant: a hit has to return the very width that was stored.
    EXPECT_EQ(Measure(u"cache probe", t_font), t_width); // a hit
    EXPECT_EQ(CacheEntries(), t_before + 1);
    Measure(u"cache probe", t_font, 1, 2); // d alone changed: a miss
    EXPECT_EQ(CacheEntries(), t_before + 2);
    std::u16string t_long(35000, u'a'); // 70000 bytes: measured, never cached
    EXPECT_GT(Measure(t_long, t_font), 0);
    EXPECT_EQ(CacheEntries(), t_before + 2);
    // Empty text and a null pointer with a non-zero length both measure 0.
    EXPECT_EQ(Measure(u"", t_font), 0);
    EXPECT_EQ(ZtGContextMeasurePlatformText(nullptr, nullptr, 4, t_font, ZtGAffineTransformMakeIdentity()),
              0);
}

TEST_F(PlatformText, AKeyThatCannotBeMadeStillMeasuresUncached)
{
    ZtGTextFont t_font = Font(u"DejaVu Sans", 15);
    uint32_t t_before = CacheEntries();
    // Armed after the font and the count have been obtained, so that the failure falls inside
    // Measure. Setting it back to 0 lets the later measure allocate normally.
    ZtMemoryDebugFailAt(1); // the key
    float t_width = Measure(u"uncached probe", t_font);
    ZtMemoryDebugFailAt(0);
    EXPECT_FALSE(ZtErrorIsPending()) << "the cache's failure must not leave its error behind";
    EXPECT_EQ(CacheEntries(), t_before);
    EXPECT_GT(t_width, 0);
    // With memory available again the same text gives the same width, and this time it is entered
    // in the cache.
    EXPECT_EQ(Measure(u"uncached probe", t_font), t_width);
    EXPECT_EQ(CacheEntries(), t_before + 1);
    uint32_t t_round = 0;
    ZtTestFailEachAllocation([&] {
        // The text changes with every round, "fail probe a", then "fail probe b", because a
        // repeated one could be found in the cache and skip the allocations that are meant to
        // fail.
        std::u16string t_text = u"fail probe " + std::u16string(1, char16_t(u'a' + t_round++));
        return Measure(t_text, t_font) > 0;
    });
}

TEST_F(PlatformText, IdealMeasureIsLinearInSize)
{
    const std::u16string t_text = u"Ideal widths scale";
    float t_small = ZtGPlatformTextMeasure(t_text.data(), uint32_t(t_text.size() * 2),
                                           Font(u"DejaVu Sans", 12, true), ZtGAffineTransformMakeIdentity());
    float t_large = ZtGPlatformTextMeasure(t_text.data(), uint32_t(t_text.size() * 2),
                                           Font(u"DejaVu Sans", 36, true), ZtGAffineTransformMakeIdentity());
    EXPECT_GT(t_small, 0);
    // 36 is three times 12, and ideal widths must follow that ratio to within float rounding.
    EXPECT_FLOAT_EQ(t_large, 3 * t_small);
    // Without the ideal flag the width need not scale exactly; it has to lie within 8 % of the
    // ideal one.
    float t_hinted = ZtGPlatformTextMeasure(t_text.data(), uint32_t(t_text.size() * 2),
                                            Font(u"DejaVu Sans", 36), ZtGAffineTransformMakeIdentity());
    EXPECT_NEAR(t_hinted, t_large, t_large * 0.08f);
    // A fixed advance is the whole ideal measure.
    ZtGTextFont t_fixed = Font(u"DejaVu Sans Mono", 12, true);
    t_fixed.fixed_advance = 7;
    // Four characters in 8 bytes, each advancing 7, give 28; neither the glyphs nor the size of 12
    // play a part.
    EXPECT_EQ(ZtGPlatformTextMeasure(u"abcd", 8, t_fixed, ZtGAffineTransformMakeIdentity()), 28);
}

// One ground and one text colour. Columns below opaque_columns are opaque white, the rest
// transparent, and the two sides are checked by different rules.
struct DrawCase
{
    const char* name;
    uint32_t opaque_columns; // of 120
    float r, g, b, a;
};

class PlatformTextDraw : public PlatformText, public ::testing::WithParamInterface<DrawCase>
{};

TEST_P(PlatformTextDraw, CoverageBecomesValidPremultipliedPixels)
{
    const DrawCase& c = GetParam();
    MakeContext(c.opaque_columns);
    ZtGContextSetFillRGBAColor(m_context, c.r, c.g, c.b, c.a);
    const std::u16string t_text = u"Mixed WWW";
    ZtGContextDrawPlatformText(m_context, t_text.data(), uint32_t(t_text.size() * 2), 4, 28,
                               Font(u"DejaVu Sans", 20), false);
    ASSERT_TRUE(ZtGContextIsValid(m_context));
    // Full coverage cannot give more than the colour's own alpha: 0.5 becomes 127 after
    // truncation, 1 becomes 255.
    uint32_t t_alpha_limit = uint32_t(c.a * 255);
    uint32_t t_inked_opaque = 0, t_inked_clear = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint32_t p = Pixel(x, y), t_a = p >> 24;
            // In a valid premultiplied pixel no colour channel exceeds the alpha.
            ASSERT_LE((p >> 16) & 0xFF, t_a) << x << "," << y;
            ASSERT_LE((p >> 8) & 0xFF, t_a);
            ASSERT_LE(p & 0xFF, t_a);
            if (x < c.opaque_columns) {
                // Over the opaque ground the text is drawn opaque, whatever the colour's alpha.
                ASSERT_EQ(t_a, 255u);
                // Adds 1 for each pixel that is no longer white. This would miss white text, but
                // the white case has no opaque columns.
                t_inked_opaque += p != 0xFFFFFFFFu;
            } else {
                ASSERT_LE(t_a, t_alpha_limit);
                t_inked_clear += t_a != 0;
            }
        }
    // A side without columns has nothing to count. On the others, the minimum keeps the checks
    // above from passing on a blank drawing.
    if (c.opaque_columns > 0) {
        EXPECT_GT(t_inked_opaque, 20u);
    }
    if (c.opaque_columns < kWidth) {
        EXPECT_GT(t_inked_clear, 20u);
    }
    // Nothing above the cell or left of the first glyph's overhang.
    for (uint32_t x = 0; x < kWidth; ++x)
        EXPECT_TRUE(Pixel(x, 0) == 0xFFFFFFFFu || Pixel(x, 0) == 0) << x;
}

// The cases with 50 or 60 opaque columns put the border inside the text, so a single draw has to
// handle both grounds.
const DrawCase kDrawCases[] = {
    {"BlackOnOpaque", 120, 0, 0, 0, 1},    {"WhiteOnTransparent", 0, 1, 1, 1, 1},
    {"BlackOnTransparent", 0, 0, 0, 0, 1}, {"BlackOverMixed", 60, 0, 0, 0, 1},
    {"YellowOverMixed", 50, 1, 1, 0, 1},   {"HalfAlphaOverMixed", 60, 1, 0.2f, 0, 0.5f},
};

// The names become part of the test names, where googletest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Grounds, PlatformTextDraw, ::testing::ValuesIn(kDrawCases),
                         [](const ::testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

TEST_F(PlatformText, WhiteOnTransparentIsWhiteWithCoverageAsAlpha)
{
    MakeContext(0);
    ZtGContextSetFillRGBAColor(m_context, 1, 1, 1, 1);
    ZtGContextDrawPlatformText(m_context, u"Hi", 4, 4, 28, Font(u"DejaVu Sans", 24), false);
    uint32_t t_full = 0, t_partial = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint32_t p = Pixel(x, y), t_a = p >> 24;
            // The multiplication repeats the alpha in all four bytes: 0x80 gives 0x80808080, which
            // is white at that alpha, premultiplied.
            ASSERT_EQ(p, t_a * 0x01010101u);
            t_full += t_a == 255;
            t_partial += t_a != 0 && t_a != 255;
        }
    // Both solid interiors and soft edges must appear; a drawing without antialiasing would fail
    // the second check.
    EXPECT_GT(t_full, 30u);
    EXPECT_GT(t_partial, 5u);
}

TEST_F(PlatformText, IdealFontsFillOutlinesAndKeepTheAntialiasFlag)
{
    MakeContext(120);
    ZtGContextSetShouldAntialias(m_context, false);
    ZtGContextDrawPlatformText(m_context, u"O", 2, 4, 30, Font(u"DejaVu Sans", 24, true), false);
    EXPECT_TRUE(ZtGContextIsValid(m_context));
    // Ideal text is antialiased even with the flag off, so the draw must leave the caller's
    // setting as it found it.
    EXPECT_FALSE(m_context->state->antialias);
    uint32_t t_grey = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint32_t t_red = (Pixel(x, y) >> 16) & 0xFF;
            t_grey += t_red != 0 && t_red != 255; // edges antialiased all the same
        }
    EXPECT_GT(t_grey, 5u);
}

TEST_F(PlatformText, OutlinesAndInkBoundsLieInTheCell)
{
    ZtGTextFont t_font = Font(u"DejaVu Sans", 20);
    // The returned path is immutable and belongs to the caller, who releases it.
    ZtGPathRef t_path = ZtGPlatformTextToPath(u"HO", 4, t_font);
    ASSERT_NE(t_path, nullptr);
    EXPECT_FALSE(ZtGPathIsMutable(t_path));
    ZtGRectangle t_box;
    ASSERT_TRUE(ZtGPathGetBoundingBox(t_path, t_box));
    ZtGPathRelease(t_path);
    ZtGRectangle t_ink = ZtGPlatformTextGetImageBounds(u"HO", 4, t_font, ZtGAffineTransformMakeIdentity());
    // Cap height of the face is about 0.73 em, above the baseline; "O" overshoots it a little.
    for (const ZtGRectangle& r : {t_box, t_ink}) {
        // 0.73 of an em of 20 is 14.6, so the top lies near -15: y grows downwards and the
        // baseline is at 0.
        EXPECT_NEAR(r.y, -15, 1.5);
        EXPECT_NEAR(r.y + r.height, 0, 1.5);
        EXPECT_GE(r.x, 0);
        EXPECT_LT(r.x, 3);
        // The right edge of the ink is compared with the advance width, from which it may differ
        // by the side bearing.
        EXPECT_NEAR(r.x + r.width, Measure(u"HO", t_font), 3);
    }
}

TEST_F(PlatformText, TurnedAndScaledTextStillLandsInItsCell)
{
    // The name appears in failure messages. The fractional shift moves the text origin off the
    // pixel grid, from (10, 20) to (10.4, 20.7).
    const struct
    {
        const char* name;
        ZtGAffineTransform transform;
    } cases[] = {
        {"scaled", ZtGAffineTransformMakeScale(1.5f, 1.5f)},
        {"turned", ZtGAffineTransformMakeRotation(-20)},
        {"fractional", ZtGAffineTransformMakeTranslation(0.4f, 0.7f)},
    };
    for (const auto& c : cases) {
        MakeContext(120);
        ZtGContextConcatCTM(m_context, c.transform);
        ZtGContextSetFillRGBAColor(m_context, 0, 0, 0, 1);
        ZtGContextDrawPlatformText(m_context, u"Tilt", 8, 10, 20, Font(u"DejaVu Sans", 14), false);
        EXPECT_TRUE(ZtGContextIsValid(m_context)) << c.name;
        uint32_t t_inked = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                t_inked += Pixel(x, y) != 0xFFFFFFFFu;
        EXPECT_GT(t_inked, 20u) << c.name;
        ZtGContextRelease(m_context);
        // The next round makes a new context, and after the last one TearDown releases m_context
        // again, so it must not keep the released pointer.
        m_context = nullptr;
    }
}

TEST_F(PlatformText, NothingVisibleLeavesTheContextValid)
{
    MakeContext(120);
    ZtGContextSetFillRGBAColor(m_context, 0, 0, 0, 1);
    // The first draw lies far to the left and the second far below the 40 rows. Text that misses
    // the context entirely is not an error and must leave all pixels untouched.
    ZtGContextDrawPlatformText(m_context, u"Far", 6, -500, 20, Font(u"DejaVu Sans", 20), false);
    ZtGContextDrawPlatformText(m_context, u"Far", 6, 10, 500, Font(u"DejaVu Sans", 20), false);
    EXPECT_TRUE(ZtGContextIsValid(m_context));
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            ASSERT_EQ(Pixel(x, y), 0xFFFFFFFFu);
}

} // namespace
