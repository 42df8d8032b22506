// The card's input: keyboard focus traversal over its objects, keys to the focused object, and the
// pointer routed to the object under it, or to the card itself by the tool in effect.

#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/objects/tooltip.h"
#include "engine/script/exec_context.h"

namespace {

// The right and bottom edges are outside: with x 10 and width 20, the pointer is in from 10 to 29
// and out at 30. An empty width or height contains no point.
bool Contains(ZtRectangle rect, int32_t x, int32_t y)
{
    return x >= rect.x && y >= rect.y && x < rect.x + int32_t(rect.width) &&
           y < rect.y + int32_t(rect.height);
}

// Button n is bit n - 1 of g_buttonState, so button 3 tests 1 << 2, which is 4. The range check
// comes first because button 0 would shift by a negative count; numbers outside 1 to 16 count as
// not held.
bool ButtonHeld(uint16_t button)
{
    return button >= 1 && button <= 16 && (g_buttonState & (1u << (button - 1))) != 0;
}

// Messages are locked while it lives.
class MessageLock
{
public:
    // The earlier value is kept rather than assumed false, so a lock taken inside another one
    // leaves messages locked when it ends.
    MessageLock() : m_saved(g_lockMessages) { g_lockMessages = true; }
    ~MessageLock() { g_lockMessages = m_saved; }
    // A copy would restore g_lockMessages a second time, at the end of its own life.
    MessageLock(const MessageLock&) = delete;
    MessageLock& operator=(const MessageLock&) = delete;

private:
    bool m_saved;
};

} // namespace

// This is the object on the card's own ring: when the focus is on a member of a group, the answer
// is the group. GetFocusedObject goes on down to the member.
ZtControl* ZtCard::GetFocused() const
{
    return m_focused != nullptr ? m_focused->GetObject() : nullptr;
}

// Follows the focused child through nested groups. A group without a focused child ends the walk
// and is itself the answer; null means nothing on the card has the focus.
ZtControl* ZtCard::GetFocusedObject() const
{
    ZtControl* control = GetFocused();
    while (control != nullptr && control->GetType() == kZtChunkTypeGroup) {
        ZtControl* member = static_cast<ZtGroup*>(control)->GetFocusedChild();
        if (member == nullptr) break;
        control = member;
    }
    return control;
}

ZtControl* ZtCard::GetMouseObject() const
{
    return m_mouse_object != nullptr ? m_mouse_object->GetObject() : nullptr;
}

// Follows the pointer, not the keyboard focus: it starts from the mouse object and descends
// through each group's mouse child, as GetFocusedObject does for the keyboard.
ZtControl* ZtCard::GetFocusedControl() const
{
    ZtControl* control = GetMouseObject();
    while (control != nullptr && control->GetType() == kZtChunkTypeGroup) {
        ZtControl* member = static_cast<ZtGroup*>(control)->GetMouseChild();
        if (member == nullptr) break;
        control = member;
    }
    return control;
}

// ---- Keyboard focus.

void ZtCard::LoseFocus(ZtCardObjectRef* focused)
{
    // Both fields change before the object is told, so handlers run by KeyboardUnfocus see a card
    // without a focused object. The remembered reference is what KeyboardFocus later gives the
    // focus back to.
    m_previously_focused = focused;
    m_focused = nullptr;
    ZtControl* control = focused->GetObject();
    if (control != nullptr) control->KeyboardUnfocus();
}

void ZtCard::KeyboardFocus()
{
    // Gives the focus back to the object that last lost it.
    if (m_focused == nullptr && m_previously_focused != nullptr) {
        m_focused = m_previously_focused;
        ZtControl* control = m_focused->GetObject();
        if (control != nullptr) control->KeyboardFocus();
    }
    // Reached without a focus when there was nothing to give it back to, or when handlers of the
    // object just focused cleared it. The search then starts at the first object.
    if (m_focused == nullptr) FocusNext(true);
}

// The card gets the focus-out message itself only when no object on it has the focus. In that case
// the remembered object is dropped too, so the next KeyboardFocus searches from the start.
void ZtCard::KeyboardUnfocus()
{
    if (m_focused != nullptr) {
        LoseFocus(m_focused);
        return;
    }
    m_previously_focused = nullptr;
    Message(g_nameFocusOut, nullptr);
}

// Takes the focus from the present object before giving it to the new one. False means the
// handlers that ran in between made the move impossible.
bool ZtCard::MoveFocusTo(ZtCardObjectRef* taken)
{
    if (taken == m_focused) return true;
    ZtControl* control = taken->GetObject();
    if (m_focused != nullptr) {
        LoseFocus(m_focused);
        // LoseFocus has just set this field, so null here means it was cleared while the unfocus
        // handlers ran, as a nested KeyboardUnfocus does. The move is then given up.
        if (m_previously_focused == nullptr) return false;
        // The unfocus handlers may have taken the new object off the card, and its reference with it.
        taken = FindReference(control);
        if (taken == nullptr) return false;
    }
    // Stored before the call, so that handlers asking for the focused object already get the new
    // one.
    m_focused = taken;
    if (control != nullptr) control->KeyboardFocus();
    return true;
}

bool ZtCard::FocusNext(bool restart)
{
    if (GetOpenCount() == 0) return false;
    if (m_refs == nullptr) {
        m_focused = m_previously_focused = nullptr;
        return false;
    }
    // The walk begins at the focused object itself, not the one after it, so a focused group is
    // asked first and can move the focus among its own members.
    ZtCardObjectRef* start = restart || m_focused == nullptr ? m_refs : m_focused;
    m_focus_button = nullptr;
    ZtCardObjectRef* ref = start;
    ZtCardObjectRef* taken = nullptr;
    do {
        ZtControl* control = ref->GetObject();
        if (control != nullptr && control->FocusNext()) {
            taken = ref;
            break;
        }
        ref = ref->GetNext();
    } while (ref != start);
    // When the focused object's own reference is taken, as for a move inside a group, MoveFocusTo
    // returns at once and sends no unfocus.
    if (taken != nullptr) return MoveFocusTo(taken);
    if (m_focused != nullptr) {
        // A group moves on to its first member.
        ZtControl* control = m_focused->GetObject();
        if (control != nullptr && control->GetType() == kZtChunkTypeGroup)
            static_cast<ZtGroup*>(control)->FocusNext(true);
        return true;
    }
    // No object takes the focus and none has it, so the card itself receives it; KeyboardUnfocus
    // sends the matching focus-out.
    Message(g_nameFocusIn, nullptr);
    return true;
}

bool ZtCard::FocusPrevious(bool restart)
{
    if (GetOpenCount() == 0) return false;
    if (m_refs == nullptr) {
        m_focused = m_previously_focused = nullptr;
        return false;
    }
    // The ring is circular, so the one before m_refs is the last object, and a fresh backward walk
    // starts there.
    ZtCardObjectRef* start = restart || m_focused == nullptr ? m_refs->GetPrevious() : m_focused;
    m_focus_button = nullptr;
    ZtCardObjectRef* ref = start;
    ZtCardObjectRef* taken = nullptr;
    do {
        ZtControl* control = ref->GetObject();
        if (control != nullptr && control->FocusPrevious()) {
            taken = ref;
            break;
        }
        ref = ref->GetPrevious();
    } while (ref != start);
    // When no object takes the focus, it stays where it was and the result is still true. Unlike
    // FocusNext, no focus-in goes to the card.
    return taken == nullptr || MoveFocusTo(taken);
}

void ZtCard::FocusObject(ZtControl* control)
{
    // For a control inside a group the focused object is the group, which differs from the
    // control, so the group loses the focus here and gets it back below.
    if (m_focused != nullptr && m_focused->GetObject() != control) LoseFocus(m_focused);
    if (m_refs == nullptr) return;
    ZtCardObjectRef* ref = m_refs;
    do {
        ZtControl* object = ref->GetObject();
        // Each object is asked whether the control is its concern, which lets a group answer for a
        // member. If none accepts, the card is left with no new focus.
        if (object != nullptr && object->TakeKeyboardFocus(control)) {
            if (m_focused != ref) {
                m_focused = ref;
                object->KeyboardFocus();
            }
            return;
        }
        ref = ref->GetNext();
    } while (ref != m_refs);
}

bool ZtCard::KeyDown(ZtStringRef text, uint32_t key)
{
    if (g_tooltip != nullptr) g_tooltip->Hide();
    ZtControl* focused = GetFocused();
    // Keys reach the focused object only under the browse tool; with another tool, or no stack,
    // the card handles them as a plain object.
    if (focused != nullptr && m_stack != nullptr && m_stack->GetTool(this) == kZtToolBrowse)
        return focused->KeyDown(text, key);
    return ZtObject::KeyDown(text, key);
}

bool ZtCard::KeyUp(ZtStringRef text, uint32_t key)
{
    ZtControl* focused = GetFocused();
    if (focused != nullptr && m_stack != nullptr && m_stack->GetTool(this) == kZtToolBrowse)
        return focused->KeyUp(text, key);
    return ZtObject::KeyUp(text, key);
}

// ---- The pointer.

uint32_t ZtCard::SendButtonMessage(ZtNameRef name, uint16_t button)
{
    // The result is the execution status, which MouseDown needs under the pointer tool to see
    // whether a script handled the press.
    return MessageWithNumber(name, button);
}

// Asks the objects from the top-most down, since the ring runs bottom first, and the first to
// accept the move is the one under the pointer. With A, B, C from the bottom and B the old object,
// a move onto A asks C and B, sends B its leave, then asks C, B and A again.
bool ZtCard::FindMouseObject(int32_t x, int32_t y)
{
    ZtCardObjectRef* old = m_mouse_object;
    ZtControl* hit = nullptr;
    bool restarted = false;
    ZtCardObjectRef* ref = m_refs != nullptr ? m_refs->GetPrevious() : nullptr;
    while (ref != nullptr) {
        ZtControl* control = ref->GetObject();
        if (control != nullptr && control->MouseMove(x, y)) {
            hit = control;
            break;
        }
        if (ref == old && !restarted) {
            // The object under the pointer before no longer is: it leaves, and the walk starts over,
            // since its leave handlers may have changed the card.
            m_mouse_object = nullptr;
            // Cleared with the restart flag, so the walk starts over at most once and must end.
            old = nullptr;
            if (control != nullptr) control->MouseLeave();
            restarted = true;
            ref = m_refs != nullptr ? m_refs->GetPrevious() : nullptr;
            continue;
        }
        if (ref == m_refs) break;
        ref = ref->GetPrevious();
    }
    // The move's handlers may have taken the object off the card, and its reference with it.
    ZtCardObjectRef* found = FindReference(hit);
    if (found == nullptr) return false;
    // An object above the old one was hit before the walk reached the old one, so the old one has
    // not had its leave yet and gets it here.
    if (found != m_mouse_object) {
        ZtCardObjectRef* previous = m_mouse_object;
        m_mouse_object = found;
        ZtControl* left = previous != nullptr ? previous->GetObject() : nullptr;
        if (left != nullptr) left->MouseLeave();
        // So may the leave handlers of the object it replaces.
        if (FindReference(hit) == nullptr) return false;
        ZtControl* entered = hit;
        // During a drag, and for groups and widgets, no enter is sent from here.
        if (entered->GetType() != kZtChunkTypeGroup && g_dragDestination == nullptr &&
            entered->GetType() != kZtChunkTypeWidget) {
            entered->MouseEnter();
            // The move that found the control came before its enter, so the position is sent again
            // for it to act on once entered.
            entered->MouseMove(x, y);
        }
    }
    return true;
}

bool ZtCard::MouseMove(int32_t x, int32_t y)
{
    if ((GetState() & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseMove(x, y);
    // The tip of the control under the pointer shows once the pointer rests over the card.
    if (!m_pressed && g_tooltip != nullptr) g_tooltip->SetPointer(int16_t(x), int16_t(y), this);
    // During a press the pointer counts as within the card even outside its rectangle.
    SetState(kZtCardStateMouseWithin, m_pressed || Contains(GetRect(), x, y));
    ZtNameRef move = g_dragDestination != nullptr ? g_nameDragMove : g_nameMouseMove;
    if (m_refs == nullptr) {
        m_mouse_object = nullptr;
        MessageWithTwoNumbers(move, x, y);
        return false;
    }
    // A press holds the pointer: moves go to the pressed object, or to the card when there is
    // none, without a search. If the object refuses the move, the press ends and the ordinary
    // search follows.
    if (m_pressed) {
        ZtControl* mouse = GetMouseObject();
        if (mouse != nullptr) {
            if (mouse->MouseMove(x, y)) return true;
        } else {
            MessageWithTwoNumbers(g_nameMouseMove, x, y);
            return true;
        }
    }
    m_pressed = false;
    if (FindMouseObject(x, y)) return true;
    ZtControl* left = GetMouseObject();
    // Cleared before the leave is sent, so its handlers no longer find the object as the mouse
    // object.
    m_mouse_object = nullptr;
    if (left != nullptr) left->MouseLeave();
    if (g_tooltip != nullptr) g_tooltip->ClearTip();
    MessageWithTwoNumbers(move, x, y);
    return false;
}

bool ZtCard::MouseDown(uint16_t button)
{
    if ((GetState() & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseDown(button);
    if (g_tooltip != nullptr) g_tooltip->Hide();
    m_pressed = true;
    uint32_t tool = m_stack != nullptr ? m_stack->GetTool(this) : uint32_t(kZtToolBrowse);
    ZtControl* mouse = GetMouseObject();
    if (mouse != nullptr) {
        ZtControl* focused = GetFocusedControl();
        // Presence is tested on the innermost control under the pointer, not its group, and the
        // delayed idle message goes to that same control.
        if (focused != nullptr && (focused->GetHandlerPresence() & kZtHandlerPresenceMouseStillDown) != 0 &&
            g_screen != nullptr)
            g_screen->DelayMessage(focused, g_nameIdle, g_idleRate);
        if (!mouse->MouseDown(button) && tool == kZtToolBrowse) SendButtonMessage(g_nameMouseDown, 1);
        // The button may already be up when the press handlers return. The press is then ended
        // here, with messages locked, so that m_pressed does not stay set.
        if (!ButtonHeld(button)) {
            MessageLock lock;
            MouseUp(button, false);
        }
        return true;
    }
    if ((GetHandlerPresence() & kZtHandlerPresenceMouseStillDown) != 0 && g_screen != nullptr)
        g_screen->DelayMessage(this, g_nameIdle, g_idleRate);
    if (button == 2 || button == 3) {
        SendButtonMessage(g_nameMouseDown, button);
        return false;
    }
    // Buttons above 3, and 0, send no message but count as taken.
    if (button != 1) return true;
    switch (tool) {
    case kZtToolBrowse:
        if (m_stack != nullptr) m_stack->RaiseWindow();
        // A click on the bare card takes the focus from its object, or sends the card a focus-out
        // when none had it.
        KeyboardUnfocus();
        SendButtonMessage(g_nameMouseDown, 1);
        if (!ButtonHeld(button)) {
            MessageLock lock;
            MouseUp(button, false);
        }
        return true;
    case kZtToolPointer: {
        uint32_t status = SendButtonMessage(g_nameMouseDown, 1);
        // A script that handled the press without passing it on keeps the rubber band from
        // starting. An exit to top does not: its flag is cleared and the selection begins.
        if (status != kZtExecStatusNotHandled && status != kZtExecStatusPassed && !g_exitToTop) return true;
        g_exitToTop = false;
        // A rubber-band selection starts at the pointer.
        SetState(kZtCardStateRubberBand, true);
        return true;
    }
    case kZtToolHelp:
        return true;
    default:
        // Creating controls with the creation tools needs their templates.
        return false;
    }
}

bool ZtCard::MouseUp(uint16_t button, bool released_outside)
{
    if ((GetState() & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseUp(button, released_outside);
    ZtControl* mouse = GetMouseObject();
    if (mouse != nullptr) {
        m_pressed = false;
        return mouse->MouseUp(button, released_outside);
    }
    // A release with neither a press nor a rubber band under way does not belong to the card and
    // is refused.
    if (!m_pressed && (GetState() & kZtCardStateRubberBand) == 0) return false;
    m_pressed = false;
    uint32_t tool = m_stack != nullptr ? m_stack->GetTool(this) : uint32_t(kZtToolBrowse);
    if (button == 1) {
        SetState(kZtCardStateRubberBand, false);
        if (tool == kZtToolBrowse || tool == kZtToolPointer)
            SendButtonMessage(released_outside ? g_nameMouseRelease : g_nameMouseUp, 1);
        return true;
    }
    if (button == 2 || button == 3)
        SendButtonMessage(released_outside ? g_nameMouseRelease : g_nameMouseUp, button);
    return true;
}

bool ZtCard::MouseDoubleDown(uint16_t button)
{
    uint32_t tool = m_stack != nullptr ? m_stack->GetTool(this) : uint32_t(kZtToolBrowse);
    ZtControl* mouse = GetMouseObject();
    if (mouse != nullptr) {
        // Set only for an object, which then holds the pointer as after MouseDown. On the bare
        // card the flag is left alone, and MouseDoubleUp sends its message without testing it.
        m_pressed = true;
        if (!mouse->MouseDoubleDown(button) && tool == kZtToolBrowse)
            SendButtonMessage(g_nameMouseDoubleDown, 1);
        if (!ButtonHeld(button)) {
            MessageLock lock;
            MouseUp(button, false);
        }
        return true;
    }
    if (button == 1 && (tool == kZtToolBrowse || tool == kZtToolPointer))
        SendButtonMessage(g_nameMouseDoubleDown, 1);
    else if (button == 2 || button == 3)
        SendButtonMessage(g_nameMouseDoubleDown, button);
    return true;
}

bool ZtCard::MouseDoubleUp(uint16_t button)
{
    uint32_t tool = m_stack != nullptr ? m_stack->GetTool(this) : uint32_t(kZtToolBrowse);
    ZtControl* mouse = GetMouseObject();
    if (mouse != nullptr) {
        m_pressed = false;
        return mouse->MouseDoubleUp(button);
    }
    if (button == 1 && (tool == kZtToolBrowse || tool == kZtToolPointer))
        SendButtonMessage(g_nameMouseDoubleUp, 1);
    else if (button == 2 || button == 3)
        SendButtonMessage(g_nameMouseDoubleUp, button);
    return true;
}

void ZtCard::MouseLeave()
{
    SetState(kZtCardStateMouseWithin, false);
    ZtControl* mouse = GetMouseObject();
    // During a press the object stays the mouse object, so that it goes on getting moves and the
    // release; the leave message goes to the card instead.
    if (mouse != nullptr && !m_pressed) {
        m_mouse_object = nullptr;
        mouse->MouseLeave();
        return;
    }
    Message(g_dragDestination != nullptr ? g_nameDragLeave : g_nameMouseLeave, nullptr);
}

// Makes an object of the card the mouse object without a search. An object with no reference on
// this card makes the pointer leave instead.
void ZtCard::GrabMouseFocus(ZtObject* object)
{
    ZtCardObjectRef* ref = FindReference(object);
    if (ref == nullptr) {
        MouseLeave();
        return;
    }
    if (ref != m_mouse_object) {
        ZtControl* old = GetMouseObject();
        m_mouse_object = ref;
        if (old != nullptr) old->MouseLeave();
    }
    ZtControl* control = ref->GetObject();
    if (control != nullptr) {
        // Replays the control's own last known position, so it acts on the pointer without waiting
        // for the next real move.
        ZtPoint at = control->GetLastMousePosition();
        control->MouseMove(at.x, at.y);
    }
}

void ZtCard::BeginDrag()
{
    uint32_t tool = m_stack != nullptr ? m_stack->GetTool(this) : uint32_t(kZtToolBrowse);
    // A drag needs a press still under way; one that MouseMove or a release has ended starts
    // nothing.
    if (!m_pressed || tool != kZtToolBrowse) return;
    if (ZtControl* mouse = GetMouseObject())
        mouse->BeginDrag();
    else
        ZtObject::BeginDrag();
}
