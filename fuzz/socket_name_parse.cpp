// Fuzzes the reading of socket names that scripts give ("host:port|identifier"): the split into
// its parts and the port part read as a number or a service name. The input is the name as UTF-8.

#include <cstdint>
#include <cstdlib>

#include "engine/system/host_lookup.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    ZtStringRef name = nullptr, host = nullptr, port = nullptr, identifier = nullptr;
    if (!ZtStringCreateWithBytes(data, uint32_t(size), kZtStringEncodingUTF8, false, name)) return 0;
    if (ZtNetworkSplitSocketNameParts(name, host, port, identifier)) {
        // The parts never overlap and never outgrow the name.
        if (ZtStringGetLength(host) + ZtStringGetLength(port) + ZtStringGetLength(identifier) >
            ZtStringGetLength(name))
            std::abort();
        char* text = nullptr;
        uint16_t number = 0;
        if (ZtStringConvertToCString(port, text)) {
            if (ZtSocketParsePort(text, number)) s_sink = s_sink + number;
            ZtMemoryDeallocate(text);
        }
        ZtValueRelease(host);
        ZtValueRelease(port);
        ZtValueRelease(identifier);
    }
    ZtValueRelease(name);
    return 0;
}
