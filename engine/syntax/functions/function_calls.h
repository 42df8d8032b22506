// How the built-in function classes call their exec operations: the typed evaluation of a
// parameter by the operation's own parameter type, and the storing of the operation's result with
// the type code of its own result type. Internal to the function classes.
#pragma once

#include <cstdint>

#include "engine/script/exec_context.h"
#include "engine/script/expression.h"

// ---- Results: the slot type of each result type an operation gives, and its release.

template <typename T> struct ZtFunctionResult;

#define ZT_FUNCTION_REFERENCE_RESULT(Type, Code, Field)                                                      \
    template <> struct ZtFunctionResult<Type>                                                                \
    {                                                                                                        \
        static Type Empty() { return nullptr; }                                                              \
        static void Store(ZtExecValue& r_value, Type result)                                                 \
        {                                                                                                    \
            r_value.type = Code;                                                                             \
            r_value.Field = result;                                                                          \
        }                                                                                                    \
        static void Release(Type result) { ZtValueRelease(result); }                                         \
    };
ZT_FUNCTION_REFERENCE_RESULT(ZtStringRef, kZtExecValueTypeStringRef, stringref_value)
ZT_FUNCTION_REFERENCE_RESULT(ZtNameRef, kZtExecValueTypeNameRef, nameref_value)
ZT_FUNCTION_REFERENCE_RESULT(ZtDataRef, kZtExecValueTypeDataRef, dataref_value)
ZT_FUNCTION_REFERENCE_RESULT(ZtArrayRef, kZtExecValueTypeArrayRef, arrayref_value)
#undef ZT_FUNCTION_REFERENCE_RESULT

#define ZT_FUNCTION_SCALAR_RESULT(Type, Code, Field, Zero)                                                   \
    template <> struct ZtFunctionResult<Type>                                                                \
    {                                                                                                        \
        static Type Empty() { return Zero; }                                                                 \
        static void Store(ZtExecValue& r_value, Type result)                                                 \
        {                                                                                                    \
            r_value.type = Code;                                                                             \
            r_value.Field = result;                                                                          \
        }                                                                                                    \
        static void Release(Type) {}                                                                         \
    };
ZT_FUNCTION_SCALAR_RESULT(uint32_t, kZtExecValueTypeUInt, uint_value, 0)
ZT_FUNCTION_SCALAR_RESULT(int32_t, kZtExecValueTypeInt, int_value, 0)
ZT_FUNCTION_SCALAR_RESULT(bool, kZtExecValueTypeBool, bool_value, false)
ZT_FUNCTION_SCALAR_RESULT(double, kZtExecValueTypeDouble, double_value, 0)
ZT_FUNCTION_SCALAR_RESULT(ZtPoint, kZtExecValueTypePoint, point_value, ZtPoint{})
ZT_FUNCTION_SCALAR_RESULT(ZtColor, kZtExecValueTypeColor, color_value, ZtColor{})
ZT_FUNCTION_SCALAR_RESULT(ZtRectangle, kZtExecValueTypeRectangle, rectangle_value, ZtRectangle{})
#undef ZT_FUNCTION_SCALAR_RESULT

// A value of its own type: stored with the type code of its foundation type, so that a number stays
// a number and data stays data.
template <> struct ZtFunctionResult<ZtValueRef>
{
    static ZtValueRef Empty() { return nullptr; }
    static void Store(ZtExecValue& r_value, ZtValueRef result)
    {
        if (result == nullptr) result = ZtRetain(kZtEmptyString);
        ZtExecValueSetValueRef(r_value, result);
    }
    static void Release(ZtValueRef result) { ZtValueRelease(result); }
};

// ---- Parameters: each operation parameter type has its typed evaluator.

template <typename T> struct ZtFunctionParameter;

#define ZT_FUNCTION_PARAMETER(Type, Evaluator, ReleaseBody)                                                  \
    template <> struct ZtFunctionParameter<Type>                                                             \
    {                                                                                                        \
        static bool Eval(ZtExecContext& context, ZtExpression* expression, uint32_t code, Type& r_value)     \
        {                                                                                                    \
            return context.Evaluator(expression, code, r_value);                                             \
        }                                                                                                    \
        static void Release([[maybe_unused]] Type value) { ReleaseBody; }                                    \
    };
ZT_FUNCTION_PARAMETER(double, EvalExprAsDouble, )
ZT_FUNCTION_PARAMETER(uint32_t, EvalExprAsUInt, )
ZT_FUNCTION_PARAMETER(int32_t, EvalExprAsInt, )
ZT_FUNCTION_PARAMETER(ZtPoint, EvalExprAsPoint, )
ZT_FUNCTION_PARAMETER(ZtStringRef, EvalExprAsString, ZtValueRelease(value))
ZT_FUNCTION_PARAMETER(ZtNameRef, EvalExprAsName, ZtValueRelease(value))
ZT_FUNCTION_PARAMETER(ZtDataRef, EvalExprAsData, ZtValueRelease(value))
ZT_FUNCTION_PARAMETER(ZtArrayRef, EvalExprAsArray, ZtValueRelease(value))
ZT_FUNCTION_PARAMETER(ZtValueRef, EvalExprAsValueRef, ZtValueRelease(value))
#undef ZT_FUNCTION_PARAMETER

// ---- The calls.

template <typename F> struct ZtFunctionOperation;
template <typename R> struct ZtFunctionOperation<void (*)(ZtExecContext&, R&)>
{
    using Result = R;
};
template <typename P, typename R> struct ZtFunctionOperation<void (*)(ZtExecContext&, P, R&)>
{
    using Parameter = P;
    using Result = R;
};
template <typename P, typename Q, typename R> struct ZtFunctionOperation<void (*)(ZtExecContext&, P, Q, R&)>
{
    using First = P;
    using Second = Q;
    using Result = R;
};

// Stores the result unless the operation stopped (status 0, 10 or 11), when it is released.
template <typename R> void ZtFunctionStoreResult(ZtExecContext& context, R result, ZtExecValue& r_value)
{
    if (context.HasError()) {
        ZtFunctionResult<R>::Release(result);
        return;
    }
    ZtFunctionResult<R>::Store(r_value, result);
}

// An operation of no parameter.
template <auto Operation> void ZtFunctionCallNullary(ZtExecContext& context, ZtExecValue& r_value)
{
    using R = typename ZtFunctionOperation<decltype(Operation)>::Result;
    R result = ZtFunctionResult<R>::Empty();
    Operation(context, result);
    ZtFunctionStoreResult(context, result, r_value);
}

// An operation that answers a text where its row gives a name: the text becomes a name.
template <auto Operation> void ZtFunctionCallNullaryAsName(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef text = nullptr;
    Operation(context, text);
    if (context.HasError()) {
        ZtValueRelease(text);
        return;
    }
    ZtNameRef name = nullptr;
    bool made = ZtNameCreate(text != nullptr ? text : kZtEmptyString, name);
    ZtValueRelease(text);
    if (!made) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtFunctionResult<ZtNameRef>::Store(r_value, name);
}

// An operation that counts in an unsigned integer where its row gives an integer.
template <auto Operation> void ZtFunctionCallNullaryAsInt(ZtExecContext& context, ZtExecValue& r_value)
{
    uint32_t count = 0;
    Operation(context, count);
    ZtFunctionStoreResult(context, int32_t(count), r_value);
}

// An operation of one parameter, evaluated with `code`.
template <auto Operation>
void ZtFunctionCallUnary(ZtExecContext& context, ZtExpression* parameter, uint32_t code, ZtExecValue& r_value)
{
    using Traits = ZtFunctionOperation<decltype(Operation)>;
    using P = typename Traits::Parameter;
    using R = typename Traits::Result;
    P value;
    if (!ZtFunctionParameter<P>::Eval(context, parameter, code, value)) return;
    R result = ZtFunctionResult<R>::Empty();
    Operation(context, value, result);
    ZtFunctionParameter<P>::Release(value);
    ZtFunctionStoreResult(context, result, r_value);
}

// An operation of two parameters, evaluated in order with their codes.
template <auto Operation>
void ZtFunctionCallBinary(ZtExecContext& context, ZtExpression* first, uint32_t first_code,
                          ZtExpression* second, uint32_t second_code, ZtExecValue& r_value)
{
    using Traits = ZtFunctionOperation<decltype(Operation)>;
    using P = typename Traits::First;
    using Q = typename Traits::Second;
    using R = typename Traits::Result;
    P one;
    if (!ZtFunctionParameter<P>::Eval(context, first, first_code, one)) return;
    Q two;
    if (!ZtFunctionParameter<Q>::Eval(context, second, second_code, two)) {
        ZtFunctionParameter<P>::Release(one);
        return;
    }
    R result = ZtFunctionResult<R>::Empty();
    Operation(context, one, two, result);
    ZtFunctionParameter<P>::Release(one);
    ZtFunctionParameter<Q>::Release(two);
    ZtFunctionStoreResult(context, result, r_value);
}
