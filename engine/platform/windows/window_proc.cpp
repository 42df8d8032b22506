// The window procedure of the engine's window classes: Windows messages become calls of the
// dispatcher's window entry points, input is parked while the pump does not dispatch, and the
// engine's input state (modifiers, buttons, click position, double clicks, capture) is kept here.
// Also the translation of virtual keys into engine key codes.

#include "engine/platform/windows/window_proc.h"

#include <algorithm>
#include <cstdlib>

#include "engine/controls/player.h"
#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/relaunch.h"
#include "engine/platform/windows/theme.h"
#include "engine/platform/windows/theme_windows.h"
#include "engine/platform/windows/status_icon.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/debugger_hooks.h"
#include "engine/system/security_library.h"
#include "engine/system/sockets.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_codepage.h"
#include "platform/win32/include/zt_win32_locale.h"
#include "platform/win32/include/zt_win32_mci.h"
#include "platform/win32/include/zt_win32_window_messages.h"
#include "platform/win32/include/zt_win32_window_shape.h"

namespace {

// AltGr arrives as a non-extended Control press and an extended Alt press: 0 none, 1 Control
// seen, 2 Alt seen after it, 3 in use.
uint32_t s_altgr_state = 0;
uint32_t s_last_key = 0;
uint32_t s_last_character = 0;
bool s_dead_key = false;
bool s_alt_plus = false;
HWND s_capture = nullptr;
uint16_t s_captured_button = 0;
bool s_double_pending = false;
bool s_after_double = false;
uint32_t s_last_double_release = 0;
bool s_dragging = false;
bool s_app_active = false;
// Set while the engine places windows itself: the changes it makes are not ordered again.
bool s_ordering = false;

struct KeyEntry
{
    uint8_t key;
    uint32_t plain, shifted;
};

// The keys whose code is not their own character; letters and digits are done in code.
const KeyEntry kKeyTable[] = {
    {VK_BACK, 0xFF08, 0xFF08},      {VK_TAB, 0xFF09, 0xFF09},      {VK_RETURN, 0xFF0D, 0xFF0D},
    {VK_ESCAPE, 0xFF1B, 0xFF1B},    {VK_SPACE, 0x20, 0x20},        {VK_CLEAR, 0xFFBD, 0xFFB5},
    {VK_SHIFT, 0xFFE1, 0xFFE1},     {VK_CONTROL, 0xFFE3, 0xFFE3},  {VK_MENU, 0xFFE9, 0xFFE9},
    {VK_CAPITAL, 0xFFE5, 0xFFE5},   {VK_PAUSE, 0xFF13, 0xFF6B},    {VK_NUMLOCK, 0xFF7F, 0xFF7F},
    {VK_SCROLL, 0xFF14, 0xFF20},    {VK_PRIOR, 0xFF55, 0xFF55},    {VK_NEXT, 0xFF56, 0xFF56},
    {VK_END, 0xFF57, 0xFF57},       {VK_HOME, 0xFF50, 0xFF50},     {VK_LEFT, 0xFF51, 0xFF51},
    {VK_UP, 0xFF52, 0xFF52},        {VK_RIGHT, 0xFF53, 0xFF53},    {VK_DOWN, 0xFF54, 0xFF54},
    {0x29, 0xFF60, 0xFF60},         {0x2A, 0xFF61, 0xFF61},        {0x2B, 0xFF62, 0xFF62},
    {VK_SNAPSHOT, 0xFF61, 0xFF61},  {VK_INSERT, 0xFF63, 0xFF63},   {VK_DELETE, 0xFFFF, 0xFFFF},
    {VK_HELP, 0xFF6A, 0xFF6A},      {VK_LWIN, 0xFF6C, 0xFF6C},     {VK_RWIN, 0xFF6D, 0xFF6D},
    {VK_APPS, 0xFF67, 0xFF67},      {VK_MULTIPLY, 0xFFAA, 0xFFAA}, {VK_ADD, 0xFFAB, 0xFFAB},
    {VK_SEPARATOR, 0xFFAC, 0xFFAC}, {VK_SUBTRACT, 0xFFAD, 0xFFAD}, {VK_DECIMAL, 0xFFAE, 0xFFAE},
    {VK_DIVIDE, 0xFFAF, 0xFFAF},    {VK_OEM_1, ';', ':'},          {VK_OEM_PLUS, '=', '+'},
    {VK_OEM_COMMA, ',', '<'},       {VK_OEM_MINUS, '-', '_'},      {VK_OEM_PERIOD, '.', '>'},
    {VK_OEM_2, '/', '?'},           {VK_OEM_3, '`', '~'},          {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},          {VK_OEM_6, ']', '}'},          {VK_OEM_7, '\'', '"'},
};

const char kShiftedDigits[] = ")!@#$%^&*(";
const uint32_t kShiftedKeypad[] = {0xFF9E, 0xFF9C, 0xFF99, 0xFF9B, 0xFF96,
                                   0xFF9D, 0xFF98, 0xFF95, 0xFF97, 0xFF9A};

bool Down(int key)
{
    return GetKeyState(key) < 0;
}

ZtWindowRef RecordOf(HWND window)
{
    ZtWindowRef record = nullptr;
    if (g_windowsScreen != nullptr)
        g_windowsScreen->WrapWindowId(reinterpret_cast<uintptr_t>(window), record);
    return record;
}

ZtStack* StackOf(HWND window)
{
    return g_windowsScreen != nullptr ? g_windowsScreen->FindStackOfWindow(window) : nullptr;
}

// The stack of the window, also while it is iconic (its window is then hidden from the dispatcher's
// search, but its restore and minimise messages still belong to it).
ZtStack* StackOfAny(HWND window)
{
    if (ZtStack* stack = StackOf(window)) return stack;
    ZtWindowRef record = RecordOf(window);
    if (record == nullptr || g_openStacks == nullptr) return nullptr;
    for (uint32_t i = 0; ZtStack* stack = g_openStacks->GetStackAt(i); ++i)
        if (stack->GetOwnWindow() == record) return stack;
    return nullptr;
}

// Input for a window whose stack the debugger is stopped in is dropped.
bool Blocked(HWND window)
{
    return g_debugWindow != nullptr && RecordOf(window) == g_debugWindow;
}

ZtPoint EventPoint(LPARAM lparam)
{
    ZtPoint point{int16_t(GET_X_LPARAM(lparam)), int16_t(GET_Y_LPARAM(lparam))};
    return g_windowsScreen != nullptr ? g_windowsScreen->ScreenToLogicalPoint(point) : point;
}

// Parks the message when the pump does not dispatch: true when it was parked.
bool Park(HWND window, UINT message, WPARAM wparam, LPARAM lparam, uint32_t key_code)
{
    if (g_windowsEventContext->dispatch) return false;
    if (g_windowsScreen != nullptr) g_windowsScreen->ParkMessage(window, message, wparam, lparam, key_code);
    return true;
}

void InputHandled()
{
    g_windowsEventContext->input_handled = true;
    g_windowsEventContext->handled = true;
}

LRESULT Default(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (IsWindowUnicode(window)) return DefWindowProcW(window, message, wparam, lparam);
    return DefWindowProcA(window, message, wparam, lparam);
}

// A string of one code point (UTF-16), or empty for 0.
ZtStringRef TextOf(uint32_t code)
{
    ZtStringRef text = nullptr;
    if (code == 0) return ZtStringCopy(kZtEmptyString, text) ? text : nullptr;
    ZtChar units[2];
    uint32_t count = 1;
    if (code >= 0x10000) {
        units[0] = ZtChar(0xD800 + ((code - 0x10000) >> 10));
        units[1] = ZtChar(0xDC00 + ((code - 0x10000) & 0x3FF));
        count = 2;
    } else {
        units[0] = ZtChar(code);
    }
    return ZtStringCreateWithChars(units, count, text) ? text : nullptr;
}

LRESULT KeyPress(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (wparam == VK_CONTROL) return 0;
    ZtWindowsEventContext& context = *g_windowsEventContext;
    uint32_t key_code =
        context.key_code != 0 ? context.key_code : ZtWindowsTranslateKey(uint32_t(wparam), uint32_t(lparam));
    s_dead_key = false;
    s_last_key = key_code;
    s_last_character = 0;
    if (context.live && (wparam == VK_CANCEL || (key_code == '.' && Down(VK_CONTROL)))) {
        const bool cant_abort =
            g_defaultStack != nullptr && (g_defaultStack->GetFlags() & kZtStackFlagCantAbort) != 0;
        if (g_allowInterrupts && !cant_abort)
            context.abort = true;
        else
            g_interruptPending = true;
    }
    if (Park(window, message, wparam, lparam, key_code)) return 0;
    if (Blocked(window) || s_alt_plus) return 0;
    ZtWindowRef record = RecordOf(window);
    ZtStringRef empty = TextOf(0);
    const uint32_t repeats = std::max<uint32_t>(LOWORD(lparam), 1);
    for (uint32_t i = 0; i < repeats; ++i) {
        bool handled =
            g_dispatcher != nullptr && g_dispatcher->WindowKeyDown(record, g_modifierState, empty, key_code);
        if (!handled && message == WM_SYSKEYDOWN) {
            ZtValueRelease(empty);
            return Default(window, message, wparam, lparam);
        }
        // Auto-repeat reaches scripts as pairs of press and release.
        if ((i + 1 < repeats || (lparam & (LPARAM(1) << 30)) != 0 || s_dead_key) && g_dispatcher != nullptr)
            g_dispatcher->WindowKeyUp(record, empty, key_code);
    }
    ZtValueRelease(empty);
    InputHandled();
    return 0;
}

LRESULT KeyRelease(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    ZtWindowsEventContext& context = *g_windowsEventContext;
    uint32_t key_code = context.key_code;
    if (key_code != 0 && s_dead_key && message == WM_KEYUP) return 0;
    if (key_code == 0) key_code = ZtWindowsTranslateKey(uint32_t(wparam), uint32_t(lparam));
    uint32_t character = 0;
    if (key_code == s_last_key && s_last_character != 0) {
        character = s_last_character;
    } else {
        s_last_key = key_code;
        s_last_character = 0;
    }
    if (Park(window, message, wparam, lparam, 0)) return 0;
    if (Blocked(window)) return 0;
    if (g_windowsEventContext->live) g_eventTime = GetMessageTime();
    if (!s_alt_plus && g_dispatcher != nullptr) {
        ZtStringRef text = TextOf(character);
        g_dispatcher->WindowKeyUp(RecordOf(window), text, key_code);
        ZtValueRelease(text);
    }
    InputHandled();
    return 0;
}

LRESULT Character(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    ZtWindowsEventContext& context = *g_windowsEventContext;
    if (Park(window, message, wparam, lparam, context.key_code)) return 0;
    // A repeated character is taken one at a time: the rest waits, parked, for the next turn.
    if (LOWORD(lparam) > 1 && g_windowsScreen != nullptr) {
        g_windowsScreen->ParkMessage(window, message, wparam, lparam - 1, context.key_code);
        lparam = (lparam & ~LPARAM(0xFFFF)) | 1;
    }
    uint32_t key_code = context.key_code;
    if (key_code == 0)
        key_code = s_dead_key ? uint32_t(wparam) : ZtWindowsTranslateKey(uint32_t(wparam), uint32_t(lparam));
    s_last_key = key_code;
    if ((g_modifierState & 6) == 6) g_modifierState = 0;
    const uint32_t unit = uint32_t(wparam) & 0xFFFF;
    const bool control = unit < 0x20 || unit == 0x7F;
    s_last_character = control ? 0 : unit;
    const uint32_t code = control ? key_code : (unit > 255 ? unit | 0x1000000 : unit);
    if (Blocked(window)) return 0;
    ZtWindowRef record = RecordOf(window);
    ZtStringRef text = TextOf(unit);
    if (context.key_state == 0 || s_dead_key || s_alt_plus) {
        if (code == '+' && g_modifierState == 4) {
            s_alt_plus = true;
            ZtValueRelease(text);
            return Default(window, message, wparam, lparam);
        }
        s_alt_plus = false;
        bool handled =
            g_dispatcher != nullptr && g_dispatcher->WindowKeyDown(record, g_modifierState, text, code);
        if (!handled && message == WM_SYSCHAR) {
            ZtValueRelease(text);
            return Default(window, message, wparam, lparam);
        }
    }
    // A character of an auto-repeated key press (the key was already down) is followed by its
    // release, as held keys without characters are.
    const bool repeated = context.key_state == 0 && (lparam & (LPARAM(1) << 30)) != 0;
    if ((context.key_state == 1 || s_dead_key || repeated) && g_dispatcher != nullptr)
        g_dispatcher->WindowKeyUp(record, text, code);
    ZtValueRelease(text);
    InputHandled();
    s_alt_plus = false;
    return 0;
}

uint16_t ButtonOf(UINT message)
{
    if (message <= WM_LBUTTONDBLCLK) return 1;
    if (message <= WM_RBUTTONDBLCLK) return 3;
    return 2;
}

LRESULT MouseButton(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    ZtWindowsEventContext& context = *g_windowsEventContext;
    const uint16_t button = ButtonOf(message);
    const bool release = message == WM_LBUTTONUP || message == WM_MBUTTONUP || message == WM_RBUTTONUP;
    const bool double_click =
        message == WM_LBUTTONDBLCLK || message == WM_MBUTTONDBLCLK || message == WM_RBUTTONDBLCLK;
    // While an engine menu holds the pointer, the capture stays as it is: releasing it would count
    // as the mouse taken away and end the menu.
    const bool grabbed = g_windowsScreen != nullptr && g_windowsScreen->IsPointerGrabbed();
    if (release) {
        if (context.live && !grabbed) {
            ReleaseCapture();
            s_capture = nullptr;
        }
        s_captured_button = 0;
    } else {
        if (context.live && !grabbed) {
            SetCapture(window);
            s_capture = window;
            s_captured_button = button;
        }
        if (double_click) s_double_pending = true;
    }
    // The record of the buttons held changes when the message is handled, not when a wait that
    // does not dispatch parks it: a release that comes while the press's handlers run (and look at
    // the mouse) still reaches the control as its release, with its mouseUp.
    if (Park(window, message, wparam, lparam, 0)) return 0;
    if (release)
        g_buttonState &= uint16_t(~(1u << (button - 1)));
    else
        g_buttonState |= uint16_t(1u << (button - 1));
    if (Blocked(window)) return 0;
    if (g_dispatcher == nullptr || g_windowsScreen == nullptr) {
        InputHandled();
        return 0;
    }
    ZtWindowRef record = RecordOf(window);
    const ZtPoint point = EventPoint(lparam);
    if (!release) {
        if (s_double_pending) {
            g_dispatcher->WindowMouseDoubleDown(record, button);
        } else {
            // A press soon after a double click, close to it, counts as a further multiple click.
            ZtStack* click_stack;
            ZtPoint click;
            g_windowsScreen->GetClickLocation(click_stack, click);
            g_windowsIsDoubleClick = s_after_double &&
                                     uint32_t(g_eventTime - s_last_double_release) < g_doubleClickInterval &&
                                     uint32_t(std::abs(click.x - point.x)) < g_doubleClickDistance &&
                                     uint32_t(std::abs(click.y - point.y)) < g_doubleClickDistance;
            s_after_double = false;
            g_windowsScreen->SetClickLocation(g_mouseStack, point);
            s_dragging = false;
            g_dispatcher->WindowMouseMove(record, point.x, point.y);
            g_dispatcher->WindowMouseDown(record, button);
        }
    } else if (s_double_pending) {
        s_double_pending = false;
        s_after_double = true;
        s_last_double_release = g_eventTime;
        g_dispatcher->WindowMouseDoubleUp(record, button);
    } else {
        g_dispatcher->WindowMouseUp(record, button);
    }
    InputHandled();
    return 0;
}

LRESULT MouseMove(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (g_windowsScreen == nullptr) return 0;
    ZtWindowsScreen* screen = g_windowsScreen;
    const bool client = message == WM_MOUSEMOVE;
    const ZtPoint point = EventPoint(lparam);
    ZtStack* previous = g_mouseStack;
    ZtStack* stack = client ? StackOf(window) : previous;
    ZtStack* now_stack;
    ZtPoint now_point;
    screen->GetMouseLocation(now_stack, now_point);
    if (now_stack == stack && now_point.x == point.x && now_point.y == point.y)
        return client ? 0 : Default(window, message, wparam, lparam);
    screen->SetMouseLocation(previous, point);
    if (Park(window, message, wparam, lparam, 0)) return 0;
    if (client) screen->SetMouseLocation(stack, point);
    if (Blocked(window)) return 0;
    if (previous != nullptr && previous != stack) previous->MouseLeave();
    if (!client) {
        // Over the frame the pointer has left the stack's own area.
        if (g_mouseStack != nullptr) g_mouseStack->MouseLeave();
        g_windowsEventContext->handled = true;
        return Default(window, message, wparam, lparam);
    }
    if (g_dispatcher != nullptr) {
        ZtWindowRef record = RecordOf(window);
        g_dispatcher->WindowMouseMove(record, point.x, point.y);
        ZtStack* click_stack;
        ZtPoint click;
        screen->GetClickLocation(click_stack, click);
        if (s_capture != nullptr && g_buttonState != 0 && !s_dragging &&
            (std::abs(point.x - click.x) >= g_dragDelta || std::abs(point.y - click.y) >= g_dragDelta)) {
            s_dragging = true;
            g_dispatcher->WindowBeginDrag(record);
        }
    }
    g_windowsEventContext->handled = true;
    return 0;
}

LRESULT Wheel(UINT message, WPARAM wparam)
{
    if (g_mouseStack == nullptr) return 0;
    ZtCard* card = g_mouseStack->GetCard();
    if (card == nullptr) return 0;
    ZtObject* target = card->GetFocused();
    if (target == nullptr) target = card;
    const bool forward = int16_t(HIWORD(wparam)) >= 0;
    uint32_t key = message == WM_MOUSEWHEEL ? (forward ? 0xFF1D : 0xFF1C) : (forward ? 0xFF1F : 0xFF1E);
    ZtStringRef empty = TextOf(0);
    target->KeyDown(empty, key);
    ZtValueRelease(empty);
    return 0;
}

// The pointer came over the window: its stack is the one under the mouse, and the tick that finds
// out when the pointer has gone runs.
LRESULT MouseEnter(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (g_windowsScreen == nullptr) return 0;
    if (g_windowsEventContext->live && !g_windowsScreen->IsPointerGrabbed() && LOWORD(lparam) != HTCLIENT)
        return Default(window, message, wparam, lparam);
    ZtStack* stack = StackOf(window);
    ZtStack* previous = g_mouseStack;
    g_mouseStack = stack;
    if (stack != nullptr) stack->ResetCursor(true);
    g_windowsScreen->StartMouseLeaveTimer();
    if (previous != stack) {
        if (previous != nullptr && previous != g_traceStack) previous->MouseLeave();
        if (stack != nullptr && stack != g_traceStack) stack->HandleMouseEnter();
    }
    return 0;
}

// The tick: while the pointer stays over the stack under the mouse the tick goes on, otherwise the
// stack is told the mouse left it.
void MouseLeaveTick()
{
    if (g_windowsScreen == nullptr || g_mouseStack == nullptr) return;
    if (g_dispatcher != nullptr && g_dispatcher->GetMenuOwner() != nullptr) return;
    POINT cursor;
    GetCursorPos(&cursor);
    ZtRectangle rect = g_windowsScreen->LogicalToScreenRect(g_mouseStack->GetViewRect());
    if (cursor.x >= rect.x && cursor.x < rect.x + rect.width && cursor.y >= rect.y &&
        cursor.y < rect.y + rect.height)
        g_windowsScreen->StartMouseLeaveTimer();
    else if (g_mouseStack != g_traceStack)
        g_mouseStack->MouseLeave();
}

// A press and release of escape with messages locked: the engine's menu tracking ends as if the
// user had typed escape.
void SendEscape(ZtWindowRef record)
{
    if (g_dispatcher == nullptr) return;
    ZtStringRef escape = TextOf(0x1B);
    const bool locked = g_lockMessages;
    g_lockMessages = true;
    g_dispatcher->WindowKeyDown(record, g_modifierState, escape, 0xFF1B);
    g_dispatcher->WindowKeyUp(record, escape, 0xFF1B);
    g_lockMessages = locked;
    ZtValueRelease(escape);
}

// The system cancelled a mode (a menu or a drag of the frame) while an engine menu held the pointer.
void CancelMode(HWND window)
{
    if (g_windowsScreen == nullptr || !g_windowsScreen->IsPointerGrabbed()) return;
    SendEscape(RecordOf(window));
    g_windowsScreen->SetPointerGrabbed(false);
    ZtStack* stack;
    ZtPoint point;
    g_windowsScreen->GetMouseLocation(stack, point);
    g_windowsScreen->SetMouseLocation(stack, ZtPoint{-1, -1});
    if (g_dispatcher != nullptr) g_dispatcher->WindowMouseMove(RecordOf(window), -1, -1);
    g_windowsEventContext->handled = true;
}

// Another window took the mouse while an engine menu held it: the menu's stack hears the release
// of the button that was down, an escape, and that the mouse left it.
void CaptureLost(HWND window)
{
    if (g_windowsScreen == nullptr || !g_windowsEventContext->live || !g_windowsScreen->IsPointerGrabbed())
        return;
    if (ZtStack* stack = StackOf(window)) {
        ZtObjectHandle* handle = stack->GetHandle();
        if (s_captured_button != 0) stack->MouseUp(s_captured_button, false);
        if (handle == nullptr || handle->IsValid()) SendEscape(RecordOf(window));
        if (handle == nullptr || handle->IsValid()) stack->MouseLeave();
        if (handle != nullptr) handle->Release();
    }
    g_windowsScreen->SetPointerGrabbed(false);
    g_windowsEventContext->handled = true;
    s_capture = nullptr;
}

// The system theme or colours changed: the Windows theme opens its data again and every stack is
// drawn anew in it.
void ThemeChanged(HWND window)
{
    if (g_windowsScreen == nullptr || window != g_windowsScreen->GetHiddenWindow()) return;
    ZtWindowsThemeHandleSystemChange();
}

// The keyboard layout changed: characters typed from now on come in the code page of its language.
void InputLanguageChanged(LPARAM lparam)
{
    if (g_windowsScreen == nullptr) return;
    char text[8] = {};
    uint32_t code_page = 0;
    if (GetLocaleInfoA(LCID(LOWORD(lparam)), LOCALE_IDEFAULTANSICODEPAGE, text, sizeof text) > 0)
        for (const char* at = text; *at >= '0' && *at <= '9' && code_page < 100000; ++at)
            code_page = code_page * 10 + uint32_t(*at - '0');
    g_windowsScreen->SetCodePages(code_page, GetACP());
}

// A palette keeps an active caption while the application is active and "activatepalettes" is on.
LRESULT CaptionActivation(HWND window, WPARAM wparam, LPARAM lparam)
{
    if (g_activatePalettes && wparam == 0 && s_app_active)
        if (ZtStack* stack = StackOf(window); stack != nullptr && stack->GetMode() == 4) wparam = 1;
    return Default(window, WM_NCACTIVATE, wparam, lparam);
}

// The application came to the front or left it: palettes follow ("hidepalettes" hides them while
// it is inactive), so does the backdrop ("hidebackdrop"), the default stack's card hears "resume"
// or "suspend", and a taskbar the engine hid shows while the application is inactive.
LRESULT AppActivation(WPARAM wparam)
{
    const bool active = wparam != 0;
    if (active == s_app_active) return 0;
    if (g_openStacks != nullptr) {
        bool any_document = false;
        for (uint32_t i = 0; ZtStack* stack = g_openStacks->GetStackAt(i); ++i)
            if (stack->GetMode() < 4) any_document = true;
        for (uint32_t i = 0; any_document && g_openStacks->GetStackAt(i) != nullptr; ++i) {
            ZtStack* stack = g_openStacks->GetStackAt(i);
            if (stack->GetMode() != 4 || !stack->IsVisible(true)) continue;
            HWND palette =
                g_windowsScreen != nullptr
                    ? static_cast<HWND>(g_windowsScreen->GetNativeWindowHandle(stack->GetOwnWindow()))
                    : nullptr;
            if (palette == nullptr) continue;
            if (g_hidePalettes) {
                ShowWindow(palette, active ? SW_SHOWNA : SW_HIDE);
                PostMessageW(palette, WM_NCACTIVATE, 1, 0);
            } else {
                PostMessageW(palette, WM_NCACTIVATE, active ? 1 : 0, 0);
            }
        }
    }
    if (g_windowsScreen != nullptr) g_windowsScreen->ShowBackdropForActivation(!active);
    if (g_defaultStack != nullptr)
        if (ZtCard* card = g_defaultStack->GetCard()) {
            static ZtNameRef s_resume = ZtNAME("resume"), s_suspend = ZtNAME("suspend");
            card->Message(active ? s_resume : s_suspend, nullptr);
        }
    s_app_active = active;
    // A taskbar the engine hides for full-screen use comes back while another program is in
    // front; the engine still counts it as hidden, and hides it again on return.
    if (g_windowsScreen != nullptr && g_windowsScreen->IsTaskbarHidden()) {
        if (active) {
            g_windowsScreen->SetTaskbarHidden(false);
            g_windowsScreen->HideTaskbar();
        } else {
            g_windowsScreen->ShowTaskbar();
            g_windowsScreen->SetTaskbarHidden(true);
        }
    }
    return 0;
}

} // namespace

// Keeps the engine's own order of windows: a stack coming to the front goes to the top of the
// open stacks (behind palettes and dialogs that stay above it), and the windows of the stacks in
// front of it are placed above it in that order. While a backdrop is requested (or "raisewindows"
// is on) the engine places every stack window itself and keeps the backdrop behind the last; the
// backdrop's own changes put it behind every stack window.
void ZtWindowsOrderWindows(HWND window, WINDOWPOS& position)
{
    if (g_openStacks == nullptr || g_windowsScreen == nullptr || s_ordering) return;
    HWND backdrop = g_windowsScreen->GetBackdropWindow();
    ZtStack* stack = StackOf(window);
    if (stack == nullptr && (backdrop == nullptr || window != backdrop)) return;
    // A "systemwindow" stack stays above the others on its own.
    if (stack != nullptr && (stack->GetFlags() & kZtStackFlagDecorations) != 0 &&
        (stack->GetDecorations() & 0x100) != 0)
        return;
    const UINT flags = position.flags;
    if (((flags & SWP_NOZORDER) != 0 && (flags & SWP_NOACTIVATE) != 0) || (flags & SWP_HIDEWINDOW) != 0)
        return;
    HWND insert_after = (flags & SWP_NOZORDER) != 0 ? nullptr : position.hwndInsertAfter;
    if ((flags & SWP_NOACTIVATE) == 0) {
        if (stack != nullptr) g_openStacks->MoveToTop(stack);
        insert_after = HWND_TOP;
    }
    const UINT place = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    auto window_of = [](ZtStack* listed) -> HWND {
        if (listed->IsIconicFlag()) return nullptr;
        HWND handle = static_cast<HWND>(g_windowsScreen->GetNativeWindowHandle(listed->GetOwnWindow()));
        if (handle == nullptr || !IsWindowVisible(handle)) return nullptr;
        if ((GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) return nullptr;
        return handle;
    };
    s_ordering = true;
    uint32_t index = 0;
    for (ZtStack* listed; (listed = g_openStacks->GetStackAt(index)) != nullptr && listed != stack; ++index) {
        HWND handle = window_of(listed);
        if (handle == nullptr) continue;
        if ((flags & SWP_NOACTIVATE) == 0) SetWindowPos(handle, insert_after, 0, 0, 0, 0, place);
        insert_after = handle;
    }
    if (window != backdrop && (g_windowsScreen->IsBackdropRequested() || g_raiseWindows)) {
        // Every window is placed by the engine: this one where the list has it, the rest below it,
        // and the backdrop below them all.
        SetWindowPos(window, insert_after, 0, 0, 0, 0, (place & ~SWP_NOACTIVATE) | (flags & SWP_NOACTIVATE));
        insert_after = window;
        for (ZtStack* listed; (listed = g_openStacks->GetStackAt(++index)) != nullptr;) {
            HWND handle = window_of(listed);
            if (handle == nullptr) continue;
            SetWindowPos(handle, insert_after, 0, 0, 0, 0, place);
            insert_after = handle;
        }
        if (backdrop != nullptr && IsWindowVisible(backdrop))
            SetWindowPos(backdrop, insert_after, 0, 0, 0, 0, place | SWP_NOSENDCHANGING);
        position.flags |= SWP_NOZORDER | SWP_NOACTIVATE;
    } else {
        SetWindowPos(window, insert_after, 0, 0, 0, 0, place);
        position.flags |= SWP_NOZORDER;
    }
    s_ordering = false;
}

namespace {

// The input method's composition in the field being edited.
LRESULT Composition(HWND window, WPARAM wparam, LPARAM lparam)
{
    if (!g_allowInlineInput) return Default(window, WM_IME_COMPOSITION, wparam, lparam);
    ZtWindowsInlineComposition(window, lparam);
    return 0;
}

} // namespace

bool g_windowsIsDoubleClick = false;

uint32_t ZtWindowsTranslateKey(uint32_t key, uint32_t key_data)
{
    const bool extended = (key_data & (1u << 24)) != 0;
    if (s_altgr_state == 0 && key == VK_CONTROL && !extended)
        s_altgr_state = 1;
    else if (s_altgr_state == 1 && key == VK_MENU && extended)
        s_altgr_state = 2;
    else if (s_altgr_state >= 2)
        s_altgr_state = 3;
    else
        s_altgr_state = 0;

    if (g_windowsEventContext->live) {
        g_modifierState = uint16_t((Down(VK_SHIFT) ? 1 : 0) | (Down(VK_CONTROL) ? 2 : 0) |
                                   (Down(VK_MENU) ? 4 : 0) | ((GetKeyState(VK_CAPITAL) & 1) != 0 ? 0x80 : 0));
    }
    if (s_altgr_state == 3) {
        if ((g_modifierState & 6) == 6)
            g_modifierState &= uint16_t(~6);
        else
            s_altgr_state = 0;
    }
    if (key > 222) return key;
    const bool shifted = Down(VK_SHIFT) || (GetKeyState(VK_CAPITAL) & 1) != 0;
    uint32_t code = 0;
    if (key >= 'A' && key <= 'Z')
        code = shifted ? key : key + 32;
    else if (key >= '0' && key <= '9')
        code = shifted ? uint32_t(uint8_t(kShiftedDigits[key - '0'])) : key;
    else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        code = shifted ? kShiftedKeypad[key - VK_NUMPAD0] : 0xFFB0 + (key - VK_NUMPAD0);
    else if (key >= VK_F1 && key <= VK_F1 + 23)
        code = 0xFFBE + (key - VK_F1);
    else
        for (const KeyEntry& entry : kKeyTable)
            if (entry.key == key) {
                code = shifted ? entry.shifted : entry.plain;
                break;
            }
    if (code == 0xFF0D && extended) code = 0xFF8D;
    return code;
}

LRESULT CALLBACK ZtWindowsScreen::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    ZtWindowsEventContext& context = *g_windowsEventContext;
    ZtSecurityFeedRandomEvent(message, wparam, lparam);
    switch (message) {
    case WM_MOVE:
        if (IsIconic(window)) {
            if (ZtStack* stack = StackOfAny(window)) stack->Iconify();
            return 0;
        }
        if (g_dispatcher != nullptr && StackOf(window) != nullptr) {
            g_dispatcher->WindowReshape(RecordOf(window));
            context.handled = true;
        }
        return 0;
    case WM_SIZE: {
        ZtStack* stack = StackOfAny(window);
        if (stack == nullptr) return 0;
        if (wparam == SIZE_MINIMIZED) {
            stack->Iconify();
        } else if (stack->IsIconicFlag()) {
            if (g_openStacks != nullptr) g_openStacks->RaisePalettes(stack);
            stack->SyncRectFromWindow(false);
            stack->Uniconify();
            SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
        } else if (g_dispatcher != nullptr) {
            g_dispatcher->WindowReshape(RecordOf(window));
        }
        context.handled = true;
        return 0;
    }
    case WM_SETFOCUS:
        if (Park(window, message, wparam, lparam, 0)) return 0;
        if (Blocked(window)) return 0;
        if (g_dispatcher != nullptr) g_dispatcher->WindowFocus(RecordOf(GetFocus()));
        context.handled = true;
        return 0;
    case WM_KILLFOCUS:
        if (Park(window, message, wparam, lparam, 0)) return 0;
        if (Blocked(window)) return 0;
        if (g_dispatcher != nullptr) g_dispatcher->WindowUnfocus(RecordOf(window));
        context.handled = true;
        return 0;
    case WM_PAINT:
        // Stack windows paint through their stacks; a window with nothing to show still has its
        // paint request taken, or it would come back for ever.
        if (ZtStack* stack = StackOf(window); stack != nullptr && stack->OnPaint()) return 0;
        return Default(window, message, wparam, lparam);
    case WM_GETMINMAXINFO:
        if (ZtStack* stack = StackOf(window)) stack->GetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lparam));
        return 0;
    case WM_CLOSE:
        if (g_dispatcher != nullptr) g_dispatcher->WindowClose(RecordOf(window), g_modifierState);
        context.handled = true;
        return 0;
    case WM_ERASEBKGND:
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
        ThemeChanged(window);
        return 0;
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
        if (g_windowsScreen != nullptr && window == g_windowsScreen->GetHiddenWindow())
            g_windowsScreen->HandleDisplayChange(true);
        return 0;
    case WM_ACTIVATEAPP:
        return AppActivation(wparam);
    case WM_CANCELMODE:
        CancelMode(window);
        return 0;
    case WM_WINDOWPOSCHANGING:
        if (lparam != 0) ZtWindowsOrderWindows(window, *reinterpret_cast<WINDOWPOS*>(lparam));
        return 0;
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        if (data == nullptr || data->dwData != kZtRelaunchCopyDataId) return 0;
        return ZtRelaunchReceive(*data);
    }
    case WM_INPUTLANGCHANGE:
        InputLanguageChanged(lparam);
        return 0;
    case WM_NCACTIVATE:
        return CaptionActivation(window, wparam, lparam);
    case WM_NCMOUSEMOVE:
        return MouseMove(window, message, wparam, lparam);
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        // Inline input shows the composition in the field: no system composition window.
        if (g_allowInlineInput) return 0;
        return Default(window, message, wparam, lparam);
    case WM_IME_COMPOSITION:
        return Composition(window, wparam, lparam);
    case WM_IME_NOTIFY:
        ZtWindowsImeNotify(window, wparam);
        return Default(window, message, wparam, lparam);
    case WM_CAPTURECHANGED:
        CaptureLost(window);
        return 0;
    case WM_POWERBROADCAST:
        // After a sleep the clock the engine's times are based on is read again.
        ZtSystemResetTime();
        return 1;
    case WM_PALETTECHANGED:
        if (StackOf(reinterpret_cast<HWND>(wparam)) == nullptr)
            if (ZtStack* stack = StackOf(window)) stack->DirtyAll();
        return 0;
    case MM_MCINOTIFY:
        ZtPlayerHandleMciNotify(uint32_t(lparam), uint32_t(wparam));
        context.handled = true;
        return 0;
    case kZtStatusIconMessage:
        ZtWindowsStatusIconNotify(window, wparam, lparam);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return KeyPress(window, message, wparam, lparam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return KeyRelease(window, message, wparam, lparam);
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_IME_CHAR:
        return Character(window, message, wparam, lparam);
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
        s_dead_key = true;
        return 0;
    case WM_SETCURSOR:
        return MouseEnter(window, message, wparam, lparam);
    case WM_TIMER:
        if (g_windowsScreen != nullptr && window == g_windowsScreen->GetHiddenWindow() &&
            wparam == kZtMouseLeaveTimer) {
            g_windowsScreen->StopMouseLeaveTimer();
            MouseLeaveTick();
        }
        context.handled = true;
        return 0;
    case WM_APP:
        MouseLeaveTick();
        context.handled = true;
        return 0;
    case WM_MOUSEMOVE:
        return MouseMove(window, message, wparam, lparam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return MouseButton(window, message, wparam, lparam);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return Wheel(message, wparam);
    case kZtWakeMessage:
        // A wake-up (wParam 0) needs nothing more than being handled; the socket layer takes the
        // events of real sockets.
        if (wparam != 0) ZtSocketsHandleWindowEvent(SOCKET(wparam), LOWORD(lparam), HIWORD(lparam));
        if (g_windowsScreen != nullptr) g_windowsScreen->TakeIncomingMessages();
        context.handled = true;
        return 0;
    default:
        return Default(window, message, wparam, lparam);
    }
}
