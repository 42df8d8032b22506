// The per-card texts of a field in a background group: each card shows its own text (or the one
// shared text), and the entries are detached and attached again for card deletion and its undo,
// pruned when placements change and collapsed to the text shown.

#include <string>

#include <gtest/gtest.h>

#include "engine/graphics/image/font.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/text/card_data.h"
#include "engine/text/field.h"
#include "tests/support/field_double.h"
#include "tests/support/private_fonts.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/stack_tree.h"

namespace {

class FieldCardData : public ::testing::Test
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
        stack = tree.AddStack("cards");
        first = tree.AddCard(stack, 1002, "first");
        second = tree.AddCard(stack, 1005, "second");
        elsewhere = tree.AddCard(stack, 1007, "elsewhere");
        // A background on the first two cards; the third does not show it.
        group = tree.AddGroup(first, 1003, "background");
        EXPECT_TRUE(second->AddObject(group));
        field = tree.AddField(group, 1004, "notes");
        stack->SetCard(first);
    }
    void TearDown() override
    {
        while (field->GetOpenCount() != 0)
            field->Close();
    }
    void SetText(ZtCard* card, const char* text)
    {
        ZtStringRef string = ZtTestString(text);
        EXPECT_TRUE(field->SetText(card, string, false));
        ZtValueRelease(string);
    }
    std::string Shown() { return ZtTestDescribeParagraphs(field->GetParagraphsForCard(0)); }
    std::string TextOf(ZtCard* card) { return ZtTestDescribeParagraphs(field->GetParagraphsForCard(card->GetId())); }
    // Goes to the card as the stack does: the new card opens the field before the old one closes.
    void GoTo(ZtCard* card)
    {
        stack->SetCard(card);
        field->Open();
        field->Close();
    }
    uint32_t Entries()
    {
        uint32_t count = 0;
        ZtCardData* record = field->GetCardData();
        for (ZtCardData* each = record; each != nullptr;) {
            count++;
            each = static_cast<ZtCardData*>(each->Next());
            if (each == record) break;
        }
        return count;
    }

    ZtTestStackTree tree;
    ZtStack* stack = nullptr;
    ZtCard* first = nullptr;
    ZtCard* second = nullptr;
    ZtCard* elsewhere = nullptr;
    ZtGroup* group = nullptr;
    ZtField* field = nullptr;
};

TEST_F(FieldCardData, EachCardShowsItsOwnTextUnlessTheTextIsShared)
{
    SetText(nullptr, "one");
    field->Open();
    ASSERT_EQ(Shown(), "one");
    struct Step
    {
        ZtCard* card;
        const char* typed; // set as the text shown there, or null
        const char* shown;
    } const kSteps[] = {
        {second, nullptr, ""}, // the second card has no text yet
        {second, "two", "two"},
        {first, nullptr, "one"}, // put away unchanged, and back
        {second, nullptr, "two"},
    };
    for (const Step& step : kSteps) {
        GoTo(step.card);
        if (step.typed != nullptr) SetText(nullptr, step.typed);
        EXPECT_EQ(Shown(), step.shown) << step.card->GetId();
    }
    EXPECT_EQ(TextOf(first), "one") << "a card that is not shown answers its own text";
    // A text for a card not shown goes into that card's entry and leaves the display alone.
    SetText(first, "uno");
    EXPECT_EQ(Shown(), "two");
    EXPECT_EQ(TextOf(first), "uno");
    // So does an edit of a card without text of its own.
    EXPECT_TRUE(field->ReplaceRange(elsewhere->GetId(), 0, 0, ZtSTR("new")));
    EXPECT_EQ(Shown(), "two");
    EXPECT_EQ(TextOf(elsewhere), "new");

    // Turned on while open, the text on screen becomes the shared text.
    ZtExecContext context;
    field->SetSharedText(context, true);
    EXPECT_EQ(Shown(), "two");
    SetText(nullptr, "all");
    GoTo(first);
    EXPECT_EQ(Shown(), "all");
    GoTo(second);
    EXPECT_EQ(Shown(), "all");
}

TEST_F(FieldCardData, EntriesAreDetachedAttachedPrunedAndCollapsed)
{
    SetText(nullptr, "one");
    field->Open();
    GoTo(second);
    SetText(nullptr, "two");
    GoTo(first);

    // A copy for undo leaves the entry in place; without copy it leaves the field.
    ZtCardData* copy = field->DetachCardData(second->GetId(), true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ZtTestDescribeParagraphs(copy->GetParagraphs()), "two");
    delete copy;
    EXPECT_EQ(TextOf(second), "two");
    ZtCardData* taken = field->DetachCardData(second->GetId(), false);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetId(), second->GetId());
    EXPECT_EQ(field->GetParagraphsForCard(second->GetId()), nullptr);
    // The copy of the text shown holds that text, not what its entry held before.
    ZtCardData* shown = field->DetachCardData(first->GetId(), true);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(ZtTestDescribeParagraphs(shown->GetParagraphs()), "one");
    delete shown;

    // Given back, the entry is the card's again; the open field shows it.
    field->AttachCardData(taken, second->GetId());
    EXPECT_EQ(TextOf(second), "two");
    EXPECT_EQ(Shown(), "two") << "the attached text is the one shown";
    GoTo(first);
    EXPECT_EQ(Shown(), "one");

    // A card that does not show the background loses its text.
    SetText(elsewhere, "lost");
    EXPECT_EQ(Entries(), 3u);
    field->PruneCardData();
    EXPECT_EQ(Entries(), 2u);
    EXPECT_EQ(field->GetParagraphsForCard(elsewhere->GetId()), nullptr);
    EXPECT_EQ(TextOf(second), "two");

    field->CollapseCardData(false);
    EXPECT_EQ(Entries(), 1u);
    EXPECT_EQ(field->GetCardData()->GetId(), first->GetId()) << "the current card's";
    EXPECT_EQ(Shown(), "one");
}

TEST_F(FieldCardData, TheSharedTextIsNeverDetached)
{
    field->SetFlag(kZtFieldFlagSharedText, true);
    SetText(nullptr, "all");
    field->Open();
    ZtCardData* empty = field->DetachCardData(first->GetId(), false);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetId(), 0u);
    EXPECT_EQ(Shown(), "all") << "the shared text stays";
    // Its saved entry has nothing to give back.
    field->AttachCardData(empty, first->GetId());
    EXPECT_EQ(Shown(), "all");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(FieldCardData, EachCardKeepsItsVerticalScrollWhileThereIsAScrollbar)
{
    field->ChangeRect(ZtRectangle{0, 0, 120, 60});
    std::string lines;
    for (int i = 0; i < 40; i++)
        lines += "line\n";
    SetText(nullptr, lines.c_str());
    field->SetFlag(kZtFieldFlagVScrollbar, true);
    field->CreateScrollbar(true);
    field->Open();
    field->SetVScroll(30, false);
    ASSERT_EQ(field->GetVScroll(), 30);
    GoTo(second);
    SetText(nullptr, lines.c_str());
    EXPECT_EQ(field->GetVScroll(), 0);
    GoTo(first);
    EXPECT_EQ(field->GetVScroll(), 30) << "the first card's text opens where it was";
    GoTo(second);
    EXPECT_EQ(field->GetVScroll(), 0);
    // Without a scrollbar every card opens at the top.
    GoTo(first);
    field->DeleteScrollbar(true);
    field->SetFlag(kZtFieldFlagVScrollbar, false);
    GoTo(second);
    GoTo(first);
    EXPECT_EQ(field->GetVScroll(), 0);
}

} // namespace
