// Reparenting windows: a child window moved under another parent (or none), as a native view is
// placed inside a container window of the engine's own.

#include "platform/win32/include/zt_win32_window.h"

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/window_private.h"

using namespace zt_win32;

HWND WINAPI SetParent(HWND window, HWND parent)
{
    std::lock_guard<std::recursive_mutex> lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return nullptr;
    if (parent != nullptr) {
        // The new parent must exist and must not lie under the window itself.
        for (HWND above = parent; above != nullptr;) {
            if (above == window) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
            WindowRecord* ancestor = FindWindow(above);
            if (ancestor == nullptr) return nullptr;
            above = ancestor->parent;
        }
    }
    HWND previous = record->parent;
    record->parent = parent;
    // A window that had no parent was the desktop's.
    return previous != nullptr ? previous : GetDesktopWindow();
}
