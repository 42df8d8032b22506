// Transforms, rectangles and packed pixels of the graphics layer.

#include "engine/graphics/layer/geometry.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Checks affine transforms, rectangles and packed 32-bit pixels by comparing the values the
// functions return with values worked out by hand. Most tests walk a table of cases through one
// function and compare field by field. Whole transforms go through a helper that compares all six
// coefficients within a tolerance, because float arithmetic rarely lands on the exact value. The
// tests share no state, so they can run in any order.
void ExpectTransform(const ZtGAffineTransform& actual, const ZtGAffineTransform& expected,
                     float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.a, expected.a, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.c, expected.c, tolerance);
    EXPECT_NEAR(actual.d, expected.d, tolerance);
    EXPECT_NEAR(actual.tx, expected.tx, tolerance);
    EXPECT_NEAR(actual.ty, expected.ty, tolerance);
}

TEST(GeometryTest, RotationUsesTheFloatCosine)
{
    // In float, pi/2 is rounded, so its cosine is about -4.37e-08 and not 0, while the sine still
    // rounds to exactly 1. Code that compares coefficients exactly sees this residue, so the test
    // pins it.
    ZtGAffineTransform t_quarter = ZtGAffineTransformMakeRotation(90);
    EXPECT_NE(t_quarter.a, 0.0f);
    EXPECT_NEAR(t_quarter.a, -4.371139e-08f, 1e-12f);
    EXPECT_EQ(t_quarter.b, 1.0f);
    // A full turn keeps the same kind of residue in its sine, so the identity test does not accept
    // it.
    EXPECT_FALSE(ZtGAffineTransformIsIdentity(ZtGAffineTransformMakeRotation(360)));
}

TEST(GeometryTest, ConcatOrderAndPreOperations)
{
    struct Case
    {
        ZtGAffineTransform transform;
        ZtGPoint expected; // where (0, 0) goes
    };
    ZtGAffineTransform t_shift = ZtGAffineTransformMakeTranslation(10, 0);
    // The plain operations act after the existing transform, the Pre ones before it. Scaling after
    // the shift also scales the shift, 10 × 2 = 20; scaling before it leaves the origin at 0, and
    // the shift then gives 10.
    const Case kCases[] = {
        {ZtGAffineTransformRotate(t_shift, 90), {0, 10}},    // translate first, then rotate
        {ZtGAffineTransformPreRotate(t_shift, 90), {10, 0}}, // rotate first, then translate
        {ZtGAffineTransformScale(t_shift, 2, 3), {20, 0}},
        {ZtGAffineTransformPreScale(t_shift, 2, 3), {10, 0}},
        {ZtGAffineTransformTranslate(ZtGAffineTransformMakeScale(2, 2), 1, 1), {1, 1}},
        {ZtGAffineTransformPreTranslate(ZtGAffineTransformMakeScale(2, 2), 1, 1), {2, 2}},
    };
    for (const Case& t_case : kCases) {
        // The origin is unaffected by rotation and scale on their own, so where it lands shows
        // only the order of the two steps.
        ZtGPoint t_point = ZtGPointApplyAffineTransform(ZtGPoint{0, 0}, t_case.transform);
        EXPECT_NEAR(t_point.x, t_case.expected.x, 1e-5f);
        EXPECT_NEAR(t_point.y, t_case.expected.y, 1e-5f);
    }
}

TEST(GeometryTest, InvertUndoesTheTransform)
{
    // The determinant is 2·3 - 1·(-1) = 7, so an inverse exists, but sevenths are not exact in
    // float and the round trip needs the tolerance.
    ZtGAffineTransform t_transform = ZtGAffineTransformMake(2, 1, -1, 3, 5, -7);
    ZtGAffineTransform t_round_trip =
        ZtGAffineTransformConcat(ZtGAffineTransformInvert(t_transform), t_transform);
    ExpectTransform(t_round_trip, ZtGAffineTransformMakeIdentity());
    // A singular transform is not guarded: it yields non-finite values.
    ZtGAffineTransform t_singular = ZtGAffineTransformInvert(ZtGAffineTransformMakeScale(0, 1));
    EXPECT_FALSE(std::isfinite(t_singular.a));
}

TEST(GeometryTest, TransformFromPoints)
{
    struct Case
    {
        ZtGPoint from[3];
        ZtGAffineTransform transform;
        bool exists;
    };
    // Three points that are not on one line fix all six coefficients. In the first case (1, 0)
    // goes to (6, 5) and (0, 1) to (4, 8), from which the scales 2 and 3 and the shift (4, 5) must
    // come back.
    const Case kCases[] = {
        {{{0, 0}, {1, 0}, {0, 1}}, ZtGAffineTransformMake(2, 0, 0, 3, 4, 5), true},
        {{{1, 2}, {5, 3}, {-2, 7}}, ZtGAffineTransformMake(0.5f, -1.25f, 2, 0.75f, 10, -3), true},
        // The first coefficient of the first equation is 0.
        {{{0, 0}, {0, 2}, {3, 1}}, ZtGAffineTransformMake(1, 2, 3, 4, 5, 6), true},
        {{{0, 0}, {1, 1}, {2, 2}}, ZtGAffineTransformMakeIdentity(), false}, // collinear
    };
    for (const Case& t_case : kCases) {
        ZtGPoint t_to[3];
        for (int i = 0; i < 3; i++)
            t_to[i] = ZtGPointApplyAffineTransform(t_case.from[i], t_case.transform);
        // Read only when a solution is expected; the assertion below leaves the test before a
        // wrong result could be compared.
        ZtGAffineTransform t_found{};
        ASSERT_EQ(ZtGAffineTransformFromPoints(t_case.from, t_to, t_found), t_case.exists);
        if (t_case.exists) ExpectTransform(t_found, t_case.transform, 1e-4f);
    }
    // Solved in float, the translations of a rotation agree only to rounding; it is still found.
    ZtGAffineTransform t_rotation = ZtGAffineTransformRotate(ZtGAffineTransformMakeTranslation(3, 4), 30);
    // The triangle is not flat: its edges (5.5, -5.25) and (-5.5, 6.75) have the cross product
    // 37.125 - 28.875 = 8.25.
    ZtGPoint t_from[3] = {{1.5f, 2.25f}, {7, -3}, {-4, 9}}, t_to[3];
    for (int i = 0; i < 3; i++)
        t_to[i] = ZtGPointApplyAffineTransform(t_from[i], t_rotation);
    ZtGAffineTransform t_found{};
    ASSERT_TRUE(ZtGAffineTransformFromPoints(t_from, t_to, t_found));
    ExpectTransform(t_found, t_rotation, 1e-4f);
}

TEST(GeometryTest, IntegralTransformsHaveOnlyWholeValues)
{
    struct Case
    {
        ZtGAffineTransform transform;
        bool integral;
    };
    // Negative values and zeros count as whole, and every coefficient matters, not just the shift.
    // The quarter turn is written out as 0, 1, -1, 0 because the one made from 90 degrees has a
    // cosine that is not whole.
    const Case kCases[] = {
        {ZtGAffineTransformMakeIdentity(), true},
        {ZtGAffineTransformMake(2, 0, 0, -3, -40, 7), true},
        {ZtGAffineTransformMake(0, 1, -1, 0, 0, 0), true},
        {ZtGAffineTransformMakeScale(1.5f, 1.5f), false},
        {ZtGAffineTransformMakeTranslation(0, 0.5f), false},
        {ZtGAffineTransformMake(1, 0.25f, 0, 1, 0, 0), false},
        {ZtGAffineTransformMake(1, 0, 0, 1, NAN, 0), false},
    };
    for (const Case& t_case : kCases)
        EXPECT_EQ(ZtGAffineTransformIsIntegral(t_case.transform), t_case.integral)
            << t_case.transform.a << " " << t_case.transform.b << " " << t_case.transform.ty;
}

TEST(GeometryTest, RectangleTransformKeepsTheSignOfAScale)
{
    // The mirrored box keeps its origin at 0 and gets width -10; it is not normalised to x = -10
    // with width 10.
    ZtGRectangle t_mirrored =
        ZtGRectangleApplyAffineTransform(ZtGRectangle{0, 0, 10, 10}, ZtGAffineTransformMakeScale(-1, 1));
    EXPECT_EQ(t_mirrored.x, 0);
    EXPECT_EQ(t_mirrored.width, -10);
    EXPECT_EQ(t_mirrored.height, 10);
    // A quarter turn sends (x, y) to (-y, x), so the corners span -20 to 0 across and 0 to 10
    // down: the result is the bounding box.
    ZtGRectangle t_rotated =
        ZtGRectangleApplyAffineTransform(ZtGRectangle{0, 0, 10, 20}, ZtGAffineTransformMakeRotation(90));
    EXPECT_NEAR(t_rotated.x, -20, 1e-4f);
    EXPECT_NEAR(t_rotated.width, 20, 1e-4f);
    EXPECT_NEAR(t_rotated.height, 10, 1e-4f);
}

TEST(GeometryTest, IntegerBounds)
{
    struct Case
    {
        ZtGRectangle rectangle;
        ZtGIntegerRectangle expected;
    };
    // Left and top round down, right and bottom round up: -1.5 to 1.5 becomes -2 to 2, width 4. A
    // rectangle of zero width gives all zeros, whatever its origin and height.
    const Case kCases[] = {
        {{0.5f, 0.5f, 1, 1}, {0, 0, 2, 2}},
        {{0.5f, 0.5f, 0, 3}, {0, 0, 0, 0}},
        {{-1.5f, 2, 3, 0.25f}, {-2, 2, 4, 1}},
        {{3, 4, 5, 6}, {3, 4, 5, 6}},
    };
    for (const Case& t_case : kCases) {
        ZtGIntegerRectangle t_bounds = ZtGRectangleGetIntegerBounds(t_case.rectangle);
        EXPECT_EQ(t_bounds.x, t_case.expected.x);
        EXPECT_EQ(t_bounds.y, t_case.expected.y);
        EXPECT_EQ(t_bounds.width, t_case.expected.width);
        EXPECT_EQ(t_bounds.height, t_case.expected.height);
    }
}

TEST(GeometryTest, UnionAndIntersection)
{
    ZtGRectangle t_box{10, 10, 5, 5};
    // The rectangle of zero width is left out of the union; counting its origin would stretch the
    // width to 90.
    ZtGRectangle t_union = ZtGRectangleUnion(ZtGRectangle{100, 100, 0, 7}, t_box);
    EXPECT_EQ(t_union.x, 10);
    EXPECT_EQ(t_union.width, 5);
    t_union = ZtGRectangleUnion(t_box, ZtGRectangle{0, 12, 2, 1});
    EXPECT_EQ(t_union.x, 0);
    EXPECT_EQ(t_union.width, 15);
    // The left edge is max(10, 20) = 20 and the right edge min(15, 25) = 15; the negative width
    // becomes 0, but x stays at 20.
    ZtGRectangle t_apart = ZtGRectangleIntersection(t_box, ZtGRectangle{20, 0, 5, 5});
    EXPECT_EQ(t_apart.x, 20);
    EXPECT_EQ(t_apart.width, 0);
    EXPECT_EQ(t_apart.height, 0);
    ZtGIntegerRectangle t_overlap = ZtGIntegerRectangleIntersection(ZtGIntegerRectangle{0, 0, 10, 10},
                                                                    ZtGIntegerRectangle{5, -5, 10, 10});
    EXPECT_EQ(t_overlap.x, 5);
    EXPECT_EQ(t_overlap.y, 0);
    EXPECT_EQ(t_overlap.width, 5u);
    EXPECT_EQ(t_overlap.height, 5u);
}

TEST(GeometryTest, PixelScaleAndPremultiply)
{
    struct Case
    {
        uint32_t pixel;
        uint8_t factor;
        uint32_t scaled;
    };
    const Case kCases[] = {
        {0xFFFFFFFF, 128, 0x80808080},
        {0xFFFFFFFF, 255, 0xFFFFFFFF},
        {0x12345678, 0, 0x00000000},
        {0x80FF0040, 128, 0x40800020}, // 128·128/255 = 64.25, 64·128/255 = 32.1
    };
    for (const Case& t_case : kCases)
        EXPECT_EQ(ZtGPixelScale(t_case.pixel, t_case.factor), t_case.scaled) << std::hex << t_case.pixel;
    // Only the colour bytes are scaled, 255·128/255 = 128, while alpha stays 0x80. Alpha 0 clears
    // the colour and alpha 255 changes nothing.
    EXPECT_EQ(ZtGPixelPremultiply(0x80FF0000), 0x80800000u);
    EXPECT_EQ(ZtGPixelPremultiply(0x00FFFFFF), 0x00000000u);
    EXPECT_EQ(ZtGPixelPremultiply(0xFF123456), 0xFF123456u);
}

TEST(GeometryTest, PixelFormats)
{
    // Indexed by format number. From the top byte down the layouts are ARGB, ABGR, RGBA and BGRA;
    // four different channel values make any swap visible.
    const uint32_t kPacked[] = {0x44112233, 0x44332211, 0x11223344, 0x33221144};
    for (uint32_t t_format = 0; t_format < 4; t_format++) {
        EXPECT_EQ(ZtGPixelPack(t_format, 0x11, 0x22, 0x33, 0x44), kPacked[t_format]);
        uint8_t r = 0, g = 0, b = 0, a = 0;
        ZtGPixelUnpack(t_format, kPacked[t_format], r, g, b, a);
        EXPECT_EQ(r, 0x11);
        EXPECT_EQ(g, 0x22);
        EXPECT_EQ(b, 0x33);
        EXPECT_EQ(a, 0x44);
        EXPECT_EQ(ZtGPixelToNative(t_format, kPacked[t_format]), 0x44112233u);
    }
    // Formats end at 3; a number past them packs to 0.
    EXPECT_EQ(ZtGPixelPack(4, 1, 2, 3, 4), 0u);
    // Red and blue trade places; alpha stays on top.
    EXPECT_EQ(ZtGPixelToNative(1, 0xAA0000BB), 0xAABB0000u);
}

} // namespace
