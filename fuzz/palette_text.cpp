// Fuzzes palettes read from text: the input's bytes as native text, one colour per line, and the
// palette then used to map a small bitmap with error diffusion.

#include <cstdint>
#include <cstdlib>

#include "engine/graphics/codecs/palette.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithNativeChars(data, uint32_t(size), text)) return 0;
    uint32_t count = 0;
    ZtColor* palette = nullptr;
    if (ZtPaletteParseText(text, count, palette) && count <= 256) {
        ZtImageBitmap* bitmap = nullptr;
        if (ZtImageBitmapCreate(4, 4, bitmap)) {
            for (uint32_t i = 0; i < 16; i++)
                bitmap->pixels[i] = 0xFF000000 | i * 0x0F0F0F;
            ZtImageIndexed* indexed = nullptr;
            if (ZtPaletteMapBitmap(bitmap, palette, count, true, true, indexed)) s_sink = indexed->indexes[5];
            ZtImageIndexedDestroy(indexed);
            ZtImageBitmapDestroy(bitmap);
        }
    }
    ZtMemoryDeleteArray(palette);
    ZtValueRelease(text);
    return 0;
}
