// Regions of the graphics layer: sets of whole device pixels as non-overlapping rectangles (the
// dirty area of a stack, the part of a window to flush, a device clip), over pixman regions, with the
// layer's own mapping of a region through an affine transform.
#pragma once

#include <cstdint>

#include <pixman.h>

#include "engine/graphics/layer/geometry.h"
#include "foundation/include/zt_value.h"

typedef struct ZtGRegion* ZtGRegionRef;

// Called for each rectangle in band order (top to bottom, left to right within a band); false stops
// the walk.
typedef bool (*ZtGRegionIterateCallback)(void* context, const ZtGIntegerRectangle& rectangle);

// Every function taking a region does nothing and returns false for nil.
ZT_EXPORT bool ZtGRegionCreate(ZtGRegionRef& r_region);
ZT_EXPORT bool ZtGRegionDestroy(ZtGRegionRef region);
// Frees a block of the layer; nil is allowed.
ZT_EXPORT void ZtGMemoryFree(void* block);
// True for nil as well as for an empty region.
ZT_EXPORT bool ZtGRegionIsEmpty(ZtGRegionRef region);
ZT_EXPORT bool ZtGRegionSetRect(ZtGRegionRef region, const ZtGIntegerRectangle& rectangle);
ZT_EXPORT bool ZtGRegionSetRegion(ZtGRegionRef region, ZtGRegionRef other);
ZT_EXPORT bool ZtGRegionAddRect(ZtGRegionRef region, const ZtGIntegerRectangle& rectangle);
ZT_EXPORT bool ZtGRegionAddRegion(ZtGRegionRef region, ZtGRegionRef other);
ZT_EXPORT bool ZtGRegionIntersectRect(ZtGRegionRef region, const ZtGIntegerRectangle& rectangle);
ZT_EXPORT bool ZtGRegionIntersectRegion(ZtGRegionRef region, ZtGRegionRef other);
ZT_EXPORT bool ZtGRegionOffset(ZtGRegionRef region, int32_t dx, int32_t dy);
// The last callback result: true for an empty region.
ZT_EXPORT bool ZtGRegionIterate(ZtGRegionRef region, ZtGRegionIterateCallback callback, void* context);
// New regions the caller destroys.
ZT_EXPORT bool ZtGRegionCopy(ZtGRegionRef region, ZtGRegionRef& r_copy);
ZT_EXPORT bool ZtGRegionCopyWithTransform(ZtGRegionRef region, const ZtGAffineTransform& transform,
                                          ZtGRegionRef& r_copy);

// The pixman region inside, for the layer's clipping code.
pixman_region32_t* ZtGRegionGetRasterizerRegion(ZtGRegionRef region);
