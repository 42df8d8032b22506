// The debugger's view of the running contexts: "debugcontext", "executioncontexts" and debugdo, and
// the server's fixed settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/exec/debugging.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Runs small scripts on one object and compares what they log. The error lists, the exit flag and
// the debug context index are global, so they are reset around each test to keep one test's choice
// of context out of the next.
class DebuggingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_exitToTop = false;
        g_debugContextIndex = 0xFFFF;
    }
    void TearDown() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_debugContextIndex = 0xFFFF;
    }

    // Runs "t", which calls "u" with the body: the log.
    std::vector<std::string> Run(const std::string& body, const std::string& after = "")
    {
        std::string script = "on t\nu\n" + after + "\nend t\non u\n" + body + "\nend u\n";
        EXPECT_EQ(m_object.SetScript(script.c_str()), 1u) << ZtTestErrorText(ZtParseErrors);
        EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 1u)
            << ZtTestErrorText(ZtExecErrors);
        return ZtTestLoggedValues();
    }

    // Declared before the object, so the log is set up first and outlives it.
    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
};

std::string LongIdOf(ZtObject& object)
{
    ZtStringRef id = nullptr;
    EXPECT_TRUE(object.GetLongId(id));
    std::string text = ZtTestUtf8(id);
    ZtValueRelease(id);
    return text;
}

// One row for each value given to the debugcontext property. Here 1 is the only valid number,
// since a single context waits below "u". 65536 is one more than 16 bits can hold and must not
// wrap round to a valid index.
struct ContextCase
{
    const char* setting;
    bool chosen; // the calling context "t", else none
};

// Inside "u" one context runs below it: "t", stopped at line 2 where it called "u".
const ContextCase kContextCases[] = {
    {"1", true}, {"2", false}, {"0", false}, {"-1", false}, {"65536", false}, {"x", false},
};

TEST_F(DebuggingTest, OnlyOneToTheCountChoosesAContext)
{
    for (const ContextCase& c : kContextCases) {
        // The object and the log serve all the rows, so the lines of the row before are dropped
        // first.
        ZtTestClearLog();
        std::vector<std::string> log = Run(std::string("set the debugcontext to \"") + c.setting +
                                           "\"\nput the debugcontext & cr after $log");
        // With no context chosen the property reads as empty, which still logs one entry, an empty
        // line.
        std::string expected = c.chosen ? LongIdOf(m_object) + ",t,2" : "";
        EXPECT_EQ(log, std::vector<std::string>{expected}) << c.setting;
    }
}

TEST_F(DebuggingTest, AContextThatEndedIsNoLongerChosen)
{
    // Context 1 is "t" while "u" runs above it. After "u" has returned, "t" is itself the running
    // context with none below it, so the choice no longer holds.
    std::vector<std::string> log = Run("set the debugcontext to 1", "put the debugcontext & cr after $log");
    EXPECT_EQ(log, std::vector<std::string>{""});
}

TEST_F(DebuggingTest, ExecutionContextsListTheCallerFirst)
{
    std::vector<std::string> log = Run("put the executioncontexts & cr after $log");
    ASSERT_EQ(log.size(), 2u) << "the context stack's lines, then the rest of the last line";
    std::string id = LongIdOf(m_object);
    EXPECT_EQ(log[0], id + ",t,2");
    // Only the start of the line is compared, so the line number inside "u" is left open.
    EXPECT_EQ(log[1].rfind(id + ",u,", 0), 0u) << log[1];
}

TEST_F(DebuggingTest, DebugDoRunsInTheChosenContext)
{
    std::vector<std::string> log =
        Run("set the debugcontext to 1\ndebugdo \"put 5 into x\"", "put x & cr after $log");
    EXPECT_EQ(log, std::vector<std::string>{"5"});
}

TEST_F(DebuggingTest, AFailedAssertionNamesTheObjectByItsLongId)
{
    ASSERT_EQ(m_object.SetScript("on t\nassert false 1 = 1\nend t\n"
                                 "on assertError h, l, c, o\nput h & \",\" & l & \",\" & o & cr after $log\n"
                                 "end assertError\n"),
              1u);
    EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 1u);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"t,2," + LongIdOf(m_object)});
}

struct ServerCase
{
    const char* body;
    std::vector<std::string> log;
};

// Each row sets a property and reads it back. The value set is ignored without an error, and the
// fixed answer is what the script sees.
const ServerCase kServerCases[] = {
    {"set the outputtextencoding to \"utf-8\"\nput the outputtextencoding & cr after $log", {"windows-1252"}},
    {"set the outputlineendings to \"lf\"\nput the outputlineendings & cr after $log", {"crlf"}},
    {"set the errormode to \"quiet\"\nput the errormode & cr after $log", {""}},
    {"set the sessionlifetime to 9\nput the sessionlifetime & cr after $log", {"0"}},
    {"set the sessionid to \"s\"\nput the sessionid & cr after $log", {""}},
};

TEST_F(DebuggingTest, ServerSettingsGiveFixedAnswers)
{
    for (const ServerCase& c : kServerCases) {
        ZtTestClearLog();
        EXPECT_EQ(Run(c.body), c.log) << c.body;
    }
}

} // namespace
