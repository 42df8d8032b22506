// Visual effects: durations, each renderer's Composite calls at the start, middle and end, kinds
// without a renderer, QuickTime's absence, and every effect's middle frame against a stored picture.

#include "engine/graphics/render/visual_effects.h"

#include <cairo.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/movie_layer.h"
#include "engine/controls/quicktime.h"
#include "tests/support/stack_surface_double.h"
#include "tests/support/test_paths.h"

namespace {

// The expected values divide the rate by 1 to 5 from very slow to very fast, dropping the
// fraction: 2000 / 3 gives 666. A dissolve runs twice as long as a wipe at the same speed, 1000
// against 500, and a rate of 0 still gives a duration of 1.
TEST(VisualEffectDuration, FollowsTheRateAndSpeed)
{
    const struct
    {
        uint32_t rate, speed, kind, duration;
    } kCases[] = {
        {2000, kZtVisualEffectSpeedVerySlow, kZtVisualEffectKindWipe, 2000},
        {2000, kZtVisualEffectSpeedSlow, kZtVisualEffectKindWipe, 1000},
        {2000, kZtVisualEffectSpeedNormal, kZtVisualEffectKindWipe, 666},
        {2000, kZtVisualEffectSpeedFast, kZtVisualEffectKindWipe, 500},
        {2000, kZtVisualEffectSpeedVeryFast, kZtVisualEffectKindWipe, 400},
        {2000, kZtVisualEffectSpeedFast, kZtVisualEffectKindDissolve, 1000},
        {0, kZtVisualEffectSpeedFast, kZtVisualEffectKindWipe, 1},
    };
    for (const auto& t_case : kCases)
        EXPECT_EQ(ZtVisualEffectDuration(t_case.rate, t_case.speed, t_case.kind), t_case.duration)
            << t_case.speed;
}

// One Composite call: destination and source (x, y, width, height), opacity, blend.
struct Call
{
    // 'A' stands for the before image and 'B' for the after image. Frame fills in '?' first and
    // settles the letter once it has compared the image pointers.
    char image; // 'A' or 'B'
    // Both hold x, y, width and height in that order, so a braced list in a table reads like a
    // rectangle.
    std::vector<float> destination, source;
    float opacity;
    uint32_t blend;
    // Floats are compared exactly, without a tolerance, so an expected opacity must be the very
    // float the renderer computes. The vector comparison in EXPECT_EQ also relies on this
    // operator.
    bool operator==(const Call& other) const
    {
        return image == other.image && destination == other.destination && source == other.source &&
               opacity == other.opacity && blend == other.blend;
    }
};

// GoogleTest uses this to print a mismatch. A full draw of the before image reads "A [10 20 128 96
// ] from [0 0 128 96 ] 1 1".
std::ostream& operator<<(std::ostream& stream, const Call& call)
{
    stream << call.image << " [";
    for (float v : call.destination)
        stream << v << " ";
    stream << "] from [";
    for (float v : call.source)
        stream << v << " ";
    return stream << "] " << call.opacity << " " << call.blend;
}

// Makes one of two opaque test pictures, and the caller must release it. The checked one has
// 8-pixel cells, with 0xFFF0F0F0 in the top left cell. The other is a vertical ramp: row 0 is
// 0xFF402020 and row 95 is 0xFFFE2020. 96 rows is the limit, since 0x40 + 2 * 96 no longer fits
// the byte and the ramp would start over from 0.
ZtGImageRef MakeImage(uint32_t width, uint32_t height, bool checked)
{
    std::vector<uint32_t> t_pixels(width * height);
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++)
            t_pixels[y * width + x] = checked ? (((x / 8 + y / 8) % 2) ? 0xFF2040E0 : 0xFFF0F0F0)
                                              : (0xFF000000 | ((0x40 + y * 2) << 16) | 0x2020);
    ZtGImageRef t_image = nullptr;
    // EXPECT is used because GoogleTest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(ZtGImageCreateWithRaster(
        ZtGRaster{kZtGRasterFormatPremultiplied, width, height, width * 4, t_pixels.data()}, t_image));
    return t_image;
}

// Graphics are set up once for the suite, while the two images are made anew for each test. The
// images are therefore released before the suite finalizes graphics.
class VisualEffectsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtGraphicsInitialize()); }
    static void TearDownTestSuite() { ZtGraphicsFinalize(); }
    void SetUp() override
    {
        // The two pictures differ in pattern as well as colour, so a swapped or shifted image also
        // shows in pixel checks.
        m_a = MakeImage(128, 96, false);
        m_b = MakeImage(128, 96, true);
    }
    void TearDown() override
    {
        ZtGImageRelease(m_a);
        ZtGImageRelease(m_b);
    }

    // Draws one frame onto a recording surface and turns what was recorded into Call values, in
    // drawing order. With a duration of 1000, t counts thousandths of the effect, so 500 is the
    // middle.
    std::vector<Call> Frame(uint32_t kind, uint32_t direction, uint32_t t, bool* r_drawn = nullptr)
    {
        // The surface is larger than the effect rectangle, which starts at 10, 20. With an origin
        // other than zero, destination and source coordinates differ, so mixing them up changes
        // the result.
        ZtTestStackSurface t_surface(160, 140);
        // Value initialization clears the members that are not set here, so a frame depends on
        // kind and direction alone.
        ZtVisualEffect t_effect{};
        t_effect.kind = kind;
        t_effect.direction = direction;
        ZtVisualEffectFrameState t_state{m_a, m_b, &t_effect, ZtRectangle{10, 20, 128, 96}, t, 1000};
        bool t_drawn = ZtVisualEffectRenderFrame(&t_surface, nullptr, t_state);
        // The drawn flag is optional, since most callers compare just the calls.
        if (r_drawn != nullptr) *r_drawn = t_drawn;
        std::vector<Call> t_calls;
        for (const auto& c : t_surface.m_composites) {
            t_calls.push_back(
                Call{'?',
                     {c.destination.x, c.destination.y, c.destination.width, c.destination.height},
                     {c.source.x, c.source.y, c.source.width, c.source.height},
                     c.opacity,
                     c.blend});
        }
        // m_images runs parallel to m_composites, so the same index pairs a draw with its image.
        // An image other than m_a counts as 'B'.
        for (size_t i = 0; i < t_calls.size(); i++)
            t_calls[i].image = t_surface.m_images[i] == m_a ? 'A' : 'B';
        return t_calls;
    }

    ZtGImageRef m_a = nullptr, m_b = nullptr;
};

// A and B build expected calls. Their defaults cover the plain opaque draw, so the tables spell
// out opacity and blend just where they differ, as in the dissolves.
Call A(std::vector<float> destination, std::vector<float> source, float opacity = 1, uint32_t blend = 1)
{
    return Call{'A', destination, source, opacity, blend};
}
Call B(std::vector<float> destination, std::vector<float> source, float opacity = 1, uint32_t blend = 1)
{
    return Call{'B', destination, source, opacity, blend};
}

// Half way through, 128 by 96 gives offsets of 64 and 48, or 32 and 24 from the centre. The
// opening barn door thus shows B at x 10 + 32 = 42, 64 wide, cut from source x 32. Iris and zoom
// out share a destination, but the iris crops its source while the zoom scales the whole image.
TEST_F(VisualEffectsTest, MiddleFramesOfEachRenderer)
{
    // kFull is the effect rectangle on the surface and kWhole the complete image in its own
    // coordinates.
    const std::vector<float> kFull = {10, 20, 128, 96}, kWhole = {0, 0, 128, 96};
    const struct
    {
        uint32_t kind, direction;
        // The order counts, because later draws cover earlier ones. The checkerboard's second
        // column has moved half a square: its upper square spans y -44 to 20 and so ends exactly
        // where the rectangle begins.
        std::vector<Call> calls;
    } kCases[] = {
        {kZtVisualEffectKindBarnDoor,
         kZtVisualEffectDirectionOpen,
         {A(kFull, kWhole), B({42, 20, 64, 96}, {32, 0, 64, 96})}},
        {kZtVisualEffectKindBarnDoor,
         kZtVisualEffectDirectionClose,
         {B(kFull, kWhole), A({42, 20, 64, 96}, {32, 0, 64, 96})}},
        {kZtVisualEffectKindCheckerboard,
         kZtVisualEffectDirectionNone,
         {A(kFull, kWhole), B({10, 20, 64, 64}, {0, 0, 64, 64}), B({74, -44, 64, 64}, {64, -64, 64, 64}),
          B({74, 84, 64, 64}, {64, 64, 64, 64})}},
        {kZtVisualEffectKindDissolve,
         kZtVisualEffectDirectionNone,
         {A(kFull, kWhole, 1, 2), B(kFull, kWhole, 0.5f, 2)}},
        {kZtVisualEffectKindIris,
         kZtVisualEffectDirectionOpen,
         {A(kFull, kWhole), B({42, 44, 64, 48}, {32, 24, 64, 48})}},
        {kZtVisualEffectKindPush,
         kZtVisualEffectDirectionLeft,
         {A({-54, 20, 128, 96}, kWhole), B({74, 20, 128, 96}, kWhole)}},
        {kZtVisualEffectKindPush,
         kZtVisualEffectDirectionNone,
         {A({-54, 20, 128, 96}, kWhole), B({74, 20, 128, 96}, kWhole)}},
        {kZtVisualEffectKindPush,
         kZtVisualEffectDirectionDown,
         {A({10, 68, 128, 96}, kWhole), B({10, -28, 128, 96}, kWhole)}},
        {kZtVisualEffectKindReveal,
         kZtVisualEffectDirectionDown,
         {A({10, 68, 128, 96}, kWhole), B({10, 20, 128, 48}, {0, 0, 128, 48})}},
        {kZtVisualEffectKindScroll,
         kZtVisualEffectDirectionUp,
         {A(kFull, kWhole), B({10, 68, 128, 96}, kWhole)}},
        {kZtVisualEffectKindShrink,
         kZtVisualEffectDirectionNone,
         {A({10, 44, 128, 48}, kWhole), B({10, 20, 128, 24}, {0, 0, 128, 24}),
          B({10, 92, 128, 24}, {0, 72, 128, 24})}},
        {kZtVisualEffectKindStretch,
         kZtVisualEffectDirectionBottom,
         {A(kFull, kWhole), B({10, 68, 128, 48}, kWhole)}},
        {kZtVisualEffectKindVenetianBlinds,
         kZtVisualEffectDirectionNone,
         {A(kFull, kWhole), B({10, 20, 128, 32}, {0, 0, 128, 32}), B({10, 84, 128, 32}, {0, 64, 128, 32})}},
        {kZtVisualEffectKindWipe,
         kZtVisualEffectDirectionRight,
         {A({74, 20, 64, 96}, {64, 0, 64, 96}), B({10, 20, 64, 96}, {0, 0, 64, 96})}},
        {kZtVisualEffectKindZoom,
         kZtVisualEffectDirectionOut,
         {A(kFull, kWhole), B({42, 44, 64, 48}, kWhole)}},
        {kZtVisualEffectKindZoom,
         kZtVisualEffectDirectionNone,
         {B(kFull, kWhole), A({42, 44, 64, 48}, kWhole)}},
    };
    // The kind and direction are printed as numbers, which identify the failing row.
    for (const auto& t_case : kCases)
        EXPECT_EQ(Frame(t_case.kind, t_case.direction, 500), t_case.calls)
            << t_case.kind << " " << t_case.direction;
}

// The renderers still issue a draw for a part that has shrunk to nothing, so the end frames expect
// calls of zero width where one might look for a missing call.
TEST_F(VisualEffectsTest, StartAndEndFrames)
{
    const std::vector<float> kFull = {10, 20, 128, 96}, kWhole = {0, 0, 128, 96};
    // Barn door close: only A at the start, only B at the end.
    EXPECT_EQ(Frame(kZtVisualEffectKindBarnDoor, kZtVisualEffectDirectionClose, 0),
              (std::vector<Call>{B(kFull, kWhole), A(kFull, kWhole)}));
    // The closing door ends on the centre line: x is 10 + 64 = 74 on the surface and 64 in the
    // source, with width 0.
    EXPECT_EQ(Frame(kZtVisualEffectKindBarnDoor, kZtVisualEffectDirectionClose, 1000),
              (std::vector<Call>{B(kFull, kWhole), A({74, 20, 0, 96}, {64, 0, 0, 96})}));
    // Wipe left: all A, then all B.
    EXPECT_EQ(Frame(kZtVisualEffectKindWipe, kZtVisualEffectDirectionLeft, 0),
              (std::vector<Call>{A(kFull, kWhole), B({138, 20, 0, 96}, {128, 0, 0, 96})}));
    // Wiping left moves the boundary from the right edge, 10 + 128 = 138, to the left edge at 10,
    // where A has no width left.
    EXPECT_EQ(Frame(kZtVisualEffectKindWipe, kZtVisualEffectDirectionLeft, 1000),
              (std::vector<Call>{A({10, 20, 0, 96}, {0, 0, 0, 96}), B(kFull, kWhole)}));
    // Push up at the end: B in place, A gone above.
    EXPECT_EQ(Frame(kZtVisualEffectKindPush, kZtVisualEffectDirectionUp, 1000),
              (std::vector<Call>{A({10, -76, 128, 96}, kWhole), B(kFull, kWhole)}));
}

TEST_F(VisualEffectsTest, KindsWithoutARendererDrawNothing)
{
    // Starting from true means that the first false must have been written by the call.
    bool t_drawn = true;
    EXPECT_TRUE(Frame(kZtVisualEffectKindNamed, 0, 500, &t_drawn).empty());
    EXPECT_FALSE(t_drawn);
    EXPECT_TRUE(Frame(kZtVisualEffectKindPlain, 0, 500, &t_drawn).empty());
    EXPECT_FALSE(t_drawn);
    // This kind draws nothing here because no effect has been prepared. After a successful
    // ZtQuickTimeEffectPrepare the same Frame call does draw, as the movie layer test shows.
    EXPECT_TRUE(Frame(kZtVisualEffectKindQuickTime, 0, 500, &t_drawn).empty());
    EXPECT_FALSE(t_drawn);
    // The movie layer is ready when its library is there; an empty name is no effect either way.
    ZtQuickTimeInitialize();
    // Both outcomes are accepted, depending on whether the movie layer can be had on the machine
    // that runs the test.
    EXPECT_EQ(ZtQuickTimeGetState(),
              ZtMovieLayerGet() != nullptr ? kZtQuickTimeReady : kZtQuickTimeUnavailable);
    EXPECT_FALSE(ZtQuickTimeEffectPrepare(0, kZtEmptyString, 0, m_a, m_b, ZtRectangle{0, 0, 1, 1}));
    // The start frame shows A over the effect rectangle.
    ZtTestStackSurface t_surface(160, 140);
    ZtVisualEffect t_effect{};
    ZtVisualEffectFrameState t_state{m_a, m_b, &t_effect, ZtRectangle{10, 20, 128, 96}, 0, 1000};
    EXPECT_TRUE(ZtVisualEffectDrawStart(&t_surface, nullptr, t_state));
    // A fatal check, because the next line indexes the first recorded image.
    ASSERT_EQ(t_surface.m_composites.size(), 1u);
    EXPECT_EQ(t_surface.m_images[0], m_a);
    // The rectangle's top left pixel is row 0 of the ramp, 0xFF402020. The pixel one to the left
    // lies outside the rectangle and stays 0.
    EXPECT_EQ(t_surface.Pixel(10, 20), 0xFF402020u);
    EXPECT_EQ(t_surface.Pixel(9, 20), 0u);
    // Scaling rounds the edges outwards and not the width itself: the left edge 4.5 goes down to
    // 4, the right edge is 8 * 1.5 = 12, and the width is 12 - 4 = 8.
    ZtRectangle t_scaled = ZtUtilRectScaleBounds(ZtRectangle{3, 3, 5, 5}, 1.5f);
    EXPECT_EQ(t_scaled.x, 4);
    EXPECT_EQ(t_scaled.width, 8);
}

// Draws the middle frame of twelve effects into one sheet of 4 by 3 tiles, 256 by 144 pixels, and
// compares that with the stored sheet. This covers the pixels, which the recorded calls above do
// not.
TEST_F(VisualEffectsTest, MiddleFramesMatchTheStoredPicture)
{
    constexpr int kTileWidth = 64, kTileHeight = 48;
    const struct
    {
        // The position of a row decides its tile, so reordering the table changes the picture and
        // needs a new stored one.
        uint32_t kind, direction;
    } kEffects[] = {
        {kZtVisualEffectKindBarnDoor, kZtVisualEffectDirectionOpen},
        {kZtVisualEffectKindCheckerboard, 0},
        {kZtVisualEffectKindDissolve, 0},
        {kZtVisualEffectKindIris, kZtVisualEffectDirectionClose},
        {kZtVisualEffectKindPush, kZtVisualEffectDirectionRight},
        {kZtVisualEffectKindReveal, kZtVisualEffectDirectionUp},
        {kZtVisualEffectKindScroll, kZtVisualEffectDirectionDown},
        {kZtVisualEffectKindShrink, kZtVisualEffectDirectionTop},
        {kZtVisualEffectKindStretch, kZtVisualEffectDirectionCenter},
        {kZtVisualEffectKindVenetianBlinds, 0},
        {kZtVisualEffectKindWipe, kZtVisualEffectDirectionDown},
        {kZtVisualEffectKindZoom, kZtVisualEffectDirectionIn},
    };
    // The loop below runs over kColumns * kRows and not over the table's size, so the product must
    // stay equal to the number of effects listed.
    constexpr int kColumns = 4, kRows = 3;
    // The deleter frees the surface also when a fatal check leaves the test early.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> t_picture(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColumns * kTileWidth, kRows * kTileHeight),
        cairo_surface_destroy);
    uint32_t* t_data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(t_picture.get()));
    // Cairo gives the stride in bytes. Dividing by 4 turns it into pixels, to match the uint32_t
    // pointer.
    int t_stride = cairo_image_surface_get_stride(t_picture.get()) / 4;
    // These images have the size of a tile, unlike the fixture's 128 by 96 pair, so the full-size
    // draws need no scaling.
    ZtGImageRef t_a = MakeImage(kTileWidth, kTileHeight, false),
                t_b = MakeImage(kTileWidth, kTileHeight, true);
    for (int i = 0; i < kColumns * kRows; i++) {
        ZtTestStackSurface t_surface(kTileWidth, kTileHeight);
        ZtVisualEffect t_effect{};
        t_effect.kind = kEffects[i].kind;
        t_effect.direction = kEffects[i].direction;
        // Time 250 of 500 is again the middle, this time with another duration than in Frame.
        ZtVisualEffectFrameState t_state{t_a, t_b, &t_effect, ZtRectangle{0, 0, kTileWidth, kTileHeight},
                                         250, 500};
        EXPECT_TRUE(ZtVisualEffectRenderFrame(&t_surface, nullptr, t_state));
        // Copies the tile into its cell. Effect 5 has column 5 % 4 = 1 and row 5 / 4 = 1, so its
        // pixels start at x 64, y 48.
        for (int y = 0; y < kTileHeight; y++)
            for (int x = 0; x < kTileWidth; x++)
                t_data[(i / kColumns * kTileHeight + y) * t_stride + i % kColumns * kTileWidth + x] =
                    t_surface.Pixel(uint32_t(x), uint32_t(y));
    }
    ZtGImageRelease(t_a);
    ZtGImageRelease(t_b);
    // Cairo has to be told that the pixels were written behind its back before it reads the
    // surface, as the PNG writer below does.
    cairo_surface_mark_dirty(t_picture.get());
    // Writing comes before the stored picture is loaded, so a new one can be produced even when
    // the stored one is absent or differs.
    if (const char* t_output = std::getenv("ZT_VISUAL_EFFECTS_PICTURE_OUTPUT"))
        cairo_surface_write_to_png(t_picture.get(), t_output);
    std::string t_here = ZtTestSourcePath("engine/graphics/render/visual_effects_test.cpp");
    std::string t_path = t_here.substr(0, t_here.rfind('/')) + "/fixtures/visual_effects.png";
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> t_stored(
        cairo_image_surface_create_from_png(t_path.c_str()), cairo_surface_destroy);
    // When loading fails cairo returns a surface in an error state, not null, so the status must
    // be checked before the pixels are read.
    ASSERT_EQ(cairo_surface_status(t_stored.get()), CAIRO_STATUS_SUCCESS) << t_path;
    const uint8_t* t_expected = cairo_image_surface_get_data(t_stored.get());
    // The stored surface has its own stride, kept here in bytes because it is added to a byte
    // pointer before the cast.
    int t_expected_stride = cairo_image_surface_get_stride(t_stored.get());
    // Scaled draws are the rasterizer's: a rounding step apart between builds.
    int t_worst = 0;
    for (int y = 0; y < kRows * kTileHeight; y++)
        for (int x = 0; x < kColumns * kTileWidth; x++) {
            // The four bytes of a pixel are compared one by one and the largest difference is
            // kept. 0xF0 against 0xEE gives 2 and passes, while a difference of 3 in a single byte
            // fails the test.
            uint32_t a = t_data[y * t_stride + x];
            uint32_t b = reinterpret_cast<const uint32_t*>(t_expected + y * t_expected_stride)[x];
            for (int t_shift = 0; t_shift < 32; t_shift += 8)
                t_worst =
                    std::max(t_worst, std::abs(int((a >> t_shift) & 0xFF) - int((b >> t_shift) & 0xFF)));
        }
    EXPECT_LE(t_worst, 2);
}

// Each row goes through prepare, draw and end. The transition's name goes to the prepare call
// alone; Frame passes just the kind, direction and time, and draws whatever was prepared.
TEST_F(VisualEffectsTest, TheMovieLayersTransitionsDrawTheirFirstMiddleAndLastFrames)
{
    if (ZtMovieLayerGet() == nullptr) GTEST_SKIP() << "the movie layer is not built here";
    const std::vector<float> kFull = {10, 20, 128, 96}, kWhole = {0, 0, 128, 96};
    const struct
    {
        // Either a transition's readable name or a four-character type, as the last row shows.
        const char* name;
        uint32_t direction;
        // Time in thousandths of the effect, as Frame takes it.
        uint32_t t;
        std::vector<Call> calls;
    } kCases[] = {
        // The first frame is never the bare before image; the last is the after image.
        {"Cross Fade", 0, 0, {A(kFull, kWhole), B(kFull, kWhole, 0.001f, 2)}},
        {"Cross Fade", 0, 500, {A(kFull, kWhole), B(kFull, kWhole, 0.5f, 2)}},
        {"Cross Fade", 0, 1000, {A(kFull, kWhole), B(kFull, kWhole, 1, 2)}},
        // Push left: the after image comes in from the right.
        {"Push",
         kZtVisualEffectDirectionLeft,
         500,
         {A({-54, 20, 128, 96}, kWhole), B({74, 20, 128, 96}, kWhole)}},
        {"Push", kZtVisualEffectDirectionBottom, 1000, {A({10, 116, 128, 96}, kWhole), B(kFull, kWhole)}},
        // Wipe right reveals the after image from the left; wipe left runs reversed, its sources
        // swapped, so its first frame is the after image under a full before image.
        {"Wipe", kZtVisualEffectDirectionRight, 500, {A(kFull, kWhole), B({10, 20, 64, 96}, {0, 0, 64, 96})}},
        {"Wipe", kZtVisualEffectDirectionLeft, 0, {B(kFull, kWhole), A(kFull, kWhole)}},
        {"Wipe", kZtVisualEffectDirectionLeft, 1000, {B(kFull, kWhole), A({10, 20, 0, 96}, {0, 0, 0, 96})}},
        // The iris opens a box from the centre; a four-character type names it too.
        {"Iris",
         kZtVisualEffectDirectionOpen,
         500,
         {A(kFull, kWhole), B({42, 44, 64, 48}, {32, 24, 64, 48})}},
        {"smp2", kZtVisualEffectDirectionOpen, 1000, {A(kFull, kWhole), B(kFull, kWhole)}},
    };
    for (const auto& c : kCases) {
        ZtStringRef name = nullptr;
        ASSERT_TRUE(ZtStringCreateWithCString(c.name, name));
        // The images and the rectangle are the same ones Frame uses, so the expected coordinates
        // are those of the tests above.
        ASSERT_TRUE(ZtQuickTimeEffectPrepare(0, name, c.direction, m_a, m_b, ZtRectangle{10, 20, 128, 96}))
            << c.name;
        ZtValueRelease(name);
        EXPECT_EQ(Frame(kZtVisualEffectKindQuickTime, c.direction, c.t), c.calls) << c.name << " at " << c.t;
        // Ends the transition before the next row prepares another one.
        ZtQuickTimeEffectEnd();
    }
    // Names it does not know, and four characters that are no type it draws, leave the plain effect.
    for (const char* unknown : {"Explode", "abcd"}) {
        ZtStringRef name = nullptr;
        ASSERT_TRUE(ZtStringCreateWithCString(unknown, name));
        // A refused name needs no matching end call.
        EXPECT_FALSE(ZtQuickTimeEffectPrepare(0, name, 0, m_a, m_b, ZtRectangle{10, 20, 128, 96})) << unknown;
        ZtValueRelease(name);
    }
}

} // namespace
