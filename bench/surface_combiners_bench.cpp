// Surface combiners over a full-HD surface, every table entry and the three outside it, side by side
// with pixman compositing the same operator where it has one (over, add, multiply, screen). Each
// iteration starts from the same destination, so inks that converge (clear, set) stay honest; the
// copy that restores it is outside the timing, and every benchmark runs a fixed number of iterations
// so that a combiner faster than that copy does not make the run take minutes.

#include "engine/graphics/render/surface_combiners.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;
// In bytes, not pixels: 1920 * 4 = 7680 per row.
constexpr uint32_t kStride = kWidth * 4;
// Enough passes over a full-HD surface for a steady time, few enough that the untimed resets stay
// cheap.
constexpr benchmark::IterationCount kIterations = 30;

// Indexed by ink number, the same number that indexes ZtSurfaceCombiners, so the order must follow
// that table. The literal inks 29, 38, 39 and 40 below count on it too: they are blendSrcOver,
// blendPlus, blendMultiply and blendScreen.
const char* const kInkNames[kZtSurfaceCombinerInkCount] = {
    "clear",
    "srcAnd",
    "srcAndReverse",
    "srcCopy",
    "notSrcAnd",
    "noop",
    "srcXor",
    "srcOr",
    "notSrcAndReverse",
    "notSrcXor",
    "reverse",
    "srcOrReverse",
    "notSrcCopy",
    "notSrcOr",
    "notSrcOrReverse",
    "set",
    "srcBic",
    "notSrcBic",
    "blend",
    "addpin",
    "addOver",
    "subPin",
    "transparent",
    "addMax",
    "subOver",
    "adMin",
    "blendClear",
    "blendSrc",
    "blendDst",
    "blendSrcOver",
    "blendDstOver",
    "blendSrcIn",
    "blendDstIn",
    "blendSrcOut",
    "blendDstOut",
    "blendSrcAtop",
    "blendDstAtop",
    "blendXor",
    "blendPlus",
    "blendMultiply",
    "blendScreen",
    "blendOverlay",
    "blendDarken",
    "blendLighten",
    "blendDodge",
    "blendBurn",
    "blendHardLight",
    "blendSoftLight",
    "blendDifference",
    "blendExclusion",
};

// A layer as the compositor sees one: a fifth of it empty, a third opaque, the rest translucent,
// all validly premultiplied.
std::vector<uint32_t> MakeSurface(uint32_t seed, bool opaque)
{
    std::vector<uint32_t> pixels(size_t{kWidth} * kHeight);
    uint32_t state = seed;
    for (uint32_t& pixel : pixels) {
        // A linear congruential step, wrapping modulo 2^32, taken once per pixel whatever its
        // kind. The same seed therefore gives the same surface in each run, and the two
        // destinations made from seed 2 agree wherever the first is opaque.
        state = state * 1664525u + 1013904223u;
        const uint32_t kind = (state >> 24) % 15;
        // Of the 15 kinds, 0 to 4 are opaque, 5 to 7 empty, and 8 to 14 take their alpha from the
        // state. When opaque is set, the first test wins for every pixel.
        const uint32_t alpha = opaque || kind < 5 ? 255 : kind < 8 ? 0 : (state >> 8) & 0xffu;
        if (alpha == 0) {
            pixel = 0;
            continue;
        }
        // Premultiplies, rounding down, so no channel can exceed alpha: a channel of 200 at alpha
        // 128 gives 25600 / 255 = 100.
        const uint32_t r = ((state >> 4) & 0xffu) * alpha / 255;
        const uint32_t g = ((state >> 12) & 0xffu) * alpha / 255;
        const uint32_t b = ((state >> 18) & 0xffu) * alpha / 255;
        // Alpha sits in the top byte, then red, green and blue, which is the PIXMAN_a8r8g8b8
        // layout used in RunPixman.
        pixel = alpha << 24 | r << 16 | g << 8 | b;
    }
    return pixels;
}

const std::vector<uint32_t>& Source()
{
    // Made on the first call and shared by all runs. The runners call this before their timed
    // loop, so the cost of making it is not measured.
    static const std::vector<uint32_t> pixels = MakeSurface(1, false);
    return pixels;
}

const std::vector<uint32_t>& Destination(bool opaque)
{
    // Both variants are built on the first call, whichever is asked for. They share a seed and
    // differ in alpha handling alone.
    static const std::vector<uint32_t> with_alpha = MakeSurface(2, false);
    static const std::vector<uint32_t> opaque_pixels = MakeSurface(2, true);
    return opaque ? opaque_pixels : with_alpha;
}

// Restores the starting pixels with the clock stopped. The destination must already have the full
// surface size, since the copy length comes from it and the vector is not resized.
void Reset(std::vector<uint32_t>& destination, bool opaque, benchmark::State& state)
{
    state.PauseTiming();
    std::memcpy(destination.data(), Destination(opaque).data(), destination.size() * 4);
    state.ResumeTiming();
}

void RunCombiner(benchmark::State& state, ZtSurfaceCombiner combiner, bool opaque, uint8_t opacity)
{
    const std::vector<uint32_t>& source = Source();
    // A private copy, because the combiner writes into it while Destination's own pixels must stay
    // as the master for Reset.
    std::vector<uint32_t> destination = Destination(opaque);
    for (auto _ : state) {
        Reset(destination, opaque, state);
        combiner(destination.data(), kStride, source.data(), kStride, kWidth, kHeight, opacity);
        // Makes the compiler treat the written pixels as used, so that the stores are not dropped.
        benchmark::ClobberMemory();
    }
    // Items are pixels: 1920 * 1080 = 2,073,600 per iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

void RunPixman(benchmark::State& state, pixman_op_t op, bool opaque, uint8_t opacity)
{
    // Copied because pixman_image_create_bits takes a non-const pointer, while Source hands out
    // shared const pixels.
    std::vector<uint32_t> source = Source();
    std::vector<uint32_t> destination = Destination(opaque);
    pixman_image_t* source_image =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, source.data(), kStride);
    // Pixman uses the vector's memory directly instead of copying it. That is why Reset can refill
    // the vector without touching the image, and why the vectors must outlive the images. The x8
    // format makes pixman ignore the alpha byte and treat the destination as opaque.
    pixman_image_t* destination_image = pixman_image_create_bits(
        opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, kWidth, kHeight, destination.data(), kStride);
    pixman_image_t* mask = nullptr;
    if (opacity != 255) {
        // Pixman colours have 16 bits per channel, and multiplying by 257 maps 0 to 255 exactly
        // onto 0 to 65535: 128 becomes 32896. Only the mask's alpha scales the source, so the
        // colour channels can stay 0.
        const pixman_color_t color = {0, 0, 0, static_cast<uint16_t>(opacity * 257)};
        mask = pixman_image_create_solid_fill(&color);
    }
    for (auto _ : state) {
        Reset(destination, opaque, state);
        // With a null mask the source is applied at full strength, so opacity 255 has no mask work
        // to pay for. The six zeros are the source, mask and destination origins.
        pixman_image_composite32(op, source_image, mask, destination_image, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
    if (mask != nullptr) pixman_image_unref(mask);
    pixman_image_unref(source_image);
    pixman_image_unref(destination_image);
}

void Register(const std::string& name, ZtSurfaceCombiner combiner, bool opaque, uint8_t opacity)
{
    // The lambda captures by value because it runs long after this function has returned and its
    // parameters are gone.
    benchmark::RegisterBenchmark(
        name.c_str(), [=](benchmark::State& state) { RunCombiner(state, combiner, opaque, opacity); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kIterations);
}

void RegisterPixman(const std::string& name, pixman_op_t op, bool opaque, uint8_t opacity)
{
    benchmark::RegisterBenchmark(name.c_str(),
                                 [=](benchmark::State& state) { RunPixman(state, op, opaque, opacity); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kIterations);
}

// The initialiser runs during static initialisation, so everything is registered before main
// starts. ZtSurfaceCombiners is read at that point, so its entries must be filled in by then.
const bool kRegistered = [] {
    struct PixmanPair
    {
        uint32_t ink;
        pixman_op_t op;
        const char* name;
    };
    const PixmanPair pairs[] = {{29, PIXMAN_OP_OVER, "over"},
                                {38, PIXMAN_OP_ADD, "add"},
                                {39, PIXMAN_OP_MULTIPLY, "multiply"},
                                {40, PIXMAN_OP_SCREEN, "screen"}};
    for (bool opaque : {false, true}) {
        const std::string half = opaque ? "/opaque/" : "/alpha/";
        for (const PixmanPair& pair : pairs) {
            // The table holds the inks for destinations with alpha first and those for opaque ones
            // 50 places later. The bool counts as 0 or 1, so ink 29 picks entry 29 or entry 79.
            Register("SurfaceCombine" + half + kInkNames[pair.ink],
                     ZtSurfaceCombiners[pair.ink + 50 * opaque], opaque, 255);
            RegisterPixman("Pixman" + half + pair.name, pair.op, opaque, 255);
        }
        // Partial opacity is measured for source-over and opaque copy only; the table entries run
        // at 255.
        Register("SurfaceCombine" + half + "blendSrcOver/opacity128", &ZtSurfaceCombineSourceOver, opaque,
                 128);
        RegisterPixman("Pixman" + half + "over/opacity128", PIXMAN_OP_OVER, opaque, 128);
    }
    for (bool opaque : {false, true}) {
        const std::string half = opaque ? "/opaque/" : "/alpha/";
        for (uint32_t ink = 0; ink < kZtSurfaceCombinerInkCount; ++ink) {
            if (ink == 29 || (ink >= 38 && ink <= 40)) continue; // registered beside pixman above
            Register("SurfaceCombine" + half + kInkNames[ink], ZtSurfaceCombiners[ink + 50 * opaque], opaque,
                     255);
        }
    }
    // These combiners lie outside the table, so they are passed by address, and they run over the
    // destination with alpha only.
    Register("SurfaceCombine/straightOver", &ZtSurfaceCombineStraightOver, false, 255);
    Register("SurfaceCombine/opaqueCopy", &ZtSurfaceCombineOpaqueCopy, false, 255);
    Register("SurfaceCombine/opaqueCopy/opacity128", &ZtSurfaceCombineOpaqueCopy, false, 128);
    // The value itself carries no result; it gives the constant something to be initialised with,
    // which is what makes the lambda run.
    return true;
}();

} // namespace
