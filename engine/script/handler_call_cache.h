// The memory of one handler call site (a command or function call statement or expression).
#pragma once

#include <cstdint>

class ZtHandler;
class ZtHandlerList;

// What one call site remembers of the handler its name found in the calling object's compiled list:
// good while that list keeps the serial it had (a recompile, another script or another list each
// change it), so that the message path need not look the name up on every call.
struct ZtHandlerCallCache
{
    const ZtHandlerList* list = nullptr;
    uint64_t serial = 0;
    ZtHandler* handler = nullptr;
};
