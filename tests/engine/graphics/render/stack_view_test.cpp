// The stack view: fullscreen transforms and visible rectangles, scale factors, invalidation and the
// repaint of stack regions, the tile-cache settings and the background frame, and engine regions.

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/render/region.h"
#include "engine/graphics/render/tile_cache.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "tests/support/stack_surface_double.h"

namespace {

// A screen with one display of the given size.
class DisplayScreen : public ZtScreen
{
public:
    DisplayScreen(uint16_t width, uint16_t height) : m_width(width), m_height(height) {}
    // Both rectangles are the full display, so a fullscreen view on a 1600 × 900 screen is 1600 ×
    // 900. A new array is allocated on each call and passed out through r_displays; if that fails,
    // r_count is left untouched.
    bool PlatformGetDisplays(bool, ZtDisplayInfo*& r_displays, uint32_t& r_count) override
    {
        if (!ZtMemoryNewArray(1, r_displays)) return false;
        r_displays[0] =
            ZtDisplayInfo{0, ZtRectangle{0, 0, m_width, m_height}, ZtRectangle{0, 0, m_width, m_height}, 1};
        r_count = 1;
        return true;
    }

private:
    uint16_t m_width, m_height;
};

// Serves tests that point g_screen at a screen local to their own body. Those screens are gone by
// the time TearDown runs, so the saved one must be put back. Pending actions are cleared on both
// sides of a test, so that an update request does not leak from one to the next.
class StackViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtGraphicsInitialize()); }
    static void TearDownTestSuite() { ZtGraphicsFinalize(); }
    void SetUp() override
    {
        m_saved_screen = g_screen;
        g_pendingActions = 0;
    }
    void TearDown() override
    {
        g_screen = m_saved_screen;
        g_pendingActions = 0;
    }
    ZtScreen* m_saved_screen = nullptr;
};

// Lists the scale and skew terms first and the offsets last, so that whole transforms can be
// compared and printed at once. The comparison is exact, which works because the expected values
// are whole numbers that a float holds without rounding.
std::vector<float> Values(const ZtGAffineTransform& t)
{
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
}

// The scales to choose from are 1600 / 400 = 4 across and 900 / 300 = 3 down. Letterbox takes the
// smaller: the stack becomes 1200 wide, and half of the 400 left over is the x offset of 200. No
// border takes the larger: the stack becomes 1200 high, 300 too many, hence -150. No scale centres
// at (1600 - 400) / 2 = 600 and (900 - 300) / 2 = 300. An unknown mode such as 7 gives the
// identity.
TEST(StackFullscreenTransform, FitsEachMode)
{
    const ZtRectangle kStack{0, 0, 400, 300}, kView{0, 0, 1600, 900};
    const struct
    {
        uint32_t mode;
        std::vector<float> values;
    } kCases[] = {
        {0, {1, 0, 0, 1, 0, 0}},
        {kZtStackFullscreenModeNone, {1, 0, 0, 1, 0, 0}},
        {kZtStackFullscreenModeExactFit, {4, 0, 0, 3, 0, 0}},
        {kZtStackFullscreenModeLetterbox, {3, 0, 0, 3, 200, 0}},
        {kZtStackFullscreenModeNoBorder, {4, 0, 0, 4, 0, -150}},
        {kZtStackFullscreenModeNoScale, {1, 0, 0, 1, 600, 300}},
        {kZtStackFullscreenModeShowAll, {3, 0, 0, 3, 200, 0}},
        {7, {1, 0, 0, 1, 0, 0}},
    };
    for (const auto& t_case : kCases)
        EXPECT_EQ(Values(ZtStackFullscreenTransform(t_case.mode, kStack, kView)), t_case.values)
            << t_case.mode;
    // A stack with no width or height keeps the identity instead of an infinite scale.
    for (uint32_t t_mode : {2u, 3u, 4u, 6u}) {
        // Width and height are zeroed in turn because each is a divisor of its own: 1600 / 0 would
        // spoil the x scale, 900 / 0 the y scale. One bad side is enough to give up both scales.
        EXPECT_EQ(Values(ZtStackFullscreenTransform(t_mode, ZtRectangle{0, 0, 0, 300}, kView)),
                  (std::vector<float>{1, 0, 0, 1, 0, 0}));
        EXPECT_EQ(Values(ZtStackFullscreenTransform(t_mode, ZtRectangle{0, 0, 400, 0}, kView)),
                  (std::vector<float>{1, 0, 0, 1, 0, 0}));
    }
}

TEST(StackTileSize, PowersOfTwoFrom16To256)
{
    for (uint32_t t_size : {16u, 32u, 64u, 128u, 256u})
        EXPECT_TRUE(ZtStackIsValidTileSize(t_size)) << t_size;
    // 8 and 512 are powers of two outside the range, 48 and 100 are inside it but not powers of
    // two, and 0 fails on both counts.
    for (uint32_t t_size : {0u, 8u, 48u, 100u, 512u})
        EXPECT_FALSE(ZtStackIsValidTileSize(t_size)) << t_size;
}

TEST_F(StackViewTest, LetterboxScalesAndCentres)
{
    DisplayScreen t_screen(1600, 900);
    g_screen = &t_screen;
    ZtStack t_stack;
    t_stack.InitializeView();
    t_stack.SetFullscreen(true);
    t_stack.SetFullscreenMode(kZtStackFullscreenModeLetterbox);
    t_stack.ApplyRequestedRect(ZtRectangle{0, 0, 400, 300});
    EXPECT_EQ(Values(t_stack.GetViewTransform()), (std::vector<float>{3, 0, 0, 3, 200, 0}));
    ZtRectangle t_view = t_stack.GetViewRect();
    EXPECT_EQ(t_view.width, 1600);
    EXPECT_EQ(t_view.height, 900);
    // Taken back through the transform, the view spans (0 - 200) / 3 to (1600 - 200) / 3, about
    // -67 to 467, and this is cut to the stack's own 0 to 400.
    ZtRectangle t_visible = t_stack.GetVisibleStackRect();
    EXPECT_EQ(t_visible.x, 0);
    EXPECT_EQ(t_visible.width, 400); // the bars beside it are outside the stack
    EXPECT_EQ(t_visible.height, 300);

    // No scale on a smaller display: centred, the edges cut.
    DisplayScreen t_small(300, 200);
    g_screen = &t_small;
    t_stack.SetFullscreenMode(kZtStackFullscreenModeNoScale);
    // The offsets are (300 - 400) / 2 and (200 - 300) / 2, both -50. The view's top left corner
    // therefore shows stack point (50, 50), and the visible part is as large as the display.
    EXPECT_EQ(Values(t_stack.GetViewTransform()), (std::vector<float>{1, 0, 0, 1, -50, -50}));
    t_visible = t_stack.GetVisibleStackRect();
    EXPECT_EQ(t_visible.x, 50);
    EXPECT_EQ(t_visible.y, 50);
    EXPECT_EQ(t_visible.width, 300);
    EXPECT_EQ(t_visible.height, 200);
    // Exact fit stretches both ways.
    g_screen = &t_screen;
    t_stack.SetFullscreenMode(kZtStackFullscreenModeExactFit);
    EXPECT_EQ(Values(t_stack.GetViewTransform()), (std::vector<float>{4, 0, 0, 3, 0, 0}));
    // A stack of no width keeps the identity.
    t_stack.ApplyRequestedRect(ZtRectangle{0, 0, 0, 300});
    EXPECT_EQ(Values(t_stack.GetViewTransform()), (std::vector<float>{1, 0, 0, 1, 0, 0}));
}

TEST_F(StackViewTest, ScaleFactorsAndInvalidation)
{
    DisplayScreen t_screen(1600, 900);
    g_screen = &t_screen;
    ZtStack t_stack;
    t_stack.InitializeView();
    t_stack.ApplyRequestedRect(ZtRectangle{10, 20, 400, 300});
    t_stack.SetStackScaleFactor(2);
    EXPECT_EQ(Values(t_stack.GetViewTransform()), (std::vector<float>{2, 0, 0, 2, 0, 0}));
    // Position is scaled along with size: (10, 20) becomes (20, 40) and 400 × 300 becomes 800 ×
    // 600. The transform above has no offset because it maps into the view's own coordinates, not
    // the screen's.
    ZtRectangle t_view = t_stack.GetViewRect();
    EXPECT_EQ(t_view.x, 20);
    EXPECT_EQ(t_view.y, 40);
    EXPECT_EQ(t_view.width, 800);
    EXPECT_EQ(t_view.height, 600);
    EXPECT_EQ(t_stack.GetStackRect().width, 400);
    EXPECT_EQ(t_stack.GetVisibleStackRect().width, 400);

    // Outside the view nothing is added and no update is asked for.
    ZtRegionSetEmpty(t_stack.GetPendingRegion());
    g_pendingActions = 0;
    // The view is 800 wide, so x = 900 lies beyond its right edge. The region and the actions were
    // emptied first, because the calls above may have filled them.
    t_stack.InvalidateViewRect(ZtRectangle{900, 10, 50, 50});
    EXPECT_TRUE(ZtRegionIsEmpty(t_stack.GetPendingRegion()));
    EXPECT_EQ(g_pendingActions, 0u);
    // This one overhangs the right and top edges. Columns 790 to 839 are cut at 800, which leaves
    // 10, and rows -5 to 44 are cut at 0, which leaves 45.
    t_stack.InvalidateViewRect(ZtRectangle{790, -5, 50, 50});
    ZtRectangle t_bounds = ZtRegionGetBounds(t_stack.GetPendingRegion());
    EXPECT_EQ(t_bounds.x, 790);
    EXPECT_EQ(t_bounds.y, 0);
    EXPECT_EQ(t_bounds.width, 10);
    EXPECT_EQ(t_bounds.height, 45);
    EXPECT_TRUE(t_stack.IsViewPending());
    EXPECT_EQ(g_pendingActions & kZtPendingActionUpdateScreen, uint32_t(kZtPendingActionUpdateScreen));
    t_stack.FinalizeView();
}

// A stack whose window notes the bounds of each region it repaints.
class RepaintingStack : public ZtStack
{
public:
    // Draws nothing. The bounds are stored rather than the region pointer, so a test can read them
    // after the region is gone.
    void ApplyWindowShape(ZtGRegion* region) override { repainted.push_back(ZtRegionGetBounds(region)); }
    std::vector<ZtRectangle> repainted;
};

TEST_F(StackViewTest, AStackRegionIsRepaintedWhereTheViewShowsIt)
{
    DisplayScreen t_screen(1600, 900);
    g_screen = &t_screen;
    RepaintingStack t_stack;
    t_stack.InitializeView();
    t_stack.ApplyRequestedRect(ZtRectangle{10, 20, 400, 300});
    t_stack.SetStackScaleFactor(2);
    ZtRegionRef t_region = nullptr;
    ASSERT_TRUE(ZtRegionCreate(t_region));
    ZtRegionSetRect(t_region, ZtRectangle{5, 7, 20, 10});
    // The region is in stack coordinates and reaches the window doubled: (5, 7) becomes (10, 14)
    // and 20 × 10 becomes 40 × 20. The stack's position of (10, 20) plays no part. The repaint
    // happens within this call, with no pending update to apply.
    t_stack.UpdateWindowForStackRegion(t_region);
    ZtRegionDestroy(t_region);
    ASSERT_EQ(t_stack.repainted.size(), 1u);
    EXPECT_EQ(t_stack.repainted[0].x, 10);
    EXPECT_EQ(t_stack.repainted[0].y, 14);
    EXPECT_EQ(t_stack.repainted[0].width, 40);
    EXPECT_EQ(t_stack.repainted[0].height, 20);
    t_stack.FinalizeView();
}

TEST_F(StackViewTest, AcceleratedRenderingDrawsTheBackgroundThroughTheCache)
{
    ZtStack t_stack;
    t_stack.InitializeView();
    t_stack.ApplyRequestedRect(ZtRectangle{0, 0, 100, 70});
    t_stack.SetAcceleratedRendering(true);
    ASSERT_TRUE(t_stack.HasTileCache());
    ZtTileCache* t_cache = t_stack.GetTileCache();
    EXPECT_EQ(t_stack.GetCompositorType(), 1u);
    uint32_t t_value = 0;
    EXPECT_TRUE(t_stack.GetCompositorTileSize(t_value));
    EXPECT_EQ(t_value, 32u);
    EXPECT_TRUE(t_stack.GetCompositorCacheLimit(t_value));
    // 32 × 1024 × 1024 bytes.
    EXPECT_EQ(t_value, 33554432u);
    // On a second time nothing changes and nothing is redrawn.
    g_pendingActions = 0;
    t_stack.SetAcceleratedRendering(true);
    // The same pointer means that the cache was kept, not rebuilt.
    EXPECT_EQ(t_stack.GetTileCache(), t_cache);
    EXPECT_EQ(g_pendingActions, 0u);

    // Has to come before the composite below, which needs a valid cache with the background in it.
    t_stack.UpdateTileCacheBackground();
    ASSERT_TRUE(ZtTileCacheIsValid(t_cache));
    ZtTestStackSurface t_surface(100, 70);
    // The fill is not black, so a pixel the cache skipped would be noticed. That matters most at
    // the edges: tiles of 32 cover 100 × 70 in 4 × 3, with 4 pixels used of the last column and 6
    // of the last row.
    t_surface.Clear(0x11223344);
    ZtRegionRef t_region = nullptr;
    ASSERT_TRUE(ZtRegionCreate(t_region));
    ZtRegionSetRect(t_region, ZtRectangle{0, 0, 100, 70});
    EXPECT_TRUE(ZtTileCacheComposite(t_cache, &t_surface, t_region));
    ZtRegionDestroy(t_region);
    for (uint32_t t_pixel : t_surface.Pixels())
        ASSERT_EQ(t_pixel, 0xFF000000u);
    // The background's tiles are solid: no pixel memory.
    EXPECT_EQ(t_cache->used_bytes, 0u);

    // Type 0 takes the cache away, so t_cache must not be used from here on. The tile size getter
    // then returns false.
    t_stack.SetCompositorType(0);
    EXPECT_FALSE(t_stack.HasTileCache());
    EXPECT_EQ(t_stack.GetCompositorType(), 0u);
    EXPECT_FALSE(t_stack.GetCompositorTileSize(t_value));
    t_stack.SetCompositorType(1);
    EXPECT_TRUE(t_stack.GetCompositorCacheLimit(t_value));
    // 4 × 1024 × 1024 bytes, an eighth of the limit that SetAcceleratedRendering gave: the two
    // ways of turning the cache on start from different limits.
    EXPECT_EQ(t_value, 4194304u);
    t_stack.SetCompositorTileSize(64);
    EXPECT_TRUE(t_stack.GetCompositorTileSize(t_value));
    EXPECT_EQ(t_value, 64u);
}

// A snapshot's area is where the scrolled stack shows the rectangle, in device pixels.
TEST_F(StackViewTest, SnapshotAreaFollowsTheScroll)
{
    ZtStack t_stack;
    t_stack.InitializeView();
    t_stack.ApplyRequestedRect(ZtRectangle{0, 0, 100, 70});
    t_stack.SetAcceleratedRendering(true);
    t_stack.SetScaleFactor(2);
    t_stack.SetScroll(10);
    ZtTileCache* t_cache = t_stack.GetTileCache();
    // Kept so that the cache has its own callbacks back before FinalizeView runs, rather than the
    // recorder's.
    ZtTileCacheCompositor t_saved = t_cache->compositor;
    // Static because the callbacks are plain function pointers: a lambda that captured a local
    // variable could not be converted to one.
    static ZtGIntegerRectangle s_area;
    ZtTileCacheCompositor t_recorder{};
    // Returning false stops the snapshot once the area is known, which is why the call below is
    // expected to fail and there is no image to release.
    t_recorder.begin_snapshot = [](void*, const ZtGIntegerRectangle& area, const ZtGRaster&) {
        s_area = area;
        return false;
    };
    t_recorder.end_snapshot = [](void*, const ZtGIntegerRectangle&, const ZtGRaster&) { return true; };
    t_cache->compositor = t_recorder;
    ZtGImage* t_image = nullptr;
    // Rows 20 to 120 move up by the scroll of 10 to 10 to 110, and the view's height of 70 cuts
    // them to 10 to 70. Doubled for the scale factor, that is y = 20 and height 120; across, x = 5
    // and width 30 become 10 and 60.
    EXPECT_FALSE(t_stack.SnapshotTileCache(ZtRectangle{5, 20, 30, 100}, t_image));
    t_cache->compositor = t_saved;
    EXPECT_EQ(s_area.x, 10);
    EXPECT_EQ(s_area.y, 20);
    EXPECT_EQ(s_area.width, 60u);
    EXPECT_EQ(s_area.height, 120u); // limited to the view's bottom edge
    t_stack.FinalizeView();
}

TEST(EngineRegion, RectanglesBoundsAndTransforms)
{
    ZtRegionRef t_region = nullptr, t_other = nullptr, t_union = nullptr;
    ASSERT_TRUE(ZtRegionCreate(t_region));
    ASSERT_TRUE(ZtRegionCreate(t_other));
    ASSERT_TRUE(ZtRegionCreate(t_union));
    EXPECT_TRUE(ZtRegionIsEmpty(t_region));
    EXPECT_TRUE(ZtRegionIsEmpty(nullptr));
    // A null region counts as empty when asked about, but setting a rectangle on it is refused.
    EXPECT_FALSE(ZtRegionSetRect(nullptr, ZtRectangle{0, 0, 1, 1}));
    ASSERT_TRUE(ZtRegionSetRect(t_region, ZtRectangle{0, 0, 10, 10}));
    ASSERT_TRUE(ZtRegionSetRect(t_other, ZtRectangle{20, 5, 5, 20}));
    ASSERT_TRUE(ZtRegionSetUnion(t_union, t_region, t_other));
    // The rectangles end at 10 and 25 across and at 10 and 25 down, and both spans start at 0, so
    // the bounds are 25 × 25 although the two do not touch.
    ZtRectangle t_bounds = ZtRegionGetBounds(t_union);
    EXPECT_EQ(t_bounds.width, 25);
    EXPECT_EQ(t_bounds.height, 25);
    uint32_t t_count = 0;
    // The callback returns true to go on. The limit of 100 ends a walk that would otherwise not
    // stop.
    ZtRegionForEachRect(
        t_union, [](void* context, const ZtRectangle&) { return ++*static_cast<uint32_t*>(context) < 100; },
        &t_count);
    // Two separate rectangles cannot be described by one, but a region may split them further
    // where their rows overlap, so the exact count is left open.
    EXPECT_GE(t_count, 2u);
    ZtRegionRef t_scaled = nullptr;
    // The transform creates the region it puts in t_scaled, so that one has to be destroyed with
    // the others at the end.
    ASSERT_TRUE(ZtRegionTransform(t_region, ZtGAffineTransformMakeScale(2, 3), t_scaled));
    t_bounds = ZtRegionGetBounds(t_scaled);
    EXPECT_EQ(t_bounds.width, 20);
    EXPECT_EQ(t_bounds.height, 30);
    ASSERT_TRUE(ZtRegionIncludeTransformedRect(t_scaled, ZtGAffineTransformMakeTranslation(0.5f, 0),
                                               ZtRectangle{100, 0, 10, 10}));
    // Shifted by 0.5, the rectangle spans 100.5 to 110.5 and is rounded out to 100 to 111. The
    // region still holds its earlier part from 0 to 20, so the bounds start at 0 and the width is
    // 111.
    EXPECT_EQ(ZtRegionGetBounds(t_scaled).width, 111); // the transformed rectangle rounded out
    ASSERT_TRUE(ZtRegionSetEmpty(t_scaled));
    EXPECT_TRUE(ZtRegionIsEmpty(t_scaled));
    for (ZtRegionRef t_each : {t_region, t_other, t_union, t_scaled})
        ZtRegionDestroy(t_each);
}

} // namespace
