// Size limits of the host layer's top-level windows: recorded per window, and set as the X
// window's WM_NORMAL_HINTS (minimum and maximum size) so that the window manager keeps the user's
// resizing within them, as Windows keeps a window's frame within what WM_GETMINMAXINFO answers.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_size_hints.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/window_private.h"

namespace zt_win32 {
namespace {

typedef std::lock_guard<std::recursive_mutex> Guard;

struct Limits
{
    POINT min_size;
    POINT max_size;
};

// Handles are never given twice, so a stale entry can never be taken for a new window; entries of
// windows that are gone are dropped when limits are next set.
std::map<HWND, Limits>& AllLimits()
{
    static std::map<HWND, Limits> s_limits;
    return s_limits;
}

int Clamp(LONG value)
{
    return int(std::clamp<LONG>(value, 1, 32767));
}

} // namespace
} // namespace zt_win32

using namespace zt_win32;

BOOL WINAPI ZtWin32SetSizeLimits(HWND window, const MINMAXINFO* info)
{
    Guard guard(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr || record->parent != nullptr || info == nullptr) {
        SetLastError(record == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::map<HWND, Limits>& limits = AllLimits();
    for (auto it = limits.begin(); it != limits.end();)
        it = FindWindow(it->first) == nullptr ? limits.erase(it) : std::next(it);
    // A maximum below the minimum leaves only the minimum, as Windows lets the minimum win.
    const POINT min_size{Clamp(info->ptMinTrackSize.x), Clamp(info->ptMinTrackSize.y)};
    const POINT max_size{std::max(min_size.x, LONG(Clamp(info->ptMaxTrackSize.x))),
                         std::max(min_size.y, LONG(Clamp(info->ptMaxTrackSize.y)))};
    limits[window] = Limits{min_size, max_size};
    Display* display = X11Display();
    if (display == nullptr || record->x_window == 0) return TRUE;
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // Whatever else the hints say stays as it is.
    long supplied = 0;
    if (XGetWMNormalHints(display, Window(record->x_window), hints, &supplied) == 0) hints->flags = 0;
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = int(min_size.x);
    hints->min_height = int(min_size.y);
    hints->max_width = int(max_size.x);
    hints->max_height = int(max_size.y);
    XSetWMNormalHints(display, Window(record->x_window), hints);
    XFree(hints);
    XFlush(display);
    return TRUE;
}

BOOL WINAPI ZtWin32GetSizeLimits(HWND window, MINMAXINFO* info)
{
    Guard guard(Windows().lock);
    auto found = AllLimits().find(window);
    if (info == nullptr || found == AllLimits().end() || FindWindow(window) == nullptr) return FALSE;
    info->ptMinTrackSize = found->second.min_size;
    info->ptMaxTrackSize = found->second.max_size;
    return TRUE;
}
