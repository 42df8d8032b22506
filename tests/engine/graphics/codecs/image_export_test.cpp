// Image export and paint compression: every format code, the raw byte orders and index widths,
// palettes and their transparency, masks, density, and the stored form for each compression value.

#include "engine/graphics/codecs/image_export.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/controls/compressed_bitmap.h"
#include "engine/script/exec_context.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/codec_test_support.h"

namespace {

// Copies the characters without a closing zero byte, so the result can serve as an exact prefix:
// "P6\n2 2\n255\n" becomes 11 bytes.
std::vector<uint8_t> Text(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Runs the export into memory and returns what was written; the tests read an empty result as a
// refused export. A mask writer is created only when r_mask is given, so passing null also
// exercises the export without a mask. If the mask buffer can't be taken, r_mask stays as the
// caller left it, which is why callers pass an empty vector and then check it.
std::vector<uint8_t> Export(const ZtImageBitmap* bitmap, uint32_t format, const ZtImagePaletteSettings* palette,
                            const ZtImageMetadata* metadata = nullptr, std::vector<uint8_t>* r_mask = nullptr)
{
    ZtSystemFileHandle* t_mask = r_mask != nullptr ? ZtFileCreateMemoryWriter() : nullptr;
    std::vector<uint8_t> t_bytes = ZtTestWrite([&](ZtSystemFileHandle* s) {
        return ZtImageExport(bitmap, format, palette, false, metadata, s, t_mask);
    });
    if (t_mask != nullptr) {
        void* t_block = nullptr;
        size_t t_length = 0;
        // A result of 0 means the block was handed over. It belongs to this function from then on,
        // so its bytes are copied into r_mask first and the block is freed after that.
        if (ZtFileTakeMemoryBuffer(t_mask, t_block, t_length) == 0) {
            r_mask->assign(static_cast<uint8_t*>(t_block), static_cast<uint8_t*>(t_block) + t_length);
            ZtMemoryDeallocate(t_block);
        }
    }
    return t_bytes;
}

// The size test has to come first, because std::equal reads as many elements from bytes as prefix
// holds. An empty prefix matches everything, which the refused formats in EveryFormatCode rely on.
bool StartsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

TEST(ImageExportTest, EveryFormatCode)
{
    // Pixels are written as 0xAARRGGBB. The first one, 0xFF102030, is opaque with red 0x10, green
    // 0x20 and blue 0x30, and format 18 below puts out those four bytes in that order.
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(2, 2, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0});
    struct Case
    {
        uint32_t format;
        bool ok;
        std::vector<uint8_t> prefix;
    };
    const std::vector<uint8_t> kPpm = Text("P6\n2 2\n255\n");
    const Case kCases[] = {
        {0, true, kPpm},
        {4, true, Text("GIF8")},
        {5, true, {0xFF, 0xD8}},
        {6, true, kPpm},
        {7, true, {0x89, 'P', 'N', 'G'}},
        {8, true, kPpm},
        {17, true, kPpm},
        {18, true, {0xFF, 0x10, 0x20, 0x30}},
        {27, true, Text("BM")},
        // No writer: refused rather than written as PPM under another name.
        {1, false, {}},
        {2, false, {}},
        {3, false, {}},
        {9, false, {}},
        {10, false, {}},
        {11, false, {}},
        {12, false, {}},
        {13, false, {}},
        {14, false, {}},
        {15, false, {}},
        {26, false, {}}, // raw indexes need a palette
        {28, false, {}},
        {99, false, {}},
    };
    for (const Case& t_case : kCases) {
        std::vector<uint8_t> t_bytes = Export(t_bitmap, t_case.format, nullptr);
        // For refused codes this is the check that counts: their prefix is empty, so the
        // comparison after it passes whatever was written.
        EXPECT_EQ(!t_bytes.empty(), t_case.ok) << t_case.format;
        EXPECT_TRUE(StartsWith(t_bytes, t_case.prefix)) << t_case.format;
        // Format 18 is bare pixels with no header to give a width or height, so there is nothing a
        // decoder could recognise. The other accepted codes, 17 among them, must decode.
        if (t_case.ok && t_case.format != 18) {
            ZtTestDecoded t_decoded;
            ASSERT_TRUE(ZtTestDecode(t_bytes, t_decoded)) << t_case.format;
            EXPECT_EQ(t_decoded.width, 2u);
        }
    }
    // The raw codes are 17 to 21 and 26. 17 counts as raw here even though the table above shows
    // ZtImageExport writing it with a PPM header, so the answer of this function does not tell
    // what the export produces.
    for (uint32_t t_format = 0; t_format < 30; t_format++)
        EXPECT_EQ(ZtImageExportIsRawFormat(t_format), (t_format >= 17 && t_format <= 21) || t_format == 26);
    ZtImageBitmapDestroy(t_bitmap);
}

TEST(ImageExportTest, RawByteOrders)
{
    // The four channels of the first pixel all differ (0x80, 0x10, 0x20, 0x30), so any swap of two
    // channels changes the bytes. The alphas differ between pixels too, including 0 and 1, which
    // shows that colour is written unchanged even under zero alpha.
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(2, 2, {0x80102030, 0xFF405060, 0x00708090, 0x01A0B0C0});
    struct Case
    {
        uint32_t format;
        std::vector<uint8_t> first_pixel;
    };
    // In terms of the first pixel, 18 is alpha, red, green, blue and 19 is alpha, blue, green,
    // red; 20 and 21 are the same two colour orders with alpha moved to the end.
    const Case kCases[] = {
        {18, {0x80, 0x10, 0x20, 0x30}},
        {19, {0x80, 0x30, 0x20, 0x10}},
        {20, {0x10, 0x20, 0x30, 0x80}},
        {21, {0x30, 0x20, 0x10, 0x80}},
    };
    for (const Case& t_case : kCases) {
        uint32_t t_count = 0;
        std::vector<uint8_t> t_bytes = ZtTestWrite([&](ZtSystemFileHandle* s) {
            return ZtImageBitmapWriteRaw(t_bitmap, s, t_case.format, t_count);
        });
        // 2 × 2 pixels of 4 bytes each are 16 bytes, so rows follow one another without padding or
        // a header. The count reported through t_count has to agree with the bytes that reached
        // the stream.
        ASSERT_EQ(t_bytes.size(), 16u) << t_case.format;
        EXPECT_EQ(t_count, 16u);
        EXPECT_EQ(std::vector<uint8_t>(t_bytes.begin(), t_bytes.begin() + 4), t_case.first_pixel);
        // The last pixel keeps its alpha of 1 in the same place.
        EXPECT_EQ(t_bytes[12 + (t_case.format <= 19 ? 0 : 3)], 0x01) << t_case.format;
    }
    ZtImageBitmapDestroy(t_bitmap);
}

// Multiplying by 257 spreads an 8-bit level over the full 16-bit range: 0 stays 0, 15 becomes
// 0x0F0F and 255 becomes 0xFFFF. The high byte is the original level, so a pixel of the same grey
// matches the entry exactly.
ZtColor Grey(uint8_t level)
{
    return ZtColor{uint16_t(level * 257), uint16_t(level * 257), uint16_t(level * 257)};
}

TEST(ImageExportTest, RawIndexesOfEveryWidth)
{
    struct Case
    {
        uint32_t colours;
        std::vector<uint8_t> bytes; // of the three pixels with indexes 1, 0 and 2 (or 1, 0, 0)
    };
    // The palette sizes sit on both sides of the steps in index width: 2 colours need 1 bit, 3
    // need 2, 16 still fit in 4 and 17 need 8. Indexes are packed from the high bit down and the
    // last byte is filled with zeros. With 3 colours, indexes 1, 0, 2 are 01 00 10 plus 00 of
    // filling, which is 0x48; with 16 they are 0x10 and then 0x2 in the high half of the second
    // byte.
    const Case kCases[] = {
        {2, {0x80}},             // 1 bit: 1 0 0
        {3, {0x48}},             // 2 bits: 01 00 10
        {16, {0x10, 0x20}},      // 4 bits
        {17, {0x01, 0x00, 0x02}} // 8 bits
    };
    for (const Case& t_case : kCases) {
        std::vector<ZtColor> t_palette;
        // Entry i is the grey of level i × 15, so the entries are all distinct and the highest, 16
        // × 15 = 240, still fits in 8 bits.
        for (uint32_t i = 0; i < t_case.colours; i++)
            t_palette.push_back(Grey(uint8_t(i * 15)));
        // A palette of two colours has no index 2, so its third pixel repeats black and expects
        // index 0. Otherwise the third pixel is level 2 × 15 = 30, which is 0xFF1E1E1E, an exact
        // match for entry 2.
        uint32_t t_third = t_case.colours == 2 ? 0 : 2;
        ZtImageBitmap* t_bitmap =
            ZtTestMakeBitmap(3, 1, {0xFF0F0F0F, 0xFF000000, 0xFF000000 | (t_third * 15 * 0x010101)});
        // The settings point into t_palette, so that vector must neither grow nor go out of scope
        // before the export is done.
        ZtImagePaletteSettings t_settings = {kZtPaletteKindCustom, t_case.colours, t_palette.data(),
                                        t_case.colours};
        EXPECT_EQ(Export(t_bitmap, 26, &t_settings), t_case.bytes) << t_case.colours;
        ZtImageBitmapDestroy(t_bitmap);
    }
    // Without a palette, a bitmap that converts without loss.
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(3, 1, {0xFF0000FF, 0xFFFF0000, 0xFF0000FF});
    uint32_t t_count = 0;
    std::vector<uint8_t> t_bytes = ZtTestWrite(
        [&](ZtSystemFileHandle* s) { return ZtImageBitmapWriteRawIndexed(t_bitmap, s, t_count); });
    // Two distinct colours need 1 bit per pixel, so three pixels fit in one byte. Just the length
    // is checked, because the test leaves open which colour gets index 0.
    EXPECT_EQ(t_bytes.size(), 1u);
    EXPECT_EQ(t_count, 1u);
    ZtImageBitmapDestroy(t_bitmap);
}

TEST(ImageExportTest, PalettesAndTransparency)
{
    // The pixels are an opaque colour, a fully transparent one, white and black. The checks below
    // look at the first for colour mapping and at the second for transparency.
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(2, 2, {0xFF123456, 0x00000000, 0xFFFFFFFF, 0xFF000000});
    ZtImageBitmapCheckTransparency(t_bitmap);
    ZtColor t_custom[2] = {Grey(0), Grey(255)};
    struct Case
    {
        const char* name;
        ZtImagePaletteSettings settings;
        uint32_t format;
        bool transparent; // the decoded second pixel
        uint32_t first;   // the decoded first pixel
    };
    // Each expected colour is the palette entry nearest to 0x123456. Web-safe channels are
    // multiples of 0x33, so 0x12 goes to 0x00, 0x34 to 0x33 and 0x56 to 0x66, giving 0x003366. The
    // optimised palette has room for all the colours and keeps the pixel as it is, while the
    // custom palette offers black and white, and black is closer.
    const Case kCases[] = {
        {"standard palette as PNG", {kZtPaletteKindWebSafe, 256, nullptr, 0}, 7, true, 0xFF003366},
        {"optimised as GIF", {kZtPaletteKindOptimal, 256, nullptr, 0}, 4, true, 0xFF123456},
        {"optimised as BMP keeps no transparency",
         {kZtPaletteKindOptimal, 256, nullptr, 0},
         27,
         false,
         0xFF123456},
        {"custom as PNG", {kZtPaletteKindCustom, 2, t_custom, 2}, 7, true, 0xFF000000},
        {"custom as JPEG", {kZtPaletteKindCustom, 2, t_custom, 2}, 5, false, 0},
    };
    for (const Case& t_case : kCases) {
        std::vector<uint8_t> t_bytes = Export(t_bitmap, t_case.format, &t_case.settings);
        ASSERT_FALSE(t_bytes.empty()) << t_case.name;
        ZtTestDecoded t_decoded;
        ASSERT_TRUE(ZtTestDecode(t_bytes, t_decoded)) << t_case.name;
        std::vector<uint32_t> t_pixels = ZtTestPixels(t_decoded.bitmap());
        EXPECT_EQ((t_pixels[1] >> 24) == 0, t_case.transparent) << t_case.name;
        // JPEG is lossy, so its first pixel has no exact value to compare and the 0 in its case is
        // never looked at.
        if (t_case.format != 5) {
            EXPECT_EQ(t_pixels[0], t_case.first) << t_case.name;
        }
    }
    ZtImageBitmapDestroy(t_bitmap);
}

// An image exported with its mask and imported again with that mask hides the pixels it hid.
TEST(ImageExportTest, ExportedMasksReadBackAsTheyWereWritten)
{
    struct Case
    {
        const char* name;
        uint32_t width, height;
        std::vector<uint32_t> pixels, imported;
    };
    // The mask has one bit per pixel, so partial alpha can't survive: 0x80 and 0x01 both come back
    // as 0xFF, and just alpha 0 stays hidden. Colour under a hidden pixel does come back, as
    // 0x00102030 shows. The 9-pixel rows need two mask bytes each, which catches a reader or
    // writer that does not start a new row on a byte boundary.
    const Case kCases[] = {
        {"opaque", 2, 1, {0xFF102030, 0xFF405060}, {0xFF102030, 0xFF405060}},
        {"clear", 2, 1, {0x00102030, 0}, {0x00102030, 0}},
        {"partly transparent pixels show",
         3,
         1,
         {0x80102030, 0x01405060, 0x00708090},
         {0xFF102030, 0xFF405060, 0x00708090}},
        {"rows past a byte",
         9,
         2,
         {0xFF000001, 0, 0xFF000003, 0, 0, 0, 0, 0, 0xFF000009, 0, 0xFF00000B, 0, 0, 0, 0, 0, 0, 0xFF000012},
         {0xFF000001, 0, 0xFF000003, 0, 0, 0, 0, 0, 0xFF000009, 0, 0xFF00000B, 0, 0, 0, 0, 0, 0, 0xFF000012}},
    };
    for (const Case& t_case : kCases) {
        ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(t_case.width, t_case.height, t_case.pixels);
        ZtImageBitmapCheckTransparency(t_bitmap);
        std::vector<uint8_t> t_mask;
        // Format 6 writes PPM, which has no alpha, so the transparency found after the import can
        // have come from the mask alone.
        std::vector<uint8_t> t_image = Export(t_bitmap, 6, nullptr, nullptr, &t_mask);
        ZtImageBitmapDestroy(t_bitmap);
        ASSERT_FALSE(t_image.empty()) << t_case.name;
        ASSERT_FALSE(t_mask.empty()) << t_case.name;

        // Both readers are given the vectors' own storage, so t_image and t_mask must stay
        // unchanged until the streams are closed.
        ZtSystemFileHandle* t_image_stream = ZtFileCreateMemoryReader(t_image.data(), t_image.size());
        ZtSystemFileHandle* t_mask_stream = ZtFileCreateMemoryReader(t_mask.data(), t_mask.size());
        int16_t t_hot[2] = {};
        ZtStringRef t_name = nullptr;
        ZtCompressedBitmap* t_record = nullptr;
        ZtImageBitmap* t_imported = nullptr;
        EXPECT_TRUE(
            ZtImageImportFromStream(t_image_stream, t_mask_stream, t_hot, t_name, t_record, t_imported))
            << t_case.name;
        if (t_imported != nullptr) {
            EXPECT_EQ(ZtTestPixels(t_imported), t_case.imported) << t_case.name;
        }
        ZtValueRelease(t_name);
        ZtImageBitmapDestroy(t_imported);
        ZtCompressedBitmapFree(t_record);
        ZtFileClose(t_mask_stream);
        ZtFileClose(t_image_stream);
    }
}

TEST(ImageExportTest, MaskAndDensity)
{
    // Read from the high bit, the expected mask bits are 0 1 0 1 1 1 1 1, which is 0x5F. The ninth
    // pixel is opaque, so it starts a second byte of 0x00. The half-transparent third pixel gives
    // a 0 bit like the opaque ones.
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(9, 1, {0xFF000000, 0, 0x80FFFFFF, 0, 0, 0, 0, 0, 0xFF0000FF});
    ZtImageBitmapCheckTransparency(t_bitmap);
    ZtImagePaletteSettings t_settings = {kZtPaletteKindOptimal, 2, nullptr, 0};
    std::vector<uint8_t> t_mask;
    ZtImageMetadata t_metadata = {kZtImageMetadataHasDensity, 144.0};
    std::vector<uint8_t> t_bytes = Export(t_bitmap, 7, &t_settings, &t_metadata, &t_mask);
    ASSERT_FALSE(t_bytes.empty());
    // The mask is the passed bitmap's, not its palette version's: the half-transparent pixel shows.
    // Black (set) bits mark the transparent pixels.
    EXPECT_EQ(t_mask, std::vector<uint8_t>({'P', '4', '\n', '9', ' ', '1', '\n', 0x5F, 0x00}));
    ZtTestDecoded t_decoded;
    ASSERT_TRUE(ZtTestDecode(t_bytes, t_decoded));
    EXPECT_EQ(t_decoded.metadata.flags & kZtImageMetadataHasDensity, kZtImageMetadataHasDensity);
    // PNG stores density as whole pixels per metre. 144 per inch is 5669.29 per metre, stored as
    // 5669, which reads back as about 143.99; hence the tolerance.
    EXPECT_NEAR(t_decoded.metadata.density, 144.0, 0.1);
    ZtImageBitmapDestroy(t_bitmap);

    // The metadata array's density, when it is a number.
    struct Case
    {
        const char* value;
        bool has_density;
        double density;
    };
    for (const Case& t_case : {Case{"72", true, 72.0}, Case{"1.5", true, 1.5}, Case{"high", false, 0}}) {
        ZtExecContext t_context;
        ZtArrayRef t_array = nullptr;
        ZtStringRef t_value = nullptr;
        ASSERT_TRUE(ZtArrayCreateMutable(t_array));
        ASSERT_TRUE(ZtStringCreateWithCString(t_case.value, t_value));
        ASSERT_TRUE(ZtArrayStoreValue(t_array, false, ZtNAME("density"), t_value));
        // Starts with the flag set and a density of 5, so that the "high" case proves the flag is
        // cleared and not merely left unset. A value that is no number is still a successful read.
        ZtImageMetadata t_read = {kZtImageMetadataHasDensity, 5.0};
        EXPECT_TRUE(ZtImageExportReadMetadata(t_context, t_array, t_read));
        EXPECT_EQ((t_read.flags & kZtImageMetadataHasDensity) != 0, t_case.has_density) << t_case.value;
        if (t_case.has_density) {
            EXPECT_EQ(t_read.density, t_case.density);
        }
        ZtValueRelease(t_value);
        ZtValueRelease(t_array);
    }
}

TEST(ImageExportTest, PaintCompression)
{
    struct Case
    {
        uint32_t setting;
        uint32_t alpha; // of the second pixel
        uint32_t kind;
        bool alpha_kept;
    };
    // With setting 6 the kind depends on the pixels: alpha 0xFF or 0x00 is stored uncompressed,
    // but a partial alpha of 0x80 turns the record into PNG. For the uncompressed cases alpha_kept
    // plays no part, because their data is not decoded below.
    const Case kCases[] = {
        {6, 0xFF, kZtImageCompressionNone, true},  {6, 0x00, kZtImageCompressionNone, true},
        {6, 0x80, kZtImageCompressionPng, true},   {4, 0xFF, kZtImageCompressionGif, true},
        {5, 0x80, kZtImageCompressionJpeg, false}, {7, 0xFF, kZtImageCompressionPng, true},
        {0, 0x80, kZtImageCompressionPng, true},
    };
    for (const Case& t_case : kCases) {
        // The setting is a global and not an argument, so it has to be in place before the
        // compress call, and the default is put back after the loop for the tests that follow.
        ZtGlobalPaintCompression = t_case.setting;
        // Both pixels share the colour 0x204080, so the alpha of the second is all that differs
        // between cases with the same setting.
        ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(2, 1, {0xFF204080, (t_case.alpha << 24) | 0x204080});
        ZtImageBitmapCheckTransparency(t_bitmap);
        ZtCompressedBitmap* t_record = nullptr;
        ASSERT_TRUE(ZtImageBitmapCompress(t_bitmap, true, t_record)) << t_case.setting;
        EXPECT_EQ(t_record->kind, t_case.kind) << t_case.setting;
        if (t_case.kind != kZtImageCompressionNone) {
            ZtTestDecoded t_decoded;
            ASSERT_TRUE(ZtTestDecode(std::vector<uint8_t>(t_record->data, t_record->data + t_record->size),
                                     t_decoded));
            uint32_t t_alpha = ZtTestPixels(t_decoded.bitmap())[1] >> 24;
            EXPECT_EQ(t_alpha == t_case.alpha, t_case.alpha_kept) << t_case.setting;
        }
        ZtCompressedBitmapFree(t_record);
        ZtImageBitmapDestroy(t_bitmap);
    }
    ZtGlobalPaintCompression = kZtPaintCompressionDefault;
}

TEST(ImageExportTest, FailingAllocations)
{
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(3, 2, {0xFF000000, 0, 0xFFFFFFFF, 0xFF808080, 0xFF000000, 0});
    ZtImageBitmapCheckTransparency(t_bitmap);
    // The three greys are exactly the opaque colours of the bitmap (0x00, 0x80 and 0xFF), so the
    // palette cases lose no colour.
    ZtColor t_custom[3] = {Grey(0), Grey(128), Grey(255)};
    const ZtImagePaletteSettings kCustom = {kZtPaletteKindCustom, 3, t_custom, 3};
    struct Case
    {
        uint32_t format;
        const ZtImagePaletteSettings* palette;
    };
    // The formats cover PNG, raw pixels, PPM, raw indexes, GIF and BMP. Format 26 has to have a
    // palette here, since the export refuses it without one for a bitmap like this.
    for (const Case& t_case : {Case{7, nullptr}, Case{18, nullptr}, Case{6, nullptr}, Case{26, &kCustom},
                               Case{4, &kCustom}, Case{27, nullptr}}) {
        ZtTestFailEachAllocation([&] {
            // The mask writer is created and closed inside the closure, on success and failure
            // alike, so no run inherits anything from the one before. A run counts as successful
            // when the export produced bytes.
            ZtSystemFileHandle* t_mask = ZtFileCreateMemoryWriter();
            bool t_ok =
                !ZtTestWrite([&](ZtSystemFileHandle* s) {
                     return ZtImageExport(t_bitmap, t_case.format, t_case.palette, false, nullptr, s, t_mask);
                 }).empty();
            ZtFileClose(t_mask);
            return t_ok;
        });
    }
    ZtImageBitmapDestroy(t_bitmap);
}

} // namespace
