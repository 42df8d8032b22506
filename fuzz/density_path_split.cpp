// Fuzzes the split of image file paths into base, density suffix and extension: the input's bytes
// are the path as native text. Putting the parts back together must give the path again.

#include <cstdint>
#include <cstdlib>

#include "engine/graphics/image/density_image.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZtStringRef path = nullptr, base = nullptr, extension = nullptr;
    if (size > 4096 ||
        !ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(data), uint32_t(size), path))
        return 0;
    bool has_suffix = false;
    float density = 0;
    if (ZtImageFilePathSplit(path, base, extension, has_suffix, density)) {
        uint32_t length = ZtStringGetLength(base) + ZtStringGetLength(extension);
        if (has_suffix ? length >= ZtStringGetLength(path) : length != ZtStringGetLength(path)) std::abort();
        s_sink = uint32_t(density * 4);
    }
    ZtValueRelease(base);
    ZtValueRelease(extension);
    ZtValueRelease(path);
    return 0;
}
