// Layered windows: a constant alpha for the whole window, or a bitmap whose premultiplied pixels
// and alpha become the window's. On the display the constant alpha is the window's opacity property
// (which a compositing manager applies) and per-pixel alpha cuts the fully transparent pixels out
// of the window's shape.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_window_shape.h"
#include "platform/win32/src/gdi_private.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/window_private.h"

using namespace zt_win32;

namespace {

typedef std::unique_lock<std::recursive_mutex> Lock;

void X11SetOpacity(WindowRecord& record)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0) return;
    Atom opacity = XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False);
    if (record.layered_alpha == 255) {
        XDeleteProperty(display, record.x_window, opacity);
    } else {
        // The property is a fraction of 0xFFFFFFFF, as a 32-bit item (a long to Xlib).
        unsigned long value = (unsigned long)record.layered_alpha * 0x01010101ul;
        XChangeProperty(display, record.x_window, opacity, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&value), 1);
    }
    XFlush(display);
}

} // namespace

BOOL WINAPI SetLayeredWindowAttributes(HWND window, COLORREF, BYTE alpha, DWORD flags)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return FALSE;
    if ((record->ex_style & WS_EX_LAYERED) == 0 || (flags & LWA_COLORKEY) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    record->layered_alpha = (flags & LWA_ALPHA) != 0 ? alpha : 255;
    record->per_pixel_alpha = false;
    X11SetOpacity(*record);
    X11ApplyShape(*record);
    return TRUE;
}

BOOL WINAPI GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr || (record->ex_style & WS_EX_LAYERED) == 0 || record->per_pixel_alpha) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (key != nullptr) *key = 0;
    if (alpha != nullptr) *alpha = record->layered_alpha;
    if (flags != nullptr) *flags = LWA_ALPHA;
    return TRUE;
}

BOOL WINAPI UpdateLayeredWindow(HWND window, HDC, const POINT* position, const SIZE* size, HDC source,
                                const POINT* source_point, COLORREF, const BLENDFUNCTION* blend, DWORD flags)
{
    {
        Lock lock(Windows().lock);
        WindowRecord* record = FindWindow(window);
        if (record == nullptr) return FALSE;
        if ((record->ex_style & WS_EX_LAYERED) == 0 || (flags & ~ULW_ALPHA) != 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    if (position != nullptr || size != nullptr) {
        RECT rect;
        if (!GetWindowRect(window, &rect)) return FALSE;
        const int x = position != nullptr ? position->x : rect.left,
                  y = position != nullptr ? position->y : rect.top;
        const int width = size != nullptr ? size->cx : rect.right - rect.left;
        const int height = size != nullptr ? size->cy : rect.bottom - rect.top;
        SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return FALSE;
    if (record->surface == nullptr) ResizeSurface(*record);
    const uint32_t constant = blend != nullptr ? blend->SourceConstantAlpha : 255;
    const POINT from = source_point != nullptr ? *source_point : POINT{0, 0};
    {
        std::lock_guard<std::mutex> guard(GdiLock());
        DeviceContextRecord* context = source != nullptr ? GdiDeviceContext(source) : nullptr;
        BitmapRecord* bitmap = context != nullptr ? GdiBitmap(context->bitmap) : nullptr;
        BitmapRecord* surface = record->surface != nullptr ? GdiBitmap(record->surface) : nullptr;
        if (bitmap == nullptr || surface == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        for (int32_t y = 0; y < surface->height; ++y) {
            uint32_t* to = surface->Row(y);
            const int32_t sy = y + from.y;
            for (int32_t x = 0; x < surface->width; ++x) {
                const int32_t sx = x + from.x;
                uint32_t pixel = 0;
                if (sy >= 0 && sy < bitmap->height && sx >= 0 && sx < bitmap->width)
                    pixel = bitmap->Row(sy)[sx];
                if (constant != 255) {
                    // Every premultiplied channel, alpha included, scaled by the constant alpha.
                    uint32_t scaled = 0;
                    for (int shift = 0; shift < 32; shift += 8)
                        scaled |= (((pixel >> shift) & 0xFF) * constant + 127) / 255 << shift;
                    pixel = scaled;
                }
                to[x] = pixel;
            }
        }
    }
    record->layered_alpha = 255;
    record->per_pixel_alpha = true;
    record->update = RECT{0, 0, 0, 0};
    X11ApplyShape(*record);
    X11PutSurface(*record,
                  RECT{0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top});
    return TRUE;
}
