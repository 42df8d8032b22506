// What the standard library bindings share: the generic error they throw, value-semantics stores
// into in-out targets, and index resolution in strict mode.
#pragma once

#include "foundation/include/zt_foundation.h"

namespace zt_library {

// Throws the generic error with `message` as its reason; false.
bool Throw(const char* message);
// The chunk error of every index or range that names nothing.
bool ThrowOutOfRange();

// Stores `value` (consumed) into the in-out target when it differs from the target's value,
// releasing the old one; an equal value is released and the target kept.
void StoreValue(ZtValueRef& x_target, ZtValueRef value);
template <typename T> void Store(T& x_target, T value)
{
    ZtValueRef target = x_target;
    StoreValue(target, value);
    x_target = static_cast<T>(target);
}

// The code units of the strict 1-based range (first, last) of `string`, or false with the chunk
// error thrown. A range with last < first - 1 inside the text is empty.
bool ResolveCodeunits(ZtStringRef string, int32_t first, int32_t last, ZtRange& r_units);
bool ResolveChars(ZtStringRef string, int32_t first, int32_t last, ZtRange& r_units);
bool ResolveBytes(ZtDataRef data, int32_t first, int32_t last, ZtRange& r_bytes);
bool ResolveElements(ZtProperListRef list, int32_t first, int32_t last, ZtRange& r_elements);

} // namespace zt_library
