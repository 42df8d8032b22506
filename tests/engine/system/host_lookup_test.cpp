// Host name lookup: the parts of socket names, the service table, names parsed into addresses and
// ports (loopback names only), numeric reverse lookups on the calling thread and lookups answered
// later through the notification queue.

#include "engine/system/host_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/script/variable.h"
#include "engine/system/sockets.h"
#include "engine/system/system.h"
#include "tests/support/script_test_doubles.h"

namespace {

class HostLookupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_saved_screen = g_screen;
        g_screen = &m_screen;
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    }
    void TearDown() override
    {
        delete g_resultVariable;
        g_resultVariable = nullptr;
        g_screen = m_saved_screen;
    }
    std::string Result() { return ZtTestUtf8(static_cast<ZtStringRef>(g_resultVariable->GetValueRef())); }

    ZtScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
};

std::string Dotted(const sockaddr_in& address)
{
    uint32_t value = ntohl(address.sin_addr.s_addr);
    return std::to_string(value >> 24) + "." + std::to_string((value >> 16) & 255) + "." +
           std::to_string((value >> 8) & 255) + "." + std::to_string(value & 255);
}

TEST_F(HostLookupTest, SocketNamesSplitIntoHostPortAndIdentifier)
{
    const struct
    {
        const char* name;
        const char* host;
        const char* port;
        const char* identifier;
    } kCases[] = {
        {"example.org:80|first", "example.org", "80", "first"},
        {"example.org", "example.org", "", ""},
        {"10.0.0.1:http", "10.0.0.1", "http", ""},
        // A colon after the bar belongs to the identifier.
        {"host|id:5", "host", "", "id:5"},
        {"h:1:2", "h", "1:2", ""},
        {"", "", "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ZtStringRef host = nullptr, port = nullptr, identifier = nullptr;
        ZtStringRef name = ZtTestString(c.name);
        ASSERT_TRUE(ZtNetworkSplitSocketNameParts(name, host, port, identifier));
        EXPECT_EQ(ZtTestUtf8(host), c.host);
        EXPECT_EQ(ZtTestUtf8(port), c.port);
        EXPECT_EQ(ZtTestUtf8(identifier), c.identifier);
        ZtValueRelease(host);
        ZtValueRelease(port);
        ZtValueRelease(identifier);
        ZtValueRelease(name);
    }
}

TEST_F(HostLookupTest, ServiceNamesAreExactAndTheFirstRowWins)
{
    const struct
    {
        const char* service;
        bool found;
        uint16_t port;
    } kCases[] = {
        {"http", true, 80}, {"echo", true, 7}, {"mysql", true, 3306}, {"swat", true, 901},
        {"HTTP", false, 0}, {"", false, 0},    {"nosuch", false, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.service);
        uint16_t port = 0;
        EXPECT_EQ(ZtServicePortLookup(c.service, port), c.found);
        EXPECT_EQ(port, c.port);
    }
}

TEST_F(HostLookupTest, NamesParseToAddressAndPort)
{
    const struct
    {
        const char* name;
        bool ok;
        uint16_t port;
        const char* result;
    } kCases[] = {
        {"127.0.0.1:http", true, 80, ""},
        {"127.0.0.1", true, 80, ""},
        {"127.0.0.1:25|mail", true, 25, ""},
        {"localhost:8080", true, 8080, ""},
        {"127.0.0.1:HTTP", false, 0, "not a valid port"},
        // A number beyond 16 bits is refused, not wrapped onto another port.
        {"127.0.0.1:70000", false, 0, "not a valid port"},
        {"127.0.0.1:", false, 0, "not a valid port"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        g_resultVariable->SetValue(kZtEmptyString);
        ZtStringRef name = ZtTestString(c.name);
        sockaddr_in address = {};
        EXPECT_EQ(ZtSocketNameToSocketAddress(name, address), c.ok);
        ZtValueRelease(name);
        EXPECT_EQ(Result(), c.result);
        if (!c.ok) continue;
        EXPECT_EQ(address.sin_family, AF_INET);
        EXPECT_EQ(ntohs(address.sin_port), c.port);
        EXPECT_EQ(Dotted(address), "127.0.0.1");
    }
}

struct Answer
{
    int calls = 0;
    bool success = false;
    std::string text;
};

void KeepAnswer(void* context, bool success, const char* host)
{
    Answer* answer = static_cast<Answer*>(context);
    ++answer->calls;
    answer->success = success;
    answer->text = host != nullptr ? host : "";
}

bool KeepFirst(void* context, bool success, bool, const sockaddr* address, uint32_t)
{
    Answer* answer = static_cast<Answer*>(context);
    ++answer->calls;
    answer->success = success;
    if (address != nullptr) answer->text = Dotted(*reinterpret_cast<const sockaddr_in*>(address));
    return false;
}

TEST_F(HostLookupTest, NumericReverseLookupAnswersAtOnceWithoutAThread)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(0x7f000001u);
    Answer answer;
    uint32_t pending = g_pendingLookups;
    EXPECT_TRUE(ZtSocketAddressLookup(reinterpret_cast<const sockaddr*>(&address), sizeof address, false,
                                      false, KeepAnswer, &answer));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.text, "127.0.0.1");
    EXPECT_EQ(g_pendingLookups, pending);
    EXPECT_FALSE(ZtSocketAddressLookup(reinterpret_cast<const sockaddr*>(&address), sizeof address, false,
                                       false, nullptr, nullptr))
        << "a lookup needs a callback";
}

TEST_F(HostLookupTest, BackgroundLookupsAnswerThroughTheEventLoop)
{
    Answer forward;
    ASSERT_TRUE(ZtSocketResolveHost("localhost", nullptr, SOCK_STREAM, false, KeepFirst, &forward));
    EXPECT_EQ(forward.calls, 0) << "the answer comes on a later pass of a wait";
    EXPECT_GE(g_pendingLookups, 1u);
    double end = ZtSystemGetCurrentTime() + 5;
    while (forward.calls == 0 && ZtSystemGetCurrentTime() < end)
        m_screen.Wait(0.05, false, true);
    EXPECT_EQ(forward.calls, 1) << "the walk stops when the callback answers false";
    EXPECT_EQ(forward.text, "127.0.0.1");
    EXPECT_EQ(g_pendingLookups, 0u);

    // A reverse lookup with name resolution, waiting.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(0x7f000001u);
    Answer reverse;
    EXPECT_TRUE(ZtSocketAddressLookup(reinterpret_cast<const sockaddr*>(&address), sizeof address, true, true,
                                      KeepAnswer, &reverse));
    EXPECT_EQ(reverse.calls, 1);
    EXPECT_TRUE(reverse.success);
    EXPECT_FALSE(reverse.text.empty());

    // A name that cannot be looked up fails, once, with success false.
    Answer failed;
    EXPECT_FALSE(ZtSocketResolveHost("", nullptr, SOCK_STREAM, true, KeepFirst, &failed));
    EXPECT_EQ(failed.calls, 1);
    EXPECT_FALSE(failed.success);
}

} // namespace
