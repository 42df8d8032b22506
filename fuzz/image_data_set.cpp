// Fuzzes the image data setters over arbitrary bytes and image sizes: the first two bytes give the
// image's width and height (0 to 255, so images without width or height are among them), the
// third chooses the pixel, mask or alpha form and whether the image has content first; the rest is
// the data. The data read back has the size of the image.

#include <cstdint>
#include <cstdlib>

#include "engine/controls/image.h"
#include "engine/script/exec_context.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 65536) return 0;
    const uint32_t properties[] = {507, 508, 506}; // imagedata, maskdata, alphadata
    uint32_t property = properties[data[2] % 3];
    ZtImage image;
    image.SetRect(ZtRectangle{0, 0, data[0], data[1]});
    ZtDataRef bytes = nullptr;
    if (!ZtDataCreateWithBytes(data + 3, uint32_t(size - 3), bytes)) std::abort();
    ZtExecValue value = ZtExecValueMakeNone();
    value.type = kZtExecValueTypeDataRef;
    value.dataref_value = bytes;
    ZtExecContext context;
    // Twice when asked: the second set writes into the content the first one made.
    for (int i = 0; i < ((data[2] & 4) != 0 ? 2 : 1); i++)
        image.SetProperty(context, 0, property, nullptr, false, value);
    ZtValueRelease(bytes);
    ZtExecValue read = ZtExecValueMakeNone();
    if (image.GetProperty(context, 0, property, nullptr, false, read)) {
        uint32_t width, height;
        image.GetGeometry(width, height);
        size_t expected = size_t(width) * height * (property == 507 ? 4 : 1);
        if (read.type != kZtExecValueTypeDataRef || ZtDataGetLength(read.dataref_value) != expected) std::abort();
        ZtExecValueRelease(read);
    }
    return 0;
}
