// Fuzzes the module reader and preparation: the input as a module file, read, prepared (linking,
// types and the code check) and, when it reads, written out as interface text.

#include <cstdint>
#include <cstdlib>

#include "modules/vm/script_vm.h"

static volatile size_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize() || !ZtScriptInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    ZtDataRef bytes = nullptr;
    if (!ZtDataCreateWithBytes(data, uint32_t(size), bytes)) return 0;
    ZtScriptModuleRef module = nullptr;
    if (ZtScriptCreateModuleFromData(bytes, module)) {
        ZtScriptPrepareModule(module);
        ZtStreamRef stream;
        if (ZtMemoryOutputStreamCreate(stream)) {
            ZtScriptWriteModuleInterface(module, stream);
            void* text = nullptr;
            size_t length = 0;
            if (ZtMemoryOutputStreamFinish(stream, text, length)) s_sink = length;
            std::free(text);
            ZtValueRelease(stream);
        }
        ZtScriptReleaseModule(module);
    } else if (module != nullptr) {
        std::abort();
    }
    ZtValueRelease(bytes);
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
