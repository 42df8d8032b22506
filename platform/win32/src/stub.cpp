// Debug channels (ZT_WIN32_DEBUG) and the report of calls to functions that are not real yet.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_stub.h"

namespace zt_win32 {

// Looks a channel up in a comma-separated environment variable, and uses that to name a stub on
// standard error the first time it is called.
bool DebugChannelEnabled(const char* channel)
{
    const char* setting = std::getenv("ZT_WIN32_DEBUG");
    if (setting == nullptr) return false;
    std::string_view rest(setting), wanted(channel);
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        // Items must match exactly, spaces included: "file,stub" turns on "stub", but "file, stub"
        // does not.
        if (item == wanted || item == "all") return true;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

void StubCalled(const char* name, bool* logged)
{
    // The caller owns the flag. It is set even when the channel is off, so later calls skip the
    // lookup.
    if (!*logged) {
        *logged = true;
        if (DebugChannelEnabled("stub")) std::fprintf(stderr, "stub: %s\n", name);
    }
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}

} // namespace zt_win32
