// Extracting a 100 MB deflated entry of a zip file payload through the payload archive (mapped,
// inflated in 64 KB blocks with the running CRC-32, handed to a callback) against zlib's raw inflate
// of the same stream into a 64 KB buffer and Debian's "unzip -p" of the same archive, side by side;
// the bytes-per-second figures give the ratios.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include <benchmark/benchmark.h>

#include "installer/payload_archive.h"
#include "tools/packer/zip_writer.h"

namespace {

constexpr size_t kSize = 100u << 20;

struct Payload
{
    std::string path;
    std::vector<uint8_t> stream; // the entry's raw deflate stream
};

// The payload is built on the first call and then shared. Each benchmark calls this before its
// timed loop, so the building isn't measured.
const Payload& ThePayload()
{
    static const Payload payload = [] {
        std::vector<uint8_t> plain;
        plain.reserve(kSize);
        static const char* const kWords[] = {"install ", "folder/",      "file.dll ", "version 4.2\n",
                                             "bytes ",   "\x00\x01\x02", "registry ", "key=value "};
        uint32_t state = 5;
        while (plain.size() < kSize) {
            state = state * 1664525u + 1013904223u;
            // The size is checked for each byte, so the data ends at exactly kSize even in the
            // middle of a word.
            for (const char* c = kWords[(state >> 16) % 8]; *c != 0 && plain.size() < kSize; ++c)
                plain.push_back(uint8_t(*c));
            // The low three bits of this generator run through all eight values in turn, so one
            // turn in eight adds a byte taken from the top bits.
            if ((state & 7) == 0 && plain.size() < kSize) plain.push_back(uint8_t(state >> 24));
        }
        Payload made;
        // The zlib benchmark reads this stream from memory, while the other two work from the zip
        // file on disk.
        made.stream = ZtZipDeflate(plain);
        std::vector<uint8_t> zip = ZtZipWrite({{"big.bin", plain, true}});
        // mkstemp writes the final name over the X characters, so the path must be a writable
        // array. It also creates and opens the file; the descriptor is closed because the stream
        // below opens the file again by name.
        char path[] = "/tmp/zt_payload_bench_XXXXXX";
        int fd = mkstemp(path);
        close(fd);
        made.path = path;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(made.path, std::ios::binary)
            .write(reinterpret_cast<const char*>(zip.data()), long(zip.size()));
        return made;
    }();
    return payload;
}

// Adding the first and last byte of each block to the sum makes the output count as used at little
// cost. It needs a count of at least 1.
bool Touch(void* context, const uint8_t* bytes, uint32_t count, uint32_t, uint32_t)
{
    *static_cast<uint64_t*>(context) += bytes[0] + bytes[count - 1];
    return true;
}

void BM_PayloadArchiveExtract(benchmark::State& state)
{
    const Payload& payload = ThePayload();
    ZtInstallerFileMapping mapping;
    if (!ZtInstallerMapFile(payload.path.c_str(), mapping)) {
        state.SkipWithError("can't map the payload");
        return;
    }
    ZtPayloadArchive* archive = nullptr;
    ZtPayloadArchiveOpen(mapping.view, mapping.length, archive);
    ZtStringRef name = ZtSTR("big.bin");
    for (auto _ : state) {
        uint64_t sum = 0;
        if (!ZtPayloadArchiveExtract(archive, name, Touch, &sum)) state.SkipWithError("extraction failed");
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
    // The archive was opened over the mapped bytes, so it is closed before they are unmapped.
    ZtPayloadArchiveClose(archive);
    ZtInstallerUnmapFile(mapping);
}
BENCHMARK(BM_PayloadArchiveExtract)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibInflate(benchmark::State& state)
{
    const Payload& payload = ThePayload();
    std::vector<uint8_t> buffer(65536);
    for (auto _ : state) {
        z_stream stream = {};
        // Negative window bits select raw deflate data without a zlib header or checksum, here
        // with the full 32 KB window.
        inflateInit2(&stream, -15);
        stream.next_in = const_cast<Bytef*>(payload.stream.data());
        stream.avail_in = uInt(payload.stream.size());
        uint64_t sum = 0;
        int status = Z_OK;
        // Each turn overwrites the same buffer. A full buffer returns Z_OK and the loop goes on;
        // the end of the stream, or any other status, stops it. 100 MB takes at least 1,600 turns.
        while (status == Z_OK) {
            stream.next_out = buffer.data();
            stream.avail_out = uInt(buffer.size());
            status = inflate(&stream, Z_SYNC_FLUSH);
            sum += buffer[0];
        }
        inflateEnd(&stream);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipToNull(benchmark::State& state)
{
    const Payload& payload = ThePayload();
    std::string command = "unzip -p '" + payload.path + "' big.bin > /dev/null";
    // Each iteration also pays for starting a shell and the unzip process.
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed (is it installed?)");
    // All three benchmarks count the inflated size, so their rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
// The work happens in the child process: its time is the wall clock's.
BENCHMARK(BM_UnzipToNull)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
