// The Windows screen: opening and closing, window records, beep properties, and the event wait with
// its parked input, mouse-click and abort-key tests, flushing and cross-thread messages.

#include "engine/platform/windows/windows_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_shell_items.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/stack_tree.h"
#include "tests/support/test_text.h"

namespace {

// Posts or sends Windows messages to a bare popup window and checks what an open ZtWindowsScreen
// parked, which globals changed and what card scripts logged. Input takes one of two paths: with
// dispatching off the screen parks it in a circular list, and with dispatching on a later call
// replays that list, one entry at a time, to the stack tied to the window. The tests share
// process-wide globals for buttons, modifiers, quitting and interrupts, so set-up and tear-down
// reset them between tests.
class WindowsScreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        screen_ = new ZtWindowsScreen;
        ASSERT_TRUE(screen_->Open());
        // Needs the screen open first: no class is registered here, so ZtWinClass has to exist by
        // now. The popup is 50 by 40 and has no frame, so its surface holds columns 0 to 49 and
        // rows 0 to 39, which the CopyArea tests index directly.
        window_ = CreateWindowExA(0, "ZtWinClass", "test", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(window_, nullptr);
        // Hands out whatever creating the window left queued, so that a test meets just the
        // messages it posts. The button and modifier globals are cleared after this, so nothing
        // handled here shows in them.
        Drain();
        g_buttonState = 0;
        g_modifierState = 0;
    }
    // The order matters: the window goes first, then what is left in the queue is dispatched while
    // the screen is still open, and then the screen is closed and deleted. A quit flag left raised
    // would end the waits of the next test.
    void TearDown() override
    {
        ::DestroyWindow(window_);
        Drain();
        screen_->Close(true);
        delete screen_;
        g_quitRequested = 0;
        g_interruptPending = false;
        g_allowInterrupts = true;
        g_buttonState = 0;
    }

    // Everything waiting in the Windows queue, handed to the window procedures.
    static void Drain()
    {
        MSG message;
        // PM_REMOVE makes the loop end at an empty queue, where GetMessage would block.
        // TranslateMessage is not called, so a key press drained here makes no WM_CHAR.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    // Takes what waits in the Windows queue without dispatching: the window procedure parks input.
    void ParkWaiting()
    {
        bool abort, input;
        MSG message;
        // PM_NOREMOVE just asks whether something waits. HandleNextMessage has to take the message
        // itself, or the loop would not end; its second argument turns dispatching off here and on
        // in the replay test.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE))
            screen_->HandleNextMessage(0, false, true, abort, input);
    }

    std::vector<uint32_t> Parked() const
    {
        std::vector<uint32_t> messages;
        const ZtParkedMessage* first = screen_->GetParkedMessages();
        // An empty list is a null head, which the loop below could not take, since it reads an
        // entry before testing it.
        if (first == nullptr) return messages;
        const ZtParkedMessage* entry = first;
        // The list is circular, so the walk ends on coming back to the head and not at a null.
        // With entries A and B it reads A, then B, whose Next is A again. Nothing is taken out.
        do {
            messages.push_back(entry->message);
            entry = static_cast<const ZtParkedMessage*>(entry->Next());
        } while (entry != first);
        return messages;
    }

    ZtWindowsScreen* screen_ = nullptr;
    // Null once a test has destroyed the window itself; TearDown's DestroyWindow call then merely
    // fails.
    HWND window_ = nullptr;
};

TEST_F(WindowsScreenTest, OpenMakesTheHiddenWindowAndCloseTakesItAway)
{
    HWND hidden = screen_->GetHiddenWindow();
    ASSERT_NE(hidden, nullptr);
    WCHAR title[16];
    // The returned length leaves out the terminator, so the seven letters of the title give 7.
    EXPECT_EQ(GetWindowTextW(hidden, title, 16), 7);
    EXPECT_EQ(std::u16string(title), u"Ztdummy");
    EXPECT_FALSE(IsWindowVisible(hidden));
    // The global follows the open state: it names this screen after Open and is null after Close.
    EXPECT_EQ(g_windowsScreen, screen_);
    EXPECT_TRUE(screen_->Close(true));
    EXPECT_FALSE(IsWindow(hidden));
    EXPECT_EQ(g_windowsScreen, nullptr);
    // Closing again does nothing; opening again works with the classes already there.
    EXPECT_TRUE(screen_->Close(true));
    // This also leaves TearDown an open screen to close.
    EXPECT_TRUE(screen_->Open());
}

TEST_F(WindowsScreenTest, BeepPropertiesAndFeatures)
{
    struct Case
    {
        uint32_t property;
        // 0 means that nothing is set, so the row reads what a new screen starts with.
        int32_t set;
        int32_t expected;
    };
    // Setting -1 does not bring back the starting value: property 38 starts at 440 and reads 1440
    // after -1, and 39 goes from 100 to 1000.
    const Case kCases[] = {
        {38, 0, 440}, {39, 0, 100}, {38, -1, 1440}, {39, -1, 1000}, {38, 880, 880}, {37, 5, 100},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.property);
        // A screen for each row, so that a value set by one cannot show in the next. It is not
        // opened, so beep properties have to work without Open.
        ZtWindowsScreen fresh;
        if (c.set != 0) fresh.SetBeepProperty(c.property, c.set);
        // No row expects 0, so a GetBeepProperty that wrote nothing would fail the check.
        int32_t value = 0;
        fresh.GetBeepProperty(c.property, value);
        EXPECT_EQ(value, c.expected);
    }
    // The version feature always holds; the system's dialogs only where the host has them (a display
    // and the dialog library), never without a user interface; nothing beyond them.
    EXPECT_TRUE(screen_->HasFeature(0));
    // Asked at run time, so the test holds on hosts with the dialogs and on hosts without them.
    const bool dialogs = ZtWin32HasSystemDialogs() != FALSE;
    for (uint32_t feature = 1; feature <= 3; ++feature)
        EXPECT_EQ(screen_->HasFeature(feature), dialogs);
    EXPECT_FALSE(screen_->HasFeature(4));
    // The fixture does not reset g_noUi, so the test puts it back itself. The checks in between
    // are EXPECT, not ASSERT, so a failure there still reaches the restore.
    const bool saved = g_noUi;
    g_noUi = true;
    for (uint32_t feature = 1; feature <= 3; ++feature)
        EXPECT_FALSE(screen_->HasFeature(feature));
    g_noUi = saved;
}

TEST_F(WindowsScreenTest, AWindowHasOneRecord)
{
    ZtWindowRef first = nullptr, second = nullptr;
    // Both calls must give the same ref, or state kept in the record, such as the scroll
    // invalidation set in later tests, could differ between two refs to one window.
    ASSERT_TRUE(screen_->WrapWindowId(reinterpret_cast<uintptr_t>(window_), first));
    ASSERT_TRUE(screen_->WrapWindowId(reinterpret_cast<uintptr_t>(window_), second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(screen_->GetWindowId(first), reinterpret_cast<uintptr_t>(window_));
    EXPECT_EQ(screen_->GetNativeWindowHandle(first), static_cast<void*>(window_));
    ZtWindowRef none = nullptr;
    // A failed lookup has to leave the output null as well as return false.
    EXPECT_FALSE(screen_->WrapWindowId(0x7654321, none));
    EXPECT_EQ(none, nullptr);

    screen_->OpenWindow(first, true);
    EXPECT_TRUE(IsWindowVisible(window_));
    screen_->CloseWindow(first);
    EXPECT_FALSE(IsWindowVisible(window_));
    screen_->DestroyWindow(first);
    EXPECT_FALSE(IsWindow(window_));
    // The handle is dead, and Windows may give its value to another window, so TearDown must not
    // use it.
    window_ = nullptr;
}

TEST_F(WindowsScreenTest, AWaitOfNoTimeMakesOnePassAndTheQuitFlagEndsIt)
{
    // A negative time counts as no time. Wait returns false because no quit ended it, and
    // g_waitDepth has to be back at 0 or a wait would seem to be still running.
    for (double seconds : {0.0, -3.0}) {
        EXPECT_FALSE(screen_->Wait(seconds, true, true));
        EXPECT_EQ(g_waitDepth, 0u);
    }
    // Raised before the call, so the 10 seconds need not pass; the true result tells the caller
    // that quitting ended the wait.
    g_quitRequested = 1;
    EXPECT_TRUE(screen_->Wait(10, true, false));
}

TEST_F(WindowsScreenTest, InputTakenWithoutDispatchingIsReplayedInOrderWithItsModifiers)
{
    ASSERT_TRUE(PostMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4)));
    ASSERT_TRUE(PostMessageW(window_, WM_KEYDOWN, VK_RETURN, 1));
    ASSERT_TRUE(PostMessageW(window_, WM_USER, 0, 0));
    ParkWaiting();
    // The character of the key is parked after it; the message that is no input went its way.
    EXPECT_EQ(Parked(), (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_KEYDOWN, WM_CHAR}));

    // A replay hands the stored modifiers back, one entry per call, oldest first.
    g_modifierState = 0;
    // Changes the modifiers stored with the oldest entry. g_modifierState was set to 0 just
    // before, so a 5 found there after the replay can only have come from the entry.
    const_cast<ZtParkedMessage*>(screen_->GetParkedMessages())->modifiers = 5;
    bool abort, input;
    // With dispatching on, the call takes the head of the parked list and leaves the rest for
    // later calls.
    EXPECT_TRUE(screen_->HandleNextMessage(0, true, true, abort, input));
    EXPECT_TRUE(input);
    EXPECT_EQ(g_modifierState, 5);
    EXPECT_EQ(Parked(), (std::vector<uint32_t>{WM_KEYDOWN, WM_CHAR}));
    // The parked entry holds a translated key code, 0xFF0D, and not the virtual key VK_RETURN,
    // which is 0x0D.
    EXPECT_EQ(screen_->GetParkedMessages()->key_code, 0xFF0Du);
    // Two entries are left and a wait of no time replays one of them, so two calls empty the list.
    EXPECT_FALSE(screen_->Wait(0, true, false));
    EXPECT_FALSE(screen_->Wait(0, true, false));
    EXPECT_TRUE(Parked().empty());
}

TEST_F(WindowsScreenTest, AMouseClickNeedsAPressAndItsRelease)
{
    ASSERT_TRUE(PostMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4)));
    // Starts as true, so that a call that leaves the output unwritten is noticed.
    bool clicked = true;
    // A press alone is no click, but it is not lost: bit 0 of g_buttonState goes up for button 1,
    // and the message stays parked until a release can pair with it. The return value is separate
    // from clicked and stays false even when a click is found.
    EXPECT_FALSE(screen_->GetMouseClick(1, clicked));
    EXPECT_FALSE(clicked);
    EXPECT_EQ(g_buttonState & 1, 1);
    EXPECT_EQ(Parked().size(), 1u);

    // The release of another button does not complete a click of button 1; it is parked behind the
    // press.
    ASSERT_TRUE(PostMessageW(window_, WM_RBUTTONUP, 0, MAKELPARAM(3, 4)));
    EXPECT_FALSE(screen_->GetMouseClick(1, clicked));
    EXPECT_FALSE(clicked);
    // The release is at 6,7 and the press was at 3,4: the two need not be at the same point.
    ASSERT_TRUE(PostMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(6, 7)));
    EXPECT_FALSE(screen_->GetMouseClick(1, clicked));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(g_buttonState & 1, 0);
    // The click took both its press and its release out of the list and left the other button's
    // release alone, so the call after this one finds no second click.
    EXPECT_EQ(Parked(), std::vector<uint32_t>{WM_RBUTTONUP});
    EXPECT_FALSE(screen_->GetMouseClick(1, clicked));
    EXPECT_FALSE(clicked);
}

TEST_F(WindowsScreenTest, FlushingEventsRemovesTheirKindOnly)
{
    struct Case
    {
        uint32_t kind;
        std::vector<uint32_t> left;
    };
    // Each row lists what survives the flush. Kind 3 takes the WM_CHAR along with its WM_KEYDOWN,
    // so a dropped key leaves no character behind, while kind 0 takes everything and kind 9
    // matches nothing posted here.
    const Case kCases[] = {
        {0, {}},
        {1, {WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SETFOCUS}},
        {3, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYUP, WM_SETFOCUS}},
        {4, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR, WM_SETFOCUS}},
        {7, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP}},
        {9, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SETFOCUS}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(PostMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, 0));
        ASSERT_TRUE(PostMessageW(window_, WM_LBUTTONUP, 0, 0));
        ASSERT_TRUE(PostMessageW(window_, WM_KEYDOWN, 'A', 1));
        // A key release has bits 30 and 31 set, for a key that was down and is going up, and a
        // repeat count of 1 in the low word.
        ASSERT_TRUE(PostMessageW(window_, WM_KEYUP, 'A', LPARAM(0xC0000001)));
        ASSERT_TRUE(PostMessageW(window_, WM_SETFOCUS, 0, 0));
        // The five messages are still in the Windows queue here, so the flush has to fetch them
        // too and park those it keeps. WM_CHAR was not posted: it comes from the press of A.
        screen_->FlushEvents(c.kind);
        EXPECT_EQ(Parked(), c.left);
        // Empties the list, so that the survivors of this row do not mix with the next.
        screen_->FlushEvents(0);
    }
}

TEST_F(WindowsScreenTest, TheAbortKeyAbortsOnlyWhenInterruptsAreAllowed)
{
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        g_allowInterrupts = allowed;
        g_interruptPending = false;
        // The alarm of 1 ms has run out by the end of the 3 ms sleep, before AbortKeyPressed is
        // asked.
        ZtSystemSetAlarm(0.001);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        ASSERT_TRUE(PostMessageW(window_, WM_KEYDOWN, VK_CANCEL, 1));
        // With interrupts allowed the call reports the abort itself; without them it returns false
        // and notes the key in g_interruptPending. So one of the two is true in each row, and the
        // key is not forgotten.
        EXPECT_EQ(screen_->AbortKeyPressed(), allowed);
        EXPECT_EQ(g_interruptPending, !allowed);
        // The key was taken: it does not abort twice.
        EXPECT_EQ(Parked(), std::vector<uint32_t>{});
        ZtSystemSetAlarm(0);
    }
}

TEST_F(WindowsScreenTest, AMessageAddedOnAnotherThreadWakesTheWait)
{
    ZtNameRef name = ZtNAME("later");
    std::thread adder([this, name] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Due 1000 seconds ahead, far beyond the 30 second wait, so the message is still pending
        // when it is counted and its delivery cannot be what ended the wait.
        screen_->AddMessage(nullptr, name, ZtSystemGetCurrentTime() + 1000, nullptr);
    });
    const double start = ZtSystemGetCurrentTime();
    // Lasts 30 seconds unless the other thread wakes it. The limit of 20 below tells the two apart
    // and still leaves room for a slow host.
    screen_->Wait(30, true, true);
    const double waited = ZtSystemGetCurrentTime() - start;
    // Joined before the checks: destroying a thread that is still joinable ends the program, and
    // the pending list should be read with no other thread at work on it.
    adder.join();
    EXPECT_LT(waited, 20.0);
    ASSERT_EQ(screen_->GetPendingMessageCount(), 1u);
    EXPECT_EQ(screen_->GetPendingMessage(0).name, name);
    screen_->RemovePendingMessageAt(0, true);
}

TEST_F(WindowsScreenTest, CopyingAWindowOntoItselfScrollsIt)
{
    ZtWindowRef record = nullptr;
    ASSERT_TRUE(screen_->WrapWindowId(reinterpret_cast<uintptr_t>(window_), record));
    struct Case
    {
        int16_t x, y; // where the area's corner goes
        bool invalidate;
        int column;        // a column of the destination row 5
        uint32_t expected; // the source column now shown there
        RECT update;
    };
    // The area is columns 10 to 29 of rows 0 to 19; each pixel holds its column.
    const Case kCases[] = {
        {15, 0, true, 20, 15, {10, 0, 15, 20}},
        {5, 0, true, 5, 10, {25, 0, 30, 20}},
        {10, 8, false, 12, 12, {0, 0, 0, 0}},
        {45, 0, true, 49, 14, {10, 0, 30, 20}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.x);
        void* bits = nullptr;
        ASSERT_NE(ZtWin32GetWindowSurface(window_, &bits), nullptr);
        uint32_t* pixels = static_cast<uint32_t*>(bits);
        // Pixels are 32 bits each and 50 to a row, so a pixel is at row * 50 + column. They are
        // filled again for each case because the copy before moved them.
        for (int row = 0; row < 40; ++row)
            for (int column = 0; column < 50; ++column)
                pixels[row * 50 + column] = uint32_t(column);
        // Clears the update region, so that what GetUpdateRect reports comes from this copy alone.
        ValidateRect(window_, nullptr);
        screen_->SetScrollInvalidation(record, c.invalidate);
        // Function 3 is the plain copy. Source and destination overlap in the first three rows,
        // and copying in the wrong direction would read pixels already overwritten: moving right
        // by 5 from the left end would put 10, not 15, into column 20.
        screen_->CopyArea(record, record, ZtRectangle{10, 0, 20, 20}, c.x, c.y, 3);
        EXPECT_EQ(pixels[(5 + c.y) * 50 + c.column], c.expected);
        RECT update;
        // With nothing to update the rectangle comes back as all zeros, which the case without
        // invalidation expects.
        GetUpdateRect(window_, &update, FALSE);
        EXPECT_EQ(update.left, c.update.left);
        EXPECT_EQ(update.right, c.update.right);
        EXPECT_EQ(update.bottom, c.update.bottom);
    }
}

TEST_F(WindowsScreenTest, CopyingCombinesSourceAndDestinationByTheDrawingFunction)
{
    ZtWindowRef record = nullptr;
    ASSERT_TRUE(screen_->WrapWindowId(reinterpret_cast<uintptr_t>(window_), record));
    screen_->SetScrollInvalidation(record, false);
    // In the low byte, 11110000 against 11001100 covers the four possible pairs of a source and a
    // destination bit, so the sixteen functions give sixteen different results and a mix-up of two
    // cannot pass.
    const uint32_t s = 0x00F0F0F0u, d = 0x00CC00CCu;
    // Indexed by the drawing function. Function 6, for example, is s ^ d, whose low byte is 0xF0 ^
    // 0xCC = 0x3C.
    const uint32_t kExpected[16] = {0,     s & d,  s & ~d,   s,          ~s & d, d,
                                    s ^ d, s | d,  ~(s | d), ~(s ^ d),   ~d,     s | ~d,
                                    ~s,    ~s | d, ~(s & d), 0xFFFFFFFFu};
    for (uint32_t function = 0; function < 16; ++function) {
        SCOPED_TRACE(function);
        void* bits = nullptr;
        ASSERT_NE(ZtWin32GetWindowSurface(window_, &bits), nullptr);
        uint32_t* pixels = static_cast<uint32_t*>(bits);
        // The source is rows 0 to 9 of columns 0 to 9; the destination the same square at (30, 20).
        for (int row = 0; row < 40; ++row)
            for (int column = 0; column < 50; ++column)
                pixels[row * 50 + column] = row < 10 && column < 10 ? s : d;
        screen_->CopyArea(record, record, ZtRectangle{0, 0, 10, 10}, 30, 20, function);
        // The destination covers columns 30 to 39 and rows 20 to 29. The checks take its middle,
        // its first corner and then (40, 30), the first pixel past the opposite corner.
        EXPECT_EQ(pixels[25 * 50 + 35], kExpected[function]);
        EXPECT_EQ(pixels[20 * 50 + 30], kExpected[function]);
        EXPECT_EQ(pixels[30 * 50 + 40], d) << "outside the area";
        EXPECT_EQ(pixels[5 * 50 + 5], s) << "the source stays";
    }
}

TEST_F(WindowsScreenTest, InputParkedWhileNotDispatchingReachesTheStackInOrderLater)
{
    ZtTestLogScope log;
    ZtTestStackTree tree;
    ZtStack* stack = tree.AddStack("main");
    ZtCard* card = tree.AddCard(stack, 1001, "first");
    ZtStringRef script = ZtTestString("on mouseDown b\nput \"down\" && b & cr after $log\nend mouseDown\n"
                                      "on keyDown k\nput \"key\" && k & cr after $log\nend keyDown\n");
    card->SetScriptText(script);
    ZtValueRelease(script);
    ZtWindowRef record = nullptr;
    ASSERT_TRUE(screen_->WrapWindowId(reinterpret_cast<uintptr_t>(window_), record));
    // Ties the stack to the fixture's window, so that input for that window finds it.
    stack->SetWindow(record);
    // Open as far as input goes: the object's own count, without making a window of its own.
    stack->ZtObject::Open();
    card->Open();

    // Keys and clicks are mixed, so that replaying one kind before the other would show in the
    // log.
    ASSERT_TRUE(PostMessageW(window_, WM_KEYDOWN, 'A', 1));
    ASSERT_TRUE(PostMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4)));
    ASSERT_TRUE(PostMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(3, 4)));
    ASSERT_TRUE(PostMessageW(window_, WM_KEYDOWN, 'B', 1));
    // A wait that does not dispatch keeps the input; nothing reaches a script yet.
    for (int i = 0; i < 8; ++i)
        screen_->Wait(0, false, false);
    EXPECT_TRUE(ZtTestLoggedValues().empty());
    // Each key press is parked as the character it made.
    EXPECT_EQ(Parked(), (std::vector<uint32_t>{WM_CHAR, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_CHAR}));
    // Eight passes are more than the four parked entries need at one entry a pass.
    for (int i = 0; i < 8; ++i)
        screen_->Wait(0, true, false);
    EXPECT_TRUE(Parked().empty());
    // The keys log in lower case because no shift is held, and the button release logs nothing
    // because the script has no mouseUp handler.
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"key a", "down 1", "key b"}));
    card->Close();
    stack->ZtObject::Close();
    // The window belongs to the fixture, so the stack lets go of it before the tree is destroyed.
    stack->SetWindow(nullptr);
}

TEST_F(WindowsScreenTest, TheDefaultStackHearsWhenTheApplicationIsActivated)
{
    ZtTestLogScope log;
    ZtTestStackTree tree;
    // Unlike in the input tests, the stack gets no window, so it cannot be found through the one
    // the message is sent to.
    ZtStack* stack = tree.AddStack("main");
    ZtCard* card = tree.AddCard(stack, 1001, "first");
    ZtStringRef script = ZtTestString("on resume\nput \"resume\" & cr after $log\nend resume\n"
                                      "on suspend\nput \"suspend\" & cr after $log\nend suspend\n");
    card->SetScriptText(script);
    ZtValueRelease(script);
    // Makes the state inactive whatever it was before. Whether this logs a suspend depends on that
    // earlier state, so the log is cleared afterwards.
    SendMessageW(window_, WM_ACTIVATEAPP, 0, 0);
    ZtTestClearLog();
    // A repeated state is no change.
    for (WPARAM active : {1, 1, 0, 0, 1, 0})
        SendMessageW(window_, WM_ACTIVATEAPP, active, 0);
    // The states 1, 1, 0, 0, 1, 0 hold four changes, counted from inactive, hence four lines for
    // six messages.
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"resume", "suspend", "resume", "suspend"}));
}

TEST_F(WindowsScreenTest, ADoubleClickReachesScriptsAsPressReleaseDoublePressDoubleRelease)
{
    ZtTestLogScope log;
    ZtTestStackTree tree;
    ZtStack* stack = tree.AddStack("main");
    ZtCard* card = tree.AddCard(stack, 1001, "first");
    std::string text;
    // There is a handler for mouseRelease too, though none is expected, so that a wrongly sent one
    // shows in the log.
    for (const char* message : {"mouseDown", "mouseUp", "mouseRelease", "mouseDoubleDown", "mouseDoubleUp"})
        text += std::string("on ") + message + " b\nput \"" + message + "\" && b & cr after $log\nend " +
                message + "\n";
    ZtStringRef script = ZtTestString(text.c_str());
    card->SetScriptText(script);
    ZtValueRelease(script);
    ZtWindowRef record = nullptr;
    ASSERT_TRUE(screen_->WrapWindowId(reinterpret_cast<uintptr_t>(window_), record));
    stack->SetWindow(record);
    stack->ZtObject::Open();
    card->Open();

    // Windows sends WM_RBUTTONDBLCLK in place of the second press, but the second release is a
    // plain WM_RBUTTONUP. It becomes mouseDoubleUp only because of the press before it.
    for (UINT message : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP})
        ASSERT_TRUE(PostMessageW(window_, message, 0, MAKELPARAM(3, 4)));
    for (int i = 0; i < 6; ++i)
        screen_->Wait(0, true, false);
    // The right button is number 3 in scripts.
    EXPECT_EQ(ZtTestLoggedValues(),
              (std::vector<std::string>{"mouseDown 3", "mouseUp 3", "mouseDoubleDown 3", "mouseDoubleUp 3"}));
    card->Close();
    stack->ZtObject::Close();
    stack->SetWindow(nullptr);
}

TEST_F(WindowsScreenTest, TheStackUnderTheMouseHearsItEnterAndLeave)
{
    ZtTestLogScope log;
    ZtTestStackTree tree;
    ZtStack* stack = tree.AddStack("main");
    ZtCard* card = tree.AddCard(stack, 1001, "first");
    ZtStringRef script = ZtTestString("on mouseEnter\nput \"enter\" & cr after $log\nend mouseEnter\n"
                                      "on mouseLeave\nput \"leave\" & cr after $log\nend mouseLeave\n");
    card->SetScriptText(script);
    ZtValueRelease(script);
    ZtWindowRef record = nullptr;
    ASSERT_TRUE(screen_->WrapWindowId(reinterpret_cast<uintptr_t>(window_), record));
    stack->SetWindow(record);
    stack->ZtObject::Open();
    card->Open();

    // The low word says that the pointer is in the client area and the high word which mouse
    // message caused this. It is sent, not posted, so the handlers have run when the call returns.
    SendMessageW(window_, WM_SETCURSOR, reinterpret_cast<WPARAM>(window_),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(g_mouseStack, stack);
    // Entering again is no news.
    SendMessageW(window_, WM_SETCURSOR, reinterpret_cast<WPARAM>(window_),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"enter"});
    // The tick finds the pointer away from the stack.
    SetCursorPos(30000, 30000);
    // The tick is sent by hand, so the test does not depend on a timer.
    SendMessageW(screen_->GetHiddenWindow(), WM_APP, 0, 0);
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"enter", "leave"}));
    // Cleared on leaving, so that the global does not go on naming a stack that the tree is about
    // to destroy.
    EXPECT_EQ(g_mouseStack, nullptr);
    card->Close();
    stack->ZtObject::Close();
    stack->SetWindow(nullptr);
}

} // namespace
