// Data handed between processes of the same user as WM_COPYDATA: a process listens on a Unix-domain
// socket in a folder only its user may enter, and each request that arrives there is sent to one of
// its windows on that window's thread; the window procedure's answer goes back to the sender. Both
// ends check with the kernel that the other side runs as the same user.
#pragma once

#include "zt_win32_window_messages.h"

typedef struct ZtWin32CopyDataChannel* HCOPYDATACHANNEL;

extern "C" {

// Listens at the socket `path` (an existing socket there is replaced); every request becomes
// WM_COPYDATA sent to `window` (wParam the sender's window) while its thread takes its messages.
// The folder holding the socket must belong to this user and be closed to everyone else
// (ERROR_ACCESS_DENIED otherwise). Null with the last error set on failure; a path too long for a
// socket gives ERROR_FILENAME_EXCED_RANGE.
HCOPYDATACHANNEL WINAPI ZtWin32ListenForCopyData(LPCWSTR path, HWND window);
// Makes the folder `path` (its parent must exist) for this user alone (mode 0700); an existing one
// of this user is closed to everyone else. ERROR_ACCESS_DENIED when it belongs to another user or
// is no folder.
BOOL WINAPI ZtWin32CreatePrivateFolder(LPCWSTR path);
// Stops listening and removes the socket.
void WINAPI ZtWin32CloseCopyDataChannel(HCOPYDATACHANNEL channel);

// Sends `data` to the process listening at `path` and waits at most `timeout` ms for its answer.
// FALSE when nobody listens there (ERROR_FILE_NOT_FOUND), when the listener runs as another user
// (ERROR_ACCESS_DENIED), or when no answer came in time (ERROR_TIMEOUT).
BOOL WINAPI ZtWin32SendCopyData(LPCWSTR path, HWND sender, const COPYDATASTRUCT* data, UINT timeout,
                                PDWORD_PTR result);

} // extern "C"
