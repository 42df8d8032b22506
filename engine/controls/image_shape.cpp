// The image's hit shape: its displayed bitmap (solid when every pixel is opaque, else a mask), or its
// rectangle when a border, a focus border or the lack of pixels decides.

#include "engine/controls/image.h"
#include "engine/graphics/image/image_bitmap.h"

namespace {

enum : uint32_t
{
    kFlagShowBorder = 0x20,
};
constexpr uint8_t kExtraFlagHideFocusBorder = 0x04;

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
    ZtImageBitmap* bitmap = nullptr;
    if (!LockBitmap(bitmap)) return false;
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
