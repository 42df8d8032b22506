// The double of the crypto glue (see the header).

#include "tests/support/security_glue_double.h"

#include "engine/system/security_library.h"
#include "tests/support/script_test_doubles.h"

// Shared by the functions below for the whole program. Nothing here resets it, so an answer set by
// one test stays in force until a test changes it.
ZtTestSecurityGlue g_ztTestSecurityGlue;

namespace {

std::string Text(ZtStringRef string)
{
    // Keeps a null string apart from an empty one in the recorded call: null reads "(none)", empty
    // leaves nothing between the bars.
    return string != nullptr ? ZtTestUtf8(string) : "(none)";
}

// Picks the answer by precedence: a non-empty result wins and is the one way to return true, then
// a non-empty error, then the number. With result "x" and error "y" both set, the caller gets "x"
// and a null error.
bool Answer(ZtValueRef& r_result, ZtStringRef& r_error, uint32_t& r_error_number)
{
    // All three outputs are reset first, so whichever path is taken, the ones it does not fill are
    // null or 0.
    r_result = nullptr;
    r_error = nullptr;
    r_error_number = 0;
    const ZtTestSecurityGlue& glue = g_ztTestSecurityGlue;
    if (!glue.result.empty()) {
        ZtStringRef result = nullptr;
        if (!ZtStringCreateWithCString(glue.result.c_str(), result)) return false;
        r_result = result;
        return true;
    }
    if (!glue.error.empty()) {
        if (!ZtStringCreateWithCString(glue.error.c_str(), r_error)) r_error = nullptr;
        return false;
    }
    r_error_number = glue.error_number;
    return false;
}

} // namespace

bool ZtSecurityEnsureLibrary()
{
    return g_ztTestSecurityGlue.present;
}

bool ZtSecurityListCiphers(ZtStringRef& r_list, ZtStringRef& r_error)
{
    r_error = nullptr;
    if (!g_ztTestSecurityGlue.present) {
        // The constant is retained so that the caller owns a reference to the list here too, as it
        // does to the created list below. Absence shows in `r_error`, not in the return value,
        // which is true once the error text was created.
        r_list = static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
        return ZtStringCreateWithCString("could not load the security library", r_error);
    }
    return ZtStringCreateWithCString("aes-128-cbc,128\nbf-cbc,128", r_list);
}

bool ZtSecurityRsa(bool decrypt, ZtStringRef data, bool key_is_public, ZtStringRef key, ZtStringRef passphrase,
                   ZtValueRef& r_result, ZtStringRef& r_error, uint32_t& r_error_number)
{
    // Recorded before answering, so a call set up to fail is recorded too. Encrypting "abc" with
    // public key "k" and a null passphrase gives "rsa|encrypt|abc|public|k|(none)".
    g_ztTestSecurityGlue.call = std::string("rsa|") + (decrypt ? "decrypt" : "encrypt") + "|" + Text(data) + "|" +
                                (key_is_public ? "public" : "private") + "|" + Text(key) + "|" + Text(passphrase);
    return Answer(r_result, r_error, r_error_number);
}

bool ZtSecurityBlockCipher(bool decrypt, ZtNameRef cipher, ZtStringRef data, ZtStringRef key_or_password,
                           bool is_password, ZtStringRef salt, ZtStringRef iv, uint32_t bits, ZtValueRef& r_result,
                           ZtStringRef& r_error, uint32_t& r_error_number)
{
    // The word "password" or "key" follows the value it describes, and `bits` comes last in
    // decimal: "block|encrypt|bf-cbc|abc|pw|password|(none)|(none)|128".
    g_ztTestSecurityGlue.call = std::string("block|") + (decrypt ? "decrypt" : "encrypt") + "|" +
                                Text(ZtNameGetString(cipher)) + "|" + Text(data) + "|" + Text(key_or_password) + "|" +
                                (is_password ? "password" : "key") + "|" + Text(salt) + "|" + Text(iv) + "|" +
                                std::to_string(bits);
    return Answer(r_result, r_error, r_error_number);
}
