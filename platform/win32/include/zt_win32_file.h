// Files and folders: opening, reading and writing, sizes, deletion, folder creation and removal,
// folder searches, attributes, temporary names and moves. Paths are the host's own paths in UTF-16
// (no drive letters, "/" as separator, backslash an ordinary character); bytes of a host name that
// are not UTF-8 travel as the code units U+DC80 to U+DCFF and go back to the same bytes.
#pragma once

#include "zt_win32_handle.h"
#include "zt_win32_types.h"

// Access rights.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

// Sharing modes. The host has no mandatory sharing: the modes are accepted and not enforced.
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

// Creation dispositions.
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

// Seek origins.
#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u

// Move flags.
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

// The run-time library's flag for _open_osfhandle: every write goes to the end of the file.
#define _O_APPEND 0x0008

typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

extern "C" {

// Opens or creates a file. Access GENERIC_READ and/or GENERIC_WRITE; the disposition decides
// existence: CREATE_NEW fails with ERROR_FILE_EXISTS on an existing file, OPEN_EXISTING and
// TRUNCATE_EXISTING with ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND when the folder is missing) on
// a missing one; CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file with the last error
// ERROR_ALREADY_EXISTS, else with 0. A folder cannot be opened (ERROR_ACCESS_DENIED). Security
// attributes, attributes and flags other than those and the template are ignored. Returns
// INVALID_HANDLE_VALUE on failure; close the handle with CloseHandle.
HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags_and_attributes, HANDLE template_file);

// Synchronous transfers (`overlapped` must be null). A read at the end of the file succeeds with 0
// bytes; a write writes every byte or fails.
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD r_read, LPOVERLAPPED overlapped);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD r_written, LPOVERLAPPED overlapped);

// Moves the file position; a resulting negative position fails with ERROR_NEGATIVE_SEEK.
BOOL WINAPI SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER r_position, DWORD origin);

BOOL WINAPI GetFileSizeEx(HANDLE file, PLARGE_INTEGER r_size);

// Writes the file's buffered data through to the disk.
BOOL WINAPI FlushFileBuffers(HANDLE file);

// Deletes a file; a folder is refused with ERROR_ACCESS_DENIED.
BOOL WINAPI DeleteFileW(LPCWSTR path);

// Creates one folder (ERROR_ALREADY_EXISTS when the path exists, ERROR_PATH_NOT_FOUND when its
// parent is missing). The security attributes are ignored.
BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);

// Removes an empty folder (ERROR_DIR_NOT_EMPTY otherwise, ERROR_DIRECTORY when it is no folder).
BOOL WINAPI RemoveDirectoryW(LPCWSTR path);

// Starts a search of one folder for the names matching the pattern after the last "/" of `pattern`
// ("*" and "?" wildcards; "*.*" matches every name), the entries "." and ".." included as the
// folder lists them. A missing folder fails with ERROR_PATH_NOT_FOUND; a folder path that is no
// folder, or no matching name, with ERROR_FILE_NOT_FOUND. Entries carry attributes, times, size
// and name; a name of a symbolic link carries FILE_ATTRIBUTE_REPARSE_POINT. Returns
// INVALID_HANDLE_VALUE on failure; end the search with FindClose.
HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW r_data);
// The next matching entry; false with ERROR_NO_MORE_FILES after the last.
BOOL WINAPI FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW r_data);
BOOL WINAPI FindClose(HANDLE search);

// The attributes of a path without following a final symbolic link: a link gives
// FILE_ATTRIBUTE_REPARSE_POINT, with FILE_ATTRIBUTE_DIRECTORY when it leads to a folder.
// INVALID_FILE_ATTRIBUTES on failure.
DWORD WINAPI GetFileAttributesW(LPCWSTR path);

// The temporary folder ($TMPDIR, else /tmp), ending with "/". Returns its length without the
// terminator, or, when `size` is too small, the size needed including the terminator; 0 on failure.
DWORD WINAPI GetTempPathW(DWORD size, LPWSTR buffer);

// Forms "<folder>/<prefix><hex number>.tmp" in `r_name` (at least MAX_PATH characters). With
// `unique` 0 it picks a number whose file does not exist yet and creates that file empty; otherwise
// it only forms the name. Returns the number used, or 0 with the last error set
// (ERROR_BUFFER_OVERFLOW when the name does not fit in MAX_PATH characters).
UINT WINAPI GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR r_name);

// Renames a file or folder. Without MOVEFILE_REPLACE_EXISTING an existing target fails with
// ERROR_ALREADY_EXISTS; with it a file target is replaced at once (a folder target is refused with
// ERROR_ACCESS_DENIED). Across file systems the move fails with ERROR_NOT_SAME_DEVICE unless
// MOVEFILE_COPY_ALLOWED lets a file be copied and the original deleted. MOVEFILE_WRITE_THROUGH
// returns only once the move is on the disk.
BOOL WINAPI MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags);

// Turns a file handle into a run-time library file descriptor, which takes the handle over: the
// handle is no longer valid and closing the descriptor closes the file. -1 with errno EBADF when
// the handle is no open file.
int _open_osfhandle(intptr_t handle, int flags);

} // extern "C"
