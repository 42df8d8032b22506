// Fuzzes the decoding of text files: the byte order mark decides the encoding, the mark is dropped
// and line endings become line feeds, so no CR may survive.

#include <cstdint>
#include <cstdlib>

#include "engine/system/system.h"
#include "foundation/include/zt_foundation.h"

static volatile uint64_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    ZtStringRef text = nullptr;
    if (!ZtSystemDecodeTextFile(data, size, text)) return 0;
    for (uint32_t i = 0; i < ZtStringGetLength(text); ++i)
        if (ZtStringGetCharAtIndex(text, i) == '\r') std::abort();
    s_sink = s_sink + ZtStringGetLength(text);
    ZtValueRelease(text);
    return 0;
}
