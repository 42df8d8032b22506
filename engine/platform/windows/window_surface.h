// The surfaces a stack's renderer draws into on Windows: the paint surface of one WM_PAINT, whose
// pixels reach the window's own surface inside the update region, and the layered surface of one
// update of a window that shows a bitmap with per-pixel alpha. Also the window shape a stack keeps
// and the masking of pixels by an 8-bit shape.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/raster.h"
#include "engine/graphics/render/stack_surface.h"
#include "platform/win32/include/zt_win32_window_shape.h"

struct ZtGRegion;

// A stack's window shape, made from its "windowshape" image: a region (whose pixels are those of
// the image that are not clear) or an 8-bit alpha mask of the image's size.
struct ZtWindowShape
{
    uint32_t width = 0;
    uint32_t height = 0;
    // Bit 0: the shape is a region.
    uint8_t flags = 0;
    uint32_t stride = 0;
    // The mask's alpha bytes (owned; none for a region).
    uint8_t* data = nullptr;
    // The region of a region shape (owned).
    HRGN region = nullptr;

    bool IsRegion() const { return (flags & 1) != 0; }
};
constexpr uint8_t kZtWindowShapeRegion = 1;

// Sets every pixel of the part of `rect` (raster coordinates) that lies inside the raster to 0;
// nothing for a rectangle wholly outside it.
void ZtRasterClearRect(const ZtGRaster& raster, const ZtGIntegerRectangle& rect);

// Multiplies every pixel of the premultiplied raster by the mask's alpha at the same place, the
// raster's first pixel lying at (x, y) of the mask; pixels outside the mask become clear. False
// for a mask that is not 8-bit alpha.
bool ZtRasterApplyMask(const ZtGRaster& raster, const ZtGRaster& mask, int32_t x, int32_t y);

// What both surfaces share: premultiplied pixels of the update region's bounds (device pixels of
// the window), the region drawing is clipped to, and the shape mask applied when they are done.
class ZtWindowsSurface : public ZtStackSurface
{
public:
    ~ZtWindowsSurface() override;

    bool LockGraphics(const ZtGIntegerRectangle& area, ZtGContextRef& r_context) override;
    void UnlockGraphics(ZtGContextRef context) override;
    bool LockPixels(const ZtGIntegerRectangle& area, ZtGRaster& r_raster,
                    ZtGIntegerRectangle& r_locked) override;
    void UnlockPixels(const ZtGIntegerRectangle& area, const ZtGRaster& raster) override;
    bool Composite(const ZtGRectangle& destination, ZtGImageRef image, const ZtGRectangle& source,
                   float opacity, uint32_t blend) override;

    // The bounds of the update region; empty when there is nothing to draw.
    const ZtGIntegerRectangle& GetBounds() const { return m_bounds; }

protected:
    // The surface over `pixels` (rows of `stride` bytes, the first pixel at (origin x, origin y)
    // of the window) for the update region (borrowed), limited to `limit` when given.
    ZtWindowsSurface(ZtGRegion* region, const ZtGIntegerRectangle& limit);
    bool Clip(const ZtGIntegerRectangle& area, ZtGIntegerRectangle& r_clipped) const;
    uint32_t* PixelAt(int32_t x, int32_t y) const
    {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(m_pixels) +
                                           size_t(y - m_origin_y) * m_stride) +
               (x - m_origin_x);
    }
    // Applies the mask to what was drawn: the rectangles of the update region.
    void ApplyMask();
    static bool MaskRect(void* data, const ZtRectangle& rect);

    ZtGRegion* m_region = nullptr;
    ZtGIntegerRectangle m_bounds{0, 0, 0, 0};
    void* m_pixels = nullptr;
    uint32_t m_stride = 0;
    int32_t m_origin_x = 0, m_origin_y = 0;
    // The shape's mask as an alpha raster, or none.
    ZtGRaster m_mask{kZtGRasterFormatAlpha, 0, 0, 0, nullptr};
    bool m_has_mask = false;
};

// The surface of one WM_PAINT: its own pixels of the update bounds, copied into the window's
// surface inside the update region when the paint ends.
class ZtWindowsPaintSurface : public ZtWindowsSurface
{
public:
    // `mask`: the shape's mask, when the shape is not a region.
    ZtWindowsPaintSurface(HWND window, ZtGRegion* region, const ZtWindowShape* mask);
    ~ZtWindowsPaintSurface() override;
    // Applies the mask and copies the pixels into the window's surface; false when the window has
    // none (the paint is then skipped).
    bool Finish();

private:
    HWND m_window;
};

// The surface of one update of a layered window: the stack's layered bitmap itself.
class ZtWindowsLayeredSurface : public ZtWindowsSurface
{
public:
    ZtWindowsLayeredSurface(void* pixels, uint32_t width, uint32_t height, ZtGRegion* region,
                            const ZtWindowShape* mask);
    // Applies the mask.
    void Finish() { ApplyMask(); }
};
