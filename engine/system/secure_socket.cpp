// Secure sockets: TLS contexts and trusted certificates, the handshakes, TLS reads and writes in
// the socket layer's non-blocking loop, host name verification and the TLS shutdown.

#include "engine/system/secure_socket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/exec/security.h"
#include "engine/system/security_entry_points.h"
#include "engine/system/security_library.h"
#include "engine/system/system.h"

using namespace zt_security;

namespace {

const char kNoLibrary[] = "cannot load SSL library";

// The TLS half was initialised (the security library bound and set up).
bool s_ssl_initialised = false;
// The last certificate error text, taken by the next error text of a socket.
bool s_certificate_error_set = false;
std::string s_certificate_error;

void SetCertificateError(const std::string& text)
{
    s_certificate_error = text;
    s_certificate_error_set = true;
}

char* Duplicate(const std::string& text)
{
    void* block = nullptr;
    if (!ZtMemoryAllocateCopy(text.c_str(), text.size() + 1, block)) return nullptr;
    return static_cast<char*>(block);
}

// The security library may have been finalised and bound again since the TLS half was set up: it
// is initialised first every time (which costs nothing once it is).
bool InitialiseTls()
{
    if (!ZtSecurityInitialize()) return false;
    if (!s_ssl_initialised)
        zt_security::OPENSSL_init_ssl(kInitLoadSslStrings | kInitLoadCryptoStrings, nullptr);
    s_ssl_initialised = true;
    return true;
}

// The host a certificate must name: the verify name, else the socket's own name, cut before its
// port (":") or, without one, before its "|" suffix.
std::string HostOf(ZtSocket* socket)
{
    ZtNameRef source = socket->verify_name != nullptr && !ZtNameIsEmpty(socket->verify_name)
                           ? socket->verify_name
                           : socket->name;
    char* text = nullptr;
    if (!ZtStringConvertToCString(ZtNameGetString(source), text)) return std::string();
    std::string host = text;
    ZtMemoryDeallocate(text);
    size_t cut = host.find(':');
    if (cut == std::string::npos) cut = host.find('|');
    if (cut != std::string::npos) host.resize(cut);
    return host;
}

// A path of "sslcertificates" as an absolute engine path in UTF-8.
bool ResolveLine(const std::string& line, std::string& r_path)
{
    ZtStringRef text = nullptr, resolved = nullptr;
    char* utf8 = nullptr;
    bool ok = ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(line.data()),
                                            uint32_t(line.size()), text) &&
              ZtSystemResolvePath(text, resolved) && ZtStringConvertToUTF8String(resolved, utf8);
    if (ok) r_path = utf8;
    ZtValueRelease(text);
    ZtValueRelease(resolved);
    ZtMemoryDeallocate(utf8);
    return ok;
}

bool EndsWithPem(const std::string& name)
{
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return tail == ".pem";
}

// Loads the ".pem" files of a folder (in any letter case); the first that fails ends the folder.
bool LoadFolder(SslContext* context, const std::string& folder)
{
    std::error_code failure;
    std::filesystem::directory_iterator entries(folder, failure);
    if (failure) return false;
    bool loaded = true;
    for (const auto& entry : entries) {
        std::error_code kind;
        if (entry.is_directory(kind)) continue;
        std::string name = entry.path().filename().string();
        if (!EndsWithPem(name)) continue;
        std::string path = folder + "/" + name;
        if (zt_security::SSL_CTX_load_verify_locations(context, path.c_str(), nullptr) != 1) {
            loaded = false;
            break;
        }
    }
    return loaded;
}

// The lines of "sslcertificates", empty ones left out.
template <typename Visit> bool ForEachCertificateLine(Visit visit)
{
    std::string setting = ZtSecuritySslCertificates();
    size_t start = 0;
    while (start <= setting.size()) {
        size_t end = setting.find('\n', start);
        if (end == std::string::npos) end = setting.size();
        std::string line = setting.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && !visit(line)) return false;
        start = end + 1;
    }
    return true;
}

// Registers the events a TLS answer waits for: read or write, with close, and connect while the
// socket has not connected.
void WaitFor(ZtSocket* socket, int answer)
{
    socket->SetEventMask(answer == kErrorWantWrite ? kZtSocketWantWrite : kZtSocketWantRead);
}

} // namespace

// ---- Contexts and certificates.

bool ZtSecurityLoadCertificates(SslContext* context, ZtStringRef& r_error)
{
    r_error = nullptr;
    std::string setting = ZtSecuritySslCertificates();
    if (!setting.empty()) {
        std::string failed;
        bool ok = ForEachCertificateLine([&](const std::string& line) {
            std::string path;
            std::error_code failure;
            bool loaded = false;
            if (ResolveLine(line, path)) {
                if (std::filesystem::is_regular_file(path, failure))
                    loaded = zt_security::SSL_CTX_load_verify_locations(context, path.c_str(), nullptr) == 1;
                else if (std::filesystem::is_directory(path, failure))
                    loaded = LoadFolder(context, path);
            }
            if (!loaded) failed = path.empty() ? line : path;
            return loaded;
        });
        if (!ok) {
            std::string text = "Error loading CA file and/or directory " + failed;
            if (!ZtStringCreateWithBytes(text.data(), uint32_t(text.size()), kZtStringEncodingUTF8, false,
                                         r_error))
                r_error = nullptr;
            return false;
        }
        return true;
    }
    // The system's trusted roots; the library leaves out certificates that are not valid now when
    // it verifies a chain.
    if (zt_security::SSL_CTX_set_default_verify_paths(context) != 1) {
        if (!ZtStringCreateWithCString("Error loading default CAs", r_error)) r_error = nullptr;
        return false;
    }
    return true;
}

bool ZtSecureCreateContext(ZtSocket* socket)
{
    if (!InitialiseTls()) return false;
    if (socket->tls_context != nullptr) return true;
    SslContext* context = zt_security::SSL_CTX_new(zt_security::TLS_method());
    if (context == nullptr) return false;
    socket->tls_context = context;
    ZtStringRef error = nullptr;
    if (!ZtSecurityLoadCertificates(context, error)) {
        char* text = nullptr;
        if (error != nullptr && ZtStringConvertToUTF8String(error, text)) SetCertificateError(text);
        ZtMemoryDeallocate(text);
        ZtValueRelease(error);
        return false;
    }
    zt_security::SSL_CTX_set_verify(context, socket->verify ? kVerifyPeer : kVerifyNone,
                                    ZtSecureVerifyCallback);
    zt_security::SSL_CTX_set_verify_depth(context, 9);
    return true;
}

bool ZtSecureCreateServerContext(ZtSocket* listener)
{
    if (!InitialiseTls()) {
        ZtSystemSetResultText(kNoLibrary);
        return false;
    }
    SslContext* context = zt_security::SSL_CTX_new(zt_security::TLS_method());
    if (context == nullptr) {
        ZtSystemSetResultText("Out of memory");
        return false;
    }
    bool found = false;
    ForEachCertificateLine([&](const std::string& line) {
        std::string path;
        std::error_code failure;
        if (ResolveLine(line, path) && std::filesystem::is_regular_file(path, failure) &&
            zt_security::SSL_CTX_use_certificate_chain_file(context, path.c_str()) == 1 &&
            zt_security::SSL_CTX_use_PrivateKey_file(context, path.c_str(), kPemFile) == 1 &&
            zt_security::SSL_CTX_check_private_key(context) == 1)
            found = true;
        return !found;
    });
    // Lines that hold no key leave their failures queued.
    zt_security::ERR_clear_error();
    if (!found) {
        zt_security::SSL_CTX_free(context);
        ZtSystemSetResultText("no server certificate and key");
        return false;
    }
    // Clients are not asked for certificates.
    zt_security::SSL_CTX_set_verify(context, kVerifyNone, nullptr);
    listener->tls_context = context;
    return true;
}

void ZtSecureAccepted(ZtSocket* listener, ZtSocket* connection)
{
    if (listener->tls_context == nullptr) return;
    SslContext* context = static_cast<SslContext*>(listener->tls_context);
    if (zt_security::SSL_CTX_up_ref(context) != 1) return;
    connection->tls_context = context;
    connection->secure = true;
    connection->verify = false;
    connection->secure_state = kZtSocketSecureAcceptPending;
}

// ---- Handshakes.

bool ZtSocket::SecureConnectStep()
{
    secure_state &= uint16_t(~kZtSocketSecureConnectPending);
    if (!ZtSecureCreateContext(this)) {
        errno = EPIPE;
        return false;
    }
    Ssl* connection = static_cast<Ssl*>(tls_connection);
    std::string host = HostOf(this);
    if (connection == nullptr) {
        connection = zt_security::SSL_new(static_cast<SslContext*>(tls_context));
        if (connection == nullptr) {
            errno = EPIPE;
            return false;
        }
        tls_connection = connection;
        zt_security::SSL_set_connect_state(connection);
        zt_security::SSL_set_fd(connection, int(handle));
        // The server name goes out whether or not the certificate is checked; an empty one is no
        // name at all (the library refuses it and would queue an error for a later report).
        if (!host.empty())
            zt_security::SSL_ctrl(connection, kCtrlSetHostName, 0, const_cast<char*>(host.c_str()));
    }
    int answer = zt_security::SSL_connect(connection);
    if (answer == 1) {
        if (verify) {
            long code = ZtSecureVerifyPeer(connection, host.c_str());
            if (code != 0) {
                const char* text = zt_security::X509_verify_cert_error_string(code);
                SetCertificateError(text != nullptr ? text : "certificate verification failed");
                errno = EPIPE;
                return false;
            }
        }
        secure_state |= kZtSocketSecureHandshakeDone;
    } else {
        int failure = zt_security::SSL_get_error(connection, answer);
        errno = failure;
        if (failure != kErrorWantRead && failure != kErrorWantWrite) return false;
        secure_state |= kZtSocketSecureConnectPending;
    }
    SetEventMask(kZtSocketWantRead | kZtSocketWantWrite);
    return true;
}

bool ZtSocket::SecureAcceptStep()
{
    secure_state &= uint16_t(~kZtSocketSecureAcceptPending);
    if (tls_context == nullptr || !ZtSecuritySslIsBound()) {
        errno = EPIPE;
        return false;
    }
    Ssl* connection = static_cast<Ssl*>(tls_connection);
    if (connection == nullptr) {
        connection = zt_security::SSL_new(static_cast<SslContext*>(tls_context));
        if (connection == nullptr) {
            errno = EPIPE;
            return false;
        }
        tls_connection = connection;
        zt_security::SSL_set_accept_state(connection);
        zt_security::SSL_set_fd(connection, int(handle));
    }
    int answer = zt_security::SSL_accept(connection);
    if (answer == 1) {
        secure_state |= kZtSocketSecureHandshakeDone;
    } else {
        int failure = zt_security::SSL_get_error(connection, answer);
        errno = failure;
        if (failure != kErrorWantRead && failure != kErrorWantWrite) return false;
        secure_state |= kZtSocketSecureAcceptPending;
    }
    SetEventMask(kZtSocketWantRead | kZtSocketWantWrite);
    return true;
}

// ---- Transfer.

namespace {

// Runs the pending handshake step; false when it failed (errno set).
bool RunPendingStep(ZtSocket* socket)
{
    if ((socket->secure_state & kZtSocketSecureConnectPending) != 0) return socket->SecureConnectStep();
    if ((socket->secure_state & kZtSocketSecureAcceptPending) != 0) return socket->SecureAcceptStep();
    return true;
}

constexpr uint16_t kHandshakePending = kZtSocketSecureConnectPending | kZtSocketSecureAcceptPending;

} // namespace

int32_t ZtSocketSend(ZtSocket* socket, const char* bytes, uint32_t length, bool secure)
{
    if (!secure) return send(socket->handle, bytes, int(length), 0);
    socket->secure_state &= uint16_t(~kZtSocketSecureWriteWaits);
    if ((socket->secure_state & (kHandshakePending | kZtSocketSecureReadWaits)) != 0) {
        bool handshake = (socket->secure_state & kHandshakePending) != 0;
        errno = handshake && !RunPendingStep(socket) ? EPIPE : EAGAIN;
        return -1;
    }
    Ssl* connection = static_cast<Ssl*>(socket->tls_connection);
    if (connection == nullptr) return 0;
    int sent = zt_security::SSL_write(connection, bytes, int(length));
    if (sent > 0) return sent;
    // A write of nothing is a failure of the session, not progress.
    int failure = zt_security::SSL_get_error(connection, sent);
    if (failure == kErrorWantRead || failure == kErrorWantWrite) {
        WaitFor(socket, failure);
        socket->secure_state |= kZtSocketSecureWriteWaits;
        errno = EAGAIN;
    } else {
        errno = EPIPE;
    }
    return -1;
}

int32_t ZtSocketReceive(ZtSocket* socket, char* buffer, uint32_t size, bool secure)
{
    if (!secure) return recv(socket->handle, buffer, int(size), 0);
    socket->secure_state &= uint16_t(~kZtSocketSecureReadWaits);
    if ((socket->secure_state & (kHandshakePending | kZtSocketSecureWriteWaits)) != 0) {
        bool stepped = RunPendingStep(socket);
        if (stepped) errno = EAGAIN;
        return -1;
    }
    Ssl* connection = static_cast<Ssl*>(socket->tls_connection);
    if (connection == nullptr) return 0;
    int received = zt_security::SSL_read(connection, buffer, int(size));
    if (received >= 0) return received;
    int failure = zt_security::SSL_get_error(connection, received);
    errno = failure;
    if (failure == kErrorWantRead || failure == kErrorWantWrite) {
        WaitFor(socket, failure);
        socket->secure_state |= kZtSocketSecureReadWaits;
        errno = EAGAIN;
    }
    return -1;
}

char* ZtSocketSecureErrorText(ZtSocket*)
{
    if (!s_ssl_initialised || !ZtSecuritySslIsBound()) return Duplicate(kNoLibrary);
    if (s_certificate_error_set) {
        char* text = Duplicate(s_certificate_error);
        s_certificate_error.clear();
        s_certificate_error_set = false;
        return text;
    }
    unsigned long code = zt_security::ERR_get_error();
    if (code == 0) return nullptr;
    char text[256];
    zt_security::ERR_error_string_n(code, text, sizeof text);
    return Duplicate(text);
}

// ---- Verification.

int ZtSecureVerifyCallback(int preverify_ok, CertificateStoreContext* store)
{
    if (preverify_ok != 0) return preverify_ok;
    Certificate* certificate = zt_security::X509_STORE_CTX_get_current_cert(store);
    int depth = zt_security::X509_STORE_CTX_get_error_depth(store);
    int code = zt_security::X509_STORE_CTX_get_error(store);
    char issuer[256] = "", subject[256] = "";
    if (certificate != nullptr) {
        zt_security::X509_NAME_oneline(zt_security::X509_get_issuer_name(certificate), issuer, sizeof issuer);
        zt_security::X509_NAME_oneline(zt_security::X509_get_subject_name(certificate), subject,
                                       sizeof subject);
    }
    const char* reason = zt_security::X509_verify_cert_error_string(code);
    char text[1024];
    std::snprintf(text, sizeof text,
                  "-Error with certificate at depth: %i\n  issuer   = %s\n  subject  = %s\n  err %i:%s\n",
                  depth, issuer, subject, code, reason != nullptr ? reason : "");
    SetCertificateError(text);
    return 0;
}

long ZtSecureVerifyPeer(Ssl* connection, const char* host)
{
    Certificate* certificate = zt_security::SSL_get1_peer_certificate(connection);
    if (certificate == nullptr || host == nullptr || host[0] == '\0') {
        if (certificate != nullptr) zt_security::X509_free(certificate);
        return kVerifyApplicationFailure;
    }
    bool matched = false;
    int index = -1;
    for (;;) {
        Stack* names = static_cast<Stack*>(
            zt_security::X509_get_ext_d2i(certificate, kNidSubjectAltName, nullptr, &index));
        if (names == nullptr) break;
        int count = zt_security::OPENSSL_sk_num(names);
        for (int i = 0; i < count && !matched; ++i) {
            const GeneralName* name =
                static_cast<const GeneralName*>(zt_security::OPENSSL_sk_value(names, i));
            int type = -1;
            const Asn1String* value =
                static_cast<const Asn1String*>(zt_security::GENERAL_NAME_get0_value(name, &type));
            if (type != kGeneralNameDns || value == nullptr) continue;
            const unsigned char* bytes = zt_security::ASN1_STRING_get0_data(value);
            int length = zt_security::ASN1_STRING_length(value);
            if (bytes == nullptr || length <= 0) continue;
            // A name with a NUL inside cannot name the host.
            std::string text(reinterpret_cast<const char*>(bytes), size_t(length));
            if (text.find('\0') == std::string::npos) matched = ZtSecureMatchName(text.c_str(), host);
        }
        zt_security::GENERAL_NAMES_free(names);
        if (matched || index < 0) break;
    }
    if (!matched) {
        char common[256] = "";
        int length = zt_security::X509_NAME_get_text_by_NID(zt_security::X509_get_subject_name(certificate),
                                                            kNidCommonName, common, sizeof common);
        // As with the alternative names, a common name with a NUL inside cannot name the host.
        matched = length > 0 && std::strlen(common) == size_t(length) && ZtSecureMatchName(common, host);
    }
    zt_security::X509_free(certificate);
    if (!matched) return kVerifyApplicationFailure;
    return zt_security::SSL_get_verify_result(connection);
}

// A certificate name may carry one star in a label; a label with more matches nothing. So the
// pattern is a prefix, at most one star and a suffix, and is matched in one pass over the text
// (a hostile peer's name of many stars cannot make the match take exponential time).
bool ZtSecureMatchPattern(const char* pattern, const char* pattern_end, const char* text,
                          const char* text_end)
{
    size_t pattern_length = size_t(pattern_end - pattern), text_length = size_t(text_end - text);
    const char* star = static_cast<const char*>(std::memchr(pattern, '*', pattern_length));
    if (star == nullptr)
        return pattern_length == text_length && std::memcmp(pattern, text, pattern_length) == 0;
    if (std::memchr(star + 1, '*', size_t(pattern_end - star - 1)) != nullptr) return false;
    size_t prefix = size_t(star - pattern), suffix = size_t(pattern_end - star - 1);
    return prefix + suffix <= text_length && std::memcmp(pattern, text, prefix) == 0 &&
           std::memcmp(star + 1, text_end - suffix, suffix) == 0;
}

namespace {

// The end of the label that starts at `at`: just after its ".", or the end of the name.
const char* LabelEnd(const char* at)
{
    while (*at != '\0' && *at != '.')
        ++at;
    return *at == '.' ? at + 1 : at;
}

} // namespace

bool ZtSecureMatchName(const char* pattern, const char* host)
{
    while (*pattern != '\0' && *host != '\0') {
        const char* pattern_end = LabelEnd(pattern);
        const char* host_end = LabelEnd(host);
        const char* p = pattern;
        const char* h = host;
        while (p < pattern_end && h < host_end && *p == *h) {
            ++p;
            ++h;
        }
        if (p == pattern_end) {
            if (h != host_end) return false;
        } else {
            // A star that ends the pattern's label takes the rest of the host's; otherwise what
            // follows it must match a tail of the host's label.
            if (*p != '*' || !ZtSecureMatchPattern(p, pattern_end, h, host_end)) return false;
        }
        pattern = pattern_end;
        host = host_end;
    }
    return *pattern == '\0' && *host == '\0';
}

// ---- Securing and shutting down.

void ZtSocketSecure(ZtSocket* socket, bool verify, ZtNameRef verify_name)
{
    if (socket->secure) return;
    socket->secure_state |= kZtSocketSecureConnectPending;
    socket->secure = true;
    socket->verify = verify;
    if (verify && verify_name != nullptr) {
        ZtValueRelease(socket->verify_name);
        socket->verify_name = ZtRetain(verify_name);
    }
}

void ZtSecureShutdown(ZtSocket* socket)
{
    if (socket->tls_context == nullptr && socket->tls_connection == nullptr) return;
    // Without the library nothing can be freed through it; the handles are only forgotten.
    if (ZtSecuritySslIsBound()) {
        Ssl* connection = static_cast<Ssl*>(socket->tls_connection);
        if (connection != nullptr) {
            if ((socket->secure_state & kZtSocketSecureHandshakeDone) != 0)
                zt_security::SSL_shutdown(connection);
            else
                zt_security::SSL_clear(connection);
            zt_security::SSL_free(connection);
        }
        if (socket->tls_context != nullptr)
            zt_security::SSL_CTX_free(static_cast<SslContext*>(socket->tls_context));
    }
    socket->tls_connection = nullptr;
    socket->tls_context = nullptr;
    socket->secure_state = 0;
}
