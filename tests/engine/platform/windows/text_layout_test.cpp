// Text layout for glyph runs: runs per font and level in visual order, fallback faces for what a
// font lacks, positions at the font's size.

#include "engine/platform/windows/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/image/font.h"
#include "engine/graphics/layer/context_draw.h"
#include "tests/support/private_fonts.h"

namespace {

// Lays out text with ZtTextLayoutRun and checks the runs that come back. Collect is the callback:
// it turns what it is told about a run into a LaidRun and appends that to the vector passed as the
// context, so the vector keeps the order of the calls. The TextLayout fixture makes the fonts, and
// its Layout method joins callback and vector. The tests then compare the collected runs with the
// expected text, faces and glyph positions.
struct LaidRun
{
    std::u16string text;
    std::vector<uint16_t> clusters;
    std::vector<ZtTextLayoutGlyph> glyphs;
    std::string face;
    LONG height;
};

// Copies what the info's pointers refer to, so that a test can look at the run after the layout
// has returned. There is one cluster entry for each UTF-16 unit of the text, while the glyphs have
// a count of their own.
bool Collect(void* context, const ZtTextLayoutRunInfo& info)
{
    LaidRun t_run;
    t_run.text.assign(reinterpret_cast<const char16_t*>(info.text), info.length);
    t_run.clusters.assign(info.clusters, info.clusters + info.length);
    t_run.glyphs.assign(info.glyphs, info.glyphs + info.glyph_count);
    LOGFONTA t_logfont{};
    GetObjectA(info.font, sizeof(t_logfont), &t_logfont);
    t_run.height = t_logfont.lfHeight;
    // The face the run's font was matched to.
    HDC t_dc = CreateCompatibleDC(nullptr);
    // GDI reports the matched face for the font selected into a device context; the LOGFONT above
    // holds the name that was asked for. The previous font goes back in before the context is
    // deleted, so the run's font is not left selected.
    HGDIOBJ t_previous = SelectObject(t_dc, info.font);
    WCHAR t_face[LF_FACESIZE] = {};
    GetTextFaceW(t_dc, LF_FACESIZE, t_face);
    SelectObject(t_dc, t_previous);
    DeleteDC(t_dc);
    // Narrowing each unit to a char suits the ASCII face names compared here. The zeroed buffer
    // ends the loop at once if no name was written.
    for (const WCHAR* t_unit = t_face; *t_unit != 0; ++t_unit)
        t_run.face += char(*t_unit);
    static_cast<std::vector<LaidRun>*>(context)->push_back(t_run);
    return true;
}

class TextLayout : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ZtTestUsePrivateFonts();
        ASSERT_TRUE(ZtGraphicsInitialize());
    }
    void SetUp() override { ASSERT_TRUE(ZtFontLinkInitialize()); }
    // Ends the font links that SetUp started while the fonts of the test still exist, and releases
    // the fonts afterwards.
    void TearDown() override
    {
        ZtFontLinkFinalize();
        for (ZtFont* t_font : m_fonts)
            ZtFontRelease(t_font);
    }

    // The fixture keeps the font until TearDown, so a test can pass the result straight to Layout
    // without releasing it.
    ZtFont* Font(const char* name, uint32_t size)
    {
        ZtFont* t_font = nullptr;
        EXPECT_TRUE(ZtFontCreate(ZtNAME(name), 0, size, t_font));
        m_fonts.push_back(t_font);
        return t_font;
    }

    // Checks the layout's answer against expected and returns whatever runs were collected, also
    // when the layout failed. The length is passed in UTF-16 units.
    std::vector<LaidRun> Layout(const std::u16string& text, ZtFont* font, bool expected = true)
    {
        std::vector<LaidRun> t_runs;
        EXPECT_EQ(ZtTextLayoutRun(reinterpret_cast<const ZtChar*>(text.data()), uint32_t(text.size()), font,
                                  Collect, &t_runs),
                  expected);
        return t_runs;
    }

    std::vector<ZtFont*> m_fonts;
};

TEST_F(TextLayout, LatinTextIsOneRunAtTheFontsSize)
{
    std::vector<LaidRun> t_small = Layout(u"Hello", Font("DejaVu Sans", 12));
    std::vector<LaidRun> t_large = Layout(u"Hello", Font("DejaVu Sans", 24));
    ASSERT_EQ(t_small.size(), 1u);
    ASSERT_EQ(t_large.size(), 1u);
    const LaidRun& t_run = t_small[0];
    EXPECT_EQ(t_run.text, u"Hello");
    EXPECT_EQ(t_run.face, "DejaVu Sans");
    // A negative lfHeight gives the em height. The run's font is 256 units high although size 12
    // was asked for; the size enters through the glyph positions instead.
    EXPECT_EQ(t_run.height, -256);
    EXPECT_EQ(t_run.clusters, (std::vector<uint16_t>{0, 1, 2, 3, 4}));
    ASSERT_EQ(t_run.glyphs.size(), 5u);
    EXPECT_EQ(t_run.glyphs[0].x, 0);
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_GT(t_run.glyphs[i].x, t_run.glyphs[i - 1].x);
        // Whole units of the 256-unit em, scaled by 12 / 256.
        double t_units = t_run.glyphs[i].x * 256 / 12;
        EXPECT_NEAR(t_units, std::round(t_units), 1e-9);
        // Doubling the size doubles the positions exactly: a glyph 128 units along stands at 128 *
        // 12 / 256 = 6 at size 12 and at 12 at size 24.
        EXPECT_DOUBLE_EQ(t_large[0].glyphs[i].x, 2 * t_run.glyphs[i].x);
        EXPECT_NE(t_run.glyphs[i].glyph, 0u);
    }
}

TEST_F(TextLayout, ScriptsTheFontLacksFallBackAndRightToLeftRunsComeInVisualOrder)
{
    // Liberation Serif has no Arabic; the DejaVu sans faces have.
    std::vector<LaidRun> t_runs = Layout(u"abc \u0633\u0644\u0627\u0645", Font("Liberation Serif", 12));
    ASSERT_EQ(t_runs.size(), 2u);
    EXPECT_EQ(t_runs[0].text, u"abc ");
    EXPECT_EQ(t_runs[0].face, "Liberation Serif");
    const LaidRun& t_arabic = t_runs[1];
    EXPECT_EQ(t_arabic.text, u"\u0633\u0644\u0627\u0645");
    // Finding the name at index 0 is a prefix test, so other faces whose names begin with DejaVu
    // Sans pass too.
    EXPECT_EQ(t_arabic.face.rfind("DejaVu Sans", 0), 0u) << t_arabic.face;
    ASSERT_GE(t_arabic.glyphs.size(), 2u);
    // The glyphs are in logical order: the first letter stands rightmost, after the Latin run.
    double t_latin_end = t_runs[0].glyphs.back().x;
    for (size_t i = 1; i < t_arabic.glyphs.size(); ++i)
        EXPECT_LT(t_arabic.glyphs[i].x, t_arabic.glyphs[i - 1].x);
    EXPECT_GT(t_arabic.glyphs.back().x, t_latin_end);
    EXPECT_EQ(t_arabic.clusters.front(), 0u);
    // A cluster entry is an index into the run's glyphs. Letters may join into one glyph, so the
    // glyph count is not compared with the four letters.
    for (uint16_t t_cluster : t_arabic.clusters)
        EXPECT_LT(t_cluster, t_arabic.glyphs.size());

    // The fallback face joined the font's links: the same text lays out the same way again.
    std::vector<LaidRun> t_again = Layout(u"\u0633\u0644\u0627\u0645 abc", Font("Liberation Serif", 12));
    ASSERT_EQ(t_again.size(), 2u);
    EXPECT_EQ(t_again[0].face, t_arabic.face);
    EXPECT_EQ(t_again[1].face, "Liberation Serif");
}

TEST_F(TextLayout, RightToLeftParagraphsPutTheirRunsRightToLeft)
{
    std::vector<LaidRun> t_runs =
        Layout(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", Font("DejaVu Sans", 12));
    ASSERT_EQ(t_runs.size(), 1u);
    const LaidRun& t_run = t_runs[0];
    // Four letters, a space and four letters make nine glyphs in a single run. The space does not
    // split it, and the last letter ends up at the left edge, x = 0.
    ASSERT_EQ(t_run.glyphs.size(), 9u);
    EXPECT_GT(t_run.glyphs.front().x, t_run.glyphs.back().x);
    EXPECT_EQ(t_run.glyphs.back().x, 0);
}

TEST_F(TextLayout, FailuresStopTheLayout)
{
    std::vector<LaidRun> t_none;
    // A callback that answers false.
    auto t_refuse = [](void*, const ZtTextLayoutRunInfo&) { return false; };
    std::u16string t_text = u"abc";
    EXPECT_FALSE(ZtTextLayoutRun(reinterpret_cast<const ZtChar*>(t_text.data()), 3, Font("DejaVu Sans", 12),
                                 t_refuse, nullptr));
    // A font that could not be made.
    EXPECT_TRUE(
        Layout(u"abc", Font("A face name far too long for any font to be made of it", 12), false).empty());
    // Empty text is a success without runs: Layout expects true here by default, unlike the call
    // before it.
    EXPECT_TRUE(Layout(u"", Font("DejaVu Sans", 12)).empty());
}

} // namespace
