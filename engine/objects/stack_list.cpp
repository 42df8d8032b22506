// Stack lists, recent cards and the card push stack.

#include "engine/objects/stack_list.h"

#include <algorithm>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"
#include "engine/script/keyword_tables.h"

ZtRecentCards* g_recentCards = nullptr;
ZtCardPushStack* g_cardPushStack = nullptr;

namespace {

// The numeric order of these modes is part of the behaviour: MustStayAbove compares them as
// numbers and RaisePalettes takes every mode from kModePalette up, so renumbering one changes the
// window order.
constexpr uint32_t kModePalette = 4;
constexpr uint32_t kModeModal = 5;
constexpr uint32_t kModeSheet = 6;

// Whether `above` must stay above `stack` in the window order.
bool MustStayAbove(uint32_t above, uint32_t stack)
{
    // Sheets and modal dialogs are the one pair that goes against the numbers. Plain comparison
    // would put a sheet (6) above a dialog (5); these two tests turn that round. Equal modes give
    // false, so a raised stack may pass its peers.
    if (above == kModeSheet && stack == kModeModal) return false;
    if (above == kModeModal && stack == kModeSheet) return true;
    return above > stack;
}

// The mode a stack is ordered by: a window owned by a modal dialog's window ranks as the dialog.
uint32_t EffectiveMode(ZtStack* stack)
{
    // The owner is asked one level up and no further. A palette (4) whose owner window is a modal
    // dialog is ordered as 5, while GetMode still reports 4 for it.
    ZtStack* owner = stack->GetOwnerWindowStack();
    return owner != nullptr && owner->GetMode() == kModeModal ? kModeModal : stack->GetMode();
}

} // namespace

void ZtStackList::AddStack(ZtStack* stack, bool to_top)
{
    // Null and already listed stacks are ignored. Without `to_top` the stack goes to the back and
    // m_top is left as it was; the same happens with `to_top` while the list is locked, because
    // MoveToTop then returns early.
    if (stack == nullptr || Contains(stack)) return;
    m_stacks.push_back(stack);
    if (to_top) MoveToTop(stack);
}

void ZtStackList::RemoveStack(ZtStack* stack)
{
    auto found = std::find(m_stacks.begin(), m_stacks.end(), stack);
    if (found == m_stacks.end()) return;
    m_stacks.erase(found);
    // The lock is lifted for this one call because MoveToTop does nothing on a locked list, and
    // m_top could go on naming the stack just removed. With nullptr it moves no stack and just
    // chooses m_top again.
    bool locked = m_locked;
    m_locked = false;
    MoveToTop(nullptr);
    m_locked = locked;
    m_changed = true;
}

bool ZtStackList::Contains(const ZtStack* stack) const
{
    return std::find(m_stacks.begin(), m_stacks.end(), stack) != m_stacks.end();
}

// Index 0 is the frontmost stack. The stack goes as far forward as the modes allow, then m_top is
// chosen again; null or an unlisted stack gets the second step alone. The empty case is handled
// ahead of the lock so that m_top is cleared even on a locked list.
void ZtStackList::MoveToTop(ZtStack* stack)
{
    if (m_stacks.empty()) {
        m_top = nullptr;
        return;
    }
    if (m_locked) return;
    if (stack != nullptr) {
        auto own = std::find(m_stacks.begin(), m_stacks.end(), stack);
        if (own != m_stacks.end()) {
            uint32_t mode = EffectiveMode(stack);
            // With g_raisePalettes off, palettes hold nothing back: a mode 1 stack passes a mode 4
            // palette. With it on, the floor drops to 4 and the stack stops behind the palette.
            uint32_t floor = g_raisePalettes ? kModePalette : kModeModal;
            ZtStack* anchor = nullptr;
            for (ZtStack* other : m_stacks) {
                if (other == stack) continue;
                // The last match wins, so the anchor is the rearmost stack that must stay above.
                // With modes 6, 4, 1, 1 and palettes raised, raising the last stack anchors on the
                // 4 and puts it third.
                if (other->GetMode() >= floor && MustStayAbove(EffectiveMode(other), mode)) anchor = other;
            }
            m_stacks.erase(own);
            if (anchor == nullptr) {
                m_stacks.insert(m_stacks.begin(), stack);
            } else {
                // The anchor is looked up again because the erase shifted the positions. It is
                // never the moved stack, so it is found.
                auto at = std::find(m_stacks.begin(), m_stacks.end(), anchor);
                m_stacks.insert(at + 1, stack);
            }
        }
    }
    m_top = nullptr;
    // 16 lies one past the highest mode accepted, so any mode from 1 to 15 beats it. The strict
    // comparison keeps the frontmost among equals: modes 5, 1, 1 give the second stack. If no mode
    // is in range, m_top stays null.
    uint32_t lowest = 16;
    for (ZtStack* candidate : m_stacks) {
        uint32_t mode = candidate->GetMode();
        if (mode >= 1 && mode <= 15 && mode < lowest) {
            lowest = mode;
            m_top = candidate;
        }
    }
}

// Brings the visible stacks of palette mode and above forward and returns the window of the
// rearmost one, or the front stack's window when that is the only visible palette. Null means
// nothing was raised: the list is empty, the setting is off, the given stack is itself of mode 4
// or above, or no such stack is visible.
ZtWindowRef ZtStackList::RaisePalettes(ZtStack* stack)
{
    if (m_stacks.empty() || !g_raisePalettes) return nullptr;
    if (stack != nullptr && stack->GetMode() >= kModePalette) return nullptr;
    auto raised = [](ZtStack* candidate) {
        return candidate->GetMode() >= kModePalette && candidate->IsVisible(true);
    };
    // The front stack keeps its place when it is a visible palette; modal dialogs and sheets at the
    // front go behind the palettes brought forward.
    ZtStack* front = m_stacks.front();
    bool front_stays = front->GetMode() == kModePalette && front->IsVisible(true);
    ZtStack* lowest = nullptr;
    // The walk stops short of the front stack, which is judged separately by front_stays.
    for (auto at = m_stacks.rbegin(); at + 1 != m_stacks.rend(); ++at)
        if (raised(*at)) {
            lowest = *at;
            break;
        }
    // Both groups keep their inner order, so `lowest` ends as the last of the raised ones. The
    // front stack is outside the range and does not move here.
    std::stable_partition(m_stacks.begin() + 1, m_stacks.end(), raised);
    if (!front_stays && lowest != nullptr) {
        // The walk from the back moves the front stack behind those brought forward.
        auto last_raised = std::find(m_stacks.begin(), m_stacks.end(), lowest);
        // For an ordinary front stack A and palettes P and Q in the order A, P, B, Q, the
        // partition gives A, P, Q, B and this rotation P, Q, A, B.
        std::rotate(m_stacks.begin(), m_stacks.begin() + 1, last_raised + 1);
    }
    if (lowest != nullptr) return lowest->GetWindow();
    return front_stays ? front->GetWindow() : nullptr;
}

// Each visible stack with a window is tested against the stacks in front of it, and its window is
// enabled or disabled when the answer differs from the stored flag. With `skip_closing` the window
// `closing` blocks nothing, though its stack may still be listed and visible.
void ZtStackList::UpdateModalState(ZtWindowRef closing, bool skip_closing)
{
    auto counts = [&](ZtStack* stack) {
        ZtWindowRef window = stack->GetWindow();
        return window != nullptr && stack->IsVisible(true) && !(skip_closing && window == closing);
    };
    for (size_t i = 0; i < m_stacks.size(); ++i) {
        ZtStack* stack = m_stacks[i];
        if (stack->GetWindow() == nullptr || !stack->IsVisible(true)) continue;
        bool blocked = false;
        // Runs from i - 1 down to 0, so the front stack has nothing to test and is never blocked.
        for (size_t j = i; j-- > 0 && !blocked;) {
            ZtStack* above = m_stacks[j];
            if (!counts(above)) continue;
            ZtStack* owner = above->GetOwnerWindowStack();
            if (above->GetMode() == kModeModal || (owner != nullptr && owner->GetMode() == kModeModal)) {
                blocked = true;
            } else if (above->GetMode() == kModeSheet) {
                // A sheet blocks only the windows it hangs from, however deep (the walk is bounded, so
                // owner windows that come round in a circle cannot hold it).
                ZtStack* chain = owner;
                // If sheet S hangs from B and B from C, both B and C are blocked when they lie
                // behind S, and an unrelated stack D is not.
                for (size_t depth = 0; chain != nullptr && !blocked && depth <= m_stacks.size(); ++depth) {
                    blocked = chain == stack;
                    chain = chain->GetOwnerWindowStack();
                }
            }
        }
        if (blocked != stack->IsBlockedByModal()) {
            stack->SetBlockedByModal(blocked);
            stack->EnableWindow(!blocked);
        }
    }
}

// Numbers start at 1 from the front and count all listed stacks. A stack owned by a button or an
// auxiliary one yields null at its own number instead of being skipped: if the second of three is
// such a stack, 2 gives null and 3 gives the third.
ZtStack* ZtStackList::GetNthStack(uint32_t n) const
{
    if (n == 0 || n > m_stacks.size()) return nullptr;
    ZtStack* stack = m_stacks[n - 1];
    ZtObject* owner = stack->GetOwner();
    if (owner != nullptr && owner->GetType() == kZtChunkTypeButton) return nullptr;
    if (g_dispatcher != nullptr && g_dispatcher->IsAuxiliaryStack(stack)) return nullptr;
    return stack;
}

uint32_t ZtStackList::CountIconified() const
{
    uint32_t count = 0;
    for (ZtStack* stack : m_stacks)
        if (stack->IsIconicFlag()) ++count;
    return count;
}

void ZtStackList::CloseAll()
{
    while (!m_stacks.empty()) {
        ZtStack* stack = m_stacks.front();
        stack->Close();
        // A stack whose close leaves it listed is taken off here, so that the loop ends.
        if (!m_stacks.empty() && m_stacks.front() == stack) RemoveStack(stack);
    }
}

void ZtStackList::DestroyAll()
{
    bool lock = g_lockMessages;
    g_lockMessages = true;
    while (!m_stacks.empty()) {
        ZtStack* stack = m_stacks.front();
        // The stack leaves the list before it is destroyed, so a RemoveStack call for it during
        // destruction finds nothing and returns.
        m_stacks.erase(m_stacks.begin());
        if (g_dispatcher != nullptr)
            g_dispatcher->DestroyStack(stack);
        else
            delete stack;
    }
    m_top = nullptr;
    m_changed = true;
    g_lockMessages = lock;
}

void ZtStackList::RedrawAll()
{
    // By index: nothing here runs a script, but a stack may still be taken off by its own redraw.
    for (size_t i = 0; i < m_stacks.size(); ++i) {
        ZtStack* stack = m_stacks[i];
        stack->UpdateView(false);
        stack->RefreshView();
    }
}

void ZtStackList::RecomputeFonts()
{
    for (size_t i = 0; i < m_stacks.size(); ++i) {
        ZtStack* stack = m_stacks[i];
        // Each font is looked up again through the stack's owners, not taken from them: the owner
        // may not have been asked yet.
        stack->RecomputeFonts(nullptr, true);
        stack->UpdateView(false);
        stack->RefreshView();
    }
}

bool ZtStackList::ListNames(ZtExecContext& context, uint32_t form, ZtStringRef& r_list)
{
    r_list = nullptr;
    ZtStringRef list = nullptr;
    if (!ZtStringCreateMutable(0, list)) return false;
    bool first = true;
    for (ZtStack* stack : m_stacks) {
        ZtObject* owner = stack->GetOwner();
        if ((owner != nullptr && owner->GetType() == kZtChunkTypeButton) ||
            (g_dispatcher != nullptr && g_dispatcher->IsAuxiliaryStack(stack)))
            continue;
        ZtExecValue value = ZtExecValueMakeNone();
        ZtExecValue text = ZtExecValueMakeNone();
        bool ok = stack->GetProperty(context, 0, form, nullptr, false, value) &&
                  ZtExecValueConvert(context, value, kZtExecValueTypeStringRef, text);
        ZtExecValueRelease(value);
        if (ok) {
            // The separator goes before each name but the first, so the list has no trailing
            // newline and an empty list gives an empty string.
            ok = (first || ZtStringAppendChar(list, '\n')) && ZtStringAppend(list, text.stringref_value);
            ZtValueRelease(text.stringref_value);
        }
        if (!ok) {
            ZtValueRelease(list);
            return false;
        }
        first = false;
    }
    // On success the call has used up the mutable list; on failure it is still held here and must
    // be released.
    if (!ZtStringCopyAndRelease(list, r_list)) {
        ZtValueRelease(list);
        return false;
    }
    return true;
}

void ZtStackList::RestartIdle()
{
    if (g_screen == nullptr) return;
    for (ZtStack* stack : m_stacks) {
        ZtCard* card = stack->GetCard();
        if (card != nullptr) g_screen->DelayMessage(card, g_nameIdle, g_idleRate);
    }
}

// ---- Recent cards.

void ZtRecentCards::Add(ZtCard* card)
{
    // The newest card is at index 0. Only the front entry is checked for a repeat, so visiting A,
    // B, A leaves three entries.
    if (card == nullptr || g_lockRecent) return;
    if (!m_cards.empty() && m_cards.front() == card) return;
    // The size is taken before the insertion, so a list of kLimit entries grows to kLimit + 1 and
    // is cut back by the next Add that inserts, or by ListNames.
    bool trim = m_cards.size() > kLimit;
    m_cards.insert(m_cards.begin(), card);
    // The current entry stays the node it was (the first one added when the list was empty).
    if (m_cards.size() > 1) ++m_current;
    m_position = 0;
    if (trim) Trim();
}

void ZtRecentCards::Trim()
{
    while (m_cards.size() > kLimit) {
        m_cards.pop_back();
        // A dropped current node moves to the front.
        if (m_current >= m_cards.size()) m_current = 0;
        if (m_position >= m_cards.size()) m_position = 0;
    }
}

void ZtRecentCards::RemoveCard(ZtCard* card)
{
    // Walking from the back keeps an erase from shifting entries not yet looked at; `i` is one
    // above the index. An index beyond the erased entry drops by one: with m_current 3, erasing
    // index 1 gives 2. Erasing index 3 itself leaves 3, which now names the next older entry, or
    // wraps to 0 if there is none.
    for (size_t i = m_cards.size(); i > 0; --i) {
        if (m_cards[i - 1] != card) continue;
        m_cards.erase(m_cards.begin() + long(i - 1));
        if (m_current >= i && m_current > 0) --m_current;
        if (m_position >= i && m_position > 0) --m_position;
    }
    if (m_current >= m_cards.size()) m_current = 0;
    if (m_position >= m_cards.size()) m_position = 0;
}

void ZtRecentCards::RemoveStack(ZtStack* stack)
{
    for (size_t i = m_cards.size(); i > 0; --i) {
        // Each card is asked for its stack, so this must run while the listed cards still exist
        // and still know their stack.
        if (m_cards[i - 1]->GetStack() != stack) continue;
        m_cards.erase(m_cards.begin() + long(i - 1));
        if (m_current >= i && m_current > 0) --m_current;
        if (m_position >= i && m_position > 0) --m_position;
    }
    if (m_current >= m_cards.size()) m_current = 0;
    if (m_position >= m_cards.size()) m_position = 0;
}

ZtCard* ZtRecentCards::Get(int32_t n) const
{
    if (m_cards.empty()) return nullptr;
    int64_t count = int64_t(m_cards.size());
    // 0 is the newest card, positive numbers count towards older ones, negative from the oldest,
    // and both wrap. With five cards, 2 and 7 give index 2, -1 gives 4 and -5 gives 0. The 64-bit
    // type lets the smallest int32_t be negated without overflow.
    int64_t index = n > 0 ? int64_t(n) % count : (count - (-int64_t(n)) % count) % count;
    return m_cards[size_t(index)];
}

ZtCard* ZtRecentCards::MoveBy(int32_t count)
{
    if (m_cards.empty()) return nullptr;
    // Newer entries lie towards the front.
    int64_t size = int64_t(m_cards.size());
    // The remainder takes the sign of the dividend, hence the correction below. With five cards at
    // position 1, a count of 3 gives -2 and then 3.
    int64_t index = (int64_t(m_position) - int64_t(count)) % size;
    if (index < 0) index += size;
    m_position = uint32_t(index);
    return m_cards[m_position];
}

ZtCard* ZtRecentCards::MoveToEnd(bool start)
{
    if (m_cards.empty()) return nullptr;
    // `start` means the oldest entry, at the back of the list. The order of the cards is
    // untouched.
    m_position = start ? uint32_t(m_cards.size() - 1) : 0;
    return m_cards[m_position];
}

namespace {

// Going to a recent card: a HyperCard stack that is the default stack closes when the card lies
// elsewhere; the card's stack goes to it, opens again where it was and becomes the default stack.
void GoToRecentCard(ZtCard* card)
{
    ZtStack* stack = card != nullptr ? card->GetStack() : nullptr;
    if (stack == nullptr) return;
    if (g_defaultStack != nullptr && g_defaultStack != stack && g_defaultStack->IsHcStack())
        g_defaultStack->Close();
    stack->SetCard(card);
    stack->OpenWithMode(stack->GetRect(), 16);
    g_defaultStack = stack;
}

} // namespace

void ZtRecentCards::MakeFront(size_t index)
{
    if (index == 0 || index >= m_cards.size()) return;
    // Rotating drops no entry: A, B, C, D with index 2 becomes C, D, A, B. m_current follows its
    // node, so 3 (D) becomes (3 + 4 - 2) % 4 = 1; adding the size first keeps the unsigned
    // subtraction from going below zero.
    std::rotate(m_cards.begin(), m_cards.begin() + long(index), m_cards.end());
    m_current = uint32_t((m_current + m_cards.size() - index) % m_cards.size());
}

void ZtRecentCards::Go(int32_t n)
{
    if (m_cards.empty()) return;
    int64_t count = int64_t(m_cards.size());
    int64_t index = n > 0 ? int64_t(n) % count : (count - (-int64_t(n)) % count) % count;
    // The card is put in front before it is opened, so an Add for it afterwards finds it there and
    // inserts no second entry.
    MakeFront(size_t(index));
    GoToRecentCard(m_cards.front());
}

void ZtRecentCards::GoCurrent(bool back)
{
    if (m_cards.empty()) return;
    // `back` takes the current node itself, otherwise the next older one, wrapping from the last
    // entry to index 0. After MakeFront the current node is at index 0 in the first case and at
    // the last index in the second.
    size_t index = back ? m_current : (size_t(m_current) + 1) % m_cards.size();
    MakeFront(index);
    GoToRecentCard(m_cards.front());
}

bool ZtRecentCards::ListNames(ZtExecContext&, ZtStack* stack, uint32_t form, ZtStringRef& r_list)
{
    r_list = nullptr;
    Trim();
    ZtListRef list = nullptr;
    if (!ZtListCreateMutable('\n', list)) return false;
    bool ok = true;
    for (ZtCard* card : m_cards) {
        if (stack != nullptr && card->GetStack() != stack) continue;
        ZtStringRef name = nullptr;
        // Any form other than the short name is listed as the long id.
        ok =
            card->FormatName(form == kZtPropertyShortName ? kZtPropertyShortName : kZtPropertyLongId, name) &&
            ZtListAppend(list, name);
        ZtValueRelease(name);
        if (!ok) break;
    }
    if (ok) ok = ZtListCopyAsStringAndRelease(list, r_list);
    if (!ok) ZtValueRelease(list);
    return ok;
}

// ---- The card push stack.

void ZtCardPushStack::Push(ZtCard* card)
{
    if (card != nullptr) m_cards.push_back(card);
}

ZtCard* ZtCardPushStack::Pop()
{
    // An empty stack falls back to the home stack's current card, and to null without a dispatcher
    // or a home stack.
    if (m_cards.empty()) {
        ZtStack* home = g_dispatcher != nullptr ? g_dispatcher->GetHomeStack() : nullptr;
        return home != nullptr ? home->GetCard() : nullptr;
    }
    ZtCard* card = m_cards.back();
    m_cards.pop_back();
    return card;
}

void ZtCardPushStack::RemoveCard(ZtCard* card)
{
    // A card may have been pushed several times; all its entries go, so that Pop cannot return it
    // later.
    m_cards.erase(std::remove(m_cards.begin(), m_cards.end(), card), m_cards.end());
}

// ---- Keyboard accelerators and menu access keys.

void ZtStackList::AddAccelerator(ZtButton* button, ZtStack* stack, uint32_t key, uint8_t modifiers)
{
    m_accelerators.push_back({key, modifiers, button, stack});
}

void ZtStackList::ChangeAccelerator(ZtButton* button, uint32_t key, uint8_t modifiers)
{
    // The button's first entry is changed in place and keeps its stack. A button with no entry
    // gets one under the stack it lies in.
    for (Accelerator& entry : m_accelerators) {
        if (entry.button != button) continue;
        entry.key = key;
        entry.modifiers = modifiers;
        return;
    }
    AddAccelerator(button, button->GetStack(), key, modifiers);
}

void ZtStackList::DeleteAccelerators(ZtButton* button, ZtStack* stack)
{
    for (auto entry = m_accelerators.begin(); entry != m_accelerators.end();) {
        if (entry->button != button || (stack != nullptr && entry->stack != stack)) {
            ++entry;
            continue;
        }
        // The erase yields the next entry, so the loop advances without an increment. With a stack
        // given, one entry is removed at most; with null, all of the button's entries are.
        entry = m_accelerators.erase(entry);
        if (stack != nullptr) return;
    }
}

// `modifiers` must already be masked, since the mask is applied to the entry alone. Among several
// matches the one added first wins. The result points into m_accelerators and does not survive a
// change to that table.
template <typename Accept>
const ZtStackList::Accelerator* ZtStackList::FindAccelerator(uint32_t key, uint8_t modifiers, uint8_t mask,
                                                             Accept accept) const
{
    for (const Accelerator& entry : m_accelerators)
        if (entry.key == key && (entry.modifiers & mask) == modifiers && accept(entry)) return &entry;
    return nullptr;
}

namespace {

// Whether the object lies inside the group (at any depth).
bool LiesInside(const ZtObject* object, const ZtObject* group)
{
    for (const ZtObject* owner = object != nullptr ? object->GetOwner() : nullptr; owner != nullptr;
         owner = owner->GetOwner())
        if (owner == group) return true;
    return false;
}

} // namespace

bool ZtStackList::HandleAccelerator(uint32_t key)
{
    if (m_stacks.empty()) return false;
    if (key < 256) key = ZtNativeCharFoldByTable(ZtNativeChar(key));
    uint32_t character = 0;
    // Keys from 0x1000000 carry their character in the low 21 bits: 0x1000041 gives 0x41. Keys
    // outside both ranges leave the character at 0.
    if (key < 127)
        character = key;
    else if (key >= 0x1000000 && key <= 0x1FFFFFF)
        character = key & 0x1FFFFF;
    bool lower_letter = character >= 'a' && character <= 'z';
    // The lowest modifier bit counts for the letters a to z and for keys without a character; for
    // other characters it is ignored on both sides. With state 3, the digit 5 matches entries
    // holding 2 or 3, while the letter a matches 3 alone.
    uint8_t mask = character == 0 || lower_letter ? 7 : 6;
    uint8_t modifiers = uint8_t(g_modifierState & mask);

    // The menu bar a stack installed wins over the default one.
    ZtGroup* menubar = g_menubar != nullptr ? g_menubar : g_defaultMenubar;
    if (menubar != nullptr) {
        auto in_menubar = [menubar](const Accelerator& entry) { return LiesInside(entry.button, menubar); };
        // The screen stays locked while the menu bar handles mouseDown. Each path unlocks it once,
        // either before the button is activated or after the search fails.
        ZtRedrawLockScreen();
        if (FindAccelerator(key, modifiers, mask, in_menubar) != nullptr) {
            menubar->MessageWithString(g_nameMouseDown, kZtEmptyString);
            // The handler may have changed the table.
            const Accelerator* entry = FindAccelerator(key, modifiers, mask, in_menubar);
            if (entry != nullptr) {
                // The button is copied out first, as activating it may change the table `entry`
                // points into.
                ZtButton* button = entry->button;
                g_modifierState = modifiers;
                ZtRedrawUnlockScreen();
                button->Activate(key);
                return true;
            }
        }
        ZtRedrawUnlockScreen();
    }
    // Reached also when the mouseDown handler removed the match. Here an entry counts only if its
    // stack is in this list; the stack pointer is compared, not followed.
    const Accelerator* entry = FindAccelerator(
        key, modifiers, mask, [this](const Accelerator& candidate) { return Contains(candidate.stack); });
    if (entry == nullptr) return false;
    g_modifierState = modifiers;
    entry->button->Activate(key);
    return true;
}

void ZtStackList::AddMenuKey(ZtButton* button, uint32_t key)
{
    m_menu_keys.push_back({key, button});
}

void ZtStackList::RemoveMenuKey(ZtButton* button)
{
    // One call removes one entry, so a button added twice needs two calls.
    for (auto entry = m_menu_keys.begin(); entry != m_menu_keys.end(); ++entry) {
        if (entry->button != button) continue;
        m_menu_keys.erase(entry);
        return;
    }
}

ZtButton* ZtStackList::FindMenuKey(uint32_t key) const
{
    // Stacks form the outer loop, so the frontmost stack with a matching button wins, whatever
    // order the keys were added in. The key is compared as given, without the folding
    // HandleAccelerator does.
    for (ZtStack* stack : m_stacks)
        for (const MenuKey& entry : m_menu_keys)
            if (entry.key == key && entry.button->GetStack() == stack) return entry.button;
    return nullptr;
}
