// Fuzzes the tagged value reader over a memory stream: the first byte picks the layout (value,
// array, string, name, number, boolean, set), the rest is the data.

#include <cstdint>
#include <cstdlib>

#include "foundation/include/zt_foundation.h"

static volatile uint32_t s_sink;

// Reads one value through a reader of a specific reference type, handing it back as a plain value.
template <typename Ref>
static bool ReadAs(bool (*reader)(ZtStreamRef, Ref&), ZtStreamRef stream, ZtValueRef& r_value)
{
    Ref typed = nullptr;
    if (!reader(stream, typed)) return false;
    r_value = typed;
    return true;
}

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
            read = ReadAs(ZtStreamReadArray, stream, value);
            break;
        case 2:
            read = ReadAs(ZtStreamReadString, stream, value);
            break;
        case 3:
            read = ReadAs(ZtStreamReadName, stream, value);
            break;
        case 4:
            read = ReadAs(ZtStreamReadNumber, stream, value);
            break;
        case 5:
            read = ReadAs(ZtStreamReadBoolean, stream, value);
            break;
        default:
            read = ReadAs(ZtStreamReadSet, stream, value);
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
