// The graphics context: inks, fill and line styles, the classic shapes with their insets, command
// paths, clips, transforms, images and the state it hands out, checked on pixels read back from its
// raster; a scene drawn through the interface against a stored picture; and clean failure when
// memory runs out.

#include "engine/graphics/render/graphics_context.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/gradient_fill.h"
#include "engine/controls/path.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/layer/context_private.h"
#include "engine/graphics/render/surface_combiners.h"
#include "engine/platform/windows/theme.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/private_fonts.h"
#include "tests/support/test_paths.h"

namespace {

constexpr uint32_t kSize = 64;

uint32_t Alpha(uint32_t pixel)
{
    return pixel >> 24;
}

const ZtColor kRed = {0xFFFF, 0, 0};

// A command path in the controls' form, built from commands and pixel points (× 256 as stored).
class TestPath
{
public:
    TestPath(std::vector<uint8_t> commands, std::vector<int32_t> coordinates)
        : m_commands(std::move(commands)), m_coordinates(std::move(coordinates))
    {
        m_commands.push_back(kZtPathCommandEnd);
        m_path = ZtPath{1, m_commands.data(), m_coordinates.data()};
    }
    const ZtPath* Get() const { return &m_path; }

private:
    std::vector<uint8_t> m_commands;
    std::vector<int32_t> m_coordinates;
    ZtPath m_path;
};

class GraphicsContextTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtGraphicsInitialize()); }
    static void TearDownTestSuite() { ZtGraphicsFinalize(); }

    void SetUp() override { Reset(); }

    // A new context over cleared pixels; `transform` is the device transform it is made under.
    void Reset(const ZtGAffineTransform* transform = nullptr)
    {
        m_context.reset();
        m_pixels.assign(kSize * kSize, 0);
        ZtGContextRef t_gcontext = nullptr;
        ASSERT_TRUE(ZtGContextCreateWithPixels(kSize, kSize, kSize * 4, m_pixels.data(), true, t_gcontext));
        if (transform != nullptr) ZtGContextSetCTM(t_gcontext, *transform);
        m_context = std::make_unique<ZtGraphicsContext>(t_gcontext);
        ZtGContextRelease(t_gcontext);
        m_context->SetForeground(&kRed);
    }

    ZtGContextRef GContext() const { return m_context->GetGContext(); }
    uint32_t Pixel(uint32_t x, uint32_t y) const { return m_pixels[y * kSize + x]; }
    uint32_t AlphaAt(uint32_t x, uint32_t y) const { return Alpha(Pixel(x, y)); }
    // The covered area in pixels: the alpha of every pixel summed, over 255.
    double CoveredArea() const
    {
        double t_sum = 0;
        for (uint32_t t_pixel : m_pixels)
            t_sum += Alpha(t_pixel);
        return t_sum / 255;
    }
    // The bounds of the pixels with any alpha, as (left, top, right, bottom) exclusive; all 0 when none.
    std::vector<int> CoveredBounds() const
    {
        int t_left = kSize, t_top = kSize, t_right = 0, t_bottom = 0;
        for (uint32_t y = 0; y < kSize; y++)
            for (uint32_t x = 0; x < kSize; x++)
                if (AlphaAt(x, y) != 0) {
                    t_left = std::min<int>(t_left, x), t_top = std::min<int>(t_top, y);
                    t_right = std::max<int>(t_right, x + 1), t_bottom = std::max<int>(t_bottom, y + 1);
                }
        if (t_right == 0) return {0, 0, 0, 0};
        return {t_left, t_top, t_right, t_bottom};
    }

    std::vector<uint32_t> m_pixels;
    std::unique_ptr<ZtGraphicsContext> m_context;
};

ZtGImageRef MakeImage(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
{
    ZtGImageRef t_image = nullptr;
    EXPECT_TRUE(ZtGImageCreateWithRaster(ZtGRaster{kZtGRasterFormatPremultiplied, width, height, width * 4,
                                                   const_cast<uint32_t*>(pixels.data())},
                                         t_image));
    return t_image;
}

ZtPattern* MakePattern(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
{
    ZtPattern* t_pattern = nullptr;
    EXPECT_TRUE(ZtPatternCreateWithRaster(ZtGRaster{kZtGRasterFormatPremultiplied, width, height, width * 4,
                                                    const_cast<uint32_t*>(pixels.data())},
                                          1, kZtGImageFilterNone, t_pattern));
    return t_pattern;
}

TEST_F(GraphicsContextTest, EveryInkSelectsItsBlendMode)
{
    // Legacy inks 0-25 on the layer's ink modes (srcCopy, srcBic and notSrcBic as source over),
    // blend inks 26-49 on the compositing modes, with hard and soft light crossed.
    const ZtGBlendMode kModes[50] = {28, 29, 30, 2,  32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 2,
                                     2,  44, 45, 46, 47, 48, 49, 50, 51, 0,  52, 53, 2,  6,  3,  7,  4,
                                     8,  5,  9,  10, 12, 13, 14, 15, 16, 17, 18, 19, 21, 20, 22, 23};
    for (uint32_t t_ink = 0; t_ink < 50; t_ink++) {
        m_context->SetFunction(ZtInk(t_ink));
        EXPECT_EQ(GContext()->state->blend_mode, kModes[t_ink]) << "ink " << t_ink;
        EXPECT_EQ(m_context->GetFunction(), t_ink);
    }
    for (ZtInk t_ink : {ZtInk(50), ZtInk(200), ZtInk(255)}) {
        m_context->SetFunction(t_ink);
        EXPECT_EQ(GContext()->state->blend_mode, kZtGBlendModeSourceOver);
        EXPECT_EQ(m_context->GetFunction(), t_ink);
    }
}

TEST_F(GraphicsContextTest, NewContextDrawsSourceCopyOpaque)
{
    EXPECT_EQ(m_context->GetFunction(), kZtInkSrcCopy);
    EXPECT_EQ(m_context->GetOpacity(), 255);
    m_context->SetOpacity(51);
    EXPECT_EQ(m_context->GetOpacity(), 51);
    EXPECT_FLOAT_EQ(GContext()->state->opacity, 0.2f);
}

// Inks that the layer blends pixel by pixel: a fully covered FillRect gives the combiner's bits.
class PerPixelInkTest : public ::testing::TestWithParam<ZtInk>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtGraphicsInitialize()); }
    static void TearDownTestSuite() { ZtGraphicsFinalize(); }
};

TEST_P(PerPixelInkTest, FullyCoveredFillGivesTheCombinersBits)
{
    std::vector<uint32_t> t_samples;
    for (uint32_t a : {0u, 1u, 37u, 128u, 200u, 255u}) {
        const uint32_t t_levels[] = {0, a / 5, a / 2, a * 3 / 4, a};
        for (uint32_t i = 0; i < 5; ++i)
            t_samples.push_back(a << 24 | t_levels[i] << 16 | t_levels[(i + 2) % 5] << 8 |
                                t_levels[(i + 4) % 5]);
    }
    uint32_t n = uint32_t(t_samples.size());
    std::vector<uint32_t> t_source, t_drawn;
    for (uint32_t y = 0; y < n; y++)
        for (uint32_t x = 0; x < n; x++) {
            t_source.push_back(t_samples[x]);
            t_drawn.push_back(t_samples[y]);
        }
    std::vector<uint32_t> t_combined = t_drawn, t_destination = t_drawn;
    ZtPattern* t_pattern = MakePattern(n, n, t_source);
    {
        ZtGraphicsContext t_context(n, n, n * 4, t_drawn.data(), true);
        t_context.SetFunction(GetParam());
        t_context.SetFillStyle(kZtFillStylePattern, t_pattern, 0, 0);
        t_context.FillRect(ZtRectangle{0, 0, uint16_t(n), uint16_t(n)}, false);
        EXPECT_TRUE(ZtGContextIsValid(t_context.GetGContext()));
    }
    ZtPatternRelease(t_pattern);
    ZtSurfaceCombiners[GetParam()](t_combined.data(), int32_t(n * 4), t_source.data(), n * 4, n, n, 255);
    for (size_t i = 0; i < t_drawn.size(); i++)
        ASSERT_EQ(t_drawn[i], t_combined[i]) << "ink " << int(GetParam()) << std::hex << " source 0x"
                                             << t_source[i] << " destination 0x" << t_destination[i];
}

INSTANTIATE_TEST_SUITE_P(Inks, PerPixelInkTest,
                         ::testing::Values(0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21,
                                           22, 23, 24, 25, 27, 28, 31, 32, 33, 36, 39, 47));

TEST_F(GraphicsContextTest, FillAndStrokeInsets)
{
    struct Case
    {
        bool stroke;
        uint16_t width;
        bool inside;
        ZtRectangle rect;
        std::vector<int> bounds; // covered pixels, (left, top, right, bottom)
        double area;
    };
    const Case kCases[] = {
        // Fills: exactly the rectangle, or inset by half the width (0.5 for width 0) when inside.
        {false, 4, false, {10, 10, 20, 12}, {10, 10, 30, 22}, 240},
        {false, 4, true, {10, 10, 20, 12}, {12, 12, 28, 20}, 128},
        {false, 0, true, {10, 10, 20, 12}, {10, 10, 30, 22}, 19 * 11},
        {false, 0, false, {10, 10, 20, 12}, {10, 10, 30, 22}, 240},
        {false, 4, true, {10, 10, 3, 20}, {0, 0, 0, 0}, 0},
        // Strokes: centred on the edge, inset by half the width inside, on pixel centres for width 0.
        {true, 4, false, {10, 10, 20, 12}, {8, 8, 32, 24}, 24 * 16 - 16 * 8},
        {true, 4, true, {10, 10, 20, 12}, {10, 10, 30, 22}, 20 * 12 - 12 * 4},
        {true, 0, true, {10, 10, 20, 12}, {10, 10, 30, 22}, 2 * 20 + 2 * 10},
        {true, 0, false, {10, 10, 20, 12}, {10, 10, 30, 22}, 2 * 20 + 2 * 10},
    };
    for (const Case& t_case : kCases) {
        Reset();
        m_context->SetQuality(kZtQualityAntialiased);
        m_context->SetLineAttributes(t_case.width, kZtLineStyleSolid, kZtCapButt, kZtJoinMiter);
        m_context->SetMiterLimit(10);
        if (t_case.stroke)
            m_context->DrawRect(t_case.rect, t_case.inside);
        else
            m_context->FillRect(t_case.rect, t_case.inside);
        SCOPED_TRACE(testing::Message() << "stroke " << t_case.stroke << " width " << t_case.width
                                        << " inside " << t_case.inside);
        EXPECT_EQ(CoveredBounds(), t_case.bounds);
        EXPECT_NEAR(CoveredArea(), t_case.area, 0.75);
        EXPECT_TRUE(ZtGContextIsValid(GContext()));
    }
}

TEST_F(GraphicsContextTest, HairlineRectangleIsCrisp)
{
    m_context->DrawRect(ZtRectangle{10, 10, 20, 12}, false);
    for (uint32_t x = 10; x < 30; x++) {
        EXPECT_EQ(AlphaAt(x, 10), 255u) << x;
        EXPECT_EQ(AlphaAt(x, 21), 255u) << x;
        EXPECT_EQ(AlphaAt(x, 9), 0u) << x;
        EXPECT_EQ(AlphaAt(x, 15), x == 10 || x == 29 ? 255u : 0u) << x;
    }
}

TEST_F(GraphicsContextTest, LinesPolygonsAndSegments)
{
    // One point is a single dot.
    const ZtPoint kDot[] = {{5, 7}};
    m_context->DrawLines(kDot, 1, false);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{5, 7, 6, 8}));
    EXPECT_EQ(AlphaAt(5, 7), 255u);

    // Two points: a one-pixel line through the pixel centres.
    Reset();
    m_context->SetLineAttributes(1, kZtLineStyleSolid, kZtCapButt, kZtJoinMiter);
    const ZtPoint kLine[] = {{2, 5}, {20, 5}};
    m_context->DrawLines(kLine, 2, false);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{2, 5, 21, 6}));

    // Segments lie on their exact coordinates: a line along y = 5 covers half of rows 4 and 5 (and a
    // hair more, as antialiased lines of width 1 do).
    Reset();
    m_context->SetQuality(kZtQualityAntialiased);
    m_context->SetLineAttributes(1, kZtLineStyleSolid, kZtCapButt, kZtJoinMiter);
    const int16_t kSegments[] = {2, 5, 20, 5, 2, 30, 2, 40};
    m_context->DrawSegments(kSegments, 2);
    EXPECT_NEAR(double(AlphaAt(10, 4)), 132, 6);
    EXPECT_NEAR(double(AlphaAt(10, 5)), 132, 6);
    EXPECT_NEAR(double(AlphaAt(1, 35)), 132, 6);
    EXPECT_NEAR(double(AlphaAt(2, 35)), 132, 6);

    // Polygon points move by a quarter pixel: the left column is three quarters covered, the one
    // past the right edge a quarter.
    Reset();
    m_context->SetQuality(kZtQualityAntialiased);
    const ZtPoint kSquare[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    m_context->FillPolygon(kSquare, 4);
    EXPECT_NEAR(double(AlphaAt(10, 15)), 191, 2);
    EXPECT_NEAR(double(AlphaAt(20, 15)), 64, 2);
    EXPECT_NEAR(double(AlphaAt(15, 10)), 191, 2);
    EXPECT_EQ(AlphaAt(15, 15), 255u);
    EXPECT_NEAR(CoveredArea(), 100, 0.5);

    // A closed polyline also strokes its last edge.
    Reset();
    m_context->DrawLines(kSquare, 4, true);
    EXPECT_EQ(AlphaAt(10, 15), 255u);
    Reset();
    m_context->DrawLines(kSquare, 4, false);
    EXPECT_EQ(AlphaAt(10, 15), 0u);
}

TEST_F(GraphicsContextTest, RoundRectRadiusIsTheCornerDiameter)
{
    struct Case
    {
        ZtRectangle rect;
        uint16_t radius;
        uint32_t x, y;
        bool covered;
    };
    const Case kCases[] = {
        // Radius 20 rounds the corners with radius 10: (4, 4) lies inside that corner, (1, 1) outside.
        {{0, 0, 40, 40}, 20, 4, 4, true},
        {{0, 0, 40, 40}, 20, 1, 1, false},
        {{0, 0, 40, 40}, 0, 0, 0, true},
        // A radius past the side stops at the side: a 10 × 30 rectangle gets round ends of radius 5
        // and keeps straight sides between them.
        {{0, 0, 10, 30}, 100, 0, 15, true},
        {{0, 0, 10, 30}, 100, 0, 1, false},
        {{0, 0, 10, 30}, 100, 5, 0, true},
    };
    for (const Case& t_case : kCases) {
        Reset();
        m_context->FillRoundRect(t_case.rect, t_case.radius, false);
        EXPECT_EQ(AlphaAt(t_case.x, t_case.y) == 255, t_case.covered)
            << "radius " << t_case.radius << " at " << t_case.x << "," << t_case.y;
    }
    // The outline keeps to the same curve inside the rectangle.
    Reset();
    m_context->SetLineAttributes(2, kZtLineStyleSolid, kZtCapButt, kZtJoinMiter);
    m_context->DrawRoundRect(ZtRectangle{10, 10, 30, 30}, 12, true);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{10, 10, 40, 40}));
    EXPECT_EQ(AlphaAt(10, 10), 0u);
    EXPECT_EQ(AlphaAt(25, 10), 255u);
}

TEST_F(GraphicsContextTest, ArcsAndWedges)
{
    auto t_draw = [&](int kind, ZtRectangle rect, uint16_t start, uint16_t extent) {
        Reset();
        m_context->SetQuality(kZtQualityAntialiased);
        m_context->SetLineAttributes(3, kZtLineStyleSolid, kZtCapButt, kZtJoinMiter);
        if (kind == 0) m_context->DrawArc(rect, start, extent, true);
        if (kind == 1) m_context->DrawSegment(rect, start, extent, true);
        if (kind == 2) m_context->FillArc(rect, start, extent, false);
        EXPECT_TRUE(ZtGContextIsValid(GContext()));
        return m_pixels;
    };
    const ZtRectangle kRect = {8, 8, 48, 40};
    for (int t_kind = 0; t_kind < 3; t_kind++) {
        SCOPED_TRACE(t_kind);
        // Nothing for an extent of 0 or a rectangle without width.
        t_draw(t_kind, kRect, 0, 0);
        EXPECT_EQ(CoveredArea(), 0);
        t_draw(t_kind, ZtRectangle{8, 8, 0, 40}, 0, 90);
        EXPECT_EQ(CoveredArea(), 0);
        // Extents stop at a full turn; starts go round.
        EXPECT_EQ(t_draw(t_kind, kRect, 0, 400), t_draw(t_kind, kRect, 0, 360));
        EXPECT_EQ(t_draw(t_kind, kRect, 450, 100), t_draw(t_kind, kRect, 90, 100));
    }
    // A hairline runs through the pixel centres just inside the rectangle.
    Reset();
    m_context->DrawArc(kRect, 0, 360, false);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{8, 8, 56, 48}));
    EXPECT_EQ(AlphaAt(32, 8), 255u);
    EXPECT_EQ(AlphaAt(55, 28), 255u);
    // The quarter from 3 o'clock counter-clockwise lies in the top right.
    t_draw(2, kRect, 0, 90);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{32, 8, 56, 28}));
    EXPECT_NEAR(CoveredArea(), 3.14159 * 24 * 20 / 4, 3);
    // A full ellipse is closed: its caps meet in a join, so square caps add nothing; an open arc's
    // square caps stick out.
    auto t_caps = [&](uint16_t extent, int16_t cap) {
        Reset();
        m_context->SetQuality(kZtQualityAntialiased);
        m_context->SetLineAttributes(8, kZtLineStyleSolid, cap, kZtJoinRound);
        m_context->DrawArc(ZtRectangle{16, 16, 32, 32}, 0, extent, false);
        return m_pixels;
    };
    EXPECT_EQ(t_caps(360, kZtCapSquare), t_caps(360, kZtCapButt));
    EXPECT_NE(t_caps(270, kZtCapSquare), t_caps(270, kZtCapButt));
}

TEST_F(GraphicsContextTest, PathsConvertFixedPointAndFillByEitherRule)
{
    // Points are pixels × 256 shifted to half pixels, rounding down; every command from 5 closes.
    TestPath t_points({1, 2, 4, 3, 9}, {-1, 255, 256, -257, 128, 384, -640, 0, 0, 0, 512, 512, 1024, 1024});
    ZtGPathRef t_gpath = nullptr;
    ASSERT_TRUE(ZtPathToGPath(t_points.Get(), t_gpath));
    struct Segment
    {
        ZtGPathCommand command;
        std::vector<float> points;
    };
    std::vector<Segment> t_segments;
    ZtGPathIterate(
        t_gpath,
        [](void* context, ZtGPathCommand command, const ZtGPoint* points, uint32_t count) {
            std::vector<float> t_coordinates;
            for (uint32_t i = 0; i < count; i++)
                t_coordinates.insert(t_coordinates.end(), {points[i].x, points[i].y});
            static_cast<std::vector<Segment>*>(context)->push_back(Segment{command, t_coordinates});
            return true;
        },
        &t_segments);
    ZtGPathRelease(t_gpath);
    ASSERT_GE(t_segments.size(), 5u);
    EXPECT_EQ(t_segments[0].command, kZtGPathCommandMoveTo);
    EXPECT_EQ(t_segments[0].points, (std::vector<float>{-0.5f, 0.5f}));
    EXPECT_EQ(t_segments[1].command, kZtGPathCommandLineTo);
    EXPECT_EQ(t_segments[1].points, (std::vector<float>{1, -1.5f}));
    EXPECT_EQ(t_segments[2].command, kZtGPathCommandQuadraticTo);
    EXPECT_EQ(t_segments[2].points, (std::vector<float>{0.5f, 1.5f, -2.5f, 0}));
    EXPECT_EQ(t_segments[3].command, kZtGPathCommandCubicTo);
    EXPECT_EQ(t_segments[3].points, (std::vector<float>{0, 0, 2, 2, 4, 4}));
    EXPECT_EQ(t_segments[4].command, kZtGPathCommandCloseSubpath);

    // Two squares about the origin, drawn the same way round: the inner one is a hole only by the
    // even-odd rule.
    auto t_square = [](int32_t half) {
        int32_t h = half * 256;
        return std::vector<int32_t>{-h, -h, h, -h, h, h, -h, h};
    };
    std::vector<int32_t> t_coordinates = t_square(16), t_inner = t_square(8);
    t_coordinates.insert(t_coordinates.end(), t_inner.begin(), t_inner.end());
    TestPath t_squares({1, 2, 2, 2, 5, 1, 2, 2, 2, 5}, t_coordinates);
    for (bool t_even_odd : {false, true}) {
        Reset();
        m_context->SetOrigin(32, 32);
        m_context->FillPath(t_squares.Get(), t_even_odd);
        EXPECT_EQ(AlphaAt(32, 32), t_even_odd ? 0u : 255u);
        EXPECT_EQ(AlphaAt(18, 32), 255u);
        EXPECT_EQ(CoveredBounds(), (std::vector<int>{16, 16, 48, 48}));
        // The rule was for that fill only.
        EXPECT_EQ(GContext()->state->fill_rule, kZtGFillRuleNonZero);
    }
    Reset();
    m_context->SetOrigin(32, 32);
    m_context->DrawPath(t_squares.Get());
    EXPECT_EQ(AlphaAt(32, 32), 0u);
    EXPECT_EQ(AlphaAt(16, 20), 255u);
    EXPECT_EQ(AlphaAt(24, 28), 255u);
}

TEST_F(GraphicsContextTest, ClipsLandOnDevicePixels)
{
    // Under a device scale of 1.5, (1, 1, 4, 4) is 1.5 ... 7.5 in pixels, widened to 1 ... 8.
    ZtGAffineTransform t_scale = ZtGAffineTransformMakeScale(1.5f, 1.5f);
    Reset(&t_scale);
    m_context->SetClip(ZtRectangle{1, 1, 4, 4});
    m_context->FillRect(ZtRectangle{0, 0, 40, 40}, false);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{1, 1, 8, 8}));
    for (uint32_t y = 1; y < 8; y++)
        for (uint32_t x = 1; x < 8; x++)
            EXPECT_EQ(AlphaAt(x, y), 255u) << x << "," << y;
    ZtRectangle t_clip = m_context->GetClip();
    EXPECT_EQ(t_clip.x, 0);
    EXPECT_EQ(t_clip.y, 0);
    // In user space that is 2/3 ... 16/3, whose whole bounds are 0 ... 6.
    EXPECT_EQ(t_clip.width, 6);
    EXPECT_EQ(t_clip.height, 6);

    // ClipToRect only narrows; SetClip replaces.
    Reset();
    m_context->ClipToRect(ZtRectangle{10, 10, 10, 10});
    m_context->ClipToRect(ZtRectangle{15, 15, 20, 20});
    m_context->FillRect(ZtRectangle{0, 0, 64, 64}, false);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{15, 15, 20, 20}));
    m_context->SetClip(ZtRectangle{40, 40, 4, 4});
    m_context->FillRect(ZtRectangle{0, 0, 64, 64}, false);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{15, 15, 44, 44}));

    // A flattening transform has no device grid: the clip is set as given and nothing draws.
    ZtGAffineTransform t_flat = ZtGAffineTransformMakeScale(0, 1);
    Reset(&t_flat);
    m_context->SetClip(ZtRectangle{1, 1, 4, 4});
    m_context->FillRect(ZtRectangle{0, 0, 64, 64}, false);
    EXPECT_TRUE(ZtGContextIsValid(GContext()));
    EXPECT_EQ(CoveredArea(), 0);

    // Bounds beyond 16 bits are clamped.
    ZtGAffineTransform t_tiny = ZtGAffineTransformMake(1.0f / 2048, 0, 0, 1.0f / 2048, 0, 0);
    Reset(&t_tiny);
    ZtGContextTranslateCTM(GContext(), -1000, 0);
    t_clip = m_context->GetClip();
    EXPECT_EQ(t_clip.x, 1000);
    EXPECT_EQ(t_clip.width, 65535);
    EXPECT_EQ(t_clip.height, 65535);
    ZtGContextTranslateCTM(GContext(), 60000, 0);
    EXPECT_EQ(m_context->GetClip().x, -32768);
}

TEST_F(GraphicsContextTest, OriginMovesDrawingAndClearOriginResets)
{
    m_context->SetOrigin(10, 5);
    m_context->FillRect(ZtRectangle{0, 0, 2, 2}, false);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{10, 5, 12, 7}));
    m_context->SetOrigin(-4, 20);
    m_context->FillRect(ZtRectangle{0, 0, 1, 1}, false);
    EXPECT_EQ(AlphaAt(6, 25), 255u);
    m_context->ClearOrigin();
    m_context->FillRect(ZtRectangle{0, 0, 1, 1}, false);
    EXPECT_EQ(AlphaAt(0, 0), 255u);
}

TEST_F(GraphicsContextTest, QualityAndForcedAntialiasing)
{
    const ZtPoint kSquare[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    auto t_has_partial_pixels = [&]() {
        for (uint32_t t_pixel : m_pixels)
            if (Alpha(t_pixel) != 0 && Alpha(t_pixel) != 255) return true;
        return false;
    };
    struct Case
    {
        float scale;
        uint32_t quality;
        bool antialiased;
    };
    const Case kCases[] = {{1, 1, true},    {1, 0, false},   {1, 2, false},  {2, 0, false},
                           {1.5f, 0, true}, {1.5f, 2, true}, {1.5f, 1, true}};
    for (const Case& t_case : kCases) {
        ZtGAffineTransform t_scale = ZtGAffineTransformMakeScale(t_case.scale, t_case.scale);
        Reset(&t_scale);
        m_context->SetQuality(t_case.quality);
        m_context->FillPolygon(kSquare, 4);
        EXPECT_EQ(t_has_partial_pixels(), t_case.antialiased) << t_case.scale << " " << t_case.quality;
        EXPECT_FLOAT_EQ(GContext()->state->flatness, 0.0625f);
    }
}

TEST_F(GraphicsContextTest, DashesAreStoredAndInstalledWithTheDashedStyle)
{
    const uint8_t kDashes[] = {4, 2};
    m_context->SetDashes(0, kDashes, 2);
    // Style 0 only stores them: the line is solid.
    m_context->DrawLine(0, 2, 30, 2);
    for (uint32_t x = 0; x <= 30; x++)
        EXPECT_EQ(AlphaAt(x, 2), 255u) << x;
    // Dashed, from the line's start at 0.5: on to 4.5, off to 6.5, on to 10.5 ...
    m_context->SetQuality(kZtQualityAntialiased);
    m_context->SetLineAttributes(1, kZtLineStyleDashed, kZtCapButt, kZtJoinMiter);
    m_context->DrawLine(0, 6, 30, 6);
    const char kPattern[] = "h111h0h111h0h111h0";
    for (uint32_t x = 0; x < 18; x++) {
        uint32_t t_alpha = AlphaAt(x, 6);
        EXPECT_TRUE(kPattern[x] == '1'   ? t_alpha >= 250
                    : kPattern[x] == '0' ? t_alpha == 0
                                         : t_alpha > 100 && t_alpha < 160)
            << x << ": " << t_alpha;
    }
    // With the dashed style in force, new dashes apply at once.
    const uint8_t kLong[] = {8, 8};
    m_context->SetDashes(0, kLong, 2);
    m_context->DrawLine(0, 10, 30, 10);
    EXPECT_GE(AlphaAt(7, 10), 250u);
    EXPECT_EQ(AlphaAt(9, 10), 0u);
    // A zero length is a sliver, not a refusal: all-zero lengths still draw, and the context stays valid.
    const uint8_t kZeros[] = {0, 0};
    m_context->SetDashes(0, kZeros, 2);
    m_context->DrawLine(0, 14, 30, 14);
    EXPECT_TRUE(ZtGContextIsValid(GContext()));
    ASSERT_NE(GContext()->state->dashes, nullptr);
    EXPECT_FLOAT_EQ(GContext()->state->dashes->lengths[0], 0.01f);
    // Back to solid.
    m_context->SetLineAttributes(1, kZtLineStyleSolid, kZtCapButt, kZtJoinMiter);
    EXPECT_EQ(GContext()->state->dashes, nullptr);
}

TEST_F(GraphicsContextTest, CapsJoinsAndMiterLimit)
{
    // The cap's flag bits are cleared before it is stored and used.
    m_context->SetLineAttributes(7, kZtLineStyleSolid, kZtCapSquare | 4 | 8, kZtJoinBevel);
    uint16_t t_width, t_style;
    int16_t t_cap, t_join;
    m_context->GetLineAttributes(t_width, t_style, t_cap, t_join);
    EXPECT_EQ(t_width, 7);
    EXPECT_EQ(t_style, kZtLineStyleSolid);
    EXPECT_EQ(t_cap, kZtCapSquare);
    EXPECT_EQ(t_join, kZtJoinBevel);
    EXPECT_EQ(GContext()->state->cap_style, kZtGCapStyleSquare);
    EXPECT_EQ(GContext()->state->join_style, kZtGJoinStyleBevel);
    EXPECT_EQ(GContext()->state->stroke_width, 7);
    // Cap 0 and unknown joins leave what is there.
    m_context->SetLineAttributes(1, kZtLineStyleSolid, 0, 9);
    EXPECT_EQ(GContext()->state->cap_style, kZtGCapStyleSquare);
    EXPECT_EQ(GContext()->state->join_style, kZtGJoinStyleBevel);

    struct Case
    {
        int16_t cap;
        int16_t join;
        double miter_limit;
        bool end_covered;    // the pixel past the line's end
        bool corner_covered; // the outer corner of a right angle
    };
    const Case kCases[] = {
        {kZtCapButt, kZtJoinMiter, 10, false, true},
        {kZtCapSquare, kZtJoinBevel, 10, true, false},
        {kZtCapRound, kZtJoinRound, 10, true, false},
        {kZtCapButt | 8, kZtJoinMiter, 1, false, false},
    };
    for (const Case& t_case : kCases) {
        Reset();
        m_context->SetLineAttributes(8, kZtLineStyleSolid, t_case.cap, t_case.join);
        m_context->SetMiterLimit(t_case.miter_limit);
        EXPECT_EQ(m_context->GetMiterLimit(), t_case.miter_limit);
        // A right angle at (30.5, 10.5) and a separate line ending at x = 40.5.
        const ZtPoint kCorner[] = {{10, 10}, {30, 10}, {30, 30}};
        m_context->DrawLines(kCorner, 3, false);
        m_context->DrawLine(10, 50, 40, 50);
        SCOPED_TRACE(testing::Message() << "cap " << t_case.cap << " join " << t_case.join);
        EXPECT_EQ(AlphaAt(42, 50) == 255, t_case.end_covered);
        EXPECT_EQ(AlphaAt(33, 7) == 255, t_case.corner_covered);
    }
}

TEST_F(GraphicsContextTest, FillStyles)
{
    const std::vector<uint32_t> kTile = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    ZtPattern* t_pattern = MakePattern(2, 2, kTile);

    // The tile starts at the pattern origin.
    m_context->SetFillStyle(kZtFillStylePattern, t_pattern, 3, 5);
    m_context->FillRect(ZtRectangle{0, 0, 16, 16}, false);
    EXPECT_EQ(Pixel(3, 5), kTile[0]);
    EXPECT_EQ(Pixel(4, 5), kTile[1]);
    EXPECT_EQ(Pixel(3, 6), kTile[2]);
    EXPECT_EQ(Pixel(2, 6), kTile[3]);
    EXPECT_EQ(Pixel(7, 9), kTile[0]);
    int16_t t_style, t_x, t_y;
    ZtPattern* t_held;
    m_context->GetFillStyle(t_style, t_held, t_x, t_y);
    EXPECT_EQ(t_style, kZtFillStylePattern);
    EXPECT_EQ(t_held, t_pattern);
    EXPECT_EQ(t_x, 3);
    EXPECT_EQ(t_y, 5);
    EXPECT_EQ(t_pattern->use_count, 2u);
    // Strokes tile the same pattern.
    m_context->DrawLine(3, 20, 10, 20);
    EXPECT_EQ(Pixel(3, 20), kTile[2]);

    // Style 1 without a pattern is the solid colour, and forgets the previous pattern.
    m_context->SetFillStyle(kZtFillStylePattern, nullptr, 0, 0);
    EXPECT_EQ(t_pattern->use_count, 1u);
    m_context->FillRect(ZtRectangle{20, 0, 4, 4}, false);
    EXPECT_EQ(Pixel(21, 1), 0xFFFF0000u);
    m_context->GetFillStyle(t_style, t_held, t_x, t_y);
    EXPECT_EQ(t_held, nullptr);

    // Styles 2 and 3 stipple.
    for (int16_t t_stipple : {kZtFillStyleStippled, kZtFillStyleOpaqueStippled}) {
        Reset();
        m_context->SetFillStyle(t_stipple, t_pattern, 0, 0);
        m_context->FillRect(ZtRectangle{10, 10, 6, 4}, false);
        for (uint32_t y = 10; y < 14; y++)
            for (uint32_t x = 10; x < 16; x++)
                EXPECT_EQ(Pixel(x, y), ((x + y) & 1) ? 0xFFFF0000 : 0u) << x << "," << y;
        m_context->SetFillStyle(kZtFillStyleSolid, nullptr, 0, 0);
        m_context->FillRect(ZtRectangle{20, 20, 2, 2}, false);
        EXPECT_EQ(Pixel(20, 20), 0xFFFF0000u);
    }
    EXPECT_EQ(t_pattern->use_count, 1u);
    ZtPatternRelease(t_pattern);
}

TEST_F(GraphicsContextTest, GradientFillsArePassedOnAndNeedAPainter)
{
    ZtGradientFillStop t_ramp[2] = {{0, 0xFF000000, 0xFF000000, 0}, {65535, 0xFFFFFFFF, 0xFFFFFFFF, 0}};
    ZtGradientFill t_gradient{};
    t_gradient.repeat = 3;
    t_gradient.ramp_length = 2;
    t_gradient.ramp = t_ramp;
    t_gradient.from = ZtPoint{10, 20};
    t_gradient.to = ZtPoint{30, 20};
    t_gradient.via = ZtPoint{10, 25};

    // No gradient, kind 0 and an empty ramp leave the paint alone.
    m_context->SetGradientFill(nullptr);
    m_context->SetGradientFill(&t_gradient);
    t_gradient.kind = kZtGradientFillKindRadial;
    t_gradient.ramp_length = 0;
    m_context->SetGradientFill(&t_gradient);
    EXPECT_EQ(GContext()->state->fill_gradient, nullptr);
    t_gradient.ramp_length = 2;

    struct Case
    {
        uint8_t kind, quality;
        uint32_t layer_kind;
        ZtGImageFilter filter;
    };
    const Case kCases[] = {{kZtGradientFillKindLinear, 0, 0, kZtGImageFilterNone},
                           {kZtGradientFillKindRadial, 1, 1, kZtGImageFilterMedium},
                           {kZtGradientFillKindSqrtXY, 2, 6, kZtGImageFilterNone},
                           {12, 0, 0, kZtGImageFilterNone}};
    for (const Case& t_case : kCases) {
        t_gradient.kind = t_case.kind;
        t_gradient.quality = t_case.quality;
        t_gradient.mirror = t_case.kind == kZtGradientFillKindRadial;
        t_gradient.wrap = t_case.kind != kZtGradientFillKindRadial;
        m_context->SetGradientFill(&t_gradient);
        for (ZtGGradientRef t_layer :
             {GContext()->state->fill_gradient, GContext()->state->stroke_gradient}) {
            ASSERT_NE(t_layer, nullptr);
            EXPECT_EQ(t_layer->kind, t_case.layer_kind);
            EXPECT_EQ(t_layer->filter, t_case.filter);
            EXPECT_EQ(t_layer->mirror, bool(t_gradient.mirror));
            EXPECT_EQ(t_layer->wrap, bool(t_gradient.wrap));
            EXPECT_EQ(t_layer->repeats, 3u);
            ASSERT_EQ(t_layer->count, 2u);
            EXPECT_EQ(t_layer->stops[0], 0);
            EXPECT_EQ(t_layer->stops[1], 1);
            EXPECT_EQ(t_layer->colors[1], 0xFFFFFFFFu);
            const ZtGAffineTransform& t = t_layer->transform;
            EXPECT_EQ(std::vector<float>({t.a, t.b, t.c, t.d, t.tx, t.ty}),
                      std::vector<float>({20, 0, 0, 5, 10, 20}));
        }
    }
    // The last one (an unknown kind, painted linear, wrapped) repeats three times between x = 10 and
    // x = 30: opaque grey levels that fall back to dark at each repeat.
    EXPECT_TRUE(ZtGContextIsValid(GContext()));
    m_context->FillRect(ZtRectangle{0, 0, 40, 10}, false);
    EXPECT_TRUE(ZtGContextIsValid(GContext()));
    for (uint32_t x = 0; x < 40; x++)
        EXPECT_EQ(Pixel(x, 5) >> 24, 0xFFu) << x;
    EXPECT_GT(Pixel(15, 5) & 0xFF, Pixel(11, 5) & 0xFF);
    EXPECT_LT(Pixel(17, 5) & 0xFF, Pixel(16, 5) & 0xFF);
}

TEST_F(GraphicsContextTest, Images)
{
    // An 8 × 8 image of distinct pixels.
    std::vector<uint32_t> t_pixels(64);
    for (uint32_t i = 0; i < 64; i++)
        t_pixels[i] = 0xFF000000 | (i * 4) << 16 | (255 - i * 4);
    ZtGImageRef t_image = MakeImage(8, 8, t_pixels);
    ZtImageDescriptor t_descriptor{};
    t_descriptor.image = t_image;
    auto t_image_pixel = [&](uint32_t x, uint32_t y) { return t_pixels[y * 8 + x]; };

    // From the image's origin nothing is clipped, whatever the size says.
    m_context->DrawImage(&t_descriptor, 0, 0, 2, 2, 10, 10);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{10, 10, 18, 18}));
    EXPECT_EQ(Pixel(17, 17), t_image_pixel(7, 7));
    // From inside it, only the asked part shows, with (sx, sy) at (dx, dy).
    Reset();
    m_context->DrawImage(&t_descriptor, 2, 3, 4, 2, 10, 10);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{10, 10, 14, 12}));
    EXPECT_EQ(Pixel(10, 10), t_image_pixel(2, 3));
    EXPECT_EQ(Pixel(13, 11), t_image_pixel(5, 4));

    // The transform acts about the image origin: doubled, the image spans 10 ... 26 from (10, 10).
    Reset();
    t_descriptor.flags = kZtImageDescriptorHasTransform;
    t_descriptor.transform = ZtGAffineTransformMakeScale(2, 2);
    m_context->DrawImage(&t_descriptor, 0, 0, 8, 8, 10, 10);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{10, 10, 26, 26}));
    EXPECT_EQ(Pixel(25, 11), t_image_pixel(7, 0));
    // A quarter turn about the origin puts the image to the left of it.
    Reset();
    t_descriptor.transform = ZtGAffineTransformMakeRotation(90);
    m_context->DrawImage(&t_descriptor, 0, 0, 8, 8, 20, 10);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{12, 10, 20, 18}));
    EXPECT_EQ(Pixel(19, 10), t_image_pixel(0, 0));

    // A density of 2 image pixels per drawn pixel halves it; 0 reads as 1.
    Reset();
    t_descriptor.flags = 0;
    t_descriptor.x_scale = 2;
    t_descriptor.y_scale = 0;
    m_context->DrawImage(&t_descriptor, 0, 0, 8, 8, 10, 10);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{10, 10, 14, 18}));
    ZtGImageRelease(t_image);
}

TEST_F(GraphicsContextTest, NineSliceImages)
{
    // A 9 × 9 image whose 3 × 3 cells have one colour each.
    const uint32_t kCells[9] = {0xFF100000, 0xFF200000, 0xFF300000, 0xFF400000, 0xFF500000,
                                0xFF600000, 0xFF700000, 0xFF800000, 0xFF900000};
    std::vector<uint32_t> t_pixels(81);
    for (uint32_t y = 0; y < 9; y++)
        for (uint32_t x = 0; x < 9; x++)
            t_pixels[y * 9 + x] = kCells[(y / 3) * 3 + x / 3];
    ZtGImageRef t_image = MakeImage(9, 9, t_pixels);
    ZtImageDescriptor t_descriptor{};
    t_descriptor.image = t_image;
    t_descriptor.flags = kZtImageDescriptorHasTransform | kZtImageDescriptorHasCentre;
    t_descriptor.transform = ZtGAffineTransformMakeScale(3, 2);
    t_descriptor.centre = ZtGRectangle{3, 3, 3, 3};

    // Stretched to 27 × 18 at (10, 10): the corners keep 3 × 3, the middles stretch.
    m_context->DrawImage(&t_descriptor, 0, 0, 9, 9, 10, 10);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{10, 10, 37, 28}));
    struct Probe
    {
        uint32_t x, y, cell;
    };
    const Probe kProbes[] = {{10, 10, 0}, {12, 12, 0}, {13, 10, 1}, {33, 10, 1}, {34, 10, 2},
                             {36, 12, 2}, {10, 13, 3}, {20, 20, 4}, {36, 24, 5}, {10, 25, 6},
                             {12, 27, 6}, {20, 27, 7}, {34, 25, 8}};
    for (const Probe& t_probe : kProbes)
        EXPECT_EQ(Pixel(t_probe.x, t_probe.y), kCells[t_probe.cell]) << t_probe.x << "," << t_probe.y;

    // A centre reaching past the right edge leaves a right margin of 0: the middle column takes the
    // image from x = 3 to its edge and stretches it four times over 13 ... 37, so source x = 6 (the
    // start of the right cells) lands at 25, and no right column is drawn.
    Reset();
    t_descriptor.centre = ZtGRectangle{3, 3, 20, 3};
    m_context->DrawImage(&t_descriptor, 0, 0, 9, 9, 10, 10);
    EXPECT_TRUE(ZtGContextIsValid(GContext()));
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{10, 10, 37, 28}));
    const Probe kWideProbes[] = {{12, 10, 0}, {13, 10, 1}, {24, 10, 1}, {25, 10, 2}, {36, 10, 2},
                                 {24, 20, 4}, {25, 20, 5}, {36, 27, 8}, {12, 27, 6}};
    for (const Probe& t_probe : kWideProbes)
        EXPECT_EQ(Pixel(t_probe.x, t_probe.y), kCells[t_probe.cell]) << t_probe.x << "," << t_probe.y;

    // Flipped about the image origin, by the descriptor's transform or by the context's own: the
    // cells are mirrored, the corners keep 3 × 3 and the middles stretch as before.
    struct Flip
    {
        float a, d;
        bool device;
        int16_t dx, dy;
        std::vector<int> bounds;
        std::vector<Probe> probes;
    };
    const Flip kFlips[] = {
        // Mirrored left to right: 27 wide to the left of x = 40, the first column at the right.
        {-3,
         2,
         false,
         40,
         10,
         {13, 10, 40, 28},
         {{39, 10, 0},
          {37, 12, 0},
          {36, 10, 1},
          {16, 10, 1},
          {15, 10, 2},
          {13, 12, 2},
          {39, 13, 3},
          {25, 20, 4},
          {13, 24, 5},
          {39, 27, 6}}},
        // Upside down: 18 high above y = 40, the first row at the bottom.
        {3,
         -2,
         false,
         10,
         40,
         {10, 22, 37, 40},
         {{10, 39, 0},
          {12, 37, 0},
          {20, 39, 1},
          {36, 37, 2},
          {10, 36, 3},
          {20, 30, 4},
          {10, 24, 6},
          {20, 22, 7},
          {36, 22, 8}}},
        // Both ways at once.
        {-3,
         -2,
         false,
         40,
         40,
         {13, 22, 40, 40},
         {{39, 39, 0}, {25, 39, 1}, {13, 37, 2}, {25, 30, 4}, {13, 22, 8}}},
        // A context that mirrors everything it draws: the image lands mirrored at 64 - 40 ... 64 - 13.
        {3,
         2,
         true,
         13,
         10,
         {24, 10, 51, 28},
         {{50, 10, 0}, {48, 12, 0}, {47, 10, 1}, {26, 10, 2}, {38, 20, 4}, {24, 27, 8}}},
    };
    t_descriptor.centre = ZtGRectangle{3, 3, 3, 3};
    for (const Flip& t_flip : kFlips) {
        ZtGAffineTransform t_mirror{-1, 0, 0, 1, float(kSize), 0};
        Reset(t_flip.device ? &t_mirror : nullptr);
        t_descriptor.transform = ZtGAffineTransformMakeScale(t_flip.a, t_flip.d);
        m_context->DrawImage(&t_descriptor, 0, 0, 9, 9, t_flip.dx, t_flip.dy);
        EXPECT_EQ(CoveredBounds(), t_flip.bounds) << t_flip.a << "," << t_flip.d;
        for (const Probe& t_probe : t_flip.probes)
            EXPECT_EQ(Pixel(t_probe.x, t_probe.y), kCells[t_probe.cell])
                << t_flip.a << "," << t_flip.d << ": " << t_probe.x << "," << t_probe.y;
    }
    ZtGImageRelease(t_image);
}

TEST_F(GraphicsContextTest, LockedContextStateIsRestored)
{
    ZtGContextRef t_locked = nullptr;
    ASSERT_TRUE(m_context->LockGContext(t_locked));
    EXPECT_EQ(t_locked, GContext());
    ZtGContextTranslateCTM(t_locked, 20, 20);
    ZtGContextSetBlendMode(t_locked, 10);
    m_context->UnlockGContext(t_locked);
    EXPECT_EQ(GContext()->state->blend_mode, kZtGBlendModeSourceOver);
    m_context->FillRect(ZtRectangle{0, 0, 2, 2}, false);
    EXPECT_EQ(CoveredBounds(), (std::vector<int>{0, 0, 2, 2}));
}

class TestTheme : public ZtTheme
{
public:
    bool DrawTheme(uint32_t kind, const ZtThemeWidgetInfo* info, ZtGContextRef context) override
    {
        m_kind = kind;
        m_info = info;
        m_context = context;
        return true;
    }
    uint32_t m_kind = 0;
    const ZtThemeWidgetInfo* m_info = nullptr;
    ZtGContextRef m_context = nullptr;
};

TEST_F(GraphicsContextTest, TypesColoursAndTheRest)
{
    EXPECT_EQ(m_context->GetType(), kZtDrawingContextTypeRaster);
    ZtOffscreenContext t_offscreen(4, 4, true);
    EXPECT_EQ(t_offscreen.GetType(), kZtDrawingContextTypeOffscreen);
    EXPECT_TRUE(ZtGContextIsValid(t_offscreen.GetGContext()));
    EXPECT_EQ(m_context->GetDepth(), 32u);
    EXPECT_TRUE(m_context->TestCapability(0));
    EXPECT_TRUE(m_context->TestCapability(12345));
    EXPECT_EQ(m_context->GetSpareState54(), 0u);
    m_context->SetSpareState55(7);
    EXPECT_EQ(m_context->GetSpareState54(), 0u);

    // Without a screen, the colours a new screen has; with one, its entries.
    struct Expected
    {
        const ZtColor* colour;
        uint16_t channel;
    };
    for (Expected t_expected :
         {Expected{m_context->GetBlack(), 0}, Expected{m_context->GetWhite(), 0xFFFF},
          Expected{m_context->GetGray(), 0x8080}, Expected{m_context->GetBackground(), 0xC0C0}})
        EXPECT_EQ(t_expected.colour->red, t_expected.channel);
    ZtScreen* t_saved = g_screen;
    ZtScreen t_screen;
    t_screen.gray = ZtColor{1, 2, 3};
    g_screen = &t_screen;
    EXPECT_EQ(m_context->GetGray(), &t_screen.gray);
    EXPECT_EQ(m_context->GetBlack(), &t_screen.black);
    EXPECT_EQ(m_context->GetWhite(), &t_screen.white);
    EXPECT_EQ(m_context->GetBackground(), &t_screen.background);
    g_screen = t_saved;

    // Themes: none draws nothing; the theme gets the graphics-layer context.
    EXPECT_FALSE(m_context->DrawTheme(3, nullptr));
    TestTheme t_theme;
    ZtTheme* t_saved_theme = g_theme;
    g_theme = &t_theme;
    EXPECT_TRUE(m_context->DrawTheme(9, nullptr));
    EXPECT_EQ(t_theme.m_kind, 9u);
    EXPECT_EQ(t_theme.m_context, GContext());
    g_theme = t_saved_theme;

    // Layers stay balanced, the effects layer included.
    m_context->SetOpacity(128);
    m_context->Begin(false);
    EXPECT_TRUE(m_context->BeginWithEffects(nullptr, ZtRectangle{0, 0, 10, 10}));
    m_context->FillRect(ZtRectangle{0, 0, 4, 4}, false);
    m_context->End();
    m_context->End();
    EXPECT_TRUE(ZtGContextIsValid(GContext()));
    EXPECT_NEAR(double(AlphaAt(1, 1)), 128, 1);
}

// Text goes through the font layer with the context's stored background colour.
class GraphicsContextTextTest : public GraphicsContextTest
{
protected:
    static void SetUpTestSuite()
    {
        ZtTestUsePrivateFonts();
        GraphicsContextTest::SetUpTestSuite();
        ASSERT_TRUE(ZtFontInitialize());
    }
    void SetUp() override
    {
        GraphicsContextTest::SetUp();
        ASSERT_TRUE(ZtFontCreate(ZtNAME("DejaVu Sans"), 0, 18, m_font));
    }
    void TearDown() override
    {
        ZtFontRelease(m_font);
        for (ZtStringRef t_string : m_strings)
            ZtValueRelease(t_string);
    }
    ZtStringRef Text(const std::u16string& text)
    {
        ZtStringRef t_string = nullptr;
        EXPECT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()), t_string));
        m_strings.push_back(t_string);
        return t_string;
    }
    uint32_t Count(uint32_t pixel) const
    {
        return uint32_t(std::count(m_pixels.begin(), m_pixels.end(), pixel));
    }

    ZtFont* m_font = nullptr;
    std::vector<ZtStringRef> m_strings;
};

TEST_F(GraphicsContextTextTest, TextInkAndTheBackgroundBehindIt)
{
    // The background takes each channel's high byte, as a foreground colour does: 0x80 here, not 0x81.
    const ZtColor kBlue = {0, 0, 0x80FF};
    const uint32_t kInk = 0xFFFF0000u, kBackground = 0xFF000080u;
    int32_t t_width = ZtFontMeasureText(m_font, Text(u"Hi"), ZtGAffineTransformMakeIdentity());
    int32_t t_top = int32_t(std::round(40 - ZtFontGetAscent(m_font)));
    int32_t t_height = int32_t(ZtFontGetAscent(m_font) + ZtFontGetDescent(m_font));
    ASSERT_GT(t_width, 10);

    struct TextCase
    {
        const char* name;
        const char16_t* text;
        bool substring, image;
        bool inked, filled;
    };
    const TextCase kCases[] = {
        {"plain", u"Hi", false, false, true, false},
        {"image", u"Hi", false, true, true, true},
        {"substring", u"xHix", true, true, true, true},
        {"empty", u"", false, true, false, false},
    };
    for (const TextCase& c : kCases) {
        Reset();
        m_context->SetBackground(&kBlue);
        if (c.substring)
            m_context->DrawTextSubstring(10, 40, Text(c.text), 1, 2, m_font, c.image, 1, 0);
        else
            m_context->DrawText(10, 40, Text(c.text), m_font, c.image, 1, 0);
        EXPECT_TRUE(ZtGContextIsValid(GContext())) << c.name;
        EXPECT_EQ(Count(kInk) > 0, c.inked) << c.name;
        if (!c.inked) {
            EXPECT_EQ(CoveredArea(), 0) << c.name;
        }
        if (!c.filled) {
            EXPECT_EQ(Count(kBackground), 0u) << c.name;
            continue;
        }
        // The cell behind the text is opaque throughout, nothing above it or right of it is.
        EXPECT_GT(Count(kBackground), 100u) << c.name;
        for (int32_t y = t_top; y < t_top + t_height; y++)
            for (int32_t x = 10; x < 10 + t_width; x++)
                ASSERT_EQ(AlphaAt(x, y), 255u) << c.name << " " << x << "," << y;
        for (uint32_t x = 0; x < kSize; x++)
            EXPECT_NE(Pixel(x, t_top - 1), kBackground) << c.name;
        EXPECT_NE(Pixel(10 + t_width, t_top + t_height / 2), kBackground) << c.name;
    }
    // No string draws nothing, whatever range is asked for; nor does an invalid context.
    Reset();
    m_context->DrawTextSubstring(10, 40, nullptr, 0, 5, m_font, true, 1, 0);
    EXPECT_EQ(CoveredArea(), 0);
    ZtGContextInvalidate(GContext());
    m_context->DrawText(10, 40, Text(u"Hi"), m_font, true, 1, 0);
    EXPECT_EQ(CoveredArea(), 0);
}

TEST(GraphicsContextMemory, FailuresLeaveTheContextInvalid)
{
    ASSERT_TRUE(ZtGraphicsInitialize());
    const ZtPoint kPoints[] = {{1, 1}, {10, 1}, {10, 10}, {1, 10}, {5, 5}};
    ZtGradientFillStop t_ramp[2] = {{0, 0xFF000000, 0xFF000000, 0}, {65535, 0xFFFFFFFF, 0xFFFFFFFF, 0}};
    ZtGradientFill t_gradient{};
    t_gradient.kind = kZtGradientFillKindRadial;
    t_gradient.ramp_length = 2;
    t_gradient.ramp = t_ramp;
    const uint8_t kDashes[] = {2, 1};
    uint64_t t_failures = ZtTestFailEachAllocation([&]() {
        ZtGraphicsContext t_context(16, 16, true);
        t_context.SetDashes(0, kDashes, 2);
        t_context.DrawLines(kPoints, 5, true);
        t_context.FillPolygon(kPoints, 5);
        t_context.SetGradientFill(&t_gradient);
        return t_context.GetGContext() != nullptr && ZtGContextIsValid(t_context.GetGContext());
    });
#if ZT_DEBUG_ALLOC
    // The context's records, the point arrays, the dashes and the stops each fail at least once.
    EXPECT_GT(t_failures, 4u);
#else
    (void)t_failures;
#endif
    ZtGraphicsFinalize();
}

// The scene of the stored picture, 128 × 96, drawn through the interface: the top half without
// antialiasing, the bottom half the same with it.
constexpr int kSceneWidth = 128, kSceneHeight = 96;

void DrawScene(ZtDrawingContext& context)
{
    const ZtColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF}, kBlue = {0x2020, 0x5050, 0xD0D0},
                  kGreen = {0x2020, 0xA0A0, 0x4040}, kDark = {0x3030, 0x3030, 0x3030},
                  kOrange = {0xF0F0, 0x9090, 0x1010};
    context.SetForeground(&kWhite);
    context.FillRect(ZtRectangle{0, 0, kSceneWidth, kSceneHeight}, false);

    std::vector<uint32_t> t_cells(81);
    for (uint32_t y = 0; y < 9; y++)
        for (uint32_t x = 0; x < 9; x++)
            t_cells[y * 9 + x] = (x / 3 + y / 3) % 2 ? 0xFF204080 : 0xFFE0C040;
    ZtGImageRef t_image = MakeImage(9, 9, t_cells);
    const std::vector<uint32_t> kTile = {0xFFC03030, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF3030C0};
    ZtPattern* t_pattern = MakePattern(2, 2, kTile);
    // A square with a curved side and a square hole, filled by the even-odd rule.
    TestPath t_path({1, 2, 3, 2, 5, 1, 2, 2, 2, 5},
                    {0, 0,       12 << 8, 0,      18 << 8, 4 << 8, 18 << 8, 10 << 8, 12 << 8, 14 << 8,
                     0, 14 << 8, 3 << 8,  3 << 8, 3 << 8,  9 << 8, 9 << 8,  9 << 8,  9 << 8,  3 << 8});

    for (uint32_t t_quality : {0u, 1u}) {
        context.SetQuality(t_quality);
        context.Save();
        context.SetOrigin(0, t_quality == 0 ? 0 : 48);
        context.SetLineAttributes(0, kZtLineStyleSolid, kZtCapButt, kZtJoinMiter);
        context.SetForeground(&kBlue);
        context.DrawRect(ZtRectangle{2, 2, 20, 14}, false);
        context.SetLineAttributes(3, kZtLineStyleSolid, kZtCapRound, kZtJoinRound);
        context.SetForeground(&kGreen);
        context.DrawRoundRect(ZtRectangle{26, 2, 22, 14}, 10, true);
        context.SetForeground(&kOrange);
        context.FillRoundRect(ZtRectangle{52, 2, 18, 14}, 8, false);
        context.SetForeground(&kDark);
        context.FillArc(ZtRectangle{74, 2, 20, 18}, 30, 250, false);
        context.SetLineAttributes(2, kZtLineStyleSolid, kZtCapButt, kZtJoinMiter);
        context.SetForeground(&kBlue);
        context.DrawArc(ZtRectangle{2, 20, 18, 18}, 45, 270, true);
        context.DrawSegment(ZtRectangle{22, 20, 18, 18}, 300, 120, true);
        const uint8_t kDashes[] = {3, 2};
        context.SetDashes(0, kDashes, 2);
        context.SetLineAttributes(1, kZtLineStyleDashed, kZtCapButt, kZtJoinMiter);
        const ZtPoint kZigzag[] = {{44, 22}, {52, 36}, {60, 22}, {68, 36}};
        context.DrawLines(kZigzag, 4, false);
        context.SetLineAttributes(1, kZtLineStyleSolid, kZtCapButt, kZtJoinMiter);
        context.SetForeground(&kGreen);
        const ZtPoint kTriangle[] = {{72, 40}, {82, 22}, {92, 40}};
        context.FillPolygon(kTriangle, 3);
        context.SetForeground(&kDark);
        context.DrawLine(2, 42, 40, 46);
        const ZtRectangle kBars[] = {{44, 41, 6, 5}, {52, 42, 6, 4}, {60, 43, 6, 3}};
        context.FillRects(kBars, 3);
        const int16_t kTicks[] = {100, 40, 100, 46, 104, 41, 112, 45, 116, 46, 124, 40};
        context.DrawSegments(kTicks, 3);

        context.SetForeground(&kOrange);
        context.SetOrigin(98, 2);
        context.FillPath(t_path.Get(), true);
        context.SetOrigin(-98, -2);
        ZtImageDescriptor t_descriptor{};
        t_descriptor.image = t_image;
        t_descriptor.flags = kZtImageDescriptorHasCentre | kZtImageDescriptorHasTransform;
        t_descriptor.transform = ZtGAffineTransformMakeScale(3, 2);
        t_descriptor.centre = ZtGRectangle{3, 3, 3, 3};
        context.DrawImage(&t_descriptor, 0, 0, 9, 9, 98, 20);
        context.SetFillStyle(kZtFillStylePattern, t_pattern, 1, 0);
        context.FillRect(ZtRectangle{118, 2, 8, 8}, false);
        context.SetFillStyle(kZtFillStyleStippled, nullptr, 0, 0);
        context.SetForeground(&kBlue);
        context.FillRect(ZtRectangle{118, 12, 8, 6}, false);
        context.SetFillStyle(kZtFillStyleSolid, nullptr, 0, 0);
        context.Restore();
    }
    ZtPatternRelease(t_pattern);
    ZtGImageRelease(t_image);
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface LoadPicture(const std::string& path, int width, int height)
{
    Surface t_file(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
    Surface t_picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    cairo_t* cr = cairo_create(t_picture.get());
    cairo_set_source_surface(cr, t_file.get(), 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(t_picture.get());
    EXPECT_EQ(cairo_surface_status(t_file.get()), CAIRO_STATUS_SUCCESS) << path;
    return t_picture;
}

TEST_F(GraphicsContextTest, SceneMatchesTheStoredPicture)
{
    // Rows from 48 down are antialiased; their edges may differ by a rounding step or two between
    // rasterizer builds. The rows above are drawn without antialiasing and must match exactly.
    constexpr int kAntialiasedTop = 48;
    constexpr int kTolerance = 3;
    Surface t_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSceneWidth, kSceneHeight),
                      cairo_surface_destroy);
    {
        ZtGraphicsContext t_context(kSceneWidth, kSceneHeight,
                                    uint32_t(cairo_image_surface_get_stride(t_surface.get())),
                                    cairo_image_surface_get_data(t_surface.get()), true);
        DrawScene(t_context);
        EXPECT_TRUE(ZtGContextIsValid(t_context.GetGContext()));
    }
    cairo_surface_mark_dirty(t_surface.get());
    // Setting this writes the rendering out, to look at it or to store it as the new picture.
    if (const char* t_output = std::getenv("ZT_GRAPHICS_CONTEXT_SCENE_OUTPUT"))
        cairo_surface_write_to_png(t_surface.get(), t_output);

    std::string t_here = ZtTestSourcePath("engine/graphics/render/graphics_context_test.cpp");
    Surface t_expected =
        LoadPicture(t_here.substr(0, t_here.rfind('/')) + "/fixtures/scene.png", kSceneWidth, kSceneHeight);
    int t_worst_exact = 0, t_worst_antialiased = 0;
    for (int y = 0; y < kSceneHeight; y++) {
        const uint32_t* t_actual_row =
            reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(t_surface.get()) +
                                              y * cairo_image_surface_get_stride(t_surface.get()));
        const uint32_t* t_expected_row =
            reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(t_expected.get()) +
                                              y * cairo_image_surface_get_stride(t_expected.get()));
        int& t_worst = y < kAntialiasedTop ? t_worst_exact : t_worst_antialiased;
        for (int x = 0; x < kSceneWidth; x++)
            for (int t_shift = 0; t_shift < 32; t_shift += 8)
                t_worst = std::max(t_worst, std::abs(int((t_actual_row[x] >> t_shift) & 0xFF) -
                                                     int((t_expected_row[x] >> t_shift) & 0xFF)));
    }
    EXPECT_EQ(t_worst_exact, 0);
    EXPECT_LE(t_worst_antialiased, kTolerance);
}

} // namespace
