// The Network module of the exec library: the socket statements and functions, host name and
// address queries, the network global properties, proxy settings and the URL operations. The engine
// reads and writes only local URLs itself; every other URL operation becomes a message to the
// running handler's object, so that scripts implement the protocols.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtVariableRef;
struct ZtMarkedText;

// The proxy and header settings, stored and returned as they are; the FTP proxy's host and port.
extern ZtStringRef g_httpProxy;
extern ZtStringRef g_httpHeaders;
extern ZtStringRef g_ftpProxyHost;
extern uint16_t g_ftpProxyPort;

// ---- Sockets. The running handler's object becomes the socket's owner.

// Opens a TCP client socket ("host:port|id"). `host` is the name a secure socket's certificate is
// checked against (none for the plain and datagram forms).
void ZtNetworkExecOpenSocket(ZtExecContext& context, ZtNameRef name, ZtNameRef message, ZtNameRef host);
void ZtNetworkExecOpenDatagramSocket(ZtExecContext& context, ZtNameRef name, ZtNameRef message,
                                     ZtNameRef host);
void ZtNetworkExecOpenSecureSocket(ZtExecContext& context, ZtNameRef name, ZtNameRef message, ZtNameRef host,
                                   bool verification);
void ZtNetworkExecCloseSocket(ZtExecContext& context, ZtNameRef name);
void ZtNetworkExecAcceptConnectionsOnPort(ZtExecContext& context, uint32_t port, ZtNameRef message);
void ZtNetworkExecAcceptDatagramConnectionsOnPort(ZtExecContext& context, uint32_t port, ZtNameRef message);
void ZtNetworkExecAcceptSecureConnectionsOnPort(ZtExecContext& context, uint32_t port, ZtNameRef message,
                                                bool verification);
// Reads `count` bytes, or one item, line or word as the unit (a file unit) says.
void ZtNetworkExecReadFromSocketFor(ZtExecContext& context, ZtNameRef name, uint32_t count, uint32_t unit,
                                    ZtNameRef message);
// Reads up to and including the sentinel.
void ZtNetworkExecReadFromSocketUntil(ZtExecContext& context, ZtNameRef name, ZtStringRef sentinel,
                                      ZtNameRef message);
void ZtNetworkExecWriteToSocket(ZtExecContext& context, ZtNameRef name, ZtStringRef data, ZtNameRef message);

// The names of the open sockets, one per line, and the other queries. Results are new references.
void ZtNetworkEvalOpenSockets(ZtExecContext& context, ZtStringRef& r_result);
void ZtNetworkEvalHostAddress(ZtExecContext& context, ZtNameRef socket, ZtStringRef& r_result);
void ZtNetworkEvalPeerAddress(ZtExecContext& context, ZtNameRef socket, ZtStringRef& r_result);
void ZtNetworkEvalHostAddressToName(ZtExecContext& context, ZtStringRef address, ZtStringRef& r_result);
// The addresses of a host name; with a message name the lookup answers later through that message.
void ZtNetworkEvalHostNameToAddress(ZtExecContext& context, ZtStringRef host, ZtNameRef message,
                                    ZtStringRef& r_result);
void ZtNetworkEvalHostName(ZtExecContext& context, ZtStringRef& r_result);
void ZtNetworkEvalDNSServers(ZtExecContext& context, ZtStringRef& r_result);

// ---- Properties.

void ZtNetworkGetSocketTimeout(ZtExecContext& context, double& r_milliseconds);
void ZtNetworkSetSocketTimeout(ZtExecContext& context, double milliseconds);
void ZtNetworkGetDefaultNetworkInterface(ZtExecContext& context, ZtStringRef& r_value);
void ZtNetworkSetDefaultNetworkInterface(ZtExecContext& context, ZtStringRef value);
void ZtNetworkGetAllowDatagramBroadcasts(ZtExecContext& context, bool& r_value);
void ZtNetworkSetAllowDatagramBroadcasts(ZtExecContext& context, bool value);
void ZtNetworkGetHttpProxy(ZtExecContext& context, ZtStringRef& r_value);
void ZtNetworkSetHttpProxy(ZtExecContext& context, ZtStringRef value);
void ZtNetworkGetHttpHeaders(ZtExecContext& context, ZtStringRef& r_value);
void ZtNetworkSetHttpHeaders(ZtExecContext& context, ZtStringRef value);
void ZtNetworkGetFtpProxy(ZtExecContext& context, ZtStringRef& r_value);
void ZtNetworkSetFtpProxy(ZtExecContext& context, ZtStringRef value);
void ZtNetworkGetUrlResponse(ZtExecContext& context, ZtStringRef& r_value);
void ZtNetworkGetNetworkInterfaces(ZtExecContext& context, ZtStringRef& r_value);

// ---- URLs.

void ZtNetworkEvalCachedUrls(ZtExecContext& context, ZtStringRef& r_result);
void ZtNetworkEvalUrlStatus(ZtExecContext& context, ZtStringRef url, ZtStringRef& r_result);
void ZtNetworkExecLoadUrl(ZtExecContext& context, ZtStringRef url, ZtNameRef message);
void ZtNetworkExecUnloadUrl(ZtExecContext& context, ZtStringRef url);
void ZtNetworkExecPostToUrl(ZtExecContext& context, ZtValueRef data, ZtStringRef url);
void ZtNetworkExecDeleteUrl(ZtExecContext& context, ZtStringRef url);
// The content of the URL as text, the value a URL chunk's text parts are marked in; null with the
// context's error when the content does not convert. The caller releases `r_text`.
void ZtNetworkEvalUrl(ZtExecContext& context, ZtStringRef url, ZtStringRef& r_text);
// Puts the value into (7), after (1) or before (4) the URL's content and stores the outcome at the
// URL, "the result" cleared first. With a range of the URL's text (given in `range->text`) the value,
// already text, goes into, after or before [start, finish) of it; without one, into stores the value
// as it is, and after or before join the fetched content and the value: as text when both are
// strings, else as data, so binary content keeps its bytes. Status 0 when that fails.
void ZtNetworkExecPutIntoUrl(ZtExecContext& context, ZtValueRef value, uint32_t preposition, ZtStringRef url,
                             const ZtMarkedText* range);

// Makes the value "the result" and the url result the value of "Zturlresult".
void ZtNetworkExecReturnValueAndUrlResult(ZtExecContext& context, ZtValueRef value, ZtValueRef url_result);
// The same, the url result taken from the variable.
void ZtNetworkExecReturnValueAndUrlResultFromVar(ZtExecContext& context, ZtValueRef value,
                                                 ZtVariableRef* url_result);

// ---- Proxy auto-configuration.

class ZtScriptEnvironment;
// The environment holding the configuration script, kept between uses; none without one.
extern ZtScriptEnvironment* g_proxyScript;

// The proxy for the URL from the configuration script kept, empty without one.
void ZtNetworkEvalHTTPProxyForURL(ZtExecContext& context, ZtStringRef url, ZtStringRef host,
                                  ZtStringRef& r_result);
// Replaces the configuration script with `script` (none when empty), then answers as above.
void ZtNetworkEvalHTTPProxyForURLWithPAC(ZtExecContext& context, ZtStringRef url, ZtStringRef host,
                                         ZtStringRef script, ZtStringRef& r_result);
