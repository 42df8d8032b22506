// Indexed images at 256 and 257 colours, partial alpha, palette mapping with and without error
// diffusion, the web palette, median cut, palettes from text and the export palette settings.

#include "engine/graphics/codecs/palette.h"

#include <set>

#include <gtest/gtest.h>

#include "tests/support/alloc_failure.h"
#include "tests/support/codec_test_support.h"

namespace {

// Makes distinct opaque colours, because the step 0x010307 is odd and so its multiples do not
// repeat in the low 24 bits. From i = 254 on the product runs over into the alpha byte, where OR
// with 0xFF absorbs it: i = 256 gives 0x01030700 and so the pixel 0xFF030700.
std::vector<uint32_t> Colours(uint32_t count)
{
    std::vector<uint32_t> t_pixels;
    for (uint32_t i = 0; i < count; i++)
        t_pixels.push_back(0xFF000000 | i * 0x010307);
    return t_pixels;
}

TEST(ImageIndexedTest, FromBitmap)
{
    // In the table 256 as transparent_index means that there is no transparent entry, since valid
    // indexes end at 255. The transparent entry counts towards the 256 colours, so 255 colours and
    // a clear pixel just fit while 256 and a clear pixel fail. Partial alpha fails whether or not
    // transparency is ignored.
    struct Case
    {
        const char* name;
        std::vector<uint32_t> pixels;
        bool ignore_transparency;
        bool converts;
        uint32_t colours;
        uint32_t transparent_index;
    };
    // The clear pixel appended here has colour bits under its zero alpha, and the round trip below
    // expects them to come back as 0.
    std::vector<uint32_t> t_255_and_clear = Colours(255);
    t_255_and_clear.push_back(0x00123456);
    std::vector<uint32_t> t_256_and_clear = Colours(256);
    t_256_and_clear.push_back(0);
    // With the clear pixel first, the transparent entry takes index 0 and blue and green follow, 3
    // entries in all. When transparency is ignored, blue takes index 0 and the count is 2.
    std::vector<uint32_t> t_clear_first = {0, 0xFF0000FF, 0xFF00FF00};
    const Case kCases[] = {
        {"256 colours", Colours(256), false, true, 256, 256},
        {"257 colours", Colours(257), false, false, 0, 0},
        {"255 colours and a transparent pixel last", t_255_and_clear, false, true, 256, 255},
        {"256 colours leave no room for transparency", t_256_and_clear, false, false, 0, 0},
        {"transparency takes the next free index", t_clear_first, false, true, 3, 0},
        {"ignoring transparency", t_clear_first, true, true, 2, 256},
        {"partial alpha", {0xFF000000, 0x80000000}, false, false, 0, 0},
        {"partial alpha ignoring transparency", {0x80000000}, true, false, 0, 0},
    };
    for (const Case& t_case : kCases) {
        ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(uint32_t(t_case.pixels.size()), 1, t_case.pixels);
        ZtImageIndexed* t_image = nullptr;
        // ASSERT_EQ covers the refusals too; the checks inside the block below run only for rows
        // that produced an image.
        ASSERT_EQ(ZtImageIndexedCreateFromBitmap(t_bitmap, t_case.ignore_transparency, t_image),
                  t_case.converts)
            << t_case.name;
        if (t_image != nullptr) {
            EXPECT_EQ(t_image->color_count, t_case.colours) << t_case.name;
            EXPECT_EQ(t_image->transparent_index, t_case.transparent_index) << t_case.name;
            ZtImageBitmap* t_back = nullptr;
            ASSERT_TRUE(ZtImageIndexedToBitmap(t_image, t_back));
            // Opaque pixels must return bit for bit. A clear pixel comes back as 0, or, when
            // transparency was ignored, as the colour at index 0, which is the table's second
            // pixel 0xFF0000FF.
            std::vector<uint32_t> t_expected = t_case.pixels;
            for (uint32_t& t_pixel : t_expected)
                if ((t_pixel >> 24) == 0)
                    t_pixel = t_case.ignore_transparency ? (t_case.pixels[1] /* index 0 */) : 0;
            EXPECT_EQ(ZtTestPixels(t_back), t_expected) << t_case.name;
            EXPECT_EQ(bool(t_back->has_mask), !t_case.ignore_transparency && t_case.transparent_index < 256)
                << t_case.name;
            ZtImageBitmapDestroy(t_back);
            ZtImageIndexedDestroy(t_image);
        }
        ZtImageBitmapDestroy(t_bitmap);
    }
}

// An index at or past color_count reads as a clear pixel even though the colour array has room for
// it. Adding a transparent entry then appends a white one at index 1, and a second call finds it
// and leaves the count at 2.
TEST(ImageIndexedTest, IndexesBeyondTheColoursGiveTransparentPixels)
{
    ZtImageIndexed* t_image = nullptr;
    ASSERT_TRUE(ZtImageIndexedCreate(3, 1, t_image));
    // indexes[0] is not set here, so the first pixel depends on a new image starting with index 0.
    t_image->color_count = 1;
    // Channels have 16 bits and the bitmap takes the high byte of each: 0x1234, 0x5678 and 0x9ABC
    // become 0x12569A.
    t_image->colors[0] = ZtColor{0x1234, 0x5678, 0x9ABC};
    t_image->indexes[1] = 1;
    t_image->indexes[2] = 255;
    ZtImageBitmap* t_bitmap = nullptr;
    ASSERT_TRUE(ZtImageIndexedToBitmap(t_image, t_bitmap));
    EXPECT_EQ(ZtTestPixels(t_bitmap), (std::vector<uint32_t>{0xFF12569A, 0, 0}));
    EXPECT_TRUE(t_bitmap->has_mask);
    ZtImageBitmapDestroy(t_bitmap);
    EXPECT_TRUE(ZtImageIndexedAddTransparent(t_image));
    EXPECT_EQ(t_image->transparent_index, 1u);
    EXPECT_EQ(t_image->colors[1].red, 0xFFFF);
    EXPECT_TRUE(ZtImageIndexedAddTransparent(t_image));
    EXPECT_EQ(t_image->color_count, 2u);
    ZtImageIndexedDestroy(t_image);
}

const ZtColor kBlackAndWhite[] = {{0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}};

// Maps a flat grey that lies almost midway between the two entries, so plain mapping picks one
// entry everywhere and error diffusion has to mix both. The second half checks how clear pixels
// are mapped for each pairing of the dither and transparency flags.
TEST(PaletteTest, MapsToTheNearestColourAndDiffusesTheError)
{
    ZtImageBitmap* t_grey = ZtTestMakeBitmap(16, 16, std::vector<uint32_t>(256, 0xFF808080));
    ZtImageIndexed* t_plain = nullptr;
    ASSERT_TRUE(ZtPaletteMapBitmap(t_grey, kBlackAndWhite, 2, false, false, t_plain));
    // 128 is nearer white (127²) than black (128²).
    for (uint32_t i = 0; i < 256; i++)
        ASSERT_EQ(t_plain->indexes[i], 1);
    ZtImageIndexed* t_dithered = nullptr;
    ASSERT_TRUE(ZtPaletteMapBitmap(t_grey, kBlackAndWhite, 2, true, false, t_dithered));
    // The indexes are 0 for black and 1 for white, so their sum counts the white pixels. Grey 128
    // of 255 over 256 pixels calls for about 128.5 of them, and the tolerance of 8 allows for
    // error lost at the borders.
    uint32_t t_white = 0;
    for (uint32_t i = 0; i < 256; i++)
        t_white += t_dithered->indexes[i];
    EXPECT_NEAR(double(t_white), 128.0, 8.0);
    // Neighbours mostly differ: a checker-like pattern.
    uint32_t t_changes = 0;
    // Looks at the first row only: 16 pixels make 15 neighbouring pairs, of which at least 12 must
    // differ.
    for (uint32_t i = 1; i < 16; i++)
        t_changes += t_dithered->indexes[i] != t_dithered->indexes[i - 1];
    EXPECT_GE(t_changes, 12u);
    ZtImageIndexedDestroy(t_dithered);
    ZtImageIndexedDestroy(t_plain);
    ZtImageBitmapDestroy(t_grey);

    // An exact colour is always taken; transparent pixels get the transparent entry only when asked.
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(3, 1, {0xFFFFFFFF, 0x00000000, 0xFF000000});
    for (bool t_dither : {false, true})
        for (bool t_transparency : {false, true}) {
            ZtImageIndexed* t_image = nullptr;
            ASSERT_TRUE(ZtPaletteMapBitmap(t_bitmap, kBlackAndWhite, 2, t_dither, t_transparency, t_image));
            EXPECT_EQ(t_image->indexes[0], 1);
            EXPECT_EQ(t_image->indexes[2], 0);
            // The transparent entry is appended behind the two given colours and so has index 2.
            // Without it the clear pixel 0x00000000 maps to black at index 0.
            EXPECT_EQ(t_image->indexes[1], t_transparency ? 2 : 0);
            EXPECT_EQ(ZtImageIndexedHasTransparency(t_image), t_transparency);
            ZtImageIndexedDestroy(t_image);
        }
    // A full palette leaves no room for a transparent entry.
    ZtColor t_full[256] = {};
    ZtImageIndexed* t_image = nullptr;
    EXPECT_FALSE(ZtPaletteMapBitmap(t_bitmap, t_full, 256, false, true, t_image));
    ZtImageBitmapDestroy(t_bitmap);
}

// Each alpha is pushed to 0 or 255 with the error spread, so the share of opaque pixels matches
// the old alpha: 128 / 255 of 64 pixels is about 32. The colour bits stay as they were, even under
// alpha 0, and has_alpha is cleared.
TEST(PaletteTest, DitherAlpha)
{
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(8, 8, std::vector<uint32_t>(64, 0x80123456));
    ASSERT_TRUE(ZtPaletteDitherAlpha(t_bitmap));
    uint32_t t_opaque = 0;
    for (uint32_t t_pixel : ZtTestPixels(t_bitmap)) {
        EXPECT_TRUE((t_pixel >> 24) == 0 || (t_pixel >> 24) == 255);
        EXPECT_EQ(t_pixel & 0xFFFFFF, 0x123456u);
        t_opaque += (t_pixel >> 24) == 255;
    }
    EXPECT_NEAR(double(t_opaque), 32.0, 4.0);
    EXPECT_FALSE(t_bitmap->has_alpha);
    ZtImageBitmapDestroy(t_bitmap);
}

// Six levels per channel, 51 apart, make 6 × 6 × 6 = 216 entries running from white down to black.
// Blue changes fastest, so index 1 is one step down in blue and index 36 one step down in red.
// Multiplying by 257 widens 8 bits to 16: 204 × 257 = 0xCCCC. The caller owns the array and
// deletes it.
TEST(PaletteTest, WebPalette)
{
    ZtColor* t_palette = nullptr;
    uint32_t t_count = 0;
    ASSERT_TRUE(ZtPaletteCreateWebSafe(t_palette, t_count));
    EXPECT_EQ(t_count, 216u);
    EXPECT_EQ(t_palette[0].red, 0xFFFF);
    EXPECT_EQ(t_palette[0].blue, 0xFFFF);
    EXPECT_EQ(t_palette[215].red, 0);
    EXPECT_EQ(t_palette[215].green, 0);
    EXPECT_EQ(t_palette[1].blue, 204 * 257);
    EXPECT_EQ(t_palette[36].red, 204 * 257);
    ZtMemoryDeleteArray(t_palette);
}

TEST(PaletteTest, OptimalPalettes)
{
    // More colours than entries: the median cut makes exactly that many.
    std::vector<uint32_t> t_pixels;
    // Red follows the column and green the row of the 20 × 15 bitmap, so no two of the 300 pixels
    // are equal and 256 entries cannot hold them all.
    for (uint32_t i = 0; i < 300; i++)
        t_pixels.push_back(0xFF000000 | (i % 20) * 12 << 16 | (i / 20) * 17 << 8 | (i * 7 % 256));
    ZtImageBitmap* t_many = ZtTestMakeBitmap(20, 15, t_pixels);
    ZtColor* t_palette = nullptr;
    ASSERT_TRUE(ZtPaletteCreateOptimal(t_many, 256, t_palette));
    // Packs the three 16-bit channels into one key to count distinct entries. The limit of 250
    // accepts up to six entries that repeat another.
    std::set<uint64_t> t_distinct;
    for (uint32_t i = 0; i < 256; i++)
        t_distinct.insert(uint64_t(t_palette[i].red) << 32 | uint64_t(t_palette[i].green) << 16 |
                          t_palette[i].blue);
    EXPECT_GE(t_distinct.size(), 250u);
    ZtMemoryDeleteArray(t_palette);
    ZtImageBitmapDestroy(t_many);

    // Fewer: the distinct colours first (in the order of their red, green, blue word), then black;
    // transparent pixels are left out.
    ZtImageBitmap* t_few = ZtTestMakeBitmap(4, 1, {0xFF0000FF, 0x00FFFFFF, 0xFF00FF00, 0xFF0000FF});
    t_palette = nullptr;
    ASSERT_TRUE(ZtPaletteCreateOptimal(t_few, 16, t_palette));
    EXPECT_EQ(t_palette[0].green, 0xFFFF);
    EXPECT_EQ(t_palette[1].blue, 0xFFFF);
    // The array has the 16 entries asked for even though two colours were found, and the remaining
    // 14 are black.
    for (uint32_t i = 2; i < 16; i++)
        EXPECT_EQ(t_palette[i].red | t_palette[i].green | t_palette[i].blue, 0);
    ZtMemoryDeleteArray(t_palette);
    ZtImageBitmapDestroy(t_few);
}

TEST(PaletteTest, MedianCutSplitsClusters)
{
    // The fourth number of an entry is its pixel count, which weights the average. The widest gap
    // lies between 12 and 200, so the low pair gives (10 × 5 + 12 × 5) / 10 = 11.
    ZtPaletteEntry t_entries[] = {{10, 0, 0, 5}, {12, 0, 0, 5}, {200, 0, 0, 1}, {202, 0, 0, 3}};
    ZtPaletteEntry t_palette[2];
    uint32_t t_made = 0;
    ASSERT_TRUE(ZtPaletteMedianCut(t_entries, 4, 2, t_palette, t_made));
    ASSERT_EQ(t_made, 2u);
    // Compared as a set because the order of the resulting entries is not part of what is tested.
    std::set<uint32_t> t_reds = {t_palette[0].red, t_palette[1].red};
    EXPECT_EQ(t_reds, (std::set<uint32_t>{11, 202})); // (200 + 3 × 202 + 2) / 4 rounds to 202
}

// One colour stands on each line, as a triple of 0 to 255 or as a name. Empty text is refused, and
// a single bad line fails the whole text even after a good one.
TEST(PaletteTest, PaletteText)
{
    struct Case
    {
        const char* text;
        bool parses;
        uint32_t count;
    };
    const Case kCases[] = {
        {"255,0,0\n0,0,255", true, 2},
        {"red", true, 1},
        {"", false, 0},
        {"255,0,0\nnot a colour", false, 0},
        {"0,0,0\n1,1,1\n2,2,2", true, 3},
    };
    for (const Case& t_case : kCases) {
        ZtStringRef t_text = nullptr;
        ASSERT_TRUE(ZtStringCreateWithCString(t_case.text, t_text));
        uint32_t t_count = 0;
        ZtColor* t_palette = nullptr;
        EXPECT_EQ(ZtPaletteParseText(t_text, t_count, t_palette), t_case.parses) << t_case.text;
        if (t_case.parses) {
            EXPECT_EQ(t_count, t_case.count);
            // Only the two-colour row has its values checked: 255 in the text must become the full
            // 16-bit 0xFFFF.
            if (t_count == 2) {
                EXPECT_EQ(t_palette[0].red, 0xFFFF);
                EXPECT_EQ(t_palette[1].blue, 0xFFFF);
            }
        }
        // Runs for refused texts as well, so a failed parse must leave the pointer in a state that
        // can be deleted.
        ZtMemoryDeleteArray(t_palette);
        ZtValueRelease(t_text);
    }
}

// Partial alpha is blended onto black: 0xFF at alpha 0x80 becomes 0x80 with full alpha. A clear
// pixel turns opaque black unless the mask is kept. has_alpha ends up false in each row, while
// has_mask follows keep_mask.
TEST(PaletteTest, FlattenAlpha)
{
    struct Case
    {
        std::vector<uint32_t> pixels;
        bool keep_mask;
        std::vector<uint32_t> flattened;
        bool has_mask;
    };
    const Case kCases[] = {
        {{0x00123456, 0x80FF0000, 0xFF00FF00}, true, {0, 0xFF800000, 0xFF00FF00}, true},
        {{0x00123456, 0x80FF0000, 0xFF00FF00}, false, {0xFF000000, 0xFF800000, 0xFF00FF00}, false},
        // Only the fully transparent pixels of a plain mask are kept as they are.
        {{0x00123456, 0xFF0000FF}, true, {0x00123456, 0xFF0000FF}, true},
        {{0x00123456, 0xFF0000FF}, false, {0xFF000000, 0xFF0000FF}, false},
    };
    for (const Case& t_case : kCases) {
        ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(uint32_t(t_case.pixels.size()), 1, t_case.pixels);
        ASSERT_NE(t_bitmap, nullptr);
        ZtImageBitmapFlattenAlpha(t_bitmap, t_case.keep_mask);
        // Compares the raw pixel words, since the colour bits under alpha 0 matter in the third
        // row. Reading width words is enough for a bitmap one row high.
        std::vector<uint32_t> t_pixels(t_bitmap->pixels, t_bitmap->pixels + t_bitmap->width);
        EXPECT_EQ(t_pixels, t_case.flattened) << t_case.keep_mask;
        EXPECT_EQ(bool(t_bitmap->has_mask), t_case.has_mask);
        EXPECT_FALSE(t_bitmap->has_alpha);
        ZtImageBitmapDestroy(t_bitmap);
    }
}

TEST(PaletteTest, PartialAlphaIsPremultipliedBeforeMapping)
{
    // Half-transparent red reads as dark red on an opaque palette; clear pixels as black without a mask.
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(3, 1, {0x80FF0000, 0x00FFFFFF, 0xFFFF0000});
    // The third entry is what 0xFF at alpha 0x80 becomes after premultiplying, 0x80 widened to
    // 0x8080. Mapping the red without that step would pick index 1 instead of 2.
    const ZtColor kCustom[] = {{0, 0, 0}, {0xFFFF, 0, 0}, {0x8080, 0, 0}};
    ZtImagePaletteSettings t_settings = {3, 3, kCustom, 3};
    ZtImageIndexed* t_image = nullptr;
    ASSERT_TRUE(ZtImageBitmapToIndexed(t_bitmap, t_settings, false, false, t_image));
    EXPECT_EQ(t_image->indexes[0], 2);
    EXPECT_EQ(t_image->indexes[1], 0);
    EXPECT_EQ(t_image->indexes[2], 1);
    EXPECT_FALSE(ZtImageIndexedHasTransparency(t_image));
    // The caller's bitmap is left as it was.
    EXPECT_EQ(t_bitmap->pixels[0], 0x80FF0000u);
    ZtImageIndexedDestroy(t_image);
    ZtImageBitmapDestroy(t_bitmap);
}

TEST(PaletteTest, ExportSettings)
{
    std::vector<uint32_t> t_pixels = Colours(40);
    // Puts a clear pixel in place of the opaque black one, so that the rows asking for
    // transparency have something to keep.
    t_pixels[0] = 0;
    ZtImageBitmap* t_bitmap = ZtTestMakeBitmap(40, 1, t_pixels);
    struct Case
    {
        uint32_t kind, count;
        bool transparency;
        bool ok;
        uint32_t colours;
    };
    const ZtColor kCustom[] = {{0, 0, 0}, {0xFFFF, 0, 0}, {0, 0xFFFF, 0}};
    // Kind 1 gives the 216 web colours whatever the count, kind 2 builds a palette of the count
    // asked for, and kind 3 uses the three custom colours although 8 were asked for. Kind 4 is
    // refused. Transparency takes one of 16 entries, but with only 3 asked it is added on top,
    // making 4.
    const Case kCases[] = {
        {1, 0, false, true, 216}, {2, 16, false, true, 16}, {2, 16, true, true, 16},
        {2, 3, true, true, 4},    {3, 8, false, true, 3},   {4, 8, false, false, 0},
    };
    for (const Case& t_case : kCases) {
        ZtImagePaletteSettings t_settings = {t_case.kind, t_case.count, kCustom, 3};
        ZtImageIndexed* t_image = nullptr;
        ASSERT_EQ(ZtImageBitmapToIndexed(t_bitmap, t_settings, true, t_case.transparency, t_image),
                  t_case.ok);
        if (t_image != nullptr) {
            // 16 asked with transparency: 15 colours and the transparent entry.
            EXPECT_EQ(t_image->color_count, t_case.colours) << t_case.kind << " " << t_case.count;
            EXPECT_EQ(ZtImageIndexedHasTransparency(t_image), t_case.transparency);
            ZtImageIndexedDestroy(t_image);
        }
    }
    // The bitmap is made outside the callback, so only the conversion's own allocations are put to
    // the test. On failure the callback has nothing to release and just reports false. Kind 2
    // needs no custom colours, hence the null pointer.
    ZtTestFailEachAllocation([&] {
        ZtImagePaletteSettings t_settings = {2, 16, nullptr, 0};
        ZtImageIndexed* t_image = nullptr;
        if (!ZtImageBitmapToIndexed(t_bitmap, t_settings, true, true, t_image)) return false;
        ZtImageIndexedDestroy(t_image);
        return true;
    });
    ZtImageBitmapDestroy(t_bitmap);
}

} // namespace
