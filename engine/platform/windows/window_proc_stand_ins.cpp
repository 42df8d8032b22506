// What the window procedure hands to the input method: no input method composes on this host, so
// there is nothing to do.

#include "engine/platform/windows/window_proc.h"

__attribute__((weak)) void ZtWindowsInlineComposition(HWND, LPARAM) {}

__attribute__((weak)) void ZtWindowsImeNotify(HWND, WPARAM) {}
