// WM_COPYDATA between processes of one user over Unix-domain sockets. A request is the magic
// "ZtCD", the data's number and the sender's window (64 bits each, host order), the length of the
// data (32 bits) and the data; the answer is the window procedure's result (64 bits). The listener
// takes one request at a time on a thread of its own and hands it to the window's thread as a sent
// message, so the window procedure runs where the window lives.

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "platform/win32/include/zt_win32_ipc.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/host.h"

using namespace zt_win32;

struct ZtWin32CopyDataChannel
{
    int listener = -1;
    int stop = -1;
    HWND window = nullptr;
    std::string path;
    std::thread thread;
    std::atomic<bool> stopping{false};
};

namespace {

constexpr char kMagic[4] = {'Z', 't', 'C', 'D'};
// Command lines and the like: anything larger is refused before it is read.
constexpr uint32_t kLimit = 1u << 20;
// A peer that stalls in the middle of a request is dropped after this long.
constexpr int kReadTimeoutMs = 5000;
// How often a listener waiting for its window's thread looks whether it is to stop.
constexpr UINT kSliceMs = 200;

bool SameUser(int socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == geteuid();
}

bool AddressOf(const std::string& path, sockaddr_un& r_address)
{
    r_address = sockaddr_un{};
    r_address.sun_family = AF_UNIX;
    if (path.size() >= sizeof r_address.sun_path) return FailWith(ERROR_FILENAME_EXCED_RANGE);
    std::memcpy(r_address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Reads exactly `size` bytes, waiting at most `timeout` ms for each part.
bool ReadAll(int socket, void* buffer, size_t size, int timeout)
{
    auto* at = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        pollfd ready{socket, POLLIN, 0};
        int polled = poll(&ready, 1, timeout);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return false;
        ssize_t count = read(socket, at, size);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        at += count;
        size -= size_t(count);
    }
    return true;
}

bool WriteAll(int socket, const void* buffer, size_t size)
{
    const auto* at = static_cast<const uint8_t*>(buffer);
    while (size > 0) {
        ssize_t count = send(socket, at, size, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        at += count;
        size -= size_t(count);
    }
    return true;
}

struct Header
{
    char magic[4];
    uint32_t length;
    uint64_t number;
    uint64_t sender;
};

void Serve(ZtWin32CopyDataChannel& channel, int peer)
{
    // Only this user's processes may hand data over.
    if (!SameUser(peer)) return;
    Header header;
    if (!ReadAll(peer, &header, sizeof header, kReadTimeoutMs)) return;
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.length > kLimit) return;
    std::vector<uint8_t> data;
    try {
        data.resize(header.length);
    } catch (const std::bad_alloc&) {
        return;
    }
    if (!ReadAll(peer, data.data(), data.size(), kReadTimeoutMs)) return;
    COPYDATASTRUCT copied{ULONG_PTR(header.number), DWORD(header.length),
                          data.empty() ? nullptr : data.data()};
    DWORD_PTR result = 0;
    for (;;) {
        if (SendMessageTimeoutW(channel.window, WM_COPYDATA, WPARAM(header.sender),
                                reinterpret_cast<LPARAM>(&copied), SMTO_BLOCK, kSliceMs, &result))
            break;
        if (GetLastError() != ERROR_TIMEOUT || channel.stopping) return;
    }
    const int64_t answer = int64_t(result);
    WriteAll(peer, &answer, sizeof answer);
}

void Listen(ZtWin32CopyDataChannel* channel)
{
    while (!channel->stopping) {
        pollfd ready[2] = {{channel->listener, POLLIN, 0}, {channel->stop, POLLIN, 0}};
        if (poll(ready, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if ((ready[1].revents & POLLIN) != 0) return;
        if ((ready[0].revents & POLLIN) == 0) continue;
        int peer = accept4(channel->listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) continue;
        Serve(*channel, peer);
        close(peer);
    }
}

// The folder a path lies in.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsPrivateFolder(const std::string& folder)
{
    struct stat status;
    return lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & 077) == 0;
}

} // namespace

BOOL WINAPI ZtWin32CreatePrivateFolder(LPCWSTR path)
{
    std::string folder;
    if (!PathFromWide(path, folder)) return FALSE;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return FailWithErrno(errno);
    struct stat status;
    if (lstat(folder.c_str(), &status) != 0) return FailWithErrno(errno);
    if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid()) return FailWith(ERROR_ACCESS_DENIED);
    if ((status.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return FailWithErrno(errno);
    return TRUE;
}

HCOPYDATACHANNEL WINAPI ZtWin32ListenForCopyData(LPCWSTR path, HWND window)
{
    std::string host_path;
    sockaddr_un address;
    if (!PathFromWide(path, host_path) || !AddressOf(host_path, address)) return nullptr;
    if (!IsPrivateFolder(FolderOf(host_path))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto* channel = new (std::nothrow) ZtWin32CopyDataChannel;
    if (channel == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    channel->window = window;
    channel->path = host_path;
    channel->listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    channel->stop = eventfd(0, EFD_CLOEXEC);
    unlink(host_path.c_str());
    if (channel->listener < 0 || channel->stop < 0 ||
        bind(channel->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(channel->listener, 8) != 0) {
        FailWithErrno(errno);
        if (channel->listener >= 0) close(channel->listener);
        if (channel->stop >= 0) close(channel->stop);
        delete channel;
        return nullptr;
    }
    try {
        channel->thread = std::thread(Listen, channel);
    } catch (...) {
        close(channel->listener);
        close(channel->stop);
        unlink(host_path.c_str());
        delete channel;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return channel;
}

void WINAPI ZtWin32CloseCopyDataChannel(HCOPYDATACHANNEL channel)
{
    if (channel == nullptr) return;
    channel->stopping = true;
    const uint64_t one = 1;
    if (write(channel->stop, &one, sizeof one) < 0) {
        // The counter is at its ceiling: the thread is told already.
    }
    if (channel->thread.joinable()) channel->thread.join();
    close(channel->listener);
    close(channel->stop);
    unlink(channel->path.c_str());
    delete channel;
}

BOOL WINAPI ZtWin32SendCopyData(LPCWSTR path, HWND sender, const COPYDATASTRUCT* data, UINT timeout,
                                PDWORD_PTR result)
{
    std::string host_path;
    sockaddr_un address;
    if (data == nullptr || (data->cbData > 0 && data->lpData == nullptr) || data->cbData > kLimit)
        return FailWith(ERROR_INVALID_PARAMETER);
    if (!PathFromWide(path, host_path) || !AddressOf(host_path, address)) return FALSE;
    int peer = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (peer < 0) return FailWithErrno(errno);
    if (connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(peer);
        return FailWith(ERROR_FILE_NOT_FOUND);
    }
    // The command line goes to no one but this user's own processes.
    if (!SameUser(peer)) {
        close(peer);
        return FailWith(ERROR_ACCESS_DENIED);
    }
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.length = data->cbData;
    header.number = uint64_t(data->dwData);
    header.sender = uint64_t(reinterpret_cast<uintptr_t>(sender));
    int64_t answer = 0;
    const bool sent = WriteAll(peer, &header, sizeof header) &&
                      (data->cbData == 0 || WriteAll(peer, data->lpData, data->cbData));
    const int wait = timeout > INT32_MAX ? -1 : int(timeout);
    const bool answered = sent && ReadAll(peer, &answer, sizeof answer, wait);
    close(peer);
    if (!answered) return FailWith(ERROR_TIMEOUT);
    if (result != nullptr) *result = DWORD_PTR(answer);
    return TRUE;
}
