// The Math module of the exec library: the number operations behind the arithmetic operators, their
// element-wise forms over arrays, the bitwise operators and the number type tests. Each operation
// reports an error of its own through the context (status 0) and leaves its result unset then.
#pragma once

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
