// Host name lookup: forward (name to IPv4 addresses) and reverse (address to name) lookups on
// worker threads of their own, their answers brought back to the main thread through the
// notification queue; the parsing of socket names ("host:port|identifier") with the table of
// service names.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"
#include "platform/win32/include/zt_win32_winsock.h"

// Called on the main thread once per address of the answer, in order, until it returns false; on
// failure once with success false, last true and no address.
typedef bool (*ZtHostLookupCallback)(void* context, bool success, bool last, const sockaddr* address,
                                     uint32_t length);
// Called on the main thread with the name found (null on failure).
typedef void (*ZtAddressLookupCallback)(void* context, bool success, const char* host);

// The lookups started and not yet completed.
extern uint32_t g_pendingLookups;

// Starts a worker thread that runs function(argument). False, with nothing started, when it cannot.
bool ZtThreadStart(void (*function)(void*), void* argument);
// Starts a worker that runs work(context), then posts completion(context) to the main thread.
bool ZtThreadRunWithCompletion(void (*work)(void*), void (*completion)(void*), void* context);

// Forward lookup of an IPv4 host. Non-blocking: true when the worker started, the callback reports
// later. Blocking: waits (without dispatching) and answers the lookup's success, the callback has run.
bool ZtSocketResolveHost(const char* host, const char* service, int socket_type, bool blocking,
                         ZtHostLookupCallback callback, void* context);
// Reverse lookup with name resolution on a worker thread; the same waiting rules.
bool ZtSocketResolveAddress(const sockaddr* address, uint32_t length, bool blocking,
                            ZtAddressLookupCallback callback, void* context);
// With `resolve` the reverse lookup above; without, the numeric form at once on this thread. False
// without a callback.
bool ZtSocketAddressLookup(const sockaddr* address, uint32_t length, bool resolve, bool blocking,
                           ZtAddressLookupCallback callback, void* context);
// The address as text (dotted, or the name found with `resolve`), waiting. The caller releases it.
bool ZtSocketAddressToString(const sockaddr* address, uint32_t length, bool resolve, ZtStringRef& r_text);

// Parses a socket name (the port after ":", a number or a service name, else 80; "|" and what
// follows ignored) into `r_address` and looks the host up: waiting without a callback (the first
// address is kept), else in the background with the callback (the address holds family and port).
// "not a valid port" goes to the result for a port that is neither.
bool ZtSocketResolveHostAndPort(ZtStringRef name, sockaddr_in& r_address, ZtHostLookupCallback callback,
                                void* context);
// The waiting form, keeping the first address.
bool ZtSocketNameToSocketAddress(ZtStringRef name, sockaddr_in& r_address);

// The parts of a socket name: the identifier after the first "|", the host before the first ":"
// that comes before it, the port between them. The caller releases the three strings.
bool ZtNetworkSplitSocketNameParts(ZtStringRef name, ZtStringRef& r_host, ZtStringRef& r_port,
                                   ZtStringRef& r_identifier);
bool ZtNetworkSplitSocketName(ZtStringRef name, ZtStringRef& r_host);

// The TCP port of a service name (exact comparison, the first row of the name); false for none.
bool ZtServicePortLookup(const char* service, uint16_t& r_port);

// The port of a socket name's port text: decimal digits of a value up to 65535, else a service
// name. False for anything else.
bool ZtSocketParsePort(const char* text, uint16_t& r_port);

// Whether the sockets started.
bool ZtSocketsStarted();

// One wait of the socket layer and its lookups: without dispatching, any event ending it. True when
// the engine is to quit (the user aborted).
bool ZtSocketsWaitQuietly(double seconds);
