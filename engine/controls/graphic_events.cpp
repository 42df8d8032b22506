// The graphic's pointer input: "mouseDown", "mouseUp" and "mouseRelease" by tool, the edit tools'
// handles, and drawing a polygon (a click per point), a curve (points follow the pointer) or a line
// (its end follows the pointer) while the graphic is created with a drawing tool.

#include <cmath>
#include <numbers>

#include "engine/controls/graphic.h"
#include "engine/core/engine_names.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/objects/stack.h"

namespace {

constexpr uint32_t kToolGraphic = 9;
constexpr uint8_t kModifierShift = 1;
constexpr uint32_t kStatusPassed = 8;
constexpr uint32_t kStatusNotHandled = 10;

// Where the shape being drawn started, or the last fixed point of a polygon.
ZtPoint s_drawStart = {0, 0};

ZtStringRef ButtonText(uint16_t button)
{
    // Any button other than 1 and 2 is reported as "3".
    return button == 1 ? ZtSTR("1") : button == 2 ? ZtSTR("2") : ZtSTR("3");
}

int16_t Clamp16(int64_t value)
{
    return int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

// The screen's limit of a point list, but room for the two points a line or polygon starts with.
uint16_t MaxPoints()
{
    uint16_t count = g_screen != nullptr ? g_screen->GetMaxPoints() : 3500;
    // BeginPointCapture writes the first two entries without checking the capacity, so it must be
    // at least 2.
    return count < 2 ? 2 : count;
}

} // namespace

// Marks the object changed only when its change notification asks for reports.
void ZtGraphic::NotifyChange()
{
    if ((GetChangeNotification() & kZtObjectChangeReports) != 0) MarkChanged();
}

// The new buffer is allocated before the old one is freed, so a failure returns false with the
// graphic's points untouched.
bool ZtGraphic::BeginPointCapture()
{
    uint16_t capacity = MaxPoints();
    ZtPoint* buffer = nullptr;
    if (!ZtMemoryNewArray(capacity, buffer)) return false;
    ZtMemoryDeleteArray(m_points);
    m_points = buffer;
    m_point_capacity = capacity;
    m_point_count = 0;
    FreeResizeCache();
    ZtRectangle rect = GetRect();
    s_drawStart = {Clamp16(ZtUtilAlignToGrid(rect.x)), Clamp16(ZtUtilAlignToGrid(rect.y))};
    uint32_t style = GetStyle();
    // A line or polygon starts as two equal points: the first stays fixed and the second follows
    // the pointer. A curve starts empty and grows by appending.
    if (style != kZtGraphicStyleCurve) {
        m_points[0] = m_points[1] = s_drawStart;
        m_point_count = 2;
    }
    // A polygon is drawn over several clicks, so the pointer stays grabbed between them until
    // MouseDown closes the shape or MouseDoubleUp ends it.
    if (style == kZtGraphicStylePolygon && g_screen != nullptr) {
        ZtStack* stack = GetStack();
        g_screen->GrabPointer(stack != nullptr ? stack->GetWindow() : nullptr);
    }
    SetState(kZtGraphicStateDrawing, true);
    return true;
}

bool ZtGraphic::MouseMove(int32_t x, int32_t y)
{
    if (!IsVisible(false) && !ShowsInvisibles()) return false;
    uint32_t tool = CurrentTool();
    // A disabled graphic ignores the pointer only under the browse tool; other tools can still
    // work on it.
    if ((GetFlags() & kZtObjectFlagDisabled) != 0 && tool == kZtToolBrowse) return false;
    uint32_t state = GetState();
    uint32_t style = GetStyle();
    if ((state & (kZtControlStateMoving | kZtControlStateResizing)) != 0 && style != kZtGraphicStyleRectangle)
        FreeRegularPoints();
    // The first move during creation starts the capture. The test for zero points keeps a shape
    // that already has some from being started over.
    if ((state & kZtControlStateCreating) != 0 && (state & kZtGraphicStateDrawing) == 0 &&
        m_point_count == 0 &&
        (style == kZtGraphicStyleCurve || style == kZtGraphicStylePolygon || style == kZtGraphicStyleLine)) {
        // On failure the error is caught and released, and the move goes on as an ordinary one.
        if (!BeginPointCapture()) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
    }
    // The state is read again because BeginPointCapture may just have set the drawing flag, which
    // the earlier copy lacks.
    if ((GetState() & kZtGraphicStateDrawing) == 0) {
        if (m_edit_tool != nullptr && m_edit_tool->MouseMove(x, y)) {
            RecordMousePosition(x, y);
            return true;
        }
        return ZtControl::MouseMove(x, y);
    }
    RecordMousePosition(x, y);
    ZtRectangle old = GetEffectiveRect();
    if (style == kZtGraphicStyleCurve) {
        // Curve points are not aligned to the grid. Once the buffer is full, further ones are
        // dropped while drawing goes on.
        if (m_point_count < m_point_capacity) m_points[m_point_count++] = {Clamp16(x), Clamp16(y)};
    } else if (m_point_count != 0) {
        int32_t px = ZtUtilAlignToGrid(x), py = ZtUtilAlignToGrid(y);
        if (g_screen != nullptr && (g_screen->QueryModifiers() & kModifierShift) != 0) {
            // Constrained to the nearest of "slices" directions around the start, at the pointer's
            // distance.
            double dx = px - s_drawStart.x, dy = py - s_drawStart.y;
            double d = std::sqrt(dx * dx + dy * dy);
            // The lower bound of 2 keeps the divisor from being zero. With 8 slices the step is 45
            // degrees.
            double step = 2 * std::numbers::pi / (g_slices >= 2 ? g_slices : 2);
            double a = std::atan2(dy, dx);
            // Adding half a step before rounding down picks the nearest direction: with steps of
            // 45 degrees, 50 becomes 45 and 70 becomes 90.
            a = std::floor((a + step / 2) / step) * step;
            px = s_drawStart.x + int32_t(std::cos(a) * d);
            py = s_drawStart.y + int32_t(std::sin(a) * d);
        }
        // Only the last point follows the pointer; those before it are already fixed.
        m_points[m_point_count - 1] = {Clamp16(px), Clamp16(py)};
    }
    RecomputeRect();
    LayerRedrawOldRect(old);
    MessageWithTwoNumbers(g_nameMouseMove, x, y);
    NotifyChange();
    return true;
}

bool ZtGraphic::MouseDown(uint16_t button)
{
    uint32_t state = GetState();
    if ((state & kZtGraphicStateDrawing) != 0 && GetStyle() == kZtGraphicStylePolygon && m_point_count != 0) {
        ZtPoint first = m_points[0], last = m_points[m_point_count - 1];
        // The two starting points are equal, so a match counts as closing the polygon only from
        // three points on. The closing point stays in the list.
        if (m_point_count > 2 && first.x == last.x && first.y == last.y) {
            if (g_screen != nullptr) g_screen->UngrabPointer();
            SetState(kZtGraphicStateDrawing, false);
            PointerToolMouseUp(1, true, false);
        } else if (m_point_count < m_point_capacity) {
            // The point that followed the pointer stays; a new one follows it from now on.
            m_points[m_point_count] = last;
            m_point_count++;
        }
        // The click becomes the origin from which the Shift constraint measures the next segment.
        s_drawStart = {Clamp16(m_mouse_x), Clamp16(m_mouse_y)};
        NotifyChange();
        return true;
    }
    // A second press while a button is already down is refused.
    if ((state & kZtControlStateButtonDown) != 0) return false;
    if ((state & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseDown(button);
    SetState(kZtControlStateButtonDown, true);
    if (button != 1) {
        MessageWithString(g_nameMouseDown, ButtonText(button));
        return true;
    }
    uint32_t tool = CurrentTool();
    if (tool == kZtToolBrowse) {
        uint32_t status = MessageWithString(g_nameMouseDown, ButtonText(1));
        // The script's mouseDown comes first; the edit tool gets the press only if the message was
        // passed or not handled.
        if ((status == kStatusPassed || status == kStatusNotHandled) && m_edit_tool != nullptr)
            m_edit_tool->MouseDown(m_mouse_x, m_mouse_y, 1);
        return true;
    }
    if (tool == kToolGraphic || tool == kZtToolPointer) {
        // A press on a handle goes to the edit tool; one that misses falls through to the pointer
        // tool.
        if (m_edit_tool == nullptr || !m_edit_tool->MouseDown(m_mouse_x, m_mouse_y, 1))
            PointerToolMouseDown(1, true);
        return true;
    }
    // The button flag stays set here, since MouseUp needs it to get as far as SendHelp.
    if (tool == kZtToolHelp) return true;
    // Undoes the flag for the remaining tools, so the matching MouseUp returns false early.
    SetState(kZtControlStateButtonDown, false);
    return false;
}

bool ZtGraphic::MouseUp(uint16_t button, bool released_outside)
{
    uint32_t state = GetState();
    // Letting go of the button does not end a polygon, so the release is swallowed and the drawing
    // state kept.
    if ((state & kZtGraphicStateDrawing) != 0 && GetStyle() == kZtGraphicStylePolygon) return true;
    if ((state & kZtControlStateButtonDown) == 0) return false;
    if ((state & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseUp(button, released_outside);
    // Clearing the drawing flag here is what finishes a curve or line on release. The tests below
    // use the copy of the state read before this.
    SetState(uint32_t(kZtControlStateButtonDown) | uint32_t(kZtGraphicStateDrawing), false);
    if ((state & kZtControlStateGrabbed) != 0) {
        SendMouseUp(button);
        return true;
    }
    bool inside = !released_outside && IsInside(m_mouse_x, m_mouse_y);
    if (button != 1) {
        MessageWithString(inside ? g_nameMouseUp : g_nameMouseRelease, ButtonText(button));
        return true;
    }
    uint32_t tool = CurrentTool();
    if (tool == kZtToolBrowse) {
        // The edit tool drops its handle before the message is sent, so a script handler runs with
        // the drag already over.
        if (m_edit_tool != nullptr) m_edit_tool->MouseUp(m_mouse_x, m_mouse_y, 1);
        MessageWithString(inside ? g_nameMouseUp : g_nameMouseRelease, ButtonText(1));
        return true;
    }
    if (tool == kToolGraphic || tool == kZtToolPointer) {
        if (m_edit_tool != nullptr) m_edit_tool->MouseUp(m_mouse_x, m_mouse_y, 1);
        PointerToolMouseUp(1, true, released_outside);
        return true;
    }
    if (tool == kZtToolHelp) {
        SendHelp();
        return true;
    }
    return false;
}

// A double click ends a polygon without closing it; in other cases the event goes to ZtControl.
bool ZtGraphic::MouseDoubleUp(uint16_t button)
{
    if ((GetState() & kZtGraphicStateDrawing) != 0 && GetStyle() == kZtGraphicStylePolygon) {
        if (g_screen != nullptr) g_screen->UngrabPointer();
        SetState(uint32_t(kZtGraphicStateDrawing) | uint32_t(kZtControlStateButtonDown), false);
        // The point that followed the pointer is not part of the polygon.
        if (m_point_count != 0) m_point_count--;
        // Must follow the removal of the last point, or the rectangle would still take it into
        // account.
        RecomputeRect();
        PointerToolMouseUp(0, true, false);
        return true;
    }
    return ZtControl::MouseDoubleUp(button);
}
