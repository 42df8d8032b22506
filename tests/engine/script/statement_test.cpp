// The statement base: command call parameters, modifier keys, delays, markup text and lists.

#include <string>

#include <gtest/gtest.h>

#include "engine/syntax/statements/control_statements.h"
#include "tests/support/script_test_doubles.h"

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/handler_list.h"
#include "engine/script/parameter.h"
#include "engine/script/scanner.h"
#include "engine/script/statement.h"

namespace {

// Takes the text before the first comma of the list's text, so an entry starting "394," gives
// "394". A list with nothing to copy gives "", which is how the tables below spell "no error".
std::string FirstCode(ZtErrorList& list)
{
    ZtStringRef text;
    if (!list.Copy(text)) return "";
    std::string out;
    for (uint32_t i = 0; i < ZtStringGetLength(text); i++)
        out.push_back(char(ZtStringGetCharAtIndex(text, i)));
    ZtValueRelease(text);
    return out.substr(0, out.find(','));
}

// A status other than normal reads as "", so an empty rest column means that no further token
// could be read. It moves the scanner on by one token.
std::string NextToken(ZtScanner& scanner)
{
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal) return "";
    return std::string(scanner.GetTokenChars(), scanner.GetTokenChars() + scanner.GetTokenLength());
}

class StatementTest : public ::testing::Test
{
protected:
    // ZtParseErrors is shared by the whole program. Without clearing it, a code left by an earlier
    // test would be the first one FirstCode finds.
    void SetUp() override { ZtParseErrors.Clear(); }
    void TearDown() override { ZtParseErrors.Clear(); }

    // The caller owns the scanner and deletes it. The local reference to the string is dropped as
    // soon as the scanner has been built.
    ZtScanner* MakeScanner(const char* text)
    {
        ZtStringRef string;
        EXPECT_TRUE(ZtStringCreateWithCString(text, string));
        auto* scanner = new ZtScanner(nullptr, &m_list, string);
        ZtValueRelease(string);
        return scanner;
    }

    ZtTestLogScope m_log;
    ZtHandlerList m_list;
};

TEST_F(StatementTest, CommandCallParameters)
{
    const struct
    {
        // A status of 1 is success and 0 is failure. A failed parse keeps what it had gathered:
        // "1," still has its one parameter when 394 is reported, and "+" leaves one parameter
        // although its expression failed with 114. "else" ends the list without being consumed, so
        // it is the next token read afterwards.
        const char* text;
        uint32_t status;
        uint32_t count;
        const char* error;
        const char* rest;
    } kCases[] = {
        {"", 1, 0, "", ""},
        {"1", 1, 1, "", ""},
        {"1, 2 + 3, \"a\"", 1, 3, "", ""},
        {"1 else 2", 1, 1, "", "else"},
        {"else", 1, 0, "", "else"},
        {"1,", 0, 1, "394", ""},
        {"1 2", 0, 1, "396", ""},
        {"+", 0, 1, "114", ""},
    };
    for (const auto& c : kCases) {
        ZtParseErrors.Clear();
        ZtScanner* scanner = MakeScanner(c.text);
        ZtCommandCall call(ZtNAME("doit"));
        EXPECT_EQ(call.Parse(*scanner), c.status) << c.text;
        uint32_t count = 0;
        for (ZtParameter* p = call.GetParameters(); p != nullptr; p = p->GetNext())
            count++;
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(FirstCode(ZtParseErrors), c.error) << c.text;
        // Where the scanner stands after a failure is not part of what is checked.
        if (c.status == 1) {
            EXPECT_EQ(NextToken(*scanner), c.rest) << c.text;
        }
        delete scanner;
    }
}

TEST_F(StatementTest, ModifierKeys)
{
    const struct
    {
        // The keys are combined bit by bit, and those read before a failure stay set: "shiftkey,
        // mouse" fails with 393 but leaves the shift bit. cmdkey and ctrlkey both give the control
        // bit. An empty list is an error here, unlike the empty parameter list of a command call,
        // and a missing comma gives 396 in both.
        const char* text;
        uint32_t status;
        uint16_t modifiers;
        const char* error;
    } kCases[] = {
        {"shiftkey", 1, kZtModifierShift, ""},
        {"shiftkey, cmdkey, altkey", 1, kZtModifierShift | kZtModifierControl | kZtModifierAlt, ""},
        {"ctrlkey else", 1, kZtModifierControl, ""},
        {"", 0, 0, "397"},
        {"shiftkey, mouse", 0, kZtModifierShift, "393"},
        {"shiftkey optionkey", 0, kZtModifierShift, "396"},
    };
    for (const auto& c : kCases) {
        ZtParseErrors.Clear();
        ZtScanner* scanner = MakeScanner(c.text);
        uint16_t modifiers = 0;
        EXPECT_EQ(ZtParseModifierKeys(*scanner, modifiers), c.status) << c.text;
        EXPECT_EQ(modifiers, c.modifiers) << c.text;
        EXPECT_EQ(FirstCode(ZtParseErrors), c.error) << c.text;
        delete scanner;
    }
}

TEST_F(StatementTest, Delays)
{
    const struct
    {
        // Without "in" there is no delay, which is a success that consumes nothing. After "in" a
        // whole expression is read, so "2 + 3 seconds" is one delay in seconds. A missing or
        // unknown unit means ticks, and the unknown word is left for the next reader.
        const char* text;
        uint32_t status;
        bool delay;
        uint16_t unit;
        const char* rest;
    } kCases[] = {
        {"", 1, false, kZtDelayUnitNone, ""},
        {"to x", 1, false, kZtDelayUnitNone, "to"},
        {"in 5", 1, true, kZtDelayUnitTicks, ""},
        {"in 5 ticks", 1, true, kZtDelayUnitTicks, ""},
        {"in 2 + 3 seconds", 1, true, kZtDelayUnitSeconds, ""},
        {"in 1 millisecs", 1, true, kZtDelayUnitMilliseconds, ""},
        {"in 1 years", 1, true, kZtDelayUnitTicks, "years"},
        {"in", 0, false, kZtDelayUnitNone, ""},
    };
    for (const auto& c : kCases) {
        ZtParseErrors.Clear();
        ZtScanner* scanner = MakeScanner(c.text);
        ZtExpression* delay = nullptr;
        // Starts at a value no row expects, so the check also shows that the unit is written when
        // there is no delay and when parsing fails.
        uint16_t unit = 99;
        EXPECT_EQ(ZtParseDelay(*scanner, delay, unit), c.status) << c.text;
        EXPECT_EQ(delay != nullptr, c.delay) << c.text;
        EXPECT_EQ(unit, c.unit) << c.text;
        if (c.status == 1) {
            EXPECT_EQ(NextToken(*scanner), c.rest) << c.text;
        }
        if (c.status == 0) {
            EXPECT_EQ(FirstCode(ZtParseErrors), "114") << c.text;
        }
        // The parsed expression belongs to the caller. It is null in the rows without a delay,
        // where delete does nothing.
        delete delay;
        delete scanner;
    }
}

// Counts 0 for a declaration-like statement, to check that the sum asks each statement.
class NoCountStatement : public ZtStatement
{
public:
    uint32_t CountStatements() override { return 0; }
};

TEST_F(StatementTest, ListsCountAndDeleteEveryStatement)
{
    ZtStatement* first = new ZtStatement;
    ZtStatement* second = new NoCountStatement;
    ZtStatement* third = new ZtBreakStatement;
    first->SetNext(second);
    second->SetNext(third);
    // The plain statement and the break count one each and the middle one counts none: 1 + 0 + 1 =
    // 2.
    EXPECT_EQ(ZtCountStatementsInList(first), 2u);
    EXPECT_EQ(ZtCountStatementsInList(nullptr), 0u);
    ZtDeleteStatementList(first);
}

TEST_F(StatementTest, MarkupTextExitsToTopWithoutMessageBox)
{
    ZtScanner* scanner = MakeScanner("text");
    ZtTokenClass token_class;
    // Parse works from a token that has already been scanned, so "text" is read here first.
    ASSERT_EQ(scanner->Next(token_class), kZtParseStatusNormal);
    ZtMarkupStatement markup;
    ASSERT_EQ(markup.Parse(*scanner), 1u);
    ASSERT_NE(markup.GetText(), nullptr);
    // These globals outlive the test and are put back at its end. The ASSERT checks stand before
    // the change because a failing ASSERT returns at once and would skip the restoring.
    ZtVariable* saved_msg = g_messageVariable;
    bool saved_exit = g_exitToTop;
    // With no message variable to write to, Exec must still ask for the exit to top.
    g_messageVariable = nullptr;
    g_exitToTop = false;
    ZtExecContext context;
    markup.Exec(context);
    EXPECT_TRUE(g_exitToTop);
    g_messageVariable = saved_msg;
    g_exitToTop = saved_exit;
    delete scanner;
}

} // namespace
