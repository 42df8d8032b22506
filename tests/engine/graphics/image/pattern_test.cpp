// Fill patterns: fixed images with their own copy of the pixels, representations locked at the
// density the drawing needs, rotated patterns kept once per frame scale and tiled without gaps, the
// pattern list, and a rotated fill compared with a stored image.

#include "engine/graphics/image/pattern.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "engine/controls/image.h"
#include "engine/graphics/image/density_image.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/context_draw.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/test_paths.h"

namespace {

// Checks patterns from creation through locking to the pixels they paint. A lock takes the device
// transform and hands back an image plus the transform that maps that image into pattern units;
// the fill code passes both to the drawing context and unlocks afterwards. Patterns come from a
// raw raster, from an image representation or through the image list, and reference counts are
// compared along the way to show who still holds what. The checker helpers supply opaque sources,
// so any pixel that is not opaque after a fill is a gap. The last test compares a rotated fill
// with a PNG within set tolerances.
TEST(PatternTest, FixedImagePatternsLockTheirImageAtEveryDensity)
{
    std::vector<uint32_t> t_pixels = {0xFF102030, 0x80402010, 0, 0xFFFFFFFF, 0xFF000000, 0xFF00FF00};
    ZtPattern* t_pattern = nullptr;
    ASSERT_TRUE(ZtPatternCreateWithRaster(ZtGRaster{kZtGRasterFormatPremultiplied, 3, 2, 12, t_pixels.data()},
                                          0.5f, kZtGImageFilterHigh, t_pattern));
    // The pixels are copied: changing the caller's buffer changes nothing.
    t_pixels[0] = 0;
    EXPECT_EQ(t_pattern->use_count, 1u);
    EXPECT_EQ(t_pattern->filter, uint32_t(kZtGImageFilterHigh));

    // The device transform must not matter to a fixed image: doubling or turning the device still
    // returns the same three-pixel-wide image, and the out transform holds just the 0.5 given at
    // creation.
    for (ZtGAffineTransform t_device : {ZtGAffineTransformMakeIdentity(), ZtGAffineTransformMakeScale(2, 2),
                                        ZtGAffineTransformMakeRotation(30)}) {
        ZtGImageRef t_image = nullptr;
        ZtGAffineTransform t_transform;
        ASSERT_TRUE(ZtPatternLockImage(t_pattern, t_device, t_image, t_transform));
        EXPECT_EQ(t_image, t_pattern->fixed_image);
        EXPECT_EQ(ZtGImageGetWidth(t_image), 3u);
        uint32_t t_pixel = 0;
        ASSERT_TRUE(ZtGImageGetPixel(t_image, 0, 0, t_pixel));
        EXPECT_EQ(t_pixel, 0xFF102030u);
        EXPECT_EQ(t_transform.a, 0.5f);
        EXPECT_EQ(t_transform.d, 0.5f);
        EXPECT_EQ(t_transform.b, 0);
        EXPECT_EQ(t_transform.tx, 0);
        ZtPatternUnlockImage(t_pattern, t_image);
    }

    EXPECT_EQ(ZtPatternRetain(t_pattern), t_pattern);
    EXPECT_EQ(t_pattern->use_count, 2u);
    ZtPatternRelease(t_pattern);
    EXPECT_EQ(t_pattern->use_count, 1u);
    ZtPatternRelease(t_pattern);

    // Nothing to lock without a pattern; null is accepted everywhere.
    ZtGImageRef t_image = nullptr;
    ZtGAffineTransform t_transform;
    EXPECT_FALSE(ZtPatternLockImage(nullptr, ZtGAffineTransformMakeIdentity(), t_image, t_transform));
    EXPECT_EQ(ZtPatternRetain(nullptr), nullptr);
    ZtPatternRelease(nullptr);
    ZtPatternUnlockImage(nullptr, nullptr);
}

TEST(PatternTest, CreationFailsCleanly)
{
    uint32_t t_pixels[4] = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
    // The lambda reports through its result whether creation succeeded. On false there is no
    // pattern to release; on true it must be released, or the run would leak.
    ZtTestFailEachAllocation([&]() {
        ZtPattern* t_pattern = nullptr;
        if (!ZtPatternCreateWithRaster(ZtGRaster{kZtGRasterFormatOpaque, 2, 2, 8, t_pixels}, 1,
                                       kZtGImageFilterNone, t_pattern))
            return false;
        ZtPatternRelease(t_pattern);
        return true;
    });
}

// A representation of raw pixels: a checker of two colours in cells of `cell` pixels.
ZtImageRep* Checker(uint32_t size, uint32_t cell)
{
    std::vector<uint32_t> t_pixels(size_t(size) * size);
    // The sum of the cell indexes picks the colour by parity. With a size of 4 and a cell of 2,
    // pixel (2, 0) gives 1 + 0 = 1, the odd colour, and (2, 2) gives 1 + 1 = 2, the even one. Both
    // colours are opaque, which the gap checks depend on.
    for (uint32_t y = 0; y < size; y++)
        for (uint32_t x = 0; x < size; x++)
            t_pixels[y * size + x] = ((x / cell + y / cell) % 2) != 0 ? 0xFFD02010 : 0xFF1040E0;
    ZtDataRef t_data = nullptr;
    EXPECT_TRUE(ZtDataCreateWithBytes(reinterpret_cast<const uint8_t*>(t_pixels.data()),
                                      uint32_t(t_pixels.size() * 4), t_data));
    ZtImageRep* t_rep = nullptr;
    EXPECT_TRUE(ZtImageRepCreateWithPixels(t_data, size, size, 0, false, t_rep));
    // Only the local reference to the data is dropped; the representation is returned with one
    // reference that the caller must release.
    ZtValueRelease(t_data);
    return t_rep;
}

// Densities 1.0 (10 × 10 pixels) and 2.0 (20 × 20).
ZtImageRep* TwoDensities()
{
    // Both frames show the same picture of two by two cells, since 10 / 5 = 20 / 10, so they
    // differ in pixel density alone.
    ZtDensityItem t_items[2] = {{Checker(10, 5), 1.0f}, {Checker(20, 10), 2.0f}};
    ZtImageRep* t_rep = nullptr;
    EXPECT_TRUE(ZtDensityMappedImageRep::Create(kZtEmptyString, t_items, 2, t_rep));
    for (ZtDensityItem& t_item : t_items)
        t_item.rep->Release();
    return t_rep;
}

TEST(PatternTest, MaxScale)
{
    struct Case
    {
        ZtGAffineTransform transform;
        float scale;
    };
    // The expected scale is the larger of |a| + |c| and |b| + |d|, with the translation ignored.
    // For the third case that is max(1 + 0.25, 0.5 + 2) = 2.5; for 45 degrees both sums are cos
    // 45° + sin 45° = √2.
    const Case kCases[] = {
        {ZtGAffineTransformMake(2, 0, 0, 3, 10, 10), 3.0f},
        {ZtGAffineTransformMakeRotation(45), std::sqrt(2.0f)},
        {ZtGAffineTransformMake(-1, 0.5f, 0.25f, -2, 0, 0), 2.5f},
        {ZtGAffineTransformMakeIdentity(), 1.0f},
    };
    for (const Case& t_case : kCases)
        EXPECT_NEAR(ZtGAffineTransformGetMaxScale(t_case.transform), t_case.scale, 1e-5f);
}

TEST(PatternTest, RepresentationPatternsLockTheDensityTheDrawingNeeds)
{
    ZtImageRep* t_rep = TwoDensities();
    struct Case
    {
        float pattern_scale;
        float device_scale;
        uint32_t width;  // of the frame used
        float out_scale; // of the out transform
    };
    // The density needed is the pattern scale times the device scale, and the out scale is the
    // pattern scale divided by the density of the frame chosen. In the third case 3 × 1 = 3
    // exceeds both frames, so the 2.0 frame serves and the out scale is 3 / 2 = 1.5.
    const Case kCases[] = {
        {1, 2, 20, 0.5f}, // the 2.0 file, scaled down into pattern units
        {1, 1, 10, 1.0f},
        {3, 1, 20, 1.5f}, // no 3.0 file: the largest
        {0.5f, 1, 10, 0.5f},
    };
    for (const Case& t_case : kCases) {
        ZtPattern* t_pattern = nullptr;
        ASSERT_TRUE(ZtPatternCreateWithImageRep(t_rep, t_case.pattern_scale, 0, 0, t_case.pattern_scale, 4, 5,
                                                kZtGImageFilterLow, t_pattern));
        // The pattern holds its own reference to the representation; the count falls back to 1
        // once the pattern is released at the end of the loop body.
        EXPECT_EQ(t_rep->GetReferenceCount(), 2u);
        ZtGImageRef t_image = nullptr;
        ZtGAffineTransform t_transform;
        ASSERT_TRUE(ZtPatternLockImage(t_pattern,
                                       ZtGAffineTransformMakeScale(t_case.device_scale, t_case.device_scale),
                                       t_image, t_transform));
        EXPECT_EQ(ZtGImageGetWidth(t_image), t_case.width);
        EXPECT_FLOAT_EQ(t_transform.a, t_case.out_scale);
        EXPECT_FLOAT_EQ(t_transform.d, t_case.out_scale);
        EXPECT_EQ(t_transform.b, 0);
        EXPECT_FLOAT_EQ(t_transform.tx, 4);
        EXPECT_FLOAT_EQ(t_transform.ty, 5);
        // An unrotated pattern hands out the frame directly and leaves the pattern's cache empty,
        // unlike the rotated patterns in the next test.
        EXPECT_EQ(t_pattern->cached_image, nullptr);
        ZtPatternUnlockImage(t_pattern, t_image);
        ZtPatternRelease(t_pattern);
        EXPECT_EQ(t_rep->GetReferenceCount(), 1u);
    }
    t_rep->Release();
}

TEST(PatternTest, RotatedPatternsKeepOneFramePerFrameScale)
{
    ZtImageRep* t_rep = TwoDensities();
    ZtGAffineTransform t_rotation = ZtGAffineTransformMakeRotation(30);
    ZtPattern* t_pattern = nullptr;
    ASSERT_TRUE(ZtPatternCreateWithImageRep(t_rep, t_rotation.a, t_rotation.b, t_rotation.c, t_rotation.d, 0,
                                            0, kZtGImageFilterMedium, t_pattern));
    struct Case
    {
        float device_scale;
        float frame_scale;
        bool same_as_before;
    };
    // The rotation stretches by cos 30° + sin 30° ≈ 1.37 along an axis, so a device scale of 1 needs the
    // 2.0 file and 0.5 the 1.0 file.
    const Case kCases[] = {{2, 2, false}, {2, 2, true}, {1, 2, true}, {0.5f, 1, false}, {0.25f, 1, true}};
    ZtGImageRef t_previous = nullptr;
    for (const Case& t_case : kCases) {
        ZtGImageRef t_image = nullptr;
        ZtGAffineTransform t_transform;
        ASSERT_TRUE(ZtPatternLockImage(t_pattern,
                                       ZtGAffineTransformMakeScale(t_case.device_scale, t_case.device_scale),
                                       t_image, t_transform));
        EXPECT_EQ(t_image, t_pattern->cached_image);
        // The previous handle is only compared, never read through, because a change of frame
        // scale replaces the cached image.
        EXPECT_EQ(t_image == t_previous, t_case.same_as_before) << t_case.device_scale;
        EXPECT_EQ(t_pattern->cached_x_scale, t_case.frame_scale);
        // The frame is tiled upright: the out transform holds the rotation after the scale back to
        // pattern units.
        EXPECT_FLOAT_EQ(t_transform.a, t_rotation.a / t_case.frame_scale);
        EXPECT_FLOAT_EQ(t_transform.b, t_rotation.b / t_case.frame_scale);
        EXPECT_FLOAT_EQ(t_transform.c, t_rotation.c / t_case.frame_scale);
        EXPECT_FLOAT_EQ(t_transform.d, t_rotation.d / t_case.frame_scale);
        EXPECT_EQ(ZtGImageGetWidth(t_image), uint32_t(10 * t_case.frame_scale));
        t_previous = t_image;
        // Unlocking does not discard the cached frame; the repeated cases depend on finding it
        // again at the next lock.
        ZtPatternUnlockImage(t_pattern, t_image);
    }
    ZtPatternRelease(t_pattern);

    // Every allocation of a first lock failing in turn leaves nothing behind.
    ZtTestFailEachAllocation([&] {
        // A new pattern for each run starts with an empty cache, so the lock has to build its
        // frame again. If the lock fails there is nothing to unlock, but the pattern itself must
        // still be released.
        ZtPattern* t_fresh = nullptr;
        if (!ZtPatternCreateWithImageRep(t_rep, t_rotation.a, t_rotation.b, t_rotation.c, t_rotation.d, 0, 0,
                                         kZtGImageFilterNone, t_fresh))
            return false;
        ZtGImageRef t_image = nullptr;
        ZtGAffineTransform t_transform;
        bool t_ok = ZtPatternLockImage(t_fresh, ZtGAffineTransformMakeIdentity(), t_image, t_transform);
        if (t_ok) ZtPatternUnlockImage(t_fresh, t_image);
        ZtPatternRelease(t_fresh);
        return t_ok;
    });
    t_rep->Release();
}

// The resolver is a plain function without a context of its own, so the test passes its images
// through this array.
ZtImage* s_images[2];

// Ids 5 and 6 stand for the image with content and the empty one; any other id resolves to null.
ZtImage* ResolveTestImage(ZtObject*, uint32_t id)
{
    return id == 5 ? s_images[0] : id == 6 ? s_images[1] : nullptr;
}

TEST(PatternTest, ThePatternListSharesOnePatternPerImage)
{
    ZtImage t_with_content, t_empty;
    ZtImageRep* t_rep = Checker(4, 2);
    t_with_content.SetImageRep(t_rep);
    t_rep->Release();
    s_images[0] = &t_with_content;
    s_images[1] = &t_empty;
    // The hook is global while the images live on this test's stack, so it has to be cleared
    // before the test ends.
    g_imageResolveById = ResolveTestImage;
    {
        // The inner block makes the list die before the images and before the final reference
        // count check, so that check also covers what the list's destructor gives back.
        ZtImageList t_list;
        ZtPattern* t_first = t_list.GetPattern(5, nullptr);
        ZtPattern* t_second = t_list.GetPattern(5, nullptr);
        ASSERT_NE(t_first, nullptr);
        EXPECT_EQ(t_first, t_second);
        EXPECT_EQ(t_first->source, t_rep);
        // The pattern's own count stays at 1 although it was handed out twice. The list keeps
        // track of the uses itself, which is why two frees are needed below before the node goes.
        EXPECT_EQ(t_first->use_count, 1u);
        EXPECT_EQ(t_list.GetNodeCount(), 1u);
        // An id that resolves to no image yields null and must not leave a node behind.
        EXPECT_EQ(t_list.GetPattern(7, nullptr), nullptr);
        EXPECT_EQ(t_list.GetNodeCount(), 1u);

        // An image without content tiles a cleared bitmap.
        ZtPattern* t_blank = t_list.GetPattern(6, nullptr);
        ASSERT_NE(t_blank, nullptr);
        EXPECT_NE(t_blank->fixed_image, nullptr);
        EXPECT_EQ(t_list.GetNodeCount(), 2u);

        // A handle that no node holds is left alone.
        ZtPattern* t_stranger = nullptr;
        uint32_t t_pixel = 0;
        ASSERT_TRUE(ZtPatternCreateWithRaster(ZtGRaster{kZtGRasterFormatOpaque, 1, 1, 4, &t_pixel}, 1,
                                              kZtGImageFilterNone, t_stranger));
        ZtPattern* t_handle = t_stranger;
        t_list.FreePattern(t_handle);
        // The handle keeps its value, whereas a successful free sets it to null; the test
        // therefore still owns the pattern and releases it.
        EXPECT_EQ(t_handle, t_stranger);
        ZtPatternRelease(t_stranger);

        // The first of two uses ends here: the handle is cleared but the node stays. The second
        // free removes it, taking the count from 2 to 1 and leaving the blank image's node.
        t_list.FreePattern(t_first);
        EXPECT_EQ(t_first, nullptr);
        EXPECT_EQ(t_list.GetNodeCount(), 2u);
        t_list.FreePattern(t_second);
        EXPECT_EQ(t_list.GetNodeCount(), 1u);
        t_list.FreePattern(t_first); // null: nothing
        // The list's last use goes with the list.
    }
    g_imageResolveById = nullptr;
    // Only the image's own reference is left, so the pattern and the list have given theirs back.
    EXPECT_EQ(t_rep->GetReferenceCount(), 1u);
}

const std::string kFixtures = ZtTestSourcePath("engine/graphics/image/fixtures/");

constexpr uint32_t kFillSize = 64;

// The premultiplied pixels of a kFillSize square filled with a 16 × 16 checker of 8-pixel cells under
// the pattern transform, drawn under the device transform (a scale).
std::vector<uint32_t> FillWithChecker(const ZtGAffineTransform& pattern_transform,
                                      const ZtGAffineTransform& device_transform)
{
    std::vector<uint32_t> t_result;
    EXPECT_TRUE(ZtGraphicsInitialize());
    ZtImageRep* t_rep = Checker(16, 8);
    const ZtGAffineTransform& p = pattern_transform;
    ZtPattern* t_pattern = nullptr;
    EXPECT_TRUE(
        ZtPatternCreateWithImageRep(t_rep, p.a, p.b, p.c, p.d, p.tx, p.ty, kZtGImageFilterMedium, t_pattern));
    t_rep->Release();
    ZtGContextRef t_context = nullptr;
    ZtGImageRef t_image = nullptr;
    ZtGAffineTransform t_transform;
    // Each step needs the one before it, so a failure skips the drawing and leaves the result
    // empty, which the size check at the end reports.
    if (t_pattern != nullptr && ZtGContextCreate(kFillSize, kFillSize, true, t_context) &&
        ZtPatternLockImage(t_pattern, device_transform, t_image, t_transform)) {
        // The same device transform goes to the lock, which picks the density, and to the context,
        // which scales the drawing. The rectangle is divided by that scale to compensate: at a
        // scale of 2 it is 64 / 2 = 32 units wide and still covers 64 pixels.
        ZtGContextConcatCTM(t_context, device_transform);
        ZtGContextSetFillPattern(t_context, t_image, t_transform, kZtGImageFilterMedium);
        // The whole canvas in user space.
        ZtGContextAddRectangle(
            t_context, ZtGRectangle{0, 0, kFillSize / device_transform.a, kFillSize / device_transform.d});
        ZtGContextFill(t_context);
        ZtPatternUnlockImage(t_pattern, t_image);
        EXPECT_TRUE(ZtGContextIsValid(t_context));
        const auto* t_pixels = static_cast<const uint32_t*>(ZtGContextGetPixelPtr(t_context));
        // The pixels are copied out while the context is alive, since the pointer leads into its
        // memory and the context is released below.
        t_result.assign(t_pixels, t_pixels + kFillSize * kFillSize);
    }
    ZtGContextRelease(t_context);
    ZtPatternRelease(t_pattern);
    EXPECT_EQ(t_result.size(), size_t(kFillSize) * kFillSize);
    return t_result;
}

// Alpha sits in the top byte, and any value below 255 counts, so a faint seam between tiles is
// caught as well as a full hole.
uint32_t CountSeeThroughPixels(const std::vector<uint32_t>& pixels)
{
    uint32_t t_count = 0;
    for (uint32_t p : pixels)
        t_count += (p >> 24) != 0xFF;
    return t_count;
}

// An opaque pattern covers every pixel it fills, whatever way its transform turns or leans it.
TEST(PatternTest, TurnedAndSkewedFillsLeaveNoGaps)
{
    struct Case
    {
        const char* name;
        ZtGAffineTransform pattern, device;
    };
    const Case kCases[] = {
        {"upright", ZtGAffineTransformMakeTranslation(3, 2), ZtGAffineTransformMakeIdentity()},
        {"30 degrees", ZtGAffineTransformMakeRotation(30), ZtGAffineTransformMakeIdentity()},
        {"45 degrees, scaled", ZtGAffineTransformMake(0.5f, 0.5f, -0.5f, 0.5f, 1, 7),
         ZtGAffineTransformMakeIdentity()},
        {"skewed", ZtGAffineTransformMake(1, 0, 0.6f, 1, 0, 0), ZtGAffineTransformMakeIdentity()},
        {"30 degrees on a doubled device", ZtGAffineTransformMakeRotation(30),
         ZtGAffineTransformMakeScale(2, 2)},
    };
    // An empty result would also count zero gaps; the size check inside FillWithChecker is what
    // makes a failed fill visible.
    for (const Case& t_case : kCases)
        EXPECT_EQ(CountSeeThroughPixels(FillWithChecker(t_case.pattern, t_case.device)), 0u) << t_case.name;
}

TEST(PatternTest, RotatedFillMatchesTheStoredImage)
{
    constexpr uint32_t kSize = kFillSize;
    ZtGAffineTransform t_rotation = ZtGAffineTransformMakeRotation(30);
    t_rotation.tx = 3;
    t_rotation.ty = 2;
    std::vector<uint32_t> t_pixels = FillWithChecker(t_rotation, ZtGAffineTransformMakeIdentity());
    // Guards the loop below, which indexes the pixels by the full canvas size.
    ASSERT_EQ(t_pixels.size(), size_t(kSize) * kSize);
    // The stored image may only ever be made from a fill without gaps.
    ASSERT_EQ(CountSeeThroughPixels(t_pixels), 0u);

    // Straight RGBA rows.
    std::vector<uint8_t> t_drawn;
    for (uint32_t i = 0; i < kSize * kSize; ++i) {
        uint32_t p = t_pixels[i], a = p >> 24;
        // Undoes the premultiplication, rounding to nearest: a channel of 64 at alpha 128 gives
        // (64 × 255 + 64) / 128 = 128. Zero alpha is handled apart to avoid dividing by zero. At
        // alpha 255 the channel comes out unchanged.
        auto channel = [&](uint32_t c) { return uint8_t(a == 0 ? 0 : (c * 255 + a / 2) / a); };
        t_drawn.insert(t_drawn.end(),
                       {channel((p >> 16) & 0xFF), channel((p >> 8) & 0xFF), channel(p & 0xFF), uint8_t(a)});
    }

    std::string t_path = kFixtures + "pattern_rotated_30.png";
    png_image t_png{};
    t_png.version = PNG_IMAGE_VERSION;
    // With this variable set the test writes the PNG and returns without comparing anything, so a
    // run in this mode says nothing about a match.
    if (std::getenv("ZT_UPDATE_FIXTURES") != nullptr) {
        t_png.width = kSize;
        t_png.height = kSize;
        t_png.format = PNG_FORMAT_RGBA;
        ASSERT_NE(png_image_write_to_file(&t_png, t_path.c_str(), 0, t_drawn.data(), 0, nullptr), 0);
        return;
    }
    ASSERT_NE(png_image_begin_read_from_file(&t_png, t_path.c_str()), 0) << t_path;
    // Reading the header fills in the file's own format, so RGBA is requested after it and before
    // the buffer is sized. For 64 × 64 pixels that makes 64 × 64 × 4 = 16384 bytes.
    t_png.format = PNG_FORMAT_RGBA;
    ASSERT_EQ(t_png.width, kSize);
    std::vector<uint8_t> t_stored(PNG_IMAGE_SIZE(t_png));
    ASSERT_NE(png_image_finish_read(&t_png, nullptr, t_stored.data(), 0, nullptr), 0);
    // Rasterizer versions differ in the odd edge pixel: a few may stray, none by much overall.
    uint32_t t_stray = 0;
    uint64_t t_total = 0;
    for (size_t i = 0; i < t_drawn.size(); i += 4) {
        // A pixel is judged by its worst channel, so an error in one channel is not diluted by the
        // other three.
        int t_worst = 0;
        for (size_t k = 0; k < 4; ++k)
            t_worst = std::max(t_worst, std::abs(int(t_drawn[i + k]) - int(t_stored[i + k])));
        t_stray += t_worst > 40;
        t_total += uint64_t(t_worst);
    }
    // Integer division allows 4096 / 100 = 40 stray pixels. The mean limit of 2.0 caps the summed
    // differences at 8192, which catches a slight shift across the whole picture that no single
    // pixel would reveal.
    EXPECT_LE(t_stray, kSize * kSize / 100);
    EXPECT_LE(double(t_total) / (kSize * kSize), 2.0);
}

} // namespace
