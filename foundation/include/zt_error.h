// Errors: the error value, the one pending-error slot, throwing and catching, message templates with
// '%{key}' placeholders filled from an info array, and the backtrace levels recorded while unwinding.
//
// A failing foundation function leaves exactly one error pending and returns false; every thrower
// returns false so that a failing caller can return its result directly. A caller that recovers takes
// the error with ZtErrorCatch and releases it. A new throw replaces (and releases) a pending error.
#pragma once

#include "zt_value.h"

// The four error types that exist from start-up, each a named type bound to an error type of domain
// "runtime"; borrowed for the library's lifetime.
ZT_EXPORT ZtTypeInfoRef kZtOutOfMemoryErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtGenericErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtUnboundTypeErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtUnimplementedErrorTypeInfo;

// A new error of `error_type` (an error type, or a named type bound to one) whose message is the type's
// template formatted against `info` (may be null; retained by the error). The caller releases `r_error`.
ZT_EXPORT bool ZtErrorCreate(ZtTypeInfoRef error_type, ZtArrayRef info, ZtErrorRef& r_error);
// The same with an explicit message template.
ZT_EXPORT bool ZtErrorCreateWithMessage(ZtTypeInfoRef error_type, ZtStringRef message, ZtArrayRef info,
                                        ZtErrorRef& r_error);

// Makes `error` pending (retained; a previously pending error is released). Always returns false.
ZT_EXPORT bool ZtErrorThrow(ZtErrorRef error);
// Build an info array from pairs of (const char* key, ZtValueRef value) ended by a null key (pairs with
// a null value are left out), create the error with the type's (or the given) template and throw it.
// Always return false, whether or not the error could be made.
ZT_EXPORT bool ZtErrorCreateAndThrow(ZtTypeInfoRef error_type, ...);
ZT_EXPORT bool ZtErrorCreateAndThrowWithMessage(ZtTypeInfoRef error_type, ZtStringRef message, ...);
// Throw "tarvenix.lang.GenericError" with "reason" (may be null), or with an explicit template and
// pairs as above. Return false.
ZT_EXPORT bool ZtErrorThrowGeneric(ZtStringRef reason);
ZT_EXPORT bool ZtErrorThrowGenericWithMessage(ZtStringRef message, ...);
// Throw "tarvenix.lang.UnimplementedError" with "reason" (may be null). Returns false.
ZT_EXPORT bool ZtErrorThrowUnimplemented(ZtStringRef reason);
// Throw "tarvenix.lang.UnboundTypeError" with "type" set to the named type's name. Returns false.
ZT_EXPORT bool ZtErrorThrowUnboundType(ZtTypeInfoRef named_type);
// Make the out-of-memory error pending without allocating (a pre-made error is used and replaced on
// the next throw). Returns false.
ZT_EXPORT bool ZtErrorThrowOutOfMemory(void);

// When an error is pending: hands its reference to the caller (who releases it), clears the slot and
// returns true; otherwise returns false and leaves `r_error` untouched.
ZT_EXPORT bool ZtErrorCatch(ZtErrorRef& r_error);
// The pending error, borrowed, or null.
ZT_EXPORT ZtErrorRef ZtErrorPeek(void);
ZT_EXPORT bool ZtErrorIsPending(void);

// Appends a backtrace level (`target` retained) after the existing ones; false, with the backtrace
// unchanged and the out-of-memory error pending, only when the level cannot be allocated.
ZT_EXPORT bool ZtErrorUnwind(ZtErrorRef error, ZtValueRef target, uint32_t row, uint32_t column);

// Borrowed fields: the domain of the error's type, the formatted message, the info array (or null).
ZT_EXPORT ZtNameRef ZtErrorGetDomain(ZtErrorRef error);
ZT_EXPORT ZtStringRef ZtErrorGetMessage(ZtErrorRef error);
ZT_EXPORT ZtArrayRef ZtErrorGetInfo(ZtErrorRef error);
// The number of backtrace levels; level 0 is the first recorded. Past the end a level gives a null
// target (borrowed otherwise), row 0 and column 0.
ZT_EXPORT uint32_t ZtErrorGetDepth(ZtErrorRef error);
ZT_EXPORT ZtValueRef ZtErrorGetTargetAtLevel(ZtErrorRef error, uint32_t level);
ZT_EXPORT uint32_t ZtErrorGetRowAtLevel(ZtErrorRef error, uint32_t level);
ZT_EXPORT uint32_t ZtErrorGetColumnAtLevel(ZtErrorRef error, uint32_t level);
