// The paint and layered surfaces of stack windows, and masking by a window shape.

#include "engine/platform/windows/window_surface.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/render/region.h"

// The rectangle is cut to the raster in 64-bit arithmetic, so that x + width cannot wrap. A
// rectangle at x -5 of width 20 on a raster 10 pixels wide clears columns 0 to 9.
void ZtRasterClearRect(const ZtGRaster& raster, const ZtGIntegerRectangle& rect)
{
    const int64_t left = std::max<int64_t>(rect.x, 0), top = std::max<int64_t>(rect.y, 0);
    const int64_t right = std::min<int64_t>(int64_t(rect.x) + rect.width, raster.width);
    const int64_t bottom = std::min<int64_t>(int64_t(rect.y) + rect.height, raster.height);
    if (right <= left || bottom <= top) return;
    // An alpha raster has one byte a pixel and other formats are taken as four, so the row offset
    // and the cleared length both scale by this.
    const size_t unit = raster.format == kZtGRasterFormatAlpha ? 1 : 4;
    for (int64_t row = top; row < bottom; ++row)
        std::memset(static_cast<uint8_t*>(raster.pixels) + size_t(row) * raster.stride + size_t(left) * unit,
                    0, size_t(right - left) * unit);
}

// Works in place: raster pixel (column, row) is scaled by mask pixel (column + x, row + y). An
// alpha raster is refused too, since the loop below reads pixels of four channels.
bool ZtRasterApplyMask(const ZtGRaster& raster, const ZtGRaster& mask, int32_t x, int32_t y)
{
    if (mask.format != kZtGRasterFormatAlpha || raster.format == kZtGRasterFormatAlpha) return false;
    // The part of the raster the mask covers, in raster coordinates; everything around it is clear.
    const int64_t left = std::clamp<int64_t>(-int64_t(x), 0, raster.width);
    const int64_t top = std::clamp<int64_t>(-int64_t(y), 0, raster.height);
    // Clamping from `left` keeps the span from turning negative. A mask 10 wide with x = -3 on a
    // raster 20 wide covers columns 3 to 12. When mask and raster do not meet, the span is empty
    // and the bands below clear the whole raster.
    const int64_t right = std::clamp<int64_t>(int64_t(mask.width) - x, left, raster.width);
    const int64_t bottom = std::clamp<int64_t>(int64_t(mask.height) - y, top, raster.height);
    // Four bands around the covered part: above, below, left and right. The side bands run from
    // `top` to `bottom`, so no pixel is cleared twice.
    ZtRasterClearRect(raster, ZtGIntegerRectangle{0, 0, raster.width, uint32_t(top)});
    ZtRasterClearRect(
        raster, ZtGIntegerRectangle{0, int32_t(bottom), raster.width, uint32_t(raster.height - bottom)});
    ZtRasterClearRect(raster, ZtGIntegerRectangle{0, int32_t(top), uint32_t(left), uint32_t(bottom - top)});
    ZtRasterClearRect(raster, ZtGIntegerRectangle{int32_t(right), int32_t(top),
                                                  uint32_t(raster.width - right), uint32_t(bottom - top)});
    for (int64_t row = top; row < bottom; ++row) {
        uint32_t* pixels =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(raster.pixels) + size_t(row) * raster.stride);
        // row + y cannot be negative, because `top` is at least -y; the same holds for column + x
        // below.
        const uint8_t* alphas = static_cast<const uint8_t*>(mask.pixels) + size_t(row + y) * mask.stride;
        for (int64_t column = left; column < right; ++column) {
            const uint32_t alpha = alphas[column + x];
            // Full alpha would give back the same pixel, so it is left as it is.
            if (alpha == 255) continue;
            uint32_t pixel = pixels[column], masked = 0;
            // All four channels, alpha included, are scaled by the same factor, which keeps the
            // pixel premultiplied. Adding 127 rounds to the nearest value: 200 under a mask of 128
            // gives (25600 + 127) / 255 = 100.
            for (int shift = 0; shift < 32; shift += 8)
                masked |= (((pixel >> shift) & 0xFF) * alpha + 127) / 255 << shift;
            pixels[column] = masked;
        }
    }
    return true;
}

// ---- What both surfaces share.

ZtWindowsSurface::ZtWindowsSurface(ZtGRegion* region, const ZtGIntegerRectangle& limit) : m_region(region)
{
    // When the region and the limit do not meet, m_bounds keeps its empty value. The derived
    // constructors then stop at width 0 and leave m_pixels null, which makes the drawing calls
    // refuse. A region from x -10 to 40 under a limit from 0 to 30 gives x 0, width 30.
    ZtRectangle bounds = ZtRegionGetBounds(region);
    int64_t left = std::max<int64_t>(bounds.x, limit.x), top = std::max<int64_t>(bounds.y, limit.y);
    int64_t right = std::min<int64_t>(int64_t(bounds.x) + bounds.width, int64_t(limit.x) + limit.width);
    int64_t bottom = std::min<int64_t>(int64_t(bounds.y) + bounds.height, int64_t(limit.y) + limit.height);
    if (right > left && bottom > top)
        m_bounds =
            ZtGIntegerRectangle{int32_t(left), int32_t(top), uint32_t(right - left), uint32_t(bottom - top)};
}

// The region is borrowed and the pixels are the derived class's concern, so nothing is freed here.
ZtWindowsSurface::~ZtWindowsSurface() = default;

// The gate for both locks and for masking. Null pixels stand for an empty update as well as for a
// failed allocation. On false, `r_clipped` is not written.
bool ZtWindowsSurface::Clip(const ZtGIntegerRectangle& area, ZtGIntegerRectangle& r_clipped) const
{
    if (m_pixels == nullptr) return false;
    int64_t l = std::max<int64_t>(area.x, m_bounds.x), t = std::max<int64_t>(area.y, m_bounds.y);
    int64_t r = std::min<int64_t>(int64_t(area.x) + area.width, int64_t(m_bounds.x) + m_bounds.width);
    int64_t b = std::min<int64_t>(int64_t(area.y) + area.height, int64_t(m_bounds.y) + m_bounds.height);
    if (r <= l || b <= t) return false;
    r_clipped = ZtGIntegerRectangle{int32_t(l), int32_t(t), uint32_t(r - l), uint32_t(b - t)};
    return true;
}

// The context starts at the clipped corner but steps by the whole surface's stride, so its rows
// line up with the surface's. A context given out here goes back through UnlockGraphics.
bool ZtWindowsSurface::LockGraphics(const ZtGIntegerRectangle& area, ZtGContextRef& r_context)
{
    ZtGIntegerRectangle locked;
    if (!Clip(area, locked) || !ZtGContextCreateWithPixels(locked.width, locked.height, m_stride,
                                                           PixelAt(locked.x, locked.y), true, r_context))
        return false;
    // Window coordinates, drawing kept inside the update region.
    ZtGContextTranslateCTM(r_context, -float(locked.x), -float(locked.y));
    ZtGContextClipToRegion(r_context, m_region);
    return true;
}

// The mask is not applied here but once, in Finish. Applied at each unlock, it would count twice
// where locked areas overlap: alpha 128 under a mask of 128 becomes 64, then 32.
void ZtWindowsSurface::UnlockGraphics(ZtGContextRef context)
{
    ZtGContextRelease(context);
}

// `r_locked` can be smaller than `area`, and the raster's first pixel lies at its corner, not at
// that of `area`. Unlike LockGraphics, this does not clip to the region: the raster covers the
// whole cut rectangle.
bool ZtWindowsSurface::LockPixels(const ZtGIntegerRectangle& area, ZtGRaster& r_raster,
                                  ZtGIntegerRectangle& r_locked)
{
    if (!Clip(area, r_locked)) return false;
    r_raster = ZtGRaster{kZtGRasterFormatPremultiplied, r_locked.width, r_locked.height, m_stride,
                         PixelAt(r_locked.x, r_locked.y)};
    return true;
}

// The raster of LockPixels points straight into the surface, so there is nothing to copy back.
void ZtWindowsSurface::UnlockPixels(const ZtGIntegerRectangle&, const ZtGRaster&) {}

// Draws the whole image, scaled and shifted so that its `source` part falls on `destination`; the
// clip hides the rest.
bool ZtWindowsSurface::Composite(const ZtGRectangle& destination, ZtGImageRef image,
                                 const ZtGRectangle& source, float opacity, uint32_t blend)
{
    // The scale below divides by the source's size, so an empty source is refused first.
    if (m_pixels == nullptr || source.width <= 0 || source.height <= 0) return false;
    ZtGContextRef context = nullptr;
    if (!ZtGContextCreateWithPixels(m_bounds.width, m_bounds.height, m_stride,
                                    PixelAt(m_bounds.x, m_bounds.y), true, context))
        return false;
    ZtGContextTranslateCTM(context, -float(m_bounds.x), -float(m_bounds.y));
    ZtGContextClipToRegion(context, m_region);
    ZtGContextAddRectangle(context, destination);
    ZtGContextClip(context);
    ZtGContextSetOpacity(context, opacity);
    // Other values of `blend` leave the new context's own mode in place.
    if (blend == 1) ZtGContextSetBlendMode(context, ZtGBlendMode(1));
    const float sx = destination.width / source.width, sy = destination.height / source.height;
    // With source x 10 and width 20 going to destination x 100 and width 40, sx is 2 and the image
    // is placed at 100 - 20 = 80; its column 10 then lands on 100.
    ZtGRectangle placed{destination.x - source.x * sx, destination.y - source.y * sy,
                        float(ZtGImageGetWidth(image)) * sx, float(ZtGImageGetHeight(image)) * sy};
    ZtGContextDrawImage(context, image, placed, kZtGImageFilterNone);
    // Read before the release, as the context cannot be asked afterwards.
    bool drawn = ZtGContextIsValid(context);
    ZtGContextRelease(context);
    return drawn;
}

void ZtWindowsSurface::ApplyMask()
{
    // Only what this update drew is masked: the pixels of the bounds outside the region keep what an
    // earlier update made of them, and masking them again would wear their alpha away.
    if (m_has_mask && m_pixels != nullptr) ZtRegionForEachRect(m_region, MaskRect, this);
}

// Called for each rectangle of the region, with the surface passed as `data`. A rectangle outside
// the bounds is passed over and still answers true.
bool ZtWindowsSurface::MaskRect(void* data, const ZtRectangle& rect)
{
    auto* self = static_cast<ZtWindowsSurface*>(data);
    ZtGIntegerRectangle area{0, 0, 0, 0};
    if (!self->Clip(ZtGIntegerRectangle{rect.x, rect.y, rect.width, rect.height}, area)) return true;
    ZtGRaster raster{kZtGRasterFormatPremultiplied, area.width, area.height, self->m_stride,
                     self->PixelAt(area.x, area.y)};
    // The mask shares the window's origin, so the area's window position is also its offset in the
    // mask. Parts of the window beyond the mask's size become clear.
    ZtRasterApplyMask(raster, self->m_mask, area.x, area.y);
    return true;
}

namespace {

// Spans the signed 16-bit coordinates, -32768 up to 32767, so bounds within that range pass
// through the base constructor uncut.
ZtGIntegerRectangle Unlimited()
{
    return ZtGIntegerRectangle{-32768, -32768, 65536, 65536};
}

} // namespace

// ---- The paint surface.

ZtWindowsPaintSurface::ZtWindowsPaintSurface(HWND window, ZtGRegion* region, const ZtWindowShape* mask)
    : ZtWindowsSurface(region, Unlimited()), m_window(window)
{
    if (m_bounds.width == 0) return;
    m_stride = m_bounds.width * 4;
    // The trailing parentheses zero the pixels, so what is not drawn stays clear. If the
    // allocation fails, the null pointer makes the locks, Composite and Finish return false.
    m_pixels = new (std::nothrow) uint32_t[size_t(m_bounds.width) * m_bounds.height]();
    // The buffer begins at the corner of the bounds, not at the window's origin; PixelAt subtracts
    // this.
    m_origin_x = m_bounds.x;
    m_origin_y = m_bounds.y;
    // A region shape has no alpha bytes to apply. The raster points at the shape's own bytes, so
    // the shape must outlive this surface.
    if (mask != nullptr && !mask->IsRegion() && mask->data != nullptr) {
        m_mask = ZtGRaster{kZtGRasterFormatAlpha, mask->width, mask->height, mask->stride, mask->data};
        m_has_mask = true;
    }
}

ZtWindowsPaintSurface::~ZtWindowsPaintSurface()
{
    delete[] static_cast<uint32_t*>(m_pixels);
}

namespace {

// The copy's two sides differ: `from` starts at the corner of `from_bounds` and has a stride in
// bytes, while `to` starts at the client origin and has rows of `to_width` pixels.
struct CopyToWindow
{
    const ZtWindowsPaintSurface* surface;
    const uint32_t* from;
    uint32_t from_stride;
    ZtGIntegerRectangle from_bounds;
    uint32_t* to;
    int32_t to_width, to_height;
};

bool CopyRect(void* data, const ZtRectangle& rect)
{
    auto* copy = static_cast<CopyToWindow*>(data);
    const ZtGIntegerRectangle& b = copy->from_bounds;
    // Cut to the update rectangle, the drawn bounds and the client area, so neither buffer is
    // accessed outside its rows.
    const int32_t left = std::max<int32_t>({rect.x, b.x, 0});
    const int32_t top = std::max<int32_t>({rect.y, b.y, 0});
    const int32_t right = std::min<int32_t>({rect.x + rect.width, b.x + int32_t(b.width), copy->to_width});
    const int32_t bottom =
        std::min<int32_t>({rect.y + rect.height, b.y + int32_t(b.height), copy->to_height});
    for (int32_t y = top; y < bottom; ++y) {
        const uint32_t* row = copy->from + size_t(y - b.y) * (copy->from_stride / 4) + (left - b.x);
        uint32_t* target = copy->to + size_t(y) * size_t(copy->to_width) + left;
        // The window shows colours only: what a mask cleared shows black.
        for (int32_t x = 0; x < right - left; ++x)
            target[x] = row[x] | 0xFF000000u;
    }
    return true;
}

} // namespace

bool ZtWindowsPaintSurface::Finish()
{
    if (m_pixels == nullptr) return false;
    // Masking comes before the copy, which sets alpha to 255. As the colours are premultiplied,
    // the mask's effect survives in them as darkening.
    ApplyMask();
    void* bits = nullptr;
    RECT client;
    if (ZtWin32GetWindowSurface(m_window, &bits) == nullptr || bits == nullptr ||
        !GetClientRect(m_window, &client))
        return false;
    CopyToWindow copy{this,         static_cast<const uint32_t*>(m_pixels), m_stride,
                      m_bounds,     static_cast<uint32_t*>(bits),           client.right,
                      client.bottom};
    // Copying goes by the region's rectangles, so window pixels inside the bounds but outside the
    // region keep what they showed.
    ZtRegionForEachRect(m_region, CopyRect, &copy);
    return true;
}

// ---- The layered surface.

ZtWindowsLayeredSurface::ZtWindowsLayeredSurface(void* pixels, uint32_t width, uint32_t height,
                                                 ZtGRegion* region, const ZtWindowShape* mask)
    : ZtWindowsSurface(region, ZtGIntegerRectangle{0, 0, width, height})
{
    // With empty bounds m_pixels stays null and drawing is refused. Otherwise the caller's bitmap
    // is used directly: it is neither cleared nor freed here, and the origin stays (0, 0).
    if (m_bounds.width == 0) return;
    m_pixels = pixels;
    // The stride is that of the full bitmap, not of the update: 300 pixels wide gives 1200 bytes,
    // even for an update 10 pixels wide.
    m_stride = width * 4;
    if (mask != nullptr && !mask->IsRegion() && mask->data != nullptr) {
        m_mask = ZtGRaster{kZtGRasterFormatAlpha, mask->width, mask->height, mask->stride, mask->data};
        m_has_mask = true;
    }
}
