/*
 * Checks font matching, text measuring, drawing and outlining through a memory device context. The
 * fixture makes a fresh context for each test and keeps the font handles it hands out. The
 * measuring and drawing tests share one flow: select a font into the context, call the text
 * function, then compare what comes back, so the current selection decides the result. Expected
 * values are mostly relations between results rather than exact glyph sizes, with small tolerances
 * where rounding enters.
 */
#include "platform/win32/include/zt_win32_gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/private_fonts.h"

namespace {

class GdiText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZtTestUsePrivateFonts();
        m_dc = CreateCompatibleDC(nullptr);
        ASSERT_NE(m_dc, nullptr);
        // SetWorldTransform fails unless the context is in advanced mode, and the scaling test
        // depends on it.
        ASSERT_NE(SetGraphicsMode(m_dc, GM_ADVANCED), 0);
    }
    void TearDown() override
    {
        // The context goes first, since GDI refuses to delete an object that is still selected
        // into one.
        DeleteDC(m_dc);
        for (HFONT t_font : m_fonts)
            DeleteObject(t_font);
    }

    // The fixture owns the returned handle, so callers only select it. A negative height asks for
    // the em size, a positive one for the whole cell. The face name may have at most 31
    // characters, because lfFaceName holds 32 with the terminator.
    HFONT Font(const char16_t* face, LONG height, LONG weight = FW_NORMAL, bool italic = false)
    {
        LOGFONTW t_logfont{};
        t_logfont.lfHeight = height;
        t_logfont.lfWeight = weight;
        t_logfont.lfItalic = italic;
        std::u16string t_face(face);
        std::memcpy(t_logfont.lfFaceName, t_face.c_str(), (t_face.size() + 1) * sizeof(WCHAR));
        HFONT t_font = CreateFontIndirectW(&t_logfont);
        EXPECT_NE(t_font, nullptr);
        m_fonts.push_back(t_font);
        return t_font;
    }

    // Asks the context which face was really chosen, which can differ from the requested name.
    std::u16string Face()
    {
        WCHAR t_face[LF_FACESIZE];
        GetTextFaceW(m_dc, LF_FACESIZE, t_face);
        return t_face;
    }

    // Width in logical units of the text in the currently selected font.
    LONG Extent(const std::u16string& text)
    {
        SIZE t_size{};
        EXPECT_TRUE(GetTextExtentPoint32W(m_dc, text.c_str(), int(text.size()), &t_size));
        return t_size.cx;
    }

    HDC m_dc = nullptr;
    std::vector<HFONT> m_fonts;
};

// The last two rows ask for names that are answered by another face, for example Helvetica by
// Liberation Sans. The bold italic row shows that the reported name is the family without its
// style.
TEST_F(GdiText, FacesMatchByNameWeightAndSlant)
{
    const struct
    {
        const char16_t* request;
        LONG weight;
        bool italic;
        const char16_t* face;
    } cases[] = {
        {u"DejaVu Sans", FW_NORMAL, false, u"DejaVu Sans"},
        {u"Liberation Serif", FW_BOLD, true, u"Liberation Serif"},
        {u"Helvetica", FW_NORMAL, false, u"Liberation Sans"},
        {u"Liberation Sans Condensed", FW_NORMAL, false, u"Liberation Sans Narrow"},
    };
    for (const auto& c : cases) {
        SelectObject(m_dc, Font(c.request, -20, c.weight, c.italic));
        EXPECT_EQ(Face(), c.face);
    }
}

TEST_F(GdiText, MetricsKeepGdiRelations)
{
    for (LONG t_em : {10L, 13L, 40L}) {
        SelectObject(m_dc, Font(u"DejaVu Sans", -t_em));
        TEXTMETRICA t{};
        ASSERT_TRUE(GetTextMetricsA(m_dc, &t));
        EXPECT_EQ(t.tmHeight, t.tmAscent + t.tmDescent);
        // Internal leading is the part of the cell beyond the em: with an em of 13, a cell of 16
        // would give 3.
        EXPECT_EQ(t.tmInternalLeading, t.tmHeight - t_em);
        EXPECT_GE(t.tmExternalLeading, 0);
        EXPECT_GT(t.tmAveCharWidth, 0);
        EXPECT_LT(t.tmAveCharWidth, t_em);
        // This bit means the reverse of its name, TMPF_FIXED_PITCH: it is set for proportional
        // fonts and clear for fixed ones, as the Mono check below shows.
        EXPECT_EQ(t.tmPitchAndFamily & 1, 1);
    }
    // A positive height asks for the cell.
    SelectObject(m_dc, Font(u"DejaVu Sans", 30));
    TEXTMETRICA t{};
    ASSERT_TRUE(GetTextMetricsA(m_dc, &t));
    EXPECT_NEAR(t.tmHeight, 30, 2); // ascent and descent are each rounded out
    SelectObject(m_dc, Font(u"DejaVu Sans Mono", -16));
    ASSERT_TRUE(GetTextMetricsA(m_dc, &t));
    EXPECT_EQ(t.tmPitchAndFamily & 1, 0);
}

TEST_F(GdiText, ExtentsAreWholePixelSumsAndFollowTheScale)
{
    SelectObject(m_dc, Font(u"DejaVu Sans Mono", -16));
    LONG t_one = Extent(u"m");
    EXPECT_GT(t_one, 0);
    // Exact only because advances are whole pixels. An advance of 9.6 would make four letters
    // about 38 wide, while four times the rounded 10 is 40.
    EXPECT_EQ(Extent(u"mmmm"), 4 * t_one);
    EXPECT_EQ(Extent(u""), 0);
    SelectObject(m_dc, Font(u"DejaVu Sans", -16));
    LONG t_plain = Extent(u"Hello world");
    EXPECT_GT(t_plain, Extent(u"Hello"));
    // Under a world transform the extent stays in logical units, hinted at the device size.
    XFORM t_twice{2, 0, 0, 2, 0, 0};
    ASSERT_TRUE(SetWorldTransform(m_dc, &t_twice));
    // Glyphs hinted at twice the size do not have exactly twice the width, so dividing back may
    // differ by a few units.
    EXPECT_NEAR(Extent(u"Hello world"), t_plain, 3);
    // A lone surrogate measures as the replacement character.
    EXPECT_EQ(Extent(std::u16string(1, char16_t(0xD800))), Extent(u"\uFFFD"));
}

TEST_F(GdiText, AbcWidthsAddUpToTheAdvance)
{
    // At this large size the rounding of the extent to whole units stays within the tolerance of 1
    // used below. The A and C parts are side bearings and may be negative, so only the ink width B
    // must be positive.
    SelectObject(m_dc, Font(u"DejaVu Sans", -256));
    ABCFLOAT t_abc[3];
    ASSERT_TRUE(GetCharABCWidthsFloatW(m_dc, 'A', 'C', t_abc));
    for (const ABCFLOAT& w : t_abc)
        EXPECT_GT(w.abcfB, 0);
    SIZE t_size;
    ASSERT_TRUE(GetTextExtentPoint32W(m_dc, u"A", 1, &t_size));
    EXPECT_NEAR(t_abc[0].abcfA + t_abc[0].abcfB + t_abc[0].abcfC, float(t_size.cx), 1.0f);
}

TEST_F(GdiText, DrawingBlendsTheTextColourByCoverage)
{
    BITMAPINFO t_info{};
    // The negative height makes the bitmap top-down, so pixel (x, y) is at index y * 60 + x,
    // counted from the top left.
    t_info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 60, -30, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* t_bits = nullptr;
    HBITMAP t_bitmap = CreateDIBSection(m_dc, &t_info, DIB_RGB_COLORS, &t_bits, nullptr, 0);
    ASSERT_NE(t_bitmap, nullptr);
    auto* t_pixels = static_cast<uint32_t*>(t_bits);
    for (int i = 0; i < 60 * 30; ++i)
        t_pixels[i] = 0x12FFFFFF;
    SelectObject(m_dc, t_bitmap);
    SelectObject(m_dc, Font(u"DejaVu Sans", -20));
    // Without this the background box would be filled too, and not only the glyphs.
    SetBkMode(m_dc, TRANSPARENT);
    SetTextColor(m_dc, RGB(0, 0, 0));
    ASSERT_TRUE(ExtTextOutW(m_dc, 2, 2, 0, nullptr, u"Ho", 2, nullptr));
    uint32_t t_black = 0, t_grey = 0;
    for (int i = 0; i < 60 * 30; ++i) {
        EXPECT_EQ(t_pixels[i] >> 24, 0x12u); // the alpha byte is left alone
        uint32_t t_rgb = t_pixels[i] & 0xFFFFFF;
        // Black pixels are fully covered by a glyph; those neither black nor white are partly
        // covered edges.
        t_black += t_rgb == 0;
        t_grey += t_rgb != 0 && t_rgb != 0xFFFFFF;
        // Black on white must give equal channels: 0x7F7F7F passes, a coloured fringe such as
        // 0x7F80FF does not.
        EXPECT_TRUE((t_rgb & 0xFF) == ((t_rgb >> 8) & 0xFF) && (t_rgb & 0xFF) == (t_rgb >> 16)) << i;
    }
    EXPECT_GT(t_black, 20u);
    EXPECT_GT(t_grey, 10u);
    // Nothing lands left of the origin or above the cell top.
    for (int y = 0; y < 30; ++y)
        EXPECT_EQ(t_pixels[y * 60] & 0xFFFFFF, 0xFFFFFFu);
    for (int x = 0; x < 60; ++x)
        EXPECT_EQ(t_pixels[x] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_FALSE(DeleteObject(t_bitmap)); // still selected
    // Deleting the context releases the bitmap. A new one takes its place so that TearDown still
    // has a valid context to delete.
    DeleteDC(m_dc);
    m_dc = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(DeleteObject(t_bitmap));
}

TEST_F(GdiText, PathsHoldClosedContoursOfTheGlyphs)
{
    SelectObject(m_dc, Font(u"DejaVu Sans", -256));
    // Puts y = 0 on the baseline, so the outline lies at negative y apart from the small overshoot
    // of a round letter.
    SetTextAlign(m_dc, TA_BASELINE);
    ASSERT_TRUE(BeginPath(m_dc));
    ASSERT_TRUE(TextOutW(m_dc, 0, 0, u"O", 1));
    ASSERT_TRUE(EndPath(m_dc));
    // A size of 0 only asks for the number of points; a size that is too small but not 0 fails
    // with -1.
    int t_count = GetPath(m_dc, nullptr, nullptr, 0);
    ASSERT_GT(t_count, 4);
    std::vector<POINT> t_points(static_cast<size_t>(t_count));
    std::vector<BYTE> t_types(static_cast<size_t>(t_count));
    ASSERT_EQ(GetPath(m_dc, t_points.data(), t_types.data(), t_count), t_count);
    EXPECT_EQ(GetPath(m_dc, t_points.data(), t_types.data(), t_count - 1), -1);
    // "O" has two contours: two moves, each figure ending closed; curves come in threes.
    int t_moves = 0, t_closes = 0, t_run = 0;
    for (int i = 0; i < t_count; ++i) {
        // The close flag is combined with the type of a figure's last point, so it is masked off
        // before comparing.
        BYTE t_kind = t_types[size_t(i)] & ~PT_CLOSEFIGURE;
        if (t_kind == PT_MOVETO) {
            // Each curve takes two control points and an end point, so a figure must end on a
            // multiple of three.
            EXPECT_EQ(t_run % 3, 0);
            ++t_moves, t_run = 0;
        }
        if (t_kind == PT_BEZIERTO) ++t_run;
        if (t_types[size_t(i)] & PT_CLOSEFIGURE) ++t_closes;
        EXPECT_LE(t_points[size_t(i)].y, 10); // above the baseline (y grows downward)
        EXPECT_GE(t_points[size_t(i)].y, -200);
    }
    EXPECT_EQ(t_moves, 2);
    EXPECT_EQ(t_closes, 2);
    EXPECT_EQ(t_types.back() & PT_CLOSEFIGURE, PT_CLOSEFIGURE);
}

TEST_F(GdiText, HandlesAreNeverGivenTwice)
{
    HFONT t_first = Font(u"DejaVu Sans", -12);
    ASSERT_TRUE(DeleteObject(t_first));
    // The first font is already deleted; leaving it in the list would make TearDown delete it
    // again.
    m_fonts.clear();
    HFONT t_second = Font(u"DejaVu Sans", -12);
    EXPECT_NE(t_first, t_second);
    // Because the value is not reused, a stale handle is refused instead of selecting the newer
    // font.
    EXPECT_EQ(SelectObject(m_dc, t_first), nullptr);
}

TEST_F(GdiText, FontFilesAddFacesToTheProcess)
{
    std::string t_path = ZtTestPrivateFontPath("DejaVuSerif.ttf");
    // Widening byte by byte is right only for an ASCII path.
    std::u16string t_wide(t_path.begin(), t_path.end());
    EXPECT_EQ(AddFontResourceExW(t_wide.c_str(), FR_PRIVATE, nullptr), 1);
    EXPECT_TRUE(RemoveFontResourceExW(t_wide.c_str(), FR_PRIVATE, nullptr));
    // The file was added once, so a second removal finds nothing.
    EXPECT_FALSE(RemoveFontResourceExW(t_wide.c_str(), FR_PRIVATE, nullptr));
    EXPECT_EQ(AddFontResourceExW(u"/no/such/font.ttf", 0, nullptr), 0);
}

} // namespace
