// The size limits of a stack's native window as the host window's own: what the stack answers to
// WM_GETMINMAXINFO is given to the host when the window is made and whenever the limits change,
// so that the display's window manager keeps the user's resizing within them.

#include "engine/objects/stack.h"
#include "engine/platform/windows/windows_screen.h"
#include "platform/win32/include/zt_win32_size_hints.h"

void ZtStack::UpdateWindowSizeHints()
{
    if (g_windowsScreen == nullptr || m_window == nullptr || m_window_is_plain) return;
    HWND window = static_cast<HWND>(g_windowsScreen->GetNativeWindowHandle(m_window));
    if (window == nullptr) return;
    MINMAXINFO info{};
    GetMinMaxInfo(info);
    ZtWin32SetSizeLimits(window, &info);
}
