// The stack's share of input: keyboard focus with "suspendStack" and "resumeStack", the keyboard
// fallbacks when the card does not take a key, the pointer events handed to the current card, the
// scrolling of a menu stack taller than its window, and the stack's own rendering.

#include <algorithm>

#include "engine/controls/button.h"
#include "engine/controls/image.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/objects/undo_list.h"

// Routes keyboard and pointer input from a stack to its current card and handles what the card
// leaves over. Focus changes move a stack between active and suspended, sending messages whose
// handlers may change the focus again, so state is set before a message and checked after it. Keys
// go to the card first, then to card navigation or to editing commands and button mnemonics. A
// menu taller than its window scrolls by moving the stack's controls, driven by pointer moves, a
// repeating timer message and focus changes.
ZtStack* g_focusedStack = nullptr;
// StepMenuScroll passes one of these to DelayMessage: the slow one while the pointer is inside the
// window, the fast one once it has gone past the top or bottom edge.
uint32_t g_menuScrollSlowDelay = 50;
uint32_t g_menuScrollFastDelay = 20;

namespace {

enum : uint32_t
{
    kKeyBackspace = 0xFF08,
    kKeyReturn = 0xFF0D,
    kKeyInsert = 0xFF63,
    kKeyEnter = 0xFF8D,
    kKeyDelete = 0xFFFF,
    kKeyCopy = 0x1004FF02,
    kKeyCut = 0x1004FF03,
    kKeyPaste = 0x1004FF04,
    kKeyUndo = 0x1004FF65,
    kModifierShift = 0x01,
    kModifierOption = 0x04,
    kLookAndFeelMotif = 2,
    kKeyLeft = 0xFF51,
    kKeyUp = 0xFF52,
    kKeyRight = 0xFF53,
    kKeyDown = 0xFF54,
    kModifierControl = 0x02,
    kToolSelect = 24,
    kFirstMenuMode = 7,
};

// The band at the top and bottom of a cut menu where the pointer scrolls it.
constexpr int32_t kScrollBand = 16;
// The pointer a card sees while the menu scrolls under it.
constexpr int32_t kNoPointer = -32767;

// Down and up name the way the controls move: a down state brings back the top of the menu, an up
// state reveals more of its end.
enum : uint8_t
{
    kScrollIdle = 0,
    kScrollDownSlow = 3,
    kScrollUpSlow = 4,
    kScrollDownFast = 5,
    kScrollUpFast = 6,
};

ZtCard* NextCard(ZtCard* card)
{
    return static_cast<ZtCard*>(card->Next());
}

ZtCard* PreviousCard(ZtCard* card)
{
    return static_cast<ZtCard*>(card->Previous());
}

} // namespace

bool ZtStack::TakesInput() const
{
    // A closing stack is still open but takes no more input. Message handlers can start a close,
    // so callers that go on working after a message test this again.
    return IsOpen() && (GetState() & kZtStackStateClosing) == 0;
}

void ZtStack::FocusObject(ZtControl* control)
{
    // The control that holds the focus in another stack's window loses it first.
    if (g_focusedStack != nullptr && g_focusedStack != this) {
        ZtCard* other = g_focusedStack->GetCard();
        if (other != nullptr && other->GetFocused() != nullptr) other->FocusObject(nullptr);
    }
    // A null control does not clear the focus on this stack's own card; it only takes the focus
    // from another stack and may still ask for the window focus below.
    if (control != nullptr && m_current_card != nullptr) m_current_card->FocusObject(control);
    const uint32_t busy = kZtStackStateOpening | kZtStackStateClosing | kZtStackStateIconic;
    if (IsOpen() && (GetFlags() & kZtObjectFlagVisible) != 0 && (GetState() & busy) == 0 && !IsIconicFlag() &&
        m_window != nullptr)
        ZtModeFocusStackWindow(this);
}

bool ZtStack::IsMenuCutOrScrolled() const
{
    // m_menu_scroll runs from 0 at the top down to the window height minus the full height. For a
    // 500 high menu in a 300 high window that is 0 to -200: at 0 the second test holds because 500
    // > 300, and at -200 the first one does.
    return IsMenuStack() && (m_menu_scroll < 0 || int32_t(m_menu_full_height) + m_menu_scroll > GetRect().height);
}

// ---- Keyboard focus.

void ZtStack::KeyboardFocus()
{
    // The window holds the focus whatever the stack makes of it.
    m_holds_keyboard_focus = true;
    if (!TakesInput()) return;
    if (g_openStacks != nullptr) g_openStacks->MoveToTop(this);
    // This is set before resumeStack is sent, so that the check after the message can tell whether
    // the handler moved the focus elsewhere.
    g_focusedStack = this;
    // While a group is edited the current card is a temporary one that StopEditingGroup disposes
    // of, so it must not enter the list of recent cards.
    if ((m_window_mode == 1 || m_window_mode == 2) && !IsEditingGroup() &&
        (m_stack_state & kZtStackStateWordNoRecent) == 0 && g_recentCards != nullptr && m_current_card != nullptr)
        g_recentCards->Add(m_current_card);
    if ((GetState() & kZtStackStateSuspended) != 0) {
        if (m_current_card != nullptr) m_current_card->Message(g_nameResumeStack, nullptr);
        // A resumeStack handler that focused another stack leaves this one suspended.
        if (g_focusedStack != this) return;
        SetState(kZtStackStateSuspended, false);
    }
    // The resumeStack handler may have closed the stack, so TakesInput is asked again. The active
    // flag keeps a repeated focus call from focusing the card and queuing the idle messages a
    // second time.
    if ((GetState() & kZtStackStateActive) == 0 && TakesInput()) {
        SetState(kZtStackStateActive, true);
        if (g_tool == kZtToolBrowse && m_current_card != nullptr) m_current_card->KeyboardFocus();
        UpdateMenubar();
        if (g_screen != nullptr) {
            // Idle messages are queued for the stack if it has a handler or a callback, but for
            // the card only if it has a handler. Timer drops the stack's own once the stack is no
            // longer active.
            if ((GetHandlerPresence() & kZtHandlerPresenceIdle) != 0 || m_idle_callback != nullptr)
                g_screen->DelayMessage(this, g_nameIdle, g_idleRate);
            if (m_current_card != nullptr && (m_current_card->GetHandlerPresence() & kZtHandlerPresenceIdle) != 0)
                g_screen->DelayMessage(m_current_card, g_nameIdle, g_idleRate);
        }
    }
}

void ZtStack::KeyboardUnfocus()
{
    m_holds_keyboard_focus = false;
    if ((GetState() & kZtStackStateActive) != 0) {
        // Both the focused stack and the active flag are cleared before suspendStack is sent. If
        // the handler focuses this stack again, KeyboardFocus then runs its whole activation, and
        // the check after the message sees the stack back in g_focusedStack.
        if (g_focusedStack == this) g_focusedStack = nullptr;
        SetState(kZtStackStateActive, false);
        if (IsOpen() && m_current_card != nullptr) m_current_card->Message(g_nameSuspendStack, nullptr);
        // A suspendStack handler that focused the stack again keeps it going.
        if (g_focusedStack == this) return;
        // Only a stack that really stays unfocused is marked suspended; the mark is what makes the
        // next KeyboardFocus send resumeStack.
        SetState(kZtStackStateSuspended, true);
    }
    if (m_current_card != nullptr) m_current_card->KeyboardUnfocus();
    // Whatever of this stack still holds the focus loses it too (a tool change unfocuses through
    // here whether or not the window is active).
    ZtObject* focused = g_focusedObject;
    if (focused == nullptr || focused == this || focused->GetStack() != this) return;
    // The global is cleared before the call, so that code run by the object's KeyboardUnfocus no
    // longer finds it as the focused object.
    g_focusedObject = nullptr;
    focused->KeyboardUnfocus();
}

bool ZtStack::FocusNext()
{
    if (!TakesInput() || m_current_card == nullptr) return false;
    if (g_tool != kZtToolBrowse || GetCantModify()) return false;
    bool taken = m_current_card->FocusNext();
    // The newly focused control may lie in the part of the menu that is cut off, so the menu is
    // scrolled to show it.
    if (IsMenuCutOrScrolled()) ScrollMenuToFocus();
    return taken;
}

bool ZtStack::FocusPrevious()
{
    if (!TakesInput() || m_current_card == nullptr) return false;
    if (g_tool != kZtToolBrowse || GetCantModify()) return false;
    bool taken = m_current_card->FocusPrevious();
    if (IsMenuCutOrScrolled()) ScrollMenuToFocus();
    return taken;
}

// ---- Keys.

namespace {

// The editing commands of the keyboard: on the image being edited when it has a selection, else on
// the selected objects.
void UndoLastEdit()
{
    if (g_undoList != nullptr) g_undoList->Undo();
}

void DropPendingError()
{
    // A cut or copy started from the keyboard has no caller to report to, so its error is caught
    // and released here instead of staying pending.
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

void DeleteSelected()
{
    if (g_selectionImage != nullptr)
        g_selectionImage->DeleteSelection();
    else if (g_selection != nullptr)
        g_selection->DeleteAll();
}

void CutSelected()
{
    if (g_selectionImage != nullptr)
        g_selectionImage->CutSelection();
    else if (g_selection != nullptr && !g_selection->Cut())
        DropPendingError();
}

void CopySelected()
{
    if (g_selectionImage != nullptr)
        g_selectionImage->CopySelection();
    else if (g_selection != nullptr && !g_selection->Copy())
        DropPendingError();
}

// The paste goes to the stack on top, which becomes the default stack for it.
void PasteClipboard()
{
    if (g_openStacks != nullptr && g_openStacks->GetTopStack() != nullptr)
        g_defaultStack = g_openStacks->GetTopStack();
    ZtObject* pasted = nullptr;
    if (g_dispatcher != nullptr) g_dispatcher->Paste(pasted);
}

// A button that a key may activate: shown (effectively) and enabled.
bool TakesKeys(ZtButton* button)
{
    return button != nullptr && button->IsVisible(true) && (button->GetFlags() & kZtObjectFlagDisabled) == 0;
}

} // namespace

bool ZtStack::KeyDown(ZtStringRef text, uint32_t key)
{
    if (!TakesInput() || m_current_card == nullptr) return false;
    // The card comes first: a key it takes never reaches navigation, the editing commands or the
    // mnemonics.
    if (m_current_card->KeyDown(text, key)) return true;
    if (key != kKeyLeft && key != kKeyRight && key != kKeyUp && key != kKeyDown) return EditingKey(key);
    // Card navigation with the arrow keys, outside menus and while the setting allows it.
    if (m_window_mode >= kFirstMenuMode || !g_navigationArrows) return false;
    bool control = g_screen != nullptr && (g_screen->QueryModifiers() & kModifierControl) != 0;
    ZtCard* target = nullptr;
    switch (key) {
    case kKeyLeft:
        // The cards form a ring starting at m_card_ring. With cards A, B and C, Control-Left goes
        // to A and Control-Right to C, the one before A; a plain Left on A also wraps round to C.
        target = control ? m_card_ring : PreviousCard(m_current_card);
        break;
    case kKeyRight:
        target = control ? PreviousCard(m_card_ring) : NextCard(m_current_card);
        break;
    default:
        if (g_recentCards != nullptr && g_recentCards->GetCount() > 0)
            target = key == kKeyUp ? g_recentCards->Get(control ? int32_t(g_recentCards->GetCount()) - 1 : 1)
                                   : g_recentCards->Get(control ? 0 : -1);
        // The recent cards may belong to other stacks, and the arrow keys do not leave this one.
        // The key still counts as taken although nothing moves.
        if (target == nullptr || target->GetStack() != this) return true;
        break;
    }
    if (target != nullptr) SetCard(target, true, false);
    return true;
}

// Expects a current card, which KeyDown has checked. The editing keys return true even when there
// was nothing to delete, copy or undo, so such a key goes no further.
bool ZtStack::EditingKey(uint32_t key)
{
    uint8_t modifiers = g_screen != nullptr ? g_screen->QueryModifiers() : 0;
    bool shift = (modifiers & kModifierShift) != 0, control = (modifiers & kModifierControl) != 0,
         option = (modifiers & kModifierOption) != 0;
    switch (key) {
    case kKeyBackspace:
        if (option)
            UndoLastEdit();
        else
            DeleteSelected();
        return true;
    case kKeyDelete:
        if (option)
            UndoLastEdit();
        else if (shift)
            CutSelected();
        else
            DeleteSelected();
        return true;
    case kKeyReturn:
    case kKeyEnter: {
        // With Control or Option held, or with no button to activate, the key leaves the switch
        // and may still match a mnemonic below.
        if (control || option) break;
        ZtObject* button = m_current_card->GetFocusButton();
        if (button == nullptr) button = m_current_card->GetDefaultButtonObject();
        // Both calls above return a plain object, so its type is checked before the cast to a
        // button.
        if (button == nullptr || button->GetType() != kZtChunkTypeButton) break;
        static_cast<ZtButton*>(button)->Activate(key);
        return true;
    }
    case kKeyInsert:
        if (shift)
            PasteClipboard();
        else if (control && g_selectionImage != nullptr)
            g_selectionImage->CopySelection();
        else if (g_selection != nullptr && !g_selection->Copy())
            DropPendingError();
        return true;
    case kKeyCopy:
        CopySelected();
        return true;
    case kKeyCut:
        CutSelected();
        return true;
    case kKeyPaste:
        PasteClipboard();
        return true;
    case kKeyUndo:
        UndoLastEdit();
        return true;
    default:
        break;
    }
    // Both cases of each letter are listed, so Shift and Caps Lock make no difference. Under the
    // Motif look these combinations are left to the mnemonics.
    if (control && g_lookAndFeel != kLookAndFeelMotif) {
        switch (key) {
        case 'c':
        case 'C':
            CopySelected();
            return true;
        case 'v':
        case 'V':
            PasteClipboard();
            return true;
        case 'x':
        case 'X':
            CutSelected();
            return true;
        case 'z':
        case 'Z':
            UndoLastEdit();
            return true;
        default:
            break;
        }
    }
    // The mnemonics in their order: the first button of the key that can take it.
    uint32_t folded = key < 0x100 ? uint32_t(ZtNativeCharFoldByTable(ZtNativeChar(key))) : key;
    for (const ZtStackMnemonic& entry : m_mnemonics) {
        if (entry.key != folded || !TakesKeys(entry.button)) continue;
        entry.button->Activate(key);
        return true;
    }
    return false;
}

bool ZtStack::KeyUp(ZtStringRef text, uint32_t key)
{
    if (!TakesInput() || m_current_card == nullptr) return false;
    bool taken = m_current_card->KeyUp(text, key);
    if (IsMenuCutOrScrolled()) ScrollMenuToFocus();
    return taken;
}

// ---- The pointer.

bool ZtStack::MouseDown(uint16_t button)
{
    return TakesInput() && m_current_card != nullptr && m_current_card->MouseDown(button);
}

bool ZtStack::MouseDoubleDown(uint16_t button)
{
    return TakesInput() && m_current_card != nullptr && m_current_card->MouseDoubleDown(button);
}

bool ZtStack::MouseDoubleUp(uint16_t button)
{
    return TakesInput() && m_current_card != nullptr && m_current_card->MouseDoubleUp(button);
}

bool ZtStack::MouseUp(uint16_t button, bool released_outside)
{
    if (!TakesInput() || m_current_card == nullptr) return false;
    bool taken = m_current_card->MouseUp(button, released_outside);
    // What lies under the pointer now sees it there.
    if (TakesInput() && m_window_mode < kFirstMenuMode && g_mouseStack == this && m_current_card != nullptr)
        m_current_card->MouseMove(g_mousePosition.x, g_mousePosition.y);
    return taken;
}

void ZtStack::GrabMouseFocus(ZtObject* object)
{
    if (TakesInput() && m_current_card != nullptr) m_current_card->GrabMouseFocus(object);
}

void ZtStack::BeginDrag()
{
    if (TakesInput() && m_current_card != nullptr) m_current_card->BeginDrag();
}

void ZtStack::MouseLeave()
{
    if (!TakesInput()) return;
    // Another stack may already have become the one under the pointer, and its entry must not be
    // wiped.
    if (g_mouseStack == this) g_mouseStack = nullptr;
    if (m_current_card != nullptr && g_tool != kToolSelect) m_current_card->MouseLeave();
}

bool ZtStack::MouseMove(int32_t x, int32_t y)
{
    if (!TakesInput() || m_current_card == nullptr) return false;
    ResetCursor(false);
    if (IsMenuCutOrScrolled()) {
        ZtRectangle rect = GetRect();
        ZtControl* focused = m_current_card->GetFocused();
        bool tracking = (x >= 0 && x < rect.width) ||
                        (focused != nullptr && (focused->GetState() & kZtControlStateHScrollCapture) == 0);
        if (tracking) {
            uint8_t was = m_menu_scroll_state;
            if (m_menu_scroll < 0 && y < 8) {
                m_menu_scroll_state = y >= 0 ? kScrollDownSlow : kScrollDownFast;
                // The state is set first because this call runs StepMenuScroll at once, which does
                // nothing when idle. Further moves while scrolling only change the direction or
                // speed, since the step queues its own successor.
                if (was == kScrollIdle) Timer(g_nameInternal, nullptr);
                x = y = kNoPointer;
            } else if (int32_t(m_menu_full_height) + m_menu_scroll > rect.height &&
                       y > int32_t(rect.height) - kScrollBand) {
                // In a 300 high window with more menu below, y = 290 lies in the last 16 rows and
                // scrolls slowly, while y = 310 is past the edge and scrolls fast.
                m_menu_scroll_state = y < int32_t(rect.height) ? kScrollUpSlow : kScrollUpFast;
                if (was == kScrollIdle) Timer(g_nameInternal, nullptr);
                x = y = kNoPointer;
            } else if (was != kScrollIdle) {
                if (g_screen != nullptr) g_screen->CancelMessages(m_current_card, g_nameInternal, nullptr);
                m_menu_scroll_state = kScrollIdle;
            }
        }
    }
    return m_current_card->MouseMove(x, y);
}

// ---- Timed messages.

void ZtStack::Timer(ZtNameRef name, ZtParameter* parameters)
{
    // The internal message is the menu's scroll step and stops here. Other names, and idle
    // messages not dealt with below, go on to the object's own timer handling.
    if (ZtNameIsEqualToCaseless(name, g_nameInternal)) {
        StepMenuScroll();
        return;
    }
    if (ZtNameIsEqualToCaseless(name, g_nameIdle)) {
        // Idle messages go to the active stack only; focusing it queues them again.
        if ((GetState() & kZtStackStateActive) == 0) return;
        if (m_idle_callback != nullptr) {
            if (!IsOpen() || GetTool(this) != kZtToolBrowse) return;
            RunIdleCallback();
            // Without an "idle" handler the hook alone keeps the timer going; with one, the
            // object's idle step sends it and queues the next (or stops after a failure).
            if ((GetHandlerPresence() & kZtHandlerPresenceIdle) == 0) {
                if (g_screen != nullptr) g_screen->DelayMessage(this, g_nameIdle, double(g_idleRate));
                return;
            }
        }
    }
    ZtObject::Timer(name, parameters);
}

void ZtStack::StepMenuScroll()
{
    if (m_menu_scroll_state == kScrollIdle || !TakesInput()) {
        m_menu_scroll_state = kScrollIdle;
        return;
    }
    // One step is the height of the stack's first control. It is at least 1, because a step of 0
    // would keep the timer repeating without ever reaching the end.
    int32_t step = m_controls != nullptr ? m_controls->GetRect().height : 0;
    if (step <= 0) step = 1;
    int32_t height = GetRect().height;
    if (m_menu_scroll_state == kScrollDownSlow || m_menu_scroll_state == kScrollDownFast) {
        // The step is cut so that the menu stops exactly at its top. From -50 with a step of 20 it
        // moves by 20, 20 and 10, then goes idle.
        int32_t delta = std::min(step, -m_menu_scroll);
        if (delta > 0) ScrollMenu(delta, true);
        if (m_menu_scroll >= 0) m_menu_scroll_state = kScrollIdle;
    } else {
        // This is how much of the menu is still hidden below the window. With a full height of
        // 500, a window of 300 and a scroll of -190 it is 10, so a step of 20 is cut to 10.
        int32_t below = int32_t(m_menu_full_height) + m_menu_scroll - height;
        int32_t delta = std::min(step, below);
        if (delta > 0) ScrollMenu(-delta, true);
        if (int32_t(m_menu_full_height) + m_menu_scroll <= height) m_menu_scroll_state = kScrollIdle;
    }
    // Each step queues the next one, so the scrolling ends by itself once a limit has set the
    // state to idle.
    if (m_menu_scroll_state == kScrollIdle || g_screen == nullptr) return;
    bool slow = m_menu_scroll_state == kScrollDownSlow || m_menu_scroll_state == kScrollUpSlow;
    g_screen->DelayMessage(this, g_nameInternal, slow ? g_menuScrollSlowDelay : g_menuScrollFastDelay);
}

// ---- Menu scrolling.

void ZtStack::ScrollMenu(int32_t delta, bool redraw)
{
    // Scrolling changes the rectangles of the controls themselves; m_menu_scroll records the sum
    // of the shifts. Callers limit delta so that the sum stays between the window height minus the
    // full height and 0.
    ZtControl* control = m_controls;
    if (control != nullptr) {
        do {
            ZtRectangle rect = control->GetRect();
            // The sum is computed in 32 bits and clamped, because a very tall menu could push a
            // control beyond the 16-bit coordinate and wrap it to the other side.
            rect.y = int16_t(std::clamp<int32_t>(rect.y + delta, INT16_MIN, INT16_MAX));
            control->ChangeRect(rect);
            control = static_cast<ZtControl*>(control->Next());
        } while (control != m_controls);
    }
    m_menu_scroll += delta;
    if (redraw) DirtyAll();
}

void ZtStack::ScrollMenuToFocus()
{
    ZtControl* focused = m_current_card != nullptr ? m_current_card->GetFocused() : nullptr;
    if (focused == nullptr) return;
    ZtRectangle rect = focused->GetRect();
    int32_t height = GetRect().height;
    int32_t bottom = int32_t(rect.y) + rect.height;
    int32_t below = int32_t(m_menu_full_height) + m_menu_scroll - height;
    // A focused control is kept clear of the bottom arrow band. In a 300 high window, a control at
    // y = 290 with height 20 ends at 310, which is 26 past 284, so the menu moves up by 26. At the
    // end of the menu below is 0, no arrow is drawn there, and the control may stay in the band.
    if (below > 0 && bottom > height - kScrollBand) {
        int32_t delta = std::min(bottom - (height - kScrollBand), below);
        if (delta > 0) ScrollMenu(-delta, true);
    } else if (m_menu_scroll < 0 && rect.y < kScrollBand) {
        // With y = 10 the control is 6 rows inside the top band, so the menu moves down by 6, or
        // by less if its top is reached first.
        int32_t delta = std::min(kScrollBand - int32_t(rect.y), -m_menu_scroll);
        if (delta > 0) ScrollMenu(delta, true);
    }
}

// ---- Rendering.

void ZtStack::Render(ZtDrawingContext* context, ZtRectangle dirty)
{
    if (context == nullptr) return;
    // The context may carry an ink or opacity from earlier drawing, so both are set to plain
    // opaque copying before the arrows and the card are drawn.
    context->SetFunction(kZtInkSrcCopy);
    context->SetOpacity(255);
    if (IsMenuCutOrScrolled()) DrawMenuScrollArrows(context, dirty);
    if (m_current_card != nullptr) m_current_card->Render(context, dirty);
}

// The dirty rectangle is not used: an arrow band is painted whole. Without a screen there are no
// colours to set, and the shapes use the foreground the context already has.
void ZtStack::DrawMenuScrollArrows(ZtDrawingContext* context, ZtRectangle)
{
    ZtRectangle rect = GetRect();
    int16_t middle = int16_t(rect.width / 2);
    const ZtColor* background = g_screen != nullptr ? &g_screen->background : nullptr;
    const ZtColor* foreground = g_screen != nullptr ? &g_screen->black : nullptr;
    if (m_menu_scroll < 0) {
        if (background != nullptr) context->SetForeground(background);
        // The test keeps a window less than 4 wide from producing a negative width, which would
        // become a huge one as an unsigned 16-bit value.
        context->FillRect(ZtRectangle{2, 2, uint16_t(rect.width > 4 ? rect.width - 4 : 0), kScrollBand - 2}, false);
        if (foreground != nullptr) context->SetForeground(foreground);
        const ZtPoint up[3] = {{middle, 4}, {int16_t(middle + 5), 9}, {int16_t(middle - 5), 9}};
        context->FillPolygon(up, 3);
    }
    // Both arrows can show at once, when the menu is scrolled to somewhere in the middle.
    if (int32_t(m_menu_full_height) + m_menu_scroll > rect.height) {
        int16_t height = int16_t(rect.height);
        if (background != nullptr) context->SetForeground(background);
        context->FillRect(ZtRectangle{2, int16_t(height - kScrollBand), uint16_t(rect.width > 4 ? rect.width - 4 : 0),
                                      kScrollBand - 2},
                          false);
        if (foreground != nullptr) context->SetForeground(foreground);
        // In a window 100 wide and 300 high the tip is at (50, 296) and the base runs from 45 to
        // 55 at y = 291, inside the band filled from 284 to 298.
        const ZtPoint down[3] = {{middle, int16_t(height - 4)},
                                 {int16_t(middle + 5), int16_t(height - 9)},
                                 {int16_t(middle - 5), int16_t(height - 9)}};
        context->FillPolygon(down, 3);
    }
}
