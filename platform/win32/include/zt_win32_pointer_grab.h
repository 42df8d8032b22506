// Holding the pointer for one window, and frames drawn inverted over what the display shows: what
// a window needs that lets the user drag out an area of the screen. While a display is open the
// hold is an X grab of the pointer and the keyboard, and the frames are drawn on the window's X
// window; without one the layer only records both.
#pragma once

#include "zt_win32_window.h"

extern "C" {

// Every press, release and motion of the pointer and every key goes to the top-level `window`
// until ZtWin32UngrabPointer, wherever the pointer is. FALSE for no window or a child; FALSE also
// when the display refused the grab (another program holds the pointer), and the window, recorded
// as the holder all the same, then gets only what it is under.
BOOL WINAPI ZtWin32GrabPointer(HWND window);
// Ends the hold, if any. Harmless when nothing is held.
void WINAPI ZtWin32UngrabPointer(void);
// The window that holds the pointer, or null (also once that window is gone).
HWND WINAPI ZtWin32GetPointerGrab(void);

// Inverts the one-pixel outline of `rect` (client coordinates; left and top inclusive, right and
// bottom exclusive) over what the window shows: drawing the same frame twice erases it.
BOOL WINAPI ZtWin32InvertFrame(HWND window, const RECT* rect);
// The frames drawn on the window that are not erased yet, oldest first: up to `capacity` into
// `rects`; answers how many there are. A window that went with frames still drawn keeps them here
// until the next frame is drawn on any window.
int WINAPI ZtWin32GetInvertedFrames(HWND window, RECT* rects, int capacity);

} // extern "C"
