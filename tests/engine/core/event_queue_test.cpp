// The event queue: click counting, coalesced pointer positions, the capture target, taking a click,
// and purging the events of a stack.

#include "engine/core/event_queue.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/parameter.h"
#include "tests/support/test_text.h"

namespace {

// Records the input it receives, one line per call.
class RecordingStack : public ZtStack
{
public:
    explicit RecordingStack(std::vector<std::string>& log) : m_log(log) {}
    void HandleMouseEnter() override { m_log.push_back("enter"); }
    void MouseLeave() override { m_log.push_back("leave"); }
    void KeyboardFocus() override { m_log.push_back("focus"); }
    void KeyboardUnfocus() override { m_log.push_back("unfocus"); }
    bool MouseMove(int32_t x, int32_t y) override
    {
        m_log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
    bool MouseDown(uint16_t button) override { return Note("down", button); }
    bool MouseDoubleDown(uint16_t button) override { return Note("doubledown", button); }
    // The lock is read during the call, because it is already undone when the dispatch returns.
    bool MouseUp(uint16_t button, bool) override { return Note(g_lockMessages ? "up locked" : "up", button); }
    bool MouseDoubleUp(uint16_t button) override { return Note("doubleup", button); }
    bool KeyDown(ZtStringRef text, uint32_t key) override
    {
        m_log.push_back("keydown '" + ZtTestText(text) + "' " + std::to_string(key));
        return true;
    }
    bool KeyUp(ZtStringRef text, uint32_t key) override
    {
        m_log.push_back("keyup '" + ZtTestText(text) + "' " + std::to_string(key));
        return true;
    }
    // Logs the name and, if there are parameters, the first one cut to a whole number, so that one
    // has to be a number.
    uint32_t Message(ZtNameRef name, ZtParameter* parameters, bool, bool, bool) override
    {
        std::string line = ZtTestText(ZtNameGetString(name));
        if (parameters != nullptr) {
            double number = ZtNumberFetchAsReal(static_cast<ZtNumberRef>(parameters->GetValue()));
            line.append(" ").append(std::to_string(int(number)));
        }
        m_log.push_back(line);
        return 1;
    }

private:
    // The triple-click flag is read as the handler runs, which ties it to that one event.
    bool Note(const char* what, uint16_t button)
    {
        m_log.push_back(std::string(what) + " " + std::to_string(button) + (g_tripleClick ? " triple" : ""));
        return true;
    }
    // Borrowed from the fixture. Both stacks write to the same log, so it shows the order of calls
    // across them but not which stack was called.
    std::vector<std::string>& m_log;
};

class EventQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        g_screen = new ZtScreen;
        g_dispatcher = new ZtDispatcher;
        // The click tests depend on these two limits, a time of 250 and a distance of 4, and on
        // the click state below starting from zero in each test.
        g_doubleClickInterval = 250;
        g_doubleClickDistance = 4;
        g_clickCount = 0;
        g_lastReleaseTime = 0;
        g_tripleClick = false;
        g_mousePosition = g_clickPosition = ZtPoint{0, 0};
        m_stack = new RecordingStack(m_log);
        m_other = new RecordingStack(m_log);
    }
    void TearDown() override
    {
        // The stacks go while the queue, the dispatcher and the screen still exist. Deleting a
        // stack drops its own events, and the purge then removes what is left.
        delete m_stack;
        delete m_other;
        ZtEventQueuePurgeAll();
        delete g_dispatcher;
        g_dispatcher = nullptr;
        delete g_screen;
        g_screen = nullptr;
        // Otherwise the next test could start with the pointer in a stack that has been deleted.
        g_mouseStack = nullptr;
        ZtEngineReleaseNames();
    }

    void DispatchAll()
    {
        while (ZtEventQueueDispatchNext()) {
        }
    }

    // Puts the pointer into `stack`'s window and forgets what that logged.
    void Enter(ZtStack* stack)
    {
        // Pointer input for a stack is dropped unless the pointer is in its window or the stack
        // holds the capture, so tests that send clicks or moves start here.
        ASSERT_TRUE(ZtEventQueuePostMouseFocus(stack, 0, true));
        DispatchAll();
        m_log.clear();
    }

    // Buttons are posted counting from 0 but reach the handlers counting from 1, so the default
    // button is logged as "down 1". The release follows the press by 10.
    void Click(uint32_t time, uint32_t button = 0)
    {
        ASSERT_TRUE(ZtEventQueuePostMousePress(m_stack, time, 0, kZtMousePressed, button));
        ASSERT_TRUE(ZtEventQueuePostMousePress(m_stack, time + 10, 0, kZtMouseReleased, button));
    }

    std::vector<std::string> m_log;
    RecordingStack* m_stack = nullptr;
    RecordingStack* m_other = nullptr;
};

TEST_F(EventQueueTest, ThreeQuickClicksAreSingleDoubleAndTriple)
{
    Enter(m_stack);
    // Each of the next two presses comes 90 after the release before it, within the limit of 250.
    // The one at 2000 comes 790 after the release at 1210.
    Click(1000);
    Click(1100);
    Click(1200);
    // Too late for a double click: counting starts again.
    Click(2000);
    DispatchAll();
    // The third click arrives as a plain down and up with the triple flag set, not through a
    // handler of its own.
    EXPECT_EQ(m_log, (std::vector<std::string>{"down 1", "up 1", "doubledown 1", "doubleup 1",
                                               "down 1 triple", "up 1 triple", "down 1", "up 1"}));
}

TEST_F(EventQueueTest, AClickFarFromTheLastOneIsNoDoubleClick)
{
    Enter(m_stack);
    Click(1000);
    // Only the distance can break the double click: the press at 1050 is 40 after the last
    // release, but the pointer has moved 10 pixels and the limit is 4.
    ASSERT_TRUE(ZtEventQueuePostMousePosition(m_stack, 1020, 0, 10, 0));
    Click(1050);
    DispatchAll();
    EXPECT_EQ(m_log, (std::vector<std::string>{"down 1", "up 1", "move 10,0", "down 1", "up 1"}));
}

TEST_F(EventQueueTest, APendingPositionIsReplacedByTheNextOne)
{
    Enter(m_stack);
    ASSERT_TRUE(ZtEventQueuePostMousePosition(m_stack, 1001, 0, 1, 1));
    ASSERT_TRUE(ZtEventQueuePostMousePosition(m_stack, 1002, 0, 2, 2));
    ASSERT_TRUE(ZtEventQueuePostMousePress(m_stack, 1003, 0, kZtMousePressed, 0));
    ASSERT_TRUE(ZtEventQueuePostMousePosition(m_stack, 1004, 0, 3, 3));
    // This event does not shield the one before it: 4,4 still replaces 3,3, although a position
    // for another stack was queued between them.
    ASSERT_TRUE(ZtEventQueuePostMousePosition(m_other, 1005, 0, 9, 9));
    ASSERT_TRUE(ZtEventQueuePostMousePosition(m_stack, 1006, 0, 4, 4));
    DispatchAll();
    // The press separates positions; the other stack's position is its own (and is dropped, as
    // the pointer is not in its window).
    EXPECT_EQ(m_log, (std::vector<std::string>{"move 2,2", "down 1", "move 4,4"}));
}

TEST_F(EventQueueTest, InputForAStackNotUnderThePointerGoesOnlyToTheCapture)
{
    Enter(m_stack);
    ASSERT_TRUE(ZtEventQueuePostMousePress(m_other, 1, 0, kZtMousePressed, 2));
    DispatchAll();
    EXPECT_TRUE(m_log.empty());

    // A popped-up menu owns the input: the press reaches it whatever stack it came from.
    g_dispatcher->SetMenuOwner(m_other);
    ASSERT_TRUE(ZtEventQueuePostMousePress(m_other, 1000, 0, kZtMousePressed, 2));
    // One posted key press gives both a keydown and a keyup.
    ASSERT_TRUE(ZtEventQueuePostKeyPress(m_stack, 0, 'a', 97));
    DispatchAll();
    EXPECT_EQ(m_log, (std::vector<std::string>{"down 3", "keydown 'a' 97", "keyup 'a' 97"}));
    // Cleared before TearDown deletes m_other, so the dispatcher is not left with a pointer to a
    // deleted stack.
    g_dispatcher->SetMenuOwner(nullptr);
}

TEST_F(EventQueueTest, ReleaseOutsideSendsMouseReleaseAfterAQuietMouseUp)
{
    Enter(m_stack);
    ASSERT_TRUE(ZtEventQueuePostMousePress(m_stack, 1000, 0, kZtMousePressed, 0));
    ASSERT_TRUE(ZtEventQueuePostMousePress(m_stack, 1010, 0, kZtMouseReleasedOutside, 0));
    DispatchAll();
    // The handler runs with messages locked, then mouseRelease is sent with the button number. The
    // lock must be undone afterwards, and the click count is back at 0, so this press cannot begin
    // a double click.
    EXPECT_EQ(m_log, (std::vector<std::string>{"down 1", "up locked 1", "mouseRelease 1"}));
    EXPECT_FALSE(g_lockMessages);
    EXPECT_EQ(g_clickCount, 0);
}

TEST_F(EventQueueTest, FocusEventsEnterAndLeaveTheWindow)
{
    ASSERT_TRUE(ZtEventQueuePostMouseFocus(m_stack, 0, true));
    // Ignored, because the pointer is in m_stack: the log has a single "leave".
    ASSERT_TRUE(ZtEventQueuePostMouseFocus(m_other, 0, false));
    ASSERT_TRUE(ZtEventQueuePostMouseFocus(m_stack, 0, false));
    ASSERT_TRUE(ZtEventQueuePostKeyFocus(m_stack, true));
    ASSERT_TRUE(ZtEventQueuePostKeyFocus(m_stack, false));
    // A character of 0 gives empty text while the key code still arrives; 0xFF0D is 65293. The key
    // is delivered although the pointer has already left the window.
    ASSERT_TRUE(ZtEventQueuePostKeyPress(m_stack, 0, 0, 0xFF0D));
    DispatchAll();
    // The enter is followed by a move at 0,0, the pointer position set in SetUp.
    EXPECT_EQ(m_log, (std::vector<std::string>{"enter", "move 0,0", "leave", "focus", "unfocus",
                                               "keydown '' 65293", "keyup '' 65293"}));
    EXPECT_EQ(g_mouseStack, nullptr);
}

TEST_F(EventQueueTest, TakeClickNeedsAPressAndItsRelease)
{
    Enter(m_stack);
    ASSERT_TRUE(ZtEventQueuePostMousePress(m_stack, 1, 0, kZtMousePressed, 0));
    // A press without its release is not a click yet, and asking must leave it in the queue.
    EXPECT_FALSE(ZtEventQueueTakeClick(0));
    EXPECT_FALSE(ZtEventQueueIsEmpty());

    ASSERT_TRUE(ZtEventQueuePostKeyPress(m_stack, 0, 'k', 107));
    ASSERT_TRUE(ZtEventQueuePostMousePosition(m_stack, 2, 0, 7, 8));
    ASSERT_TRUE(ZtEventQueuePostMousePress(m_stack, 3, 5, kZtMouseReleased, 0));
    ASSERT_TRUE(ZtEventQueuePostMousePress(m_stack, 4, 0, kZtMousePressed, 0));
    // The button counts from 1 here, so the posted button 0 answers to 1 and not to 2. The failed
    // request must not use up the events the next one needs.
    EXPECT_FALSE(ZtEventQueueTakeClick(2));
    EXPECT_TRUE(ZtEventQueueTakeClick(1));
    // The position comes from the queued move to 7,8, which was never dispatched, and the
    // modifiers come from the release, which was posted with 5.
    EXPECT_EQ(g_clickPosition.x, 7);
    EXPECT_EQ(g_clickPosition.y, 8);
    EXPECT_EQ(g_modifierState, 5);
    // Everything up to the release is gone but the key press; the later press stays.
    DispatchAll();
    EXPECT_EQ(m_log, (std::vector<std::string>{"keydown 'k' 107", "keyup 'k' 107", "down 1"}));
}

TEST_F(EventQueueTest, DeletingAStackDropsItsQueuedEvents)
{
    RecordingStack* doomed = new RecordingStack(m_log);
    ASSERT_TRUE(ZtEventQueuePostMouseFocus(doomed, 0, true));
    ASSERT_TRUE(ZtEventQueuePostKeyPress(doomed, 0, 'x', 120));
    ASSERT_TRUE(ZtEventQueuePostKeyFocus(m_stack, true));
    ASSERT_TRUE(ZtEventQueuePostImeCompose(doomed, true, 1, u"ab", 2));
    // Three events of different kinds still name this stack. If one stayed queued, dispatching it
    // would call into freed memory.
    delete doomed;
    DispatchAll();
    EXPECT_EQ(m_log, std::vector<std::string>{"focus"});
}

struct Counter : ZtEventRunnable
{
    void Run() override { ++runs; }
    int runs = 0;
};

TEST_F(EventQueueTest, RunnablesRunInQueueOrder)
{
    // The queue is given a pointer to a local object, so the counter has to live until the events
    // have run, and the queue must not delete it.
    Counter counter;
    ASSERT_TRUE(ZtEventQueuePostRunnable(&counter));
    // A composition event between the two runnables must not hold up the second one.
    ASSERT_TRUE(ZtEventQueuePostImeCompose(m_stack, false, 0, u"xyz", 3));
    ASSERT_TRUE(ZtEventQueuePostRunnable(&counter));
    DispatchAll();
    EXPECT_EQ(counter.runs, 2);
    EXPECT_FALSE(ZtEventQueueDispatchNext());
}

} // namespace
