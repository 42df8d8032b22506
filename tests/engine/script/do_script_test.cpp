/*
 * Runs texts with "do" from inside a live handler, and evaluates texts as single expressions,
 * checking the status, the logged values and both error lists. For "do", a probe statement is
 * linked between two writes of a small script, so the log shows what the text wrote and that the
 * handler went on afterwards. The case tables hold the texts with their expected results. The
 * error lists, the statement limit and the explicit-variables setting are globals, so the fixture
 * clears the lists before and after each test and restores the two settings at the end.
 */
#include "engine/core/globals.h"
#include "engine/script/do_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/error_list.h"
#include "engine/script/expression.h"
#include "engine/script/handler.h"
#include "tests/support/script_test_doubles.h"

namespace {

class DoScriptTest : public testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        Reset();
        g_doStatementLimit = 10;
        ZtExplicitVariables = false;
    }
    static void Reset()
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_exitToTop = false;
    }

    // Runs the text with "do" at line 5, column 3 of a running handler; the handler then writes
    // "after". The status of the "do" is returned.
    uint32_t Do(const char* text)
    {
        EXPECT_EQ(m_object.SetScript(
                      "on t\nput \"before\" & cr after $log\nput \"after\" & cr after $log\nend t\n"),
                  1u);
        ZtHandler* handler = m_object.Find(kZtHandlerTypeMessage, "t");
        // A value that no case expects, so a probe that did not run shows up as a wrong status.
        uint32_t status = 99;
        // The "do" runs between the two writes.
        ZtStatement* first = handler->GetStatements();
        // The lambda captures the text and the status by reference, which holds because the
        // handler runs to its end before this method returns.
        auto* probe = new ZtTestProbeStatement([&](ZtExecContext& context) {
            ZtStringRef string = ZtTestString(text);
            context.DoScript(string, 5, 3);
            ZtValueRelease(string);
            status = context.GetStatus();
            // The status has been read by now. Setting it back to 1 lets the handler reach its
            // second write even after a failed "do".
            context.SetStatus(1);
        });
        // The probe must take over the rest of the list before it is linked in. In the other order
        // first->GetNext() would give the probe itself, and the list would loop.
        probe->SetNext(first->GetNext());
        first->SetNext(probe);
        EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 1u);
        return status;
    }

    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
};

struct DoCase
{
    const char* text;
    uint32_t limit;
    uint32_t status;
    std::vector<std::string> written; // between "before" and "after"
    // Null asks for a looser check, for a text whose parse leaves several entries.
    const char* parse_errors;
    const char* exec_errors;
};

const DoCase kDoCases[] = {
    {"put 1 & cr after $log\nput 2 & cr after $log", 10, 1, {"1", "2"}, "", ""},
    // Undeclared words become locals of the running handler.
    {"put 5 into fresh\nput fresh + 1 & cr after $log", 10, 1, {"6"}, "", ""},
    // The limit counts the statements of the text before any runs.
    {"put 1 & cr after $log;put 2 & cr after $log;put 3 & cr after $log",
     3,
     0,
     {},
     "168,5,3,put 1 & cr after $log;put 2 & cr after $log;put 3 & cr after $log",
     ""},
    {"put 1 & cr after $log;put 2 & cr after $log;put 3 & cr after $log", 4, 1, {"1", "2", "3"}, "", ""},
    {"put 1 & cr after $log;put 2 & cr after $log;put 3 & cr after $log", 0, 1, {"1", "2", "3"}, "", ""},
    // A failing statement: its own entry, then 162 with the text (cut at its first line feed).
    {"put 1 & cr after $log\nget 1 / 0\nput 2 & cr after $log",
     10,
     0,
     {"1"},
     "",
     "379,6,1\n223,6,1\n162,5,3,put 1 & cr after $log"},
    // An exit ends the text; the caller goes on.
    {"put 1 & cr after $log\nexit t\nput 2 & cr after $log", 10, 1, {"1"}, "", ""},
    {"put 1 & cr after $log\nreturn\nput 2 & cr after $log", 10, 1, {"1"}, "", ""},
    // Parse failures: nothing runs.
    {"put 1 & cr after $log\n3 + 4", 10, 0, {}, "166,5,3,3", ""},
    {"put 1 & cr after $log\nelse", 10, 0, {}, "167,5,3,else", ""},
    {"put 1 & cr after $log\nput 1 at x", 10, 0, {}, nullptr, ""},
};

class DoScript : public DoScriptTest, public testing::WithParamInterface<DoCase>
{};

TEST_P(DoScript, ParsesThenRunsTheText)
{
    const DoCase& c = GetParam();
    g_doStatementLimit = c.limit;
    EXPECT_EQ(Do(c.text), c.status) << c.text;
    // Both outer writes are expected in every case, failures included. A text that does not parse
    // adds nothing between them, even when its first statement is sound.
    std::vector<std::string> written = {"before"};
    written.insert(written.end(), c.written.begin(), c.written.end());
    written.push_back("after");
    EXPECT_EQ(ZtTestLoggedValues(), written) << c.text;
    if (c.parse_errors != nullptr) {
        EXPECT_EQ(ZtTestErrorText(ZtParseErrors), c.parse_errors) << c.text;
    } else {
        std::string errors = ZtTestErrorText(ZtParseErrors);
        // The leading line feed in the pattern requires at least one entry ahead of 161: the
        // parser's own entry comes first, then the one for the text, cut at its first line feed.
        EXPECT_NE(errors.find("\n161,5,3,put 1 & cr after $log"), std::string::npos) << errors;
    }
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), c.exec_errors) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, DoScript, testing::ValuesIn(kDoCases));

TEST_F(DoScriptTest, UndeclaredWordsAreLocalsEvenUnderExplicitVariables)
{
    ZtExplicitVariables = true;
    EXPECT_EQ(Do("put 2 into fresh\nput fresh & cr after $log"), 1u);
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"before", "2", "after"}));
    // Running the text must not change the setting for the scripts parsed later.
    EXPECT_TRUE(ZtExplicitVariables);
}

struct ExpressionCase
{
    const char* text;
    bool ok;
    const char* value;
    bool parse_error;
};

// The rows fail in different ways: "1 +" does not parse, "1 2" leaves something over after one
// expression and adds no parse error, and the last parses but cannot be multiplied.
const ExpressionCase kExpressionCases[] = {
    {"1 + 2", true, "3", false},
    {"1 +", false, "", true},
    {"1 2", false, "", false},
    {"\"a\" * 2", false, "", false},
};

class EvalExpressionText : public DoScriptTest, public testing::WithParamInterface<ExpressionCase>
{};

TEST_P(EvalExpressionText, EvaluatesExactlyOneExpression)
{
    const ExpressionCase& c = GetParam();
    ZtExecContext context(&m_object, m_object.GetHandlerList(), nullptr);
    ZtStringRef text = ZtTestString(c.text);
    ZtValueRef value = nullptr;
    EXPECT_EQ(context.EvalStringAsExpression(text, value), c.ok) << c.text;
    ZtValueRelease(text);
    EXPECT_EQ(context.GetStatus(), c.ok ? 1u : 0u) << c.text;
    if (c.ok) {
        EXPECT_EQ(ZtTestValueText(context, value), c.value);
    }
    ZtValueRelease(value);
    EXPECT_EQ(!ZtParseErrors.IsEmpty(), c.parse_error) << c.text;
    // An evaluation failure is reported with 831; a parse failure adds no execution error.
    std::string errors = ZtTestErrorText(ZtExecErrors);
    // Compares two truth values, so it also checks that 831 is absent from every row but the
    // multiplication.
    EXPECT_EQ(errors.find("831") != std::string::npos, !c.ok && std::string(c.text) == "\"a\" * 2") << errors;
}

INSTANTIATE_TEST_SUITE_P(Texts, EvalExpressionText, testing::ValuesIn(kExpressionCases));

} // namespace
