#include "engine/script/handler_call.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/objects/card.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/handler.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"

namespace {

class HandlerCallTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Reset();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    }
    void TearDown() override
    {
        Reset();
        delete g_resultVariable;
        g_resultVariable = nullptr;
    }
    static void Reset()
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_exitToTop = false;
        g_errorDialogObject = nullptr;
    }

    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
};

struct CallCase
{
    const char* script; // "t" is run
    uint32_t status;
    std::vector<std::string> written;
    const char* errors;
};

const CallCase kCallCases[] = {
    // A variable argument reaches a value parameter as a copy, a reference parameter as itself.
    {"on t\nput 5 into v\nchange v\nput v & cr after $log\nend t\non change x\nput 9 into x\nput x & cr "
     "after $log\nend change\n",
     1,
     {"9", "5"},
     ""},
    {"on t\nput 5 into v\nchange v\nput v & cr after $log\nend t\non change @x\nput 9 into x\nend change\n",
     1,
     {"9"},
     ""},
    // A literal for a reference parameter: 242 on the line before the called handler, the called
    // handler's 353 naming its object, then the call's 573 and the caller's 241.
    {"on t\nchange 5\nput 1 & cr after $log\nend t\non change @x\nend change\n",
     0,
     {},
     "242,4,1,change\n353,0,0,control id 0 of card id 0 of \n573,2,1,change\n241,2,1,t"},
    // Nothing handles the command.
    {"on t\nnothere 1, 2\nend t\n", 0, {}, "573,2,1,nothere\n241,2,1,t"},
    // A handler that exits gives 1; "return" in a command gives 1.
    {"on t\nsub\nput \"back\" & cr after $log\nend t\non sub\nexit sub\nend sub\n", 1, {"back"}, ""},
    {"on t\nsub\nput \"back\" & cr after $log\nend t\non sub\nreturn 3\nend sub\n", 1, {"back"}, ""},
    // A function's value comes back in "the result".
    {"on t\nput twice(4) & cr after $log\nend t\nfunction twice n\nreturn n * 2\nend twice\n", 1, {"8"}, ""},
    {"on t\nput twice(4) & cr after $log\nend t\nprivate function twice n\nreturn n + n\nend twice\n",
     1,
     {"8"},
     ""},
    // A reference parameter passed on from the same call line at every level: each level still
    // reaches its caller's variable after the deeper levels have returned.
    {"on t\nput 3 into v\ndown v\nput v & cr after $log\nend t\non down @x\nif x > 0 then\nsubtract 1 "
     "from x\nput x into tMine\ndown x\nput tMine & \":\" & x & cr after $log\nend if\nend down\n",
     1,
     {"0:0", "1:0", "2:0", "0"},
     ""},
    // A variable argument is read as the call binds it, after every argument ran; a variable argument
    // handed on by a reference parameter is the caller's variable itself.
    {"on t\nglobal g\nput 1 into g\nsub g, bump()\nend t\nfunction bump\nglobal g\nput 7 into g\nreturn 0\n"
     "end bump\non sub x, y\nput x & y & cr after $log\nend sub\n",
     1,
     {"70"},
     ""},
    // Arguments of a line that a later argument runs again (a recursion through it) are each
    // evaluated once per call: the deeper calls leave the enclosing call's values alone.
    {"on t\nput 0 into $n\nget f(3)\nput it & \",\" & $n & cr after $log\nend t\nfunction f a\nif a <= 0 "
     "then "
     "return 0\nreturn f(g(a - 1), f(a - 1))\nend f\nfunction g x\nadd 1 to $n\nreturn x\nend g\n",
     1,
     {"0,7"},
     ""},
    {"on t\nput 0 into $n\nsub 2, \"top\"\nend t\non sub a, b\nput a & b & cr after $log\nif a > 0 then sub "
     "g(a - "
     "1), via(a - 1)\nend sub\nfunction via a\nsub a, \"in\"\nreturn \"up\"\nend via\nfunction g x\nadd 1 to "
     "$n\n"
     "return x\nend g\n",
     1,
     {"2top", "1in", "0in", "0up", "1up", "0in", "0up"},
     ""},
    {"on t\nput 4 into v\nmid v\nput v & cr after $log\nend t\non mid @x\nchange x\nend mid\non change @y\n"
     "add 1 to y\nend change\n",
     1,
     {"5"},
     ""},
    // Parameters read as numbers however they are bound: a value of their own (fewer arguments than
    // declared leave one empty), a whole variable by reference, an element by reference, and the
    // five parameters a call binds through containers; a parameter or a reference parameter as the
    // counter of a loop.
    {"on t\nput 3 into a[1]\nput 2 into v\nsub 4\nbyref v, a[1]\nfive 1, 2, 3, 4, 5\nput v & \",\" & a[1] & "
     "cr after "
     "$log\nend t\non sub x, y\nput x * 2 & \",\" & y + 1 & cr after $log\nend sub\non byref @x, @y\nput x * "
     "y & cr "
     "after $log\nadd 1 to x\nadd x to y\nend byref\non five a, b, c, d, e\nput a + e & cr after $log\nend "
     "five\n",
     1,
     {"8,1", "6", "6", "3,6"},
     ""},
    {"on t\nput 0 into v\ncount 7, v\nput v & cr after $log\nend t\non count n, @m\nrepeat with n = 1 to "
     "2\nput n & "
     "cr after $log\nend repeat\nrepeat with m = 1 to 3\nend repeat\nend count\n",
     1,
     {"1", "2", "3"},
     ""},
    // A number answer read back as text and as a number; a number shared by two variables changes
    // in one of them only.
    {"on t\nput half(3) into a\nput a into b\nadd 1 to b\nput a & \",\" & b & \",\" & (half(3) & \"x\") & "
     "cr after $log\nend t\nfunction half n\nreturn n / 2\nend half\n",
     1,
     {"1.5,2.5,1.5x"},
     ""},
    // A text answer that reads as a number stays that text; so does a literal number's text.
    {"on t\nput same(\"1.50\") & \",\" & same(007) & \",\" & (same(\"1.50\") + 1) & cr after $log\nend t\n"
     "function same n\nreturn n\nend same\n",
     1,
     {"1.50,007,2.5"},
     ""},
    // A number answer replaces the previous text answer in "the result"; an answer that fails part
    // way leaves the call's error and no answer.
    {"on t\nsub \"x\"\nput the result & cr after $log\nsub 2\nput the result + 1 & cr after $log\nend t\n"
     "on sub p\nif p is \"x\" then return \"text\"\nreturn p * 2\nend sub\n",
     1,
     {"text", "5"},
     ""},
    {"on t\nput twice(\"a\") into v\nend t\nfunction twice n\nreturn n * 2\nend twice\n",
     0,
     {},
     "594,5,1\n511,5,1\n241,5,1,twice\n353,0,0,control id 0 of card id 0 of "
     "\n219,2,1,twice\n465,2,1\n241,2,1,t"},
    // A script with a private handler still reaches its public ones.
    {"on t\nput twice(4) & cr after $log\nhelper\nend t\nfunction twice n\nreturn n * 2\nend twice\n"
     "private command helper\nput \"helped\" & cr after $log\nend helper\n",
     1,
     {"8", "helped"},
     ""},
    // An argument that fails to evaluate stops the call before anything runs.
    {"on t\nsub 1, \"a\" * 2\nend t\non sub\nput 1 & cr after $log\nend sub\n",
     0,
     {},
     "594,2,1\n572,2,1\n241,2,1,t"},
    // A number argument that fails as it is computed stops the call the same way.
    {"on t\nput twice(1 / 0) into x\nend t\nfunction twice n\nreturn n * 2\nend twice\n",
     0,
     {},
     "379,2,1\n220,2,1\n219,2,1,twice\n465,2,1\n241,2,1,t"},
    // Computed numbers arrive as numbers; constants and variables as they were written or hold.
    {"on t\nput 2 into v\nput \"1.50\" into w\nput same(007) & \",\" & same(\"1.50\") & \",\" & same(3 - 1) "
     "& \",\" & "
     "same(v) & \",\" & same(w) & \",\" & same(v + 0.5) & cr after $log\nend t\nfunction same n\nreturn "
     "n\nend same\n",
     1,
     {"007,1.50,2,2,1.50,2.5"},
     ""},
    // "the result" holding a number: a number shared by two variables changes in one of them only,
    // reads in the number format of where it is read, and gives way to a later text answer.
    {"on t\nsub 2\nput the result into a\nput a into b\nadd 1 to b\nsub 1.25\nput the result into c\nset the "
     "numberFormat to \"0.000\"\nput c & \",\" & a & \",\" & b & cr after $log\nsub \"x\"\nput the result & "
     "cr after "
     "$log\nend t\non sub p\nif p is \"x\" then return \"text\"\nreturn p * 2\nend sub\n",
     1,
     {"2.500,4.000,5.000", "text"},
     ""},
    // More arguments than declared, and fewer: the extra ones are still parameters; a call of more
    // than a few keeps them beyond its frame.
    {"on t\nsub 1, 2, 3, 4, 5, 6\nsub 7\nend t\non sub a, b\nput a & \":\" & b & \":\" & the paramcount & "
     "\":\" & "
     "param(6) & cr after $log\nend sub\n",
     1,
     {"1:2:6:6", "7::1:"},
     ""},
    // Every call has its own "it", and its own other locals.
    {"on t\nput g(2) & \"/\" & f(2) & cr after $log\nend t\nfunction g n\nget n * 10\nif n > 0 then get g(n "
     "- 1) & "
     "\",\" & it\nreturn it\nend g\nfunction f n\nput n into tMine\nget n\nif n > 0 then put f(n - 1) into "
     "tMine\n"
     "return it & tMine\nend f\n",
     1,
     {"0,10,20/2100"},
     ""},
    // Locals are made when first reached: "it" never touched reads empty, also through "value" and
    // after a "do" sets it; a declared local keeps its initial value however late it is first read,
    // per call; an undeclared one reads as its name; a local a "do" declares lasts for the call.
    {"on t\nsub 2\nend t\non sub n\nlocal tStart = 7\nput value(\"it\") & \"|\" & tUnset & cr after $log\n"
     "if n > 0 then sub n - 1\ndo \"get n * 3\"\nadd n to tStart\nput it & \":\" & tStart & cr after $log\n"
     "do \"local tLater\" & cr & \"put 4 into tLater\"\nput value(\"tLater\") & cr after $log\nend sub\n",
     1,
     {"|tUnset", "|tUnset", "|tUnset", "0:7", "4", "3:8", "4", "6:9", "4"},
     ""},
    // A local first reached by a deeper call of the same handler is that call's own; the enclosing
    // call then makes its own on first use.
    {"on t\nput f(1) & cr after $log\nend t\nfunction f n\nif n > 0 then put f(n - 1) into tInner\nget n & "
     "\"+\"\n"
     "return it & tInner\nend f\n",
     1,
     {"1+0+tInner"},
     ""},
    // Value parameters at the edge of the frame (four) and beyond it (five) are copies; a
    // reference parameter among value parameters still reaches the caller's variable; "the params"
    // and "param" read the bound values, a changed one included.
    {"on t\nput 1 into v\nfour v, v + 1, \"007\", 4\nfive v, 2, 3, 4, 5\nmix v, v, 3\nput v & cr after "
     "$log\nend t\n"
     "on four a, b, c, d\nput 9 into a\nput the params & \"|\" & param(3) & cr after $log\nend four\n"
     "on five a, b, c, d, e\nadd 10 to e\nput a & e & param(5) & the paramcount & cr after $log\nend five\n"
     "on mix a, @b, c\nadd c to b\nput a & b & cr after $log\nend mix\n",
     1,
     {"four \"9\",\"2\",\"007\",\"4\"|007", "115155", "14", "4"},
     ""},
    // An element reaches a reference parameter through its keys ("value" and "param" read it there
    // too) and a value parameter as a copy.
    {"on t\nput 5 into a[\"k\"]\nel a[\"k\"], a[\"k\"]\nval a[\"k\"]\nput a[\"k\"] & cr after $log\nend t\n"
     "on el @p, q\nadd 1 to p\nput p & \":\" & q & \":\" & value(\"p\") & \":\" & param(1) & cr after "
     "$log\nend el\n"
     "on val p\nadd 1 to p\nput p & value(\"p\") & cr after $log\nend val\n",
     1,
     {"6:5:6:6", "77", "6"},
     ""},
    // "dispatch" by a name held in a variable: the same statement follows the text as it changes;
    // a whole variable reaches a reference parameter; "it" tells what became of the message.
    {"on t\nput \"ab\" into tName\nrepeat 2 times\ndispatch tName with 1\nput it & cr after $log\nput \"c\" "
     "after "
     "tName\nend repeat\ndispatch \"nothere\"\nput it & cr after $log\nput 1 into v\ndispatch \"inc\" with "
     "v\nput it & "
     "\":\" & v & cr after $log\ndispatch \"ps\"\nput it & cr after $log\nend t\non ab p\nput \"ab\" & p & "
     "cr after "
     "$log\nend ab\non abc p\nput \"abc\" & p & cr after $log\nend abc\non inc @p\nadd 1 to p\nend inc\non "
     "ps\npass "
     "ps\nend ps\n",
     1,
     {"ab1", "handled", "abc1", "handled", "unhandled", "handled:2", "passed"},
     ""},
    // A number answer computed from numbers that fails reports the computation and the answer.
    {"on t\nput f(1) into x\nend t\nfunction f n\nreturn n / 0\nend f\n",
     0,
     {},
     "379,5,1\n511,5,1\n241,5,1,f\n353,0,0,control id 0 of card id 0 of \n219,2,1,f\n465,2,1\n241,2,1,t"},
    // Operands of arithmetic and comparisons read straight as numbers: a reference parameter bound
    // to an element reads through its keys, a parameter holding text reads as the text, calls run
    // once each, left first, and a literal reads as octal only while octal reading is on.
    {"on t\nput 1 into a[\"k\"]\nput \"1.50\" into w\nput addUp(a[\"k\"], w) & cr after $log\nput lg(1) + "
     "lg(2) & cr "
     "after $log\nput oct(010) & cr after $log\nend t\nfunction addUp @p, q\nif p < q then return p + q + "
     "010\nreturn "
     "0\nend addUp\nfunction lg n\nput n & cr after $log\nreturn n * 10\nend lg\nfunction oct n\nput empty "
     "into tOut\nrepeat with i = 1 to 2\nif i = 2 then set the convertOctals to true\nput i + 010 & \",\" "
     "after "
     "tOut\nend repeat\nreturn tOut && (n < 011)\nend oct\n",
     1,
     {"12.5", "1", "2", "30", "11,10, true"},
     ""},
    // An object with a handler the engine looks for (idle) compiles on the way as before.
    {"on t\nput twice(4) & cr after $log\nend t\nfunction twice n\nreturn n * 2\nend twice\non idle\nend "
     "idle\n",
     1,
     {"8"},
     ""},
};

class HandlerCall : public HandlerCallTest, public testing::WithParamInterface<CallCase>
{};

TEST_P(HandlerCall, RunsTheCallAndReportsItsOutcome)
{
    const CallCase& c = GetParam();
    ASSERT_EQ(m_object.SetScript(c.script), 1u) << ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), c.status);
    EXPECT_EQ(ZtTestLoggedValues(), c.written);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), c.errors);
}

INSTANTIATE_TEST_SUITE_P(Scripts, HandlerCall, testing::ValuesIn(kCallCases));

// "pass" cannot be written in a private handler; a status of 8 left by one is an error of the call.
TEST_F(HandlerCallTest, APrivateHandlerThatPassesIsAnErrorOfTheCall)
{
    ASSERT_EQ(m_object.SetScript("on t\npriv\nend t\nprivate command priv\nget 1\nend priv\n"), 1u);
    ZtHandler* priv = m_object.Find(kZtHandlerTypeMessage, "priv");
    ASSERT_NE(priv, nullptr);
    ZtTestAppendStatement(priv,
                          new ZtTestProbeStatement([](ZtExecContext& context) { context.SetStatus(8); }));
    EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 0u);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "573,2,1,priv\n241,2,1,t");
}

TEST_F(HandlerCallTest, FailingHandlerMakesItsObjectTheErrorObject)
{
    ASSERT_EQ(m_object.SetScript("on t\npriv\nend t\nprivate command priv\nget 1 / 0\nend priv\n"), 1u);
    EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 0u);
    // The called handler's run adds 353 with the object's long id (its nameless stack gives "").
    EXPECT_EQ(
        ZtTestErrorText(ZtExecErrors),
        "379,5,1\n223,5,1\n241,5,1,priv\n353,0,0,control id 0 of card id 0 of \n573,2,1,priv\n241,2,1,t");
    EXPECT_EQ(g_errorDialogObject, &m_object);
}

TEST_F(HandlerCallTest, UnhandledFunctionLeavesTenWithoutAnEntry)
{
    ZtExecContext context(&m_object, m_object.GetHandlerList(), nullptr);
    ZtExecHandlerCall(context, false, nullptr, nullptr, ZtNAME("nothere"), 3, 4, false, true);
    EXPECT_EQ(context.GetStatus(), 10u);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "");
}

TEST_F(HandlerCallTest, DeepCallsRunPastTheContextStackLimit)
{
    // Each call of "down" calls itself again until 150 levels run.
    ASSERT_EQ(m_object.SetScript("on down\nput 1 & cr after $log\nend down\n"), 1u);
    ZtHandler* handler = m_object.Find(kZtHandlerTypeMessage, "down");
    ASSERT_NE(handler, nullptr);
    uint32_t depth = 0;
    uint32_t deepest_stack = 0;
    ZtTestAppendStatement(handler, new ZtTestProbeStatement([&](ZtExecContext& context) {
                              if (ZtExecContextStackDepth > deepest_stack)
                                  deepest_stack = ZtExecContextStackDepth;
                              if (++depth < 150)
                                  ZtExecHandlerCall(context, false, nullptr, nullptr, ZtNAME("down"), 2, 1,
                                                    false, false);
                          }));
    uint32_t base = ZtExecContextStackDepth;
    EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("down"), nullptr), 1u);
    EXPECT_EQ(depth, 150u);
    EXPECT_EQ(ZtTestLoggedValues().size(), 150u);
    EXPECT_EQ(deepest_stack, kZtExecContextStackSize);
    EXPECT_EQ(ZtExecContextStackDepth, base);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "");
}

TEST_F(HandlerCallTest, CallClearsItsParameters)
{
    ASSERT_EQ(m_object.SetScript("on sub a\nput a & cr after $log\nend sub\n"), 1u);
    ZtExecContext context(&m_object, m_object.GetHandlerList(), nullptr);
    ZtParameter* parameters = ZtTestValueParameters({"one", "two"});
    // As a parsed call has them: literal argument expressions.
    for (ZtParameter* p = parameters; p != nullptr; p = p->GetNext()) {
        p->SetArgument(new ZtLiteral(p->GetValue()));
        p->Clear();
    }
    ZtExecHandlerCall(context, false, nullptr, parameters, ZtNAME("sub"), 1, 1, false, false);
    EXPECT_EQ(context.GetStatus(), 1u);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"one"});
    for (ZtParameter* p = parameters; p != nullptr; p = p->GetNext()) {
        EXPECT_FALSE(p->HasValue());
        EXPECT_EQ(p->GetContainer(), nullptr);
        EXPECT_EQ(p->GetVariable(), nullptr);
    }
    delete parameters;
}

} // namespace

namespace {

// An argument left out at the end of the list (", )") reaches the handler as the empty string; the
// call gives back exactly the references it took.
TEST_F(HandlerCallTest, LeftOutArgumentKeepsTheEmptyStringsReferences)
{
    // "w" gives the log a text first, so that the count below sees only what the calls take and give.
    ASSERT_EQ(m_object.SetScript("on w\nput 0 & cr after $log\nend w\n"
                                 "on t\nput echo(1, ) & cr after $log\nput echo(2, ) & cr after $log\nend t\n"
                                 "function echo a, b\nreturn b & a\nend echo\n"),
              1u);
    EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("w"), nullptr), 1u);
    uint32_t before = ZtValueGetRetainCount(kZtEmptyString);
    EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 1u);
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(ZtValueGetRetainCount(kZtEmptyString), before);
}

// What may come before or after a handler of the calling script: a "pass" goes on along the path
// with the values the call evaluated (not the handler's changes to them), a front script inserted
// while the arguments run sees the call.
struct PathCase
{
    const char* script;       // "t" is run; the function "probe" (answering empty) inserts the front script
    const char* card_script;  // the owner's, or null
    const char* front_script; // null: no front script
    uint32_t status;
    std::vector<std::string> written;
    const char* errors;
};

const PathCase kPathCases[] = {
    {"on t\nsub 5, \"a\" & \"b\"\nput the result & cr after $log\nend t\non sub x, y\nput 1 into x\n"
     "put \"own:\" & x & y & cr after $log\npass sub\nend sub\n",
     "on sub x, y\nput \"card:\" & x & y & the paramcount & cr after $log\nreturn \"fromcard\"\nend sub\n",
     nullptr,
     1,
     {"own:1ab", "card:5ab2", "fromcard"},
     ""},
    {"on t\nput f(2) & cr after $log\nend t\nfunction f n\nadd 1 to n\npass f\nend f\n",
     "function f n\nreturn n * 3\nend f\n",
     nullptr,
     1,
     {"6"},
     ""},
    // A whole variable passed on reaches a reference parameter further along as the caller's
    // variable, with the value it held (not the passing handler's copy).
    {"on t\nput 5 into v\nsub v\nput v & cr after $log\nend t\non sub x\nput 1 into x\npass sub\nend sub\n",
     "on sub @x\nput x & cr after $log\nput 9 into x\nend sub\n",
     nullptr,
     1,
     {"5", "9"},
     ""},
    // Passed on with nothing further to answer.
    {"on t\nsub 1\nend t\non sub x\npass sub\nend sub\n", nullptr, nullptr, 0, {}, "573,2,1,sub\n241,2,1,t"},
    {"on t\nsub 7, probe()\nend t\nfunction probe\nget 1\nend probe\non sub x\nput \"own:\" & x & cr after "
     "$log\nend sub\n",
     nullptr,
     "on sub x\nput \"front:\" & x & cr after $log\npass sub\nend sub\n",
     1,
     {"front:7", "own:7"},
     ""},
    {"on t\nput probe() & twice(3) & cr after $log\nend t\nfunction probe\nget 1\nend probe\n"
     "function twice n\nreturn n * 2\nend twice\n",
     nullptr,
     "function twice n\nput \"front\" & cr after $log\nreturn 1\nend twice\n",
     1,
     {"front", "1"},
     ""},
    // A command answering as a number program: the front script inserted while an argument runs
    // sees that call and the next, and passes them on to it.
    {"on t\ntwice 3\nput the result & cr after $log\ntwice 4 + probe()\nput the result & cr after $log\n"
     "twice 5\nput the result & cr after $log\nend t\nfunction probe\nget 1\nend probe\n"
     "on twice n\nreturn n * 2\nend twice\n",
     nullptr,
     "on twice n\nput \"front\" & n & cr after $log\npass twice\nend twice\n",
     1,
     {"6", "front4", "8", "front5", "10"},
     ""},
};

class HandlerCallPath : public HandlerCallTest, public testing::WithParamInterface<PathCase>
{};

TEST_P(HandlerCallPath, GoesAlongThePathAsTheMessageWould)
{
    const PathCase& c = GetParam();
    ZtTestScriptObject front;
    bool inserted = false;
    ASSERT_EQ(m_object.SetScript(c.script), 1u) << ZtTestErrorText(ZtParseErrors);
    if (c.card_script != nullptr) {
        ZtStringRef text = ZtTestString(c.card_script);
        m_object.GetOwnCard()->SetScriptText(text);
        ZtValueRelease(text);
    }
    if (c.front_script != nullptr) {
        ASSERT_EQ(front.SetScript(c.front_script), 1u);
        ZtHandler* probe = m_object.Find(kZtHandlerTypeFunction, "probe");
        ASSERT_NE(probe, nullptr);
        ZtTestAppendStatement(probe, new ZtTestProbeStatement([&](ZtExecContext&) {
                                  if (!inserted) inserted = ZtEngineAddFrontScript(&front);
                              }));
    }
    EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), c.status);
    EXPECT_EQ(ZtTestLoggedValues(), c.written);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), c.errors);
    ZtEngineFreeScriptRings();
}

INSTANTIATE_TEST_SUITE_P(Scripts, HandlerCallPath, testing::ValuesIn(kPathCases));

// Calls of a handler of the calling script still stop at the recursion limit, with the limit's
// error first and the object named for the dialog.
TEST_F(HandlerCallTest, DeepCallsOfTheCallingScriptStopAtTheRecursionLimit)
{
    ASSERT_EQ(m_object.SetScript(
                  "on t\nget deeper(1)\nend t\nfunction deeper n\nreturn deeper(n + 1)\nend deeper\n"),
              1u);
    char* saved_base = g_stackBase;
    uint32_t saved_limit = g_recursionLimit;
    char here;
    g_stackBase = &here;
    g_recursionLimit = 256 * 1024;
    uint32_t status = m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr);
    g_stackBase = saved_base;
    g_recursionLimit = saved_limit;
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors).substr(0, 6), "2,0,0\n");
    EXPECT_EQ(g_errorDialogObject, &m_object);
}

} // namespace
