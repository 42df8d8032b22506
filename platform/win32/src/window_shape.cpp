// Window shapes: the region a window owns from SetWindowRgn, which limits its hit tests and, on a
// display with the shape extension, the X window itself; the frame a style adds (none here); and
// whether a window takes input.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <vector>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_window_shape.h"
#include "platform/win32/src/gdi_private.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/window_private.h"

namespace zt_win32 {
namespace {

typedef std::unique_lock<std::recursive_mutex> Lock;

RegionRecord* RegionOf(HRGN region)
{
    return dynamic_cast<RegionRecord*>(GdiObject(region));
}

bool HasShapeExtension(Display* display)
{
    static int s_answer = -1;
    if (s_answer < 0) {
        int event_base, error_base;
        s_answer = XShapeQueryExtension(display, &event_base, &error_base) ? 1 : 0;
    }
    return s_answer == 1;
}

// The rectangles of the pixels whose alpha is not 0, run by run and row by row.
void AlphaRuns(const BitmapRecord& bitmap, std::vector<XRectangle>& r_rectangles)
{
    for (int32_t y = 0; y < bitmap.height; ++y) {
        const uint32_t* row = bitmap.Row(y);
        for (int32_t x = 0; x < bitmap.width;) {
            while (x < bitmap.width && (row[x] >> 24) == 0)
                ++x;
            const int32_t start = x;
            while (x < bitmap.width && (row[x] >> 24) != 0)
                ++x;
            if (x > start)
                r_rectangles.push_back(XRectangle{short(start), short(y), (unsigned short)(x - start), 1});
        }
    }
}

} // namespace

bool WindowHitsPoint(const WindowRecord& record, POINT client)
{
    if ((record.ex_style & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT))
        return false;
    if (record.shape == nullptr) return true;
    std::lock_guard<std::mutex> guard(GdiLock());
    RegionRecord* region = RegionOf(record.shape);
    return region == nullptr ||
           pixman_region32_contains_point(&region->region, client.x, client.y, nullptr) != 0;
}

void X11ApplyShape(WindowRecord& record)
{
    Display* display = X11Display();
    if (display == nullptr || record.x_window == 0 || !HasShapeExtension(display)) return;
    std::vector<XRectangle> rectangles;
    bool shaped = false;
    {
        std::lock_guard<std::mutex> guard(GdiLock());
        if (RegionRecord* region = record.shape != nullptr ? RegionOf(record.shape) : nullptr) {
            shaped = true;
            int count = 0;
            const pixman_box32_t* boxes = pixman_region32_rectangles(&region->region, &count);
            for (int i = 0; i < count; ++i)
                rectangles.push_back(XRectangle{short(boxes[i].x1), short(boxes[i].y1),
                                                (unsigned short)(boxes[i].x2 - boxes[i].x1),
                                                (unsigned short)(boxes[i].y2 - boxes[i].y1)});
        } else if (record.per_pixel_alpha && record.surface != nullptr) {
            if (BitmapRecord* bitmap = GdiBitmap(record.surface)) {
                shaped = true;
                AlphaRuns(*bitmap, rectangles);
            }
        }
    }
    if (shaped)
        XShapeCombineRectangles(display, record.x_window, ShapeBounding, 0, 0, rectangles.data(),
                                int(rectangles.size()), ShapeSet, Unsorted);
    else
        XShapeCombineMask(display, record.x_window, ShapeBounding, 0, 0, None, ShapeSet);
    // A window transparent to the mouse takes no input anywhere: the pointer reaches what is below.
    if ((record.ex_style & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT))
        XShapeCombineRectangles(display, record.x_window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    else
        XShapeCombineMask(display, record.x_window, ShapeInput, 0, 0, None, ShapeSet);
    XFlush(display);
}

void ForgetWindowShape(WindowRecord& record)
{
    if (record.shape != nullptr) DeleteObject(record.shape);
    record.shape = nullptr;
}

} // namespace zt_win32

using namespace zt_win32;

int WINAPI SetWindowRgn(HWND window, HRGN region, BOOL redraw)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return 0;
    {
        std::lock_guard<std::mutex> guard(GdiLock());
        if (region != nullptr && RegionOf(region) == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    }
    ForgetWindowShape(*record);
    record->shape = region;
    X11ApplyShape(*record);
    if (redraw) AddUpdate(*record, nullptr, true);
    return 1;
}

int WINAPI GetWindowRgn(HWND window, HRGN region)
{
    HRGN shape;
    {
        Lock lock(Windows().lock);
        WindowRecord* record = FindWindow(window);
        if (record == nullptr || record->shape == nullptr) return RGN_ERROR;
        shape = record->shape;
    }
    return CombineRgn(region, shape, nullptr, RGN_COPY);
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD)
{
    return rect != nullptr ? TRUE : FALSE;
}

BOOL WINAPI EnableWindow(HWND window, BOOL enable)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) return FALSE;
    const bool was_disabled = record->disabled;
    record->disabled = enable == FALSE;
    return was_disabled ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND window)
{
    Lock lock(Windows().lock);
    WindowRecord* record = FindWindow(window);
    return record != nullptr && !record->disabled ? TRUE : FALSE;
}

BOOL WINAPI RedrawWindow(HWND window, const RECT* rect, HRGN, UINT flags)
{
    if ((flags & RDW_INVALIDATE) != 0 && !InvalidateRect(window, rect, (flags & RDW_ERASE) != 0))
        return FALSE;
    if ((flags & RDW_UPDATENOW) != 0) UpdateWindow(window);
    return IsWindow(window);
}
