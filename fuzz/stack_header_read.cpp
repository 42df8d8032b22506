// Fuzzes the stack-file header reader over arbitrary bytes.

#include <cstdint>
#include <cstdlib>

#include "engine/objects/dispatcher.h"
#include "engine/system/file_handle.h"

// Each input is wrapped in a memory reader, passed once to ZtDispatcher::ReadStackHeader and
// closed again. The outcome is not judged; it only goes to the volatile sink, which keeps it in
// use.
static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(data, size);
    if (in == nullptr) return 0;
    uint32_t version = 0;
    s_sink = ZtDispatcher::ReadStackHeader(in, version) + version;
    ZtFileClose(in);
    return 0;
}
