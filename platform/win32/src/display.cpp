// Displays: the desktop's monitors (x11_monitors.cpp), the primary first, with their working
// areas; without a display one fixed 1024 by 768 monitor. System metrics come from them.

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/win32/include/zt_win32_display.h"
#include "platform/win32/include/zt_win32_fonts.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_window.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/input_private.h"
#include "platform/win32/src/x11_monitors.h"

namespace zt_win32 {

// The desktop in device pixels (read once: the X screen does not change size under the layer).
RECT DesktopRect()
{
    // The lambda runs on the first call alone, and C++ makes threads that arrive meanwhile wait
    // for it. The fallback is kept for good too if there was no display at that first call.
    static const RECT s_rect = [] {
        Display* t_display = X11Display();
        if (t_display == nullptr) return RECT{0, 0, 1024, 768};
        int t_screen = DefaultScreen(t_display);
        return RECT{0, 0, DisplayWidth(t_display, t_screen), DisplayHeight(t_display, t_screen)};
    }();
    return s_rect;
}

namespace {

// A monitor's handle: its place in the list, from 1.
HMONITOR HandleOf(size_t index)
{
    // The 1 added keeps the first monitor from getting the null handle, which stands for no
    // monitor. The value points to nothing and must not be dereferenced; GetMonitorInfoA takes the
    // 1 off again.
    return reinterpret_cast<HMONITOR>(uintptr_t(index + 1));
}

// Right and bottom edges lie outside a rectangle, so neighbours do not meet: of 0 to 1920 and 1920
// to 3840, the comparison 1920 < 1920 fails.
bool Meets(const RECT& first, const RECT& second)
{
    return first.left < second.right && second.left < first.right && first.top < second.bottom &&
           second.top < first.bottom;
}

// How far a point is from a rectangle (0 inside it), squared.
int64_t DistanceSquared(const RECT& rect, POINT point)
{
    // The right edge is the first column outside, hence the 1 added: for a rectangle from 0 to
    // 1920, x = 1919 gives 0, x = 1920 gives 1 and x = -5 gives 5.
    const int64_t dx = point.x < rect.left     ? rect.left - point.x
                       : point.x >= rect.right ? point.x - rect.right + 1
                                               : 0;
    const int64_t dy = point.y < rect.top       ? rect.top - point.y
                       : point.y >= rect.bottom ? point.y - rect.bottom + 1
                                                : 0;
    // Distances are only compared with each other, so no root is needed. The factors are 64 bits
    // wide because 50000 squared already exceeds a 32-bit LONG.
    return dx * dx + dy * dy;
}

// The monitor a rectangle covers most of; without one, as `flags` asks: none, the primary, or the
// one nearest to the rectangle's centre.
HMONITOR MonitorOfRect(const RECT& rect, DWORD flags)
{
    // One copy of the list serves both loops, so an index found in one still fits the other.
    const std::vector<X11Monitor> monitors = X11Monitors();
    int64_t best_area = 0;
    // An index past the end means that no monitor has been chosen yet.
    size_t best = monitors.size();
    for (size_t i = 0; i < monitors.size(); ++i) {
        const RECT& m = monitors[i].rect;
        // Widened before subtracting, so far-apart edges cannot overflow. A monitor from 0 to 1920
        // and a rectangle from 1800 to 2200 share 1920 - 1800 = 120 columns; rectangles that lie
        // apart give a negative number.
        const int64_t width = int64_t(std::min(m.right, rect.right)) - std::max(m.left, rect.left);
        const int64_t height = int64_t(std::min(m.bottom, rect.bottom)) - std::max(m.top, rect.top);
        // Both sides must be positive, since two negative ones would multiply to a positive area.
        // On equal areas the earlier monitor stays, which favours the primary.
        if (width > 0 && height > 0 && width * height > best_area) {
            best_area = width * height;
            best = i;
        }
    }
    if (best < monitors.size()) return HandleOf(best);
    if (flags == MONITOR_DEFAULTTONULL) return nullptr;
    if (flags != MONITOR_DEFAULTTONEAREST) return HandleOf(0);
    const POINT centre{LONG((int64_t(rect.left) + rect.right) / 2),
                       LONG((int64_t(rect.top) + rect.bottom) / 2)};
    // No monitor was covered, so `best` still equals the list's size and the remainder turns it
    // into 0: the search starts with the first monitor as the nearest. With two monitors, 2 % 2 =
    // 0; once `best` is a real index, the remainder leaves it alone.
    for (size_t i = 1; i < monitors.size(); ++i)
        if (DistanceSquared(monitors[i].rect, centre) <
            DistanceSquared(monitors[best % monitors.size()].rect, centre))
            best = i;
    // `best` is still past the end when no other monitor was nearer than the first.
    return HandleOf(best < monitors.size() ? best : 0);
}

// The bounding rectangle of every monitor.
RECT VirtualScreen()
{
    const std::vector<X11Monitor> monitors = X11Monitors();
    // Starting from a real monitor, not from zeros, keeps the origin out of the result when no
    // monitor reaches it. The list must not be empty here.
    RECT all = monitors.front().rect;
    for (const X11Monitor& monitor : monitors) {
        all.left = std::min(all.left, monitor.rect.left);
        all.top = std::min(all.top, monitor.rect.top);
        all.right = std::max(all.right, monitor.rect.right);
        all.bottom = std::max(all.bottom, monitor.rect.bottom);
    }
    return all;
}

} // namespace

} // namespace zt_win32

using namespace zt_win32;

BOOL WINAPI EnumDisplayMonitors(HDC hdc, const RECT* clip, MONITORENUMPROC callback, LONG_PTR data)
{
    // With device contexts refused, `clip` can be compared directly with the monitors' desktop
    // coordinates.
    if (hdc != nullptr || callback == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::vector<X11Monitor> monitors = X11Monitors();
    for (size_t i = 0; i < monitors.size(); ++i) {
        // The callback gets the address of this copy, so writing through it does not change the
        // list.
        RECT rect = monitors[i].rect;
        if (clip != nullptr && !Meets(*clip, rect)) continue;
        // A callback that returns FALSE ends the enumeration and makes the whole call FALSE, with
        // no error code set here. When `clip` meets no monitor, the callback is not called and the
        // result is TRUE.
        if (!callback(HandleOf(i), nullptr, &rect, data)) return FALSE;
    }
    return TRUE;
}

BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info)
{
    const std::vector<X11Monitor> monitors = X11Monitors();
    // Handle 2 becomes index 1. A null handle would wrap round to the largest value, which the
    // range check refuses as well.
    const uintptr_t index = reinterpret_cast<uintptr_t>(monitor) - 1;
    // `info` is tested before its size is read. The size must match exactly, so the longer
    // MONITORINFOEX form is refused.
    if (monitor == nullptr || index >= monitors.size() || info == nullptr ||
        info->cbSize != sizeof(MONITORINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->rcMonitor = monitors[index].rect;
    info->rcWork = monitors[index].work;
    info->dwFlags = monitors[index].primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

HMONITOR WINAPI MonitorFromWindow(HWND window, DWORD flags)
{
    RECT rect;
    // Without a rectangle there is nothing to measure from, so MONITOR_DEFAULTTONEAREST also gives
    // the first monitor here.
    if (window == nullptr || !GetWindowRect(window, &rect))
        return flags == MONITOR_DEFAULTTONULL ? nullptr : HandleOf(0);
    return MonitorOfRect(rect, flags);
}

HMONITOR WINAPI MonitorFromRect(const RECT* rect, DWORD flags)
{
    if (rect == nullptr) return nullptr;
    return MonitorOfRect(*rect, flags);
}

HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags)
{
    // A point becomes a rectangle of one pixel, because an empty one has no area and MonitorOfRect
    // would find it on no monitor.
    return MonitorOfRect(RECT{point.x, point.y, point.x + 1, point.y + 1}, flags);
}

int WINAPI GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return X11Monitors().front().rect.right - X11Monitors().front().rect.left;
    case SM_CYSCREEN:
        return X11Monitors().front().rect.bottom - X11Monitors().front().rect.top;
    case SM_CXVIRTUALSCREEN:
        // The bounding rectangle may hold areas that no monitor shows. With a monitor 1280 wide
        // directly left of a primary 1920 wide, it runs from -1280 to 1920: the width is 3200 and
        // SM_XVIRTUALSCREEN is -1280.
        return VirtualScreen().right - VirtualScreen().left;
    case SM_CYVIRTUALSCREEN:
        return VirtualScreen().bottom - VirtualScreen().top;
    case SM_XVIRTUALSCREEN:
        return VirtualScreen().left;
    case SM_YVIRTUALSCREEN:
        return VirtualScreen().top;
    case SM_CMONITORS:
        return int(X11Monitors().size());
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_SWAPBUTTON:
        return MouseButtonsSwapped() ? 1 : 0;
    // An unlisted metric gives 0 and sets no error, so a caller cannot tell it from a metric that
    // is 0.
    default:
        return 0;
    }
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT parameter, LPVOID data, UINT flags)
{
    return SystemParametersInfoW(action, parameter, data, flags);
}

namespace {
// Atomic, so threads may set and read it without a lock. It is only remembered: no rectangle or
// metric above depends on it.
std::atomic<bool> s_dpi_aware{false};
} // namespace

BOOL WINAPI SetProcessDPIAware(void)
{
    s_dpi_aware = true;
    return TRUE;
}

BOOL WINAPI IsProcessDPIAware(void)
{
    return s_dpi_aware ? TRUE : FALSE;
}
