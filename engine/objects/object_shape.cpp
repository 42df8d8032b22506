// Object shapes and intersection: whether two objects overlap by their rectangles or by their pixels;
// snapshots of objects.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/controls/player.h"
#include "engine/core/globals.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/render/bitmap_effects.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/graphics/render/region.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/object.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"

namespace {

// The edges are worked out in 32 bits, since x plus width can pass the 16-bit range of a
// rectangle's fields. Rectangles that only touch do not overlap: x 0 with width 10 against x 10
// gives left 10 and right 10, so the answer has zero width and height and IsEmpty holds for it.
ZtRectangle Intersect(const ZtRectangle& a, const ZtRectangle& b)
{
    int32_t left = std::max<int32_t>(a.x, b.x), top = std::max<int32_t>(a.y, b.y);
    int32_t right = std::min<int32_t>(a.x + int32_t(a.width), b.x + int32_t(b.width));
    int32_t bottom = std::min<int32_t>(a.y + int32_t(a.height), b.y + int32_t(b.height));
    if (right <= left || bottom <= top) return {int16_t(left), int16_t(top), 0, 0};
    return {int16_t(left), int16_t(top), uint16_t(right - left), uint16_t(bottom - top)};
}

bool IsEmpty(const ZtRectangle& rect)
{
    return rect.width == 0 || rect.height == 0;
}

// Alpha is the top byte of a 32-bit pixel: 0x80FFFFFF gives 128.
uint32_t AlphaOf(uint32_t pixel)
{
    return pixel >> 24;
}

// A density of zero counts as one, so the divisions in ZtObjectShapeGetBounds and the scaling in
// HasPixelAtLeast always have a usable factor.
uint32_t Density(uint32_t density)
{
    return density == 0 ? 1 : density;
}

// The pixels of one shape over the area of the test.
struct ShapePixels
{
    ZtImageBitmap* bitmap = nullptr;
    // Where the bitmap's top left lies: in device pixels for a rendered shape, in stack
    // coordinates for a mask.
    ZtPoint origin = {0, 0};
    // Bitmap pixels per unit of the space that the origin is given in.
    uint32_t density = 1;
    // Set only for a bitmap that RenderShapeBitmap created. A mask's bitmap is borrowed from its
    // locked shape and must not be destroyed here.
    bool owned = false;

    ~ShapePixels()
    {
        if (owned) ZtImageBitmapDestroy(bitmap);
    }
};

// Where an object's stack puts its pixels: stack coordinates to the view (root) and to device pixels.
ZtGAffineTransform RootTransformOf(const ZtObject* object)
{
    const ZtStack* stack = object->GetStack();
    // An object outside any stack is compared in its own coordinates.
    return stack != nullptr ? stack->GetRootTransform() : ZtGAffineTransformMakeIdentity();
}

ZtGAffineTransform DeviceTransformOf(const ZtObject* object)
{
    const ZtStack* stack = object->GetStack();
    return stack != nullptr ? stack->GetDeviceTransform() : ZtGAffineTransformMakeIdentity();
}

// Stack views scale and move, they never turn: a device pixel's column and row map back into the
// stack by the transform's scale and offset alone.
struct DeviceToShape
{
    // The defaults are the identity mapping, and they stay in force when either scale of the
    // transform is zero, which could not be divided by.
    double scale_x = 1, scale_y = 1, offset_x = 0, offset_y = 0;

    explicit DeviceToShape(const ZtGAffineTransform& device)
    {
        if (device.a != 0 && device.d != 0) {
            scale_x = 1.0 / device.a;
            scale_y = 1.0 / device.d;
            // Inverts device = a * x + tx. With a = 2 and tx = 10 the scale is 0.5 and the offset
            // -5, so device column 30 maps to 30 * 0.5 - 5 = 10 in the stack.
            offset_x = -double(device.tx) / device.a;
            offset_y = -double(device.ty) / device.d;
        }
    }
};

} // namespace

// Gives the part of the shape's rectangle, in stack coordinates, that could hold pixels.
// Intersects uses it to limit the area it samples, so a shape that yields an empty rectangle here
// never intersects by pixels.
ZtRectangle ZtObjectShapeGetBounds(const ZtObjectShape& shape)
{
    switch (shape.kind) {
    case kZtObjectShapeSolid:
        return Intersect(shape.rect, shape.solid_rect);
    case kZtObjectShapeMask: {
        if (shape.bitmap == nullptr) return {shape.rect.x, shape.rect.y, 0, 0};
        uint32_t density = Density(shape.density);
        // Rounds up so that a partly filled last point still counts: 5 pixels at density 2 cover 3
        // points.
        uint32_t width = (shape.bitmap->width + density - 1) / density;
        uint32_t height = (shape.bitmap->height + density - 1) / density;
        // The size is capped before it is narrowed, as a larger value would wrap round to a small
        // extent.
        ZtRectangle extent = {shape.origin.x, shape.origin.y, uint16_t(std::min<uint32_t>(width, UINT16_MAX)),
                              uint16_t(std::min<uint32_t>(height, UINT16_MAX))};
        return Intersect(shape.rect, extent);
    }
    case kZtObjectShapeRendered:
        return shape.rect;
    default:
        return {shape.rect.x, shape.rect.y, 0, 0};
    }
}

// The general shape carries no bitmap. Its kind makes RenderShapeBitmap draw the object later, and
// only if the test gets as far as needing pixels.
bool ZtObject::LockShape(ZtObjectShape& r_shape)
{
    r_shape = ZtObjectShape{};
    r_shape.kind = kZtObjectShapeRendered;
    r_shape.rect = GetRect();
    return true;
}

// LockShape above acquires nothing, so there is nothing to give back. Intersects still pairs each
// successful lock with an unlock, which lets an override hold resources between the two.
void ZtObject::UnlockShape(ZtObjectShape&) {}

// A card counts as filled over its whole rectangle, so its own alpha is never sampled and nothing
// is drawn for it.
bool ZtCard::LockShape(ZtObjectShape& r_shape)
{
    r_shape = ZtObjectShape{};
    r_shape.kind = kZtObjectShapeSolid;
    r_shape.rect = GetRect();
    r_shape.solid_rect = r_shape.rect;
    return true;
}

// Writes one bit per sample, the highest bit of each byte first, set where the pixel's alpha
// reaches the threshold. The caller provides (count + 7) / 8 bytes. Samples outside the bitmap
// stay zero, so a mask smaller than the tested area needs no special care.
void ZtObject::BuildMaskRow(uint32_t threshold, const ZtImageBitmap* bitmap, int32_t row, double first_x,
                            double x_step, uint32_t count, uint8_t* r_bits)
{
    std::fill(r_bits, r_bits + (count + 7) / 8, uint8_t(0));
    if (bitmap == nullptr || row < 0 || uint32_t(row) >= bitmap->height) return;
    // The stride is in bytes, so the row is found through a byte pointer before the pixels are
    // read as 32-bit values.
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(
        reinterpret_cast<const uint8_t*>(bitmap->pixels) + size_t(row) * bitmap->stride);
    // Whole-pixel positions and steps (every row of an intersection of masks): the samples inside
    // the row are found at once and walked with integers.
    if (first_x == std::floor(first_x) && x_step == std::floor(x_step) && x_step >= 1 &&
        std::fabs(first_x) < 1e9 && x_step < 1e9) {
        int64_t x = int64_t(first_x), step = int64_t(x_step), width = bitmap->width;
        uint32_t i = 0;
        if (x < 0) {
            // Skips the samples left of the bitmap by a division that rounds up: with x = -5 and
            // step 2, i becomes (5 + 1) / 2 = 3 and x becomes 1. When the cap at count applies,
            // the loop below does not run, so a still negative x is never used as an index.
            i = uint32_t(std::min<int64_t>((-x + step - 1) / step, count));
            x += int64_t(i) * step;
        }
        for (; i < count && x < width; ++i, x += step)
            if (AlphaOf(pixels[x]) >= threshold) r_bits[i >> 3] |= uint8_t(0x80 >> (i & 7));
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Each position is computed from i rather than summed up, so rounding errors do not build
        // up along the row. The floor matters left of the bitmap: -0.5 becomes -1 and is skipped,
        // where a plain conversion would give column 0.
        double x = std::floor(first_x + i * x_step);
        if (x < 0 || x >= double(bitmap->width)) continue;
        if (AlphaOf(pixels[uint32_t(x)]) >= threshold) r_bits[i >> 3] |= uint8_t(0x80 >> (i & 7));
    }
}

// Takes the area in the bitmap's own points, as ShapeSampling::Local returns it, and stops at the
// first pixel that is opaque enough.
bool ZtObject::HasPixelAtLeast(ZtRectangle area, const ZtImageBitmap* bitmap, uint32_t density,
                               uint32_t threshold)
{
    if (bitmap == nullptr) return false;
    int64_t scale = Density(density);
    // Scales the points to pixels and clips them to the bitmap, in 64 bits so the products cannot
    // overflow. At density 2, x 3 with width 4 covers columns 6 up to but not including 14. An
    // area wholly outside leaves an empty loop.
    int64_t left = std::max<int64_t>(int64_t(area.x) * scale, 0);
    int64_t top = std::max<int64_t>(int64_t(area.y) * scale, 0);
    int64_t right = std::min<int64_t>((int64_t(area.x) + area.width) * scale, bitmap->width);
    int64_t bottom = std::min<int64_t>((int64_t(area.y) + area.height) * scale, bitmap->height);
    for (int64_t y = top; y < bottom; ++y) {
        const uint32_t* pixels = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(bitmap->pixels) + size_t(y) * bitmap->stride);
        for (int64_t x = left; x < right; ++x)
            if (AlphaOf(pixels[x]) >= threshold) return true;
    }
    return false;
}

// Lends a mask's bitmap or draws the object into a new one, and r_owned tells the caller which it
// got. For a drawn bitmap the area must be in device pixels, and it becomes the bitmap's size and
// origin.
bool ZtObject::RenderShapeBitmap(const ZtObjectShape& shape, ZtObject* object, ZtRectangle area,
                                 ZtImageBitmap*& r_bitmap, ZtPoint& r_origin, uint32_t& r_density,
                                 bool& r_owned)
{
    if (shape.kind == kZtObjectShapeMask) {
        r_bitmap = shape.bitmap;
        r_origin = shape.origin;
        r_density = Density(shape.density);
        r_owned = false;
        return r_bitmap != nullptr;
    }
    ZtImageBitmap* bitmap;
    if (!ZtImageBitmapCreate(area.width, area.height, bitmap)) return false;
    // Whatever the object does not draw must read as alpha 0, or it would count as part of the
    // shape.
    ZtImageBitmapClear(bitmap);
    // The cast to ZtControl below relies on this test. Objects of lower types leave the bitmap
    // blank.
    if (object->GetType() >= kZtChunkTypeGroup) {
        // The object draws in its stack's device pixels; a closed object is opened for the moment.
        ZtGAffineTransform device = DeviceTransformOf(object);
        // Draw expects the dirty rectangle in stack coordinates, while the area is in device
        // pixels.
        ZtRectangle dirty = ZtGAffineTransformIsInvertible(device)
                                ? ZtUtilRectTransformBounds16(area, ZtGAffineTransformInvert(device))
                                : area;
        bool closed = object->GetOpenCount() == 0;
        if (closed) object->Open();
        {
            ZtOffscreenContext context(bitmap->width, bitmap->height, bitmap->stride, bitmap->pixels, true);
            if (ZtGContextRef gcontext = context.GetGContext()) {
                // The order counts: the shift and the clip work in device pixels, so they come
                // before the device transform is added. With a device scale of 2 and area.x = 100,
                // stack x 60 becomes device 120 and lands in column 20.
                ZtGContextTranslateCTM(gcontext, -float(area.x), -float(area.y));
                ZtGContextClipToRect(gcontext, ZtGRectangle{float(area.x), float(area.y), float(area.width),
                                                            float(area.height)});
                ZtGContextConcatCTM(gcontext, device);
                static_cast<ZtControl*>(object)->Draw(&context, dirty, true, false);
                context.Flush();
            }
        }
        // Only an object opened here is closed again, and only after the drawing context has
        // ended.
        if (closed) object->Close();
    }
    r_bitmap = bitmap;
    r_origin = {area.x, area.y};
    // The bitmap already holds device pixels, one for each unit of the area.
    r_density = 1;
    r_owned = true;
    return true;
}

namespace {

// The pixels of a shape over the device area of a test: a rendered shape's bitmap lies in device
// pixels at the area; a mask lies in its stack at its origin and density.
struct ShapeSampling
{
    ShapePixels pixels;
    bool in_device = true;
    DeviceToShape to_shape{ZtGAffineTransformMakeIdentity()};

    // The bitmap's row under device row y, and its first column and step under the area's columns.
    int32_t Row(int32_t y) const
    {
        // For a mask, the device row goes back to the stack first, then to the origin and the
        // density. With a device scale of 2, origin 5 and density 2, row 21 gives (10.5 - 5) * 2 =
        // 11.
        double shape_y = in_device ? double(y - pixels.origin.y)
                                   : (y * to_shape.scale_y + to_shape.offset_y - pixels.origin.y);
        return int32_t(std::floor(shape_y * pixels.density));
    }
    double FirstX(int32_t x) const
    {
        return in_device ? double(x - pixels.origin.x) * pixels.density
                         : (x * to_shape.scale_x + to_shape.offset_x - pixels.origin.x) * pixels.density;
    }
    // Bitmap columns per device column. A mask at density 2 under a device scale of 2 steps by 1,
    // which can use the integer walk of BuildMaskRow; at density 1 it steps by 0.5 and samples
    // each column twice.
    double StepX() const { return in_device ? double(pixels.density) : to_shape.scale_x * pixels.density; }
    // The device area in the bitmap's own points.
    ZtRectangle Local(const ZtRectangle& area, const ZtGAffineTransform& device) const
    {
        ZtRectangle shape_area = area;
        if (!in_device && ZtGAffineTransformIsInvertible(device))
            shape_area = ZtUtilRectTransformBounds16(area, ZtGAffineTransformInvert(device));
        // The result is still in points, not pixels: HasPixelAtLeast applies the density itself.
        return {int16_t(shape_area.x - pixels.origin.x), int16_t(shape_area.y - pixels.origin.y),
                shape_area.width, shape_area.height};
    }
};

// Fills the sampling in place, so a bitmap drawn for it is destroyed when the caller's
// ShapeSampling goes out of scope.
bool LockShapePixels(const ZtObjectShape& shape, ZtObject* object, ZtRectangle area,
                     ShapeSampling& r_sampling)
{
    r_sampling.in_device = shape.kind != kZtObjectShapeMask;
    r_sampling.to_shape = DeviceToShape(DeviceTransformOf(object));
    return ZtObject::RenderShapeBitmap(shape, object, area, r_sampling.pixels.bitmap,
                                       r_sampling.pixels.origin, r_sampling.pixels.density,
                                       r_sampling.pixels.owned);
}

} // namespace

// A threshold of 0 compares rectangles only. From 1 to 255, some device pixel must reach that
// alpha in both objects, with solid shapes counting as opaque throughout. Larger thresholds answer
// false.
bool ZtObject::Intersects(ZtObject* other, uint32_t threshold)
{
    if (threshold > 255 || other == nullptr) return false;
    // Both objects' rectangles where their stacks show them.
    ZtRectangle overlap = Intersect(ZtUtilRectTransform(GetRect(), RootTransformOf(this)),
                                    ZtUtilRectTransform(other->GetRect(), RootTransformOf(other)));
    // This cheap test comes before the locks, so objects that lie apart are never drawn.
    if (IsEmpty(overlap)) return false;
    if (threshold == 0) return true;

    ZtObjectShape mine, theirs;
    if (!LockShape(mine)) return false;
    if (!other->LockShape(theirs)) {
        UnlockShape(mine);
        return false;
    }
    bool result = false;
    // The objects may be in different stacks with different scales, so device pixels are the
    // common ground for the comparison.
    ZtGAffineTransform my_device = DeviceTransformOf(this), their_device = DeviceTransformOf(other);
    // The shapes' bounds in device pixels.
    ZtRectangle area = Intersect(ZtUtilRectTransformBounds16(ZtObjectShapeGetBounds(mine), my_device),
                                 ZtUtilRectTransformBounds16(ZtObjectShapeGetBounds(theirs), their_device));
    if (!IsEmpty(area)) {
        bool mine_solid = mine.kind == kZtObjectShapeSolid, theirs_solid = theirs.kind == kZtObjectShapeSolid;
        if (mine_solid && theirs_solid) {
            result = true;
        } else if (mine_solid || theirs_solid) {
            // The solid shape covers the whole area, so a single sufficient pixel of the other
            // shape inside it decides.
            const ZtObjectShape& shape = mine_solid ? theirs : mine;
            ZtObject* object = mine_solid ? other : this;
            ShapeSampling sampling;
            if (LockShapePixels(shape, object, area, sampling))
                result = HasPixelAtLeast(sampling.Local(area, DeviceTransformOf(object)),
                                         sampling.pixels.bitmap, sampling.pixels.density, threshold);
        } else {
            // Both samplings end with this block, before the shapes are unlocked, so a borrowed
            // mask bitmap is not used past its lock.
            ShapeSampling a, b;
            if (LockShapePixels(mine, this, area, a) && LockShapePixels(theirs, other, area, b)) {
                // One bit for each device column, rounded up to whole bytes: a width of 10 takes 2
                // bytes. The unused bits at the end stay zero and cannot produce a false match.
                std::vector<uint8_t> row_a((area.width + 7) / 8), row_b((area.width + 7) / 8);
                for (int32_t y = area.y; y < area.y + int32_t(area.height) && !result; ++y) {
                    BuildMaskRow(threshold, a.pixels.bitmap, a.Row(y), a.FirstX(area.x), a.StepX(),
                                 area.width, row_a.data());
                    BuildMaskRow(threshold, b.pixels.bitmap, b.Row(y), b.FirstX(area.x), b.StepX(),
                                 area.width, row_b.data());
                    // A common bit means both shapes have a pixel in the same device column: 0x60
                    // and 0x30 share 0x20, which is column 2 of that byte.
                    for (size_t i = 0; i < row_a.size(); ++i)
                        if ((row_a[i] & row_b[i]) != 0) {
                            result = true;
                            break;
                        }
                }
            }
        }
    }
    other->UnlockShape(theirs);
    UnlockShape(mine);
    return result;
}

namespace {

ZtRectangle Grow(ZtRectangle rect, int32_t by)
{
    // A negative amount shrinks the rectangle, and the size stops at zero instead of wrapping when
    // narrowed: width 10 grown by -6 would be -2 and becomes 0. Growing by 3 gives width 16 and
    // moves x by -3.
    int32_t width = std::max<int32_t>(int32_t(rect.width) + 2 * by, 0);
    int32_t height = std::max<int32_t>(int32_t(rect.height) + 2 * by, 0);
    return {int16_t(rect.x - by), int16_t(rect.y - by), uint16_t(std::min<int32_t>(width, UINT16_MAX)),
            uint16_t(std::min<int32_t>(height, UINT16_MAX))};
}

// Opens a closed object and each closed owner above it, below its stack, for a snapshot; an ownerless
// object borrows the default stack's current card as its owner meanwhile. Everything is put back at
// the end.
class SnapshotOpening
{
public:
    explicit SnapshotOpening(ZtObject* object) : m_object(object)
    {
        // Neither a stack nor the current card itself borrows an owner; the card would otherwise
        // become its own owner.
        if (object->GetOwner() == nullptr && object->GetType() != kZtChunkTypeStack &&
            g_defaultStack != nullptr && g_defaultStack->GetCard() != nullptr &&
            g_defaultStack->GetCard() != object) {
            object->SetOwner(g_defaultStack->GetCard());
            m_borrowed_owner = true;
        }
        // The owners up to the stack: opening a stack would open its window.
        for (ZtObject* step = object; step != nullptr && step->GetType() != kZtChunkTypeStack;
             step = step->GetOwner()) {
            // The climb ends at the first object already open, and only the objects opened here
            // are recorded for closing.
            if (step->GetOpenCount() != 0) break;
            step->Open();
            m_opened.push_back(step);
        }
    }
    ~SnapshotOpening()
    {
        for (ZtObject* step : m_opened)
            step->Close();
        // The borrowed owner is taken away last, so the objects close under the same owners they
        // were opened with.
        if (m_borrowed_owner) m_object->SetOwner(nullptr);
    }
    // A copy would close the same objects a second time.
    SnapshotOpening(const SnapshotOpening&) = delete;
    SnapshotOpening& operator=(const SnapshotOpening&) = delete;

private:
    ZtObject* m_object;
    bool m_borrowed_owner = false;
    std::vector<ZtObject*> m_opened;
};

} // namespace

// Returns a new bitmap that the caller must destroy, or null for a stack, an empty region, a scale
// that is not positive, a size out of range or a failed drawing. The area limits what is shown,
// while the size stretches the region to fit.
ZtImageBitmap* ZtObject::Snapshot(const ZtRectangle* area, const ZtObjectSize* size, float scale,
                                  bool with_effects)
{
    uint32_t type = GetType();
    if (type == kZtChunkTypeStack) return nullptr;
    bool is_control = type >= kZtChunkTypeGroup;
    const ZtBitmapEffects* effects = is_control ? static_cast<ZtControl*>(this)->GetBitmapEffects() : nullptr;

    ZtRectangle region;
    if (type == kZtChunkTypeCard) {
        region = GetRect();
    } else {
        // What a control draws outside its rectangle belongs to the picture, so the region grows
        // by the outset first and then by the reach of the effects.
        region = Grow(GetRect(), GetEffectiveOutset());
        if (with_effects && effects != nullptr) region = ZtBitmapEffectsComputeBounds(effects, region);
    }
    if (area != nullptr) region = Intersect(region, *area);
    // Written as a negation so that a scale that is not a number is refused too.
    if (IsEmpty(region) || !(scale > 0)) return nullptr;

    double width = size != nullptr ? size->width : region.width;
    double height = size != nullptr ? size->height : region.height;
    // Rounds up so a partial last column is kept: width 101 at scale 1.5 gives 151.5 and so 152.
    // The limits are tested while the values are still doubles, before the conversion to integers.
    double bitmap_width = std::ceil(double(scale) * width), bitmap_height = std::ceil(double(scale) * height);
    if (bitmap_width < 1 || bitmap_height < 1 || bitmap_width > UINT16_MAX || bitmap_height > UINT16_MAX)
        return nullptr;
    ZtImageBitmap* bitmap;
    if (!ZtImageBitmapCreate(uint32_t(bitmap_width), uint32_t(bitmap_height), bitmap)) return nullptr;
    ZtImageBitmapClear(bitmap);

    // Drawing reports running out of memory only by leaving the error pending: a picture drawn in
    // part is no answer.
    bool error_before = ZtErrorIsPending();
    // An error already pending before the drawing says nothing about this picture, so the check
    // after the flush then counts the drawing as complete.
    bool complete = true;
    // Declared outside the context's block, so the objects stay open until the context has ended;
    // its destructor also covers the early returns.
    SnapshotOpening opening(this);
    {
        ZtOffscreenContext context(bitmap->width, bitmap->height, bitmap->stride, bitmap->pixels, true);
        ZtGContextRef gcontext = context.GetGContext();
        // Without a context nothing could be drawn: a blank picture would be a wrong answer.
        if (gcontext == nullptr) {
            ZtImageBitmapDestroy(bitmap);
            return nullptr;
        }
        {
            // The last transform added acts first on a point: shift, then stretch, then scale.
            // With region.x = 20, width 100, a size of 50 and scale 2, x 70 becomes 50, then 25,
            // then 50.
            ZtGContextScaleCTM(gcontext, scale, scale);
            if (size != nullptr)
                ZtGContextScaleCTM(gcontext, float(double(size->width) / region.width),
                                   float(double(size->height) / region.height));
            ZtGContextTranslateCTM(gcontext, -float(region.x), -float(region.y));
            if (type == kZtChunkTypeCard) {
                static_cast<ZtCard*>(this)->Render(&context, region);
            } else if (is_control) {
                // Players show their movies in windows of their own: the open ones draw their
                // current frames where the snapshot can take them.
                for (ZtPlayer* player = g_players; player != nullptr; player = player->GetNextPlayer())
                    if (player->GetOpenCount() != 0) player->SyncBuffering(&context);
                // Maps a blend level of 0 to 100 onto 0 to 255, multiplying in 32 bits: 50 gives
                // 12750 / 100 = 127.
                context.SetOpacity(uint8_t(uint32_t(GetBlendLevel()) * 255 / 100));
                context.SetFunction(ZtInk(kZtInkBlendSrcOver));
                // The plain Begin is followed by a comma and true, so it always pairs with End.
                // With effects, End is called only if BeginWithEffects reports that it began a
                // layer.
                bool layered = with_effects && effects != nullptr
                                   ? context.BeginWithEffects(effects, GetRect())
                                   : (context.Begin(false), true);
                static_cast<ZtControl*>(this)->Draw(&context, region, true, false);
                if (layered) context.End();
            }
            context.Flush();
        }
        // Checked after the flush, so that errors from drawing finished there are seen as well.
        complete = error_before || !ZtErrorIsPending();
    }
    if (!complete) {
        ZtImageBitmapDestroy(bitmap);
        return nullptr;
    }
    return bitmap;
}
