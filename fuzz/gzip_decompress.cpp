// Fuzzes gzip decompression: any input either fails with an error pending or gives the contents of
// an intact member, which must compress and decompress back to itself.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/filter_private.h"
#include "foundation/include/zt_foundation.h"

static volatile size_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) return 0;
    uint8_t* out;
    size_t count;
    if (!ZtFiltersDecompressBytes(data, size, out, count)) {
        ZtErrorRef error;
        if (!ZtErrorCatch(error)) std::abort();
        ZtValueRelease(error);
        return 0;
    }
    uint8_t* again;
    size_t again_count;
    if (ZtFiltersCompressBytes(out, count, again, again_count)) {
        uint8_t* back;
        size_t back_count;
        if (!ZtFiltersDecompressBytes(again, again_count, back, back_count) || back_count != count ||
            std::memcmp(back, out, count) != 0)
            std::abort();
        ZtMemoryDeallocate(back);
        ZtMemoryDeallocate(again);
    }
    s_sink = count;
    ZtMemoryDeallocate(out);
    return 0;
}
