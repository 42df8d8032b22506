// The accessors behind the control property table, and the redraw steps that control setters end
// with.

#include "engine/core/geometry.h"
#include "engine/graphics/render/bitmap_effects.h"
#include "engine/objects/control.h"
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

void ZtControl::LayerRedrawEffectiveChange(ZtRectangle old_area)
{
    if (GetOpenCount() == 0) return;
    LayerInvalidateMove(old_area, true);
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->DirtyRect(ZtUtilRectUnion(old_area, GetEffectiveRect()));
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
    LayerRedrawEffectiveChange(old_area);
}
