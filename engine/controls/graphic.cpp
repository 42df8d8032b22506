// The graphic's data and life cycle: construction with its defaults, copies, destruction, the
// style bits as values, the label, the point lists and the colour setters that give up a gradient.

#include "engine/controls/graphic.h"

#include <cstring>
#include <new>

#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"

// A graphic holds its heap data alone: point lists, dashes, two gradients and an edit tool, with
// only the label shared by reference count. Copying duplicates the lists and gradients but not the
// edit tool or the resize cache, and the destructor frees everything. Functions that replace a
// list build the new one before freeing the old, so a failed allocation leaves the graphic
// unchanged. Changing the main points also discards the resize cache, and setting a flat colour or
// pattern first drops the gradient on the same side.
ZtGraphic* g_templateGraphic = nullptr;

// An empty list succeeds with a null copy, so callers take the count from the pointer and not from
// what they asked for. False means that memory ran out, and r_copy is then null too.
bool ZtGraphicCopyPoints(const ZtPoint* points, uint32_t count, ZtPoint*& r_copy)
{
    r_copy = nullptr;
    if (count == 0 || points == nullptr) return true;
    ZtPoint* copy = nullptr;
    if (!ZtMemoryNewArray(count, copy)) return false;
    std::memcpy(copy, points, sizeof(ZtPoint) * count);
    r_copy = copy;
    return true;
}

namespace {

// The copy constructor cannot fail; a list that cannot be copied is left empty.
ZtPoint* DuplicatePoints(const ZtPoint* points, uint16_t count, uint16_t& r_count)
{
    ZtPoint* copy = nullptr;
    if (!ZtGraphicCopyPoints(points, count, copy)) {
        // A constructor has no way to report failure, so the pending error is taken and released
        // here rather than surfacing in unrelated code later.
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        r_count = 0;
        return nullptr;
    }
    r_count = copy != nullptr ? count : 0;
    return copy;
}

} // namespace

ZtGraphic::ZtGraphic()
{
    ChangeFlags(kZtGraphicFlagShowBorder | kZtGraphicFlagFilled | kZtObjectFlagTraversal, false);
    ChangeFlags(kZtGraphicFlagStyleMask, false);
    SetFlag(kZtGraphicFlagLabelCentered | kZtGraphicFlagRoundCaps | kZtGraphicFlagAntialiased, true);
    // The setter clears the whole fill rule field before setting one value, so no earlier bits can
    // mix with it.
    SetFillRule(kZtGraphicFillRuleNone);
    m_label = ZtRetain(kZtEmptyString);
}

ZtGraphic::ZtGraphic(const ZtGraphic& source)
    : ZtControl(source), m_line_size(source.m_line_size), m_angle(source.m_angle),
      m_start_angle(source.m_start_angle), m_arc_angle(source.m_arc_angle),
      m_round_radius(source.m_round_radius), m_arrow_size(source.m_arrow_size),
      m_poly_sides(source.m_poly_sides), m_marker_line_size(source.m_marker_line_size),
      m_label(ZtRetain(source.m_label)), m_miter_limit(source.m_miter_limit)
{
    if (source.m_dash_count != 0) {
        uint8_t* dashes = nullptr;
        if (ZtMemoryNewArray(source.m_dash_count, dashes)) {
            std::memcpy(dashes, source.m_dashes, source.m_dash_count);
            m_dashes = dashes;
            m_dash_count = source.m_dash_count;
        } else {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            // The flag must agree with the list: a copy left without dashes may not claim to have
            // them.
            SetFlag(kZtGraphicFlagHasDashes, false);
        }
    }
    m_points = DuplicatePoints(source.m_points, source.m_point_count, m_point_count);
    m_marker_points = DuplicatePoints(source.m_marker_points, source.m_marker_count, m_marker_count);
    // These are deep copies, because each graphic's destructor frees its own records and ramps.
    m_fill_gradient = ZtGradientFillCopy(source.m_fill_gradient);
    m_stroke_gradient = ZtGradientFillCopy(source.m_stroke_gradient);
    // A copy taken while the source is being drawn or pressed must not start in the middle of that
    // interaction.
    SetState(uint32_t(kZtGraphicStateDrawing) | uint32_t(kZtControlStateButtonDown), false);
}

ZtGraphic::~ZtGraphic()
{
    // Closing comes first, while the lists, gradients and tool still exist. The loop ends only
    // when the open count reaches zero, so each Close has to lower it.
    while (GetOpenCount() != 0)
        Close();
    ZtMemoryDeleteArray(m_dashes);
    ZtMemoryDeleteArray(m_regular_points);
    ZtMemoryDeleteArray(m_points);
    ZtMemoryDeleteArray(m_marker_points);
    ZtMemoryDeleteArray(m_resize_points);
    ZtValueRelease(m_label);
    ZtGradientFillFree(m_fill_gradient);
    ZtGradientFillFree(m_stroke_gradient);
    delete m_edit_tool;
}

// Returns null when the graphic cannot be allocated. A new id comes from the owner's stack, or
// from this graphic's stack when no owner is given; if there is no stack, the copy keeps the id it
// was constructed with.
ZtControl* ZtGraphic::Clone(bool new_ids, ZtObject* owner, uint32_t)
{
    ZtGraphic* copy = new (std::nothrow) ZtGraphic(*this);
    if (copy == nullptr) return nullptr;
    if (owner != nullptr) copy->SetOwner(owner);
    if (new_ids) {
        ZtStack* stack = owner != nullptr ? owner->GetStack() : GetStack();
        if (stack != nullptr) copy->StoreId(stack->NewId());
    }
    return copy;
}

// ---- Flags as values.

uint16_t ZtGraphic::GetCapStyle() const
{
    uint32_t flags = GetFlags();
    // Round wins if both bits are set, and neither bit means butt.
    if ((flags & kZtGraphicFlagRoundCaps) != 0) return kZtGraphicCapRound;
    if ((flags & kZtGraphicFlagSquareCaps) != 0) return kZtGraphicCapSquare;
    return kZtGraphicCapButt;
}

void ZtGraphic::SetCapStyle(uint16_t cap)
{
    if (cap < kZtGraphicCapButt || cap > kZtGraphicCapSquare) return;
    // Both bits are written each time, so choosing butt clears both and round never stays set
    // beside square.
    SetFlag(kZtGraphicFlagRoundCaps, cap == kZtGraphicCapRound);
    SetFlag(kZtGraphicFlagSquareCaps, cap == kZtGraphicCapSquare);
}

uint32_t ZtGraphic::GetJoinStyle() const
{
    switch (GetFlags() & kZtGraphicFlagJoinMask) {
    case kZtGraphicFlagJoinMiter:
        return kZtGraphicJoinMiter;
    case kZtGraphicFlagJoinBevel:
        return kZtGraphicJoinBevel;
    default:
        return kZtGraphicJoinRound;
    }
}

void ZtGraphic::SetJoinStyle(uint32_t join)
{
    // Indexed by the join value, so the order here must follow the join constants.
    static const uint32_t kBits[] = {kZtGraphicFlagJoinRound, kZtGraphicFlagJoinMiter,
                                     kZtGraphicFlagJoinBevel};
    if (join > kZtGraphicJoinBevel) return;
    // The field is cleared first, since setting a value over the old one would merge their bits.
    SetFlag(kZtGraphicFlagJoinMask, false);
    SetFlag(kBits[join], true);
}

uint32_t ZtGraphic::GetFillRule() const
{
    switch (GetFlags() & kZtGraphicFlagFillRuleMask) {
    case kZtGraphicFlagFillRuleNonZero:
        return kZtGraphicFillRuleNonZero;
    case kZtGraphicFlagFillRuleEvenOdd:
        return kZtGraphicFillRuleEvenOdd;
    // Any combination of bits that is not one of the two rules also reads as none.
    default:
        return kZtGraphicFillRuleNone;
    }
}

void ZtGraphic::SetFillRule(uint32_t rule)
{
    static const uint32_t kBits[] = {kZtGraphicFlagFillRuleNone, kZtGraphicFlagFillRuleNonZero,
                                     kZtGraphicFlagFillRuleEvenOdd};
    if (rule > kZtGraphicFillRuleEvenOdd) return;
    SetFlag(kZtGraphicFlagFillRuleMask, false);
    SetFlag(kBits[rule], true);
}

// The text is returned with a reference that the caller must release. An empty label counts as no
// label, and the result is true either way.
bool ZtGraphic::GetLabelOrName(ZtStringRef& r_text) const
{
    if (m_label != nullptr && !ZtStringIsEmpty(m_label)) {
        r_text = ZtRetain(m_label);
        return true;
    }
    r_text = ZtRetain(ZtNameGetString(GetName()));
    return true;
}

// ---- Lists.

void ZtGraphic::FreeResizeCache()
{
    ZtMemoryDeleteArray(m_resize_points);
    m_resize_points = nullptr;
    m_resize_count = 0;
}

bool ZtGraphic::ReplacePoints(const ZtPoint* points, uint32_t count)
{
    // The count is stored in 16 bits, so a list of 70000 points keeps its first 65535.
    if (count > 65535) count = 65535;
    ZtPoint* copy = nullptr;
    if (!ZtGraphicCopyPoints(points, count, copy)) return false;
    // The old list goes only after the copy is made, so `points` may even point into it.
    ZtMemoryDeleteArray(m_points);
    m_points = copy;
    m_point_count = copy != nullptr ? uint16_t(count) : 0;
    m_point_capacity = m_point_count;
    FreeResizeCache();
    return true;
}

bool ZtGraphic::ReplaceMarkerPoints(const ZtPoint* points, uint32_t count)
{
    if (count > 65535) count = 65535;
    ZtPoint* copy = nullptr;
    if (!ZtGraphicCopyPoints(points, count, copy)) return false;
    ZtMemoryDeleteArray(m_marker_points);
    m_marker_points = copy;
    m_marker_count = copy != nullptr ? uint16_t(count) : 0;
    return true;
}

// Appends the first point to each polygon that does not end on it; polygons are separated by break
// points. A, B, C, break, D, E, F has count 7 and extra 2, and becomes the 9 entries A, B, C, A,
// break, D, E, F, D. False means only that memory ran out.
bool ZtGraphic::ClosePolygons(ZtPoint*& x_points, uint16_t& x_count)
{
    if (GetStyle() != kZtGraphicStylePolygon || x_count < 2 || x_points == nullptr) return true;
    uint32_t count = x_count;
    // A break at the end stays the last entry.
    bool trailing_break = ZtPointIsBreak(x_points[count - 1]);
    if (trailing_break) count--;
    uint32_t extra = 0;
    for (uint32_t start = 0; start < count;) {
        uint32_t end = start;
        while (end < count && !ZtPointIsBreak(x_points[end]))
            end++;
        // Two breaks in a row give an empty run, which is skipped, and a single point equals
        // itself and gains nothing. The second pass repeats this test exactly, because the array
        // is sized from this count.
        if (end > start &&
            (x_points[end - 1].x != x_points[start].x || x_points[end - 1].y != x_points[start].y))
            extra++;
        start = end + 1;
    }
    if (extra == 0) return true;
    uint32_t total = count + extra + (trailing_break ? 1 : 0);
    // A result too long for the 16-bit count leaves the polygons open and still reports success.
    if (total > 65535) return true;
    ZtPoint* closed = nullptr;
    if (!ZtMemoryNewArray(total, closed)) return false;
    uint32_t out = 0;
    for (uint32_t start = 0; start < count;) {
        uint32_t end = start;
        while (end < count && !ZtPointIsBreak(x_points[end]))
            closed[out++] = x_points[end++];
        if (end > start &&
            (x_points[end - 1].x != x_points[start].x || x_points[end - 1].y != x_points[start].y))
            closed[out++] = x_points[start];
        // Only a break inside the counted range is copied here; the last polygon runs to the end
        // of the range and has none.
        if (end < count) closed[out++] = x_points[end];
        start = end + 1;
    }
    if (trailing_break) closed[out++] = {kZtPointBreakCoordinate, kZtPointBreakCoordinate};
    ZtMemoryDeleteArray(x_points);
    x_points = closed;
    x_count = uint16_t(out);
    FreeResizeCache();
    return true;
}

// ---- Colours.

void ZtGraphic::SetForeColor(ZtExecContext& context, void* color)
{
    DropGradient(true);
    ZtControl::SetForeColor(context, color);
}

void ZtGraphic::SetBackColor(ZtExecContext& context, void* color)
{
    DropGradient(false);
    ZtControl::SetBackColor(context, color);
}

void ZtGraphic::SetForePattern(ZtExecContext& context, const uint32_t* pattern)
{
    DropGradient(true);
    ZtControl::SetForePattern(context, pattern);
}

void ZtGraphic::SetBackPattern(ZtExecContext& context, const uint32_t* pattern)
{
    DropGradient(false);
    ZtControl::SetBackPattern(context, pattern);
}

// `stroke` selects the gradient behind the fore colour and pattern, otherwise the one behind the
// back colour and pattern. A tool in another mode is left alone.
void ZtGraphic::DropGradient(bool stroke)
{
    ZtGradientFill*& slot = stroke ? m_stroke_gradient : m_fill_gradient;
    if (slot == nullptr) return;
    // A gradient tool must not outlive the record it edits.
    uint32_t mode = stroke ? kZtGraphicEditModeStrokeGradient : kZtGraphicEditModeFillGradient;
    if (m_edit_tool != nullptr && m_edit_tool->GetMode() == mode) DestroyEditTool();
    ZtGradientFillFree(slot);
    slot = nullptr;
}

void ZtGraphic::DestroyEditTool()
{
    delete m_edit_tool;
    // Cleared so that the destructor does not delete the tool a second time.
    m_edit_tool = nullptr;
}
