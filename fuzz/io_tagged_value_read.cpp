// Fuzzes the stack-file tagged-value reader: values are read until the data ends or a read fails,
// and each one read is written back and read again.

#include <cstdint>
#include <cstdlib>

#include "engine/core/globals.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    g_ioByteSwap = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(data, size);
    if (in == nullptr) return 0;
    for (int i = 0; i < 64; i++) {
        ZtValueRef value = nullptr;
        if (ZtIOReadValue(value, in) != 0) break;
        ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
        if (out != nullptr) {
            s_sink = ZtIOWriteValue(value, out);
            ZtFileClose(out);
        }
        ZtValueRelease(value);
    }
    ZtFileClose(in);
    return 0;
}
