// The sizes the user may give a top-level window: the smallest and largest tracking sizes of what
// WM_GETMINMAXINFO answers, given to the display's window manager as the X window's normal size
// hints, and kept by the layer with or without a display.
#pragma once

#include "zt_win32_window_shape.h"

extern "C" {

// The window's limits become `info`'s ptMinTrackSize and ptMaxTrackSize (window sizes, which are
// client sizes here: host windows have no frame of their own). FALSE for no window or a child.
BOOL WINAPI ZtWin32SetSizeLimits(HWND window, const MINMAXINFO* info);
// The limits last given to the window, into `info`'s tracking sizes; FALSE when none were given.
BOOL WINAPI ZtWin32GetSizeLimits(HWND window, MINMAXINFO* info);

} // extern "C"
