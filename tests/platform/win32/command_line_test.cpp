// Splitting command lines into words, and the process's own line surviving the split.

#include <gtest/gtest.h>

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/win32/include/zt_win32_command_line.h"
#include "platform/win32/include/zt_win32_kernel.h"

namespace {

std::vector<std::u16string> Split(const char16_t* line)
{
    int count = -1;
    LPWSTR* words = CommandLineToArgvW(line, &count);
    EXPECT_NE(words, nullptr);
    std::vector<std::u16string> result;
    if (words == nullptr) return result;
    for (int i = 0; i < count; ++i)
        result.emplace_back(words[i]);
    EXPECT_EQ(words[count], nullptr);
    LocalFree(words);
    return result;
}

struct SplitCase
{
    const char16_t* line;
    std::vector<std::u16string> words;
};

const SplitCase kSplitCases[] = {
    {u"prog a b", {u"prog", u"a", u"b"}},
    {u"prog  \t a\t\tb  ", {u"prog", u"a", u"b"}},
    {u"\"my prog\" x", {u"my prog", u"x"}},
    // The program word knows no escapes: backslashes stay and the first quote ends it.
    {u"\"c:\\dir\\\" x", {u"c:\\dir\\", u"x"}},
    {u"prog \"hello there.txt\"", {u"prog", u"hello there.txt"}},
    {u"prog \"C:\\Hello there.txt\"", {u"prog", u"C:\\Hello there.txt"}},
    {u"prog \"hello\\\"there\"", {u"prog", u"hello\"there"}},
    {u"prog \"hello\\\\\"", {u"prog", u"hello\\"}},
    {u"prog a\\\\\\b", {u"prog", u"a\\\\\\b"}},
    {u"prog a\\\\\\\"b", {u"prog", u"a\\\"b"}},
    {u"prog a\\\\\\\\\"b c\" d", {u"prog", u"a\\\\b c", u"d"}},
    {u"prog \"\" x", {u"prog", u"", u"x"}},
    {u"prog a\"b c\"d", {u"prog", u"ab cd"}},
    // Two quotes inside quotes give one and end the quoting.
    {u"prog \"a\"\"b c\"", {u"prog", u"a\"b", u"c"}},
    {u"prog \"unterminated word", {u"prog", u"unterminated word"}},
    {u"/usr/bin/prog /home/user/a\\b", {u"/usr/bin/prog", u"/home/user/a\\b"}},
    // A line that starts with a blank has an empty program word.
    {u" a", {u"", u"a"}},
};

class SplitTest : public ::testing::TestWithParam<SplitCase>
{};

TEST_P(SplitTest, GivesTheWords)
{
    EXPECT_EQ(Split(GetParam().line), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, SplitTest, ::testing::ValuesIn(kSplitCases));

TEST(CommandLine, EmptyLineGivesTheProgramPath)
{
    std::vector<std::u16string> words = Split(u"");
    ASSERT_EQ(words.size(), 1u);
    EXPECT_FALSE(words[0].empty());
    EXPECT_EQ(words[0][0], u'/');
}

TEST(CommandLine, RefusesAMissingCount)
{
    EXPECT_EQ(CommandLineToArgvW(u"prog", nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Run in a child process started with awkward arguments: the process's own line must split back
// into exactly the arguments it was started with.
class OwnLineSplitsIntoOwnArguments : public ::testing::Test
{
public:
    void TestBody() override
    {
        std::vector<std::u16string> words = Split(GetCommandLineW());
        std::vector<std::string> arguments = ::testing::internal::GetArgvs();
        ASSERT_EQ(words.size(), arguments.size());
        for (size_t i = 1; i < words.size(); ++i)
            EXPECT_EQ(words[i], std::u16string(arguments[i].begin(), arguments[i].end())) << arguments[i];
    }
};

// Only the child that CommandLine.ChildSeesItsArguments starts has this test, so it is never listed
// or run on its own.
const bool kOwnLineTestRegistered =
    std::getenv("ZT_COMMAND_LINE_CHILD") != nullptr &&
    ::testing::RegisterTest(
        "CommandLine", "OwnLineSplitsIntoOwnArguments", nullptr, nullptr, __FILE__, __LINE__,
        []() -> ::testing::Test* { return new OwnLineSplitsIntoOwnArguments; }) != nullptr;

TEST(CommandLine, ChildSeesItsArguments)
{
    std::string self = "/proc/self/exe";
    const char* child_arguments[] = {self.c_str(), "--gtest_filter=CommandLine.OwnLineSplitsIntoOwnArguments",
                                     "two words",  "quote\"inside",
                                     "tail\\",     "back\\\\\"slashes",
                                     "",           "tab\there",
                                     "\"\"",       nullptr};
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.push_back(*entry);
    std::string marker = "ZT_COMMAND_LINE_CHILD=1";
    environment.push_back(marker.data());
    environment.push_back(nullptr);
    // The child's report comes back through a pipe: it must have run the one test and passed it.
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t child;
    int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, const_cast<char**>(child_arguments),
                              environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    std::string report;
    char chunk[4096];
    for (ssize_t got; (got = read(output[0], chunk, sizeof chunk)) > 0;)
        report.append(chunk, size_t(got));
    close(output[0]);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << report;
    EXPECT_NE(report.find("[  PASSED  ] 1 test."), std::string::npos) << report;
}

} // namespace
