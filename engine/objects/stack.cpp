// The stack's input and window operations that the engine core calls.

#include "engine/objects/stack.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "engine/controls/audio_clip.h"
#include "engine/controls/video_clip.h"
#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack_list.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/system/externals.h"

// Builds, copies, takes apart and deletes stacks, and routes messages through them. A stack keeps
// its cards, controls, clips and substacks in rings whose last member leads back to the first, and
// the destructor frees what those rings still hold. Its own id doubles as the counter for new ids,
// which is why copying preserves ids throughout. A message goes through the stack's own handlers,
// then its loaded externals, then its owner or the dispatcher. Smaller lists record mnemonics,
// menu users and attached listeners, and Delete unlinks a stack from the program before the object
// itself is destroyed.
ZtStack* g_messageBoxStack = nullptr;
// The destructor clears this, like the other globals that may point at a stack, when that stack
// goes.
ZtStack* g_lastToplevelStack = nullptr;
ZtGroup* g_menubar = nullptr;

namespace {

// The second of the last unnamed copy and the number of copies made in it (process-wide).
int64_t s_copy_second = -1;
uint32_t s_copy_counter = 1;

// Gives the new holder a reference of its own, which it releases independently of the source. An
// absent string stays null.
ZtStringRef RetainOrNull(ZtStringRef string)
{
    return string != nullptr ? static_cast<ZtStringRef>(ZtRetain(string)) : nullptr;
}

} // namespace

ZtStack::ZtStack()
{
    // NewId adds one before it answers, so the first id handed out in a new stack is 1002.
    StoreId(1001);
    ChangeFlags(kZtStackFlagResizable | kZtStackFlagDecorations, true);
    // Of the object's default bits, these mean link attributes and an old format in a stack.
    ChangeFlags(kZtStackFlagLinkAttributes | kZtStackFlagOldFormat, false);
    SetRect({0, 0, 32 * kZtControlSizeUnit, 32 * kZtControlSizeUnit});
    // Paired with FinalizeView in the destructor.
    InitializeView();
}

ZtStack::ZtStack(const ZtStack& source) : ZtObject(source)
{
    // The id is also the counter behind NewId. Taking it over keeps new ids in the copy above
    // those the source gave its children, which the copies below keep.
    StoreId(source.GetId());
    if (ZtNameIsEmpty(GetName())) {
        int64_t second = int64_t(std::time(nullptr));
        char text[48];
        // The first unnamed copy in a second is called, say, "Stack 1000"; the next ones in that
        // second become "Stack 1000.2" and "Stack 1000.3", since the counter starts at 1 and is
        // raised before use.
        if (second == s_copy_second) {
            ++s_copy_counter;
            std::snprintf(text, sizeof text, "Stack %lld.%u", static_cast<long long>(second), s_copy_counter);
        } else {
            s_copy_second = second;
            s_copy_counter = 1;
            std::snprintf(text, sizeof text, "Stack %lld", static_cast<long long>(second));
        }
        // A failed name is not fatal: the error is dropped and the copy goes on without one.
        if (!StoreNameFromCString(text)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
    }
    m_title = RetainOrNull(source.m_title);
    m_min_width = source.m_min_width;
    m_min_height = source.m_min_height;
    m_max_width = source.m_max_width;
    m_max_height = source.m_max_height;
    m_externals = RetainOrNull(source.m_externals);
    m_window_shape = source.m_window_shape;
    m_decorations = source.m_decorations;
    m_icon = 0;
    if (source.m_stack_file_count != 0 &&
        ZtMemoryNewArray(source.m_stack_file_count, sizeof(ZtStackFileEntry),
                         reinterpret_cast<void*&>(m_stack_files))) {
        // The count is set only once the array exists, so FreeStackFiles never walks entries that
        // were not allocated.
        m_stack_file_count = source.m_stack_file_count;
        for (uint32_t i = 0; i < m_stack_file_count; ++i) {
            m_stack_files[i].stack_name = RetainOrNull(source.m_stack_files[i].stack_name);
            m_stack_files[i].file_path = RetainOrNull(source.m_stack_files[i].file_path);
        }
    }
    if (source.m_link_attributes != nullptr) {
        m_link_attributes = new (std::nothrow) ZtStackLinkAttributes(*source.m_link_attributes);
        if (m_link_attributes != nullptr) {
            // The copied struct holds the same string pointers as the source. Each needs its own
            // reference, because SetLinkAttributes releases them for both stacks.
            m_link_attributes->color_name = RetainOrNull(m_link_attributes->color_name);
            m_link_attributes->hilite_color_name = RetainOrNull(m_link_attributes->hilite_color_name);
            m_link_attributes->visited_color_name = RetainOrNull(m_link_attributes->visited_color_name);
        }
    }
    if (source.m_menubar != nullptr) m_menubar = ZtRetain(source.m_menubar);
    m_kind_bits = uint8_t(source.m_kind_bits & 0x02);
    CopyView(source);
    m_window_blend_level = source.GetBlendLevel();
    ZtRectangle rect = GetRect();
    // The scrolled-off part is added back to the height: 400 with a scroll of 20 becomes 420. The
    // base class's SetRect is called by name, so an override in the stack is passed over.
    rect.height = uint16_t(rect.height + source.m_scroll);
    ZtObject::SetRect(rect);

    // Controls are copied before cards, because the cards' placements are looked up among them by
    // id. AppendControl gives no id, so the one stored here stands.
    for (ZtControl* control = source.m_controls; control != nullptr;) {
        ZtControl* copy = control->GetType() == 47 ? new (std::nothrow)
                                                         ZtGroup(*static_cast<const ZtGroup*>(control))
                                                   : control->Clone(false, this, 0);
        if (copy != nullptr) {
            copy->StoreId(control->GetId());
            copy->SetOwner(this);
            AppendControl(copy);
        }
        control = static_cast<ZtControl*>(control->Next());
        if (control == source.m_controls) break;
    }
    for (ZtCard* card = source.m_card_ring; card != nullptr;) {
        ZtCard* copy = card->Clone(false, false);
        if (copy != nullptr) {
            copy->StoreId(card->GetId());
            AppendCard(copy);
            // The copy places the copies of the controls its source places, found by their ids.
            ZtCardObjectRef* refs = card->GetObjectRefs();
            for (ZtCardObjectRef* ref = refs; ref != nullptr;) {
                ZtControl* placed = FindControlById(48, ref->GetId());
                // A control whose copy could not be made is not found, and the card simply goes
                // without it.
                if (placed != nullptr) copy->AddObject(placed);
                ref = ref->GetNext();
                if (ref == refs) break;
            }
        }
        card = static_cast<ZtCard*>(card->Next());
        if (card == source.m_card_ring) break;
    }
    // The copy starts at its first card, whichever card the source is showing.
    if (m_card_ring != nullptr) m_current_card = m_card_ring;
    // Clip copies keep their sources' ids, as the controls' do.
    const ZtObject* rings[2] = {source.m_audio_clips, source.m_video_clips};
    for (const ZtObject* ring : rings) {
        for (const ZtObject* clip = ring; clip != nullptr;) {
            ZtObject* copy = nullptr;
            // The ring's type decides which copy constructor runs. AppendAudioClip and
            // AppendVideoClip are not used here because they would give the clip a new id.
            if (clip->GetType() == 42)
                copy = new (std::nothrow) ZtAudioClip(*static_cast<const ZtAudioClip*>(clip));
            else if (clip->GetType() == 43)
                copy = new (std::nothrow) ZtVideoClip(*static_cast<const ZtVideoClip*>(clip));
            if (copy != nullptr) {
                copy->SetOwner(this);
                copy->StoreId(clip->GetId());
                copy->AppendTo(clip->GetType() == 42 ? m_audio_clips : m_video_clips);
            }
            clip = static_cast<const ZtObject*>(clip->Next());
            if (clip == ring) break;
        }
    }
}

// The order matters: the stack is closed first, then dropped by whatever refers to it, then its
// window goes, and only then its contents. The globals and the remaining strings follow, and the
// attached listeners get the last notice.
ZtStack::~ZtStack()
{
    ChangeFlags(kZtStackFlagDestroyStack, false);
    // Set before anything else is torn down; Handle looks at this bit and won't create a window
    // for a stack that is going away.
    SetState(kZtStackStateDeleting, true);
    // A stack still open closes without running scripts: nothing may reach it from here on.
    bool locked = g_lockMessages;
    g_lockMessages = true;
    // Each Close takes back one opening, so this repeats until none is left. It also stops when a
    // close is already under way, which would otherwise keep the loop turning.
    while (IsOpen() && (GetState() & kZtStackStateClosing) == 0) {
        ChangeFlags(kZtStackFlagDestroyWindow, true);
        Close();
    }
    g_lockMessages = locked;
    ReleaseSubstackResources(true);
    // The objects showing this stack as their menu drop it, the last first; each may take itself
    // out of the list meanwhile.
    while (!m_menu_users.empty()) {
        // The entry is popped before the call, so a user that calls RemoveMenuUser in return finds
        // nothing to erase and the loop always gets shorter.
        ZtObject* user = m_menu_users.back();
        m_menu_users.pop_back();
        user->ClearReference(this);
    }
    m_mnemonics.clear();
    if (g_lastToplevelStack == this) g_lastToplevelStack = nullptr;
    if (g_openStacks != nullptr) g_openStacks->RemoveStack(this);
    if (g_stacksAwaitingDeletion != nullptr) g_stacksAwaitingDeletion->RemoveStack(this);
    if (m_owner_window != nullptr) m_owner_window->Release();
    m_owner_window = nullptr;
    SetWindowTitleText(nullptr);
    // A window marked as foreign was not made by the stack and is left standing.
    if (m_window != nullptr && (GetState() & kZtStackStateForeignWindow) == 0) {
        DestroyWindowResources();
        DestroyWindow();
    }
    while (m_substacks != nullptr)
        delete m_substacks->Remove(m_substacks);
    ZtValueRelease(m_title);
    m_title = nullptr;
    FinalizeView();
    // Queued input for this stack must never reach it once it is gone; nor may the input state keep
    // pointing at it.
    ZtEventQueuePurgeTarget(this);
    // A card still open closes before the controls it shows go.
    for (ZtCard* card = m_card_ring; card != nullptr;) {
        // Cards count their openings too, so one Close may not be enough.
        while (card->GetOpenCount() > 0)
            card->Close();
        card = static_cast<ZtCard*>(card->Next());
        if (card == m_card_ring) break;
    }
    while (m_controls != nullptr)
        delete m_controls->Remove(m_controls);
    // The saved rings were handed over through SetEditingState and belong to the stack, so they
    // are freed along with the live ones.
    while (m_saved_controls != nullptr)
        delete m_saved_controls->Remove(m_saved_controls);
    while (m_audio_clips != nullptr)
        delete m_audio_clips->Remove(m_audio_clips);
    while (m_video_clips != nullptr)
        delete m_video_clips->Remove(m_video_clips);
    // The recent cards are told while the cards still exist; afterwards the list would hold
    // pointers to freed ones.
    if (g_recentCards != nullptr) g_recentCards->RemoveStack(this);
    m_current_card = nullptr;
    while (m_card_ring != nullptr)
        delete m_card_ring->Remove(m_card_ring);
    while (m_saved_cards != nullptr)
        delete m_saved_cards->Remove(m_saved_cards);
    ZtValueRelease(m_externals);
    delete m_loaded_externals;
    // These globals hold plain pointers, so each that names this stack is cleared, or later code
    // would follow it into freed memory.
    if (g_mouseStack == this) g_mouseStack = nullptr;
    if (g_clickStack == this) g_clickStack = nullptr;
    if (g_defaultStack == this) g_defaultStack = nullptr;
    if (g_staticDefaultStack == this) g_staticDefaultStack = nullptr;
    if (g_playingAudioClipStack == this) g_playingAudioClipStack = nullptr;
    if (g_messageBoxStack == this) g_messageBoxStack = nullptr;
    FreeStackFiles();
    SetLinkAttributes(nullptr);
    ZtValueRelease(m_file_name);
    ZtValueRelease(m_document_file_name);
    ZtValueRelease(m_menubar);
    // Code 2 is the last notice listeners get. They should let go of the stack pointer, which is
    // about to become invalid.
    NotifyAttachments(2);
    IdCacheFree();
}

// The stack's own id moves along with the counter: at 1001 this answers 1002 and the stack is 1002
// from then on. MatchesId therefore finds a stack by the last id it gave out.
uint32_t ZtStack::NewId()
{
    uint32_t id = GetId() + 1;
    StoreId(id);
    return id;
}

// The old style is cleared as a whole first, so bits of two styles never mix. Bits outside the
// mask are ignored.
void ZtStack::SetStyleBits(uint32_t bits)
{
    ChangeFlags(kZtStackFlagStyleMask, false);
    ChangeFlags(bits & kZtStackFlagStyleMask, true);
}

// The first card added becomes the current one. The card gets no id here; that is left to the
// caller.
void ZtStack::AppendCard(ZtCard* card)
{
    card->SetStack(this);
    card->AppendTo(m_card_ring);
    if (m_current_card == nullptr) m_current_card = card;
}

// Both steps are needed, because GetMainStack looks at the owner and then for the stack in that
// owner's ring.
void ZtStack::AppendSubstack(ZtStack* substack)
{
    substack->SetOwner(this);
    substack->AppendTo(m_substacks);
}

// Only unlinks. The owner stays set until the caller changes it, as Delete does right afterwards.
void ZtStack::RemoveSubstack(ZtStack* substack)
{
    substack->Remove(m_substacks);
}

ZtStack* ZtStack::GetMainStack() const
{
    ZtObject* owner = GetOwner();
    // Type 41 is a stack. The dispatcher is ruled out before the cast, and a stack without a stack
    // as owner is its own main stack.
    if (owner != nullptr && owner->GetType() == 41 && owner != g_dispatcher) {
        ZtStack* main = static_cast<ZtStack*>(owner);
        // A main stack's owner is the home stack, which does not hold it among its substacks.
        for (ZtStack* sub = main->m_substacks; sub != nullptr;) {
            if (sub == this) return main;
            sub = static_cast<ZtStack*>(sub->Next());
            if (sub == main->m_substacks) break;
        }
    }
    return const_cast<ZtStack*>(this);
}

bool ZtStack::IsSubstack() const
{
    return GetMainStack() != this;
}

// Neither owner nor id is set here; the caller has to see to both, as the copy constructor does.
void ZtStack::AppendControl(ZtControl* control)
{
    control->AppendTo(m_controls);
}

void ZtStack::RemoveControl(ZtControl* control)
{
    control->Remove(m_controls);
}

// A new id is always given, so this is for clips new to the stack and not for copies that must
// keep theirs.
void ZtStack::AppendAudioClip(ZtObject* clip)
{
    clip->AppendTo(m_audio_clips);
    clip->SetOwner(this);
    clip->StoreId(NewId());
}

void ZtStack::AppendVideoClip(ZtObject* clip)
{
    clip->AppendTo(m_video_clips);
    clip->SetOwner(this);
    clip->StoreId(NewId());
}

// The clip is unlinked but not deleted, and its owner stays as it was; from here on the caller has
// to look after it.
void ZtStack::RemoveAudioClip(ZtObject* clip)
{
    clip->Remove(m_audio_clips);
}

void ZtStack::RemoveVideoClip(ZtObject* clip)
{
    clip->Remove(m_video_clips);
}

void ZtStack::SetBackgroundFilter(ZtGroup* group)
{
    // The group is kept by id and not by pointer, so nothing dangles if it is deleted. An id of 0
    // means no background filter.
    m_background_filter = group != nullptr ? group->GetId() : 0;
}

bool ZtStack::CardPassesFilters(ZtCard* card) const
{
    return card->MatchesBackgroundAndMark(m_background_filter, IsMarkedOnly());
}

// The stack takes over both saved rings and its destructor deletes what they hold. The old
// pointers are overwritten without being freed, so rings already saved must be taken back first.
void ZtStack::SetEditingState(ZtGroup* group, ZtCard* saved_card, ZtCard* saved_cards,
                              ZtControl* saved_controls)
{
    m_editing_group = group;
    m_saved_card = saved_card;
    m_saved_cards = saved_cards;
    m_saved_controls = saved_controls;
}

void ZtStack::SetTitle(ZtStringRef title)
{
    // Retained before the old title is released: if both are the same string, releasing first
    // could free it. SetExternals and SetMenubar keep the same order.
    ZtStringRef kept = RetainOrNull(title);
    ZtValueRelease(m_title);
    m_title = kept;
}

void ZtStack::SetSizeLimits(uint16_t min_width, uint16_t min_height, uint16_t max_width, uint16_t max_height)
{
    m_min_width = min_width;
    m_min_height = min_height;
    m_max_width = max_width;
    m_max_height = max_height;
    // The hints are renewed last, once all four limits are in place.
    UpdateWindowSizeHints();
}

void ZtStack::SetExternals(ZtStringRef externals)
{
    ZtStringRef kept = RetainOrNull(externals);
    ZtValueRelease(m_externals);
    m_externals = kept;
}

void ZtStack::SetMenubar(ZtNameRef name)
{
    ZtNameRef kept = name != nullptr ? static_cast<ZtNameRef>(ZtRetain(name)) : nullptr;
    ZtValueRelease(m_menubar);
    m_menubar = kept;
}

// Takes ownership of `attributes`, which must come from new and carry its own string references.
// The block held before is freed first, so it must not be passed in again; null just clears.
void ZtStack::SetLinkAttributes(ZtStackLinkAttributes* attributes)
{
    if (m_link_attributes != nullptr) {
        ZtValueRelease(m_link_attributes->color_name);
        ZtValueRelease(m_link_attributes->hilite_color_name);
        ZtValueRelease(m_link_attributes->visited_color_name);
        delete m_link_attributes;
    }
    m_link_attributes = attributes;
}

void ZtStack::FreeStackFiles()
{
    for (uint32_t i = 0; i < m_stack_file_count; ++i) {
        ZtValueRelease(m_stack_files[i].stack_name);
        ZtValueRelease(m_stack_files[i].file_path);
    }
    ZtMemoryDeleteArray(m_stack_files);
    // Pointer and count are reset together, so a second call finds nothing to free.
    m_stack_files = nullptr;
    m_stack_file_count = 0;
}

bool ZtStack::ChangeStackStateBits(bool on, uint32_t mask)
{
    uint32_t word = on ? (m_stack_state | mask) : (m_stack_state & ~mask);
    // True only when a bit really changed: with state 5, turning on mask 1 answers false, while
    // mask 2 makes it 7 and answers true.
    bool changed = word != m_stack_state;
    m_stack_state = word;
    return changed;
}

bool ZtStack::VisitSelf(ZtObjectVisitor* visitor)
{
    return visitor->OnStack(this);
}

// With kZtVisitChildrenFirst the walk is deep: cards are visited with their contents, and
// substacks follow. Otherwise cards are visited alone, then the stack's controls, and substacks
// are left out.
bool ZtStack::VisitChildren(uint32_t flags, uint32_t part_id, ZtObjectVisitor* visitor)
{
    bool deep = (flags & kZtVisitChildrenFirst) != 0;
    for (ZtCard* card = m_card_ring; card != nullptr;) {
        bool go_on = deep ? card->Visit(flags, part_id, visitor) : card->VisitSelf(visitor);
        if (!go_on) return true;
        card = static_cast<ZtCard*>(card->Next());
        if (card == m_card_ring) break;
    }
    for (ZtControl* control = m_controls; control != nullptr;) {
        // The deep walk takes only controls owned by the stack itself and leaves those with
        // another owner aside; the shallow one takes the whole ring.
        if (!deep || control->GetOwner() == this) {
            if (!control->Visit(flags, deep ? part_id : 0, visitor)) return true;
        }
        control = static_cast<ZtControl*>(control->Next());
        if (control == m_controls) break;
    }
    if (!deep) return true;
    for (ZtStack* sub = m_substacks; sub != nullptr;) {
        if (!sub->Visit(flags, 0, visitor)) return true;
        sub = static_cast<ZtStack*>(sub->Next());
        if (sub == m_substacks) break;
    }
    return true;
}

uint32_t ZtStack::Handle(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters, ZtObject* pass_from)
{
    // A closed stack that lists externals gets its window, and with it its libraries, before it
    // handles a message that may need them.
    if (!IsOpen() && m_window == nullptr && !ZtStringIsEmpty(GetExternals()) &&
        (GetState() & kZtStackStateDeleting) == 0 && !ZtNameIsEqualToCaseless(name, g_nameStartUp)) {
        // The requested rectangle is applied first, so the window is created with it.
        ApplyRequestedRect(GetRect());
        CreateWindow();
    }
    uint32_t status;
    if (g_dynamicPath && g_dynamicCard != nullptr && g_dynamicCard->GetStack() == this) {
        if (pass_from != nullptr) {
            // The flag goes off before the card is called. The card may pass the message back to
            // this stack, which must then use its own handlers and not divert to the card again.
            g_dynamicPath = false;
            return g_dynamicCard->Handle(type, name, parameters, this);
        }
        // Without a sender the stack's own handlers are skipped, and only loaded externals can
        // still answer in the step below.
        status = kZtExecStatusNotHandled;
    } else {
        status = HandleSelf(type, name, parameters);
    }
    return PassOnFromStackStep(status, type, name, parameters, pass_from);
}

// Mirrors the two detours Handle may take around HandleSelf, so a change to its conditions has to
// be repeated here. The test is a little wider: it leaves out the deleting state and the start-up
// message.
bool ZtStack::HasStepsAroundOwnStep() const
{
    // The member tests first: a stack without externals (nearly every call) asks nothing more.
    if (m_window == nullptr && m_externals != nullptr && !ZtStringIsEmpty(m_externals) && !IsOpen())
        return true;
    return g_dynamicPath && g_dynamicCard != nullptr && g_dynamicCard->GetStack() == this;
}

// For a caller that has already run the stack's own handlers. Naming this stack as the sender lets
// the message go on to the owner, which a null sender would prevent.
uint32_t ZtStack::PassOnAfterOwnStep(uint32_t status, ZtHandlerType type, ZtNameRef name,
                                     ZtParameter* parameters)
{
    return PassOnFromStackStep(status, type, name, parameters, this);
}

uint32_t ZtStack::PassOnFromStackStep(uint32_t status, ZtHandlerType type, ZtNameRef name,
                                      ZtParameter* parameters, ZtObject* pass_from)
{
    if (m_loaded_externals != nullptr &&
        (status == kZtExecStatusNotHandled || (status == kZtExecStatusPassed && pass_from != nullptr))) {
        uint32_t answer = m_loaded_externals->Handle(this, type, name, parameters);
        // A handler that passed the message did handle it, so a later "not handled" must not
        // replace "passed". Any other answer does: passed followed by an error becomes an error.
        if (!(status == kZtExecStatusPassed && answer == kZtExecStatusNotHandled)) status = answer;
    }
    if (pass_from != nullptr && (status == kZtExecStatusPassed || status == kZtExecStatusNotHandled)) {
        ZtObject* next = GetOwner();
        // A main stack other than the home stack passes the home stack by.
        if (next != nullptr && next->GetType() == 41 && !IsSubstack() && g_dispatcher != nullptr)
            next = g_dispatcher;
        if (next != nullptr) {
            uint32_t answer = next->Handle(type, name, parameters, this);
            if (!(status == kZtExecStatusPassed && answer == kZtExecStatusNotHandled)) status = answer;
        }
    }
    // Only the first object to record an error is kept. The call to the next object has already
    // returned, so one further along the path comes before this stack.
    if (status == kZtExecStatusError && g_errorDialogObject == nullptr) g_errorDialogObject = this;
    return status;
}

bool ZtStack::Delete()
{
    // The home stack refuses silently, while the refusals below add error 347.
    if (g_dispatcher != nullptr && g_dispatcher->GetHomeStack() == this) return false;
    if (GetOwner() == nullptr || GetRunningHandlers() != 0 || (GetFlags() & kZtStackFlagCantDelete) != 0) {
        ZtExecErrors.Add(347, 0, 0, nullptr);
        return false;
    }
    SetState(kZtObjectStateNoMessages, false);
    // Openings that were only prepared are not closed here: with 3 openings, 1 of them prepared,
    // Close runs twice.
    while (GetOpenCount() > GetPreparedOpenCount()) {
        ChangeFlags(kZtStackFlagDestroyWindow, true);
        Close();
    }
    ZtCard* card = m_current_card != nullptr ? m_current_card : m_card_ring;
    // Sent while the stack still has its owner and its place, so that a handler can work with it
    // as usual.
    if (card != nullptr) card->Message(g_nameDeleteStack, nullptr);
    NotifyAttachments(0);
    if (IsSubstack()) {
        // The main stack must be found before the owner is cleared, since GetMainStack starts from
        // the owner.
        ZtStack* main = GetMainStack();
        main->RemoveSubstack(this);
        SetOwner(nullptr);
        if (main->GetSubstacks() == nullptr) main->ReleaseSubstackResources(true);
    } else if (g_dispatcher != nullptr) {
        g_dispatcher->RemoveMainStack(this);
    }
    if (g_openStacks != nullptr) g_openStacks->RemoveStack(this);
    // By now the stack has left the open stacks, so the top one chosen here can't be the stack
    // being deleted.
    if (g_defaultStack == this)
        g_defaultStack = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    return ZtObject::Delete();
}

void ZtStack::Paste()
{
    if (g_dispatcher == nullptr) return;
    if (g_dispatcher->FindStack(GetName()) != nullptr) {
        char* original = ZtNameIsEmpty(GetName()) ? nullptr : GetNameCString();
        const char* shown = original != nullptr ? original : "Unnamed";
        // Tries names until one is free: for "A" first "Copy of A", then "Copy (2) of A", "Copy
        // (3) of A" and so on. If a name can't be created the error is dropped and the stack keeps
        // the name it has.
        for (uint32_t n = 1;; ++n) {
            char text[600];
            if (n == 1)
                std::snprintf(text, sizeof text, "Copy of %s", shown);
            else
                std::snprintf(text, sizeof text, "Copy (%u) of %s", n, shown);
            ZtNameRef candidate = nullptr;
            if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text),
                                             uint32_t(std::strlen(text)), candidate)) {
                ZtErrorRef error;
                if (ZtErrorCatch(error)) ZtValueRelease(error);
                break;
            }
            bool taken = g_dispatcher->FindStack(candidate) != nullptr;
            if (!taken) StoreName(candidate);
            ZtValueRelease(candidate);
            if (!taken) break;
        }
        ZtMemoryDelete(original);
    }
    // The home stack becomes the owner but does not list this stack among its substacks, which is
    // how GetMainStack knows it for a main stack.
    SetOwner(g_dispatcher->GetHomeStack() != nullptr ? static_cast<ZtObject*>(g_dispatcher->GetHomeStack())
                                                     : g_dispatcher);
    g_dispatcher->AddMainStack(this);
    if (g_defaultStack != nullptr && g_defaultStack != this) {
        ZtRectangle around = g_defaultStack->GetRect();
        ZtRectangle rect = GetRect();
        // Centres the stack over the default stack: with that one at 100 and 400 wide, a width of
        // 200 gives 100 + 200 / 2 = 200. A width of 600 gives 100 - 100 = 0.
        rect.x = int16_t(around.x + (int32_t(around.width) - int32_t(rect.width)) / 2);
        rect.y = int16_t(around.y + (int32_t(around.height) - int32_t(rect.height)) / 2);
        ZtObject::SetRect(rect);
    }
    Open();
}

ZtStack* ZtStack::MatchesId(uint32_t type, uint32_t id, bool also_alternate_id)
{
    if (type != 41) return nullptr;
    if (GetId() == id || (also_alternate_id && GetAlternateId() == id)) return this;
    return nullptr;
}

// Visits this stack, then its direct substacks, and stops at the first false. The next substack is
// read after the callback returns, so a callback must not unlink the one it is given.
bool ZtStack::ForEachStackAndSubstack(ZtStackVisitor callback, void* data)
{
    if (!callback(this, data)) return false;
    for (ZtStack* sub = m_substacks; sub != nullptr;) {
        if (!callback(sub, data)) return false;
        sub = static_cast<ZtStack*>(sub->Next());
        if (sub == m_substacks) break;
    }
    return true;
}

bool ZtStack::ForEachOwnedWindowStack(ZtStackVisitor callback, void* data)
{
    for (ZtStack* sub = m_substacks; sub != nullptr;) {
        // The callback may take the substack out of the ring: the next one is known first.
        ZtStack* next = static_cast<ZtStack*>(sub->Next());
        // Worked out before the callback, because the head of the ring may change during it. If
        // the ring is empty afterwards the walk ends as well.
        bool last = next == m_substacks;
        if (sub->GetOwnerWindowStack() == this && !callback(sub, data)) return false;
        if (last || m_substacks == nullptr) break;
        sub = next;
    }
    return true;
}

namespace {

// Mnemonics are compared by the key's lower-case form.
uint32_t FoldMnemonicKey(uint32_t key)
{
    // The table covers only keys below 256; higher ones are compared as they are. "A" and "a" thus
    // find the same button.
    return key < 0x100 ? uint32_t(ZtNativeCharFoldByTable(ZtNativeChar(key))) : key;
}

} // namespace

bool ZtStack::AddMnemonic(ZtButton* button, uint32_t key)
{
    try {
        // If memory runs out the list is unchanged. The same key may be entered twice, and
        // FindMnemonic then answers the button added first.
        m_mnemonics.push_back({FoldMnemonicKey(key), button});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void ZtStack::RemoveMnemonic(ZtButton* button)
{
    for (auto entry = m_mnemonics.begin(); entry != m_mnemonics.end(); ++entry)
        if (entry->button == button) {
            m_mnemonics.erase(entry);
            // Erasing invalidates the iterator, so the loop must end here. Only one entry goes
            // with each call.
            return;
        }
}

ZtButton* ZtStack::FindMnemonic(uint32_t key) const
{
    uint32_t folded = FoldMnemonicKey(key);
    for (const ZtStackMnemonic& entry : m_mnemonics)
        if (entry.key == folded) return entry.button;
    return nullptr;
}

// Registered objects are told through ClearReference when the stack is destroyed, so an object
// that goes first has to call RemoveMenuUser.
bool ZtStack::AddMenuUser(ZtObject* object)
{
    try {
        m_menu_users.push_back(object);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void ZtStack::RemoveMenuUser(ZtObject* object)
{
    for (auto user = m_menu_users.begin(); user != m_menu_users.end(); ++user)
        if (*user == object) {
            m_menu_users.erase(user);
            return;
        }
}

void ZtStack::HandleMouseEnter()
{
    ResetCursor(false);
    if (m_current_card != nullptr) m_current_card->Message(g_nameMouseEnter, nullptr);
}

// A stored window mode counts only while the stack is open; closed it is 0. An iconified stack
// answers 12 in place of its own mode.
uint32_t ZtStack::GetMode() const
{
    if (m_window_mode == 0 || !IsOpen()) return 0;
    return m_iconified ? 12 : m_window_mode;
}

bool ZtStack::AddAttachment(ZtStackAttachmentCallback callback, void* context)
{
    // The same callback and context are kept once. Adding the pair again succeeds without a second
    // entry or another notice.
    for (const ZtStackAttachment& attachment : m_attachments)
        if (attachment.callback == callback && attachment.context == context) return true;
    try {
        m_attachments.push_back({callback, context});
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A listener attached to a stack whose window already exists hears of the window at once.
    if (m_window != nullptr) callback(context, this, 1);
    return true;
}

void ZtStack::RemoveAttachment(ZtStackAttachmentCallback callback, void* context)
{
    for (auto at = m_attachments.begin(); at != m_attachments.end(); ++at)
        if (at->callback == callback && at->context == context) {
            m_attachments.erase(at);
            return;
        }
}

void ZtStack::SetIdleCallback(ZtStackIdleCallback callback)
{
    m_idle_callback = callback;
    // The idle message is scheduled whether a callback was set or cleared, which is why
    // RunIdleCallback tests for null.
    if (g_screen != nullptr) g_screen->DelayMessage(this, g_nameIdle, double(g_idleRate));
}

void ZtStack::RunIdleCallback()
{
    if (m_idle_callback != nullptr) m_idle_callback(this);
}

// Code 0 comes from Delete, 2 from the destructor, and 1 tells of an existing window. The size is
// read anew on each pass, so a listener added by a callback is called with this code too.
void ZtStack::NotifyAttachments(uint32_t code)
{
    // By index and by copy: a callback may attach another one meanwhile.
    for (size_t i = 0; i < m_attachments.size(); ++i) {
        ZtStackAttachment attachment = m_attachments[i];
        attachment.callback(attachment.context, this, code);
    }
}

bool ZtStack::VisitStacks(ZtStackVisitor visitor, void* data)
{
    return ForEachStackAndSubstack(visitor, data);
}
