// Weak entry points of the drag and drop layer that stack windows call; its own definitions
// replace these.

#include "engine/platform/windows/stack_window_native.h"

// Without the drag and drop layer a stack window is no drop target.
__attribute__((weak)) void* ZtWindowsDropTargetRegister(ZtStack*, HWND)
{
    return nullptr;
}

__attribute__((weak)) void ZtWindowsDropTargetRevoke(void*, HWND) {}
