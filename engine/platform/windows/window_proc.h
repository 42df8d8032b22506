// The engine key code of a Windows key message, shared by the window procedure and the message pump.
#pragma once

#include <cstdint>

// The engine key code of virtual key `key` with the key data of its message: printable keys give
// their character (shifted with Shift or Caps Lock), the others the X key symbols. Also keeps the
// AltGr state and, for a live message, reads the modifiers into g_modifierState.
uint32_t ZtWindowsTranslateKey(uint32_t key, uint32_t key_data);
