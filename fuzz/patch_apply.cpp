// Fuzzes the patcher: the first byte says how many of the following bytes are the base, the rest
// is the patch.

#include <cstdint>
#include <cstdlib>

#include "foundation/include/zt_foundation.h"
#include "installer/patch.h"

// Splits the input into two memory sources and applies one to the other. The sink keeps no output;
// it folds counts, last bytes and words into the volatile total and always reports success, so a
// failure never comes from writing.
static volatile uint64_t s_sink;

namespace {

class CountingSink : public ZtPatchSink
{
public:
    bool Sync() override { return true; }
    bool WriteBytes(const void* bytes, size_t count) override
    {
        s_sink = s_sink + count + (count > 0 ? static_cast<const uint8_t*>(bytes)[count - 1] : 0);
        return true;
    }
    bool WriteUInt32(uint32_t value) override
    {
        s_sink = s_sink + value;
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536) return 0;
    // The base is cut to what follows the first byte: with 5 bytes and a first byte of 10, it
    // takes 4 and the patch is empty.
    size_t base_size = data[0] < size - 1 ? data[0] : size - 1;
    ZtPatchMemorySource base(data + 1, base_size);
    ZtPatchMemorySource patch(data + 1 + base_size, size - 1 - base_size);
    CountingSink sink;
    s_sink = s_sink + ZtPatchApply(patch, base, sink);
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
