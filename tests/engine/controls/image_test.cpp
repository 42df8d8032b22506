// Frame stepping of animated images: clamping, repeats, palindromes and the notices it gives; fitting
// the image to its content, the editing levels, and handing out and warming up the first frame.

#include "engine/controls/image.h"

#include <gtest/gtest.h>

#include "engine/controls/compressed_bitmap.h"
#include "engine/graphics/codecs/image_export.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/system/file_handle.h"
#include "tests/support/codec_test_support.h"

namespace {

// Replaces the notice and redraw calls with counters, so a test can see how often the image
// reports a change without having referrers or a card to draw on.
class CountingImage : public ZtImage
{
public:
    void NotifyReferrers(bool) override { notices++; }
    void LayerRedrawAll() override { redraws++; }
    int notices = 0, redraws = 0;
};

// An image showing a GIF of `frames` frames.
void ShowFrames(ZtImage& image, int frames)
{
    ZtTestGifSpec t_spec;
    for (int i = 0; i < frames; i++) {
        ZtTestGifFrame t_frame;
        // The index alternates between 0 and 1, so neighbouring frames differ. The canvas keeps
        // the spec's default size, which the editing test below sees as a width of 1.
        t_frame.indexes = {uint8_t(i % 2)};
        t_spec.frames.push_back(t_frame);
    }
    std::vector<uint8_t> t_bytes = ZtTestEncodeGif(t_spec);
    ZtImageRep* t_rep = nullptr;
    ASSERT_TRUE(ZtImageRepCreateWithData(t_bytes.data(), t_bytes.size(), t_rep));
    image.SetImageRep(t_rep);
    t_rep->Release();
}

// Steps the animation by hand and lists the frames shown. It ends after `steps` calls or when
// AdvanceFrame clears the animation flag, so an endless animation still returns.
std::vector<int> Play(ZtImage& image, int steps)
{
    std::vector<int> t_shown;
    image.m_state |= kZtImageStateAnimationNeeded;
    for (int i = 0; i < steps && (image.m_state & kZtImageStateAnimationNeeded) != 0; i++) {
        image.AdvanceFrame();
        // The call that stops the animation adds nothing. With three frames and one pass, the
        // first two calls give 1 and 2, and the third clears the flag and leaves the list at {1,
        // 2}.
        if (image.m_state & kZtImageStateAnimationNeeded) t_shown.push_back(image.m_current_frame);
    }
    return t_shown;
}

// The lists begin with the frame after 0, since frame 0 is already showing. Repeat counts 0 and 1
// both play once, and -1 goes on until the ten steps are used up. A palindrome turns at the last
// frame without showing it twice: 1, 2, 1, 0.
TEST(ImageFramesTest, RepeatsAndPalindromes)
{
    struct Case
    {
        int16_t repeats;
        bool palindrome;
        std::vector<int> shown;
    };
    const Case kCases[] = {
        {0, false, {1, 2}},
        {1, false, {1, 2}},
        {2, false, {1, 2, 0, 1, 2}}, // through twice, stopping on the last frame
        {2, true, {1, 2, 1, 0}},
        {-1, false, {1, 2, 0, 1, 2, 0, 1, 2, 0, 1}},
        {-1, true, {1, 2, 1, 0, 1, 2, 1, 0, 1, 2}},
    };
    for (const Case& t_case : kCases) {
        CountingImage t_image;
        ShowFrames(t_image, 3);
        t_image.m_repeat_count = t_case.repeats;
        // The remaining count is set by hand because nothing here calls ResizeToRep, which copies
        // it from m_repeat_count as the EditingLevels test shows.
        t_image.m_remaining_repeats = t_case.repeats;
        t_image.m_palindrome_frames = t_case.palindrome;
        EXPECT_EQ(Play(t_image, 10), t_case.shown) << t_case.repeats << " " << t_case.palindrome;
    }
}

// Frame numbers outside the content are moved to the nearest valid one: with three frames, 7
// becomes 2 and -4 becomes 0. A change gives one notice, and a redraw as well once the image is
// open.
TEST(ImageFramesTest, SetCurrentFrameClampsAndTells)
{
    CountingImage t_image;
    // Without content there is no valid frame but 0, whatever number is asked for.
    t_image.SetCurrentFrame(3);
    EXPECT_EQ(t_image.m_current_frame, 0); // no content
    ShowFrames(t_image, 3);
    EXPECT_EQ(t_image.notices, 1); // new content is a change too
    t_image.notices = 0;
    t_image.SetCurrentFrame(7);
    EXPECT_EQ(t_image.m_current_frame, 2);
    EXPECT_EQ(t_image.notices, 1);
    EXPECT_EQ(t_image.redraws, 0); // not open
    t_image.Open();
    t_image.SetCurrentFrame(-4);
    EXPECT_EQ(t_image.m_current_frame, 0);
    EXPECT_EQ(t_image.redraws, 1);
    t_image.SetCurrentFrame(0);
    EXPECT_EQ(t_image.notices, 2); // unchanged: no notice
    // A single frame never animates.
    CountingImage t_still;
    ShowFrames(t_still, 1);
    t_still.notices = 0;
    t_still.m_current_frame = 0;
    t_still.AdvanceFrame();
    EXPECT_EQ(t_still.m_current_frame, 0);
    EXPECT_EQ(t_still.notices, 0);
}

TEST(ImageFramesTest, ReplaceBitmap)
{
    ZtImage t_image;
    ZtTestGifSpec t_spec;
    t_spec.frames.resize(2);
    for (ZtTestGifFrame& t_frame : t_spec.frames)
        t_frame.indexes = {1};
    std::vector<uint8_t> t_bytes = ZtTestEncodeGif(t_spec);
    // Written straight to the member, so that the check below shows ReplaceBitmap itself clearing
    // the name when the image takes content of its own.
    ASSERT_TRUE(ZtStringCreateWithCString("/pics/a.gif", t_image.m_file_name));
    ASSERT_TRUE(t_image.ReplaceBitmap(t_bytes.data(), t_bytes.size()));
    ASSERT_NE(t_image.GetImageRep(), nullptr);
    EXPECT_EQ(t_image.GetImageRep()->GetFrameCount(), 2u);
    EXPECT_EQ(t_image.GetImageRep()->GetDataCompression(), 0x20000u);
    EXPECT_EQ(t_image.m_file_name, nullptr);
    EXPECT_TRUE(t_image.GetFlags() & kZtImageFlagEncodedContent);
    EXPECT_TRUE(t_image.m_changed);
    // Null data with a length of 0 counts as success and removes the content.
    ASSERT_TRUE(t_image.ReplaceBitmap(nullptr, 0));
    EXPECT_EQ(t_image.GetImageRep(), nullptr);
}

// Imports from a stream, with the path as an extra that can supply the name. The rectangle keeps
// its position and takes the size of the content: {5, 6, 40, 40} becomes 3 by 1 at x 5 for the
// XBM.
TEST(ImageImportTest, ImportSetsHotSpotSizeNameAndRepeats)
{
    ZtTestGifSpec t_gif;
    t_gif.frames.resize(2);
    for (ZtTestGifFrame& t_frame : t_gif.frames)
        t_frame.indexes = {1};
    const std::string t_xbm = "#define a_width 3\n#define a_x_hot 2\n#define a_height 1\n#define a_y_hot 0\n"
                              "static char a_bits[] = {\n0x05 };\n";
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* path;
        int16_t x_hot, y_hot;
        uint16_t width, height;
        const char* image_name;
        int16_t repeat_count;
    };
    const Case kCases[] = {
        {"animated GIF named from its path", ZtTestEncodeGif(t_gif), "/pics/logo.png", 1, 1, 1, 1, "logo.png",
         -1},
        {"XBM named by its loader", std::vector<uint8_t>(t_xbm.begin(), t_xbm.end()), "/pics/b.xbm", 2, 0, 3,
         1, "a", 0},
        {"no path and no loader name", ZtTestEncodeGif(t_gif), nullptr, 1, 1, 1, 1, "", -1},
    };
    for (const Case& t_case : kCases) {
        ZtImage t_image;
        t_image.SetRect({5, 6, 40, 40});
        // Neither coordinate is 9 in any expected result, so a hot spot left alone by the import
        // would show up.
        t_image.m_xhot = t_image.m_yhot = 9;
        ZtStringRef t_path = nullptr;
        if (t_case.path != nullptr) {
            ASSERT_TRUE(ZtStringCreateWithCString(t_case.path, t_path));
        }
        ZtSystemFileHandle* t_stream = ZtFileCreateMemoryReader(t_case.bytes.data(), t_case.bytes.size());
        EXPECT_EQ(t_image.ImportFromStream(t_path, t_stream, nullptr), 0u) << t_case.name;
        ZtFileClose(t_stream);
        ZtValueRelease(t_path);
        EXPECT_EQ(t_image.m_xhot, t_case.x_hot) << t_case.name;
        EXPECT_EQ(t_image.m_yhot, t_case.y_hot) << t_case.name;
        ZtRectangle t_rect = t_image.GetRect();
        EXPECT_EQ(t_rect.x, 5) << t_case.name;
        EXPECT_EQ(t_rect.width, t_case.width) << t_case.name;
        EXPECT_EQ(t_rect.height, t_case.height) << t_case.name;
        EXPECT_EQ(t_image.m_repeat_count, t_case.repeat_count) << t_case.name;
        char* t_name = t_image.GetNameCString();
        EXPECT_STREQ(t_name != nullptr ? t_name : "", t_case.image_name) << t_case.name;
        // GetNameCString hands over an allocated string, which the caller frees.
        ZtMemoryDeallocate(t_name);
    }
    // Data that is no image leaves the image as it was and reports 2.
    ZtImage t_image;
    t_image.SetRect({5, 6, 40, 40});
    const char t_junk[] = "not an image at all";
    ZtSystemFileHandle* t_stream = ZtFileCreateMemoryReader(t_junk, sizeof t_junk);
    EXPECT_EQ(t_image.ImportFromStream(nullptr, t_stream, nullptr), 2u);
    ZtFileClose(t_stream);
    EXPECT_EQ(t_image.GetImageRep(), nullptr);
    EXPECT_EQ(t_image.GetRect().width, 40);
}

// Keeps the rectangle passed with each change notice, so a test can count the notices that a
// resize gives.
class RectImage : public ZtImage
{
public:
    void LayerNotifyRectChanged(const ZtRectangle& old_rectangle, bool) override
    {
        notified.push_back(old_rectangle);
    }
    std::vector<ZtRectangle> notified;
};

void ShowPng(ZtImage& image, uint32_t width, uint32_t height)
{
    ZtTestPngSpec t_spec;
    t_spec.width = width;
    t_spec.height = height;
    // Widening to size_t first keeps the product from being worked out in 32 bits.
    t_spec.rows.assign(size_t(width) * height * 3, 0x40);
    std::vector<uint8_t> t_bytes = ZtTestEncodePng(t_spec);
    ZtImageRep* t_rep = nullptr;
    ASSERT_TRUE(ZtImageRepCreateWithData(t_bytes.data(), t_bytes.size(), t_rep));
    image.SetImageRep(t_rep);
    t_rep->Release();
}

// New content changes the size around the middle of the old rectangle: from 10 with width 100 to
// width 50, x becomes 10 + 50 / 2 = 35. An odd difference is rounded down, so width 20 to 25 moves
// x by -2.5, taken as -3, to 7. A notice needs both an open image and a real change.
TEST(ImageEditingTest, ResizeToRepKeepsTheCentre)
{
    struct Case
    {
        const char* name;
        ZtRectangle rectangle;
        uint32_t content_width, content_height;
        bool locked, open;
        ZtRectangle expected;
        size_t notices;
    };
    const Case kCases[] = {
        {"smaller content", {10, 10, 100, 100}, 50, 50, false, true, {35, 35, 50, 50}, 1},
        {"larger content, odd change", {10, 10, 20, 20}, 25, 30, false, true, {7, 5, 25, 30}, 1},
        {"locked location", {10, 10, 100, 100}, 50, 50, true, true, {10, 10, 100, 100}, 0},
        {"same size", {10, 10, 50, 50}, 50, 50, false, true, {10, 10, 50, 50}, 0},
        {"closed image", {10, 10, 100, 100}, 50, 50, false, false, {35, 35, 50, 50}, 0},
    };
    for (const Case& t_case : kCases) {
        RectImage t_image;
        t_image.SetRect(t_case.rectangle);
        ShowPng(t_image, t_case.content_width, t_case.content_height);
        if (t_case.locked) t_image.ChangeFlags(kZtImageFlagLockLocation, true);
        if (t_case.open) t_image.Open();
        t_image.ResizeToRep();
        ZtRectangle t_rect = t_image.GetRect();
        EXPECT_EQ(t_rect.x, t_case.expected.x) << t_case.name;
        EXPECT_EQ(t_rect.y, t_case.expected.y) << t_case.name;
        EXPECT_EQ(t_rect.width, t_case.expected.width) << t_case.name;
        EXPECT_EQ(t_rect.height, t_case.expected.height) << t_case.name;
        EXPECT_EQ(t_image.notified.size(), t_case.notices) << t_case.name;
        // An editing level is opened in every case, even when the location is locked or the size
        // already fits.
        EXPECT_EQ(t_image.m_edit_nesting, 1u);
    }
}

// ResizeToRep and EndEdit work as a pair around m_edit_nesting. Only the call that takes the level
// from 0 to 1 fits the rectangle and restarts the animation; a nested call just counts up, so the
// rectangle set in between keeps its width of 10.
TEST(ImageEditingTest, EditingLevels)
{
    RectImage t_image;
    t_image.SetRect({0, 0, 10, 10});
    ShowFrames(t_image, 3);
    t_image.m_repeat_count = 4;
    // The first call fits and restarts the animation; inside an editing level nothing changes.
    t_image.ResizeToRep();
    EXPECT_EQ(t_image.m_remaining_repeats, 4);
    EXPECT_NE(t_image.m_state & kZtImageStateAnimationNeeded, 0u);
    EXPECT_EQ(t_image.GetRect().width, 1);
    t_image.SetRect({0, 0, 10, 10});
    t_image.ResizeToRep();
    EXPECT_EQ(t_image.GetRect().width, 10);
    EXPECT_EQ(t_image.m_edit_nesting, 2u);
    EXPECT_TRUE(t_image.EndEdit());
    EXPECT_TRUE(t_image.EndEdit());
    // At level 0 there is nothing to end: the call returns false and the count stays at 0 instead
    // of wrapping below it.
    EXPECT_FALSE(t_image.EndEdit());
    EXPECT_EQ(t_image.m_edit_nesting, 0u);
    // Stopping the editing of an image that is not open does nothing.
    EXPECT_FALSE(t_image.StopEditing());
    t_image.Open();
    EXPECT_TRUE(t_image.StopEditing());
    // Without content there is no size to fit, but a level is opened all the same.
    ZtImage t_empty;
    t_empty.ResizeToRep();
    EXPECT_EQ(t_empty.m_edit_nesting, 1u);
}

TEST(ImageEditingTest, FirstFrame)
{
    ZtImage t_image;
    ZtGImageRef t_frame = nullptr;
    EXPECT_FALSE(t_image.CopyFrameImage(t_frame));
    EXPECT_FALSE(t_image.PreloadFirstFrame());
    ShowPng(t_image, 6, 4);
    auto* t_cached = dynamic_cast<ZtCachedImageRep*>(t_image.GetImageRep());
    ASSERT_NE(t_cached, nullptr);
    // Creating the content does not decode it. Frames appear once PreloadFirstFrame has run, which
    // the two checks around that call show.
    EXPECT_FALSE(t_cached->HasImageFrames());
    EXPECT_TRUE(t_image.PreloadFirstFrame());
    EXPECT_TRUE(t_cached->HasImageFrames());
    ASSERT_TRUE(t_image.CopyFrameImage(t_frame));
    EXPECT_EQ(ZtGImageGetWidth(t_frame), 6u);
    // CopyFrameImage gives the caller a reference to release, separate from the frame the image
    // keeps.
    ZtGImageRelease(t_frame);

    // Metafile content has no frame image to hand out.
    ZtCompressedBitmap* t_record = nullptr;
    ASSERT_TRUE(ZtCompressedBitmapCreate(kZtImageCompressionMetafile, t_record));
    // The check applies only if the image accepts the metafile record; a refusal is allowed too.
    // `t_cached` must not be used from here on, since its content may have been replaced.
    if (t_image.SetCompressedBitmap(t_record)) {
        t_frame = nullptr;
        EXPECT_FALSE(t_image.CopyFrameImage(t_frame));
    }
    ZtCompressedBitmapFree(t_record);

    // The preload flag decodes the first frame as the image is fitted.
    ZtImage t_preloaded;
    ShowPng(t_preloaded, 3, 3);
    t_preloaded.ChangeFlags(kZtImageFlagPreload, true);
    t_preloaded.ResizeToRep();
    EXPECT_TRUE(dynamic_cast<ZtCachedImageRep*>(t_preloaded.GetImageRep())->HasImageFrames());
}

} // namespace

// Two users of one image (two buttons showing it as their icon, intersected) hold it at once, shown
// as it is or scaled, in either pixel form; each gives back its own copy.
TEST(ImageEditingTest, SeveralLocksOfOneImageAreHeldTogether)
{
    // The content is 6 by 4, so the first rectangle shows it at its own size and the second
    // doubles it. The locked bitmap must have the rectangle's width, 6 or 12, not the content's.
    for (const ZtRectangle rect : {ZtRectangle{0, 0, 6, 4}, ZtRectangle{0, 0, 12, 8}}) {
        for (const bool premultiplied : {true, false}) {
            ZtImage t_image;
            ShowPng(t_image, 6, 4);
            t_image.SetRect(rect);
            ZtImageBitmap *t_first = nullptr, *t_second = nullptr;
            ASSERT_TRUE(t_image.LockBitmapTransformed(premultiplied, true, nullptr, t_first));
            // Taken while the first lock is still held. It must succeed and give a different
            // bitmap, so that giving one back cannot free the pixels the other user is reading.
            ASSERT_TRUE(t_image.LockBitmapTransformed(premultiplied, true, nullptr, t_second));
            EXPECT_NE(t_first, t_second);
            EXPECT_EQ(t_first->width, uint32_t(rect.width));
            EXPECT_EQ(t_second->width, uint32_t(rect.width));
            // The first lock ends while the second is still held, so each bitmap must be released
            // on its own.
            t_image.UnlockBitmap(t_first);
            t_image.UnlockBitmap(t_second);
            ZtImageBitmap* t_again = nullptr;
            // Locking once more shows that the two unlocks left the image usable.
            ASSERT_TRUE(t_image.LockBitmapTransformed(premultiplied, true, nullptr, t_again));
            t_image.UnlockBitmap(t_again);
        }
    }
}
