// The framework browser placed in the host's windows: its view is a child window of the parent view
// that the engine moves, shows and hides as any native view, and the framework's web view follows
// that child window inside the top-level window's X window, clipped by the windows around it. The
// framework's notifications reach the browser's handlers through a message window, so that they
// arrive in the host's message dispatch in the order the framework produced them.

#include <new>

#include "browser/framework_browser.h"
#include "engine/core/cstring_util.h"
#include "platform/win32/include/zt_win32_window.h"

namespace {

// Two paths run through this code. Framework events are copied into heap records, queued with
// PostMessageA and unpacked by MessageWindowProc, which calls the installed handler and frees the
// record; a record that cannot be queued is freed at once. Placement works separately: Measure
// computes where the child window shows, and Follow passes the result to the framework when it
// differs from the last one. Follow is triggered by window messages, by rectangle and visibility
// changes, and by a run-loop action that PlatformConfigureWindow registers and the destructor
// removes.
constexpr UINT kRequestEventMessage = 1024;
// Must stay the higher of the two numbers with nothing unrelated between them: the destructor
// drains the queue with the range from kRequestEventMessage to this one, and FreeRecord knows only
// these two.
constexpr UINT kJavaScriptCallMessage = 1025;
const char* const kMessageWindowClass = "ZtCEFWIN32MSGWINDOW";
const char* const kViewWindowClass = "ZtCEFWIN32VIEWWINDOW";
// The style that lets the keyboard move into the view (the host layer keeps it as it is).
constexpr DWORD kTabStop = 0x00010000u;

// One queued navigation or load event. The record owns both strings; error stays null when no
// error text came with the event, and a failed event then reaches the handler with an empty
// string.
struct RequestEvent
{
    ZtBrowserRequestType type;
    ZtBrowserRequestState state;
    uint8_t inFrame;
    char* url;
    char* error;
};

// One queued JavaScript call. It owns a copy of the handler name and one reference to the argument
// list, because the caller's own may be gone by the time the message is dispatched.
struct JavaScriptCall
{
    char* handler;
    ZtBrowserListRef params;
};

void FreeRequestEvent(RequestEvent* event)
{
    ZtCStringFree(event->url);
    ZtCStringFree(event->error);
    ZtBrowserMemoryDeallocate(event);
}

void FreeJavaScriptCall(JavaScriptCall* call)
{
    ZtCStringFree(call->handler);
    ZtBrowserListRelease(call->params);
    ZtBrowserMemoryDeallocate(call);
}

// Takes the block from the library's allocator hooks and value-initialises it, so pointers start
// null and PostEvent can free a record whose copies were only partly made. Records are given back
// with ZtBrowserMemoryDeallocate and no destructor call, so T must not gain members that need one.
template <typename T> T* NewRecord()
{
    void* block = nullptr;
    if (!ZtBrowserMemoryAllocate(sizeof(T), block)) return nullptr;
    return new (block) T{};
}

// Result of one Measure call, with both rectangles in client coordinates of the top-level window.
// The default value, parent 0 and not visible, stands for a view that cannot be shown.
struct Placement
{
    unsigned long parent = 0;
    RECT clip{};
    RECT view{};
    bool visible = false;

    // Compares every field, since Follow skips the framework call on equality; a field added to
    // Placement but not here could change without the web view being told.
    bool operator==(const Placement& other) const
    {
        auto same = [](const RECT& a, const RECT& b) {
            return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        };
        return parent == other.parent && same(clip, other.clip) && same(view, other.view) &&
               visible == other.visible;
    }
};

class ZtCefWin32Browser final : public ZtCefBrowser
{
public:
    explicit ZtCefWin32Browser(HWND parent) : m_parent(parent)
    {
        WNDCLASSEXA window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = MessageWindowProc;
        window_class.lpszClassName = kMessageWindowClass;
        RegisterClassExA(&window_class);
        m_messageWindow = CreateWindowExA(0, kMessageWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          nullptr, nullptr);
        if (m_messageWindow != nullptr)
            SetWindowLongPtrA(m_messageWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    ~ZtCefWin32Browser() override
    {
        // Comes first so that the run loop no longer holds a pointer to this object while it is
        // torn down. If PlatformConfigureWindow never registered the action, the call finds no
        // entry and does nothing.
        ZtBrowserRunloopRemoveAction(FollowCallback, this);
        if (m_messageWindow != nullptr) {
            // Records still queued for this browser are freed undelivered.
            MSG message;
            // Has to run before DestroyWindow: destroying a window discards its queued messages,
            // and the heap records carried in their wParam would leak.
            while (PeekMessageA(&message, m_messageWindow, kRequestEventMessage, kJavaScriptCallMessage,
                                PM_REMOVE))
                FreeRecord(message);
            if (DestroyWindow(m_messageWindow)) m_messageWindow = nullptr;
        }
        if (m_view != nullptr) DestroyWindow(m_view);
    }

    // ---- Events, moved to the main thread.

    void OnNavigateBegin(bool in_frame, const char* url) override
    {
        PostEvent(kZtBrowserRequestTypeNavigate, kZtBrowserRequestStateBegin, in_frame, url, nullptr);
    }
    void OnNavigateComplete(bool in_frame, const char* url) override
    {
        PostEvent(kZtBrowserRequestTypeNavigate, kZtBrowserRequestStateComplete, in_frame, url, nullptr);
    }
    void OnNavigateFailed(bool in_frame, const char* url, const char* error) override
    {
        PostEvent(kZtBrowserRequestTypeNavigate, kZtBrowserRequestStateFailed, in_frame, url, error);
    }
    void OnNavigateUnhandled(bool in_frame, const char* url) override
    {
        PostEvent(kZtBrowserRequestTypeNavigate, kZtBrowserRequestStateUnhandled, in_frame, url, nullptr);
    }
    void OnDocumentLoadBegin(bool in_frame, const char* url) override
    {
        PostEvent(kZtBrowserRequestTypeDocumentLoad, kZtBrowserRequestStateBegin, in_frame, url, nullptr);
    }
    void OnDocumentLoadComplete(bool in_frame, const char* url) override
    {
        PostEvent(kZtBrowserRequestTypeDocumentLoad, kZtBrowserRequestStateComplete, in_frame, url, nullptr);
    }
    void OnDocumentLoadFailed(bool in_frame, const char* url, const char* error) override
    {
        PostEvent(kZtBrowserRequestTypeDocumentLoad, kZtBrowserRequestStateFailed, in_frame, url, error);
    }

    void OnJavaScriptCall(const char* handler, ZtBrowserListRef params) override
    {
        JavaScriptCall* call = NewRecord<JavaScriptCall>();
        if (call == nullptr) return;
        if (!ZtCStringClone(handler, call->handler)) {
            ZtBrowserMemoryDeallocate(call);
            return;
        }
        // The queued record keeps its own reference; FreeJavaScriptCall drops it after delivery,
        // or straight away when posting fails.
        call->params = ZtBrowserListRetain(params);
        if (m_messageWindow == nullptr ||
            !PostMessageA(m_messageWindow, kJavaScriptCallMessage, reinterpret_cast<WPARAM>(call), 0))
            FreeJavaScriptCall(call);
    }

    // ---- Platform operations.

    void PlatformConfigureWindow(ZtFwWindowInfo& x_info) override
    {
        WNDCLASSEXA window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = ViewWindowProc;
        window_class.lpszClassName = kViewWindowClass;
        RegisterClassExA(&window_class);
        // Starts at 1 by 1 pixel; PlatformSetRect gives the real size. Messages sent during
        // creation reach ViewWindowProc before the user data is set, so they do not call Follow on
        // a half-configured browser.
        m_view = CreateWindowExA(0, kViewWindowClass, "",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | kTabStop, 0, 0,
                                 1, 1, m_parent, nullptr, nullptr, nullptr);
        if (m_view == nullptr) return;
        SetWindowLongPtrA(m_view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_placement = Measure();
        // A hidden or fully clipped view gives parent 0. m_placed stays false here, so the first
        // Follow with a framework browser sends a placement even if nothing moved; x_info carries
        // the view rectangle but not the clip.
        x_info.parent_window = m_placement.visible ? m_placement.parent : 0;
        x_info.x = m_placement.view.left;
        x_info.y = m_placement.view.top;
        x_info.width = m_placement.view.right - m_placement.view.left;
        x_info.height = m_placement.view.bottom - m_placement.view.top;
        ZtBrowserRunloopAddAction(FollowCallback, this);
    }

    void PlatformCloseWindow(ZtFwBrowser*) override
    {
        // The run-loop action stays registered until the destructor. With m_view null, Measure
        // answers its default, so a later Follow reports the view as not visible if a framework
        // browser still exists.
        if (m_view != nullptr && DestroyWindow(m_view)) m_view = nullptr;
    }

    bool PlatformGetRect(ZtBrowserRect& r_rect) override
    {
        RECT rect;
        if (FrameworkBrowser() == nullptr || m_view == nullptr || !GetWindowRect(m_view, &rect)) return false;
        // Screen coordinates become coordinates in the parent's client area: with the client
        // origin at screen (100, 200), a view at (130, 240)-(430, 440) answers {30, 40, 330, 240}.
        POINT origin{rect.left, rect.top};
        HWND parent = GetParent(m_view);
        if (parent != nullptr && !ScreenToClient(parent, &origin)) return false;
        r_rect = {origin.x, origin.y, origin.x + (rect.right - rect.left),
                  origin.y + (rect.bottom - rect.top)};
        return true;
    }

    bool PlatformSetRect(const ZtBrowserRect& rect) override
    {
        if (m_view == nullptr ||
            !MoveWindow(m_view, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE))
            return false;
        Follow();
        return true;
    }

    bool PlatformGetNativeLayer(void*& r_layer) override
    {
        if (m_view == nullptr) return false;
        r_layer = m_view;
        return true;
    }

    // This host has no credentials dialog of its own: a site asking for credentials is refused.
    bool PlatformGetAuthCredentials(bool, const ZtFwString*, const ZtFwString*, uint32_t, ZtCefString&,
                                    ZtCefString&) override
    {
        return false;
    }

    bool PlatformSetVisible(bool visible)
    {
        if (m_view == nullptr) return false;
        ShowWindow(m_view, visible ? SW_SHOWNORMAL : SW_HIDE);
        Follow();
        return true;
    }

    bool PlatformGetVisible(bool& r_visible)
    {
        r_visible = m_view != nullptr && IsWindowVisible(m_view);
        return true;
    }

    bool PlatformGetParentWindow(HWND& r_parent)
    {
        r_parent = m_parent;
        return true;
    }

private:
    void PostEvent(ZtBrowserRequestType type, ZtBrowserRequestState state, bool in_frame, const char* url,
                   const char* error)
    {
        RequestEvent* event = NewRecord<RequestEvent>();
        if (event == nullptr) return;
        event->type = type;
        event->state = state;
        event->inFrame = in_frame ? 1 : 0;
        // A null address is stored as an empty string, while a null error stays null. If either
        // copy fails, the whole event is dropped rather than delivered with text missing.
        bool copied = ZtCStringClone(url != nullptr ? url : "", event->url) &&
                      (error == nullptr || ZtCStringClone(error, event->error));
        if (!copied || m_messageWindow == nullptr ||
            !PostMessageA(m_messageWindow, kRequestEventMessage, reinterpret_cast<WPARAM>(event), 0))
            FreeRequestEvent(event);
    }

    static void FreeRecord(const MSG& message)
    {
        if (message.message == kRequestEventMessage)
            FreeRequestEvent(reinterpret_cast<RequestEvent*>(message.wParam));
        else if (message.message == kJavaScriptCallMessage)
            FreeJavaScriptCall(reinterpret_cast<JavaScriptCall*>(message.wParam));
    }

    void Deliver(const RequestEvent& event)
    {
        ZtBrowserRequestHandler* handler = GetRequestHandler();
        if (handler == nullptr) return;
        bool in_frame = event.inFrame != 0;
        const char* error = event.error != nullptr ? event.error : "";
        if (event.type == kZtBrowserRequestTypeNavigate) {
            switch (event.state) {
            case kZtBrowserRequestStateBegin:
                handler->OnNavigateBegin(this, in_frame, event.url);
                break;
            case kZtBrowserRequestStateComplete:
                handler->OnNavigateComplete(this, in_frame, event.url);
                break;
            case kZtBrowserRequestStateFailed:
                handler->OnNavigateFailed(this, in_frame, event.url, error);
                break;
            case kZtBrowserRequestStateUnhandled:
                handler->OnNavigateUnhandled(this, in_frame, event.url);
                break;
            default:
                break;
            }
        } else {
            switch (event.state) {
            case kZtBrowserRequestStateBegin:
                handler->OnDocumentLoadBegin(this, in_frame, event.url);
                break;
            case kZtBrowserRequestStateComplete:
                handler->OnDocumentLoadComplete(this, in_frame, event.url);
                break;
            case kZtBrowserRequestStateFailed:
                handler->OnDocumentLoadFailed(this, in_frame, event.url, error);
                break;
            default:
                break;
            }
        }
    }

    // Runs on the thread that created the window, when that thread dispatches messages. It is the
    // last owner of each record it receives and frees it even when no handler is installed.
    static LRESULT CALLBACK MessageWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        auto* browser = reinterpret_cast<ZtCefWin32Browser*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == kRequestEventMessage && wparam != 0) {
            RequestEvent* event = reinterpret_cast<RequestEvent*>(wparam);
            if (browser != nullptr) browser->Deliver(*event);
            FreeRequestEvent(event);
        } else if (message == kJavaScriptCallMessage && wparam != 0) {
            JavaScriptCall* call = reinterpret_cast<JavaScriptCall*>(wparam);
            ZtBrowserJavaScriptHandler* handler =
                browser != nullptr ? browser->GetJavaScriptHandler() : nullptr;
            if (handler != nullptr) handler->OnJavaScriptCall(browser, call->handler, call->params);
            FreeJavaScriptCall(call);
        }
        return DefWindowProcA(window, message, wparam, lparam);
    }

    static LRESULT CALLBACK ViewWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        auto* browser = reinterpret_cast<ZtCefWin32Browser*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (browser != nullptr && (message == WM_WINDOWPOSCHANGED || message == WM_SHOWWINDOW))
            browser->Follow();
        // Also reached when the parent window takes its children down with it; clearing the handle
        // keeps later calls, the destructor included, from using a dead window.
        if (message == WM_NCDESTROY && browser != nullptr && browser->m_view == window)
            browser->m_view = nullptr;
        return DefWindowProcA(window, message, wparam, lparam);
    }

    // Where the view shows now: its rectangle in the top-level window's client area, the part that
    // every window around it lets show, and whether it and all those windows are visible.
    Placement Measure() const
    {
        Placement placement;
        if (m_view == nullptr) return placement;
        HWND top = m_view;
        // The WS_CHILD test ends the climb at the top-level window; GetParent alone would go on to
        // the owner of an owned popup.
        while ((GetWindowLongPtrA(top, GWL_STYLE) & WS_CHILD) != 0 && GetParent(top) != nullptr)
            top = GetParent(top);
        if (top == m_view) return placement;
        placement.parent = ZtWin32GetXWindow(top);
        RECT screen;
        if (!GetWindowRect(m_view, &screen)) return placement;
        POINT corner{screen.left, screen.top};
        ScreenToClient(top, &corner);
        placement.view = {corner.x, corner.y, corner.x + (screen.right - screen.left),
                          corner.y + (screen.bottom - screen.top)};
        placement.clip = placement.view;
        // Intersects the view with the client area of each window above it. Example: a view at
        // {10, 20, 310, 220} in a pane whose client area covers {10, 20, 210, 320} gets the clip
        // {10, 20, 210, 220}, so 200 of its 300 pixels of width show.
        for (HWND around = GetParent(m_view); around != nullptr; around = GetParent(around)) {
            RECT client;
            GetClientRect(around, &client);
            POINT origin{0, 0};
            ClientToScreen(around, &origin);
            ScreenToClient(top, &origin);
            RECT bounds{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
            placement.clip.left = placement.clip.left > bounds.left ? placement.clip.left : bounds.left;
            placement.clip.top = placement.clip.top > bounds.top ? placement.clip.top : bounds.top;
            placement.clip.right = placement.clip.right < bounds.right ? placement.clip.right : bounds.right;
            placement.clip.bottom =
                placement.clip.bottom < bounds.bottom ? placement.clip.bottom : bounds.bottom;
            // Stops at the top-level window, whose own GetParent could name an owner that does not
            // contain the view.
            if (around == top) break;
        }
        // Areas that do not overlap leave right at or below left, or bottom at or below top, which
        // counts as not visible; so does a top-level window without an X window.
        placement.visible = placement.parent != 0 && IsWindowVisible(m_view) &&
                            placement.clip.right > placement.clip.left &&
                            placement.clip.bottom > placement.clip.top;
        return placement;
    }

    // Moves the web view after the child window when anything about it changed.
    void Follow()
    {
        ZtFwBrowser* browser = FrameworkBrowser();
        if (browser == nullptr) return;
        Placement now = Measure();
        // The run loop calls this on each turn, so an unchanged placement ends here without a
        // framework call; m_placed forces the first one through.
        if (now == m_placement && m_placed) return;
        // Recorded before the framework is called, so a Follow nested inside SetPlacement would
        // see the same placement and stop at the test above.
        m_placement = now;
        m_placed = true;
        ZtFwBrowserHost* host = browser->GetHost();
        if (host == nullptr) return;
        host->SetPlacement(now.parent, now.clip.left, now.clip.top, now.clip.right - now.clip.left,
                           now.clip.bottom - now.clip.top, now.view.left, now.view.top,
                           now.view.right - now.view.left, now.view.bottom - now.view.top, now.visible);
        host->Release();
    }

    // The windows around the view move without telling it: every turn of the host's loop checks.
    static void FollowCallback(void* context) { static_cast<ZtCefWin32Browser*>(context)->Follow(); }

    HWND m_parent;
    HWND m_messageWindow = nullptr;
    HWND m_view = nullptr;
    Placement m_placement;
    bool m_placed = false;
};

} // namespace

// Answers null when memory runs out. A browser whose message window could not be created is still
// returned, and its events are then dropped.
ZtCefBrowser* ZtCefCreatePlatformBrowser(void* parent_view)
{
    return new (std::nothrow) ZtCefWin32Browser(static_cast<HWND>(parent_view));
}
