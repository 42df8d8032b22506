// The image's hit shape: its displayed bitmap (solid when every pixel is opaque, else a mask), or its
// rectangle when a border, a focus border or the lack of pixels decides.

#include <algorithm>
#include <cmath>

#include "engine/controls/image.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/graphics/layer/canvas.h"
#include "engine/graphics/layer/raster.h"
#include "engine/objects/stack.h"

namespace {

enum : uint32_t
{
    kFlagShowBorder = 0x20,
};
constexpr uint8_t kExtraFlagHideFocusBorder = 0x04;
// Object states under which a pixel hit needs no pixel: the first without the second.
constexpr uint32_t kStateHitsWhole = 0x200000, kStateHitsPixels = 0x100000;

bool IsOpaque(const ZtImageBitmap* bitmap)
{
    for (uint32_t y = 0; y < bitmap->height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(bitmap->pixels) + size_t(y) * bitmap->stride);
        for (uint32_t x = 0; x < bitmap->width; ++x)
            if ((row[x] >> 24) != 255) return false;
    }
    return true;
}

} // namespace

bool ZtImage::LockBitmapShape(const ZtRectangle& rect, ZtPoint origin, ZtObjectShape& r_shape)
{
    // The pixels as they show, through the angle, scale and flips.
    ZtImageBitmap* bitmap = nullptr;
    if (!LockBitmapTransformed(true, true, nullptr, bitmap)) return false;
    r_shape = ZtObjectShape{};
    r_shape.rect = rect;
    r_shape.origin = origin;
    if (IsOpaque(bitmap)) {
        r_shape.kind = kZtObjectShapeSolid;
        r_shape.solid_rect =
            ZtRectangle{origin.x, origin.y, uint16_t(bitmap->width > 65535 ? 65535 : bitmap->width),
                        uint16_t(bitmap->height > 65535 ? 65535 : bitmap->height)};
        UnlockBitmap(bitmap);
        return true;
    }
    r_shape.kind = kZtObjectShapeMask;
    r_shape.bitmap = bitmap;
    r_shape.density = 1;
    return true;
}

bool ZtImage::LockShape(ZtObjectShape& r_shape)
{
    bool focus_border =
        (GetState() & kZtControlStateFocused) != 0 && (GetExtraFlags() & kExtraFlagHideFocusBorder) == 0;
    ZtRectangle rect = GetRect();
    // Without pixels to read (no content, picture data) the rectangle is the shape.
    if ((GetFlags() & kFlagShowBorder) != 0 || focus_border || m_rep == nullptr ||
        !LockBitmapShape(rect, ZtPoint{rect.x, rect.y}, r_shape))
        return ZtControl::LockShape(r_shape);
    return true;
}

void ZtImage::UnlockShape(ZtObjectShape& shape)
{
    if (shape.kind == kZtObjectShapeMask && shape.bitmap != nullptr) UnlockBitmap(shape.bitmap);
    shape.bitmap = nullptr;
}

double ZtImage::GetDeviceScale() const
{
    const ZtStack* stack = GetStack();
    if (stack == nullptr) return 1;
    ZtGAffineTransform device = stack->GetDeviceTransform();
    return std::max(std::fabs(double(device.a)), std::fabs(double(device.d)));
}

bool ZtImage::IntersectsRect(ZtRectangle rect)
{
    if (!ZtControl::IntersectsRect(rect)) return false;
    if (rect.width > 1 || rect.height > 1) return true;
    uint32_t state = GetState();
    if (m_rep == nullptr || (state & kZtControlStateSelected) != 0 ||
        ((state & kStateHitsWhole) != 0 && (state & kStateHitsPixels) == 0))
        return true;
    // The transform follows the rectangle, which may have changed since it was made.
    UpdateTransform();
    uint32_t frame_index = m_current_frame > 0 ? uint32_t(m_current_frame) : 0;
    ZtGImageFrame frame{};
    if (!m_rep->LockImageFrame(frame_index, GetDeviceScale(), frame)) return false;
    // The point in the content's pixels: back through the transform, then at the frame's density.
    ZtRectangle own = GetRect();
    double x = double(rect.x) - own.x, y = double(rect.y) - own.y;
    if (m_has_transform && ZtGAffineTransformIsInvertible(m_transform)) {
        ZtGAffineTransform back = ZtGAffineTransformInvert(m_transform);
        double bx = back.a * x + back.c * y + back.tx, by = back.b * x + back.d * y + back.ty;
        x = bx;
        y = by;
    }
    x = std::trunc(std::trunc(x) * frame.x_scale);
    y = std::trunc(std::trunc(y) * frame.y_scale);
    uint32_t pixel = 0;
    bool hit = x >= 0 && y >= 0 && x < double(ZtGImageGetWidth(frame.image)) &&
               y < double(ZtGImageGetHeight(frame.image)) &&
               ZtGImageGetPixel(frame.image, uint32_t(x), uint32_t(y), pixel) && (pixel >> 24) != 0;
    m_rep->UnlockImageFrame(frame_index, frame);
    return hit;
}
