// The graphics layer's own blend objects for the legacy inks, the plain source and destination inks,
// multiply and soft light: transfers that blend each pixel with the engine's pixel blend functions,
// so drawing with one of these modes gives the same bits as the software surface combiners.
#pragma once

#include <cstdint>

#include "engine/graphics/layer/blend_modes.h"

// The pixel blend function number (0-47) that blends like `mode`. Rows without a blend of their own
// (11, 24-27) and numbers past the table give source over (27).
uint32_t ZtGBlendModeToPixelBlendFunction(uint32_t mode);

// A per-pixel blend object over one pixel blend function, fixed when it is made.
class ZtGLegacyBlendMode : public ZtGTransferMode
{
public:
    // The object for `mode`; its function is ZtGBlendModeToPixelBlendFunction(mode). The reference
    // count starts at 1.
    explicit ZtGLegacyBlendMode(ZtGBlendMode mode);

    uint32_t GetFunction() const { return m_function; }

    // ZtPixelBlendFunctions[function](destination, source).
    uint32_t TransferPixel(uint32_t source, uint32_t destination) const override;
    // A partly covered pixel becomes div255(r × coverage + D × (255 − coverage)) in every byte, the
    // same mixing the surface combiners apply for their opacity, so a pixel of coverage c matches the
    // combiner of the ink at opacity c.
    void TransferSpan(uint32_t* destination, const uint32_t* source, uint32_t count,
                      const uint8_t* coverage) const override;

private:
    uint32_t m_function;
};
