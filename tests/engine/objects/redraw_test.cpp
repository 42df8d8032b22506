// The screen lock and the update pass it schedules; the rectangle conversions.

#include "engine/objects/redraw.h"

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"

namespace {

class CountingStack : public ZtStack
{
public:
    void ApplyUpdates() override { ++applied; }
    int applied = 0;
};

class ScreenLockTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtRedrawUnlockScreenAll();
        g_pendingActions = 0;
        m_saved = g_openStacks;
        g_openStacks = &m_open;
        m_open.AddStack(&m_stack);
    }
    void TearDown() override
    {
        ZtRedrawUnlockScreenAll();
        ZtEngineRunPendingActions(~0u);
        g_pendingActions = 0;
        m_open.CloseAll();
        g_openStacks = m_saved;
    }
    ZtStackList* m_saved = nullptr;
    ZtStackList m_open;
    CountingStack m_stack;
};

TEST_F(ScreenLockTest, NestedLocksGiveExactlyOnePassAtTheLastUnlock)
{
    ZtRedrawLockScreen();
    ZtRedrawLockScreen();
    ZtRedrawRequestUpdate();
    EXPECT_EQ(g_pendingActions & kZtPendingActionUpdateScreen, 0u);
    ZtRedrawUnlockScreen();
    ZtEngineRunPendingActions(~0u);
    EXPECT_EQ(m_stack.applied, 0);
    ZtRedrawUnlockScreen();
    EXPECT_NE(g_pendingActions & kZtPendingActionUpdateScreen, 0u);
    ZtEngineRunPendingActions(~0u);
    ZtEngineRunPendingActions(~0u);
    EXPECT_EQ(m_stack.applied, 1);
    EXPECT_FALSE(ZtRedrawUpdatesPending());
    // Unlocking an unlocked screen does nothing.
    ZtRedrawUnlockScreen();
    EXPECT_FALSE(ZtRedrawIsScreenLocked());
    EXPECT_EQ(g_pendingActions, 0u);
}

TEST_F(ScreenLockTest, UnlockAllAndSetCount)
{
    ZtRedrawSetLockCount(5);
    ZtRedrawRequestUpdate();
    uint16_t saved = 0;
    ZtRedrawSaveLockState(saved);
    EXPECT_EQ(saved, 5);
    ZtRedrawUnlockScreenAll();
    EXPECT_FALSE(ZtRedrawIsScreenLocked());
    ZtEngineRunPendingUpdates();
    EXPECT_EQ(m_stack.applied, 1);
}

TEST(RectangleOps, ConversionsClampAndRound)
{
    ZtRectangle clamped = ZtUtilRectangleFromRectangle32(ZtGIntegerRectangle{40000, -40000, 70000, 12});
    EXPECT_TRUE(ZtUtilRectEqual(clamped, ZtUtilMakeRectangle(32767, -32768, 65535, 12)));
    ZtRectangle inside = ZtUtilFloatRectToRectInterior(ZtGRectangle{1.5f, 2.0f, 3.0f, 2.5f});
    EXPECT_TRUE(ZtUtilRectEqual(inside, ZtUtilMakeRectangle(2, 2, 2, 2)));
    ZtGIntegerRectangle none =
        ZtUtilRect32Intersect(ZtGIntegerRectangle{0, 0, 10, 10}, ZtGIntegerRectangle{20, 0, 5, 5});
    EXPECT_EQ(none.width, 0u);
    ZtGAffineTransform scale = {2, 0, 0, 2, 0.5f, 0};
    ZtGIntegerRectangle bounds = ZtUtilRectTransformBounds(ZtUtilMakeRectangle(1, 1, 3, 3), scale);
    EXPECT_EQ(bounds.x, 2);
    EXPECT_EQ(bounds.width, 7u);
}

} // namespace
