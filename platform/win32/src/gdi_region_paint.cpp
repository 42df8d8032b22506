// Drawing with regions: the frame of a region painted with a brush, and the colours of a region's
// pixels inverted. Regions are in logical units; the context's clip applies.

#include <cairo.h>

#include <climits>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_region.h"
#include "platform/win32/src/gdi_private.h"

namespace zt_win32 {
namespace {

RegionRecord* FindRegion(HRGN region)
{
    return dynamic_cast<RegionRecord*>(GdiObject(region));
}

// The region's pixels `width` by `height` from its edge: what is left of it after taking away the
// part that stays inside when moved that far in each of the four directions.
void FrameOf(const pixman_region32_t& region, int width, int height, pixman_region32_t& r_frame)
{
    pixman_region32_t t_inner, t_moved;
    pixman_region32_init(&t_inner);
    pixman_region32_init(&t_moved);
    pixman_region32_copy(&t_inner, const_cast<pixman_region32_t*>(&region));
    const int t_moves[4][2] = {{width, 0}, {-width, 0}, {0, height}, {0, -height}};
    for (const auto& t_move : t_moves) {
        pixman_region32_copy(&t_moved, const_cast<pixman_region32_t*>(&region));
        pixman_region32_translate(&t_moved, t_move[0], t_move[1]);
        pixman_region32_intersect(&t_inner, &t_inner, &t_moved);
    }
    pixman_region32_init(&r_frame);
    pixman_region32_subtract(&r_frame, const_cast<pixman_region32_t*>(&region), &t_inner);
    pixman_region32_fini(&t_moved);
    pixman_region32_fini(&t_inner);
}

// The region in device pixels: each rectangle's corners mapped by the context's transform (only
// scales and translations reach GDI's region calls), inside the context's clip (caller holds the
// lock).
void DeviceRegion(const DeviceContextRecord& dc, const pixman_region32_t& region, pixman_region32_t& r_device)
{
    XFORM t_form = dc.EffectiveTransform();
    pixman_region32_init(&r_device);
    int t_count = 0;
    const pixman_box32_t* t_boxes =
        pixman_region32_rectangles(const_cast<pixman_region32_t*>(&region), &t_count);
    for (int i = 0; i < t_count; ++i) {
        double t_x[2] = {double(t_boxes[i].x1), double(t_boxes[i].x2)};
        double t_y[2] = {double(t_boxes[i].y1), double(t_boxes[i].y2)};
        double t_left = 0, t_top = 0, t_right = 0, t_bottom = 0;
        for (int k = 0; k < 4; ++k) {
            double t_dx = t_x[k & 1] * t_form.eM11 + t_y[k >> 1] * t_form.eM21 + t_form.eDx;
            double t_dy = t_x[k & 1] * t_form.eM12 + t_y[k >> 1] * t_form.eM22 + t_form.eDy;
            if (k == 0 || t_dx < t_left) t_left = t_dx;
            if (k == 0 || t_dx > t_right) t_right = t_dx;
            if (k == 0 || t_dy < t_top) t_top = t_dy;
            if (k == 0 || t_dy > t_bottom) t_bottom = t_dy;
        }
        // Far outside any bitmap: kept within what pixman's 32-bit boxes hold.
        constexpr double t_limit = INT_MAX / 4;
        int t_x1 = int(std::lround(std::clamp(t_left, -t_limit, t_limit)));
        int t_y1 = int(std::lround(std::clamp(t_top, -t_limit, t_limit)));
        int t_x2 = int(std::lround(std::clamp(t_right, -t_limit, t_limit)));
        int t_y2 = int(std::lround(std::clamp(t_bottom, -t_limit, t_limit)));
        if (t_x1 < t_x2 && t_y1 < t_y2)
            pixman_region32_union_rect(&r_device, &r_device, t_x1, t_y1, unsigned(t_x2 - t_x1),
                                       unsigned(t_y2 - t_y1));
    }
    pixman_region32_t t_clip;
    GdiClipRegion(dc, t_clip);
    pixman_region32_intersect(&r_device, &r_device, &t_clip);
    pixman_region32_fini(&t_clip);
}

// Inverts the colour bits of the selected bitmap's pixels in the device region (alpha kept); a 1-bit
// bitmap has its bits flipped. False without a bitmap (caller holds the lock).
bool InvertPixels(const DeviceContextRecord& dc, const pixman_region32_t& device)
{
    int32_t t_width = 0, t_height = 0;
    BitmapRecord* t_bitmap = GdiBitmap(dc.bitmap);
    MaskBitmapRecord* t_mask =
        t_bitmap == nullptr ? dynamic_cast<MaskBitmapRecord*>(GdiObject(dc.bitmap)) : nullptr;
    if (t_bitmap != nullptr)
        t_width = t_bitmap->width, t_height = t_bitmap->height;
    else if (t_mask != nullptr)
        t_width = t_mask->width, t_height = t_mask->height;
    else
        return false;
    pixman_region32_t t_inside;
    pixman_region32_init(&t_inside);
    pixman_region32_intersect_rect(&t_inside, const_cast<pixman_region32_t*>(&device), 0, 0,
                                   unsigned(t_width), unsigned(t_height));
    int t_count = 0;
    const pixman_box32_t* t_boxes = pixman_region32_rectangles(&t_inside, &t_count);
    for (int i = 0; i < t_count; ++i)
        for (int32_t y = t_boxes[i].y1; y < t_boxes[i].y2; ++y) {
            if (t_bitmap != nullptr) {
                uint32_t* t_row = t_bitmap->Row(y);
                for (int32_t x = t_boxes[i].x1; x < t_boxes[i].x2; ++x)
                    t_row[x] ^= 0x00FFFFFFu;
            } else {
                uint8_t* t_row = t_mask->Row(y);
                for (int32_t x = t_boxes[i].x1; x < t_boxes[i].x2; ++x)
                    t_row[x >> 3] ^= uint8_t(0x80u >> (x & 7));
            }
        }
    pixman_region32_fini(&t_inside);
    return true;
}

} // namespace
} // namespace zt_win32

using namespace zt_win32;

BOOL WINAPI FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height)
{
    pixman_region32_t t_frame;
    {
        std::lock_guard<std::mutex> t_guard(GdiLock());
        RegionRecord* t_region = FindRegion(region);
        if (GdiDeviceContext(hdc) == nullptr || t_region == nullptr ||
            dynamic_cast<BrushRecord*>(GdiObject(brush)) == nullptr || width < 1 || height < 1) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        FrameOf(t_region->region, width, height, t_frame);
    }
    bool t_drawn = GdiDrawWithCairo(hdc, false, [&](cairo_t* cr) {
        DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
        if (t_dc == nullptr || dynamic_cast<BrushRecord*>(GdiObject(brush)) == nullptr) return;
        int t_count = 0;
        const pixman_box32_t* t_boxes = pixman_region32_rectangles(&t_frame, &t_count);
        for (int i = 0; i < t_count; ++i)
            cairo_rectangle(cr, t_boxes[i].x1, t_boxes[i].y1, t_boxes[i].x2 - t_boxes[i].x1,
                            t_boxes[i].y2 - t_boxes[i].y1);
        // Painted with the given brush as if it were selected, the context's own left in place.
        HGDIOBJ t_selected = t_dc->brush;
        t_dc->brush = brush;
        GdiPaintWithBrush(cr, *t_dc, false);
        t_dc->brush = t_selected;
        cairo_new_path(cr);
    });
    pixman_region32_fini(&t_frame);
    return t_drawn ? TRUE : FALSE;
}

BOOL WINAPI InvertRgn(HDC hdc, HRGN region)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    RegionRecord* t_region = FindRegion(region);
    if (t_dc == nullptr || t_region == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pixman_region32_t t_device;
    DeviceRegion(*t_dc, t_region->region, t_device);
    bool t_done = InvertPixels(*t_dc, t_device);
    pixman_region32_fini(&t_device);
    return t_done ? TRUE : FALSE;
}
