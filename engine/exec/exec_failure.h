// How exec operations end when the foundation fails under them: the status becomes 0 with no entry in
// the error list, and the foundation's pending error is dropped so that it is not taken for a later
// failure.
#pragma once

#include "engine/script/exec_context.h"

inline void ZtExecFailWithoutError(ZtExecContext& context)
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    context.SetStatus(kZtExecStatusError);
}

// Throws the code after dropping any pending foundation error.
inline void ZtExecFailWithError(ZtExecContext& context, uint32_t code, ZtValueRef hint = nullptr)
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    context.Throw(code, hint);
}
