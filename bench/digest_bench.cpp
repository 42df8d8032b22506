// MD5 and SHA-1 of 64 MB with the engine's own digests against the security library's (libcrypto,
// loaded at run time as the engine loads it), side by side; the bytes-per-second figures give the
// ratio. Without libcrypto its rows are skipped.

#include <cstdint>
#include <dlfcn.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/digest.h"

namespace {

// Hashes one shared pseudo-random buffer with the engine's MD5 and SHA-1 and with functions looked
// up in a library opened at run time. The engine rows call the digests directly; the other rows
// ask for a function pointer first and leave with an error when there is none. Each iteration
// digests the complete buffer, so all four rates refer to the same number of bytes.
constexpr size_t kSize = 64u << 20;

const std::vector<uint8_t>& Data()
{
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> bytes(kSize);
        uint32_t state = 3;
        for (uint8_t& byte : bytes) {
            state = state * 1664525u + 1013904223u;
            // Takes the top byte of the state, as the low bits of this kind of generator follow
            // short, regular cycles.
            byte = uint8_t(state >> 24);
        }
        return bytes;
    }();
    return data;
}

// Has to match the C signature of the looked-up functions exactly, since the cast from dlsym's
// untyped pointer is not checked.
typedef unsigned char* (*OneShotDigest)(const unsigned char* data, size_t count, unsigned char* digest);

OneShotDigest CryptoDigest(const char* name)
{
    // Opened once and kept open, because the returned pointers lead into it. A failed open is
    // remembered too, so later calls answer null without trying again. RTLD_NOW resolves the
    // library's symbols here and not during a timed call.
    static void* library = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
    return library != nullptr ? reinterpret_cast<OneShotDigest>(dlsym(library, name)) : nullptr;
}

void BM_ZtMd5(benchmark::State& state)
{
    uint8_t digest[16];
    for (auto _ : state) {
        ZtMd5Digest(Data().data(), kSize, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_ZtMd5)->Unit(benchmark::kMillisecond);

void BM_CryptoMd5(benchmark::State& state)
{
    OneShotDigest md5 = CryptoDigest("MD5");
    if (md5 == nullptr) {
        state.SkipWithError("libcrypto not found");
        return;
    }
    unsigned char digest[16];
    for (auto _ : state) {
        md5(Data().data(), kSize, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_CryptoMd5)->Unit(benchmark::kMillisecond);

void BM_ZtSha1(benchmark::State& state)
{
    uint8_t digest[20];
    for (auto _ : state) {
        // A digest needs a fresh context, then Init, Update and Final in this order; the setup is
        // part of the time but tiny next to 64 MB.
        ZtSha1Context context;
        ZtSha1Init(context);
        ZtSha1Update(context, Data().data(), kSize);
        ZtSha1Final(context, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_ZtSha1)->Unit(benchmark::kMillisecond);

void BM_CryptoSha1(benchmark::State& state)
{
    OneShotDigest sha1 = CryptoDigest("SHA1");
    if (sha1 == nullptr) {
        state.SkipWithError("libcrypto not found");
        return;
    }
    unsigned char digest[20];
    for (auto _ : state) {
        sha1(Data().data(), kSize, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_CryptoSha1)->Unit(benchmark::kMillisecond);

} // namespace
