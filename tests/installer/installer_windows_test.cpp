// The installer's system questions on this host: processes and their modules from /proc, the
// listing of processes that use a module, and the balloon's texts.

#include "installer/installer_windows.h"

#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/script_test_doubles.h"

namespace {

std::string OwnExecutable()
{
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, size_t(length)) : "";
}

struct Processes
{
    std::vector<uint32_t> ids;
    std::string own;
};

bool NoteProcess(void* context, uint32_t id, ZtStringRef executable, ZtStringRef description)
{
    auto* processes = static_cast<Processes*>(context);
    processes->ids.push_back(id);
    if (id == uint32_t(getpid())) {
        processes->own = ZtTestUtf8(executable);
        EXPECT_EQ(ZtTestUtf8(description), "");
    }
    return true;
}

bool NoteModule(void* context, ZtStringRef module)
{
    static_cast<std::vector<std::string>*>(context)->push_back(ZtTestUtf8(module));
    return true;
}

TEST(InstallerWindows, ProcessesAndTheirModules)
{
    Processes processes;
    EXPECT_TRUE(ZtInstallerForEachProcess(NoteProcess, &processes));
    EXPECT_EQ(processes.own, OwnExecutable());
    // Only processes whose executable could be read are reported, in id order.
    for (size_t i = 1; i < processes.ids.size(); ++i)
        EXPECT_LT(processes.ids[i - 1], processes.ids[i]);

    std::vector<std::string> modules;
    EXPECT_TRUE(ZtInstallerForEachModule(uint32_t(getpid()), NoteModule, &modules));
    int own = 0;
    for (const std::string& module : modules)
        own += module == OwnExecutable();
    EXPECT_EQ(own, 1);
    EXPECT_FALSE(ZtInstallerForEachModule(0x7FFFFFF0u, NoteModule, &modules));

    // A module path differing only in letter case matches.
    std::string upper = OwnExecutable();
    for (char& c : upper)
        c = char(std::toupper(c));
    ZtStringRef module = ZtTestString(upper.c_str()), list = nullptr;
    ASSERT_TRUE(ZtInstallerListTasksWithModule(module, list));
    std::string lines(1, '\n'), line(1, '\n');
    lines.append(ZtTestUtf8(list)).push_back('\n');
    line.append(OwnExecutable()).append(",\n");
    EXPECT_NE(lines.find(line), std::string::npos) << lines;
    ZtValueRelease(module);
    ZtValueRelease(list);
}

TEST(InstallerWindows, BalloonTextsAreCut)
{
    std::string long_message(300, 'm'), long_title(80, 't');
    ZtStringRef message = ZtTestString(long_message.c_str()), title = ZtTestString(long_title.c_str());
    ZtStringRef shown_title = nullptr, shown_message = nullptr;
    ASSERT_TRUE(ZtInstallerBalloonTexts(title, message, shown_title, shown_message));
    EXPECT_EQ(ZtTestUtf8(shown_title), std::string(63, 't'));
    EXPECT_EQ(ZtTestUtf8(shown_message), std::string(255, 'm'));
    ZtValueRelease(shown_title);
    ZtValueRelease(shown_message);
    ASSERT_TRUE(ZtInstallerBalloonTexts(nullptr, nullptr, shown_title, shown_message));
    EXPECT_EQ(ZtTestUtf8(shown_title), "");
    EXPECT_EQ(ZtTestUtf8(shown_message), "");
    ZtValueRelease(shown_title);
    ZtValueRelease(shown_message);
    ZtValueRelease(message);
    ZtValueRelease(title);
}

} // namespace
