// Reading a project capsule of 32 MB of stack-like data through the capsule reader (sections
// streamed through their handles in 64 KB reads, with the running MD5) against zlib's raw inflate of
// the same stream into a buffer, side by side; the bytes-per-second figures give the ratio.

#include <cstdint>
#include <cstring>
#include <vector>
#include <zlib.h>

#include <benchmark/benchmark.h>

#include "installer/capsule_reader.h"

namespace {

// Builds one compressed capsule in memory and decodes it repeatedly in two ways, through the
// capsule reader with a callback that drains the section and through a single zlib inflate call.
// Both benchmarks fetch the capsule before their timed loop, so building it is not measured. Both
// report the plain section size as bytes processed, so the rates describe decompressed data. A
// decode that fails marks its benchmark as failed instead of yielding a figure.
constexpr size_t kSize = 32u << 20;

struct Capsule
{
    std::vector<uint8_t> compressed;
};

const Capsule& TheCapsule()
{
    // Built on the first call and kept for the rest of the run, so both benchmarks read identical
    // bytes.
    static const Capsule capsule = [] {
        std::vector<uint8_t> plain;
        plain.reserve(kSize + 16);
        // One main stack section with an extended header (its length does not fit 24 bits).
        uint32_t length = uint32_t(kSize);
        // The low 24 bits of the length go into the first word and the rest into the second. For
        // 32 MB (0x2000000) the low part is 0 and the high part 2, giving 0x83000000 and
        // 0x00000002, which are then written most significant byte first.
        uint32_t words[2] = {0x80000000u | 3u << 24 | (length & 0xFFFFFF), length >> 24};
        for (uint32_t word : words)
            for (int shift = 24; shift >= 0; shift -= 8)
                plain.push_back(uint8_t(word >> shift));
        static const char* const kWords[] = {"button ", "field ", "card ", "on mouseUp\n", "put ", "end ",
                                             "\x00\x01", "rect ", "12,34 "};
        uint32_t state = 11;
        while (plain.size() < kSize + 8) {
            state = state * 1664525u + 1013904223u;
            for (const char* c = kWords[(state >> 16) % 9]; *c != 0 && plain.size() < kSize + 8; ++c)
                plain.push_back(uint8_t(*c));
        }
        z_stream stream = {};
        // Negative window bits select a raw deflate stream with no zlib header or trailer; the
        // inflate side has to pass the same -15.
        deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        Capsule made;
        // deflateBound gives the worst-case size, so the single Z_FINISH call below can complete
        // the stream without a second output buffer.
        made.compressed.resize(deflateBound(&stream, uLong(plain.size())) + 8);
        stream.next_in = plain.data();
        stream.avail_in = uInt(plain.size());
        stream.next_out = made.compressed.data();
        stream.avail_out = uInt(made.compressed.size());
        deflate(&stream, Z_FINISH);
        made.compressed.resize(stream.total_out);
        deflateEnd(&stream);
        // A zero word follows the deflate stream, then padding up to a multiple of four: a stream
        // of 1001 bytes grows to 1005 and then to 1008.
        made.compressed.insert(made.compressed.end(), 4, 0);
        while (made.compressed.size() % 4 != 0)
            made.compressed.push_back(0);
        return made;
    }();
    return capsule;
}

// Adds up the bytes of a section in the counter that was handed to the reader at creation. The
// read that ends the loop is counted too, so a short last piece arriving with another status is
// not lost. It reports success whatever ended the loop; the caller notices a short section by
// comparing the total with kSize.
bool Drain(void* sink, const uint8_t (&)[16], uint32_t, uint64_t, ZtSystemFileHandle* stream)
{
    static uint8_t buffer[65536];
    uint64_t got = 0;
    while (ZtFileRead(buffer, sizeof buffer, stream, got) == kZtFileStatusOk)
        *static_cast<uint64_t*>(sink) += got;
    *static_cast<uint64_t*>(sink) += got;
    return true;
}

void BM_ZtCapsuleReaderProcess(benchmark::State& state)
{
    const Capsule& capsule = TheCapsule();
    for (auto _ : state) {
        uint64_t read = 0;
        ZtCapsuleReader* reader = nullptr;
        if (!ZtCapsuleReaderCreate(Drain, &read, reader)) {
            state.SkipWithError("no reader");
            return;
        }
        ZtCapsuleReaderAddMemory(reader, capsule.compressed.data(), capsule.compressed.size(), true);
        bool ok = ZtCapsuleReaderProcess(reader);
        ZtCapsuleReaderDestroy(reader);
        if (!ok || read != kSize) {
            state.SkipWithError("capsule not read");
            return;
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_ZtCapsuleReaderProcess)->Unit(benchmark::kMillisecond);

void BM_ZlibRawInflate(benchmark::State& state)
{
    const Capsule& capsule = TheCapsule();
    // Room for exactly the 8 header bytes and the section, which inflate writes out together.
    std::vector<uint8_t> output(kSize + 8);
    for (auto _ : state) {
        z_stream stream = {};
        inflateInit2(&stream, -15);
        stream.next_in = const_cast<uint8_t*>(capsule.compressed.data());
        // Leaves out four of the trailing bytes and still covers the whole stream; inflate stops
        // at the stream's own end, so leftover padding does no harm.
        stream.avail_in = uInt(capsule.compressed.size() - 4);
        stream.next_out = output.data();
        stream.avail_out = uInt(output.size());
        int answer = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        if (answer != Z_STREAM_END) {
            state.SkipWithError("inflate failed");
            return;
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_ZlibRawInflate)->Unit(benchmark::kMillisecond);

} // namespace
