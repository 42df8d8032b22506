// The GIF loader and writers: disposals 0 to 3, transparency, delays, frames off the screen,
// colour maps, interlace, truncation, the decode limit, and writing.

#include "engine/graphics/codecs/gif_codec.h"

#include <gtest/gtest.h>

#include "engine/graphics/codecs/image_limits.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/codec_test_support.h"

namespace {

// Builds small GIF files from frame descriptions, decodes them and compares the composed canvas
// after each frame, then writes bitmaps as GIF and reads them back. Frame and Screen make one-row
// animations on a shared four-colour map, so a whole canvas fits in three values. The compose
// table covers how a frame's disposal affects the next one; other tests cover timing, local maps,
// interlace, damaged files and the choice of map size. In expected pixels 0 is a hole, which
// differs from opaque black, 0xFF000000.
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

ZtTestGifFrame Frame(int left, int width, std::vector<uint8_t> indexes, int disposal = 0,
                     int transparent = -1, int delay = 0)
{
    ZtTestGifFrame t_frame;
    t_frame.left = left;
    t_frame.width = width;
    t_frame.height = 1;
    t_frame.indexes = std::move(indexes);
    // Asks for the control block, which carries the disposal, the transparent index and the delay.
    t_frame.control = true;
    t_frame.disposal = disposal;
    // -1 stands for no transparent index, since 0 is a valid one.
    t_frame.transparent = transparent;
    t_frame.delay = delay;
    return t_frame;
}

// A 3 × 1 screen with black, white, red and blue.
ZtTestGifSpec Screen(std::vector<ZtTestGifFrame> frames)
{
    ZtTestGifSpec t_spec;
    t_spec.width = 3;
    t_spec.height = 1;
    // Three bytes per entry, so the indexes used in the tables are 0 black, 1 white, 2 red and 3
    // blue.
    t_spec.global_map = {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255};
    t_spec.frames = std::move(frames);
    return t_spec;
}

struct ComposeCase
{
    const char* name;
    ZtTestGifSpec spec;
    // The whole canvas as shown at each step, not just the area the frame covers.
    std::vector<std::vector<uint32_t>> frames;
};

// A disposal takes effect before the next frame is drawn. In "restore to previous", white at
// column 1 is undone first, so the third frame shows red, red, blue. In "restore to background",
// the red row is cleared before blue is drawn, leaving holes on both sides. The frame off the
// screen starts at column 2 with width 2 and so reaches past column 2, the last one; it is not
// drawn even in part, and the canvas repeats.
const ComposeCase kComposeCases[] = {
    {"leave in place",
     Screen({Frame(0, 3, {2, 2, 2}, 1), Frame(1, 1, {3}, 1)}),
     {{kRed, kRed, kRed}, {kRed, kBlue, kRed}}},
    {"restore to background",
     Screen({Frame(0, 3, {2, 2, 2}, 2), Frame(1, 1, {3}, 2)}),
     {{kRed, kRed, kRed}, {0, kBlue, 0}}},
    {"restore to previous",
     Screen({Frame(0, 3, {2, 2, 2}, 1), Frame(1, 1, {1}, 3), Frame(2, 1, {3}, 1)}),
     {{kRed, kRed, kRed}, {kRed, kWhite, kRed}, {kRed, kRed, kBlue}}},
    {"none specified makes holes of transparent pixels",
     Screen({Frame(0, 3, {2, 2, 2}, 0), Frame(0, 3, {3, 1, 3}, 0, 1)}),
     {{kRed, kRed, kRed}, {kBlue, 0, kBlue}}},
    {"after leave in place transparent pixels show earlier frames",
     Screen({Frame(0, 3, {2, 2, 2}, 1), Frame(0, 3, {3, 1, 3}, 0, 1)}),
     {{kRed, kRed, kRed}, {kBlue, kRed, kBlue}}},
    {"a frame off the screen leaves the canvas as it was",
     Screen({Frame(0, 3, {2, 3, 2}, 1), Frame(2, 2, {1, 1}, 1)}),
     {{kRed, kBlue, kRed}, {kRed, kBlue, kRed}}},
    {"the transparent index of a first frame is a hole",
     Screen({Frame(0, 3, {1, 2, 3}, 1, 2)}),
     {{kWhite, 0, kBlue}}},
};

class GifComposeTest : public ::testing::TestWithParam<ComposeCase>
{};

TEST_P(GifComposeTest, ComposesFrames)
{
    const ComposeCase& t_case = GetParam();
    ZtTestDecoded t_decoded;
    ASSERT_TRUE(ZtTestDecode(ZtTestEncodeGif(t_case.spec), t_decoded)) << t_case.name;
    EXPECT_EQ(t_decoded.format, kZtImageFormatGif);
    // Stops here on a wrong count, since the loop below indexes the decoded frames.
    ASSERT_EQ(t_decoded.frames.size(), t_case.frames.size()) << t_case.name;
    for (size_t i = 0; i < t_case.frames.size(); i++) {
        EXPECT_EQ(ZtTestPixels(t_decoded.frames[i].bitmap), t_case.frames[i])
            << t_case.name << " frame " << i;
        EXPECT_EQ(t_decoded.frames[i].x_scale, 1.0f);
        // The mask flag is checked per frame: it must be set exactly when some expected pixel is a
        // hole.
        bool t_holes = false;
        for (uint32_t t_pixel : t_case.frames[i])
            t_holes |= t_pixel == 0;
        EXPECT_EQ(bool(t_decoded.frames[i].bitmap->has_mask), t_holes) << t_case.name << " frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Disposals, GifComposeTest, ::testing::ValuesIn(kComposeCases));

TEST(GifCodecTest, DelaysCountsAndLocalMaps)
{
    // Delays are in hundredths of a second and durations in milliseconds, so 5 becomes 50 and 12
    // becomes 120.
    ZtTestGifSpec t_spec = Screen({Frame(0, 3, {1, 2, 3}, 1, -1, 5), Frame(0, 3, {0, 0, 1}, 1, -1, 12)});
    t_spec.frames.push_back(Frame(0, 3, {0, 1, 0}));
    // Without a control block the frame has no delay, and its duration must be 0 rather than the
    // 120 of the frame before.
    t_spec.frames.back().control = false;
    // Index 0 is now 0x090909 and 1 is 0x010203; falling back to the screen's map would give black
    // and white.
    t_spec.frames.back().local_map = {9, 9, 9, 1, 2, 3};
    std::vector<uint8_t> t_bytes = ZtTestEncodeGif(t_spec);
    ZtTestDecoded t_decoded;
    ASSERT_TRUE(ZtTestDecode(t_bytes, t_decoded));
    ASSERT_EQ(t_decoded.frames.size(), 3u);
    EXPECT_EQ(t_decoded.frames[0].duration, 50u);
    EXPECT_EQ(t_decoded.frames[1].duration, 120u);
    EXPECT_EQ(t_decoded.frames[2].duration, 0u);
    EXPECT_EQ(ZtTestPixels(t_decoded.frames[2].bitmap),
              (std::vector<uint32_t>{0xFF090909, 0xFF010203, 0xFF090909}));

    // Asks a loader directly for the frame count, with no decoding by the test first. The loader
    // is deleted before the stream it was created on is closed.
    ZtSystemFileHandle* t_stream = ZtFileCreateMemoryReader(t_bytes.data(), t_bytes.size());
    ZtImageLoader* t_loader = nullptr;
    ASSERT_TRUE(ZtImageLoaderCreateForStream(t_stream, t_loader));
    uint32_t t_count = 0;
    ASSERT_TRUE(t_loader->GetFrameCount(t_count));
    EXPECT_EQ(t_count, 3u);
    delete t_loader;
    ZtFileClose(t_stream);
}

TEST(GifCodecTest, Interlace)
{
    ZtTestGifSpec t_spec;
    t_spec.width = 1;
    // Eleven rows put something in each of the four passes: rows 0 and 8, then 4, then 2, 6 and
    // 10, then the odd ones.
    t_spec.height = 11;
    t_spec.global_map = {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255};
    ZtTestGifFrame t_frame;
    t_frame.width = 1;
    t_frame.height = 11;
    t_frame.interlace = true;
    // Row n has colour n modulo 4, listed in display order. The same order is expected back, so a
    // loader that ignored the interlace would show shuffled rows.
    t_frame.indexes = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2};
    t_spec.frames = {t_frame};
    ZtTestDecoded t_decoded;
    ASSERT_TRUE(ZtTestDecode(ZtTestEncodeGif(t_spec), t_decoded));
    EXPECT_EQ(ZtTestPixels(t_decoded.bitmap()),
              (std::vector<uint32_t>{kBlack, kWhite, kRed, kBlue, kBlack, kWhite, kRed, kBlue, kBlack, kWhite,
                                     kRed}));
}

TEST(GifCodecTest, TruncatedAndOversizedFilesFail)
{
    std::vector<uint8_t> t_bytes =
        ZtTestEncodeGif(Screen({Frame(0, 3, {1, 2, 3}, 1), Frame(0, 3, {3, 2, 1}, 1)}));
    // Shows that the uncut file is valid, without which the refusals below would prove nothing.
    ASSERT_TRUE(ZtTestDecodeAndDiscard(t_bytes));
    // Cuts start right after the six-byte signature. Even with the first frame complete, a file
    // cut in the second must fail as a whole.
    for (size_t t_cut = 6; t_cut < t_bytes.size(); t_cut += 3)
        EXPECT_FALSE(
            ZtTestDecodeAndDiscard(std::vector<uint8_t>(t_bytes.begin(), t_bytes.begin() + long(t_cut))))
            << t_cut;
    // The frames' total is held to the decode limit: two frames of three pixels need six.
    uint64_t t_limit = g_imageDecodePixelLimit;
    // The limit is a global shared with other tests, so it is restored afterwards. The pair 5 and
    // 6 pins the boundary: a total equal to the limit is still accepted.
    g_imageDecodePixelLimit = 5;
    EXPECT_FALSE(ZtTestDecodeAndDiscard(t_bytes));
    g_imageDecodePixelLimit = 6;
    EXPECT_TRUE(ZtTestDecodeAndDiscard(t_bytes));
    g_imageDecodePixelLimit = t_limit;
    // A screen of no pixels.
    std::vector<uint8_t> t_empty = ZtTestEncodeGif(Screen({Frame(0, 3, {1, 2, 3})}));
    // Byte 6 is the low byte of the screen width, which follows the signature. The width is 3, so
    // its high byte is already 0 and this makes it zero.
    t_empty[6] = 0;
    EXPECT_FALSE(ZtTestDecodeAndDiscard(t_empty));
}

TEST(GifCodecTest, WritesMapsOfTheSmallestSize)
{
    struct Case
    {
        uint32_t colours;
        bool transparent;
        uint32_t bits;
    };
    // Transparency takes an entry of its own: 3 colours and a hole fill the 4 entries of 2 bits,
    // while 4 colours and a hole need 5 entries and so 3 bits.
    const Case kCases[] = {{2, false, 1}, {3, false, 2},  {3, true, 2},
                           {4, true, 3},  {16, false, 4}, {129, false, 8}};
    for (const Case& t_case : kCases) {
        std::vector<uint32_t> t_pixels;
        for (uint32_t i = 0; i < t_case.colours; i++)
            t_pixels.push_back(0xFF000000 | i * 0x010101);
        if (t_case.transparent) t_pixels.push_back(0);
        ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(uint32_t(t_pixels.size()), 1, t_pixels);
        uint32_t t_count = 0;
        std::vector<uint8_t> t_bytes = ZtTestWrite([&](ZtSystemFileHandle* stream) {
            return ZtImageBitmapWriteGif(t_bitmap, stream, false, t_count) &&
                   t_count == ZtFileGetSize(stream);
        });
        // 13 bytes are the signature and the screen description; byte 10 in them stores the map's
        // bits less one in its low three bits.
        ASSERT_GT(t_bytes.size(), 13u);
        EXPECT_EQ(uint32_t(t_bytes[10] & 7) + 1, t_case.bits) << t_case.colours;
        ZtTestDecoded t_decoded;
        ASSERT_TRUE(ZtTestDecode(t_bytes, t_decoded));
        EXPECT_EQ(ZtTestPixels(t_decoded.bitmap()), t_pixels) << t_case.colours;
        ZtImageBitmapDestroy(t_bitmap);
    }
}

TEST(GifCodecTest, WritesManyColoursOntoTheScreenColours)
{
    // 300 opaque colours exceed the 256 entries of a map. Large products carry into the alpha
    // byte, where the bits are already set, so no pixel turns transparent.
    std::vector<uint32_t> t_pixels;
    for (uint32_t i = 0; i < 300; i++)
        t_pixels.push_back(0xFF000000 | i * 0x030507);
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(20, 15, t_pixels);
    for (bool t_dither : {false, true}) {
        uint32_t t_count = 0;
        std::vector<uint8_t> t_bytes = ZtTestWrite([&](ZtSystemFileHandle* stream) {
            return ZtImageBitmapWriteGif(t_bitmap, stream, t_dither, t_count);
        });
        ZtTestDecoded t_decoded;
        ASSERT_TRUE(ZtTestDecode(t_bytes, t_decoded));
        // Colours are not compared, since mapping changes them. What must hold with and without
        // dithering is the size and that an opaque image gains no holes.
        EXPECT_EQ(t_decoded.width, 20u);
        EXPECT_FALSE(t_decoded.bitmap()->has_mask);
    }
    ZtImageBitmapDestroy(t_bitmap);
}

TEST(GifCodecTest, FailsCleanlyAtEachAllocation)
{
    // The "restore to previous" row, picked by position: three frames, one of which needs the
    // earlier canvas back.
    std::vector<uint8_t> t_bytes = ZtTestEncodeGif(kComposeCases[2].spec);
    ZtTestFailEachAllocation([&] { return ZtTestDecodeAndDiscard(t_bytes); });
}

TEST(GifCodecTest, WritingFailsCleanlyAtEachAllocation)
{
    // A few colours are written through an index, too many for one mapped onto the screen colours.
    for (uint32_t t_colours : {3u, 300u}) {
        std::vector<uint32_t> t_pixels;
        // Every ninth pixel is a hole, so transparency is written too. Of the 300 values 269 are
        // still used by opaque pixels, which stays above 256 and keeps the second round on the
        // mapped path.
        for (uint32_t i = 0; i < 320; i++)
            t_pixels.push_back(i % 9 == 0 ? 0 : 0xFF000000 | (i * 7 % t_colours) * 0x0103);
        ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(20, 16, t_pixels);
        ZtTestFailEachAllocation([&] {
            return !ZtTestWrite([&](ZtSystemFileHandle* stream) {
                        uint32_t t_count = 0;
                        return ZtImageBitmapWriteGif(t_bitmap, stream, true, t_count);
                    }).empty();
        });
        ZtImageBitmapDestroy(t_bitmap);
    }
}

} // namespace
