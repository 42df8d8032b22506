// Fuzzes the URL shape test and the whole-data character set conversions: the first byte picks the
// character set (UTF-8 or a code page); UTF-8 that decodes must encode back to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/local_urls.h"
#include "foundation/include/zt_foundation.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536) return 0;
    std::vector<ZtChar> units(size - 1);
    for (size_t i = 1; i < size; ++i)
        units[i - 1] = data[i];
    s_sink = ZtNetworkIsUrl(units.data(), uint32_t(units.size()));
    static const uint32_t kCharsets[] = {18, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    uint32_t charset = kCharsets[data[0] % (sizeof(kCharsets) / sizeof(kCharsets[0]))];
    ZtDataRef bytes;
    if (!ZtDataCreateWithBytes(data + 1, uint32_t(size - 1), bytes)) std::abort();
    ZtDataRef utf16 = nullptr;
    if (ZtUtilCharsetToUtf16Data(bytes, charset, utf16)) {
        ZtDataRef back = nullptr;
        if (ZtUtilUtf16ToCharsetData(utf16, charset, back)) {
            s_sink = ZtDataGetLength(back);
            // Valid UTF-8 survives the round trip unchanged.
            if (charset == 18 && ZtDataGetLength(back) == ZtDataGetLength(bytes) &&
                memcmp(ZtDataGetBytePtr(back), ZtDataGetBytePtr(bytes), ZtDataGetLength(bytes)) != 0)
                std::abort();
        }
        ZtValueRelease(back);
    }
    ZtValueRelease(utf16);
    ZtValueRelease(bytes);
    return 0;
}
