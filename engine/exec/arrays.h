// The Arrays module of the exec library, as far as the operators use it: the array type test and
// key membership.
#pragma once

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// Whether the value is an array with at least one element; and the negation.
void ZtArraysEvalIsAnArray(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtArraysEvalIsNotAnArray(ZtExecContext& context, ZtValueRef value, bool& r_result);
// Whether the array has the key (compared under the context's case sensitivity); and the negation.
void ZtArraysEvalIsAmongTheKeysOf(ZtExecContext& context, ZtNameRef key, ZtArrayRef array, bool& r_result);
void ZtArraysEvalIsNotAmongTheKeysOf(ZtExecContext& context, ZtNameRef key, ZtArrayRef array, bool& r_result);
