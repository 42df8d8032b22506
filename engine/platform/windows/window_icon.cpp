// A stack window's icon on this platform: the picture of the stack's icon image, drawn into the
// window's big and small icons, which the desktop shows in the window's frame and task list.

#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/cursors.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/keyword_tables.h"
#include "platform/win32/include/zt_win32_display.h"

void ZtStack::UpdateWindowIcon()
{
    if (!HasNativeWindow() || g_windowsScreen == nullptr) return;
    ZtGImageRef picture = nullptr;
    if (m_icon != 0)
        if (ZtObject* found = ResolveImageById(m_icon);
            found != nullptr && found->GetType() == kZtChunkTypeImage)
            if (!static_cast<ZtImage*>(found)->CopyFrameImage(picture)) picture = nullptr;
    g_windowsScreen->SetWindowIcon(m_window, picture);
    if (picture != nullptr) ZtGImageRelease(picture);
}

void ZtWindowsScreen::SetWindowIcon(ZtWindowRef window, ZtGImageRef image)
{
    HWND handle = WindowOf(window);
    if (handle == nullptr) return;
    WindowIcons made;
    if (image != nullptr) {
        const int big = GetSystemMetrics(SM_CXICON), small = GetSystemMetrics(SM_CXSMICON);
        if (big > 0 &&
            !ZtWindowsCreateIconFromImage(image, uint32_t(big), uint32_t(GetSystemMetrics(SM_CYICON)), false,
                                          0, 0, made.big))
            made.big = nullptr;
        if (small > 0 &&
            !ZtWindowsCreateIconFromImage(image, uint32_t(small), uint32_t(GetSystemMetrics(SM_CYSMICON)),
                                          false, 0, 0, made.small))
            made.small = nullptr;
    }
    // The window takes the new icons before the old ones go, so that it never holds a dead one.
    SendMessageW(handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made.big));
    SendMessageW(handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made.small));
    auto it = m_window_icons.find(handle);
    if (it != m_window_icons.end()) {
        if (it->second.big != nullptr) DestroyIcon(it->second.big);
        if (it->second.small != nullptr) DestroyIcon(it->second.small);
        m_window_icons.erase(it);
    }
    if (made.big != nullptr || made.small != nullptr) m_window_icons.emplace(handle, made);
}

void ZtWindowsScreen::FreeWindowIcons(HWND window)
{
    auto it = m_window_icons.find(window);
    if (it == m_window_icons.end()) return;
    // A window that outlives the screen lets go of the icons first.
    if (IsWindow(window)) {
        SendMessageW(window, WM_SETICON, ICON_BIG, 0);
        SendMessageW(window, WM_SETICON, ICON_SMALL, 0);
    }
    if (it->second.big != nullptr) DestroyIcon(it->second.big);
    if (it->second.small != nullptr) DestroyIcon(it->second.small);
    m_window_icons.erase(it);
}
