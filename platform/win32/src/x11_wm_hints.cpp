// What a window manager is told about the process's top-level windows: who they are (class,
// process, machine), what kind of window each is and which parts its frame has, read from its
// styles as Windows shows them, which window a dialog or palette belongs to, and whether a window
// covering a monitor shows full screen. Pop-ups without a caption are placed by the process itself:
// they tell only what they show (a menu, a combo box's list, a tip) and whose they are.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/src/x11_monitors.h"

#include "platform/win32/include/zt_win32_window_shape.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/window_private.h"
#include "platform/win32/src/xdnd_x11.h"

namespace zt_win32 {
namespace {

// The window leading the process's group: dialogs and palettes with no window of their own to
// belong to belong to the group (made on first use, never shown).
Window GroupLeader(Display* display)
{
    static Window s_leader = 0;
    if (s_leader == 0)
        s_leader = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    return s_leader;
}

Atom AtomNamed(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

// The X window of the top-level window a dialog or palette belongs to: its owner, else the active
// ordinary window of the process, else the newest shown one; 0 for none. A pop-up belongs to any
// managed window in the same way (a menu opened from a palette is the palette's).
Window BelongsTo(const WindowRecord& record, bool any_managed = false)
{
    WindowState& state = Windows();
    auto usable = [&record, any_managed](const WindowRecord* other) {
        if (other == nullptr || other == &record || other->parent != nullptr || other->x_window == 0 ||
            !other->visible)
            return false;
        const X11WindowKind kind = X11ManagedKind(*other);
        return any_managed ? kind != X11WindowKind::kUnmanaged : kind == X11WindowKind::kNormal;
    };
    if (const WindowRecord* owner = FindWindow(record.owner); usable(owner)) return Window(owner->x_window);
    if (const WindowRecord* active = FindWindow(state.active); usable(active))
        return Window(active->x_window);
    for (auto it = state.order.rbegin(); it != state.order.rend(); ++it)
        if (const WindowRecord* other = FindWindow(*it); usable(other)) return Window(other->x_window);
    return 0;
}

// Whether a window manager runs that supports the request or property `name`: its check window
// names itself, and it lists `name` among what it supports.
bool WindowManagerSupports(Display* display, const char* name)
{
    const Window root = DefaultRootWindow(display);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool running = false;
    if (XGetWindowProperty(display, root, AtomNamed(display, "_NET_SUPPORTING_WM_CHECK"), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        running = type == XA_WINDOW && format == 32 && count == 1;
        XFree(data);
        data = nullptr;
    }
    if (!running) return false;
    bool supported = false;
    const Atom wanted = AtomNamed(display, name);
    if (XGetWindowProperty(display, root, AtomNamed(display, "_NET_SUPPORTED"), 0, 4096, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        const long* atoms = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; format == 32 && i < count && !supported; ++i)
            supported = Atom(atoms[i]) == wanted;
        XFree(data);
    }
    return supported;
}

// The window the window manager tells is active (0: none, or it tells none).
Window ActiveOnDesktop(Display* display)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    Window active = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), AtomNamed(display, "_NET_ACTIVE_WINDOW"), 0,
                           1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        if (type == XA_WINDOW && format == 32 && count == 1)
            active = Window(*reinterpret_cast<const long*>(data));
        XFree(data);
    }
    return active;
}

// The frame widths the window manager set on the window, if it has.
bool FrameExtentsOf(Display* display, Window window, RECT& r_frame)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, AtomNamed(display, "_NET_FRAME_EXTENTS"), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
        data == nullptr)
        return false;
    const bool found = type == XA_CARDINAL && format == 32 && count == 4;
    if (found) {
        // left, right, top, bottom; a frame wider than a screen is no frame.
        const long* widths = reinterpret_cast<const long*>(data);
        auto width = [](long value) { return value >= 0 && value <= 32767 ? LONG(value) : LONG(0); };
        r_frame = RECT{width(widths[0]), width(widths[2]), width(widths[1]), width(widths[3])};
    }
    XFree(data);
    return found;
}

bool ClassIs(const WindowRecord& record, std::u16string_view name)
{
    if (!record.window_class || record.window_class->name.size() != name.size()) return false;
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    for (size_t i = 0; i < name.size(); ++i)
        if (lower(record.window_class->name[i]) != lower(name[i])) return false;
    return true;
}

// What a pop-up shows: as the host marked its own, else for the engine's menu and pop-up classes
// from the window mode its user data holds (7 pulldown, 8 popup, 9 option, 10 cascade, 11 combo
// box, 14 tool tip). A cascade is of the kind of the menu it opens from, the newest shown one.
X11PopupType PopupTypeOf(const WindowRecord& record, bool look_for_parent = true)
{
    if (record.x_popup != X11PopupType::kUnknown) return record.x_popup;
    if (!ClassIs(record, u"ZtPopupWinClass") && !ClassIs(record, u"ZtMenuWinClass"))
        return X11PopupType::kNone;
    switch (record.user_data) {
    case 7:
    case 9:
        return X11PopupType::kDropdownMenu;
    case 8:
        return X11PopupType::kPopupMenu;
    case 10: {
        if (!look_for_parent) return X11PopupType::kDropdownMenu;
        WindowState& state = Windows();
        for (auto it = state.order.rbegin(); it != state.order.rend(); ++it) {
            const WindowRecord* other = FindWindow(*it);
            if (other == nullptr || other == &record || !other->visible || other->x_window == 0) continue;
            const X11PopupType type = PopupTypeOf(*other, false);
            if (type == X11PopupType::kPopupMenu || type == X11PopupType::kDropdownMenu) return type;
        }
        return X11PopupType::kDropdownMenu;
    }
    case 11:
        return X11PopupType::kCombo;
    case 14:
        return X11PopupType::kTooltip;
    default:
        return X11PopupType::kNone;
    }
}

// Whether the window's _NET_WM_STATE holds `state`.
bool HasState(Display* display, Window window, Atom state)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, AtomNamed(display, "_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
        const long* atoms = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; format == 32 && i < count && !found; ++i)
            found = Atom(atoms[i]) == state;
        XFree(data);
    }
    return found;
}

// The window's _NET_WM_STATE list with `state` added or taken away, for a window not shown, whose
// states are its own to set.
void SetOwnState(Display* display, Window window, Atom state, bool on)
{
    const Atom property = AtomNamed(display, "_NET_WM_STATE");
    std::vector<long> states;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        const long* atoms = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; format == 32 && i < count; ++i)
            if (Atom(atoms[i]) != state) states.push_back(atoms[i]);
        XFree(data);
    }
    if (on) states.push_back(long(state));
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), int(states.size()));
}

} // namespace

bool X11CoversMonitor(const WindowRecord& record)
{
    if (record.parent != nullptr || X11ManagedKind(record) == X11WindowKind::kUnmanaged) return false;
    const RECT& rect = record.rect;
    for (const X11Monitor& monitor : X11Monitors())
        if (rect.left == monitor.rect.left && rect.top == monitor.rect.top &&
            rect.right == monitor.rect.right && rect.bottom == monitor.rect.bottom)
            return true;
    return false;
}

void X11UpdateFullscreen(WindowRecord& record)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0) return;
    const bool wanted = X11CoversMonitor(record);
    if (wanted == record.x_fullscreen) return;
    record.x_fullscreen = wanted;
    const Window window = Window(record.x_window);
    const Atom fullscreen = AtomNamed(display, "_NET_WM_STATE_FULLSCREEN");
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state == IsUnmapped) {
        // Not shown: the window manager reads the states when it is.
        SetOwnState(display, window, fullscreen, wanted);
    } else {
        // Shown: the window manager changes the states, asked as a program asks (source 1). One
        // that shows the window full screen gives it back its old geometry as it leaves.
        record.x_leaving_fullscreen = !wanted && HasState(display, window, fullscreen);
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = window;
        request.xclient.message_type = AtomNamed(display, "_NET_WM_STATE");
        request.xclient.format = 32;
        request.xclient.data.l[0] = wanted ? 1 : 0;
        request.xclient.data.l[1] = long(fullscreen);
        request.xclient.data.l[3] = 1;
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureNotifyMask | SubstructureRedirectMask, &request);
    }
    // A full-screen window has no frame; one back from full screen has its frame again.
    if (wanted)
        record.x_frame = RECT{0, 0, 0, 0};
    else
        X11ReadFrameExtents(record);
    XFlush(display);
}

bool X11LeftFullscreen(WindowRecord& record)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0 || !record.x_leaving_fullscreen) return false;
    if (HasState(display, Window(record.x_window), AtomNamed(display, "_NET_WM_STATE_FULLSCREEN")))
        return false;
    record.x_leaving_fullscreen = false;
    X11ReadFrameExtents(record);
    return true;
}

bool X11AskActive(WindowRecord& record)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0 || record.parent != nullptr || !record.visible ||
        record.iconic || X11ManagedKind(record) == X11WindowKind::kUnmanaged)
        return false;
    const Window window = Window(record.x_window);
    WindowState& state = Windows();
    // Asked already, and the desktop's focus has not moved since: the answer is on its way.
    if (state.x_asked_active == record.x_window) return true;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable ||
        !WindowManagerSupports(display, "_NET_ACTIVE_WINDOW"))
        return false;
    if (ActiveOnDesktop(display) == window) return false;
    // Asked as a program asks (source 1), with the time of the input that led to it, so that a
    // window manager that keeps programs from taking the focus unasked can tell.
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = AtomNamed(display, "_NET_ACTIVE_WINDOW");
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1;
    request.xclient.data.l[1] = long(state.x_input_time != 0 ? state.x_input_time : XdndServerTime(display));
    const WindowRecord* current = state.active != nullptr ? FindWindow(state.active) : nullptr;
    request.xclient.data.l[2] = current != nullptr && current != &record ? long(current->x_window) : 0;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask,
               &request);
    XFlush(display);
    state.x_asked_active = record.x_window;
    return true;
}

void X11SetPopupHints(WindowRecord& record)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0 || X11ManagedKind(record) != X11WindowKind::kUnmanaged)
        return;
    const Window window = Window(record.x_window);
    std::vector<long> types;
    switch (PopupTypeOf(record)) {
    case X11PopupType::kDropdownMenu:
        types.push_back(long(AtomNamed(display, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU")));
        break;
    case X11PopupType::kPopupMenu:
        types.push_back(long(AtomNamed(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU")));
        break;
    case X11PopupType::kCombo:
        // A desktop that does not know the combo box's list takes it as a menu pulled down.
        types.push_back(long(AtomNamed(display, "_NET_WM_WINDOW_TYPE_COMBO")));
        types.push_back(long(AtomNamed(display, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU")));
        break;
    case X11PopupType::kTooltip:
        types.push_back(long(AtomNamed(display, "_NET_WM_WINDOW_TYPE_TOOLTIP")));
        break;
    case X11PopupType::kUnknown:
    case X11PopupType::kNone:
        break;
    }
    const Atom type_property = AtomNamed(display, "_NET_WM_WINDOW_TYPE");
    if (types.empty()) {
        XDeleteProperty(display, window, type_property);
        XDeleteProperty(display, window, XA_WM_TRANSIENT_FOR);
        return;
    }
    XChangeProperty(display, window, type_property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(types.data()), int(types.size()));
    const Window to = record.x_popup_for != 0 ? Window(record.x_popup_for) : BelongsTo(record, true);
    if (to != 0)
        XSetTransientForHint(display, window, to);
    else
        XDeleteProperty(display, window, XA_WM_TRANSIENT_FOR);
}

void X11MarkPopup(HWND window, X11PopupType type, unsigned long belongs_to)
{
    std::lock_guard<std::recursive_mutex> lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return;
    record->x_popup = type;
    record->x_popup_for = belongs_to;
}

void X11RequestFrameExtents(WindowRecord& record)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0) return;
    if (X11ManagedKind(record) == X11WindowKind::kUnmanaged || record.x_fullscreen ||
        !WindowManagerSupports(display, "_NET_REQUEST_FRAME_EXTENTS")) {
        record.x_frame = RECT{0, 0, 0, 0};
        return;
    }
    const Window window = Window(record.x_window);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = AtomNamed(display, "_NET_REQUEST_FRAME_EXTENTS");
    request.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask,
               &request);
    XFlush(display);
    // The answer is a property on the window; a window manager that never gives it leaves the
    // window frameless in our reckoning until it does.
    RECT frame{0, 0, 0, 0};
    for (int i = 0; i < 25; ++i) {
        if (FrameExtentsOf(display, window, frame)) break;
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, 10);
    }
    record.x_frame = frame;
}

bool X11ReadFrameExtents(WindowRecord& record)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0) return false;
    RECT frame{0, 0, 0, 0};
    // Full screen, the window shows without its frame whatever the frame would be.
    if (!record.x_fullscreen) FrameExtentsOf(display, Window(record.x_window), frame);
    const RECT& old = record.x_frame;
    if (frame.left == old.left && frame.top == old.top && frame.right == old.right &&
        frame.bottom == old.bottom)
        return false;
    record.x_frame = frame;
    return true;
}

X11WindowKind X11ManagedKind(const WindowRecord& record)
{
    const bool popup = (record.style & WS_POPUP) != 0;
    if (popup && (record.style & WS_CAPTION) != WS_CAPTION) return X11WindowKind::kUnmanaged;
    if ((record.ex_style & WS_EX_DLGMODALFRAME) != 0) return X11WindowKind::kModalDialog;
    if ((record.ex_style & WS_EX_TOOLWINDOW) != 0)
        return popup ? X11WindowKind::kDialog : X11WindowKind::kUtility;
    return X11WindowKind::kNormal;
}

void X11SetIdentityHints(WindowRecord& record)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0) return;
    const Window window = Window(record.x_window);
    // The class: the program's name, and the same capitalised, as X programs give theirs.
    std::string name = program_invocation_short_name != nullptr ? program_invocation_short_name : "";
    if (name.empty()) name = "vandrolite";
    std::string class_name = name;
    if (class_name[0] >= 'a' && class_name[0] <= 'z') class_name[0] = char(class_name[0] - 'a' + 'A');
    XClassHint class_hint{name.data(), class_name.data()};
    XSetClassHint(display, window, &class_hint);
    // The process and the machine it runs on, which a window manager needs to end a hung one.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') {
        XChangeProperty(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(host), int(std::string(host).size()));
        const long pid = long(getpid());
        XChangeProperty(display, window, AtomNamed(display, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
    }
    XWMHints* hints = XAllocWMHints();
    if (hints != nullptr) {
        hints->flags = InputHint | WindowGroupHint;
        hints->input = True;
        hints->window_group = GroupLeader(display);
        XSetWMHints(display, window, hints);
        XFree(hints);
    }
    const X11WindowKind kind = X11ManagedKind(record);
    if (kind == X11WindowKind::kUnmanaged) return;
    const char* type = "_NET_WM_WINDOW_TYPE_NORMAL";
    if (kind == X11WindowKind::kDialog || kind == X11WindowKind::kModalDialog)
        type = "_NET_WM_WINDOW_TYPE_DIALOG";
    else if (kind == X11WindowKind::kUtility)
        type = "_NET_WM_WINDOW_TYPE_UTILITY";
    const long type_atom = long(AtomNamed(display, type));
    XChangeProperty(display, window, AtomNamed(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type_atom), 1);
    // The states a window manager reads when the window is first shown. A tool window is not
    // shown among the desktop's running programs, as Windows keeps it off the taskbar.
    std::vector<long> states;
    if (kind == X11WindowKind::kModalDialog)
        states.push_back(long(AtomNamed(display, "_NET_WM_STATE_MODAL")));
    if ((record.ex_style & WS_EX_TOPMOST) != 0)
        states.push_back(long(AtomNamed(display, "_NET_WM_STATE_ABOVE")));
    if ((record.ex_style & (WS_EX_TOOLWINDOW | WS_EX_APPWINDOW)) == WS_EX_TOOLWINDOW)
        states.push_back(long(AtomNamed(display, "_NET_WM_STATE_SKIP_TASKBAR")));
    if ((record.style & WS_MAXIMIZE) != 0) {
        states.push_back(long(AtomNamed(display, "_NET_WM_STATE_MAXIMIZED_VERT")));
        states.push_back(long(AtomNamed(display, "_NET_WM_STATE_MAXIMIZED_HORZ")));
    }
    record.x_fullscreen = X11CoversMonitor(record);
    if (record.x_fullscreen) states.push_back(long(AtomNamed(display, "_NET_WM_STATE_FULLSCREEN")));
    XChangeProperty(display, window, AtomNamed(display, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), int(states.size()));
    // The frame's parts and what the user may do through it, as the window's styles ask: a stack
    // without a close box or a resizing border gets a frame without them.
    enum : long
    {
        kHintFunctions = 1,
        kHintDecorations = 2,
        kFunctionResize = 2,
        kFunctionMove = 4,
        kFunctionMinimize = 8,
        kFunctionMaximize = 16,
        kFunctionClose = 32,
        kDecorationBorder = 2,
        kDecorationResize = 4,
        kDecorationTitle = 8,
        kDecorationMenu = 16,
        kDecorationMinimize = 32,
        kDecorationMaximize = 64,
    };
    long motif[5] = {kHintFunctions | kHintDecorations, kFunctionMove, 0, 0, 0};
    if ((record.style & WS_THICKFRAME) != 0) {
        motif[1] |= kFunctionResize;
        motif[2] |= kDecorationResize;
    }
    if ((record.style & WS_MINIMIZEBOX) != 0) {
        motif[1] |= kFunctionMinimize;
        motif[2] |= kDecorationMinimize;
    }
    if ((record.style & WS_MAXIMIZEBOX) != 0) {
        motif[1] |= kFunctionMaximize;
        motif[2] |= kDecorationMaximize;
    }
    if ((record.style & WS_SYSMENU) != 0) {
        motif[1] |= kFunctionClose;
        motif[2] |= kDecorationMenu;
    }
    if ((record.style & WS_CAPTION) == WS_CAPTION) motif[2] |= kDecorationTitle;
    if ((record.style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) != 0) motif[2] |= kDecorationBorder;
    const Atom motif_hints = AtomNamed(display, "_MOTIF_WM_HINTS");
    XChangeProperty(display, window, motif_hints, motif_hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
}

void X11SetTransientHint(WindowRecord& record)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0) return;
    const X11WindowKind kind = X11ManagedKind(record);
    if (kind != X11WindowKind::kDialog && kind != X11WindowKind::kModalDialog &&
        kind != X11WindowKind::kUtility)
        return;
    // Belonging to the root window is belonging to the whole group.
    const Window to = BelongsTo(record);
    XSetTransientForHint(display, Window(record.x_window), to != 0 ? to : DefaultRootWindow(display));
}

} // namespace zt_win32
