// Finding text in a field by find mode, the found marking moving between fields, the found and
// point chunk answers, and locating points over text laid out with fixed metrics (every code unit
// 8 pixels wide, a 12-unit wrap width).

#include <string>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/text_style.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/paragraph_layout.h"
#include "tests/support/drawing_context_double.h"
#include "tests/support/private_fonts.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/stack_tree.h"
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

// A field that remembers which card's text it was asked for.
class CardRecordingField : public ZtField
{
public:
    ZtParagraph* GetParagraphsForCard(uint32_t card_id) override
    {
        asked = card_id;
        return ZtField::GetParagraphsForCard(card_id);
    }
    uint32_t asked = 0xffffffffu;
};

std::string Answer(bool ok, ZtStringRef& text)
{
    EXPECT_TRUE(ok);
    // By reference: the answer is read only once the call has made it.
    std::string out = text != nullptr ? ZtTestText(text) : "<null>";
    ZtValueRelease(text);
    text = nullptr;
    return out;
}

// A drawing context that keeps its clip, as the text drawing asks for it.
class ClippingContext : public ZtTestDrawingContext
{
public:
    void ClipToRect(const ZtRectangle& rect) override { m_clip = rect; }
    ZtRectangle GetClip() override { return m_clip; }

private:
    ZtRectangle m_clip = {-32768, -32768, 65535, 65535};
};

class FieldFind : public ::testing::Test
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
        m_previous = ZtTextSetMeasurer(&kFixed);
        stack = tree.AddStack("finder");
        card = tree.AddCard(stack, 1002, "one");
        field = tree.Place(card, new CardRecordingField, 1003, "notes");
        field->ChangeRect(ZtRectangle{0, 0, 104, 200});
        other = tree.AddField(card, 1004, "other", "cat");
        g_foundField = nullptr;
    }
    void TearDown() override
    {
        if (field->GetOpenCount() != 0) field->Close();
        g_foundField = nullptr;
        ZtTextSetMeasurer(m_previous);
    }
    void SetText(const std::u16string& text)
    {
        ZtStringRef string = nullptr;
        ASSERT_TRUE(ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(text.data()),
                                            uint32_t(text.size()), string));
        ASSERT_TRUE(field->SetText(nullptr, string, false));
        ZtValueRelease(string);
    }
    bool Find(ZtField* in, uint32_t mode, const char* target, bool mark = true, uint32_t card_id = 0)
    {
        ZtStringRef string = ZtTestString(target);
        bool found = in->Find(context, card_id, mode, string, mark);
        ZtValueRelease(string);
        return found;
    }
    // The window point of a field-wide index, from the field's own location answer.
    ZtPoint Loc(uint32_t index)
    {
        ZtStringRef text = nullptr;
        std::string got = Answer(field->GetLocOfIndex(index, text), text);
        size_t comma = got.find(',');
        EXPECT_NE(comma, std::string::npos) << got;
        if (comma == std::string::npos) return ZtPoint{0, 0};
        return ZtPoint{int16_t(std::stoi(got.substr(0, comma))), int16_t(std::stoi(got.substr(comma + 1)))};
    }
    std::string Found()
    {
        ZtStringRef text = nullptr;
        return Answer(field->GetFoundText(text), text);
    }

    ZtTestStackTree tree;
    ZtExecContext context;
    ZtStack* stack = nullptr;
    ZtCard* card = nullptr;
    CardRecordingField* field = nullptr;
    ZtField* other = nullptr;
    const ZtTextMeasurer* m_previous = nullptr;
};

TEST_F(FieldFind, ModesDecideWhichMatchesCountAndWhatIsMarked)
{
    struct Case
    {
        std::u16string text;
        uint32_t mode;
        const char* target;
        int32_t start; // -1: not found
        uint32_t length;
    } const kCases[] = {
        {u"a binder", 1, "bin", 2, 6},        // normal marks on to the end of the word
        {u"a binder", 1, "in", -1, 0},        // a match inside a word does not start one
        {u"a binder", 2, "bin", -1, 0},       // whole wants the word to end there
        {u"the cat.", 2, "cat", 4, 3},        // punctuation may follow a whole word
        {u"(cat) x", 2, "cat", -1, 0},        // but only white space may stand before it
        {u"concat cat", 3, "cat", 7, 3},      // the rejected match lets the search go on
        {u"a binder", 4, "in", 3, 2},         // characters takes any match
        {u"a binder", 5, "nde", 4, 3},        // and so does string
        {u"ab\ncd cd", 3, "cd", 3, 2},        // field-wide index in the second paragraph
        {u"x\U0001F600bin", 1, "bin", -1, 0}, // a whole code point before the match
        {u"\U0001F600 bin", 1, "bin", 3, 3},  // surrogate pair, then white space
        {u"see a.bcd e", 1, "a.b", 4, 5},     // the marked word runs on past the match
        {u"a binder", 1, "", -1, 0},          // an empty target finds nothing
    };
    for (const Case& c : kCases) {
        SetText(c.text);
        bool found = Find(field, c.mode, c.target);
        EXPECT_EQ(found, c.start >= 0) << c.target << " in case " << &c - kCases << " / " << c.target;
        if (c.start >= 0) {
            EXPECT_EQ(field->GetFoundStart(), uint32_t(c.start))
                << c.target << " in case " << &c - kCases << " / " << c.target;
            EXPECT_EQ(field->GetFoundLength(), c.length)
                << c.target << " in case " << &c - kCases << " / " << c.target;
            EXPECT_EQ(g_foundField, field);
        }
        field->ClearFound();
        EXPECT_EQ(g_foundField, nullptr);
        EXPECT_EQ(field->GetFoundLength(), 0u);
    }
}

TEST_F(FieldFind, ASecondFindGoesOnAndFailsAfterTheLast)
{
    SetText(u"cat cat\ncat");
    for (uint32_t expected : {0u, 4u, 8u}) {
        ASSERT_TRUE(Find(field, 2, "cat"));
        EXPECT_EQ(field->GetFoundStart(), expected);
    }
    EXPECT_FALSE(Find(field, 2, "cat"));
    EXPECT_EQ(field->GetFoundStart(), 8u); // no wrap to the beginning
    // Without mark a find only answers, from the start.
    field->ClearFound();
    EXPECT_TRUE(Find(field, 2, "cat", false));
    EXPECT_EQ(field->GetFoundLength(), 0u);
    EXPECT_EQ(g_foundField, nullptr);
}

TEST_F(FieldFind, TheFindCommandMarksAndGoesOnFromFieldToField)
{
    SetText(u"a cat and a cat");
    struct Step
    {
        ZtField* in; // null: not found
        uint32_t start;
    } const kSteps[] = {{field, 2}, {field, 12}, {other, 0}, {nullptr, 0}, {field, 2}};
    ZtStringRef target = ZtTestString("cat");
    for (const Step& step : kSteps) {
        stack->Find(context, 1, target, nullptr);
        EXPECT_EQ(g_foundField, step.in) << &step - kSteps;
        if (step.in != nullptr) {
            EXPECT_EQ(step.in->GetFoundStart(), step.start) << &step - kSteps;
        }
    }
    ZtValueRelease(target);
}

TEST_F(FieldFind, MarkingMovesFromFieldToField)
{
    SetText(u"a cat");
    ASSERT_TRUE(Find(field, 1, "cat"));
    ASSERT_TRUE(Find(other, 1, "cat"));
    EXPECT_EQ(g_foundField, other);
    EXPECT_EQ(field->GetFoundLength(), 0u);
    EXPECT_EQ(other->GetFoundLength(), 3u);
    // Replacing the text drops the marking.
    ZtStringRef text = ZtTestString("dog");
    ASSERT_TRUE(other->SetText(nullptr, text, false));
    ZtValueRelease(text);
    EXPECT_EQ(other->GetFoundLength(), 0u);
    EXPECT_EQ(g_foundField, nullptr);
}

TEST_F(FieldFind, DontSearchAndSharedText)
{
    SetText(u"a cat");
    field->SetFlag(kZtFieldFlagDontSearch, true);
    EXPECT_FALSE(Find(field, 5, "cat"));
    field->SetFlag(kZtFieldFlagDontSearch, false);
    struct Case
    {
        bool shared;
        uint32_t asked;
    } const kCases[] = {{false, 1002}, {true, 0}};
    for (const Case& c : kCases) {
        field->SetFlag(kZtFieldFlagSharedText, c.shared);
        EXPECT_TRUE(Find(field, 5, "cat", true, 1002));
        EXPECT_EQ(field->asked, c.asked) << c.shared;
        field->ClearFound();
    }
}

TEST_F(FieldFind, FoundAnswersDescribeTheFoundText)
{
    SetText(u"ab\ncd cd");
    ZtStringRef text = nullptr;
    // Nothing found: every answer is empty.
    for (uint32_t answer : {kZtFieldAnswerText, kZtFieldAnswerChunk, kZtFieldAnswerLine, kZtFieldAnswerLoc})
        EXPECT_EQ(Answer(field->GetFoundAnswer(answer, text), text), "") << answer;
    uint32_t start = 0, end = 0;
    EXPECT_FALSE(field->GetFoundRange(false, false, start, end));

    ASSERT_TRUE(Find(field, 3, "cd"));
    ASSERT_TRUE(Find(field, 3, "cd"));
    EXPECT_EQ(Found(), "cd");
    EXPECT_EQ(Answer(field->GetFoundChunk(text), text), "char 7 to 8 of field 1");
    EXPECT_EQ(Answer(field->GetFoundLine(text), text), "line 2 of field 1");
    struct Case
    {
        bool whole_line, with_break;
        uint32_t start, end;
    } const kRanges[] = {
        {false, false, 6, 8}, {true, false, 3, 8}, {true, true, 3, 8}, // the last line has no break
    };
    for (const Case& c : kRanges) {
        ASSERT_TRUE(field->GetFoundRange(c.whole_line, c.with_break, start, end));
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
    field->ClearFound();
    ASSERT_TRUE(Find(field, 3, "ab"));
    ASSERT_TRUE(field->GetFoundRange(true, true, start, end));
    EXPECT_EQ(end, 3u); // with the break after the first line
    // A closed field has no location.
    EXPECT_EQ(Answer(field->GetFoundLoc(text), text), "");
}

TEST_F(FieldFind, ChunkDescriptionsCountCharactersAndLines)
{
    SetText(u"ab\ncd\ne\U0001F600f");
    ZtStringRef text = nullptr;
    struct Case
    {
        uint32_t start, end;
        const char* chars;
        const char* lines;
    } const kCases[] = {
        {1, 4, "char 2 to 4 of field 1", "line 1 to 2 of field 1"}, // b, the break and c
        {0, 3, "char 1 to 3 of field 1", "line 1 of field 1"},      // ends right after the break
        {3, 5, "char 4 to 5 of field 1", "line 2 of field 1"},
        {6, 10, "char 7 to 9 of field 1", "line 3 of field 1"},     // the pair is one character
        {100, 100, "char 10 to 9 of field 1", "line 3 of field 1"}, // beyond the text: its end
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Answer(field->GetCharChunk(c.start, c.end, text, false), text), c.chars) << c.start;
        EXPECT_EQ(Answer(field->GetLineChunk(c.start, c.end, text), text), c.lines) << c.start;
    }
    EXPECT_EQ(Answer(field->GetCharChunk(1, 4, text, true), text), "char 2 to 4 of field 1");
    stack->SetFlag(kZtStackFlagHcAddressing, true);
    EXPECT_EQ(Answer(field->GetLineChunk(0, 1, text), text), "line 1 of card field 1");
}

TEST_F(FieldFind, CodeUnitAndCharacterRangesConvertBothWays)
{
    // a b | c+acute d | e U+1F600 f: 11 code units, 9 characters (the accented c and the pair are
    // one each, every break one).
    SetText(u"ab\nc\u0301d\ne\U0001F600f");
    struct Units
    {
        uint32_t start, end;
        uint32_t chars_start, chars_end;
    } const kToChars[] = {
        {0, 3, 0, 3},  // a, b and the break
        {3, 5, 3, 4},  // the accented c
        {7, 10, 6, 8}, // e and the pair
        {0, 11, 0, 9}, // everything
    };
    for (const Units& u : kToChars) {
        uint32_t start = u.start, end = u.end;
        field->UnitRangeToCharRange(0, start, end);
        EXPECT_EQ(start, u.chars_start) << u.start << "," << u.end;
        EXPECT_EQ(end, u.chars_end) << u.start << "," << u.end;
    }
    struct Chars
    {
        uint32_t from, first, count;
        uint32_t start, end;
    } const kToUnits[] = {
        {0, 0, 2, 0, 2},
        {0, 3, 1, 3, 5},     // the accented c is two units
        {0, 7, 1, 8, 10},    // the pair is two units
        {0, 2, 1, 2, 3},     // a break is one
        {0, 6, 100, 7, 11},  // past the text: its end
        {0, 100, 1, 11, 11},
        {3, 1, 2, 5, 7},     // counted from the start of the second line: d and its break
    };
    for (const Chars& c : kToUnits) {
        uint32_t start = c.from, end = 0;
        field->CharRangeToUnitRange(0, start, end, c.first, c.count);
        EXPECT_EQ(start, c.start) << c.from << ":" << c.first << "+" << c.count;
        EXPECT_EQ(end, c.end) << c.from << ":" << c.first << "+" << c.count;
    }
    EXPECT_EQ(field->GetTextLength(), 12u) << "each paragraph and its break";
}

TEST_F(FieldFind, AClickOnALinkFindsTheWholeLinkRun)
{
    SetText(u"aaaa bbbb cccc");
    ZtParagraph* paragraph = field->GetParagraphsForCard(0);
    ZtStringRef target = ZtTestString("go");
    // "bbbb" is a link in two runs (the second also bold) with the same link text.
    auto link = [target](uint16_t style) {
        return [target, style](ZtBlock& block) {
            block.SetTextStyle(style);
            block.SetLinkText(target);
        };
    };
    ASSERT_TRUE(paragraph->SetRunAttributeInRange(5, 7, link(kZtTextStyleLink)));
    ASSERT_TRUE(paragraph->SetRunAttributeInRange(7, 9, link(kZtTextStyleLink | 0x100)));
    ZtValueRelease(target);
    field->Open();
    ZtPoint b = Loc(5);
    struct Case
    {
        int16_t dx;
        bool hit;
        uint32_t start, end;
    } const kCases[] = {
        {12, true, 5, 9},  // the first run of the link
        {20, true, 5, 9},  // the second
        {-12, false, 0, 0}, // plain text before it
        {44, false, 0, 0},  // and after it
    };
    for (const Case& c : kCases) {
        g_clickPosition = ZtPoint{int16_t(b.x + c.dx), int16_t(b.y + 4)};
        uint32_t start = 99, end = 99;
        ZtRectangle rect;
        ZtBlock* first = nullptr;
        ZtBlock* last = nullptr;
        EXPECT_EQ(field->LocateLinkAtClick(start, end, rect, first, last), c.hit) << c.dx;
        EXPECT_EQ(start, c.start) << c.dx;
        EXPECT_EQ(end, c.end) << c.dx;
        if (!c.hit) {
            EXPECT_EQ(first, nullptr);
            EXPECT_EQ(last, nullptr);
            continue;
        }
        ASSERT_NE(first, nullptr);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(first->GetIndex(), 5u);
        EXPECT_EQ(last->GetIndex() + last->GetSize(), 9u);
        EXPECT_EQ(rect.x, b.x);
        EXPECT_EQ(rect.y, b.y);
        EXPECT_EQ(rect.width, 32) << "four characters of 8 pixels";
        EXPECT_GT(rect.height, 0);
    }
    g_clickPosition = ZtPoint{0, 0};
}

TEST_F(FieldFind, PointsOverLaidOutTextLocateCharactersWordsAndLines)
{
    SetText(u"aaaa bbbb cccc\ndd");
    field->Open();
    // "aaaa bbbb " fills the first line, "cccc" the second, "dd" the third.
    ZtStringRef text = nullptr;
    ZtPoint a = Loc(0), b = Loc(5), c = Loc(10), d = Loc(15);
    EXPECT_EQ(b.x - a.x, 40);
    EXPECT_EQ(b.y, a.y);
    EXPECT_EQ(c.x, a.x);
    EXPECT_GT(c.y, a.y);
    EXPECT_GT(d.y, c.y);
    struct Case
    {
        ZtPoint point;
        bool whole_line, word, must_hit, with_break;
        bool hit;
        uint32_t start, end;
    } const kCases[] = {
        {{int16_t(b.x + 12), int16_t(b.y + 4)}, false, false, true, false, true, 6, 7}, // a character
        {{int16_t(b.x + 12), int16_t(b.y + 4)}, false, true, true, false, true, 5, 9},  // its word
        {{int16_t(c.x + 4), int16_t(c.y + 4)}, true, false, true, true, true, 0, 15},   // line with break
        {{int16_t(c.x + 4), int16_t(c.y + 4)}, true, false, true, false, true, 0, 14},
        {{int16_t(d.x + 4), int16_t(d.y + 4)}, true, false, true, true, true, 15, 17}, // the last: no break
        {{int16_t(d.x + 4), int16_t(d.y + 100)}, false, false, true, false, false, 0, 0}, // below the text
        {{int16_t(d.x + 4), int16_t(d.y + 100)}, false, false, false, false, true, 15, 16},
        {{int16_t(d.x + 60), int16_t(d.y + 4)}, false, false, true, false, false, 0, 0}, // beside a line
    };
    for (const Case& k : kCases) {
        uint32_t start = 0, end = 0;
        EXPECT_EQ(field->LocateAtPoint(k.point, k.whole_line, k.word, k.must_hit, k.with_break, start, end),
                  k.hit)
            << k.point.x << "," << k.point.y;
        if (!k.hit) continue;
        EXPECT_EQ(start, k.start) << k.point.x << "," << k.point.y;
        EXPECT_EQ(end, k.end) << k.point.x << "," << k.point.y;
    }
    // The click and the mouse answer from their own points.
    g_clickPosition = ZtPoint{int16_t(b.x + 12), int16_t(b.y + 4)};
    g_mousePosition = ZtPoint{int16_t(c.x + 4), int16_t(c.y + 4)};
    EXPECT_EQ(Answer(field->GetPositionAnswer(false, kZtFieldAnswerChar, text), text), "b");
    EXPECT_EQ(Answer(field->GetPositionAnswer(false, kZtFieldAnswerText, text), text), "bbbb");
    EXPECT_EQ(Answer(field->GetPositionAnswer(false, kZtFieldAnswerChunk, text), text),
              "char 6 to 9 of field 1");
    EXPECT_EQ(Answer(field->GetPositionAnswer(true, kZtFieldAnswerLine, text), text), "line 1 of field 1");
    EXPECT_EQ(Answer(field->GetPositionAnswer(true, kZtFieldAnswerCharChunk, text), text),
              "char 11 to 11 of field 1");
    // The found location is the window point of the found text's start.
    ASSERT_TRUE(Find(field, 2, "dd"));
    EXPECT_EQ(Answer(field->GetFoundLoc(text), text), std::to_string(d.x) + "," + std::to_string(d.y));
    g_clickPosition = g_mousePosition = ZtPoint{0, 0};
}

TEST_F(FieldFind, TheFoundTextIsDrawnInABox)
{
    SetText(u"aaaa bbbb cccc\ndd");
    field->Open();
    ASSERT_TRUE(Find(field, 2, "bbbb"));
    ZtPoint b = Loc(5);
    ClippingContext context;
    field->Draw(&context, field->GetRect(), true, false);
    bool boxed = false;
    for (const std::string& call : context.calls)
        if (call.rfind("outline " + std::to_string(b.x) + "," + std::to_string(b.y) + ",32,", 0) == 0)
            boxed = true;
    EXPECT_TRUE(boxed);
    field->ClearFound();
    context.calls.clear();
    field->Draw(&context, field->GetRect(), true, false);
    for (const std::string& call : context.calls)
        EXPECT_NE(call.rfind("outline " + std::to_string(b.x) + ",", 0), 0u) << call;
}

TEST_F(FieldFind, ShowingTheFoundTextScrollsItIntoView)
{
    SetText(u"l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9");
    field->ChangeRect(ZtRectangle{0, 0, 104, 60});
    field->Open();
    ZtRectangle text = field->GetTextRect();
    // The middle of the line lies inside the text area.
    auto in_view = [&](uint32_t index) {
        int32_t middle = Loc(index).y + 7;
        return middle >= text.y && middle < text.y + int32_t(text.height);
    };
    struct Case
    {
        const char* target;
        uint32_t index;
    } const kCases[] = {{"l8", 24}, {"l1", 3}, {"l9", 27}, {"l0", 0}}; // below, then above the view
    for (const Case& c : kCases) {
        field->ClearFound();
        ASSERT_TRUE(Find(field, 2, c.target));
        EXPECT_FALSE(c.index != 0 && in_view(c.index) && field->GetVScroll() == 0) << c.target;
        field->ShowFound();
        EXPECT_TRUE(in_view(c.index)) << c.target << " scrolled " << field->GetVScroll();
    }
}

} // namespace
