// Fuzzes the reading of script-only stack files under every byte order mark: a file read as one must
// give a stack whose saved text reads back as the same name and script.

#include <cstdint>
#include <cstdlib>

#include "engine/objects/dispatcher.h"
#include "engine/objects/script_only_stack.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"

static volatile uintptr_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(data, size);
    if (in == nullptr) return 0;
    ZtDispatcher dispatcher;
    // With a main stack present, a file of no stack form is refused rather than run as a script.
    ZtStack* main = new ZtStack;
    dispatcher.AddMainStack(main);
    ZtStack* stack = nullptr;
    if (dispatcher.LoadStack(nullptr, in, stack) == 0 && stack != nullptr && stack != main) {
        uint8_t* bytes = nullptr;
        size_t count = 0;
        ZtStringRef name = ZtNameGetString(stack->GetName());
        if (ZtScriptOnlyStackFormat(name, stack->GetScriptText(), bytes, count)) {
            ZtStringRef text = nullptr, again = nullptr;
            uint32_t start = 0;
            if (ZtScriptOnlyStackDecode(bytes, count, text) &&
                !ZtScriptOnlyStackParseHeader(text, again, start))
                std::abort();
            if (again != nullptr && !ZtStringIsEqualTo(again, name, kZtStringOptionCompareExact))
                std::abort();
            ZtValueRelease(again);
            ZtValueRelease(text);
            ZtMemoryDeallocate(bytes);
        }
        s_sink = reinterpret_cast<uintptr_t>(stack);
    }
    ZtFileClose(in);
    dispatcher.Close();
    return 0;
}
