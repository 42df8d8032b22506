// Engine regions over graphics-layer regions.

#include "engine/graphics/render/region.h"

#include <algorithm>
#include <cmath>

namespace {

// Wraps the graphics layer's regions for callers that work in 16-bit rectangles. Rectangles widen
// on the way in; on the way out, ZtRegionClampRectangle narrows them from 64-bit edges. Bounds and
// enumeration both run the layer's iterator with a small state struct on the stack, passed as the
// callback's context. A null region counts as empty, and the functions that fill, combine or
// enumerate regions answer false for it.
ZtGIntegerRectangle ZtRegionRectangle(const ZtRectangle& rect)
{
    return ZtGIntegerRectangle{rect.x, rect.y, rect.width, rect.height};
}

// The origin is clamped first and the size measured from the clamped origin, so cutting the left
// edge leaves the right edge in place: left -40000 and right 100 give x -32768 and width 32868.
// Reversed edges give size 0.
ZtRectangle ZtRegionClampRectangle(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    left = std::clamp<int64_t>(left, INT16_MIN, INT16_MAX);
    top = std::clamp<int64_t>(top, INT16_MIN, INT16_MAX);
    return ZtRectangle{int16_t(left), int16_t(top),
                       uint16_t(std::clamp<int64_t>(right - left, 0, UINT16_MAX)),
                       uint16_t(std::clamp<int64_t>(bottom - top, 0, UINT16_MAX))};
}

// `any` tells "no rectangle yet" from real edges; without it the zero start values would pull the
// bounds towards the origin.
struct ZtRegionBoundsState
{
    bool any = false;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};

bool ZtRegionBoundsCallback(void* context, const ZtGIntegerRectangle& r)
{
    ZtRegionBoundsState& s = *static_cast<ZtRegionBoundsState*>(context);
    // The edges are widened before adding, so x + width cannot overflow 32 bits.
    int64_t l = r.x, t = r.y, ri = int64_t(r.x) + r.width, b = int64_t(r.y) + r.height;
    if (!s.any) {
        s = ZtRegionBoundsState{true, l, t, ri, b};
    } else {
        s.left = std::min(s.left, l);
        s.top = std::min(s.top, t);
        s.right = std::max(s.right, ri);
        s.bottom = std::max(s.bottom, b);
    }
    return true;
}

struct ZtRegionForEachState
{
    ZtRegionForEachRectCallback callback;
    void* context;
};

bool ZtRegionForEachCallback(void* context, const ZtGIntegerRectangle& r)
{
    ZtRegionForEachState& s = *static_cast<ZtRegionForEachState*>(context);
    // The caller's answer is handed straight back to the layer's iterator.
    return s.callback(s.context,
                      ZtRegionClampRectangle(r.x, r.y, int64_t(r.x) + r.width, int64_t(r.y) + r.height));
}

} // namespace

// A mirroring transform can give a negative size, so the edges are sorted first. They are then
// rounded outward: x 1, width 3 scaled by 1.5 spans 1.5 to 6 and becomes x 1, width 5. A
// non-finite edge gives the zero rectangle.
ZtRectangle ZtUtilRectTransform(const ZtRectangle& rect, const ZtGAffineTransform& transform)
{
    ZtGRectangle t_rect = ZtGRectangleApplyAffineTransform(
        ZtGRectangle{float(rect.x), float(rect.y), float(rect.width), float(rect.height)}, transform);
    double l = std::min<double>(t_rect.x, t_rect.x + t_rect.width);
    double r = std::max<double>(t_rect.x, t_rect.x + t_rect.width);
    double t = std::min<double>(t_rect.y, t_rect.y + t_rect.height);
    double b = std::max<double>(t_rect.y, t_rect.y + t_rect.height);
    if (!std::isfinite(l) || !std::isfinite(r) || !std::isfinite(t) || !std::isfinite(b))
        return ZtRectangle{0, 0, 0, 0};
    // Casting a double beyond the int64_t range is undefined, so huge values are limited before
    // the cast; the later 16-bit clamp makes the limit invisible.
    auto t_bound = [](double v) { return int64_t(std::clamp(v, -1e9, 1e9)); };
    return ZtRegionClampRectangle(t_bound(std::floor(l)), t_bound(std::floor(t)), t_bound(std::ceil(r)),
                                  t_bound(std::ceil(b)));
}

bool ZtRegionCreate(ZtRegionRef& r_region)
{
    return ZtGRegionCreate(r_region);
}

void ZtRegionDestroy(ZtRegionRef region)
{
    if (region != nullptr) ZtGRegionDestroy(region);
}

bool ZtRegionIsEmpty(ZtRegionRef region)
{
    return region == nullptr || ZtGRegionIsEmpty(region);
}

bool ZtRegionSetEmpty(ZtRegionRef region)
{
    return region != nullptr && ZtGRegionSetRect(region, ZtGIntegerRectangle{0, 0, 0, 0});
}

bool ZtRegionSetRect(ZtRegionRef region, const ZtRectangle& rect)
{
    return region != nullptr && ZtGRegionSetRect(region, ZtRegionRectangle(rect));
}

bool ZtRegionIncludeRect(ZtRegionRef region, const ZtRectangle& rect)
{
    return region != nullptr && ZtGRegionAddRect(region, ZtRegionRectangle(rect));
}

bool ZtRegionIncludeRegion(ZtRegionRef region, ZtRegionRef other)
{
    return region != nullptr && other != nullptr && ZtGRegionAddRegion(region, other);
}

// The union is built in a copy of `a`, so `region` may be the same handle as `a` or `b`, and it is
// replaced only once the union has succeeded.
bool ZtRegionSetUnion(ZtRegionRef region, ZtRegionRef a, ZtRegionRef b)
{
    if (region == nullptr || a == nullptr || b == nullptr) return false;
    ZtGRegionRef t_copy = nullptr;
    if (!ZtGRegionCopy(a, t_copy)) return false;
    bool t_ok = ZtGRegionAddRegion(t_copy, b) && ZtGRegionSetRegion(region, t_copy);
    ZtGRegionDestroy(t_copy);
    return t_ok;
}

bool ZtRegionTransform(ZtRegionRef region, const ZtGAffineTransform& transform, ZtRegionRef& r_region)
{
    return region != nullptr && ZtGRegionCopyWithTransform(region, transform, r_region);
}

// Adds the bounding box of the mapped rectangle, so under rotation the region gains more than the
// exact shape.
bool ZtRegionIncludeTransformedRect(ZtRegionRef region, const ZtGAffineTransform& transform,
                                    const ZtRectangle& rect)
{
    return ZtRegionIncludeRect(region, ZtUtilRectTransform(rect, transform));
}

ZtRectangle ZtRegionGetBounds(ZtRegionRef region)
{
    ZtRegionBoundsState t_state;
    if (region != nullptr) ZtGRegionIterate(region, ZtRegionBoundsCallback, &t_state);
    if (!t_state.any) return ZtRectangle{0, 0, 0, 0};
    return ZtRegionClampRectangle(t_state.left, t_state.top, t_state.right, t_state.bottom);
}

bool ZtRegionForEachRect(ZtRegionRef region, ZtRegionForEachRectCallback callback, void* context)
{
    if (region == nullptr || callback == nullptr) return false;
    ZtRegionForEachState t_state{callback, context};
    return ZtGRegionIterate(region, ZtRegionForEachCallback, &t_state);
}
