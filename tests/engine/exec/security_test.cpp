// Security operations over the security library: random bytes and the cipher list with and without
// the library, the reports of the ciphers, the first item of a cipher line and the certificate
// setting; securing open sockets of the socket table.

#include "engine/exec/security.h"

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/secure_socket.h"
#include "engine/system/security_library.h"
#include "engine/system/sockets.h"
#include "tests/engine/exec/exec_test_text.h"
#include "tests/support/script_run_fixture.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Calls the security operations directly with an execution context, or through scripts, and checks
// where each outcome is reported: in the returned value, in the result or as an execution error.
// One case swaps the library's file names for missing ones to see each operation fail. The socket
// cases register unconnected sockets in the shared table and inspect their fields afterwards.
class SecurityTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    }
    void TearDown() override
    {
        // Ends the override of the library files. The test that needs the library sets no names of
        // its own and would fail if the missing ones stayed in force.
        ZtSecuritySetLibraryFiles(nullptr, nullptr);
        ZtExecErrors.Clear();
        delete g_resultVariable;
        g_resultVariable = nullptr;
    }
    std::string Result() { return ZtTestValueText(context, g_resultVariable->GetValueRef()); }

    ZtExecContext context;
};

// Releases the string it reads, so each string can be taken once. Null gives "(null)", which keeps
// it apart from an empty string.
std::string Take(ZtStringRef string)
{
    std::string text = string != nullptr ? ZtTestUtf8(string) : "(null)";
    ZtValueRelease(string);
    return text;
}

// The same missing library is reported in two ways. Random bytes raise execution error 720, while
// the cipher list and the encryption put a message in the result and let the script go on.
TEST_F(SecurityTest, WithoutTheLibraryRandomBytesFailAndNoCiphersAreListed)
{
    ZtSecuritySetLibraryFiles("libzt-no-such-security.so", "libzt-no-such-security.so");
    ZtDataRef bytes = nullptr;
    ZtSecurityEvalRandomBytes(context, 8, bytes);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
    EXPECT_EQ(ZtTestLastErrorCode(), 720u);

    // A new context, because the first one now has the error status.
    ZtExecContext other;
    ZtStringRef ciphers = nullptr;
    ZtSecurityEvalCipherNames(other, ciphers);
    EXPECT_EQ(Take(ciphers), "");
    EXPECT_EQ(Result(), "ssl library not found");

    ZtExecContext block;
    ZtSecurityExecBlockEncryptWithPassword(block, ZtSTR("data"), ZtNAME("aes-128-cbc"), ZtSTR("pw"), nullptr,
                                           nullptr, 0);
    EXPECT_EQ(Result(), "ssl library not found");
    EXPECT_EQ(block.GetStatus(), kZtExecStatusNormal);
}

TEST_F(SecurityTest, WithTheLibraryRandomBytesAndCiphersAnswer)
{
    ZtDataRef bytes = nullptr;
    ZtSecurityEvalRandomBytes(context, 16, bytes);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(ZtDataGetLength(bytes), 16u);
    ZtValueRelease(bytes);
    EXPECT_EQ(Result(), "");
    ZtStringRef ciphers = nullptr, first = nullptr;
    ZtSecurityEvalCipherNames(context, ciphers);
    // The first item is read before the list is passed to Take, which releases it.
    EXPECT_TRUE(ZtSecurityFirstItem(ciphers, first));
    EXPECT_FALSE(Take(first).empty());
    // Line feeds at both ends let the search below match a whole line even when the cipher is the
    // first or last in the list.
    std::string lines = "\n";
    lines += Take(ciphers);
    lines += '\n';
    EXPECT_NE(lines.find("\naes-128-cbc,128\n"), std::string::npos);
    EXPECT_EQ(Result(), "");
}

class SecurityScriptTest : public ZtScriptRunTest
{};

// Encrypts and decrypts with a key and with a password, then provokes three failures. The run as a
// whole still succeeds, because cipher errors go into the result and don't stop the script.
TEST_F(SecurityScriptTest, CiphersPutTheirOutputIntoItAndTheirErrorsIntoTheResult)
{
    // AES works in blocks of 16 bytes, so the five bytes of "hello" are padded to 16. A 128-bit
    // key has 16 characters, so the one ending in X is a character too long. Password encryption
    // starts with the eight characters "Salted__", ahead of the salt. The final message is cut to
    // its first 18 characters, the length of "error: invalid key", so the details after it don't
    // matter.
    ASSERT_EQ(
        Run("encrypt \"hello\" using \"aes-128-cbc\" with key \"0123456789abcdef\" and iv "
            "\"fedcba9876543210\" at 128 bit\n"
            "put the length of it & \":\" & the result & cr after $log\n"
            "decrypt it using \"aes-128-cbc\" with key \"0123456789abcdef\" and iv \"fedcba9876543210\"\n"
            "put it & cr after $log\n"
            "encrypt \"secret\" using \"aes-256-cbc\" with password \"pw\"\n"
            "put char 1 to 8 of it & cr after $log\n"
            "decrypt it using \"aes-256-cbc\" with password \"pw\"\n"
            "put it & cr after $log\n"
            "encrypt \"data\" using \"no-such-cipher\" with key \"k\"\n"
            "put the result & cr after $log\n"
            "encrypt \"data\" using \"aes-128-cbc\" with key \"0123456789abcdefX\"\n"
            "put the result & cr after $log\n"
            "encrypt \"data\" using rsa with public key \"not a key\"\n"
            "put char 1 to 18 of the result & cr after $log\n"),
        1u);
    EXPECT_EQ(ZtTestLoggedValues(),
              (std::vector<std::string>{"16:", "hello", "Salted__", "secret", "invalid cipher name",
                                        "invalid keystring for specified keysize", "error: invalid key"}));
}

TEST_F(SecurityTest, TheCertificateSettingReadsBackWhatWasSet)
{
    // The empty value comes last, so the setting is also left empty for later tests.
    for (const char* value : {"/etc/ssl/certs", ""}) {
        ZtSecuritySetSslCertificates(context, ZtSTR(value));
        ZtStringRef back = nullptr;
        ZtSecurityGetSslCertificates(context, back);
        EXPECT_EQ(Take(back), value);
        EXPECT_STREQ(ZtSecuritySslCertificates(), value);
    }
    ZtStringRef encrypted = nullptr;
    ZtSecurityEvalEncrypt(context, ZtSTR("x"), encrypted);
    EXPECT_EQ(encrypted, nullptr);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
    EXPECT_TRUE(ZtExecErrors.IsEmpty()) << "no build mode offers it; no error entry";
}

// A registered socket of the name over a fresh stream handle, not connected anywhere.
ZtSocket* AddSocket(const char* name)
{
    // A handle that is not connected will do, since the test looks at the marks on the table entry
    // and not at any traffic.
    SOCKET handle = socket(AF_INET, SOCK_STREAM, 0);
    ZtSocket* record =
        new (std::nothrow) ZtSocket(ZtNAME(name), handle, false, false, false, true, nullptr, nullptr);
    return record != nullptr && ZtSocketRegister(record) ? record : nullptr;
}

// Securing a socket here means setting marks on its table entry. A name that is not in the table,
// even one that differs in the port alone, gives a message in the result and no execution error.
TEST_F(SecurityTest, OnlyAnOpenSocketIsMarkedToBeSecured)
{
    const struct
    {
        const char* socket;
        bool verify;
        const char* host;
        const char* result;
        bool marked;
    } kCases[] = {
        {"web:443", true, "example.org", "", true},
        {"web:443", false, "", "", true},
        // Socket names are the same socket in any letter case.
        {"Web:443", true, "example.org", "", true},
        {"web:444", true, "example.org", "socket is not open", false},
        {"closed:1", false, "", "socket is not open", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.socket);
        // Registered first so that it takes slot 0; the check at the end of the round uses it to
        // show that other sockets stay unmarked.
        AddSocket("mail:25");
        ZtSocket* web = AddSocket("web:443");
        ASSERT_NE(web, nullptr);
        ZtExecContext local;
        // A result left by an earlier statement is cleared by success.
        local.SetTheResultToCString("old");
        ZtSecurityExecSecureSocket(local, ZtNAME(c.socket), c.verify, ZtNAME(c.host));
        EXPECT_EQ(Result(), c.result);
        EXPECT_EQ(local.GetStatus(), kZtExecStatusNormal);
        EXPECT_EQ(web->secure, c.marked);
        if (c.marked) {
            EXPECT_EQ(web->verify, c.verify);
            // The host name is kept just when verification was asked for; otherwise the stored
            // name is empty.
            EXPECT_EQ(ZtTestUtf8(ZtNameGetString(web->verify_name)), c.verify ? c.host : "");
            // Securing is done once: a second request changes nothing.
            ZtSecurityExecSecureSocket(local, ZtNAME(c.socket), !c.verify, ZtNAME("other.example"));
            EXPECT_EQ(web->verify, c.verify);
        }
        EXPECT_FALSE(g_sockets[0]->secure);
        // Empties the table so the next round can register the same names again. The pointer in
        // web is no longer valid after this.
        ZtSocketsDestroyAll();
    }
}

} // namespace
