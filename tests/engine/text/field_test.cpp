// Putting rings of styled paragraphs into a field's text: into a range, where the ring's first and
// last paragraphs join the text around it, and as the whole text.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "tests/support/field_double.h"
#include "tests/support/script_test_doubles.h"

namespace {

// One paragraph to build. Its alignment, when set, shows up as "(align n)" in the described
// result.
struct Piece
{
    const char* text;
    int32_t align; // -1: the paragraph's own alignment is unset
};

// A ring of paragraphs, each with one run over its text; null for no pieces.
ZtParagraph* Ring(const std::vector<Piece>& pieces)
{
    // Stays null when there are no pieces, which is how the cases below ask for a range to be
    // emptied.
    ZtParagraph* ring = nullptr;
    for (const Piece& piece : pieces) {
        auto* paragraph = new ZtParagraph;
        ZtStringRef text = ZtTestString(piece.text);
        // The blocks are reset only once the text is in, and a failure of either step is reported
        // here without stopping the build.
        EXPECT_TRUE(paragraph->SetText(text) && paragraph->ResetBlocks());
        ZtValueRelease(text);
        paragraph->SetTextAlign(piece.align);
        paragraph->AppendTo(ring);
    }
    return ring;
}

TEST(FieldParagraphs, RingsGoIntoRangesOrBecomeTheWholeText)
{
    constexpr uint32_t kWhole = kZtFieldWholeText;
    const std::vector<Piece> two = {{"X", 1}, {"Y", -1}};
    const std::vector<Piece> one = {{"X", 1}};
    struct Case
    {
        const char* name;
        std::vector<Piece> ring;
        uint32_t start, finish;
        // Matters when the range starts at a paragraph's beginning: false gives the resulting
        // paragraph the ring's alignment 1, true keeps the field's 2. Past the beginning the
        // field's alignment stays even with false, as the first case shows.
        bool join;
        const char* expected;
    };
    // Offsets run over "abc", a break at 3, then "def" from 4. Replacing 2 to 5 therefore removes
    // "c", the break and "d", leaving "ab" to meet X and Y to meet "ef": "abX|Yef". For the whole
    // text `join` makes no difference to the alignment: it is true there, and the ring's 1 still
    // wins.
    const Case kCases[] = {
        {"inside a paragraph", two, 1, 1, false, "(align 2)aX|Ybc|def"},
        {"at a paragraph's start", two, 0, 0, false, "(align 1)X|Yabc|def"},
        {"at a paragraph's start, joined", two, 0, 0, true, "(align 2)X|Yabc|def"},
        {"over a paragraph and its break", two, 0, 4, false, "(align 1)X|Ydef"},
        {"over a break, after text", two, 2, 5, true, "(align 2)abX|Yef"},
        {"one paragraph at a start", one, 0, 0, false, "(align 1)Xabc|def"},
        {"one paragraph at a start, joined", one, 0, 0, true, "(align 2)Xabc|def"},
        {"no ring empties the range", {}, 1, 5, false, "(align 2)aef"},
        {"the whole text", two, kWhole, kWhole, true, "(align 1)X|Y"},
        {"no ring empties the whole text", {}, kWhole, kWhole, false, ""},
    };
    for (const Case& c : kCases) {
        ZtTestField field;
        // Alignment 2 differs from the ring's 1, so the result tells which side won.
        field.AddParagraph("abc")->SetTextAlign(2);
        field.AddParagraph("def");
        // A new ring is built for every case, since the field is handed the ring itself.
        EXPECT_TRUE(field.SetParagraphsRange(Ring(c.ring), 0, c.start, c.finish, c.join)) << c.name;
        EXPECT_EQ(ZtTestDescribeParagraphs(field.GetParagraphsForCard(0)), c.expected) << c.name;
    }
}

TEST(FieldParagraphs, PlainTextReplacesRangesAndWholeTexts)
{
    struct Case
    {
        uint32_t start, finish;
        const char* text;
        const char* expected;
    };
    // The text is "abcd", a break at 4, then "efgh" from 5 to 8. Replacing 4 to 5 takes out just
    // the break, so "-" joins the two paragraphs; inserting "1\n2" at 1 splits the first into "a1"
    // and "2bcd".
    const Case kCases[] = {
        {2, 7, "", "abgh"},                          // the break at 4 lies inside the range
        {0x7fffffff, 0x7fffffff, "Z", "abcd|efghZ"}, // the end of the text, whatever the end
        {0x7fffffff, 0, "Z", "abcd|efghZ"},
        {4, 5, "-", "abcd-efgh"},
        {1, 1, "1\n2", "a1|2bcd|efgh"},
    };
    for (const Case& c : kCases) {
        ZtTestField field;
        field.AddParagraph("abcd");
        field.AddParagraph("efgh");
        ZtStringRef text = ZtTestString(c.text);
        EXPECT_TRUE(field.ReplaceRange(0, c.start, c.finish, text));
        ZtValueRelease(text);
        EXPECT_EQ(field.FlaggedText(), c.expected) << c.start << "-" << c.finish;
    }

    struct SetCase
    {
        const char* text;
        bool at_blank_lines;
        const char* expected;
    };
    // Without blank-line splitting every line feed ends a paragraph, so a trailing one leaves an
    // empty last paragraph. With it, a single line feed becomes a space and two in a row start a
    // new paragraph.
    const SetCase kSets[] = {
        {"a\nb\n", false, "a|b|"},
        {"a\nb\n\nc", true, "a b|c"},
        {"", false, ""},
    };
    for (const SetCase& c : kSets) {
        ZtTestField field;
        ZtStringRef text = ZtTestString(c.text);
        EXPECT_TRUE(field.SetText(nullptr, text, c.at_blank_lines));
        ZtValueRelease(text);
        EXPECT_EQ(field.FlaggedText(), c.expected) << c.text;
    }
}

TEST(FieldConstruction, ANewFieldHasNarrowMarginsAndTheStandardScrollbarWidth)
{
    ZtField field;
    EXPECT_EQ(field.GetLeftMargin(), 8);
    EXPECT_EQ(field.GetRightMargin(), 8);
    EXPECT_EQ(field.GetTopMargin(), 8);
    EXPECT_EQ(field.GetBottomMargin(), 8);
    EXPECT_EQ(field.GetScrollbarWidth(), 20u);
    // Copy construction has to carry over the margins and the scrollbar width too.
    ZtField copy(field);
    EXPECT_EQ(copy.GetLeftMargin(), 8);
    EXPECT_EQ(copy.GetScrollbarWidth(), 20u);
}

TEST(FieldParagraphs, TextPutInFromOutsideIsNoEditOfTheUsers)
{
    // Each of the three ways in clears the edited mark, so that no "closeField" follows them.
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        bool (*put)(ZtTestField& field);
    } const kCases[] = {
        {"a range", [](ZtTestField& field) { return field.ReplaceRange(0, 1, 2, ZtSTR("x")); }},
        {"the end",
         [](ZtTestField& field) { return field.ReplaceRange(0, 0x7fffffff, 0x7fffffff, ZtSTR("x")); }},
        {"the whole text", [](ZtTestField& field) { return field.SetText(nullptr, ZtSTR("x\ny"), false); }},
        {"a ring into a range",
         [](ZtTestField& field) {
             return field.SetParagraphsRange(Ring({{"X", -1}}), 0, 1, 1, false);
         }},
        {"a ring as the whole text",
         [](ZtTestField& field) {
             return field.SetParagraphsRange(Ring({{"X", -1}}), 0, kZtFieldWholeText, kZtFieldWholeText,
                                             false);
         }},
    };
    for (const Case& c : kCases) {
        ZtTestField field;
        field.AddParagraph("abcd");
        // The mark is set by hand first; otherwise a call that never touched it would pass as
        // well.
        field.SetState(kZtFieldStateTextEdited, true);
        EXPECT_TRUE(c.put(field)) << c.name;
        EXPECT_EQ(field.GetState() & kZtFieldStateTextEdited, 0u) << c.name;
    }
}

} // namespace
