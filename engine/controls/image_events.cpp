// The image control's opening and closing, its pointer input by tool (the browse messages, the
// pointer tool's press with the natural-size resize, the paint tools and the magnify frame), and
// its timer: the animation's frames, the marching outlines of a selection and of the magnify frame.

#include <algorithm>

#include "engine/controls/image.h"
#include "engine/controls/magnifier.h"
#include "engine/controls/paint_tools.h"
#include "engine/core/engine_names.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/objects/card.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"

namespace {

// These are compared with the result of CurrentTool, so they must keep to the same numbering as
// the kZtTool constants used beside them.
constexpr uint32_t kToolBrush = 2;
constexpr uint32_t kToolBucket = 3;
constexpr uint32_t kToolCurve = 5;
constexpr uint32_t kToolDropper = 6;
constexpr uint32_t kToolEraser = 7;
constexpr uint32_t kToolImage = 11;
constexpr uint32_t kToolLasso = 12;
constexpr uint32_t kToolLine = 13;
constexpr uint32_t kToolOval = 14;
constexpr uint32_t kToolPencil = 15;
constexpr uint32_t kToolPolygon = 17;
constexpr uint32_t kToolRectangle = 18;
constexpr uint32_t kToolRegularPolygon = 19;
constexpr uint32_t kToolRoundRectangle = 20;
constexpr uint32_t kToolSpray = 25;
constexpr uint32_t kToolText = 26;

constexpr uint8_t kModifierControl = 2;
// A press this close outside the magnify frame takes the frame.
constexpr int32_t kFrameGrip = 8;
// The control's state bit under which a grabbed resize handle moves the selection instead.
constexpr uint32_t kStateHandleMoves = 0x200000;

// Where the last move of a magnify-frame drag was seen.
ZtPoint s_frameDragLast = {0, 0};

// Every button but 1 and 2 gives "3", so callers first make sure the button is 1, 2 or 3.
ZtStringRef ButtonText(uint16_t button)
{
    return button == 1 ? ZtSTR("1") : button == 2 ? ZtSTR("2") : ZtSTR("3");
}

// The tools under which the image's pixels are painted (moves send "mouseMove" over the image).
bool IsPaintTool(uint32_t tool)
{
    switch (tool) {
    case kToolBrush:
    case kToolBucket:
    case kToolCurve:
    case kToolEraser:
    case kToolLasso:
    case kToolLine:
    case kToolOval:
    case kToolPencil:
    case kToolPolygon:
    case kToolRectangle:
    case kToolRegularPolygon:
    case kToolRoundRectangle:
    case kZtToolSelect:
    case kToolSpray:
    case kToolText:
        return true;
    default:
        return false;
    }
}

// The tools under which an open magnifier stays open and its frame's outlines march.
bool KeepsMagnifier(uint32_t tool)
{
    // The dropper is listed here but not in IsPaintTool: it leaves the magnifier open, yet moves
    // under it send no "mouseMove". The help tool is in neither list, so the next tick of the
    // frame's timer closes the magnifier.
    return tool == kZtToolBrowse || tool == kToolDropper || tool == kToolImage || tool == kZtToolPointer ||
           IsPaintTool(tool);
}

uint8_t Modifiers()
{
    // Without a screen no modifier counts as held, so the Control variants of a press are not
    // taken.
    return g_screen != nullptr ? g_screen->QueryModifiers() : 0;
}

bool Contains(ZtRectangle rect, int32_t x, int32_t y)
{
    // The left and top edges belong to the rectangle and the right and bottom ones do not: x 10
    // with width 5 holds 10 to 14.
    return x >= rect.x && y >= rect.y && x < rect.x + int32_t(rect.width) &&
           y < rect.y + int32_t(rect.height);
}

} // namespace

// ---- Opening and closing.

void ZtImage::Open()
{
    // Read before ZtControl::Open, so that it tells a first opening from a nested one; only the
    // first may resize the image to its content.
    bool t_first = GetOpenCount() == 0;
    ZtControl::Open();
    if (t_first && (g_bufferImages || (m_flags & kZtImageFlagPreload) != 0)) ResizeToRep();
}

void ZtImage::Close()
{
    if (GetOpenCount() == 0) return;
    ZtMutableImageRep* t_editing = GetMutableRep();
    // Selection, magnifier and editing are ended on each close, even when other openings remain,
    // and before ZtControl::Close while the control still counts as open.
    if (g_selectionImage == this || (t_editing != nullptr && t_editing->HasSelection())) EndSelection();
    if ((m_state & kZtImageStateMagnified) != 0) CloseMagnifier(true);
    StopEditing();
    // An edit left open by nesting is ended only with the last opening; an earlier close leaves it
    // running.
    if (GetOpenCount() == 1 && m_edit_nesting != 0) EndEdit();
    ZtControl::Close();
}

void ZtImage::Select()
{
    ZtControl::Select();
    // The magnifier shows its own view of the image, so it is redrawn separately, after the base
    // class has changed the selected state.
    if ((m_state & kZtImageStateMagnified) != 0) RedrawInMagnifier(GetRect());
}

void ZtImage::Deselect()
{
    ZtControl::Deselect();
    if ((m_state & kZtImageStateMagnified) != 0) RedrawInMagnifier(GetRect());
}

// ---- The natural-size resize.

void ZtImage::GetNaturalPlacement(int32_t& r_source_x, int32_t& r_source_y, int32_t& r_target_x,
                                  int32_t& r_target_y) const
{
    ZtRectangle t_rect = GetRect();
    uint32_t t_state = GetState();
    // The picture stays against the edge that does not move: the right one while the left edge is
    // dragged, and the bottom one while the top edge is.
    auto t_place = [](bool far_anchor, int32_t picture, int32_t room, int32_t& r_source, int32_t& r_target) {
        // At most one of the two offsets is non-zero. With a start width of 100 and the left edge
        // dragged, a room of 140 gives target 40 and source 0, leaving a gap at the left; a room
        // of 60 gives source 40 and target 0, cutting the picture's left 40 columns.
        r_source = r_target = 0;
        if (!far_anchor) return;
        if (picture < room)
            r_target = room - picture;
        else
            r_source = picture - room;
    };
    t_place((t_state & kZtControlStateResizeLeft) != 0, int32_t(m_resize_start_width), t_rect.width,
            r_source_x, r_target_x);
    t_place((t_state & kZtControlStateResizeTop) != 0, int32_t(m_resize_start_height), t_rect.height,
            r_source_y, r_target_y);
}

// ---- Pointer input.

bool ZtImage::BeginPaintAtMouse(uint16_t button)
{
    // The mutable rep is used without a null check, which relies on BeginEditing returning true
    // only when there is one.
    if (!BeginEditing()) return false;
    ZtMutableImageRep* t_rep = GetMutableRep();
    // The rep has to know the pointer's place before the press, as MouseDown passes only the
    // button.
    t_rep->MouseMove(m_mouse_x, m_mouse_y);
    return t_rep->MouseDown(button);
}

bool ZtImage::MouseDown(uint16_t button)
{
    uint32_t t_state = GetState();
    // One state bit stands for all buttons, so a second button pressed while another is held is
    // refused.
    if ((t_state & kZtControlStateButtonDown) != 0) return false;
    if ((t_state & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseDown(button);
    // MouseUp ignores a release without this bit. It therefore stays set on each path below that
    // takes the press, and is cleared again where the press is refused.
    SetState(kZtControlStateButtonDown, true);
    if (button == 2) {
        MessageWithString(g_nameMouseDown, ButtonText(2));
        return true;
    }
    // Other buttons are taken silently; the bit stays set so that their release is matched.
    if (button != 1 && button != 3) return true;

    uint32_t t_tool = CurrentTool();
    if (t_tool == kZtToolBrowse) {
        MessageWithString(g_nameMouseDown, ButtonText(button));
        return true;
    }
    if (t_tool == kZtToolHelp) return true;
    if (t_tool == kToolImage || t_tool == kZtToolPointer) {
        if (button == 3) {
            MessageWithString(g_nameMouseDown, ButtonText(3));
            return true;
        }
        // The magnifier is closed and painting committed before the pointer tool starts, so a move
        // or resize does not begin over pixels still being edited.
        if ((m_state & kZtImageStateMagnified) != 0) CloseMagnifier(true);
        CommitEditing();
        PointerToolMouseDown(1, true);
        // The state is read afresh because PointerToolMouseDown may have changed it since t_state
        // was taken.
        if ((GetState() & kZtControlStateResizing) != 0) {
            if ((Modifiers() & kModifierControl) != 0) {
                // The picture keeps its size while the rectangle follows the handle.
                GetGeometry(m_resize_start_width, m_resize_start_height);
                // From here until MouseUp clears this bit, Draw places the picture by the stored
                // start size, and SetRect returns before it updates the transform or notifies
                // anyone.
                m_state |= kZtImageStateNaturalResize;
            }
            if ((GetState() & kStateHandleMoves) != 0) {
                // The press becomes a move of the whole selection, so the resizing bit must go
                // before the moving bit is set.
                SetState(kZtControlStateResizing, false);
                SetState(kZtControlStateMoving, true);
                if (g_selection != nullptr) g_selection->StartMove(m_mouse_x, m_mouse_y, false);
            }
        }
        return true;
    }

    // A paint tool.
    ZtRectangle t_rect = GetRect();
    if ((m_state & kZtImageStateMagnified) != 0) {
        // g_magnifyRect is relative to the image's top left corner, while the mouse position is
        // not, hence the offset.
        ZtRectangle t_frame = ZtUtilRectOffset(g_magnifyRect, t_rect.x, t_rect.y);
        // Only the band outside the frame grabs it, the same eight pixels its outlines fill. With
        // the frame's left edge at 100, x from 92 to 99 takes the frame, while 100 is inside and
        // goes on to the paint tool.
        if (!Contains(t_frame, m_mouse_x, m_mouse_y) &&
            Contains(ZtUtilRectInset(t_frame, -kFrameGrip), m_mouse_x, m_mouse_y)) {
            s_frameDragLast = {m_mouse_x, m_mouse_y};
            m_state |= kZtImageStateMagnified | kZtImageStateDraggingFrame;
            RedrawRect(ZtUtilRectInset(t_frame, -kFrameGrip));
            return true;
        }
    }
    // With Control held these four tools toggle the magnifier instead of painting. It opens at the
    // press, given relative to the image.
    if ((t_tool == kToolBrush || t_tool == kToolEraser || t_tool == kToolPencil || t_tool == kToolSpray) &&
        (Modifiers() & kModifierControl) != 0) {
        if ((m_state & kZtImageStateMagnified) != 0)
            CloseMagnifier(true);
        else
            OpenMagnifier(m_mouse_x - t_rect.x, m_mouse_y - t_rect.y);
        return true;
    }
    ZtMutableImageRep* t_editing = GetMutableRep();
    // An editing session already running gets the press first; only if it declines is painting
    // begun anew.
    if (t_editing != nullptr && t_editing->MouseDown(button)) return true;
    if (BeginPaintAtMouse(button)) return true;
    // An image that cannot be painted takes no press.
    SetState(kZtControlStateButtonDown, false);
    // With the bit cleared, the release that follows this press is ignored by MouseUp.
    return false;
}

bool ZtImage::MouseUp(uint16_t button, bool released_outside)
{
    // This copy is taken before the button bit is cleared, and the grabbed test below uses it.
    uint32_t t_state = GetState();
    if ((t_state & kZtControlStateButtonDown) == 0) return false;
    if ((t_state & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseUp(button, released_outside);
    SetState(kZtControlStateButtonDown, false);
    // A grabbed control only sends its release; the editor and the tool code below are passed
    // over.
    if ((t_state & kZtControlStateGrabbed) != 0) {
        SendMouseUp(button);
        return true;
    }
    // The editor never saw the press that took the frame, so it is not given the release either.
    if ((m_state & kZtImageStateDraggingFrame) != 0) {
        m_state &= ~kZtImageStateDraggingFrame;
        return true;
    }
    ZtMutableImageRep* t_editing = GetMutableRep();
    // The editor gets the release whatever the tool or button is now, so a stroke can end even if
    // the tool changed while the button was down.
    if (t_editing != nullptr) t_editing->MouseUp(button);
    // Presses of other buttons sent nothing, and neither do their releases.
    if (button < 1 || button > 3) return true;

    // A release counts as inside only where the image shows a pixel under the mouse.
    auto t_inside = [&]() {
        return !released_outside && IntersectsRect(ZtRectangle{m_mouse_x, m_mouse_y, 1, 1});
    };
    uint32_t t_tool = CurrentTool();
    if (t_tool == kZtToolBrowse) {
        MessageWithString(t_inside() ? g_nameMouseUp : g_nameMouseRelease, ButtonText(button));
        return true;
    }
    if (t_tool == kZtToolHelp) {
        // Help acts on the release; its press was only swallowed.
        SendHelp();
        return true;
    }
    if (t_tool == kToolImage || t_tool == kZtToolPointer) {
        if (button != 1) {
            // Buttons 2 and 3 go by released_outside alone, without the pixel test that button 1
            // gets below.
            MessageWithString(released_outside ? g_nameMouseRelease : g_nameMouseUp, ButtonText(button));
            return true;
        }
        if ((m_state & kZtImageStateNaturalResize) != 0) {
            ZtRectangle t_rect = GetRect();
            // Cropping comes before PointerToolMouseUp, while the start size and the resize bits
            // that tell which edge stays put are still untouched. A size that ended as it began
            // needs no crop.
            if (t_rect.width != m_resize_start_width || t_rect.height != m_resize_start_height) Crop();
            m_state &= ~kZtImageStateNaturalResize;
        }
        PointerToolMouseUp(1, false, released_outside);
        if ((m_state & kZtImageStateMagnified) != 0) RedrawInMagnifier(GetRect());
        // Sent last, so the message goes out once the crop and the pointer tool's work are done.
        MessageWithString(t_inside() ? g_nameMouseUp : g_nameMouseRelease, ButtonText(1));
        return true;
    }
    return true;
}

bool ZtImage::MouseMove(int32_t x, int32_t y)
{
    if (!IsVisible(false) && !ShowsInvisibles()) return false;
    uint32_t t_tool = CurrentTool();
    // A disabled image ignores moves only under the browse tool; the other tools can still work on
    // it.
    if ((GetFlags() & kZtObjectFlagDisabled) != 0 && t_tool == kZtToolBrowse) return false;
    // The frame drag below and the press handlers read the recorded position, so it must be stored
    // first.
    RecordMousePosition(x, y);
    ZtRectangle t_rect = GetRect();
    if ((m_state & kZtImageStateDraggingFrame) != 0) {
        // The frame follows the mouse, kept within the part of the image its card shows.
        ZtRectangle t_old = ZtUtilRectOffset(g_magnifyRect, t_rect.x, t_rect.y);
        ZtRectangle t_moved = g_magnifyRect;
        t_moved.x = int16_t(t_moved.x + (m_mouse_x - s_frameDragLast.x));
        t_moved.y = int16_t(t_moved.y + (m_mouse_y - s_frameDragLast.y));
        // The last point moves on even when the frame is held at a limit, so the frame follows at
        // once when the mouse turns back.
        s_frameDragLast = {m_mouse_x, m_mouse_y};
        ZtStack* t_stack = GetStack();
        ZtCard* t_card = t_stack != nullptr ? t_stack->GetCard() : nullptr;
        ZtRectangle t_visible = t_card != nullptr ? ZtUtilRectIntersect(t_rect, t_card->GetRect()) : t_rect;
        // The limits are turned relative to the image, as g_magnifyRect is. For an image at x -30
        // on a card starting at 0, the visible part starts at 0, so the frame's x may not go below
        // 30.
        g_magnifyRect = ZtUtilRectConstrain(t_moved, t_visible.x - t_rect.x, t_visible.y - t_rect.y,
                                            t_visible.width, t_visible.height);
        ZtRectangle t_new = ZtUtilRectOffset(g_magnifyRect, t_rect.x, t_rect.y);
        // Covers the frame's old and new places with the outlines around both, so no trace of the
        // old outlines is left.
        RedrawRect(ZtUtilRectInset(ZtUtilRectUnion(t_old, t_new), -kFrameGrip));
        return true;
    }
    ZtMutableImageRep* t_editing = GetMutableRep();
    if (t_editing != nullptr && t_editing->MouseMove(x, y)) return true;
    if (t_tool == kZtToolBrowse || t_tool == kZtToolHelp || t_tool == kToolImage || t_tool == kZtToolPointer)
        return ZtControl::MouseMove(x, y);
    // Reached only when the editor did not take the move. An image with a file name sends nothing
    // here, and moves outside the rectangle are not taken.
    if (IsPaintTool(t_tool) && (m_file_name == nullptr || ZtStringIsEmpty(m_file_name)) &&
        Contains(t_rect, x, y)) {
        MessageWithTwoNumbers(g_nameMouseMove, x, y);
        return true;
    }
    return false;
}

bool ZtImage::MouseDoubleDown(uint16_t button)
{
    ZtMutableImageRep* t_editing = GetMutableRep();
    if (t_editing != nullptr && t_editing->MouseDoubleDown(button)) return true;
    return ZtControl::MouseDoubleDown(button);
}

bool ZtImage::MouseDoubleUp(uint16_t button)
{
    ZtMutableImageRep* t_editing = GetMutableRep();
    if (t_editing != nullptr && t_editing->MouseDoubleUp(button)) return true;
    return ZtControl::MouseDoubleUp(button);
}

// ---- The timer.

bool ZtImage::SelectionRunning() const
{
    ZtMutableImageRep* t_editing = GetMutableRep();
    // Both tests are needed: the global names the one image that holds the selection, and the rep
    // tells whether there still is one.
    return g_selectionImage == this && t_editing != nullptr && t_editing->HasSelection();
}

void ZtImage::Timer(ZtNameRef name, ZtParameter* parameters)
{
    // This name serves both the marching selection and the animation. Each message posts the next
    // one, so a chain ends as soon as a branch returns without posting.
    if (ZtNameIsEqualToCaseless(name, g_nameInternal)) {
        ZtRectangle t_rect = GetRect();
        // A selection goes first and returns, so frames do not advance while its outline marches.
        if (SelectionRunning()) {
            g_imageAntsPhase = (g_imageAntsPhase + 1) % 8;
            RedrawRect(ZtUtilRectOffset(GetMutableRep()->GetSelection(), t_rect.x, t_rect.y));
            if (g_screen != nullptr) g_screen->DelayMessage(this, g_nameInternal, double(g_moveSpeed));
            return;
        }
        uint32_t t_count = m_rep != nullptr ? m_rep->GetFrameCount() : 0;
        // Frames also advance for a hidden image that has referrers. A single frame or no repeats
        // left posts nothing more.
        if ((IsVisible(false) || HasReferrers()) && m_remaining_repeats != 0 && t_count >= 2) {
            // The awaited message has arrived, so the flag drops and is raised again only with a
            // new one. DrawContent checks it to avoid starting a second chain.
            m_animation_armed = false;
            AdvanceFrame();
            uint32_t t_duration = 0;
            // The repeats are tested again because AdvanceFrame may have used up the last one.
            if (m_remaining_repeats != 0 && m_rep != nullptr &&
                m_rep->GetFrameInfo(uint32_t(m_current_frame), t_duration) && g_screen != nullptr) {
                m_animation_armed = true;
                g_screen->DelayMessage(this, g_nameInternal, double(t_duration));
            }
        }
        return;
    }
    if (ZtNameIsEqualToCaseless(name, g_nameInternal2)) {
        if ((m_state & kZtImageStateMagnified) == 0) return;
        // A change of tool is noticed here, at the next tick, not at the moment it happens.
        if (!KeepsMagnifier(CurrentTool())) {
            CloseMagnifier(true);
            return;
        }
        // The selection's timer already advances this shared phase; advancing it here too would
        // make the outlines march faster. The frame is redrawn either way.
        if (!SelectionRunning()) g_imageAntsPhase = (g_imageAntsPhase + 1) % 8;
        ZtRectangle t_rect = GetRect();
        RedrawRect(ZtUtilRectInset(ZtUtilRectOffset(g_magnifyRect, t_rect.x, t_rect.y), -kFrameGrip));
        if (g_screen != nullptr) g_screen->DelayMessage(this, g_nameInternal2, double(g_moveSpeed));
        return;
    }
    ZtControl::Timer(name, parameters);
}
