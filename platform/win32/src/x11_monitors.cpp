// The desktop's monitors and resolution. The monitors are the X server's (RandR), the primary one
// first; each one's working area is the part of it inside the working area the window manager
// publishes for the current desktop (_NET_WORKAREA), the whole monitor when none is published. The
// resolution is the desktop's resource Xft.dpi in the root window's resources, read once: the
// process keeps the resolution it started with, as a Windows program keeps the system's until the
// user logs on again, so the windows it already placed keep their scale.

#include "platform/win32/src/x11_monitors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/win32/src/host.h"

namespace zt_win32 {
namespace {

struct MonitorState
{
    std::mutex lock;
    bool monitors_known = false;
    std::vector<X11Monitor> monitors;
    bool dpi_known = false;
    int dpi = 96;
    int randr_events = -1; // the first RandR event number once watched; -1 before or without RandR
};

MonitorState& State()
{
    static MonitorState s_state;
    return s_state;
}

// The 32-bit numbers of a root window property, empty when it is not set.
std::vector<long> RootNumbers(Display* display, const char* name)
{
    std::vector<long> numbers;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0, 4096,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const long* values = reinterpret_cast<const long*>(data);
        numbers.assign(values, values + count);
    }
    if (data != nullptr) XFree(data);
    return numbers;
}

// The working area of the current desktop, false when the window manager publishes none.
bool ReadWorkArea(Display* display, RECT& r_area)
{
    const std::vector<long> areas = RootNumbers(display, "_NET_WORKAREA");
    const std::vector<long> current = RootNumbers(display, "_NET_CURRENT_DESKTOP");
    size_t desktop = current.empty() ? 0 : size_t(std::max(current[0], 0L));
    if (areas.size() < 4) return false;
    if (desktop * 4 + 3 >= areas.size()) desktop = 0;
    const long* area = &areas[desktop * 4];
    if (area[2] <= 0 || area[3] <= 0) return false;
    r_area = RECT{LONG(area[0]), LONG(area[1]), LONG(area[0] + area[2]), LONG(area[1] + area[3])};
    return true;
}

std::vector<X11Monitor> ReadMonitors(Display* display)
{
    std::vector<X11Monitor> monitors;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (display != nullptr && XRRQueryExtension(display, &event_base, &error_base) &&
        XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        XRRMonitorInfo* found = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
        for (int i = 0; found != nullptr && i < count; ++i) {
            const XRRMonitorInfo& monitor = found[i];
            if (monitor.width <= 0 || monitor.height <= 0) continue;
            const RECT rect{monitor.x, monitor.y, monitor.x + monitor.width, monitor.y + monitor.height};
            monitors.push_back(X11Monitor{rect, rect, monitor.primary != 0});
        }
        if (found != nullptr) XRRFreeMonitors(found);
    }
    if (monitors.empty()) monitors.push_back(X11Monitor{DesktopRect(), DesktopRect(), true});
    // One primary monitor, listed first; the others keep the server's order.
    auto primary =
        std::find_if(monitors.begin(), monitors.end(), [](const X11Monitor& m) { return m.primary; });
    if (primary == monitors.end()) primary = monitors.begin();
    std::rotate(monitors.begin(), primary, primary + 1);
    for (size_t i = 0; i < monitors.size(); ++i)
        monitors[i].primary = i == 0;
    RECT area;
    if (display != nullptr && ReadWorkArea(display, area))
        for (X11Monitor& monitor : monitors) {
            const RECT& rect = monitor.rect;
            const RECT work{std::max(rect.left, area.left), std::max(rect.top, area.top),
                            std::min(rect.right, area.right), std::min(rect.bottom, area.bottom)};
            if (work.right > work.left && work.bottom > work.top) monitor.work = work;
        }
    return monitors;
}

// Xft.dpi of the root window's resources ("name:\tvalue" lines), else 96.
int ReadDpi(Display* display)
{
    if (display == nullptr) return 96;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string resources;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1 << 20, False,
                           XA_STRING, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 8)
        resources.assign(reinterpret_cast<const char*>(data), count);
    if (data != nullptr) XFree(data);
    int dpi = 96;
    for (size_t start = 0; start < resources.size();) {
        size_t end = resources.find('\n', start);
        if (end == std::string::npos) end = resources.size();
        const std::string line = resources.substr(start, end - start);
        start = end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name != "Xft.dpi") continue;
        const std::string value = line.substr(colon + 1);
        char* parsed_end = nullptr;
        const double parsed = std::strtod(value.c_str(), &parsed_end);
        if (parsed_end != value.c_str() && parsed >= 1 && parsed < 10000) dpi = int(std::lround(parsed));
    }
    return dpi;
}

} // namespace

std::vector<X11Monitor> X11Monitors()
{
    MonitorState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.monitors_known) {
        state.monitors = ReadMonitors(X11Display());
        state.monitors_known = true;
    }
    return state.monitors;
}

int X11ScreenDpi()
{
    MonitorState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.dpi_known) {
        state.dpi = ReadDpi(X11Display());
        state.dpi_known = true;
    }
    return state.dpi;
}

void X11ForgetMonitors()
{
    MonitorState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.monitors_known = false;
}

void X11WatchMonitors(Display* display)
{
    MonitorState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    int event_base = 0, error_base = 0;
    if (state.randr_events >= 0 || !XRRQueryExtension(display, &event_base, &error_base)) return;
    XRRSelectInput(display, DefaultRootWindow(display),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    state.randr_events = event_base;
    // What was read before the watch began may already be old.
    state.monitors_known = false;
}

X11DesktopChange X11MonitorsTranslate(Display* display, XEvent& event)
{
    MonitorState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.randr_events >= 0 && (event.type == state.randr_events + RRScreenChangeNotify ||
                                    event.type == state.randr_events + RRNotify)) {
        if (event.type == state.randr_events + RRScreenChangeNotify) XRRUpdateConfiguration(&event);
        state.monitors_known = false;
        return X11DesktopChange::kDisplays;
    }
    if (event.type != PropertyNotify || event.xproperty.window != DefaultRootWindow(display))
        return X11DesktopChange::kNone;
    const Atom atom = event.xproperty.atom;
    if (atom == XInternAtom(display, "_NET_WORKAREA", False) ||
        atom == XInternAtom(display, "_NET_CURRENT_DESKTOP", False)) {
        state.monitors_known = false;
        return X11DesktopChange::kSettings;
    }
    return X11DesktopChange::kNone;
}

} // namespace zt_win32
