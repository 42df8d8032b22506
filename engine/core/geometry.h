// Rectangle and point arithmetic of the object model, point lists with break markers, and the
// outlines of rounded rectangles, ovals and arcs built from a quarter-circle table.
//
// Rectangles and points are passed and returned by value. Results are kept in the 16-bit fields:
// coordinates are clamped to the field's range where a result could pass it.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

ZtRectangle ZtUtilRectSet(int16_t x, int16_t y, uint16_t width, uint16_t height);
bool ZtUtilRectContainsPoint(ZtRectangle rect, int32_t x, int32_t y);
// True when `a` lies wholly inside `b` (edges may touch).
bool ZtUtilRectIsInside(ZtRectangle a, ZtRectangle b);
// The rectangle spanned by two corners, both inclusive.
ZtRectangle ZtUtilRectFromPoints(ZtPoint p1, ZtPoint p2);
// A rectangle of the size centred in `outer`.
ZtRectangle ZtUtilRectCenter(ZtRectangle outer, uint16_t width, uint16_t height);
// `rect` moved, its size kept, so that its right and bottom do not pass the bounds, then so that its
// left and top are not before them.
ZtRectangle ZtUtilRectConstrain(ZtRectangle rect, int32_t x, int32_t y, int32_t width, int32_t height);
// `rect` cut to the bounds; a side that ends up negative becomes 0.
ZtRectangle ZtUtilRectClip(ZtRectangle rect, int32_t x, int32_t y, int32_t width, int32_t height);
// The overlap, its origin at the larger left and top and its size 0 where there is none; when either
// input has zero width or height, that input unchanged.
ZtRectangle ZtUtilRectIntersect(ZtRectangle a, ZtRectangle b);
// The smallest rectangle holding both; when one is empty (zero width or height), the other.
ZtRectangle ZtUtilRectUnion(ZtRectangle a, ZtRectangle b);
// `a` without the band that `b` covers along a whole side: with b's x and width equal to a's, the
// rows b covers at a's top or bottom; with b's y and height equal to a's, the columns at a's left or
// right; otherwise `a`.
ZtRectangle ZtUtilRectSubtract(ZtRectangle a, ZtRectangle b);
// Each side moved inwards by `margin`; the size never below 0.
ZtRectangle ZtUtilRectInset(ZtRectangle rect, int32_t margin);
// Every field multiplied by a positive factor, or divided by -factor for a negative one.
ZtRectangle ZtUtilRectScale(ZtRectangle rect, int32_t factor);
ZtRectangle ZtUtilRectOffset(ZtRectangle rect, int32_t dx, int32_t dy);
// Whether they intersect, a zero width or height of `b` counting as 1 (with b's origin moved back by
// one where it lies before a's).
bool ZtUtilRectIntersects(ZtRectangle a, ZtRectangle b);

// With the grid on ("grid"), the coordinate rounded to the nearest multiple of "gridsize" (halves
// round up); otherwise the coordinate.
int32_t ZtUtilAlignToGrid(int32_t coordinate);

double ZtUtilSquaredDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The squared distance from the point to the nearest point of the segment {segment[0], segment[1]}:
// the ends when the projection falls outside, else the foot point truncated to whole coordinates.
double ZtUtilSquaredDistanceToSegment(const ZtPoint (&segment)[2], ZtPoint point);
// True when the point is within `tolerance` of a segment of the list; segments end at break markers.
bool ZtUtilPointNearPolyline(const ZtPoint* points, uint32_t count, int32_t x, int32_t y, int32_t tolerance);
// Every point moved; break markers are left alone.
void ZtUtilOffsetPoints(ZtPoint* points, uint32_t count, int32_t dx, int32_t dy);
// Even-odd test of the closed polygon; fewer than 2 points give false.
bool ZtUtilPointInPolygon(const ZtPoint* points, uint32_t count, int32_t x, int32_t y);
// One point per line, x and y separated by "," (rounded); an empty line adds a break marker, and a
// line that does not hold a point ends the list. `r_points` (free with ZtMemoryDeleteArray) is null
// when there are none. False only when memory runs out.
bool ZtUtilParsePoints(ZtStringRef text, ZtPoint*& r_points, uint32_t& r_count);

// The quarter-circle table: 91 points for 0 to 90 degrees, x = trunc(sin(a) * 32767) and
// y = 32767 - trunc(cos(a) * 32767).
const ZtPoint* ZtUtilQuarterCircle();

// With this flag, the degrees outside an arc give the centre point, which closes a pie wedge.
constexpr uint32_t kZtArcFlagWedge = 0x40;
// The outline of a rounded rectangle, an oval (a radius of half the size) or an arc of one, one point
// per degree from the right edge over the top, down the left side and along the bottom; a point equal
// to the one before is not repeated. The buffer (array operator) holds 361 points and is made anew
// unless `x_count` is 361 on entry (a previous outline's buffer is freed); `x_count` becomes 361.
// Returns the number of points stored; 0 when memory runs out (the buffer is then null).
uint32_t ZtUtilBuildArcPoints(ZtPoint*& x_points, uint32_t& x_count, ZtRectangle rect, int32_t radius,
                              int32_t start, int32_t arc, uint32_t flags);
