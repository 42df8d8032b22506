// The second phase of engine start-up, which makes every single global object of the engine in a
// fixed order and ends with the mode's start-up, and its mirror at shutdown, whose result is the
// process exit code. Also the engine hook registry consulted when scripts call handlers.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtParameter;

// True when the engine opened, the mode's start-up included.
bool ZtEngineOpen(int32_t argument_count, ZtStringRef* arguments, ZtStringRef* environment);
// Shuts the engine down; answers the exit code the script's quit stored (0 unless set).
int32_t ZtEngineClose();

// The callbacks of a kind-0 hook: whether it has a handler of a name, and a call of one (true when
// it took the call, with its status).
struct ZtEngineHandlerHookCallbacks
{
    bool (*has_handler)(ZtNameRef name);
    bool (*call_handler)(ZtNameRef name, ZtParameter* parameters, uint32_t& r_status);
};

// Adds an entry at the front; false when it cannot be allocated.
bool ZtEngineAddHook(uint32_t kind, const void* callbacks);
// Unlinks and frees the first entry with that kind and table; nothing when there is none.
void ZtEngineRemoveHook(uint32_t kind, const void* callbacks);
// True as soon as one kind-0 entry, in list order, has a handler of that name.
bool ZtEngineHookHasHandler(ZtNameRef name);
// Offers the call to each kind-0 entry in list order; true at the first that takes it.
bool ZtEngineHookCallHandler(ZtNameRef name, ZtParameter* parameters, uint32_t& r_status);
