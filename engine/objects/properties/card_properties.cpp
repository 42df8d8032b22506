// The card's property accessors: its position in the stack, its switches, the rectangle its
// visible controls cover, its default button and the lists of the objects it places; and the
// setters of colours, patterns, text attributes and theme, which redraw the whole window.

#include "engine/core/geometry.h"
#include "engine/exec/exec_tables.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "engine/objects/properties/property_lists.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"

namespace {

// Answers and applies a card's properties, with getters writing through a reference argument and
// most failures going into the context's status. A list request runs through ZtCard::ListObjects,
// which walks the card's references, writes a line for each control that fits the request and, for
// a deep list, lets ZtGroup::ListControls add the members of groups at any depth. References and
// controls are linked in rings, so a walk ends when it is back at the head rather than at a null.
// Setters that affect the display change the object first and then mark the stack dirty, if the
// card has one.
enum : uint32_t
{
    kGroupType = 47,
};

// The card property table's list rows carry these values as plain numbers, so a renumbering here
// has to be made there as well.
enum : uint32_t
{
    kListBackgrounds = 0,
    kListShared = 1,
    kListGroups = 2,
    kListControlsDeep = 3,
    kListControls = 4,
};

// Catches a pending error and releases it, so the failure is reported through the context's status
// and a null list.
void ListFailed(ZtExecContext& context, ZtStringRef& r_list)
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    r_list = nullptr;
    context.SetStatus(kZtExecStatusError);
}

// One object's line: its id or its short name.
bool AddObjectLine(ZtExecContext& context, ZtObject* object, bool ids, ZtPropertyLineList& x_list)
{
    if (ids) return x_list.AddNumber(object->GetId());
    // A name that comes back null counts as a failure and ends the whole list, unlike an id, which
    // needs no string.
    ZtStringRef name = nullptr;
    object->GetShortName(context, name);
    bool ok = name != nullptr && x_list.Add(name);
    ZtValueRelease(name);
    return ok;
}

} // namespace

// ---- The group's lists, which the card's lists take in.

bool ZtGroup::ListControls(ZtExecContext& context, bool ids, bool descend, ZtPropertyLineList& x_list)
{
    for (ZtControl* control = m_controls; control != nullptr;) {
        if (!AddObjectLine(context, control, ids, x_list)) return false;
        if (descend && control->GetType() == kGroupType) {
            // A group's own line comes before those of its members. With control 5, then group 6
            // holding 7, then 8, the deep list reads 5, 6, 7, 8.
            ZtPropertyLineList nested;
            if (!static_cast<ZtGroup*>(control)->ListControls(context, ids, true, nested) || !x_list.AddAll(nested))
                return false;
        }
        control = static_cast<ZtControl*>(control->Next());
        if (control == m_controls) break;
    }
    return true;
}

// ---- Position and switches.

void ZtCard::GetCardLayer(ZtExecContext&, void* r_layer)
{
    ZtInterfaceLayerValue& layer = *static_cast<ZtInterfaceLayerValue*>(r_layer);
    // A card without a stack answers 0.
    layer = 0;
    if (m_stack == nullptr) return;
    uint16_t count = 0;
    m_stack->CountObjects(kZtChunkTypeCard, 0, this, count);
    layer = count;
}

void ZtCard::SetCardLayer(ZtExecContext&, void* layer)
{
    // Without a stack there is no order to move within, so the request is dropped without an
    // error.
    if (m_stack == nullptr) return;
    m_stack->MoveCard(this, *static_cast<const ZtInterfaceLayerValue*>(layer));
}

void ZtCard::GetShowPict(ZtExecContext&, bool& r_on)
{
    r_on = true;
}

// The value is discarded, which is why the getter answers true whatever was set.
void ZtCard::SetShowPict(ZtExecContext&, bool) {}

// ---- The formatted rectangle.

ZtRectangle ZtCard::GetFormattedRect() const
{
    ZtRectangle own = GetRect();
    // With no visible control the answer is an empty rectangle at the card's middle: 640 by 480
    // gives 320,240 with no size. The first visible control replaces this rectangle instead of
    // being joined to it, so the middle does not stretch the result.
    ZtRectangle area = {int16_t(own.width / 2), int16_t(own.height / 2), 0, 0};
    bool first = true;
    for (ZtCardObjectRef* ref = m_refs; ref != nullptr;) {
        ZtControl* control = ref->GetObject();
        if (control != nullptr && control->IsVisible(true)) {
            area = first ? control->GetRect() : ZtUtilRectUnion(area, control->GetRect());
            first = false;
        }
        ref = ref->GetNext();
        if (ref == m_refs) break;
    }
    return area;
}

void ZtCard::GetFormattedRectProperty(ZtExecContext&, ZtRectangle& r_rect)
{
    r_rect = GetFormattedRect();
}

// ---- The lists.

void ZtCard::ListObjects(ZtExecContext& context, uint32_t which, bool ids, ZtStringRef& r_list)
{
    // References whose control is gone are dropped first; a closed card lets go of what it looked
    // up again afterwards.
    RefreshReferences();
    ZtPropertyLineList lines;
    bool ok = true;
    for (ZtCardObjectRef* ref = m_refs; ok && ref != nullptr;) {
        ZtControl* control = ref->GetObject();
        if (control != nullptr) {
            bool is_group = control->GetType() == kGroupType;
            ZtGroup* group = is_group ? static_cast<ZtGroup*>(control) : nullptr;
            // The two controls lists take every control, the other three take groups alone. The
            // group pointer is null for other controls, so is_group has to be tested before
            // IsBackground or IsShared is called.
            bool listed = which == kListControls || which == kListControlsDeep ||
                          (which == kListGroups && is_group) ||
                          (which == kListBackgrounds && is_group && group->IsBackground()) ||
                          (which == kListShared && is_group && group->IsShared());
            if (listed) ok = AddObjectLine(context, control, ids, lines);
            if (ok && which == kListControlsDeep && is_group) {
                ZtPropertyLineList members;
                ok = group->ListControls(context, ids, true, members) && lines.AddAll(members);
            }
        }
        ref = ref->GetNext();
        if (ref == m_refs) break;
    }
    // This runs after a failed walk too, so a closed card does not keep the controls because of an
    // error.
    if (GetOpenCount() == 0 && !OwnsObjects()) {
        for (ZtCardObjectRef* ref = m_refs; ref != nullptr;) {
            ref->ClearObject();
            ref = ref->GetNext();
            if (ref == m_refs) break;
        }
    }
    if (!ok || !lines.Take(r_list)) ListFailed(context, r_list);
}

void ZtCard::GetDefaultButton(ZtExecContext& context, ZtNameRef& r_id)
{
    r_id = nullptr;
    // The default button takes precedence, and the focus button stands in when there is none.
    ZtObject* button = m_default_button != nullptr ? m_default_button : m_focus_button;
    if (button == nullptr) return;
    ZtStringRef id = nullptr;
    // The qualified name calls ZtObject's own version, even where the button's class overrides it.
    button->ZtObject::GetLongId(context, 0, id);
    if (id == nullptr) return;
    // The call takes over the id string, so no release follows on either path.
    if (!ZtNameCreateAndRelease(id, r_id)) {
        r_id = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

// ---- Setters that redraw the whole window.

#define ZT_REDRAWING_SETTER(member, T)                                                                      \
    void ZtCard::member(ZtExecContext& context, T value)                                                    \
    {                                                                                                       \
        ZtObject::member(context, value);                                                                   \
        if (m_stack != nullptr) m_stack->DirtyAll();                                                        \
    }
// Expands to one setter for each member and type in the list. Each redraws whatever the context's
// status, unlike SetTextFont below, which skips the redraw when the context holds an error.
ZT_WINDOW_APPEARANCE_SETTERS(ZT_REDRAWING_SETTER)
#undef ZT_REDRAWING_SETTER

void ZtCard::SetTextFont(ZtExecContext& context, ZtStringRef font)
{
    ZtObject::SetTextFont(context, font);
    if (!context.HasError() && m_stack != nullptr) m_stack->DirtyAll();
}
