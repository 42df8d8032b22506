// The process entry of the engine: it decides between the elevated request server and the engine,
// starts the libraries in order, turns the command line and the environment into foundation
// strings, runs the initialisation on a fibre of its own and then the main loop on a fibre that is
// made anew whenever a script asks for another stack size, and finally shuts down and stops the
// libraries in reverse order.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/include/zt_foundation.h"

// The block handed to the initialisation fibre.
struct ZtEngineInitFiberParams
{
    int32_t argument_count;
    ZtStringRef* arguments;
    ZtStringRef* environment; // null-terminated
    uint8_t result;           // 0 until the initialisation succeeded
};

// The process entry: `command_line` is the 8-bit command line after the program name. Returns the
// process exit code; the failure paths end the process with -1 instead.
int32_t ZtEngineMain(void* instance, void* previous_instance, const char* command_line, int32_t show);

// Whether `command_line` asks for the elevated request server: "-elevated-slave" followed by
// exactly eight hexadecimal digits (the requesting thread's id), and nothing else.
bool ZtEngineIsElevatedCommandLine(const char* command_line);

// The bodies of the initialisation and main-loop fibres; both end by switching back to the main
// fibre and never return.
void ZtEngineInitFiber(void* params);
void ZtEngineMainFiber(void* unused);

// The running program's own path; empty when the system cannot say.
std::u16string ZtEngineProgramPath();

// Shows the start-up failure box with the mode's title and text and ends the process with -1.
[[noreturn]] void ZtEngineReportStartupError();

// The reserve of the main-loop fibre for a requested size: at least 65536 bytes; when a fibre of
// that size cannot be made the request drops by 1 MiB at a time while it is at least 1 MiB.
// `create` makes a fibre of a reserve (null on failure). Updates g_requestedStackSize and
// g_stackSize, lowers g_recursionLimit below the reserve, and answers the fibre or null.
void* ZtEngineCreateMainLoopFiber(void* (*create)(uint32_t reserve));
