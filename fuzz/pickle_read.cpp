// Fuzzes the pickle reader of tagged values: the input as one tagged value. What reads is written
// again; those bytes must read back to a value that writes the very same bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "modules/vm/pickle.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

static bool Write(ZtValueRef value, void*& r_bytes, size_t& r_length)
{
    ZtStreamRef output;
    if (!ZtMemoryOutputStreamCreate(output)) return false;
    bool ok = ZtPickleWriteValue(output, value) && ZtMemoryOutputStreamFinish(output, r_bytes, r_length);
    ZtValueRelease(output);
    return ok;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    ZtStreamRef input;
    if (!ZtMemoryInputStreamCreate(data, size, input)) return 0;
    ZtValueRef value = nullptr;
    if (ZtPickleReadValue(input, value)) {
        void* first = nullptr;
        size_t first_length = 0;
        if (!Write(value, first, first_length)) std::abort();
        ZtStreamRef again;
        ZtValueRef copy = nullptr;
        if (!ZtMemoryInputStreamCreate(first, first_length, again) || !ZtPickleReadValue(again, copy))
            std::abort();
        void* second = nullptr;
        size_t second_length = 0;
        if (!Write(copy, second, second_length) || second_length != first_length ||
            std::memcmp(first, second, first_length) != 0)
            std::abort();
        s_sink = uint32_t(second_length);
        std::free(second);
        ZtValueRelease(copy);
        ZtValueRelease(again);
        std::free(first);
        ZtValueRelease(value);
    }
    ZtValueRelease(input);
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
