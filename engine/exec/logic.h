// The Logic module of the exec library: how script values compare (numbers as numbers when both
// sides read as numbers, data bytewise, arrays element by element, other values as strings under the
// context's comparison options), the boolean operations and the boolean and strict type tests.
// A conversion that fails sets the status to 0 and leaves the result unset; no entry is added.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

void ZtLogicEvalIsEqualTo(ZtExecContext& context, ZtValueRef left, ZtValueRef right, bool& r_result);
void ZtLogicEvalIsNotEqualTo(ZtExecContext& context, ZtValueRef left, ZtValueRef right, bool& r_result);
void ZtLogicEvalIsGreaterThan(ZtExecContext& context, ZtValueRef left, ZtValueRef right, bool& r_result);
void ZtLogicEvalIsGreaterThanOrEqualTo(ZtExecContext& context, ZtValueRef left, ZtValueRef right,
                                       bool& r_result);
void ZtLogicEvalIsLessThan(ZtExecContext& context, ZtValueRef left, ZtValueRef right, bool& r_result);
void ZtLogicEvalIsLessThanOrEqualTo(ZtExecContext& context, ZtValueRef left, ZtValueRef right,
                                    bool& r_result);

// The three-way comparison of two numbers (-1, 0, 1), equal within the tolerance of equality.
int32_t ZtLogicCompareNumbers(double left, double right);

void ZtLogicEvalAnd(ZtExecContext& context, bool left, bool right, bool& r_result);
void ZtLogicEvalOr(ZtExecContext& context, bool left, bool right, bool& r_result);
void ZtLogicEvalNot(ZtExecContext& context, bool operand, bool& r_result);

// Whether the value converts to a boolean; and the negation.
void ZtLogicEvalIsABoolean(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtLogicEvalIsNotABoolean(ZtExecContext& context, ZtValueRef value, bool& r_result);

// The strict type tests of "is strictly": the value's foundation type as evaluated, unconverted.
void ZtLogicEvalIsStrictlyNothing(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtLogicEvalIsStrictlyABoolean(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtLogicEvalIsStrictlyAnInteger(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtLogicEvalIsStrictlyAReal(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtLogicEvalIsStrictlyAString(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtLogicEvalIsStrictlyABinaryString(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtLogicEvalIsStrictlyAnArray(ZtExecContext& context, ZtValueRef value, bool& r_result);
