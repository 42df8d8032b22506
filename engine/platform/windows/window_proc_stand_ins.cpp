// What the window procedure hands to the status icon and to the input method until they are there:
// nothing is shown in the notification area and no input method composes, so there is nothing to do.

#include "engine/platform/windows/window_proc.h"

__attribute__((weak)) void ZtWindowsStatusIconNotify(HWND, WPARAM, LPARAM) {}

__attribute__((weak)) void ZtWindowsInlineComposition(HWND, LPARAM) {}

__attribute__((weak)) void ZtWindowsImeNotify(HWND, WPARAM) {}
