// The requesting side of an elevated request: the engine starts a second copy of itself with the
// administrator's rights and has it start a program whose pipes and process come back here.
#pragma once

#include <string>

#include "platform/win32/include/zt_win32_types.h"

// Starts `command_line` through the elevated copy. On success hands out the write end of the
// child's input, the read end of its output, its process handle and id. False when the copy could
// not serve the request; `r_cancelled` is then set when the rights were refused (the prompt
// declined, or no elevation service installed).
bool ZtWindowsElevatedStartProcess(const std::u16string& command_line, HANDLE& r_input, HANDLE& r_output,
                                   HANDLE& r_process, DWORD& r_process_id, bool& r_cancelled);
