// The socket layer: the process-wide table of named sockets that scripts open, listen on, read and
// write, the buffered reading for a count or up to a delimiter, the queued writing, datagrams,
// time-outs and the messages "socketError", "socketClosed" and "socketTimeout". Everything here runs
// on the main thread; only host name lookups run on worker threads.
#pragma once

#include <cstdint>
#include <new>

#include "engine/core/ring.h"
#include "foundation/include/zt_foundation.h"
#include "platform/win32/include/zt_win32_winsock.h"

class ZtExecContext;
class ZtObject;

// Resolve states of a client socket.
enum ZtSocketResolveState : uint32_t
{
    kZtSocketResolveNone = 0,
    kZtSocketResolvePending = 1,
    kZtSocketResolveDone = 2,
    kZtSocketResolveClosed = 3,
    kZtSocketResolveFailed = 4,
};

// Flags of the secure state (the TLS layer's progress on a socket).
enum : uint16_t
{
    kZtSocketSecureHandshakeDone = 0x2,
    kZtSocketSecureConnectPending = 0x4,
    kZtSocketSecureReadWaits = 0x8,
    kZtSocketSecureWriteWaits = 0x10,
    kZtSocketSecureAcceptPending = 0x40,
};

// Event registration wants: read and write.
enum : uint32_t
{
    kZtSocketWantRead = 0x2,
    kZtSocketWantWrite = 0x4,
};

// A request to read: `count` bytes (on completion the number of buffered bytes the request takes)
// or up to and including `delimiter` (owned); its message (retained) goes to `owner`.
class ZtSocketRead : public ZtDLList
{
public:
    ~ZtSocketRead() override;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    uint32_t count = 0;
    char* delimiter = nullptr;
    double deadline = 0.0;
    ZtObject* owner = nullptr;
    ZtNameRef message = nullptr;
};

// A request to write `length` bytes (owned); `sent` of them are out.
class ZtSocketWrite : public ZtDLList
{
public:
    ~ZtSocketWrite() override;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    double deadline = 0.0;
    ZtObject* owner = nullptr;
    ZtNameRef message = nullptr;
    char* bytes = nullptr;
    uint32_t length = 0;
    uint32_t sent = 0;
    uint8_t secure = 0;
};

// One open socket.
class ZtSocket
{
public:
    // A record of the name (retained) with the handle, not yet registered.
    ZtSocket(ZtNameRef name, SOCKET handle, bool datagram, bool accepting, bool shared, bool connected,
             ZtObject* owner, ZtNameRef callback_message);
    ~ZtSocket();
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    // One step of the TLS handshake as the client or as the server (secure_socket.cpp): false when
    // it failed; a step that waits for the peer leaves its pending flag set.
    bool SecureConnectStep();
    bool SecureAcceptStep();

    // The script's close: pending reads are dropped, queued writes still go out first.
    void Close();
    // Closes the handle and tells the owner: "socketError" with the error text, or "socketClosed"
    // once nothing is left to read.
    void CloseAndNotify();
    // Closes the handle without telling anyone; queued writes are dropped.
    void CloseHandle();

    // The event handlers.
    void ReadReady();
    void WriteReady();
    void Accept();
    // Serves the read queue from the buffer.
    void ProcessReads();
    // Whether the first read request can be served now; sets its count.
    bool IsReadSatisfied();

    void UpdateEventMask();
    void SetEventMask(uint32_t wanted);

    // Connects to the IPv4 address (network byte order in `address`). False after the error was
    // reported with CloseAndNotify.
    bool Connect(const sockaddr_in& address);

    // Replaces the pending error text (a copy of `text`; null clears it).
    void SetError(const char* text);
    // The error text with one number formatted in.
    void SetErrorNumber(const char* format, int number);

    // Makes room for `extra` more bytes in the buffer. False when memory runs out.
    bool GrowBuffer(uint32_t extra);
    // Drops the first `count` buffered bytes.
    void ConsumeBuffer(uint32_t count);

    ZtNameRef name;
    bool closing = false;
    bool quiet = false;
    bool datagram;
    bool accepting;
    bool force_read = false;
    bool posted = false;
    bool connected;
    bool shared_handle;
    uint32_t resolve_state = kZtSocketResolveNone;
    ZtObject* owner;
    ZtNameRef callback_message;
    ZtSocketRead* reads = nullptr;
    ZtSocketWrite* writes = nullptr;
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;
    uint32_t fill = 0;
    char* error = nullptr;
    double deadline;
    SOCKET handle;
    ZtNameRef verify_name;
    uint16_t secure_state = 0;
    bool verify = false;
    bool secure = false;
    void* tls_connection = nullptr;
    void* tls_context = nullptr;
    // The address that an asynchronous lookup fills (family and port first).
    sockaddr_in pending_address = {};

private:
    ZtSocket(const ZtSocket&) = delete;
    ZtSocket& operator=(const ZtSocket&) = delete;
};

// The open sockets in the order they were registered.
extern ZtSocket** g_sockets;
extern uint16_t g_socketCount;
// The socket time-out in seconds (g_socketTimeout, engine globals) is compared with g_currentTime,
// the clock as the socket layer last read it.
extern double g_currentTime;
extern bool g_allowDatagramBroadcasts;
// The address text that client sockets bind to before connecting (owned), or null.
extern char* g_defaultNetworkInterface;

// Starts the sockets once per process: false with "can't find a usable winsock.dll" in the result
// when they cannot start, else the result is cleared. The no-UI socket event is made here.
bool ZtSocketsInitialize();

// Opens a client socket (not registered): connects at once after a waiting lookup without a
// callback message, or looks the name up first and connects when the answer comes. Null with a
// text in the result when that fails.
ZtSocket* ZtSocketOpen(ZtNameRef name, bool datagram, ZtObject* owner, ZtNameRef message, bool secure,
                       bool verify, ZtNameRef verify_name);
// Opens a listener on the port (not registered), named by the port in decimal. Null with a text in
// the result when that fails.
ZtSocket* ZtSocketListen(uint16_t port, ZtObject* owner, ZtNameRef message, bool datagram, bool secure);
// Appends the socket to the table. False (the socket is destroyed) when memory runs out.
bool ZtSocketRegister(ZtSocket* socket);
// Destroys the socket at the index and closes the gap.
void ZtSocketRemoveAt(uint16_t index);

// Checks the sockets' deadlines, then finds the first open socket of the name (caseless).
bool ZtIOLookupSocket(ZtNameRef name, uint16_t& r_index);
// The number of open sockets.
uint32_t ZtSocketsGetOpenCount();
// Removes dead sockets, sends "socketTimeout" for expired ones, and answers the earliest pending
// read or write deadline, at most now + 60 seconds.
double ZtIOCheckSockets(double now);
// For an object going away: closes every open socket it owns (telling it, as any close does) and
// makes every socket and request forget it, so that nothing later reaches the freed object.
void ZtIOCloseSocketsOfObject(ZtObject* object);
// Destroys every socket, newest first, and frees the socket table.
void ZtSocketsDestroyAll();

// The read: without a message the script waits and gets the data (null on failure, the reason in
// the result); with one the data comes with the message and the answer is null. The caller
// releases the data.
ZtDataRef ZtSocketReadData(ZtSocket* socket, ZtExecContext& context, uint32_t count, const char* delimiter,
                           ZtNameRef message);
// The write: without a message the script waits until the text is out (a failure in the result).
void ZtSocketWriteData(ZtStringRef text, ZtSocket* socket, ZtObject* owner, ZtNameRef message);

// The socket window's message 1024 (handle, event, error), for a screen with windows.
void ZtSocketsHandleWindowEvent(SOCKET handle, uint16_t event, uint16_t error);

// The no-UI poll's two halves. A handle set holds up to kZtSocketSetSize sockets.
constexpr uint32_t kZtSocketSetSize = 1024;
constexpr uint32_t kZtSocketWriteSetLimit = 64;
struct ZtSocketSet
{
    uint32_t count = 0;
    SOCKET handles[kZtSocketSetSize];
    void Add(SOCKET handle, uint32_t limit = kZtSocketSetSize)
    {
        if (count < limit) handles[count++] = handle;
    }
    bool Has(SOCKET handle) const
    {
        for (uint32_t i = 0; i < count; ++i)
            if (handles[i] == handle) return true;
        return false;
    }
};
// Fills the sets from the open sockets and raises `x_max_handle`; answers whether a message was
// queued since the last poll (and clears those flags). Sockets whose force-read flag is set are read
// first.
bool ZtSocketsPrepareSelect(SOCKET& x_max_handle, ZtSocketSet& r_read, ZtSocketSet& r_write,
                            ZtSocketSet& r_error);
// Hands the ready sockets to their event handlers.
void ZtSocketsHandleSelect(const ZtSocketSet& read, const ZtSocketSet& write, const ZtSocketSet& error);
// The no-UI wait on the sockets and the notification queue: true on activity (or when a message was
// already queued).
bool ZtSocketsPoll(double seconds);
// The event the sockets signal when one may be ready (null before the first socket opens), for waits
// that also listen to other things; ZtSocketsPoll services the sockets once it is set.
WSAEVENT ZtSocketsGetEvent();

// Address queries; the texts are new strings for the caller to release.
bool ZtSocketGetLocalAddress(ZtSocket* socket, ZtStringRef& r_address);
bool ZtSocketGetPeerAddress(ZtSocket* socket, ZtStringRef& r_address);
bool ZtSocketGetHostName(ZtStringRef& r_name);
bool ZtSocketGetPrimaryAddress(ZtStringRef& r_address);
bool ZtSocketAddressToName(ZtStringRef name, ZtStringRef& r_host);
bool ZtSocketNameToAddresses(ZtStringRef name, ZtObject* owner, ZtNameRef message, ZtStringRef& r_list);
bool ZtSocketNameToAddress(ZtStringRef name, ZtStringRef& r_address);
