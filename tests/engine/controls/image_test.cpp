// Frame stepping of animated images: clamping, repeats, palindromes and the notices it gives.

#include "engine/controls/image.h"

#include <gtest/gtest.h>

#include "engine/graphics/image/image_rep.h"
#include "tests/support/codec_test_support.h"

namespace {

class CountingImage : public ZtImage
{
public:
    void NotifyReferrers() override { notices++; }
    void LayerRedrawAll() override { redraws++; }
    int notices = 0, redraws = 0;
};

// An image showing a GIF of `frames` frames.
void ShowFrames(ZtImage& image, int frames)
{
    ZtTestGifSpec t_spec;
    for (int i = 0; i < frames; i++) {
        ZtTestGifFrame t_frame;
        t_frame.indexes = {uint8_t(i % 2)};
        t_spec.frames.push_back(t_frame);
    }
    std::vector<uint8_t> t_bytes = ZtTestEncodeGif(t_spec);
    ZtImageRep* t_rep = nullptr;
    ASSERT_TRUE(ZtImageRepCreateWithData(t_bytes.data(), t_bytes.size(), t_rep));
    image.SetImageRep(t_rep);
    t_rep->Release();
}

std::vector<int> Play(ZtImage& image, int steps)
{
    std::vector<int> t_shown;
    image.m_state |= kZtImageStateAnimationNeeded;
    for (int i = 0; i < steps && (image.m_state & kZtImageStateAnimationNeeded) != 0; i++) {
        image.AdvanceFrame();
        if (image.m_state & kZtImageStateAnimationNeeded) t_shown.push_back(image.m_current_frame);
    }
    return t_shown;
}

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
        {1, false, {1, 2, 0, 1, 2}},
        {2, true, {1, 2, 1, 0, 1, 2}},
        {-1, false, {1, 2, 0, 1, 2, 0, 1, 2, 0, 1}},
        {-1, true, {1, 2, 1, 0, 1, 2, 1, 0, 1, 2}},
    };
    for (const Case& t_case : kCases) {
        CountingImage t_image;
        ShowFrames(t_image, 3);
        t_image.m_repeat_count = t_case.repeats;
        t_image.m_remaining_repeats = t_case.repeats;
        t_image.m_palindrome_frames = t_case.palindrome;
        EXPECT_EQ(Play(t_image, 10), t_case.shown) << t_case.repeats << " " << t_case.palindrome;
    }
}

TEST(ImageFramesTest, SetCurrentFrameClampsAndTells)
{
    CountingImage t_image;
    t_image.SetCurrentFrame(3);
    EXPECT_EQ(t_image.m_current_frame, 0); // no content
    ShowFrames(t_image, 3);
    t_image.SetCurrentFrame(7);
    EXPECT_EQ(t_image.m_current_frame, 2);
    EXPECT_EQ(t_image.notices, 1);
    EXPECT_EQ(t_image.redraws, 0); // not open
    t_image.m_open_count = 1;
    t_image.SetCurrentFrame(-4);
    EXPECT_EQ(t_image.m_current_frame, 0);
    EXPECT_EQ(t_image.redraws, 1);
    t_image.SetCurrentFrame(0);
    EXPECT_EQ(t_image.notices, 2); // unchanged: no notice
    // A single frame never animates.
    CountingImage t_still;
    ShowFrames(t_still, 1);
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
    ASSERT_TRUE(ZtStringCreateWithCString("/pics/a.gif", t_image.m_file_name));
    ASSERT_TRUE(t_image.ReplaceBitmap(t_bytes.data(), t_bytes.size()));
    ASSERT_NE(t_image.GetImageRep(), nullptr);
    EXPECT_EQ(t_image.GetImageRep()->GetFrameCount(), 2u);
    EXPECT_EQ(t_image.GetImageRep()->GetDataCompression(), 0x20000u);
    EXPECT_EQ(t_image.m_file_name, nullptr);
    EXPECT_TRUE(t_image.m_flags & kZtImageFlagEncodedContent);
    EXPECT_TRUE(t_image.m_changed);
    ASSERT_TRUE(t_image.ReplaceBitmap(nullptr, 0));
    EXPECT_EQ(t_image.GetImageRep(), nullptr);
}

} // namespace
