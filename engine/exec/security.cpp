// The Security module: random bytes, the cipher list, RSA and block ciphers over the crypto glue of
// the security library, the "sslcertificates" setting and the legacy "encrypt" function.

#include "engine/exec/security.h"

#include <string>

#include "engine/core/mode_hooks.h"
#include "engine/script/exec_context.h"
#include "engine/system/secure_socket.h"
#include "engine/system/security_library.h"
#include "engine/system/sockets.h"

namespace {

// Turns the cipher, random-byte and certificate requests of scripts into calls on the security
// library and the socket layer. The RSA and block commands differ only in the flags and arguments
// they pass to one shared operation per family, which empties "the result", calls the library and
// ends in ReportCipher. The certificate setting is a single string shared by the whole process:
// the setter writes it, and both the script getter and the socket layer read it.
std::string s_ssl_certificates;

// Catches and drops the pending error before setting the status, so that no stale error is left
// for a later ZtErrorCatch to pick up.
void Stop(ZtExecContext& context)
{
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    context.SetStatus(kZtExecStatusError);
}

// The answer of a cipher: the result into "it", else the error text into "the result"; a failure
// without a text (memory, a key size no cipher takes) stops the script.
void ReportCipher(ZtExecContext& context, bool done, ZtDataRef result, ZtStringRef error)
{
    // Success is tested first, so an error text that comes along with a successful result is
    // dropped.
    if (done)
        context.SetItToValue(result);
    else if (error != nullptr)
        context.SetTheResultToValue(error);
    else
        Stop(context);
    // Both references end here on every path, so a caller must not use or release them after the
    // call.
    ZtValueRelease(result);
    ZtValueRelease(error);
}

} // namespace

void ZtSecurityEvalRandomBytes(ZtExecContext& context, uint32_t count, ZtDataRef& r_result)
{
    r_result = nullptr;
    // Without the library the script gets a thrown error and r_result stays null, unlike the
    // failed draw below.
    if (!ZtSecurityInitialize()) {
        context.Throw(720);
        return;
    }
    if (!ZtSRandomData(count, r_result)) {
        ZtErrorRef error = nullptr;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        // A failed draw does not stop the script. The answer becomes the shared empty data,
        // retained so that the caller can release it like any other result, and the error text
        // goes into "the result".
        r_result = static_cast<ZtDataRef>(ZtRetain(kZtEmptyData));
        context.SetTheResultToCString("error: could not get random bytes");
        return;
    }
    context.SetTheResultToEmpty();
}

void ZtSecurityEvalCipherNames(ZtExecContext& context, ZtStringRef& r_result)
{
    r_result = nullptr;
    ZtStringRef list = nullptr, error = nullptr;
    // Success without a list counts as failure too. A list that comes with an error text does not:
    // both are passed on, the text through "the result".
    if (!ZtSecurityListCipherNames(list, error) || list == nullptr) {
        ZtValueRelease(list);
        ZtValueRelease(error);
        Stop(context);
        return;
    }
    if (error != nullptr)
        context.SetTheResultToValue(error);
    else
        context.SetTheResultToEmpty();
    ZtValueRelease(error);
    // The reference moves to the caller, so list is not released here.
    r_result = list;
}

void ZtSecurityEvalEncrypt(ZtExecContext& context, ZtStringRef text, ZtStringRef& r_result)
{
    r_result = nullptr;
    // Whether the function exists at all is the build mode's to say.
    if (!ZtModeQueryFunctionHook(text)) context.SetStatus(kZtExecStatusError);
}

void ZtSecurityExecRsaOperation(ZtExecContext& context, bool decrypt, ZtStringRef data, bool key_is_public,
                                ZtStringRef key, ZtStringRef passphrase)
{
    context.SetTheResultToEmpty();
    ZtDataRef result = nullptr;
    ZtStringRef error = nullptr;
    bool memory_failure = false;
    // ZtSecurityRsaString takes an encrypt flag, hence the inverted decrypt; ZtSecurityCipher
    // below takes decrypt as it is.
    bool done =
        ZtSecurityRsaString(!decrypt, key_is_public, data, key, passphrase, result, error, memory_failure);
    ReportCipher(context, done, result, error);
}

void ZtSecurityExecBlockCipherOperation(ZtExecContext& context, bool decrypt, ZtNameRef cipher,
                                        ZtStringRef data, ZtStringRef key_or_password, bool is_password,
                                        ZtStringRef salt, ZtStringRef iv, uint32_t bits)
{
    context.SetTheResultToEmpty();
    ZtDataRef result = nullptr;
    ZtStringRef error = nullptr;
    bool memory_failure = false;
    // Key and password share one parameter, and is_password tells the library which of them it
    // holds.
    bool done = ZtSecurityCipher(decrypt, cipher, data, key_or_password, is_password, salt, iv, bits, result,
                                 error, memory_failure);
    ReportCipher(context, done, result, error);
}

void ZtSecurityExecRsaEncrypt(ZtExecContext& context, ZtStringRef data, bool key_is_public, ZtStringRef key,
                              ZtStringRef passphrase)
{
    ZtSecurityExecRsaOperation(context, false, data, key_is_public, key, passphrase);
}

void ZtSecurityExecRsaDecrypt(ZtExecContext& context, ZtStringRef data, bool key_is_public, ZtStringRef key,
                              ZtStringRef passphrase)
{
    ZtSecurityExecRsaOperation(context, true, data, key_is_public, key, passphrase);
}

void ZtSecurityExecBlockEncryptWithPassword(ZtExecContext& context, ZtStringRef data, ZtNameRef cipher,
                                            ZtStringRef password, ZtStringRef salt, ZtStringRef iv,
                                            uint32_t bits)
{
    // The first flag is decrypt and the later one is_password. Both are plain bools, so swapping
    // them would still compile but would decrypt with a key.
    ZtSecurityExecBlockCipherOperation(context, false, cipher, data, password, true, salt, iv, bits);
}

void ZtSecurityExecBlockDecryptWithPassword(ZtExecContext& context, ZtStringRef data, ZtNameRef cipher,
                                            ZtStringRef password, ZtStringRef salt, ZtStringRef iv,
                                            uint32_t bits)
{
    ZtSecurityExecBlockCipherOperation(context, true, cipher, data, password, true, salt, iv, bits);
}

void ZtSecurityExecBlockEncryptWithKey(ZtExecContext& context, ZtStringRef data, ZtNameRef cipher,
                                       ZtStringRef key, ZtStringRef iv, uint32_t bits)
{
    // A raw key goes with is_password false and no salt, since this command has no salt argument
    // to pass.
    ZtSecurityExecBlockCipherOperation(context, false, cipher, data, key, false, nullptr, iv, bits);
}

void ZtSecurityExecBlockDecryptWithKey(ZtExecContext& context, ZtStringRef data, ZtNameRef cipher,
                                       ZtStringRef key, ZtStringRef iv, uint32_t bits)
{
    ZtSecurityExecBlockCipherOperation(context, true, cipher, data, key, false, nullptr, iv, bits);
}

bool ZtSecurityFirstItem(ZtStringRef line, ZtStringRef& r_item)
{
    uint32_t comma = 0;
    // A line without a comma is copied whole, so a bare cipher name works as well as a line of the
    // list.
    if (!ZtStringFirstIndexOfChar(line, ',', 0, kZtStringOptionCompareExact, comma))
        return ZtStringCopy(line, r_item);
    // The comma's index is also the length of the item: "aes-128-cbc,128" has it at 11, which
    // gives the 11 characters "aes-128-cbc". A line that starts with a comma gives an empty item.
    return ZtStringCopySubstring(line, ZtRange{0, comma}, r_item);
}

void ZtSecurityGetSslCertificates(ZtExecContext& context, ZtStringRef& r_value)
{
    if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(s_ssl_certificates.data()),
                                       uint32_t(s_ssl_certificates.size()), r_value)) {
        r_value = nullptr;
        Stop(context);
    }
}

void ZtSecuritySetSslCertificates(ZtExecContext& context, ZtStringRef value)
{
    char* text = nullptr;
    // A failed conversion returns before the assignment, so the previous setting stays in force.
    if (!ZtStringConvertToCString(value, text)) {
        Stop(context);
        return;
    }
    // The assignment copies the characters up to the first null, which is why the buffer can be
    // freed right after.
    s_ssl_certificates = text;
    ZtMemoryDeallocate(text);
}

// The pointer leads into s_ssl_certificates and may dangle once the setting changes, so a reader
// must use or copy it before then.
const char* ZtSecuritySslCertificates()
{
    return s_ssl_certificates.c_str();
}

void ZtSecurityExecSecureSocket(ZtExecContext& context, ZtNameRef socket, bool verification, ZtNameRef host)
{
    uint16_t index = 0;
    // index is meaningful only after a successful lookup, so g_sockets must not be read before
    // this test.
    if (!ZtIOLookupSocket(socket, index)) {
        context.SetTheResultToCString("socket is not open");
        return;
    }
    // The handshake itself happens in the socket layer, as the socket's events come.
    ZtSocketSecure(g_sockets[index], verification, host);
    // An empty result says that the socket was found and marked, not that the handshake succeeded.
    context.SetTheResultToEmpty();
}
