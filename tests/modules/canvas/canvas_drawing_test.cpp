// The canvas: its default state, state changes handed to the context only when drawing, the state
// stack and layers, and drawing checked by pixels of a small raster: fills, strokes, gradients,
// clips, images, text and a layer with an effect.

#include <algorithm>

#include "engine/graphics/layer/context_draw.h"
#include "tests/modules/canvas/canvas_fixture.h"

namespace {

constexpr uint32_t kSize = 32;

class CanvasDrawing : public CanvasTest
{
protected:
    void SetUp() override { m_canvas = MakeCanvas(m_pixels); }

    // A canvas over a cleared, transparent kSize × kSize raster.
    ZtCanvasRef MakeCanvas(std::vector<uint32_t>& x_pixels)
    {
        x_pixels.assign(kSize * kSize, 0);
        ZtGContextRef t_context = nullptr;
        EXPECT_TRUE(ZtGContextCreateWithPixels(kSize, kSize, kSize * 4, x_pixels.data(), true, t_context));
        ZtCanvasRef t_canvas = nullptr;
        EXPECT_TRUE(ZtCanvasCreate(t_context, t_canvas));
        ZtGContextRelease(t_context);
        return Keep(t_canvas);
    }

    uint32_t Pixel(uint32_t x, uint32_t y) const { return m_pixels[y * kSize + x]; }

    ZtCanvasRectangleRef Rect(float x, float y, float width, float height)
    {
        ZtCanvasRectangleRef t_rect = nullptr;
        EXPECT_TRUE(ZtCanvasRectangleMakeWithLTRB(x, y, x + width, y + height, t_rect));
        return Keep(t_rect);
    }

    ZtCanvasPaintRef Solid(float r, float g, float b, float a = 1)
    {
        ZtCanvasColorRef t_color = nullptr;
        EXPECT_TRUE(ZtCanvasColorMakeRGBA(r, g, b, a, t_color));
        ZtCanvasSolidPaintRef t_paint = nullptr;
        EXPECT_TRUE(ZtCanvasSolidPaintMakeWithColor(Keep(t_color), t_paint));
        return Keep(t_paint);
    }

    void FillRect(ZtCanvasRef canvas, float x, float y, float width, float height)
    {
        ZtCanvasPathRef t_path = nullptr;
        ASSERT_TRUE(ZtCanvasPathMakeWithRectangle(Rect(x, y, width, height), t_path));
        ASSERT_TRUE(ZtCanvasFillPath(Keep(t_path), canvas));
    }

    std::string Name(bool (*get)(ZtCanvasRef, ZtStringRef&))
    {
        ZtStringRef t_name = nullptr;
        EXPECT_TRUE(get(m_canvas, t_name));
        return t_name != nullptr ? ZtTestText(Keep(t_name)) : "";
    }

    std::vector<uint32_t> m_pixels;
    ZtCanvasRef m_canvas = nullptr;
};

TEST_F(CanvasDrawing, ANewCanvasHasTheDefaultState)
{
    ZtCanvasPaintRef t_paint = nullptr;
    ASSERT_TRUE(ZtCanvasGetPaint(m_canvas, t_paint));
    EXPECT_EQ(Keep(t_paint), Solid(0, 0, 0));
    EXPECT_EQ(Name(ZtCanvasGetBlendModeAsString), "source over");
    EXPECT_EQ(Name(ZtCanvasGetJoinStyleAsString), "bevel");
    EXPECT_EQ(Name(ZtCanvasGetCapStyleAsString), "butt");
    EXPECT_EQ(Name(ZtCanvasGetFillRuleAsString), "non zero");
    EXPECT_EQ(Name(ZtCanvasGetImageResizeQualityAsString), "medium");
    float t_opacity = 0, t_width = 1;
    bool t_antialias = false;
    ZtCanvasGetOpacity(m_canvas, t_opacity);
    ZtCanvasGetStrokeWidth(m_canvas, t_width);
    ZtCanvasGetAntialias(m_canvas, t_antialias);
    EXPECT_EQ(t_opacity, 1);
    EXPECT_EQ(t_width, 0);
    EXPECT_TRUE(t_antialias);
    ZtProperListRef t_dashes = nullptr;
    ASSERT_TRUE(ZtCanvasGetDashes(m_canvas, t_dashes));
    EXPECT_TRUE(ZtProperListIsEmpty(Keep(t_dashes)));
    ZtCanvasFontRef t_font = nullptr;
    ASSERT_TRUE(ZtCanvasGetFont(m_canvas, t_font));
    ZtFont* t_engine_font = ZtCanvasFontGetZtFont(Keep(t_font));
    EXPECT_EQ(ZtTestText(ZtNameGetString(ZtFontGetName(t_engine_font))), "Helvetica");
    EXPECT_EQ(ZtFontGetSize(t_engine_font), 12u);

    ZtCanvasRef t_sized = nullptr;
    ASSERT_TRUE(ZtCanvasNewCanvasWithSize(Numbers({10.2, 5}), t_sized));
    uint32_t t_pixel_width = 0, t_pixel_height = 0;
    ZtCanvasGetPixelWidthOfCanvas(Keep(t_sized), t_pixel_width);
    ZtCanvasGetPixelHeightOfCanvas(t_sized, t_pixel_height);
    EXPECT_EQ(t_pixel_width, 11u);
    EXPECT_EQ(t_pixel_height, 5u);
    ZtDataRef t_data = nullptr;
    ASSERT_TRUE(ZtCanvasGetPixelDataOfCanvas(t_sized, t_data));
    EXPECT_EQ(ZtDataGetLength(Keep(t_data)), 220u);
    EXPECT_FALSE(ZtCanvasNewCanvasWithSize(Numbers({1, 2, 3}), t_sized));
    CaughtMessage(kZtCanvasScaleListFormatErrorTypeInfo);
}

TEST_F(CanvasDrawing, SettersStoreWhatTheyAreGivenAndIgnoreUnknownNames)
{
    ASSERT_TRUE(ZtCanvasSetOpacity(2, m_canvas));
    float t_opacity = 0;
    ZtCanvasGetOpacity(m_canvas, t_opacity);
    EXPECT_EQ(t_opacity, 2);
    ASSERT_TRUE(ZtCanvasSetFillRuleAsString(Text("sideways"), m_canvas));
    EXPECT_EQ(Name(ZtCanvasGetFillRuleAsString), "non zero");
    ASSERT_TRUE(ZtCanvasSetFillRuleAsString(Text("Even Odd"), m_canvas));
    EXPECT_EQ(Name(ZtCanvasGetFillRuleAsString), "even odd");
    ASSERT_TRUE(ZtCanvasSetDashes(List({Text("1")}), m_canvas));
    ZtProperListRef t_dashes = nullptr;
    ASSERT_TRUE(ZtCanvasGetDashes(m_canvas, t_dashes));
    EXPECT_TRUE(ZtProperListIsEmpty(Keep(t_dashes)));

    // An opacity of 2 draws as 1.
    ASSERT_TRUE(ZtCanvasSetPaint(Solid(1, 0, 0), m_canvas));
    FillRect(m_canvas, 0, 0, 8, 8);
    EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);
    ZtDataRef t_data = nullptr;
    ASSERT_TRUE(ZtCanvasGetPixelDataOfCanvas(m_canvas, t_data));
    const uint8_t* t_bytes = ZtDataGetBytePtr(Keep(t_data));
    EXPECT_EQ((std::vector<uint8_t>{t_bytes[0], t_bytes[1], t_bytes[2], t_bytes[3]}),
              (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0x00}));
}

TEST_F(CanvasDrawing, OpacityAndBlendModeReachTheContextWhenDrawing)
{
    ASSERT_TRUE(ZtCanvasSetPaint(Solid(1, 0, 0), m_canvas));
    ASSERT_TRUE(ZtCanvasSetOpacity(0.5f, m_canvas));
    FillRect(m_canvas, 0, 0, 8, 8);
    EXPECT_NEAR(double(Pixel(4, 4) >> 24), 128, 1);
    ASSERT_TRUE(ZtCanvasSetOpacity(1, m_canvas));
    // Drawn under what is there: the half-covered pixels become opaque, the others stay.
    ASSERT_TRUE(ZtCanvasSetBlendModeAsString(Text("Destination Over"), m_canvas));
    FillRect(m_canvas, 0, 0, 4, 8);
    EXPECT_EQ(Pixel(2, 4), 0xFFFF0000u);
    EXPECT_NEAR(double(Pixel(6, 4) >> 24), 128, 1);
}

TEST_F(CanvasDrawing, RestoringBringsBackThePaintAndClip)
{
    ASSERT_TRUE(ZtCanvasSetPaint(Solid(1, 0, 0), m_canvas));
    ASSERT_TRUE(ZtCanvasSaveState(m_canvas));
    ASSERT_TRUE(ZtCanvasSetPaint(Solid(0, 1, 0), m_canvas));
    ASSERT_TRUE(ZtCanvasClipToRect(Rect(0, 0, 16, 32), m_canvas));
    FillRect(m_canvas, 0, 0, 32, 8);
    ASSERT_TRUE(ZtCanvasRestoreState(m_canvas));
    FillRect(m_canvas, 0, 16, 32, 8);
    EXPECT_EQ(Pixel(4, 4), 0xFF00FF00u);
    EXPECT_EQ(Pixel(24, 4), 0u);
    EXPECT_EQ(Pixel(4, 20), 0xFFFF0000u);
    EXPECT_EQ(Pixel(24, 20), 0xFFFF0000u);

    // Restoring or ending more often than saving leaves the bottom state and the context alone.
    ASSERT_TRUE(ZtCanvasRestoreState(m_canvas));
    ASSERT_TRUE(ZtCanvasEndLayer(m_canvas));
    EXPECT_TRUE(ZtGContextIsValid(ZtCanvasGetGContext(m_canvas)));
    ZtCanvasPaintRef t_paint = nullptr;
    ASSERT_TRUE(ZtCanvasGetPaint(m_canvas, t_paint));
    EXPECT_EQ(Keep(t_paint), Solid(1, 0, 0));
}

TEST_F(CanvasDrawing, StrokesUseTheStrokeAttributes)
{
    ASSERT_TRUE(ZtCanvasSetPaint(Solid(0, 0, 1), m_canvas));
    ASSERT_TRUE(ZtCanvasSetStrokeWidth(4, m_canvas));
    ASSERT_TRUE(ZtCanvasSetCapStyleAsString(Text("square"), m_canvas));
    ZtCanvasPathRef t_path = nullptr;
    ZtStringRef t_text = Text("M 8 16 L 24 16");
    ASSERT_TRUE(ZtCanvasPathMakeWithInstructionsAsString(t_text, t_path));
    ASSERT_TRUE(ZtCanvasStrokePath(Keep(t_path), m_canvas));
    EXPECT_EQ(Pixel(16, 16), 0xFF0000FFu);
    EXPECT_EQ(Pixel(16, 10), 0u);
    // The square caps reach half the width past each end.
    EXPECT_EQ(Pixel(7, 16), 0xFF0000FFu);
    EXPECT_EQ(Pixel(4, 16), 0u);
}

TEST_F(CanvasDrawing, GradientsRunFromTheirFromPointToTheirToPoint)
{
    std::vector<ZtValueRef> t_stops;
    for (float t_offset : {0.0f, 1.0f}) {
        ZtCanvasColorRef t_color = nullptr;
        EXPECT_TRUE(ZtCanvasColorMakeRGBA(t_offset, t_offset, t_offset, 1, t_color));
        ZtCanvasGradientStopRef t_stop = nullptr;
        EXPECT_TRUE(ZtCanvasGradientStopMake(t_offset, Keep(t_color), t_stop));
        t_stops.push_back(t_stop);
    }
    ZtCanvasGradientRef t_gradient = nullptr;
    ASSERT_TRUE(ZtCanvasGradientMakeWithRamp(0, List(t_stops, true), t_gradient));
    ZtCanvasPointRef t_to = nullptr;
    ASSERT_TRUE(ZtCanvasPointMake(32, 0, t_to));
    ASSERT_TRUE(ZtCanvasGradientSetTo(Keep(t_to), t_gradient));
    ASSERT_TRUE(ZtCanvasSetPaint(Keep(t_gradient), m_canvas));
    FillRect(m_canvas, 0, 0, 32, 32);
    uint32_t t_left = Pixel(2, 16) & 0xFF, t_middle = Pixel(16, 16) & 0xFF, t_right = Pixel(30, 16) & 0xFF;
    EXPECT_LT(t_left, 40u);
    EXPECT_GT(t_middle, 100u);
    EXPECT_LT(t_middle, 160u);
    EXPECT_GT(t_right, 215u);
    EXPECT_EQ(Pixel(16, 16) >> 24, 0xFFu);
}

TEST_F(CanvasDrawing, ImagesDrawIntoTheirDestination)
{
    const uint8_t kPixels[] = {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    ZtDataRef t_data = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes(kPixels, 8, t_data));
    ZtCanvasImageRef t_image = nullptr;
    ASSERT_TRUE(ZtCanvasImageMakeWithPixels(2, 1, Keep(t_data), t_image));
    Keep(t_image);
    ASSERT_TRUE(ZtCanvasSetImageResizeQualityAsString(Text("none"), m_canvas));
    ASSERT_TRUE(ZtCanvasDrawImage(t_image, Rect(0, 0, 32, 16), m_canvas));
    EXPECT_EQ(Pixel(4, 8), 0xFF0000FFu);
    EXPECT_EQ(Pixel(28, 8), 0xFFFF0000u);
    EXPECT_EQ(Pixel(4, 20), 0u);
    // The right half of the image alone.
    ASSERT_TRUE(ZtCanvasDrawRectOfImage(Rect(1, 0, 1, 1), t_image, Rect(0, 16, 32, 16), m_canvas));
    EXPECT_EQ(Pixel(4, 24), 0xFFFF0000u);
}

TEST_F(CanvasDrawing, PatternsRepeatTheirImageUnderTheirTransform)
{
    const uint8_t kPixels[] = {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    ZtDataRef t_data = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes(kPixels, 8, t_data));
    ZtCanvasImageRef t_image = nullptr;
    ASSERT_TRUE(ZtCanvasImageMakeWithPixels(2, 1, Keep(t_data), t_image));
    ZtCanvasPatternRef t_pattern = nullptr;
    ASSERT_TRUE(ZtCanvasPatternMakeWithScaledImage(Keep(t_image), 8, 8, t_pattern));
    ASSERT_TRUE(ZtCanvasSetImageResizeQualityAsString(Text("none"), m_canvas));
    ASSERT_TRUE(ZtCanvasSetPaint(Keep(t_pattern), m_canvas));
    FillRect(m_canvas, 0, 0, 32, 32);
    EXPECT_EQ(Pixel(4, 4), 0xFF0000FFu);
    EXPECT_EQ(Pixel(12, 4), 0xFFFF0000u);
    EXPECT_EQ(Pixel(20, 28), 0xFF0000FFu);
}

TEST_F(CanvasDrawing, TextIsAlignedInItsRectangle)
{
    ZtStringRef t_text = Text("Hi");
    ASSERT_TRUE(ZtCanvasFillText(t_text, Keep([] {
                                     ZtCanvasPointRef p = nullptr;
                                     ZtCanvasPointMake(2, 20, p);
                                     return p;
                                 }()),
                                 m_canvas));
    EXPECT_TRUE(std::any_of(m_pixels.begin(), m_pixels.end(), [](uint32_t p) { return p >> 24 != 0; }));

    // Right-aligned text starts at the rectangle's right minus its whole-pixel width, on the
    // baseline one ascent below the top.
    std::vector<uint32_t> t_aligned_pixels, t_placed_pixels;
    ZtCanvasRef t_aligned = MakeCanvas(t_aligned_pixels), t_placed = MakeCanvas(t_placed_pixels);
    int32_t t_alignment = 0;
    ASSERT_TRUE(ZtCanvasAlignmentEvaluate(1, -1, t_alignment));
    ASSERT_TRUE(ZtCanvasFillTextAligned(t_text, t_alignment, Rect(0, 0, 30, 30), t_aligned));
    ZtCanvasFontRef t_font = nullptr;
    ASSERT_TRUE(ZtCanvasGetFont(t_placed, t_font));
    ZtFont* t_engine_font = ZtCanvasFontGetZtFont(Keep(t_font));
    int32_t t_width = ZtFontMeasureText(t_engine_font, t_text, ZtGAffineTransformMakeIdentity());
    ZtCanvasPointRef t_origin = nullptr;
    ASSERT_TRUE(
        ZtCanvasPointMake(float(30 - t_width), float(int32_t(ZtFontGetAscent(t_engine_font))), t_origin));
    ASSERT_TRUE(ZtCanvasFillText(t_text, Keep(t_origin), t_placed));
    EXPECT_EQ(t_aligned_pixels, t_placed_pixels);
    EXPECT_TRUE(
        std::any_of(t_aligned_pixels.begin(), t_aligned_pixels.end(), [](uint32_t p) { return p != 0; }));

    // A vertical code of 3 is no alignment: nothing is drawn.
    std::vector<uint32_t> t_none_pixels;
    ZtCanvasRef t_none = MakeCanvas(t_none_pixels);
    ASSERT_TRUE(ZtCanvasFillTextAligned(t_text, 12, Rect(0, 0, 30, 30), t_none));
    EXPECT_TRUE(std::all_of(t_none_pixels.begin(), t_none_pixels.end(), [](uint32_t p) { return p == 0; }));
}

TEST_F(CanvasDrawing, AlignmentCodes)
{
    const int32_t kCases[][3] = {{-1, -1, 0}, {0, 0, 5}, {1, 1, 10}, {1, -1, 2}};
    for (const auto& t_case : kCases) {
        int32_t t_code = -1;
        ASSERT_TRUE(ZtCanvasAlignmentEvaluate(t_case[0], t_case[1], t_code));
        EXPECT_EQ(t_code, t_case[2]);
    }
}

TEST_F(CanvasDrawing, LayersWithAnEffectCompositeItWhenTheyEnd)
{
    ZtCanvasEffectRef t_shadow = nullptr;
    ASSERT_TRUE(ZtCanvasEffectMake(2, t_shadow));
    ASSERT_TRUE(ZtCanvasEffectSetAngle(0, t_shadow));
    ASSERT_TRUE(ZtCanvasEffectSetSize(0, t_shadow));
    ASSERT_TRUE(ZtCanvasBeginLayerWithEffect(Keep(t_shadow), m_canvas));
    ASSERT_TRUE(ZtCanvasSetPaint(Solid(1, 0, 0), m_canvas));
    FillRect(m_canvas, 4, 4, 12, 12);
    EXPECT_EQ(Pixel(18, 10), 0u);
    ASSERT_TRUE(ZtCanvasEndLayer(m_canvas));
    EXPECT_EQ(Pixel(10, 10), 0xFFFF0000u);
    // The shadow lies 5 pixels to the right of the square.
    EXPECT_EQ(Pixel(18, 10) >> 24, 0xFFu);
    EXPECT_EQ(Pixel(18, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixel(24, 10), 0u);
    // The layer's state went with it.
    ZtCanvasPaintRef t_paint = nullptr;
    ASSERT_TRUE(ZtCanvasGetPaint(m_canvas, t_paint));
    EXPECT_EQ(Keep(t_paint), Solid(0, 0, 0));
}

TEST_F(CanvasDrawing, TheCurrentCanvasIsSetForAPaint)
{
    ZtCanvasRef t_canvas = nullptr;
    EXPECT_FALSE(ZtCanvasThisCanvas(t_canvas));
    EXPECT_EQ(CaughtMessage(kZtGenericErrorTypeInfo), "no current canvas");

    ZtCanvasRef t_previous = reinterpret_cast<ZtCanvasRef>(uintptr_t(1));
    ASSERT_TRUE(ZtCanvasPushCurrentCanvas(ZtCanvasGetGContext(m_canvas), t_previous));
    EXPECT_EQ(t_previous, nullptr);
    ASSERT_TRUE(ZtCanvasThisCanvas(t_canvas));
    EXPECT_EQ(Keep(t_canvas), ZtCanvasCurrentCanvas);
    EXPECT_NE(t_canvas, m_canvas);
    ZtCanvasPopCurrentCanvas(t_previous);
    EXPECT_EQ(ZtCanvasCurrentCanvas, nullptr);
}

} // namespace
