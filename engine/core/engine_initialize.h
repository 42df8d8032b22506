// The first phase of engine start-up, run on the initialisation fibre: every global to its
// default, the shared names, the system interface, the command-line options and the numbered
// argument variables, then the engine's open. Also the import of the environment into the engine.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

// True when start-up succeeded (the mode's start-up included).
bool ZtEngineInitialize(int32_t argument_count, ZtStringRef* arguments, ZtStringRef* environment);

// Makes the next numbered argument variable ("$0", "$1" ...) hold `value`, and keeps the value in
// the argument list. False when memory runs out.
bool ZtEngineSetArgumentVariable(ZtStringRef value);
// The number of numbered argument variables made so far.
uint16_t ZtEngineGetArgumentCount();
// Releases the argument list (at shutdown).
void ZtEngineReleaseArguments();

// Builds the engine's environment array from the "name=value" entries (null-terminated); the first
// of two entries with one name wins, entries without "=" become keys with an empty value. Every
// named entry whose name does not begin with "#" or a digit and reads as one script token also
// becomes the global "$" followed by its name. False when memory runs out.
bool ZtEngineImportEnvironment(ZtStringRef* environment);
// Stores `value` under the name in `array` unless the name is there already, and with
// `make_global` makes the "$" global. False when memory runs out.
bool ZtEngineAddEnvironmentVariable(ZtStringRef name, ZtArrayRef array, ZtStringRef value, bool make_global);

// True when the script scanner reads the text as exactly one token that covers all of it.
bool ZtUtilIsSingleToken(ZtStringRef text);
