// The legacy gradient shader on pixels: the repeat rules, the seven kinds against a stored picture,
// one stop, degenerate transforms, supersampling, the paint through a graphics-layer context, and its
// allocation failures.

#include "engine/graphics/layer/gradient_shader.h"

#include <cairo.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/layer/context_draw.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/test_paths.h"

namespace {

// Renders gradients into pixel buffers and compares them with hand-worked values, with the shader
// run pixel by pixel, and with a stored PNG. A set of parameters becomes a gradient reference,
// which the raster fill or a drawing context turns into premultiplied pixels, and whoever made the
// reference releases it. The tests that draw through a context share a fixture that initialises
// graphics once before them and finalises it afterwards. The same seven sample gradients feed both
// the stored picture and the context fill, so a change to them affects both.
struct GradientParams
{
    uint32_t kind;
    // Parallel to the colours: the count passed on is the size of this list, so there must be at
    // least as many colours as stops.
    std::vector<float> stops;
    std::vector<ZtGColor> colors;
    bool mirror = false;
    bool wrap = false;
    uint32_t repeats = 1;
    // Maps gradient space to user space, so by default the range 0 to 1 covers 32 pixels.
    ZtGAffineTransform transform = ZtGAffineTransform{32, 0, 0, 32, 0, 0};
    ZtGImageFilter filter = kZtGImageFilterNone;
};

// The caller owns the returned reference and must release it.
ZtGGradientRef MakeGradient(const GradientParams& params)
{
    ZtGGradientRef t_gradient = nullptr;
    EXPECT_TRUE(ZtGGradientCreate(params.kind, params.stops.data(), params.colors.data(),
                                  uint32_t(params.stops.size()), params.mirror, params.wrap, params.repeats,
                                  params.transform, params.filter, t_gradient));
    return t_gradient;
}

// The left and top arguments are the device coordinates of the first pixel in the buffer, whose
// rows are packed with no padding, so the stride equals the width.
std::vector<uint32_t> Render(const GradientParams& params, uint32_t width, uint32_t height,
                             ZtGAffineTransform device = ZtGAffineTransformMakeIdentity(), int32_t left = 0,
                             int32_t top = 0)
{
    // The filler value shows up any pixel the raster fails to write, so an expected 0 means that 0
    // was really stored.
    std::vector<uint32_t> t_pixels(width * height, 0xDEADBEEF);
    ZtGGradientRef t_gradient = MakeGradient(params);
    EXPECT_TRUE(
        ZtGLegacyGradientFillRaster(t_gradient, device, left, top, width, height, t_pixels.data(), width));
    ZtGGradientRelease(t_gradient);
    return t_pixels;
}

const std::vector<float> kStops = {0, 1};
const std::vector<ZtGColor> kBlackToWhite = {0xFF000000, 0xFFFFFFFF};

TEST(LegacyGradientRepeat, FollowsTheRepeatRules)
{
    // One pass of the ramp is 0 to 65535 in fixed point; p is the position before the repeat rules
    // and q the one after them.
    struct Case
    {
        int64_t p;
        uint32_t repeats;
        bool mirror, wrap;
        int64_t q;
    };
    // Doubling 40000 gives 80000, which folds to 80000 - 65536 = 14464, or mirrored to 65535 -
    // 14464 = 51071. With mirror and wrap the parity of the pass decides: 70000 lies in pass 1 and
    // is reflected to 61071, while 140000 lies in pass 2 and becomes 8928 unreflected.
    const Case kCases[] = {
        // No mirror: repeats multiply inside the ramp, the ends stay.
        {1000, 1, false, false, 1000},
        {40000, 2, false, false, (80000 & 0xFFFF)},
        {65535, 3, false, false, 65535},
        {70000, 3, false, false, 70000},
        {-5, 3, false, false, -5},
        // Wrap folds first.
        {70000, 1, false, true, 70000 & 0xFFFF},
        {-1, 1, false, true, 65535},
        // Mirror without wrap: below the ramp's end the ramp bounces, past it odd counts keep p.
        {40000, 2, true, false, 65535 - (80000 & 0xFFFF)},
        {30000, 2, true, false, 60000},
        {70000, 3, true, false, 70000},
        {70000, 2, true, false, -70000},
        {0, 4, true, false, 0},
        // Mirror and wrap.
        {70000, 1, true, true, 65535 - (70000 & 0xFFFF)},
        {40000, 2, true, true, 65535 - (80000 & 0xFFFF)},
        {140000, 1, true, true, 140000 & 0x1FFFF},
    };
    for (const Case& t_case : kCases)
        EXPECT_EQ(ZtGLegacyGradientRepeat(t_case.p, t_case.repeats, t_case.mirror, t_case.wrap), t_case.q)
            << t_case.p << " " << t_case.repeats << " " << t_case.mirror << t_case.wrap;
}

TEST(LegacyGradient, LinearRampIsExact)
{
    // Over 255 pixels u steps by 257 from 128: the weight is (u × 65280) >> 24.
    GradientParams t_params{0, kStops, kBlackToWhite};
    // The ramp is one pixel shorter than the row, so the centre of pixel 255 lies at 255.5 / 255,
    // past the end, and takes the last colour exactly.
    t_params.transform = ZtGAffineTransform{255, 0, 0, 1, 0, 0};
    std::vector<uint32_t> t_row = Render(t_params, 256, 1);
    for (uint32_t x : {0u, 1u, 128u, 254u}) {
        // For x = 128, u is 33024, and 33024 × 65280 >> 24 is 128, so the pixel is 0xFF808080.
        uint32_t u = 257 * x + 128;
        uint32_t w = uint32_t((uint64_t(u) * (0xFF000000u / 65535)) >> 24);
        // The multiplication copies the weight into red, green and blue.
        EXPECT_EQ(t_row[x], 0xFF000000u | w * 0x010101u) << x;
    }
    EXPECT_EQ(t_row[255], 0xFFFFFFFFu);
    // The same under a device offset and the matching raster origin.
    std::vector<uint32_t> t_moved = Render(t_params, 256, 1, ZtGAffineTransformMakeTranslation(10, 3), 10, 3);
    EXPECT_EQ(t_moved, t_row);
}

TEST(LegacyGradient, TranslucentColoursArePremultiplied)
{
    // The single stop removes interpolation, leaving only the premultiplication: red 255 at alpha
    // 128 becomes 128.
    GradientParams t_params{0, {0}, {0x80FF0000}};
    std::vector<uint32_t> t_pixels = Render(t_params, 4, 4);
    for (uint32_t t_pixel : t_pixels)
        EXPECT_EQ(t_pixel, 0x80800000u);
}

TEST(LegacyGradient, OneStopAndDegenerateTransformsPaintOneColour)
{
    struct Case
    {
        uint32_t kind;
        std::vector<float> stops;
        std::vector<ZtGColor> colors;
        ZtGAffineTransform transform;
        ZtGColor expected;
    };
    // With one stop its position has no effect. The last transform has no zero among its scale and
    // skew values, yet 4·8 - 4·8 = 0, so it is singular too.
    const Case kCases[] = {
        {1, {0.3f}, {0xFF123456}, ZtGAffineTransform{32, 0, 0, 32, 0, 0}, 0xFF123456},
        {4, {0.3f}, {0xFF123456}, ZtGAffineTransform{5, 1, 2, 7, 3, 3}, 0xFF123456},
        // A transform without an inverse leaves every coordinate 0: the first colour.
        {0, kStops, {0xFF00FF00, 0xFFFF0000}, ZtGAffineTransform{0, 0, 0, 0, 5, 5}, 0xFF00FF00},
        {5, kStops, {0xFF00FF00, 0xFFFF0000}, ZtGAffineTransform{4, 4, 8, 8, 0, 0}, 0xFF00FF00},
    };
    for (const Case& t_case : kCases) {
        GradientParams t_params{t_case.kind, t_case.stops, t_case.colors};
        t_params.transform = t_case.transform;
        for (uint32_t t_pixel : Render(t_params, 16, 16))
            ASSERT_EQ(t_pixel, t_case.expected) << t_case.kind;
    }
}

TEST(LegacyGradient, UnknownKindsAndFiltersPaintNothing)
{
    // Kinds run from 0 to 6, so 7 is the first unknown one. The buffer must come back cleared, not
    // left with its filler.
    GradientParams t_params{7, kStops, kBlackToWhite};
    for (uint32_t t_pixel : Render(t_params, 4, 4))
        EXPECT_EQ(t_pixel, 0u);
    // Kind 0 is valid, so from here only the filter can stop the painting.
    t_params.kind = 0;
    t_params.filter = ZtGImageFilter(9);
    for (uint32_t t_pixel : Render(t_params, 4, 4))
        EXPECT_EQ(t_pixel, 0u);
}

TEST(LegacyGradient, SupersamplingAveragesAHardEdge)
{
    // A hard step from black to white in the middle of pixel 8.
    GradientParams t_params{0, {0, 0.5f, 0.5f, 1}, {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}};
    // The edge falls at 0.5 × 17 = 8.5, the centre of pixel 8.
    t_params.transform = ZtGAffineTransform{17, 0, 0, 1, 0, 0};
    std::vector<uint32_t> t_plain = Render(t_params, 17, 1);
    // One sample per pixel lands on one side of the edge or the other, so no grey can appear.
    for (uint32_t t_pixel : t_plain)
        EXPECT_TRUE(t_pixel == 0xFF000000u || t_pixel == 0xFFFFFFFFu) << std::hex << t_pixel;
    // With four samples, pixel 8 averages (0 + 0 + 255 + 255) / 4 = 127.5, truncated to 0x7F,
    // while pixels away from the edge stay pure.
    t_params.filter = kZtGImageFilterMedium;
    std::vector<uint32_t> t_smooth = Render(t_params, 17, 1);
    EXPECT_EQ(t_smooth[0], 0xFF000000u);
    EXPECT_EQ(t_smooth[16], 0xFFFFFFFFu);
    // Two of the four samples of pixel 8 fall on each side: an opaque mid grey.
    EXPECT_EQ(t_smooth[8], 0xFF7F7F7Fu) << std::hex << t_smooth[8];
}

// One gradient for each kind, with settings varied so that together they cover every pairing of
// mirror and wrap. Changing a value here also changes what the stored picture must contain.
std::vector<GradientParams> SevenKinds()
{
    const std::vector<float> t_stops = {0, 0.4f, 1};
    const std::vector<ZtGColor> t_colors = {0xFFD02020, 0xFF20D020, 0xC02020D0};
    std::vector<GradientParams> t_gradients;
    for (uint32_t t_kind = 0; t_kind < 7; t_kind++) {
        GradientParams t_params{t_kind, t_stops, t_colors};
        // Skewed and centred in a 32-pixel tile; the determinant 14·12 + 3·4 = 180 keeps it
        // invertible.
        t_params.transform = ZtGAffineTransform{14, 3, -4, 12, 16, 16};
        // Kinds 0 to 6 get 1, 2, 3, 1, 2, 3 and 1 repeats.
        t_params.repeats = t_kind % 3 + 1;
        t_params.mirror = t_kind % 2 == 1;
        t_params.wrap = t_kind >= 3;
        t_params.filter = t_kind == 6 ? kZtGImageFilterLow : kZtGImageFilterNone;
        t_gradients.push_back(t_params);
    }
    return t_gradients;
}

TEST(LegacyGradient, SevenKindsMatchTheStoredPicture)
{
    constexpr int kTile = 32;
    std::vector<GradientParams> t_gradients = SevenKinds();
    int t_width = kTile * int(t_gradients.size());
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> t_picture(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t_width, kTile), cairo_surface_destroy);
    uint32_t* t_data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(t_picture.get()));
    // Cairo gives the stride in bytes, the raster fill takes it in pixels.
    uint32_t t_stride = uint32_t(cairo_image_surface_get_stride(t_picture.get()) / 4);
    for (size_t i = 0; i < t_gradients.size(); i++) {
        ZtGGradientRef t_gradient = MakeGradient(t_gradients[i]);
        // Each tile starts 32 columns after the previous one, and the stride of the whole picture
        // steps over the other tiles: tile 2 covers columns 64 to 95.
        ASSERT_TRUE(ZtGLegacyGradientFillRaster(t_gradient, ZtGAffineTransformMakeIdentity(), 0, 0, kTile,
                                                kTile, t_data + i * kTile, t_stride));
        ZtGGradientRelease(t_gradient);
    }
    // The pixels were written behind cairo's back, so it must be told before it reads the surface
    // to write the PNG.
    cairo_surface_mark_dirty(t_picture.get());
    // Setting this variable saves the picture just drawn, which can then be looked at or used to
    // renew the stored one.
    if (const char* t_output = std::getenv("ZT_GRADIENT_PICTURE_OUTPUT"))
        cairo_surface_write_to_png(t_picture.get(), t_output);

    std::string t_here = ZtTestSourcePath("engine/graphics/layer/gradient_shader_test.cpp");
    std::string t_path = t_here.substr(0, t_here.rfind('/')) + "/fixtures/gradients.png";
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> t_stored(
        cairo_image_surface_create_from_png(t_path.c_str()), cairo_surface_destroy);
    // Cairo reports a missing or broken file through an error surface, not a null pointer, so the
    // status must be checked before size and pixels are used.
    ASSERT_EQ(cairo_surface_status(t_stored.get()), CAIRO_STATUS_SUCCESS) << t_path;
    ASSERT_EQ(cairo_image_surface_get_width(t_stored.get()), t_width);
    // Only the engine's integer arithmetic runs; PNG keeps straight colour, so translucent pixels
    // come back within a rounding step.
    const uint8_t* t_expected = cairo_image_surface_get_data(t_stored.get());
    int t_expected_stride = cairo_image_surface_get_stride(t_stored.get());
    int t_worst = 0;
    for (int y = 0; y < kTile; y++)
        for (int x = 0; x < t_width; x++) {
            uint32_t t_actual = t_data[y * int(t_stride) + x];
            uint32_t t_want = reinterpret_cast<const uint32_t*>(t_expected + y * t_expected_stride)[x];
            // Visits the four bytes of a pixel one at a time; the largest difference over the
            // whole picture is judged once at the end.
            for (int t_shift = 0; t_shift < 32; t_shift += 8)
                t_worst = std::max(
                    t_worst, std::abs(int((t_actual >> t_shift) & 0xFF) - int((t_want >> t_shift) & 0xFF)));
        }
    EXPECT_LE(t_worst, 1);
}

class GradientPaintTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, not before each one.
    static void SetUpTestSuite() { ASSERT_TRUE(ZtGraphicsInitialize()); }
    static void TearDownTestSuite() { ZtGraphicsFinalize(); }
};

TEST_F(GradientPaintTest, ContextFillUsesTheShaderOneToOne)
{
    constexpr uint32_t kSize = 40;
    for (const GradientParams& t_params : SevenKinds()) {
        // Starts transparent, so source-over painting leaves exactly the shader's premultiplied
        // pixels, even for the translucent stop.
        std::vector<uint32_t> t_pixels(kSize * kSize, 0);
        ZtGContextRef t_context = nullptr;
        ASSERT_TRUE(ZtGContextCreateWithPixels(kSize, kSize, kSize * 4, t_pixels.data(), true, t_context));
        // Translating and then scaling sends user x to 2x + 4 and y to y + 2, which is the device
        // transform given to the expected rendering below.
        ZtGContextTranslateCTM(t_context, 4, 2);
        ZtGContextScaleCTM(t_context, 2, 1);
        ZtGContextSetFillGradient(t_context, t_params.kind, t_params.stops.data(), t_params.colors.data(),
                                  uint32_t(t_params.stops.size()), t_params.mirror, t_params.wrap,
                                  t_params.repeats, t_params.transform, t_params.filter);
        // On the device this covers x from 4 to 64 and y from 0 to 50, so everything except the
        // first four columns is painted.
        ZtGContextAddRectangle(t_context, ZtGRectangle{0, -2, 30, 50});
        EXPECT_TRUE(ZtGContextFill(t_context));
        EXPECT_TRUE(ZtGContextIsValid(t_context));
        ZtGContextRelease(t_context);
        // The shader over the whole device under the same transform.
        std::vector<uint32_t> t_expected =
            Render(t_params, kSize, kSize, ZtGAffineTransform{2, 0, 0, 1, 4, 2});
        for (uint32_t y = 0; y < kSize; y++)
            for (uint32_t x = 0; x < kSize; x++)
                ASSERT_EQ(t_pixels[y * kSize + x], x < 4 ? 0u : t_expected[y * kSize + x])
                    << t_params.kind << " at " << x << "," << y;
    }
}

// The shader's own pixels, every row worked out pixel by pixel.
std::vector<uint32_t> ShadeEveryPixel(const GradientParams& params, uint32_t width, uint32_t height,
                                      const ZtGAffineTransform& device, int32_t left, int32_t top)
{
    std::vector<uint32_t> t_pixels(width * height, 0);
    ZtGGradientRef t_gradient = MakeGradient(params);
    // The shader takes its bounds in user space, so the raster's box goes back through the
    // inverse. With scale 2 and shift 4, a left edge of -3 becomes (-3 - 4) / 2 = -3.5 and a width
    // of 40 becomes 20.
    ZtGRectangle t_user = ZtGRectangleApplyAffineTransform(
        ZtGRectangle{float(left), float(top), float(width), float(height)}, ZtGAffineTransformInvert(device));
    ZtGLegacyGradientShader t_shader(t_gradient, t_user.x, t_user.y, t_user.width, t_user.height);
    // The device transform is set before the first span, since the spans are addressed in device
    // coordinates.
    EXPECT_TRUE(t_shader.SetContext(device));
    // Every row is shaded from its own start, so none is copied from another; that makes the
    // result a reference for the raster that repeats rows or columns.
    for (uint32_t y = 0; y < height; y++)
        t_shader.ShadeSpan(left, top + int32_t(y), t_pixels.data() + y * width, width);
    ZtGGradientRelease(t_gradient);
    return t_pixels;
}

// Gradients that do not change down or across the device are worked out for one row or column and
// repeated: the pixels are those of the shader pixel by pixel, in a raster and through a clipped paint.
TEST_F(GradientPaintTest, RepeatedRowsAndColumnsMatchThePixelByPixelShader)
{
    const std::vector<float> t_three = {0, 0.4f, 1};
    const std::vector<ZtGColor> t_colors = {0xFFD02020, 0x8020D020, 0xFF2020D0};
    auto t_params = [&](uint32_t kind, ZtGAffineTransform transform,
                        ZtGImageFilter filter = kZtGImageFilterNone, bool mirror = false, bool wrap = false,
                        uint32_t repeats = 1) {
        // The initialisers follow the order in which the fields are declared; reordering the
        // fields would silently change the cases.
        GradientParams t_result{kind, t_three, t_colors, mirror, wrap, repeats, transform, filter};
        return t_result;
    };
    // A column stays constant when the gradient's x does not depend on device y, as with a zero
    // third value. In {0, 29, 40, 0, 0, 2} gradient x depends on device y alone, so each row is
    // constant. The 400 repeats magnify tiny steps: a step of 1 over 39 pixels grows to 15600 of
    // 65535.
    const GradientParams kCases[] = {
        // The same down every column, also supersampled, mirrored, wrapped and repeated.
        {0, kStops, kBlackToWhite, false, false, 1, ZtGAffineTransform{37, 0, 0, 5, 3, 0}},
        t_params(0, ZtGAffineTransform{23, 0, 0, 9, 0, 0}, kZtGImageFilterMedium, true, false, 3),
        t_params(0, ZtGAffineTransform{19, 0, 0, 4, -6, 0}, kZtGImageFilterNone, false, true, 2),
        // The same across every row.
        t_params(0, ZtGAffineTransform{0, 29, 40, 0, 0, 2}),
        // Steps of one and three across the device (repeated, so that they show): the same across only when
        // supersampling halves the step to nothing.
        t_params(0, ZtGAffineTransform{0, 256, 256, -4, 0, 0}, kZtGImageFilterLow, false, false, 400),
        t_params(0, ZtGAffineTransform{0, 256, 256, -4, 0, 0}, kZtGImageFilterNone, false, false, 400),
        t_params(0, ZtGAffineTransform{0, 256, 256, -8, 0, 0}, kZtGImageFilterLow, false, false, 400),
        // A transform without an inverse: one colour everywhere.
        t_params(1, ZtGAffineTransform{0, 0, 0, 0, 5, 5}),
        // Changing both ways, also where the gradient's first coordinate alone would not.
        t_params(1, ZtGAffineTransform{20, 0, 0, 15, 10, 10}),
        t_params(2, ZtGAffineTransform{14, 3, -4, 12, 16, 16}),
    };
    constexpr uint32_t kSize = 40;
    // Equal to the translation by (4, 2) and scale by (2, 1) applied to the context below.
    const ZtGAffineTransform kDevice{2, 0, 0, 1, 4, 2};
    for (size_t i = 0; i < std::size(kCases); i++) {
        const GradientParams& t_case = kCases[i];
        // The negative left edge and the offset top check that a repeated row or column starts
        // from the right device position, not from 0.
        EXPECT_EQ(Render(t_case, kSize, kSize, kDevice, -3, 5),
                  ShadeEveryPixel(t_case, kSize, kSize, kDevice, -3, 5))
            << i;

        // The paint over a clip: the shader spans the clip's bounds, nothing lands outside them.
        std::vector<uint32_t> t_pixels(kSize * kSize, 0);
        ZtGContextRef t_context = nullptr;
        ASSERT_TRUE(ZtGContextCreateWithPixels(kSize, kSize, kSize * 4, t_pixels.data(), true, t_context));
        // Set before the transform changes, so the clip is in device pixels: columns 6 to 30 and
        // rows 3 to 32.
        ZtGContextClipToRect(t_context, ZtGRectangle{6, 3, 25, 30});
        ZtGContextTranslateCTM(t_context, 4, 2);
        ZtGContextScaleCTM(t_context, 2, 1);
        ZtGContextSetFillGradient(t_context, t_case.kind, t_case.stops.data(), t_case.colors.data(),
                                  uint32_t(t_case.stops.size()), t_case.mirror, t_case.wrap, t_case.repeats,
                                  t_case.transform, t_case.filter);
        // This covers the device from 0 to 60 by 0 to 50, so only the clip limits what is painted.
        ZtGContextAddRectangle(t_context, ZtGRectangle{-2, -2, 30, 50});
        EXPECT_TRUE(ZtGContextFill(t_context));
        EXPECT_TRUE(ZtGContextIsValid(t_context));
        ZtGContextRelease(t_context);
        // The reference covers just the clip's 25 × 30 pixels, so device pixel (6, 3) is its entry
        // 0 and (30, 32) its last, 29 × 25 + 24 = 749.
        std::vector<uint32_t> t_expected = ShadeEveryPixel(t_case, 25, 30, kDevice, 6, 3);
        for (uint32_t y = 0; y < kSize; y++)
            for (uint32_t x = 0; x < kSize; x++) {
                bool t_inside = x >= 6 && x < 31 && y >= 3 && y < 33;
                ASSERT_EQ(t_pixels[y * kSize + x], t_inside ? t_expected[(y - 3) * 25 + (x - 6)] : 0u)
                    << i << " at " << x << "," << y;
            }
    }
}

TEST(LegacyGradientMemory, FailuresFreeWhatWasMade)
{
    // The supersampling filter is included because it needs memory for its samples that the plain
    // one does not.
    for (ZtGImageFilter t_filter : {kZtGImageFilterNone, kZtGImageFilterHigh}) {
        GradientParams t_params{1, {0, 0.5f, 1}, {0xFF000000, 0xFFFF0000, 0xFFFFFFFF}};
        t_params.filter = t_filter;
        // Made outside the callback, so only the shader's own allocations are made to fail, and
        // the same gradient must stay usable after every failure.
        ZtGGradientRef t_gradient = MakeGradient(t_params);
        uint64_t t_failures = ZtTestFailEachAllocation([&] {
            cairo_pattern_t* t_shader = nullptr;
            if (!ZtGGradientCreateShader(t_gradient, ZtGIntegerBounds{0, 0, 12, 12},
                                         ZtGAffineTransformMakeIdentity(), t_shader))
                return false;
            // A successful run must drop its pattern, or the raster behind it would be left
            // allocated.
            cairo_pattern_destroy(t_shader);
            return true;
        });
#if ZT_DEBUG_ALLOC
        // The context, its ramp, the coverage, the samples and the raster each fail once.
        EXPECT_GE(t_failures, 4u);
#else
        (void)t_failures;
#endif
        ZtGGradientRelease(t_gradient);
    }
}

} // namespace
