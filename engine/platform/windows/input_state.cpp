// The Windows screen's view of the keyboard and the mouse: modifiers, buttons, the keys held down,
// the pointer's position and its grab by engine menus.

#include "engine/core/event_queue.h"
#include "engine/core/mode_hooks.h"
#include "engine/platform/windows/window_proc.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_display.h"
#include "platform/win32/include/zt_win32_input.h"

namespace {

// A script that polls the mouse in a tight loop is slowed to one check in this time.
constexpr double kButtonCheckInterval = 0.009;

bool Down(int key)
{
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

} // namespace

uint8_t ZtWindowsScreen::QueryModifiers()
{
    // A parked message being replayed (only a dispatching pump replays) keeps the modifiers it
    // came with.
    const ZtWindowsEventContext* context = g_windowsEventContext;
    if (context != nullptr && context->dispatch && !context->live) return uint8_t(g_modifierState);
    uint8_t modifiers = 0;
    if (Down(VK_CONTROL)) modifiers |= 2;
    if (Down(VK_MENU)) modifiers |= 4;
    if (Down(VK_SHIFT)) modifiers |= 1;
    if ((GetKeyState(VK_CAPITAL) & 1) != 0) modifiers |= 0x80;
    return modifiers;
}

bool ZtWindowsScreen::GetMouseButtonState(uint16_t button, bool& r_pressed)
{
    r_pressed = false;
    double now = ZtSystemGetCurrentTime();
    if (m_last_button_check >= 0 && now - m_last_button_check < kButtonCheckInterval) {
        if (Wait(kButtonCheckInterval, false, false)) return true;
        now = ZtSystemGetCurrentTime();
    }
    m_last_button_check = now;
    const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    const int primary = swapped ? VK_RBUTTON : VK_LBUTTON, secondary = swapped ? VK_LBUTTON : VK_RBUTTON;
    switch (button) {
    case 1:
        r_pressed = Down(primary);
        break;
    case 2:
        r_pressed = Down(VK_MBUTTON);
        break;
    case 3:
        r_pressed = Down(secondary);
        break;
    default:
        r_pressed = Down(VK_LBUTTON) || Down(VK_MBUTTON) || Down(VK_RBUTTON);
        break;
    }
    return false;
}

void ZtWindowsScreen::PlatformQueryMouse(int16_t& r_x, int16_t& r_y)
{
    POINT point;
    if (!GetCursorPos(&point)) return;
    const ZtPoint logical = ScreenToLogicalPoint(ZtPoint{int16_t(point.x), int16_t(point.y)});
    r_x = logical.x;
    r_y = logical.y;
}

void ZtWindowsScreen::PlatformSetMouse(int16_t x, int16_t y)
{
    const ZtPoint device = LogicalToScreenPoint(ZtPoint{x, y});
    SetCursorPos(device.x, device.y);
}

void ZtWindowsScreen::GrabPointer(ZtWindowRef window)
{
    if (!ZtModeHasNativeWindows()) return;
    if (HWND handle = WindowOf(window)) SetCapture(handle);
    m_pointer_grabbed = true;
}

void ZtWindowsScreen::UngrabPointer()
{
    if (!ZtModeHasNativeWindows()) return;
    m_pointer_grabbed = false;
    ReleaseCapture();
}

bool ZtWindowsScreen::IsDoubleClick()
{
    return g_windowsIsDoubleClick;
}

bool ZtWindowsScreen::GetKeysDown(ZtStringRef& r_list)
{
    ZtListRef list = nullptr;
    if (!ZtListCreateMutable(',', list)) return false;
    BYTE keys[256];
    bool ok = true;
    if (GetKeyboardState(keys)) {
        g_modifierState = QueryModifiers();
        // The translation reads the modifiers again for a live message; the ones read here stay.
        const uint16_t modifiers = g_modifierState;
        for (uint32_t key = 0; key < 256 && ok; ++key) {
            if ((keys[key] & 0x80) == 0) continue;
            uint32_t code = key <= 222 ? ZtWindowsTranslateKey(key, 0) : key;
            g_modifierState = modifiers;
            if (code == 0) continue;
            ok = ZtListAppendFormat(list, "%u", code);
        }
    }
    ok = ok && ZtListCopyAsString(list, r_list);
    ZtValueRelease(list);
    return ok;
}
