// Going to cards and the screen lock around visual effects: the positions of the recent cards, the
// soft failure of a missing card, and what locking and unlocking for an effect record.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/exec/interface.h"
#include "engine/exec/interface/visual_effect_queue.h"
#include "engine/objects/card.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/syntax/statements/visual_effect_statement.h"
#include "tests/support/script_run_fixture.h"
#include "tests/support/test_text.h"

namespace {

TEST(Navigation, RecentCardsMoveFromTheNewestAndWrap)
{
    ZtCard cards[3];
    struct Case
    {
        bool to_end;
        int32_t count;
        // The index into `cards` answered, -1 for none.
        int expected;
    };
    // Cards 0, 1 and 2 were visited in that order: 2 is the newest.
    const std::vector<Case> kSteps = {
        {false, -1, 1}, {false, -1, 0}, {false, -1, 2}, {false, 2, 1},  {false, 0, 1},
        {false, 4, 2},  {true, 1, 0},   {true, 0, 2},   {false, -5, 0},
    };
    ZtRecentCards recent;
    EXPECT_EQ(recent.MoveBy(-1), nullptr);
    EXPECT_EQ(recent.MoveToEnd(true), nullptr);
    for (ZtCard& card : cards)
        recent.Add(&card);
    for (size_t i = 0; i < kSteps.size(); i++) {
        const Case& c = kSteps[i];
        ZtCard* card = c.to_end ? recent.MoveToEnd(c.count != 0) : recent.MoveBy(c.count);
        EXPECT_EQ(card, &cards[c.expected]) << i;
    }
    // A visit puts the position back on the newest entry.
    recent.Add(&cards[1]);
    EXPECT_EQ(recent.MoveBy(0), &cards[1]);
    EXPECT_EQ(recent.MoveBy(-1), &cards[2]);
}

class NavigationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        m_saved_result = g_resultVariable;
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        ZtExecErrors.Clear();
    }
    void TearDown() override
    {
        delete g_resultVariable;
        g_resultVariable = m_saved_result;
        ZtRedrawUnlockScreenAll();
        ZtVisualEffectFreeQueue(g_pendingVisualEffects);
        ZtExecErrors.Clear();
    }
    static std::string Result(ZtExecContext& context)
    {
        ZtStringRef text = nullptr;
        EXPECT_TRUE(context.ConvertToString(g_resultVariable->GetValueRef(), text));
        std::string result = ZtTestText(text);
        ZtValueRelease(text);
        return result;
    }

    ZtVariable* m_saved_result = nullptr;
};

TEST_F(NavigationTest, AMissingCardIsASoftFailureThatKeepsAnEarlierResult)
{
    ZtExecContext context;
    ZtInterfaceExecGoCardAsMode(context, nullptr, 16, true, false);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(Result(context), "No such card");

    ZtStringRef earlier = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("can't find stack", earlier));
    context.SetTheResultToValue(earlier);
    ZtValueRelease(earlier);
    ZtInterfaceExecGoCardInWindow(context, nullptr, kZtEmptyString, true, false);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(Result(context), "can't find stack");
    EXPECT_EQ(ZtExecErrors.GetCount(), 0u);
}

TEST_F(NavigationTest, OnlyTheFirstLockForAnEffectRecordsItsArea)
{
    ZtStack stack;
    ZtCard* card = new ZtCard;
    stack.AppendCard(card);
    card->SetRect({0, 0, 300, 200});
    ZtStack* saved_default = g_defaultStack;
    g_defaultStack = &stack;
    ZtExecContext context;
    ZtRectangle first = {10, 20, 30, 40};
    ZtRectangle second = {50, 60, 70, 80};
    ZtInterfaceExecLockScreenForEffect(context, &first);
    ZtInterfaceExecLockScreenForEffect(context, &second);
    EXPECT_TRUE(ZtUtilRectEqual(g_visualEffectArea, first));
    uint16_t count = 0;
    ZtRedrawSaveLockState(count);
    EXPECT_EQ(count, 2u);
    ZtRedrawUnlockScreenAll();
    // Without a rectangle the area is the current card's.
    ZtInterfaceExecLockScreenForEffect(context, nullptr);
    EXPECT_TRUE(ZtUtilRectEqual(g_visualEffectArea, card->GetRect()));
    g_defaultStack = saved_default;
}

// An effect statement whose run ends with the status it is given.
class EffectStatement : public ZtVisualEffectStatement
{
public:
    explicit EffectStatement(uint32_t status) : m_status(status) {}
    void Exec(ZtExecContext& context) override
    {
        m_runs++;
        context.SetStatus(m_status);
    }
    uint32_t m_status;
    int m_runs = 0;
};

TEST_F(NavigationTest, UnlockingWithAnEffectUnlocksOnlyWhenTheEffectWasQueued)
{
    struct Case
    {
        uint32_t status;
        std::vector<int> codes;
        uint16_t count_after;
    };
    const Case kCases[] = {
        {kZtExecStatusNormal, {}, 1},
        {kZtExecStatusError, {613}, 2},
    };
    for (const Case& c : kCases) {
        ZtExecErrors.Clear();
        ZtRedrawUnlockScreenAll();
        ZtRedrawLockScreen();
        ZtRedrawLockScreen();
        EffectStatement effect(c.status);
        ZtExecContext context;
        ZtInterfaceExecUnlockScreenWithEffect(context, &effect);
        EXPECT_EQ(effect.m_runs, 1);
        EXPECT_EQ(ZtScriptRunTest::Codes(ZtExecErrors), c.codes);
        uint16_t count = 0;
        ZtRedrawSaveLockState(count);
        EXPECT_EQ(count, c.count_after);
    }
}

} // namespace
