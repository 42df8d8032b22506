// The socket layer: the table of open sockets, opening, listening and accepting, the event
// handling, buffered reads, queued writes, datagrams, time-outs and the socket messages.
//
// The host has no socket window, so the sockets always signal the socket event and the system
// poll waits on it beside the notification queue's wake event, then sorts the ready sockets with a
// zero-time poll. The socket event is level-triggered here: after every handler the socket's event
// choice is brought up to date, so a socket that has nothing more to do stops signalling.

#include "engine/system/sockets.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/core/cstring_util.h"
#include "engine/core/globals.h"
#include "engine/core/notify.h"
#include "engine/core/screen.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/system/host_lookup.h"
#include "engine/system/secure_socket.h"
#include "engine/system/system.h"

// Runs the engine's non-blocking sockets from one shared table, which owns each socket once
// ZtSocketRegister has taken it. ZtSocketsPoll waits, sorts the ready handles and passes them to
// ZtSocketsHandleSelect, which calls ReadReady and WriteReady. Incoming bytes gather in the
// socket's buffer until they satisfy the first queued read, and the answer goes out as a message.
// Reads and writes without a message use the same handlers, but set quiet and loop until their own
// request is finished. Closing a handle leaves the object in the table so that unread bytes can
// still be taken; ZtIOCheckSockets purges it afterwards. ZtSocketsInitialize must have succeeded
// before a socket is created.
ZtSocket** g_sockets = nullptr;
// Entries 0 to g_socketCount - 1 are in use. The type caps the table at 65535 sockets, and
// ZtSocketRegister refuses a socket beyond that.
uint16_t g_socketCount = 0;
// The time last seen by ZtIOCheckSockets or by a turn of a blocking read or write; the blocking
// loops compare their deadlines with it.
double g_currentTime = 0.0;
// Read at every datagram send, so a change takes effect on sockets that are already open.
bool g_allowDatagramBroadcasts = false;
// A host name or address, or null for the system's choice. Connect looks it up for each connection
// and binds the local end to it.
char* g_defaultNetworkInterface = nullptr;

namespace {

// Marks a defensive branch that only a bug could take.
#define ZT_NEVER(condition) __builtin_expect(!!(condition), 0)

// The messages of the layer, made once.
ZtNameRef MessageName(const char* text, ZtNameRef& x_cache)
{
    if (x_cache == nullptr) x_cache = ZtNAME(text);
    return x_cache;
}
ZtNameRef s_socket_error = nullptr, s_socket_closed = nullptr, s_socket_timeout = nullptr;
ZtNameRef SocketErrorName()
{
    return MessageName("socketError", s_socket_error);
}
ZtNameRef SocketClosedName()
{
    return MessageName("socketClosed", s_socket_closed);
}
ZtNameRef SocketTimeoutName()
{
    return MessageName("socketTimeout", s_socket_timeout);
}

// Texts of the layer.
const char kCantCreate[] = "can't create socket";
const char kCantConnect[] = "can't connect to host";
const char kCantResolve[] = "can't resolve hostname";

// 0 not tried, 1 started, 2 failed.
int s_sockets_state = 0;
// One event serves all the sockets, so its signal tells only that some socket is ready;
// ZtSocketsPoll has to find out which. It is null until ZtSocketsInitialize has run, and
// SetEventMask does nothing while it is null.
WSAEVENT s_socket_event = nullptr;

void ClearResult()
{
    if (g_resultVariable != nullptr) g_resultVariable->SetValue(kZtEmptyString);
}

// No result variable counts as empty. Callers ask this before setting a general text, so that a
// more exact one left by a failed lookup survives.
bool ResultIsEmpty()
{
    return g_resultVariable == nullptr || g_resultVariable->IsEmptyValue();
}

// Copies the terminator too. On failure r_copy keeps its old value, so the caller must have set it
// to null beforehand, as SetError does.
bool DuplicateText(const char* text, char*& r_copy)
{
    void* block;
    if (!ZtMemoryAllocateCopy(text, std::strlen(text) + 1, block)) return false;
    r_copy = static_cast<char*>(block);
    return true;
}

// Queues `message` for `owner` now with up to three values (retained by the queue).
void Queue(ZtObject* owner, ZtNameRef message, std::initializer_list<ZtValueRef> values)
{
    // A null owner or message drops the call silently. Callers rely on this: ForgetOwner clears
    // the owner of a request whose object goes away, and a request may have no message at all.
    if (g_screen == nullptr || owner == nullptr || message == nullptr) return;
    bool ok;
    ZtParameter* parameters = ZtParameter::CreateChain(values.begin(), uint32_t(values.size()), ok);
    if (!ok) return;
    g_screen->AddMessage(owner, message, ZtSystemGetCurrentTime(), parameters);
}

ZtValueRef NameValue(ZtNameRef name)
{
    return ZtNameGetString(name);
}

// A string of C text for a message parameter; null when memory runs out (the message then goes
// without it).
struct TextValue
{
    explicit TextValue(const char* text)
    {
        if (!ZtStringCreateWithCString(text, string)) string = nullptr;
    }
    // The text is released at the end of the enclosing block, so the TextValue has to outlive the
    // Queue call that takes its own reference.
    ~TextValue() { ZtValueRelease(string); }
    ZtStringRef string = nullptr;
};

bool DottedAddress(const sockaddr_in& address, char (&r_text)[32])
{
    uint32_t value = ntohl(address.sin_addr.s_addr);
    std::snprintf(r_text, sizeof r_text, "%u.%u.%u.%u", (value >> 24) & 255u, (value >> 16) & 255u,
                  (value >> 8) & 255u, value & 255u);
    return true;
}

// "a.b.c.d:port" in decimal, as datagram peers are named.
bool ParseDottedName(const char* text, sockaddr_in& r_address)
{
    // Parts 0 to 3 are the address bytes and part 4 is the port.
    uint32_t parts[5] = {};
    int index = 0, digits = 0;
    for (const char* at = text;; ++at) {
        char c = *at;
        if (c >= '0' && c <= '9') {
            parts[index] = parts[index] * 10 + uint32_t(c - '0');
            if (++digits > 5 || parts[index] > (index == 4 ? 65535u : 255u)) return false;
            continue;
        }
        // An empty part is refused, as in "1..2.3:80" or a text that ends right after the colon.
        if (digits == 0) return false;
        bool separator = (index < 3 && c == '.') || (index == 3 && c == ':');
        // The end of the text is accepted only after the port. An address without a port reaches
        // the separator test with a null character and fails there, as does anything that follows
        // the port's digits.
        if (c == '\0' && index == 4) break;
        if (!separator) return false;
        ++index;
        digits = 0;
    }
    std::memset(&r_address, 0, sizeof r_address);
    r_address.sin_family = AF_INET;
    r_address.sin_port = htons(uint16_t(parts[4]));
    r_address.sin_addr.s_addr = htonl((parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3]);
    return true;
}

// Compares pointers without following them, so it may be asked about a socket that has already
// been destroyed.
bool IsRegistered(const ZtSocket* socket)
{
    for (uint16_t i = 0; i < g_socketCount; ++i)
        if (g_sockets[i] == socket) return true;
    return false;
}

// The first socket of the name, without purging (safe inside the event handlers' walks).
ZtSocket* FindSocket(ZtNameRef name)
{
    for (uint16_t i = 0; i < g_socketCount; ++i)
        if (ZtNameIsEqualToCaseless(g_sockets[i]->name, name)) return g_sockets[i];
    return nullptr;
}

bool NameWithFormat(ZtNameRef& r_name, const char* format, const char* address, unsigned number)
{
    char text[64];
    int length = std::snprintf(text, sizeof text, format, address, number);
    // A name that would be cut is refused instead of used, since a shortened name could match
    // another socket.
    if (length < 0 || length >= int(sizeof text)) return false;
    return ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text), uint32_t(length), r_name);
}

bool CopyFirstAddress(void* context, bool success, bool, const sockaddr* address, uint32_t length)
{
    // Only sin_addr is written, so the family and the rest of the caller's structure stay as they
    // were set.
    if (success && address != nullptr && length >= sizeof(sockaddr_in))
        static_cast<sockaddr_in*>(context)->sin_addr =
            reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
    return false;
}

// The first address of a host, waiting.
bool LookUpFirstAddress(const char* host, sockaddr_in& r_address)
{
    std::memset(&r_address, 0, sizeof r_address);
    r_address.sin_family = AF_INET;
    r_address.sin_addr.s_addr = 0xffffffffu;
    return ZtSocketResolveHost(host, nullptr, SOCK_STREAM, true, CopyFirstAddress, &r_address) &&
           r_address.sin_addr.s_addr != 0xffffffffu;
}

bool ZtSocketOpenResolved(void* context, bool success, bool, const sockaddr* address, uint32_t length)
{
    ZtSocket* socket = static_cast<ZtSocket*>(context);
    // A socket destroyed while its name was looked up is gone from the table: nothing to tell.
    if (!IsRegistered(socket)) return false;
    if (socket->closing) {
        // Closed before there was anything to connect to: what it queued has nowhere to go, and the
        // handle closes so that the socket is purged.
        socket->resolve_state = kZtSocketResolveClosed;
        socket->CloseHandle();
        return false;
    }
    if (success && address != nullptr && length >= sizeof(sockaddr_in)) {
        // pending_address already holds the port from the socket's name; only the looked-up
        // address is filled in.
        sockaddr_in target = socket->pending_address;
        target.sin_addr = reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
        socket->Connect(target);
    } else {
        // The state has to leave pending here, because ZtIOCheckSockets never purges a socket
        // whose lookup is pending. The owner learns of the failure through the error message that
        // CloseAndNotify queues.
        socket->resolve_state = kZtSocketResolveFailed;
        socket->SetError(kCantResolve);
        socket->CloseAndNotify();
    }
    return false;
}

// Drops the requests' references to `object`: their messages then go nowhere.
template <typename Request> void ForgetOwner(Request* head, ZtObject* object)
{
    // The requests form a ring, so the walk ends when it is back at the head rather than at null.
    // Nothing is unlinked, which keeps the head valid throughout.
    if (head == nullptr) return;
    Request* request = head;
    do {
        if (request->owner == object) request->owner = nullptr;
        request = static_cast<Request*>(request->Next());
    } while (request != head);
}

template <typename Request> void DiscardRequests(Request*& x_head)
{
    // Remove brings x_head up to date and hands back the unlinked request, so the loop ends when
    // the ring is empty. No message is sent for what is dropped.
    while (x_head != nullptr)
        delete x_head->Remove(x_head);
}

void* AllocateRecord(size_t size)
{
    void* block;
    // Null is a proper answer here: for a non-throwing operator new the language then skips the
    // constructor and the new expression yields null, which the callers test.
    if (!ZtMemoryNew(size, block)) return nullptr;
    return block;
}

} // namespace

// ---- Requests and records.

ZtSocketRead::~ZtSocketRead()
{
    ZtMemoryDeallocate(delimiter);
    ZtValueRelease(message);
}

void* ZtSocketRead::operator new(size_t size, const std::nothrow_t&) noexcept
{
    return AllocateRecord(size);
}

void ZtSocketRead::operator delete(void* block) noexcept
{
    ZtMemoryDelete(block);
}

ZtSocketWrite::~ZtSocketWrite()
{
    ZtMemoryDeallocate(bytes);
    ZtValueRelease(message);
}

void* ZtSocketWrite::operator new(size_t size, const std::nothrow_t&) noexcept
{
    return AllocateRecord(size);
}

void ZtSocketWrite::operator delete(void* block) noexcept
{
    ZtMemoryDelete(block);
}

// The name and message are retained, so the caller still releases its own references. p_shared
// means the handle belongs to another socket and must not be closed here. The deadline limits the
// time to connect and matters only until connected is set.
ZtSocket::ZtSocket(ZtNameRef p_name, SOCKET p_handle, bool p_datagram, bool p_accepting, bool p_shared,
                   bool p_connected, ZtObject* p_owner, ZtNameRef p_callback_message)
    : name(ZtRetain(p_name)), datagram(p_datagram), accepting(p_accepting), connected(p_connected),
      shared_handle(p_shared), owner(p_owner),
      callback_message(p_callback_message != nullptr ? ZtRetain(p_callback_message) : nullptr),
      deadline(ZtSystemGetCurrentTime() + g_socketTimeout), handle(p_handle),
      verify_name(ZtRetain(kZtEmptyName))
{}

ZtSocket::~ZtSocket()
{
    // Destroying a socket sends no messages. CloseHandle drops the writes as well and does nothing
    // more when the handle is already 0. A registered socket must leave the table first, as
    // ZtSocketRemoveAt arranges.
    DiscardRequests(reads);
    CloseHandle();
    ZtValueRelease(name);
    ZtValueRelease(callback_message);
    ZtMemoryDeallocate(buffer);
    ZtMemoryDeallocate(error);
    ZtValueRelease(verify_name);
}

void* ZtSocket::operator new(size_t size, const std::nothrow_t&) noexcept
{
    return AllocateRecord(size);
}

void ZtSocket::operator delete(void* block) noexcept
{
    ZtMemoryDelete(block);
}

void ZtSocket::SetError(const char* text)
{
    ZtMemoryDeallocate(error);
    // Cleared before the copy, because DuplicateText leaves it alone on failure and it would
    // otherwise point at freed memory. For the same reason the text passed in must not be the
    // socket's own error.
    error = nullptr;
    // Out of memory the socket still closes, with "socketClosed" in place of the text.
    if (text != nullptr) DuplicateText(text, error);
}

void ZtSocket::SetErrorNumber(const char* format, int number)
{
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    SetError(text);
}

bool ZtSocket::GrowBuffer(uint32_t extra)
{
    // The buffer holds at most 2 GiB: a peer that sends more than the script reads fails the socket
    // instead of the size wrapping.
    const uint64_t limit = 0x7fffffffu;
    // Summed in 64 bits, so that two large 32-bit values cannot wrap to a small size.
    uint64_t wanted = uint64_t(fill) + extra;
    if (wanted <= capacity) return true;
    // The extra 4096 bytes spare a reallocation for each small read. With 100 bytes held, 1000
    // wanted and room for 500, the need is 1100 and the new capacity 5196.
    uint64_t grown = wanted + 4096;
    if (grown > limit) return false;
    void* block;
    if (buffer == nullptr) {
        if (!ZtMemoryAllocate(size_t(grown), block)) return false;
    } else if (!ZtMemoryReallocate(buffer, size_t(grown), block)) {
        return false;
    }
    // Set only after success: when growing fails, the old buffer, its bytes and its capacity stay
    // valid. Growing may move the buffer, so pointers into it must be taken afterwards.
    buffer = static_cast<uint8_t*>(block);
    capacity = uint32_t(grown);
    return true;
}

void ZtSocket::ConsumeBuffer(uint32_t count)
{
    if (ZT_NEVER(count > fill)) count = fill;
    // The two ranges can overlap, hence memmove. With 10 bytes held and 4 consumed, the last 6
    // move to the front and fill becomes 6; the capacity is kept.
    std::memmove(buffer, buffer + count, fill - count);
    fill -= count;
}

// ---- Event registration.

void ZtSocket::SetEventMask(uint32_t wanted)
{
    if (handle == 0 || s_socket_event == nullptr) return;
    // The close event is asked for in every case, so a peer that goes away is noticed even when
    // nothing is being read or written.
    long events = FD_CLOSE;
    if (!connected && !accepting) events |= FD_CONNECT;
    if ((wanted & kZtSocketWantWrite) != 0) events |= FD_WRITE;
    // Only a stream listener waits for connections; a datagram listener gets its traffic as
    // ordinary reads.
    if ((wanted & kZtSocketWantRead) != 0) events |= accepting && !datagram ? FD_READ | FD_ACCEPT : FD_READ;
    // Each call replaces the socket's whole earlier choice, so events must name everything still
    // wanted.
    WSAEventSelect(handle, s_socket_event, events);
}

// Derives the events from the socket's present state, so it has to be called again after any
// change to reads, writes, connected or closing.
void ZtSocket::UpdateEventMask()
{
    if (handle == 0) return;
    // A stream listener never connects; it waits for connections to accept for as long as it
    // listens, or it would stop waking the wait after its first.
    if (!connected && !accepting) {
        SetEventMask(kZtSocketWantWrite);
        return;
    }
    // A connected stream asks for reads only while a read request is queued. Otherwise unread data
    // would keep the level-triggered event signalled and no wait would ever sleep. Peers on a
    // shared handle leave reading to the listener that owns it.
    uint32_t wanted = 0;
    if (!closing && (accepting || datagram || (!shared_handle && reads != nullptr)))
        wanted |= kZtSocketWantRead;
    // A TLS handshake or a transfer the TLS layer holds back goes on when the peer's answer comes.
    if (secure && !closing && (secure_state & uint16_t(~kZtSocketSecureHandshakeDone)) != 0)
        wanted |= kZtSocketWantRead;
    // Write events are asked for only while something is queued, because an idle connection is
    // nearly always writable and would wake every wait.
    if (writes != nullptr) wanted |= kZtSocketWantWrite;
    SetEventMask(wanted);
}

// ---- Opening, connecting, listening.

bool ZtSocketsInitialize()
{
    // The start is tried once. After a failure later calls answer false at once, without setting
    // the result text again.
    if (s_sockets_state == 0) {
        WSADATA data;
        // The version word holds the major number in its low byte and the minor in its high byte,
        // so this asks for version 1.1.
        if (WSAStartup(0x0101, &data) != 0) {
            s_sockets_state = 2;
            ZtSystemSetResultText("can't find a usable winsock.dll");
        } else {
            s_sockets_state = 1;
            ClearResult();
            s_socket_event = WSACreateEvent();
        }
    }
    ZtSystemSetErrno(0);
    return s_sockets_state == 1;
}

// True means connected or still connecting. The end of a connection attempt shows as the socket
// becoming writable, and WriteReady then sets connected. On failure the handle is closed and error
// holds the reason.
bool ZtSocket::Connect(const sockaddr_in& address)
{
    resolve_state = kZtSocketResolveDone;
    if (handle == 0) return false;
    if (g_defaultNetworkInterface != nullptr) {
        sockaddr_in local;
        if (!LookUpFirstAddress(g_defaultNetworkInterface, local)) {
            SetError("can't resolve network interface");
            CloseAndNotify();
            return false;
        }
        // Port 0 lets the system choose a free local port; only the interface's address is fixed.
        local.sin_port = 0;
        if (bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            SetError("can't bind to network interface address");
            CloseAndNotify();
            return false;
        }
    }
    // The events are chosen before connect is called, so a connection that completes at once is
    // not missed.
    UpdateEventMask();
    if (connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    int failure = WSAGetLastError();
    // A non-blocking connect normally answers that it would block, which means the attempt goes on
    // in the background.
    if (failure == WSAEWOULDBLOCK || failure == WSAEINTR) return true;
    SetError(kCantConnect);
    CloseAndNotify();
    return false;
}

// Without a message the host is looked up here and the call waits for it; with one the lookup runs
// on and ZtSocketOpenResolved connects later. Neither form waits for the connection itself. The
// caller must register the returned socket before the lookup's answer arrives, because
// ZtSocketOpenResolved ignores a socket that is not in the table.
ZtSocket* ZtSocketOpen(ZtNameRef name, bool datagram, ZtObject* owner, ZtNameRef message, bool secure,
                       bool verify, ZtNameRef verify_name)
{
    if (!ZtSocketsInitialize()) return nullptr;
    // An empty message name means the same as none, so it selects the waiting form.
    if (message != nullptr && ZtNameIsEmpty(message)) message = nullptr;
    ZtStringRef text = ZtNameGetString(name);
    sockaddr_in address = {};
    if (message == nullptr && !ZtSocketNameToSocketAddress(text, address)) {
        // The waiting form reports the failed lookup as the callback form does.
        if (ResultIsEmpty()) ZtSystemSetResultText(kCantResolve);
        return nullptr;
    }
    SOCKET handle = socket(AF_INET, datagram ? SOCK_DGRAM : SOCK_STREAM, 0);
    if (handle == INVALID_SOCKET) {
        ZtSystemSetResultText(kCantCreate);
        return nullptr;
    }
    ULONG on = 1;
    // Every handler counts on calls that return at once; a blocking handle would stall the whole
    // poll.
    ioctlsocket(handle, FIONBIO, &on);
    // A datagram socket counts as connected from the start, since there is no handshake to wait
    // for. WriteReady therefore never takes its callback message for a connection notice.
    ZtSocket* socket =
        new (std::nothrow) ZtSocket(name, handle, datagram, false, false, datagram, owner, message);
    if (socket == nullptr) {
        closesocket(handle);
        return nullptr;
    }
    socket->UpdateEventMask();
    if (secure) ZtSocketSecure(socket, verify, verify_name);
    if (message == nullptr) {
        if (!socket->Connect(address)) {
            // The text is handed over before the socket is deleted, because the socket owns it.
            ZtSystemSetResultText(socket->error != nullptr ? socket->error : kCantConnect);
            delete socket;
            return nullptr;
        }
        return socket;
    }
    // Set before the lookup starts, since the callback changes it. While it is pending the socket
    // is neither polled nor purged.
    socket->resolve_state = kZtSocketResolvePending;
    if (!ZtSocketResolveHostAndPort(text, socket->pending_address, ZtSocketOpenResolved, socket)) {
        delete socket;
        if (ResultIsEmpty()) ZtSystemSetResultText(kCantResolve);
        return nullptr;
    }
    return socket;
}

// Returns a listener named after its port, such as "8080", which the caller still has to register.
// Its accepting flag stays set for life and exempts it from time-outs.
ZtSocket* ZtSocketListen(uint16_t port, ZtObject* owner, ZtNameRef message, bool datagram, bool secure)
{
    if (!ZtSocketsInitialize()) return nullptr;
    SOCKET handle = socket(AF_INET, datagram ? SOCK_DGRAM : SOCK_STREAM, 0);
    if (handle == INVALID_SOCKET) {
        ZtSystemSetErrno(WSAGetLastError());
        ZtSystemSetResultText(kCantCreate);
        return nullptr;
    }
    ULONG on = 1;
    int reuse = 1;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // The chain stops at the first step that fails, so the error number reported below belongs to
    // that step. The huge backlog asks the system for its own maximum.
    bool ok = ioctlsocket(handle, FIONBIO, &on) == 0 &&
              setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse),
                         sizeof reuse) == 0 &&
              bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
              (datagram || listen(handle, 2147483647) == 0);
    ZtNameRef name = nullptr;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%u", unsigned(port));
    ZtSocket* listener = nullptr;
    if (ok) {
        if (!ZtNameCreateWithCString(digits, name)) {
            closesocket(handle);
            return nullptr;
        }
        listener = new (std::nothrow) ZtSocket(name, handle, datagram, true, false, datagram, owner, message);
        ZtValueRelease(name);
        if (listener == nullptr) {
            closesocket(handle);
            return nullptr;
        }
        listener->secure = secure;
        // A secure listener's connections run the server handshake with its certificate and key.
        if (secure && !datagram && !ZtSecureCreateServerContext(listener)) {
            delete listener;
            return nullptr;
        }
        if (s_socket_event != nullptr &&
            WSAEventSelect(handle, s_socket_event, datagram ? FD_READ : FD_ACCEPT) != 0)
            ok = false;
    }
    if (!ok) {
        char text[64];
        // The error number is read before the cleanup below, which makes socket calls of its own
        // that could replace it.
        std::snprintf(text, sizeof text, "Error %d on socket", WSAGetLastError());
        ZtSystemSetResultText(text);
        // Once the listener exists its destructor closes the handle; before that the handle must
        // be closed here. Doing both would close it twice.
        if (listener != nullptr)
            delete listener;
        else
            closesocket(handle);
        return nullptr;
    }
    return listener;
}

// Takes ownership in either case: on false the socket has already been deleted, so the caller must
// not touch or delete it again.
bool ZtSocketRegister(ZtSocket* socket)
{
    void* block;
    bool grown = g_sockets == nullptr
                     ? ZtMemoryAllocate(sizeof(ZtSocket*), block)
                     : ZtMemoryReallocate(g_sockets, sizeof(ZtSocket*) * (size_t(g_socketCount) + 1), block);
    if (g_socketCount == UINT16_MAX || !grown) {
        delete socket;
        return false;
    }
    g_sockets = static_cast<ZtSocket**>(block);
    g_sockets[g_socketCount++] = socket;
    return true;
}

void ZtSocketRemoveAt(uint16_t index)
{
    if (ZT_NEVER(index >= g_socketCount)) return;
    // Fetched first, because the move overwrites its slot. With 4 sockets and index 1, two
    // pointers move down. Indices above the removed one shift by one, so a walk that removes must
    // look at the same index again.
    ZtSocket* socket = g_sockets[index];
    std::memmove(g_sockets + index, g_sockets + index + 1, sizeof(ZtSocket*) * (g_socketCount - index - 1));
    --g_socketCount;
    delete socket;
}

// ---- Closing.

void ZtSocket::CloseHandle()
{
    // Unsent writes are dropped without a message. Reads and buffered bytes stay, so that what
    // arrived before the close can still be handed out.
    DiscardRequests(writes);
    if (handle != 0 && !shared_handle) {
        // The TLS session is ended while the handle can still carry its closing traffic.
        if (secure) ZtSecureShutdown(this);
        closesocket(handle);
    }
    // Zero is the mark of a closed socket throughout the layer. A datagram peer also just forgets
    // the shared handle, which its listener goes on using.
    handle = 0;
}

// The script's own close. Pending reads vanish without messages, but queued writes still go out:
// with writes left the handle stays open and WriteReady closes it after the last one.
void ZtSocket::Close()
{
    DiscardRequests(reads);
    // What the script did not read goes with the socket, so it can be purged once it is closed.
    fill = 0;
    if (writes == nullptr) CloseHandle();
    closing = true;
}

void ZtSocket::CloseAndNotify()
{
    CloseHandle();
    // A blocking read or write is under way and reports the outcome itself through the result.
    if (quiet) return;
    if (error != nullptr) {
        TextValue text(error);
        Queue(owner, SocketErrorName(), {NameValue(name), text.string});
        posted = true;
    } else if (fill == 0) {
        // Sent only when no unread bytes remain. Otherwise ProcessReads sends it after the last
        // bytes have been taken, so the script gets the data before it hears of the close.
        Queue(owner, SocketClosedName(), {NameValue(name)});
        posted = true;
    }
}

// ---- Reading.

bool ZtSocket::IsReadSatisfied()
{
    // Looks at the first request only, so reads are answered in the order they were made. When it
    // answers true, count has been set to the number of bytes to take.
    ZtSocketRead* request = reads;
    if (request == nullptr) return false;
    // An empty delimiter takes whatever is buffered and never waits, so the answer may have no
    // bytes at all.
    if (request->delimiter != nullptr && request->delimiter[0] == '\0') {
        request->count = fill;
        if (handle == 0) ZtSystemSetResultText("eof");
        return true;
    }
    // A delimiter that starts with the character 4 skips both searches. Such a read is satisfied
    // only by the closed-handle case at the end and thus collects everything up to the end of the
    // data.
    if (request->delimiter != nullptr && request->delimiter[0] != '\004') {
        size_t length = std::strlen(request->delimiter);
        if (length <= fill) {
            for (uint32_t at = 0; at + length <= fill; ++at) {
                if (std::memcmp(buffer + at, request->delimiter, length) == 0) {
                    // The delimiter is part of what is read. With "ab\r\ncd" buffered and "\r\n"
                    // as delimiter, the match is at 2 and count becomes 4, leaving "cd" for the
                    // next read.
                    request->count = uint32_t(at + length);
                    return true;
                }
            }
        }
    } else if (request->delimiter == nullptr) {
        // A count above 0 waits for that many bytes; a count of 0 takes all there is as soon as
        // one byte has come.
        if (request->count > 0 && fill >= request->count) return true;
        if (request->count == 0 && fill > 0) {
            request->count = fill;
            if (handle == 0) ZtSystemSetResultText("eof");
            return true;
        }
    }
    // After an orderly close no more can come, so the request gets what is left, possibly nothing.
    // After an error an unfinished request is not satisfied this way.
    if (handle == 0 && error == nullptr) {
        request->count = fill;
        ZtSystemSetResultText("eof");
        return true;
    }
    return false;
}

namespace {

// Takes the satisfied first request's bytes out of the buffer as data. A line read whose last byte
// is a carriage return (a line cut by the end of the data) hands the line out without it.
bool TakeRequestData(ZtSocket* socket, bool line_rule_from_one, ZtDataRef& r_data)
{
    ZtSocketRead* request = socket->reads;
    // Limits the request to what is buffered, since a count may exceed it.
    uint32_t count = request->count > socket->fill ? socket->fill : request->count;
    uint32_t handed = count;
    // A blocking read drops the return even when it is the only byte; a read with a message needs
    // at least one byte before it. With "abc\r" left at the end of the data, 3 bytes are handed
    // out and 4 are consumed.
    uint32_t threshold = line_rule_from_one ? 0 : 1;
    if (request->delimiter != nullptr && std::strcmp(request->delimiter, "\n") == 0 && count > threshold &&
        socket->buffer[count - 1] == '\r')
        --handed;
    bool ok = ZtDataCreateWithBytes(socket->buffer, handed, r_data);
    socket->ConsumeBuffer(count);
    return ok;
}

} // namespace

void ZtSocket::ProcessReads()
{
    // During a blocking read that call takes the bytes itself; serving requests here would take
    // its request away.
    if (quiet) return;
    // One arrival may complete several requests, for example two line reads when two lines come
    // together.
    while (reads != nullptr && IsReadSatisfied()) {
        ZtDataRef data = nullptr;
        bool ok = TakeRequestData(this, false, data);
        ZtSocketRead* request = reads->Remove(reads);
        if (ok) Queue(request->owner, request->message, {NameValue(name), data});
        ZtValueRelease(data);
        delete request;
        // CloseAndNotify stays silent while bytes are unread, so the close is announced here,
        // after the message that carries the last of them.
        if (fill == 0 && handle == 0) Queue(owner, SocketClosedName(), {NameValue(name)});
        posted = true;
    }
}

// Handles the three kinds of socket in turn: a datagram socket takes one datagram, a stream
// listener accepts one connection, and a stream moves bytes into the buffer. It also serves closed
// streams: with handle 0 it skips receiving and goes straight to the queued reads.
void ZtSocket::ReadReady()
{
    if (datagram) {
        if (handle == 0) return;
        ULONG waiting = 0;
        ioctlsocket(handle, FIONREAD, &waiting);
        // A datagram is at most 64 KiB; the extra byte tells a cut one.
        if (waiting > 65536) waiting = 65536;
        void* block;
        if (!ZtMemoryAllocate(size_t(waiting) + 1, block)) return;
        char* bytes = static_cast<char*>(block);
        sockaddr_in from = {};
        int from_length = sizeof from;
        int received =
            recvfrom(handle, bytes, int(waiting) + 1, 0, reinterpret_cast<sockaddr*>(&from), &from_length);
        if (received < 0) {
            int failure = WSAGetLastError();
            ZtMemoryDeallocate(bytes);
            // A wake without a datagram after all is no error.
            if (failure == WSAEWOULDBLOCK) return;
            SetErrorNumber("Error %d on socket", failure);
            CloseAndNotify();
            return;
        }
        // The datagram has already been taken from the system, so without anyone to tell it is
        // lost, and it no longer keeps the event signalled.
        if (callback_message == nullptr) {
            ZtMemoryDeallocate(bytes);
            return;
        }
        char dotted[32];
        DottedAddress(from, dotted);
        ZtNameRef sender = nullptr;
        ZtDataRef data = nullptr;
        if (NameWithFormat(sender, "%s:%u", dotted, ntohs(from.sin_port)) &&
            ZtDataCreateWithBytes(bytes, uint32_t(received), data)) {
            // The first datagram from a sender gives the listener a peer socket named
            // "address:port" on the same handle, so that a script can write back under that name.
            // FindSocket serves here because it does not purge while a handler is walking the
            // table.
            if (accepting && FindSocket(sender) == nullptr) {
                ZtSocket* peer =
                    new (std::nothrow) ZtSocket(sender, handle, true, false, true, true, owner, nullptr);
                if (peer != nullptr) ZtSocketRegister(peer);
            }
            Queue(owner, callback_message, {NameValue(sender), data, NameValue(name)});
            posted = true;
        }
        ZtValueRelease(sender);
        ZtValueRelease(data);
        ZtMemoryDeallocate(bytes);
        return;
    }
    if (accepting) {
        Accept();
        posted = true;
        return;
    }
    if (handle != 0 && !shared_handle) {
        // TLS records arrive whole only through the session: a secure socket reads a large chunk.
        ULONG waiting = 65536;
        if (!secure) ioctlsocket(handle, FIONREAD, &waiting);
        // At least one byte is asked for, because only a real receive shows that the peer has
        // closed. The upper limit keeps one read to 16 MiB however much is waiting.
        uint32_t chunk = waiting < 1 ? 1 : waiting > 0x1000000u ? 0x1000000u : uint32_t(waiting);
        if (!GrowBuffer(chunk)) {
            SetError("Out of memory");
            CloseAndNotify();
            return;
        }
        int received = ZtSocketReceive(this, reinterpret_cast<char*>(buffer + fill), chunk, secure);
        if (received > 0) {
            fill += uint32_t(received);
            // Each arrival renews the first read's deadline, so the time-out measures silence and
            // not the length of the whole transfer.
            if (reads != nullptr) reads->deadline = ZtSystemGetCurrentTime() + g_socketTimeout;
        } else {
            // The error code is fetched before other calls can change it. TLS reports through
            // errno, plain sockets through the socket library, and 0 stands for an orderly end.
            int failure = received < 0 ? secure ? errno : WSAGetLastError() : 0;
            // The TLS layer answers "try again" for everything that only has to wait.
            bool transient = received < 0 && (secure ? failure == EAGAIN
                                                     : failure == WSAEWOULDBLOCK || failure == WSAENOTCONN ||
                                                           failure == WSAEINTR);
            // A read forced by ZtSocketReadData was not prompted by the socket being ready, so a
            // failure or an end met here is left for a later call to report.
            if (!force_read && !transient) {
                if (secure) {
                    char* text = ZtSocketSecureErrorText(this);
                    SetError(text);
                    ZtMemoryDeallocate(text);
                } else if (received < 0) {
                    SetErrorNumber("Error %d reading socket", failure);
                }
                // Requests still queued are not served on this path. ZtSocketsPoll calls ReadReady
                // again for closed sockets that have reads, and they then get the remaining bytes.
                CloseAndNotify();
                return;
            }
        }
    }
    force_read = false;
    ProcessReads();
}

ZtDataRef ZtSocketReadData(ZtSocket* socket, ZtExecContext& context, uint32_t count, const char* delimiter,
                           ZtNameRef message)
{
    if (message != nullptr && ZtNameIsEmpty(message)) message = nullptr;
    // Datagram sockets have no read queue. The call only sets who is told of later datagrams, and
    // without a message they are discarded on arrival.
    if (socket->datagram) {
        ZtValueRelease(socket->callback_message);
        socket->callback_message = message != nullptr ? ZtRetain(message) : nullptr;
        socket->owner = context.GetObject();
        return nullptr;
    }
    ZtSocketRead* request = new (std::nothrow) ZtSocketRead;
    if (request == nullptr || (delimiter != nullptr && !DuplicateText(delimiter, request->delimiter))) {
        delete request;
        ZtSystemSetResultText("Out of memory");
        return nullptr;
    }
    request->count = count;
    request->owner = context.GetObject();
    request->message = message != nullptr ? ZtRetain(message) : nullptr;
    request->deadline = ZtSystemGetCurrentTime() + g_socketTimeout;
    request->AppendTo(socket->reads);
    socket->UpdateEventMask();
    if (socket->accepting) {
        ZtSystemSetResultText("can't read from this socket");
        return nullptr;
    }
    if (delimiter == nullptr && socket->capacity - socket->fill < count && !socket->GrowBuffer(count)) {
        ZtSystemSetResultText("Out of memory");
        return nullptr;
    }
    if (message != nullptr) {
        // Bytes may already be waiting in the system, so the next poll is made to try a read, and
        // setting the event keeps it from sleeping first.
        socket->force_read = true;
        if (s_socket_event != nullptr) WSASetEvent(s_socket_event);
        socket->ProcessReads();
        // IsReadSatisfied may have set "eof" as the result while serving this request; a read with
        // a message must not leave it behind.
        ClearResult();
        return nullptr;
    }

    // While quiet is set, no messages are sent for this socket, and ZtIOCheckSockets neither times
    // it out nor purges it unless it is closing. Every way out of the loop must reach the line
    // that clears it.
    socket->quiet = true;
    ZtDataRef data = nullptr;
    socket->ReadReady();
    const char* failure = nullptr;
    if (ZtSocketsWaitQuietly(0)) failure = "interrupted";
    while (failure == nullptr) {
        g_currentTime = ZtSystemGetCurrentTime();
        // Tested before error and close, so data that arrived complete ahead of a failure is still
        // returned. IsReadSatisfied judges the head of the queue, hence the check that this is our
        // request.
        if (socket->reads == request && socket->IsReadSatisfied()) {
            if (!TakeRequestData(socket, true, data)) failure = "Out of memory";
            break;
        }
        if (socket->error != nullptr) {
            failure = socket->error;
            break;
        }
        if (socket->handle == 0) {
            failure = "eof";
            break;
        }
        if (request->deadline < g_currentTime) {
            failure = "timeout";
            break;
        }
        // Waits in quarter-second slices, so the deadline is looked at again even when no event
        // comes.
        if (ZtSocketsWaitQuietly(0.25)) failure = "interrupted";
    }
    // Done while the socket still holds its error, because failure may point into it.
    if (failure != nullptr) ZtSystemSetResultText(failure);
    delete request->Remove(socket->reads);
    socket->quiet = false;
    socket->UpdateEventMask();
    return data;
}

// ---- Writing.

void ZtSocket::WriteReady()
{
    // The first writable event on an unconnected socket means that the connection stands. The
    // message is released once it has been queued, so the script is told only once.
    if (!connected && callback_message != nullptr) {
        Queue(owner, callback_message, {NameValue(name)});
        posted = true;
        ZtValueRelease(callback_message);
        callback_message = nullptr;
    }
    connected = true;
    while (writes != nullptr) {
        ZtSocketWrite* request = writes;
        bool through_tls = request->secure != 0;
        int sent =
            ZtSocketSend(this, request->bytes + request->sent, request->length - request->sent, through_tls);
        if (sent < 0) {
            int failure = through_tls ? errno : WSAGetLastError();
            // The system or the TLS layer cannot take more now. The request keeps its place and
            // its sent count, and the next writable event goes on from there.
            if (through_tls ? failure == EAGAIN : failure == WSAEWOULDBLOCK || failure == WSAENOTCONN) break;
            if (through_tls) {
                char* text = ZtSocketSecureErrorText(this);
                SetError(text);
                ZtMemoryDeallocate(text);
            } else {
                SetErrorNumber("Error %d on socket", failure);
            }
            CloseAndNotify();
            return;
        }
        request->sent += uint32_t(sent);
        request->deadline = ZtSystemGetCurrentTime() + g_socketTimeout;
        // A request cut short waits for the next event. A finished one without a message also
        // stays queued, because the blocking writer in ZtSocketWriteData recognises its success by
        // finding it there and removes it itself.
        if (request->sent < request->length || request->message == nullptr) break;
        request->Remove(writes);
        Queue(request->owner, request->message, {NameValue(name)});
        posted = true;
        delete request;
    }
    if (closing && writes == nullptr) {
        // The script closed this socket itself and only the last write was outstanding, so no
        // close message is due. ZtIOCheckSockets purges it in spite of quiet because closing is
        // set.
        quiet = true;
        CloseAndNotify();
    }
}

void ZtSocketWriteData(ZtStringRef text, ZtSocket* socket, ZtObject* owner, ZtNameRef message)
{
    if (message != nullptr && ZtNameIsEmpty(message)) message = nullptr;
    ZtNativeChar* bytes = nullptr;
    uint32_t length = 0;
    if (!ZtStringConvertToNative(text, bytes, length)) {
        ZtSystemSetResultText("Out of memory");
        return;
    }
    // Datagrams are sent at once and never queued, so the result is known before the call returns.
    // A datagram that went out only in part counts as an error.
    if (socket->datagram) {
        int broadcast = g_allowDatagramBroadcasts ? 1 : 0;
        setsockopt(socket->handle, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&broadcast),
                   sizeof broadcast);
        bool ok = socket->handle != 0;
        // A peer made by a datagram listener has no connected handle of its own; its name is its
        // address, and is parsed back to direct the datagram.
        if (ok && socket->shared_handle) {
            char* name = nullptr;
            sockaddr_in address;
            ok = ZtStringConvertToCString(ZtNameGetString(socket->name), name) &&
                 ParseDottedName(name, address) &&
                 sendto(socket->handle, reinterpret_cast<const char*>(bytes), int(length), 0,
                        reinterpret_cast<const sockaddr*>(&address), sizeof address) == int(length);
            ZtMemoryDeallocate(name);
        } else if (ok) {
            ok = send(socket->handle, reinterpret_cast<const char*>(bytes), int(length), 0) == int(length);
        }
        ZtMemoryDeallocate(bytes);
        if (!ok) {
            ZtSystemSetResultText("error sending datagram");
            return;
        }
        if (message != nullptr) {
            Queue(owner, message, {NameValue(socket->name)});
            socket->posted = true;
        }
        return;
    }

    ZtSocketWrite* request = new (std::nothrow) ZtSocketWrite;
    if (request == nullptr) {
        ZtMemoryDeallocate(bytes);
        ZtSystemSetResultText("Out of memory");
        return;
    }
    // The request takes over the converted bytes, and its destructor frees them.
    request->bytes = reinterpret_cast<char*>(bytes);
    request->length = length;
    request->owner = owner;
    request->message = message != nullptr ? ZtRetain(message) : nullptr;
    request->deadline = ZtSystemGetCurrentTime() + g_socketTimeout;
    // Recorded for each request, so writes queued before a socket is secured still go out plain
    // and later ones go through TLS.
    request->secure = socket->secure ? 1 : 0;
    request->AppendTo(socket->writes);
    socket->UpdateEventMask();
    if (message != nullptr) {
        // Before the connection stands the request simply waits; WriteReady sends it when the
        // socket first becomes writable.
        if (socket->connected) {
            socket->WriteReady();
            socket->UpdateEventMask();
        }
        return;
    }

    socket->quiet = true;
    if (socket->connected) socket->WriteReady();
    const char* failure = nullptr;
    for (;;) {
        g_currentTime = ZtSystemGetCurrentTime();
        if (socket->error != nullptr) {
            failure = socket->error;
            break;
        }
        // This test and the one for an error must come before request is read: closing the handle
        // frees all queued writes, this request among them.
        if (socket->handle == 0) {
            failure = "socket closed";
            break;
        }
        if (request->deadline < g_currentTime) {
            failure = "timeout";
            break;
        }
        // Writes go out in order, so ours has to be at the head with all its bytes sent. "Sent"
        // means handed to the system or the TLS layer, not received by the peer.
        if (socket->writes == request && request->sent == request->length) break;
        if (ZtSocketsWaitQuietly(0.25)) {
            failure = "interrupted";
            break;
        }
    }
    if (failure != nullptr) ZtSystemSetResultText(failure);
    // A failure that closed the handle has already dropped the request with the rest.
    for (ZtSocketWrite* at = socket->writes; at != nullptr;) {
        // The request may already have been freed, so its pointer is compared and followed only
        // after it has been found in the ring.
        if (at == request) {
            delete request->Remove(socket->writes);
            break;
        }
        at = static_cast<ZtSocketWrite*>(at->Next());
        if (at == socket->writes) break;
    }
    socket->quiet = false;
    socket->UpdateEventMask();
}

// ---- Accepting.

namespace {

// A connection is named after its handle number, and the host hands out the lowest free number at
// once: a connection whose handle closed while it still held unread bytes (the peer closed or
// reset it) may carry the very name the new connection gets. That socket is finished; its bytes
// and reads go with it here, so that a script reading the new name never receives them, and it
// loses its name so that it can no longer be found. The purge then removes it. A socket that a
// blocking read is waiting on keeps its request: that read ends by itself, seeing the handle
// closed.
void RetireStaleNamesake(ZtNameRef name)
{
    for (uint16_t i = 0; i < g_socketCount; ++i) {
        ZtSocket* socket = g_sockets[i];
        if (socket->handle != 0 || !ZtNameIsEqualToCaseless(socket->name, name)) continue;
        socket->fill = 0;
        if (!socket->quiet) DiscardRequests(socket->reads);
        ZtValueRelease(socket->name);
        // The empty name takes the old one's place so that name is never null for the comparisons
        // in the table's walks.
        socket->name = ZtRetain(kZtEmptyName);
    }
}

} // namespace

void ZtSocket::Accept()
{
    sockaddr_in peer = {};
    int length = sizeof peer;
    SOCKET accepted = accept(handle, reinterpret_cast<sockaddr*>(&peer), &length);
    // The caller may have given up between the wake and this call, so a failed accept is passed
    // over and the listener goes on.
    if (accepted == INVALID_SOCKET) return;
    ULONG on = 1;
    ioctlsocket(accepted, FIONBIO, &on);
    char dotted[32];
    DottedAddress(peer, dotted);
    ZtNameRef connection_name = nullptr;
    if (!NameWithFormat(connection_name, "%s:%u", dotted, unsigned(accepted))) {
        closesocket(accepted);
        return;
    }
    // Must come before the new socket is registered, because a search by name returns the first
    // match in the table.
    RetireStaleNamesake(connection_name);
    ZtSocket* connection =
        new (std::nothrow) ZtSocket(connection_name, accepted, false, false, false, true, owner, nullptr);
    if (connection == nullptr) {
        closesocket(accepted);
    } else if (ZtSocketRegister(connection)) {
        // Comes before the event choice, which depends on the connection's TLS fields. Nothing is
        // cleaned up when registering fails, since ZtSocketRegister has then deleted the
        // connection.
        if (secure) ZtSecureAccepted(this, connection);
        connection->UpdateEventMask();
        Queue(owner, callback_message, {NameValue(connection_name), NameValue(name)});
        posted = true;
    }
    ZtValueRelease(connection_name);
}

// ---- The table, time-outs and purging.

bool ZtIOLookupSocket(ZtNameRef name, uint16_t& r_index)
{
    // Purging first keeps a finished socket from being found under its old name. The index handed
    // out holds only until the next purge, which can move the entries.
    ZtIOCheckSockets(ZtSystemGetCurrentTime());
    for (uint16_t i = 0; i < g_socketCount; ++i) {
        if (ZtNameIsEqualToCaseless(g_sockets[i]->name, name)) {
            r_index = i;
            return true;
        }
    }
    return false;
}

uint32_t ZtSocketsGetOpenCount()
{
    return g_socketCount;
}

// Purges finished sockets, sends time-out messages and answers when it should next be called, at
// most 60 seconds ahead.
double ZtIOCheckSockets(double now)
{
    g_currentTime = now;
    double earliest = now + 60.0;
    for (uint16_t i = 0; i < g_socketCount;) {
        ZtSocket* socket = g_sockets[i];
        // A socket the script closed may have been left quiet by its last write going out; it is
        // purged all the same, since nothing waits on it.
        if ((!socket->quiet || socket->closing) && socket->handle == 0 && socket->fill == 0 &&
            socket->resolve_state != kZtSocketResolvePending) {
            ZtSocketRemoveAt(i);
            continue;
        }
        if (!socket->quiet && !socket->accepting) {
            bool expired = (!socket->connected && socket->deadline < now) ||
                           (socket->writes != nullptr && socket->writes->deadline < now) ||
                           (socket->reads != nullptr && socket->reads->deadline < now);
            // A time-out only informs the owner; the socket stays open and its deadlines start
            // anew. With a time-out of 10, a read due at 100 and checked at 101 gives one message
            // and is next due at 111.
            if (expired) {
                double renewed = now + g_socketTimeout;
                if (!socket->connected) socket->deadline = renewed;
                if (socket->writes != nullptr) socket->writes->deadline = renewed;
                if (socket->reads != nullptr) socket->reads->deadline = renewed;
                Queue(socket->owner, SocketTimeoutName(), {NameValue(socket->name)});
            }
        }
        // Only deadlines that this walk renews when they pass count: a waiting read or write
        // watches its own, and a listener's never fires. A deadline left in the past would end
        // every wait at once without time passing.
        if (!socket->quiet && !socket->accepting) {
            if (socket->writes != nullptr && socket->writes->deadline < earliest)
                earliest = socket->writes->deadline;
            if (socket->reads != nullptr && socket->reads->deadline < earliest)
                earliest = socket->reads->deadline;
        }
        ++i;
    }
    return earliest;
}

void ZtIOCloseSocketsOfObject(ZtObject* object)
{
    ZtIOCheckSockets(ZtSystemGetCurrentTime());
    for (uint16_t i = 0; i < g_socketCount; ++i) {
        ZtSocket* socket = g_sockets[i];
        // The notice is queued while the owner is still set; after the next line it would go
        // nowhere.
        if (socket->owner == object && socket->handle != 0) socket->CloseAndNotify();
        if (socket->owner == object) socket->owner = nullptr;
        // Done for every socket, because an object can have reads and writes queued on sockets
        // that belong to another.
        ForgetOwner(socket->reads, object);
        ForgetOwner(socket->writes, object);
    }
}

void ZtSocketsDestroyAll()
{
    // Removing from the end leaves no entries to move. The destructors close the handles without
    // sending messages.
    while (g_socketCount > 0)
        ZtSocketRemoveAt(uint16_t(g_socketCount - 1));
    ZtMemoryDeallocate(g_sockets);
    g_sockets = nullptr;
}

// ---- Events.

void ZtSocketsHandleWindowEvent(SOCKET handle, uint16_t event, uint16_t error)
{
    // Closed sockets get no more events of their own, so any event is used to serve the reads they
    // still owe.
    for (uint16_t i = 0; i < g_socketCount; ++i)
        if (g_sockets[i]->handle == 0) g_sockets[i]->ReadReady();
    ZtSocket* socket = nullptr;
    // Datagram peers carry their listener's handle, so they are passed over to find the socket
    // that owns it.
    for (uint16_t i = 0; i < g_socketCount && socket == nullptr; ++i)
        if (handle != 0 && g_sockets[i]->handle == handle && !g_sockets[i]->shared_handle)
            socket = g_sockets[i];
    if (socket == nullptr) return;
    if (error != 0) {
        socket->SetErrorNumber("Error %d on socket", error);
        socket->CloseAndNotify();
        return;
    }
    // The notice may be out of date because an earlier handler has already taken the data, so a
    // zero-time poll asks for the present state before reading.
    WSAPOLLFD entry = {handle, POLLRDNORM, 0};
    bool readable = WSAPoll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDNORM | POLLHUP | POLLERR)) != 0;
    switch (event) {
    case FD_READ:
    case FD_OOB:
        if (readable) socket->ReadReady();
        break;
    case FD_WRITE:
        socket->WriteReady();
        socket->UpdateEventMask();
        break;
    case FD_ACCEPT:
        socket->Accept();
        break;
    case FD_CONNECT:
        // WriteReady comes first because it marks the socket as connected and sends what was
        // queued while it was connecting.
        socket->WriteReady();
        socket->ReadReady();
        socket->UpdateEventMask();
        break;
    case FD_CLOSE:
        socket->ReadReady();
        // A plain socket is closed after one last read. A secure one is left to its session, which
        // decides in ReadReady whether the data has ended.
        if (socket->handle != 0 && !socket->secure) socket->CloseAndNotify();
        break;
    default:
        break;
    }
}

bool ZtSocketsPrepareSelect(SOCKET& x_max_handle, ZtSocketSet& r_read, ZtSocketSet& r_write,
                            ZtSocketSet& r_error)
{
    for (uint16_t i = 0; i < g_socketCount; ++i)
        if (g_sockets[i]->force_read) g_sockets[i]->ReadReady();
    bool posted = false;
    for (uint16_t i = 0; i < g_socketCount; ++i) {
        ZtSocket* socket = g_sockets[i];
        // Collects and clears the marks left by handlers that queued a message, so the poll does
        // not sleep while one waits to be delivered.
        if (socket->posted) {
            posted = true;
            socket->posted = false;
        }
        if (socket->handle == 0 || socket->resolve_state == kZtSocketResolvePending ||
            socket->resolve_state == kZtSocketResolveFailed)
            continue;
        // A listener is read for connections or datagrams. Peers on a shared handle are left out,
        // as the listener receives for them, and so are sockets that only finish their writes
        // before closing.
        if ((socket->connected && !socket->closing && !socket->shared_handle) || socket->accepting)
            r_read.Add(socket->handle);
        // An unconnected socket is watched for writing even with nothing queued, because that is
        // how the end of a connection attempt shows.
        if (!socket->connected || socket->writes != nullptr)
            r_write.Add(socket->handle, kZtSocketWriteSetLimit);
        // Holds every handle that takes part, and ZtSocketsPoll uses this set to decide which
        // sockets to poll.
        r_error.Add(socket->handle);
        if (socket->handle > x_max_handle) x_max_handle = socket->handle;
    }
    return posted;
}

void ZtSocketsHandleSelect(const ZtSocketSet& read, const ZtSocketSet& write, const ZtSocketSet& error)
{
    // Handlers may add sockets (accepted connections, datagram peers) and close handles; the table
    // is read afresh at every step.
    for (uint16_t i = 0; i < g_socketCount; ++i) {
        ZtSocket* socket = g_sockets[i];
        // Kept from before the handlers run, because the sets are keyed by it while the socket's
        // own handle turns 0 when a handler closes it.
        SOCKET handle = socket->handle;
        if (handle == 0) continue;
        if (error.Has(handle)) {
            if (!socket->quiet) {
                socket->SetError("select error");
                socket->CloseAndNotify();
            }
            continue;
        }
        if (read.Has(handle) && !socket->shared_handle) socket->ReadReady();
        // The read just before may have closed the socket, so its handle is looked at again.
        if (write.Has(handle) && socket->handle != 0) socket->WriteReady();
        socket->UpdateEventMask();
    }
}

bool ZtSocketsPoll(double seconds)
{
    HANDLE wake = ZtNotifyGetWakeEvent();
    DWORD milliseconds = 0;
    if (seconds > 0) {
        // Rounded up, so a short wait such as 0.0004 seconds becomes 1 millisecond and not 0,
        // which would turn the caller's loop into a busy one.
        double rounded = std::ceil(seconds * 1000.0);
        // One below the infinite value, so a very long wait still ends by itself.
        milliseconds = rounded >= double(WSA_INFINITE - 1) ? WSA_INFINITE - 1 : DWORD(rounded);
    }
    // Without sockets only the notification queue can end the wait; with no wake event either, the
    // time is simply slept away.
    if (g_socketCount == 0 || s_socket_event == nullptr) {
        if (wake == nullptr) {
            if (milliseconds > 0) ZtSystemSleep(milliseconds / 1000.0);
            return false;
        }
        return WSAWaitForMultipleEvents(1, &wake, FALSE, milliseconds, FALSE) == WSA_WAIT_EVENT_0;
    }

    // A socket whose handle closed may still owe its reads what it buffered; with a socket window
    // its events do this, here every poll does.
    for (uint16_t i = 0; i < g_socketCount; ++i)
        if (g_sockets[i]->handle == 0 && g_sockets[i]->reads != nullptr) g_sockets[i]->ReadReady();

    static ZtSocketSet s_read, s_write, s_error;
    s_read.count = s_write.count = s_error.count = 0;
    SOCKET max_handle = 0;
    bool posted = ZtSocketsPrepareSelect(max_handle, s_read, s_write, s_error);
    if (posted) milliseconds = 0;

    // The socket event comes first, so the first wait result stands for it, also when both are
    // signalled.
    HANDLE events[2] = {s_socket_event, wake};
    DWORD count = wake != nullptr ? 2 : 1;
    DWORD woke = WSAWaitForMultipleEvents(count, events, FALSE, milliseconds, FALSE);
    // Reset before the sockets are examined, so that something arriving during the handlers
    // signals the event again and is not lost.
    if (woke == WSA_WAIT_EVENT_0) WSAResetEvent(s_socket_event);
    bool activity = woke < WSA_WAIT_EVENT_0 + count;

    // Sort the ready sockets as a select would: a socket that has not connected and has failed is in
    // the error set; on a connected one a failure is for the read or the write to report.
    static WSAPOLLFD s_entries[kZtSocketSetSize];
    static ZtSocketSet s_ready_read, s_ready_write, s_ready_error;
    s_ready_read.count = s_ready_write.count = s_ready_error.count = 0;
    ULONG entry_count = 0;
    for (uint16_t i = 0; i < g_socketCount && entry_count < kZtSocketSetSize; ++i) {
        ZtSocket* socket = g_sockets[i];
        // Takes only handles prepared above, and each shared handle once, through its owner.
        if (!s_error.Has(socket->handle) || socket->shared_handle) continue;
        short wanted = 0;
        if (s_read.Has(socket->handle)) wanted |= POLLRDNORM;
        if (s_write.Has(socket->handle)) wanted |= POLLWRNORM;
        // A socket with neither wish is still entered, because the poll reports errors and
        // hang-ups without being asked.
        s_entries[entry_count++] = WSAPOLLFD{socket->handle, wanted, 0};
    }
    if (entry_count > 0 && WSAPoll(s_entries, entry_count, 0) > 0) {
        for (ULONG e = 0; e < entry_count; ++e) {
            short got = s_entries[e].revents;
            if (got == 0) continue;
            SOCKET handle = s_entries[e].fd;
            ZtSocket* socket = nullptr;
            for (uint16_t i = 0; i < g_socketCount && socket == nullptr; ++i)
                if (g_sockets[i]->handle == handle && !g_sockets[i]->shared_handle) socket = g_sockets[i];
            if (socket == nullptr) continue;
            bool failed = (got & (POLLERR | POLLHUP | POLLNVAL)) != 0;
            if ((got & POLLNVAL) != 0 || (failed && !socket->connected && !socket->accepting)) {
                s_ready_error.Add(handle);
                continue;
            }
            // A hang-up goes to the read, which first takes the data still waiting and then meets
            // the end or the error number.
            if ((got & POLLRDNORM) != 0 || (failed && s_read.Has(handle))) s_ready_read.Add(handle);
            // Only a socket that is not being read learns of a failure through its write, for
            // example one that is closing with data still queued.
            if ((got & POLLWRNORM) != 0 || (failed && s_write.Has(handle) && !s_read.Has(handle)))
                s_ready_write.Add(handle, kZtSocketWriteSetLimit);
        }
        ZtSocketsHandleSelect(s_ready_read, s_ready_write, s_ready_error);
        activity = true;
    }
    return activity || posted;
}

// ---- Addresses.

bool ZtSocketGetLocalAddress(ZtSocket* socket, ZtStringRef& r_address)
{
    sockaddr_in address = {};
    int length = sizeof address;
    // A closed handle or a failed query gives the empty string instead of a failure of the call.
    if (socket->handle != 0 &&
        getsockname(socket->handle, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        ZtSocketAddressToString(reinterpret_cast<const sockaddr*>(&address), sizeof address, false,
                                r_address))
        return true;
    return ZtStringCopy(kZtEmptyString, r_address);
}

bool ZtSocketGetPeerAddress(ZtSocket* socket, ZtStringRef& r_address)
{
    sockaddr_in address = {};
    int length = sizeof address;
    // A stream that has not connected yet has no peer, so the query fails and the answer is the
    // empty string.
    if (socket->handle != 0 &&
        getpeername(socket->handle, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        ZtSocketAddressToString(reinterpret_cast<const sockaddr*>(&address), sizeof address, false,
                                r_address))
        return true;
    return ZtStringCopy(kZtEmptyString, r_address);
}

bool ZtSocketGetHostName(ZtStringRef& r_name)
{
    // Room for 63 characters and the terminator. A longer name makes the system call fail, and the
    // answer is then empty.
    char16_t name[64];
    if (ZtSocketsInitialize() && GetHostNameW(name, 64) == 0) {
        uint32_t length = 0;
        while (name[length] != 0)
            ++length;
        return ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(name), length, r_name);
    }
    return ZtStringCopy(kZtEmptyString, r_name);
}

bool ZtSocketGetPrimaryAddress(ZtStringRef& r_address)
{
    // This socket is never bound or connected; it exists only because the interface list has to be
    // asked for through one.
    SOCKET handle = ZtSocketsInitialize() ? socket(AF_INET, SOCK_DGRAM, 0) : INVALID_SOCKET;
    if (handle != INVALID_SOCKET) {
        alignas(INTERFACE_INFO) char list[2432];
        DWORD returned = 0;
        bool listed = WSAIoctl(handle, SIO_GET_INTERFACE_LIST, nullptr, 0, list, sizeof list, &returned,
                               nullptr, nullptr) == 0;
        closesocket(handle);
        // An entry is read only when it lies wholly within the bytes returned. If the query
        // failed, listed skips the loop and the answer is empty.
        for (DWORD at = 0; listed && at + sizeof(INTERFACE_INFO) <= returned; at += sizeof(INTERFACE_INFO)) {
            INTERFACE_INFO entry;
            std::memcpy(&entry, list + at, sizeof entry);
            // The first interface that is up, is not the loopback and has an IPv4 address wins;
            // the system's order decides among several.
            if ((entry.iiFlags & IFF_UP) == 0 || (entry.iiFlags & IFF_LOOPBACK) != 0 ||
                entry.iiAddress.AddressIn.sin_family != AF_INET)
                continue;
            char dotted[32];
            DottedAddress(entry.iiAddress.AddressIn, dotted);
            return ZtStringCreateWithCString(dotted, r_address);
        }
    }
    return ZtStringCopy(kZtEmptyString, r_address);
}

bool ZtSocketAddressToName(ZtStringRef name, ZtStringRef& r_host)
{
    if (!ZtSocketsInitialize()) return ZtStringCopy(kZtEmptyString, r_host);
    ZtStringRef host = nullptr;
    char* text = nullptr;
    sockaddr_in address;
    bool found =
        ZtNetworkSplitSocketName(name, host) && ZtStringConvertToCString(host, text) &&
        LookUpFirstAddress(text, address) &&
        ZtSocketAddressToString(reinterpret_cast<const sockaddr*>(&address), sizeof address, true, r_host);
    ZtValueRelease(host);
    ZtMemoryDeallocate(text);
    if (found) {
        ClearResult();
        return true;
    }
    ZtSystemSetResultText("invalid host address");
    return ZtStringCopy(kZtEmptyString, r_host);
}

namespace {

// The addresses of one lookup, collected as dotted text, one per line.
struct AddressCollection
{
    ZtListRef list = nullptr;
    ZtObject* owner = nullptr;
    // Also tells the two forms apart: while it is null, CollectAddress leaves the record to the
    // caller, which is still waiting and reads it afterwards.
    ZtNameRef message = nullptr;
    ZtStringRef host = nullptr;
    bool success = false;
};

void FinishCollection(AddressCollection* collection)
{
    ZtStringRef text = nullptr;
    // A failed lookup sends its message too, with an empty list, so the script always hears that
    // the lookup has ended unless memory runs out.
    if (ZtListCopyAsString(collection->list, text))
        Queue(collection->owner, collection->message, {collection->host, text});
    ZtValueRelease(text);
    ZtValueRelease(collection->list);
    ZtValueRelease(collection->message);
    ZtValueRelease(collection->host);
    // The record is gone after this, so nobody may use it once the last address of a lookup with a
    // message has been reported.
    ZtMemoryDelete(collection);
}

bool CollectAddress(void* context, bool success, bool last, const sockaddr* address, uint32_t length)
{
    AddressCollection* collection = static_cast<AddressCollection*>(context);
    if (success && address != nullptr && length >= sizeof(sockaddr_in)) {
        char dotted[32];
        DottedAddress(*reinterpret_cast<const sockaddr_in*>(address), dotted);
        ZtListAppendNativeChars(collection->list, reinterpret_cast<const ZtNativeChar*>(dotted),
                                uint32_t(std::strlen(dotted)));
        collection->success = true;
    }
    // The last call may carry no address, so the end is handled apart from the append above.
    if (last && collection->message != nullptr) FinishCollection(collection);
    return true;
}

} // namespace

bool ZtSocketNameToAddresses(ZtStringRef name, ZtObject* owner, ZtNameRef message, ZtStringRef& r_list)
{
    if (!ZtSocketsInitialize()) return ZtStringCopy(kZtEmptyString, r_list);
    char* host = nullptr;
    if (!ZtStringConvertToCString(name, host)) return false;
    void* block;
    if (!ZtMemoryNew(sizeof(AddressCollection), block)) {
        ZtMemoryDeallocate(host);
        return false;
    }
    AddressCollection* collection = new (block) AddressCollection;
    if (!ZtListCreateMutable('\n', collection->list)) {
        ZtMemoryDelete(collection);
        ZtMemoryDeallocate(host);
        return false;
    }
    // This choice decides who frees the record: the waiting form frees it below, the other leaves
    // it to FinishCollection once the lookup has started.
    bool waiting = message == nullptr || ZtNameIsEmpty(message);
    if (!waiting) {
        collection->owner = owner;
        collection->message = ZtRetain(message);
        collection->host = ZtRetain(name);
        bool started = ZtSocketResolveHost(host, nullptr, SOCK_STREAM, false, CollectAddress, collection);
        ZtMemoryDeallocate(host);
        // The lookup never began, so no last call will come to free the record, and it is released
        // here.
        if (!started) {
            ZtValueRelease(collection->list);
            ZtValueRelease(collection->message);
            ZtValueRelease(collection->host);
            ZtMemoryDelete(collection);
            ZtSystemSetResultText("invalid host address");
        } else {
            ClearResult();
        }
        // The value is empty even on success; the addresses arrive later in the message, together
        // with the name that was asked for.
        return ZtStringCopy(kZtEmptyString, r_list);
    }
    bool looked = ZtSocketResolveHost(host, nullptr, SOCK_STREAM, true, CollectAddress, collection);
    ZtMemoryDeallocate(host);
    bool ok;
    // Both tests are needed: the lookup may end well without delivering an IPv4 address, which
    // counts as an invalid host.
    if (looked && collection->success) {
        ClearResult();
        ok = ZtListCopyAsString(collection->list, r_list);
    } else {
        ZtSystemSetResultText("invalid host address");
        ok = ZtStringCopy(kZtEmptyString, r_list);
    }
    ZtValueRelease(collection->list);
    ZtMemoryDelete(collection);
    return ok;
}

bool ZtSocketNameToAddress(ZtStringRef name, ZtStringRef& r_address)
{
    char* host = nullptr;
    sockaddr_in address;
    bool found =
        ZtSocketsInitialize() && ZtStringConvertToCString(name, host) && LookUpFirstAddress(host, address);
    ZtMemoryDeallocate(host);
    // An unknown host gives the empty string and sets no result text here, unlike
    // ZtSocketNameToAddresses.
    if (!found) return ZtStringCopy(kZtEmptyString, r_address);
    char dotted[32];
    DottedAddress(address, dotted);
    return ZtStringCreateWithCString(dotted, r_address);
}

WSAEVENT ZtSocketsGetEvent()
{
    // Null until the first successful ZtSocketsInitialize, so a caller that waits on it must test
    // it first.
    return s_socket_event;
}
