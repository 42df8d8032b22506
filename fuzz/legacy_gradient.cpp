// Fuzzes the legacy gradient shader: a gradient of any kind, filter, flags, stops and transform,
// under any device transform, filled into a 64 × 64 raster directly and through a context's paint.
// Input: kind, filter, flags (bit 0 mirror, bit 1 wrap), repeats (one byte each); twelve
// little-endian floats (the gradient's transform, then the device transform); then stops, each a
// little-endian float and a 32-bit colour.

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/layer/gradient_shader.h"

namespace {

volatile uint32_t s_sink;

float ReadFloat(const uint8_t*& data, size_t& size)
{
    float t_value = 0;
    if (size >= 4) {
        std::memcpy(&t_value, data, 4);
        data += 4;
        size -= 4;
    } else {
        size = 0;
    }
    return t_value;
}

uint32_t ReadWord(const uint8_t*& data, size_t& size)
{
    uint32_t t_value = 0;
    if (size >= 4) {
        std::memcpy(&t_value, data, 4);
        data += 4;
        size -= 4;
    } else {
        size = 0;
    }
    return t_value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    uint32_t t_kind = data[0] % 9, t_filter = data[1] % 5;
    bool t_mirror = (data[2] & 1) != 0, t_wrap = (data[2] & 2) != 0;
    uint32_t t_repeats = data[3];
    data += 4;
    size -= 4;
    float t_values[12];
    for (float& t_value : t_values)
        t_value = ReadFloat(data, size);
    std::vector<float> t_stops;
    std::vector<ZtGColor> t_colors;
    while (size >= 8 && t_stops.size() < 64) {
        t_stops.push_back(ReadFloat(data, size));
        t_colors.push_back(ReadWord(data, size));
    }
    ZtGAffineTransform t_transform{t_values[0], t_values[1], t_values[2],
                                   t_values[3], t_values[4], t_values[5]};
    ZtGAffineTransform t_device{t_values[6], t_values[7],  t_values[8],
                                t_values[9], t_values[10], t_values[11]};

    ZtGGradientRef t_gradient = nullptr;
    if (!ZtGGradientCreate(t_kind, t_stops.data(), t_colors.data(), uint32_t(t_stops.size()), t_mirror,
                           t_wrap, t_repeats, t_transform, ZtGImageFilter(t_filter), t_gradient))
        return 0;
    std::vector<uint32_t> t_pixels(64 * 64);
    if (ZtGLegacyGradientFillRaster(t_gradient, t_device, -3, 5, 64, 64, t_pixels.data(), 64))
        s_sink = t_pixels[64 * 32 + 32];
    ZtGGradientRelease(t_gradient);

    ZtGContextRef t_context = nullptr;
    if (ZtGContextCreateWithPixels(64, 64, 64 * 4, t_pixels.data(), true, t_context)) {
        ZtGContextConcatCTM(t_context, t_device);
        ZtGContextSetFillGradient(t_context, t_kind, t_stops.data(), t_colors.data(),
                                  uint32_t(t_stops.size()), t_mirror, t_wrap, t_repeats, t_transform,
                                  ZtGImageFilter(t_filter));
        ZtGContextAddRectangle(t_context, ZtGRectangle{-10, -10, 100, 100});
        ZtGContextFill(t_context);
        s_sink = t_pixels[0];
        ZtGContextRelease(t_context);
    }
    return 0;
}
