// The built-in function classes by keyword id.

#include "engine/syntax/functions/function_forms.h"
#include "engine/syntax/functions/math_functions.h"
#include "engine/syntax/functions/object_functions.h"
#include "engine/syntax/functions/system_functions.h"
#include "engine/syntax/functions/text_functions.h"

ZtExpression* ZtNewFunctionClass(uint16_t id)
{
    if (ZtExpression* function = ZtNewFormFunction(id)) return function;
    if (ZtExpression* function = ZtNewTextFunction(id)) return function;
    if (ZtExpression* function = ZtNewObjectFunction(id)) return function;
    if (ZtExpression* function = ZtNewSystemFunction(id)) return function;
    return ZtNewMathFunction(id);
}
