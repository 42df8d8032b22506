// The Windows screen: construction, opening (window classes, the hidden window, memory contexts,
// pixel layout and colours), closing, and the small window and device operations.

#include "engine/platform/windows/windows_screen.h"

#include <unicode/ubidi.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/globals.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/common_dialogs.h"
#include "engine/platform/windows/platform_font.h"
#include "engine/platform/windows/printer.h"
#include "engine/script/parameter.h"
#include "platform/win32/include/zt_win32_codepage.h"
#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_gdi.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_module.h"
#include "platform/win32/include/zt_win32_registry.h"
#include "platform/win32/include/zt_win32_shell_items.h"

namespace {

// The property numbers that GetBeepProperty and SetBeepProperty answer to.
enum : uint32_t
{
    kBeepLoudness = 37,
    kBeepPitch = 38,
    kBeepDuration = 39,
};

// Windows of the video class get the system's default handling and do not reach WindowProc.
LRESULT CALLBACK VideoWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcA(window, message, wparam, lparam);
}

// One row of the table of window classes that Open registers.
struct WindowClassEntry
{
    const char* name;
    UINT style;
    WNDPROC procedure;
};

// A registry colour: three decimal numbers, 8 bits each. False when absent, empty or malformed.
bool ReadRegistryColor(LPCWSTR name, ZtColor& r_colour)
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Colors", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    WCHAR text[64] = {};
    // The size is in bytes and leaves out the last character: 128 - 2 = 126. The zeroed array
    // therefore stays terminated even when the stored text has no ending zero.
    DWORD type = 0, size = sizeof text - sizeof(WCHAR);
    LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ || text[0] == 0) return false;
    unsigned channels[3];
    int count = 0;
    const WCHAR* at = text;
    while (count < 3) {
        // Spaces are the one separator accepted: "10 20 30" is read, "10,20,30" fails at the first
        // comma. Text after the third number is not looked at.
        while (*at == ' ')
            ++at;
        if (*at < '0' || *at > '9') return false;
        unsigned value = 0;
        // Stopping once the value reaches 256 keeps a long run of digits from overflowing: "99999"
        // stops at 999 and is refused below.
        while (*at >= '0' && *at <= '9' && value < 256)
            value = value * 10 + unsigned(*at++ - '0');
        if (value > 255) return false;
        channels[count++] = value;
    }
    // Multiplying by 257 stretches 8 bits over the full 16: 255 becomes 65535, and 128 becomes
    // 0x8080.
    r_colour = ZtColor{uint16_t(channels[0] * 257), uint16_t(channels[1] * 257), uint16_t(channels[2] * 257)};
    return true;
}

} // namespace

// The open screen: set at the end of a successful Open, cleared by Close, null in between.
ZtWindowsScreen* g_windowsScreen = nullptr;

// The screen comes back unopened, or null when memory runs out; Open makes its windows and
// contexts.
ZtScreen* ZtScreenCreateWindowsScreen()
{
    return new (std::nothrow) ZtWindowsScreen;
}

ZtWindowsScreen::ZtWindowsScreen() = default;

ZtWindowsScreen::~ZtWindowsScreen()
{
    ShowTaskbar();
    // One call is enough however often the screen was opened, as Close sets the count to 0.
    if (m_open_count != 0) Close(true);
    while (m_parked != nullptr)
        FreeParkedMessage(m_parked->Remove(m_parked));
    // A message still queued holds a reference to its name and owns its parameters, so both are
    // given up here.
    for (ZtPendingMessage& message : m_incoming) {
        ZtValueRelease(message.name);
        delete message.parameters;
    }
    // Frees the records alone; the native windows they name are not destroyed here.
    for (auto& entry : m_drawables)
        delete entry.second;
    if (m_backdrop_image != nullptr) ZtGImageRelease(m_backdrop_image);
}

// Null for no drawable and for one that is not a window. The window operations below use this as
// their guard and do nothing on null.
HWND ZtWindowsScreen::WindowOf(ZtWindowRef window) const
{
    const ZtDrawable* drawable = DrawableOf(window);
    return drawable != nullptr && drawable->kind == kZtDrawableWindow ? static_cast<HWND>(drawable->handle)
                                                                      : nullptr;
}

// The way back from a system handle to its record. It makes no record for an unknown handle;
// WrapWindowId does that.
ZtWindowRef ZtWindowsScreen::FindDrawable(HWND window) const
{
    auto it = m_drawables.find(window);
    return it != m_drawables.end() ? reinterpret_cast<ZtWindowRef>(it->second) : nullptr;
}

// Null for a window without a record, for a record that belongs to no stack, and while there is no
// dispatcher.
ZtStack* ZtWindowsScreen::FindStackOfWindow(HWND window) const
{
    ZtWindowRef record = FindDrawable(window);
    return record != nullptr && g_dispatcher != nullptr ? g_dispatcher->FindStackByWindow(record) : nullptr;
}

bool ZtWindowsScreen::HasFeature(uint32_t feature)
{
    // This host counts as a system of version 5.0 or later (feature 0). The system's file, colour
    // and print dialogs (features 1 to 3) are there when the host has them on an open display;
    // without them, and without a user interface, the engine's own dialog stacks serve.
    if (feature == 0) return true;
    return feature <= 3 && !g_noUi && ZtWin32HasSystemDialogs() != FALSE;
}

void ZtWindowsScreen::PlatformHook4(uint32_t) {}

// Nested opens are counted, and the first does the work. The classes are registered before the
// hidden window is created, because that window is of class "ZtWinClass".
bool ZtWindowsScreen::Open()
{
    if (m_open_count != 0) {
        ++m_open_count;
        return true;
    }
    ZtWin32SetDialogWait(ZtDialogWaitForAnswer);
    // The menu class casts a shadow where the theme library is there to draw one.
    HMODULE theme_library = LoadLibraryW(u"UxTheme.dll");
    UINT menu_shadow = theme_library != nullptr ? CS_DROPSHADOW : 0;
    if (theme_library != nullptr) FreeLibrary(theme_library);
    const WindowClassEntry kClasses[] = {
        {"ZtWinClassW", CS_DBLCLKS, WindowProc},
        {"ZtWinClass", CS_DBLCLKS, WindowProc},
        {"ZtPopupWinClass", CS_DBLCLKS | CS_SAVEBITS, WindowProc},
        {"ZtMenuWinClass", CS_DBLCLKS | CS_SAVEBITS | menu_shadow, WindowProc},
        {"ZtVideoWinClass", CS_HREDRAW | CS_VREDRAW, VideoWindowProc},
    };
    for (const WindowClassEntry& entry : kClasses) {
        WNDCLASSEXA window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.style = entry.style;
        window_class.lpfnWndProc = entry.procedure;
        window_class.cbWndExtra = 4;
        window_class.lpszMenuName = "Tarvenix";
        window_class.lpszClassName = entry.name;
        // A class left registered by an earlier screen of this process serves again.
        if (RegisterClassExA(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return false;
    }

    // Memory contexts that match the display. Either may be null, which the colour loop below and
    // Close both allow for.
    m_source_context = CreateCompatibleDC(nullptr);
    m_destination_context = CreateCompatibleDC(nullptr);
    // Three masks of 8 bits each within a 32-bit pixel, from the higher bits to the lower.
    m_pixel_layout = new (std::nothrow) PixelLayout{0xFF0000, 0xFF00, 0xFF};
    black = ZtColor{0, 0, 0};
    white = ZtColor{65535, 65535, 65535};
    gray = ZtColor{0x8080, 0x8080, 0x8080};
    background = ZtColor{0xC0C0, 0xC0C0, 0xC0C0};
    g_penColor = black;
    g_brushColor = white;

    ZtColor colour;
    // A colour missing from the registry or malformed leaves the earlier value: g_hiliteColor
    // keeps what it had, `background` the grey set above.
    if (ReadRegistryColor(u"Hilight", colour)) g_hiliteColor = colour;
    if (ReadRegistryColor(u"MenuBar", colour)) background = colour;
    // Taken after the registry was read, so that the contexts get the user's colour. The shift
    // undoes the stretch to 16 bits: 0xC0C0 becomes 0xC0.
    const COLORREF back = RGB(background.red >> 8, background.green >> 8, background.blue >> 8);
    for (HDC context : {m_source_context, m_destination_context}) {
        if (context == nullptr) continue;
        SetBkMode(context, OPAQUE);
        SetBkColor(context, back);
        SetTextColor(context, RGB(0, 0, 0));
    }

    m_pointer_grabbed = false;
    m_mouse_leave_timer = 0;
    m_flags = 0;
    // This window carries the mouse-leave timer and owns the backdrop window. It is created
    // without WS_VISIBLE, so it does not appear. StartMouseLeaveTimer and Close both allow for
    // null here.
    m_hidden_window =
        CreateWindowExA(0, "ZtWinClass", "Ztdummy", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);

    // The user's settings as they stand at the first open; nested opens do not read them again.
    g_blinkRate = GetCaretBlinkTime();
    g_doubleClickInterval = GetDoubleClickTime();
    // Keyboard layouts have no code page of their own here: typed text comes in the ANSI one.
    m_ansi_code_page = GetACP();
    m_input_code_page = m_ansi_code_page;
    m_srgb_profile = OpenScreenProfile();
    // Counted last: an Open that failed at a class leaves the count at 0, so a later call starts
    // over, and classes it had already registered are accepted.
    ++m_open_count;
    g_windowsScreen = this;
    return true;
}

// Closes for good whatever the open count: after three calls of Open, one Close releases
// everything and the next Open builds it again. The argument has no effect.
bool ZtWindowsScreen::Close(bool)
{
    if (m_open_count == 0) return true;
    if (m_srgb_profile != nullptr) CloseColorProfile(m_srgb_profile);
    m_srgb_profile = nullptr;
    ConfigureStatusIcon(0, nullptr, nullptr);
    DisableBackdrop(false);
    DisableBackdrop(true);
    // Must come before the hidden window is destroyed, since KillTimer is given that window.
    StopMouseLeaveTimer();
    if (m_hidden_window != nullptr) ::DestroyWindow(m_hidden_window);
    m_hidden_window = nullptr;
    // Icons of windows still there are given up with the screen.
    while (!m_window_icons.empty())
        FreeWindowIcons(m_window_icons.begin()->first);
    // The backdrop window went with the hidden window that owns it.
    m_backdrop_window = nullptr;
    if (m_source_context != nullptr) DeleteDC(m_source_context);
    if (m_destination_context != nullptr) DeleteDC(m_destination_context);
    m_source_context = m_destination_context = nullptr;
    delete m_pixel_layout;
    m_pixel_layout = nullptr;
    m_open_count = 0;
    // Another screen may have been opened since and taken the global over; it is then left alone.
    if (g_windowsScreen == this) g_windowsScreen = nullptr;
    // The hidden window took its timers with it.
    m_mouse_leave_timer = 0;
    return true;
}

// A nonzero timer number means it is running, so repeated calls do not restart the 500 ms
// interval. If SetTimer fails it returns 0, and the next call tries again.
void ZtWindowsScreen::StartMouseLeaveTimer()
{
    if (m_mouse_leave_timer != 0 || m_hidden_window == nullptr) return;
    m_mouse_leave_timer = SetTimer(m_hidden_window, kZtMouseLeaveTimer, 500, nullptr);
}

// May be called with no timer running. The number is cleared even without a hidden window, so that
// a later start is not blocked.
void ZtWindowsScreen::StopMouseLeaveTimer()
{
    if (m_mouse_leave_timer != 0 && m_hidden_window != nullptr)
        KillTimer(m_hidden_window, kZtMouseLeaveTimer);
    m_mouse_leave_timer = 0;
}

ZtNameRef ZtWindowsScreen::GetDisplayName()
{
    static ZtNameRef s_name = ZtNAME("local Win32");
    return s_name;
}

uint16_t ZtWindowsScreen::GetMaxPoints()
{
    return 3500;
}

uint16_t ZtWindowsScreen::GetVisualClass()
{
    return 5;
}

// Matches the four-byte pixels that CopyArea and the window surfaces work with.
uint16_t ZtWindowsScreen::GetDepth()
{
    return 32;
}

bool ZtWindowsScreen::PlatformFlag22()
{
    return true;
}

// The system is asked in screen coordinates, so the logical point is converted first. A window of
// another program has no record and gives null.
ZtStack* ZtWindowsScreen::GetStackAtPoint(int16_t x, int16_t y)
{
    ZtPoint point = LogicalToScreenPoint(ZtPoint{x, y});
    HWND window = WindowFromPoint(POINT{point.x, point.y});
    return window != nullptr ? FindStackOfWindow(window) : nullptr;
}

// Shows a window that already exists, choosing the command from the stack's state and the window's
// own.
void ZtWindowsScreen::OpenWindow(ZtWindowRef window, bool no_activate)
{
    HWND handle = WindowOf(window);
    if (handle == nullptr) return;
    int command = SW_SHOW;
    ZtStack* stack = g_dispatcher != nullptr ? g_dispatcher->FindStackByWindow(window) : nullptr;
    if (no_activate) {
        // Shown without being activated; whether the stack is iconic is not considered on this
        // path.
        command = SW_SHOWNA;
    } else {
        // The stack's iconic state comes first, so such a stack opens minimized. Otherwise a
        // window that is minimized at present is restored rather than just shown.
        if (stack != nullptr && (stack->GetState() & kZtStackStateIconic) != 0)
            command = SW_SHOWMINIMIZED;
        else if (IsIconic(handle))
            command = SW_RESTORE;
    }
    ShowWindow(handle, command);
    // A modal dialog or a sheet on the screen blocks the windows below it.
    const uint32_t mode = stack != nullptr ? stack->GetMode() : 0;
    // Without a stack the mode is 0, so the modal state is left as it is.
    if ((mode == 5 || mode == 6) && g_openStacks != nullptr) g_openStacks->UpdateModalState(nullptr, false);
}

// Hides the window and keeps its record; DestroyWindow is what ends both. For modes 5 and 6 it
// first picks a successor, then hides one window and activates the other in a single step.
void ZtWindowsScreen::CloseWindow(ZtWindowRef window)
{
    HWND handle = WindowOf(window);
    if (handle == nullptr) return;
    ZtStack* stack = FindStackOfWindow(handle);
    const uint32_t mode = stack != nullptr ? stack->GetMode() : 0;
    if ((mode == 5 || mode == 6) && g_openStacks != nullptr) {
        // The window to become active once a dialog closes, chosen before it goes so that no other
        // application comes to the front in between: the stack that opened it, else the first stack
        // whose chain of opening stacks reaches a visible modal stack or the frontmost document.
        HWND next = nullptr;
        // `stack` cannot be null here, because without a stack the mode would be 0.
        ZtStack* opener = stack->GetOwnerWindowStack();
        if (opener != nullptr && opener->IsVisible(true) && opener->GetWindow() != nullptr)
            next = WindowOf(opener->GetWindow());
        ZtStack* document = nullptr;
        for (uint32_t i = 0; ZtStack* listed = g_openStacks->GetStackAt(i); ++i)
            if (listed->GetMode() == 1 || listed->GetMode() == 2) {
                document = listed;
                break;
            }
        // Skipped when the opener has already supplied a window. Otherwise the list is walked from
        // index 0 and the first match wins.
        for (uint32_t i = 0; next == nullptr && g_openStacks->GetStackAt(i) != nullptr; ++i) {
            ZtStack* candidate = g_openStacks->GetStackAt(i);
            if (candidate == stack || candidate->GetWindow() == nullptr) continue;
            ZtStack* chain = candidate;
            // The depth limit ends the walk even if the opening stacks form a loop: with three
            // open stacks at most four links are followed.
            for (uint32_t depth = 0; chain != nullptr && depth <= g_openStacks->GetCount(); ++depth) {
                // The walk starts at the candidate itself, so a visible modal stack or the
                // document qualifies at once. The closing stack is passed over because it is still
                // visible at this point and would match.
                if (chain != stack &&
                    ((chain->GetMode() == 5 && chain->IsVisible(true)) || chain == document)) {
                    next = WindowOf(candidate->GetWindow());
                    break;
                }
                chain = chain->GetOwnerWindowStack();
            }
        }
        g_openStacks->UpdateModalState(window, true);
        // If the closing window is not the active one, activation need not move and a plain hide
        // is enough.
        if (handle == GetActiveWindow() && next != nullptr && next != handle) {
            // The successor is placed behind the window just above the closing one, which puts it
            // in the closing window's place in the order; with nothing above, it goes to the top.
            HWND above = GetWindow(handle, GW_HWNDPREV);
            HDWP positions = BeginDeferWindowPos(2);
            positions =
                DeferWindowPos(positions, handle, nullptr, 0, 0, 0, 0,
                               SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            // SWP_NOACTIVATE is missing here on purpose of the step: this is the window that
            // becomes active, while the first entry keeps activation away from the hidden one.
            positions = DeferWindowPos(positions, next, above != nullptr ? above : HWND_TOP, 0, 0, 0, 0,
                                       SWP_NOSIZE | SWP_NOMOVE);
            // The system returns null when it cannot extend the batch. In that case, or when
            // applying it fails, the plain hide below still closes the window.
            if (positions != nullptr && EndDeferWindowPos(positions)) return;
        }
    }
    ShowWindow(handle, SW_HIDE);
}

// Ends the native window, its icons and its record, so `window` must not be used afterwards. The
// leading :: picks the system's function over this method.
void ZtWindowsScreen::DestroyWindow(ZtWindowRef window)
{
    ZtDrawable* drawable = DrawableOf(window);
    if (drawable == nullptr) return;
    if (drawable->kind == kZtDrawableWindow && drawable->handle != nullptr) {
        ::DestroyWindow(static_cast<HWND>(drawable->handle));
        // The icons go after the window, so no live window is left showing a freed icon. The
        // handle serves as a key here, not as a window.
        FreeWindowIcons(static_cast<HWND>(drawable->handle));
    }
    auto it = m_drawables.find(static_cast<HWND>(drawable->handle));
    // The entry is erased only when it holds this very record; another record under the same
    // handle stays.
    if (it != m_drawables.end() && it->second == drawable) m_drawables.erase(it);
    // The root record is a member of the screen, not an allocation of its own.
    if (drawable != &m_root_window) delete drawable;
}

// Changes the order alone: size, position and the active window stay as they are.
void ZtWindowsScreen::RaiseWindow(ZtWindowRef window)
{
    if (HWND handle = WindowOf(window))
        SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

void ZtWindowsScreen::IconifyWindow(ZtWindowRef window)
{
    if (HWND handle = WindowOf(window)) ShowWindow(handle, SW_MINIMIZE);
}

void ZtWindowsScreen::UniconifyWindow(ZtWindowRef window)
{
    if (HWND handle = WindowOf(window)) ShowWindow(handle, SW_RESTORE);
}

void ZtWindowsScreen::SetWindowTitle(ZtWindowRef window, ZtStringRef title)
{
    HWND handle = WindowOf(window);
    if (handle == nullptr || title == nullptr) return;
    const ZtChar* chars = ZtStringGetCharPtr(title);
    size_t length = ZtStringGetLength(title);
    if (chars == nullptr) return;
    // The base direction comes from the first strongly directional character, so a title that
    // starts with Latin letters and goes on in Hebrew gets no mark. The length is passed along, so
    // the characters need no ending zero up to here.
    std::u16string text;
    // A title that runs right to left is shown as such by its embedding mark.
    if (ubidi_getBaseDirection(reinterpret_cast<const UChar*>(chars), int32_t(length)) == UBIDI_RTL)
        text += u'\u202B';
    text.append(reinterpret_cast<const char16_t*>(chars), length);
    SetWindowTextW(handle, text.c_str());
}

void ZtWindowsScreen::RefreshStackWindow(ZtStack*) {}

// Sends on the drawing calls the system has batched for this thread; it is not tied to one window.
void ZtWindowsScreen::Sync(ZtWindowRef)
{
    GdiFlush();
}

void ZtWindowsScreen::Beep()
{
    ZtStringRef sound = nullptr;
    bool internal = false;
    if (GetBeepSound(sound)) {
        // The name is compared without regard to case. "internal" plays the pitch and duration
        // kept by SetBeepProperty; another name, or none, gives the system's simple beep.
        internal = ZtStringIsEqualToCString(sound, "internal", kZtStringOptionCompareCaseless);
        ZtValueRelease(sound);
    }
    if (internal)
        ::Beep(m_beep_pitch, m_beep_duration);
    else
        MessageBeep(0xFFFFFFFFu);
}

void ZtWindowsScreen::SetInputFocus(ZtWindowRef window)
{
    if (HWND handle = WindowOf(window)) SetFocus(handle);
}

// One switch for the whole screen, whichever window is passed; CopyArea reads it when it scrolls.
void ZtWindowsScreen::SetScrollInvalidation(ZtWindowRef, bool on)
{
    m_scroll_invalidation = on;
}

// Copies directly between the pixels of the two window surfaces, which may be one and the same
// when a window scrolls.
void ZtWindowsScreen::CopyArea(ZtWindowRef source, ZtWindowRef destination, ZtRectangle area, int16_t x,
                               int16_t y, uint32_t function)
{
    HWND from = WindowOf(source), to = WindowOf(destination);
    if (from == nullptr || to == nullptr) return;
    RECT from_client, to_client;
    void* from_bits = nullptr;
    void* to_bits = nullptr;
    if (!GetClientRect(from, &from_client) || !GetClientRect(to, &to_client) ||
        ZtWin32GetWindowSurface(from, &from_bits) == nullptr ||
        ZtWin32GetWindowSurface(to, &to_bits) == nullptr)
        return;
    // The part of the area inside the source, moved to the destination and cut to it.
    const int dx = x - area.x, dy = y - area.y;
    // All four edges stay in source coordinates; adding dx or dy gives the place in the
    // destination. An area from x 0 of width 100 moved to x -20 has dx = -20, so `left` becomes 20
    // and the first 20 columns fall away.
    int left = std::max<int>(area.x, 0), top = std::max<int>(area.y, 0);
    int right = std::min<int>(area.x + area.width, from_client.right);
    int bottom = std::min<int>(area.y + area.height, from_client.bottom);
    left = std::max<int>(left, -dx);
    top = std::max<int>(top, -dy);
    right = std::min<int>(right, to_client.right - dx);
    bottom = std::min<int>(bottom, to_client.bottom - dy);
    if (right > left && bottom > top) {
        const uint32_t* from_pixels = static_cast<const uint32_t*>(from_bits);
        uint32_t* to_pixels = static_cast<uint32_t*>(to_bits);
        const size_t count = size_t(right - left);
        // The drawing function of source s and destination d, bit by bit, as the raster operations
        // of a bit block transfer compute it.
        auto combine = [function](uint32_t s, uint32_t d) -> uint32_t {
            // With s = 1100 and d = 1010, function 2 gives 0100 and function 11 gives 1101. The
            // alpha bits are combined like the colours, so function 0 clears them as well. Numbers
            // from 15 up set every bit.
            switch (function) {
            case 0:
                return 0;
            case 1:
                return s & d;
            case 2:
                return s & ~d;
            case 3:
                return s;
            case 4:
                return ~s & d;
            case 5:
                return d;
            case 6:
                return s ^ d;
            case 7:
                return s | d;
            case 8:
                return ~(s | d);
            case 9:
                return ~(s ^ d);
            case 10:
                return ~d;
            case 11:
                return s | ~d;
            case 12:
                return ~s;
            case 13:
                return ~s | d;
            case 14:
                return ~(s & d);
            default:
                return 0xFFFFFFFFu;
            }
        };
        // Rows, and pixels within a row, go in the order that never reads a pixel already written
        // when both are one surface.
        for (int i = 0; i < bottom - top; ++i) {
            // Moving down by one row starts at the last row; starting at the top would overwrite
            // row 1 with row 0 before row 1 had been read.
            const int row = dy > 0 ? bottom - 1 - i : top + i;
            // Rows of a window surface are taken as exactly the client width long, in pixels.
            uint32_t* to_row = to_pixels + size_t(row + dy) * size_t(to_client.right) + size_t(left + dx);
            const uint32_t* from_row = from_pixels + size_t(row) * size_t(from_client.right) + size_t(left);
            // A plain copy leaves overlap within a row to memmove, so the sign of dx does not
            // matter here.
            if (function == 3) {
                std::memmove(to_row, from_row, count * sizeof(uint32_t));
                continue;
            }
            for (size_t k = 0; k < count; ++k) {
                // Moving right goes from the last column back, for the same reason as the rows.
                const size_t column = dx > 0 ? count - 1 - k : k;
                to_row[column] = combine(from_row[column], to_row[column]);
            }
        }
    }
    // Also reached when nothing could be copied, since the area left behind still has to be
    // painted.
    if (from == to && m_scroll_invalidation) {
        // What the scroll uncovered: the area less where it went, as the bounding rectangle of what
        // is left when the two overlap along one side.
        RECT uncovered{area.x, area.y, area.x + area.width, area.y + area.height};
        // For an area from 0 to 100, dx = 30 leaves 0 to 30 and dx = -30 leaves 70 to 100. A shift
        // larger than the area keeps all of it, and so does a move along both axes.
        if (dy == 0 && dx > 0) uncovered.right = std::min<LONG>(uncovered.right, area.x + dx);
        if (dy == 0 && dx < 0) uncovered.left = std::max<LONG>(uncovered.left, area.x + area.width + dx);
        if (dx == 0 && dy > 0) uncovered.bottom = std::min<LONG>(uncovered.bottom, area.y + dy);
        if (dx == 0 && dy < 0) uncovered.top = std::max<LONG>(uncovered.top, area.y + area.height + dy);
        // FALSE keeps the background from being erased before the repaint.
        InvalidateRect(to, &uncovered, FALSE);
    }
    // The changed surface reaches the screen.
    if (HDC context = GetDC(to)) ReleaseDC(to, context);
}

// The number is the system handle itself, or 0 without a drawable; WrapWindowId turns it back into
// a record.
uintptr_t ZtWindowsScreen::GetWindowId(ZtWindowRef window)
{
    const ZtDrawable* drawable = DrawableOf(window);
    return drawable != nullptr ? reinterpret_cast<uintptr_t>(drawable->handle) : 0;
}

// The first call for a handle makes its record and later calls return the same one. The record
// stays in m_drawables until DestroyWindow or the destructor deletes it.
bool ZtWindowsScreen::WrapWindowId(uintptr_t id, ZtWindowRef& r_window)
{
    r_window = nullptr;
    HWND handle = reinterpret_cast<HWND>(id);
    if (handle == nullptr || !IsWindow(handle)) return false;
    auto it = m_drawables.find(handle);
    if (it == m_drawables.end()) {
        ZtDrawable* drawable = new (std::nothrow) ZtDrawable{kZtDrawableWindow, handle};
        if (drawable == nullptr) return false;
        it = m_drawables.emplace(handle, drawable).first;
    }
    r_window = reinterpret_cast<ZtWindowRef>(it->second);
    return true;
}

// Unlike WindowOf, this returns the handle of a drawable of whatever kind.
void* ZtWindowsScreen::GetNativeWindowHandle(ZtWindowRef window)
{
    const ZtDrawable* drawable = DrawableOf(window);
    return drawable != nullptr ? drawable->handle : nullptr;
}

// The loudness is fixed at 100, and a property not listed reads as 0. The result is 0 in each
// case.
uint32_t ZtWindowsScreen::GetBeepProperty(uint32_t property, int32_t& r_value)
{
    switch (property) {
    case kBeepLoudness:
        r_value = 100;
        return 0;
    case kBeepPitch:
        r_value = m_beep_pitch;
        return 0;
    case kBeepDuration:
        r_value = m_beep_duration;
        return 0;
    default:
        r_value = 0;
        return 0;
    }
}

// Pitch and duration are stored; other properties, loudness included, are ignored. Testing for -1
// comes before the cast, which would turn it into 65535.
void ZtWindowsScreen::SetBeepProperty(uint32_t property, int32_t value)
{
    // -1 asks for the defaults of the system beep: 1440 Hz for a second.
    if (property == kBeepPitch) m_beep_pitch = value == -1 ? 1440 : uint16_t(value);
    if (property == kBeepDuration) m_beep_duration = value == -1 ? 1000 : uint16_t(value);
}

ZtNameRef ZtWindowsScreen::GetVendorName()
{
    static ZtNameRef s_name = ZtNAME("Win32");
    return s_name;
}

uint16_t ZtWindowsScreen::GetBitmapDepth()
{
    return 32;
}

// Each call refreshes one shared record and returns the same pointer. It is kept outside
// m_drawables, so FindDrawable does not lead to it.
ZtWindowRef ZtWindowsScreen::GetRootWindow()
{
    m_root_window = ZtDrawable{kZtDrawableWindow, GetDesktopWindow()};
    return reinterpret_cast<ZtWindowRef>(&m_root_window);
}

// This screen has nothing to do for these calls, so they return without touching any state.
void ZtWindowsScreen::SetWindowMode(ZtWindowRef, uint32_t) {}
void ZtWindowsScreen::PlatformHook90() {}
void ZtWindowsScreen::ConfigureIME(bool) {}
void ZtWindowsScreen::PlatformHook92() {}
void ZtWindowsScreen::SetApplicationIcon() {}
void ZtWindowsScreen::SetIconMenu(ZtStack*) {}
void ZtWindowsScreen::PlatformHook96() {}

uint32_t ZtWindowsScreen::PlatformHook99()
{
    return 0;
}

void ZtWindowsScreen::PlatformHook100() {}
void ZtWindowsScreen::PlatformHook101() {}
void ZtWindowsScreen::PlatformHook102() {}

bool ZtWindowsScreen::LoadFontFile(ZtStringRef path, bool globally)
{
    const ZtChar* t_path = ZtStringGetCharPtr(path);
    if (t_path == nullptr || GetFileAttributesW(t_path) == INVALID_FILE_ATTRIBUTES) return false;
    // The result is the number of fonts added, so 0 means failure. FR_PRIVATE limits the font to
    // this process, and the system drops it when the process ends.
    if (AddFontResourceExW(t_path, globally ? 0 : FR_PRIVATE, nullptr) == 0) return false;
    // Other programs can use a global font, so they are told that the list changed. Posting
    // returns without waiting for them to answer.
    if (globally) PostMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    return true;
}

// `globally` must be the same as when the font was loaded, because the system matches the flags as
// well as the path.
bool ZtWindowsScreen::UnloadFontFile(ZtStringRef path, bool globally)
{
    const ZtChar* t_path = ZtStringGetCharPtr(path);
    if (t_path == nullptr || !RemoveFontResourceExW(t_path, globally ? 0 : FR_PRIVATE, nullptr)) return false;
    if (globally) PostMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    return true;
}

uint8_t ZtWindowsScreen::GetFontLanguage(ZtStringRef face)
{
    return ZtWindowsGetFontLanguage(face);
}
