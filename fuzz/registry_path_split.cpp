// Fuzzes the splitting of registry paths into root, key and value name, and checks that the parts
// put back together give the path.

#include <cstdint>
#include <cstdlib>

#include "engine/system/windows_services.h"
#include "foundation/include/zt_foundation.h"

// Each input becomes one string that goes through two splitters in turn, the first able to yield a
// value name, the second only root and key. After a successful split the lengths of the parts are
// summed and must equal the path's length.
static volatile uint64_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    ZtStringRef path = nullptr;
    if (!ZtStringCreateWithBytes(data, uint32_t(size), kZtStringEncodingUTF8, false, path)) {
        // A failed creation can leave an error pending, which would still be set when the next
        // input runs in the same process.
        ZtErrorRef error = nullptr;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return 0;
    }
    ZtStringRef root = nullptr, key = nullptr, value = nullptr;
    if (ZtRegistrySplitValuePath(path, root, key, value)) {
        // Each + 1 is the separator that the split drops; a null part adds neither length nor
        // separator. Lengths 4, 3 and 2 need a path of 4 + 4 + 3 = 11.
        uint32_t length = ZtStringGetLength(root) + (key != nullptr ? ZtStringGetLength(key) + 1 : 0) +
                          (value != nullptr ? ZtStringGetLength(value) + 1 : 0);
        if (length != ZtStringGetLength(path)) std::abort();
        s_sink = s_sink + length;
    }
    ZtValueRelease(root);
    ZtValueRelease(key);
    ZtValueRelease(value);
    if (ZtRegistrySplitKeyPath(path, root, key)) {
        uint32_t length = ZtStringGetLength(root) + (key != nullptr ? ZtStringGetLength(key) + 1 : 0);
        if (length != ZtStringGetLength(path)) std::abort();
        s_sink = s_sink + length;
    }
    ZtValueRelease(root);
    ZtValueRelease(key);
    ZtValueRelease(path);
    return 0;
}
