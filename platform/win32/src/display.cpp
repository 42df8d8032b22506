// Displays: one monitor, the size of the X screen when a display is open and otherwise a fixed
// 1024 by 768 desktop; its working area is the whole monitor. System metrics and the screen's
// device capabilities come from it.

#include <X11/Xlib.h>

#include <atomic>
#include <cstring>

#include "platform/win32/include/zt_win32_display.h"
#include "platform/win32/include/zt_win32_fonts.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/input_private.h"

namespace zt_win32 {

// The desktop in device pixels (read once: the X screen does not change size under the layer).
RECT DesktopRect()
{
    static const RECT s_rect = [] {
        Display* t_display = X11Display();
        if (t_display == nullptr) return RECT{0, 0, 1024, 768};
        int t_screen = DefaultScreen(t_display);
        return RECT{0, 0, DisplayWidth(t_display, t_screen), DisplayHeight(t_display, t_screen)};
    }();
    return s_rect;
}

namespace {

// The one monitor's handle.
HMONITOR PrimaryMonitor()
{
    return reinterpret_cast<HMONITOR>(uintptr_t(1));
}

bool Meets(const RECT& first, const RECT& second)
{
    return first.left < second.right && second.left < first.right && first.top < second.bottom &&
           second.top < first.bottom;
}

} // namespace

} // namespace zt_win32

using namespace zt_win32;

BOOL WINAPI EnumDisplayMonitors(HDC hdc, const RECT* clip, MONITORENUMPROC callback, LONG_PTR data)
{
    if (hdc != nullptr || callback == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT t_rect = DesktopRect();
    if (clip != nullptr && !Meets(*clip, t_rect)) return TRUE;
    return callback(PrimaryMonitor(), nullptr, &t_rect, data) ? TRUE : FALSE;
}

BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info)
{
    if (monitor != PrimaryMonitor() || info == nullptr || info->cbSize != sizeof(MONITORINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->rcMonitor = info->rcWork = DesktopRect();
    info->dwFlags = MONITORINFOF_PRIMARY;
    return TRUE;
}

HMONITOR WINAPI MonitorFromWindow(HWND, DWORD)
{
    return PrimaryMonitor();
}

HMONITOR WINAPI MonitorFromRect(const RECT* rect, DWORD flags)
{
    if (rect == nullptr) return nullptr;
    return Meets(*rect, DesktopRect()) || flags != MONITOR_DEFAULTTONULL ? PrimaryMonitor() : nullptr;
}

HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags)
{
    RECT t_rect = DesktopRect();
    bool t_inside =
        point.x >= t_rect.left && point.x < t_rect.right && point.y >= t_rect.top && point.y < t_rect.bottom;
    return t_inside || flags != MONITOR_DEFAULTTONULL ? PrimaryMonitor() : nullptr;
}

int WINAPI GetSystemMetrics(int index)
{
    RECT t_rect = DesktopRect();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
        return t_rect.right - t_rect.left;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return t_rect.bottom - t_rect.top;
    case SM_XVIRTUALSCREEN:
        return t_rect.left;
    case SM_YVIRTUALSCREEN:
        return t_rect.top;
    case SM_CMONITORS:
        return 1;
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
    case SM_SWAPBUTTON:
        return MouseButtonsSwapped() ? 1 : 0;
    default:
        return 0;
    }
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT parameter, LPVOID data, UINT flags)
{
    return SystemParametersInfoW(action, parameter, data, flags);
}

namespace {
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
