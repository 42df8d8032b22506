// The Windows theme: loading, parts and states, the layout of scrollbars and sliders, hit tests,
// menu colours, and drawing recorded operations back into a bitmap.

#include "engine/platform/windows/theme_windows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/controls/button.h"
#include "engine/core/globals.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/platform/windows/gdi_helpers.h"
#include "foundation/include/zt_string_encoding.h"
#include "platform/win32/include/zt_win32_registry.h"
#include "tests/support/drawing_context_double.h"

namespace {

// Checks a ZtWindowsTheme from its constants down to the pixels it draws. The fixture gives each
// test a loaded theme and a registry file of its own, and puts the global theme and thumb setting
// back afterwards. Widget and Bar build the descriptions that the tests hand to the theme for
// mapping, layout, hit testing and drawing. The drawing tests read results either from a pixel
// buffer behind a graphics context or from the operations that a ThemeRecorder keeps.
class WindowsTheme : public ::testing::Test
{
protected:
    // The registry variable has to be set before Load, because the theme reads its menu colours
    // while loading. Removing the file first keeps values left by an earlier run from replacing
    // the defaults. The globals are saved before the load, so TearDown can restore them even if
    // the load fails.
    void SetUp() override
    {
        // A file of each test's own: the registry keeps its database open.
        m_registry = ::testing::TempDir() + "theme_registry_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
        std::remove(m_registry.c_str());
        setenv("VANDROLITE_REGISTRY", m_registry.c_str(), 1);
        m_saved_theme = g_theme;
        m_saved_proportional = g_proportionalThumbs;
        ASSERT_TRUE(m_theme.Load());
    }
    void TearDown() override
    {
        m_theme.Unload();
        g_theme = m_saved_theme;
        g_proportionalThumbs = m_saved_proportional;
        unsetenv("VANDROLITE_REGISTRY");
        std::remove(m_registry.c_str());
    }

    // Fields not passed here stay zero; a test that needs another one, such as the part, sets it
    // on the result.
    static ZtWidgetInfo Widget(uint32_t type, uint32_t state = 0, uint32_t attributes = 0)
    {
        ZtWidgetInfo t_widget{};
        t_widget.type = type;
        t_widget.state = state;
        t_widget.attributes = attributes;
        return t_widget;
    }
    // The arguments follow the order of the range's fields: minimum, position, maximum, thumb. The
    // thumb is an amount in the units of the range, not in pixels. A horizontal bar is one without
    // the vertical attribute.
    static ZtWidgetInfo Bar(uint32_t type, bool vertical, double minimum, double position, double maximum,
                            double thumb, uint32_t state = 0)
    {
        ZtWidgetInfo t_widget = Widget(type, state, vertical ? uint32_t(kZtWidgetAttributeVertical) : 0u);
        t_widget.data_kind = kZtWidgetDataRange;
        t_widget.range = {minimum, position, maximum, thumb};
        return t_widget;
    }

    ZtWindowsTheme m_theme;
    ZtTheme* m_saved_theme = nullptr;
    bool m_saved_proportional = false;
    std::string m_registry;
};

// Copies the converted bytes into a std::string so that the buffer can be freed here. A conversion
// without a result gives an empty string besides the failed expectation. The string passed in
// stays with the caller to release.
std::string Text(ZtStringRef string)
{
    char* t_bytes = nullptr;
    EXPECT_TRUE(ZtStringConvertToCString(string, t_bytes));
    std::string t_text = t_bytes != nullptr ? t_bytes : "";
    ZtMemoryDeallocate(t_bytes);
    return t_text;
}

TEST_F(WindowsTheme, LoadsAndAnswersItsConstants)
{
    EXPECT_TRUE(m_theme.IsLoaded());
    // Loading a theme that is already loaded succeeds.
    EXPECT_TRUE(m_theme.Load());
    EXPECT_EQ(m_theme.GetThemeId(), 6u);
    EXPECT_EQ(m_theme.GetThemeFamilyId(), 5u);
    EXPECT_EQ(m_theme.GetWidgetInfoSize(), sizeof(ZtThemeWidgetInfo));
    EXPECT_TRUE(m_theme.TestFlag11(false));
    EXPECT_FALSE(m_theme.TestFlag11(true));
    // Pairs of a metric's number and its expected value. The table is signed because some metrics
    // answer -1, so the number is cast back for the call.
    const int32_t kMetrics[][2] = {{0, -1}, {5, -1}, {1, 12}, {2, 11}, {3, 2}, {4, 2}, {12, 20}, {7, 0}};
    for (const auto& m : kMetrics)
        EXPECT_EQ(m_theme.GetMetric(uint32_t(m[0])), m[1]) << m[0];
    uint32_t t_version = m_theme.GetSystemVersion();
    // The level follows the system version in steps: below 0x500 it is 0, from 0x500 up to 0x5FF
    // it is 2, and from 0x600 on it is 3. A version of 0x501 therefore expects 2.
    EXPECT_EQ(m_theme.GetPlatformLevel(), t_version < 0x500 ? 0u : t_version < 0x600 ? 2u : 3u);
    EXPECT_TRUE(m_theme.IsSupported(3));
    EXPECT_FALSE(m_theme.IsSupported(60));

    // Unloaded, nothing is supported; loaded again, every class opens again on next use.
    m_theme.Unload();
    EXPECT_FALSE(m_theme.IsLoaded());
    EXPECT_EQ(m_theme.GetHandle(24), nullptr);
    ASSERT_TRUE(m_theme.Load());
    EXPECT_NE(m_theme.GetHandle(24), nullptr);
}

// The rows fix which state wins when several are set. For type 3, focused and hot together give
// state 5, the same as default, while hot alone gives 2. For type 2, pressed beats hot and gives
// 3. For type 11, disabled beats the hover variant and gives 4 instead of 6. Checked widgets use
// higher numbers: type 2 goes to 6 when hot and checked, type 5 to 8 when disabled and checked.
TEST_F(WindowsTheme, WidgetsMapToPartsAndStates)
{
    struct Case
    {
        uint32_t type, state;
        int32_t widget_part;
        bool mapped;
        int32_t part, state_out;
    };
    const uint32_t D = kZtWidgetStateDisabled, P = kZtWidgetStatePressed, C = kZtWidgetStateChecked,
                   F = kZtWidgetStateFocused, H = kZtWidgetStateHot, V = kZtWidgetStateHoverVariant,
                   Df = kZtWidgetStateDefault;
    const Case kCases[] = {
        {2, 0, 0, true, 3, 1},     {2, H | C, 0, true, 3, 6},  {2, P | H, 0, true, 3, 3},
        {5, D | C, 0, true, 2, 8}, {3, Df, 0, true, 1, 5},     {3, F | H, 0, true, 1, 5},
        {3, H, 0, true, 1, 2},     {11, V, 0, true, 1, 6},     {11, D | V, 0, true, 1, 4},
        {15, C, 0, true, 5, 3},    {21, V, 0, true, 2, 5},     {22, 0, 0, true, 4, 1},
        {25, D, 0, true, 7, 5},    {26, P | H, 0, true, 4, 3}, {28, P, 0, true, 1, 7},
        {30, D, 0, true, 1, 16},   {29, V, 0, true, 1, 19},    {31, P, 0, true, 3, 3},
        {34, 0, 0, true, 8, 1},    {46, D, 0, true, 2, 4},     {52, D, 0, true, 4, 5},
        {61, H, 12, true, 2, 2},   {24, 0, 0, true, 0, 0},     {35, 0, 0, false, 0, 0},
        {60, 0, 0, false, 0, 0},
    };
    for (const Case& c : kCases) {
        ZtWidgetInfo t_widget = Widget(c.type, c.state);
        t_widget.part = c.widget_part;
        // Starting from -1, which no row expects, shows a mapping that answers true without
        // writing its results.
        int32_t t_part = -1, t_state = -1;
        EXPECT_EQ(ZtWindowsThemeMapPart(t_widget, t_part, t_state), c.mapped) << c.type;
        // For an unmapped type just the answer counts; its part and state are not compared. Type
        // 24 is different: it is mapped, with part and state 0.
        if (!c.mapped) continue;
        EXPECT_EQ(t_part, c.part) << c.type << " state " << c.state;
        EXPECT_EQ(t_state, c.state_out) << c.type << " state " << c.state;
    }
}

bool Same(const ZtRectangle& rect, int x, int y, int width, int height)
{
    return rect.x == x && rect.y == y && rect.width == width && rect.height == height;
}

// The bars are 100 long with a 17 pixel arrow at both ends, which leaves 66 for the track. A
// proportional thumb of 50 in a range of 100 gets 66 * 50 / 100 = 33 pixels. The last position is
// 100 - 50 = 50, so at 50 the thumb starts at 17 + 66 - 33 = 50. With the minimum length of 8 and
// a thumb of 10, the last position is 90 and the start is 17 + 66 - 8 = 75.
TEST_F(WindowsTheme, ScrollbarsAreLaidOutAlongTheirLength)
{
    struct Case
    {
        const char* what;
        ZtWidgetInfo widget;
        ZtRectangle rect;
        bool proportional;
        bool halves;
        int thumb_start, thumb_length; // along the bar; length 0: no thumb
    };
    const Case kCases[] = {
        {"too short for a track", Bar(24, true, 0, 0, 100, 10), {0, 0, 17, 30}, true, true, 0, 0},
        {"minimum length thumb at the start",
         Bar(24, true, 0, 0, 100, 10),
         {0, 0, 17, 100},
         false,
         false,
         17,
         8},
        {"minimum length thumb at the end",
         Bar(24, true, 0, 90, 100, 10),
         {0, 0, 17, 100},
         false,
         false,
         75,
         8},
        {"proportional thumb", Bar(24, true, 0, 50, 100, 50), {0, 0, 17, 100}, true, false, 50, 33},
        {"proportional off keeps the minimum",
         Bar(24, true, 0, 0, 100, 50),
         {0, 0, 17, 100},
         false,
         false,
         17,
         8},
        {"disabled: no thumb",
         Bar(24, true, 0, 50, 100, 50, kZtWidgetStateDisabled),
         {0, 0, 17, 100},
         true,
         false,
         0,
         0},
        {"empty range: no thumb", Bar(24, false, 5, 5, 5, 1), {0, 0, 100, 17}, true, false, 0, 0},
        {"thumb as large as the range", Bar(24, false, 0, 0, 10, 10), {0, 0, 100, 17}, false, false, 17, 8},
        {"thumb far larger than the range: no thumb",
         Bar(24, false, 0, 0, 1, 1e12),
         {0, 0, 100, 17},
         true,
         false,
         0,
         0},
        {"position far past the range: thumb at the end",
         Bar(24, false, 0, 1e15, 1, 0.5),
         {0, 0, 100, 17},
         true,
         false,
         50,
         33},
    };
    for (const Case& c : kCases) {
        // ScrollbarRects takes this setting from the global and not from the widget, so it must be
        // set before the call. TearDown restores it.
        g_proportionalThumbs = c.proportional;
        ZtWindowsThemeBarRects t_rects;
        m_theme.ScrollbarRects(c.widget, c.rect, t_rects);
        EXPECT_EQ(t_rects.halves, c.halves) << c.what;
        bool t_vertical = (c.widget.attributes & kZtWidgetAttributeVertical) != 0;
        // A bar 30 long has no room for two arrows of 17, so they share it: 15 each, the second
        // starting at 15. The fixed numbers fit the one row that expects halves.
        if (c.halves) {
            EXPECT_TRUE(Same(t_rects.decrement_arrow, 0, 0, 17, 15)) << c.what;
            EXPECT_TRUE(Same(t_rects.increment_arrow, 0, 15, 17, 15)) << c.what;
        }
        int t_start = t_vertical ? t_rects.thumb.y : t_rects.thumb.x;
        int t_length = t_vertical ? t_rects.thumb.height : t_rects.thumb.width;
        EXPECT_EQ(t_length, c.thumb_length) << c.what;
        // Without a thumb its start has no meaning, so a row with length 0 leaves the start
        // unchecked.
        if (c.thumb_length != 0) {
            EXPECT_EQ(t_start, c.thumb_start) << c.what;
            // The tracks fill the rest between the arrows.
            int t_before = t_vertical ? t_rects.decrement_track.height : t_rects.decrement_track.width;
            int t_after = t_vertical ? t_rects.increment_track.height : t_rects.increment_track.width;
            // The 34 stands for the two arrows of 17. For the proportional row the sum is 33
            // before the thumb, 33 for the thumb and 0 after it, which makes 66.
            EXPECT_EQ(t_before + t_length + t_after, (t_vertical ? c.rect.height : c.rect.width) - 34)
                << c.what;
        } else if (!c.halves) {
            EXPECT_EQ(t_vertical ? t_rects.decrement_track.height : t_rects.decrement_track.width,
                      (t_vertical ? c.rect.height : c.rect.width) - 34)
                << c.what;
        }
    }
}

// A slider's thumb sits at its position's share of the track, and on the track whatever the position.
TEST_F(WindowsTheme, SliderThumbsStayOnTheTrack)
{
    const ZtRectangle rect = {0, 0, 100, 20};
    ZtWindowsThemeBarRects t_middle;
    // The thumb's width comes from the theme, so a first layout measures it and the expected
    // starts are worked out from the room that is left. A thumb 11 wide, for example, would leave
    // 89, with starts at 0, 44 and 89 for positions 0, 50 and 100.
    m_theme.SliderRects(Bar(49, false, 0, 50, 100, 0), rect, t_middle);
    const int t_room = 100 - t_middle.thumb.width;
    ASSERT_GT(t_room, 0);
    struct Case
    {
        double position;
        int start;
    };
    // Positions far outside the range must end at the nearer end of the track. Values as large as
    // 1e15 also check that the limit holds before a pixel position could overflow an int.
    const Case kCases[] = {{0, 0}, {50, t_room / 2}, {100, t_room}, {1e15, t_room}, {-1e15, 0}};
    for (const Case& c : kCases) {
        ZtWindowsThemeBarRects t_rects;
        m_theme.SliderRects(Bar(49, false, 0, c.position, 100, 0), rect, t_rects);
        EXPECT_EQ(t_rects.thumb.x, c.start) << c.position;
        // A slider has no arrows, so the two tracks and the thumb together take up the full width.
        EXPECT_EQ(t_rects.decrement_track.width + t_rects.thumb.width + t_rects.increment_track.width, 100)
            << c.position;
    }
}

TEST_F(WindowsTheme, HitTestsFindTheParts)
{
    // The expected parts depend on proportional thumbs. In the bar of 100 with position 50 and
    // thumb 50, the thumb covers 50 to 82: y = 60 hits it, y = 30 lies on the track before it, and
    // y = 90 is already on the arrow that begins at 83. In the bar of 30 the arrows meet at 15.
    g_proportionalThumbs = true;
    struct Case
    {
        ZtWidgetInfo widget;
        ZtRectangle rect;
        int16_t x, y;
        int32_t part;
    };
    const Case kCases[] = {
        {Bar(24, true, 0, 0, 100, 10), {0, 0, 17, 30}, 8, 5, kZtWidgetPartDecrementArrow},
        {Bar(24, true, 0, 0, 100, 10), {0, 0, 17, 30}, 8, 25, kZtWidgetPartIncrementArrow},
        {Bar(24, true, 0, 50, 100, 50), {0, 0, 17, 100}, 8, 60, kZtWidgetPartThumb},
        {Bar(24, true, 0, 50, 100, 50), {0, 0, 17, 100}, 8, 30, kZtWidgetPartDecrementTrack},
        {Bar(24, true, 0, 50, 100, 50), {0, 0, 17, 100}, 8, 90, kZtWidgetPartIncrementArrow},
        {Bar(24, true, 0, 0, 100, 10), {0, 0, 17, 100}, 30, 50, kZtWidgetPartNone},
        {Bar(49, false, 0, 0, 100, 0), {0, 0, 100, 21}, 3, 10, kZtWidgetPartThumb},
        {Bar(49, false, 0, 0, 100, 0), {0, 0, 100, 21}, 50, 10, kZtWidgetPartIncrementTrack},
        {Widget(3), {10, 10, 20, 20}, 15, 15, kZtWidgetPartInside},
        {Widget(3), {10, 10, 20, 20}, 30, 15, kZtWidgetPartNone},
    };
    // The right edge is outside: a widget at x = 10 with a width of 20 ends before 30, so a point
    // at 30 finds no part while 15 is inside.
    for (const Case& c : kCases)
        EXPECT_EQ(m_theme.HitTestWidget(c.widget, c.x, c.y, c.rect), c.part)
            << c.widget.type << " " << c.x << "," << c.y;
}

TEST_F(WindowsTheme, MenuColoursComeFromTheRegistryOrDefaults)
{
    struct Case
    {
        uint32_t widget, kind;
        const char* color;
    };
    // The last two rows have no colour to give, one for its widget and one for its kind. GetColor
    // still answers true there, with an empty string.
    const Case kDefaults[] = {{60, 0, "0,0,0"},       {60, 1, "255,0,0"}, {60, 2, "255,255,0"},
                              {60, 3, "155,155,155"}, {61, 0, ""},        {60, 4, ""}};
    for (const Case& c : kDefaults) {
        ZtStringRef t_color = nullptr;
        ASSERT_TRUE(m_theme.GetColor(c.widget, c.kind, t_color));
        EXPECT_EQ(Text(t_color), c.color) << c.widget << "/" << c.kind;
        // The string from GetColor is the caller's to release, here and after the stored colour
        // below.
        ZtValueRelease(t_color);
    }

    // A stored colour is read at load, its spaces made commas.
    m_theme.Unload();
    HKEY t_key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Colors", 0, nullptr, 0, KEY_WRITE, nullptr,
                              &t_key, nullptr),
              ERROR_SUCCESS);
    const char16_t kValue[] = u"10 20 30";
    // The size is in bytes and includes the terminator, as REG_SZ data requires: nine units of two
    // bytes, 18 in all.
    RegSetValueExW(t_key, u"MenuHilight", 0, REG_SZ, reinterpret_cast<const BYTE*>(kValue), sizeof kValue);
    RegCloseKey(t_key);
    ASSERT_TRUE(m_theme.Load());
    ZtStringRef t_color = nullptr;
    ASSERT_TRUE(m_theme.GetColor(60, 1, t_color));
    // The stored value takes the place of the default 255,0,0 that the table above expects for the
    // same widget and kind.
    EXPECT_EQ(Text(t_color), "10,20,30");
    ZtValueRelease(t_color);
}

// A push button drawn through the graphics context into pixels of our own.
TEST_F(WindowsTheme, DrawingIsRecordedAndDrawnBackWithAlpha)
{
    // Makes the theme under test the current one; TearDown puts the saved pointer back.
    g_theme = &m_theme;
    // The pixels start fully transparent, so alpha found afterwards comes from the drawing. Rows
    // are 40 pixels of 4 bytes, and the pixel at x, y has the index y * 40 + x; 10 * 40 + 20 is
    // the middle of the button.
    std::vector<uint32_t> t_pixels(40 * 20, 0);
    ZtGraphicsContext t_context(40, 20, 40 * 4, t_pixels.data(), true);
    ASSERT_TRUE(m_theme.DrawWidget(&t_context, Widget(3), ZtRectangle{0, 0, 40, 20}));
    // The face is opaque light grey; the rounded corner lets the background through, in part.
    EXPECT_EQ(t_pixels[10 * 40 + 20], 0xFFE1E1E1u);
    uint32_t t_corner = t_pixels[0] >> 24;
    EXPECT_LT(t_corner, 255u);
    // Looks for a pixel whose alpha is neither 0 nor 255. A drawing that merely cut the corner out
    // would have none.
    bool t_partial = false;
    for (uint32_t t_pixel : t_pixels)
        t_partial = t_partial || ((t_pixel >> 24) != 0 && (t_pixel >> 24) != 255);
    EXPECT_TRUE(t_partial);

    // A hot button is drawn in its own colours; a missing drawing function draws nothing.
    ASSERT_TRUE(m_theme.DrawWidget(&t_context, Widget(3, kZtWidgetStateHot), ZtRectangle{0, 0, 40, 20}));
    EXPECT_EQ(t_pixels[10 * 40 + 20], 0xFFE5F1FBu);
    // Library gives access to the theme's own table of functions, so clearing an entry affects
    // this theme's later draws. Type 60 is also unmapped in the table of parts and states.
    m_theme.Library().DrawThemeBackground = nullptr;
    EXPECT_FALSE(m_theme.DrawWidget(&t_context, Widget(3), ZtRectangle{0, 0, 40, 20}));
    EXPECT_FALSE(m_theme.DrawWidget(&t_context, Widget(60), ZtRectangle{0, 0, 40, 20}));
}

TEST_F(WindowsTheme, PartsRenderedWithCoverageCarryPartialAlpha)
{
    struct Draw
    {
        HTHEME theme;
    } t_draw{m_theme.GetHandle(3)};
    ASSERT_NE(t_draw.theme, nullptr);
    // The lambda captures nothing and gets the theme handle through the context pointer. Its
    // rectangle has the same 30 by 16 size as the bitmap asked for below.
    auto t_callback = [](HDC dc, void* context) {
        RECT t_rect{0, 0, 30, 16};
        DrawThemeBackground(static_cast<Draw*>(context)->theme, dc, 1, 1, &t_rect, nullptr);
    };
    ZtImageBitmap* t_bitmap = nullptr;
    ASSERT_TRUE(ZtWindowsRenderWithCoverage(30, 16, t_callback, &t_draw, t_bitmap));
    EXPECT_TRUE(t_bitmap->has_mask);
    EXPECT_TRUE(t_bitmap->has_alpha);
    // Row 8, column 15 is the middle of the bitmap, where the face is opaque and has the same grey
    // as the button drawn through the graphics context.
    EXPECT_EQ(t_bitmap->pixels[8 * 30 + 15], 0xFFE1E1E1u);
    // The bitmap belongs to the caller once the rendering has succeeded.
    ZtImageBitmapDestroy(t_bitmap);
}

TEST_F(WindowsTheme, ScrollbarsDrawPartByPart)
{
    // A recording context would see each part; the graphics context draws them at once, so the
    // arrow, the track and the thumb show in their colours.
    g_theme = &m_theme;
    // With this setting the thumb of the bar below covers rows 50 to 82, as in the layout test, so
    // row 30 is track and row 55 is thumb. Column 2 stays near the left edge, away from what is
    // drawn in the middle of the thumb and the arrow button.
    g_proportionalThumbs = true;
    std::vector<uint32_t> t_pixels(17 * 100, 0);
    ZtGraphicsContext t_context(17, 100, 17 * 4, t_pixels.data(), true);
    ASSERT_TRUE(m_theme.DrawWidget(&t_context, Bar(24, true, 0, 50, 100, 50), ZtRectangle{0, 0, 17, 100}));
    EXPECT_EQ(t_pixels[30 * 17 + 8], 0xFFF0F0F0u); // the track above the thumb
    EXPECT_EQ(t_pixels[55 * 17 + 2], 0xFFE1E1E1u); // the thumb's face beside its gripper
    EXPECT_EQ(t_pixels[2 * 17 + 2], 0xFFE1E1E1u);  // the arrow button's face
}

// Keeps the theme operations drawn into it.
class ThemeRecorder : public ZtTestDrawingContext
{
public:
    // Operations of kind 9 are copied in the order they are drawn; other kinds are dropped.
    // Answering true lets the theme go on to its next part.
    bool DrawTheme(uint32_t kind, const ZtThemeWidgetInfo* info) override
    {
        if (kind == 9 && info != nullptr) operations.push_back(*info);
        return true;
    }
    std::vector<ZtThemeWidgetInfo> operations;
};

TEST_F(WindowsTheme, MenuButtonsDrawTheMenuThemesParts)
{
    if (m_theme.GetSystemVersion() < 0x600) {
        // Before Windows 6.0 there is no menu theme, and the engine draws menus itself.
        ThemeRecorder t_context;
        ZtButton t_button;
        EXPECT_FALSE(m_theme.DrawButtonPart(&t_context, ZtRectangle{0, 0, 60, 20}, &t_button));
        EXPECT_FALSE(m_theme.DrawMenuButtonPart(&t_context, ZtRectangle{0, 0, 60, 20}, &t_button));
        return;
    }
    struct Part
    {
        int32_t part, state;
        ZtRectangle rect;
    };
    // The expected rectangles follow from this one. The check is a square of 22 at the left edge,
    // centred in the height: (30 - 22) / 2 = 4. The submenu part is 17 wide and ends at the right
    // edge: 10 + 100 - 17 = 93.
    const ZtRectangle kRect{10, 0, 100, 30};
    const struct
    {
        const char* what;
        bool menu_item; // DrawMenuButtonPart, else DrawButtonPart
        uint32_t family;
        uint8_t mode, kind;
        bool hilited, armed, disabled;
        // Parts are listed in drawing order, the item's background first and the check's two parts
        // over it. Families 3 and 4 show their check when hilited; the same family 3 item without
        // the hilite is left with its background. A mode of 10 adds the submenu part.
        std::vector<Part> parts;
    } kCases[] = {
        {"pulldown", false, 5, 7, 0, false, false, false, {{8, 1, kRect}}},
        {"pulldown hilited", false, 5, 7, 0, true, false, false, {{8, 3, kRect}}},
        {"pulldown disabled", false, 5, 7, 0, false, false, true, {{8, 4, kRect}}},
        {"item", true, 7, 0, 1, false, false, false, {{14, 1, kRect}}},
        {"item under the pointer", true, 7, 0, 1, false, true, false, {{14, 2, kRect}}},
        {"disabled item", true, 7, 0, 1, false, false, true, {{14, 3, kRect}}},
        {"separator", true, 7, 0, 2, false, false, false, {{15, 1, kRect}}},
        {"checked item", true, 3, 0, 1, true, false, false, {{14, 1, kRect}, {12, 2, {10, 4, 22, 22}}, {11, 1, {10, 4, 22, 22}}}},
        {"disabled radio item", true, 4, 0, 1, true, false, true, {{14, 3, kRect}, {12, 1, {10, 4, 22, 22}}, {11, 4, {10, 4, 22, 22}}}},
        {"unchecked item", true, 3, 0, 1, false, false, false, {{14, 1, kRect}}},
        {"submenu", true, 7, 10, 1, false, false, false, {{14, 1, kRect}, {16, 1, {93, 0, 17, 30}}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ZtButton t_button;
        // A new button may already carry a family, so the whole field is cleared before the row's
        // family is set. Otherwise the bits of both could mix.
        t_button.ChangeFlags(kZtButtonFamilyMask, false);
        t_button.ChangeFlags(c.family, true);
        t_button.ChangeFlags(kZtObjectFlagDisabled, c.disabled);
        t_button.StoreMenuMode(c.mode);
        t_button.StoreMenuItemKind(c.kind);
        t_button.SetState(kZtButtonStateHilited, c.hilited);
        t_button.SetState(kZtButtonStateArmed, c.armed);
        ThemeRecorder t_context;
        bool t_drawn = c.menu_item ? m_theme.DrawMenuButtonPart(&t_context, kRect, &t_button)
                                   : m_theme.DrawButtonPart(&t_context, kRect, &t_button);
        EXPECT_TRUE(t_drawn);
        // The loop below indexes both lists together, so a differing count has to end the test
        // here.
        ASSERT_EQ(t_context.operations.size(), c.parts.size());
        for (size_t i = 0; i < c.parts.size(); ++i) {
            const ZtThemeWidgetInfo& t_operation = t_context.operations[i];
            EXPECT_EQ(t_operation.part, c.parts[i].part) << i;
            EXPECT_EQ(t_operation.state, c.parts[i].state) << i;
            const ZtRectangle& t_rect = c.parts[i].rect;
            EXPECT_EQ(t_operation.draw_rect.x, t_rect.x) << i;
            EXPECT_EQ(t_operation.draw_rect.y, t_rect.y) << i;
            EXPECT_EQ(t_operation.draw_rect.width, t_rect.width) << i;
            EXPECT_EQ(t_operation.draw_rect.height, t_rect.height) << i;
        }
    }
}

TEST_F(WindowsTheme, TheChosenTabGrowsAwayFromItsPane)
{
    // The side that touches the pane stays where it is and the other three move out by one pixel.
    // Above the pane, the tab at 20, 10 of size 40 by 20 becomes 19, 9 of size 42 by 21: its
    // bottom remains at 30 while its left, top and right edges move. An unchosen tab keeps its
    // rectangle.
    const struct
    {
        const char* what;
        uint32_t state, attributes;
        ZtRectangle rect;
    } kCases[] = {
        {"unchosen", 0, 0, {20, 10, 40, 20}},
        {"above the pane", kZtWidgetStateChecked, 0, {19, 9, 42, 21}},
        {"below the pane", kZtWidgetStateChecked, kZtWidgetAttributeTabsBelow, {19, 10, 42, 21}},
        {"left of the pane", kZtWidgetStateChecked, kZtWidgetAttributeVertical, {19, 9, 41, 22}},
        {"right of the pane", kZtWidgetStateChecked, kZtWidgetAttributeVertical | kZtWidgetAttributeTabsFarSide,
         {20, 9, 41, 22}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ThemeRecorder t_context;
        ASSERT_TRUE(m_theme.DrawWidget(&t_context, Widget(15, c.state, c.attributes), ZtRectangle{20, 10, 40, 20}));
        ASSERT_EQ(t_context.operations.size(), 1u);
        const ZtRectangle& t_rect = t_context.operations[0].draw_rect;
        EXPECT_EQ(t_rect.x, c.rect.x);
        EXPECT_EQ(t_rect.y, c.rect.y);
        EXPECT_EQ(t_rect.width, c.rect.width);
        EXPECT_EQ(t_rect.height, c.rect.height);
    }
}

TEST_F(WindowsTheme, ASystemThemeChangeLoadsTheThemeAgain)
{
    g_theme = &m_theme;
    ASSERT_NE(ZtWindowsThemeGetHandle(24), nullptr);
    // Clearing the entry leaves a mark: it can be filled again after the call below if the
    // library's functions were looked up anew.
    m_theme.Library().DrawThemeBackground = nullptr;
    ZtWindowsThemeHandleSystemChange();
    EXPECT_TRUE(m_theme.IsLoaded());
    EXPECT_NE(m_theme.Library().DrawThemeBackground, nullptr) << "the library's functions are found again";
    EXPECT_NE(ZtWindowsThemeGetHandle(24), nullptr);

    // Another look keeps no Windows theme to reload.
    g_theme = nullptr;
    ZtWindowsThemeHandleSystemChange();
    EXPECT_TRUE(m_theme.IsLoaded());

    // The layouts on the loaded theme: a scrollbar too short for a thumb is two arrows.
    ZtWindowsThemeBarRects t_rects;
    // The free function is called while g_theme is null and still has to give a layout. The 30
    // pixels are fewer than the 34 that two full arrows need, so each arrow gets 15.
    ZtWindowsThemeScrollbarRects(Bar(24, true, 0, 0, 100, 10), ZtRectangle{0, 0, 17, 30}, t_rects);
    EXPECT_TRUE(t_rects.halves);
    EXPECT_EQ(t_rects.decrement_arrow.height, 15);
    EXPECT_EQ(t_rects.increment_arrow.height, 15);
}

} // namespace
