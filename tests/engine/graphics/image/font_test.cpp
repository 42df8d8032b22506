/*
 * Makes fonts from private test faces and checks how they are shared, cut into runs, measured,
 * drawn and resolved again when font files are loaded or unloaded. The Fonts fixture starts
 * graphics and then the font module, and owns what its Font and Text helpers return until
 * TearDown. FontDrawing adds two white contexts, so a drawing can be compared pixel by pixel with
 * a reference. FontFiles adds a temporary copy of a face, a screen if there is none, and a hook
 * that counts how often fonts are recomputed.
 */
#include "engine/graphics/image/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/globals.h"
#include "engine/graphics/image/text_style.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/objects/dispatcher.h"
#include "engine/platform/windows/platform_font.h"
#include "engine/platform/windows/windows_screen.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/font_doubles.h"
#include "tests/support/private_fonts.h"

namespace {

class Fonts : public ::testing::Test
{
protected:
    // The derived fixtures inherit this, so it runs once for each of the three suites. The
    // initializers must therefore accept being called again in one process.
    static void SetUpTestSuite()
    {
        ZtTestUsePrivateFonts();
        ASSERT_TRUE(ZtGraphicsInitialize());
        ASSERT_TRUE(ZtFontInitialize());
    }

    void TearDown() override
    {
        // Each call of Font added one entry, even when it returned a font already in the list, so
        // every reference is released exactly once.
        for (ZtFont* t_font : m_fonts)
            ZtFontRelease(t_font);
        for (ZtValueRef t_value : m_values)
            ZtValueRelease(t_value);
    }

    ZtFont* Font(const char* name, uint32_t flags, uint32_t size)
    {
        ZtFont* t_font = nullptr;
        EXPECT_TRUE(ZtFontCreate(ZtNAME(name), flags, size, t_font));
        m_fonts.push_back(t_font);
        return t_font;
    }

    ZtStringRef Text(const std::u16string& text)
    {
        ZtStringRef t_string = nullptr;
        EXPECT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()), t_string));
        m_values.push_back(t_string);
        return t_string;
    }

    std::vector<ZtFont*> m_fonts;
    std::vector<ZtValueRef> m_values;
};

TEST_F(Fonts, EqualRequestsAndEqualPlatformFontsShareOneFont)
{
    ZtFont* t_first = Font("DejaVu Sans", 0, 14);
    ZtFont* t_again = Font("DejaVu Sans", 0, 14);
    EXPECT_EQ(t_first, t_again);
    // One use for each request; the font must live until both are released.
    EXPECT_EQ(t_first->use_count, 2u);
    EXPECT_NE(Font("DejaVu Sans", kZtFontFlagBold, 14), t_first);
    EXPECT_NE(Font("DejaVu Sans", 0, 15), t_first);
    // Two names that match one face at one size and style share its platform font and the font.
    ZtFont* t_helvetica = Font("Helvetica", 0, 13);
    ZtFont* t_liberation = Font("Liberation Sans", 0, 13);
    EXPECT_EQ(t_helvetica, t_liberation);
    EXPECT_EQ(t_helvetica->use_count, 2u);
    // The shared font keeps the name of the request that created it, so a caller can get back
    // another name than the one it asked for.
    EXPECT_EQ(ZtFontGetName(t_liberation), ZtNAME("Helvetica"));
}

TEST_F(Fonts, NoPlatformFontMakesNoFont)
{
    ZtFont* t_font = nullptr;
    EXPECT_FALSE(ZtFontCreateForPlatformFont(ZtNAME("Helvetica"), 0, 12, nullptr, t_font));
    EXPECT_EQ(t_font, nullptr);
}

TEST_F(Fonts, OnlyMonospacedFacesGetAFixedAdvance)
{
    ZtFont* t_mono = Font("DejaVu Sans Mono", 0, 16);
    ZtFont* t_sans = Font("DejaVu Sans", 0, 16);
    EXPECT_GT(t_mono->fixed_advance, 0u);
    // The fixed advance is the integer width of any one character, here "m". Zero is the mark of a
    // face whose advances vary, so such text has to be measured glyph by glyph.
    EXPECT_EQ(float(t_mono->fixed_advance),
              ZtFontMeasureText(t_mono, Text(u"m"), ZtGAffineTransformMakeIdentity()));
    EXPECT_EQ(t_sans->fixed_advance, 0u);
    EXPECT_GT(ZtFontGetAscent(t_sans), ZtFontGetDescent(t_sans));
    EXPECT_GT(ZtFontGetDescent(t_sans), 0);
    EXPECT_GT(ZtFontGetAverageCharWidth(t_sans), 0);
    EXPECT_EQ(ZtFontGetAscent(nullptr), 0);
    EXPECT_FALSE(ZtFontGetFallbackFlag(t_sans));
    EXPECT_TRUE(ZtFontGetFallbackFlag(Font("DejaVu Sans", kZtFontFlagIdealLayout, 16)));
}

// Each run arrives as a string of its own, with start 0 and its full length, and not as a range of
// the whole text. The context is the vector that collects the runs in callback order.
void CollectRun(ZtFont*, ZtStringRef run, uint32_t start, uint32_t length, void* context)
{
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(ZtStringGetLength(run), length);
    std::u16string t_text(length, u'\0');
    ZtStringGetChars(run, ZtRangeMake(0, length), t_text.data());
    static_cast<std::vector<std::u16string>*>(context)->push_back(t_text);
}

std::u16string Repeat(const std::u16string& piece, size_t times)
{
    std::u16string t_text;
    for (size_t i = 0; i < times; ++i)
        t_text += piece;
    return t_text;
}

struct RunCase
{
    const char* name;
    std::u16string text;
    bool right_to_left;
    std::vector<size_t> runs; // lengths in callback order
};

TEST_F(Fonts, TextIsCutIntoRuns)
{
    const std::u16string t_slashes = Repeat(u"abcd/", 14); // 70 units, slashes at 4, 9, ..., 69
    // A run ends before a space, so "Hello world" gives 5 and 6. Unbroken text is cut after at
    // most 63 units, or before the last slash within reach: slashes lie at 59 and 64, so the first
    // run has 59. A cut never separates a letter from its marks or halves a surrogate pair, hence
    // 62 and not 63. A single letter with 69 marks has no place to cut and stays whole at 70.
    const RunCase cases[] = {
        {"spaces", u"Hello world", false, {5, 6}},
        {"long word", std::u16string(100, u'x'), false, {63, 37}},
        {"slashes", t_slashes, false, {59, 11}},
        {"marks only", u"a" + std::u16string(69, u'\u0301'), false, {70}},
        {"letters with marks", Repeat(u"a\u0301", 40), false, {62, 18}},
        {"surrogate pairs", Repeat(u"\U0001F600", 35), false, {62, 8}},
        {"short", u"abc", false, {3}},
        {"right to left spaces", u"Hello world", true, {5, 6}},
        {"right to left long", std::u16string(100, u'x'), true, {63, 37}},
        {"right to left pairs", Repeat(u"\U0001F600", 35), true, {62, 8}},
    };
    ZtFont* t_font = Font("DejaVu Sans", 0, 12);
    for (const RunCase& c : cases) {
        std::vector<std::u16string> t_runs;
        ASSERT_TRUE(ZtFontForEachRun(t_font, Text(c.text), 0, uint32_t(c.text.size()), CollectRun, &t_runs,
                                     c.right_to_left));
        std::vector<size_t> t_lengths;
        std::u16string t_joined;
        for (const std::u16string& r : t_runs) {
            t_lengths.push_back(r.size());
            // Right to left, the runs come from the end of the text, so each is put in front of
            // the earlier ones. The joined text must equal the original, which shows that no unit
            // is lost or repeated.
            t_joined = c.right_to_left ? r + t_joined : t_joined + r;
        }
        EXPECT_EQ(t_lengths, c.runs) << c.name;
        EXPECT_EQ(t_joined, c.text) << c.name;
    }
    // Right to left, the first run is the end of the text.
    std::vector<std::u16string> t_runs;
    ZtFontForEachRun(t_font, Text(u"Hello world"), 0, 11, CollectRun, &t_runs, true);
    ASSERT_EQ(t_runs.size(), 2u);
    EXPECT_EQ(t_runs[0], u"world");
    // A substring, and nothing for no font or no length.
    t_runs.clear();
    // Units 4 to 8 are "two t". The cut falls before the space inside the range, and the rest of
    // "three" is not reached.
    ZtFontForEachRun(t_font, Text(u"one two three"), 4, 5, CollectRun, &t_runs, false);
    EXPECT_EQ(t_runs, (std::vector<std::u16string>{u"two", u" t"}));
    t_runs.clear();
    ZtFontForEachRun(nullptr, Text(u"x"), 0, 1, CollectRun, &t_runs, false);
    ZtFontForEachRun(t_font, Text(u"x"), 0, 0, CollectRun, &t_runs, false);
    EXPECT_TRUE(t_runs.empty());
}

TEST_F(Fonts, MeasuresAddTheRunsAndBoundsUniteThem)
{
    ZtFont* t_font = Font("DejaVu Sans", 0, 18);
    ZtGAffineTransform t_identity = ZtGAffineTransformMakeIdentity();
    float t_whole = ZtFontMeasureTextFloat(t_font, Text(u"Hello world"), t_identity);
    // Exact equality of floats is meant: the text is cut before its space, so its width is the sum
    // of these same two run widths.
    EXPECT_EQ(t_whole, ZtFontMeasureTextFloat(t_font, Text(u"Hello"), t_identity) +
                           ZtFontMeasureTextFloat(t_font, Text(u" world"), t_identity));
    // The integer form drops the fraction; it does not round.
    EXPECT_EQ(ZtFontMeasureText(t_font, Text(u"Hello world"), t_identity), int32_t(t_whole));
    EXPECT_EQ(ZtFontMeasureTextSubstringFloat(t_font, Text(u"xHellox"), 1, 5, t_identity),
              ZtFontMeasureTextFloat(t_font, Text(u"Hello"), t_identity));
    // Each run's ink bounds are moved right by the width of the union before them.
    ZtGRectangle t_bounds, t_first, t_second;
    ASSERT_TRUE(ZtFontMeasureTextBounds(t_font, Text(u"Hello world"), t_identity, t_bounds));
    ASSERT_TRUE(ZtFontMeasureTextBounds(t_font, Text(u"Hello"), t_identity, t_first));
    ASSERT_TRUE(ZtFontMeasureTextBounds(t_font, Text(u" world"), t_identity, t_second));
    // Bounds are relative to the baseline with y growing downwards, so ink above the baseline
    // gives a negative top.
    EXPECT_LT(t_bounds.y, 0);
    EXPECT_EQ(t_bounds.x, t_first.x);
    EXPECT_EQ(t_bounds.x + t_bounds.width, t_first.width + t_second.x + t_second.width);
    EXPECT_EQ(t_bounds.y, std::min(t_first.y, t_second.y));
    EXPECT_LE(t_bounds.width, t_whole);
    ZtGRectangle t_none;
    // Measuring without a font succeeds with an empty width, so the result alone does not tell
    // whether there was anything to measure.
    ASSERT_TRUE(ZtFontMeasureTextBounds(nullptr, Text(u"x"), t_identity, t_none));
    EXPECT_EQ(t_none.width, 0);
}

class FontDrawing : public Fonts
{
protected:
    void SetUp() override
    {
        for (ZtGContextRef* t_context : {&m_runs, &m_pieces}) {
            ASSERT_TRUE(ZtGContextCreate(kWidth, kHeight, true, *t_context));
            auto* t_pixels = static_cast<uint32_t*>(ZtGContextGetPixelPtr(*t_context));
            // Both contexts start opaque white. The tests below take every pixel that is not
            // 0xFFFFFFFF as drawn on.
            std::fill(t_pixels, t_pixels + kWidth * kHeight, 0xFFFFFFFFu);
        }
    }
    void TearDown() override
    {
        ZtGContextRelease(m_runs);
        ZtGContextRelease(m_pieces);
        // This override replaces the base's TearDown, so it must be called here or the fonts and
        // strings would never be released.
        Fonts::TearDown();
    }
    uint32_t Pixel(ZtGContextRef context, uint32_t x, uint32_t y)
    {
        return static_cast<uint32_t*>(ZtGContextGetPixelPtr(context))[y * kWidth + x];
    }

    static constexpr uint32_t kWidth = 200, kHeight = 40;
    ZtGContextRef m_runs = nullptr, m_pieces = nullptr;
};

TEST_F(FontDrawing, RunsAreDrawnAtTheAdvancesOfThePiecesBefore)
{
    ZtFont* t_font = Font("DejaVu Sans", 0, 18);
    ZtGAffineTransform t_identity = ZtGAffineTransformMakeIdentity();
    ZtFontDrawText(m_runs, 5, 28, Text(u"Hello world"), t_font, false, true);
    ZtFontDrawText(m_pieces, 5, 28, Text(u"Hello"), t_font, false, false);
    // The reference is drawn piece by piece, the second starting at 5 plus the unrounded width of
    // the first. Rounding that width would shift the glyphs and break the exact pixel match.
    ZtFontDrawText(m_pieces, 5 + ZtFontMeasureTextFloat(t_font, Text(u"Hello"), t_identity), 28,
                   Text(u" world"), t_font, false, false);
    uint32_t t_inked = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            ASSERT_EQ(Pixel(m_runs, x, y), Pixel(m_pieces, x, y)) << x << "," << y;
            t_inked += Pixel(m_runs, x, y) != 0xFFFFFFFFu;
        }
    // Two blank images would match as well, so some ink is required.
    EXPECT_GT(t_inked, 50u);
}

TEST_F(FontDrawing, AFaceThatCannotBeMadeDrawsNothing)
{
    // GDI face names hold at most 31 units.
    ZtFont* t_font = Font("A face name far too long for any font to be made of it", 0, 18);
    // The platform font object exists although its handle is null. Code that takes one from
    // ZtFontGetPlatformFont must therefore check the handle too; here measuring gives 0 and the
    // context stays valid.
    ASSERT_NE(ZtFontGetPlatformFont(t_font), nullptr);
    EXPECT_EQ(ZtFontGetPlatformFont(t_font)->handle, nullptr);
    EXPECT_EQ(ZtFontMeasureText(t_font, Text(u"text"), ZtGAffineTransformMakeIdentity()), 0);
    ZtFontDrawText(m_runs, 5, 28, Text(u"text"), t_font, false, true);
    EXPECT_TRUE(ZtGContextIsValid(m_runs));
    EXPECT_EQ(ZtFontGetAscent(t_font), 0);
}

TEST_F(FontDrawing, TheContextsDrawFillsTheBackgroundOnRequest)
{
    ZtFont* t_font = Font("DejaVu Sans", 0, 18);
    // Colour channels have 16 bits here, so 0xFFFF is full red and appears as 0xFFFF0000 in the
    // 32-bit pixels.
    ZtColor t_red{0xFFFF, 0, 0};
    ZtGContextSetFillRGBAColor(m_runs, 0, 0, 0, 1);
    ZtGContextSetFillRGBAColor(m_pieces, 0, 0, 0, 1);
    // The two calls differ only in the fill argument, so any difference between the contexts comes
    // from the background.
    ZtFontDrawTextInContext(m_runs, t_red, 10, 28, Text(u"Hi there"), t_font, true, 1, 0);
    ZtFontDrawTextInContext(m_pieces, t_red, 10, 28, Text(u"Hi there"), t_font, false, 1, 0);
    int32_t t_width = ZtFontMeasureText(t_font, Text(u"Hi there"), ZtGAffineTransformMakeIdentity());
    int32_t t_top = int32_t(std::round(28 - ZtFontGetAscent(t_font)));
    uint32_t t_red_pixels = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            // The box runs from x = 10 for the text's width, and from the ascent above the
            // baseline to the descent below it. Outside it the images must be equal. Inside,
            // pixels that stayed white in the plain drawing must be pure red; those touched by
            // glyphs are blends and are not compared.
            bool t_inside = int32_t(x) >= 10 && int32_t(x) < 10 + t_width && int32_t(y) >= t_top &&
                            y < uint32_t(t_top + int32_t(ZtFontGetAscent(t_font) + ZtFontGetDescent(t_font)));
            uint32_t t_plain = Pixel(m_pieces, x, y), t_filled = Pixel(m_runs, x, y);
            if (!t_inside) {
                ASSERT_EQ(t_filled, t_plain) << x << "," << y;
            } else if (t_plain == 0xFFFFFFFFu) {
                ASSERT_EQ(t_filled, 0xFFFF0000u) << x << "," << y;
                ++t_red_pixels;
            }
        }
    EXPECT_GT(t_red_pixels, 200u);
}

class FontFiles : public Fonts
{
protected:
    void SetUp() override
    {
        // A screen made elsewhere is used as it is. Only one made here is deleted in TearDown,
        // which is what the flag records.
        if (g_screen == nullptr) {
            g_screen = ZtScreenCreateWindowsScreen();
            m_own_screen = true;
        }
        ZtFontSetRecomputeFontsHook(ZtTestRecomputeFonts);
        ZtTestRecomputeFontsCount() = 0;
        // Loading and unloading work on a copy named after the process, so the original face and
        // other running test programs are left alone.
        std::filesystem::path t_copy =
            std::filesystem::temp_directory_path() / ("zt-font-file-" + std::to_string(getpid()) + ".ttf");
        std::filesystem::copy_file(ZtTestPrivateFontPath("DejaVuSerif-Bold.ttf"), t_copy,
                                   std::filesystem::copy_options::overwrite_existing);
        m_path = t_copy.string();
    }
    void TearDown() override
    {
        // Unloading comes first, while the file, the hook and the screen are still there. It also
        // succeeds for a file that a test has already unloaded. The base's TearDown comes last
        // because it releases the path strings made here.
        ZtFontUnloadFile(Path());
        ZtFontSetRecomputeFontsHook(nullptr);
        std::filesystem::remove(m_path);
        if (m_own_screen) {
            delete g_screen;
            g_screen = nullptr;
        }
        Fonts::TearDown();
    }
    // Widens each byte to one UTF-16 unit, which is right only for an ASCII path. Each call makes
    // a new string, kept by the fixture until TearDown.
    ZtStringRef Path() { return Text(std::u16string(m_path.begin(), m_path.end())); }
    uint32_t LoadedCount()
    {
        uint32_t t_count = 0;
        ZtStringRef* t_paths = nullptr;
        EXPECT_TRUE(ZtFontListLoadedFiles(t_count, t_paths));
        // The list and its strings belong to the caller and are released together.
        ZtValueArrayRelease(reinterpret_cast<ZtValueRef*>(t_paths), t_count);
        return t_count;
    }

    std::string m_path;
    bool m_own_screen = false;
};

TEST_F(FontFiles, LoadingResolvesEveryFontAgain)
{
    ZtFont* t_font = Font("DejaVu Sans", 0, 20);
    HFONT t_before = ZtFontGetPlatformFont(t_font)->handle;
    ASSERT_TRUE(ZtFontLoadFile(Path(), true));
    EXPECT_EQ(LoadedCount(), 1u);
    EXPECT_EQ(ZtTestRecomputeFontsCount(), 1u);
    // Resolved again: a new platform font (font handles are never reused).
    EXPECT_NE(ZtFontGetPlatformFont(t_font)->handle, t_before);
    // The same flag: nothing happens.
    ASSERT_TRUE(ZtFontLoadFile(Path(), true));
    EXPECT_EQ(ZtTestRecomputeFontsCount(), 1u);
    EXPECT_EQ(LoadedCount(), 1u);
    // The other flag: unloaded and loaded again.
    ASSERT_TRUE(ZtFontLoadFile(Path(), false));
    // Changing the flag costs two recomputations, one for unloading and one for loading: 1 + 2 =
    // 3.
    EXPECT_EQ(ZtTestRecomputeFontsCount(), 3u);
    EXPECT_EQ(LoadedCount(), 1u);
    ASSERT_TRUE(ZtFontUnloadFile(Path()));
    EXPECT_EQ(LoadedCount(), 0u);
    // Unloading a file that is not loaded succeeds without recomputing: the count goes from 3 to 4
    // over both calls.
    EXPECT_TRUE(ZtFontUnloadFile(Path()));
    EXPECT_EQ(ZtTestRecomputeFontsCount(), 4u);
    EXPECT_FALSE(ZtFontLoadFile(Text(u"/no/such/face.ttf"), true));
    EXPECT_EQ(LoadedCount(), 0u);
}

TEST_F(FontFiles, ListingFailsCleanlyAtEachAllocation)
{
    ASSERT_TRUE(ZtFontLoadFile(Path(), true));
    ZtTestFailEachAllocation([] {
        uint32_t t_count = 0;
        ZtStringRef* t_paths = nullptr;
        // On failure there is no list to release, so the run ends here; anything allocated along
        // the way must already have been freed by the call.
        if (!ZtFontListLoadedFiles(t_count, t_paths)) return false;
        ZtValueArrayRelease(reinterpret_cast<ZtValueRef*>(t_paths), t_count);
        return true;
    });
}

TEST_F(Fonts, CreationFailsCleanlyAtEachAllocation)
{
    // The name is the operation's input: made before the runs, so that every failure is the font's.
    ZtNameRef t_name = ZtNAME("DejaVu Serif");
    // The size grows with each run. A repeated size could be answered by a font made earlier, and
    // the allocations under test would then not take place.
    uint32_t t_size = 30;
    ZtTestFailEachAllocation([&] {
        ZtFont* t_font = nullptr;
        if (!ZtFontCreate(t_name, kZtFontFlagBold, t_size++, t_font)) return false;
        ZtFontRelease(t_font);
        return true;
    });
}

} // namespace
