// Files over POSIX descriptors: a file handle owns one descriptor. Paths and folder operations map
// to the host's calls, with the error codes the engine's callers test.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <string>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/src/handle.h"
#include "platform/win32/src/host.h"

namespace zt_win32 {
namespace {

// Owns one descriptor, with -1 marking that it was closed or given up. Both Close and Release
// store -1, so the destructor that follows does not close the same number again.
class FileObject : public HandleObject
{
public:
    explicit FileObject(int descriptor) : m_descriptor(descriptor) {}
    ~FileObject() override
    {
        if (m_descriptor >= 0) close(m_descriptor);
    }
    bool Close() override
    {
        int descriptor = m_descriptor;
        // Cleared before the close, whatever its result: the number may at once belong to another
        // open file, which the destructor must not close.
        m_descriptor = -1;
        // An interrupted close counts as done, because Linux has released the descriptor by then
        // and a second try could hit another thread's file.
        if (close(descriptor) != 0 && errno != EINTR) return FailWithErrno(errno);
        return true;
    }
    int Descriptor() const { return m_descriptor; }
    // Gives up the descriptor, which the object then no longer closes.
    int Release()
    {
        int descriptor = m_descriptor;
        m_descriptor = -1;
        return descriptor;
    }

private:
    int m_descriptor;
};

// A read-only mapping: a descriptor of its own on the mapped file, and the file's size when mapped.
class MappingObject : public HandleObject
{
public:
    MappingObject(int descriptor, size_t size) : m_descriptor(descriptor), m_size(size) {}
    // Views outlive this object: mmap holds its own reference to the file, so closing the
    // descriptor leaves them readable.
    ~MappingObject() override { close(m_descriptor); }
    int Descriptor() const { return m_descriptor; }
    size_t Size() const { return m_size; }

private:
    int m_descriptor;
    size_t m_size;
};

// The views of mappings: their address and length, which unmapping needs.
std::mutex s_views_lock;
// Keyed by the exact address MapViewOfFile returned, so an address further inside a view is not
// found. Guarded by s_views_lock.
std::map<const void*, size_t> s_views;

// The standard handles made so far, one per id (input, output, error).
std::mutex s_std_lock;
// Indexed by descriptor number 0 to 2 and guarded by s_std_lock. An entry is null until first
// asked for, and can go stale when a caller closes the handle, so GetStdHandle tests it before
// reuse.
HANDLE s_std_handles[3] = {};

int OpenRetrying(const char* path, int flags)
{
    int descriptor;
    do {
        // The mode matters only with O_CREAT, and the process's umask is taken off it.
        descriptor = open(path, flags, 0666);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Sets the last error for a failed call on `path`, telling a missing file from a missing folder.
bool FailForPath(int number, const std::string& path)
{
    if (number == ENOENT) return FailWith(ErrorForMissingPath(path));
    return FailWithErrno(number);
}

// Flushes the folder that holds `path`. A rename changes the folder's entry, not the file, so
// syncing the file alone would not make the new name durable.
bool SyncFolderOf(const std::string& path)
{
    // "a.txt" gives ".", "/a.txt" gives "/", and "/tmp/a.txt" gives "/tmp". The root needs its own
    // case because cutting at slash 0 would leave an empty name.
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string(".")
                         : slash == 0               ? std::string("/")
                                                    : path.substr(0, slash);
    int descriptor = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return FailWithErrno(errno);
    bool synced = fsync(descriptor) == 0;
    // Taken before close, which may overwrite errno.
    int number = errno;
    close(descriptor);
    return synced || FailWithErrno(number);
}

// Copies the regular file `from` to `to` for a move across file systems: into a new file beside the
// target first, which then takes the target's name, so a failed copy leaves the target as it was.
bool CopyForMove(const std::string& from, const std::string& to, bool replace)
{
    int source = OpenRetrying(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return FailForPath(errno, from);
    struct stat status;
    // The test is on the open descriptor, so the file checked is the very one that gets copied,
    // and its mode is kept for the fchmod below.
    if (fstat(source, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(source);
        return FailWith(ERROR_ACCESS_DENIED);
    }
    std::string temporary;
    int target = -1;
    // The new file sits in the target's folder, so the final rename stays within one file system.
    // O_EXCL makes a taken name fail with EEXIST, the one error that leads to another try with a
    // new suffix.
    for (int attempt = 0; attempt < 100 && target < 0; ++attempt) {
        uint32_t number = 0;
        // Without random bytes the suffix comes from the attempt number: attempt 0 gives
        // ".00000000", attempt 1 ".9e3779b1". The odd multiplier keeps the suffixes of different
        // attempts apart.
        if (getrandom(&number, sizeof number, 0) != sizeof number)
            number = static_cast<uint32_t>(attempt) * 2654435761u;
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", number);
        temporary = to + suffix;
        target = OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
        if (target < 0 && errno != EEXIST) break;
    }
    if (target < 0) {
        int number = errno;
        close(source);
        return FailForPath(number, to);
    }
    bool copied = true;
    int number = 0;
    char buffer[65536];
    for (;;) {
        ssize_t got = read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Zero bytes is the end of the file and a complete copy; a negative count is a read
            // error, whose errno is kept.
            copied = got == 0;
            number = errno;
            break;
        }
        // One write may take only part of the buffer. With 65536 bytes read and 40000 taken, the
        // next round writes the remaining 25536 from offset 40000.
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(target, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) {
                copied = false;
                number = errno;
                break;
            }
            done += put;
        }
        // The break in the write loop leaves only that loop; this one ends the copying.
        if (!copied) break;
    }
    // fchmod sets the source's exact permissions, which open had narrowed by the umask. The fsync
    // comes before the rename, so that after a crash the target's name does not lead to data that
    // never reached the disk.
    if (copied && (fchmod(target, status.st_mode & 07777) != 0 || fsync(target) != 0)) {
        copied = false;
        number = errno;
    }
    close(source);
    // Closing can report a delayed write error, which must stop the rename. It does not replace an
    // error found earlier.
    if (close(target) != 0 && copied) {
        copied = false;
        number = errno;
    }
    if (copied) {
        // A plain rename swaps the target in one step. RENAME_NOREPLACE instead fails with EEXIST
        // when the target has appeared since the caller's own test.
        int renamed = replace
                          ? rename(temporary.c_str(), to.c_str())
                          : renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        if (renamed != 0) {
            copied = false;
            number = errno;
        }
    }
    if (!copied) {
        unlink(temporary.c_str());
        return number == EEXIST ? FailWith(ERROR_ALREADY_EXISTS) : FailWithErrno(number);
    }
    // The source goes last, so a failure in any earlier step leaves it in place.
    if (unlink(from.c_str()) != 0) return FailWithErrno(errno);
    return true;
}

} // namespace

// The descriptor is only lent: the handle's object still owns and closes it. A handle that yields
// no file object gives -1.
int FileDescriptorOf(HANDLE handle)
{
    FileObject* object = HandleGet<FileObject>(handle);
    return object != nullptr ? object->Descriptor() : -1;
}

HANDLE FileHandleFromDescriptor(int descriptor)
{
    // A table that cannot take the object destroys it, which closes the descriptor.
    return HandleCreate(std::make_unique<FileObject>(descriptor));
}

} // namespace zt_win32

using namespace zt_win32;

extern "C" {

// Turns the disposition into open flags, checks what was opened, and wraps the descriptor in a
// handle. Failure is INVALID_HANDLE_VALUE, not null, on every path. The share mode is ignored, so
// no other open of the file is held off.
HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags_and_attributes, HANDLE template_file)
{
    (void)share_mode;
    (void)security;
    (void)template_file;
    bool folder_allowed = (flags_and_attributes & FILE_FLAG_BACKUP_SEMANTICS) != 0;
    std::string host;
    if (!PathFromWide(path, host)) return INVALID_HANDLE_VALUE;
    // Device names: "\\.\COMn" is the n-th serial port, the host's /dev/ttyS(n-1); no other
    // device of that form exists here.
    if (host.rfind("\\\\.\\", 0) == 0) {
        // Dropping the four characters of the prefix leaves the device name: "COM3" parses to 3
        // and becomes "/dev/ttyS2".
        std::string device = host.substr(4);
        char* end = nullptr;
        unsigned long number = device.size() > 3 && strncasecmp(device.c_str(), "COM", 3) == 0
                                   ? std::strtoul(device.c_str() + 3, &end, 10)
                                   : 0;
        // `end` stays null when the name lacks the COM prefix or has nothing after it. Text after
        // the digits, as in "COM3x", and the number 0 are refused too, so the subtraction below
        // cannot wrap.
        if (number == 0 || end == nullptr || *end != 0) {
            FailWith(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        host = "/dev/ttyS" + std::to_string(number - 1);
    }

    // O_NOCTTY keeps an opened serial port from becoming the process's controlling terminal, and
    // O_CLOEXEC keeps the descriptor out of programs started by exec.
    int flags = O_CLOEXEC | O_NOCTTY;
    bool reads = (access & GENERIC_READ) != 0, writes = (access & GENERIC_WRITE) != 0;
    // Access with neither generic bit opens for reading, since open needs some mode; such a caller
    // therefore needs read permission on the file.
    flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;

    int descriptor = -1;
    DWORD success_code = ERROR_SUCCESS;
    switch (disposition) {
    case CREATE_NEW:
        descriptor = OpenRetrying(host.c_str(), flags | O_CREAT | O_EXCL);
        // GetTempFileNameW relies on this exact code to tell a taken name from a real failure.
        if (descriptor < 0 && errno == EEXIST) {
            FailWith(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
        // Creating exclusively first tells whether the file existed, which the caller learns from
        // the last error.
        descriptor = OpenRetrying(host.c_str(), flags | O_CREAT | O_EXCL);
        if (descriptor < 0 && errno == EEXIST) {
            // The file exists: CREATE_ALWAYS empties it, OPEN_ALWAYS keeps its contents. Both
            // still succeed, with ERROR_ALREADY_EXISTS as the last error.
            descriptor = OpenRetrying(host.c_str(), flags | (disposition == CREATE_ALWAYS ? O_TRUNC : 0));
            success_code = ERROR_ALREADY_EXISTS;
        }
        break;
    case OPEN_EXISTING:
        descriptor = OpenRetrying(host.c_str(), flags);
        break;
    case TRUNCATE_EXISTING:
        // POSIX leaves O_TRUNC on a read-only open unspecified, so truncating requires write
        // access.
        if (!writes) {
            FailWith(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        descriptor = OpenRetrying(host.c_str(), flags | O_TRUNC);
        break;
    default:
        FailWith(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (descriptor < 0) {
        FailForPath(errno, host);
        return INVALID_HANDLE_VALUE;
    }
    struct stat status;
    // open accepts a folder for reading, so the type has to be checked afterwards. Only
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder through.
    if (fstat(descriptor, &status) != 0 || (S_ISDIR(status.st_mode) && !folder_allowed)) {
        close(descriptor);
        FailWith(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = HandleCreate(std::make_unique<FileObject>(descriptor));
    if (handle == nullptr) return INVALID_HANDLE_VALUE;
    // Set last, so that no call made on the way can replace the code the caller is to see.
    SetLastError(success_code);
    return handle;
}

// One read per call, repeated only when a signal interrupts it. Fewer bytes than asked is a
// success, and the end of the file is TRUE with a count of zero.
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD r_read, LPOVERLAPPED overlapped)
{
    if (r_read != nullptr) *r_read = 0;
    if (overlapped != nullptr || (buffer == nullptr && count != 0)) return FailWith(ERROR_INVALID_PARAMETER);
    FileObject* object = HandleGet<FileObject>(file);
    if (object == nullptr) return FALSE;
    ssize_t got;
    do {
        got = read(object->Descriptor(), buffer, count);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return FailWithErrno(errno);
    if (r_read != nullptr) *r_read = static_cast<DWORD>(got);
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD r_written, LPOVERLAPPED overlapped)
{
    if (r_written != nullptr) *r_written = 0;
    if (overlapped != nullptr || (buffer == nullptr && count != 0)) return FailWith(ERROR_INVALID_PARAMETER);
    FileObject* object = HandleGet<FileObject>(file);
    if (object == nullptr) return FALSE;
    DWORD done = 0;
    // Unlike ReadFile, this goes on until all bytes are written. If 6 of 10 bytes go out and the
    // next write fails, the caller gets FALSE with a count of 6.
    while (done < count) {
        ssize_t put = write(object->Descriptor(), static_cast<const char*>(buffer) + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            if (r_written != nullptr) *r_written = done;
            return FailWithErrno(errno);
        }
        done += static_cast<DWORD>(put);
    }
    if (r_written != nullptr) *r_written = done;
    return TRUE;
}

BOOL WINAPI SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER r_position, DWORD origin)
{
    FileObject* object = HandleGet<FileObject>(file);
    if (object == nullptr) return FALSE;
    int whence = origin == FILE_BEGIN     ? SEEK_SET
                 : origin == FILE_CURRENT ? SEEK_CUR
                 : origin == FILE_END     ? SEEK_END
                                          : -1;
    if (whence < 0) return FailWith(ERROR_INVALID_PARAMETER);
    off_t position = lseek(object->Descriptor(), distance.QuadPart, whence);
    // `whence` is valid by now, so EINVAL is taken to mean a position before the start, such as
    // -10 from FILE_BEGIN. A pipe fails with ESPIPE and takes the general path.
    if (position < 0) return errno == EINVAL ? FailWith(ERROR_NEGATIVE_SEEK) : FailWithErrno(errno);
    if (r_position != nullptr) r_position->QuadPart = position;
    return TRUE;
}

BOOL WINAPI GetFileSizeEx(HANDLE file, PLARGE_INTEGER r_size)
{
    if (r_size == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    FileObject* object = HandleGet<FileObject>(file);
    if (object == nullptr) return FALSE;
    struct stat status;
    if (fstat(object->Descriptor(), &status) != 0) return FailWithErrno(errno);
    r_size->QuadPart = status.st_size;
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE file)
{
    FileObject* object = HandleGet<FileObject>(file);
    if (object == nullptr) return FALSE;
    if (fsync(object->Descriptor()) != 0) return FailWithErrno(errno);
    return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR path)
{
    std::string host;
    if (!PathFromWide(path, host)) return FALSE;
    // This removes the name only; the data lives on while a descriptor, a view or another hard
    // link still refers to it.
    if (unlink(host.c_str()) != 0) return FailForPath(errno, host);
    return TRUE;
}

BOOL WINAPI CreateHardLinkW(LPCWSTR link, LPCWSTR existing, LPSECURITY_ATTRIBUTES security)
{
    (void)security;
    std::string to, from;
    if (!PathFromWide(link, to) || !PathFromWide(existing, from)) return FALSE;
    // The arguments swap places, since link takes the existing name first. The `::` is needed
    // because the parameter `link` hides the function.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno == EEXIST ? FailWith(ERROR_ALREADY_EXISTS) : FailForPath(errno, from);
    return TRUE;
}

BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security)
{
    (void)security;
    std::string host;
    if (!PathFromWide(path, host)) return FALSE;
    // The folder itself is expected to be missing, so ENOENT can only concern a folder above it,
    // and no further lookup is needed.
    if (mkdir(host.c_str(), 0777) != 0)
        return errno == ENOENT ? FailWith(ERROR_PATH_NOT_FOUND) : FailWithErrno(errno);
    return TRUE;
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR path)
{
    std::string host;
    if (!PathFromWide(path, host)) return FALSE;
    if (rmdir(host.c_str()) != 0) {
        if (errno == ENOTDIR) {
            // A path through a file names no folder; a file itself is "not a folder".
            struct stat status;
            return lstat(host.c_str(), &status) == 0 ? FailWith(ERROR_DIRECTORY)
                                                     : FailWith(ERROR_PATH_NOT_FOUND);
        }
        // POSIX allows either EEXIST or ENOTEMPTY for a folder with entries; ENOTEMPTY goes on
        // through FailForPath.
        return errno == EEXIST ? FailWith(ERROR_DIR_NOT_EMPTY) : FailForPath(errno, host);
    }
    return TRUE;
}

DWORD WINAPI GetFileAttributesW(LPCWSTR path)
{
    std::string host;
    if (!PathFromWide(path, host)) return INVALID_FILE_ATTRIBUTES;
    struct stat status;
    // lstat looks at a link itself, so a link whose target is gone still has attributes; it then
    // reports the reparse point without the folder bit.
    if (lstat(host.c_str(), &status) != 0) {
        FailForPath(errno, host);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISLNK(status.st_mode)) {
        // A link to a folder is a folder link, as the engine's callers expect of directory links.
        struct stat target;
        attributes = FILE_ATTRIBUTE_REPARSE_POINT;
        if (stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
            attributes |= FILE_ATTRIBUTE_DIRECTORY;
    } else if (S_ISDIR(status.st_mode)) {
        attributes = FILE_ATTRIBUTE_DIRECTORY;
    } else if ((status.st_mode & S_IWUSR) == 0) {
        attributes = FILE_ATTRIBUTE_READONLY;
    }
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is used just when no other attribute
    // was found.
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

DWORD WINAPI GetTempPathW(DWORD size, LPWSTR buffer)
{
    const char* folder = std::getenv("TMPDIR");
    // A relative or empty TMPDIR is passed over, because the result must not depend on the current
    // folder.
    std::string host = folder != nullptr && folder[0] == '/' ? folder : "/tmp";
    if (host.back() != '/') host += '/';
    std::u16string wide = WideFromHost(host);
    // The two results count differently: for "/tmp/" success returns 5, without the terminator,
    // and a buffer that is too small returns 6, the size needed with it.
    if (!CopyWide(wide, buffer, size)) return static_cast<DWORD>(wide.size() + 1);
    return static_cast<DWORD>(wide.size());
}

UINT WINAPI GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR r_name)
{
    if (folder == nullptr || r_name == nullptr) {
        FailWith(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string base(folder);
    if (base.empty() || base.back() != u'/') base += u'/';
    for (size_t i = 0; prefix != nullptr && i < 3 && prefix[i] != 0; ++i)
        base += prefix[i];

    // Builds the whole name for one number: folder "/tmp", prefix "abc" and number 255 give
    // "/tmp/abcFF.tmp".
    auto form = [&](UINT number) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%X.tmp", number);
        std::u16string name = base;
        for (const char* c = digits; *c != 0; ++c)
            name += static_cast<char16_t>(*c);
        return name;
    };
    // A number given by the caller only forms the name: nothing is created or tested. Just its low
    // 16 bits count, so 0x12345 becomes 0x2345.
    if (unique != 0) {
        if (!CopyWide(form(unique & 0xFFFFu), r_name, MAX_PATH)) {
            FailWith(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        return unique & 0xFFFFu;
    }
    uint16_t start = 0;
    if (getrandom(&start, sizeof start, 0) != sizeof start) start = static_cast<uint16_t>(getpid());
    for (UINT step = 0; step < 0xFFFFu; ++step) {
        // Runs through 1 to 65535 once each from a random start: with start 65534, step 0 gives
        // 65535 and step 1 wraps to 1. Zero is left out because returning it means failure.
        UINT number = (start + step) % 0xFFFFu + 1;
        std::u16string name = form(number);
        // Checked before the file is created, so that a name the caller's buffer cannot hold
        // leaves no file behind. It also ensures the copy below fits with its terminator.
        if (name.size() >= MAX_PATH) {
            FailWith(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        HANDLE file =
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            // The empty file stays on disk, which reserves the name for the caller.
            CloseHandle(file);
            CopyWide(name, r_name, MAX_PATH);
            SetLastError(ERROR_SUCCESS);
            return number;
        }
        // Another number would not help with any other error; CreateFileW's last error is left for
        // the caller.
        if (GetLastError() != ERROR_FILE_EXISTS) return 0;
    }
    FailWith(ERROR_FILE_EXISTS);
    return 0;
}

BOOL WINAPI MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags)
{
    // Unknown flags are refused rather than ignored, so a caller never gets a weaker move than it
    // asked for.
    if ((flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) != 0 ||
        target == nullptr)
        return FailWith(ERROR_INVALID_PARAMETER);
    std::string from, to;
    if (!PathFromWide(existing, from) || !PathFromWide(target, to)) return FALSE;
    struct stat source_status;
    if (lstat(from.c_str(), &source_status) != 0) return FailForPath(errno, from);
    bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
    struct stat target_status;
    if (lstat(to.c_str(), &target_status) == 0) {
        // Moving a name onto itself is a successful move that changes nothing.
        if (target_status.st_dev == source_status.st_dev && target_status.st_ino == source_status.st_ino)
            return TRUE;
        if (!replace) return FailWith(ERROR_ALREADY_EXISTS);
        // Only files may be replaced: a folder on either side is refused here, before rename could
        // replace an empty folder with another.
        if (S_ISDIR(target_status.st_mode) || S_ISDIR(source_status.st_mode))
            return FailWith(ERROR_ACCESS_DENIED);
    }
    int renamed = replace ? rename(from.c_str(), to.c_str())
                          : renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && !replace && errno == EINVAL) {
        // File systems without exclusive renames: the existence test above stands in for it.
        renamed = rename(from.c_str(), to.c_str());
    }
    if (renamed != 0) {
        int number = errno;
        if (number == EEXIST) return FailWith(ERROR_ALREADY_EXISTS);
        // The source was seen by lstat above, so ENOENT is put down to the target's path. Only
        // EXDEV, a move between file systems, goes on to the copy.
        if (number != EXDEV) return FailForPath(number, number == ENOENT ? to : from);
        // CopyForMove handles regular files only, so a folder cannot cross file systems even when
        // copying is allowed.
        if ((flags & MOVEFILE_COPY_ALLOWED) == 0 || S_ISDIR(source_status.st_mode))
            return FailWith(ERROR_NOT_SAME_DEVICE);
        if (!CopyForMove(from, to, replace)) return FALSE;
    }
    // Comes after the rename or copy, since the target's new entry is what has to reach the disk.
    if ((flags & MOVEFILE_WRITE_THROUGH) != 0 && !SyncFolderOf(to)) return FALSE;
    return TRUE;
}

BOOL WINAPI SetEndOfFile(HANDLE file)
{
    FileObject* object = HandleGet<FileObject>(file);
    if (object == nullptr) return FALSE;
    off_t position = lseek(object->Descriptor(), 0, SEEK_CUR);
    // The current position becomes the file's length: a longer file is cut, a shorter one grows
    // with zeros. The position itself does not move.
    if (position < 0 || ftruncate(object->Descriptor(), position) != 0) return FailWithErrno(errno);
    return TRUE;
}

HANDLE WINAPI GetStdHandle(DWORD id)
{
    int descriptor = id == STD_INPUT_HANDLE    ? 0
                     : id == STD_OUTPUT_HANDLE ? 1
                     : id == STD_ERROR_HANDLE  ? 2
                                               : -1;
    if (descriptor < 0) {
        FailWith(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::lock_guard<std::mutex> guard(s_std_lock);
    HANDLE& kept = s_std_handles[descriptor];
    if (kept != nullptr && dynamic_cast<FileObject*>(HandleLookup(kept)) != nullptr) return kept;
    // The handle gets a duplicate, so closing it leaves the process's own standard stream open.
    // The minimum of 3 keeps the copy off numbers 0 to 2 even when one of them is free.
    int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) {
        FailWithErrno(errno);
        return INVALID_HANDLE_VALUE;
    }
    kept = HandleCreate(std::make_unique<FileObject>(copy));
    return kept != nullptr ? kept : INVALID_HANDLE_VALUE;
}

BOOL WINAPI CreatePipe(PHANDLE r_read, PHANDLE r_write, LPSECURITY_ATTRIBUTES security, DWORD size)
{
    (void)security;
    (void)size;
    if (r_read == nullptr || r_write == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return FailWithErrno(errno);
    HANDLE reader = HandleCreate(std::make_unique<FileObject>(ends[0]));
    if (reader == nullptr) {
        // The failed HandleCreate has already closed the read end with its object, so only the
        // write end is left to close here.
        close(ends[1]);
        return FALSE;
    }
    HANDLE writer = HandleCreate(std::make_unique<FileObject>(ends[1]));
    if (writer == nullptr) {
        CloseHandle(reader);
        return FALSE;
    }
    *r_read = reader;
    *r_write = writer;
    return TRUE;
}

BOOL WINAPI PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD size, LPDWORD r_read, LPDWORD r_available,
                          LPDWORD r_left_in_message)
{
    // Only the count can be asked for: reading bytes out of the pipe would consume them, which a
    // peek must not do.
    if (buffer != nullptr && size != 0) return FailWith(ERROR_INVALID_PARAMETER);
    if (r_read != nullptr) *r_read = 0;
    if (r_left_in_message != nullptr) *r_left_in_message = 0;
    FileObject* object = HandleGet<FileObject>(pipe);
    if (object == nullptr) return FALSE;
    int available = 0;
    if (ioctl(object->Descriptor(), FIONREAD, &available) != 0) return FailWithErrno(errno);
    if (available == 0) {
        struct stat status;
        if (fstat(object->Descriptor(), &status) == 0 && S_ISREG(status.st_mode))
            return FailWith(ERROR_HANDLE_EOF);
        // Nothing buffered: a pipe whose last writer has gone reports a hang-up.
        pollfd waiting = {object->Descriptor(), POLLIN, 0};
        // The zero timeout makes this a test, not a wait. POLLIN beside the hang-up means data
        // came in after the count was taken; the call then succeeds with 0, and a later peek can
        // see the bytes.
        if (poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLHUP) != 0 && (waiting.revents & POLLIN) == 0)
            return FailWith(ERROR_BROKEN_PIPE);
    }
    if (r_available != nullptr) *r_available = static_cast<DWORD>(available);
    return TRUE;
}

HANDLE WINAPI CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protection,
                                 DWORD size_high, DWORD size_low, LPCWSTR name)
{
    (void)security;
    if (protection != PAGE_READONLY || size_high != 0 || size_low != 0 || name != nullptr) {
        FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    FileObject* object = HandleGet<FileObject>(file);
    if (object == nullptr) return nullptr;
    struct stat status;
    if (fstat(object->Descriptor(), &status) != 0) {
        FailWithErrno(errno);
        return nullptr;
    }
    // mmap refuses a length of zero, so an empty file is turned away here, before a handle exists.
    if (!S_ISREG(status.st_mode) || status.st_size == 0) {
        FailWith(ERROR_FILE_INVALID);
        return nullptr;
    }
    // The mapping gets its own descriptor, so the caller may close the file handle and still map
    // views.
    int copy = fcntl(object->Descriptor(), F_DUPFD_CLOEXEC, 3);
    if (copy < 0) {
        FailWithErrno(errno);
        return nullptr;
    }
    return HandleCreate(std::make_unique<MappingObject>(copy, static_cast<size_t>(status.st_size)));
}

LPVOID WINAPI MapViewOfFile(HANDLE mapping, DWORD access, DWORD offset_high, DWORD offset_low, SIZE_T size)
{
    if (access != FILE_MAP_READ || offset_high != 0 || offset_low != 0) {
        FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    MappingObject* object = HandleGet<MappingObject>(mapping);
    if (object == nullptr) return nullptr;
    // For a file of 5000 bytes, size 0 maps all 5000 and size 6000 is refused: touching whole
    // pages past the end of a file raises SIGBUS.
    size_t length = size == 0 ? object->Size() : size;
    if (length > object->Size()) {
        FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* view = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, object->Descriptor(), 0);
    if (view == MAP_FAILED) {
        FailWithErrno(errno);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(s_views_lock);
    s_views[view] = length;
    return view;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID view)
{
    size_t length;
    {
        std::lock_guard<std::mutex> guard(s_views_lock);
        auto found = s_views.find(view);
        if (found == s_views.end()) return FailWith(ERROR_INVALID_PARAMETER);
        length = found->second;
        // The entry goes before munmap. Once unmapped, the address may be handed to another
        // thread's MapViewOfFile, and erasing afterwards could remove that new view's entry.
        s_views.erase(found);
    }
    if (munmap(const_cast<void*>(view), length) != 0) return FailWithErrno(errno);
    return TRUE;
}

DWORD WINAPI GetFinalPathNameByHandleW(HANDLE file, LPWSTR buffer, DWORD size, DWORD flags)
{
    if (flags != 0) {
        FailWith(ERROR_INVALID_PARAMETER);
        return 0;
    }
    FileObject* object = HandleGet<FileObject>(file);
    if (object == nullptr) return 0;
    std::string link = "/proc/self/fd/" + std::to_string(object->Descriptor());
    char target[4096];
    ssize_t length = readlink(link.c_str(), target, sizeof target);
    // readlink cuts a long path silently and adds no terminator, so a completely filled buffer is
    // treated as too long.
    if (length < 0 || size_t(length) >= sizeof target) {
        FailWithErrno(length < 0 ? errno : ENAMETOOLONG);
        return 0;
    }
    std::u16string wide = WideFromHost(std::string_view(target, size_t(length)));
    if (!CopyWide(wide, buffer, size)) return static_cast<DWORD>(wide.size() + 1);
    return static_cast<DWORD>(wide.size());
}

// Moves the descriptor out of the handle table to the caller. On success the handle is gone and
// must not be closed; failures are reported through errno, not the last error.
int _open_osfhandle(intptr_t handle, int flags)
{
    HANDLE file = reinterpret_cast<HANDLE>(handle);
    auto* found = dynamic_cast<FileObject*>(HandleLookup(file));
    if (found == nullptr) {
        errno = EBADF;
        return -1;
    }
    if ((flags & _O_APPEND) != 0) {
        // On failure the handle stays the caller's, as it was.
        int status = fcntl(found->Descriptor(), F_GETFL);
        if (status < 0 || fcntl(found->Descriptor(), F_SETFL, status | O_APPEND) != 0) return -1;
    }
    std::unique_ptr<HandleObject> object = HandleDetach(file);
    // Null when the handle left the table after the lookup above, for instance through a close on
    // another thread.
    if (object == nullptr) {
        errno = EBADF;
        return -1;
    }
    // Release leaves -1 in the object, so its destruction on return does not close the descriptor
    // just handed out. The cast rests on the type test above.
    return static_cast<FileObject*>(object.get())->Release();
}

} // extern "C"
