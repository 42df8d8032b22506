// Paragraph layout with a measurer of fixed metrics: every code unit is 8 pixels wide, a font's
// ascent is three quarters of its size and its descent a quarter (a 14-point line is 14 high). Line
// breaks, tab segments, alignment, spacing, caret rectangles and hit tests in a field whose wrap
// width is 96 pixels (12 units).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "engine/controls/image.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/text_style.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/paragraph_layout.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/control_card_fixture.h"
#include "tests/support/drawing_context_double.h"
#include "tests/support/private_fonts.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

float FixedWidth(ZtFont*, ZtStringRef, uint32_t, uint32_t length)
{
    return 8.0f * float(length);
}
float FixedAscent(ZtFont* font)
{
    return font != nullptr ? 0.75f * float(ZtFontGetSize(font)) : 0;
}
float FixedDescent(ZtFont* font)
{
    return font != nullptr ? 0.25f * float(ZtFontGetSize(font)) : 0;
}
float NoLeading(ZtFont*)
{
    return 0;
}
const ZtTextMeasurer kFixed = {FixedWidth, FixedAscent, FixedDescent, NoLeading};

// A field that shows its own ring of paragraphs.
class LayoutField : public ZtField
{
public:
    // The geometry of these tests is worked out for margins of 4.
    LayoutField() { m_left_margin = m_right_margin = m_top_margin = m_bottom_margin = 4; }
    ZtParagraph* Add(const std::u16string& text)
    {
        auto* paragraph = new ZtParagraph;
        ZtStringRef string = nullptr;
        EXPECT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()),
                                            string));
        paragraph->SetText(string);
        ZtValueRelease(string);
        paragraph->ResetBlocks();
        paragraph->AppendTo(m_paragraphs);
        ParagraphsChanged();
        return paragraph;
    }
    void Clear()
    {
        while (m_paragraphs != nullptr)
            delete m_paragraphs->Remove(m_paragraphs);
        ParagraphsChanged();
    }
};

class ParagraphLayout : public ::testing::Test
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
        ASSERT_TRUE(ZtEngineCreateNames());
        m_previous = ZtTextSetMeasurer(&kFixed);
        field = new LayoutField;
        field->ChangeRect(ZtRectangle{0, 0, 104, 200});
        // These tests measure lines that take their own heights.
        field->ChangeFlags(kZtFieldFlagFixedLineHeight, false);
    }
    void TearDown() override
    {
        if (field->GetOpenCount() != 0) field->Close();
        delete field;
        ZtTextSetMeasurer(m_previous);
        ZtEngineReleaseNames();
    }

    // The paragraph's lines as "start+length" joined by ",".
    static std::string Lines(ZtParagraph* paragraph)
    {
        std::string out;
        for (ZtLine* line = paragraph->GetLines(); line != nullptr;) {
            uint32_t start, length;
            line->GetRange(start, length);
            if (!out.empty()) out += ",";
            out += std::to_string(start) + "+" + std::to_string(length);
            line = static_cast<ZtLine*>(line->Next());
            if (line == paragraph->GetLines()) break;
        }
        return out;
    }
    // The segments of the first line as "left-right" joined by ",".
    static std::string Segments(ZtParagraph* paragraph)
    {
        std::string out;
        ZtLine* line = paragraph->GetLines();
        for (ZtSegment* segment = line->GetFirstSegment();; segment = static_cast<ZtSegment*>(segment->Next())) {
            if (!out.empty()) out += ",";
            out += std::to_string(segment->GetLeft()) + "-" + std::to_string(segment->GetRight());
            if (segment == line->GetLastSegment()) break;
        }
        return out;
    }
    void SetStops(std::initializer_list<uint32_t> stops)
    {
        ZtExecContext context;
        std::vector<uint32_t> values(stops);
        field->SetTabStopsOrWidths(context, false, uint32_t(values.size()), values.data());
    }

    LayoutField* field = nullptr;
    const ZtTextMeasurer* m_previous = nullptr;
};

TEST_F(ParagraphLayout, TheTestFieldWrapsAtTwelveUnits)
{
    field->Open();
    EXPECT_EQ(field->GetWrapWidth(), 96);
}

TEST_F(ParagraphLayout, LinesBreakAfterTheWhiteSpaceThatEndsAWord)
{
    struct Case
    {
        std::u16string text;
        const char* lines;
    } const kCases[] = {
        {u"aaa bbb ccc", "0+11"},             // fits
        {u"aaaa bbbb cccc", "0+10,10+4"},     // the space stays on the first line
        {u"abcdefghijklmnop qr", "0+17,17+2"}, // a word longer than the line stays whole
        {u"ab cd\u000bef", "0+6,6+2"},          // a vertical tab forces a new line
        {u"aaaaaaaaaaaa", "0+12"},            // exactly as wide as the line
        {u"aaaaa     bbbbbbb", "0+10,10+7"},  // a run of spaces stays with the first word
        {u"\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05\u4e06\u4e07\u4e08\u4e09\u4e0a\u4e0b\u4e0c", "0+12,12+1"},
        {u"", "0+0"},
    };
    for (const Case& c : kCases) {
        ZtParagraph* paragraph = field->Add(c.text);
        field->Open();
        EXPECT_EQ(Lines(paragraph), c.lines) << std::string(c.text.begin(), c.text.end());
        field->Close();
        field->Clear();
    }
}

// The runs of a laid-out paragraph as "start+length@level:visual,x" joined by ",".
std::string BidiRuns(ZtParagraph* paragraph)
{
    std::string out;
    ZtBlock* first = paragraph->GetBlocks();
    for (ZtBlock* block = first;;) {
        if (!out.empty()) out += ",";
        out += std::to_string(block->GetIndex()) + "+" + std::to_string(block->GetSize()) + "@" +
               std::to_string(block->GetBidiLevel()) + ":" + std::to_string(block->GetVisualIndex()) + "," +
               std::to_string(int(block->GetX()));
        block = static_cast<ZtBlock*>(block->Next());
        if (block == first) break;
    }
    return out;
}

TEST_F(ParagraphLayout, RunsTakeTheirEmbeddingLevelsAndVisualOrder)
{
    struct Case
    {
        int32_t direction; // the field's: -1 auto, 0 ltr, 1 rtl
        std::u16string text;
        const char* runs;
    } const kCases[] = {
        {0, u"ab cd", "0+5@0:0,0"},
        {0, u"ab \u05d0\u05d1\u05d2 cd", "0+3@0:0,0,3+3@1:1,24,6+3@0:2,48"},
        // Right to left: the Latin word is embedded at level 2 and the runs turn around.
        {1, u"ab \u05d0\u05d1", "0+2@2:1,24,2+3@1:0,0"},
        // Auto takes the direction of the first strong character.
        {-1, u"\u05d0\u05d1 ab", "0+3@1:1,16,3+2@2:0,0"},
        {-1, u"ab \u05d0\u05d1", "0+3@0:0,0,3+2@1:1,24"},
    };
    ZtExecContext context;
    for (const Case& c : kCases) {
        field->SetTextDirection(context, c.direction);
        ZtParagraph* paragraph = field->Add(c.text);
        field->Open();
        EXPECT_EQ(BidiRuns(paragraph), c.runs) << c.direction << " " << std::string(c.text.begin(), c.text.end());
        field->Close();
        field->Clear();
    }
}

TEST_F(ParagraphLayout, RightToLeftRunsMeasureFromTheirRightEdge)
{
    ZtParagraph* paragraph = field->Add(u"ab \u05d0\u05d1\u05d2 cd");
    field->Open();
    ZtBlock* hebrew = static_cast<ZtBlock*>(paragraph->GetBlocks()->Next());
    ASSERT_TRUE(hebrew->IsRightToLeft());
    struct Case
    {
        uint32_t index;
        float x;
    } const kPositions[] = {{3, 48}, {4, 40}, {6, 24}};
    for (const Case& c : kPositions)
        EXPECT_EQ(hebrew->GetXOfIndex(c.index), c.x) << c.index;
    // Hit tests from the run's left: its left edge is the end of its text.
    const Case kHits[] = {{6, 2}, {4, 13}, {3, 22}};
    for (const Case& c : kHits)
        EXPECT_EQ(hebrew->GetIndexAtX(c.x, false, false, true), c.index) << c.x;
    // The visual neighbours follow the screen, not the text.
    field->Close();
    field->Clear();
    ZtExecContext context;
    field->SetTextDirection(context, 1);
    paragraph = field->Add(u"ab \u05d0\u05d1");
    field->Open();
    ZtBlock* latin = paragraph->GetBlocks();
    ZtBlock* right_to_left = static_cast<ZtBlock*>(latin->Next());
    EXPECT_EQ(right_to_left->GetVisualNext(), latin);
    EXPECT_EQ(latin->GetVisualNext(), nullptr);
    EXPECT_EQ(latin->GetVisualPrev(), right_to_left);
    EXPECT_EQ(right_to_left->GetVisualPrev(), nullptr);
}

TEST_F(ParagraphLayout, SegmentsStartAtTabStops)
{
    struct Case
    {
        std::u16string text;
        std::initializer_list<uint32_t> stops;
        const char* segments;
    } const kCases[] = {
        {u"a\tb", {40}, "0-40,40-48"},
        {u"aaaaa\tb", {40}, "0-80,80-88"}, // a first segment 40 wide: the next stop after it
        {u"a\tb\tc", {30, 50}, "0-30,30-50,50-58"},
        {u"a\tb\tc\td", {20}, "0-20,20-40,40-60,60-68"}, // the last interval repeats
    };
    for (const Case& c : kCases) {
        SetStops(c.stops);
        ZtParagraph* paragraph = field->Add(c.text);
        field->Open();
        EXPECT_EQ(Segments(paragraph), c.segments) << std::string(c.text.begin(), c.text.end());
        field->Close();
        field->Clear();
    }
}

TEST_F(ParagraphLayout, CaretRectanglesAndIndexesAtPoints)
{
    ZtParagraph* paragraph = field->Add(u"aaaa bbbb cccc");
    field->Open();
    ASSERT_EQ(Lines(paragraph), "0+10,10+4");
    struct Case
    {
        int32_t index;
        int16_t x, y;
    } const kCaret[] = {
        {0, 0, 1}, {2, 16, 1}, {9, 72, 1}, {10, 0, 15}, {14, 32, 15},
    };
    for (const Case& c : kCaret) {
        ZtRectangle rect = paragraph->GetCaretRect(c.index, 0, false);
        EXPECT_EQ(rect.x, c.x) << c.index;
        EXPECT_EQ(rect.y, c.y) << c.index;
        EXPECT_EQ(rect.width, 1) << c.index;
        EXPECT_EQ(rect.height, 12) << c.index;
    }
    struct Hit
    {
        uint16_t y;
        float x;
        uint32_t index;
    } const kHits[] = {
        {0, 3, 0},   {0, 5, 1},   {13, 21, 3},
        {0, 200, 9}, // past a wrapped line's end: the caret stays on the line
        {14, 200, 14}, {27, 0, 10},
    };
    for (const Hit& h : kHits) {
        uint16_t y = h.y;
        ZtLine* line = nullptr;
        ASSERT_FALSE(paragraph->GetLineAtY(0, y, line)) << h.y;
        EXPECT_EQ(line->GetIndexAtX(h.x, false, true), h.index) << h.y << "," << h.x;
    }
    uint16_t below = 40;
    ZtLine* none = nullptr;
    EXPECT_TRUE(paragraph->GetLineAtY(0, below, none));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(below, 12) << "what is left below the paragraph";
}

TEST_F(ParagraphLayout, ACaretBetweenDirectionsSplitsIntoTwoHalves)
{
    // "ab " from 0 to 24, the Hebrew run from 24 to 48 drawn right to left, " cd" from 48.
    ZtParagraph* paragraph = field->Add(u"ab \u05d0\u05d1\u05d2 cd");
    field->Open();
    struct Case
    {
        int32_t index;
        bool split;
        int16_t leading_x, trailing_x;
    } const kCases[] = {
        {0, false, 0, 0},   {2, false, 16, 16},
        {4, false, 40, 40}, {3, true, 48, 24}, // after "ab ": the Hebrew run starts at its right end
        {6, true, 48, 24},                     // after the Hebrew run: its last letter ends at its left end
        {9, false, 72, 72},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(paragraph->HasSplitCaret(c.index), c.split);
        ZtRectangle upper = paragraph->GetSplitCaretRect(c.index, 0, false, true);
        ZtRectangle lower = paragraph->GetSplitCaretRect(c.index, 0, false, false);
        EXPECT_EQ(upper.x, c.leading_x);
        EXPECT_EQ(lower.x, c.trailing_x);
        // The two halves share the whole caret's band: the upper from its top, the lower below it.
        EXPECT_EQ(upper.y, 1);
        EXPECT_EQ(upper.height, 6);
        EXPECT_EQ(lower.y, 7);
        EXPECT_EQ(lower.height, 6);
    }
    paragraph->SetCaret(3);
    EXPECT_TRUE(paragraph->HasSplitCaret(-1)) << "a negative index is the caret";
    field->Close();
    field->Clear();

    // Heights are rounded down where the whole caret's are rounded up: with half a pixel of leading
    // a line is 14.5 high.
    const ZtTextMeasurer half_leading = {FixedWidth, FixedAscent, FixedDescent, [](ZtFont*) { return 0.5f; }};
    ZtTextSetMeasurer(&half_leading);
    paragraph = field->Add(u"aaaa bbbb cccc");
    field->Open();
    ASSERT_EQ(Lines(paragraph), "0+10,10+4");
    ZtRectangle whole = paragraph->GetCaretRect(12, 0, false);
    EXPECT_EQ(whole.y, 16);
    EXPECT_EQ(whole.height, 13);
    ZtRectangle upper = paragraph->GetSplitCaretRect(12, 0, false, true);
    ZtRectangle lower = paragraph->GetSplitCaretRect(12, 0, false, false);
    EXPECT_EQ(upper.y, 15);
    EXPECT_EQ(upper.height, 6);
    EXPECT_EQ(lower.y, 21);
    EXPECT_EQ(lower.height, 6);
    EXPECT_EQ(upper.x, 16);
    EXPECT_EQ(lower.x, 16);
    field->Close();
    field->Clear();
    ZtTextSetMeasurer(&kFixed);
}

TEST_F(ParagraphLayout, AlignmentIndentsAndSpacing)
{
    struct Case
    {
        const char* name;
        void (*set)(ZtParagraph&, ZtField&);
        int16_t caret_x, caret_y;
        uint32_t height;
        int16_t alignment_offset;
    } const kCases[] = {
        {"left", [](ZtParagraph&, ZtField&) {}, 0, 1, 14, 0},
        {"center", [](ZtParagraph& p, ZtField&) { p.SetTextAlign(1); }, 40, 1, 14, 40},
        {"right", [](ZtParagraph& p, ZtField&) { p.SetTextAlign(2); }, 80, 1, 14, 80},
        // A line that does not wrap is aligned through its line offset.
        {"center, dontWrap", [](ZtParagraph& p, ZtField&) {
             bool on = true;
             p.SetTextAlign(1);
             p.SetSwitch(ZtParagraph::kDontWrap, &on);
         }, 40, 1, 14, 0},
        {"spacing", [](ZtParagraph& p, ZtField&) {
             int16_t above = 5, below = 3;
             p.SetAttribute(ZtParagraph::kSpaceAbove, &above);
             p.SetAttribute(ZtParagraph::kSpaceBelow, &below);
         }, 0, 6, 22, 0},
        {"first indent", [](ZtParagraph& p, ZtField&) {
             int16_t indent = 10;
             p.SetAttribute(ZtParagraph::kFirstIndent, &indent);
         }, 10, 1, 14, 0},
        {"left indent", [](ZtParagraph& p, ZtField&) {
             int16_t indent = 6;
             p.SetAttribute(ZtParagraph::kLeftIndent, &indent);
         }, 6, 1, 14, 0},
        // The field's grid gives the paragraph a 1-pixel border above and below.
        {"hGrid", [](ZtParagraph&, ZtField& f) { f.ChangeFlags(kZtFieldFlagHGrid, true); }, 0, 2, 16, 0},
    };
    for (const Case& c : kCases) {
        ZtParagraph* paragraph = field->Add(u"ab");
        c.set(*paragraph, *field);
        field->Open();
        ZtRectangle caret = paragraph->GetCaretRect(0, 0, false);
        EXPECT_EQ(caret.x, c.caret_x) << c.name;
        EXPECT_EQ(caret.y, c.caret_y) << c.name;
        EXPECT_EQ(paragraph->GetHeight(), c.height) << c.name;
        EXPECT_EQ(paragraph->GetLines()->GetAlignmentOffset(), c.alignment_offset) << c.name;
        field->Close();
        field->Clear();
        field->ChangeFlags(kZtFieldFlagHGrid, false);
    }
}

TEST_F(ParagraphLayout, ANegativeFirstIndentWidensTheFirstLine)
{
    ZtParagraph* paragraph = field->Add(u"aaaaaaaaaaaaaa bbbbbbbbbbbb cc");
    int16_t indent = -20;
    paragraph->SetAttribute(ZtParagraph::kFirstIndent, &indent);
    field->Open();
    int32_t first, other;
    paragraph->GetWrapWidths(first, other);
    EXPECT_EQ(first, 116);
    EXPECT_EQ(other, 96);
    EXPECT_EQ(Lines(paragraph), "0+15,15+13,28+2");
    EXPECT_EQ(paragraph->GetCaretRect(15, 0, false).x, 0) << "the other lines start 20 further right";
    EXPECT_EQ(paragraph->GetCaretRect(0, 0, false).x, -20);
}

TEST_F(ParagraphLayout, ColumnsTakeTheirStopsInOrder)
{
    struct Case
    {
        std::initializer_list<uint32_t> stops;
        const char* segments;
        int32_t line_width;
    } const kCases[] = {
        {{100, 200}, "0-100,100-200,200-300,300-400", 400},
        {{100, 200, 200}, "0-100,100-200,200-200,200-200", 199}, // a row of fixed width
    };
    field->ChangeFlags(kZtFieldFlagVGrid, true);
    for (const Case& c : kCases) {
        SetStops(c.stops);
        ZtParagraph* paragraph = field->Add(u"a\tb\tc\td");
        field->Open();
        EXPECT_EQ(Segments(paragraph), c.segments);
        EXPECT_EQ(paragraph->GetLines()->GetWidth(), c.line_width);
        field->Close();
        field->Clear();
    }
}

TEST_F(ParagraphLayout, TheLargestRunSetsTheLineAndTheFieldKeepsTheTotals)
{
    ZtParagraph* small = field->Add(u"abc");
    ZtParagraph* big = field->Add(u"abcdef");
    big->SplitAt(3)->SetTextSize(28);
    field->Open();
    EXPECT_EQ(small->GetHeight(), 14u);
    EXPECT_EQ(big->GetHeight(), 28u);
    uint32_t width, ascent, descent;
    big->GetLineMetrics(width, ascent, descent);
    EXPECT_EQ(width, 48u);
    EXPECT_EQ(ascent, 21u);
    EXPECT_EQ(descent, 7u);
    EXPECT_EQ(field->GetTextHeight(), 42u);
    EXPECT_EQ(field->GetTextWidth(), 48u);
    // The page is the rectangle less the border allowance; margins 4.
    EXPECT_EQ(field->GetFormattedHeight(), 42 + 4 + 4 + 200 - 196 - 12);
    EXPECT_EQ(field->GetFormattedWidth(), 48 + 4 + 4 + 104 - 104);
    field->Close();
    EXPECT_EQ(field->GetFormattedHeight(), 0) << "closed";
}

TEST_F(ParagraphLayout, ANewFieldLaysEveryLineOutAtOneHeight)
{
    LayoutField fresh;
    fresh.ChangeRect(ZtRectangle{0, 0, 104, 200});
    ZtParagraph* small = fresh.Add(u"abc");
    ZtParagraph* big = fresh.Add(u"abcdef abcdef");
    big->SplitAt(3)->SetTextSize(28);
    fresh.Open();
    const uint32_t line = fresh.GetFixedLineHeight();
    EXPECT_GT(line, 0u);
    EXPECT_EQ(small->GetHeight(), line);
    EXPECT_EQ(big->GetLines()->Next() != big->GetLines(), true) << "the big paragraph wraps";
    EXPECT_EQ(big->GetHeight(), 2 * line) << "the larger run does not make its lines taller";
    EXPECT_EQ(fresh.GetTextHeight(), 3 * line);
    fresh.Close();
}

TEST_F(ParagraphLayout, RunsFollowTheFieldsFontInWhatTheyDoNotSetThemselves)
{
    ZtParagraph* plain = field->Add(u"abc");
    ZtParagraph* sized = field->Add(u"def");
    ZtParagraph* whole = field->Add(u"ghi");
    sized->GetBlocks()->SetTextSize(28);
    ZtBlock* own = whole->GetBlocks();
    own->SetFont(ZtNAME("Serif"));
    own->SetTextSize(30);
    own->SetTextStyle(0x57);
    field->Open();
    ZtFont* sized_font = sized->GetBlocks()->GetLayoutFont();
    ZtFont* own_font = own->GetLayoutFont();
    EXPECT_EQ(plain->GetBlocks()->GetLayoutFont(), field->GetTextFont());
    EXPECT_EQ(ZtFontGetSize(sized_font), 28u);

    // A new field size reaches the run that sets no size; the others' fonts stay as they were.
    ZtExecContext context;
    const uint16_t size = 20;
    field->SetTextSize(context, &size);
    EXPECT_EQ(plain->GetBlocks()->GetLayoutFont(), field->GetTextFont());
    EXPECT_EQ(ZtFontGetSize(plain->GetBlocks()->GetLayoutFont()), 20u);
    EXPECT_EQ(plain->GetHeight(), 20u);
    EXPECT_EQ(sized->GetBlocks()->GetLayoutFont(), sized_font);
    EXPECT_EQ(own->GetLayoutFont(), own_font);
    // Resolving again from the same font changes nothing and asks for no layout.
    for (ZtParagraph* paragraph : {plain, sized, whole})
        EXPECT_FALSE(paragraph->RecomputeFonts(field->GetTextFont()));
}

TEST_F(ParagraphLayout, ScrollingStopsAtTheTextsLimits)
{
    for (int i = 0; i < 30; i++)
        field->Add(u"x");
    field->Open();
    ASSERT_EQ(field->GetTextHeight(), 420u);
    ZtRectangle text = field->GetTextRect();
    ASSERT_EQ(text.height, 196);
    EXPECT_FALSE(field->SetVScroll(1000, false));
    EXPECT_EQ(field->GetVScroll(), 420 + 4 + 4 - 12 - 196);
    EXPECT_TRUE(field->SetVScroll(5, false)) << "already at the limit";
    EXPECT_FALSE(field->SetVScroll(-5000, false));
    EXPECT_EQ(field->GetVScroll(), 0);
    EXPECT_TRUE(field->SetHScroll(30, false)) << "text narrower than the field does not scroll sideways";
    EXPECT_EQ(field->GetHScroll(), 0);
    // The top paragraph follows the scroll.
    field->SetVScroll(30, false);
    int32_t top;
    ZtParagraph* shown = field->GetTopParagraph(top);
    EXPECT_EQ(shown, static_cast<ZtParagraph*>(field->GetShownParagraphs()->Next()));
    EXPECT_EQ(top, 4 + 14 - 30);
}

TEST_F(ParagraphLayout, BothScrollbarsReachIntoEachOthersStrip)
{
    field->ChangeFlags(kZtFieldFlagVScrollbar | kZtFieldFlagHScrollbar, true);
    field->CreateScrollbar(true);
    field->CreateScrollbar(false);
    field->Add(u"x");
    field->Open();
    field->LayoutScrollbars();
    int32_t thickness = field->GetScrollbarWidth();
    ZtRectangle outer = {1, 1, 102, 198}; // the rectangle less the border but 1
    ZtRectangle h = field->GetHScrollbar()->GetRect();
    ZtRectangle v = field->GetVScrollbar()->GetRect();
    EXPECT_EQ(h.width, outer.width - thickness + 1);
    EXPECT_EQ(h.y + h.height, outer.y + outer.height);
    EXPECT_EQ(v.height, outer.height - thickness + 1);
    EXPECT_EQ(v.x + v.width, outer.x + outer.width);
}

TEST_F(ParagraphLayout, LayoutThatRunsOutOfMemoryLeavesNoLinesAndTriesAgain)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure is not available";
    ZtParagraph* paragraph = field->Add(u"aaaa\tbbbb cccc dddd eeee");
    paragraph->SetOwner(field);
    field->Open();
    ZtTestFailEachAllocation([&] {
        paragraph->ClearLines();
        paragraph->Layout(true, false);
        if (paragraph->NeedsLayout()) {
            EXPECT_EQ(paragraph->GetLines(), nullptr);
            ZtErrorThrowOutOfMemory();
            return false;
        }
        return true;
    });
    // The text after the tab wraps within what is left of the line.
    EXPECT_EQ(Lines(paragraph), "0+10,10+10,20+4");
}

// A context that keeps its clip and records where text and lines go.
class PlacingContext : public ZtTestDrawingContext
{
public:
    void ClipToRect(const ZtRectangle& rect) override { m_clip = rect; }
    ZtRectangle GetClip() override { return m_clip; }
    void DrawTextSubstring(float x, int16_t y, ZtStringRef, uint32_t start, uint32_t length, ZtFont*, bool,
                           uint32_t, uint32_t) override
    {
        texts.push_back(std::to_string(int(x)) + "," + std::to_string(y) + ":" + std::to_string(start) + "+" +
                        std::to_string(length));
    }
    void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override
    {
        lines.push_back({x1, y1, x2, y2});
    }
    struct Line
    {
        int16_t x1, y1, x2, y2;
    };
    std::vector<std::string> texts;
    std::vector<Line> lines;

private:
    ZtRectangle m_clip = {-32768, -32768, 65535, 65535};
};

TEST_F(ParagraphLayout, TextIsDrawnWhereTheLinesLieAndOnlyWhereItShows)
{
    field->Add(u"aaaa bbbb cccc");
    field->Add(u"dd");
    field->Open();
    PlacingContext context;
    field->Draw(&context, field->GetRect(), false, false);
    // The text's left: the margin and border less 2; a paragraph's top: the top margin less 6.
    std::vector<std::string> expected = {"4,10:0+10", "4,24:10+4", "4,38:0+2"};
    EXPECT_EQ(context.texts, expected);
    // Drawn only in a band below the first paragraph: the paragraph above it is not drawn.
    PlacingContext band;
    field->Draw(&band, ZtRectangle{0, 30, 104, 20}, false, false);
    expected = {"4,38:0+2"};
    EXPECT_EQ(band.texts, expected);
}

// Records text and rectangles among the colour changes, in order.
class SequenceContext : public PlacingContext
{
public:
    void DrawTextSubstring(float x, int16_t, ZtStringRef, uint32_t start, uint32_t length, ZtFont*, bool,
                           uint32_t, uint32_t direction) override
    {
        Record("text " + std::to_string(int(x)) + " " + std::to_string(start) + "+" + std::to_string(length) +
               (direction != 0 ? " rtl" : ""));
    }
};

std::string Colour(const ZtColor& colour)
{
    return "foreground " + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
           std::to_string(colour.blue);
}

TEST_F(ParagraphLayout, LinksDrawInTheLinkColourOfTheirState)
{
    const ZtColor kLink = {1, 2, 3}, kHilite = {4, 5, 6}, kVisited = {7, 8, 9}, kOwn = {10, 11, 12};
    ZtColor saved[3] = {g_linkColor, g_linkHiliteColor, g_linkVisitedColor};
    bool saved_underline = g_underlineLinks;
    g_linkColor = kLink;
    g_linkHiliteColor = kHilite;
    g_linkVisitedColor = kVisited;
    struct Case
    {
        const char* name;
        bool pressed, visited, own, underline;
        const ZtColor* colour;
    } const kCases[] = {
        {"plain", false, false, false, false, &kLink},
        {"pressed", true, false, false, false, &kHilite},
        {"pressed over visited", true, true, false, false, &kHilite},
        {"visited", false, true, false, true, &kVisited},
        {"its own colour", true, false, true, false, &kOwn},
    };
    for (const Case& c : kCases) {
        g_underlineLinks = c.underline;
        ZtParagraph* paragraph = field->Add(u"go");
        field->Open();
        ZtBlock* block = paragraph->GetBlocks();
        block->SetTextStyle(kZtTextStyleLink | 0x55);
        block->SetLinkPressed(c.pressed);
        block->SetVisited(c.visited);
        if (c.own) block->SetColor(ZtBlock::kForeColor, &kOwn, nullptr);
        SequenceContext context;
        block->Draw(&context, 4, 20, 0, 0, 0);
        ASSERT_GE(context.calls.size(), 2u) << c.name;
        auto text = std::find(context.calls.begin(), context.calls.end(), "text 4 0+2");
        ASSERT_NE(text, context.calls.end()) << c.name;
        ASSERT_NE(text, context.calls.begin()) << c.name;
        EXPECT_EQ(*(text - 1), Colour(*c.colour)) << c.name;
        // An underline is a fill below the text.
        bool filled = std::any_of(text, context.calls.end(), [](const std::string& call) {
            return call.rfind("fill ", 0) == 0;
        });
        EXPECT_EQ(filled, c.underline) << c.name;
        field->Close();
        field->Clear();
    }
    g_linkColor = saved[0];
    g_linkHiliteColor = saved[1];
    g_linkVisitedColor = saved[2];
    g_underlineLinks = saved_underline;
}

TEST_F(ParagraphLayout, RightToLeftRunsDrawRightToLeft)
{
    field->Add(u"ab \u05d0\u05d1\u05d2 cd");
    field->Open();
    SequenceContext context;
    field->Draw(&context, field->GetRect(), false, false);
    std::vector<std::string> texts;
    for (const std::string& call : context.calls)
        if (call.rfind("text ", 0) == 0) texts.push_back(call);
    std::vector<std::string> expected = {"text 4 0+3", "text 28 3+3 rtl", "text 52 6+3"};
    EXPECT_EQ(texts, expected);
}

// Records lines with the colour and width they are drawn in.
class UnderlineContext : public PlacingContext
{
public:
    void SetForeground(const ZtColor* colour) override
    {
        m_colour = colour == GetGray() ? "gray" : colour == GetBlack() ? "black" : "other";
    }
    void SetLineAttributes(uint16_t width, uint16_t, int16_t, int16_t) override { m_width = width; }
    void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override
    {
        if (y1 != y2) return;
        underlines.push_back(m_colour + " " + std::to_string(m_width) + " " + std::to_string(x1) + "-" +
                        std::to_string(x2) + "@" + std::to_string(y1));
    }
    std::vector<std::string> underlines;

private:
    std::string m_colour = "other";
    uint16_t m_width = 0;
};

TEST_F(ParagraphLayout, TheCompositionIsUnderlinedWithItsClauseThicker)
{
    ZtParagraph* paragraph = field->Add(u"aaaa bbbb cccc");
    field->Open();
    ZtLine* first = paragraph->GetLines();
    ZtLine* second = static_cast<ZtLine*>(first->Next());
    ASSERT_NE(first, second);
    struct Case
    {
        const char* name;
        ZtLine* line;
        uint32_t start, end, clause_start, clause_end;
        std::vector<std::string> lines;
    } const kCases[] = {
        {"a clause", first, 1, 4, 1, 2, {"gray 0 8-32@13", "black 2 16-24@13"}},
        {"no clause", first, 1, 4, 0, 0, {"gray 0 8-32@13"}},
        // Into the next line: to this line's end there, from the next line's start here.
        {"over the break, first line", first, 8, 12, 0, 3, {"gray 0 64-80@13", "black 2 64-80@13"}},
        {"over the break, second line", second, 8, 12, 0, 3, {"gray 0 0-16@13", "black 2 0-8@13"}},
        {"a clause on the other line", first, 8, 12, 3, 4, {"gray 0 64-80@13"}},
        {"not on this line", second, 1, 4, 0, 1, {}},
    };
    for (const Case& c : kCases) {
        UnderlineContext context;
        paragraph->DrawComposition(&context, c.line, 0, 0, 14, c.start, c.end, c.clause_start, c.clause_end);
        EXPECT_EQ(context.underlines, c.lines) << c.name;
    }
}

TEST_F(ParagraphLayout, TheFieldUnderlinesTheCompositionOfTheActiveField)
{
    field->Add(u"first");
    field->Add(u"abcdef");
    field->Open();
    g_activeField = field;
    // Field-wide 8 to 11: "cde" of the second paragraph, its clause "d".
    g_fieldComposition = ZtFieldComposition{true, 8, 3, 0, 1, 2};
    UnderlineContext context;
    field->Draw(&context, field->GetRect(), false, false);
    g_fieldComposition = ZtFieldComposition{};
    g_activeField = nullptr;
    // The second paragraph's line is 14 high from 14: its underline lies on its last row.
    std::vector<std::string> expected = {"gray 0 20-44@27", "black 2 28-36@27"};
    EXPECT_EQ(context.underlines, expected);
}

// Records each text drawn with the clip it is drawn in and the colour it takes.
class PassContext : public PlacingContext
{
public:
    void Save() override { m_saved = m_clip_text; }
    void Restore() override { m_clip_text = m_saved; }
    void ClipToRect(const ZtRectangle& rect) override
    {
        m_clip_text = " clip " + std::to_string(rect.x) + "+" + std::to_string(rect.width);
    }
    void SetForeground(const ZtColor* colour) override { m_colour = std::to_string(colour->red >> 8); }
    void DrawTextSubstring(float, int16_t, ZtStringRef, uint32_t, uint32_t, ZtFont*, bool, uint32_t,
                           uint32_t) override
    {
        passes.push_back(m_colour + m_clip_text);
    }
    std::vector<std::string> passes;

private:
    std::string m_colour, m_clip_text, m_saved;
};

TEST_F(ParagraphLayout, SelectedTextIsDrawnInTheSelectionsTextColour)
{
    ZtExecContext context;
    ZtNamedColor fore{nullptr, 0x1100, 0, 0}, back{nullptr, 0xaa00, 0, 0};
    field->SetColorProperty(context, kZtColorSlotFore, &fore);
    field->SetColorProperty(context, kZtColorSlotBack, &back);
    struct Case
    {
        const char* name;
        uint32_t start, end;
        bool whole;
        std::vector<std::string> passes;
    } const kCases[] = {
        // The text starts at 4: each unit 8 wide.
        {"inside", 1, 3, false, {"17 clip 4+8", "17 clip 28+8", "170 clip 12+16"}},
        {"from the start", 0, 2, false, {"17 clip 20+16", "170 clip 4+16"}},
        // Only the field's own clip.
        {"no selection", 2, 2, false, {"17 clip 2+100"}},
        {"the whole paragraph", 0, 0, true, {"170 clip 4+32"}},
    };
    for (const Case& c : kCases) {
        ZtParagraph* paragraph = field->Add(u"abcd");
        field->Open();
        if (c.whole)
            paragraph->SetSelectAll(true);
        else
            paragraph->SetSelection(c.start, c.end, false, false);
        PassContext passes;
        field->Draw(&passes, field->GetRect(), false, false);
        EXPECT_EQ(passes.passes, c.passes) << c.name;
        field->Close();
        field->Clear();
    }
}

// Records each box outline with the clip it is drawn in.
class BoxContext : public PlacingContext
{
public:
    void Save() override { m_saved = m_clip_text; }
    void Restore() override { m_clip_text = m_saved; }
    void ClipToRect(const ZtRectangle& rect) override
    {
        m_clip_text = " clip " + std::to_string(rect.x) + "+" + std::to_string(rect.width);
    }
    void DrawRect(const ZtRectangle& rect, bool) override
    {
        boxes.push_back(std::to_string(rect.x) + "+" + std::to_string(rect.width) + m_clip_text);
    }
    std::vector<std::string> boxes;

private:
    std::string m_clip_text, m_saved;
};

TEST_F(ParagraphLayout, NeighbouringBoxedRunsShareOneFrame)
{
    ZtParagraph* paragraph = field->Add(u"aabbcc");
    // Three runs that cannot merge (their sizes differ): the first two boxed, the third not.
    ZtBlock* first = paragraph->GetBlocks();
    ZtBlock* second = paragraph->SplitAt(2);
    ZtBlock* third = paragraph->SplitAt(4);
    first->SetTextStyle(kZtTextStyleBox | 0x55);
    second->SetTextStyle(kZtTextStyleBox | 0x55);
    second->SetTextSize(13);
    third->SetTextSize(14);
    field->Open();
    BoxContext context;
    field->Draw(&context, field->GetRect(), false, false);
    // The text starts at 4. The first run's frame is open at its right, the second's at its left;
    // each is clipped to its own run on the open side.
    std::vector<std::string> expected = {"3+20 clip 3+17", "17+20 clip 20+17"};
    EXPECT_EQ(context.boxes, expected);
}

TEST_F(ParagraphLayout, RunsInColumnsAreClippedToTheirCells)
{
    field->ChangeRect(ZtRectangle{0, 0, 400, 200});
    field->ChangeFlags(kZtFieldFlagVGrid, true);
    SetStops({40, 80});
    // The first cell's text is wider than its cell.
    field->Add(u"abcdefgh\txy");
    field->Open();
    PassContext context;
    field->Draw(&context, field->GetRect(), false, false);
    ASSERT_EQ(context.passes.size(), 2u);
    // Each run is clipped to the width of its cell less its padding; the second cell's clip
    // starts a cell further on.
    ZtSegment* first = field->GetParagraphsForCard(0)->GetLines()->GetFirstSegment();
    std::string width = "+" + std::to_string(40 - 2 * first->GetPadding());
    int first_left = 0, second_left = 0;
    ASSERT_EQ(std::sscanf(context.passes[0].c_str(), "0 clip %d", &first_left), 1);
    ASSERT_EQ(std::sscanf(context.passes[1].c_str(), "0 clip %d", &second_left), 1);
    EXPECT_EQ(second_left - first_left, 40);
    EXPECT_EQ(context.passes[0], "0 clip " + std::to_string(first_left) + width);
    EXPECT_EQ(context.passes[1], "0 clip " + std::to_string(second_left) + width);
}

TEST_F(ParagraphLayout, GridLinesGoOnBelowTheText)
{
    field->ChangeRect(ZtRectangle{0, 0, 400, 200});
    field->ChangeFlags(kZtFieldFlagHGrid, true);
    for (const char16_t* text : {u"a", u"b", u"c"})
        field->Add(text);
    field->Open();
    PlacingContext context;
    field->Draw(&context, field->GetRect(), false, false);
    ZtRectangle text = field->GetTextRect();
    std::vector<int> rows;
    for (const PlacingContext::Line& line : context.lines)
        if (line.y1 == line.y2 && line.x1 == text.x) rows.push_back(line.y1);
    // Three paragraphs of 16 (a line and the grid's border above and below) from 0: the grid goes
    // on every 16 pixels to the bottom of the text rectangle.
    std::vector<int> expected;
    for (int y = 3 * 16 + 16; y < 198; y += 16)
        expected.push_back(y);
    EXPECT_EQ(rows, expected);

    field->Close();
    field->Clear();
    field->ChangeFlags(kZtFieldFlagHGrid, false);
    field->ChangeFlags(kZtFieldFlagVGrid, true);
    SetStops({50, 120});
    field->Add(u"a\tb");
    field->Open();
    PlacingContext columns;
    field->Draw(&columns, field->GetRect(), false, false);
    std::vector<int> edges;
    for (const PlacingContext::Line& line : columns.lines)
        if (line.x1 == line.x2 && line.y1 == text.y && line.y2 == text.y + text.height - 1) edges.push_back(line.x1);
    // From the text's left (4) less 1: the stops, then every last interval.
    expected = {53, 123, 193, 263, 333};
    EXPECT_EQ(edges, expected);
}

TEST_F(ParagraphLayout, TheFocusBorderAndTheThemeClass)
{
    struct Case
    {
        uint16_t look;
        bool focused;
        int32_t outset;
    } const kOutsets[] = {{5, true, 0}, {2, true, 2}, {1, true, 2}, {2, false, 0}};
    uint16_t look = g_lookAndFeel;
    field->ChangeFlags(kZtFieldFlagShowBorder, true);
    for (const Case& c : kOutsets) {
        g_lookAndFeel = c.look;
        field->SetState(kZtControlStateFocused, c.focused);
        EXPECT_EQ(field->GetEffectiveOutset(), c.outset) << c.look << c.focused;
    }
    g_lookAndFeel = look;
    struct Theme
    {
        uint32_t flags;
        int32_t theme_class;
    } const kThemes[] = {
        {kZtFieldFlagListBehavior, 8},
        {kZtFieldFlagLockText, 6},
        {kZtFieldFlagLockText | kZtFieldFlagOpaque, 7},
        {0, 7},
    };
    for (const Theme& t : kThemes) {
        field->ChangeFlags(kZtFieldFlagListBehavior | kZtFieldFlagLockText | kZtFieldFlagOpaque, false);
        field->ChangeFlags(t.flags, true);
        EXPECT_EQ(field->GetThemeClass(), t.theme_class) << t.flags;
    }
}

TEST_F(ParagraphLayout, FormattedTextEndsEachLaidOutLine)
{
    struct Case
    {
        std::u16string text;
        const char* formatted;
    } const kCases[] = {
        {u"aaaa bbbb cccc", "aaaa bbbb \ncccc"},
        {u"ab\u000bcd", "ab\ncd"}, // the vertical tab that ends a line becomes its break
        {u"abc", "abc"},
    };
    for (const Case& c : kCases) {
        field->Add(c.text);
        field->Add(u"x");
        field->Open();
        ZtExecContext context;
        ZtStringRef text = nullptr;
        ASSERT_TRUE(field->ExportFormattedText(context, 0, 0, 0x7fffffff, text));
        char buffer[64] = {};
        ZtStringGetNativeChars(text, ZtRange{0, ZtStringGetLength(text)}, reinterpret_cast<ZtNativeChar*>(buffer));
        EXPECT_EQ(std::string(buffer), std::string(c.formatted) + "\nx");
        ZtValueRelease(text);
        field->Close();
        field->Clear();
    }
}

TEST_F(ParagraphLayout, ListParagraphsNumberThemselvesFromThoseBefore)
{
    struct Item
    {
        uint8_t style, depth;
        int16_t index; // 0: none
    };
    struct Case
    {
        const char* name;
        std::vector<Item> items;
        std::vector<uint32_t> numbers;
    } const kCases[] = {
        {"plain", {{4, 1, 0}, {4, 1, 0}, {4, 1, 0}}, {1, 2, 3}},
        {"an explicit index", {{4, 1, 0}, {4, 1, 10}, {4, 1, 0}}, {1, 10, 11}},
        {"a deeper one between", {{4, 1, 0}, {4, 2, 0}, {4, 1, 0}}, {1, 1, 2}},
        {"skipped ones are not counted", {{4, 1, 0}, {9, 1, 0}, {4, 1, 0}}, {1, 1, 2}},
        {"a paragraph without a list ends it", {{4, 1, 0}, {0, 0, 0}, {4, 1, 0}}, {1, 1, 1}},
    };
    for (const Case& c : kCases) {
        std::vector<ZtParagraph*> paragraphs;
        for (const Item& item : c.items) {
            ZtParagraph* paragraph = field->Add(u"x");
            paragraph->SetOwner(field);
            paragraph->SetList(item.style, item.depth);
            if (item.index != 0) paragraph->SetAttribute(ZtParagraph::kListIndex, &item.index);
            paragraphs.push_back(paragraph);
        }
        for (size_t i = 0; i < paragraphs.size(); i++) {
            if (c.items[i].style != 0 && c.items[i].style != 9) {
                EXPECT_EQ(paragraphs[i]->ComputeListNumber(), c.numbers[i]) << c.name << " " << i;
            }
        }
        field->Clear();
    }
}

TEST_F(ParagraphLayout, ListLabelsNumberInTheirStyle)
{
    struct Case
    {
        uint8_t style;
        int16_t index; // of the first paragraph; 0: none
        std::vector<std::string> labels;
    } const kCases[] = {
        {4, 0, {"1.", "2.", "3."}},
        {5, 26, {"z.", "aa.", "ab."}},
        {6, 52, {"AZ.", "BA.", "BB."}},
        {7, 3, {"iii.", "iv.", "v."}},
        {8, 3998, {"MMMCMXCVIII.", "MMMCMXCIX.", "MMMM."}},
        {8, 4000, {"MMMM.", "MMMM.", "MMMM."}},
    };
    for (const Case& c : kCases) {
        std::vector<ZtParagraph*> paragraphs;
        for (int i = 0; i < 3; i++) {
            ZtParagraph* paragraph = field->Add(u"x");
            paragraph->SetOwner(field);
            paragraph->SetListStyle(c.style);
            paragraphs.push_back(paragraph);
        }
        if (c.index != 0) paragraphs[0]->SetListIndex(uint16_t(c.index));
        for (size_t i = 0; i < paragraphs.size(); i++) {
            std::string label;
            EXPECT_TRUE(paragraphs[i]->GetListLabel(label)) << int(c.style);
            EXPECT_EQ(label, c.labels[i]) << int(c.style) << " " << i;
        }
        field->Clear();
    }
    // Bullets and skipped paragraphs have no numbered label.
    ZtParagraph* paragraph = field->Add(u"x");
    std::string label;
    for (uint8_t style : {0, 1, 3, 9}) {
        paragraph->SetListStyle(style);
        EXPECT_FALSE(paragraph->GetListLabel(label)) << int(style);
    }
}

TEST_F(ParagraphLayout, ListStyleAndIndexSettersKeepOrDropTheirParts)
{
    ZtParagraph* paragraph = field->Add(u"x");
    // A paragraph joins a list at the first depth; a change of style keeps its depth.
    paragraph->SetListStyle(4);
    EXPECT_EQ(paragraph->GetListDepth(), 1);
    paragraph->SetList(4, 3);
    paragraph->SetListStyle(1);
    EXPECT_EQ(paragraph->GetListStyle(), 1);
    EXPECT_EQ(paragraph->GetListDepth(), 3);
    paragraph->SetListStyle(0);
    EXPECT_EQ(paragraph->GetListDepth(), 0);
    EXPECT_FALSE(paragraph->HasAttributes());
    paragraph->SetListIndex(7);
    ASSERT_NE(paragraph->GetAttribute(ZtParagraph::kListIndex), nullptr);
    EXPECT_EQ(*paragraph->GetAttribute(ZtParagraph::kListIndex), 7);
    paragraph->SetListIndex(0);
    EXPECT_EQ(paragraph->GetAttribute(ZtParagraph::kListIndex), nullptr);
    // Freeing the attributes leaves none: the paragraph is stored without its attribute record.
    const int16_t indent = 12;
    const uint32_t colour = 0xff0000;
    const bool on = true;
    paragraph->SetAttribute(ZtParagraph::kLeftIndent, &indent);
    paragraph->SetColor(ZtParagraph::kBackgroundColor, &colour);
    paragraph->SetSwitch(ZtParagraph::kHGrid, &on);
    paragraph->SetTextAlign(2);
    paragraph->SetList(5, 2);
    paragraph->SetHidden(true);
    ASSERT_TRUE(paragraph->HasAttributes());
    paragraph->FreeAttributes();
    EXPECT_FALSE(paragraph->HasAttributes());
    EXPECT_EQ(paragraph->GetListStyle(), 0);
    EXPECT_FALSE(paragraph->IsHidden());
}

// Records the list labels drawn with the colour they are drawn in.
class LabelContext : public PlacingContext
{
public:
    void SetForeground(const ZtColor* colour) override
    {
        m_colour = std::to_string(colour->red >> 8) + "," + std::to_string(colour->green >> 8) + "," +
                   std::to_string(colour->blue >> 8);
    }
    void DrawText(float, int16_t, ZtStringRef text, ZtFont*, bool, uint32_t, uint32_t) override
    {
        char* native = nullptr;
        if (ZtStringConvertToCString(text, native)) {
            labels.push_back(std::string(native) + " in " + m_colour);
            ZtMemoryDeallocate(native);
        }
    }
    std::vector<std::string> labels;

private:
    std::string m_colour;
};

TEST_F(ParagraphLayout, ALabelOnTheSelectionBandTakesTheBackgroundColour)
{
    ZtExecContext context;
    ZtNamedColor fore{nullptr, 0x1100, 0x2200, 0x3300}, back{nullptr, 0xaa00, 0xbb00, 0xcc00};
    field->SetColorProperty(context, kZtColorSlotFore, &fore);
    field->SetColorProperty(context, kZtColorSlotBack, &back);
    for (int i = 0; i < 3; i++)
        field->Add(u"x")->SetListStyle(4);
    field->Open();
    ZtParagraph* first = field->GetParagraphsForCard(0);
    ZtParagraph* second = static_cast<ZtParagraph*>(first->Next());
    // The selection runs from the first paragraph through the second.
    first->SetSelection(0, 1, false, true);
    second->SetSelection(0, 1, true, false);
    LabelContext labels;
    field->Draw(&labels, field->GetRect(), false, false);
    std::vector<std::string> expected = {"1. in 17,34,51", "2. in 170,187,204", "3. in 17,34,51"};
    EXPECT_EQ(labels.labels, expected);
}

TEST_F(ParagraphLayout, CaretMovesByCharacterWordAndParagraph)
{
    ZtParagraph* paragraph = field->Add(u"  ab  cd, e");
    field->Open();
    struct Case
    {
        uint32_t from, code, to, answer;
    } const kCases[] = {
        {6, 26, 2, 0},   // back a word over the spaces before it
        {4, 26, 2, 0},   // back from just after a word followed by spaces: before that word
        {2, 31, 4, 0},   // forward a word: to the end of the word
        {4, 31, 8, 0},   // over the spaces to the next word's end
        {0, 24, 0, 24},  // back at the start: on to the previous paragraph
        {11, 29, 11, 29}, // forward at the end: on to the next paragraph
        {11, 31, 11, 29},
        {5, 27, 0, 0},   {0, 27, 0, 27}, {5, 32, 11, 0}, {11, 32, 11, 32},
        {7, 40, 2, 0},   // to the start, then over its leading white space
        {2, 40, 2, 40},  // did not move
        {7, 23, 6, 0},   // left is back in left-to-right text
        {7, 28, 8, 0},
    };
    for (const Case& c : kCases) {
        paragraph->SetCaret(c.from);
        EXPECT_EQ(paragraph->MoveCaret(c.code, false), c.answer) << c.from << " " << c.code;
        EXPECT_EQ(paragraph->GetCaret(), c.to) << c.from << " " << c.code;
    }
}

TEST_F(ParagraphLayout, DeletingByUnitKeepsWhatItDeleted)
{
    struct Case
    {
        std::u16string text;
        uint32_t caret, unit;
        int32_t answer;
        const char* left;
        const char* deleted;
    } const kCases[] = {
        {u"abc def", 7, 3, 0, "abc ", "def"},
        {u"abc def", 4, 3, 0, "def", "abc "},
        {u"abc def", 0, 5, 0, " def", "abc"},
        {u"abc def", 0, 1, -1, "abc def", ""},
        {u"abc def", 7, 4, 1, "abc def", ""},
        {u"abc def", 2, 9, 0, "ab", "c def"},
        {u"ae\u0301x", 3, 2, 0, "aex", "\u0301"}, // only the mark goes; the letter stays
        {u"ae\u0301x", 3, 1, 0, "ax", "e\u0301"}, // the whole character
        // A precomposed letter is decomposed first: its accent goes, its letter stays.
        {u"a\u00e9x", 2, 2, 0, "aex", "\u0301"},
        {u"a\u00e9x", 2, 1, 0, "ax", "\u0301"},
        // A character without a decomposition goes whole.
        {u"abx", 2, 2, 0, "ax", "b"},
    };
    for (const Case& c : kCases) {
        ZtParagraph* paragraph = field->Add(c.text);
        field->Open();
        paragraph->SetCaret(c.caret);
        ZtParagraph* deleted = nullptr;
        EXPECT_EQ(paragraph->DeleteByUnit(c.unit, deleted), c.answer) << c.unit;
        auto utf8 = [](ZtStringRef text) {
            std::u16string units(ZtStringGetLength(text), u' ');
            ZtStringGetChars(text, ZtRange{0, uint32_t(units.size())}, units.data());
            std::string out;
            for (char16_t unit : units)
                out += unit < 0x80 ? std::string(1, char(unit)) : std::string("\u0301");
            return out;
        };
        EXPECT_EQ(utf8(paragraph->GetText()), c.left) << c.unit;
        EXPECT_EQ(deleted != nullptr ? utf8(deleted->GetText()) : std::string(), c.deleted) << c.unit;
        delete deleted;
        field->Close();
        field->Clear();
    }
}

TEST_F(ParagraphLayout, TheIndexOrWordAtAPoint)
{
    ZtParagraph* paragraph = field->Add(u"abc def ghi");
    ZtBlock* link = paragraph->SplitAt(4);
    ZtBlock* styled = paragraph->SplitAt(6);
    paragraph->SplitAt(8);
    link->SetTextStyle(kZtTextStyleLink);
    styled->SetTextStyle(kZtTextStyleLink | kZtTextStyleItalic);
    field->Open();
    struct Case
    {
        int32_t x;
        bool word;
        uint32_t start, end;
    } const kCases[] = {
        {9, false, 1, 2},  // the character under the point
        {9, true, 0, 3},   // its word
        {27, true, 3, 3},  // on a space: an empty range there
        {35, true, 4, 8},  // a link's whole run across its styles
    };
    for (const Case& c : kCases) {
        uint32_t start, end;
        paragraph->GetIndexAtPoint(c.x, 5, 0, c.word, false, start, end);
        EXPECT_EQ(start, c.start) << c.x << c.word;
        EXPECT_EQ(end, c.end) << c.x << c.word;
    }
}

TEST_F(ParagraphLayout, SelectionRangesOfAParagraph)
{
    ZtParagraph* paragraph = field->Add(u"abcdef");
    field->Open();
    uint32_t start, end;
    paragraph->SetCaret(2);
    paragraph->GetSelectionRange(start, end);
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 2u) << "no selection: the caret";
    EXPECT_FALSE(paragraph->HasSelection());
    paragraph->SetSelection(1, 4, false, false);
    paragraph->GetSelectionRange(start, end);
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 4u);
    EXPECT_EQ(paragraph->GetCaret(), 4u);
    paragraph->SwapOrigin();
    EXPECT_EQ(paragraph->GetSelectionOrigin(), 4u) << "extending from the other end";
    paragraph->SetSelectAll(true);
    paragraph->GetSelectionRange(start, end);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 6u);
    EXPECT_TRUE(paragraph->IsSelectedAtEdge());
    paragraph->SetSelection(1, 3, false, false);
    ASSERT_TRUE(paragraph->DeleteSelection());
    EXPECT_FALSE(paragraph->HasSelection());
    EXPECT_EQ(paragraph->GetCaret(), 1u);
    ZtStringRef text = paragraph->GetText();
    EXPECT_EQ(ZtStringGetLength(text), 4u);
}

TEST_F(ParagraphLayout, TheSelectionBandReachesTheBoxWhereItGoesOn)
{
    ZtParagraph* paragraph = field->Add(u"aaaa bbbb cccc");
    field->Open();
    paragraph->SetSelection(2, 12, false, false);
    PlacingContext context;
    field->Draw(&context, field->GetRect(), false, false);
    std::vector<std::string> fills;
    for (const std::string& call : context.calls)
        if (call.rfind("fill ", 0) == 0) fills.push_back(call);
    // The opaque field's text rectangle, then the band: from the start to the box's right on the
    // first line, from the box's left on the second.
    std::vector<std::string> expected = {"fill 2,2,100,196", "fill 20,0,80,14", "fill 4,14,16,14"};
    EXPECT_EQ(fills, expected);
}

TEST_F(ParagraphLayout, ClicksAndDragsSelectByCharacterWordAndParagraph)
{
    ZtParagraph* paragraph = field->Add(u"abc def");
    ZtParagraph* next = field->Add(u"ghi jkl");
    field->Open();
    struct Case
    {
        int32_t x;
        bool word, whole;
        uint32_t start, end;
    } const kClicks[] = {
        {17, false, false, 2, 2}, // a caret
        {27, true, false, 0, 4},  // at the space: the word before it and the space
        {40, true, false, 4, 7},
        {40, false, true, 0, 7},
    };
    for (const Case& c : kClicks) {
        EXPECT_EQ(paragraph->SelectAtPoint(c.x, 5, 0, false, c.word, c.whole, 0, true, false, true), 0);
        uint32_t start, end;
        paragraph->GetSelectionRange(start, end);
        EXPECT_EQ(start, c.start) << c.x;
        EXPECT_EQ(end, c.end) << c.x;
    }
    // A drag from the middle of one paragraph down into the next.
    paragraph->SelectAtPoint(17, 5, 0, false, false, false, 0, true, false, true);
    EXPECT_EQ(paragraph->SelectAtPoint(17, 40, 0, true, false, false, 1, true, false, false), 1) << "below it";
    EXPECT_TRUE(paragraph->IsSelectedThroughEnd());
    EXPECT_EQ(next->SelectAtPoint(9, -3, 0, true, false, false, 1, false, true, false), -1) << "above it";
    EXPECT_TRUE(next->IsSelectedFromStart());
    uint32_t start, end;
    paragraph->GetSelectionRange(start, end);
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 7u);
}
} // namespace

namespace {
// Image runs, with a field and an image control of 20 by 30 on one card.
class ImageRuns : public ZtControlCardTest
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
        m_previous = ZtTextSetMeasurer(&kFixed);
        image = new ZtImage;
        image->SetRect(ZtRectangle{200, 10, 20, 30});
        image->StoreId(m_stack->NewId());
        image->StoreName(ZtNAME("logo"));
        ASSERT_TRUE(m_card->InsertChild(image, nullptr));
        field = new LayoutField;
        field->ChangeRect(ZtRectangle{0, 0, 104, 200});
        field->StoreId(m_stack->NewId());
        ASSERT_TRUE(m_card->InsertChild(field, nullptr));
    }
    void TearDown() override
    {
        if (field->GetOpenCount() != 0) field->Close();
        ZtTextSetMeasurer(m_previous);
        ZtControlCardTest::TearDown();
    }
    static void SetSource(ZtBlock* run, const std::string& source)
    {
        ZtStringRef text = nullptr;
        EXPECT_TRUE(ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(source.data()),
                                                  uint32_t(source.size()), text));
        run->SetImageSource(text);
        ZtValueRelease(text);
    }
    // A paragraph "a" <image run> "b" whose middle run shows `source`.
    ZtBlock* AddImageRun(ZtParagraph*& r_paragraph, const std::string& source)
    {
        r_paragraph = field->Add(u"a\uFFFCb");
        ZtBlock* run = r_paragraph->SplitAt(1);
        r_paragraph->SplitAt(2);
        SetSource(run, source);
        return run;
    }

    ZtImage* image = nullptr;
    LayoutField* field = nullptr;
    const ZtTextMeasurer* m_previous = nullptr;
};

TEST_F(ImageRuns, ARunShowsTheImageItsSourceNames)
{
    struct Case
    {
        std::string source;
        bool shown;
    } const kCases[] = {
        {std::to_string(0), false},
        {"logo", true},
        {"nothing", false},
    };
    for (Case c : kCases) {
        if (c.source == "0") {
            c.source = std::to_string(image->GetId());
            c.shown = true;
        }
        ZtParagraph* paragraph = nullptr;
        ZtBlock* run = AddImageRun(paragraph, c.source);
        field->Open();
        EXPECT_EQ(run->ResolveImage(), c.shown ? image : nullptr) << c.source;
        if (c.shown) {
            // As wide as the image, standing on the baseline with 2 pixels above it.
            EXPECT_EQ(run->GetWidth(), 20) << c.source;
            EXPECT_EQ(run->GetAscent(), 32) << c.source;
            EXPECT_EQ(run->GetDescent(), 0) << c.source;
            EXPECT_EQ(run->GetLeading(), 2) << c.source;
            EXPECT_EQ(paragraph->GetLines()->GetWidth(), 36) << c.source;
            // Hit on its left half the run's start, on its right half its end.
            EXPECT_EQ(run->GetIndexAtX(9, false, false, true), 1u) << c.source;
            EXPECT_EQ(run->GetIndexAtX(11, false, false, true), 2u) << c.source;
        } else {
            // A source that names no image leaves the run text.
            EXPECT_EQ(run->GetWidth(), 8) << c.source;
        }
        EXPECT_EQ(paragraph->NotifyImageChanged(image, false), c.shown) << c.source;
        field->Close();
        field->Clear();
    }
}

TEST_F(ImageRuns, ImageRunsAreNeverMergedAndAreShiftedByTheirShift)
{
    // Two runs showing the same image side by side.
    ZtParagraph* paragraph = field->Add(u"a\uFFFC\uFFFCb");
    ZtBlock* run = paragraph->SplitAt(1);
    ZtBlock* twin = paragraph->SplitAt(2);
    ASSERT_NE(paragraph->SplitAt(3), nullptr);
    SetSource(run, "logo");
    SetSource(twin, "logo");
    paragraph->CompactBlocks();
    EXPECT_EQ(run->Next(), twin);
    EXPECT_EQ(run->GetSize(), 1u);
    field->Open();
    const int16_t up = -4, down = 3;
    run->SetTextShift(&up);
    EXPECT_EQ(run->GetAscent(), 36);
    EXPECT_EQ(run->GetDescent(), 0);
    run->SetTextShift(&down);
    EXPECT_EQ(run->GetAscent(), 29);
    EXPECT_EQ(run->GetDescent(), 3);
}

TEST_F(ImageRuns, TextTypedBesideAnImageNeverGoesIntoItsRun)
{
    struct Case
    {
        const char16_t* text;
        uint32_t image_at;
        bool twin; // the run after the image shows it too
        uint32_t insert_at;
        const char* runs; // each run's range and whether it shows the image
    } const kCases[] = {
        {u"a\uFFFCb", 1, false, 2, "0+1 1+1i 2+3"},        // at its end: the run after it
        {u"a\uFFFCb", 1, false, 1, "0+3 3+1i 4+1"},        // at its start: the run before it
        {u"a\uFFFC", 1, false, 2, "0+1 1+1i 2+2"},         // the last run: a run of its own after it
        {u"\uFFFCb", 0, false, 0, "0+2 2+1i 3+1"},         // the first run: a run of its own before it
        {u"\uFFFC\uFFFC", 0, true, 1, "0+1i 1+2 3+1i"}, // between two images: a run of its own
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.runs);
        ZtParagraph* paragraph = field->Add(c.text);
        ZtBlock* run = paragraph->SplitAt(c.image_at);
        ASSERT_NE(paragraph->SplitAt(c.image_at + 1), nullptr);
        SetSource(run, "logo");
        if (c.twin) SetSource(static_cast<ZtBlock*>(run->Next()), "logo");
        ZtStringRef typed = ZtTestString("xx");
        EXPECT_TRUE(paragraph->InsertText(c.insert_at, typed));
        ZtValueRelease(typed);
        std::string runs;
        ZtBlock* first = paragraph->GetBlocks();
        for (ZtBlock* block = first;;) {
            if (!runs.empty()) runs += ' ';
            runs += std::to_string(block->GetIndex()) + "+" + std::to_string(block->GetSize()) +
                    (block->GetImageSource() != nullptr ? "i" : "");
            block = static_cast<ZtBlock*>(block->Next());
            if (block == first) break;
        }
        EXPECT_EQ(runs, c.runs);
        field->Clear();
    }
}

TEST_F(ImageRuns, TheFieldIsLaidOutAgainWhenAnImageItShowsChanges)
{
    ZtParagraph* paragraph = nullptr;
    ZtBlock* run = AddImageRun(paragraph, "logo");
    field->Open();
    EXPECT_EQ(paragraph->GetLines()->GetWidth(), 36);
    EXPECT_TRUE(image->HasReferrers()) << "measuring the run makes the field a user of the image";
    image->SetRect(ZtRectangle{200, 10, 40, 30});
    image->NotifyReferrers(false);
    EXPECT_EQ(paragraph->GetLines()->GetWidth(), 56);
    EXPECT_TRUE(image->HasReferrers());
    // A field whose runs no longer show the image stops being its user.
    SetSource(run, "nothing");
    image->NotifyReferrers(false);
    EXPECT_FALSE(image->HasReferrers());
}

TEST_F(ParagraphLayout, FormattedStyledTextEndsEachLaidOutLineWithAVerticalTab)
{
    // Lines 0+10 and 10+4; then a line that a vertical tab ends and the rest: every line but the
    // last of a paragraph ends with one vertical tab.
    field->Add(u"aaaa bbbb cccc");
    field->Add(u"ab cd\u000bef");
    field->Open();
    ZtExecContext context;
    ZtArrayRef styled = nullptr;
    ASSERT_TRUE(field->ExportStyledText(context, 0, 0, 0x7fffffff, true, false, styled));
    std::string runs;
    for (uint32_t p = 1; p <= ZtArrayGetCount(styled); p++) {
        ZtValueRef paragraph = nullptr, list = nullptr;
        ASSERT_TRUE(ZtArrayFetchValueAtIndex(styled, p, paragraph));
        ASSERT_TRUE(ZtArrayFetchValue(static_cast<ZtArrayRef>(paragraph), false, ZtNAME("runs"), list));
        for (uint32_t r = 1; r <= ZtArrayGetCount(static_cast<ZtArrayRef>(list)); r++) {
            ZtValueRef run = nullptr, run_text = nullptr;
            ASSERT_TRUE(ZtArrayFetchValueAtIndex(static_cast<ZtArrayRef>(list), r, run));
            ASSERT_TRUE(ZtArrayFetchValue(static_cast<ZtArrayRef>(run), false, ZtNAME("text"), run_text));
            runs.append("[").append(ZtTestUtf8(static_cast<ZtStringRef>(run_text))).append("]");
        }
        runs += "|";
    }
    EXPECT_EQ(runs, "[aaaa bbbb \v][cccc]|[ab cd\v][ef]|");
    ZtValueRelease(styled);
}

TEST(TextBreaks, OpportunitiesBetweenCodePoints)
{
    struct Case
    {
        ZtCodepoint previous, current;
        bool can;
    } const kCases[] = {
        {'a', ' ', true},        // before a run of spaces
        {' ', ' ', false},       // inside it
        {' ', 'b', false},       // after it
        {'a', 0xa0, false},      // a no-break space glues
        {0x4e00, 0x4e01, true},  // between ideographs
        {0x4e00, 0x3001, false}, // not before closing punctuation
        {0x300c, 0x4e00, false}, // not after an opening bracket
        {'a', 'b', false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ZtTextCanBreakBetween(c.current, c.previous), c.can) << c.previous << " " << c.current;
}
} // namespace
