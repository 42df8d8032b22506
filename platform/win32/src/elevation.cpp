// The elevation channel over a Unix-domain stream socket. A message is a record of 24 bytes in host
// order (message number, which parameters are handles, wParam, lParam), sent with the descriptors
// of its handles in one SCM_RIGHTS message; a block is a 32-bit count and its bytes. The socket
// lies in "vandrolite-elevation-%08x" (the requesting thread's id) under $XDG_RUNTIME_DIR or the
// temporary folder, a folder of the requesting user's alone.

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/include/zt_win32_child_process.h"
#include "platform/win32/include/zt_win32_elevation.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_sync.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/process_object.h"

namespace zt_win32 {
namespace {

struct Record
{
    uint32_t message;
    uint32_t handles;
    uint64_t wparam;
    uint64_t lparam;
};
static_assert(sizeof(Record) == 24, "the record's layout is the wire's");

constexpr uint32_t kHandleBits = ZT_ELEVATION_HANDLE_WPARAM | ZT_ELEVATION_HANDLE_LPARAM;
// What the serving side and the child's handle say to each other once the child runs: the
// serving side reports the exit code (its message with the code as wParam), the requesting side
// asks for the end (message 0 with wParam 2 and the exit code as lParam).
constexpr uint32_t kServerMessage = 1034;
constexpr uint64_t kTerminateRequest = 2;
constexpr DWORD kUnknownExitCode = 0xFFFFFFFFu;
// pkexec's answers when the prompt was dismissed (126) or the authorisation refused (127).
constexpr DWORD kServiceDismissed = 126;
constexpr DWORD kServiceRefused = 127;

class ListenerObject final : public WaitableObject
{
public:
    ListenerObject(int socket, std::string folder, std::string path)
        : m_socket(socket), m_folder(std::move(folder)), m_path(std::move(path))
    {}
    ~ListenerObject() override { Release(); }
    bool Close() override
    {
        Release();
        return true;
    }
    int WaitDescriptor() const override { return m_socket; }
    bool TryAcquire() override { return false; }
    int Socket() const { return m_socket; }

private:
    void Release()
    {
        if (m_socket < 0) return;
        close(m_socket);
        m_socket = -1;
        unlink(m_path.c_str());
        rmdir(m_folder.c_str());
    }
    int m_socket;
    std::string m_folder;
    std::string m_path;
};

class ChannelObject final : public WaitableObject
{
public:
    explicit ChannelObject(int socket) : m_socket(socket) {}
    ~ChannelObject() override
    {
        if (m_socket >= 0) close(m_socket);
    }
    bool Close() override
    {
        if (m_socket >= 0) close(m_socket);
        m_socket = -1;
        return true;
    }
    // Readable when a message has come or the other side has gone.
    int WaitDescriptor() const override { return m_socket; }
    bool TryAcquire() override
    {
        pollfd ready{m_socket, POLLIN, 0};
        return poll(&ready, 1, 0) == 1;
    }
    int Socket() const { return m_socket; }
    // Gives up the socket, which the object then no longer closes.
    int Release()
    {
        int socket = m_socket;
        m_socket = -1;
        return socket;
    }

private:
    int m_socket;
};

bool WriteAll(int socket, const void* bytes, size_t size)
{
    const auto* at = static_cast<const uint8_t*>(bytes);
    while (size > 0) {
        ssize_t count = send(socket, at, size, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return FailWith(ERROR_BROKEN_PIPE);
        at += count;
        size -= size_t(count);
    }
    return true;
}

bool ReadAll(int socket, void* bytes, size_t size)
{
    auto* at = static_cast<uint8_t*>(bytes);
    while (size > 0) {
        ssize_t count = recv(socket, at, size, 0);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return FailWith(ERROR_BROKEN_PIPE);
        at += count;
        size -= size_t(count);
    }
    return true;
}

// Sends a record with the descriptors of its handles (at most two).
bool SendRecord(int socket, const Record& record, const int* descriptors, size_t count)
{
    iovec part{const_cast<Record*>(&record), sizeof record};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
    if (count > 0) {
        header.msg_control = control;
        header.msg_controllen = CMSG_SPACE(count * sizeof(int));
        cmsghdr* rights = CMSG_FIRSTHDR(&header);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(count * sizeof(int));
        std::memcpy(CMSG_DATA(rights), descriptors, count * sizeof(int));
    }
    ssize_t sent;
    do {
        sent = sendmsg(socket, &header, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent <= 0) return FailWith(ERROR_BROKEN_PIPE);
    // The descriptors went with the first byte; the rest is plain bytes.
    return size_t(sent) == sizeof record ||
           WriteAll(socket, reinterpret_cast<const uint8_t*>(&record) + sent, sizeof record - size_t(sent));
}

// Receives a record and the descriptors that came with it. False, with every descriptor closed, for
// a record cut short (ERROR_BROKEN_PIPE) or one whose descriptors do not match it
// (ERROR_INVALID_DATA).
bool ReceiveRecord(int socket, Record& r_record, std::vector<int>& r_descriptors)
{
    r_descriptors.clear();
    iovec part{&r_record, sizeof r_record};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))];
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t received;
    do {
        received = recvmsg(socket, &header, MSG_CMSG_CLOEXEC);
    } while (received < 0 && errno == EINTR);
    if (received < 0) header.msg_controllen = 0;
    for (cmsghdr* item = CMSG_FIRSTHDR(&header); item != nullptr; item = CMSG_NXTHDR(&header, item)) {
        if (item->cmsg_level != SOL_SOCKET || item->cmsg_type != SCM_RIGHTS) continue;
        size_t count = (item->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int descriptor;
            std::memcpy(&descriptor, CMSG_DATA(item) + i * sizeof(int), sizeof descriptor);
            r_descriptors.push_back(descriptor);
        }
    }
    auto fail = [&](DWORD code) {
        for (int descriptor : r_descriptors)
            close(descriptor);
        r_descriptors.clear();
        return FailWith(code);
    };
    if (received <= 0) return fail(ERROR_BROKEN_PIPE);
    if (size_t(received) < sizeof r_record &&
        !ReadAll(socket, reinterpret_cast<uint8_t*>(&r_record) + received,
                 sizeof r_record - size_t(received)))
        return fail(ERROR_BROKEN_PIPE);
    const size_t expected = size_t(__builtin_popcount(r_record.handles & kHandleBits));
    if ((header.msg_flags & MSG_CTRUNC) != 0 || (r_record.handles & ~kHandleBits) != 0 ||
        r_descriptors.size() != expected)
        return fail(ERROR_INVALID_DATA);
    return true;
}

std::string FolderName(DWORD thread_id)
{
    char name[32];
    std::snprintf(name, sizeof name, "vandrolite-elevation-%08x", unsigned(thread_id));
    return name;
}

// A folder of `user` that nobody else may enter (a link is none).
bool IsPrivateFolderOf(const std::string& folder, uid_t user)
{
    struct stat status;
    return lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == user &&
           (status.st_mode & 077) == 0;
}

std::string TemporaryFolder(const char* tmpdir)
{
    if (tmpdir != nullptr && tmpdir[0] == '/') return tmpdir;
    return "/tmp";
}

// The folder the requesting side puts its channel in.
std::string ChannelBase()
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolderOf(runtime, geteuid())) return runtime;
    return TemporaryFolder(getenv("TMPDIR"));
}

bool AddressOf(const std::string& path, sockaddr_un& r_address)
{
    r_address = sockaddr_un{};
    r_address.sun_family = AF_UNIX;
    if (path.size() >= sizeof r_address.sun_path) return FailWith(ERROR_FILENAME_EXCED_RANGE);
    std::memcpy(r_address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool PeerOf(int socket, ucred& r_credentials)
{
    socklen_t size = sizeof r_credentials;
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &r_credentials, &size) == 0;
}

// A numeric field of /proc/<id>/status ("Tgid:", "Uid:"): its first number, or -1.
long StatusField(long id, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(id) + "/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) != 0) continue;
        char* end = nullptr;
        long value = std::strtol(line.c_str() + length, &end, 10);
        return end != line.c_str() + length ? value : -1;
    }
    return -1;
}

// A variable of the environment a process started with, or empty.
std::string StartEnvironmentOf(long pid, const char* name)
{
    std::ifstream environment("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    const std::string prefix = std::string(name) + "=";
    std::string entry;
    while (std::getline(environment, entry, '\0'))
        if (entry.compare(0, prefix.size(), prefix) == 0) return entry.substr(prefix.size());
    return std::string();
}

// The user on whose behalf this process runs: the one the elevation service names when it made
// this process the administrator's, else this process's own.
uid_t InvokingUser()
{
    const char* named = getenv("PKEXEC_UID");
    if (geteuid() == 0 && named != nullptr && named[0] != 0) {
        char* end = nullptr;
        unsigned long user = std::strtoul(named, &end, 10);
        if (*end == 0 && user <= 0xFFFFFFFFul) return uid_t(user);
    }
    return getuid();
}

// Connects to the channel at `path` when the process listening there is `pid` of `user`.
int ConnectChecked(const std::string& path, long pid, uid_t user)
{
    sockaddr_un address;
    if (!AddressOf(path, address)) return -1;
    int channel = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (channel < 0) return -1;
    ucred peer{};
    if (connect(channel, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !PeerOf(channel, peer) || long(peer.pid) != pid || peer.uid != user) {
        close(channel);
        return -1;
    }
    return channel;
}

// The handle of the child the serving side started, answered over the channel.
class ElevatedProcessObject final : public ProcessHandleObject
{
public:
    explicit ElevatedProcessObject(int socket) : m_socket(socket) {}
    ~ElevatedProcessObject() override
    {
        if (m_socket >= 0) close(m_socket);
    }
    bool Close() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_socket >= 0) close(m_socket);
        m_socket = -1;
        return true;
    }
    int WaitDescriptor() const override { return m_socket; }
    bool TryAcquire() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return Poll();
    }
    DWORD ExitCode() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return Poll() ? m_exit_code : STILL_ACTIVE;
    }
    bool Terminate(UINT exit_code) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (Poll()) return FailWith(ERROR_ACCESS_DENIED);
        Record request{0, 0, kTerminateRequest, exit_code};
        return SendRecord(m_socket, request, nullptr, 0);
    }

private:
    // Takes what the serving side has said (the caller holds the lock); true once the child ended.
    bool Poll()
    {
        while (!m_ended && m_socket >= 0) {
            ssize_t count = recv(m_socket, m_pending + m_have, sizeof m_pending - m_have, MSG_DONTWAIT);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (count <= 0) {
                // The serving side went away without a word: how the child ended is not known.
                m_ended = true;
                m_exit_code = kUnknownExitCode;
                break;
            }
            m_have += size_t(count);
            if (m_have < sizeof m_pending) continue;
            Record report;
            std::memcpy(&report, m_pending, sizeof report);
            m_have = 0;
            if (report.message == kServerMessage && report.handles == 0) {
                m_ended = true;
                m_exit_code = DWORD(report.wparam);
            }
        }
        return m_ended || m_socket < 0;
    }
    std::mutex m_lock;
    int m_socket;
    uint8_t m_pending[sizeof(Record)] = {};
    size_t m_have = 0;
    bool m_ended = false;
    DWORD m_exit_code = STILL_ACTIVE;
};

} // namespace
} // namespace zt_win32

using namespace zt_win32;

extern "C" {

HANDLE WINAPI ZtWin32ElevationListen(DWORD thread_id)
{
    const std::string folder = ChannelBase() + "/" + FolderName(thread_id);
    const std::string path = folder + "/socket";
    sockaddr_un address;
    if (!AddressOf(path, address)) return nullptr;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        FailWithErrno(errno);
        return nullptr;
    }
    // A folder left by an earlier request of this thread is reused only when it is this user's.
    struct stat status;
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
        chmod(folder.c_str(), 0700) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    unlink(path.c_str());
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0) {
        FailWithErrno(errno);
        if (listener >= 0) close(listener);
        unlink(path.c_str());
        rmdir(folder.c_str());
        return nullptr;
    }
    return HandleCreate(std::make_unique<ListenerObject>(listener, folder, path));
}

HANDLE WINAPI ZtWin32ElevationAccept(HANDLE listener, HANDLE process, DWORD process_id)
{
    ListenerObject* object = HandleGet<ListenerObject>(listener);
    if (object == nullptr || HandleGet<ProcessHandleObject>(process) == nullptr) return nullptr;
    for (;;) {
        const int descriptor = object->Socket();
        DWORD waited = WaitForObjects(1, &process, 1, &descriptor, INFINITE);
        if (waited == WAIT_FAILED) return nullptr;
        if (waited == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process, &code);
            SetLastError(code == kServiceDismissed || code == kServiceRefused ? ERROR_CANCELLED
                                                                              : ERROR_PROCESS_ABORTED);
            return nullptr;
        }
        int peer = accept4(descriptor, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) continue;
        // Only the process that was started may speak, as this user or as the administrator.
        ucred credentials{};
        if (!PeerOf(peer, credentials) || DWORD(credentials.pid) != process_id ||
            (credentials.uid != geteuid() && credentials.uid != 0)) {
            close(peer);
            continue;
        }
        HANDLE channel = HandleCreate(std::make_unique<ChannelObject>(peer));
        return channel;
    }
}

HANDLE WINAPI ZtWin32ElevationConnect(DWORD thread_id)
{
    const long master = StatusField(long(thread_id), "Tgid:");
    const uid_t user = InvokingUser();
    if (master <= 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (StatusField(master, "Uid:") != long(user)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // The requesting side chose its folder from its environment; the elevation service gives this
    // process a reduced one, so the requesting process's own start environment is asked first.
    std::vector<std::string> bases;
    auto add = [&](const std::string& base) {
        if (base.empty() || base[0] != '/') return;
        for (const std::string& known : bases)
            if (known == base) return;
        bases.push_back(base);
    };
    add(StartEnvironmentOf(master, "XDG_RUNTIME_DIR"));
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    add(runtime != nullptr ? runtime : "");
    add("/run/user/" + std::to_string(user));
    const std::string master_tmp = StartEnvironmentOf(master, "TMPDIR");
    add(TemporaryFolder(master_tmp.empty() ? nullptr : master_tmp.c_str()));
    add(TemporaryFolder(getenv("TMPDIR")));
    const std::string name = FolderName(thread_id);
    for (const std::string& base : bases) {
        const std::string folder = base + "/" + name;
        if (!IsPrivateFolderOf(folder, user)) continue;
        int channel = ConnectChecked(folder + "/socket", master, user);
        if (channel < 0) continue;
        return HandleCreate(std::make_unique<ChannelObject>(channel));
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

BOOL WINAPI ZtWin32ElevationPostMessage(HANDLE channel, UINT message, WPARAM wparam, LPARAM lparam,
                                        DWORD handles)
{
    ChannelObject* object = HandleGet<ChannelObject>(channel);
    if (object == nullptr) return FALSE;
    if ((handles & ~kHandleBits) != 0) return FailWith(ERROR_INVALID_PARAMETER);
    int descriptors[2];
    size_t count = 0;
    if ((handles & ZT_ELEVATION_HANDLE_WPARAM) != 0) descriptors[count++] = FileDescriptorOf(HANDLE(wparam));
    if ((handles & ZT_ELEVATION_HANDLE_LPARAM) != 0) descriptors[count++] = FileDescriptorOf(HANDLE(lparam));
    for (size_t i = 0; i < count; ++i)
        if (descriptors[i] < 0) return FALSE;
    Record record{message, handles, (handles & ZT_ELEVATION_HANDLE_WPARAM) != 0 ? 0 : uint64_t(wparam),
                  (handles & ZT_ELEVATION_HANDLE_LPARAM) != 0 ? 0 : uint64_t(lparam)};
    return SendRecord(object->Socket(), record, descriptors, count);
}

BOOL WINAPI ZtWin32ElevationGetMessage(HANDLE channel, ZTELEVATIONMSG* r_message)
{
    ChannelObject* object = HandleGet<ChannelObject>(channel);
    if (object == nullptr) return FALSE;
    if (r_message == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    Record record;
    std::vector<int> descriptors;
    if (!ReceiveRecord(object->Socket(), record, descriptors)) return FALSE;
    HANDLE handles[2] = {nullptr, nullptr};
    size_t next = 0;
    for (size_t i = 0; i < descriptors.size(); ++i) {
        handles[i] = FileHandleFromDescriptor(descriptors[i]);
        if (handles[i] == nullptr) {
            for (size_t j = 0; j < i; ++j)
                CloseHandle(handles[j]);
            for (size_t j = i + 1; j < descriptors.size(); ++j)
                close(descriptors[j]);
            return FALSE;
        }
    }
    r_message->message = record.message;
    r_message->handles = record.handles;
    r_message->wParam =
        (record.handles & ZT_ELEVATION_HANDLE_WPARAM) != 0 ? WPARAM(handles[next++]) : WPARAM(record.wparam);
    r_message->lParam =
        (record.handles & ZT_ELEVATION_HANDLE_LPARAM) != 0 ? LPARAM(handles[next++]) : LPARAM(record.lparam);
    return TRUE;
}

BOOL WINAPI ZtWin32ElevationWriteBlock(HANDLE channel, const void* bytes, DWORD count)
{
    ChannelObject* object = HandleGet<ChannelObject>(channel);
    if (object == nullptr) return FALSE;
    if (bytes == nullptr && count != 0) return FailWith(ERROR_INVALID_PARAMETER);
    const uint32_t size = count;
    return WriteAll(object->Socket(), &size, sizeof size) &&
           (count == 0 || WriteAll(object->Socket(), bytes, count));
}

BOOL WINAPI ZtWin32ElevationReadBlock(HANDLE channel, DWORD limit, LPVOID* r_bytes, LPDWORD r_count)
{
    ChannelObject* object = HandleGet<ChannelObject>(channel);
    if (object == nullptr) return FALSE;
    if (r_bytes == nullptr || r_count == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    *r_bytes = nullptr;
    *r_count = 0;
    uint32_t size = 0;
    if (!ReadAll(object->Socket(), &size, sizeof size)) return FALSE;
    if (size > limit) return FailWith(ERROR_INVALID_DATA);
    void* bytes = std::malloc(size != 0 ? size : 1);
    if (bytes == nullptr) return FailWith(ERROR_NOT_ENOUGH_MEMORY);
    if (!ReadAll(object->Socket(), bytes, size)) {
        std::free(bytes);
        return FALSE;
    }
    *r_bytes = bytes;
    *r_count = size;
    return TRUE;
}

HANDLE WINAPI ZtWin32ElevationTakeProcess(HANDLE channel)
{
    if (HandleGet<ChannelObject>(channel) == nullptr) return nullptr;
    std::unique_ptr<HandleObject> detached = HandleDetach(channel);
    int socket = static_cast<ChannelObject*>(detached.get())->Release();
    return HandleCreate(std::make_unique<ElevatedProcessObject>(socket));
}

BOOL WINAPI ZtWin32ElevationServeProcess(HANDLE channel, HANDLE process)
{
    ChannelObject* object = HandleGet<ChannelObject>(channel);
    if (object == nullptr || HandleGet<ProcessHandleObject>(process) == nullptr) return FALSE;
    for (;;) {
        const int descriptor = object->Socket();
        DWORD waited = WaitForObjects(1, &process, 1, &descriptor, INFINITE);
        if (waited == WAIT_FAILED) return FALSE;
        if (waited == WAIT_OBJECT_0) {
            DWORD code = kUnknownExitCode;
            GetExitCodeProcess(process, &code);
            Record report{kServerMessage, 0, code, 0};
            return SendRecord(descriptor, report, nullptr, 0);
        }
        Record request;
        std::vector<int> descriptors;
        // The requesting side gone, or speaking out of turn: the child is left to run on.
        if (!ReceiveRecord(descriptor, request, descriptors)) return TRUE;
        if (request.handles != 0 || request.message != 0 || request.wparam != kTerminateRequest) {
            for (int passed : descriptors)
                close(passed);
            return TRUE;
        }
        TerminateProcess(process, UINT(request.lparam));
    }
}

} // extern "C"
