// The X bridge of the window table: an X window for each top-level window while a display is open,
// window surfaces copied to it, and X events turned into the messages a window procedure expects
// (mouse and keys with virtual-key codes and their characters, typed through the input method,
// focus, exposure as paint requests, configuration as WM_MOVE and WM_SIZE, the window manager's
// close as WM_CLOSE and its ping answered, the caption's activation with the focus, a change of the
// screen or its monitors as WM_DISPLAYCHANGE, of the working area as WM_SETTINGCHANGE, and the
// loss of the mouse capture when the application is left).

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/include/zt_win32_display.h"
#include "platform/win32/include/zt_win32_input.h"
#include "platform/win32/include/zt_win32_time.h"
#include "platform/win32/include/zt_win32_window_messages.h"
#include "platform/win32/include/zt_win32_window_shape.h"
#include "platform/win32/src/gdi_private.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/window_private.h"
#include "platform/win32/src/x11_clipboard.h"
#include "platform/win32/src/x11_input_method.h"
#include "platform/win32/src/x11_monitors.h"
#include "platform/win32/src/x11_status_icon.h"
#include "platform/win32/src/xdnd_private.h"
#include "platform/win32/src/xdnd_transfer.h"

namespace zt_win32 {
namespace {

Atom DeleteWindowAtom(Display* display)
{
    static Atom s_atom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    return s_atom;
}

Atom PingAtom(Display* display)
{
    static Atom s_atom = XInternAtom(display, "_NET_WM_PING", False);
    return s_atom;
}

WindowRecord* RecordOfXWindow(Window window)
{
    for (auto& entry : Windows().windows)
        if (entry.second->x_window == window && !entry.second->destroying) return entry.second.get();
    return nullptr;
}

// The virtual key of an unshifted key symbol, and whether Windows counts it as an extended key.
UINT VirtualKeyOf(KeySym symbol, bool& r_extended)
{
    r_extended = false;
    if (symbol >= XK_a && symbol <= XK_z) return UINT('A' + (symbol - XK_a));
    if (symbol >= XK_A && symbol <= XK_Z) return UINT(symbol);
    if (symbol >= XK_0 && symbol <= XK_9) return UINT(symbol);
    if (symbol >= XK_F1 && symbol <= XK_F24) return UINT(VK_F1 + (symbol - XK_F1));
    if (symbol >= XK_KP_0 && symbol <= XK_KP_9) return UINT(VK_NUMPAD0 + (symbol - XK_KP_0));
    struct Entry
    {
        KeySym symbol;
        UINT key;
        bool extended;
    };
    static const Entry kKeys[] = {
        {XK_BackSpace, VK_BACK, false},
        {XK_Tab, VK_TAB, false},
        {XK_ISO_Left_Tab, VK_TAB, false},
        {XK_Return, VK_RETURN, false},
        {XK_KP_Enter, VK_RETURN, true},
        {XK_Escape, VK_ESCAPE, false},
        {XK_space, VK_SPACE, false},
        {XK_Shift_L, VK_SHIFT, false},
        {XK_Shift_R, VK_SHIFT, false},
        {XK_Control_L, VK_CONTROL, false},
        {XK_Control_R, VK_CONTROL, true},
        {XK_Alt_L, VK_MENU, false},
        {XK_Alt_R, VK_MENU, true},
        {XK_Meta_L, VK_MENU, false},
        {XK_Caps_Lock, VK_CAPITAL, false},
        {XK_Num_Lock, VK_NUMLOCK, true},
        {XK_Scroll_Lock, VK_SCROLL, false},
        {XK_Pause, VK_PAUSE, false},
        {XK_Break, VK_CANCEL, true},
        {XK_Prior, VK_PRIOR, true},
        {XK_Next, VK_NEXT, true},
        {XK_End, VK_END, true},
        {XK_Home, VK_HOME, true},
        {XK_Left, VK_LEFT, true},
        {XK_Up, VK_UP, true},
        {XK_Right, VK_RIGHT, true},
        {XK_Down, VK_DOWN, true},
        {XK_Insert, VK_INSERT, true},
        {XK_Delete, VK_DELETE, true},
        {XK_Print, VK_SNAPSHOT, true},
        {XK_Help, VK_HELP, false},
        {XK_Super_L, VK_LWIN, true},
        {XK_Super_R, VK_RWIN, true},
        {XK_Menu, VK_APPS, true},
        {XK_KP_Multiply, VK_MULTIPLY, false},
        {XK_KP_Add, VK_ADD, false},
        {XK_KP_Subtract, VK_SUBTRACT, false},
        {XK_KP_Decimal, VK_DECIMAL, false},
        {XK_KP_Divide, VK_DIVIDE, true},
        {XK_KP_Separator, VK_SEPARATOR, false},
        {XK_semicolon, VK_OEM_1, false},
        {XK_equal, VK_OEM_PLUS, false},
        {XK_comma, VK_OEM_COMMA, false},
        {XK_minus, VK_OEM_MINUS, false},
        {XK_period, VK_OEM_PERIOD, false},
        {XK_slash, VK_OEM_2, false},
        {XK_grave, VK_OEM_3, false},
        {XK_bracketleft, VK_OEM_4, false},
        {XK_backslash, VK_OEM_5, false},
        {XK_bracketright, VK_OEM_6, false},
        {XK_apostrophe, VK_OEM_7, false},
    };
    for (const Entry& entry : kKeys)
        if (entry.symbol == symbol) {
            r_extended = entry.extended;
            return entry.key;
        }
    return 0;
}

// The text a key press makes: the Latin-1 bytes X gives, or the Unicode the key symbol names.
std::u16string TextOfKey(XKeyEvent& event, KeySym& r_symbol)
{
    char buffer[32];
    int count = XLookupString(&event, buffer, sizeof buffer, &r_symbol, nullptr);
    std::u16string text;
    if ((r_symbol & 0xFF000000) == 0x01000000) {
        uint32_t code = uint32_t(r_symbol & 0xFFFFFF);
        if (code >= 0x10000) {
            text += char16_t(0xD800 + ((code - 0x10000) >> 10));
            text += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            text += char16_t(code);
        }
        return text;
    }
    for (int i = 0; i < count; ++i)
        text += char16_t(uint8_t(buffer[i]));
    return text;
}

WPARAM MouseKeys(unsigned int state)
{
    WPARAM keys = 0;
    if ((state & ShiftMask) != 0) keys |= MK_SHIFT;
    if ((state & ControlMask) != 0) keys |= MK_CONTROL;
    if ((state & Button1Mask) != 0) keys |= MK_LBUTTON;
    if ((state & Button2Mask) != 0) keys |= MK_MBUTTON;
    if ((state & Button3Mask) != 0) keys |= MK_RBUTTON;
    return keys;
}

// The window that gets a mouse event at `point` (screen coordinates) over the top-level `record`:
// the capture window, else the deepest visible child under the point.
HWND MouseTarget(WindowRecord& record, POINT point)
{
    WindowState& state = Windows();
    if (state.capture != nullptr) return state.capture;
    HWND target = record.handle;
    POINT origin{record.rect.left, record.rect.top};
    for (bool descended = true; descended;) {
        descended = false;
        for (auto it = state.order.rbegin(); it != state.order.rend(); ++it) {
            WindowRecord* child = FindWindow(*it);
            if (child == nullptr || child->parent != target || !child->visible) continue;
            POINT local{point.x - origin.x, point.y - origin.y};
            if (local.x >= child->rect.left && local.x < child->rect.right && local.y >= child->rect.top &&
                local.y < child->rect.bottom) {
                origin.x += child->rect.left;
                origin.y += child->rect.top;
                target = *it;
                descended = true;
                break;
            }
        }
    }
    return target;
}

POINT ClientPoint(HWND window, POINT screen)
{
    for (WindowRecord* record = FindWindow(window); record != nullptr;
         record = record->parent != nullptr ? FindWindow(record->parent) : nullptr) {
        screen.x -= record->rect.left;
        screen.y -= record->rect.top;
    }
    return screen;
}

// Mouse and keyboard messages, which Windows never gives a disabled window.
bool IsUserInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSEHWHEEL ||
           message == WM_SETCURSOR;
}

// A window refuses input while it or a window it lies in is disabled (a modal dialog disables its
// owner, and with it every child of the owner).
bool RefusesInput(const WindowRecord* record)
{
    for (; record != nullptr; record = record->parent != nullptr ? FindWindow(record->parent) : nullptr)
        if (record->disabled) return true;
    return false;
}

void Queue(HWND window, UINT message, WPARAM wparam, LPARAM lparam, std::u16string text = {},
           bool input = true)
{
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return;
    if (input && IsUserInput(message) && RefusesInput(record)) return;
    MessageQueue* queue = QueueOf(record->thread);
    if (queue == nullptr) return;
    MSG queued{window, message, wparam, lparam, GetTickCount(), Windows().cursor};
    // Mouse moves coalesce, as Windows keeps only the latest position.
    if (message == WM_MOUSEMOVE && !queue->messages.empty()) {
        QueuedMessage& last = queue->messages.back();
        if (last.message.message == WM_MOUSEMOVE && last.message.hwnd == window) {
            last.message = queued;
            return;
        }
    }
    QueueMessage(*queue, queued, std::move(text), input);
}

// Where the keys typed in a top-level window go: the focused window inside it, else the window.
HWND KeyTarget(const WindowRecord& record)
{
    const WindowState& state = Windows();
    if (state.focus == nullptr) return record.handle;
    HWND top = state.focus;
    for (WindowRecord* focus = FindWindow(top); focus != nullptr && focus->parent != nullptr;
         focus = FindWindow(focus->parent))
        top = focus->parent;
    return top == record.handle ? state.focus : record.handle;
}

void TranslateKey(WindowRecord& record, XKeyEvent& event)
{
    WindowState& state = Windows();
    const bool press = event.type == KeyPress;
    KeySym symbol = 0;
    std::u16string text;
    if (press && !X11InputMethodLookup(reinterpret_cast<XEvent&>(event), text, symbol))
        text = TextOfKey(event, symbol);
    bool extended;
    UINT key = VirtualKeyOf(XLookupKeysym(&event, 0), extended);
    if (key == VK_PAUSE && (event.state & ControlMask) != 0) key = VK_CANCEL;
    const HWND target = KeyTarget(record);
    if (key == 0 && press && !text.empty()) {
        // Text of the input method's own, with no key of its own (a composed character, a
        // committed composition): what the method was showing gives way to it, and other text
        // comes as Windows gives typed Unicode, a packet key whose characters follow.
        if (X11InputMethodComposing(record.x_window)) {
            X11ComposeInFocus(record.x_window, nullptr, 0, &text, false, false);
            return;
        }
        Queue(target, WM_KEYDOWN, VK_PACKET, 1, std::move(text));
        return;
    }
    if (key == 0) return;
    const bool was_down = (state.async_keys[key] & 0x80) != 0;
    state.async_keys[key] = press ? 0x80 : 0;
    const bool alt = (event.state & Mod1Mask) != 0 || key == VK_MENU;
    const bool control = (event.state & ControlMask) != 0;
    LPARAM lparam = 1 | (LPARAM(event.keycode >= 8 ? event.keycode - 8 : 0) & 0xFF) << 16;
    if (extended) lparam |= LPARAM(1) << 24;
    if (alt && !control) lparam |= LPARAM(1) << 29;
    if (!press || was_down) lparam |= LPARAM(1) << 30;
    if (!press) lparam |= LPARAM(1) << 31;
    UINT message = press ? WM_KEYDOWN : WM_KEYUP;
    if (alt && !control) message = press ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    Queue(target, message, key, lparam, std::move(text));
}

void TranslateButton(WindowRecord& record, XButtonEvent& event)
{
    WindowState& state = Windows();
    const bool press = event.type == ButtonPress;
    POINT screen{event.x_root, event.y_root};
    state.cursor = screen;
    HWND target = MouseTarget(record, screen);
    POINT client = ClientPoint(target, screen);
    WPARAM keys = MouseKeys(event.state);
    if (event.button >= 4 && event.button <= 7) {
        if (!press) return;
        const int delta = (event.button == 4 || event.button == 7) ? WHEEL_DELTA : -WHEEL_DELTA;
        const UINT message = event.button <= 5 ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
        Queue(target, message, (keys & 0xFFFF) | (WPARAM(uint16_t(int16_t(delta))) << 16),
              MAKELPARAM(screen.x, screen.y));
        return;
    }
    static const UINT kDown[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
    static const UINT kUp[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
    static const WPARAM kFlag[] = {MK_LBUTTON, MK_MBUTTON, MK_RBUTTON};
    static const int kKey[] = {VK_LBUTTON, VK_MBUTTON, VK_RBUTTON};
    if (event.button < 1 || event.button > 3) return;
    const unsigned index = event.button - 1;
    keys = press ? (keys | kFlag[index]) : (keys & ~kFlag[index]);
    state.async_keys[kKey[index]] = press ? 0x80 : 0;
    UINT message = press ? kDown[index] : kUp[index];
    if (press) {
        WindowRecord* target_record = FindWindow(target);
        const bool double_clicks =
            target_record != nullptr && (target_record->window_class->style & CS_DBLCLKS) != 0;
        if (double_clicks && state.last_press == message && state.last_press_window == target &&
            DWORD(event.time) - state.last_press_time <= GetDoubleClickTime() &&
            std::abs(screen.x - state.last_press_point.x) <= 2 &&
            std::abs(screen.y - state.last_press_point.y) <= 2) {
            message += 2; // the button's double-click message
            state.last_press = 0;
        } else {
            state.last_press = message;
            state.last_press_time = DWORD(event.time);
            state.last_press_point = screen;
            state.last_press_window = target;
        }
    }
    Queue(target, message, keys, MAKELPARAM(client.x, client.y));
}

void TranslateConfigure(Display* display, WindowRecord& record, XConfigureEvent& event)
{
    // A change from before our last placement (the server reports each request in turn) would
    // take the window back to a size it no longer has; the placement's own event follows.
    if (!event.send_event && long(event.serial - record.x_placed_serial) < 0) return;
    if (record.x_leaving_fullscreen) return;
    int x = event.x, y = event.y;
    Window child;
    // Under a window manager the event's position is within the frame: ask for the root position.
    if (!event.send_event)
        XTranslateCoordinates(display, record.x_window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    RECT rect{x, y, x + event.width, y + event.height};
    const RECT& old = record.rect;
    const bool moved = rect.left != old.left || rect.top != old.top;
    const bool resized = (rect.right - rect.left) != (old.right - old.left) ||
                         (rect.bottom - rect.top) != (old.bottom - old.top);
    if (!moved && !resized) return;
    record.rect = rect;
    if (resized) {
        if (record.surface != nullptr) ResizeSurface(record);
        AddUpdate(record, nullptr, true);
        Queue(record.handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(event.width, event.height), {}, false);
    }
    if (moved) Queue(record.handle, WM_MOVE, 0, MAKELPARAM(x, y), {}, false);
}

void TranslateFocus(WindowRecord& record, bool in)
{
    WindowState& state = Windows();
    HWND focus = state.focus;
    HWND top = focus;
    for (WindowRecord* r = FindWindow(top); r != nullptr && r->parent != nullptr; r = FindWindow(r->parent))
        top = r->parent;
    const bool inside = focus != nullptr && top == record.handle;
    if (in) {
        if (inside) return;
        state.focus = record.handle;
        state.active = record.handle;
        if (focus != nullptr && FindWindow(focus) != nullptr) {
            Queue(focus, WM_KILLFOCUS, reinterpret_cast<WPARAM>(record.handle), 0);
            if (top != record.handle && FindWindow(top) != nullptr)
                Queue(top, WM_NCACTIVATE, FALSE, 0, {}, false);
        }
        Queue(record.handle, WM_NCACTIVATE, TRUE, 0, {}, false);
        Queue(record.handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(focus), 0);
    } else if (inside) {
        state.focus = nullptr;
        if (state.active == record.handle) state.active = nullptr;
        Queue(focus, WM_KILLFOCUS, 0, 0);
        Queue(record.handle, WM_NCACTIVATE, FALSE, 0, {}, false);
    }
}

// Every top-level window is told of a change of the desktop.
void Broadcast(UINT message, WPARAM wparam, LPARAM lparam)
{
    for (HWND window : Windows().order) {
        WindowRecord* record = FindWindow(window);
        if (record != nullptr && record->parent == nullptr && !record->message_only)
            Queue(window, message, wparam, lparam, {}, false);
    }
}

// The screen changed size, or its monitors changed: as Windows tells of a new display mode
// (wParam the depth, lParam the size).
void TranslateScreenChange(Display* display, int width, int height)
{
    Broadcast(WM_DISPLAYCHANGE, WPARAM(DefaultDepth(display, DefaultScreen(display))),
              MAKELPARAM(width, height));
}

void Translate(Display* display, XEvent& event)
{
    // A new keyboard map (another layout chosen) is read before the next key is.
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    if (X11ClipboardTranslate(display, event)) return;
    if (XdndTranslate(display, event)) return;
    if (X11StatusIconTranslate(display, event)) return;
    switch (X11MonitorsTranslate(display, event)) {
    case X11DesktopChange::kDisplays:
        TranslateScreenChange(display, DisplayWidth(display, DefaultScreen(display)),
                              DisplayHeight(display, DefaultScreen(display)));
        return;
    case X11DesktopChange::kSettings:
        Broadcast(WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
        return;
    case X11DesktopChange::kNone:
        break;
    }
    if (event.xany.window == DefaultRootWindow(display)) {
        if (event.type == ConfigureNotify) {
            X11ForgetMonitors();
            TranslateScreenChange(display, event.xconfigure.width, event.xconfigure.height);
        }
        return;
    }
    WindowRecord* record = RecordOfXWindow(event.xany.window);
    if (record == nullptr) return;
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
        if (event.type == KeyPress) Windows().x_input_time = event.xkey.time;
        TranslateKey(*record, event.xkey);
        break;
    case ButtonPress:
    case ButtonRelease:
        if (event.type == ButtonPress) Windows().x_input_time = event.xbutton.time;
        TranslateButton(*record, event.xbutton);
        break;
    case MotionNotify: {
        POINT screen{event.xmotion.x_root, event.xmotion.y_root};
        Windows().cursor = screen;
        HWND target = MouseTarget(*record, screen);
        POINT client = ClientPoint(target, screen);
        if (target != Windows().last_motion_window) {
            Windows().last_motion_window = target;
            Queue(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        }
        Queue(target, WM_MOUSEMOVE, MouseKeys(event.xmotion.state), MAKELPARAM(client.x, client.y));
        break;
    }
    case FocusIn:
    case FocusOut:
        if (event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed) {
            // The desktop's focus moved: a later activation is asked for again.
            Windows().x_asked_active = 0;
            X11InputMethodFocus(record->x_window, event.type == FocusIn);
            TranslateFocus(*record, event.type == FocusIn);
        }
        break;
    case Expose: {
        RECT area{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                  event.xexpose.y + event.xexpose.height};
        AddUpdate(*record, &area, false);
        break;
    }
    case ConfigureNotify:
        TranslateConfigure(display, *record, event.xconfigure);
        break;
    case PropertyNotify:
        // A frame told of late, or changed: the content goes back where it was asked to be.
        if (event.xproperty.atom == XInternAtom(display, "_NET_FRAME_EXTENTS", False) &&
            X11ReadFrameExtents(*record) && record->visible && !record->placed_by_desktop)
            X11PlaceWindow(*record, false);
        // Back from full screen, the window goes where it was asked to be.
        if (event.xproperty.atom == XInternAtom(display, "_NET_WM_STATE", False) &&
            X11LeftFullscreen(*record))
            X11PlaceWindow(*record, false);
        break;
    case ClientMessage:
        if (event.xclient.format == 32 && Atom(event.xclient.data.l[0]) == DeleteWindowAtom(display)) {
            Queue(record->handle, WM_CLOSE, 0, 0, {}, false);
        } else if (event.xclient.format == 32 && Atom(event.xclient.data.l[0]) == PingAtom(display)) {
            // The window manager asks whether the process still takes its events: the answer goes
            // back to the root window while they are read.
            XEvent pong = event;
            pong.xclient.window = DefaultRootWindow(display);
            XSendEvent(display, DefaultRootWindow(display), False,
                       SubstructureNotifyMask | SubstructureRedirectMask, &pong);
            XFlush(display);
        }
        break;
    default:
        break;
    }
}

} // namespace

void X11CreateWindow(WindowRecord& record)
{
    Display* display = X11Display();
    if (display == nullptr || record.message_only) return;
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | FocusChangeMask | StructureNotifyMask |
                            PropertyChangeMask;
    // Pop-ups without a caption (menus, tips, the hidden window) are placed by us, not a window manager.
    attributes.override_redirect =
        (record.style & WS_POPUP) != 0 && (record.style & WS_CAPTION) != WS_CAPTION;
    attributes.background_pixmap = None;
    const RECT& rect = record.rect;
    record.x_window =
        XCreateWindow(display, DefaultRootWindow(display), rect.left, rect.top,
                      unsigned(std::max<LONG>(rect.right - rect.left, 1)),
                      unsigned(std::max<LONG>(rect.bottom - rect.top, 1)), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWEventMask | CWOverrideRedirect | CWBackPixmap, &attributes);
    if (record.x_window == 0) return;
    long event_mask = attributes.event_mask;
    X11InputMethodAttach(display, record.x_window, event_mask);
    if (event_mask != attributes.event_mask) XSelectInput(display, record.x_window, event_mask);
    Atom protocols[] = {DeleteWindowAtom(display), PingAtom(display)};
    XSetWMProtocols(display, record.x_window, protocols, 2);
    // Changes of the screen's size come as the root window's configuration, changes of the
    // working area as its properties.
    static bool s_watching_root = false;
    if (!s_watching_root) {
        XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask | PropertyChangeMask);
        X11WatchMonitors(display);
        s_watching_root = true;
    }
    X11SetTitle(record);
    X11SetIdentityHints(record);
    // A window made transparent to the mouse takes no input from the start, not only once its style
    // changes.
    if ((record.ex_style & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT))
        X11ApplyShape(record);
    XFlush(display);
}

void X11DestroyWindow(WindowRecord& record)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0) return;
    X11InputMethodDetach(record.x_window);
    XDestroyWindow(display, record.x_window);
    XFlush(display);
    record.x_window = 0;
}

void X11ShowWindow(WindowRecord& record, bool show, bool iconic)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0) return;
    if (!show)
        XUnmapWindow(display, record.x_window);
    else if (iconic)
        XIconifyWindow(display, record.x_window, DefaultScreen(display));
    else {
        X11SetTransientHint(record);
        X11SetPopupHints(record);
        X11UpdateFullscreen(record);
        X11RequestFrameExtents(record);
        if (X11ManagedKind(record) != X11WindowKind::kUnmanaged && !record.placed_by_desktop) {
            // The position is the program's, and is the frame's corner: the frame's widths
            // left and above put the content at the window's rectangle.
            XSizeHints* hints = XAllocSizeHints();
            if (hints != nullptr) {
                long supplied = 0;
                if (XGetWMNormalHints(display, Window(record.x_window), hints, &supplied) == 0)
                    hints->flags = 0;
                hints->flags |= USPosition | PPosition | PWinGravity;
                hints->win_gravity = NorthWestGravity;
                XSetWMNormalHints(display, Window(record.x_window), hints);
                XFree(hints);
            }
            X11PlaceWindow(record, false);
        }
        XMapRaised(display, record.x_window);
    }
    XFlush(display);
}

void X11PlaceWindow(WindowRecord& record, bool raise)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0) return;
    // A window that comes to cover a monitor, or stops covering it, goes full screen or back first.
    X11UpdateFullscreen(record);
    const RECT& rect = record.rect;
    record.x_placed_serial = NextRequest(display);
    XMoveResizeWindow(display, record.x_window, rect.left - record.x_frame.left,
                      rect.top - record.x_frame.top, unsigned(std::max<LONG>(rect.right - rect.left, 1)),
                      unsigned(std::max<LONG>(rect.bottom - rect.top, 1)));
    if (raise) XRaiseWindow(display, record.x_window);
    XFlush(display);
}

void X11RestackBelow(WindowRecord& record, const WindowRecord* above)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0 || (above != nullptr && above->x_window == 0)) return;
    XWindowChanges changes{};
    unsigned mask = CWStackMode;
    changes.stack_mode = Below;
    if (above != nullptr) {
        changes.sibling = Window(above->x_window);
        mask |= CWSibling;
    }
    // A window a window manager has framed is restacked through it, as ICCCM asks.
    XReconfigureWMWindow(display, Window(record.x_window), DefaultScreen(display), mask, &changes);
    XFlush(display);
}

void X11SetTitle(WindowRecord& record)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0) return;
    std::string title = XdndUtf8FromText(record.title);
    XStoreName(display, record.x_window, title.c_str());
    Atom name = XInternAtom(display, "_NET_WM_NAME", False),
         utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, record.x_window, name, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
    XChangeProperty(display, record.x_window, XInternAtom(display, "_NET_WM_ICON_NAME", False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
}

void X11PutSurface(WindowRecord& record, const RECT& area)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0 || record.surface == nullptr) return;
    const int depth = DefaultDepth(display, DefaultScreen(display));
    if (depth != 24 && depth != 32) return;
    std::lock_guard<std::mutex> guard(GdiLock());
    BitmapRecord* bitmap = GdiBitmap(record.surface);
    if (bitmap == nullptr || bitmap->bottom_up) return;
    const int left = std::max<LONG>(area.left, 0), top = std::max<LONG>(area.top, 0);
    const int right = std::min<LONG>(area.right, bitmap->width),
              bottom = std::min<LONG>(area.bottom, bitmap->height);
    if (right <= left || bottom <= top) return;
    // An image over the surface's own pixels (0x00RRGGBB words): nothing is copied on our side.
    XImage image{};
    image.width = bitmap->width;
    image.height = bitmap->height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(bitmap->pixels);
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = depth;
    image.bytes_per_line = bitmap->width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    if (XInitImage(&image) == 0) return;
    XPutImage(display, record.x_window, DefaultGC(display, DefaultScreen(display)), &image, left, top, left,
              top, unsigned(right - left), unsigned(bottom - top));
    XFlush(display);
}

void X11SetFocus(WindowRecord& record)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0 || X11AskActive(record)) return;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, record.x_window, &attributes) != 0 &&
        attributes.map_state == IsViewable) {
        XSetInputFocus(display, record.x_window, RevertToParent, CurrentTime);
        XFlush(display);
    }
}

void X11ComposeInFocus(unsigned long window, const std::u16string* composition, unsigned cursor,
                       const std::u16string* result, bool started, bool ended)
{
    WindowRecord* record = RecordOfXWindow(Window(window));
    if (record == nullptr) return;
    // The composition goes where the keys go.
    const HWND target = KeyTarget(*record);
    if (started) Queue(target, WM_IME_STARTCOMPOSITION, 0, 0, {}, false);
    if (composition != nullptr || result != nullptr) {
        const std::u16string empty;
        ZtWin32SetImeComposition(target, (composition != nullptr ? composition : &empty)->c_str(), cursor,
                                 result != nullptr ? result->c_str() : nullptr);
        LPARAM parts = GCS_COMPSTR | GCS_CURSORPOS;
        if (result != nullptr) parts |= GCS_RESULTSTR;
        const std::u16string& text = result != nullptr ? *result : *composition;
        Queue(target, WM_IME_COMPOSITION, text.empty() ? 0 : WPARAM(text.back()), parts, {}, false);
    }
    if (ended) Queue(target, WM_IME_ENDCOMPOSITION, 0, 0, {}, false);
}

int X11PumpEvents()
{
    Display* display = X11Display();
    if (display == nullptr) return -1;
    bool read = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (X11InputMethodFilter(event)) continue;
        Translate(display, event);
        read = true;
    }
    // Focus moves between windows as a loss and a gain: only once the events at hand are read is it
    // known whether the application as a whole became active or inactive.
    WindowState& state = Windows();
    if (read && (state.focus != nullptr) != state.app_active) {
        state.app_active = state.focus != nullptr;
        // Leaving the application ends a mode that holds the mouse, as the capture is lost.
        if (!state.app_active && state.capture != nullptr) {
            HWND capture = state.capture;
            state.capture = nullptr;
            Queue(capture, WM_CANCELMODE, 0, 0, {}, false);
            Queue(capture, WM_CAPTURECHANGED, 0, 0, {}, false);
        }
        for (HWND window : state.order) {
            WindowRecord* record = FindWindow(window);
            if (record != nullptr && record->parent == nullptr && !record->message_only)
                Queue(window, WM_ACTIVATEAPP, state.app_active ? TRUE : FALSE, 0, {}, false);
        }
    }
    return ConnectionNumber(display);
}

bool X11QueryPointer(POINT& r_point)
{
    Display* display = X11Display();
    if (display == nullptr) return false;
    Window root, child;
    int root_x, root_y, x, y;
    unsigned int mask;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y, &x, &y, &mask))
        return false;
    r_point = POINT{root_x, root_y};
    return true;
}

} // namespace zt_win32

using namespace zt_win32;

BOOL WINAPI MessageBeep(UINT)
{
    Display* display = X11Display();
    if (display == nullptr) return TRUE;
    XBell(display, 0);
    XFlush(display);
    return TRUE;
}

BOOL WINAPI Beep(DWORD frequency, DWORD milliseconds)
{
    Display* display = X11Display();
    if (display == nullptr) return TRUE;
    XKeyboardState saved;
    XGetKeyboardControl(display, &saved);
    XKeyboardControl control{};
    control.bell_pitch = int(std::min<DWORD>(frequency, 32767));
    control.bell_duration = int(std::min<DWORD>(milliseconds, 32767));
    XChangeKeyboardControl(display, KBBellPitch | KBBellDuration, &control);
    XBell(display, 0);
    control.bell_pitch = int(saved.bell_pitch);
    control.bell_duration = int(saved.bell_duration);
    XChangeKeyboardControl(display, KBBellPitch | KBBellDuration, &control);
    XFlush(display);
    return TRUE;
}
