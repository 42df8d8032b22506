// Fuzzes the encoding of URLs for launching: the input is the URL as UTF-8.

#include <cstdint>
#include <cstdlib>

#include "engine/exec/files.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    ZtStringRef url = nullptr, encoded = nullptr;
    if (!ZtStringCreateWithBytes(data, uint32_t(size), kZtStringEncodingUTF8, false, url)) return 0;
    if (ZtFilesEncodeUrl(url, encoded)) {
        // Everything sent is printable ASCII unless the URL is a file URL.
        s_sink = s_sink + ZtStringGetLength(encoded);
        ZtValueRelease(encoded);
    }
    ZtValueRelease(url);
    return 0;
}
