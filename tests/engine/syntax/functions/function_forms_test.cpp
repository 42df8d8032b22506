// The written forms of built-in function calls, the layering of their parse errors, the fall-back of
// a function word to a variable or literal, and the nullary and one-parameter families run in
// handlers.

#include "engine/syntax/functions/function_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/globals.h"
#include "engine/script/handler_list.h"
#include "engine/script/scanner.h"
#include "engine/syntax/functions/math_functions.h"
#include "engine/syntax/functions/text_functions.h"
#include "tests/support/script_run_fixture.h"

namespace {

// What a parse gave: "nullary", "unary", "me", "target", "contents", "literal", "other" or "failed".
std::string Kind(ZtExpression* node)
{
    if (node == nullptr) return "none";
    if (dynamic_cast<ZtNullaryFunction*>(node) != nullptr) return "nullary";
    if (dynamic_cast<ZtUnaryFunction*>(node) != nullptr) return "unary";
    if (dynamic_cast<ZtMeFunction*>(node) != nullptr) return "me";
    if (auto* target = dynamic_cast<ZtTargetFunction*>(node))
        return target->GetContents() ? "contents" : "target";
    if (dynamic_cast<ZtLiteral*>(node) != nullptr) return "literal";
    if (dynamic_cast<ZtFunctionWithOperands*>(node) != nullptr) return "operands";
    if (dynamic_cast<ZtFunctionWithParameterList*>(node) != nullptr) return "list";
    if (dynamic_cast<ZtExpression*>(node) != nullptr && node->GetLeft() != nullptr) return "operator";
    return "other";
}

struct FormCase
{
    const char* text;
    bool explicit_variables;
    uint32_t status;
    const char* kind;
    std::vector<int> errors;
    const char* rest;
};

const FormCase kFormCases[] = {
    // Nullary: "the" F and F(); any case.
    {"the date", false, 1, "nullary", {}, ""},
    {"date()", false, 1, "nullary", {}, ""},
    {"DATE ( )", false, 1, "nullary", {}, ""},
    // A parameter adds 141 only; the bare word adds 124 and 141 and becomes its own text.
    {"date(1)", false, 1, "literal", {141}, "("},
    {"date", false, 1, "literal", {124, 141}, ""},
    {"date", true, 0, "none", {124, 141, 118}, ""},
    // "me" reads nothing after it and refuses "the".
    {"me", false, 1, "me", {}, ""},
    {"me()", false, 1, "me", {}, "("},
    {"the me", false, 0, "none", {242, 110}, ""},
    // "target": the name with "the" or "()", the contents as a bare word.
    {"the target", false, 1, "target", {}, ""},
    {"target()", false, 1, "target", {}, ""},
    {"target", false, 1, "contents", {}, ""},
    {"target(1)", false, 1, "literal", {125}, "("},
    // One parameter: "the" F "of" single factor, or F(X).
    {"the sqrt of 16", false, 1, "unary", {}, ""},
    {"the sqrt of 16 + 1", false, 1, "operator", {}, ""},
    {"sqrt(16)", false, 1, "unary", {}, ""},
    {"sqrt()", false, 1, "literal", {387}, "("},
    {"sqrt(1, 2)", false, 1, "literal", {387}, "("},
    {"the sqrt 16", false, 0, "none", {123, 387, 110}, ""},
    {"length of x", false, 1, "literal", {124, 213}, "of"},
    {"sqrt(1, 2, 3, 4, 5, 6, 7, 8)", false, 1, "literal", {125, 387}, "("},
    {"sqrt(1 2)", false, 1, "literal", {126, 387}, "("},
    // Optional parameters.
    {"the commandarguments", false, 1, "other", {}, ""},
    {"the commandarguments of 2", false, 1, "other", {}, ""},
    {"commandarguments(2)", false, 1, "other", {}, ""},
    {"drives(1)", false, 1, "other", {}, ""},
    {"drives(1, 2)", false, 1, "literal", {92}, "("},
    {"the fontnames of x", false, 1, "other", {}, "of"},
    {"fontnames(\"x\", 2)", false, 1, "literal", {137}, "("},
    // Grammars of their own.
    {"format()", false, 1, "literal", {140}, "("},
    {"format", false, 1, "literal", {124, 140}, ""},
    {"replacetext(\"a\", \"b\")", false, 1, "literal", {342}, "("},
    {"atan2(1)", false, 1, "literal", {22}, "("},
    {"atan2", false, 1, "literal", {124, 22}, ""},
    {"the round of 2.5", false, 1, "operands", {}, ""},
    {"round(2.5, 1)", false, 1, "operands", {}, ""},
    {"offset(\"a\")", false, 1, "literal", {258}, "("},
    {"baseconvert(1, 2)", false, 1, "literal", {27}, "("},
    {"the textdecode of x", false, 1, "operands", {}, ""},
    {"normalizetext(x)", false, 1, "literal", {544}, "("},
    {"sum(1,)", false, 1, "list", {}, ""},
    {"sum", false, 1, "literal", {124, 408}, ""},
    {"binarydecode()", false, 1, "literal", {28}, "("},
};

class FunctionForms : public testing::TestWithParam<FormCase>
{
protected:
    void SetUp() override { ZtParseErrors.Clear(); }
    void TearDown() override
    {
        ZtExplicitVariables = false;
        ZtParseErrors.Clear();
    }
    ZtHandlerList m_list;
};

TEST_P(FunctionForms, ParseAsWritten)
{
    const FormCase& c = GetParam();
    ZtExplicitVariables = c.explicit_variables;
    ZtStringRef text = ZtTestString(c.text);
    ZtScanner scanner(nullptr, &m_list, text);
    ZtExpression* root = nullptr;
    uint32_t status = scanner.ParseExpression(false, false, root);
    EXPECT_EQ(status, c.status) << c.text;
    if (status == 1) {
        EXPECT_EQ(Kind(root), c.kind) << c.text;
    }
    delete root;
    EXPECT_EQ(ZtScriptRunTest::Codes(ZtParseErrors), c.errors) << c.text;
    if (status == 1) {
        ZtTokenClass token_class;
        std::string rest =
            scanner.Next(token_class) == kZtParseStatusNormal
                ? std::string(scanner.GetTokenChars(), scanner.GetTokenChars() + scanner.GetTokenLength())
                : "";
        EXPECT_EQ(rest, c.rest) << c.text;
    }
    ZtValueRelease(text);
}

INSTANTIATE_TEST_SUITE_P(All, FunctionForms, testing::ValuesIn(kFormCases));

// ---- Running the families.

struct RunCase
{
    const char* body;
    uint32_t status;
    std::vector<std::string> log;
    std::vector<int> errors;
};

const RunCase kRunCases[] = {
    // The bare word of a nullary function is its own text.
    {"put date & cr after $log", 1, {"date"}, {}},
    {"put the scriptlimits & cr after $log\nput scriptlimits() & cr after $log",
     1,
     {"0,10,0,0", "0,10,0,0"},
     {}},
    // Results keep their row's type: a number stays a number, data stays data.
    {"put sqrt(16) into x\nput (x is strictly a real) & x & cr after $log", 1, {"true4"}, {}},
    {"put the length of \"abc\" & \"de\" & cr after $log", 1, {"3de"}, {}},
    {"put -3 into x\nput the abs of x + 1 & cr after $log", 1, {"4"}, {}},
    {"put toupper(\"ab\") & the lower of \"CD\" & cr after $log", 1, {"ABcd"}, {}},
    {"put (the md5digest of \"\" is strictly a binary string) & cr after $log", 1, {"true"}, {}},
    {"put the numtocodepoint of 65 & cr after $log", 1, {"A"}, {}},
    // A parameter that does not convert adds the row's eval code; nothing is stored.
    {"put sin(\"x\") into y", 0, {}, {548, 465}},
    {"put acos(2) into y", 0, {}, {7, 465}},
    // The command-line arguments: none in a test run.
    {"put the number of elements of the commandarguments & \"/\" & commandarguments(2) & \"/\" & cr after "
     "$log",
     1,
     {"0//"},
     {}},
    {"put commandarguments(\"x\") into y", 0, {}, {862, 465}},
    // The name the engine was started by.
    {"put (the cmdname is empty) & cr after $log", 1, {"true"}, {}},
    // The drive lists accept a parameter and never evaluate it.
    {"put drives(1 / 0) into y", 1, {}, {}},
    // "the result" and "param" keep the value's own type: a number stays a number.
    {"five\nput the result into x\nput (x is strictly a real) & x & cr after $log", 1, {"true5"}, {}},
    {"put secondof(1, 2 + 3) & \",\" & counted(1, 2, 3) & cr after $log", 1, {"true,3"}, {}},
    {"put (the version is not empty) & (the platform is not empty) & cr after $log", 1, {"truetrue"}, {}},
    // "the result" read as a number where a number is taken, and as its text where the text is: a
    // number answer, a text that reads as a number (kept as written), one that does not, and the
    // numberFormat applied to a number answer.
    {"put 1 into s\nfive\nadd the result to s\nput s & \",\" & the result * 2 & \",\" & (the result + 0.5) & "
     "cr "
     "after $log",
     1,
     {"6,10,5.5"},
     {}},
    {"put 1 into s\ntextnum\nadd the result to s\nput s & \",\" & the result & \",\" & the result * 2 & cr "
     "after $log",
     1,
     {"4.5,3.50,7"},
     {}},
    {"put 1 into s\nword\nadd the result to s", 0, {}, {10, 241}},
    {"set the numberFormat to \"0.00\"\nfive\nput the result & \",\" & (the result is strictly a real) & cr "
     "after "
     "$log",
     1,
     {"5.00,true"},
     {}},
    {"put fivefn() into x\nfive\nadd 1 to x\nadd the result to x\nput x & \",\" & the result & cr after $log",
     1,
     {"11,5"},
     {}},
    // "me", "the target" and the bare "target" (its contents) answer texts.
    {"put me into a\nput the target into b\nput target into c\nput 1 & cr after $log", 1, {"1"}, {}},
    // A function of a module answers through its operation: the playing movie, "done" with none.
    {"put the movie & cr after $log", 1, {"done"}, {}},
};

class FunctionRuns : public ZtScriptRunTest, public testing::WithParamInterface<RunCase>
{};

TEST_P(FunctionRuns, EvaluateAndStore)
{
    const RunCase& c = GetParam();
    const char* handlers = "on five\nreturn 2 + 3\nend five\n"
                           "function secondof a, b\nreturn param(2) is strictly a real\nend secondof\n"
                           "function counted\nreturn the paramcount\nend counted\n"
                           "on textnum\nreturn \"3.50\"\nend textnum\n"
                           "on word\nreturn \"abc\"\nend word\n"
                           "function fivefn\nreturn 5\nend fivefn\n";
    EXPECT_EQ(Run(c.body, handlers), c.status) << c.body << "\n" << ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
    std::vector<int> codes = Codes(ZtExecErrors);
    // The handler's own frame entries follow the function's; compare the leading ones.
    codes.resize(std::min(codes.size(), c.errors.size()));
    EXPECT_EQ(codes, c.errors) << c.body << "\n" << ZtTestErrorText(ZtExecErrors);
}

INSTANTIATE_TEST_SUITE_P(All, FunctionRuns, testing::ValuesIn(kRunCases));

} // namespace
