// The editable bitmap that stands in for an image's content while it is painted: the canvas, the
// selection with its floating pixels and the undo copy of the last paint step; and the paint tools'
// shared state.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/graphics/layer/raster.h"

class ZtDrawingContext;
class ZtImage;
class ZtStack;

// Bits of the editable bitmap's flags word.
enum : uint32_t
{
    kZtPaintFlagFloating = 0x2000,   // the selection's pixels float above the canvas
    kZtPaintFlagMoving = 0x8000,     // the selection is being moved
    kZtPaintFlagDragging = 0x20000,  // a drag of a tool is in progress
    kZtPaintFlagSelection = 0x40000, // a selection is active
    kZtPaintFlagChanged = 0x400000,  // the canvas changed
};

// The tool that was in effect before an operation switched to the select tool; 0 when none.
extern uint32_t g_paintSavedTool;

class ZtMutableImageRep : public ZtImageRep
{
public:
    // A new editable bitmap (one reference) over a copy of `bitmap` (premultiplied pixels), its
    // origin the owner's rectangle; false when memory runs out.
    static bool Create(ZtImage* owner, const ZtImageBitmap* bitmap, ZtMutableImageRep*& r_rep);
    ~ZtMutableImageRep() override;

    uint32_t GetType() override { return kZtImageRepTypeMutable; }
    uint32_t GetDataCompression() override { return 0; }
    uint32_t GetFrameCount() override { return 1; }
    bool GetFrameInfo(uint32_t index, uint32_t& r_duration) override;
    // Frame 0 as an unpremultiplied copy of the canvas, held until the unlock.
    bool LockBitmapFrame(uint32_t index, double density, ZtImageBitmap*& r_bitmap) override;
    void UnlockBitmapFrame(uint32_t index, ZtImageBitmap* bitmap) override;
    // Frame 0 as a graphics image over the canvas pixels themselves.
    bool LockImageFrame(uint32_t index, double density, ZtGImageFrame& r_frame) override;
    void UnlockImageFrame(uint32_t index, ZtGImageFrame& frame) override;
    bool GetGeometry(uint32_t& r_width, uint32_t& r_height) override;
    bool GetMetadata(ZtImageMetadata& r_metadata) override;

    ZtImageBitmap* GetCanvas() const { return m_canvas; }
    ZtImageBitmap* GetFloating() const { return m_floating; }
    // Takes `canvas` over in place of the current one (premultiplied).
    void ReplaceCanvas(ZtImageBitmap* canvas);
    ZtRectangle GetOrigin() const { return m_origin; }
    void SetOrigin(ZtRectangle origin) { m_origin = origin; }
    uint32_t GetFlags() const { return m_flags; }
    bool HasSelection() const { return (m_flags & kZtPaintFlagSelection) != 0; }
    bool IsFloating() const { return (m_flags & kZtPaintFlagFloating) != 0; }
    // The selection, relative to the canvas.
    ZtRectangle GetSelection() const { return m_selection; }
    void SetSelection(ZtRectangle selection) { m_selection = selection; }

    // The whole canvas becomes the active selection (nothing floats).
    void SelectAll();
    // Moves the selected pixels into the floating bitmap; the area they came from is cleared unless
    // `keep_copy`. False when memory runs out.
    bool LiftSelection(bool keep_copy);
    // Takes `floating` over as the floating pixels (premultiplied), replacing any.
    void SetFloating(ZtImageBitmap* floating);
    // Stamps the floating pixels into the canvas at the selection (source over) and drops them.
    void StampFloating();
    // Stamps what floats and forgets the selection.
    void EndSelection();
    // Clears the floating pixels, or else the selected area of the canvas, to transparent.
    void ClearSelection();
    // A new straight-alpha copy of the floating pixels, the selected area, or the whole canvas
    // without a selection; the caller destroys it.
    bool CopyBitmap(ZtImageBitmap*& r_bitmap);
    // A copy of `bitmap` (premultiplied) becomes the floating selection, centred in the active
    // selection's rectangle (which is ended first) or else in the canvas.
    bool PasteBitmap(const ZtImageBitmap* bitmap);

    // ---- The paint tools' mouse. Presses of buttons 1 and 3 are taken (3 paints in erase mode);
    // positions are in card coordinates. The tools here are the select tool (a new selection,
    // moving the selection, Control leaving a copy behind), the bucket, the pencil and the shapes
    // (line, rectangle, oval, regular polygon, rounded rectangle), the curve, the polygon (its
    // edges follow presses until a press on its first point, of the other button or a double click),
    // the brush, the eraser and the spray.
    bool MouseDown(uint16_t button);
    bool MouseMove(int32_t x, int32_t y);
    bool MouseUp(uint16_t button);
    // A double click with the button that draws ends a polygon; nothing else takes double clicks.
    bool MouseDoubleDown(uint16_t button);
    bool MouseDoubleUp(uint16_t button);

    // What the image shows above the canvas while a selection is active: the floating pixels at the
    // selection and the selection's marching outline (dashes of 4 in black over white, shifted by
    // the ants phase). `origin` is the image's top-left corner on the card.
    void DrawOverlay(ZtDrawingContext* context, ZtPoint origin);

    // The canvas as it is becomes the undo copy of a new paint step.
    bool SaveUndoCopy();
    // Swaps the canvas and the undo copy; false without one.
    bool SwapUndoCopy();
    void DropUndoCopy();
    bool HasUndoCopy() const { return m_undo != nullptr; }

private:
    ZtMutableImageRep() = default;
    // The point in canvas coordinates.
    ZtPoint ToCanvas(ZtPoint point) const;
    // Redraws the canvas rectangle in the owner.
    void Redraw(ZtRectangle area) const;
    void BucketFill(ZtPoint at);
    // The pencil's line from the start point to the current one.
    void PencilLine();
    // A stroke of the brush, eraser or spray from the start point to the current one.
    void StrokeSegment(uint32_t tool);
    // The curve's next point and its stroke; at the end its path, filled and stroked.
    void AddCurvePoint();
    void FinishCurve();
    bool PolygonInProgress() const;
    void FinishPolygon();
    // The shape of the drag over the canvas as it was when the drag began.
    void DrawShape(uint32_t tool);
    void BeginSelection(ZtPoint at);
    void DragSelection();
    void EndDrag();

    ZtImage* m_owner = nullptr;
    ZtImageBitmap* m_straight = nullptr;
    ZtImageBitmap* m_canvas = nullptr;
    ZtImageBitmap* m_floating = nullptr;
    ZtImageBitmap* m_undo = nullptr;
    ZtImageBitmap* m_pre_drag = nullptr;
    uint8_t* m_coverage = nullptr; // the brush coverage of the stroke in progress, a byte a pixel
    ZtPoint* m_points = nullptr;   // the curve's points in card coordinates (ZtMemoryAllocate)
    uint32_t m_point_count = 0;
    uint32_t m_point_capacity = 0;
    ZtRectangle m_shape = {0, 0, 0, 0};
    ZtRectangle m_origin = {0, 0, 0, 0};
    ZtRectangle m_selection = {0, 0, 0, 0};
    uint32_t m_flags = 0;
    ZtPoint m_current = {0, 0};
    ZtPoint m_start = {0, 0};
};

// Marks in `coverage` (one byte a pixel, 255 where filled, rows of the bitmap's width) the pixels
// 4-connected to (x, y) that equal its colour exactly, span by span from a queue of at most 4096
// spans; a span that finds the queue full is left unfilled. Nothing for a point outside.
void ZtImageBitmapSeedFill(const ZtImageBitmap* bitmap, int32_t x, int32_t y, uint8_t* coverage);

// Erase mode: the press of button 3 paints with transparency until the drag ends.
extern bool g_paintEraseMode;

// The shape a stroke of the brush, the eraser or the spray stamps, and the point of it that lies
// under the mouse.
struct ZtPaintToolShape
{
    ZtGImageRef shape; // retained; null for none
    int16_t hot_x;
    int16_t hot_y;
};
enum ZtPaintShapeKind : uint32_t
{
    kZtPaintShapeBrush = 0,
    kZtPaintShapeEraser = 1,
    kZtPaintShapeSpray = 2,
};
extern ZtPaintToolShape g_paintToolShapes[3];
// The image's first frame and hot spot become the shape of `kind`; null (or an image without
// content) leaves no shape.
void ZtPaintSetToolShape(uint32_t kind, ZtImage* image);

// Gives the paint tools their shapes from the images 108 (brush), 102 (eraser) and 134 (spray) of
// the home stack; a shape the stack does not have is left without one.
void ZtPaintSetToolImages(ZtStack* home_stack);
// Engine close: the three tool shapes are released, so no image outlives the graphics layer.
void ZtPaintToolsFinalize();
