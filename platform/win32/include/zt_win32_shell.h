// The shell's special folders: each folder number stands for a folder of the user's or of the
// system, found on this host from the XDG variables, $HOME and the usual places.
#pragma once

#include "zt_win32_process.h"

// Folder numbers (CSIDL values) the engine asks for.
#define CSIDL_DESKTOP 0x0000
#define CSIDL_PERSONAL 0x0005
#define CSIDL_STARTUP 0x0007
#define CSIDL_STARTMENU 0x000B
#define CSIDL_FONTS 0x0014
#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_SYSTEM 0x0025
#define CSIDL_SYSTEMX86 0x0029
#define CSIDL_PROFILE 0x0028
#define CSIDL_WINDOWS 0x0024

#define E_FAIL ((HRESULT)0x80004005)
#define E_INVALIDARG ((HRESULT)0x80070057)

extern "C" {

// Writes the folder of `folder` (a CSIDL number) into `r_path`, at least MAX_PATH characters:
// desktop $XDG_DESKTOP_DIR or $HOME/Desktop; documents $XDG_DOCUMENTS_DIR or $HOME/Documents;
// the profile $HOME; application data (roaming and local alike) $XDG_DATA_HOME or
// $HOME/.local/share; fonts that folder's "fonts"; start menu $XDG_DATA_HOME/applications; start-up $XDG_CONFIG_HOME/autostart (or
// $HOME/.config/autostart); the system folders /usr/lib and the Windows folder /usr. The folder need
// not exist. S_OK, E_INVALIDARG for another number, E_FAIL without $HOME or when the path is too
// long. `window`, `token` and `flags` are ignored.
HRESULT WINAPI SHGetFolderPathW(HWND window, int folder, HANDLE token, DWORD flags, LPWSTR r_path);

} // extern "C"
