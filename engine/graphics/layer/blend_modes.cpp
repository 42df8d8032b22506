// The blend-mode table of the graphics layer and the per-pixel transfers the layer composites itself.

#include "engine/graphics/layer/blend_modes.h"

#include <new>

#include "engine/graphics/layer/geometry.h"
#include "engine/graphics/layer/legacy_blend_modes.h"

namespace {

// Porter-Duff modes whose Cairo operators are unbounded (they would clear the destination outside
// the drawn shape); the layer blends them per pixel so that coverage 0 leaves the destination alone.
enum ZtGPorterDuffKind
{
    kZtGPorterDuffSourceIn,
    kZtGPorterDuffSourceOut,
    kZtGPorterDuffDestinationIn,
    kZtGPorterDuffDestinationAtop,
};

class ZtGPorterDuffMode : public ZtGTransferMode
{
public:
    explicit ZtGPorterDuffMode(ZtGPorterDuffKind kind) : m_kind(kind) {}

    uint32_t TransferPixel(uint32_t source, uint32_t destination) const override
    {
        uint8_t t_sa = uint8_t(source >> 24), t_da = uint8_t(destination >> 24);
        switch (m_kind) {
        case kZtGPorterDuffSourceIn:
            return ZtGPixelScale(source, t_da);
        case kZtGPorterDuffSourceOut:
            return ZtGPixelScale(source, uint8_t(255 - t_da));
        case kZtGPorterDuffDestinationIn:
            return ZtGPixelScale(destination, t_sa);
        case kZtGPorterDuffDestinationAtop: {
            uint32_t t_from_destination = ZtGPixelScale(destination, t_sa);
            uint32_t t_from_source = ZtGPixelScale(source, uint8_t(255 - t_da));
            uint32_t t_result = 0;
            for (int t_shift = 0; t_shift < 32; t_shift += 8) {
                uint32_t t_sum =
                    ((t_from_destination >> t_shift) & 0xFF) + ((t_from_source >> t_shift) & 0xFF);
                t_result |= (t_sum > 255 ? 255 : t_sum) << t_shift;
            }
            return t_result;
        }
        }
        return source;
    }

private:
    ZtGPorterDuffKind m_kind;
};

ZtGTransferMode** s_blend_modes = nullptr;

ZtGTransferMode* ZtGBlendModeCreateRow(ZtGBlendMode mode)
{
    switch (mode) {
    case 0:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_CLEAR);
    case 1: // copy is built as source over
    case 2:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_OVER);
    case 3:
        return new (std::nothrow) ZtGPorterDuffMode(kZtGPorterDuffSourceIn);
    case 4:
        return new (std::nothrow) ZtGPorterDuffMode(kZtGPorterDuffSourceOut);
    case 5:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_ATOP);
    case 6:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_DEST_OVER);
    case 7:
        return new (std::nothrow) ZtGPorterDuffMode(kZtGPorterDuffDestinationIn);
    case 8:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_DEST_OUT);
    case 9:
        return new (std::nothrow) ZtGPorterDuffMode(kZtGPorterDuffDestinationAtop);
    case 10:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_XOR);
    case 12:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_ADD);
    case 14:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_SCREEN);
    case 15:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_OVERLAY);
    case 16:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_DARKEN);
    case 17:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_LIGHTEN);
    case 18:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_COLOR_DODGE);
    case 19:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_COLOR_BURN);
    case 21:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_HARD_LIGHT);
    case 22:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_DIFFERENCE);
    case 23:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_EXCLUSION);
    default:
        return nullptr;
    }
}

// Multiply and soft light blend by the engine's own rules rather than the rasterizer's, whose
// roundings differ, so that drawing with those inks and compositing with them give the same bits.
bool ZtGBlendModeIsOwn(ZtGBlendMode mode)
{
    return mode == 13 || mode == 20 || (mode >= 28 && mode <= 53);
}

bool ZtGBlendModeIsEmpty(ZtGBlendMode mode)
{
    return mode == 11 || (mode >= 24 && mode <= 27);
}

} // namespace

ZtGTransferMode::ZtGTransferMode(cairo_operator_t op)
    : m_references(1), m_operator(op), m_rasterizer_operator(true)
{}

ZtGTransferMode::ZtGTransferMode()
    : m_references(1), m_operator(CAIRO_OPERATOR_OVER), m_rasterizer_operator(false)
{}

ZtGTransferMode::~ZtGTransferMode() = default;

ZtGTransferMode* ZtGTransferMode::Retain()
{
    __atomic_add_fetch(&m_references, 1, __ATOMIC_RELAXED);
    return this;
}

void ZtGTransferMode::Release()
{
    if (__atomic_sub_fetch(&m_references, 1, __ATOMIC_ACQ_REL) == 0) delete this;
}

uint32_t ZtGTransferMode::TransferPixel(uint32_t source, uint32_t destination) const
{
    // Source over: s + d × (255 − sa) / 255.
    return source + ZtGPixelScale(destination, uint8_t(255 - (source >> 24)));
}

void ZtGTransferMode::TransferSpan(uint32_t* destination, const uint32_t* source, uint32_t count,
                                   const uint8_t* coverage) const
{
    for (uint32_t i = 0; i < count; i++) {
        uint32_t t_coverage = coverage != nullptr ? coverage[i] : 255;
        if (t_coverage == 0) continue;
        uint32_t t_result = TransferPixel(source[i], destination[i]);
        if (t_coverage != 255) t_result = ZtGPixelInterpolate(t_result, destination[i], t_coverage);
        destination[i] = t_result;
    }
}

ZtGTransferMode* ZtGBlendModeCreateOwn(ZtGBlendMode mode)
{
    return new (std::nothrow) ZtGLegacyBlendMode(mode);
}

bool ZtGBlendModesInitialize(void)
{
    if (s_blend_modes != nullptr) return true;
    ZtGTransferMode** t_table;
    if (!ZtMemoryNewArray(kZtGBlendModeCount, t_table)) return false;
    s_blend_modes = t_table;
    for (ZtGBlendMode t_mode = 0; t_mode < kZtGBlendModeCount; t_mode++) {
        if (ZtGBlendModeIsEmpty(t_mode)) continue;
        t_table[t_mode] =
            ZtGBlendModeIsOwn(t_mode) ? ZtGBlendModeCreateOwn(t_mode) : ZtGBlendModeCreateRow(t_mode);
        if (t_table[t_mode] == nullptr) {
            ZtGBlendModesFinalize();
            return false;
        }
    }
    return true;
}

void ZtGBlendModesFinalize(void)
{
    if (s_blend_modes == nullptr) return;
    for (ZtGBlendMode t_mode = 0; t_mode < kZtGBlendModeCount; t_mode++)
        if (s_blend_modes[t_mode] != nullptr) s_blend_modes[t_mode]->Release();
    ZtMemoryDeleteArray(s_blend_modes);
    s_blend_modes = nullptr;
}

ZtGTransferMode* ZtGBlendModeGetRasterizerMode(ZtGBlendMode mode)
{
    if (s_blend_modes == nullptr || mode >= kZtGBlendModeCount || s_blend_modes[mode] == nullptr)
        return nullptr;
    return s_blend_modes[mode]->Retain();
}
