// Fuzzes the capsule reader's section layer: the input is a decompressed capsule (headers, data and
// padding), compressed here so that every input reaches the section parsing.

#include <cstdint>
#include <cstdlib>
#include <vector>
#include <zlib.h>

#include "foundation/include/zt_foundation.h"
#include "installer/capsule_reader.h"

static volatile uint64_t s_sink;

namespace {

bool ReadSection(void*, const uint8_t (&digest)[16], uint32_t type, uint64_t length,
                 ZtSystemFileHandle* stream)
{
    uint8_t buffer[512];
    uint64_t got = 0, total = 0;
    while (total < 262144 && ZtFileRead(buffer, sizeof buffer, stream, got) == kZtFileStatusOk)
        total += got;
    // A section may also be left half read, or skipped to a place of its own.
    if (type % 3 == 1) ZtFileSeekFromStart(stream, int64_t(length / 2));
    s_sink = s_sink + total + digest[15];
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    z_stream deflater = {};
    if (deflateInit2(&deflater, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    std::vector<uint8_t> compressed(deflateBound(&deflater, uLong(size)) + 8);
    deflater.next_in = const_cast<uint8_t*>(data);
    deflater.avail_in = uInt(size);
    deflater.next_out = compressed.data();
    deflater.avail_out = uInt(compressed.size());
    deflate(&deflater, Z_FINISH);
    compressed.resize(deflater.total_out);
    deflateEnd(&deflater);
    compressed.insert(compressed.end(), 4, 0);
    while (compressed.size() % 4 != 0)
        compressed.push_back(0);

    ZtCapsuleReader* reader = nullptr;
    if (!ZtCapsuleReaderCreate(ReadSection, nullptr, reader)) std::abort();
    ZtCapsuleReaderAddMemory(reader, compressed.data(), compressed.size(), true);
    s_sink = s_sink + ZtCapsuleReaderProcess(reader);
    ZtCapsuleReaderDestroy(reader);
    return 0;
}
