// Fuzzes the stack-file and relative path rules: the input's lines are the stack's file name, a
// "stackfiles" list (its lines up to an empty one), then a stack name and a path to resolve. A
// resolved path always ends with the given path less its "./" prefix.

#include <cstdint>
#include <cstdlib>

#include "engine/objects/stack.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

static ZtStringRef Part(ZtStringRef text, uint32_t& x_start, bool to_blank_line)
{
    uint32_t length = ZtStringGetLength(text), end = length;
    const char* separator = to_blank_line ? "\n\n" : "\n";
    ZtStringRef needle = ZtSTR(separator);
    if (!ZtStringFirstIndexOf(text, needle, x_start, kZtStringOptionCompareExact, end)) end = length;
    ZtStringRef part = nullptr;
    if (x_start > length || !ZtStringCopySubstring(text, ZtRangeMake(x_start, end - x_start), part))
        return nullptr;
    x_start = end + ZtStringGetLength(needle);
    return part;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384) return 0;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithNativeChars(data, uint32_t(size), text)) return 0;
    uint32_t start = 0;
    ZtStringRef file = Part(text, start, false);
    ZtStringRef list = Part(text, start, true);
    ZtStringRef name = Part(text, start, false);
    ZtStringRef path = Part(text, start, false);
    if (file != nullptr && list != nullptr && name != nullptr && path != nullptr) {
        ZtStack stack;
        stack.SetFileName(file);
        if (stack.ParseStackFiles(list)) {
            ZtStringRef found = nullptr;
            if (stack.GetStackFilePath(name, found)) s_sink = ZtStringGetLength(found);
            ZtValueRelease(found);
        }
        ZtStringRef resolved = nullptr;
        if (stack.ResolveRelativePath(path, resolved)) {
            uint32_t skip =
                ZtStringGetLength(path) >= 2 && ZtStringGetCharAtIndex(path, 0) == '.' &&
                        (ZtStringGetCharAtIndex(path, 1) == '/' || ZtStringGetCharAtIndex(path, 1) == '\\')
                    ? 2
                    : 0;
            if (ZtStringGetLength(resolved) < ZtStringGetLength(path) - skip) std::abort();
            s_sink = ZtStringGetLength(resolved);
        }
        ZtValueRelease(resolved);
    }
    ZtValueRelease(file);
    ZtValueRelease(list);
    ZtValueRelease(name);
    ZtValueRelease(path);
    ZtValueRelease(text);
    if (ZtErrorIsPending()) std::abort();
    return 0;
}
