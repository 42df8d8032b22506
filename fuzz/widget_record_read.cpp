// Fuzzes the widget control's record after its tag at version 8000, without the module libraries: a
// widget loads without an instance and keeps its saved state, which is saved again.

#include <cstdint>
#include <cstdlib>

#include "engine/controls/widget.h"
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
    if (size > 262144) return 0;
    s_sink = ZtFuzzRecordRoundTrip<ZtWidget>(data, size, 8000);
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
