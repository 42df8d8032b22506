// Image operations: the exact turns and the two resamplers, mirroring and trimming of bitmaps, and
// the image's rotate, flip, crop, select-all, cut, copy and paste as the paint commands use them.

#include "engine/controls/image_operations.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/image.h"
#include "engine/controls/paint_tools.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/exec/graphics.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/objects/undo_list.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "tests/engine/exec/exec_test_text.h"
#include "tests/support/clipboard_double.h"
#include "tests/support/script_test_doubles.h"

namespace {

using Pixels = std::vector<uint32_t>;

// The caller owns the result and destroys it. `pixels` must hold at least width * height values in
// reading order, as the loop does not check its length.
ZtImageBitmap* Make(uint32_t width, uint32_t height, const Pixels& pixels)
{
    ZtImageBitmap* bitmap = nullptr;
    EXPECT_TRUE(ZtImageBitmapCreate(width, height, bitmap));
    for (uint32_t i = 0; i < width * height; i++)
        bitmap->pixels[i] = pixels[i];
    // Called once the pixels are in, because its answer depends on them.
    ZtImageBitmapCheckTransparency(bitmap);
    return bitmap;
}

Pixels Read(const ZtImageBitmap* bitmap)
{
    // A copy, so the values stay usable after the bitmap is unlocked or destroyed. Widening to
    // size_t before multiplying keeps the product from overflowing 32 bits.
    return Pixels(bitmap->pixels, bitmap->pixels + size_t(bitmap->width) * bitmap->height);
}

// Opaque pixels numbered from 1 in reading order.
Pixels Numbered(uint32_t count)
{
    Pixels pixels;
    // Each pixel gets a value of its own, 0xFF000001, 0xFF000002 and so on, so a misplaced pixel
    // is seen at once and none can be taken for a clear 0.
    for (uint32_t i = 1; i <= count; i++)
        pixels.push_back(0xFF000000u | i);
    return pixels;
}

// ---- Bitmaps.

TEST(ImageBitmapRotateTest, QuarterTurnsMovePixelsExactly)
{
    // 3 wide, 2 high:  1 2 3 / 4 5 6
    struct Case
    {
        // Positive angles turn anticlockwise. At 90 the right-hand column 3, 6 becomes the top
        // row, and the 3 by 2 picture becomes 2 by 3.
        int32_t angle;
        uint32_t width, height;
        Pixels pixels;
    } const kCases[] = {
        {90, 2, 3, {0xFF000003, 0xFF000006, 0xFF000002, 0xFF000005, 0xFF000001, 0xFF000004}},
        {180, 3, 2, {0xFF000006, 0xFF000005, 0xFF000004, 0xFF000003, 0xFF000002, 0xFF000001}},
        {270, 2, 3, {0xFF000004, 0xFF000001, 0xFF000005, 0xFF000002, 0xFF000006, 0xFF000003}},
        {0, 3, 2, Numbered(6)},
    };
    ZtImageBitmap* source = Make(3, 2, Numbered(6));
    for (const Case& c : kCases) {
        // Quarter turns only move pixels, so asking for smoothing must make no difference.
        for (bool smooth : {false, true}) {
            ZtImageBitmap* turned = nullptr;
            ASSERT_TRUE(ZtImageBitmapRotate(source, c.angle, smooth, 0, turned));
            EXPECT_EQ(turned->width, c.width) << c.angle;
            EXPECT_EQ(turned->height, c.height) << c.angle;
            EXPECT_EQ(Read(turned), c.pixels) << c.angle;
            // Each turn yields a bitmap of its own, even at angle 0, so destroying it leaves the
            // source intact for the next case.
            ZtImageBitmapDestroy(turned);
        }
    }
    ZtImageBitmapDestroy(source);
}

// Rebuilds the expected result in two visible steps, an exact quarter turn and a resampling of the
// rest, and compares it with the single call.
TEST(ImageBitmapRotateTest, AnglesPast45TurnFirstAndResampleTheRest)
{
    ZtImageBitmap* source = Make(4, 2, Numbered(8));
    struct Case
    {
        // The rest stays within 45 degrees of a quarter turn. 45 is still resampled from the
        // upright source, while 46 turns by 90 first and then back by 44. 350 takes no quarter
        // turn, and its rest is passed on as 350, not as -10.
        int32_t angle;
        int32_t quarter; // the exact turn taken first
        int32_t rest;
    } const kCases[] = {{45, 0, 45},     {46, 90, -44},  {135, 90, 45},
                        {136, 180, -44}, {300, 270, 30}, {350, 0, 350}};
    for (const Case& c : kCases) {
        ZtImageBitmap* turned = nullptr;
        ASSERT_TRUE(ZtImageBitmapRotate(source, c.quarter, false, 0, turned));
        ZtImageBitmap* expected = nullptr;
        ASSERT_TRUE(ZtImageBitmapRotateNearest(turned, c.rest, 0, expected));
        ZtImageBitmap* result = nullptr;
        ASSERT_TRUE(ZtImageBitmapRotate(source, c.angle, false, 0, result));
        EXPECT_EQ(result->width, expected->width) << c.angle;
        // The heights are covered too: with equal widths, equal pixel counts leave room for only
        // one height.
        EXPECT_EQ(Read(result), Read(expected)) << c.angle;
        EXPECT_TRUE(result->has_mask && result->has_alpha);
        ZtImageBitmapDestroy(turned);
        ZtImageBitmapDestroy(expected);
        ZtImageBitmapDestroy(result);
    }
    ZtImageBitmapDestroy(source);
}

TEST(ImageBitmapRotateTest, TheResamplersCoverTheTurnedSourceAndFillOutsideIt)
{
    const uint32_t kColour = 0xFF336699;
    // A single colour makes the two resamplers easy to tell apart, since any third value in a
    // result must come from mixing with the fill.
    ZtImageBitmap* source = Make(10, 10, Pixels(100, kColour));
    ZtImageBitmap* nearest = nullptr;
    ZtImageBitmap* smooth = nullptr;
    // The fill is a colour that the source does not contain, so each pixel shows whether it came
    // from the source or from outside it.
    ASSERT_TRUE(ZtImageBitmapRotateNearest(source, 30, 0x11223344, nearest));
    ASSERT_TRUE(ZtImageBitmapRotateBilinear(source, 30, 0, smooth));
    // ceil(10 cos 30 + 10 sin 30) = 14 each way.
    EXPECT_EQ(nearest->width, 14u);
    EXPECT_EQ(nearest->height, 14u);
    EXPECT_EQ(smooth->width, 14u);
    bool only_two = true, partial = false;
    for (uint32_t pixel : Read(nearest))
        only_two = only_two && (pixel == kColour || pixel == 0x11223344);
    for (uint32_t pixel : Read(smooth))
        partial = partial || (pixel != kColour && pixel != 0);
    EXPECT_TRUE(only_two) << "the nearest pixel or the fill";
    EXPECT_TRUE(partial) << "the edges blend with the fill";
    EXPECT_EQ(nearest->pixels[0], 0x11223344u) << "a corner lies outside the turned square";
    // Column 7 of row 7 lies next to the centre of the 14 by 14 result, well inside the turned
    // square.
    EXPECT_EQ(nearest->pixels[7 * 14 + 7], kColour);
    EXPECT_EQ(smooth->pixels[7 * 14 + 7], kColour) << "inside, equal neighbours mix to themselves";
    EXPECT_EQ(smooth->pixels[0], 0u);
    ZtImageBitmapDestroy(nearest);
    ZtImageBitmapDestroy(smooth);
    ZtImageBitmapDestroy(source);
}

TEST(ImageBitmapTest, FlipsMirrorInPlaceAndBoundsFindWhatShows)
{
    struct Case
    {
        // True reverses each row, so 1 2 3 becomes 3 2 1. False swaps the rows and leaves their
        // order from left to right alone.
        bool horizontal;
        Pixels pixels;
    } const kCases[] = {
        {true, {0xFF000003, 0xFF000002, 0xFF000001, 0xFF000006, 0xFF000005, 0xFF000004}},
        {false, {0xFF000004, 0xFF000005, 0xFF000006, 0xFF000001, 0xFF000002, 0xFF000003}},
    };
    for (const Case& c : kCases) {
        // The flip changes the bitmap it is given, so each case starts from a new one.
        ZtImageBitmap* bitmap = Make(3, 2, Numbered(6));
        ZtImageBitmapFlip(bitmap, c.horizontal);
        EXPECT_EQ(Read(bitmap), c.pixels) << c.horizontal;
        ZtImageBitmapDestroy(bitmap);
    }
    Pixels sparse(16, 0);
    // Column 2 of row 1 and column 1 of row 2 are the only pixels that show. The smallest
    // rectangle around both starts at (1, 1) and is 2 by 2, although its other two corners are
    // clear.
    sparse[1 * 4 + 2] = 0x01000000; // the least alpha counts
    sparse[2 * 4 + 1] = 0xFF000000;
    ZtImageBitmap* bitmap = Make(4, 4, sparse);
    ZtRectangle bounds = {};
    ASSERT_TRUE(ZtImageBitmapGetVisibleBounds(bitmap, bounds));
    EXPECT_EQ(bounds.x, 1);
    EXPECT_EQ(bounds.y, 1);
    EXPECT_EQ(bounds.width, 2u);
    EXPECT_EQ(bounds.height, 2u);
    ZtImageBitmapClear(bitmap);
    // With nothing left to show there is no rectangle to report, and the return value says so.
    EXPECT_FALSE(ZtImageBitmapGetVisibleBounds(bitmap, bounds));
    ZtImageBitmapDestroy(bitmap);
}

// ---- The image's operations.

class ImageOperationsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The names are created before anything else and released last in TearDown, so they exist
        // for as long as a test's images do.
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtExecErrors.Clear();
        g_tool = 1;
        m_saved_clipboard = g_clipboard;
        // Cut and copy then leave their data in m_clipboard.image, where the tests can read it
        // without touching the system clipboard.
        g_clipboard = &m_clipboard;
        m_saved_undo = g_undoList;
        g_undoList = &m_undo;
    }
    void TearDown() override
    {
        // Emptied while it is still the current undo list; the saved one takes its place
        // afterwards.
        m_undo.FreeAll();
        g_undoList = m_saved_undo;
        g_clipboard = m_saved_clipboard;
        // The images are locals of the test bodies and are already destroyed when TearDown runs,
        // so a pointer left here would refer to a dead object.
        g_editedImage = nullptr;
        g_selectionImage = nullptr;
        g_paintSavedTool = 0;
        g_tool = 1;
        ZtExecErrors.Clear();
        ZtEngineReleaseNames();
    }
    // An image at (x, y) showing `pixels` at their own size.
    static void Show(ZtImage& image, int16_t x, int16_t y, uint32_t width, uint32_t height,
                     const Pixels& pixels)
    {
        ZtImageBitmap* bitmap = Make(width, height, pixels);
        ASSERT_TRUE(image.SetBitmap(bitmap, 1.0));
        ZtImageBitmapDestroy(bitmap);
        // The rectangle is set by the base class's own method to exactly the picture's size, so
        // the picture starts out unscaled.
        image.ZtObject::SetRect({x, y, uint16_t(width), uint16_t(height)});
    }
    // What the image shows, straight.
    static Pixels Shown(ZtImage& image)
    {
        ZtImageBitmap* bitmap = nullptr;
        // A failed lock gives no pixels at all, which the comparisons in the tests then report as
        // a difference.
        if (!image.LockBitmapTransformed(false, true, nullptr, bitmap)) return {};
        Pixels pixels = Read(bitmap);
        image.UnlockBitmap(bitmap);
        return pixels;
    }

    ZtTestClipboard m_clipboard;
    ZtClipboard* m_saved_clipboard = nullptr;
    ZtUndoList m_undo;
    ZtUndoList* m_saved_undo = nullptr;
};

// The image's centre is the fixed point of a turn. At (20, 30) and 4 by 2 it is (22, 31), so the 2
// by 4 result starts at (22 - 1, 31 - 2) = (21, 29).
TEST_F(ImageOperationsTest, RotatingTheWholeImageKeepsItsCentreAndTrimsClearMargins)
{
    ZtImage image;
    Show(image, 20, 30, 4, 2, Numbered(8));
    ZtExecContext context;
    // -270 amounts to a turn by 90, so the right-hand column 4, 8 comes out on top. The three
    // turns by 90 further down complete the circle.
    ZtGraphicsExecRotateImage(context, &image, -270);
    ASSERT_TRUE(image.IsEditing());
    EXPECT_EQ(Shown(image), (Pixels{0xFF000004, 0xFF000008, 0xFF000003, 0xFF000007, 0xFF000002, 0xFF000006,
                                    0xFF000001, 0xFF000005}));
    ZtRectangle rect = image.GetRect();
    EXPECT_EQ(rect.x, 21);
    EXPECT_EQ(rect.y, 29);
    EXPECT_EQ(rect.width, 2u);
    EXPECT_EQ(rect.height, 4u);
    for (int i = 0; i < 3; i++)
        ZtGraphicsExecRotateImage(context, &image, 90);
    EXPECT_EQ(Shown(image), Numbered(8)) << "four quarter turns give the picture back";
    EXPECT_EQ(image.GetRect().width, 4u);

    // A turn and its reverse leave the picture padded to what the resampling reached.
    ZtGraphicsExecRotateImage(context, &image, 30);
    ZtGraphicsExecRotateImage(context, &image, -30);
    // Resampling does not undo itself: the second turn starts from the enlarged result of the
    // first, so the rectangle ends up wider than the original 4.
    EXPECT_GT(image.GetRect().width, 4u);
    EXPECT_FALSE(context.HasError());

    ZtRectangle before = image.GetRect();
    ZtGraphicsExecRotateImage(context, &image, 720);
    EXPECT_EQ(image.GetRect().width, before.width) << "a full circle does nothing";
}

// The lock keeps the rectangle at 4 by 2, so the turned picture has to fit in. It fills columns 1
// and 2, with a clear column on either side, and loses its first row 4, 8 and its last row 1, 5.
TEST_F(ImageOperationsTest, ALockedImageTurnsInsideItsRectangle)
{
    ZtImage image;
    Show(image, 0, 0, 4, 2, Numbered(8));
    image.ChangeFlags(kZtImageFlagLockLocation, true);
    ZtExecContext context;
    ZtGraphicsExecRotateImage(context, &image, 90);
    EXPECT_EQ(image.GetRect().width, 4u);
    // The 2-by-4 turn is cut to the 2 rows there are, centred: its middle rows show.
    EXPECT_EQ(Shown(image), (Pixels{0, 0xFF000003, 0xFF000007, 0, 0, 0xFF000002, 0xFF000006, 0}));
}

TEST_F(ImageOperationsTest, TheResizeQualityChoosesTheResampler)
{
    for (uint8_t quality : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
        ZtImage image;
        Show(image, 0, 0, 6, 6, Pixels(36, 0xFF808080));
        // Quality 0 takes the nearest pixel, and 1 and 2 both blend. The angle of 30 matters, as a
        // quarter turn would look the same under all three.
        image.m_resize_quality = quality;
        ZtExecContext context;
        ZtGraphicsExecRotateImage(context, &image, 30);
        // An alpha strictly between 0 and 255 can only come from blending, because the source is
        // fully opaque and the area around it fully clear.
        bool partial = false;
        for (uint32_t pixel : Shown(image))
            partial = partial || ((pixel >> 24) != 0 && (pixel >> 24) != 255);
        EXPECT_EQ(partial, quality != 0) << int(quality);
    }
}

TEST_F(ImageOperationsTest, FlippingAnImageMirrorsItAndPutsTheToolBack)
{
    ZtImage image;
    Show(image, 0, 0, 3, 2, Numbered(6));
    // Differs from the 1 that SetUp chooses, so the check below can tell the user's tool being put
    // back from a plain reset.
    g_tool = 2;
    ZtExecContext context;
    ZtGraphicsExecFlipImage(context, &image, false);
    EXPECT_EQ(Shown(image), (Pixels{0xFF000004, 0xFF000005, 0xFF000006, 0xFF000001, 0xFF000002, 0xFF000003}));
    EXPECT_EQ(g_tool, 2u);
    // No selection may remain after the flip, neither in the global nor in the editable picture.
    EXPECT_EQ(g_selectionImage, nullptr);
    EXPECT_FALSE(image.GetMutableRep()->HasSelection());
}

TEST_F(ImageOperationsTest, AnImageThatShowsAFileIsNotEdited)
{
    ZtImage image;
    Show(image, 0, 0, 3, 2, Numbered(6));
    // Setting the flag is enough to make the image count as one that shows a file; no file is
    // needed.
    image.ChangeFlags(kZtImageFlagHasFileName, true);
    struct Case
    {
        const char* name;
        // The operations take different arguments, so each is wrapped in a lambda without
        // captures, which converts to this plain function pointer.
        void (*run)(ZtExecContext&, ZtImage*);
        uint32_t error;
    } const kCases[] = {
        {"rotate", [](ZtExecContext& c, ZtImage* i) { ZtGraphicsExecRotateImage(c, i, 90); }, 514},
        {"crop",
         [](ZtExecContext& c, ZtImage* i) {
             ZtGraphicsExecCropImage(c, i, {0, 0, 1, 1});
         },
         136},
        {"flip selection",
         [](ZtExecContext& c, ZtImage* i) {
             // Flipping a selection names no image and works on the one being edited, so that is
             // set by hand to lead the command to this image.
             g_editedImage = i;
             ZtGraphicsExecFlipSelection(c, true);
         },
         211},
        {"flip", [](ZtExecContext& c, ZtImage* i) { ZtGraphicsExecFlipImage(c, i, true); }, 0},
    };
    for (const Case& c : kCases) {
        // Keeps an error from the case before from being read as this one's; the flip expects 0,
        // which means no error.
        ZtExecErrors.Clear();
        ZtExecContext context;
        c.run(context, &image);
        EXPECT_EQ(ZtTestLastErrorCode(), c.error) << c.name;
        EXPECT_FALSE(image.IsEditing()) << c.name;
    }
    EXPECT_EQ(image.m_flips, 1u) << "flipping mirrors how the file shows";
    // Still 3 wide, so the refused commands changed nothing: a turn would have made it 2 wide and
    // the crop 1.
    EXPECT_EQ(image.GetRect().width, 3u);
}

TEST_F(ImageOperationsTest, CroppingKeepsThePixelsWhereTheyWere)
{
    struct Case
    {
        // Given in card coordinates, not relative to the image. With the image at (10, 10), a left
        // of 11 drops the first column and leaves 2 3 over 5 6. A left of 9 reaches one column
        // beyond the image, so the row at y 11 reads clear, 4.
        ZtRectangle rect;
        uint16_t width, height;
        Pixels pixels;
    } const kCases[] = {
        {{11, 10, 2, 2}, 2, 2, {0xFF000002, 0xFF000003, 0xFF000005, 0xFF000006}},
        {{9, 11, 2, 1}, 2, 1, {0, 0xFF000004}}, // extended to the left: clear there
        {{10, 10, 0, 0}, 1, 1, {0xFF000001}},   // at least 1 by 1
    };
    for (const Case& c : kCases) {
        ZtImage image;
        Show(image, 10, 10, 3, 2, Numbered(6));
        ZtExecContext context;
        ZtGraphicsExecCropImage(context, &image, c.rect);
        ZtRectangle rect = image.GetRect();
        // The image moves to the left of the crop rectangle, which is what keeps the surviving
        // pixels at their old place on the card.
        EXPECT_EQ(rect.x, c.rect.x);
        EXPECT_EQ(rect.width, c.width);
        EXPECT_EQ(rect.height, c.height);
        EXPECT_EQ(Shown(image), c.pixels) << c.rect.x << "," << c.rect.y;
    }
    ZtExecContext context;
    ZtGraphicsExecCropImage(context, nullptr, {});
    EXPECT_FALSE(context.HasError()) << "no image, nothing to crop";
}

TEST_F(ImageOperationsTest, SelectAllStartsAPaintStepUnderTheSelectTool)
{
    ZtImage image;
    Show(image, 0, 0, 3, 2, Numbered(6));
    // A tool other than the select tool, so that both the switch to 24 and the remembered 15 can
    // be seen.
    g_tool = 15;
    image.SelectAll();
    EXPECT_EQ(g_tool, 24u);
    EXPECT_EQ(g_paintSavedTool, 15u);
    EXPECT_EQ(g_selectionImage, &image);
    EXPECT_EQ(g_editedImage, &image);
    ZtMutableImageRep* rep = image.GetMutableRep();
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(rep->GetSelection().width, 3u);
    // The copy for undo is already taken when the selection starts, before anything has been
    // changed, and the undo list points at this image.
    EXPECT_TRUE(rep->HasUndoCopy());
    EXPECT_EQ(m_undo.GetObject(), &image);

    // Undo swaps the canvas with the copy taken before the step.
    image.DeleteSelection();
    // The selection covers the whole picture, so deleting it clears all six pixels, and the undo
    // has to bring back all of them.
    EXPECT_EQ(Shown(image), Pixels(6, 0));
    ASSERT_TRUE(m_undo.Undo());
    EXPECT_EQ(Shown(image), Numbered(6));
}

TEST_F(ImageOperationsTest, CutWithAFloatingSelectionClearsOnlyWhatFloats)
{
    ZtImage image;
    Show(image, 0, 0, 3, 2, Numbered(6));
    image.SelectAll();
    ZtMutableImageRep* rep = image.GetMutableRep();
    // Narrowed to columns 1 and 2 of the top row, the pixels 2 and 3, so that the cut part differs
    // from the whole.
    rep->SetSelection({1, 0, 2, 1});
    ASSERT_TRUE(rep->LiftSelection(true)); // a copy floats above the canvas
    image.CutSelection();
    ASSERT_NE(m_clipboard.image, nullptr);
    EXPECT_TRUE(ZtImageDataIsPng(ZtDataGetBytePtr(m_clipboard.image), ZtDataGetLength(m_clipboard.image)));
    // The cut empties the floating pixels but keeps them as a 2 by 1 bitmap, and since the lift
    // made a copy, the canvas still has all six numbers.
    EXPECT_EQ(Read(rep->GetFloating()), Pixels(2, 0));
    EXPECT_EQ(Read(rep->GetCanvas()), Numbered(6)) << "the canvas under the floating pixels stays";

    // What was cut is the two floating pixels.
    ZtImageRep* copied = nullptr;
    // Decodes the clipboard data again to measure it. The test owns the new picture and gives it
    // up with Release.
    ASSERT_TRUE(ZtImageRepCreateWithDataValue(m_clipboard.image, copied));
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(copied->GetGeometry(width, height));
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 1u);
    copied->Release();
}

TEST_F(ImageOperationsTest, CopyingAnImageThatIsNotEditedKeepsItsEncodedBytes)
{
    static const uint8_t kGif[] = {'G', 'I', 'F', '8', '9',  'a',  1,    0,   1, 0, 0x80, 0,
                                   0,   0,   0,   0,   0xFF, 0xFF, 0xFF, ',', 0, 0, 0,    0,
                                   1,   0,   1,   0,   0,    2,    2,    'D', 1, 0, ';'};
    ZtImage image;
    // Loads encoded bytes, where Show would hand over bare pixels, so the image has an original
    // encoding that a copy can pass on.
    ASSERT_TRUE(image.ReplaceBitmap(kGif, sizeof kGif));
    image.ZtObject::SetRect({0, 0, 1, 1});
    image.CopySelection();
    ASSERT_NE(m_clipboard.image, nullptr);
    // An ASSERT, because the comparison after it reads sizeof kGif bytes and must not run on a
    // shorter buffer.
    ASSERT_EQ(ZtDataGetLength(m_clipboard.image), sizeof kGif);
    EXPECT_EQ(std::memcmp(ZtDataGetBytePtr(m_clipboard.image), kGif, sizeof kGif), 0);
}

// The paste is centred: a 1 by 3 picture on a 5 by 5 one starts at ((5 - 1) / 2, (5 - 3) / 2) =
// (2, 1). It floats under the select tool until the selection ends.
TEST_F(ImageOperationsTest, APastedImageFloatsInTheMiddle)
{
    ZtImage target, source;
    Show(target, 0, 0, 5, 5, Pixels(25, 0xFF0000FF));
    Show(source, 0, 0, 1, 3, Pixels(3, 0xFFFF0000));
    g_tool = 2;
    target.PasteImage(&source);
    ZtMutableImageRep* rep = target.GetMutableRep();
    ASSERT_NE(rep, nullptr);
    EXPECT_TRUE(rep->IsFloating());
    ZtRectangle selection = rep->GetSelection();
    EXPECT_EQ(selection.x, 2);
    EXPECT_EQ(selection.y, 1);
    EXPECT_EQ(g_tool, 24u);
    EXPECT_EQ(g_selectionImage, &target);
    // Ending the selection stamps it into the canvas.
    target.EndSelection();
    Pixels shown = Shown(target);
    // Column 2 of row 1 is the top pixel of the pasted strip. The corner at index 0 lies outside
    // the strip and keeps the target's colour.
    EXPECT_EQ(shown[1 * 5 + 2], 0xFFFF0000u);
    EXPECT_EQ(shown[0], 0xFF0000FFu);
    // Zero means that no tool is waiting to be put back, so the switch to the select tool is over
    // once the selection has ended.
    EXPECT_EQ(g_paintSavedTool, 0u);
}

} // namespace
