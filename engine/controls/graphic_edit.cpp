// The graphic's edit tools: handles on the vertices of the point list, or on the three points of a
// gradient, that the mouse drags; and the "editmode" setter that makes them.

#include <algorithm>

#include "engine/controls/graphic.h"
#include "engine/core/engine_names.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/render/drawing_context.h"

namespace {

constexpr uint8_t kShiftKey = 0x01;

// The handle square centred on a point; a break marker's is empty.
ZtRectangle HandleRect(ZtPoint point)
{
    // Zero width is the sign of a break marker: InHandle and the point tool's Draw both test for
    // it, so a marker can be neither grabbed nor painted.
    if (ZtPointIsBreak(point)) return {kZtPointBreakCoordinate, 0, 0, 0};
    int32_t size = kZtControlHandleSize;
    // Subtracting half the size from a point near -32768 would wrap when narrowed to 16 bits, so
    // the corner is clamped first. With a size of 8, a point at x 100 gets a left edge of 96.
    return {int16_t(std::clamp(point.x - size / 2, -32768, 32767)),
            int16_t(std::clamp(point.y - size / 2, -32768, 32767)), uint16_t(size), uint16_t(size)};
}

bool InHandle(ZtPoint point, int32_t x, int32_t y)
{
    ZtRectangle handle = HandleRect(point);
    return handle.width != 0 && ZtUtilRectContainsPoint(handle, x, y);
}

// Without a screen Shift counts as not held.
bool ShiftHeld()
{
    return g_screen != nullptr && (g_screen->QueryModifiers() & kShiftKey) != 0;
}

// Sets up the context for both tools' Draw methods. Each of them sets the quality back to 0 when
// it is done; the other attributes stay as set here.
void BeginHandles(ZtDrawingContext* context, bool antialiased)
{
    context->SetOpacity(255);
    context->SetFunction(kZtInkSrcCopy);
    context->SetFillStyle(kZtFillStyleSolid, nullptr, 0, 0);
    context->SetLineAttributes(1, kZtLineStyleSolid, kZtCapButt, kZtJoinBevel);
    context->SetQuality(antialiased ? uint32_t(kZtQualityAntialiased) : 0u);
}

// Takes 64 bits so that a pointer position minus a grab offset cannot overflow before it is
// clamped.
int16_t Clamp16(int64_t value)
{
    return int16_t(std::clamp<int64_t>(value, -32768, 32767));
}

} // namespace

// Moves the vertices of the graphic's point list; the first point of a closed subpath moves with
// its last.
class ZtGraphicPointEditTool : public ZtGraphicEditTool
{
public:
    explicit ZtGraphicPointEditTool(ZtGraphic* graphic) : m_graphic(graphic) {}

    // HitTest returns the lowest matching index, so a press on the shared vertex of a closed
    // subpath finds its first point and not its last. That is why only the start of a subpath is
    // checked for a twin.
    bool MouseDown(int32_t x, int32_t y, uint16_t) override
    {
        int32_t index = HitTest(x, y);
        if (index < 0) return false;
        const ZtPoint* points = m_graphic->m_points;
        uint32_t count = m_graphic->m_point_count;
        m_grabbed = index;
        m_twin = -1;
        // Keeps the distance from pointer to vertex so that the vertex does not jump to the
        // pointer. Pressing at x 103 on a vertex at 100 stores 3, and a move to 110 then puts the
        // vertex at 107.
        m_offset_x = x - points[index].x;
        m_offset_y = y - points[index].y;
        if (index == 0 || ZtPointIsBreak(points[index - 1])) {
            // Walks to the last point before the next break or the end of the list. With points 0
            // to 3, where 0 and 3 coincide, a press on point 0 makes 3 the grabbed point and 0 the
            // twin.
            uint32_t last = uint32_t(index);
            while (last + 1 < count && !ZtPointIsBreak(points[last + 1]))
                last++;
            if (last != uint32_t(index) && points[last].x == points[index].x &&
                points[last].y == points[index].y) {
                m_twin = index;
                m_grabbed = int32_t(last);
            }
        }
        return true;
    }
    bool MouseMove(int32_t x, int32_t y) override
    {
        // With nothing grabbed, the result tells whether the pointer is over a handle;
        // ZtGraphic::MouseMove then treats the move as dealt with and does not pass it to
        // ZtControl.
        if (m_grabbed < 0) return HitTest(x, y) >= 0;
        int16_t px = Clamp16(int64_t(x) - m_offset_x), py = Clamp16(int64_t(y) - m_offset_y);
        // The last argument is true only on the final SetPoint call of a move: this one when there
        // is no twin, otherwise the next.
        m_graphic->SetPoint(uint32_t(m_grabbed), px, py, m_twin < 0);
        if (m_twin >= 0) m_graphic->SetPoint(uint32_t(m_twin), px, py, true);
        return true;
    }
    bool MouseUp(int32_t, int32_t, uint16_t) override
    {
        bool dragging = m_grabbed >= 0;
        // Both indices go back to -1, so later moves only test for hovering.
        m_grabbed = m_twin = -1;
        return dragging;
    }
    void Draw(ZtDrawingContext* context) override
    {
        uint32_t count = m_graphic->m_point_count;
        if (count == 0) return;
        BeginHandles(context, m_graphic->IsAntialiased());
        context->SetForeground(&g_selectionColor);
        for (uint32_t i = 0; i < count; ++i) {
            ZtRectangle handle = HandleRect(m_graphic->m_points[i]);
            if (handle.width != 0) context->FillArc(handle, 0, 360, false);
        }
        context->SetQuality(0);
    }
    int32_t HitTest(int32_t x, int32_t y) override
    {
        for (uint32_t i = 0; i < m_graphic->m_point_count; ++i)
            if (InHandle(m_graphic->m_points[i], x, y)) return int32_t(i);
        return -1;
    }
    ZtRectangle GetHandlesRect() override
    {
        ZtRectangle rect = {0, 0, 0, 0};
        for (uint32_t i = 0; i < m_graphic->m_point_count; ++i)
            rect = ZtUtilRectUnion(rect, HandleRect(m_graphic->m_points[i]));
        return rect;
    }
    // There is no shape besides the handles, so this is the same empty rectangle that the gradient
    // tool gives when it has no gradient.
    ZtRectangle GetShapeRect() override { return {kZtPointBreakCoordinate, kZtPointBreakCoordinate, 0, 0}; }
    uint32_t GetMode() const override { return kZtGraphicEditModePolygon; }

private:
    ZtGraphic* m_graphic;
    // Index of the dragged vertex, or -1 when no drag is in progress.
    int32_t m_grabbed = -1;
    // First point of a closed subpath while its last is dragged, otherwise -1.
    int32_t m_twin = -1;
    int32_t m_offset_x = 0;
    int32_t m_offset_y = 0;
};

// Moves the from, to and via points of one gradient of the graphic.
class ZtGraphicGradientEditTool : public ZtGraphicEditTool
{
public:
    // The gradient is kept by pointer, so a drag writes straight into the graphic's own gradient.
    ZtGraphicGradientEditTool(uint32_t mode, ZtGraphic* graphic, ZtGradientFill* gradient)
        : m_mode(mode), m_graphic(graphic), m_gradient(gradient)
    {}

    bool MouseDown(int32_t x, int32_t y, uint16_t) override
    {
        if (m_gradient == nullptr) return false;
        m_graphic->MarkChanged();
        m_grabbed = HitTest(x, y);
        if (m_grabbed < 0) return false;
        if (m_grabbed == 1) {
            // The drag turns and scales via with to, from the pair as it was at the press.
            ZtGradientFillInvalidateRelativeCopy(m_gradient);
            m_start_to = m_gradient->to;
            m_start_via = m_gradient->via;
        }
        ZtPoint point = Point(m_grabbed);
        m_offset_x = x - point.x;
        m_offset_y = y - point.y;
        return true;
    }
    bool MouseMove(int32_t x, int32_t y) override
    {
        if (m_grabbed < 0) return HitTest(x, y) >= 0;
        // Taken before any point changes, because the redraw at the end needs the area as it was.
        ZtRectangle old = m_graphic->GetEffectiveRect();
        ZtPoint p = {Clamp16(int64_t(x) - m_offset_x), Clamp16(int64_t(y) - m_offset_y)};
        ZtGradientFill& g = *m_gradient;
        bool shift = ShiftHeld();
        switch (m_grabbed) {
        case 0: {
            // The shift is worked out before from is overwritten. Plain dragging carries to and
            // via along, so the gradient keeps its size and angle; with Shift held only from
            // moves.
            int32_t dx = p.x - g.from.x, dy = p.y - g.from.y;
            g.from = p;
            if (!shift) {
                g.to = {Clamp16(g.to.x + dx), Clamp16(g.to.y + dy)};
                g.via = {Clamp16(g.via.x + dx), Clamp16(g.via.y + dy)};
            }
            break;
        }
        case 1: {
            g.to = p;
            // With Shift held, to moves alone. Renewing the start pair lets the drag go on from
            // the present geometry, without a jump in via, if Shift is let go midway.
            if (shift) {
                m_start_to = g.to;
                m_start_via = g.via;
                break;
            }
            // Applies to via the turn and scale that take the old to into the new one, all
            // relative to from. With from (0,0), start to (10,0) and start via (0,10), dragging to
            // to (0,20) gives n 100, c 0 and k 200, so via becomes (-20,0): a quarter turn at
            // double length. The products need 64 bits.
            int64_t ux = m_start_to.x - g.from.x, uy = m_start_to.y - g.from.y;
            int64_t wx = g.to.x - g.from.x, wy = g.to.y - g.from.y;
            int64_t sx = m_start_via.x - g.from.x, sy = m_start_via.y - g.from.y;
            int64_t n = ux * ux + uy * uy;
            // n is zero when to lay on from at the start; no turn or scale can be derived then,
            // and via stays put.
            if (n > 0) {
                int64_t c = wx * ux + wy * uy, k = wy * ux - wx * uy;
                g.via = {Clamp16(g.from.x + (c * sx - k * sy) / n),
                         Clamp16(g.from.y + (c * sy + k * sx) / n)};
            }
            break;
        }
        default:
            g.via = p;
            break;
        }
        // The points were written directly, so the relative copy has to be invalidated before the
        // redraw.
        ZtGradientFillInvalidateRelativeCopy(m_gradient);
        m_graphic->LayerRedrawOldRect(old);
        m_graphic->MessageWithTwoNumbers(g_nameMouseMove, x, y);
        return true;
    }
    bool MouseUp(int32_t, int32_t, uint16_t) override
    {
        m_graphic->MarkChanged();
        bool dragging = m_grabbed >= 0;
        m_grabbed = -1;
        return dragging;
    }
    void Draw(ZtDrawingContext* context) override
    {
        if (m_gradient == nullptr) return;
        BeginHandles(context, m_graphic->IsAntialiased());
        const ZtGradientFill& g = *m_gradient;
        // The lines come first so that the handles lie on top of them.
        context->SetForeground(context->GetBlack());
        context->DrawLine(g.from.x, g.from.y, g.to.x, g.to.y);
        context->DrawLine(g.from.x, g.from.y, g.via.x, g.via.y);
        context->SetForeground(&g_selectionColor);
        for (ZtPoint point : {g.from, g.to, g.via})
            context->FillArc(HandleRect(point), 0, 360, false);
        context->SetQuality(0);
    }
    int32_t HitTest(int32_t x, int32_t y) override
    {
        if (m_gradient == nullptr) return -1;
        // Runs against the order in which Draw paints, so where handles overlap the one on top is
        // grabbed.
        for (int32_t handle : {2, 1, 0})
            if (InHandle(Point(handle), x, y)) return handle;
        return -1;
    }
    ZtRectangle GetHandlesRect() override
    {
        if (m_gradient == nullptr) return {0, 0, 0, 0};
        ZtRectangle rect = {0, 0, 0, 0};
        for (int32_t handle : {0, 1, 2})
            rect = ZtUtilRectUnion(rect, HandleRect(Point(handle)));
        return rect;
    }
    ZtRectangle GetShapeRect() override
    {
        if (m_gradient == nullptr) return {kZtPointBreakCoordinate, kZtPointBreakCoordinate, 0, 0};
        ZtPoint points[3] = {m_gradient->from, m_gradient->to, m_gradient->via};
        int32_t min_x, min_y, max_x, max_y;
        ZtGraphic::GetPointsBounds(points, 3, min_x, min_y, max_x, max_y);
        return {int16_t(min_x), int16_t(min_y), uint16_t(max_x - min_x), uint16_t(max_y - min_y)};
    }
    uint32_t GetMode() const override { return m_mode; }

private:
    // Handles are numbered 0 for from, 1 for to and 2 for via. The gradient is not checked here,
    // so callers must rule out null first.
    ZtPoint Point(int32_t handle) const
    {
        return handle == 0 ? m_gradient->from : handle == 1 ? m_gradient->to : m_gradient->via;
    }

    uint32_t m_mode;
    ZtGraphic* m_graphic;
    ZtGradientFill* m_gradient;
    // Number of the dragged handle, or -1. It becomes non-negative only after MouseDown has found
    // a gradient, which is why MouseMove can use the gradient unchecked.
    int32_t m_grabbed = -1;
    int32_t m_offset_x = 0;
    int32_t m_offset_y = 0;
    // The reference pair from which MouseMove computes via while to is dragged. Starting from it
    // on each move, and not from the last result, keeps rounding errors from adding up.
    ZtPoint m_start_to = {0, 0};
    ZtPoint m_start_via = {0, 0};
};

// Asking for the current mode keeps the existing tool, along with any drag in progress. A gradient
// mode without its gradient makes no tool.
void ZtGraphic::SetEditMode(ZtExecContext&, int32_t mode)
{
    uint32_t current = m_edit_tool != nullptr ? m_edit_tool->GetMode() : kZtGraphicEditModeNone;
    if (uint32_t(mode) == current) return;
    ZtRectangle old = GetEffectiveRect();
    // The old tool goes before a new one is made, so a graphic has at most one.
    DestroyEditTool();
    switch (mode) {
    case kZtGraphicEditModeFillGradient:
        if (m_fill_gradient != nullptr)
            m_edit_tool = new (std::nothrow) ZtGraphicGradientEditTool(uint32_t(mode), this, m_fill_gradient);
        break;
    case kZtGraphicEditModeStrokeGradient:
        if (m_stroke_gradient != nullptr)
            m_edit_tool =
                new (std::nothrow) ZtGraphicGradientEditTool(uint32_t(mode), this, m_stroke_gradient);
        break;
    case kZtGraphicEditModePolygon:
        m_edit_tool = new (std::nothrow) ZtGraphicPointEditTool(this);
        break;
    // Other values, among them the mode for no editing, just leave the graphic without a tool.
    default:
        break;
    }
    LayerRedrawOldRect(old);
}
