// Rendering paths against plain library work of the same extent: a 1920 × 1080 window composited from
// cached tiles against copying its bytes; the three-pass box blur of a 512 × 512 mask against pixman's
// separable convolution of the same extent; a full-window legacy linear gradient against Cairo's.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/layer/layer_effects.h"
#include "engine/graphics/render/tile_cache.h"
#include "tests/support/stack_surface_double.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;

// The static is initialised on the first call only, so several benchmarks can call this, in
// whatever order they are run.
void EnsureGraphics()
{
    static bool s_started = ZtGraphicsInitialize();
    (void)s_started;
}

// An opaque layer of stripes, so that no tile is one colour.
bool PaintStripes(void*, ZtGContextRef gcontext, const ZtGIntegerRectangle& bounds)
{
    // The white ground fills the whole of the bounds at full alpha before the stripes go on top.
    // This is what makes the layer's opaque setting true.
    ZtGContextSetFillRGBAColor(gcontext, 1, 1, 1, 1);
    ZtGContextAddRectangle(
        gcontext, ZtGRectangle{float(bounds.x), float(bounds.y), float(bounds.width), float(bounds.height)});
    ZtGContextFill(gcontext);
    // Stripes start at multiples of 6 whatever the bounds, so neighbouring tiles join up. For
    // bounds.x = 32 the loop starts at 30, and the stripe from 30 to 33 still covers the tile's
    // first column.
    for (int32_t x = bounds.x - bounds.x % 6; x < bounds.x + int32_t(bounds.width); x += 6) {
        // Red depends on x, so the stripes differ from each other as well as from the white
        // between them.
        ZtGContextSetFillRGBAColor(gcontext, float(x % 256) / 255, 0.5f, 0.25f, 1);
        ZtGContextAddRectangle(gcontext, ZtGRectangle{float(x), float(bounds.y), 3, float(bounds.height)});
        ZtGContextFill(gcontext);
    }
    return true;
}

void BM_CompositeCachedTiles(benchmark::State& state)
{
    EnsureGraphics();
    ZtTileCache* t_cache = nullptr;
    ZtTileCacheCreate(32, 64u << 20, t_cache);
    ZtTileCacheSetCompositorType(t_cache, kZtTileCacheCompositorSoftware);
    ZtTileCacheSetViewport(t_cache, ZtRectangle{0, 0, kWidth, kHeight});
    // The single frame is rendered here, before the loop, so that the timed part is compositing
    // and not the painting of stripes.
    ZtTileCacheBeginFrame(t_cache);
    ZtTileCacheLayer t_layer{};
    // The layer is larger than the 1920 by 1080 viewport in both directions, so it covers the
    // whole window.
    t_layer.rect = ZtTileCacheRect{0, 0, 8192, 8192};
    t_layer.opaque = 1;
    t_layer.opacity = 255;
    t_layer.callback = PaintStripes;
    ZtTileCacheRenderScenery(t_cache, t_layer);
    ZtTileCacheEndFrame(t_cache);
    ZtTestStackSurface t_surface(kWidth, kHeight);
    ZtGRegionRef t_region = nullptr;
    ZtGRegionCreate(t_region);
    // The region spans the full window, so every iteration composites all of it and moves the same
    // extent as BM_CopyWindowBytes.
    ZtGRegionSetRect(t_region, ZtGIntegerRectangle{0, 0, kWidth, kHeight});
    for (auto _ : state) {
        bool t_ok = ZtTileCacheComposite(t_cache, &t_surface, t_region);
        benchmark::DoNotOptimize(t_ok);
        benchmark::ClobberMemory();
    }
    // A cache that failed during the loop is reported as an error here, so its time is not
    // mistaken for a result.
    if (!ZtTileCacheIsValid(t_cache)) state.SkipWithError("the cache turned invalid");
    ZtGRegionDestroy(t_region);
    ZtTileCacheDestroy(t_cache);
}
BENCHMARK(BM_CompositeCachedTiles)->Unit(benchmark::kMicrosecond);

void BM_CopyWindowBytes(benchmark::State& state)
{
    // 2,073,600 pixels of 4 bytes, so each copy moves 8,294,400 bytes.
    std::vector<uint32_t> t_source(size_t(kWidth) * kHeight, 0xFF336699), t_target(size_t(kWidth) * kHeight);
    for (auto _ : state) {
        std::memcpy(t_target.data(), t_source.data(), t_source.size() * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyWindowBytes)->Unit(benchmark::kMicrosecond);

// A square of full coverage fills the middle half of the mask in each direction, with zeros around
// it. For size 512 it covers 128 to 383 both ways, which leaves a border far wider than the blur's
// 10 pixels.
std::vector<uint8_t> MakeMask(uint32_t size)
{
    std::vector<uint8_t> t_mask(size * size, 0);
    for (uint32_t y = size / 4; y < size * 3 / 4; y++)
        for (uint32_t x = size / 4; x < size * 3 / 4; x++)
            t_mask[y * size + x] = 255;
    return t_mask;
}

constexpr uint32_t kMaskSize = 512;
constexpr float kBlurSize = 10;

void BM_MaskBlur(benchmark::State& state)
{
    std::vector<uint8_t> t_bytes = MakeMask(kMaskSize);
    // The mask only points at t_bytes, which must stay alive and unresized while it is in use. Its
    // stride equals its width, one byte per pixel.
    ZtGMask t_source{t_bytes.data(), ZtGIntegerBounds{0, 0, int32_t(kMaskSize), int32_t(kMaskSize)},
                     kMaskSize, kZtGMaskFormatCoverage};
    for (auto _ : state) {
        ZtGMask t_result{};
        ZtGMaskBlur(t_source, kBlurSize, kBlurSize, 0, 0, t_result);
        benchmark::DoNotOptimize(t_result.pixels);
        // Each blur hands back new pixels, which are freed in the loop. Their allocation and
        // release are thus part of the time, whereas the pixman benchmark writes to one buffer
        // throughout.
        ZtMemoryDeleteArray(t_result.pixels);
    }
}
BENCHMARK(BM_MaskBlur)->Unit(benchmark::kMicrosecond);

void BM_PixmanSeparableConvolution(benchmark::State& state)
{
    // A box of the blur's whole extent (2 × 10 + 1) across and down, over the grown mask.
    constexpr int kTaps = 21;
    constexpr uint32_t kOut = kMaskSize + 2 * 10;
    std::vector<uint8_t> t_bytes = MakeMask(kMaskSize);
    // Pixman uses the caller's bytes without owning them, so the vectors must outlive the images.
    // It also needs a stride that is a multiple of 4, which holds for both 512 and 532.
    pixman_image_t* t_source = pixman_image_create_bits(
        PIXMAN_a8, kMaskSize, kMaskSize, reinterpret_cast<uint32_t*>(t_bytes.data()), kMaskSize);
    // The filter takes its width and height, then the number of phase bits for each axis. Zero
    // bits mean one phase, so 21 weights across and 21 down follow, 46 values in all.
    std::vector<pixman_fixed_t> t_params = {pixman_int_to_fixed(kTaps), pixman_int_to_fixed(kTaps), 0, 0};
    for (int i = 0; i < 2 * kTaps; i++)
        t_params.push_back(pixman_double_to_fixed(1.0 / kTaps));
    pixman_image_set_filter(t_source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, t_params.data(),
                            int(t_params.size()));
    std::vector<uint8_t> t_target(kOut * kOut);
    pixman_image_t* t_destination =
        pixman_image_create_bits(PIXMAN_a8, kOut, kOut, reinterpret_cast<uint32_t*>(t_target.data()), kOut);
    for (auto _ : state) {
        // Reading from -10, -10 puts the source's corner at 10, 10 in the target, which leaves
        // room for the blur to spread on all sides. Outside the source pixman reads transparent
        // pixels.
        pixman_image_composite32(PIXMAN_OP_SRC, t_source, nullptr, t_destination, -10, -10, 0, 0, 0, 0, kOut,
                                 kOut);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(t_destination);
    pixman_image_unref(t_source);
}
BENCHMARK(BM_PixmanSeparableConvolution)->Unit(benchmark::kMicrosecond);

void BM_LegacyLinearGradient(benchmark::State& state)
{
    EnsureGraphics();
    // The context draws straight into this vector, so the vector has to outlive it.
    std::vector<uint32_t> t_pixels(size_t(kWidth) * kHeight);
    ZtGContextRef t_context = nullptr;
    ZtGContextCreateWithPixels(kWidth, kHeight, kWidth * 4, t_pixels.data(), true, t_context);
    const float kStops[3] = {0, 0.5f, 1};
    const ZtGColor kColors[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    // The width and height in the transform stretch the gradient over the whole window.
    ZtGContextSetFillGradient(t_context, 0, kStops, kColors, 3, false, false, 1,
                              ZtGAffineTransform{float(kWidth), 0, 0, float(kHeight), 0, 0},
                              kZtGImageFilterNone);
    for (auto _ : state) {
        ZtGContextAddRectangle(t_context, ZtGRectangle{0, 0, float(kWidth), float(kHeight)});
        ZtGContextFill(t_context);
        benchmark::ClobberMemory();
    }
    if (!ZtGContextIsValid(t_context)) state.SkipWithError("the context turned invalid");
    ZtGContextRelease(t_context);
}
BENCHMARK(BM_LegacyLinearGradient)->Unit(benchmark::kMicrosecond);

void BM_CairoLinearGradient(benchmark::State& state)
{
    cairo_surface_t* t_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(t_surface);
    // The axis runs level from the left edge to the right, so the middle stop falls at x = 960,
    // halfway as in the engine's gradient.
    cairo_pattern_t* t_gradient = cairo_pattern_create_linear(0, 0, kWidth, 0);
    cairo_pattern_add_color_stop_rgb(t_gradient, 0, 1, 0, 0);
    cairo_pattern_add_color_stop_rgb(t_gradient, 0.5, 0, 1, 0);
    cairo_pattern_add_color_stop_rgb(t_gradient, 1, 0, 0, 1);
    cairo_set_source(cr, t_gradient);
    for (auto _ : state) {
        // cairo_fill clears the path, so the rectangle has to be added for every iteration.
        cairo_rectangle(cr, 0, 0, kWidth, kHeight);
        cairo_fill(cr);
        cairo_surface_flush(t_surface);
        benchmark::ClobberMemory();
    }
    // The context holds its own reference to the pattern, so the order of these three releases
    // does not matter.
    cairo_pattern_destroy(t_gradient);
    cairo_destroy(cr);
    cairo_surface_destroy(t_surface);
}
BENCHMARK(BM_CairoLinearGradient)->Unit(benchmark::kMicrosecond);

} // namespace
