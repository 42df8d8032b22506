// The accessors behind the graphic property table: stroke and fill settings, angles, arrows,
// markers, style, label, gradients, dashes and the point lists.

#include <algorithm>
#include <cmath>

#include "engine/controls/graphic.h"
#include "engine/core/geometry.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"

namespace {

// Reads and writes a graphic's drawing settings for scripts. Nearly all setters follow one order:
// take the effective rectangle, change the field or flag, recompute the graphic's rectangle where
// the setting affects it, then redraw from the old rectangle. Turning a fill on, or replacing
// points while it is on, also closes the polygons; if that fails, the pending error is dropped and
// the context gets an error status. Both gradients share one getter and one setter chosen by a
// stroke flag, and point lists are handed out as arrays of the caller's own.
constexpr uint32_t kErrorBadDash = 233;

bool SameRect(ZtRectangle a, ZtRectangle b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Takes the pending error, if there is one, and releases it. It is used where a failure is
// reported through the context's status instead.
void DropError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// A copy of `points` for a counted getter; an empty list gives none.
void GivePoints(ZtExecContext& context, const ZtPoint* points, uint32_t count, uint32_t& r_count,
                ZtPoint*& r_points)
{
    r_count = 0;
    r_points = nullptr;
    // A successful copy may still be null for an empty list, which is why the count below follows
    // the pointer and not the argument.
    if (!ZtGraphicCopyPoints(points, count, r_points)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    r_count = r_points != nullptr ? count : 0;
}

} // namespace

// Every setter's end: a moved or resized rectangle moves the owning group's; the graphic redraws
// from the area it had.
void ZtGraphic::RedrawFrom(ZtRectangle old_rect)
{
    // The current rectangle is compared with the one passed in, so a setter must read `old_rect`
    // before its change and finish RecomputeRect before it calls this. Otherwise the group would
    // not learn that the graphic moved or grew.
    if (!SameRect(old_rect, GetEffectiveRect())) UpdateParentGroupRect(true);
    LayerRedrawOldRect(old_rect);
}

void ZtGraphic::GetAntialiased(ZtExecContext&, bool& r_on)
{
    r_on = IsAntialiased();
}

void ZtGraphic::SetAntialiased(ZtExecContext&, bool on)
{
    ZtRectangle old = GetEffectiveRect();
    // ChangeFlags answers whether the flag really changed, so setting the same value again draws
    // nothing.
    if (ChangeFlags(kZtGraphicFlagAntialiased, on)) RedrawFrom(old);
}

void ZtGraphic::GetFillRuleProperty(ZtExecContext&, int32_t& r_rule)
{
    r_rule = int32_t(GetFillRule());
}

void ZtGraphic::SetFillRuleProperty(ZtExecContext&, int32_t rule)
{
    if (uint32_t(rule) == GetFillRule()) return;
    ZtRectangle old = GetEffectiveRect();
    SetFillRule(uint32_t(rule));
    RedrawFrom(old);
}

void ZtGraphic::GetEditMode(ZtExecContext&, int32_t& r_mode)
{
    // Without an edit tool there is no mode to ask for, and "none" is reported.
    r_mode = m_edit_tool != nullptr ? int32_t(m_edit_tool->GetMode()) : int32_t(kZtGraphicEditModeNone);
}

void ZtGraphic::GetCapStyleProperty(ZtExecContext&, int32_t& r_cap)
{
    r_cap = GetCapStyle();
}

void ZtGraphic::SetCapStyleProperty(ZtExecContext&, int32_t cap)
{
    if (cap == GetCapStyle()) return;
    ZtRectangle old = GetEffectiveRect();
    SetCapStyle(uint16_t(cap));
    // Comes before RedrawFrom, which compares the new effective rectangle with the old one to
    // decide whether the group must follow.
    RecomputeRect();
    RedrawFrom(old);
}

void ZtGraphic::GetJoinStyleProperty(ZtExecContext&, int32_t& r_join)
{
    r_join = int32_t(GetJoinStyle());
}

void ZtGraphic::SetJoinStyleProperty(ZtExecContext&, int32_t join)
{
    if (uint32_t(join) == GetJoinStyle()) return;
    ZtRectangle old = GetEffectiveRect();
    SetJoinStyle(uint32_t(join));
    RecomputeRect();
    RedrawFrom(old);
}

void ZtGraphic::GetMiterLimitProperty(ZtExecContext&, double& r_limit)
{
    r_limit = m_miter_limit;
}

void ZtGraphic::SetMiterLimitProperty(ZtExecContext&, double limit)
{
    // Not a number counts as the lowest limit.
    if (!(limit >= 1)) limit = 1;
    // The cap lies just under the largest float, so a huge or infinite double becomes a finite
    // limit.
    float value = float(std::min<double>(limit, 3.0e38));
    // Compared after the narrowing, so two doubles that round to the same float count as no
    // change.
    if (value == m_miter_limit) return;
    ZtRectangle old = GetEffectiveRect();
    m_miter_limit = value;
    RecomputeRect();
    RedrawFrom(old);
}

void ZtGraphic::GetLineSizeProperty(ZtExecContext&, int16_t& r_size)
{
    r_size = int16_t(m_line_size);
}

void ZtGraphic::SetLineSizeProperty(ZtExecContext&, int16_t size)
{
    ZtRectangle old = GetEffectiveRect();
    m_line_size = uint16_t(size);
    RecomputeRect();
    FreeRegularPoints();
    RedrawFrom(old);
}

void ZtGraphic::GetPolySidesProperty(ZtExecContext&, int16_t& r_sides)
{
    r_sides = int16_t(m_poly_sides);
}

void ZtGraphic::SetPolySidesProperty(ZtExecContext&, int16_t sides)
{
    ZtRectangle old = GetEffectiveRect();
    // Fewer than three sides make no polygon, so 2, 0 or -5 are stored as 3.
    m_poly_sides = uint16_t(std::max<int32_t>(sides, 3));
    FreeRegularPoints();
    RedrawFrom(old);
}

void ZtGraphic::GetAngleProperty(ZtExecContext&, int16_t& r_angle)
{
    // The same property reads a different field for an oval, where it means the start angle;
    // SetAngleProperty makes the same choice.
    r_angle = int16_t(GetStyle() == kZtGraphicStyleOval ? m_start_angle : m_angle);
}

void ZtGraphic::SetAngleProperty(ZtExecContext&, int16_t angle)
{
    ZtRectangle old = GetEffectiveRect();
    // Brings any angle into 0 to 359. In C++ the remainder keeps the sign, so -90 gives -90, then
    // 270 after adding 360; 450 gives 90, then 450, and the second remainder brings it back to 90.
    int32_t reduced = ((int32_t(angle) % 360) + 360) % 360;
    if (GetStyle() == kZtGraphicStyleOval)
        m_start_angle = uint16_t(reduced);
    else
        m_angle = uint16_t(reduced);
    FreeRegularPoints();
    RedrawFrom(old);
}

void ZtGraphic::GetStartAngleProperty(ZtExecContext&, int16_t& r_angle)
{
    r_angle = int16_t(m_start_angle);
}

void ZtGraphic::SetStartAngleProperty(ZtExecContext&, int16_t angle)
{
    ZtRectangle old = GetEffectiveRect();
    // Reduced like the general angle, but stored as the start angle whatever the style is.
    m_start_angle = uint16_t(((int32_t(angle) % 360) + 360) % 360);
    RedrawFrom(old);
}

void ZtGraphic::GetArcAngleProperty(ZtExecContext&, int16_t& r_angle)
{
    r_angle = int16_t(m_arc_angle);
}

void ZtGraphic::SetArcAngleProperty(ZtExecContext&, int16_t angle)
{
    ZtRectangle old = GetEffectiveRect();
    // Clamped, not reduced: a full sweep of 360 must stay 360, where a remainder would make it 0.
    // An angle of 400 becomes 360 and -30 becomes 0.
    m_arc_angle = uint16_t(std::clamp<int32_t>(angle, 0, 360));
    RedrawFrom(old);
}

void ZtGraphic::GetRoundRadiusProperty(ZtExecContext&, int16_t& r_radius)
{
    r_radius = int16_t(m_round_radius);
}

void ZtGraphic::SetRoundRadiusProperty(ZtExecContext&, int16_t radius)
{
    ZtRectangle old = GetEffectiveRect();
    m_round_radius = uint16_t(radius);
    FreeRegularPoints();
    RedrawFrom(old);
}

void ZtGraphic::GetArrowSizeProperty(ZtExecContext&, int16_t& r_size)
{
    r_size = int16_t(m_arrow_size);
}

void ZtGraphic::SetArrowSizeProperty(ZtExecContext&, int16_t size)
{
    ZtRectangle old = GetEffectiveRect();
    m_arrow_size = uint16_t(size);
    RecomputeRect();
    RedrawFrom(old);
}

void ZtGraphic::GetStartArrow(ZtExecContext&, bool& r_on)
{
    r_on = (GetFlags() & kZtGraphicFlagStartArrow) != 0;
}

void ZtGraphic::SetStartArrow(ZtExecContext&, bool on)
{
    ZtRectangle old = GetEffectiveRect();
    // Leaving early when nothing changed saves both the new rectangle and the redraw.
    if (!ChangeFlags(kZtGraphicFlagStartArrow, on)) return;
    RecomputeRect();
    RedrawFrom(old);
}

void ZtGraphic::GetEndArrow(ZtExecContext&, bool& r_on)
{
    r_on = (GetFlags() & kZtGraphicFlagEndArrow) != 0;
}

void ZtGraphic::SetEndArrow(ZtExecContext&, bool on)
{
    ZtRectangle old = GetEffectiveRect();
    if (!ChangeFlags(kZtGraphicFlagEndArrow, on)) return;
    RecomputeRect();
    RedrawFrom(old);
}

void ZtGraphic::GetMarkerLineSizeProperty(ZtExecContext&, int16_t& r_size)
{
    r_size = int16_t(m_marker_line_size);
}

void ZtGraphic::SetMarkerLineSizeProperty(ZtExecContext&, int16_t size)
{
    ZtRectangle old = GetEffectiveRect();
    m_marker_line_size = uint16_t(size);
    RecomputeRect();
    RedrawFrom(old);
}

void ZtGraphic::GetMarkerDrawn(ZtExecContext&, bool& r_on)
{
    r_on = (GetFlags() & kZtGraphicFlagMarkerDrawn) != 0;
}

void ZtGraphic::SetMarkerDrawn(ZtExecContext&, bool on)
{
    ZtRectangle old = GetEffectiveRect();
    if (!ChangeFlags(kZtGraphicFlagMarkerDrawn, on)) return;
    RecomputeRect();
    RedrawFrom(old);
}

void ZtGraphic::GetMarkerFilled(ZtExecContext&, bool& r_on)
{
    r_on = (GetFlags() & kZtGraphicFlagMarkerFilled) != 0;
}

void ZtGraphic::SetMarkerFilled(ZtExecContext& context, bool on)
{
    ZtRectangle old = GetEffectiveRect();
    if (!ChangeFlags(kZtGraphicFlagMarkerFilled, on)) return;
    // Filling needs closed outlines, so they are closed when the flag goes on; turning it off does
    // not open them again. If closing fails, the flag stays set and the redraw still happens, with
    // the error status telling the caller.
    if (on && !ClosePolygons(m_marker_points, m_marker_count)) {
        DropError();
        context.SetStatus(kZtExecStatusError);
    }
    RedrawFrom(old);
}

void ZtGraphic::GetRoundEnds(ZtExecContext&, bool& r_on)
{
    r_on = (GetFlags() & kZtGraphicFlagRoundCaps) != 0;
}

void ZtGraphic::SetRoundEnds(ZtExecContext&, bool on)
{
    ZtRectangle old = GetEffectiveRect();
    if (ChangeFlags(kZtGraphicFlagRoundCaps, on)) RedrawFrom(old);
}

void ZtGraphic::GetDontResize(ZtExecContext&, bool& r_on)
{
    r_on = (GetFlags() & kZtGraphicFlagDontResize) != 0;
}

void ZtGraphic::SetDontResize(ZtExecContext&, bool on)
{
    ZtRectangle old = GetEffectiveRect();
    if (ChangeFlags(kZtGraphicFlagDontResize, on)) RedrawFrom(old);
}

void ZtGraphic::GetStyleProperty(ZtExecContext&, int32_t& r_style)
{
    uint32_t style = GetStyle();
    // Text is not a stored style. It is reported for a rectangle with line size 0 that shows its
    // name, so changing the line size or hiding the name makes the same graphic a rectangle again.
    if (style == kZtGraphicStyleRectangle && m_line_size == 0 && (GetFlags() & kZtGraphicFlagShowName) != 0)
        style = kZtGraphicStyleText;
    r_style = int32_t(style);
}

void ZtGraphic::SetStyleProperty(ZtExecContext&, int32_t style)
{
    ZtRectangle old = GetEffectiveRect();
    // The style code is itself a set of flag bits, so the old bits are cleared first; otherwise
    // old and new codes would mix.
    SetFlag(kZtGraphicFlagStyleMask, false);
    // Stored as the combination that GetStyleProperty recognises: no style bits, the name shown
    // and no line.
    if (style == int32_t(kZtGraphicStyleText)) {
        SetFlag(kZtGraphicFlagShowName, true);
        m_line_size = 0;
    } else if (style == int32_t(kZtGraphicStyleArc)) {
        // An arc is stored as an oval with a sweep of 90 degrees, so it reads back as an oval.
        SetFlag(kZtGraphicStyleOval, true);
        m_arc_angle = 90;
    } else if (style >= 0 && style <= int32_t(kZtGraphicStyleLine)) {
        SetFlag(uint32_t(style), true);
        RecomputeRect();
    }
    FreeRegularPoints();
    RedrawFrom(old);
}

void ZtGraphic::GetShowName(ZtExecContext&, bool& r_on)
{
    r_on = (GetFlags() & kZtGraphicFlagShowName) != 0;
}

void ZtGraphic::SetShowName(ZtExecContext&, bool on)
{
    ZtRectangle old = GetEffectiveRect();
    if (ChangeFlags(kZtGraphicFlagShowName, on)) RedrawFrom(old);
}

void ZtGraphic::StoreLabel(ZtStringRef label)
{
    // Null counts as the empty label.
    if (label == nullptr) label = kZtEmptyString;
    // The comparison is exact, so a change of case alone is a new label. A graphic that has no
    // label yet passes this test even for an empty one and stores it.
    if (m_label != nullptr && ZtStringIsEqualTo(m_label, label, kZtStringOptionCompareExact)) return;
    ZtRectangle old = GetEffectiveRect();
    ZtStringRef previous = m_label;
    // The graphic takes its own reference, so the caller keeps and later releases the one it
    // passed in.
    m_label = ZtRetain(label);
    ZtValueRelease(previous);
    RedrawFrom(old);
}

void ZtGraphic::GetLabelProperty(ZtExecContext&, ZtStringRef& r_label)
{
    // A missing label reads as the empty string. The caller gets a reference of its own to
    // release.
    r_label = ZtRetain(m_label != nullptr ? m_label : kZtEmptyString);
}

void ZtGraphic::GetEffectiveLabel(ZtExecContext&, ZtStringRef& r_label)
{
    GetLabelOrName(r_label);
}

void ZtGraphic::SetLabelProperty(ZtExecContext&, ZtStringRef label)
{
    StoreLabel(label);
}

void ZtGraphic::GetUnicodeLabel(ZtExecContext& context, ZtDataRef& r_label)
{
    r_label = nullptr;
    if (!ZtStringEncode(m_label != nullptr ? m_label : kZtEmptyString, kZtStringEncodingUTF16, false,
                        r_label)) {
        r_label = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtGraphic::GetEffectiveUnicodeLabel(ZtExecContext& context, ZtDataRef& r_label)
{
    r_label = nullptr;
    // GetLabelOrName gives a reference that must be released here, whether or not the encoding
    // succeeds.
    ZtStringRef text = nullptr;
    GetLabelOrName(text);
    if (!ZtStringEncode(text, kZtStringEncodingUTF16, false, r_label)) {
        r_label = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
    ZtValueRelease(text);
}

void ZtGraphic::SetUnicodeLabel(ZtExecContext& context, ZtDataRef label)
{
    ZtStringRef text = nullptr;
    // Bytes that cannot be decoded leave the present label untouched.
    if (!ZtStringDecode(label, kZtStringEncodingUTF16, false, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    StoreLabel(text);
    ZtValueRelease(text);
}

void ZtGraphic::GetFilled(ZtExecContext&, bool& r_on)
{
    r_on = IsFilled();
}

void ZtGraphic::SetFilled(ZtExecContext& context, bool on)
{
    ZtRectangle old = GetEffectiveRect();
    if (!ChangeFlags(kZtGraphicFlagFilled, on)) return;
    // As with markers, the outlines are closed only when the fill goes on, and a failure to close
    // them is reported while the fill flag stays set.
    if (on && !ClosePolygons(m_points, m_point_count)) {
        DropError();
        context.SetStatus(kZtExecStatusError);
    }
    RedrawFrom(old);
}

// ---- Gradients.

void ZtGraphic::GetGradientProperty(ZtExecContext& context, bool stroke, ZtNameRef key, ZtExecValue& r_value)
{
    const ZtGradientFill* gradient = stroke ? m_stroke_gradient : m_fill_gradient;
    r_value = ZtExecValueMakeNone();
    if (key == nullptr || ZtStringIsEmpty(ZtNameGetString(key))) {
        ZtArrayRef array = nullptr;
        ZtGradientFillGetArray(context, gradient, array);
        if (array == nullptr) return;
        // The array reference passes to r_value, so it is not released here.
        r_value.arrayref_value = array;
        r_value.type = kZtExecValueTypeArrayRef;
        return;
    }
    uint32_t number = 0;
    if (!ZtGradientFillLookupKey(context, key, number)) return;
    ZtGradientFillGetKey(context, gradient, number, r_value);
}

void ZtGraphic::SetGradientProperty(ZtExecContext& context, bool stroke, ZtNameRef key,
                                    const ZtExecValue& value)
{
    // Taken by reference, because the gradient calls below may create, replace or remove the
    // record the graphic points to.
    ZtGradientFill*& slot = stroke ? m_stroke_gradient : m_fill_gradient;
    ZtGradientFill* before = slot;
    ZtRectangle old = GetEffectiveRect();
    bool changed = false, ok;
    if (key == nullptr || ZtStringIsEmpty(ZtNameGetString(key))) {
        ok = ZtGradientFillSetArray(context, slot, value, GetRect(), changed);
    } else {
        uint32_t number = 0;
        // The entry is set only when the key was recognised, so an unknown key changes nothing.
        ok = ZtGradientFillLookupKey(context, key, number) &&
             ZtGradientFillSetKey(context, slot, number, value, GetRect(), changed);
    }
    // A tool that edited a record that is gone goes with it.
    uint32_t mode = stroke ? kZtGraphicEditModeStrokeGradient : kZtGraphicEditModeFillGradient;
    // Tested before the early return below, so the tool goes even when the call failed after the
    // record was replaced. `before` is only compared as an address, since the record may no longer
    // exist.
    if (slot != before && before != nullptr && m_edit_tool != nullptr && m_edit_tool->GetMode() == mode)
        DestroyEditTool();
    if (!ok) return;
    // Only for a gradient that exists now: removing one does not bring back the colour or pattern
    // that gave way to it.
    if (slot != nullptr) {
        // The gradient takes the place of the slot's colour and pattern.
        uint32_t color_slot = stroke ? kZtColorSlotFore : kZtColorSlotBack;
        RemoveColor(color_slot);
        RemovePattern(color_slot);
    }
    // Storing an equal value does not cause a redraw.
    if (changed) RedrawFrom(old);
}

void ZtGraphic::GetFillGradientElement(ZtExecContext& context, ZtNameRef key, ZtExecValue& r_value)
{
    GetGradientProperty(context, false, key, r_value);
}

void ZtGraphic::SetFillGradientElement(ZtExecContext& context, ZtNameRef key, ZtExecValue& value)
{
    SetGradientProperty(context, false, key, value);
}

void ZtGraphic::GetFillGradientProperty(ZtExecContext& context, ZtExecValue& r_value)
{
    // The empty name selects the whole-array path of the shared getter; the three other
    // whole-gradient accessors use it in the same way.
    GetGradientProperty(context, false, kZtEmptyName, r_value);
}

void ZtGraphic::SetFillGradientProperty(ZtExecContext& context, ZtExecValue& value)
{
    SetGradientProperty(context, false, kZtEmptyName, value);
}

void ZtGraphic::GetStrokeGradientElement(ZtExecContext& context, ZtNameRef key, ZtExecValue& r_value)
{
    GetGradientProperty(context, true, key, r_value);
}

void ZtGraphic::SetStrokeGradientElement(ZtExecContext& context, ZtNameRef key, ZtExecValue& value)
{
    SetGradientProperty(context, true, key, value);
}

void ZtGraphic::GetStrokeGradientProperty(ZtExecContext& context, ZtExecValue& r_value)
{
    GetGradientProperty(context, true, kZtEmptyName, r_value);
}

void ZtGraphic::SetStrokeGradientProperty(ZtExecContext& context, ZtExecValue& value)
{
    SetGradientProperty(context, true, kZtEmptyName, value);
}

// ---- Lists.

void ZtGraphic::GetMarkerPointsProperty(ZtExecContext& context, uint32_t& r_count, ZtPoint*& r_points)
{
    GivePoints(context, m_marker_points, m_marker_count, r_count, r_points);
}

void ZtGraphic::SetMarkerPointsProperty(ZtExecContext& context, uint32_t count, const ZtPoint* points)
{
    ZtRectangle old = GetEffectiveRect();
    // An empty list only hides the marker. Its stored points stay, so GetMarkerPointsProperty
    // still returns them.
    if (count == 0) {
        SetFlag(kZtGraphicFlagMarkerDrawn, false);
    } else {
        // A failure here returns before any flag, rectangle or screen change.
        if (!ReplaceMarkerPoints(points, count)) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        SetFlag(kZtGraphicFlagMarkerDrawn, true);
        // New points arrive as given, so a marker that is already filled needs its outlines closed
        // again.
        if ((GetFlags() & kZtGraphicFlagMarkerFilled) != 0 &&
            !ClosePolygons(m_marker_points, m_marker_count)) {
            DropError();
            context.SetStatus(kZtExecStatusError);
        }
    }
    RecomputeRect();
    RedrawFrom(old);
}

void ZtGraphic::GetDashesProperty(ZtExecContext& context, uint32_t& r_count, int32_t*& r_dashes)
{
    r_count = 0;
    r_dashes = nullptr;
    if (m_dash_count == 0) return;
    int32_t* values = nullptr;
    if (!ZtMemoryNewArray(m_dash_count, values)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Dashes are stored as bytes and widened here into an array for the caller.
    for (uint32_t i = 0; i < m_dash_count; ++i)
        values[i] = m_dashes[i];
    r_dashes = values;
    r_count = m_dash_count;
}

void ZtGraphic::SetDashesProperty(ZtExecContext& context, uint32_t count, const uint32_t* dashes)
{
    uint32_t total = 0;
    // The whole list is checked before anything changes, so one length above 255 leaves the
    // present dashes as they were.
    for (uint32_t i = 0; i < count; ++i) {
        if (dashes[i] > 255) {
            context.Throw(kErrorBadDash);
            return;
        }
        total += dashes[i];
    }
    ZtRectangle old = GetEffectiveRect();
    uint8_t* bytes = nullptr;
    // Lengths that are all zero would draw no dash, so such a list counts as empty: 0,0 clears the
    // dashes, while 5,3 has a total of 8 and is stored.
    if (count != 0 && total != 0) {
        // The count is kept in 16 bits, so longer lists are cut here before the array is made.
        if (count > 65535) count = 65535;
        if (!ZtMemoryNewArray(count, bytes)) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = uint8_t(dashes[i]);
    }
    // The old array is deleted only after the new one is ready, so a failed allocation keeps the
    // old dashes.
    ZtMemoryDeleteArray(m_dashes);
    m_dashes = bytes;
    m_dash_count = bytes != nullptr ? uint16_t(count) : 0;
    // Keeps the flag in step with the count.
    SetFlag(kZtGraphicFlagHasDashes, m_dash_count != 0);
    RedrawFrom(old);
}

void ZtGraphic::GetPointsProperty(ZtExecContext& context, uint32_t& r_count, ZtPoint*& r_points)
{
    uint32_t style = GetStyle();
    // Other styles report no points, even if the graphic still holds a list from an earlier style.
    bool listed =
        style == kZtGraphicStylePolygon || style == kZtGraphicStyleCurve || style == kZtGraphicStyleLine;
    GivePoints(context, m_points, listed ? m_point_count : 0, r_count, r_points);
}

void ZtGraphic::SetPointsProperty(ZtExecContext& context, uint32_t count, const ZtPoint* points)
{
    ZtRectangle old = GetEffectiveRect();
    if (!ReplacePoints(points, count)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The points have already been replaced, so a failure to close them sets the status but still
    // goes on to the new rectangle and the redraw.
    if (IsFilled() && !ClosePolygons(m_points, m_point_count)) {
        DropError();
        context.SetStatus(kZtExecStatusError);
    }
    RecomputeRect();
    RedrawFrom(old);
}

void ZtGraphic::GetRelativePointsProperty(ZtExecContext& context, uint32_t& r_count, ZtPoint*& r_points)
{
    GetPointsProperty(context, r_count, r_points);
    ZtRectangle origin = ShrinkToPointsRect(GetRect());
    // Moves the caller's copy, not the stored points: with an origin of 100,50 a point at 110,70
    // is returned as 10,20. An empty list is null and is skipped.
    if (r_points != nullptr) ZtUtilOffsetPoints(r_points, r_count, -int32_t(origin.x), -int32_t(origin.y));
}

void ZtGraphic::SetRelativePointsProperty(ZtExecContext& context, uint32_t count, const ZtPoint* points)
{
    ZtRectangle old = GetEffectiveRect();
    // Read before the points are replaced, because the new points are measured from the origin the
    // graphic had until now.
    ZtRectangle origin = ShrinkToPointsRect(GetRect());
    if (!ReplacePoints(points, count)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Turns the stored points into absolute ones: with an origin of 100,50 the point 10,20 becomes
    // 110,70. It must come before RecomputeRect, or the rectangle would be worked out from
    // relative points.
    ZtUtilOffsetPoints(m_points, m_point_count, origin.x, origin.y);
    if (IsFilled() && !ClosePolygons(m_points, m_point_count)) {
        DropError();
        context.SetStatus(kZtExecStatusError);
    }
    RecomputeRect();
    RedrawFrom(old);
}

void ZtGraphic::GetEffectivePoints(ZtExecContext& context, uint32_t& r_count, ZtPoint*& r_points)
{
    // Gives the points of the shape as drawn, whatever the style, unlike GetPointsProperty, which
    // is limited to the three styles with a list of their own.
    if (!GetShapePoints(r_points, r_count)) {
        r_points = nullptr;
        r_count = 0;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtGraphic::GetEffectiveRelativePoints(ZtExecContext& context, uint32_t& r_count, ZtPoint*& r_points)
{
    GetEffectivePoints(context, r_count, r_points);
    ZtRectangle origin = ShrinkToPointsRect(GetRect());
    // After a failure the pointer is null, so nothing is moved and the error status is all that is
    // passed on.
    if (r_points != nullptr) ZtUtilOffsetPoints(r_points, r_count, -int32_t(origin.x), -int32_t(origin.y));
}
