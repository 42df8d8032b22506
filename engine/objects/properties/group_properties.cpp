// The group's property accessors: behaviours, the label, scrolling and scrollbars, the minimum and
// bounding rectangles, the shared and background rules, and the lists of the cards that place the
// group and of its controls; and the group's overrides of the object and control setters.

#include "engine/controls/button.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/properties/property_lists.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"

namespace {

// 721 is thrown when a nested group, or a group in a stack that is editing a group, is made shared
// or a background. 722 is thrown when sharing is turned off for a group that is not placed on
// exactly one card. The type number is what IsNested compares the owner's type with.
enum : uint32_t
{
    kErrorNestedShared = 721,
    kErrorSharedPlacement = 722,
    kGroupType = 47,
};

// Compares field by field, which lets SetBoundingBox skip the scrollbar reset and the redraw when
// the same rectangle is set again.
bool SameRect(const ZtRectangle& a, const ZtRectangle& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

// True only when the direct owner is itself a group. A group without an owner counts as not
// nested.
bool ZtGroup::IsNested() const
{
    return GetOwner() != nullptr && GetOwner()->GetType() == kGroupType;
}

// The property reads as true whatever was written to it, since the setter below accepts a value
// and drops it without an error.
void ZtGroup::GetShowPict(ZtExecContext&, bool& r_on)
{
    r_on = true;
}

void ZtGroup::SetShowPict(ZtExecContext&, bool) {}

// Turning the rule on also turns tab group behaviour on, but turning it off leaves that flag as it
// is.
void ZtGroup::SetRadioBehavior(ZtExecContext&, bool on)
{
    // The flag has to change before the loop, because SetRadioHilite returns at once while the
    // radio flag is clear. With on false the loop therefore alters no hilite.
    bool changed = ChangeFlags(kZtGroupFlagRadioBehavior, on);
    // A radio cluster is one stop of keyboard traversal.
    if (on) ChangeFlags(kZtGroupFlagTabGroupBehavior, true);
    // The pressed and the focused member are the candidates for the one button left hilited.
    // Either pointer may be null, and the type test must come before the cast to ZtButton.
    for (ZtControl* member : {m_mouse_child, m_focused_child})
        if (member != nullptr && member->GetType() == kZtChunkTypeButton)
            SetRadioHilite(nullptr, static_cast<ZtButton*>(member));
    if (changed) RedrawIfOpen();
}

// ---- The radio rule and the hilited button.

namespace {

// The type is tested first, so button flag bits are read from buttons alone. The family is a field
// under a mask and is compared as a whole, not tested as a single bit.
bool IsRadioButton(const ZtControl* control)
{
    return control->GetType() == kZtChunkTypeButton &&
           (control->GetFlags() & kZtButtonFamilyMask) == kZtButtonFamilyRadio;
}

// The card a part id names: the stack's current card for 0.
ZtCard* CardOfPart(const ZtObject* object, uint32_t part_id)
{
    // An object outside a stack has no card, so callers must be ready to pass null on.
    ZtStack* stack = object->GetStack();
    if (stack == nullptr) return nullptr;
    if (part_id == 0) return stack->GetCard();
    ZtCard* card = stack->GetCardById(part_id);
    // An id that names no card falls back to the current card and raises no error.
    return card != nullptr ? card : stack->GetCard();
}

// Calls `visit` with each member button in order and its number among the buttons (from 1) until
// it answers false.
template <typename Visit> void ForEachButton(ZtControl* controls, Visit visit)
{
    // The controls form a ring, so the walk ends on coming back to the head, and a null head means
    // no visits. The head must stay in the ring while the walk runs.
    ZtControl* child = controls;
    uint32_t number = 0;
    while (child != nullptr) {
        // The successor is read before the visit, so the walk does not depend on the child's link
        // afterwards.
        ZtControl* next = static_cast<ZtControl*>(child->Next());
        // The number goes up for buttons alone, because && skips the increment for other types.
        // For a field, a button, a field and a button, the visits get 1 and 2.
        if (child->GetType() == kZtChunkTypeButton && !visit(static_cast<ZtButton*>(child), ++number)) return;
        if (next == controls) return;
        child = next;
    }
}

} // namespace

// Makes the given button the single hilited radio button on that card. Without the radio flag,
// without a button, or with a button of another family, it does nothing.
void ZtGroup::SetRadioHilite(ZtCard* card, ZtButton* button)
{
    if ((GetFlags() & kZtGroupFlagRadioBehavior) == 0 || button == nullptr || !IsRadioButton(button)) return;
    // The rectangle test is half open: with x 10 and width 20, positions 10 to 29 are inside and
    // 30 is not.
    ZtPoint mouse = GetLastMousePosition();
    ZtRectangle rect = button->GetRect();
    // Only a button that hilites itself when pressed is hilited by a press.
    bool pressed_inside = (button->GetFlags() & kZtButtonFlagAutoHilite) != 0 &&
                          (button->GetState() & kZtButtonStateArmed) != 0 && mouse.x >= rect.x &&
                          mouse.y >= rect.y && mouse.x < rect.x + rect.width &&
                          mouse.y < rect.y + rect.height;
    // A button that is neither hilited nor being pressed has no claim, so the other buttons keep
    // their hilites.
    if (!button->GetHilite(card) && !pressed_inside) return;
    // A press settles here: the button pressed is the one left hilited.
    if (!button->GetHilite(card)) button->SetHiliteAndRedraw(card, 1);
    // The chosen button is hilited before the others are cleared. Buttons outside the radio family
    // are passed over and keep their state.
    ForEachButton(m_controls, [&](ZtButton* other, uint32_t) {
        if (other != button && IsRadioButton(other)) other->SetHiliteAndRedraw(card, 0);
        return true;
    });
}

// Returns the first hilited button in ring order, or null. It does not ask for the radio family,
// so a hilited button of another kind counts as well.
ZtButton* ZtGroup::GetHilitedButton(ZtCard* card)
{
    ZtButton* hilited = nullptr;
    ForEachButton(m_controls, [&](ZtButton* button, uint32_t) {
        // A press the group passed on has not settled the hilite yet.
        bool pressing = button == m_mouse_child && (button->GetState() & kZtButtonStatePressed) != 0;
        // Answering true moves on to the next button; answering false ends the walk at the first
        // match.
        if (pressing || !button->GetHilite(card)) return true;
        hilited = button;
        return false;
    });
    return hilited;
}

// Forgets a press in progress. With m_mouse_child null, GetHilitedButton no longer leaves out the
// member that was being pressed.
void ZtGroup::ClearPress()
{
    SetState(kZtControlStateButtonDown | kZtControlStateHScrollCapture | kZtControlStateVScrollCapture, false);
    m_pressed = 0;
    m_mouse_child = nullptr;
}

// Finds the button first, then walks again to turn the pointer into its number among the buttons.
// When nothing is hilited the pointer is null, no button matches it, and the result stays 0.
void ZtGroup::GetHilitedButton(ZtExecContext&, uint32_t part_id, int16_t& r_number)
{
    ZtButton* hilited = GetHilitedButton(CardOfPart(this, part_id));
    r_number = 0;
    ForEachButton(m_controls, [&](ZtButton* button, uint32_t number) {
        if (button != hilited) return true;
        r_number = int16_t(number);
        return false;
    });
}

// Sets the hilite of each member button, whatever its family and whether or not the radio flag is
// on. A number that matches no button, such as 0 or one past the last, clears them all.
void ZtGroup::SetHilitedButton(ZtExecContext&, uint32_t part_id, int16_t number)
{
    ZtCard* card = CardOfPart(this, part_id);
    ForEachButton(m_controls, [&](ZtButton* button, uint32_t n) {
        button->SetHiliteAndRedraw(card, int32_t(n) == number ? 1 : 0);
        return true;
    });
}

// Answers 0 when no button is hilited; otherwise the id is narrowed to 16 bits.
void ZtGroup::GetHilitedButtonId(ZtExecContext&, uint32_t part_id, int16_t& r_id)
{
    ZtButton* hilited = GetHilitedButton(CardOfPart(this, part_id));
    r_id = hilited != nullptr ? int16_t(hilited->GetId()) : 0;
}

// Works like the setter by number, but matches on the button's id. An id that belongs to no member
// button leaves none hilited.
void ZtGroup::SetHilitedButtonId(ZtExecContext&, uint32_t part_id, int16_t id)
{
    ZtCard* card = CardOfPart(this, part_id);
    ForEachButton(m_controls, [&](ZtButton* button, uint32_t) {
        button->SetHiliteAndRedraw(card, int32_t(button->GetId()) == id ? 1 : 0);
        return true;
    });
}

// The string is retained, so the caller receives a reference it must release. No hilited button
// and a hilited button without a name both give the empty string.
void ZtGroup::GetHilitedButtonName(ZtExecContext&, uint32_t part_id, ZtStringRef& r_name)
{
    ZtButton* hilited = GetHilitedButton(CardOfPart(this, part_id));
    ZtNameRef name = hilited != nullptr ? hilited->GetName() : nullptr;
    r_name = ZtRetain(name != nullptr ? ZtNameGetString(name) : kZtEmptyString);
}

void ZtGroup::SetHilitedButtonName(ZtExecContext& context, uint32_t part_id, ZtStringRef name)
{
    ZtNameRef key = nullptr;
    // The name is created before any button is touched, so a failure sets the error status and
    // leaves the hilites as they were.
    if (!ZtNameCreate(name, key)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtCard* card = CardOfPart(this, part_id);
    // Buttons that share the name are all hilited; reading the property back then reports the
    // first of them.
    ForEachButton(m_controls, [&](ZtButton* button, uint32_t) {
        button->SetHiliteAndRedraw(card, button->HasName(key) ? 1 : 0);
        return true;
    });
    // The key is needed by HasName throughout the walk and can be released only after it.
    ZtValueRelease(key);
}

void ZtGroup::SetShowName(ZtExecContext&, bool on)
{
    // Setting the value already held ends here, with no layout and no redraw.
    if (!ChangeFlags(kZtGroupFlagShowName, on)) return;
    if (ComputeRect(false)) RedrawIfOpen();
}

// ---- Label.

void ZtGroup::GetLabelProperty(ZtExecContext&, ZtStringRef& r_label)
{
    // The caller gets its own reference and must release it.
    r_label = ZtRetain(GetLabel());
}

void ZtGroup::SetLabelProperty(ZtExecContext&, ZtStringRef label)
{
    // The new string is retained before the old one is released, so setting the label to the
    // string it already holds cannot free it. Null is stored as the empty string.
    ZtStringRef kept = ZtRetain(label != nullptr ? label : kZtEmptyString);
    ZtValueRelease(m_label);
    m_label = kept;
    // Records that a label was set, even when its text is empty.
    ChangeFlags(kZtGroupFlagHasLabel, true);
    RedrawIfOpen();
}

void ZtGroup::GetUnicodeLabel(ZtExecContext& context, ZtDataRef& r_label)
{
    // The output is null both before the call and after a failed encoding, so the caller never
    // sees a partial result along with the error status.
    r_label = nullptr;
    if (!ZtStringEncode(GetLabel(), kZtStringEncodingUTF16, false, r_label)) {
        r_label = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtGroup::SetUnicodeLabel(ZtExecContext& context, ZtDataRef label)
{
    ZtStringRef text = nullptr;
    // Decoding comes before the old label is released, so data that cannot be decoded leaves the
    // label as it was. On success the new reference passes to m_label without another retain.
    if (!ZtStringDecode(label, kZtStringEncodingUTF16, false, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtValueRelease(m_label);
    m_label = text;
}

// ---- Scrolling.

void ZtGroup::GetHScrollProperty(ZtExecContext&, int32_t& r_scroll)
{
    r_scroll = m_hscroll;
}

// SetHScroll takes a step while ApplyHScroll takes the old and new offsets. From 30 to 100 the
// closed path passes 70. The subtraction is done in 64 bits because the difference of two 32-bit
// values can overflow.
void ZtGroup::SetHScrollProperty(ZtExecContext& context, int32_t scroll)
{
    // A closed group takes the offset too: its members move while it is off screen.
    if (GetOpenCount() == 0)
        SetHScroll(int32_t(int64_t(scroll) - m_hscroll), false);
    else
        ApplyHScroll(context, m_hscroll, scroll);
}

void ZtGroup::GetVScrollProperty(ZtExecContext&, int32_t& r_scroll)
{
    r_scroll = m_vscroll;
}

// The vertical twin of SetHScrollProperty: going from 50 to 20 on a closed group passes a step of
// -30.
void ZtGroup::SetVScrollProperty(ZtExecContext& context, int32_t scroll)
{
    if (GetOpenCount() == 0)
        SetVScroll(int32_t(int64_t(scroll) - m_vscroll), false);
    else
        ApplyVScroll(context, m_vscroll, scroll);
}

void ZtGroup::SetUnboundedHScroll(ZtExecContext&, bool on)
{
    // The flag changes first, so the zero step that follows already runs under the bounded rule.
    bool changed = ChangeFlags(kZtGroupFlagUnboundedHScroll, on);
    // Bounded again: a zero step brings the scroll back within the controls' area.
    if (GetOpenCount() > 0 && !on) SetHScroll(0, true);
    if (changed) RedrawIfOpen();
}

void ZtGroup::SetUnboundedVScroll(ZtExecContext&, bool on)
{
    bool changed = ChangeFlags(kZtGroupFlagUnboundedVScroll, on);
    // A closed group skips this step and merely keeps the new flag.
    if (GetOpenCount() > 0 && !on) SetVScroll(0, true);
    if (changed) RedrawIfOpen();
}

namespace {

// The same numbers as the two scrollbar rows of the group property table; they tell
// SetScrollbarProperty which bar is meant.
enum : uint32_t
{
    kZtGroupPropertyHScrollbar = 561,
    kZtGroupPropertyVScrollbar = 562,
};

} // namespace

void ZtGroup::SetHScrollbarProperty(ZtExecContext& context, bool on)
{
    // When this answers false, layout, scroll and redraw are all skipped.
    if (!SetScrollbarProperty(context, kZtGroupPropertyHScrollbar, on, m_hscrollbar)) return;
    LayoutScrollbars();
    // A step of zero keeps the requested offset but runs the scroll code again, after the bars
    // have been laid out.
    SetHScroll(0, false);
    RedrawIfOpen();
}

void ZtGroup::SetVScrollbarProperty(ZtExecContext& context, bool on)
{
    if (!SetScrollbarProperty(context, kZtGroupPropertyVScrollbar, on, m_vscrollbar)) return;
    LayoutScrollbars();
    SetVScroll(0, false);
    RedrawIfOpen();
}

void ZtGroup::GetScrollbarWidthProperty(ZtExecContext&, int16_t& r_width)
{
    // The width is kept unsigned and exchanged as a signed 16-bit value, so 40000 reads as -25536,
    // and writing -25536 gives 40000 again.
    r_width = int16_t(m_scrollbar_width);
}

void ZtGroup::SetScrollbarWidthProperty(ZtExecContext& context, int16_t width)
{
    // Both sides are compared as unsigned, so an equal width is recognised above 32767 too.
    if (uint16_t(width) == m_scrollbar_width) return;
    ApplyScrollbarWidth(context, m_scrollbar_width, uint16_t(width));
    RedrawIfOpen();
}

// ---- Rectangles.

void ZtGroup::GetFormattedRect(ZtExecContext&, ZtRectangle& r_rect)
{
    // This is the area of the contents, not the group's own rectangle as GetRect gives it.
    r_rect = m_content_rect;
}

// The pointer works in both directions. The caller passes in storage for a rectangle; it is filled
// when a bounding rectangle is set, and the pointer becomes null when none is.
void ZtGroup::GetBoundingBox(ZtExecContext&, ZtRectangle*& x_rect)
{
    if ((GetFlags() & kZtGroupFlagBoundingRect) == 0)
        x_rect = nullptr;
    else
        *x_rect = m_content_rect;
}

void ZtGroup::SetBoundingBox(ZtExecContext&, const ZtRectangle* rect)
{
    if (rect != nullptr) {
        // Compared before the assignment, since afterwards the two would always be equal.
        bool changed = !SameRect(*rect, m_content_rect);
        if (changed) {
            m_content_rect = *rect;
            ResetScrollbars(false);
        }
        // Set even when the rectangle equals the current one, because that still turns the present
        // content area into an explicit bounding rectangle.
        ChangeFlags(kZtGroupFlagBoundingRect, true);
        if (changed) RedrawIfOpen();
    } else {
        // Null removes the bounding rectangle. The flag is cleared before ComputeRect so that the
        // computation no longer sees it.
        ChangeFlags(kZtGroupFlagBoundingRect, false);
        if (ComputeRect(false)) RedrawIfOpen();
    }
}

void ZtGroup::GetBackSize(ZtExecContext&, ZtPoint& r_size)
{
    ZtRectangle rect = GetRect();
    r_size = ZtPoint{int16_t(rect.width), int16_t(rect.height)};
}

void ZtGroup::SetBackSize(ZtExecContext&, ZtPoint size)
{
    // Starts from the current rectangle, so the position is kept and just the size changes.
    ZtRectangle rect = GetRect();
    rect.width = uint16_t(size.x);
    rect.height = uint16_t(size.y);
    LayerSetRect(rect, true);
}

void ZtGroup::GetSelectGroupedControls(ZtExecContext&, bool& r_on)
{
    // The flag stores the opposite of the property: a clear flag reads as true, and the setter
    // negates in the same way.
    r_on = (GetFlags() & kZtGroupFlagNoSelectGrouped) == 0;
}

void ZtGroup::SetSelectGroupedControls(ZtExecContext&, bool on)
{
    ChangeFlags(kZtGroupFlagNoSelectGrouped, !on);
}

// ---- Background and shared behaviour.

void ZtGroup::GetBackgroundBehavior(ZtExecContext&, bool& r_on)
{
    r_on = IsBackground();
}

void ZtGroup::SetBackgroundBehavior(ZtExecContext& context, bool on)
{
    // The flag is changed before the checks and put back if they fail. Turning the behaviour off
    // stops after this and leaves the shared flag alone.
    ChangeFlags(kZtGroupFlagGroupOnly, !on);
    if (!on) return;
    ZtStack* stack = GetStack();
    if (IsNested() || (stack != nullptr && stack->IsEditingGroup())) {
        // A background cannot sit inside another group, nor be made while a group is edited.
        ChangeFlags(kZtGroupFlagGroupOnly, true);
        context.Throw(kErrorNestedShared);
        return;
    }
    // A background is also shared, so both flags are set once the checks have passed.
    ChangeFlags(kZtGroupFlagShared, true);
}

void ZtGroup::GetSharedBehavior(ZtExecContext&, bool& r_on)
{
    // A nested group reads as not shared even while its shared flag is set.
    r_on = IsShared() && !IsNested();
}

void ZtGroup::SetSharedBehavior(ZtExecContext& context, bool on)
{
    // Set at once and reversed below on failure, so each error path has to restore the flag before
    // it throws.
    ChangeFlags(kZtGroupFlagShared, on);
    ZtStack* stack = GetStack();
    if (on) {
        if (IsNested() || (stack != nullptr && stack->IsEditingGroup())) {
            ChangeFlags(kZtGroupFlagShared, false);
            context.Throw(kErrorNestedShared);
        }
        return;
    }
    // A group that is not shared belongs to exactly one card.
    uint32_t placements = 0;
    // The cards form a ring as well. Without a stack the count stays 0, so turning sharing off is
    // refused in that case too.
    ZtCard* ring = stack != nullptr ? stack->GetCards() : nullptr;
    for (ZtCard* card = ring; card != nullptr;) {
        if (card->PlacesObject(GetId())) placements++;
        card = static_cast<ZtCard*>(card->Next());
        if (card == ring) break;
    }
    // With two placements the flag goes back on and 722 is thrown; with one, the group stays
    // unshared.
    if (placements != 1) {
        ChangeFlags(kZtGroupFlagShared, true);
        context.Throw(kErrorSharedPlacement);
    }
}

// ---- Lists.

void ZtGroup::GetCardNames(ZtExecContext& context, uint32_t& r_count, ZtStringRef*& r_names)
{
    // The outputs are cleared first, so a group outside a stack reports an empty list and not an
    // error.
    r_count = 0;
    r_names = nullptr;
    if (GetStack() != nullptr) ZtStackListCardNames(context, GetStack(), this, r_count, r_names);
}

void ZtGroup::GetCardIds(ZtExecContext& context, uint32_t& r_count, int32_t*& r_ids)
{
    // Cleared for the same reason as in GetCardNames.
    r_count = 0;
    r_ids = nullptr;
    if (GetStack() != nullptr) ZtStackListCardIds(context, GetStack(), this, r_count, r_ids);
}

void ZtGroup::ControlListText(ZtExecContext& context, bool ids, bool descend, ZtStringRef& r_list)
{
    ZtPropertyLineList lines;
    // Take runs only if the listing succeeded. Either failure gives a null list and the error
    // status.
    if (!ListControls(context, ids, descend, lines) || !lines.Take(r_list)) {
        // A pending error is caught and released, so the failure is reported through the context's
        // status alone.
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        r_list = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

// ---- Update switches.

void ZtGroup::GetLockUpdates(ZtExecContext&, bool& r_on)
{
    r_on = (m_group_bits & kZtGroupBitLockUpdates) != 0;
}

void ZtGroup::SetLockUpdates(ZtExecContext&, bool on)
{
    m_group_bits = uint8_t(on ? (m_group_bits | kZtGroupBitLockUpdates) : (m_group_bits & ~kZtGroupBitLockUpdates));
    // Unlocking recomputes the rectangle, which picks up changes made while updates were locked;
    // locking changes nothing but the bit.
    if (!on && ComputeRect(false)) RedrawIfOpen();
}

void ZtGroup::GetClipsToRect(ZtExecContext&, bool& r_on)
{
    r_on = ClipsToRect();
}

void ZtGroup::SetClipsToRectProperty(ZtExecContext&, bool on)
{
    SetClipsToRect(on);
    if (ComputeRect(false)) RedrawIfOpen();
}

// ---- Overrides.

void ZtGroup::SetTextHeight(ZtExecContext& context, const uint16_t* height)
{
    // The base setter runs first, so that the scrollbars are reset with the new height in place.
    ZtObject::SetTextHeight(context, height);
    ResetScrollbars(false);
}

void ZtGroup::SetTextSize(ZtExecContext& context, const uint16_t* size)
{
    // The new size must be stored before ComputeRect runs, and the same order holds in the two
    // border setters that follow.
    ZtObject::SetTextSize(context, size);
    if (ComputeRect(false)) RedrawIfOpen();
}

void ZtGroup::SetShowBorder(ZtExecContext& context, bool show)
{
    ZtControl::SetShowBorder(context, show);
    if (ComputeRect(false)) RedrawIfOpen();
}

void ZtGroup::SetBorderWidth(ZtExecContext& context, uint16_t width)
{
    ZtObject::SetBorderWidth(context, width);
    if (ComputeRect(false)) RedrawIfOpen();
}

void ZtGroup::SetEnabled(ZtExecContext& context, uint32_t part_id, bool enabled)
{
    // Goes through SetDisabled so that the members follow the group in both directions.
    SetDisabled(context, part_id, !enabled);
}

void ZtGroup::SetDisabled(ZtExecContext& context, uint32_t part_id, bool disabled)
{
    // If the group already has this state, the members are not visited, even where one of them was
    // set differently on its own.
    if (!ChangeFlags(kZtObjectFlagDisabled, disabled)) return;
    // Holds back drawing while the members change, so the group is redrawn once at the end. The
    // unlock must be reached on each path, which is why nothing returns in between.
    ZtRedrawLockScreen();
    for (ZtControl* control = m_controls; control != nullptr;) {
        // The qualified name bypasses virtual dispatch, so the ZtObject version runs even for a
        // member whose class overrides this method.
        control->ZtObject::SetDisabled(context, part_id, disabled);
        control = static_cast<ZtControl*>(control->Next());
        if (control == m_controls) break;
    }
    ZtRedrawUnlockScreen();
    RedrawIfOpen();
}

// Common last step of the margin setters. It reads the margins back, so the base setter must have
// stored the new value before this is called.
void ZtGroup::MarginsChanged()
{
    bool standard = GetLeftMargin() == kZtControlDefaultMargin && GetRightMargin() == kZtControlDefaultMargin &&
                    GetTopMargin() == kZtControlDefaultMargin && GetBottomMargin() == kZtControlDefaultMargin;
    // One margin that differs from the default is enough to set the flag; it clears again once all
    // four are back at the default.
    ChangeFlags(kZtGroupFlagOwnMargins, !standard);
    // The result is kept so that the scrollbars can be reset before the redraw.
    bool changed = ComputeRect(false);
    ResetScrollbars(false);
    if (changed) RedrawIfOpen();
}

void ZtGroup::SetLeftMargin(int16_t value)
{
    ZtControl::SetLeftMargin(value);
    MarginsChanged();
}

void ZtGroup::SetRightMargin(int16_t value)
{
    ZtControl::SetRightMargin(value);
    MarginsChanged();
}

void ZtGroup::SetTopMargin(int16_t value)
{
    ZtControl::SetTopMargin(value);
    MarginsChanged();
}

void ZtGroup::SetBottomMargin(int16_t value)
{
    ZtControl::SetBottomMargin(value);
    MarginsChanged();
}

void ZtGroup::SetMargins(const ZtMargins& margins)
{
    // The four margins are stored together before MarginsChanged compares them with the default.
    ZtControl::SetMargins(margins);
    MarginsChanged();
}
