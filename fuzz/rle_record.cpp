// Fuzzes the run-length decoder: the input's first bytes give a kind-0 record's width, height and
// colour count, the rest is split into its coded data, mask and planes, and the record is decoded.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/controls/compressed_bitmap.h"
#include "engine/graphics/codecs/image_limits.h"
#include "engine/graphics/codecs/rle_codec.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    g_imageDecodePixelLimit = 1 << 16;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5) return 0;
    ZtCompressedBitmap record = {};
    ZtColor colours[256] = {};
    uint8_t* planes[8] = {};
    uint32_t plane_sizes[8] = {};
    record.width = data[0] + 1u;
    record.height = data[1] + 1u;
    record.color_count = data[2] == 255 ? 256 : data[2];
    record.depth = record.color_count == 0 ? 32 : 8;
    record.colors = colours;
    // The rest in equal parts: data, mask (when byte 3 is odd), then one part per plane.
    const uint8_t* rest = data + 5;
    size_t left = size - 5;
    uint32_t parts = 1 + (data[3] & 1) + (record.color_count <= 8 ? record.color_count : 0);
    size_t part = left / parts;
    record.data = const_cast<uint8_t*>(rest);
    record.size = uint32_t(part);
    if (data[3] & 1) {
        record.mask = const_cast<uint8_t*>(rest + part);
        record.mask_size = uint32_t(part);
    }
    if (record.color_count >= 1 && record.color_count <= 8) {
        for (uint32_t i = 0; i < record.color_count; i++) {
            planes[i] = const_cast<uint8_t*>(rest + part * (parts - record.color_count + i));
            plane_sizes[i] = uint32_t(part);
        }
        record.planes = planes;
        record.plane_sizes = plane_sizes;
    }
    ZtImageBitmap* bitmap = nullptr;
    if (ZtCompressedBitmapDecodeRle(&record, bitmap)) s_sink = bitmap->pixels[0];
    ZtImageBitmapDestroy(bitmap);
    return 0;
}
