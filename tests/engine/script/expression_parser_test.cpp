// The expression parser: trees by precedence, unary and grouped operands, commas, single factors,
// function calls, unknown words and the parse errors.

#include <string>

#include <gtest/gtest.h>

#include "engine/syntax/functions/function_forms.h"
#include "engine/syntax/functions/operators.h"
#include "tests/support/script_test_doubles.h"

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/handler.h"
#include "engine/script/handler_list.h"
#include "engine/script/parameter.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "tests/support/test_text.h"

namespace {

// Runs short script texts through the scanner's expression parser and compares the outcome with
// tables of expected trees, following tokens, error codes and values. The fixture's Parse builds
// one tree, has Render write it as a string, and reads one more token to show where parsing
// stopped. Errors collect in the global ZtParseErrors, from which FirstErrorCode takes the leading
// number, so the list is cleared before each case that checks it. The last two tests also run what
// was parsed, through an execution context or a whole handler that writes to the test log.
ZtStringRef MakeString(const char* text)
{
    ZtStringRef string;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

// The index is the operator id, so the order must match the numbers OperatorId returns: entry 12
// is "&", 18 "contains", 28 "begins" and 29 "ends". An entry inserted in the middle would make the
// operators after it render under wrong names.
const char* const kOperatorNames[] = {
    "?", "(",  "not",    "bitnot", "^",     "there", "*",  "/",    "div",      "mod",
    "+", "-",  "&",      "&&",     "<",     "<=",    ">=", ">",    "contains", "<>",
    "=", "is", "bitand", "bitxor", "bitor", "and",   "or", "wrap", "begins",   "ends"};

// The tree in a bracketed form: binary "(a op b)", prefix "(op a)", a closed group "[a]", a
// variable "$name" with "[index]" for each index, a call "name(...)".
// The operator id of an operator node, or 0.
uint16_t OperatorId(ZtExpression* node)
{
    if (dynamic_cast<ZtGroupOperator*>(node)) return 1;
    if (dynamic_cast<ZtNotOperator*>(node)) return 2;
    if (dynamic_cast<ZtBitNotOperator*>(node)) return 3;
    if (dynamic_cast<ZtPowerOperator*>(node)) return 4;
    if (dynamic_cast<ZtThereIsOperator*>(node)) return 5;
    // One class covers several arithmetic operators, so the node's own id tells them apart. It has
    // to be a valid index into kOperatorNames, because Render looks it up without a range check.
    if (auto* op = dynamic_cast<ZtArithmeticOperator*>(node)) return op->GetId();
    if (dynamic_cast<ZtConcatOperator*>(node)) return 12;
    if (dynamic_cast<ZtConcatSpaceOperator*>(node)) return 13;
    if (auto* op = dynamic_cast<ZtComparisonOperator*>(node)) return op->GetId();
    if (dynamic_cast<ZtContainsOperator*>(node)) return 18;
    if (dynamic_cast<ZtIsOperator*>(node)) return 21;
    if (auto* op = dynamic_cast<ZtBitwiseOperator*>(node)) return op->GetId();
    if (dynamic_cast<ZtAndOperator*>(node)) return 25;
    if (dynamic_cast<ZtOrOperator*>(node)) return 26;
    if (auto* op = dynamic_cast<ZtBeginsEndsOperator*>(node)) return op->IsEnds() ? 29 : 28;
    // Zero sends Render on to its checks for commas, literals, variables and calls.
    return 0;
}

std::string Render(ZtExpression* node)
{
    // An argument left out has no expression, so "f(1,)" renders as "f(1,_)". A parse that gives
    // no tree renders as "_" too.
    if (node == nullptr) return "_";
    if (uint16_t id = OperatorId(node)) {
        // Source parentheses have a node of their own. The square brackets keep them apart from
        // the round ones Render adds for precedence: "(2 + 3) * 4" becomes "([(2 + 3)] * 4)".
        if (id == 1) return std::string("[").append(Render(node->GetRight())).append("]");
        // A missing left operand marks a prefix operator. Negation shares its table entry with
        // subtraction, and this test is what makes "-2 + 3" render as "((- 2) + 3)".
        if (node->GetLeft() == nullptr)
            return std::string("(")
                .append(kOperatorNames[id])
                .append(" ")
                .append(Render(node->GetRight()))
                .append(")");
        return std::string("(")
            .append(Render(node->GetLeft()))
            .append(" ")
            .append(kOperatorNames[id])
            .append(" ")
            .append(Render(node->GetRight()))
            .append(")");
    }
    if (dynamic_cast<ZtCommaOperator*>(node) != nullptr)
        return std::string("(")
            .append(Render(node->GetLeft()))
            .append(" , ")
            .append(Render(node->GetRight()))
            .append(")");
    if (auto* literal = dynamic_cast<ZtLiteral*>(node)) {
        ZtValueRef value = literal->GetValue();
        // The expected trees show digits such as "2", so a numeric literal has to hold its text as
        // a string; a literal of another type would show as "?". The constant "empty" renders as
        // nothing at all, which is why "empty & quote" gives "( & \")".
        return ZtValueGetTypeCode(value) == kZtValueTypeCodeString
                   ? ZtTestText(static_cast<ZtStringRef>(value))
                   : "?";
    }
    if (auto* reference = dynamic_cast<ZtVariableRef*>(node)) {
        std::string out =
            std::string("$").append(ZtTestText(ZtNameGetString(reference->GetFixedVariable()->GetName())));
        for (uint32_t i = 0; i < reference->GetIndexCount(); i++)
            out.append("[").append(Render(reference->GetIndexExpression(i))).append("]");
        return out;
    }
    if (auto* call = dynamic_cast<ZtFunctionCall*>(node)) {
        std::string out = ZtTestText(ZtNameGetString(call->GetName())) + "(";
        // The comma goes before each parameter except the head of the list, so a call without
        // parameters renders as "f()".
        for (ZtParameter* p = call->GetParameters(); p != nullptr; p = p->GetNext())
            out.append(p == call->GetParameters() ? "" : ",").append(Render(p->GetArgument()));
        return out + ")";
    }
    // The one-parameter built-ins the cases use: "abs".
    if (dynamic_cast<ZtUnaryFunction*>(node) != nullptr) return "abs";
    return "?";
}

class ExpressionParserTest : public ::testing::Test
{
protected:
    void SetUp() override { ZtParseErrors.Clear(); }
    void TearDown() override
    {
        // Explicit variables is a global switch that some cases turn on; left on, it would turn
        // unknown words in later tests into errors.
        ZtExplicitVariables = false;
        ZtParseErrors.Clear();
    }

    // Parses `text` at script level of a handler list; gives the tree, the status and the text of
    // the token that follows the expression.
    uint32_t Parse(const char* text, std::string& r_tree, std::string& r_rest, bool single = false,
                   bool commas = false)
    {
        ZtStringRef string = MakeString(text);
        ZtScanner scanner(nullptr, &m_list, string);
        ZtExpression* root = nullptr;
        uint32_t status = scanner.ParseExpression(single, commas, root);
        // The tree is rendered before it is deleted, and on failure as well, when the root may
        // still be null.
        r_tree = Render(root);
        delete root;
        ZtTokenClass token_class;
        // The parser must leave the token that ended the expression unread, so the next one
        // scanned is that token: "," after "1, 2" without commas, or "then" after "2 then". The
        // end of the text gives an empty string. The characters are copied before the source
        // string is released.
        r_rest =
            scanner.Next(token_class) == kZtParseStatusNormal
                ? std::string(scanner.GetTokenChars(), scanner.GetTokenChars() + scanner.GetTokenLength())
                : "";
        ZtValueRelease(string);
        return status;
    }

    uint32_t FirstErrorCode()
    {
        ZtStringRef text;
        if (!ZtParseErrors.Copy(text)) return 0;
        // An entry starts with its code followed by a comma, and atoi stops at that comma, so a
        // text beginning "124," gives 124.
        uint32_t code = uint32_t(std::atoi(ZtTestText(text).c_str()));
        ZtValueRelease(text);
        return code;
    }

    // The cases of one test share this list, while each test gets a new one with its fixture.
    ZtHandlerList m_list;
};

// One text with the two switches handed to ParseExpression: "single" stops after one factor,
// "commas" lets a comma join expressions at the outer level.
struct TreeCase
{
    const char* text;
    bool single;
    bool commas;
    const char* tree;
    const char* rest;
};

// The cases come in contrasting pairs. Powers group to the right and subtraction to the left: "2 ^
// 3 ^ 2" is 2 ^ (3 ^ 2), "10 - 4 - 3" is (10 - 4) - 3. "not" binds tighter than "=", and "is not"
// shows as plain "is" because Render doesn't write the negation. Inside parentheses a comma is
// accepted even with the switch off, so "(1, 2), 3" stops at the second comma.
const TreeCase kTreeCases[] = {
    {"2 + 3 * 4", false, false, "(2 + (3 * 4))", ""},
    {"2 ^ 3 ^ 2", false, false, "(2 ^ (3 ^ 2))", ""},
    {"10 - 4 - 3", false, false, "((10 - 4) - 3)", ""},
    {"2 * 3 + 4", false, false, "((2 * 3) + 4)", ""},
    {"(2 + 3) * 4", false, false, "([(2 + 3)] * 4)", ""},
    {"2 * (3 + 4) ^ 2", false, false, "(2 * ([(3 + 4)] ^ 2))", ""},
    {"-2 + 3", false, false, "((- 2) + 3)", ""},
    {"(-2)", false, false, "[(- 2)]", ""},
    {"2 * -3 + 1", false, false, "((2 * (- 3)) + 1)", ""},
    {"1 < 2 and 3 = 4 or 5", false, false, "(((1 < 2) and (3 = 4)) or 5)", ""},
    {"not 1 = 2", false, false, "((not 1) = 2)", ""},
    {"1 & 2 + 3", false, false, "(1 & (2 + 3))", ""},
    {"1 is not 2", false, false, "(1 is 2)", ""},
    {"1, 2", false, true, "(1 , 2)", ""},
    {"1, 2", false, false, "1", ","},
    {"(1, 2), 3", false, false, "[(1 , 2)]", ","},
    {"2 + 3", true, false, "2", "+"},
    {"\"a b\" & c", false, false, "(a b & $c)", ""},
    {"2 then", false, false, "2", "then"},
    {"(2) of", false, false, "[2]", "of"},
    {"x[1][k]", false, false, "$x[1][$k]", ""},
    {"the abs of 2 + 3", false, false, "(abs + 3)", ""},
    {"abs(-2) * 3", false, false, "(abs * 3)", ""},
    {"f(1, 2 + 3)", false, false, "f(1,(2 + 3))", ""},
    {"f(1,)", false, false, "f(1,_)", ""},
    {"f()", false, false, "f()", ""},
    {"empty & quote", false, false, "( & \")", ""},
};

TEST_F(ExpressionParserTest, BuildsTreesByPrecedence)
{
    for (const TreeCase& c : kTreeCases) {
        std::string tree, rest;
        // A status of 1 means the expression parsed, even if text remains after it.
        EXPECT_EQ(Parse(c.text, tree, rest, c.single, c.commas), 1u) << c.text;
        EXPECT_EQ(tree, c.tree) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

struct ErrorCase
{
    const char* text;
    bool explicit_variables;
    uint32_t code;
};

// 114 reports a missing operand, at the end of the text or before ")", while 112 reports an
// operator standing where an operand should be. Two values side by side give 119 in a group but
// 126 in a call's argument list, as "(1 2)" and "f(1 2)" show.
const ErrorCase kErrorCases[] = {
    {"2 +", false, 114},   {"(2 + 3", false, 116}, {"2 + * 3", false, 112}, {"not - 1", false, 112},
    {"", false, 114},      {")", false, 114},      {"2 + )", false, 114},   {"(1 2)", false, 119},
    {"1 not", false, 113}, {"foo", true, 118},     {"1 + foo", true, 118},  {"* 3", false, 112},
    {"(", false, 114},     {"()", false, 114},     {"f(1 2)", false, 126},
};

TEST_F(ExpressionParserTest, ReportsParseErrors)
{
    for (const ErrorCase& c : kErrorCases) {
        // Without this, FirstErrorCode could read an entry left by the previous case.
        ZtParseErrors.Clear();
        ZtExplicitVariables = c.explicit_variables;
        std::string tree, rest;
        EXPECT_EQ(Parse(c.text, tree, rest), 0u) << c.text;
        EXPECT_EQ(FirstErrorCode(), c.code) << c.text;
    }
}

// The parse succeeds and still leaves entries in the error list, so a status of 1 doesn't prove
// the list is empty.
TEST_F(ExpressionParserTest, TheBeforeAnUnknownWordCallsItWithoutArguments)
{
    std::string tree, rest;
    EXPECT_EQ(Parse("the foo + 1", tree, rest), 1u);
    EXPECT_EQ(tree, "(foo() + 1)");
    ZtStringRef errors;
    ASSERT_TRUE(ZtParseErrors.Copy(errors));
    std::string text = ZtTestText(errors);
    ZtValueRelease(errors);
    // A match at position 0 means 124 is the first entry. The search for 143 includes the newline
    // so that it matches the start of a later entry, not digits inside one.
    EXPECT_EQ(text.rfind("124,", 0), 0u) << text;
    EXPECT_NE(text.find("\n143,"), std::string::npos) << text;
}

// Evaluation through the test operators: an unknown word reads as its own text.
TEST_F(ExpressionParserTest, EvaluatesTrees)
{
    // Worked through: 2 ^ 3 ^ 2 is 2 ^ 9 = 512, and -(2 + 3) * 2 negates the group first, giving
    // -5 * 2 = -10. The comma operator joins its operands without the space, so "1, 2" reads
    // "1,2".
    const struct
    {
        const char* text;
        const char* value;
    } kCases[] = {
        {"2 + 3 * 4", "14"}, {"2 ^ 3 ^ 2", "512"},    {"10 - 4 - 3", "3"}, {"-(2 + 3) * 2", "-10"},
        {"hello", "hello"},  {"hello & 1", "hello1"}, {"1, 2", "1,2"},
    };
    for (const auto& c : kCases) {
        ZtStringRef string = MakeString(c.text);
        ZtScanner scanner(nullptr, &m_list, string);
        ZtExpression* root = nullptr;
        ASSERT_EQ(scanner.ParseExpression(false, true, root), 1u) << c.text;
        ZtExecContext context(nullptr, &m_list, nullptr);
        ZtStringRef value;
        ASSERT_TRUE(context.EvalExprAsString(root, 1, value)) << c.text;
        EXPECT_EQ(ZtTestText(value), c.value) << c.text;
        ZtValueRelease(value);
        delete root;
        ZtValueRelease(string);
    }
}

// Inside a handler an undeclared word becomes an implicit local that reads as its own name, and a
// word before "[" a local holding empty; under explicit variables the word is an error.
TEST_F(ExpressionParserTest, UndeclaredWordsInHandlers)
{
    // "put 5 into x[1]" after x held "abc" shows that storing an element replaces the text. For
    // the error case "written" isn't compared.
    const struct
    {
        const char* script;
        bool explicit_variables;
        const char* written;
        uint32_t code;
    } kCases[] = {
        {"on t\n  put foo & cr after $log\nend t", false, "foo", 0},
        {"on t\n  put foo & bar & cr after $log\nend t", false, "foobar", 0},
        {"on t\n  put 1 into x[2]\n  put x[2] & x & cr after $log\nend t", false, "1", 0},
        {"on t\n  put \"abc\" into x\n  put 5 into x[1]\n  put x[1] & cr after $log\nend t", false, "5", 0},
        {"on t\n  get 5\n  put it & 1 & cr after $log\nend t", false, "51", 0},
        {"on t\n  put foo & cr after $log\nend t", true, "", 118},
    };
    for (const auto& c : kCases) {
        ZtParseErrors.Clear();
        ZtTestClearLog();
        ZtExplicitVariables = c.explicit_variables;
        // Each script declares its own handler "t", so each case gets a fresh list.
        ZtHandlerList list;
        ZtStringRef script = MakeString(c.script);
        uint32_t parsed = list.Parse(nullptr, script);
        ZtValueRelease(script);
        // The switch matters just for the parse above. It goes off before the checks, since the
        // error case leaves the loop body early.
        ZtExplicitVariables = false;
        if (c.code != 0) {
            EXPECT_EQ(parsed, 0u) << c.script;
            EXPECT_EQ(FirstErrorCode(), c.code) << c.script;
            continue;
        }
        ASSERT_EQ(parsed, 1u) << c.script;
        ZtHandler* handler = nullptr;
        ASSERT_EQ(list.FindHandler(kZtHandlerTypeMessage, ZtNAME("t"), handler), 1u) << c.script;
        ZtExecContext context(nullptr, &list, handler);
        EXPECT_EQ(handler->Execute(context, nullptr), 1u) << c.script;
        // This has to stop the test on a wrong count, because the next line reads the first entry.
        ASSERT_EQ(ZtTestLoggedValues().size(), 1u) << c.script;
        EXPECT_EQ(ZtTestLoggedValues()[0], c.written) << c.script;
    }
}

} // namespace
