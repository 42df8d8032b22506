// The desktop's monitors and resolution as the X server and the desktop tell them: each monitor's
// rectangle and working area, the primary one first, read on first use and again after the server
// says they changed, and the dots per inch the desktop's resources asked for at the start.
#pragma once

#include <vector>

#include "platform/win32/include/zt_win32_gdi.h"

struct _XDisplay;
union _XEvent;

namespace zt_win32 {

struct X11Monitor
{
    RECT rect;
    RECT work;
    bool primary;
};

// The monitors, the primary first; one monitor the size of the desktop when the server tells none
// (or without a display).
std::vector<X11Monitor> X11Monitors();
// The desktop's resolution: the resource Xft.dpi when first asked, else 96.
int X11ScreenDpi();

// Forgets the monitors read, after the screen changed (its size, or its monitors: the server tells
// of both as a new configuration of the root window).
void X11ForgetMonitors();
// Asks the server to report changes of the monitors and the working area.
void X11WatchMonitors(::_XDisplay* display);
// What an event changed.
enum class X11DesktopChange
{
    kNone,
    kDisplays, // monitors came, went or moved
    kSettings, // the working area
};
X11DesktopChange X11MonitorsTranslate(::_XDisplay* display, _XEvent& event);

} // namespace zt_win32
