// The backdrop: a window behind the application's windows covering the first display's working
// area (its whole rectangle while the engine keeps the taskbar hidden) in the backdrop colour, with
// the backdrop image at its lower left while the second request is set; clicks on it reach the
// default stack. And the taskbar, which this host does not have: hiding it changes only what the
// engine records, and so the working areas.

#include <algorithm>
#include <cstring>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/window_proc.h"
#include "engine/platform/windows/windows_screen.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_window_shape.h"

namespace {

LRESULT CALLBACK BackdropWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    ZtWindowsScreen* screen = g_windowsScreen;
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (BeginPaint(window, &paint) != nullptr) {
            if (screen != nullptr) screen->PaintBackdrop(paint.hdc);
            EndPaint(window, &paint);
        }
        return 0;
    }
    case WM_SETCURSOR:
        if (g_defaultStack != nullptr) g_defaultStack->ResetCursor(true);
        return TRUE;
    case WM_WINDOWPOSCHANGING:
        // Wherever it is asked to go, the backdrop stays behind the stack windows.
        if (lparam != 0) ZtWindowsOrderWindows(window, *reinterpret_cast<WINDOWPOS*>(lparam));
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
        const bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
        if (down && g_openStacks != nullptr) {
            // The frontmost stack with a window comes forward.
            ZtStack* top = g_openStacks->GetTopStack();
            if (top != nullptr && top->GetWindow() != nullptr && g_screen != nullptr)
                g_screen->SetInputFocus(top->GetWindow());
        }
        if (g_defaultStack != nullptr && g_defaultStack->GetCard() != nullptr)
            g_defaultStack->GetCard()->MessageWithNumber(
                down ? g_nameMouseDownInBackdrop : g_nameMouseUpInBackdrop, left ? 1 : 2);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

bool RegisterBackdropClass()
{
    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_OWNDC;
    window_class.lpfnWndProc = BackdropWindowProc;
    window_class.lpszClassName = "ZtBackdropWinClass";
    return RegisterClassExA(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

uint32_t PixelOf(ZtColor colour)
{
    return 0xFF000000u | uint32_t(colour.red >> 8) << 16 | uint32_t(colour.green >> 8) << 8 |
           uint32_t(colour.blue >> 8);
}

} // namespace

bool ZtWindowsScreen::MakeBackdropWindow()
{
    if (!RegisterBackdropClass()) return false;
    const ZtDisplayInfo* displays = nullptr;
    if (GetDisplays(false, displays) == 0) return false;
    ZtRectangle area;
    if (m_taskbar_hidden) {
        // The backdrop brings the taskbar back.
        m_taskbar_hidden = false;
        ClearDisplays();
        GetDisplays(false, displays);
        area = displays[0].viewport;
    } else {
        area = displays[0].workarea;
        // A working area as high as the display leaves room for a taskbar that hides itself.
        if (area.height == displays[0].viewport.height && area.height > 2)
            area.height = uint16_t(area.height - 2);
    }
    m_backdrop_rect = ZtRectangle{0, 0, area.width, area.height};
    m_backdrop_scale = displays[0].pixel_scale > 0 ? displays[0].pixel_scale : 1.0f;
    const ZtRectangle device = LogicalToScreenRect(area);
    m_backdrop_window =
        CreateWindowExA(0, "ZtBackdropWinClass", "", WS_POPUP, device.x, device.y, device.width,
                        device.height, m_hidden_window, nullptr, nullptr, nullptr);
    return m_backdrop_window != nullptr;
}

void ZtWindowsScreen::EnableBackdrop(bool request)
{
    if (!ZtModeHasNativeWindows()) return;
    bool& flag = request ? m_backdrop_request_b : m_backdrop_request_a;
    if (flag) return;
    flag = true;
    if (m_backdrop_window != nullptr) ::DestroyWindow(m_backdrop_window);
    m_backdrop_window = nullptr;
    if (MakeBackdropWindow()) {
        InvalidateRect(m_backdrop_window, nullptr, TRUE);
        ShowWindow(m_backdrop_window, SW_SHOW);
        // Behind every stack window.
        SetWindowPos(m_backdrop_window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        // Without a window this request does not hold; the other one stays as it was.
        flag = false;
    }
}

void ZtWindowsScreen::DisableBackdrop(bool request)
{
    if (!ZtModeHasNativeWindows()) return;
    bool& flag = request ? m_backdrop_request_b : m_backdrop_request_a;
    if (!flag) return;
    flag = false;
    if (m_backdrop_window == nullptr) return;
    if (IsBackdropRequested())
        InvalidateRect(m_backdrop_window, nullptr, TRUE);
    else
        ShowWindow(m_backdrop_window, SW_HIDE);
}

void ZtWindowsScreen::ConfigureBackdrop(ZtColor colour, ZtPattern* pattern)
{
    ConfigureBackdrop(colour, pattern, m_backdrop_image);
}

void ZtWindowsScreen::ConfigureBackdrop(ZtColor colour, ZtPattern* pattern, ZtGImageRef image)
{
    if (colour.red == m_backdrop_colour.red && colour.green == m_backdrop_colour.green &&
        colour.blue == m_backdrop_colour.blue && pattern == m_backdrop_pattern && image == m_backdrop_image)
        return;
    m_backdrop_colour = colour;
    m_backdrop_pattern = pattern;
    if (image != m_backdrop_image) {
        if (image != nullptr) ZtGImageRetain(image);
        if (m_backdrop_image != nullptr) ZtGImageRelease(m_backdrop_image);
        m_backdrop_image = image;
    }
    if (m_backdrop_window != nullptr && IsWindowVisible(m_backdrop_window))
        InvalidateRect(m_backdrop_window, nullptr, TRUE);
}

void ZtWindowsScreen::PaintBackdrop(HDC)
{
    void* bits = nullptr;
    RECT client;
    if (m_backdrop_window == nullptr || ZtWin32GetWindowSurface(m_backdrop_window, &bits) == nullptr ||
        bits == nullptr || !GetClientRect(m_backdrop_window, &client))
        return;
    uint32_t* pixels = static_cast<uint32_t*>(bits);
    // The pattern's tiles need the pattern layer's image; the colour stands for them here.
    std::fill(pixels, pixels + size_t(client.right) * size_t(client.bottom), PixelOf(m_backdrop_colour));
    if (!m_backdrop_request_b || m_backdrop_image == nullptr) return;
    ZtGContextRef context = nullptr;
    if (!ZtGContextCreateWithPixels(uint32_t(client.right), uint32_t(client.bottom),
                                    uint32_t(client.right) * 4, pixels, false, context))
        return;
    ZtGContextScaleCTM(context, m_backdrop_scale, m_backdrop_scale);
    const float width = float(ZtGImageGetWidth(m_backdrop_image)),
                height = float(ZtGImageGetHeight(m_backdrop_image));
    ZtGContextDrawImage(context, m_backdrop_image,
                        ZtGRectangle{32.0f, float(m_backdrop_rect.height) - 32.0f - height, width, height},
                        kZtGImageFilterNone);
    ZtGContextRelease(context);
}

void ZtWindowsScreen::ShowBackdropForActivation(bool inactive)
{
    if (!g_hideBackdrop || !IsBackdropRequested() || m_backdrop_window == nullptr) return;
    const bool visible = IsWindowVisible(m_backdrop_window) != FALSE;
    if (inactive && visible)
        ShowWindow(m_backdrop_window, SW_HIDE);
    else if (!inactive && !visible)
        // Asked for the top: the window ordering puts it behind the stacks. It takes no activation
        // from the stack window the user has just come back to.
        SetWindowPos(m_backdrop_window, HWND_TOP, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ZtWindowsScreen::PlaceBackdrop()
{
    if (m_backdrop_window == nullptr || !IsWindowVisible(m_backdrop_window)) return;
    const ZtDisplayInfo* displays = nullptr;
    if (GetDisplays(false, displays) == 0) return;
    const ZtRectangle device = LogicalToScreenRect(displays[0].workarea);
    SetWindowPos(m_backdrop_window, nullptr, device.x, device.y, device.width, device.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void ZtWindowsScreen::HideTaskbar()
{
    const bool shown = m_backdrop_window != nullptr && IsWindowVisible(m_backdrop_window);
    if (m_taskbar_hidden && !shown) return;
    m_taskbar_hidden = true;
    HandleDisplayChange(false);
}

void ZtWindowsScreen::ShowTaskbar()
{
    const bool shown = m_backdrop_window != nullptr && IsWindowVisible(m_backdrop_window);
    if (!m_taskbar_hidden && !shown) return;
    m_taskbar_hidden = false;
    HandleDisplayChange(false);
}
