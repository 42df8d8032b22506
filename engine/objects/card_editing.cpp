// What the find, paste and layer operations do to a card: searching its fields, taking in a card from
// the clipboard, moving an object to another layer (into or out of its group's place), and passing
// a change of the card's font on to its objects.

#include "engine/core/globals.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo_list.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"

namespace {

// The walk of a find over the fields of a card, bottom first, groups in their place.
struct FieldSearch
{
    ZtExecContext& context;
    uint32_t card_id;
    uint32_t form;
    ZtStringRef word;
    // The field the last find stopped in, while the fields below it are still being skipped.
    ZtField* resume_in;
    // Whether the field that finds the word marks it.
    bool mark;

    // True when a field found the word; `r_stop` also when the walk must end (an error).
    bool Visit(ZtControl* control)
    {
        if (control->GetType() == kZtChunkTypeGroup) {
            ZtGroup* group = static_cast<ZtGroup*>(control);
            if ((group->GetFlags() & kZtGroupFlagDontSearch) != 0) return false;
            ZtControl* ring = group->GetControls();
            if (ring == nullptr) return false;
            ZtControl* child = ring;
            do {
                if (Visit(child) || context.HasError()) return true;
                child = static_cast<ZtControl*>(child->Next());
            } while (child != ring);
            return false;
        }
        if (control->GetType() != kZtChunkTypeField) return false;
        ZtField* field = static_cast<ZtField*>(control);
        if (resume_in != nullptr) {
            if (field != resume_in) return false;
            resume_in = nullptr;
        }
        return field->Find(context, card_id, form, word, mark);
    }
};

// Whether the field of the last find lies on the card (in a group on it too).
bool Contains(ZtCard* card, ZtField* field)
{
    for (ZtObject* at = field; at != nullptr; at = at->GetOwner())
        if (at == card) return true;
    return false;
}

// Keeps the control's id (and each member's) when the stack has no object with it, else gives it a
// new one; an id above every id the stack has issued raises its counter.
void TakeIdsInto(ZtStack* stack, ZtControl* control)
{
    uint32_t id = control->GetId();
    if (id == 0 || stack->FindControlById(kZtChunkTypeControl, id) != nullptr ||
        stack->FindCardById(id) != nullptr)
        control->StoreId(stack->NewId());
    else if (id > stack->GetId())
        stack->StoreId(id);
    if (control->GetType() != kZtChunkTypeGroup) return;
    ZtControl* ring = static_cast<ZtGroup*>(control)->GetControls();
    if (ring == nullptr) return;
    ZtControl* child = ring;
    do {
        TakeIdsInto(stack, child);
        child = static_cast<ZtControl*>(child->Next());
    } while (child != ring);
}

// The object of the card's ring that holds `control` (itself, or the outermost group it is in).
ZtControl* PlacedOn(ZtCard* card, ZtControl* control)
{
    ZtControl* placed = control;
    while (placed != nullptr && placed->GetOwner() != card) {
        ZtObject* owner = placed->GetOwner();
        if (owner == nullptr || owner->GetType() != kZtChunkTypeGroup) return nullptr;
        placed = static_cast<ZtControl*>(owner);
    }
    return placed;
}

// The member of `group` that holds `control` (itself, or the nested group it is in), or null.
ZtControl* MemberHolding(ZtGroup* group, ZtControl* control)
{
    for (ZtControl* at = control; at != nullptr;) {
        ZtObject* owner = at->GetOwner();
        if (owner == group) return at;
        if (owner == nullptr || owner->GetType() != kZtChunkTypeGroup) return nullptr;
        at = static_cast<ZtControl*>(owner);
    }
    return nullptr;
}

// Renames the per-card text of each field it visits.
class FieldDataRename : public ZtObjectVisitor
{
public:
    FieldDataRename(uint32_t from_id, uint32_t to_id) : m_from(from_id), m_to(to_id) {}
    // Fields that do not visit as fields yet come as plain objects.
    bool OnObject(ZtObject* object) override
    {
        if (object->GetType() == kZtChunkTypeField && (object->GetFlags() & kZtFieldFlagSharedText) == 0)
            static_cast<ZtField*>(object)->RenameCardData(m_from, m_to);
        return true;
    }

private:
    uint32_t m_from;
    uint32_t m_to;
};

} // namespace

void ZtCardRenameFieldData(ZtObject* tree, uint32_t from_id, uint32_t to_id)
{
    if (tree == nullptr || from_id == to_id) return;
    FieldDataRename rename(from_id, to_id);
    tree->Visit(kZtVisitRecurse, 0, &rename);
}

bool ZtCard::Search(ZtExecContext& context, uint32_t form, ZtStringRef word, bool from_found_field, bool mark)
{
    if ((GetFlags() & kZtCardFlagDontSearch) != 0 || m_refs == nullptr) return false;
    ZtField* resume_in =
        from_found_field && g_foundField != nullptr && Contains(this, g_foundField) ? g_foundField : nullptr;
    FieldSearch search = {context, GetId(), form, word, resume_in, mark};
    ZtCardObjectRef* ref = m_refs;
    do {
        ZtControl* control = ref->GetObject();
        if (control != nullptr) {
            if (search.Visit(control)) return !context.HasError();
            if (context.HasError()) return false;
        }
        ref = ref->GetNext();
    } while (ref != m_refs);
    return false;
}

void ZtCard::Paste()
{
    ZtStack* stack = g_defaultStack;
    // Without a stack to take it the card stays ownerless, and its paster deletes it.
    if (stack == nullptr) return;
    if (m_refs != nullptr) {
        ZtCardObjectRef* ref = m_refs;
        do {
            ZtControl* control = ref->GetObject();
            if (control != nullptr) {
                TakeIdsInto(stack, control);
                ref->SetObject(control);
                control->SetOwner(this);
                stack->AppendControl(control);
            }
            ref = ref->GetNext();
        } while (ref != m_refs);
    }
    // The stack owns the objects from now on.
    SetState(kZtCardStateOwnsObjects, false);
    uint32_t id = GetId();
    if (id == 0 || stack->FindCardById(id) != nullptr ||
        stack->FindControlById(kZtChunkTypeControl, id) != nullptr) {
        StoreId(stack->NewId());
        // Its fields keep their texts for it under its new id.
        ZtCardRenameFieldData(this, id, GetId());
    } else if (id > stack->GetId()) {
        stack->StoreId(id);
    }
    stack->InsertCard(this);
}

void ZtCard::OnParentPropertyChanged()
{
    if (m_refs == nullptr) return;
    ZtCardObjectRef* ref = m_refs;
    do {
        ZtControl* control = ref->GetObject();
        if (control != nullptr) {
            if (control->GetOpenCount() != 0 && control->RecomputeFonts(GetFont(), false))
                control->RedrawStep();
            control->OnParentPropertyChanged();
        }
        ref = ref->GetNext();
    } while (ref != m_refs);
}

void ZtCard::OnToolChanged(uint32_t tool)
{
    if (m_refs == nullptr) return;
    ZtCardObjectRef* ref = m_refs;
    do {
        ZtControl* control = ref->GetObject();
        if (control != nullptr) control->OnToolChanged(tool);
        ref = ref->GetNext();
    } while (ref != m_refs);
}

bool ZtCard::Relayer(ZtControl* control, uint32_t layer)
{
    if (GetOpenCount() == 0 || control == nullptr) return false;
    ZtControl* placed = PlacedOn(this, control);
    if (placed == nullptr) return false;
    uint16_t total = 0, current = 0;
    CountObjects(kZtChunkTypeControl, 0, nullptr, total);
    CountObjects(kZtChunkTypeControl, 0, control, current);
    uint32_t target = layer < 1 ? 1 : layer > total ? total : layer;
    if (target == current) return true;
    ZtControl* at = GetNthObject(target, kZtChunkTypeControl, 0);
    if (at == nullptr || at == control) return true;
    bool upward = target > current;

    ZtObject* owner = control->GetOwner();
    if (owner != this && owner != nullptr && owner->GetType() == kZtChunkTypeGroup) {
        ZtGroup* group = static_cast<ZtGroup*>(owner);
        ZtControl* sibling = MemberHolding(group, at);
        if (sibling != nullptr || !g_relayerGroupedControls) {
            // Within the group: past its first or last member the control stops there.
            ZtControl* ring = group->GetControls();
            if (sibling == nullptr) sibling = upward ? static_cast<ZtControl*>(ring->Previous()) : ring;
            if (sibling == control) return true;
            ZtControl* before = sibling;
            if (upward) before = sibling->Next() != ring ? static_cast<ZtControl*>(sibling->Next()) : nullptr;
            group->RelayerChild(control, before);
            group->ComputeRect(false);
            control->LayerRedrawAll();
            return true;
        }
    }

    // Among the card's own objects: just above (below) the one that holds the target.
    ZtControl* other = PlacedOn(this, at);
    if (other == nullptr) return false;
    if (other == placed && owner == this) return true;
    ZtControl* before = other;
    if (upward) {
        ZtCardObjectRef* ref = FindReference(other);
        ZtCardObjectRef* next = ref != nullptr ? ref->GetNext() : nullptr;
        before = next != nullptr && next != m_refs ? next->GetObject() : nullptr;
    }
    if (owner == this)
        RelayerChild(control, before);
    else
        MoveGroupLayer(control, before);
    control->LayerRedrawAll();
    return true;
}

namespace {

void DropPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// The undo record of a control that relayering took out of its group: which control, the group,
// the member it lay below in the group and the object it lies below on the card (ids, 0 for the
// top), and where it is now.
struct GroupLayerUndo
{
    ZtUndoRecord base;
    uint32_t control_id;
    uint32_t group_id;
    uint32_t member_above_id;
    uint32_t card_above_id;
    bool on_card;
};

// The id of the member just above `control` in its group; 0 when it is the top-most.
uint32_t MemberAboveId(ZtGroup* group, ZtControl* control)
{
    ZtControl* next = static_cast<ZtControl*>(control->Next());
    return next != group->GetControls() ? next->GetId() : 0;
}

} // namespace

bool ZtCard::LeaveGroup(ZtGroup* group, ZtControl* control, ZtControl* before)
{
    group->TakeControl(control, true);
    if (!InsertChild(control, before)) {
        // Without memory for the card's reference the control goes back where it was.
        group->InsertControl(control, nullptr);
        return false;
    }
    // Open as often as the card is, as every object on it.
    while (control->GetOpenCount() < GetOpenCount())
        control->Open();
    group->LayerRedrawAll();
    return true;
}

void ZtCard::MoveGroupLayer(ZtControl* control, ZtControl* before)
{
    ZtObject* owner = control->GetOwner();
    if (owner == nullptr || owner->GetType() != kZtChunkTypeGroup) return;
    ZtGroup* group = static_cast<ZtGroup*>(owner);
    uint32_t member_above = MemberAboveId(group, control);
    if (!LeaveGroup(group, control, before)) return;
    ZtUndoRecord* record = nullptr;
    if (g_undoList == nullptr || !ZtUndoRecordCreate(kZtCardUndoGroupLayer, record, sizeof(GroupLayerUndo))) {
        DropPendingError();
        return;
    }
    auto* undo = reinterpret_cast<GroupLayerUndo*>(record);
    undo->control_id = control->GetId();
    undo->group_id = group->GetId();
    undo->member_above_id = member_above;
    undo->card_above_id = before != nullptr ? before->GetId() : 0;
    undo->on_card = true;
    g_undoList->FreeAll();
    if (!g_undoList->SaveState(this, record)) DropPendingError();
}

void ZtCard::Undo(void* record)
{
    auto* undo = static_cast<GroupLayerUndo*>(record);
    if (undo == nullptr || undo->base.kind != kZtCardUndoGroupLayer) {
        ZtObject::Undo(record);
        return;
    }
    ZtStack* stack = GetStack();
    if (stack == nullptr) return;
    ZtControl* control = stack->FindControlById(kZtChunkTypeControl, undo->control_id);
    ZtControl* found = stack->FindControlById(kZtChunkTypeGroup, undo->group_id);
    if (control == nullptr || found == nullptr || found->GetType() != kZtChunkTypeGroup) return;
    ZtGroup* group = static_cast<ZtGroup*>(found);
    if (undo->on_card) {
        // Back into the group just below the member it lay below.
        ZtCardObjectRef* ref = FindReference(control);
        if (ref == nullptr) return;
        ZtCardObjectRef* next = ref->GetNext();
        undo->card_above_id = next != m_refs && next->GetObject() != nullptr ? next->GetObject()->GetId() : 0;
        ZtControl* above = undo->member_above_id != 0
                               ? stack->FindControlById(kZtChunkTypeControl, undo->member_above_id)
                               : nullptr;
        if (above != nullptr && above->GetOwner() != group) above = nullptr;
        RemoveChild(control);
        while (control->GetOpenCount() > 0)
            control->Close();
        group->InsertControl(control, above);
        control->LayerRedrawAll();
        undo->on_card = false;
    } else {
        if (control->GetOwner() != group) return;
        undo->member_above_id = MemberAboveId(group, control);
        ZtControl* before = undo->card_above_id != 0
                                ? stack->FindControlById(kZtChunkTypeControl, undo->card_above_id, false)
                                : nullptr;
        if (before != nullptr && FindReference(before) == nullptr) before = nullptr;
        if (LeaveGroup(group, control, before)) undo->on_card = true;
        control->LayerRedrawAll();
    }
}
