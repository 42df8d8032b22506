// Affine transforms, rectangles and packed pixels of the graphics layer.

#include "engine/graphics/layer/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Degrees to radians the way every angle of the layer is converted: in double, then rounded to float.
float ZtGDegreesToRadians(float degrees)
{
    // The product is taken in double because the constant is a double, so rounding to float
    // happens once, at the end; 90 gives about 1.5707964.
    return static_cast<float>(degrees * 3.141592653589793 / 180);
}

// The translation computed from another point pair must agree with the first; solving in float
// leaves rounding in the last bits, so agreement is judged relative to the magnitudes involved.
bool ZtGTranslationsAgree(float first, float second, float magnitude)
{
    // Exact equality is accepted first, which also lets two equal infinities agree, since their
    // difference would be NaN and fail the test below.
    if (first == second) return true;
    // The tolerance never falls below 1e-5, so values near zero are compared absolutely. With a
    // magnitude of 1000 a difference of up to about 0.01 passes; a NaN makes the comparison false.
    return std::fabs(first - second) <= 1e-5f * std::max(1.0f, magnitude);
}

// Solves u·a + v·c = w for both equations; false when no unique solution exists.
bool ZtGSolvePair(float u1, float v1, float w1, float u2, float v2, float w2, float& r_first, float& r_second)
{
    // A zero determinant means the two coefficient rows are parallel, or one of them is zero, so
    // the unknowns are not fixed. The comparison is exact: nearly parallel rows still go through
    // and give large values.
    float t_det = u1 * v2 - u2 * v1;
    if (t_det == 0) return false;
    if (u1 == 0) {
        // The first equation fixes the second unknown on its own.
        if (v1 == 0 || u2 == 0) return false;
        // Back substitution with u1 = 0: for 2c = 6 and a + c = 5, the second unknown is 3 and the
        // first is (5 - 3) / 1 = 2.
        r_second = w1 / v1;
        r_first = (w2 - v2 * r_second) / u2;
        return true;
    }
    // Cramer's rule. For a + c = 5 and a - c = 1 the determinant is -2, the first unknown is (-5 -
    // 1) / -2 = 3 and the second is (1 - 5) / -2 = 2.
    r_first = (w1 * v2 - w2 * v1) / t_det;
    r_second = (u1 * w2 - u2 * w1) / t_det;
    return true;
}

} // namespace

ZtGAffineTransform ZtGAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return ZtGAffineTransform{a, b, c, d, tx, ty};
}

ZtGAffineTransform ZtGAffineTransformMakeIdentity(void)
{
    return ZtGAffineTransform{1, 0, 0, 1, 0, 0};
}

ZtGAffineTransform ZtGAffineTransformMakeRotation(float angle)
{
    // Right angles do not come out exact: the cosine of the float nearest to 90 degrees is about
    // -4e-8, not 0, so the exact tests further down do not treat a quarter turn as a transform of
    // whole numbers.
    float t_theta = ZtGDegreesToRadians(angle);
    float t_sin = std::sin(t_theta);
    float t_cos = std::cos(t_theta);
    // The x axis (1, 0) lands on (cos, sin), so a positive angle turns x towards y.
    return ZtGAffineTransform{t_cos, t_sin, -t_sin, t_cos, 0, 0};
}

ZtGAffineTransform ZtGAffineTransformMakeTranslation(float tx, float ty)
{
    return ZtGAffineTransform{1, 0, 0, 1, tx, ty};
}

ZtGAffineTransform ZtGAffineTransformMakeScale(float sx, float sy)
{
    return ZtGAffineTransform{sx, 0, 0, sy, 0, 0};
}

ZtGAffineTransform ZtGAffineTransformMakeSkew(float x, float y)
{
    // The arguments are factors, not angles, and they cross over: x goes into c and y into b. With
    // x = 0.5 and y = 0 the point (0, 10) moves to (5, 10).
    return ZtGAffineTransform{1, y, x, 1, 0, 0};
}

ZtGAffineTransform ZtGAffineTransformConcat(const ZtGAffineTransform& f, const ZtGAffineTransform& s)
{
    // The linear part of f also acts on the translation of s, so order matters. With f moving by
    // 10 and s doubling, x = 3 becomes 16; with the two swapped it becomes 26.
    return ZtGAffineTransform{f.a * s.a + f.c * s.b,          f.b * s.a + f.d * s.b,
                              f.a * s.c + f.c * s.d,          f.b * s.c + f.d * s.d,
                              f.a * s.tx + f.c * s.ty + f.tx, f.b * s.tx + f.d * s.ty + f.ty};
}

ZtGAffineTransform ZtGAffineTransformRotate(const ZtGAffineTransform& transform, float angle)
{
    // The rotation goes in as the first argument, so it acts on the output of the transform and
    // turns its translation about the origin as well.
    return ZtGAffineTransformConcat(ZtGAffineTransformMakeRotation(angle), transform);
}

ZtGAffineTransform ZtGAffineTransformTranslate(const ZtGAffineTransform& transform, float tx, float ty)
{
    // Here tx and ty are simply added to the stored translation, whatever scale the transform
    // holds.
    return ZtGAffineTransformConcat(ZtGAffineTransformMakeTranslation(tx, ty), transform);
}

ZtGAffineTransform ZtGAffineTransformScale(const ZtGAffineTransform& transform, float sx, float sy)
{
    // The existing translation is scaled too: a transform that moves by 10 moves by 20 after
    // scaling by 2.
    return ZtGAffineTransformConcat(ZtGAffineTransformMakeScale(sx, sy), transform);
}

ZtGAffineTransform ZtGAffineTransformSkew(const ZtGAffineTransform& transform, float x, float y)
{
    return ZtGAffineTransformConcat(ZtGAffineTransformMakeSkew(x, y), transform);
}

ZtGAffineTransform ZtGAffineTransformPreRotate(const ZtGAffineTransform& transform, float angle)
{
    // With the transform as first argument the rotation happens in its input space, so tx and ty
    // stay as they were.
    return ZtGAffineTransformConcat(transform, ZtGAffineTransformMakeRotation(angle));
}

ZtGAffineTransform ZtGAffineTransformPreTranslate(const ZtGAffineTransform& transform, float tx, float ty)
{
    // The offset passes through the linear part of the transform: moving by 5 ahead of a scale of
    // 2 shifts the result by 10.
    return ZtGAffineTransformConcat(transform, ZtGAffineTransformMakeTranslation(tx, ty));
}

ZtGAffineTransform ZtGAffineTransformPreScale(const ZtGAffineTransform& transform, float sx, float sy)
{
    // Only the four linear values change; the translation is kept, unlike in
    // ZtGAffineTransformScale.
    return ZtGAffineTransformConcat(transform, ZtGAffineTransformMakeScale(sx, sy));
}

ZtGAffineTransform ZtGAffineTransformPreSkew(const ZtGAffineTransform& transform, float x, float y)
{
    return ZtGAffineTransformConcat(transform, ZtGAffineTransformMakeSkew(x, y));
}

ZtGAffineTransform ZtGAffineTransformInvert(const ZtGAffineTransform& t)
{
    // The linear part is the adjugate over the determinant, and the translation is that inverse
    // applied to (-tx, -ty). For a scale of 2 with tx = 10 the result is a scale of 0.5 with tx =
    // -5, which takes 16 back to 3.
    float t_det = t.d * t.a - t.c * t.b;
    return ZtGAffineTransform{t.d / t_det,
                              -t.b / t_det,
                              -t.c / t_det,
                              t.a / t_det,
                              (t.c / t_det) * t.ty - (t.d / t_det) * t.tx,
                              (t.b / t_det) * t.tx - (t.a / t_det) * t.ty};
}

ZtGAffineTransform ZtGAffineTransformFromRectangles(const ZtGRectangle& from, const ZtGRectangle& to)
{
    // Both sizes of the source rectangle are divisors and must not be 0. Mapping x = 10, width 20
    // onto x = 0, width 40 gives a scale of 2 and tx = 0 - 2 * 10 = -20, so 10 goes to 0 and 30 to
    // 40.
    float t_sx = to.width / from.width;
    float t_sy = to.height / from.height;
    return ZtGAffineTransform{t_sx, 0, 0, t_sy, to.x - t_sx * from.x, to.y - t_sy * from.y};
}

bool ZtGAffineTransformFromPoints(const ZtGPoint p[3], const ZtGPoint q[3], ZtGAffineTransform& r_transform)
{
    // Subtracting the other two points from the first cancels the translation, leaving two
    // equations in a and c for x and two in b and d for y.
    float t_u1 = p[0].x - p[1].x, t_v1 = p[0].y - p[1].y;
    float t_u2 = p[0].x - p[2].x, t_v2 = p[0].y - p[2].y;
    ZtGAffineTransform t;
    // Both calls share the same coefficients, so three source points on one line, or two that
    // coincide, fail here with a zero determinant.
    if (!ZtGSolvePair(t_u1, t_v1, q[0].x - q[1].x, t_u2, t_v2, q[0].x - q[2].x, t.a, t.c)) return false;
    if (!ZtGSolvePair(t_u1, t_v1, q[0].y - q[1].y, t_u2, t_v2, q[0].y - q[2].y, t.b, t.d)) return false;
    // With the linear part known, the first point pair alone fixes the translation; the loop then
    // checks it against the other two pairs.
    t.tx = q[0].x - t.a * p[0].x - t.c * p[0].y;
    t.ty = q[0].y - t.b * p[0].x - t.d * p[0].y;
    for (int i = 1; i < 3; i++) {
        // The terms subtracted below can be large and nearly cancel, so the allowed error grows
        // with the sum of their sizes rather than with the small result.
        float t_mx = std::fabs(q[i].x) + std::fabs(t.a * p[i].x) + std::fabs(t.c * p[i].y);
        float t_my = std::fabs(q[i].y) + std::fabs(t.b * p[i].x) + std::fabs(t.d * p[i].y);
        if (!ZtGTranslationsAgree(q[i].x - t.a * p[i].x - t.c * p[i].y, t.tx, t_mx) ||
            !ZtGTranslationsAgree(q[i].y - t.b * p[i].x - t.d * p[i].y, t.ty, t_my))
            return false;
    }
    // The output is written only once all checks have passed; on failure the caller's transform
    // keeps its old value.
    r_transform = t;
    return true;
}

bool ZtGAffineTransformIsIdentity(const ZtGAffineTransform& t)
{
    // The comparison is exact, so a product that should cancel out but is off in the last bit does
    // not count as the identity.
    return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.tx == 0 && t.ty == 0;
}

bool ZtGAffineTransformIsAxisAligned(const ZtGAffineTransform& t)
{
    // A quarter turn fails this test although it keeps rectangles upright, because it puts its
    // factors in b and c.
    return t.b == 0 && t.c == 0;
}

bool ZtGAffineTransformHasSkew(const ZtGAffineTransform& t)
{
    // This is the exact opposite of ZtGAffineTransformIsAxisAligned, so a plain rotation counts as
    // skew here.
    return t.b != 0 || t.c != 0;
}

bool ZtGAffineTransformIsIntegral(const ZtGAffineTransform& t)
{
    // A NaN fails because it is unequal to itself, while an infinity passes because truncation
    // leaves it unchanged.
    for (float t_value : {t.a, t.b, t.c, t.d, t.tx, t.ty})
        if (std::trunc(t_value) != t_value) return false;
    return true;
}

void ZtGAffineTransformToRasterizerMatrix(const ZtGAffineTransform& t, cairo_matrix_t& r_matrix)
{
    // Cairo takes its values in the order xx, yx, xy, yy, x0, y0, which matches a to ty one for
    // one. Widening to double loses nothing.
    cairo_matrix_init(&r_matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
}

ZtGAffineTransform ZtGAffineTransformFromRasterizerMatrix(const cairo_matrix_t& m)
{
    // The fields are picked by name to keep yx in b and xy in c; swapping them would reverse
    // rotations. Narrowing rounds values that did not start out as floats.
    return ZtGAffineTransform{static_cast<float>(m.xx), static_cast<float>(m.yx), static_cast<float>(m.xy),
                              static_cast<float>(m.yy), static_cast<float>(m.x0), static_cast<float>(m.y0)};
}

ZtGPoint ZtGPointApplyAffineTransform(const ZtGPoint& p, const ZtGAffineTransform& t)
{
    return ZtGPoint{t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

ZtGPoint ZtGVectorApplyAffineTransform(const ZtGPoint& v, const ZtGAffineTransform& t)
{
    return ZtGPoint{t.a * v.x + t.c * v.y, t.b * v.x + t.d * v.y};
}

ZtGRectangle ZtGRectangleApplyAffineTransform(const ZtGRectangle& r, const ZtGAffineTransform& t)
{
    // Sizes are not normalised on this path: a scale of -1 turns x = 10, width 20 into x = -10,
    // width -20. Code that needs a positive size has to flip it, as
    // ZtGLegacyGradientShader::SetContext does.
    if (t.b == 0 && t.c == 0)
        return ZtGRectangle{t.a * r.x + t.tx, t.d * r.y + t.ty, t.a * r.width, t.d * r.height};
    ZtGPoint t_corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}};
    // The extremes start from a mapped corner, not from 0, which would pull the origin into the
    // result. On this path the size is never negative.
    ZtGPoint t_first = ZtGPointApplyAffineTransform(t_corners[0], t);
    float t_left = t_first.x, t_right = t_first.x, t_top = t_first.y, t_bottom = t_first.y;
    for (int i = 1; i < 4; i++) {
        ZtGPoint t_point = ZtGPointApplyAffineTransform(t_corners[i], t);
        t_left = std::min(t_left, t_point.x);
        t_right = std::max(t_right, t_point.x);
        t_top = std::min(t_top, t_point.y);
        t_bottom = std::max(t_bottom, t_point.y);
    }
    return ZtGRectangle{t_left, t_top, t_right - t_left, t_bottom - t_top};
}

ZtGRectangle ZtGRectangleIntersection(const ZtGRectangle& r1, const ZtGRectangle& r2)
{
    float t_x = std::max(r1.x, r2.x);
    float t_y = std::max(r1.y, r2.y);
    // Rectangles that are apart or only touch give size 0 instead of a negative one: 0..10 against
    // 20..30 gives 10 - 20 = -10, clamped to 0, with x left at 20.
    float t_width = std::max(0.0f, std::min(r1.x + r1.width, r2.x + r2.width) - t_x);
    float t_height = std::max(0.0f, std::min(r1.y + r1.height, r2.y + r2.height) - t_y);
    return ZtGRectangle{t_x, t_y, t_width, t_height};
}

ZtGRectangle ZtGRectangleUnion(const ZtGRectangle& r1, const ZtGRectangle& r2)
{
    // Only a size of exactly 0 counts as empty, so a negative one still takes part in the union.
    // When both are empty, the second is returned.
    if (r1.width == 0 || r1.height == 0) return r2;
    if (r2.width == 0 || r2.height == 0) return r1;
    float t_left = std::min(r1.x, r2.x);
    float t_top = std::min(r1.y, r2.y);
    float t_right = std::max(r1.x + r1.width, r2.x + r2.width);
    float t_bottom = std::max(r1.y + r1.height, r2.y + r2.height);
    return ZtGRectangle{t_left, t_top, t_right - t_left, t_bottom - t_top};
}

ZtGIntegerRectangle ZtGRectangleGetIntegerBounds(const ZtGRectangle& r)
{
    // Floor goes down for negative values too, so -0.5 becomes -1, where a plain cast would give 0
    // and cut off part of a pixel.
    int32_t t_x = static_cast<int32_t>(std::floor(r.x));
    int32_t t_y = static_cast<int32_t>(std::floor(r.y));
    // Without this exit an empty rectangle at 0.5 would grow to one pixel, since floor gives 0 and
    // ceil gives 1.
    if (r.width == 0 || r.height == 0) return ZtGIntegerRectangle{t_x, t_y, 0, 0};
    // The far edge is held in 64 bits because a position plus an unsigned width can pass the
    // signed 32-bit range. For x = 1.2 and width 2.5 the edges are 1 and 4, so the width is 3.
    int64_t t_right = static_cast<int64_t>(std::ceil(r.x + r.width));
    int64_t t_bottom = static_cast<int64_t>(std::ceil(r.y + r.height));
    return ZtGIntegerRectangle{t_x, t_y, static_cast<uint32_t>(t_right - t_x),
                               static_cast<uint32_t>(t_bottom - t_y)};
}

ZtGIntegerBounds ZtGRectangleRoundOut(const ZtGRectangle& r)
{
    // Unlike ZtGRectangleGetIntegerBounds there is no test for emptiness: a zero width at 0.5
    // rounds out to the edges 0 and 1.
    return ZtGIntegerBounds{static_cast<int32_t>(std::floor(r.x)), static_cast<int32_t>(std::floor(r.y)),
                            static_cast<int32_t>(std::ceil(r.x + r.width)),
                            static_cast<int32_t>(std::ceil(r.y + r.height))};
}

ZtGRectangle ZtGRectangleFromIntegerBounds(const ZtGIntegerBounds* b)
{
    // Null bounds stand for an empty rectangle at the origin.
    if (b == nullptr) return ZtGRectangle{0, 0, 0, 0};
    return ZtGRectangle{static_cast<float>(b->left), static_cast<float>(b->top),
                        static_cast<float>(b->right - b->left), static_cast<float>(b->bottom - b->top)};
}

ZtGIntegerRectangle ZtGIntegerRectangleMake(int32_t x, int32_t y, uint32_t width, uint32_t height)
{
    return ZtGIntegerRectangle{x, y, width, height};
}

ZtGIntegerRectangle ZtGIntegerRectangleIntersection(const ZtGIntegerRectangle& r1,
                                                    const ZtGIntegerRectangle& r2)
{
    // The edges are worked out in 64 bits, since x + width can exceed what 32 signed bits hold.
    int64_t t_x = std::max(r1.x, r2.x);
    int64_t t_y = std::max(r1.y, r2.y);
    int64_t t_right = std::min(int64_t(r1.x) + r1.width, int64_t(r2.x) + r2.width);
    int64_t t_bottom = std::min(int64_t(r1.y) + r1.height, int64_t(r2.y) + r2.height);
    // The clamp has to come before the cast: a gap of -10 would otherwise turn into an unsigned
    // width of 4294967286.
    return ZtGIntegerRectangle{static_cast<int32_t>(t_x), static_cast<int32_t>(t_y),
                               static_cast<uint32_t>(std::max<int64_t>(0, t_right - t_x)),
                               static_cast<uint32_t>(std::max<int64_t>(0, t_bottom - t_y))};
}

ZtGIntegerRectangle ZtGIntegerRectangleFromBounds(const ZtGIntegerBounds* b)
{
    if (b == nullptr) return ZtGIntegerRectangle{0, 0, 0, 0};
    // The right edge must not lie left of the left one, nor the bottom above the top, because the
    // sizes are stored unsigned.
    return ZtGIntegerRectangle{b->left, b->top, static_cast<uint32_t>(b->right - b->left),
                               static_cast<uint32_t>(b->bottom - b->top)};
}

ZtGIntegerRectangle ZtGIntegerRectangleApplyAffineTransform(const ZtGIntegerRectangle& r,
                                                            const ZtGAffineTransform& t)
{
    // The values pass through float, which holds whole numbers exactly only up to 16777216; larger
    // ones may be rounded before they are transformed.
    ZtGRectangle t_rect{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                        static_cast<float>(r.height)};
    return ZtGRectangleGetIntegerBounds(ZtGRectangleApplyAffineTransform(t_rect, t));
}

ZtGIntegerBounds ZtGIntegerBoundsUnion(const ZtGIntegerBounds& b1, const ZtGIntegerBounds& b2)
{
    // An all-zero operand is not skipped but pulls the origin into the result, unlike in
    // ZtGRectangleUnion.
    return ZtGIntegerBounds{std::min(b1.left, b2.left), std::min(b1.top, b2.top),
                            std::max(b1.right, b2.right), std::max(b1.bottom, b2.bottom)};
}

ZtGIntegerBounds ZtGIntegerBoundsIntersection(const ZtGIntegerBounds& b1, const ZtGIntegerBounds& b2)
{
    // Bounds that do not overlap come out inverted, for example left 20 and right 10, so the
    // caller has to compare the edges before using them.
    return ZtGIntegerBounds{std::max(b1.left, b2.left), std::max(b1.top, b2.top),
                            std::min(b1.right, b2.right), std::min(b1.bottom, b2.bottom)};
}

ZtGIntegerBounds ZtGIntegerBoundsOffset(const ZtGIntegerBounds& b, int32_t dx, int32_t dy)
{
    return ZtGIntegerBounds{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
}

ZtGIntegerBounds ZtGIntegerBoundsOutset(const ZtGIntegerBounds& b, int32_t dx, int32_t dy)
{
    // Negative amounts shrink the bounds, and large ones can invert them.
    return ZtGIntegerBounds{b.left - dx, b.top - dy, b.right + dx, b.bottom + dy};
}

ZtGIntegerBounds ZtGIntegerBoundsIncludePoint(const ZtGIntegerBounds& b, int32_t x, int32_t y)
{
    // The point becomes the edge itself, with no 1 added: including x = 12 in 0..10 gives 0..12.
    return ZtGIntegerBounds{std::min(b.left, x), std::min(b.top, y), std::max(b.right, x),
                            std::max(b.bottom, y)};
}

uint32_t ZtGPixelScale(uint32_t pixel, uint8_t factor)
{
    // Two channels at a time on the 0x00FF00FF lanes; c·f + 128 never leaves its 16-bit lane.
    uint32_t t_rb = (pixel & 0x00FF00FF) * factor + 0x00800080;
    // Adding the high byte back before the shift divides by 255 instead of 256. For c = 200 and a
    // factor of 128, 25600 + 128 = 25728, plus 100 is 25828, and the shift gives 100.
    t_rb = ((t_rb + ((t_rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    uint32_t t_ag = ((pixel >> 8) & 0x00FF00FF) * factor + 0x00800080;
    // Alpha and green were moved down to make room for the product. Their results end in the high
    // byte of each lane, which is already their place in the pixel, so masking replaces the last
    // shift.
    t_ag = (t_ag + ((t_ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
    return t_rb | t_ag;
}

uint32_t ZtGPixelPremultiply(uint32_t pixel)
{
    uint32_t t_alpha = pixel >> 24;
    // ZtGPixelScale scales alpha by itself as well, so that byte is masked out and the original
    // put back: 0x80FF0000 becomes 0x80800000.
    return (ZtGPixelScale(pixel, static_cast<uint8_t>(t_alpha)) & 0x00FFFFFF) | (t_alpha << 24);
}

uint32_t ZtGPixelPack(uint32_t format, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    switch (format) {
    case kZtGPixelFormatARGB:
        // The casts matter: a byte is promoted to signed int, and a value of 128 or more shifted
        // by 24 would run into the sign bit.
        return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    case kZtGPixelFormatABGR:
        return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(g) << 8 | r;
    case kZtGPixelFormatRGBA:
        return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
    case kZtGPixelFormatBGRA:
        return uint32_t(b) << 24 | uint32_t(g) << 16 | uint32_t(r) << 8 | a;
    default:
        return 0;
    }
}

void ZtGPixelUnpack(uint32_t format, uint32_t p, uint8_t& r_red, uint8_t& r_green, uint8_t& r_blue,
                    uint8_t& r_alpha)
{
    // The bytes are numbered from the low end of the word, so each case below must mirror the same
    // case of ZtGPixelPack.
    uint8_t t_b3 = p >> 24, t_b2 = (p >> 16) & 0xFF, t_b1 = (p >> 8) & 0xFF, t_b0 = p & 0xFF;
    switch (format) {
    case kZtGPixelFormatARGB:
        r_alpha = t_b3, r_red = t_b2, r_green = t_b1, r_blue = t_b0;
        break;
    case kZtGPixelFormatABGR:
        r_alpha = t_b3, r_blue = t_b2, r_green = t_b1, r_red = t_b0;
        break;
    case kZtGPixelFormatRGBA:
        r_red = t_b3, r_green = t_b2, r_blue = t_b1, r_alpha = t_b0;
        break;
    case kZtGPixelFormatBGRA:
        r_blue = t_b3, r_green = t_b2, r_red = t_b1, r_alpha = t_b0;
        break;
    default:
        break;
    }
}

uint32_t ZtGPixelToNative(uint32_t format, uint32_t pixel)
{
    // Starting from zero matters for an unknown format, where the unpacking writes nothing and the
    // result is then transparent black.
    uint8_t t_red = 0, t_green = 0, t_blue = 0, t_alpha = 0;
    ZtGPixelUnpack(format, pixel, t_red, t_green, t_blue, t_alpha);
    return ZtGPixelPack(kZtGPixelFormatARGB, t_red, t_green, t_blue, t_alpha);
}

uint32_t ZtGPixelPackNativeARGB(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue)
{
    return ZtGPixelPack(kZtGPixelFormatARGB, red, green, blue, alpha);
}

uint32_t ZtGPixelPackNativeBGRA(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha)
{
    // Only the argument order differs from ZtGPixelPackNativeARGB; the word returned is still
    // 0xAARRGGBB.
    return ZtGPixelPack(kZtGPixelFormatARGB, red, green, blue, alpha);
}

void ZtGPixelUnpackNative(uint32_t pixel, uint8_t& r_red, uint8_t& r_green, uint8_t& r_blue, uint8_t& r_alpha)
{
    ZtGPixelUnpack(kZtGPixelFormatARGB, pixel, r_red, r_green, r_blue, r_alpha);
}
