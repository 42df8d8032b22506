// Fuzzes pixel representations: the input's first bytes give the width, height, pixel format and
// premultiplied flag, the rest the pixels; the frame is locked as a bitmap and as an image.

#include <cstdint>
#include <cstdlib>

#include "engine/graphics/image/image_rep.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 65536) return 0;
    ZtDataRef pixels = nullptr;
    if (!ZtDataCreateWithBytes(data + 4, uint32_t(size - 4), pixels)) return 0;
    ZtImageRep* rep = nullptr;
    if (ZtImageRepCreateWithPixels(pixels, data[0] % 64 + 1u, data[1] % 64 + 1u, data[2] % 5, data[3] & 1,
                                   rep)) {
        ZtImageBitmap* bitmap = nullptr;
        if (rep->LockBitmapFrame(0, 1.0, bitmap)) {
            s_sink = bitmap->pixels[0];
            rep->UnlockBitmapFrame(0, bitmap);
        }
        ZtGImageFrame frame = {};
        if (rep->LockImageFrame(0, 1.0, frame)) {
            s_sink = ZtGImageGetWidth(frame.image);
            rep->UnlockImageFrame(0, frame);
        }
        rep->Release();
    }
    ZtValueRelease(pixels);
    return 0;
}
