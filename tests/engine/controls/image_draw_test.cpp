// Images drawing themselves on a card: their pixels at their place within the dirty rectangle, the
// blend level, border and focus ring, the placeholder of a missing file, turned and stretched
// pictures, the encoded bytes a printer receives, and the outlines around the magnified region.

#include <cstdint>
#include <string>
#include <vector>

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/controls/image.h"
#include "engine/controls/magnifier.h"
#include "engine/controls/paint_tools.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/script/exec_context.h"
#include "engine/system/system.h"
#include "tests/support/codec_test_support.h"
#include "tests/support/control_card_fixture.h"
#include "tests/support/drawing_context_double.h"

namespace {

// Size in pixels of the raster that the helpers below draw on. One row takes kWidth * 4 = 320
// bytes, and the sample coordinates in the tests have to stay within 80 by 60.
constexpr uint32_t kWidth = 80, kHeight = 60;
constexpr uint32_t kFlagShowBorder = 0x20, kFlagThreeD = 0x100;
// One colour is strongest in red (0xC0 against 0x10 in blue), the other in blue. The test of
// resampled frames relies on that to tell the halves apart where exact values no longer hold.
constexpr uint32_t kLeftColor = 0xC02010, kRightColor = 0x1040C0;

// Records the image descriptors it is given.
class PrintRecordingContext : public ZtTestDrawingContext
{
public:
    // Runs parallel to sizes: a DrawImage call appends one entry to both, so the length also tells
    // how many times a picture was drawn.
    std::vector<uint32_t> kinds;
    std::vector<uint32_t> sizes;
    // Notes the two fields during the call and paints nothing. They are copied out as plain
    // numbers, so the descriptor need not outlive the call.
    void DrawImage(const ZtImageDescriptor* image, int16_t, int16_t, uint16_t, uint16_t, int16_t, int16_t) override
    {
        kinds.push_back(image->data_kind);
        sizes.push_back(image->data_size);
    }
};

// Place puts a known picture on the card, Draw renders it into m_pixels, and Pixel and Alpha read
// the result back. m_pixels is empty until Draw or a test fills it, so drawing has to come before
// reading.
class ImageDrawing : public ZtControlCardTest
{
protected:
    // The frame rectangle and the dash phase are globals that outlive a test object. Resetting
    // them here also covers a test that left early through a failed ASSERT, so the next one starts
    // without a magnified region and at phase 0.
    void TearDown() override
    {
        g_magnifyRect = ZtRectangle{0, 0, 0, 0};
        g_imageAntsPhase = 0;
        ZtControlCardTest::TearDown();
    }

    // An opaque image of 10 by 6 at (20, 10) on the card: its left half one colour, its right half
    // another.
    ZtImage* Place()
    {
        // The card receives a bare pointer. A test that wants a second image takes the first off
        // with RemoveChild and then deletes it itself. The checks in here are EXPECT because
        // ASSERT needs a function returning void.
        auto* image = new ZtImage;
        ZtImageBitmap* pixels = nullptr;
        EXPECT_TRUE(ZtImageBitmapCreate(10, 6, pixels));
        // Columns 0 to 4 get the left colour and 5 to 9 the right, so on the card the seam lies
        // between columns 24 and 25. The top byte 0xFF makes the pixels opaque.
        for (uint32_t y = 0; y < 6; y++)
            for (uint32_t x = 0; x < 10; x++)
                ZtImageBitmapSetPixel(pixels, x, y, 0xFF000000 | (x < 5 ? kLeftColor : kRightColor));
        EXPECT_TRUE(image->SetBitmap(pixels, 1));
        ZtImageBitmapDestroy(pixels);
        image->SetRect(ZtRectangle{20, 10, 10, 6});
        // Without the border a new object shows.
        image->ChangeFlags(kFlagShowBorder | kFlagThreeD, false);
        image->StoreId(m_stack->NewId());
        EXPECT_TRUE(m_card->InsertChild(image, nullptr));
        return image;
    }
    // Wiping the buffer to zero first means that alpha 0 afterwards stands for a pixel this
    // drawing did not touch; without it, pixels from an earlier call would remain. The last
    // argument of image.Draw is false here, which is the ordinary drawing rather than the sprite
    // one.
    void Draw(ZtImage& image, ZtRectangle dirty = ZtRectangle{0, 0, kWidth, kHeight})
    {
        m_pixels.assign(kWidth * kHeight, 0);
        ZtGraphicsContext context(kWidth, kHeight, kWidth * 4, m_pixels.data(), true);
        image.Draw(&context, dirty, false, false);
    }
    // Drops the alpha byte, so an untouched pixel and an opaque black one both read 0; checks that
    // must tell them apart ask Alpha too. The index is row times 80 plus column, (20, 10) being
    // 820, and is not range checked.
    uint32_t Pixel(int32_t x, int32_t y) const { return m_pixels[uint32_t(y) * kWidth + uint32_t(x)] & 0xFFFFFF; }
    uint32_t Alpha(int32_t x, int32_t y) const { return m_pixels[uint32_t(y) * kWidth + uint32_t(x)] >> 24; }

    std::vector<uint32_t> m_pixels;
};

TEST_F(ImageDrawing, PixelsLandAtTheImageWithinTheDirtyRectangle)
{
    ZtImage* image = Place();
    // Right and bottom bounds are exclusive. The dirty corner {0, 0, 23, 12} covers columns 0 to
    // 22 and rows 0 to 11, so (22, 11) is its last pixel, while (23, 11) and (22, 12) are just
    // past it.
    const struct
    {
        const char* what;
        ZtRectangle dirty;
        int32_t x, y;
        uint32_t alpha, rgb;
    } kCases[] = {
        {"top-left pixel", {0, 0, kWidth, kHeight}, 20, 10, 255, kLeftColor},
        {"bottom-right pixel", {0, 0, kWidth, kHeight}, 29, 15, 255, kRightColor},
        {"beside the image", {0, 0, kWidth, kHeight}, 30, 12, 0, 0},
        {"above the image", {0, 0, kWidth, kHeight}, 22, 9, 0, 0},
        // Only the dirty part is drawn, also when it starts at the image's corner.
        {"inside a dirty corner", {0, 0, 23, 12}, 22, 11, 255, kLeftColor},
        {"outside a dirty corner", {0, 0, 23, 12}, 23, 11, 0, 0},
        {"below a dirty corner", {0, 0, 23, 12}, 22, 12, 0, 0},
        {"inside a dirty middle", {26, 12, 2, 2}, 27, 13, 255, kRightColor},
        {"left of a dirty middle", {26, 12, 2, 2}, 25, 13, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Draw(*image, c.dirty);
        EXPECT_EQ(Alpha(c.x, c.y), c.alpha);
        if (c.alpha != 0) {
            EXPECT_EQ(Pixel(c.x, c.y), c.rgb);
        }
    }
}

// Scaling would fill the whole rectangle, so the empty pixels in the cases are what tell unscaled
// drawing from stretching. With the left handle the right edge stays at 30: a rectangle starting
// at 16 leaves 16 to 19 empty, and one starting at 26 shows picture columns 6 to 9.
TEST_F(ImageDrawing, ANaturalSizeResizeDrawsThePictureUnscaledAgainstTheEdgeThatStays)
{
    // The 10 by 6 picture (left half, right half) while a resize runs from its natural size.
    const struct
    {
        const char* what;
        uint32_t handles;
        ZtRectangle rect;
        int32_t x;
        uint32_t alpha, rgb;
    } kCases[] = {
        {"left edge out: empty on the left", kZtControlStateResizeLeft, {16, 10, 14, 6}, 19, 0, 0},
        {"left out: picture at the right", kZtControlStateResizeLeft, {16, 10, 14, 6}, 20, 255, kLeftColor},
        {"left edge in: cut on the left", kZtControlStateResizeLeft, {26, 10, 4, 6}, 26, 255, kRightColor},
        {"right out: picture at the left", kZtControlStateResizeRight, {20, 10, 14, 6}, 20, 255, kLeftColor},
        {"right edge out: empty on the right", kZtControlStateResizeRight, {20, 10, 14, 6}, 30, 0, 0},
        {"right edge in: cut on the right", kZtControlStateResizeRight, {20, 10, 4, 6}, 23, 255, kLeftColor},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ZtImage* image = Place();
        image->SetState(c.handles, true);
        // The starting size equals the picture's own 10 by 6, which together with the state bit
        // describes a resize begun at natural size. All of this is in place before SetRect moves
        // the edge.
        image->m_resize_start_width = 10;
        image->m_resize_start_height = 6;
        image->m_state |= kZtImageStateNaturalResize;
        image->SetRect(c.rect);
        Draw(*image);
        EXPECT_EQ(Alpha(c.x, 12), c.alpha);
        if (c.alpha != 0) {
            EXPECT_EQ(Pixel(c.x, 12), c.rgb);
        }
        // Each case works on a new image, so handle bits and start sizes do not carry over and no
        // earlier image stays on the card.
        m_card->RemoveChild(image);
        delete image;
    }
}

// Follows a pasted piece through its two stages: floating above the canvas with an outline over
// its edge, then stamped into the canvas once the selection ends.
TEST_F(ImageDrawing, AnActiveSelectionShowsWhatFloatsAndAMarchingOutline)
{
    constexpr uint32_t kPasted = 0x30A050;
    ZtImage* image = Place();
    // Editing has to begin before the paste, which goes through the representation that
    // GetMutableRep returns.
    ASSERT_TRUE(image->BeginEditing());
    ZtImageBitmap* floating = nullptr;
    ASSERT_TRUE(ZtImageBitmapCreate(6, 4, floating));
    for (uint32_t y = 0; y < 4; y++)
        for (uint32_t x = 0; x < 6; x++)
            ZtImageBitmapSetPixel(floating, x, y, 0xFF000000 | kPasted);
    ASSERT_TRUE(image->GetMutableRep()->PasteBitmap(floating));
    ZtImageBitmapDestroy(floating);
    // Centred in the 10 by 6 canvas: (2, 1) to (8, 5), at (22, 11) on the card.
    auto outline = [&]() {
        std::vector<uint32_t> row;
        for (int32_t x = 22; x < 28; x++)
            row.push_back(Pixel(x, 11));
        return row;
    };
    // Column 24 of row 12 lies inside the selection, one row below its outline, and column 21 is
    // just left of it. The two samples therefore avoid the dashes whatever their phase.
    Draw(*image);
    EXPECT_EQ(Pixel(24, 12), kPasted) << "the floating pixels show above the canvas";
    EXPECT_EQ(Pixel(21, 12), kLeftColor) << "the canvas shows around them";
    std::vector<uint32_t> first = outline();
    for (uint32_t pixel : first)
        EXPECT_TRUE(pixel == 0 || pixel == 0xFFFFFF) << std::hex << pixel;
    EXPECT_NE(std::count(first.begin(), first.end(), 0u), 0);
    g_imageAntsPhase = 2;
    Draw(*image);
    EXPECT_NE(outline(), first) << "the dashes march with the phase";
    // The pixel read next, (22, 11), was part of the dashed row before. Finding the pasted colour
    // there shows both that the outline is gone and that the pixels were kept.
    image->GetMutableRep()->EndSelection();
    Draw(*image);
    EXPECT_EQ(Pixel(22, 11), kPasted) << "without a selection no outline: the stamped pixels show";
}

TEST_F(ImageDrawing, InkAndBlendLevelApply)
{
    ZtImage* image = Place();
    ZtExecContext exec;
    // A level of 50 percent becomes 50 * 255 / 100 = 127.5, cut to the opacity 127 expected below.
    image->SetBlendLevel(exec, 50);
    image->StoreInk(kZtInkSrcCopy);
    PrintRecordingContext recording;
    image->Draw(&recording, ZtRectangle{0, 0, kWidth, kHeight}, false, false);
    EXPECT_EQ(recording.GetFunction(), kZtInkSrcCopy);
    EXPECT_EQ(recording.GetOpacity(), 127);
    Draw(*image);
    // The buffer starts out clear and the picture is opaque, so the alpha left behind is the
    // opacity itself, give or take rounding.
    EXPECT_NEAR(double(Alpha(22, 12)), 127.0, 2.0);
    // A sprite keeps the caller's ink and opacity.
    PrintRecordingContext sprite;
    sprite.SetOpacity(200);
    // The last argument is true here. The opacity of 200 set beforehand must survive, although the
    // image still has its own level of 50.
    image->Draw(&sprite, ZtRectangle{0, 0, kWidth, kHeight}, false, true);
    EXPECT_EQ(sprite.GetOpacity(), 200);
}

TEST_F(ImageDrawing, ANewImageShowsNoBorderAndIsNotInTheTabOrder)
{
    ZtImage fresh;
    EXPECT_EQ(fresh.GetFlags() & (kFlagShowBorder | 0x2000u), 0u);
    ZtImage* image = Place();
    // Place has switched some flags off. Clearing all bits and then setting those of the untouched
    // object gives the placed image the flags of a new one, so the edge pixels below show what
    // such an image draws.
    image->ChangeFlags(~0u, false);
    image->ChangeFlags(fresh.GetFlags(), true);
    Draw(*image);
    EXPECT_EQ(Pixel(20, 12), kLeftColor);
    EXPECT_EQ(Pixel(29, 13), kRightColor);
}

TEST_F(ImageDrawing, BorderAndFocusRing)
{
    ZtImage* image = Place();
    // Channels are 16 bits wide here and 8 bits in the raster, so 0xFFFF, 0, 0xFFFF is read back
    // as 0xFF00FF.
    const ZtColor border{0xFFFF, 0, 0xFFFF};
    ASSERT_TRUE(image->SetColor(kZtColorSlotBorder, border, nullptr));
    // A one pixel border lies inside the rectangle: it replaces columns 20 and 29 of the picture,
    // while column 19 stays untouched.
    image->StoreBorderWidth(1);
    image->ChangeFlags(kFlagShowBorder, true);
    Draw(*image);
    EXPECT_EQ(Pixel(20, 12), 0xFF00FFu); // the outline covers the edge
    EXPECT_EQ(Pixel(29, 13), 0xFF00FFu);
    EXPECT_EQ(Pixel(22, 12), kLeftColor); // and nothing inside
    EXPECT_EQ(Alpha(19, 12), 0u);

    image->ChangeFlags(kFlagShowBorder, false);
    // The fixture's TearDown does not reset this global, so it is saved here and put back at the
    // end. The checks in between are EXPECT, which carry on after a failure and so reach that
    // line.
    uint16_t look = g_lookAndFeel;
    g_lookAndFeel = 2;
    image->SetState(kZtControlStateFocused, true);
    Draw(*image);
    EXPECT_NE(Alpha(19, 12), 0u) << "the focus ring sits outside the rectangle";
    EXPECT_EQ(Pixel(22, 12), kLeftColor);
    image->SetState(kZtControlStateFocused, false);
    g_lookAndFeel = look;
}

TEST_F(ImageDrawing, AFileThatCannotBeOpenedShowsAStippledPlaceholder)
{
    // Built by hand instead of through Place, since the image must have no bitmap. It is drawn
    // twice, before and after it gets a file name, to show that the name is what brings up the
    // placeholder.
    auto* image = new ZtImage;
    image->SetRect(ZtRectangle{10, 10, 8, 8});
    image->ChangeFlags(kFlagShowBorder | kFlagThreeD, false);
    image->StoreId(m_stack->NewId());
    ASSERT_TRUE(m_card->InsertChild(image, nullptr));
    ASSERT_TRUE(image->SetColor(kZtColorSlotBack, ZtColor{0, 0, 0xFFFF}, nullptr));
    Draw(*image);
    EXPECT_EQ(Alpha(12, 12), 0u) << "an empty image without a file draws nothing";

    ZtStringRef name = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("no such picture.png", name));
    image->SetFileName(name);
    ZtValueRelease(name);
    // The failed load must leave no representation behind; otherwise the drawing below would not
    // be exercising the placeholder.
    ASSERT_EQ(image->GetImageRep(), nullptr);
    Draw(*image);
    // A stipple in the back colour covers the area, every other pixel.
    uint32_t back = 0;
    // The conditional binds more loosely than the && chain, so a pixel adds 1 when it is both
    // opaque and pure blue. Half of the 8 by 8 area gives 32.
    for (int32_t y = 10; y < 18; y++)
        for (int32_t x = 10; x < 18; x++)
            back += Alpha(x, y) == 255 && Pixel(x, y) == 0x0000FF ? 1 : 0;
    EXPECT_EQ(back, 32u);
    EXPECT_EQ(Alpha(9, 12), 0u);
}

TEST_F(ImageDrawing, TurnedFlippedAndStretchedPictures)
{
    const struct
    {
        const char* what;
        uint16_t angle;
        uint8_t flips;
        ZtRectangle rect; // set before drawing
        ZtRectangle shown;
        int32_t left_x, left_y;   // a pixel of the left half as shown
        int32_t right_x, right_y; // a pixel of the right half as shown
    } kCases[] = {
        {"stretched", 0, 0, {20, 10, 20, 12}, {20, 10, 20, 12}, 28, 20, 31, 11},
        {"flipped", 0, 1, {20, 10, 10, 6}, {20, 10, 10, 6}, 27, 12, 22, 12},
        // A quarter turn counter-clockwise puts the left half at the bottom; the size is computed
        // in double precision, so the narrow side grows by one pixel.
        {"turned 90", 90, 0, {20, 10, 10, 6}, {21, 8, 7, 10}, 24, 16, 24, 9},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ZtImage* image = Place();
        image->m_angle = c.angle;
        image->m_flips = c.flips;
        image->SetRect(c.rect);
        Draw(*image);
        // Read after drawing, because a turned image ends up with a rectangle other than the one
        // set: 10 by 6 at (20, 10) becomes 7 by 10 at (21, 8), roughly about the same centre.
        ZtRectangle shown = image->GetRect();
        EXPECT_EQ(shown.x, c.shown.x);
        EXPECT_EQ(shown.y, c.shown.y);
        EXPECT_EQ(shown.width, c.shown.width);
        EXPECT_EQ(shown.height, c.shown.height);
        EXPECT_EQ(Alpha(c.left_x, c.left_y), 255u);
        EXPECT_EQ(Pixel(c.left_x, c.left_y), kLeftColor);
        EXPECT_EQ(Alpha(c.right_x, c.right_y), 255u);
        EXPECT_EQ(Pixel(c.right_x, c.right_y), kRightColor);
        // The column just past the right edge must be empty, so the picture may not spill over the
        // rectangle it reports.
        EXPECT_EQ(Alpha(shown.x + shown.width, shown.y + 1), 0u);
        m_card->RemoveChild(image);
        delete image;
    }
}

TEST_F(ImageDrawing, APrinterReceivesTheEncodedBytes)
{
    ZtTestJpegSpec jpeg;
    jpeg.samples.assign(jpeg.width * jpeg.height * 3, 0x80);
    ZtTestPngSpec png;
    png.width = 4;
    png.height = 4;
    // A PNG row is one filter byte followed by its pixels, here 4 of 3 bytes: 13 bytes a row and
    // 52 in all. Zeros mean no filter and black pixels.
    png.rows.assign(4 * (1 + 4 * 3), 0);
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t context_type;
        uint32_t kind;
    } kCases[] = {
        {"jpeg printed", ZtTestEncodeJpeg(jpeg), kZtDrawingContextTypePrinter, kZtImageDataJPEG},
        {"png printed", ZtTestEncodePng(png), kZtDrawingContextTypePrinter, kZtImageDataPNG},
        {"jpeg on screen", ZtTestEncodeJpeg(jpeg), kZtDrawingContextTypeRaster, kZtImageDataNone},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ZtImage image;
        ASSERT_TRUE(image.ReplaceBitmap(c.bytes.data(), c.bytes.size()));
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(image.GetSourceGeometry(width, height));
        // The rectangle takes the size of the source, so the picture is drawn neither stretched
        // nor turned.
        image.SetRect(ZtRectangle{0, 0, uint16_t(width), uint16_t(height)});
        PrintRecordingContext context;
        context.type = c.context_type;
        image.Draw(&context, ZtRectangle{0, 0, 100, 100}, false, false);
        // Stops the test when nothing or more than one image was drawn, since the lines below read
        // element 0.
        ASSERT_EQ(context.kinds.size(), 1u);
        EXPECT_EQ(context.kinds[0], c.kind);
        // On a printer the size must equal the length of the whole encoded file; a raster context
        // gets kind none and size 0.
        EXPECT_EQ(context.sizes[0], c.kind == kZtImageDataNone ? 0u : uint32_t(c.bytes.size()));
    }
}

TEST_F(ImageDrawing, TheMagnifyFrameAlternatesPairsOfOutlines)
{
    ZtImage* image = Place();
    // The rectangle is in picture coordinates; adding the image's place (20, 10) gives the
    // position on the card.
    g_magnifyRect = ZtRectangle{2, 2, 4, 2}; // card (22, 12) to (26, 14)
    const struct
    {
        uint32_t phase;
        uint32_t first_two, next_two; // outlines 0-1 and 2-3
    } kCases[] = {
        {0, 0x000000, 0xFFFFFF},
        {2, 0xFFFFFF, 0x000000},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.phase);
        g_imageAntsPhase = c.phase;
        m_pixels.assign(kWidth * kHeight, 0);
        ZtGraphicsContext context(kWidth, kHeight, kWidth * 4, m_pixels.data(), true);
        // The frame is drawn by a method of its own, not by image.Draw, so the test sets up buffer
        // and context itself. The picture is absent from the buffer, which is why the magnified
        // region can be expected to stay clear.
        image->DrawMagnifyFrame(&context);
        // Outline k runs along row 11 - k, from column 21 - k.
        const uint32_t expected[4] = {c.first_two, c.first_two, c.next_two, c.next_two};
        for (int32_t k = 0; k < 4; k++) {
            // Black reads as 0 just like an untouched pixel, so the alpha check is what proves
            // that a black outline was drawn.
            EXPECT_EQ(Alpha(23, 11 - k), 255u) << k;
            EXPECT_EQ(Pixel(23, 11 - k), expected[k]) << k;
            EXPECT_EQ(Pixel(21 - k, 13), expected[k]) << k;
        }
        EXPECT_EQ(Alpha(23, 12), 0u) << "the region itself is left alone";
        // Outline 7, the last of the eight, runs along row 11 - 7 = 4, and row 3 must be empty.
        EXPECT_EQ(Alpha(23, 4), 255u);
        EXPECT_EQ(Alpha(23, 3), 0u) << "eight outlines only";
    }
}

TEST_F(ImageDrawing, DrawingArmsTheAnimationOnce)
{
    ZtTestGifSpec gif;
    // Three frames of a single pixel with colour indexes 0, 1, 0. The delay of 25 makes 0.25
    // seconds, which the check on the message time relies on.
    for (int i = 0; i < 3; i++) {
        ZtTestGifFrame frame;
        frame.indexes = {uint8_t(i % 2)};
        frame.control = true;
        frame.delay = 25; // hundredths of a second
        gif.frames.push_back(frame);
    }
    std::vector<uint8_t> bytes = ZtTestEncodeGif(gif);
    ZtImage image;
    ASSERT_TRUE(image.ReplaceBitmap(bytes.data(), bytes.size()));
    image.SetRect(ZtRectangle{0, 0, 1, 1});
    // A local screen stands in for the global one, so its queue starts empty and holds just what
    // this image posts. The global is put back before the local object goes away.
    ZtScreen screen;
    ZtScreen* saved = g_screen;
    g_screen = &screen;
    PrintRecordingContext context;
    image.Draw(&context, ZtRectangle{0, 0, 10, 10}, false, false);
    EXPECT_EQ(screen.GetPendingMessageCount(), 0u) << "nothing asked for the animation";

    image.m_state |= kZtImageStateAnimationNeeded;
    image.Draw(&context, ZtRectangle{0, 0, 10, 10}, false, false);
    ASSERT_EQ(screen.GetPendingMessageCount(), 1u);
    EXPECT_EQ(screen.GetPendingMessage(0).object, &image);
    EXPECT_TRUE(ZtNameIsEqualToCaseless(screen.GetPendingMessage(0).name, ZtNAME("internal")));
    // The next frame is due 0.25 seconds after the drawing. Asking for more than 0.1 leaves 0.15
    // seconds for the time that passes before this check.
    EXPECT_GT(screen.GetPendingMessage(0).time, ZtSystemGetCurrentTime() + 0.1);
    EXPECT_TRUE(image.m_animation_armed);
    EXPECT_EQ(image.m_state & kZtImageStateAnimationNeeded, 0u);
    // Armed already: another draw queues nothing more.
    image.m_state |= kZtImageStateAnimationNeeded;
    // Empties the queue while the image stays marked as armed. A count of 0 after the next drawing
    // then means that nothing new was posted, and the request bit must be cleared all the same.
    screen.CancelMessages(&image, nullptr, nullptr);
    image.Draw(&context, ZtRectangle{0, 0, 10, 10}, false, false);
    EXPECT_EQ(screen.GetPendingMessageCount(), 0u);
    EXPECT_EQ(image.m_state & kZtImageStateAnimationNeeded, 0u);
    g_screen = saved;
}

TEST_F(ImageDrawing, BestQualityReusesItsResampledFramesWhileTheyMatch)
{
    ZtImage* image = Place();
    image->m_resize_quality = 2;
    image->SetRect(ZtRectangle{20, 10, 20, 12});
    Draw(*image);
    // Kept to compare addresses with the frames of the next drawing. After the flip the test looks
    // at the colours instead, because newly made frames could land at the same address.
    ZtImageRep* first = image->m_resampled;
    ASSERT_NE(first, nullptr);
    // Resampling rings a little near the seam: the halves are told apart by their hue.
    auto reddish = [&](int32_t x, int32_t y) { return (Pixel(x, y) >> 16) > (Pixel(x, y) & 0xFF); };
    EXPECT_TRUE(reddish(22, 16));
    EXPECT_FALSE(reddish(37, 16));
    EXPECT_EQ(Alpha(37, 16), 255u);
    Draw(*image);
    EXPECT_EQ(image->m_resampled, first) << "the same size reuses the frames";
    image->m_flips = 1;
    Draw(*image);
    EXPECT_NE(image->m_resampled, nullptr);
    EXPECT_TRUE(reddish(37, 16)) << "flipped frames are made anew";
    // Back at 10 by 6 and without a flip nothing needs resampling, so the drawing must also drop
    // the frames held from before.
    image->SetRect(ZtRectangle{20, 10, 10, 6});
    image->m_flips = 0;
    Draw(*image);
    EXPECT_EQ(image->m_resampled, nullptr) << "the picture at its own size needs none";
    EXPECT_EQ(Pixel(22, 12), kLeftColor);
}

TEST_F(ImageDrawing, TheEditedBitmapMovesWithTheRectangle)
{
    ZtImage* image = Place();
    ASSERT_TRUE(image->BeginEditing());
    ASSERT_NE(image->GetMutableRep(), nullptr);
    // The image was at (20, 10) when editing began. The bitmap being edited has its own origin,
    // which has to follow to (35, 25).
    image->SetRect(ZtRectangle{35, 25, 10, 6});
    EXPECT_EQ(image->GetMutableRep()->GetOrigin().x, 35);
    EXPECT_EQ(image->GetMutableRep()->GetOrigin().y, 25);
}

} // namespace

namespace {

TEST_F(ImageDrawing, AClickHitsOnlyWhereThePictureShowsUnlessTheImageIsSelected)
{
    ZtImage* image = Place();
    // A clear column at the picture's left edge, turned a half circle to its right edge.
    ZtImageBitmap* pixels = nullptr;
    ASSERT_TRUE(ZtImageBitmapCreate(10, 6, pixels));
    for (uint32_t y = 0; y < 6; y++)
        for (uint32_t x = 0; x < 10; x++)
            ZtImageBitmapSetPixel(pixels, x, y, x == 0 ? 0 : 0xFF000000 | kLeftColor);
    ASSERT_TRUE(image->SetBitmap(pixels, 1));
    ZtImageBitmapDestroy(pixels);
    const struct
    {
        int16_t angle;
        int16_t x;
        bool hit;
    } kCases[] = {{0, 20, false}, {0, 21, true}, {180, 20, true}, {180, 29, false}};
    // One image serves all cases, and the angle is absolute: setting 180 again leaves it at 180.
    // Picture column 0 shows at card column 20 unturned and at 29 after the half turn.
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.angle << " at " << c.x);
        ZtExecContext context;
        image->SetAngle(context, c.angle);
        ZtRectangle rect = image->GetRect();
        // A half turn must keep the width at 10, or columns 20 and 29 would no longer be the
        // picture's edges.
        ASSERT_EQ(rect.width, 10u);
        EXPECT_EQ(image->IntersectsRect(ZtRectangle{c.x, int16_t(rect.y + 2), 1, 1}), c.hit);
        // Areas above one pixel hit without regard to clear pixels. At 180 degrees the square from
        // column 29 holds just the clear column and the empty space beside it, and still counts.
        EXPECT_TRUE(image->IntersectsRect(ZtRectangle{c.x, int16_t(rect.y + 2), 2, 2})) << "a larger area hits";
    }
    // The image is still turned by 180 degrees, so column 29 is the clear spot that missed in the
    // last case. Selection alone turns it into a hit.
    image->SetState(kZtControlStateSelected, true);
    EXPECT_TRUE(image->IntersectsRect(ZtRectangle{29, int16_t(image->GetRect().y + 2), 1, 1}));
}

} // namespace
