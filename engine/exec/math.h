// The Math module of the exec library: rounding, the elementary and financial functions, statistics
// over counted lists of doubles, base conversion, random numbers, the number operations behind the
// arithmetic operators and commands with their element-wise forms over arrays, the bitwise operators
// and the number type tests. Each operation reports an error of its own through the context (status
// 0) and leaves its result unset then. Functions that can overflow or leave their domain clear the
// system's error number, compute, and fail when it is then set or the result is not a number.
#pragma once

#include <cmath>
#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// Operation codes of the element-wise forms: the ids of the operators that use them.
enum ZtMathOperation : uint32_t
{
    kZtMathOperationMultiply = 6,
    kZtMathOperationOver = 7,
    kZtMathOperationDiv = 8,
    kZtMathOperationMod = 9,
    kZtMathOperationAdd = 10,
    kZtMathOperationSubtract = 11,
    kZtMathOperationWrap = 27,
};

// ---- Rounding. The scale of a precision p is 10.000000000000002 raised to p, the double just above
// 10, so that a decimal such as 1.005 rounds up to 1.01 at two places.

// Half away from zero.
void ZtMathEvalRoundToPrecision(ZtExecContext& context, double number, double precision, double& r_result);
void ZtMathEvalRound(ZtExecContext& context, double number, double& r_result);
// Half to even.
void ZtMathEvalStatRoundToPrecision(ZtExecContext& context, double number, double precision,
                                    double& r_result);
void ZtMathEvalStatRound(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalTrunc(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalAbs(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalFloor(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalCeil(ZtExecContext& context, double number, double& r_result);

// ---- Elementary functions; the error of each is its own (acos 7, asin 27, exp 196, exp1 185, exp2
// 187, exp10 183, ln 287, ln1 285, log2 294, log10 292, sqrt 555). Angles are in radians.

void ZtMathEvalAcos(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalAsin(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalAtan(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalAtan2(ZtExecContext& context, double y, double x, double& r_result);
void ZtMathEvalCos(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalSin(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalTan(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalExp(ZtExecContext& context, double number, double& r_result);
// e^x - 1.
void ZtMathEvalExp1(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalExp2(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalExp10(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalLn(ZtExecContext& context, double number, double& r_result);
// ln(x + 1).
void ZtMathEvalLn1(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalLog2(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalLog10(ZtExecContext& context, double number, double& r_result);
void ZtMathEvalSqrt(ZtExecContext& context, double number, double& r_result);

// ---- Financial formulas of a rate and a number of periods; no checks.

// (1 - (1 + rate)^-periods) / rate.
void ZtMathEvalAnnuity(ZtExecContext& context, double rate, double periods, double& r_result);
// (1 + rate)^periods.
void ZtMathEvalCompound(ZtExecContext& context, double rate, double periods, double& r_result);

// ---- Statistics over `count` doubles; each gives 0 for no values. The sample variance and standard
// deviation of one value divide 0 by 0 and give not a number. Memory running out while the median
// sorts sets the status to 0.

void ZtMathEvalArithmeticMean(ZtExecContext& context, const double* values, uint32_t count, double& r_result);
// The middle value in ascending order, or the mean of the two middle ones. Not-a-number values sort
// after every number, so they cannot upset the order.
void ZtMathEvalMedian(ZtExecContext& context, const double* values, uint32_t count, double& r_result);
void ZtMathEvalMin(ZtExecContext& context, const double* values, uint32_t count, double& r_result);
void ZtMathEvalMax(ZtExecContext& context, const double* values, uint32_t count, double& r_result);
void ZtMathEvalSum(ZtExecContext& context, const double* values, uint32_t count, double& r_result);
void ZtMathEvalAverageDeviation(ZtExecContext& context, const double* values, uint32_t count,
                                double& r_result);
void ZtMathEvalGeometricMean(ZtExecContext& context, const double* values, uint32_t count, double& r_result);
void ZtMathEvalHarmonicMean(ZtExecContext& context, const double* values, uint32_t count, double& r_result);
void ZtMathEvalPopulationVariance(ZtExecContext& context, const double* values, uint32_t count,
                                  double& r_result);
void ZtMathEvalPopulationStdDev(ZtExecContext& context, const double* values, uint32_t count,
                                double& r_result);
void ZtMathEvalSampleVariance(ZtExecContext& context, const double* values, uint32_t count, double& r_result);
void ZtMathEvalSampleStdDev(ZtExecContext& context, const double* values, uint32_t count, double& r_result);

// ---- Base conversion: `text`, an integer in `from_base`, written in `to_base` (digits 0-9 then A-Z,
// "-" before a negative). A source base outside 2 to 36 is error 41 (tested first), a target base
// outside it error 39; an empty text, a character that is no digit of the source base, or a
// magnitude above 4294967295 is error 42 with the text as hint. The caller releases `r_result`.
void ZtMathEvalBaseConvert(ZtExecContext& context, ZtStringRef text, uint32_t from_base, uint32_t to_base,
                           ZtStringRef& r_result);

// ---- Random numbers over the engine's generator and the global random seed.

// An integer from 1 to m = floor(bound + 0.5); m below 1, at least 4294967296 or not a number is
// error 469.
void ZtMathEvalRandom(ZtExecContext& context, double bound, double& r_result);
void ZtMathGetRandomSeed(ZtExecContext& context, int32_t& r_seed);
// Stores the seed and reseeds the generator from it.
void ZtMathSetRandomSeed(ZtExecContext& context, int32_t seed);

// ---- Arithmetic on two numbers: the operators and the number forms of the commands.

// The remainder of "mod": fmod(left, right) for a right that is not 0. Whole numbers within 2^53 take the
// integer division instead, which is exact there and gives the same remainder: the dividend's sign, on zero
// too.
inline double ZtMathRemainder(double left, double right)
{
    constexpr double kWhole = 9007199254740992.0;
    if (left >= -kWhole && left <= kWhole && right >= -kWhole && right <= kWhole) {
        int64_t dividend = int64_t(left);
        int64_t divisor = int64_t(right);
        if (double(dividend) == left && double(divisor) == right) {
            int64_t remainder = dividend % divisor;
            if (remainder == 0) return std::signbit(left) ? -0.0 : 0.0;
            return double(remainder);
        }
    }
    return std::fmod(left, right);
}

void ZtMathEvalAdd(ZtExecContext& context, double left, double right, double& r_result);
void ZtMathEvalSubtract(ZtExecContext& context, double left, double right, double& r_result);
void ZtMathEvalMultiply(ZtExecContext& context, double left, double right, double& r_result);
void ZtMathEvalOver(ZtExecContext& context, double left, double right, double& r_result);
void ZtMathEvalDiv(ZtExecContext& context, double left, double right, double& r_result);
void ZtMathEvalMod(ZtExecContext& context, double left, double right, double& r_result);
void ZtMathEvalWrap(ZtExecContext& context, double left, double right, double& r_result);
void ZtMathEvalPower(ZtExecContext& context, double left, double right, double& r_result);
// The number operation of an operation code; an unknown code fails without an entry.
void ZtMathEvalNumberOperation(ZtExecContext& context, uint32_t operation, double left, double right,
                               double& r_result);

// Each element of `array` combined with `number` (the element on the left; add computes
// number + element). The caller releases `r_array`.
void ZtMathEvalArrayByNumber(ZtExecContext& context, ZtArrayRef array, uint32_t operation, double number,
                             ZtArrayRef& r_array);
// The elements of `left` combined with those of `right` under the same key; keys only `left` has keep
// their values. A key of `right` missing from `left`, or an element that is no number, fails with
// `code`. The caller releases `r_array`.
void ZtMathEvalArrayByArray(ZtExecContext& context, ZtArrayRef left, uint32_t operation, ZtArrayRef right,
                            uint32_t code, ZtArrayRef& r_array);
// The error code of the array-by-array form of an operation.
uint32_t ZtMathArrayByArrayErrorCode(uint32_t operation);

void ZtMathEvalBitwiseNot(ZtExecContext& context, uint32_t operand, uint32_t& r_result);
void ZtMathEvalBitwiseAnd(ZtExecContext& context, uint32_t left, uint32_t right, uint32_t& r_result);
void ZtMathEvalBitwiseOr(ZtExecContext& context, uint32_t left, uint32_t right, uint32_t& r_result);
void ZtMathEvalBitwiseXor(ZtExecContext& context, uint32_t left, uint32_t right, uint32_t& r_result);

// Not empty and converts to a number / and that number is whole; with their negations.
void ZtMathEvalIsANumber(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtMathEvalIsNotANumber(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtMathEvalIsAnInteger(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtMathEvalIsNotAnInteger(ZtExecContext& context, ZtValueRef value, bool& r_result);
