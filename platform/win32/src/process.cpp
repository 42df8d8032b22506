// The process's module file name, environment block, error mode and object linking start.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_process.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/x11_clipboard.h"

// Answers process-level Win32 calls from POSIX sources: the /proc link to the executable, environ,
// getpid, gethostname and uname. The calls stand alone apart from two pairs: a block from
// GetEnvironmentStringsW is malloc memory that goes back through FreeEnvironmentStringsW, and
// OleInitialize and OleUninitialize share a count kept per thread. Text from the host is widened
// to UTF-16 before it reaches the caller.
extern char** environ;

namespace {

std::atomic<UINT> s_error_mode{0};
thread_local uint32_t s_ole_count = 0;

} // namespace

extern "C" {

DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    if (module != nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::vector<char> bytes(4096);
    for (;;) {
        // readlink neither adds a terminator nor reports truncation, so a result that fills the
        // buffer may be cut: 4096 bytes in a 4096-byte buffer lead to a retry with 8192.
        ssize_t length = readlink("/proc/self/exe", bytes.data(), bytes.size());
        if (length < 0) {
            zt_win32::FailWithErrno(errno);
            return 0;
        }
        if (size_t(length) < bytes.size()) {
            bytes.resize(size_t(length));
            break;
        }
        bytes.resize(bytes.size() * 2);
    }
    std::u16string path = zt_win32::WideFromHost(std::string_view(bytes.data(), bytes.size()));
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A short buffer gets a cut but terminated path, and the return value is then the size: a
    // ten-unit path with size 5 copies four units, puts the zero at index 4 and returns 5.
    if (path.size() + 1 > size) {
        std::memcpy(buffer, path.data(), (size - 1) * sizeof(WCHAR));
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.data(), path.size() * sizeof(WCHAR));
    buffer[path.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return DWORD(path.size());
}

LPWSTR WINAPI GetEnvironmentStringsW(void)
{
    // A zero closes each entry and one more closes the block: A=1 and B=2 become A=1, zero, B=2,
    // zero, zero.
    std::u16string block;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        // An empty entry would end the block early; the host never holds one in practice.
        if (**entry == 0) continue;
        block += zt_win32::WideFromHost(*entry);
        block += u'\0';
    }
    block += u'\0';
    WCHAR* result = static_cast<WCHAR*>(std::malloc(block.size() * sizeof(WCHAR)));
    if (result == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memcpy(result, block.data(), block.size() * sizeof(WCHAR));
    return result;
}

BOOL WINAPI FreeEnvironmentStringsW(LPWSTR block)
{
    std::free(block);
    return TRUE;
}

UINT WINAPI SetErrorMode(UINT mode)
{
    return s_error_mode.exchange(mode);
}

HRESULT WINAPI OleInitialize(LPVOID)
{
    // The first call on a thread gives S_OK and nested ones S_FALSE; both raise the count, so both
    // need their own OleUninitialize.
    return s_ole_count++ == 0 ? S_OK : S_FALSE;
}

void WINAPI OleUninitialize(void)
{
    // The last user's end leaves the clipboard's contents behind, as Windows flushes them.
    if (s_ole_count > 0 && --s_ole_count == 0) zt_win32::X11ClipboardHandOver();
}

DWORD WINAPI GetCurrentProcessId(void)
{
    return static_cast<DWORD>(getpid());
}

BOOL WINAPI GetComputerNameW(LPWSTR buffer, LPDWORD x_size)
{
    if (x_size == nullptr) return zt_win32::FailWith(ERROR_INVALID_PARAMETER);
    char name[256] = {};
    // The last byte is kept out of the call and stays zero, so the name is terminated even when
    // cut.
    if (gethostname(name, sizeof name - 1) != 0) return zt_win32::FailWithErrno(errno);
    std::u16string wide = zt_win32::WideFromHost(name);
    // The size handed back counts the terminator on failure and leaves it out on success: for a
    // host named alpha, 6 against 5.
    if (buffer == nullptr || !zt_win32::CopyWide(wide, buffer, *x_size)) {
        *x_size = static_cast<DWORD>(wide.size() + 1);
        return zt_win32::FailWith(ERROR_BUFFER_OVERFLOW);
    }
    *x_size = static_cast<DWORD>(wide.size());
    return TRUE;
}

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW x_info)
{
    if (x_info == nullptr || x_info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW))
        return zt_win32::FailWith(ERROR_INVALID_PARAMETER);
    utsname host;
    if (uname(&host) != 0) return zt_win32::FailWithErrno(errno);
    unsigned major = 0, minor = 0, build = 0;
    // Numbers that the release text lacks stay zero: 6.8.0-45-generic gives 6, 8 and 0, and a
    // plain 6.8 gives build 0.
    std::sscanf(host.release, "%u.%u.%u", &major, &minor, &build);
    x_info->dwMajorVersion = major;
    x_info->dwMinorVersion = minor;
    x_info->dwBuildNumber = build;
    x_info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    x_info->szCSDVersion[0] = 0;
    return TRUE;
}

} // extern "C"
