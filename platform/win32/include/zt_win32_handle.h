// Kernel object handles of the host layer: every HANDLE the layer gives out names one object in a
// process-wide table, so that a stale or foreign handle is refused with ERROR_INVALID_HANDLE instead
// of being followed.
#pragma once

#include "zt_win32_types.h"

extern "C" {

// Closes any kernel object handle (files, events, ...). False with ERROR_INVALID_HANDLE when the
// handle names no open object, or with the error of the close itself.
BOOL WINAPI CloseHandle(HANDLE object);

} // extern "C"
