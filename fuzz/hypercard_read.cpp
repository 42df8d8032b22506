// Fuzzes the HyperCard import over bytes in memory: the container, the blocks, the resource fork
// and the picture code, then the conversion of whatever was read into a stack.

#include <cstdint>
#include <cstdlib>

#include "engine/core/engine_names.h"
#include "engine/exec/legacy.h"
#include "engine/objects/io/hypercard_import.h"
#include "engine/objects/io/hypercard_reader.h"
#include "engine/objects/stack.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize() || !ZtEngineCreateNames()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1048576) return 0;
    ZtLegacyClearHcImportStat();
    ZtHyperCardImporter importer;
    uint32_t status = ZtHyperCardReadBytes(importer, data, size);
    s_sink = status;
    if (status == 0) {
        ZtStack* stack = ZtHyperCardBuildStack(importer, ZtSTR("/fuzz/stack"));
        s_sink = stack != nullptr ? stack->GetId() : 0;
        delete stack;
    }
    return 0;
}
