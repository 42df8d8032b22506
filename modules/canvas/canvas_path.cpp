// Path values of the canvas library: shapes, point lists and instruction text made into paths, the
// path's properties, and the operations that extend or transform a path held in a variable. Every
// change works on a new mutable graphics path and becomes a value only while the graphics layer
// still marks that path valid; a path it gave up on makes no value and reports nothing.

#include "modules/canvas/canvas_path_text.h"

namespace {

// Turns the mutable path into a value when it is still valid, then releases it.
bool DeliverPath(ZtGPathRef path, ZtCanvasPathRef& r_path)
{
    // An invalid path leaves r_path unwritten, so a caller that must tell the two outcomes apart
    // has to set it to null beforehand, as ChangePath does.
    bool t_ok =
        ZtGPathIsValid(path) ? ZtCanvasPathCreateWithGPath(path, r_path) : ZtCanvasResultWithoutValue();
    // The release runs whether or not a value was made, so this function uses up the caller's
    // reference in every case. Callers must neither release the path again nor touch it after the
    // call.
    ZtGPathRelease(path);
    return t_ok;
}

// Raises out-of-memory only when the failed creation left no error pending, so a more specific
// error already raised is not replaced.
bool NewPath(ZtGPathRef& r_path)
{
    if (ZtGPathCreateMutable(r_path)) return true;
    return ZtErrorIsPending() ? false : ZtErrorThrowOutOfMemory();
}

// A path of one shape added by `add`.
template <typename Add> bool MakeShape(ZtCanvasPathRef& r_path, Add add)
{
    // `add` reports nothing back. If the graphics layer gives up on the path while the shape is
    // added, that shows only in the validity check inside DeliverPath. The callers' lambdas may
    // capture locals by reference because `add` runs before this function returns.
    ZtGPathRef t_path;
    if (!NewPath(t_path)) return false;
    add(t_path);
    return DeliverPath(t_path, r_path);
}

// Applies `change` to a mutable copy of the variable's path and stores the result; `change` may
// fail with an error pending, and the variable then keeps its path.
template <typename Change> bool ChangePath(ZtCanvasPathRef& x_path, Change change)
{
    // The edit is made on a copy, so other holders of the old value never see it. Each call copies
    // the whole path, so a path built by many small edits is copied once per edit.
    ZtGPathRef t_path = ZtGPathCopy(ZtCanvasPathGetGPath(x_path));
    if (t_path == nullptr) return ZtCanvasResultWithoutValue();
    if (!change(t_path)) {
        ZtGPathRelease(t_path);
        return false;
    }
    // Starts as null because DeliverPath writes nothing for a path that became invalid. The null
    // test below then skips the assignment and the variable keeps its former path, without an
    // error.
    ZtCanvasPathRef t_value = nullptr;
    if (!DeliverPath(t_path, t_value)) return false;
    if (t_value != nullptr) ZtCanvasAssign(x_path, t_value);
    return true;
}

// Shared by scaling, rotation, translation and general transforms. The change cannot fail by
// itself, so the lambda returns true, and a transform that spoils the path is caught by the
// validity check in DeliverPath.
bool TransformPath(ZtCanvasPathRef& x_path, const ZtGAffineTransform& transform)
{
    return ChangePath(x_path, [&](ZtGPathRef path) {
        ZtGPathTransform(path, transform);
        return true;
    });
}

// How the two ends of an arc are joined. For an arc running from A to B, kArc leaves it open,
// kSector goes from B to the centre and back to A, and kSegment goes straight from B to A.
enum ArcKind
{
    kArc,
    kSector,
    kSegment,
};

bool MakeArc(ArcKind kind, ZtCanvasPointRef centre, float rx, float ry, float start, float end,
             ZtCanvasPathRef& r_path)
{
    ZtGPoint c = ZtCanvasPointGetGPoint(centre);
    return MakeShape(r_path, [&](ZtGPathRef path) {
        ZtGPathAddEllipse(path, c.x, c.y, rx, ry, 0, start, end);
        // The line to the centre must come before the close. The close then draws the second
        // straight side from the centre to the start of the arc; in the other order the sector
        // would lose its corner at the centre.
        if (kind == kSector) ZtGPathLineTo(path, c.x, c.y);
        if (kind != kArc) ZtGPathCloseSubpath(path);
    });
}

bool MakeArcWithList(ArcKind kind, ZtCanvasPointRef centre, ZtProperListRef radii, float start, float end,
                     ZtCanvasPathRef& r_path)
{
    float rx, ry;
    // The && keeps rx and ry from being read when the list cannot be converted, as they are not
    // initialised here. The list functions further down rely on the same order.
    return ZtCanvasListToRadii(radii, rx, ry) && MakeArc(kind, centre, rx, ry, start, end, r_path);
}

ZtHashCode HashSegment(ZtGPathCommand command, const ZtGPoint* points, uint32_t count)
{
    // Starting from the command lets segments with the same points but different commands hash
    // apart. A segment without points hashes to its command alone.
    ZtHashCode t_hash = ZtHashInteger(int32_t(command));
    // XOR ignores order, so the points (1,2) and (2,1) add the same bits. Equal hashes therefore
    // do not prove equal segments.
    for (uint32_t i = 0; i < count; i++)
        t_hash ^= ZtHashDouble(points[i].x) ^ ZtHashDouble(points[i].y);
    return t_hash;
}

// Folds one segment into the running hash that `context` points to. This is XOR again, so the
// order of segments does not affect the total. It returns true for every segment, so it never
// signals a failure to the iteration.
bool HashVisit(void* context, ZtGPathCommand command, const ZtGPoint* points, uint32_t count)
{
    *static_cast<ZtHashCode*>(context) ^= HashSegment(command, points, count);
    return true;
}

} // namespace

ZtHashCode ZtCanvasPathHash(ZtValueRef value)
{
    // The visitor only XORs into this variable, so it must start at a fixed value. A path with no
    // segments to visit hashes to 0.
    ZtHashCode t_hash = 0;
    ZtGPathIterate(ZtCanvasContentsOf<ZtCanvasPathContents>(value)->path, HashVisit, &t_hash);
    return t_hash;
}

bool ZtCanvasPathMakeEmpty(ZtCanvasPathRef& r_path)
{
    return ZtCanvasDeliver(ZtCanvasEmptyPath(), r_path);
}

// Copies the text into a terminated native buffer, parses that into a fresh path and delivers it
// only if the parser both succeeded and reported the text complete. What was read before an
// incomplete end is dropped, not returned as a partial path.
bool ZtCanvasPathMakeWithInstructionsAsString(ZtStringRef text, ZtCanvasPathRef& r_path)
{
    uint32_t t_length = ZtStringGetLength(text);
    char* t_text;
    // One char more than the text for the terminator: a length of 5 takes 6 chars, with the zero
    // at index 5. The length is widened before the addition, since 4294967295 + 1 would wrap to 0
    // in 32 bits.
    if (!ZtMemoryAllocateTyped(size_t(t_length) + 1, t_text)) return false;
    ZtStringGetNativeChars(text, ZtRangeMake(0, t_length), reinterpret_cast<ZtNativeChar*>(t_text));
    t_text[t_length] = 0;

    ZtGPathRef t_path;
    if (!NewPath(t_path)) {
        ZtMemoryDeallocate(t_text);
        return false;
    }
    bool t_complete;
    bool t_parsed = ZtCanvasPathParseInstructions(t_text, t_length, t_path, t_complete);
    // The buffer is freed before the outcome is looked at, so the exits below have only the path
    // left to release.
    ZtMemoryDeallocate(t_text);
    // t_complete is read only after a successful parse, since it has no value of its own before
    // the call.
    if (!t_parsed || !t_complete) {
        ZtGPathRelease(t_path);
        // A failed parse returns false, while a parse that succeeded but was not complete ends as
        // a result without a value.
        return t_parsed && ZtCanvasResultWithoutValue();
    }
    return DeliverPath(t_path, r_path);
}

bool ZtCanvasPathMakeWithRectangle(ZtCanvasRectangleRef rectangle, ZtCanvasPathRef& r_path)
{
    ZtGRectangle r = ZtCanvasRectangleGetGRectangle(rectangle);
    return MakeShape(r_path,
                     [&](ZtGPathRef path) { ZtGPathAddRectangle(path, r.x, r.y, r.width, r.height); });
}

bool ZtCanvasPathMakeWithRoundedRectangle(ZtCanvasRectangleRef rectangle, float radius,
                                          ZtCanvasPathRef& r_path)
{
    // One radius serves both axes, so a radius of 8 gives corners of 8 by 8.
    return ZtCanvasPathMakeWithRoundedRectangleWithRadii(rectangle, radius, radius, r_path);
}

bool ZtCanvasPathMakeWithRoundedRectangleWithRadii(ZtCanvasRectangleRef rectangle, float x_radius,
                                                   float y_radius, ZtCanvasPathRef& r_path)
{
    ZtGRectangle r = ZtCanvasRectangleGetGRectangle(rectangle);
    return MakeShape(r_path, [&](ZtGPathRef path) {
        ZtGPathAddRoundedRectangle(path, r.x, r.y, r.width, r.height, x_radius, y_radius);
    });
}

bool ZtCanvasPathMakeWithRoundedRectangleWithRadiiAsList(ZtCanvasRectangleRef rectangle,
                                                         ZtProperListRef radii, ZtCanvasPathRef& r_path)
{
    float rx, ry;
    return ZtCanvasListToRadii(radii, rx, ry) &&
           ZtCanvasPathMakeWithRoundedRectangleWithRadii(rectangle, rx, ry, r_path);
}

bool ZtCanvasPathMakeWithEllipse(ZtCanvasPointRef centre, float x_radius, float y_radius,
                                 ZtCanvasPathRef& r_path)
{
    ZtGPoint c = ZtCanvasPointGetGPoint(centre);
    return MakeShape(r_path,
                     [&](ZtGPathRef path) { ZtGPathAddFullEllipse(path, c.x, c.y, x_radius, y_radius, 0); });
}

bool ZtCanvasPathMakeWithCircle(ZtCanvasPointRef centre, float radius, ZtCanvasPathRef& r_path)
{
    // A circle is an ellipse with equal radii, so any change to the ellipse function applies to
    // circles too.
    return ZtCanvasPathMakeWithEllipse(centre, radius, radius, r_path);
}

bool ZtCanvasPathMakeWithEllipseWithRadiiAsList(ZtCanvasPointRef centre, ZtProperListRef radii,
                                                ZtCanvasPathRef& r_path)
{
    float rx, ry;
    return ZtCanvasListToRadii(radii, rx, ry) && ZtCanvasPathMakeWithEllipse(centre, rx, ry, r_path);
}

bool ZtCanvasPathMakeWithLine(ZtCanvasPointRef start, ZtCanvasPointRef end, ZtCanvasPathRef& r_path)
{
    ZtGPoint a = ZtCanvasPointGetGPoint(start), b = ZtCanvasPointGetGPoint(end);
    return MakeShape(r_path, [&](ZtGPathRef path) { ZtGPathAddLine(path, a.x, a.y, b.x, b.y); });
}

// Converts the whole list to an array before any path is made, so a wrong element raises the
// format error with no path to clean up. `closed` chooses a polygon rather than an open polyline.
bool ZtCanvasPathMakeWithPoints(bool closed, ZtProperListRef points, ZtCanvasPathRef& r_path)
{
    uint32_t t_count = ZtProperListGetLength(points);
    ZtGPoint* t_points;
    if (!ZtMemoryNewArray(t_count, t_points)) return false;
    for (uint32_t i = 0; i < t_count; i++) {
        ZtValueRef t_element = ZtProperListFetchElementAtIndex(points, i);
        // This test must come before the cast below, which checks nothing itself.
        if (!ZtCanvasValueIsOfType(t_element, kZtCanvasPointTypeInfo)) {
            ZtMemoryDeleteArray(t_points);
            return ZtCanvasThrowError(kZtCanvasPathPointListFormatErrorTypeInfo);
        }
        t_points[i] = ZtCanvasPointGetGPoint(static_cast<ZtCanvasPointRef>(t_element));
    }
    bool t_made = MakeShape(r_path, [&](ZtGPathRef path) {
        if (closed)
            ZtGPathAddPolygon(path, t_points, t_count);
        else
            ZtGPathAddPolyline(path, t_points, t_count);
    });
    // Freed only after MakeShape returns, because the lambda reads the array during that call.
    // This line is reached whether or not a path was made.
    ZtMemoryDeleteArray(t_points);
    return t_made;
}

bool ZtCanvasPathMakeWithArcWithRadius(ZtCanvasPointRef centre, float radius, float start_angle,
                                       float end_angle, ZtCanvasPathRef& r_path)
{
    return MakeArc(kArc, centre, radius, radius, start_angle, end_angle, r_path);
}

bool ZtCanvasPathMakeWithArcWithRadiiAsList(ZtCanvasPointRef centre, ZtProperListRef radii, float start_angle,
                                            float end_angle, ZtCanvasPathRef& r_path)
{
    return MakeArcWithList(kArc, centre, radii, start_angle, end_angle, r_path);
}

bool ZtCanvasPathMakeWithSectorWithRadius(ZtCanvasPointRef centre, float radius, float start_angle,
                                          float end_angle, ZtCanvasPathRef& r_path)
{
    return MakeArc(kSector, centre, radius, radius, start_angle, end_angle, r_path);
}

bool ZtCanvasPathMakeWithSectorWithRadiiAsList(ZtCanvasPointRef centre, ZtProperListRef radii,
                                               float start_angle, float end_angle, ZtCanvasPathRef& r_path)
{
    return MakeArcWithList(kSector, centre, radii, start_angle, end_angle, r_path);
}

bool ZtCanvasPathMakeWithSegmentWithRadius(ZtCanvasPointRef centre, float radius, float start_angle,
                                           float end_angle, ZtCanvasPathRef& r_path)
{
    return MakeArc(kSegment, centre, radius, radius, start_angle, end_angle, r_path);
}

bool ZtCanvasPathMakeWithSegmentWithRadiiAsList(ZtCanvasPointRef centre, ZtProperListRef radii,
                                                float start_angle, float end_angle, ZtCanvasPathRef& r_path)
{
    return MakeArcWithList(kSegment, centre, radii, start_angle, end_angle, r_path);
}

bool ZtCanvasPathGetInstructionsAsString(ZtCanvasPathRef path, ZtStringRef& r_text)
{
    return ZtCanvasPathWriteInstructions(ZtCanvasPathGetGPath(path), r_text);
}

// Both ends of the range are included: 1 to 3 asks for three subpaths, and 2 to 2 for one. A
// negative start, a reversed range or a range that holds no subpath returns true and leaves r_path
// as it was.
bool ZtCanvasPathGetSubpaths(int32_t first, int32_t last, ZtCanvasPathRef path, ZtCanvasPathRef& r_path)
{
    // Also guards the casts below: -1 would turn into 4294967295 as an unsigned index. With
    // `first` at least 0 and `last` not below it, both are safe to convert.
    if (first < 0 || last < first) return true;
    ZtGPathRef t_subpaths;
    if (!ZtGPathGetSubpaths(ZtCanvasPathGetGPath(path), uint32_t(first), uint32_t(last), t_subpaths))
        return ZtCanvasResultWithoutValue();
    // No subpath in the range: nothing to deliver.
    if (ZtGPathIsEmpty(t_subpaths)) {
        ZtGPathRelease(t_subpaths);
        return true;
    }
    return DeliverPath(t_subpaths, r_path);
}

bool ZtCanvasPathGetSubpath(int32_t index, ZtCanvasPathRef path, ZtCanvasPathRef& r_path)
{
    // A range of one, so a negative index gives no value rather than an error.
    return ZtCanvasPathGetSubpaths(index, index, path, r_path);
}

bool ZtCanvasPathGetBoundingBox(ZtCanvasPathRef path, ZtCanvasRectangleRef& r_bounds)
{
    // Zeroed first, so if the call below writes nothing the result is a rectangle of no size at
    // the origin, not stray memory.
    ZtGRectangle t_bounds{0, 0, 0, 0};
    ZtGPathGetBoundingBox(ZtCanvasPathGetGPath(path), t_bounds);
    return ZtCanvasRectangleCreateWithGRectangle(t_bounds, r_bounds);
}

bool ZtCanvasPathTransform(ZtCanvasPathRef& x_path, ZtCanvasTransformRef transform)
{
    return TransformPath(x_path, ZtCanvasTransformGetGAffineTransform(transform));
}

bool ZtCanvasPathScale(ZtCanvasPathRef& x_path, float sx, float sy)
{
    // Scales about the origin, not about the path's own centre: with factors 2 and 3 the point
    // (4,5) moves to (8,15), so a path away from the origin also shifts.
    return TransformPath(x_path, ZtGAffineTransformMakeScale(sx, sy));
}

bool ZtCanvasPathScaleWithList(ZtCanvasPathRef& x_path, ZtProperListRef list)
{
    float x, y;
    return ZtCanvasListToScale(list, x, y) && ZtCanvasPathScale(x_path, x, y);
}

bool ZtCanvasPathRotate(ZtCanvasPathRef& x_path, float angle)
{
    // The angle is passed on unchanged; its unit and direction are settled by
    // ZtCanvasMakeRotation.
    return TransformPath(x_path, ZtCanvasMakeRotation(angle));
}

bool ZtCanvasPathTranslate(ZtCanvasPathRef& x_path, float tx, float ty)
{
    // Transforms act on the coordinates the path has now, so the order of calls matters. Scaling x
    // = 1 by 2 and then moving it by 3 gives 5, while moving first gives 8.
    return TransformPath(x_path, ZtGAffineTransformMakeTranslation(tx, ty));
}

bool ZtCanvasPathTranslateWithList(ZtCanvasPathRef& x_path, ZtProperListRef list)
{
    float x, y;
    return ZtCanvasListToTranslation(list, x, y) && ZtCanvasPathTranslate(x_path, x, y);
}

bool ZtCanvasPathAddPath(ZtCanvasPathRef source, ZtCanvasPathRef& x_path)
{
    // Adding a path to itself works: the target is ChangePath's copy, and the variable is not
    // reassigned until the addition is done, so `source` is read in its old state.
    return ChangePath(x_path, [&](ZtGPathRef path) {
        ZtGPathAddPath(path, ZtCanvasPathGetGPath(source));
        return true;
    });
}

bool ZtCanvasPathMoveTo(ZtCanvasPointRef point, ZtCanvasPathRef& x_path)
{
    ZtGPoint p = ZtCanvasPointGetGPoint(point);
    return ChangePath(x_path, [&](ZtGPathRef path) {
        ZtGPathMoveTo(path, p.x, p.y);
        return true;
    });
}

bool ZtCanvasPathLineTo(ZtCanvasPointRef point, ZtCanvasPathRef& x_path)
{
    ZtGPoint p = ZtCanvasPointGetGPoint(point);
    return ChangePath(x_path, [&](ZtGPathRef path) {
        ZtGPathLineTo(path, p.x, p.y);
        return true;
    });
}

bool ZtCanvasPathCurveThroughPoint(ZtCanvasPointRef control, ZtCanvasPointRef end, ZtCanvasPathRef& x_path)
{
    ZtGPoint c = ZtCanvasPointGetGPoint(control), p = ZtCanvasPointGetGPoint(end);
    return ChangePath(x_path, [&](ZtGPathRef path) {
        // The control point pulls the curve and is generally not on it. From (0,0) with control
        // (5,10) and end (10,0), the curve's midpoint is (5,5).
        ZtGPathQuadraticTo(path, c.x, c.y, p.x, p.y);
        return true;
    });
}

bool ZtCanvasPathCurveThroughPoints(ZtCanvasPointRef control1, ZtCanvasPointRef control2,
                                    ZtCanvasPointRef end, ZtCanvasPathRef& x_path)
{
    ZtGPoint c1 = ZtCanvasPointGetGPoint(control1), c2 = ZtCanvasPointGetGPoint(control2),
             p = ZtCanvasPointGetGPoint(end);
    return ChangePath(x_path, [&](ZtGPathRef path) {
        // Two control points make a cubic curve. From (0,0) with controls (0,10) and (10,10) and
        // end (10,0), the midpoint is (5,7.5).
        ZtGPathCubicTo(path, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
        return true;
    });
}

bool ZtCanvasPathClosePath(ZtCanvasPathRef& x_path)
{
    return ChangePath(x_path, [](ZtGPathRef path) {
        ZtGPathCloseSubpath(path);
        return true;
    });
}

bool ZtCanvasPathArcTo(ZtCanvasPointRef tangent, ZtCanvasPointRef end, float radius, ZtCanvasPathRef& x_path)
{
    ZtGPoint t = ZtCanvasPointGetGPoint(tangent), p = ZtCanvasPointGetGPoint(end);
    return ChangePath(x_path, [&](ZtGPathRef path) {
        // The tangent point goes before the end point. Both have the same type, so the compiler
        // would not notice if they were swapped.
        ZtGPathTangentArcTo(path, t.x, t.y, p.x, p.y, radius);
        return true;
    });
}

bool ZtCanvasPathEllipticArcToWithRadiiAsList(ZtCanvasPointRef end, ZtProperListRef radii, float rotation,
                                              ZtCanvasPathRef& x_path)
{
    ZtGPoint p = ZtCanvasPointGetGPoint(end);
    return ChangePath(x_path, [&](ZtGPathRef path) {
        float rx, ry;
        // The list is converted inside the change, after the path was copied. Returning false
        // makes ChangePath release that copy and leave the variable alone.
        if (!ZtCanvasListToRadii(radii, rx, ry)) return false;
        ZtGPathArcToBestFit(path, rx, ry, rotation, p.x, p.y);
        return true;
    });
}

bool ZtCanvasPathEllipticArcToWithFlagsWithRadiiAsList(ZtCanvasPointRef end, ZtProperListRef radii,
                                                       float rotation, bool largest, bool clockwise,
                                                       ZtCanvasPathRef& x_path)
{
    ZtGPoint p = ZtCanvasPointGetGPoint(end);
    return ChangePath(x_path, [&](ZtGPathRef path) {
        float rx, ry;
        if (!ZtCanvasListToRadii(radii, rx, ry)) return false;
        // Here the caller picks the arc through `largest` and `clockwise`, whereas the function
        // above takes no flags and leaves the choice to the graphics layer.
        ZtGPathArcTo(path, rx, ry, rotation, largest, clockwise, p.x, p.y);
        return true;
    });
}
