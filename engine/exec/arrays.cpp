// The Arrays module: type test and key membership.

#include "engine/exec/arrays.h"

#include "engine/script/exec_context.h"

void ZtArraysEvalIsAnArray(ZtExecContext&, ZtValueRef value, bool& r_result)
{
    r_result = value != nullptr && ZtValueGetTypeCode(value) == kZtValueTypeCodeArray &&
               !ZtArrayIsEmpty(static_cast<ZtArrayRef>(value));
}

void ZtArraysEvalIsNotAnArray(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    ZtArraysEvalIsAnArray(context, value, r_result);
    r_result = !r_result;
}

void ZtArraysEvalIsAmongTheKeysOf(ZtExecContext& context, ZtNameRef key, ZtArrayRef array, bool& r_result)
{
    ZtValueRef element = nullptr;
    r_result = array != nullptr && ZtArrayFetchValue(array, context.GetCaseSensitive(), key, element);
}

void ZtArraysEvalIsNotAmongTheKeysOf(ZtExecContext& context, ZtNameRef key, ZtArrayRef array, bool& r_result)
{
    ZtArraysEvalIsAmongTheKeysOf(context, key, array, r_result);
    r_result = !r_result;
}
