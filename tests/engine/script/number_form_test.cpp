// Functions that run as compiled number programs must answer, fail and report exactly as their
// statements do: each script runs once as it is and once with the programs suspended (every call
// the general way), and both runs must log, answer and report the same.

#include "engine/script/number_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/error_list.h"
#include "engine/script/handler.h"
#include "engine/script/number_form_program.h"
#include "tests/support/script_run_fixture.h"

namespace {

const char kFib[] = "function fib n\nif n < 2 then return n\nreturn fib(n - 1) + fib(n - 2)\nend fib\n";

struct FormCase
{
    const char* body;
    const char* functions;
    // The function that must have a number form after the run (null: none to check).
    const char* compiled;
    // Whether the run succeeds.
    bool succeeds;
    // The type of the handler named by `compiled`.
    ZtHandlerType type = kZtHandlerTypeFunction;
};

const FormCase kFormCases[] = {
    {"put fib(18) & cr after $log\nput fib(0) && fib(1) & cr after $log", kFib, "fib", true},
    // Every comparison, "else if" chains and the prefix minus; the counter is a variable holding a
    // number, bound as itself.
    {"repeat with i = -2 to 12\nput f(i) & space after s\nend repeat\nput s & cr after $log",
     "function f n\nif n <= 0 then return n * 2\nelse if n >= 10 then return n - 10\n"
     "else if n = 5 then return -n\nelse if n <> 7 then\nreturn f(n - 1) + 1\nend if\n"
     "if n > 6 then return f(n - 2) * 3\nreturn n\nend f\n",
     "f", true},
    // Numbers in the number format, and "the result" after the call.
    {"set the numberFormat to \"0.00\"\nget fib(7)\nput it && the result & cr after $log\n"
     "put fib(6) + 0.5 & cr after $log",
     kFib, "fib", true},
    // A sum that overflows deep inside: the error chain of the general run.
    {"put f(6) into x\nput x & cr after $log",
     "function f n\nif n < 1 then return 1e300 * 1e300\nreturn f(n - 1) + 1\nend f\n", nullptr, false},
    // An answer that is not finite half way, caught.
    {"try\nput f(4) into x\ncatch e\nput \"caught\" & cr after $log\nend try",
     "function f n\nif n < 1 then return n + 1e308\nreturn f(n - 1) * 10\nend f\n", nullptr, true},
    // A function that ends without "return" answers empty.
    {"put (g(-1) is empty) && g(3) & cr after $log", "function g n\nif n > 0 then return n * 1\nend g\n",
     nullptr, true},
    // A number written as text is answered as written: such a function has no number form.
    {"put h(3) & cr after $log", "function h n\nif n < 1 then return 1.50\nreturn h(n - 1)\nend h\n", nullptr,
     true},
    // A text argument: the outer call runs the general way, the inner ones need not.
    {"put f(\"7\") && f(\"2.0\") & cr after $log",
     "function f n\nif n < 1 then return n\nreturn f(n - 1) + 0.5\nend f\n", nullptr, true},
    // Two functions calling each other.
    {"put ev(9) && ev(10) & cr after $log",
     "function ev n\nif n = 0 then return n + 1\nreturn od(n - 1)\nend ev\n"
     "function od n\nif n = 0 then return n\nreturn ev(n - 1)\nend od\n",
     "od", true},
    // A callee without a number form: the caller goes the general way from then on.
    {"put f(4) && f(2) & cr after $log",
     "function f n\nif n < 1 then return g(n)\nreturn f(n - 1) + 1\nend f\n"
     "function g n\nput n * 2 into x\nreturn x\nend g\n",
     nullptr, true},
    // Fewer arguments than parameters, and more.
    {"put k(1) & cr after $log\nput k(1, 2, 3) & cr after $log",
     "function k a, b\nif a < 1 then return a\nreturn a + 1\nend k\n", nullptr, true},
    // A command handler answers through "the result" as its "return" does, in the number format, and
    // "the result" of a command that ends without "return" is empty.
    {"repeat with i = -1 to 2\ntwice i\nput the result & space after s\nend repeat\nput s & cr after $log\n"
     "set the numberFormat to \"0.00\"\ntwice 0.75\nput the result & cr after $log",
     "on twice n\nreturn n * 2\nend twice\n", "twice", true, kZtHandlerTypeMessage},
    {"g 3\nput the result & cr after $log\ng -1\nput (the result is empty) & cr after $log\ng 4\n"
     "put the result + 1 & cr after $log",
     "on g n\nif n > 0 then return n * 1\nend g\n", nullptr, true, kZtHandlerTypeMessage},
    // A command calling a function that has a number form, and a command that has none.
    {"c 10\nput the result & cr after $log\nd 4\nput the result & cr after $log",
     "on c n\nreturn fib(n) + 1\nend c\non d n\nput n into x\nreturn x * 2\nend d\n"
     "function fib n\nif n < 2 then return n\nreturn fib(n - 1) + fib(n - 2)\nend fib\n",
     "c", true, kZtHandlerTypeMessage},
    // A reference parameter binds the caller's variable: no number form.
    {"put 4 into v\ndbl v\nput the result && v & cr after $log", "on dbl @p\nreturn p * 2\nend dbl\n",
     nullptr, true, kZtHandlerTypeMessage},
    // A command whose answer overflows reports the general run's errors.
    {"big 1e300\nput the result & cr after $log", "on big n\nreturn n * 1e300\nend big\n", nullptr, false,
     kZtHandlerTypeMessage},
};

class NumberFormTest : public ZtScriptRunTest
{
protected:
    struct Outcome
    {
        uint32_t status;
        std::vector<std::string> log;
        std::string errors;
    };

    Outcome RunOnce(const FormCase& c, bool suspended)
    {
        ZtExecErrors.Clear();
        ZtTestClearLog();
        ZtNumberFormSuspension suspension(suspended);
        Outcome outcome;
        outcome.status = Run(c.body, c.functions);
        outcome.log = ZtTestLoggedValues();
        outcome.errors = ZtTestErrorText(ZtExecErrors);
        return outcome;
    }
};

TEST_F(NumberFormTest, AnswersAndErrorsAreThoseOfTheStatements)
{
    for (const FormCase& c : kFormCases) {
        SCOPED_TRACE(c.body);
        Outcome general = RunOnce(c, true);
        Outcome compiled = RunOnce(c, false);
        EXPECT_EQ(compiled.status, general.status);
        EXPECT_EQ(compiled.status == 1, c.succeeds);
        EXPECT_EQ(compiled.log, general.log);
        EXPECT_EQ(compiled.errors, general.errors);
        if (c.compiled != nullptr) {
            ZtHandler* handler = m_object.Find(c.type, c.compiled);
            ASSERT_NE(handler, nullptr);
            EXPECT_TRUE(ZtNumberFormPrepare(handler));
        }
    }
}

// A script replaced between runs: its calls run the new handlers' programs, not the old ones'.
TEST_F(NumberFormTest, ReplacedHandlersAnswerWithTheirOwnPrograms)
{
    const FormCase kRuns[] = {
        {"twice 3\nput the result & cr after $log\nput fib(7) & cr after $log",
         "on twice n\nreturn n * 2\nend twice\nfunction fib n\nif n < 2 then return n\n"
         "return fib(n - 1) + fib(n - 2)\nend fib\n",
         "twice", true, kZtHandlerTypeMessage},
        {"twice 3\nput the result & cr after $log\nput fib(7) & cr after $log",
         "on twice n\nreturn n * 3\nend twice\nfunction fib n\nif n < 2 then return 1\n"
         "return fib(n - 1) + fib(n - 2)\nend fib\n",
         "twice", true, kZtHandlerTypeMessage},
    };
    const std::vector<std::string> kLogs[] = {{"6", "13"}, {"9", "21"}};
    for (uint32_t i = 0; i < 2; i++) {
        Outcome outcome = RunOnce(kRuns[i], false);
        EXPECT_EQ(outcome.status, 1u);
        EXPECT_EQ(outcome.log, kLogs[i]);
        ZtHandler* handler = m_object.Find(kZtHandlerTypeMessage, "twice");
        ASSERT_NE(handler, nullptr);
        EXPECT_TRUE(ZtNumberFormPrepare(handler));
    }
}

TEST_F(NumberFormTest, RecursionLimitIsReportedAsTheStatementsReportIt)
{
    char here;
    char* saved_base = g_stackBase;
    uint32_t saved_limit = g_recursionLimit;
    g_stackBase = &here;
    g_recursionLimit = 256 * 1024;
    const FormCase c = {"put f(1) into x", "function f n\nreturn f(n + 1)\nend f\n", "f", false};
    Outcome general = RunOnce(c, true);
    Outcome compiled = RunOnce(c, false);
    g_stackBase = saved_base;
    g_recursionLimit = saved_limit;
    EXPECT_EQ(general.status, 0u);
    EXPECT_EQ(compiled.status, general.status);
    EXPECT_EQ(compiled.errors, general.errors);
}

// A screen whose abort key is down from the given check on.
class AbortingScreen : public ZtScreen
{
public:
    bool AbortKeyPressed() override { return ++checks >= abort_at; }
    int checks = 0;
    int abort_at = 0;
};

TEST_F(NumberFormTest, AbortKeyStopsTheRunOnce)
{
    AbortingScreen screen;
    ZtScreen* saved = g_screen;
    g_screen = &screen;
    const FormCase c = {"put fib(16) & cr after $log", kFib, nullptr, false};
    // The key is seen deep inside the number program; the general run answers it at its first call.
    screen.abort_at = 500;
    Outcome aborted = RunOnce(c, false);
    EXPECT_EQ(aborted.status, 0u);
    ASSERT_FALSE(Codes(ZtExecErrors).empty());
    EXPECT_EQ(Codes(ZtExecErrors).front(), 240);
    EXPECT_TRUE(aborted.log.empty());
    // Answered once: the next run goes through.
    screen.abort_at = 1 << 30;
    Outcome next = RunOnce(c, false);
    g_screen = saved;
    EXPECT_EQ(next.status, 1u);
    EXPECT_EQ(next.log, std::vector<std::string>{"987"});
}

// ---- Loop forms: the body of a counting loop of number statements runs as a program over the
// variables; each case runs once so and once with the programs suspended (every turn the general
// way), and both must log, answer and report the same.

struct LoopCase
{
    const char* body;
    const char* more;
    bool succeeds;
};

const LoopCase kLoopCases[] = {
    // Every statement shape, nested and block "if" with "else".
    {"put 0 into s\nput 0 into t\nput 0 into u\nput 1 into v\nput 1e6 into w\n"
     "repeat with i = 1 to 60\nput s + i * 2 - (i - 1) into s\nadd i to t\nsubtract 0.5 from u\n"
     "multiply v by 1.5\ndivide w by 2\n"
     "if i < 30 then\nif i <> 7 then add 1 to t else subtract 100 from t\nelse\nput t - 1 into t\nend if\n"
     "end repeat\nput s && t && u && v && w & cr after $log",
     "", true},
    // A variable holding text in some turns: from that statement on the turn goes the general way,
    // inside an "if" too, and the sums are the same.
    {"put \"10\" into s\nput \"2\" into x\nput \"3\" into q\nput 0 into z\nrepeat with i = 1 to 8\n"
     "put s + i into s\nif i > 2 then\nput i into y\nput x + 1 into y\nput y + z into z\nend if\n"
     "put z + 1 into z\nif i = 4 then put q into x\nif i = 6 then put y + 1 into x\nend repeat\n"
     "put s && y && z & cr after $log",
     "", true},
    // A text that is no number: the error and its position.
    {"put 0 into s\nput 1 into x\nput \"abc\" into q\nrepeat with i = 1 to 5\nput s + i into s\n"
     "put s + x into s\nif i = 3 then put q into x\nend repeat",
     "", false},
    // Results that are not finite, and a division by zero: the error at the statement.
    {"put 1e300 into b\nrepeat with i = 1 to 5\nmultiply b by 1e5\nend repeat", "", false},
    {"put 8 into b\nput 3 into d\nrepeat with i = 1 to 5\nsubtract 1 from d\ndivide b by d\nend repeat", "",
     false},
    {"put 1e300 into b\nput 0 into c\nrepeat with i = 1 to 5\nif i > 2 then put b * b into c\nend repeat", "",
     false},
    // A body that changes the loop variable changes the count.
    {"put 0 into n\nrepeat with i = 1 to 20\nadd 2 to i\nadd 1 to n\nend repeat\n"
     "repeat with j = 10 down to 1\nsubtract 1 from j\nadd 1 to n\nend repeat\nput i && j && n & cr after "
     "$log",
     "", true},
    // "exit repeat" and "next repeat" inside "if".
    {"put 0 into s\nrepeat with i = 1 to 100\nif i < 3 then next repeat\nadd i to s\n"
     "if s > 40 then\nexit repeat\nend if\nend repeat\nput i && s & cr after $log",
     "", true},
    // A global and a parameter; a parameter as the target goes the general way.
    {"global gTotal\nput 0 into gTotal\ng 5\nput gTotal & cr after $log",
     "on g p\nglobal gTotal\nrepeat with i = 1 to p\nadd p * i to gTotal\nput gTotal - p into q\nend repeat\n"
     "repeat with i = 1 to 3\nadd 1 to p\nend repeat\nput q && p & cr after $log\nend g\n",
     true},
    // The number format applies when a number becomes text.
    {"set the numberFormat to \"0.00\"\nput 0 into s\nrepeat with i = 1 to 6\nput s + i * 0.25 into s\n"
     "end repeat\nput s & cr after $log\nput s into t\nput t & \"|\" & (s = 5.25) & cr after $log",
     "", true},
    // "switch" over "mod": cases falling through, "break", a default; negative subjects and the
    // remainders of negative numbers (the dividend's sign, and -0 shown as "0"), a fractional one.
    {"put 0 into a\nput 0 into b\nput 0 into g\nrepeat with i = -12 to 30\nswitch i mod 5\ncase 0\n"
     "add 1 to a\nbreak\ncase 1\ncase 2\nadd 2 to b\nbreak\ncase 3\nadd 3 to a\nbreak\ncase \"-3\"\n"
     "add 100 to a\nbreak\ncase \"-1\"\nadd 1000 to b\ndefault\nadd 1 to b\nend switch\n"
     "put g + (i * 1.5) mod -4 into g\nend repeat\nput a && b && g & cr after $log",
     "", true},
    // Falling through into the default; "break" inside an "if" of a case; a nested switch; "exit
    // repeat" inside a case; a subject too large to show as plain digits.
    {"put 0 into a\nput 0 into b\nrepeat with i = 0 to 40\nswitch i mod 4\ncase 1\n"
     "if i > 20 then\nbreak\nend if\nadd 1 to a\ncase 2\nswitch i mod 3\ncase 0\nadd 100 to b\nbreak\n"
     "default\nadd 7 to b\nend switch\nadd 10 to a\nbreak\ncase 3\nif i > 38 then exit repeat\n"
     "default\nadd 1000 to b\nend switch\nswitch i * 1e14\ncase 0\nadd 1 to b\nbreak\n"
     "case 900000000000000\nadd 2 to b\nbreak\ndefault\nadd 3 to b\nend switch\nend repeat\n"
     "put i && a && b & cr after $log",
     "", true},
    // A subject that is text in some turns, and a statement inside a case whose variable holds text:
    // the turn goes on the general way from there, through the rest of the switch.
    {"put 0 into a\nput 1 + 0 into y\nput \"2\" into t\nput \"4\" into u\nput 2 + 0 into v\n"
     "repeat with i = 0 to 9\nif i = 3 then put t into x else put i into x\n"
     "if i = 2 then put u into y\nif i = 5 then put v into y\nswitch x * 1\ncase 2\nadd y to a\n"
     "add 10 to a\ncase 4\nadd y to a\nbreak\ncase 5\nadd 100 to a\nend switch\nadd 1 to a\nend repeat\n"
     "put a & cr after $log",
     "", true},
    // The number format is checked each turn: set between two runs of the same loop, subjects show
    // as "0.00" then and match no case of plain digits.
    {"put 0 into a\nput 0 into b\nrepeat with j = 1 to 2\nif j = 2 then set the numberFormat to \"0.00\"\n"
     "repeat with i = 0 to 5\nswitch i mod 3\ncase 0\nadd 1 to a\nbreak\ncase 1\nadd 10 to a\nbreak\n"
     "default\nadd 1 to b\nend switch\nend repeat\nend repeat\nput a && b & cr after $log",
     "", true},
    // Cases that no whole number shows as are compared as texts (such a switch has no form).
    {"put 0 into a\nrepeat with i = 0 to 3\nswitch i mod 2\ncase \"01\"\nadd 100 to a\nbreak\n"
     "case \"1.0\"\nadd 10 to a\nbreak\ncase 1\nadd 1 to a\nend switch\nend repeat\nput a & cr after $log",
     "", true},
    // "mod" by 0: the operator's error, in a statement and as a switch's subject.
    {"put 0 into a\nrepeat with i = 1 to 5\nput 3 - i into d\nput i mod d into m\nadd m to a\nend repeat", "",
     false},
    {"put 0 into a\nrepeat with i = 1 to 5\nput 2 - i into d\nswitch i mod d\ncase 1\nadd 1 to a\n"
     "end switch\nend repeat",
     "", false},
    // A subject that is no number at all, and a case statement whose text is no number.
    {"put 0 into a\nput 1 into x\nput \"abc\" into q\nrepeat with i = 1 to 5\nif i = 3 then put q into x\n"
     "switch x + i\n"
     "case 3\nadd 1 to a\nend switch\nend repeat",
     "", false},
    {"put 0 into a\nput 1 into x\nput \"abc\" into q\nrepeat with i = 1 to 5\nif i = 2 then put q into x\n"
     "switch i mod 2\n"
     "case 1\nadd 1 to a\nadd x to a\nbreak\ndefault\nadd 2 to a\nend switch\nend repeat",
     "", false},
    // Octal reading changes what number constants read as.
    {"set the convertOctals to true\nput 0 into s\nrepeat with i = 1 to 3\nput s + 010 into s\n"
     "add 011 to s\nend repeat\nput s & cr after $log",
     "", true},
    // ... and is asked again each time the loop starts.
    {"put 0 into s\nrepeat with k = 1 to 3\nset the convertOctals to (k = 2)\nrepeat with i = 1 to 2\n"
     "add 010 to s\nend repeat\nend repeat\nput s & cr after $log",
     "", true},
    // Operands of every kind in either place, texts among them: the order of the operands, and a
    // variable that holds text in some turns.
    {"put 0 into s\nput \"4\" into q\nput 1 into r\nrepeat with i = 1 to 6\nput 10 - i into s\n"
     "put s / 2 into t\nput i - s into u\nif t > 2 then put r into w\nif i < \"4\" then add 1 to s\n"
     "if i = 3 then put q into r\nput r - 1 into v\nif r >= 4 then subtract r from u\nend repeat\n"
     "put s && t && u && v && w & cr after $log",
     "", true},
    {"put 1 into d\nrepeat with i = 1 to 3\nsubtract 1 from d\nput i / d into t\nend repeat", "", false},
};

TEST_F(NumberFormTest, LoopFormsAnswerAndReportAsTheStatements)
{
    for (const LoopCase& c : kLoopCases) {
        SCOPED_TRACE(c.body);
        const FormCase run = {c.body, c.more, nullptr, c.succeeds};
        Outcome general = RunOnce(run, true);
        Outcome compiled = RunOnce(run, false);
        EXPECT_EQ(compiled.status, general.status);
        EXPECT_EQ(compiled.status == 1, c.succeeds);
        EXPECT_EQ(compiled.log, general.log);
        EXPECT_EQ(compiled.errors, general.errors);
    }
}

// Which bodies have a loop form: the statements of a handler stand for a loop's body.
TEST_F(NumberFormTest, LoopFormsOnlyOfNumberStatements)
{
    struct Case
    {
        const char* body;
        bool compiled;
    };
    const Case kCases[] = {
        {"put s + i into s", true},
        {"add 2 to s\nsubtract 0.5 from s", true},
        {"put s + i * 2 - (i - 1) into s", true},
        {"if i < 30 then\nif i <> 7 then add 1 to t else subtract 100 from t\nelse\nput t - 1 into t\nend if",
         true},
        {"if i <> 7 then add 1 to t\nelse subtract 100 from t", true},
        {"add i to s\nsubtract 1 from t\nmultiply u by 2\ndivide v by 3", true},
        {"put -x into y\nput x into y", true},
        {"if i mod 2 = 0 then next repeat\nadd i to s", true},
        {"if i div 2 = 0 then next repeat\nadd i to s", false},
        {"switch i mod 5\ncase 0\nadd 1 to s\nbreak\ncase 1\ncase \"-2\"\nadd 2 to t\ndefault\nadd 1 to t\n"
         "end switch",
         true},
        {"switch i mod 3\ncase 0\nswitch i mod 2\ncase 1\nbreak\nend switch\nadd 1 to s\nend switch", true},
        {"switch i mod 3\ncase 0\nif i > 2 then break\nadd 1 to s\nend switch", true},
        {"switch i mod 3\ncase \"01\"\nadd 1 to s\nend switch", false},
        {"switch i mod 3\ncase \"1.0\"\nadd 1 to s\nend switch", false},
        {"switch i mod 3\ncase \"a\"\nadd 1 to s\nend switch", false},
        {"switch i mod 3\ncase i\nadd 1 to s\nend switch", false},
        {"switch\ncase i > 2\nadd 1 to s\nend switch", false},
        {"switch i mod 3\ncase 1\nget s\nend switch", false},
        {"break\nadd 1 to s", false},
        {"if i < 2 then next repeat\nif i > 9 then exit repeat\nadd i to s", true},
        {"if i < 2 and i > 0 then add i to s", false},
        {"put 5 into s", false},
        {"put s & i into s", false},
        {"put s + f(i) into s", false},
        {"put s + a[i] into s", false},
        {"put s + i into a[i]", false},
        {"put s + i after s", false},
        {"add i to s\nget s", false},
        {"exit to top", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.body);
        std::string script = std::string("on t\n") + c.body + "\nend t\nfunction f n\nreturn n\nend f\n";
        ASSERT_EQ(m_object.SetScript(script.c_str()), 1u);
        ZtHandler* handler = m_object.Find(kZtHandlerTypeMessage, "t");
        ASSERT_NE(handler, nullptr);
        ZtLoopForm* form = ZtLoopFormCreate(handler->GetStatements());
        EXPECT_EQ(form != nullptr, c.compiled);
        ZtLoopFormDestroy(form);
    }
}

// Instructions whose operands are variables, or a variable and a number, take the forms that do
// not ask the operands' kinds; others keep the general ones.
TEST_F(NumberFormTest, LoopFormInstructionsByOperandKinds)
{
    struct Case
    {
        const char* body;
        ZtNumberOpCode code;
    };
    const Case kCases[] = {
        {"put s + i into s", kZtNumberOpArithmeticStoreVariables},
        {"add i to s", kZtNumberOpArithmeticStoreVariables},
        {"subtract 0.5 from s", kZtNumberOpArithmeticStoreVariableNumber},
        {"put s * 2 into t", kZtNumberOpArithmeticStoreVariableNumber},
        {"put 2 - s into t", kZtNumberOpArithmeticStore},
        {"put s - t into t", kZtNumberOpArithmeticStoreVariables},
        {"put s - (t + 1) into t", kZtNumberOpArithmeticStore},
        {"put s into t", kZtNumberOpStoreVariable},
        {"put -s into t", kZtNumberOpArithmeticStore},
        {"if s < 3 then add 1 to t", kZtNumberOpBranchUnlessVariableNumber},
        {"if s < t then add 1 to t", kZtNumberOpBranchUnless},
        {"if 3 < s then add 1 to t", kZtNumberOpBranchUnless},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.body);
        std::string script = std::string("on t\n") + c.body + "\nend t\n";
        ASSERT_EQ(m_object.SetScript(script.c_str()), 1u);
        ZtHandler* handler = m_object.Find(kZtHandlerTypeMessage, "t");
        ASSERT_NE(handler, nullptr);
        ZtLoopForm* form = ZtLoopFormCreate(handler->GetStatements());
        ASSERT_NE(form, nullptr);
        // The statement's own instruction, after what computes its operands into registers.
        uint32_t i = 0;
        while (i + 1 < form->count && form->ops[i].code == kZtNumberOpArithmetic)
            i++;
        EXPECT_EQ(form->ops[i].code, c.code);
        ZtLoopFormDestroy(form);
    }
}

TEST_F(NumberFormTest, AbortKeyStopsALoopFormAtTheSameTurn)
{
    AbortingScreen screen;
    ZtScreen* saved = g_screen;
    g_screen = &screen;
    const FormCase c = {"put 0 into s\nrepeat with i = 1 to 100\nadd i to s\nif s > 1000 then add 1 to s\n"
                        "end repeat",
                        "", nullptr, false};
    screen.checks = 0;
    screen.abort_at = 7;
    Outcome general = RunOnce(c, true);
    screen.checks = 0;
    Outcome compiled = RunOnce(c, false);
    g_screen = saved;
    EXPECT_EQ(compiled.status, general.status);
    EXPECT_EQ(compiled.errors, general.errors);
    ASSERT_FALSE(Codes(ZtExecErrors).empty());
}

// While the debugger is active every statement of the body is seen: each turn goes the general way.
TEST_F(NumberFormTest, TracedLoopShowsEveryStatement)
{
    const FormCase c = {"put 0 into s\nrepeat with i = 1 to 3\nadd i to s\nput s * 2 into t\nend repeat\n"
                        "put s && t & cr after $log",
                        "on trace h, l, c\nput l & cr after $log\nend trace\n", nullptr, true};
    // The stop goes on tracing the stack it was started for.
    g_traceStack = m_object.GetOwnStack();
    g_debuggerTracing = true;
    Outcome general = RunOnce(c, true);
    g_debuggerTracing = true;
    Outcome compiled = RunOnce(c, false);
    g_debuggerTracing = false;
    g_traceStack = nullptr;
    EXPECT_EQ(compiled.status, general.status);
    EXPECT_EQ(compiled.log, general.log);
    // Two statements before the loop, three turns of two statements and the loop's header after
    // each, the last statement, and the line logged.
    EXPECT_EQ(compiled.log.size(), 15u);
}

} // namespace
