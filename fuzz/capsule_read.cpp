// Fuzzes the project capsule reader with compressed capsules: every section is read through its
// stream with a push-back, short reads and a skip, as the start-up's readers would.

#include <cstdint>
#include <cstdlib>

#include "foundation/include/zt_foundation.h"
#include "installer/capsule_reader.h"

static volatile uint64_t s_sink;

namespace {

bool ReadSection(void*, const uint8_t (&digest)[16], uint32_t type, uint64_t length,
                 ZtSystemFileHandle* stream)
{
    uint8_t buffer[1024];
    uint64_t got = 0;
    if (ZtFileRead(buffer, 1, stream, got) == kZtFileStatusOk && got == 1) ZtFileSeekFromCurrent(stream, -1);
    uint64_t total = 0;
    // At most 1 MiB of any section is read; the reader skips the rest.
    while (total < 1048576 &&
           ZtFileRead(buffer, 1 + (type * 37) % sizeof buffer, stream, got) == kZtFileStatusOk)
        total += got;
    s_sink = s_sink + total + length + digest[0];
    return type != 0x7F;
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
    ZtCapsuleReader* reader = nullptr;
    if (!ZtCapsuleReaderCreate(ReadSection, nullptr, reader)) std::abort();
    // The input arrives in two blocks, as a file's head and tail might.
    size_t split = size / 2;
    ZtCapsuleReaderAddMemory(reader, data, split, false);
    ZtCapsuleReaderProcess(reader);
    ZtCapsuleReaderAddMemory(reader, data + split, size - split, true);
    s_sink = s_sink + ZtCapsuleReaderProcess(reader);
    ZtCapsuleReaderDestroy(reader);
    return 0;
}
