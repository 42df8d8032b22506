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

// Open flag: lets CreateFileW open a folder (for reading its final path only).
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u

// Standard handle ids of GetStdHandle.
#define STD_INPUT_HANDLE ((DWORD)-10)
#define STD_OUTPUT_HANDLE ((DWORD)-11)
#define STD_ERROR_HANDLE ((DWORD)-12)

// Page protection and view access of file mappings.
#define PAGE_READONLY 0x02u
#define FILE_MAP_READ 0x0004u

// Flag of CreateSymbolicLinkW: the target is a folder (accepted; the host's links need no kind).
#define SYMBOLIC_LINK_FLAG_DIRECTORY 0x1u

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
// A second name `link` for the file `existing` (a hard link); security attributes are ignored.
BOOL WINAPI CreateHardLinkW(LPCWSTR link, LPCWSTR existing, LPSECURITY_ATTRIBUTES security);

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

// Ends the file at its current position.
BOOL WINAPI SetEndOfFile(HANDLE file);

// The process's standard input, output or error (STD_INPUT_HANDLE ...) as a file handle of its own
// over a duplicate of the descriptor, made on first use and kept: closing it leaves the process's
// descriptor open, and the next call makes a new one. INVALID_HANDLE_VALUE when the descriptor is
// not open.
HANDLE WINAPI GetStdHandle(DWORD id);

// A pipe: a read end and a write end, each a file handle. The size is a hint and ignored.
BOOL WINAPI CreatePipe(PHANDLE r_read, PHANDLE r_write, LPSECURITY_ATTRIBUTES security, DWORD size);

// Asks how many bytes can be read at once from a pipe, terminal or file without blocking (FIONREAD);
// no bytes are copied (`buffer` must be null or `size` 0). With nothing to read: a pipe whose
// writers are gone fails with ERROR_BROKEN_PIPE, a regular file at its end with ERROR_HANDLE_EOF.
BOOL WINAPI PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD size, LPDWORD r_read, LPDWORD r_available,
                          LPDWORD r_left_in_message);

// A read-only mapping of a whole regular file (PAGE_READONLY with both sizes 0, no name); it keeps
// the file open on its own. An empty file fails with ERROR_FILE_INVALID.
HANDLE WINAPI CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protection,
                                 DWORD size_high, DWORD size_low, LPCWSTR name);
// A view of the whole mapping (FILE_MAP_READ, offset 0, size 0 for all of it); release it with
// UnmapViewOfFile.
LPVOID WINAPI MapViewOfFile(HANDLE mapping, DWORD access, DWORD offset_high, DWORD offset_low, SIZE_T size);
BOOL WINAPI UnmapViewOfFile(LPCVOID view);

// The current folder, without a trailing "/" (except the root). Returns its length without the
// terminator, or, when `size` is too small, the size needed including it; 0 on failure.
DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
BOOL WINAPI SetCurrentDirectoryW(LPCWSTR path);

// The host's one root: "/" followed by two terminators. Returns the length without the last
// terminator, or the size needed when `size` is too small.
DWORD WINAPI GetLogicalDriveStringsA(DWORD size, LPSTR buffer);
// Free space of the file system holding `root` (null: the current folder), from statvfs; the
// cluster is one block of the file system and a sector one byte.
BOOL WINAPI GetDiskFreeSpaceA(LPCSTR root, LPDWORD r_sectors_per_cluster, LPDWORD r_bytes_per_sector,
                              LPDWORD r_free_clusters, LPDWORD r_total_clusters);

// A symbolic link at `link` to `target` (stored as given).
BOOL WINAPI CreateSymbolicLinkW(LPCWSTR link, LPCWSTR target, DWORD flags);
// The absolute path of the file or folder that `file` is open on, links resolved. Returns the
// length without the terminator, or the size needed when `size` is too small; 0 on failure. The
// flags must be 0.
DWORD WINAPI GetFinalPathNameByHandleW(HANDLE file, LPWSTR buffer, DWORD size, DWORD flags);
// The long and the short form of an existing path: on this host both are the path as given.
// Return values as GetCurrentDirectoryW; a missing path fails with ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND.
DWORD WINAPI GetLongPathNameW(LPCWSTR path, LPWSTR buffer, DWORD size);
DWORD WINAPI GetShortPathNameW(LPCWSTR path, LPWSTR buffer, DWORD size);

} // extern "C"
