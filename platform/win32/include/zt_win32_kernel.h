// The kernel's error state and message texts, and the local-memory release that goes with blocks the
// layer allocates for its callers (split command lines, formatted messages).
#pragma once

#include <cstdarg>

#include "zt_win32_handle.h"
#include "zt_win32_types.h"

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_STRING 0x00000400u
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000u
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FFu

#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(primary, sub) ((((WORD)(sub)) << 10) | (WORD)(primary))

extern "C" {

// The calling thread's last error code.
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD code);

// The text of a system error code (FORMAT_MESSAGE_FROM_SYSTEM; other sources are not provided).
// The text ends with "\r\n" as system texts do. With FORMAT_MESSAGE_ALLOCATE_BUFFER, `buffer` is
// really an LPWSTR* that receives a block to release with LocalFree. Returns the number of
// characters written without the terminator, or 0 with the last error set (ERROR_MR_MID_NOT_FOUND
// when the code has no text, ERROR_INSUFFICIENT_BUFFER when it does not fit).
DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD message_id, DWORD language_id, LPWSTR buffer,
                            DWORD size, va_list* arguments);

// Releases a block the layer allocated for the caller; null is allowed. Returns null.
HLOCAL WINAPI LocalFree(HLOCAL memory);

} // extern "C"
