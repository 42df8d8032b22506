// Fuzzes the host name check of certificate names from a peer: the input splits at its first NUL
// into a certificate name and a host. A name without a star matches exactly itself, and every name
// with at most one star in each label matches the host it equals.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/system/secure_socket.h"

static volatile bool s_sink;

static bool OneStarPerLabel(const std::string& name)
{
    int stars = 0;
    for (char c : name) {
        if (c == '.') stars = 0;
        if (c == '*' && ++stars > 1) return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 12) return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    std::string pattern = input.substr(0, split);
    std::string host = split == std::string::npos ? pattern : input.substr(split + 1);
    host = host.substr(0, host.find('\0'));
    bool match = ZtSecureMatchName(pattern.c_str(), host.c_str());
    if (pattern.find('*') == std::string::npos && match != (pattern == host)) std::abort();
    if (!host.empty() && OneStarPerLabel(host) && !ZtSecureMatchName(host.c_str(), host.c_str()))
        std::abort();
    s_sink = match;
    return 0;
}
