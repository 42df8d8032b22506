// Fuzzes the reader of the bitmap effects block of object records: any bytes read as a block into an
// object that already holds effects; what reads is written back and must read again to the same
// record, and a failed read must leave the object's effects alone.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/render/bitmap_effects_stream.h"
#include "tests/support/object_stream_doubles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZtBitmapEffects t_previous{};
    t_previous.mask = 1;
    ZtBitmapEffectInitDefaults(t_previous.effects[0], kZtBitmapEffectKindDropShadow);
    ZtBitmapEffectsRef t_effects = nullptr;
    if (!ZtBitmapEffectsAssign(t_effects, &t_previous)) return 0;
    ZtBitmapEffectsRef t_before = t_effects;

    ZtTestObjectInputStream t_in(data, size);
    if (ZtBitmapEffectsRead(t_effects, t_in) != 0) {
        if (t_effects != t_before || std::memcmp(t_effects, &t_previous, sizeof(t_previous)) != 0)
            std::abort();
    } else {
        ZtTestObjectOutputStream t_out;
        if (ZtBitmapEffectsWrite(t_effects, t_out) != 0) std::abort();
        if (t_out.Bytes().size() != ZtBitmapEffectsGetStreamSize(t_effects)) std::abort();
        ZtBitmapEffectsRef t_again = nullptr;
        ZtTestObjectInputStream t_reread(t_out.Bytes().data(), t_out.Bytes().size());
        if (ZtBitmapEffectsRead(t_again, t_reread) != 0 || t_again->mask != t_effects->mask) std::abort();
        ZtTestObjectOutputStream t_out_again;
        if (ZtBitmapEffectsWrite(t_again, t_out_again) != 0 || t_out_again.Bytes() != t_out.Bytes())
            std::abort();
        ZtBitmapEffectsClear(t_again);
    }
    ZtBitmapEffectsClear(t_effects);
    return 0;
}
