// Regions over pixman, and the conversion of a transformed region back into whole pixels.

#include "engine/graphics/layer/region.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <cairo.h>

#include "engine/graphics/layer/layer_array.h"
#include "engine/graphics/layer/path.h"

// Holds sets of whole pixels in a pixman region behind an opaque reference, and edits them by
// rectangle or by another region. Integer rectangles first become edge boxes, and boxes without
// area are settled before pixman sees them. A transformed copy is built in a fresh region: box by
// box when the transform is only scale and translation, otherwise by filling the mapped outline
// into a Cairo mask and collecting its runs. A region is usable from ZtGRegionCreate until
// ZtGRegionDestroy, and copies reach the caller only on success.
struct ZtGRegion
{
    // Stays initialised for the life of the record. Code that rebuilds it in place calls
    // pixman_region32_fini first, since initialising over a live region would leak its box
    // storage.
    pixman_region32_t region;
};

namespace {

// pixman boxes are edges; rectangles that would not fit in 32 bits are cut at the largest edge.
pixman_box32_t ZtGRegionBoxFromRect(const ZtGIntegerRectangle& r)
{
    // The sum is taken in 64 bits because x plus an unsigned width can pass the int32 range: x =
    // 2147483000 with width 1000 gives 2147484000, which is cut to 2147483647.
    int64_t t_right = std::min<int64_t>(int64_t(r.x) + r.width, INT32_MAX);
    int64_t t_bottom = std::min<int64_t>(int64_t(r.y) + r.height, INT32_MAX);
    return pixman_box32_t{r.x, r.y, int32_t(t_right), int32_t(t_bottom)};
}

// Replaces the region's contents, so the region must already be initialised. A box without area
// gives an empty region and counts as success.
bool ZtGRegionSetBox(pixman_region32_t* region, const pixman_box32_t& box)
{
    pixman_region32_fini(region);
    if (box.x1 >= box.x2 || box.y1 >= box.y2) {
        pixman_region32_init(region);
        return true;
    }
    return pixman_region32_init_rects(region, &box, 1) != 0;
}

// A float rectangle of any orientation, made non-negative in size.
ZtGRectangle ZtGRectangleNormalise(ZtGRectangle r)
{
    // x = 10 with width = -4 becomes x = 6 with width = 4, the same span described from its near
    // edge.
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

// The pixels whose centres lie inside the path (non-zero rule), within the clip box, without
// antialiasing: the path is scan-converted into a coverage mask, whose rows become runs.
bool ZtGRegionSetPath(pixman_region32_t* target, ZtGPathRef path, const pixman_box32_t& clip)
{
    // Initialised before the first early return, so the caller can finalise the target whatever
    // the result. The target must not hold live storage on entry.
    pixman_region32_init(target);
    int64_t t_width = int64_t(clip.x2) - clip.x1, t_height = int64_t(clip.y2) - clip.y1;
    if (t_width <= 0 || t_height <= 0) return true;
    // Cairo image surfaces go no larger than 32767 pixels a side, so a bigger clip fails before a
    // mask is made.
    if (t_width > 32767 || t_height > 32767) return false;
    cairo_surface_t* t_mask = cairo_image_surface_create(CAIRO_FORMAT_A8, int(t_width), int(t_height));
    if (cairo_surface_status(t_mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(t_mask);
        return false;
    }
    // Moves the clip's corner to the mask's origin: with clip.x1 = 100, a path point at x = 103
    // lands in column 3.
    cairo_surface_set_device_offset(t_mask, -clip.x1, -clip.y1);
    cairo_t* t_cr = cairo_create(t_mask);
    // Without antialiasing a mask byte ends up either zero or full, which lets the run search
    // below test only for non-zero.
    cairo_set_antialias(t_cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(t_cr, CAIRO_FILL_RULE_WINDING);
    ZtGPathAppendToRasterizer(path, t_cr, nullptr);
    cairo_fill(t_cr);
    bool t_drawn = cairo_status(t_cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(t_cr);
    cairo_surface_flush(t_mask);

    ZtGArray<pixman_box32_t> t_boxes{};
    const uint8_t* t_data = cairo_image_surface_get_data(t_mask);
    int t_stride = cairo_image_surface_get_stride(t_mask);
    for (int y = 0; y < t_height && t_drawn; y++) {
        const uint8_t* t_row = t_data + size_t(y) * t_stride;
        for (int x = 0; x < t_width;) {
            if (t_row[x] == 0) {
                x++;
                continue;
            }
            // With the clip's corner at (100, 50), set columns 3 to 5 in row 2 give the box (103,
            // 52)-(106, 53); right and bottom edges are exclusive.
            int t_start = x;
            while (x < t_width && t_row[x] != 0)
                x++;
            pixman_box32_t t_box{clip.x1 + t_start, clip.y1 + y, clip.x1 + x, clip.y1 + y + 1};
            if (!t_boxes.Append(t_box)) t_drawn = false;
        }
    }
    cairo_surface_destroy(t_mask);
    // With no runs the target keeps its empty region. Otherwise pixman joins the one-row boxes
    // into its own banded form, and a failure there puts an empty region back so the target can
    // still be finalised.
    if (t_drawn && t_boxes.count != 0) {
        pixman_region32_fini(target);
        t_drawn = pixman_region32_init_rects(target, t_boxes.items, int(t_boxes.count)) != 0;
        if (!t_drawn) pixman_region32_init(target);
    }
    t_boxes.Clear();
    return t_drawn;
}

} // namespace

bool ZtGRegionCreate(ZtGRegionRef& r_region)
{
    ZtGRegion* t_region;
    if (!ZtMemoryNew(t_region)) return false;
    pixman_region32_init(&t_region->region);
    r_region = t_region;
    return true;
}

bool ZtGRegionDestroy(ZtGRegionRef region)
{
    if (region == nullptr) return false;
    pixman_region32_fini(&region->region);
    ZtGMemoryFree(region);
    return true;
}

void ZtGMemoryFree(void* block)
{
    if (block != nullptr) ZtMemoryDelete(block);
}

bool ZtGRegionIsEmpty(ZtGRegionRef region)
{
    return region == nullptr || !pixman_region32_not_empty(&region->region);
}

bool ZtGRegionSetRect(ZtGRegionRef region, const ZtGIntegerRectangle& rectangle)
{
    if (region == nullptr) return false;
    return ZtGRegionSetBox(&region->region, ZtGRegionBoxFromRect(rectangle));
}

bool ZtGRegionSetRegion(ZtGRegionRef region, ZtGRegionRef other)
{
    if (region == nullptr || other == nullptr) return false;
    return pixman_region32_copy(&region->region, &other->region) != 0;
}

bool ZtGRegionAddRect(ZtGRegionRef region, const ZtGIntegerRectangle& rectangle)
{
    if (region == nullptr) return false;
    pixman_box32_t t_box = ZtGRegionBoxFromRect(rectangle);
    // Adding nothing succeeds and leaves the region as it was.
    if (t_box.x1 >= t_box.x2 || t_box.y1 >= t_box.y2) return true;
    return pixman_region32_union_rect(&region->region, &region->region, t_box.x1, t_box.y1,
                                      unsigned(t_box.x2 - t_box.x1), unsigned(t_box.y2 - t_box.y1)) != 0;
}

bool ZtGRegionAddRegion(ZtGRegionRef region, ZtGRegionRef other)
{
    if (region == nullptr || other == nullptr) return false;
    return pixman_region32_union(&region->region, &region->region, &other->region) != 0;
}

bool ZtGRegionIntersectRect(ZtGRegionRef region, const ZtGIntegerRectangle& rectangle)
{
    if (region == nullptr) return false;
    pixman_box32_t t_box = ZtGRegionBoxFromRect(rectangle);
    // Intersecting with nothing leaves nothing, so an empty box clears the region instead of being
    // skipped as in ZtGRegionAddRect.
    if (t_box.x1 >= t_box.x2 || t_box.y1 >= t_box.y2) return ZtGRegionSetBox(&region->region, t_box);
    return pixman_region32_intersect_rect(&region->region, &region->region, t_box.x1, t_box.y1,
                                          unsigned(t_box.x2 - t_box.x1), unsigned(t_box.y2 - t_box.y1)) != 0;
}

bool ZtGRegionIntersectRegion(ZtGRegionRef region, ZtGRegionRef other)
{
    if (region == nullptr || other == nullptr) return false;
    return pixman_region32_intersect(&region->region, &region->region, &other->region) != 0;
}

bool ZtGRegionOffset(ZtGRegionRef region, int32_t dx, int32_t dy)
{
    if (region == nullptr) return false;
    pixman_region32_translate(&region->region, dx, dy);
    return true;
}

bool ZtGRegionIterate(ZtGRegionRef region, ZtGRegionIterateCallback callback, void* context)
{
    if (region == nullptr || callback == nullptr) return false;
    int t_count = 0;
    // The boxes are pixman's own storage, not a copy, so the callback must not modify this region
    // during the walk.
    const pixman_box32_t* t_boxes = pixman_region32_rectangles(&region->region, &t_count);
    bool t_result = true;
    for (int i = 0; i < t_count && t_result; i++) {
        const pixman_box32_t& t_box = t_boxes[i];
        ZtGIntegerRectangle t_rect{t_box.x1, t_box.y1, uint32_t(t_box.x2 - t_box.x1),
                                   uint32_t(t_box.y2 - t_box.y1)};
        t_result = callback(context, t_rect);
    }
    return t_result;
}

bool ZtGRegionCopy(ZtGRegionRef region, ZtGRegionRef& r_copy)
{
    if (region == nullptr) return false;
    ZtGRegionRef t_copy;
    if (!ZtGRegionCreate(t_copy)) return false;
    if (!ZtGRegionSetRegion(t_copy, region)) {
        ZtGRegionDestroy(t_copy);
        return false;
    }
    r_copy = t_copy;
    return true;
}

bool ZtGRegionCopyWithTransform(ZtGRegionRef region, const ZtGAffineTransform& transform,
                                ZtGRegionRef& r_copy)
{
    if (region == nullptr) return false;
    ZtGRegionRef t_copy;
    if (!ZtGRegionCreate(t_copy)) return false;
    int t_count = 0;
    const pixman_box32_t* t_boxes = pixman_region32_rectangles(&region->region, &t_count);
    bool t_ok = true;
    if (transform.b == 0 && transform.c == 0) {
        // Scale and translation: each rectangle maps to a rectangle, whose near edges are floored
        // and far edges ceiled. A mirroring scale is normalised first, so its rectangles keep a
        // positive size.
        for (int i = 0; i < t_count && t_ok; i++) {
            const pixman_box32_t& t_box = t_boxes[i];
            ZtGRectangle t_rect{float(t_box.x1), float(t_box.y1), float(t_box.x2 - t_box.x1),
                                float(t_box.y2 - t_box.y1)};
            ZtGRectangle t_mapped =
                ZtGRectangleNormalise(ZtGRectangleApplyAffineTransform(t_rect, transform));
            // Rounding outwards can make neighbours overlap: at scale 0.5 the spans 0-3 and 3-5
            // become 0-2 and 1-3. Adding each one as a union keeps the copy's boxes disjoint.
            t_ok = ZtGRegionAddRect(t_copy, ZtGRectangleGetIntegerBounds(t_mapped));
        }
    } else if (t_count != 0) {
        // Anything else: the outline as a path (the rectangles do not overlap, so their union under
        // the non-zero rule is the region), mapped, and scan-converted back within its bounds.
        ZtGPathRef t_path = nullptr;
        t_ok = ZtGPathCreateMutable(t_path);
        for (int i = 0; i < t_count && t_ok; i++) {
            const pixman_box32_t& t_box = t_boxes[i];
            ZtGPathAddRectangle(t_path, float(t_box.x1), float(t_box.y1), float(t_box.x2 - t_box.x1),
                                float(t_box.y2 - t_box.y1));
            t_ok = ZtGPathIsValid(t_path);
        }
        ZtGRectangle t_bounds;
        if (t_ok) t_ok = ZtGPathTransform(t_path, transform) && ZtGPathGetBoundingBox(t_path, t_bounds);
        if (t_ok) {
            ZtGIntegerBounds t_clip = ZtGRectangleRoundOut(t_bounds);
            // ZtGRegionSetPath initialises its target from scratch, so the empty region made by
            // ZtGRegionCreate is finalised first.
            pixman_region32_fini(&t_copy->region);
            t_ok = ZtGRegionSetPath(&t_copy->region, t_path,
                                    pixman_box32_t{t_clip.left, t_clip.top, t_clip.right, t_clip.bottom});
        }
        if (t_path != nullptr) ZtGPathRelease(t_path);
    }
    if (!t_ok) {
        ZtGRegionDestroy(t_copy);
        return false;
    }
    r_copy = t_copy;
    return true;
}

// Borrowed: the pointer is valid only until the region is destroyed, and changes made through it
// change the region itself.
pixman_region32_t* ZtGRegionGetRasterizerRegion(ZtGRegionRef region)
{
    return region != nullptr ? &region->region : nullptr;
}
