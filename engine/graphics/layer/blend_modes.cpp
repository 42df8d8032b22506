// The blend-mode table of the graphics layer and the per-pixel transfers the layer composites itself.

#include "engine/graphics/layer/blend_modes.h"

#include <new>

#include "engine/graphics/layer/geometry.h"
#include "engine/graphics/layer/legacy_blend_modes.h"

namespace {

// Null until ZtGBlendModesInitialize runs and again after ZtGBlendModesFinalize. Each non-null row
// owns one reference, the one its object was constructed with.
ZtGTransferMode** s_blend_modes = nullptr;

// Null means either a failed allocation or a mode without a case, and ZtGBlendModesInitialize
// aborts on both. A mode that is neither empty nor the engine's own therefore needs a case here.
ZtGTransferMode* ZtGBlendModeCreateRow(ZtGBlendMode mode)
{
    switch (mode) {
    case 0:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_CLEAR);
    case 1: // copy is built as source over
    case 2:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_OVER);
    case 5:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_ATOP);
    case 6:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_DEST_OVER);
    case 8:
        return new (std::nothrow) ZtGTransferMode(CAIRO_OPERATOR_DEST_OUT);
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
// So do source in, source out, destination in and destination atop, whose Cairo operators are
// unbounded (they would clear the destination outside the drawn shape).
bool ZtGBlendModeIsOwn(ZtGBlendMode mode)
{
    return mode == 3 || mode == 4 || mode == 7 || mode == 9 || mode == 13 || mode == 20 ||
           (mode >= 28 && mode <= 53);
}

// These rows stay null on purpose. They must be recognised before creation, because a null from
// ZtGBlendModeCreateRow counts as failure.
bool ZtGBlendModeIsEmpty(ZtGBlendMode mode)
{
    return mode == 11 || (mode >= 24 && mode <= 27);
}

} // namespace

ZtGTransferMode::ZtGTransferMode(cairo_operator_t op)
    : m_references(1), m_operator(op), m_rasterizer_operator(true)
{}

// The operator is only a filler here; the false flag is what tells callers not to draw with it.
ZtGTransferMode::ZtGTransferMode()
    : m_references(1), m_operator(CAIRO_OPERATOR_OVER), m_rasterizer_operator(false)
{}

ZtGTransferMode::~ZtGTransferMode() = default;

ZtGTransferMode* ZtGTransferMode::Retain()
{
    // Relaxed order is enough, since the caller already relies on a reference that keeps the
    // object alive.
    __atomic_add_fetch(&m_references, 1, __ATOMIC_RELAXED);
    return this;
}

void ZtGTransferMode::Release()
{
    // Acquire-release order makes writes by threads that dropped their references earlier visible
    // to the one that deletes. The virtual destructor lets this delete a subclass object too.
    if (__atomic_sub_fetch(&m_references, 1, __ATOMIC_ACQ_REL) == 0) delete this;
}

// Takes the source first, the reverse of ZtPixelBlendFunction. With premultiplied input no byte
// carries into its neighbour: alpha 128 and channel 64 over an opaque 255 give 64 + 127 = 191.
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
        // The skip is needed for exactness: at weight 0 the interpolation would still use 1/256 of
        // the source, turning a destination byte of 255 under a result of 0 into 254.
        if (t_coverage == 0) continue;
        uint32_t t_result = TransferPixel(source[i], destination[i]);
        // Coverage 127 weighs both sides 128/256, so 200 over 100 gives 150. At 255 the
        // interpolation would return the result unchanged, so it is skipped.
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
    // Published before the rows are filled, so that ZtGBlendModesFinalize can release a partly
    // built table on failure.
    s_blend_modes = t_table;
    for (ZtGBlendMode t_mode = 0; t_mode < kZtGBlendModeCount; t_mode++) {
        // Skipped rows are never written, so this relies on the new array starting out as null
        // pointers.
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
    // Drops only the table's own references; an object a caller still retains outlives the table.
    for (ZtGBlendMode t_mode = 0; t_mode < kZtGBlendModeCount; t_mode++)
        if (s_blend_modes[t_mode] != nullptr) s_blend_modes[t_mode]->Release();
    ZtMemoryDeleteArray(s_blend_modes);
    // Makes a second call a no-op and lets ZtGBlendModesInitialize build the table anew.
    s_blend_modes = nullptr;
}

ZtGTransferMode* ZtGBlendModeGetRasterizerMode(ZtGBlendMode mode)
{
    // The order matters: the table and the index are checked before the row is read.
    if (s_blend_modes == nullptr || mode >= kZtGBlendModeCount || s_blend_modes[mode] == nullptr)
        return nullptr;
    return s_blend_modes[mode]->Retain();
}
