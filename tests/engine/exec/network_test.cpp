// The Network module as scripts see it: the network properties, the URL operations that become
// messages to the running handler's object, and the host queries of loopback names.

#include "engine/exec/network.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/script/variable.h"
#include "engine/system/sockets.h"
#include "engine/system/system.h"
#include "tests/support/script_run_fixture.h"

namespace {

// Runs short scripts through the base fixture and compares the lines they append to $log with the
// expected ones, so properties, URL statements and host functions are checked as a script meets
// them. Set-up puts the fixture's own screen in g_screen, and a delayed answer reaches its handler
// while that screen waits. Other cases work on temporary files and look at the disk afterwards.
// The settings live in globals that outlast a run, so a test that changes them has to put back
// what later tests depend on.
class NetworkTest : public ZtScriptRunTest
{
protected:
    void SetUp() override
    {
        ZtScriptRunTest::SetUp();
        ASSERT_TRUE(ZtEngineCreateNames());
        m_saved_screen = g_screen;
        g_screen = &m_screen;
        g_urlResultVariable = ZtVariable::Create(ZtNAME("Zturlresult"));
    }
    // Undoes SetUp in reverse. Sockets and queued messages go first, while m_screen is still the
    // current screen and m_object still exists; the saved screen returns before the names and the
    // base fixture are released.
    void TearDown() override
    {
        ZtSocketsDestroyAll();
        m_screen.CancelMessages(&m_object, nullptr, nullptr);
        delete g_urlResultVariable;
        g_urlResultVariable = nullptr;
        g_screen = m_saved_screen;
        ZtEngineReleaseNames();
        ZtScriptRunTest::TearDown();
    }
    // Clears the log before running, so the returned lines come from this run alone. The second
    // argument is script text with further handlers, which the body can reach by sending messages.
    std::vector<std::string> RunAndLog(const std::string& body, const std::string& more = "")
    {
        ZtTestClearLog();
        uint32_t status = Run(body, more);
        // A status of 1 means the script compiled and ran. ADD_FAILURE is used because the ASSERT
        // macros return without a value and can't stand in a function that returns a vector.
        if (status != 1) ADD_FAILURE() << "status " << status << " " << ZtTestErrorText(ZtParseErrors);
        return ZtTestLoggedValues();
    }

    ZtScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
};

// The cases share global settings and run in order, so they must not be rearranged. The port 21
// set with "a.example:21" is still there when "b.example:70000" and "c.example:8x" bring ports
// that can't be used, which is why both read back with 21.
TEST_F(NetworkTest, PropertiesStoreAndReadBack)
{
    // Kept as the raw global in seconds and written back at the end, because the first two cases
    // leave their own interval behind.
    double saved_timeout = g_socketTimeout;
    const struct
    {
        const char* script;
        const char* logged;
    } kCases[] = {
        // The interval is kept in seconds; anything below one millisecond becomes one.
        {"set the socketTimeoutInterval to 0\nput the socketTimeoutInterval", "1"},
        {"set the socketTimeoutInterval to 2500\nput the socketTimeoutInterval", "2500"},
        {"set the ftpProxy to \"proxy.example\"\nput the ftpProxy", "proxy.example:80"},
        {"set the ftpProxy to \"a.example:21\"\nset the ftpProxy to \"b.example:70000\"\nput the ftpProxy",
         "b.example:21"},
        {"set the ftpProxy to \"c.example:8x\"\nput the ftpProxy", "c.example:21"},
        {"set the ftpProxy to empty\nput the ftpProxy", ""},
        {"set the httpProxy to \"p.example:3128\"\nput the httpProxy", "p.example:3128"},
        {"set the httpHeaders to \"X-A: 1\"\nput the httpHeaders", "X-A: 1"},
        {"set the allowDatagramBroadcasts to true\nput the allowDatagramBroadcasts", "true"},
        // A text that merely contains a dotted address is stored whole.
        {"set the defaultNetworkInterface to \"10.1.2.3 eth0\"\nput the defaultNetworkInterface",
         "10.1.2.3 eth0"},
        {"set the defaultNetworkInterface to empty\nput the defaultNetworkInterface", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script);
        // The suffix completes the last line of each script: "put the ftpProxy" becomes "put the
        // ftpProxy & cr after $log". A script in the table must therefore end with a put that has
        // no destination yet.
        EXPECT_EQ(RunAndLog(std::string(c.script) + " & cr after $log"),
                  (std::vector<std::string>{c.logged}));
    }
    // Not an address anywhere in it: error 742, and the setting stays.
    ASSERT_EQ(Run("set the defaultNetworkInterface to \"10.1.2.3\""), 1u);
    // Starts the failing run with an empty list, so that a 742 found below can't come from an
    // earlier script.
    ZtExecErrors.Clear();
    EXPECT_EQ(Run("set the defaultNetworkInterface to \"10.1.2.300\""), 0u);
    std::vector<int> codes = Codes(ZtExecErrors);
    // Looks for the code anywhere in the list, since one failure may add more than one entry.
    EXPECT_NE(std::find(codes.begin(), codes.end(), 742), codes.end());
    EXPECT_STREQ(g_defaultNetworkInterface, "10.1.2.3");
    ZtExecErrors.Clear();
    ASSERT_EQ(Run("set the defaultNetworkInterface to empty\nset the allowDatagramBroadcasts to false"), 1u);
    g_socketTimeout = saved_timeout;
}

// Each handler logs its message name and parameters, so a logged line proves both that the message
// was sent and what it carried. For "nowhere", which has no scheme, the log holds just the error
// text, so no handler ran.
TEST_F(NetworkTest, UrlOperationsBecomeMessagesToScripts)
{
    // The getCachedURLs handler returns two lines, which the log splits into two entries. The
    // postURL handler hands its response back through "return empty with url", and the posting
    // script then finds it in "it".
    const char* kHandlers =
        "on loadURL pUrl, pMessage\n  put \"load:\" & pUrl & \"|\" & pMessage & cr after $log\nend loadURL\n"
        "on unloadURL pUrl\n  put \"unload:\" & pUrl & cr after $log\nend unloadURL\n"
        "on deleteURL pUrl\n  put \"delete:\" & pUrl & cr after $log\nend deleteURL\n"
        "on getURLStatus pUrl\n  return \"cached\"\nend getURLStatus\n"
        "on getCachedURLs\n  return \"http://a/\" & cr & \"http://b/\"\nend getCachedURLs\n"
        "on postURL pData, pUrl\n"
        "  put \"post:\" & pData & \"|\" & pUrl & cr after $log\n"
        "  put \"posted\" into tResponse\n"
        "  return empty with url tResponse\n"
        "end postURL\n";
    const struct
    {
        const char* script;
        // A list, because one script can log from the handler and again from its own body, as the
        // first post case does.
        std::vector<std::string> logged;
    } kCases[] = {
        {"load url \"http://x.example/a\" with message \"done\"", {"load:http://x.example/a|done"}},
        {"unload url \"http://x.example/a\"", {"unload:http://x.example/a"}},
        {"delete url \"ftp://x.example/f\"", {"delete:ftp://x.example/f"}},
        {"put urlStatus(\"http://x.example/a\") & cr after $log", {"cached"}},
        {"put the cachedURLs & cr after $log", {"http://a/", "http://b/"}},
        {"post \"a=1\" to url \"http://x.example/form\"\nput it & cr after $log",
         {"post:a=1|http://x.example/form", "posted"}},
        {"post \"a=1\" to url \"nowhere\"\nput the result & cr after $log", {"invalid URL: nowhere"}},
        {"delete url \"nowhere\"\nput the result & cr after $log", {"invalid URL: nowhere"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(RunAndLog(c.script, kHandlers), c.logged);
    }
    // With no script handling them, the operations do nothing and leave the result alone.
    EXPECT_EQ(RunAndLog("put \"kept\" into x\nreturn x\n", ""), std::vector<std::string>{});
    // No handlers are passed here, so both messages go unanswered. RunAndLog still demands status
    // 1, so an unhandled load or unload must not raise an error, and the bare "after" shows that
    // the result is empty.
    EXPECT_EQ(
        RunAndLog("unload url \"http://x.example/a\"\nload url \"http://x.example/a\" with message \"m\"\n"
                  "put \"after\" & the result & cr after $log"),
        std::vector<std::string>{"after"});
}

// Deletes the same file twice in one script. The first delete leaves the result empty; the second
// finds no file and reports that in the result, without stopping the script.
TEST_F(NetworkTest, DeletingAFileUrlDeletesTheFile)
{
    char path[] = "/tmp/zt_network_test_XXXXXX";
    int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    // The file just has to exist under its name, so the descriptor is not kept open during the
    // delete.
    close(descriptor);
    std::string url = std::string("file:") + path;
    EXPECT_EQ(RunAndLog("delete url \"" + url +
                        "\"\nput \"1:\" & the result & cr after $log\n"
                        "delete url \"" +
                        url + "\"\nput \"2:\" & the result & cr after $log"),
              (std::vector<std::string>{"1:", "2:can't delete that file"}));
    EXPECT_NE(access(path, F_OK), 0);
}

// The first three lines use the direct forms, which answer before the statement ends. The last
// passes a message name, so the function returns empty at once and the addresses arrive later as a
// gotAddresses message.
TEST_F(NetworkTest, HostQueriesOfLoopbackNames)
{
    // Membership is tested instead of equality because "localhost" may resolve to more than one
    // address, such as an IPv6 one.
    std::vector<std::string> log = RunAndLog(
        "put (\"127.0.0.1\" is among the lines of hostNameToAddress(\"localhost\")) & cr after $log\n"
        "put (hostAddressToName(\"127.0.0.1\") is not empty) & \":\" & the result & cr after $log\n"
        "put (the hostName is not empty) & cr after $log\n"
        "put hostNameToAddress(\"localhost\", \"gotAddresses\") & \"|\" & the result & cr after $log",
        "on gotAddresses pHost, pAddresses\n"
        "  put pHost & \":\" & (\"127.0.0.1\" is among the lines of pAddresses) & cr after $log\n"
        "end gotAddresses\n");
    // Exactly four lines at this point: the gotAddresses message must not run before the script
    // that asked for it has finished.
    EXPECT_EQ(log, (std::vector<std::string>{"true", "true:", "true", "|"}));
    // Waiting lets the screen deliver the message that adds the fifth line. The five-second limit
    // keeps a lost answer from hanging the run; the last line would then still be "|" and the
    // check below fails.
    double end = ZtSystemGetCurrentTime() + 5;
    while (ZtTestLoggedValues().size() < 5 && ZtSystemGetCurrentTime() < end)
        m_screen.Wait(0.05, true, true);
    EXPECT_EQ(ZtTestLoggedValues().back(), "localhost:true") << "the answer comes as the message";
}

} // namespace

TEST_F(NetworkTest, PuttingIntoLocalUrlsKeepsBinaryContentAndPadsMissingLines)
{
    struct Case
    {
        const char* scheme;
        std::string before;
        // Every capital U is replaced, so a script in this table can't use that letter for
        // anything else.
        std::string script; // "U" stands for the URL's text
        std::string after;
    } const kCases[] = {
        {"binfile:", std::string("\x81\x00\x8d\xff", 4), "put \"ab\" after U\nput \"Z\" before U",
         std::string("Z\x81\x00\x8d\xff" "ab", 7)},
        {"binfile:", "old", "put numToByte(0) into U", std::string("\0", 1)},
        {"file:", "one\ntwo", "put \"X\" into line 4 of U", "one\ntwo\n\nX"},
        {"file:", "one\ntwo", "put \"Y\" after char 1 of U\nput \"W\" before word 1 of line 2 of U", "oYne\nWtwo"},
        {"file:", "abc", "put \"-\" after U", "abc-"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.script);
        // Declared inside the loop because mkstemp overwrites the X characters, and each round
        // needs the template intact.
        char path[] = "/tmp/zt_network_put_XXXXXX";
        int descriptor = mkstemp(path);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(write(descriptor, c.before.data(), c.before.size()), ssize_t(c.before.size()));
        close(descriptor);
        std::string url = "url \"" + std::string(c.scheme) + path + "\"";
        std::string script;
        for (char ch : c.script)
            script += ch == 'U' ? url : std::string(1, ch);
        RunAndLog(script);
        std::string content;
        // Binary mode shows the bytes as they are on disk. If the file can't be opened, the
        // content stays empty, which matches no expected value in the table.
        if (FILE* file = fopen(path, "rb")) {
            // Large enough for the contents in the table; a longer case would be cut off at 64
            // bytes.
            char buffer[64];
            size_t count = fread(buffer, 1, sizeof buffer, file);
            content.assign(buffer, count);
            fclose(file);
        }
        EXPECT_EQ(content, c.after);
        unlink(path);
    }
}

// The failed read of "nowhere" comes first to leave a known error in the result. Without it, the
// empty result after the successful put would prove nothing.
TEST_F(NetworkTest, PuttingIntoAUrlClearsTheResult)
{
    char path[] = "/tmp/zt_network_result_XXXXXX";
    int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    EXPECT_EQ(RunAndLog("put url \"nowhere\" into tValue\nput \"1:\" & the result & cr after $log\n"
                        "put \"text\" after url \"file:" +
                        std::string(path) + "\"\nput \"2:\" & the result & cr after $log"),
              (std::vector<std::string>{"1:invalid URL: nowhere", "2:"}));
    unlink(path);
}
