// Per-pixel arithmetic of the inks: the blend function table, its row form, the square root that
// soft light uses with its constant table, and the text width cache's key hash.

#include "engine/graphics/layer/blend_functions.h"

#include "engine/graphics/layer/blend_rules.h"

#include <utility>

namespace {

// round(sqrt(n)) for an integer n, without floating point so the table is a compile-time constant.
constexpr uint32_t RoundedSquareRoot(uint64_t n)
{
    uint64_t low = 0;
    uint64_t high = 1u << 16;
    while (low < high) {
        const uint64_t middle = (low + high + 1) / 2;
        if (middle * middle <= n)
            low = middle;
        else
            high = middle - 1;
    }
    // low = floor(sqrt(n)); since (low + 1/2)^2 = low^2 + low + 1/4, round up when n exceeds low^2 + low.
    return static_cast<uint32_t>(n - low * low > low ? low + 1 : low);
}

constexpr std::array<uint16_t, 1024> MakeSquareRootTable()
{
    std::array<uint16_t, 1024> table{};
    for (uint32_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint16_t>(RoundedSquareRoot(uint64_t{i} * 2048 * 2048));
    return table;
}

template <uint32_t kNumber>
void BlendRow(uint32_t* destination, const uint32_t* source, size_t count, const uint8_t* coverage)
{
    if (coverage == nullptr) {
        for (size_t i = 0; i < count; ++i)
            destination[i] = ZtPixelBlend<kNumber>(destination[i], source[i]);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = coverage[i];
        if (c == 0) continue;
        const uint32_t d = destination[i];
        const uint32_t r = ZtPixelBlend<kNumber>(d, source[i]);
        destination[i] = c == 255 ? r : ZtPixelBilinear(r, c, d, 255 - c);
    }
}

using BlendRowFunction = void (*)(uint32_t*, const uint32_t*, size_t, const uint8_t*);

template <size_t... kNumbers>
constexpr std::array<BlendRowFunction, sizeof...(kNumbers)> MakeRowTable(std::index_sequence<kNumbers...>)
{
    return {{&BlendRow<kNumbers>...}};
}

constexpr std::array<BlendRowFunction, kZtPixelBlendFunctionCount> kBlendRows =
    MakeRowTable(std::make_index_sequence<kZtPixelBlendFunctionCount>());

} // namespace

const std::array<uint16_t, 1024> ZtPixelSquareRootTable = MakeSquareRootTable();

uint32_t ZtPixelSourceOver(uint32_t destination, uint32_t source)
{
    return ZtPixelSourceOverRule(destination, source);
}

const ZtPixelBlendFunction ZtPixelBlendFunctions[kZtPixelBlendFunctionCount] = {
    &ZtPixelBlend<0>,   // "clear"
    &ZtPixelBlend<1>,   // "srcAnd"
    &ZtPixelBlend<2>,   // "srcAndReverse"
    &ZtPixelSourceOver, // "srcCopy"
    &ZtPixelBlend<4>,   // "notSrcAnd"
    &ZtPixelBlend<5>,   // "noop"
    &ZtPixelBlend<6>,   // "srcXor"
    &ZtPixelBlend<7>,   // "srcOr"
    &ZtPixelBlend<8>,   // "notSrcAndReverse"
    &ZtPixelBlend<9>,   // "notSrcXor"
    &ZtPixelBlend<10>,  // "reverse"
    &ZtPixelBlend<11>,  // "srcOrReverse"
    &ZtPixelBlend<12>,  // "notSrcCopy"
    &ZtPixelBlend<13>,  // "notSrcOr"
    &ZtPixelBlend<14>,  // "notSrcOrReverse"
    &ZtPixelBlend<15>,  // "set"
    &ZtPixelBlend<16>,  // "blend"
    &ZtPixelBlend<17>,  // "addpin"
    &ZtPixelBlend<18>,  // "addOver"
    &ZtPixelBlend<19>,  // "subPin"
    &ZtPixelBlend<20>,  // "transparent"
    &ZtPixelBlend<21>,  // "addMax"
    &ZtPixelBlend<22>,  // "subOver"
    &ZtPixelBlend<23>,  // "adMin"
    &ZtPixelBlend<24>,  // "blendClear"
    &ZtPixelBlend<25>,  // "blendSrc"
    &ZtPixelBlend<26>,  // "blendDst"
    &ZtPixelSourceOver, // "blendSrcOver"
    &ZtPixelBlend<28>,  // "blendDstOver"
    &ZtPixelBlend<29>,  // "blendSrcIn"
    &ZtPixelBlend<30>,  // "blendDstIn"
    &ZtPixelBlend<31>,  // "blendSrcOut"
    &ZtPixelBlend<32>,  // "blendDstOut"
    &ZtPixelBlend<33>,  // "blendSrcAtop"
    &ZtPixelBlend<34>,  // "blendDstAtop"
    &ZtPixelBlend<35>,  // "blendXor"
    &ZtPixelBlend<36>,  // "blendPlus"
    &ZtPixelBlend<37>,  // "blendMultiply"
    &ZtPixelBlend<38>,  // "blendScreen"
    &ZtPixelBlend<39>,  // "blendOverlay"
    &ZtPixelBlend<40>,  // "blendDarken"
    &ZtPixelBlend<41>,  // "blendLighten"
    &ZtPixelBlend<42>,  // "blendDodge"
    &ZtPixelBlend<43>,  // "blendBurn"
    &ZtPixelBlend<44>,  // "blendHardLight"
    &ZtPixelBlend<45>,  // "blendSoftLight"
    &ZtPixelBlend<46>,  // "blendDifference"
    &ZtPixelBlend<47>,  // "blendExclusion"
};

uint16_t ZtPixelSquareRoot(uint32_t value)
{
    // The integer square root, floor(sqrt(x)), of the low 16 bits, one result bit a step: exact for
    // every square, and never above the true root.
    value &= 0xffffu;
    uint32_t root = 0;
    for (uint32_t bit = 1u << 14; bit != 0; bit >>= 2) {
        if (value >= root + bit) {
            value -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
    }
    return static_cast<uint16_t>(root);
}

void ZtPixelBlendRow(uint32_t function, uint32_t* destination, const uint32_t* source, size_t count,
                     const uint8_t* coverage)
{
    if (function >= kZtPixelBlendFunctionCount) function = kZtPixelBlendSourceOver;
    kBlendRows[function](destination, source, count, coverage);
}
