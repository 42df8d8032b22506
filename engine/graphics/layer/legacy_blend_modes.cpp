// The graphics layer's blend objects that blend each pixel with the engine's pixel blend functions.

#include "engine/graphics/layer/legacy_blend_modes.h"

#include "engine/graphics/layer/blend_functions.h"

namespace {

// Function numbers of the blend rows 0-23; the rows without a blend of their own blend source over.
constexpr uint8_t kZtGBlendRowFunctions[24] = {
    24, // 0 clear: "blendClear"
    27, // 1 copy
    27, // 2 source over
    29, // 3 source in
    31, // 4 source out
    33, // 5 source atop
    28, // 6 destination over
    30, // 7 destination in
    32, // 8 destination out
    34, // 9 destination atop
    35, // 10 xor
    27, // 11 none: source over
    36, // 12 plus
    37, // 13 multiply
    38, // 14 screen
    39, // 15 overlay
    40, // 16 darken
    41, // 17 lighten
    42, // 18 colour dodge
    43, // 19 colour burn
    45, // 20 soft light
    44, // 21 hard light
    46, // 22 difference
    47, // 23 exclusion
};

// Rows 28-51 are the legacy inks "clear" to "adMin" (function numbers 0-23); 52 and 53 are
// "blendSrc" and "blendDst".
constexpr uint32_t kZtGBlendModeFirstLegacy = 28;
constexpr uint32_t kZtGBlendModeSource = 52;
constexpr uint32_t kZtGBlendModeDestination = 53;
constexpr uint32_t kZtPixelBlendSource = 25;
constexpr uint32_t kZtPixelBlendDestination = 26;

} // namespace

uint32_t ZtGBlendModeToPixelBlendFunction(uint32_t mode)
{
    if (mode < sizeof(kZtGBlendRowFunctions)) return kZtGBlendRowFunctions[mode];
    if (mode >= kZtGBlendModeFirstLegacy && mode < kZtGBlendModeSource)
        return mode - kZtGBlendModeFirstLegacy;
    if (mode == kZtGBlendModeSource) return kZtPixelBlendSource;
    if (mode == kZtGBlendModeDestination) return kZtPixelBlendDestination;
    return kZtPixelBlendSourceOver;
}

ZtGLegacyBlendMode::ZtGLegacyBlendMode(ZtGBlendMode mode) : m_function(ZtGBlendModeToPixelBlendFunction(mode))
{}

uint32_t ZtGLegacyBlendMode::TransferPixel(uint32_t source, uint32_t destination) const
{
    // The layer hands the source first; the blend functions take the destination first.
    return ZtPixelBlendFunctions[m_function](destination, source);
}

void ZtGLegacyBlendMode::TransferSpan(uint32_t* destination, const uint32_t* source, uint32_t count,
                                      const uint8_t* coverage) const
{
    // The row form picks the rule once per span rather than calling through the table per pixel.
    ZtPixelBlendRow(m_function, destination, source, count, coverage);
}
