// Single-instance relaunch between two processes: the first start registers, a second start (a
// forked copy) hands its command line over and ends, the first receives "relaunch" with the words;
// a running instance that does not take it leaves the second one to start; pid files of ended
// instances are deleted on the way.

#include "engine/platform/windows/relaunch.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "platform/win32/include/zt_win32_command_line.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

// The main stack: logs each "relaunch" with its words and answers as the test says.
class RelaunchStack : public ZtStack
{
public:
    uint32_t Message(ZtNameRef name, ZtParameter* parameters, bool, bool, bool) override
    {
        std::vector<std::string> words;
        for (ZtParameter* p = parameters; p != nullptr; p = p->GetNext())
            words.push_back(ZtTestText(static_cast<ZtStringRef>(p->GetValue())));
        if (ZtTestText(ZtNameGetString(name)) == "relaunch") received.push_back(words);
        if (!result.empty()) {
            ZtStringRef text = ZtTestString(result.c_str());
            g_resultVariable->SetValue(text);
            ZtValueRelease(text);
        }
        return status;
    }
    std::vector<std::vector<std::string>> received;
    uint32_t status = kZtExecStatusNormal;
    std::string result = "background";
};

std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

std::vector<std::string> FilesIn(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

class RelaunchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char base[] = "/tmp/zt_relaunch_XXXXXX";
        ASSERT_NE(mkdtemp(base), nullptr);
        m_base = base;
        const char* saved = std::getenv("XDG_DATA_HOME");
        m_saved_data_home = saved != nullptr ? saved : "";
        m_had_data_home = saved != nullptr;
        setenv("XDG_DATA_HOME", base, 1);
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtDeletionPoolInitialize();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        g_dispatcher = &m_dispatcher;
        ASSERT_TRUE(m_screen.Open());
        g_screen = &m_screen;
        m_stack = new RelaunchStack;
        m_stack->AppendCard(new ZtCard);
        m_dispatcher.AddMainStack(m_stack);
        m_name = ZtTestString("Installer");
        std::u16string folder;
        ASSERT_TRUE(ZtRelaunchGetFolder(folder));
        m_folder = Narrow(folder);
    }
    void TearDown() override
    {
        ZtRelaunchRemovePidFile();
        ZtValueRelease(m_name);
        m_dispatcher.Close();
        m_screen.Close(true);
        g_screen = nullptr;
        g_dispatcher = nullptr;
        ZtDeletionPoolFinalize();
        ZtEngineFreeScriptRings();
        ZtExecErrors.Clear();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtEngineReleaseNames();
        if (m_had_data_home)
            setenv("XDG_DATA_HOME", m_saved_data_home.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::string command = "rm -rf '" + m_base + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // A second start in a forked copy of this process, while this one serves its hand-overs:
    // the copy's exit status, 0 when it handed over.
    int SecondStart()
    {
        pid_t child = fork();
        if (child == 0) _exit(ZtRelaunchHandOff(m_name) ? 0 : 1);
        int status = -1;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < limit) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            if (waitpid(child, &status, WNOHANG) == child)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }

    // A pid file of this application for `process`, as an instance that ended would leave it.
    std::string WritePidFile(uint32_t process, uint32_t window, size_t length = 48)
    {
        ZtRelaunchRecord record;
        EXPECT_TRUE(ZtRelaunchFillRecord(m_name, record));
        record.process = process;
        record.window = window;
        char name[128];
        std::snprintf(name, sizeof name, "._%08x%08x%08x%08x%08x%08x%08x%08x_%08x.pid", record.executable[0],
                      record.executable[1], record.executable[2], record.executable[3], record.application[0],
                      record.application[1], record.application[2], record.application[3], process);
        std::string path = m_folder + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr) {
            std::fwrite(&record, 1, length, file);
            std::fclose(file);
        }
        return name;
    }

    std::string m_base, m_folder, m_saved_data_home;
    bool m_had_data_home = false;
    ZtDispatcher m_dispatcher;
    ZtWindowsScreen m_screen;
    RelaunchStack* m_stack = nullptr;
    ZtStringRef m_name = nullptr;
};

TEST_F(RelaunchTest, ASecondStartHandsItsCommandLineToTheFirstAndEnds)
{
    // The first start finds no instance: it registers in a folder of this user alone.
    EXPECT_FALSE(ZtRelaunchHandOff(m_name));
    struct stat status;
    ASSERT_EQ(stat(m_folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    const std::vector<std::string> registered = FilesIn(m_folder, ".pid");
    ASSERT_EQ(registered.size(), 1u);
    char own[16];
    std::snprintf(own, sizeof own, "_%08x.pid", unsigned(getpid()));
    EXPECT_NE(registered[0].find(own), std::string::npos);
    EXPECT_EQ(registered[0].size(), 2 + 64 + 1 + 8 + 4);

    // A handler that takes it in the background: the second start ends with status 0.
    EXPECT_EQ(SecondStart(), 0);
    ASSERT_EQ(m_stack->received.size(), 1u);
    ASSERT_FALSE(m_stack->received[0].empty());
    // The first word is the program as the command line names it.
    std::u16string line = GetCommandLineW();
    std::u16string program =
        line[0] == u'"' ? line.substr(1, line.find(u'"', 1) - 1) : line.substr(0, line.find(u' '));
    EXPECT_EQ(m_stack->received[0][0], Narrow(program));
    EXPECT_TRUE(g_resultVariable->IsEmptyValue());

    // A handler that passes: the second start goes on as an instance of its own.
    m_stack->status = kZtExecStatusPassed;
    EXPECT_EQ(SecondStart(), 1);
    EXPECT_EQ(m_stack->received.size(), 2u);

    // Leaving, the first instance takes its pid file and its socket away.
    ZtRelaunchRemovePidFile();
    for (const std::string& name : FilesIn(m_folder, ".pid"))
        EXPECT_EQ(name.find(own), std::string::npos);
    char socket_name[32];
    std::snprintf(socket_name, sizeof socket_name, "._%08x.sock", unsigned(getpid()));
    for (const std::string& name : FilesIn(m_folder, ".sock"))
        EXPECT_NE(name, socket_name);
}

TEST_F(RelaunchTest, RegisteringAgainKeepsTheNewRegistration)
{
    EXPECT_FALSE(ZtRelaunchHandOff(m_name));
    EXPECT_FALSE(ZtRelaunchHandOff(m_name));
    char own[16];
    std::snprintf(own, sizeof own, "_%08x.pid", unsigned(getpid()));
    const std::vector<std::string> registered = FilesIn(m_folder, ".pid");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_NE(registered[0].find(own), std::string::npos);
    // The socket of the second registration still hears a hand-over.
    EXPECT_EQ(SecondStart(), 0);
    EXPECT_EQ(m_stack->received.size(), 1u);
}

TEST_F(RelaunchTest, PidFilesOfInstancesThatEndedAreDeletedAndShortOnesIgnored)
{
    std::u16string folder;
    ASSERT_TRUE(ZtRelaunchGetFolder(folder));
    ASSERT_EQ(mkdir(m_folder.c_str(), 0700), 0);
    // A process that has ended.
    pid_t ended = fork();
    if (ended == 0) _exit(0);
    waitpid(ended, nullptr, 0);
    const std::string crashed = WritePidFile(uint32_t(ended), 0x10000);
    // A process that runs but has nobody listening for it: its instance is gone.
    const std::string silent = WritePidFile(uint32_t(getppid()), 0x10000);
    // A file too short to be a record, under a number no process has (the number after the
    // parent's is often this process's own).
    const std::string short_file = WritePidFile(uint32_t(getpid()) | 0x40000000u, 0x10000, 20);

    EXPECT_FALSE(ZtRelaunchHandOff(m_name));
    const std::vector<std::string> left = FilesIn(m_folder, ".pid");
    auto has = [&](const std::string& name) {
        return std::find(left.begin(), left.end(), name) != left.end();
    };
    EXPECT_FALSE(has(crashed));
    EXPECT_FALSE(has(silent));
    EXPECT_TRUE(has(short_file));
    // This process registered in their place.
    EXPECT_EQ(left.size(), 2u);
    EXPECT_TRUE(m_stack->received.empty());
}

} // namespace
