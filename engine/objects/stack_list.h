// Stack lists: the open stacks in window order (the front is the top), where a stack goes when it
// is opened or raised, and which stack is the engine's top stack; the same class holds the closed
// main stacks awaiting destruction. The recent cards ("go back") and the card push stack ("push",
// "pop") live beside them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ring.h"
#include "foundation/include/zt_foundation.h"

class ZtButton;
class ZtCard;
class ZtExecContext;
class ZtStack;
typedef struct ZtOpaqueWindow* ZtWindowRef;

class ZtStackList
{
public:
    ZtStackList() = default;

    bool IsEmpty() const { return m_stacks.empty(); }
    uint32_t GetCount() const { return uint32_t(m_stacks.size()); }
    // Appends the stack at the end of the ring, then (for the list of open stacks, `to_top`) moves it
    // where its window mode puts it; nothing when it is already listed.
    void AddStack(ZtStack* stack, bool to_top = true);
    // Removes the stack's node, recomputes the top stack and notes the change.
    void RemoveStack(ZtStack* stack);
    bool Contains(const ZtStack* stack) const;
    // Moves the stack to the front, or behind the last stack that must stay above it (palettes,
    // modal dialogs, sheets); with null only the top stack is recomputed. Nothing while locked.
    void MoveToTop(ZtStack* stack);
    void SetLocked(bool locked) { m_locked = locked; }
    // Notes that the stacks changed, so that the stack menus rebuild.
    void NoteChanged() { m_changed = true; }
    bool TakeChanged()
    {
        bool changed = m_changed;
        m_changed = false;
        return changed;
    }
    // The first stack, in ring order, of the lowest window mode from 1 to 15; null when none.
    ZtStack* GetTopStack() const { return m_top; }
    // The stack at position `n` (from 1, front first); null past the end and for menu stacks and
    // the dispatcher's auxiliary stacks.
    ZtStack* GetNthStack(uint32_t n) const;
    // ---- Keyboard accelerators: a button answers a key with modifiers (1 shift, 2 control, 4 alt)
    // while its stack is open.
    void AddAccelerator(ZtButton* button, ZtStack* stack, uint32_t key, uint8_t modifiers);
    // Updates the button's first entry, or adds one for the button's stack.
    void ChangeAccelerator(ZtButton* button, uint32_t key, uint8_t modifiers);
    // With a stack the button's first entry for that stack, without one every entry of the button.
    void DeleteAccelerators(ZtButton* button, ZtStack* stack);
    // Offers the key of the current key event (modifiers from g_modifierState) to the accelerators:
    // those inside the menu bar group first (the group gets "mouseDown" before, as a click on the
    // menu bar would), then those of the open stacks. Shift counts only for lower-case letters and
    // keys without a character. True when a button took it.
    bool HandleAccelerator(uint32_t key);
    uint32_t GetAcceleratorCount() const { return uint32_t(m_accelerators.size()); }
    // ---- Menu access keys: the keys that pick a button of an open menu stack.
    void AddMenuKey(ZtButton* button, uint32_t key);
    // The button's first entry.
    void RemoveMenuKey(ZtButton* button);
    // For each open stack in order, the first entry of the key whose button lies in that stack.
    ZtButton* FindMenuKey(uint32_t key) const;
    // The stack at `index` (from 0, front first), whatever it is; null past the end.
    ZtStack* GetStackAt(uint32_t index) const { return index < m_stacks.size() ? m_stacks[index] : nullptr; }
    // The stacks whose windows are iconified.
    uint32_t CountIconified() const;
    // Closes the front stack until the list is empty (each close takes its stack off the list;
    // one that does not is taken off here).
    void CloseAll();
    // With messages locked, takes every stack off and has the dispatcher destroy it.
    void DestroyAll();
    // Every listed stack recomputes its view and redraws its whole window.
    void RedrawAll();
    // With "raisepalettes" on and an ordinary stack (or none) coming to the front, brings every visible
    // stack of a mode above 3 in front of the others, keeping their order; the window of the lowest
    // one brought forward (new windows go below it), else null.
    ZtWindowRef RaisePalettes(ZtStack* stack);
    // Blocks or frees the window of every visible listed stack: a visible stack with a window above
    // it blocks it when that stack is modal, its owner window's stack is modal, or it is a sheet whose
    // chain of owner windows reaches the stack. With `skip_closing` the stack of the closing window
    // counts as gone.
    void UpdateModalState(ZtWindowRef closing, bool skip_closing);
    // Every listed stack applies its fonts again (the fonts behind them changed) and redraws.
    void RecomputeFonts();
    // The names in `form` (a name property id: name, short, long or abbreviated, id forms) of the
    // listed stacks, one per line, leaving out the menus of buttons and the dispatcher's auxiliary
    // stacks; empty without stacks. False when a name cannot be read, with the error on the context.
    bool ListNames(ZtExecContext& context, uint32_t form, ZtStringRef& r_list);
    // The window layer tells the list a window became active: nothing here follows it.
    void NoteWindowActivated(ZtWindowRef) {}
    // Queues "idle" anew for the current card of every listed stack, due after the idle rate; the
    // ones already pending are cancelled.
    void RestartIdle();

private:
    struct Accelerator
    {
        uint32_t key;
        uint8_t modifiers;
        ZtButton* button;
        ZtStack* stack;
    };
    struct MenuKey
    {
        uint32_t key;
        ZtButton* button;
    };
    // The first entry of the key and masked modifiers that `accept` takes, or null.
    template <typename Accept>
    const Accelerator* FindAccelerator(uint32_t key, uint8_t modifiers, uint8_t mask, Accept accept) const;

    std::vector<Accelerator> m_accelerators;
    std::vector<MenuKey> m_menu_keys;
    std::vector<ZtStack*> m_stacks;
    ZtStack* m_top = nullptr;
    bool m_locked = false;
    bool m_changed = false;
};

// The cards the script's "go" can return to, newest first; trimmed to 32 entries.
class ZtRecentCards
{
public:
    static constexpr uint32_t kLimit = 32;

    ZtRecentCards() = default;
    // Nothing when the newest entry is this card or "lockrecent" is on.
    void Add(ZtCard* card);
    void RemoveCard(ZtCard* card);
    void RemoveStack(ZtStack* stack);
    // n > 0 counts n entries back from the front, n <= 0 counts -n forward (wrapping round the
    // ring); null when empty.
    ZtCard* Get(int32_t n) const;
    uint32_t GetCount() const { return uint32_t(m_cards.size()); }
    // The entry at `index` in list order (from 0), or null past the end.
    ZtCard* GetEntry(uint32_t index) const { return index < m_cards.size() ? m_cards[index] : nullptr; }
    // The position ("go back", "go forth"): on the newest entry after each Add. MoveBy moves it
    // `count` entries towards the newer ones (older when negative), wrapping round the list, and
    // MoveToEnd to the oldest (`start`) or the newest entry; both answer the card there, null when
    // the list is empty.
    ZtCard* MoveBy(int32_t count);
    ZtCard* MoveToEnd(bool start);
    // Turns the ring so that the entry Get(n) names is the front, and goes to its card.
    void Go(int32_t n);
    // Turns the ring so that the current entry (with `back` false the one after it) is the front,
    // and goes to its card.
    void GoCurrent(bool back);
    // After trimming to 32 entries: the short names (form 216) or else the long ids of the cards,
    // newest first, one per line; only the cards of `stack` when one is given. False when a name
    // cannot be made.
    bool ListNames(ZtExecContext& context, ZtStack* stack, uint32_t form, ZtStringRef& r_list);
    // Drops the oldest entries until at most 32 remain.
    void Trim();
    void Clear()
    {
        m_cards.clear();
        m_current = 0;
        m_position = 0;
    }

private:
    // Turns the ring so that entry `index` is the front.
    void MakeFront(size_t index);

    std::vector<ZtCard*> m_cards;
    // The current node of the ring's own moves (Go, GoCurrent), which stays with its entry.
    uint32_t m_current = 0;
    // Where "go back" and "go forth" stand (MoveBy, MoveToEnd): on the newest entry after a visit.
    uint32_t m_position = 0;
};

// The script's "push" and "pop" of cards.
class ZtCardPushStack
{
public:
    void Push(ZtCard* card);
    // The card pushed last (taken off), or with nothing pushed the home stack's current card.
    ZtCard* Pop();
    void RemoveCard(ZtCard* card);

private:
    std::vector<ZtCard*> m_cards;
};

extern ZtRecentCards* g_recentCards;
extern ZtCardPushStack* g_cardPushStack;
