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

// ---- Shared libraries. A module handle is the host's; null stands for none.

// Loads the library at `path`: a name without "/" is handed over as it is, so the system's library
// search applies; a path with one is resolved against the current folder. Null when it cannot be
// loaded.
void* ZtSystemLoadModule(ZtStringRef path);
// The address of the symbol `name` of the library, or null when it exports none (or the handle names
// no loaded library).
void* ZtSystemResolveModuleSymbol(void* module, const char* name);
void ZtSystemUnloadModule(void* module);

// ---- Text in the engine's character sets (0 ANSI, 1 Roman, 2 Japanese ... 17 UTF-16).

// Converts text between a character set's code page and UTF-16: from character set 17 the source
// is UTF-16 and becomes bytes of the code page of `to_charset`; from any other set the source is
// bytes of that set's code page and becomes UTF-16. Lengths, the capacity and the answer count bytes.
// A null destination measures: the answer is the size needed. 0 when the conversion fails or the
// result does not fit.
uint32_t ZtSystemConvertTextByCharset(const void* source, uint32_t source_length, void* destination,
                                      uint32_t destination_capacity, uint32_t from_charset,
                                      uint32_t to_charset);

// ---- The process environment. Names are text without "=" or NUL; values are read and written as
// UTF-8.

// The variable's value in `r_value` (the caller releases it): the empty string for a variable that
// is set but empty. False when it is not set, or the name is not one a variable can have.
bool ZtSystemGetEnv(ZtStringRef name, ZtStringRef& r_value);
// Sets the variable; false when the name cannot be one, or memory runs out.
bool ZtSystemSetEnv(ZtStringRef name, ZtStringRef value);
// Removes the variable; removing one that is not set succeeds.
bool ZtSystemUnsetEnv(ZtStringRef name);
