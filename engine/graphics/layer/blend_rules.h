// The per-pixel rules of the pixel blend functions as inline templates, indexed by function number,
// so that the function table, the row loops and the surface combiners each compile the rule into
// their own loop instead of calling through a pointer per pixel.
#pragma once

#include "engine/graphics/layer/blend_functions.h"

#include <algorithm>
#include <cstdint>

// Applies `op` to each of the three colour channels of s and d and packs the low bytes of the
// results; the alpha byte of the result is 0.
template <typename Op> constexpr uint32_t ZtPixelEachChannel(uint32_t s, uint32_t d, Op op)
{
    uint32_t result = 0;
    for (uint32_t shift = 0; shift < 24; shift += 8)
        result |= (static_cast<uint32_t>(op((s >> shift) & 0xffu, (d >> shift) & 0xffu)) & 0xffu) << shift;
    return result;
}

// Raster result of legacy function `kNumber` (0-2, 4-23) for the straight colours s and d, per colour
// channel, with alpha 255. The bitwise inks work on whole words: NOT x of a byte is 255 - x.
template <uint32_t kNumber> constexpr uint32_t ZtPixelLegacyRaster(uint32_t s, uint32_t d)
{
    constexpr uint32_t kOpaque = 0xff000000u;
    if constexpr (kNumber == 0)
        return kOpaque;
    else if constexpr (kNumber == 1)
        return (s & d) | kOpaque;
    else if constexpr (kNumber == 2)
        return (s & ~d) | kOpaque;
    else if constexpr (kNumber == 4)
        return (~s & d) | kOpaque;
    else if constexpr (kNumber == 5)
        return d | kOpaque;
    else if constexpr (kNumber == 6)
        return (s ^ d) | kOpaque;
    else if constexpr (kNumber == 7)
        return s | d | kOpaque;
    else if constexpr (kNumber == 8)
        return (~s & ~d) | kOpaque;
    else if constexpr (kNumber == 9)
        return (~s ^ d) | kOpaque;
    else if constexpr (kNumber == 10)
        return ~d | kOpaque;
    else if constexpr (kNumber == 11)
        return s | ~d | kOpaque;
    else if constexpr (kNumber == 12)
        return ~s | kOpaque;
    else if constexpr (kNumber == 13)
        return ~s | d | kOpaque;
    else if constexpr (kNumber == 14)
        return ~s | ~d | kOpaque;
    else if constexpr (kNumber == 15)
        return 0xffffffffu;
    else if constexpr (kNumber == 16)
        return ZtPixelEachChannel(s, d, [](uint32_t a, uint32_t b) { return (a + b) >> 1; }) | kOpaque;
    else if constexpr (kNumber == 17)
        return ZtPixelEachChannel(s, d, [](uint32_t a, uint32_t b) { return std::min(a + b, 255u); }) |
               kOpaque;
    else if constexpr (kNumber == 18)
        return ZtPixelEachChannel(s, d, [](uint32_t a, uint32_t b) { return a + b; }) | kOpaque;
    else if constexpr (kNumber == 19)
        return ZtPixelEachChannel(s, d, [](uint32_t a, uint32_t b) { return a - std::min(a, b); }) | kOpaque;
    else if constexpr (kNumber == 20)
        // Only the colour is compared with the key, so black counts as see-through at every alpha;
        // the alpha byte of an unpremultiplied word says nothing about the source's colour.
        return ((s & 0x00ffffffu) == (ZtPixelTransparentKey & 0x00ffffffu) ? d : s) | kOpaque;
    else if constexpr (kNumber == 21)
        return ZtPixelEachChannel(s, d, [](uint32_t a, uint32_t b) { return std::max(a, b); }) | kOpaque;
    else if constexpr (kNumber == 22)
        return ZtPixelEachChannel(s, d, [](uint32_t a, uint32_t b) { return a - b; }) | kOpaque;
    else {
        static_assert(kNumber == 23, "not a legacy blend function");
        return ZtPixelEachChannel(s, d, [](uint32_t a, uint32_t b) { return std::min(a, b); }) | kOpaque;
    }
}

// The legacy inks on premultiplied pixels: where only one pixel is present that pixel shows, and the
// raster result of the straight colours at full alpha covers the overlap Sa * Da.
template <uint32_t kNumber> constexpr uint32_t ZtPixelLegacyBlend(uint32_t destination, uint32_t source)
{
    const uint32_t sa = source >> 24;
    const uint32_t da = destination >> 24;
    // Unpremultiplying at alpha 255 changes no colour, so the formula runs for every pixel and the
    // two pixels that show alone are picked at the end, so the loops run without branches.
    const uint32_t s = ZtPixelUnpremultiply(source, sa);
    const uint32_t d = ZtPixelUnpremultiply(destination, da);
    const uint32_t r = ZtPixelLegacyRaster<kNumber>(s, d);
    const uint32_t k = ZtPixelDiv255(sa * da);
    const uint32_t blended =
        ZtPixelBilinear(destination, 255 - sa, source, 255 - da) + ZtPixelScaleByByte(r, k);
    return sa == 0 ? destination : da == 0 ? source : blended;
}

// Soft light in premultiplied form: with Cs = Sc / Sa and Cb = Dc / Da, the result is
// Cb - (1 - 2Cs) Cb (1 - Cb) for Cs <= 1/2, else Cb + (2Cs - 1)(D(Cb) - Cb) with
// D(Cb) = ((16Cb - 12)Cb + 4)Cb for Cb <= 1/4 and sqrt(Cb) above, scaled by Sa * Da. Every branch
// meets its neighbour, so the result has no jumps. Returned modulo 2^16, as the sum it enters is.
constexpr int32_t ZtPixelSoftLightTerm(int32_t sc, int32_t dc, int32_t sa, int32_t da)
{
    if (2 * sc <= sa) {
        if (da == 0) return 0;
        const int64_t bracket = int64_t{sa} * da - int64_t{sa - 2 * sc} * (da - dc);
        return static_cast<uint16_t>(bracket * dc / da);
    }
    if (4 * dc <= da) {
        if (da == 0) return 0;
        const int64_t da2 = int64_t{da} * da;
        const int64_t curve = 16 * int64_t{dc} * dc - 12 * int64_t{dc} * da + 3 * da2;
        const int64_t numerator = (int64_t{sa} * da2 + int64_t{2 * sc - sa} * curve) * dc;
        return static_cast<uint16_t>(numerator / da2);
    }
    const int32_t root = ZtPixelSquareRoot(static_cast<uint32_t>(da * dc));
    return static_cast<uint16_t>((2 * sc - sa) * (root - dc) + sa * dc);
}

// The term B of separable function `kNumber` (39-45 and 47) for one colour channel.
template <uint32_t kNumber>
constexpr int32_t ZtPixelSeparableTerm(int32_t sc, int32_t dc, int32_t sa, int32_t da)
{
    if constexpr (kNumber == 39)
        return 2 * dc < da ? 2 * sc * dc : sa * da - 2 * (da - dc) * (sa - sc);
    else if constexpr (kNumber == 40)
        return std::min(sc * da, dc * sa);
    else if constexpr (kNumber == 41)
        return std::max(sc * da, dc * sa);
    else if constexpr (kNumber == 42)
        return sc * da + dc * sa < sa * da
                   ? ZtPixelMulDivUnsigned(static_cast<uint32_t>(sa), static_cast<uint32_t>(dc * sa),
                                           static_cast<uint32_t>(sa - sc))
                   : sa * da;
    else if constexpr (kNumber == 43)
        return sc * da + dc * sa > sa * da
                   ? ZtPixelMulDiv(sc * da + dc * sa - sa * da, static_cast<uint32_t>(sa),
                                   static_cast<uint32_t>(sc))
                   : 0;
    else if constexpr (kNumber == 44)
        return 2 * sc < sa ? 2 * sc * dc : sa * da - 2 * (da - dc) * (sa - sc);
    else if constexpr (kNumber == 45)
        return ZtPixelSoftLightTerm(sc, dc, sa, da);
    else {
        static_assert(kNumber == 47, "not a separable blend function");
        return (da - dc) * sc + (sa - sc) * dc;
    }
}

// Separable blend inks (39-47). Each colour channel is div255(Sc (255 - Da) + Dc (255 - Sa) + B), one
// rounding, with the sum taken modulo 2^16; "blendDifference" (46) has its own colour formula. For an
// opaque destination Da is taken as 255 whatever the pixel holds, and the alpha byte is left 0.
template <uint32_t kNumber, bool kOpaqueDestination>
constexpr uint32_t ZtPixelSeparableBlend(uint32_t destination, uint32_t source)
{
    const int32_t sa = static_cast<int32_t>(source >> 24);
    const int32_t da = kOpaqueDestination ? 255 : static_cast<int32_t>(destination >> 24);
    uint32_t result =
        kOpaqueDestination ? 0 : ((static_cast<uint32_t>(sa + da) - ZtPixelDiv255(sa * da)) & 0xffu) << 24;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        const int32_t sc = static_cast<int32_t>((source >> shift) & 0xffu);
        const int32_t dc = static_cast<int32_t>((destination >> shift) & 0xffu);
        uint32_t c;
        if constexpr (kNumber == 46) {
            c = static_cast<uint32_t>(sc + dc) -
                2 * ZtPixelDiv255(static_cast<uint32_t>(std::min(sc * da, dc * sa)));
        } else {
            const int32_t sum =
                sc * (255 - da) + dc * (255 - sa) + ZtPixelSeparableTerm<kNumber>(sc, dc, sa, da);
            c = ZtPixelDiv255(static_cast<uint32_t>(sum) & 0xffffu);
        }
        result |= (c & 0xffu) << shift;
    }
    return result;
}

// Every byte Sc + div255(Dc * (255 - Sa)).
constexpr uint32_t ZtPixelSourceOverRule(uint32_t destination, uint32_t source)
{
    return source + ZtPixelScaleByByte(destination, 255 - (source >> 24));
}

// Pixel blend function `kNumber` (0-47) of a destination and a source pixel.
template <uint32_t kNumber> constexpr uint32_t ZtPixelBlend(uint32_t destination, uint32_t source)
{
    const uint32_t sa = source >> 24;
    const uint32_t da = destination >> 24;
    if constexpr (kNumber == 3 || kNumber == 27)
        return ZtPixelSourceOverRule(destination, source);
    else if constexpr (kNumber <= 23)
        return ZtPixelLegacyBlend<kNumber>(destination, source);
    else if constexpr (kNumber == 24)
        return 0;
    else if constexpr (kNumber == 25)
        return source;
    else if constexpr (kNumber == 26)
        return destination;
    else if constexpr (kNumber == 28)
        return destination + ZtPixelScaleByByte(source, 255 - da);
    else if constexpr (kNumber == 29)
        return ZtPixelScaleByByte(source, da);
    else if constexpr (kNumber == 30)
        return ZtPixelScaleByByte(destination, sa);
    else if constexpr (kNumber == 31)
        return ZtPixelScaleByByte(source, 255 - da);
    else if constexpr (kNumber == 32)
        return ZtPixelScaleByByte(destination, 255 - sa);
    else if constexpr (kNumber == 33)
        return ZtPixelBilinear(destination, 255 - sa, source, da);
    else if constexpr (kNumber == 34)
        return ZtPixelBilinear(source, 255 - da, destination, sa);
    else if constexpr (kNumber == 35)
        return ZtPixelBilinear(source, 255 - da, destination, 255 - sa);
    else if constexpr (kNumber == 36)
        return ZtPixelAddSaturate(source, destination);
    else if constexpr (kNumber == 37)
        return ZtPixelBilinear(source, 255 - da, destination, 255 - sa) +
               ZtPixelMultiply(source, destination);
    else if constexpr (kNumber == 38)
        return destination + ZtPixelMultiply(source, ~destination);
    else
        return ZtPixelSeparableBlend<kNumber, false>(destination, source);
}
