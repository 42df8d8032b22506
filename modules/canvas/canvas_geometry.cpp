// Rectangles, points and transforms of the canvas library: constructors, properties, list forms,
// transform arithmetic, and the decomposition of a transform into scale, rotation, skew and
// translation that the decomposing properties read and rebuild.

#include <cmath>

#include "modules/canvas/canvas_private.h"

namespace {

bool DeliverRectangle(const ZtGRectangle& rectangle, ZtCanvasRectangleRef& r_rectangle)
{
    return ZtCanvasRectangleCreateWithGRectangle(rectangle, r_rectangle);
}

// Replaces the in-out rectangle with one made from `rectangle`.
bool StoreRectangle(const ZtGRectangle& rectangle, ZtCanvasRectangleRef& x_rectangle)
{
    ZtCanvasRectangleRef t_value;
    // The new value is made first, so x_rectangle keeps its old value if creation fails. The
    // rectangle setters rely on this and on the value being replaced, never edited in place.
    if (!ZtCanvasRectangleCreateWithGRectangle(rectangle, t_value)) return false;
    ZtCanvasAssign(x_rectangle, t_value);
    return true;
}

// Same pattern as StoreRectangle: create, then assign, so a failed creation leaves the caller's
// point alone.
bool StorePoint(const ZtGPoint& point, ZtCanvasPointRef& x_point)
{
    ZtCanvasPointRef t_value;
    if (!ZtCanvasPointCreateWithGPoint(point, t_value)) return false;
    ZtCanvasAssign(x_point, t_value);
    return true;
}

// Used by the matrix setter, the concatenating operations and the setters that rebuild a
// transform. As with the other Store helpers, x_transform changes only on success.
bool StoreTransform(const ZtGAffineTransform& transform, ZtCanvasTransformRef& x_transform)
{
    ZtCanvasTransformRef t_value;
    if (!ZtCanvasTransformCreateWithGAffineTransform(transform, t_value)) return false;
    ZtCanvasAssign(x_transform, t_value);
    return true;
}

// Two numbers of a list, or the error of the list's kind.
bool ListToPair(ZtProperListRef list, ZtTypeInfoRef error, float& r_x, float& r_y)
{
    double t_numbers[2];
    // The fetch itself throws nothing, so the error chosen by the caller is raised here. r_x and
    // r_y are written only after both numbers have been read.
    if (!ZtCanvasProperListFetchNumbers(list, 2, t_numbers)) return ZtCanvasThrowError(error);
    r_x = float(t_numbers[0]);
    r_y = float(t_numbers[1]);
    return true;
}

// A transform split into parts that can be changed one at a time. Decompose fills it and Recompose
// turns it back into a matrix, so both must agree on the meaning and order of the parts.
struct Decomposition
{
    float sx, sy;
    double rotation; // radians
    // Skew as ratios: kx is the shift in x for each unit of y after scaling, ky the shift in y for
    // each unit of x.
    float kx, ky;
    float tx, ty;
};

// Finds the rotation from the image of the x axis, turns it away, and reads scale and skew from
// what is left. For a, b, c, d = 0, 2, -3, 0 the rotation is 90 degrees and the unrotated matrix
// is 2, 0, 0, 3, so the scale is 2 by 3 with no skew. Results are subject to float rounding.
bool Decompose(const ZtGAffineTransform& transform, Decomposition& r_parts)
{
    ZtGAffineTransform t_linear = transform;
    t_linear.tx = t_linear.ty = 0;
    // atan2 keeps the quadrant and accepts a = 0, so the angle covers -180 to 180 degrees. Since
    // it lines (a, b) up with the positive x axis, sx is never negative: a mirror with a = -1 and
    // d = 1 is read as a rotation by 180 degrees with scale 1 by -1.
    double t_rotation = std::atan2(double(t_linear.b), double(t_linear.a));
    ZtGAffineTransform t_unrotated =
        ZtGAffineTransformRotate(t_linear, float(-ZtCanvasRadiansToDegrees(t_rotation)));
    // Both values are divisors below. a is zero when the x axis collapses to a point, and d is
    // zero when the two axes fall on one line, so a transform that flattens the plane has no
    // decomposition and throws.
    if (t_unrotated.a == 0 || t_unrotated.d == 0)
        return ZtCanvasThrowError(kZtCanvasTransformDecomposeErrorTypeInfo);
    // Dividing c by d and b by a takes the scale out of the skew, because skew acts on points
    // already scaled. The translation is copied from the original matrix: it is applied last, so
    // rotation and scale do not affect it.
    r_parts = Decomposition{t_unrotated.a,
                            t_unrotated.d,
                            t_rotation,
                            t_unrotated.c / t_unrotated.d,
                            t_unrotated.b / t_unrotated.a,
                            transform.tx,
                            transform.ty};
    return true;
}

// translation × rotation × skew × scale: a point is scaled, skewed, rotated and moved, in that order.
ZtGAffineTransform Recompose(const Decomposition& parts)
{
    // The order of these four steps mirrors Decompose. Swapping any two would make a property
    // setter disturb parts it was not asked to change.
    ZtGAffineTransform t_transform = ZtGAffineTransformMakeScale(parts.sx, parts.sy);
    t_transform = ZtGAffineTransformSkew(t_transform, parts.kx, parts.ky);
    t_transform = ZtGAffineTransformRotate(t_transform, float(ZtCanvasRadiansToDegrees(parts.rotation)));
    return ZtGAffineTransformTranslate(t_transform, parts.tx, parts.ty);
}

bool PairToList(float x, float y, ZtProperListRef& r_list)
{
    double t_numbers[2] = {x, y};
    return ZtCanvasNumbersToProperList(t_numbers, 2, r_list);
}

// T = T × U for the in-out transform.
bool ConcatInto(ZtCanvasTransformRef& x_transform, const ZtGAffineTransform& other)
{
    // The in-out transform is always the left operand. Concatenation is not commutative, so
    // exchanging the operands would change the result of the scale, rotate, translate and skew
    // operations built on this.
    return StoreTransform(ZtGAffineTransformConcat(ZtCanvasTransformGetGAffineTransform(x_transform), other),
                          x_transform);
}

} // namespace

// A positive angle turns the x axis towards the y axis: 90 degrees gives about 0, 1, -1, 0, which
// takes the point (1, 0) to (0, 1). The trigonometry runs in double and is narrowed to float at
// the end.
ZtGAffineTransform ZtCanvasMakeRotation(float degrees)
{
    double t_radians = ZtCanvasDegreesToRadians(degrees);
    float t_cos = float(std::cos(t_radians)), t_sin = float(std::sin(t_radians));
    return ZtGAffineTransformMake(t_cos, t_sin, -t_sin, t_cos, 0, 0);
}

// ---- Lists.

bool ZtCanvasProperListFetchNumbers(ZtProperListRef list, uint32_t count, double* r_reals)
{
    if (list == nullptr || ZtProperListGetLength(list) != count) return false;
    for (uint32_t i = 0; i < count; i++) {
        ZtValueRef t_element = ZtProperListFetchElementAtIndex(list, i);
        if (ZtValueGetTypeCode(t_element) != kZtValueTypeCodeNumber) return false;
        r_reals[i] = ZtNumberFetchAsReal(static_cast<ZtNumberRef>(t_element));
    }
    return true;
}

// Builds a list of up to 6 numbers, the length of a full matrix. Each value is narrowed to float
// before it is boxed.
bool ZtCanvasNumbersToProperList(const double* reals, uint32_t count, ZtProperListRef& r_list)
{
    ZtValueRef t_numbers[6] = {};
    if (ZT_NEVER(count > 6)) return ZtErrorThrowGeneric(nullptr);
    for (uint32_t i = 0; i < count; i++) {
        ZtNumberRef t_number;
        if (!ZtNumberCreateWithReal(float(reals[i]), t_number)) {
            // Only the numbers made before the failing one exist, so the clean-up stops short of
            // i.
            for (uint32_t j = 0; j < i; j++)
                ZtValueRelease(t_numbers[j]);
            return false;
        }
        t_numbers[i] = t_number;
    }
    bool t_made = ZtProperListCreate(t_numbers, count, r_list);
    // The local references are dropped whether or not the list was made, so nothing is left for
    // the caller to release except r_list.
    for (uint32_t i = 0; i < count; i++)
        ZtValueRelease(t_numbers[i]);
    return t_made;
}

// The list holds left, top, right and bottom, while the rectangle stores an origin and a size. The
// list 10, 20, 110, 70 becomes x 10, y 20, width 100, height 50. A right edge smaller than the
// left gives a negative width, which is not corrected here.
bool ZtCanvasListToGRectangle(ZtProperListRef list, ZtGRectangle& r_rectangle)
{
    double t_numbers[4];
    if (!ZtCanvasProperListFetchNumbers(list, 4, t_numbers))
        return ZtCanvasThrowError(kZtCanvasRectangleListFormatErrorTypeInfo);
    float t_left = float(t_numbers[0]), t_top = float(t_numbers[1]);
    r_rectangle = ZtGRectangle{t_left, t_top, float(t_numbers[2]) - t_left, float(t_numbers[3]) - t_top};
    return true;
}

bool ZtCanvasListToGPoint(ZtProperListRef list, ZtGPoint& r_point)
{
    return ListToPair(list, kZtCanvasPointListFormatErrorTypeInfo, r_point.x, r_point.y);
}

bool ZtCanvasGPointToList(const ZtGPoint& point, ZtProperListRef& r_list)
{
    return PairToList(point.x, point.y, r_list);
}

// A single number scales both axes alike, so a list of 2 means 2 by 2, and two numbers set x and y
// separately.
bool ZtCanvasListToScale(ZtProperListRef list, float& r_x, float& r_y)
{
    double t_numbers[2];
    // A failed first attempt leaves no error pending, so the pair form can be tried next. A list
    // that fits neither form gets the scale list error from ListToPair.
    if (ZtCanvasProperListFetchNumbers(list, 1, t_numbers)) {
        r_x = r_y = float(t_numbers[0]);
        return true;
    }
    return ListToPair(list, kZtCanvasScaleListFormatErrorTypeInfo, r_x, r_y);
}

bool ZtCanvasListToTranslation(ZtProperListRef list, float& r_x, float& r_y)
{
    return ListToPair(list, kZtCanvasTranslationListFormatErrorTypeInfo, r_x, r_y);
}

bool ZtCanvasListToSkew(ZtProperListRef list, float& r_x, float& r_y)
{
    return ListToPair(list, kZtCanvasSkewListFormatErrorTypeInfo, r_x, r_y);
}

bool ZtCanvasListToRadii(ZtProperListRef list, float& r_x, float& r_y)
{
    return ListToPair(list, kZtCanvasRadiiListFormatErrorTypeInfo, r_x, r_y);
}

// The order is a, b, c, d, tx, ty, where x' = a·x + c·y + tx and y' = b·x + d·y + ty. The list 2,
// 0, 0, 3, 10, 20 takes the point (1, 1) to (12, 23).
bool ZtCanvasListToMatrix(ZtProperListRef list, ZtGAffineTransform& r_transform)
{
    double n[6];
    if (!ZtCanvasProperListFetchNumbers(list, 6, n))
        return ZtCanvasThrowError(kZtCanvasTransformMatrixListFormatErrorTypeInfo);
    r_transform =
        ZtGAffineTransformMake(float(n[0]), float(n[1]), float(n[2]), float(n[3]), float(n[4]), float(n[5]));
    return true;
}

// ---- Rectangles.

bool ZtCanvasRectangleMakeWithLTRB(float left, float top, float right, float bottom,
                                   ZtCanvasRectangleRef& r_rectangle)
{
    // The edges are turned into a size: left 10 and right 110 store a width of 100.
    return DeliverRectangle(ZtGRectangle{left, top, right - left, bottom - top}, r_rectangle);
}

bool ZtCanvasRectangleMakeWithList(ZtProperListRef list, ZtCanvasRectangleRef& r_rectangle)
{
    ZtGRectangle t_rectangle;
    // The conversion must come first: t_rectangle has no value until the list has been accepted,
    // and the && keeps it from being used otherwise.
    return ZtCanvasListToGRectangle(list, t_rectangle) && DeliverRectangle(t_rectangle, r_rectangle);
}

bool ZtCanvasRectangleGetLeft(ZtCanvasRectangleRef rectangle, float& r_value)
{
    r_value = ZtCanvasRectangleGetGRectangle(rectangle).x;
    return true;
}

bool ZtCanvasRectangleGetTop(ZtCanvasRectangleRef rectangle, float& r_value)
{
    r_value = ZtCanvasRectangleGetGRectangle(rectangle).y;
    return true;
}

bool ZtCanvasRectangleGetRight(ZtCanvasRectangleRef rectangle, float& r_value)
{
    ZtGRectangle r = ZtCanvasRectangleGetGRectangle(rectangle);
    // The right edge is not stored, so it follows each change of x or width.
    r_value = r.x + r.width;
    return true;
}

bool ZtCanvasRectangleGetBottom(ZtCanvasRectangleRef rectangle, float& r_value)
{
    ZtGRectangle r = ZtCanvasRectangleGetGRectangle(rectangle);
    r_value = r.y + r.height;
    return true;
}

bool ZtCanvasRectangleGetWidth(ZtCanvasRectangleRef rectangle, float& r_value)
{
    r_value = ZtCanvasRectangleGetGRectangle(rectangle).width;
    return true;
}

bool ZtCanvasRectangleGetHeight(ZtCanvasRectangleRef rectangle, float& r_value)
{
    r_value = ZtCanvasRectangleGetGRectangle(rectangle).height;
    return true;
}

// Moves the rectangle without resizing it: the width stays and the right edge shifts along with
// the left.
bool ZtCanvasRectangleSetLeft(float value, ZtCanvasRectangleRef& x_rectangle)
{
    ZtGRectangle r = ZtCanvasRectangleGetGRectangle(x_rectangle);
    r.x = value;
    return StoreRectangle(r, x_rectangle);
}

bool ZtCanvasRectangleSetTop(float value, ZtCanvasRectangleRef& x_rectangle)
{
    ZtGRectangle r = ZtCanvasRectangleGetGRectangle(x_rectangle);
    r.y = value;
    return StoreRectangle(r, x_rectangle);
}

// Also a move, not a resize. With x 10 and width 100, setting the right edge to 150 makes x 50 and
// keeps the width.
bool ZtCanvasRectangleSetRight(float value, ZtCanvasRectangleRef& x_rectangle)
{
    ZtGRectangle r = ZtCanvasRectangleGetGRectangle(x_rectangle);
    r.x = value - r.width;
    return StoreRectangle(r, x_rectangle);
}

// The vertical counterpart of setting the right edge: the height stays fixed and the top moves.
bool ZtCanvasRectangleSetBottom(float value, ZtCanvasRectangleRef& x_rectangle)
{
    ZtGRectangle r = ZtCanvasRectangleGetGRectangle(x_rectangle);
    r.y = value - r.height;
    return StoreRectangle(r, x_rectangle);
}

// Resizes from the left edge: x stays where it is, so the right edge moves.
bool ZtCanvasRectangleSetWidth(float value, ZtCanvasRectangleRef& x_rectangle)
{
    ZtGRectangle r = ZtCanvasRectangleGetGRectangle(x_rectangle);
    r.width = value;
    return StoreRectangle(r, x_rectangle);
}

bool ZtCanvasRectangleSetHeight(float value, ZtCanvasRectangleRef& x_rectangle)
{
    ZtGRectangle r = ZtCanvasRectangleGetGRectangle(x_rectangle);
    r.height = value;
    return StoreRectangle(r, x_rectangle);
}

// ---- Points.

bool ZtCanvasPointMake(float x, float y, ZtCanvasPointRef& r_point)
{
    return ZtCanvasPointCreateWithGPoint(ZtGPoint{x, y}, r_point);
}

// A malformed list throws the point list error and no point is created.
bool ZtCanvasPointMakeWithList(ZtProperListRef list, ZtCanvasPointRef& r_point)
{
    ZtGPoint t_point;
    return ZtCanvasListToGPoint(list, t_point) && ZtCanvasPointCreateWithGPoint(t_point, r_point);
}

bool ZtCanvasPointGetX(ZtCanvasPointRef point, float& r_value)
{
    r_value = ZtCanvasPointGetGPoint(point).x;
    return true;
}

bool ZtCanvasPointGetY(ZtCanvasPointRef point, float& r_value)
{
    r_value = ZtCanvasPointGetGPoint(point).y;
    return true;
}

// Works on a copy of the point, so y is carried over and the old value is replaced only once the
// new one exists.
bool ZtCanvasPointSetX(float value, ZtCanvasPointRef& x_point)
{
    ZtGPoint p = ZtCanvasPointGetGPoint(x_point);
    p.x = value;
    return StorePoint(p, x_point);
}

bool ZtCanvasPointSetY(float value, ZtCanvasPointRef& x_point)
{
    ZtGPoint p = ZtCanvasPointGetGPoint(x_point);
    p.y = value;
    return StorePoint(p, x_point);
}

// ---- Transforms.

bool ZtCanvasTransformMakeIdentity(ZtCanvasTransformRef& r_transform)
{
    return ZtCanvasDeliver(ZtCanvasIdentityTransform(), r_transform);
}

bool ZtCanvasTransformMakeScale(float sx, float sy, ZtCanvasTransformRef& r_transform)
{
    return ZtCanvasTransformCreateWithGAffineTransform(ZtGAffineTransformMakeScale(sx, sy), r_transform);
}

// The angle is in degrees, as for the rotation property and ZtCanvasTransformRotate.
bool ZtCanvasTransformMakeRotation(float angle, ZtCanvasTransformRef& r_transform)
{
    return ZtCanvasTransformCreateWithGAffineTransform(ZtCanvasMakeRotation(angle), r_transform);
}

bool ZtCanvasTransformMakeTranslation(float tx, float ty, ZtCanvasTransformRef& r_transform)
{
    return ZtCanvasTransformCreateWithGAffineTransform(ZtGAffineTransformMakeTranslation(tx, ty),
                                                       r_transform);
}

bool ZtCanvasTransformMakeSkew(float x, float y, ZtCanvasTransformRef& r_transform)
{
    return ZtCanvasTransformCreateWithGAffineTransform(ZtGAffineTransformMakeSkew(x, y), r_transform);
}

bool ZtCanvasTransformMakeWithMatrixValues(float a, float b, float c, float d, float tx, float ty,
                                           ZtCanvasTransformRef& r_transform)
{
    return ZtCanvasTransformCreateWithGAffineTransform(ZtGAffineTransformMake(a, b, c, d, tx, ty),
                                                       r_transform);
}

bool ZtCanvasTransformMakeScaleWithList(ZtProperListRef list, ZtCanvasTransformRef& r_transform)
{
    float x, y;
    // x and y are set only when the list was accepted; the && stops the second call from reading
    // them otherwise. The other list variants of the transform functions depend on the same order.
    return ZtCanvasListToScale(list, x, y) && ZtCanvasTransformMakeScale(x, y, r_transform);
}

bool ZtCanvasTransformMakeTranslationWithList(ZtProperListRef list, ZtCanvasTransformRef& r_transform)
{
    float x, y;
    return ZtCanvasListToTranslation(list, x, y) && ZtCanvasTransformMakeTranslation(x, y, r_transform);
}

bool ZtCanvasTransformMakeSkewWithList(ZtProperListRef list, ZtCanvasTransformRef& r_transform)
{
    float x, y;
    return ZtCanvasListToSkew(list, x, y) && ZtCanvasTransformMakeSkew(x, y, r_transform);
}

bool ZtCanvasTransformMakeWithMatrixAsList(ZtProperListRef list, ZtCanvasTransformRef& r_transform)
{
    ZtGAffineTransform t_transform;
    return ZtCanvasListToMatrix(list, t_transform) &&
           ZtCanvasTransformCreateWithGAffineTransform(t_transform, r_transform);
}

// Writes the six values in the order ZtCanvasListToMatrix reads, so the list can be passed
// straight back to the setter.
bool ZtCanvasTransformGetMatrixAsList(ZtCanvasTransformRef transform, ZtProperListRef& r_list)
{
    ZtGAffineTransform t = ZtCanvasTransformGetGAffineTransform(transform);
    double t_numbers[6] = {t.a, t.b, t.c, t.d, t.tx, t.ty};
    return ZtCanvasNumbersToProperList(t_numbers, 6, r_list);
}

// Replaces the matrix as a whole without decomposing it, so it also works on a transform whose
// scale is zero, where the scale, rotation, skew and translation setters throw.
bool ZtCanvasTransformSetMatrixAsList(ZtProperListRef list, ZtCanvasTransformRef& x_transform)
{
    ZtGAffineTransform t_transform;
    return ZtCanvasListToMatrix(list, t_transform) && StoreTransform(t_transform, x_transform);
}

bool ZtCanvasTransformGetInverse(ZtCanvasTransformRef transform, ZtCanvasTransformRef& r_inverse)
{
    return ZtCanvasTransformCreateWithGAffineTransform(
        ZtGAffineTransformInvert(ZtCanvasTransformGetGAffineTransform(transform)), r_inverse);
}

// Multiplies the in-out transform by the other one through ConcatInto; other itself is not
// changed.
bool ZtCanvasTransformConcat(ZtCanvasTransformRef& x_transform, ZtCanvasTransformRef other)
{
    return ConcatInto(x_transform, ZtCanvasTransformGetGAffineTransform(other));
}

bool ZtCanvasTransformScale(ZtCanvasTransformRef& x_transform, float sx, float sy)
{
    return ConcatInto(x_transform, ZtGAffineTransformMakeScale(sx, sy));
}

// Adds a rotation to what the transform already does, whereas ZtCanvasTransformSetRotation
// replaces the rotation part.
bool ZtCanvasTransformRotate(ZtCanvasTransformRef& x_transform, float angle)
{
    return ConcatInto(x_transform, ZtCanvasMakeRotation(angle));
}

bool ZtCanvasTransformTranslate(ZtCanvasTransformRef& x_transform, float tx, float ty)
{
    return ConcatInto(x_transform, ZtGAffineTransformMakeTranslation(tx, ty));
}

bool ZtCanvasTransformSkew(ZtCanvasTransformRef& x_transform, float x, float y)
{
    return ConcatInto(x_transform, ZtGAffineTransformMakeSkew(x, y));
}

// A list of one number scales evenly here too. With a bad list the transform is left as it was.
bool ZtCanvasTransformScaleWithList(ZtCanvasTransformRef& x_transform, ZtProperListRef list)
{
    float x, y;
    return ZtCanvasListToScale(list, x, y) && ZtCanvasTransformScale(x_transform, x, y);
}

bool ZtCanvasTransformTranslateWithList(ZtCanvasTransformRef& x_transform, ZtProperListRef list)
{
    float x, y;
    return ZtCanvasListToTranslation(list, x, y) && ZtCanvasTransformTranslate(x_transform, x, y);
}

bool ZtCanvasTransformSkewWithList(ZtCanvasTransformRef& x_transform, ZtProperListRef list)
{
    float x, y;
    return ZtCanvasListToSkew(list, x, y) && ZtCanvasTransformSkew(x_transform, x, y);
}

// Reports the scale left after the rotation is taken out, not the matrix entries a and d. For a
// transform rotated by 90 degrees those entries are near 0 while the scale is still found.
bool ZtCanvasTransformGetScaleAsList(ZtCanvasTransformRef transform, ZtProperListRef& r_list)
{
    Decomposition t_parts{};
    return Decompose(ZtCanvasTransformGetGAffineTransform(transform), t_parts) &&
           PairToList(t_parts.sx, t_parts.sy, r_list);
}

// Replaces sx and sy and keeps rotation, skew and translation. Setting a scale of 0 succeeds, but
// the result can no longer be decomposed, so later uses of the decomposing properties on it throw.
bool ZtCanvasTransformSetScaleAsList(ZtProperListRef list, ZtCanvasTransformRef& x_transform)
{
    Decomposition t_parts{};
    // The transform is checked before the list, so when both are bad the decompose error is the
    // one thrown. Nothing is stored until both have passed.
    if (!Decompose(ZtCanvasTransformGetGAffineTransform(x_transform), t_parts) ||
        !ZtCanvasListToScale(list, t_parts.sx, t_parts.sy))
        return false;
    return StoreTransform(Recompose(t_parts), x_transform);
}

bool ZtCanvasTransformGetRotation(ZtCanvasTransformRef transform, float& r_angle)
{
    Decomposition t_parts{};
    if (!Decompose(ZtCanvasTransformGetGAffineTransform(transform), t_parts)) return false;
    // The angle comes from atan2 and lies between -180 and 180 degrees, so a rotation set as 450
    // reads back as about 90.
    r_angle = float(ZtCanvasRadiansToDegrees(t_parts.rotation));
    return true;
}

bool ZtCanvasTransformSetRotation(float angle, ZtCanvasTransformRef& x_transform)
{
    Decomposition t_parts{};
    if (!Decompose(ZtCanvasTransformGetGAffineTransform(x_transform), t_parts)) return false;
    t_parts.rotation = ZtCanvasDegreesToRadians(angle);
    return StoreTransform(Recompose(t_parts), x_transform);
}

// Because the rotation is chosen to turn (a, b) onto the x axis, the second number comes back as 0
// apart from rounding. Any skew in y is seen as rotation together with changed scale and x skew.
bool ZtCanvasTransformGetSkewAsList(ZtCanvasTransformRef transform, ZtProperListRef& r_list)
{
    Decomposition t_parts{};
    return Decompose(ZtCanvasTransformGetGAffineTransform(transform), t_parts) &&
           PairToList(t_parts.kx, t_parts.ky, r_list);
}

// A y skew set here is part of the stored matrix, yet a later read does not return it as such,
// since Decompose then counts it as rotation.
bool ZtCanvasTransformSetSkewAsList(ZtProperListRef list, ZtCanvasTransformRef& x_transform)
{
    Decomposition t_parts{};
    if (!Decompose(ZtCanvasTransformGetGAffineTransform(x_transform), t_parts) ||
        !ZtCanvasListToSkew(list, t_parts.kx, t_parts.ky))
        return false;
    return StoreTransform(Recompose(t_parts), x_transform);
}

// Goes through the decomposition like the other parts, so a transform that cannot be decomposed
// throws here as well, although tx and ty are plain matrix entries.
bool ZtCanvasTransformGetTranslationAsList(ZtCanvasTransformRef transform, ZtProperListRef& r_list)
{
    Decomposition t_parts{};
    return Decompose(ZtCanvasTransformGetGAffineTransform(transform), t_parts) &&
           PairToList(t_parts.tx, t_parts.ty, r_list);
}

// The other parts are taken apart and rebuilt, so a, b, c and d can shift by float rounding even
// though only the translation is replaced.
bool ZtCanvasTransformSetTranslationAsList(ZtProperListRef list, ZtCanvasTransformRef& x_transform)
{
    Decomposition t_parts{};
    if (!Decompose(ZtCanvasTransformGetGAffineTransform(x_transform), t_parts) ||
        !ZtCanvasListToTranslation(list, t_parts.tx, t_parts.ty))
        return false;
    return StoreTransform(Recompose(t_parts), x_transform);
}
