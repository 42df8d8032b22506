// Security operations over a double of the crypto glue: random bytes and the cipher list with and
// without the library, the three reports of the ciphers, the first item of a cipher line and the
// certificate setting; securing open sockets of the socket table.

#include "engine/exec/security.h"

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/engine/exec/exec_test_text.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/security_glue_double.h"
#include "engine/system/sockets.h"

namespace {

class SecurityTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        g_ztTestSecurityGlue = ZtTestSecurityGlue();
    }
    void TearDown() override
    {
        g_ztTestSecurityGlue = ZtTestSecurityGlue();
        ZtExecErrors.Clear();
        delete g_resultVariable;
        g_resultVariable = nullptr;
    }
    std::string Result() { return ZtTestValueText(context, g_resultVariable->GetValueRef()); }

    ZtExecContext context;
};

std::string Take(ZtStringRef string)
{
    std::string text = string != nullptr ? ZtTestUtf8(string) : "(null)";
    ZtValueRelease(string);
    return text;
}

TEST_F(SecurityTest, WithoutTheLibraryRandomBytesFailAndNoCiphersAreListed)
{
    ZtDataRef bytes = nullptr;
    ZtSecurityEvalRandomBytes(context, 8, bytes);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
    EXPECT_EQ(ZtTestLastErrorCode(), 720u);

    ZtExecContext other;
    ZtStringRef ciphers = nullptr;
    ZtSecurityEvalCipherNames(other, ciphers);
    EXPECT_EQ(Take(ciphers), "");
    EXPECT_EQ(Result(), "could not load the security library");
}

TEST_F(SecurityTest, WithTheLibraryRandomBytesAndCiphersAnswer)
{
    g_ztTestSecurityGlue.present = true;
    ZtDataRef bytes = nullptr;
    ZtSecurityEvalRandomBytes(context, 16, bytes);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(ZtDataGetLength(bytes), 16u);
    ZtValueRelease(bytes);
    EXPECT_EQ(Result(), "");
    ZtStringRef ciphers = nullptr, first = nullptr;
    ZtSecurityEvalCipherNames(context, ciphers);
    EXPECT_TRUE(ZtSecurityFirstItem(ciphers, first));
    EXPECT_EQ(Take(first), "aes-128-cbc");
    EXPECT_EQ(Take(ciphers), "aes-128-cbc,128\nbf-cbc,128");
}

TEST_F(SecurityTest, CiphersReportTheirResultTextOrNumber)
{
    g_ztTestSecurityGlue.present = true;
    const struct
    {
        const char* result;
        const char* error;
        uint32_t number;
        const char* the_result;
        uint32_t raised;
    } kCases[] = {
        {"sealed", "", 0, "", 0},
        {"", "bad key", 0, "bad key", 0},
        {"", "", 721, "", 721},
    };
    for (const auto& c : kCases) {
        g_ztTestSecurityGlue.result = c.result;
        g_ztTestSecurityGlue.error = c.error;
        g_ztTestSecurityGlue.error_number = c.number;
        ZtExecErrors.Clear();
        ZtExecContext local;
        ZtSecurityExecRsaDecrypt(local, ZtSTR("data"), true, ZtSTR("key"), nullptr);
        EXPECT_EQ(g_ztTestSecurityGlue.call, "rsa|decrypt|data|public|key|(none)");
        EXPECT_EQ(Result(), c.the_result);
        EXPECT_EQ(ZtTestLastErrorCode(), c.raised);
        ZtSecurityExecBlockEncryptWithKey(local, ZtSTR("data"), ZtNAME("aes-128-cbc"), ZtSTR("k"), nullptr, 128);
        EXPECT_EQ(g_ztTestSecurityGlue.call, "block|encrypt|aes-128-cbc|data|k|key|(none)|(none)|128");
        ZtSecurityExecBlockDecryptWithPassword(local, ZtSTR("d"), ZtNAME("bf-cbc"), ZtSTR("pw"), ZtSTR("salt"),
                                               ZtSTR("iv"), 256);
        EXPECT_EQ(g_ztTestSecurityGlue.call, "block|decrypt|bf-cbc|d|pw|password|salt|iv|256");
    }
}

TEST_F(SecurityTest, TheCertificateSettingReadsBackWhatWasSet)
{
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
    SOCKET handle = socket(AF_INET, SOCK_STREAM, 0);
    ZtSocket* record = new (std::nothrow) ZtSocket(ZtNAME(name), handle, false, false, false, true, nullptr, nullptr);
    return record != nullptr && ZtSocketRegister(record) ? record : nullptr;
}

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
            EXPECT_EQ(ZtTestUtf8(ZtNameGetString(web->verify_name)), c.verify ? c.host : "");
            // Securing is done once: a second request changes nothing.
            ZtSecurityExecSecureSocket(local, ZtNAME(c.socket), !c.verify, ZtNAME("other.example"));
            EXPECT_EQ(web->verify, c.verify);
        }
        EXPECT_FALSE(g_sockets[0]->secure);
        ZtSocketsDestroyAll();
    }
}

} // namespace
