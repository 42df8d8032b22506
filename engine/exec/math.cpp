// The Math module: rounding, elementary, financial and statistical functions, base conversion,
// random numbers, arithmetic, element-wise arithmetic, bitwise operations and number tests.

#include "engine/exec/math.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/globals.h"
#include "engine/core/util.h"
#include "engine/exec/exec_failure.h"
#include "engine/script/exec_context.h"
#include "engine/system/system.h"

namespace {

// The double just above 10: scales built on it round decimals such as 1.005 the way they read.
constexpr double kRoundingBase = 10.000000000000002;

// Halves move outward on both sides of zero: 2.5 becomes floor(3.0) = 3 and -2.5 becomes
// ceil(-3.0) = -3.
double RoundHalfAwayFromZero(double d)
{
    return d >= 0 ? std::floor(d + 0.5) : std::ceil(d - 0.5);
}

// Adding a half turns an exact tie into a whole number, and an odd one is stepped back to the even
// neighbour. So 2.5 gives e = 3 and then 2, 3.5 gives e = 4 and stays 4, and 2.4 gives e = 2.9,
// floored to 2. The negative branch mirrors this, since fmod keeps the sign of its first argument:
// -2.5 gives e = -3, remainder -1, result -2.
double RoundHalfToEven(double d)
{
    if (d >= 0) {
        double e = d + 0.5;
        return std::fmod(e, 2) == 1 ? e - 1 : std::floor(e);
    }
    double e = d - 0.5;
    return std::fmod(e, 2) == -1 ? e + 1 : std::ceil(e);
}

// One function of libm under the system's error number: cleared before, read after. A result that
// is not a number, or an error number set with a result that is not finite (an overflow or a pole),
// fails with `code`, and the error number is cleared again. An underflow also sets the error number
// on this host, but its result is the nearest double, so it stands.
void Checked(ZtExecContext& context, double (*function)(double), double number, uint32_t code,
             double& r_result)
{
    ZtSystemSetErrno(0);
    double value = function(number);
    // The natural logarithm of 0 returns minus infinity with the error number set and fails, while
    // exp(-1000) returns 0 and stands. An infinity returned without an error number, such as exp
    // of infinity, also passes. On failure r_result keeps its old value.
    if (std::isnan(value) || (ZtSystemGetErrno() != 0 && !std::isfinite(value))) {
        ZtSystemSetErrno(0);
        context.Throw(code);
        return;
    }
    r_result = value;
}

// A quotient of two natural logarithms can differ from std::log2 in the last bits. Errors for zero
// and negative input come from std::log, where Checked picks them up.
double Log2(double x)
{
    return std::log(x) / std::log(2.0);
}

// Gives the power of ten the one-argument form that Checked takes.
double Exp10(double x)
{
    return std::pow(10.0, x);
}

// Runs one statistic over the values with ZtMathAccumulate, the step the statistics functions share.
double Accumulate(uint16_t function, const double* values, uint32_t count, double parameter)
{
    // With no values the loop does not run and the result is this 0, on which the minimum, maximum
    // and sum of an empty list depend. What `parameter` carries varies with the statistic: the
    // mean for deviations and variance, the count for the geometric mean, 0 for the others.
    double accumulator = 0;
    for (uint32_t i = 0; i < count; i++)
        ZtMathAccumulate(function, values[i], parameter, i, accumulator, nullptr);
    return accumulator;
}

// A count of 0 would divide 0 by 0, so callers test for an empty list before they get here.
double Mean(const double* values, uint32_t count)
{
    return Accumulate(kZtStatisticsAverage, values, count, 0) / count;
}

// Goes over the values twice, first for the mean and then for the deviations from it. The sum
// comes back undivided because the population variance divides by count and the sample variance by
// count - 1.
double SquaredDeviations(const double* values, uint32_t count)
{
    return Accumulate(kZtStatisticsPopulationVariance, values, count, Mean(values, count));
}

// Ascending, every not-a-number after every number: a strict weak order over all doubles.
bool SortsBefore(double a, double b)
{
    // With a bare a < b, a not-a-number would count as equivalent to every number although the
    // numbers differ among themselves. That breaks the ordering std::nth_element requires, and its
    // behaviour would then be undefined.
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
}

// A result that is no finite number fails with the operation's code; the error number the library
// may have set for it is cleared.
void Finish(ZtExecContext& context, double value, uint32_t code, double& r_result)
{
    // Catches not-a-number as well as both infinities. On failure r_result is left as it was.
    if (!std::isfinite(value)) {
        ZtSystemSetErrno(0);
        context.Throw(code);
        return;
    }
    r_result = value;
}

// Reads a value as a number without touching the status; false when it is none.
bool ReadNumber(ZtExecContext& context, ZtValueRef value, double& r_number)
{
    uint32_t status = context.GetStatus();
    bool converted = context.ConvertToReal(value, r_number);
    context.SetStatus(status);
    return converted;
}

// Null and empty values are refused before any conversion, so neither passes as 0 in the number
// tests.
bool IsNumber(ZtExecContext& context, ZtValueRef value, double& r_number)
{
    if (value == nullptr || ZtValueIsEmpty(value)) return false;
    return ReadNumber(context, value, r_number);
}

} // namespace

void ZtMathEvalRoundToPrecision(ZtExecContext&, double number, double precision, double& r_result)
{
    // For 1.005 at precision 2 the scale is just above 100, so the product lands just above 100.5,
    // rounds to 101 and divides back to about 1.01. An exact scale of 100 would give
    // 100.49999999999999 and so 1. A negative precision rounds left of the point: 1234 at -2 gives
    // about 1200.
    double scale = std::pow(kRoundingBase, precision);
    r_result = RoundHalfAwayFromZero(number * scale) / scale;
}

void ZtMathEvalRound(ZtExecContext& context, double number, double& r_result)
{
    // Any base to the power 0 is exactly 1, so the slightly raised base has no effect on rounding
    // to whole numbers.
    ZtMathEvalRoundToPrecision(context, number, 0, r_result);
}

void ZtMathEvalStatRoundToPrecision(ZtExecContext&, double number, double precision, double& r_result)
{
    double scale = std::pow(kRoundingBase, precision);
    r_result = RoundHalfToEven(number * scale) / scale;
}

// Ties go to the even neighbour here: 2.5 gives 2 and 3.5 gives 4, where ZtMathEvalRound gives 3
// and 4.
void ZtMathEvalStatRound(ZtExecContext& context, double number, double& r_result)
{
    ZtMathEvalStatRoundToPrecision(context, number, 0, r_result);
}

void ZtMathEvalTrunc(ZtExecContext&, double number, double& r_result)
{
    // Cuts towards zero: -2.7 gives -2, where floor would give -3.
    r_result = number < 0 ? std::ceil(number) : std::floor(number);
}

void ZtMathEvalAbs(ZtExecContext&, double number, double& r_result)
{
    r_result = std::fabs(number);
}

void ZtMathEvalFloor(ZtExecContext&, double number, double& r_result)
{
    r_result = std::floor(number);
}

void ZtMathEvalCeil(ZtExecContext&, double number, double& r_result)
{
    r_result = std::ceil(number);
}

void ZtMathEvalAcos(ZtExecContext& context, double number, double& r_result)
{
    // The standard functions are overloaded, so the lambda selects the double version; as it
    // captures nothing, it converts to the plain function pointer Checked takes. Input outside -1
    // to 1 yields not-a-number and fails with the given code.
    Checked(
        context, [](double x) { return std::acos(x); }, number, 7, r_result);
}

void ZtMathEvalAsin(ZtExecContext& context, double number, double& r_result)
{
    Checked(
        context, [](double x) { return std::asin(x); }, number, 27, r_result);
}

// The arc tangent has a finite value for every number, infinities included, so no check is made.
void ZtMathEvalAtan(ZtExecContext&, double number, double& r_result)
{
    r_result = std::atan(number);
}

// The ordinate comes first, as in the library. Taking both coordinates keeps the quadrant: (1, -1)
// gives 3π/4, while the arc tangent of their quotient would give -π/4.
void ZtMathEvalAtan2(ZtExecContext&, double y, double x, double& r_result)
{
    r_result = std::atan2(y, x);
}

void ZtMathEvalCos(ZtExecContext&, double number, double& r_result)
{
    r_result = std::cos(number);
}

void ZtMathEvalSin(ZtExecContext&, double number, double& r_result)
{
    r_result = std::sin(number);
}

void ZtMathEvalTan(ZtExecContext&, double number, double& r_result)
{
    r_result = std::tan(number);
}

void ZtMathEvalExp(ZtExecContext& context, double number, double& r_result)
{
    Checked(
        context, [](double x) { return std::exp(x); }, number, 196, r_result);
}

void ZtMathEvalExp1(ZtExecContext& context, double number, double& r_result)
{
    // Computes e^x - 1 without losing small arguments: for 1e-20 it returns 1e-20, whereas exp
    // followed by a subtraction would return 0.
    Checked(
        context, [](double x) { return std::expm1(x); }, number, 185, r_result);
}

void ZtMathEvalExp2(ZtExecContext& context, double number, double& r_result)
{
    Checked(
        context, [](double x) { return std::exp2(x); }, number, 187, r_result);
}

void ZtMathEvalExp10(ZtExecContext& context, double number, double& r_result)
{
    Checked(context, Exp10, number, 183, r_result);
}

void ZtMathEvalLn(ZtExecContext& context, double number, double& r_result)
{
    // Zero is a pole and a negative number has no real logarithm; Checked turns both into the same
    // error.
    Checked(
        context, [](double x) { return std::log(x); }, number, 287, r_result);
}

void ZtMathEvalLn1(ZtExecContext& context, double number, double& r_result)
{
    // Takes the logarithm of 1 + x without forming that sum, which would swallow a tiny x. The
    // pole is therefore at -1, not at 0.
    Checked(
        context, [](double x) { return std::log1p(x); }, number, 285, r_result);
}

void ZtMathEvalLog2(ZtExecContext& context, double number, double& r_result)
{
    Checked(context, Log2, number, 294, r_result);
}

void ZtMathEvalLog10(ZtExecContext& context, double number, double& r_result)
{
    Checked(
        context, [](double x) { return std::log10(x); }, number, 292, r_result);
}

void ZtMathEvalSqrt(ZtExecContext& context, double number, double& r_result)
{
    Checked(
        context, [](double x) { return std::sqrt(x); }, number, 555, r_result);
}

void ZtMathEvalAnnuity(ZtExecContext&, double rate, double periods, double& r_result)
{
    // The rate is a fraction per period, not a percentage: 0.1 over 2 periods gives (1 - 1/1.21) /
    // 0.1, about 1.7355.
    r_result = (1 - std::pow(1 + rate, -periods)) / rate;
}

void ZtMathEvalCompound(ZtExecContext&, double rate, double periods, double& r_result)
{
    // Uses the same fractional rate as the annuity: 0.1 over 2 periods gives 1.21.
    r_result = std::pow(1 + rate, periods);
}

void ZtMathEvalArithmeticMean(ZtExecContext&, const double* values, uint32_t count, double& r_result)
{
    r_result = count == 0 ? 0 : Mean(values, count);
}

void ZtMathEvalMedian(ZtExecContext& context, const double* values, uint32_t count, double& r_result)
{
    if (count == 0) {
        r_result = 0;
        return;
    }
    // The selection below reorders its input, and the caller's values are const, so it works on a
    // copy. A failed allocation is reported through the context instead of by an exception.
    double* sorted = new (std::nothrow) double[count];
    if (sorted == nullptr) {
        ZtExecFailWithoutError(context);
        return;
    }
    std::copy(values, values + count, sorted);
    // Only the middle of the order counts: the element that sorts there, and for an even count the
    // greatest of those before it.
    auto before = [](double a, double b) { return SortsBefore(a, b); };
    uint32_t middle = count / 2;
    // Places one element and splits the rest around it, which on average costs linear time, less
    // than a full sort. For {5, 1, 4, 2} the middle index is 2, where 4 lands; the greatest before
    // it is 2, so the median is (2 + 4) / 2 = 3.
    std::nth_element(sorted, sorted + middle, sorted + count, before);
    r_result = count % 2 != 0 ? sorted[middle]
                              : (*std::max_element(sorted, sorted + middle, before) + sorted[middle]) / 2;
    delete[] sorted;
}

void ZtMathEvalMin(ZtExecContext&, const double* values, uint32_t count, double& r_result)
{
    // An empty list yields 0, the accumulator's starting value, and no error; the maximum and the
    // sum do the same.
    r_result = Accumulate(kZtStatisticsMin, values, count, 0);
}

void ZtMathEvalMax(ZtExecContext&, const double* values, uint32_t count, double& r_result)
{
    r_result = Accumulate(kZtStatisticsMax, values, count, 0);
}

void ZtMathEvalSum(ZtExecContext&, const double* values, uint32_t count, double& r_result)
{
    r_result = Accumulate(kZtStatisticsSum, values, count, 0);
}

void ZtMathEvalAverageDeviation(ZtExecContext&, const double* values, uint32_t count, double& r_result)
{
    // Needs the mean before the deviations can be added up, hence two passes. The zero test keeps
    // both divisions by count away from an empty list.
    r_result = count == 0
                   ? 0
                   : Accumulate(kZtStatisticsAverageDeviation, values, count, Mean(values, count)) / count;
}

void ZtMathEvalGeometricMean(ZtExecContext&, const double* values, uint32_t count, double& r_result)
{
    // The count goes in as the parameter, and the accumulated value is the final result; nothing
    // is divided afterwards as it is for the arithmetic mean.
    r_result = count == 0 ? 0 : Accumulate(kZtStatisticsGeometricMean, values, count, count);
}

void ZtMathEvalHarmonicMean(ZtExecContext&, const double* values, uint32_t count, double& r_result)
{
    // Here the count is the dividend: for 2 and 6 the reciprocals add up to 2/3, and 2 divided by
    // that is 3.
    r_result = count == 0 ? 0 : count / Accumulate(kZtStatisticsHarmonicMean, values, count, 0);
}

void ZtMathEvalPopulationVariance(ZtExecContext&, const double* values, uint32_t count, double& r_result)
{
    r_result = count == 0 ? 0 : SquaredDeviations(values, count) / count;
}

void ZtMathEvalPopulationStdDev(ZtExecContext& context, const double* values, uint32_t count,
                                double& r_result)
{
    // r_result holds the variance in between. The call sets it on every path, 0 for an empty list,
    // so the root has a value to work on.
    ZtMathEvalPopulationVariance(context, values, count, r_result);
    r_result = std::sqrt(r_result);
}

void ZtMathEvalSampleVariance(ZtExecContext&, const double* values, uint32_t count, double& r_result)
{
    // For {2, 4, 6} the mean is 4 and the squared deviations add up to 8, so the sample variance
    // is 8 / 2 = 4, while the population variance is 8 / 3.
    r_result = count == 0 ? 0 : SquaredDeviations(values, count) / (count - 1);
}

void ZtMathEvalSampleStdDev(ZtExecContext& context, const double* values, uint32_t count, double& r_result)
{
    ZtMathEvalSampleVariance(context, values, count, r_result);
    r_result = std::sqrt(r_result);
}

void ZtMathEvalBaseConvert(ZtExecContext& context, ZtStringRef text, uint32_t from_base, uint32_t to_base,
                           ZtStringRef& r_result)
{
    // 36 is the limit of ten digits plus twenty-six letters. The source base is tested first, so
    // when both bases are out of range its error is the one reported.
    if (from_base < 2 || from_base > 36) {
        context.Throw(41);
        return;
    }
    if (to_base < 2 || to_base > 36) {
        context.Throw(39);
        return;
    }
    bool negative = false, invalid = false;
    uint32_t value = 0;
    // Sign and magnitude are parsed apart, and the magnitude is an unsigned 32-bit value.
    if (!ZtStringParseUnsignedInBase(text, from_base, negative, value, invalid)) {
        // Memory running out is no fault of the text; anything else is.
        if (ZtErrorIsPending())
            ZtExecFailWithoutError(context);
        else
            context.Throw(42, text);
        return;
    }
    ZtStringRef result = nullptr;
    // A minus sign in front of zero is dropped, so "-0" converts to "0". The text is built in a
    // local, and r_result is assigned once everything has succeeded.
    if (!ZtStringFormatUnsignedInBase(value, negative && value != 0, to_base, result)) {
        ZtExecFailWithoutError(context);
        return;
    }
    r_result = result;
}

void ZtMathEvalRandom(ZtExecContext& context, double bound, double& r_result)
{
    double m = std::floor(bound + 0.5);
    // Written as a negated range so that not-a-number, for which every comparison is false, fails
    // too. The bound is rounded first: 0.5 becomes 1 and is accepted, 0.4 becomes 0 and fails.
    if (!(m >= 1 && m < 4294967296.0)) {
        context.Throw(469);
        return;
    }
    // The + 1 makes the results start at 1: with m = 6, a draw of 0.5 gives floor(3.0) + 1 = 4.
    r_result = std::floor(ZtUtilRandom() * m) + 1;
}

void ZtMathGetRandomSeed(ZtExecContext&, int32_t& r_seed)
{
    r_seed = g_randomSeed;
}

void ZtMathSetRandomSeed(ZtExecContext&, int32_t seed)
{
    // The seeding call takes no argument, so the new seed has to be in the global before it runs.
    g_randomSeed = seed;
    ZtUtilRandomSeed();
}

void ZtMathEvalAdd(ZtExecContext& context, double left, double right, double& r_result)
{
    Finish(context, left + right, 396, r_result);
}

void ZtMathEvalSubtract(ZtExecContext& context, double left, double right, double& r_result)
{
    Finish(context, left - right, 315, r_result);
}

void ZtMathEvalMultiply(ZtExecContext& context, double left, double right, double& r_result)
{
    Finish(context, left * right, 396, r_result);
}

void ZtMathEvalOver(ZtExecContext& context, double left, double right, double& r_result)
{
    // Tested ahead of the division so that a zero divisor gets its own error, apart from that of a
    // result that is not finite. Negative zero compares equal to 0 and is caught as well.
    if (right == 0) {
        context.Throw(379);
        return;
    }
    Finish(context, left / right, 378, r_result);
}

void ZtMathEvalDiv(ZtExecContext& context, double left, double right, double& r_result)
{
    if (right == 0) {
        context.Throw(159);
        return;
    }
    // The quotient is cut towards zero, so -7 div 2 is -3, not -4.
    Finish(context, std::trunc(left / right), 158, r_result);
}

void ZtMathEvalMod(ZtExecContext& context, double left, double right, double& r_result)
{
    if (right == 0) {
        context.Throw(322);
        return;
    }
    Finish(context, ZtMathRemainder(left, right), 321, r_result);
}

void ZtMathEvalWrap(ZtExecContext& context, double left, double right, double& r_result)
{
    if (right == 0) {
        context.Throw(647);
        return;
    }
    Finish(context, ZtMathWrap(left, right), 646, r_result);
}

void ZtMathEvalPower(ZtExecContext& context, double left, double right, double& r_result)
{
    // Finish judges the value and not the error number, so an underflow such as 10 to the power
    // -400 stands as 0. A negative base with a fractional exponent gives not-a-number and fails.
    ZtSystemSetErrno(0);
    Finish(context, std::pow(left, right), 402, r_result);
}

void ZtMathEvalNumberOperation(ZtExecContext& context, uint32_t operation, double left, double right,
                               double& r_result)
{
    switch (operation) {
    case kZtMathOperationMultiply:
        return ZtMathEvalMultiply(context, left, right, r_result);
    case kZtMathOperationOver:
        return ZtMathEvalOver(context, left, right, r_result);
    case kZtMathOperationDiv:
        return ZtMathEvalDiv(context, left, right, r_result);
    case kZtMathOperationMod:
        return ZtMathEvalMod(context, left, right, r_result);
    case kZtMathOperationAdd:
        return ZtMathEvalAdd(context, left, right, r_result);
    case kZtMathOperationSubtract:
        return ZtMathEvalSubtract(context, left, right, r_result);
    case kZtMathOperationWrap:
        return ZtMathEvalWrap(context, left, right, r_result);
    default:
        // An operation without a case sets the error status but throws no code, and r_result is
        // left untouched. Callers should therefore check the status before using the result.
        context.SetStatus(kZtExecStatusError);
        return;
    }
}

uint32_t ZtMathArrayByArrayErrorCode(uint32_t operation)
{
    switch (operation) {
    case kZtMathOperationAdd:
        return 8;
    case kZtMathOperationSubtract:
        return 311;
    case kZtMathOperationMultiply:
        return 332;
    case kZtMathOperationOver:
        return 374;
    case kZtMathOperationDiv:
        return 147;
    case kZtMathOperationMod:
        return 593;
    // Wrap has no case of its own and shares this code with unknown operations.
    default:
        return 642;
    }
}

namespace {

bool StoreNumber(ZtArrayRef array, bool case_sensitive, ZtNameRef key, double value)
{
    ZtNumberRef number = nullptr;
    if (!ZtNumberCreateWithReal(value, number)) return false;
    bool stored = ZtArrayStoreValue(array, case_sensitive, key, number);
    // The local reference is given up whether or not the store succeeded, so neither outcome leaks
    // the number.
    ZtValueRelease(number);
    return stored;
}

} // namespace

// Builds a new array under the same keys and leaves the input as it is. One element that is not a
// number, or one failed operation, discards the whole result and leaves r_array unset.
void ZtMathEvalArrayByNumber(ZtExecContext& context, ZtArrayRef array, uint32_t operation, double number,
                             ZtArrayRef& r_array)
{
    bool case_sensitive = context.GetCaseSensitive();
    ZtArrayRef result = nullptr;
    if (!ZtArrayCreateMutable(result)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    uint32_t cursor = 0;
    ZtNameRef key;
    ZtValueRef element;
    while (ZtArrayIterate(array, cursor, key, element)) {
        double value;
        if (!context.ConvertToReal(element, value)) {
            context.SetStatus(kZtExecStatusError);
            ZtValueRelease(result);
            return;
        }
        double combined = 0;
        // The element is the left operand in the general case: element 10, subtract, number 3
        // gives 7. Addition passes the number first, which does not change the sum.
        if (operation == kZtMathOperationAdd)
            ZtMathEvalAdd(context, number, value, combined);
        else
            ZtMathEvalNumberOperation(context, operation, value, number, combined);
        // The operations return nothing, so the status is the one sign that they failed. It is not
        // reset here, so the caller must not enter with an error status already set, or the first
        // element would count as failed.
        if (context.GetStatus() == kZtExecStatusError ||
            !StoreNumber(result, case_sensitive, key, combined)) {
            context.SetStatus(kZtExecStatusError);
            ZtValueRelease(result);
            return;
        }
    }
    // The loop also stops when iteration fails, and the result then covers just part of the input,
    // so it is dropped.
    if (cursor == kZtArrayIterateFailed) {
        ZtValueRelease(result);
        ZtExecFailWithoutError(context);
        return;
    }
    r_array = result;
}

// Starts from a copy of the left array and updates it with each key of the right one. Keys found
// on the left alone keep their values: {a:10, b:5} minus {a:3} gives {a:7, b:5}. A key found on
// the right alone is an error, thrown with `code`.
void ZtMathEvalArrayByArray(ZtExecContext& context, ZtArrayRef left, uint32_t operation, ZtArrayRef right,
                            uint32_t code, ZtArrayRef& r_array)
{
    bool case_sensitive = context.GetCaseSensitive();
    ZtArrayRef result = nullptr;
    if (ZtArrayIsEmpty(left) ? !ZtArrayCreateMutable(result) : !ZtArrayMutableCopy(left, result)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // An empty left array gives an empty result, and the right one is not looked at, so its keys
    // raise no error.
    if (!ZtArrayIsEmpty(left)) {
        uint32_t cursor = 0;
        ZtNameRef key;
        ZtValueRef element;
        while (ZtArrayIterate(right, cursor, key, element)) {
            ZtValueRef mine = nullptr;
            double a, b, combined = 0;
            // The order of the tests matters: `mine` is a valid element just when the fetch
            // succeeded. It is read from the copy, which can be changed during the loop because
            // the array being walked is the right one.
            if (!ZtArrayFetchValue(result, case_sensitive, key, mine) || !ReadNumber(context, mine, a) ||
                !ReadNumber(context, element, b)) {
                ZtValueRelease(result);
                context.Throw(code);
                return;
            }
            ZtMathEvalNumberOperation(context, operation, a, b, combined);
            // The operation has already reported its own error, such as division by zero, so
            // `code` is not thrown on top of it.
            if (context.GetStatus() == kZtExecStatusError) {
                ZtValueRelease(result);
                return;
            }
            if (!StoreNumber(result, case_sensitive, key, combined)) {
                ZtValueRelease(result);
                context.Throw(code);
                return;
            }
        }
        if (cursor == kZtArrayIterateFailed) {
            ZtValueRelease(result);
            ZtExecFailWithoutError(context);
            return;
        }
    }
    r_array = result;
}

void ZtMathEvalBitwiseNot(ZtExecContext&, uint32_t operand, uint32_t& r_result)
{
    // Works on all 32 bits without a sign, so the complement of 0 is 4294967295.
    r_result = ~operand;
}

void ZtMathEvalBitwiseAnd(ZtExecContext&, uint32_t left, uint32_t right, uint32_t& r_result)
{
    r_result = left & right;
}

void ZtMathEvalBitwiseOr(ZtExecContext&, uint32_t left, uint32_t right, uint32_t& r_result)
{
    r_result = left | right;
}

void ZtMathEvalBitwiseXor(ZtExecContext&, uint32_t left, uint32_t right, uint32_t& r_result)
{
    r_result = left ^ right;
}

void ZtMathEvalIsANumber(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    double number;
    r_result = IsNumber(context, value, number);
}

void ZtMathEvalIsNotANumber(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    ZtMathEvalIsANumber(context, value, r_result);
    // Null, empty values and text that does not convert all end up true here.
    r_result = !r_result;
}

void ZtMathEvalIsAnInteger(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    double number;
    // Judges the numeric value, not how it is stored: a real 3.0 passes and 3.5 does not. The test
    // stays in doubles, so whole numbers beyond the integer types pass too. IsNumber must run
    // first, since it fills `number`.
    r_result = IsNumber(context, value, number) && std::floor(number) == number;
}

void ZtMathEvalIsNotAnInteger(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    ZtMathEvalIsAnInteger(context, value, r_result);
    // This is a plain negation, so a value that is no number at all also counts as "not an
    // integer".
    r_result = !r_result;
}
