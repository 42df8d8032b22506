/*
 * Checks font enumeration, text character sets, device resolution, system metrics and system
 * colours against a private font set. The fixture sets up those fonts and a memory context before
 * each test, and the enumeration helper passes a vector through the callback's LPARAM to gather
 * what is reported. Expected names and counts are exact, so they depend on the families in that
 * set.
 */
#include "platform/win32/include/zt_win32_fonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/private_fonts.h"

namespace {

class HostFonts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZtTestUsePrivateFonts();
        m_dc = CreateCompatibleDC(nullptr);
        ASSERT_NE(m_dc, nullptr);
    }
    void TearDown() override { DeleteDC(m_dc); }

    struct Seen
    {
        std::u16string face;
        DWORD type;
        LONG height;
    };

    static int CALLBACK Collect(const LOGFONTW* logfont, const TEXTMETRICW* metrics, DWORD type, LPARAM data)
    {
        auto& t_seen = *reinterpret_cast<std::vector<Seen>*>(data);
        t_seen.push_back(Seen{logfont->lfFaceName, type, metrics->tmHeight});
        // Returning 0 stops the enumeration. The first entry never stops it; from the second on, a
        // face beginning with "L" does, and that face is already stored, so it ends up last in the
        // vector.
        return t_seen.size() < 2 || logfont->lfFaceName[0] != u'L' ? 1 : 0;
    }

    std::vector<Seen> Enumerate(const char16_t* face, int& r_answer)
    {
        LOGFONTW t_logfont{};
        t_logfont.lfCharSet = DEFAULT_CHARSET;
        // The added one copies the terminator too; the name with it must fit in lfFaceName.
        std::memcpy(t_logfont.lfFaceName, face,
                    (std::char_traits<char16_t>::length(face) + 1) * sizeof(WCHAR));
        std::vector<Seen> t_seen;
        // The answer is the last value the callback returned, or 1 when no face matched and it
        // never ran.
        r_answer = EnumFontFamiliesExW(m_dc, &t_logfont, Collect, reinterpret_cast<LPARAM>(&t_seen), 0);
        return t_seen;
    }

    HDC m_dc = nullptr;
};

TEST_F(HostFonts, FamiliesAreEnumeratedOnceEachInNameOrderUntilTheCallbackStops)
{
    // Neither 0 nor 1, so an answer that was never written would show.
    int t_answer = -1;
    std::vector<Seen> t_families = Enumerate(u"", t_answer);
    // The callback stops at the first family beginning with "L": the Liberation families follow the
    // DejaVu ones.
    ASSERT_GE(t_families.size(), 4u);
    EXPECT_EQ(t_answer, 0);
    EXPECT_EQ(t_families[0].face, u"DejaVu Sans");
    // Strictly less rules out a repeated family as well as a wrong order.
    for (size_t i = 1; i < t_families.size(); ++i)
        EXPECT_LT(t_families[i - 1].face, t_families[i].face);
    EXPECT_EQ(t_families.back().face.substr(0, 10), u"Liberation");

    // The face is matched without regard to case and reported in the font's own spelling.
    std::vector<Seen> t_styles = Enumerate(u"dejavu sans mono", t_answer);
    EXPECT_EQ(t_answer, 1);
    ASSERT_EQ(t_styles.size(), 2u); // book and bold
    for (const Seen& t_style : t_styles) {
        EXPECT_EQ(t_style.face, u"DejaVu Sans Mono");
        EXPECT_EQ(t_style.type, TRUETYPE_FONTTYPE);
        EXPECT_EQ(t_style.height, 0);
    }
    EXPECT_TRUE(Enumerate(u"No Such Face", t_answer).empty());
    EXPECT_EQ(t_answer, 1);
    LOGFONTW t_logfont{};
    // The callback must not run here: its data is 0, which it would use as a vector.
    EXPECT_EQ(EnumFontFamiliesExW(nullptr, &t_logfont, Collect, 0, 0), 0);
}

TEST_F(HostFonts, CharacterSetsScreenAndSystemMetrics)
{
    LOGFONTW t_logfont{};
    t_logfont.lfHeight = -12;
    std::memcpy(t_logfont.lfFaceName, u"DejaVu Serif", sizeof(u"DejaVu Serif"));
    HFONT t_font = CreateFontIndirectW(&t_logfont);
    ASSERT_NE(t_font, nullptr);
    EXPECT_EQ(GetTextCharset(m_dc), DEFAULT_CHARSET); // no font of its own selected yet
    HGDIOBJ t_previous = SelectObject(m_dc, t_font);
    EXPECT_EQ(GetTextCharset(m_dc), ANSI_CHARSET);
    // The font is taken out of the context before it is deleted.
    SelectObject(m_dc, t_previous);
    DeleteObject(t_font);

    EXPECT_EQ(GetDeviceCaps(m_dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(m_dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 0);

    // Both sizes are accepted, given alike in cbSize and in the argument; 400 below is refused.
    for (UINT t_size : {500u, UINT(sizeof(NONCLIENTMETRICSW))}) {
        NONCLIENTMETRICSW t_metrics{};
        t_metrics.cbSize = t_size;
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, t_size, &t_metrics, 0));
        EXPECT_EQ(std::u16string(t_metrics.lfMessageFont.lfFaceName), u"DejaVu Sans");
        EXPECT_EQ(t_metrics.lfMenuFont.lfHeight, -12);
        EXPECT_EQ(t_metrics.lfCaptionFont.lfWeight, FW_BOLD);
    }
    NONCLIENTMETRICSW t_metrics{};
    t_metrics.cbSize = 400;
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 400, &t_metrics, 0));
    EXPECT_FALSE(SystemParametersInfoW(0x1234, 0, &t_metrics, 0));

    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    // An index outside the table gives 0, the same value as black, so the result alone does not
    // tell an error.
    EXPECT_EQ(GetSysColor(31), 0u);
    EXPECT_EQ(GetSysColor(-1), 0u);
}

} // namespace
