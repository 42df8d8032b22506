// Secure sockets over loopback, driven by scripts: a secure listener and a secure client exchanging
// data both ways, the peer's certificate and host name refused when verification is on, the
// certificate setting's errors, and the text of a missing security library; then the host name
// matching of certificate names with wildcards. Every wait is bounded.

#include "engine/system/secure_socket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/security.h"
#include "engine/script/exec_context.h"
#include "engine/system/security_library.h"
#include "engine/system/system.h"
#include "tests/support/script_run_fixture.h"
#include "tests/support/test_paths.h"

namespace {

// A port that nothing listens on right now: bound to port 0 and let go.
uint16_t FreePort()
{
    SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(0x7f000001u);
    int length = sizeof address;
    bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(probe);
    return ntohs(address.sin_port);
}

std::string Replace(std::string text, const std::string& key, const std::string& value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

class SecureSocketTest : public ZtScriptRunTest
{
protected:
    void SetUp() override
    {
        ZtScriptRunTest::SetUp();
        ASSERT_TRUE(ZtEngineCreateNames());
        m_saved_screen = g_screen;
        g_screen = &m_screen;
        m_port = std::to_string(FreePort());
        m_fixtures = ZtTestSourcePath("engine/system/fixtures/tls");
    }
    void TearDown() override
    {
        ZtSocketsDestroyAll();
        m_screen.CancelMessages(&m_object, nullptr, nullptr);
        ZtExecContext context;
        ZtSecuritySetSslCertificates(context, ZtSTR(""));
        ZtSecuritySetLibraryFiles(nullptr, nullptr);
        g_screen = m_saved_screen;
        ZtEngineReleaseNames();
        ZtScriptRunTest::TearDown();
    }

    // Runs the script with "PORT" and "FIXTURES" replaced; the status.
    uint32_t RunScript(const std::string& body, const std::string& more = "")
    {
        auto fill = [&](std::string text) {
            return Replace(Replace(text, "PORT", m_port), "FIXTURES", m_fixtures);
        };
        uint32_t status = Run(fill(body), fill(more));
        if (status == 100) ADD_FAILURE() << ZtTestErrorText(ZtParseErrors);
        return status;
    }

    // Runs the event loop until the log has `lines` lines or ten seconds pass; the log.
    std::vector<std::string> WaitForLog(size_t lines, double seconds = 10.0)
    {
        double end = ZtSystemGetCurrentTime() + seconds;
        while (ZtTestLoggedValues().size() < lines && ZtSystemGetCurrentTime() < end)
            m_screen.Wait(0.05, true, true);
        return ZtTestLoggedValues();
    }

    ZtScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
    std::string m_port;
    std::string m_fixtures;
};

// The server's side: it reads a line and answers it.
const char kServer[] = "on incoming pName\n"
                       "  read from socket pName until return\n"
                       "  write \"pong:\" & it to socket pName\n"
                       "end incoming\n"
                       "on got pName, pData\n"
                       "  put \"got:\" & pData & cr after $log\n"
                       "end got\n";

TEST_F(SecureSocketTest, AListenerAndAClientTalkThroughTls)
{
    // The client trusts the listener's own certificate and checks the name "localhost"; with
    // verification off, an untrusting client still talks.
    const struct
    {
        const char* client_certificates;
        const char* open;
    } kCases[] = {
        {"FIXTURES/server.pem", "open secure socket to \"localhost:PORT\""},
        // The host to verify is cut before a port, or without one before a "|".
        {"FIXTURES/server.pem", "open secure socket to \"localhost:PORT|second\" with verification for host "
                                "\"localhost:PORT\""},
        {"FIXTURES/server.pem", "open secure socket to \"localhost:PORT|second\" with verification for host "
                                "\"localhost|tag\""},
        {"FIXTURES/other_ca.pem", "open secure socket to \"localhost:PORT\" without verification"},
        // A folder of certificates: its ".pem" files (in any letter case) are trusted, others left out.
        {"FIXTURES/trusted", "open secure socket to \"localhost:PORT\""},
        // A plain socket secured by the script: its next write starts the handshake.
        {"FIXTURES/server.pem", "open socket to \"localhost:PORT\"\nsecure socket \"localhost:PORT\""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.open);
        std::string name = std::string(c.open).find("|second") != std::string::npos ? "localhost:PORT|second"
                                                                                    : "localhost:PORT";
        ZtTestLogScope log;
        ASSERT_EQ(RunScript(std::string("set the sslcertificates to \"FIXTURES/server.pem\"\n"
                                        "accept secure connections on port PORT with message \"incoming\"\n"
                                        "put \"listen:\" & the result & cr after $log\n"
                                        "set the sslcertificates to \"") +
                                c.client_certificates + "\"\n" + c.open +
                                "\n"
                                "write \"ping\" & return to socket \"" +
                                name +
                                "\"\n"
                                "put \"wrote:\" & the result & cr after $log\n"
                                "read from socket \"" +
                                name + "\" for 9 with message \"got\"",
                            kServer),
                  1u);
        EXPECT_EQ(WaitForLog(3), (std::vector<std::string>{"listen:", "wrote:", "got:pong:ping"}));
        // Both ends went through the handshake.
        uint32_t secured = 0;
        for (uint16_t i = 0; i < g_socketCount; ++i)
            if (g_sockets[i]->tls_connection != nullptr &&
                (g_sockets[i]->secure_state & kZtSocketSecureHandshakeDone) != 0)
                ++secured;
        EXPECT_EQ(secured, 2u);
        ZtSocketsDestroyAll();
        m_screen.CancelMessages(&m_object, nullptr, nullptr);
        m_port = std::to_string(FreePort());
    }
}

TEST_F(SecureSocketTest, VerificationRefusesAWrongHostOrAnUntrustedCertificate)
{
    const struct
    {
        const char* server_certificates;
        const char* client_certificates;
        const char* open;
        const char* result;
    } kCases[] = {
        {"FIXTURES/server.pem", "FIXTURES/server.pem",
         "open secure socket to \"localhost:PORT\" with verification for host \"wrong.example\"",
         "application verification failure"},
        {"FIXTURES/server.pem", "FIXTURES/other_ca.pem", "open secure socket to \"localhost:PORT\"",
         "-Error with certificate at depth: 0\n  issuer   = /CN=localhost\n  subject  = /CN=localhost\n"},
        {"FIXTURES/server.pem", "FIXTURES/nothing-here.pem", "open secure socket to \"localhost:PORT\"",
         "Error loading CA file and/or directory FIXTURES/nothing-here.pem"},
        // A trusted certificate whose common name is "localhost", a NUL and more does not name
        // "localhost".
        {"FIXTURES/nul_in_name.pem", "FIXTURES/nul_in_name.pem", "open secure socket to \"localhost:PORT\"",
         "application verification failure"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.result);
        ZtTestLogScope log;
        ASSERT_EQ(RunScript(std::string("set the sslcertificates to \"") + c.server_certificates +
                                "\"\n"
                                "accept secure connections on port PORT with message \"incoming\"\n"
                                "set the sslcertificates to \"" +
                                c.client_certificates + "\"\n" + c.open +
                                "\n"
                                "write \"ping\" & return to socket \"localhost:PORT\"\n"
                                "put the result & cr after $log\n",
                            kServer),
                  1u);
        std::vector<std::string> logged = ZtTestLoggedValues();
        std::string expected = Replace(c.result, "FIXTURES", m_fixtures);
        ASSERT_FALSE(logged.empty());
        std::string all;
        for (const std::string& line : logged)
            all += line + "\n";
        EXPECT_EQ(all.substr(0, expected.size()), expected);
        ZtSocketsDestroyAll();
        m_screen.CancelMessages(&m_object, nullptr, nullptr);
        m_port = std::to_string(FreePort());
    }
}

TEST_F(SecureSocketTest, WithoutTheLibraryOrAServerKeySecureSocketsReportIt)
{
    // A listener needs a certificate with its key among the certificate files.
    ASSERT_EQ(RunScript("set the sslcertificates to \"FIXTURES/other_ca.pem\"\n"
                        "accept secure connections on port PORT with message \"incoming\"\n"
                        "put the result & cr after $log\n"),
              1u);
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"no server certificate and key"}));

    ZtSecuritySetLibraryFiles("libzt-no-such-security.so", "libzt-no-such-security.so");
    ZtTestLogScope log;
    ASSERT_EQ(RunScript("accept secure connections on port PORT with message \"incoming\"\n"
                        "put the result & cr after $log\n"
                        "accept connections on port PORT with message \"incoming\"\n"
                        "open secure socket to \"127.0.0.1:PORT\"\n"
                        "write \"ping\" to socket \"127.0.0.1:PORT\"\n"
                        "put the result & cr after $log\n"),
              1u);
    EXPECT_EQ(ZtTestLoggedValues(),
              (std::vector<std::string>{"cannot load SSL library", "cannot load SSL library"}));
}

TEST(SecureMatchNameTest, CertificateNamesMatchHostsLabelByLabel)
{
    const struct
    {
        const char* pattern;
        const char* host;
        bool match;
    } kCases[] = {
        {"localhost", "localhost", true},
        {"www.example.com", "www.example.com", true},
        {"www.example.com", "www.example.co", false},
        {"www.example.co", "www.example.com", false},
        // Letter case counts.
        {"www.example.com", "WWW.example.com", false},
        // A lone star is one label more, not two, and not none.
        {"*.example.com", "www.example.com", true},
        {"*.example.com", "a.b.example.com", false},
        {"*.example.com", "example.com", false},
        // A star inside a label matches a run of the host's label.
        {"w*.example.com", "www.example.com", true},
        {"w*.example.com", "mail.example.com", false},
        {"*w.example.com", "www.example.com", true},
        {"f*o.example.com", "foo.example.com", true},
        {"f*o.example.com", "fob.example.com", false},
        {"www.*", "www.example", true},
        {"", "www.example.com", false},
        // One star in a label is all a certificate name may carry: a label with more matches
        // nothing, however the host reads, and a name of many of them is refused in one pass.
        {"a**.example.com", "abc.example.com", false},
        {"*a*.example.com", "bab.example.com", false},
        {"w*.*.com", "www.example.com", true},
        {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b",
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac",
         false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ZtSecureMatchName(c.pattern, c.host), c.match) << c.pattern << " ~ " << c.host;
}

} // namespace
