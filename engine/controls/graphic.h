// The graphic: a control that shows one vector shape (rectangle, rounded rectangle, polygon, curve,
// oval or arc, regular polygon or line) with an optional stroke and fill, gradients, dashes,
// arrowheads, vertex markers and a text label. Its geometry lives in 16-bit card coordinates: the
// rectangle and the angle, arc, radius and side fields, or for polygons, curves and lines a point
// list with break markers between subpaths.
#pragma once

#include <cstdint>

#include "engine/controls/gradient_fill.h"
#include "engine/objects/control.h"

// Bits of the graphic's flags word, beside the object's own.
enum : uint32_t
{
    kZtGraphicFlagStyleMask = 0x7,
    kZtGraphicFlagShowBorder = 0x20,
    kZtGraphicFlagFilled = 0x40,
    kZtGraphicFlagThreeD = 0x100,
    kZtGraphicFlagLabelCentered = 0x200,
    kZtGraphicFlagLabelRight = 0x400,
    kZtGraphicFlagRoundCaps = 0x4000,
    kZtGraphicFlagJoinMask = 0x18000,
    kZtGraphicFlagJoinRound = 0x8000,
    kZtGraphicFlagJoinMiter = 0x10000,
    kZtGraphicFlagJoinBevel = 0x18000,
    kZtGraphicFlagMarkerDrawn = 0x20000,
    kZtGraphicFlagMarkerFilled = 0x40000,
    kZtGraphicFlagDontResize = 0x80000,
    kZtGraphicFlagHasDashes = 0x100000,
    kZtGraphicFlagStartArrow = 0x200000,
    kZtGraphicFlagEndArrow = 0x400000,
    kZtGraphicFlagShowName = 0x800000,
    kZtGraphicFlagAntialiased = 0x1000000,
    kZtGraphicFlagHasLabel = 0x2000000,
    kZtGraphicFlagSquareCaps = 0x4000000,
    kZtGraphicFlagFillRuleMask = 0x30000000,
    kZtGraphicFlagFillRuleNone = 0x10000000,
    kZtGraphicFlagFillRuleNonZero = 0x20000000,
    kZtGraphicFlagFillRuleEvenOdd = 0x30000000,
};

// Bits of the graphic's state word, beside the control's own.
enum : uint32_t
{
    // A polygon, curve or line is being drawn point by point.
    kZtGraphicStateDrawing = 0x2000,
};

// Styles (the low three bits of the flags), and the two further names of the "style" property.
enum : uint32_t
{
    kZtGraphicStyleRectangle = 0,
    kZtGraphicStyleRoundRect = 1,
    kZtGraphicStylePolygon = 2,
    kZtGraphicStyleCurve = 3,
    kZtGraphicStyleOval = 4,
    kZtGraphicStyleRegular = 5,
    kZtGraphicStyleLine = 6,
    kZtGraphicStyleText = 7,
    kZtGraphicStyleArc = 8,
};

// Cap, join, fill rule and edit mode values of the properties.
enum : uint16_t
{
    kZtGraphicCapButt = 1,
    kZtGraphicCapRound = 2,
    kZtGraphicCapSquare = 3,
};
enum : uint32_t
{
    kZtGraphicJoinRound = 0,
    kZtGraphicJoinMiter = 1,
    kZtGraphicJoinBevel = 2,
    kZtGraphicFillRuleNone = 0,
    kZtGraphicFillRuleNonZero = 1,
    kZtGraphicFillRuleEvenOdd = 2,
    kZtGraphicEditModeNone = 0,
    kZtGraphicEditModeFillGradient = 1,
    kZtGraphicEditModeStrokeGradient = 2,
    kZtGraphicEditModePolygon = 3,
};

class ZtGraphic;

// The handle editors shown on a graphic while its edit mode is not "none".
class ZtGraphicEditTool
{
public:
    virtual ~ZtGraphicEditTool() = default;
    // True when a handle was grabbed.
    virtual bool MouseDown(int32_t x, int32_t y, uint16_t button) = 0;
    // Drags the grabbed handle; without a drag, true when the point is over a handle.
    virtual bool MouseMove(int32_t x, int32_t y) = 0;
    // Ends a drag; true when one was in progress.
    virtual bool MouseUp(int32_t x, int32_t y, uint16_t button) = 0;
    virtual void Draw(ZtDrawingContext* context) = 0;
    // The handle under the point, or -1.
    virtual int32_t HitTest(int32_t x, int32_t y) = 0;
    // The union of the handle squares (empty when there are none).
    virtual ZtRectangle GetHandlesRect() = 0;
    // The bounds of the points the tool edits, or (-32768, -32768, 0, 0).
    virtual ZtRectangle GetShapeRect() = 0;
    virtual uint32_t GetMode() const = 0;
};

// Half away from zero.
float ZtGraphicRound(float value);

class ZtGraphic : public ZtControl
{
public:
    // No border, not filled, out of traversal; label centred, round caps, antialiased, fill rule
    // none, style rectangle; line size 1, arc 360, radius 15, arrows 3, four sides, miter limit 10.
    ZtGraphic();
    // Every field; the lists are duplicated, the caches start empty, the label is shared, the
    // gradients are copied with their relative copies invalid, and there is no edit tool.
    ZtGraphic(const ZtGraphic& source);
    ~ZtGraphic() override;

    uint32_t GetType() const override { return 54; }
    const char* GetTypeName() const override { return "graphic"; }
    const ZtPropertyTable* GetPropertyTable() const override;
    ZtControl* Clone(bool new_ids, ZtObject* owner, uint32_t part_id) override;

    // ---- The record (tag 18, graphic_record.cpp).
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                  uint32_t version) override;
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;
    uint32_t SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version) override;
    uint32_t LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining) override;

    // ---- Input (graphic_events.cpp): the script messages, drawing a polygon, curve or line point by
    // point while it is created with a drawing tool, and the edit tools' handles.
    bool MouseMove(int32_t x, int32_t y) override;
    bool MouseDown(uint16_t button) override;
    bool MouseUp(uint16_t button, bool released_outside) override;
    bool MouseDoubleUp(uint16_t button) override;

    // ---- Geometry and drawing (graphic_draw.cpp).
    void Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite) override;
    bool IntersectsRect(ZtRectangle rect) override;
    ZtRectangle GetEffectiveRect() override;
    // Moves the points with the rectangle, or scales them (and the gradients) from the copy taken
    // when the run of resizes began.
    void SetRect(ZtRectangle rectangle) override;
    // Mirror the resize copies; the next SetRect scales them into place.
    void FlipHorizontal() override;
    void FlipVertical() override;
    // The rectangle from the points and the stroke (polygons, curves and lines without dontResize).
    void RecomputeRect();
    // The points' bounds grown by the stroke's reach, and a control rectangle shrunk back to the
    // rectangle the points lie in.
    ZtRectangle GrowPointsRect(ZtRectangle bounds) const;
    ZtRectangle ShrinkToPointsRect(ZtRectangle rect) const;
    // Min and max over the entries that are not break markers; min 32767 and max -32768 without one.
    static void GetPointsBounds(const ZtPoint* points, uint32_t count, int32_t& r_min_x, int32_t& r_min_y,
                                int32_t& r_max_x, int32_t& r_max_y);
    // Sets one point (the point editor's step); with `redraw` the rectangle follows and it redraws.
    void SetPoint(uint32_t index, int16_t x, int16_t y, bool redraw);
    // The points of any style as a new array (ZtMemoryDeleteArray); false when memory runs out.
    bool GetShapePoints(ZtPoint*& r_points, uint32_t& r_count);
    // The regular polygon's vertices, closed, into the cache.
    bool ComputeRegularPoints();
    void DrawPolylines(ZtDrawingContext* context, const ZtPoint* points, uint32_t count);
    void FillPolygons(ZtDrawingContext* context, const ZtPoint* points, uint32_t count);
    void DrawArrow(ZtDrawingContext* context, ZtPoint from, ZtPoint tip);
    void DrawLabelLine(ZtDrawingContext* context, int32_t x, int32_t y, ZtStringRef line, int32_t width);
    // Closes every open subpath of a list (a polygon's points or markers), appending first points.
    bool ClosePolygons(ZtPoint*& x_points, uint16_t& x_count);
    // Moves or scales a gradient with the rectangle.
    void ResizeGradient(ZtGradientFill* gradient, ZtRectangle rect);

    // ---- Flags as values.
    uint32_t GetStyle() const { return GetFlags() & kZtGraphicFlagStyleMask; }
    uint16_t GetCapStyle() const;
    void SetCapStyle(uint16_t cap);
    uint32_t GetJoinStyle() const;
    void SetJoinStyle(uint32_t join);
    uint32_t GetFillRule() const;
    void SetFillRule(uint32_t rule);
    bool IsFilled() const { return (GetFlags() & kZtGraphicFlagFilled) != 0; }
    bool IsAntialiased() const { return (GetFlags() & kZtGraphicFlagAntialiased) != 0; }

    // The label, or the name when the label is empty, as a new string.
    bool GetLabelOrName(ZtStringRef& r_text) const;
    ZtStringRef GetLabel() const { return m_label; }
    void FreeRegularPoints() { m_regular_count = 0; }
    uint16_t GetPointCount() const { return m_point_count; }
    const ZtPoint* GetPoints() const { return m_points; }
    uint16_t GetMarkerCount() const { return m_marker_count; }
    const ZtPoint* GetMarkerPoints() const { return m_marker_points; }
    uint16_t GetDashCount() const { return m_dash_count; }
    const uint8_t* GetDashes() const { return m_dashes; }
    uint16_t GetLineSize() const { return m_line_size; }
    uint16_t GetAngle() const { return m_angle; }
    uint16_t GetStartAngle() const { return m_start_angle; }
    uint16_t GetArcAngle() const { return m_arc_angle; }
    uint16_t GetRoundRadius() const { return m_round_radius; }
    uint16_t GetArrowSize() const { return m_arrow_size; }
    uint16_t GetPolySides() const { return m_poly_sides; }
    uint16_t GetMarkerLineSize() const { return m_marker_line_size; }
    float GetMiterLimit() const { return m_miter_limit; }
    const ZtGradientFill* GetFillGradient() const { return m_fill_gradient; }
    const ZtGradientFill* GetStrokeGradient() const { return m_stroke_gradient; }
    ZtGraphicEditTool* GetEditTool() const { return m_edit_tool; }
    uint16_t GetRegularPointCount() const { return m_regular_count; }
    const ZtPoint* GetRegularPoints() const { return m_regular_points; }

    // Replace a list with a copy of `points` (the old one freed) and drop the resize copy; false
    // when memory runs out (nothing changed).
    bool ReplacePoints(const ZtPoint* points, uint32_t count);
    bool ReplaceMarkerPoints(const ZtPoint* points, uint32_t count);

    // ---- Colours: a colour or pattern for the back (fore) slot frees the fill (stroke) gradient.
    void SetForeColor(ZtExecContext& context, void* color) override;
    void SetBackColor(ZtExecContext& context, void* color) override;
    void SetForePattern(ZtExecContext& context, const uint32_t* pattern) override;
    void SetBackPattern(ZtExecContext& context, const uint32_t* pattern) override;

    // ---- The property table's accessors (properties/graphic_properties.cpp).
    void GetAntialiased(ZtExecContext& context, bool& r_on);
    void SetAntialiased(ZtExecContext& context, bool on);
    void GetFillRuleProperty(ZtExecContext& context, int32_t& r_rule);
    void SetFillRuleProperty(ZtExecContext& context, int32_t rule);
    void GetEditMode(ZtExecContext& context, int32_t& r_mode);
    void SetEditMode(ZtExecContext& context, int32_t mode);
    void GetCapStyleProperty(ZtExecContext& context, int32_t& r_cap);
    void SetCapStyleProperty(ZtExecContext& context, int32_t cap);
    void GetJoinStyleProperty(ZtExecContext& context, int32_t& r_join);
    void SetJoinStyleProperty(ZtExecContext& context, int32_t join);
    void GetMiterLimitProperty(ZtExecContext& context, double& r_limit);
    void SetMiterLimitProperty(ZtExecContext& context, double limit);
    void GetLineSizeProperty(ZtExecContext& context, int16_t& r_size);
    void SetLineSizeProperty(ZtExecContext& context, int16_t size);
    void GetPolySidesProperty(ZtExecContext& context, int16_t& r_sides);
    void SetPolySidesProperty(ZtExecContext& context, int16_t sides);
    void GetAngleProperty(ZtExecContext& context, int16_t& r_angle);
    void SetAngleProperty(ZtExecContext& context, int16_t angle);
    void GetStartAngleProperty(ZtExecContext& context, int16_t& r_angle);
    void SetStartAngleProperty(ZtExecContext& context, int16_t angle);
    void GetArcAngleProperty(ZtExecContext& context, int16_t& r_angle);
    void SetArcAngleProperty(ZtExecContext& context, int16_t angle);
    void GetRoundRadiusProperty(ZtExecContext& context, int16_t& r_radius);
    void SetRoundRadiusProperty(ZtExecContext& context, int16_t radius);
    void GetArrowSizeProperty(ZtExecContext& context, int16_t& r_size);
    void SetArrowSizeProperty(ZtExecContext& context, int16_t size);
    void GetStartArrow(ZtExecContext& context, bool& r_on);
    void SetStartArrow(ZtExecContext& context, bool on);
    void GetEndArrow(ZtExecContext& context, bool& r_on);
    void SetEndArrow(ZtExecContext& context, bool on);
    void GetMarkerLineSizeProperty(ZtExecContext& context, int16_t& r_size);
    void SetMarkerLineSizeProperty(ZtExecContext& context, int16_t size);
    void GetMarkerDrawn(ZtExecContext& context, bool& r_on);
    void SetMarkerDrawn(ZtExecContext& context, bool on);
    void GetMarkerFilled(ZtExecContext& context, bool& r_on);
    void SetMarkerFilled(ZtExecContext& context, bool on);
    void GetRoundEnds(ZtExecContext& context, bool& r_on);
    void SetRoundEnds(ZtExecContext& context, bool on);
    void GetDontResize(ZtExecContext& context, bool& r_on);
    void SetDontResize(ZtExecContext& context, bool on);
    void GetStyleProperty(ZtExecContext& context, int32_t& r_style);
    void SetStyleProperty(ZtExecContext& context, int32_t style);
    void GetShowName(ZtExecContext& context, bool& r_on);
    void SetShowName(ZtExecContext& context, bool on);
    void GetLabelProperty(ZtExecContext& context, ZtStringRef& r_label);
    void GetEffectiveLabel(ZtExecContext& context, ZtStringRef& r_label);
    void SetLabelProperty(ZtExecContext& context, ZtStringRef label);
    void GetUnicodeLabel(ZtExecContext& context, ZtDataRef& r_label);
    void GetEffectiveUnicodeLabel(ZtExecContext& context, ZtDataRef& r_label);
    void SetUnicodeLabel(ZtExecContext& context, ZtDataRef label);
    void GetFilled(ZtExecContext& context, bool& r_on);
    void SetFilled(ZtExecContext& context, bool on);
    void GetFillGradientElement(ZtExecContext& context, ZtNameRef key, ZtExecValue& r_value);
    void SetFillGradientElement(ZtExecContext& context, ZtNameRef key, ZtExecValue& value);
    void GetFillGradientProperty(ZtExecContext& context, ZtExecValue& r_value);
    void SetFillGradientProperty(ZtExecContext& context, ZtExecValue& value);
    void GetStrokeGradientElement(ZtExecContext& context, ZtNameRef key, ZtExecValue& r_value);
    void SetStrokeGradientElement(ZtExecContext& context, ZtNameRef key, ZtExecValue& value);
    void GetStrokeGradientProperty(ZtExecContext& context, ZtExecValue& r_value);
    void SetStrokeGradientProperty(ZtExecContext& context, ZtExecValue& value);
    void GetMarkerPointsProperty(ZtExecContext& context, uint32_t& r_count, ZtPoint*& r_points);
    void SetMarkerPointsProperty(ZtExecContext& context, uint32_t count, const ZtPoint* points);
    void GetDashesProperty(ZtExecContext& context, uint32_t& r_count, int32_t*& r_dashes);
    void SetDashesProperty(ZtExecContext& context, uint32_t count, const uint32_t* dashes);
    void GetPointsProperty(ZtExecContext& context, uint32_t& r_count, ZtPoint*& r_points);
    void SetPointsProperty(ZtExecContext& context, uint32_t count, const ZtPoint* points);
    void GetRelativePointsProperty(ZtExecContext& context, uint32_t& r_count, ZtPoint*& r_points);
    void SetRelativePointsProperty(ZtExecContext& context, uint32_t count, const ZtPoint* points);
    void GetEffectivePoints(ZtExecContext& context, uint32_t& r_count, ZtPoint*& r_points);
    void GetEffectiveRelativePoints(ZtExecContext& context, uint32_t& r_count, ZtPoint*& r_points);
    // One key (a non-empty key) or the whole array of a gradient.
    void GetGradientProperty(ZtExecContext& context, bool stroke, ZtNameRef key, ZtExecValue& r_value);
    void SetGradientProperty(ZtExecContext& context, bool stroke, ZtNameRef key, const ZtExecValue& value);

private:
    // The setters' end: the owning group follows a moved or resized rectangle, else an open graphic
    // redraws from the rectangle it had.
    void RedrawFrom(ZtRectangle old_rect);
    // Replaces the label (retaining it) and redraws when it differs.
    void StoreLabel(ZtStringRef label);
    void FreeResizeCache();
    void DestroyEditTool();
    // Frees the fill or stroke gradient (and a gradient tool that edits it).
    void DropGradient(bool stroke);
    // The object's change report of interactive drawing and handle drags.
    void NotifyChange();
    // Starts the point capture of a polygon, curve or line being created; false when memory runs out.
    bool BeginPointCapture();
    // The label lines of the drawing.
    void DrawLabel(ZtDrawingContext* context, ZtRectangle rect, ZtStringRef text);

    uint16_t m_line_size = 1;
    uint16_t m_angle = 0;
    uint16_t m_start_angle = 0;
    uint16_t m_arc_angle = 360;
    uint16_t m_round_radius = 15;
    uint16_t m_arrow_size = 3;
    uint16_t m_poly_sides = 4;
    uint16_t m_dash_count = 0;
    uint16_t m_regular_count = 0;
    uint16_t m_point_count = 0;
    uint16_t m_marker_count = 0;
    uint16_t m_marker_line_size = 1;
    // Room in the point list while a shape is drawn point by point.
    uint16_t m_point_capacity = 0;
    uint8_t* m_dashes = nullptr;
    ZtPoint* m_regular_points = nullptr;
    uint32_t m_regular_capacity = 0;
    ZtPoint* m_points = nullptr;
    ZtPoint* m_marker_points = nullptr;
    // The points as they were when a run of resizes began, relative to m_resize_rect.
    ZtPoint* m_resize_points = nullptr;
    uint16_t m_resize_count = 0;
    ZtRectangle m_resize_rect = {0, 0, 0, 0};
    ZtStringRef m_label = nullptr;
    ZtGradientFill* m_fill_gradient = nullptr;
    ZtGradientFill* m_stroke_gradient = nullptr;
    ZtGraphicEditTool* m_edit_tool = nullptr;
    float m_miter_limit = 10.0f;

    friend class ZtGraphicPointEditTool;
    friend class ZtGraphicGradientEditTool;
};

// The engine's template graphic that new graphics are copied from; null until the engine makes
// its templates.
extern ZtGraphic* g_templateGraphic;

// A new array of `count` points copied from `points` (ZtMemoryDeleteArray); null for none. False
// when memory runs out.
bool ZtGraphicCopyPoints(const ZtPoint* points, uint32_t count, ZtPoint*& r_copy);
