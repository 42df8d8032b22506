// Sizes and packed settings of the bitmap effects block.

#include "engine/graphics/render/bitmap_effects_stream.h"

namespace {

// Leaves bits 0 to 8 clear for the caller to OR in the shadow's angle or the glow's range and
// source.
uint32_t ZtBitmapEffectPackCommon(const ZtBitmapEffect& effect)
{
    return (ZtBitmapEffectGetBlend(effect) << 28) | (ZtBitmapEffectGetFilter(effect) << 25) |
           (ZtBitmapEffectGetSize(effect) << 17) | (ZtBitmapEffectGetSpread(effect) << 9);
}

void ZtBitmapEffectUnpackCommon(ZtBitmapEffect& x_effect, uint32_t packed)
{
    // No mask is needed: shifting 32 bits right by 28 leaves just the four blend bits.
    ZtBitmapEffectSetBlend(x_effect, packed >> 28);
    ZtBitmapEffectSetFilter(x_effect, (packed >> 25) & 0x7);
    ZtBitmapEffectSetSize(x_effect, (packed >> 17) & 0xFF);
    ZtBitmapEffectSetSpread(x_effect, (packed >> 9) & 0xFF);
}

} // namespace

uint32_t ZtBitmapEffectsGetStreamSize(const ZtBitmapEffects* effects)
{
    // Indexed by kind, not by file order, so both shadows come first. Drop shadow plus overlay
    // gives 4 + 10 + 5 = 19.
    static const uint32_t kSizes[kZtBitmapEffectKindCount] = {10, 10, 8, 8, 5};
    uint32_t t_size = 4;
    // Null counts as a block with no effects: the length and set words alone.
    if (effects == nullptr) return t_size;
    for (uint32_t t_kind = 0; t_kind < kZtBitmapEffectKindCount; t_kind++)
        if (effects->mask & (1u << t_kind)) t_size += kSizes[t_kind];
    return t_size;
}

uint32_t ZtBitmapEffectPackShadowSettings(const ZtBitmapEffect& effect)
{
    // Blend 1, filter 2, size 5, spread 0 and angle 60 pack to 0x140A003C. An angle above 511
    // would spill into the spread.
    return ZtBitmapEffectPackCommon(effect) | ZtBitmapEffectGetAngle(effect);
}

uint32_t ZtBitmapEffectPackGlowSettings(const ZtBitmapEffect& effect)
{
    return ZtBitmapEffectPackCommon(effect) | (ZtBitmapEffectGetRange(effect) << 1) |
           ZtBitmapEffectGetSource(effect);
}

void ZtBitmapEffectUnpackShadowSettings(ZtBitmapEffect& x_effect, uint32_t packed)
{
    ZtBitmapEffectUnpackCommon(x_effect, packed);
    ZtBitmapEffectSetAngle(x_effect, packed & 0x1FF);
}

void ZtBitmapEffectUnpackGlowSettings(ZtBitmapEffect& x_effect, uint32_t packed)
{
    ZtBitmapEffectUnpackCommon(x_effect, packed);
    // Range sits above the source bit, so it is shifted down before masking.
    ZtBitmapEffectSetRange(x_effect, (packed >> 1) & 0xFF);
    ZtBitmapEffectSetSource(x_effect, packed & 1);
}
