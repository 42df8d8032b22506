// Opening stacks in their window modes (messages, modes, placement, failing and card-changing
// handlers, the modal wait), closing them once under nested closes, and iconifying.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/exec/interface/visual_effect_queue.h"
#include "engine/exec/sort.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/text_style.h"
#include "engine/graphics/layer/context.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/redraw.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"
#include "engine/script/expression.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "tests/support/private_fonts.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

// One 1024 by 768 display; each wait runs the test's callback.
class WindowScreen : public ZtScreen
{
public:
    bool PlatformGetDisplays(bool, ZtDisplayInfo*& r_displays, uint32_t& r_count) override
    {
        if (!ZtMemoryNewArray(1, sizeof(ZtDisplayInfo), reinterpret_cast<void*&>(r_displays))) return false;
        r_displays[0] = ZtDisplayInfo{0, {0, 0, 1024, 768}, {0, 0, 1024, 768}, 1.0f};
        r_count = 1;
        return true;
    }
    // Stands in for the event loop: a test acts during a modal open through on_wait, by closing
    // the stack or asking to quit. Nothing sleeps here, so the modal loop spins until the callback
    // ends it.
    bool Wait(double, bool, bool) override
    {
        ++waits;
        if (on_wait) on_wait();
        return false;
    }
    // The fixed mouse place (300, 200) is what the popup tests expect as the corner of a popup
    // opened at the mouse.
    void PlatformQueryMouse(int16_t& r_x, int16_t& r_y) override
    {
        r_x = 300;
        r_y = 200;
    }
    // Answers the same rectangle for whichever window is asked about; a test moves the window by
    // changing window_rect.
    bool PlatformGetWindowGeometry(ZtWindowRef, ZtRectangle& r_rect) override
    {
        r_rect = window_rect;
        return true;
    }
    // When abort_when is set it decides alone and abort_at is ignored. The checks are counted
    // either way, so a test can also tell how long a run went on.
    bool AbortKeyPressed() override
    {
        ++abort_checks;
        return abort_when ? abort_when() : (abort_at != 0 && abort_checks >= abort_at);
    }
    // The calls that act on windows are recorded or counted without touching a real one, which
    // lets tests use made-up cursor pointers and count closes and destroys.
    void SetCursor(ZtWindowRef window, ZtCursorRef) override { cursor_windows.push_back(window); }
    void SetInputFocus(ZtWindowRef window) override { focused_windows.push_back(window); }
    void CloseWindow(ZtWindowRef) override { ++closed_windows; }
    void DestroyWindow(ZtWindowRef) override { ++destroyed_windows; }

    std::function<void()> on_wait;
    std::vector<ZtWindowRef> cursor_windows, focused_windows;
    ZtRectangle window_rect = {0, 0, 0, 0};
    int waits = 0, closed_windows = 0, destroyed_windows = 0;
    int abort_checks = 0, abort_at = 0; // the abort key is down from check `abort_at` on (0: never)
    std::function<bool()> abort_when;   // or while this answers true
};

// AddStack writes a handler for each of these that logs the message's own name, so an expected log
// in the tests reads as the order in which the messages were sent.
const char* const kLoggedMessages[] = {
    "preOpenStack", "preOpenBackground", "preOpenCard", "openStack",    "openBackground", "openCard",
    "closeCard",    "closeBackground",   "closeStack",  "iconifyStack", "uniconifyStack"};

// "moveStack" and "resizeStack" log their parameters.
const char kGeometryHandlers[] =
    "on moveStack x, y\nput \"move\" && x && y & cr after $log\nend moveStack\n"
    "on resizeStack w, h, ow, oh\nput \"resize\" && w && h && ow && oh & cr after "
    "$log\nend resizeStack\n";

// Swaps the dispatcher, the screen and the list of open stacks for its own members, so that
// opening a stack touches nothing outside the test. Stacks made by AddStack are owned by Home.
class StackWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtDeletionPoolInitialize();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        ZtTestClearLog();
        m_saved_dispatcher = g_dispatcher;
        g_dispatcher = &m_dispatcher;
        m_home = new ZtStack;
        m_home->StoreName(ZtNAME("Home"));
        m_home->SetOwner(&m_dispatcher);
        m_dispatcher.AddMainStack(m_home);
        m_saved_screen = g_screen;
        g_screen = &m_screen;
        m_saved_open_stacks = g_openStacks;
        g_openStacks = &m_open_stacks;
        // Tests compare the iconic count with fixed numbers, and a modal wait ends when a quit is
        // requested, so both must start at zero.
        g_iconicStackCount = 0;
        g_quitRequested = 0;
    }
    void TearDown() override
    {
        // Closed before the globals are put back, because a stack that a test left open still
        // belongs to this screen and this list of open stacks.
        m_dispatcher.Close();
        ZtDeletionPoolFinalize();
        ZtEngineFreeScriptRings();
        g_openStacks = m_saved_open_stacks;
        g_screen = m_saved_screen;
        g_dispatcher = m_saved_dispatcher;
        g_defaultStack = nullptr;
        // The modal test asks for a quit on purpose; the flag must not reach the next test.
        g_quitRequested = 0;
        ZtExecErrors.Clear();
        ZtTestClearLog();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtEngineReleaseNames();
    }
    // A main stack 200 by 100 with two cards; the first places a background. Its script logs the
    // open, close and iconify messages, plus `more`.
    ZtStack* AddStack(const char* name, const std::string& more = "")
    {
        auto* stack = new ZtStack;
        stack->StoreName(ZtNAME(name));
        stack->SetOwner(m_home);
        // The base class's version stores the rectangle directly, past the limits, messages and
        // state changes of ZtStack's own SetRect.
        stack->ZtObject::SetRect({100, 100, 200, 100});
        auto* background = new ZtGroup;
        background->StoreId(stack->NewId());
        background->SetOwner(stack);
        background->ChangeFlags(kZtGroupFlagGroupOnly, false);
        stack->AppendControl(background);
        // The background is placed on the first card and not on the second. Going from one to the
        // other therefore sends the background messages as well as the card messages, and tests
        // rely on that difference.
        for (int i = 0; i < 2; ++i) {
            auto* card = new ZtCard;
            stack->AppendCard(card);
            card->StoreId(stack->NewId());
            if (i == 0) card->AddObject(background);
        }
        std::string script;
        // The search text runs from "on " to the end of the line, so a handler for preOpenCard in
        // `more` does not count as one for openCard. Leaving the logging handler out keeps the
        // script at one handler per message.
        for (const char* message : kLoggedMessages) {
            // A handler of `more` takes the place of the logging one.
            if (more.find(std::string("on ") + message + "\n") != std::string::npos) continue;
            script += std::string("on ") + message + "\nput \"" + message + "\" & cr after $log\nend " +
                      message + "\n";
        }
        SetScript(stack, script + more);
        m_dispatcher.AddMainStack(stack);
        return stack;
    }
    static void SetScript(ZtObject* object, const std::string& script)
    {
        ZtStringRef text = ZtTestString(script.c_str());
        object->SetScriptText(text);
        ZtValueRelease(text);
    }
    // Runs `probe` at the end of the stack's handler `name` (which the script must have).
    static void AtEndOf(ZtObject* object, const char* name, std::function<void(ZtExecContext&)> probe)
    {
        // The handlers can be found once the script is parsed. An ASSERT that fails here leaves
        // this helper but not the test that called it.
        ASSERT_TRUE(object->ParseScript(false));
        ZtHandler* handler = object->FindHandler(kZtHandlerTypeMessage, ZtNAME(name));
        ASSERT_NE(handler, nullptr);
        // The probe runs after the statements of the script, so the handler's own log line comes
        // before whatever the probe logs.
        ZtTestAppendStatement(handler, new ZtTestProbeStatement(std::move(probe)));
    }
    // The depth of the redraw lock. A test compares it before and after a close to show that each
    // lock taken on the way was given back.
    static uint16_t LockCount()
    {
        uint16_t count = 0;
        ZtRedrawSaveLockState(count);
        return count;
    }

    ZtDispatcher m_dispatcher;
    ZtDispatcher* m_saved_dispatcher = nullptr;
    ZtStack* m_home = nullptr;
    WindowScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
    ZtStackList m_open_stacks;
    ZtStackList* m_saved_open_stacks = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(StackWindow, OpenSendsTheOpenMessagesInOrderAndAReopenOnlyRaises)
{
    ZtStack* stack = AddStack("Main");
    // Mode 16 leaves the choice to the stack's style, and the default style gives mode 1. The
    // answer 1 means the open went through.
    EXPECT_EQ(stack->OpenWithMode(stack->GetRect(), 16), 1u);
    EXPECT_EQ(ZtTestLoggedValues(), (Log{"preOpenStack", "preOpenBackground", "preOpenCard", "openStack",
                                         "openBackground", "openCard"}));
    EXPECT_EQ(stack->GetMode(), 1u);
    EXPECT_TRUE(m_open_stacks.Contains(stack));
    EXPECT_NE(stack->GetWindow(), nullptr);
    EXPECT_EQ(stack->GetState() & kZtStackStateOpening, 0u);

    ZtTestClearLog();
    // The request for 16 comes out as mode 1 again, which the stack already has, so nothing is
    // closed or opened.
    EXPECT_EQ(stack->OpenWithMode(stack->GetRect(), 16), 1u);
    EXPECT_EQ(ZtTestLoggedValues(), Log{}) << "an open stack in its mode is only raised";

    // Another mode: closed with messages locked, then opened again with its messages.
    EXPECT_EQ(stack->OpenWithMode(stack->GetRect(), 3), 1u);
    EXPECT_EQ(ZtTestLoggedValues(), (Log{"preOpenStack", "preOpenBackground", "preOpenCard", "openStack",
                                         "openBackground", "openCard"}));
    EXPECT_EQ(stack->GetMode(), 3u);
    // The message lock used for the inner close must be undone; left on, it would silence the
    // messages of later opens. The open count of 1 shows that the close and the open balanced.
    EXPECT_FALSE(g_lockMessages);
    EXPECT_EQ(stack->GetOpenCount(), 1u);
}

TEST_F(StackWindow, TheModeFollowsTheStyleAndCantModify)
{
    struct Case
    {
        uint32_t style;
        bool cant_modify;
        uint32_t requested;
        uint32_t mode;
    };
    // Styles 0, 1 and 2 give the modes 1, 3 and 4. A stack that cannot be modified gets 2 where 1
    // would have been used, also when 1 is asked for outright, as the third and last rows show.
    const Case kCases[] = {
        {0, false, 16, 1}, {0, true, 16, 2},  {0, true, 1, 2},
        {1, false, 16, 3}, {2, false, 16, 4}, {2, true, 1, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.cant_modify << " " << c.requested);
        ZtStack* stack = AddStack("Main");
        stack->SetStyleBits(c.style);
        stack->ChangeFlags(kZtStackFlagCantModify, c.cant_modify);
        stack->OpenWithMode(stack->GetRect(), c.requested);
        EXPECT_EQ(stack->GetMode(), c.mode);
        // Closing sets the mode back to 0, and the stack is destroyed so that the next case can
        // add one under the same name.
        stack->Close();
        EXPECT_EQ(stack->GetMode(), 0u);
        m_dispatcher.DestroyStack(stack);
    }
}

TEST_F(StackWindow, PlacementByMode)
{
    struct Case
    {
        const char* name;
        uint32_t mode;
        uint32_t position;
        ZtRectangle around;
        ZtRectangle placed;
    };
    // The modal stack is centred at (1000 - 200) / 2 = 400, the sheet in its owner at 100 + (400 -
    // 200) / 2 = 200. The pulldown goes to 40 + 20 = 60; near the bottom 720 + 100 passes 768, so
    // it goes up to 700 - 100 = 600. The cascade overlaps its item by 4: 100 + 150 - 4 = 246.
    const Case kCases[] = {
        {"modal centred", 5, 0, {0, 0, 1000, 700}, {400, 300, 200, 100}},
        {"sheet centred", 6, 0, {100, 100, 400, 300}, {200, 200, 200, 100}},
        {"pulldown below its button", 7, 0, {50, 40, 80, 20}, {50, 60, 200, 100}},
        {"pulldown above near the bottom", 7, 0, {50, 700, 80, 20}, {50, 600, 200, 100}},
        {"popup at the given rectangle", 8, 1, {10, 20, 200, 100}, {10, 20, 200, 100}},
        {"popup at the mouse", 8, 0, {0, 0, 0, 0}, {300, 200, 200, 100}},
        {"cascade right of its item", 10, 0, {100, 100, 150, 20}, {246, 96, 200, 100}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ZtStack* stack = AddStack("Menu");
        // A mode that waits does so inside OpenWithMode; closing the stack on the first wait lets
        // the call return. The placed rectangle is still there after that close.
        m_screen.on_wait = [stack]() { stack->Close(); };
        stack->OpenWithMode(c.around, c.mode, nullptr, c.position, 0);
        ZtRectangle rect = stack->GetRect();
        EXPECT_EQ(rect.x, c.placed.x);
        EXPECT_EQ(rect.y, c.placed.y);
        EXPECT_EQ(rect.width, c.placed.width);
        EXPECT_EQ(rect.height, c.placed.height);
        // For the modes that return with the stack still open. Where the wait callback has closed
        // it already, this second close changes nothing that is checked.
        stack->Close();
        m_dispatcher.DestroyStack(stack);
    }
}

TEST_F(StackWindow, AMenuTallerThanItsDisplayIsCutAndKeepsThatHeight)
{
    ZtStack* menu = AddStack("Menu");
    menu->SetKindBits(0x01);
    // 1000 pixels is more than the 768 of the display, so the open has to cut the menu.
    menu->ZtObject::SetRect({0, 0, 120, 1000});
    // A popup at the mouse; a pulldown would also give up the height above its button.
    menu->OpenWithMode({20, 20, 60, 20}, 8);
    // 8 pixels stay free above and below, which gives 752. The minimum and the maximum height are
    // both set to it, so the menu cannot be sized to another height while it is open.
    EXPECT_EQ(menu->GetRect().height, 768 - 16);
    EXPECT_EQ(menu->GetRect().y, 8);
    EXPECT_EQ(menu->GetRect().x, 300);
    EXPECT_EQ(menu->GetMinHeight(), 768 - 16);
    EXPECT_EQ(menu->GetMaxHeight(), 768 - 16);
    menu->Close();
    EXPECT_EQ(menu->GetRect().height, 1000) << "closing gives the menu its full height back";
}

TEST_F(StackWindow, FailingAndCardChangingOpenHandlers)
{
    // A failing preOpenStack stops the open: the stack is open, no longer opening, answer 0.
    ZtStack* failing = AddStack(
        "Failing",
        "on preOpenBackground\nput \"failing\" & cr after $log\nthrow \"no\"\nend preOpenBackground\n");
    // The handler that throws is preOpenBackground: preOpenStack has been sent before it, and the
    // messages that would follow are not sent. The stack still counts as open although the answer
    // is 0.
    EXPECT_EQ(failing->OpenWithMode(failing->GetRect(), 1), 0u);
    EXPECT_EQ(ZtTestLoggedValues(), (Log{"preOpenStack", "failing"}));
    EXPECT_TRUE(failing->IsOpen());
    EXPECT_EQ(failing->GetState() & kZtStackStateOpening, 0u);
    // The thrown error stays in the global list until it is cleared.
    ZtExecErrors.Clear();

    // A preOpenCard handler that goes to another card does not stop the open, which goes on with it.
    ZtTestClearLog();
    ZtStack* moving = AddStack("Moving", "on preOpenCard\nput \"moved\" & cr after $log\nend preOpenCard\n");
    ZtCard* second = static_cast<ZtCard*>(moving->GetCards()->Next());
    // The handler runs twice. In the first run it goes to the second card, whose own preOpenCard
    // runs it again; by then that card is current, so the inner SetCard sends nothing and the
    // recursion ends. The second card has no background, hence no openBackground in the log.
    AtEndOf(moving, "preOpenCard",
            [moving, second](ZtExecContext&) { moving->SetCard(second, true, false); });
    EXPECT_EQ(moving->OpenWithMode(moving->GetRect(), 1), 1u);
    // The card change runs its own messages inside the open, which goes on with the new card.
    EXPECT_EQ(ZtTestLoggedValues(), (Log{"preOpenStack", "preOpenBackground", "moved", "closeCard",
                                         "closeBackground", "moved", "openCard", "openStack", "openCard"}));
    EXPECT_EQ(moving->GetCard(), second);
}

TEST_F(StackWindow, TheModalWaitEndsOnCloseOrQuitAndTheModeReadsZero)
{
    ZtStack* dialog = AddStack("Dialog");
    int waits_to_close = 3;
    // The callback closes the dialog on its third call, and OpenWithMode does not return before
    // that, so exactly three waits are counted.
    m_screen.on_wait = [&]() {
        if (--waits_to_close == 0) dialog->Close();
    };
    EXPECT_EQ(dialog->OpenWithMode({0, 0, 1024, 768}, 5), 1u);
    EXPECT_EQ(m_screen.waits, 3);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(dialog->GetMode(), 0u);

    m_screen.waits = 0;
    // Replaces the callback that refers to the counter above. This time nothing closes the dialog:
    // the quit request ends the wait after one round, and the mode reads 0 all the same.
    m_screen.on_wait = []() { g_quitRequested = 1; };
    EXPECT_EQ(dialog->OpenWithMode({0, 0, 1024, 768}, 5), 1u);
    EXPECT_EQ(m_screen.waits, 1);
    EXPECT_EQ(dialog->GetMode(), 0u);
}

TEST_F(StackWindow, AHandlerThatDeletesItsStackDuringTheOpenEndsItCleanly)
{
    ZtStack* stack = AddStack("Doomed");
    // The card's handler: a stack whose own handler runs refuses to be deleted.
    ZtCard* card = stack->GetCard();
    // The message reaches the card before the stack. This handler does not pass it on, so the
    // stack's own "openStack" line is missing from the expected log and "deleting" stands in its
    // place.
    SetScript(card, "on openStack\nput \"deleting\" & cr after $log\nend openStack\n");
    AtEndOf(card, "openStack", [stack](ZtExecContext&) {
        // The deletion closes the stack from within its own open: the close messages follow, and
        // openBackground and openCard are not sent any more.
        ASSERT_TRUE(stack->Delete());
        stack->ScheduleDeletion(false);
    });
    // OpenWithMode still works on the stack after the handler has deleted it. The pool level keeps
    // the memory until the call has returned; afterwards the pointer serves merely as a value to
    // look up.
    ZtDeletionPoolPush(true);
    stack->OpenWithMode(stack->GetRect(), 1);
    EXPECT_FALSE(m_dispatcher.HoldsStack(stack));
    EXPECT_FALSE(m_open_stacks.Contains(stack));
    EXPECT_EQ(ZtTestLoggedValues(), (Log{"preOpenStack", "preOpenBackground", "preOpenCard", "deleting",
                                         "closeCard", "closeBackground", "closeStack"}));
    ZtDeletionPoolPop(true);
}

TEST_F(StackWindow, ACloseFromACloseHandlerClosesOnce)
{
    ZtStack* stack = AddStack("Main");
    // The handler runs while the stack is closing, so its Close meets the closing state and must
    // not start a second round of messages or undo the locks twice.
    AtEndOf(stack, "closeStack", [stack](ZtExecContext&) { stack->Close(); });
    stack->OpenWithMode(stack->GetRect(), 1);
    ZtTestClearLog();
    uint16_t locks = LockCount();
    stack->Close();
    // One round of close messages, an open count of 0 and the old lock depth together show that
    // the nested close had no effect of its own.
    EXPECT_EQ(ZtTestLoggedValues(), (Log{"closeCard", "closeBackground", "closeStack"}));
    EXPECT_FALSE(stack->IsOpen());
    EXPECT_EQ(stack->GetOpenCount(), 0u);
    EXPECT_EQ(LockCount(), locks);
    EXPECT_EQ(stack->GetState() & kZtStackStateClosing, 0u);
    EXPECT_FALSE(m_open_stacks.Contains(stack));
    EXPECT_NE(stack->GetWindow(), nullptr) << "without destroywindow the window stays";
}

TEST_F(StackWindow, DestroyWindowReleasesTheWindowExceptForTheHomeStack)
{
    ZtStack* stack = AddStack("Main");
    // With this flag a close gives the window up instead of keeping it for the next open. Home
    // keeps its window even with the flag set, as the second half shows.
    stack->ChangeFlags(kZtStackFlagDestroyWindow, true);
    stack->OpenWithMode(stack->GetRect(), 1);
    stack->Close();
    EXPECT_EQ(stack->GetWindow(), nullptr);
    EXPECT_EQ(m_screen.destroyed_windows, 1);

    m_home->ChangeFlags(kZtStackFlagDestroyWindow, true);
    m_home->OpenWithMode(m_home->GetRect(), 1);
    m_home->Close();
    EXPECT_NE(m_home->GetWindow(), nullptr);
}

// ReuseWindowOf closes the shown stack with its messages, then moves its window, rectangle,
// decorations, size limits and two flags to the taker, and hands over the stacks whose windows it
// owned.
TEST_F(StackWindow, AStackTakesOverTheWindowOfAnotherWithItsGeometryAndOwnedWindows)
{
    ZtStack* shown = AddStack("Shown");
    ZtStack* taker = AddStack("Taker");
    ZtStack* palette = AddStack("Palette");
    // Values that the taker does not have are set on the shown stack, so that finding them on the
    // taker afterwards proves they were carried over.
    shown->ChangeFlags(kZtStackFlagResizable, false);
    shown->ChangeFlags(kZtStackFlagCantModify, true);
    shown->SetDecorations(0x8001);
    shown->SetSizeLimits(50, 40, 600, 500);
    ASSERT_EQ(shown->OpenWithMode({10, 20, 300, 150}, 4), 1u);
    // Written once more after the open, past ZtStack's SetRect, so that the rectangle to be
    // carried over is exactly this one whatever the placing did.
    shown->ZtObject::SetRect({10, 20, 300, 150});
    palette->SetOwnerWindowStack(shown);
    // The taker had a window of its own, kept hidden after its close.
    taker->OpenWithMode(taker->GetRect(), 1);
    taker->Close();
    ZtWindowRef window = shown->GetWindow();
    ASSERT_NE(window, nullptr);
    ZtTestClearLog();
    int destroyed = m_screen.destroyed_windows;

    ASSERT_TRUE(taker->ReuseWindowOf(shown));
    // These lines come from the script of the shown stack, which is told of its close; the taker
    // is not open and gets no message.
    EXPECT_EQ(ZtTestLoggedValues(), (Log{"closeCard", "closeBackground", "closeStack"}));
    EXPECT_EQ(taker->GetWindow(), window);
    EXPECT_EQ(shown->GetWindow(), nullptr);
    EXPECT_EQ(m_screen.destroyed_windows, destroyed + 1) << "the taker's own window goes";
    EXPECT_EQ(palette->GetOwnerWindowStack(), taker);
    ZtRectangle rect = taker->GetRect();
    EXPECT_EQ(rect.x, 10);
    EXPECT_EQ(rect.y, 20);
    EXPECT_EQ(rect.width, 300u);
    EXPECT_EQ(rect.height, 150u);
    EXPECT_EQ(taker->GetDecorations(), 0x8001u);
    EXPECT_EQ(taker->GetMinWidth(), 50u);
    EXPECT_EQ(taker->GetMaxHeight(), 500u);
    // Both flags are compared at once: resizable must have been cleared and cant-modify set, just
    // as on the shown stack.
    EXPECT_EQ(taker->GetFlags() & (kZtStackFlagResizable | kZtStackFlagCantModify),
              uint32_t(kZtStackFlagCantModify));
    EXPECT_EQ(shown->GetMode(), 0u) << "the window's mode went with it";

    // The taker opens in the window it took; the other stack's close then leaves that window alone.
    ASSERT_EQ(taker->OpenWithMode(taker->GetRect(), 4), 1u);
    EXPECT_EQ(taker->GetWindow(), window);
    // The shown stack's close messages were sent during the takeover, so they are locked for this
    // second close. The unchanged count shows that it did not close the window now in use by the
    // taker.
    int closed = m_screen.closed_windows;
    g_lockMessages = true;
    shown->Close();
    g_lockMessages = false;
    EXPECT_EQ(m_screen.closed_windows, closed);
    EXPECT_EQ(taker->GetMode(), 4u);
}

TEST_F(StackWindow, AFailingCloseMessageKeepsTheWindowWhereItWas)
{
    ZtStack* shown =
        AddStack("Shown", "on closeCard\nput \"failing\" & cr after $log\nthrow \"no\"\nend closeCard\n");
    ZtStack* taker = AddStack("Taker");
    shown->OpenWithMode(shown->GetRect(), 1);
    ZtWindowRef window = shown->GetWindow();
    ZtTestClearLog();
    // The first close message throws, so the takeover is given up before anything has moved: both
    // stacks keep what they had, and the messages after closeCard are not sent.
    EXPECT_FALSE(taker->ReuseWindowOf(shown));
    EXPECT_EQ(ZtTestLoggedValues(), Log{"failing"});
    EXPECT_EQ(shown->GetWindow(), window);
    EXPECT_EQ(taker->GetWindow(), nullptr);
    EXPECT_EQ(shown->GetMode(), 1u);
    ZtExecErrors.Clear();
}

TEST_F(StackWindow, IconifyAndRestoreAreCountedOnce)
{
    ZtStack* stack = AddStack("Main");
    stack->OpenWithMode(stack->GetRect(), 1);
    ZtTestClearLog();
    stack->Iconify();
    // A second call in the same state must not raise the count or send the message again, as
    // g_iconicStackCount is shared by all stacks and would no longer come back to 0.
    stack->Iconify();
    EXPECT_EQ(g_iconicStackCount, 1u);
    // Mode 12 is what an iconified stack reads as.
    EXPECT_EQ(stack->GetMode(), 12u);
    stack->Uniconify();
    stack->Uniconify();
    EXPECT_EQ(g_iconicStackCount, 0u);
    EXPECT_EQ(ZtTestLoggedValues(), (Log{"iconifyStack", "uniconifyStack"}));
    stack->Iconify();
    // Closed while iconic, with no Uniconify before it: the close itself has to take the stack out
    // of the count.
    stack->Close();
    EXPECT_EQ(g_iconicStackCount, 0u) << "closing clears the iconic state";
}

TEST_F(StackWindow, WindowTitles)
{
    struct Case
    {
        const char* title;
        uint32_t mode;
        uint32_t cards;
        bool editing;
        const char* shown;
    };
    // The number is that of the current card and shows in modes 1 and 2 when there is more than
    // one card. The star marks mode 1. A title that is set replaces all of it, and editing a group
    // shows the group's name in place of number and star.
    const Case kCases[] = {
        {"", 1, 3, false, "Main (2) *"}, {"", 1, 1, false, "Main *"},
        {"", 2, 3, false, "Main (2)"},   {"", 2, 1, false, "Main"},
        {"", 3, 3, false, "Main"},       {"Title", 1, 3, false, "Title"},
        {"Title", 2, 3, false, "Title"}, {"", 1, 3, true, "Main (background \"Bkgnd\")"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.shown);
        ZtStack* stack = AddStack("Main");
        ZtStringRef title = ZtTestString(c.title);
        stack->SetTitle(title);
        ZtValueRelease(title);
        // AddStack made two cards; the second is shown.
        if (c.cards == 3) {
            auto* card = new ZtCard;
            stack->AppendCard(card);
            card->StoreId(stack->NewId());
        } else {
            ZtCard* second = static_cast<ZtCard*>(stack->GetCards()->Next());
            stack->RemoveCard(second);
            delete second;
        }
        stack->OpenWithMode(stack->GetRect(), c.mode);
        // Moves to the second card, so that the number in the title is 2 and not the 1 of the
        // first card.
        if (c.cards == 3) stack->SetCard(static_cast<ZtCard*>(stack->GetCards()->Next()));
        ZtGroup* group = static_cast<ZtGroup*>(stack->GetControls());
        group->StoreName(ZtNAME("Bkgnd"));
        if (c.editing) stack->StartEditingGroup(group);
        // Builds the title from the present state and clears the dirty bit that the changes above
        // may have set.
        stack->UpdateWindowTitle();
        EXPECT_EQ(ZtTestUtf8(stack->GetWindowTitle()), c.shown);
        EXPECT_EQ(stack->GetState() & kZtStackStateTitleDirty, 0u);
        stack->Close();
        m_dispatcher.DestroyStack(stack);
    }
}

TEST_F(StackWindow, RebuildingTheStandardCursorsMakesAStackForgetOnlyThose)
{
    // The table of standard cursors is filled with the addresses of dummy integers. They are
    // compared and passed on but not used as cursors, as the test's screen just records the call.
    void* saved[kZtStandardCursorCount];
    static int tokens[kZtStandardCursorCount];
    for (uint32_t i = 0; i < kZtStandardCursorCount; ++i) {
        saved[i] = g_standardCursors[i];
        g_standardCursors[i] = &tokens[i];
    }
    static int own;
    ZtStack* stack = AddStack("Main");
    stack->OpenWithMode(stack->GetRect(), 1);
    struct Case
    {
        ZtCursorRef cursor;
        bool kept;
    };
    const Case kCases[] = {
        {reinterpret_cast<ZtCursorRef>(&tokens[9]), false},
        {reinterpret_cast<ZtCursorRef>(&tokens[28]), false},
        {reinterpret_cast<ZtCursorRef>(&own), true},
    };
    for (const Case& c : kCases) {
        stack->SetCursor(c.cursor, true);
        ASSERT_EQ(stack->GetCursor(), c.cursor);
        // A stack that holds a pointer from the table must drop it when the table is rebuilt, or
        // it would go on pointing at a cursor that is gone. A cursor that is not in the table is
        // left alone.
        m_dispatcher.ClearStandardCursors();
        EXPECT_EQ(stack->GetCursor(), c.kept ? c.cursor : nullptr);
    }
    stack->Close();
    // The real table goes back; otherwise later tests would find the dummy addresses in it.
    for (uint32_t i = 0; i < kZtStandardCursorCount; ++i)
        g_standardCursors[i] = saved[i];
}

TEST_F(StackWindow, TheBusyCursorThenTheScriptCursorWinOverTheTool)
{
    void* saved[kZtStandardCursorCount];
    static int tokens[kZtStandardCursorCount];
    for (uint32_t i = 0; i < kZtStandardCursorCount; ++i) {
        saved[i] = g_standardCursors[i];
        g_standardCursors[i] = &tokens[i];
    }
    // The address of the array of saved pointers serves as the script's cursor, since it differs
    // from all the dummy entries of the table.
    ZtCursorRef script_cursor = reinterpret_cast<ZtCursorRef>(&saved);
    ZtStack* stack = AddStack("Main");
    stack->OpenWithMode(stack->GetRect(), 1);
    struct Case
    {
        uint32_t tool;
        bool busy;
        bool scripted;
        ZtCursorRef cursor;
    };
    // The busy cursor (entry 14) comes first, then the script's cursor, then the one of the tool.
    // The row with all three in play, pointer tool, busy and scripted, gives the busy one.
    const Case kCases[] = {
        {kZtToolPointer, false, false, reinterpret_cast<ZtCursorRef>(&tokens[1])},
        {kZtToolBrowse, false, false, reinterpret_cast<ZtCursorRef>(&tokens[8])},
        {kZtToolHelp, false, false, reinterpret_cast<ZtCursorRef>(&tokens[15])},
        {8, false, false, reinterpret_cast<ZtCursorRef>(&tokens[13])},
        {kZtToolPointer, false, true, script_cursor},
        {kZtToolPointer, true, true, reinterpret_cast<ZtCursorRef>(&tokens[14])},
        {kZtToolBrowse, true, false, reinterpret_cast<ZtCursorRef>(&tokens[14])},
    };
    for (const Case& c : kCases) {
        g_tool = c.tool;
        g_busyCursor = c.busy;
        g_scriptCursor = c.scripted;
        g_scriptCursorRef = script_cursor;
        stack->ResetCursor(false);
        EXPECT_EQ(stack->GetCursor(), c.cursor) << c.tool << " " << c.busy << " " << c.scripted;
    }
    g_tool = kZtToolBrowse;
    g_busyCursor = g_scriptCursor = false;
    g_scriptCursorRef = nullptr;
    // In a stack that cannot be modified, the browse tool is in effect whatever the global tool.
    g_tool = kZtToolPointer;
    // Closed and opened again, so that the stack takes up the flag in its mode. GetTool then
    // answers browse although the global tool is still the pointer.
    stack->Close();
    stack->ChangeFlags(kZtStackFlagCantModify, true);
    stack->OpenWithMode(stack->GetRect(), 1);
    EXPECT_EQ(stack->GetTool(stack), uint32_t(kZtToolBrowse));
    g_tool = kZtToolBrowse;
    for (uint32_t i = 0; i < kZtStandardCursorCount; ++i)
        g_standardCursors[i] = saved[i];
}

TEST_F(StackWindow, MoveAndResizeMessagesOnlyOnChange)
{
    ZtStack* stack = AddStack("Main", kGeometryHandlers);
    stack->OpenWithMode(stack->GetRect(), 1);
    ZtTestClearLog();
    // The corner moves and the size stays, and moving the stack by SetRect sends no moveStack
    // either.
    stack->SetRect({120, 130, 200, 100});
    EXPECT_EQ(ZtTestLoggedValues(), Log{}) << "the same size sends no resizeStack";
    stack->SetRect({120, 130, 250, 140});
    // The new size comes first, then the old one.
    EXPECT_EQ(ZtTestLoggedValues(), Log{"resize 250 140 200 100"});
    // Cut to the maximum size.
    stack->SetSizeLimits(32, 32, 300, 200);
    stack->SetRect({120, 130, 500, 500});
    EXPECT_EQ(stack->GetRect().width, 300);
    EXPECT_EQ(stack->GetRect().height, 200);

    // The change to the maximum size has logged a resize of its own, which is of no interest here.
    ZtTestClearLog();
    // The window reports the size the stack already has at another place, so the sync tells of a
    // move and not of a resize. It also stores the new place, which is why the second sync finds
    // no difference.
    m_screen.window_rect = {10, 20, 300, 200};
    stack->SyncRectFromWindowGeometry(true);
    stack->SyncRectFromWindowGeometry(true);
    EXPECT_EQ(ZtTestLoggedValues(), Log{"move 10 20"}) << "a move is told once";
    EXPECT_EQ(stack->GetRect().x, 10);
}

TEST_F(StackWindow, ARectangleSetWhileClosedIsKeptByTheNextOpen)
{
    ZtStack* stack = AddStack("Main");
    // On a closed stack the rectangle is stored and marked as changed. The mark lets the next open
    // keep a place outside the 1024 by 768 display instead of bringing it back into view.
    stack->SetRect({-500, -400, 200, 100});
    EXPECT_NE(stack->GetState() & kZtStackStateRectChanged, 0u);
    EXPECT_EQ(m_screen.closed_windows, 0);
    stack->OpenWithMode(stack->GetRect(), 1);
    EXPECT_EQ(stack->GetRect().x, -500);
}

// Lists the cards in ring order, starting from the first and stopping when the ring comes round.
// The result is a copy, so a test can change the ring while it goes through the list.
std::vector<ZtCard*> Cards(ZtStack* stack)
{
    std::vector<ZtCard*> cards;
    for (ZtCard* card = stack->GetCards(); card != nullptr;) {
        cards.push_back(card);
        card = static_cast<ZtCard*>(card->Next());
        if (card == stack->GetCards()) break;
    }
    return cards;
}

TEST_F(StackWindow, GoingToACardSendsTheCardMessagesInOrder)
{
    ZtStack* stack = AddStack("Main");
    stack->OpenWithMode(stack->GetRect(), 1);
    std::vector<ZtCard*> cards = Cards(stack);
    ZtTestClearLog();
    // Going to the card that is already shown succeeds without a message.
    EXPECT_EQ(stack->SetCard(cards[0], true, false), 1u);
    EXPECT_EQ(ZtTestLoggedValues(), Log{}) << "the current card: no messages";
    EXPECT_EQ(stack->SetCard(cards[1], true, false), 1u);
    // The first card has the background and the second has not, so leaving sends closeBackground
    // but no background is opened. The way back below is the reverse: the background's open
    // messages come and its close message does not.
    EXPECT_EQ(ZtTestLoggedValues(), (Log{"closeCard", "closeBackground", "preOpenCard", "openCard"}));
    ZtTestClearLog();
    EXPECT_EQ(stack->SetCard(cards[0], true, false), 1u);
    EXPECT_EQ(ZtTestLoggedValues(),
              (Log{"closeCard", "preOpenBackground", "preOpenCard", "openBackground", "openCard"}));
    EXPECT_EQ(stack->GetCard(), cards[0]);
    // Each card is opened once while it is current and closed again when left; an uneven count
    // here would mean that a change missed one side.
    EXPECT_EQ(cards[0]->GetOpenCount(), 1u);
    EXPECT_EQ(cards[1]->GetOpenCount(), 0u);
}

TEST_F(StackWindow, SuspendAndResumeComeOnceEachWay)
{
    const std::string more = "on suspendStack\nput \"suspendStack\" & cr after $log\nend suspendStack\n"
                             "on resumeStack\nput \"resumeStack\" & cr after $log\nend resumeStack\n";
    ZtStack* stack = AddStack("Main", more);
    ZtStack* other = AddStack("Other");
    stack->OpenWithMode(stack->GetRect(), 1);
    other->OpenWithMode(other->GetRect(), 1);
    // Makes the stack the focused one whatever the two opens did, so that the unfocus below starts
    // from a known state.
    stack->KeyboardFocus();
    EXPECT_EQ(g_focusedStack, stack);
    ZtTestClearLog();
    stack->KeyboardUnfocus();
    // The second call finds the stack suspended already and sends nothing.
    stack->KeyboardUnfocus();
    EXPECT_EQ(ZtTestLoggedValues(), Log{"suspendStack"});
    EXPECT_EQ(g_focusedStack, nullptr);
    ZtTestClearLog();
    stack->KeyboardFocus();
    stack->KeyboardFocus();
    EXPECT_EQ(ZtTestLoggedValues(), Log{"resumeStack"});
    EXPECT_EQ(g_focusedStack, stack);

    // A resumeStack handler that focuses another stack leaves this one suspended.
    stack->KeyboardUnfocus();
    // The handler gives the focus away while the stack is still taking it. When it returns, the
    // stack must see that it is no longer the focused one and stay suspended, not mark itself
    // active.
    AtEndOf(stack, "resumeStack", [&](ZtExecContext&) { other->KeyboardFocus(); });
    stack->KeyboardFocus();
    EXPECT_EQ(g_focusedStack, other);
    EXPECT_NE(stack->GetState() & kZtStackStateSuspended, 0u);
    EXPECT_EQ(stack->GetState() & kZtStackStateActive, 0u);
    // TearDown does not reset this pointer, which would otherwise outlast the stack it points to.
    g_focusedStack = nullptr;
}

TEST_F(StackWindow, TabAndTheArrowKeysOnlyWhereTheyApply)
{
    ZtStack* stack = AddStack("Main");
    auto* third = new ZtCard;
    stack->AppendCard(third);
    third->StoreId(stack->NewId());
    stack->OpenWithMode(stack->GetRect(), 1);
    std::vector<ZtCard*> cards = Cards(stack);
    uint32_t saved_tool = g_tool;
    bool saved_arrows = g_navigationArrows;

    g_tool = kZtToolPointer;
    // The tool is checked first of all: the pointer tool alone is enough to refuse, with the stack
    // still modifiable.
    EXPECT_FALSE(stack->FocusNext()) << "not with a tool other than browse";
    g_tool = kZtToolBrowse;
    stack->ChangeFlags(kZtStackFlagCantModify, true);
    EXPECT_FALSE(stack->FocusPrevious()) << "not in a stack that cannot be modified";
    stack->ChangeFlags(kZtStackFlagCantModify, false);

    struct Case
    {
        bool arrows;
        uint32_t key;
        bool taken;
        size_t card;
    };
    // The rows build on each other, as each starts on the card where the one before ended: 0, 1,
    // 2, round to 0, then left to 2, where the remaining rows stay.
    const Case kCases[] = {
        {true, 0xFF53, true, 1},   {true, 0xFF53, true, 2},
        {true, 0xFF53, true, 0},                              // right, round the ring
        {true, 0xFF51, true, 2},                              // left
        {false, 0xFF51, false, 2}, {false, 0xFF53, false, 2}, // arrows off
        {true, 'q', false, 2},
    };
    for (const Case& c : kCases) {
        g_navigationArrows = c.arrows;
        ZtStringRef text = ZtTestString("");
        // The answer tells whether the key was used up. With the arrows turned off, or for an
        // ordinary letter, it is not, and the card stays.
        EXPECT_EQ(stack->KeyDown(text, c.key), c.taken) << c.arrows << " " << c.key;
        ZtValueRelease(text);
        EXPECT_EQ(stack->GetCard(), cards[c.card]) << c.arrows << " " << c.key;
    }
    g_tool = saved_tool;
    g_navigationArrows = saved_arrows;
}

// A menu scrolled by its window: the pointer in the top band scrolls it down a control at a time
// every 50 ms, beyond the window every 20 ms, and the scrolling stops at the top.
TEST_F(StackWindow, AScrolledMenuScrollsBackToItsTopUnderThePointer)
{
    ZtStack* stack = AddStack("Menu");
    stack->SetKindBits(1);
    // The stack's background and two more controls, 20 pixels high each, the first 50 pixels up.
    stack->GetControls()->ZtObject::SetRect({0, -50, 100, 20});
    // The controls end up at -50, -30 and -10, that is, 20 apart and shifted up by the scroll that
    // is set below.
    for (int i = 1; i < 3; ++i) {
        auto* item = new ZtGroup;
        item->StoreId(stack->NewId());
        item->SetOwner(stack);
        item->ZtObject::SetRect({0, int16_t(i * 20 - 50), 100, 20});
        stack->AppendControl(item);
    }
    stack->OpenWithMode(stack->GetRect(), 1);
    // Sets the offset that matches the places given by hand above. It does not move the controls
    // itself: the first one ends at 0, which is -50 plus the 50 scrolled back.
    stack->SetMenuScroll(-50);
    stack->MouseMove(10, -5);
    EXPECT_EQ(stack->GetMenuScrollState(), 5) << "above the window: fast";
    // The scroll makes its first step of one control at once: -50 + 20 = -30.
    EXPECT_EQ(stack->GetMenuScroll(), -30);
    stack->MouseMove(10, 3);
    EXPECT_EQ(stack->GetMenuScrollState(), 3) << "in the band: slow";
    EXPECT_EQ(stack->GetMenuScroll(), -30) << "a running scroll is not restarted";
    // The timer message is given by hand, so the test does not depend on real time. The two steps
    // go from -30 to -10, and then to 0 where a full step would have reached 10.
    stack->Timer(g_nameInternal, nullptr);
    EXPECT_EQ(stack->GetMenuScroll(), -10);
    stack->Timer(g_nameInternal, nullptr);
    EXPECT_EQ(stack->GetMenuScroll(), 0) << "not past the top";
    EXPECT_EQ(stack->GetMenuScrollState(), 0);
    ZtControl* first = stack->GetControls();
    EXPECT_EQ(first->GetRect().y, 0) << "the controls moved with the scroll";
    // Takes back the timers that the scrolling queued, so that none stays in the list for a stack
    // that goes away.
    m_screen.CancelMessages(stack, nullptr, nullptr);
}

// A new style takes effect in a new window: the old one is closed and destroyed, the mode follows the
// style and the title is made again. A stack without a window has nothing to rebuild.
TEST_F(StackWindow, RecreatingTheWindowFollowsTheStyle)
{
    ZtStack* stack = AddStack("Main");
    // Without a window the call does nothing, so the counter stays at 0.
    stack->RecreateWindow();
    EXPECT_EQ(m_screen.destroyed_windows, 0);
    stack->OpenWithMode(stack->GetRect(), 1);
    // Clears the title's dirty bit first; finding it set after the rebuild then shows that the
    // rebuild asked for a new title.
    stack->ApplyPendingWindowChanges();
    EXPECT_EQ(stack->GetState() & kZtStackStateTitleDirty, 0u);
    int closed = m_screen.closed_windows, destroyed = m_screen.destroyed_windows;
    // The old style bits are cleared before the new one is set, since the style is a number in
    // these bits and a leftover bit would make it a different one.
    stack->ChangeFlags(kZtStackFlagStyleMask, false);
    stack->ChangeFlags(2, true); // palette
    stack->RecreateWindow();
    EXPECT_EQ(m_screen.closed_windows, closed + 1);
    EXPECT_EQ(m_screen.destroyed_windows, destroyed + 1);
    EXPECT_NE(stack->GetWindow(), nullptr);
    // Style 2 gives mode 4. In that mode the title is the bare name, without the star that mode 1
    // adds.
    EXPECT_EQ(stack->GetMode(), 4u);
    EXPECT_NE(stack->GetState() & kZtStackStateTitleDirty, 0u);
    stack->ApplyPendingWindowChanges();
    EXPECT_EQ(stack->GetState() & kZtStackStateTitleDirty, 0u);
    EXPECT_EQ(ZtTestUtf8(stack->GetWindowTitle()), "Main");
}

// A queued effect is played (or, under a screen the script keeps locked, dropped) by the next card
// change, even one to the current card; the open messages follow either way.
TEST_F(StackWindow, ACardChangeTakesTheQueuedVisualEffect)
{
    ZtStack* stack = AddStack("Main");
    stack->OpenWithMode(stack->GetRect(), 1);
    std::vector<ZtCard*> cards = Cards(stack);
    // The order of the rows matters: the first goes to the second card, the second comes back, and
    // the last two then ask for the card that is already current.
    const struct
    {
        bool locked;
        size_t to;
        Log messages;
    } kCases[] = {
        {false, 1, {"closeCard", "closeBackground", "preOpenCard", "openCard"}},
        {true, 0, {"closeCard", "preOpenBackground", "preOpenCard", "openBackground", "openCard"}},
        {false, 0, {}},
        {true, 0, {}},
    };
    for (const auto& c : kCases) {
        ZtTestClearLog();
        // Queues one effect for this row; the null pointer checked after the change shows that it
        // was used up.
        ASSERT_TRUE(ZtVisualEffectCreate(g_pendingVisualEffects));
        // The lock is held just around the card change and given back in the same row, so the lock
        // depth is unchanged for the next one.
        if (c.locked) ZtRedrawLockScreen();
        EXPECT_EQ(stack->SetCard(cards[c.to], true, false), 1u);
        if (c.locked) ZtRedrawUnlockScreen();
        EXPECT_EQ(g_pendingVisualEffects, nullptr) << c.locked << " " << c.to;
        EXPECT_EQ(ZtTestLoggedValues(), c.messages) << c.locked << " " << c.to;
        EXPECT_EQ(stack->GetCard(), cards[c.to]);
    }
}

TEST_F(StackWindow, FailingAndRedirectingCardHandlers)
{
    ZtStack* refusing = AddStack("Refusing", "on closeCard\nthrow \"stay\"\nend closeCard\n");
    refusing->OpenWithMode(refusing->GetRect(), 1);
    std::vector<ZtCard*> cards = Cards(refusing);
    // The throw in closeCard comes before the change is made: the answer is 0 and the first card
    // stays current.
    EXPECT_EQ(refusing->SetCard(cards[1], true, false), 0u);
    EXPECT_EQ(refusing->GetCard(), cards[0]);
    ZtExecErrors.Clear();

    ZtStack* redirecting = AddStack("Redirecting", "on preOpenCard\nput 1 into x\nend preOpenCard\n");
    auto* third = new ZtCard;
    redirecting->AppendCard(third);
    third->StoreId(redirecting->NewId());
    redirecting->OpenWithMode(redirecting->GetRect(), 1);
    cards = Cards(redirecting);
    bool redirected = false;
    // Added after the stack has opened, so the probe sees the card changes and not the open. It
    // looks at `cards`, which holds this stack's cards by now.
    AtEndOf(redirecting, "preOpenCard", [&](ZtExecContext&) {
        // While preOpenCard runs, the new card is current already. The flag keeps the preOpenCard
        // of the inner change from redirecting once more.
        if (!redirected && redirecting->GetCard() == cards[1]) {
            redirected = true;
            redirecting->SetCard(cards[2], true, false);
        }
    });
    // The outer change answers 1 although the stack ends on another card than asked for. The card
    // passed over must be closed again, or its open count would stay at 1.
    EXPECT_EQ(redirecting->SetCard(cards[1], true, false), 1u);
    EXPECT_EQ(redirecting->GetCard(), cards[2]);
    EXPECT_EQ(cards[1]->GetOpenCount(), 0u);
    EXPECT_EQ(cards[2]->GetOpenCount(), 1u);
}

TEST_F(StackWindow, TheCardGoneToUnderTheMouseEntersWhatLiesUnderIt)
{
    struct Case
    {
        ZtPoint mouse;
        const char* entered;
    };
    // The button covers x 10 to 50 and y 10 to 30, so (20, 20) lies on it and (150, 80) beside it,
    // on the bare card.
    const Case kCases[] = {{{20, 20}, "button"}, {{150, 80}, "card"}};
    ZtStack* saved_mouse_stack = g_mouseStack;
    ZtPoint saved_mouse = g_mousePosition;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.entered);
        ZtStack* stack = AddStack("Main", "on mouseEnter\nput \"card\" & cr after $log\nend mouseEnter\n");
        std::vector<ZtCard*> cards = Cards(stack);
        auto* button = new ZtButton;
        button->StoreId(stack->NewId());
        button->SetOwner(stack);
        button->ZtObject::SetRect({10, 10, 40, 20});
        SetScript(button, "on mouseEnter\nput \"button\" & cr after $log\nend mouseEnter\n");
        stack->AppendControl(button);
        // Placed on the second card alone, so the button comes under the mouse by the card change
        // and not before.
        cards[1]->AddObject(button);
        stack->OpenWithMode(stack->GetRect(), 1);
        g_mouseStack = stack;
        g_mousePosition = c.mouse;
        ZtTestClearLog();
        EXPECT_EQ(stack->SetCard(cards[1], true, false), 1u);
        Log logged = ZtTestLoggedValues();
        EXPECT_NE(std::find(logged.begin(), logged.end(), c.entered), logged.end());
        // One mouseEnter in all: entering the button must not also enter the card. The card has no
        // script, so its message is logged by the stack's handler.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), "button") +
                      std::count(logged.begin(), logged.end(), "card"),
                  1);
        // Put back before the stack is destroyed, so that the global does not point at a stack
        // that is gone.
        g_mouseStack = saved_mouse_stack;
        m_dispatcher.DestroyStack(stack);
    }
    g_mousePosition = saved_mouse;
}

TEST_F(StackWindow, ShowCardsCountsMarkedCardsAndEndsWhenNoneCounts)
{
    ZtStack* stack = AddStack("Main");
    // With the two cards of AddStack this makes five, of which the second and the fourth are
    // marked below.
    for (int i = 0; i < 3; ++i) {
        auto* card = new ZtCard;
        stack->AppendCard(card);
        card->StoreId(stack->NewId());
    }
    stack->OpenWithMode(stack->GetRect(), 1);
    std::vector<ZtCard*> cards = Cards(stack);
    cards[1]->SetMark(true);
    cards[3]->SetMark(true);
    stack->SetMarkedOnly();
    // Unmarked cards are passed over and not counted, so three cards shown means the second, the
    // fourth and the second again.
    stack->ShowCards(3);
    EXPECT_EQ(stack->GetCard(), cards[1]) << "marked cards 2, 4, then 2 again";
    EXPECT_TRUE(stack->IsMarkedOnly());
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "");

    // No marked card left: one round of the ring and the run ends, without the abort key.
    cards[1]->SetMark(false);
    cards[3]->SetMark(false);
    m_screen.abort_checks = 0;
    // A safety net: if the run did not end by itself, the abort key would stop it at check 50, and
    // the error this leaves would fail the test instead of hanging it.
    m_screen.abort_at = 50;
    stack->ShowCards(2);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "");
    // Five cards make one round, so more checks than that would mean that the ring was gone
    // through again.
    EXPECT_LE(m_screen.abort_checks, 5);
    EXPECT_EQ(stack->GetCard(), cards[1]);

    // The abort key stops a run with error 488.
    stack->ClearMarkedOnly();
    // (Running handlers look at the abort key too: it goes down once the run reached the fourth card.)
    m_screen.abort_when = [&]() { return stack->GetCard() == cards[3]; };
    // The run starts on the second card and would show four more. It stops on the fourth, two
    // steps on, and that card stays current.
    stack->ShowCards(4);
    EXPECT_EQ(stack->GetCard(), cards[3]);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "488,0,0");
    ZtExecErrors.Clear();
    // The callback refers to locals of this test, and the screen may still be asked for the abort
    // key while the fixture is torn down.
    m_screen.abort_when = nullptr;
}

TEST_F(StackWindow, MovingInsertingAndRemovingCards)
{
    struct Case
    {
        uint32_t position;
        std::vector<int> order;
    };
    // Positions count from 1. Anything past the end means the end, so 9 acts like 3, and 0 acts
    // like 1.
    const Case kCases[] = {{1, {2, 0, 1}}, {2, {0, 2, 1}}, {3, {0, 1, 2}}, {9, {0, 1, 2}}, {0, {2, 0, 1}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.position);
        ZtStack* stack = AddStack("Main");
        auto* third = new ZtCard;
        stack->AppendCard(third);
        // Taken before the move, so the numbers in `order` refer to the cards as they stood at
        // first.
        std::vector<ZtCard*> cards = Cards(stack);
        stack->MoveCard(third, c.position);
        std::vector<ZtCard*> expected;
        for (int i : c.order)
            expected.push_back(cards[size_t(i)]);
        EXPECT_EQ(Cards(stack), expected);
        m_dispatcher.DestroyStack(stack);
    }

    // Removing the only card of an open stack leaves a fresh copy of the template card.
    ZtStack template_stack;
    template_stack.AppendCard(new ZtCard);
    ZtStack* saved_template = g_templateStack;
    // An open stack must have a card. When its last one is removed, the replacement is copied from
    // the card of the stack in this global.
    g_templateStack = &template_stack;
    ZtStack* stack = AddStack("Main");
    stack->OpenWithMode(stack->GetRect(), 1);
    ZtCard* inserted = new ZtCard;
    inserted->StoreId(stack->NewId());
    ZtTestClearLog();
    // The new card goes behind the current one and becomes current itself, ahead of the old second
    // card.
    stack->InsertCard(inserted);
    EXPECT_EQ(Cards(stack)[1], inserted) << "after the current card";
    EXPECT_EQ(stack->GetCard(), inserted);
    // Goes through the copied list, so the cards can be deleted on the way. The replacement card
    // made for the last removal is not in that list and survives.
    for (ZtCard* card : Cards(stack)) {
        stack->RemoveCard(card);
        // The background the card showed goes back to its stack, as deleting a card leaves it.
        stack->GetControls()->SetOwner(stack);
        delete card;
    }
    ASSERT_EQ(Cards(stack).size(), 1u);
    EXPECT_EQ(stack->GetCard(), Cards(stack)[0]);
    EXPECT_EQ(stack->GetCard()->GetOpenCount(), 1u);

    // A closeCard handler that refuses every change does not keep the deleted card, nor leave
    // the open stack without a current card.
    ZtStack* refusing = AddStack("Refusing", "on closeCard\nthrow \"stay\"\nend closeCard\n");
    refusing->OpenWithMode(refusing->GetRect(), 1);
    ZtCard* doomed = refusing->GetCard();
    // The throw must not stop the removal: the caller deletes the card next, so a stack that
    // stayed on it would hold a dangling pointer.
    refusing->RemoveCard(doomed);
    refusing->GetControls()->SetOwner(refusing);
    delete doomed;
    ZtExecErrors.Clear();
    std::vector<ZtCard*> left = Cards(refusing);
    ASSERT_NE(refusing->GetCard(), nullptr);
    EXPECT_NE(std::find(left.begin(), left.end(), refusing->GetCard()), left.end());
    EXPECT_EQ(refusing->GetCard()->GetOpenCount(), 1u);
    // The template stack is a local of this test, so the global has to let go of it before the
    // test returns.
    g_templateStack = saved_template;
}

TEST_F(StackWindow, EditingAGroupInPlaceAndUngroupingIt)
{
    ZtStack* stack = AddStack("Main");
    ZtGroup* group = static_cast<ZtGroup*>(stack->GetControls());
    ZtCard* card = stack->GetCard();
    // Buttons, so that the selection takes them as controls.
    std::vector<ZtControl*> children;
    for (int i = 0; i < 2; ++i) {
        auto* child = new ZtButton;
        child->StoreId(stack->NewId());
        group->AppendControl(child);
        children.push_back(child);
    }
    // A control of the card that already has the id the second child will clash with.
    auto* other = new ZtButton;
    // The same id twice is on purpose: a child of a group may share it unnoticed, but it becomes a
    // conflict once the child stands on the card itself.
    other->StoreId(children[1]->GetId());
    other->SetOwner(card);
    stack->AppendControl(other);
    card->AddObject(other);
    stack->OpenWithMode(stack->GetRect(), 1);

    stack->StartEditingGroup(group);
    ASSERT_TRUE(stack->IsEditingGroup());
    EXPECT_EQ(stack->GetCard()->GetId(), card->GetId()) << "the temporary card has the card's id";
    // While a group is edited, its children take the place of the stack's own controls, and a
    // temporary card shows them.
    EXPECT_EQ(stack->GetControls(), children[0]);
    // The children swap their layers while edited: the group keeps the new order.
    stack->GetCard()->RelayerChild(children[1], children[0]);
    // Gives the children back to the group in their present order and the stack its own card and
    // controls.
    stack->StopEditingGroup();
    EXPECT_FALSE(stack->IsEditingGroup());
    EXPECT_EQ(stack->GetCard(), card);
    ASSERT_EQ(group->GetControls(), children[1]);
    EXPECT_EQ(group->GetControls()->Next(), children[0]);
    EXPECT_EQ(children[0]->GetOwner(), group);

    // Noted before the ungroup, which gives this child a new id.
    uint32_t clashing = children[1]->GetId();
    // The children come out selected, in place of whatever was selected.
    ZtSelection selection;
    ZtSelection* saved_selection = g_selection;
    g_selection = &selection;
    // Something is selected beforehand, to show that the ungroup replaces the selection and does
    // not add to it.
    ASSERT_TRUE(selection.Add(other, false));
    // The duplicate id is reported on the error stream; the capture lets the test compare the text
    // and keeps it out of the test's output.
    testing::internal::CaptureStderr();
    stack->Ungroup(group);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(selection.Contains(children[0]));
    EXPECT_TRUE(selection.Contains(children[1]));
    EXPECT_FALSE(selection.Contains(other));
    // The selection is a local object and must be empty and out of the global before the test goes
    // on.
    selection.ClearQuiet();
    g_selection = saved_selection;
    EXPECT_EQ(err, "ERROR: found duplicate id " + std::to_string(clashing) + "\n");
    EXPECT_NE(children[1]->GetId(), clashing);
    EXPECT_EQ(group->GetControls(), nullptr);
    EXPECT_TRUE(card->PlacesObject(children[0]->GetId()));
    EXPECT_TRUE(card->PlacesObject(children[1]->GetId()));
    EXPECT_FALSE(card->PlacesObject(group->GetId()));
    EXPECT_EQ(stack->GetControls(), children[1]) << "where the group was, in the group's order";
    // The emptied group is not deleted by the ungroup but kept in this list.
    // ZtStackFreeUngroupedGroups frees it at the end, after the stack is closed.
    EXPECT_EQ(g_ungroupedGroups, group);
    stack->Close();
    ZtStackFreeUngroupedGroups();
}

TEST_F(StackWindow, SavingEndsGroupEditingFirst)
{
    ZtStack* stack = AddStack("Main");
    auto* group = static_cast<ZtGroup*>(stack->GetControls());
    auto* child = new ZtGroup;
    child->StoreId(stack->NewId());
    group->AppendControl(child);
    stack->OpenWithMode(stack->GetRect(), 1);
    stack->StartEditingGroup(group);
    ASSERT_TRUE(stack->IsEditingGroup());

    // Stays set for both the write and the read, so the bytes are read back in the order in which
    // they were written, and is reset after the load.
    g_ioByteSwap = true;
    ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
    EXPECT_EQ(stack->Save(out, false, false, 8000), 0u);
    void* block = nullptr;
    size_t length = 0;
    // The memory buffer now belongs to the test. Its bytes are copied into a string, and the
    // buffer is freed right after.
    ASSERT_EQ(ZtFileTakeMemoryBuffer(out, block, length), 0u);
    // The end byte after the record is the file's.
    std::string bytes(static_cast<char*>(block), length);
    bytes.push_back('\0');
    ZtMemoryDeallocate(block);
    EXPECT_FALSE(stack->IsEditingGroup());
    EXPECT_EQ(group->GetControls(), child) << "the group has its child back";

    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
    uint8_t tag = 0;
    // LoadByTag expects its tag to have been read already, so the test reads this byte first and
    // passes it on.
    ASSERT_EQ(ZtIOReadUInt8(&tag, in), 0u);
    ZtStack loaded;
    ASSERT_EQ(loaded.LoadByTag(in, 8000, tag), 0u);
    ZtFileClose(in);
    g_ioByteSwap = false;
    auto* loaded_group = static_cast<ZtGroup*>(loaded.FindControlById(47, group->GetId(), false));
    ASSERT_NE(loaded_group, nullptr);
    // The child is found inside the group in the loaded stack. A save in the middle of the editing
    // would have written the group without it.
    ASSERT_NE(loaded_group->GetControls(), nullptr);
    EXPECT_EQ(loaded_group->GetControls()->GetId(), child->GetId());
    EXPECT_EQ(loaded.GetCards()->GetId(), stack->GetCard()->GetId()) << "the real card was written";
    stack->Close();
}

// A key expression: the name of the default stack's current card.
class CardNameKey : public ZtExpression
{
public:
    // The key is read from the default stack's current card, so it works only if SortCards makes
    // its stack the default one and steps through the cards as it evaluates. The retained
    // reference goes to the result value.
    void Eval(ZtExecContext&, ZtExecValue& r_value) override
    {
        ZtExecValueSetValueRef(r_value, ZtRetain(ZtNameGetString(g_defaultStack->GetCard()->GetName())));
    }
};

TEST_F(StackWindow, SortingCardsByAKey)
{
    // For the numeric sort "2b" is no number and comes below the numbers, while "9" and "9." are
    // equal and keep their order in both directions. With marked cards only, the unmarked ones
    // come first in their old order, then the marked ones sorted: 10, 9., 2b, 9.
    struct Case
    {
        uint32_t direction;
        uint32_t form;
        bool marked_only;
        std::vector<std::string> order;
    };
    // Cards named 10, 9, 2b, 9 (marked: 9 and 2b); equal keys keep their order.
    const Case kCases[] = {
        {kZtSortAscending, kZtSortTypeNumeric, false, {"2b", "9", "9.", "10"}},
        {kZtSortDescending, kZtSortTypeNumeric, false, {"10", "9", "9.", "2b"}},
        {kZtSortAscending, kZtSortTypeText, false, {"10", "2b", "9", "9."}},
        {kZtSortAscending, kZtSortTypeNumeric, true, {"10", "9.", "2b", "9"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.form << " " << c.marked_only);
        ZtStack* stack = AddStack("Main");
        // AddStack's two cards, then two more; the names are the keys.
        auto* third = new ZtCard;
        auto* fourth = new ZtCard;
        stack->AppendCard(third);
        stack->AppendCard(fourth);
        const char* names[] = {"10", "9", "2b", "9."};
        std::vector<ZtCard*> cards = Cards(stack);
        for (size_t i = 0; i < cards.size(); ++i)
            cards[i]->StoreName(ZtNAME(names[i]));
        // Marks the cards named 9 and 2b. Just the last row takes the marks into account.
        cards[1]->SetMark(true);
        cards[2]->SetMark(true);
        stack->OpenWithMode(stack->GetRect(), 1);
        ZtStack* saved_default = g_defaultStack;
        CardNameKey key;
        ZtExecContext context;
        ASSERT_TRUE(stack->SortCards(context, c.direction, c.form, &key, c.marked_only));
        std::vector<std::string> order;
        for (ZtCard* card : Cards(stack))
            order.push_back(ZtTestUtf8(ZtNameGetString(card->GetName())));
        EXPECT_EQ(order, c.order);
        // The sort moves the current card about while it reads the keys; it ends on the first card
        // of the new order and puts the default stack back.
        EXPECT_EQ(stack->GetCard(), stack->GetCards()) << "on the first card";
        EXPECT_EQ(g_defaultStack, saved_default);
        EXPECT_FALSE(stack->SortCards(context, c.direction, c.form, nullptr, false)) << "no key";
        stack->Close();
        m_dispatcher.DestroyStack(stack);
    }
}

TEST_F(StackWindow, TheActiveStacksMenubarGroupBecomesTheMenubar)
{
    ZtStack* stack = AddStack("Main");
    auto* group = static_cast<ZtGroup*>(stack->GetControls());
    group->StoreName(ZtNAME("Menu"));
    // The menu bar is given by name and needs the flag as well; the group of that name is looked
    // up among the stack's controls.
    stack->SetMenubar(ZtNAME("Menu"));
    stack->ChangeFlags(kZtStackFlagMenubar, true);
    g_menubar = nullptr;
    stack->UpdateMenubar();
    EXPECT_EQ(g_menubar, nullptr) << "a closed stack shows no menu bar";
    stack->OpenWithMode(stack->GetRect(), 1);
    stack->KeyboardFocus();
    // Taking the focus is enough: UpdateMenubar is not called by the test here.
    EXPECT_EQ(g_menubar, group) << "the stack that takes the focus shows its menu bar";
    uint32_t saved_tool = g_tool;
    struct Case
    {
        bool edit_menus;
        uint32_t tool;
        ZtGroup* menubar;
    };
    // The last row returns to the normal state, which shows that the group comes back and was
    // merely hidden by the rows before.
    const Case kCases[] = {
        {true, kZtToolBrowse, nullptr}, // "editmenus" keeps it out of a toplevel window
        {false, kZtToolPointer, nullptr},
        {false, kZtToolBrowse, group},
    };
    for (const Case& c : kCases) {
        stack->SetState(kZtStackStateEditMenus, c.edit_menus);
        g_tool = c.tool;
        stack->UpdateMenubar();
        EXPECT_EQ(g_menubar, c.menubar) << c.edit_menus << " " << c.tool;
    }
    g_tool = saved_tool;
    bool locked = g_lockMenus;
    // With editmenus set the bar would go, as in the first row of the table. The lock wins, so the
    // update leaves the group in place.
    g_lockMenus = true;
    stack->SetState(kZtStackStateEditMenus, true);
    stack->UpdateMenubar();
    EXPECT_EQ(g_menubar, group) << "locked menus stay as they are";
    g_lockMenus = locked;
    // Taken off the card before it is deleted, so that the card does not refer to a group that is
    // gone. Deleting the group clears g_menubar.
    stack->GetCards()->RemoveChild(group);
    delete group;
    EXPECT_EQ(g_menubar, nullptr) << "the menu bar never outlives its group";
}

TEST_F(StackWindow, AStackFormattedForPrintingTakesThePrinterFontAndItsCardFollows)
{
    // The font layer over the test's own fonts, as the engine sets it up.
    ZtTestUsePrivateFonts();
    ASSERT_TRUE(ZtGraphicsInitialize());
    ASSERT_TRUE(ZtFontInitialize());
    ZtStack* stack = AddStack("Main");
    ASSERT_TRUE(stack->SetFontAttrs(ZtNAME("Courier"), 12, 0));
    stack->OpenWithMode(stack->GetRect(), 1);
    // The forced first run gives the stack a font for the screen, against which the later changes
    // can be seen.
    ASSERT_TRUE(stack->RecomputeFonts(nullptr, true));
    ASSERT_NE(stack->GetFont(), nullptr);
    EXPECT_EQ(stack->GetFont()->flags & kZtFontFlagIdealLayout, 0u);
    stack->ChangeFlags(kZtStackFlagFormatForPrinting, true);
    // The flag alone changes nothing until the fonts are computed again; the answer true tells
    // that a new font was taken. Not forced this time, so the changed flag has to be noticed.
    EXPECT_TRUE(stack->RecomputeFonts(nullptr, false));
    ASSERT_NE(stack->GetFont(), nullptr);
    EXPECT_NE(stack->GetFont()->flags & kZtFontFlagIdealLayout, 0u);
    EXPECT_EQ(stack->GetFont()->size, 12u);
    EXPECT_EQ(stack->GetCard()->GetFont(), stack->GetFont()) << "the open stack's card follows";
    stack->ChangeFlags(kZtStackFlagFormatForPrinting, false);
    stack->RecomputeFonts(nullptr, false);
    EXPECT_EQ(stack->GetFont()->flags & kZtFontFlagIdealLayout, 0u);
    // The card has no font settings of its own and shares the stack's font object, so the same
    // pointer is expected after the way back too.
    EXPECT_EQ(stack->GetCard()->GetFont(), stack->GetFont());
}

TEST_F(StackWindow, TheTextCursorCountsFieldsOverEditableTextAndTheArrowNeedsTheMouse)
{
    void* saved[kZtStandardCursorCount];
    static int tokens[kZtStandardCursorCount];
    for (uint32_t i = 0; i < kZtStandardCursorCount; ++i) {
        saved[i] = g_standardCursors[i];
        g_standardCursors[i] = &tokens[i];
    }
    auto standard = [](int index) { return reinterpret_cast<ZtCursorRef>(&tokens[index]); };
    g_tool = kZtToolBrowse;
    g_textCursorCount = 0;
    ZtStack* stack = AddStack("Main");
    stack->OpenWithMode(stack->GetRect(), 1);
    // Each step: begin (+1) or update (-1), the count after it and the cursor shown.
    struct Case
    {
        int step;
        uint16_t count;
        int cursor;
    };
    // Begin raises the count and update lowers it. The text cursor (entry 9) stays until the count
    // is back at 0, where the browse cursor (entry 8) returns; one more update at 0 leaves the
    // count as it is, where a lowered unsigned value would wrap round to 65535.
    const Case kCases[] = {
        {+1, 1, 9}, {+1, 2, 9}, {-1, 1, 9}, {-1, 0, 8}, {-1, 0, 8}, // never below 0
    };
    for (const Case& c : kCases) {
        size_t applied = m_screen.cursor_windows.size();
        if (c.step > 0)
            stack->BeginTextCursor();
        else
            stack->UpdateCursor();
        EXPECT_EQ(g_textCursorCount, c.count);
        EXPECT_EQ(stack->GetCursor(), standard(c.cursor));
        // The screen is told on each step, since the window may show something else than the stack
        // remembers.
        EXPECT_EQ(m_screen.cursor_windows.size(), applied + 1) << "applied even when unchanged";
    }

    // The arrow only while the mouse is over the stack.
    ZtStack* saved_mouse_stack = g_mouseStack;
    // The mouse is over Home, so the call leaves the cursor of this stack alone.
    g_mouseStack = m_home;
    stack->ShowArrowIfUnderMouse();
    EXPECT_EQ(stack->GetCursor(), standard(8));
    g_mouseStack = stack;
    size_t applied = m_screen.cursor_windows.size();
    stack->ShowArrowIfUnderMouse();
    EXPECT_EQ(stack->GetCursor(), standard(0));
    ASSERT_EQ(m_screen.cursor_windows.size(), applied + 1);
    EXPECT_EQ(m_screen.cursor_windows.back(), stack->GetWindow());
    g_mouseStack = saved_mouse_stack;
    stack->Close();
    for (uint32_t i = 0; i < kZtStandardCursorCount; ++i)
        g_standardCursors[i] = saved[i];
}

// A counter outside the test, because the idle callback is a plain function and gets the stack and
// nothing else.
int s_idleRuns = 0;
void CountIdle(ZtStack*)
{
    ++s_idleRuns;
}

TEST_F(StackWindow, TheIdleHookRunsOnIdleTimersOfTheActiveStackUnderTheBrowseTool)
{
    ZtStack* stack = AddStack("Main");
    stack->OpenWithMode(stack->GetRect(), 1);
    // Counts the idle messages waiting in the screen's queue for this stack; those of other
    // objects or with other names are passed over.
    auto queued_idles = [&] {
        int count = 0;
        for (uint32_t i = 0; i < m_screen.GetPendingMessageCount(); ++i) {
            const ZtPendingMessage& message = m_screen.GetPendingMessage(i);
            if (message.object == stack && ZtNameIsEqualToCaseless(message.name, g_nameIdle)) ++count;
        }
        return count;
    };
    s_idleRuns = 0;
    stack->SetIdleCallback(CountIdle);
    EXPECT_EQ(queued_idles(), 1) << "the first idle is queued at once";
    struct Case
    {
        bool active;
        uint32_t tool;
        int runs;
        int queued;
    };
    const Case kCases[] = {
        {false, kZtToolBrowse, 0, 0},
        {true, kZtToolPointer, 0, 0},
        {true, kZtToolBrowse, 1, 1},
    };
    for (const Case& c : kCases) {
        // Empties the queue before each row, so that what is counted after the timer was queued by
        // that timer.
        m_screen.CancelMessages(stack, g_nameIdle, nullptr);
        stack->SetState(kZtStackStateActive, c.active);
        g_tool = c.tool;
        s_idleRuns = 0;
        // The hook runs and the next idle is queued just when the stack is active and the browse
        // tool is chosen. Missing either one, the chain of idle timers ends.
        stack->Timer(g_nameIdle, nullptr);
        EXPECT_EQ(s_idleRuns, c.runs) << c.active << " " << c.tool;
        EXPECT_EQ(queued_idles(), c.queued) << "the hook alone keeps the idle timer going";
    }
    g_tool = kZtToolBrowse;
    // Removes what the last row queued before the stack is closed.
    m_screen.CancelMessages(stack, nullptr, nullptr);
    stack->Close();
}

struct Heard
{
    std::vector<uint32_t> codes;
};
// The context pointer given at the time of attaching says which listener is meant, so one function
// can serve several.
void Listen(void* context, ZtStack*, uint32_t code)
{
    static_cast<Heard*>(context)->codes.push_back(code);
}

TEST_F(StackWindow, AttachmentsAreKeptOnceHearOfAnExistingWindowAndCanBeRemoved)
{
    ZtStack* stack = AddStack("Main");
    Heard first, second;
    ASSERT_TRUE(stack->AddAttachment(Listen, &first));
    // The function and the context together identify an attachment. This pair is known already, so
    // the call succeeds and adds nothing; the single 3 below shows it.
    ASSERT_TRUE(stack->AddAttachment(Listen, &first));
    EXPECT_TRUE(first.codes.empty()) << "no window yet";
    stack->OpenWithMode(stack->GetRect(), 1);
    ASSERT_NE(stack->GetOwnWindow(), nullptr);
    // The open has sent codes of its own to the first listener; they are dropped so that the
    // notification below is compared alone.
    first.codes.clear();
    ASSERT_TRUE(stack->AddAttachment(Listen, &second));
    EXPECT_EQ(second.codes, (std::vector<uint32_t>{1})) << "told of the window at once";
    stack->NotifyAttachments(3);
    EXPECT_EQ(first.codes, (std::vector<uint32_t>{3})) << "the same pair twice is one attachment";
    stack->RemoveAttachment(Listen, &first);
    stack->NotifyAttachments(3);
    EXPECT_EQ(first.codes, (std::vector<uint32_t>{3}));
    // The 1 came when it was attached, and the two 3s from the two calls. The first listener has
    // just one 3, as it was removed between them.
    EXPECT_EQ(second.codes, (std::vector<uint32_t>{1, 3, 3}));
    // The listeners are locals of this test and must be detached before they go, since the stack
    // lives on until the fixture is torn down.
    stack->RemoveAttachment(Listen, &second);
    stack->Close();
}

TEST_F(StackWindow, FocusingAnObjectTakesTheFocusFromAnotherStackAndFocusesTheWindow)
{
    auto add_button = [](ZtStack* stack) {
        auto* button = new ZtButton;
        button->StoreId(stack->NewId());
        button->SetOwner(stack);
        // The button must take part in the traversal to be able to receive the focus.
        button->ChangeFlags(kZtObjectFlagTraversal, true);
        stack->AppendControl(button);
        stack->GetCard()->AddObject(button);
        return button;
    };
    ZtStack* first = AddStack("First");
    ZtStack* second = AddStack("Second");
    ZtButton* one = add_button(first);
    ZtButton* two = add_button(second);
    first->OpenWithMode(first->GetRect(), 1);
    second->OpenWithMode(second->GetRect(), 1);
    first->KeyboardFocus();
    first->FocusObject(one);
    EXPECT_EQ(first->GetCard()->GetFocused(), one);
    // Forgets the windows focused so far, so that the one entry expected below stems from the
    // second stack.
    m_screen.focused_windows.clear();
    second->FocusObject(two);
    EXPECT_EQ(second->GetCard()->GetFocused(), two);
    EXPECT_EQ(first->GetCard()->GetFocused(), nullptr) << "the other stack's control lost the focus";
    EXPECT_EQ(m_screen.focused_windows, (std::vector<ZtWindowRef>{second->GetWindow()}));
    // Without an object only the window takes the focus; a hidden stack's window does not.
    second->FocusObject(nullptr);
    // The control keeps the focus within its card; asking without an object adds a request for the
    // window and nothing else.
    EXPECT_EQ(second->GetCard()->GetFocused(), two);
    EXPECT_EQ(m_screen.focused_windows.size(), 2u);
    second->ChangeFlags(kZtObjectFlagVisible, false);
    second->FocusObject(nullptr);
    EXPECT_EQ(m_screen.focused_windows.size(), 2u);
    // Made visible again before the close, so the stack ends as it began.
    second->ChangeFlags(kZtObjectFlagVisible, true);
    second->Close();
    first->Close();
}

TEST_F(StackWindow, CardPlacementByCardIdFallsBackToTheCurrentCard)
{
    ZtStack* stack = AddStack("Main");
    ZtCard* first = stack->GetCards();
    ZtCard* second = static_cast<ZtCard*>(first->Next());
    uint32_t background = stack->GetControls()->GetId();
    struct Case
    {
        ZtCard* current;
        uint32_t card_id;
        bool placed;
    };
    // The background is on the first card alone, so the answer tells which card was looked at. A
    // known id is used whatever card is current; 0 and an unknown id both mean the current card.
    const Case kCases[] = {
        {first, second->GetId(), false},
        {second, first->GetId(), true},
        {first, 0, true},
        {second, 0, false},
        {first, 9999, true}, // no such card: the current one
        {second, 9999, false},
    };
    for (const Case& c : kCases) {
        stack->SetCard(c.current);
        EXPECT_EQ(stack->CardPlacesObject(c.card_id, background), c.placed) << c.card_id;
    }
    // An id that belongs to no object is placed on no card.
    EXPECT_FALSE(stack->CardPlacesObject(0, 4242));
}

TEST_F(StackWindow, LinkAttributesAreTheStacksOwnElseTheEnginesSettings)
{
    ZtStack* stack = AddStack("Main");
    ZtColor saved = g_linkColor;
    bool saved_underline = g_underlineLinks;
    // The three parts differ, so a mix-up of red, green and blue would show in the green value
    // compared below.
    g_linkColor = ZtColor{1, 2, 3};
    g_underlineLinks = true;
    EXPECT_EQ(stack->GetLinkAttributes().color.green, 2);
    EXPECT_EQ(stack->GetLinkAttributes().underline, 1);
    g_underlineLinks = false;
    EXPECT_EQ(stack->GetLinkAttributes().underline, 0) << "the engine's settings are read afresh";
    auto* own = new ZtStackLinkAttributes{};
    own->color = ZtColor{7, 8, 9};
    own->underline = 1;
    stack->SetLinkAttributes(own);
    // The same object comes back, not a copy, and it is used although the engine's settings say
    // otherwise.
    EXPECT_EQ(&stack->GetLinkAttributes(), own);
    // Takes the stack's own attributes away again. The object was handed to the stack, so the test
    // does not delete it.
    stack->SetLinkAttributes(nullptr);
    g_linkColor = saved;
    g_underlineLinks = saved_underline;
}

TEST_F(StackWindow, ShowingInvisiblesRedrawsOnlyWhenWhatAppliesChanges)
{
    ZtStack* stack = AddStack("Main");
    stack->OpenWithMode(stack->GetRect(), 1);
    bool saved = g_showInvisibles;
    struct Case
    {
        bool global;
        uint8_t from, to;
        bool redraws;
    };
    // 0 follows the global setting, 1 shows and 2 hides. What counts is whether the result
    // changes: with the global on, going from 0 to 1 shows the invisibles before and after, so
    // nothing is redrawn, while going from 0 to 2 hides them.
    const Case kCases[] = {
        {false, 0, 1, true},  {false, 0, 2, false}, {true, 0, 2, true},
        {true, 0, 1, false},  {true, 2, 0, true},   {false, 1, 2, true},
    };
    for (const Case& c : kCases) {
        g_showInvisibles = c.global;
        stack->SetShowInvisibles(c.from);
        // Carries out the redraw that setting the start value may have asked for. Left pending, it
        // would look like one caused by the change under test.
        stack->ApplyPendingUpdates();
        ASSERT_FALSE(stack->IsViewPending());
        stack->SetShowInvisibles(c.to);
        EXPECT_EQ(stack->GetShowInvisibles(), c.to);
        EXPECT_EQ(stack->IsViewPending(), c.redraws) << c.global << " " << int(c.from) << " to " << int(c.to);
    }
    g_showInvisibles = saved;
    stack->SetShowInvisibles(0);
    stack->Close();
}

} // namespace
