// The print statement: its eleven forms as parsed, the printing operation each calls with what, and
// the codes of its operands.

#include "engine/syntax/statements/print_statement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/objects/stack.h"
#include "engine/script/scanner.h"
#include "tests/statements/query_operation_doubles.h"
#include "tests/statements/query_statement_test.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_run_fixture.h"

namespace {

// Each row pairs a script body with everything its run must leave behind. CheckRun compares the
// logged calls whole and in order, so an extra operation fails a row as surely as a missing one.
struct PrintCase
{
    // May hold several statements: the page break row has three on three lines and expects "break"
    // three times.
    const char* body;
    // 100 when the handler does not compile.
    uint32_t status;
    // Lines exactly as Record builds them. Rectangles appear by their edges, not by width and
    // height, and an empty list means that no double was reached.
    std::vector<std::string> calls;
    // A code among the parse errors (status 100) or the run errors (0: none at all).
    int error;
};

// Cards log as 45 and stacks as 41.
const PrintCase kPrintCases[] = {
    {"print card", 1, {"card|45"}, 0},
    {"print this card into rect \"0,0,10,20\"", 1, {"cardinto|45|0,0,10,20"}, 0},
    {"print card from 1,2 to 30,40 into \"0,0,5,5\"", 1, {"rectofcardinto|45|1,2|30,40|0,0,5,5"}, 0},
    {"print this card from 1,2 to 30,40", 1, {"rectofcard|45|1,2|30,40"}, 0},
    {"print all cards", 1, {"allcards|<default>|false"}, 0},
    {"print marked cards of this stack from 1,2 to 3,4", 1, {"rectofallcards|41|true|1,2|3,4"}, 0},
    {"print this stack", 1, {"allcards|41|false"}, 0},
    {"print 3 cards", 1, {"somecards|3"}, 0},
    {"print 2 cards from 0,0 to 9,9", 1, {"rectofsomecards|2|0,0|9,9"}, 0},
    {"print page break\nprint break\nprint page", 1, {"break", "break", "break"}, 0},
    {"print anchor \"a\" at 10,20", 1, {"anchor|a|10,20"}, 0},
    {"print link to \"d\" with rect \"0,0,4,4\"", 1, {"link|0|d|0,0,4,4"}, 0},
    {"print link to anchor \"a\" with rect \"0,0,4,4\"", 1, {"link|1|a|0,0,4,4"}, 0},
    {"print link to url \"http://x\" with rect \"0,0,4,4\"", 1, {"link|2|http://x|0,0,4,4"}, 0},
    {"print bookmark \"T\"", 1, {"bookmark|T|0|0,0|false"}, 0},
    {"print bookmark \"T\" with level 2 at 5,6 initially closed", 1, {"bookmark|T|2|5,6|true"}, 0},
    {"print unicode bookmark \"abc\" initially open", 1, {"unicodebookmark|3|0|0,0|false"}, 0},
    {"print bookmark \"T\" initially \"clo\" & \"sed\"", 1, {"bookmark|T|0|0,0|true"}, 0},
    // The state is compared exactly.
    {"print bookmark \"T\" initially \"Closed\"", 0, {}, 727},
    // Parse codes.
    {"print anchor \"a\"", 100, {}, 487},
    {"print link \"d\"", 100, {}, 489},
    {"print link to \"d\" with \"0,0,4,4\"", 100, {}, 491},
    {"print unicode \"t\"", 100, {}, 503},
    {"print bookmark \"t\" with 2", 100, {}, 500},
    {"print all", 100, {}, 285},
    {"print card from 1,2 3,4", 100, {}, 288},
    // Run codes, and nothing printed after a failure.
    {"print me", 0, {}, 410},
    {"print marked cards of me", 0, {}, 412},
    {"print card from \"x\" to 1,2", 0, {}, 403},
    {"print card into \"x\"", 0, {}, 405},
    {"print \"x\" cards", 0, {}, 404},
    {"print anchor \"a\" at \"x\"", 0, {}, 712},
    {"print link to \"d\" with rect \"x\"", 0, {}, 715},
    {"print bookmark \"T\" with level \"x\"", 0, {}, 725},
    {"print bookmark \"T\" at \"x\"", 0, {}, 726},
};

// Runs each row with the test object's own stack as the default stack, so that a body such as
// "print card", which names no card, has one to find.
class PrintStatements : public ZtQueryStatementTest, public testing::WithParamInterface<PrintCase>
{
protected:
    void SetUp() override
    {
        ZtQueryStatementTest::SetUp();
        // The global outlives the test, so its value is kept before it is replaced.
        m_default = g_defaultStack;
        g_defaultStack = m_object.GetOwnStack();
        // Writes through the pointer assigned just above. Moved ahead of that line, it would
        // change the card of the earlier default stack instead.
        g_defaultStack->SetCard(m_object.GetOwnCard());
    }
    void TearDown() override
    {
        // Runs before the base teardown, so the global no longer points to the object's stack by
        // then.
        g_defaultStack = m_default;
        ZtQueryStatementTest::TearDown();
    }
    // Borrowed: only held here and put back, never released.
    ZtStack* m_default = nullptr;
};

TEST_P(PrintStatements, CallTheirOperations)
{
    const PrintCase& c = GetParam();
    CheckRun(c.body, c.status, c.calls, c.error);
}

// The generated tests are numbered by row, so a row inserted in the middle renames the tests after
// it.
INSTANTIATE_TEST_SUITE_P(All, PrintStatements, testing::ValuesIn(kPrintCases));

// Only parses, so no double is called. The texts start after the word "print", where the
// statement's own parsing begins.
TEST(PrintStatementTest, FormsAsParsed)
{
    struct Case
    {
        const char* text;
        uint32_t form;
    };
    const Case cases[] = {
        {"all cards", kZtPrintAllCards},
        {"page break", kZtPrintBreak},
        {"card", kZtPrintCard},
        {"marked cards", kZtPrintMarkedCards},
        {"3 cards", kZtPrintSomeCards},
        {"anchor \"a\" at \"1,2\"", kZtPrintAnchor},
        {"link to \"d\" with rect \"0,0,1,1\"", kZtPrintLink},
        {"bookmark \"b\"", kZtPrintBookmark},
        {"unicode bookmark \"b\"", kZtPrintUnicodeBookmark},
        {"link to anchor \"a\" with rect \"0,0,1,1\"", kZtPrintLinkToAnchor},
        {"link to url \"u\" with rect \"0,0,1,1\"", kZtPrintLinkToUrl},
    };
    for (const Case& c : cases) {
        ZtStringRef text = ZtTestString(c.text);
        ZtScanner scanner(text);
        // A new statement for each text keeps one case's form from passing for the next one's.
        ZtPrintStatement statement;
        // EXPECT rather than ASSERT, so that a failing form still reaches the release below and
        // the remaining forms are checked.
        EXPECT_EQ(statement.Parse(scanner), 1u) << c.text;
        EXPECT_EQ(statement.GetForm(), c.form) << c.text;
        ZtValueRelease(text);
    }
    // The error list is global; clearing it leaves nothing for later tests to trip over.
    ZtParseErrors.Clear();
}

TEST(PrintStatementTest, ParsingSurvivesAllocationFailure)
{
    // Without failure injection the loop below would prove nothing, so the test stops here.
    ASSERT_TRUE(ZtTestAllocationFailureIsAvailable());
    // The first text joins most of the optional parts of a card form, while "card" has none of
    // them.
    const char* forms[] = {"marked cards of this stack from \"1,2\" to \"3,4\" into rect \"0,0,1,1\"",
                           "bookmark \"T\" with level 2 at \"5,6\" initially \"open\"",
                           "link to url \"u\" with rect \"0,0,4,4\"", "card"};
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        // Made outside the lambda, so this allocation is not among those the parse itself makes.
        ZtStringRef text = ZtTestString(form);
        ZtTestFailEachAllocation([&] {
            // Every attempt starts from an empty list and its own scanner and statement, so
            // nothing carries over from an attempt that failed halfway.
            ZtParseErrors.Clear();
            ZtScanner scanner(text);
            ZtPrintStatement statement;
            return statement.Parse(scanner) == 1;
        });
        ZtValueRelease(text);
    }
    ZtParseErrors.Clear();
}

} // namespace
