// Whole-process start-up: the product executable and a test copy of the engine (startup_probe.cpp)
// run as child processes with chosen arguments and environments; their exit status, standard
// output and standard error are compared with what start-up must do.

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct RunResult
{
    int status;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string RealPath(const char* path)
{
    char resolved[PATH_MAX];
    return realpath(path, resolved) != nullptr ? std::string(resolved) : std::string(path);
}

// Runs `program` with `arguments` and exactly the environment `environment`.
RunResult RunProgram(const char* program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment)
{
    char out_path[] = "/tmp/zt_startup_out_XXXXXX";
    char err_path[] = "/tmp/zt_startup_err_XXXXXX";
    int out_fd = mkstemp(out_path);
    int err_fd = mkstemp(err_path);

    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv, envp;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    // The sanitizers of the test build must look at the child as well.
    if (const char* options = std::getenv("ASAN_OPTIONS"))
        env.push_back(std::string("ASAN_OPTIONS=") + options);
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
    pid_t pid;
    RunResult result = {-1, "", ""};
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out_fd);
    close(err_fd);
    result.out = ReadFile(out_path);
    result.err = ReadFile(err_path);
    unlink(out_path);
    unlink(err_path);
    return result;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The index of the line, or -1.
int IndexOf(const std::vector<std::string>& lines, const std::string& line)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line) return int(i);
    return -1;
}

// ---- The product executable refuses to start on bad options and without a project.

struct FailureCase
{
    std::vector<std::string> arguments;
    const char* message; // after "<program path>: ", or the whole line when it has no program
    bool with_program;
};

const FailureCase kFailures[] = {
    {{"-d"}, "bad display name", true},
    {{"-display", "-x"}, "bad display name", true},
    {{"-g"}, "bad geometry", true},
    {{"-v", "abc"}, "bad visual id", true},
    {{"-v", "-3"}, "bad visual id", true},
    {{"-ui"}, "Initialization Error: installer corrupted", false},
    {{"-ui", "-g", "-x", "plain"}, "Initialization Error: installer corrupted", false},
};

class ProductFailureTest : public ::testing::TestWithParam<FailureCase>
{};

TEST_P(ProductFailureTest, FailsStartUpWithItsMessageAndStatus255)
{
    const FailureCase& c = GetParam();
    RunResult result = RunProgram(ZT_VANDROLITE_PATH, c.arguments, {});
    EXPECT_EQ(result.status, 255) << result.err;
    std::string expected = c.with_program ? RealPath(ZT_VANDROLITE_PATH) + ": " + c.message : c.message;
    EXPECT_NE(IndexOf(Lines(result.err), expected), -1) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Options, ProductFailureTest, ::testing::ValuesIn(kFailures));

// ---- A whole start-up, main loop and shutdown with the test copy.

TEST(StartupTest, RunsArgumentsEnvironmentTimersNotificationsAndShutsDown)
{
    RunResult result = RunProgram(ZT_STARTUP_PROBE_PATH, {"a", "-u", "-G", "b", "-g", "-x"},
                                  {"ZTPROBE=first", "ZTPROBE=second", "9X=1", "NOEQ", "ZtNOFILES=0"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    std::vector<std::string> lines = Lines(result.out);

    // The module libraries start once the system layer runs and before the module machine;
    // initialisation ran on its own fibre; "$0" is the program, options are gone, "-G" is a word.
    const std::vector<std::string> start = {
        "modules start system=1 vm=0",
        "vm start modules=1",
        "load on init",
        "$#=4",
        "$0=" + RealPath(ZT_STARTUP_PROBE_PATH),
        "$1=a",
        "$2=-G",
        "$3=b",
        "$ZTPROBE=first",
        "$9X=<none>",
        "$NOEQ=<none>",
        "NOEQ key=''",
        "system arguments=a,-G,b",
        "secure=0 noui=1 xft=1",
    };
    ASSERT_GE(lines.size(), start.size()) << result.out;
    for (size_t i = 0; i < start.size(); ++i)
        EXPECT_EQ(lines[i], start[i]);

    // Timed messages arrive in time order, equal times in queuing order, on the main-loop fibre.
    int second = IndexOf(lines, "message second on loop");
    int third = IndexOf(lines, "message third on loop");
    int first = IndexOf(lines, "message first on loop");
    EXPECT_NE(second, -1) << result.out;
    EXPECT_LT(second, third);
    EXPECT_LT(third, first);
    // "second" asked for a 2 MiB stack: "first" ran on the main-loop fibre made anew with it.
    EXPECT_EQ(IndexOf(lines, "stack size 2097152"), first + 1) << result.out;

    // The worker's notification ran on the main thread, and its blocked post was told so.
    EXPECT_NE(IndexOf(lines, "notified on loop"), -1) << result.out;
    EXPECT_NE(IndexOf(lines, "post ran"), -1) << result.out;
    EXPECT_EQ(IndexOf(lines, "message keepAlive on loop"), -1);

    // With nothing left to wait for, the loop sent "shutDown" and the process ended with 0.
    int shutdown = IndexOf(lines, "message shutDown on loop");
    EXPECT_GT(shutdown, first);
    // The machine stops before the libraries it stands on, after the main loop has ended.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "vm stop modules=1");
    EXPECT_EQ(lines[lines.size() - 2], "modules stop vm=0");
    EXPECT_EQ(lines.back(), "exit 0");
}

struct SecureCase
{
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    const char* flags;
};

const SecureCase kSecureCases[] = {
    {{}, {}, "secure=0 noui=0 xft=1"},
    {{"-f"}, {}, "secure=1 noui=0 xft=1"},
    {{}, {"ZtNOFILES=1"}, "secure=1 noui=0 xft=1"},
    {{}, {"ZtNOFILES=0abc"}, "secure=0 noui=0 xft=1"},
    {{}, {"ZTNOFILES=1"}, "secure=0 noui=0 xft=1"},
    {{"-ui", "-x"}, {}, "secure=0 noui=1 xft=0"},
};

class StartupSecureModeTest : public ::testing::TestWithParam<SecureCase>
{};

TEST_P(StartupSecureModeTest, ReadsTheSecureModeFromOptionsAndEnvironment)
{
    const SecureCase& c = GetParam();
    RunResult result = RunProgram(ZT_STARTUP_PROBE_PATH, c.arguments, c.environment);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(IndexOf(Lines(result.out), c.flags), -1) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Flags, StartupSecureModeTest, ::testing::ValuesIn(kSecureCases));

// Each run seeds the script's random numbers afresh from the system's random source.
TEST(StartupTest, EachRunHasItsOwnRandomSeed)
{
    std::vector<std::string> seeds;
    for (int run = 0; run < 2; ++run) {
        RunResult result = RunProgram(ZT_STARTUP_PROBE_PATH, {}, {});
        ASSERT_EQ(result.status, 0) << result.out << result.err;
        for (const std::string& line : Lines(result.out))
            if (line.rfind("seed ", 0) == 0) seeds.push_back(line);
    }
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_NE(seeds[0], seeds[1]);
}

TEST(StartupTest, ElevatedFormNeedsExactlyEightHexDigits)
{
    // Nine digits, or a non-hexadecimal one, make an ordinary command line: the word becomes "$1".
    for (const char* word : {"-elevated-slave123456789", "-elevated-slave1234567g", "-elevated-slave"}) {
        RunResult result = RunProgram(ZT_STARTUP_PROBE_PATH, {word}, {});
        EXPECT_EQ(result.status, 0) << word << result.err;
        EXPECT_NE(IndexOf(Lines(result.out), std::string("$1=") + word), -1) << result.out;
    }
    RunResult elevated = RunProgram(ZT_STARTUP_PROBE_PATH, {"-elevated-slave0123abCD"}, {});
    EXPECT_EQ(IndexOf(Lines(elevated.out), "load on init"), -1) << elevated.out;
    // No engine listens for that thread: the server ends at once, and always with 0.
    EXPECT_EQ(elevated.status, 0) << elevated.err;
}

} // namespace
