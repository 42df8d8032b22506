// Handler values: callable foundation values made of a handler type, a block of callbacks owned by
// their maker and a private context copied into the value, and the native function pointers (libffi
// closures) through which native code calls them.
#pragma once

#include "zt_value.h"

// The callbacks of a family of handler values; the block is the maker's and must outlive the values.
struct ZtHandlerCallbacks
{
    // The byte size of the context copied into each handler value.
    size_t context_size;
    // Ends the context's life when the handler value is destroyed.
    void (*release)(void* context);
    // Runs the handler on `arguments` (which it may replace, releasing what it replaces); the caller
    // releases `r_result`. False with an error pending on failure.
    bool (*invoke)(void* context, ZtValueRef* arguments, uint32_t argument_count, ZtValueRef& r_result);
    // Optional: a new string describing the handler.
    bool (*describe)(void* context, ZtStringRef& r_description);
};

// The most parameters a handler's native function pointer can convert.
constexpr uint32_t kZtHandlerClosureParameterLimit = 16;

// A new handler value of `type` (a handler type, or a named type bound to one) using `callbacks`,
// with `callbacks->context_size` bytes copied from `context`. The caller releases `r_handler`.
ZT_EXPORT bool ZtHandlerCreate(ZtTypeInfoRef type, const ZtHandlerCallbacks* callbacks, const void* context,
                               ZtHandlerRef& r_handler);
// The context bytes inside the value, and the callbacks block; borrowed.
ZT_EXPORT void* ZtHandlerGetContext(ZtHandlerRef handler);
ZT_EXPORT const ZtHandlerCallbacks* ZtHandlerGetCallbacks(ZtHandlerRef handler);

// Calls the handler's invoke callback. The caller releases `r_result`.
ZT_EXPORT bool ZtHandlerInvoke(ZtHandlerRef handler, ZtValueRef* arguments, uint32_t argument_count,
                               ZtValueRef& r_result);
// Invokes with the elements of `x_arguments`. On success replaces the list with a new one of the
// (possibly changed) arguments, sets `r_result` (the caller releases both) and returns null. On
// failure releases the list, sets it and `r_result` to null and returns the error that was pending
// (the caller releases it; null when none was).
ZT_EXPORT ZtErrorRef ZtHandlerTryToInvokeWithList(ZtHandlerRef handler, ZtProperListRef& x_arguments,
                                                  ZtValueRef& r_result);

// A native function for the handler, with the C signature of its type: foreign-typed parameters and
// results pass as their native contents, others as value handles (a returned handle is a reference
// for the native caller). Made on first use and kept in the value, so every call gives the same
// address; it must not be called after the handler value is destroyed. A call that fails leaves the
// error pending and the native result unset: a type of more than kZtHandlerClosureParameterLimit
// parameters, a parameter that is not passed in, or an unbound parameter or result type.
ZT_EXPORT bool ZtHandlerGetFunctionPtr(ZtHandlerRef handler, void*& r_function);
