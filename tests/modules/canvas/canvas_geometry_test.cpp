// Rectangles, points and transforms of the canvas library: list forms and their errors, in-out
// setters, transform products, inversion and the decomposition into scale, rotation, skew and
// translation.

#include <cmath>

#include "tests/modules/canvas/canvas_fixture.h"

namespace {

using CanvasGeometry = CanvasTest;

// Unwraps the rectangle value into its plain struct, so a test can read x, y, width and height
// directly.
ZtGRectangle RectOf(ZtCanvasRectangleRef r)
{
    return ZtCanvasRectangleGetGRectangle(r);
}

TEST_F(CanvasGeometry, RectangleEdgesAndSetters)
{
    ZtCanvasRectangleRef t_rect = nullptr;
    // The right edge lies left of the left edge and the bottom above the top. Nothing is
    // reordered: width is 5 - 10 = -5 and height is 5 - 20 = -15.
    ASSERT_TRUE(ZtCanvasRectangleMakeWithLTRB(10, 20, 5, 5, t_rect));
    EXPECT_EQ(RectOf(Keep(t_rect)).width, -5);
    EXPECT_EQ(RectOf(t_rect).height, -15);

    struct SetterCase
    {
        const char* name;
        // The setters take the new value first and the variable last, by reference, because they
        // replace the value the variable holds.
        bool (*set)(float, ZtCanvasRectangleRef&);
        float value;
        ZtGRectangle expected;
    };
    // Edge setters move the rectangle and keep its size. With a width of 10, a right edge of 30
    // puts x at 20, and with a height of 10, a bottom edge of 4 puts y at -6. Setting the width
    // keeps the origin instead.
    const SetterCase kCases[] = {
        {"right", ZtCanvasRectangleSetRight, 30, {20, 0, 10, 10}},
        {"left", ZtCanvasRectangleSetLeft, 5, {5, 0, 10, 10}},
        {"bottom", ZtCanvasRectangleSetBottom, 4, {0, -6, 10, 10}},
        {"width", ZtCanvasRectangleSetWidth, 3, {0, 0, 3, 10}},
    };
    for (const SetterCase& t_case : kCases) {
        SCOPED_TRACE(t_case.name);
        ZtCanvasRectangleRef t_variable = nullptr;
        // Each case starts from a fresh rectangle at the origin, so one setter's result cannot
        // affect the next.
        ASSERT_TRUE(ZtCanvasRectangleMakeWithList(Numbers({0, 0, 10, 10}), t_variable));
        ASSERT_TRUE(t_case.set(t_case.value, t_variable));
        // Keep comes after the setter, because the setter may have put a different rectangle in
        // the variable.
        ZtGRectangle r = RectOf(Keep(t_variable));
        EXPECT_EQ(r.x, t_case.expected.x);
        EXPECT_EQ(r.y, t_case.expected.y);
        EXPECT_EQ(r.width, t_case.expected.width);
        EXPECT_EQ(r.height, t_case.expected.height);
    }
}

TEST_F(CanvasGeometry, MalformedListsThrowTheirErrorsAndLeaveVariables)
{
    ZtStringRef t_two = Text("2");
    ZtNumberRef t_one;
    ASSERT_TRUE(ZtNumberCreateWithInteger(1, t_one));
    // The number comes first, so the point check has to look past the first element to find the
    // string.
    ZtProperListRef t_with_string = List({t_one, t_two});
    ZtValueRelease(t_one);

    ZtCanvasTransformRef t_transform = nullptr;
    EXPECT_FALSE(ZtCanvasTransformMakeScaleWithList(Numbers({1, 2, 3}), t_transform));
    EXPECT_EQ(CaughtMessage(kZtCanvasScaleListFormatErrorTypeInfo),
              "Scale parameter must be a list of 1 or 2 numbers.");
    // This list has a permitted length but holds a string, even though its text reads as a number.
    // It raises the same error as a list of the wrong length.
    EXPECT_FALSE(ZtCanvasTransformMakeScaleWithList(List({t_two}), t_transform));
    // The message is not compared here, but the call is still needed: it takes the pending error,
    // so the next check starts without one.
    CaughtMessage(kZtCanvasScaleListFormatErrorTypeInfo);
    EXPECT_EQ(t_transform, nullptr);

    ZtCanvasPointRef t_point = nullptr;
    EXPECT_FALSE(ZtCanvasPointMakeWithList(t_with_string, t_point));
    CaughtMessage(kZtCanvasPointListFormatErrorTypeInfo);
    ZtCanvasRectangleRef t_rect = nullptr;
    EXPECT_FALSE(ZtCanvasRectangleMakeWithList(Numbers({1, 2, 3}), t_rect));
    CaughtMessage(kZtCanvasRectangleListFormatErrorTypeInfo);

    // A single number scales both axes, which is why a and d are both 2 below.
    ASSERT_TRUE(ZtCanvasTransformMakeScaleWithList(Numbers({2}), t_transform));
    Keep(t_transform);
    // A plain copy without a retain, used only to compare references after the failing call.
    ZtCanvasTransformRef t_before = t_transform;
    // A matrix list needs six numbers, so five are refused.
    EXPECT_FALSE(ZtCanvasTransformSetMatrixAsList(Numbers({1, 2, 3, 4, 5}), t_transform));
    CaughtMessage(kZtCanvasTransformMatrixListFormatErrorTypeInfo);
    EXPECT_EQ(t_transform, t_before);
    ZtGAffineTransform t = ZtCanvasTransformGetGAffineTransform(t_transform);
    EXPECT_EQ(t.a, 2);
    EXPECT_EQ(t.d, 2);
}

// Scaling is added after translating but reaches the point first: (1, 1) scales to (2, 2) and then
// moves to (7, 2). The opposite order would give (12, 2).
TEST_F(CanvasGeometry, ProductsApplyTheLaterOperationToThePointFirst)
{
    ZtCanvasTransformRef t_transform = nullptr;
    ASSERT_TRUE(ZtCanvasTransformMakeIdentity(t_transform));
    ASSERT_TRUE(ZtCanvasTransformTranslate(t_transform, 5, 0));
    ASSERT_TRUE(ZtCanvasTransformScaleWithList(t_transform, Numbers({2, 2})));
    Keep(t_transform);
    ZtGPoint p =
        ZtGPointApplyAffineTransform(ZtGPoint{1, 1}, ZtCanvasTransformGetGAffineTransform(t_transform));
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 2);

    ZtCanvasTransformRef t_inverse = nullptr;
    ASSERT_TRUE(ZtCanvasTransformGetInverse(t_transform, t_inverse));
    Keep(t_inverse);
    // The product needs its own reference, because the concatenation replaces the value in the
    // variable while t_transform is still read below.
    ZtCanvasTransformRef t_product = ZtRetain(t_transform);
    ASSERT_TRUE(ZtCanvasTransformConcat(t_product, t_inverse));
    // The comparison is by reference, so it needs both interning and an exact product. The inverse
    // has scale 0.5 and translation -2.5, which floats hold without rounding.
    EXPECT_EQ(Keep(t_product), ZtCanvasIdentityTransform());

    ZtProperListRef t_matrix = nullptr;
    ASSERT_TRUE(ZtCanvasTransformGetMatrixAsList(t_transform, t_matrix));
    // The list order is a, b, c, d, tx, ty: the scale is in the first and fourth places and the
    // translation in the last two.
    EXPECT_EQ(NumbersOf(Keep(t_matrix)), (std::vector<double>{2, 0, 0, 2, 5, 0}));

    ZtCanvasTransformRef t_singular = nullptr, t_singular_inverse = nullptr;
    ASSERT_TRUE(ZtCanvasTransformMakeScale(0, 1, t_singular));
    // The determinant is 0 * 1 = 0, yet the call succeeds and raises no error. A caller learns
    // that there is no usable inverse only by checking that the values are finite.
    ASSERT_TRUE(ZtCanvasTransformGetInverse(Keep(t_singular), t_singular_inverse));
    EXPECT_FALSE(std::isfinite(ZtCanvasTransformGetGAffineTransform(Keep(t_singular_inverse)).a));
}

TEST_F(CanvasGeometry, DecompositionReadsAndRebuildsTheParts)
{
    ZtCanvasTransformRef t_rotation = nullptr;
    ASSERT_TRUE(ZtCanvasTransformMakeRotation(30, t_rotation));
    Keep(t_rotation);
    float t_angle = 0;
    ASSERT_TRUE(ZtCanvasTransformGetRotation(t_rotation, t_angle));
    // Angles go in and come out in degrees. The tolerance covers the trip through the sine and
    // cosine stored in the matrix.
    EXPECT_NEAR(t_angle, 30, 1e-4);

    ZtCanvasTransformRef t_scale = nullptr;
    ASSERT_TRUE(ZtCanvasTransformMakeScale(2, 3, t_scale));
    // Setting one part must preserve the others: the scale of 2 and 3 is read back after both the
    // rotation and the translation have been replaced.
    ASSERT_TRUE(ZtCanvasTransformSetRotation(90, t_scale));
    ASSERT_TRUE(ZtCanvasTransformSetTranslationAsList(Numbers({4, 5}), t_scale));
    Keep(t_scale);
    ZtProperListRef t_parts = nullptr;
    ASSERT_TRUE(ZtCanvasTransformGetScaleAsList(t_scale, t_parts));
    std::vector<double> t_numbers = NumbersOf(Keep(t_parts));
    EXPECT_NEAR(t_numbers[0], 2, 1e-5);
    EXPECT_NEAR(t_numbers[1], 3, 1e-5);
    ASSERT_TRUE(ZtCanvasTransformGetTranslationAsList(t_scale, t_parts));
    // The translation is compared exactly, unlike the scale and the angle, which have to be worked
    // out from the rotated matrix.
    EXPECT_EQ(NumbersOf(Keep(t_parts)), (std::vector<double>{4, 5}));
    ASSERT_TRUE(ZtCanvasTransformGetRotation(t_scale, t_angle));
    EXPECT_NEAR(t_angle, 90, 1e-4);

    ZtCanvasTransformRef t_skew = nullptr;
    ASSERT_TRUE(ZtCanvasTransformMakeSkew(0.5f, 0, t_skew));
    ASSERT_TRUE(ZtCanvasTransformGetSkewAsList(Keep(t_skew), t_parts));
    EXPECT_EQ(NumbersOf(Keep(t_parts)), (std::vector<double>{0.5, 0}));
}

TEST_F(CanvasGeometry, TransformsWithoutADecompositionFailBeforeTheirListIsRead)
{
    ZtCanvasTransformRef t_flat = nullptr;
    // A zero x scale collapses one axis, so no rotation or skew can be recovered from the matrix.
    ASSERT_TRUE(ZtCanvasTransformMakeScale(0, 1, t_flat));
    Keep(t_flat);
    ZtProperListRef t_parts = nullptr;
    EXPECT_FALSE(ZtCanvasTransformGetScaleAsList(t_flat, t_parts));
    EXPECT_EQ(CaughtMessage(kZtCanvasTransformDecomposeErrorTypeInfo),
              "Unable to decompose transform matrix.");
    ZtCanvasTransformRef t_variable = t_flat;
    // The list is wrong too, having three numbers. Getting the decomposition error rather than the
    // scale list error shows that the matrix is decomposed before the list is read.
    EXPECT_FALSE(ZtCanvasTransformSetScaleAsList(Numbers({1, 2, 3}), t_variable));
    CaughtMessage(kZtCanvasTransformDecomposeErrorTypeInfo);
    // The variable still holds the same reference, so the single one already kept for t_flat is
    // enough.
    EXPECT_EQ(t_variable, t_flat);
}

} // namespace
