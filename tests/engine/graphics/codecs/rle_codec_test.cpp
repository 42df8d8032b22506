// Run-length packets, their limits, and the three forms of painted images with their masks.

#include "engine/graphics/codecs/rle_codec.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/controls/compressed_bitmap.h"
#include "engine/graphics/image/image_rep.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/codec_test_support.h"

namespace {

// Copies the coded bytes into a vector and releases the encoder's buffer, so callers own no
// allocation. The checks inside are EXPECT and not ASSERT, because a fatal assertion can't be used
// in a function that returns a value.
std::vector<uint8_t> Encode(const std::vector<uint8_t>& bytes)
{
    uint8_t* t_data = nullptr;
    uint32_t t_size = 0;
    EXPECT_TRUE(ZtRleEncodeBytes(bytes.data(), bytes.size(), t_data, t_size));
    std::vector<uint8_t> t_out(t_data, t_data + t_size);
    ZtMemoryDeallocate(t_data);
    return t_out;
}

TEST(RleCodecTest, ByteVectors)
{
    struct Case
    {
        std::vector<uint8_t> input, coded;
    };
    std::vector<uint8_t> t_200(200, 9);
    // A set high bit in the header byte marks a run, a clear one marks literals, and the low seven
    // bits give the count. 0x83, 5 is three fives and 0x02, 7, 8 is two literals. A run stops at
    // 127, so 200 nines become 0xFF (127) and 0xC9 (73). A pair is enough to form a run, even
    // between literals, and empty input codes to nothing.
    const Case kCases[] = {
        {{5, 5, 5, 7, 8}, {0x83, 5, 0x02, 7, 8}},
        {{7, 8, 8}, {0x01, 7, 0x82, 8}},
        {t_200, {0xFF, 9, 0xC9, 9}},
        {{4}, {0x01, 4}},
        {{}, {}},
        {{1, 2, 3, 3, 4}, {0x02, 1, 2, 0x82, 3, 0x01, 4}},
    };
    for (const Case& t_case : kCases) {
        EXPECT_EQ(Encode(t_case.input), t_case.coded);
        // Three guard bytes follow the room for the values, while the capacity passed to the
        // decoder leaves them out. They also keep back() valid for the empty case.
        std::vector<uint8_t> t_decoded(t_case.input.size() + 3, 0xEE);
        ASSERT_TRUE(ZtRleDecodeBytes(t_case.coded.data(), t_case.coded.size(), t_decoded.data(),
                                     t_case.input.size()));
        EXPECT_EQ(std::vector<uint8_t>(t_decoded.begin(), t_decoded.begin() + long(t_case.input.size())),
                  t_case.input);
        EXPECT_EQ(t_decoded.back(), 0xEE); // nothing beyond the decoded values
    }
    // Worst cases fit the buffers sized up front.
    std::vector<uint8_t> t_worst;
    // A single value followed by a different pair costs four coded bytes for three of input, as in
    // 0x01, 7, 0x82, 8 above. The 900 bytes therefore grow to 1200 instead of shrinking.
    for (int i = 0; i < 300; i++)
        t_worst.insert(t_worst.end(), {uint8_t(i), uint8_t(i + 100), uint8_t(i + 100)});
    std::vector<uint8_t> t_coded = Encode(t_worst);
    std::vector<uint8_t> t_back(t_worst.size());
    ASSERT_TRUE(ZtRleDecodeBytes(t_coded.data(), t_coded.size(), t_back.data(), t_back.size()));
    EXPECT_EQ(t_back, t_worst);
}

TEST(RleCodecTest, WordsGoOutMostSignificantFirst)
{
    const uint32_t kWords[] = {0xAABBCCDD, 0xAABBCCDD, 0x01020304};
    uint8_t* t_data = nullptr;
    uint32_t t_size = 0;
    // Sizes are passed in bytes, here 12, but the packet headers count words: 0x82 is followed by
    // one four-byte value that stands for two words.
    ASSERT_TRUE(ZtRleEncodeWords(kWords, sizeof kWords, t_data, t_size));
    EXPECT_EQ(std::vector<uint8_t>(t_data, t_data + t_size),
              (std::vector<uint8_t>{0x82, 0xAA, 0xBB, 0xCC, 0xDD, 0x01, 1, 2, 3, 4}));
    uint32_t t_back[3] = {};
    ASSERT_TRUE(ZtRleDecodeWords(t_data, t_size, t_back, sizeof t_back));
    EXPECT_EQ(t_back[1], 0xAABBCCDDu);
    EXPECT_EQ(t_back[2], 0x01020304u);
    // Eight bytes hold the run of two words exactly, so the literal that follows has no room left.
    EXPECT_FALSE(ZtRleDecodeWords(t_data, t_size, t_back, 8));                 // a packet past the capacity
    EXPECT_FALSE(ZtRleDecodeWords(t_data, t_size - 1, t_back, sizeof t_back)); // values past the data
    ZtMemoryDeallocate(t_data);
    // A single word.
    ASSERT_TRUE(ZtRleEncodeWords(kWords, 4, t_data, t_size));
    // One header byte and the four bytes of the word.
    EXPECT_EQ(t_size, 5u);
    ZtMemoryDeallocate(t_data);
}

TEST(RleCodecTest, CorruptPacketsFail)
{
    uint8_t t_out[4];
    // Asks for five copies where the output holds four.
    const uint8_t kTooMany[] = {0x85, 1};
    EXPECT_FALSE(ZtRleDecodeBytes(kTooMany, sizeof kTooMany, t_out, sizeof t_out));
    // Announces three literals but only two bytes follow.
    const uint8_t kShortLiteral[] = {0x03, 1, 2};
    EXPECT_FALSE(ZtRleDecodeBytes(kShortLiteral, sizeof kShortLiteral, t_out, sizeof t_out));
    // The data ends straight after the run header, so there is no value to repeat.
    const uint8_t kRunWithoutValue[] = {0x82};
    EXPECT_FALSE(ZtRleDecodeBytes(kRunWithoutValue, sizeof kRunWithoutValue, t_out, sizeof t_out));
    // Rows: the capacity must hold them.
    EXPECT_FALSE(ZtRleDecodeRows(kShortLiteral, 0, 3, 2, t_out, sizeof t_out));
}

// The pixels as a decode gives them back: fully transparent pixels lose their colour.
std::vector<uint32_t> Normalised(std::vector<uint32_t> pixels)
{
    // Works on its own copy, so the caller's pixels stay as painted. Only an alpha of exactly zero
    // clears the colour: 0x00445566 becomes 0, while 0x80102030 is kept.
    for (uint32_t& t_pixel : pixels)
        if ((t_pixel >> 24) == 0) t_pixel = 0;
    return pixels;
}

// The first fields after the name steer how the test paints its image; depth and those after it
// state what the compressed record must look like.
struct FormCase
{
    const char* name;
    uint32_t colours;
    bool transparent;
    bool partial_alpha;
    uint32_t depth;
    // Compared exactly for depth 32, where it is 0. For depth 8 the test counts the painted
    // colours itself and uses this value only for a lower bound.
    uint32_t record_colours;
    bool planes, mask;
};

// The cases sit on both sides of each limit: eight colours are still stored as planes and nine are
// not, 201 colours keep depth 8 and 300 need depth 32. Partial alpha forces depth 32 even with
// four colours.
const FormCase kFormCases[] = {
    {"two opaque colours", 2, false, false, 8, 2, true, false},
    {"two colours and transparency", 2, true, false, 8, 2, true, true},
    {"eight colours and transparency", 8, true, false, 8, 8, true, true},
    {"nine colours", 9, false, false, 8, 9, false, false},
    {"twelve colours as nibbles", 12, true, false, 8, 12, false, true},
    {"two hundred and one colours", 201, true, false, 8, 201, false, true},
    {"three hundred colours", 300, false, false, 32, 0, false, false},
    {"four hundred colours with a mask", 400, true, false, 32, 0, false, true},
    {"partial alpha", 4, false, true, 32, 0, false, true},
};

class RleFormTest : public ::testing::TestWithParam<FormCase>
{};

TEST_P(RleFormTest, CompressesAndDecodes)
{
    const FormCase& t_case = GetParam();
    std::vector<uint32_t> t_pixels;
    // The 357 pixels are enough to show more than 256 colours in the largest cases. The width of
    // 21 isn't a multiple of eight, so a row of single bits ends inside a byte.
    for (uint32_t i = 0; i < 21 * 17; i++) {
        // Seven shares no factor with any colour count in the table, so the steps reach every
        // index and neighbouring pixels differ.
        uint32_t t_index = (i * 7) % t_case.colours;
        // The multiplier is odd, so different indexes give different 24-bit colours. From index
        // 238 on the sum carries into bit 24, which the OR with 0xFF000000 absorbs, leaving alpha
        // at 0xFF.
        uint32_t t_pixel = 0xFF000000 | (t_index * 0x010305 + 0x102030);
        // The transparent pixels carry a leftover colour, so the comparison below shows that a
        // decode drops it.
        if (t_case.transparent && i % 5 == 1) t_pixel = 0x00445566;
        if (t_case.partial_alpha && i % 3 == 0) t_pixel = (t_pixel & 0xFFFFFF) | 0x80000000;
        t_pixels.push_back(t_pixel);
    }
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(21, 17, t_pixels);
    ZtCompressedBitmap* t_record = nullptr;
    ASSERT_TRUE(ZtImageBitmapCompressRle(t_bitmap, t_record));
    EXPECT_EQ(t_record->kind, 0u);
    EXPECT_EQ(t_record->depth, t_case.depth) << t_case.name;
    uint32_t t_distinct = t_case.record_colours;
    // Transparent pixels can hide a colour entirely, so the table size is counted from the opaque
    // pixels that remain. With 201 colours, index repeats begin at pixel 201, and nine transparent
    // pixels from 156 to 196 have no later twin, which leaves 192.
    if (t_case.depth == 8) {
        std::vector<uint32_t> t_opaque;
        for (uint32_t t_pixel : t_pixels)
            if ((t_pixel >> 24) == 0xFF &&
                std::find(t_opaque.begin(), t_opaque.end(), t_pixel) == t_opaque.end())
                t_opaque.push_back(t_pixel);
        t_distinct = uint32_t(t_opaque.size());
        // For the large table it is enough to stay above 16 colours, since the exact number
        // depends on which ones transparency hid.
        EXPECT_GE(t_distinct, t_case.record_colours > 16 ? 17u : t_case.record_colours);
    }
    EXPECT_EQ(t_record->color_count, t_distinct) << t_case.name;
    EXPECT_EQ(t_record->planes != nullptr, t_case.planes) << t_case.name;
    EXPECT_EQ(t_record->mask != nullptr, t_case.mask) << t_case.name;
    ZtImageBitmap* t_decoded = nullptr;
    ASSERT_TRUE(ZtCompressedBitmapDecodeRle(t_record, t_decoded));
    std::vector<uint32_t> t_expected = Normalised(t_pixels);
    if (t_case.partial_alpha) t_expected = t_pixels; // the 32-bit form keeps alpha as it is
    EXPECT_EQ(ZtTestPixels(t_decoded), t_expected) << t_case.name;
    EXPECT_EQ(bool(t_decoded->has_mask), t_case.transparent || t_case.partial_alpha);
    ZtImageBitmapDestroy(t_decoded);

    // Through the run-length representation too.
    ZtImageRep* t_rep = nullptr;
    // The representation is unlocked and released before the record is freed below, and the
    // freeing of the record stays with the test.
    ASSERT_TRUE(ZtImageRepCreateWithCompressedBitmap(t_record, t_rep));
    ZtImageBitmap* t_locked = nullptr;
    ASSERT_TRUE(t_rep->LockBitmapFrame(0, 1.0, t_locked));
    EXPECT_EQ(ZtTestPixels(t_locked), t_expected);
    t_rep->UnlockBitmapFrame(0, t_locked);
    t_rep->Release();

    ZtCompressedBitmapFree(t_record);
    ZtImageBitmapDestroy(t_bitmap);
}

INSTANTIATE_TEST_SUITE_P(Forms, RleFormTest, ::testing::ValuesIn(kFormCases));

TEST(RleCodecTest, FullyTransparentImages)
{
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(3, 2, std::vector<uint32_t>(6, 0x00123456));
    ZtCompressedBitmap* t_record = nullptr;
    ASSERT_TRUE(ZtImageBitmapCompressRle(t_bitmap, t_record));
    // No opaque pixel supplies a colour, yet the table still has one entry and the mask alone
    // carries the transparency.
    EXPECT_EQ(t_record->color_count, 1u);
    ASSERT_NE(t_record->mask, nullptr);
    ZtImageBitmap* t_decoded = nullptr;
    ASSERT_TRUE(ZtCompressedBitmapDecodeRle(t_record, t_decoded));
    EXPECT_EQ(ZtTestPixels(t_decoded), std::vector<uint32_t>(6, 0));
    ZtImageBitmapDestroy(t_decoded);
    ZtCompressedBitmapFree(t_record);
    ZtImageBitmapDestroy(t_bitmap);
}

TEST(RleCodecTest, RecordsFromFilesAreChecked)
{
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(4, 4, std::vector<uint32_t>(16, 0xFF00FF00));
    ZtCompressedBitmap* t_record = nullptr;
    ASSERT_TRUE(ZtImageBitmapCompressRle(t_bitmap, t_record));
    ZtImageBitmap* t_decoded = nullptr;
    t_record->width = 0;
    EXPECT_FALSE(ZtCompressedBitmapDecodeRle(t_record, t_decoded));
    t_record->width = 40000;
    EXPECT_FALSE(ZtCompressedBitmapDecodeRle(t_record, t_decoded));
    // The valid width is put back so that the next failure can only come from the plane.
    t_record->width = 4;
    t_record->plane_sizes[0] += 5; // a plane that claims more bytes than it codes
    uint8_t* t_plane = t_record->planes[0];
    void* t_longer = nullptr;
    // The replacement buffer is really as long as the enlarged size, so the decoder can read all
    // of the claimed bytes within the allocation. Filled with 0x85, it reads as runs of five.
    ASSERT_TRUE(ZtMemoryAllocate(t_record->plane_sizes[0], t_longer));
    std::memset(t_longer, 0x85, t_record->plane_sizes[0]);
    t_record->planes[0] = static_cast<uint8_t*>(t_longer);
    EXPECT_FALSE(ZtCompressedBitmapDecodeRle(t_record, t_decoded));
    // The record now points to the longer plane and releases that one at the end, so the plane it
    // replaced has to be freed here.
    ZtMemoryDeallocate(t_plane);
    t_record->color_count = 300; // an index form with a table of one colour
    ZtMemoryDeallocate(t_record->data);
    // Cleared because the memory is already released; the final free of the record would otherwise
    // meet a dangling pointer.
    t_record->data = nullptr;
    EXPECT_FALSE(ZtCompressedBitmapDecodeRle(t_record, t_decoded));
    // The count matches the one-colour table again before the record is freed.
    t_record->color_count = 1;
    ZtCompressedBitmapFree(t_record);
    ZtImageBitmapDestroy(t_bitmap);
}

TEST(RleCodecTest, FailsCleanlyAtEachAllocation)
{
    // Three and twelve colours fall in the plane and nibble ranges. The last setting gives 54
    // different opaque colours in 64 pixels, more than 16 but fewer than 256. Every ninth pixel is
    // transparent, so a mask is needed in each round.
    for (uint32_t t_colours : {3u, 12u, 300u}) {
        std::vector<uint32_t> t_pixels;
        for (uint32_t i = 0; i < 64; i++)
            t_pixels.push_back(i % 9 == 0 ? 0 : 0xFF000000 | (i * 5 % t_colours));
        ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(8, 8, t_pixels);
        ZtTestFailEachAllocation([&] {
            ZtCompressedBitmap* t_record = nullptr;
            if (!ZtImageBitmapCompressRle(t_bitmap, t_record)) return false;
            // Starts as null because the destroy call below runs whether or not the decode
            // succeeded.
            ZtImageBitmap* t_decoded = nullptr;
            bool t_ok = ZtCompressedBitmapDecodeRle(t_record, t_decoded);
            ZtImageBitmapDestroy(t_decoded);
            ZtCompressedBitmapFree(t_record);
            return t_ok;
        });
        ZtImageBitmapDestroy(t_bitmap);
    }
}

} // namespace
