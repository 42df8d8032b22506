// TLS on the sockets of the socket layer: each secure socket's TLS context, the trusted
// certificates (the system's defaults, or the files and folders of "sslcertificates"), the client
// and server handshakes that run from the socket's reads and writes, the peer's host name check
// with wildcards, the error texts and the TLS shutdown. Main thread only.
#pragma once

#include <cstdint>

#include "engine/system/sockets.h"
#include "foundation/include/zt_foundation.h"

namespace zt_security {
struct SslContext;
struct Ssl;
struct CertificateStoreContext;
} // namespace zt_security

// Makes the socket's TLS context when it has none (initialising the library first). False when the
// library is missing or the trusted certificates cannot be loaded (the text is kept for
// ZtSocketSecureErrorText).
bool ZtSecureCreateContext(ZtSocket* socket);
// Loads the trusted certificates into a context; false with the error text.
bool ZtSecurityLoadCertificates(zt_security::SslContext* context, ZtStringRef& r_error);
// Gives a secure listener the server's certificate chain and private key: the first file line of
// "sslcertificates" that holds both. False with "cannot load SSL library" or "no server
// certificate and key" in the result.
bool ZtSecureCreateServerContext(ZtSocket* listener);
// Marks a connection accepted by a secure listener for the server handshake over the listener's
// context.
void ZtSecureAccepted(ZtSocket* listener, ZtSocket* connection);

// The byte transfer, plain or through TLS: the count, or -1 with errno 11 (try again), 32 (broken
// pipe) or the library's error answer.
int32_t ZtSocketSend(ZtSocket* socket, const char* bytes, uint32_t length, bool secure);
int32_t ZtSocketReceive(ZtSocket* socket, char* buffer, uint32_t size, bool secure);

// The text for a TLS failure (ZtMemoryDeallocate), or null when there is none.
char* ZtSocketSecureErrorText(ZtSocket* socket);

// The peer's certificate against the host: 0 when it names the host and its chain verified, else
// the library's verification code (50 for a name that does not match).
long ZtSecureVerifyPeer(zt_security::Ssl* connection, const char* host);
// Host name matching of certificate names, with "*" inside a label.
bool ZtSecureMatchName(const char* pattern, const char* host);
bool ZtSecureMatchPattern(const char* pattern, const char* pattern_end, const char* text,
                          const char* text_end);
// The library's verification callback: explains a rejected certificate in the pending error text.
int ZtSecureVerifyCallback(int preverify_ok, zt_security::CertificateStoreContext* store);

// Secures an open socket once: the client handshake runs from its next read or write. With `verify`
// the peer's certificate is checked against `verify_name` (the socket's own host when empty).
void ZtSocketSecure(ZtSocket* socket, bool verify, ZtNameRef verify_name);
// Ends TLS on the socket and frees its TLS handles.
void ZtSecureShutdown(ZtSocket* socket);
