// The scrollbar's input: the arrow, page and end keys, presses on the arrows and page areas with
// their auto-repeat, thumb drags, and releases, each turned into the scrollbar messages.

#include <algorithm>
#include <cmath>

#include "engine/controls/button.h"
#include "engine/controls/scrollbar.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/keyword_tables.h"

namespace {

// Turns keys and mouse events into calls of MoveThumb, each with the message that names the kind
// of move. A press is classified once by PressModeAt and kept in a global mode; arrow and page
// presses then run through Timer, which queues the next repeat and calls RepeatStep, until the
// mode is cleared. A press on the thumb sets the dragging state instead, and MouseMove feeds
// DragTo from the remembered press point. MouseUp ends either course and reports whether the
// pointer was still inside.
constexpr uint32_t kToolScrollbar = 21;

// These are the X11 keysym values for the navigation keys, so incoming key codes are compared with
// them directly.
constexpr uint32_t kKeyHome = 0xFF50;
constexpr uint32_t kKeyLeft = 0xFF51;
constexpr uint32_t kKeyUp = 0xFF52;
constexpr uint32_t kKeyRight = 0xFF53;
constexpr uint32_t kKeyDown = 0xFF54;
constexpr uint32_t kKeyPageUp = 0xFF55;
constexpr uint32_t kKeyPageDown = 0xFF56;
constexpr uint32_t kKeyEnd = 0xFF57;

constexpr uint8_t kModifierShift = 1;
constexpr uint32_t kStatusPassed = 8;
constexpr uint32_t kStatusNotHandled = 10;

// Tests the look alone, with or without a theme in use.
bool MacLook()
{
    return g_lookAndFeel == 4;
}

ZtStringRef ButtonText(uint16_t button)
{
    return button == 1 ? ZtSTR("1") : button == 2 ? ZtSTR("2") : ZtSTR("3");
}

// Without a screen the key counts as not held.
bool ShiftDown()
{
    return g_screen != nullptr && (g_screen->QueryModifiers() & kModifierShift) != 0;
}

} // namespace

// Embedded scrollbars act as if the browse tool were chosen, so they can still scroll while an
// editing tool is in effect.
uint32_t ZtScrollbar::ToolInEffect() const
{
    if (m_embedded) return kZtToolBrowse;
    return CurrentTool();
}

// ---- Keys.

bool ZtScrollbar::KeyDown(ZtStringRef text, uint32_t key)
{
    // A scrollbar of its own offers the key to the object's handling first, and a key taken there
    // moves nothing. Embedded ones go straight to the move.
    if (!m_embedded && ZtObject::KeyDown(text, key)) return true;
    double value = 0;
    ZtNameRef message = nullptr;
    switch (key) {
    case kKeyHome:
        // The start of the range, whichever way it runs.
        value = m_start_value, message = g_nameScrollbarBeginning;
        break;
    case kKeyLeft:
    case kKeyUp:
        // The target is handed on without a range check here: with position 0 and line increment
        // 1, MoveThumb receives -1.
        value = m_thumb_position - m_line_increment, message = g_nameScrollbarLineDec;
        break;
    case kKeyRight:
    case kKeyDown:
        value = m_thumb_position + m_line_increment, message = g_nameScrollbarLineInc;
        break;
    case kKeyPageUp:
        value = m_thumb_position - m_page_increment, message = g_nameScrollbarPageDec;
        break;
    case kKeyPageDown:
        value = m_thumb_position + m_page_increment, message = g_nameScrollbarPageInc;
        break;
    case kKeyEnd:
        value = m_end_value, message = g_nameScrollbarEnd;
        break;
    default:
        return false;
    }
    MoveThumb(value, message);
    // Each handled key also ends with the mouse-up message for button 1, just as a click would.
    MessageWithString(g_nameMouseUp, ButtonText(1));
    return true;
}

// ---- Presses.

uint8_t ZtScrollbar::PressModeAt(int32_t x, int32_t y, bool shift) const
{
    ZtRectangle bar = GetBarRect();
    bool horizontal = IsHorizontal();
    int32_t along = horizontal ? x - bar.x : y - bar.y;
    int32_t length = horizontal ? bar.width : bar.height;
    int32_t thickness = horizontal ? bar.height : bar.width;
    int32_t arrow = IsPlain() ? thickness - 1 : 0;
    if (along < arrow) return shift ? kZtScrollbarPressBeginning : kZtScrollbarPressLineDec;
    if (along >= length - arrow) return shift ? kZtScrollbarPressEnd : kZtScrollbarPressLineInc;
    ZtRectangle thumb = GetThumbRect(m_thumb_position);
    int32_t thumb_start = horizontal ? thumb.x - bar.x : thumb.y - bar.y;
    int32_t thumb_length = horizontal ? thumb.width : thumb.height;
    if (along < thumb_start) return kZtScrollbarPressPageDec;
    if (along >= thumb_start + thumb_length) return kZtScrollbarPressPageInc;
    return kZtScrollbarPressNone;
}

bool ZtScrollbar::MouseDown(uint16_t button)
{
    // A second button pressed while one is held is refused, so one press at a time owns the global
    // mode and the drag data.
    if ((GetState() & kZtControlStateButtonDown) != 0) return false;
    if ((GetState() & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseDown(button);
    SetState(kZtControlStateButtonDown, true);
    if (!MacLook() && (GetFlags() & kZtObjectFlagTraversal) != 0 &&
        (GetState() & kZtControlStateFocused) == 0) {
        ZtStack* stack = GetStack();
        ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
        if (card != nullptr) card->FocusObject(this);
    }
    uint32_t tool = ToolInEffect();
    // The button state stays set here, because MouseUp needs it to accept the release and send the
    // help message.
    if (tool == kZtToolHelp) return true;
    if (tool == kZtToolPointer || tool == kToolScrollbar) return PointerToolMouseDown(button, true);
    if (tool != kZtToolBrowse) {
        SetState(kZtControlStateButtonDown, false);
        return false;
    }
    if (button == 2) {
        uint32_t status = MessageWithString(g_nameMouseDown, ButtonText(2));
        // The middle button moves the thumb just when no handler has dealt with the message.
        if (status == kStatusPassed || status == kStatusNotHandled) JumpToPointer();
        return true;
    }
    if (button != 1) {
        MessageWithString(g_nameMouseDown, ButtonText(button));
        return true;
    }
    MessageWithString(g_nameMouseDown, ButtonText(1));
    // A progress bar reports the press but takes no part in scrolling. With the state cleared,
    // MouseUp ignores the matching release.
    if (IsProgress()) {
        SetState(kZtControlStateButtonDown, false);
        return false;
    }
    g_scrollbarPressMode = PressModeAt(m_mouse_x, m_mouse_y, ShiftDown());
    switch (g_scrollbarPressMode) {
    case kZtScrollbarPressBeginning:
        MoveThumb(0, g_nameScrollbarBeginning);
        break;
    case kZtScrollbarPressEnd:
        MoveThumb(m_end_value, g_nameScrollbarEnd);
        break;
    case kZtScrollbarPressLineDec:
    case kZtScrollbarPressLineInc:
        // Called directly and not queued, so the first step happens at once and the longer delay
        // applies before the repeats.
        Timer(g_nameInternal, nullptr);
        RedrawPart(g_scrollbarPressMode);
        break;
    case kZtScrollbarPressPageDec:
    case kZtScrollbarPressPageInc:
        Timer(g_nameInternal, nullptr);
        break;
    default:
        SetState(kZtScrollbarStateDragging, true);
        // DragTo measures from this value and press point for the whole drag, so they must be set
        // before the first move arrives.
        g_scrollbarDragStart = m_thumb_position;
        m_press_x = m_mouse_x, m_press_y = m_mouse_y;
        Redraw();
        break;
    }
    return true;
}

// Centres the thumb on the pointer and carries on as a drag. On a plain proportional bar 200 by
// 16, range 0 to 100 and thumb size 20, offset 100 gives -10 + 85 * 100 / 170 = 40, so the thumb
// covers 40 to 60.
void ZtScrollbar::JumpToPointer()
{
    ZtRectangle bar = GetBarRect();
    bool horizontal = IsHorizontal();
    int32_t thickness = horizontal ? bar.height : bar.width;
    int32_t length = horizontal ? bar.width : bar.height;
    int32_t offset = horizontal ? m_mouse_x - bar.x : m_mouse_y - bar.y;
    int32_t inset = IsScale() ? 15 : g_proportionalThumbs ? thickness - 1 : 8;
    double value = m_start_value;
    if (g_proportionalThumbs) value += m_end_value > m_start_value ? -m_thumb_size / 2 : m_thumb_size / 2;
    int32_t travel = length - 2 * inset;
    if (travel != 0) value += double(offset - inset) * (m_end_value - m_start_value) / travel;
    SetState(kZtScrollbarStateDragging, true);
    MoveThumb(value, g_nameScrollbarDrag);
    // Taken after the move, so that the drag goes on from the position the thumb really reached.
    g_scrollbarDragStart = m_thumb_position;
    m_press_x = m_mouse_x, m_press_y = m_mouse_y;
}

void ZtScrollbar::RepeatStep()
{
    // Each page step moves by the page increment, so that a page area moves the thumb also when the
    // page increment is the thumb size (the owners' scrollbars and the default).
    switch (g_scrollbarPressMode) {
    case kZtScrollbarPressLineDec:
        MoveThumb(m_thumb_position - m_line_increment, g_nameScrollbarLineDec);
        break;
    case kZtScrollbarPressLineInc:
        MoveThumb(m_thumb_position + m_line_increment, g_nameScrollbarLineInc);
        break;
    case kZtScrollbarPressPageDec:
    case kZtScrollbarPressPageInc: {
        bool decrease = g_scrollbarPressMode == kZtScrollbarPressPageDec;
        MoveThumb(m_thumb_position + (decrease ? -m_page_increment : m_page_increment),
                  decrease ? g_nameScrollbarPageDec : g_nameScrollbarPageInc);
        // The steps stop once the thumb has reached the pointer.
        ZtRectangle thumb = GetThumbRect(m_thumb_position);
        bool horizontal = IsHorizontal();
        int32_t pointer = horizontal ? m_mouse_x : m_mouse_y;
        int32_t start = horizontal ? thumb.x : thumb.y;
        int32_t end = start + (horizontal ? thumb.width : thumb.height);
        // Clearing the mode is enough to end the repeats: the timer message already queued finds
        // it cleared and does nothing.
        if (decrease ? start <= pointer : end > pointer) g_scrollbarPressMode = kZtScrollbarPressNone;
        break;
    }
    default:
        return;
    }
    ZtObject* owner = GetOwner();
    // Lets the owner take over the new position. The cast relies on types from group upward being
    // controls.
    if (owner != nullptr && owner->GetType() >= kZtChunkTypeGroup)
        static_cast<ZtControl*>(owner)->ReadScrollbars();
}

// Runs the auto-repeat on two internal names: the first marks the press itself, the second each
// repeat. Other names go to the base class, apart from one that is swallowed.
void ZtScrollbar::Timer(ZtNameRef name, ZtParameter* parameters)
{
    bool first = ZtNameIsEqualToCaseless(name, g_nameInternal);
    if (first || ZtNameIsEqualToCaseless(name, g_nameInternal2)) {
        // The step of the press itself always runs: a quick click may be released before its press
        // is handled, and its release comes after it anyway. Only the repeats watch the button.
        if (!first && (GetState() & kZtControlStateButtonDown) != 0 && !ZtButtonAnyMouseButtonDown()) {
            // The button went up without a release reaching this object, so one is made here;
            // otherwise the thumb would keep stepping.
            MouseUp(1, false);
            return;
        }
        if (g_scrollbarPressMode == kZtScrollbarPressNone) return;
        if (g_screen != nullptr) {
            // The first wait uses the repeat delay, later ones the repeat rate, which is raised to
            // at least 1 so that a zero setting can't make the messages come without pause.
            double delay = first ? double(g_repeatDelay) : double(std::max<uint32_t>(g_repeatRate, 1));
            g_screen->DelayMessage(this, g_nameInternal2, delay);
        }
        RepeatStep();
        return;
    }
    if (ZtNameIsEqualToCaseless(name, g_nameInternal3)) return;
    ZtControl::Timer(name, parameters);
}

// ---- Moves.

void ZtScrollbar::DragTo(int32_t x, int32_t y)
{
    if (m_start_value == m_end_value) return;
    double extent = std::fabs(m_end_value - m_start_value);
    double length = IsPlain() ? std::min(m_thumb_size, extent) : 0;
    bool ascending = m_end_value > m_start_value;
    // The value at which the thumb touches the far end; a plain thumb stops its own size short of
    // the end value.
    double last = ascending ? m_end_value - length : m_end_value + length;
    ZtRectangle t0 = GetThumbRect(m_start_value), t1 = GetThumbRect(last), td = GetThumbRect(g_scrollbarDragStart);
    bool horizontal = IsHorizontal();
    auto start_of = [horizontal](ZtRectangle r) { return horizontal ? int32_t(r.x) : int32_t(r.y); };
    auto length_of = [horizontal](ZtRectangle r) { return horizontal ? int32_t(r.width) : int32_t(r.height); };
    int32_t half = length_of(td) / 2;
    int32_t span_start = start_of(t0) + half;
    int32_t span_end = start_of(t1) + length_of(t1) - half;
    // At least 1, which keeps the division below valid and the clamp limits in order on a bar too
    // short for any travel.
    int32_t span = std::max(1, span_end - span_start);
    int32_t travel = horizontal ? x - m_press_x : y - m_press_y;
    int32_t point = std::clamp(start_of(td) + half + travel, span_start, span_start + span);
    double fraction = double(point - span_start) / span;
    double value = m_start_value + (ascending ? 1 : -1) * fraction * (extent - length);
    MoveThumb(value, g_nameScrollbarDrag);
}

bool ZtScrollbar::MouseMove(int32_t x, int32_t y)
{
    // A drag takes each move first, even when the pointer has left the scrollbar or the control
    // has since been hidden or disabled.
    if ((GetState() & kZtScrollbarStateDragging) != 0) {
        RecordMousePosition(x, y);
        DragTo(x, y);
        return true;
    }
    if (!IsVisible(false) && !ShowsInvisibles()) return false;
    if (IsInactive() && ToolInEffect() == kZtToolBrowse) return false;
    return ZtControl::MouseMove(x, y);
}

void ZtScrollbar::MouseLeave()
{
    // The hot part feeds the theme state, so the highlight goes away just when it is cleared and
    // redrawn.
    if (m_hot_part != 0) {
        m_hot_part = 0;
        Redraw();
    }
    ZtControl::MouseLeave();
}

// ---- Releases.

void ZtScrollbar::EndDrag()
{
    // Does nothing when no drag is on, so a release may call it without checking.
    if ((GetState() & kZtScrollbarStateDragging) == 0) return;
    SetState(kZtScrollbarStateDragging, false);
    Redraw();
}

bool ZtScrollbar::MouseUp(uint16_t button, bool released_outside)
{
    if ((GetState() & kZtControlStateButtonDown) == 0) return false;
    if ((GetState() & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseUp(button, released_outside);
    // Cleared before the tool is looked at, so no way out below leaves the button marked as held.
    SetState(kZtControlStateButtonDown, false);
    uint32_t tool = ToolInEffect();
    if (tool == kZtToolHelp) {
        SendHelp();
        return true;
    }
    if (tool == kZtToolPointer || tool == kToolScrollbar) return PointerToolMouseUp(button, true, released_outside);
    if (tool != kZtToolBrowse) return false;
    if (button == 1) {
        if ((GetState() & kZtScrollbarStateDragging) != 0) {
            EndDrag();
        } else {
            // The mode is saved and then cleared before the redraw, so that the arrow is drawn
            // released while RedrawPart still knows which one it was.
            uint8_t mode = g_scrollbarPressMode;
            g_scrollbarPressMode = kZtScrollbarPressNone;
            if (mode == kZtScrollbarPressLineDec || mode == kZtScrollbarPressLineInc) RedrawPart(mode);
        }
    } else if (button == 2) {
        EndDrag();
    }
    // A release away from the scrollbar sends its own message, so scripts can tell a finished
    // click from one that was dragged off.
    bool inside = !released_outside && IsInside(m_mouse_x, m_mouse_y);
    MessageWithString(inside ? g_nameMouseUp : g_nameMouseRelease, ButtonText(button));
    return true;
}

bool ZtScrollbar::MouseDoubleDown(uint16_t button)
{
    // The second press of a fast double click counts as an ordinary one, so quick clicks on an
    // arrow each give a step.
    if (button == 1 && ToolInEffect() == kZtToolBrowse) return MouseDown(1);
    return ZtControl::MouseDoubleDown(button);
}

bool ZtScrollbar::MouseDoubleUp(uint16_t button)
{
    // Pairs with the double press above; without it the button state set there would stay on and
    // later presses would be refused.
    if (button == 1 && ToolInEffect() == kZtToolBrowse) return MouseUp(1, false);
    return ZtControl::MouseDoubleUp(button);
}
