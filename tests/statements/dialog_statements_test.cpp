// The answer and ask statements: their dialog kinds and clauses as parsed, the operation each form
// calls with what, and the codes of their clauses.

#include "engine/syntax/statements/dialog_statements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/script/scanner.h"
#include "tests/statements/query_operation_doubles.h"
#include "tests/statements/query_statement_test.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_run_fixture.h"

namespace {

struct DialogCase
{
    const char* body;
    // 100 when the handler does not compile.
    uint32_t status;
    std::vector<std::string> calls;
    // The first parse error, or the first run error (0: none).
    int error;
};

const DialogCase kDialogCases[] = {
    // A prompt without a kind is a plain message; buttons are single factors.
    {"answer \"hi\"", 1, {"answer|0|hi|||false"}, 0},
    {"answer warning \"w\" with \"a\" or \"b\" titled \"T\" as sheet", 1, {"answer|14|w|a;b|T|true"}, 0},
    {"answer question \"q\" with \"y\" and \"n\" or \"c\"", 1, {"answer|11|q|y;n;c||false"}, 0},
    {"answer \"x\" & 1 with 2 + 3", 100, {}, 173},
    {"answer page setup as sheet", 1, {"answerpagesetup|true"}, 0},
    {"answer page", 100, {}, 11},
    {"answer \"x\" as window", 100, {}, 12},
    {"answer \"x\" titled", 100, {}, 13},
    {"answer printer\nanswer effect\nanswer record",
     1,
     {"answerprinter|false", "answereffect", "answerrecord"},
     0},
    {"answer color", 1, {"answercolor|<none>||false"}, 0},
    {"answer color with \"10,20,30\" titled \"C\"", 1, {"answercolor|10,20,30|C|false"}, 0},
    {"answer color with \"nocolour\"", 0, {}, 20},
    // File dialogs: default, filter, types, and the plural form.
    {"answer file \"p\"", 1, {"answerfile|false|p|<none>|||false"}, 0},
    {"answer files \"p\" with \"d\" with filter \"*.txt\"", 1, {"answerfile|true|p|d|*.txt||false"}, 0},
    {"answer file \"p\" with type \"T1\" or type \"T2\" titled \"t\"",
     1,
     {"answerfiletypes|false|p|<none>|T1;T2|t|false"},
     0},
    {"answer file \"p\" with \"d\" with type \"T1\" or types \"T2\"",
     1,
     {"answerfiletypes|false|p|d|T1;T2||false"},
     0},
    {"answer file \"p\" of type \"TEXT\"", 1, {"answerfile|false|p|<none>|TEXT||false"}, 0},
    {"answer file \"p\" with \"d\" with other", 100, {}, 12},
    // A default path with a slash is made absolute first.
    {"answer file \"p\" with \"/a/./b/../c\"", 1, {"answerfile|false|p|/a/c|||false"}, 0},
    {"answer folder \"f\" with \"/x/./y\"", 1, {"answerfolder|false|f|/x/y||false"}, 0},
    // Clause codes: the title (22), a button (21), a file clause (20); nothing is called.
    {"answer \"x\" titled sin(\"q\")", 0, {}, 548},
    {"answer \"x\" with sin(\"q\")", 0, {}, 548},
    {"answer file \"p\" with type sin(\"q\")", 0, {}, 548},
    // ask: the kinds that keep their id, password and clear, and the words that begin a prompt.
    {"ask \"q\" with \"d\"", 1, {"ask|0|q|d|false|<none>|false"}, 0},
    {"ask warning \"q\" with hint \"d\" titled \"T\"", 1, {"ask|14|q|d|true|T|false"}, 0},
    {"ask password clear \"p\" as sheet", 1, {"askpassword|true|p|<none>|false|<none>|true"}, 0},
    {"ask password \"p\" with hint \"h\"", 1, {"askpassword|false|p|h|true|<none>|false"}, 0},
    {"put \"Q\" into color\nask color", 1, {"ask|11|Q|<none>|false|<none>|false"}, 0},
    {"put \"C\" into clear\nask clear & \"?\"", 1, {"ask|11|C?|<none>|false|<none>|false"}, 0},
    {"ask file \"s\" with \"n\"", 1, {"askfile|s|n|<none>|false"}, 0},
    {"ask file \"s\" with filter \"*.x\"", 1, {"askfilefilter|s|<none>|*.x|<none>|false"}, 0},
    {"ask file \"s\" with type \"A\" or type \"B\"", 1, {"askfiletypes|s|<none>|A;B|<none>|false"}, 0},
    {"ask", 100, {}, 19},
    {"ask file \"s\" with filter", 100, {}, 20},
    {"ask \"q\" with sin(\"x\")", 0, {}, 548},
};

class DialogStatements : public ZtQueryStatementTest, public testing::WithParamInterface<DialogCase>
{
};

TEST_P(DialogStatements, CallTheirDialogs)
{
    const DialogCase& c = GetParam();
    // A parse error follows those of the expression it could not read.
    CheckRun(c.body, c.status, c.calls, c.error);
}

INSTANTIATE_TEST_SUITE_P(All, DialogStatements, testing::ValuesIn(kDialogCases));

// Each clause fails with its own code after the expression's.
TEST_F(DialogStatements, ClausesFailWithTheirCodes)
{
    struct Case
    {
        const char* body;
        std::vector<int> leading;
    };
    const Case cases[] = {
        {"answer \"x\" titled sin(\"q\")", {548, 22}},
        {"answer sin(\"q\")", {548, 21}},
        {"answer file sin(\"q\")", {548, 20}},
        {"answer folder \"f\" with sin(\"q\")", {548, 20}},
        {"ask sin(\"q\")", {548, 29}},
        {"ask password \"p\" with sin(\"q\")", {548, 29}},
        {"ask file \"f\" with filter sin(\"q\")", {548, 20}},
        {"ask \"q\" titled sin(\"q\")", {548, 22}},
    };
    for (const Case& c : cases) {
        ZtExecErrors.Clear();
        EXPECT_EQ(Run(c.body), 0u) << c.body;
        std::vector<int> codes = Codes(ZtExecErrors);
        codes.resize(std::min(codes.size(), c.leading.size()));
        EXPECT_EQ(codes, c.leading) << c.body << "\n" << ZtTestErrorText(ZtExecErrors);
    }
    EXPECT_TRUE(ZtQueryCalls().empty());
}

TEST(DialogStatementsTest, ParsingSurvivesAllocationFailure)
{
    ASSERT_TRUE(ZtTestAllocationFailureIsAvailable());
    const char* forms[] = {"answer warning \"w\" with \"a\" or \"b\" titled \"T\" as sheet",
                           "answer file \"p\" with \"d\" with type \"A\" or type \"B\"",
                           "ask password clear \"p\" with hint \"h\"", "ask file \"s\" with filter \"*\""};
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        ZtStringRef text = ZtTestString(form);
        ZtTestFailEachAllocation([&] {
            ZtParseErrors.Clear();
            ZtScanner scanner(text);
            ZtTokenClass token_class;
            scanner.Next(token_class);
            ZtStatement* statement = scanner.TokenIs("answer")
                                         ? static_cast<ZtStatement*>(new ZtAnswerStatement)
                                         : new ZtAskStatement;
            bool parsed = statement->Parse(scanner) == 1;
            delete statement;
            return parsed;
        });
        ZtValueRelease(text);
    }
    ZtParseErrors.Clear();
}

} // namespace
