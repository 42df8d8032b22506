// Helpers shared by the host layer's modules: host errors as system error codes, and UTF-16 paths
// and names as host bytes and back.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/include/zt_win32_types.h"

// Xlib's display record, named at global scope so that the declaration below means the same type
// whether or not Xlib was included first.
struct _XDisplay;

namespace zt_win32 {

// The system error code for a host error number; numbers without a code of their own become
// ZT_ERROR_HOST_BASE | number.
DWORD ErrorFromErrno(int number);

// Sets the last error from a host error number and returns false, so a failing call can end with
// `return FailWithErrno(errno);`.
bool FailWithErrno(int number);
// Sets the last error to `code` and returns false.
bool FailWith(DWORD code);

// The code for a path the host reported missing (ENOENT): ERROR_PATH_NOT_FOUND when the folder that
// should hold it is missing or is no folder, ERROR_FILE_NOT_FOUND otherwise.
DWORD ErrorForMissingPath(const std::string& path);

// A NUL-terminated UTF-16 path as host bytes. UTF-16 becomes UTF-8; the code units U+DC80 to U+DCFF
// become the bytes 0x80 to 0xFF they stand for. False with ERROR_INVALID_PARAMETER for a null path
// and ERROR_PATH_NOT_FOUND for an empty one.
bool PathFromWide(LPCWSTR path, std::string& r_path);

// Host bytes as UTF-16: valid UTF-8 is decoded, every other byte b >= 0x80 becomes U+DC00 + b, so
// PathFromWide gives the same bytes back.
std::u16string WideFromHost(std::string_view bytes);

// The descriptor a file handle (file, pipe end, device or standard handle) owns, or -1 with
// ERROR_INVALID_HANDLE when the handle names no such object.
int FileDescriptorOf(HANDLE handle);

// A file handle that owns `descriptor` (a pipe end or file received from another process). Null,
// with the descriptor closed, when the handle table cannot take it.
HANDLE FileHandleFromDescriptor(int descriptor);

// Copies `text` and a terminator into `buffer` of `size` code units. False when it does not fit.
bool CopyWide(const std::u16string& text, LPWSTR buffer, size_t size);

// The X display the layer's windows, input and screen queries use: opened on first use when the
// environment names one (DISPLAY), kept for the run. Null when there is none; callers then answer
// as Windows does without an interactive desktop.
::_XDisplay* X11Display();

// The desktop in device pixels: the X screen, or 1024 by 768 without a display.
struct tagRECT DesktopRect();

// What CommDlgExtendedError answers on this thread after the last common dialog call.
void SetCommonDialogError(DWORD code);

} // namespace zt_win32
