// The order of open stacks by window mode, the top stack, recent cards and the card push stack.

#include "engine/objects/stack_list.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"

namespace {

std::vector<ZtStack*> Order(const ZtStackList& list)
{
    std::vector<ZtStack*> order;
    for (uint32_t i = 0; ZtStack* stack = list.GetStackAt(i); ++i)
        order.push_back(stack);
    return order;
}

class StackListTest : public testing::Test
{
protected:
    void Open(ZtStack& stack, uint32_t mode)
    {
        stack.OpenWithMode(ZtRectangle{0, 0, 0, 0}, mode);
        m_list.AddStack(&stack);
    }
    void TearDown() override { g_raisePalettesSetting = true; }
    ZtStackList m_list;
    ZtStack m_document, m_palette, m_modal, m_sheet, m_raised;
};

TEST_F(StackListTest, ARaisedDocumentGoesBehindPalettesOnlyWhileTheyAreRaised)
{
    Open(m_document, 1);
    Open(m_palette, 4);
    Open(m_modal, 5);
    Open(m_raised, 1);
    EXPECT_EQ(Order(m_list), (std::vector<ZtStack*>{&m_modal, &m_palette, &m_raised, &m_document}));
    g_raisePalettesSetting = false;
    m_list.MoveToTop(&m_document);
    EXPECT_EQ(Order(m_list), (std::vector<ZtStack*>{&m_modal, &m_document, &m_palette, &m_raised}));
    EXPECT_EQ(m_list.GetTopStack(), &m_document) << "the first stack of the lowest mode";
}

TEST_F(StackListTest, SheetsAndModalDialogs)
{
    Open(m_modal, 5);
    Open(m_sheet, 6);
    EXPECT_EQ(Order(m_list), (std::vector<ZtStack*>{&m_modal, &m_sheet})) << "a sheet goes behind the dialog";
    m_list.RemoveStack(&m_modal);
    EXPECT_TRUE(m_list.TakeChanged());
    Open(m_modal, 5);
    EXPECT_EQ(Order(m_list), (std::vector<ZtStack*>{&m_modal, &m_sheet}))
        << "a dialog goes in front of a sheet";
    m_list.SetLocked(true);
    m_list.MoveToTop(&m_sheet);
    EXPECT_EQ(Order(m_list).front(), &m_modal);
}

TEST_F(StackListTest, NthStackSkipsAuxiliaryStacks)
{
    ZtDispatcher dispatcher;
    g_dispatcher = &dispatcher;
    ZtStack* tooltip = new ZtStack;
    dispatcher.AddAuxiliaryStack(tooltip);
    Open(m_document, 1);
    tooltip->OpenWithMode(ZtRectangle{0, 0, 0, 0}, 1);
    m_list.AddStack(tooltip);
    EXPECT_EQ(m_list.GetNthStack(1), nullptr);
    EXPECT_EQ(m_list.GetNthStack(2), &m_document);
    EXPECT_EQ(m_list.GetNthStack(3), nullptr);
    m_list.RemoveStack(tooltip);
    dispatcher.RemoveStack(tooltip);
    delete tooltip;
    g_dispatcher = nullptr;
}

TEST(RecentCards, TrimsToTheNewest32AndIgnoresTheNewestAgain)
{
    ZtStack stack;
    std::vector<ZtCard*> cards;
    for (int i = 0; i < 34; ++i) {
        cards.push_back(new ZtCard);
        stack.AppendCard(cards.back());
    }
    ZtRecentCards recent;
    for (int i = 0; i < 33; ++i)
        recent.Add(cards[i]);
    // Up to 33 between trims; the 34th trims to the 32 newest.
    EXPECT_EQ(recent.GetCount(), 33u);
    recent.Add(cards[33]);
    EXPECT_EQ(recent.GetCount(), 32u);
    recent.Add(cards[33]);
    EXPECT_EQ(recent.GetCount(), 32u) << "the newest again adds nothing";
    EXPECT_EQ(recent.Get(0), cards[33]);
    EXPECT_EQ(recent.Get(1), cards[32]);
    EXPECT_EQ(recent.Get(31), cards[2]);
    EXPECT_EQ(recent.Get(-1), cards[2]) << "forward wraps round to the oldest";
    g_lockRecent = true;
    recent.Add(cards[0]);
    g_lockRecent = false;
    EXPECT_EQ(recent.Get(0), cards[33]);
    recent.RemoveCard(cards[33]);
    EXPECT_EQ(recent.Get(0), cards[32]);
    recent.RemoveStack(&stack);
    EXPECT_EQ(recent.GetCount(), 0u);
}

TEST(CardPushStack, AnEmptyStackPopsTheHomeStacksCurrentCard)
{
    ZtDispatcher dispatcher;
    g_dispatcher = &dispatcher;
    ZtStack* home = new ZtStack;
    ZtCard* first = new ZtCard;
    ZtCard* second = new ZtCard;
    home->AppendCard(first);
    home->AppendCard(second);
    dispatcher.AppendStack(home);
    ZtCardPushStack pushed;
    pushed.Push(second);
    pushed.Push(nullptr);
    EXPECT_EQ(pushed.Pop(), second);
    EXPECT_EQ(pushed.Pop(), first);
    dispatcher.Close();
    g_dispatcher = nullptr;
}

} // namespace
