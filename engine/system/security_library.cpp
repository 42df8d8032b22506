// The security library glue: binding of the library's two halves by name, its initialisation,
// block ciphers, RSA, the cipher list and error texts.

#include "engine/system/security_library.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/util.h"
#include "engine/system/security_entry_points.h"
#include "engine/system/system.h"

using namespace zt_security;

namespace {

// The library's files on this system. Both halves are looked up in the system's library path.
const char kCryptoFile[] = "libcrypto.so.3";
// The major version is part of the name because the entry lists use names that exist only from
// that version on, such as SSL_get1_peer_certificate.
const char kSslFile[] = "libssl.so.3";

// Copies rather than pointers, so ZtSecuritySetLibraryFiles may be given text that does not
// outlive the call.
std::string s_crypto_file = kCryptoFile;
std::string s_ssl_file = kSslFile;

// Set only after both halves are bound and the library is seeded. It is separate from the module
// handles: ZtSecurityReset clears it while the halves stay bound.
bool s_initialised = false;
// Once set it stays set for the rest of the run; neither ZtSecurityFinalize nor ZtSecurityReset
// touches it.
bool s_random_event_disabled = false;

const char kNotFound[] = "ssl library not found";

// One slot per entry point of each half.
#define ZT_SECURITY_SLOT(result, name, parameters, arguments) result(*name) parameters = nullptr;
// Each member is a function pointer named after its entry point, so `s_crypto.RSA_size` is the
// address that zt_security::RSA_size calls. A default-constructed value has null in every slot,
// which is how Bind and the unbind functions clear a half.
struct CryptoSlots
{
    ZT_SECURITY_CRYPTO_ENTRIES(ZT_SECURITY_SLOT)
};
struct SslSlots
{
    ZT_SECURITY_SSL_ENTRIES(ZT_SECURITY_SLOT)
};
#undef ZT_SECURITY_SLOT

// Calls through these slots are not checked for null. Code must get true from
// ZtSecurityInitialize, or bind the half itself, before it uses a forwarding function.
CryptoSlots s_crypto;
SslSlots s_ssl;
// Non-null exactly while the half is completely bound; Bind stores it last.
void* s_crypto_module = nullptr;
void* s_ssl_module = nullptr;

// Resolves every slot of a half, in the order of its list; any missing name fails the whole half.
template <typename Slots> struct Binder
{
    void* module;
    Slots& slots;
    // Falls to false at the first missing name and never recovers within one binding.
    bool ok = true;
    template <typename Pointer> void Resolve(Pointer& r_slot, const char* name)
    {
        // After a failure no further names are looked up and the remaining slots become null.
        void* address = ok ? ZtUtilResolveSymbol(module, name) : nullptr;
        if (address == nullptr) ok = false;
        // The slot's own type is deduced as `Pointer`, so the untyped address is cast to the
        // signature written in the entry list. Nothing verifies that the library's function really
        // has it.
        r_slot = reinterpret_cast<Pointer>(address);
    }
};

// Shared by both halves. `fill` is given the binder and resolves each name of its list, since the
// macro lists can be expanded only where the half is known.
template <typename Slots, typename Fill>
int Bind(const std::string& file, void*& x_module, Slots& r_slots, Fill fill)
{
    // Makes binding repeatable: a second call neither loads the library again nor changes the
    // slots.
    if (x_module != nullptr) return 0;
    void* module = ZtUtilLoadLibrary(file.c_str());
    if (module == nullptr) return -1;
    Binder<Slots> binder{module, r_slots};
    fill(binder);
    if (!binder.ok) {
        // Slots resolved before the missing name point into the module that is about to be
        // unloaded, so they are all cleared.
        r_slots = Slots();
        ZtUtilUnloadLibrary(module);
        return -1;
    }
    x_module = module;
    return 0;
}

// A new string of C text into `r_text`; null when memory runs out.
void MakeText(const char* text, ZtStringRef& r_text)
{
    if (!ZtStringCreateWithCString(text, r_text)) r_text = nullptr;
}

// `text` followed by " (SSL error: reason)" when the library has an error queued.
void MakeTextWithQueuedError(const char* text, ZtStringRef& r_text)
{
    // Takes the oldest queued error, which normally names the cause; later ones tend to add
    // context. Code 0 means the queue is empty.
    unsigned long code = zt_security::ERR_get_error();
    const char* reason = code != 0 ? zt_security::ERR_reason_error_string(code) : nullptr;
    if (code == 0) {
        // With no text and an empty queue `r_text` stays as the caller set it, so callers null it
        // beforehand.
        if (text != nullptr) MakeText(text, r_text);
        return;
    }
    std::string joined = text != nullptr ? text : "";
    // With the text "error: invalid key" the result reads "error: invalid key (SSL error: ...)".
    // With null text it starts at the space before the bracket.
    joined += " (SSL error: ";
    joined += reason != nullptr ? reason : "unknown";
    joined += ")";
    MakeText(joined.c_str(), r_text);
    // The rest of the queue belongs to the same failure; it must not surface in a later report.
    zt_security::ERR_clear_error();
}

// Native bytes of a string, freed on leaving the scope.
struct NativeBytes
{
    bool Convert(ZtStringRef string)
    {
        // A null string succeeds and leaves `bytes` null with length 0. ZtSecurityCipher relies on
        // this to tell an absent salt from a given one.
        if (string == nullptr) return true;
        ZtNativeChar* chars = nullptr;
        if (!ZtStringConvertToNative(string, chars, length)) return false;
        bytes = reinterpret_cast<uint8_t*>(chars);
        return true;
    }
    ~NativeBytes()
    {
        if (bytes != nullptr) {
            // Keys and passwords do not linger in freed memory.
            std::memset(bytes, 0, length);
            ZtMemoryDeallocate(bytes);
        }
    }
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
};

// A NUL-terminated copy for the library's C-string arguments.
struct CString
{
    bool Convert(ZtStringRef string)
    {
        // Null stays null here too, so an absent pass phrase reaches ZtSecurityLoadKey as null.
        if (string == nullptr) return true;
        return ZtStringConvertToCString(string, text);
    }
    ~CString()
    {
        if (text != nullptr) {
            // Must come before the deallocation, and strlen before the first byte is cleared; both
            // hold because the length is evaluated as an argument.
            std::memset(text, 0, std::strlen(text));
            ZtMemoryDeallocate(text);
        }
    }
    char* text = nullptr;
};

} // namespace

// ---- Forwarding functions: each calls the slot of its name.

#define ZT_SECURITY_FORWARD_CRYPTO(result, name, parameters, arguments)                                      \
    result zt_security::name parameters                                                                      \
    {                                                                                                        \
        return s_crypto.name arguments;                                                                      \
    }
#define ZT_SECURITY_FORWARD_SSL(result, name, parameters, arguments)                                         \
    result zt_security::name parameters                                                                      \
    {                                                                                                        \
        return s_ssl.name arguments;                                                                         \
    }
// Defines every function the header declared. The qualified names put them in zt_security, apart
// from any global function with the library's name.
ZT_SECURITY_CRYPTO_ENTRIES(ZT_SECURITY_FORWARD_CRYPTO)
ZT_SECURITY_SSL_ENTRIES(ZT_SECURITY_FORWARD_SSL)
#undef ZT_SECURITY_FORWARD_CRYPTO
#undef ZT_SECURITY_FORWARD_SSL

// ---- Binding.

int ZtSecurityBindCrypto()
{
    // The lambda names no slots itself: RESOLVE expands to one call per list entry, such as
    // binder.Resolve(binder.slots.RSA_size, "RSA_size"), so slot and symbol name cannot drift
    // apart.
    return Bind(s_crypto_file, s_crypto_module, s_crypto, [](Binder<CryptoSlots>& binder) {
#define ZT_SECURITY_RESOLVE(result, name, parameters, arguments) binder.Resolve(binder.slots.name, #name);
        ZT_SECURITY_CRYPTO_ENTRIES(ZT_SECURITY_RESOLVE)
#undef ZT_SECURITY_RESOLVE
    });
}

int ZtSecurityBindSsl()
{
    return Bind(s_ssl_file, s_ssl_module, s_ssl, [](Binder<SslSlots>& binder) {
#define ZT_SECURITY_RESOLVE(result, name, parameters, arguments) binder.Resolve(binder.slots.name, #name);
        ZT_SECURITY_SSL_ENTRIES(ZT_SECURITY_RESOLVE)
#undef ZT_SECURITY_RESOLVE
    });
}

void ZtSecurityUnbindCrypto()
{
    // The module goes before the slots are cleared, so no call may run in between; the handle must
    // become null or Bind would report the half as still bound.
    if (s_crypto_module != nullptr) ZtUtilUnloadLibrary(s_crypto_module);
    s_crypto_module = nullptr;
    s_crypto = CryptoSlots();
}

void ZtSecurityUnbindSsl()
{
    if (s_ssl_module != nullptr) ZtUtilUnloadLibrary(s_ssl_module);
    s_ssl_module = nullptr;
    s_ssl = SslSlots();
}

bool ZtSecuritySslIsBound()
{
    return s_ssl_module != nullptr;
}

void ZtSecuritySetLibraryFiles(const char* crypto_file, const char* ssl_file)
{
    // Finalize clears the initialised flag so that the next use binds again. It returns early when
    // the flag is already clear, for example after ZtSecurityReset, so both halves are unbound
    // explicitly as well.
    ZtSecurityFinalize();
    ZtSecurityUnbindCrypto();
    ZtSecurityUnbindSsl();
    // Null brings back the system's own file name. Nothing is loaded here; the new names take
    // effect at the next bind.
    s_crypto_file = crypto_file != nullptr ? crypto_file : kCryptoFile;
    s_ssl_file = ssl_file != nullptr ? ssl_file : kSslFile;
}

// ---- Initialisation.

bool ZtSecurityInitialize()
{
    if (s_initialised) return true;
    // Crypto goes first, and stays bound if the TLS half fails. A later call then passes over it
    // at once and tries only the TLS half again, so a failure is not remembered.
    if (ZtSecurityBindCrypto() != 0 || ZtSecurityBindSsl() != 0) return false;
    zt_security::OPENSSL_init_crypto(kInitLoadCryptoStrings | kInitAddAllCiphers | kInitAddAllDigests,
                                     nullptr);
    // The engine's random seed leads the bytes of engine state that stir the library's pool.
    uint8_t state[16] = {};
    // Bytes 0 to 3 hold the seed and 4 to 11 the time; the last four stay zero. RAND_seed adds to
    // the library's pool and does not replace its own entropy.
    uint32_t seed = uint32_t(g_randomSeed);
    std::memcpy(state, &seed, sizeof seed);
    double now = ZtSystemGetCurrentTime();
    std::memcpy(state + 4, &now, sizeof now);
    zt_security::RAND_seed(state, int(sizeof state));
    s_initialised = true;
    return true;
}

void ZtSecurityFinalize()
{
    // Does nothing unless initialisation completed, so halves that were bound directly through the
    // bind functions stay bound.
    if (!s_initialised) return;
    ZtSecurityUnbindCrypto();
    ZtSecurityUnbindSsl();
    s_initialised = false;
}

// Forgets the initialisation without unloading anything. The next ZtSecurityInitialize finds both
// halves bound, then repeats the library initialisation and the seeding.
void ZtSecurityReset()
{
    s_initialised = false;
}

// Returns the code with its text, or 0. A 0 comes with a retained empty string when no error is
// queued, or with the "not found" text when the library cannot be bound.
uint32_t ZtSecurityErrorText(ZtStringRef& r_text)
{
    r_text = nullptr;
    if (!ZtSecurityInitialize()) {
        MakeText(kNotFound, r_text);
        return 0;
    }
    // Removes the error from the queue, so repeated calls report queued errors one by one, oldest
    // first, until 0.
    unsigned long code = zt_security::ERR_get_error();
    if (code == 0) {
        // Retained so that the caller releases the result in the same way whether it is this
        // shared string or a new one.
        r_text = static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
        return 0;
    }
    char text[256];
    // Cuts a longer message to fit and always ends it with a NUL.
    zt_security::ERR_error_string_n(code, text, sizeof text);
    MakeText(text, r_text);
    return uint32_t(code);
}

// ---- Block ciphers.

bool ZtSecurityCipher(bool decrypt, ZtNameRef cipher_name, ZtStringRef data, ZtStringRef key_or_password,
                      bool password_mode, ZtStringRef salt_text, ZtStringRef iv_text, uint32_t key_bits,
                      ZtDataRef& r_result, ZtStringRef& r_error, bool& r_memory_failure)
{
    r_result = nullptr;
    r_error = nullptr;
    r_memory_failure = false;
    if (!ZtSecurityInitialize()) {
        MakeText(kNotFound, r_error);
        return false;
    }
    // 2048 bits are 256 bytes, the size of `key` below. A larger request fails with no error text
    // and no memory flag.
    if (key_bits > 2048) return false;
    CString name;
    NativeBytes input, secret, salt_bytes, iv_bytes;
    if (!name.Convert(ZtNameGetString(cipher_name)) || !input.Convert(data) ||
        !secret.Convert(key_or_password) || !salt_bytes.Convert(salt_text) || !iv_bytes.Convert(iv_text)) {
        r_memory_failure = true;
        return false;
    }
    // Errors left over from earlier library calls would otherwise be reported as the reason for a
    // failure here.
    zt_security::ERR_clear_error();
    const Cipher* cipher = zt_security::EVP_get_cipherbyname(name.text);
    if (cipher == nullptr) {
        MakeText("invalid cipher name", r_error);
        return false;
    }
    CipherContext* context = zt_security::EVP_CIPHER_CTX_new();
    if (context == nullptr) {
        r_memory_failure = true;
        return false;
    }
    int encrypt = decrypt ? 0 : 1;
    // The key holds the longest key the size check lets through (2048 bits), so neither the key
    // derivation nor the cipher reads or writes past it whatever the cipher's key length.
    unsigned char key[256] = {}, iv[16] = {}, salt[8] = {};
    // Selects only the cipher and the direction. The key length can be changed only once a cipher
    // is set, and the key can be given only once its length is final, hence a second
    // EVP_CipherInit_ex further down.
    bool ok = zt_security::EVP_CipherInit_ex(context, cipher, nullptr, nullptr, nullptr, encrypt) == 1;
    // Zero bits keep the cipher's default length; 128 bits ask for 16 bytes. Ciphers with a fixed
    // key length refuse a different one.
    if (ok && key_bits != 0) ok = zt_security::EVP_CIPHER_CTX_set_key_length(context, int(key_bits / 8)) == 1;
    int key_length = ok ? zt_security::EVP_CIPHER_CTX_get_key_length(context) : 0;
    if (ok && (key_length < 0 || key_length > int(sizeof key))) ok = false;
    const uint8_t* in = input.bytes;
    uint32_t in_length = input.length;
    const char* text = nullptr;
    // Password mode derives key and IV from the password and a salt; the other mode takes the
    // given bytes as the key itself.
    if (ok && password_mode) {
        // A given salt is cut to 8 bytes or padded with zeros: "abc" becomes three bytes followed
        // by five zeros.
        if (salt_bytes.bytes != nullptr)
            std::memcpy(salt, salt_bytes.bytes, salt_bytes.length < 8 ? salt_bytes.length : 8);
        else
            zt_security::RAND_bytes(salt, int(sizeof salt));
        // The header is "Salted__" plus 8 salt bytes, 16 in all. From a 48-byte message the salt
        // is bytes 8 to 15 and the remaining 32 bytes are decrypted.
        if (decrypt && in_length >= 16 && std::memcmp(in, "Salted__", 8) == 0) {
            // A salt given by the caller wins over the one in the header, but the header is
            // skipped in both cases.
            if (salt_bytes.bytes == nullptr || salt_bytes.length == 0) std::memcpy(salt, in + 8, 8);
            in += 16;
            in_length -= 16;
        }
        // Fills both `key` and `iv`. It returns the key length, so 0 counts as failure. Digest,
        // round count and salt must stay as they are, or data encrypted earlier no longer
        // decrypts.
        ok = zt_security::EVP_BytesToKey(cipher, zt_security::EVP_md5(), salt, secret.bytes,
                                         int(secret.length), 1, key, iv) > 0;
    } else if (ok) {
        // Raw keys are neither padded nor cut: a 128-bit cipher needs exactly 16 bytes.
        if (secret.length != uint32_t(key_length)) {
            text = "invalid keystring for specified keysize";
            ok = false;
        } else if (key_length > 0) {
            std::memcpy(key, secret.bytes, size_t(key_length));
        }
    }
    // A given IV replaces a derived one. Clearing first keeps leftovers of the derived IV out of
    // the tail when the given one is shorter than 16 bytes; a longer one is cut.
    if (ok && iv_bytes.bytes != nullptr && iv_bytes.length > 0) {
        std::memset(iv, 0, sizeof iv);
        std::memcpy(iv, iv_bytes.bytes, iv_bytes.length < 16 ? iv_bytes.length : 16);
    }
    // The null cipher keeps the one chosen above, along with its adjusted key length.
    if (ok) ok = zt_security::EVP_CipherInit_ex(context, nullptr, nullptr, key, iv, encrypt) == 1;
    uint8_t* output = nullptr;
    int written = 0;
    if (ok) {
        // The 18 covers the 16-byte header and the final NUL, the block size covers the padding.
        // Encrypting 20 bytes with 16-byte blocks allocates 16 + 20 + 18 = 54; header and two
        // blocks fill 48, and the NUL goes to offset 48.
        size_t size = size_t(zt_security::EVP_CIPHER_CTX_get_block_size(context)) + in_length + 18;
        void* block = nullptr;
        if (!ZtMemoryAllocate(size, block)) {
            r_memory_failure = true;
            ok = false;
        } else {
            output = static_cast<uint8_t*>(block);
        }
    }
    // The header goes out unencrypted ahead of the cipher text, because decryption needs the salt
    // before it can derive the key.
    if (ok && password_mode && !decrypt) {
        std::memcpy(output, "Salted__", 8);
        std::memcpy(output + 8, salt, 8);
        written = 16;
    }
    // Empty input skips the update, but the final step still runs: with padding on, a block cipher
    // encrypts nothing into one full block of padding.
    if (ok && in_length > 0) {
        int part = 0;
        ok = zt_security::EVP_CipherUpdate(context, output + written, &part, in, int(in_length)) == 1;
        written += part;
    }
    if (ok) {
        int part = 0;
        // Writes the last padded block when encrypting. When decrypting it checks the padding, so
        // a wrong key or damaged data often shows up only here.
        ok = zt_security::EVP_CipherFinal_ex(context, output + written, &part) == 1;
        written += part;
    }
    zt_security::EVP_CIPHER_CTX_free(context);
    std::memset(key, 0, sizeof key);
    if (ok) {
        // The NUL is not counted in `written` and so is not part of the result.
        output[written] = 0;
        ok = ZtDataCreateWithBytes(output, uint32_t(written), r_result);
        if (!ok) r_memory_failure = true;
    } else if (!r_memory_failure) {
        // Running out of memory is reported by the flag alone. Otherwise a text set above takes
        // precedence over the library's queued reason.
        if (text != nullptr)
            MakeText(text, r_error);
        else
            MakeTextWithQueuedError(nullptr, r_error);
    }
    if (output != nullptr) {
        std::memset(output, 0, size_t(written));
        ZtMemoryDeallocate(output);
    }
    return ok;
}

// ---- RSA.

bool ZtSecurityLoadKey(const char* text, uint32_t length, uint32_t kind, const char* passphrase, Key*& r_key)
{
    r_key = nullptr;
    // Checked before anything is allocated. The crypto half must already be bound, as this
    // function does not initialise the library.
    if (kind != 0 && kind != 2) return false;
    Bio* bio = zt_security::BIO_new_mem_buf(text, int(length));
    if (bio == nullptr) return false;
    // Without a callback the library takes the argument as the pass phrase.
    void* phrase = const_cast<char*>(passphrase != nullptr ? passphrase : "");
    // `phrase` is never null: with neither callback nor argument the library would ask for a pass
    // phrase on the terminal. On success the caller owns the key and frees it with EVP_PKEY_free.
    r_key = kind == 0 ? zt_security::PEM_read_bio_PUBKEY(bio, nullptr, nullptr, phrase)
                      : zt_security::PEM_read_bio_PrivateKey(bio, nullptr, nullptr, phrase);
    zt_security::BIO_free(bio);
    return r_key != nullptr;
}

bool ZtSecurityRsa(bool encrypt, uint32_t key_kind, const uint8_t* data, uint32_t data_length,
                   const char* key_text, uint32_t key_length, const char* passphrase, uint8_t*& r_bytes,
                   uint32_t& r_length, ZtStringRef& r_error, bool& r_memory_failure)
{
    r_bytes = nullptr;
    r_length = 0;
    r_error = nullptr;
    r_memory_failure = false;
    if (!ZtSecurityInitialize()) {
        MakeText("error: ssl library initialization failed", r_error);
        return false;
    }
    zt_security::ERR_clear_error();
    Key* key = nullptr;
    Rsa* rsa = nullptr;
    const char* text = nullptr;
    // The upper limit keeps the length positive when ZtSecurityLoadKey converts it to int.
    if (key_text == nullptr || key_length > 0x7fffffffu ||
        !ZtSecurityLoadKey(key_text, key_length, key_kind, passphrase, key)) {
        text = "error: invalid key";
    } else if ((rsa = zt_security::EVP_PKEY_get1_RSA(key)) == nullptr) {
        text = "error: not an RSA key";
    }
    uint8_t* output = nullptr;
    int size = 0;
    if (text == nullptr) {
        // The size of the modulus in bytes, 256 for a 2048-bit key. One operation never yields
        // more, so it is enough for all four cases.
        size = zt_security::RSA_size(rsa);
        void* block = nullptr;
        if (size <= 0 || !ZtMemoryAllocate(size_t(size), block)) {
            r_memory_failure = true;
        } else {
            output = static_cast<uint8_t*>(block);
        }
    }
    int answer = -1;
    if (output != nullptr) {
        bool private_key = key_kind == 2;
        if (encrypt && data_length >= uint32_t(size - 11)) {
            text = "error: message too large";
        } else if (!encrypt && data_length != uint32_t(size)) {
            // Decryption takes exactly one block: 256 bytes for a 2048-bit key, no more and no
            // fewer.
            text = "error: invalid message size";
        } else {
            int length = int(data_length);
            // Either key works in both directions: what one key of the pair encrypts, the other
            // decrypts. The answer is the number of bytes written, or negative on failure; after
            // decryption it is usually smaller than `size`.
            answer =
                encrypt       ? private_key
                                    ? zt_security::RSA_private_encrypt(length, data, output, rsa, kRsaPkcs1Padding)
                                    : zt_security::RSA_public_encrypt(length, data, output, rsa, kRsaPkcs1Padding)
                      : private_key ? zt_security::RSA_private_decrypt(length, data, output, rsa, kRsaPkcs1Padding)
                              : zt_security::RSA_public_decrypt(length, data, output, rsa, kRsaPkcs1Padding);
            if (answer < 0) text = "error: SSL operation failed";
        }
    }
    // Released on success and failure alike; the key may exist without an RSA part when it is of
    // another kind.
    if (rsa != nullptr) zt_security::RSA_free(rsa);
    if (key != nullptr) zt_security::EVP_PKEY_free(key);
    if (text != nullptr || r_memory_failure) {
        if (text != nullptr) MakeTextWithQueuedError(text, r_error);
        if (output != nullptr) {
            std::memset(output, 0, size_t(size));
            ZtMemoryDeallocate(output);
        }
        return false;
    }
    // From here the caller owns the buffer and releases it with ZtMemoryDeallocate, as
    // ZtSecurityRsaString does.
    r_bytes = output;
    r_length = uint32_t(answer);
    return true;
}

bool ZtSecurityRsaString(bool encrypt, bool public_key, ZtStringRef data, ZtStringRef key,
                         ZtStringRef passphrase, ZtDataRef& r_result, ZtStringRef& r_error,
                         bool& r_memory_failure)
{
    r_result = nullptr;
    r_error = nullptr;
    r_memory_failure = false;
    NativeBytes input, key_bytes;
    CString phrase;
    if (!input.Convert(data) || !key_bytes.Convert(key) || !phrase.Convert(passphrase)) {
        r_memory_failure = true;
        return false;
    }
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    // An error text or memory flag set by the call passes straight through; `bytes` is null then,
    // so nothing needs freeing.
    if (!ZtSecurityRsa(encrypt, public_key ? 0 : 2, input.bytes, input.length,
                       reinterpret_cast<const char*>(key_bytes.bytes), key_bytes.length, phrase.text, bytes,
                       length, r_error, r_memory_failure))
        return false;
    bool ok = ZtDataCreateWithBytes(bytes, length, r_result);
    std::memset(bytes, 0, length);
    ZtMemoryDeallocate(bytes);
    if (!ok) r_memory_failure = true;
    return ok;
}

// ---- The cipher list.

namespace {

// Carries the list and the outcome through the library's walk, whose visitor receives a single
// untyped argument.
struct CipherWalk
{
    ZtListRef list = nullptr;
    bool ok = true;
};

void AddCipher(const ObjectName* entry, void* argument)
{
    CipherWalk* walk = static_cast<CipherWalk*>(argument);
    // The walk cannot be stopped, so after a failed append the remaining entries are passed over.
    if (!walk->ok || entry == nullptr || entry->name == nullptr) return;
    const char* name = entry->name;
    // Keeps only names that start with a lower-case letter. The table holds many ciphers in both
    // spellings, such as "AES-128-CBC" and "aes-128-cbc", and only the second gets a line.
    if (name[0] < 'a' || name[0] > 'z') return;
    const Cipher* cipher = zt_security::EVP_get_cipherbyname(name);
    std::string line = name;
    if (cipher != nullptr) {
        line += ',';
        // The library counts key length in bytes: 16 gives the line "aes-128-cbc,128".
        line += std::to_string(zt_security::EVP_CIPHER_get_key_length(cipher) * 8);
    }
    if (!ZtListAppendNativeChars(walk->list, reinterpret_cast<const ZtNativeChar*>(line.data()),
                                 uint32_t(line.size())))
        walk->ok = false;
}

} // namespace

bool ZtSecurityListCipherNames(ZtStringRef& r_list, ZtStringRef& r_error)
{
    r_list = nullptr;
    r_error = nullptr;
    if (!ZtSecurityInitialize()) {
        // A missing library is not a failure of the call: it answers true with an empty list and
        // the error text. False is left for running out of memory.
        ZtSecurityErrorText(r_error);
        if (r_error == nullptr) return false;
        r_list = static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
        return true;
    }
    CipherWalk walk;
    if (!ZtListCreateMutable('\n', walk.list)) return false;
    zt_security::OBJ_NAME_do_all_sorted(kObjectNameTypeCipher, AddCipher, &walk);
    bool ok = walk.ok && ZtListCopyAsString(walk.list, r_list);
    // The list is released whether or not the copy succeeded.
    ZtValueRelease(walk.list);
    return ok;
}

// ---- Entropy.

void ZtSecurityFeedRandomEvent(uint32_t, uintptr_t, intptr_t)
{
    if (s_random_event_disabled || !ZtModeShouldSeedRandomFromEvents()) return;
    // The library of this system gathers its own entropy and has no entry point that takes window
    // messages, so the forwarder turns itself off on first use.
    s_random_event_disabled = true;
}
