// The card's ring of references to the objects it shows: placing, relayering and removing them,
// the lookups over the ring, opening and closing, and the card's step of the message path.

#include "engine/objects/card.h"

#include <new>
#include <vector>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/number_reader.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"

namespace {

// These are the two answers that let a message travel further; any other status ends its path.
bool IsPassedOrNotHandled(uint32_t status)
{
    return status == kZtExecStatusPassed || status == kZtExecStatusNotHandled;
}

// The type is tested before the cast, so any control or null can be passed in. A group that is not
// a background also gives null.
ZtGroup* AsBackground(ZtControl* control)
{
    if (control == nullptr || control->GetType() != kZtChunkTypeGroup) return nullptr;
    ZtGroup* group = static_cast<ZtGroup*>(control);
    return group->IsBackground() ? group : nullptr;
}

// The backgrounds the card places, from the top down. Handlers that run while the caller walks them
// may edit the ring; the objects themselves are only parked when deleted, so the pointers stay good.
bool CollectBackgrounds(ZtCardObjectRef* refs, std::vector<ZtGroup*>& r_groups, bool top_first)
{
    // An empty ring is a success with nothing added.
    if (refs == nullptr) return true;
    try {
        // The head of the ring is the bottom object and the one before it is the top. Walking down
        // therefore starts at the head's previous reference and stops on coming round to it again.
        ZtCardObjectRef* ref = top_first ? refs->GetPrevious() : refs;
        do {
            ZtGroup* group = AsBackground(ref->GetObject());
            if (group != nullptr) r_groups.push_back(group);
            ref = top_first ? ref->GetPrevious() : ref->GetNext();
        } while (ref != (top_first ? refs->GetPrevious() : refs));
    } catch (const std::bad_alloc&) {
        // Groups gathered before the failure stay in r_groups.
        return false;
    }
    return true;
}

} // namespace

ZtCard::~ZtCard()
{
    // Opens are counted, so the card is closed once for each. This has to come before the
    // references are deleted, because Close walks the ring to close the controls.
    while (GetOpenCount() > 0)
        Close();
    DeleteReferences();
}

// Frees every reference, and the controls too when the card is in the owns-objects state. Without
// that state the controls belong elsewhere and are left alone.
void ZtCard::DeleteReferences()
{
    bool owns = OwnsObjects();
    while (m_refs != nullptr) {
        ZtCardObjectRef* ref = m_refs->Remove(m_refs);
        // The object is fetched before its reference is deleted, since the reference is the way to
        // reach it.
        ZtControl* control = owns ? ref->GetObject() : nullptr;
        delete ref;
        // A shared group that a stack owns stays with the stack.
        if (control != nullptr &&
            (control->GetOwner() == this || (control->GetFlags() & kZtGroupFlagShared) == 0))
            delete control;
    }
    // These point at references that have just been freed.
    m_focused = m_previously_focused = m_mouse_object = nullptr;
}

void ZtCard::SetStack(ZtStack* stack)
{
    m_stack = stack;
    SetOwner(stack);
}

bool ZtCard::Visit(uint32_t flags, uint32_t part_id, ZtObjectVisitor* visitor)
{
    // A part id of 0 means every card. For another card's id the answer is true, so the caller's
    // walk goes on; false would stop it.
    if (part_id != 0 && part_id != GetId()) return true;
    return ZtObject::Visit(flags, part_id, visitor);
}

bool ZtCard::VisitSelf(ZtObjectVisitor* visitor)
{
    return visitor->OnCard(this);
}

bool ZtCard::VisitChildren(uint32_t flags, uint32_t part_id, ZtObjectVisitor* visitor)
{
    if (m_refs == nullptr) return true;
    ZtCardObjectRef* ref = m_refs;
    do {
        // Read before the visit, because the visitor may take this reference out of the ring.
        ZtCardObjectRef* next = ref->GetNext();
        if (!ref->Visit(flags, part_id, visitor)) return false;
        ref = next;
    } while (ref != m_refs && m_refs != nullptr);
    return true;
}

// ---- The reference ring.

bool ZtCard::AddObject(ZtControl* control)
{
    // Puts the control on top and opens it if the card is open. The control's owner and the
    // stack's list of controls are left as they are; InsertChild handles those.
    ZtCardObjectRef* ref = new (std::nothrow) ZtCardObjectRef;
    if (ref == nullptr) return false;
    ref->SetCard(this);
    ref->SetObject(control);
    ref->AppendTo(m_refs);
    LayerAddControl(control);
    if (GetOpenCount() > 0) control->Open();
    return true;
}

// Places a control just below `before`, makes the card its owner and enters it in the stack's
// list. It does not open the control, even on an open card.
bool ZtCard::InsertChild(ZtControl* control, ZtControl* before)
{
    // Allocated before anything changes, so a failure leaves the card and the control untouched.
    ZtCardObjectRef* ref = new (std::nothrow) ZtCardObjectRef;
    if (ref == nullptr) return false;
    ref->SetCard(this);
    ref->SetObject(control);
    control->SetOwner(this);
    if (m_stack != nullptr) m_stack->AppendControl(control);
    // A null `before`, or one this card does not place, puts the control on top. The head needs
    // its own case: the place before the head in the ring is also the top, so the new reference
    // has to become the head to end up at the bottom.
    ZtCardObjectRef* below = before != nullptr ? FindReference(before) : nullptr;
    if (below == nullptr)
        ref->AppendTo(m_refs);
    else if (below == m_refs)
        ref->InsertTo(m_refs);
    else
        below->InsertBefore(ref);
    LayerAddControl(control);
    return true;
}

// Moves the control's existing reference, so focus and mouse pointers to it stay valid. With a, b,
// c from the bottom up, moving c before a gives c, a, b, and moving a before null gives b, c, a.
void ZtCard::RelayerChild(ZtControl* control, ZtControl* before)
{
    ZtCardObjectRef* ref = FindReference(control);
    if (ref == nullptr || control == before) return;
    // The ring closes on itself, so the top reference's next is the bottom one. The test below
    // leaves the head out for that reason: the top object moved before the bottom one really has
    // to move.
    ZtCardObjectRef* below = before != nullptr ? FindReference(before) : nullptr;
    // Nothing moves when the object already lies just below `before` (or on top).
    if (below != nullptr ? ref->GetNext() == below && below != m_refs : ref == m_refs->GetPrevious()) return;
    // The layer is told to drop the control while it still has its old place in the ring, and to
    // add it again once it has the new one.
    LayerRemoveControl(control);
    ref->Remove(m_refs);
    if (below == nullptr)
        ref->AppendTo(m_refs);
    else if (below == m_refs)
        ref->InsertTo(m_refs);
    else
        below->InsertBefore(ref);
    LayerAddControl(control);
}

// Takes the control off this card without deleting it or removing it from the stack's list. The
// focus pointers are cleared first, since they would otherwise point at the freed reference.
void ZtCard::RemoveObjectRef(ZtControl* control, bool close)
{
    ZtCardObjectRef* ref = FindReference(control);
    if (ref == nullptr) return;
    ReplaceFocusReferences(ref, nullptr);
    LayerRemoveControl(control);
    // Closes the control just when both it and the card are open, so that open counts stay
    // balanced.
    if (close && GetOpenCount() > 0 && control->GetOpenCount() > 0) control->Close();
    delete ref->Remove(m_refs);
}

// Also removes the control from the stack's list, which RemoveObjectRef does not do, and does not
// close it. The control itself is not deleted here.
void ZtCard::RemoveChild(ZtControl* control)
{
    ZtCardObjectRef* ref = FindReference(control);
    if (ref == nullptr) return;
    ReplaceFocusReferences(ref, nullptr);
    LayerRemoveControl(control);
    delete ref->Remove(m_refs);
    if (m_stack != nullptr) m_stack->RemoveControl(control);
}

ZtCardObjectRef* ZtCard::FindReference(const ZtObject* object) const
{
    // A null object finds nothing, even if the ring has references whose object is null.
    if (m_refs == nullptr || object == nullptr) return nullptr;
    ZtCardObjectRef* ref = m_refs;
    do {
        if (ref->GetObject() == object) return ref;
        ref = ref->GetNext();
    } while (ref != m_refs);
    return nullptr;
}

// Points the first reference with this id at another control and keeps its place in the ring.
// Nothing is opened, closed or relayered.
void ZtCard::ReplaceReference(uint32_t id, ZtControl* control)
{
    if (m_refs == nullptr) return;
    ZtCardObjectRef* ref = m_refs;
    do {
        if (ref->GetId() == id) {
            ref->SetObject(control);
            return;
        }
        ref = ref->GetNext();
    } while (ref != m_refs);
}

void ZtCard::ForgetObject(ZtObject* object)
{
    ZtCardObjectRef* ref = FindReference(object);
    if (ref == nullptr) return;
    // Tested before the next call, which clears m_mouse_object. The reference itself stays in the
    // ring.
    if (m_mouse_object == ref) m_pressed = false;
    ReplaceFocusReferences(ref, nullptr);
}

// The three pointers are plain pointers into the ring, so this has to run before a reference is
// deleted. A null new_ref clears them.
void ZtCard::ReplaceFocusReferences(ZtCardObjectRef* old_ref, ZtCardObjectRef* new_ref)
{
    if (m_focused == old_ref) m_focused = new_ref;
    if (m_previously_focused == old_ref) m_previously_focused = new_ref;
    if (m_mouse_object == old_ref) m_mouse_object = new_ref;
}

// Compares the ids kept in the references and does not ask for their objects, so it also works on
// a card whose objects have been cleared.
bool ZtCard::PlacesObject(uint32_t id) const
{
    if (m_refs == nullptr) return false;
    ZtCardObjectRef* ref = m_refs;
    do {
        if (ref->GetId() == id) return true;
        ref = ref->GetNext();
    } while (ref != m_refs);
    return false;
}

// A group id of 0 accepts any background; otherwise the card has to place that group.
bool ZtCard::MatchesBackgroundAndMark(uint32_t group_id, bool marked_only)
{
    if (marked_only && (GetFlags() & kZtCardFlagMark) == 0) return false;
    if (group_id == 0) return true;
    return PlacesObject(group_id);
}

// Clears each reference's object, asks for it afresh and drops the references that no longer yield
// one. A card that owns its objects is skipped.
void ZtCard::RefreshReferences()
{
    if (OwnsObjects() || m_refs == nullptr) return;
    ZtCardObjectRef* ref = m_refs;
    bool last = false;
    while (!last && m_refs != nullptr) {
        ZtCardObjectRef* next = ref->GetNext();
        // Worked out before the removal, which can move the head. If a is dropped from the ring a,
        // b, then b becomes the head, its next is itself, and the walk ends after b.
        last = next == m_refs;
        ref->ClearObject();
        if (ref->GetObject() == nullptr) {
            ReplaceFocusReferences(ref, nullptr);
            delete ref->Remove(m_refs);
        }
        ref = next;
    }
}

// ---- Lookups.

bool ZtCard::IsInLayer(const ZtControl* control, uint32_t layer)
{
    // Any layer other than background or card places no limit.
    if (layer != kZtChunkTypeBackground && layer != kZtChunkTypeCard) return true;
    bool flag = (control->GetFlags() & kZtControlFlagBackgroundLayer) != 0;
    // The flag has the opposite sense for groups: a group without it counts as background, while
    // any other control needs it set to count as background.
    bool background = control->GetType() == kZtChunkTypeGroup ? !flag : flag;
    return background == (layer == kZtChunkTypeBackground);
}

// Supplies a layer when the request names none, and then only if the stack uses this addressing
// and the search is not by id. Fields default to the background and all other types to the card.
uint32_t ZtCard::DefaultLayer(uint32_t type, uint32_t layer, bool by_id) const
{
    if (layer != 0 || by_id || m_stack == nullptr || !m_stack->GetHcAddressing()) return layer;
    return type == kZtChunkTypeField ? uint32_t(kZtChunkTypeBackground) : uint32_t(kZtChunkTypeCard);
}

ZtObject* ZtCard::GetObjectAtPoint(int16_t x, int16_t y) const
{
    ZtCardObjectRef* head = m_refs;
    if (head == nullptr) return const_cast<ZtCard*>(this);
    ZtRectangle spot = {x, y, 1, 1};
    ZtCardObjectRef* ref = head;
    do {
        // Stepping back before the first test starts at the top object and reaches the head last,
        // so the uppermost hit wins. The card itself is the answer when nothing is hit.
        ref = ref->GetPrevious();
        ZtControl* control = ref->GetObject();
        if (control != nullptr && control->IntersectsRect(spot)) return control;
    } while (ref != head);
    return const_cast<ZtCard*>(this);
}

ZtControl* ZtCard::GetNthObject(uint32_t n, uint32_t type, uint32_t layer) const
{
    // Numbers run from 1 to 65535, because the count below has 16 bits.
    if (n == 0 || n > 0xFFFF || m_refs == nullptr) return nullptr;
    uint16_t count = uint16_t(n - 1);
    ZtCardObjectRef* ref = m_refs;
    do {
        ZtControl* control = ref->GetObject();
        if (control != nullptr && IsInLayer(control, layer)) {
            // Each control is asked in turn from the bottom up, with the one count shared by all;
            // a group may answer with a control inside it.
            ZtControl* found = control->FindNth(type, count);
            if (found != nullptr) return found;
        }
        ref = ref->GetNext();
    } while (ref != m_refs);
    return nullptr;
}

// Returns true when a control's count reports reaching `stop`. GetChild passes a null stop and
// uses r_count as the total, ignoring the result.
bool ZtCard::CountObjects(uint32_t type, uint32_t layer, ZtObject* stop, uint16_t& r_count)
{
    r_count = 0;
    if (m_refs == nullptr) return false;
    ZtCardObjectRef* ref = m_refs;
    do {
        ZtControl* control = ref->GetObject();
        if (control != nullptr && IsInLayer(control, layer) &&
            control->CountUntil(type, static_cast<ZtControl*>(stop), r_count))
            return true;
        ref = ref->GetNext();
    } while (ref != m_refs);
    return false;
}

ZtControl* ZtCard::GetChild(uint32_t mode, ZtStringRef text, uint32_t type, uint32_t layer)
{
    if (type <= kZtChunkTypeCard) return nullptr;
    // A closed card may hold stale references. The refresh can empty the ring, so the null test
    // comes after it.
    if (GetOpenCount() == 0) RefreshReferences();
    if (m_refs == nullptr) return nullptr;
    layer = DefaultLayer(type, layer, mode == kZtChunkSelectorId);

    uint32_t position = 0;
    if (mode >= kZtChunkSelectorFirst && mode <= kZtChunkSelectorTenth) {
        // The ordinals are consecutive codes: the first gives 1 and the one after it gives 2.
        position = mode - kZtChunkSelectorFirst + 1;
    } else if (mode == kZtChunkSelectorLast || mode == kZtChunkSelectorMiddle ||
               mode == kZtChunkSelectorAny) {
        // These need the total first. The middle is count / 2 + 1, which gives 3 for both 4 and 5
        // objects.
        uint16_t count = 0;
        CountObjects(type, layer, nullptr, count);
        if (count == 0) return nullptr;
        if (mode == kZtChunkSelectorLast)
            position = count;
        else if (mode == kZtChunkSelectorMiddle)
            position = count / 2 + 1;
        else
            position = uint32_t(ZtUtilRandomInteger(int32_t(count))) + 1;
    } else if (mode == kZtChunkSelectorExpression) {
        uint16_t number = 0;
        // Text that reads as a number is taken as a position, so an object whose name is a number
        // cannot be found by that name here. Position 0 matches nothing.
        if (ZtUtilStringToUInt16(text, number)) {
            position = number;
            if (position == 0) return nullptr;
        } else {
            ZtNameRef name = nullptr;
            if (!ZtNameCreate(text, name)) {
                // The pending error is taken and released, so a failed name creation simply looks
                // like no match.
                ZtErrorRef error;
                if (ZtErrorCatch(error)) ZtValueRelease(error);
                return nullptr;
            }
            ZtControl* found = nullptr;
            ZtCardObjectRef* ref = m_refs;
            do {
                ZtControl* control = ref->GetObject();
                if (control != nullptr && IsInLayer(control, layer)) {
                    // A closed control may still have another owner, for instance the stack, so it
                    // is tied to this card before the search goes into it.
                    if (control->GetOpenCount() == 0) control->SetOwner(this);
                    found = control->FindByName(type, name);
                }
                ref = ref->GetNext();
            } while (found == nullptr && ref != m_refs);
            ZtValueRelease(name);
            // A control still owned by the stack is handed to this card, so its message path runs
            // through the card it was found on.
            if (found != nullptr && found->GetOwner() == m_stack) found->SetOwner(this);
            return found;
        }
    } else if (mode == kZtChunkSelectorId) {
        uint32_t id = 0;
        if (!ZtUtilStringToUInt32(text, id)) return nullptr;
        return GetChildById(id, type, layer);
    } else {
        return nullptr;
    }
    return GetNthObject(position, type, layer);
}

ZtControl* ZtCard::GetChildById(uint32_t id, uint32_t type, uint32_t layer)
{
    // The general control type accepts every type code above the marked one; any other type has to
    // match exactly.
    auto matches = [type](ZtObject* object) {
        uint32_t object_type = object->GetType();
        return type == kZtChunkTypeControl ? object_type > kZtChunkTypeMarked : object_type == type;
    };
    if (m_stack != nullptr) {
        ZtObject* cached = m_stack->IdCacheLookup(id);
        // The cache holds objects of the whole stack, so the type is checked before the casts to
        // control. A hit that fails one of these tests is not an error; the search goes on through
        // the ring.
        if (cached != nullptr && cached->GetType() >= kZtChunkTypeGroup && matches(cached)) {
            // The control on this card that holds it (itself, or the group it is in).
            ZtObject* placed = cached;
            while (placed->GetOwner() != nullptr && placed->GetOwner()->GetType() == kZtChunkTypeGroup)
                placed = placed->GetOwner();
            // The layer is judged by the outermost control, the one the card places directly,
            // while the result is the cached control itself.
            if (placed->GetOwner() == this && IsInLayer(static_cast<ZtControl*>(placed), layer))
                return static_cast<ZtControl*>(cached);
        }
    }
    ZtControl* found = nullptr;
    if (m_refs != nullptr) {
        ZtCardObjectRef* ref = m_refs;
        do {
            ZtControl* control = ref->GetObject();
            if (control != nullptr && IsInLayer(control, layer)) {
                if (control->GetOpenCount() == 0) control->SetOwner(this);
                found = control->FindById(type, id, false);
            }
            ref = ref->GetNext();
        } while (found == nullptr && ref != m_refs);
    }
    if (found != nullptr) {
        if (found->GetOwner() == m_stack) found->SetOwner(this);
        // Remembered so that the next lookup can skip the walk.
        if (m_stack != nullptr) m_stack->IdCacheAdd(found);
        return found;
    }
    // While a group is edited its stack shows a stand-in card with the id of the card it came from.
    if (m_stack != nullptr && m_stack->IsEditingGroup() && m_stack->GetCard() != nullptr &&
        m_stack->GetCard() != this && m_stack->GetCard()->GetId() == GetId())
        return m_stack->GetCard()->GetChildById(id, type, layer);
    return nullptr;
}

// ---- Opening, closing and the message path.

void ZtCard::Open()
{
    RefreshReferences();
    ZtObject::Open();
    if (m_refs != nullptr) {
        ZtCardObjectRef* ref = m_refs;
        do {
            ZtControl* control = ref->GetObject();
            if (control != nullptr) {
                // A group can be placed on several cards, so the owner is set each time a card
                // opens, and before the control's own Open runs.
                control->SetOwner(this);
                control->Open();
            }
            ref = ref->GetNext();
        } while (ref != m_refs);
    }
    // Focus starts afresh on every open: the default button gets it and no object is focused or
    // under the mouse.
    m_focus_button = m_default_button;
    m_pressed = false;
    m_focused = m_previously_focused = m_mouse_object = nullptr;
}

void ZtCard::Close()
{
    if (GetOpenCount() == 0) return;
    // Focus is given up while the card still counts as open, before the base class lowers the
    // count.
    if (m_stack != nullptr && m_stack->GetMode() <= 6 && m_focused != nullptr) KeyboardUnfocus();
    ZtObject::Close();
    if (m_refs != nullptr) {
        ZtCardObjectRef* ref = m_refs;
        do {
            ZtControl* control = ref->GetObject();
            if (control != nullptr) control->Close();
            // A card that does not own its objects lets go of them once closed; the next Open
            // refreshes the references.
            if (!OwnsObjects()) ref->ClearObject();
            ref = ref->GetNext();
        } while (ref != m_refs);
    }
    m_focus_button = nullptr;
    m_default_button = nullptr;
}

// The card's own script is tried first, then the backgrounds, then the owner. With a null
// pass_from the message stops after the card's own step.
uint32_t ZtCard::Handle(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters, ZtObject* pass_from)
{
    if (GetOpenCount() == 0) RefreshReferences();
    return PassOnFromCardStep(HandleSelf(type, name, parameters), type, name, parameters, pass_from);
}

// Passing the card itself as pass_from makes the message go on, and since no group equals the
// card, none of the backgrounds is left out.
uint32_t ZtCard::PassOnAfterOwnStep(uint32_t status, ZtHandlerType type, ZtNameRef name,
                                    ZtParameter* parameters)
{
    return PassOnFromCardStep(status, type, name, parameters, this);
}

uint32_t ZtCard::PassOnFromCardStep(uint32_t status, ZtHandlerType type, ZtNameRef name,
                                    ZtParameter* parameters, ZtObject* pass_from)
{
    if (pass_from != nullptr && IsPassedOrNotHandled(status)) {
        std::vector<ZtGroup*> groups;
        CollectBackgrounds(m_refs, groups, true);
        bool passed = false;
        for (ZtGroup* group : groups) {
            // The group the message came from has already had its turn.
            if (group == pass_from) continue;
            // The null pass_from keeps the group from sending the message on by itself; this loop
            // and the owner step below do that.
            uint32_t answer = group->Handle(type, name, parameters, nullptr);
            if (answer == kZtExecStatusPassed) passed = true;
            if (!IsPassedOrNotHandled(answer)) {
                status = answer;
                break;
            }
        }
        if (passed && IsPassedOrNotHandled(status)) status = kZtExecStatusPassed;
        if (IsPassedOrNotHandled(status) && GetOwner() != nullptr) {
            uint32_t next = GetOwner()->Handle(type, name, parameters, this);
            // A pass is not forgotten when the owner has no handler. If a background passes the
            // message and the owner answers not handled, the result remains passed.
            if (!(status == kZtExecStatusPassed && next == kZtExecStatusNotHandled)) status = next;
        }
    }
    // The first object to record an error is kept, so the outer steps of the path do not replace
    // it.
    if (status == kZtExecStatusError && g_errorDialogObject == nullptr) g_errorDialogObject = this;
    return status;
}

namespace {

// Sends `name` to `object` when its script (compiled now) has a handler whose presence bit is `bit`.
bool SendIfPresent(ZtObject* object, ZtNameRef name, uint8_t bit)
{
    // The script has to be compiled before its presence bits mean anything. A missing handler
    // counts as success; only an error status gives false.
    object->ParseScript(false);
    if ((object->GetHandlerPresence() & bit) == 0) return true;
    return object->Message(name, nullptr) != kZtExecStatusError;
}

} // namespace

// Works from the bottom up: for each background the card gets a message with the group's id, then
// the group gets its own, then its children. The first error stops the rest.
bool ZtCard::OpenBackgrounds(bool pre_open, ZtCard* previous)
{
    std::vector<ZtGroup*> groups;
    if (!CollectBackgrounds(m_refs, groups, false)) return false;
    for (ZtGroup* group : groups) {
        // A background that the previous card also places is already open and gets no messages.
        if (previous != nullptr && previous->PlacesObject(group->GetId())) continue;
        if (MessageWithNumber(pre_open ? g_namePreOpenBackground : g_nameOpenBackground,
                              int32_t(group->GetId())) == kZtExecStatusError)
            return false;
        if (!SendIfPresent(group, pre_open ? g_namePreOpenControl : g_nameOpenControl,
                           pre_open ? kZtHandlerPresencePreOpenControl : kZtHandlerPresenceOpenControl))
            return false;
        if (!group->OpenChildren(pre_open)) return false;
    }
    return true;
}

// The reverse of opening: from the top down, with children first, then the group, then the card's
// message. Backgrounds that the next card also places are skipped.
bool ZtCard::CloseBackgrounds(ZtCard* next)
{
    std::vector<ZtGroup*> groups;
    if (!CollectBackgrounds(m_refs, groups, true)) return false;
    for (ZtGroup* group : groups) {
        if (next != nullptr && next->PlacesObject(group->GetId())) continue;
        if (!group->CloseChildren()) return false;
        if (!SendIfPresent(group, g_nameCloseControl, kZtHandlerPresenceCloseControl)) return false;
        if (MessageWithNumber(g_nameCloseBackground, int32_t(group->GetId())) == kZtExecStatusError)
            return false;
    }
    return true;
}

// Handles the groups that are not backgrounds, bottom first. They are listed beforehand because
// the handlers may change the ring.
bool ZtCard::OpenGroups(bool pre_open)
{
    if (m_refs == nullptr) return true;
    std::vector<ZtGroup*> groups;
    try {
        ZtCardObjectRef* ref = m_refs;
        do {
            ZtControl* control = ref->GetObject();
            if (control != nullptr && control->GetType() == kZtChunkTypeGroup &&
                !static_cast<ZtGroup*>(control)->IsBackground())
                groups.push_back(static_cast<ZtGroup*>(control));
            ref = ref->GetNext();
        } while (ref != m_refs);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (ZtGroup* group : groups) {
        if (!SendIfPresent(group, pre_open ? g_namePreOpenControl : g_nameOpenControl,
                           pre_open ? kZtHandlerPresencePreOpenControl : kZtHandlerPresenceOpenControl))
            return false;
        if (!group->OpenChildren(pre_open)) return false;
    }
    return true;
}

bool ZtCard::CloseGroups()
{
    if (m_refs == nullptr) return true;
    std::vector<ZtGroup*> groups;
    try {
        // The top reference is both the start and the stopping point, so groups close in the
        // opposite order to opening.
        ZtCardObjectRef* ref = m_refs->GetPrevious();
        do {
            ZtControl* control = ref->GetObject();
            if (control != nullptr && control->GetType() == kZtChunkTypeGroup &&
                !static_cast<ZtGroup*>(control)->IsBackground())
                groups.push_back(static_cast<ZtGroup*>(control));
            ref = ref->GetPrevious();
        } while (ref != m_refs->GetPrevious());
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (ZtGroup* group : groups) {
        // Children are closed before the group hears of it, the reverse of OpenGroups.
        if (!group->CloseChildren()) return false;
        if (!SendIfPresent(group, g_nameCloseControl, kZtHandlerPresenceCloseControl)) return false;
    }
    return true;
}

bool ZtCard::SendToBackgrounds(ZtNameRef message, ZtCard* except)
{
    std::vector<ZtGroup*> groups;
    if (!CollectBackgrounds(m_refs, groups, false)) return false;
    for (ZtGroup* group : groups) {
        if (except != nullptr && except->PlacesObject(group->GetId())) continue;
        // The message goes to this card with the group's id as its parameter, not to the group
        // itself.
        if (MessageWithNumber(message, int32_t(group->GetId())) == kZtExecStatusError) return false;
    }
    return true;
}

void ZtCard::Timer(ZtNameRef name, ZtParameter* parameters)
{
    // Only idle gets special treatment; other timed messages go to the base class.
    if (!ZtNameIsEqualToCaseless(name, g_nameIdle)) {
        ZtObject::Timer(name, parameters);
        return;
    }
    // A closed card returns without asking for another idle, which ends the cycle.
    if (GetOpenCount() == 0) return;
    bool browse = m_stack != nullptr && m_stack->GetTool(this) == kZtToolBrowse;
    bool sent = false;
    bool failed = false;
    // Sent while a button is down and no object on the card has the mouse.
    if (browse && m_mouse_object == nullptr && g_buttonState != 0) {
        sent = true;
        failed = Message(g_nameMouseStillDown, nullptr) == kZtExecStatusError;
    }
    if (!failed && browse && (GetHandlerPresence() & kZtHandlerPresenceIdle) != 0) {
        sent = true;
        failed = Message(g_nameIdle, nullptr) == kZtExecStatusError;
    }
    if (failed) {
        PostErrorDialog();
        return;
    }
    // The next idle is requested only if something was sent this time. A card without an idle
    // handler, or one whose handler failed, therefore stops the cycle.
    if (sent && g_screen != nullptr) g_screen->DelayMessage(this, g_nameIdle, g_idleRate);
}

// ---- Deleting and cloning.

namespace {

// Searches nested groups as well, since a script running deep inside a group also has to block the
// deletion. An empty group gives false.
bool AnyHandlerRunning(ZtControl* control)
{
    if (control->GetRunningHandlers() != 0) return true;
    if (control->GetType() != kZtChunkTypeGroup) return false;
    ZtControl* children = static_cast<ZtGroup*>(control)->GetControls();
    if (children == nullptr) return false;
    ZtControl* child = children;
    do {
        if (AnyHandlerRunning(child)) return true;
        child = static_cast<ZtControl*>(child->Next());
    } while (child != children);
    return false;
}

} // namespace

bool ZtCard::Delete()
{
    // The first refusals, made before anything has changed.
    if (m_stack == nullptr || GetRunningHandlers() != 0 || (GetFlags() & kZtCardFlagCantDelete) != 0)
        return false;
    RefreshReferences();
    if (m_refs != nullptr) {
        ZtCardObjectRef* ref = m_refs;
        do {
            ZtControl* control = ref->GetObject();
            if (control != nullptr && AnyHandlerRunning(control)) {
                // One running control is enough to refuse, and this check comes before any message
                // is sent or anything is taken out.
                ZtExecErrors.AddAtPosition(347, 0, 0);
                return false;
            }
            ref = ref->GetNext();
        } while (ref != m_refs);
    }
    // The closing and deleting messages go out while the card is still in its stack, so its
    // handlers can use it as usual.
    Deselect();
    CloseGroups();
    Message(g_nameCloseCard, nullptr);
    Message(g_nameDeleteCard, nullptr);
    // The handlers may have taken the card out already.
    if (m_stack == nullptr) return true;
    SetState(kZtCardStateDeleting, true);
    m_stack->RemoveCard(this);
    SetState(0x1, false);
    if (m_refs != nullptr) {
        ZtCardObjectRef* ref = m_refs;
        do {
            ZtControl* control = ref->GetObject();
            // Shared groups stay in the stack's list, as other cards may place them.
            if (control != nullptr && (control->GetFlags() & kZtGroupFlagShared) == 0)
                m_stack->RemoveControl(control);
            ref = ref->GetNext();
        } while (ref != m_refs);
    }
    // The card now owns what it placed alone, so that freeing it frees them.
    SetState(kZtCardStateOwnsObjects, true);
    ZtObject::Delete();
    return true;
}

ZtCard* ZtCard::Clone(bool new_ids, bool with_objects)
{
    RefreshReferences();
    ZtCard* copy = new (std::nothrow) ZtCard(*this);
    if (copy == nullptr) return nullptr;
    // The copy goes to the default stack when there is one, which may differ from the stack of the
    // original.
    ZtStack* stack = g_defaultStack != nullptr ? g_defaultStack : m_stack;
    copy->m_stack = stack;
    copy->SetOwner(stack);
    bool ok = true;
    if (with_objects && m_refs != nullptr) {
        // Without new ids the copy stays outside the stack's lists, so it has to own its clones
        // for them to be freed with it.
        if (!new_ids) copy->SetState(kZtCardStateOwnsObjects, true);
        ZtCardObjectRef* ref = m_refs;
        do {
            ZtControl* control = ref->GetObject();
            if (control != nullptr) {
                bool shared = (control->GetFlags() & kZtGroupFlagShared) != 0;
                ZtControl* placed = control;
                // A shared group is placed on the copy as it is when the stack is the same. In
                // another stack it has to be cloned like everything else.
                if (!shared || stack != m_stack) {
                    placed = control->Clone(new_ids, copy, 0);
                    if (placed == nullptr) {
                        ok = false;
                        break;
                    }
                    if (!new_ids) placed->StoreId(control->GetId());
                    if (new_ids && stack != nullptr) {
                        // An original that owns its objects passes its ids on to the clones;
                        // otherwise each clone gets an unused id from the stack.
                        if (OwnsObjects())
                            placed->StoreId(control->GetId());
                        else
                            placed->StoreId(stack->NewId());
                        stack->AppendControl(placed);
                    }
                }
                if (!copy->AddObject(placed)) {
                    // Only a clone that has not been entered in a stack's list is freed here; a
                    // shared group placed directly has to survive.
                    if (placed != control && !new_ids) delete placed;
                    ok = false;
                    break;
                }
            }
            ref = ref->GetNext();
        } while (ref != m_refs);
        // With new ids the stack's list holds the controls, so deleting the copy must not free
        // them.
        if (new_ids) copy->SetState(kZtCardStateOwnsObjects, false);
    } else if (new_ids && stack != nullptr && stack->GetCard() != nullptr) {
        // A card made without objects takes over the backgrounds of the stack's current card,
        // placing the same groups without cloning them.
        ZtCard* current = stack->GetCard();
        std::vector<ZtGroup*> groups;
        ok = CollectBackgrounds(current->m_refs, groups, false);
        for (size_t i = 0; ok && i < groups.size(); ++i)
            ok = copy->AddObject(groups[i]);
    }
    if (!ok) {
        delete copy;
        return nullptr;
    }
    if (new_ids && stack != nullptr) {
        copy->StoreId(OwnsObjects() ? GetId() : stack->NewId());
        stack->AppendCard(copy);
    }
    // The refresh at the start made a closed card hold its objects again, so they are let go as
    // Close would do.
    if (GetOpenCount() == 0 && !OwnsObjects() && m_refs != nullptr) {
        ZtCardObjectRef* ref = m_refs;
        do {
            ref->ClearObject();
            ref = ref->GetNext();
        } while (ref != m_refs);
    }
    return copy;
}

bool ZtCard::FindRadioGroupPosition(uint32_t family, bool background, ZtStringRef& r_position)
{
    uint32_t layer = background ? kZtChunkTypeBackground : kZtChunkTypeCard;
    // Numbers count all the buttons of the layer, not just those of the family, so the result can
    // be used as an ordinary button reference. If the third card button is the first hilited one
    // of the family, the text is "card button 3".
    for (uint32_t n = 1;; ++n) {
        ZtControl* control = GetNthObject(n, kZtChunkTypeButton, layer);
        if (control == nullptr) break;
        auto* button = static_cast<ZtButton*>(control);
        if (button->GetFamily() != family || !button->GetHilite(this)) continue;
        return ZtStringFormat(r_position, background ? "bkgnd button %u" : "card button %u", n);
    }
    // No hilited button is still a success and gives the empty string. It is retained, so the
    // caller releases the result in either case.
    r_position = ZtRetain(kZtEmptyString);
    return true;
}
