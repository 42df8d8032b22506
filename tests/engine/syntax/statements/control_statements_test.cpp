// The control statements parsed from script text and run in a handler: every form of "if",
// "repeat", "switch" and "try", the exits, "pass", "throw" and the declarations.

#include "engine/syntax/statements/control_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "tests/support/script_test_doubles.h"

namespace {

class ControlStatementsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_exitToTop = false;
    }
    void TearDown() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_exitToTop = false;
    }

    // Compiles "on t" with the body and runs it: the handler's status, or 100 when the script did
    // not compile.
    uint32_t Run(const std::string& body)
    {
        std::string script = "on t\n" + body + "\nend t\n";
        if (m_object.SetScript(script.c_str()) != 1) return 100;
        return m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr);
    }
    // The code of the first parse error, "" when there is none.
    std::string FirstParseError()
    {
        std::string text = ZtTestErrorText(ZtParseErrors);
        return text.substr(0, text.find(','));
    }

    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
};

struct RunCase
{
    const char* body;
    std::vector<std::string> log;
};

// Each body logs what it runs with "L x", short for "put x & cr after $log".
std::string Expand(const char* body)
{
    std::string out;
    for (const char* p = body; *p != 0; p++) {
        if (p[0] == 'L' && p[1] == ' ' && (p == body || p[-1] == '\n' || p[-1] == ' ')) {
            const char* end = p + 2;
            while (*end != 0 && *end != '\n' && std::string(end).rfind(" else", 0) != 0)
                end++;
            out += "put " + std::string(p + 2, end) + " & cr after $log";
            p = end - 1;
        } else {
            out += *p;
        }
    }
    return out;
}

const RunCase kIfCases[] = {
    {"if 1 = 1 then L 1", {"1"}},
    {"if 1 = 2 then L 1", {}},
    {"if 1 = 2 then L 1 else L 2", {"2"}},
    {"if 1 = 1 then L 1 else L 2", {"1"}},
    // The else on the next line.
    {"if 1 = 2 then L 1\nelse L 2", {"2"}},
    // "then" on the line after the condition.
    {"if 1 = 1\nthen L 1\nL 3", {"1", "3"}},
    // Multi-line blocks.
    {"if 1 = 1 then\nL 1\nL 2\nelse\nL 3\nend if\nL 4", {"1", "2", "4"}},
    {"if 1 = 2 then\nL 1\nelse\nL 3\nL 5\nend if", {"3", "5"}},
    // A one-line then part and a multi-line else part.
    {"if 1 = 2 then L 1\nelse\nL 2\nL 3\nend if", {"2", "3"}},
    // Else-if chains share one "end if".
    {"if 1 = 2 then\nL 1\nelse if 2 = 2 then\nL 2\nelse\nL 3\nend if\nL 4", {"2", "4"}},
    {"if 1 = 2 then\nL 1\nelse if 2 = 3 then\nL 2\nelse\nL 3\nend if", {"3"}},
    // A condition that is no boolean is false.
    {"if \"yes\" then L 1 else L 2", {"2"}},
    // Text is true exactly when it reads "true" in any case, however it was made.
    {"if \"TRUE\" then L 1 else L 2", {"1"}},
    {"if \" true\" then L 1 else L 2", {"2"}},
    {"put 1 < 2 into v\nif v then L 1 else L 2", {"1"}},
    {"if (1 < 2) & \"\" then L 1 else L 2", {"1"}},
    {"if not (2 < 1) then L 1 else L 2", {"1"}},
    // A variable tested against a constant text: one character (caseless and case-sensitive in
    // turn, the same test remembering its answers under each), several, a number, and the negated
    // form.
    {"repeat for each char c in \"AAA\"\nif c is in \"a\" then L c\nset the caseSensitive to not the "
     "caseSensitive\nend repeat",
     {"A", "A"}},
    {"put \"ea\" into c\nif c is in \"aeiou\" then L 1 else L 2\nput \"ei\" into c\nif c is in "
     "\"aeiou\" then L 1 else L 2",
     {"2", "1"}},
    {"put 3 into c\nif c is in \"123\" then L 1 else L 2\nput 3 + 1 into c\nif c is not in \"123\" then L "
     "1 else L 2",
     {"1", "1"}},
    {"repeat for each char c in \"x.Oy\"\nif c is not in \"aeiou\" then L c\nput (c is in \"o.\") "
     "into r[c]\nend repeat\nL r[\".\"] & r[\"O\"] & r[\"x\"]",
     {"x", ".", "y", "truetruefalse"}},
    {"put \"a\" & numToCodepoint(9731) into t\nput char 2 of t into c\nif c is in t then L 1 else L "
     "2\nif \"a\" is in t then L 1 else L 2",
     {"1", "1"}},
};

class IfForms : public ControlStatementsTest, public testing::WithParamInterface<RunCase>
{};

TEST_P(IfForms, RunTheChosenBranch)
{
    std::string body = Expand(GetParam().body);
    EXPECT_EQ(Run(body), 1u) << body << "\n"
                             << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), GetParam().log) << body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, IfForms, testing::ValuesIn(kIfCases));

const RunCase kRepeatCases[] = {
    {"repeat with i = 1 to 3\nL i\nend repeat\nL i", {"1", "2", "3", "3"}},
    {"repeat with i = 3 down to 1\nL i\nend repeat", {"3", "2", "1"}},
    // A step replaces "down to" entirely.
    {"repeat with i = 3 down to 1 step 1\nL i\nend repeat", {}},
    {"repeat with i = 1 to 2 step 0.5\nL i\nend repeat", {"1", "1.5", "2"}},
    {"repeat with i = 1 to 2.5\nL i\nend repeat", {"1", "2", "3"}},
    // A counting loop's turns: "next repeat", "exit repeat" and a body that moves the counter.
    {"repeat with i = 1 to 5\nif i = 2 then next repeat\nif i = 4 then exit repeat\nL i\nend repeat\nL i",
     {"1", "3", "4"}},
    {"repeat with i = 1 to 6\nL i\nadd 2 to i\nend repeat\nL i", {"1", "4", "6"}},
    {"repeat 3 times\nL 1\nend repeat", {"1", "1", "1"}},
    {"repeat for 2\nL 1\nend repeat", {"1", "1"}},
    {"repeat 0\nL 1\nend repeat", {}},
    {"repeat -1 times\nL 1\nend repeat", {}},
    {"put 0 into n\nrepeat while n < 2\nadd1\nput n + 1 into n\nL n\nend repeat", {"1", "2"}},
    {"put 0 into n\nrepeat until n >= 2\nput n + 1 into n\nL n\nend repeat", {"1", "2"}},
    {"put 0 into n\nrepeat\nput n + 1 into n\nif n > 2 then exit repeat\nL n\nend repeat", {"1", "2"}},
    {"put 0 into n\nrepeat forever\nput n + 1 into n\nif n = 2 then next repeat\nif n > 3 then exit "
     "repeat\nL n\nend repeat",
     {"1", "3"}},
    {"repeat for each item x in \"a,b,c\"\nL x\nend repeat\nL x", {"a", "b", "c", "c"}},
    {"repeat for each line x in empty\nL 1\nend repeat\nL \"[\" & x & \"]\"", {"[]"}},
    {"repeat for each word w in \"one  two\"\nL w\nend repeat", {"one", "two"}},
    {"repeat for each char c in \"ab\"\nput \"z\" into c\nL c\nend repeat\nL c", {"z", "z", "b"}},
    // Each word reaches the variable whole whatever the body does with the one before: keeps it in
    // another variable, makes it a key, replaces or appends to it, reads it as a number; longer
    // and shorter words in turn, words outside the native set, and the last word after the loop.
    {"put empty into p\nrepeat for each word w in \"aa bbbbbbbb c aa\"\nL p & \"/\" & w\nput w into p\nend "
     "repeat\nL w",
     {"/aa", "aa/bbbbbbbb", "bbbbbbbb/c", "c/aa", "aa"}},
    {"put empty into n\nrepeat for each word w in \"bb a bb\"\nadd 1 to n[w]\nend repeat\nrepeat for each "
     "word w in \"a bb\"\n"
     "L w & n[w]\nend repeat",
     {"a1", "bb2"}},
    {"repeat for each word w in \"ab cd ef\"\nput \"x\" after w\nL w\nput \"q\" into w\nend repeat\nL w",
     {"abx", "cdx", "efx", "ef"}},
    {"put 0 into s\nrepeat for each word w in \"10 2 0.5\"\nadd w to s\nL (w is 10)\nend repeat\nL s",
     {"true", "false", "false", "12.5"}},
    {"repeat for each word w in numToCodepoint(9731) & \" ab \" & numToCodepoint(9731) & \"c\"\n"
     "L the length of w\nend repeat",
     {"1", "2", "2"}},
    // Each character reaches the variable whatever the body does: changes the looped text, appends
    // to the character, keeps it elsewhere, leaves the loop; the text is also the variable, holds
    // characters outside the native set, or is empty.
    {"put \"abc\" into t\nrepeat for each char c in t\nput \"x\" after t\nput \"q\" into char 1 of "
     "t\nL c\nend repeat\nL c & \"/\" & t",
     {"a", "b", "c", "c/qbcxxx"}},
    {"repeat for each char c in \"ab\"\nput \"q\" after c\nL c\nend repeat\nL c", {"aq", "bq", "b"}},
    {"put empty into p\nrepeat for each char c in \"abc\"\nL p & c\nput c into p\nend repeat\nL p & c",
     {"a", "ab", "bc", "cc"}},
    {"repeat for each char c in \"abc\"\nif c is \"b\" then exit repeat\nend repeat\nL c", {"b"}},
    {"put \"abc\" into c\nrepeat for each char c in c\nL c\nend repeat\nL c", {"a", "b", "c", "c"}},
    {"repeat for each char c in \"a\" & numToCodepoint(9731) & \"b\"\nL the length of c & (c is in "
     "\"ab\")\nend repeat",
     {"1true", "1false", "1true"}},
    {"repeat for each char c in empty\nL 1\nend repeat\nL \"[\" & c & \"]\"", {"[]"}},
    // A body that is one "if": both branches, "exit repeat" and "next repeat" from a branch, a branch
    // that changes the case sensitivity, the variable or the looped text, a branch that fails (the
    // error's place), and conditions without a flag of their own.
    {"put 0 into n\nrepeat for each char c in \"aXbe\"\nif c is in \"ae\" then add 1 to n else L c\nend "
     "repeat\nL n & c",
     {"X", "b", "2e"}},
    {"repeat for each char c in \"abcd\"\nif c is in \"c\" then exit repeat\nend repeat\nL c", {"c"}},
    {"put 0 into n\nrepeat for each char c in \"abc\"\nif c is in \"b\" then\nnext repeat\nelse\nadd 1 to "
     "n\nend if\nend repeat\nL n & c",
     {"2c"}},
    {"repeat for each char c in \"AaA\"\nif c is in \"a\" then\nL c\nset the caseSensitive to true\nend "
     "if\nend repeat",
     {"A", "a"}},
    {"repeat for each char c in \"ab\"\nif c is in \"ab\" then put \"zz\" into c\nend repeat\nL c", {"b"}},
    {"put \"ab\" into t\nrepeat for each char c in t\nif c is in \"ab\" then put \"x\" after t\nend "
     "repeat\nL c & t",
     {"babxx"}},
    {"try\nrepeat for each char c in \"ab\"\nif c is in \"b\" then put 1 / 0 into x else L c\nend "
     "repeat\ncatch e\nL e\nend try\nL c",
     {"a", "379,4,16", "465,4,16", "253,4,16", "490,4,16", "b"}},
    {"put 0 into n\nrepeat for each char c in \"abc\"\nif c is not empty then add 1 to n\nend repeat\nL n",
     {"3"}},
    {"put 1 into a[1]\nput 2 into a[2]\nrepeat for each element e in a\nL e\nend repeat", {"1", "2"}},
    {"put 5 into a[\"k\"]\nrepeat for each key k in a\nL k\nend repeat", {"k"}},
    // "exit repeat" inside a switch inside a repeat ends the repeat.
    {"repeat 3 times\nswitch 1\ncase 1\nL 1\nexit repeat\nend switch\nL 2\nend repeat\nL 3", {"1", "3"}},
    // "break" inside a repeat inside a switch leaves both.
    {"switch 1\ncase 1\nrepeat 3 times\nL 1\nbreak\nend repeat\nL 2\nend switch\nL 3", {"1", "3"}},
};

class RepeatForms : public ControlStatementsTest, public testing::WithParamInterface<RunCase>
{};

TEST_P(RepeatForms, RunTheirPasses)
{
    std::string body = Expand(GetParam().body);
    // "add1" is a command no handler takes; only the while case names it, so define it.
    m_object.SetScript("");
    std::string script = "on t\n" + body + "\nend t\non add1\nend add1\n";
    ASSERT_EQ(m_object.SetScript(script.c_str()), 1u) << body << "\n" << ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 1u) << body << "\n"
                                                                             << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), GetParam().log) << body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, RepeatForms, testing::ValuesIn(kRepeatCases));

const RunCase kSwitchTryCases[] = {
    // Fall-through from the matching case until "break".
    {"switch \"b\"\ncase \"a\"\nL 1\ncase \"B\"\nL 2\ncase \"c\"\nL 3\nbreak\ndefault\nL 4\nend switch",
     {"2", "3"}},
    {"switch \"z\"\ncase \"a\"\nL 1\ndefault\nL 4\nend switch", {"4"}},
    {"switch \"z\"\ncase \"a\"\nL 1\nend switch\nL 5", {"5"}},
    // Without an expression the first true case runs.
    {"switch\ncase 1 = 2\nL 1\nbreak\ncase 2 = 2\nL 2\nbreak\nend switch", {"2"}},
    {"try\nthrow \"oops\"\nL 1\ncatch e\nL e\nfinally\nL \"f\"\nend try", {"oops", "f"}},
    {"try\nL 1\ncatch e\nL e\nend try", {"1"}},
    {"try\nget 1 / 0\ncatch e\nL e\nend try", {"379,3,1", "223,3,1"}},
    {"try\ncatch e\nL e\nfinally\nL 2\nend try\nL 3", {"3"}},
    // A control value in the finally part is dropped.
    {"repeat 2 times\ntry\nL 1\nfinally\nexit repeat\nend try\nL 2\nend repeat", {"1", "2", "1", "2"}},
    {"put 1 into n\nrepeat 2 times\ntry\nexit repeat\nfinally\nL \"f\"\nend try\nend repeat\nL 9",
     {"f", "9"}},
};

class SwitchAndTry : public ControlStatementsTest, public testing::WithParamInterface<RunCase>
{};

TEST_P(SwitchAndTry, RunTheirParts)
{
    std::string body = Expand(GetParam().body);
    EXPECT_EQ(Run(body), 1u) << body << "\n"
                             << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), GetParam().log) << body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, SwitchAndTry, testing::ValuesIn(kSwitchTryCases));

TEST_F(ControlStatementsTest, PassInCatchRethrowsWith603)
{
    EXPECT_EQ(Run("try\nthrow \"oops\"\ncatch e\npass t\nend try"), 0u);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors).substr(0, 11), "oops\n603,2,");
}

TEST_F(ControlStatementsTest, ThrowMakesTheTextTheErrorList)
{
    EXPECT_EQ(Run("throw \"mine\""), 0u);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "mine");
}

TEST_F(ControlStatementsTest, ExitsAndPassesGiveTheirStatuses)
{
    EXPECT_EQ(Run("exit t\nput 1 & cr after $log"), 1u);
    EXPECT_EQ(Run("pass t"), 8u);
    EXPECT_EQ(Run("pass t to top"), 9u);
    EXPECT_EQ(Run("exit to top"), 1u);
    EXPECT_TRUE(g_exitToTop);
    g_exitToTop = false;
    EXPECT_TRUE(ZtTestLoggedValues().empty());
}

TEST_F(ControlStatementsTest, StepZeroIsError495)
{
    EXPECT_EQ(Run("repeat with i = 1 to 3 step 0\nend repeat"), 0u);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors).substr(0, 4), "495,");
}

TEST_F(ControlStatementsTest, ACountThatIsNoNumberRunsNothingAndRecordsNothing)
{
    EXPECT_EQ(Run("repeat \"abc\" times\nput 1 & cr after $log\nend repeat"), 1u);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "");
    EXPECT_TRUE(ZtTestLoggedValues().empty());
}

TEST_F(ControlStatementsTest, DeclarationsTakeTheirValuesAtParseTime)
{
    EXPECT_EQ(Run("local x = -5, y = +3, z\nconstant c = \"k\"\nglobal gShared\nput 7 into gShared\n"
                  "put x & y & \"[\" & z & \"]\" & c & cr after $log"),
              1u)
        << ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"-53[z]k"});
}

struct ParseErrorCase
{
    const char* body;
    const char* code;
};

const ParseErrorCase kParseErrors[] = {
    {"if (1 then put 1", "184"},
    {"if 1 = 1\nput 1", "189"},
    {"if 1 = 1 then\nput 1\ncase 2\nend if", "190"},
    {"if 1 = 1 then\nput 1\nend repeat", "190"},
    {"if 1 = 1 then 5", "188"},
    // A scanner error (an unclosed comment) where a block reads its next token.
    {"if 1 = 1 then\n/* open", "187"},
    {"repeat 2\n/* open", "326"},
    {"switch 1\n/* open", "412"},
    {"try\n/* open", "426"},
    {"repeat with = 1 to 2\nend repeat", "330"},
    {"repeat with i 1 to 2\nend repeat", "335"},
    {"repeat with i = 1 up 2\nend repeat", "337"},
    {"repeat with i = 1 down 2\nend repeat", "331"},
    {"repeat for each item x of y\nend repeat", "333"},
    {"repeat for each foo x in y\nend repeat", "320"},
    {"repeat 2\nput 1\nend switch", "339"},
    {"repeat 2\nput 1\ncase 3\nend repeat", "325"},
    {"switch 1\ncase 1\nput 1\nend repeat", "414"},
    {"try\nput 1\ncatch\nend try", "219"},
    {"try\nput 1\ncatch e\ncatch f\nend try", "219"},
    {"try\nput 1\nend switch", "428"},
    {"exit nowhere", "97"},
    {"exit to", "98"},
    {"next", "255"},
    {"next loop", "256"},
    {"pass other", "269"},
    {"throw", "419"},
    {"global 5", "148"},
    {"global a b", "399"},
    {"local the", "219"},
    {"local x = (1)", "218"},
    {"constant c", "57"},
    {"constant c = (1)", "56"},
    {"local x\nlocal x", "220"},
};

class ControlParseErrors : public ControlStatementsTest, public testing::WithParamInterface<ParseErrorCase>
{};

// The statement's code is the first entry, or follows the entries of the expression it failed on.
TEST_P(ControlParseErrors, ReportTheirCode)
{
    EXPECT_EQ(Run(GetParam().body), 100u) << GetParam().body;
    std::string errors = std::string("\n").append(ZtTestErrorText(ZtParseErrors));
    EXPECT_NE(errors.find(std::string("\n").append(GetParam().code).append(",")), std::string::npos)
        << GetParam().body << errors;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ControlParseErrors, testing::ValuesIn(kParseErrors));

TEST_F(ControlStatementsTest, AFailedNestedStatementAddsTheConstructsCodeAfterItsOwn)
{
    EXPECT_EQ(Run("if 1 = 1 then\nnext loop\nend if"), 100u);
    std::string errors = ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(errors.substr(0, 4), "256,");
    EXPECT_NE(errors.find("\n186,"), std::string::npos) << errors;
}

// "do" counts the statements inside blocks against its limit; declarations count none.
TEST_F(ControlStatementsTest, BlocksCountTheirNestedStatements)
{
    struct Case
    {
        const char* text;
        uint32_t count;
    };
    const Case kCases[] = {
        {"repeat 2\nget 1\nget 2\nend repeat", 3},
        {"if 1 then\nget 1\nelse\nget 2\nget 3\nend if", 4},
        {"switch 1\ncase 1\nget 1\ndefault\nget 2\nend switch", 3},
        {"try\nget 1\ncatch e\nget 2\nfinally\nget 3\nend try", 4},
        {"local a\nglobal b", 0},
    };
    for (const Case& c : kCases) {
        std::string script = std::string("on t\n") + c.text + "\nend t\n";
        ASSERT_EQ(m_object.SetScript(script.c_str()), 1u) << c.text << ZtTestErrorText(ZtParseErrors);
        ZtHandler* handler = m_object.Find(kZtHandlerTypeMessage, "t");
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->CountStatements(), c.count) << c.text;
    }
}

TEST_F(ControlStatementsTest, PassInAPrivateHandlerIs472)
{
    EXPECT_EQ(m_object.SetScript("private command t\npass t\nend t\n"), 0u);
    EXPECT_EQ(FirstParseError(), "472");
}

} // namespace
