// The system interface: every file, folder, process, registry and shell operation of the engine goes
// through it. This holds what start-up, the waits and shutdown use (the program's path, the clock,
// the poll of the waits, the interrupt timer, the child processes); the system services complete it.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

// Makes the system interface and gives it the location of the main thread's error number; false
// when it cannot be made. ZtSystemFinalize ends it at shutdown.
bool ZtSystemCreate(int* errno_location);
void ZtSystemFinalize();

// The program's own path; the caller releases it.
bool ZtSystemGetExecutablePath(ZtStringRef& r_path);
// Seconds on a clock that never jumps backwards.
double ZtSystemGetCurrentTime();
// Waits up to `seconds` for activity (open sockets, or a wake of the notification queue); true when
// something happened. Returns at once for a time of 0 or less.
bool ZtSystemPoll(double seconds);
// Starts (above 0) or stops the periodic interrupt timer that raises the engine's check flag.
void ZtSystemSetAlarm(double seconds);
// The check flag that the interrupt timer raises.
bool ZtSystemTakeAlarm();
// Ends every child process the engine started.
void ZtSystemKillAllProcesses();
