// Opening, closing and killing: modes and encodings with the byte order mark probed before the open
// truncates, refusals of secure mode, the lists of open files and processes, and kills in each form.

#include <signal.h>
#include <unistd.h>

#include <vector>

#include "engine/core/screen.h"
#include "engine/exec/files.h"
#include "engine/system/secure_mode.h"
#include "engine/system/windows_system.h"
#include "tests/engine/exec/files/files_test_fixture.h"
#include "tests/support/alloc_failure.h"

namespace {

using OpenFilesTest = ZtFilesTest;

// Converts an operation's output and releases it, so each string can be passed here once only.
// Null reads as "(null)" and can't be mistaken for an empty list.
std::string Text(ZtStringRef string)
{
    std::string text = string != nullptr ? ZtTestUtf8(string) : "(null)";
    ZtValueRelease(string);
    return text;
}

// Each row opens one file, looks at the entry it got and closes it again. The first row proves the
// order: the encoding comes from the mark although the file is empty afterwards, so the mark was
// read before the open truncated the file. The mark of UTF-32 little endian, FF FE 00 00, begins
// with that of UTF-16, FF FE, so the longer one has to win when all four bytes match, while FF FE
// followed by "x" and a zero stays UTF-16.
TEST_F(OpenFilesTest, ModesFillTheirStreamsAndTextTakesTheByteOrderMarkBeforeTruncation)
{
    const struct
    {
        const char* contents; // null: no file
        uint32_t mode;
        uint32_t encoding;
        bool driver;
        uint32_t expected_encoding;
        bool input, output;
        // Null means that the contents are not compared.
        const char* left; // what the file holds afterwards
    } kCases[] = {
        {"\xEF\xBB\xBFx", kZtOpenModeWrite, kZtFileEncodingText, false, kZtFileEncodingUtf8, false, true, ""},
        {nullptr, kZtOpenModeWrite, kZtFileEncodingText, false, kZtFileEncodingNative, false, true, ""},
        {"\xFF\xFEx\0", kZtOpenModeRead, kZtFileEncodingText, false, kZtFileEncodingUtf16Le, true, false, nullptr},
        {"\xFE\xFF\0x", kZtOpenModeAppend, kZtFileEncodingText, false, kZtFileEncodingUtf16Be, false, true, nullptr},
        {"\xFF\xFE\0\0", kZtOpenModeUpdate, kZtFileEncodingText, false, kZtFileEncodingUtf32Le, true, true, nullptr},
        {"\0\0\xFE\xFF", kZtOpenModeRead, kZtFileEncodingText, false, kZtFileEncodingUtf32Be, true, false, nullptr},
        {"plain", kZtOpenModeRead, kZtFileEncodingText, false, kZtFileEncodingNative, true, false, "plain"},
        {"\xEF\xBB\xBFx", kZtOpenModeRead, kZtFileEncodingBinary, false, kZtFileEncodingBinary, true, false, nullptr},
        // A driver is never probed.
        {"\xEF\xBB\xBFx", kZtOpenModeUpdate, kZtFileEncodingText, true, kZtFileEncodingNative, true, true, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " encoding " << c.encoding);
        // The file of the previous row has to go, because a row without contents expects to open a
        // name that doesn't exist yet.
        std::filesystem::remove(Path("f"));
        // The mark's zero bytes are part of the contents: four bytes are written for each case.
        if (c.contents != nullptr) Put("f", std::string(c.contents, c.contents[0] == 'p' ? 5 : 4));
        // Both operations take the same arguments, so the row only picks which one is called.
        ZtFilesOutcome outcome = Run([&](ZtExecContext& context) {
            (c.driver ? ZtFilesExecOpenDriver : ZtFilesExecOpenFile)(context, Name("f"), c.mode, c.encoding);
        });
        EXPECT_EQ(outcome.result, "");
        // The lines below index the first entry, so the test stops here if there is none.
        ASSERT_EQ(g_openFileCount, 1);
        EXPECT_EQ(g_openFiles[0].encoding, c.expected_encoding);
        EXPECT_EQ(g_openFiles[0].input != nullptr, c.input);
        EXPECT_EQ(g_openFiles[0].output != nullptr, c.output);
        if (c.input && c.output) {
            // Update mode has one stream that serves both directions, not two streams on the same
            // file.
            EXPECT_EQ(g_openFiles[0].input, g_openFiles[0].output);
        }
        // Closing first puts any buffered output into the file before it is read back, and leaves
        // the table empty for the next row, which expects a count of one.
        ZtIOCloseOpenFile(g_openFiles[0].name);
        if (c.left != nullptr) {
            EXPECT_EQ(Contents("f"), c.left);
        }
    }
}

// Names that differ only in case count as different files here, so the folder has to be on a file
// system that tells a from A.
TEST_F(OpenFilesTest, OpeningAgainReopensAndTheListKeepsTheOrderOfOpening)
{
    for (const char* name : {"a", "A", "b", "c"})
        Put(name, "x");
    Run([&](ZtExecContext& context) {
        for (const char* name : {"a", "a", "A", "b", "c"})
            ZtFilesExecOpenFile(context, Name(name), kZtOpenModeRead, kZtFileEncodingText);
    });
    EXPECT_EQ(g_openFileCount, 4) << "the second open of a closes the first; A is another name";
    // Removing the first entry tests the order best. If the last entry were moved into the gap,
    // the list would read c, A, b instead of A, b, c.
    ZtFilesOutcome closed = Run([&](ZtExecContext& context) { ZtFilesExecCloseFile(context, Name("a")); });
    EXPECT_EQ(closed.result, "");
    ZtStringRef list = nullptr;
    Run([&](ZtExecContext& context) { ZtFilesEvalOpenFiles(context, list); });
    // The paths are separated by line feeds, with none after the last.
    EXPECT_EQ(Text(list), Path("A") + "\n" + Path("b") + "\n" + Path("c"));
}

TEST_F(OpenFilesTest, FailuresReportInTheResultAndAddNothing)
{
    // The file exists but is never opened. Its rows therefore fail because of the mode or because
    // there is no open entry, not because the file is missing.
    Put("here", "x");
    const struct
    {
        std::function<void(ZtExecContext&)> operation;
        const char* result;
    } kCases[] = {
        {[&](ZtExecContext& c) { ZtFilesExecOpenFile(c, Name("here"), kZtOpenModeNeither, 0); }, "can't open that file"},
        {[&](ZtExecContext& c) { ZtFilesExecOpenFile(c, Name("none"), kZtOpenModeRead, 0); }, "can't open that file"},
        {[&](ZtExecContext& c) { ZtFilesExecOpenFile(c, Name("no/such/folder"), kZtOpenModeWrite, 0); },
         "can't open that file"},
        {[&](ZtExecContext& c) { ZtFilesExecCloseFile(c, Name("here")); }, "file is not open"},
        {[&](ZtExecContext& c) { ZtFilesExecCloseDriver(c, Name("here")); }, "file is not open"},
        {[&](ZtExecContext& c) { ZtFilesExecCloseProcess(c, ZtNAME("no such process")); }, "process is not open"},
        {[&](ZtExecContext& c) { ZtFilesExecOpenProcess(c, ZtNAME("/no/such/program"), kZtOpenModeRead, 0); },
         "not opened"},
    };
    for (const auto& c : kCases) {
        ZtFilesOutcome outcome = Run(c.operation);
        EXPECT_EQ(outcome.result, c.result);
        // These failures are only text in the result. The status stays normal, so a script carries
        // on after them.
        EXPECT_EQ(outcome.status, kZtExecStatusNormal);
        // Both tables are checked after each row, so an entry left by a failed open shows up at
        // the row that caused it.
        EXPECT_EQ(g_openFileCount, 0);
        EXPECT_EQ(g_processCount, 0);
    }
}

// Refusals differ from the failures above: they raise an execution error, 679 for the disk and 681
// for processes. One row names process 1 as the target of a kill, so the refusal has to come
// before any signal is sent.
TEST_F(OpenFilesTest, SecureModeRefusesBeforeTouchingTheSystem)
{
    Put("here", "x");
    // The existence tests need somewhere to store their answer, but the rows check only the error.
    bool answer = true;
    const struct
    {
        uint32_t bit;
        std::function<void(ZtExecContext&)> operation;
        uint32_t error;
    } kCases[] = {
        {kZtSecureModeDisk, [&](ZtExecContext& c) { ZtFilesExecOpenFile(c, Name("here"), kZtOpenModeRead, 0); }, 679},
        {kZtSecureModeDisk, [&](ZtExecContext& c) { ZtFilesExecOpenDriver(c, Name("here"), kZtOpenModeRead, 0); }, 679},
        {kZtSecureModeDisk, [&](ZtExecContext& c) { ZtFilesEvalThereIsAFile(c, ZtSTR(Path("here").c_str()), answer); },
         679},
        {kZtSecureModeDisk, [&](ZtExecContext& c) { ZtFilesEvalThereIsNotAFolder(c, ZtSTR(m_folder.c_str()), answer); },
         679},
        {kZtSecureModeProcess, [&](ZtExecContext& c) { ZtFilesExecOpenProcess(c, ZtNAME("cat"), kZtOpenModeRead, 0); },
         681},
        {kZtSecureModeProcess, [&](ZtExecContext& c) { ZtFilesExecLaunchApp(c, ZtNAME("true"), nullptr); }, 681},
        {kZtSecureModeProcess, [&](ZtExecContext& c) { ZtFilesExecKillProcess(c, ZtNAME("1"), nullptr); }, 681},
        {kZtSecureModeProcess, [&](ZtExecContext& c) { ZtFilesEvalThereIsAProcess(c, ZtSTR("cat"), answer); }, 681},
    };
    for (const auto& c : kCases) {
        // Only the bit of the row is set, which shows that each operation is stopped by that bit
        // alone.
        g_secureModeFlags = c.bit;
        // Several rows in a run expect the same code, so an old error must not be left to satisfy
        // the check.
        ZtExecErrors.Clear();
        ZtFilesOutcome outcome = Run(c.operation);
        EXPECT_EQ(outcome.status, kZtExecStatusError);
        EXPECT_EQ(LastError(), c.error);
        EXPECT_EQ(g_openFileCount, 0);
        EXPECT_EQ(g_processCount, 0);
    }
}

// Each path is put to all four questions. A folder is not a file, a file is not a folder, and a
// missing or empty path is neither, so both negative forms answer true for it.
TEST_F(OpenFilesTest, ExistenceTestsTellFilesFromFolders)
{
    Put("file", "x");
    const struct
    {
        std::string path;
        bool file, folder;
    } kCases[] = {
        {Path("file"), true, false},
        {m_folder, false, true},
        {Path("none"), false, false},
        {"", false, false},
    };
    for (const auto& c : kCases) {
        // The answers start as false for each path, so a true can't be carried over from the
        // previous one.
        bool is_file = false, not_file = false, is_folder = false, not_folder = false;
        Run([&](ZtExecContext& context) {
            ZtStringRef path = ZtSTR(c.path.c_str());
            ZtFilesEvalThereIsAFile(context, path, is_file);
            ZtFilesEvalThereIsNotAFile(context, path, not_file);
            ZtFilesEvalThereIsAFolder(context, path, is_folder);
            ZtFilesEvalThereIsNotAFolder(context, path, not_folder);
        });
        EXPECT_EQ(is_file, c.file) << c.path;
        EXPECT_EQ(not_file, !c.file) << c.path;
        EXPECT_EQ(is_folder, c.folder) << c.path;
        EXPECT_EQ(not_folder, !c.folder) << c.path;
    }
}

TEST_F(OpenFilesTest, AnOpenProcessIsListedOnceWithItsId)
{
    ZtNameRef name = ZtNAME("cat");
    // With no arguments, cat copies its input until the input ends, so it keeps running while the
    // write pipe of update mode is open.
    Run([&](ZtExecContext& context) { ZtFilesExecOpenProcess(context, name, kZtOpenModeUpdate, kZtFileEncodingText); });
    ASSERT_EQ(g_processCount, 1);
    // There is no file to look for a mark in, so text falls back to the native encoding.
    EXPECT_EQ(g_processes[0].encoding, kZtFileEncodingNative);
    // Opening a file again replaces its entry, but a running process is kept and the second open
    // is refused, even with another mode. Launching by the same name is refused in the same way.
    ZtFilesOutcome again =
        Run([&](ZtExecContext& context) { ZtFilesExecOpenProcess(context, name, kZtOpenModeRead, 0); });
    EXPECT_EQ(again.result, "process is already open");
    ZtFilesOutcome launch = Run([&](ZtExecContext& context) { ZtFilesExecLaunchApp(context, name, nullptr); });
    EXPECT_EQ(launch.result, "process is already open");
    EXPECT_EQ(g_processCount, 1);

    bool there = false, not_there = true;
    ZtStringRef names = nullptr, ids = nullptr;
    Run([&](ZtExecContext& context) {
        ZtFilesEvalThereIsAProcess(context, ZtSTR("cat"), there);
        ZtFilesEvalThereIsNotAProcess(context, ZtSTR("cat"), not_there);
        ZtFilesEvalOpenProcesses(context, names);
        ZtFilesEvalOpenProcessesIds(context, ids);
    });
    EXPECT_TRUE(there);
    EXPECT_FALSE(not_there);
    EXPECT_EQ(Text(names), "cat");
    // The ids are listed as decimal text.
    EXPECT_EQ(Text(ids), std::to_string(g_processes[0].process_id));

    // Closing clears both handles of the entry. The end of its input also lets cat finish by
    // itself.
    Run([&](ZtExecContext& context) { ZtFilesExecCloseProcess(context, name); });
    EXPECT_EQ(g_processes[0].read_handle, nullptr);
    EXPECT_EQ(g_processes[0].write_handle, nullptr);
}

// A system whose kills are recorded instead of sent.
class KillRecorder : public ZtWindowsSystem
{
public:
    // Reports success without sending anything, so the ids in the table below can't reach a real
    // process.
    bool KillProcess(int32_t process_id, int32_t signal) override
    {
        kills.push_back({process_id, signal});
        return true;
    }
    // Pairs of process id and signal, in the order in which they were sent.
    std::vector<std::pair<int32_t, int32_t>> kills;
};

TEST_F(OpenFilesTest, KillsOfProcessNumbersNameOneProcessOnly)
{
    KillRecorder recorder;
    // The recorder lives on this function's stack, so the old system has to be back in place
    // before the test ends and TearDown uses it.
    ZtSystemInterface* saved = ZtSystemInstance;
    ZtSystemInstance = &recorder;
    // The test's own id is one of the names that must be refused.
    std::string own = std::to_string(getpid());
    // The rows with an id show how the signal is chosen: none given sends 15, "-9" and "2" are
    // taken as numbers, "XFSZ" sends 1, and "hup" sends 15 like any other name. 2147483647 is the
    // largest id let through. 4294967295 would turn into -1 in an int32_t.
    const struct
    {
        std::string name;
        const char* signal;
        int32_t id, sent; // id 0: nothing sent
    } kCases[] = {
        {"4242", nullptr, 4242, 15},
        {"4242", "-9", 4242, 9},
        {"4242", "XFSZ", 4242, 1},
        {"4242", "hup", 4242, 15},
        {"2147483647", "2", INT32_MAX, 2},
        // From 2^31 up an id would reach the host as a process group, or as every process (-1).
        {"2147483648", nullptr, 0, 0},
        {"4294967295", nullptr, 0, 0},
        {"18446744073709551615", nullptr, 0, 0},
        {"0", nullptr, 0, 0},
        {own, nullptr, 0, 0},
        {"-5", nullptr, 0, 0},
        {"12x", nullptr, 0, 0},
    };
    for (const auto& c : kCases) {
        // The recorder serves all rows, so the kills of the previous one are dropped first.
        recorder.kills.clear();
        ZtFilesOutcome outcome = Run([&](ZtExecContext& context) {
            ZtFilesExecKillProcess(context, ZtNAME(c.name.c_str()), c.signal != nullptr ? ZtSTR(c.signal) : nullptr);
        });
        EXPECT_EQ(outcome.status, kZtExecStatusNormal) << c.name;
        // A refused number raises no error. The empty record is what shows that nothing was sent.
        if (c.id == 0) {
            EXPECT_TRUE(recorder.kills.empty()) << c.name;
        } else {
            ASSERT_EQ(recorder.kills.size(), 1u) << c.name;
            EXPECT_EQ(recorder.kills[0].first, c.id) << c.name;
            EXPECT_EQ(recorder.kills[0].second, c.sent) << c.name;
        }
    }
    ZtSystemInstance = saved;
}

TEST_F(OpenFilesTest, KillsSendTheirSignalAndWaitOnlyForTheEndingOnes)
{
    std::string marks = Path("marks");
    // The child appends a line to the marks file for each signal, and only TERM makes it exit. It
    // prints "ready" after both traps are set, so a reader of that line knows that signals will be
    // handled. The sleeps are short because the shell runs a trap only once the current sleep has
    // ended.
    std::string command = "sh -c \"trap 'echo hup >> " + marks + "' HUP; trap 'echo term >> " + marks +
                          "; exit 0' TERM; echo ready; while :; do sleep 0.05; done\"";
    // The whole command line is the name of the process, and the later calls must pass it
    // unchanged to find the entry.
    ZtNameRef name = ZtNAME(command.c_str());
    Run([&](ZtExecContext& context) { ZtFilesExecOpenProcess(context, name, kZtOpenModeRead, 0); });
    ASSERT_EQ(g_processCount, 1);
    // A signal sent before the traps exist would end the child at once, so the test waits for its
    // first line.
    ZtFilesOutcome ready = Run([&](ZtExecContext& context) {
        ZtFilesExecReadFromProcessUntil(context, name, ZtSTR("\n"), 10, 0);
    });
    EXPECT_EQ(ready.it, "ready\n") << ready.result;

    // xfsz is signal 1 here, which the child handles and lives on; nothing waits for it.
    Run([&](ZtExecContext& context) { ZtFilesExecKillProcess(context, name, ZtSTR("xfsz")); });
    // The kill returns without waiting for the child to react, so the file is polled, and the loop
    // gives up after 200 turns.
    for (int turn = 0; turn < 200 && Contents("marks") != "hup\n"; ++turn)
        ZtSystemSleep(0.01);
    EXPECT_EQ(Contents("marks"), "hup\n");
    ASSERT_EQ(g_processCount, 1);
    // The entry still has its id, so the process counts as running.
    EXPECT_NE(g_processes[0].process_id, 0u);

    // Any other name is 15: the pipes close, the child ends and its entry goes.
    ZtFilesOutcome ended = Run([&](ZtExecContext& context) { ZtFilesExecKillProcess(context, name, ZtSTR("hup")); });
    EXPECT_EQ(ended.result, "");
    // No polling is needed this time, because the kill returned only after the child had ended.
    // The second line is "term", which shows that the name "hup" was sent as 15.
    EXPECT_EQ(Contents("marks"), "hup\nterm\n");
    EXPECT_EQ(g_processCount, 0);
}

TEST_F(OpenFilesTest, AProcessThatOutlivesTheWaitDidNotDie)
{
    // An empty trap makes the shell ignore TERM, so the default signal can't end this child.
    ZtNameRef name = ZtNAME("sh -c \"trap '' TERM; echo ready; while :; do sleep 0.05; done\"");
    Run([&](ZtExecContext& context) { ZtFilesExecOpenProcess(context, name, kZtOpenModeRead, 0); });
    ASSERT_EQ(g_processCount, 1);
    // The id is copied now because the entry is gone after the kill.
    uint32_t id = g_processes[0].process_id;
    // Waiting for "ready" makes sure that TERM is already ignored when the kill is sent.
    Run([&](ZtExecContext& context) { ZtFilesExecReadFromProcessUntil(context, name, ZtSTR("\n"), 10, 0); });
    ZtFilesOutcome outcome = Run([&](ZtExecContext& context) { ZtFilesExecKillProcess(context, name, nullptr); });
    EXPECT_EQ(outcome.result, "process didn't die");
    EXPECT_EQ(g_processCount, 0) << "its pipes were closed, so the entry goes";
    // TearDown kills only processes that are still in the table, so this one has to be ended here,
    // with a signal that can't be ignored.
    kill(pid_t(id), SIGKILL);
}

} // namespace

namespace {

TEST_F(OpenFilesTest, OpeningWithTheProbeAndTheShellFailCleanlyWithoutMemory)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "no allocation failure in this build";
    Put("marked", "\xEF\xBB\xBFtext");
    ZtStringRef command = ZtSTR("printf 'a\\r\\nb'");
    // Each operation returns true only if it did all of its work, and puts back what it changed so
    // that it can be tried again from the same start.
    const std::function<bool(ZtExecContext&)> kOperations[] = {
        [&](ZtExecContext& context) {
            ZtFilesExecOpenFile(context, Name("marked"), kZtOpenModeWrite, kZtFileEncodingText);
            // An open that succeeds with another encoding doesn't count, so a probe that fails
            // quietly and falls back to native is noticed.
            bool opened = g_openFileCount == 1 && g_openFiles[0].encoding == kZtFileEncodingUtf8;
            while (g_openFileCount > 0)
                ZtIOCloseOpenFile(g_openFiles[0].name);
            // Write mode has emptied the file. Without the mark, the next attempt would find the
            // native encoding and could never succeed.
            Put("marked", "\xEF\xBB\xBFtext");
            return opened;
        },
        [&](ZtExecContext& context) {
            ZtStringRef output = nullptr;
            ZtFilesEvalShell(context, command, output);
            // The command prints a, a carriage return, a line feed and b, and the pair has to
            // arrive as a single line feed.
            bool ran = output != nullptr && ZtTestUtf8(output) == "a\nb";
            ZtValueRelease(output);
            ZtExecErrors.Clear();
            return ran;
        },
    };
    for (const auto& operation : kOperations) {
        Run([&](ZtExecContext& context) {
            uint64_t failed = ZtTestFailEachAllocation([&] {
                // The previous attempt may have left an error status in the context, which lives
                // on across attempts.
                context.SetStatus(kZtExecStatusNormal);
                // The status and the pending error have to be read before the lines below clear
                // them, or a failed attempt would look like a success.
                bool ok = operation(context) && context.GetStatus() == kZtExecStatusNormal && !ZtErrorIsPending();
                ZtErrorRef error = nullptr;
                if (ZtErrorCatch(error)) ZtValueRelease(error);
                context.SetStatus(kZtExecStatusNormal);
                // The pending error was caught above, so an attempt that didn't succeed throws out
                // of memory again and ends as a failure.
                return ok || ZtErrorThrowOutOfMemory();
            });
            // A count of zero would mean that no allocation was made to fail and that the test
            // proved nothing.
            EXPECT_GT(failed, 0u);
        });
    }
}

} // namespace

namespace {

// A screen whose every wait is aborted by the user.
class AbortingScreen : public ZtScreen
{
public:
    bool Wait(double, bool dispatch, bool) override
    {
        // Stays true once one wait has asked for dispatch, so a single check at the end covers all
        // the waits.
        dispatched = dispatched || dispatch;
        waits += 1;
        return true;
    }
    int waits = 0;
    bool dispatched = false;
};

// The same aborted wait ends differently for each operation: the read raises 470 and the kill
// raises 538. The child ignores TERM and prints nothing after "ready", so both operations really
// have to wait.
TEST_F(OpenFilesTest, AnAbortedWaitStopsAReadWith470AndAKillWith538)
{
    ZtNameRef name = ZtNAME("sh -c \"trap '' TERM; echo ready; while :; do sleep 0.05; done\"");
    Run([&](ZtExecContext& context) { ZtFilesExecOpenProcess(context, name, kZtOpenModeRead, 0); });
    ASSERT_EQ(g_processCount, 1);
    uint32_t id = g_processes[0].process_id;
    // This read comes before the screen is replaced, because it may have to wait for the child and
    // would be aborted too.
    ZtFilesOutcome ready =
        Run([&](ZtExecContext& context) { ZtFilesExecReadFromProcessUntil(context, name, ZtSTR("\n"), 10, 0); });
    EXPECT_EQ(ready.it, "ready\n");

    AbortingScreen screen;
    // The replacement is a local object, so the old screen must be back before this function
    // returns.
    ZtScreen* saved = g_screen;
    g_screen = &screen;
    ZtFilesOutcome read = Run([&](ZtExecContext& context) {
        // The only line was consumed above, so there is nothing to return and the read has to
        // wait.
        ZtFilesExecReadFromProcessFor(context, name, 1, kZtFileUnitLine, 10, 0);
    });
    EXPECT_EQ(read.status, kZtExecStatusError);
    EXPECT_EQ(LastError(), 470u);
    EXPECT_EQ(read.it, "");
    // Clearing the 470 makes sure that the next code checked comes from the kill.
    ZtExecErrors.Clear();
    ZtFilesOutcome killed = Run([&](ZtExecContext& context) { ZtFilesExecKillProcess(context, name, nullptr); });
    EXPECT_EQ(killed.status, kZtExecStatusError);
    EXPECT_EQ(LastError(), 538u);
    EXPECT_FALSE(screen.dispatched) << "the waits never dispatch";
    g_screen = saved;
    // The id was copied at the start, so the child is ended here whatever the aborted kill left in
    // the table.
    kill(pid_t(id), SIGKILL);
}

} // namespace
