// Graphics contexts: the state stack, transforms, clips, layers and the blend-mode table, checked on
// pixels read back from the context's raster.

#include "engine/graphics/layer/context.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/layer/context_draw.h"

namespace {

// Side of the raster in pixels. Tests place shapes at 40 to be outside it and fill 16 × 16 to
// cover it all.
constexpr uint32_t kSize = 16;

// Each test gets its own context over zeroed pixels that belong to the fixture. What reaches
// m_pixels is what has been composited onto the base raster, so reading a pixel before and after a
// layer's end tells whether the layer had a raster of its own.
class ContextTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtGraphicsInitialize()); }
    static void TearDownTestSuite() { ZtGraphicsFinalize(); }

    void SetUp() override { Reset(); }
    // Also run by Reset. Clearing the pointer keeps a later teardown from releasing the context
    // twice.
    void TearDown() override
    {
        ZtGContextRelease(m_context);
        m_context = nullptr;
    }

    // A fresh context over cleared pixels, for tables of cases.
    void Reset()
    {
        TearDown();
        m_pixels.assign(kSize * kSize, 0);
        ASSERT_TRUE(ZtGContextCreateWithPixels(kSize, kSize, kSize * 4, m_pixels.data(), true, m_context));
    }

    uint32_t Pixel(uint32_t x, uint32_t y) const { return m_pixels[y * kSize + x]; }

    // The result of the fill is ignored because some tests draw with an invalid context or a
    // collapsed matrix and look at the pixels instead.
    void FillRect(float x, float y, float width, float height)
    {
        ZtGContextAddRectangle(m_context, ZtGRectangle{x, y, width, height});
        ZtGContextFill(m_context);
    }

    // The context holds this buffer's address, so it must not be resized while m_context is alive.
    std::vector<uint32_t> m_pixels;
    ZtGContextRef m_context = nullptr;
};

TEST_F(ContextTest, DefaultStateLayerIsOnlyCounted)
{
    // With opacity 1, no clip and no demand to composite, the layer would look the same as direct
    // drawing, so none is made. The begin still counts, and the end below must match it.
    ZtGContextBegin(m_context, false);
    FillRect(0, 0, 4, 4);
    // The drawing went straight to the base raster, before the layer's end.
    EXPECT_EQ(Pixel(1, 1), 0xFF000000u);
    ZtGContextEndLayer(m_context);
    EXPECT_EQ(Pixel(1, 1), 0xFF000000u);
    EXPECT_TRUE(ZtGContextIsValid(m_context));
}

TEST_F(ContextTest, LayerOpacityCompositesTheGroup)
{
    struct Case
    {
        // An opacity below 1 is enough to get a separate layer. At 1 the must_composite flag
        // forces one, and at 0 the group has to vanish.
        float opacity;
        bool must_composite;
        uint32_t expected;
    };
    const Case kCases[] = {
        {0.5f, false, 0x7F000000}, // 0.5 × 255 truncated
        {1.0f, true, 0xFF000000},
        {0.0f, false, 0x00000000},
    };
    for (const Case& t_case : kCases) {
        Reset();
        ZtGContextSetOpacity(m_context, t_case.opacity);
        ZtGContextBegin(m_context, t_case.must_composite);
        // Inside the layer drawing is plain: two overlapping opaque fills stay opaque.
        FillRect(0, 0, 4, 4);
        // The fills overlap at (3, 3). If the opacity applied to each fill, that pixel would reach
        // about 0xBF while (1, 1) stayed at 0x7F; as a group both are equal.
        FillRect(2, 2, 4, 4);
        EXPECT_EQ(Pixel(3, 3), 0u) << "the layer is composited at its end";
        ZtGContextEndLayer(m_context);
        EXPECT_EQ(Pixel(3, 3), t_case.expected);
        EXPECT_EQ(Pixel(1, 1), t_case.expected);
        EXPECT_EQ(Pixel(8, 8), 0u);
    }
}

TEST_F(ContextTest, EndWithoutBeginChangesNothing)
{
    // An unmatched end is ignored, unlike an unmatched restore, which invalidates the context.
    ZtGContextEndLayer(m_context);
    EXPECT_TRUE(ZtGContextIsValid(m_context));
    FillRect(0, 0, 1, 1);
    EXPECT_EQ(Pixel(0, 0), 0xFF000000u);
}

TEST_F(ContextTest, EndDropsStatesSavedInsideTheLayer)
{
    ZtGContextSetFillRGBAColor(m_context, 1, 0, 0, 1);
    ZtGContextSetOpacity(m_context, 0.5f);
    ZtGContextBegin(m_context, false);
    ZtGContextSave(m_context);
    ZtGContextSetFillRGBAColor(m_context, 0, 0, 1, 1);
    ZtGContextSave(m_context);
    // Two states are still saved inside the layer. The end has to drop them both, or the blue set
    // between them would remain the fill colour.
    ZtGContextEndLayer(m_context);
    EXPECT_TRUE(ZtGContextIsValid(m_context));
    FillRect(0, 0, 1, 1);
    // The red from before the begin is back. The fill is opaque even though the opacity was set to
    // 0.5 for the layer.
    EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
    // The state below the layer is the bottom one again.
    ZtGContextRestore(m_context);
    EXPECT_FALSE(ZtGContextIsValid(m_context));
}

TEST_F(ContextTest, RestoreWithNothingSavedInvalidates)
{
    // The invalid state is permanent: the balanced save and restore that follow do not bring the
    // context back, and the fill leaves the raster untouched.
    ZtGContextRestore(m_context);
    EXPECT_FALSE(ZtGContextIsValid(m_context));
    ZtGContextSave(m_context);
    ZtGContextRestore(m_context);
    FillRect(0, 0, 4, 4);
    EXPECT_EQ(Pixel(1, 1), 0u);
    EXPECT_FALSE(ZtGContextIsValid(m_context));
}

TEST_F(ContextTest, RestoreRightAfterBeginKeepsTheLayerState)
{
    ZtGContextSetOpacity(m_context, 0.5f);
    ZtGContextBegin(m_context, false);
    ZtGContextTranslateCTM(m_context, 8, 8);
    // Nothing was saved since the begin, so this undoes the translation without closing the layer.
    // The fill lands at the origin, and the end still composites it at 0.5, giving 0x7F.
    ZtGContextRestore(m_context);
    EXPECT_TRUE(ZtGContextIsValid(m_context));
    // The matrix saved at the begin is back; the state (opacity 1 inside the layer) stays.
    FillRect(0, 0, 2, 2);
    ZtGContextEndLayer(m_context);
    EXPECT_EQ(Pixel(0, 0), 0x7F000000u);
    EXPECT_EQ(Pixel(8, 8), 0u);
}

TEST_F(ContextTest, CopiedImageSharesLaterDrawing)
{
    ZtGImageRef t_image = nullptr;
    // Taken before any drawing, so a black pixel in the image can only come from sharing the
    // context's pixels. A snapshot would still read 0.
    ASSERT_TRUE(ZtGContextCopyImage(m_context, t_image));
    FillRect(0, 0, 2, 2);
    uint32_t t_pixel = 0;
    ASSERT_TRUE(ZtGImageGetPixel(t_image, 1, 1, t_pixel));
    EXPECT_EQ(t_pixel, 0xFF000000u);
    ZtGImageRelease(t_image);
}

TEST_F(ContextTest, EmptyBlendRowsDrawSourceOver)
{
    // These modes have no rasterizer mode of their own, and 1000 checks that a number far beyond
    // the table also gives null.
    for (ZtGBlendMode t_mode : {11u, 24u, 25u, 26u, 27u, 54u, 1000u})
        EXPECT_EQ(ZtGBlendModeGetRasterizerMode(t_mode), nullptr) << t_mode;
    ZtGTransferMode* t_row = ZtGBlendModeGetRasterizerMode(2);
    ASSERT_NE(t_row, nullptr);
    // The row comes back with a reference that the caller has to drop.
    t_row->Release();

    // Half-transparent blue over nothing gives 0x7F in alpha and blue, and opaque red then covers
    // it. Both are what source over produces, so modes without a row still draw.
    ZtGContextSetBlendMode(m_context, 11);
    ZtGContextSetFillRGBAColor(m_context, 0, 0, 1, 0.5f);
    FillRect(0, 0, 4, 4);
    ZtGContextSetFillRGBAColor(m_context, 1, 0, 0, 1);
    ZtGContextSetBlendMode(m_context, 54);
    FillRect(2, 2, 4, 4);
    EXPECT_EQ(Pixel(0, 0), 0x7F00007Fu);
    EXPECT_EQ(Pixel(3, 3), 0xFFFF0000u);
}

TEST_F(ContextTest, PorterDuffModesLeaveUncoveredPixelsAlone)
{
    // Source in paints only where the destination has alpha, and touches nothing outside its shape.
    struct Case
    {
        ZtGBlendMode mode;
        uint32_t inside_destination;  // (1, 1): under the shape and the destination
        uint32_t outside_destination; // (5, 5): under the shape only
        uint32_t destination_only;    // (1, 8): under the destination only
    };
    // The destination covers columns 0 to 3 and rows 0 to 9, the shape columns 0 to 7 and rows 0
    // to 6. Both are opaque, so each result is the red source, the black destination or nothing.
    // Pixel (1, 8) is below the shape and stays black in every mode, though source in applied to
    // the whole raster would clear it.
    const Case kCases[] = {
        {3, 0xFFFF0000, 0x00000000, 0xFF000000}, // source in
        {4, 0x00000000, 0xFFFF0000, 0xFF000000}, // source out
        {7, 0xFF000000, 0x00000000, 0xFF000000}, // destination in
        {8, 0x00000000, 0x00000000, 0xFF000000}, // destination out
    };
    for (const Case& t_case : kCases) {
        Reset();
        // Has to come before the blend mode is set: source in on an empty raster would leave no
        // destination at all.
        FillRect(0, 0, 4, 10); // opaque black destination
        ZtGContextSetBlendMode(m_context, t_case.mode);
        ZtGContextSetFillRGBAColor(m_context, 1, 0, 0, 1);
        FillRect(0, 0, 8, 7);
        EXPECT_EQ(Pixel(1, 1), t_case.inside_destination) << t_case.mode;
        EXPECT_EQ(Pixel(5, 5), t_case.outside_destination) << t_case.mode;
        EXPECT_EQ(Pixel(1, 8), t_case.destination_only) << t_case.mode;
    }
}

TEST_F(ContextTest, Transforms)
{
    // The later call applies first to the points, so x becomes 2x + 4 and y becomes 3y + 2. The
    // translation stays (4, 2); the other order would give (8, 6). The unit square then covers
    // columns 4 and 5 and rows 2 to 4.
    ZtGContextTranslateCTM(m_context, 4, 2);
    ZtGContextScaleCTM(m_context, 2, 3);
    ZtGAffineTransform t_device = ZtGContextGetDeviceTransform(m_context);
    EXPECT_EQ(t_device.a, 2);
    EXPECT_EQ(t_device.d, 3);
    EXPECT_EQ(t_device.tx, 4);
    EXPECT_EQ(t_device.ty, 2);
    FillRect(0, 0, 1, 1);
    EXPECT_EQ(Pixel(4, 2), 0xFF000000u);
    EXPECT_EQ(Pixel(5, 4), 0xFF000000u);
    EXPECT_EQ(Pixel(6, 2), 0u);
    ZtGContextRotateCTM(m_context, 90);
    EXPECT_NE(ZtGContextGetDeviceTransform(m_context).a, 0.0f);
    ZtGContextResetCTM(m_context);
    EXPECT_TRUE(ZtGAffineTransformIsIdentity(ZtGContextGetDeviceTransform(m_context)));
    // A matrix that collapses the plane draws nothing and keeps the context valid.
    ZtGContextScaleCTM(m_context, 0, 1);
    FillRect(8, 8, 4, 4);
    EXPECT_EQ(Pixel(9, 9), 0u);
    EXPECT_TRUE(ZtGContextIsValid(m_context));
    ZtGRectangle t_bounds = ZtGContextGetClipBounds(m_context);
    EXPECT_EQ(t_bounds.width, 0);
}

TEST_F(ContextTest, ClipsAndTheirBounds)
{
    ZtGContextClipToRect(m_context, ZtGRectangle{2, 2, 6, 6});
    ZtGRectangle t_device = ZtGContextGetDeviceClipBounds(m_context);
    EXPECT_EQ(t_device.x, 2);
    EXPECT_EQ(t_device.width, 6);
    ZtGContextSave(m_context);
    ZtGContextScaleCTM(m_context, 2, 2);
    // User bounds are the device clip mapped back through the matrix: 2 / 2 = 1 and 6 / 2 = 3.
    ZtGRectangle t_user = ZtGContextGetClipBounds(m_context);
    EXPECT_EQ(t_user.x, 1);
    EXPECT_EQ(t_user.width, 3);
    // Replacing the clip is still mapped through the matrix.
    ZtGContextSetClipToRect(m_context, ZtGRectangle{5, 5, 2, 2});
    FillRect(0, 0, 8, 8);
    EXPECT_EQ(Pixel(3, 3), 0u);
    EXPECT_EQ(Pixel(11, 11), 0xFF000000u);
    // The clip belongs to the saved state, so even a replaced one gives way to the earlier
    // rectangle.
    ZtGContextRestore(m_context);
    EXPECT_EQ(ZtGContextGetDeviceClipBounds(m_context).width, 6);
}

TEST_F(ContextTest, RegionClipsMoveWithTheMatrix)
{
    ZtGRegionRef t_region;
    ASSERT_TRUE(ZtGRegionCreate(t_region));
    ASSERT_TRUE(ZtGRegionSetRect(t_region, ZtGIntegerRectangle{0, 0, 2, 2}));
    struct Case
    {
        float tx;
        uint32_t painted_x, empty_x;
    };
    // Under a shift of 4 the region's columns 0 and 1 become 4 and 5, so column 5 is painted and
    // column 1 is not.
    const Case kCases[] = {{0, 1, 4}, {4, 5, 1}};
    for (const Case& t_case : kCases) {
        Reset();
        ZtGContextTranslateCTM(m_context, t_case.tx, 0);
        ZtGContextClipToRegion(m_context, t_region);
        // The region was placed when the clip was set. Resetting the matrix afterwards leaves it
        // there and lets the fill cover both tested columns.
        ZtGContextResetCTM(m_context);
        FillRect(0, 0, 8, 8);
        EXPECT_EQ(Pixel(t_case.painted_x, 1), 0xFF000000u);
        EXPECT_EQ(Pixel(t_case.empty_x, 1), 0u);
    }
    // In device pixels the matrix does not matter.
    Reset();
    ZtGContextTranslateCTM(m_context, 4, 0);
    ZtGContextClipToDeviceRegion(m_context, t_region);
    // A null region must leave the clip as it is; the pixels below still show the first region.
    ZtGContextClipToDeviceRegion(m_context, nullptr);
    ZtGContextResetCTM(m_context);
    FillRect(0, 0, 8, 8);
    EXPECT_EQ(Pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(Pixel(5, 1), 0u);
    EXPECT_TRUE(ZtGContextIsValid(m_context));
    ZtGRegionDestroy(t_region);
}

TEST_F(ContextTest, LayerReplaysTheClipItIsOpenedUnder)
{
    ZtGContextClipToRect(m_context, ZtGRectangle{4, 4, 4, 4});
    // The opacity makes this a real layer, which gets a raster no larger than the clip.
    ZtGContextSetOpacity(m_context, 0.5f);
    ZtGContextBegin(m_context, false);
    // Inside the layer, the identity matrix is the layer's own pixel grid.
    ZtGAffineTransform t_device = ZtGContextGetDeviceTransform(m_context);
    // The layer's raster starts at the clip's corner, so device x is user x minus 4. Drawing code
    // keeps using the same user coordinates, and the end puts the result back at (4, 4).
    EXPECT_EQ(t_device.tx, -4);
    FillRect(0, 0, 16, 16);
    ZtGContextEndLayer(m_context);
    EXPECT_EQ(Pixel(5, 5), 0x7F000000u);
    EXPECT_EQ(Pixel(3, 3), 0u);
    EXPECT_EQ(Pixel(8, 8), 0u);
}

TEST_F(ContextTest, EffectsLayerDrawsItsContent)
{
    ZtGLayerEffects t_effects{};
    // Even with empty effects and opacity 1 this opens a separate layer, unlike a plain begin.
    // That is why (4, 4) is still blank before the end.
    ZtGContextBeginWithEffects(m_context, ZtGRectangle{2, 2, 8, 8}, t_effects);
    FillRect(0, 0, 16, 16);
    EXPECT_EQ(Pixel(4, 4), 0u);
    ZtGContextEndLayer(m_context);
    // The layer covers only the shape's rectangle.
    EXPECT_EQ(Pixel(4, 4), 0xFF000000u);
    EXPECT_EQ(Pixel(1, 1), 0u);
    EXPECT_EQ(Pixel(10, 10), 0u);
    // An empty shape opens no layer.
    ZtGContextBeginWithEffects(m_context, ZtGRectangle{40, 40, 8, 8}, t_effects);
    ZtGContextEndLayer(m_context);
    EXPECT_TRUE(ZtGContextIsValid(m_context));
}

TEST_F(ContextTest, CreationRefusesUnusablePixels)
{
    ZtGContextRef t_context = nullptr;
    // Four pixels need 16 bytes a row, so a stride of 8 is too short. The next stride, 18, is long
    // enough but not a multiple of the four-byte pixel. A refusal leaves the output pointer null.
    EXPECT_FALSE(ZtGContextCreateWithPixels(4, 4, 8, m_pixels.data(), true, t_context));
    EXPECT_FALSE(ZtGContextCreateWithPixels(4, 4, 18, m_pixels.data(), true, t_context));
    EXPECT_FALSE(ZtGContextCreate(40000, 2, true, t_context));
    EXPECT_EQ(t_context, nullptr);
    // The sides differ so that swapped width and height would be noticed.
    ASSERT_TRUE(ZtGContextCreate(3, 5, false, t_context));
    EXPECT_EQ(ZtGContextGetWidth(t_context), 3u);
    EXPECT_EQ(ZtGContextGetHeight(t_context), 5u);
    EXPECT_NE(ZtGContextGetPixelPtr(t_context), nullptr);
    ZtGContextRelease(t_context);
}

TEST_F(ContextTest, StraightAlphaRasterIsDrawnIntoACopy)
{
    std::vector<uint32_t> t_pixels(4, 0x80FF0000);
    ZtGContextRef t_context;
    ASSERT_TRUE(ZtGContextCreateWithRaster(
        ZtGRaster{kZtGRasterFormatUnpremultiplied, 2, 2, 8, t_pixels.data()}, t_context));
    // Straight alpha has to be premultiplied for drawing, so the context works on converted pixels
    // at another address. Red 0xFF at alpha 0x80 becomes 0x80. The pointer belongs to the context
    // and is read before the release.
    const uint32_t* t_copy = static_cast<const uint32_t*>(ZtGContextGetPixelPtr(t_context));
    EXPECT_NE(static_cast<const void*>(t_copy), t_pixels.data());
    EXPECT_EQ(t_copy[0], 0x80800000u);
    ZtGContextRelease(t_context);
}

TEST_F(ContextTest, FailsCleanlyWhenMemoryRunsOut)
{
    // Each allocation of a small drawing session fails in turn: the context ends invalid (or is
    // never made), nothing crashes and nothing leaks.
    bool t_completed = false;
    // Each round moves the failing allocation one further. Once the number passes the last
    // allocation the session makes, the session ends valid and the loop stops; the bound of 500
    // ends it if that never happens.
    for (uint64_t t_failing = 1; t_failing < 500 && !t_completed; t_failing++) {
        std::vector<uint32_t> t_pixels(kSize * kSize);
        ZtMemoryDebugFailAt(t_failing);
        ZtGContextRef t_context = nullptr;
        if (ZtGContextCreateWithPixels(kSize, kSize, kSize * 4, t_pixels.data(), true, t_context)) {
            ZtGContextSave(t_context);
            ZtGContextClipToRect(t_context, ZtGRectangle{1, 1, 12, 12});
            // Clip and opacity together make the begin open a real layer, so the rounds also reach
            // the allocations for its raster and compositing.
            ZtGContextSetOpacity(t_context, 0.5f);
            ZtGContextBegin(t_context, false);
            const float kDashes[] = {2, 1};
            ZtGContextSetStrokeDashes(t_context, 0, kDashes, 2);
            ZtGContextAddFullEllipse(t_context, 8, 8, 6, 6, 30);
            // Results are ignored on purpose of the loop: after a failure the remaining calls run
            // on an invalid context, and they have to cope with that too.
            ZtGContextFillAndStroke(t_context);
            ZtGContextEndLayer(t_context);
            ZtGContextRestore(t_context);
            // Read before the release, which ends the context's life.
            t_completed = ZtGContextIsValid(t_context);
            ZtGContextRelease(t_context);
        }
        // Reached whether or not the context was created, so the failure setting does not carry
        // over into later tests.
        ZtMemoryDebugFailAt(0);
    }
    EXPECT_TRUE(t_completed);
}

} // namespace
