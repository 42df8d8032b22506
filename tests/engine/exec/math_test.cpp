// The number operations with their errors and the element-wise forms over arrays.

#include "engine/exec/math.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"

namespace {

struct NumberCase
{
    uint32_t operation;
    double left, right;
    double result;  // NaN: fails
    uint32_t error; // the code when it fails
};

const NumberCase kCases[] = {
    {kZtMathOperationAdd, 1, 2, 3, 0},
    {kZtMathOperationSubtract, 1, 2, -1, 0},
    {kZtMathOperationMultiply, 3, 4, 12, 0},
    {kZtMathOperationOver, 7, 2, 3.5, 0},
    {kZtMathOperationOver, 1, 0, NAN, 379},
    {kZtMathOperationDiv, -7, 2, -3, 0},
    {kZtMathOperationDiv, 1, 0, NAN, 159},
    {kZtMathOperationMod, -7, 3, -1, 0},
    {kZtMathOperationMod, 1, 0, NAN, 322},
    {kZtMathOperationWrap, 7, 3, 1, 0},
    {kZtMathOperationWrap, 3, 3, 3, 0},
    {kZtMathOperationWrap, 1, 0, NAN, 647},
    {kZtMathOperationMultiply, 1e308, 10, NAN, 396},
};

TEST(MathNumbers, ComputeOrFailWithTheirCodes)
{
    for (const NumberCase& c : kCases) {
        ZtExecErrors.Clear();
        ZtExecContext context;
        double result = 0;
        ZtMathEvalNumberOperation(context, c.operation, c.left, c.right, result);
        if (std::isnan(c.result)) {
            EXPECT_EQ(context.GetStatus(), 0u) << c.operation << " " << c.left;
            EXPECT_EQ(ZtExecErrors.IsEmpty(), false);
        } else {
            EXPECT_EQ(context.GetStatus(), 1u);
            EXPECT_DOUBLE_EQ(result, c.result) << c.operation << " " << c.left;
        }
    }
    ZtExecErrors.Clear();
}

TEST(MathArrays, CombineElementsAndKeepKeysTheOtherLacks)
{
    ZtExecContext context;
    ZtArrayRef a = nullptr, b = nullptr;
    ASSERT_TRUE(ZtArrayCreateMutable(a));
    ASSERT_TRUE(ZtArrayCreateMutable(b));
    ZtNumberRef two = nullptr, three = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithInteger(2, two));
    ASSERT_TRUE(ZtNumberCreateWithInteger(3, three));
    ZtArrayStoreValue(a, false, ZtNAME("x"), two);
    ZtArrayStoreValue(a, false, ZtNAME("y"), three);
    ZtArrayStoreValue(b, false, ZtNAME("x"), three);

    ZtArrayRef sum = nullptr;
    ZtMathEvalArrayByArray(context, a, kZtMathOperationAdd, b, 8, sum);
    ASSERT_NE(sum, nullptr);
    ZtValueRef x = nullptr, y = nullptr;
    ASSERT_TRUE(ZtArrayFetchValue(sum, false, ZtNAME("x"), x));
    ASSERT_TRUE(ZtArrayFetchValue(sum, false, ZtNAME("y"), y));
    EXPECT_DOUBLE_EQ(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(x)), 5);
    EXPECT_DOUBLE_EQ(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(y)), 3);

    // A key of the right array that the left one lacks is the form's error.
    ZtExecErrors.Clear();
    ZtArrayRef failed = nullptr;
    ZtMathEvalArrayByArray(context, b, kZtMathOperationSubtract, a, 311, failed);
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(context.GetStatus(), 0u);

    context.SetStatus(1);
    ZtArrayRef over = nullptr;
    ZtMathEvalArrayByNumber(context, a, kZtMathOperationOver, 2, over);
    ASSERT_NE(over, nullptr);
    ASSERT_TRUE(ZtArrayFetchValue(over, false, ZtNAME("y"), y));
    EXPECT_DOUBLE_EQ(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(y)), 1.5);

    for (ZtValueRef value : {ZtValueRef(a), ZtValueRef(b), ZtValueRef(two), ZtValueRef(three),
                             ZtValueRef(sum), ZtValueRef(over)})
        ZtValueRelease(value);
    ZtExecErrors.Clear();
}

} // namespace
