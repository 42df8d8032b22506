// Field drawing against the native theme's frame, patterns that scroll with the text, and the
// relayout that follows an owner's font, over text measured with fixed metrics (every code unit
// 8 pixels wide, ascent and descent three quarters and a quarter of the size).

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/controls/button.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/pattern.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/theme.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph_layout.h"
#include "tests/support/drawing_context_double.h"
#include "tests/support/private_fonts.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/stack_tree.h"
#include "tests/support/test_text.h"

namespace {

// Font and text are ignored, so line widths depend on the unit count alone and not on the fonts of
// the machine.
float FixedWidth(ZtFont*, ZtStringRef, uint32_t, uint32_t length)
{
    return 8.0f * float(length);
}
// A missing font measures 0 rather than being read. A size of 40 gives an ascent of 30 here and a
// descent of 10 below.
float FixedAscent(ZtFont* font)
{
    return font != nullptr ? 0.75f * float(ZtFontGetSize(font)) : 0;
}
float FixedDescent(ZtFont* font)
{
    return font != nullptr ? 0.25f * float(ZtFontGetSize(font)) : 0;
}
// With no leading, a line's measured height comes from ascent and descent alone.
float NoLeading(ZtFont*)
{
    return 0;
}
const ZtTextMeasurer kFixed = {FixedWidth, FixedAscent, FixedDescent, NoLeading};

// A loaded theme that draws the widget types it is given and records what it drew.
class FrameTheme : public ZtTheme
{
public:
    explicit FrameTheme(std::set<uint32_t> supported) : m_supported(std::move(supported)) {}
    bool IsLoaded() const override { return true; }
    // The answers here steer which frame the field asks for, including its fall back from a list
    // frame to a text field frame.
    bool IsSupported(uint32_t type) override { return m_supported.count(type) != 0; }
    // Keeps a copy of the widget, so its type and state can be checked after Draw has returned.
    bool DrawWidget(ZtDrawingContext*, const ZtWidgetInfo& widget, const ZtRectangle&) override
    {
        drawn.push_back(widget);
        return true;
    }
    std::vector<ZtWidgetInfo> drawn;

private:
    std::set<uint32_t> m_supported;
};

// A context that keeps the fill style it is given.
class FillContext : public ZtTestDrawingContext
{
public:
    // Style, pattern and origin are kept together so that code which reads the fill, shifts its
    // origin and sets it again can be checked through GetFillStyle.
    void SetFillStyle(int16_t style, ZtPattern* pattern, int16_t x, int16_t y) override
    {
        m_style = style;
        m_pattern = pattern;
        m_x = x;
        m_y = y;
    }
    void GetFillStyle(int16_t& r_style, ZtPattern*& r_pattern, int16_t& r_x, int16_t& r_y) override
    {
        r_style = m_style;
        r_pattern = m_pattern;
        r_x = m_x;
        r_y = m_y;
    }

private:
    int16_t m_style = kZtFillStyleSolid, m_x = 0, m_y = 0;
    ZtPattern* m_pattern = nullptr;
};

class FieldDraw : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The private fonts are chosen before the graphics and font set-up runs, so that set-up
        // already finds them.
        ZtTestUsePrivateFonts();
        ASSERT_TRUE(ZtGraphicsInitialize());
        ASSERT_TRUE(ZtFontInitialize());
    }
    void SetUp() override
    {
        // Swapped in before a field is made or opened, so no text is laid out with real metrics.
        // The old measurer is kept for TearDown.
        m_previous = ZtTextSetMeasurer(&kFixed);
        m_theme = g_theme;
        stack = tree.AddStack("drawing");
        card = tree.AddCard(stack, 1002, "one");
        field = tree.AddField(card, 1003, "notes", "");
        field->ChangeRect(ZtRectangle{0, 0, 104, 100});
    }
    void TearDown() override
    {
        g_theme = m_theme;
        // Closed while the fixed measurer is still installed. An ASSERT can end a test with the
        // field open, hence the check.
        if (field->GetOpenCount() != 0) field->Close();
        ZtTextSetMeasurer(m_previous);
    }
    void SetText(const char* text)
    {
        // The string is released here after the field has been given it. Line feeds in the text
        // end paragraphs.
        ZtStringRef string = ZtTestString(text);
        ASSERT_TRUE(field->SetText(nullptr, string, false));
        ZtValueRelease(string);
    }

    ZtTestStackTree tree;
    ZtExecContext context;
    ZtStack* stack = nullptr;
    ZtCard* card = nullptr;
    ZtField* field = nullptr;
    ZtTheme* m_theme = nullptr;
    const ZtTextMeasurer* m_previous = nullptr;
};

TEST_F(FieldDraw, TheThemeDrawsTheFrameOfAThreeDFieldWithATwoPixelBorder)
{
    constexpr uint32_t kTextField = 17, kList = 40;
    struct Case
    {
        std::set<uint32_t> supported;
        uint32_t flags;
        uint8_t border;
        // When this is false, type and locked_bit in the row are fillers and are not compared.
        bool drawn;
        uint32_t type;
        bool locked_bit;
    } const kCases[] = {
        {{kTextField, kList}, kZtFieldFlagListBehavior, 2, true, kList, false},
        {{kTextField}, kZtFieldFlagListBehavior, 2, true, kTextField, false}, // no list frame
        {{kTextField}, kZtFieldFlagLockText, 2, true, kTextField, true},
        {{kTextField}, 0, 1, false, 0, false},  // the engine draws other borders
        {{kList}, kZtFieldFlagListBehavior, 2, false, 0, false}, // no text-field frame at all
    };
    for (const Case& c : kCases) {
        FrameTheme theme(c.supported);
        // Points the global at a theme that lives for one round; TearDown puts the earlier one
        // back, also when an ASSERT leaves the loop.
        g_theme = &theme;
        field->SetFlag(kZtFieldFlagShowBorder | kZtFieldFlagThreeD, true);
        // The same field serves all the rows, so flags from the row before are cleared first. A
        // row with flags 0 then really tests neither list nor locked text.
        field->SetFlag(kZtFieldFlagListBehavior | kZtFieldFlagLockText, false);
        field->SetFlag(c.flags, true);
        field->StoreBorderWidth(c.border);
        ZtTestDrawingContext drawing;
        // The field is not opened in this test: the frame is drawn without any text having been
        // laid out.
        field->Draw(&drawing, ZtRectangle{0, 0, 200, 200}, true, false);
        ASSERT_EQ(theme.drawn.size(), c.drawn ? 1u : 0u) << c.flags << "/" << int(c.border);
        if (!c.drawn) continue;
        EXPECT_EQ(theme.drawn[0].type, c.type) << c.flags;
        // The state bit with the hover name is what tells locked text apart here: it must be set
        // for the locked row and clear for the other drawn ones.
        EXPECT_EQ((theme.drawn[0].state & kZtWidgetStateHoverVariant) != 0, c.locked_bit) << c.flags;
    }
}

TEST_F(FieldDraw, APatternFillMovesWithTheScroll)
{
    // Sixteen lines are taller than the field's 100 pixels, which leaves room to scroll by 40. The
    // ASSERT below makes sure the scroll was not cut short.
    SetText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16");
    field->Open();
    field->SetVScroll(40, false);
    ASSERT_EQ(field->GetVScroll(), 40);
    ZtPattern pattern{};
    struct Case
    {
        int16_t style;
        ZtPattern* pattern;
        // The expected y is y - scroll + offset: 20 - 40 + 0 = -20 and 20 - 40 + 6 = -14. x stays,
        // as the field is not scrolled sideways.
        int16_t x, y;
        int32_t offset;
        int16_t moved_x, moved_y;
    } const kCases[] = {
        {kZtFillStylePattern, &pattern, 10, 20, 0, 10, -20},
        {kZtFillStylePattern, &pattern, 10, 20, 6, 10, -14},
        {kZtFillStyleSolid, nullptr, 10, 20, 6, 10, 20}, // a colour has no origin to move
    };
    for (const Case& c : kCases) {
        FillContext drawing;
        drawing.SetFillStyle(c.style, c.pattern, c.x, c.y);
        field->OffsetPatternOrigin(&drawing, kZtColorSlotBack, c.offset);
        int16_t style = 0, x = 0, y = 0;
        ZtPattern* kept = nullptr;
        drawing.GetFillStyle(style, kept, x, y);
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(kept, c.pattern);
        EXPECT_EQ(x, c.moved_x) << c.offset;
        EXPECT_EQ(y, c.moved_y) << c.offset;
    }
}

TEST_F(FieldDraw, AnOwnersNewTextSizeLaysTheTextOutAgain)
{
    SetText("one\ntwo");
    field->Open();
    // Taken while the card still has its old size; the field sets no size of its own, so it
    // follows the card.
    uint32_t before = field->GetTextHeight();
    ASSERT_GT(before, 0u);
    // The card's text size changes; its controls follow as an open card tells them.
    const uint16_t size = 40;
    card->SetTextSize(context, &size);
    card->RecomputeFonts(stack->GetFont(), false);
    card->OnParentPropertyChanged();
    EXPECT_GT(field->GetTextHeight(), before) << "the lines are as high as the new size";
}

// A context that keeps where text was first drawn.
class TextContext : public ZtTestDrawingContext
{
public:
    // Both ways of drawing text note only the first y, the top line's baseline position as drawn,
    // so later lines do not overwrite it.
    void DrawText(float, int16_t y, ZtStringRef, ZtFont*, bool, uint32_t, uint32_t) override
    {
        if (first_y == kNone) first_y = y;
    }
    void DrawTextSubstring(float, int16_t y, ZtStringRef, uint32_t, uint32_t, ZtFont*, bool, uint32_t,
                           uint32_t) override
    {
        if (first_y == kNone) first_y = y;
    }
    // The text drawing reads the clip back.
    void ClipToRect(const ZtRectangle& rect) override { m_clip = rect; }
    ZtRectangle GetClip() override { return m_clip; }
    // Lies below the range of int16_t, so no drawn y can be mistaken for it; first_y is wider than
    // the argument for that reason.
    static constexpr int32_t kNone = -100000;
    int32_t first_y = kNone;

private:
    // Until a clip is set the rectangle spans the whole 16-bit range, so nothing counts as clipped
    // away.
    ZtRectangle m_clip = {-32768, -32768, 65535, 65535};
};

// A context that keeps the x of every vertical line it draws.
class GridContext : public ZtTestDrawingContext
{
public:
    void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override
    {
        // Keeps lines with equal x and different y. Horizontal lines and single points are left
        // out, and the order of drawing is kept for the comparison.
        if (x1 == x2 && y1 != y2) columns.push_back(x1);
    }
    std::vector<int32_t> columns;
};

TEST_F(FieldDraw, TheVerticalGridBelowTheTextRepeatsTheLastInterval)
{
    field->ChangeRect(ZtRectangle{0, 0, 300, 100});
    field->SetFlag(kZtFieldFlagVGrid, true);
    const struct
    {
        // The last interval repeats up to the right edge: stops 50 and 120 are 70 apart, giving
        // 190 and 260, and 330 would lie outside the 300 pixels. A single stop counts its interval
        // from 0, so 100 is followed by 200.
        std::vector<uint32_t> stops;
        std::vector<int32_t> columns; // from the text's left edge less 1
    } kCases[] = {
        {{50, 120}, {50, 120, 190, 260}},
        {{100}, {100, 200}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.stops.front());
        field->SetTabStops(context, uint32_t(c.stops.size()), c.stops.data());
        SetText("a\nb\nc");
        field->Open();
        // Below the three lines only the field draws the grid.
        GridContext drawing;
        field->Draw(&drawing, ZtRectangle{0, 60, 300, 40}, true, false);
        field->Close();
        // The text begins at the left margin plus the border width less 2, and a grid line stands
        // one pixel to the left of its stop.
        int32_t left = field->GetLeftMargin() + field->GetBorderWidth() - 2 - 1;
        std::vector<int32_t> expected;
        for (int32_t column : c.columns)
            expected.push_back(left + column);
        EXPECT_EQ(drawing.columns, expected);
    }
}

TEST_F(FieldDraw, AFieldInAButtonCentresItsTextInThePage)
{
    ZtButton* button = tree.AddButton(card, 1010, "menu");
    struct Case
    {
        const char* text;
        bool moved;
    } const kCases[] = {
        {"one", true},
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10", false}, // taller than the page: stays at the top
    };
    for (const Case& c : kCases) {
        int32_t tops[2] = {0, 0};
        for (int in_button = 0; in_button < 2; in_button++) {
            // The first round measures the field on the card, the second the same field and text
            // inside the button, so the difference is due to the owner alone.
            field->SetOwner(in_button != 0 ? static_cast<ZtObject*>(button) : card);
            SetText(c.text);
            field->Open();
            TextContext drawing;
            field->Draw(&drawing, ZtRectangle{0, 0, 200, 200}, true, false);
            field->Close();
            // Without this check two fields that drew no text would compare as equal in the
            // unmoved case.
            ASSERT_NE(drawing.first_y, TextContext::kNone);
            tops[in_button] = drawing.first_y;
        }
        field->SetOwner(card);
        if (c.moved)
            EXPECT_GT(tops[1], tops[0] + 10) << "half the free height lower";
        else
            EXPECT_EQ(tops[1], tops[0]);
    }
}

TEST_F(FieldDraw, ThreeDHiliteFramesAHiliteBand)
{
    // The frame is drawn in bands (polygons, or lines under the classic looks): count them.
    auto frames = [](const ZtTestDrawingContext& drawing) {
        // Counts calls of either kind, so the check holds whichever look draws the frame; that is
        // also why the test asks for more than 0 and not for an exact number.
        return std::count_if(drawing.calls.begin(), drawing.calls.end(),
                             [](const std::string& call) { return call == "polygon" || call == "lines"; });
    };
    const ZtRectangle band = {10, 10, 60, 16};
    ZtTestDrawingContext plain;
    field->DrawHiliteBorder(&plain, band);
    EXPECT_EQ(frames(plain), 0) << "a plain hilite has no frame";
    field->SetFlag(kZtFieldFlagThreeDHilite, true);
    ZtTestDrawingContext framed;
    field->DrawHiliteBorder(&framed, band);
    EXPECT_GT(frames(framed), 0);
    ASSERT_FALSE(framed.calls.empty());
    // rfind with position 0 tests for a prefix: the last call must begin with "foreground".
    // Hilited text drawn after the frame would otherwise take on a colour of the frame.
    EXPECT_EQ(framed.calls.back().rfind("foreground", 0), 0u) << "the text colour is set again last";
}

TEST_F(FieldDraw, NewTextOfAnOpenFieldIsLaidOutAndDrawn)
{
    SetText("one");
    field->Open();
    uint32_t one_line = field->GetTextHeight();
    SetText("one\ntwo\nthree");
    // "one", "two" and "three" are at most 5 units, 40 pixels, and fit the 104-pixel field
    // unwrapped, so the height is exactly three times that of one line.
    EXPECT_EQ(field->GetTextHeight(), 3 * one_line) << "the new paragraphs are laid out";
    int32_t top = 0;
    EXPECT_EQ(field->GetTopParagraph(top), field->GetParagraphsForCard(0)) << "drawing starts at the new text";
    ZtTestDrawingContext drawing;
    // Nothing is compared after this. Drawing walks the paragraphs from the top one, so it would
    // run into the replaced ones if the field still held on to them.
    field->Draw(&drawing, ZtRectangle{0, 0, 200, 200}, true, false);
}

} // namespace
