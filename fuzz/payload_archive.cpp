// Fuzzes the payload archive reader over arbitrary bytes: open, list, describe every entry, and
// extract every entry (small ones also read into memory).

#include <cstdint>
#include <cstdlib>

#include "foundation/include/zt_foundation.h"
#include "installer/payload_archive.h"

static volatile uint64_t s_sink;

namespace {

bool Count(void*, const uint8_t* bytes, uint32_t count, uint32_t offset, uint32_t total)
{
    s_sink = s_sink + count + offset + total + (count > 0 ? bytes[count - 1] : 0);
    return true;
}

bool Visit(void* context, ZtStringRef name)
{
    auto* archive = static_cast<ZtPayloadArchive*>(context);
    ZtPayloadDescription description;
    if (ZtPayloadArchiveDescribe(archive, name, description)) {
        s_sink = s_sink + description.crc + ZtPayloadArchiveExtract(archive, name, Count, nullptr);
        // Reading into memory allocates the whole entry: only small ones are read.
        uint8_t* block = nullptr;
        size_t size = 0;
        if (description.uncompressed_size <= 1048576 && ZtPayloadArchiveReadEntry(archive, name, block, size))
            s_sink = s_sink + size;
        ZtMemoryDeallocate(block);
    }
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
    ZtPayloadArchive* archive = nullptr;
    if (ZtPayloadArchiveOpen(data, size, archive)) {
        ZtPayloadArchiveForEachName(archive, Visit, archive);
        ZtPayloadArchiveClose(archive);
    }
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
