// The legacy gradient shader: the engine's older software gradients (linear, radial, conical,
// square, spiral, xy and square-root xy) in integer gradient coordinates where the two control
// points lie at 65535, with a colour ramp, repeats, mirroring, wrapping and 2 × 2 supersampling.
// The rasterizer has no shader subclass of its own, so the shader fills a raster over the device
// bounds of a drawing and the paint uses that raster one to one.
#pragma once

#include <cstdint>

#include "engine/graphics/layer/geometry.h"
#include "engine/graphics/layer/paint.h"

struct ZtGLegacyGradientRampEntry
{
    uint32_t offset;
    ZtGColor color;
    ZtGColor mix_color;
    uint32_t scale;
};

struct ZtGLegacyGradientSpanContext;
typedef void (*ZtGLegacyGradientFillFunction)(ZtGLegacyGradientSpanContext* context, int32_t first_x,
                                              int32_t end_x, const uint8_t* coverage);
typedef void (*ZtGLegacyGradientFinishFunction)(ZtGLegacyGradientSpanContext* context);

struct ZtGLegacyGradientSpanContext
{
    ZtGLegacyGradientFillFunction fill;
    ZtGLegacyGradientFinishFunction finish;
    uint32_t* row; // indexed by device x
    uint32_t stride;
    ZtGLegacyGradientRampEntry* ramp;
    uint32_t stop_count;
    uint32_t segment; // the ramp segment of the previous pixel
    int16_t origin_x, origin_y;
    uint8_t mirror;
    uint32_t repeats;
    uint8_t wrap;
    int32_t du_dx, du_dy, u_row_start;
    int32_t dv_dx, dv_dy, v_row_start;
    uint32_t samples_per_sub_row;
    uint32_t* sample_buffer;
};

// Gradient space to device space through `device_transform`; false when memory runs out, or the
// gradient's kind or filter is not one the shader draws.
bool ZtGLegacyGradientSpanContextCreate(ZtGGradientRef gradient, const ZtGRectangle& device_bounds,
                                        const ZtGAffineTransform& device_transform,
                                        ZtGLegacyGradientSpanContext*& r_context);
void ZtGLegacyGradientSpanContextFree(ZtGLegacyGradientSpanContext* context);
// Moves the row starts (and the row pointer) by `rows` rows, either way.
void ZtGLegacyGradientAdvanceRows(ZtGLegacyGradientSpanContext* context, int32_t rows);
void ZtGLegacyGradientAdvanceRowPointer(ZtGLegacyGradientSpanContext* context, int32_t rows);

// The ramp position of raw position `p` under the repeat count, mirroring and wrapping.
int64_t ZtGLegacyGradientRepeat(int64_t p, uint32_t repeats, bool mirror, bool wrap);

class ZtGLegacyGradientShader
{
public:
    // Retains the gradient; the rectangle is in user space.
    ZtGLegacyGradientShader(ZtGGradientRef gradient, float x, float y, float width, float height);
    ~ZtGLegacyGradientShader();
    ZtGLegacyGradientShader(const ZtGLegacyGradientShader&) = delete;
    ZtGLegacyGradientShader& operator=(const ZtGLegacyGradientShader&) = delete;

    // Prepares a drawing under the device matrix; false when it cannot be drawn.
    bool SetContext(const ZtGAffineTransform& matrix);
    // Writes `count` premultiplied pixels of device row y from device x into `destination`.
    void ShadeSpan(int32_t x, int32_t y, uint32_t* destination, uint32_t count);
    ZtGRectangle GetDeviceBounds() const { return m_bounds; }
    // After SetContext: every row of the bounds has the same colours (the gradient does not change
    // down the device), or every pixel of a row has its row's colour (it does not change across).
    bool RepeatsDown() const;
    bool RepeatsAcross() const;

private:
    ZtGGradientRef m_gradient;
    ZtGRectangle m_bounds;
    int32_t m_current_row;
    uint8_t* m_coverage;
    uint32_t m_coverage_count;
    ZtGLegacyGradientSpanContext* m_span_context;
};

// Fills `width` × `height` premultiplied pixels (`stride` pixels a row) whose first pixel is device
// pixel (left, top) with the gradient under the device transform. Pixels are cleared first; false when
// memory runs out (the pixels are then left cleared).
bool ZtGLegacyGradientFillRaster(ZtGGradientRef gradient, const ZtGAffineTransform& device_transform,
                                 int32_t left, int32_t top, uint32_t width, uint32_t height, uint32_t* pixels,
                                 uint32_t stride);
