// The button's hit shape: a button that shows nothing but its icon is hit where the icon has pixels;
// any other button is its rectangle.

#include "engine/controls/button.h"
#include "engine/controls/image.h"

namespace {

// Halves rounded down, also below zero.
int32_t HalfDown(int32_t value)
{
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

} // namespace

bool ZtButton::LockShape(ZtObjectShape& r_shape)
{
    uint32_t flags = GetFlags(), state = GetState();
    bool icon_only = (flags & kZtButtonFlagShowIcon) != 0 &&
                     (flags & (kZtButtonFlagShowName | kZtButtonFlagShadow | kZtButtonFlagOpaque |
                               kZtButtonFlagShowBorder)) == 0 &&
                     ((flags & kZtButtonFlagHiliteBorder) == 0 || (state & kZtButtonStateHilited) == 0) &&
                     ((flags & kZtButtonFlagArmBorder) == 0 || (state & kZtButtonStateArmed) == 0) &&
                     (state & kZtButtonStateFocused) == 0 && m_entry == nullptr;
    if (!icon_only) return ZtControl::LockShape(r_shape);

    r_shape = ZtObjectShape{};
    ZtRectangle rect = GetRect();
    r_shape.rect = rect;
    ZtImage* icon = UpdateIcon();
    if (icon == nullptr) {
        r_shape.kind = kZtObjectShapeEmpty;
        return true;
    }
    // The icon is centred in the area inside the margins.
    ZtRectangle icon_rect = icon->GetRect();
    int32_t x = rect.x + GetLeftMargin() +
                HalfDown(int32_t(rect.width) - GetLeftMargin() - GetRightMargin()) -
                HalfDown(icon_rect.width);
    int32_t y = rect.y + GetTopMargin() +
                HalfDown(int32_t(rect.height) - GetTopMargin() - GetBottomMargin()) -
                HalfDown(icon_rect.height);
    if (!icon->LockBitmapShape(rect, ZtPoint{int16_t(x), int16_t(y)}, r_shape)) {
        // An icon without pixels to read shows nothing to hit.
        r_shape = ZtObjectShape{};
        r_shape.rect = rect;
        r_shape.kind = kZtObjectShapeEmpty;
    }
    return true;
}

void ZtButton::UnlockShape(ZtObjectShape& shape)
{
    if (shape.kind == kZtObjectShapeMask && shape.bitmap != nullptr && m_icons != nullptr &&
        m_icons->current != nullptr)
        m_icons->current->UnlockBitmap(shape.bitmap);
    shape.bitmap = nullptr;
}
