// The Windows screen: the screen of a process with a user interface, over the host layer's windows,
// message queue and device contexts. It owns the window classes, the hidden window that wakes the
// event wait, the event wait and message pump, and the queue of input parked while a wait does not
// dispatch.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "engine/core/event_queue.h"
#include "engine/core/ring.h"
#include "engine/core/screen.h"
#include "engine/graphics/layer/raster.h"
#include "platform/win32/include/zt_win32_icm.h"
#include "platform/win32/include/zt_win32_menu.h"
#include "platform/win32/include/zt_win32_window.h"

// What a ZtWindowRef of this screen points at: a native window (kind 0) or an off-screen bitmap
// (kind 1) with its handle.
struct ZtDrawable
{
    uint32_t kind;
    void* handle;
};
enum : uint32_t
{
    kZtDrawableWindow = 0,
    kZtDrawableBitmap = 1,
};

// The Windows message in hand: whether the enclosing pump dispatches, what the window procedure
// made of it, and the key it carries. Nested pumps save and restore it.
struct ZtWindowsEventContext
{
    bool dispatch;
    bool abort;
    bool input_handled;
    bool handled;
    // From the Windows queue (true) or replayed from the parked queue (false).
    bool live;
    // 0 a key press, 1 a key release, 2 no key message.
    uint32_t key_state;
    // The engine key code of the key message (0 when none).
    uint32_t key_code;
};
extern ZtWindowsEventContext* g_windowsEventContext;

// Input that arrived while a wait did not dispatch, kept in arrival order for replay.
class ZtParkedMessage : public ZtDLList
{
public:
    HWND window = nullptr;
    uint32_t message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    // The engine key code of a key press, else 0.
    uint32_t key_code = 0;
    uint16_t modifiers = 0;
    uint32_t time = 0;
    // How the message came (the event context's key state): a character parked together with the
    // key press that made it must reach scripts as a key press when replayed.
    uint32_t key_state = 2;
};

// The window message that wakes the event wait (on the hidden window) and carries socket events
// (on the socket window).
constexpr UINT kZtWakeMessage = 1024;
// The hidden window's timer of the mouse-leave tick.
constexpr UINT_PTR kZtMouseLeaveTimer = 0x4D4C;

class ZtWindowsScreen : public ZtScreen
{
public:
    ZtWindowsScreen();
    ~ZtWindowsScreen() override;

    bool HasFeature(uint32_t feature) override;
    void PlatformHook4(uint32_t value) override;
    bool Open() override;
    bool Close(bool force) override;
    ZtNameRef GetDisplayName() override;
    uint16_t GetMaxPoints() override;
    uint16_t GetVisualClass() override;
    uint16_t GetDepth() override;
    bool PlatformFlag22() override;
    ZtStack* GetStackAtPoint(int16_t x, int16_t y) override;
    void OpenWindow(ZtWindowRef window, bool no_activate) override;
    void CloseWindow(ZtWindowRef window) override;
    // Destroys the native window and frees its record; the caller's reference is no longer valid.
    void DestroyWindow(ZtWindowRef window) override;
    void RaiseWindow(ZtWindowRef window) override;
    void IconifyWindow(ZtWindowRef window) override;
    void UniconifyWindow(ZtWindowRef window) override;
    void SetWindowTitle(ZtWindowRef window, ZtStringRef title) override;
    void RefreshStackWindow(ZtStack* stack) override;
    void Sync(ZtWindowRef window) override;
    void Beep() override;
    void SetInputFocus(ZtWindowRef window) override;
    void SetScrollInvalidation(ZtWindowRef window, bool on) override;
    // Copies `area` of the source window's surface to (x, y) of the destination's, both in client
    // pixels; a window copied onto itself scrolls, and with scroll invalidation on the part of the
    // area the copy uncovered is to be painted again.
    void CopyArea(ZtWindowRef source, ZtWindowRef destination, ZtRectangle area, int16_t x, int16_t y,
                  uint32_t function) override;
    uintptr_t GetWindowId(ZtWindowRef window) override;
    // The screen's record of the native window `id`: one record per window, made on first use, so
    // that records compare equal exactly when they name the same window. False for no window.
    bool WrapWindowId(uintptr_t id, ZtWindowRef& r_window) override;
    void* GetNativeWindowHandle(ZtWindowRef window) override;
    uint32_t GetBeepProperty(uint32_t property, int32_t& r_value) override;
    void SetBeepProperty(uint32_t property, int32_t value) override;
    ZtNameRef GetVendorName() override;
    uint16_t GetBitmapDepth() override;
    ZtWindowRef GetRootWindow() override;
    void SetWindowMode(ZtWindowRef window, uint32_t mode) override;
    void PlatformHook90() override;
    void ConfigureIME(bool on) override;
    void PlatformHook92() override;
    void SetApplicationIcon() override;
    void SetIconMenu(ZtStack* stack) override;
    void PlatformHook96() override;
    uint32_t PlatformHook99() override;
    void PlatformHook100() override;
    void PlatformHook101() override;
    void PlatformHook102() override;

    // A font file's faces for the whole process (private or global alike on this host); a missing
    // file is refused. A global change is announced to every top-level window (WM_FONTCHANGE).
    bool LoadFontFile(ZtStringRef path, bool globally) override;
    bool UnloadFontFile(ZtStringRef path, bool globally) override;
    // The character set GDI gives a font of the face (ZtWindowsGetFontLanguage).
    uint8_t GetFontLanguage(ZtStringRef face) override;
    // A script engine of an installed language (see script_environment.h).
    ZtScriptEnvironment* CreateScriptEnvironment(ZtStringRef language) override;
    // The system printer (a ZtWindowsPrinter), made at start-up; the caller deletes it.
    ZtPrinter* CreatePrinter() override;
    bool ListPrinters(ZtStringRef& r_names) override;

    // ---- Displays, pixel scale and system queries (displays.cpp); the region of a mask
    // (gdi_helpers.cpp).

    // Logical coordinates times the pixel scale are device pixels; points are truncated toward
    // zero, rectangles go down (to the screen) or up (to logical coordinates) to whole pixels.
    ZtPoint LogicalToScreenPoint(ZtPoint point) override;
    ZtPoint ScreenToLogicalPoint(ZtPoint point) override;
    ZtRectangle LogicalToScreenRect(ZtRectangle rect) override;
    ZtRectangle ScreenToLogicalRect(ZtRectangle rect) override;
    // The screen's size in logical pixels.
    uint16_t PlatformGetWidth() override;
    uint16_t PlatformGetHeight() override;
    // Every monitor, the primary first, with its rectangle and working area in logical pixels; a
    // new array the caller frees with ZtMemoryDeleteArray.
    bool PlatformGetDisplays(bool effective, ZtDisplayInfo*& r_displays, uint32_t& r_count) override;
    // Keeps a stack window's rectangle on a display: the window's stack gives the mode, and the
    // title bar is kept reachable.
    void ConstrainWindowRect(ZtWindowRef window, ZtRectangle& x_rect) override;
    // The constraint itself: modes below 5 keep to the screen rectangle recorded at open, others to
    // the working area of the display the rectangle is on.
    void ConstrainWindowRect(ZtRectangle& x_rect, bool keep_title_bar, uint32_t mode);
    // The displays or the system settings changed: the display list is read again, every object's
    // fonts are recomputed and, when asked and the displays changed, "desktopChanged" goes to the
    // current card of the default stack.
    void HandleDisplayChange(bool notify);
    // The working area of the first display, recorded when the screen opens (and on first use).
    void RecordScreenRect();
    // While the engine keeps the taskbar hidden every working area is its display's rectangle.
    void SetTaskbarHidden(bool hidden) { m_taskbar_hidden = hidden; }
    bool IsTaskbarHidden() const { return m_taskbar_hidden; }

    // The region covered by the pixels of the bitmap whose alpha is not 0 (an empty region for
    // none); null without a bitmap or when memory runs out. The caller deletes it.
    struct ZtWin32GdiObject* CreateRegionFromMask(const struct ZtImageBitmap* bitmap);

    // ---- Stack windows, snapshots, backdrop and taskbar (stack_window_native.cpp, snapshot.cpp,
    // backdrop.cpp).

    // The client rectangle of the window in logical screen coordinates; false without a window.
    bool PlatformGetWindowGeometry(ZtWindowRef window, ZtRectangle& r_rect) override;
    // The working area of the first display recorded at open.
    ZtRectangle GetScreenRect() const { return m_screen_rect; }
    // A snapshot of the screen: of `x_rect` (logical; x -32768 lets the user drag out the area),
    // of the client area of `window` (or of `x_rect` within it), or of the window under the
    // rectangle's origin when it has no size; scaled to `size` when given. `x_rect` receives the
    // area taken. A new bitmap with every alpha 255 (ZtImageBitmapDestroy), or null on failure,
    // cancellation or without a display.
    ZtImageBitmap* Snapshot(ZtRectangle& x_rect, ZtWindowRef window, const ZtPoint* size);
    ZtScreenSnapshotRef Snapshot(ZtRectangle area, ZtWindowRef window) override;
    // The backdrop: shown while either request is set (request A `false`, B `true`), in the
    // backdrop colour or pattern, with the backdrop image at its lower left while B is set.
    void EnableBackdrop(bool request) override;
    void DisableBackdrop(bool request) override;
    void ConfigureBackdrop(ZtColor colour, ZtPattern* pattern) override;
    void ConfigureBackdrop(ZtColor colour, ZtPattern* pattern, ZtGImageRef image);
    // On application activation and deactivation with "hidebackdrop" on.
    void ShowBackdropForActivation(bool inactive);
    bool IsBackdropRequested() const { return m_backdrop_request_a || m_backdrop_request_b; }
    HWND GetBackdropWindow() const { return m_backdrop_window; }
    // Paints the backdrop into the device context of its window.
    void PaintBackdrop(HDC context);
    // The taskbar: this host has none, so only the engine's record of hiding it changes (the
    // working areas follow it) and the displays are read again.
    void HideTaskbar() override;
    void ShowTaskbar() override;

    // ---- The event wait and message pump (event_wait.cpp).

    bool Wait(double seconds, bool dispatch, bool any_event) override;
    // Takes one Windows message (waiting at most `timeout` seconds for one, or for the notification
    // queue's wake event) and hands it to its window procedure; a parked message is replayed first
    // when dispatching. True when the window procedure handled something.
    bool HandleNextMessage(double timeout, bool dispatch, bool any_event, bool& r_abort,
                           bool& r_input_handled);
    // Callable from any thread: the message is queued on the main thread's next turn, which this
    // wakes.
    void AddMessage(ZtObject* object, ZtNameRef name, double time, ZtParameter* parameters) override;
    bool GetMouseClick(uint16_t button, bool& r_abort) override;
    void FlushEvents(uint32_t kind) override;
    bool AbortKeyPressed() override;
    void FlushPendingPaints() override;

    // Appends a parked message (the window procedure parks input while the pump does not
    // dispatch); a failed allocation drops it.
    void ParkMessage(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam, uint32_t key_code);
    // Moves timed messages queued by other threads into the pending queue (main thread).
    void TakeIncomingMessages();
    const ZtParkedMessage* GetParkedMessages() const { return m_parked; }
    HWND GetHiddenWindow() const { return m_hidden_window; }
    bool IsPointerGrabbed() const { return m_pointer_grabbed; }
    // The one-shot half-second tick that asks whether the pointer is still over the stack under
    // the mouse; starting it while it runs does nothing.
    void StartMouseLeaveTimer();
    void StopMouseLeaveTimer();

    // ---- The window procedure (window_proc.cpp).

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    // The stack whose window this is, or null.
    ZtStack* FindStackOfWindow(HWND window) const;

    // ---- What the window procedure keeps of the screen (window_proc.cpp).

    // Cleared when the system ends the engine's hold on the pointer (a lost capture, a cancelled mode).
    void SetPointerGrabbed(bool grabbed) { m_pointer_grabbed = grabbed; }
    // The code pages of typed characters (the keyboard layout's language) and of narrow text.
    void SetCodePages(uint32_t input, uint32_t ansi)
    {
        m_input_code_page = input;
        m_ansi_code_page = ansi;
    }
    uint32_t GetInputCodePage() const { return m_input_code_page; }

private:
    void FreeParkedMessage(ZtParkedMessage* entry);
    ZtDrawable* DrawableOf(ZtWindowRef window) const { return reinterpret_cast<ZtDrawable*>(window); }
    HWND WindowOf(ZtWindowRef window) const;
    // The record handed out for the window, or null when none was.
    ZtWindowRef FindDrawable(HWND window) const;

    // Memory contexts for the source and the destination of copies.
    HDC m_source_context = nullptr;
    HDC m_destination_context = nullptr;
    ZtParkedMessage* m_parked = nullptr;
    // The pixel layout of 32-bit 0x00RRGGBB pixels; made by Open.
    struct PixelLayout
    {
        uint32_t red_mask, green_mask, blue_mask;
    };
    PixelLayout* m_pixel_layout = nullptr;
    uint16_t m_beep_pitch = 440;
    uint16_t m_beep_duration = 100;
    bool m_pointer_grabbed = false;
    bool m_scroll_invalidation = false;
    // Guards the timed messages other threads queue until the main thread takes them.
    std::mutex m_incoming_lock;
    std::vector<ZtPendingMessage> m_incoming;
    uint8_t m_flags = 0;
    HWND m_hidden_window = nullptr;
    UINT_PTR m_mouse_leave_timer = 0;
    uint16_t m_open_count = 0;
    uint32_t m_ansi_code_page = 0;
    uint32_t m_input_code_page = 0;
    // The records of native windows handed out, one per window.
    std::map<HWND, ZtDrawable*> m_drawables;
    ZtDrawable m_root_window = {kZtDrawableWindow, nullptr};

    // Displays (displays.cpp).
    ZtRectangle m_screen_rect{0, 0, 0, 0};
    bool m_screen_rect_recorded = false;
    bool m_taskbar_hidden = false;

    // Backdrop (backdrop.cpp).
    bool MakeBackdropWindow();
    // Moves a shown backdrop over the first display's working area.
    void PlaceBackdrop();
    bool m_backdrop_request_a = false;
    bool m_backdrop_request_b = false;
    HWND m_backdrop_window = nullptr;
    ZtRectangle m_backdrop_rect{0, 0, 0, 0};
    float m_backdrop_scale = 1.0f;
    ZtColor m_backdrop_colour{0, 0, 0};
    ZtPattern* m_backdrop_pattern = nullptr;
    ZtGImageRef m_backdrop_image = nullptr;

    // ---- Input state, input methods, cursors and colour transforms (input_state.cpp, ime.cpp,
    // cursors.cpp, color_transform.cpp); the status icon and its menu (status_icon.cpp); drag and
    // drop (drag_drop.cpp).
public:
    // Shift 1, Control 2, Alt 4 and 0x80 while Caps Lock is on, read now (the stored state while a
    // parked message is replayed).
    uint8_t QueryModifiers() override;
    // Whether the button (1 primary, 2 middle, 3 secondary, any other: any of them) is down now.
    // Polls no more often than every 9 ms: a check sooner first waits, and answers true (aborted)
    // when that wait was; `r_pressed` is then false.
    bool GetMouseButtonState(uint16_t button, bool& r_pressed) override;
    void PlatformQueryMouse(int16_t& r_x, int16_t& r_y) override;
    void PlatformSetMouse(int16_t x, int16_t y) override;
    void GrabPointer(ZtWindowRef window) override;
    void UngrabPointer() override;
    bool IsDoubleClick() override;
    // The engine key codes of the keys held down, in the order of their virtual keys, separated by
    // commas; a new string for the caller.
    bool GetKeysDown(ZtStringRef& r_list) override;
    // Cancels the window's input method composition.
    void DeactivateIME(ZtWindowRef window) override;

    void ResetCursors() override;
    void SetCursor(ZtWindowRef window, ZtCursorRef cursor) override;
    // A cursor of the image's size (a ZtGImageRef) with the hot spot; null when it cannot be made.
    ZtCursorRef CreateCursor(void* image, int16_t hot_x, int16_t hot_y) override;
    void FreeCursor(ZtCursorRef cursor) override;
    // The largest cursor size and whether cursors may have an alpha channel, as ResetCursors
    // recorded them.
    uint32_t GetMaximumCursorSize() const override { return m_cursor_size; }
    bool CursorsHaveAlpha() const { return m_cursor_alpha; }

    ZtColorTransformRef CreateColorTransform(const ZtColorSpaceInfo& space) override;
    void DestroyColorTransform(ZtColorTransformRef transform) override;
    bool TransformImageColors(ZtColorTransformRef transform, ZtImageBitmap* bitmap) override;
    // The screen's sRGB profile (null when it could not be opened), for the transforms' destination.
    HPROFILE GetScreenProfile() const { return m_srgb_profile; }
    // Opens the system's sRGB profile for reading; null when it is missing.
    static HPROFILE OpenScreenProfile();

    // Shows, changes or (without an image) removes the icon in the notification area, with its
    // tool tip and the menu of the text.
    void ConfigureStatusIcon(uint32_t icon, ZtStringRef menu, ZtStringRef tooltip) override;
    bool IsStatusIconShown() const { return m_status_icon_shown; }
    HMENU GetStatusIconMenu() const { return m_status_menu; }
    // Gives the window a big and a small icon drawn from the image (SM_CXICON and SM_CXSMICON
    // square), or takes its icons away without an image or when they cannot be drawn. The screen
    // keeps the icons it gave until it replaces them or the window is destroyed.
    void SetWindowIcon(ZtWindowRef window, ZtGImageRef image);
    // The drag loop of a drag that starts in the engine, carrying the drag board's item: the
    // action the drop took (0 none or cancelled, 1 move, 2 copy, 4 link).
    uint32_t PerformDragDrop(ZtWindowRef window, uint32_t allowed_actions, void* image,
                             ZtPoint offset) override;
    // The status icon's double click was just reported: the release that follows sends nothing.
    bool m_status_double_click = false;

private:
    // Destroys the icons the screen gave the window.
    void FreeWindowIcons(HWND window);
    struct WindowIcons
    {
        HICON big = nullptr, small = nullptr;
    };
    std::map<HWND, WindowIcons> m_window_icons;
    bool m_status_icon_shown = false;
    HMENU m_status_menu = nullptr;
    HICON m_status_icon = nullptr;
    uint32_t m_cursor_size = 32;
    bool m_cursor_alpha = false;
    HPROFILE m_srgb_profile = nullptr;
    double m_last_button_check = -1.0;
};

// The result of the window procedure's third-click test: a press that follows a double click
// within the double-click interval and distance. The window procedure sets it.
extern bool g_windowsIsDoubleClick;

// Whether the desktop is composed by the desktop window manager ("DwmIsCompositionEnabled" of
// "dwmapi.dll", looked up once); false when the library or the function is missing.
bool ZtWindowsIsCompositionEnabled();

// The open Windows screen (from Open to Close), which the window procedure serves; null otherwise.
extern ZtWindowsScreen* g_windowsScreen;

// A new Windows screen (not yet opened), or null when memory runs out.
ZtScreen* ZtScreenCreateWindowsScreen();

// The machine's IPv4 addresses, one per line (empty when they cannot be listed); false only when
// memory runs out. The caller releases `r_text`.
bool ZtWindowsListIPAddresses(ZtStringRef& r_text);
