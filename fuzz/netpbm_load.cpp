// Fuzzes the NetPBM reader: the input decoded as an image, then imported with itself as the mask.

#include <cstdint>
#include <cstdlib>

#include "engine/controls/compressed_bitmap.h"
#include "engine/graphics/codecs/image_limits.h"
#include "engine/graphics/codecs/xwd_netpbm_codecs.h"

// Takes the input through two paths, the bare decoder and then the stream import, each over fresh
// memory readers. One pixel of a decoded bitmap goes to the volatile sink, so the result is really
// read.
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
    ZtImageBitmap* bitmap = nullptr;
    if (stream != nullptr && ZtNetPbmReadBitmap(stream, bitmap)) s_sink = bitmap->pixels[0];
    ZtImageBitmapDestroy(bitmap);
    ZtFileClose(stream);

    // Image and mask get a reader each, so reading one does not move the position of the other.
    ZtSystemFileHandle* image = ZtFileCreateMemoryReader(data, size);
    ZtSystemFileHandle* mask = ZtFileCreateMemoryReader(data, size);
    int16_t hot[2];
    ZtStringRef name = nullptr;
    ZtCompressedBitmap* record = nullptr;
    // Reset so the cleanup below cannot be handed the bitmap destroyed above if the import leaves
    // the pointer alone.
    bitmap = nullptr;
    if (image != nullptr && mask != nullptr &&
        ZtImageImportFromStream(image, mask, hot, name, record, bitmap) && bitmap != nullptr)
        s_sink = bitmap->pixels[0];
    ZtValueRelease(name);
    ZtImageBitmapDestroy(bitmap);
    ZtCompressedBitmapFree(record);
    ZtFileClose(mask);
    ZtFileClose(image);
    return 0;
}
