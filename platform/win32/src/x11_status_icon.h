// Notification-area icons on the X desktop: each one an X window docked into the desktop's tray
// (the system tray protocol over XEmbed), showing the icon's picture and reporting its clicks as
// the icon's callback message. Without a tray, or without a display, nothing is shown.
#pragma once

#include "platform/win32/include/zt_win32_window.h"

union _XEvent;
struct _XDisplay;

namespace zt_win32 {

// Shows the icon of `window` and `id` with its picture (null: keeps the one shown) and tool tip
// (empty: none), docking it into the tray when it is new; its clicks post `callback` to `window`
// (wParam the id, lParam the mouse message). The tip shows below the icon while the pointer is
// over it.
void X11StatusIconShow(HWND window, UINT id, HICON picture, UINT callback, const char16_t* tip);
void X11StatusIconRemove(HWND window, UINT id);
// Takes the icons' events out of the X event stream (caller holds the window lock). True when the
// event was one of theirs.
bool X11StatusIconTranslate(::_XDisplay* display, _XEvent& event);

} // namespace zt_win32
