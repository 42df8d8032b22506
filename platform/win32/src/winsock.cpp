// Winsock over the host's sockets. A SOCKET is the descriptor itself; errors become Winsock numbers
// in the thread's last error; option levels, names and flags are translated both ways. The socket
// event is an epoll descriptor holding the sockets bound to it (and an eventfd for WSASetEvent), so
// a wait polls one descriptor for all of them. A socket joins its event's epoll set only once it is
// connecting, connected, listening or bound: a fresh socket polls as hung up on this host, which
// would keep the event signalled while its address is still being looked up.
//
// This file sees the host's own socket types, so it declares the layer's entry points itself, with
// the Winsock layouts that the header gives (sockaddr and sockaddr_in are the same on both sides).

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "handle.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "sync_wait.h"

namespace {

typedef uintptr_t WinSocket;
const WinSocket kInvalidSocket = ~WinSocket(0);

// Winsock values of the header.
const int kWinSolSocket = 0xffff;
const int kWinSoReuseAddress = 0x0004;
const int kWinSoBroadcast = 0x0020;
const int kWinSoError = 0x1007;
const uint32_t kWinFionRead = 0x4004667fu;
const uint32_t kWinFionBio = 0x8004667eu;
const uint32_t kWinGetInterfaceList = 0x4004747fu;
const long kWinFdRead = 0x01, kWinFdWrite = 0x02, kWinFdOob = 0x04, kWinFdAccept = 0x08, kWinFdConnect = 0x10,
           kWinFdClose = 0x20;
const short kWinPollReadNormal = 0x0100, kWinPollWriteNormal = 0x0010, kWinPollError = 0x0001,
            kWinPollHangUp = 0x0002, kWinPollInvalid = 0x0004;

struct WinAddressInfo
{
    int ai_flags;
    int ai_family;
    int ai_socktype;
    int ai_protocol;
    size_t ai_addrlen;
    char* ai_canonname;
    sockaddr* ai_addr;
    WinAddressInfo* ai_next;
};

struct WinPollEntry
{
    WinSocket fd;
    short events;
    short revents;
};

struct WinInterfaceInfo
{
    uint32_t iiFlags;
    char iiAddress[24];
    char iiBroadcastAddress[24];
    char iiNetmask[24];
};
static_assert(sizeof(WinInterfaceInfo) == 76, "the interface list's entries are 76 bytes");

int WinsockError(int error)
{
    switch (error) {
    case EINTR:
        return 10004;
    case EBADF:
        return 10038;
    case EACCES:
        return 10013;
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    case EMFILE:
    case ENFILE:
        return 10024;
    case EWOULDBLOCK:
        return 10035;
    case EINPROGRESS:
        return 10035; // a non-blocking connect on its way, as Winsock reports it
    case EALREADY:
        return 10037;
    case ENOTSOCK:
        return 10038;
    case EMSGSIZE:
        return 10040;
    case EPROTONOSUPPORT:
        return 10043;
    case EOPNOTSUPP:
        return 10045;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case EPIPE:
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
        return 10054;
    case ENOBUFS:
    case ENOMEM:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case EHOSTUNREACH:
        return 10065;
    default:
        return 10022;
    }
}

int FailWith(int error)
{
    SetLastError(DWORD(WinsockError(error)));
    return -1;
}

bool ToDescriptor(WinSocket socket, int& r_descriptor)
{
    if (socket == kInvalidSocket || socket > WinSocket(INT32_MAX)) {
        SetLastError(10038);
        return false;
    }
    r_descriptor = int(socket);
    return true;
}

// The socket event: readable while a bound socket is ready or WSASetEvent set it.
class SocketEvent final : public zt_win32::WaitableObject
{
public:
    SocketEvent(int poller, int flag) : poller_(poller), flag_(flag) {}
    ~SocketEvent() override { Close(); }

    bool Close() override
    {
        if (poller_ >= 0) close(poller_);
        if (flag_ >= 0) close(flag_);
        poller_ = flag_ = -1;
        return true;
    }

    int WaitDescriptor() const override { return poller_; }

    bool TryAcquire() override
    {
        epoll_event events[8];
        return epoll_wait(poller_, events, 8, 0) > 0;
    }

    void Set()
    {
        const uint64_t one = 1;
        ssize_t written = write(flag_, &one, sizeof one);
        (void)written; // EAGAIN: the counter is full, the event is set already
    }

    void Reset()
    {
        uint64_t count;
        while (read(flag_, &count, sizeof count) == sizeof count) {
        }
    }

    int Poller() const { return poller_; }

private:
    int poller_;
    int flag_;
};

// What WSAEventSelect chose for a socket.
struct Binding
{
    int poller = -1;
    long events = 0;
    bool started = false;
    bool registered = false;
};

std::mutex s_bindings_lock;
std::map<int, Binding> s_bindings;

uint32_t PollEvents(long events)
{
    uint32_t mask = 0;
    if ((events & (kWinFdRead | kWinFdAccept)) != 0) mask |= EPOLLIN;
    if ((events & kWinFdOob) != 0) mask |= EPOLLPRI;
    if ((events & (kWinFdWrite | kWinFdConnect)) != 0) mask |= EPOLLOUT;
    if ((events & kWinFdClose) != 0) mask |= EPOLLRDHUP;
    return mask;
}

// Brings the socket's membership of its event's epoll set up to date. The lock is held.
void ApplyBinding(int descriptor, Binding& binding)
{
    bool wanted = binding.poller >= 0 && binding.events != 0 && binding.started;
    if (binding.registered && !wanted) {
        epoll_ctl(binding.poller, EPOLL_CTL_DEL, descriptor, nullptr);
        binding.registered = false;
        return;
    }
    if (!wanted) return;
    epoll_event event = {};
    event.events = PollEvents(binding.events);
    event.data.fd = descriptor;
    if (epoll_ctl(binding.poller, binding.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, descriptor, &event) ==
        0)
        binding.registered = true;
}

// The socket is connecting, connected, listening or bound: from now on it may signal its event.
void MarkStarted(int descriptor)
{
    std::lock_guard<std::mutex> guard(s_bindings_lock);
    Binding& binding = s_bindings[descriptor];
    binding.started = true;
    ApplyBinding(descriptor, binding);
}

void ForgetBinding(int descriptor)
{
    std::lock_guard<std::mutex> guard(s_bindings_lock);
    auto found = s_bindings.find(descriptor);
    if (found == s_bindings.end()) return;
    if (found->second.registered) epoll_ctl(found->second.poller, EPOLL_CTL_DEL, descriptor, nullptr);
    s_bindings.erase(found);
}

int HostLevel(int level)
{
    return level == kWinSolSocket ? SOL_SOCKET : level;
}

bool HostOption(int level, int name, int& r_name)
{
    if (level != kWinSolSocket) return false;
    switch (name) {
    case kWinSoReuseAddress:
        r_name = SO_REUSEADDR;
        return true;
    case kWinSoBroadcast:
        r_name = SO_BROADCAST;
        return true;
    case kWinSoError:
        r_name = SO_ERROR;
        return true;
    default:
        return false;
    }
}

int WinsockLookupError(int error)
{
    switch (error) {
    case EAI_NONAME:
        return 11001;
    case EAI_AGAIN:
        return 11002;
    case EAI_FAIL:
        return 11003;
#ifdef EAI_NODATA
    case EAI_NODATA:
        return 11004;
#endif
    case EAI_SERVICE:
        return 10109;
    case EAI_FAMILY:
        return 10047;
    case EAI_SOCKTYPE:
        return 10044;
    case EAI_MEMORY:
        return 8;
    case EAI_BADFLAGS:
        return 10022;
    case EAI_SYSTEM:
        return WinsockError(errno);
    default:
        return 11003;
    }
}

} // namespace

extern "C" {

int WSAStartup(WORD version, void* r_data)
{
    // Any version from 1.1 on; the data record is left as the caller made it.
    (void)r_data;
    if ((version & 0xff) < 1) return 10092;
    return 0;
}

int WSACleanup(void)
{
    return 0;
}

int WSAGetLastError(void)
{
    return int(GetLastError());
}

void WSASetLastError(int error)
{
    SetLastError(DWORD(error));
}

WinSocket ZtWin32SocketCreate(int family, int type, int protocol)
{
    if (family != AF_INET) {
        FailWith(EAFNOSUPPORT);
        return kInvalidSocket;
    }
    if (type != SOCK_STREAM && type != SOCK_DGRAM) {
        FailWith(EPROTONOSUPPORT);
        return kInvalidSocket;
    }
    int descriptor = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
    if (descriptor < 0) {
        FailWith(errno);
        return kInvalidSocket;
    }
    // Numbers 0 to 2 are the standard streams' even when those are closed, and 0 means no socket to
    // callers.
    if (descriptor < 3) {
        int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
        int error = errno;
        ::close(descriptor);
        if (moved < 0) {
            FailWith(error);
            return kInvalidSocket;
        }
        descriptor = moved;
    }
    return WinSocket(descriptor);
}

int closesocket(WinSocket socket)
{
    int descriptor;
    if (!ToDescriptor(socket, descriptor)) return -1;
    ForgetBinding(descriptor);
    if (::close(descriptor) != 0) return FailWith(errno);
    return 0;
}

int ioctlsocket(WinSocket socket, uint32_t command, uint32_t* x_argument)
{
    int descriptor;
    if (!ToDescriptor(socket, descriptor)) return -1;
    if (x_argument == nullptr) return FailWith(EFAULT);
    if (command == kWinFionBio) {
        int flags = fcntl(descriptor, F_GETFL);
        if (flags < 0) return FailWith(errno);
        flags = *x_argument != 0 ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
        if (fcntl(descriptor, F_SETFL, flags) != 0) return FailWith(errno);
        return 0;
    }
    if (command == kWinFionRead) {
        int waiting = 0;
        if (::ioctl(descriptor, FIONREAD, &waiting) != 0) return FailWith(errno);
        *x_argument = waiting < 0 ? 0 : uint32_t(waiting);
        return 0;
    }
    return FailWith(EINVAL);
}

int ZtWin32SocketSetOption(WinSocket socket, int level, int name, const char* value, int length)
{
    int descriptor, host_name;
    if (!ToDescriptor(socket, descriptor)) return -1;
    if (!HostOption(level, name, host_name)) return FailWith(EINVAL);
    if (value == nullptr || length < 1) return FailWith(EFAULT);
    // Winsock takes a BOOL or a single byte for these options.
    int on = 0;
    if (length >= int(sizeof(int)))
        std::memcpy(&on, value, sizeof on);
    else
        on = value[0];
    on = on != 0 ? 1 : 0;
    if (::setsockopt(descriptor, HostLevel(level), host_name, &on, sizeof on) != 0) return FailWith(errno);
    return 0;
}

int ZtWin32SocketGetOption(WinSocket socket, int level, int name, char* r_value, int* x_length)
{
    int descriptor, host_name;
    if (!ToDescriptor(socket, descriptor)) return -1;
    if (!HostOption(level, name, host_name)) return FailWith(EINVAL);
    if (r_value == nullptr || x_length == nullptr || *x_length < int(sizeof(int))) return FailWith(EFAULT);
    int value = 0;
    socklen_t length = sizeof value;
    if (::getsockopt(descriptor, SOL_SOCKET, host_name, &value, &length) != 0) return FailWith(errno);
    if (host_name == SO_ERROR && value != 0) value = WinsockError(value);
    std::memcpy(r_value, &value, sizeof value);
    *x_length = sizeof value;
    return 0;
}

int ZtWin32SocketBind(WinSocket socket, const sockaddr* address, int length)
{
    int descriptor;
    if (!ToDescriptor(socket, descriptor)) return -1;
    if (address == nullptr || length < int(sizeof(sockaddr_in))) return FailWith(EFAULT);
    if (::bind(descriptor, address, sizeof(sockaddr_in)) != 0) return FailWith(errno);
    int type = 0;
    socklen_t type_length = sizeof type;
    // A bound datagram socket can receive from now on.
    if (::getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &type_length) == 0 && type == SOCK_DGRAM)
        MarkStarted(descriptor);
    return 0;
}

int ZtWin32SocketListen(WinSocket socket, int backlog)
{
    int descriptor;
    if (!ToDescriptor(socket, descriptor)) return -1;
    if (backlog < 0) backlog = 0;
    if (::listen(descriptor, backlog) != 0) return FailWith(errno);
    MarkStarted(descriptor);
    return 0;
}

WinSocket ZtWin32SocketAccept(WinSocket socket, sockaddr* r_address, int* x_length)
{
    int descriptor;
    if (!ToDescriptor(socket, descriptor)) return kInvalidSocket;
    sockaddr_in peer = {};
    socklen_t length = sizeof peer;
    int accepted = ::accept4(descriptor, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (accepted < 0) {
        FailWith(errno);
        return kInvalidSocket;
    }
    if (r_address != nullptr && x_length != nullptr) {
        int copied = *x_length < int(length) ? *x_length : int(length);
        if (copied > 0) std::memcpy(r_address, &peer, size_t(copied));
        *x_length = int(length);
    }
    MarkStarted(accepted);
    return WinSocket(accepted);
}

int ZtWin32SocketConnect(WinSocket socket, const sockaddr* address, int length)
{
    int descriptor;
    if (!ToDescriptor(socket, descriptor)) return -1;
    if (address == nullptr || length < int(sizeof(sockaddr_in))) return FailWith(EFAULT);
    int result = ::connect(descriptor, address, sizeof(sockaddr_in));
    int error = errno;
    if (result == 0 || error == EINPROGRESS || error == EINTR) MarkStarted(descriptor);
    if (result != 0) return FailWith(error);
    return 0;
}

int ZtWin32SocketReceive(WinSocket socket, char* r_buffer, int length, int flags)
{
    int descriptor;
    if (!ToDescriptor(socket, descriptor)) return -1;
    if (length < 0 || (r_buffer == nullptr && length > 0)) return FailWith(EFAULT);
    ssize_t received = ::recv(descriptor, r_buffer, size_t(length), flags & (MSG_OOB | MSG_PEEK));
    if (received < 0) return FailWith(errno);
    return int(received);
}

int ZtWin32SocketSend(WinSocket socket, const char* buffer, int length, int flags)
{
    int descriptor;
    if (!ToDescriptor(socket, descriptor)) return -1;
    if (length < 0 || (buffer == nullptr && length > 0)) return FailWith(EFAULT);
    ssize_t sent = ::send(descriptor, buffer, size_t(length), (flags & MSG_OOB) | MSG_NOSIGNAL);
    if (sent < 0) return FailWith(errno);
    return int(sent);
}

int ZtWin32SocketReceiveFrom(WinSocket socket, char* r_buffer, int length, int flags, sockaddr* r_from,
                             int* x_from_length)
{
    int descriptor;
    if (!ToDescriptor(socket, descriptor)) return -1;
    if (length < 0 || (r_buffer == nullptr && length > 0)) return FailWith(EFAULT);
    sockaddr_in from = {};
    socklen_t from_length = sizeof from;
    msghdr message = {};
    iovec piece = {r_buffer, size_t(length)};
    message.msg_name = &from;
    message.msg_namelen = from_length;
    message.msg_iov = &piece;
    message.msg_iovlen = 1;
    ssize_t received = ::recvmsg(descriptor, &message, flags & (MSG_OOB | MSG_PEEK));
    if (received < 0) return FailWith(errno);
    if (r_from != nullptr && x_from_length != nullptr) {
        int copied = *x_from_length < int(message.msg_namelen) ? *x_from_length : int(message.msg_namelen);
        if (copied > 0) std::memcpy(r_from, &from, size_t(copied));
        *x_from_length = int(message.msg_namelen);
    }
    if ((message.msg_flags & MSG_TRUNC) != 0) return FailWith(EMSGSIZE);
    return int(received);
}

int ZtWin32SocketSendTo(WinSocket socket, const char* buffer, int length, int flags, const sockaddr* to,
                        int to_length)
{
    int descriptor;
    if (!ToDescriptor(socket, descriptor)) return -1;
    if (length < 0 || (buffer == nullptr && length > 0)) return FailWith(EFAULT);
    if (to == nullptr || to_length < int(sizeof(sockaddr_in))) return FailWith(EFAULT);
    ssize_t sent = ::sendto(descriptor, buffer, size_t(length), (flags & MSG_OOB) | MSG_NOSIGNAL, to,
                            sizeof(sockaddr_in));
    if (sent < 0) return FailWith(errno);
    return int(sent);
}

int ZtWin32SocketGetName(WinSocket socket, sockaddr* r_address, int* x_length)
{
    int descriptor;
    if (!ToDescriptor(socket, descriptor)) return -1;
    if (r_address == nullptr || x_length == nullptr || *x_length < 0) return FailWith(EFAULT);
    socklen_t length = socklen_t(*x_length);
    if (::getsockname(descriptor, r_address, &length) != 0) return FailWith(errno);
    *x_length = int(length);
    return 0;
}

int ZtWin32SocketGetPeerName(WinSocket socket, sockaddr* r_address, int* x_length)
{
    int descriptor;
    if (!ToDescriptor(socket, descriptor)) return -1;
    if (r_address == nullptr || x_length == nullptr || *x_length < 0) return FailWith(EFAULT);
    socklen_t length = socklen_t(*x_length);
    if (::getpeername(descriptor, r_address, &length) != 0) return FailWith(errno);
    *x_length = int(length);
    return 0;
}

int WSAPoll(WinPollEntry* x_entries, uint32_t count, int timeout)
{
    if (x_entries == nullptr || count == 0 || count > 4096) return FailWith(EINVAL);
    std::unique_ptr<pollfd[]> entries(new (std::nothrow) pollfd[count]);
    if (entries == nullptr) return FailWith(ENOMEM);
    for (uint32_t i = 0; i < count; ++i) {
        short wanted = 0;
        if ((x_entries[i].events & kWinPollReadNormal) != 0) wanted |= POLLIN | POLLPRI;
        if ((x_entries[i].events & kWinPollWriteNormal) != 0) wanted |= POLLOUT;
        int descriptor = x_entries[i].fd > WinSocket(INT32_MAX) ? -1 : int(x_entries[i].fd);
        entries[i] = pollfd{descriptor, wanted, 0};
    }
    int ready;
    do
        ready = ::poll(entries.get(), count, timeout < 0 ? -1 : timeout);
    while (ready < 0 && errno == EINTR);
    if (ready < 0) return FailWith(errno);
    int with_events = 0;
    for (uint32_t i = 0; i < count; ++i) {
        short got = 0, host = entries[i].revents;
        if ((host & (POLLIN | POLLPRI | POLLRDHUP)) != 0 && (x_entries[i].events & kWinPollReadNormal) != 0)
            got |= kWinPollReadNormal;
        if ((host & POLLOUT) != 0 && (x_entries[i].events & kWinPollWriteNormal) != 0)
            got |= kWinPollWriteNormal;
        if ((host & POLLERR) != 0) got |= kWinPollError;
        if ((host & POLLHUP) != 0) got |= kWinPollHangUp;
        if ((host & POLLNVAL) != 0) got |= kWinPollInvalid;
        x_entries[i].revents = got;
        if (got != 0) ++with_events;
    }
    return with_events;
}

int WSAIoctl(WinSocket socket, DWORD code, void* input, DWORD input_length, void* r_output,
             DWORD output_length, DWORD* r_returned, void* overlapped, void* completion)
{
    (void)input;
    (void)input_length;
    (void)overlapped;
    (void)completion;
    int descriptor;
    if (!ToDescriptor(socket, descriptor)) return -1;
    if (code != kWinGetInterfaceList) return FailWith(EINVAL);
    if (r_output == nullptr || r_returned == nullptr) return FailWith(EFAULT);
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) return FailWith(errno);
    DWORD used = 0;
    bool fits = true;
    for (ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        if (used + sizeof(WinInterfaceInfo) > output_length) {
            fits = false;
            break;
        }
        WinInterfaceInfo info = {};
        info.iiFlags = ((entry->ifa_flags & IFF_UP) != 0 ? 0x1u : 0u) |
                       ((entry->ifa_flags & IFF_LOOPBACK) != 0 ? 0x4u : 0u);
        std::memcpy(info.iiAddress, entry->ifa_addr, sizeof(sockaddr_in));
        if (entry->ifa_netmask != nullptr)
            std::memcpy(info.iiNetmask, entry->ifa_netmask, sizeof(sockaddr_in));
        if ((entry->ifa_flags & IFF_BROADCAST) != 0 && entry->ifa_broadaddr != nullptr)
            std::memcpy(info.iiBroadcastAddress, entry->ifa_broadaddr, sizeof(sockaddr_in));
        std::memcpy(static_cast<char*>(r_output) + used, &info, sizeof info);
        used += sizeof info;
    }
    ::freeifaddrs(interfaces);
    if (!fits) return FailWith(EFAULT);
    *r_returned = used;
    return 0;
}

int GetHostNameW(char16_t* r_name, int length)
{
    char name[256];
    if (r_name == nullptr || length < 1) return FailWith(EFAULT);
    if (::gethostname(name, sizeof name) != 0) return FailWith(errno);
    name[sizeof name - 1] = '\0';
    size_t size = std::strlen(name);
    if (size + 1 > size_t(length)) return FailWith(EFAULT);
    // Host names are ASCII.
    for (size_t i = 0; i <= size; ++i)
        r_name[i] = char16_t(static_cast<unsigned char>(name[i]));
    return 0;
}

void ZtWin32FreeAddressInfo(WinAddressInfo* list)
{
    while (list != nullptr) {
        WinAddressInfo* next = list->ai_next;
        std::free(list->ai_addr);
        std::free(list->ai_canonname);
        std::free(list);
        list = next;
    }
}

int ZtWin32GetAddressInfo(const char* node, const char* service, const WinAddressInfo* hints,
                          WinAddressInfo** r_result)
{
    if (r_result == nullptr) {
        SetLastError(10022);
        return 10022;
    }
    *r_result = nullptr;
    addrinfo host_hints = {};
    if (hints != nullptr) {
        host_hints.ai_flags = hints->ai_flags & (AI_PASSIVE | AI_CANONNAME | AI_NUMERICHOST);
        host_hints.ai_family = hints->ai_family;
        host_hints.ai_socktype = hints->ai_socktype;
        host_hints.ai_protocol = hints->ai_protocol;
    }
    addrinfo* found = nullptr;
    int error = ::getaddrinfo(node, service, hints != nullptr ? &host_hints : nullptr, &found);
    if (error != 0) {
        int code = WinsockLookupError(error);
        SetLastError(DWORD(code));
        return code;
    }
    WinAddressInfo* head = nullptr;
    WinAddressInfo** tail = &head;
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        WinAddressInfo* copy = static_cast<WinAddressInfo*>(std::calloc(1, sizeof(WinAddressInfo)));
        if (copy == nullptr) {
            ZtWin32FreeAddressInfo(head);
            ::freeaddrinfo(found);
            SetLastError(8);
            return 8;
        }
        *tail = copy;
        tail = &copy->ai_next;
        copy->ai_flags = entry->ai_flags;
        copy->ai_family = entry->ai_family;
        copy->ai_socktype = entry->ai_socktype;
        copy->ai_protocol = entry->ai_protocol;
        if (entry->ai_addr != nullptr && entry->ai_addrlen > 0) {
            copy->ai_addr = static_cast<sockaddr*>(std::malloc(entry->ai_addrlen));
            if (copy->ai_addr != nullptr) {
                std::memcpy(copy->ai_addr, entry->ai_addr, entry->ai_addrlen);
                copy->ai_addrlen = entry->ai_addrlen;
            }
        }
        if (entry->ai_canonname != nullptr) copy->ai_canonname = ::strdup(entry->ai_canonname);
        if ((entry->ai_addr != nullptr && copy->ai_addr == nullptr) ||
            (entry->ai_canonname != nullptr && copy->ai_canonname == nullptr)) {
            ZtWin32FreeAddressInfo(head);
            ::freeaddrinfo(found);
            SetLastError(8);
            return 8;
        }
    }
    ::freeaddrinfo(found);
    *r_result = head;
    return 0;
}

int ZtWin32GetNameInfo(const sockaddr* address, int length, char* r_host, DWORD host_length, char* r_service,
                       DWORD service_length, int flags)
{
    if (address == nullptr || length < int(sizeof(sockaddr_in))) {
        SetLastError(10014);
        return 10014;
    }
    int host_flags = 0;
    if ((flags & 0x01) != 0) host_flags |= NI_NOFQDN;
    if ((flags & 0x02) != 0) host_flags |= NI_NUMERICHOST;
    if ((flags & 0x04) != 0) host_flags |= NI_NAMEREQD;
    if ((flags & 0x08) != 0) host_flags |= NI_NUMERICSERV;
    if ((flags & 0x10) != 0) host_flags |= NI_DGRAM;
    int error = ::getnameinfo(address, sizeof(sockaddr_in), r_host, r_host != nullptr ? host_length : 0,
                              r_service, r_service != nullptr ? service_length : 0, host_flags);
    if (error != 0) {
        int code = WinsockLookupError(error);
        SetLastError(DWORD(code));
        return code;
    }
    return 0;
}

uint16_t ZtWin32HostToNetwork16(uint16_t value)
{
    return htons(value);
}

uint16_t ZtWin32NetworkToHost16(uint16_t value)
{
    return ntohs(value);
}

uint32_t ZtWin32HostToNetwork32(uint32_t value)
{
    return htonl(value);
}

uint32_t ZtWin32NetworkToHost32(uint32_t value)
{
    return ntohl(value);
}

HANDLE WSACreateEvent(void)
{
    int poller = epoll_create1(EPOLL_CLOEXEC);
    if (poller < 0) {
        FailWith(errno);
        return nullptr;
    }
    int flag = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (flag < 0) {
        FailWith(errno);
        close(poller);
        return nullptr;
    }
    epoll_event event = {};
    event.events = EPOLLIN;
    event.data.fd = flag;
    if (epoll_ctl(poller, EPOLL_CTL_ADD, flag, &event) != 0) {
        FailWith(errno);
        close(poller);
        close(flag);
        return nullptr;
    }
    std::unique_ptr<SocketEvent> object(new (std::nothrow) SocketEvent(poller, flag));
    if (object == nullptr) {
        close(poller);
        close(flag);
        FailWith(ENOMEM);
        return nullptr;
    }
    return zt_win32::HandleCreate(std::move(object));
}

BOOL WSACloseEvent(HANDLE event)
{
    SocketEvent* object = zt_win32::HandleGet<SocketEvent>(event);
    if (object == nullptr) return FALSE;
    {
        std::lock_guard<std::mutex> guard(s_bindings_lock);
        for (auto& entry : s_bindings)
            if (entry.second.poller == object->Poller()) {
                entry.second.poller = -1;
                entry.second.registered = false;
            }
    }
    return zt_win32::HandleClose(event) ? TRUE : FALSE;
}

BOOL WSASetEvent(HANDLE event)
{
    SocketEvent* object = zt_win32::HandleGet<SocketEvent>(event);
    if (object == nullptr) return FALSE;
    object->Set();
    return TRUE;
}

BOOL WSAResetEvent(HANDLE event)
{
    SocketEvent* object = zt_win32::HandleGet<SocketEvent>(event);
    if (object == nullptr) return FALSE;
    object->Reset();
    return TRUE;
}

int WSAEventSelect(WinSocket socket, HANDLE event, long events)
{
    int descriptor;
    if (!ToDescriptor(socket, descriptor)) return -1;
    int poller = -1;
    if (event != nullptr) {
        SocketEvent* object = zt_win32::HandleGet<SocketEvent>(event);
        if (object == nullptr) return FailWith(EINVAL);
        poller = object->Poller();
    }
    std::lock_guard<std::mutex> guard(s_bindings_lock);
    Binding& binding = s_bindings[descriptor];
    if (binding.registered && binding.poller != poller) {
        epoll_ctl(binding.poller, EPOLL_CTL_DEL, descriptor, nullptr);
        binding.registered = false;
    }
    binding.poller = poller;
    binding.events = poller >= 0 ? events : 0;
    ApplyBinding(descriptor, binding);
    return 0;
}

DWORD WSAWaitForMultipleEvents(DWORD count, const HANDLE* events, BOOL wait_all, DWORD milliseconds,
                               BOOL alertable)
{
    (void)alertable;
    if (wait_all) {
        SetLastError(10022);
        return 0xFFFFFFFFu;
    }
    return zt_win32::WaitForObjects(count, events, 0, nullptr, milliseconds);
}

} // extern "C"
