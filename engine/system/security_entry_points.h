// The entry points of the security library that the engine calls, bound by name at run time. The
// library's own headers are never included (a machine may lack them): its types are opaque here and
// each entry point is called through a forwarding function of its own name in this namespace, so
// nothing of the engine's exported symbol table can stand in for the library's own functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/include/zt_foundation.h"

namespace zt_security {

// Incomplete types for the handles that cross the binding. The engine can only pass their pointers
// on, so a changed layout inside the library cannot break it, while distinct types still let the
// compiler catch a handle given to the wrong entry point. A memory Bio reads its text in place:
// the bytes given to BIO_new_mem_buf must stay valid until BIO_free.
struct Bio;
// Shared description of an algorithm, looked up with EVP_get_cipherbyname. The library owns it, so
// callers do not free it.
struct Cipher;
// State of one encryption or decryption run. Every EVP_CIPHER_CTX_new needs its
// EVP_CIPHER_CTX_free, on failure paths too.
struct CipherContext;
struct Digest;
// Appears only as a parameter of EVP_CipherInit_ex. The cipher code passes null, which leaves the
// choice of implementation to the library.
struct Engine;
// Can hold a key of any algorithm, so a PEM text that loads need not be an RSA key;
// EVP_PKEY_get1_RSA answers null for the others. Released with EVP_PKEY_free.
struct Key;
// EVP_PKEY_get1_RSA adds a reference, so this needs its own RSA_free besides the EVP_PKEY_free of
// the Key it came from.
struct Rsa;
// TLS state of one connection. SSL_new takes a reference on the context, so the context outlives
// the connections made from it.
struct Ssl;
// Reference counted: SSL_CTX_up_ref adds a holder, and each holder calls SSL_CTX_free once.
struct SslContext;
struct SslMethod;
// Untyped container: OPENSSL_sk_value returns void*, and the caller casts by what the stack holds.
// X509_get_ext_d2i with kNidSubjectAltName yields a stack of GeneralName, which GENERAL_NAMES_free
// releases together with its elements.
struct Stack;
// Ownership follows the getter. SSL_get1_peer_certificate hands over a reference that needs
// X509_free; X509_STORE_CTX_get_current_cert only lends one, which must not be freed.
struct Certificate;
// Lent by the certificate it was read from: valid while that certificate lives and not freed
// separately.
struct CertificateName;
// Belongs to one verification run. A VerifyCallback may query it while it runs but must not keep
// the pointer after returning.
struct CertificateStoreContext;
// A tagged value. GENERAL_NAME_get0_value writes the tag through `type`; compare it with
// kGeneralNameDns before treating the returned pointer as an Asn1String, since other tags carry
// other types.
struct GeneralName;
// Bytes with a separate length. Use ASN1_STRING_length with the data: the bytes may contain a NUL,
// where a C-string function would stop early.
struct Asn1String;

// One entry of the library's table of object names, as the name walk hands it over.
struct ObjectName
{
    // The table the entry belongs to. The library fills this structure itself, so the order and
    // types of the four fields must match its own layout; moving one would make `name` read
    // another field's bytes.
    int type;
    // Nonzero when the entry is only another name for an existing one.
    int alias;
    const char* name;
    // For an alias, the name it stands for; otherwise the library's object behind a char pointer,
    // which must not be read as text.
    const char* data;
};

// Called once per entry, in name order. It returns nothing, so a visitor cannot stop the walk and
// has to record a failure in whatever `argument` points to.
typedef void (*ObjectNameVisitor)(const ObjectName* name, void* argument);
// A nonzero answer lets verification go on, 0 ends it with the store's current error. Returning
// `preverify_ok` unchanged keeps the library's own verdict.
typedef int (*VerifyCallback)(int preverify_ok, CertificateStoreContext* store);
// Writes the pass phrase into `buffer`, at most `size` bytes, and returns its length.
// ZtSecurityLoadKey passes null here and hands the phrase over as `argument`.
typedef int (*PasswordCallback)(char* buffer, int size, int writing, void* argument);

// The crypto half: X(result, name, parameters, arguments).
#define ZT_SECURITY_CRYPTO_ENTRIES(X)                                                                        \
    X(int, OPENSSL_init_crypto, (uint64_t options, const void* settings), (options, settings))               \
    X(unsigned long, ERR_get_error, (), ())                                                                  \
    X(void, ERR_error_string_n, (unsigned long code, char* buffer, size_t length), (code, buffer, length))   \
    X(const char*, ERR_reason_error_string, (unsigned long code), (code))                                    \
    X(void, ERR_clear_error, (), ())                                                                         \
    X(void, RAND_seed, (const void* bytes, int count), (bytes, count))                                       \
    X(int, RAND_bytes, (unsigned char* bytes, int count), (bytes, count))                                    \
    X(const Cipher*, EVP_get_cipherbyname, (const char* name), (name))                                       \
    X(CipherContext*, EVP_CIPHER_CTX_new, (), ())                                                            \
    X(void, EVP_CIPHER_CTX_free, (CipherContext * context), (context))                                       \
    X(int, EVP_CipherInit_ex,                                                                                \
      (CipherContext * context, const Cipher* cipher, Engine* engine, const unsigned char* key,              \
       const unsigned char* iv, int encrypt),                                                                \
      (context, cipher, engine, key, iv, encrypt))                                                           \
    X(int, EVP_CipherUpdate,                                                                                 \
      (CipherContext * context, unsigned char* out, int* out_length, const unsigned char* in, int length),   \
      (context, out, out_length, in, length))                                                                \
    X(int, EVP_CipherFinal_ex, (CipherContext * context, unsigned char* out, int* out_length),               \
      (context, out, out_length))                                                                            \
    X(int, EVP_CIPHER_CTX_set_key_length, (CipherContext * context, int length), (context, length))          \
    X(int, EVP_CIPHER_CTX_get_key_length, (const CipherContext* context), (context))                         \
    X(int, EVP_CIPHER_CTX_get_block_size, (const CipherContext* context), (context))                         \
    X(int, EVP_CIPHER_get_key_length, (const Cipher* cipher), (cipher))                                      \
    X(const Digest*, EVP_md5, (), ())                                                                        \
    X(int, EVP_BytesToKey,                                                                                   \
      (const Cipher* cipher, const Digest* digest, const unsigned char* salt, const unsigned char* data,     \
       int length, int count, unsigned char* key, unsigned char* iv),                                        \
      (cipher, digest, salt, data, length, count, key, iv))                                                  \
    X(void, OBJ_NAME_do_all_sorted, (int type, ObjectNameVisitor visitor, void* argument),                   \
      (type, visitor, argument))                                                                             \
    X(Bio*, BIO_new_mem_buf, (const void* bytes, int length), (bytes, length))                               \
    X(int, BIO_free, (Bio * bio), (bio))                                                                     \
    X(Key*, PEM_read_bio_PUBKEY, (Bio * bio, Key * *key, PasswordCallback callback, void* argument),         \
      (bio, key, callback, argument))                                                                        \
    X(Key*, PEM_read_bio_PrivateKey, (Bio * bio, Key * *key, PasswordCallback callback, void* argument),     \
      (bio, key, callback, argument))                                                                        \
    X(void, EVP_PKEY_free, (Key * key), (key))                                                               \
    X(Rsa*, EVP_PKEY_get1_RSA, (Key * key), (key))                                                           \
    X(int, RSA_size, (const Rsa* rsa), (rsa))                                                                \
    X(int, RSA_public_encrypt, (int length, const unsigned char* in, unsigned char* out, Rsa* rsa, int pad), \
      (length, in, out, rsa, pad))                                                                           \
    X(int, RSA_private_encrypt,                                                                              \
      (int length, const unsigned char* in, unsigned char* out, Rsa* rsa, int pad),                          \
      (length, in, out, rsa, pad))                                                                           \
    X(int, RSA_public_decrypt, (int length, const unsigned char* in, unsigned char* out, Rsa* rsa, int pad), \
      (length, in, out, rsa, pad))                                                                           \
    X(int, RSA_private_decrypt,                                                                              \
      (int length, const unsigned char* in, unsigned char* out, Rsa* rsa, int pad),                          \
      (length, in, out, rsa, pad))                                                                           \
    X(void, RSA_free, (Rsa * rsa), (rsa))                                                                    \
    X(void, X509_free, (Certificate * certificate), (certificate))                                           \
    X(CertificateName*, X509_get_subject_name, (const Certificate* certificate), (certificate))              \
    X(CertificateName*, X509_get_issuer_name, (const Certificate* certificate), (certificate))               \
    X(char*, X509_NAME_oneline, (const CertificateName* name, char* buffer, int size), (name, buffer, size)) \
    X(int, X509_NAME_get_text_by_NID, (CertificateName * name, int nid, char* buffer, int length),           \
      (name, nid, buffer, length))                                                                           \
    X(void*, X509_get_ext_d2i, (const Certificate* certificate, int nid, int* critical, int* index),         \
      (certificate, nid, critical, index))                                                                   \
    X(int, X509_STORE_CTX_get_error, (const CertificateStoreContext* store), (store))                        \
    X(int, X509_STORE_CTX_get_error_depth, (const CertificateStoreContext* store), (store))                  \
    X(Certificate*, X509_STORE_CTX_get_current_cert, (const CertificateStoreContext* store), (store))        \
    X(const char*, X509_verify_cert_error_string, (long code), (code))                                       \
    X(void, GENERAL_NAMES_free, (Stack * names), (names))                                                    \
    X(void*, GENERAL_NAME_get0_value, (const GeneralName* name, int* type), (name, type))                    \
    X(int, OPENSSL_sk_num, (const Stack* stack), (stack))                                                    \
    X(void*, OPENSSL_sk_value, (const Stack* stack, int index), (stack, index))                              \
    X(const unsigned char*, ASN1_STRING_get0_data, (const Asn1String* string), (string))                     \
    X(int, ASN1_STRING_length, (const Asn1String* string), (string))

// The TLS half.
#define ZT_SECURITY_SSL_ENTRIES(X)                                                                           \
    X(int, OPENSSL_init_ssl, (uint64_t options, const void* settings), (options, settings))                  \
    X(const SslMethod*, TLS_method, (), ())                                                                  \
    X(SslContext*, SSL_CTX_new, (const SslMethod* method), (method))                                         \
    X(void, SSL_CTX_free, (SslContext * context), (context))                                                 \
    X(int, SSL_CTX_up_ref, (SslContext * context), (context))                                                \
    X(void, SSL_CTX_set_verify, (SslContext * context, int mode, VerifyCallback callback),                   \
      (context, mode, callback))                                                                             \
    X(void, SSL_CTX_set_verify_depth, (SslContext * context, int depth), (context, depth))                   \
    X(int, SSL_CTX_load_verify_locations, (SslContext * context, const char* file, const char* folder),      \
      (context, file, folder))                                                                               \
    X(int, SSL_CTX_set_default_verify_paths, (SslContext * context), (context))                              \
    X(int, SSL_CTX_use_certificate_chain_file, (SslContext * context, const char* file), (context, file))    \
    X(int, SSL_CTX_use_PrivateKey_file, (SslContext * context, const char* file, int type),                  \
      (context, file, type))                                                                                 \
    X(int, SSL_CTX_check_private_key, (const SslContext* context), (context))                                \
    X(Ssl*, SSL_new, (SslContext * context), (context))                                                      \
    X(void, SSL_free, (Ssl * ssl), (ssl))                                                                    \
    X(int, SSL_set_fd, (Ssl * ssl, int fd), (ssl, fd))                                                       \
    X(void, SSL_set_connect_state, (Ssl * ssl), (ssl))                                                       \
    X(void, SSL_set_accept_state, (Ssl * ssl), (ssl))                                                        \
    X(int, SSL_connect, (Ssl * ssl), (ssl))                                                                  \
    X(int, SSL_accept, (Ssl * ssl), (ssl))                                                                   \
    X(int, SSL_read, (Ssl * ssl, void* buffer, int size), (ssl, buffer, size))                               \
    X(int, SSL_write, (Ssl * ssl, const void* bytes, int length), (ssl, bytes, length))                      \
    X(int, SSL_get_error, (const Ssl* ssl, int answer), (ssl, answer))                                       \
    X(int, SSL_shutdown, (Ssl * ssl), (ssl))                                                                 \
    X(int, SSL_clear, (Ssl * ssl), (ssl))                                                                    \
    X(long, SSL_ctrl, (Ssl * ssl, int command, long number, void* pointer), (ssl, command, number, pointer)) \
    X(Certificate*, SSL_get1_peer_certificate, (const Ssl* ssl), (ssl))                                      \
    X(long, SSL_get_verify_result, (const Ssl* ssl), (ssl))

// Turns each list entry into a prototype: X(int, RSA_size, (const Rsa* rsa), (rsa)) becomes "int
// RSA_size(const Rsa* rsa);". The argument list is unused here; the forwarding functions need it
// to pass their parameters on.
#define ZT_SECURITY_DECLARE(result, name, parameters, arguments) result name parameters;
// The same two lists also produce the slots, the forwarding bodies and the lookups by name, so a
// new entry point is one new list line. Its name must be spelled exactly as the library exports
// it, or the whole half fails to bind, and its signature must be right, because no library header
// checks it.
ZT_SECURITY_CRYPTO_ENTRIES(ZT_SECURITY_DECLARE)
ZT_SECURITY_SSL_ENTRIES(ZT_SECURITY_DECLARE)
#undef ZT_SECURITY_DECLARE

// Constants of the library's interface that the engine uses.
constexpr uint64_t kInitLoadCryptoStrings = 0x2;
// Registers the ciphers under their names, which EVP_get_cipherbyname and the cipher list walk
// depend on.
constexpr uint64_t kInitAddAllCiphers = 0x4;
constexpr uint64_t kInitAddAllDigests = 0x8;
// An option of OPENSSL_init_ssl, unlike the three above, which ZtSecurityInitialize gives to
// OPENSSL_init_crypto.
constexpr uint64_t kInitLoadSslStrings = 0x200000;
// Limits OBJ_NAME_do_all_sorted to cipher names, leaving out digests and other kinds in the same
// table.
constexpr int kObjectNameTypeCipher = 2;
// This padding takes at least 11 bytes of each block, so a 256-byte RSA block cannot carry 256
// bytes of message.
constexpr int kRsaPkcs1Padding = 1;
constexpr int kVerifyNone = 0;
// On a client this makes a failed certificate check end the handshake, unless the VerifyCallback
// overrules it.
constexpr int kVerifyPeer = 1;
// SSL_get_error's way of saying "not yet": the same call must be repeated once the socket is
// readable. Even SSL_write can ask for this, during a handshake for example.
constexpr int kErrorWantRead = 2;
// The counterpart for a socket that must become writable first; SSL_read can ask for it too.
constexpr int kErrorWantWrite = 3;
// Command for SSL_ctrl that sets the host name sent in the client's hello. The library offers it
// to C code only as a header macro, so there is no symbol of its own to bind. It has to be set
// before the handshake starts.
constexpr int kCtrlSetHostName = 55;
// File type for SSL_CTX_use_PrivateKey_file.
constexpr int kPemFile = 1;
// The subject's common name, read as text with X509_NAME_get_text_by_NID.
constexpr int kNidCommonName = 13;
// The extension that lists a certificate's alternative names, for X509_get_ext_d2i.
constexpr int kNidSubjectAltName = 85;
constexpr int kGeneralNameDns = 2;
// The verification code the library reserves for the application's own checks; ZtSecureVerifyPeer
// answers it for a host name that does not match.
constexpr long kVerifyApplicationFailure = 50;

} // namespace zt_security

// Binding of the two halves: 0 when every entry point of the half was found, else -1 with nothing
// bound. The file names are the library's own unless a test replaced them.
int ZtSecurityBindCrypto();
// Does not bind the crypto half; ZtSecurityInitialize does that first. A failure here leaves the
// crypto half as it was.
int ZtSecurityBindSsl();
// Sets the half's slots back to null, so none of its forwarding functions may be called until the
// next successful bind. Handles of this half must be freed beforehand, as their free functions go
// with it.
void ZtSecurityUnbindCrypto();
// Harmless when nothing is bound. Free TLS handles first, or check ZtSecuritySslIsBound before
// freeing them later.
void ZtSecurityUnbindSsl();
// Whether the TLS half is bound (a socket's TLS handles may only be freed through it).
bool ZtSecuritySslIsBound();

// Reads a PEM key: kind 0 a public key, 2 a private key (with the pass phrase, empty when null).
bool ZtSecurityLoadKey(const char* text, uint32_t length, uint32_t kind, const char* passphrase,
                       zt_security::Key*& r_key);
