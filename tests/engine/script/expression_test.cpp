// The expression base: the parenthesised parameter lists of function classes, their "of" forms,
// and script function calls' argument lists.

#include <string>

#include <gtest/gtest.h>

#include "tests/support/script_test_doubles.h"

#include "engine/script/error_list.h"
#include "engine/script/expression.h"
#include "engine/script/handler_list.h"
#include "engine/script/parameter.h"
#include "engine/script/scanner.h"

namespace {

// Checks how function classes read their parameters, by calling the static parsers of ZtExpression
// and the argument parser of ZtFunctionCall directly on a scanner. A table names the parser to
// use, and the test compares its status, the number of expressions it stored, the first error code
// and the token left behind. The helper here cuts the error text at its first comma, so an entry's
// code is compared as a string and an empty list gives "".
std::string FirstLine(ZtErrorList& list)
{
    ZtStringRef text;
    if (!list.Copy(text)) return "";
    std::string out;
    for (uint32_t i = 0; i < ZtStringGetLength(text); i++)
        out.push_back(char(ZtStringGetCharAtIndex(text, i)));
    ZtValueRelease(text);
    return out.substr(0, out.find(','));
}

class ExpressionTest : public ::testing::Test
{
protected:
    void SetUp() override { ZtParseErrors.Clear(); }
    void TearDown() override { ZtParseErrors.Clear(); }

    ZtTestLogScope m_log;
    ZtHandlerList m_list;
};

// Each value selects one parser in the switch of ParameterListForms; a new value needs a case
// there, or the status stays 0.
enum Form
{
    kOptional,
    kOne,
    kOneOrTwo,
    kTwo,
    kNone,
    kTwoOrThree,
    kThree,
    kFourOrFive,
    kSix,
    kAtLeastTwo,
};

// "the" selects the form that takes its parameter after "of" instead of in parentheses. "count" is
// the number of slots filled, and "rest" is compared just for cases that succeed.
struct ListCase
{
    Form form;
    bool the;
    const char* text;
    uint32_t status;
    uint32_t count;
    const char* error;
    const char* rest;
};

// A wrong number of parameters can fail without an entry, so several cases pair status 0 with an
// empty error. Without "of", the optional form succeeds, stores nothing and leaves "+" unread.
// With "of 1 + 2" the optional form takes the whole sum, while the one-parameter form takes the 1
// and leaves "+".
const ListCase kListCases[] = {
    {kOptional, false, "()", 1, 0, "", ""},
    {kOptional, false, "(1)", 1, 1, "", ""},
    {kOptional, false, "(1, 2)", 0, 0, "", ""},
    {kOptional, true, "of 1 + 2", 1, 1, "", ""},
    {kOptional, true, "+ 2", 1, 0, "", "+"},
    {kOne, false, "(1)", 1, 1, "", ""},
    {kOne, false, "()", 0, 0, "", ""},
    {kOne, false, "1", 0, 0, "124", ""},
    {kOne, true, "of 1 + 2", 1, 1, "", "+"},
    {kOne, true, "1", 0, 0, "123", ""},
    {kOneOrTwo, false, "(1, 2)", 1, 2, "", ""},
    {kTwo, false, "(1)", 0, 0, "", ""},
    {kTwo, false, "(1, 2)", 1, 2, "", ""},
    {kNone, false, "()", 1, 0, "", ""},
    {kNone, false, "(1)", 0, 0, "", ""},
    {kTwoOrThree, false, "(1, 2, 3)", 1, 3, "", ""},
    {kThree, false, "(1, 2)", 0, 0, "", ""},
    {kFourOrFive, false, "(1, 2, 3, 4, 5)", 1, 5, "", ""},
    {kSix, false, "(1, 2, 3, 4, 5, 6)", 1, 6, "", ""},
    {kSix, false, "(1, 2, 3, 4, 5, 6, 7)", 0, 0, "125", ""},
    {kAtLeastTwo, false, "(1, 2, 3)", 1, 3, "", ""},
    {kOne, false, "(1 2)", 0, 0, "126", ""},
    {kOne, false, "(1", 0, 0, "125", ""},
    {kOne, false, "(+)", 0, 0, "114", ""},
};

TEST_F(ExpressionTest, ParameterListForms)
{
    for (const ListCase& c : kListCases) {
        ZtParseErrors.Clear();
        ZtStringRef text;
        ASSERT_TRUE(ZtStringCreateWithCString(c.text, text));
        ZtScanner scanner(nullptr, &m_list, text);
        // Null slots are what the count and the deletes below rely on, since a parser may fill
        // fewer than six or fail before storing anything.
        ZtExpression* slots[6] = {};
        uint32_t status = 0;
        switch (c.form) {
        case kOptional:
            status = ZtExpression::ParseOptionalParameter(scanner, c.the, slots[0]);
            break;
        case kOne:
            status = ZtExpression::ParseOneParameter(scanner, c.the, slots[0]);
            break;
        case kOneOrTwo:
            status = ZtExpression::ParseOneOrTwoParameters(scanner, c.the, slots[0], slots[1]);
            break;
        case kTwo:
            status = ZtExpression::ParseTwoParameters(scanner, c.the, slots[0], slots[1]);
            break;
        case kNone:
            status = ZtExpression::ParseNoParameters(scanner, c.the);
            break;
        case kTwoOrThree:
            status = ZtExpression::ParseTwoOrThreeParameters(scanner, c.the, slots[0], slots[1], slots[2]);
            break;
        case kThree:
            status = ZtExpression::ParseThreeParameters(scanner, c.the, slots[0], slots[1], slots[2]);
            break;
        case kFourOrFive:
            status = ZtExpression::ParseFourOrFiveParameters(scanner, c.the, slots);
            break;
        case kSix:
            status = ZtExpression::ParseSixParameters(scanner, c.the, slots);
            break;
        case kAtLeastTwo:
            // At least 2 parameters, and room for the 6 slots of the array.
            status = ZtExpression::ParseParameters(scanner, c.the, 2, slots, 6);
            break;
        }
        EXPECT_EQ(status, c.status) << c.text;
        // Counted after failures too: a failing parser must leave the slots null, even when it had
        // read a parameter, as in "(1" or "(1 2)".
        uint32_t count = 0;
        for (ZtExpression* slot : slots)
            count += slot != nullptr;
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(FirstLine(ZtParseErrors), c.error) << c.text;
        if (c.status == 1) {
            ZtTokenClass token_class;
            std::string rest =
                scanner.Next(token_class) == kZtParseStatusNormal
                    ? std::string(scanner.GetTokenChars(), scanner.GetTokenChars() + scanner.GetTokenLength())
                    : "";
            EXPECT_EQ(rest, c.rest) << c.text;
        }
        // The parsers hand the expressions over to the caller. Deleting a null slot does nothing.
        for (ZtExpression* slot : slots)
            delete slot;
        ZtValueRelease(text);
    }
}

TEST_F(ExpressionTest, FunctionCallArguments)
{
    // Unlike the list forms above, a failed call keeps what it had parsed: "(1" gives status 0 but
    // one parameter. A trailing comma adds a parameter with no expression, so "(1,)" counts two.
    const struct
    {
        const char* text;
        uint32_t status;
        uint32_t parameters;
        bool last_empty;
    } kCases[] = {
        {"()", 1, 0, false},  {"(1)", 1, 1, false}, {"(1, 2)", 1, 2, false},
        {"(1,)", 1, 2, true}, {"(1", 0, 1, false},  {"1", 0, 0, false},
    };
    for (const auto& c : kCases) {
        ZtStringRef text;
        ASSERT_TRUE(ZtStringCreateWithCString(c.text, text));
        ZtScanner scanner(nullptr, &m_list, text);
        ZtFunctionCall call(ZtNAME("f"));
        EXPECT_EQ(call.ParseArguments(scanner), c.status) << c.text;
        uint32_t count = 0;
        ZtParameter* last = nullptr;
        // "last" trails the walk and stays null for an empty list, which is why it is checked
        // before its argument is read.
        for (ZtParameter* p = call.GetParameters(); p != nullptr; p = p->GetNext(), count++)
            last = p;
        EXPECT_EQ(count, c.parameters) << c.text;
        if (c.last_empty) {
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(last->GetArgument(), nullptr);
        }
        ZtValueRelease(text);
    }
}

} // namespace
