// The widget event manager: the widget under the pointer, pointer capture from a press to its
// release, click counting, and delivery up the chain of owners.

#include "modules/widget_event_manager.h"

#include <cfloat>
#include <cmath>

#include "engine/controls/widget.h"
#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/objects/tooltip.h"
#include "engine/script/parameter.h"
#include "modules/widget/widget.h"

namespace {

// Wheel motion as the window layer hands it on: key codes and their scroll deltas.
struct WheelKey
{
    uint32_t code;
    double dx, dy;
};
constexpr WheelKey kWheelKeys[] = {
    {65308, 0, 1},
    {65309, 0, -1},
    {65310, 1, 0},
    {65311, -1, 0},
};

// A null control counts as not being in run mode, so callers can pass the result of
// ZtWidgetGetHost directly, even for a widget that is in no host.
bool InRunMode(ZtWidget* control)
{
    return control != nullptr && control->IsInRunMode();
}

// Carries the wheel deltas through the untyped context pointer of Bubble. It lives on KeyDown's
// stack, which is enough because delivery finishes before Bubble returns.
struct Scroll
{
    double dx, dy;
};

bool SendScroll(ZtValueRef widget, void* context, bool& r_passed)
{
    auto* scroll = static_cast<Scroll*>(context);
    if (ZtWidgetOnMouseScroll(widget, scroll->dx, scroll->dy, r_passed)) return true;
    // A handler's failure has been reported through the control; deltas that could not be made
    // leave an error that no one else takes.
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return false;
}

// Adapts the pointer handlers, which take no extra data, to the sender signature Bubble expects.
// The context is the address of a function pointer, so `Sender` here must stay the same type as
// the PointerSender that BubbleEvent passes.
bool SendPointer(ZtValueRef widget, void* context, bool& r_passed)
{
    using Sender = bool (*)(ZtValueRef, bool&);
    return (*static_cast<Sender*>(context))(widget, r_passed);
}

} // namespace

ZtWidgetEventManager::ZtWidgetEventManager(uint32_t double_click_interval, uint32_t double_click_distance)
    : m_mouse_x(FLT_MIN), m_mouse_y(FLT_MAX), m_click_x(FLT_MIN), m_click_y(FLT_MAX),
      m_double_click_time(double_click_interval), m_double_click_distance(float(double_click_distance))
{}

// Gives back the two references the manager owns. `m_target` is a borrowed pointer and is not
// released.
ZtWidgetEventManager::~ZtWidgetEventManager()
{
    ZtValueRelease(m_mouse_focus);
    ZtValueRelease(m_mouse_grab);
}

ZtGPoint ZtWidgetEventManager::GetCurrentMousePosition()
{
    return {float(g_mousePosition.x), float(g_mousePosition.y)};
}

ZtGPoint ZtWidgetEventManager::GetCurrentClickPosition()
{
    return {float(g_clickPosition.x), float(g_clickPosition.y)};
}

// Swaps the target without retaining it and hands back the old one, so a caller can restore it
// afterwards. The caller must keep the new target alive while it is set.
ZtValueRef ZtWidgetEventManager::SetTarget(ZtValueRef target)
{
    ZtValueRef previous = m_target;
    m_target = target;
    return previous;
}

// The new widget is retained and stored before the old one is released. Releasing the last
// reference destroys a widget and runs its "OnDestroy" handler, which must already find the member
// pointing at the new focus. SetGrab follows the same order.
void ZtWidgetEventManager::SetFocus(ZtValueRef widget)
{
    if (widget == m_mouse_focus) return;
    ZtValueRef old = m_mouse_focus;
    m_mouse_focus = widget != nullptr ? ZtValueRetain(widget) : nullptr;
    ZtValueRelease(old);
}

void ZtWidgetEventManager::SetGrab(ZtValueRef widget)
{
    if (widget == m_mouse_grab) return;
    ZtValueRef old = m_mouse_grab;
    m_mouse_grab = widget != nullptr ? ZtValueRetain(widget) : nullptr;
    ZtValueRelease(old);
}

// Finds the host by walking up the owners, so this holds for a widget at any depth in the
// control's tree. A null widget belongs to no control.
bool ZtWidgetEventManager::BelongsTo(ZtValueRef widget, ZtControl* control)
{
    return widget != nullptr && static_cast<ZtControl*>(ZtWidgetGetHost(widget)) == control;
}

// A widget counts as part of its own subtree, so the answer is true when both arguments are the
// same.
bool ZtWidgetEventManager::IsInSubtree(ZtValueRef widget, ZtValueRef ancestor)
{
    for (ZtValueRef at = widget; at != nullptr; at = ZtWidgetGetOwner(at))
        if (at == ancestor) return true;
    return false;
}

// ---- Delivery.

bool ZtWidgetEventManager::Bubble(bool all_owners, ZtValueRef widget, Sender sender, void* context)
{
    // Handlers may start another delivery, so the target is saved here and put back at the end. On
    // the way up, each owner sees as target the child the event just came from: for C inside B
    // inside A, B's handler sees C and A's handler sees B.
    ZtValueRef saved = m_target;
    bool ok = true;
    // The widgets up the chain stay alive while their handlers run.
    ZtValueRef at = ZtValueRetain(widget);
    while (at != nullptr) {
        // A widget is not its own target: if an enclosing delivery left this one as target, its
        // handler sees none.
        if (m_target == at) m_target = nullptr;
        bool passed = true;
        // A failing handler does not swallow the event: it counts as passed and the walk goes on
        // to the owner, but the final result is false.
        if (!sender(at, context, passed)) {
            ok = false;
            passed = true;
        }
        if (m_target == nullptr) m_target = at;
        // The owner is read after the handler has run, so a handler that unplaces its widget ends
        // the walk here.
        ZtValueRef owner = ZtWidgetGetOwner(at);
        if ((!all_owners && !passed) || owner == nullptr) {
            ZtValueRelease(at);
            break;
        }
        m_target = at;
        // A child's owner pointer is not a counted reference, so the owner is retained before the
        // child is let go.
        ZtValueRetain(owner);
        ZtValueRelease(at);
        at = owner;
    }
    m_target = saved;
    return ok;
}

// With `all_owners` true the handlers' answers are ignored and the whole chain hears the event, as
// for enter, leave and move. With false, as for down, up, click and cancel, the walk ends at the
// first widget that does not pass the event on. Passing the address of the parameter works because
// Bubble does not keep it.
bool ZtWidgetEventManager::BubbleEvent(bool all_owners, ZtValueRef widget, PointerSender sender)
{
    return Bubble(all_owners, widget, SendPointer, &sender);
}

void ZtWidgetEventManager::EnterWidget(ZtValueRef widget)
{
    BubbleEvent(true, widget, ZtWidgetOnMouseEnter);
    if (ZtWidgetIsRoot(widget)) {
        ZtWidget* host = ZtWidgetGetHost(widget);
        if (host != nullptr) host->SetMouseOver(true);
    }
}

void ZtWidgetEventManager::LeaveWidget(ZtValueRef widget)
{
    BubbleEvent(true, widget, ZtWidgetOnMouseLeave);
    if (ZtWidgetIsRoot(widget)) {
        ZtWidget* host = ZtWidgetGetHost(widget);
        if (host != nullptr) host->SetMouseOver(false);
    }
}

// ---- Pointer movement.

bool ZtWidgetEventManager::MouseMove(ZtWidget* control, int32_t x, int32_t y)
{
    if (!InRunMode(control)) return false;
    // The root's frame is in card coordinates, as are `x` and `y`, so the hit test starts from
    // them unchanged.
    ZtValueRef root = control->GetWidget();
    ZtValueRef hit = nullptr;
    if (root != nullptr && !ZtWidgetHitTest(root, float(x), float(y), hit)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        hit = nullptr;
    }
    // The resize handles of a selected control can lie outside the root's frame, where the hit
    // test finds nothing; the root then counts as hit.
    if (hit == nullptr && (control->GetState() & kZtControlStateSelected) != 0 &&
        control->HitResizeHandle(x, y))
        hit = root;
    // The pointer is over nothing here while another control holds the focus or the grab: that
    // control's state must not be disturbed, so the move is refused before anything is stored.
    if (hit == nullptr && ((m_mouse_focus != nullptr && !BelongsTo(m_mouse_focus, control)) ||
                           (m_mouse_grab != nullptr && !BelongsTo(m_mouse_grab, control))))
        return false;

    // Compared before the new position is stored. OnWidgetPlaced and OnWidgetUnplaced repeat the
    // last position on purpose: the focus is then worked out afresh, but no "OnMouseMove" is sent.
    bool moved = float(x) != m_mouse_x || float(y) != m_mouse_y;
    ZtValueRef old_focus = m_mouse_focus != nullptr ? ZtValueRetain(m_mouse_focus) : nullptr;
    m_mouse_x = float(x);
    m_mouse_y = float(y);
    ZtValueRetain(hit);

    bool result;
    // While a press is held, movement goes to the widget that took the press, wherever the pointer
    // is. If A holds it and the pointer goes from A to B, A gets "OnMouseLeave" and B gets
    // nothing; going back to A sends A "OnMouseEnter". The result is true even off every widget.
    if (m_mouse_grab != nullptr) {
        // Kept alive across the handlers below, since one of them can lead to the press being
        // cancelled and the grab reference dropped.
        ZtValueRef grab = ZtValueRetain(m_mouse_grab);
        if (hit != old_focus) {
            if (hit != grab)
                BubbleEvent(true, grab, ZtWidgetOnMouseLeave);
            else if (old_focus != grab)
                BubbleEvent(true, grab, ZtWidgetOnMouseEnter);
        }
        SetFocus(hit);
        if (moved) BubbleEvent(true, grab, ZtWidgetOnMouseMove);
        ZtValueRelease(grab);
        result = true;
    } else {
        if (hit != nullptr && hit != old_focus) {
            // The old widget is told first, then the focus changes, then the new widget is told.
            // Both events go up the whole chain, so an owner shared by two siblings gets a leave
            // followed by an enter when the pointer crosses between them.
            if (old_focus != nullptr) LeaveWidget(old_focus);
            SetFocus(hit);
            EnterWidget(hit);
            if (g_tooltip != nullptr && control->Tool() == kZtToolBrowse)
                g_tooltip->SetTip(control->GetTooltip());
        }
        // Reads the member again because the enter and leave handlers may have changed it. When
        // the pointer has just left all widgets, the old focus still gets this last move before
        // its leave.
        if (moved && m_mouse_focus != nullptr) BubbleEvent(true, m_mouse_focus, ZtWidgetOnMouseMove);
        if (hit == nullptr && old_focus != nullptr) {
            LeaveWidget(old_focus);
            SetFocus(nullptr);
        }
        result = hit != nullptr;
    }
    ZtValueRelease(hit);
    ZtValueRelease(old_focus);
    return result;
}

void ZtWidgetEventManager::MouseLeave(ZtControl* control)
{
    // Only a press or focus belonging to this control is dropped; another control's is left alone.
    if (m_mouse_grab != nullptr && BelongsTo(m_mouse_grab, control)) CancelPress(m_mouse_grab);
    if (m_mouse_focus != nullptr && BelongsTo(m_mouse_focus, control) && ZtWidgetIsRoot(m_mouse_focus)) {
        ZtValueRef focus = ZtValueRetain(m_mouse_focus);
        LeaveWidget(focus);
        SetFocus(nullptr);
        ZtValueRelease(focus);
    }
}

// ---- Buttons.

bool ZtWidgetEventManager::MouseDown(ZtWidget* control, uint16_t button)
{
    // Outside run mode the control behaves like an ordinary object being edited, so the press goes
    // to the base class and the widget's handlers do not hear it.
    if (!InRunMode(control)) return control->ZtObject::MouseDown(button);
    if (m_mouse_focus == nullptr) return true;
    ZtValueRef focus = ZtValueRetain(m_mouse_focus);
    bool result = PressButton(focus, button);
    ZtValueRelease(focus);
    return result;
}

bool ZtWidgetEventManager::PressButton(ZtValueRef widget, uint16_t button)
{
    uint32_t bit = button < 32 ? 1u << button : 0;
    // A button already down is not pressed twice: a repeated press changes neither the click count
    // nor the grab.
    if ((m_button_mask & bit) != 0) return true;
    // The first button down decides which widget captures the pointer and which button the click
    // belongs to. Further buttons only add their bit to the mask and return below without an
    // event.
    if (m_button_mask == 0) {
        SetGrab(widget);
        m_click_button = button;
    }
    m_button_mask |= bit;
    ZtWidget* host = ZtWidgetGetHost(widget);
    if (host != nullptr) host->SetState(kZtControlStateButtonDown, true);
    if (!InRunMode(host)) return false;
    if (button != m_click_button) return true;

    uint32_t now = g_eventTime;
    // The time and distance are measured from the previous press, not the first of the series.
    // With an interval of 500 and a distance of 4, presses at times 1000, 1400 and 1950 on one
    // spot count 1, 2 and 1, because 1950 is past 1400 + 500.
    if (now <= m_click_time + m_double_click_time &&
        std::fabs(m_mouse_x - m_click_x) <= m_double_click_distance &&
        std::fabs(m_mouse_y - m_click_y) <= m_double_click_distance)
        m_click_count += 1;
    else
        m_click_count = 1;
    // Position, time and count are stored before the handlers run, so a handler that asks about
    // the click gets the present one.
    m_click_x = m_mouse_x;
    m_click_y = m_mouse_y;
    m_click_time = now;
    BubbleEvent(false, widget, ZtWidgetOnMouseDown);
    return true;
}

bool ZtWidgetEventManager::MouseUp(ZtWidget* control, uint16_t button, bool released_outside)
{
    if (!InRunMode(control)) return control->ZtObject::MouseUp(button, released_outside);
    // A release counts only for the control whose widget took the press, even if the pointer is
    // now over another.
    if (m_mouse_grab == nullptr || !BelongsTo(m_mouse_grab, control)) return false;
    ZtValueRef grab = ZtValueRetain(m_mouse_grab);
    bool result = true;
    if (released_outside)
        CancelPress(grab);
    else
        result = ReleaseButton(grab, button);
    ZtValueRelease(grab);
    return result;
}

bool ZtWidgetEventManager::ReleaseButton(ZtValueRef widget, uint16_t button)
{
    uint32_t bit = button < 32 ? 1u << button : 0;
    if ((m_button_mask & bit) == 0) return true;
    // Only the last button up ends the press. With buttons 1 and 2 down the mask is 6; releasing 1
    // leaves 4 and returns, releasing 2 leaves 0 and goes on to the events.
    m_button_mask &= ~bit;
    if (m_button_mask != 0) return true;
    // The grab goes before the handlers run, so they already see the pointer as free. The widget
    // survives this because MouseUp and MouseDoubleUp hold a reference of their own.
    SetGrab(nullptr);
    ZtWidget* host = ZtWidgetGetHost(widget);
    if (host != nullptr) host->SetState(kZtControlStateButtonDown, false);
    if (!InRunMode(host)) return false;
    BubbleEvent(false, widget, ZtWidgetOnMouseUp);
    BubbleEvent(false, widget, ZtWidgetOnClick);
    m_click_button = 0;
    return true;
}

void ZtWidgetEventManager::CancelPress(ZtValueRef widget)
{
    // Callers pass `m_mouse_grab` itself, and the next line drops that reference, so one must be
    // held until the end. All press state is cleared before "OnMouseCancel" is sent, so the
    // handler finds no press in progress.
    ZtValueRef held = ZtValueRetain(widget);
    SetGrab(nullptr);
    m_click_button = 0;
    m_button_mask = 0;
    ZtWidget* host = ZtWidgetGetHost(held);
    if (host != nullptr) host->SetState(kZtControlStateButtonDown, false);
    if (InRunMode(host)) BubbleEvent(false, held, ZtWidgetOnMouseCancel);
    ZtValueRelease(held);
}

// The second press of a double click takes the same path as a single one; PressButton does its own
// counting and raises the click count.
bool ZtWidgetEventManager::MouseDoubleDown(ZtWidget* control, uint16_t button)
{
    if (!InRunMode(control)) return control->ZtControl::MouseDoubleDown(button);
    if (m_mouse_focus == nullptr) return true;
    ZtValueRef focus = ZtValueRetain(m_mouse_focus);
    bool result = PressButton(focus, button);
    ZtValueRelease(focus);
    return result;
}

bool ZtWidgetEventManager::MouseDoubleUp(ZtWidget* control, uint16_t button)
{
    if (!InRunMode(control)) return control->ZtControl::MouseDoubleUp(button);
    if (m_mouse_grab == nullptr || !BelongsTo(m_mouse_grab, control)) return false;
    ZtValueRef grab = ZtValueRetain(m_mouse_grab);
    bool result = ReleaseButton(grab, button);
    ZtValueRelease(grab);
    return result;
}

// ---- Keys.

bool ZtWidgetEventManager::KeyDown(ZtWidget* control, ZtStringRef text, uint32_t key)
{
    if (!InRunMode(control)) return control->ZtControl::KeyDown(text, key);
    for (const WheelKey& wheel : kWheelKeys) {
        if (wheel.code != key) continue;
        // The scroll goes to the widget under the pointer, not to the control that received the
        // key. Without such a widget in run mode it is dropped.
        if (m_mouse_focus == nullptr || !InRunMode(ZtWidgetGetHost(m_mouse_focus))) break;
        Scroll scroll = {wheel.dx, wheel.dy};
        ZtValueRef focus = ZtValueRetain(m_mouse_focus);
        Bubble(false, focus, SendScroll, &scroll);
        ZtValueRelease(focus);
        break;
    }
    return false;
}

// ---- Hit testing and forwarding.

ZtControl* ZtWidgetEventManager::HitTest(ZtWidget* control, int32_t x, int32_t y)
{
    ZtValueRef root = control->GetWidget();
    if (root == nullptr) return nullptr;
    ZtValueRef hit = nullptr;
    if (!ZtWidgetHitTest(root, float(x), float(y), hit)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        // A failed hit test counts as a hit on the root, so an error does not make the control
        // transparent to the pointer.
        hit = root;
    }
    return hit != nullptr ? control : nullptr;
}

void ZtWidgetEventManager::Timer(ZtWidget*, ZtNameRef message, ZtParameter* parameters)
{
    // Timers come back as the internal message carrying the widget value that
    // ZtWidgetScheduleTimer queued. The reference taken below keeps the widget alive if its
    // handler lets go of it.
    if (message != g_nameInternal || parameters == nullptr) return;
    ZtValueRef widget = parameters->GetValue();
    if (!ZtWidgetIsWidget(widget)) return;
    ZtValueRetain(widget);
    ZtWidgetOnTimer(widget);
    ZtValueRelease(widget);
}

void ZtWidgetEventManager::Paint(ZtWidget* control, ZtGContextRef context)
{
    if (control->GetWidget() != nullptr) ZtWidgetOnPaint(control->GetWidget(), context);
}

void ZtWidgetEventManager::OnOpen(ZtWidget* control)
{
    ZtValueRef root = control->GetWidget();
    if (root == nullptr) return;
    ZtWidgetOnOpen(root);
    // A widget opened while an editing tool is active missed the tool change, so it is told now,
    // after its "OnOpen".
    if (g_tool != kZtToolBrowse) ZtWidgetOnToolChanged(root, g_tool);
}

void ZtWidgetEventManager::OnClose(ZtWidget* control)
{
    // The press is cancelled and the focus left before the widget closes, so "OnMouseCancel" and
    // "OnMouseLeave" arrive ahead of "OnClose", and no reference to the closed tree remains in the
    // grab or focus.
    if (m_mouse_grab != nullptr && BelongsTo(m_mouse_grab, control)) CancelPress(m_mouse_grab);
    if (m_mouse_focus != nullptr && BelongsTo(m_mouse_focus, control)) {
        ZtValueRef focus = ZtValueRetain(m_mouse_focus);
        LeaveWidget(focus);
        SetFocus(nullptr);
        ZtValueRelease(focus);
    }
    if (control->GetWidget() != nullptr) ZtWidgetOnClose(control->GetWidget());
}

void ZtWidgetEventManager::OnToolChanged(ZtWidget* control, uint32_t tool)
{
    if (control->GetWidget() != nullptr) ZtWidgetOnToolChanged(control->GetWidget(), tool);
}

void ZtWidgetEventManager::OnLayerChanged(ZtWidget* control)
{
    if (control->GetWidget() != nullptr) ZtWidgetOnLayerChanged(control->GetWidget());
}

void ZtWidgetEventManager::OnVisibilityChanged(ZtWidget* control, bool visible)
{
    if (control->GetWidget() != nullptr) ZtWidgetOnVisibilityChanged(control->GetWidget(), visible);
}

void ZtWidgetEventManager::OnGeometryChanged(ZtWidget* control)
{
    if (control->GetWidget() != nullptr) ZtWidgetOnGeometryChanged(control->GetWidget());
}

void ZtWidgetEventManager::OnParentPropertyChanged(ZtWidget* control)
{
    if (control->GetWidget() != nullptr) ZtWidgetOnParentPropertyChanged(control->GetWidget());
}

// ---- Placement changes.

void ZtWidgetEventManager::OnWidgetPlaced(ZtValueRef child)
{
    // A new child can take the pointer only from the widget it was placed in, so nothing is done
    // unless it lies inside the focus widget. The last position is then tested again.
    if (m_mouse_focus == nullptr || !IsInSubtree(child, m_mouse_focus)) return;
    ZtWidget* host = ZtWidgetGetHost(child);
    if (host != nullptr) MouseMove(host, int32_t(m_mouse_x), int32_t(m_mouse_y));
}

void ZtWidgetEventManager::OnWidgetUnplaced(ZtValueRef child)
{
    // ZtWidgetUnplace calls this after taking the child out of the list but before clearing its
    // owner. The host can therefore still be found, while the new hit test no longer reaches the
    // child.
    ZtWidget* host = ZtWidgetGetHost(child);
    if (m_mouse_focus != nullptr && IsInSubtree(m_mouse_focus, child) && host != nullptr)
        MouseMove(host, int32_t(m_mouse_x), int32_t(m_mouse_y));
    if (m_mouse_grab != nullptr && IsInSubtree(m_mouse_grab, child)) CancelPress(m_mouse_grab);
}
