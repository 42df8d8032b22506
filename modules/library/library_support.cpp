// The standard library bindings' shared helpers.

#include "modules/library/library_support.h"

namespace zt_library {

// Wraps foundation calls so that bindings can report failure and store results in one line. Throw
// and ThrowOutOfRange return false whatever happens, which lets a caller return their result
// directly, and the resolvers use this when a range can't be resolved.
bool Throw(const char* message)
{
    ZtStringRef reason = nullptr;
    if (!ZtStringCreateWithCString(message, reason)) return false;
    ZtErrorThrowGeneric(reason);
    ZtValueRelease(reason);
    return false;
}

bool ThrowOutOfRange()
{
    return Throw("chunk index out of range");
}

void StoreValue(ZtValueRef& x_target, ZtValueRef value)
{
    // A null target has nothing to compare, so it goes straight to the store below.
    if (x_target != nullptr && ZtValueIsEqualTo(x_target, value)) {
        ZtValueRelease(value);
        return;
    }
    ZtValueRelease(x_target);
    x_target = value;
}

bool ResolveCodeunits(ZtStringRef string, int32_t first, int32_t last, ZtRange& r_units)
{
    if (!ZtChunkResolveCodeunitRange(string, nullptr, first, last, true, false, false, r_units.offset,
                                     r_units.length))
        return ThrowOutOfRange();
    return true;
}

// Works in two steps: the range is resolved in characters, then mapped to the code units those
// characters cover, since one character may span several units. A failed mapping returns false
// without adding the chunk error.
bool ResolveChars(ZtStringRef string, int32_t first, int32_t last, ZtRange& r_units)
{
    ZtRange chars{0, 0};
    if (!ZtChunkResolveCharacterRange(string, nullptr, first, last, true, false, false, chars.offset,
                                      chars.length))
        return ThrowOutOfRange();
    return ZtStringMapGraphemeIndices(string, chars, r_units);
}

bool ResolveBytes(ZtDataRef data, int32_t first, int32_t last, ZtRange& r_bytes)
{
    if (!ZtChunkResolveByteRange(data, nullptr, first, last, true, false, false, r_bytes.offset,
                                 r_bytes.length))
        return ThrowOutOfRange();
    return true;
}

bool ResolveElements(ZtProperListRef list, int32_t first, int32_t last, ZtRange& r_elements)
{
    if (!ZtChunkResolveElementRange(list, nullptr, first, last, true, false, false, r_elements.offset,
                                    r_elements.length))
        return ThrowOutOfRange();
    return true;
}

} // namespace zt_library
