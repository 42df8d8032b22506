// The run-time library's file-creation mask, permission bits and path status.

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/include/zt_win32_crt.h"
#include "platform/win32/src/host.h"

extern "C" {

// Passes run-time library calls on to their POSIX counterparts, converting wide paths first; a
// path that cannot be converted is reported as ENOENT.
int _umask(int mask)
{
    return static_cast<int>(umask(static_cast<mode_t>(mask) & 0777));
}

int _wchmod(const WCHAR* path, int mode)
{
    std::string host;
    if (!zt_win32::PathFromWide(path, host)) {
        errno = ENOENT;
        return -1;
    }
    // Four octal digits, so the set-id and sticky bits pass through as well.
    return chmod(host.c_str(), static_cast<mode_t>(mode) & 07777);
}

int _wstat64(const WCHAR* path, struct _stat64* r_status)
{
    std::string host;
    if (r_status == nullptr || !zt_win32::PathFromWide(path, host)) {
        errno = ENOENT;
        return -1;
    }
    struct stat status;
    // Follows symbolic links, and errno stays as stat set it.
    if (stat(host.c_str(), &status) != 0) return -1;
    r_status->mode = status.st_mode;
    r_status->size = status.st_size;
    r_status->access_time = status.st_atim.tv_sec;
    r_status->modification_time = status.st_mtim.tv_sec;
    // The time of the last inode change, not of creation.
    r_status->change_time = status.st_ctim.tv_sec;
    return 0;
}

int _isatty(int descriptor)
{
    return isatty(descriptor);
}

} // extern "C"
