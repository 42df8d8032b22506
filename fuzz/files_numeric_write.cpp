// Fuzzes the writes of numbers from text: the first byte picks the unit and the encoding, the rest
// is the text of numbers separated by commas.

#include <cstdint>
#include <cstdlib>

#include "engine/exec/files.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096) return 0;
    uint32_t unit = data[0] % 23 + 1;
    uint32_t encoding = (data[0] >> 5) % 10;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(data + 1), uint32_t(size - 1), text))
        return 0;
    ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
    if (out == nullptr) std::abort();
    ZtExecContext context;
    s_sink = s_sink + ZtFilesWriteUnits(context, out, text, unit, encoding);
    s_sink = s_sink + uint32_t(ZtFileGetSize(out));
    ZtFileClose(out);
    ZtValueRelease(text);
    ZtExecErrors.Clear();
    return 0;
}
