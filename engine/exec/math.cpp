// The Math module: arithmetic, element-wise arithmetic, bitwise operations and number tests.

#include "engine/exec/math.h"

#include <cmath>

#include "engine/core/util.h"
#include "engine/script/exec_context.h"

namespace {

// A result that is no finite number fails with the operation's code.
void Finish(ZtExecContext& context, double value, uint32_t code, double& r_result)
{
    if (!std::isfinite(value)) {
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

bool IsNumber(ZtExecContext& context, ZtValueRef value, double& r_number)
{
    if (value == nullptr || ZtValueIsEmpty(value)) return false;
    return ReadNumber(context, value, r_number);
}

} // namespace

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
    Finish(context, std::trunc(left / right), 158, r_result);
}

void ZtMathEvalMod(ZtExecContext& context, double left, double right, double& r_result)
{
    if (right == 0) {
        context.Throw(322);
        return;
    }
    Finish(context, std::fmod(left, right), 321, r_result);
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
    ZtValueRelease(number);
    return stored;
}

} // namespace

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
        if (operation == kZtMathOperationAdd)
            ZtMathEvalAdd(context, number, value, combined);
        else
            ZtMathEvalNumberOperation(context, operation, value, number, combined);
        if (context.GetStatus() == kZtExecStatusError ||
            !StoreNumber(result, case_sensitive, key, combined)) {
            context.SetStatus(kZtExecStatusError);
            ZtValueRelease(result);
            return;
        }
    }
    r_array = result;
}

void ZtMathEvalArrayByArray(ZtExecContext& context, ZtArrayRef left, uint32_t operation, ZtArrayRef right,
                            uint32_t code, ZtArrayRef& r_array)
{
    bool case_sensitive = context.GetCaseSensitive();
    ZtArrayRef result = nullptr;
    if (ZtArrayIsEmpty(left) ? !ZtArrayCreateMutable(result) : !ZtArrayMutableCopy(left, result)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    if (!ZtArrayIsEmpty(left)) {
        uint32_t cursor = 0;
        ZtNameRef key;
        ZtValueRef element;
        while (ZtArrayIterate(right, cursor, key, element)) {
            ZtValueRef mine = nullptr;
            double a, b, combined = 0;
            if (!ZtArrayFetchValue(result, case_sensitive, key, mine) || !ReadNumber(context, mine, a) ||
                !ReadNumber(context, element, b)) {
                ZtValueRelease(result);
                context.Throw(code);
                return;
            }
            ZtMathEvalNumberOperation(context, operation, a, b, combined);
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
    }
    r_array = result;
}

void ZtMathEvalBitwiseNot(ZtExecContext&, uint32_t operand, uint32_t& r_result)
{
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
    r_result = !r_result;
}

void ZtMathEvalIsAnInteger(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    double number;
    r_result = IsNumber(context, value, number) && std::floor(number) == number;
}

void ZtMathEvalIsNotAnInteger(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    ZtMathEvalIsAnInteger(context, value, r_result);
    r_result = !r_result;
}
