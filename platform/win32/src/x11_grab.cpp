// The hold on the pointer and the inverted frames of the host layer: an X grab of the pointer and
// the keyboard for the window's X window, and outlines drawn on it with an inverting graphics
// context, so that drawing one twice restores what was there. The layer records both, with or
// without a display, so that whoever holds the pointer and what is drawn can be asked.

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_pointer_grab.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/window_private.h"

namespace zt_win32 {
namespace {

typedef std::lock_guard<std::recursive_mutex> Guard;

struct Frame
{
    HWND window;
    RECT rect;
};

struct GrabState
{
    HWND window = nullptr;
    bool x_grabbed = false;
    std::vector<Frame> frames;
};

GrabState& Grab()
{
    static GrabState s_state;
    return s_state;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Frames left on windows that are gone are forgotten when the next one is drawn (caller holds
// the lock).
void ForgetFramesOfLostWindows()
{
    std::vector<Frame>& frames = Grab().frames;
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [](const Frame& frame) { return FindWindow(frame.window) == nullptr; }),
                 frames.end());
}

void UngrabDisplay()
{
    GrabState& state = Grab();
    Display* display = X11Display();
    if (display != nullptr && state.x_grabbed) {
        XUngrabPointer(display, CurrentTime);
        XUngrabKeyboard(display, CurrentTime);
        XFlush(display);
    }
    state.x_grabbed = false;
}

} // namespace
} // namespace zt_win32

using namespace zt_win32;

BOOL WINAPI ZtWin32GrabPointer(HWND window)
{
    Guard guard(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr || record->parent != nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    GrabState& state = Grab();
    UngrabDisplay();
    state.window = window;
    Display* display = X11Display();
    if (display == nullptr || record->x_window == 0) return TRUE;
    // The window must be on the screen before the server lets it hold the pointer.
    XSync(display, False);
    const unsigned int events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    if (XGrabPointer(display, Window(record->x_window), False, events, GrabModeAsync, GrabModeAsync, None,
                     None, CurrentTime) != GrabSuccess) {
        // The window still counts as the holder here: it gets what it is under, as it covers what
        // the user drags over.
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Escape must reach the window too, whichever window had the keyboard.
    XGrabKeyboard(display, Window(record->x_window), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    state.x_grabbed = true;
    XFlush(display);
    return TRUE;
}

void WINAPI ZtWin32UngrabPointer(void)
{
    Guard guard(Windows().lock);
    UngrabDisplay();
    Grab().window = nullptr;
}

HWND WINAPI ZtWin32GetPointerGrab(void)
{
    Guard guard(Windows().lock);
    GrabState& state = Grab();
    // The server ends a grab when its window goes; so does the record.
    if (state.window != nullptr && FindWindow(state.window) == nullptr) {
        state.window = nullptr;
        state.x_grabbed = false;
    }
    return state.window;
}

BOOL WINAPI ZtWin32InvertFrame(HWND window, const RECT* rect)
{
    Guard guard(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr || rect == nullptr || rect->right < rect->left || rect->bottom < rect->top) {
        SetLastError(record == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ForgetFramesOfLostWindows();
    std::vector<Frame>& frames = Grab().frames;
    auto drawn = std::find_if(frames.begin(), frames.end(), [&](const Frame& frame) {
        return frame.window == window && SameRect(frame.rect, *rect);
    });
    if (drawn != frames.end())
        frames.erase(drawn);
    else
        frames.push_back(Frame{window, *rect});
    Display* display = X11Display();
    if (display == nullptr || record->x_window == 0) return TRUE;
    XGCValues values{};
    values.function = GXinvert;
    values.plane_mask = AllPlanes;
    values.subwindow_mode = IncludeInferiors;
    values.line_width = 0;
    GC context = XCreateGC(display, Window(record->x_window),
                           GCFunction | GCPlaneMask | GCSubwindowMode | GCLineWidth, &values);
    if (context == nullptr) return FALSE;
    // X outlines cover one pixel more than their size, Windows frames end before right and bottom.
    XDrawRectangle(display, Window(record->x_window), context, int(rect->left), int(rect->top),
                   unsigned(std::max<LONG>(rect->right - rect->left - 1, 0)),
                   unsigned(std::max<LONG>(rect->bottom - rect->top - 1, 0)));
    XFreeGC(display, context);
    XFlush(display);
    return TRUE;
}

int WINAPI ZtWin32GetInvertedFrames(HWND window, RECT* rects, int capacity)
{
    Guard guard(Windows().lock);
    int count = 0;
    for (const Frame& frame : Grab().frames) {
        if (frame.window != window) continue;
        if (rects != nullptr && count < capacity) rects[count] = frame.rect;
        ++count;
    }
    return count;
}
