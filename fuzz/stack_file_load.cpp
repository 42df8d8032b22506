// Fuzzes the stack-file loader over arbitrary bytes: header, the bytes around the stack record,
// the record itself with the cards, controls and substacks it holds, and the end mark. What loads is
// saved again.

#include <cstdint>
#include <cstdlib>

#include "engine/core/globals.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"

static volatile uintptr_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    g_ioByteSwap = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 262144) return 0;
    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(data, size);
    if (in == nullptr) return 0;
    ZtDispatcher dispatcher;
    ZtStack* stack = nullptr;
    s_sink = dispatcher.LoadStack(nullptr, in, stack) + reinterpret_cast<uintptr_t>(stack);
    ZtFileClose(in);
    if (stack != nullptr) {
        ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
        if (out != nullptr) {
            s_sink = stack->Save(out, false, false, 8000);
            ZtFileClose(out);
        }
    }
    dispatcher.Close();
    return 0;
}
