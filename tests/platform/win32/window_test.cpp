// Windows, messages, timers and painting of the host layer, with and without an X display.

#include "platform/win32/include/zt_win32_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_time.h"
#include "platform/win32/include/zt_win32_window_messages.h"
#include "platform/win32/include/zt_win32_window_shape.h"
#include "platform/win32/src/host.h"

// Last: Xlib's macros (None, Bool) would clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

// One entry for each call of RecordingProc. The lParam is not kept, so a test that needs it, such
// as the one reading mouse coordinates, takes the MSG from the queue instead.
struct Seen
{
    HWND window;
    UINT message;
    WPARAM wparam;
};
// Global because a window procedure is a plain function with no way to the fixture. SetUp empties
// it for each test, and tests empty it again just before the step whose messages they compare.
std::vector<Seen> g_seen;
// What RecordingProc answers to WM_CREATE: 0 lets the creation go on, -1 makes CreateWindowExW
// fail. SetUp puts it back to 0, so a test that fails a creation does not spoil the next one.
LRESULT g_create_answer = 0;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Recorded before the message is handled, so whatever the handling sends in turn stands after
    // its cause. The order checks rely on this.
    g_seen.push_back({window, message, wparam});
    if (message == WM_CREATE) return g_create_answer;
    // An answer worked out from wparam lets a test see that SendMessageW hands back this
    // procedure's own result: 21 gives 42.
    if (message == WM_USER + 7) return LRESULT(wparam * 2);
    // Destroys the window again from within its own destruction. The order test expects a single
    // WM_DESTROY for each window, so the nested call must not start a second round.
    if (message == WM_DESTROY) DestroyWindow(window);
    return DefWindowProcW(window, message, wparam, lparam);
}

// Registers the window class anew for each test and removes it afterwards. Top-level windows made
// through Make are destroyed in TearDown before the class is unregistered, because a class with a
// live window cannot be unregistered.
class WindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.style = CS_DBLCLKS;
        window_class.lpfnWndProc = RecordingProc;
        window_class.cbWndExtra = 4;
        window_class.lpszClassName = u"ZtTestWindow";
        ASSERT_NE(RegisterClassExW(&window_class), 0);
        g_seen.clear();
        g_create_answer = 0;
        // The message queue belongs to the thread and not to the fixture, so messages left by an
        // earlier test are taken out here.
        Drain();
    }
    void TearDown() override
    {
        for (HWND window : windows_)
            DestroyWindow(window);
        Drain();
        EXPECT_TRUE(UnregisterClassW(u"ZtTestWindow", nullptr));
    }

    // Takes the edges of the window, not its size: the default {10, 20, 110, 70} gives 100 by 50
    // at (10, 20). Returns null when the creation fails.
    HWND Make(DWORD style = WS_POPUP, HWND parent = nullptr, RECT rect = {10, 20, 110, 70})
    {
        HWND window =
            CreateWindowExW(0, u"ZtTestWindow", u"test", style, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
        // A child is not listed, since it is destroyed along with its parent.
        if (window != nullptr && parent == nullptr) windows_.push_back(window);
        return window;
    }

    // Takes and dispatches every waiting message.
    static void Drain()
    {
        MSG message;
        // Dispatching is needed as well as removing: a WM_PAINT comes again until the window has
        // been painted, which happens when the message reaches DefWindowProcW through the
        // procedure.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    // The message numbers recorded for one window, in order of arrival; null selects those of
    // every window, for when there is no handle to ask by or the order across windows matters.
    static std::vector<UINT> Messages(HWND window)
    {
        std::vector<UINT> messages;
        for (const Seen& seen : g_seen)
            if (window == nullptr || seen.window == window) messages.push_back(seen.message);
        return messages;
    }

    std::vector<HWND> windows_;
};

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder)
{
    HWND parent = Make(WS_POPUP | WS_VISIBLE);
    ASSERT_NE(parent, nullptr);
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent, {5, 5, 25, 25});
    ASSERT_NE(child, nullptr);
    const std::vector<UINT> created = {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW};
    std::vector<UINT> shown = created;
    // Only the top-level window is expected to take the focus as it is shown; the visible child
    // gets the same messages without WM_SETFOCUS.
    shown.push_back(WM_SETFOCUS);
    EXPECT_EQ(Messages(parent), shown);
    EXPECT_EQ(Messages(child), created);

    g_seen.clear();
    ASSERT_TRUE(DestroyWindow(parent));
    // The handle is dead from here on, so TearDown must not destroy it again.
    windows_.clear();
    std::vector<std::pair<HWND, UINT>> order;
    // Other messages may come during destruction, such as those about the focus, so only the two
    // that mark its stages are compared.
    for (const Seen& seen : g_seen)
        if (seen.message == WM_DESTROY || seen.message == WM_NCDESTROY)
            order.push_back({seen.window, seen.message});
    // The parent hears WM_DESTROY while its child still exists, and WM_NCDESTROY only after the
    // child is gone.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(PostMessageW(parent, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowTest, AFailedCreateDestroysTheWindow)
{
    g_create_answer = -1;
    EXPECT_EQ(Make(), nullptr);
    // Make gave no handle to filter by, so the messages of every window are compared. WM_SIZE,
    // WM_MOVE and WM_SHOWWINDOW are absent because the refusal comes before them.
    EXPECT_EQ(Messages(nullptr), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    // The handle the window had during its short life is known only from the record.
    EXPECT_FALSE(IsWindow(g_seen.front().window));
    // A class of a live window cannot go; one of no windows can.
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", nullptr, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(WindowTest, SentMessagesRunAtOncePostedOnesWhenTaken)
{
    HWND window = Make();
    g_seen.clear();
    EXPECT_EQ(SendMessageW(window, WM_USER + 7, 21, 0), 42);
    EXPECT_EQ(Messages(window), std::vector<UINT>{WM_USER + 7});

    g_seen.clear();
    ASSERT_TRUE(PostMessageW(window, WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostMessageW(window, WM_USER + 2, 2, 0));
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 3, 0));
    // Posting only puts messages in the queue; the procedure has not run yet.
    EXPECT_TRUE(g_seen.empty());
    MSG message;
    std::vector<UINT> taken;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back(message.message);
        DispatchMessageW(&message);
    }
    // Window messages and thread messages share one queue and come out in the order they were
    // posted.
    EXPECT_EQ(taken, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
    // The thread message has no window to go to.
    EXPECT_EQ(Messages(window), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST_F(WindowTest, PeekMessageFiltersByWindowAndNumber)
{
    HWND first = Make(), second = Make();
    HWND child = Make(WS_CHILD, second, {0, 0, 5, 5});
    struct Case
    {
        const char* name;
        HWND window;
        UINT low, high;
        UINT expected; // 0: none
    };
    // A range of 0 to 0 means no filter by number, and the handle -1 selects messages posted to
    // the thread without a window. Window and range must both match: `first` only holds WM_USER +
    // 1, so the range from WM_USER + 2 to WM_USER + 4 finds nothing for it. Where several messages
    // match, the one posted first is expected, as with WM_USER + 3 before WM_USER + 4.
    const Case kCases[] = {
        {"any", nullptr, 0, 0, WM_USER + 1},
        {"second window and its child", second, 0, 0, WM_USER + 2},
        {"thread messages only", reinterpret_cast<HWND>(intptr_t(-1)), 0, 0, WM_USER + 4},
        {"a number range", nullptr, WM_USER + 3, WM_USER + 4, WM_USER + 3},
        {"a range that matches nothing", nullptr, WM_APP, WM_APP + 10, 0},
        {"a range beside the window's", first, WM_USER + 2, WM_USER + 4, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PostMessageW(first, WM_USER + 1, 0, 0));
        ASSERT_TRUE(PostMessageW(second, WM_USER + 2, 0, 0));
        ASSERT_TRUE(PostMessageW(child, WM_USER + 3, 0, 0));
        ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 4, 0, 0));
        MSG message{};
        // Looking leaves the message; taking removes it.
        EXPECT_EQ(PeekMessageW(&message, c.window, c.low, c.high, PM_NOREMOVE) != FALSE, c.expected != 0);
        if (c.expected != 0) {
            EXPECT_EQ(message.message, c.expected);
            MSG again{};
            ASSERT_TRUE(PeekMessageW(&again, c.window, c.low, c.high, PM_REMOVE));
            EXPECT_EQ(again.message, c.expected);
            // Another matching message may still wait: after "any" took WM_USER + 1, WM_USER + 2
            // is next. Only the message just taken must not show up again.
            if (PeekMessageW(&again, c.window, c.low, c.high, PM_NOREMOVE)) {
                EXPECT_NE(again.message, c.expected);
            }
        }
        // Each case posts the same four messages, so what this one left must go first.
        Drain();
    }
}

TEST_F(WindowTest, PaintsComeAfterPostedMessagesAndTimersLast)
{
    // Off the screen and shown without taking the focus, the window is neither exposed nor given or
    // robbed of the focus by the windows of programs running beside the test: the queue holds only
    // what the test puts there.
    HWND window = Make(WS_POPUP, nullptr, {-400, -300, -300, -250});
    ShowWindow(window, SW_SHOWNA);
    Drain();
    ASSERT_NE(SetTimer(window, 5, 10, nullptr), 0u);
    // Longer than the timer's period of 10 ms, so the timer is due before the paint and the posted
    // message are asked for. They are expected in the opposite order, which shows that rank
    // decides and not age.
    Sleep(20);
    RECT area{2, 3, 12, 13};
    ASSERT_TRUE(InvalidateRect(window, &area, FALSE));
    ASSERT_TRUE(PostMessageW(window, WM_USER, 0, 0));
    MSG message;
    std::vector<UINT> taken;
    // Stops after three messages, because the running timer could keep the loop supplied.
    for (int i = 0; i < 3 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        taken.push_back(message.message);
        if (message.message == WM_TIMER) {
            EXPECT_EQ(message.wParam, 5u);
        }
        DispatchMessageW(&message);
    }
    EXPECT_EQ(taken, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
    // The default procedure painted: nothing is left to paint, and the timer does not pile up.
    RECT update;
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    Sleep(40);
    // Four periods passed: one timer message is due, not four. The timer goes before the rest of
    // the queue is emptied, so that a slow machine cannot keep a fresh one coming.
    int timers = 0;
    // The range holds WM_TIMER alone, so nothing else in the queue is taken here.
    if (PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) timers += 1;
    EXPECT_TRUE(KillTimer(window, 5));
    // With the timer killed, any further WM_TIMER would be one that had piled up, and it would
    // raise the count above 1.
    for (int i = 0; i < 100 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i)
        timers += message.message == WM_TIMER;
    EXPECT_EQ(timers, 1);
    // The timer is already gone, so killing it a second time fails.
    EXPECT_FALSE(KillTimer(window, 5));
    // With no handles to wait for, only a new message could end this early; running out the 30 ms
    // shows that the queue stays quiet.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_ALLINPUT), WAIT_TIMEOUT);
}

std::atomic<int> g_timer_calls{0};
// Called by DispatchMessageW for a WM_TIMER that carries a callback, in place of a window
// procedure.
void CALLBACK CountTimer(HWND, UINT, UINT_PTR, DWORD)
{
    g_timer_calls += 1;
}

TEST_F(WindowTest, TheWaitEndsForTimersEventsAndMessagesFromOtherThreads)
{
    // Without a window SetTimer picks the identifier itself, so the returned value, not the 0
    // passed in, is what KillTimer needs.
    UINT_PTR timer = SetTimer(nullptr, 0, 15, CountTimer);
    ASSERT_NE(timer, 0u);
    DWORD start = GetTickCount();
    // A message is reported as WAIT_OBJECT_0 plus the number of handles. There are none here, so
    // it is WAIT_OBJECT_0 itself; with one handle further down it is WAIT_OBJECT_0 + 1.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 2000, QS_ALLINPUT), WAIT_OBJECT_0);
    // Well below the limit of 2000 ms, so it was the 15 ms timer that ended the wait. The unsigned
    // difference also holds when the tick count wraps around.
    EXPECT_LT(GetTickCount() - start, 1000u);
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
    DispatchMessageW(&message);
    EXPECT_EQ(g_timer_calls.load(), 1);
    // Otherwise the timer would go on to end the waits below.
    EXPECT_TRUE(KillTimer(nullptr, timer));

    // Resets itself and starts out signalled: the first wait uses up the signal, so the second,
    // with a limit of 0, times out at once.
    HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 1000, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);

    HWND window = Make();
    // Messages from the window's creation would end the wait below before the other thread has
    // posted.
    Drain();
    std::thread poster([window] {
        Sleep(30);
        PostMessageW(window, WM_USER + 9, 0, 0);
    });
    // The event is no longer signalled, so only the message posted by the other thread can end
    // this wait.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    poster.join();
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 9);
    CloseHandle(event);
}

TEST_F(WindowTest, KeyPressesMakeTheirCharactersBeforeWhatFollows)
{
    HWND window = Make();
    Drain();
    ASSERT_TRUE(PostMessageW(window, WM_KEYDOWN, 'A', 0x001E0001));
    // Queued before the key press is translated, so the character has to get ahead of a message
    // that is already waiting.
    ASSERT_TRUE(PostMessageW(window, WM_KEYUP, 'A', LPARAM(0xC01E0001)));
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(TranslateMessage(&message));
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CHAR);
    // The virtual key is the capital letter, but without Shift the character is the small one.
    EXPECT_EQ(message.wParam, WPARAM('a'));
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_KEYUP);
    // A key release makes no character, and FALSE is expected for it.
    EXPECT_FALSE(TranslateMessage(&message));
}

TEST_F(WindowTest, LongValuesGeometryAndFocus)
{
    HWND parent = Make(WS_POPUP | WS_VISIBLE, nullptr, {100, 200, 300, 400});
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent, {10, 20, 60, 70});
    // The class asked for 4 bytes; a whole pointer fits.
    int anchor = 0;
    SetWindowLongPtrW(parent, 0, reinterpret_cast<LONG_PTR>(&anchor));
    EXPECT_EQ(GetWindowLongPtrW(parent, 0), reinterpret_cast<LONG_PTR>(&anchor));
    // Offset 8 lies just past a pointer stored at offset 0. A result of 0 could also be a stored
    // value, so the last error is what tells the failure apart.
    EXPECT_EQ(GetWindowLongPtrW(parent, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_EQ(GetWindowLongPtrW(parent, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&RecordingProc));

    // The child's corner is at (100 + 10, 200 + 20) on the screen, so (1, 2) inside it becomes
    // (111, 222). Seen from the parent at (100, 200), x is then 11.
    POINT point{1, 2};
    ASSERT_TRUE(ClientToScreen(child, &point));
    EXPECT_EQ(point.x, 111);
    EXPECT_EQ(point.y, 222);
    ASSERT_TRUE(ScreenToClient(parent, &point));
    EXPECT_EQ(point.x, 11);
    // The child covers x from 110 to 160 and y from 220 to 270 on the screen, so (115, 225) hits
    // it, (105, 205) hits only the parent, and (5, 5) hits neither.
    EXPECT_EQ(WindowFromPoint(POINT{115, 225}), child);
    EXPECT_EQ(WindowFromPoint(POINT{105, 205}), parent);
    EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);

    g_seen.clear();
    ASSERT_TRUE(SetWindowPos(parent, HWND_TOP, 50, 60, 120, 90, SWP_NOACTIVATE));
    EXPECT_EQ(Messages(parent),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    RECT rect;
    // The child keeps its place inside the parent and so moves with it on the screen: 50 + 10 and
    // 60 + 20.
    ASSERT_TRUE(GetWindowRect(child, &rect));
    EXPECT_EQ(rect.left, 60);
    EXPECT_EQ(rect.top, 80);
    // The expected client area is the full 120 by 90 set above, as a bare popup has no frame to
    // take away from it.
    ASSERT_TRUE(GetClientRect(parent, &rect));
    EXPECT_EQ(rect.right, 120);
    EXPECT_EQ(rect.bottom, 90);

    SetFocus(parent);
    g_seen.clear();
    // SetFocus returns the window that had the focus before. The parent is told of its loss before
    // the child is told of its gain.
    EXPECT_EQ(SetFocus(child), parent);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(Messages(nullptr), (std::vector<UINT>{WM_KILLFOCUS, WM_SETFOCUS}));
    // Destroying the focused window leaves no window with the focus; it does not go back to the
    // parent.
    DestroyWindow(child);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(SetCapture(parent), nullptr);
    EXPECT_EQ(GetCapture(), parent);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
}

// What was painted reaches the X window, and X input arrives as messages; without a display the
// window has no X window and the rest is the same.
TEST_F(WindowTest, TheXWindowShowsThePaintAndDeliversInput)
{
    // A place of its own on the screen: tests running beside it must not cover the pixel it reads.
    HWND window = Make(WS_POPUP | WS_VISIBLE, nullptr, {1200, 960, 1240, 980});
    ASSERT_NE(window, nullptr);
    void* bits = nullptr;
    ASSERT_NE(ZtWin32GetWindowSurface(window, &bits), nullptr);
    ASSERT_NE(bits, nullptr);
    PAINTSTRUCT paint;
    ASSERT_NE(BeginPaint(window, &paint), nullptr);
    // The whole window still needs painting: 1240 - 1200 wide and 980 - 960 high.
    EXPECT_EQ(paint.rcPaint.right, 40);
    EXPECT_EQ(paint.rcPaint.bottom, 20);
    uint32_t* pixels = static_cast<uint32_t*>(bits);
    // Treats the surface as 40 * 20 pixels of 32 bits with no gap between rows. They are written
    // between BeginPaint and EndPaint, so that they are in place when the painting ends.
    for (int i = 0; i < 40 * 20; ++i)
        pixels[i] = 0xFF0000;
    ASSERT_TRUE(EndPaint(window, &paint));

    Display* display = zt_win32::X11Display();
    const unsigned long x_window = ZtWin32GetXWindow(window);
    if (display == nullptr) {
        EXPECT_EQ(x_window, 0u);
        return;
    }
    ASSERT_NE(x_window, 0u);
    // Let the server map the window, then paint again as its exposure asks.
    XSync(display, False);
    Sleep(50);
    Drain();
    XSync(display, False);
    XImage* image = XGetImage(display, x_window, 5, 5, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    // Only the low 24 bits carry the colour; the top byte is masked off because its value is not
    // fixed.
    EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, 0xFF0000u);
    XDestroyImage(image);

    g_seen.clear();
    XEvent event{};
    event.xbutton.type = ButtonPress;
    event.xbutton.display = display;
    event.xbutton.window = x_window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = 7;
    event.xbutton.y = 9;
    // Root coordinates are the window's position plus the point inside it: 1200 + 7 and 960 + 9.
    event.xbutton.x_root = 1207;
    event.xbutton.y_root = 969;
    event.xbutton.button = 1;
    // With an empty event mask the X server sends the event to the client that created the window,
    // which brings it to the layer's connection.
    XSendEvent(display, x_window, False, 0, &event);
    // The same XEvent is used again: Xlib lays out key and button events alike up to the last
    // fields, so window, root and coordinates still hold, and the key code takes the button's
    // place.
    event.xkey.type = KeyPress;
    event.xkey.keycode = XKeysymToKeycode(display, XK_b);
    event.xkey.state = 0;
    XSendEvent(display, x_window, False, 0, &event);
    // Waits until the server has worked through the requests, so that the events have come back
    // before the queue is read.
    XSync(display, False);
    MSG message;
    std::vector<MSG> taken;
    // TranslateMessage adds the WM_CHAR that a later turn of the loop takes. Nothing is
    // dispatched, so the messages are checked in `taken` and not in g_seen.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        taken.push_back(message);
    }
    ASSERT_GE(taken.size(), 3u);
    EXPECT_EQ(taken[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(taken[0].hwnd, window);
    EXPECT_EQ(GET_X_LPARAM(taken[0].lParam), 7);
    EXPECT_EQ(GET_Y_LPARAM(taken[0].lParam), 9);
    EXPECT_EQ(taken[1].message, WM_KEYDOWN);
    EXPECT_EQ(taken[1].wParam, WPARAM('B'));
    EXPECT_EQ(taken[2].message, WM_CHAR);
    EXPECT_EQ(taken[2].wParam, WPARAM('b'));
    // A negative value means the key is down; the button was pressed and no release was sent.
    EXPECT_TRUE(GetKeyState(VK_LBUTTON) < 0);
}

// As on Windows, a disabled window, and every window inside it, gets no mouse or keyboard input;
// enabled again it does. Without a display there is no X input to refuse.
TEST_F(WindowTest, ADisabledWindowAndTheWindowsInItGetNoMouseOrKeyInput)
{
    HWND window = Make(WS_POPUP | WS_VISIBLE, nullptr, {30, 40, 70, 60});
    ASSERT_NE(window, nullptr);
    HWND child = Make(WS_CHILD | WS_VISIBLE, window, {0, 0, 10, 10});
    ASSERT_NE(child, nullptr);
    // EnableWindow tells whether the window was disabled before the call, hence FALSE here and
    // TRUE when it is enabled again without a display.
    EXPECT_FALSE(EnableWindow(window, FALSE));
    EXPECT_FALSE(IsWindowEnabled(window));
    Display* display = zt_win32::X11Display();
    const unsigned long x_window = ZtWin32GetXWindow(window);
    if (display == nullptr) {
        EXPECT_EQ(x_window, 0u);
        EXPECT_TRUE(EnableWindow(window, TRUE));
        return;
    }
    ASSERT_NE(x_window, 0u);
    struct Case
    {
        bool enabled;
        int x, y;
        HWND target;
    };
    // The child covers 10 by 10 at the window's corner, so (3, 3) falls in it and (25, 15) falls
    // beside it. Both points are tried with the window disabled and then enabled; the child itself
    // is not disabled at any time.
    const Case kCases[] = {
        {false, 25, 15, window},
        {false, 3, 3, child},
        {true, 25, 15, window},
        {true, 3, 3, child},
    };
    // WM_SETCURSOR lies outside both ranges but is sent because of mouse movement, so it counts as
    // input too.
    auto input = [](const Seen& seen) {
        return (seen.message >= WM_KEYFIRST && seen.message <= WM_KEYLAST) ||
               (seen.message >= WM_MOUSEFIRST && seen.message <= WM_MOUSELAST) ||
               seen.message == WM_SETCURSOR;
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.enabled << " " << c.x << "," << c.y);
        EnableWindow(window, c.enabled ? TRUE : FALSE);
        // Changing the enabled state may bring messages of its own; they are taken out and the
        // record emptied before any input is sent.
        Drain();
        g_seen.clear();
        XEvent event{};
        event.xmotion.type = MotionNotify;
        event.xmotion.display = display;
        event.xmotion.window = x_window;
        event.xmotion.root = DefaultRootWindow(display);
        event.xmotion.x = c.x;
        event.xmotion.y = c.y;
        event.xmotion.x_root = 30 + c.x;
        event.xmotion.y_root = 40 + c.y;
        XSendEvent(display, x_window, False, 0, &event);
        event.xbutton.type = ButtonPress;
        event.xbutton.button = 1;
        XSendEvent(display, x_window, False, 0, &event);
        // The release also keeps the button from counting as held in the next case; the key is
        // released below for the same reason.
        event.xbutton.type = ButtonRelease;
        XSendEvent(display, x_window, False, 0, &event);
        event.xkey.type = KeyPress;
        event.xkey.keycode = XKeysymToKeycode(display, XK_b);
        event.xkey.state = 0;
        XSendEvent(display, x_window, False, 0, &event);
        event.xkey.type = KeyRelease;
        XSendEvent(display, x_window, False, 0, &event);
        XSync(display, False);
        Drain();
        std::vector<UINT> at_target;
        // Counts input at any window, while at_target holds only the target's. For the disabled
        // window the total must be 0, so input meant for the child must not turn up at the parent
        // either.
        size_t inputs = 0;
        for (const Seen& seen : g_seen) {
            if (!input(seen)) continue;
            ++inputs;
            if (seen.window == c.target) at_target.push_back(seen.message);
        }
        if (!c.enabled) {
            EXPECT_EQ(inputs, 0u);
            continue;
        }
        EXPECT_NE(std::find(at_target.begin(), at_target.end(), UINT(WM_LBUTTONDOWN)), at_target.end());
        EXPECT_NE(std::find(at_target.begin(), at_target.end(), UINT(WM_LBUTTONUP)), at_target.end());
        // Keys go to the window with the focus, not to the one under the pointer, so the press is
        // looked for at any window.
        EXPECT_NE(std::count_if(g_seen.begin(), g_seen.end(),
                                [](const Seen& seen) { return seen.message == WM_KEYDOWN; }),
                  0);
    }
}

TEST_F(WindowTest, TheScreenTheFocusAndLeavingTheApplicationComeAsMessages)
{
    HWND window = Make(WS_POPUP | WS_VISIBLE, nullptr, {30, 40, 70, 60});
    ASSERT_NE(window, nullptr);
    Display* display = zt_win32::X11Display();
    const unsigned long x_window = ZtWin32GetXWindow(window);
    // Takes the waiting messages without dispatching them and returns those posted to this window.
    // Paints and cursor messages are left out, since the screen and the pointer can cause them at
    // any time.
    auto taken = [&] {
        if (display != nullptr) XSync(display, False);
        std::vector<UINT> messages;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            if (message.hwnd == window && message.message != WM_PAINT && message.message != WM_SETCURSOR)
                messages.push_back(message.message);
        return messages;
    };
    Drain();
    if (display == nullptr) {
        // Nothing changes without a display.
        EXPECT_EQ(x_window, 0u);
        EXPECT_TRUE(taken().empty());
        return;
    }
    XSync(display, False);
    // Gives the server time to map the window, so that the messages this causes are drained here
    // and not counted below.
    Sleep(50);
    Drain();
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.display = display;
    event.xconfigure.event = event.xconfigure.window = DefaultRootWindow(display);
    event.xconfigure.width = 800;
    event.xconfigure.height = 600;
    // The process did not create the root window, so an empty mask would not bring the event here;
    // it goes to the clients that selected StructureNotifyMask on the root.
    XSendEvent(display, DefaultRootWindow(display), False, StructureNotifyMask, &event);
    EXPECT_EQ(taken(), (std::vector<UINT>{WM_DISPLAYCHANGE}));

    // The focus arrives with the caption's activation; leaving the application ends the capture.
    SetFocus(nullptr);
    Drain();
    XEvent focus{};
    focus.xfocus.type = FocusIn;
    focus.xfocus.display = display;
    focus.xfocus.window = x_window;
    focus.xfocus.mode = NotifyNormal;
    XSendEvent(display, x_window, False, 0, &focus);
    std::vector<UINT> activated = taken();
    ASSERT_GE(activated.size(), 2u);
    EXPECT_EQ(activated[0], WM_NCACTIVATE);
    EXPECT_EQ(activated[1], WM_SETFOCUS);
    // Gives the FocusOut a capture to end; without one there would be no WM_CAPTURECHANGED to look
    // for.
    SetCapture(window);
    Drain();
    focus.xfocus.type = FocusOut;
    XSendEvent(display, x_window, False, 0, &focus);
    std::vector<UINT> left = taken();
    // Only the presence of the three messages is checked, not their order or what else comes with
    // them.
    EXPECT_NE(std::find(left.begin(), left.end(), WM_NCACTIVATE), left.end());
    EXPECT_NE(std::find(left.begin(), left.end(), WM_CANCELMODE), left.end());
    EXPECT_NE(std::find(left.begin(), left.end(), WM_CAPTURECHANGED), left.end());
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
