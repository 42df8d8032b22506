// The engine key code of a Windows key message, shared by the window procedure and the message pump.
#pragma once

#include <cstdint>

// The engine key code of virtual key `key` with the key data of its message: printable keys give
// their character (shifted with Shift or Caps Lock), the others the X key symbols. Also keeps the
// AltGr state and, for a live message, reads the modifiers into g_modifierState.
uint32_t ZtWindowsTranslateKey(uint32_t key, uint32_t key_data);

#include "platform/win32/include/zt_win32_window.h"
#include "platform/win32/include/zt_win32_window_messages.h"

// The result of the third-click test of the last press: it came soon after a double click and close
// to it, so it counts as a further multiple click.
extern bool g_windowsIsDoubleClick;

// Inline input (with "allowinlineinput" on): the input method's composition string (`parts` the
// GCS_ bits of WM_IME_COMPOSITION) goes into the field being edited.
void ZtWindowsInlineComposition(HWND window, LPARAM parts);
// The input method opened its candidate list or changed its open state (WM_IME_NOTIFY's wParam):
// its windows are placed at the field's composition.
void ZtWindowsImeNotify(HWND window, WPARAM notification);

// The engine's own order of windows on WM_WINDOWPOSCHANGING of a stack window or of the backdrop:
// the open stacks' windows are placed in the list's order (all of them, with the backdrop behind,
// while a backdrop is requested or "raisewindows" is on), and `position` is changed so that the
// system does not order the window again.
void ZtWindowsOrderWindows(HWND window, WINDOWPOS& position);
