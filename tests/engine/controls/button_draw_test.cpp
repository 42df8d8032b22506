// Buttons drawn into pixels of our own: fills by look and hilite, check and radio marks, the default
// ring, menus' arrows and frames, tab strips with the chosen tab, the native theme's widgets, icons
// and their hilite look, and label lines in either direction.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/controls/image.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/graphics/render/region.h"
#include "engine/platform/windows/theme_windows.h"
#include "engine/script/exec_context.h"
#include "tests/support/control_card_fixture.h"
#include "tests/support/drawing_context_double.h"
#include "tests/support/private_fonts.h"

namespace {

constexpr uint32_t kWidth = 220;
constexpr uint32_t kHeight = 120;

constexpr uint32_t kBlue = 0x0000FF, kRed = 0xFF0000, kGreen = 0x00FF00, kMagenta = 0xFF00FF;

ZtColor ColorOf(uint32_t rgb)
{
    return ZtColor{uint16_t(((rgb >> 16) & 0xFF) * 257), uint16_t(((rgb >> 8) & 0xFF) * 257),
                   uint16_t((rgb & 0xFF) * 257)};
}

// A string of UTF-16 code units.
ZtStringRef Utf16(const std::u16string& text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()), string));
    return string;
}

// Records where each text is drawn and in which direction, and every line.
class TextRecordingContext : public ZtTestDrawingContext
{
public:
    struct Text
    {
        int32_t x, y;
        uint32_t direction;
    };
    struct Line
    {
        int32_t x1, y1, x2, y2;
    };
    std::vector<Text> texts;
    std::vector<Line> lines;
    void DrawText(float x, int16_t y, ZtStringRef, ZtFont*, bool, uint32_t, uint32_t direction) override
    {
        texts.push_back({int32_t(x), y, direction});
    }
    void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override { lines.push_back({x1, y1, x2, y2}); }
};

// A screen with one display, for a stack view that collects what is to be redrawn.
class DisplayScreen : public ZtScreen
{
public:
    bool PlatformGetDisplays(bool, ZtDisplayInfo*& r_displays, uint32_t& r_count) override
    {
        if (!ZtMemoryNewArray(1, r_displays)) return false;
        r_displays[0] = ZtDisplayInfo{0, ZtRectangle{0, 0, 800, 600}, ZtRectangle{0, 0, 800, 600}, 1};
        r_count = 1;
        return true;
    }
};

class ButtonDrawing : public ZtControlCardTest
{
protected:
    static void SetUpTestSuite()
    {
        ZtTestUsePrivateFonts();
        ASSERT_TRUE(ZtGraphicsInitialize());
        ASSERT_TRUE(ZtFontInitialize());
    }
    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        m_saved_theme = g_theme;
        g_theme = nullptr;
        g_lookAndFeel = 5;
    }
    void TearDown() override
    {
        if (m_open) m_card->Close();
        g_theme = m_saved_theme;
        g_lookAndFeel = 2;
        if (m_theme.IsLoaded()) {
            m_theme.Unload();
            unsetenv("VANDROLITE_REGISTRY");
            std::remove(m_registry.c_str());
        }
        ZtControlCardTest::TearDown();
    }

    // A button of the style on the card, with blue back, red hilite, green fore and magenta border.
    ZtButton* Place(ZtRectangle rect, int32_t style, const char* name = "")
    {
        auto* button = new ZtButton;
        button->StoreId(m_stack->NewId());
        button->StoreName(ZtNAME(name));
        button->SetRect(rect);
        ZtExecContext context;
        button->SetStyle(context, style);
        const struct
        {
            uint32_t slot, rgb;
        } kColors[] = {{kZtColorSlotBack, kBlue},
                       {kZtColorSlotHilite, kRed},
                       {kZtColorSlotFore, kGreen},
                       {kZtColorSlotBorder, kMagenta}};
        for (const auto& c : kColors)
            EXPECT_TRUE(button->SetColor(c.slot, ColorOf(c.rgb), nullptr));
        EXPECT_TRUE(m_card->InsertChild(button, nullptr));
        return button;
    }
    void Open()
    {
        m_card->Open();
        m_open = true;
    }
    void LoadTheme()
    {
        m_registry = ::testing::TempDir() + "button_theme_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
        std::remove(m_registry.c_str());
        setenv("VANDROLITE_REGISTRY", m_registry.c_str(), 1);
        ASSERT_TRUE(m_theme.Load());
        g_theme = &m_theme;
    }
    void Draw(ZtButton& button)
    {
        m_pixels.assign(kWidth * kHeight, 0);
        ZtGraphicsContext context(kWidth, kHeight, kWidth * 4, m_pixels.data(), true);
        button.Draw(&context, ZtRectangle{0, 0, kWidth, kHeight}, false, false);
    }
    uint32_t Pixel(int32_t x, int32_t y) const
    {
        return m_pixels[uint32_t(y) * kWidth + uint32_t(x)] & 0xFFFFFF;
    }
    uint32_t Alpha(int32_t x, int32_t y) const { return m_pixels[uint32_t(y) * kWidth + uint32_t(x)] >> 24; }
    // How many pixels of the rectangle have the colour.
    uint32_t Count(uint32_t rgb, ZtRectangle rect) const
    {
        uint32_t count = 0;
        for (int32_t y = rect.y; y < rect.y + rect.height; ++y)
            for (int32_t x = rect.x; x < rect.x + rect.width; ++x)
                count += Alpha(x, y) == 255 && Pixel(x, y) == rgb ? 1 : 0;
        return count;
    }

    std::vector<uint32_t> m_pixels;
    ZtWindowsTheme m_theme;
    ZtTheme* m_saved_theme = nullptr;
    std::string m_registry;
    bool m_open = false;
};

TEST_F(ButtonDrawing, FillsFollowTheStyleTheLookAndTheHilite)
{
    const struct
    {
        const char* what;
        int32_t style;
        uint16_t look;
        bool hilited;
        uint32_t inside; // at (14, 22): the fill, 0 with alpha 0 for none
    } kCases[] = {
        {"standard", kZtButtonStyleStandard, 5, false, kBlue},
        // A hilited three-D push button of "Windows 95" shows pressed, not in the hilite colour.
        {"windows 95 pressed", kZtButtonStyleStandard, 5, true, kBlue},
        {"motif hilited", kZtButtonStyleStandard, 2, true, kRed},
        {"motif plain", kZtButtonStyleStandard, 2, false, kBlue},
        {"rectangle hilited", kZtButtonStyleRectangle, 5, true, kRed},
        {"round rectangle", kZtButtonStyleRoundRect, 5, false, kBlue},
        {"transparent", kZtButtonStyleTransparent, 5, false, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        g_lookAndFeel = c.look;
        ZtButton* button = Place({10, 10, 60, 24}, c.style);
        button->SetState(kZtButtonStateHilited, c.hilited);
        Draw(*button);
        if (c.inside == 0)
            EXPECT_EQ(Alpha(14, 22), 0u);
        else
            EXPECT_EQ(Pixel(14, 22), c.inside);
        if (c.style == kZtButtonStyleRoundRect) {
            EXPECT_EQ(Alpha(11, 11), 0u) << "the corners are rounded";
        }
        m_card->RemoveChild(button);
        delete button;
    }
}

TEST_F(ButtonDrawing, CheckAndRadioMarksShowTheHilite)
{
    // The mark is a 13-pixel box at the left margin less 2, centred: (12, 13) for these buttons.
    const struct
    {
        const char* what;
        int32_t style;
        bool hilited;
        bool show_hilite;
        int32_t x, y;
        uint32_t rgb; // 0: nothing drawn
    } kCases[] = {
        {"check on", kZtButtonStyleCheckBox, true, false, 17, 21, kGreen},
        {"check off", kZtButtonStyleCheckBox, false, false, 17, 21, kBlue},
        {"radio on", kZtButtonStyleRadio, true, false, 18, 19, kGreen},
        {"radio off", kZtButtonStyleRadio, false, false, 18, 19, kBlue},
        {"show hilite off", kZtButtonStyleCheckBox, false, true, 17, 21, 0},
        {"show hilite on", kZtButtonStyleCheckBox, true, true, 17, 21, kGreen},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ZtButton* button = Place({10, 10, 100, 20}, c.style);
        button->ChangeFlags(kZtButtonFlagShowHilite, c.show_hilite);
        button->SetState(kZtButtonStateHilited, c.hilited);
        Draw(*button);
        if (c.rgb == 0)
            EXPECT_EQ(Alpha(c.x, c.y), 0u);
        else
            EXPECT_EQ(Pixel(c.x, c.y), c.rgb);
        m_card->RemoveChild(button);
        delete button;
    }
}

TEST_F(ButtonDrawing, TheDefaultRingSitsOutsideTheButtonByTheLook)
{
    const struct
    {
        uint16_t look;
        bool default_look;
        int32_t x; // a pixel of the ring's left side, at y 22
        bool ring;
    } kCases[] = {{5, true, 9, true}, {5, false, 9, false}, {2, true, 6, true}, {2, false, 6, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.look) + (c.default_look ? " default" : ""));
        g_lookAndFeel = c.look;
        ZtButton* button = Place({10, 10, 60, 24}, kZtButtonStyleStandard);
        button->SetState(kZtButtonStateDefaultLook, c.default_look);
        Draw(*button);
        if (c.ring)
            EXPECT_EQ(Pixel(c.x, 22), kMagenta);
        else
            EXPECT_EQ(Alpha(c.x, 22), 0u);
        m_card->RemoveChild(button);
        delete button;
    }
}

TEST_F(ButtonDrawing, MenusDrawTheirArrows)
{
    // A cascade item's arrow: 4 wide and 8 high, ending 9 pixels before the right edge (x 101).
    ZtButton* cascade = Place({10, 10, 100, 20}, kZtButtonStyleMenu);
    cascade->StoreMenuMode(kZtButtonMenuModeCascade);
    Draw(*cascade);
    EXPECT_EQ(Pixel(99, 20), kGreen);
    EXPECT_EQ(Pixel(105, 20), kBlue) << "past the arrow the item's back shows";
    EXPECT_EQ(Count(kGreen, {10, 10, 80, 20}), 0u) << "no arrow at the left";

    // A "Windows 95" option menu has a sunken frame with an arrow button at its right end.
    ZtButton* option = Place({10, 40, 100, 20}, kZtButtonStyleMenu);
    option->StoreMenuMode(kZtButtonMenuModeOption);
    Draw(*option);
    EXPECT_GT(Count(kGreen, {90, 42, 18, 16}), 4u);
    EXPECT_EQ(Count(kGreen, {12, 42, 60, 16}), 0u);
}

TEST_F(ButtonDrawing, TheChosenTabStandsRaisedOverThePane)
{
    ZtButton* tabs = Place({10, 10, 200, 100}, kZtButtonStyleMenu);
    tabs->StoreMenuMode(kZtButtonMenuModeTabbed);
    tabs->StoreMenuString(ZtSTR("One\n(Two\nThree"));
    Open();
    ZtExecContext context;
    tabs->SetMenuHistoryProperty(context, 3);
    Draw(*tabs);
    int32_t one = tabs->MeasureText(ZtSTR("One")).width + 12,
            two = tabs->MeasureText(ZtSTR("Two")).width + 12;
    int32_t third = 12 + one + two;
    // The row above the unchosen tabs is empty; the chosen one reaches it.
    EXPECT_EQ(Alpha(12 + one / 2, 11), 0u);
    EXPECT_EQ(Alpha(12 + one + two / 2, 11), 0u);
    EXPECT_EQ(Alpha(third + 3, 11), 255u);
    // The disabled second tab is measured without its "(".
    EXPECT_EQ(tabs->MeasureTabs(), one + two + tabs->MeasureText(ZtSTR("Three")).width + 12);
}

TEST_F(ButtonDrawing, TheThemeDrawsMarksAndPushButtonsItSupports)
{
    LoadTheme();
    const struct
    {
        const char* what;
        int32_t style;
        bool auto_arm;
        bool own_back;
        int32_t x, y;
        uint32_t rgb;
    } kCases[] = {
        // The theme's check box face is white whatever the button's colours.
        {"check box", kZtButtonStyleCheckBox, false, true, 18, 19, 0xFFFFFF},
        // With auto arm the look draws it, in the button's back colour.
        {"auto-arm check box", kZtButtonStyleCheckBox, true, true, 18, 19, kBlue},
        {"radio button", kZtButtonStyleRadio, false, true, 18, 19, 0xFFFFFF},
        // A push button without colours of its own is the theme's; with a back colour, the look's.
        {"push button", kZtButtonStyleStandard, false, false, 14, 22, 0xE1E1E1},
        {"coloured push button", kZtButtonStyleStandard, false, true, 14, 22, kBlue},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ZtButton* button = Place({10, 10, 100, 24}, c.style);
        if (!c.own_back) button->RemoveColor(kZtColorSlotBack);
        button->ChangeFlags(kZtButtonFlagAutoArm, c.auto_arm);
        Draw(*button);
        EXPECT_EQ(Pixel(c.x, c.y), c.rgb);
        m_card->RemoveChild(button);
        delete button;
    }
}

TEST_F(ButtonDrawing, ThemedTabsShowTheChosenTabSelected)
{
    LoadTheme();
    ZtButton* tabs = Place({10, 10, 200, 100}, kZtButtonStyleMenu);
    tabs->StoreMenuMode(kZtButtonMenuModeTabbed);
    tabs->StoreMenuString(ZtSTR("One\nTwo"));
    Open();
    ZtExecContext context;
    tabs->SetMenuHistoryProperty(context, 2);
    Draw(*tabs);
    // Under the theme each tab is its label plus 24 wide, from 2 pixels in.
    int32_t one = tabs->MeasureText(ZtSTR("One")).width + 24;
    // Probed beside their labels, which start half the spacing in.
    EXPECT_EQ(Pixel(12 + 4, 20), 0xE1E1E1u) << "an unchosen tab";
    EXPECT_EQ(Pixel(12 + one + 4, 20), 0xCCE4F7u) << "the chosen tab is selected";
    EXPECT_EQ(tabs->MeasureTabs(), one + tabs->MeasureText(ZtSTR("Two")).width + 24 + 11);
}

TEST_F(ButtonDrawing, IconsSitByGravityOrBesideTheLabel)
{
    // An opaque icon of 10 by 6.
    auto* image = new ZtImage;
    ZtImageBitmap* pixels = nullptr;
    ASSERT_TRUE(ZtImageBitmapCreate(10, 6, pixels));
    for (uint32_t y = 0; y < 6; y++)
        for (uint32_t x = 0; x < 10; x++)
            ZtImageBitmapSetPixel(pixels, x, y, 0xFF102030);
    ASSERT_TRUE(image->SetBitmap(pixels, 1));
    ZtImageBitmapDestroy(pixels);
    image->SetRect(ZtRectangle{0, 0, 10, 6});
    image->StoreId(m_stack->NewId());
    image->ChangeFlags(kZtObjectFlagVisible, false);
    ASSERT_TRUE(m_card->InsertChild(image, nullptr));
    const struct
    {
        const char* what;
        const char* name;
        uint32_t align;
        uint8_t gravity;
        int32_t x, y;     // a pixel of the icon
        int32_t off_x;    // a pixel beside it, left clear
    } kCases[] = {
        // Without a label it is centred inside the margins: (60, 30).
        {"alone", "", kZtButtonFlagAlignCenter, 0, 56, 28, 50},
        // A gravity places it in the area inside the margins and the border: at its right end.
        {"right gravity", "", kZtButtonFlagAlignCenter, 3, 101, 29, 60},
        // Right-aligned text puts it at the left margin.
        {"beside right-aligned text", "Hi", kZtButtonFlagAlignRight, 0, 15, 28, 30},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ZtButton* button = Place({10, 10, 100, 40}, kZtButtonStyleTransparent, c.name);
        button->ChangeFlags(kZtButtonFlagAlignMask, false);
        button->ChangeFlags(c.align | kZtButtonFlagShowIcon, true);
        button->StoreBorderWidth(2);
        button->SetIconId(kZtButtonIconMain, image->GetId());
        ZtExecContext context;
        button->SetIconGravity(context, c.gravity);
        button->Open();
        Draw(*button);
        EXPECT_EQ(Pixel(c.x, c.y), 0x102030u);
        EXPECT_EQ(Alpha(c.off_x, c.y), 0u);
        button->Close();
    }
}

TEST_F(ButtonDrawing, AHilitedIconDarkensUnlessTheButtonHasAHilitedIconOfItsOwn)
{
    // Opaque icons of 10 by 6: the icon and a hilited icon.
    auto place_icon = [&](uint32_t pixel) {
        auto* image = new ZtImage;
        ZtImageBitmap* pixels = nullptr;
        EXPECT_TRUE(ZtImageBitmapCreate(10, 6, pixels));
        ZtImageBitmapFill(pixels, pixel);
        EXPECT_TRUE(image->SetBitmap(pixels, 1));
        ZtImageBitmapDestroy(pixels);
        image->SetRect(ZtRectangle{0, 0, 10, 6});
        image->StoreId(m_stack->NewId());
        image->ChangeFlags(kZtObjectFlagVisible, false);
        EXPECT_TRUE(m_card->InsertChild(image, nullptr));
        return image;
    };
    ZtImage* icon = place_icon(0xFF4080C0);
    ZtImage* own = place_icon(0xFF20A060);
    const struct
    {
        const char* what;
        bool hilited, own_hilited_icon;
        const char* name;
        uint8_t gravity;
        int32_t x, y;  // a pixel of the icon
        uint32_t seen;
    } kCases[] = {
        {"not hilited", false, false, "", 0, 57, 29, 0x4080C0},
        // Each colour at half its brightness.
        {"hilited, alone", true, false, "", 0, 57, 29, 0x204060},
        {"hilited, beside its label", true, false, "Hi", 0, 15, 29, 0x204060},
        {"hilited with a hilited icon of its own", true, true, "", 0, 57, 29, 0x20A060},
        // An icon placed by a gravity is drawn as it is.
        {"hilited, by gravity", true, false, "", 3, 101, 29, 0x4080C0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ZtButton* button = Place({10, 10, 100, 40}, kZtButtonStyleTransparent, c.name);
        button->ChangeFlags(kZtButtonFlagAlignMask, false);
        button->ChangeFlags(kZtButtonFlagAlignRight | kZtButtonFlagShowIcon, true);
        button->StoreBorderWidth(2);
        button->SetIconId(kZtButtonIconMain, icon->GetId());
        if (c.own_hilited_icon) button->SetIconId(kZtButtonIconHilited, own->GetId());
        ZtExecContext context;
        button->SetIconGravity(context, c.gravity);
        button->Open();
        // Opening takes the card's hilite: the hilite is set on the open button.
        button->SetState(kZtButtonStateHilited, c.hilited);
        button->UpdateIcon();
        Draw(*button);
        EXPECT_EQ(Pixel(c.x, c.y), c.seen);
        EXPECT_EQ(Alpha(c.x, c.y), 255u);
        button->Close();
    }
}

TEST_F(ButtonDrawing, EachLabelLineIsDrawnInItsOwnDirectionAtTheXOfItsAlignment)
{
    // A left-to-right line over a right-to-left one (Hebrew "shalom").
    const std::u16string kHebrew = u"\u05E9\u05DC\u05D5\u05DD";
    ZtStringRef label = Utf16(u"Hi\n" + kHebrew);
    ZtStringRef hebrew = Utf16(kHebrew);
    ZtStringRef first = Utf16(kHebrew.substr(0, 1)), two = Utf16(kHebrew.substr(0, 2));
    // The button is 100 wide at x 10 with margins of 4 and a border of 2.
    const struct
    {
        const char* what;
        uint32_t align;
    } kCases[] = {{"left", 0}, {"right", kZtButtonFlagAlignRight}, {"centred", kZtButtonFlagAlignCenter}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ZtButton* button = Place({10, 10, 100, 40}, kZtButtonStyleTransparent, "b");
        button->ChangeFlags(kZtButtonFlagAlignMask, false);
        button->ChangeFlags(c.align | kZtButtonFlagShowName | kZtButtonFlagHasLabel, true);
        button->StoreBorderWidth(2);
        button->StoreLabel(label);
        // The mnemonic is the second Hebrew letter, always shown under this theme.
        button->StoreMnemonic(5);
        button->SetOwnTheme(2);
        button->Open();
        TextRecordingContext context;
        button->Draw(&context, ZtRectangle{0, 0, kWidth, kHeight}, false, false);
        ASSERT_EQ(context.texts.size(), 2u);
        int32_t widths[] = {button->MeasureText(ZtSTR("Hi")).width, button->MeasureText(hebrew).width};
        for (int line = 0; line < 2; ++line) {
            SCOPED_TRACE(line);
            int32_t x = c.align == 0 ? 14 : c.align == kZtButtonFlagAlignRight ? 102 - widths[line]
                                                                                : 14 + (92 - widths[line]) / 2;
            EXPECT_EQ(context.texts[line].x, x);
            EXPECT_EQ(context.texts[line].direction, uint32_t(line)) << "only the Hebrew line runs right to left";
        }
        // The underline lies under the second letter from the right end of the line.
        ASSERT_EQ(context.lines.size(), 1u);
        int32_t right = context.texts[1].x + widths[1];
        EXPECT_EQ(context.lines[0].y1, context.texts[1].y + 1);
        EXPECT_EQ(context.lines[0].x1, right - button->MeasureText(two).width);
        EXPECT_EQ(context.lines[0].x2, right - button->MeasureText(first).width - 1);
        button->Close();
    }
    for (ZtStringRef string : {label, hebrew, first, two})
        ZtValueRelease(string);
}

TEST_F(ButtonDrawing, RightToLeftTextStartsAtTheLineXInPixels)
{
    ZtStringRef hebrew = Utf16(u"\u05E9\u05DC\u05D5\u05DD");
    ZtFont* font = nullptr;
    ASSERT_TRUE(ZtFontCreate(ZtNAME("DejaVu Sans"), 0, 16, font));
    const struct
    {
        const char* what;
        uint32_t align;
    } kCases[] = {{"left", 0}, {"right", kZtButtonFlagAlignRight}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ZtButton* button = Place({10, 10, 100, 40}, kZtButtonStyleTransparent, "b");
        button->ChangeFlags(kZtButtonFlagAlignMask, false);
        button->ChangeFlags(c.align | kZtButtonFlagShowName | kZtButtonFlagHasLabel, true);
        button->StoreBorderWidth(2);
        button->StoreLabel(hebrew);
        button->Open();
        button->ReplaceFont(font);
        Draw(*button);
        int32_t width = button->MeasureText(hebrew).width;
        int32_t start = c.align == 0 ? 14 : 102 - width;
        // The ink of the word, inside the border.
        int32_t left = kWidth, right = -1;
        for (int32_t y = 12; y < 48; ++y)
            for (int32_t x = 12; x < 108; ++x)
                if (Alpha(x, y) != 0) left = std::min(left, x), right = std::max(right, x);
        ASSERT_GE(right, 0) << "the word is drawn";
        EXPECT_GE(left, start);
        EXPECT_LE(left, start + 3);
        EXPECT_LE(right, start + width);
        EXPECT_GE(right, start + width - 4);
        button->Close();
    }
    ZtFontRelease(font);
    ZtValueRelease(hebrew);
}

TEST_F(ButtonDrawing, AnIconOnlyButtonRedrawsForItsHiliteWhenItsIconShowsIt)
{
    DisplayScreen screen;
    ZtScreen* saved_screen = g_screen;
    g_screen = &screen;
    m_stack->InitializeView();
    m_stack->ApplyRequestedRect(ZtRectangle{0, 0, 300, 200});
    auto* image = new ZtImage;
    ZtImageBitmap* pixels = nullptr;
    ASSERT_TRUE(ZtImageBitmapCreate(10, 6, pixels));
    ZtImageBitmapFill(pixels, 0xFF102030);
    ASSERT_TRUE(image->SetBitmap(pixels, 1));
    ZtImageBitmapDestroy(pixels);
    image->SetRect(ZtRectangle{0, 0, 10, 6});
    image->StoreId(m_stack->NewId());
    ASSERT_TRUE(m_card->InsertChild(image, nullptr));
    const struct
    {
        const char* what;
        uint32_t flags;
        bool redrawn;
    } kCases[] = {
        // Its icon darkens while hilited.
        {"auto hilite", kZtButtonFlagAutoHilite, true},
        {"no auto hilite", 0, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ZtButton* button = Place({10, 10, 100, 40}, kZtButtonStyleTransparent);
        uint32_t shown = kZtButtonFlagShowName | kZtButtonFlagShowBorder | kZtButtonFlagOpaque |
                         kZtButtonFlagShadow | kZtButtonFlagAutoHilite | kZtButtonFlagHiliteBorder |
                         kZtButtonFlagArmBorder;
        button->ChangeFlags(shown, false);
        button->ChangeFlags(kZtButtonFlagShowIcon | c.flags, true);
        button->SetIconId(kZtButtonIconMain, image->GetId());
        button->Open();
        ZtRegionSetEmpty(m_stack->GetPendingRegion());
        button->SetState(kZtButtonStateHilited, true);
        button->RedrawForStateChange();
        EXPECT_EQ(!ZtRegionIsEmpty(m_stack->GetPendingRegion()), c.redrawn);
        button->Close();
    }
    m_stack->FinalizeView();
    g_screen = saved_screen;
}

} // namespace
