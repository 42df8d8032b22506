// The accessors behind the control property table, and the redraw steps that control setters end
// with.

#include <algorithm>

#include "engine/core/geometry.h"
#include "engine/graphics/render/bitmap_effects.h"
#include "engine/objects/control.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

namespace {

enum : uint32_t
{
    kErrorContainerLayerMode = 743,
};

} // namespace

// ---- Redraw.

void ZtControl::LayerRedrawAll()
{
    if (GetOpenCount() == 0) return;
    LayerInvalidateTiles(GetEffectiveRect());
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->DirtyRect(GetEffectiveRect());
}

void ZtControl::LayerRedrawOldRect(ZtRectangle old_area)
{
    if (GetOpenCount() == 0) return;
    LayerInvalidateMove(old_area, true);
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->DirtyRect(ZtUtilRectUnion(old_area, GetEffectiveRect()));
}

void ZtControl::LayerRedrawRect(ZtRectangle rect)
{
    if (!LayerRedrawWanted()) return;
    if (m_bitmap_effects != nullptr) rect = ZtBitmapEffectsComputeBounds(m_bitmap_effects, rect);
    LayerInvalidateTiles(rect);
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->DirtyRect(rect);
}

void ZtControl::LayerRedrawOutset(int32_t margin)
{
    if (!LayerRedrawWanted()) return;
    ZtRectangle grown = ZtUtilRectInset(GetRect(), -margin);
    if (m_bitmap_effects != nullptr) grown = ZtBitmapEffectsComputeBounds(m_bitmap_effects, grown);
    LayerInvalidateMove(grown, false);
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->DirtyRect(ZtUtilRectUnion(grown, GetEffectiveRect()));
}

void ZtControl::LayerNotifyRectChanged(const ZtRectangle& old_rect, bool force_full)
{
    if (!LayerRedrawWanted()) return;
    // The effective area grows the rectangle by the same amounts on each side whatever its place.
    ZtRectangle rect = GetRect();
    ZtRectangle effective = GetEffectiveRect();
    int32_t left = rect.x - effective.x, top = rect.y - effective.y;
    int32_t right = int32_t(effective.width) - int32_t(rect.width) - left;
    int32_t bottom = int32_t(effective.height) - int32_t(rect.height) - top;
    ZtRectangle old_area = ZtUtilRectangleFromRectangle32(
        ZtGIntegerRectangle{int32_t(old_rect.x) - left, int32_t(old_rect.y) - top,
                            uint32_t(std::max(0, int32_t(old_rect.width) + left + right)),
                            uint32_t(std::max(0, int32_t(old_rect.height) + top + bottom))});
    bool resized = old_rect.width != rect.width || old_rect.height != rect.height;
    LayerInvalidateMove(old_area, force_full || resized);
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->DirtyRect(ZtUtilRectUnion(old_area, effective));
}

void ZtControl::LayerRedrawVisibility(ZtRectangle old_area)
{
    if (GetOpenCount() == 0) return;
    ZtObject* owner = GetOwner();
    // Nothing shows inside a hidden group.
    if (!ShowsInvisibles() && owner != nullptr && owner->GetType() == kZtChunkTypeGroup && !owner->IsVisible(true))
        return;
    // A control that appeared covers its area now; one that vanished leaves the area it covered.
    bool shown = IsVisible(false) || ShowsInvisibles();
    ZtRectangle area = shown ? GetEffectiveRect() : old_area;
    LayerInvalidateMove(shown ? ZtRectangle{0, 0, 0, 0} : old_area, false);
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->DirtyRect(area);
}

bool ZtControl::LayerRedrawWanted() const
{
    return GetOpenCount() != 0 &&
           ((m_layer_flags & kZtLayerFlagSprite) != 0 || IsVisible(false) || ShowsInvisibles());
}

void ZtControl::RedrawIfOpen()
{
    LayerRedrawAll();
}

// ---- Margins.

void ZtControl::StoreMargin(int16_t& x_margin, int16_t value)
{
    x_margin = value;
    LayerRedrawAll();
}
void ZtControl::SetLeftMargin(int16_t value)
{
    StoreMargin(m_left_margin, value);
}
void ZtControl::SetRightMargin(int16_t value)
{
    StoreMargin(m_right_margin, value);
}
void ZtControl::SetTopMargin(int16_t value)
{
    StoreMargin(m_top_margin, value);
}
void ZtControl::SetBottomMargin(int16_t value)
{
    StoreMargin(m_bottom_margin, value);
}

void ZtControl::SetMargins(const ZtMargins& margins)
{
    if (margins.form == 0) {
        m_left_margin = m_right_margin = m_top_margin = m_bottom_margin = margins.left;
    } else {
        m_left_margin = margins.left;
        m_top_margin = margins.top;
        m_right_margin = margins.right;
        m_bottom_margin = margins.bottom;
    }
    LayerRedrawAll();
}

void ZtControl::GetLeftMargin(ZtExecContext&, int16_t& r_margin)
{
    r_margin = m_left_margin;
}
void ZtControl::GetRightMargin(ZtExecContext&, int16_t& r_margin)
{
    r_margin = m_right_margin;
}
void ZtControl::GetTopMargin(ZtExecContext&, int16_t& r_margin)
{
    r_margin = m_top_margin;
}
void ZtControl::GetBottomMargin(ZtExecContext&, int16_t& r_margin)
{
    r_margin = m_bottom_margin;
}
void ZtControl::SetLeftMargin(ZtExecContext&, int16_t margin)
{
    SetLeftMargin(margin);
}
void ZtControl::SetRightMargin(ZtExecContext&, int16_t margin)
{
    SetRightMargin(margin);
}
void ZtControl::SetTopMargin(ZtExecContext&, int16_t margin)
{
    SetTopMargin(margin);
}
void ZtControl::SetBottomMargin(ZtExecContext&, int16_t margin)
{
    SetBottomMargin(margin);
}

void ZtControl::GetMargins(ZtExecContext&, void* r_margins)
{
    ZtMargins& margins = *static_cast<ZtMargins*>(r_margins);
    bool same = m_left_margin == m_top_margin && m_left_margin == m_right_margin && m_left_margin == m_bottom_margin;
    margins = ZtMargins{same ? 0u : 1u, m_left_margin, m_top_margin, m_right_margin, m_bottom_margin};
}

void ZtControl::SetMargins(ZtExecContext&, void* margins)
{
    SetMargins(*static_cast<const ZtMargins*>(margins));
}

// ---- Tooltip.

void ZtControl::GetToolTip(ZtExecContext&, ZtStringRef& r_tooltip)
{
    r_tooltip = ZtRetain(GetTooltip());
}

void ZtControl::SetToolTip(ZtExecContext&, ZtStringRef tooltip)
{
    if (ZtStringIsEqualTo(tooltip, GetTooltip(), kZtStringOptionCompareExact)) return;
    // The tooltip window shows the tip of the control under the mouse when its delay passes, so the
    // new text is what it shows next.
    StoreTooltip(tooltip);
}

void ZtControl::GetUnicodeToolTip(ZtExecContext& context, ZtDataRef& r_tooltip)
{
    r_tooltip = nullptr;
    if (!ZtStringEncode(GetTooltip(), kZtStringEncodingUTF16, false, r_tooltip)) {
        r_tooltip = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtControl::SetUnicodeToolTip(ZtExecContext& context, ZtDataRef tooltip)
{
    ZtStringRef text = nullptr;
    if (!ZtStringDecode(tooltip, kZtStringEncodingUTF16, false, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    StoreTooltip(text);
    ZtValueRelease(text);
}

// ---- Layer mode.

void ZtControl::GetLayerMode(ZtExecContext&, int32_t& r_mode)
{
    r_mode = m_layer_mode;
}

void ZtControl::SetLayerMode(ZtExecContext& context, int32_t mode)
{
    if (mode == kZtLayerModeContainer) {
        context.Throw(kErrorContainerLayerMode);
        return;
    }
    if (mode == m_layer_mode) return;
    m_layer_mode = uint8_t(mode);
    m_layer_dirty = true;
    LayerRedrawAll();
}

void ZtControl::GetEffectiveLayerMode(ZtExecContext&, int32_t& r_mode)
{
    r_mode = ComputeLayerMode(false);
}

// ---- Bitmap effects.

void ZtControl::GetBitmapEffectProperty(ZtExecContext& context, uint32_t property, ZtNameRef key,
                                        ZtExecValue& r_value)
{
    if (!ZtBitmapEffectsGetProperty(context, m_bitmap_effects, key, property, r_value))
        context.SetStatus(kZtExecStatusError);
}

void ZtControl::SetBitmapEffectProperty(ZtExecContext& context, uint32_t property, ZtNameRef key,
                                        const ZtExecValue& value)
{
    ZtRectangle old_area = GetEffectiveRect();
    bool changed = false;
    if (!ZtBitmapEffectsSetProperty(context, m_bitmap_effects, key, property, value, changed)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    if (!changed) return;
    m_layer_dirty = true;
    LayerRedrawOldRect(old_area);
}
