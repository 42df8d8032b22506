// The graphics layer's table of blend objects, indexed by ZtGBlendMode 0 to 53. A row is either one
// of the rasterizer's own operators, drawn by Cairo directly, or a per-pixel transfer that the layer
// composites itself (the engine's legacy ink modes, multiply, soft light, and the Porter-Duff modes
// that Cairo would apply outside the drawn shape). Rows without an object draw source over.
#pragma once

#include <cstdint>

#include <cairo.h>

#include "foundation/include/zt_value.h"

typedef uint32_t ZtGBlendMode;

constexpr ZtGBlendMode kZtGBlendModeCount = 54;
constexpr ZtGBlendMode kZtGBlendModeSourceOver = 2;

// A reference-counted blend object. The base transfers by a rasterizer operator; a subclass that
// overrides TransferPixel is composited pixel by pixel through TransferSpan.
class ZtGTransferMode
{
public:
    // A row drawn by the rasterizer's own operator.
    explicit ZtGTransferMode(cairo_operator_t op);
    virtual ~ZtGTransferMode();

    ZtGTransferMode* Retain();
    void Release();

    // Whether Cairo can draw with this object's operator directly.
    bool IsRasterizerOperator() const { return m_rasterizer_operator; }
    cairo_operator_t GetOperator() const { return m_operator; }

    // The blended result of a premultiplied source pixel over a premultiplied destination pixel.
    virtual uint32_t TransferPixel(uint32_t source, uint32_t destination) const;
    // Transfers `count` pixels in place with per-pixel coverage (null means full coverage): a pixel of
    // coverage 0 is untouched and a partly covered one is interpolated between the destination and
    // the full result.
    virtual void TransferSpan(uint32_t* destination, const uint32_t* source, uint32_t count,
                              const uint8_t* coverage) const;

protected:
    // A row composited by the layer through TransferPixel.
    ZtGTransferMode();

private:
    ZtGTransferMode(const ZtGTransferMode&) = delete;
    ZtGTransferMode& operator=(const ZtGTransferMode&) = delete;

    uint32_t m_references;
    cairo_operator_t m_operator;
    bool m_rasterizer_operator;
};

// Builds and frees the table; ZtGraphicsInitialize and ZtGraphicsFinalize call them.
bool ZtGBlendModesInitialize(void);
void ZtGBlendModesFinalize(void);

// The row's object with an extra reference the caller releases; nil for an empty row, an index
// above 53 or before the table exists.
ZtGTransferMode* ZtGBlendModeGetRasterizerMode(ZtGBlendMode mode);

// The blend object of one of the engine's own rows: 3, 4, 7 and 9 (the unbounded Porter-Duff modes),
// 13 (multiply), 20 (soft light) and 28 to 53 (the legacy inks), which blends each pixel with the
// engine's pixel blend function for the row.
ZtGTransferMode* ZtGBlendModeCreateOwn(ZtGBlendMode mode);

// Interpolates each channel from `destination` towards `source` by weight / 255 (weight + 1 in 256ths).
inline uint32_t ZtGPixelInterpolate(uint32_t source, uint32_t destination, uint32_t weight)
{
    uint32_t t_scale = weight + 1, t_inverse = 256 - t_scale;
    uint32_t t_rb = (source & 0x00FF00FF) * t_scale + (destination & 0x00FF00FF) * t_inverse;
    uint32_t t_ag = ((source >> 8) & 0x00FF00FF) * t_scale + ((destination >> 8) & 0x00FF00FF) * t_inverse;
    return ((t_rb >> 8) & 0x00FF00FF) | (t_ag & 0xFF00FF00);
}
