// The capture of what the display shows, for screen snapshots: the root window's pixels of an area,
// scaled to the size asked for.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_window_shape.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/window_private.h"

using namespace zt_win32;

BOOL WINAPI ZtWin32CaptureScreen(const RECT* area, int width, int height, uint32_t* pixels)
{
    if (area == nullptr || pixels == nullptr || width <= 0 || height <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::unique_lock<std::recursive_mutex> lock(Windows().lock);
    Display* display = X11Display();
    if (display == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    const int screen = DefaultScreen(display);
    const int left = std::max<LONG>(area->left, 0), top = std::max<LONG>(area->top, 0);
    const int right = std::min<LONG>(area->right, DisplayWidth(display, screen));
    const int bottom = std::min<LONG>(area->bottom, DisplayHeight(display, screen));
    if (right <= left || bottom <= top) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // What the windows drew has to reach the server before it is read back.
    XSync(display, False);
    XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, unsigned(right - left),
                              unsigned(bottom - top), AllPlanes, ZPixmap);
    if (image == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // Nearest pixels of the area as asked for (outside the display: black).
    const int area_width = area->right - area->left, area_height = area->bottom - area->top;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int sx = area->left + int(int64_t(x) * area_width / width) - left;
            const int sy = area->top + int(int64_t(y) * area_height / height) - top;
            uint32_t pixel = 0;
            if (sx >= 0 && sy >= 0 && sx < right - left && sy < bottom - top) {
                unsigned long value = XGetPixel(image, sx, sy);
                pixel = uint32_t(value & 0xFFFFFF);
            }
            pixels[size_t(y) * size_t(width) + size_t(x)] = pixel;
        }
    XDestroyImage(image);
    return TRUE;
}

void WINAPI ZtWin32SyncDisplay(void)
{
    std::unique_lock<std::recursive_mutex> lock(Windows().lock);
    Display* display = X11Display();
    if (display == nullptr) return;
    XSync(display, False);
    X11PumpEvents();
}
