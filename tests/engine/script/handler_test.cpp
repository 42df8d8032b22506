/*
 * Runs compiled handlers and checks their result status, the errors they leave, the values they
 * write to $log and how arguments reach their parameters. Most tests go through the fixture's Run,
 * which compiles a script and calls its message handler "t". Where a script cannot produce or
 * observe a state, a probe statement is appended to the handler and Execute is called directly
 * with its own ZtExecContext. Two error lists and two flags are shared by the whole program, so
 * the fixture resets them around each test.
 */
#include "engine/script/handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "tests/support/script_test_doubles.h"

namespace {

class HandlerTest : public testing::Test
{
protected:
    // Resetting both here and in TearDown keeps a test from inheriting errors or a pending exit,
    // and from leaving its own behind.
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_exitToTop = false;
        g_handlerPassed = false;
    }
    void TearDown() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_exitToTop = false;
        g_handlerPassed = false;
    }

    // Compiles the script and runs its message handler "t" with the given parameters.
    uint32_t Run(const char* script, ZtParameter* parameters = nullptr)
    {
        // A failed compile is recorded with the parse errors as its message but does not return
        // early, so the parameters are still deleted below.
        EXPECT_EQ(m_object.SetScript(script), 1u) << ZtTestErrorText(ZtParseErrors);
        uint32_t status = m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), parameters);
        // Run takes over the parameters, so a caller must not use them afterwards. The default
        // null is fine to delete.
        delete parameters;
        return status;
    }

    // Declared before m_object, so it is built first and destroyed last and spans the object's
    // whole life.
    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
};

struct EndCase
{
    const char* statement;
    uint32_t result;
    const char* errors;
};

// The status of the last statement becomes the handler's result; what follows it never runs.
const EndCase kEndCases[] = {
    {"get 1 / 0", 0, "379,2,1\n223,2,1\n241,2,1,t"},
    {"get 1", 1, ""},
    {"next repeat", 0, "241,2,1,t"},
    {"exit repeat", 0, "241,2,1,t"},
    {"exit t", 1, ""},
    {"break", 1, ""},
    {"exit to top", 1, ""},
    {"return 3", 1, ""},
    {"pass t", 8, ""},
    {"pass t to top", 9, ""},
};

// HandlerTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HandlerEnd : public HandlerTest, public testing::WithParamInterface<EndCase>
{};

TEST_P(HandlerEnd, TurnsTheLastStatusIntoTheResult)
{
    const EndCase& c = GetParam();
    // The extra put shows whether execution went on past the statement under test.
    std::string script = std::string("on t\n") + c.statement + "\nput \"after\" & cr after $log\nend t\n";
    EXPECT_EQ(Run(script.c_str()), c.result) << c.statement;
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), c.errors) << c.statement;
    std::vector<std::string> written = ZtTestLoggedValues();
    // A result of 1 does not tell whether the handler ran on: "exit t", "break", "return 3" and
    // "exit to top" give 1 too, but end it early. Only "get 1" lets the next line write.
    if (c.result == 1 && std::string(c.statement) == "get 1")
        EXPECT_EQ(written, std::vector<std::string>{"after"});
    else
        EXPECT_TRUE(written.empty()) << c.statement;
    // Passing to top gives 9 and leaves the flag false; only a plain pass, with 8, sets it.
    EXPECT_EQ(g_handlerPassed, c.result == 8);
}

INSTANTIATE_TEST_SUITE_P(Statuses, HandlerEnd, testing::ValuesIn(kEndCases));

// Statuses no statement of the language leaves: the handler hands them on as they are.
TEST_F(HandlerTest, NotHandledAndHandlerNotFoundBecomeTheResult)
{
    for (uint32_t status : {10u, 11u}) {
        ASSERT_EQ(m_object.SetScript("on t\nget 1\nend t\n"), 1u);
        ZtHandler* handler = m_object.Find(kZtHandlerTypeMessage, "t");
        ASSERT_NE(handler, nullptr);
        // The probe goes after "get 1", so the status it sets is the last one when the handler
        // ends. The "get 1" is needed because a statement can only be appended to a handler that
        // already has one.
        ZtTestAppendStatement(handler, new ZtTestProbeStatement(
                                           [status](ZtExecContext& context) { context.SetStatus(status); }));
        ZtExecContext context(&m_object, m_object.GetHandlerList(), handler);
        EXPECT_EQ(handler->Execute(context, nullptr), status);
    }
}

TEST_F(HandlerTest, AFailingStatementAddsItsOwnErrorThen241)
{
    EXPECT_EQ(Run("on t\nput 1 & cr after $log\nget 1 / 0\nput 2 & cr after $log\nend t\n"), 0u);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "379,3,1\n223,3,1\n241,3,1,t");
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"1"});
}

// The same division gives 0 in kEndCases. With the flag already set the handler ends with 1
// instead, and the statement after the error still does not run.
TEST_F(HandlerTest, AnErrorWithAnExitToTopPendingEndsWithOne)
{
    g_exitToTop = true;
    EXPECT_EQ(Run("on t\nget 1 / 0\nput 2 & cr after $log\nend t\n"), 1u);
    EXPECT_TRUE(ZtTestLoggedValues().empty());
}

TEST_F(HandlerTest, EmptyHandlerReturnsOne)
{
    EXPECT_EQ(Run("on t\nend t\n"), 1u);
}

struct BindCase
{
    const char* script;
    std::vector<const char*> arguments;
    std::vector<std::string> written;
};

// "paramcount" does not exist yet: the handler's own view of its arguments is checked through what
// its statements write.
const BindCase kBindCases[] = {
    // Missing arguments bind empty; extra arguments bind without a name.
    {"on t a, b\nput a & \"|\" & b & cr after $log\nend t\n", {"1"}, {"1|"}},
    {"on t a, b\nput a & b & cr after $log\nend t\n", {"1", "2", "3", "4"}, {"12"}},
    // A parameter named "it" is "it", also when no argument is given for it.
    {"on t it\nput it & cr after $log\nend t\n", {"x"}, {"x"}},
    {"on t a, it\nput \"set\" into it\nput it & cr after $log\nend t\n", {"1"}, {"set"}},
    // A value parameter is the handler's own copy.
    {"on t a\nput 5 into a\nput a & cr after $log\nend t\n", {"1"}, {"5"}},
};

class HandlerBind : public HandlerTest, public testing::WithParamInterface<BindCase>
{};

TEST_P(HandlerBind, BindsArgumentsToParameters)
{
    const BindCase& c = GetParam();
    ZtParameter* parameters = nullptr;
    ZtParameter* last = nullptr;
    // Chains one parameter per argument and keeps the tail in last, so the order of the arguments
    // is the order of binding.
    for (const char* argument : c.arguments) {
        ZtParameter* one = ZtTestValueParameters({argument});
        if (last == nullptr)
            parameters = one;
        else
            last->SetNext(one);
        last = one;
    }
    EXPECT_EQ(Run(c.script, parameters), 1u) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.written);
}

INSTANTIATE_TEST_SUITE_P(Arguments, HandlerBind, testing::ValuesIn(kBindCases));

// A statement appended to a handler that has none would have nowhere to run; the helper says so
// instead of letting the test go on testing nothing.
TEST_F(HandlerTest, AppendingToAHandlerWithoutStatementsEndsTheTest)
{
    ASSERT_EQ(m_object.SetScript("on t\nend t\n"), 1u);
    ZtHandler* handler = m_object.Find(kZtHandlerTypeMessage, "t");
    ASSERT_NE(handler, nullptr);
    // Confirms the precondition, since the death below is expected only when there is no statement
    // to append to.
    ASSERT_EQ(handler->GetStatements(), nullptr);
    // This style starts the test program afresh for the dying child instead of continuing from a
    // bare fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ZtTestAppendStatement(handler, new ZtTestProbeStatement([](ZtExecContext&) {})),
                 "has no statements");
}

// Four arguments go to two named parameters. Index 0 gives the handler's name, 1 the first
// argument and 4 the fourth, which has no name but still counts.
TEST_F(HandlerTest, PassedCountIncludesUnnamedArgumentsAndNestedCallsKeepTheirOwn)
{
    ASSERT_EQ(m_object.SetScript("on t a, b\nput a & cr after $log\nend t\n"), 1u);
    ZtHandler* handler = m_object.Find(kZtHandlerTypeMessage, "t");
    ASSERT_NE(handler, nullptr);
    std::vector<std::string> seen;
    ZtTestAppendStatement(handler, new ZtTestProbeStatement([&](ZtExecContext& context) {
                              ZtValueRef name = nullptr, first = nullptr, fourth = nullptr;
                              ASSERT_TRUE(handler->GetParameter(0, name));
                              ASSERT_TRUE(handler->GetParameter(1, first));
                              ASSERT_TRUE(handler->GetParameter(4, fourth));
                              std::string first_text = ZtTestValueText(context, first);
                              // Also stops the recursion: the nested call sees "inner" here and
                              // makes no further call.
                              if (first_text == "outer") {
                                  // A nested call of the same handler sees only its own arguments.
                                  ZtParameter* inner = ZtTestValueParameters({"inner"});
                                  ZtExecContext nested(&m_object, m_object.GetHandlerList(), handler);
                                  EXPECT_EQ(handler->Execute(nested, inner), 1u);
                                  delete inner;
                              }
                              // Read again after the nested call, so that "outer" in the result
                              // shows the outer arguments are back in place.
                              ZtValueRef again = nullptr;
                              ASSERT_TRUE(handler->GetParameter(1, again));
                              seen.push_back(ZtTestValueText(context, name) + " " +
                                             std::to_string(handler->GetParameterCount()) + " " +
                                             ZtTestValueText(context, again) + " [" +
                                             ZtTestValueText(context, fourth) + "]");
                              ZtValueRelease(name);
                              ZtValueRelease(first);
                              ZtValueRelease(fourth);
                              ZtValueRelease(again);
                              context.SetStatus(1);
                          }));
    ZtParameter* parameters = ZtTestValueParameters({"outer", "2", "3", "4"});
    ZtExecContext context(&m_object, m_object.GetHandlerList(), handler);
    EXPECT_EQ(handler->Execute(context, parameters), 1u);
    delete parameters;
    // The nested call finishes first and so is recorded first, with a count of 1 and an empty
    // fourth argument. The log has the opposite order because the put runs before the probe.
    EXPECT_EQ(seen, (std::vector<std::string>{"t 1 inner []", "t 4 outer [4]"}));
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"outer", "inner"}));
    // Outside a call nothing is bound.
    EXPECT_EQ(handler->GetParameterCount(), 0u);
    EXPECT_EQ(handler->GetParameterContainer(0), nullptr);
    EXPECT_EQ(handler->GetDepth(), 0u);
}

TEST_F(HandlerTest, ReferenceParameterWithoutAContainerIsError242BeforeTheHandlerLine)
{
    // The handler keyword is on line 3: the entry goes on line 2, column 1.
    EXPECT_EQ(Run("-- one\n-- two\non t @x\nput 1 & cr after $log\nend t\n", ZtTestValueParameters({"5"})),
              0u);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "242,2,1,t");
    EXPECT_TRUE(ZtTestLoggedValues().empty());
    ZtExecErrors.Clear();
    // Without any argument as well.
    EXPECT_EQ(Run("on t @x\nput 1 & cr after $log\nend t\n"), 0u);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "242,0,1,t");
}

// Both handlers get the same two arguments. "setprop p v" has no name for the key, so v takes the
// second, "value"; "setprop q[k] v" binds both and writes "keyvalue".
TEST_F(HandlerTest, SetpropWithoutBracketKeySkipsTheFirstArgument)
{
    ASSERT_EQ(
        m_object.SetScript(
            "setprop p v\nput v & cr after $log\nend p\nsetprop q[k] v\nput k & v & cr after $log\nend q\n"),
        1u);
    ZtParameter* parameters = ZtTestValueParameters({"key", "value"});
    EXPECT_EQ(m_object.Run(kZtHandlerTypeSetProperty, ZtNAME("p"), parameters), 1u);
    EXPECT_EQ(m_object.Run(kZtHandlerTypeSetProperty, ZtNAME("q"), parameters), 1u);
    // Both calls share one list, which the test still owns; unlike the fixture's Run, the object's
    // Run leaves it to the caller.
    delete parameters;
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"value", "keyvalue"}));
}

} // namespace
