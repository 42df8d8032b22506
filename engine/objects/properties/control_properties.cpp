// The accessors behind the control property table, the redraw steps that control setters end with,
// and the scrolling steps of the fields' and groups' scroll and scrollbar setters.

#include <algorithm>
#include <cstdint>

#include "engine/controls/scrollbar.h"
#include "engine/core/geometry.h"
#include "engine/graphics/render/bitmap_effects.h"
#include "engine/objects/control.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/tooltip.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

namespace {

// Stores control properties and brings the screen up to date with them. A setter changes its field
// and then calls one of the redraw steps, which invalidates the control's layer and marks an area
// of the stack dirty; the steps differ in the area they take and in when they do nothing. Setters
// that can change the area a control covers need its old area, taken before the change. Scrollbar
// setters change a flag first, and ApplyScrollbar then creates or destroys the scrollbar to match
// it.
enum : uint32_t
{
    kErrorContainerLayerMode = 743,
    kPropertyHScrollbar = 561,
    kPropertyVScrollbar = 562,
    // The bits of "hscrollbar" and "vscrollbar" in the flags of fields and groups.
    kFlagHScrollbar = 0x400000,
    kFlagVScrollbar = 0x800000,
};

// The step from one offset to another, held to the 32 bits a step has: the far ends of the range
// lie more than 32 bits apart, and a wrapped step would scroll the wrong way.
int32_t ScrollStep(int32_t from, int32_t to)
{
    // The subtraction is done in 64 bits. From -2000000000 to 2000000000 is 4000000000, which is
    // held to 2147483647; in 32 bits it would wrap to -294967296.
    return int32_t(std::clamp<int64_t>(int64_t(to) - from, INT32_MIN, INT32_MAX));
}

} // namespace

// ---- Redraw.

void ZtControl::LayerRedrawAll()
{
    // A control that is not open has nothing on screen, so setters may call this in any state.
    if (GetOpenCount() == 0) return;
    LayerInvalidateTiles(GetEffectiveRect());
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->DirtyRect(GetEffectiveRect());
}

// Call this after the change with the effective area from before it. The union covers both what
// was left and what is newly covered.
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
    // Effects can draw outside the given rectangle, so the area is widened to take in what they
    // paint.
    if (m_bitmap_effects != nullptr) rect = ZtBitmapEffectsComputeBounds(m_bitmap_effects, rect);
    LayerInvalidateTiles(rect);
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->DirtyRect(rect);
}

void ZtControl::LayerRedrawOutset(int32_t margin)
{
    if (!LayerRedrawWanted()) return;
    // A negative inset grows the rectangle: a margin of 3 makes a width of 100 into 106. Effects
    // are added after that, because they surround the grown shape.
    ZtRectangle grown = ZtUtilRectInset(GetRect(), -margin);
    if (m_bitmap_effects != nullptr) grown = ZtBitmapEffectsComputeBounds(m_bitmap_effects, grown);
    LayerInvalidateMove(grown, false);
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->DirtyRect(ZtUtilRectUnion(grown, GetEffectiveRect()));
}

// The new rectangle must already be in place, since it is read from the control while the old one
// comes from the caller.
void ZtControl::LayerNotifyRectChanged(const ZtRectangle& old_rect, bool force_full)
{
    if (!LayerRedrawWanted()) return;
    // The effective area grows the rectangle by the same amounts on each side whatever its place.
    ZtRectangle rect = GetRect();
    ZtRectangle effective = GetEffectiveRect();
    // Works out how far the effective area reaches beyond the rectangle. For a rectangle at 100,50
    // of 80 by 20 with an effective area at 95,45 of 92 by 32, left and top are 5, right and
    // bottom 7. An old rectangle at 10,10 of 40 by 20 then covered 5,5 with 52 by 32.
    int32_t left = rect.x - effective.x, top = rect.y - effective.y;
    int32_t right = int32_t(effective.width) - int32_t(rect.width) - left;
    int32_t bottom = int32_t(effective.height) - int32_t(rect.height) - top;
    // The sums are held at 0 or more before the cast, as a negative one would become a huge
    // unsigned size.
    ZtRectangle old_area = ZtUtilRectangleFromRectangle32(
        ZtGIntegerRectangle{int32_t(old_rect.x) - left, int32_t(old_rect.y) - top,
                            uint32_t(std::max(0, int32_t(old_rect.width) + left + right)),
                            uint32_t(std::max(0, int32_t(old_rect.height) + top + bottom))});
    // A new size changes the picture itself, so the layer is invalidated in full even if the
    // caller did not ask for it. A plain move leaves that to force_full.
    bool resized = old_rect.width != rect.width || old_rect.height != rect.height;
    LayerInvalidateMove(old_area, force_full || resized);
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->DirtyRect(ZtUtilRectUnion(old_area, effective));
}

void ZtControl::LayerRedrawVisibility(ZtRectangle old_area)
{
    // LayerRedrawWanted would not do here: it can be false for a control that has just been
    // hidden, and the area it left would stay on screen.
    if (GetOpenCount() == 0) return;
    ZtObject* owner = GetOwner();
    // Nothing shows inside a hidden group.
    if (!ShowsInvisibles() && owner != nullptr && owner->GetType() == kZtChunkTypeGroup && !owner->IsVisible(true))
        return;
    // A control that appeared covers its area now; one that vanished leaves the area it covered.
    bool shown = IsVisible(false) || ShowsInvisibles();
    ZtRectangle area = shown ? GetEffectiveRect() : old_area;
    // A control that appeared has no earlier area to clear, so an empty rectangle is passed as the
    // old one.
    LayerInvalidateMove(shown ? ZtRectangle{0, 0, 0, 0} : old_area, false);
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->DirtyRect(area);
}

void ZtControl::LayerRedrawContent()
{
    if (!LayerRedrawWanted()) return;
    // A scrolling group's sprite here covers its frame, not its whole content, and is not shifted
    // when the content scrolls: its tiles are drawn again like those of any other layer.
    ZtRectangle area = GetEffectiveRect();
    LayerInvalidateTiles(area);
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->DirtyRect(area);
}

bool ZtControl::LayerRedrawWanted() const
{
    // A sprite layer counts even while the control is hidden; other controls must be visible, or
    // invisibles must be showing.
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
    // x_margin refers to the control's own field. There is no test for an equal value, so setting
    // the same margin redraws too.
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
    // Form 0 means a single value for all sides, carried in left. The fields are set directly
    // rather than through the four setters, so there is one redraw instead of four.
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
// The accessors with a context forward to the plain setters above, which do the storing and
// redrawing.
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
    // Four equal margins are reported as form 0, so 8,8,8,8 reads back as a single value, while
    // 8,4,8,4 gives form 1 with all four. SetMargins accepts either result unchanged.
    bool same = m_left_margin == m_top_margin && m_left_margin == m_right_margin && m_left_margin == m_bottom_margin;
    margins = ZtMargins{same ? 0u : 1u, m_left_margin, m_top_margin, m_right_margin, m_bottom_margin};
}

void ZtControl::SetMargins(ZtExecContext&, void* margins)
{
    // The caller must pass a ZtMargins, since the void pointer carries no type to check.
    SetMargins(*static_cast<const ZtMargins*>(margins));
}

// ---- Tooltip.

void ZtControl::GetToolTip(ZtExecContext&, ZtStringRef& r_tooltip)
{
    // The caller gets a reference of its own and has to release it.
    r_tooltip = ZtRetain(GetTooltip());
}

void ZtControl::SetToolTip(ZtExecContext&, ZtStringRef tooltip)
{
    // The exact comparison tells apart tips that differ in case alone, so such a change is stored.
    if (ZtStringIsEqualTo(tooltip, GetTooltip(), kZtStringOptionCompareExact)) return;
    StoreTooltip(tooltip);
    // The tooltip window keeps its own copy of the tip of the control under the mouse: it takes the
    // new text at once (an open tip shows it, an armed one shows it when its delay passes).
    if (g_mouseControl == this && g_tooltip != nullptr) g_tooltip->SetTip(tooltip);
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
    // If the data cannot be decoded, the tip stays as it was.
    if (!ZtStringDecode(tooltip, kZtStringEncodingUTF16, false, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    StoreTooltip(text);
    // The decoded string was created here, so this method gives up its own reference once the tip
    // is stored.
    ZtValueRelease(text);
}

// ---- Layer mode.

void ZtControl::GetLayerMode(ZtExecContext&, int32_t& r_mode)
{
    r_mode = m_layer_mode;
}

void ZtControl::SetLayerMode(ZtExecContext& context, int32_t mode)
{
    // Scripts cannot choose the container mode. This test comes before the one for an equal mode,
    // so the error is thrown even if the control has that mode already.
    if (mode == kZtLayerModeContainer) {
        context.Throw(kErrorContainerLayerMode);
        return;
    }
    if (mode == m_layer_mode) return;
    m_layer_mode = uint8_t(mode);
    // The layer is marked dirty before the redraw, so the new mode is already flagged when the
    // layer is invalidated.
    m_layer_dirty = true;
    LayerRedrawAll();
}

void ZtControl::GetEffectiveLayerMode(ZtExecContext&, int32_t& r_mode)
{
    // Answers the mode computed for the control, which may differ from the stored one that
    // GetLayerMode returns.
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
    // This must be read before the set, because effects are part of the effective area. Removing
    // one shrinks that area, and what it had painted outside would not be redrawn.
    ZtRectangle old_area = GetEffectiveRect();
    bool changed = false;
    if (!ZtBitmapEffectsSetProperty(context, m_bitmap_effects, key, property, value, changed)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // An equal value costs no redraw.
    if (!changed) return;
    m_layer_dirty = true;
    LayerRedrawOldRect(old_area);
}

// ---- Scrolling.

void ZtControl::ApplyHScroll(ZtExecContext& context, int32_t old_offset, int32_t new_offset)
{
    if (GetOpenCount() == 0) return;
    // SetHScroll takes a step rather than an offset: going from 40 to 100 passes 60.
    if (!SetHScroll(ScrollStep(old_offset, new_offset), true)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The scrollbars are reset after the scroll succeeds; a failure returns first and leaves them
    // alone.
    ResetScrollbars(true);
}

void ZtControl::ApplyVScroll(ZtExecContext& context, int32_t old_offset, int32_t new_offset)
{
    if (GetOpenCount() == 0) return;
    // Steps are signed, so scrolling back from 100 to 40 passes -60.
    if (!SetVScroll(ScrollStep(old_offset, new_offset), true)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ResetScrollbars(true);
}

// Makes the scrollbar match its flag, which the caller must have changed already. A set flag
// without a scrollbar creates one, a cleared flag with one destroys it, and otherwise nothing is
// made or removed. r_thickness is written just when a new scrollbar is opened, so the caller has
// to give it a starting value.
void ZtControl::ApplyScrollbar(ZtExecContext& context, bool vertical, ZtScrollbar*& x_scrollbar,
                               uint16_t& r_thickness)
{
    SetLayerDirty(true);
    if ((GetFlags() & (vertical ? kFlagVScrollbar : kFlagHScrollbar)) == 0) {
        ZtScrollbar* old = x_scrollbar;
        if (old == nullptr) return;
        // The caller's pointer is cleared and the link to this control cut before the delete, so
        // neither leads to a destroyed scrollbar.
        x_scrollbar = nullptr;
        old->SetLinkedControl(nullptr);
        delete old;
        if (GetOpenCount() > 0) LayoutScrollbars();
        return;
    }
    if (x_scrollbar != nullptr) return;
    ZtScrollbar* scrollbar = ZtScrollbarMakeEmbedded(this);
    if (scrollbar == nullptr) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The pointer is stored before the zero step below, so that the scroll limits can take the new
    // scrollbar into account.
    x_scrollbar = scrollbar;
    if (GetOpenCount() == 0) return;
    // A zero step brings the offset back within what the new scrollbar lets the control show.
    if (vertical)
        SetVScroll(0, true);
    else
        SetHScroll(0, true);
    // The scrollbar is opened as many times as the control is: an open count of 2 opens it twice,
    // which keeps later closes in balance.
    for (uint32_t i = 0; i < GetOpenCount(); ++i)
        scrollbar->Open();
    ZtRectangle rect = scrollbar->GetRect();
    // Thickness is measured across the bar: the width of a vertical one, the height of a
    // horizontal one.
    r_thickness = vertical ? rect.width : rect.height;
    LayoutScrollbars();
}

void ZtControl::ApplyHScrollbar(ZtExecContext& context, ZtScrollbar*& x_scrollbar, uint16_t& r_height)
{
    ApplyScrollbar(context, false, x_scrollbar, r_height);
}

void ZtControl::ApplyVScrollbar(ZtExecContext& context, ZtScrollbar*& x_scrollbar, uint16_t& r_width)
{
    ApplyScrollbar(context, true, x_scrollbar, r_width);
}

bool ZtControl::SetScrollbarProperty(ZtExecContext& context, uint32_t property, bool on, ZtScrollbar*& x_scrollbar)
{
    // Only the two scrollbar properties name a scrollbar.
    if (property != kPropertyHScrollbar && property != kPropertyVScrollbar) return false;
    bool vertical = property == kPropertyVScrollbar;
    // A false result ends the call before any scrollbar is made or destroyed.
    if (!ChangeFlags(vertical ? kFlagVScrollbar : kFlagHScrollbar, on)) return false;
    // The thickness is needed for the call but not passed on to the caller.
    uint16_t thickness = 0;
    ApplyScrollbar(context, vertical, x_scrollbar, thickness);
    // True says that the flag was changed, even if creating the scrollbar failed; that failure
    // shows in the context's status.
    return true;
}

// x_width is the caller's own field and has to be stored first, so that the layout that follows
// can use the new width.
void ZtControl::ApplyScrollbarWidth(ZtExecContext&, uint16_t& x_width, uint16_t width)
{
    x_width = width;
    LayoutScrollbars();
}
