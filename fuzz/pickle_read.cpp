// Fuzzes the pickle reader of tagged values: the input as one tagged value. What reads is written
// and read again until its form settles (a real 1.0 reads as the integer one, which writes shorter);
// from the second writing on, the length must stay the same (array entries may change order).

#include <cstdint>
#include <cstdlib>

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
        void* forms[3] = {nullptr, nullptr, nullptr};
        size_t lengths[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            ZtStreamRef again = nullptr;
            if (!Write(value, forms[i], lengths[i])) std::abort();
            ZtValueRelease(value);
            value = nullptr;
            if (!ZtMemoryInputStreamCreate(forms[i], lengths[i], again) || !ZtPickleReadValue(again, value))
                std::abort();
            ZtValueRelease(again);
        }
        if (lengths[1] != lengths[2]) std::abort();
        s_sink = uint32_t(lengths[2]);
        for (void* form : forms)
            std::free(form);
        ZtValueRelease(value);
    }
    ZtValueRelease(input);
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
