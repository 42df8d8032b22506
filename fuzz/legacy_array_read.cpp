// Fuzzes the readers of the two legacy array forms: the input read as the stack-file form and as
// the object-stream form; what reads is written back in both forms.

#include <cstdint>
#include <cstdlib>

#include "engine/core/legacy_array.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

static void WriteBack(ZtArrayRef array)
{
    ZtStreamRef out = nullptr;
    if (!ZtMemoryOutputStreamCreate(out)) return;
    s_sink = ZtArraySaveLegacy(array, out) + ZtArraySaveToObjectStream(array, false, out) +
             ZtArrayMeasureLegacy(array, false);
    void* buffer = nullptr;
    size_t length = 0;
    if (ZtMemoryOutputStreamFinish(out, buffer, length)) std::free(buffer);
    ZtValueRelease(out);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    for (int form = 0; form < 2; form++) {
        ZtStreamRef in = nullptr;
        ZtArrayRef array = nullptr;
        if (!ZtMemoryInputStreamCreate(data, size, in)) return 0;
        if (ZtArrayCreateMutable(array)) {
            uint32_t status =
                form == 0 ? ZtArrayLoadLegacy(array, in) : ZtArrayLoadFromObjectStream(array, in);
            if (status == kZtLegacyStatusOk) WriteBack(array);
            ZtValueRelease(array);
        }
        ZtValueRelease(in);
    }
    return 0;
}
