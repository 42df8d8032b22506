// Canvas fonts and images: style and size setters, text measurement, and images from files, data
// and raw pixels with their pixel read-back and errors.

#include <fstream>
#include <functional>
#include <iterator>

#include "engine/graphics/image/image_rep.h"
#include "engine/system/system.h"
#include "tests/modules/canvas/canvas_fixture.h"
#include "tests/support/test_paths.h"

namespace {

ZtSystemFileHandle* OpenFile(ZtStringRef path)
{
    return ZtSystemOpenFile(path, 0, false, false, 0);
}

class CanvasFontImage : public CanvasTest
{
protected:
    ZtDataRef Bytes(const std::vector<uint8_t>& bytes)
    {
        ZtDataRef t_data = nullptr;
        EXPECT_TRUE(ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), t_data));
        return Keep(t_data);
    }

    ZtGRectangle Bounds(ZtCanvasRectangleRef rectangle)
    {
        return ZtCanvasRectangleGetGRectangle(Keep(rectangle));
    }
};

TEST_F(CanvasFontImage, FontStyleSettersKeepTheOtherStyle)
{
    ZtCanvasFontRef t_font = nullptr;
    ASSERT_TRUE(ZtCanvasFontMakeWithStyle(Text("Arial"), true, false, t_font));
    int32_t t_size = 0;
    ASSERT_TRUE(ZtCanvasFontGetSize(t_font, t_size));
    EXPECT_EQ(t_size, 12);
    ASSERT_TRUE(ZtCanvasFontSetItalic(true, t_font));
    bool t_bold = false, t_italic = false;
    ZtCanvasFontGetBold(t_font, t_bold);
    ZtCanvasFontGetItalic(t_font, t_italic);
    EXPECT_TRUE(t_bold);
    EXPECT_TRUE(t_italic);
    ASSERT_TRUE(ZtCanvasFontSetSize(20, t_font));
    ZtStringRef t_name = nullptr;
    ASSERT_TRUE(ZtCanvasFontGetName(Keep(t_font), t_name));
    EXPECT_EQ(ZtTestText(Keep(t_name)), "Arial");

    // Fonts are values only by identity; equal requests share the engine font.
    ZtCanvasFontRef t_same = nullptr;
    ASSERT_TRUE(ZtCanvasFontMakeWithSize(Text("Arial"), true, true, 20, t_same));
    EXPECT_EQ(ZtCanvasFontGetZtFont(Keep(t_same)), ZtCanvasFontGetZtFont(t_font));
    EXPECT_FALSE(ZtValueIsEqualTo(t_same, t_font));
}

TEST_F(CanvasFontImage, TypographicBoundsSpanAscentAndDescent)
{
    ZtCanvasFontRef t_font = nullptr;
    ASSERT_TRUE(ZtCanvasDefaultFont(t_font));
    Keep(t_font);
    ZtFont* t_engine_font = ZtCanvasFontGetZtFont(t_font);
    float t_ascent = ZtFontGetAscent(t_engine_font), t_descent = ZtFontGetDescent(t_engine_font);
    ASSERT_GT(t_ascent, 0);

    ZtCanvasRectangleRef t_bounds = nullptr;
    ASSERT_TRUE(ZtCanvasFontMeasureTextTypographicBounds(Text(""), t_font, t_bounds));
    ZtGRectangle r = Bounds(t_bounds);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, -t_ascent);
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.height, t_ascent + t_descent);

    ASSERT_TRUE(ZtCanvasFontMeasureTextTypographicBounds(Text("Hello"), t_font, t_bounds));
    float t_width = Bounds(t_bounds).width;
    EXPECT_GT(t_width, 10);

    // On a canvas scaled by 2 the width is measured under the device transform.
    ZtCanvasRef t_canvas = nullptr;
    ASSERT_TRUE(ZtCanvasNewCanvasWithSize(Numbers({8}), t_canvas));
    Keep(t_canvas);
    ASSERT_TRUE(ZtCanvasMeasureText(Text("Hello"), t_canvas, t_bounds));
    EXPECT_NEAR(Bounds(t_bounds).width, t_width, 0.5);
    ASSERT_TRUE(ZtCanvasFontMeasureTextImageBoundsOnCanvas(Text("Hello"), t_canvas, t_bounds));
    ZtGRectangle t_ink = Bounds(t_bounds);
    EXPECT_GT(t_ink.width, 0);
    EXPECT_LT(t_ink.y, 0);
}

TEST_F(CanvasFontImage, PixelsRoundTripInTheirByteOrder)
{
    const std::vector<uint8_t> kPixels = {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    ZtCanvasImageRef t_image = nullptr;
    ASSERT_TRUE(ZtCanvasImageMakeWithPixelsWithSizeAsList(Numbers({2.7, 1}), Bytes(kPixels), t_image));
    Keep(t_image);
    uint32_t t_width = 0, t_height = 0;
    ASSERT_TRUE(ZtCanvasImageGetWidth(t_image, t_width));
    ASSERT_TRUE(ZtCanvasImageGetHeight(t_image, t_height));
    EXPECT_EQ(t_width, 2u);
    EXPECT_EQ(t_height, 1u);
    ZtDataRef t_read = nullptr;
    ASSERT_TRUE(ZtCanvasImageGetPixels(t_image, t_read));
    Keep(t_read);
    EXPECT_EQ(
        std::vector<uint8_t>(ZtDataGetBytePtr(t_read), ZtDataGetBytePtr(t_read) + ZtDataGetLength(t_read)),
        kPixels);
}

TEST_F(CanvasFontImage, ImagesThatCannotBeMadeThrowTheirErrors)
{
    struct FailCase
    {
        const char* name;
        std::function<bool(ZtCanvasImageRef&)> make;
        ZtTypeInfoRef* error;
    };
    ZtDataRef t_pixels = Bytes({0, 0, 0, 0});
    const FailCase kCases[] = {
        {"zero size list",
         [&](ZtCanvasImageRef& r) {
             return ZtCanvasImageMakeWithPixelsWithSizeAsList(Numbers({0, 10}), t_pixels, r);
         },
         &kZtCanvasImageSizeListFormatErrorTypeInfo},
        {"negative width",
         [&](ZtCanvasImageRef& r) { return ZtCanvasImageMakeWithPixels(-1, 1, t_pixels, r); },
         &kZtCanvasImageRepPixelsErrorTypeInfo},
        {"not an image",
         [&](ZtCanvasImageRef& r) {
             return ZtCanvasImageMakeWithData(Bytes({1, 2, 3, 4, 5}), r);
         },
         &kZtCanvasImageRepDataErrorTypeInfo},
        {"relative path outside a widget",
         [&](ZtCanvasImageRef& r) { return ZtCanvasImageMakeWithPath(Text("picture.png"), r); },
         &kZtCanvasImageRepReferencedErrorTypeInfo},
        {"resource outside a module",
         [&](ZtCanvasImageRef& r) { return ZtCanvasImageMakeWithResourceFile(Text("picture.png"), r); },
         &kZtCanvasImageRepReferencedErrorTypeInfo},
    };
    for (const FailCase& t_case : kCases) {
        SCOPED_TRACE(t_case.name);
        ZtCanvasImageRef t_image = nullptr;
        EXPECT_FALSE(t_case.make(t_image));
        EXPECT_EQ(t_image, nullptr);
        CaughtMessage(*t_case.error);
    }
    ZtCanvasImageRef t_image = nullptr;
    EXPECT_FALSE(ZtCanvasImageMakeWithData(Bytes({1, 2, 3}), t_image));
    EXPECT_EQ(CaughtMessage(kZtCanvasImageRepDataErrorTypeInfo), "Unable to create image from data.");
}

TEST_F(CanvasFontImage, ImagesFromFilesAndEncodedData)
{
    // Referenced images read their files through the system layer's opener.
    g_imageRepFileOpener = OpenFile;
    std::string t_path = ZtTestSourcePath("engine/graphics/layer/fixtures/scene.png");
    ZtCanvasImageRef t_from_file = nullptr;
    ASSERT_TRUE(ZtCanvasImageMakeWithPath(Text(t_path.c_str()), t_from_file));
    uint32_t t_width = 0;
    ASSERT_TRUE(ZtCanvasImageGetWidth(Keep(t_from_file), t_width));
    EXPECT_GT(t_width, 0u);

    std::ifstream t_file(t_path, std::ios::binary);
    std::vector<uint8_t> t_bytes((std::istreambuf_iterator<char>(t_file)), std::istreambuf_iterator<char>());
    ZtCanvasImageRef t_from_data = nullptr;
    ASSERT_TRUE(ZtCanvasImageMakeWithData(Bytes(t_bytes), t_from_data));
    uint32_t t_data_width = 0;
    ASSERT_TRUE(ZtCanvasImageGetWidth(Keep(t_from_data), t_data_width));
    EXPECT_EQ(t_data_width, t_width);

    ZtCanvasImageRef t_missing = nullptr;
    ASSERT_TRUE(ZtCanvasImageMakeWithPath(Text("/nonexistent/picture.png"), t_missing));
    EXPECT_FALSE(ZtCanvasImageGetWidth(Keep(t_missing), t_width));
    EXPECT_EQ(CaughtMessage(kZtCanvasImageRepGetGeometryErrorTypeInfo), "Unable to get image geometry.");
    ZtStringRef t_description = nullptr;
    ASSERT_TRUE(ZtValueCopyDescription(t_missing, t_description));
    EXPECT_EQ(ZtTestText(Keep(t_description)), "<image>");
    ASSERT_TRUE(ZtValueCopyDescription(t_from_file, t_description));
    EXPECT_EQ(ZtTestText(Keep(t_description)), "<image 64x64>");
    g_imageRepFileOpener = ZtImageRepOpenFile;
}

} // namespace
