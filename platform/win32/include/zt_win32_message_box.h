// Message boxes of the host layer. Without a user interface (and, until the window layer shows
// real boxes, always) a message box writes its title and text to standard error and is answered
// with its default button at once.
#pragma once

#include "zt_win32_types.h"

#define MB_OK 0x00000000u

#define IDOK 1

extern "C" {

// Shows `text` under `caption` (either may be null, which reads as empty) and returns the button
// chosen: IDOK for the plain OK style. Writes one line to standard error, "caption: text" (or just
// the text when there is no caption), converting both from UTF-16 to UTF-8; an unpaired surrogate
// becomes U+FFFD.
INT WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

} // extern "C"
