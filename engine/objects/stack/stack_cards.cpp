// Going from card to card with the card messages in their order, adding, removing and moving
// cards, and showing a run of cards.

#include <new>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/interface/visual_effect_queue.h"
#include "engine/exec/sort.h"
#include "engine/objects/card.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"

namespace {

// The close and open steps of a card change: each runs while the previous did not fail, the card
// it concerns is still current and the stack is still open.
struct ChangeStep
{
    ZtStack* stack;
    ZtCard* card;
    bool failed = false;

    bool Live() const { return !failed && stack->GetCard() == card && stack->IsOpen(); }
    template <typename Step> void Run(Step step)
    {
        if (Live() && !step()) failed = true;
    }
    void Send(ZtNameRef name)
    {
        Run([this, name]() { return card->Message(name, nullptr) != kZtExecStatusError; });
    }
};

} // namespace

uint32_t ZtStack::SetCard(ZtCard* card, bool add_to_recent, bool dynamic)
{
    if ((GetState() & kZtStackStateClosing) != 0) return 1;
    if (IsEditingGroup() && card != m_current_card) StopEditingGroup();
    if (!IsOpen()) {
        m_current_card = card;
        return 1;
    }
    if (m_window == nullptr) {
        if (m_current_card != nullptr) m_current_card->Close();
        m_current_card = card;
        if (card != nullptr) card->Open();
        return 1;
    }

    // The picture an effect starts from is the card as it is before the change.
    if (!ZtRedrawIsScreenLocked() && g_pendingVisualEffects != nullptr && m_current_card != nullptr)
        SnapshotForEffect(m_current_card->GetRect());
    ZtRedrawLockScreen();
    bool saved_lock_messages = g_lockMessages;
    ZtCard* old = m_current_card;
    bool refocus = false;
    uint32_t answer = 1;
    if (card != old) {
        ChangeStep closing{this, old};
        if (old != nullptr) {
            if (g_foundField != nullptr) g_foundField->ClearFound();
            if (g_mouseStack == this) old->MouseLeave();
            if ((GetState() & kZtStackStateActive) != 0) {
                old->KeyboardUnfocus();
                refocus = true;
            }
            closing.Run([old]() { return old->CloseGroups(); });
            closing.Send(g_nameCloseCard);
            closing.Run([old, card]() { return old->CloseBackgrounds(card); });
        }
        ChangeStep opening{this, card};
        if (!closing.failed && m_current_card == old && IsOpen()) {
            if (dynamic && (GetFlags() & kZtStackFlagDynamicPaths) != 0) g_dynamicCard = card;
            if (old != nullptr && g_screen != nullptr) g_screen->CancelMessages(old, g_nameIdle, nullptr);
            m_current_card = card;
            card->Open();
            if (old != nullptr) old->Close();
            FitCardToStack();
            opening.Run([card, old]() { return card->OpenBackgrounds(true, old); });
            opening.Send(g_namePreOpenCard);
            opening.Run([card]() { return card->OpenGroups(true); });
        }
        if (closing.failed || opening.failed) {
            ZtRedrawUnlockScreen();
            if (m_current_card == card) {
                DirtyAll();
                InvalidateTitle();
                return 0;
            }
            return IsOpen() && m_current_card == old && closing.failed ? 0 : 1;
        }
        if (m_current_card != card || !IsOpen()) {
            // A handler went to yet another card, or closed the stack: not an error.
            ZtRedrawUnlockScreen();
            g_lockMessages = saved_lock_messages;
            return 1;
        }
        g_lockMessages = true;
        if (m_window_mode == 1 || m_window_mode == 2) InvalidateTitle();
        if (add_to_recent && (m_stack_state & kZtStackStateWordNoRecent) == 0 && g_recentCards != nullptr)
            g_recentCards->Add(card);
        DirtyAll();
    }
    ZtRedrawUnlockScreen();
    if (ZtRedrawIsScreenLocked()) {
        // The script keeps the screen locked: no effect can play over it.
        ZtVisualEffectFreeQueue(g_pendingVisualEffects);
        g_lockMessages = saved_lock_messages;
        if (card == old) return 1;
    } else {
        bool aborted = false;
        if (g_pendingVisualEffects != nullptr && m_current_card != nullptr)
            PlayVisualEffect(g_pendingVisualEffects, m_current_card->GetRect(), aborted);
        g_lockMessages = saved_lock_messages;
        if (old == nullptr || m_current_card == old) return 1;
        if (aborted) return IsOpen() && m_current_card == card ? 0 : 1;
    }
    if (old == nullptr) return 1;

    ChangeStep opened{this, card};
    opened.Run([card, old]() { return card->OpenBackgrounds(false, old); });
    opened.Send(g_nameOpenCard);
    opened.Run([card]() { return card->OpenGroups(false); });
    if (opened.failed) answer = IsOpen() && m_current_card == card ? 0 : 1;
    // The new card takes the focus the old one gave up (the stack itself stays active).
    if (refocus && answer == 1 && m_current_card == card) card->KeyboardFocus();
    // The pointer now lies over the new card: what is under it is entered, the card itself only
    // when no control takes the move.
    if (answer == 1 && g_mouseStack == this && m_current_card != nullptr &&
        !MouseMove(g_mousePosition.x, g_mousePosition.y) && m_current_card != nullptr)
        m_current_card->Message(g_nameMouseEnter, nullptr);
    return answer;
}

void ZtStack::InsertCard(ZtCard* card)
{
    card->SetOwner(this);
    card->SetStack(this);
    if (m_card_ring == nullptr || m_current_card == nullptr) {
        AppendCard(card);
        m_current_card = card;
    } else {
        m_current_card->Append(card);
        SetCard(card, true, false);
    }
    card->Message(g_nameNewCard, nullptr);
}

void ZtStack::RemoveCard(ZtCard* card)
{
    if ((GetState() & kZtStackStateClosing) != 0 || !IsOpen()) {
        ZtCard* next = static_cast<ZtCard*>(card->Next());
        if (m_current_card == card) m_current_card = next != card ? next : nullptr;
        card->Remove(m_card_ring);
        if (IsOpen()) EnsureCard();
    } else {
        if (m_current_card == card) {
            ZtCard* next = static_cast<ZtCard*>(card->Next());
            if (next != card) SetCard(next, false, false);
            if (m_current_card == card) {
                // Nowhere to go (the only card, or a handler refused): a fresh card takes its place.
                ZtCard* fresh =
                    g_templateStack != nullptr && g_templateStack != this && g_templateStack->GetCard()
                        ? g_templateStack->GetCard()->Clone(false, false)
                        : nullptr;
                if (fresh != nullptr) {
                    AppendCard(fresh);
                    fresh->StoreId(NewId());
                    SetCard(fresh, false, false);
                }
                if (m_current_card == card) {
                    // The handlers refused every change, yet the card goes: the stack takes the
                    // card it last tried, without messages, rather than keep a card it lost.
                    ZtCard* replacement = fresh != nullptr ? fresh : next != card ? next : nullptr;
                    card->Close();
                    m_current_card = replacement;
                    if (replacement != nullptr) {
                        replacement->Open();
                        FitCardToStack();
                        DirtyAll();
                    }
                }
            }
        }
        card->Remove(m_card_ring);
        InvalidateTitle();
    }
    if (g_recentCards != nullptr) g_recentCards->RemoveCard(card);
    if (g_cardPushStack != nullptr) g_cardPushStack->RemoveCard(card);
}

void ZtStack::MoveCard(ZtCard* card, uint32_t position)
{
    card->Remove(m_card_ring);
    if (m_card_ring != nullptr && position > 1) {
        ZtCard* after = m_card_ring;
        for (uint32_t i = 2; i < position; ++i) {
            ZtCard* next = static_cast<ZtCard*>(after->Next());
            if (next == m_card_ring) break;
            after = next;
        }
        after->Append(card);
    } else {
        card->InsertTo(m_card_ring);
    }
    InvalidateTitle();
}

void ZtStack::ShowCards(uint32_t count)
{
    if (count == 0 || m_current_card == nullptr) return;
    bool marked_only = IsMarkedOnly();
    ClearMarkedOnly();
    // A whole round of the ring that reached no card to count ends the run: with marked cards
    // only and none left marked it would never end.
    uint32_t without_counting = 0;
    uint32_t ring_size = 0;
    for (ZtCard* c = m_card_ring; c != nullptr;) {
        ++ring_size;
        c = static_cast<ZtCard*>(c->Next());
        if (c == m_card_ring) break;
    }
    ZtCard* card = m_current_card;
    while (count > 0 && card != nullptr) {
        card = static_cast<ZtCard*>(card->Next());
        if (!marked_only || (card->GetFlags() & kZtCardFlagMark) != 0) {
            SetCard(card, true, false);
            --count;
            without_counting = 0;
            // Handlers may have gone elsewhere: the run goes on from where the stack is.
            if (m_current_card != nullptr) card = m_current_card;
        } else if (++without_counting >= ring_size) {
            break;
        }
        if (g_screen != nullptr && g_screen->AbortKeyPressed()) {
            ZtExecErrors.Add(488, 0, 0, nullptr);
            break;
        }
        if (m_card_ring == nullptr) break;
    }
    if (marked_only) SetMarkedOnly();
}

bool ZtStack::SortCards(ZtExecContext& context, uint32_t direction, uint32_t form, ZtExpression* key,
                        bool marked_only)
{
    if (key == nullptr) return false;
    StopEditingGroup();
    std::vector<ZtCard*> cards;
    try {
        for (ZtCard* card = m_current_card != nullptr ? m_current_card : m_card_ring; card != nullptr;) {
            cards.push_back(card);
            card = static_cast<ZtCard*>(card->Next());
            if (card == cards.front()) break;
        }
    } catch (const std::bad_alloc&) {
        ZtErrorThrowOutOfMemory();
        return false;
    }
    std::vector<ZtSortKeyedItem> items;
    try {
        items.resize(cards.size());
    } catch (const std::bad_alloc&) {
        ZtErrorThrowOutOfMemory();
        return false;
    }
    ZtStack* saved_default = g_defaultStack;
    g_defaultStack = this;
    ZtCard* saved_card = m_current_card;
    ++g_errorSuppression;
    uint32_t count = 0;
    bool ok = true;
    for (ZtCard* card : cards) {
        if (marked_only && (card->GetFlags() & kZtCardFlagMark) == 0) {
            // An unmarked card sorts before every marked one.
            ZtValueRef fixed = nullptr;
            if (form == kZtSortTypeBinary) {
                fixed = ZtRetain(kZtEmptyData);
            } else if (form == kZtSortTypeNumeric || form == kZtSortTypeDateTime) {
                ZtNumberRef number = nullptr;
                ok = ZtNumberCreateWithReal(kZtSortLowestKey, number);
                fixed = number;
            } else {
                fixed = ZtRetain(kZtEmptyString);
            }
            if (!ok) break;
            items[count].key = fixed;
            items[count++].item = card;
            continue;
        }
        m_current_card = card;
        if (!ZtSortAddKeyedItem(context, items.data(), count, form, kZtEmptyString, key)) {
            ok = false;
            break;
        }
        items[count - 1].item = card;
    }
    --g_errorSuppression;
    m_current_card = saved_card;
    if (ok && count > 1)
        ok = ZtSortKeyedItems(items.data(), count, direction, form, context.GetStringComparisonType());
    if (ok) {
        for (uint32_t i = 0; i < count; ++i)
            static_cast<ZtCard*>(items[i].item)->Remove(m_card_ring);
        for (uint32_t i = 0; i < count; ++i)
            static_cast<ZtCard*>(items[i].item)->AppendTo(m_card_ring);
    }
    ZtSortFreeKeyedItems(items.data(), count);
    if (!ok) {
        g_defaultStack = saved_default;
        return false;
    }
    if (m_card_ring != nullptr) SetCard(m_card_ring, true, false);
    InvalidateTitle();
    g_defaultStack = saved_default;
    context.SetStatus(kZtExecStatusNormal);
    return true;
}

bool ZtStack::CardPlacesObject(uint32_t card_id, uint32_t object_id)
{
    ZtCard* card = card_id != 0 ? FindCardById(card_id) : nullptr;
    if (card == nullptr) card = m_current_card;
    return card != nullptr && card->PlacesObject(object_id);
}
