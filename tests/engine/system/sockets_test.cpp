// The socket layer over loopback, driven by scripts: listening, accepting, connecting, reads for a
// count and up to a delimiter, queued writes, the callback messages, "socketClosed", "socketError",
// "socketTimeout", datagrams, and closing with writes still queued. Every wait is bounded.

#include "engine/system/sockets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/system/system.h"
#include "tests/support/loopback_client.h"
#include "tests/support/script_run_fixture.h"
#include "tests/support/script_test_doubles.h"

namespace {

// A port that nothing listens on right now: bound to port 0 and let go.
uint16_t FreePort(int type = SOCK_STREAM)
{
    SOCKET probe = socket(AF_INET, type, 0);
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

class SocketsTest : public ZtScriptRunTest
{
protected:
    void SetUp() override
    {
        ZtScriptRunTest::SetUp();
        ASSERT_TRUE(ZtEngineCreateNames());
        m_saved_screen = g_screen;
        g_screen = &m_screen;
        m_saved_timeout = g_socketTimeout;
        m_port = std::to_string(FreePort());
    }
    void TearDown() override
    {
        ZtSocketsDestroyAll();
        // Messages still queued for the test object must not outlive it.
        m_screen.CancelMessages(&m_object, nullptr, nullptr);
        g_socketTimeout = m_saved_timeout;
        g_screen = m_saved_screen;
        ZtEngineReleaseNames();
        ZtScriptRunTest::TearDown();
    }

    // Runs the script with "PORT" replaced by the test's port; the status.
    uint32_t RunWithPort(const std::string& body, const std::string& more = "")
    {
        uint32_t status = Run(Replace(body, "PORT", m_port), Replace(more, "PORT", m_port));
        if (status == 100) ADD_FAILURE() << ZtTestErrorText(ZtParseErrors);
        return status;
    }

    // Runs the event loop until the log has `lines` lines or five seconds pass; the log.
    std::vector<std::string> WaitForLog(size_t lines, double seconds = 5.0)
    {
        double end = ZtSystemGetCurrentTime() + seconds;
        while (ZtTestLoggedValues().size() < lines && ZtSystemGetCurrentTime() < end)
            m_screen.Wait(0.05, true, true);
        return ZtTestLoggedValues();
    }

    // An echo server on the test's port: every line a connection sends comes back on it.
    void StartEchoServer()
    {
        ASSERT_EQ(RunWithPort("accept connections on port PORT with message \"incoming\"",
                              "on incoming pName\n"
                              "  read from socket pName until LF with message \"gotLine\"\n"
                              "end incoming\n"
                              "on gotLine pName, pData\n"
                              "  if pData is empty then exit gotLine\n"
                              "  write pData to socket pName\n"
                              "  read from socket pName until LF with message \"gotLine\"\n"
                              "end gotLine\n"),
                  1u);
    }

    // What the connections got back, each up to its first line feed, while the engine waits with
    // `slice` seconds at a time; at most `seconds` in all.
    std::vector<std::string> Replies(const std::vector<int>& connections, double slice, double seconds)
    {
        std::vector<std::string> replies(connections.size());
        double end = ZtSystemGetCurrentTime() + seconds;
        auto complete = [&] {
            for (const std::string& reply : replies)
                if (reply.empty() || reply.back() != '\n') return false;
            return true;
        };
        while (!complete() && ZtSystemGetCurrentTime() < end) {
            m_screen.Wait(slice, true, true);
            for (size_t i = 0; i < connections.size(); ++i)
                if (replies[i].empty() || replies[i].back() != '\n')
                    replies[i] += ZtTestLoopbackReadLine(connections[i], 0.001);
        }
        return replies;
    }

    uint16_t Port() const { return uint16_t(std::stoi(m_port)); }

    ZtScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
    double m_saved_timeout = 10.0;
    std::string m_port;
};

TEST_F(SocketsTest, StreamRoundTripWithWaitingAndMessageForms)
{
    // The client writes and waits; the server's handler runs from the event loop and reads a line
    // (delimiter kept) and a count, waiting; its answer comes to the client's read with a message.
    ASSERT_EQ(
        RunWithPort(
            "accept connections on port PORT with message \"incoming\"\n"
            "open socket to \"127.0.0.1:PORT\"\n"
            "put \"open:\" & the result & cr after $log\n"
            "write \"abc\" & return & \"defg\" to socket \"127.0.0.1:PORT\"\n"
            "put \"wrote:\" & the result & cr after $log\n"
            "read from socket \"127.0.0.1:PORT\" for 2 with message \"dataBack\"",
            "on incoming pName, pListener\n"
            "  put \"incoming:\" & pListener & \":\" & (pName begins with \"127.0.0.1:\") & cr after $log\n"
            "  read from socket pName until return\n"
            "  put \"line:\" & it & \"|\" & cr after $log\n"
            "  read from socket pName for 3\n"
            "  put \"count:\" & it & cr after $log\n"
            "  write \"ok\" to socket pName\n"
            "end incoming\n"
            "on dataBack pName, pData\n"
            "  put \"dataBack:\" & pName & \":\" & pData & cr after $log\n"
            "end dataBack\n"),
        1u);
    std::vector<std::string> expected = {
        "open:", "wrote:",    "incoming:" + m_port + ":true",         "line:abc",
        "|",     "count:def", "dataBack:127.0.0.1:" + m_port + ":ok",
    };
    EXPECT_EQ(WaitForLog(7), expected);
}

// A read for a count of items, lines or words ends at the first delimiter, however many the count
// names; a read up to a line feed keeps a CR LF whole.
TEST_F(SocketsTest, ReadsForUnitsEndAtTheFirstDelimiter)
{
    const struct
    {
        const char* read;
        const char* logged;
    } kCases[] = {
        {"for 3 lines", "ab,c d<CR><LF>"},  {"for 2 items", "ab,"},
        {"for 5 words", "ab,c "},           {"for 4", "ab,c"},
        {"until return", "ab,c d<CR><LF>"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.read);
        ZtTestClearLog();
        ASSERT_EQ(RunWithPort("accept connections on port PORT with message \"incoming\"\n"
                              "open socket to \"127.0.0.1:PORT\"\n"
                              "write \"ab,c d\" & numToChar(13) & numToChar(10) & \"ef\" & return to socket "
                              "\"127.0.0.1:PORT\"",
                              std::string("on incoming pName\n"
                                          "  read from socket pName ") +
                                  c.read +
                                  "\n"
                                  "  replace numToChar(13) with \"<CR>\" in it\n"
                                  "  replace numToChar(10) with \"<LF>\" in it\n"
                                  "  put it & cr after $log\n"
                                  "end incoming\n"),
                  1u);
        EXPECT_EQ(WaitForLog(1), (std::vector<std::string>{c.logged}));
        ZtSocketsDestroyAll();
        m_screen.CancelMessages(&m_object, nullptr, nullptr);
        m_port = std::to_string(FreePort());
    }
}

TEST_F(SocketsTest, PeerClosingWithDataBufferedHandsTheDataOutThenSocketClosed)
{
    ASSERT_EQ(RunWithPort("accept connections on port PORT with message \"incoming\"\n"
                          "open socket to \"127.0.0.1:PORT|second\"\n"
                          "write \"xyz\" to socket \"127.0.0.1:PORT|second\"\n"
                          "close socket \"127.0.0.1:PORT|SECOND\"\n"
                          "put \"closed:\" & the result & cr after $log",
                          "on incoming pName\n"
                          "  read from socket pName for 10 with message \"got\"\n"
                          "end incoming\n"
                          "on got pName, pData\n"
                          "  put \"got:\" & pData & cr after $log\n"
                          "end got\n"
                          "on socketClosed pName\n"
                          "  put \"socketClosed\" & cr after $log\n"
                          "end socketClosed\n"),
              1u);
    EXPECT_EQ(WaitForLog(3), (std::vector<std::string>{"closed:", "got:xyz", "socketClosed"}));
}

TEST_F(SocketsTest, RefusedConnectionsReportErrors)
{
    // Nothing listens on the port: the waiting form fails or the error follows as "socketError";
    // the callback form always reports through "socketError".
    ASSERT_EQ(RunWithPort("open socket to \"127.0.0.1:PORT\" with message \"up\"",
                          "on socketError pName, pError\n"
                          "  put pName & \"|\" & (pError is not empty) & cr after $log\n"
                          "end socketError\n"),
              1u);
    EXPECT_EQ(WaitForLog(1), (std::vector<std::string>{"127.0.0.1:" + m_port + "|true"}));
    m_screen.Wait(0.1, true, false);
    EXPECT_EQ(ZtSocketsGetOpenCount(), 0u) << "a failed socket is purged";
}

TEST_F(SocketsTest, TimeoutsAreSentAndTheSocketStaysOpen)
{
    const char* kHandlers = "on incoming pName\nend incoming\n"
                            "on socketTimeout pName\n"
                            "  put \"timeout:\" & pName & cr after $log\n"
                            "end socketTimeout\n";
    ASSERT_EQ(RunWithPort("set the socketTimeoutInterval to 150\n"
                          "accept connections on port PORT with message \"incoming\"\n"
                          "open socket to \"127.0.0.1:PORT\"\n"
                          "read from socket \"127.0.0.1:PORT\" for 4\n"
                          "put \"read:\" & the result & \":\" & it & cr after $log",
                          kHandlers),
              1u);
    std::vector<std::string> log = WaitForLog(1);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "read:timeout:");
    // A read with a message times out through "socketTimeout", again and again.
    ASSERT_EQ(RunWithPort("read from socket \"127.0.0.1:PORT\" for 4 with message \"never\"", kHandlers), 1u);
    log = WaitForLog(3);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "timeout:127.0.0.1:" + m_port);
    EXPECT_EQ(log[2], log[1]);
    ASSERT_EQ(Run("put (\"127.0.0.1:" + m_port + "\" is among the lines of the openSockets) & cr after $log"),
              1u);
    EXPECT_EQ(ZtTestLoggedValues().back(), "true") << "still open";
}

TEST_F(SocketsTest, DatagramsReachTheListenerAndItsPeerRecordAnswers)
{
    m_port = std::to_string(FreePort(SOCK_DGRAM));
    ASSERT_EQ(RunWithPort("accept datagram connections on port PORT with message \"datagram\"\n"
                          "open datagram socket to \"127.0.0.1:PORT\"\n"
                          "read from socket \"127.0.0.1:PORT\" with message \"dataBack\"\n"
                          "write \"ping\" to socket \"127.0.0.1:PORT\"\n"
                          "put \"wrote:\" & the result & cr after $log",
                          "on datagram pSender, pData, pSocket\n"
                          "  put \"datagram:\" & pData & \":\" & pSocket & cr after $log\n"
                          "  write \"pong\" to socket pSender\n"
                          "end datagram\n"
                          "on dataBack pSender, pData, pSocket\n"
                          "  put \"dataBack:\" & pSender & \":\" & pData & cr after $log\n"
                          "end dataBack\n"),
              1u);
    EXPECT_EQ(WaitForLog(3), (std::vector<std::string>{"wrote:", "datagram:ping:" + m_port,
                                                       "dataBack:127.0.0.1:" + m_port + ":pong"}));
}

TEST_F(SocketsTest, ScriptCloseSendsQueuedWritesThenGoesQuietly)
{
    ASSERT_EQ(
        RunWithPort(
            "accept connections on port PORT with message \"incoming\"\n"
            "open socket to \"127.0.0.1:PORT\"\n"
            "write \"last words\" to socket \"127.0.0.1:PORT\" with message \"sent\"\n"
            "close socket \"127.0.0.1:PORT\"\n"
            "put \"listed:\" & (\"127.0.0.1:PORT\" is among the lines of the openSockets) & cr after $log",
            "on sent\n  put \"sent\" & cr after $log\nend sent\n"
            "on socketClosed pName\n  put \"closed:\" & pName & cr after $log\nend socketClosed\n"
            "on incoming pName\n"
            "  read from socket pName until numToChar(4) with message \"got\"\n"
            "end incoming\n"
            "on got pName, pData\n"
            "  put \"got:\" & pData & cr after $log\n"
            "end got\n"),
        1u);
    // Closed while connecting, with a write queued: it is no longer listed; its write goes out when
    // the connection is up and tells its message, its close tells nothing, and the server reads up
    // to the end of the data.
    std::vector<std::string> log = WaitForLog(4);
    m_screen.Wait(0.2, true, false);
    log = ZtTestLoggedValues();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "listed:false");
    EXPECT_EQ(log[1], "sent");
    EXPECT_EQ(log[2], "got:last words");
    EXPECT_EQ(log[3].rfind("closed:127.0.0.1:", 0), 0u) << log[3];
    EXPECT_NE(log[3], "closed:127.0.0.1:" + m_port) << "only the server side's close is told";
    // Once its writes are out the closed client is purged; the listener and the server side stay
    // until closed.
    ASSERT_EQ(Run("put the number of lines of the openSockets & cr after $log"), 1u);
    EXPECT_EQ(ZtTestLoggedValues().back(), "1");
    EXPECT_EQ(ZtSocketsGetOpenCount(), 1u)
        << "the closed client is gone from the table, not only from the list";
}

TEST_F(SocketsTest, ASocketClosedWithUnreadDataIsPurged)
{
    // Nothing will read what the script left when it closed the socket, so it cannot keep the
    // socket (and the event loop) alive.
    SOCKET handle = socket(AF_INET, SOCK_STREAM, 0);
    ZtSocket* record = new (std::nothrow)
        ZtSocket(ZtNAME("127.0.0.1:9"), handle, false, false, false, true, nullptr, nullptr);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(record->GrowBuffer(3));
    record->fill = 3;
    ASSERT_TRUE(ZtSocketRegister(record));
    record->Close();
    ZtIOCheckSockets(ZtSystemGetCurrentTime());
    EXPECT_EQ(ZtSocketsGetOpenCount(), 0u);
}

TEST_F(SocketsTest, AnObjectGoingAwayClosesItsSocketsAndIsForgotten)
{
    // The dying object owns one socket and waits on a read of another: its socket closes, and
    // neither socket nor the read keeps a pointer to it (the sanitizer build sees any later use).
    auto* dying = new ZtTestScriptObject();
    SOCKET own_handle = socket(AF_INET, SOCK_STREAM, 0);
    SOCKET other_handle = socket(AF_INET, SOCK_STREAM, 0);
    auto* own = new (std::nothrow)
        ZtSocket(ZtNAME("127.0.0.1:7"), own_handle, false, false, false, true, dying, nullptr);
    auto* other = new (std::nothrow)
        ZtSocket(ZtNAME("127.0.0.1:9"), other_handle, false, false, false, true, &m_object, nullptr);
    ASSERT_TRUE(own != nullptr && other != nullptr);
    ASSERT_TRUE(ZtSocketRegister(own));
    ASSERT_TRUE(ZtSocketRegister(other));
    auto* read = new (std::nothrow) ZtSocketRead();
    ASSERT_NE(read, nullptr);
    read->count = 4;
    read->deadline = ZtSystemGetCurrentTime() + 60.0;
    read->owner = dying;
    read->AppendTo(other->reads);
    ASSERT_TRUE(own->GrowBuffer(2));
    own->fill = 2;

    delete dying;
    EXPECT_EQ(own->handle, 0u);
    EXPECT_EQ(own->owner, nullptr);
    EXPECT_NE(other->handle, 0u) << "a socket of another object stays open";
    EXPECT_EQ(other->owner, &m_object);
    EXPECT_EQ(other->reads->owner, nullptr);
    m_screen.Wait(0.0, true, true);
}

TEST_F(SocketsTest, AListenerWakesTheWaitForEveryConnection)
{
    // A first peer is served; then, while the engine has nothing to do, several more connect and
    // send. Each wait is long and returns on the first thing that happens, so only the sockets'
    // own readiness can bring the later peers in: every one is accepted and answered at once, and
    // all of them are listed as open.
    StartEchoServer();
    std::vector<int> connections = {ZtTestLoopbackConnect(Port())};
    ASSERT_GE(connections[0], 0);
    ASSERT_TRUE(ZtTestLoopbackSend(connections[0], "first\n"));
    ASSERT_EQ(Replies(connections, 10.0, 20.0), std::vector<std::string>{"first\n"});
    m_screen.Wait(0.1, true, false);
    std::vector<std::string> expected;
    connections.clear();
    for (int i = 0; i < 3; ++i) {
        connections.push_back(ZtTestLoopbackConnect(Port()));
        ASSERT_GE(connections.back(), 0);
        std::string line = "line-" + std::to_string(i) + "\n";
        ASSERT_TRUE(ZtTestLoopbackSend(connections.back(), line));
        expected.push_back(line);
    }
    // A wait that nothing wakes lasts its whole slice, well past the bound.
    EXPECT_EQ(Replies(connections, 30.0, 5.0), expected);
    ZtTestClearLog();
    ASSERT_EQ(RunWithPort("put the openSockets & cr after $log"), 1u);
    std::vector<std::string> listed = ZtTestLoggedValues();
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[0], m_port);
    for (size_t i = 1; i < listed.size(); ++i)
        EXPECT_EQ(listed[i].rfind("127.0.0.1:", 0), 0u) << listed[i];
    for (int connection : connections)
        ZtTestLoopbackClose(connection);
}

TEST_F(SocketsTest, BytesOfAResetConnectionNeverReachTheNextOne)
{
    // Peers that send half a line and reset leave unread bytes behind; the peers after them get
    // the handle numbers, and so the names, those connections had. Each later peer must get back
    // exactly its own line, however many resets came before.
    StartEchoServer();
    for (int count : {1, 5, 20}) {
        SCOPED_TRACE(count);
        for (int i = 0; i < count; ++i) {
            int resetting = ZtTestLoopbackConnect(Port());
            ASSERT_GE(resetting, 0);
            ASSERT_TRUE(ZtTestLoopbackSend(resetting, "SECRET-OF-A-" + std::to_string(i)));
            for (int turn = 0; turn < 4; ++turn)
                m_screen.Wait(0.01, true, false);
            ZtTestLoopbackReset(resetting);
            for (int turn = 0; turn < 4; ++turn)
                m_screen.Wait(0.01, true, false);
        }
        for (int i = 0; i < count; ++i) {
            int connection = ZtTestLoopbackConnect(Port());
            ASSERT_GE(connection, 0);
            std::string line = "hello-from-B-" + std::to_string(i) + "\n";
            ASSERT_TRUE(ZtTestLoopbackSend(connection, line));
            EXPECT_EQ(Replies({connection}, 0.05, 5.0), std::vector<std::string>{line});
            ZtTestLoopbackClose(connection);
        }
    }
}

TEST_F(SocketsTest, NamesAndStatementErrors)
{
    const struct
    {
        const char* script;
        const char* logged;
    } kCases[] = {
        {"open socket to \"127.0.0.1:PORT\"\nopen socket to \"127.0.0.1:PORT\"\nput the result",
         "socket is already open"},
        {"close socket \"127.0.0.1:1\"\nput the result", "socket is not open"},
        {"write \"x\" to socket \"nowhere:1\"\nput the result", "socket is not open"},
        {"read from socket \"nowhere:1\" for 1\nput the result", "socket is not open"},
        {"read from socket \"PORT\" for 1\nput the result", "can't read from this socket"},
        {"open socket to \"127.0.0.1:nosuchservice\"\nput the result", "not a valid port"},
        {"put hostAddress(\"nowhere:1\")", "not an open socket"},
        {"put hostAddress(\"127.0.0.1:PORT\")", "127.0.0.1"},
        {"put peerAddress(\"127.0.0.1:PORT\")", "127.0.0.1"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script);
        ZtTestClearLog();
        ASSERT_EQ(RunWithPort("accept connections on port PORT with message \"incoming\"\nopen socket to "
                              "\"127.0.0.1:PORT\"\n" +
                              std::string(c.script) + " & cr after $log"),
                  1u);
        EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{c.logged}));
        ZtSocketsDestroyAll();
    }
}

} // namespace
