// A browser made through the browser library's C interface, as module code makes it, shown in a
// top-level window on a private X server: pages from a file and from a local HTTP server load with
// their request events, show where the browser's rectangle is, follow the rectangle and the
// view's visibility, run scripts, call the host, refuse or open new windows, and take typing.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "browser/browser.h"
#include "engine/core/cstring_util.h"
#include "platform/win32/include/zt_win32_event_loop.h"
#include "platform/win32/include/zt_win32_sync.h"
#include "platform/win32/include/zt_win32_window.h"

namespace {

// The X driver finds the window by this text, so it must stay equal to the title given to
// CreateWindowExW in SetUpTestSuite.
const char* const kTitle = "Browser View Test";
HWND g_window = nullptr;
// Null until SetUpTestSuite asks the library for it; Pump checks for that, so it can also run
// earlier.
ZtBrowserRunloopCallback g_runloop = nullptr;
void* g_runloopContext = nullptr;
DWORD g_mainThread = 0;

// What OnRequest and OnJavaScript have recorded. Tests compare the whole list with the expected
// one, so anything left from an earlier step must be cleared first.
std::vector<std::string> g_events;
std::vector<std::string> g_calls;

// One turn of the event loop: wait briefly, dispatch the messages that are queued, then give the
// browser library's run loop its turn. The waits for the driver and for the page in these tests go
// through here, so painting, input and browser work go on meanwhile.
void Pump()
{
    // With no handles given, only input or a message ends the wait early. The 50 ms limit lets the
    // browser's run loop get its turn even when the window receives nothing.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (g_runloop != nullptr) g_runloop(g_runloopContext);
}

// Pumps until the condition holds; fails after a generous number of turns.
template <typename Condition> bool PumpUntil(Condition condition)
{
    // An idle turn lasts about 50 ms, so 600 of them give up after some 30 seconds; turns cut
    // short by messages make that less. The condition is tested before each turn, so one that
    // already holds pumps nothing, and once more after the last turn.
    for (int turn = 0; turn < 600; ++turn) {
        if (condition()) return true;
        Pump();
    }
    return condition();
}

// Runs the X driver while this process keeps handling its events; true when it succeeded.
bool Drive(std::vector<std::string> arguments)
{
    // Without the driver's path in the environment the answer is false, and SetUp then fails at
    // its wait for the window.
    const char* driver = getenv("ZT_XDRIVER");
    if (driver == nullptr) return false;
    pid_t child = fork();
    if (child == 0) {
        // The child has its own copy of the arguments, so pointers into those strings stay valid
        // until execv replaces the process. The list must end with a null pointer.
        std::vector<char*> argv{const_cast<char*>(driver)};
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(driver, argv.data());
        // Reached only when execv fails. _exit leaves without running the exit handlers and
        // flushing the stdio buffers copied from the test process, and the status 127 makes Drive
        // answer false.
        _exit(127);
    }
    int status = 0;
    // WNOHANG makes waitpid answer 0 while the driver still runs. A blocking wait would hang the
    // two on each other: the driver waits for pixels that this process has yet to paint.
    while (waitpid(child, &status, WNOHANG) == 0)
        Pump();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The point is in the same coordinates as the browser's rectangle: with the rectangle at (20,30),
// the probe (30,40) is 10 pixels right of and below the page's corner. The colour is six
// hexadecimal digits, red first.
bool ExpectPixel(int x, int y, const char* colour)
{
    return Drive({"expect-pixel", kTitle, std::to_string(x), std::to_string(y), colour, "24", "8000"});
}

bool OnRequest(void*, ZtBrowserRef, ZtBrowserRequestType type, ZtBrowserRequestState state, bool in_frame,
               const char* url, const char* error)
{
    // Indexed by the state's value, so the order of the words must follow the order of the
    // ZtBrowserRequestState values.
    static const char* const kStates[] = {"begin", "complete", "failed", "unhandled"};
    std::string event = std::string(type == kZtBrowserRequestTypeNavigate ? "navigate " : "document ") +
                        kStates[state] + (in_frame ? " frame " : " ") + url;
    if (error != nullptr) event += std::string(" error:") + (error[0] != '\0' ? "text" : "none");
    g_events.push_back(event);
    return true;
}

// Turns the arguments of a page's call into text that can be compared in one go, calling itself
// for nested lists. Strings are quoted, so '5' and 5 stay different; a dictionary's value is not
// quoted.
std::string Describe(ZtBrowserListRef list)
{
    uint32_t size = 0;
    ZtBrowserListGetSize(list, size);
    std::string text;
    for (uint32_t i = 0; i < size; ++i) {
        ZtBrowserValueType type = kZtBrowserValueTypeNone;
        ZtBrowserListGetType(list, i, type);
        if (!text.empty()) text += ",";
        if (type == kZtBrowserValueTypeUTF8String) {
            char* value = nullptr;
            ZtBrowserListGetUTF8String(list, i, value);
            text += std::string("'") + value + "'";
            // The string handed out by the list is the caller's to free, and it has been copied
            // into the text by now.
            ZtCStringFree(value);
        } else if (type == kZtBrowserValueTypeInteger) {
            int32_t value = 0;
            ZtBrowserListGetInteger(list, i, value);
            text += std::to_string(value);
        } else if (type == kZtBrowserValueTypeBoolean) {
            bool value = false;
            ZtBrowserListGetBoolean(list, i, value);
            text += value ? "true" : "false";
        } else if (type == kZtBrowserValueTypeDouble) {
            text += "double";
        } else if (type == kZtBrowserValueTypeList) {
            ZtBrowserListRef inner = nullptr;
            ZtBrowserListGetList(list, i, inner);
            text += '[';
            text += Describe(inner);
            text += ']';
        } else if (type == kZtBrowserValueTypeDictionary) {
            ZtBrowserDictionaryRef inner = nullptr;
            ZtBrowserListGetDictionary(list, i, inner);
            char* value = nullptr;
            // Only the key "k" is looked up, so a test's dictionary has to use that key; if it
            // gives no value, the text shows "?".
            ZtBrowserDictionaryGetUTF8String(inner, "k", value);
            text += std::string("{k:") + (value != nullptr ? value : "?") + "}";
            ZtCStringFree(value);
        }
    }
    return text;
}

// Calls are kept in the order in which they reach the host, which the test of refused calls relies
// on.
bool OnJavaScript(void*, ZtBrowserRef, const char* handler, ZtBrowserListRef params)
{
    g_calls.push_back(std::string(handler) + "(" + Describe(params) + ")");
    return true;
}

// A one-page HTTP server on 127.0.0.1: every request gets a page of one colour.
class PageServer
{
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back for Url.
    // The thread starts last, once the socket listens and the port is known.
    PageServer()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_socket, 8);
        m_thread = std::thread([this] { Serve(); });
    }
    ~PageServer()
    {
        m_stop = true;
        // Wakes the accept in which Serve is blocked; it then returns a negative value and the
        // loop ends. Closing the descriptor alone need not wake it, and join would wait forever.
        shutdown(m_socket, SHUT_RDWR);
        close(m_socket);
        m_thread.join();
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    // Looks only at the character after the slash: "/pop" answers the pop-up count, while "/" has
    // the terminating zero there and answers 0.
    int Requests(const char* path) const { return path[1] == 'p' ? m_popupRequests.load() : 0; }

private:
    void Serve()
    {
        while (!m_stop) {
            int client = accept(m_socket, nullptr, nullptr);
            if (client < 0) break;
            char request[2048] = {};
            // Reading one byte less than the zeroed buffer holds keeps a terminating zero, which
            // the string made from it on the next line needs.
            ssize_t got = recv(client, request, sizeof request - 1, 0);
            // rfind with position 0 tests only the beginning of the request. Requests for other
            // paths get the same page but are not counted.
            if (got > 0 && std::string(request).rfind("GET /pop", 0) == 0) m_popupRequests += 1;
            const std::string body = "<html><body style=\"margin:0;background:#00c000\"></body></html>";
            const std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                       std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            // A browser that has already closed the connection then causes an error return, not a
            // SIGPIPE that would end the test process.
            send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            close(client);
        }
    }
    int m_socket = -1;
    int m_port = 0;
    // Atomic because the test's thread and the server's thread both use the flag and the counter.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_popupRequests{0};
    std::thread m_thread;
};

// The window shows grey wherever the browser is not.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint marks the window as painted. Without it WM_PAINT would keep coming, and the
        // message loop in Pump would not run empty.
        HDC hdc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(RGB(0x80, 0x80, 0x80));
        FillRect(hdc, &client, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// An address where nothing listens: a port that was free a moment ago.
std::string UnreachableUrl()
{
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
}

// The window and the library live as long as the suite, while each test gets a browser of its own.
// TearDown releases that browser, so none is left when the library is finalized.
class BrowserView : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        g_mainThread = GetCurrentThreadId();
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = WindowProc;
        window_class.lpszClassName = u"ZtBrowserViewTest";
        RegisterClassExW(&window_class);
        g_window =
            CreateWindowExW(0, u"ZtBrowserViewTest", u"Browser View Test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ZtBrowserLibraryInitialize();
        // Pump also serves as the library's wait function, so a wait inside the library handles
        // window messages just as the tests' own waits do.
        ZtBrowserLibrarySetWaitFunction([] {
            Pump();
            return true;
        });
        // WM_NULL has no effect when dispatched; its arrival ends the wait in Pump before the 50
        // ms are over. Posting to the thread's id works from whichever thread calls this.
        ZtBrowserLibrarySetBreakWaitFunction([] { PostThreadMessageW(g_mainThread, WM_NULL, 0, 0); });
        ZtBrowserLibraryGetRunloopCallback(g_runloop, g_runloopContext);
    }
    static void TearDownTestSuite()
    {
        ZtBrowserLibraryFinalize();
        DestroyWindow(g_window);
    }

    void SetUp() override
    {
        ASSERT_NE(g_window, nullptr);
        ASSERT_TRUE(Drive({"wait-window", kTitle, "5000"}));
        ZtBrowserFactoryRef factory = nullptr;
        ASSERT_TRUE(ZtBrowserFactoryGet(nullptr, factory));
        ASSERT_TRUE(ZtBrowserFactoryCreateBrowser(factory, nullptr, g_window, m_browser));
        ASSERT_TRUE(ZtBrowserSetRequestHandler(m_browser, OnRequest, nullptr));
        ASSERT_TRUE(ZtBrowserSetJavaScriptHandler(m_browser, OnJavaScript, nullptr));
        ASSERT_TRUE(ZtBrowserSetRect(m_browser, {20, 30, 220, 180}));
        // Cleared last, so that whatever the making and placing of the browser reported does not
        // count as the test's own events.
        g_events.clear();
        g_calls.clear();
    }
    void TearDown() override { ZtBrowserRelease(m_browser); }

    // True once the navigation has ended in whatever way: the last event must be a "navigate" one
    // other than "begin". A failed load therefore answers true as well, and the test tells the
    // outcome from g_events.
    bool Load(const std::string& url)
    {
        // Without this the "navigate complete" of an earlier load would satisfy the condition
        // below at once.
        g_events.clear();
        if (!ZtBrowserGoToURL(m_browser, url.c_str())) return false;
        return PumpUntil([&] {
            return !g_events.empty() && g_events.back().rfind("navigate ", 0) == 0 &&
                   g_events.back().find(" begin ") == std::string::npos;
        });
    }

    // A script that throws answers "(failed)", so a test can compare it like a value.
    std::string Evaluate(const char* script)
    {
        char* result = nullptr;
        if (!ZtBrowserEvaluateJavaScript(m_browser, script, result)) return "(failed)";
        std::string text = result;
        ZtCStringFree(result);
        return text;
    }

    // The page is ready some time after the property is set, so scripts ask it until it is
    // complete and has a body. A failed assertion here leaves only this helper; the calling test
    // goes on.
    void ShowHtml(const char* html)
    {
        ASSERT_TRUE(ZtBrowserSetStringProperty(m_browser, kZtBrowserPropertyHtmlText, html));
        ASSERT_TRUE(PumpUntil([&] {
            return Evaluate("document.readyState") == "complete" && Evaluate("document.body ? 1 : 0") == "1";
        }));
    }

    ZtBrowserRef m_browser = nullptr;
};

// Red with a blue 40 by 40 square in the top left corner: a blue pixel shows where the view's
// origin is, and a red one that the page fills the rest.
const char* const kFramePage = "<html><body style=\"margin:0;background:#ff0000\">"
                               "<div style=\"position:absolute;left:0;top:0;width:40px;height:40px;"
                               "background:#0000ff\"></div></body></html>";

TEST_F(BrowserView, AFilePageLoadsWithItsEventsInOrderAndShowsInsideTheRectOnly)
{
    char path[] = "/tmp/zt-browser-view-XXXXXX.html";
    // The 5 is the length of ".html", which mkstemps leaves in place after the six characters it
    // replaces. It writes into the array, so the path can't be a string literal.
    int file = mkstemps(path, 5);
    ASSERT_GE(file, 0);
    ASSERT_EQ(write(file, kFramePage, strlen(kFramePage)), ssize_t(strlen(kFramePage)));
    close(file);
    const std::string url = std::string("file://") + path;
    ASSERT_TRUE(Load(url));
    // The file goes only after Load has seen the navigation end; the browser needs it until then.
    unlink(path);
    EXPECT_EQ(g_events, (std::vector<std::string>{"navigate begin " + url, "document begin " + url,
                                                  "document complete " + url, "navigate complete " + url}));
    char* address = nullptr;
    ASSERT_TRUE(ZtBrowserGetStringProperty(m_browser, kZtBrowserPropertyUrl, address));
    EXPECT_EQ(std::string(address), url);
    ZtCStringFree(address);

    struct Probe
    {
        int x, y;
        const char* colour;
    };
    // Inside the rect (20,30)-(220,180): the blue square at its corner, red after it; grey around.
    for (const Probe& probe : {Probe{30, 40, "0000FF"}, Probe{150, 120, "FF0000"}, Probe{10, 20, "808080"},
                               Probe{230, 100, "808080"}, Probe{100, 190, "808080"}})
        EXPECT_TRUE(ExpectPixel(probe.x, probe.y, probe.colour)) << probe.x << "," << probe.y;

    ZtBrowserRect rect{};
    // The same 200 by 150 size at a new place. The probe (110,60) is again 10 pixels into the blue
    // square, and (30,40), blue before, must be repainted grey by the window.
    ASSERT_TRUE(ZtBrowserSetRect(m_browser, {100, 50, 300, 200}));
    ASSERT_TRUE(ZtBrowserGetRect(m_browser, rect));
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right, 300);
    EXPECT_EQ(rect.bottom, 200);
    EXPECT_TRUE(ExpectPixel(110, 60, "0000FF"));
    EXPECT_TRUE(ExpectPixel(30, 40, "808080"));

    // The engine hides and shows a native view through its window.
    HWND view = static_cast<HWND>(ZtBrowserGetNativeLayer(m_browser));
    ASSERT_NE(view, nullptr);
    ShowWindow(view, SW_HIDE);
    EXPECT_TRUE(ExpectPixel(110, 60, "808080"));
    ShowWindow(view, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(ExpectPixel(110, 60, "0000FF"));
}

// The engine puts a native view into a container window that shows only the part inside the
// groups around it.
TEST_F(BrowserView, TheViewShowsOnlyInsideTheWindowsAroundIt)
{
    ShowHtml(kFramePage);
    // The container has the test window's class, so WindowProc paints it grey as well.
    HWND container = CreateWindowExW(0, u"ZtBrowserViewTest", u"", WS_CHILD | WS_VISIBLE, 50, 50, 100, 60,
                                     g_window, nullptr, nullptr, nullptr);
    ASSERT_NE(container, nullptr);
    HWND view = static_cast<HWND>(ZtBrowserGetNativeLayer(m_browser));
    // The parent changes first because MoveWindow counts from the parent's corner: -10 in a
    // container at 50 puts the view at 40 in the window.
    SetParent(view, container);
    // The view at (40,40)-(240,190) of the window, the container at (50,50)-(150,110).
    MoveWindow(view, -10, -10, 200, 150, TRUE);
    struct Probe
    {
        int x, y;
        const char* colour;
    };
    // The square covers 40 to 80 in the window, so (60,60) is blue and (120,100) red. The other
    // three points lie within the view's rectangle but outside the container, so they stay grey.
    for (const Probe& probe : {Probe{60, 60, "0000FF"}, Probe{120, 100, "FF0000"}, Probe{45, 45, "808080"},
                               Probe{200, 150, "808080"}, Probe{160, 100, "808080"}})
        EXPECT_TRUE(ExpectPixel(probe.x, probe.y, probe.colour)) << probe.x << "," << probe.y;
    // Hiding the container hides the view in it.
    ShowWindow(container, SW_HIDE);
    EXPECT_TRUE(ExpectPixel(120, 100, "808080"));
    // DestroyWindow destroys child windows too, so the view leaves the container first; the
    // browser still has it until TearDown.
    SetParent(view, g_window);
    DestroyWindow(container);
}

TEST_F(BrowserView, AServedPageLoadsAndAnUnreachableOneFails)
{
    PageServer server;
    const std::string url = server.Url("/");
    ASSERT_TRUE(Load(url));
    EXPECT_EQ(g_events, (std::vector<std::string>{"navigate begin " + url, "document begin " + url,
                                                  "document complete " + url, "navigate complete " + url}));
    EXPECT_TRUE(ExpectPixel(120, 100, "00C000"));

    const std::string unreachable = UnreachableUrl();
    ASSERT_TRUE(Load(unreachable));
    // A refused connection gives no "begin" events, just the two failures, the document's before
    // the navigation's.
    EXPECT_EQ(g_events, (std::vector<std::string>{"document failed " + unreachable + " error:text",
                                                  "navigate failed " + unreachable + " error:text"}));

    const std::string unsupported = "zt-unknown-scheme:somewhere";
    g_events.clear();
    // A scheme the browser can't load leads to a single "unhandled" event, with neither a
    // beginning nor a failure.
    ASSERT_TRUE(ZtBrowserGoToURL(m_browser, unsupported.c_str()));
    ASSERT_TRUE(PumpUntil([] { return !g_events.empty(); }));
    EXPECT_EQ(g_events, (std::vector<std::string>{"navigate unhandled " + unsupported}));
}

TEST_F(BrowserView, ScriptsAnswerTheirValuesAndPageCallsReachTheHost)
{
    ShowHtml("<html><body style=\"margin:0;background:#ffff00\"></body></html>");
    EXPECT_TRUE(g_events.empty()); // the host's own text raises no request events
    EXPECT_TRUE(ExpectPixel(120, 100, "FFFF00"));

    struct Case
    {
        const char* script;
        const char* answer;
    };
    for (const Case& c : {Case{"6 * 7", "42"}, Case{"'a' + 'b'", "ab"}, Case{"1.5", "1.5"},
                          Case{"throw new Error('no')", "(failed)"}})
        EXPECT_EQ(Evaluate(c.script), c.answer) << c.script;

    char* source = nullptr;
    ASSERT_TRUE(ZtBrowserGetStringProperty(m_browser, kZtBrowserPropertyHtmlText, source));
    ASSERT_NE(source, nullptr);
    EXPECT_NE(std::string(source).find("#ffff00"), std::string::npos);
    ZtCStringFree(source);

    // The names, separated by commas, become functions that the page's scripts can call.
    ASSERT_TRUE(
        ZtBrowserSetStringProperty(m_browser, kZtBrowserPropertyJavaScriptHandlers, "hostCall,other"));
    // The closing "1" gives the script a known value, whatever hostCall itself returns. The call
    // may reach the host after Evaluate has returned, so the test pumps for it.
    EXPECT_EQ(Evaluate("hostCall('x', 5, true, [1, 'y'], {k: 'v'}); 1"), "1");
    ASSERT_TRUE(PumpUntil([] { return !g_calls.empty(); }));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"hostCall('x',5,true,[1,'y'],{k:v})"}));
    // A call with a value that has no browser type reaches nobody.
    g_calls.clear();
    // The refused call comes first on purpose: once other(2) has arrived, a passed-on
    // hostCall(null) would already stand before it in the list.
    EXPECT_EQ(Evaluate("hostCall(null); other(2); 1"), "1");
    ASSERT_TRUE(PumpUntil([] { return !g_calls.empty(); }));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"other(2)"}));

    bool enabled = false;
    ASSERT_TRUE(ZtBrowserGetBoolProperty(m_browser, kZtBrowserPropertyVerticalScrollbarEnabled, enabled));
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(ZtBrowserSetBoolProperty(m_browser, kZtBrowserPropertyVerticalScrollbarEnabled, false));
    ASSERT_TRUE(ZtBrowserGetBoolProperty(m_browser, kZtBrowserPropertyVerticalScrollbarEnabled, enabled));
    EXPECT_FALSE(enabled);
}

TEST_F(BrowserView, TypingReachesAnInputOfThePage)
{
    ShowHtml("<html><body style=\"margin:0\"><input id=\"f\" style=\"position:absolute;left:0;top:0;"
             "width:180px;height:40px\"></body></html>");
    // With the browser at (20,30) this is the point (40,20) of the page, inside the 180 by 40
    // input.
    ASSERT_TRUE(Drive({"click", kTitle, "60", "50"}));
    // The keys go to whatever has the focus, so typing has to wait until the page reports the
    // input as its active element.
    ASSERT_TRUE(PumpUntil([&] { return Evaluate("String(document.activeElement.id)") == "f"; }));
    ASSERT_TRUE(Drive({"type", "hello"}));
    EXPECT_TRUE(PumpUntil([&] { return Evaluate("document.getElementById('f').value") == "hello"; }));
}

TEST_F(BrowserView, NewWindowsFollowTheirPermission)
{
    PageServer server;
    const std::string popup = server.Url("/pop");
    const std::string page = "<html><body style=\"margin:0\"><a id=\"l\" target=\"_blank\" href=\"" + popup +
                             "\" style=\"display:block;width:200px;height:150px;background:#00ff00\"></a>"
                             "</body></html>";
    ShowHtml(page.c_str());
    // Clicking before the link is on the screen would miss it, so its colour is awaited first.
    ASSERT_TRUE(ExpectPixel(60, 60, "00FF00"));
    // Refused: neither the link nor a script opens a window.
    ASSERT_TRUE(Drive({"click", kTitle, "60", "60"}));
    EXPECT_EQ(Evaluate("String(window.open('about:blank') === null)"), "true");

    ASSERT_TRUE(ZtBrowserSetBoolProperty(m_browser, kZtBrowserPropertyAllowNewWindows, true));
    bool allowed = false;
    ASSERT_TRUE(ZtBrowserGetBoolProperty(m_browser, kZtBrowserPropertyAllowNewWindows, allowed));
    EXPECT_TRUE(allowed);
    ASSERT_TRUE(Drive({"click", kTitle, "60", "60"}));
    // The pop-up loads the link's page from the server, once: the refused click asked for nothing.
    ASSERT_TRUE(PumpUntil([&] { return server.Requests("/pop") > 0; }));
    EXPECT_EQ(Evaluate("String(window.open('about:blank') === null)"), "false");
    // Exactly one request shows two things: the allowed click loaded the link once, and the
    // refused click did not ask for it even belatedly.
    EXPECT_EQ(server.Requests("/pop"), 1);
}

} // namespace
