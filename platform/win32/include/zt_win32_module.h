// Shared libraries: loading, finding exported symbols and unloading. Libraries are the host's
// shared objects (dlopen); each load gives its own module handle in the handle table, so a handle
// that was freed, or never named a library, fails instead of reaching the host loader.
#pragma once

#include "zt_win32_types.h"

#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u

#define ERROR_MOD_NOT_FOUND 126u
#define ERROR_PROC_NOT_FOUND 127u

// The address of an exported symbol; callers cast it to the function type they expect.
typedef LONG_PTR(WINAPI* FARPROC)(void);

extern "C" {

// Loads the library at `path` (UTF-16). A name without "/" is looked up by the host's library
// search; a path with one is opened as it stands. All symbols are bound at once and kept local to
// the library. Null with ERROR_MOD_NOT_FOUND when the library cannot be loaded (missing, not a
// library, or a dependency missing); ERROR_INVALID_PARAMETER for a null path.
HMODULE WINAPI LoadLibraryW(LPCWSTR path);
// As LoadLibraryW. `file` must be null. Of the flags only LOAD_WITH_ALTERED_SEARCH_PATH is taken,
// and changes nothing: a host library finds its dependencies through its own run path. Other flags
// fail with ERROR_INVALID_PARAMETER.
HMODULE WINAPI LoadLibraryExW(LPCWSTR path, HANDLE file, DWORD flags);
// The address of the symbol `name` exported by the library; null with ERROR_PROC_NOT_FOUND when it
// exports none, ERROR_INVALID_HANDLE when `module` names no loaded library.
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
// Unloads the library and invalidates the handle; ERROR_INVALID_HANDLE when it names none.
BOOL WINAPI FreeLibrary(HMODULE module);

// Loads one of the engine's own libraries over a desktop toolkit by its file name (no folder): the
// copy beside the running executable, else the one in the build's library folder. Returns the
// loader's handle (for dlsym), never unloaded; null when neither is there or it cannot be loaded (its
// toolkit missing), and the caller then answers as it does without that facility.
void* ZtWin32LoadHostLibrary(const char* file_name);

} // extern "C"
