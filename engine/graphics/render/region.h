// The engine's region handle over a graphics-layer region, in 16-bit engine rectangles, and the
// bounding rectangle of a transformed rectangle.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/graphics/layer/region.h"

typedef ZtGRegionRef ZtRegionRef;

// The bounding integer rectangle of the rectangle mapped through the transform.
ZtRectangle ZtUtilRectTransform(const ZtRectangle& rect, const ZtGAffineTransform& transform);

bool ZtRegionCreate(ZtRegionRef& r_region);
void ZtRegionDestroy(ZtRegionRef region);
bool ZtRegionIsEmpty(ZtRegionRef region);
bool ZtRegionSetEmpty(ZtRegionRef region);
bool ZtRegionSetRect(ZtRegionRef region, const ZtRectangle& rect);
bool ZtRegionIncludeRect(ZtRegionRef region, const ZtRectangle& rect);
bool ZtRegionIncludeRegion(ZtRegionRef region, ZtRegionRef other);
bool ZtRegionSetUnion(ZtRegionRef region, ZtRegionRef a, ZtRegionRef b);
bool ZtRegionTransform(ZtRegionRef region, const ZtGAffineTransform& transform, ZtRegionRef& r_region);
bool ZtRegionIncludeTransformedRect(ZtRegionRef region, const ZtGAffineTransform& transform,
                                    const ZtRectangle& rect);
// Integer bounds clamped to 16 bits; zero for none or empty.
ZtRectangle ZtRegionGetBounds(ZtRegionRef region);
typedef bool (*ZtRegionForEachRectCallback)(void* context, const ZtRectangle& rect);
bool ZtRegionForEachRect(ZtRegionRef region, ZtRegionForEachRectCallback callback, void* context);
