// The core statements parsed from script text and run in a handler.

#include "engine/syntax/statements/core_statements.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"

namespace {

class CoreStatementsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_exitToTop = false;
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        // Choosing a tool sends its messages by the engine's names.
        ASSERT_TRUE(ZtEngineCreateNames());
    }
    void TearDown() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_exitToTop = false;
        delete g_resultVariable;
        g_resultVariable = nullptr;
        g_tool = g_previousTool = 1;
        ZtEngineReleaseNames();
    }

    // Compiles "on t" with the body (and any further handlers) and runs it: the status, or 100 when
    // the script did not compile.
    uint32_t Run(const std::string& body, const std::string& more = "")
    {
        std::string script = "on t\n" + body + "\nend t\n" + more;
        if (m_object.SetScript(script.c_str()) != 1) return 100;
        return m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr);
    }
    static std::string FirstCode(const ZtErrorList& list)
    {
        std::string text = ZtTestErrorText(list);
        return text.substr(0, text.find(','));
    }

    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
};

struct LogCase
{
    const char* body;
    std::vector<std::string> log;
};

const LogCase kLogCases[] = {
    // "put" into, after and before a variable, and a variable put before or after itself.
    {"put \"b\" into x\nput \"a\" before x\nput \"c\" after x\nput x & cr after $log", {"abc"}},
    {"put \"ab\" into x\nput x after x\nput x before x\nput x & cr after $log", {"abababab"}},
    {"put \"ab\" into x\nput x & \"c\" into x\nput x & x into x\nput x & cr after $log", {"abcabc"}},
    // Constants and numbers joined after a variable: its own text grows, a copy taken between two
    // appends keeps what it had, a number becomes text first, a variable not yet set starts from
    // empty, UTF-16 text takes native pieces, and a failing operand changes nothing.
    {"put empty into s\nrepeat with i = 1 to 3\nput \"x\" & i after s\nend repeat\nput s & cr after $log",
     {"x1x2x3"}},
    {"put \"ab\" into s\nput \"c\" & 1 after s\nput s into t\nput \"d\" & 2 after s\n"
     "put t & \"/\" & s & cr after $log",
     {"abc1/abc1d2"}},
    {"put 5 into s\nput \"x\" & 1 after s\nput \"x\" & 2 after fresh\nput s & fresh & cr after $log",
     {"5x1x2"}},
    {"put numToCodepoint(9731) into s\nput \"a\" & 1 after s\nput \"b\" & 2 after s\n"
     "put the length of s && codepointToNum(char 1 of s) && char 2 to -1 of s & cr after $log",
     {"5 9731 a1b2"}},
    {"put \"ab\" into s\nput \"c\" & 1 after s\ntry\nput \"x\" & 1 / 0 after s\ncatch e\nend try\n"
     "put s & cr after $log",
     {"abc1"}},
    // A variable not yet set reads as its name, also when it is put after itself.
    {"put fresh & \"c\" into fresh\nput fresh & cr after $log", {"freshc"}},
    {"put 5 into n\nput n & 1 into n\nput n & cr after $log", {"51"}},
    {"put 1 into a[\"k\"]\nput a[\"k\"] + 1 into a[\"k\"]\nput a[\"k\"] & cr after $log", {"2"}},
    // Numbers stored as they are evaluated: a number's text is kept, arithmetic gives the number, a
    // copy is the copy's own, a text that reads as a number stays text, "after" joins texts.
    {"put 1.50 into x\nput (1.50) into y\nput 1.50 + 0 into z\nput x && y && z & cr after $log",
     {"1.50 1.50 1.5"}},
    {"put 5 into a\nput a into b\nput b + 1 into b\nput a && b & cr after $log", {"5 6"}},
    {"put \"7.0\" into s\nput s into t\nput s + 1 into u\nput t && u & cr after $log", {"7.0 8"}},
    {"put 2 into n\nput n + 1 after n\nput n * 2 before n\nput n & cr after $log", {"4623"}},
    {"put empty into v\nrepeat with i = 1 to 3\nput i * 2 & comma after v\nend repeat\nput i && v & cr after "
     "$log",
     {"3 2,4,6,"}},
    {"put empty into v\nrepeat with i = 1 to 9\nput i + 2 into i\nput i & comma after v\nend repeat\nput v & "
     "cr after $log",
     {"3,6,9,"}},
    // "put" into, before and after a text chunk of a variable, padding the missing lines.
    {"put \"a,b,c\" into v\nput \"x\" into item 2 of v\nput v & cr after $log", {"a,x,c"}},
    {"put \"l1\" & cr & \"l2\" into v\nput \"x\" into line 2 of v\nput v & cr after $log", {"l1", "x"}},
    {"put empty into v\nput \"x\" into line 3 of v\nput v & cr after $log", {"", "", "x"}},
    {"put \"a b\" into v\nput \"X\" before word 2 of v\nput \"Y\" after word 1 of v\nput v & cr after $log",
     {"aY Xb"}},
    {"put \"one two three\" into v\nput word 2 of v into w\nput w & cr after $log", {"two"}},
    {"set the itemdelimiter to \";\"\nput \"a;b\" into v\nput \"x\" into item 2 of v\nget item 1 of v\n"
     "put it & v & cr after $log",
     {"aa;x"}},
    // "get" puts the value into "it".
    {"get 3 * 4\nput it & cr after $log", {"12"}},
    // "set" with "to" or "rel".
    {"set the itemdelimiter to \";\"\nrepeat for each item x in \"a;b,c\"\nput x & cr after $log\nend repeat",
     {"a", "b,c"}},
    {"set itemdelimiter rel \"|\"\nrepeat for each item x in \"a|b\"\nput x & cr after $log\nend repeat",
     {"a", "b"}},
    {"set the casesensitive to true\nput (\"A\" = \"a\") & cr after $log", {"false"}},
    // "do" runs the text in the handler.
    {"do \"put 5 into v\"\nput v & cr after $log", {"5"}},
    {"debugdo \"put 6 & cr after $log\"", {"6"}},
    // "return" gives a function's value to its caller.
    {"put twice(4) & cr after $log", {"8"}},
    // "sort" on a container.
    {"put \"c\" & cr & \"a\" & cr & \"b\" into v\nsort lines of v\nput v & cr after $log", {"a", "b", "c"}},
    {"put \"10,9,100\" into v\nsort items of v descending numeric\nput v & cr after $log", {"100,10,9"}},
    {"put \"10,9,100\" into v\nsort items of v\nput v & cr after $log", {"10,100,9"}},
    {"put \"b,A,c\" into v\nsort items of v text ascending\nput v & cr after $log", {"A,b,c"}},
    // "find" and "mark" never fail.
    {"find whole \"x\"\nput 1 & cr after $log", {"1"}},
    {"mark all cards\nunmark cards where 1 = 1\nmark cards by finding \"x\"\nput 1 & cr after $log", {"1"}},
    // "assert" that passes sends nothing.
    {"assert 1 = 1\nassert false 1 = 2\nassert success 1\nassert failure 1 / 0\nput 1 & cr after $log",
     {"1"}},
    // "wait" without a screen returns at once.
    {"wait 0 seconds\nwait for 0 milliseconds with messages\nput 1 & cr after $log", {"1"}},
    // "convert" of an expression puts the result into "it".
    {"convert \"x\" to long date\nput it & cr after $log", {"x"}},
    // Statements of later parts of the engine parse and run as plain statements.
    {"reset cursors\nchoose browse tool\nchoose the spray can\nput 1 & cr after $log", {"1"}},
};

class CoreLog : public CoreStatementsTest, public testing::WithParamInterface<LogCase>
{};

TEST_P(CoreLog, RunsTheStatements)
{
    const LogCase& c = GetParam();
    EXPECT_EQ(Run(c.body, "function twice n\nreturn n * 2\nend twice\n"), 1u)
        << c.body << "\n"
        << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, CoreLog, testing::ValuesIn(kLogCases));

// Each call has locals of its own, however many it declares, also when it calls itself and when a
// "do" declares one while the call runs.
TEST_F(CoreStatementsTest, EachCallKeepsItsOwnLocals)
{
    struct Case
    {
        const char* body;
        const char* more;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"put depth1(3) & cr after $log",
         "function depth1 n\nget n\nif n > 0 then get depth1(n - 1) + it\nreturn it\nend depth1\n",
         {"6"}},
        {"put depth2(3) & cr after $log",
         "function depth2 n\nlocal a = 1\nget n\nif n > 0 then get depth2(n - 1) + it + a\nreturn it\nend "
         "depth2\n",
         {"9"}},
        {"put depth3(3) & cr after $log",
         "function depth3 n\nlocal a = 1, b = 2\nget n\nif n > 0 then get depth3(n - 1) + it + a + b\n"
         "return it\nend depth3\n",
         {"15"}},
        {"get grown(2)\nget grown(3)",
         "function grown n\ndo \"local z = 7\"\nget 1\ndo \"put z + n + it & cr after $log\"\nend grown\n",
         {"10", "11"}},
        {"get grown(2)",
         "function grown n\nlocal a = 5\ndo \"local z = 7\"\nget 1\ndo \"put z + a + n + it & cr after "
         "$log\"\n"
         "end grown\n",
         {"15"}},
    };
    for (const Case& c : cases) {
        ZtTestClearLog();
        EXPECT_EQ(Run(c.body, c.more), 1u) << c.more << ZtTestErrorText(ZtExecErrors);
        EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.more;
        ZtExecErrors.Clear();
    }
}

struct ErrorCase
{
    const char* body;
    const char* code;
};

const ErrorCase kExecErrors[] = {
    {"put header \"x\"", "467"},
    {"put new header \"x\"", "467"},
    {"put content \"x\"", "467"},
    {"put markup \"x\"", "467"},
    {"put binary \"x\"", "467"},
    {"include \"file\"", "732"},
    {"require \"file\"", "735"},
    {"set the address to 1", "535"},
    {"assert 1 / 0", "379"},
    {"do \"x\" in w", "881"},
    {"mark c", "297"},
    {"put 1 into 5", "465"},
    {"get 1 / 0", "379"},
    {"wait \"x\" seconds", "625"},
};

class CoreErrors : public CoreStatementsTest, public testing::WithParamInterface<ErrorCase>
{};

TEST_P(CoreErrors, FailWithTheirCodes)
{
    EXPECT_EQ(Run(GetParam().body), 0u) << GetParam().body << "\n" << ZtTestErrorText(ZtParseErrors);
    std::string errors = std::string("\n").append(ZtTestErrorText(ZtExecErrors));
    EXPECT_NE(errors.find(std::string("\n").append(GetParam().code).append(",")), std::string::npos)
        << GetParam().body << errors;
}

INSTANTIATE_TEST_SUITE_P(Scripts, CoreErrors, testing::ValuesIn(kExecErrors));

const ErrorCase kParseErrors[] = {
    {"put", "301"},
    {"put 1 at x", "302"},
    {"put secure 1", "302"},
    {"put unicode header \"x\"", "302"},
    {"put 1 into", "300"},
    {"get", "147"},
    {"set to 1", "373"},
    {"set the itemdelimiter 1", "375"},
    {"set the itemdelimiter to", "372"},
    {"do", "83"},
    {"do \"x\" as", "84"},
    {"sort", "385"},
    {"find", "132"},
    {"mark", "232"},
    {"mark all", "232"},
    {"mark cards", "231"},
    {"mark cards on", "235"},
    {"mark cards by x", "233"},
    {"mark cards where", "230"},
    {"convert x", "62"},
    {"convert x to", "60"},
    {"convert 1 to fish", "61"},
    {"convert 1 to long date and", "60"},
    {"choose", "33"},
    {"edit the script", "93"},
    {"edit 5", "94"},
    {"reset", "33"},
    {"reset the world", "349"},
    {"assert", "538"},
    {"domenu", "85"},
    {"include", "514"},
    {"resolve 1", "534"},
    {"resolve image \"x\" to x", "535"},
    {"wait", "450"},
    {"return (1", "351"},
};

class CoreParseErrors : public CoreStatementsTest, public testing::WithParamInterface<ErrorCase>
{};

TEST_P(CoreParseErrors, ReportTheirCode)
{
    EXPECT_EQ(Run(GetParam().body), 100u) << GetParam().body;
    std::string errors = std::string("\n").append(ZtTestErrorText(ZtParseErrors));
    EXPECT_NE(errors.find(std::string("\n").append(GetParam().code).append(",")), std::string::npos)
        << GetParam().body << errors;
}

INSTANTIATE_TEST_SUITE_P(Scripts, CoreParseErrors, testing::ValuesIn(kParseErrors));

std::string Repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Nesting deep enough to exhaust the machine stack (as parsed, run or freed) is refused while it is
// parsed: in a script it fails to compile, in "value" it is an execution error that "try" catches.
// Nesting of a sane depth still runs.
TEST_F(CoreStatementsTest, NestingPastTheBoundIsAParseErrorNotACrash)
{
    const struct
    {
        const char* what;
        std::string body;
        bool compiles;
        std::vector<std::string> log;
    } kCases[] = {
        {"parentheses",
         "put " + Repeated("(", 500) + "7" + Repeated(")", 500) + " & cr after $log",
         true,
         {"7"}},
        {"parentheses",
         "put " + Repeated("(", 50000) + "7" + Repeated(")", 50000) + " after $log",
         false,
         {}},
        {"operators", "put " + Repeated("1+", 500) + "1 & cr after $log", true, {"501"}},
        {"operators", "put " + Repeated("1+", 50000) + "1 after $log", false, {}},
        {"prefixes", "put " + Repeated("not ", 50000) + "true after $log", false, {}},
        {"function calls",
         "put " + Repeated("abs(", 100) + "-3" + Repeated(")", 100) + " & cr after $log",
         true,
         {"3"}},
        {"function calls",
         "put " + Repeated("abs(", 5000) + "3" + Repeated(")", 5000) + " after $log",
         false,
         {}},
        {"blocks",
         Repeated("if true then\n", 50) + "put 5 & cr after $log\n" + Repeated("end if\n", 50),
         true,
         {"5"}},
        {"blocks",
         Repeated("if true then\n", 5000) + "put 5 after $log\n" + Repeated("end if\n", 5000),
         false,
         {}},
        {"value",
         "put empty into x\nrepeat 50000 times\nput \"(\" after x\nend repeat\nput 1 after x\n"
         "repeat 50000 times\nput \")\" after x\nend repeat\n"
         "try\nput value(x) after $log\ncatch e\nput \"caught\" & cr after $log\nend try",
         true,
         {"caught"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ZtTestClearLog();
        ZtParseErrors.Clear();
        uint32_t status = Run(c.body);
        if (!c.compiles) {
            EXPECT_EQ(status, 100u);
            continue;
        }
        EXPECT_EQ(status, 1u) << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
        EXPECT_EQ(ZtTestLoggedValues(), c.log);
    }
    // The refusal is the parse error of unbalanced nesting.
    ZtParseErrors.Clear();
    EXPECT_EQ(Run("put " + Repeated("(", 50000) + "1" + Repeated(")", 50000)), 100u);
    EXPECT_EQ(FirstCode(ZtParseErrors), "116");
}

// A number read straight from a variable fails as the same number read from its text does.
TEST_F(CoreStatementsTest, ArithmeticOnNumbersFailsAsOnTheirTexts)
{
    const char* kBodies[] = {"put 1 / z + 2 into x", "put 4 - (3 div z) into x", "put z mod z into x",
                             "put 2 < 1 / z into x", "put (z div z) >= 1 into x"};
    for (const char* body : kBodies) {
        EXPECT_EQ(Run(std::string("put \"0\" into z\n") + body), 0u) << body;
        std::string from_text = ZtTestErrorText(ZtExecErrors);
        ZtExecErrors.Clear();
        EXPECT_EQ(Run(std::string("put 0 into z\n") + body), 0u) << body;
        EXPECT_EQ(ZtTestErrorText(ZtExecErrors), from_text) << body;
        EXPECT_FALSE(from_text.empty());
        ZtExecErrors.Clear();
    }
}

// A variable that mirrors the environment takes a computed number through the environment.
TEST_F(CoreStatementsTest, ANumberPutIntoAnEnvironmentVariableReachesTheEnvironment)
{
    unsetenv("ZT_FAST_NUMBER_TEST");
    EXPECT_EQ(Run("put 40 + 2 into $ZT_FAST_NUMBER_TEST"), 1u) << ZtTestErrorText(ZtExecErrors);
    const char* value = getenv("ZT_FAST_NUMBER_TEST");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "42");
    unsetenv("ZT_FAST_NUMBER_TEST");
}

// Texts joined after a variable in place still reach the environment that the variable mirrors.
TEST_F(CoreStatementsTest, AJoinPutAfterAnEnvironmentVariableReachesTheEnvironment)
{
    unsetenv("ZT_JOIN_AFTER_TEST");
    EXPECT_EQ(Run("put \"ab\" into $ZT_JOIN_AFTER_TEST\nput \"c\" & 1 after $ZT_JOIN_AFTER_TEST\n"
                  "put \"d\" & 2 after $ZT_JOIN_AFTER_TEST"),
              1u)
        << ZtTestErrorText(ZtExecErrors);
    const char* value = getenv("ZT_JOIN_AFTER_TEST");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "abc1d2");
    unsetenv("ZT_JOIN_AFTER_TEST");
}

// A join after a variable whose text must grow and cannot leaves the text as it was, also when
// the number before the long constant already fitted.
TEST_F(CoreStatementsTest, AJoinPutAfterAVariableThatRunsOutOfMemoryLeavesItsText)
{
    const std::string tail(100, 'y');
    const std::string script =
        "on setup\nglobal gJoined\nput \"ab\" into gJoined\nput \"c\" & 1 after gJoined\n"
        "end setup\non grow\nglobal gJoined\nput 7 & \"" +
        tail + "\" after gJoined\nend grow\n";
    ASSERT_EQ(m_object.SetScript(script.c_str()), 1u);
    ASSERT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("setup"), nullptr), 1u);
    ZtVariable* joined = ZtVariable::FindGlobalByCString("gJoined");
    ASSERT_NE(joined, nullptr);
    auto text = [&] {
        ZtExecContext context;
        return ZtTestValueText(context, joined->GetValueRef());
    };
    uint64_t failed = 0;
    for (uint64_t n = 1; n < 50; ++n) {
        ZtExecErrors.Clear();
        ZtMemoryDebugFailAt(n);
        uint32_t status = m_object.Run(kZtHandlerTypeMessage, ZtNAME("grow"), nullptr);
        ZtMemoryDebugFailAt(0);
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        if (status == 1) {
            EXPECT_EQ(text(), "abc17" + tail);
            break;
        }
        failed++;
        EXPECT_EQ(text(), "abc1") << n;
    }
    EXPECT_GT(failed, 0u);
    ZtExecErrors.Clear();
}

TEST_F(CoreStatementsTest, PutWithoutATargetAndIntoTheMessageBoxSetMsg)
{
    ZtVariable* saved = g_messageVariable;
    g_messageVariable = ZtVariable::Create(ZtNAME("msg"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(Run("put \"x\"\nput \"y\" after msg\nput \"w\" before message box"), 1u)
        << ZtTestErrorText(ZtExecErrors);
    testing::internal::GetCapturedStdout();
    ZtExecContext context;
    EXPECT_EQ(ZtTestValueText(context, g_messageVariable->GetValueRef()), "wxy");
    delete g_messageVariable;
    // Without a message box the output fails with 467.
    g_messageVariable = nullptr;
    EXPECT_EQ(Run("put \"x\""), 0u);
    EXPECT_EQ(FirstCode(ZtExecErrors), "467");
    g_messageVariable = saved;
}

TEST_F(CoreStatementsTest, DoVariantsReachTheirOperations)
{
    // "in caller" runs in the context of the handler that called the running one; "in browser" is not
    // supported here and stops the handler with 702.
    EXPECT_EQ(Run("u\ndo \"x\" in browser", "on u\ndo \"put 2 & cr after $log\" in caller\nend u\n"), 0u)
        << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"2"});
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors).substr(0, 4), "702,");
    ZtExecContext context;
    EXPECT_EQ(Run("do \"x\" as \"vbscript\""), 1u);
    EXPECT_EQ(ZtTestValueText(context, g_resultVariable->GetValueRef()), "alternate language not found");
}

TEST_F(CoreStatementsTest, ReturnEndsTheHandlerAndSetsTheResult)
{
    EXPECT_EQ(Run("return 5\nput 1 & cr after $log"), 1u);
    EXPECT_TRUE(ZtTestLoggedValues().empty());
    ZtExecContext context;
    EXPECT_EQ(ZtTestValueText(context, g_resultVariable->GetValueRef()), "5");
}

TEST_F(CoreStatementsTest, AFailedAssertionSendsAssertErrorToMe)
{
    EXPECT_EQ(Run("assert true 1 = 2\nassert failure 1", "on assertError h, l, c\nput h & \":\" & l & "
                                                         "cr after $log\nend assertError\n"),
              1u)
        << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"t:2", "t:3"}));
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "");
}

TEST_F(CoreStatementsTest, AnAssertionPassedByItsFailureLeavesNoErrors)
{
    EXPECT_EQ(Run("assert failure 1 / 0\nput 1 & cr after $log"), 1u) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "");
    // A later error is reported at its own line, not at the assertion's.
    EXPECT_EQ(Run("assert failure 1 / 0\nget 1 / 0"), 0u);
    uint16_t line = 0, column = 0;
    ZtExecErrors.GetFirstPosition(line, column);
    EXPECT_EQ(line, 3u) << ZtTestErrorText(ZtExecErrors);
}

TEST_F(CoreStatementsTest, AForgivenFailureLeavesNoErrorsForALaterOne)
{
    // Each statement on line 2 fails inside and goes on with status 1; the real error of line 3
    // must be reported at its own line.
    const char* const forgiven[] = {
        "quit (1 / 0)",
        "mark cards where 1 / 0",
        "unmark cards where 1 / 0",
        "put the keys of (1 / 0) into k",
    };
    ZtStack stack;
    auto* card = new ZtCard;
    stack.AppendCard(card);
    stack.SetCard(card);
    ZtStack* saved_default = g_defaultStack;
    g_defaultStack = &stack;
    for (const char* statement : forgiven) {
        ZtExecErrors.Clear();
        EXPECT_EQ(Run(std::string(statement) + "\nput 1 & cr after $log"), 1u) << statement;
        EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "") << statement;
        EXPECT_EQ(Run(std::string(statement) + "\nget 1 / 0"), 0u) << statement;
        uint16_t line = 0, column = 0;
        ZtExecErrors.GetFirstPosition(line, column);
        EXPECT_EQ(line, 3u) << statement << ": " << ZtTestErrorText(ZtExecErrors);
    }
    g_defaultStack = saved_default;
}

TEST_F(CoreStatementsTest, QuitWithoutAStackSetsTheQuitFlagsAndTheCode)
{
    uint32_t saved_quit = g_quitRequested;
    int32_t saved_code = g_exitCode;
    EXPECT_EQ(Run("quit 3"), 1u);
    EXPECT_EQ(g_exitCode, 3);
    EXPECT_NE(g_quitRequested, 0u);
    EXPECT_TRUE(g_exitToTop);
    g_quitRequested = saved_quit;
    g_exitCode = saved_code;
    g_exitToTop = false;
    // A code that is no statement keeps the statement parsing: "quit" alone.
    EXPECT_EQ(Run("quit\nput 1 & cr after $log"), 1u);
    g_quitRequested = saved_quit;
    g_exitCode = saved_code;
}

// The statement parsed alone from the text after its keyword.
template <typename Statement> Statement* ParseAlone(const char* text)
{
    ZtStringRef string = ZtTestString(text);
    ZtScanner scanner(string);
    ZtValueRelease(string);
    ZtTokenClass token_class;
    EXPECT_EQ(scanner.Next(token_class), kZtParseStatusNormal);
    auto* statement = new Statement;
    if (statement->Parse(scanner) != 1) {
        ADD_FAILURE() << text << ": " << ZtTestErrorText(ZtParseErrors);
        delete statement;
        return nullptr;
    }
    return statement;
}

struct FormatCase
{
    const char* text;
    int32_t from, from_second, to, to_second;
};

const FormatCase kFormats[] = {
    {"convert 1 to date", 0, 0, 12, 0},
    {"convert 1 to short date", 0, 0, 12, 0},
    {"convert 1 to abbreviated date", 0, 0, 13, 0},
    {"convert 1 to long date", 0, 0, 14, 0},
    {"convert 1 to internet date", 0, 0, 15, 0},
    {"convert 1 to time", 0, 0, 8, 0},
    {"convert 1 to long time", 0, 0, 10, 0},
    {"convert 1 to system date", 0, 0, 2012, 0},
    {"convert 1 to english time", 0, 0, 1008, 0},
    {"convert 1 to seconds", 0, 0, 5, 0},
    {"convert 1 to dateitems", 0, 0, 6, 0},
    {"convert 1 to long date and long time", 0, 0, 14, 10},
    {"convert 1 from seconds to short time", 5, 0, 8, 0},
};

TEST(ConvertFormats, CombineTheFormatWords)
{
    for (const FormatCase& c : kFormats) {
        ZtConvertStatement* statement = ParseAlone<ZtConvertStatement>(c.text);
        ASSERT_NE(statement, nullptr) << c.text;
        EXPECT_EQ(statement->GetFromFormat(), c.from) << c.text;
        EXPECT_EQ(statement->GetFromSecondFormat(), c.from_second) << c.text;
        EXPECT_EQ(statement->GetToFormat(), c.to) << c.text;
        EXPECT_EQ(statement->GetToSecondFormat(), c.to_second) << c.text;
        delete statement;
    }
}

struct WaitCase
{
    const char* text;
    uint16_t form, unit;
    bool with_messages;
};

const WaitCase kWaits[] = {
    {"wait 10", 2, 236, false},
    {"wait 2 seconds with messages", 2, 191, true},
    {"wait for 5 millisecs", 2, 129, false},
    {"wait 1 tick", 2, 236, false},
    {"wait until 1 with messages", 5, 0, true},
    {"wait while 1", 6, 0, false},
    {"wait for messages", 2, 0, true},
};

TEST(WaitForms, ReadTheirFormUnitAndMessages)
{
    for (const WaitCase& c : kWaits) {
        ZtWaitStatement* statement = ParseAlone<ZtWaitStatement>(c.text);
        ASSERT_NE(statement, nullptr) << c.text;
        EXPECT_EQ(statement->GetForm(), c.form) << c.text;
        EXPECT_EQ(statement->GetUnit(), c.unit) << c.text;
        EXPECT_EQ(statement->GetWithMessages(), c.with_messages) << c.text;
        delete statement;
    }
}

struct PutCase
{
    const char* text;
    uint8_t kind;
    bool message_box;
    uint8_t flags;
};

const PutCase kPuts[] = {
    {"put 1", 0, false, 0},
    {"put 1 into msg", 7, true, 0},
    {"put 1 after message box", 1, true, 0},
    {"put 1 before msg", 4, true, 0},
    {"put unicode 1", 0, false, 1},
    {"put secure httponly cookie \"n\" for \"/\" on \"d\" with \"v\" until 5", 20, false, 0},
    {"put new header \"h\"", 16, false, 0},
    {"put content \"c\"", 17, false, 0},
};

TEST(PutForms, ReadTheirKindsAndTargets)
{
    for (const PutCase& c : kPuts) {
        ZtPutStatement* statement = ParseAlone<ZtPutStatement>(c.text);
        ASSERT_NE(statement, nullptr) << c.text;
        EXPECT_EQ(statement->GetKind(), c.kind) << c.text;
        EXPECT_EQ(statement->TargetsMessageBox(), c.message_box) << c.text;
        EXPECT_EQ(statement->GetFlags(), c.flags) << c.text;
        delete statement;
    }
}

} // namespace
