#include "engine/script/handler_call.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/handler.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/script_test_statements.h"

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

    ZtTestSyntaxScope m_syntax;
    ZtTestObjectLayerScope m_layer;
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
    {"on t\nput 5 into v\nchange v\nwrite v\nend t\non change x\nput 9 into x\nwrite x\nend change\n",
     1,
     {"9", "5"},
     ""},
    {"on t\nput 5 into v\nchange v\nwrite v\nend t\non change @x\nput 9 into x\nend change\n", 1, {"9"}, ""},
    // A literal for a reference parameter: 242 on the line before the called handler, then the
    // call's 573 and the caller's 241.
    {"on t\nchange 5\nwrite 1\nend t\non change @x\nend change\n",
     0,
     {},
     "242,4,1,change\n573,2,1,change\n241,2,1,t"},
    // Nothing handles the command.
    {"on t\nnothere 1, 2\nend t\n", 0, {}, "573,2,1,nothere\n241,2,1,t"},
    // A private handler that passes is an error of the call.
    {"on t\npriv\nend t\nprivate command priv\nquit 8\nend priv\n", 0, {}, "573,2,1,priv\n241,2,1,t"},
    // A handler that exits gives 1; "return" in a command gives 1.
    {"on t\nsub\nwrite \"back\"\nend t\non sub\nquit 4\nend sub\n", 1, {"back"}, ""},
    {"on t\nsub\nwrite \"back\"\nend t\non sub\nreturn 3\nend sub\n", 1, {"back"}, ""},
    // A function's value comes back in "the result".
    {"on t\nwrite twice(4)\nend t\nfunction twice n\nreturn n * 2\nend twice\n", 1, {"8"}, ""},
    {"on t\nwrite twice(4)\nend t\nprivate function twice n\nreturn n + n\nend twice\n", 1, {"8"}, ""},
    // An argument that fails to evaluate stops the call before anything runs.
    {"on t\nsub 1, \"a\" * 2\nend t\non sub\nwrite 1\nend sub\n", 0, {}, "501,2,1\n572,2,1\n241,2,1,t"},
};

class HandlerCall : public HandlerCallTest, public testing::WithParamInterface<CallCase>
{};

TEST_P(HandlerCall, RunsTheCallAndReportsItsOutcome)
{
    const CallCase& c = GetParam();
    ASSERT_EQ(m_object.SetScript(c.script), 1u) << ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), c.status);
    EXPECT_EQ(ZtTestWrittenValues(), c.written);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), c.errors);
}

INSTANTIATE_TEST_SUITE_P(Scripts, HandlerCall, testing::ValuesIn(kCallCases));

TEST_F(HandlerCallTest, FailingHandlerMakesItsObjectTheErrorObject)
{
    ASSERT_EQ(m_object.SetScript("on t\npriv\nend t\nprivate command priv\nthrow 77\nend priv\n"), 1u);
    EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 0u);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "77,5,1\n241,5,1,priv\n573,2,1,priv\n241,2,1,t");
    EXPECT_EQ(g_errorDialogObject, &m_object);
}

TEST_F(HandlerCallTest, UnhandledFunctionLeavesTenWithoutAnEntry)
{
    ZtExecContext context(&m_object, &m_object.GetHandlerList(), nullptr);
    ZtExecHandlerCall(context, false, nullptr, nullptr, ZtNAME("nothere"), 3, 4, false, true);
    EXPECT_EQ(context.GetStatus(), 10u);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "");
}

TEST_F(HandlerCallTest, DeepCallsRunPastTheContextStackLimit)
{
    // Each call of "down" calls itself again until 150 levels run.
    ASSERT_EQ(m_object.SetScript("on down\nwrite 1\nend down\n"), 1u);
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
    EXPECT_EQ(ZtTestWrittenValues().size(), 150u);
    EXPECT_EQ(deepest_stack, kZtExecContextStackSize);
    EXPECT_EQ(ZtExecContextStackDepth, base);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "");
}

TEST_F(HandlerCallTest, CallClearsItsParameters)
{
    ASSERT_EQ(m_object.SetScript("on sub a\nwrite a\nend sub\n"), 1u);
    ZtExecContext context(&m_object, &m_object.GetHandlerList(), nullptr);
    ZtParameter* parameters = ZtTestValueParameters({"one", "two"});
    // As a parsed call has them: literal argument expressions.
    for (ZtParameter* p = parameters; p != nullptr; p = p->GetNext()) {
        p->SetArgument(new ZtLiteral(p->GetValue()));
        p->Clear();
    }
    ZtExecHandlerCall(context, false, nullptr, parameters, ZtNAME("sub"), 1, 1, false, false);
    EXPECT_EQ(context.GetStatus(), 1u);
    EXPECT_EQ(ZtTestWrittenValues(), std::vector<std::string>{"one"});
    for (ZtParameter* p = parameters; p != nullptr; p = p->GetNext()) {
        EXPECT_FALSE(p->HasValue());
        EXPECT_EQ(p->GetContainer(), nullptr);
    }
    delete parameters;
}

} // namespace

namespace {

// An argument left out at the end of the list (", )") reaches the handler as the empty string; the
// call gives back exactly the references it took.
TEST_F(HandlerCallTest, LeftOutArgumentKeepsTheEmptyStringsReferences)
{
    ASSERT_EQ(m_object.SetScript("on t\nwrite echo(1, )\nwrite echo(2, )\nend t\n"
                                 "function echo a, b\nreturn b & a\nend echo\n"),
              1u);
    uint32_t before = ZtValueGetRetainCount(kZtEmptyString);
    EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 1u);
    EXPECT_EQ(ZtTestWrittenValues(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ZtValueGetRetainCount(kZtEmptyString), before);
}

} // namespace
