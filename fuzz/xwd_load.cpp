// Fuzzes the XWD loader: the input's bytes read as an X Window dump, header and frame decoded.

#include <cstdint>
#include <cstdlib>

#include "engine/graphics/codecs/image_limits.h"
#include "engine/graphics/codecs/xwd_netpbm_codecs.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    g_imageDecodePixelLimit = 1 << 20;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZtSystemFileHandle* stream = ZtFileCreateMemoryReader(data, size);
    ZtImageLoader* loader = nullptr;
    if (stream != nullptr && ZtXwdLoaderCreate(stream, loader)) {
        ZtBitmapFrame* frames = nullptr;
        uint32_t count = 0;
        if (loader->TakeFrames(frames, count) && count != 0) s_sink = frames[0].bitmap->pixels[0];
        ZtImageFramesFree(frames, count);
        delete loader;
    }
    ZtFileClose(stream);
    return 0;
}
