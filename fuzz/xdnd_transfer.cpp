// Fuzzes the reading of what other programs send in drags: the first byte picks the reader (a URI
// list of files, UTF-8 text, a file-list block, a client message's five longs), the rest is its
// input. What a reader gives is written back and must read the same again.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/win32/src/xdnd_transfer.h"

using namespace zt_win32;

static volatile size_t s_sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0: {
        const std::u16string names = XdndFileNamesFromUriList(input);
        if (XdndFileNamesFromUriList(XdndUriListFromFileNames(names)) != names) std::abort();
        std::u16string back;
        const std::vector<uint8_t> block = XdndFileBlockFromNames(names);
        if (!XdndNamesFromFileBlock(block.data(), block.size(), back) || back != names) std::abort();
        s_sink = names.size();
        break;
    }
    case 1: {
        const std::u16string text = XdndTextFromUtf8(input);
        if (XdndTextFromUtf8(XdndUtf8FromText(text)) != text) std::abort();
        s_sink = text.size();
        break;
    }
    case 2: {
        std::u16string names;
        if (XdndNamesFromFileBlock(data + 1, size - 1, names))
            s_sink = XdndUriListFromFileNames(names).size();
        break;
    }
    default: {
        long fields[5] = {0, 0, 0, 0, 0};
        std::memcpy(fields, data + 1, std::min(size - 1, sizeof fields));
        const XdndMessage message = XdndReadMessage(XdndMessageKind(data[0] / 4 % 6), fields);
        s_sink = message.window + size_t(message.x) + size_t(message.version);
        break;
    }
    }
    return 0;
}
