// Sockets of the host layer: IPv4 stream and datagram sockets with their Winsock names, error
// numbers and option values, over the host's own sockets. A SOCKET is the host's descriptor (never
// 0, 1 or 2), so its number is stable for its life. Name lookups, the interface list and the
// socket event (WSAEventSelect) that a wait can listen to beside other events are here too.
//
// The functions whose Winsock names the host's C library also uses are bound to names of the layer's
// own, so a file that includes this header must not include the host's socket headers.
#pragma once

#include "zt_win32_handle.h"
#include "zt_win32_types.h"

typedef uintptr_t SOCKET;
typedef uint16_t USHORT;

typedef uint16_t ADDRESS_FAMILY;

#define INVALID_SOCKET (~SOCKET(0))
#define SOCKET_ERROR (-1)

#define AF_INET 2
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17
#define INADDR_ANY 0u

#define SOL_SOCKET 0xffff
#define SO_REUSEADDR 0x0004
#define SO_BROADCAST 0x0020
#define SO_ERROR 0x1007

#define FIONREAD 0x4004667fu
#define FIONBIO 0x8004667eu

#define FD_READ 0x01
#define FD_WRITE 0x02
#define FD_OOB 0x04
#define FD_ACCEPT 0x08
#define FD_CONNECT 0x10
#define FD_CLOSE 0x20

#define POLLRDNORM 0x0100
#define POLLWRNORM 0x0010
#define POLLERR 0x0001
#define POLLHUP 0x0002
#define POLLNVAL 0x0004

#define NI_NUMERICHOST 0x02
#define NI_MAXHOST 1025

#define IFF_UP 0x00000001
#define IFF_LOOPBACK 0x00000004
#define SIO_GET_INTERFACE_LIST 0x4004747fu

#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEMSGSIZE 10040
#define WSAEPROTONOSUPPORT 10043
#define WSAEOPNOTSUPP 10045
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004

#define WSA_WAIT_EVENT_0 0x00000000u
#define WSA_WAIT_TIMEOUT 0x00000102u
#define WSA_WAIT_FAILED 0xFFFFFFFFu
#define WSA_INFINITE 0xFFFFFFFFu

struct in_addr
{
    uint32_t s_addr;
};

struct sockaddr
{
    ADDRESS_FAMILY sa_family;
    char sa_data[14];
};

struct sockaddr_in
{
    ADDRESS_FAMILY sin_family;
    USHORT sin_port;
    in_addr sin_addr;
    char sin_zero[8];
};

// An address of the interface list: 24 bytes, the IPv4 form at its start.
union sockaddr_gen
{
    sockaddr Address;
    sockaddr_in AddressIn;
    char padding[24];
};

// One entry of the interface list (76 bytes).
struct INTERFACE_INFO
{
    ULONG iiFlags;
    sockaddr_gen iiAddress;
    sockaddr_gen iiBroadcastAddress;
    sockaddr_gen iiNetmask;
};

struct addrinfo
{
    int ai_flags;
    int ai_family;
    int ai_socktype;
    int ai_protocol;
    size_t ai_addrlen;
    char* ai_canonname;
    sockaddr* ai_addr;
    addrinfo* ai_next;
};

struct WSADATA
{
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
};
typedef WSADATA* LPWSADATA;

struct WSAPOLLFD
{
    SOCKET fd;
    short events;
    short revents;
};

typedef HANDLE WSAEVENT;

extern "C" {

// Starts the layer's sockets for the caller; any version from 1.1 on is accepted. Answers 0.
int WINAPI WSAStartup(WORD version, LPWSADATA r_data);
int WINAPI WSACleanup(void);
// The error of the last failed socket call of this thread (a WSAE… number).
int WINAPI WSAGetLastError(void);
void WINAPI WSASetLastError(int error);

// A new IPv4 socket (AF_INET only; stream or datagram), blocking until FIONBIO says otherwise.
SOCKET WINAPI socket(int family, int type, int protocol) __asm__("ZtWin32SocketCreate");
int WINAPI closesocket(SOCKET socket);
// FIONBIO (non-zero: non-blocking) and FIONREAD (the bytes waiting; for a datagram socket the size
// of the next datagram).
int WINAPI ioctlsocket(SOCKET socket, ULONG command, ULONG* x_argument);
// SO_REUSEADDR, SO_BROADCAST (an int or BOOL value) and, for reading, SO_ERROR.
int WINAPI setsockopt(SOCKET socket, int level, int name, const char* value,
                      int length) __asm__("ZtWin32SocketSetOption");
int WINAPI getsockopt(SOCKET socket, int level, int name, char* r_value,
                      int* x_length) __asm__("ZtWin32SocketGetOption");
int WINAPI bind(SOCKET socket, const sockaddr* address, int length) __asm__("ZtWin32SocketBind");
int WINAPI listen(SOCKET socket, int backlog) __asm__("ZtWin32SocketListen");
SOCKET WINAPI accept(SOCKET socket, sockaddr* r_address, int* x_length) __asm__("ZtWin32SocketAccept");
// A non-blocking connect that has not finished fails with WSAEWOULDBLOCK.
int WINAPI connect(SOCKET socket, const sockaddr* address, int length) __asm__("ZtWin32SocketConnect");
int WINAPI recv(SOCKET socket, char* r_buffer, int length, int flags) __asm__("ZtWin32SocketReceive");
// Never raises a signal when the peer has gone; the send fails with WSAECONNABORTED instead.
int WINAPI send(SOCKET socket, const char* buffer, int length, int flags) __asm__("ZtWin32SocketSend");
// A datagram longer than the buffer is cut to it and the call fails with WSAEMSGSIZE.
int WINAPI recvfrom(SOCKET socket, char* r_buffer, int length, int flags, sockaddr* r_from,
                    int* x_from_length) __asm__("ZtWin32SocketReceiveFrom");
int WINAPI sendto(SOCKET socket, const char* buffer, int length, int flags, const sockaddr* to,
                  int to_length) __asm__("ZtWin32SocketSendTo");
int WINAPI getsockname(SOCKET socket, sockaddr* r_address, int* x_length) __asm__("ZtWin32SocketGetName");
int WINAPI getpeername(SOCKET socket, sockaddr* r_address, int* x_length) __asm__("ZtWin32SocketGetPeerName");
// Waits up to `timeout` milliseconds (negative: no limit) for the sockets' POLLRDNORM and POLLWRNORM;
// POLLERR, POLLHUP and POLLNVAL come back without being asked for. Answers how many entries have
// events.
int WINAPI WSAPoll(WSAPOLLFD* x_entries, ULONG count, INT timeout);
// SIO_GET_INTERFACE_LIST: the IPv4 interfaces as INTERFACE_INFO entries; WSAEFAULT when the output
// cannot hold them all.
int WINAPI WSAIoctl(SOCKET socket, DWORD code, LPVOID input, DWORD input_length, LPVOID r_output,
                    DWORD output_length, LPDWORD r_returned, LPVOID overlapped, LPVOID completion);

// The machine's host name, as UTF-16, cut to fit `length` characters with its terminator.
int WINAPI GetHostNameW(LPWSTR r_name, int length);

// Name lookups with the Winsock error numbers (WSAHOST_NOT_FOUND and so on) as their answers. The
// list comes from the layer and is freed with its freeaddrinfo.
int WINAPI getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                       addrinfo** r_result) __asm__("ZtWin32GetAddressInfo");
void WINAPI freeaddrinfo(addrinfo* list) __asm__("ZtWin32FreeAddressInfo");
int WINAPI getnameinfo(const sockaddr* address, int length, char* r_host, DWORD host_length, char* r_service,
                       DWORD service_length, int flags) __asm__("ZtWin32GetNameInfo");

USHORT WINAPI htons(USHORT value) __asm__("ZtWin32HostToNetwork16");
USHORT WINAPI ntohs(USHORT value) __asm__("ZtWin32NetworkToHost16");
ULONG WINAPI htonl(ULONG value) __asm__("ZtWin32HostToNetwork32");
ULONG WINAPI ntohl(ULONG value) __asm__("ZtWin32NetworkToHost32");

// The socket event: a manual-reset event that is also signalled while any socket bound to it with
// WSAEventSelect has one of its chosen events ready (level-triggered: it stays so until the socket
// is served or its choice changes). Closed with WSACloseEvent.
WSAEVENT WINAPI WSACreateEvent(void);
BOOL WINAPI WSACloseEvent(WSAEVENT event);
BOOL WINAPI WSASetEvent(WSAEVENT event);
BOOL WINAPI WSAResetEvent(WSAEVENT event);
// Binds the socket's FD_… events to the event (0 unbinds it); a socket is bound to one event.
int WINAPI WSAEventSelect(SOCKET socket, WSAEVENT event, long events);
// Waits for one of the events (any of them: `wait_all` must be false) for up to `milliseconds`.
DWORD WINAPI WSAWaitForMultipleEvents(DWORD count, const WSAEVENT* events, BOOL wait_all, DWORD milliseconds,
                                      BOOL alertable);

} // extern "C"
