// Fuzzes gzip decompression of data: any input either fails with an error pending or is an intact
// member that the signature test accepts, and whose contents compress and decompress back to
// themselves.

#include <cstdint>
#include <cstdlib>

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
    ZtDataRef input;
    if (!ZtDataCreateWithBytes(data, static_cast<uint32_t>(size), input)) std::abort();
    bool signed_as_gzip = ZtFiltersIsCompressed(input);
    ZtDataRef output;
    if (!ZtFiltersDecompress(input, output)) {
        ZtErrorRef error;
        if (!ZtErrorCatch(error)) std::abort();
        ZtValueRelease(error);
        ZtValueRelease(input);
        return 0;
    }
    if (!signed_as_gzip) std::abort();
    ZtDataRef again;
    if (ZtFiltersCompress(output, again)) {
        ZtDataRef back;
        if (!ZtFiltersDecompress(again, back) || !ZtDataIsEqualTo(back, output)) std::abort();
        ZtValueRelease(back);
        ZtValueRelease(again);
    }
    s_sink = ZtDataGetLength(output);
    ZtValueRelease(output);
    ZtValueRelease(input);
    return 0;
}
