// The window surface a stack paints into during a repaint. The window layer implements it for its
// windows; the renderers here only use this interface.
#pragma once

#include <cstdint>

#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/raster.h"

class ZtStackSurface
{
public:
    virtual ~ZtStackSurface() = default;

    // A graphics-layer context over the surface pixels of the rectangle, clipped to the update region.
    virtual bool LockGraphics(const ZtGIntegerRectangle& area, ZtGContextRef& r_context) = 0;
    virtual void UnlockGraphics(ZtGContextRef context) = 0;
    // The raster of the surface pixels for the rectangle intersected with the area being painted, and
    // the rectangle actually locked; false when nothing is to be painted.
    virtual bool LockPixels(const ZtGIntegerRectangle& area, ZtGRaster& r_raster,
                            ZtGIntegerRectangle& r_locked) = 0;
    virtual void UnlockPixels(const ZtGIntegerRectangle& area, const ZtGRaster& raster) = 0;
    // Draws the source rectangle of the image into the destination; blend 1 copies, 2 is source over.
    virtual bool Composite(const ZtGRectangle& destination, ZtGImageRef image, const ZtGRectangle& source,
                           float opacity, uint32_t blend) = 0;
};
