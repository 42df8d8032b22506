// The layer's rasterizer canvas over a Cairo image surface: a matrix stack kept in the layer's own
// float transforms, a record of every clip operation in device space (so that a new layer can
// replay the clip it is opened under), and the drawing entry points with their paint. Cairo draws
// directly whenever one of its operators gives the layer's pixel results; otherwise (per-pixel
// blend objects, the stipple mask, aliased strokes) the canvas renders the coverage and the source into
// scratch rasters and combines them itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include <cairo.h>

#include "engine/graphics/layer/blend_modes.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/graphics/layer/layer_array.h"
#include "engine/graphics/layer/path.h"
#include "engine/graphics/layer/region.h"

enum ZtGImageFilter : uint32_t
{
    kZtGImageFilterNone = 0,
    kZtGImageFilterLow = 1,
    kZtGImageFilterMedium = 2,
    kZtGImageFilterHigh = 3,
};

// What one drawing operation paints with. The paint owns its shader, blend object and dash lengths.
struct ZtGPaint
{
    ZtGColor color;          // straight ARGB; with a shader or an image only its alpha is used
    cairo_pattern_t* shader; // nil for the plain colour
    ZtGTransferMode* blend;  // nil draws source over
    bool antialias;
    bool stipple; // coverage becomes a checkerboard without antialiasing
    uint32_t filter;
    // Stroking.
    float stroke_width;
    float miter_limit;
    uint32_t join; // 0 bevel, 1 round, else miter
    uint32_t cap;  // 1 round, 2 square, else butt
    double* dashes;
    uint32_t dash_count;
    double dash_phase;
};

void ZtGPaintInitialize(ZtGPaint& r_paint);
void ZtGPaintFinalize(ZtGPaint& x_paint);

enum ZtGClipOperation : uint32_t
{
    kZtGClipIntersect = 0,
    kZtGClipReplace = 1,
};

// One recorded clip operation, in the canvas's device pixels: a path or a region.
struct ZtGClipElement
{
    ZtGClipOperation operation;
    ZtGPathRef path;
    ZtGRegionRef region;
    ZtGFillRule rule;
    bool antialias;
};

struct ZtGCanvasSavedState
{
    ZtGAffineTransform matrix;
    uint32_t clip_count;
};

struct ZtGCanvas
{
    uint32_t references;
    cairo_surface_t* surface;
    cairo_t* cr;
    ZtGAffineTransform matrix;
    ZtGArray<ZtGClipElement> clips;
    ZtGArray<ZtGCanvasSavedState> saves;
};

// A canvas drawing into the surface (retained).
bool ZtGCanvasCreate(cairo_surface_t* surface, ZtGCanvas*& r_canvas);
ZtGCanvas* ZtGCanvasRetain(ZtGCanvas* canvas);
void ZtGCanvasRelease(ZtGCanvas* canvas);

// Saves the matrix and clip; Restore with nothing saved does nothing.
bool ZtGCanvasSave(ZtGCanvas* canvas);
void ZtGCanvasRestore(ZtGCanvas* canvas);
void ZtGCanvasSetMatrix(ZtGCanvas* canvas, const ZtGAffineTransform& matrix);

// Clips. Paths and rectangles are in user space, mapped through the matrix; regions are device pixels.
bool ZtGCanvasClipPath(ZtGCanvas* canvas, ZtGPathRef path, ZtGFillRule rule, bool antialias,
                       ZtGClipOperation operation);
bool ZtGCanvasClipRect(ZtGCanvas* canvas, const ZtGRectangle& rectangle, bool antialias,
                       ZtGClipOperation operation);
bool ZtGCanvasClipDeviceRegion(ZtGCanvas* canvas, ZtGRegionRef region, ZtGClipOperation operation);
// Applies every clip element of `source`, moved by (dx, dy) and without antialiasing, to `target`.
bool ZtGCanvasReplayClips(ZtGCanvas* source, ZtGCanvas* target, int32_t dx, int32_t dy);
ZtGIntegerBounds ZtGCanvasGetDeviceClipBounds(ZtGCanvas* canvas);

// Drawing. Each returns false only when scratch memory or a rasterizer object cannot be made.
bool ZtGCanvasFillPath(ZtGCanvas* canvas, ZtGPathRef path, const ZtGPaint& paint);
bool ZtGCanvasStrokePath(ZtGCanvas* canvas, ZtGPathRef path, const ZtGPaint& paint);
// The source rectangle of the bitmap (image pixels) into the destination (user space). An 8-bit
// bitmap paints the paint's colour or shader through its coverage; a colour bitmap paints itself
// at the paint colour's alpha.
bool ZtGCanvasDrawBitmapRect(ZtGCanvas* canvas, cairo_surface_t* bitmap, const ZtGRectangle& source,
                             const ZtGRectangle& destination, const ZtGPaint& paint);
// The bitmap at device position (x, y), untouched by the matrix.
bool ZtGCanvasDrawSprite(ZtGCanvas* canvas, cairo_surface_t* bitmap, int32_t x, int32_t y,
                         const ZtGPaint& paint);
// An 8-bit coverage mask at device position (x, y), in the paint's colour.
bool ZtGCanvasDrawMask(ZtGCanvas* canvas, cairo_surface_t* mask, int32_t x, int32_t y, const ZtGPaint& paint);
// UTF-8 text at the baseline point (x, y), in the paint's colour.
bool ZtGCanvasDrawText(ZtGCanvas* canvas, const char* text, size_t length, float x, float y, float size,
                       cairo_font_face_t* face, const ZtGPaint& paint);
float ZtGCanvasMeasureText(ZtGCanvas* canvas, const char* text, size_t length, float size,
                           cairo_font_face_t* face);

// Whether the matrix maps onto a plane: a singular matrix draws nothing.
bool ZtGAffineTransformIsInvertible(const ZtGAffineTransform& transform);
