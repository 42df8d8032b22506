// The graphics layer against the work's floor: a full-HD opaque image drawn one to one next to a
// memcpy of the same bytes, and 10,000 rectangles of 8 to 256 pixels filled one by one through
// the context next to pixman filling the same rectangles in one call.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/graphics/layer/context_draw.h"

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;
// Bytes from one row to the next, with no padding: 1920 pixels of 4 bytes make 7680.
constexpr uint32_t kStride = kWidth * 4;
constexpr int kRectangleCount = 10000;

void EnsureGraphics()
{
    // A function-local static runs its initialiser on the first call alone, so each benchmark can
    // call this and none depends on which was run first.
    static bool s_started = ZtGraphicsInitialize();
    (void)s_started;
}

std::vector<pixman_rectangle16_t> MakeRectangles()
{
    // The fixed seed gives both fill benchmarks the same list of rectangles, so their times can be
    // compared.
    std::mt19937 t_random(12345);
    std::uniform_int_distribution<int> t_size(8, 256);
    std::vector<pixman_rectangle16_t> t_rectangles(kRectangleCount);
    for (pixman_rectangle16_t& t_rect : t_rectangles) {
        t_rect.width = uint16_t(t_size(t_random));
        t_rect.height = uint16_t(t_size(t_random));
        // The size is drawn first because it bounds the position. A width of 256 leaves x in 0 to
        // 1663, so the right edge is at most 1919 and no rectangle needs clipping.
        t_rect.x = int16_t(t_random() % (kWidth - t_rect.width));
        t_rect.y = int16_t(t_random() % (kHeight - t_rect.height));
    }
    return t_rectangles;
}

void BM_DrawOpaqueImage(benchmark::State& state)
{
    EnsureGraphics();
    // The top byte of the pixels is 0xFF, which agrees with the opaque raster format given below.
    std::vector<uint32_t> t_source(kWidth * kHeight, 0xFF336699);
    std::vector<uint32_t> t_target(kWidth * kHeight, 0xFF000000);
    ZtGImageRef t_image = nullptr;
    ZtGContextRef t_context = nullptr;
    if (!ZtGImageCreateWithRaster(
            ZtGRaster{kZtGRasterFormatOpaque, kWidth, kHeight, kStride, t_source.data()}, t_image) ||
        !ZtGContextCreateWithPixels(kWidth, kHeight, kStride, t_target.data(), false, t_context)) {
        state.SkipWithError("the image or context could not be made");
        return;
    }
    for (auto _ : state) {
        ZtGContextDrawImage(t_context, t_image, ZtGRectangle{0, 0, kWidth, kHeight}, kZtGImageFilterHigh);
        // The pointer escapes and memory is marked as touched, so the compiler must treat the
        // pixels as read and can't drop or merge the drawing.
        benchmark::DoNotOptimize(t_target.data());
        benchmark::ClobberMemory();
    }
    // One iteration counts 7680 * 1080 = 8,294,400 bytes, the same as the memcpy benchmark
    // reports.
    state.SetBytesProcessed(int64_t(state.iterations()) * kStride * kHeight);
    ZtGContextRelease(t_context);
    ZtGImageRelease(t_image);
}
BENCHMARK(BM_DrawOpaqueImage);

void BM_MemcpyImage(benchmark::State& state)
{
    std::vector<uint32_t> t_source(kWidth * kHeight, 0xFF336699);
    std::vector<uint32_t> t_target(kWidth * kHeight, 0xFF000000);
    for (auto _ : state) {
        std::memcpy(t_target.data(), t_source.data(), size_t(kStride) * kHeight);
        benchmark::DoNotOptimize(t_target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kStride * kHeight);
}
BENCHMARK(BM_MemcpyImage);

void BM_FillRectangles(benchmark::State& state)
{
    EnsureGraphics();
    std::vector<pixman_rectangle16_t> t_rectangles = MakeRectangles();
    std::vector<uint32_t> t_target(kWidth * kHeight, 0xFF000000);
    ZtGContextRef t_context = nullptr;
    if (!ZtGContextCreateWithPixels(kWidth, kHeight, kStride, t_target.data(), true, t_context)) {
        state.SkipWithError("the context could not be made");
        return;
    }
    // The same colour as in the pixman benchmark, where 0x3333 of 0xFFFF is 0.2.
    ZtGContextSetFillRGBAColor(t_context, 0.2f, 0.4f, 0.6f, 1);
    for (auto _ : state) {
        for (const pixman_rectangle16_t& t_rect : t_rectangles) {
            ZtGContextAddRectangle(t_context, ZtGRectangle{float(t_rect.x), float(t_rect.y),
                                                           float(t_rect.width), float(t_rect.height)});
            // Filled inside the loop, so the cost of a path and a fill is paid 10,000 times in
            // each iteration.
            ZtGContextFill(t_context);
        }
        benchmark::DoNotOptimize(t_target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRectangleCount);
    ZtGContextRelease(t_context);
}
BENCHMARK(BM_FillRectangles);

void BM_PixmanFillRectangles(benchmark::State& state)
{
    std::vector<pixman_rectangle16_t> t_rectangles = MakeRectangles();
    std::vector<uint32_t> t_target(kWidth * kHeight, 0xFF000000);
    // Pixman draws straight into t_target and doesn't own it, so the vector has to outlive the
    // image. The stride is given in bytes.
    pixman_image_t* t_image =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, t_target.data(), kStride);
    pixman_color_t t_color{0x3333, 0x6666, 0x9999, 0xFFFF};
    for (auto _ : state) {
        // All the rectangles go in one call, so the per-call overhead is paid once. With alpha at
        // 0xFFFF, OVER leaves the same pixels as storing the colour outright.
        pixman_image_fill_rectangles(PIXMAN_OP_OVER, t_image, &t_color, kRectangleCount, t_rectangles.data());
        benchmark::DoNotOptimize(t_target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRectangleCount);
    pixman_image_unref(t_image);
}
BENCHMARK(BM_PixmanFillRectangles);

} // namespace
