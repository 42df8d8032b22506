// Fuzzes the tagged value reader over a memory stream: the first byte picks the layout (value,
// array, string, name, number, boolean, set), the rest is the data.

#include <cstdint>
#include <cstdlib>

#include "foundation/include/zt_foundation.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16) return 0;
    ZtStreamRef stream;
    if (!ZtMemoryInputStreamCreate(data + 1, size - 1, stream)) return 0;
    // Read values until the data runs out or a read fails.
    for (int i = 0; i < 1000; ++i) {
        ZtValueRef value = nullptr;
        bool read;
        switch (data[0] % 7) {
        case 0:
            read = ZtStreamReadValue(stream, value);
            break;
        case 1:
            read = ZtStreamReadArray(stream, reinterpret_cast<ZtArrayRef&>(value));
            break;
        case 2:
            read = ZtStreamReadString(stream, reinterpret_cast<ZtStringRef&>(value));
            break;
        case 3:
            read = ZtStreamReadName(stream, reinterpret_cast<ZtNameRef&>(value));
            break;
        case 4:
            read = ZtStreamReadNumber(stream, reinterpret_cast<ZtNumberRef&>(value));
            break;
        case 5:
            read = ZtStreamReadBoolean(stream, reinterpret_cast<ZtBooleanRef&>(value));
            break;
        default:
            read = ZtStreamReadSet(stream, reinterpret_cast<ZtSetRef&>(value));
            break;
        }
        if (!read) break;
        s_sink = ZtValueHash(value);
        ZtValueRelease(value);
    }
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    ZtValueRelease(stream);
    return 0;
}
