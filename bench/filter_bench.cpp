// Gzip decompression of 50 MB of data, as scripts and modules reach it, against zlib's own one-call
// uncompress of the same bytes into a buffer, side by side; the bytes-per-second figures give the
// ratio. Ours also checks the member's header, length and CRC-32 and hands over a data value.

#include <cstdint>
#include <vector>
#include <zlib.h>

#include <benchmark/benchmark.h>

#include "foundation/include/zt_foundation.h"

namespace {

constexpr size_t kSize = 50u << 20;

// Text-like data that compresses about as well as scripts and stack text do.
const std::vector<uint8_t>& Original()
{
    static const std::vector<uint8_t> data = [] {
        static const char* const kWords[] = {"put ", "the ", "field ", "into ", "card ", "repeat ", "with ",
                                             "end ", "if ",  "then ",  "\n",    "42 ",   "item ",   "of "};
        std::vector<uint8_t> bytes;
        bytes.reserve(kSize);
        uint32_t state = 7;
        while (bytes.size() < kSize) {
            state = state * 1664525u + 1013904223u;
            for (const char* c = kWords[(state >> 16) % 14]; *c != 0 && bytes.size() < kSize; ++c)
                bytes.push_back(static_cast<uint8_t>(*c));
        }
        return bytes;
    }();
    return data;
}

void BM_ZtFiltersDecompress(benchmark::State& state)
{
    ZtDataRef original, compressed;
    if (!ZtDataCreateWithBytes(Original().data(), kSize, original)) {
        state.SkipWithError("no memory for the data");
        return;
    }
    bool made = ZtFiltersCompress(original, compressed);
    ZtValueRelease(original);
    if (!made) {
        state.SkipWithError("compression failed");
        return;
    }
    for (auto _ : state) {
        ZtDataRef out;
        if (!ZtFiltersDecompress(compressed, out)) {
            state.SkipWithError("decompression failed");
            break;
        }
        benchmark::DoNotOptimize(ZtDataGetBytePtr(out));
        ZtValueRelease(out);
    }
    ZtValueRelease(compressed);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_ZtFiltersDecompress)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state)
{
    std::vector<uint8_t> compressed(compressBound(kSize));
    uLongf compressed_size = compressed.size();
    compress2(compressed.data(), &compressed_size, Original().data(), kSize, Z_DEFAULT_COMPRESSION);
    std::vector<uint8_t> out(kSize);
    for (auto _ : state) {
        uLongf count = out.size();
        if (uncompress(out.data(), &count, compressed.data(), compressed_size) != Z_OK) {
            state.SkipWithError("uncompress failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

} // namespace
