// The dispatch statement over the real message path: containers go by reference, other values by
// value, and "it" tells whether a handler took the message.

#include "engine/syntax/statements/message_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler_list.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "tests/support/script_run_fixture.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Both error lists and the result variable are globals, so the fixture resets them around each
// test and a case never sees what the one before it left.
class DispatchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        // Each test gets a new result variable, which TearDown deletes.
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    }
    void TearDown() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        delete g_resultVariable;
        g_resultVariable = nullptr;
    }
    uint32_t Run(const std::string& body)
    {
        // The body becomes handler t, with its helpers after it. bump declares @p and so changes
        // the caller's container, bumpvalue changes its own p, and twice is a function, which a
        // plain dispatch does not find.
        std::string script =
            "on t\n" + body +
            "\nend t\non bump @p\nadd 1 to p\nend bump\nfunction twice p\nreturn p * 2\nend twice\n"
            "on passing\npass passing\nend passing\non bumpvalue p\nadd 1 to p\nend bumpvalue\n"
            "function addup a, b\nreturn a + b\nend addup\non triple p\nreturn p * 3\nend triple\n";
        // 100 marks a script that did not compile, apart from the status 1 the cases expect of a
        // run.
        if (m_object.SetScript(script.c_str()) != 1) return 100;
        return m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr);
    }

    // Declared before the object, so it is constructed first and destroyed after it.
    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
};

struct DispatchCase
{
    const char* body;
    // One entry for each line the body appends to $log.
    std::vector<std::string> log;
};

// In the repeat row, triple of 1 logs [3], bumpvalue returns nothing and logs [], and nothere logs
// [] and leaves "it" as unhandled after the loop. In the last row "tri" grows to "triple" and
// gives 6 twice, the added x makes the name unknown, and deleting it makes 5 give 15, so a handler
// found for the old text must not be reused.
const DispatchCase kDispatchCases[] = {
    {"put 1 into v\ndispatch \"bump\" to me with v\nput v & cr & it & cr after $log", {"2", "handled"}},
    {"put 1 into a[\"k\"]\ndispatch \"bump\" with a[\"k\"]\nput a[\"k\"] & cr after $log", {"2"}},
    {"put 1 into v\ndispatch \"bumpvalue\" with v + 0\nput v & cr after $log", {"1"}},
    {"dispatch \"bumpvalue\" with 5\nput it & cr after $log", {"handled"}},
    {"dispatch function \"twice\" with 4\nput it & cr & the result & cr after $log", {"handled", "8"}},
    {"dispatch \"twice\" with 4\nput it & cr after $log", {"unhandled"}},
    {"dispatch \"nothere\"\nput it & cr after $log", {"unhandled"}},
    {"dispatch \"passing\"\nput it & cr after $log", {"passed"}},
    {"dispatch function \"addup\" with 4, 5\nput the result & cr after $log", {"9"}},
    {"if false then dispatch \"twice\" with 4 else put \"no\" & cr after $log", {"no"}},
    // A command answering as a number program; a name in a variable that changes between calls.
    {"dispatch \"triple\" with 4\nput it & cr & the result & cr after $log", {"handled", "12"}},
    {"put \"triple\" into n\nrepeat with i = 1 to 3\ndispatch n with i\n"
     "put \"[\" & the result & \"]\" & cr after $log\nif i = 1 then put \"bumpvalue\" into n\n"
     "if i = 2 then put \"nothere\" into n\nend repeat\nput it & cr after $log",
     {"[3]", "[]", "[]", "unhandled"}},
    // A name whose text changes in place between calls.
    {"put \"tri\" into n\nput \"ple\" after n\nrepeat 2\ndispatch n with 2\nput it && the result & cr after "
     "$log\n"
     "end repeat\nput \"x\" after n\ndispatch n with 2\nput it & cr after $log\ndelete the last char of n\n"
     "dispatch n with 5\nput it && the result & cr after $log",
     {"handled 6", "handled 6", "unhandled", "handled 15"}},
};

class DispatchStatements : public DispatchTest, public testing::WithParamInterface<DispatchCase>
{};

// The status must be 1 for the unhandled and passed rows too: a dispatch that no handler takes is
// not a script error.
TEST_P(DispatchStatements, PassContainersByReference)
{
    const DispatchCase& c = GetParam();
    EXPECT_EQ(Run(c.body), 1u) << c.body << "\n"
                               << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, DispatchStatements, testing::ValuesIn(kDispatchCases));

// The parameter list reports what failed in it, then 479 that the parameters did.
TEST(DispatchParse, ErrorsOfTheParameterListComeBeforeItsOwn)
{
    struct Case
    {
        const char* text; // after "dispatch"
        uint32_t status;
        // Codes in the order they are reported, the innermost failure first.
        std::vector<int> codes;
        // The token the parse must leave unread, "" for none, or null to skip the check, as the
        // failing rows do.
        const char* rest;
    };
    // With "1, )" the operand gives 114 and 265, the list adds 394 and the statement ends with
    // 479. A bare "with" parses, and "else" ends the list so that an enclosing if can still read
    // it.
    const Case kCases[] = {
        {"\"m\" with 1, 2 + 3", 1, {}, ""},
        {"function \"m\" to me with x", 1, {}, ""},
        {"\"m\" with", 1, {}, ""},
        {"\"m\" with 1 else", 1, {}, "else"},
        {"\"m\" with 1,", 0, {394, 479}, nullptr},
        {"\"m\" with 1 2", 0, {396, 479}, nullptr},
        {"\"m\" with 1, )", 0, {114, 265, 394, 479}, nullptr},
        {"\"m\" to", 0, {41, 480}, nullptr},
        {"", 0, {114, 478}, nullptr},
    };
    ZtHandlerList list;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // Without this the codes of earlier rows would be counted again.
        ZtParseErrors.Clear();
        ZtStringRef text = ZtTestString(c.text);
        ZtScanner scanner(nullptr, &list, text);
        // The test drops its reference before Parse runs, so the scanner has to manage without it.
        ZtValueRelease(text);
        ZtDispatchStatement statement;
        EXPECT_EQ(statement.Parse(scanner), c.status);
        EXPECT_EQ(ZtScriptRunTest::Codes(ZtParseErrors), c.codes);
        if (c.rest != nullptr) {
            ZtTokenClass token_class;
            std::string rest;
            // At the end of the text there is no normal token and rest stays empty, which matches
            // "".
            if (scanner.Next(token_class) == kZtParseStatusNormal)
                rest.assign(scanner.GetTokenChars(), scanner.GetTokenChars() + scanner.GetTokenLength());
            EXPECT_EQ(rest, c.rest);
        }
    }
    ZtParseErrors.Clear();
}

} // namespace
