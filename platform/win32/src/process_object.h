// Process handles of the host layer: a child this process started, or one that the elevated copy
// of the engine started and reports on. Both wait, tell their exit code and end on request.
#pragma once

#include "platform/win32/src/sync_wait.h"

namespace zt_win32 {

class ProcessHandleObject : public WaitableObject
{
public:
    // STILL_ACTIVE while the process runs, then its exit code.
    virtual DWORD ExitCode() = 0;
    // Ends the process, which then reports `exit_code`. False with ERROR_ACCESS_DENIED once it has
    // ended.
    virtual bool Terminate(UINT exit_code) = 0;
};

} // namespace zt_win32
