// Elevated requests: a process opened "elevated" is started by the engine's elevated copy (here
// through a stand-in for the elevation service that runs the copy as this user), with its pipes and
// its exit code back in this process; the copy, started by the test against a requesting side in
// this process, ends cleanly with 0 whatever that side does; other processes and users are refused.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "engine/system/io_tables.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_child_process.h"
#include "platform/win32/include/zt_win32_elevation.h"
#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_handle.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_process.h"
#include "platform/win32/include/zt_win32_sync.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Long enough for any healthy run; reaching it means something is stuck.
constexpr DWORD kPatience = 30000;

std::string SlaveWord(DWORD thread)
{
    char word[32];
    std::snprintf(word, sizeof word, "-elevated-slave%08x", unsigned(thread));
    return word;
}

// Starts a command line (host words) with the test's own standard handles.
PROCESS_INFORMATION Start(const std::string& line)
{
    std::u16string wide(line.begin(), line.end());
    PROCESS_INFORMATION information = {};
    EXPECT_TRUE(CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                               &information))
        << line;
    if (information.hThread != nullptr) CloseHandle(information.hThread);
    return information;
}

// The exit code once the process has ended, or -2 when it did not end in time.
long EndOf(HANDLE process)
{
    if (WaitForSingleObject(process, kPatience) != WAIT_OBJECT_0) return -2;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return long(code);
}

void CloseHandles(const ZTELEVATIONMSG& message)
{
    if ((message.handles & ZT_ELEVATION_HANDLE_WPARAM) != 0) CloseHandle(HANDLE(message.wParam));
    if ((message.handles & ZT_ELEVATION_HANDLE_LPARAM) != 0) CloseHandle(HANDLE(message.lParam));
}

class ElevatedRequests : public testing::Test
{
protected:
    void SetUp() override
    {
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        const char* path = getenv("PATH");
        m_path = path != nullptr ? path : "/usr/bin:/bin";
        char folder[] = "/tmp/zt-elevation-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_bin = folder;
    }
    void TearDown() override
    {
        for (uint16_t i = g_processCount; i > 0; --i)
            ZtSystemKillProcess(int32_t(g_processes[i - 1].process_id), 9);
        for (uint16_t i = g_processCount; i > 0; --i)
            ZtSystemCloseProcess(i - 1);
        ZtIOPurgeFinishedProcesses();
        setenv("PATH", m_path.c_str(), 1);
        std::remove((m_bin + "/pkexec").c_str());
        rmdir(m_bin.c_str());
        delete g_resultVariable;
        g_resultVariable = nullptr;
    }
    // Puts a stand-in for the elevation service with this shell body first on the search path.
    void UseService(const std::string& body)
    {
        const std::string service = m_bin + "/pkexec";
        std::ofstream(service) << "#!/bin/sh\n" << body << "\n";
        chmod(service.c_str(), 0755);
        setenv("PATH", (m_bin + ":" + m_path).c_str(), 1);
    }
    // A search path on which no elevation service is found.
    void UseNoService() { setenv("PATH", m_bin.c_str(), 1); }
    // Consent given: the service runs the engine's copy (not this test program) in its own place.
    void UseConsentingService() { UseService("shift\nexec '" ZT_VANDROLITE_PATH "' \"$@\""); }
    std::string Result() const
    {
        ZtValueRef value = g_resultVariable->GetValueRef();
        return value != nullptr ? ZtTestUtf8(static_cast<ZtStringRef>(value)) : std::string();
    }
    // Reads the newest process's output until `wanted` bytes came or it ended.
    static std::string ReadOutput(size_t wanted)
    {
        std::string text;
        for (int turns = 0; turns < 3000 && text.size() < wanted; ++turns) {
            ZtSystemFileHandle* handle = g_processes[g_processCount - 1].read_handle;
            char buffer[256];
            uint64_t read = 0;
            if (!handle->Read(buffer, sizeof buffer, read)) break;
            text.append(buffer, size_t(read));
            if (read == 0) ZtSystemSleep(0.01);
        }
        return text;
    }

    std::string m_path;
    std::string m_bin;
};

TEST_F(ElevatedRequests, AnElevatedProcessTalksThroughItsPipesAndReportsItsExitCode)
{
    UseConsentingService();
    ASSERT_TRUE(ZtSystemStartProcess(ZtNAME("sh -c \"read line; echo got $line; exit 7\""), kZtEmptyString,
                                     kZtProcessModeUpdate, true))
        << Result();
    EXPECT_EQ(Result(), "");
    ASSERT_EQ(g_processCount, 1);
    ZtProcessRecord& record = g_processes[0];
    ASSERT_NE(record.write_handle, nullptr);
    ASSERT_NE(record.read_handle, nullptr);
    EXPECT_NE(record.process_id, 0u);
    ASSERT_TRUE(record.write_handle->Write("hello\n", 6));
    EXPECT_EQ(ReadOutput(10), "got hello\n");
    ASSERT_EQ(WaitForSingleObject(record.process_handle, kPatience), WAIT_OBJECT_0);
    ZtSystemCheckProcesses();
    EXPECT_EQ(record.process_id, 0u);
    EXPECT_EQ(record.exit_code, 7);
}

TEST_F(ElevatedRequests, KillingAnElevatedProcessEndsIt)
{
    UseConsentingService();
    ASSERT_TRUE(ZtSystemStartProcess(ZtNAME("sleep 30"), kZtEmptyString, kZtProcessModeRead, true))
        << Result();
    const uint32_t id = g_processes[0].process_id;
    EXPECT_TRUE(ZtSystemKillProcess(int32_t(id), 9));
    EXPECT_EQ(g_processes[0].process_id, 0u);
    EXPECT_EQ(g_processes[0].exit_code, 0);
}

TEST_F(ElevatedRequests, RefusedRightsAnswerAccessDeniedAndOtherFailuresNotOpened)
{
    struct Case
    {
        const char* what;
        const char* service; // null: no service at all
        const char* result;
    };
    const Case kCases[] = {
        {"no elevation service", nullptr, "access denied"},
        {"prompt dismissed", "exit 126", "access denied"},
        {"authorisation refused", "exit 127", "access denied"},
        {"service failing otherwise", "exit 1", "not opened"},
    };
    for (const Case& c : kCases) {
        if (c.service == nullptr)
            UseNoService();
        else
            UseService(c.service);
        EXPECT_FALSE(ZtSystemStartProcess(ZtNAME("cat"), kZtEmptyString, kZtProcessModeUpdate, true))
            << c.what;
        EXPECT_EQ(Result(), c.result) << c.what;
        EXPECT_EQ(g_processCount, 0) << c.what;
    }
}

// The copy started by the test; the test is the requesting side, step by step.
class ElevatedCopy : public testing::Test
{
protected:
    void SetUp() override
    {
        m_listener = ZtWin32ElevationListen(GetCurrentThreadId());
        ASSERT_NE(m_listener, nullptr);
    }
    void TearDown() override
    {
        if (m_slave.hProcess != nullptr) {
            TerminateProcess(m_slave.hProcess, 0);
            CloseHandle(m_slave.hProcess);
        }
        if (m_channel != nullptr) CloseHandle(m_channel);
        CloseHandle(m_listener);
    }
    // Starts the copy and takes its announcement.
    void StartAndAccept()
    {
        m_slave = Start(std::string(ZT_VANDROLITE_PATH) + " " + SlaveWord(GetCurrentThreadId()));
        ASSERT_NE(m_slave.hProcess, nullptr);
        m_channel = ZtWin32ElevationAccept(m_listener, m_slave.hProcess, m_slave.dwProcessId);
        ASSERT_NE(m_channel, nullptr) << GetLastError();
        ZTELEVATIONMSG message = {};
        ASSERT_TRUE(ZtWin32ElevationGetMessage(m_channel, &message));
        EXPECT_EQ(message.message, 1034u);
        EXPECT_EQ(message.handles, 0u);
    }
    // Says go and takes the child's pipe ends (the output's read end, the input's write end).
    void Go(HANDLE& r_output, HANDLE& r_input)
    {
        ASSERT_TRUE(ZtWin32ElevationPostMessage(m_channel, 0, 0, 0, 0));
        ZTELEVATIONMSG message = {};
        ASSERT_TRUE(ZtWin32ElevationGetMessage(m_channel, &message));
        EXPECT_EQ(message.message, 1034u);
        ASSERT_EQ(message.handles, DWORD(ZT_ELEVATION_HANDLE_WPARAM | ZT_ELEVATION_HANDLE_LPARAM));
        r_output = HANDLE(message.wParam);
        r_input = HANDLE(message.lParam);
    }
    // No child: the copy stops talking and ends with 0.
    void ExpectEndWithoutChild(const char* what)
    {
        ZTELEVATIONMSG message = {};
        const bool answered = ZtWin32ElevationGetMessage(m_channel, &message);
        EXPECT_FALSE(answered) << what;
        if (answered) CloseHandles(message);
        EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE) << what;
        EXPECT_EQ(EndOf(m_slave.hProcess), 0) << what;
    }

    HANDLE m_listener = nullptr;
    HANDLE m_channel = nullptr;
    PROCESS_INFORMATION m_slave = {};
};

TEST_F(ElevatedCopy, ACancelEndsTheCopyBeforeItStartsAnything)
{
    StartAndAccept();
    ASSERT_TRUE(ZtWin32ElevationPostMessage(m_channel, 0, 1, 0, 0));
    ExpectEndWithoutChild("cancel");
}

TEST_F(ElevatedCopy, AVanishedRequesterEndsTheCopy)
{
    StartAndAccept();
    CloseHandle(m_channel);
    m_channel = nullptr;
    EXPECT_EQ(EndOf(m_slave.hProcess), 0);
}

TEST_F(ElevatedCopy, AKilledCopyEndsTheRequestAtOnce)
{
    StartAndAccept();
    ASSERT_TRUE(TerminateProcess(m_slave.hProcess, 9));
    ZTELEVATIONMSG message = {};
    EXPECT_FALSE(ZtWin32ElevationPostMessage(m_channel, 0, 0, 0, 0) &&
                 ZtWin32ElevationGetMessage(m_channel, &message));
    EXPECT_EQ(EndOf(m_slave.hProcess), 9);
}

TEST_F(ElevatedCopy, AMalformedRequestStartsNothing)
{
    struct Case
    {
        const char* what;
        std::u16string command_line; // the bytes of the block, as code units
        size_t extra_bytes;          // bytes beyond the code units (an odd count)
        bool oversized;
    };
    const Case kCases[] = {
        {"no terminating NUL", u"cat", 0, false},
        {"a NUL inside", std::u16string(u"cat\0x\0", 6), 0, false},
        {"odd byte count", std::u16string(u"cat\0", 4), 1, false},
        {"empty", std::u16string(), 0, false},
        {"larger than any command line", std::u16string(40000, u'a') + u'\0', 0, true},
    };
    for (const Case& c : kCases) {
        StartAndAccept();
        HANDLE output = nullptr, input = nullptr;
        Go(output, input);
        std::string bytes(reinterpret_cast<const char*>(c.command_line.data()), c.command_line.size() * 2);
        bytes.append(c.extra_bytes, 'x');
        // The copy may stop reading before an oversized block is through.
        const bool written = ZtWin32ElevationWriteBlock(m_channel, bytes.data(), DWORD(bytes.size()));
        EXPECT_TRUE(written || c.oversized) << c.what;
        const char16_t environment[] = u"A=1\0";
        ZtWin32ElevationWriteBlock(m_channel, environment, sizeof environment);
        ExpectEndWithoutChild(c.what);
        CloseHandle(output);
        CloseHandle(input);
        CloseHandle(m_channel);
        m_channel = nullptr;
        CloseHandle(m_slave.hProcess);
        m_slave = {};
    }
}

TEST_F(ElevatedCopy, TheChildGetsTheRequestersEnvironmentAndOutlivesAVanishedRequester)
{
    StartAndAccept();
    HANDLE output = nullptr, input = nullptr;
    Go(output, input);
    const std::u16string line = u"sh -c \"echo $ZT_PROBE; cat\"";
    ASSERT_TRUE(ZtWin32ElevationWriteBlock(m_channel, line.c_str(), DWORD((line.size() + 1) * 2)));
    // The block of one variable: the entry, its NUL and the block's NUL.
    const char16_t environment[] = u"ZT_PROBE=seen\0";
    ASSERT_TRUE(ZtWin32ElevationWriteBlock(m_channel, environment, sizeof environment));
    ZTELEVATIONMSG message = {};
    ASSERT_TRUE(ZtWin32ElevationGetMessage(m_channel, &message));
    EXPECT_EQ(message.message, 1034u);
    EXPECT_EQ(message.handles, 0u);
    EXPECT_NE(message.wParam, 0u);
    HANDLE child = ZtWin32ElevationTakeProcess(m_channel);
    m_channel = nullptr;
    ASSERT_NE(child, nullptr);
    std::string seen;
    char buffer[16];
    DWORD read = 0;
    while (seen.size() < 5 && ReadFile(output, buffer, DWORD(5 - seen.size()), &read, nullptr) && read > 0)
        seen.append(buffer, read);
    EXPECT_EQ(seen, "seen\n");
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(child, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // The requesting side goes away while the child runs: the copy ends, the child is left to end
    // at its input's end.
    CloseHandle(child);
    EXPECT_EQ(EndOf(m_slave.hProcess), 0);
    CloseHandle(input);
    CloseHandle(output);
}

TEST_F(ElevatedCopy, AnotherProcessConnectingInItsPlaceIsRefused)
{
    PROCESS_INFORMATION awaited = Start("sleep 30");
    ASSERT_NE(awaited.hProcess, nullptr);
    const DWORD thread = GetCurrentThreadId();
    bool refused = false;
    std::thread intruder([&] {
        // This process is the requester's own, with the requester's user: only its id is wrong.
        HANDLE channel = ZtWin32ElevationConnect(thread);
        if (channel != nullptr) {
            ZTELEVATIONMSG message = {};
            refused = !ZtWin32ElevationGetMessage(channel, &message) && GetLastError() == ERROR_BROKEN_PIPE;
            CloseHandle(channel);
        }
        TerminateProcess(awaited.hProcess, 0);
    });
    EXPECT_EQ(ZtWin32ElevationAccept(m_listener, awaited.hProcess, awaited.dwProcessId), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROCESS_ABORTED);
    intruder.join();
    EXPECT_TRUE(refused);
    CloseHandle(awaited.hProcess);
}

TEST_F(ElevatedCopy, ACopyRunningAsAnotherUserIsRefusedAndEndsWithZero)
{
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs the administrator and setpriv to run the copy as another user";
    m_slave = Start(std::string("/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ") +
                    ZT_VANDROLITE_PATH + " " + SlaveWord(GetCurrentThreadId()));
    ASSERT_NE(m_slave.hProcess, nullptr);
    EXPECT_EQ(ZtWin32ElevationAccept(m_listener, m_slave.hProcess, m_slave.dwProcessId), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROCESS_ABORTED);
    EXPECT_EQ(EndOf(m_slave.hProcess), 0);
}

} // namespace
