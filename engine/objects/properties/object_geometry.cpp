// The geometry properties of objects: the rectangle, its size, edges, corners and centre, in the
// plain form (the stored rectangle) and the effective one (what GetRectangle reports with its
// effective flag), all applied through ApplyRectangle.

#include <algorithm>

#include "engine/core/geometry.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

namespace {

// A bit of m_flags. While it is set, a change of width or height keeps the left or top edge in
// place instead of the centre.
constexpr uint32_t kLockLocationFlag = 0x8000000;

} // namespace

// Edges are numbered left 0, top 1, right 2, and anything else is the bottom. Right and bottom are
// the first coordinate past the rectangle: x 10 and width 100 give 110. MoveEdge uses the same
// numbers.
int16_t ZtObject::EdgeOf(ZtRectangle rect, uint32_t edge)
{
    switch (edge) {
    case 0:
        return rect.x;
    case 1:
        return rect.y;
    case 2:
        return int16_t(rect.x + rect.width);
    default:
        return int16_t(rect.y + rect.height);
    }
}

// Corners go top left 0, top right 1, bottom left 2, bottom right 3, and anything else is the
// centre. Half sizes are rounded down, so x 10 with width 5 has its centre at 12.
ZtPoint ZtObject::CornerOf(ZtRectangle rect, uint32_t corner)
{
    int16_t right = int16_t(rect.x + rect.width);
    int16_t bottom = int16_t(rect.y + rect.height);
    switch (corner) {
    case 0:
        return {rect.x, rect.y};
    case 1:
        return {right, rect.y};
    case 2:
        return {rect.x, bottom};
    case 3:
        return {right, bottom};
    default:
        return {int16_t(rect.x + rect.width / 2), int16_t(rect.y + rect.height / 2)};
    }
}

// Moves the whole rectangle and keeps its size, so that EdgeOf then gives the value back: a right
// edge of 110 with width 100 puts x at 10. The effective flag must be the same for reading and
// applying, or the two forms would mix.
void ZtObject::MoveEdge(ZtExecContext& context, bool effective, uint32_t edge, int16_t value)
{
    ZtRectangle rect = GetRectangle(effective);
    switch (edge) {
    case 0:
        rect.x = value;
        break;
    case 1:
        rect.y = value;
        break;
    case 2:
        rect.x = int16_t(value - rect.width);
        break;
    default:
        rect.y = int16_t(value - rect.height);
        break;
    }
    ApplyRectangle(context, effective, rect);
}

void ZtObject::MoveCorner(ZtExecContext& context, bool effective, uint32_t corner, ZtPoint point)
{
    ZtRectangle rect = GetRectangle(effective);
    bool right = corner == 1 || corner == 3;
    bool bottom = corner == 2 || corner == 3;
    // The centre takes off the same rounded-down half that CornerOf adds, so the point survives a
    // round trip: centre 12 with width 5 gives x 10, which reads as 12 again.
    if (corner == 4) {
        rect.x = int16_t(point.x - rect.width / 2);
        rect.y = int16_t(point.y - rect.height / 2);
    } else {
        rect.x = int16_t(right ? point.x - rect.width : point.x);
        rect.y = int16_t(bottom ? point.y - rect.height : point.y);
    }
    ApplyRectangle(context, effective, rect);
}

namespace {

ZtRectangle Resized(ZtRectangle rect, bool width, uint16_t value, bool locked)
{
    // A size of 0 is raised to 1, so these setters cannot make a rectangle without area.
    uint16_t size = std::max<uint16_t>(value, 1);
    // Shrinking width 100 at x 10 to 40 moves x by 30 to 40, and the centre stays at 60. Growing
    // it to 103 shifts -3 to -2, so x becomes 8, where a division would give 9.
    if (width) {
        // The centre stays: the difference shifted right by one bit, rounding towards minus infinity.
        if (!locked) rect.x = int16_t(rect.x + ((int32_t(rect.width) - int32_t(size)) >> 1));
        rect.width = size;
    } else {
        if (!locked) rect.y = int16_t(rect.y + ((int32_t(rect.height) - int32_t(size)) >> 1));
        rect.height = size;
    }
    return rect;
}

} // namespace

void ZtObject::SetRectangle(ZtExecContext& context, ZtRectangle rect)
{
    ApplyRectangle(context, false, rect);
}

void ZtObject::SetEffectiveRectangle(ZtExecContext& context, ZtRectangle rect)
{
    ApplyRectangle(context, true, rect);
}

void ZtObject::SetWidth(ZtExecContext& context, uint16_t width)
{
    ApplyRectangle(context, false, Resized(GetRectangle(false), true, width, (m_flags & kLockLocationFlag) != 0));
}

// Resizes the rectangle as shown, including the step that keeps its centre, and leaves it to
// ApplyRectangle to turn the result into the stored one.
void ZtObject::SetEffectiveWidth(ZtExecContext& context, uint16_t width)
{
    ApplyRectangle(context, true, Resized(GetRectangle(true), true, width, (m_flags & kLockLocationFlag) != 0));
}

void ZtObject::SetHeight(ZtExecContext& context, uint16_t height)
{
    ApplyRectangle(context, false,
                   Resized(GetRectangle(false), false, height, (m_flags & kLockLocationFlag) != 0));
}

void ZtObject::SetEffectiveHeight(ZtExecContext& context, uint16_t height)
{
    ApplyRectangle(context, true, Resized(GetRectangle(true), false, height, (m_flags & kLockLocationFlag) != 0));
}

void ZtObject::GetLockLocation(ZtExecContext&, bool& r_locked)
{
    r_locked = (m_flags & kLockLocationFlag) != 0;
}

void ZtObject::SetLockLocation(ZtExecContext&, bool locked)
{
    // Redraws only when the bit really changed; setting the same state again costs nothing.
    if (ChangeFlags(kLockLocationFlag, locked)) RedrawStep();
}

void ZtObject::ApplyRectangle(ZtExecContext&, bool effective, ZtRectangle rect)
{
    if (effective) {
        // The requested rectangle is in shown terms, so the present difference between stored and
        // shown is added to it. With a stored width of 100 shown as 110, asking for 120 stores
        // 110. This assumes the difference stays the same across the change.
        ZtRectangle plain = GetRectangle(false);
        ZtRectangle shown = GetRectangle(true);
        rect.x = int16_t(rect.x + (plain.x - shown.x));
        rect.y = int16_t(rect.y + (plain.y - shown.y));
        rect.width = uint16_t(rect.width + (plain.width - shown.width));
        rect.height = uint16_t(rect.height + (plain.height - shown.height));
    }
    ZtRectangle old = m_rectangle;
    // An unchanged rectangle ends here, with no redraw, no group update and no mouse move.
    if (rect.x == old.x && rect.y == old.y && rect.width == old.width && rect.height == old.height) return;

    // Moving in or out from under the mouse owes the card a mouse move, which sends the enter and
    // leave messages.
    ZtStack* stack = GetStack();
    bool mouse_move = false;
    ZtCard* mouse_card = nullptr;
    // The mouse matters only to an open object whose stack is the one the mouse is in. The test
    // runs before SetRect, so the object that has the mouse is the one from before the move.
    if (m_open_count != 0 && stack != nullptr && stack == g_mouseStack) {
        bool was_inside = ZtUtilRectContainsPoint(old, g_mousePosition.x, g_mousePosition.y);
        bool now_inside = ZtUtilRectContainsPoint(rect, g_mousePosition.x, g_mousePosition.y);
        mouse_card = stack->GetCard();
        if (was_inside != now_inside && mouse_card != nullptr) {
            ZtControl* focused = mouse_card->GetMouseObject();
            // Moving in is always felt; moving out only by the object that has the mouse.
            mouse_move = now_inside || (focused != nullptr && IsOrContains(focused));
        }
    }

    if (GetType() < kZtChunkTypeGroup) {
        SetRect(rect);
    } else {
        ZtControl* control = static_cast<ZtControl*>(this);
        // Has to be read before SetRect, because afterwards the area the control is leaving could
        // no longer be asked for.
        ZtRectangle old_area = control->GetEffectiveRect();
        SetRect(rect);
        control->LayerRedrawOldRect(old_area);
        // An enclosing group that sizes itself to its children follows.
        UpdateParentGroupRect(true);
    }
    // Comes last, so the card looks for the object under the mouse with the new rectangle and the
    // resized group in place. mouse_move is set only where mouse_card was found, so no null test
    // is needed.
    if (mouse_move) mouse_card->MouseMove(g_mousePosition.x, g_mousePosition.y);
}
