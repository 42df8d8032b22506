// The elevated request server's entry.

#include "engine/system/elevated_slave.h"

#include <cstdio>

int32_t ZtEngineRunElevatedSlave(void*, void*, const char* command_line, int32_t)
{
    // No request can be served yet: the requesting copy sees the server end at once and fails its
    // request.
    std::fprintf(stderr, "%s: elevated requests are not available\n", command_line);
    return -1;
}
