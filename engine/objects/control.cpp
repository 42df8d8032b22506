// The control base: construction, the lookups every control answers for itself, and the base
// behaviour of the operations the concrete controls override.

#include "engine/objects/control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

#include "engine/controls/button.h"
#include "engine/controls/color_palette.h"
#include "engine/controls/eps.h"
#include "engine/controls/graphic.h"
#include "engine/controls/image.h"
#include "engine/controls/magnifier.h"
#include "engine/controls/player.h"
#include "engine/controls/scrollbar.h"
#include "engine/controls/widget.h"
#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/graphics/render/bitmap_effects.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/redraw.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/objects/tooltip.h"
#include "engine/objects/undo_list.h"
#include "engine/platform/windows/clipboard.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/statement.h"
#include "engine/text/field.h"

namespace {

// The two key codes that KeyDown accepts beside the space character as a press of the focused
// control. They are compared with the key argument as it arrives, so they must stay in the same
// code space as that argument.
constexpr uint32_t kKeyReturnCode = 0xFF0D;
constexpr uint32_t kKeyEnterCode = 0xFF8D;
// The look-and-feel codes that change how controls behave.
constexpr uint16_t kZtLookAndFeelMotif = 2;
constexpr uint16_t kZtLookAndFeelMacintosh = 4;
// The object's extra flag that hides the focus border ("showfocusborder" false).
constexpr uint8_t kExtraFlagHideFocusBorder = 0x04;
// The creation tools: button, field, graphic, image, scrollbar, player.
constexpr uint32_t kCreationTools[] = {4, 8, 9, 11, 21, 22};

// MouseMove and DoubleClick use this to treat the creation tools alike. A tool that is missing
// from the table makes DoubleClick return false for button 1, and makes MouseMove return false
// once no grab, move or resize is going on.
bool IsCreationTool(uint32_t tool)
{
    for (uint32_t creation : kCreationTools)
        if (tool == creation) return true;
    return false;
}

// A failed selection or undo record only costs that; the gesture itself goes on.
void DropPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// Moves each edge outward by the given amount: x 10 and width 20 grown by 4 give x 6 and width 28.
// Position and size are clamped separately, so a rectangle at the limit of the 16-bit range stops
// there instead of wrapping round to the other side.
ZtRectangle GrowRect(ZtRectangle rect, int32_t by)
{
    return {int16_t(std::clamp(rect.x - by, -32768, 32767)), int16_t(std::clamp(rect.y - by, -32768, 32767)),
            uint16_t(std::clamp(int32_t(rect.width) + 2 * by, 0, 65535)),
            uint16_t(std::clamp(int32_t(rect.height) + 2 * by, 0, 65535))};
}

// What a drag brings that a field could take: anything on the drag board.
bool DragCarriesTextOrFiles()
{
    return g_dragboard != nullptr && !g_dragboard->IsEmpty();
}

} // namespace

// The control the mouse is in, set at the end of MouseEnter. This is a bare pointer that owns
// nothing, so SendMouseLeave, Close, Delete and the destructor each clear it when it names the
// control concerned; a new way of removing a control has to do the same.
ZtControl* g_mouseControl = nullptr;
// Distance from the mouse to what is being dragged, shared by two gestures. Grab stores the
// distance to the top left corner, HitResizeHandle the distance to the dragged edge, measured so
// that it is positive inside the control. One gesture overwrites the values of the other.
int16_t g_dragOffsetX = 0;
int16_t g_dragOffsetY = 0;
// Height divided by width at the start of a resize, stored by PointerToolMouseDown and read by
// ResizeToPoint. It is kept for the whole gesture, so rounding in one step does not add up over
// the following ones.
double g_resizeAspect = 1.0;

ZtControl::ZtControl()
{
    // The position -1, -1 doubles as the mark of a control that was not placed yet: AttachToParent
    // looks for exactly this pair when it decides whether to centre a control on the card.
    SetRect({-1, -1, 16 * kZtControlSizeUnit, 4 * kZtControlSizeUnit});
    ResetLayerAttrs();
}

ZtControl::ZtControl(const ZtControl& source)
    : ZtObject(source), m_left_margin(source.m_left_margin), m_right_margin(source.m_right_margin),
      m_top_margin(source.m_top_margin), m_bottom_margin(source.m_bottom_margin),
      m_layer_mode(source.m_layer_mode)
{
    // The destructor frees m_bitmap_effects, so the copy must not simply take over the pointer of
    // the source. A source without effects leaves the member as it was initialised.
    if (source.m_bitmap_effects != nullptr) ZtBitmapEffectsAssign(m_bitmap_effects, source.m_bitmap_effects);
    // The focus belongs to the source alone. With the bit left on, the copy would pass for focused
    // in GetEffectiveOutset, and a later KeyboardUnfocus would send a focus-out message that no
    // focus-in came before.
    SetState(kZtControlStateFocused, false);
    ResetLayerAttrs();
}

ZtControl::~ZtControl()
{
    // The globals and the screen can still refer to this object at this point. They are detached
    // before the effects are freed and the base destructor runs, so that later mouse or move
    // handling does not reach a dead control.
    if (g_mouseControl == this) g_mouseControl = nullptr;
    if (g_menubar == this) g_menubar = nullptr;
    if (g_screen != nullptr) g_screen->StopMove(this, false);
    ZtBitmapEffectsFree(m_bitmap_effects);
}

void ZtControl::Draw(ZtDrawingContext*, ZtRectangle, bool, bool) {}

bool ZtControl::TakeKeyboardFocus(ZtControl* control)
{
    return control == this;
}

// Concrete controls override this. The base has nothing it could build, so it reports the id and
// returns null, which a caller has to be ready for.
ZtControl* ZtControl::Clone(bool, ZtObject*, uint32_t)
{
    fprintf(stderr, "Control: ERROR tried to clone control id %d\n", int(GetId()));
    return nullptr;
}

// x_count is the number of matches still to be skipped, shared by the calls on successive
// controls. With 2 on entry the first match lowers it to 1, the second to 0, and the third is
// returned. Type 48 matches a control whatever its own type is, here and in the other lookups.
ZtControl* ZtControl::FindNth(uint32_t type, uint16_t& x_count)
{
    if (type != GetType() && type != 48) return nullptr;
    if (x_count == 0) return this;
    x_count--;
    return nullptr;
}

ZtControl* ZtControl::FindByName(uint32_t type, ZtNameRef name)
{
    if (type != GetType() && type != 48) return nullptr;
    return HasName(name) ? this : nullptr;
}

ZtControl* ZtControl::FindById(uint32_t type, uint32_t id, bool also_alternate_id)
{
    if (type != GetType() && type != 48) return nullptr;
    if (GetId() == id || (also_alternate_id && GetAlternateId() == id)) return this;
    return nullptr;
}

// Counts the control before comparing it with stop, so the total includes the stop control itself
// when its type matches. The result tells the caller to end the walk, and it is true at the stop
// control even if that one was not counted.
bool ZtControl::CountUntil(uint32_t type, ZtControl* stop, uint16_t& x_count)
{
    if (type == GetType() || type == 48) x_count++;
    return stop == this;
}

bool ZtControl::IntersectsRect(ZtRectangle rect)
{
    if (!IsVisible(false) && !ShowsInvisibles()) return false;
    ZtRectangle own = GetRect();
    // The overlap runs from the larger of the two starts to the smaller of the two ends, in 64
    // bits so that position plus size cannot overflow.
    int64_t left = own.x > rect.x ? own.x : rect.x;
    int64_t top = own.y > rect.y ? own.y : rect.y;
    int64_t right = int64_t(own.x) + own.width < int64_t(rect.x) + rect.width ? int64_t(own.x) + own.width
                                                                              : int64_t(rect.x) + rect.width;
    int64_t bottom = int64_t(own.y) + own.height < int64_t(rect.y) + rect.height
                         ? int64_t(own.y) + own.height
                         : int64_t(rect.y) + rect.height;
    // Both comparisons are strict, so rectangles that merely touch do not intersect: a control
    // from 10 to 30 and a rectangle starting at 30 give left 30 and right 30. A control with no
    // width or height is never hit for the same reason.
    return right > left && bottom > top;
}

void ZtControl::InstallAccelerators(ZtStack*) {}
void ZtControl::RemoveAccelerators(ZtStack*) {}
ZtCardData* ZtControl::DetachCardData(uint32_t, bool)
{
    return nullptr;
}
void ZtControl::AttachCardData(ZtCardData*, uint32_t) {}
void ZtControl::PruneCardData() {}
void ZtControl::CollapseCardData(bool) {}
bool ZtControl::SetHScroll(int32_t, bool)
{
    return true;
}
bool ZtControl::SetVScroll(int32_t, bool)
{
    return true;
}
void ZtControl::ReadScrollbars() {}
void ZtControl::LayoutScrollbars() {}
void ZtControl::ResetScrollbars(bool) {}
void ZtControl::FlipHorizontal() {}
void ZtControl::FlipVertical() {}

// State 1 is disabled and wins over the rest. State 2 needs the button held down, the control not
// selected, and the last recorded mouse position inside it, so a pressed control looks released
// again while the mouse is dragged off it. Everything else is 0.
void ZtControl::GetThemeInfo(ZtThemeDrawInfo& r_info)
{
    r_info.state = 0;
    if ((GetFlags() & kZtObjectFlagDisabled) != 0)
        r_info.state = 1;
    else if ((GetState() & (kZtControlStateButtonDown | kZtControlStateSelected)) ==
                 kZtControlStateButtonDown &&
             IsInside(m_mouse_x, m_mouse_y))
        r_info.state = 2;
    r_info.attributes = 0;
    r_info.control = this;
}

void ZtControl::DetachScrollbar(ZtScrollbar*) {}

ZtControl* ZtControl::HitTest(int32_t x, int32_t y)
{
    if (!IsVisible(false) && !ShowsInvisibles()) return nullptr;
    // A disabled control lets the mouse through only under the browse tool. The other tools still
    // have to reach it, or it could not be selected and edited.
    if ((GetFlags() & kZtObjectFlagDisabled) != 0 && CurrentTool() == kZtToolBrowse) return nullptr;
    return IntersectsRect({int16_t(x), int16_t(y), 1, 1}) ? this : nullptr;
}

// The area the control really covers on screen, which redraws have to use instead of the plain
// rectangle. Handles are centred on the edges, so half a handle sticks out on each side. The
// effects are computed last, from the rectangle already grown for the handles.
ZtRectangle ZtControl::GetEffectiveRect()
{
    ZtRectangle rect = GetRectangle(true);
    if ((GetState() & kZtControlStateSelected) != 0) rect = GrowRect(rect, kZtControlHandleSize / 2);
    if (m_bitmap_effects != nullptr) rect = ZtBitmapEffectsComputeBounds(m_bitmap_effects, rect);
    return rect;
}

void ZtControl::Open()
{
    // Opens are counted. Only the first one resets the layer attributes and the transient state; a
    // further open of a control already showing must not cancel a press or a focus in progress.
    if (GetOpenCount() == 0) {
        ResetLayerAttrs();
        // What the control did while it was last open (pressed, moving, focused ...) is over; the
        // object's own marks, the selection and bit 29 stay.
        SetState(~uint32_t(0x1 | 0x2 | kZtControlStateSelected | 0x20000000), false);
    }
    ZtObject::Open();
}

void ZtControl::Close()
{
    // A count of 1 means that this call is the last close. The test comes before the base Close,
    // while the count still includes this open.
    if (GetOpenCount() == 1 && g_mouseControl == this) g_mouseControl = nullptr;
    ZtObject::Close();
}

void ZtControl::KeyboardFocus()
{
    if ((GetFlags() & kZtObjectFlagTraversal) == 0) return;
    SetState(kZtControlStateFocused, true);
    LayerRedrawAll();
    Message(g_nameFocusIn, nullptr);
}

void ZtControl::KeyboardUnfocus()
{
    if ((GetState() & kZtControlStateFocused) == 0) return;
    // The area of the focus border goes with the focus.
    ZtRectangle old_area = GetEffectiveRect();
    SetState(kZtControlStateFocused, false);
    LayerRedrawOldRect(old_area);
    Message(g_nameFocusOut, nullptr);
}

bool ZtControl::KeyDown(ZtStringRef text, uint32_t key)
{
    // The base gets the key first, and a key it handled does not press the control as well. Only
    // keys it leaves over go on to be compared with the three that act as a click.
    if (ZtObject::KeyDown(text, key)) return true;
    // Space, Return and Enter press a focused control as a click would.
    if (key != ' ' && key != kKeyReturnCode && key != kKeyEnterCode) return false;
    MessageWithNumber(g_nameMouseUp, 1);
    return true;
}

// The stored position serves the code that gets no coordinates of its own, such as Timer, Grab,
// GetThemeInfo and PointerToolMouseDown. Values outside 16 bits are clamped, since a wrapped one
// could land inside the control.
void ZtControl::RecordMousePosition(int32_t x, int32_t y)
{
    m_mouse_x = int16_t(std::clamp(x, -32768, 32767));
    m_mouse_y = int16_t(std::clamp(y, -32768, 32767));
}

bool ZtControl::MouseMove(int32_t x, int32_t y)
{
    RecordMousePosition(x, y);
    uint32_t state = GetState();
    bool dragging = g_dispatcher != nullptr && g_dispatcher->IsDragging();
    // The gestures are tested in a fixed order: grabbed, then moving, then resizing. Each one
    // returns at once, so a single mouse move never drives two of them. Only the grabbed case also
    // sends the mouse move message.
    if ((state & kZtControlStateGrabbed) != 0) {
        // The grip stays where the control was taken.
        ZtRectangle rect = GetRect();
        // Grab stored how far inside the control the mouse was. Taken at x 112 with the control at
        // 100, the offset is 12, and a mouse at 150 puts the control at 138.
        rect.x = int16_t(std::clamp(x - g_dragOffsetX, -32768, 32767));
        rect.y = int16_t(std::clamp(y - g_dragOffsetY, -32768, 32767));
        LayerSetRect(rect, false);
        MessageWithTwoNumbers(g_nameMouseMove, x, y);
        return true;
    }
    if ((state & kZtControlStateMoving) != 0) {
        if (g_selection != nullptr) g_selection->MoveTo(int16_t(m_mouse_x), int16_t(m_mouse_y));
        return true;
    }
    if ((state & kZtControlStateResizing) != 0) {
        ResizeToMouse(x, y);
        return true;
    }
    uint32_t tool = CurrentTool();
    bool pressed = (state & kZtControlStateButtonDown) != 0;
    // The handles of a selected control reach past its rectangle, so a point on one of them counts
    // as inside although IsInside alone would say no.
    bool inside = IsInside(x, y) || ((state & kZtControlStateSelected) != 0 && OnHandle(x, y));
    // A pressed control goes on getting moves from outside its rectangle. The message is sent only
    // to the control the mouse was announced to, or under the pointer tool to whichever control
    // receives the move.
    if ((inside || pressed) && (g_mouseControl == this || tool == kZtToolPointer))
        MessageWithTwoNumbers(dragging ? g_nameDragMove : g_nameMouseMove, x, y);
    if (tool == kZtToolBrowse || tool == kZtToolHelp || tool == kZtToolPointer) return pressed || inside;
    if (IsCreationTool(tool)) return ((state & kZtControlStateSelected) != 0 && inside) || pressed;
    return false;
}

void ZtControl::MouseLeave()
{
    if (g_mouseControl == this && (GetState() & kZtControlStateButtonDown) != 0) {
        // The press ends outside: one last move to where the mouse was seen, then the release.
        MouseMove(m_mouse_x, m_mouse_y);
        SetState(kZtControlStateButtonDown | kZtControlStateGrabbed, false);
        Message(g_nameMouseRelease, nullptr);
    } else {
        SendMouseLeave();
    }
    // Leaves a recorded position one pixel outside the top left corner. Timer and GetThemeInfo
    // work from this position, so without the change the control would go on counting as under the
    // mouse.
    ZtRectangle rect = GetRect();
    m_mouse_x = int16_t(rect.x - 1);
    m_mouse_y = int16_t(rect.y - 1);
}

bool ZtControl::MouseDoubleDown(uint16_t button)
{
    return DoubleClick(button, g_nameMouseDoubleDown, false);
}

bool ZtControl::MouseDoubleUp(uint16_t button)
{
    return DoubleClick(button, g_nameMouseDoubleUp, true);
}

bool ZtControl::DoubleClick(uint16_t button, ZtNameRef message, bool up)
{
    // Buttons other than the first bring no tool gesture with them: the message goes out with the
    // button number under whatever tool is current, and the click counts as handled.
    if (button != 1) {
        MessageWithNumber(message, button);
        return true;
    }
    uint32_t tool = CurrentTool();
    if (tool != kZtToolBrowse && tool != kZtToolPointer && !IsCreationTool(tool)) return false;
    // Under the editing tools the second release ends the pointer gesture first.
    if (up && tool != kZtToolBrowse) PointerToolMouseUp(button, false, false);
    MessageWithNumber(message, 1);
    return true;
}

void ZtControl::Timer(ZtNameRef name, ZtParameter* parameters)
{
    // The idle message drives the repeated mouse messages as well. Every other timer name is left
    // to the base, and the tool and open checks below do not apply to it.
    if (!ZtNameIsEqualToCaseless(name, g_nameIdle)) {
        ZtObject::Timer(name, parameters);
        return;
    }
    // Returning here schedules nothing, so the repetition ends when the control closes or the tool
    // changes. It takes a new idle message, such as the one MouseEnter queues, to start it again.
    if (GetOpenCount() == 0 || CurrentTool() != kZtToolBrowse) return;
    bool delivered = false;
    uint8_t presence = GetHandlerPresence();
    // A fixed order with null for the messages that do not apply: within, still down, idle. The
    // list is filled before the first message is sent, so a handler that changes the state affects
    // the next round and not this one.
    ZtNameRef messages[3] = {nullptr, nullptr, nullptr};
    if (IsInside(m_mouse_x, m_mouse_y)) messages[0] = g_nameMouseWithin;
    if ((GetState() & kZtControlStateButtonDown) != 0) messages[1] = g_nameMouseStillDown;
    if ((presence & kZtHandlerPresenceIdle) != 0) messages[2] = g_nameIdle;
    for (ZtNameRef message : messages) {
        if (message == nullptr) continue;
        uint32_t status = Message(message, nullptr);
        if (status == kZtExecStatusError) {
            // A failing handler stops the repetition: it would only fail again.
            PostErrorDialog();
            return;
        }
        // A passed message counts as delivered too; only "not handled" does not. If no message of
        // this round met a handler, nothing is queued below and the control stops costing time.
        delivered = delivered || status != kZtExecStatusNotHandled;
    }
    if (delivered && g_screen != nullptr) g_screen->DelayMessage(this, g_nameIdle, double(g_idleRate));
}

// The focus border takes room only when three things hold together: the control has the focus, the
// look is Motif, and the border was not switched off. In any other case the outset is 0.
int32_t ZtControl::GetEffectiveOutset() const
{
    bool focused = (GetState() & kZtControlStateFocused) != 0;
    bool border = (GetExtraFlags() & kExtraFlagHideFocusBorder) == 0;
    return focused && g_lookAndFeel == kZtLookAndFeelMotif && border ? kZtControlFocusBorderWidth : 0;
}

// This setter and the four after it work alike: the base stores the property, then the layer is
// marked dirty because its cached appearance may no longer match. A new property that changes how
// the control looks needs the same mark.
void ZtControl::SetShowBorder(ZtExecContext& context, bool show)
{
    ZtObject::SetShowBorder(context, show);
    m_layer_dirty = true;
}

void ZtControl::SetShowFocusBorder(ZtExecContext& context, bool show)
{
    ZtObject::SetShowFocusBorder(context, show);
    m_layer_dirty = true;
}

void ZtControl::SetOpaque(ZtExecContext& context, bool opaque)
{
    ZtObject::SetOpaque(context, opaque);
    m_layer_dirty = true;
}

void ZtControl::SetShadow(ZtExecContext& context, void* shadow)
{
    ZtObject::SetShadow(context, shadow);
    m_layer_dirty = true;
}

void ZtControl::SetInk(ZtExecContext& context, int32_t ink)
{
    ZtObject::SetInk(context, ink);
    m_layer_dirty = true;
}

void ZtControl::Select()
{
    // The selected bit goes on before the redraw, so that the effective rectangle already includes
    // the handles that are about to appear. Selecting also takes the keyboard focus away, with its
    // message if the control had it.
    SetState(kZtControlStateSelected, true);
    KeyboardUnfocus();
    m_layer_dirty = true;
    LayerRedrawAll();
}

void ZtControl::Deselect()
{
    if ((GetState() & kZtControlStateSelected) == 0) return;
    m_layer_dirty = true;
    // The redraw is asked for while the selected bit is still set, as GetEffectiveRect adds the
    // room for the handles only then. The other way round, the outer halves of the handles would
    // fall outside the area.
    LayerRedrawAll();
    SetState(kZtControlStateSelected | kZtControlStateMoving | kZtControlStateResizing, false);
}
namespace {

// The deletion message of a control type, or null for the types that send none.
ZtNameRef DeletionMessage(uint32_t type)
{
    switch (type) {
    case 47:
        return g_nameDeleteGroup;
    case 49:
        return g_nameDeleteButton;
    case 51:
        return g_nameDeleteScrollbar;
    case 52:
        return g_nameDeletePlayer;
    case 53:
        return g_nameDeleteImage;
    case 54:
        return g_nameDeleteGraphic;
    case 55:
        return g_nameDeleteEPS;
    case 56:
        return g_nameDeleteWidget;
    case 59:
        return g_nameDeleteField;
    default:
        return nullptr;
    }
}

// Gives every member of the group, nested ones included, the next id of the stack.
void RenumberMembers(ZtGroup* group, ZtStack* stack)
{
    ZtControl* first = group->GetControls();
    ZtControl* child = first;
    while (child != nullptr) {
        child->StoreId(stack->NewId());
        if (child->GetType() == kZtChunkTypeGroup) RenumberMembers(static_cast<ZtGroup*>(child), stack);
        child = static_cast<ZtControl*>(child->Next());
        if (child == first) break;
    }
}

} // namespace

bool ZtControl::Delete()
{
    ZtObject* owner = GetOwner();
    ZtStack* stack = GetStack();
    // Refused without an owner to leave, while a handler of this control is running, since it
    // would lose the object it runs on, and in a stack that may not be modified. These checks come
    // before the first message, so a refused deletion sends none.
    if (owner == nullptr || GetRunningHandlers() != 0 ||
        (stack != nullptr && (stack->GetFlags() & kZtStackFlagCantModify) != 0)) {
        ZtExecErrors.AddAtPosition(347, 0, 0);
        return false;
    }
    ZtNameRef message = DeletionMessage(GetType());
    if (message != nullptr) Message(message, nullptr);
    if (GetType() == kZtChunkTypeGroup) Message(g_nameDeleteBackground, nullptr);
    // The handlers may have moved or deleted the control's owner meanwhile: it leaves the owner it
    // has now.
    owner = GetOwner();
    stack = GetStack();
    // The current card can know the control although something else owns it, for instance a group.
    // When the card is itself the owner, this step is skipped and RemoveChild below takes the
    // control out.
    if (stack != nullptr && stack->GetCard() != nullptr && stack->GetCard() != owner)
        stack->GetCard()->ForgetObject(this);
    if (owner != nullptr && owner->GetType() == kZtChunkTypeCard) {
        static_cast<ZtCard*>(owner)->RemoveChild(this);
    } else if (owner != nullptr && owner->GetType() == kZtChunkTypeGroup) {
        ZtGroup* group = static_cast<ZtGroup*>(owner);
        // The group works out its rectangle after the control has left it. In the opposite order
        // the removed control would still count towards the size.
        group->TakeControl(this, true);
        group->ComputeRect(false);
    } else if (stack != nullptr) {
        if (stack->GetCard() != nullptr) stack->GetCard()->RemoveChild(this);
        stack->RemoveControl(this);
    }
    // From here on the control is out of its owner, and the globals that might still name it are
    // cleared before the base takes over. The destructor covers only two of these four.
    if (g_dragDestination == this) g_dragDestination = nullptr;
    if (g_menuObject == this) g_menuObject = nullptr;
    if (g_mouseControl == this) g_mouseControl = nullptr;
    if (g_menubar == this) g_menubar = nullptr;
    return ZtObject::Delete();
}
void ZtControl::Paste()
{
    ZtStack* top = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    // Pasting needs a topmost stack of mode 1 with a current card. Otherwise nothing happens, and
    // the control keeps the owner and id it came with.
    if (top == nullptr || top->GetMode() != 1 || top->GetCard() == nullptr) return;
    ZtCard* card = top->GetCard();
    SetOwner(card);
    // An id of 0 asks AttachToParent for a fresh one from the receiving stack. The old id could
    // already be in use there.
    StoreId(0);
    // A control whose centre lies off the card comes back onto it.
    ZtRectangle rect = GetRect(), area = top->GetCardRect();
    int32_t cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
    // Each axis is corrected on its own. On a card from 0 to 400, a control 100 wide at x 380 has
    // its centre at 430, so it moves to x 150, while a y that was fine stays as it is.
    if (cx < area.x || cx >= area.x + int32_t(area.width))
        rect.x = int16_t(area.x + (int32_t(area.width) - rect.width) / 2);
    if (cy < area.y || cy >= area.y + int32_t(area.height))
        rect.y = int16_t(area.y + (int32_t(area.height) - rect.height) / 2);
    SetRect(rect);
    AttachToParent(0, false);
    if (top->GetTool(this) == kZtToolPointer && g_selection != nullptr) {
        g_selection->ClearQuiet();
        if (!g_selection->Add(this, false)) DropPendingError();
        LayerRedrawAll();
    }
}

// Each case leaves the record ready for the opposite step, so the same record serves undo and redo
// by turns. A case that breaks off early leaves the record untouched and can be tried again.
void ZtControl::Undo(void* record)
{
    auto* undo = static_cast<ZtUndoRecord*>(record);
    if (undo == nullptr) return;
    switch (undo->kind) {
    case kZtUndoMove: {
        if (!CanMove()) break;
        ZtRectangle rect = GetRect();
        // The record holds the distance moved, and its sign is turned after use. A control moved
        // from 40 to 50 has dx 10: undo puts it back at 40 and stores -10, and the next call
        // brings it to 50 again.
        rect.x = int16_t(rect.x - undo->dx);
        rect.y = int16_t(rect.y - undo->dy);
        undo->dx = int16_t(-undo->dx);
        undo->dy = int16_t(-undo->dy);
        LayerSetRect(rect, false);
        UpdateParentGroupRect(true);
        break;
    }
    case kZtUndoResize: {
        // The rectangle in the record and the present one change places, which makes the next call
        // restore the size that this one replaces.
        ZtRectangle rect = undo->rectangle;
        undo->rectangle = GetRect();
        LayerSetRect(rect, false);
        UpdateParentGroupRect(true);
        break;
    }
    case kZtUndoDelete: {
        ZtStack* stack = GetStack();
        ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
        if (card == nullptr) break;
        // Back at the layer it had: below the control that holds that layer now.
        ZtControl* before =
            undo->layer != 0 ? card->GetNthObject(undo->layer, kZtChunkTypeControl, 0) : nullptr;
        if (!card->InsertChild(this, before)) {
            DropPendingError();
            break;
        }
        if (g_selection != nullptr) {
            // Messages are locked while the control is selected again, and the earlier value is
            // put back instead of plain false, as the lock may have been on already. The change of
            // selection is announced by the delayed message below.
            bool locked = g_lockMessages;
            g_lockMessages = true;
            if (!g_selection->Add(this, false)) DropPendingError();
            g_lockMessages = locked;
        }
        if (g_screen != nullptr) g_screen->DelayMessage(this, g_nameSelectedObjectChanged, 0);
        undo->kind = kZtUndoRedoDelete;
        break;
    }
    case kZtUndoRedoDelete:
        // The selection drops the control before it is deleted. The kind changes only if Delete
        // went through; a refused deletion leaves the control in place and the record still set to
        // delete it.
        if (g_selection != nullptr) g_selection->Remove(this);
        if (Delete()) undo->kind = kZtUndoDelete;
        break;
    default:
        ZtObject::Undo(record);
        break;
    }
}

void ZtControl::LayerSetRect(ZtRectangle rectangle, bool)
{
    // Taken before ChangeRect, since the old area cannot be worked out once the rectangle has
    // changed. The invalidation, the handles and the dirty regions below all need both areas, or
    // traces of the control would stay at its former place.
    ZtRectangle old_area = GetEffectiveRect();
    ChangeRect(rectangle);
    if (GetOpenCount() > 0) LayerInvalidateMove(old_area, false);
    // The handles of a selected control move with it, in the card's foreground.
    ZtStack* stack = GetStack();
    if (GetOpenCount() > 0 && (GetState() & kZtControlStateSelected) != 0 && stack != nullptr &&
        stack->GetCard() != nullptr)
        stack->GetCard()->LayerMoveSelection(old_area, GetEffectiveRect());
    // The old and the new area wait for the next update pass.
    if (GetOpenCount() > 0 && (IsVisible(false) || ShowsInvisibles())) {
        if (stack != nullptr) {
            stack->DirtyRect(old_area);
            stack->DirtyRect(GetEffectiveRect());
        }
        ZtRedrawRequestUpdate();
    }
}

void ZtControl::MouseEnter()
{
    // The control left behind hears of it before this one is entered, so leave and enter messages
    // come in pairs. Entering the control that is already current does not send it a leave first.
    if (g_mouseControl != nullptr && g_mouseControl != this) g_mouseControl->MouseLeave();
    bool dragging = g_dispatcher != nullptr && g_dispatcher->IsDragging();
    if (dragging) {
        // The control under the pointer is where a drop would go.
        g_dragDestination = this;
        uint32_t status = Message(g_nameDragEnter, nullptr);
        // A handler that passed the message did not handle it.
        bool handled = status != kZtExecStatusNotHandled && status != kZtExecStatusPassed;
        if (!handled && GetType() == kZtChunkTypeField && (GetFlags() & kZtFieldFlagLockText) == 0 &&
            DragCarriesTextOrFiles()) {
            // An editable field shows where dropped text would go.
            SetState(kZtControlStateDropFeedback, true);
            if (g_screen != nullptr) g_screen->DelayMessage(this, g_nameInternal2, 20);
        }
    } else {
        Message(g_nameMouseEnter, nullptr);
    }
    uint8_t presence = GetHandlerPresence();
    // Starts the idle cycle that Timer keeps going, for a control that handles the within message
    // but not idle itself.
    if ((presence & kZtHandlerPresenceMouseWithin) != 0 && (presence & kZtHandlerPresenceIdle) == 0 &&
        g_screen != nullptr)
        g_screen->DelayMessage(this, g_nameIdle, double(g_idleRate));
    if (g_tooltip != nullptr && CurrentTool() == kZtToolBrowse) {
        ZtStringRef tip = GetTooltip();
        g_tooltip->SetTip(tip != nullptr ? tip : kZtEmptyString);
    }
    g_mouseControl = this;
}

void ZtControl::SendMouseLeave()
{
    if (g_dispatcher != nullptr && g_dispatcher->IsDragging()) {
        // The insertion feedback is taken away before the leave message is sent, so the handler
        // already finds the control without it.
        if ((GetState() & kZtControlStateDropFeedback) != 0) {
            SetState(kZtControlStateDropFeedback, false);
            LayerRedrawAll();
        }
        if (g_dragDestination == this) g_dragDestination = nullptr;
        Message(g_nameDragLeave, nullptr);
    } else {
        Message(g_nameMouseLeave, nullptr);
    }
    if (g_mouseControl == this) g_mouseControl = nullptr;
}

void ZtControl::SendMouseUp(uint16_t button)
{
    SetState(kZtControlStateGrabbed, false);
    LayerRedrawAll();
    MessageWithNumber(g_nameMouseUp, button);
}

bool ZtControl::PointerToolMouseDown(uint16_t, bool start_dragging)
{
    // A handler that ends normally takes over the press, and neither selection nor dragging
    // follows. Any other result, an error or a passed message included, lets the tool go on.
    if (MessageWithNumber(g_nameMouseDown, 1) == kZtExecStatusNormal) return true;
    ZtStack* stack = GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if (card != nullptr) {
        ZtControl* focused = card->GetFocusedControl();
        if (focused != nullptr) focused->KeyboardUnfocus();
    }
    KeyboardUnfocus();
    // Must run before the selection changes: HitResizeHandle also sets the resize bits and the
    // drag offsets that the code below and ResizeToPoint rely on. An unselected control shows no
    // handles, so it is not asked.
    bool on_handle = (GetState() & kZtControlStateSelected) != 0 && HitResizeHandle(m_mouse_x, m_mouse_y);
    uint8_t modifiers = g_screen != nullptr ? g_screen->QueryModifiers() : 0;
    bool shift = (modifiers & kZtModifierShift) != 0;
    if (g_selection != nullptr) {
        // Shift toggles the control in the selection, and a plain press on an unselected control
        // replaces the selection. A plain press on a selected one changes nothing, so several
        // selected controls can be dragged together. Shift on a handle does not deselect, as it
        // belongs to the proportional resize.
        if ((GetState() & kZtControlStateSelected) != 0) {
            if (shift && !on_handle) g_selection->Remove(this, true);
        } else if (shift) {
            if (!g_selection->Add(this, true)) DropPendingError();
        } else if (!g_selection->Replace(this)) {
            DropPendingError();
        }
    }
    if ((g_buttonState & 1) == 0) {
        // The button was let go meanwhile: nothing follows the mouse.
        SetState(kZtControlStateMoving | kZtControlStateResizing | kZtControlStateCreating, false);
        return true;
    }
    if (!start_dragging) return true;
    if ((GetState() & kZtControlStateResizing) != 0) {
        ZtUndoRecord* record = nullptr;
        if (g_undoList != nullptr && ZtUndoRecordCreate(kZtUndoResize, record)) {
            // Records the rectangle before the first mouse move changes it. Undo later exchanges
            // it with the size the gesture ended on.
            record->rectangle = GetRect();
            g_undoList->FreeAll();
            if (!g_undoList->SaveState(this, record)) DropPendingError();
        } else {
            DropPendingError();
        }
        g_resizeAspect = ZtControlResizeAspect(GetRect());
    } else if ((GetState() & kZtControlStateSelected) != 0 && CanMove()) {
        SetState(kZtControlStateMoving, true);
        // Control alone (alt under a Macintosh look) copies the selection as it moves.
        uint8_t copy_modifier =
            g_lookAndFeel == kZtLookAndFeelMacintosh ? kZtModifierAlt : kZtModifierControl;
        // The comparison is for equality, not a bit test: the modifier has to be the only one
        // held. Control together with shift therefore moves the selection without copying it.
        if (g_selection != nullptr) g_selection->StartMove(m_mouse_x, m_mouse_y, modifiers == copy_modifier);
    }
    return true;
}

bool ZtControl::PointerToolMouseUp(uint16_t, bool send_up, bool released_outside)
{
    // The state is read before the bits are cleared, because the choice of message below depends
    // on what the gesture was. Clearing first means that handlers run with the gesture already
    // over.
    uint32_t state = GetState();
    SetState(kZtControlStateButtonDown | kZtControlStateMoving | kZtControlStateResizing |
                 kZtControlStateCreating | kZtControlStateGrabbed,
             false);
    if ((state & kZtControlStateMoving) != 0) {
        if (g_selection != nullptr && g_selection->EndMove()) Message(g_nameMoveControl, nullptr);
    } else if ((state & kZtControlStateCreating) != 0) {
        SendNewMessage();
    } else if ((state & kZtControlStateResizing) != 0) {
        Message(g_nameResizeControl, nullptr);
    }
    LayerRedrawAll();
    if (send_up) MessageWithNumber(released_outside ? g_nameMouseRelease : g_nameMouseUp, 1);
    return true;
}
// Without a stack there is nobody to ask, and the control behaves as under the browse tool.
uint32_t ZtControl::CurrentTool() const
{
    ZtStack* stack = GetStack();
    return stack != nullptr ? stack->GetTool(const_cast<ZtControl*>(this)) : uint32_t(kZtToolBrowse);
}

bool ZtControl::IsInside(int32_t x, int32_t y) const
{
    if (!IsVisible(false) && !ShowsInvisibles()) return false;
    ZtRectangle rect = GetRect();
    return x >= rect.x && y >= rect.y && x < rect.x + int32_t(rect.width) &&
           y < rect.y + int32_t(rect.height);
}

// Tests the same areas as HitResizeHandle, one pixel wider on each side than the handle is drawn,
// but changes no state. That makes it fit for plain mouse moves, where no resize may begin.
bool ZtControl::OnHandle(int32_t x, int32_t y) const
{
    ZtRectangle handles[8];
    GetHandleRects(handles);
    for (const ZtRectangle& h : handles)
        if (x >= h.x - 1 && y >= h.y - 1 && x < h.x + h.width + 1 && y < h.y + h.height + 1) return true;
    return false;
}

double ZtControlResizeAspect(ZtRectangle rect)
{
    // A control without width keeps no proportion a resize could follow.
    return rect.width == 0 ? 0.0 : double(rect.height) / double(rect.width);
}

void ZtControl::ResizeToMouse(int32_t x, int32_t y)
{
    uint8_t modifiers = g_screen != nullptr ? g_screen->QueryModifiers() : 0;
    ResizeToPoint(x, y, (modifiers & kZtModifierShift) != 0, (modifiers & kZtModifierAlt) != 0, false);
}

void ZtControl::ResizeToPoint(int32_t x, int32_t y, bool proportional, bool square, bool centered)
{
    if (g_grid && g_gridSize > 1) {
        int32_t grid = g_gridSize;
        x = (x + grid / 2) / grid * grid;
        y = (y + grid / 2) / grid * grid;
    }
    // Each call starts from the present rectangle and moves only the edges whose bits are set. An
    // edge without its bit is the anchor that the rest of the calculation holds on to.
    ZtRectangle rect = GetRect();
    int32_t left = rect.x, top = rect.y;
    int32_t right = left + rect.width, bottom = top + rect.height;
    uint32_t state = GetState();
    bool horizontal = (state & (kZtControlStateResizeLeft | kZtControlStateResizeRight)) != 0;
    bool vertical = (state & (kZtControlStateResizeTop | kZtControlStateResizeBottom)) != 0;
    int32_t old_left = left, old_right = right, old_top = top, old_bottom = bottom;

    // The dragged edge follows the point; past the opposite edge it becomes that edge and the
    // control is mirrored.
    if ((state & kZtControlStateResizeLeft) != 0) {
        left = x - g_dragOffsetX;
        // With edges at 100 and 200, dragging the left one to 230 gives 200 to 230 after the swap.
        // The bits change over with it, so the next mouse move drags the right edge and the left
        // one stays at 200.
        if (left > right) {
            std::swap(left, right);
            SetState(kZtControlStateResizeLeft, false);
            SetState(kZtControlStateResizeRight, true);
            FlipHorizontal();
        }
    } else if ((state & kZtControlStateResizeRight) != 0) {
        right = x + g_dragOffsetX;
        if (right < left) {
            std::swap(left, right);
            SetState(kZtControlStateResizeRight, false);
            SetState(kZtControlStateResizeLeft, true);
            FlipHorizontal();
        }
    }
    if ((state & kZtControlStateResizeTop) != 0) {
        top = y - g_dragOffsetY;
        if (top > bottom) {
            std::swap(top, bottom);
            SetState(kZtControlStateResizeTop, false);
            SetState(kZtControlStateResizeBottom, true);
            FlipVertical();
        }
    } else if ((state & kZtControlStateResizeBottom) != 0) {
        bottom = y + g_dragOffsetY;
        if (bottom < top) {
            std::swap(top, bottom);
            SetState(kZtControlStateResizeBottom, false);
            SetState(kZtControlStateResizeTop, true);
            FlipVertical();
        }
    }
    // Read again because a flip above may have exchanged the edge bits. The old copy would name
    // the wrong edge as the fixed one.
    state = GetState();
    int32_t width = right - left, height = bottom - top;
    if (proportional) {
        // The free side follows the proportions of the start, never below 1; a side of 0 at the
        // start leaves no proportion to follow (and nothing to divide by).
        bool ratio = g_resizeAspect > 0.0 && std::isfinite(g_resizeAspect);
        // The width leads as soon as a left or right edge is dragged, so at a corner the height
        // from the mouse is replaced. A start of 100 by 50 has the ratio 0.5, and a new width of
        // 120 gives a height of 60. Only a pure top or bottom drag works the width out from the
        // height.
        if (horizontal)
            height = std::max<int32_t>(1, ratio ? int32_t(width * g_resizeAspect + 0.5) : height);
        else if (vertical)
            width = std::max<int32_t>(1, ratio ? int32_t(height / g_resizeAspect + 0.5) : width);
    } else if (square) {
        width = height = std::min(width, height);
    }
    // The fixed edges stay where they were; the dragged ones take the size.
    if ((state & kZtControlStateResizeLeft) != 0)
        left = right - width;
    else
        right = left + width;
    if ((state & kZtControlStateResizeTop) != 0)
        top = bottom - height;
    else
        bottom = top + height;
    if (centered) {
        // The opposite edge moves by as much the other way: the control keeps its centre.
        int32_t grow_x = (right - left) - (old_right - old_left);
        int32_t grow_y = (bottom - top) - (old_bottom - old_top);
        if (horizontal) {
            if ((state & kZtControlStateResizeLeft) != 0)
                right += grow_x;
            else
                left -= grow_x;
        }
        if (vertical) {
            if ((state & kZtControlStateResizeTop) != 0)
                bottom += grow_y;
            else
                top -= grow_y;
        }
        // Shrinking moves both edges inward and can carry them past each other. Right at 130 from
        // 100 and 200 gives a growth of -70 and puts left at 170; the size then becomes 0 instead
        // of negative.
        if (right < left) right = left;
        if (bottom < top) bottom = top;
    }
    SetRect({int16_t(left), int16_t(top), uint16_t(std::clamp(right - left, 0, 65535)),
             uint16_t(std::clamp(bottom - top, 0, 65535))});
}

// Looks for the handle under the point and prepares the resize: it sets the bits of the edges to
// drag and stores the distance to each. A corner sets two edges, a handle in the middle of a side
// just one. A control locked in place has no handle to hit.
bool ZtControl::HitResizeHandle(int32_t x, int32_t y)
{
    if ((GetFlags() & kZtControlFlagLockLocation) != 0) return false;
    ZtRectangle handles[8];
    GetHandleRects(handles);
    ZtRectangle rect = GetRect();
    // Searched from the last handle to the first. On a small control the handles overlap, and the
    // bottom right one then wins, so the control can still be pulled larger from there.
    for (int i = 7; i >= 0; --i) {
        const ZtRectangle& h = handles[i];
        if (x < h.x - 1 || y < h.y - 1 || x >= h.x + h.width + 1 || y >= h.y + h.height + 1) continue;
        if (i <= 2) {
            SetState(kZtControlStateResizeTop, true);
            g_dragOffsetY = int16_t(y - rect.y);
        } else if (i >= 5) {
            SetState(kZtControlStateResizeBottom, true);
            g_dragOffsetY = int16_t(rect.y + rect.height - y);
        }
        if (i == 0 || i == 3 || i == 5) {
            SetState(kZtControlStateResizeLeft, true);
            g_dragOffsetX = int16_t(x - rect.x);
        } else if (i == 2 || i == 4 || i == 7) {
            SetState(kZtControlStateResizeRight, true);
            g_dragOffsetX = int16_t(rect.x + rect.width - x);
        }
        return true;
    }
    return false;
}

// Fills the array row by row without the centre: 0 to 2 along the top, 3 and 4 at the left and
// right, 5 to 7 along the bottom. HitResizeHandle derives the dragged edges from these indexes, so
// the order must not change alone.
void ZtControl::GetHandleRects(ZtRectangle r_rects[8]) const
{
    const int32_t s = kZtControlHandleSize;
    ZtRectangle rect = GetRect();
    const int32_t xs[3] = {rect.x - s / 2, rect.x + (rect.width - s) / 2, rect.x + rect.width - s / 2};
    const int32_t ys[3] = {rect.y - s / 2, rect.y + (rect.height - s) / 2, rect.y + rect.height - s / 2};
    int index = 0;
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++) {
            if (row == 1 && column == 1) continue;
            r_rects[index++] = {int16_t(xs[column]), int16_t(ys[row]), uint16_t(s), uint16_t(s)};
        }
}

void ZtControl::StartCreate(int32_t x, int32_t y)
{
    if (g_grid && g_gridSize > 1) {
        x = (x + g_gridSize / 2) / g_gridSize * g_gridSize;
        y = (y + g_gridSize / 2) / g_gridSize * g_gridSize;
    }
    SetRect({int16_t(std::clamp(x, -32768, 32767)), int16_t(std::clamp(y, -32768, 32767)),
             uint16_t(kZtControlSizeUnit), uint16_t(kZtControlSizeUnit)});
    // The mouse is recorded on the last pixel of the new control, at its bottom right corner,
    // before the press is played through the pointer tool. PointerToolMouseDown takes its position
    // from this record and not from arguments.
    RecordMousePosition(x + kZtControlSizeUnit - 1, y + kZtControlSizeUnit - 1);
    SetState(kZtControlStateButtonDown | kZtControlStateCreating, true);
    PointerToolMouseDown(1, true);
    MouseMove(x, y);
}

bool ZtControl::CanMove() const
{
    return (GetFlags() & kZtControlFlagLockLocation) == 0;
}

void ZtControl::Grab()
{
    // Only a pressed control can be grabbed. The release clears the bit again, so a grab begun
    // without a press would have no release to end it.
    if ((GetState() & kZtControlStateButtonDown) == 0) return;
    SetState(kZtControlStateGrabbed, true);
    ZtRectangle rect = GetRect();
    g_dragOffsetX = int16_t(m_mouse_x - rect.x);
    g_dragOffsetY = int16_t(m_mouse_y - rect.y);
}
// The final step for a control that is new, pasted or copied: place it, give it an id, hand it to
// its group or card, then announce it. The message comes last, so that its handler finds the
// control complete and in its place.
void ZtControl::AttachToParent(uint32_t kind, bool hidden)
{
    ZtObject* owner = GetOwner();
    ZtStack* stack = GetStack();
    // An owner that is a card is used directly; otherwise the current card of the stack serves.
    // For a control owned by a group this card goes unused, as the group takes it in below.
    ZtCard* card = owner != nullptr && owner->GetType() == kZtChunkTypeCard ? static_cast<ZtCard*>(owner)
                   : stack != nullptr                                       ? stack->GetCard()
                                                                            : nullptr;
    ZtRectangle rect = GetRect();
    if (kind == 3 && rect.x == -1 && rect.y == -1 && stack != nullptr) {
        ZtRectangle area = stack->GetCardRect();
        rect.x = int16_t(area.x + (int32_t(area.width) - rect.width) / 2);
        rect.y = int16_t(area.y + (int32_t(area.height) - rect.height) / 2);
        SetRect(rect);
    } else if (kind == 11) {
        rect.x = int16_t(std::clamp(rect.x + kZtControlPasteOffset, -32768, 32767));
        rect.y = int16_t(std::clamp(rect.y + kZtControlPasteOffset, -32768, 32767));
        SetRect(rect);
    }
    // Only a control with id 0 is numbered, so one that already has an id keeps it. The members of
    // a group are renumbered together with the group and not otherwise.
    if (GetId() == 0 && stack != nullptr) {
        StoreId(stack->NewId());
        // Children that came along take ids of this stack too.
        if (GetType() == kZtChunkTypeGroup) RenumberMembers(static_cast<ZtGroup*>(this), stack);
    }
    if (hidden) SetFlag(kZtObjectFlagVisible, false);
    if (owner != nullptr && owner->GetType() == kZtChunkTypeGroup) {
        static_cast<ZtGroup*>(owner)->AddControl(this);
    } else if (card != nullptr) {
        SetOwner(card);
        if (stack != nullptr) stack->AppendControl(this);
        if (!card->AddObject(this)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
    }
    SendNewMessage();
}

void ZtControl::SendNewMessage()
{
    ZtStringRef text = nullptr;
    ZtNameRef name = nullptr;
    // The message name is put together from the type name, so a new control type gets its message
    // without an entry here. If the name cannot be made, the message is skipped and the pending
    // error dropped, while the control stays attached.
    if (ZtStringFormat(text, "new%s", GetTypeName()) && ZtNameCreateAndRelease(text, name)) {
        Message(name, nullptr);
        ZtValueRelease(name);
    } else {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    if (GetType() == kZtChunkTypeGroup) Message(g_nameNewBackground, nullptr);
}

void ZtControl::SetBitmapEffects(ZtBitmapEffects* effects)
{
    // The control takes over the effects and frees them in its destructor, so the caller must not
    // free them. Passing the pointer it already holds has to return here, or the effects would be
    // freed and then kept in use.
    if (effects == m_bitmap_effects) return;
    ZtBitmapEffectsFree(m_bitmap_effects);
    m_bitmap_effects = effects;
}

void ZtControl::ResetLayerAttrs()
{
    m_layer_kind = 0;
    m_layer_flags = 0;
    m_layer_id = 0;
    m_layer_dirty = true;
}

// Returns null both for a tag that stands for no control and when memory runs out, so the caller
// cannot tell the two apart. The caller owns the new control.
ZtControl* ZtControlNewForTag(uint8_t tag)
{
    switch (tag) {
    case kZtObjectTagGroup:
        return new (std::nothrow) ZtGroup();
    case kZtObjectTagButton:
        return new (std::nothrow) ZtButton();
    case kZtObjectTagField:
        return new (std::nothrow) ZtField();
    case kZtObjectTagScrollbar:
        return new (std::nothrow) ZtScrollbar();
    case kZtObjectTagColorPalette:
        return new (std::nothrow) ZtColorPalette();
    case kZtObjectTagEps:
        return new (std::nothrow) ZtEps();
    case kZtObjectTagMagnifier:
        return new (std::nothrow) ZtMagnifier();
    case kZtObjectTagGraphic:
        return new (std::nothrow) ZtGraphic();
    case kZtObjectTagImage:
        return new (std::nothrow) ZtImage();
    case kZtObjectTagPlayer:
        return new (std::nothrow) ZtPlayer();
    case kZtObjectTagWidget:
        return new (std::nothrow) ZtWidget();
    default:
        return nullptr;
    }
}

uint32_t ZtControl::LoadMargins(ZtSystemFileHandle* handle, bool& r_all_default)
{
    // The values are read into a local array first, so a read that fails half way returns its
    // status with the margins of the control and r_all_default unchanged. They are read as left,
    // right, top, bottom.
    int16_t margins[4] = {};
    uint32_t status;
    for (int16_t& margin : margins)
        if ((status = ZtIOReadInt16(&margin, handle)) != 0) return status;
    m_left_margin = margins[0], m_right_margin = margins[1];
    m_top_margin = margins[2], m_bottom_margin = margins[3];
    r_all_default = true;
    // A single margin that differs from the default makes the result false, and it stays false for
    // the rest of the loop.
    for (int16_t margin : margins)
        r_all_default = r_all_default && margin == kZtControlDefaultMargin;
    return 0;
}
