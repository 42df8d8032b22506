// The XWD and NetPBM readers and the PPM and PBM writers: header limits, every depth and kind,
// comments, maximum values, import masks and the writers' exact bytes.

#include "engine/graphics/codecs/xwd_netpbm_codecs.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/controls/compressed_bitmap.h"
#include "engine/core/globals.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/codec_test_support.h"

namespace {

std::vector<uint8_t> Text(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Puts raw sample bytes behind a text header. The first part is taken by value, so it can be
// extended and returned without touching the caller's vector.
std::vector<uint8_t> Join(std::vector<uint8_t> first, const std::vector<uint8_t>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct PbmCase
{
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
    uint32_t width, height;
    std::vector<uint32_t> pixels;
};

// Builds one row whose red value is the column, with green and blue fixed. At width 100 the row
// takes 300 bytes.
std::vector<uint8_t> WideP6(uint32_t width)
{
    std::vector<uint8_t> t_bytes = Text("P6\n" + std::to_string(width) + " 1\n255\n");
    for (uint32_t x = 0; x < width; x++)
        t_bytes.insert(t_bytes.end(), {uint8_t(x), 0x80, 0xFF});
    return t_bytes;
}

std::vector<uint32_t> WideP6Pixels(uint32_t width)
{
    std::vector<uint32_t> t_pixels;
    // Red is the column, as in WideP6. Past column 255 the extra bits would fall into the alpha
    // byte, which is already 0xFF, so the result would still match the truncated byte written
    // there.
    for (uint32_t x = 0; x < width; x++)
        t_pixels.push_back(0xFF0080FF | x << 16);
    return t_pixels;
}

TEST(NetPbmCodecTest, Decodes)
{
    const uint32_t W = 0xFFFFFFFF, B = 0xFF000000;
    // Samples are scaled to 255 and rounded down: 5 of 10 is 127.5 and gives 0x7F. A maximum above
    // 255 means two bytes a sample, high byte first, so 0x01F4 is 500 of 1000 and also gives 0x7F.
    // In P1 and P4 a 1 is black; P4 rows start on a new byte, highest bit first, so 0xA0, 0x40
    // reads as 101 and 010. A comment inside a number doesn't end it: 25#x followed by 5 on the
    // next line is 255.
    const PbmCase kCases[] = {
        {"P1 tokens", Text("P1\n3 1\n0 1\n0\n"), true, 3, 1, {W, B, W}},
        {"P1 row without separators", Text("P1\n2 1\n01\n"), false, 0, 0, {}},
        {"P1 at the end of the stream", Text("P1 1 1 1"), true, 1, 1, {B}},
        {"P2 maximum 1", Text("P2\n2 1\n1\n1 0\n"), true, 2, 1, {B, W}},
        {"P2 scaled", Text("P2 2 1 10 5 10\n"), true, 2, 1, {0xFF7F7F7F, W}},
        {"P2 sample above the maximum", Text("P2 1 1 10 11\n"), false, 0, 0, {}},
        {"P2 negative sample", Text("P2 1 1 10 -1\n"), false, 0, 0, {}},
        {"P3", Text("P3\n1 1\n255\n10 20 30\n"), true, 1, 1, {0xFF0A141E}},
        {"comment line", Text("P3\n# made by hand\n1 1\n255\n1 2 3\n"), true, 1, 1, {0xFF010203}},
        {"comment joins two numbers", Text("P3\n1 1\n25#x\n5\n0 0 255\n"), true, 1, 1, {0xFF0000FF}},
        {"comment line ending in CR LF",
         Text("P3\r\n# made by hand\r\n1 1\r\n255\r\n1 2 3\r\n"),
         true,
         1,
         1,
         {0xFF010203}},
        {"comment line before a blank line",
         Text("P3\n# made by hand\n\n  1 1\n255\n1 2 3\n"),
         true,
         1,
         1,
         {0xFF010203}},
        {"P4", Join(Text("P4\n3 2\n"), {0xA0, 0x40}), true, 3, 2, {B, W, B, W, B, W}},
        {"P5 maximum 1000",
         Join(Text("P5\n2 1\n1000\n"), {0x03, 0xE8, 0x01, 0xF4}),
         true,
         2,
         1,
         {W, 0xFF7F7F7F}},
        {"P6", Join(Text("P6 2 1 255\n"), {1, 2, 3, 4, 5, 6}), true, 2, 1, {0xFF010203, 0xFF040506}},
        {"P6 rows longer than the token buffer", WideP6(100), true, 100, 1, WideP6Pixels(100)},
        {"P6 cut short", Join(Text("P6 2 1 255\n"), {1, 2, 3, 4, 5}), false, 0, 0, {}},
        {"maximum 0", Text("P2 1 1 0 0\n"), false, 0, 0, {}},
        {"maximum 65536", Text("P2 1 1 65536 0\n"), false, 0, 0, {}},
        {"width 0", Text("P2 0 1 255\n"), false, 0, 0, {}},
        {"negative width", Text("P2 -2 1 255 0 0\n"), false, 0, 0, {}},
        {"height above the limit", Text("P1 1 40000\n"), false, 0, 0, {}},
        {"P7", Text("P7 1 1 255 0\n"), false, 0, 0, {}},
    };
    for (const PbmCase& t_case : kCases) {
        ZtTestDecoded t_decoded;
        // The name is printed with the failure because all cases share this one test, and a failed
        // assertion ends the loop.
        ASSERT_EQ(ZtTestDecode(t_case.bytes, t_decoded), t_case.ok) << t_case.name;
        if (!t_case.ok) continue;
        // One format value covers all the kinds decoded here, from P1 to P6.
        EXPECT_EQ(t_decoded.format, kZtImageFormatNetPbm);
        EXPECT_EQ(t_decoded.width, t_case.width) << t_case.name;
        EXPECT_EQ(t_decoded.height, t_case.height) << t_case.name;
        EXPECT_EQ(ZtTestPixels(t_decoded.bitmap()), t_case.pixels) << t_case.name;
    }
}

// A version-7 dump with the given header words changed, its colour table and data.
struct XwdFields
{
    // The defaults describe a valid 2 × 1 image, so each case changes only what it is about. The
    // header size is the 25 fixed words, 100 bytes, and four bytes of name.
    uint32_t header_size = 104;
    uint32_t version = 7;
    uint32_t depth = 8;
    uint32_t width = 2, height = 1;
    uint32_t bits = 8;
    // Two pixels of 8 bits. A case that changes the bits must change this and the data to match,
    // unless the mismatch is what it tests.
    uint32_t bytes_per_line = 2;
    uint32_t masks[3] = {0, 0, 0};
    uint32_t colour_count = 2;
    // Indexes into the two-entry colour table, one byte for each pixel.
    std::vector<uint8_t> data = {0, 1};
};

// Shifts the bytes out highest first, so the dump is the same whatever the byte order of the
// machine running the test.
void PutWord(std::vector<uint8_t>& x_bytes, uint32_t word)
{
    x_bytes.insert(x_bytes.end(),
                   {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)});
}

std::vector<uint8_t> Xwd(const XwdFields& fields)
{
    std::vector<uint8_t> t_bytes;
    // Words not set here or below remain zero. The positions in this array are the positions in
    // the file header, so they must not be shifted.
    uint32_t t_words[25] = {fields.header_size, fields.version, 2, fields.depth, fields.width, fields.height};
    t_words[11] = fields.bits;
    t_words[12] = fields.bytes_per_line;
    t_words[14] = fields.masks[0];
    t_words[15] = fields.masks[1];
    t_words[16] = fields.masks[2];
    t_words[19] = fields.colour_count;
    for (uint32_t t_word : t_words)
        PutWord(t_bytes, t_word);
    const char kName[] = "dump";
    // The name fills the space from byte 100 to the stated header size: four letters, then zeros.
    // At 104 bytes no terminating zero fits. A stated size of 99 adds nothing, and the header
    // still takes up 100 bytes.
    for (uint32_t i = 100; i < fields.header_size && i < 400; i++)
        t_bytes.push_back(i - 100 < 4 ? uint8_t(kName[i - 100]) : 0);
    // Entry i is (i × 0x1100 red, 0x2200 green, 0x3300 blue).
    for (uint32_t i = 0; i < fields.colour_count && i < 300; i++) {
        // An entry takes 12 bytes: the index word, three two-byte channels and two closing bytes.
        // The high byte of a channel comes first, so entry 1 decodes to 0xFF112233.
        PutWord(t_bytes, i);
        t_bytes.insert(t_bytes.end(), {uint8_t(0x11 * i), 0, 0x22, 0, 0x33, 0, 7, 0});
    }
    t_bytes.insert(t_bytes.end(), fields.data.begin(), fields.data.end());
    return t_bytes;
}

struct XwdCase
{
    const char* name;
    XwdFields header;
    bool ok;
    std::vector<uint32_t> pixels;
};

// Changes a copy, so With({}, ...) starts from the defaults. The change is a plain function
// pointer, so only lambdas without captures can be passed.
XwdFields With(XwdFields fields, void (*change)(XwdFields&))
{
    change(fields);
    return fields;
}

TEST(XwdCodecTest, Decodes)
{
    // A set bit is white in the 1-bit form and the highest bit comes first, so 0x40 gives black,
    // then white. The 4-bit form goes the other way: 0x01 uses entry 1 for the first pixel and
    // entry 0 for the second.
    const XwdCase kCases[] = {
        {"8 bits", XwdFields{}, true, {0xFF002233, 0xFF112233}},
        {"header size 99", With({}, [](XwdFields& s) { s.header_size = 99; }), false, {}},
        {"header size 400", With({}, [](XwdFields& s) { s.header_size = 400; }), false, {}},
        {"300 colours", With({}, [](XwdFields& s) { s.colour_count = 300; }), false, {}},
        {"version 6", With({}, [](XwdFields& s) { s.version = 6; }), false, {}},
        {"index past the colours",
         With({},
              [](XwdFields& s) {
                  // The table has entries 0 and 1 only.
                  s.data = {0, 2};
              }),
         false,
         {}},
        {"24 bits",
         With({}, [](XwdFields& s) { s.bits = 24, s.bytes_per_line = 6, s.data.resize(6); }),
         false,
         {}},
        {"rows shorter than the pixels",
         With({}, [](XwdFields& s) { s.bytes_per_line = 1, s.data = {0}; }),
         false,
         {}},
        {"data cut short", With({}, [](XwdFields& s) { s.data = {0}; }), false, {}},
        {"1 bit ignores the colours",
         With({}, [](XwdFields& s) { s.bits = 1, s.depth = 1, s.bytes_per_line = 1, s.data = {0x40}; }),
         true,
         {0xFF000000, 0xFFFFFFFF}},
        {"4 bits, low nibble first",
         With({}, [](XwdFields& s) { s.bits = 4, s.bytes_per_line = 1, s.data = {0x01}; }),
         true,
         {0xFF112233, 0xFF002233}},
        {"16 bits 5-6-5",
         With({},
              [](XwdFields& s) {
                  // Without a colour table the channels come from the masks. Two pixels of two
                  // bytes make the four bytes of the row.
                  s.bits = 16, s.bytes_per_line = 4, s.colour_count = 0;
                  s.masks[0] = 0xF800, s.masks[1] = 0x07E0, s.masks[2] = 0x001F;
                  // The low byte comes first, so these are 0xF800 and 0x001F. A full five-bit
                  // channel becomes 0xF8: it moves to the top of the byte and the low three bits
                  // stay zero.
                  s.data = {0x00, 0xF8, 0x1F, 0x00};
              }),
         true,
         {0xFFF80000, 0xFF0000F8}},
        {"16 bits, a channel wider than 8 bits keeps its top bits",
         With({},
              [](XwdFields& s) {
                  s.bits = 16, s.bytes_per_line = 4, s.colour_count = 0;
                  // Red is ten bits wide, blue six, and green has no bits at all, which gives 0.
                  s.masks[0] = 0x03FF, s.masks[1] = 0, s.masks[2] = 0xFC00;
                  // The first pixel is 0x02FF; its ten red bits lose the lowest two, and 0x2FF >>
                  // 2 is 0xBF. The second is 0xFC00, whose six blue bits move up to 0xFC.
                  s.data = {0xFF, 0x02, 0x00, 0xFC};
              }),
         true,
         {0xFFBF0000, 0xFF0000FC}},
        {"32 bits",
         With({},
              [](XwdFields& s) {
                  s.bits = 32, s.bytes_per_line = 8, s.colour_count = 0;
                  // The masks are still zero here. The first three bytes of each pixel are red,
                  // green and blue, the fourth is dropped, and alpha is 0xFF.
                  s.data = {1, 2, 3, 4, 5, 6, 7, 8};
              }),
         true,
         {0xFF010203, 0xFF050607}},
    };
    for (const XwdCase& t_case : kCases) {
        ZtTestDecoded t_decoded;
        ASSERT_EQ(ZtTestDecode(Xwd(t_case.header), t_decoded), t_case.ok) << t_case.name;
        if (!t_case.ok) continue;
        EXPECT_EQ(t_decoded.format, kZtImageFormatUnknown); // no signature: read as a dump
        EXPECT_EQ(ZtTestPixels(t_decoded.bitmap()), t_case.pixels) << t_case.name;
    }
}

TEST(XwdCodecTest, NameAndSwapFlag)
{
    // The swap flag is global, so the reader is tried with both settings and must leave each as it
    // found it.
    for (bool t_swap : {false, true}) {
        for (uint32_t t_header_size : {104u, 99u}) {
            g_ioByteSwap = t_swap;
            std::vector<uint8_t> t_bytes = Xwd(With({}, [](XwdFields&) {}));
            // The header size is the first word, highest byte first, so its low byte is at offset
            // 3. Writing 99 there leaves the rest of the file unchanged.
            t_bytes[3] = uint8_t(t_header_size);
            ZtSystemFileHandle* t_stream = ZtFileCreateMemoryReader(t_bytes.data(), t_bytes.size());
            ZtImageLoader* t_loader = nullptr;
            ASSERT_TRUE(ZtImageLoaderCreate(t_stream, kZtImageFormatUnknown, t_loader));
            ZtStringRef t_name = nullptr;
            // The loader can be created in both cases, but a stated size of 99 ends before the
            // name at byte 100, so asking for the name must fail.
            EXPECT_EQ(t_loader->GetName(t_name), t_header_size == 104);
            if (t_name != nullptr) {
                EXPECT_TRUE(ZtStringIsEqualToCString(t_name, "dump", kZtStringOptionCompareExact));
            }
            ZtValueRelease(t_name);
            EXPECT_EQ(g_ioByteSwap, t_swap);
            // The loader goes before the stream it was created on.
            delete t_loader;
            ZtFileClose(t_stream);
        }
    }
    // Set back to false, so that tests running later in the same process don't inherit the last
    // setting.
    g_ioByteSwap = false;
}

TEST(NetPbmCodecTest, WritersExactBytes)
{
    // Nine pixels make the mask row one bit longer than a byte. The alpha values cover opaque,
    // zero and half, and the second pixel has a colour under zero alpha.
    ZtImageBitmap* t_bitmap =
        ZtTestMakeBitmap(9, 1, {0xFF010203, 0x00040506, 0x80FFFFFF, 0, 0, 0, 0, 0, 0xFF000000});
    uint32_t t_count = 0;
    std::vector<uint8_t> t_ppm =
        ZtTestWrite([&](ZtSystemFileHandle* s) { return ZtImageBitmapWritePpm(t_bitmap, s, t_count); });
    std::vector<uint8_t> t_expected = Text("P6\n9 1\n255\n");
    // Alpha is dropped and the colours are written as they stand: the transparent 0x00040506 still
    // gives 4, 5, 6.
    t_expected.insert(t_expected.end(), {1, 2, 3, 4, 5, 6, 255, 255, 255});
    // The other six pixels are black, three zero bytes each.
    t_expected.resize(t_expected.size() + 18, 0);
    EXPECT_EQ(t_ppm, t_expected);
    EXPECT_EQ(t_count, t_expected.size());

    std::vector<uint8_t> t_pbm =
        ZtTestWrite([&](ZtSystemFileHandle* s) { return ZtImageBitmapWritePbmMask(t_bitmap, s, t_count); });
    // A 1 marks a pixel with zero alpha; the half-transparent one counts as opaque. The first
    // eight pixels give 01011111, which is 0x5F, and the ninth gives a 0 padded to a full byte.
    EXPECT_EQ(t_pbm, Join(Text("P4\n9 1\n"), {0x5F, 0x00}));
    EXPECT_EQ(t_count, t_pbm.size());
    ZtImageBitmapDestroy(t_bitmap);

    // A 2 × 1 image: the 11 header bytes and 6 pixel bytes.
    ZtImageBitmap* t_small = ZtTestMakeBitmap(2, 1, {0xFF102030, 0xFF405060});
    EXPECT_EQ(ZtTestWrite([&](ZtSystemFileHandle* s) { return ZtImageBitmapWritePpm(t_small, s, t_count); }),
              Join(Text("P6\n2 1\n255\n"), {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));
    EXPECT_EQ(t_count, 17u);
    ZtImageBitmapDestroy(t_small);
}

TEST(NetPbmCodecTest, ImportMasks)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> image, mask;
        bool ok;
        std::vector<uint32_t> pixels;
    };
    const std::vector<uint8_t> kPpm = Join(Text("P6 2 1 255\n"), {1, 2, 3, 4, 5, 6});
    // A mask pixel of 1 is black and makes the image pixel transparent: 0x40 is 01, so only the
    // second pixel loses its alpha and its colour stays. A mask must match the image's size and
    // must decode. For the dump the mask text isn't an image at all, yet the import succeeds.
    const Case kCases[] = {
        {"black mask pixels are transparent",
         kPpm,
         Join(Text("P4 2 1\n"), {0x40}),
         true,
         {0xFF010203, 0x00040506}},
        {"a plain mask", kPpm, Text("P1 2 1 0 0"), true, {0xFF010203, 0xFF040506}},
        {"a mask of another size", kPpm, Join(Text("P4 1 1\n"), {0x00}), false, {}},
        {"a mask that does not decode", kPpm, Text("P4 2"), false, {}},
        {"masks beside other formats are ignored",
         Xwd(XwdFields{}),
         Text("nothing"),
         true,
         {0xFF002233, 0xFF112233}},
    };
    for (const Case& t_case : kCases) {
        ZtSystemFileHandle* t_stream = ZtFileCreateMemoryReader(t_case.image.data(), t_case.image.size());
        ZtSystemFileHandle* t_mask = ZtFileCreateMemoryReader(t_case.mask.data(), t_case.mask.size());
        int16_t t_hot[2] = {};
        ZtStringRef t_name = nullptr;
        ZtCompressedBitmap* t_record = nullptr;
        ZtImageBitmap* t_bitmap = nullptr;
        // A non-fatal check, so a wrong result still reaches the releases below.
        EXPECT_EQ(ZtImageImportFromStream(t_stream, t_mask, t_hot, t_name, t_record, t_bitmap), t_case.ok)
            << t_case.name;
        if (t_case.ok) {
            EXPECT_EQ(ZtTestPixels(t_bitmap), t_case.pixels) << t_case.name;
        }
        // The releases run for failed imports too, which is why the name, record and bitmap all
        // start as null.
        ZtValueRelease(t_name);
        ZtImageBitmapDestroy(t_bitmap);
        ZtCompressedBitmapFree(t_record);
        ZtFileClose(t_mask);
        ZtFileClose(t_stream);
    }
}

TEST(NetPbmCodecTest, FailingAllocations)
{
    // The inputs cover a dump with a colour table and name, text samples after a comment line,
    // packed bits, and a row of 300 bytes.
    const std::vector<uint8_t> kInputs[] = {
        Xwd(XwdFields{}),
        Text("P3\n# comment\n1 1\n255\n1 2 3\n"),
        Join(Text("P4\n3 2\n"), {0xA0, 0x40}),
        WideP6(100),
    };
    for (const std::vector<uint8_t>& t_bytes : kInputs)
        ZtTestFailEachAllocation([&] { return ZtTestDecodeAndDiscard(t_bytes); });
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(3, 2, {0, 1, 2, 3, 4, 5});
    // The first round writes the PPM image and the second the PBM mask, both from the same bitmap.
    for (bool t_mask : {false, true})
        ZtTestFailEachAllocation([&] {
            uint32_t t_count;
            // An empty result counts as a failed write, so the lambda reports success only when
            // bytes came out.
            return !ZtTestWrite([&](ZtSystemFileHandle* s) {
                        return t_mask ? ZtImageBitmapWritePbmMask(t_bitmap, s, t_count)
                                      : ZtImageBitmapWritePpm(t_bitmap, s, t_count);
                    }).empty();
        });
    ZtImageBitmapDestroy(t_bitmap);
}

} // namespace
