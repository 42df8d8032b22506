// The registry, resource, media control, host-name, proxy and UUID functions: their parameter
// counts and parse codes, and in handlers the operation each form calls, with what, in which order
// their parameters are evaluated and with which codes.

#include "engine/syntax/functions/system_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/handler_list.h"
#include "engine/script/scanner.h"
#include "tests/statements/query_operation_doubles.h"
#include "tests/statements/query_statement_test.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_run_fixture.h"

namespace {

struct ParseCase
{
    const char* text;
    uint32_t status;
    bool call;
    std::vector<int> errors;
};

bool IsCall(ZtExpression* node)
{
    return dynamic_cast<ZtSystemFunction*>(node) != nullptr || dynamic_cast<ZtUuidFunction*>(node) != nullptr;
}

const ParseCase kParseCases[] = {
    // "the mcisendstring" reads nothing; the call takes exactly one command.
    {"the mcisendstring", 1, true, {}},
    {"mcisendstring(\"play\")", 1, true, {}},
    {"mcisendstring()", 1, false, {240}},
    {"the queryregistry of k", 1, true, {}},
    {"queryregistry(k, t)", 1, true, {}},
    {"queryregistry(k, t, u)", 1, false, {303}},
    {"setregistry(k, v)", 1, true, {}},
    {"setregistry(k)", 1, false, {376}},
    // The five resource functions share 350.
    {"copyresource(1, 2, 3, 4)", 1, true, {}},
    {"copyresource(1, 2, 3, 4, 5)", 1, true, {}},
    {"copyresource(1, 2, 3)", 1, false, {350}},
    {"deleteresource(1, 2)", 1, false, {350}},
    {"getresource(1, 2, 3)", 1, true, {}},
    {"getresources(1, 2, 3)", 1, false, {350}},
    {"setresource(1, 2, 3, 4, 5, 6)", 1, true, {}},
    {"setresource(1, 2, 3, 4, 5)", 1, false, {350}},
    {"hostnametoaddress(h, m, x)", 1, false, {183}},
    {"httpproxyforurl(u)", 1, false, {9}},
    // uuid: none, one or three parameters, with or without "the".
    {"uuid()", 1, true, {}},
    {"uuid(\"md5\", n, x)", 1, true, {}},
    {"uuid(\"md5\", n)", 1, false, {524}},
    {"uuid(1, 2, 3, 4)", 1, false, {524}},
    {"the uuid", 0, false, {124, 524, 110}},
};

class SystemFunctionForms : public testing::TestWithParam<ParseCase>
{
};

TEST_P(SystemFunctionForms, ParseAsWritten)
{
    const ParseCase& c = GetParam();
    ZtExpression* root = nullptr;
    std::vector<int> errors;
    uint32_t status = ZtQueryParseExpression(c.text, root, errors);
    EXPECT_EQ(status, c.status) << c.text;
    if (status == 1) {
        EXPECT_EQ(IsCall(root), c.call) << c.text;
    }
    delete root;
    EXPECT_EQ(errors, c.errors) << c.text;
}

INSTANTIATE_TEST_SUITE_P(All, SystemFunctionForms, testing::ValuesIn(kParseCases));

TEST(SystemFunctionFormsTest, ParsingSurvivesAllocationFailure)
{
    ASSERT_TRUE(ZtTestAllocationFailureIsAvailable());
    const char* forms[] = {"mcisendstring(\"a\")",
                           "queryregistry(\"k\", \"t\")",
                           "copyresource(1, 2, 3, 4, 5)",
                           "setresource(1, 2, 3, 4, 5, 6)",
                           "uuid(\"md5\", \"n\", \"x\")",
                           "hostnametoaddress(\"h\", \"m\")",
                           "httpproxyforurl(\"u\", \"h\", \"p\")",
                           "setregistry(\"k\", \"v\", \"t\")",
                           "the mcisendstring"};
    ZtHandlerList list;
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        ZtStringRef text = ZtTestString(form);
        ZtTestFailEachAllocation([&] {
            ZtParseErrors.Clear();
            ZtScanner scanner(nullptr, &list, text);
            ZtExpression* root = nullptr;
            bool parsed = scanner.ParseExpression(false, false, root) == 1 && IsCall(root);
            delete root;
            return parsed;
        });
        ZtValueRelease(text);
    }
    ZtParseErrors.Clear();
}

// ---- Running them.

struct RunCase
{
    const char* body;
    uint32_t status;
    std::vector<std::string> log;
    std::vector<std::string> calls;
    // The first error code (0: none).
    int error;
};

const RunCase kRunCases[] = {
    {"put mcisendstring(\"status\") & cr after $log", 1, {"reply"}, {"mcisendstring|status"}, 0},
    // Without a command nothing is sent.
    {"put the mcisendstring into x", 0, {}, {}, 307},
    {"put mcisendstring(sin(\"x\")) into x", 0, {}, {}, 548},
    // queryregistry stores the type into its variable; a literal there stops before the registry.
    {"put the queryregistry of \"HKEY\\a\" & cr after $log", 1, {"value"}, {"queryregistry|HKEY\\a"}, 0},
    {"put queryregistry(\"k\", t[1]) & t[1] & cr after $log", 1, {"valuestring"}, {"queryregistrytype|k"}, 0},
    {"put queryregistry(\"k\", \"lit\") into x", 0, {}, {}, 677},
    {"put queryregistry(sin(\"x\"), \"lit\") into x", 0, {}, {}, 548},
    // setregistry: two parameters or three, with their type.
    {"put setregistry(\"k\", \"v\") & setregistry(\"k\", \"v\", \"dword\") & cr after $log",
     1,
     {"truetrue"},
     {"setregistry|k|v", "setregistrytype|k|v|dword"},
     0},
    // The resource functions pass their parameters in order; the optional last one picks the form.
    {"put copyresource(1, 2, 3, 4) & copyresource(1, 2, 3, 4, 5) & cr after $log",
     1,
     {"copiedcopied"},
     {"copyresource|1|2|3|4", "copyresourceid|1|2|3|4|5"},
     0},
    {"put deleteresource(\"f\", \"t\", \"n\") & getresource(\"f\", \"t\", \"n\") & cr after $log",
     1,
     {"deletedresource"},
     {"deleteresource|f|t|n", "getresource|f|t|n"},
     0},
    {"put getresources(\"f\") & getresources(\"f\", \"ICON\") & cr after $log",
     1,
     {"resourcesresources"},
     {"getresources|f", "getresourcestype|f|ICON"},
     0},
    {"put setresource(\"f\", \"t\", \"\", \"n\", \"\", \"v\") & cr after $log",
     1,
     {"set"},
     {"setresource|f|t||n||v"},
     0},
    // Without its id and its name a resource cannot be set: nothing is called.
    {"put setresource(\"f\", \"t\", \"\", \"\", \"\", \"v\") into x", 0, {}, {}, 509},
    {"put getresource(\"f\", sin(\"x\"), \"n\") into x", 0, {}, {}, 548},
    // hostnametoaddress: the message is a name, empty when absent.
    {"put hostnametoaddress(\"h\") & hostnametoaddress(\"h\", \"done\") & cr after $log",
     1,
     {"addressaddress"},
     {"hostnametoaddress|h|", "hostnametoaddress|h|done"},
     0},
    {"put httpproxyforurl(\"u\", \"h\") & httpproxyforurl(\"u\", \"h\", \"pac\") & cr after $log",
     1,
     {"proxyproxy"},
     {"httpproxy|u|h", "httpproxypac|u|h|pac"},
     0},
    // A proxy parameter that cannot be evaluated adds an entry with the code 0.
    {"put httpproxyforurl(sin(\"x\"), \"h\") into x", 0, {}, {}, 548},
    // uuid runs against the engine's own operations.
    {"put the length of uuid() & \",\" & the length of uuid(\"Random\") & cr after $log",
     1,
     {"36,36"},
     {},
     0},
    // The type is compared without regard to case; the version digit tells the form.
    {"put \"6ba7b810-9dad-11d1-80b4-00c04fd430c8\" into n\nput char 15 of uuid(\"MD5\", n, \"x\") & char 15 "
     "of "
     "uuid(\"Sha1\", n, \"x\") & char 15 of uuid() & cr after $log",
     1,
     {"354"},
     {},
     0},
    {"put uuid(\"md5\") into x", 0, {}, {}, 784},
    {"put uuid(\"random\", \"n\", \"x\") into x", 0, {}, {}, 784},
    {"put uuid(\"other\") into x", 0, {}, {}, 785},
    {"put uuid(\"sha1\", sin(\"x\"), \"x\") into x", 0, {}, {}, 548},
};

class SystemFunctionRuns : public ZtScriptRunTest, public testing::WithParamInterface<RunCase>
{
protected:
    void SetUp() override
    {
        ZtScriptRunTest::SetUp();
        ZtQueryClearCalls();
    }
    void TearDown() override
    {
        ZtQueryClearCalls();
        ZtScriptRunTest::TearDown();
    }
};

TEST_P(SystemFunctionRuns, CallTheirOperations)
{
    const RunCase& c = GetParam();
    EXPECT_EQ(Run(c.body), c.status) << c.body << "\n" << ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
    EXPECT_EQ(ZtQueryCalls(), c.calls) << c.body;
    std::vector<int> codes = Codes(ZtExecErrors);
    EXPECT_EQ(codes.empty() ? 0 : codes.front(), c.error) << c.body << "\n" << ZtTestErrorText(ZtExecErrors);
}

INSTANTIATE_TEST_SUITE_P(All, SystemFunctionRuns, testing::ValuesIn(kRunCases));

// The codes that follow a failing operand: each parameter's own, then nothing else of the function.
TEST_F(SystemFunctionRuns, EachParameterFailsWithItsOwnCode)
{
    struct Case
    {
        const char* body;
        std::vector<int> leading;
    };
    const Case cases[] = {
        {"put queryregistry(sin(\"x\")) into x", {548, 468}},
        {"put setregistry(\"k\", sin(\"x\")) into x", {548, 537}},
        {"put copyresource(1, 2, 3, 4, sin(\"x\")) into x", {548, 509}},
        {"put hostnametoaddress(sin(\"x\")) into x", {548, 250}},
        {"put httpproxyforurl(\"u\", sin(\"x\")) into x", {548, 0}},
        {"put uuid(sin(\"x\")) into x", {548, 783}},
        {"put uuid(\"md5\", \"n\", sin(\"x\")) into x", {548, 788}},
        {"put uuid(\"sha1\", sin(\"x\"), \"n\") into x", {548, 786}},
    };
    for (const Case& c : cases) {
        ZtExecErrors.Clear();
        ZtQueryClearCalls();
        EXPECT_EQ(Run(c.body), 0u) << c.body;
        std::vector<int> codes = Codes(ZtExecErrors);
        codes.resize(std::min(codes.size(), c.leading.size()));
        EXPECT_EQ(codes, c.leading) << c.body << "\n" << ZtTestErrorText(ZtExecErrors);
        EXPECT_TRUE(ZtQueryCalls().empty()) << c.body;
    }
}

} // namespace
