// The records behind windows and message queues, shared by the window table, the message queue and
// the X bridge. One lock guards all of it; it is never held while a window procedure runs, so a
// procedure may call back into the layer (and destroy its own window).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/include/zt_win32_region.h"
#include "platform/win32/include/zt_win32_window.h"

namespace zt_win32 {

struct WindowClass
{
    std::u16string name; // compared without regard to ASCII case
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int window_extra = 0;
    HINSTANCE instance = nullptr;
    uint32_t windows = 0;
    ATOM atom = 0;
};

// What a pop-up the process places itself shows, as the desktop's window manager and compositor
// are told: unknown (read from the window's class and mode when it is shown), nothing in
// particular, a menu pulled down from a button or menu bar, a popup (context) menu, a combo box's
// list, or a tool tip.
enum class X11PopupType
{
    kUnknown,
    kNone,
    kDropdownMenu,
    kPopupMenu,
    kCombo,
    kTooltip,
};

struct WindowRecord
{
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> window_class;
    WNDPROC procedure = nullptr;
    DWORD style = 0, ex_style = 0;
    HWND parent = nullptr; // a child's parent
    HWND owner = nullptr;  // a top-level window's owner
    bool message_only = false;
    DWORD thread = 0;
    std::u16string title;
    // Top-level: screen coordinates; child: the parent's client coordinates. No frame: the client
    // area fills the rectangle.
    RECT rect{0, 0, 0, 0};
    bool visible = false, iconic = false, destroying = false;
    // DestroyWindow has begun: a procedure that destroys its window again while told is not resent.
    bool destroy_started = false;
    LONG_PTR user_data = 0, id = 0;
    std::vector<uint8_t> extra;
    // The area still to paint (bounding rectangle, client coordinates) and whether it is to be erased.
    RECT update{0, 0, 0, 0};
    bool erase = false;
    // The client-sized surface device contexts draw into, and the X window showing it.
    HBITMAP surface = nullptr;
    unsigned long x_window = 0;
    // The request serial of our last move or resize of the X window: configuration events the
    // server sent before it describe a geometry we have since replaced, and are not news.
    unsigned long x_placed_serial = 0;
    // The window manager's frame around the X window (left, top, right, bottom widths), as it
    // tells them; none without a window manager. The rectangle stays the content's: placing the
    // window places its frame this far up and left, so the content lands where it was asked.
    RECT x_frame{0, 0, 0, 0};
    // Made at the default position and not moved since: the window manager chooses the place.
    bool placed_by_desktop = false;
    // Shapes and translucency (window_shape.cpp, layered.cpp): the window region (owned; null for
    // the whole rectangle), the constant alpha of a layered window and whether its pixels carry
    // their own alpha, and whether input reaches the window.
    HRGN shape = nullptr;
    BYTE layered_alpha = 255;
    bool per_pixel_alpha = false;
    bool disabled = false;
    // For a pop-up the process places itself: what it shows, and the X window it belongs to (0:
    // the window the process works in).
    X11PopupType x_popup = X11PopupType::kUnknown;
    unsigned long x_popup_for = 0;
    // Covering a whole monitor: the window manager was asked to show the window full screen.
    bool x_fullscreen = false;
    // Asked to leave full screen while the window manager shows it so: until its states say it
    // has, the geometry it gives back (its own memory of the window) is not news, and once they
    // do the window goes to its rectangle.
    bool x_leaving_fullscreen = false;
    // The big and small icons the program gave the window (its own to destroy), and their pictures
    // as _NET_WM_ICON entries.
    HICON icon_big = nullptr, icon_small = nullptr;
    std::vector<long> x_icon_big, x_icon_small;
    // Newest last: the z-order of top-level windows is the order of the table's list.
};

struct Timer
{
    HWND window;
    UINT_PTR id;
    UINT interval;
    TIMERPROC procedure;
    DWORD thread;
    int64_t due; // monotonic ms
};

// A message in a thread's queue. Key presses that came from the display keep the text the key
// made, for TranslateMessage.
struct QueuedMessage
{
    MSG message;
    std::u16string text;
    bool input = false;
};

// A message sent from another thread, waiting for the window's thread to take it; the sender waits
// for `done` (or gives up, leaving `abandoned`).
struct SentMessage
{
    MSG message{};
    LRESULT result = 0;
    bool done = false;
    // The window's thread took it: the sender waits for the answer however long it takes.
    bool taken = false;
    bool abandoned = false;
};

struct MessageQueue
{
    DWORD thread = 0;
    std::deque<QueuedMessage> messages;
    std::deque<std::shared_ptr<SentMessage>> sent;
    int wake = -1; // eventfd: readable while a message was posted since the thread last looked
    bool quit = false;
    int quit_code = 0;
    // The last message taken, for GetMessageTime and TranslateMessage.
    DWORD last_time = 0;
    std::u16string last_text;
    MSG last_key{};
};

struct WindowState
{
    std::recursive_mutex lock;
    // Handles are never given twice.
    uintptr_t next_handle = 0x10000;
    std::unordered_map<uintptr_t, std::unique_ptr<WindowRecord>> windows;
    std::vector<HWND> order; // creation order, raised windows moved to the end (top)
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM next_atom = 0xC000;
    std::unordered_map<DWORD, std::unique_ptr<MessageQueue>> queues;
    std::vector<Timer> timers;
    UINT_PTR next_timer_id = 0x7FFF0000;
    HWND focus = nullptr, active = nullptr, capture = nullptr;
    // Whether one of the process's windows had the display's focus after the last events were read.
    bool app_active = false;
    // Key state: as of the last input message taken (0x80 down, 0x01 toggled), and as the display
    // reported it last.
    uint8_t keys[256]{};
    uint8_t async_keys[256]{};
    POINT cursor{0, 0};
    // The last button press, for double clicks.
    UINT last_press = 0;
    DWORD last_press_time = 0;
    POINT last_press_point{0, 0};
    HWND last_press_window = nullptr;
    // The window the last mouse move went to: a move to another one first sets its cursor.
    HWND last_motion_window = nullptr;
    // The X time of the last key or button press, and the X window the window manager was last
    // asked to activate (0 once the desktop's focus moved after the request).
    unsigned long x_input_time = 0;
    unsigned long x_asked_active = 0;
};

WindowState& Windows();
// The window of a live handle (caller holds the lock), or null with ERROR_INVALID_WINDOW_HANDLE.
WindowRecord* FindWindow(HWND window);
// The calling thread's queue, made on first use (caller holds the lock); null when memory runs out.
MessageQueue* CurrentQueue();
MessageQueue* QueueOf(DWORD thread);
// Appends to the queue of the window's thread (caller holds the lock) and wakes it.
void QueueMessage(MessageQueue& queue, const MSG& message, std::u16string text, bool input);
int64_t NowMilliseconds();
// Runs the messages other threads sent to the calling thread's windows, in order (the caller does
// not hold the lock: the window procedures run outside it).
void DeliverSentMessages();
// Removes the window's timers and posted messages (caller holds the lock).
void ForgetWindowMessages(HWND window);
// Adds `rect` (client coordinates; null: all of it) to what the window has to paint, and wakes its
// thread (caller holds the lock).
void AddUpdate(WindowRecord& record, const RECT* rect, bool erase);
// Resizes the window's surface to its client size, keeping what it shows (caller holds the lock).
void ResizeSurface(WindowRecord& record);

// ---- The X bridge (x11_window.cpp). Without a display these do nothing.

// Makes the X window of a top-level window (caller holds the lock).
void X11CreateWindow(WindowRecord& record);
void X11DestroyWindow(WindowRecord& record);
void X11ShowWindow(WindowRecord& record, bool show, bool iconic);
void X11PlaceWindow(WindowRecord& record, bool raise);
// Puts the X window just below `above`'s, or at the bottom without one.
void X11RestackBelow(WindowRecord& record, const WindowRecord* above);
void X11SetTitle(WindowRecord& record);
// Tells the desktop the window's icons (none: takes them away) (x11_window_icon.cpp).
void X11SetIcon(WindowRecord& record);

// The kind of window a window manager is told a top-level window is, from its styles: pop-ups
// without a caption are placed by the process and not managed; a modal frame makes a modal dialog,
// a tool window a palette (utility), or a dialog when it is a captioned pop-up.
enum class X11WindowKind
{
    kUnmanaged,
    kNormal,
    kDialog,
    kModalDialog,
    kUtility,
};
X11WindowKind X11ManagedKind(const WindowRecord& record);
// Tells the window manager the window's class, process, group, type and first states (before the
// window is first shown).
void X11SetIdentityHints(WindowRecord& record);
// Tells the window manager which window a dialog or palette belongs to (each time it is shown).
void X11SetTransientHint(WindowRecord& record);
// Tells what a pop-up the process places itself shows, and which window it belongs to (each time
// it is shown).
void X11SetPopupHints(WindowRecord& record);
// Marks one of the host's own pop-ups as showing `type`, belonging to the X window `belongs_to`
// (0: the window the process works in); takes the lock.
void X11MarkPopup(HWND window, X11PopupType type, unsigned long belongs_to);
// Whether the window's content covers one monitor exactly, which makes a managed window a
// full-screen one, as the desktop's taskbar gives way to such a window.
bool X11CoversMonitor(const WindowRecord& record);
// Asks the window manager to show the mapped window full screen or not, as its rectangle now asks
// (caller holds the lock).
void X11UpdateFullscreen(WindowRecord& record);
// After the window's _NET_WM_STATE changed: true when the window manager has let it leave full
// screen as asked, and the window is to be placed at its rectangle again.
bool X11LeftFullscreen(WindowRecord& record);
// Asks a running window manager for the frame it will give the window, before the window is
// mapped, and waits a moment for the answer (none, or no window manager: no frame).
void X11RequestFrameExtents(WindowRecord& record);
// Reads the frame the window manager tells of; true when it changed.
bool X11ReadFrameExtents(WindowRecord& record);
// Copies `area` (client coordinates) of the surface to the X window.
void X11PutSurface(WindowRecord& record, const RECT& area);
// Gives the window the keyboard's focus: through the window manager when it activates windows on
// request, else directly.
void X11SetFocus(WindowRecord& record);
// Asks a window manager that activates windows on request to raise and activate the shown managed
// window (caller holds the lock). False, with nothing sent, when there is no such window manager,
// or the window is not one it manages, or it is already the desktop's active window: the caller
// raises or focuses it itself as it needs.
bool X11AskActive(WindowRecord& record);
// Turns every X event already received into messages (caller holds the lock). Returns the
// connection's descriptor for a wait, or -1 without a display.
int X11PumpEvents();
bool X11QueryPointer(POINT& r_point);

// ---- Shapes (window_shape.cpp).

// Whether a point of the window's client area belongs to it for hit tests: inside its region, and
// the window not transparent to the mouse (caller holds the lock).
bool WindowHitsPoint(const WindowRecord& record, POINT client);
// Gives the X window the shape of the window's region (none: the whole rectangle), or the pixels
// whose alpha is not 0 of a window with per-pixel alpha, and an empty input shape to a window
// transparent to the mouse (caller holds the lock).
void X11ApplyShape(WindowRecord& record);
// Frees what the window's shape holds (caller holds the lock).
void ForgetWindowShape(WindowRecord& record);

} // namespace zt_win32
