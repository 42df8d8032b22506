// Screen snapshots: an area of the screen, of a window's client area or of the window under a
// point, or an area the user drags out over a window covering the whole desktop (which holds the
// pointer while the drag lasts and shows the area as an inverted rubber band); taken from what the
// display shows.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/graphics/image/image_bitmap.h"
#include "engine/platform/windows/windows_screen.h"
#include "platform/win32/include/zt_win32_cursor.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_module.h"
#include "platform/win32/include/zt_win32_pointer_grab.h"
#include "platform/win32/include/zt_win32_window_shape.h"

namespace {

// One snapshot at a time: where the snapshot window's client origin lies on the screen, and what
// the user's drag chose.
struct SnapshotState
{
    POINT offset{0, 0};
    bool done = false;
    bool cancelled = false;
    bool dragging = false;
    POINT anchor{0, 0};
    // The rubber band on the screen while dragging (screen pixels).
    RECT band{0, 0, 0, 0};
    RECT selection{0, 0, 0, 0};
};
SnapshotState* s_snapshot = nullptr;

RECT Between(POINT a, POINT b)
{
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The rubber band (screen pixels), drawn inverted on the snapshot window: drawing it again erases
// it.
void InvertBand(HWND window, const SnapshotState& state, const RECT& band)
{
    const RECT client{band.left - state.offset.x, band.top - state.offset.y, band.right - state.offset.x,
                      band.bottom - state.offset.y};
    ZtWin32InvertFrame(window, &client);
}

LRESULT CALLBACK SnapshotWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    SnapshotState* state = s_snapshot;
    if (state == nullptr) return DefWindowProcA(window, message, wparam, lparam);
    const POINT point{GET_X_LPARAM(lparam) + state->offset.x, GET_Y_LPARAM(lparam) + state->offset.y};
    switch (message) {
    case WM_SETCURSOR:
        SetCursor(LoadCursorA(nullptr, IDC_CROSS));
        return TRUE;
    case WM_PAINT:
        // The window only takes the pointer: what lies under it stays in view.
        ValidateRect(window, nullptr);
        return 0;
    case WM_LBUTTONDOWN:
        state->anchor = point;
        state->band = RECT{point.x, point.y, point.x, point.y};
        InvertBand(window, *state, state->band);
        state->dragging = true;
        SetCapture(window);
        return 0;
    case WM_MOUSEMOVE:
        if (state->dragging) {
            InvertBand(window, *state, state->band);
            state->band = Between(state->anchor, point);
            InvertBand(window, *state, state->band);
        }
        return 0;
    case WM_LBUTTONUP:
        if (!state->dragging) return 0;
        InvertBand(window, *state, state->band);
        state->dragging = false;
        ReleaseCapture();
        state->selection = Between(state->anchor, point);
        // A click without a real drag selects nothing.
        if (state->selection.right - state->selection.left < 4 &&
            state->selection.bottom - state->selection.top < 4)
            state->selection = RECT{0, 0, 0, 0};
        state->done = true;
        return 0;
    case WM_KEYDOWN:
        if (wparam == VK_ESCAPE) {
            if (state->dragging) {
                InvertBand(window, *state, state->band);
                ReleaseCapture();
            }
            state->dragging = false;
            state->cancelled = true;
            state->done = true;
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

bool RegisterSnapshotClass()
{
    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_DBLCLKS | CS_OWNDC;
    window_class.lpfnWndProc = SnapshotWindowProc;
    window_class.lpszClassName = "ZtSnapshotWinClass";
    return RegisterClassExA(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The client area of the window in screen pixels.
bool ClientAreaOnScreen(HWND window, RECT& r_area)
{
    RECT client;
    POINT origin{0, 0};
    if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin)) return false;
    r_area = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    return true;
}

RECT ToRect(ZtRectangle rect)
{
    return RECT{rect.x, rect.y, rect.x + int32_t(rect.width), rect.y + int32_t(rect.height)};
}

ZtRectangle FromRect(const RECT& rect)
{
    auto c16 = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); };
    auto cu16 = [](int32_t v) { return uint16_t(std::clamp<int32_t>(v, 0, 65535)); };
    return ZtRectangle{c16(rect.left), c16(rect.top), cu16(rect.right - rect.left),
                       cu16(rect.bottom - rect.top)};
}

} // namespace

bool ZtWindowsIsCompositionEnabled()
{
    // The desktop window manager's library, looked up once; this host has none, so the answer is
    // false and snapshots read what the display shows.
    static int s_enabled = -1;
    if (s_enabled < 0) {
        HMODULE library = LoadLibraryW(u"dwmapi.dll");
        s_enabled = 0;
        if (library != nullptr) {
            typedef long(WINAPI * IsEnabled)(BOOL*);
            auto function = reinterpret_cast<IsEnabled>(
                reinterpret_cast<void*>(GetProcAddress(library, "DwmIsCompositionEnabled")));
            BOOL enabled = FALSE;
            if (function != nullptr && function(&enabled) == 0 && enabled) s_enabled = 1;
        }
    }
    return s_enabled == 1;
}

ZtImageBitmap* ZtWindowsScreen::Snapshot(ZtRectangle& x_rect, ZtWindowRef window, const ZtPoint* size)
{
    // Whether the desktop is composed only decides which context a capture reads on Windows; here
    // every capture reads what the display shows.
    FlushPendingPaints();
    // Without a display there is nothing to take a picture of.
    if (m_hidden_window == nullptr || ZtWin32GetXWindow(m_hidden_window) == 0) return nullptr;

    // The whole desktop: every display together, in screen pixels.
    const ZtDisplayInfo* displays = nullptr;
    const uint32_t count = GetDisplays(false, displays);
    RECT desktop{0, 0, 0, 0};
    for (uint32_t i = 0; i < count; ++i) {
        const RECT d = ToRect(LogicalToScreenRect(displays[i].viewport));
        desktop = i == 0 ? d
                         : RECT{std::min(desktop.left, d.left), std::min(desktop.top, d.top),
                                std::max(desktop.right, d.right), std::max(desktop.bottom, d.bottom)};
    }

    RECT area{0, 0, 0, 0};
    HWND handle = WindowOf(window);
    if (handle == nullptr && x_rect.x == -32768) {
        // The user drags out the area over a window that covers the desktop.
        if (!RegisterSnapshotClass()) return nullptr;
        SnapshotState state;
        state.offset = POINT{desktop.left, desktop.top};
        HWND cover = CreateWindowExA(WS_EX_TOPMOST, "ZtSnapshotWinClass", "", WS_POPUP, desktop.left,
                                     desktop.top, desktop.right - desktop.left, desktop.bottom - desktop.top,
                                     m_hidden_window, nullptr, nullptr, nullptr);
        if (cover == nullptr) return nullptr;
        SnapshotState* saved = s_snapshot;
        s_snapshot = &state;
        SetWindowPos(cover, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        SetFocus(cover);
        ::SetCursor(LoadCursorA(nullptr, IDC_CROSS));
        // The cover takes every press, move and key until the drag ends, whichever way it ends.
        ZtWin32GrabPointer(cover);
        MSG message;
        while (!state.done && GetMessageW(&message, nullptr, 0, 0)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (!state.done) {
            // The loop was ended from outside (WM_QUIT): a band still shown goes with the drag.
            if (state.dragging) {
                InvertBand(cover, state, state.band);
                ReleaseCapture();
            }
            state.cancelled = true;
        }
        ZtWin32UngrabPointer();
        s_snapshot = saved;
        ::DestroyWindow(cover);
        if (state.cancelled) return nullptr;
        area = state.selection;
        // The windows the cover hid show again before the picture is taken.
        ZtWin32SyncDisplay();
        FlushPendingPaints();
    } else if (handle != nullptr) {
        if (!ClientAreaOnScreen(handle, area)) return nullptr;
        if (x_rect.width != 0 && x_rect.height != 0) {
            const RECT inside = ToRect(LogicalToScreenRect(x_rect));
            area = RECT{area.left + inside.left, area.top + inside.top, area.left + inside.right,
                        area.top + inside.bottom};
        }
    } else if (x_rect.width == 0 || x_rect.height == 0) {
        const ZtPoint origin = LogicalToScreenPoint(ZtPoint{x_rect.x, x_rect.y});
        HWND under = WindowFromPoint(POINT{origin.x, origin.y});
        if (under == nullptr || !ClientAreaOnScreen(under, area)) return nullptr;
    } else {
        area = ToRect(LogicalToScreenRect(x_rect));
    }

    area = RECT{std::max(area.left, desktop.left), std::max(area.top, desktop.top),
                std::min(area.right, desktop.right), std::min(area.bottom, desktop.bottom)};
    ZtImageBitmap* bitmap = nullptr;
    if (area.right > area.left && area.bottom > area.top) {
        x_rect = ScreenToLogicalRect(FromRect(area));
        const uint32_t width =
            size != nullptr ? uint32_t(std::max<int16_t>(size->x, 0)) : uint32_t(area.right - area.left);
        const uint32_t height =
            size != nullptr ? uint32_t(std::max<int16_t>(size->y, 0)) : uint32_t(area.bottom - area.top);
        if (width != 0 && height != 0 && ZtImageBitmapCreate(width, height, bitmap) &&
            !ZtWin32CaptureScreen(&area, int(width), int(height), bitmap->pixels)) {
            ZtImageBitmapDestroy(bitmap);
            bitmap = nullptr;
        }
    }
    if (bitmap == nullptr) return nullptr;
    const uint32_t width = bitmap->width, height = bitmap->height;
    for (size_t i = 0; i < size_t(width) * height; ++i)
        bitmap->pixels[i] |= 0xFF000000u;
    bitmap->has_mask = 0;
    bitmap->has_alpha = 0;
    return bitmap;
}

ZtScreenSnapshotRef ZtWindowsScreen::Snapshot(ZtRectangle area, ZtWindowRef window)
{
    return reinterpret_cast<ZtScreenSnapshotRef>(Snapshot(area, window, nullptr));
}
