// Fuzzes the paragraph record after its tag: the first byte picks the version (1300, 2000, 2700,
// 5500, 7000 or 8000) and, when odd, the record with its attribute record; what loads is saved
// again at that version.

#include <cstdint>
#include <cstdlib>

#include "engine/core/globals.h"
#include "engine/system/file_handle.h"
#include "engine/text/paragraph.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    g_ioByteSwap = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint32_t kVersions[] = {1300, 2000, 2700, 5500, 7000, 8000};
    if (size == 0 || size > 262144) return 0;
    uint32_t version = kVersions[(data[0] >> 1) % 6];
    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(data + 1, size - 1);
    if (in == nullptr) return 0;
    ZtParagraph paragraph;
    uint32_t status = paragraph.Load(in, version, (data[0] & 1) != 0);
    ZtFileClose(in);
    if (status == 0) {
        ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
        if (out == nullptr) return 0;
        status = paragraph.Save(out, version);
        ZtFileClose(out);
    }
    s_sink = status;
    return 0;
}
