// The appearance and state properties of objects: border, focus border, opacity, shadow, three-D
// look, ink, blend level and theme, and visibility, enabling, selection, traversal and
// selectability.

#include <algorithm>

#include "engine/core/engine_names.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/exec_tables.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "engine/objects/object.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

namespace {

// Each accessor here reads or changes one piece of an object's stored state, mostly a bit in
// m_flags or m_extra_flags or a narrow integer field. Setters store first and then redraw, and
// those built on ChangeFlags use its result to skip the redraw when nothing changed. Focus,
// selection and mouse state are brought into line in the same call, so a disabled object gives up
// the keyboard focus and a shown or hidden one has the mouse rechecked. The theme setters share
// AfterThemeChange, which recomputes a held font before redrawing.
enum : uint32_t
{
    kFlagShowBorder = 0x20,
    kFlagOpaque = 0x40,
    kFlagShadow = 0x80,
    kFlagThreeD = 0x100,
};

// Stored inverted: the set bit means the focus border is hidden, so an object whose extra flags
// are all zero shows it. The getter and setter both negate.
constexpr uint8_t kExtraFlagHideFocusBorder = 0x04;

// Relies on the numeric order of the chunk type constants, where everything from the group type
// upwards counts as a control. The casts to ZtControl in this file depend on this test, so a new
// type must be numbered on the correct side of the group type.
bool IsControl(const ZtObject* object)
{
    return object->GetType() >= kZtChunkTypeGroup;
}

} // namespace

void ZtObject::GetShowBorder(ZtExecContext&, bool& r_show)
{
    r_show = (m_flags & kFlagShowBorder) != 0;
}

void ZtObject::SetShowBorder(ZtExecContext&, bool show)
{
    // ChangeFlags reports whether the bit really flipped, so setting the value an object already
    // has costs no redraw.
    if (ChangeFlags(kFlagShowBorder, show)) RedrawStep();
}

void ZtObject::GetShowFocusBorder(ZtExecContext&, bool& r_show)
{
    r_show = (m_extra_flags & kExtraFlagHideFocusBorder) == 0;
}

void ZtObject::SetShowFocusBorder(ZtExecContext&, bool show)
{
    // The area drawn before the change, which may be larger than the one drawn after it.
    int32_t outset = GetEffectiveOutset();
    SetExtraFlagQuiet(kExtraFlagHideFocusBorder, !show);
    // The flag is stored even for a closed object or one that is not a control; only the redraw is
    // skipped.
    if (m_open_count == 0 || !IsControl(this)) return;
    // Insetting by a negative amount grows the rectangle, so an outset of 3 adds 3 on each side
    // and covers the border that was drawn there before.
    static_cast<ZtControl*>(this)->LayerRedrawOldRect(ZtUtilRectInset(m_rectangle, -outset));
}

void ZtObject::GetBorderWidth(ZtExecContext&, uint16_t& r_width)
{
    r_width = m_border_width;
}

void ZtObject::SetBorderWidth(ZtExecContext&, uint16_t width)
{
    // Only the low eight bits are kept, so widths up to 255 survive unchanged while 300 is stored
    // as 44.
    m_border_width = uint8_t(width);
    RedrawStep();
}

void ZtObject::GetOpaque(ZtExecContext&, bool& r_opaque)
{
    r_opaque = (m_flags & kFlagOpaque) != 0;
}

void ZtObject::SetOpaque(ZtExecContext&, bool opaque)
{
    if (ChangeFlags(kFlagOpaque, opaque)) RedrawStep();
}

void ZtObject::GetShadow(ZtExecContext&, void* r_shadow)
{
    ZtInterfaceShadowValue& shadow = *static_cast<ZtInterfaceShadowValue*>(r_shadow);
    // The answer is given as kind 1, a plain on or off in value; the distance is read separately
    // through GetShadowOffset.
    shadow.kind = 1;
    shadow.value = (m_flags & kFlagShadow) != 0 ? 1 : 0;
}

void ZtObject::SetShadow(ZtExecContext&, void* value)
{
    const ZtInterfaceShadowValue& shadow = *static_cast<const ZtInterfaceShadowValue*>(value);
    // Kind 0 carries an offset instead of a boolean: it turns the shadow on and stores the low
    // byte of the value as a signed number, so 4 stays 4 and 252 becomes -4.
    if (shadow.kind == 0) {
        m_flags |= kFlagShadow;
        m_shadow_offset = int8_t(uint8_t(shadow.value));
        return;
    }
    if (ChangeFlags(kFlagShadow, shadow.value != 0)) RedrawStep();
}

void ZtObject::GetShadowOffset(ZtExecContext&, int16_t& r_offset)
{
    r_offset = m_shadow_offset;
}

void ZtObject::SetShadowOffset(ZtExecContext&, int16_t offset)
{
    // The cast through uint8_t keeps the low byte and reads it as signed: -5 becomes 251 and then
    // -5 again, while 200 comes back as -56. Offsets from -128 to 127 are kept exactly.
    m_shadow_offset = int8_t(uint8_t(offset));
    RedrawStep();
}

void ZtObject::GetThreeD(ZtExecContext&, bool& r_threed)
{
    r_threed = (m_flags & kFlagThreeD) != 0;
}

void ZtObject::SetThreeD(ZtExecContext&, bool threed)
{
    if (ChangeFlags(kFlagThreeD, threed)) RedrawStep();
}

// ---- Visibility and enabling.

void ZtObject::GetVisible(ZtExecContext&, uint32_t, bool& r_visible)
{
    r_visible = IsVisible(false);
}

void ZtObject::GetEffectiveVisible(ZtExecContext&, uint32_t, bool& r_visible)
{
    r_visible = IsVisible(true);
}

void ZtObject::SetVisible(ZtExecContext&, uint32_t, bool visible)
{
    // An unchanged flag ends the call here, so neither the redraw nor the mouse recheck below runs
    // for a repeated setting.
    if (!ChangeFlags(kZtObjectFlagVisible, visible)) return;
    if (m_open_count != 0 && IsControl(this)) {
        ZtControl* control = static_cast<ZtControl*>(this);
        // The effective area does not depend on the visible flag.
        control->LayerRedrawVisibility(control->GetEffectiveRect());
    }

    // Finishing the change: a hidden object gives up the keyboard focus, its group follows, and the
    // mouse feels it appear or vanish under it.
    RecheckMouseAfterVisibility();
}

void ZtObject::GetInvisible(ZtExecContext&, uint32_t, bool& r_invisible)
{
    r_invisible = !IsVisible(false);
}

void ZtObject::GetEffectiveInvisible(ZtExecContext&, uint32_t, bool& r_invisible)
{
    r_invisible = !IsVisible(true);
}

void ZtObject::SetInvisible(ZtExecContext& context, uint32_t part_id, bool invisible)
{
    // Goes through SetVisible so that both properties share its redraw and mouse recheck.
    SetVisible(context, part_id, !invisible);
}

void ZtObject::GetEnabled(ZtExecContext&, uint32_t, bool& r_enabled)
{
    r_enabled = (m_flags & kZtObjectFlagDisabled) == 0;
}

void ZtObject::SetEnabled(ZtExecContext& context, uint32_t part_id, bool enabled)
{
    SetDisabled(context, part_id, !enabled);
}

void ZtObject::GetDisabled(ZtExecContext&, uint32_t, bool& r_disabled)
{
    r_disabled = (m_flags & kZtObjectFlagDisabled) != 0;
}

void ZtObject::SetDisabled(ZtExecContext&, uint32_t part_id, bool disabled)
{
    bool changed = ChangeFlags(kZtObjectFlagDisabled, disabled);
    // Tested apart from the changed result, so an object that was already disabled but still holds
    // the focus loses it too. The part id picks the card that is asked to drop the focus; without
    // a card the focus is left as it is.
    if (disabled && (m_state & kZtObjectStateKeyboardFocus) != 0) {
        ZtCard* card = GetCard(part_id);
        if (card != nullptr) card->KeyboardUnfocus();
    }
    // Comes after the focus has been dropped, so the redraw sees both changes.
    if (changed) RedrawStep();
}

// ---- Selection and traversal.

void ZtObject::GetSelected(ZtExecContext&, bool& r_selected)
{
    r_selected = (m_state & kZtObjectStateSelected) != 0;
}

void ZtObject::SetSelected(ZtExecContext& context, bool selected)
{
    // Asking for the current state does nothing, which keeps repeated settings from sending
    // "selectedObjectChanged" again.
    if (selected == ((m_state & kZtObjectStateSelected) != 0)) return;
    // The selection keeps the list "the selectedObjects" reads and sends "selectedObjectChanged".
    if (g_selection == nullptr) {
        // With no selection list in existence, the object's own bit is changed directly and the
        // message is sent from here.
        if (selected)
            Select();
        else
            Deselect();
        Message(ZtNAME("selectedObjectChanged"), nullptr);
        return;
    }
    if (selected) {
        if (!g_selection->Add(this, true)) context.SetStatus(kZtExecStatusError);
    } else {
        // A bit set without a place in the list (an object selected before it was loaded) clears too.
        Deselect();
        g_selection->Remove(this, true);
    }
}

void ZtObject::GetTraversalOn(ZtExecContext&, bool& r_on)
{
    r_on = (m_flags & kZtObjectFlagTraversal) != 0;
}

void ZtObject::SetTraversalOn(ZtExecContext&, bool on)
{
    bool changed = ChangeFlags(kZtObjectFlagTraversal, on);
    // Done even when the flag was already off, so a leftover focus bit is cleared by any call that
    // turns traversal off.
    if (!on) SetState(kZtObjectStateKeyboardFocus, false);
    if (changed) RedrawStep();
}

void ZtObject::GetInk(ZtExecContext&, int32_t& r_ink)
{
    r_ink = m_ink;
}

void ZtObject::SetInk(ZtExecContext&, int32_t ink)
{
    // Compares the narrowed value, because that is what gets stored: 0x105 counts as 5 and causes
    // no redraw on an object whose ink is 5.
    if (uint8_t(ink) == m_ink) return;
    m_ink = uint8_t(ink);
    RedrawStep();
}

void ZtObject::GetCantSelect(ZtExecContext&, bool& r_cant)
{
    r_cant = (m_extra_flags & kZtObjectExtraFlagCantSelect) != 0;
}

// Climbs from the object through its owners and answers true at the first one with the flag. A
// stack or clip reached as an owner ends the climb before its flag is read, so a control in a
// flagged group is unselectable but one in a flagged stack is not. The object itself is exempt
// from that stop, so a stack asked directly reports its own flag.
void ZtObject::GetEffectiveCantSelect(ZtExecContext&, bool& r_cant)
{
    r_cant = false;
    for (const ZtObject* object = this; object != nullptr; object = object->m_owner) {
        if (object != this) {
            uint32_t type = object->GetType();
            if (type == kZtChunkTypeStack || type == kZtChunkTypeAudioClip || type == kZtChunkTypeVideoClip) return;
        }
        if ((object->m_extra_flags & kZtObjectExtraFlagCantSelect) != 0) {
            r_cant = true;
            return;
        }
    }
}

void ZtObject::SetCantSelect(ZtExecContext&, bool cant)
{
    SetExtraFlagQuiet(kZtObjectExtraFlagCantSelect, cant);
    RedrawStep();
}

void ZtObject::GetBlendLevel(ZtExecContext&, uint16_t& r_level)
{
    r_level = m_blend_level;
}

void ZtObject::SetBlendLevel(ZtExecContext&, uint16_t level)
{
    // Clamped before narrowing, since 300 cut to eight bits would become 44 instead of 100. The
    // comparison below uses the clamped value, so setting 250 on an object already at 100 does
    // nothing.
    uint8_t stored = uint8_t(std::min<uint16_t>(level, 100));
    if (stored == m_blend_level) return;
    m_blend_level = stored;
    RedrawStep();
}

// ---- Theme.

namespace {

// Shared tail of the theme setters. The font is recomputed against the owner's font, or against
// none for an object without an owner, and only then is the object redrawn.
void AfterThemeChange(ZtObject* object)
{
    // Only an object that holds a font has one to recompute.
    ZtObject* owner = object->GetOwner();
    if (object->GetFont() != nullptr) object->RecomputeFonts(owner != nullptr ? owner->GetFont() : nullptr, true);
    object->RedrawStep();
}

} // namespace

void ZtObject::GetTheme(ZtExecContext&, int32_t& r_theme)
{
    r_theme = m_theme;
}

void ZtObject::GetEffectiveTheme(ZtExecContext&, int32_t& r_theme)
{
    r_theme = GetEffectiveTheme();
}

void ZtObject::SetTheme(ZtExecContext&, int32_t theme)
{
    m_theme = uint8_t(theme);
    // Runs on every call, even when the theme is the same as before.
    AfterThemeChange(this);
}

void ZtObject::GetThemeClassProperty(ZtExecContext&, int32_t& r_class)
{
    r_class = m_theme_class;
}

void ZtObject::GetEffectiveThemeClass(ZtExecContext&, int32_t& r_class)
{
    r_class = GetThemeClass();
}

void ZtObject::SetThemeClassProperty(ZtExecContext&, int32_t theme_class)
{
    m_theme_class = theme_class;
    AfterThemeChange(this);
}
