// Paints, the current path and the drawing operations of graphics contexts, checked on pixels read
// back from the context's raster; and a small scene compared with a stored picture.

#include "engine/graphics/layer/context_draw.h"

#include <cairo.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "tests/support/test_paths.h"

namespace {

// Side of the square raster in pixels. The stride passed at creation and the index in Pixel both
// derive from it, and several tests draw lines or rectangles that reach exactly to 32.
constexpr uint32_t kSize = 32;

// Pixels read as 0xAARRGGBB, so the alpha is the top byte: 0x7F007F00 gives 0x7F.
uint32_t Alpha(uint32_t pixel)
{
    return pixel >> 24;
}

// Each test draws into a zeroed 32 × 32 raster that the fixture itself owns. The context writes
// straight into m_pixels, so Pixel sees a drawing as soon as the call returns, with no flush or
// copy in between. The library is initialized once for the whole suite, and a new context is made
// for each test, so colours, clips, matrices and an invalid state do not carry over.
class ContextDrawTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtGraphicsInitialize()); }
    static void TearDownTestSuite() { ZtGraphicsFinalize(); }

    void SetUp() override { Reset(); }
    // Reset calls this too, so the pointer is cleared after the release; otherwise the next
    // teardown would release the same context again.
    void TearDown() override
    {
        ZtGContextRelease(m_context);
        m_context = nullptr;
    }

    // Gives a table-driven test a clean start for each case. The old context goes first because it
    // still refers to m_pixels, which is rewritten next. The new one is back at the default state:
    // opaque black fill, identity matrix, no clip.
    void Reset()
    {
        TearDown();
        m_pixels.assign(kSize * kSize, 0);
        ASSERT_TRUE(ZtGContextCreateWithPixels(kSize, kSize, kSize * 4, m_pixels.data(), true, m_context));
    }

    // Rows are packed without padding, so (1, 2) is element 2 * 32 + 1 = 65. Coordinates are not
    // range-checked; both must stay below kSize.
    uint32_t Pixel(uint32_t x, uint32_t y) const { return m_pixels[y * kSize + x]; }

    // Fills with whatever paint, blend mode, matrix and clip are current. The fill uses up the
    // path, so successive calls do not accumulate rectangles. The expectation makes it unfit for
    // cases where the fill should fail.
    void FillRect(float x, float y, float width, float height)
    {
        ZtGContextAddRectangle(m_context, ZtGRectangle{x, y, width, height});
        EXPECT_TRUE(ZtGContextFill(m_context));
    }

    // Must keep its storage while m_context lives, since the context was given the address of the
    // data.
    std::vector<uint32_t> m_pixels;
    ZtGContextRef m_context = nullptr;
};

// An image of the given pixels (premultiplied), width × height.
ZtGImageRef MakeImage(uint32_t width, uint32_t height, std::vector<uint32_t> pixels,
                      uint32_t format = kZtGRasterFormatPremultiplied)
{
    // The stride of width * 4 fits 32-bit formats; the alpha-only test describes its raster
    // itself. The caller owns the returned reference and releases it.
    ZtGImageRef t_image = nullptr;
    EXPECT_TRUE(
        ZtGImageCreateWithRaster(ZtGRaster{format, width, height, width * 4, pixels.data()}, t_image));
    return t_image;
}

TEST_F(ContextDrawTest, PatternTakesTheColoursAlphaAndAColourDropsIt)
{
    ZtGImageRef t_image = MakeImage(1, 1, {0xFF00FF00});
    // Only the alpha of this red should survive the pattern. Opaque green at 0.5 gives 0.5 × 255 =
    // 127.5, truncated to 0x7F, in both the alpha and the premultiplied green, with no red left.
    ZtGContextSetFillRGBAColor(m_context, 1, 0, 0, 0.5f);
    ZtGContextSetFillPattern(m_context, t_image, ZtGAffineTransformMakeIdentity(), kZtGImageFilterNone);
    FillRect(0, 0, 4, 4);
    EXPECT_EQ(Pixel(1, 1), 0x7F007F00u);
    // Setting a colour replaces the pattern, so the next rectangle must be plain blue. Each step
    // paints a separate area, which keeps source-over mixing out of the expected values.
    ZtGContextSetFillRGBAColor(m_context, 0, 0, 1, 1);
    FillRect(8, 8, 4, 4);
    EXPECT_EQ(Pixel(9, 9), 0xFF0000FFu);
    // An invalid image leaves the plain colour.
    ZtGContextSetFillPattern(m_context, nullptr, ZtGAffineTransformMakeIdentity(), kZtGImageFilterNone);
    FillRect(16, 16, 4, 4);
    EXPECT_EQ(Pixel(17, 17), 0xFF0000FFu);
    EXPECT_TRUE(ZtGContextIsValid(m_context));
    ZtGImageRelease(t_image);
}

TEST_F(ContextDrawTest, PatternRepeatsUnderItsTransform)
{
    ZtGImageRef t_image = MakeImage(2, 1, {0xFFFF0000, 0xFF0000FF});
    // Shifted right by one, device column 0 falls on image column -1, which wraps to column 1, the
    // blue one. The shift is a whole pixel, so even the high filter has to return unmixed colours.
    ZtGContextSetFillPattern(m_context, t_image, ZtGAffineTransformMakeTranslation(1, 0),
                             kZtGImageFilterHigh);
    FillRect(0, 0, 8, 1);
    const uint32_t kExpected[] = {0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000};
    for (uint32_t x = 0; x < 4; x++)
        EXPECT_EQ(Pixel(x, 0), kExpected[x]) << x;
    ZtGImageRelease(t_image);
}

// Pixels whose x + y is odd are painted. The rectangle starts at (10, 10), where the sum is 20, so
// its first pixel stays as it was and (11, 10) is red.
TEST_F(ContextDrawTest, StippledFillIsACheckerboardStartingUntouched)
{
    struct Case
    {
        bool antialias;
        ZtGBlendMode mode;
    };
    // The plain mode goes through the rasterizer's mask, source in through the layer's own blending.
    const Case kCases[] = {{false, 2}, {true, 2}, {false, 3}};
    for (const Case& t_case : kCases) {
        Reset();
        // Source in paints only where the destination has alpha, so that case needs an opaque
        // base; on the cleared raster nothing would show. It is filled before the blend mode and
        // the stipple are set, while the paint is still plain black.
        if (t_case.mode == 3) FillRect(0, 0, 32, 32);
        ZtGContextSetShouldAntialias(m_context, t_case.antialias);
        ZtGContextSetBlendMode(m_context, t_case.mode);
        ZtGContextSetFillRGBAColor(m_context, 1, 0, 0, 1);
        ZtGContextSetFillPaintStyle(m_context, kZtGPaintStyleStippled);
        FillRect(10, 10, 6, 4);
        // Skipped pixels must keep the base: opaque black for source in, transparent for the plain
        // mode.
        uint32_t t_untouched = t_case.mode == 3 ? 0xFF000000 : 0;
        for (uint32_t y = 10; y < 14; y++)
            for (uint32_t x = 10; x < 16; x++)
                EXPECT_EQ(Pixel(x, y), ((x + y) & 1) ? 0xFFFF0000 : t_untouched) << x << "," << y;
        EXPECT_EQ(Pixel(16, 10), t_untouched);
        EXPECT_EQ(Pixel(9, 11), t_untouched);
    }
}

TEST_F(ContextDrawTest, OneWideAntialiasedStrokesGetAHairMore)
{
    struct Case
    {
        bool antialias;
        bool edges_touched;
    };
    const Case kCases[] = {{true, true}, {false, false}};
    for (const Case& t_case : kCases) {
        Reset();
        // Stretched twenty times, a line of width 1 at y = 1 covers rows 10 to 29; 1.01 reaches a
        // tenth of a pixel into rows 9 and 30.
        ZtGContextScaleCTM(m_context, 1, 20);
        // Widening to 1.01 makes the stroke 20.2 rows high, from 9.9 to 30.1. With antialiasing
        // the outer rows get a faint alpha. Without it the centres of those rows, 9.5 and 30.5,
        // lie outside the stroke and the rows stay empty.
        ZtGContextSetShouldAntialias(m_context, t_case.antialias);
        ZtGContextSetStrokeWidth(m_context, 1);
        ZtGContextAddLine(m_context, 0, 1, 32, 1);
        ASSERT_TRUE(ZtGContextStroke(m_context));
        EXPECT_EQ(Alpha(Pixel(10, 10)), 255u);
        EXPECT_EQ(Alpha(Pixel(10, 29)), 255u);
        EXPECT_EQ(Alpha(Pixel(10, 9)) != 0, t_case.edges_touched);
        EXPECT_EQ(Alpha(Pixel(10, 30)) != 0, t_case.edges_touched);
        // Holds for both cases: row 9 is covered by a tenth or not at all, so a full alpha would
        // mean a stroke widened by far too much.
        EXPECT_LT(Alpha(Pixel(10, 9)), 255u);
    }
}

TEST_F(ContextDrawTest, OddDashListsRepeatTwice)
{
    const float kLengths[] = {4, 2, 1};
    // An odd list is doubled to 4, 2, 1, 4, 2, 1, because on and off lengths have to pair up. One
    // period is then 14 pixels, and the line of 28 shows exactly two.
    ZtGContextSetStrokeDashes(m_context, 0, kLengths, 3);
    ZtGContextSetStrokeWidth(m_context, 1);
    // Butt caps end each dash at its exact length; round or square ones would spill into the gaps
    // and blur the pattern.
    ZtGContextSetStrokeCapStyle(m_context, kZtGCapStyleButt);
    // At y = 0.5 a stroke of width 1 covers row 0 exactly, so each pixel is either on or off. The
    // later strokes use rows 2 and 4, which are still blank.
    ZtGContextAddLine(m_context, 0, 0.5f, 28, 0.5f);
    ASSERT_TRUE(ZtGContextStroke(m_context));
    // 4 on, 2 off, 1 on, 4 off, 2 on, 1 off, then again.
    const char kPattern[] = "11110010000110"
                            "11110010000110";
    for (uint32_t x = 0; x < 28; x++)
        EXPECT_EQ(Alpha(Pixel(x, 0)) != 0, kPattern[x] == '1') << x;

    // Solid again with no lengths; lengths that cannot dash invalidate.
    ZtGContextSetStrokeDashes(m_context, 0, nullptr, 0);
    ZtGContextAddLine(m_context, 0, 2.5f, 28, 2.5f);
    ASSERT_TRUE(ZtGContextStroke(m_context));
    // Column 5 was in the first gap of the dashed line, so full alpha here shows that the dashes
    // are really gone.
    EXPECT_EQ(Alpha(Pixel(5, 2)), 255u);
    const float kZeros[] = {0, 0};
    // Lengths adding up to zero have no period to repeat. Setting them makes the stroke fail and
    // the context invalid. This comes last because an invalid context draws nothing more.
    ZtGContextSetStrokeDashes(m_context, 0, kZeros, 2);
    ZtGContextAddLine(m_context, 0, 4.5f, 28, 4.5f);
    EXPECT_FALSE(ZtGContextStroke(m_context));
    EXPECT_FALSE(ZtGContextIsValid(m_context));
}

TEST_F(ContextDrawTest, HairlinesAreOnePixelWhateverTheScale)
{
    ZtGContextScaleCTM(m_context, 4, 4);
    // No width is set, so this is the default stroke. Under the scale of 4 the line lies at 2.125
    // × 4 = 8.5, the middle of row 8. A stroke of width 1 would be four pixels high, from 6.5 to
    // 10.5, and would fill rows 7 and 9 as well.
    ZtGContextAddLine(m_context, 0, 2.125f, 8, 2.125f);
    ASSERT_TRUE(ZtGContextStroke(m_context));
    EXPECT_EQ(Alpha(Pixel(4, 8)), 255u);
    EXPECT_EQ(Alpha(Pixel(4, 7)), 0u);
    EXPECT_EQ(Alpha(Pixel(4, 9)), 0u);
}

TEST_F(ContextDrawTest, ImagesAreResampledOnlyWhenTheyChangeSize)
{
    // Columns alternate red and blue: resampling would mix them.
    constexpr uint32_t kImage = 8;
    std::vector<uint32_t> t_pixels(kImage * kImage);
    for (uint32_t i = 0; i < t_pixels.size(); i++)
        t_pixels[i] = (i % kImage) % 2 ? 0xFF0000FF : 0xFFFF0000;
    // Shared by all cases: Reset replaces the context and leaves the image alone.
    ZtGImageRef t_image = MakeImage(kImage, kImage, t_pixels);
    struct Case
    {
        ZtGRectangle destination;
        bool resampled;
    };
    // At its own size the image must land on whole pixels even when the destination has fractions,
    // so 2.3 draws from column 2. Doubling the size is the case where the high filter blends
    // neighbouring columns.
    const Case kCases[] = {
        {{2, 2, 8, 8}, false},
        {{2.3f, 2.7f, 8, 8}, false},
        {{2, 2, 16, 16}, true},
    };
    for (const Case& t_case : kCases) {
        Reset();
        ZtGContextDrawImage(m_context, t_image, t_case.destination, kZtGImageFilterHigh);
        ASSERT_TRUE(ZtGContextIsValid(m_context));
        bool t_mixed = false, t_soft_edge = false;
        for (uint32_t y = 0; y < kSize; y++)
            for (uint32_t x = 0; x < kSize; x++) {
                uint32_t t_pixel = Pixel(x, y);
                // No source pixel has both red and blue, so one that does can come only from
                // blending two columns.
                t_mixed = t_mixed || ((t_pixel & 0x00FF0000) != 0 && (t_pixel & 0x000000FF) != 0);
                // Partial alpha would appear at the borders if the image were drawn at its
                // fractional position instead of being snapped.
                t_soft_edge = t_soft_edge || (Alpha(t_pixel) != 0 && Alpha(t_pixel) != 255);
            }
        EXPECT_EQ(t_mixed, t_case.resampled) << t_case.destination.x;
        if (!t_case.resampled) {
            // Image column 0 is red and lands on column 2, column 7 is blue and lands on column 9,
            // and column 10 is just past the image. Since all image rows are alike, these checks
            // hold whether 2.7 is snapped to row 2 or to row 3.
            EXPECT_FALSE(t_soft_edge);
            EXPECT_EQ(Pixel(2, 3), 0xFFFF0000u);
            EXPECT_EQ(Pixel(3, 3), 0xFF0000FFu);
            EXPECT_EQ(Pixel(9, 9), 0xFF0000FFu);
            EXPECT_EQ(Pixel(10, 3), 0u);
        }
    }
    ZtGImageRelease(t_image);
}

TEST_F(ContextDrawTest, ImagesDrawAtTheStateOpacity)
{
    ZtGImageRef t_image = MakeImage(2, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    // No layer is opened: the opacity applies directly to the image. White at 0.5 becomes 127 in
    // all four channels, as the colours are premultiplied.
    ZtGContextSetOpacity(m_context, 0.5f);
    ZtGContextDrawImage(m_context, t_image, ZtGRectangle{0, 0, 2, 2}, kZtGImageFilterNone);
    EXPECT_EQ(Pixel(1, 1), 0x7F7F7F7Fu);
    ZtGImageRelease(t_image);
}

TEST_F(ContextDrawTest, AlphaOnlyImagesPaintTheFillColour)
{
    // Two rows with a stride of 4 for a width of 2, so the last two bytes of each row are padding.
    // Reading them as pixels would put zeros where the second row's 64 and 255 belong.
    std::vector<uint8_t> t_coverage = {255, 128, 0, 0, 64, 255, 0, 0};
    ZtGImageRef t_image = nullptr;
    ASSERT_TRUE(
        ZtGImageCreateWithRaster(ZtGRaster{kZtGRasterFormatAlpha, 2, 2, 4, t_coverage.data()}, t_image));
    // The image supplies coverage and the fill supplies the colour. Coverage 128 over opaque red
    // gives 0x80 in both alpha and red, and 64 gives 0x40.
    ZtGContextSetFillRGBAColor(m_context, 1, 0, 0, 1);
    ZtGContextDrawImage(m_context, t_image, ZtGRectangle{0, 0, 2, 2}, kZtGImageFilterNone);
    EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(1, 0), 0x80800000u);
    EXPECT_EQ(Pixel(0, 1), 0x40400000u);
    EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
    ZtGImageRelease(t_image);
}

TEST_F(ContextDrawTest, NinePartDrawingRoundsTheCentreInward)
{
    // Columns 0-10 red, 11-29 green, 30-39 blue; rows the same in one colour each.
    constexpr uint32_t kImage = 40;
    // Each pixel takes the higher band of its column and row. In row 5, which is in band 0, the
    // colour therefore tells the column's band, and in column 5 it tells the row's. That lets the
    // checks below test each axis on its own.
    auto t_band = [](uint32_t i) { return i < 11 ? 0u : i < 30 ? 1u : 2u; };
    std::vector<uint32_t> t_pixels(kImage * kImage);
    const uint32_t kColours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (uint32_t y = 0; y < kImage; y++)
        for (uint32_t x = 0; x < kImage; x++)
            t_pixels[y * kImage + x] = kColours[std::max(t_band(x), t_band(y))];
    ZtGImageRef t_image = MakeImage(kImage, kImage, t_pixels);
    m_pixels.assign(kSize * kSize, 0);
    // The nine parts need a target larger than the fixture's raster, so m_context is pointed at a
    // 64 × 64 one. The old context must be released first, or its reference would be lost.
    ZtGContextRelease(m_context);
    std::vector<uint32_t> t_target(64 * 64);
    ASSERT_TRUE(ZtGContextCreateWithPixels(64, 64, 64 * 4, t_target.data(), true, m_context));
    // The centre spans 10.4 to 30.4 and is rounded inward to 11 and 30. That leaves 11 columns
    // before it and 40 - 30 = 10 after it, so the 19 centre columns stretch over target columns 11
    // to 53. Rounding outward would pull red or blue into the stretched part.
    ZtGContextDrawImageWithCenter(m_context, t_image, ZtGRectangle{10.4f, 10.4f, 20, 20},
                                  ZtGRectangle{0, 0, 64, 64}, kZtGImageFilterNone);
    ASSERT_TRUE(ZtGContextIsValid(m_context));
    // The corners keep their size: 11 pixels of red before, 10 of blue after the stretched centre.
    EXPECT_EQ(t_target[5 * 64 + 10], 0xFFFF0000u);
    EXPECT_EQ(t_target[5 * 64 + 11], 0xFF00FF00u);
    EXPECT_EQ(t_target[5 * 64 + 53], 0xFF00FF00u);
    EXPECT_EQ(t_target[5 * 64 + 54], 0xFF0000FFu);
    EXPECT_EQ(t_target[53 * 64 + 5], 0xFF00FF00u);
    EXPECT_EQ(t_target[54 * 64 + 5], 0xFF0000FFu);
    ZtGImageRelease(t_image);
}

TEST_F(ContextDrawTest, PixelsWithStraightAlphaArePremultiplied)
{
    // Red 0xFF at alpha 0x80 premultiplies to 255 × 128 / 255 = 0x80. The source is read again at
    // the end to show that the conversion does not write into the caller's buffer.
    std::vector<uint32_t> t_pixels(4, 0x80FF0000);
    ZtGContextDrawPixels(m_context, ZtGRaster{kZtGRasterFormatUnpremultiplied, 2, 2, 8, t_pixels.data()},
                         ZtGRectangle{0, 0, 2, 2}, kZtGImageFilterNone);
    EXPECT_EQ(Pixel(1, 1), 0x80800000u);
    EXPECT_EQ(t_pixels[0], 0x80FF0000u);
}

TEST_F(ContextDrawTest, CurrentPathLifecycle)
{
    // Nothing to fill: false, and the context stays valid.
    FillRect(0, 0, 2, 2);
    // The fill inside FillRect used up the path, so this second one finds nothing.
    EXPECT_FALSE(ZtGContextFill(m_context));
    EXPECT_TRUE(ZtGContextIsValid(m_context));
    EXPECT_EQ(ZtGContextCopyPath(m_context), nullptr);

    ZtGContextMoveTo(m_context, 4, 4);
    // With zero radii there is no curve to draw, but the arc still has to bring the path to its
    // end point, (8, 4).
    ZtGContextArcTo(m_context, 0, 0, 0, false, false, 8, 4);
    ZtGPathRef t_copy = ZtGContextCopyPath(m_context);
    ASSERT_NE(t_copy, nullptr);
    // The copy is a separate, immutable path with its own reference, released below.
    EXPECT_FALSE(ZtGPathIsMutable(t_copy));
    ZtGPoint t_last;
    ASSERT_TRUE(ZtGPathGetLastPoint(t_copy, t_last));
    EXPECT_EQ(t_last.x, 8);
    ZtGPathRelease(t_copy);

    // A second begin while a path is open invalidates.
    ZtGContextBeginPath(m_context);
    EXPECT_FALSE(ZtGContextIsValid(m_context));
}

TEST_F(ContextDrawTest, FillAndStrokeAndEvenOddFill)
{
    ZtGContextSetFillRule(m_context, kZtGFillRuleEvenOdd);
    ZtGContextAddRectangle(m_context, ZtGRectangle{0, 0, 12, 12});
    // With the even-odd rule the inner rectangle is enclosed twice and becomes a hole; the nonzero
    // rule would fill it if both run the same way round.
    ZtGContextAddRectangle(m_context, ZtGRectangle{4, 4, 4, 4});
    ZtGContextSetStrokeRGBAColor(m_context, 0, 0, 1, 1);
    // A width of 2 reaches one pixel to each side of an edge. The outer edges at 0 and 12 colour
    // columns 0 and 12, and the inner ones at 4 and 8 colour 3, 4, 7 and 8. Pixels (2, 2) and (6,
    // 6) stay clear of both and show the fill and the hole.
    ZtGContextSetStrokeWidth(m_context, 2);
    ASSERT_TRUE(ZtGContextFillAndStroke(m_context));
    EXPECT_EQ(Pixel(2, 2), 0xFF000000u);
    EXPECT_EQ(Pixel(6, 6), 0u); // the hole
    EXPECT_EQ(Pixel(0, 6), 0xFF0000FFu);
    EXPECT_EQ(Pixel(12, 6), 0xFF0000FFu);
    // Filling and stroking together still use up the path once, so nothing is left to stroke.
    EXPECT_FALSE(ZtGContextStroke(m_context));
}

TEST_F(ContextDrawTest, ClipWithTheCurrentPath)
{
    ZtGContextAddFullEllipse(m_context, 16, 16, 8, 8, 0);
    ASSERT_TRUE(ZtGContextClip(m_context));
    FillRect(0, 0, 32, 32);
    EXPECT_EQ(Pixel(16, 16), 0xFF000000u);
    // This pixel lies within the ellipse's bounding box but about 9.2 from its centre, beyond the
    // radius of 8. A clip to the box alone would let it through.
    EXPECT_EQ(Pixel(9, 9), 0u);
    EXPECT_EQ(Pixel(2, 16), 0u);
}

TEST_F(ContextDrawTest, DeviceMaskIgnoresTheMatrix)
{
    void* t_block;
    ASSERT_TRUE(ZtMemoryAllocate(6, t_block));
    uint8_t* t_bytes = static_cast<uint8_t*>(t_block);
    const uint8_t kCoverage[] = {255, 0, 255, 128, 0, 128};
    std::copy(kCoverage, kCoverage + 6, t_bytes);
    ZtGMask* t_mask = nullptr;
    ASSERT_TRUE(
        ZtGMaskCreateFromRaster(ZtGMaskDescription{kZtGMaskFormatCoverage, 2, 3, 3, 2, t_block}, t_mask));
    ZtGContextScaleCTM(m_context, 3, 3);
    ZtGContextSetFillRGBAColor(m_context, 0, 1, 0, 1);
    // The offset of (1, 1) moves the mask's corner from (2, 3) to (3, 4) in device pixels. Had the
    // scale of 3 applied, the coverage would land elsewhere and be enlarged.
    ZtGContextFillDeviceMask(m_context, *t_mask, 1, 1);
    EXPECT_EQ(Pixel(3, 4), 0xFF00FF00u);
    EXPECT_EQ(Pixel(4, 4), 0u);
    EXPECT_EQ(Pixel(3, 5), 0x80008000u);
    // The offset holds for that one drawing; the mask's own bounds must not have moved.
    EXPECT_EQ(t_mask->bounds.left, 2);
    ZtGMaskRelease(t_mask);
}

// The scene of the stored picture: fills, strokes, an image and a clipped half-transparent layer.
void DrawScene(ZtGContextRef context)
{
    ZtGContextSetShouldAntialias(context, true);
    ZtGContextSetFillRGBAColor(context, 1, 1, 1, 1);
    ZtGContextAddRectangle(context, ZtGRectangle{0, 0, 64, 64});
    ZtGContextFill(context);

    ZtGContextSetFillRGBAColor(context, 0.9f, 0.2f, 0.1f, 1);
    ZtGContextAddRoundedRectangle(context, ZtGRectangle{4, 4, 28, 20}, 6, 6);
    ZtGContextFill(context);

    ZtGContextSetStrokeRGBAColor(context, 0.1f, 0.3f, 0.8f, 1);
    ZtGContextSetStrokeWidth(context, 3);
    ZtGContextSetStrokeJoinStyle(context, kZtGJoinStyleRound);
    ZtGContextSetStrokeCapStyle(context, kZtGCapStyleRound);
    ZtGContextMoveTo(context, 38, 8);
    ZtGContextLineTo(context, 58, 20);
    ZtGContextArcTo(context, 8, 8, 0, false, true, 42, 26);
    ZtGContextStroke(context);

    // An 8 × 8 image of checks two pixels wide: pixel (2, 0) gives 1 + 0, odd, so green, and (2,
    // 2) gives 1 + 1, even, so yellow. It is drawn three times as large, which brings the low
    // filter into the scene.
    std::vector<uint32_t> t_checks(8 * 8);
    for (uint32_t i = 0; i < t_checks.size(); i++)
        t_checks[i] = ((i % 8) / 2 + (i / 8) / 2) % 2 ? 0xFF208020 : 0xFFE0E040;
    ZtGImageRef t_image = nullptr;
    ZtGImageCreateWithRaster(ZtGRaster{kZtGRasterFormatPremultiplied, 8, 8, 32, t_checks.data()}, t_image);
    ZtGContextDrawImage(context, t_image, ZtGRectangle{6, 34, 24, 24}, kZtGImageFilterLow);
    ZtGImageRelease(t_image);

    // The clip and the opacity are set between save and restore, and before the layer begins,
    // because the layer is composited with the values current at its begin.
    ZtGContextSave(context);
    ZtGContextAddFullEllipse(context, 46, 46, 14, 14, 0);
    ZtGContextClip(context);
    ZtGContextSetOpacity(context, 0.6f);
    ZtGContextBegin(context, false);
    ZtGContextSetFillRGBAColor(context, 0.2f, 0.7f, 0.9f, 1);
    ZtGContextAddRectangle(context, ZtGRectangle{30, 30, 34, 34});
    ZtGContextFill(context);
    ZtGContextSetFillRGBAColor(context, 0.1f, 0.1f, 0.1f, 1);
    // The sector overlaps the blue rectangle inside the layer. The 0.6 applies once to the
    // finished group, so the blue does not show through the sector.
    ZtGContextAddSector(context, 46, 46, 12, 12, 0, 0, 120);
    ZtGContextFill(context);
    // The layer has to end before the restore, which then removes the clip and the opacity set
    // outside it.
    ZtGContextEndLayer(context);
    ZtGContextRestore(context);
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The stored picture as 32-bit pixels with alpha, whatever format the file was saved in.
Surface LoadPicture(const std::string& path, int size)
{
    // When the file cannot be read, cairo returns a surface in an error state rather than null, so
    // the calls below can still run. The status check at the end reports the path.
    Surface t_file(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
    Surface t_picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size), cairo_surface_destroy);
    cairo_t* cr = cairo_create(t_picture.get());
    cairo_set_source_surface(cr, t_file.get(), 0, 0);
    // Source copies the pixels with their alpha instead of blending them onto the new surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Pending drawing must reach memory before the caller reads the pixels directly.
    cairo_surface_flush(t_picture.get());
    EXPECT_EQ(cairo_surface_status(t_file.get()), CAIRO_STATUS_SUCCESS) << path;
    return t_picture;
}

TEST_F(ContextDrawTest, SceneMatchesTheStoredPicture)
{
    constexpr int kScene = 64;
    // Antialiasing may differ by a rounding step between rasterizer builds.
    constexpr int kTolerance = 2;
    Surface t_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kScene, kScene), cairo_surface_destroy);
    ZtGContextRef t_context = nullptr;
    // The context draws right into the cairo surface's memory. The stride is cairo's own, since
    // cairo may pad its rows.
    ASSERT_TRUE(ZtGContextCreateWithPixels(kScene, kScene,
                                           uint32_t(cairo_image_surface_get_stride(t_surface.get())),
                                           cairo_image_surface_get_data(t_surface.get()), true, t_context));
    DrawScene(t_context);
    EXPECT_TRUE(ZtGContextIsValid(t_context));
    ZtGContextRelease(t_context);
    // The pixels were changed behind cairo's back, so it must be told before it uses the surface
    // again, as when writing the file.
    cairo_surface_mark_dirty(t_surface.get());
    // Setting this writes the rendering out, to look at it or to store it as the new picture.
    if (const char* t_output = std::getenv("ZT_GRAPHICS_SCENE_OUTPUT"))
        cairo_surface_write_to_png(t_surface.get(), t_output);

    // The fixture is found next to this test's source: cutting the path at its last slash leaves
    // the directory.
    std::string t_here = ZtTestSourcePath("engine/graphics/layer/context_draw_test.cpp");
    Surface t_expected = LoadPicture(t_here.substr(0, t_here.rfind('/')) + "/fixtures/scene.png", kScene);
    // The largest difference in any channel of any pixel, so one failure message tells how far the
    // rendering is off. Channels are converted to int first because an unsigned difference would
    // wrap when the expected value is larger.
    int t_worst = 0;
    for (int y = 0; y < kScene; y++) {
        const uint32_t* t_actual_row =
            reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(t_surface.get()) +
                                              y * cairo_image_surface_get_stride(t_surface.get()));
        const uint32_t* t_expected_row =
            reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(t_expected.get()) +
                                              y * cairo_image_surface_get_stride(t_expected.get()));
        for (int x = 0; x < kScene; x++)
            for (int t_shift = 0; t_shift < 32; t_shift += 8)
                t_worst = std::max(t_worst, std::abs(int((t_actual_row[x] >> t_shift) & 0xFF) -
                                                     int((t_expected_row[x] >> t_shift) & 0xFF)));
    }
    EXPECT_LE(t_worst, kTolerance);
}

} // namespace
