// The class a window was made with, by name.

#include <algorithm>
#include <mutex>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/window_private.h"

using namespace zt_win32;

// Copies the window's class name into the caller's buffer, cut to fit and always terminated on
// success, and returns the UTF-16 units copied without the terminator.
int WINAPI GetClassNameW(HWND window, LPWSTR buffer, int size)
{
    std::lock_guard<std::recursive_mutex> guard(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr || record->window_class == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A size of 0 must stop here: size - 1 below would turn into a huge size_t and lift the limit
    // on the copy.
    if (buffer == nullptr || size <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // With size 4, a six-unit name gives three units and the terminator; size 1 gives an empty
    // string and returns 0 without setting an error.
    const std::u16string& name = record->window_class->name;
    const size_t count = std::min(name.size(), size_t(size - 1));
    std::copy(name.begin(), name.begin() + count, buffer);
    buffer[count] = u'\0';
    return int(count);
}
