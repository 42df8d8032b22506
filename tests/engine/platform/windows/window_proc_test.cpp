// Virtual keys as engine key codes, and AltGr kept out of the modifiers; the window procedure's
// messages as the stacks and the engine's state see them: a cancelled mode and a lost capture end an
// engine menu, minimising and restoring, the third click, the frame's mouse moves, the keyboard
// layout's code page, the engine's own window order and the hand-over of a relaunch.

#include "engine/platform/windows/window_proc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/relaunch.h"
#include "engine/platform/windows/status_icon.h"
#include "engine/platform/windows/theme.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "platform/win32/include/zt_win32_window_messages.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

// The second value of a case is the message's lParam, where Windows sets bit 24 for an extended
// key. That bit alone separates the two Enter keys: VK_RETURN without it gives 0xFF0D, with it
// 0xFF8D. Printing keys give their unshifted character, so 'A' becomes 'a'. Key 0x07 yields 0,
// while 0xE5 comes back unchanged.
TEST(WindowsTranslateKeyTest, KeysBecomeTheirEngineCodes)
{
    struct Case
    {
        uint32_t key;
        uint32_t data;
        uint32_t code;
    };
    const Case kCases[] = {
        {'A', 0, 'a'},
        {'5', 0, '5'},
        {VK_RETURN, 0, 0xFF0D},
        {VK_RETURN, 1u << 24, 0xFF8D},
        {VK_F1 + 2, 0, 0xFFC0},
        {VK_NUMPAD0 + 2, 0, 0xFFB2},
        {VK_OEM_PERIOD, 0, '.'},
        {VK_OEM_7, 0, '\''},
        {VK_DELETE, 0, 0xFFFF},
        {VK_ESCAPE, 0, 0xFF1B},
        {VK_LEFT, 1u << 24, 0xFF51},
        {0x07, 0, 0},
        {0xE5, 0, 0xE5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ZtWindowsTranslateKey(c.key, c.data), c.code);
    }
}

TEST(WindowsTranslateKeyTest, AltGrIsNotReportedAsControlAndAlt)
{
    // Replayed keys keep the modifiers they were stored with; AltGr takes Control and Alt away.
    g_windowsEventContext->live = false;
    // An ordinary key goes through before the modifiers are set up, as it does again further down,
    // so that the part under test starts from a plain key and not from an AltGr sequence.
    ZtWindowsTranslateKey('X', 0);
    // All three modifier bits are set, 7 in total. The translation has to take away 2 and 4 and
    // leave 1, which shows that it removes just the Control and Alt bits and does not clear the
    // whole state.
    g_modifierState = 2 | 4 | 1;
    ZtWindowsTranslateKey(VK_CONTROL, 0);
    // Windows reports AltGr as a Control press followed by the extended Alt key, so the order of
    // these two calls and bit 24 in the second are what make the pair an AltGr.
    ZtWindowsTranslateKey(VK_MENU, 1u << 24);
    EXPECT_EQ(ZtWindowsTranslateKey('Q', 0), uint32_t('q'));
    EXPECT_EQ(g_modifierState, 1);

    // Once both are released AltGr is over: an ordinary Control with Alt stays as it is.
    g_modifierState = 0;
    // This key arrives with no modifiers held, which is what ends the AltGr seen above. Without it
    // the next 2 | 4 could still be taken for AltGr and be removed.
    ZtWindowsTranslateKey('X', 0);
    g_modifierState = 2 | 4;
    ZtWindowsTranslateKey('Q', 0);
    EXPECT_EQ(g_modifierState, 2 | 4);
    g_modifierState = 0;
}

using Log = std::vector<std::string>;
// One log shared by all the recorders, so the order of calls across stacks and cards can be
// compared as well as their content. Tests clear it just before the step they look at.
Log s_log;

// Logs the input a stack or card is given, and the messages sent to it with their parameters.
template <typename Base> class Recorder : public Base
{
public:
    bool MouseMove(int32_t x, int32_t y) override
    {
        return Note("move " + std::to_string(x) + "," + std::to_string(y));
    }
    // The input handlers log and answer true without running the base class, so the stacks and
    // cards do none of their own input handling here.
    bool MouseDown(uint16_t button) override { return Note("down " + std::to_string(button)); }
    bool MouseUp(uint16_t button, bool) override { return Note("up " + std::to_string(button)); }
    bool MouseDoubleDown(uint16_t button) override { return Note("doubledown " + std::to_string(button)); }
    bool MouseDoubleUp(uint16_t button) override { return Note("doubleup " + std::to_string(button)); }
    bool KeyDown(ZtStringRef text, uint32_t key) override
    {
        // The size of the key's text is logged, not the text itself, followed by the key code. A
        // typed x reads "keydown 1 120"; a key that makes no character has size 0.
        return Note("keydown " + std::to_string(ZtTestText(text).size()) + " " + std::to_string(key));
    }
    bool KeyUp(ZtStringRef text, uint32_t key) override
    {
        return Note("keyup " + std::to_string(ZtTestText(text).size()) + " " + std::to_string(key));
    }
    void BeginDrag() override { Note("drag"); }
    void MouseLeave() override
    {
        Note("leave");
        // Unlike the other input handlers this one also runs the base class, so the stack's own
        // work on leaving is still done.
        Base::MouseLeave();
    }
    // Builds one line from the message name and its parameters, each value read as a string and
    // put in brackets, such as "first relaunch [app] [-x]". Nothing is passed on to the base
    // class, so no script runs, and the status returned is the one the test picks.
    uint32_t Message(ZtNameRef name, ZtParameter* parameters, bool, bool, bool) override
    {
        std::string line = ZtTestText(ZtNameGetString(name));
        for (ZtParameter* p = parameters; p != nullptr; p = p->GetNext())
            line += " [" + ZtTestText(static_cast<ZtStringRef>(p->GetValue())) + "]";
        Note(line);
        // Without a callback each message counts as not handled. The callback runs after the line
        // is logged, so the log shows the message whatever status it returns.
        return on_message ? on_message() : kZtExecStatusNotHandled;
    }
    bool Note(const std::string& what)
    {
        s_log.push_back(label + " " + what);
        return true;
    }
    // Begins every line of this recorder. AddStack gives a stack its own name and its card that
    // name with "-card", which is how a test tells which of the two was reached.
    std::string label;
    std::function<uint32_t()> on_message;
};

using RecordedStack = Recorder<ZtStack>;
using RecordedCard = Recorder<ZtCard>;

// An opened Windows screen (no display needed) with the dispatcher, the open stacks and two
// recorded stacks, each with a window of the engine's class.
class WindowProcTest : public testing::Test
{
protected:
    // The order matters: the names exist before the result variable takes one, the dispatcher and
    // the open stacks are in their globals before the screen opens, and the screen is open before
    // AddStack wraps windows in it.
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtDeletionPoolInitialize();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        s_log.clear();
        g_dispatcher = &m_dispatcher;
        g_openStacks = &m_open_stacks;
        ASSERT_TRUE(m_screen.Open());
        g_screen = &m_screen;
        m_first = AddStack("first", 10);
        m_second = AddStack("second", 20);
        // Creating and showing windows leaves messages behind. They are dispatched here and their
        // log lines dropped, so each test begins with an empty log and with no button or modifier
        // held.
        Drain();
        s_log.clear();
        g_modifierState = 0;
        g_buttonState = 0;
    }
    // Takes things down roughly in reverse. The stacks leave the open list before their windows
    // go, the screen closes after the windows, and the names go last because the result variable
    // was created with one.
    void TearDown() override
    {
        g_mouseStack = nullptr;
        g_defaultStack = nullptr;
        m_open_stacks.RemoveStack(m_first);
        m_open_stacks.RemoveStack(m_second);
        // DestroyWindow calls the window procedure before it returns, so the screen and the other
        // globals must still be in place at this point.
        for (HWND window : m_windows)
            ::DestroyWindow(window);
        Drain();
        m_dispatcher.Close();
        m_screen.Close(true);
        g_screen = nullptr;
        ZtDeletionPoolFinalize();
        ZtEngineFreeScriptRings();
        g_openStacks = nullptr;
        g_dispatcher = nullptr;
        g_modifierState = 0;
        g_buttonState = 0;
        // Single tests change these two settings and do not put them back themselves, so they are
        // reset here for whichever test runs next.
        g_raiseWindows = false;
        g_allowInlineInput = true;
        ZtExecErrors.Clear();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtEngineReleaseNames();
    }
    // Empties this thread's queue by handing each message straight to its window, past the
    // screen's own pump. There is no TranslateMessage, so key messages would make no characters
    // here.
    static void Drain()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // The same value serves as x and y, and each window is 80 by 60. The first therefore covers
    // 10,10 to 90,70 and the second 20,20 to 100,80. Tests rely on this: 50,50 lies in both, 15,15
    // only in the first, 95,75 only in the second and 3,3 in neither.
    RecordedStack* AddStack(const char* label, int x)
    {
        // A visible popup without a frame: its client area is the whole window, and
        // WindowFromPoint, which passes over hidden windows, can find it.
        HWND window = CreateWindowExA(0, "ZtWinClass", label, WS_POPUP | WS_VISIBLE, x, x, 80, 60, nullptr,
                                      nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        m_windows.push_back(window);
        ZtWindowRef record = nullptr;
        EXPECT_TRUE(m_screen.WrapWindowId(reinterpret_cast<uintptr_t>(window), record));
        auto* stack = new RecordedStack;
        stack->label = label;
        stack->SetWindow(record);
        auto* card = new RecordedCard;
        card->label = std::string(label) + "-card";
        stack->AppendCard(card);
        stack->SetCard(card, false, false);
        m_dispatcher.AddMainStack(stack);
        m_open_stacks.AddStack(stack, false);
        return stack;
    }
    HWND WindowOf(ZtStack* stack)
    {
        return static_cast<HWND>(m_screen.GetNativeWindowHandle(stack->GetOwnWindow()));
    }
    // The message as the pump hands it over from the Windows queue.
    LRESULT Live(HWND window, UINT message, WPARAM wparam, LPARAM lparam, uint32_t key_state = 2)
    {
        // The context lives only for this call, and the former one is put back afterwards. The
        // procedure is called directly, so its effects are complete on return and pointers passed
        // in lparam need only last as long as the call. Messages Windows sends from inside the
        // call see the same context.
        ZtWindowsEventContext context{true, false, false, false, true, key_state, 0};
        ZtWindowsEventContext* saved = g_windowsEventContext;
        g_windowsEventContext = &context;
        LRESULT result = ZtWindowsScreen::WindowProc(window, message, wparam, lparam);
        g_windowsEventContext = saved;
        return result;
    }

    ZtDispatcher m_dispatcher;
    ZtStackList m_open_stacks;
    ZtWindowsScreen m_screen;
    std::vector<HWND> m_windows;
    RecordedStack* m_first = nullptr;
    RecordedStack* m_second = nullptr;
};

TEST_F(WindowProcTest, ACancelledModeOrALostCaptureEndsTheEngineMenuWithEscape)
{
    struct Case
    {
        const char* what;
        bool grabbed;
        bool pressed_before;
        UINT message;
        Log log;
    };
    // The text has size 1 and 0xFF1B is 65307, so the press is logged as "first keydown 1 65307".
    const std::string escape = "1 " + std::to_string(0xFF1B);
    const Case kCases[] = {
        {"cancel while grabbed",
         true,
         false,
         WM_CANCELMODE,
         {"first keydown " + escape, "first keyup " + escape, "first move -1,-1"}},
        {"cancel without a grab", false, false, WM_CANCELMODE, {}},
        {"capture lost while grabbed",
         true,
         true,
         WM_CAPTURECHANGED,
         {"first up 1", "first keydown " + escape, "first keyup " + escape, "first leave"}},
        {"capture lost without a grab", false, true, WM_CAPTURECHANGED, {}},
    };
    HWND window = WindowOf(m_first);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.pressed_before) {
            Live(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            Live(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
            // The release gave up the capture; a press with the menu's grab still pending keeps it.
            Live(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        }
        // The grab is set after the presses, so they run without it and only the message under
        // test meets it.
        m_screen.SetPointerGrabbed(c.grabbed);
        s_log.clear();
        Live(window, c.message, 0, 0);
        // In the lost capture case the held button is released first, then Escape is pressed and
        // released and the mouse leaves. A cancelled mode, with no button down, ends with a move
        // to -1,-1 instead.
        EXPECT_EQ(s_log, c.log);
        EXPECT_FALSE(m_screen.IsPointerGrabbed());
        // ReleaseCapture makes Windows send another WM_CAPTURECHANGED, which does no harm to the
        // next case because the grab is already gone. The last press never got its WM_LBUTTONUP,
        // so the button state is cleared by hand.
        ReleaseCapture();
        g_buttonState = 0;
    }
}

TEST_F(WindowProcTest, MinimisingAndRestoringTellTheStackOnceEachWay)
{
    HWND window = WindowOf(m_first);
    struct Step
    {
        WPARAM kind;
        bool iconified;
        Log log;
    };
    // Each size message is sent twice. The second finds the stack already in that state and must
    // send nothing, so scripts hear of a change and not of every WM_SIZE.
    const Step kSteps[] = {
        {SIZE_MINIMIZED, true, {"first-card iconifyStack"}},
        {SIZE_MINIMIZED, true, {}},
        {SIZE_RESTORED, false, {"first-card uniconifyStack"}},
        {SIZE_RESTORED, false, {}},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.kind);
        s_log.clear();
        Live(window, WM_SIZE, step.kind, MAKELPARAM(80, 60));
        // Sizing may log other lines too, so only the two messages in question are kept. The text
        // "conifyStack" is found in both iconifyStack and uniconifyStack.
        Log messages;
        for (const std::string& line : s_log)
            if (line.find("conifyStack") != std::string::npos) messages.push_back(line);
        EXPECT_EQ(messages, step.log);
        EXPECT_EQ(m_first->IsIconicFlag(), step.iconified);
    }
    // A move of a minimised window only tells the stack it is iconic.
    ShowWindow(window, SW_MINIMIZE);
    // The real minimising above has run the window procedure already; what it logged is dropped so
    // that only the move is judged. The comparison is then with the whole log, so a further
    // message would fail the test.
    s_log.clear();
    Live(window, WM_MOVE, 0, 0);
    EXPECT_EQ(s_log, (Log{"first-card iconifyStack"}));
    EXPECT_TRUE(m_first->IsIconicFlag());
}

TEST_F(WindowProcTest, APressSoonAfterADoubleClickAndCloseToItIsAFurtherMultipleClick)
{
    struct Case
    {
        const char* what;
        int x;
        DWORD later;
        bool multiple;
    };
    // Both limits are exclusive. A press 2 pixels away and 10 later counts, but one exactly at the
    // double click distance, or exactly at the interval, no longer does.
    const Case kCases[] = {
        {"close and soon", 12, 10, true},
        {"too far", 10 + int(g_doubleClickDistance), 10, false},
        {"too late", 12, g_doubleClickInterval, false},
    };
    HWND window = WindowOf(m_first);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        g_eventTime = 1000;
        Live(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        Live(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        // Windows reports the second press of a double click as WM_LBUTTONDBLCLK but the third as
        // a plain WM_LBUTTONDOWN, so the procedure has to recognise a further click itself from
        // the time and place of this one.
        Live(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
        Live(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        g_eventTime = 1000 + c.later;
        Live(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, 10));
        EXPECT_EQ(g_windowsIsDoubleClick, c.multiple);
        Live(window, WM_LBUTTONUP, 0, MAKELPARAM(c.x, 10));
        // Without a double click before it no press is a multiple one.
        g_eventTime += 1;
        Live(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, 10));
        EXPECT_FALSE(g_windowsIsDoubleClick);
        Live(window, WM_LBUTTONUP, 0, MAKELPARAM(c.x, 10));
    }
}

TEST_F(WindowProcTest, TheFramesMouseMoveTellsTheStackUnderTheMouseItLeft)
{
    HWND window = WindowOf(m_first);
    Live(window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(g_mouseStack, m_first);
    s_log.clear();
    // The pointer goes from the client area to the frame, which the stack must hear as leaving.
    // The log has to hold that one line and no move.
    Live(window, WM_NCMOUSEMOVE, 0, MAKELPARAM(90, 5));
    EXPECT_EQ(s_log, (Log{"first leave"}));
    // The frame's moves themselves reach no stack.
    s_log.clear();
    Live(window, WM_NCMOUSEMOVE, 0, MAKELPARAM(91, 5));
    for (const std::string& line : s_log)
        EXPECT_EQ(line.find("move"), std::string::npos) << line;
}

TEST_F(WindowProcTest, TheKeyboardLayoutsLanguageGivesTheInputCodePage)
{
    struct Case
    {
        LPARAM language;
        uint32_t code_page;
    };
    // The whole language identifier counts, not just its primary language: 0x0804 and 0x0404 share
    // the low ten bits, 0x004, and still need different code pages, 936 and 950.
    const Case kCases[] = {{0x0411, 932}, {0x0419, 1251}, {0x0408, 1253},
                           {0x0804, 936}, {0x0404, 950},  {0x0409, 1252}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.language);
        Live(m_screen.GetHiddenWindow(), WM_INPUTLANGCHANGE, 0, c.language);
        EXPECT_EQ(m_screen.GetInputCodePage(), c.code_page);
    }
}

TEST_F(WindowProcTest, WindowsKeepTheOrderOfTheOpenStacks)
{
    // The open stacks list the first in front of the second.
    const POINT overlap{50, 50};
    HWND first = WindowOf(m_first), second = WindowOf(m_second);
    struct Case
    {
        const char* what;
        bool raise_windows;
        UINT flags;
        HWND on_top;
        ZtStack* front;
    };
    const Case kCases[] = {
        // Put on top without activation, the second stays behind the stack in front of it.
        {"not activated", false, SWP_NOACTIVATE, first, m_first},
        {"not activated, raising windows", true, SWP_NOACTIVATE, first, m_first},
        // Activated, it comes to the front of the open stacks and its window on top.
        {"activated", false, 0, second, m_second},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the first stack in front, both in the list and on the screen,
        // since the case before may have swapped them.
        m_open_stacks.MoveToTop(m_first);
        SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // Stops the test here if some other window covers the point, as the checks below would
        // then say nothing about the engine's ordering.
        ASSERT_EQ(WindowFromPoint(overlap), first);
        g_raiseWindows = c.raise_windows;
        // SetWindowPos runs the window procedure before it returns, so the engine has had its
        // chance to change the requested order and the result can be read at once.
        SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | c.flags);
        EXPECT_EQ(WindowFromPoint(overlap), c.on_top);
        EXPECT_EQ(m_open_stacks.GetStackAt(0), c.front);
    }
    // A "systemwindow" stack is left to the system.
    m_open_stacks.MoveToTop(m_first);
    SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_second->ChangeFlags(kZtStackFlagDecorations, true);
    m_second->SetDecorations(0x100);
    // The same request as in the first case, which left the second window behind; this time it has
    // to end up on top.
    SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(WindowFromPoint(overlap), second);
}

TEST_F(WindowProcTest, TheBackdropStaysBehindTheStackWindowsWhereverItIsAskedToGo)
{
    m_screen.EnableBackdrop(false);
    HWND backdrop = m_screen.GetBackdropWindow();
    ASSERT_NE(backdrop, nullptr);
    HWND first = WindowOf(m_first);
    // A window of no stack over the corner only the second stack covers.
    HWND other = CreateWindowExA(0, "ZtWinClass", "other", WS_POPUP | WS_VISIBLE, 92, 72, 6, 6, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // Listed with the stack windows so that TearDown destroys it too. It covers 92,72 to 98,78,
    // inside the second window and outside the first, and lies on top because it was created last.
    m_windows.push_back(other);
    ASSERT_EQ(WindowFromPoint(POINT{95, 75}), other);
    // Activating the first stack places every stack window, the second right behind the first.
    SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(POINT{95, 75}), WindowOf(m_second));
    EXPECT_EQ(WindowFromPoint(POINT{15, 15}), first);
    // Raised or shown on top, the backdrop goes behind the stacks.
    for (UINT flags : {UINT(SWP_NOACTIVATE), UINT(0)}) {
        SetWindowPos(backdrop, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | flags);
        EXPECT_EQ(WindowFromPoint(POINT{15, 15}), first) << flags;
        EXPECT_EQ(WindowFromPoint(POINT{3, 3}), backdrop) << flags;
    }
    m_screen.DisableBackdrop(false);
}

TEST_F(WindowProcTest, LeavingAndComingBackHidesAndShowsTheBackdropAndTheTaskbar)
{
    HWND hidden = m_screen.GetHiddenWindow();
    // The application counts as active from the start, so the first step below is a real change to
    // inactive.
    Live(hidden, WM_ACTIVATEAPP, TRUE, 0);
    m_screen.EnableBackdrop(false);
    HWND backdrop = m_screen.GetBackdropWindow();
    ASSERT_NE(backdrop, nullptr);
    // The stack windows in the order of the open stacks.
    SetWindowPos(WindowOf(m_first), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    struct Step
    {
        bool hide_backdrop;
        WPARAM active;
        bool visible;
    };
    // Only the third step hides the backdrop, since hiding needs both the setting and the
    // application going away. The fourth shows that coming back makes it visible again.
    const Step kSteps[] = {
        {false, FALSE, true},
        {false, TRUE, true}, // without "hidebackdrop" it stays
        {true, FALSE, false},
        {true, TRUE, true},
    };
    for (const Step& step : kSteps) {
        g_hideBackdrop = step.hide_backdrop;
        Live(hidden, WM_ACTIVATEAPP, step.active, 0);
        EXPECT_EQ(IsWindowVisible(backdrop) != FALSE, step.visible) << step.hide_backdrop << step.active;
    }
    // Shown again, behind the stacks.
    EXPECT_EQ(WindowFromPoint(POINT{15, 15}), WindowOf(m_first));
    // TearDown does not reset this setting, so the test does it.
    g_hideBackdrop = false;
    m_screen.DisableBackdrop(false);

    // The engine keeps counting the taskbar as hidden across the round trip, and the working areas
    // are the displays again once the application is back.
    m_screen.HideTaskbar();
    for (WPARAM active : {WPARAM(FALSE), WPARAM(TRUE)}) {
        Live(hidden, WM_ACTIVATEAPP, active, 0);
        EXPECT_TRUE(m_screen.IsTaskbarHidden()) << active;
    }
    const ZtDisplayInfo* displays = nullptr;
    ASSERT_GT(m_screen.GetDisplays(false, displays), 0u);
    // With the taskbar hidden the work area has the full height of the display, which is how the
    // test sees that the areas were worked out again after the return.
    EXPECT_EQ(displays[0].workarea.height, displays[0].viewport.height);
    m_screen.ShowTaskbar();
    EXPECT_FALSE(m_screen.IsTaskbarHidden());
}

TEST_F(WindowProcTest, ARelaunchHandOverReachesTheFirstMainStackAsWords)
{
    struct Case
    {
        const char16_t* line;
        uint32_t status;
        const char* result;
        Log log;
        LRESULT answer;
    };
    // Words are split at spaces, quotes keep a space inside a word, and backslashes become
    // slashes. The double space and the empty pair of quotes add no word. The answer is 1 when the
    // message was handled and 0 when it was passed or not handled.
    const Case kCases[] = {
        {u"C:\\app.exe \"two words\"  a\\b",
         kZtExecStatusNormal,
         "Background",
         {"first relaunch [C:/app.exe] [two words] [a/b]"},
         1},
        // Without a window the default stack has nothing to bring forward: the answer is 1.
        {u"app -x", kZtExecStatusNormal, "", {"first relaunch [app] [-x]"}, 1},
        {u"app \"\" last", kZtExecStatusPassed, "", {"first relaunch [app] [last]"}, 0},
        {u"", kZtExecStatusNotHandled, "", {"first relaunch"}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line)));
        // The callback refers to the loop's case, so it must not outlive it: each turn replaces
        // it, and so does the assignment after the loop.
        m_first->on_message = [&] {
            ZtStringRef result = ZtTestString(c.result);
            g_resultVariable->SetValue(result);
            ZtValueRelease(result);
            return c.status;
        };
        std::u16string line = c.line;
        // The size is in bytes, two for each character and without a terminator, so "app" is
        // handed over as 6 bytes. The receiver cannot look for a closing zero.
        COPYDATASTRUCT data{kZtRelaunchCopyDataId, DWORD(line.size() * 2), line.data()};
        s_log.clear();
        // The two roles are kept apart: the first stack gets the message as the first main stack,
        // while the second is the default stack whose window may be brought forward.
        g_defaultStack = m_second;
        m_second->SetIconified(true);
        EXPECT_EQ(Live(m_screen.GetHiddenWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)),
                  c.answer);
        m_second->SetIconified(false);
        EXPECT_EQ(s_log, c.log);
        // The result is left empty.
        EXPECT_TRUE(g_resultVariable->IsEmptyValue());
    }
    // Taken in the foreground, the answer is the default stack's window.
    m_first->on_message = [] { return uint32_t(kZtExecStatusNormal); };
    ShowWindow(WindowOf(m_second), SW_HIDE);
    std::u16string app = u"app";
    COPYDATASTRUCT handed{kZtRelaunchCopyDataId, DWORD(app.size() * 2), app.data()};
    EXPECT_EQ(Live(m_screen.GetHiddenWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&handed)),
              LRESULT(reinterpret_cast<intptr_t>(WindowOf(m_second))));
    // Data of another kind is not a hand-over.
    std::u16string line = u"app";
    // The callback still answers normal, so if this were taken for a hand-over the answer would
    // not be 0.
    COPYDATASTRUCT other{1026, DWORD(line.size() * 2), line.data()};
    s_log.clear();
    EXPECT_EQ(Live(m_screen.GetHiddenWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&other)), 0);
    EXPECT_TRUE(s_log.empty());
}

// Counts how often it is unloaded and loaded again.
class CountingTheme : public ZtTheme
{
public:
    explicit CountingTheme(uint32_t id) : m_id(id) {}
    bool Load() override
    {
        ++loads;
        return true;
    }
    void Unload() override { ++unloads; }
    uint32_t GetThemeId() const override { return m_id; }
    int loads = 0, unloads = 0;

private:
    uint32_t m_id;
};

TEST_F(WindowProcTest, ASystemThemeChangeReloadsTheWindowsThemeOnce)
{
    struct Case
    {
        const char* what;
        uint32_t theme;
        bool hidden_window;
        UINT message;
        int reloads;
    };
    // Windows sends a theme change to every top-level window. Only the hidden window acts on it,
    // so one change gives one reload however many stacks are open. With theme 0 nothing is
    // reloaded.
    const Case kCases[] = {
        {"theme changed", 6, true, WM_THEMECHANGED, 1},
        {"colours changed", 6, true, WM_SYSCOLORCHANGE, 1},
        {"at a stack's window", 6, false, WM_THEMECHANGED, 0},
        {"plain drawing", 0, true, WM_THEMECHANGED, 0},
    };
    ZtTheme* saved = g_theme;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CountingTheme theme(c.theme);
        g_theme = &theme;
        EXPECT_EQ(Live(c.hidden_window ? m_screen.GetHiddenWindow() : WindowOf(m_first), c.message, 0, 0), 0);
        EXPECT_EQ(theme.unloads, c.reloads);
        EXPECT_EQ(theme.loads, c.reloads);
    }
    // The counting theme is a local of the loop and is gone by now, so the global must not keep
    // pointing at it.
    g_theme = saved;
}

TEST_F(WindowProcTest, InputForTheStackTheDebuggerIsStoppedInIsDropped)
{
    struct Case
    {
        UINT message;
        WPARAM wparam;
    };
    // The last two are the focus messages, which need not log anything at the running stack
    // either; the check below leaves them out for it.
    const Case kCases[] = {
        {WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'},   {WM_CHAR, 'a'},   {WM_LBUTTONDOWN, MK_LBUTTON},
        {WM_LBUTTONUP, 0}, {WM_MOUSEMOVE, 0}, {WM_SETFOCUS, 0}, {WM_KILLFOCUS, 0},
    };
    g_debugWindow = m_first->GetOwnWindow();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        // Each message goes to both stacks. The second is the control: its log shows that the same
        // message does reach a stack when the debugger is not stopped in it.
        for (RecordedStack* stack : {m_first, m_second}) {
            // The x of the message varies with its number, so the mouse move, at 3, is at another
            // place than the release before it, at 5.
            s_log.clear();
            // A character comes with its key press.
            Live(WindowOf(stack), c.message, c.wparam, MAKELPARAM(3 + int(c.message & 7), 4), 0);
            if (stack == m_first) {
                EXPECT_TRUE(s_log.empty()) << s_log.front();
            } else if (c.message != WM_SETFOCUS && c.message != WM_KILLFOCUS) {
                EXPECT_FALSE(s_log.empty());
            }
        }
        // The press at the second stack may hold the capture, which would affect the messages that
        // follow.
        ReleaseCapture();
    }
    // TearDown does not clear this, and input for a window still set here would go on being
    // dropped.
    g_debugWindow = nullptr;
    g_buttonState = 0;
}

TEST_F(WindowProcTest, PowerAndInputMethodMessagesAnswerAsTheSystemExpects)
{
    struct Case
    {
        UINT message;
        bool inline_input;
        LRESULT answer;
    };
    const Case kCases[] = {
        {WM_POWERBROADCAST, true, 1},  {WM_IME_STARTCOMPOSITION, true, 0}, {WM_IME_ENDCOMPOSITION, false, 0},
        {WM_IME_COMPOSITION, true, 0}, {kZtStatusIconMessage, true, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        // The setting is changed before each message and left as it is; TearDown puts it back.
        g_allowInlineInput = c.inline_input;
        EXPECT_EQ(Live(m_screen.GetHiddenWindow(), c.message, 0, 0), c.answer);
    }
}

// Key messages as the pump takes them from the Windows queue, with the characters they make.
TEST_F(WindowProcTest, HeldKeysRepeatAsPressAndReleasePairs)
{
    // Bit 30 says the key was already down, which marks a repeat. A release has bits 30 and 31
    // both set, hence the 3.
    const LPARAM repeat = LPARAM(1) | (LPARAM(1) << 30);
    const LPARAM release = LPARAM(1) | (LPARAM(3) << 30);
    struct Case
    {
        WPARAM key;
        uint32_t code;
    };
    const Case cases[] = {{'A', 'a'}, {VK_LEFT, 0xFF51}};
    for (const Case& c : cases) {
        s_log.clear();
        HWND window = WindowOf(m_first);
        for (LPARAM lparam : {LPARAM(1), repeat, repeat})
            ASSERT_TRUE(PostMessageW(window, WM_KEYDOWN, c.key, lparam));
        ASSERT_TRUE(PostMessageW(window, WM_KEYUP, c.key, release));
        bool abort = false, input = false;
        MSG waiting;
        // The message is only looked at here; HandleNextMessage takes it off the queue. The limit
        // of 200 turns ends the test even if handling keeps bringing new messages.
        for (int turn = 0; turn < 200 && PeekMessageW(&waiting, nullptr, 0, 0, PM_NOREMOVE); turn++)
            m_screen.HandleNextMessage(0, true, true, abort, input);
        const std::string text = c.code < 0xFF00 ? "1" : "0";
        const std::string down = "first keydown " + text + " " + std::to_string(c.code);
        const std::string up = "first keyup " + text + " " + std::to_string(c.code);
        // The last release carries the text of the key.
        Log keys;
        for (const std::string& line : s_log)
            if (line.find(" key") != std::string::npos) keys.push_back(line);
        // The first press gives a lone press, each of the two repeats a press with its release,
        // and letting go the last release: three of each, so they balance.
        EXPECT_EQ(keys, (Log{down, down, up, down, up, up})) << c.code;
    }
}

// A drag starts once the pointer has moved "dragdelta" pixels from the press, and only once.
TEST_F(WindowProcTest, ADragStartsOnceAtTheDragDelta)
{
    HWND window = WindowOf(m_first);
    Live(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    const struct
    {
        int x;
        bool drags;
    } moves[] = {{12, false}, {10 + g_dragDelta - 1, false}, {10 + g_dragDelta, true}, {30, false}};
    // The moves are along x only, so the distance is the difference from 10. One pixel short of
    // the delta starts nothing, exactly the delta does, and the move to 30 must not start a second
    // drag.
    for (const auto& move : moves) {
        s_log.clear();
        Live(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(move.x, 10));
        EXPECT_EQ(std::count(s_log.begin(), s_log.end(), "first drag"), move.drags ? 1 : 0) << move.x;
    }
    Live(window, WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
}

// Each wheel message is one key press of its direction, given to the card without a focused control.
TEST_F(WindowProcTest, AWheelNotchIsOneKeyPressOfItsDirection)
{
    // No mouse move has been sent, so the stack under the mouse is set by hand.
    g_mouseStack = m_first;
    const struct
    {
        UINT message;
        int16_t delta;
        uint32_t code;
    } cases[] = {{WM_MOUSEWHEEL, 120, 0xFF1D},
                 {WM_MOUSEWHEEL, -360, 0xFF1C},
                 {WM_MOUSEHWHEEL, 120, 0xFF1F},
                 {WM_MOUSEHWHEEL, -120, 0xFF1E}};
    for (const auto& c : cases) {
        s_log.clear();
        // The delta travels in the high word. Going through uint16_t keeps the sign of a negative
        // value from spreading: -360 becomes 0xFE98 and the parameter 0xFE980000. Although -360 is
        // three notches of 120, one key press is expected.
        Live(WindowOf(m_first), c.message, WPARAM(uint32_t(uint16_t(c.delta)) << 16), 0);
        EXPECT_EQ(s_log, (Log{"first-card keydown 0 " + std::to_string(c.code)})) << c.delta;
    }
}

TEST_F(WindowProcTest, ARepeatedCharacterIsTakenOneAtATime)
{
    s_log.clear();
    // The low word of lparam is the repeat count, here 3. One character is delivered at once and
    // the rest is parked for later.
    Live(WindowOf(m_first), WM_CHAR, 'x', 3, 0);
    EXPECT_EQ(s_log, (Log{"first keydown 1 120"}));
    std::vector<LPARAM> characters;
    const ZtParkedMessage* first = m_screen.GetParkedMessages();
    ASSERT_NE(first, nullptr);
    const ZtParkedMessage* entry = first;
    // The parked messages form a ring, so the walk ends on coming back to its start and needs at
    // least one entry, which the assertion above ensures.
    do {
        if (entry->message == WM_CHAR) characters.push_back(entry->lparam);
        entry = static_cast<const ZtParkedMessage*>(entry->Next());
    } while (entry != first);
    // A single parked character carries the remaining count, 3 less the 1 delivered, and not two
    // separate entries.
    EXPECT_EQ(characters, (std::vector<LPARAM>{2}));
}

} // namespace
