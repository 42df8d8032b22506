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

DWORD WINAPI GetCurrentProcessId(void);

// The host's name (gethostname) as UTF-16 in `buffer`; `x_size` holds the buffer's size in units
// and receives the length without the terminator, or the size needed with ERROR_BUFFER_OVERFLOW.
BOOL WINAPI GetComputerNameW(LPWSTR buffer, LPDWORD x_size);

typedef struct _OSVERSIONINFOW
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *LPOSVERSIONINFOW;

#define VER_PLATFORM_WIN32_NT 2u

// The system's version: the host kernel's release numbers (uname), platform NT. The size field
// must be set to the record's size.
BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW x_info);

} // extern "C"
