// Relayering controls, grouping and ungrouping, placing and removing backgrounds, editing groups in
// place, selecting objects and undoing the last edit.

#include <algorithm>
#include <new>

#include "engine/controls/button.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/interface.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/group.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/objects/undo_list.h"
#include "engine/script/chunk.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/text/field.h"

namespace {

// Before and After place a control next to a sibling, so their target is a control; Front and Back
// place it at the end or the start of a container's order, so their target is a card or a group.
// ZtInterfaceRelayerControl checks the target against this split.
enum : uint32_t
{
    kRelayerBefore = 1,
    kRelayerAfter = 2,
    kRelayerFront = 3,
    kRelayerBack = 4,
};

// Groups, buttons and the other controls have types above 46.
bool IsControl(const ZtObject* object)
{
    return object != nullptr && object->GetType() > 46;
}

bool IsCardOrGroup(const ZtObject* object)
{
    return object != nullptr &&
           (object->GetType() == kZtChunkTypeCard || object->GetType() == kZtChunkTypeGroup);
}

// The card an object lies on for the part: the card itself, the card of its owners, or the stack's
// card with that id (its current card for part 0).
ZtCard* CardOf(ZtObject* object, uint32_t part)
{
    // The climb starts at the object itself, so a card yields itself and a control nested in
    // several groups passes through them up to its card. Reaching a stack ends the climb: the
    // object is then not tied to one card by ownership, and the part has to decide.
    for (ZtObject* at = object; at != nullptr; at = at->GetOwner()) {
        if (at->GetType() == kZtChunkTypeCard) return static_cast<ZtCard*>(at);
        if (at->GetType() == kZtChunkTypeStack) break;
    }
    ZtStack* stack = object->GetStack();
    if (stack == nullptr) return nullptr;
    // A part that matches no card of the stack falls through to the current card instead of
    // failing.
    if (part != 0) {
        ZtCard* card = stack->GetCardById(part);
        if (card != nullptr) return card;
    }
    return stack->GetCard();
}

// The first object of a card or group, bottom first.
ZtControl* FirstObjectOf(ZtObject* owner)
{
    if (owner->GetType() == kZtChunkTypeGroup) return static_cast<ZtGroup*>(owner)->GetControls();
    // A card orders its objects through a list of references, not through the controls' own links,
    // so the first control is reached by way of the first reference. A card without objects gives
    // null.
    ZtCardObjectRef* refs = static_cast<ZtCard*>(owner)->GetObjectRefs();
    return refs != nullptr ? refs->GetObject() : nullptr;
}

// The object just above `object` among its owner's, or null when it is the top one.
ZtControl* ObjectAbove(ZtControl* object)
{
    ZtObject* owner = object->GetOwner();
    if (owner != nullptr && owner->GetType() == kZtChunkTypeGroup) {
        // The controls of a group form a ring, so the top one links back to the head. With A, B
        // and C from the bottom up, the next of C is A, which is the head, and the result is null.
        ZtControl* next = static_cast<ZtControl*>(object->Next());
        return next != static_cast<ZtGroup*>(owner)->GetControls() ? next : nullptr;
    }
    ZtCard* card =
        owner != nullptr && owner->GetType() == kZtChunkTypeCard ? static_cast<ZtCard*>(owner) : nullptr;
    ZtCardObjectRef* ref = card != nullptr ? card->FindReference(object) : nullptr;
    if (ref == nullptr) return nullptr;
    // The references of a card form a ring too; arriving at the first one again means that the
    // object was on top.
    ZtCardObjectRef* next = ref->GetNext();
    return next != card->GetObjectRefs() ? next->GetObject() : nullptr;
}

// The mouse moves over the card again so that the enter and leave messages follow the new order.
void RefreshMouse(ZtCard* card)
{
    // Only the card that the mouse stack currently shows can have the pointer over it, so a change
    // on another card needs no update.
    if (g_screen == nullptr || g_mouseStack == nullptr || g_mouseStack->GetCard() != card) return;
    ZtStack* stack = nullptr;
    ZtPoint point = {0, 0};
    g_screen->GetMouseLocation(stack, point);
    // The pointer may have gone to another stack in the meantime; the card is then left alone.
    if (stack == g_mouseStack) card->MouseMove(point.x, point.y);
}

// Checks the request, turns the four relations into an owner plus the object to insert before, and
// then takes one of two paths: a plain change of order within the same owner, or a move from one
// owner to another. The second path sends messages, which is why it works with handles and checks
// the objects again.
void ZtInterfaceRelayerControl(ZtExecContext& context, uint32_t kind, ZtObject* object, uint32_t part,
                               ZtObject* target, uint32_t target_part)
{
    if (!IsControl(object)) {
        context.Throw(770);
        return;
    }
    bool to_owner = kind == kRelayerFront || kind == kRelayerBack;
    // Both tests also turn away null, so the target can be dereferenced from here on.
    if (to_owner ? !IsCardOrGroup(target) : !IsControl(target)) {
        context.Throw(to_owner ? 767 : 774);
        return;
    }
    ZtCard* card = CardOf(object, part);
    // The two objects must resolve to the same card of the same stack, which is why each comes
    // with its own part: moving a control between cards is refused with 771.
    if (object->GetStack() != target->GetStack() || card == nullptr || card != CardOf(target, target_part)) {
        context.Throw(771);
        return;
    }
    ZtControl* control = static_cast<ZtControl*>(object);
    ZtObject* owner = to_owner ? target : target->GetOwner();
    // Null means the top of the owner's order. It results for Front, and for After when the target
    // is already the top object.
    ZtControl* before = nullptr;
    if (kind == kRelayerBefore)
        before = static_cast<ZtControl*>(target);
    else if (kind == kRelayerAfter)
        before = ObjectAbove(static_cast<ZtControl*>(target));
    else if (kind == kRelayerBack)
        before = FirstObjectOf(target);
    if (owner == nullptr) {
        context.Throw(771);
        return;
    }
    // A group must not end up inside itself. If group G holds group H, moving G to the front of H
    // climbs from H to G, meets the control being moved and throws 775.
    if (owner->GetType() == kZtChunkTypeGroup) {
        for (ZtObject* at = owner; at != nullptr && at->GetType() == kZtChunkTypeGroup; at = at->GetOwner()) {
            if (at == control) {
                context.Throw(775);
                return;
            }
        }
    }
    // The control would be inserted before itself, so it already has the place asked for: for
    // instance "after B" when it lies directly above B, or "back" when it is the bottom object.
    // That counts as success and changes nothing.
    if (before == control) return;

    // With the owner unchanged only the order differs. No mouse or focus messages are sent on this
    // path, so the pointers stay usable without handles.
    if (owner == control->GetOwner()) {
        if (owner->GetType() == kZtChunkTypeGroup) {
            ZtGroup* group = static_cast<ZtGroup*>(owner);
            group->RelayerChild(control, before);
            group->ComputeRect(false);
        } else {
            static_cast<ZtCard*>(owner)->RelayerChild(control, before);
        }
        control->LayerRedrawAll();
        RefreshMouse(card);
        return;
    }

    // Another owner: the card lets go of the mouse and the focus first, whose messages may delete
    // any of the objects concerned.
    ZtObjectHandle* control_handle = control->GetHandle();
    // Handles outlive the objects they refer to, so they can tell after the messages whether an
    // object still exists. Each one taken here is released at the end, on success and on failure.
    ZtObjectHandle* owner_handle = owner->GetHandle();
    ZtObjectHandle* before_handle = before != nullptr ? before->GetHandle() : nullptr;
    // Noted before the focus is taken away, so that it can be given back below whether or not the
    // move succeeded.
    bool had_focus = card->GetFocused() != nullptr;
    if (g_mouseStack != nullptr && g_mouseStack->GetCard() == card) card->MouseLeave();
    if (had_focus) card->KeyboardUnfocus();
    // A null `before` is a valid request for the top place; a `before` that was given must still
    // exist.
    bool valid = control_handle != nullptr && control_handle->IsValid() && owner_handle != nullptr &&
                 owner_handle->IsValid() &&
                 (before == nullptr || (before_handle != nullptr && before_handle->IsValid()));
    // A message handler may have moved the neighbour to another owner without deleting it. It then
    // no longer marks a place in this owner's order.
    if (valid && before != nullptr && before->GetOwner() != owner) valid = false;
    if (valid) {
        // The owner is read again here and not carried over from before the messages, since a
        // handler may have moved the control itself.
        ZtObject* old_owner = control->GetOwner();
        if (old_owner != nullptr && old_owner->GetType() == kZtChunkTypeGroup)
            static_cast<ZtGroup*>(old_owner)->TakeControl(control, true);
        else if (old_owner != nullptr && old_owner->GetType() == kZtChunkTypeCard)
            static_cast<ZtCard*>(old_owner)->RemoveChild(control);
        // The control has left its old owner by now, so it is never listed by two owners at once.
        if (owner->GetType() == kZtChunkTypeGroup) {
            static_cast<ZtGroup*>(owner)->InsertControl(control, before);
        } else if (!static_cast<ZtCard*>(owner)->InsertChild(control, before)) {
            valid = false;
        }
        control->LayerRedrawAll();
    } else {
        // One of the objects was deleted, or the neighbour moved away, while the messages ran. The
        // control is still where those handlers left it, since nothing has been detached on this
        // path.
        context.Throw(776);
    }
    if (had_focus) card->KeyboardFocus();
    RefreshMouse(card);
    for (ZtObjectHandle* handle : {control_handle, owner_handle, before_handle})
        if (handle != nullptr) handle->Release();
    // Covers both the thrown 776 and a failed insertion into a card, which throws no error number
    // here and is reported through the status alone.
    if (!valid) context.SetStatus(kZtExecStatusError);
}

// An object can be selected when it is open, or when its id is 0, as a template's is. Null is
// refused, so callers need no test of their own.
bool MaySelect(const ZtObject* object)
{
    return object != nullptr && (object->GetOpenCount() > 0 || object->GetId() == 0);
}

// Where the selection goes in relation to the chunk: after it or before it gives an insertion
// point. A preposition with another value selects the chunk itself.
enum : uint32_t
{
    kPrepositionAfter = 1,
    kPrepositionBefore = 4,
};

// Unlike CardOf this ignores the owners and takes the card the stack is showing, since that is
// where the focus can be given.
ZtCard* CurrentCardOf(ZtObject* object)
{
    ZtStack* stack = object->GetStack();
    return stack != nullptr ? stack->GetCard() : nullptr;
}

// The field whose text is to be selected; error 93 for one that is neither open nor a template.
ZtField* SelectableField(ZtExecContext& context, ZtObject* object)
{
    // Null or an object of another type gives null without an error, so the callers then quietly
    // do nothing.
    if (object == nullptr || object->GetType() != kZtChunkTypeField) return nullptr;
    if (!MaySelect(object)) {
        context.Throw(93);
        return nullptr;
    }
    return static_cast<ZtField*>(object);
}

// The field takes the keyboard focus on its card and then the text selection over the range.
void SelectFieldRange(ZtField* field, uint32_t start, uint32_t finish)
{
    ZtCard* card = CurrentCardOf(field);
    if (card != nullptr) card->FocusObject(field);
    // The range is set even when there was no card to give the focus. Offering the text below
    // depends on the field really having become the active one.
    field->SelectRange(start, finish);
    // The text a script selects shows as the user's selection, and is offered as the user's is.
    if (g_activeField == field) field->OfferSelectedText();
}

} // namespace

// ---- Relayering.

void ZtInterfaceExecRelayer(ZtExecContext& context, uint32_t relation, ZtObject* object, uint32_t part,
                            uint32_t layer)
{
    // Layers count from 1. Layer 0, a missing object and a layer that yields no control all end in
    // error 768.
    ZtCard* card = object != nullptr ? CardOf(object, part) : nullptr;
    ZtControl* target =
        card != nullptr && layer > 0 ? card->GetNthObject(layer, kZtChunkTypeControl, 0) : nullptr;
    if (target == nullptr) {
        context.Throw(768);
        return;
    }
    ZtInterfaceRelayerControl(context, relation, object, part, target, part);
}

// The target keeps its own part, because either object may belong to a group that several cards
// share; the parts settle which card is meant for each.
void ZtInterfaceExecRelayerRelativeToControl(ZtExecContext& context, uint32_t relation, ZtObject* object,
                                             uint32_t part, ZtObject* target, uint32_t target_part)
{
    ZtInterfaceRelayerControl(context, relation, object, part, target, target_part);
}

// The control's present owner serves as the target, so a Front or Back request that passes the
// checks changes the order in place and sends no messages. A control without an owner, or one
// owned directly by the stack, is refused with 767, since the target must be a card or a group.
void ZtInterfaceExecRelayerRelativeToOwner(ZtExecContext& context, uint32_t relation, ZtObject* object,
                                           uint32_t part)
{
    ZtInterfaceRelayerControl(context, relation, object, part,
                              object != nullptr ? object->GetOwner() : nullptr, part);
}

// ---- Groups.

void ZtInterfaceExecGroupControls(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count)
{
    if (count == 0) return;
    ZtCard* card = nullptr;
    // The whole list is checked before the first control is taken off the card, so a refused
    // request leaves the card as it was.
    for (uint32_t i = 0; i < count; i++) {
        ZtObject* object = objects[i].object;
        ZtObject* owner = object != nullptr ? object->GetOwner() : nullptr;
        // Only direct children of a card can be grouped; a control that already lies in a group
        // throws 796.
        if (owner == nullptr || owner->GetType() != kZtChunkTypeCard || !IsControl(object)) {
            context.Throw(796);
            return;
        }
        // Other cards may show a shared group as well, so it cannot be put inside a group of this
        // one card.
        if (object->GetType() == kZtChunkTypeGroup && static_cast<ZtGroup*>(object)->IsShared()) {
            context.Throw(723);
            return;
        }
        if (card != nullptr && owner != card) {
            context.Throw(782);
            return;
        }
        card = static_cast<ZtCard*>(owner);
    }
    ZtGroup* group = nullptr;
    // The new group comes from the first source that has one: a group set aside earlier, then a
    // copy of the template group, and finally a plain new group.
    if (g_setAsideGroups != nullptr)
        group = g_setAsideGroups->Remove(g_setAsideGroups);
    else if (g_templateGroup != nullptr)
        group = static_cast<ZtGroup*>(g_templateGroup->Clone(false, nullptr, 0));
    else
        group = new (std::nothrow) ZtGroup;
    if (group == nullptr) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The controls leave the card one by one and are linked into a ring in the order of the array.
    // That ring is handed to the new group as a whole, so the array's order decides how they are
    // layered within it.
    ZtControl* ring = nullptr;
    for (uint32_t i = 0; i < count; i++) {
        ZtControl* control = static_cast<ZtControl*>(objects[i].object);
        card->RemoveChild(control);
        control->AppendTo(ring);
    }
    if (!group->AdoptControls(ring, card)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    group->LayerRedrawAll();
}

void ZtInterfaceExecGroupSelection(ZtExecContext& context)
{
    // The script's line and column go along with the call. Without a selection object the command
    // does nothing.
    if (g_selection != nullptr && !g_selection->Group(context.GetLine(), context.GetColumn()))
        context.SetStatus(kZtExecStatusError);
}

void ZtInterfaceExecUngroupObject(ZtExecContext&, ZtObject* group)
{
    if (group == nullptr || group->GetType() != kZtChunkTypeGroup) return;
    ZtStack* stack = group->GetStack();
    // The group may itself be selected, as it is when the selection is ungrouped, so the selection
    // lets go of it before the stack takes it apart.
    if (g_selection != nullptr) g_selection->Clear(false);
    if (stack != nullptr) stack->Ungroup(static_cast<ZtGroup*>(group));
}

void ZtInterfaceExecUngroupSelection(ZtExecContext& context)
{
    if (g_openStacks == nullptr || g_openStacks->GetTopStack() == nullptr) return;
    // Only the first selected object counts. It must be a group, or 607 is thrown; further
    // selected objects are not looked at.
    ZtObject* first = g_selection != nullptr ? g_selection->GetFirst() : nullptr;
    if (first == nullptr || first->GetType() != kZtChunkTypeGroup) {
        context.Throw(607);
        return;
    }
    ZtInterfaceExecUngroupObject(context, first);
}

void ZtInterfaceExecPlaceGroupOnCard(ZtExecContext& context, ZtObject* object, ZtObject* object_card)
{
    if (object == nullptr || object->GetType() != kZtChunkTypeGroup || object_card == nullptr ||
        object_card->GetType() != kZtChunkTypeCard)
        return;
    ZtGroup* group = static_cast<ZtGroup*>(object);
    ZtCard* card = static_cast<ZtCard*>(object_card);
    ZtObject* owner = group->GetOwner();
    // A group nested in another group cannot be placed on a card by itself; its owner has to be a
    // card or the stack, else 389.
    if (owner == nullptr || (owner->GetType() != kZtChunkTypeCard && owner->GetType() != kZtChunkTypeStack)) {
        context.Throw(389);
        return;
    }
    // Error 386 covers two cases: the card belongs to another stack, or it already shows the
    // group, which would otherwise be listed twice.
    if (card->GetStack() != group->GetStack() || card->PlacesObject(group->GetId())) {
        context.Throw(386);
        return;
    }
    // This has to be tested before the shared flag is set on the next step: the group-only flag is
    // cleared just at the moment a group becomes shared, and a group that is shared already keeps
    // the flag as it is.
    if (!group->IsShared()) group->SetFlag(kZtGroupFlagGroupOnly, false);
    group->SetFlag(kZtGroupFlagShared, true);
    if (!card->AddObject(group)) context.SetStatus(kZtExecStatusError);
}

void ZtInterfaceExecRemoveGroupFromCard(ZtExecContext& context, ZtObject* object, uint32_t,
                                        ZtObject* object_card)
{
    if (object == nullptr || object->GetType() != kZtChunkTypeGroup || object_card == nullptr ||
        object_card->GetType() != kZtChunkTypeCard)
        return;
    ZtGroup* group = static_cast<ZtGroup*>(object);
    // A nested group is shown through its parent and has no reference of its own on the card, so
    // removing it is refused with 721.
    if (group->GetOwner() != nullptr && group->GetOwner()->GetType() == kZtChunkTypeGroup) {
        context.Throw(721);
        return;
    }
    static_cast<ZtCard*>(object_card)->RemoveObjectRef(group, true);
    // The group is marked shared after it leaves the card, so it is treated as a background and
    // not as a control of one card.
    group->SetFlag(kZtGroupFlagShared, true);
}

// ---- Editing groups and moves.

void ZtInterfaceExecStartEditingGroup(ZtExecContext& context, ZtObject* group)
{
    if (group == nullptr || group->GetType() != kZtChunkTypeGroup) return;
    ZtStack* stack = group->GetStack();
    if (stack == nullptr) return;
    // Editing a group changes the stack, so a stack that is protected against modification refuses
    // it with 569.
    if ((stack->GetFlags() & kZtStackFlagCantModify) != 0) {
        context.Throw(569);
        return;
    }
    stack->StartEditingGroup(static_cast<ZtGroup*>(group));
}

void ZtInterfaceExecStopEditingDefaultStack(ZtExecContext&)
{
    if (g_defaultStack != nullptr) g_defaultStack->StopEditingGroup();
}

void ZtInterfaceExecStopEditingGroup(ZtExecContext&, ZtObject* object)
{
    ZtStack* stack = object != nullptr ? object->GetStack() : nullptr;
    if (stack != nullptr) stack->StopEditingGroup();
}

void ZtInterfaceExecStopMovingObject(ZtExecContext&, ZtObject* object)
{
    if (g_screen != nullptr && object != nullptr) g_screen->StopMove(object, false);
}

void ZtInterfaceExecUndo(ZtExecContext&)
{
    if (g_undoList != nullptr) g_undoList->Undo();
}

// ---- Selecting objects.

void ZtInterfaceExecSelectEmpty(ZtExecContext&)
{
    if (g_selection != nullptr) g_selection->Clear(true);
    // Objects and text are selected separately, so the text selection has to be dropped as well.
    // The field is kept in a local variable because its card is still needed after the selection
    // has gone.
    ZtField* field = g_activeField;
    if (field == nullptr) return;
    field->Unselect(false, true);
    ZtCard* card = CurrentCardOf(field);
    if (card != nullptr) card->KeyboardUnfocus();
}

void ZtInterfaceExecSelectAllTextOfField(ZtExecContext& context, ZtObject* object, uint32_t)
{
    ZtField* field = SelectableField(context, object);
    // The range runs from 0 to the length of the text, so an empty field gets an insertion point
    // at its start.
    if (field != nullptr) SelectFieldRange(field, 0, ZtStringGetLength(field->GetText()));
}

void ZtInterfaceExecSelectTextOfField(ZtExecContext& context, uint32_t preposition,
                                      const ZtTextChunkRef& chunk)
{
    ZtField* field = SelectableField(context, chunk.object);
    if (field == nullptr) return;
    uint32_t length = ZtStringGetLength(field->GetText());
    // The end is limited to the text first and the start to that end, so the range can never be
    // reversed. With 10 characters, a chunk from 4 to 20 becomes 4 to 10; "after" makes it 10 to
    // 10 and "before" 4 to 4. A chunk from 15 to 20 becomes the insertion point at 10.
    uint32_t finish = std::min(chunk.finish, length);
    uint32_t start = std::min(chunk.start, finish);
    if (preposition == kPrepositionAfter)
        start = finish;
    else if (preposition == kPrepositionBefore)
        finish = start;
    SelectFieldRange(field, start, finish);
}

// The button whose menu item is to be selected; error 93 for one that is neither open nor a template.
ZtButton* SelectableButton(ZtExecContext& context, ZtObject* object)
{
    if (object == nullptr || object->GetType() != kZtChunkTypeButton) return nullptr;
    if (!MaySelect(object)) {
        context.Throw(93);
        return nullptr;
    }
    return static_cast<ZtButton*>(object);
}

void ZtInterfaceExecSelectAllTextOfButton(ZtExecContext& context, ZtObject* object, uint32_t)
{
    ZtButton* button = SelectableButton(context, object);
    if (button == nullptr) return;
    // A combo box selects the text of its entry field; other buttons choose their first item.
    if (ZtField* entry = button->GetEntryField(); entry != nullptr) {
        // The entry field is an object of its own, so it is tested separately from the button that
        // holds it.
        if (!MaySelect(entry)) {
            context.Throw(93);
            return;
        }
        SelectFieldRange(entry, 0, ZtStringGetLength(entry->GetText()));
        return;
    }
    // Menu items count from 1. With an empty menu there is no first item, and the button is left
    // as it is.
    if (!ZtStringIsEmpty(button->GetMenuString())) button->SetMenuHistory(1);
}

void ZtInterfaceExecSelectTextOfButton(ZtExecContext& context, uint32_t, const ZtTextChunkRef& chunk)
{
    ZtButton* button = SelectableButton(context, chunk.object);
    if (button == nullptr) return;
    ZtStringRef text = nullptr;
    if (!button->GetStringProperty(context, chunk.part, 567, false, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The item is the line the chunk ends in.
    uint32_t end = std::min(chunk.finish, ZtStringGetLength(text));
    // Line breaks before the end of the chunk are counted. With Red, Green and Blue on three
    // lines, the chunk for Green runs from 4 to 9; the one break before 9 is at index 3, so the
    // result is item 2. The break at 9 itself is not counted.
    uint32_t line = 1;
    for (uint32_t i = 0; i < end; i++)
        if (ZtStringGetCharAtIndex(text, i) == '\n') line++;
    ZtValueRelease(text);
    button->SetMenuHistory(uint16_t(std::min<uint32_t>(line, UINT16_MAX)));
}

void ZtInterfaceExecSelectObjects(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count)
{
    if (g_selection == nullptr) return;
    bool first = true;
    for (uint32_t i = 0; i < count; i++) {
        ZtObject* object = objects[i].object;
        // An object that cannot be selected throws 93, but the loop goes on with the rest of the
        // list.
        if (!MaySelect(object)) {
            context.Throw(93);
            continue;
        }
        // The old selection is cleared when the first acceptable object turns up, not before. An
        // empty list, or one in which no object can be selected, therefore leaves the old
        // selection standing.
        if (first) g_selection->Clear(false);
        first = false;
        if (!g_selection->Add(object, false)) {
            // A pending error from the failed addition is taken and released, so the failure shows
            // through the status alone. Objects added before it stay selected.
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            context.SetStatus(kZtExecStatusError);
            return;
        }
    }
}
