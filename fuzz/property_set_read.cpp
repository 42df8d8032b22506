// Fuzzes both property-set readers: the first byte picks the record form (version 8000) or the
// legacy form (the default set's strings, an extension block of nested parts, the named records);
// what loads is saved again in both forms.

#include <cstdint>
#include <cstdlib>

#include "engine/core/globals.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/object.h"
#include "engine/system/file_handle.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    g_ioByteSwap = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536) return 0;
    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(data + 1, size - 1);
    if (in == nullptr) return 0;
    ZtObject object;
    uint32_t status;
    if ((data[0] & 1) == 0) {
        status = object.LoadPropertySets(in, 8000);
    } else {
        status = object.LoadDefaultPropertySetLegacy(in);
        uint32_t length = 0;
        if (status == 0) status = ZtIOReadUInt32(&length, in);
        if (status == 0) {
            ZtObjectInputStream stream(in, length);
            status = object.LoadNestedPropertySetsLegacy(stream);
        }
        if (status == 0) status = object.LoadPropertySets(in, 5500);
    }
    ZtFileClose(in);
    if (status == 0) {
        ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
        if (out != nullptr) {
            ZtObjectOutputStream stream(out);
            s_sink = object.SavePropertySets(out, 8000) + object.SavePropertySets(out, 5500) +
                     object.SaveNestedPropertySetsLegacy(stream) + stream.Flush() +
                     object.MeasureNestedPropertySetsLegacy();
            ZtFileClose(out);
        }
    }
    return 0;
}
