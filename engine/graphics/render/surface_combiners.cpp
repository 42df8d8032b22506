// Surface combiners: one loop per (ink, destination kind) pair with the ink's per-pixel rule compiled
// into it, so compositing a layer costs no dispatch per pixel.

#include "engine/graphics/render/surface_combiners.h"

#include "engine/graphics/layer/blend_functions.h"
#include "engine/graphics/layer/blend_rules.h"

#include <cstddef>

namespace {

// A rule turns (destination, source) into the pixel stored before the opacity step. Rules that
// ignore the source say so, and their loops never touch the source buffer.

template <uint32_t kNumber> struct BlendRule
{
    static constexpr bool kReadsSource = true;
    static uint32_t Apply(uint32_t d, uint32_t s) { return ZtPixelBlend<kNumber>(d, s); }
};

struct ClearRule
{
    static constexpr bool kReadsSource = false;
    static uint32_t Apply(uint32_t, uint32_t) { return 0; }
};

struct SourceCopyRule
{
    static constexpr bool kReadsSource = true;
    static uint32_t Apply(uint32_t, uint32_t s) { return s; }
};

// Legacy inks over an opaque destination: the raster result of the straight source colour and the
// destination's colour at full alpha covers the destination by Sa, rounded once.
template <uint32_t kNumber> struct OpaqueLegacyRule
{
    static constexpr bool kReadsSource = true;
    static uint32_t Apply(uint32_t d, uint32_t s)
    {
        // At Sa = 0 the blend gives D back exactly and unpremultiplying at 255 changes no colour,
        // so no pixel needs a branch.
        const uint32_t sa = s >> 24;
        const uint32_t straight = ZtPixelUnpremultiply(s, sa);
        return ZtPixelBilinear(d, 255 - sa, ZtPixelLegacyRaster<kNumber>(straight, d), sa);
    }
};

template <uint32_t kNumber> struct OpaqueSeparableRule
{
    static constexpr bool kReadsSource = true;
    static uint32_t Apply(uint32_t d, uint32_t s) { return ZtPixelSeparableBlend<kNumber, true>(d, s); }
};

// The blend inks whose terms in (255 - Da) vanish over an opaque destination.
struct OpaqueDestinationInRule
{
    static constexpr bool kReadsSource = true;
    static uint32_t Apply(uint32_t d, uint32_t s) { return ZtPixelScaleByByte(d, s >> 24); }
};

struct OpaqueDestinationOutRule
{
    static constexpr bool kReadsSource = true;
    static uint32_t Apply(uint32_t d, uint32_t s) { return ZtPixelScaleByByte(d, 255 - (s >> 24)); }
};

struct OpaqueSourceAtopRule
{
    static constexpr bool kReadsSource = true;
    static uint32_t Apply(uint32_t d, uint32_t s) { return s + ZtPixelScaleByByte(d, 255 - (s >> 24)); }
};

struct OpaqueMultiplyRule
{
    static constexpr bool kReadsSource = true;
    static uint32_t Apply(uint32_t d, uint32_t s)
    {
        return ZtPixelScaleByByte(d, 255 - (s >> 24)) + ZtPixelMultiply(s, d);
    }
};

// The generic combiner: the rule, then, below opacity 255, each byte div255(r * opacity + D * (255 -
// opacity)), rounded once.
template <typename Rule>
void Combine(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
             uint32_t source_stride, uint32_t width, uint32_t height, uint8_t opacity)
{
    if (opacity == 0) return;
    const ptrdiff_t destination_step = destination_stride >> 2;
    const size_t source_step = source_stride >> 2;
    const uint32_t inverse = 255u - opacity;
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t* d = destination + static_cast<ptrdiff_t>(y) * destination_step;
        const uint32_t* s = Rule::kReadsSource ? source + static_cast<size_t>(y) * source_step : nullptr;
        if (opacity == 255) {
            for (uint32_t x = 0; x < width; ++x)
                d[x] = Rule::Apply(d[x], Rule::kReadsSource ? s[x] : 0);
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t old = d[x];
                d[x] =
                    ZtPixelBilinear(Rule::Apply(old, Rule::kReadsSource ? s[x] : 0), opacity, old, inverse);
            }
        }
    }
}

// The destination ink: the opacity step of r = D gives D back exactly, so nothing changes.
void CombineDestination(uint32_t*, int32_t, const uint32_t*, uint32_t, uint32_t, uint32_t, uint8_t) {}

} // namespace

void ZtSurfaceCombineSourceOver(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                                uint32_t source_stride, uint32_t width, uint32_t height, uint8_t opacity)
{
    if (opacity == 0) return;
    const ptrdiff_t destination_step = destination_stride >> 2;
    const size_t source_step = source_stride >> 2;
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t* d = destination + static_cast<ptrdiff_t>(y) * destination_step;
        const uint32_t* s = source + static_cast<size_t>(y) * source_step;
        // A source word of 0 must leave the destination as it is; the formula does exactly that
        // (div255(Dc * 255) = Dc), so the loop needs no branch and the compiler can vectorise it.
        if (opacity == 255) {
            for (uint32_t x = 0; x < width; ++x)
                d[x] = ZtPixelSourceOverRule(d[x], s[x]);
        } else {
            // The opacity scales the source before the blend, not the result after it.
            for (uint32_t x = 0; x < width; ++x)
                d[x] = ZtPixelSourceOverRule(d[x], ZtPixelScaleByByte(s[x], opacity));
        }
    }
}

void ZtSurfaceCombineStraightOver(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                                  uint32_t source_stride, uint32_t width, uint32_t height, uint8_t opacity)
{
    if (opacity == 0) return;
    const ptrdiff_t destination_step = destination_stride >> 2;
    const size_t source_step = source_stride >> 2;
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t* d = destination + static_cast<ptrdiff_t>(y) * destination_step;
        const uint32_t* s = source + static_cast<size_t>(y) * source_step;
        // A source of alpha 0 gives a = 0, and the blend then gives the destination back exactly, so
        // leaving such pixels untouched needs no branch.
        if (opacity == 255) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t a = s[x] >> 24;
                d[x] = ZtPixelBilinear(s[x] | 0xff000000u, a, d[x], 255 - a);
            }
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t a = ZtPixelDiv255((s[x] >> 24) * opacity);
                d[x] = ZtPixelBilinear(s[x] | 0xff000000u, a, d[x], 255 - a);
            }
        }
    }
}

void ZtSurfaceCombineOpaqueCopy(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                                uint32_t source_stride, uint32_t width, uint32_t height, uint8_t opacity)
{
    if (opacity == 0) return;
    const ptrdiff_t destination_step = destination_stride >> 2;
    const size_t source_step = source_stride >> 2;
    const uint32_t inverse = 255u - opacity;
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t* d = destination + static_cast<ptrdiff_t>(y) * destination_step;
        const uint32_t* s = source + static_cast<size_t>(y) * source_step;
        if (opacity == 255) {
            for (uint32_t x = 0; x < width; ++x)
                d[x] = s[x] | 0xff000000u;
        } else {
            for (uint32_t x = 0; x < width; ++x)
                d[x] = ZtPixelScaleByByte(d[x], inverse) + ZtPixelScaleByByte(s[x] | 0xff000000u, opacity);
        }
    }
}

const ZtSurfaceCombiner ZtSurfaceCombiners[2 * kZtSurfaceCombinerInkCount] = {
    // Destinations with alpha: the ink's pixel blend function, then the opacity step.
    &Combine<BlendRule<0>>,      // 0 "clear"
    &Combine<BlendRule<1>>,      // 1 "srcAnd"
    &Combine<BlendRule<2>>,      // 2 "srcAndReverse"
    &ZtSurfaceCombineSourceOver, // 3 "srcCopy"
    &Combine<BlendRule<4>>,      // 4 "notSrcAnd"
    &Combine<BlendRule<5>>,      // 5 "noop"
    &Combine<BlendRule<6>>,      // 6 "srcXor"
    &Combine<BlendRule<7>>,      // 7 "srcOr"
    &Combine<BlendRule<8>>,      // 8 "notSrcAndReverse"
    &Combine<BlendRule<9>>,      // 9 "notSrcXor"
    &Combine<BlendRule<10>>,     // 10 "reverse"
    &Combine<BlendRule<11>>,     // 11 "srcOrReverse"
    &Combine<BlendRule<12>>,     // 12 "notSrcCopy"
    &Combine<BlendRule<13>>,     // 13 "notSrcOr"
    &Combine<BlendRule<14>>,     // 14 "notSrcOrReverse"
    &Combine<BlendRule<15>>,     // 15 "set"
    &Combine<BlendRule<2>>,      // 16 "srcBic": shares "srcAndReverse"
    &Combine<BlendRule<1>>,      // 17 "notSrcBic": shares "srcAnd"
    &Combine<BlendRule<16>>,     // 18 "blend"
    &Combine<BlendRule<17>>,     // 19 "addpin"
    &Combine<BlendRule<18>>,     // 20 "addOver"
    &Combine<BlendRule<19>>,     // 21 "subPin"
    &Combine<BlendRule<20>>,     // 22 "transparent"
    &Combine<BlendRule<21>>,     // 23 "addMax"
    &Combine<BlendRule<22>>,     // 24 "subOver"
    &Combine<BlendRule<23>>,     // 25 "adMin"
    &Combine<ClearRule>,         // 26 "blendClear"
    &Combine<SourceCopyRule>,    // 27 "blendSrc"
    &CombineDestination,         // 28 "blendDst"
    &ZtSurfaceCombineSourceOver, // 29 "blendSrcOver"
    &Combine<BlendRule<28>>,     // 30 "blendDstOver"
    &Combine<BlendRule<29>>,     // 31 "blendSrcIn"
    &Combine<BlendRule<30>>,     // 32 "blendDstIn"
    &Combine<BlendRule<31>>,     // 33 "blendSrcOut"
    &Combine<BlendRule<32>>,     // 34 "blendDstOut"
    &Combine<BlendRule<33>>,     // 35 "blendSrcAtop"
    &Combine<BlendRule<34>>,     // 36 "blendDstAtop"
    &Combine<BlendRule<35>>,     // 37 "blendXor"
    &Combine<BlendRule<36>>,     // 38 "blendPlus"
    &Combine<BlendRule<37>>,     // 39 "blendMultiply"
    &Combine<BlendRule<38>>,     // 40 "blendScreen"
    &Combine<BlendRule<39>>,     // 41 "blendOverlay"
    &Combine<BlendRule<40>>,     // 42 "blendDarken"
    &Combine<BlendRule<41>>,     // 43 "blendLighten"
    &Combine<BlendRule<42>>,     // 44 "blendDodge"
    &Combine<BlendRule<43>>,     // 45 "blendBurn"
    &Combine<BlendRule<44>>,     // 46 "blendHardLight"
    &Combine<BlendRule<45>>,     // 47 "blendSoftLight"
    &Combine<BlendRule<46>>,     // 48 "blendDifference"
    &Combine<BlendRule<47>>,     // 49 "blendExclusion"

    // Opaque destinations: every term that vanishes at Da = 255 is dropped.
    &Combine<OpaqueLegacyRule<0>>,      // 0 "clear"
    &Combine<OpaqueLegacyRule<1>>,      // 1 "srcAnd"
    &Combine<OpaqueLegacyRule<2>>,      // 2 "srcAndReverse"
    &ZtSurfaceCombineSourceOver,        // 3 "srcCopy"
    &Combine<OpaqueLegacyRule<4>>,      // 4 "notSrcAnd"
    &Combine<OpaqueLegacyRule<5>>,      // 5 "noop"
    &Combine<OpaqueLegacyRule<6>>,      // 6 "srcXor"
    &Combine<OpaqueLegacyRule<7>>,      // 7 "srcOr"
    &Combine<OpaqueLegacyRule<8>>,      // 8 "notSrcAndReverse"
    &Combine<OpaqueLegacyRule<9>>,      // 9 "notSrcXor"
    &Combine<OpaqueLegacyRule<10>>,     // 10 "reverse"
    &Combine<OpaqueLegacyRule<11>>,     // 11 "srcOrReverse"
    &Combine<OpaqueLegacyRule<12>>,     // 12 "notSrcCopy"
    &Combine<OpaqueLegacyRule<13>>,     // 13 "notSrcOr"
    &Combine<OpaqueLegacyRule<14>>,     // 14 "notSrcOrReverse"
    &Combine<OpaqueLegacyRule<15>>,     // 15 "set"
    &Combine<OpaqueLegacyRule<2>>,      // 16 "srcBic": shares "srcAndReverse"
    &Combine<OpaqueLegacyRule<1>>,      // 17 "notSrcBic": shares "srcAnd"
    &Combine<OpaqueLegacyRule<16>>,     // 18 "blend"
    &Combine<OpaqueLegacyRule<17>>,     // 19 "addpin"
    &Combine<OpaqueLegacyRule<18>>,     // 20 "addOver"
    &Combine<OpaqueLegacyRule<19>>,     // 21 "subPin"
    &Combine<OpaqueLegacyRule<20>>,     // 22 "transparent"
    &Combine<OpaqueLegacyRule<21>>,     // 23 "addMax"
    &Combine<OpaqueLegacyRule<22>>,     // 24 "subOver"
    &Combine<OpaqueLegacyRule<23>>,     // 25 "adMin"
    &Combine<ClearRule>,                // 26 "blendClear"
    &Combine<SourceCopyRule>,           // 27 "blendSrc"
    &CombineDestination,                // 28 "blendDst"
    &ZtSurfaceCombineSourceOver,        // 29 "blendSrcOver"
    &CombineDestination,                // 30 "blendDstOver"
    &Combine<SourceCopyRule>,           // 31 "blendSrcIn"
    &Combine<OpaqueDestinationInRule>,  // 32 "blendDstIn"
    &Combine<ClearRule>,                // 33 "blendSrcOut"
    &Combine<OpaqueDestinationOutRule>, // 34 "blendDstOut"
    &Combine<OpaqueSourceAtopRule>,     // 35 "blendSrcAtop"
    &Combine<OpaqueDestinationInRule>,  // 36 "blendDstAtop"
    &Combine<OpaqueDestinationOutRule>, // 37 "blendXor"
    &Combine<BlendRule<36>>,            // 38 "blendPlus"
    &Combine<OpaqueMultiplyRule>,       // 39 "blendMultiply"
    &Combine<BlendRule<38>>,            // 40 "blendScreen"
    &Combine<OpaqueSeparableRule<39>>,  // 41 "blendOverlay"
    &Combine<OpaqueSeparableRule<40>>,  // 42 "blendDarken"
    &Combine<OpaqueSeparableRule<41>>,  // 43 "blendLighten"
    &Combine<OpaqueSeparableRule<42>>,  // 44 "blendDodge"
    &Combine<OpaqueSeparableRule<43>>,  // 45 "blendBurn"
    &Combine<OpaqueSeparableRule<44>>,  // 46 "blendHardLight"
    &Combine<OpaqueSeparableRule<45>>,  // 47 "blendSoftLight"
    &Combine<OpaqueSeparableRule<46>>,  // 48 "blendDifference"
    &Combine<OpaqueSeparableRule<47>>,  // 49 "blendExclusion"
};
