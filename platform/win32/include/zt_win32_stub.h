// Marks a host-layer function that is not real yet. ZT_WIN32_STUB("Name") at the top of such a
// function logs "stub: Name" once to standard error when the environment variable ZT_WIN32_DEBUG
// names the channel "stub" (a comma-separated list, or "all"), and sets the last error to
// ERROR_CALL_NOT_IMPLEMENTED; the function then returns its failure value, never a false success.
#pragma once

#include "zt_win32_types.h"

namespace zt_win32 {

// True when the debug channel `channel` is enabled in ZT_WIN32_DEBUG.
bool DebugChannelEnabled(const char* channel);

// Records a call of a stub; logs once per `logged` flag.
void StubCalled(const char* name, bool* logged);

} // namespace zt_win32

#define ZT_WIN32_STUB(name)                                                                                  \
    do {                                                                                                     \
        static bool zt_win32_stub_logged = false;                                                            \
        ::zt_win32::StubCalled(name, &zt_win32_stub_logged);                                                 \
    } while (0)
