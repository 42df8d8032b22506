// Vector paths of the graphics layer: subpaths of lines, quadratic and cubic curves built point by
// point or from shapes, with the arc constructions the layer computes itself, iteration, copies and
// a mutable/immutable model. A refused or failed change clears the path's validity flag for good.
#pragma once

#include <cstdint>

#include <cairo.h>

#include "engine/graphics/layer/geometry.h"
#include "foundation/include/zt_value.h"

typedef struct ZtGPath* ZtGPathRef;

enum ZtGPathCommand : uint32_t
{
    kZtGPathCommandEnd = 0,
    kZtGPathCommandMoveTo = 1,      // 1 point
    kZtGPathCommandLineTo = 2,      // 1 point
    kZtGPathCommandCubicTo = 3,     // 3 points: two controls, end
    kZtGPathCommandQuadraticTo = 4, // 2 points: control, end
    kZtGPathCommandCloseSubpath = 5,
};

enum ZtGFillRule : uint32_t
{
    kZtGFillRuleNonZero = 0,
    kZtGFillRuleEvenOdd = 1,
};

// Called for each segment in order and once more with command 0 and no points; a false result stops
// the walk and is returned from ZtGPathIterate.
typedef bool (*ZtGPathIterateCallback)(void* context, ZtGPathCommand command, const ZtGPoint* points,
                                       uint32_t point_count);

// Lifecycle and copies. Copies are new references the caller releases.
ZT_EXPORT bool ZtGPathCreateMutable(ZtGPathRef& r_path);
ZT_EXPORT ZtGPathRef ZtGPathRetain(ZtGPathRef path);
ZT_EXPORT void ZtGPathRelease(ZtGPathRef path);
ZT_EXPORT bool ZtGPathIsValid(ZtGPathRef path);
ZT_EXPORT bool ZtGPathIsMutable(ZtGPathRef path);
ZT_EXPORT bool ZtGPathIsEmpty(ZtGPathRef path);
ZT_EXPORT bool ZtGPathIsEqual(ZtGPathRef path, ZtGPathRef other);
// A new mutable path; nil for a nil or invalid path.
ZT_EXPORT ZtGPathRef ZtGPathCopy(ZtGPathRef path);
// As ZtGPathCopy, and the caller's reference to `path` is released when the copy is valid.
ZT_EXPORT ZtGPathRef ZtGPathCopyAndRelease(ZtGPathRef path);
// An immutable path with the same contents (an immutable source is retained and returned).
ZT_EXPORT ZtGPathRef ZtGPathCopyImmutable(ZtGPathRef path);
// Consumes the caller's reference; a mutable path held only by the caller is frozen in place.
ZT_EXPORT ZtGPathRef ZtGPathCopyImmutableAndRelease(ZtGPathRef path);

// Building. Angles are in degrees; shapes run in the rasterizer's clockwise direction (y down).
ZT_EXPORT void ZtGPathMoveTo(ZtGPathRef path, float x, float y);
ZT_EXPORT void ZtGPathLineTo(ZtGPathRef path, float x, float y);
ZT_EXPORT void ZtGPathQuadraticTo(ZtGPathRef path, float control_x, float control_y, float x, float y);
ZT_EXPORT void ZtGPathCubicTo(ZtGPathRef path, float control1_x, float control1_y, float control2_x,
                              float control2_y, float x, float y);
ZT_EXPORT void ZtGPathCloseSubpath(ZtGPathRef path);
ZT_EXPORT void ZtGPathAddLine(ZtGPathRef path, float x1, float y1, float x2, float y2);
ZT_EXPORT void ZtGPathAddRectangle(ZtGPathRef path, float x, float y, float width, float height);
ZT_EXPORT void ZtGPathAddRoundedRectangle(ZtGPathRef path, float x, float y, float width, float height,
                                          float rx, float ry);
ZT_EXPORT void ZtGPathAddPolygon(ZtGPathRef path, const ZtGPoint* points, uint32_t count);
ZT_EXPORT void ZtGPathAddPolyline(ZtGPathRef path, const ZtGPoint* points, uint32_t count);
ZT_EXPORT void ZtGPathAddFullEllipse(ZtGPathRef path, float cx, float cy, float rx, float ry, float rotation);
ZT_EXPORT void ZtGPathAddEllipse(ZtGPathRef path, float cx, float cy, float rx, float ry, float rotation,
                                 float start_angle, float end_angle);
ZT_EXPORT void ZtGPathAddSegment(ZtGPathRef path, float cx, float cy, float rx, float ry, float rotation,
                                 float start_angle, float end_angle);
ZT_EXPORT void ZtGPathAddSector(ZtGPathRef path, float cx, float cy, float rx, float ry, float rotation,
                                float start_angle, float end_angle);
// The elliptical arc from the current point to (x, y), chosen by the two flags.
ZT_EXPORT void ZtGPathArcTo(ZtGPathRef path, float rx, float ry, float rotation, bool large_arc, bool sweep,
                            float x, float y);
// The same arc without flags: the one that best continues the previous segment.
ZT_EXPORT void ZtGPathArcToBestFit(ZtGPathRef path, float rx, float ry, float rotation, float x, float y);
ZT_EXPORT void ZtGPathTangentArcTo(ZtGPathRef path, float tangent_x, float tangent_y, float x, float y,
                                   float radius);
// A nil or invalid `other` clears the target's validity flag.
ZT_EXPORT void ZtGPathAddPath(ZtGPathRef path, ZtGPathRef other);
// False (flags unchanged) unless the path is valid and mutable.
ZT_EXPORT bool ZtGPathTransform(ZtGPathRef path, const ZtGAffineTransform& transform);

// Queries.
ZT_EXPORT bool ZtGPathGetBoundingBox(ZtGPathRef path, ZtGRectangle& r_bounds);
ZT_EXPORT bool ZtGPathGetLastPoint(ZtGPathRef path, ZtGPoint& r_point);
ZT_EXPORT bool ZtGPathGetPreviousPoint(ZtGPathRef path, ZtGPoint& r_point);
ZT_EXPORT bool ZtGPathIterate(ZtGPathRef path, ZtGPathIterateCallback callback, void* context);
// A new mutable path replaying the subpaths numbered first..last (from 0; one begins at each move).
ZT_EXPORT bool ZtGPathGetSubpaths(ZtGPathRef path, uint32_t first, uint32_t last, ZtGPathRef& r_path);

// For the layer's drawing code: the fill type the path is drawn with, and the path handed to the
// rasterizer (points mapped through `transform` when one is given).
void ZtGPathSetFillRule(ZtGPathRef path, ZtGFillRule rule);
ZtGFillRule ZtGPathGetFillRule(ZtGPathRef path);
void ZtGPathAppendToRasterizer(ZtGPathRef path, cairo_t* cr, const ZtGAffineTransform* transform);
// Bounds of the points mapped through `transform`; false for an empty or invalid path.
bool ZtGPathGetTransformedBounds(ZtGPathRef path, const ZtGAffineTransform& transform,
                                 ZtGRectangle& r_bounds);
