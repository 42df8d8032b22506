// Finding text from card to card, marking cards by finding and by a condition, splitting find texts
// into words, and pruning card data through the stack and its substacks. A card's searchable text
// here is its name: the card search is a double that finds a word in it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"
#include "engine/script/expression.h"
#include "engine/script/variable.h"
#include "engine/text/field.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Every search the double was asked for: card name, word, and "+" when it went on from the last find.
std::vector<std::string> s_searches;

std::string NameOf(const ZtObject* object)
{
    return ZtTestUtf8(ZtNameGetString(object->GetName()));
}

} // namespace

bool ZtCard::Search(ZtExecContext&, uint32_t, ZtStringRef word, bool from_found_field, bool)
{
    std::string name = NameOf(this), text = ZtTestUtf8(word);
    s_searches.push_back(name + ":" + text + (from_found_field ? "+" : ""));
    return name.find(text) != std::string::npos;
}

namespace {

// True on the default stack's cards whose name holds the letter; with `fails`, fails on the card
// named "fail" (after listing an error of its own).
class NameHoldsLetter : public ZtExpression
{
public:
    NameHoldsLetter(char letter, bool fails) : m_letter(letter), m_fails(fails) {}
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override
    {
        std::string name = NameOf(g_defaultStack->GetCard());
        if (m_fails && name == "fail") {
            context.Throw(77);
            context.SetStatus(kZtExecStatusError);
            return;
        }
        ZtBooleanRef value = name.find(m_letter) != std::string::npos ? kZtTrue : kZtFalse;
        ZtExecValueSetValueRef(r_value, ZtRetain(ZtValueRef(value)));
    }

private:
    char m_letter;
    bool m_fails;
};

class CountingControl : public ZtControl
{
public:
    void PruneCardData() override { ++prunes; }
    int prunes = 0;
};

class StackFind : public testing::Test
{
protected:
    void SetUp() override
    {
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        m_saved_default = g_defaultStack;
        g_defaultStack = &m_stack;
        for (const char* name : {"alpha beta", "gamma", "beta delta", "fail"}) {
            auto* card = new ZtCard;
            card->StoreName(ZtNAME(name));
            m_stack.AppendCard(card);
            card->StoreId(m_stack.NewId());
            m_cards.push_back(card);
        }
        s_searches.clear();
        ZtExecErrors.Clear();
    }
    void TearDown() override
    {
        g_defaultStack = m_saved_default;
        g_foundField = nullptr;
        ZtExecErrors.Clear();
        delete g_resultVariable;
        g_resultVariable = nullptr;
    }
    std::string Result()
    {
        ZtValueRef value = g_resultVariable->GetValueRef();
        return value == nullptr ? "" : ZtTestUtf8(static_cast<ZtStringRef>(value));
    }
    std::string Marks()
    {
        std::string marks;
        for (ZtCard* card : m_cards)
            marks += (card->GetFlags() & kZtCardFlagMark) != 0 ? 'x' : '.';
        return marks;
    }

    ZtStack m_stack;
    std::vector<ZtCard*> m_cards;
    ZtStack* m_saved_default = nullptr;
};

TEST(SplitFindText, SplitsIntoWordsForTheWordForms)
{
    struct Case
    {
        uint32_t form;
        const char* text;
        std::vector<std::string> words;
    };
    const Case kCases[] = {
        {1, "  one two\tthree\n", {"one", "two", "three"}},
        {3, "one  two", {"one", "two"}},
        {4, "one two", {"one", "two"}},
        {2, "one two", {"one two"}},
        {5, " one two ", {" one two "}},
        {1, "   ", {"   "}},
        {1, "", {""}},
    };
    for (const Case& c : kCases) {
        ZtStringRef text = ZtTestString(c.text);
        ZtStringRef* words = nullptr;
        uint32_t count = 0;
        ASSERT_TRUE(ZtStack::SplitFindText(c.form, text, words, count));
        std::vector<std::string> read;
        for (uint32_t i = 0; i < count; ++i) {
            read.push_back(ZtTestUtf8(words[i]));
            ZtValueRelease(words[i]);
        }
        ZtMemoryDeleteArray(words);
        ZtValueRelease(text);
        EXPECT_EQ(read, c.words) << c.form << " '" << c.text << "'";
    }
}

TEST_F(StackFind, GoesToTheFirstCardThatHoldsEveryWord)
{
    struct Case
    {
        uint32_t form;
        const char* text;
        size_t start;
        size_t found; // 9: not found
    };
    const Case kCases[] = {
        {1, "delta", 0, 2},
        {1, "beta delta", 0, 2}, // both words on one card: "alpha beta" holds only one
        {1, "alpha delta", 0, 9},
        {5, "a beta", 0, 0},     // the string form searches the whole text
        {5, "beta alpha", 0, 9},
        {1, "beta", 1, 2},       // from the current card on
        {1, "alpha", 2, 0},      // round the ring
        {1, "zzz", 1, 9},
    };
    for (const Case& c : kCases) {
        m_stack.SetCard(m_cards[c.start]);
        ZtExecContext context;
        ZtStringRef text = ZtTestString(c.text);
        m_stack.Find(context, c.form, text, nullptr);
        ZtValueRelease(text);
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal) << c.text;
        size_t expected = c.found == 9 ? c.start : c.found;
        EXPECT_EQ(m_stack.GetCard(), m_cards[expected]) << c.text;
        EXPECT_EQ(Result(), c.found == 9 ? "not found" : "") << c.text;
    }
}

// A find goes on from the last found text on the first card only, and for the first word only.
TEST_F(StackFind, GoesOnFromTheLastFindOnTheFirstCardOnly)
{
    ZtField field;
    g_foundField = &field;
    ZtExecContext context;
    ZtStringRef text = ZtTestString("beta delta");
    m_stack.Find(context, 1, text, nullptr);
    ZtValueRelease(text);
    EXPECT_EQ(s_searches, (std::vector<std::string>{"alpha beta:beta+", "alpha beta:delta", "gamma:beta",
                                                    "beta delta:beta", "beta delta:delta"}));
    EXPECT_EQ(m_stack.GetCard(), m_cards[2]);
}

TEST_F(StackFind, MarksTheCardsTheTextIsFoundOn)
{
    m_stack.SetCard(m_cards[1]);
    ZtExecContext context;
    ZtStringRef text = ZtTestString("beta");
    m_stack.MarkCardsByFinding(context, 1, text, nullptr, true);
    EXPECT_EQ(Marks(), "x.x.");
    EXPECT_EQ(m_stack.GetCard(), m_cards[1]);
    m_stack.MarkCardsByFinding(context, 5, text, nullptr, false);
    EXPECT_EQ(Marks(), "....");
    ZtValueRelease(text);
}

TEST_F(StackFind, MarksTheCardsWhereTheConditionHolds)
{
    m_stack.SetCard(m_cards[2]);
    ZtExecContext context;
    m_stack.MarkCardsWhere(context, nullptr, true);
    EXPECT_EQ(Marks(), "xxxx");
    NameHoldsLetter holds_m('m', false);
    m_stack.MarkCardsWhere(context, &holds_m, false);
    EXPECT_EQ(Marks(), "x.xx") << "only where the condition is true";
    EXPECT_EQ(m_stack.GetCard(), m_cards[2]);
    EXPECT_EQ(g_errorSuppression, 0);

    // A condition that cannot be evaluated stops with 298; the current card comes back.
    NameHoldsLetter holds_a('a', true);
    m_stack.MarkCardsWhere(context, &holds_a, false);
    EXPECT_EQ(Marks(), "...x");
    EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "298,0,0") << "the condition's own error is not listed";
    EXPECT_EQ(m_stack.GetCard(), m_cards[2]);
    EXPECT_EQ(g_errorSuppression, 0);
}

TEST(StackCardData, PruningReachesEveryControlOfTheStackAndItsSubstacks)
{
    ZtStack main;
    auto* substack = new ZtStack;
    substack->SetOwner(&main);
    main.AppendSubstack(substack);
    auto* first = new CountingControl;
    auto* second = new CountingControl;
    auto* third = new CountingControl;
    main.AppendControl(first);
    main.AppendControl(second);
    substack->AppendControl(third);
    main.PruneAllCardData();
    EXPECT_EQ(first->prunes, 1);
    EXPECT_EQ(second->prunes, 1);
    EXPECT_EQ(third->prunes, 1);
}

} // namespace
