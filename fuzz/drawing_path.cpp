// Fuzzes command paths and gradient records as stack files bring them, drawn through the graphics
// context into a 64 × 64 raster: filled by either rule, stroked, and made the gradient paint.
// Input: a flags byte (bit 0 even-odd, bit 1 antialiased, bit 2 a gradient follows, bits 4-7 the
// line width); then, with bit 2, a gradient in its stored form (flags, repeat, ramp length, three
// 16-bit points, six bytes per stop, big-endian); then command bytes up to a 0, then big-endian
// 32-bit coordinates for the points the commands use (missing ones read as 0).

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/controls/gradient_fill.h"
#include "engine/controls/path.h"
#include "engine/graphics/render/graphics_context.h"

namespace {

volatile uint32_t s_sink;

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t position = 0;

    bool AtEnd() const { return position >= size; }
    uint32_t Read(uint32_t bytes)
    {
        uint32_t t_value = 0;
        for (uint32_t i = 0; i < bytes; i++)
            t_value = t_value << 8 | (position < size ? data[position++] : 0);
        return t_value;
    }
    ZtPoint ReadPoint()
    {
        int16_t x = int16_t(Read(2));
        return ZtPoint{x, int16_t(Read(2))};
    }
};

uint32_t PointsOf(uint8_t command)
{
    switch (command) {
    case kZtPathCommandMoveTo:
    case kZtPathCommandLineTo:
        return 1;
    case kZtPathCommandCubicTo:
        return 3;
    case kZtPathCommandQuadTo:
        return 2;
    default:
        return 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize() || !ZtGraphicsInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 4096) return 0;
    Reader t_reader{data, size};
    uint8_t t_flags = uint8_t(t_reader.Read(1));

    ZtGradientFill t_gradient{};
    std::vector<ZtGradientFillStop> t_ramp;
    if ((t_flags & 4) != 0) {
        uint8_t t_stored = uint8_t(t_reader.Read(1));
        t_gradient.kind = t_stored >> 4;
        t_gradient.quality = (t_stored >> 2) & 3;
        t_gradient.mirror = (t_stored >> 1) & 1;
        t_gradient.wrap = t_stored & 1;
        t_gradient.repeat = uint8_t(t_reader.Read(1));
        t_gradient.ramp_length = uint8_t(t_reader.Read(1));
        t_gradient.from = t_reader.ReadPoint();
        t_gradient.to = t_reader.ReadPoint();
        t_gradient.via = t_reader.ReadPoint();
        for (uint32_t i = 0; i < t_gradient.ramp_length; i++) {
            uint32_t t_offset = t_reader.Read(2), t_color = t_reader.Read(4);
            t_ramp.push_back(ZtGradientFillStop{t_offset, t_color, t_color, 0});
        }
        t_gradient.ramp = t_ramp.data();
    }

    // At most 64 commands keep a drawing of huge curves quick.
    std::vector<uint8_t> t_commands;
    uint32_t t_point_count = 0;
    while (!t_reader.AtEnd() && t_commands.size() < 64) {
        uint8_t t_command = uint8_t(t_reader.Read(1));
        if (t_command == kZtPathCommandEnd) break;
        t_commands.push_back(t_command);
        t_point_count += PointsOf(t_command);
    }
    t_commands.push_back(kZtPathCommandEnd);
    std::vector<int32_t> t_coordinates(2 * size_t(t_point_count) + 1);
    for (uint32_t i = 0; i < 2 * t_point_count; i++)
        t_coordinates[i] = int32_t(t_reader.Read(4));
    ZtPath t_path{1, t_commands.data(), t_coordinates.data()};

    ZtGraphicsContext t_context(64, 64, true);
    t_context.SetQuality((t_flags & 2) != 0 ? uint32_t(kZtQualityAntialiased) : 0u);
    t_context.SetLineAttributes(t_flags >> 4, kZtLineStyleSolid, kZtCapRound, kZtJoinMiter);
    t_context.FillPath(&t_path, (t_flags & 1) != 0);
    t_context.DrawPath(&t_path);
    t_context.SetGradientFill(&t_gradient);
    t_context.FillPath(&t_path, (t_flags & 1) != 0);
    if (t_context.GetGContext() != nullptr)
        s_sink = *static_cast<uint32_t*>(ZtGContextGetPixelPtr(t_context.GetGContext()));
    return 0;
}
