// Fuzzes the readers of the two legacy array forms: the input read as the stack-file form and as
// the object-stream form; what reads is written back in both forms.

#include <cstdint>
#include <cstdlib>

#include "engine/core/globals.h"
#include "engine/core/legacy_array.h"
#include "engine/objects/io/object_stream.h"
#include "engine/system/file_handle.h"

// Loads the same bytes twice, each pass with its own reader and new array: first as the stack-file
// form, then as the object-stream form. An array that loads goes to WriteBack, which saves it in
// both forms to one memory file. Nothing is compared; the results only go to s_sink, which is
// volatile so that the stores are kept.
static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    g_ioByteSwap = true;
    return 0;
}

static void WriteBack(ZtArrayRef array)
{
    ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
    if (out == nullptr) return;
    {
        // The inner block ends the stream's life before the file it was built on is closed.
        ZtObjectOutputStream stream(out);
        s_sink = ZtArraySaveLegacy(array, out) + ZtArraySaveToObjectStream(array, false, stream) +
                 stream.Flush() + ZtArrayMeasureLegacy(array, false);
    }
    ZtFileClose(out);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    for (int form = 0; form < 2; form++) {
        ZtSystemFileHandle* in = ZtFileCreateMemoryReader(data, size);
        ZtArrayRef array = nullptr;
        if (in == nullptr) return 0;
        if (ZtArrayCreateMutable(array)) {
            uint32_t status;
            if (form == 0) {
                status = ZtArrayLoadLegacy(array, in);
            } else {
                ZtObjectInputStream stream(in, uint32_t(size));
                status = ZtArrayLoadFromObjectStream(array, stream);
            }
            // After any other status the array is only released, whatever it holds.
            if (status == kZtLegacyStatusOk) WriteBack(array);
            ZtValueRelease(array);
        }
        ZtFileClose(in);
    }
    return 0;
}
