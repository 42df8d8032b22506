// Fuzzes the length-prefixed and string readers of the stack-file primitives: the first byte picks
// the reader, its width and flags (and whether the file came from a Mac), the rest is the data.

#include <cstdint>
#include <cstdlib>

#include "engine/core/globals.h"
#include "engine/objects/io/stack_file_io.h"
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
    uint8_t selector = data[0];
    const uint32_t widths[] = {1, 2, 4, 3};
    uint32_t width = widths[(selector >> 3) & 3];
    bool flag = (selector & 0x20) != 0;
    g_ioStackFromMac = (selector & 0x40) != 0;
    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(data + 1, size - 1);
    if (in == nullptr) return 0;
    for (int i = 0; i < 64; i++) {
        ZtStringRef string = nullptr;
        ZtNameRef name = nullptr;
        char* bytes = nullptr;
        uint32_t length = 0;
        uint32_t status;
        switch (selector & 7) {
        case 0:
            status = ZtIOReadBytesWithLength(bytes, length, in, width, flag, true);
            break;
        case 1:
            status = ZtIOReadCString(bytes, in, width);
            break;
        case 2:
            status = ZtIOReadStringNativeOrUTF16(string, in, flag, width);
            break;
        case 3:
            status = ZtIOReadStringVersioned(string, in, flag, width);
            break;
        case 4:
            status = ZtIOReadNameVersioned(name, in, flag, width);
            break;
        case 5:
            status = ZtIOReadUTF8CString(string, in, width);
            break;
        case 6:
            status = ZtIOReadCompactLength(&length, in);
            break;
        default: {
            char line[64];
            length = sizeof line;
            status = ZtIOReadLine(line, length, in);
            if (status == 0 && length == 0) status = 3;
            break;
        }
        }
        if (bytes != nullptr) {
            // The block always ends in a zero: a C-string scan stays inside it.
            for (const char* at = bytes; *at != 0; at++)
                s_sink = s_sink + uint8_t(*at);
            ZtMemoryDeallocate(bytes);
        }
        ZtValueRelease(string);
        ZtValueRelease(name);
        if (status != 0) break;
    }
    ZtFileClose(in);
    g_ioStackFromMac = false;
    return 0;
}
