// Format recognition, metafile sizes, the loader base and the import of streams.

#include "engine/graphics/codecs/image_loader.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/controls/compressed_bitmap.h"
#include "engine/graphics/codecs/image_limits.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/codec_test_support.h"

namespace {

// Pads with spaces up to pad_to and never shortens. The default of 64 keeps short magics such as
// "P0" above the eight bytes that recognition needs; a pad_to of 0 leaves the text exactly as
// given. A literal passed here ends at its first zero byte, so data with zeros has to be built
// another way.
std::vector<uint8_t> Bytes(const std::string& text, size_t pad_to = 64)
{
    std::vector<uint8_t> t_bytes(text.begin(), text.end());
    if (t_bytes.size() < pad_to) t_bytes.resize(pad_to, ' ');
    return t_bytes;
}

// Writes the low 16 bits of value at the given offset, so 0x1234 becomes 34 12, or 12 34 when
// big-endian. The vector must already reach past at + 1, since nothing is resized.
void Put16(std::vector<uint8_t>& bytes, size_t at, uint32_t value, bool big_endian = false)
{
    bytes[at] = uint8_t(big_endian ? value >> 8 : value);
    bytes[at + 1] = uint8_t(big_endian ? value : value >> 8);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

// Builds the start of a placeable metafile: the key, then the bounds from offset 6 and the units
// per inch at 14, all little-endian. Negative coordinates are stored in two's complement, so -100
// becomes 0xFF9C and the reader has to treat the field as signed.
std::vector<uint8_t> PlaceableWmf(int left, int top, int right, int bottom, int units)
{
    std::vector<uint8_t> t_bytes(64, 0);
    Put32(t_bytes, 0, 0x9AC6CDD7);
    Put16(t_bytes, 6, uint16_t(left));
    Put16(t_bytes, 8, uint16_t(top));
    Put16(t_bytes, 10, uint16_t(right));
    Put16(t_bytes, 12, uint16_t(bottom));
    Put16(t_bytes, 14, uint16_t(units));
    return t_bytes;
}

// Fills in just the fields that recognition and sizing need: the record type, the signature at 40,
// and the width and height at 72 and 76, which MetafileSizes expects back unchanged.
std::vector<uint8_t> Emf(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> t_bytes(96, 0);
    Put32(t_bytes, 0, 1);
    Put32(t_bytes, 40, 0x464D4520);
    Put32(t_bytes, 72, width);
    Put32(t_bytes, 76, height);
    return t_bytes;
}

// The frame is stored big-endian in the order top, left, bottom, right, so the width comes from
// the second and fourth values. With the header, 512 zero bytes go in front and the picture starts
// at offset 512 of 576 bytes.
std::vector<uint8_t> Pict(uint32_t top, uint32_t left, uint32_t bottom, uint32_t right, bool with_header)
{
    std::vector<uint8_t> t_bytes(64, 0);
    Put16(t_bytes, 2, top, true);
    Put16(t_bytes, 4, left, true);
    Put16(t_bytes, 6, bottom, true);
    Put16(t_bytes, 8, right, true);
    t_bytes[10] = 0x00;
    t_bytes[11] = 0x11;
    t_bytes[12] = 0x02;
    t_bytes[13] = 0xFF;
    t_bytes[0] = 0x01; // a picture size word, so the data does not start with eight zero bytes
    if (with_header) t_bytes.insert(t_bytes.begin(), 512, 0);
    return t_bytes;
}

// recognised is the return value of the sniffing call and not whether a format was found: it is
// false when the data is shorter than eight bytes, and format is then not compared.
struct SniffCase
{
    const char* name;
    std::vector<uint8_t> bytes;
    bool recognised;
    uint32_t format;
};

// Data of eight bytes or more gives true, with kZtImageFormatUnknown when nothing matches. The
// filler after a hex escape is no hex digit, because the escape would swallow it. The last two
// rows separate a search behind 512 zeros that finds no PICT from one that runs out of data.
const SniffCase kSniffCases[] = {
    {"GIF87a", Bytes("GIF87a"), true, kZtImageFormatGif},
    {"GIF89a", Bytes("GIF89a"), true, kZtImageFormatGif},
    {"GIF88a falls through", Bytes("GIF88a"), true, kZtImageFormatUnknown},
    {"PNG needs four bytes", Bytes("\x89PNGxxxx"), true, kZtImageFormatPng},
    {"JPEG needs two bytes", Bytes("\xFF\xD8zzzz"), true, kZtImageFormatJpeg},
    {"BMP", Bytes("BMxxxxxx"), true, kZtImageFormatBmp},
    {"XBM", Bytes("#define x_width 8"), true, kZtImageFormatXbm},
    {"XPM", Bytes("/* XPM */"), true, kZtImageFormatXpm},
    {"P1", Bytes("P1\n1 1\n1"), true, kZtImageFormatNetPbm},
    {"P6", Bytes("P6\n1 1\n255"), true, kZtImageFormatNetPbm},
    {"P7 is not known", Bytes("P7\nWIDTH 1"), true, kZtImageFormatUnknown},
    {"P0 is not known", Bytes("P0"), true, kZtImageFormatUnknown},
    {"text", Bytes("hello world"), true, kZtImageFormatUnknown},
    {"seven bytes", {'G', 'I', 'F', '8', '9', 'a', 0}, false, 0},
    {"empty", {}, false, 0},
    {"exactly eight bytes", {'B', 'M', 0, 0, 0, 0, 0, 0}, true, kZtImageFormatBmp},
    {"placeable WMF", PlaceableWmf(0, 0, 2880, 1440, 1440), true, kZtImageFormatMetafile},
    {"WMF with no units per inch", PlaceableWmf(0, 0, 2880, 1440, 0), true, kZtImageFormatUnknown},
    {"WMF upside down", PlaceableWmf(100, 0, 0, 10, 72), true, kZtImageFormatUnknown},
    {"EMF", Emf(640, 480), true, kZtImageFormatMetafile},
    {"PICT", Pict(0, 0, 20, 30, false), true, kZtImageFormatMetafile},
    {"PICT behind its header", Pict(0, 0, 20, 30, true), true, kZtImageFormatMetafile},
    {"zeros without a PICT", std::vector<uint8_t>(600, 0), true, kZtImageFormatUnknown},
    {"PICT header cut short", std::vector<uint8_t>(520, 0), true, kZtImageFormatUnknown},
};

class ImageSniffTest : public ::testing::TestWithParam<SniffCase>
{};

TEST_P(ImageSniffTest, Recognises)
{
    const SniffCase& t_case = GetParam();
    ZtSystemFileHandle* t_stream = ZtFileCreateMemoryReader(t_case.bytes.data(), t_case.bytes.size());
    uint32_t t_format = 99;
    EXPECT_EQ(ZtImageSniffFormat(t_stream, t_format), t_case.recognised) << t_case.name;
    if (t_case.recognised) {
        EXPECT_EQ(t_format, t_case.format) << t_case.name;
        // The stream stands where it started, except behind a PICT's header.
        bool t_behind_header = t_case.format == kZtImageFormatMetafile && t_case.bytes.size() > 512;
        // The PICT with a header is the one metafile in the table longer than 512 bytes, so it
        // alone expects the stream at 512, where the picture itself begins. The rest must be
        // rewound so that a loader can start at the magic.
        EXPECT_EQ(ZtFileTell(t_stream), t_behind_header ? 512 : 0) << t_case.name;
    }
    ZtFileClose(t_stream);
}

INSTANTIATE_TEST_SUITE_P(Magics, ImageSniffTest, ::testing::ValuesIn(kSniffCases));

TEST(ImageLoaderTest, MetafileSizes)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        uint32_t width, height;
    };
    // Sizes are in points, 72 to the inch. 2880 units at 1440 per inch are 2 inches, hence 144. At
    // 1000 per inch, 200 units give 14.4 and 100 give 7.2, rounded up to 15 and 8. The PICT frame
    // gives 220 - 20 = 200 by 110 - 10 = 100, with or without its header.
    const Case kCases[] = {
        {PlaceableWmf(0, 0, 2880, 1440, 1440), 144, 72},
        {PlaceableWmf(-100, -50, 100, 50, 1000), 15, 8}, // fractions count as a whole point
        {Emf(640, 480), 640, 480},
        {Pict(10, 20, 110, 220, false), 200, 100},
        {Pict(10, 20, 110, 220, true), 200, 100},
    };
    for (const Case& t_case : kCases) {
        ZtSystemFileHandle* t_stream = ZtFileCreateMemoryReader(t_case.bytes.data(), t_case.bytes.size());
        uint32_t t_width = 0, t_height = 0;
        EXPECT_TRUE(ZtImageDetectMetafile(t_stream, t_width, t_height));
        EXPECT_EQ(t_width, t_case.width);
        EXPECT_EQ(t_height, t_case.height);
        ZtFileClose(t_stream);
    }
}

TEST(ImageLoaderTest, FormatsToCompression)
{
    // Indexed by format code; entry 0 is a filler, because formats 0 and 5 to 9 have no
    // compression kind and the conversion returns false for them.
    const uint32_t kKinds[] = {0, 0x20000, 0x60000, 0x40000, 0x400000};
    for (uint32_t t_format = 0; t_format <= 9; t_format++) {
        uint32_t t_kind = 7;
        bool t_known = t_format >= 1 && t_format <= 4;
        EXPECT_EQ(ZtImageFormatToCompression(t_format, t_kind), t_known);
        if (t_known) {
            EXPECT_EQ(t_kind, kKinds[t_format]);
        }
    }
    ZtImageLoader* t_loader = nullptr;
    // Metafiles are recognised and measured but have no loader, so creating one fails just as it
    // does for the code 10.
    EXPECT_FALSE(ZtImageLoaderCreate(nullptr, kZtImageFormatMetafile, t_loader));
    EXPECT_FALSE(ZtImageLoaderCreate(nullptr, 10, t_loader));
}

TEST(ImageLoaderTest, GeometryCaps)
{
    EXPECT_TRUE(ZtImageCheckGeometry(1, 1));
    EXPECT_TRUE(ZtImageCheckGeometry(32767, 1));
    EXPECT_FALSE(ZtImageCheckGeometry(0, 5));
    EXPECT_FALSE(ZtImageCheckGeometry(5, 0));
    EXPECT_FALSE(ZtImageCheckGeometry(32768, 1));
    EXPECT_FALSE(ZtImageCheckGeometry(1, uint64_t(1) << 40));
    // The pixel limit is a global, so it is saved here and put back at the end. It is inclusive:
    // 10 × 10 = 100 passes and 10 × 11 = 110 does not. The checks above show that each side must
    // also lie between 1 and 32767.
    uint64_t t_limit = g_imageDecodePixelLimit;
    g_imageDecodePixelLimit = 100;
    EXPECT_TRUE(ZtImageCheckGeometry(10, 10));
    EXPECT_FALSE(ZtImageCheckGeometry(10, 11));
    g_imageDecodePixelLimit = t_limit;
}

TEST(ImageLoaderTest, ImportKeepsEncodedDataAsARecord)
{
    ZtTestPngSpec t_spec;
    t_spec.rows = {1, 2, 3};
    std::vector<uint8_t> t_png = ZtTestEncodePng(t_spec);
    struct Case
    {
        std::vector<uint8_t> bytes;
        uint32_t kind;
        uint32_t width, height;
        size_t offset; // where the record's data starts in the bytes
    };
    // PNG and GIF records carry a size of 0 × 0, while metafile records carry the size from their
    // header. The GIF is a magic followed by spaces, which shows that the import keeps encoded
    // data without decoding it. For the PICT the 512-byte header is dropped, so the record starts
    // at the picture.
    const Case kCases[] = {
        {t_png, 0x60000, 0, 0, 0},
        {Bytes("GIF89a"), 0x20000, 0, 0, 0},
        {PlaceableWmf(0, 0, 2880, 1440, 1440), 0x400000, 144, 72, 0},
        {Pict(0, 0, 20, 30, true), 0x400000, 30, 20, 512},
    };
    for (const Case& t_case : kCases) {
        ZtSystemFileHandle* t_stream = ZtFileCreateMemoryReader(t_case.bytes.data(), t_case.bytes.size());
        int16_t t_hot[2] = {-5, -5};
        ZtStringRef t_name = nullptr;
        ZtCompressedBitmap* t_record = nullptr;
        ZtImageBitmap* t_bitmap = nullptr;
        ASSERT_TRUE(ZtImageImportFromStream(t_stream, nullptr, t_hot, t_name, t_record, t_bitmap));
        // Encoded data comes back as a record with a null bitmap, so a caller has to look at which
        // of the two was filled.
        ASSERT_NE(t_record, nullptr);
        EXPECT_EQ(t_bitmap, nullptr);
        EXPECT_EQ(t_hot[0], -5); // not written for encoded data
        EXPECT_TRUE(ZtStringIsEmpty(t_name));
        EXPECT_EQ(t_record->kind, t_case.kind);
        EXPECT_EQ(t_record->width, t_case.width);
        EXPECT_EQ(t_record->height, t_case.height);
        EXPECT_EQ(std::vector<uint8_t>(t_record->data, t_record->data + t_record->size),
                  std::vector<uint8_t>(t_case.bytes.begin() + t_case.offset, t_case.bytes.end()));
        // The copy has to be released by itself, so record and copy are freed separately.
        ZtCompressedBitmap* t_copy = nullptr;
        ASSERT_TRUE(ZtCompressedBitmapCopy(t_record, t_copy));
        EXPECT_EQ(t_copy->size, t_record->size);
        ZtCompressedBitmapFree(t_copy);
        ZtCompressedBitmapFree(t_record);
        ZtValueRelease(t_name);
        ZtFileClose(t_stream);
    }
    ZtTestFailEachAllocation([&] {
        // Each run opens its own reader, since an earlier run may have stopped anywhere in the
        // data. The record, name and stream are released whether or not the import succeeded.
        ZtSystemFileHandle* t_stream = ZtFileCreateMemoryReader(t_png.data(), t_png.size());
        int16_t t_hot[2];
        ZtStringRef t_name = nullptr;
        ZtCompressedBitmap* t_record = nullptr;
        ZtImageBitmap* t_bitmap = nullptr;
        bool t_ok = ZtImageImportFromStream(t_stream, nullptr, t_hot, t_name, t_record, t_bitmap);
        ZtCompressedBitmapFree(t_record);
        ZtValueRelease(t_name);
        ZtFileClose(t_stream);
        return t_ok;
    });
}

TEST(ImageLoaderTest, ApplyMask)
{
    ZtImageBitmap* t_image = ZtTestMakeBitmap(3, 1, {0xFF112233, 0xFF445566, 0xFF778899});
    // Only pure white shows a pixel: 0xFFFFFFFE, one step off in blue, hides it just as black
    // does. Hidden pixels keep their colour and lose their alpha, so 0xFF778899 becomes
    // 0x00778899.
    ZtImageBitmap* t_mask = ZtTestMakeBitmap(3, 1, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFE});
    ASSERT_TRUE(ZtImageApplyMask(t_image, t_mask));
    EXPECT_EQ(ZtTestPixels(t_image), (std::vector<uint32_t>{0xFF112233, 0x00445566, 0x00778899}));
    EXPECT_TRUE(t_image->has_mask);
    // A mask of another size is refused; here it is one pixel narrower than the image.
    ZtImageBitmap* t_small = ZtTestMakeBitmap(2, 1, {0, 0});
    EXPECT_FALSE(ZtImageApplyMask(t_image, t_small));
    ZtImageBitmapDestroy(t_small);
    ZtImageBitmapDestroy(t_mask);
    ZtImageBitmapDestroy(t_image);
}

// A bitmap file header and a 40-byte info header of a plain image, with no colour table and no rows.
std::vector<uint8_t> BmpHeader(uint32_t width, uint32_t height, uint32_t bits, uint32_t pad)
{
    // The two headers take 14 + 40 = 54 bytes. pad adds zeros behind them, for instance 1024 for
    // the 256 four-byte entries of an 8-bit colour table.
    std::vector<uint8_t> t_bytes(54 + pad, 0);
    t_bytes[0] = 'B';
    t_bytes[1] = 'M';
    Put32(t_bytes, 14, 40);
    Put32(t_bytes, 18, width);
    Put32(t_bytes, 22, height);
    Put16(t_bytes, 26, 1);
    Put16(t_bytes, 28, bits);
    return t_bytes;
}

TEST(ImageLoaderTest, HeadersWithoutTheirPixelDataAllocateNoImage)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocations are not counted in this build";
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The headers are valid and within the geometry caps, but the pixel data is missing or too
    // short. The PGM has a maximum above 255, so it uses two bytes per sample and needs 2 × 2 × 2
    // = 8 bytes where 6 follow. The text cases pass a pad_to of 0, because padding would count as
    // data.
    const Case kCases[] = {
        {"24-bit BMP of 4000 x 4000", BmpHeader(4000, 4000, 24, 0)},
        {"8-bit BMP with its colour table only", BmpHeader(4000, 4000, 8, 1024)},
        {"raw PPM", Bytes("P6 4000 4000 255\n", 0)},
        {"raw 16-bit PGM one row short", Bytes("P5 2 2 1000\n\x01\x02\x03\x04\x05\x06", 0)},
        {"raw PBM", Bytes("P4 4000 4000\n", 0)},
        {"plain PPM", Bytes("P3 4000 4000 255\n1 2 3\n", 0)},
        {"XBM", Bytes("#define a_width 4000\n#define a_height 4000\nstatic char a_bits[] = {\n0x01 };\n", 0)},
        {"XPM",
         Bytes("/* XPM */\nstatic char *a[] = {\n\"2000 30000 1 1\",\n\"a c #FF0000\",\n\"aaaa\"\n};\n", 0)},
    };
    for (const Case& t_case : kCases) {
        ZtSystemFileHandle* t_stream = ZtFileCreateMemoryReader(t_case.bytes.data(), t_case.bytes.size());
        ZtImageLoader* t_loader = nullptr;
        ASSERT_TRUE(ZtImageLoaderCreateForStream(t_stream, t_loader)) << t_case.name;
        uint32_t t_width, t_height;
        ASSERT_TRUE(t_loader->GetGeometry(t_width, t_height)) << t_case.name;
        // Placed after GetGeometry, so the count read below covers TakeFrames alone. A count of 0
        // means the loader compared the header with the data at hand before asking for memory for
        // the image.
        ZtMemoryDebugFailAt(0);
        ZtBitmapFrame* t_frames = nullptr;
        uint32_t t_count = 0;
        EXPECT_FALSE(t_loader->TakeFrames(t_frames, t_count)) << t_case.name;
        EXPECT_EQ(ZtMemoryDebugAllocationCount(), 0u) << t_case.name;
        // The loader goes before the stream it was created on.
        delete t_loader;
        ZtFileClose(t_stream);
    }
}

TEST(ImageLoaderTest, FailedLoadersStayFailed)
{
    // The eight-byte PNG signature is intact, so a loader is created; what follows is no valid
    // chunk, so the first read of the header fails.
    std::vector<uint8_t> t_bytes = Bytes("\x89PNG\r\n\x1A\nbroken");
    ZtSystemFileHandle* t_stream = ZtFileCreateMemoryReader(t_bytes.data(), t_bytes.size());
    ZtImageLoader* t_loader = nullptr;
    ASSERT_TRUE(ZtImageLoaderCreateForStream(t_stream, t_loader));
    uint32_t t_width, t_height;
    EXPECT_FALSE(t_loader->GetGeometry(t_width, t_height));
    // The position after the first failure is the reference. Later calls must report failure
    // without reading on, because a loader that tried again from the middle of the data could take
    // it for a new header.
    int64_t t_position = ZtFileTell(t_stream);
    EXPECT_FALSE(t_loader->GetGeometry(t_width, t_height));
    ZtBitmapFrame* t_frames = nullptr;
    uint32_t t_count = 0;
    EXPECT_FALSE(t_loader->TakeFrames(t_frames, t_count));
    EXPECT_EQ(ZtFileTell(t_stream), t_position);
    delete t_loader;
    ZtFileClose(t_stream);
}

} // namespace
