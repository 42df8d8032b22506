// Fuzzes the image's record after its tag: the first byte picks the version (1400, 2400, 2700, 5500,
// 7000 or 8000); what loads is saved again at that version.

#include <cstdint>
#include <cstdlib>

#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "fuzz/record_round_trip.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    g_ioByteSwap = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint32_t kVersions[] = {1400, 2400, 2700, 5500, 7000, 8000};
    if (size == 0 || size > 262144) return 0;
    uint32_t version = kVersions[data[0] % 6];
    s_sink = ZtFuzzRecordRoundTrip<ZtImage>(data + 1, size - 1, version);
    return 0;
}
