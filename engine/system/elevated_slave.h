// The elevated request server: a second, elevated copy of the engine that serves the requests of
// the copy that started it. The process entry runs it instead of the engine when its command line
// is "-elevated-slave" followed by the requesting thread's id in eight hexadecimal digits.
#pragma once

#include <cstdint>

// Serves the requests and answers the process's exit code.
int32_t ZtEngineRunElevatedSlave(void* instance, void* previous_instance, const char* command_line,
                                 int32_t show);
