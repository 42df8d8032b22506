// The process's own facts and modes: its module file name, its environment block, the error mode
// of critical-error boxes, and the per-thread start of the object linking layer.
#pragma once

#include "zt_win32_types.h"

#define SEM_FAILCRITICALERRORS 0x0001u

typedef LONG HRESULT;
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)

extern "C" {

// The path of the executable file of `module` (null: the program itself; other modules are not
// provided and fail with ERROR_INVALID_HANDLE), as UTF-16 in `buffer` of `size` units. Returns the
// length without the terminator. When the path does not fit, the buffer holds as much as fits with
// a terminator, the result is `size` and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

// The process environment as one block of "name=value" entries, each NUL-terminated, ended by an
// empty entry, in the order the process holds them (duplicates included). Null when memory runs
// out. Release with FreeEnvironmentStringsW.
LPWSTR WINAPI GetEnvironmentStringsW(void);
BOOL WINAPI FreeEnvironmentStringsW(LPWSTR block);

// Sets the process error mode and answers the previous one. No critical-error boxes exist on this
// host, so the mode is only remembered.
UINT WINAPI SetErrorMode(UINT mode);

// Starts and ends the object linking layer for the calling thread. Nothing on this host needs it;
// the calls are counted so that each start is balanced.
HRESULT WINAPI OleInitialize(LPVOID reserved);
void WINAPI OleUninitialize(void);

} // extern "C"
