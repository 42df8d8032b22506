// Fuzzes the "stackfiles" text of a stack: the lines are parsed into entries, formatted again, and
// the formatted text must parse to the same text.

#include <cstdint>
#include <cstdlib>

#include "engine/objects/stack.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(data), uint32_t(size), text))
        std::abort();
    ZtStack stack;
    ZtStringRef first = nullptr, second = nullptr;
    if (!stack.ParseStackFiles(text) || !stack.FormatStackFiles(first)) std::abort();
    if (!stack.ParseStackFiles(first) || !stack.FormatStackFiles(second)) std::abort();
    if (!ZtStringIsEqualTo(first, second, kZtStringOptionCompareExact)) std::abort();
    ZtValueRelease(second);
    ZtValueRelease(first);
    ZtValueRelease(text);
    return 0;
}
