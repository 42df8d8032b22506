// Reading and setting "imagedata" of a 2,000 × 2,000 image through its property row, against
// std::transform byte-swapping the same pixels into a buffer and back.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/controls/image.h"
#include "engine/script/exec_context.h"

namespace {

constexpr uint16_t kSide = 2000;
constexpr uint32_t kImageData = 507;

// An image with a content of kSide × kSide pixels.
ZtImage& Image()
{
    // Built on first use, shared by the get and set benchmarks, and never deleted, so no
    // destructor runs for it at exit.
    static ZtImage* image = [] {
        ZtImage* made = new ZtImage;
        made->SetRect(ZtRectangle{0, 0, kSide, kSide});
        std::vector<uint8_t> bytes(size_t(kSide) * kSide * 4);
        // The bytes repeat with a period of 256, and 7 being odd, each value occurs once in a
        // period: i = 37 gives 259, stored as 3.
        for (size_t i = 0; i < bytes.size(); i++)
            bytes[i] = uint8_t(i * 7);
        ZtDataRef data = nullptr;
        ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data);
        ZtExecContext context;
        ZtExecValue value = ZtExecValueMakeNone();
        // The type tells which member holds the value, so the two are set together.
        value.type = kZtExecValueTypeDataRef;
        value.dataref_value = data;
        made->SetProperty(context, 0, kImageData, nullptr, false, value);
        // Gives up the reference made above, now that the property has been set.
        ZtValueRelease(data);
        return made;
    }();
    return *image;
}

void BM_ZtImageDataGet(benchmark::State& state)
{
    ZtImage& image = Image();
    for (auto _ : state) {
        ZtExecContext context;
        ZtExecValue value = ZtExecValueMakeNone();
        image.GetProperty(context, 0, kImageData, nullptr, false, value);
        benchmark::DoNotOptimize(value.dataref_value);
        // Released within the iteration, so the 16,000,000 bytes of each result don't pile up and
        // their release is timed too.
        ZtExecValueRelease(value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_ZtImageDataGet)->Unit(benchmark::kMillisecond);

void BM_ZtImageDataSet(benchmark::State& state)
{
    ZtImage& image = Image();
    ZtExecContext context;
    ZtExecValue value = ZtExecValueMakeNone();
    // The value to set is read once before the loop, so its size fits the image: 2000 * 2000 * 4
    // bytes. It's reused by each iteration and released after the last.
    image.GetProperty(context, 0, kImageData, nullptr, false, value);
    for (auto _ : state) {
        // A new context for each call, so nothing left in one by a set carries over to the next.
        ZtExecContext set_context;
        image.SetProperty(set_context, 0, kImageData, nullptr, false, value);
    }
    ZtExecValueRelease(value);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_ZtImageDataSet)->Unit(benchmark::kMillisecond);

void BM_StdTransformByteSwap(benchmark::State& state)
{
    std::vector<uint32_t> pixels(size_t(kSide) * kSide, 0x80402010u);
    std::vector<uint32_t> out(pixels.size());
    for (auto _ : state) {
        // Reverses the four bytes of a pixel, so 0x80402010 becomes 0x10204080. One iteration
        // makes a single pass over the pixels.
        std::transform(pixels.begin(), pixels.end(), out.begin(), [](uint32_t p) { return __builtin_bswap32(p); });
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_StdTransformByteSwap)->Unit(benchmark::kMillisecond);

} // namespace
