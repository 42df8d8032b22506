// The JPEG loader and writer: orientations, CMYK with and without the Adobe marker, ICC pieces,
// density, the end of the data, and writing.

#include "engine/graphics/codecs/jpeg_codec.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/support/alloc_failure.h"
#include "tests/support/codec_test_support.h"

namespace {

// Within JPEG's loss of the expected opaque colour.
bool Near(uint32_t pixel, uint32_t expected)
{
    // Alpha is outside the tolerance: a JPEG has none, so a decoded pixel must be fully opaque.
    if ((pixel >> 24) != 0xFF) return false;
    for (int t_shift = 0; t_shift < 24; t_shift += 8)
        if (std::abs(int((pixel >> t_shift) & 0xFF) - int((expected >> t_shift) & 0xFF)) > 40) return false;
    return true;
}

// Black, white, red and blue. Any two of them differ by 255 in at least one channel, far more than
// the 40 that Near allows, so a quadrant in the wrong place can't pass for the right one.
constexpr uint32_t kA = 0xFF000000, kB = 0xFFFFFFFF, kC = 0xFFFF0000, kD = 0xFF0000FF;

// 32 × 16: quadrants A (top left), B, C, D of 16 × 8 each.
ZtTestJpegSpec Quadrants()
{
    ZtTestJpegSpec t_spec;
    // The quadrant edges fall on multiples of 8, JPEG's block size, which keeps the colours from
    // bleeding into each other within a block. Width and height differ so that a swap of the sides
    // shows.
    t_spec.width = 32;
    t_spec.height = 16;
    for (uint32_t y = 0; y < 16; y++)
        for (uint32_t x = 0; x < 32; x++) {
            // For example, x = 20 and y = 3 lie in the top right and give kB. The colour is then
            // split into red, green and blue samples, and its alpha is dropped.
            uint32_t t_colour = y < 8 ? (x < 16 ? kA : kB) : (x < 16 ? kC : kD);
            t_spec.samples.push_back(uint8_t(t_colour >> 16));
            t_spec.samples.push_back(uint8_t(t_colour >> 8));
            t_spec.samples.push_back(uint8_t(t_colour));
        }
    return t_spec;
}

struct OrientationCase
{
    uint16_t orientation;
    bool little_endian;
    uint32_t quadrants[4]; // top left, top right, bottom left, bottom right as shown
};

// Read from the stored layout A B over C D. Orientation 6 is a quarter turn clockwise, which
// brings the bottom left C to the top left and gives C A over D B. Orientation 5 mirrors along the
// main diagonal and gives A C over B D. Both byte orders occur, so the Exif reader has to follow
// the one declared.
const OrientationCase kOrientationCases[] = {
    {1, true, {kA, kB, kC, kD}}, {2, true, {kB, kA, kD, kC}},  {3, false, {kD, kC, kB, kA}},
    {4, true, {kC, kD, kA, kB}}, {5, false, {kA, kC, kB, kD}}, {6, true, {kC, kA, kD, kB}},
    {7, true, {kD, kB, kC, kA}}, {8, false, {kB, kD, kA, kC}},
};

class JpegOrientationTest : public ::testing::TestWithParam<OrientationCase>
{};

TEST_P(JpegOrientationTest, TurnsUpright)
{
    const OrientationCase& t_case = GetParam();
    ZtTestJpegSpec t_spec = Quadrants();
    // 0xE1 is the APP1 marker, in which JPEG files carry their Exif block.
    t_spec.markers.push_back({0xE1, ZtTestExifOrientation(t_case.orientation, t_case.little_endian)});
    ZtTestDecoded t_decoded;
    ASSERT_TRUE(ZtTestDecode(ZtTestEncodeJpeg(t_spec), t_decoded));
    // Orientations 5 to 8 include a quarter turn, so 32 × 16 is shown as 16 × 32. The geometry
    // reported before decoding and the bitmap itself must agree on this.
    bool t_swapped = t_case.orientation >= 5;
    uint32_t w = t_swapped ? 16 : 32, h = t_swapped ? 32 : 16;
    EXPECT_EQ(t_decoded.width, w);
    EXPECT_EQ(t_decoded.height, h);
    const ZtImageBitmap* t_bitmap = t_decoded.bitmap();
    ASSERT_EQ(t_bitmap->width, w);
    ASSERT_EQ(t_bitmap->height, h);
    EXPECT_FALSE(t_bitmap->has_mask);
    // The middle of each quadrant, away from the edges where JPEG's loss is greatest. For 32 × 16
    // these are (8, 4), (24, 4), (8, 12) and (24, 12).
    const uint32_t t_points[4][2] = {
        {w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(
            Near(ZtImageBitmapGetPixel(t_bitmap, t_points[i][0], t_points[i][1]), t_case.quadrants[i]))
            << "orientation " << t_case.orientation << " quadrant " << i << " "
            << ZtImageBitmapGetPixel(t_bitmap, t_points[i][0], t_points[i][1]);
}

INSTANTIATE_TEST_SUITE_P(Orientations, JpegOrientationTest, ::testing::ValuesIn(kOrientationCases));

TEST(JpegCodecTest, ExifBlocksThatDoNotHoldTogetherGiveNoOrientation)
{
    // An intact block to start from. Each damaged version below is a fresh copy of it with a
    // single field spoiled, so a result of 0, meaning no orientation, can be put down to that
    // field.
    std::vector<uint8_t> t_good = ZtTestExifOrientation(6, true);
    EXPECT_EQ(ZtJpegParseExifOrientation(t_good.data(), uint32_t(t_good.size())), 6u);
    // The Exif prefix of 6 bytes and the TIFF header of 8 need 14 bytes, so 13 cut the directory
    // offset short.
    EXPECT_EQ(ZtJpegParseExifOrientation(t_good.data(), 13), 0u);
    std::vector<uint8_t> t_bad = t_good;
    t_bad[10] = 0xF8; // directory offset far beyond the data
    t_bad[13] = 0xFF;
    EXPECT_EQ(ZtJpegParseExifOrientation(t_bad.data(), uint32_t(t_bad.size())), 0u);
    t_bad = t_good;
    t_bad[14] = 200; // more entries than the data holds
    EXPECT_EQ(ZtJpegParseExifOrientation(t_bad.data(), uint32_t(t_bad.size())), 0u);
    t_bad = t_good;
    t_bad[8] = 41; // not the TIFF magic
    EXPECT_EQ(ZtJpegParseExifOrientation(t_bad.data(), uint32_t(t_bad.size())), 0u);
    t_bad = t_good;
    t_bad[24] = 9; // no such orientation
    EXPECT_EQ(ZtJpegParseExifOrientation(t_bad.data(), uint32_t(t_bad.size())), 0u);
}

std::vector<uint8_t> IccPiece(uint8_t number, uint8_t count, std::vector<uint8_t> bytes)
{
    // Twelve bytes of identifier, including its closing zero, then the number of this piece,
    // counted from 1, and the total number of pieces.
    const uint8_t t_header[] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, number, count};
    bytes.insert(bytes.begin(), std::begin(t_header), std::end(t_header));
    return bytes;
}

TEST(JpegCodecTest, JoinsIccPiecesInOrder)
{
    struct Case
    {
        std::vector<std::vector<uint8_t>> pieces;
        std::vector<uint8_t> expected;
    };
    // A profile is used only when its pieces are numbered 1 to count, each present once and all
    // naming the same count. They may arrive in any order: 1, 3, 2 are joined as 1, 2, 3.
    const Case kCases[] = {
        {{IccPiece(1, 3, {1, 2}), IccPiece(3, 3, {5}), IccPiece(2, 3, {3, 4})}, {1, 2, 3, 4, 5}},
        {{IccPiece(1, 3, {1}), IccPiece(3, 3, {3})}, {}}, // piece 2 missing
        {{IccPiece(1, 2, {1}), IccPiece(1, 2, {1})}, {}}, // piece twice
        {{IccPiece(1, 2, {1}), IccPiece(2, 3, {2})}, {}}, // counts differ
        {{IccPiece(0, 1, {1})}, {}},                      // piece 0
        {{IccPiece(1, 1, {})}, {}},                       // nothing in it
        {{{'I', 'C', 'C'}, IccPiece(1, 1, {7})}, {7}},    // other APP2 data skipped
    };
    for (const Case& t_case : kCases) {
        std::vector<ZtJpegMarkerBytes> t_markers;
        // The markers point into the pieces of t_case, so nothing is copied and the pieces must
        // outlive the join.
        for (const auto& t_piece : t_case.pieces)
            t_markers.push_back({t_piece.data(), uint32_t(t_piece.size())});
        uint8_t* t_bytes = nullptr;
        uint32_t t_length = 0;
        // An inconsistent set of pieces is no error: the call still returns true and yields a
        // length of 0, so the image can be decoded without a profile. The joined buffer belongs to
        // the caller and is released below.
        ASSERT_TRUE(ZtJpegJoinIccProfile(t_markers.data(), uint32_t(t_markers.size()), t_bytes, t_length));
        EXPECT_EQ(std::vector<uint8_t>(t_bytes, t_bytes + t_length), t_case.expected);
        ZtMemoryDeallocate(t_bytes);
    }
    // A whole file with its profile in two pieces decodes.
    ZtTestJpegSpec t_spec = Quadrants();
    t_spec.markers = {{0xE2, IccPiece(2, 2, {9, 9})}, {0xE2, IccPiece(1, 2, {8})}};
    EXPECT_TRUE(ZtTestDecodeAndDiscard(ZtTestEncodeJpeg(t_spec)));
}

TEST(JpegCodecTest, CmykWithAndWithoutAdobe)
{
    // Samples C, M, Y, K = 0, 255, 255, 0 (red when taken as they are).
    for (bool t_adobe : {false, true}) {
        ZtTestJpegSpec t_spec;
        t_spec.components = 4;
        t_spec.adobe = t_adobe;
        // No cyan leaves red at full strength, while full magenta and yellow take away green and
        // blue, so the plain reading is red. The inverted reading has full black ink, which gives
        // black whatever the other inks are.
        for (int i = 0; i < 64; i++)
            t_spec.samples.insert(t_spec.samples.end(), {0, 255, 255, 0});
        ZtTestDecoded t_decoded;
        ASSERT_TRUE(ZtTestDecode(ZtTestEncodeJpeg(t_spec), t_decoded));
        // Adobe files store inverted samples: 255, 0, 0, 255 is full black ink.
        uint32_t t_expected = t_adobe ? 0xFF000000 : 0xFFFF0000;
        EXPECT_TRUE(Near(ZtImageBitmapGetPixel(t_decoded.bitmap(), 3, 3), t_expected))
            << t_adobe << " " << ZtImageBitmapGetPixel(t_decoded.bitmap(), 3, 3);
    }
}

TEST(JpegCodecTest, Density)
{
    struct Case
    {
        int unit;
        uint16_t x;
        bool has_density;
        double density;
    };
    // Unit 2 is dots per centimetre: 28 × 2.54 = 71.12, which is kept as 71. Unit 1 is dots per
    // inch and is taken over as it is. Unit 0 gives just a pixel aspect ratio, so no density is
    // reported.
    const Case kCases[] = {{2, 28, true, 71}, {1, 300, true, 300}, {0, 1, false, 0}};
    for (const Case& t_case : kCases) {
        ZtTestJpegSpec t_spec = Quadrants();
        t_spec.density_unit = t_case.unit;
        t_spec.x_density = t_case.x;
        ZtTestDecoded t_decoded;
        ASSERT_TRUE(ZtTestDecode(ZtTestEncodeJpeg(t_spec), t_decoded));
        EXPECT_EQ((t_decoded.metadata.flags & kZtImageMetadataHasDensity) != 0, t_case.has_density);
        if (t_case.has_density) {
            EXPECT_EQ(t_decoded.metadata.density, t_case.density);
        }
    }
}

TEST(JpegCodecTest, EndOfData)
{
    for (bool t_progressive : {false, true}) {
        ZtTestJpegSpec t_spec = Quadrants();
        t_spec.progressive = t_progressive;
        std::vector<uint8_t> t_bytes = ZtTestEncodeJpeg(t_spec);
        ASSERT_TRUE(ZtTestDecodeAndDiscard(t_bytes));
        // Only the final marker missing: still decodes.
        std::vector<uint8_t> t_no_end(t_bytes.begin(), t_bytes.end() - 2);
        EXPECT_TRUE(ZtTestDecodeAndDiscard(t_no_end)) << t_progressive;
        // Ending in a scan or in the header fails. (A progressive file cut between two scans is a
        // complete image of fewer scans, so its cut goes into the middle of the first scan.)
        size_t t_first_scan = 0;
        // Looks for the first start-of-scan marker, 0xFF 0xDA, and stops at it because
        // t_first_scan is no longer 0.
        for (size_t i = 0; i + 1 < t_bytes.size() && t_first_scan == 0; i++)
            if (t_bytes[i] == 0xFF && t_bytes[i + 1] == 0xDA) t_first_scan = i;
        size_t t_middle = t_progressive ? t_first_scan + 40 : t_bytes.size() / 2;
        // The cuts fall near the end of the scan, in its middle, and at 30 and 3 bytes, before any
        // scan. For a progressive file the first cut is the same as the second.
        for (size_t t_cut :
             {t_progressive ? t_middle : t_bytes.size() - 40, t_middle, size_t(30), size_t(3)}) {
            std::vector<uint8_t> t_short(t_bytes.begin(), t_bytes.begin() + t_cut);
            // The library's warnings about the damage stay off standard error.
            testing::internal::CaptureStderr();
            EXPECT_FALSE(ZtTestDecodeAndDiscard(t_short)) << t_progressive << " " << t_cut;
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << t_progressive << " " << t_cut;
        }
    }
}

TEST(JpegCodecTest, WritesAtTheQualityWithDensity)
{
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(2, 2, {kA, kB, kC, kD});
    // JPEG stores density as a whole number, so 72.9 is cut down to the 72 expected below and not
    // rounded to 73.
    ZtImageMetadata t_metadata = {kZtImageMetadataHasDensity, 72.9};
    uint32_t t_count = 0;
    std::vector<uint8_t> t_bytes = ZtTestWrite([&](ZtSystemFileHandle* stream) {
        // Comparing the count inside the closure turns a wrong count into a failed write, which
        // leaves t_bytes empty and stops the test.
        return ZtImageBitmapWriteJpeg(t_bitmap, &t_metadata, stream, t_count) &&
               t_count == ZtFileGetSize(stream);
    });
    ASSERT_FALSE(t_bytes.empty());
    ZtTestDecoded t_decoded;
    ASSERT_TRUE(ZtTestDecode(t_bytes, t_decoded));
    EXPECT_EQ(t_decoded.metadata.density, 72.0);
    EXPECT_EQ(t_decoded.width, 2u);
    EXPECT_TRUE(Near(ZtImageBitmapGetPixel(t_decoded.bitmap(), 0, 0), kA));

    ZtImageBitmap* t_noise = nullptr;
    ASSERT_TRUE(ZtImageBitmapCreate(64, 64, t_noise));
    // The product wraps around in 32 bits, and its upper 24 bits give colours that jump from pixel
    // to pixel; alpha is forced to 0xFF. Noise like this compresses badly, so the quality makes a
    // clear difference in size.
    for (uint32_t i = 0; i < 64 * 64; i++)
        t_noise->pixels[i] = 0xFF000000 | (i * 2654435761u >> 8);
    // The quality is a global, so it is saved here and put back once both sizes are known.
    uint16_t t_previous = ZtGlobalJpegQuality;
    uint32_t t_sizes[2] = {};
    for (int i = 0; i < 2; i++) {
        ZtGlobalJpegQuality = i == 0 ? 10 : 100;
        ZtTestWrite([&](ZtSystemFileHandle* stream) {
            return ZtImageBitmapWriteJpeg(t_noise, nullptr, stream, t_sizes[i]);
        });
    }
    ZtGlobalJpegQuality = t_previous;
    EXPECT_LT(t_sizes[0], t_sizes[1]);
    ZtImageBitmapDestroy(t_noise);
    ZtImageBitmapDestroy(t_bitmap);
}

TEST(JpegCodecTest, FailsCleanlyAtEachAllocation)
{
    ZtTestJpegSpec t_spec = Quadrants();
    t_spec.markers.push_back({0xE1, ZtTestExifOrientation(6, true)});
    std::vector<uint8_t> t_bytes = ZtTestEncodeJpeg(t_spec);
    // A decode that succeeds is turned upright, however little memory the turning had.
    ZtTestFailEachAllocation([&] {
        ZtTestDecoded t_decoded;
        if (!ZtTestDecode(t_bytes, t_decoded)) return false;
        // The image is stored as 32 × 16 and orientation 6 turns it to 16 × 32. A decode that
        // reports success but hands back the stored layout therefore counts as a failure here.
        return t_decoded.bitmap()->width == 16 && t_decoded.bitmap()->height == 32;
    });
}

} // namespace
