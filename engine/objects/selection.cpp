// The selection.

#include "engine/objects/selection.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/controls/image.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/group.h"
#include "engine/objects/io/object_block.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/objects/undo_list.h"
#include "engine/script/error_list.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/variable.h"
#include "engine/platform/windows/clipboard.h"

namespace {

// The state bits of a control dragged with the pointer tool: the button is down on it and it moves.
constexpr uint32_t kPointerDragState = kZtControlStateButtonDown | kZtControlStateMoving;
// Any control, as the card counts layers.
constexpr uint32_t kAnyControl = 48;

// The type codes are ordered, so one comparison covers groups and whatever type lies above them.
// Callers test this before they cast an object to ZtControl.
bool IsControl(const ZtObject* object)
{
    return object->GetType() >= kZtChunkTypeGroup;
}

// The object's layer number on its stack's current card (1 for the bottom control).
uint16_t LayerOf(ZtObject* object)
{
    // Without a stack or a current card the layer stays 0, which SortByLayer puts first. When
    // CountObjects answers false the layer is 65535, which it puts last.
    ZtStack* stack = object->GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    uint16_t layer = 0;
    if (card != nullptr && !card->CountObjects(kAnyControl, 0, object, layer)) layer = UINT16_MAX;
    return layer;
}

// A failed undo record only costs the undo; the edit itself stands.
void DropPendingError()
{
    // Catching takes the error off the pending state and hands over a reference, which has to be
    // released here. With nothing pending this does nothing.
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// The undo list may not exist, so the callers that only want it emptied come through here instead
// of testing the pointer themselves.
void FreeUndo()
{
    if (g_undoList != nullptr) g_undoList->FreeAll();
}

void SetResult(ZtStringRef text)
{
    if (g_resultVariable != nullptr) g_resultVariable->SetValue(text);
}

// An object that belongs to no stack has nothing to refuse access and counts as allowed.
bool AllowsScriptAccess(ZtObject* object)
{
    ZtStack* stack = object->GetStack();
    return stack == nullptr || stack->IsScriptAccessAllowed();
}

// The id of the card whose per-card data goes with the object: a card's own, else its stack's
// current card's.
uint32_t CardIdOf(ZtObject* object)
{
    if (object->GetType() == kZtChunkTypeCard) return object->GetId();
    ZtStack* stack = object->GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    return card != nullptr ? card->GetId() : 0;
}

// Adding half the grid before the integer division rounds to the nearest multiple: with a grid of
// 10, 14 gives 19 / 10 * 10 = 10 and 17 gives 22 / 10 * 10 = 20. A grid size of 1 or less returns
// early, which also keeps zero out of the division.
int32_t SnapToGrid(int32_t value)
{
    if (!g_grid || g_gridSize <= 1) return value;
    int32_t grid = g_gridSize;
    return (value + grid / 2) / grid * grid;
}

} // namespace

// The object's selected state lasts as long as its node: it is set here and taken back by the
// destructor, so the selection code seldom calls Select or Deselect directly.
ZtSelectionNode::ZtSelectionNode(ZtObject* object) : m_object(object)
{
    m_object->Select();
}

ZtSelectionNode::~ZtSelectionNode()
{
    // The pointer is null once Release was called, as DeleteAll does for a control it has deleted;
    // such an object must not be touched from here.
    if (m_object != nullptr) m_object->Deselect();
}

// Because this form is noexcept, a null answer makes the whole new expression null and the
// constructor does not run, so a failed allocation leaves the object unselected.
void* ZtSelectionNode::operator new(size_t size, const std::nothrow_t&) noexcept
{
    void* block;
    if (!ZtMemoryNew(size, block)) return nullptr;
    return block;
}

// Blocks come from ZtMemoryNew in the operator new above, so they must go back through
// ZtMemoryDelete and not through the global delete.
void ZtSelectionNode::operator delete(void* block) noexcept
{
    ZtMemoryDelete(block);
}

ZtSelection::~ZtSelection()
{
    DestroyAll();
}

// The nodes form a ring with no null at its end, so the walk stops when it comes round to the head
// again. The empty ring has to be ruled out first, since the loop body runs before its test.
ZtSelectionNode* ZtSelection::FindNode(const ZtObject* object) const
{
    ZtSelectionNode* node = m_nodes;
    if (node == nullptr) return nullptr;
    do {
        if (node->GetObject() == object) return node;
        node = static_cast<ZtSelectionNode*>(node->Next());
    } while (node != m_nodes);
    return nullptr;
}

bool ZtSelection::Contains(const ZtObject* object) const
{
    return FindNode(object) != nullptr;
}

// Ignores the lock, sends nothing and leaves the undo list alone; those rules belong to the
// callers. Remove receives the head itself and moves it on, and the loop ends when the head
// becomes null.
void ZtSelection::DestroyAll()
{
    m_cursor = nullptr;
    while (m_nodes != nullptr)
        delete m_nodes->Remove(m_nodes);
}

ZtObject* ZtSelection::GetFirst()
{
    m_cursor = m_nodes;
    return m_nodes != nullptr ? m_nodes->GetObject() : nullptr;
}

// The nodes and the undo list are gone before the message is sent, so a handler sees the finished,
// empty selection and may start a new one. `last` outlives its node because a node does not own
// the object's memory.
void ZtSelection::Clear(bool notify)
{
    if (m_locked) return;
    ZtObject* last = nullptr;
    m_cursor = nullptr;
    while (m_nodes != nullptr) {
        ZtSelectionNode* node = m_nodes->Remove(m_nodes);
        last = node->GetObject();
        delete node;
    }
    FreeUndo();
    if (notify && last != nullptr) last->Message(g_nameSelectedObjectChanged, nullptr);
}

// For callers such as Add and Duplicate that decide themselves which object hears of the change.
// The undo list is emptied even when nothing was selected.
void ZtSelection::ClearQuiet()
{
    if (m_locked) return;
    DestroyAll();
    FreeUndo();
}

bool ZtSelection::Add(ZtObject* object, bool notify)
{
    // Nothing to add counts as success, so a caller can pass on the result of a failed lookup.
    if (object == nullptr) return true;
    if (m_nodes != nullptr && !m_locked) {
        // Only the first object is tested. A later one may still be something other than a
        // control, since a card added to selected controls of its own stack does not clear them,
        // so operations that need controls check each object.
        ZtObject* first = m_nodes->GetObject();
        if (first->GetStack() != object->GetStack() || !IsControl(first)) ClearQuiet();
    }
    // An object is selected once.
    if (FindNode(object) == nullptr) {
        ZtSelectionNode* node = new (std::nothrow) ZtSelectionNode(object);
        if (node == nullptr) return false;
        // Appending at the end keeps the ring in the order of selection, with the earliest object
        // as the first.
        node->AppendTo(m_nodes);
    }
    // The message goes out even when the object was selected already and no node was made.
    if (notify) object->Message(g_nameSelectedObjectChanged, nullptr);
    return true;
}

bool ZtSelection::Replace(ZtObject* object)
{
    // Clear is virtual, so testing the lock here also keeps an override from running. While
    // locked, the object joins the selection instead of replacing it.
    if (!m_locked) Clear(false);
    return Add(object, true);
}

// The lock is not consulted here. An object that is not selected gets no message either.
void ZtSelection::Remove(ZtObject* object, bool notify)
{
    if (FindNode(object) == nullptr) return;
    if (notify) object->Message(g_nameSelectedObjectChanged, nullptr);
    // The handler may have changed the selection.
    ZtSelectionNode* node = FindNode(object);
    if (node == nullptr) return;
    // The cursor must not be left pointing at a node that is about to be freed.
    if (m_cursor == node) m_cursor = nullptr;
    delete node->Remove(m_nodes);
}

// The place at the head matters: MoveTo snaps by the first object, and Add, Group and DeleteAll
// take the stack or the owner from it. An object that is not selected changes nothing.
void ZtSelection::MakeFirst(ZtObject* object)
{
    ZtSelectionNode* node = FindNode(object);
    if (node != nullptr) node->MoveToFront(m_nodes);
}

void ZtSelection::RedrawAll()
{
    ZtSelectionNode* node = m_nodes;
    if (node == nullptr) return;
    do {
        ZtObject* object = node->GetObject();
        // Types above the card are controls, which makes the cast valid. For the rest an update is
        // requested without naming an object.
        if (object->GetType() > kZtChunkTypeCard)
            static_cast<ZtControl*>(object)->LayerRedrawAll();
        else
            ZtRedrawRequestUpdate();
        node = static_cast<ZtSelectionNode*>(node->Next());
    } while (node != m_nodes);
}

// An empty selection is no failure: the empty list is still turned into a string.
bool ZtSelection::GetLongIds(ZtStringRef& r_ids)
{
    ZtListRef list;
    if (!ZtListCreateMutable('\n', list)) return false;
    if (ZtSelectionNode* node = m_nodes) {
        do {
            ZtStringRef id;
            bool ok = node->GetObject()->GetLongId(id);
            if (ok) {
                ok = ZtListAppend(list, id);
                // This reference is dropped whether or not the append worked; the failure branch
                // below then has only the list left to release.
                ZtValueRelease(id);
            }
            if (!ok) {
                ZtValueRelease(list);
                return false;
            }
            node = static_cast<ZtSelectionNode*>(node->Next());
        } while (node != m_nodes);
    }
    return ZtListCopyAsStringAndRelease(list, r_ids);
}

// Controls that agree to be deleted pass to the undo list or to the deletion pool. Objects that
// refuse, and those that are not controls, merely leave the selection.
bool ZtSelection::DeleteAll()
{
    FreeUndo();
    if (m_nodes == nullptr) return false;
    ZtStack* stack = m_nodes->GetObject()->GetStack();
    // The handle is taken before anything is deleted, because the objects that lead to the stack
    // are gone by the time the message is sent.
    ZtObjectHandle* stack_handle = stack != nullptr ? stack->GetHandle() : nullptr;
    m_cursor = nullptr;
    while (m_nodes != nullptr) {
        ZtSelectionNode* node = m_nodes->Remove(m_nodes);
        ZtObject* object = node->GetObject();
        if (IsControl(object)) {
            // The layer has to be read before Delete, while the control still has its place on the
            // card; the undo record needs that number.
            uint16_t layer = LayerOf(object);
            if (object->Delete()) {
                // The undo record keeps the deleted control from now on; without it the control is
                // parked for deletion.
                node->Release();
                ZtUndoRecord* record;
                if (g_undoList != nullptr && ZtUndoRecordCreate(kZtUndoDelete, record)) {
                    record->layer = layer;
                    if (!g_undoList->SaveState(object, record)) DropPendingError();
                } else {
                    // Only with an undo list was a record tried, so only then can an error from it
                    // be pending.
                    if (g_undoList != nullptr) DropPendingError();
                    object->ScheduleDeletion(false);
                }
            }
        }
        delete node;
    }
    if (stack_handle != nullptr) {
        // The handle answers null when the stack has gone in the meantime, and then no message is
        // sent.
        if (ZtObject* target = stack_handle->Get()) target->Message(g_nameSelectedObjectChanged, nullptr);
        stack_handle->Release();
    }
    return true;
}

// Current and start begin equal, so the distance moved is zero and EndMove reports no move until
// MoveTo changes it.
void ZtSelection::StartMove(int16_t x, int16_t y, bool duplicate)
{
    if (m_nodes == nullptr) return;
    m_start_x = m_current_x = x;
    m_start_y = m_current_y = y;
    m_duplicate = duplicate;
}

void ZtSelection::MoveTo(int16_t x, int16_t y)
{
    int32_t dx = 0, dy = 0;
    for (;;) {
        // Tested on every pass, because Duplicate sends a message whose handler may leave the
        // selection empty.
        if (m_nodes == nullptr) return;
        ZtObject* first = m_nodes->GetObject();
        ZtRectangle rect = first->GetRect();
        // Where the first object was when the drag started, and where the point asks it to be.
        int32_t new_x = rect.x - (m_current_x - m_start_x) + (x - m_start_x);
        int32_t new_y = rect.y - (m_current_y - m_start_y) + (y - m_start_y);
        int32_t snapped_x = SnapToGrid(new_x), snapped_y = SnapToGrid(new_y);
        // The copy is made only once snapping would really shift the first object. The flag is
        // cleared first, so the pass started by `continue` works on the copies and can't duplicate
        // again; the originals stay where they are.
        if (m_duplicate && (snapped_x != rect.x || snapped_y != rect.y)) {
            m_duplicate = false;
            ZtObject* copy = Duplicate(first);
            if (copy != nullptr) {
                // The mouse focus and the drag state move from the original to its copy, so the
                // rest of the drag acts on the object now selected.
                copy->GrabMouseFocus(copy);
                first->SetState(kPointerDragState, false);
                copy->SetState(kPointerDragState, true);
            }
            continue;
        }
        // The snapping correction is added to the mouse distance. With a grid of 10, the first
        // object at 23 and the mouse gone from 100 to 109, new_x is 32 and snaps to 30, so dx is 9
        // - 2 = 7. All objects move by 7, which keeps their distances from each other.
        dx = x - m_start_x + (snapped_x - new_x);
        dy = y - m_start_y + (snapped_y - new_y);
        break;
    }

    ZtSelectionNode* node = m_nodes;
    do {
        ZtObject* object = node->GetObject();
        // Advancing before the `continue` below is needed: that jumps to the loop test, which
        // would otherwise see the same node again and never end.
        node = static_cast<ZtSelectionNode*>(node->Next());
        if ((object->GetFlags() & kZtControlFlagLockLocation) != 0) continue;
        ZtRectangle rect = object->GetRect();
        // The distance applied so far is taken off and the new total put on, so steps don't add up
        // rounding. After a move by 7 from 23 to 30, a total of 17 gives 30 - 7 + 17 = 40.
        rect.x = int16_t(rect.x - (m_current_x - m_start_x) + dx);
        rect.y = int16_t(rect.y - (m_current_y - m_start_y) + dy);
        ZtObject* owner = object->GetOwner();
        // A control in a group without kZtGroupFlagBoundingRect goes through ChangeRect, as does
        // an object that is no control and so can't be cast for the layer call.
        bool owner_recomputes = owner != nullptr && owner->GetType() == kZtChunkTypeGroup &&
                                (owner->GetFlags() & kZtGroupFlagBoundingRect) == 0;
        if (owner_recomputes || !IsControl(object))
            object->ChangeRect(rect);
        else
            static_cast<ZtControl*>(object)->LayerSetRect(rect, false);
    } while (node != m_nodes);
    // This is the start plus the distance applied, not the mouse position: in the example above
    // 107, though the mouse is at 109. The next MoveTo and EndMove depend on that.
    m_current_x = int16_t(m_start_x + dx);
    m_current_y = int16_t(m_start_y + dy);
}

bool ZtSelection::EndMove()
{
    if (m_nodes == nullptr || (m_current_x == m_start_x && m_current_y == m_start_y)) return false;
    // Older records go first, so that an undo takes back this move and nothing before it. A drag
    // that snapped back to its start has already returned and leaves them in place.
    FreeUndo();
    if (g_undoList == nullptr) return true;
    // Weak handles: an "undoChanged" handler may change the selection or delete objects.
    std::vector<ZtObjectHandle*> handles;
    ZtSelectionNode* node = m_nodes;
    do {
        if (ZtObjectHandle* handle = node->GetObject()->GetHandle()) handles.push_back(handle);
        node = static_cast<ZtSelectionNode*>(node->Next());
    } while (node != m_nodes);
    for (ZtObjectHandle* handle : handles) {
        ZtUndoRecord* record;
        // `object` stays in scope in the else branch, which tells a failed record, whose error
        // must be dropped, from an object that has gone.
        if (ZtObject* object = handle->Get(); object != nullptr && ZtUndoRecordCreate(kZtUndoMove, record)) {
            record->dx = int16_t(m_current_x - m_start_x);
            record->dy = int16_t(m_current_y - m_start_y);
            if (!g_undoList->SaveState(object, record)) DropPendingError();
        } else if (object != nullptr) {
            DropPendingError();
        }
        handle->Release();
    }
    return true;
}

void ZtSelection::SortByLayer()
{
    if (m_nodes == nullptr) return;
    std::vector<std::pair<uint16_t, ZtSelectionNode*>> order;
    ZtSelectionNode* node = m_nodes;
    do {
        // All layers are read before the ring is taken apart. The sort is stable, so objects with
        // equal layers, such as several at 65535, keep their order of selection.
        order.emplace_back(LayerOf(node->GetObject()), node);
        node = static_cast<ZtSelectionNode*>(node->Next());
    } while (node != m_nodes);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The nodes are unlinked but not deleted; `order` still holds them, so the objects stay
    // selected throughout and no messages are sent.
    while (m_nodes != nullptr)
        m_nodes->Remove(m_nodes);
    for (auto& entry : order)
        entry.second->AppendTo(m_nodes);
}

ZtObject* ZtSelection::Duplicate(ZtObject* object)
{
    SortByLayer();
    // The selection is emptied before the copies are made, so the sources are remembered by
    // handles, which answer null for an object that has gone.
    std::vector<ZtObjectHandle*> handles;
    if (ZtSelectionNode* node = m_nodes) {
        do {
            if (ZtObjectHandle* handle = node->GetObject()->GetHandle()) handles.push_back(handle);
            node = static_cast<ZtSelectionNode*>(node->Next());
        } while (node != m_nodes);
    }
    ClearQuiet();

    ZtObjectHandle* result = nullptr;
    for (ZtObjectHandle* handle : handles) {
        ZtObject* source = handle->Get();
        if (source != nullptr && IsControl(source)) {
            ZtStack* stack = source->GetStack();
            ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
            // The copy gets the same owner as its source. Working in layer order makes the copies
            // in the order in which their sources are stacked.
            ZtControl* copy = static_cast<ZtControl*>(source)->Clone(true, source->GetOwner(),
                                                                     card != nullptr ? card->GetId() : 0);
            if (copy != nullptr) {
                if (source == object && result == nullptr) result = copy->GetHandle();
                source->Deselect();
                if (!Add(copy, false)) DropPendingError();
            }
        }
        handle->Release();
    }
    // Reached when `object` was not selected or could not be cloned. Copies of the other objects
    // remain selected, but no message is sent.
    if (result == nullptr) return nullptr;
    ZtObject* copy = result->Get();
    if (copy != nullptr) copy->Message(g_nameSelectedObjectChanged, nullptr);
    // Its handler may have deleted it.
    copy = result->Get();
    result->Release();
    return copy;
}

bool ZtSelection::Group(uint16_t line, uint16_t column)
{
    if (g_resultVariable != nullptr) g_resultVariable->Clear();
    if (m_nodes == nullptr) return true;
    ZtObject* first = m_nodes->GetObject();
    if (first->GetType() < kZtChunkTypeGroup || first->GetType() > kZtChunkTypeField) return true;
    ZtObject* owner = first->GetOwner();
    ZtSelectionNode* node = m_nodes;
    do {
        ZtObject* object = node->GetObject();
        // The whole selection is checked before anything moves, so either error leaves the objects
        // and their owner unchanged.
        if (object->GetOwner() != owner || !IsControl(object)) {
            ZtExecErrors.AddAtPosition(782, line, column);
            return false;
        }
        if (object->GetType() == kZtChunkTypeGroup && (object->GetFlags() & kZtGroupFlagShared) != 0) {
            ZtExecErrors.AddAtPosition(723, line, column);
            return false;
        }
        node = static_cast<ZtSelectionNode*>(node->Next());
    } while (node != m_nodes);

    // The group to fill: one set aside by ungrouping, else a copy of the template.
    ZtGroup* group = nullptr;
    if (g_setAsideGroups != nullptr)
        group = g_setAsideGroups->Remove(g_setAsideGroups);
    else
        group = g_templateGroup != nullptr ? new (std::nothrow) ZtGroup(*g_templateGroup)
                                           : new (std::nothrow) ZtGroup;
    // Without memory for the group nothing changes; the out-of-memory error stays pending.
    if (group == nullptr) return ZtErrorThrowOutOfMemory();

    // The objects leave their owner in layer order and form the group's ring.
    SortByLayer();
    ZtCard* card =
        owner != nullptr && owner->GetType() == kZtChunkTypeCard ? static_cast<ZtCard*>(owner) : nullptr;
    ZtGroup* owner_group =
        owner != nullptr && owner->GetType() == kZtChunkTypeGroup ? static_cast<ZtGroup*>(owner) : nullptr;
    ZtControl* ring = nullptr;
    node = m_nodes;
    do {
        ZtControl* control = static_cast<ZtControl*>(node->GetObject());
        if (card != nullptr)
            card->RemoveChild(control);
        else if (owner_group != nullptr)
            owner_group->TakeControl(control, true);
        // The selection's ring and the controls' own ring are separate, so moving a control does
        // not disturb this walk. Appending in layer order keeps the controls' stacking inside the
        // group.
        control->AppendTo(ring);
        node = static_cast<ZtSelectionNode*>(node->Next());
    } while (node != m_nodes);
    // The group takes their place on the owner.
    if (card != nullptr) {
        if (!group->AdoptControls(ring, card)) DropPendingError();
    } else {
        group->SetControls(ring);
        group->ComputeRect(false);
        if (owner_group != nullptr)
            owner_group->AddControl(group);
        else
            group->SetOwner(owner);
    }

    // DestroyAll and not ClearQuiet, because the controls now lie in the group and the old
    // selection has to go even while the selection is locked.
    DestroyAll();
    FreeUndo();
    if (!Add(group, false)) DropPendingError();
    group->Message(g_nameSelectedObjectChanged, nullptr);
    return true;
}

bool ZtSelection::CopyToClipboard(bool cut)
{
    if (m_nodes == nullptr) return false;

    ZtObjectStreamWriter* writer = ZtObjectStreamWriterCreate(false);
    if (writer == nullptr) return false;
    uint32_t written = 0, selected = 0;
    ZtObject* first = m_nodes->GetObject();
    ZtSelectionNode* node = m_nodes;
    do {
        ZtObject* object = node->GetObject();
        ++selected;
        // `selected` counts each object but `written` only those let through; the lone image test
        // below needs both to be 1.
        if (!AllowsScriptAccess(object)) {
            SetResult(ZtSTR("can't cut object (stack is password protected)"));
        } else {
            ZtObjectStreamWriteObject(writer, object, CardIdOf(object));
            ++written;
        }
        node = static_cast<ZtSelectionNode*>(node->Next());
    } while (node != m_nodes);
    ZtDataRef stream = nullptr;
    ZtObjectStreamWriterFinish(writer, stream);
    if (written == 0 || stream == nullptr) {
        if (stream != nullptr) ZtValueRelease(stream);
        return false;
    }

    if (g_clipboard == nullptr || !g_clipboard->Lock(true)) {
        ZtValueRelease(stream);
        return false;
    }
    g_clipboard->Clear();
    bool stored = g_clipboard->AddObjects(stream);
    ZtValueRelease(stream);
    bool failed = false;
    // A lone image goes on the clipboard as an image too.
    if (stored && selected == 1 && written == 1 && first->GetType() == kZtChunkTypeImage) {
        ZtDataRef encoded = nullptr;
        if (static_cast<ZtImage*>(first)->EncodeData(encoded)) {
            stored = g_clipboard->AddImage(encoded);
            ZtValueRelease(encoded);
        } else {
            // Running out of memory fails the copy; an image without an encoding is a storing
            // failure like any other.
            failed = ZtErrorIsPending();
            stored = false;
        }
    }
    g_clipboard->Unlock();
    if (failed) return false;
    // The answer is true although nothing was stored, with the reason in the result. Returning
    // here also keeps a cut from deleting objects that did not reach the clipboard.
    if (!stored) {
        SetResult(ZtSTR("can't write to clipboard"));
        return true;
    }
    if (!cut) return true;

    ZtStack* stack = first->GetStack();
    ZtObjectHandle* stack_handle = stack != nullptr ? stack->GetHandle() : nullptr;
    // Unlike DeleteAll, a cut makes no undo records and takes objects that are not controls too.
    // Each node is deleted first, so an object that stays behind is no longer selected.
    m_cursor = nullptr;
    while (m_nodes != nullptr) {
        node = m_nodes->Remove(m_nodes);
        ZtObject* object = node->GetObject();
        delete node;
        // An object that refuses, or can't be deleted, stays where it is.
        if (!AllowsScriptAccess(object) || !object->Delete()) continue;
        if (object->GetType() == kZtChunkTypeStack && g_stacksAwaitingDeletion != nullptr)
            g_stacksAwaitingDeletion->RemoveStack(static_cast<ZtStack*>(object));
        object->ScheduleDeletion(false);
    }
    if (stack_handle != nullptr) {
        ZtObject* target = stack_handle->Get();
        // The cut may have taken the stack itself.
        if (target != nullptr && target != first) target->Message(g_nameSelectedObjectChanged, nullptr);
        stack_handle->Release();
    }
    return true;
}
