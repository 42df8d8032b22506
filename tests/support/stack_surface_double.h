// A window surface in memory for rendering tests: premultiplied pixels that the renderers lock and
// draw into, a switch to refuse locking, and a record of every Composite call (destination, source
// rectangle, opacity, blend) with the image's pixels drawn source-over or copied.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/render/stack_surface.h"

class ZtTestStackSurface : public ZtStackSurface
{
public:
    struct CompositeCall
    {
        ZtGRectangle destination;
        ZtGRectangle source;
        float opacity;
        uint32_t blend;
    };

    // The pixels start at zero, which is fully transparent in premultiplied form.
    ZtTestStackSurface(uint32_t width, uint32_t height)
        : m_width(width), m_height(height), m_pixels(width * height)
    {}

    // Hands out a context over the part of `area` that lies on the surface; fails when there is
    // none or when the context cannot be created. The context draws straight into `m_pixels`, so
    // unlocking has nothing to copy back.
    bool LockGraphics(const ZtGIntegerRectangle& area, ZtGContextRef& r_context) override
    {
        ZtGIntegerRectangle t_locked;
        if (!Clip(area, t_locked) ||
            !ZtGContextCreateWithPixels(t_locked.width, t_locked.height, m_width * 4,
                                        PixelAt(t_locked.x, t_locked.y), true, r_context))
            return false;
        // The context's origin is the corner of the clipped area. Shifting by that corner lets
        // callers keep drawing in surface coordinates: with the corner at (30, 10), a point drawn
        // at (30, 10) lands on the context's first pixel.
        ZtGContextTranslateCTM(r_context, -float(t_locked.x), -float(t_locked.y));
        m_graphics_locks++;
        return true;
    }
    void UnlockGraphics(ZtGContextRef context) override { ZtGContextRelease(context); }
    bool LockPixels(const ZtGIntegerRectangle& area, ZtGRaster& r_raster,
                    ZtGIntegerRectangle& r_locked) override
    {
        // Counted before the checks, so refused and empty locks are included, whereas
        // `m_graphics_locks` counts successes only.
        m_pixel_locks++;
        if (m_refuse || !Clip(area, r_locked)) return false;
        // The stride is that of a whole surface row, not of the locked width, because the raster
        // is a window into the larger buffer.
        r_raster = ZtGRaster{kZtGRasterFormatPremultiplied, r_locked.width, r_locked.height, m_width * 4,
                             PixelAt(r_locked.x, r_locked.y)};
        return true;
    }
    void UnlockPixels(const ZtGIntegerRectangle&, const ZtGRaster&) override { m_pixel_unlocks++; }
    bool Composite(const ZtGRectangle& destination, ZtGImageRef image, const ZtGRectangle& source,
                   float opacity, uint32_t blend) override
    {
        // Recorded before anything can fail, so `m_composites` and `m_images` stay in step and
        // also hold calls that return false.
        m_composites.push_back(CompositeCall{destination, source, opacity, blend});
        m_images.push_back(image);
        ZtGContextRef t_context = nullptr;
        if (!ZtGContextCreateWithPixels(m_width, m_height, m_width * 4, m_pixels.data(), true, t_context))
            return false;
        ZtGContextAddRectangle(t_context, destination);
        ZtGContextClip(t_context);
        ZtGContextSetOpacity(t_context, opacity);
        if (blend == 1) ZtGContextSetBlendMode(t_context, ZtGBlendMode(1)); // copy
        // Scales and places the whole image so that `source` falls exactly on `destination`; the
        // clip cuts off the rest. For an image 100 wide, source x 20 and width 50, destination x
        // 10 and width 100, the scale is 2: the image is drawn from -30, 200 wide, and its column
        // 20 lands on 10. The source must not have zero width or height, since both are divisors.
        ZtGRectangle t_image{destination.x - source.x * (destination.width / source.width),
                             destination.y - source.y * (destination.height / source.height),
                             float(ZtGImageGetWidth(image)) * (destination.width / source.width),
                             float(ZtGImageGetHeight(image)) * (destination.height / source.height)};
        ZtGContextDrawImage(t_context, image, t_image, kZtGImageFilterNone);
        // Drawing that ran out of memory leaves the context invalid and the error pending.
        bool t_drawn = ZtGContextIsValid(t_context);
        ZtGContextRelease(t_context);
        return t_drawn;
    }

    // No bounds check: `x` must be below the width and `y` below the height.
    uint32_t Pixel(uint32_t x, uint32_t y) const { return m_pixels[y * m_width + x]; }
    std::vector<uint32_t>& Pixels() { return m_pixels; }
    void Clear(uint32_t pixel = 0) { std::fill(m_pixels.begin(), m_pixels.end(), pixel); }

    // Makes LockPixels fail; LockGraphics and Composite do not consult it.
    bool m_refuse = false;
    uint32_t m_pixel_locks = 0, m_pixel_unlocks = 0, m_graphics_locks = 0;
    std::vector<CompositeCall> m_composites;
    std::vector<ZtGImageRef> m_images; // the image of each call, not retained

private:
    bool Clip(const ZtGIntegerRectangle& area, ZtGIntegerRectangle& r_clipped) const
    {
        // Worked out in 64 bits so that a position plus a large width cannot wrap. On a surface
        // 100 wide, x 90 with width 20 gives 90 to 100, so 10 columns; x -5 with width 20 gives 0
        // to 15.
        int64_t l = std::max<int64_t>(area.x, 0), t = std::max<int64_t>(area.y, 0);
        int64_t r = std::min<int64_t>(int64_t(area.x) + area.width, m_width);
        int64_t b = std::min<int64_t>(int64_t(area.y) + area.height, m_height);
        if (r <= l || b <= t) return false;
        r_clipped = ZtGIntegerRectangle{int32_t(l), int32_t(t), uint32_t(r - l), uint32_t(b - t)};
        return true;
    }
    // Expects a corner from Clip, which is never negative and lies inside the surface.
    uint32_t* PixelAt(int32_t x, int32_t y) { return m_pixels.data() + size_t(y) * m_width + x; }

    uint32_t m_width, m_height;
    std::vector<uint32_t> m_pixels;
};
