// Fuzzes recognition and import: the input's bytes sniffed, then imported as a frame bitmap or a
// compressed record through the loader of their format.

#include <cstdint>
#include <cstdlib>

#include "engine/controls/compressed_bitmap.h"
#include "engine/graphics/codecs/image_limits.h"
#include "engine/graphics/codecs/image_loader.h"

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
    if (stream == nullptr) return 0;
    uint32_t width = 0, height = 0;
    if (ZtImageDetectMetafile(stream, width, height)) s_sink = width + height;
    ZtFileSeekFromStart(stream, 0);
    int16_t hot_spot[2] = {0, 0};
    ZtStringRef name = nullptr;
    ZtCompressedBitmap* record = nullptr;
    ZtImageBitmap* bitmap = nullptr;
    if (ZtImageImportFromStream(stream, nullptr, hot_spot, name, record, bitmap))
        s_sink = record != nullptr ? record->size : bitmap->width;
    ZtCompressedBitmapFree(record);
    ZtImageBitmapDestroy(bitmap);
    ZtValueRelease(name);
    ZtFileClose(stream);
    return 0;
}
