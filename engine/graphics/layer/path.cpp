// The layer's own path store: verbs and points, with quadratic segments kept as such for iteration
// and turned into cubics only when the path is handed to the rasterizer.

#include "engine/graphics/layer/path.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/layer/layer_array.h"

// Stores a path as a list of verbs and a parallel list of points, where each verb owns the next 0
// to 3 points, so readers walk both lists together. The public drawing calls first pass
// ZtGPathCanChange and then build everything from the append helpers, which insert a missing move
// and keep last_move up to date. Arcs of every form end in ZtGPathAppendArc and are stored as
// cubics. A failed allocation or a refused change clears `valid`, and nothing here sets it again
// on that path, so a caller may issue a series of calls and test once at the end. Copies start out
// valid and mutable, with a count of their own.
struct ZtGPath
{
    ZtGArray<uint8_t> verbs; // ZtGPathCommand values 1 to 5
    // Segment points only: a segment's start is not stored with it but is the last point before
    // it.
    ZtGArray<ZtGPoint> points;
    uint32_t last_move; // index into points of the last move: where a subpath after a close restarts
    ZtGFillRule fill_rule;
    // Once false, the two lists may no longer match, so code that walks them must test this first.
    bool valid;
    bool is_mutable;
    uint32_t references;
};

namespace {

// Equals four times kZtGArcPiece in float, so a full turn gives four cubics and no sliver of a
// fifth.
constexpr float kZtGTwoPiFloat = 6.2831854820251465f;
constexpr double kZtGTwoPiDouble = 6.283185307179586;
// Arcs are cut into pieces of at most a quarter turn, each one cubic.
constexpr float kZtGArcPiece = 1.5707964f;
// Cairo keeps coordinates in 24.8 fixed point; beyond this they would wrap around.
constexpr float kZtGRasterizerCoordinateLimit = 4194304.0f;

// The product is formed in double and rounded once at the end, which keeps common angles as exact
// as a float allows.
float ZtGRadians(float degrees)
{
    return static_cast<float>(degrees * 3.141592653589793 / 180);
}

// Small vector helpers of the arc constructions.
ZtGPoint ZtGVectorScale(ZtGPoint v, float factor)
{
    return ZtGPoint{v.x * factor, v.y * factor};
}

ZtGPoint ZtGVectorRotate(ZtGPoint v, float angle)
{
    float t_cos = std::cos(angle), t_sin = std::sin(angle);
    return ZtGPoint{v.x * t_cos - v.y * t_sin, v.x * t_sin + v.y * t_cos};
}

float ZtGVectorLength(ZtGPoint v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float ZtGVectorDot(ZtGPoint u, ZtGPoint v)
{
    return u.x * v.x + u.y * v.y;
}

ZtGPoint ZtGVectorDifference(ZtGPoint u, ZtGPoint v)
{
    return ZtGPoint{u.x - v.x, u.y - v.y};
}

ZtGPoint ZtGVectorSum(ZtGPoint u, ZtGPoint v)
{
    return ZtGPoint{u.x + v.x, u.y + v.y};
}

// The vector must not have zero length, because its length is divided by.
ZtGPoint ZtGVectorNormalise(ZtGPoint v)
{
    return ZtGVectorScale(v, 1 / ZtGVectorLength(v));
}

ZtGPoint ZtGVectorMidpoint(ZtGPoint u, ZtGPoint v)
{
    return ZtGPoint{(u.x + v.x) / 2, (u.y + v.y) / 2};
}

// The signed angle from u to v, negative when v lies counter-clockwise of u (y down).
float ZtGVectorAngle(ZtGPoint u, ZtGPoint v)
{
    float t_cos = ZtGVectorDot(u, v) / (ZtGVectorLength(u) * ZtGVectorLength(v));
    // Rounding can push the cosine of parallel vectors just outside -1..1, where acos would return
    // NaN.
    if (t_cos < -1)
        t_cos = -1;
    else if (t_cos > 1)
        t_cos = 1;
    float t_angle = std::acos(t_cos);
    // The sign comes from the cross product: u = (1, 0) and v = (0, 1) give +90 degrees, the
    // swapped pair -90 degrees.
    return u.x * v.y - u.y * v.x < 0 ? -t_angle : t_angle;
}

// Whether a change may be made; a change on an immutable path is refused and invalidates it.
bool ZtGPathCanChange(ZtGPathRef path)
{
    if (path == nullptr || !path->valid) return false;
    if (!path->is_mutable) {
        path->valid = false;
        return false;
    }
    return true;
}

// Appends the points before the verb; if either fails the path turns invalid, so a half-added
// segment is not read by the walkers that test `valid`. A close passes null with a count of 0.
void ZtGPathAppendVerb(ZtGPathRef path, ZtGPathCommand verb, const ZtGPoint* points, uint32_t count)
{
    if (!path->points.AppendAll(points, count) || !path->verbs.Append(uint8_t(verb))) path->valid = false;
}

void ZtGPathAppendMove(ZtGPathRef path, ZtGPoint point)
{
    // The index is taken before the append, when it equals the position the new point will get,
    // and is stored only if the append worked.
    uint32_t t_index = path->points.count;
    ZtGPathAppendVerb(path, kZtGPathCommandMoveTo, &point, 1);
    if (path->valid) path->last_move = t_index;
}

// A segment needs a subpath to belong to: at the very start it begins at (0, 0), after a close at
// the point where the closed subpath began.
void ZtGPathInjectMove(ZtGPathRef path)
{
    if (path->verbs.count == 0)
        ZtGPathAppendMove(path, ZtGPoint{0, 0});
    else if (path->verbs.items[path->verbs.count - 1] == kZtGPathCommandCloseSubpath)
        ZtGPathAppendMove(path, path->points.items[path->last_move]);
}

void ZtGPathAppendSegment(ZtGPathRef path, ZtGPathCommand verb, const ZtGPoint* points, uint32_t count)
{
    ZtGPathInjectMove(path);
    if (path->valid) ZtGPathAppendVerb(path, verb, points, count);
}

// A close on an empty path or directly after another close is dropped, so two closes never stand
// next to each other through this helper.
void ZtGPathAppendClose(ZtGPathRef path)
{
    if (path->verbs.count != 0 && path->verbs.items[path->verbs.count - 1] != kZtGPathCommandCloseSubpath)
        ZtGPathAppendVerb(path, kZtGPathCommandCloseSubpath, nullptr, 0);
}

// Where the next segment would start, following the same rules as ZtGPathInjectMove, so arcs
// computed from it fit the move that may be inserted. The path must be valid: a stored point then
// implies a stored verb.
ZtGPoint ZtGPathCurrentPoint(ZtGPathRef path)
{
    if (path->points.count == 0) return ZtGPoint{0, 0};
    if (path->verbs.items[path->verbs.count - 1] == kZtGPathCommandCloseSubpath)
        return path->points.items[path->last_move];
    return path->points.items[path->points.count - 1];
}

// How an arc's first point joins what came before it.
enum ZtGArcLead
{
    // With no lead the path's current point must already be the arc's first point; a move starts a
    // new subpath there, and a line connects to it from the current point.
    kZtGArcLeadNone,
    kZtGArcLeadMove,
    kZtGArcLeadLine,
};

// An offset from the centre, turned by the ellipse's rotation.
ZtGPoint ZtGArcPoint(ZtGPoint centre, float rotation, float x, float y)
{
    return ZtGVectorSum(centre, ZtGVectorRotate(ZtGPoint{x, y}, rotation));
}

// The arc of the ellipse around `centre` (radii rx, ry, turned by `rotation` radians) from angle
// `start` over `sweep`, one cubic per piece of at most a quarter turn.
void ZtGPathAppendArc(ZtGPathRef path, ZtGPoint centre, float rx, float ry, float rotation, float start,
                      float sweep, ZtGArcLead lead)
{
    float t_cos_s = std::cos(start), t_sin_s = std::sin(start);
    // Angles are parameters of the unrotated ellipse: the radii scale cosine and sine first and
    // the rotation turns the result, so on an uneven ellipse they are not the angles seen from the
    // centre.
    ZtGPoint t_first = ZtGArcPoint(centre, rotation, rx * t_cos_s, ry * t_sin_s);
    if (lead == kZtGArcLeadMove)
        ZtGPathAppendMove(path, t_first);
    else if (lead == kZtGArcLeadLine)
        ZtGPathAppendSegment(path, kZtGPathCommandLineTo, &t_first, 1);

    float t_remaining = sweep;
    float t_angle = start;
    // The tolerance keeps a rounding remainder from adding a tiny extra cubic. A sweep of zero
    // adds no cubic, leaving just the lead.
    while (path->valid && std::fabs(t_remaining) > 1e-6f) {
        float t_piece =
            std::fabs(t_remaining) > kZtGArcPiece ? std::copysign(kZtGArcPiece, t_remaining) : t_remaining;
        // A piece keeps the sign of the sweep, so negative sweeps run backwards through the same
        // formulas, with a negative t_k as well.
        float t_end = t_angle + t_piece;
        // The control points lie along the tangents at this fraction of the radius; for a quarter
        // turn 4/3 × tan(22.5°) is about 0.5523.
        float t_k = 4.0f / 3.0f * std::tan(t_piece / 4);
        float t_cs = std::cos(t_angle), t_ss = std::sin(t_angle);
        float t_ce = std::cos(t_end), t_se = std::sin(t_end);
        ZtGPoint t_points[3] = {
            ZtGArcPoint(centre, rotation, rx * (t_cs - t_k * t_ss), ry * (t_ss + t_k * t_cs)),
            ZtGArcPoint(centre, rotation, rx * (t_ce + t_k * t_se), ry * (t_se - t_k * t_ce)),
            ZtGArcPoint(centre, rotation, rx * t_ce, ry * t_se),
        };
        ZtGPathAppendSegment(path, kZtGPathCommandCubicTo, t_points, 3);
        t_angle = t_end;
        t_remaining -= t_piece;
    }
}

// Angles in degrees from the interface; the start is reduced to one turn.
void ZtGPathAppendEllipseArc(ZtGPathRef path, float cx, float cy, float rx, float ry, float rotation,
                             float start_angle, float end_angle, ZtGArcLead lead)
{
    float t_start = ZtGRadians(start_angle);
    // The sweep is taken before the start is reduced and is not reduced itself: 0 to 720 goes
    // round twice in eight cubics, and 90 to 0 is one quarter backwards.
    float t_sweep = ZtGRadians(end_angle) - t_start;
    ZtGPathAppendArc(path, ZtGPoint{cx, cy}, rx, ry, ZtGRadians(rotation), std::fmod(t_start, kZtGTwoPiFloat),
                     t_sweep, lead);
}

// The endpoint-to-centre conversion of an elliptical arc, after the radii have been made positive
// and corrected: `centre_prime` is the centre in the frame turned by -phi around the midpoint.
void ZtGPathAppendEndpointArc(ZtGPathRef path, ZtGPoint midpoint, ZtGPoint start_prime, ZtGPoint centre_prime,
                              float rx, float ry, float phi, bool sweep)
{
    ZtGPoint t_centre = ZtGVectorSum(ZtGVectorRotate(centre_prime, phi), midpoint);
    // Dividing by the radii turns the ellipse into the unit circle, where the two angles can be
    // measured. The midpoint is the origin of this frame, so the end is simply the negated start.
    ZtGPoint t_u{(start_prime.x - centre_prime.x) / rx, (start_prime.y - centre_prime.y) / ry};
    ZtGPoint t_v{(-start_prime.x - centre_prime.x) / rx, (-start_prime.y - centre_prime.y) / ry};
    float t_theta1 = ZtGVectorAngle(ZtGPoint{1, 0}, t_u);
    float t_delta = std::fmod(ZtGVectorAngle(t_u, t_v), kZtGTwoPiFloat);
    // The measured angle is the short way round, so it is moved by a full turn when its sign
    // disagrees with the wanted direction: -90 degrees with `sweep` set becomes 270.
    if (sweep && t_delta < 0)
        t_delta = static_cast<float>(t_delta + kZtGTwoPiDouble);
    else if (!sweep && t_delta > 0)
        t_delta = static_cast<float>(t_delta - kZtGTwoPiDouble);
    // No lead, because the arc begins at the path's current point.
    ZtGPathAppendArc(path, t_centre, rx, ry, phi, t_theta1, t_delta, kZtGArcLeadNone);
}

// An arc given by its endpoints, with the values that do not depend on which of the two possible
// centres is chosen. ZtGEndpointArcPrepare fills it; the caller then picks centre_prime or its
// negation.
struct ZtGEndpointArc
{
    ZtGPoint midpoint;
    ZtGPoint start_prime;
    float rx, ry;
    float phi;
    // The centre in the turned frame for the positive root; zero when the radii had to grow.
    ZtGPoint centre_prime;
};

// Steps shared by both arc forms. False when the arc adds nothing (the end is the start).
bool ZtGEndpointArcPrepare(ZtGPathRef path, float rx, float ry, float rotation, float x, float y,
                           ZtGEndpointArc& r_arc)
{
    // Without any stored points the arc starts at (0, 0), where the first appended segment will
    // also put the move.
    ZtGPoint t_start = ZtGPathCurrentPoint(path);
    ZtGPoint t_end{x, y};
    if (t_end.x == t_start.x && t_end.y == t_start.y) return false;
    r_arc.phi = ZtGRadians(rotation);
    r_arc.midpoint = ZtGVectorMidpoint(t_start, t_end);
    r_arc.start_prime = ZtGVectorRotate(ZtGVectorDifference(t_start, r_arc.midpoint), -r_arc.phi);
    float t_rx = std::fabs(rx), t_ry = std::fabs(ry);
    float t_x1 = r_arc.start_prime.x, t_y1 = r_arc.start_prime.y;
    // Above 1 the ellipse is too small to reach both ends. The radii are divided by, so callers
    // must have handled a zero radius before.
    float t_lambda = t_x1 * t_x1 / (t_rx * t_rx) + t_y1 * t_y1 / (t_ry * t_ry);
    if (t_lambda > 1) {
        // Growing both by the same factor makes the ellipse just fit: radii of 3 between (0, 0)
        // and (10, 0) give lambda 25/9 and grow to 5, with the centre at the midpoint.
        t_rx *= std::sqrt(t_lambda);
        t_ry *= std::sqrt(t_lambda);
        r_arc.centre_prime = ZtGPoint{0, 0};
    } else {
        float t_rx2 = t_rx * t_rx, t_ry2 = t_ry * t_ry;
        float t_numerator = t_rx2 * t_ry2 - t_rx2 * t_y1 * t_y1 - t_ry2 * t_x1 * t_x1;
        float t_denominator = t_rx2 * t_y1 * t_y1 + t_ry2 * t_x1 * t_x1;
        // Rounding can leave the numerator a hair below zero when the arc is a half ellipse.
        float t_c = std::sqrt(std::max(0.0f, t_numerator / t_denominator));
        // With radii of 13 from (0, 0) to (10, 0), start_prime is (-5, 0), t_c is 2.4 and the
        // centre comes out at (0, 12); the other candidate is (0, -12).
        r_arc.centre_prime = ZtGPoint{t_c * t_rx * t_y1 / t_ry, -t_c * t_ry * t_x1 / t_rx};
    }
    r_arc.rx = t_rx;
    r_arc.ry = t_ry;
    return true;
}

// The direction in which the arc around `centre_prime` leaves the start, in user space.
ZtGPoint ZtGEndpointArcStartTangent(const ZtGEndpointArc& arc, ZtGPoint centre_prime, bool sweep)
{
    ZtGPoint t_u{(arc.start_prime.x - centre_prime.x) / arc.rx,
                 (arc.start_prime.y - centre_prime.y) / arc.ry};
    // The derivative of (rx cos, ry sin) is (-rx sin, ry cos), and t_u holds the cosine and sine
    // at the start. The result is not of unit length.
    ZtGPoint t_tangent{-arc.rx * t_u.y, arc.ry * t_u.x};
    if (!sweep) t_tangent = ZtGVectorScale(t_tangent, -1);
    return ZtGVectorRotate(t_tangent, arc.phi);
}

// Makes a mutable copy with a count of 1, whatever the source's mutability. It does not test the
// source, so callers check for null and `valid` first; null means that memory ran out.
ZtGPathRef ZtGPathCreateCopy(ZtGPathRef path)
{
    ZtGPathRef t_copy;
    if (!ZtGPathCreateMutable(t_copy)) return nullptr;
    t_copy->fill_rule = path->fill_rule;
    t_copy->last_move = path->last_move;
    if (!t_copy->verbs.AppendAll(path->verbs.items, path->verbs.count) ||
        !t_copy->points.AppendAll(path->points.items, path->points.count)) {
        ZtGPathRelease(t_copy);
        return nullptr;
    }
    return t_copy;
}

// The one place that ties verbs to points: every walk advances its point index by this number, so
// a new verb must be added here too.
uint32_t ZtGPathCommandPointCount(uint8_t verb)
{
    switch (verb) {
    case kZtGPathCommandMoveTo:
    case kZtGPathCommandLineTo:
        return 1;
    case kZtGPathCommandQuadraticTo:
        return 2;
    case kZtGPathCommandCubicTo:
        return 3;
    default:
        return 0;
    }
}

float ZtGClampCoordinate(float value)
{
    // The negated comparison is also true for NaN, which becomes 0; infinities end at the limits.
    // The limit is 2^22, half of what 24.8 fixed point can hold.
    if (!(value > -kZtGRasterizerCoordinateLimit)) return value != value ? 0 : -kZtGRasterizerCoordinateLimit;
    return std::min(value, kZtGRasterizerCoordinateLimit);
}

} // namespace

bool ZtGPathCreateMutable(ZtGPathRef& r_path)
{
    ZtGPath* t_path;
    if (!ZtMemoryNew(t_path)) return false;
    t_path->fill_rule = kZtGFillRuleNonZero;
    t_path->valid = true;
    t_path->is_mutable = true;
    t_path->references = 1;
    r_path = t_path;
    return true;
}

ZtGPathRef ZtGPathRetain(ZtGPathRef path)
{
    if (path != nullptr) path->references++;
    return path;
}

void ZtGPathRelease(ZtGPathRef path)
{
    if (path == nullptr || --path->references != 0) return;
    path->verbs.Clear();
    path->points.Clear();
    ZtMemoryDelete(path);
}

bool ZtGPathIsValid(ZtGPathRef path)
{
    return path != nullptr && path->valid;
}

bool ZtGPathIsMutable(ZtGPathRef path)
{
    return path != nullptr && path->is_mutable;
}

bool ZtGPathIsEmpty(ZtGPathRef path)
{
    return path == nullptr || path->verbs.count == 0;
}

// Compares the stored form, not the shape drawn: the same outline begun at another corner is
// unequal. Mutability is ignored, and null equals only null.
bool ZtGPathIsEqual(ZtGPathRef path, ZtGPathRef other)
{
    if (path == other) return true;
    if (path == nullptr || other == nullptr || path->fill_rule != other->fill_rule ||
        path->verbs.count != other->verbs.count || path->points.count != other->points.count)
        return false;
    for (uint32_t i = 0; i < path->verbs.count; i++)
        if (path->verbs.items[i] != other->verbs.items[i]) return false;
    for (uint32_t i = 0; i < path->points.count; i++)
        if (path->points.items[i].x != other->points.items[i].x ||
            path->points.items[i].y != other->points.items[i].y)
            return false;
    return true;
}

ZtGPathRef ZtGPathCopy(ZtGPathRef path)
{
    if (!ZtGPathIsValid(path)) return nullptr;
    return ZtGPathCreateCopy(path);
}

// The caller's reference is given up only if the copy succeeds; on null the caller still owns the
// original.
ZtGPathRef ZtGPathCopyAndRelease(ZtGPathRef path)
{
    ZtGPathRef t_copy = ZtGPathCopy(path);
    if (t_copy != nullptr) ZtGPathRelease(path);
    return t_copy;
}

ZtGPathRef ZtGPathCopyImmutable(ZtGPathRef path)
{
    if (!ZtGPathIsValid(path)) return nullptr;
    // An immutable path is shared by adding a reference rather than copied, so the result may be
    // the very same object.
    if (!path->is_mutable) return ZtGPathRetain(path);
    ZtGPathRef t_copy = ZtGPathCreateCopy(path);
    if (t_copy != nullptr) t_copy->is_mutable = false;
    return t_copy;
}

ZtGPathRef ZtGPathCopyImmutableAndRelease(ZtGPathRef path)
{
    if (path == nullptr) return nullptr;
    if (!path->is_mutable) return path;
    // The sole holder can have its path frozen in place, which saves the copy. With other holders
    // freezing would stop their changes too, so a copy is made below.
    if (path->references == 1 && path->valid) {
        path->is_mutable = false;
        return path;
    }
    ZtGPathRef t_copy = ZtGPathCopyImmutable(path);
    // As in ZtGPathCopyAndRelease, a failure leaves the reference with the caller.
    if (t_copy != nullptr) ZtGPathRelease(path);
    return t_copy;
}

void ZtGPathMoveTo(ZtGPathRef path, float x, float y)
{
    if (ZtGPathCanChange(path)) ZtGPathAppendMove(path, ZtGPoint{x, y});
}

void ZtGPathLineTo(ZtGPathRef path, float x, float y)
{
    if (!ZtGPathCanChange(path)) return;
    ZtGPoint t_point{x, y};
    ZtGPathAppendSegment(path, kZtGPathCommandLineTo, &t_point, 1);
}

void ZtGPathQuadraticTo(ZtGPathRef path, float control_x, float control_y, float x, float y)
{
    if (!ZtGPathCanChange(path)) return;
    ZtGPoint t_points[2] = {{control_x, control_y}, {x, y}};
    ZtGPathAppendSegment(path, kZtGPathCommandQuadraticTo, t_points, 2);
}

void ZtGPathCubicTo(ZtGPathRef path, float control1_x, float control1_y, float control2_x, float control2_y,
                    float x, float y)
{
    if (!ZtGPathCanChange(path)) return;
    ZtGPoint t_points[3] = {{control1_x, control1_y}, {control2_x, control2_y}, {x, y}};
    ZtGPathAppendSegment(path, kZtGPathCommandCubicTo, t_points, 3);
}

void ZtGPathCloseSubpath(ZtGPathRef path)
{
    if (ZtGPathCanChange(path)) ZtGPathAppendClose(path);
}

void ZtGPathAddLine(ZtGPathRef path, float x1, float y1, float x2, float y2)
{
    ZtGPathMoveTo(path, x1, y1);
    ZtGPathLineTo(path, x2, y2);
}

// Stores a move and three lines and lets the close draw the fourth side. A negative width or
// height is kept as given, which reverses the winding direction.
void ZtGPathAddRectangle(ZtGPathRef path, float x, float y, float width, float height)
{
    if (!ZtGPathCanChange(path)) return;
    ZtGPathAppendMove(path, ZtGPoint{x, y});
    ZtGPoint t_corners[3] = {{x + width, y}, {x + width, y + height}, {x, y + height}};
    for (const ZtGPoint& t_corner : t_corners)
        ZtGPathAppendSegment(path, kZtGPathCommandLineTo, &t_corner, 1);
    ZtGPathAppendClose(path);
}

void ZtGPathAddRoundedRectangle(ZtGPathRef path, float x, float y, float width, float height, float rx,
                                float ry)
{
    // Negative radii add nothing and leave the path valid.
    if (!ZtGPathCanChange(path) || rx < 0 || ry < 0) return;
    // Sorting the edges makes the corner arithmetic below hold for negative sizes too, so the
    // outline always runs clockwise (y down).
    float t_left = std::min(x, x + width), t_right = std::max(x, x + width);
    float t_top = std::min(y, y + height), t_bottom = std::max(y, y + height);
    if (rx == 0 || ry == 0) {
        ZtGPathAddRectangle(path, t_left, t_top, t_right - t_left, t_bottom - t_top);
        return;
    }
    // Radii that do not fit are scaled down together, keeping the corners' shape.
    float t_scale = std::min({1.0f, (t_right - t_left) / (2 * rx), (t_bottom - t_top) / (2 * ry)});
    rx *= t_scale;
    ry *= t_scale;
    constexpr float kCircleKappa = 0.5522847498f;
    float t_kx = rx * kCircleKappa, t_ky = ry * kCircleKappa;
    ZtGPathAppendMove(path, ZtGPoint{t_left + rx, t_top});
    // Even rows are sides and use just their first point, odd rows are corner cubics; starting
    // after the top left corner, the last row ends where the move began.
    ZtGPoint t_segments[][3] = {
        {{t_right - rx, t_top}},
        {{t_right - rx + t_kx, t_top}, {t_right, t_top + ry - t_ky}, {t_right, t_top + ry}},
        {{t_right, t_bottom - ry}},
        {{t_right, t_bottom - ry + t_ky}, {t_right - rx + t_kx, t_bottom}, {t_right - rx, t_bottom}},
        {{t_left + rx, t_bottom}},
        {{t_left + rx - t_kx, t_bottom}, {t_left, t_bottom - ry + t_ky}, {t_left, t_bottom - ry}},
        {{t_left, t_top + ry}},
        {{t_left, t_top + ry - t_ky}, {t_left + rx - t_kx, t_top}, {t_left + rx, t_top}},
    };
    for (int i = 0; i < 8; i++)
        if (i % 2 == 0)
            ZtGPathAppendSegment(path, kZtGPathCommandLineTo, t_segments[i], 1);
        else
            ZtGPathAppendSegment(path, kZtGPathCommandCubicTo, t_segments[i], 3);
    ZtGPathAppendClose(path);
}

namespace {

void ZtGPathAddPoints(ZtGPathRef path, const ZtGPoint* points, uint32_t count, bool close)
{
    if (!ZtGPathCanChange(path) || count == 0) return;
    // Points that were promised by the count but are missing invalidate the path, while a count of
    // 0 changes nothing.
    if (points == nullptr) {
        path->valid = false;
        return;
    }
    ZtGPathAppendMove(path, points[0]);
    // The move above opened the subpath, so the lines can skip the check for a missing move.
    for (uint32_t i = 1; i < count && path->valid; i++)
        ZtGPathAppendVerb(path, kZtGPathCommandLineTo, &points[i], 1);
    if (close) ZtGPathAppendClose(path);
}

} // namespace

void ZtGPathAddPolygon(ZtGPathRef path, const ZtGPoint* points, uint32_t count)
{
    ZtGPathAddPoints(path, points, count, true);
}

void ZtGPathAddPolyline(ZtGPathRef path, const ZtGPoint* points, uint32_t count)
{
    ZtGPathAddPoints(path, points, count, false);
}

void ZtGPathAddFullEllipse(ZtGPathRef path, float cx, float cy, float rx, float ry, float rotation)
{
    if (!ZtGPathCanChange(path)) return;
    ZtGPathAppendArc(path, ZtGPoint{cx, cy}, rx, ry, ZtGRadians(rotation), 0, kZtGTwoPiFloat,
                     kZtGArcLeadMove);
    // Closed, so that a stroke joins at the seam instead of ending in two caps.
    ZtGPathAppendClose(path);
}

void ZtGPathAddEllipse(ZtGPathRef path, float cx, float cy, float rx, float ry, float rotation,
                       float start_angle, float end_angle)
{
    if (ZtGPathCanChange(path))
        ZtGPathAppendEllipseArc(path, cx, cy, rx, ry, rotation, start_angle, end_angle, kZtGArcLeadMove);
}

void ZtGPathAddSegment(ZtGPathRef path, float cx, float cy, float rx, float ry, float rotation,
                       float start_angle, float end_angle)
{
    if (!ZtGPathCanChange(path)) return;
    // An unrotated segment continues from the current point like the rasterizer's own arc.
    ZtGArcLead t_lead = rotation == 0 && path->verbs.count != 0 ? kZtGArcLeadLine : kZtGArcLeadMove;
    ZtGPathAppendEllipseArc(path, cx, cy, rx, ry, rotation, start_angle, end_angle, t_lead);
    // After a move the close draws the chord of the arc; after a line it returns to the start of
    // the subpath being continued.
    ZtGPathAppendClose(path);
}

void ZtGPathAddSector(ZtGPathRef path, float cx, float cy, float rx, float ry, float rotation,
                      float start_angle, float end_angle)
{
    if (!ZtGPathCanChange(path)) return;
    ZtGPathAppendMove(path, ZtGPoint{cx, cy});
    // The line lead draws the first radius from the centre to the arc, and the close draws the
    // second one back.
    ZtGPathAppendEllipseArc(path, cx, cy, rx, ry, rotation, start_angle, end_angle, kZtGArcLeadLine);
    ZtGPathAppendClose(path);
}

void ZtGPathArcTo(ZtGPathRef path, float rx, float ry, float rotation, bool large_arc, bool sweep, float x,
                  float y)
{
    if (!ZtGPathCanChange(path)) return;
    // An arc with no extent in one direction degenerates to a straight line to the end.
    if (rx == 0 || ry == 0) {
        ZtGPoint t_end{x, y};
        ZtGPathAppendSegment(path, kZtGPathCommandLineTo, &t_end, 1);
        return;
    }
    ZtGEndpointArc t_arc;
    if (!ZtGEndpointArcPrepare(path, rx, ry, rotation, x, y, t_arc)) return;
    ZtGPoint t_centre = t_arc.centre_prime;
    // For radii of 13 from (0, 0) to (10, 0), the small forward arc keeps the centre at (5, 12)
    // and turns about 45 degrees; the large forward one uses (5, -12) and turns about 315.
    if (large_arc == sweep) t_centre = ZtGVectorScale(t_centre, -1);
    ZtGPathAppendEndpointArc(path, t_arc.midpoint, t_arc.start_prime, t_centre, t_arc.rx, t_arc.ry, t_arc.phi,
                             sweep);
}

void ZtGPathArcToBestFit(ZtGPathRef path, float rx, float ry, float rotation, float x, float y)
{
    if (!ZtGPathCanChange(path)) return;
    if (rx == 0 || ry == 0) {
        ZtGPoint t_end{x, y};
        ZtGPathAppendSegment(path, kZtGPathCommandLineTo, &t_end, 1);
        return;
    }
    ZtGEndpointArc t_arc;
    if (!ZtGEndpointArcPrepare(path, rx, ry, rotation, x, y, t_arc)) return;
    // Two small arcs reach the end: around the centre of the positive root turning forwards, and
    // around its reflection turning backwards. Without a previous segment the first is taken;
    // otherwise the one leaving the start closer to the previous segment's direction (the first on
    // a tie).
    ZtGPoint t_centre = t_arc.centre_prime;
    bool t_sweep = true;
    ZtGPoint t_previous, t_last;
    // These are the last two stored points. After a cubic they are its second control and its end,
    // so their difference is the direction in which the curve arrives.
    if (ZtGPathGetPreviousPoint(path, t_previous) && ZtGPathGetLastPoint(path, t_last)) {
        ZtGPoint t_direction = ZtGVectorDifference(t_last, t_previous);
        float t_length = ZtGVectorLength(t_direction);
        if (t_length > 0) {
            ZtGPoint t_reflected = ZtGVectorScale(t_arc.centre_prime, -1);
            ZtGPoint t_forward = ZtGEndpointArcStartTangent(t_arc, t_arc.centre_prime, true);
            ZtGPoint t_backward = ZtGEndpointArcStartTangent(t_arc, t_reflected, false);
            // The previous direction need not be normalised: it scales both products equally. The
            // tangents must be, since their lengths can differ.
            float t_forward_fit = ZtGVectorDot(ZtGVectorNormalise(t_forward), t_direction);
            float t_backward_fit = ZtGVectorDot(ZtGVectorNormalise(t_backward), t_direction);
            if (t_backward_fit > t_forward_fit) {
                t_centre = t_reflected;
                t_sweep = false;
            }
        }
    }
    ZtGPathAppendEndpointArc(path, t_arc.midpoint, t_arc.start_prime, t_centre, t_arc.rx, t_arc.ry, t_arc.phi,
                             t_sweep);
}

void ZtGPathTangentArcTo(ZtGPathRef path, float tangent_x, float tangent_y, float x, float y, float radius)
{
    if (!ZtGPathCanChange(path)) return;
    ZtGPoint t_current = ZtGPathCurrentPoint(path);
    ZtGPoint t_tangent{tangent_x, tangent_y};
    ZtGPoint t_end{x, y};
    ZtGPoint t_u = ZtGVectorDifference(t_current, t_tangent);
    ZtGPoint t_v = ZtGVectorDifference(t_end, t_tangent);
    // The angle at the corner between the legs to the current point and to the end; its sign tells
    // which way the path turns.
    float t_alpha = ZtGVectorAngle(t_u, t_v);
    // A circle touching both legs meets them at radius / tan(half the angle) from the corner. From
    // (0, 0) by the corner (10, 0) to (10, 10) with radius 4 this is 4, so the arc runs from (6,
    // 0) to (10, 4).
    float t_distance = std::fabs(radius / std::tan(t_alpha / 2));
    float t_u_length = ZtGVectorLength(t_u), t_v_length = ZtGVectorLength(t_v);
    // A leg shorter than that distance is used up to its far end; the arc call enlarges the radius
    // if it cannot span the two points.
    ZtGPoint t_first = t_distance < t_u_length
                           ? ZtGVectorSum(t_tangent, ZtGVectorScale(t_u, t_distance / t_u_length))
                           : t_current;
    ZtGPoint t_second = t_distance < t_v_length
                            ? ZtGVectorSum(t_tangent, ZtGVectorScale(t_v, t_distance / t_v_length))
                            : t_end;
    ZtGPathLineTo(path, t_first.x, t_first.y);
    // In the example the angle is -90 degrees and the turn is clockwise (y down), so a negative
    // angle means a forward sweep.
    ZtGPathArcTo(path, radius, radius, 0, false, t_alpha < 0, t_second.x, t_second.y);
    ZtGPathLineTo(path, t_end.x, t_end.y);
}

// Appends the other path's verbs and points as they are; the fill rule of `path` stays. An invalid
// or null `other` invalidates the receiver.
void ZtGPathAddPath(ZtGPathRef path, ZtGPathRef other)
{
    if (!ZtGPathCanChange(path)) return;
    if (!ZtGPathIsValid(other)) {
        path->valid = false;
        return;
    }
    uint32_t t_base = path->points.count;
    bool t_other_moves = false;
    // Read before anything grows, like the counts: when both are the same path, the update of
    // last_move at the end must use the old value.
    uint32_t t_other_last_move = other->last_move;
    for (uint32_t i = 0; i < other->verbs.count; i++)
        t_other_moves = t_other_moves || other->verbs.items[i] == kZtGPathCommandMoveTo;
    // Appending to itself reads the counts before growing.
    uint32_t t_verb_count = other->verbs.count, t_point_count = other->points.count;
    // Reserving both lists first means the appends below need no growth, which is why their
    // results are not tested, and a failure leaves both lists with their old contents.
    if (!path->verbs.Reserve(path->verbs.count + t_verb_count) ||
        !path->points.Reserve(path->points.count + t_point_count)) {
        path->valid = false;
        return;
    }
    path->verbs.AppendAll(other->verbs.items, t_verb_count);
    path->points.AppendAll(other->points.items, t_point_count);
    // The index is shifted by the points already present: 4 points here and a last move at 5 there
    // give 9.
    if (t_other_moves) path->last_move = t_base + t_other_last_move;
}

// An affine map of a Bézier curve is the curve of its mapped control points, so changing the
// points is enough, and last_move stays right because it is an index. Refusing an immutable path
// here does not invalidate it.
bool ZtGPathTransform(ZtGPathRef path, const ZtGAffineTransform& transform)
{
    if (!ZtGPathIsValid(path) || !path->is_mutable) return false;
    for (uint32_t i = 0; i < path->points.count; i++)
        path->points.items[i] = ZtGPointApplyAffineTransform(path->points.items[i], transform);
    return true;
}

// The box encloses the control points, so it can be larger than the curve itself. A valid path
// without points succeeds with a zero rectangle, where ZtGPathGetTransformedBounds returns false.
bool ZtGPathGetBoundingBox(ZtGPathRef path, ZtGRectangle& r_bounds)
{
    if (!ZtGPathIsValid(path)) return false;
    if (path->points.count == 0) {
        r_bounds = ZtGRectangle{0, 0, 0, 0};
        return true;
    }
    return ZtGPathGetTransformedBounds(path, ZtGAffineTransformMakeIdentity(), r_bounds);
}

// Gives the last stored point even after a close, unlike ZtGPathCurrentPoint, which then returns
// to the start of the subpath.
bool ZtGPathGetLastPoint(ZtGPathRef path, ZtGPoint& r_point)
{
    if (!ZtGPathIsValid(path) || path->points.count == 0) return false;
    r_point = path->points.items[path->points.count - 1];
    return true;
}

bool ZtGPathGetPreviousPoint(ZtGPathRef path, ZtGPoint& r_point)
{
    if (!ZtGPathIsValid(path) || path->points.count < 2) return false;
    r_point = path->points.items[path->points.count - 2];
    return true;
}

// Calls back once per verb, with a pointer into the path's own array, so the callback must not
// change the path or keep the pointer. A false answer ends the walk, and the final end command is
// sent only when every verb was accepted.
bool ZtGPathIterate(ZtGPathRef path, ZtGPathIterateCallback callback, void* context)
{
    if (!ZtGPathIsValid(path) || callback == nullptr) return false;
    uint32_t t_point = 0;
    for (uint32_t i = 0; i < path->verbs.count; i++) {
        uint8_t t_verb = path->verbs.items[i];
        uint32_t t_count = ZtGPathCommandPointCount(t_verb);
        if (!callback(context, ZtGPathCommand(t_verb), t_count != 0 ? &path->points.items[t_point] : nullptr,
                      t_count))
            return false;
        t_point += t_count;
    }
    return callback(context, kZtGPathCommandEnd, nullptr, 0);
}

// Copies subpaths `first` to `last`, counted from 0 and both included, into a new path that the
// caller releases. A range beyond the last subpath still succeeds, with an empty path.
bool ZtGPathGetSubpaths(ZtGPathRef path, uint32_t first, uint32_t last, ZtGPathRef& r_path)
{
    if (!ZtGPathIsValid(path)) return false;
    ZtGPathRef t_result;
    if (!ZtGPathCreateMutable(t_result)) return false;
    t_result->fill_rule = path->fill_rule;
    // Starts before the first subpath, and each move, inserted ones included, counts one up. The
    // signed 64-bit type holds -1 and still compares correctly with any 32-bit bound.
    int64_t t_subpath = -1;
    uint32_t t_point = 0;
    for (uint32_t i = 0; i < path->verbs.count && t_result->valid; i++) {
        uint8_t t_verb = path->verbs.items[i];
        uint32_t t_count = ZtGPathCommandPointCount(t_verb);
        if (t_verb == kZtGPathCommandMoveTo) t_subpath++;
        if (t_subpath >= int64_t(first) && t_subpath <= int64_t(last)) {
            if (t_verb == kZtGPathCommandMoveTo)
                ZtGPathAppendMove(t_result, path->points.items[t_point]);
            else if (t_verb == kZtGPathCommandCloseSubpath)
                ZtGPathAppendClose(t_result);
            else
                ZtGPathAppendSegment(t_result, ZtGPathCommand(t_verb), &path->points.items[t_point], t_count);
        }
        // Skipped subpaths must advance the point index as well, or later verbs would read the
        // wrong points.
        t_point += t_count;
    }
    if (!t_result->valid) {
        ZtGPathRelease(t_result);
        return false;
    }
    r_path = t_result;
    return true;
}

void ZtGPathSetFillRule(ZtGPathRef path, ZtGFillRule rule)
{
    if (path != nullptr) path->fill_rule = rule;
}

ZtGFillRule ZtGPathGetFillRule(ZtGPathRef path)
{
    return path != nullptr ? path->fill_rule : kZtGFillRuleNonZero;
}

// Adds to whatever path the cairo context already holds, without clearing it or setting its fill
// rule; both are left to the caller. A null transform passes the points on unmapped, but still
// clamped.
void ZtGPathAppendToRasterizer(ZtGPathRef path, cairo_t* cr, const ZtGAffineTransform* transform)
{
    if (!ZtGPathIsValid(path)) return;
    auto t_map = [transform](ZtGPoint p) {
        if (transform != nullptr) p = ZtGPointApplyAffineTransform(p, *transform);
        return ZtGPoint{ZtGClampCoordinate(p.x), ZtGClampCoordinate(p.y)};
    };
    // Cairo has no quadratic segment, and raising one to a cubic needs its start point, so the
    // current point is followed through every verb, in mapped coordinates.
    ZtGPoint t_current{0, 0}, t_subpath_start{0, 0};
    uint32_t t_point = 0;
    for (uint32_t i = 0; i < path->verbs.count; i++) {
        const ZtGPoint* t_points = &path->points.items[t_point];
        switch (path->verbs.items[i]) {
        case kZtGPathCommandMoveTo:
            t_current = t_subpath_start = t_map(t_points[0]);
            cairo_move_to(cr, t_current.x, t_current.y);
            break;
        case kZtGPathCommandLineTo:
            t_current = t_map(t_points[0]);
            cairo_line_to(cr, t_current.x, t_current.y);
            break;
        case kZtGPathCommandQuadraticTo: {
            // The cubic with the same curve: controls two thirds of the way to the quadratic's.
            ZtGPoint t_control = t_map(t_points[0]), t_end = t_map(t_points[1]);
            // From (0, 0) with control (3, 3) to (6, 0) the cubic's controls are (2, 2) and (4,
            // 2). They lie between points already clamped, so they stay within the limit too.
            cairo_curve_to(cr, t_current.x + 2.0 / 3 * (t_control.x - t_current.x),
                           t_current.y + 2.0 / 3 * (t_control.y - t_current.y),
                           t_end.x + 2.0 / 3 * (t_control.x - t_end.x),
                           t_end.y + 2.0 / 3 * (t_control.y - t_end.y), t_end.x, t_end.y);
            t_current = t_end;
            break;
        }
        case kZtGPathCommandCubicTo: {
            ZtGPoint t_c1 = t_map(t_points[0]), t_c2 = t_map(t_points[1]), t_end = t_map(t_points[2]);
            cairo_curve_to(cr, t_c1.x, t_c1.y, t_c2.x, t_c2.y, t_end.x, t_end.y);
            t_current = t_end;
            break;
        }
        case kZtGPathCommandCloseSubpath:
            cairo_close_path(cr);
            // Without this a quadratic following the close would be raised from the wrong start.
            t_current = t_subpath_start;
            break;
        }
        t_point += ZtGPathCommandPointCount(path->verbs.items[i]);
    }
}

bool ZtGPathGetTransformedBounds(ZtGPathRef path, const ZtGAffineTransform& transform, ZtGRectangle& r_bounds)
{
    if (!ZtGPathIsValid(path) || path->points.count == 0) return false;
    // Seeding the box with the first point instead of zeros keeps the origin out of it. Each point
    // is mapped before it is compared, which under a rotation gives a tighter box than mapping the
    // corners of the untransformed one.
    ZtGPoint t_first = ZtGPointApplyAffineTransform(path->points.items[0], transform);
    float t_left = t_first.x, t_right = t_first.x, t_top = t_first.y, t_bottom = t_first.y;
    for (uint32_t i = 1; i < path->points.count; i++) {
        ZtGPoint t_p = ZtGPointApplyAffineTransform(path->points.items[i], transform);
        t_left = std::min(t_left, t_p.x);
        t_right = std::max(t_right, t_p.x);
        t_top = std::min(t_top, t_p.y);
        t_bottom = std::max(t_bottom, t_p.y);
    }
    r_bounds = ZtGRectangle{t_left, t_top, t_right - t_left, t_bottom - t_top};
    return true;
}
