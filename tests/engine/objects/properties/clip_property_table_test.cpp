// The video and audio clip property tables: the video clip's switches, frame rate, scale and text,
// and the size of both kinds of clip, which counts every byte of large clips.

#include <string>

#include <gtest/gtest.h>

#include "engine/controls/audio_clip.h"
#include "engine/controls/video_clip.h"
#include "engine/objects/properties/clip_property_table.h"
#include "tests/support/property_test_access.h"

namespace {

enum : uint32_t
{
    kDontRefresh = 407,
    kFrameRate = 408,
    kScale = 444,
    kSize = 353,
    kText = 567,
    kPlayLoudness = 41,
    kPlayDestination = 42,
};

TEST(ClipProperties, VideoClipRows)
{
    ZtPropertyTestAccess access;
    ZtVideoClip clip;
    EXPECT_EQ(clip.GetPropertyTable(), &kZtVideoClipPropertyTable);
    EXPECT_EQ(kZtVideoClipPropertyTable.parent, &kZtObjectPropertyTable);
    struct Case
    {
        uint32_t property;
        const char* set;
        const char* outcome;
        const char* reads;
    };
    // The rows run in order on one clip, and a null `set` means the property is just read. An
    // empty frame rate unsets it, and the refused 40000 leaves it unset. The size follows the
    // text: ten characters give 10, a write of the size is refused and leaves 10, and clearing the
    // text gives 0.
    const Case cases[] = {
        {kFrameRate, nullptr, nullptr, ""},  {kFrameRate, "15", "ok", "15"},     {kFrameRate, "", "ok", ""},
        {kFrameRate, "40000", "error 453,0,0", ""}, {kDontRefresh, "true", "ok", "true"},
        {kScale, "2.5", "ok", "2.5"},        {kText, "0123456789", "ok", "0123456789"},
        {kSize, nullptr, nullptr, "10"},     {kSize, "3", "error 361,0,0", "10"},
        {kText, "", "ok", ""},               {kSize, nullptr, nullptr, "0"},
    };
    for (const Case& c : cases) {
        std::string trace = std::to_string(c.property) + " " + (c.set != nullptr ? c.set : "-");
        SCOPED_TRACE(trace);
        if (c.set != nullptr) {
            EXPECT_EQ(access.Set(clip, c.property, c.set), c.outcome);
        }
        EXPECT_EQ(access.Get(clip, c.property), c.reads);
    }
    // Set by the "true" row above and untouched by the rows after it.
    EXPECT_NE(clip.GetFlags() & kZtVideoClipFlagDontRefresh, 0u);
    // A scale of 1 might look like no scaling at all, yet the flag must stay set after it.
    EXPECT_EQ(access.Set(clip, kScale, "1"), "ok");
    EXPECT_NE(clip.GetFlags() & kZtVideoClipFlagScale, 0u) << "setting the scale never clears its flag";
}

TEST(ClipProperties, SizeCountsEveryByteOfALargeClip)
{
    ZtPropertyTestAccess access;
    // 32767 is the largest signed 16-bit number, so 32768 is the first length that such a count
    // would turn negative. 70000 does not fit in 16 bits even unsigned, where it would read 70000
    // - 65536 = 4464.
    for (int32_t length : {32767, 32768, 40000, 70000}) {
        SCOPED_TRACE(length);
        ZtVideoClip video;
        void* block = nullptr;
        ASSERT_TRUE(ZtMemoryAllocate(size_t(length), block));
        // The block is handed over to the clip with its length, and the test does not free it
        // afterwards. The samples below are handled in the same way.
        video.SetData(static_cast<uint8_t*>(block), uint32_t(length));
        EXPECT_EQ(access.Get(video, kSize), std::to_string(length));
        ZtAudioClip audio;
        void* samples = nullptr;
        ASSERT_TRUE(ZtMemoryAllocate(size_t(length), samples));
        audio.SetSamples(static_cast<uint8_t*>(samples), uint32_t(length));
        EXPECT_EQ(access.Get(audio, kSize), std::to_string(length));
    }
}

TEST(ClipProperties, AudioClipRows)
{
    ZtPropertyTestAccess access;
    ZtAudioClip clip;
    EXPECT_EQ(clip.GetPropertyTable(), &kZtAudioClipPropertyTable);
    clip.SetLoudness(35);
    EXPECT_EQ(access.Get(clip, kPlayLoudness), "35");
    EXPECT_EQ(access.Set(clip, kSize, "1"), "error 361,0,0");
    // Property 219 has no row of its own in the audio clip table, so the answer comes from the
    // parent table.
    EXPECT_EQ(access.Get(clip, 219), "0") << "object rows answer through the chain";
}

TEST(ClipProperties, AudioClipLoudnessAndDestination)
{
    ZtPropertyTestAccess access;
    ZtAudioClip clip;
    struct Case
    {
        uint32_t property;
        const char* set;
        const char* reads;
        bool loudness_flag;
        bool external_flag;
    };
    // One clip goes through all the rows. 250 is held at 100 and sets no flag, 40 sets the flag,
    // and -5 is held at 0 with the flag kept. Going back to 100 clears it again. The destination
    // has its own flag and leaves the loudness one alone.
    const Case cases[] = {
        {kPlayDestination, nullptr, "internal", false, false},
        {kPlayLoudness, nullptr, "100", false, false},
        {kPlayLoudness, "250", "100", false, false},
        {kPlayLoudness, "40", "40", true, false},
        {kPlayLoudness, "-5", "0", true, false},
        {kPlayLoudness, "100", "100", false, false},
        {kPlayDestination, "external", "external", false, true},
        {kPlayDestination, "internal", "internal", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.property) + " " + (c.set != nullptr ? c.set : "-"));
        if (c.set != nullptr) {
            EXPECT_EQ(access.Set(clip, c.property, c.set), "ok");
        }
        EXPECT_EQ(access.Get(clip, c.property), c.reads);
        EXPECT_EQ((clip.GetFlags() & 0x4000) != 0, c.loudness_flag) << "the loudness is saved when not 100";
        EXPECT_EQ((clip.GetFlags() & 0x8000) != 0, c.external_flag);
    }
    EXPECT_EQ(access.Set(clip, kPlayDestination, "loud"), "error 855,0,0") << "not a destination";
    // The refused word leaves the destination as the last row set it.
    EXPECT_EQ(access.Get(clip, kPlayDestination), "internal");
}

} // namespace
