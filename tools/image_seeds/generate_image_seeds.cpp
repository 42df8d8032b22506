// Writes the seed corpora of the image fuzz targets: files made by the engine's own writers and by
// the image libraries' encoders (interlaced and 16-bit PNG; CMYK, EXIF, ICC and progressive JPEG),
// and small hand-made files of the text and metafile formats.
// Usage: zt_image_seed_generator <fuzz corpus folder>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/controls/compressed_bitmap.h"
#include "engine/graphics/codecs/bmp_codec.h"
#include "engine/graphics/codecs/gif_codec.h"
#include "engine/graphics/codecs/jpeg_codec.h"
#include "engine/graphics/codecs/png_codec.h"
#include "engine/graphics/codecs/rle_codec.h"
#include "tests/support/codec_test_support.h"

namespace {

// Holds the corpus folder. main sets it from the command line before any seed function runs,
// because Save joins every target folder to it.
std::filesystem::path s_root;

// Creates the target's folder on first use and replaces a file of the same name, so the tool can
// be run again over an existing corpus.
void Save(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(s_root / target);
    std::ofstream out(s_root / target / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Stores the same bytes in the format's own corpus and in the shared image_import corpus. That
// shared folder takes files of every format under one set of names, so the extension has to tell
// them apart: engine_300 exists as png, bmp and gif.
void SaveBoth(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes)
{
    Save(target, name, bytes);
    Save("image_import", name, bytes);
}

// Gives byte i the value i * step modulo 256, so the content varies yet is the same on each run.
// With step 17, byte 15 is 255 and byte 16 wraps from 272 to 16.
std::vector<uint8_t> Ramp(size_t count, uint32_t step)
{
    std::vector<uint8_t> t_bytes;
    for (size_t i = 0; i < count; i++)
        t_bytes.push_back(uint8_t(i * step));
    return t_bytes;
}

// Builds a bitmap that cycles through the given number of colours; the caller must destroy it.
// With `transparent`, pixels 0, 7, 14 and so on are fully clear, and the others stay opaque.
ZtImageBitmap* Picture(uint32_t width, uint32_t height, uint32_t colours, bool transparent)
{
    std::vector<uint32_t> t_pixels;
    // From index 85 on the product exceeds 24 bits, but the carry lands in the alpha byte, which
    // is already 0xFF: 85 * 0x030507 is 0x100AB53, giving pixel 0xFF00AB53. The multiplier is odd,
    // so different indexes still give different colours.
    for (uint32_t i = 0; i < width * height; i++)
        t_pixels.push_back(transparent && i % 7 == 0 ? 0 : 0xFF000000 | (i % colours) * 0x030507);
    return ZtTestMakeBitmap(width, height, t_pixels);
}

void PngSeeds()
{
    ZtTestPngSpec t_spec;
    t_spec.width = 8;
    t_spec.height = 8;
    t_spec.color_type = 6;
    t_spec.bit_depth = 16;
    t_spec.interlace = true;
    // Colour type 6 has four channels, which at 16 bits take 8 bytes per pixel, so 8 by 8 pixels
    // need 512 bytes.
    t_spec.rows = Ramp(8 * 8 * 8, 3);
    t_spec.gamma = 1.0;
    t_spec.phys_unit = 1;
    // Unit 1 means pixels per metre, so 2835 is about 72 dots per inch.
    t_spec.phys_x = 2835;
    SaveBoth("png_load", "rgba16_interlaced.png", ZtTestEncodePng(t_spec));
    // Starting from a fresh spec drops the interlacing, gamma and density of the previous picture,
    // which would otherwise carry over.
    t_spec = ZtTestPngSpec();
    t_spec.width = 5;
    t_spec.height = 3;
    t_spec.color_type = 3;
    t_spec.bit_depth = 4;
    // Five 4-bit pixels take 20 bits, rounded up to 3 bytes per row, for 3 rows. The bytes run
    // 0x00, 0x21, 0x42 and so on, up to 0xE7 and then 0x08.
    t_spec.rows = Ramp(3 * 3, 0x21);
    // Sixteen entries cover every index that 4 bits can express, so no pixel can point past the
    // palette.
    t_spec.palette = Ramp(16 * 3, 17);
    // Fewer alphas than palette entries is valid in PNG: entries 3 to 15 count as opaque.
    t_spec.trns_alphas = {0, 128, 255};
    SaveBoth("png_load", "palette4_trns.png", ZtTestEncodePng(t_spec));
    t_spec = ZtTestPngSpec();
    t_spec.width = 9;
    t_spec.height = 2;
    t_spec.color_type = 0;
    t_spec.bit_depth = 1;
    // Nine 1-bit pixels need two bytes per row. The second byte carries just the ninth pixel in
    // its top bit: set in 0x80, clear in 0x00.
    t_spec.rows = {0xA5, 0x80, 0x5A, 0x00};
    SaveBoth("png_load", "grey1.png", ZtTestEncodePng(t_spec));
    t_spec = ZtTestPngSpec();
    t_spec.width = 4;
    t_spec.height = 4;
    t_spec.color_type = 4;
    t_spec.rows = Ramp(4 * 4 * 2, 9);
    t_spec.interlace = true;
    SaveBoth("png_load", "grey_alpha_interlaced.png", ZtTestEncodePng(t_spec));
    // Three colours with clear pixels fit a palette; 300 opaque ones exceed the 256 entries a PNG
    // palette can have.
    for (uint32_t t_colours : {3u, 300u}) {
        ZtImageBitmap* t_bitmap = Picture(20, 20, t_colours, t_colours == 3);
        ZtImageMetadata t_metadata = {kZtImageMetadataHasDensity, 144.0};
        SaveBoth("png_load", "engine_" + std::to_string(t_colours) + ".png",
                 ZtTestWrite([&](ZtSystemFileHandle* stream) {
                     uint32_t t_count;
                     return ZtImageBitmapWritePng(t_bitmap, &t_metadata, stream, t_count);
                 }));
        // The write callback uses the bitmap through a captured reference, so it can be destroyed
        // only after the file has been produced.
        ZtImageBitmapDestroy(t_bitmap);
    }
}

void JpegSeeds()
{
    ZtTestJpegSpec t_spec;
    t_spec.width = 16;
    t_spec.height = 8;
    t_spec.samples = Ramp(16 * 8 * 3, 5);
    t_spec.markers.push_back({0xE1, ZtTestExifOrientation(6, true)});
    // An ICC segment starts with the zero-terminated tag, then the chunk number (1) and the chunk
    // total (2); the last three bytes are profile data.
    std::vector<uint8_t> t_icc = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 2, 1, 2, 3};
    t_spec.markers.push_back({0xE2, t_icc});
    // Byte 12 is the chunk number, after the 11 letters and the zero. Changing it to 2 makes this
    // the second of two chunks, so a reader has to join both segments to get the profile.
    t_icc[12] = 2;
    t_spec.markers.push_back({0xE2, t_icc});
    t_spec.density_unit = 2;
    // Unit 2 means dots per centimetre, so 28 is about 71 dots per inch.
    t_spec.x_density = 28;
    SaveBoth("jpeg_load", "exif_icc.jpg", ZtTestEncodeJpeg(t_spec));
    // Assigning the list replaces all earlier markers, so this file has no ICC segments; the size,
    // samples and density carry over from the first file.
    t_spec.markers = {{0xE1, ZtTestExifOrientation(8, false)}};
    t_spec.progressive = true;
    SaveBoth("jpeg_load", "progressive_exif_be.jpg", ZtTestEncodeJpeg(t_spec));
    t_spec = ZtTestJpegSpec();
    t_spec.components = 4;
    // Four bytes per pixel for 8 by 8 pixels. The size is not set here, so this count relies on
    // the size a fresh spec has and must change with it.
    t_spec.samples = Ramp(8 * 8 * 4, 7);
    SaveBoth("jpeg_load", "cmyk_adobe.jpg", ZtTestEncodeJpeg(t_spec));
    // Only this flag changes, so the two four-component files hold the same samples.
    t_spec.adobe = false;
    SaveBoth("jpeg_load", "cmyk_plain.jpg", ZtTestEncodeJpeg(t_spec));
    t_spec = ZtTestJpegSpec();
    t_spec.components = 1;
    t_spec.width = 9;
    t_spec.height = 3;
    t_spec.samples = Ramp(27, 9);
    SaveBoth("jpeg_load", "grey.jpg", ZtTestEncodeJpeg(t_spec));
    // Neither 17 nor 9 is a multiple of 8, so the encoder has to fill up the blocks at the right
    // and bottom edges.
    ZtImageBitmap* t_bitmap = Picture(17, 9, 300, false);
    ZtImageMetadata t_metadata = {kZtImageMetadataHasDensity, 72.0};
    SaveBoth("jpeg_load", "engine.jpg", ZtTestWrite([&](ZtSystemFileHandle* stream) {
                 uint32_t t_count;
                 return ZtImageBitmapWriteJpeg(t_bitmap, &t_metadata, stream, t_count);
             }));
    ZtImageBitmapDestroy(t_bitmap);
}

// Saves these files for image_import alone, as none of the formats has a load target of its own
// here. They hold little more than a header, and the rest of each buffer stays zero.
void RecognitionSeeds()
{
    std::vector<uint8_t> t_wmf(64, 0);
    const uint8_t kWmf[] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x40, 0x0B, 0xA0, 0x05, 0xA0, 0x05};
    std::copy(std::begin(kWmf), std::end(kWmf), t_wmf.begin());
    Save("image_import", "placeable.wmf", t_wmf);
    std::vector<uint8_t> t_emf(96, 0);
    t_emf[0] = 1;
    // Bytes 40 to 43 spell " EMF", the signature that an enhanced metafile header carries at this
    // offset.
    t_emf[40] = 0x20;
    t_emf[41] = 0x45;
    t_emf[42] = 0x4D;
    t_emf[43] = 0x46;
    t_emf[72] = 100;
    t_emf[76] = 50;
    Save("image_import", "sized.emf", t_emf);
    // A PICT file begins with 512 bytes that readers skip, so the header is copied in behind them.
    std::vector<uint8_t> t_pict(512 + 64, 0);
    const uint8_t kPict[] = {0, 1, 0, 0, 0, 0, 0, 20, 0, 30, 0x00, 0x11, 0x02, 0xFF};
    std::copy(std::begin(kPict), std::end(kPict), t_pict.begin() + 512);
    Save("image_import", "header.pict", t_pict);
    // Begins like a GIF, but only GIF87a and GIF89a are real signatures, so a check of the first
    // three letters alone would take this text for an image.
    std::string t_gif = "GIF88a and text";
    Save("image_import", "not_gif.txt", std::vector<uint8_t>(t_gif.begin(), t_gif.end()));
}

// A run-length record in the layout the record fuzz target reads: width − 1, height − 1, colour
// count, flags (bit 0: a mask follows), a spare byte, then the data, the mask and the planes as
// equal parts (padded with empty literal packets).
std::vector<uint8_t> RleRecordInput(const ZtCompressedBitmap* record)
{
    // The order of the parts is fixed: data, then the mask if there is one, then one plane per
    // colour if the record has planes.
    std::vector<std::vector<uint8_t>> t_parts;
    t_parts.emplace_back(record->data, record->data + record->size);
    if (record->mask != nullptr) t_parts.emplace_back(record->mask, record->mask + record->mask_size);
    if (record->planes != nullptr)
        for (uint32_t i = 0; i < record->color_count; i++)
            t_parts.emplace_back(record->planes[i], record->planes[i] + record->plane_sizes[i]);
    size_t t_longest = 0;
    for (const auto& t_part : t_parts)
        t_longest = std::max(t_longest, t_part.size());
    // Storing width and height less one lets a byte hold 1 to 256; a width of 19 becomes 18. A
    // colour count of 256 would wrap to 0 in a byte, so it is written as 255.
    std::vector<uint8_t> t_bytes = {uint8_t(record->width - 1), uint8_t(record->height - 1),
                                    uint8_t(record->color_count == 256 ? 255 : record->color_count),
                                    uint8_t(record->mask != nullptr ? 1 : 0), 0};
    // Iterates by reference because each part is grown in place to the longest length. Parts of 10
    // and 4 bytes, for example, give 5 + 2 * 10 = 25 bytes in all.
    for (auto& t_part : t_parts) {
        t_part.resize(t_longest, 0);
        t_bytes.insert(t_bytes.end(), t_part.begin(), t_part.end());
    }
    return t_bytes;
}

void RleSeeds()
{
    const struct
    {
        const char* name;
        uint32_t colours;
        bool transparent;
    } kForms[] = {
        {"planar", 3, false}, {"planar_mask", 5, true}, {"nibbles", 12, false}, {"words_mask", 300, true}};
    for (const auto& t_form : kForms) {
        ZtImageBitmap* t_bitmap = Picture(19, 7, t_form.colours, t_form.transparent);
        ZtCompressedBitmap* t_record = nullptr;
        // The record exists only when compression succeeds, so it is saved and freed inside the
        // branch, while the bitmap is destroyed either way.
        if (ZtImageBitmapCompressRle(t_bitmap, t_record)) {
            Save("rle_record", std::string(t_form.name) + ".rle", RleRecordInput(t_record));
            ZtCompressedBitmapFree(t_record);
        }
        ZtImageBitmapDestroy(t_bitmap);
    }
    // The first two bytes are width and height less one, so 3 and 2 stand for 4 by 3 pixels. The
    // loop then adds 48 bytes, four for each of the 12 pixels.
    std::vector<uint8_t> t_pixels = {3, 2, 3, 0};
    for (int i = 0; i < 4 * 12; i++)
        t_pixels.push_back(uint8_t(i * 37));
    Save("image_pixels", "argb_4x3.bin", t_pixels);
    t_pixels[2] = 1;
    t_pixels[3] = 1;
    // Leaves 26 bytes after the four leading ones, which is six and a half pixels where the stated
    // size needs 48 bytes.
    t_pixels.resize(30);
    Save("image_pixels", "rgba_short_premultiplied.bin", t_pixels);
}

// A BMP file with a 40-byte (or other) info header around the given colour table and pixel bytes.
std::vector<uint8_t> HandMadeBmp(uint32_t header_size, int32_t width, int32_t height, uint32_t bits,
                                 uint32_t compression, const std::vector<uint32_t>& masks,
                                 const std::vector<uint32_t>& palette, const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> t_bytes = {'B', 'M'};
    // Appends the low `size` bytes, lowest first, so put(0x1234, 2) gives 0x34, 0x12. A negative
    // height passes through the cast as two's complement: -2 becomes FE FF FF FF.
    auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; i++)
            t_bytes.push_back(uint8_t(value >> (8 * i)));
    };
    put(0, 4);
    put(3, 2); // hot spot
    put(4, 2);
    put(0, 4);
    put(header_size, 4);
    // The 12-byte header has 2-byte dimensions and no room for compression, masks or a palette
    // count, so those arguments have no effect in this branch, apart from the palette itself.
    if (header_size == 12) {
        put(uint32_t(width), 2), put(uint32_t(height), 2), put(1, 2), put(bits, 2);
    } else {
        put(uint32_t(width), 4), put(uint32_t(height), 4), put(1, 2), put(bits, 2), put(compression, 4);
        put(0, 4), put(0, 4), put(0, 4), put(uint32_t(palette.size()), 4), put(0, 4);
        // The masks always start 40 bytes into the info header. With a 40-byte header they follow
        // it; with a larger one they are fields inside it.
        for (uint32_t t_mask : masks)
            put(t_mask, 4);
        // Fills the rest of a larger header with zeros. Four masks fill a 56-byte header exactly,
        // while a 124-byte header without masks gets 84 zeros.
        if (header_size > 40) t_bytes.resize(14 + header_size, 0);
    }
    // Palette entries take three bytes after the old header and four after the others, blue first:
    // 0x112233 is stored as 33 22 11.
    for (uint32_t t_colour : palette)
        put(t_colour, header_size == 12 ? 3 : 4);
    t_bytes.insert(t_bytes.end(), pixels.begin(), pixels.end());
    return t_bytes;
}

void BmpSeeds()
{
    for (uint32_t t_colours : {2u, 16u, 200u, 300u}) {
        ZtImageBitmap* t_bitmap = Picture(13, 5, t_colours, false);
        SaveBoth("bmp_load", "engine_" + std::to_string(t_colours) + ".bmp",
                 ZtTestWrite([&](ZtSystemFileHandle* stream) {
                     uint32_t t_count;
                     return ZtImageBitmapWriteBmp(t_bitmap, stream, t_count);
                 }));
        ZtImageBitmapDestroy(t_bitmap);
    }
    // Compression 1 is run-length coding of 8-bit indexes, and the next file's compression 2 is
    // the 4-bit kind.
    SaveBoth("bmp_load", "rle8.bmp",
             HandMadeBmp(40, 4, 3, 8, 1, {}, {0xFF0000, 0x00FF00, 0x0000FF},
                         {3, 1, 0, 0, 0, 3, 0, 1, 2, 0, 0, 2, 1, 1, 2, 2, 0, 1}));
    SaveBoth("bmp_load", "rle4.bmp",
             HandMadeBmp(40, 5, 2, 4, 2, {}, {0xFF0000, 0x00FF00, 0x0000FF},
                         {5, 0x12, 0, 0, 0, 4, 0x21, 0x02, 0, 1}));
    SaveBoth("bmp_load", "fields565.bmp",
             HandMadeBmp(40, 2, 2, 16, 3, {0xF800, 0x7E0, 0x1F}, {},
                         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF}));
    // A negative height marks rows stored from the top down.
    SaveBoth("bmp_load", "alpha56_top_down.bmp",
             HandMadeBmp(56, 2, -2, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {},
                         {1, 2, 3, 0x80, 4, 5, 6, 0, 7, 8, 9, 0xFF, 1, 1, 1, 1}));
    // Nine 1-bit pixels need two bytes, but BMP rows are padded to a multiple of four, so two rows
    // take 8 bytes.
    SaveBoth("bmp_load", "old_header.bmp",
             HandMadeBmp(12, 9, 2, 1, 0, {}, {0x112233, 0x445566}, {0xA5, 0x80, 0, 0, 0x5A, 0x00, 0, 0}));
    SaveBoth("bmp_load", "v5_24.bmp", HandMadeBmp(124, 1, 1, 24, 0, {}, {}, {1, 2, 3, 0}));
}

void GifSeeds()
{
    ZtTestGifSpec t_spec;
    t_spec.width = 6;
    t_spec.height = 4;
    t_spec.global_map = {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255};
    const int kDisposals[] = {1, 3, 2, 0};
    for (int i = 0; i < 4; i++) {
        ZtTestGifFrame t_frame;
        // The offsets move each 3 by 3 frame along without leaving the 6 by 4 screen: the last one
        // covers columns 3 to 5 and rows 1 to 3.
        t_frame.left = i;
        t_frame.top = i % 2;
        t_frame.width = 3;
        t_frame.height = 3;
        t_frame.indexes = Ramp(9, uint32_t(i + 1));
        // Keeps the indexes within the four colours of the global map.
        for (uint8_t& t_index : t_frame.indexes)
            t_index %= 4;
        t_frame.control = true;
        t_frame.disposal = kDisposals[i];
        // GIF delays count hundredths of a second, so the frames wait 0, 0.05, 0.1 and 0.15
        // seconds.
        t_frame.delay = 5 * i;
        t_frame.transparent = i % 2 == 0 ? 1 : -1;
        t_frame.interlace = i == 3;
        if (i == 2) t_frame.local_map = {9, 9, 9, 8, 8, 8};
        t_spec.frames.push_back(t_frame);
    }
    SaveBoth("gif_load", "animated.gif", ZtTestEncodeGif(t_spec));
    // Keeps only the first frame. Moved to column 5 of a screen 6 wide, its three columns run from
    // 5 to 7, so two of them lie outside.
    t_spec.frames.resize(1);
    t_spec.frames[0].left = 5; // off the screen
    SaveBoth("gif_load", "off_screen.gif", ZtTestEncodeGif(t_spec));
    for (uint32_t t_colours : {3u, 129u, 300u}) {
        ZtImageBitmap* t_bitmap = Picture(12, 6, t_colours, t_colours == 3);
        SaveBoth("gif_load", "engine_" + std::to_string(t_colours) + ".gif",
                 ZtTestWrite([&](ZtSystemFileHandle* stream) {
                     uint32_t t_count;
                     return ZtImageBitmapWriteGif(t_bitmap, stream, true, t_count);
                 }));
        ZtImageBitmapDestroy(t_bitmap);
    }
    const char* kTexts[] = {"255,0,0\n0,0,255\nwhite", "12\n0,0,0", "#FF8000\nnavy blue", "1,2"};
    for (int i = 0; i < 4; i++) {
        std::string t_text = kTexts[i];
        Save("palette_text", "palette_" + std::to_string(i) + ".txt",
             std::vector<uint8_t>(t_text.begin(), t_text.end()));
    }
}

void TextSeeds()
{
    // The texts vary what a parser must accept. A 9-pixel XBM row takes two bytes, so three rows
    // need six values; the plain file uses decimal ones. In keys.xpm each pixel is a two-letter
    // key, and zz is used without being defined; names.xpm adds a hot spot and a colour name with
    // a space.
    const struct
    {
        const char* target;
        const char* name;
        const char* text;
    } kTexts[] = {
        {"xbm_load", "hot.xbm",
         "#define cursor_width 9\n#define cursor_height 3\n#define cursor_x_hot 4\n#define cursor_y_hot 1\n"
         "static unsigned char cursor_bits[] = {\n   0x01, 0xff, 0x10,\n 0x01, 0xaa, 0x00 };\n"},
        {"xbm_load", "plain.xbm",
         "#define b_width 16\n#define b_height 2\nstatic char b_bits[] = {\n1,2,\n3,4};\n"},
        {"xpm_load", "keys.xpm",
         "/* XPM */\nstatic char * keys[] = {\n/* values */\n\"4 2 3 2\",\n\"aa c #FF0000 m white\",\n"
         "/* a comment */\n\"bb c #00FF00 s sym\",\n\"cc c None\",\n/* pixels */\n\"aabbcczz\",\n\"ccbbaaaa\"};\n"},
        {"xpm_load", "names.xpm",
         "/* XPM */\nstatic char * n[] = {\n\"2 1 2 1 0 0\",\n\"a c alice blue\",\n\"b g4 #0A0B0C g grey\",\n"
         "\"ab\"};\n"},
    };
    for (const auto& t_text : kTexts) {
        std::string t_bytes = t_text.text;
        SaveBoth(t_text.target, t_text.name, std::vector<uint8_t>(t_bytes.begin(), t_bytes.end()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !ZtValueInitialize()) {
        std::fprintf(stderr, "usage: %s <fuzz corpus folder>\n", argv[0]);
        return 1;
    }
    // Has to come before the seed functions, which reach this folder through Save. They do not
    // depend on each other's results.
    s_root = argv[1];
    PngSeeds();
    JpegSeeds();
    RecognitionSeeds();
    RleSeeds();
    BmpSeeds();
    GifSeeds();
    TextSeeds();
    return 0;
}
