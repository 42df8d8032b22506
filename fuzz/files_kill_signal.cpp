// Fuzzes the reading of a kill's signal (names and numbers) and of a process id given by number;
// nothing is sent. The first byte splits the input into the two texts.

#include <cstdint>
#include <cstdlib>

#include "engine/exec/files.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1024) return 0;
    size_t split = 1 + data[0] % size;
    if (split > size) split = size;
    ZtStringRef signal = nullptr, id_text = nullptr;
    if (ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(data + 1), uint32_t(split - 1), signal)) {
        int32_t number = ZtFilesParseSignal(signal);
        if (number < 0) std::abort();
        s_sink = s_sink + uint32_t(number);
        ZtValueRelease(signal);
    }
    if (ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(data + split), uint32_t(size - split),
                                      id_text)) {
        int32_t id = 0;
        // A process id is never 0 and never reaches the host as a group.
        if (ZtFilesParseProcessId(id_text, id) && id <= 0) std::abort();
        s_sink = s_sink + uint32_t(id);
        ZtValueRelease(id_text);
    }
    return 0;
}
