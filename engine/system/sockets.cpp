// The socket table as the engine core sees it.

#include "engine/system/sockets.h"

#include <limits>

uint32_t ZtSocketsGetOpenCount()
{
    return 0;
}

double ZtIOCheckSockets(double)
{
    return std::numeric_limits<double>::max();
}

void ZtSocketsDestroyAll() {}
