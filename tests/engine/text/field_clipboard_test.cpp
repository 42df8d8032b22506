// Field text as styled paragraphs for the clipboard and drag board (copies of ranges and of the
// selection, the styled-text data they travel as, paste) and the sort of a field's lines, which
// moves whole styled paragraphs.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/exec/sort.h"
#include "engine/objects/io/object_block.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/styled_text.h"
#include "tests/support/clipboard_double.h"
#include "tests/support/field_double.h"

namespace {

// Frees a whole ring. Remove hands back the paragraph it took out and moves ring on through its
// argument, so the loop ends when the last one has gone, and a null ring costs nothing.
void DeleteRing(ZtParagraph* ring)
{
    while (ring != nullptr)
        delete ring->Remove(ring);
}

// A field with a selection the test sets, which records the selections made.
class SelectingField : public ZtTestField
{
public:
    // Answers from the members, so the copying and pasting code sees exactly the range a test
    // chose. Both ends are written even when the answer is false.
    bool GetSelectionRange(uint32_t& r_start, uint32_t& r_end) override
    {
        r_start = start;
        r_end = end;
        return selected;
    }
    // Records the range instead of placing a caret, which lets a test read in start and end where
    // the field put the caret after an edit.
    void SelectRange(uint32_t from, uint32_t to) override
    {
        selected = true;
        start = from;
        end = to;
    }

    bool selected = false;
    uint32_t start = 0, end = 0;
};

// "b" bold, "c", "a", and an empty last paragraph.
void AddStyledLines(ZtTestField& field)
{
    // 0x57 is 87, so a paragraph styled this way is described as "[style 87]" in the expected
    // texts.
    field.AddParagraph("b")->GetBlocks()->SetTextStyle(0x57);
    field.AddParagraph("c");
    field.AddParagraph("a")->SetList(4, 1);
    // Sorting must leave this empty paragraph last in either direction; it shows as the trailing
    // "|" in the expected texts.
    field.AddParagraph("");
}

TEST(FieldClipboard, CopiesRangesAndTheSelectionAsParagraphs)
{
    SelectingField field;
    field.AddParagraph("abc")->GetBlocks()->SetTextStyle(0x57);
    field.AddParagraph("def");
    // Offsets run over the whole field and a paragraph break counts as one: "abc" is 0 to 2, the
    // break 3, "def" 4 to 6. So 1 to 5 gives "bc", the break and "d", while 3 to 4 is the break
    // alone and gives two empty paragraphs, the first still styled. An end past the text is cut to
    // it.
    const struct
    {
        uint32_t start, finish;
        const char* copied;
    } kRanges[] = {
        {1, 2, "b[style 87]"},
        {1, 5, "bc[style 87]|d"},
        {3, 4, "[style 87]|"},
        {0, 0x7fffffff, "abc[style 87]|def"},
    };
    for (const auto& range : kRanges) {
        ZtParagraph* copy = field.CopyRangeParagraphs(range.start, range.finish);
        EXPECT_EQ(ZtTestDescribeParagraphs(copy), range.copied) << range.start << "," << range.finish;
        DeleteRing(copy);
    }
    // The copies have been deleted by now, so a field that shared paragraphs with them would no
    // longer read back whole.
    EXPECT_EQ(ZtTestDescribeParagraphs(field.GetParagraphsForCard(0)), "abc[style 87]|def")
        << "copies are apart";

    // Without a selected range the result is null, not a ring with one empty paragraph, so a
    // caller must check before walking it.
    EXPECT_EQ(field.CopySelectedParagraphs(), nullptr) << "no selection";
    field.SelectRange(2, 2);
    EXPECT_EQ(field.CopySelectedParagraphs(), nullptr) << "an empty selection";
    field.SelectRange(2, 6);
    ZtParagraph* selected = field.CopySelectedParagraphs();
    EXPECT_EQ(ZtTestDescribeParagraphs(selected), "c[style 87]|de");
    DeleteRing(selected);

    // A list field copies its hilited paragraphs, whole.
    ZtTestField list;
    // No range is selected here: with list behaviour the hilite of each paragraph decides, and
    // "one", which has none, is left out.
    list.SetFlag(kZtFieldFlagListBehavior, true);
    list.AddParagraph("one");
    list.AddParagraph("two")->SetHilite(true);
    list.AddParagraph("three")->SetHilite(true);
    ZtParagraph* hilited = list.CopySelectedParagraphs();
    EXPECT_EQ(ZtTestDescribeParagraphs(hilited), "two|three");
    DeleteRing(hilited);
}

TEST(FieldClipboard, TheSelectionTravelsAsStyledTextData)
{
    SelectingField field;
    field.AddParagraph("hello");
    field.AddParagraph("world");
    ZtTestClipboard clipboard;
    // The global is pointed at a local double, so it has to be put back before the test can
    // return.
    ZtClipboard* saved = g_clipboard;
    g_clipboard = &clipboard;
    field.CopySelection();
    EXPECT_EQ(clipboard.styled_text, nullptr) << "nothing selected, nothing copied";
    // A copy without a selection must not clear either, or it would throw away what the clipboard
    // already held.
    EXPECT_EQ(clipboard.clears, 0);

    field.SelectRange(3, 8);
    field.CopySelection();
    // Restored ahead of the ASSERT lines, which return from the test on failure and would leave
    // the global pointing at a dead local.
    g_clipboard = saved;
    ASSERT_NE(clipboard.styled_text, nullptr);
    EXPECT_EQ(clipboard.clears, 1) << "the clipboard is emptied first";
    ZtObject* objects = nullptr;
    ASSERT_TRUE(ZtObjectStreamReadObjects(clipboard.styled_text, nullptr, objects));
    // The paragraphs are taken out of the styled text object, so the ring and the object are freed
    // separately below. Offsets 3 to 8 cover "lo", the break at 5 and "wo".
    ZtParagraph* ring = static_cast<ZtStyledText*>(objects)->TakeParagraphs(&field);
    EXPECT_EQ(ZtTestDescribeParagraphs(ring), "lo|wo");
    DeleteRing(ring);
    delete objects;

    ZtDataRef dragged = nullptr;
    // The drag path hands its data back to the caller, who owns the reference and releases it,
    // instead of writing to the clipboard.
    EXPECT_TRUE(field.SerializeSelection(dragged));
    EXPECT_NE(dragged, nullptr);
    ZtValueRelease(dragged);
}

TEST(FieldClipboard, PastesOverTheSelectionOfAnOpenUnlockedField)
{
    // Builds a fresh ring for each paste, because a ring is given up once it is passed to
    // PasteParagraphs, even if the field refuses it. The copy outlives the source field, which is
    // destroyed on return.
    auto rings = []() {
        ZtTestField source;
        source.AddParagraph("x")->GetBlocks()->SetTextStyle(0x57);
        source.AddParagraph("y");
        return source.CopyRangeParagraphs(0, 0x7fffffff);
    };
    SelectingField field;
    field.AddParagraph("one word");
    field.SelectRange(4, 8);
    field.PasteParagraphs(rings());
    EXPECT_EQ(ZtTestDescribeParagraphs(field.GetParagraphsForCard(0)), "one word")
        << "a closed field takes nothing";

    field.Open();
    field.SetFlag(kZtFieldFlagLockText, true);
    field.PasteParagraphs(rings());
    EXPECT_EQ(ZtTestDescribeParagraphs(field.GetParagraphsForCard(0)), "one word")
        << "locked text takes nothing";
    field.SetFlag(kZtFieldFlagLockText, false);

    field.PasteParagraphs(rings());
    EXPECT_EQ(ZtTestDescribeParagraphs(field.GetParagraphsForCard(0)), "one x[style 87]|y");
    // "one x" is 5 units, the break 1 and "y" 1, which puts the caret at 7.
    EXPECT_EQ(field.start, 7u) << "the caret goes after the pasted text";
    EXPECT_EQ(field.end, 7u);
    EXPECT_NE(field.GetState() & 0x20000, 0u) << "the text changed";
    field.Close();
}

TEST(FieldClipboard, MovesTheSelectionInsideTheFieldAndDeletesMovedText)
{
    struct Case
    {
        // The drop offset is counted with the selected text still in place. In the first case "bc"
        // leaves "adef" and the drop at 5 becomes 5 - 2 = 3, giving "ade", "bc", "f". In the
        // second the drop lies before the selection and stays 0.
        uint32_t start, end, drop;
        const char* moved;
    };
    const Case kCases[] = {
        // A drop after the selection counts the text without what moves.
        {1, 3, 5, "ad[style 87]ebcf"},
        {3, 5, 0, "d[style 87]eabcf"},
    };
    for (const Case& c : kCases) {
        SelectingField field;
        field.AddParagraph("abcdef");
        // Only "d" is styled. It stays put in the first case and is part of the moved text in the
        // second, so the style must follow its letter both ways.
        field.GetParagraphsForCard(0)->SetRunAttributeInRange(
            3, 4, [](ZtBlock& block) { block.SetTextStyle(0x57); });
        field.Open();
        field.SelectRange(c.start, c.end);
        field.DropParagraphs(field.CopyRangeParagraphs(c.start, c.end), c.drop);
        EXPECT_EQ(ZtTestDescribeParagraphs(field.GetParagraphsForCard(0)), c.moved) << c.drop;
        field.Close();
    }

    ZtTestField source;
    source.AddParagraph("abc");
    source.AddParagraph("def");
    // Offsets 2 to 5 cover "c", the break and "d", so the rest of both paragraphs joins into one.
    source.DeleteRangeWithUndo(2, 5);
    EXPECT_EQ(ZtTestDescribeParagraphs(source.GetParagraphsForCard(0)), "abef");
}

TEST(FieldSort, SortsLinesAsStyledParagraphs)
{
    struct Case
    {
        uint32_t chunk_type;
        uint32_t direction;
        const char* sorted;
    };
    // The list setting belongs to "a" and the style to "b", so the expected texts show whether
    // each moved along with its own paragraph.
    const Case kCases[] = {
        {60, kZtSortAscending, "(list 4/1)a|b[style 87]|c|"},
        {61, kZtSortDescending, "c|b[style 87]|(list 4/1)a|"},
        {59, kZtSortAscending, "(list 4/1)a|b[style 87]|c|"},
    };
    for (const Case& c : kCases) {
        ZtTestField field;
        AddStyledLines(field);
        ZtExecContext context;
        EXPECT_TRUE(field.Sort(context, 0, c.chunk_type, c.direction, kZtSortTypeText, nullptr));
        EXPECT_EQ(ZtTestDescribeParagraphs(field.GetParagraphsForCard(0)), c.sorted) << c.chunk_type;
        // Three letters and three breaks make 6 units; a sort that lost or added a break would
        // change the length even if the order were right.
        EXPECT_EQ(field.GetText() != nullptr ? ZtStringGetLength(field.GetText()) : 0u, 6u);
    }

    // Numbers sort by value, and the sort is stable.
    ZtTestField numbers;
    // As text "10" would come before "9"; by value it comes after. "x" is no number and goes ahead
    // of them all.
    for (const char* line : {"10", "9", "x", "9"})
        numbers.AddParagraph(line);
    numbers.GetParagraphsForCard(0)->GetBlocks()->SetTextStyle(0x57);
    ZtExecContext context;
    EXPECT_TRUE(numbers.Sort(context, 0, 60, kZtSortAscending, kZtSortTypeNumeric, nullptr));
    EXPECT_EQ(ZtTestDescribeParagraphs(numbers.GetParagraphsForCard(0)), "x|9|9|10[style 87]");
}

TEST(FieldSort, SortingItemsMakesTheTextPlain)
{
    ZtTestField field;
    field.AddParagraph("c,b,a")->GetBlocks()->SetTextStyle(0x57);
    ZtExecContext context;
    // Items are pieces of a single paragraph, so there is no whole paragraph to move; the
    // reordered text goes back in without the style it had.
    EXPECT_TRUE(field.Sort(context, 0, 63, kZtSortAscending, kZtSortTypeText, nullptr));
    EXPECT_EQ(ZtTestDescribeParagraphs(field.GetParagraphsForCard(0)), "a,b,c");
}

} // namespace
