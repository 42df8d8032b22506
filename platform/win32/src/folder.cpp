// The current folder, the host's one "drive" and its free space, symbolic links, and the long and
// short forms of paths (which on this host are the paths themselves).

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/host.h"

using namespace zt_win32;

namespace {

// Answers `text` into a buffer of `size` units as the path calls do: its length, or the size
// needed with its terminator when it does not fit.
DWORD AnswerPath(const std::u16string& text, LPWSTR buffer, DWORD size)
{
    if (buffer == nullptr || !CopyWide(text, buffer, size)) return static_cast<DWORD>(text.size() + 1);
    return static_cast<DWORD>(text.size());
}

DWORD SamePathIfExists(LPCWSTR path, LPWSTR buffer, DWORD size)
{
    std::string host;
    if (!PathFromWide(path, host)) return 0;
    struct stat status;
    if (lstat(host.c_str(), &status) != 0) {
        FailWith(errno == ENOENT ? ErrorForMissingPath(host) : ErrorFromErrno(errno));
        return 0;
    }
    return AnswerPath(path, buffer, size);
}

} // namespace

extern "C" {

DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer)
{
    std::vector<char> bytes(4096);
    while (getcwd(bytes.data(), bytes.size()) == nullptr) {
        if (errno != ERANGE) {
            FailWithErrno(errno);
            return 0;
        }
        bytes.resize(bytes.size() * 2);
    }
    return AnswerPath(WideFromHost(bytes.data()), buffer, size);
}

BOOL WINAPI SetCurrentDirectoryW(LPCWSTR path)
{
    std::string host;
    if (!PathFromWide(path, host)) return FALSE;
    if (chdir(host.c_str()) != 0)
        return errno == ENOENT ? FailWith(ErrorForMissingPath(host)) : FailWithErrno(errno);
    return TRUE;
}

DWORD WINAPI GetLogicalDriveStringsA(DWORD size, LPSTR buffer)
{
    static const char kDrives[] = "/\0";
    if (buffer == nullptr || size < sizeof kDrives) return sizeof kDrives;
    std::memcpy(buffer, kDrives, sizeof kDrives);
    return sizeof kDrives - 1;
}

BOOL WINAPI GetDiskFreeSpaceA(LPCSTR root, LPDWORD r_sectors_per_cluster, LPDWORD r_bytes_per_sector,
                              LPDWORD r_free_clusters, LPDWORD r_total_clusters)
{
    struct statvfs status;
    if (statvfs(root != nullptr ? root : ".", &status) != 0) return FailWithErrno(errno);
    // Counts are 32-bit: a block count that does not fit is given as the largest that does.
    auto clamp = [](unsigned long long value) {
        return value > 0xFFFFFFFFull ? DWORD(0xFFFFFFFFu) : DWORD(value);
    };
    if (r_sectors_per_cluster != nullptr) *r_sectors_per_cluster = clamp(status.f_frsize);
    if (r_bytes_per_sector != nullptr) *r_bytes_per_sector = 1;
    if (r_free_clusters != nullptr) *r_free_clusters = clamp(status.f_bavail);
    if (r_total_clusters != nullptr) *r_total_clusters = clamp(status.f_blocks);
    return TRUE;
}

BOOL WINAPI CreateSymbolicLinkW(LPCWSTR link, LPCWSTR target, DWORD flags)
{
    if ((flags & ~SYMBOLIC_LINK_FLAG_DIRECTORY) != 0) return FailWith(ERROR_INVALID_PARAMETER);
    std::string host_link, host_target;
    if (!PathFromWide(link, host_link) || !PathFromWide(target, host_target)) return FALSE;
    if (symlink(host_target.c_str(), host_link.c_str()) != 0) {
        if (errno == EEXIST) return FailWith(ERROR_ALREADY_EXISTS);
        return errno == ENOENT ? FailWith(ErrorForMissingPath(host_link)) : FailWithErrno(errno);
    }
    return TRUE;
}

DWORD WINAPI GetLongPathNameW(LPCWSTR path, LPWSTR buffer, DWORD size)
{
    return SamePathIfExists(path, buffer, size);
}

DWORD WINAPI GetShortPathNameW(LPCWSTR path, LPWSTR buffer, DWORD size)
{
    return SamePathIfExists(path, buffer, size);
}

} // extern "C"
