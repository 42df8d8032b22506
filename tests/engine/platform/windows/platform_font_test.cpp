// Windows fonts: the font list's requests and the fonts made for them, the listings, font languages,
// and the system widget fonts and colours.

#include "engine/platform/windows/platform_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/text_style.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/objects/dispatcher.h"
#include "platform/win32/include/zt_win32_fonts.h"
#include "tests/support/private_fonts.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Checks the Windows font list, the font listings and the widget fonts and colours against what
// GDI and the system settings report. The suite installs its private fonts and starts graphics
// once, and gtest then builds a new fixture, and so a new font list, for each test. Most checks go
// from a request to a platform font and then through its GDI handle to the LOGFONT it was made
// with, while listings are split into lines for comparison. The no-display flag is a global shared
// with the engine, so teardown uses it to decide on cleanup and then clears it.
class WindowsFonts : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ZtTestUsePrivateFonts();
        ASSERT_TRUE(ZtGraphicsInitialize());
    }
    void TearDown() override
    {
        // Fonts made without a display stay in the dispatcher's list until it is emptied.
        if (g_noUi) ZtDispatcher::DestroyFontList();
        // Cleared after the test above has read it. The flag outlives the fixture, so leaving it
        // set would make later tests run without a display.
        g_noUi = false;
    }

    static LOGFONTA LogFontOf(const ZtPlatformFont* font)
    {
        // Zeroed so that a failed read gives an empty face name and zero fields instead of stack
        // contents. The checks are EXPECT because gtest's ASSERT macros cannot be used in a
        // function that returns a value.
        LOGFONTA t_logfont{};
        EXPECT_NE(font->handle, nullptr);
        EXPECT_EQ(GetObjectA(font->handle, sizeof(t_logfont), &t_logfont), int(sizeof(t_logfont)));
        return t_logfont;
    }

    // Flattens the list to text and splits it again at newlines, which works for lists made with
    // '\n' as delimiter, as List makes them. Characters are narrowed to char, so names are
    // expected to be plain ASCII.
    static std::vector<std::string> Lines(ZtListRef list)
    {
        ZtStringRef t_text;
        EXPECT_TRUE(ZtListCopyAsString(list, t_text));
        std::string t_bytes;
        for (uint32_t i = 0; i < ZtStringGetLength(t_text); ++i)
            t_bytes += char(ZtStringGetCharAtIndex(t_text, i));
        ZtValueRelease(t_text);
        std::vector<std::string> t_lines;
        size_t t_at = 0;
        // An empty text gives no lines at all, not one empty line. Otherwise the last piece ends
        // at the end of the text: for "a\nb" the pieces start at 0 and 2, and the next start, 4,
        // is past the size of 3. A trailing newline would add a final empty line.
        while (!t_bytes.empty() && t_at <= t_bytes.size()) {
            size_t t_end = t_bytes.find('\n', t_at);
            if (t_end == std::string::npos) t_end = t_bytes.size();
            t_lines.push_back(t_bytes.substr(t_at, t_end - t_at));
            t_at = t_end + 1;
        }
        return t_lines;
    }

    // The lines one listing gives.
    static std::vector<std::string> List(bool (*listing)(ZtStringRef, ZtListRef), const char* name,
                                         bool expected = true)
    {
        ZtListRef t_list;
        EXPECT_TRUE(ZtListCreateMutable('\n', t_list));
        // Compares the listing's own return value as well. A listing can succeed and still give
        // nothing, so the two outcomes are checked apart.
        EXPECT_EQ(listing(ZtNameGetString(ZtNAME(name)), t_list), expected) << name;
        std::vector<std::string> t_lines = Lines(t_list);
        ZtValueRelease(t_list);
        return t_lines;
    }

    // New for each test, so use counts and first-match lookups do not depend on the tests that ran
    // before.
    ZtWindowsFontList m_list;
};

TEST_F(WindowsFonts, RequestsAreFoundAgainByNameFallbackSizeAndStyle)
{
    uint16_t t_size = 12;
    ZtPlatformFont* t_font = m_list.FindOrCreate(ZtNAME("DejaVu Sans"), t_size, 0, 0);
    ASSERT_NE(t_font, nullptr);
    const struct
    {
        const char* name;
        uint16_t size, style;
        uint8_t fallback;
        // Whether the request must give back the very same platform font as the first one,
        // compared by pointer. The first row differs in letter case alone and still matches; a
        // different style, size or fallback makes another font.
        bool same;
        uint16_t size_after;
    } kCases[] = {
        {"dejavu sans", 12, 0, 0, true, 12},
        {"DejaVu Sans", 0, 7, 0, true, 12}, // size 0 takes the first of the name, whatever its style
        {"DejaVu Sans", 12, 7, 0, false, 12},
        {"DejaVu Sans", 13, 0, 0, false, 13},
        {"DejaVu Sans", 12, 0, 1, false, 12},
    };
    for (const auto& c : kCases) {
        // A copy, because FindOrCreate takes the size by reference and may write to it: a request
        // for size 0 comes back as 12, the size of the font it found.
        uint16_t t_asked = c.size;
        ZtPlatformFont* t_found = m_list.FindOrCreate(ZtNAME(c.name), t_asked, c.style, c.fallback);
        ASSERT_NE(t_found, nullptr);
        EXPECT_EQ(t_found == t_font, c.same) << c.name << " " << c.size << " " << c.style;
        EXPECT_EQ(t_asked, c.size_after) << c.name;
        ZtNameRef t_name = nullptr;
        uint16_t t_found_size = 0, t_found_style = 0;
        // Starts at 9, which no row uses, so a lookup that leaves it unwritten fails the
        // comparison below.
        uint8_t t_found_fallback = 9;
        ASSERT_TRUE(m_list.FindByHandle(t_found, t_name, t_found_size, t_found_style, t_found_fallback));
        EXPECT_EQ(t_found_fallback, c.fallback);
    }
    ZtNameRef t_name;
    uint16_t t_found_size, t_found_style;
    uint8_t t_fallback;
    // A font this list never made; the lookup goes by address and must not find it.
    ZtPlatformFont t_other{};
    EXPECT_FALSE(m_list.FindByHandle(&t_other, t_name, t_found_size, t_found_style, t_fallback));
    m_list.Clear();
    // After Clear the old pointer serves as a lookup key and is not read through here.
    EXPECT_FALSE(m_list.FindByHandle(t_font, t_name, t_found_size, t_found_style, t_fallback));
}

TEST_F(WindowsFonts, FontsAreMadeWithTheCellHeightWeightAndSlantOfTheRequest)
{
    const struct
    {
        uint16_t size, style;
        // A positive lfHeight asks GDI for a cell height, a negative one for a character height.
        // Size 20 becomes 17.5, rounded to 18, then 18 * 96 / 72 = 24; size 9 becomes 8, then
        // 10.67, rounded to 11. The weight is the style's low digit times 100, so 0x107 gives 700
        // and 0x204 gives 400.
        LONG height, weight, orientation;
        BYTE italic;
    } kCases[] = {
        {12, 0, 15, 0, 0, 0}, // MulDiv(MulDiv(12, 7, 8), 96, 72)
        {20, 0x107, 24, 700, 0, 1},
        {9, 0x204, 11, 400, 3450, 0},
    };
    for (const auto& c : kCases) {
        uint16_t t_size = c.size;
        ZtPlatformFont* t_font = m_list.FindOrCreate(ZtNAME("DejaVu Sans"), t_size, c.style, 0);
        ASSERT_NE(t_font, nullptr);
        LOGFONTA t_logfont = LogFontOf(t_font);
        EXPECT_EQ(t_logfont.lfHeight, c.height) << c.size;
        EXPECT_EQ(t_logfont.lfWeight, c.weight) << c.style;
        EXPECT_EQ(t_logfont.lfItalic, c.italic) << c.style;
        // GDI counts orientation in tenths of a degree, so 3450 is 345 degrees.
        EXPECT_EQ(t_logfont.lfOrientation, c.orientation) << c.style;
        // A face the system has is kept as asked.
        EXPECT_STREQ(t_logfont.lfFaceName, "DejaVu Sans");
        EXPECT_EQ(t_logfont.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(t_font->size, c.size);
        EXPECT_GT(t_font->ascent, t_font->descent);
        EXPECT_GT(t_font->average_width, 0);
    }
}

TEST_F(WindowsFonts, FacesTheSystemLacksAreMadeAgainThroughTheSubstitutionTable)
{
    const struct
    {
        const char* name;
        // Decides what happens to a name the table does not know: with 1 it becomes Arial, with 0
        // it stays as asked. In either case a comma and what follows it are cut from the face
        // name.
        uint8_t fallback;
        const char* face;
    } kCases[] = {
        {"Helvetica", 0, "Arial"},
        {"times", 0, "Times New Roman"},
        {"No Such Face", 1, "Arial"},
        {"No Such Face", 0, "No Such Face"},
        {"No Such Face,bold", 0, "No Such Face"},
    };
    for (const auto& c : kCases) {
        // A list for each row, since several rows end at Arial and a shared list could answer one
        // row with the font made for another.
        ZtWindowsFontList t_list;
        uint16_t t_size = 12;
        ZtPlatformFont* t_font = t_list.FindOrCreate(ZtNAME(c.name), t_size, 0, c.fallback);
        ASSERT_NE(t_font, nullptr);
        LOGFONTA t_logfont = LogFontOf(t_font);
        EXPECT_STREQ(t_logfont.lfFaceName, c.face) << c.name;
        // Tells the second making from the first: a face the system has keeps DEFAULT_CHARSET, as
        // the test above checks.
        EXPECT_EQ(t_logfont.lfCharSet, ANSI_CHARSET) << c.name;
        EXPECT_EQ(t_logfont.lfOutPrecision, OUT_TT_ONLY_PRECIS) << c.name;
    }
}

TEST_F(WindowsFonts, RequestsMatchedToOneFaceShareOnePlatformFont)
{
    uint16_t t_size = 13;
    ZtPlatformFont* t_arial = m_list.FindOrCreate(ZtNAME("Helvetica"), t_size, 0, 0);
    // Helvetica is replaced by Arial, and the system meets Arial and Liberation Sans with one
    // face, so the second request adds a use to the existing platform font.
    ZtPlatformFont* t_liberation = m_list.FindOrCreate(ZtNAME("Liberation Sans"), t_size, 0, 0);
    ASSERT_NE(t_arial, nullptr);
    EXPECT_EQ(t_arial, t_liberation);
    EXPECT_EQ(t_arial->uses, 2u);
    ZtNameRef t_name = nullptr;
    uint16_t t_found_size, t_style;
    uint8_t t_fallback;
    ASSERT_TRUE(m_list.FindByHandle(t_arial, t_name, t_found_size, t_style, t_fallback));
    // Two requests now lead to this font, and the lookup by handle answers with the earlier one's
    // name.
    EXPECT_EQ(t_name, ZtNAME("Helvetica"));
}

TEST_F(WindowsFonts, SystemFaceNamesTakeTheSystemFontsFace)
{
    NONCLIENTMETRICSW t_metrics{};
    // SystemParametersInfoW reads cbSize to learn which layout the caller has, so it is set before
    // the call and agrees with the size passed.
    t_metrics.cbSize = 500;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &t_metrics, 0));
    std::string t_message;
    for (const WCHAR* t_unit = t_metrics.lfMessageFont.lfFaceName; *t_unit != 0; ++t_unit)
        t_message += char(*t_unit);
    // Pins the system's face first, so the loop below compares against a known name and not an
    // empty one.
    EXPECT_EQ(t_message, "DejaVu Sans");
    for (const char* t_name : {"(Message)", "(text)", "(Styled Text)", "(Menu)", "(Tooltip)", "(System)"}) {
        uint16_t t_size = 12;
        ZtPlatformFont* t_font = m_list.FindOrCreate(ZtNAME(t_name), t_size, 0, 0);
        ASSERT_NE(t_font, nullptr);
        EXPECT_EQ(LogFontOf(t_font).lfFaceName, t_message) << t_name;
    }
}

TEST_F(WindowsFonts, WithoutADisplayFontsAndListsAreEmpty)
{
    // Set before the first request, because it is read while fonts are made and listed. TearDown
    // sees it and empties the dispatcher's list.
    g_noUi = true;
    uint16_t t_size = 12;
    ZtPlatformFont* t_font = m_list.FindOrCreate(ZtNAME("DejaVu Sans"), t_size, 0, 1);
    ASSERT_NE(t_font, nullptr);
    // The request still yields a font object, but with no GDI handle and zero metrics, so callers
    // cannot take a non-null font to mean a usable handle.
    EXPECT_EQ(t_font->handle, nullptr);
    EXPECT_EQ(t_font->ascent, 0);
    EXPECT_EQ(t_font->average_width, 0);
    EXPECT_EQ(t_font->ideal, 1);
    EXPECT_TRUE(List(ZtWindowsFontList::ListFontNames, "").empty());
    EXPECT_TRUE(List(ZtWindowsFontList::ListFontSizes, "DejaVu Sans").empty());
    EXPECT_TRUE(List(ZtWindowsFontList::ListFontStyles, "DejaVu Sans").empty());
    EXPECT_EQ(ZtWindowsGetFontLanguage(ZtNameGetString(ZtNAME("DejaVu Sans"))), 0u);
    // The widget fonts still answer the system's face and size.
    ZtFont* t_widget = nullptr;
    ASSERT_TRUE(ZtWindowsGetWidgetFont(1, 0, 0, 0, t_widget));
    EXPECT_EQ(ZtFontGetName(t_widget), ZtNAME("DejaVu Sans"));
    EXPECT_EQ(ZtFontGetSize(t_widget), 12u);
    EXPECT_EQ(ZtFontGetAscent(t_widget), 0);
    ZtFontRelease(t_widget);
}

TEST_F(WindowsFonts, ListsNameEachInstalledFamilyOnceWithItsSizesAndStyles)
{
    for (const char* t_which : {"", "printer"}) {
        std::vector<std::string> t_names = List(ZtWindowsFontList::ListFontNames, t_which);
        // Counts each family instead of comparing the whole listing, as the host may have other
        // fonts. A count of 2 would mean a family was listed once per style or character set.
        for (const char* t_family : {"DejaVu Sans", "DejaVu Sans Mono", "Liberation Serif"})
            EXPECT_EQ(std::count(t_names.begin(), t_names.end(), t_family), 1) << t_family;
    }
    EXPECT_EQ(List(ZtWindowsFontList::ListFontSizes, "DejaVu Sans"), std::vector<std::string>{"0"});
    EXPECT_EQ(List(ZtWindowsFontList::ListFontSizes, "dejavu serif"), std::vector<std::string>{"0"});
    EXPECT_TRUE(List(ZtWindowsFontList::ListFontSizes, "No Such Face").empty());
    // A LOGFONT face name holds 32 units with its terminator, so 31 is the longest that fits. This
    // name is refused outright, whereas an unknown name that fits succeeds with an empty list.
    EXPECT_TRUE(List(ZtWindowsFontList::ListFontSizes, "A face name of thirty-two units!", false).empty());
    EXPECT_EQ(List(ZtWindowsFontList::ListFontStyles, "anything"),
              (std::vector<std::string>{"plain", "bold", "italic", "bold-italic"}));
}

TEST_F(WindowsFonts, AFontsLanguageIsTheCharacterSetOfItsFace)
{
    // The DejaVu faces declare Latin 1 first.
    EXPECT_EQ(ZtWindowsGetFontLanguage(ZtNameGetString(ZtNAME("DejaVu Sans"))), 0u);
    // 0 is ANSI_CHARSET.
    EXPECT_EQ(ZtWindowsGetFontLanguage(ZtNameGetString(ZtNAME("Liberation Serif"))), 0u);
}

TEST_F(WindowsFonts, WidgetFontsComeFromTheSystemFonts)
{
    uint32_t t_size = 0;
    EXPECT_TRUE(ZtWindowsGetWidgetFontSize(1, 0, 0, 2, t_size));
    EXPECT_EQ(t_size, 12u);
    // Reset so that the 12 expected next cannot be left over from the call before.
    t_size = 0;
    EXPECT_TRUE(ZtWindowsGetWidgetFontSize(9, 0, 0x80000000u, 2, t_size));
    EXPECT_EQ(t_size, 12u);
    // The last argument picks the property: here 2 answers a size and 0 does not, while
    // ZtWindowsGetWidgetFont below answers for 0 and refuses 2.
    EXPECT_FALSE(ZtWindowsGetWidgetFontSize(1, 0, 0, 0, t_size));
    const struct
    {
        uint32_t state;
        const char* face;
    } kCases[] = {{0, "DejaVu Sans"}, {0x80000000u, "Segoe UI"}};
    for (const auto& c : kCases) {
        ZtFont* t_font = nullptr;
        ASSERT_TRUE(ZtWindowsGetWidgetFont(20, 0, c.state, 0, t_font));
        EXPECT_EQ(ZtFontGetName(t_font), ZtNAME(c.face));
        EXPECT_EQ(ZtFontGetSize(t_font), 12u);
        EXPECT_EQ(ZtFontGetStyle(t_font), 0u);
        ZtFontRelease(t_font);
    }
    ZtFont* t_font = nullptr;
    EXPECT_FALSE(ZtWindowsGetWidgetFont(20, 0, 0, 2, t_font));
    // A refused request leaves the pointer null, so there is nothing to release.
    EXPECT_EQ(t_font, nullptr);
    LOGFONTW t_menu, t_status;
    EXPECT_TRUE(ZtWindowsGetWidgetLogFont(9, t_menu));
    EXPECT_TRUE(ZtWindowsGetWidgetLogFont(20, t_status));
    // Negative, so a character height, unlike the positive cell heights the font list asks for.
    EXPECT_EQ(t_menu.lfHeight, -12);
}

TEST_F(WindowsFonts, TheDefaultFontNameGivesTheWidgetFont)
{
    // The size 30 and bold set with "(default)" give way to the widget font's own 12 and plain.
    ZtTestScriptObject t_object;
    ASSERT_TRUE(
        t_object.SetFontAttrsMasked(7, ZtNAME("(default)"), 30, ZtFontFlagsToTextStyle(kZtFontFlagBold)));
    ZtFont* t_font = t_object.GetFontCopy();
    ASSERT_NE(t_font, nullptr);
    EXPECT_EQ(ZtFontGetName(t_font), ZtNAME("DejaVu Sans"));
    EXPECT_EQ(ZtFontGetSize(t_font), 12u);
    EXPECT_EQ(ZtFontGetStyle(t_font), 0u);
    ZtFontRelease(t_font);
    // The same size with an ordinary name is kept, which shows that the name is what overrode it
    // above.
    ASSERT_TRUE(t_object.SetFontAttrsMasked(7, ZtNAME("DejaVu Serif"), 30, 0));
    t_object.ReleaseFont();
    t_font = t_object.GetFontCopy();
    EXPECT_EQ(ZtFontGetSize(t_font), 30u);
    ZtFontRelease(t_font);
}

TEST_F(WindowsFonts, WidgetColoursComeFromTheSystemColours)
{
    const struct
    {
        uint32_t property, state;
        int32_t theme_class;
        int colour; // a system colour index; -1 white; -2 no answer
    } kCases[] = {
        {1, 0x101, 1, COLOR_GRAYTEXT}, // disabled wins over hilite and class
        {1, 0x100, 9, COLOR_HIGHLIGHTTEXT},
        {1, 0, 1, COLOR_BTNTEXT},
        {1, 0, 13, COLOR_MENUTEXT},
        {1, 0, 2, COLOR_WINDOWTEXT},
        {3, 0x100, 10, COLOR_MENUHILIGHT},
        {3, 0x100, 1, COLOR_HIGHLIGHT},
        {3, 0, 7, -1},
        {3, 0, 13, -1},
        {3, 0, 10, COLOR_MENU},
        {3, 0, 1, COLOR_BTNFACE},
        {8, 0, 1, COLOR_3DHIGHLIGHT},
        {10, 0, 1, COLOR_3DHIGHLIGHT},
        {9, 0, 1, COLOR_BTNSHADOW},
        {11, 0, 1, COLOR_BTNSHADOW},
        {0, 0, 1, -2},
        {2, 0, 1, -2},
        {4, 0, 1, -2},
        {7, 0, 1, -2},
        {12, 0, 1, -2},
    };
    for (const auto& c : kCases) {
        // None of 1, 2 and 3 is a multiple of 257, as the expected channels are, so a colour
        // reported as answered but left unwritten fails.
        ZtColor t_color{1, 2, 3};
        bool t_answered = ZtWindowsThemeMapWidget(c.theme_class, 0, c.state, c.property, t_color);
        ASSERT_EQ(t_answered, c.colour != -2) << c.property << " " << c.theme_class;
        if (!t_answered) continue;
        // -1 is the table's own mark for white and must not reach GetSysColor as an index.
        DWORD t_system = c.colour == -1 ? RGB(255, 255, 255) : GetSysColor(c.colour);
        // Multiplying by 257 spreads 8 bits over 16 exactly: 255 becomes 65535 and 128 becomes
        // 0x8080.
        EXPECT_EQ(t_color.red, GetRValue(t_system) * 257) << c.property << " " << c.theme_class;
        EXPECT_EQ(t_color.green, GetGValue(t_system) * 257);
        EXPECT_EQ(t_color.blue, GetBValue(t_system) * 257);
    }
}

} // namespace
