// Editing a group in place: the stack swaps its card and control rings for a temporary card that
// shows only the group's children, and swaps back when editing ends; ungrouping dissolves a group
// into its children on the current card.

#include <cstdio>
#include <new>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/group.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"

namespace {

const char kEditingCardScript[] = "This is not the card script, and all changes to this script\n"
                                  "will be discarded when you stop editing this background.";

void ClearSelection()
{
    if (g_selection != nullptr) g_selection->Clear(false);
}

} // namespace

void ZtStack::StartEditingGroup(ZtGroup* group)
{
    if (!IsOpen() || group == nullptr) return;
    if (IsEditingGroup()) {
        StopEditingGroup();
    } else {
        ClearSelection();
        KeyboardUnfocus();
    }
    ZtCard* card = m_current_card;
    if (card == nullptr) return;
    ZtCard* editing = new (std::nothrow) ZtCard;
    if (editing == nullptr) return;
    card->Close();
    if (g_screen != nullptr) g_screen->CancelMessages(card, nullptr, nullptr);
    m_editing_group = group;
    m_saved_card = card;
    m_saved_cards = m_card_ring;
    m_saved_controls = m_controls;
    IdCacheRemove(card);
    ZtControl* children = group->GetControls();
    group->SetControls(nullptr);
    m_controls = children;
    for (ZtControl* child = m_controls; child != nullptr;) {
        child->SetOwner(this);
        child = static_cast<ZtControl*>(child->Next());
        if (child == m_controls) break;
    }
    m_card_ring = nullptr;
    m_current_card = nullptr;
    AppendCard(editing);
    editing->StoreId(card->GetId());
    ZtStringRef script = nullptr;
    if (ZtStringCreateWithCString(kEditingCardScript, script)) {
        editing->SetScriptText(script);
        ZtValueRelease(script);
    } else {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    for (ZtControl* child = m_controls; child != nullptr;) {
        editing->AddObject(child);
        child = static_cast<ZtControl*>(child->Next());
        if (child == m_controls) break;
    }
    editing->Open();
    FitCardToStack();
    DirtyAll();
    InvalidateTitle();
}

void ZtStack::StopEditingGroup()
{
    if (!IsEditingGroup()) return;
    ClearSelection();
    ZtCard* editing = m_current_card;
    if (editing != nullptr) editing->Close();
    // The children in the layer order the temporary card ended with.
    ZtControl* ring = nullptr;
    if (editing != nullptr) {
        ZtCardObjectRef* refs = editing->GetObjectRefs();
        for (ZtCardObjectRef* ref = refs; ref != nullptr;) {
            ZtControl* control = ref->GetObject();
            ref = ref->GetNext();
            if (control != nullptr) {
                control->Remove(m_controls);
                control->AppendTo(ring);
            }
            if (ref == refs) break;
        }
    }
    // Controls the card no longer places stay children too, after the placed ones.
    while (m_controls != nullptr) {
        ZtControl* control = m_controls;
        control->Remove(m_controls);
        control->AppendTo(ring);
    }
    ZtGroup* group = m_editing_group;
    for (ZtControl* child = ring; child != nullptr;) {
        child->SetOwner(group);
        child = static_cast<ZtControl*>(child->Next());
        if (child == ring) break;
    }
    group->SetControls(ring);
    m_controls = m_saved_controls;
    if (editing != nullptr) {
        editing->Remove(m_card_ring);
        IdCacheRemove(editing);
    }
    m_card_ring = m_saved_cards;
    m_current_card = m_saved_card;
    m_editing_group = nullptr;
    m_saved_card = nullptr;
    m_saved_cards = nullptr;
    m_saved_controls = nullptr;
    if (m_current_card != nullptr) m_current_card->Open();
    FitCardToStack();
    DirtyAll();
    if (editing != nullptr) {
        // The temporary card owns none of the children: only its references go with it. A script
        // set on it while editing may be running the very handler that ended the editing, so the
        // card itself is freed at the next safe point.
        if (g_screen != nullptr) g_screen->CancelMessages(editing, nullptr, nullptr);
        if (editing->GetDeletionPool() != nullptr)
            editing->ScheduleDeletion(false);
        else if (editing->GetRunningHandlers() == 0)
            delete editing;
    }
    KeyboardFocus();
    InvalidateTitle();
}

ZtControl* g_ungroupedGroups = nullptr;

void ZtStack::Ungroup(ZtGroup* group)
{
    ClearSelection();
    ZtCard* card = m_current_card;
    if (card == nullptr || group == nullptr || card->FindReference(group) == nullptr) return;
    std::vector<ZtControl*> children;
    try {
        for (ZtControl* child = group->GetControls(); child != nullptr;) {
            children.push_back(child);
            child = static_cast<ZtControl*>(child->Next());
            if (child == group->GetControls()) break;
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    // The children go where the group was in the controls ring.
    ZtControl* before = group == m_controls ? nullptr : static_cast<ZtControl*>(group->Previous());
    // The group closes as it leaves the card; its children open again on the card.
    while (group->GetOpenCount() > 0)
        group->Close();
    card->RemoveChild(group);
    ZtControl* ring = group->GetControls();
    group->SetControls(nullptr);
    for (ZtControl* child : children) {
        IdCacheRemove(child);
        if (FindControlById(child->GetType(), child->GetId(), false) != nullptr) {
            std::fprintf(stderr, "ERROR: found duplicate id %d\n", int(child->GetId()));
            child->StoreId(NewId());
        }
    }
    if (ring != nullptr) {
        if (before == nullptr)
            ring->InsertTo(m_controls);
        else
            before->Append(ring);
    }
    for (ZtControl* child : children) {
        child->SetOwner(card);
        card->AddObject(child);
        // What was the group is selected as its children; one that cannot be added stays unselected.
        if (g_selection != nullptr && !g_selection->Add(child, false)) {
            ZtErrorRef error = nullptr;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
    }
    group->SetOwner(this);
    group->AppendTo(g_ungroupedGroups);
    DirtyAll();
}

void ZtStackFreeUngroupedGroups()
{
    while (g_ungroupedGroups != nullptr)
        delete g_ungroupedGroups->Remove(g_ungroupedGroups);
}
