// Paragraph layout with a measurer of fixed metrics: every code unit is 8 pixels wide, a font's
// ascent is three quarters of its size and its descent a quarter (a 14-point line is 14 high). Line
// breaks, tab segments, alignment, spacing, caret rectangles and hit tests in a field whose wrap
// width is 96 pixels (12 units).

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/script/exec_context.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/paragraph_layout.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/private_fonts.h"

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
} // namespace

namespace {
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
