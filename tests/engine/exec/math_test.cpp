// The number operations with their errors and the element-wise forms over arrays; rounding, the
// elementary functions with their errors, statistics, base conversion and random numbers.

#include "engine/exec/math.h"

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/system/system.h"
#include "tests/support/script_test_doubles.h"

namespace {

// The code of the first entry of the execution error list, 0 when it is empty; the list is cleared.
uint32_t TakeFirstErrorCode()
{
    // The text is copied before the list is cleared, since clearing would lose it. std::stoul
    // reads the leading digits and stops at the first other character, so whatever follows the
    // first code does not matter; a text that does not begin with a number would throw and end the
    // test.
    std::string text = ZtTestErrorText(ZtExecErrors);
    ZtExecErrors.Clear();
    return text.empty() ? 0 : uint32_t(std::stoul(text));
}

using UnaryOperation = void (*)(ZtExecContext&, double, double&);

// Rows are filled by position, so the order of the fields is part of the table's format.
struct UnaryCase
{
    const char* name;
    UnaryOperation operation;
    double operand;
    double result;  // ignored when it fails
    uint32_t error; // 0: succeeds
};

// Fixes the base at 10 so that the two-operand power fits the one-operand signature the table
// calls through.
void TenToThe(ZtExecContext& context, double power, double& r_result)
{
    ZtMathEvalPower(context, 10, power, r_result);
}

// The rounding rows pin the treatment of halves: round goes away from zero (2.5 to 3, -2.5 to -3),
// statround goes to the even neighbour (2.5 to 2 but 3.5 to 4). The failing exponential rows pass
// the largest double, about 1.8e308. "exp -1000" is the opposite case: underflow is a success that
// yields 0, so a range error from the math library cannot by itself be taken as a failure.
const UnaryCase kUnaryCases[] = {
    {"10 ^ 400", TenToThe, 400, 0, 402},
    {"10 ^ 2", TenToThe, 2, 100, 0},
    {"round 2.5", ZtMathEvalRound, 2.5, 3, 0},
    {"round -2.5", ZtMathEvalRound, -2.5, -3, 0},
    {"statround 2.5", ZtMathEvalStatRound, 2.5, 2, 0},
    {"statround 3.5", ZtMathEvalStatRound, 3.5, 4, 0},
    {"statround -2.5", ZtMathEvalStatRound, -2.5, -2, 0},
    {"statround -3.5", ZtMathEvalStatRound, -3.5, -4, 0},
    {"trunc -2.7", ZtMathEvalTrunc, -2.7, -2, 0},
    {"trunc 2.7", ZtMathEvalTrunc, 2.7, 2, 0},
    {"acos 2", ZtMathEvalAcos, 2, 0, 7},
    {"acos 1", ZtMathEvalAcos, 1, 0, 0},
    {"asin -1.5", ZtMathEvalAsin, -1.5, 0, 27},
    {"exp 1000", ZtMathEvalExp, 1000, 0, 196},
    {"exp -1000 underflows to 0", ZtMathEvalExp, -1000, 0, 0},
    {"exp1 1000", ZtMathEvalExp1, 1000, 0, 185},
    {"exp2 10", ZtMathEvalExp2, 10, 1024, 0},
    {"exp2 2000", ZtMathEvalExp2, 2000, 0, 187},
    {"exp10 3", ZtMathEvalExp10, 3, 1000, 0},
    {"exp10 400", ZtMathEvalExp10, 400, 0, 183},
    {"ln 0", ZtMathEvalLn, 0, 0, 287},
    {"ln -1", ZtMathEvalLn, -1, 0, 287},
    {"ln1 -1", ZtMathEvalLn1, -1, 0, 285},
    {"ln1 0", ZtMathEvalLn1, 0, 0, 0},
    {"log2 8", ZtMathEvalLog2, 8, 3, 0},
    {"log2 -8", ZtMathEvalLog2, -8, 0, 294},
    {"log10 -1", ZtMathEvalLog10, -1, 0, 292},
    {"log10 1000", ZtMathEvalLog10, 1000, 3, 0},
    {"sqrt -4", ZtMathEvalSqrt, -4, 0, 555},
    {"sqrt 16", ZtMathEvalSqrt, 16, 4, 0},
};

// Runs every row of the table with a stale error number in place and checks the code, the status
// and whether the result was written.
TEST(MathFunctions, ComputeOrFailWithTheirOwnCodes)
{
    ZtExecErrors.Clear();
    for (const UnaryCase& c : kUnaryCases) {
        // A new context per row starts with status 1, so a failed row does not mark the next one
        // as failed.
        ZtExecContext context;
        // A stale error number left by an earlier system call must not count against the function.
        errno = ERANGE;
        // No row expects this value, so finding it again after a failure shows that the function
        // left the result alone.
        double result = -12345;
        c.operation(context, c.operand, result);
        // Taking the code also empties the list, so the next row starts without entries.
        EXPECT_EQ(TakeFirstErrorCode(), c.error) << c.name;
        if (c.error == 0) {
            EXPECT_EQ(context.GetStatus(), 1u) << c.name;
            EXPECT_DOUBLE_EQ(result, c.result) << c.name;
        } else {
            EXPECT_EQ(context.GetStatus(), 0u) << c.name;
            EXPECT_EQ(result, -12345) << c.name;
            // After a failure the error number must read 0, even though the loop set it to ERANGE
            // before the call.
            EXPECT_EQ(ZtSystemGetErrno(), 0) << c.name;
        }
    }
}

TEST(MathRounding, ScaleJustAboveTenRoundsDecimalsAsTheyRead)
{
    // One input with the answers of both rounding forms, so a row shows at once whether they
    // agree.
    struct Case
    {
        double number, precision, round, statround;
    };
    // The slightly larger scale also removes exact ties, which is why both forms agree here.
    // -0.125 at two decimals lands just beyond -12.5 and becomes -13, where a true tie would send
    // statround to -12. With a negative precision the scale falls just below 1/100 instead: 1250
    // becomes slightly less than 12.5 and goes down to 1200, while 1351 becomes about 13.51 and
    // goes up to 1400.
    const Case kCases[] = {
        // 1.005 is stored just below itself; the scale just above 100 still brings it to 100.5 and up.
        {1.005, 2, 1.01, 1.01}, {2.675, 2, 2.68, 2.68}, {-0.125, 2, -0.13, -0.13},
        {1250, -2, 1200, 1200}, {1351, -2, 1400, 1400},
    };
    ZtExecContext context;
    for (const Case& c : kCases) {
        double round = 0, statround = 0;
        ZtMathEvalRoundToPrecision(context, c.number, c.precision, round);
        ZtMathEvalStatRoundToPrecision(context, c.number, c.precision, statround);
        // A tolerance is used because decimals such as 1.01 have no exact double and the scale is
        // not an exact power of ten.
        EXPECT_NEAR(round, c.round, 1e-9) << c.number;
        EXPECT_NEAR(statround, c.statround, 1e-9) << c.number;
    }
    // With a scale of exactly 100 the first case would give 1.
    EXPECT_EQ(std::floor(1.005 * 100 + 0.5) / 100, 1.0);
}

using Statistic = void (*)(ZtExecContext&, const double*, uint32_t, double&);

// Every row must succeed: an empty list gives 0 and an undefined value gives NaN, neither of them
// an error.
TEST(MathStatistics, OverValuesAndOverNone)
{
    struct Case
    {
        const char* name;
        Statistic statistic;
        std::vector<double> values;
        double result; // NaN: not a number expected
    };
    // NaN compares unequal even to itself, so the loop below tests for it with std::isnan and not
    // by equality.
    const double nan = std::nan("");
    // An even count averages the two middle values: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5.
    // NaNs sort to the end but still count, so nan, 5, 1, nan, 3 has 5 in the middle, while nan,
    // 2, nan, 1 averages 2 with a NaN and gives NaN. The variances differ in the divisor: the
    // eight population values have mean 5 and squared distances summing to 32, and 32 / 8 is 4;
    // the sample 1, 2, 3, 4 sums to 5 and divides by 3. A sample of one would divide 0 by 0, hence
    // NaN.
    const Case kCases[] = {
        {"median odd", ZtMathEvalMedian, {3, 1, 2}, 2},
        {"median even", ZtMathEvalMedian, {4, 1, 3, 2}, 2.5},
        {"median none", ZtMathEvalMedian, {}, 0},
        {"median with nan sorts it last", ZtMathEvalMedian, {nan, 5, 1, nan, 3}, 5},
        {"median even of many", ZtMathEvalMedian, {9, 1, 8, 2, 7, 3, 6, 4}, 5},
        {"median even with repeats", ZtMathEvalMedian, {5, 5, 1, 9, 5, 2}, 5},
        {"median even, nan beside the middle", ZtMathEvalMedian, {nan, 2, nan, 1}, nan},
        {"median even, one of two", ZtMathEvalMedian, {7, -3}, 2},
        {"mean", ZtMathEvalArithmeticMean, {1, 2, 0, 3}, 1.5},
        {"mean none", ZtMathEvalArithmeticMean, {}, 0},
        {"min", ZtMathEvalMin, {3, -1, 2}, -1},
        {"max", ZtMathEvalMax, {3, -1, 2}, 3},
        {"max none", ZtMathEvalMax, {}, 0},
        {"sum", ZtMathEvalSum, {1, 2, 3}, 6},
        {"average deviation", ZtMathEvalAverageDeviation, {1, 3}, 1},
        {"geometric mean", ZtMathEvalGeometricMean, {2, 8}, 4},
        {"geometric mean none", ZtMathEvalGeometricMean, {}, 0},
        {"harmonic mean", ZtMathEvalHarmonicMean, {1, 4, 4}, 2},
        {"population variance", ZtMathEvalPopulationVariance, {2, 4, 4, 4, 5, 5, 7, 9}, 4},
        {"population deviation", ZtMathEvalPopulationStdDev, {2, 4, 4, 4, 5, 5, 7, 9}, 2},
        {"sample variance", ZtMathEvalSampleVariance, {1, 2, 3, 4}, 5.0 / 3},
        {"sample deviation", ZtMathEvalSampleStdDev, {2, 4}, std::sqrt(2.0)},
        {"sample variance of one", ZtMathEvalSampleVariance, {5}, nan},
        {"sample variance none", ZtMathEvalSampleVariance, {}, 0},
    };
    for (const Case& c : kCases) {
        ZtExecContext context;
        double result = -1;
        // For an empty vector data() may be null, so a statistic must look at the count before it
        // reads through the pointer.
        c.statistic(context, c.values.data(), uint32_t(c.values.size()), result);
        EXPECT_EQ(context.GetStatus(), 1u) << c.name;
        if (std::isnan(c.result))
            EXPECT_TRUE(std::isnan(result)) << c.name;
        else
            EXPECT_DOUBLE_EQ(result, c.result) << c.name;
    }
}

TEST(MathBaseConvert, ConvertsWithinThirtyTwoBitsAndRefusesTheRest)
{
    struct Case
    {
        const char* text;
        uint32_t from, to;
        const char* result; // null: fails
        uint32_t error;
    };
    // "zz" in base 36 is 35 * 36 + 35 = 1295, which is 10100001111 in binary. FFFFFFFF is the
    // largest magnitude accepted; 100000000 in base 16 is one more and is refused. Digits must
    // belong to the source base, so "12" fails in base 2. Bases end at 36, and the source base is
    // judged first: with 37 and 0 both wrong, the code is the source's 41 and not the target's 39.
    const Case kCases[] = {
        {"ff", 16, 10, "255", 0},
        {"-255", 10, 16, "-FF", 0},
        {"zz", 36, 2, "10100001111", 0},
        {"FFFFFFFF", 16, 10, "4294967295", 0},
        {"-0", 10, 2, "0", 0},
        // A magnitude past 32 bits is refused rather than wrapped to a wrong number.
        {"100000000", 16, 10, nullptr, 42},
        {"99999999999", 10, 16, nullptr, 42},
        {"", 10, 16, nullptr, 42},
        {"12", 2, 10, nullptr, 42},
        {"1.5", 10, 16, nullptr, 42},
        {"1", 1, 10, nullptr, 41},
        {"1", 37, 0, nullptr, 41},
        {"1", 10, 37, nullptr, 39},
    };
    ZtExecErrors.Clear();
    for (const Case& c : kCases) {
        ZtExecContext context;
        // The result starts as null so that a refused conversion can be recognised by its staying
        // null.
        ZtStringRef text = ZtTestString(c.text), result = nullptr;
        ZtMathEvalBaseConvert(context, text, c.from, c.to, result);
        if (c.result != nullptr) {
            ASSERT_NE(result, nullptr) << c.text;
            EXPECT_EQ(ZtTestUtf8(result), c.result) << c.text;
            EXPECT_EQ(TakeFirstErrorCode(), 0u) << c.text;
        } else {
            EXPECT_EQ(result, nullptr) << c.text;
            EXPECT_EQ(context.GetStatus(), 0u) << c.text;
            // The full text is kept first because taking the code clears the list, and the hint is
            // looked up in it afterwards.
            std::string errors = ZtTestErrorText(ZtExecErrors);
            EXPECT_EQ(TakeFirstErrorCode(), c.error) << c.text;
            // The hint of error 42 is the text that did not convert.
            if (c.error == 42 && *c.text != 0) {
                EXPECT_NE(errors.find(c.text), std::string::npos) << errors;
            }
        }
        // A refusal is reported through the context and the error list; it must not leave an error
        // pending in the engine as well.
        EXPECT_FALSE(ZtErrorIsPending());
        ZtValueRelease(text);
        ZtValueRelease(result);
    }
}

TEST(MathRandom, StaysInRangeAndRefusesBoundsOutsideIt)
{
    ZtExecErrors.Clear();
    ZtExecContext context;
    // The seed found at the start is put back at the end, so the fixed seed used here does not
    // carry over to later draws.
    int32_t saved = 0;
    ZtMathGetRandomSeed(context, saved);
    ZtMathSetRandomSeed(context, 4242);
    int32_t seed = 0;
    ZtMathGetRandomSeed(context, seed);
    EXPECT_EQ(seed, 4242);
    std::vector<double> first;
    for (int i = 0; i < 200; i++) {
        double one = 0, six = 0;
        // A bound of 1 leaves a single possible answer, which catches a range that starts at 0 or
        // runs one too far.
        ZtMathEvalRandom(context, 1, one);
        ZtMathEvalRandom(context, 6, six);
        EXPECT_EQ(one, 1);
        EXPECT_TRUE(six >= 1 && six <= 6 && six == std::floor(six)) << six;
        first.push_back(six);
    }
    // The same seed gives the same numbers again.
    ZtMathSetRandomSeed(context, 4242);
    for (int i = 0; i < 200; i++) {
        double one = 0, six = 0;
        // This draw is repeated although its value is not compared: the calls must come in the
        // same order as in the first loop for the sixes to line up.
        ZtMathEvalRandom(context, 1, one);
        ZtMathEvalRandom(context, 6, six);
        EXPECT_EQ(six, first[i]);
    }
    double huge = 0;
    // The largest bound allowed, 2^32 - 1; the loop below shows that one more is refused.
    ZtMathEvalRandom(context, 4294967295.0, huge);
    EXPECT_TRUE(huge >= 1 && huge <= 4294967295.0);
    // One bound from each side of the range, and NaN, for which every ordered comparison is false,
    // so that a check for "too small or too large" alone would let it through.
    for (double bound : {0.4, -3.0, 4294967296.0, std::nan("")}) {
        // The context is shared by the whole test and a refusal leaves its status at 0, so it is
        // set back before the next bound.
        context.SetStatus(1);
        double result = -1;
        ZtMathEvalRandom(context, bound, result);
        EXPECT_EQ(TakeFirstErrorCode(), 469u) << bound;
        EXPECT_EQ(result, -1);
    }
    ZtMathSetRandomSeed(context, saved);
}

// Two operands with the operation's number, for the call that picks the operation at run time.
struct NumberCase
{
    uint32_t operation;
    double left, right;
    double result;  // NaN: fails
    uint32_t error; // the code when it fails
};

// div cuts toward zero (-7 / 2 is -3.5, giving -3) and mod keeps the sign of the left operand (-7
// mod 3 is -1). wrap counts from 1 to the right operand, so 3 wrap 3 is 3 where mod would give 0,
// and 7 wrap 3 is 1. Division by zero and overflow are separate failures with separate codes: 1
// over 0 has 379, while 1e308 over 1e-308, about 1e616, has 378.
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
    {kZtMathOperationDiv, 7, 2, 3, 0},
    {kZtMathOperationMod, -7, 2, -1, 0},
    {kZtMathOperationAdd, 1e308, 1e308, NAN, 396},
    {kZtMathOperationSubtract, -1e308, 1e308, NAN, 315},
    {kZtMathOperationOver, 1e308, 1e-308, NAN, 378},
    {kZtMathOperationDiv, 1e308, 1e-308, NAN, 158},
};

TEST(MathNumbers, ComputeOrFailWithTheirCodes)
{
    for (const NumberCase& c : kCases) {
        // Failed rows leave their entry in the list, so it is emptied here; otherwise the check
        // that an error was recorded could pass on an older one.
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
    // The last row fails, and its entry would otherwise be seen by the tests that follow.
    ZtExecErrors.Clear();
}

TEST(MathArrays, EachFormFailsWithItsOwnCode)
{
    // Links an operation to the codes of its two array forms, which fail for different reasons: a
    // key without a partner, or a zero divisor.
    struct Case
    {
        uint32_t operation;
        uint32_t missing_key; // the array-by-array form's code
        uint32_t by_zero;     // dividing each element by 0; 0 when that succeeds
    };
    const Case kCases[] = {
        {kZtMathOperationAdd, 8, 0},        {kZtMathOperationSubtract, 311, 0},
        {kZtMathOperationMultiply, 332, 0}, {kZtMathOperationOver, 374, 379},
        {kZtMathOperationDiv, 147, 159},    {kZtMathOperationMod, 593, 322},
        {kZtMathOperationWrap, 642, 647},
    };
    // `a` holds one key and `ab` holds that key and one more. With `a` on the left, the key "b"
    // has no partner, which makes every operation in the table fail.
    ZtArrayRef a = nullptr, ab = nullptr;
    ASSERT_TRUE(ZtArrayCreateMutable(a));
    ASSERT_TRUE(ZtArrayCreateMutable(ab));
    ZtNumberRef two = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithInteger(2, two));
    ZtArrayStoreValue(a, false, ZtNAME("a"), two);
    ZtArrayStoreValue(ab, false, ZtNAME("a"), two);
    ZtArrayStoreValue(ab, false, ZtNAME("b"), two);
    ZtExecErrors.Clear();
    for (const Case& c : kCases) {
        // The caller passes the missing-key code into the array form, so the lookup that supplies
        // it has to agree with the table.
        EXPECT_EQ(ZtMathArrayByArrayErrorCode(c.operation), c.missing_key);
        ZtExecContext context;
        ZtArrayRef result = nullptr;
        ZtMathEvalArrayByArray(context, a, c.operation, ab, c.missing_key, result);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(TakeFirstErrorCode(), c.missing_key) << c.operation;
        // The array form has just failed on this context; the number form needs a good status to
        // start from.
        context.SetStatus(1);
        ZtMathEvalArrayByNumber(context, ab, c.operation, 0, result);
        EXPECT_EQ(TakeFirstErrorCode(), c.by_zero) << c.operation;
        // The four dividing operations fail and must give no array; adding, subtracting and
        // multiplying by 0 succeed and must give one.
        EXPECT_EQ(result != nullptr, c.by_zero == 0) << c.operation;
        ZtValueRelease(result);
    }
    ZtValueRelease(a);
    ZtValueRelease(ab);
    ZtValueRelease(two);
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
    // "x" is in both arrays and "y" in the left one alone, so one sum shows both rules: x is 2 + 3
    // = 5 and y stays 3.
    ZtArrayStoreValue(a, false, ZtNAME("x"), two);
    ZtArrayStoreValue(a, false, ZtNAME("y"), three);
    ZtArrayStoreValue(b, false, ZtNAME("x"), three);

    ZtArrayRef sum = nullptr;
    ZtMathEvalArrayByArray(context, a, kZtMathOperationAdd, b, 8, sum);
    ASSERT_NE(sum, nullptr);
    ZtValueRef x = nullptr, y = nullptr;
    // The fetched values are borrowed from the array: x and y are not released, and y is simply
    // overwritten by a later fetch.
    ASSERT_TRUE(ZtArrayFetchValue(sum, false, ZtNAME("x"), x));
    ASSERT_TRUE(ZtArrayFetchValue(sum, false, ZtNAME("y"), y));
    EXPECT_DOUBLE_EQ(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(x)), 5);
    EXPECT_DOUBLE_EQ(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(y)), 3);

    // A key of the right array that the left one lacks is the form's error.
    ZtExecErrors.Clear();
    ZtArrayRef failed = nullptr;
    // The same arrays with the sides exchanged. Now the right one has "y" and the left one lacks
    // it, which is an error where the reverse was not.
    ZtMathEvalArrayByArray(context, b, kZtMathOperationSubtract, a, 311, failed);
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(context.GetStatus(), 0u);

    context.SetStatus(1);
    ZtArrayRef over = nullptr;
    ZtMathEvalArrayByNumber(context, a, kZtMathOperationOver, 2, over);
    ASSERT_NE(over, nullptr);
    ASSERT_TRUE(ZtArrayFetchValue(over, false, ZtNAME("y"), y));
    EXPECT_DOUBLE_EQ(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(y)), 1.5);

    // The casts give the list one element type. `failed` is left out because it stayed null.
    for (ZtValueRef value : {ZtValueRef(a), ZtValueRef(b), ZtValueRef(two), ZtValueRef(three),
                             ZtValueRef(sum), ZtValueRef(over)})
        ZtValueRelease(value);
    ZtExecErrors.Clear();
}

} // namespace
