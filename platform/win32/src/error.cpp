// The last-error slot of each thread, host error numbers as system error codes, and the texts of
// those codes.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/host.h"

namespace zt_win32 {
namespace {

// Successful calls here do not reset the slot, so its value tells something only after a call has
// reported failure.
thread_local DWORD t_lastError = 0;

struct ErrnoCode
{
    int number;
    DWORD code;
};

// Searched from the top, the first match winning. Several numbers share a code (EMFILE and ENFILE,
// for instance), so a code cannot be turned back into its number. Numbers not listed get a code of
// their own in ErrorFromErrno.
const ErrnoCode kErrnoCodes[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {EROFS, ERROR_WRITE_PROTECT},
    {ESPIPE, ERROR_SEEK},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {ENOSYS, ERROR_NOT_SUPPORTED},
    {EOPNOTSUPP, ERROR_NOT_SUPPORTED},
    {EEXIST, ERROR_ALREADY_EXISTS},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EPIPE, ERROR_BROKEN_PIPE},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
    {EBUSY, ERROR_BUSY},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {EFBIG, ERROR_FILE_TOO_LARGE},
    {EIO, ERROR_IO_DEVICE},
    {ELOOP, ERROR_CANT_RESOLVE_FILENAME},
};

struct CodeText
{
    DWORD code;
    // A string literal, which lives as long as the program, so TextOfCode can hand it out without
    // a copy. Keep it ASCII and without a line break: FormatMessageW widens it character by
    // character and adds the break itself.
    const char* text;
};

// The texts are written for this host: what a user reading an error message needs to know.
const CodeText kCodeTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "No such file or directory."},
    {ERROR_PATH_NOT_FOUND, "The directory of the path does not exist."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many open files."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory is available to complete the operation."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_OUTOFMEMORY, "Not enough memory is available to complete the operation."},
    {ERROR_NOT_SAME_DEVICE, "The file cannot be moved to a different file system."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_PROTECT, "The file system is read-only."},
    {ERROR_SEEK, "The position cannot be changed on this file."},
    {ERROR_WRITE_FAULT, "The device cannot be written to."},
    {ERROR_READ_FAULT, "The device cannot be read from."},
    {ERROR_SHARING_VIOLATION, "The file is in use."},
    {ERROR_LOCK_VIOLATION, "A part of the file is locked."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_HANDLE_DISK_FULL, "The disk is full."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not available on this system."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The file name, directory name or volume label syntax is incorrect."},
    {ERROR_NEGATIVE_SEEK, "The position would lie before the start of the file."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_BUSY, "The requested resource is in use."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The file name or extension is too long."},
    {ERROR_FILE_TOO_LARGE, "The file is too large."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_IO_DEVICE, "The request could not be performed because of an I/O device error."},
    {ERROR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved by the system."},
};

// The text of `code`, or null when it has none.
const char* TextOfCode(DWORD code, std::string& storage)
{
    for (const CodeText& entry : kCodeTexts)
        if (entry.code == code) return entry.text;
    // Codes that ErrorFromErrno made from unlisted numbers: the upper 16 bits are the host base,
    // the lower 16 the number. The base alone would be number 0, which is no error.
    if ((code & ~0xFFFFu) == ZT_ERROR_HOST_BASE && code != ZT_ERROR_HOST_BASE) {
        // glibc's untranslated description, which does not change with the locale; null for a
        // number it does not know.
        const char* text = strerrordesc_np(static_cast<int>(code & 0xFFFFu));
        if (text == nullptr) return nullptr;
        // The caller owns `storage`, so the returned pointer stays good after this function ends,
        // until the string is changed or destroyed. The full stop matches the table's texts.
        storage = text;
        storage += '.';
        return storage.c_str();
    }
    return nullptr;
}

} // namespace

DWORD ErrorFromErrno(int number)
{
    for (const ErrnoCode& entry : kErrnoCodes)
        if (entry.number == number) return entry.code;
    // An unlisted number is kept in the lower 16 bits, not folded into a general code. EAGAIN, 11
    // on Linux, becomes ZT_ERROR_HOST_BASE | 11, which TextOfCode reads back as "Resource
    // temporarily unavailable." The mask keeps a negative number from spilling into the upper
    // bits.
    return ZT_ERROR_HOST_BASE | (static_cast<DWORD>(number) & 0xFFFFu);
}

// Takes the number as an argument, so errno is read before anything in here could change it.
bool FailWithErrno(int number)
{
    t_lastError = ErrorFromErrno(number);
    return false;
}

// The result is always false, so a function returning bool or BOOL can set the error and leave in
// one statement. One that returns a handle has to return its null itself.
bool FailWith(DWORD code)
{
    t_lastError = code;
    return false;
}

// ENOENT does not say whether the last name or a folder before it is missing; looking at the
// parent folder tells the two apart.
DWORD ErrorForMissingPath(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // A bare name lies in the current folder, which is taken to exist.
    if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
    // "/srv/data/a.txt" gives "/srv/data". For "/a.txt" the part before the slash is empty, and
    // stat fails on an empty path, so the root is named outright.
    std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat status;
    // stat follows links, so a link to a folder counts as one. A parent that is an ordinary file
    // counts as a missing path.
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
}

} // namespace zt_win32

extern "C" {

DWORD WINAPI GetLastError(void)
{
    // Reading leaves the slot as it is, so asking again gives the same code until something on
    // this thread sets another.
    return zt_win32::t_lastError;
}

void WINAPI SetLastError(DWORD code)
{
    zt_win32::t_lastError = code;
}

DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD message_id, DWORD language_id, LPWSTR buffer,
                            DWORD size, va_list* arguments)
{
    (void)source;
    (void)language_id;
    (void)arguments;
    // Only system messages are served: asking for a string or module source is refused even
    // together with FORMAT_MESSAGE_FROM_SYSTEM. Source, language and arguments are ignored.
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 ||
        (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) != 0 || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Must live as long as `text`, which may point into it.
    std::string storage;
    const char* text = zt_win32::TextOfCode(message_id, storage);
    if (text == nullptr) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // The texts are ASCII; system texts end with a line break.
    std::u16string wide(text, text + std::strlen(text));
    wide += u"\r\n";
    // With this flag `buffer` is really the address of a pointer that receives the new block, and
    // `size` is the least number of units to allocate.
    if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
        // One unit more for the closing zero. "Access is denied." has 17 characters and 19 with
        // the line break, so a `size` of 0 gives 20 units and a `size` of 64 gives 64.
        size_t units = std::max<size_t>(wide.size() + 1, size);
        // The caller owns the block and gives it back through LocalFree, whose std::free has to
        // stay the partner of this std::malloc.
        auto* block = static_cast<LPWSTR>(std::malloc(units * sizeof(WCHAR)));
        if (block == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        zt_win32::CopyWide(wide, block, units);
        *reinterpret_cast<LPWSTR*>(buffer) = block;
    } else if (!zt_win32::CopyWide(wide, buffer, size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The length without the closing zero, 19 in the example above. Since the line break is always
    // there, a success is never 0, which is kept for failure.
    return static_cast<DWORD>(wide.size());
}

HLOCAL WINAPI LocalFree(HLOCAL memory)
{
    // Null is allowed, as std::free then does nothing. Other memory must come from std::malloc, as
    // FormatMessageW's blocks do.
    std::free(memory);
    // Null is LocalFree's sign of success.
    return nullptr;
}

} // extern "C"
