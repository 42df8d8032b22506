// Folder searches over opendir/readdir: a search handle owns an open folder stream and the pattern
// its names are matched against.

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/src/handle.h"
#include "platform/win32/src/host.h"

namespace zt_win32 {
namespace {

class SearchObject : public HandleObject
{
public:
    SearchObject(DIR* folder, std::u16string pattern) : m_folder(folder), m_pattern(std::move(pattern)) {}
    ~SearchObject() override { closedir(m_folder); }
    bool ClosesWithCloseHandle() const override { return false; }

    // Fills `r_data` with the next entry whose name matches; false with the last error set when
    // there is none (ERROR_NO_MORE_FILES) or the folder cannot be read.
    bool Next(WIN32_FIND_DATAW& r_data);

private:
    DIR* m_folder;
    std::u16string m_pattern;
};

// Wildcard match of a whole name: "*" any run of code units, "?" one code unit, others exactly.
bool Matches(const std::u16string& pattern, const std::u16string& name)
{
    size_t p = 0, n = 0, star = std::u16string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (star != std::u16string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

FILETIME FileTimeOf(const struct timespec& time)
{
    // 100-nanosecond intervals since 1601-01-01; the host's epoch is 11644473600 seconds later.
    uint64_t ticks = (static_cast<uint64_t>(time.tv_sec) + 11644473600ull) * 10000000ull +
                     static_cast<uint64_t>(time.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

bool SearchObject::Next(WIN32_FIND_DATAW& r_data)
{
    for (;;) {
        errno = 0;
        struct dirent* entry = readdir(m_folder);
        if (entry == nullptr) return errno != 0 ? FailWithErrno(errno) : FailWith(ERROR_NO_MORE_FILES);
        std::u16string name = WideFromHost(entry->d_name);
        if (!Matches(m_pattern, name)) continue;
        struct stat status;
        if (fstatat(dirfd(m_folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry removed since the folder was read is no longer part of it.
            if (errno == ENOENT) continue;
            status = {};
        }
        // Host names are at most 255 bytes, so they fit; the test keeps a corrupt entry harmless.
        if (name.size() >= MAX_PATH) continue;
        r_data = {};
        if (S_ISLNK(status.st_mode)) {
            struct stat target;
            r_data.dwFileAttributes = FILE_ATTRIBUTE_REPARSE_POINT;
            r_data.dwReserved0 = IO_REPARSE_TAG_SYMLINK;
            if (fstatat(dirfd(m_folder), entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode))
                r_data.dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
        } else if (S_ISDIR(status.st_mode)) {
            r_data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
        } else if (status.st_mode != 0 && (status.st_mode & S_IWUSR) == 0) {
            r_data.dwFileAttributes = FILE_ATTRIBUTE_READONLY;
        } else {
            r_data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
        }
        r_data.ftCreationTime = FileTimeOf(status.st_ctim);
        r_data.ftLastAccessTime = FileTimeOf(status.st_atim);
        r_data.ftLastWriteTime = FileTimeOf(status.st_mtim);
        uint64_t size = S_ISREG(status.st_mode) ? static_cast<uint64_t>(status.st_size) : 0;
        r_data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        r_data.nFileSizeLow = static_cast<DWORD>(size);
        CopyWide(name, r_data.cFileName, MAX_PATH);
        return true;
    }
}

} // namespace
} // namespace zt_win32

using namespace zt_win32;

extern "C" {

HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW r_data)
{
    std::string host;
    if (r_data == nullptr) {
        FailWith(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!PathFromWide(pattern, host)) return INVALID_HANDLE_VALUE;
    size_t slash = host.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string(".")
                         : slash == 0               ? std::string("/")
                                                    : host.substr(0, slash);
    std::u16string names = WideFromHost(slash == std::string::npos ? host : host.substr(slash + 1));
    if (names == u"*.*") names.erase(1);
    if (names.empty()) {
        FailWith(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DIR* stream = opendir(folder.c_str());
    if (stream == nullptr) {
        // A folder path that leads to something other than a folder holds no names.
        if (errno == ENOTDIR) {
            struct stat status;
            FailWith(stat(folder.c_str(), &status) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        } else {
            FailWith(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
        }
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_unique<SearchObject>(stream, std::move(names));
    if (!search->Next(*r_data)) {
        if (GetLastError() == ERROR_NO_MORE_FILES) SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = HandleCreate(std::move(search));
    return handle == nullptr ? INVALID_HANDLE_VALUE : handle;
}

BOOL WINAPI FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW r_data)
{
    if (r_data == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    SearchObject* object = HandleGet<SearchObject>(search);
    if (object == nullptr) return FALSE;
    return object->Next(*r_data) ? TRUE : FALSE;
}

BOOL WINAPI FindClose(HANDLE search)
{
    if (HandleGet<SearchObject>(search) == nullptr) return FALSE;
    return HandleClose(search) ? TRUE : FALSE;
}

} // extern "C"
