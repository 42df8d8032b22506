// Single-instance relaunch: when the application's main stack handles "relaunch", a second start
// hands its command line to the instance already running and ends.
#pragma once

#include "foundation/include/zt_foundation.h"

// True when a running instance of the application (named by its main stack) took this process's
// command line; the caller then ends the process with status 0. This host keeps no registry of
// running instances, so there is never one to hand over to and the answer is false.
bool ZtRelaunchHandOff(ZtStringRef application_name);
