// Fuzzes the object input stream: the first byte sets the block's length (a share of the data) and
// whether the record came from a Mac; the rest is read as a run of tagged extension blocks whose
// fields are typed reads, each block skipped past its mark.

#include <cstdint>
#include <cstdlib>

#include "engine/core/globals.h"
#include "engine/objects/io/object_stream.h"
#include "engine/system/file_handle.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536) return 0;
    uint8_t selector = data[0];
    g_ioStackFromMac = (selector & 0x80) != 0;
    uint32_t length = uint32_t((size - 1) * ((selector & 0x7F) + 1) / 128);
    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(data + 1, size - 1);
    if (in == nullptr) return 0;
    {
        ZtObjectInputStream stream(in, length);
        for (int i = 0; i < 256; i++) {
            uint32_t flags = 0, block = 0, tag_size = 0;
            if (stream.ReadTag(flags, block, tag_size) != 0) break;
            stream.Mark();
            uint32_t status = 0;
            for (uint32_t bit = 0; status == 0 && bit < 8; bit++) {
                if ((flags & (1u << bit)) == 0) continue;
                ZtStringRef string = nullptr;
                ZtNameRef name = nullptr;
                double real;
                ZtColor color;
                uint16_t word;
                switch (bit % 6) {
                case 0:
                    status = stream.ReadString(string, true);
                    break;
                case 1:
                    status = stream.ReadString(string, false);
                    break;
                case 2:
                    status = stream.ReadStringTranslated(string);
                    break;
                case 3:
                    status = stream.ReadName(name, (flags & 0x100) != 0);
                    break;
                case 4:
                    status = stream.ReadFloat64(real) | stream.ReadColor(color);
                    break;
                default:
                    status = stream.ReadUInt16(word);
                    break;
                }
                s_sink = s_sink + (string != nullptr ? ZtStringGetLength(string) : 0);
                ZtValueRelease(string);
                ZtValueRelease(name);
            }
            if (stream.SkipPastMark(block) != 0) break;
        }
        s_sink = stream.SkipRemaining();
    }
    ZtFileClose(in);
    g_ioStackFromMac = false;
    return 0;
}
