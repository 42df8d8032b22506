// Per-pixel arithmetic of the inks: one blend function per ink that has a per-pixel rule, combining a
// premultiplied 0xAARRGGBB destination pixel with a premultiplied source pixel, plus the byte and
// lane helpers that these functions and the surface combiners are built from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// (destination pixel, source pixel) -> result pixel. The destination comes first.
using ZtPixelBlendFunction = uint32_t (*)(uint32_t destination, uint32_t source);

// Number of pixel blend functions. Function number = ink for inks 0-15 and ink - 2 for inks 18-49;
// inks 16 ("srcBic") and 17 ("notSrcBic") have no function of their own.
constexpr uint32_t kZtPixelBlendFunctionCount = 48;

// Function number of `ZtPixelSourceOver`, which also serves as the fallback for unknown numbers.
constexpr uint32_t kZtPixelBlendSourceOver = 27;

// The blend functions by number. Entries 3 and 27 are both `ZtPixelSourceOver`.
extern const ZtPixelBlendFunction ZtPixelBlendFunctions[kZtPixelBlendFunctionCount];

// Entry i is sqrt(i) * 2048 rounded to nearest.
extern const std::array<uint16_t, 1024> ZtPixelSquareRootTable;

// The colour that the "transparent" ink treats as see-through: black.
inline constexpr uint32_t ZtPixelTransparentKey = 0;

// Every byte Sc + div255(Dc * (255 - Sa)), alpha included.
uint32_t ZtPixelSourceOver(uint32_t destination, uint32_t source);

// The integer square root of a 16-bit value (the bits above are ignored): floor(sqrt(x)), so exact
// for every square, 255 for 65025 and 1 for 3.
uint16_t ZtPixelSquareRoot(uint32_t value);

// Row form of the blend functions, for a rasterizer that composites a span at a time. Each of the
// `count` destination pixels becomes ZtPixelBlendFunctions[function](destination, source). When
// `coverage` is not null its byte mixes the result with the old destination: 255 stores the blended
// pixel unchanged, 0 leaves the destination as it was, and between them each byte becomes
// div255(r * coverage + D * (255 - coverage)). A function number past the table blends source over.
// The blend rule is chosen once per call, not per pixel.
void ZtPixelBlendRow(uint32_t function, uint32_t* destination, const uint32_t* source, size_t count,
                     const uint8_t* coverage);

// x / 255 rounded to nearest for 0 <= x <= 65025; the division every byte product here goes through.
constexpr uint32_t ZtPixelDiv255(uint32_t x)
{
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Two channels travel in one word as 16-bit lanes, so one multiplication by a byte scales both.
// Channels 0 and 2 are the low lanes, channel 1 and alpha the high lanes.
constexpr uint32_t ZtPixelLowLanes(uint32_t pixel)
{
    return pixel & 0x00ff00ffu;
}

constexpr uint32_t ZtPixelHighLanes(uint32_t pixel)
{
    return (pixel >> 8) & 0x00ff00ffu;
}

// Products of channels 0 and of channels 2 of two pixels, in the two low lanes.
constexpr uint32_t ZtPixelMultiplyLowLanes(uint32_t x, uint32_t y)
{
    return (x & 0xffu) * (y & 0xffu) | (((x >> 16) & 0xffu) * ((y >> 16) & 0xffu)) << 16;
}

// Products of channels 1 and of the alphas of two pixels, in the two high lanes.
constexpr uint32_t ZtPixelMultiplyHighLanes(uint32_t x, uint32_t y)
{
    return ((x >> 8) & 0xffu) * ((y >> 8) & 0xffu) | ((x >> 24) * (y >> 24)) << 16;
}

// Divides each 16-bit lane product by 255 with rounding and packs the four bytes back into a pixel.
constexpr uint32_t ZtPixelDiv255Lanes(uint32_t low, uint32_t high)
{
    const uint32_t t = low + 0x00800080u;
    const uint32_t u = high + 0x00800080u;
    return (((t + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu) |
           ((u + ((u >> 8) & 0x00ff00ffu)) & 0xff00ff00u);
}

// Each byte div255(c * a).
constexpr uint32_t ZtPixelScaleByByte(uint32_t pixel, uint32_t a)
{
    return ZtPixelDiv255Lanes(ZtPixelLowLanes(pixel) * a, ZtPixelHighLanes(pixel) * a);
}

constexpr uint32_t ZtPixelAdd(uint32_t x, uint32_t y)
{
    return x + y;
}

// Each byte div255(x * y).
constexpr uint32_t ZtPixelMultiply(uint32_t x, uint32_t y)
{
    return ZtPixelDiv255Lanes(ZtPixelMultiplyLowLanes(x, y), ZtPixelMultiplyHighLanes(x, y));
}

constexpr uint32_t ZtPixelScaleAdd(uint32_t x, uint32_t a, uint32_t y)
{
    return ZtPixelScaleByByte(x, a) + y;
}

// Each byte div255(x * a + y * b), rounded once. Every lane sum must stay within 65025, which holds
// whenever a + b <= 255 and, for the legacy inks' terms, for every validly premultiplied pair.
constexpr uint32_t ZtPixelBilinear(uint32_t x, uint32_t a, uint32_t y, uint32_t b)
{
    return ZtPixelDiv255Lanes(ZtPixelLowLanes(x) * a + ZtPixelLowLanes(y) * b,
                              ZtPixelHighLanes(x) * a + ZtPixelHighLanes(y) * b);
}

// Each byte min(x + y, 255).
constexpr uint32_t ZtPixelAddSaturate(uint32_t x, uint32_t y)
{
    uint32_t low = ZtPixelLowLanes(x) + ZtPixelLowLanes(y);
    uint32_t high = ZtPixelHighLanes(x) + ZtPixelHighLanes(y);
    // A lane that reached 256 has bit 8 set; turn that into 0xff in the lane.
    low |= 0x01000100u - ((low >> 8) & 0x00010001u);
    high |= 0x01000100u - ((high >> 8) & 0x00010001u);
    return (low & 0x00ff00ffu) | ((high & 0x00ff00ffu) << 8);
}

// ceil(2^24 / a) for every alpha a: multiplying by it and shifting right by 24 divides every
// c * 255 (c a byte) by a exactly, rounding down, because c * 255 * (ceil(2^24 / a) * a - 2^24)
// stays below 2^24. A multiplication costs far less than a division per channel.
inline constexpr std::array<uint32_t, 256> kZtPixelReciprocals = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t a = 1; a < 256; ++a)
        table[a] = ((1u << 24) + a - 1) / a;
    return table;
}();

// Each colour channel becomes the low byte of floor(c * 255 / alpha); the alpha byte becomes 0.
// Callers never pass an alpha of 0; if one does, the result is 0 rather than a division by zero.
constexpr uint32_t ZtPixelUnpremultiply(uint32_t pixel, uint32_t alpha)
{
    const uint64_t reciprocal = kZtPixelReciprocals[alpha & 0xffu];
    const auto channel = [reciprocal](uint32_t c) {
        return static_cast<uint32_t>((uint64_t{c & 0xffu} * 255 * reciprocal) >> 24) & 0xffu;
    };
    return channel(pixel) | channel(pixel >> 8) << 8 | channel(pixel >> 16) << 16;
}

constexpr uint32_t ZtPixelInvert(uint32_t pixel)
{
    return ~pixel;
}

constexpr uint32_t ZtPixelAlpha(uint32_t pixel)
{
    return pixel >> 24;
}

constexpr uint32_t ZtPixelInverseAlpha(uint32_t pixel)
{
    return 255 - (pixel >> 24);
}

constexpr uint32_t ZtPixelUpscaleByte(uint32_t value)
{
    return (value & 0xffu) * 255;
}

constexpr uint32_t ZtPixelUpscaleWord(uint32_t value)
{
    return (value & 0xffffu) * 255;
}

// floor(a * b / c) by signed division, low 16 bits; 0 when c is 0.
constexpr uint16_t ZtPixelMulDiv(int32_t a, uint32_t b, uint32_t c)
{
    if ((c & 0xffu) == 0) return 0;
    return static_cast<uint16_t>(static_cast<int64_t>(a) * static_cast<int64_t>(b & 0xffu) /
                                 static_cast<int64_t>(c & 0xffu));
}

// floor(a * b / c) by unsigned division, low 16 bits; 0 when c is 0.
constexpr uint16_t ZtPixelMulDivUnsigned(uint32_t a, uint32_t b, uint32_t c)
{
    if ((c & 0xffffu) == 0) return 0;
    return static_cast<uint16_t>(static_cast<uint64_t>(a & 0xffu) * b / (c & 0xffffu));
}
