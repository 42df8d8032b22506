// The built-in function classes by keyword id.

#include "engine/syntax/functions/function_forms.h"
#include "engine/syntax/functions/math_functions.h"
#include "engine/syntax/functions/text_functions.h"

ZtExpression* ZtNewFunctionClass(uint16_t id)
{
    if (ZtExpression* function = ZtNewFormFunction(id)) return function;
    if (ZtExpression* function = ZtNewTextFunction(id)) return function;
    return ZtNewMathFunction(id);
}
