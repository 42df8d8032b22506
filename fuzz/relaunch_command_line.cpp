// Fuzzes the splitting of a command line handed over by a second start: the input as UTF-16 units.
// Every word is not empty, and the words together are no longer than the line.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/windows/relaunch.h"

static volatile size_t s_sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    std::u16string line(size / 2, u'\0');
    if (!line.empty()) std::memcpy(line.data(), data, line.size() * 2);
    size_t total = 0;
    for (const std::u16string& word : ZtRelaunchSplitCommandLine(line)) {
        if (word.empty()) std::abort();
        total += word.size();
    }
    if (total > line.size()) std::abort();
    s_sink = total;
    return 0;
}
