// The BMP loader and writer: every info header, depth, compression, escape and bit field, hot spots,
// refused headers, and writing.

#include "engine/graphics/codecs/bmp_codec.h"

#include <gtest/gtest.h>

#include "tests/support/alloc_failure.h"
#include "tests/support/codec_test_support.h"

namespace {

// Builds BMP files in memory from a small description, decodes them and compares pixels, then
// writes bitmaps and reads them back. A description starts from the defaults here, is shaped by
// the helpers that take and return it by value, and becomes bytes in Encode. The read table covers
// the accepted layouts, the refusal test changes one valid file in one way at a time, and the last
// tests make allocations fail during reading and writing. Pixels are compared as 0xAARRGGBB, top
// row first.
struct Bmp
{
    // Chooses the layout Encode writes: 12 for the old header with 16-bit sizes, 40 and up for the
    // later ones.
    uint32_t header_size = 40;
    // A negative height means that the rows are stored from the top down.
    int32_t width = 2, height = 2;
    uint32_t planes = 1, bits = 24, compression = 0, colours_used = 0;
    // Red, green, blue and alpha, in that order.
    uint32_t masks[4] = {};
    std::vector<uint32_t> palette; // 0x00RRGGBB
    // Raw file data: the caller lays out the row order and pads the rows to four bytes.
    std::vector<uint8_t> pixels;
    uint16_t x_hot = 0, y_hot = 0;
};

// Writes the lowest byte first: 0x1234 in two bytes gives 34 12. A negative size passed as
// unsigned keeps its two's complement form, so -2 in four bytes is FE FF FF FF.
void Put(std::vector<uint8_t>& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; i++)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

std::vector<uint8_t> Encode(const Bmp& bmp)
{
    std::vector<uint8_t> t_bytes = {'B', 'M'};
    // The file size here and the pixel offset below are left at 0, so the read cases decode only
    // if the loader finds the pixels from the headers and palette.
    Put(t_bytes, 0, 4);
    Put(t_bytes, bmp.x_hot, 2);
    Put(t_bytes, bmp.y_hot, 2);
    Put(t_bytes, 0, 4);
    Put(t_bytes, bmp.header_size, 4);
    if (bmp.header_size == 12) {
        Put(t_bytes, uint32_t(bmp.width), 2);
        Put(t_bytes, uint32_t(bmp.height), 2);
        Put(t_bytes, bmp.planes, 2);
        Put(t_bytes, bmp.bits, 2);
    } else {
        Put(t_bytes, uint32_t(bmp.width), 4);
        Put(t_bytes, uint32_t(bmp.height), 4);
        Put(t_bytes, bmp.planes, 2);
        Put(t_bytes, bmp.bits, 2);
        Put(t_bytes, bmp.compression, 4);
        Put(t_bytes, 0, 4);
        Put(t_bytes, 2835, 4);
        Put(t_bytes, 2835, 4);
        Put(t_bytes, bmp.colours_used, 4);
        Put(t_bytes, 0, 4);
        // From 52 bytes on, the colour masks lie inside the header, and from 56 the alpha mask
        // does too.
        if (bmp.header_size >= 52)
            for (int i = 0; i < 3; i++)
                Put(t_bytes, bmp.masks[i], 4);
        if (bmp.header_size >= 56) Put(t_bytes, bmp.masks[3], 4);
        // Fills the rest of a longer header with zeros. The 14 is the file header, so a 108-byte
        // header ends at byte 122.
        t_bytes.resize(14 + bmp.header_size, 0);
        // With a 40-byte header the masks follow the header and are not counted in its size, so
        // they must be added after the resize, which would cut them off.
        if (bmp.header_size == 40 && bmp.compression == 3)
            for (int i = 0; i < 3; i++)
                Put(t_bytes, bmp.masks[i], 4);
    }
    // Low byte first turns 0x00RRGGBB into blue, green, red and a zero; the old header's entries
    // have no fourth byte.
    for (uint32_t t_colour : bmp.palette)
        Put(t_bytes, t_colour, bmp.header_size == 12 ? 3 : 4);
    t_bytes.insert(t_bytes.end(), bmp.pixels.begin(), bmp.pixels.end());
    return t_bytes;
}

// Also serves the 16 and 32-bit cases, which pass an empty palette and so record 0 colours used.
Bmp Indexed(uint32_t bits, std::vector<uint8_t> pixels, std::vector<uint32_t> palette, int32_t width = 2,
            int32_t height = 2)
{
    Bmp t_bmp;
    t_bmp.bits = bits;
    t_bmp.width = width;
    t_bmp.height = height;
    t_bmp.palette = std::move(palette);
    t_bmp.colours_used = uint32_t(t_bmp.palette.size());
    t_bmp.pixels = std::move(pixels);
    return t_bmp;
}

Bmp WithHeader(Bmp bmp, uint32_t size)
{
    bmp.header_size = size;
    return bmp;
}

// Compression 1 is run-length 8, 2 is run-length 4 and 3 is bit fields. The masks reach the file
// only with a header of 52 bytes or more, or with compression 3 in a 40-byte one.
Bmp WithCompression(Bmp bmp, uint32_t compression, uint32_t red, uint32_t green, uint32_t blue,
                    uint32_t alpha = 0)
{
    bmp.compression = compression;
    bmp.masks[0] = red;
    bmp.masks[1] = green;
    bmp.masks[2] = blue;
    bmp.masks[3] = alpha;
    return bmp;
}

// Leaves the bytes alone, so the first row in the data becomes the top row and the expected rows
// swap.
Bmp TopDown(Bmp bmp)
{
    bmp.height = -bmp.height;
    return bmp;
}

Bmp Rgb24()
{
    // Bottom-up: the first row in the file is the bottom row. Rows pad to 8 bytes.
    Bmp t_bmp;
    // Pixels are stored blue first: 01 02 03 is expected as 0xFF030201.
    t_bmp.pixels = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0, 0};
    return t_bmp;
}

// Palette form without alpha; decoded pixels gain 0xFF on top.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

struct ReadCase
{
    const char* name;
    Bmp bmp;
    std::vector<uint32_t> expected; // top row first
    // The mask flag is expected once some pixel is not opaque, be it a hole or an alpha value; the
    // alpha flag only where the file has an alpha mask.
    bool has_mask, has_alpha;
};

// FailsCleanlyAtEachAllocation picks rows by position, so insert new ones with care. In the delta
// case, 1,1 draws one green pixel at the bottom left; 0,2,1,1 moves one right and one up from
// column 1; the next 1,1 then lands in the top right corner, and skipped pixels stay 0. In the
// run-length 4 case, 3,0x12 alternates indexes 1,2,1, while the absolute run 0x21,0x00 reads
// 2,1,0. An index past the palette, such as 200 with two colours, also gives a hole.
const ReadCase kReadCases[] = {
    {"24 bit bottom up", Rgb24(), {0xFF0C0B0A, 0xFF0F0E0D, 0xFF030201, 0xFF060504}, false, false},
    {"24 bit top down", TopDown(Rgb24()), {0xFF030201, 0xFF060504, 0xFF0C0B0A, 0xFF0F0E0D}, false, false},
    {"52-byte header",
     WithHeader(Rgb24(), 52),
     {0xFF0C0B0A, 0xFF0F0E0D, 0xFF030201, 0xFF060504},
     false,
     false},
    {"108-byte header",
     WithHeader(Rgb24(), 108),
     {0xFF0C0B0A, 0xFF0F0E0D, 0xFF030201, 0xFF060504},
     false,
     false},
    {"124-byte header",
     WithHeader(Rgb24(), 124),
     {0xFF0C0B0A, 0xFF0F0E0D, 0xFF030201, 0xFF060504},
     false,
     false},
    {"12-byte header with 3-byte palette",
     WithHeader(Indexed(1, {0x40, 0, 0, 0, 0x80, 0, 0, 0}, {kRed, kBlue}), 12),
     {0xFF0000FF, 0xFFFF0000, 0xFFFF0000, 0xFF0000FF},
     false,
     false},
    {"1 bit",
     Indexed(1, {0x80, 0, 0, 0, 0x40, 0, 0, 0}, {kRed, kGreen}),
     {0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFFFF0000},
     false,
     false},
    {"2 bit",
     Indexed(2, {0x1B, 0, 0, 0}, {kRed, kGreen, kBlue, 0x123456}, 4, 1),
     {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456},
     false,
     false},
    {"4 bit",
     Indexed(4, {0x01, 0, 0, 0, 0x10, 0, 0, 0}, {kRed, kGreen}),
     {0xFF00FF00, 0xFFFF0000, 0xFFFF0000, 0xFF00FF00},
     false,
     false},
    {"8 bit index beyond the colours",
     Indexed(8, {1, 200, 0, 0, 0, 1, 0, 0}, {kRed, kGreen}),
     {0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0x00000000},
     true,
     false},
    {"16 bit plain is 5-5-5",
     Indexed(16, {0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0xFF, 0x7F}, {}, 2, 1),
     {0xFF0000FF, 0xFF00FF00},
     false,
     false},
    {"16 bit fields 5-6-5",
     WithCompression(Indexed(16, {0x00, 0xF8, 0xE0, 0x07}, {}, 2, 1), 3, 0xF800, 0x7E0, 0x1F),
     {0xFFFF0000, 0xFF00FF00},
     false,
     false},
    {"32 bit plain ignores the fourth byte",
     Indexed(32, {1, 2, 3, 0, 4, 5, 6, 9}, {}, 2, 1),
     {0xFF030201, 0xFF060504},
     false,
     false},
    {"32 bit fields with alpha in a 56-byte header",
     WithHeader(WithCompression(Indexed(32, {1, 2, 3, 0x80, 4, 5, 6, 0}, {}, 2, 1), 3, 0xFF0000, 0xFF00, 0xFF,
                                0xFF000000),
                56),
     {0x80030201, 0x00060504},
     true,
     true},
    {"32 bit fields in a 40-byte header",
     WithCompression(Indexed(32, {0x11, 0x22, 0x33, 0x44}, {}, 1, 1), 3, 0xFF, 0xFF00, 0xFF0000),
     {0xFF112233},
     false,
     false},
    // Run-length 8: a run of 2, end of line, an absolute run of 3 (padded), end of bitmap.
    {"run-length 8",
     WithCompression(Indexed(8, {2, 1, 0, 0, 0, 3, 0, 1, 0, 0, 0, 1}, {kRed, kGreen}, 3, 2), 1, 0, 0, 0),
     {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0x00000000},
     true,
     false},
    {"run-length 8 delta leaves holes",
     WithCompression(Indexed(8, {1, 1, 0, 2, 1, 1, 1, 1, 0, 1}, {kRed, kGreen}, 3, 2), 1, 0, 0, 0),
     {0x00000000, 0x00000000, 0xFF00FF00, 0xFF00FF00, 0x00000000, 0x00000000},
     true,
     false},
    {"run-length 4 alternates nibbles",
     WithCompression(Indexed(4, {3, 0x12, 0, 0, 0, 3, 0x21, 0x00, 0, 1}, {0, kRed, kGreen}, 3, 2), 2, 0, 0,
                     0),
     {0xFF00FF00, 0xFFFF0000, 0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFFFF0000},
     false,
     false},
};

class BmpReadTest : public ::testing::TestWithParam<ReadCase>
{};

TEST_P(BmpReadTest, Decodes)
{
    const ReadCase& t_case = GetParam();
    ZtTestDecoded t_decoded;
    ASSERT_TRUE(ZtTestDecode(Encode(t_case.bmp), t_decoded)) << t_case.name;
    EXPECT_EQ(t_decoded.format, kZtImageFormatBmp);
    EXPECT_EQ(ZtTestPixels(t_decoded.bitmap()), t_case.expected) << t_case.name;
    EXPECT_EQ(bool(t_decoded.bitmap()->has_mask), t_case.has_mask) << t_case.name;
    EXPECT_EQ(bool(t_decoded.bitmap()->has_alpha), t_case.has_alpha) << t_case.name;
}

INSTANTIATE_TEST_SUITE_P(Headers, BmpReadTest, ::testing::ValuesIn(kReadCases));

TEST(BmpCodecTest, HotSpotFromTheReservedFields)
{
    Bmp t_bmp = Rgb24();
    // Two different values, so that swapped coordinates would be noticed.
    t_bmp.x_hot = 5;
    t_bmp.y_hot = 7;
    ZtTestDecoded t_decoded;
    ASSERT_TRUE(ZtTestDecode(Encode(t_bmp), t_decoded));
    EXPECT_EQ(t_decoded.x_hot, 5);
    EXPECT_EQ(t_decoded.y_hot, 7);
}

TEST(BmpCodecTest, RefusesHeadersThatDoNotFit)
{
    // Each file starts from the valid 24-bit one, so a refusal comes from the change alone.
    auto with = [](auto change) {
        Bmp t_bmp = Rgb24();
        change(t_bmp);
        return Encode(t_bmp);
    };
    // INT32_MIN matters because it has no positive counterpart: a loader that negates it to get a
    // row count would overflow. A height of 20 asks for 160 bytes of rows where 16 are present.
    const std::vector<uint8_t> kRefused[] = {
        with([](Bmp& b) { b.header_size = 64; }),
        with([](Bmp& b) { b.planes = 2; }),
        with([](Bmp& b) { b.compression = 4; }),
        with([](Bmp& b) { b.bits = 3; }),
        with([](Bmp& b) { b.bits = 1, b.compression = 3; }), // bit fields at 1 bpp overrun the row
        with([](Bmp& b) { b.compression = 1; }),             // run-length 8 at 24 bpp
        with([](Bmp& b) { b.bits = 8, b.compression = 2; }), // run-length 4 at 8 bpp
        with([](Bmp& b) { b.width = -2; }),
        with([](Bmp& b) { b.width = 0; }),
        with([](Bmp& b) { b.height = 0; }),
        with([](Bmp& b) { b.height = INT32_MIN; }),
        with([](Bmp& b) { b.width = 40000; }),
        with([](Bmp& b) { b.bits = 8, b.colours_used = 70000; }),
        with([](Bmp& b) { b.height = 20; }),                     // rows missing from the data
        with([](Bmp& b) { b.width = 30000, b.height = 30000; }), // beyond the decode limit
    };
    for (size_t i = 0; i < std::size(kRefused); i++)
        EXPECT_FALSE(ZtTestDecodeAndDiscard(kRefused[i])) << i;
    // A 12-byte header cannot carry a negative height; its sizes are unsigned.
    Bmp t_old = WithHeader(Indexed(1, {0x40, 0, 0, 0, 0x80, 0, 0, 0}, {kRed, kBlue}), 12);
    // As a signed 16-bit number this would be -2, a valid top-down image of two rows. Read as
    // unsigned it is 65534 rows, far more than the data holds.
    t_old.height = 0xFFFE;
    EXPECT_FALSE(ZtTestDecodeAndDiscard(Encode(t_old)));
    // A run-length stream must end with its escape.
    Bmp t_rle = WithCompression(Indexed(8, {2, 1, 0, 0}, {kRed, kGreen}, 3, 2), 1, 0, 0, 0);
    EXPECT_FALSE(ZtTestDecodeAndDiscard(Encode(t_rle)));
    // Truncated anywhere.
    std::vector<uint8_t> t_good = Encode(Indexed(8, {1, 0, 0, 0, 0, 1, 0, 0}, {kRed, kGreen}));
    // The file has 70 bytes: 14, 40, a palette of 8 and pixels of 8. Cutting at 1, 8, 15 and so on
    // to 64 lands in each of these parts.
    for (size_t t_cut = 1; t_cut < t_good.size(); t_cut += 7)
        EXPECT_FALSE(
            ZtTestDecodeAndDiscard(std::vector<uint8_t>(t_good.begin(), t_good.begin() + long(t_cut))))
            << t_cut;
}

TEST(BmpCodecTest, Writes)
{
    struct Case
    {
        uint32_t colours;
        uint16_t depth;
        uint32_t offset;
    };
    // The offset is 54 plus four bytes per palette entry: 2 colours give 62 and 17 give 122. A
    // single colour still takes one bit and one entry, and 300 colours need no palette.
    const Case kCases[] = {{2, 1, 62}, {1, 1, 58}, {16, 4, 118}, {17, 8, 54 + 17 * 4}, {300, 24, 54}};
    for (const Case& t_case : kCases) {
        std::vector<uint32_t> t_pixels;
        // 43 by 7 is 301 pixels, and the odd width makes rows need padding: 129 bytes become 132
        // at 24 bits. The factor is odd, so 300 colours stay distinct; from 255 on the product
        // carries past 24 bits, but only into alpha bits that are already set.
        for (uint32_t i = 0; i < 301; i++)
            t_pixels.push_back(0xFF000000 | (i % t_case.colours) * 0x010203);
        ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(43, 7, t_pixels);
        uint32_t t_count = 0;
        std::vector<uint8_t> t_bytes = ZtTestWrite([&](ZtSystemFileHandle* stream) {
            // The count the writer reports must equal the bytes that reached the stream.
            return ZtImageBitmapWriteBmp(t_bitmap, stream, t_count) && t_count == ZtFileGetSize(stream);
        });
        // Guards the fixed offsets read next: file size at 2, pixel offset at 10, depth at 28.
        ASSERT_GT(t_bytes.size(), 54u);
        EXPECT_EQ(t_bytes[28] | t_bytes[29] << 8, t_case.depth) << t_case.colours;
        EXPECT_EQ(uint32_t(t_bytes[10] | t_bytes[11] << 8), t_case.offset) << t_case.colours;
        EXPECT_EQ(uint32_t(t_bytes[2] | t_bytes[3] << 8 | t_bytes[4] << 16), t_bytes.size());
        ZtTestDecoded t_decoded;
        ASSERT_TRUE(ZtTestDecode(t_bytes, t_decoded));
        EXPECT_EQ(ZtTestPixels(t_decoded.bitmap()), t_pixels) << t_case.colours;
        ZtImageBitmapDestroy(t_bitmap);
    }
}

TEST(BmpCodecTest, FailsCleanlyAtEachAllocation)
{
    // These are the "1 bit" and "run-length 8" rows: one plain indexed image and one compressed.
    for (const ReadCase& t_case : {kReadCases[6], kReadCases[15]}) {
        std::vector<uint8_t> t_bytes = Encode(t_case.bmp);
        ZtTestFailEachAllocation([&] { return ZtTestDecodeAndDiscard(t_bytes); });
    }
}

TEST(BmpCodecTest, WritingFailsCleanlyAtEachAllocation)
{
    // A few colours are written through an index, too many for one as whole pixels.
    for (uint32_t t_colours : {3u, 300u}) {
        std::vector<uint32_t> t_pixels;
        // 7 shares no factor with 300, so 320 pixels run through all 300 values, more than an
        // index of 256 can hold.
        for (uint32_t i = 0; i < 320; i++)
            t_pixels.push_back(0xFF000000 | (i * 7 % t_colours) * 0x0103);
        ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(20, 16, t_pixels);
        // An empty output counts as a failed run, so the write succeeds only if bytes came out.
        ZtTestFailEachAllocation([&] {
            return !ZtTestWrite([&](ZtSystemFileHandle* stream) {
                        uint32_t t_count = 0;
                        return ZtImageBitmapWriteBmp(t_bitmap, stream, t_count);
                    }).empty();
        });
        ZtImageBitmapDestroy(t_bitmap);
    }
}

} // namespace
