// Child processes: shell commands with their output and exit codes, processes opened with pipes,
// reaping and killing.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/script/error_list.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "engine/system/io_tables.h"
#include "engine/system/system.h"
#include "engine/system/windows_system.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Starts real child processes through the engine's system calls and checks the output, the result
// variable and the process table. The calls leave an exit code or an error word in
// g_resultVariable, which the fixture creates anew for each of its tests and Result() turns into
// text. Opened processes live in g_processes, and ReadOutput polls the pipe of the newest record.
// Teardown kills, closes and purges whatever a test left there, so a test may end with its child
// still running.
std::string Utf8(ZtStringRef string)
{
    // A null string becomes a text of its own, so it does not compare equal to an empty one.
    return string != nullptr ? ZtTestUtf8(string) : std::string("(null)");
}

class ChildProcessTest : public testing::Test
{
protected:
    void SetUp() override { g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult")); }
    void TearDown() override
    {
        // The counter stays one above the index, because an unsigned counter could not go below
        // zero to end the loop: with two records it visits 1, then 0.
        for (uint16_t i = g_processCount; i > 0; --i)
            ZtSystemKillProcess(int32_t(g_processes[i - 1].process_id), 9);
        for (uint16_t i = g_processCount; i > 0; --i)
            ZtSystemCloseProcess(i - 1);
        ZtIOPurgeFinishedProcesses();
        ZtExecErrors.Clear();
        delete g_resultVariable;
        g_resultVariable = nullptr;
    }
    // "the result" as text: the exit code is stored as a number.
    std::string Result() const
    {
        ZtValueRef value = g_resultVariable->GetValueRef();
        // The exit code 3 is a number and becomes "3"; going through int keeps decimals out of the
        // text. A value of another type is cast to a string unchecked.
        if (ZtValueGetTypeCode(value) == kZtValueTypeCodeNumber)
            return std::to_string(int(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(value))));
        return Utf8(static_cast<ZtStringRef>(value));
    }
    // Reads from the newest process's output until `wanted` bytes arrived or the output ended.
    static std::string ReadOutput(size_t wanted)
    {
        // Needs at least one record in the table, since the index is g_processCount - 1. The text
        // may be longer than `wanted`, because a read takes up to 256 bytes at once.
        std::string text;
        for (int turns = 0; turns < 500 && text.size() < wanted; ++turns) {
            ZtSystemFileHandle* handle = g_processes[g_processCount - 1].read_handle;
            char buffer[256];
            uint64_t read = 0;
            if (!handle->Read(buffer, sizeof buffer, read)) break;
            text.append(buffer, size_t(read));
            // A successful read of zero bytes means that nothing has arrived yet, so the loop
            // pauses; a failed read ends it. The limit of 500 turns keeps a silent child from
            // hanging the test.
            if (read == 0) ZtSystemSleep(0.01);
        }
        return text;
    }
};

TEST_F(ChildProcessTest, ShellCommandsGiveTheirOutputAndExitCodes)
{
    // Backslashes are escaped for C++ first, so the shell sees printf 'one\ntwo' and printf itself
    // makes the line break. A null output stands for the 40000 x's, and an exit code of 0 is
    // expected as an empty result.
    const struct
    {
        const char* command;
        const char* output;
        const char* result;
    } kCases[] = {
        {"printf 'one\\ntwo'", "one\ntwo", ""},
        {"exit 3", "", "3"},
        {"cat", "", ""}, // standard input is at its end at once
        {"echo \"a \\\"quoted\\\" word\" back\\\\slash", "a \"quoted\" word back\\slash\n", ""},
        {"echo to-error 1>&2; exit 1", "to-error\n", "1"},
        {"head -c 40000 /dev/zero | tr '\\0' x", nullptr, ""},
    };
    for (const auto& c : kCases) {
        ZtStringRef command = nullptr, output = nullptr;
        ASSERT_TRUE(ZtStringCreateWithCString(c.command, command));
        // The call answers 0 even for "exit 3": the command ran to its end, and its exit code
        // shows only in the result.
        EXPECT_EQ(ZtSystemShell(command, output), 0u) << c.command;
        if (c.output != nullptr)
            EXPECT_EQ(Utf8(output), c.output) << c.command;
        else
            EXPECT_EQ(Utf8(output), std::string(40000, 'x')) << "output longer than one pipe read";
        EXPECT_EQ(Result(), c.result) << c.command;
        ZtValueRelease(output);
        ZtValueRelease(command);
        EXPECT_EQ(g_processCount, 0) << "a shell's record goes when it ends";
    }
}

// A screen whose first wait reports that the user interrupted the script.
class InterruptingScreen : public ZtScreen
{
public:
    bool Wait(double, bool, bool) override { return true; }
};

TEST_F(ChildProcessTest, AnInterruptedShellCommandEndsAndLeavesNoRecord)
{
    InterruptingScreen screen;
    ZtScreen* saved = g_screen;
    g_screen = &screen;
    ZtStringRef output = nullptr;
    // The answer 2 tells an interrupted command from one that ended, which gives 0. The long sleep
    // keeps the command running when the interrupt comes.
    EXPECT_EQ(ZtSystemShell(ZtSTR("echo started; sleep 30"), output), 2u);
    // Put back before the checks, as g_screen would otherwise point to a local object after the
    // test.
    g_screen = saved;
    ZtValueRelease(output);
    EXPECT_NE(ZtTestErrorText(ZtExecErrors).find("538,"), std::string::npos) << ZtTestErrorText(ZtExecErrors);
    ZtIOPurgeFinishedProcesses();
    EXPECT_EQ(g_processCount, 0) << "the interrupted shell's record and pipe go with it";
}

TEST_F(ChildProcessTest, AnOpenedProcessIsReadAndWrittenThroughPipes)
{
    // Mode 5 fills both handles of the record; mode 3, used in the tests below, leaves
    // write_handle null.
    ASSERT_TRUE(ZtSystemStartProcess(ZtNAME("cat"), kZtEmptyString, 5, false)) << Result();
    ASSERT_EQ(g_processCount, 1);
    ZtProcessRecord& record = g_processes[0];
    EXPECT_NE(record.process_id, 0u);
    ASSERT_NE(record.read_handle, nullptr);
    ASSERT_NE(record.write_handle, nullptr);
    ASSERT_TRUE(record.write_handle->Write("ping\n", 5));
    // Asks for exactly the five bytes sent, because cat keeps running while its input pipe is open
    // and its output would not end.
    EXPECT_EQ(ReadOutput(5), "ping\n");
}

TEST_F(ChildProcessTest, TheArgumentsReachTheProgramAsOneWord)
{
    ASSERT_TRUE(ZtSystemStartProcess(ZtNAME("echo"), ZtSTR("a  \"b\""), 3, false)) << Result();
    // The output is seven bytes long. Asking for eight makes the loop read on to the end of the
    // output, so extra text would be noticed too. Splitting by a shell would have lost one space
    // and the quotes.
    EXPECT_EQ(ReadOutput(8), "a  \"b\"\n");
    EXPECT_EQ(g_processes[0].write_handle, nullptr) << "a reading process gets no input pipe";
}

TEST_F(ChildProcessTest, AProgramThatCannotStartIsNotOpened)
{
    EXPECT_FALSE(ZtSystemStartProcess(ZtNAME("/no/such/program/zt"), kZtEmptyString, 3, false));
    EXPECT_EQ(Result(), "not opened");
    EXPECT_EQ(g_processCount, 0);
    // Without an elevation service on the search path nobody can grant the rights.
    const char* path = getenv("PATH");
    // Copied, because the pointer from getenv may not outlive the setenv below.
    const std::string saved_path = path != nullptr ? path : "";
    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(ZtSystemStartProcess(ZtNAME("cat"), kZtEmptyString, 3, true));
    setenv("PATH", saved_path.c_str(), 1);
    EXPECT_EQ(Result(), "access denied") << "no elevation service";
    EXPECT_EQ(g_processCount, 0);
}

TEST_F(ChildProcessTest, KillingEndsTheProcessAndUnknownIdsChangeNothing)
{
    ASSERT_TRUE(ZtSystemStartProcess(ZtNAME("sleep"), ZtSTR("30"), 3, false));
    // Kept apart from the record, because a successful kill sets the record's process_id to 0.
    uint32_t id = g_processes[0].process_id;
    // An id no process can have: above the host's largest process id.
    EXPECT_FALSE(ZtSystemKillProcess(INT32_MAX, 9));
    EXPECT_EQ(g_processes[0].process_id, id);
    EXPECT_TRUE(ZtSystemKillProcess(int32_t(id), 9));
    EXPECT_EQ(g_processes[0].process_id, 0u);
    ZtSystemCloseProcess(0);
    ZtIOPurgeFinishedProcesses();
    EXPECT_EQ(g_processCount, 0);
}

} // namespace

namespace {

TEST(ChildProcessSettings, StartUpMakesTheHostShellTheCommandInterpreter)
{
    // Set aside and cleared, so that a value found after Initialize() must come from it.
    ZtStringRef saved = g_shellCommand;
    g_shellCommand = nullptr;
    ZtWindowsSystem system;
    ASSERT_TRUE(system.Initialize());
    ASSERT_NE(g_shellCommand, nullptr);
    EXPECT_EQ(ZtTestUtf8(g_shellCommand), "/bin/sh");
    system.Finalize();
    ZtValueRelease(g_shellCommand);
    g_shellCommand = saved;
}

} // namespace
