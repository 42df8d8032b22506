// The bitmap effects block of an object record. Integers are big-endian; the effects follow one
// another in the order drop shadow, outer glow, inner shadow, inner glow, colour overlay:
//   length u16 (the whole block), set word u16,
//   a shadow: colour u32, settings u32 (blend 28-31, filter 25-27, size 17-24, spread 9-16,
//             angle 0-8), distance << 1 | knockout u16;
//   a glow:   colour u32, settings u32 (blend, filter, size, spread as above, range 1-8, source 0);
//   the overlay: colour u32, blend << 4 u8.
// The readers and writers work over any object stream with the typed operations ReadUInt8/16/32 and
// Read (none, count) to skip, or WriteUInt8/16/32, each answering 0 on success.
#pragma once

#include <cstdint>

#include "engine/graphics/render/bitmap_effects.h"

// File order of the kinds.
inline constexpr ZtBitmapEffectKind kZtBitmapEffectsFileOrder[kZtBitmapEffectKindCount] = {
    kZtBitmapEffectKindDropShadow, kZtBitmapEffectKindOuterGlow, kZtBitmapEffectKindInnerShadow,
    kZtBitmapEffectKindInnerGlow, kZtBitmapEffectKindColorOverlay};

// The block's size in bytes: 4, 10 per shadow, 8 per glow, 5 for the overlay.
uint32_t ZtBitmapEffectsGetStreamSize(const ZtBitmapEffects* effects);

// The settings word as the file packs it, and back.
uint32_t ZtBitmapEffectPackShadowSettings(const ZtBitmapEffect& effect);
uint32_t ZtBitmapEffectPackGlowSettings(const ZtBitmapEffect& effect);
void ZtBitmapEffectUnpackShadowSettings(ZtBitmapEffect& x_effect, uint32_t packed);
void ZtBitmapEffectUnpackGlowSettings(ZtBitmapEffect& x_effect, uint32_t packed);

enum : uint32_t
{
    kZtBitmapEffectsStreamOk = 0,
    kZtBitmapEffectsStreamError = 2,
};

template <typename OutputStream>
uint32_t ZtBitmapEffectsWriteShadow(const ZtBitmapEffect& effect, OutputStream& stream)
{
    uint32_t t_status = stream.WriteUInt32(effect.color);
    if (t_status == 0) t_status = stream.WriteUInt32(ZtBitmapEffectPackShadowSettings(effect));
    if (t_status == 0)
        t_status = stream.WriteUInt16(uint16_t(((effect.distance & 0x7FFF) << 1) | (effect.knockout & 1)));
    return t_status;
}

template <typename OutputStream>
uint32_t ZtBitmapEffectsWriteGlow(const ZtBitmapEffect& effect, OutputStream& stream)
{
    uint32_t t_status = stream.WriteUInt32(effect.color);
    if (t_status == 0) t_status = stream.WriteUInt32(ZtBitmapEffectPackGlowSettings(effect));
    return t_status;
}

template <typename OutputStream>
uint32_t ZtBitmapEffectsWrite(const ZtBitmapEffects* effects, OutputStream& stream)
{
    uint32_t t_status = stream.WriteUInt16(uint16_t(ZtBitmapEffectsGetStreamSize(effects)));
    if (t_status == 0) t_status = stream.WriteUInt16(uint16_t(effects->mask));
    for (ZtBitmapEffectKind t_kind : kZtBitmapEffectsFileOrder) {
        if (t_status != 0) break;
        if ((effects->mask & (1u << t_kind)) == 0) continue;
        const ZtBitmapEffect& t_effect = effects->effects[t_kind];
        switch (t_kind) {
        case kZtBitmapEffectKindDropShadow:
        case kZtBitmapEffectKindInnerShadow:
            t_status = ZtBitmapEffectsWriteShadow(t_effect, stream);
            break;
        case kZtBitmapEffectKindOuterGlow:
        case kZtBitmapEffectKindInnerGlow:
            t_status = ZtBitmapEffectsWriteGlow(t_effect, stream);
            break;
        default:
            t_status = stream.WriteUInt32(t_effect.color);
            if (t_status == 0) t_status = stream.WriteUInt8(uint8_t(ZtBitmapEffectGetBlend(t_effect) << 4));
            break;
        }
    }
    return t_status;
}

template <typename InputStream>
uint32_t ZtBitmapEffectsReadShadow(ZtBitmapEffect& r_effect, InputStream& stream)
{
    uint32_t t_packed = 0;
    uint16_t t_distance = 0;
    uint32_t t_status = stream.ReadUInt32(r_effect.color);
    if (t_status == 0) t_status = stream.ReadUInt32(t_packed);
    if (t_status == 0) t_status = stream.ReadUInt16(t_distance);
    if (t_status != 0) return t_status;
    ZtBitmapEffectUnpackShadowSettings(r_effect, t_packed);
    r_effect.distance = uint32_t(t_distance) >> 1;
    r_effect.knockout = t_distance & 1;
    return 0;
}

template <typename InputStream>
uint32_t ZtBitmapEffectsReadGlow(ZtBitmapEffect& r_effect, InputStream& stream)
{
    uint32_t t_packed = 0;
    uint32_t t_status = stream.ReadUInt32(r_effect.color);
    if (t_status == 0) t_status = stream.ReadUInt32(t_packed);
    if (t_status == 0) ZtBitmapEffectUnpackGlowSettings(r_effect, t_packed);
    return t_status;
}

template <typename InputStream>
uint32_t ZtBitmapEffectsReadOverlay(ZtBitmapEffect& r_effect, InputStream& stream)
{
    uint8_t t_blend = 0;
    uint32_t t_status = stream.ReadUInt32(r_effect.color);
    if (t_status == 0) t_status = stream.ReadUInt8(t_blend);
    if (t_status == 0) ZtBitmapEffectSetBlend(r_effect, uint32_t(t_blend) >> 4);
    return t_status;
}

// Reads a block into a working record and, when all of it reads, makes a copy of it the object's
// (even with no effect in it). A length below what the set word names is a broken block: it fails with
// 2, as any read error does, and the object keeps its effects.
template <typename InputStream>
uint32_t ZtBitmapEffectsRead(ZtBitmapEffectsRef& x_effects, InputStream& stream)
{
    ZtBitmapEffectsRef t_working = nullptr;
    if (!ZtMemoryNew(t_working)) return kZtBitmapEffectsStreamError;
    uint16_t t_length = 0, t_mask = 0;
    uint32_t t_status = stream.ReadUInt16(t_length);
    if (t_status == 0) t_status = stream.ReadUInt16(t_mask);
    // Only the five kinds have bits; the others cannot be written back.
    t_working->mask = t_mask & 0x1F;
    uint32_t t_taken = 0;
    for (ZtBitmapEffectKind t_kind : kZtBitmapEffectsFileOrder) {
        if (t_status != 0) break;
        if ((t_working->mask & (1u << t_kind)) == 0) continue;
        ZtBitmapEffect& t_effect = t_working->effects[t_kind];
        switch (t_kind) {
        case kZtBitmapEffectKindDropShadow:
        case kZtBitmapEffectKindInnerShadow:
            t_status = ZtBitmapEffectsReadShadow(t_effect, stream);
            t_taken += 10;
            break;
        case kZtBitmapEffectKindOuterGlow:
        case kZtBitmapEffectKindInnerGlow:
            t_status = ZtBitmapEffectsReadGlow(t_effect, stream);
            t_taken += 8;
            break;
        default:
            t_status = ZtBitmapEffectsReadOverlay(t_effect, stream);
            t_taken += 5;
            break;
        }
    }
    if (t_status == 0) {
        if (uint32_t(t_length) < 4 + t_taken)
            t_status = kZtBitmapEffectsStreamError;
        else if (uint32_t(t_length) > 4 + t_taken)
            t_status = stream.Read(nullptr, uint32_t(t_length) - 4 - t_taken);
    }
    if (t_status == 0 && !ZtBitmapEffectsAssign(x_effects, t_working)) t_status = kZtBitmapEffectsStreamError;
    ZtBitmapEffectsFree(t_working);
    return t_status;
}
