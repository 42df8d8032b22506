// The operators evaluated in a running handler: precedences, number and array arithmetic, the
// concatenations, comparisons, lazy "and" and "or", every form of "is", "there is", "begins with"
// and "ends with", with the operand codes of their failures.

#include "engine/syntax/functions/operators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "tests/support/script_test_doubles.h"

namespace {

class OperatorsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
    }
    void TearDown() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
    }

    // Runs the setup lines, then logs the expression's value: the logged text, or "error" with the
    // codes of the execution errors, or "parse" with the parse errors' codes.
    std::string Value(const std::string& setup, const std::string& expression)
    {
        ZtTestClearLog();
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        std::string script = "on t\n" + setup + "\nput (" + expression + ") & cr after $log\nend t\n";
        if (m_object.SetScript(script.c_str()) != 1) return "parse " + Codes(ZtTestErrorText(ZtParseErrors));
        if (m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr) != 1) {
            // What the group, the "&" with cr, "put" and the handler add after the operator's codes.
            std::string codes = Codes(ZtTestErrorText(ZtExecErrors));
            const std::string kTail = " 239 118 465 241";
            if (codes.size() > kTail.size() &&
                codes.compare(codes.size() - kTail.size(), kTail.size(), kTail) == 0)
                codes.resize(codes.size() - kTail.size());
            return "error " + codes;
        }
        std::vector<std::string> log = ZtTestLoggedValues();
        return log.empty() ? "" : log[0];
    }
    // The codes of the lines of an error list, joined by spaces.
    static std::string Codes(const std::string& errors)
    {
        std::string out;
        size_t start = 0;
        while (start < errors.size()) {
            size_t end = errors.find('\n', start);
            if (end == std::string::npos) end = errors.size();
            std::string line = errors.substr(start, end - start);
            if (!out.empty()) out += ' ';
            out += line.substr(0, line.find(','));
            start = end + 1;
        }
        return out;
    }

    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
};

struct ValueCase
{
    const char* setup;
    const char* expression;
    const char* value;
};

const char* const kArray = "put 1 into a[1]\nput 2 into a[2]\nput 10 into b[1]\nput 20 into b[2]";

const ValueCase kCases[] = {
    // Precedence and grouping.
    {"", "2 ^ 3 ^ 2", "512"},
    {"", "10 - 4 - 3", "3"},
    {"", "-2 ^ 2", "4"},
    {"", "1 + 2 * 3", "7"},
    {"", "(1 + 2) * 3", "9"},
    {"", "- 3 + 5", "2"},
    {"", "\"a\" & \"b\" && \"c\"", "ab c"},
    {"", "1 + 2 & 3", "33"},
    // Numbers joined by "&" read in the number format; a literal or a text that carries its number
    // stays as written.
    {"set the numberFormat to \"0.00\"\nput 1 + 1 into n\nput \"4\" into t",
     "\"x\" & n & \"/\" & 3 * 0.5 & \"/\" & 7 & \"/\" & t & \"/\" & (n & empty) + 1", "x2.00/1.50/7/4/3.00"},
    {"", "\"x\" & 1 / 0", "error 379 119"},
    {"", "1 / 0 & \"x\"", "error 379 118"},
    // Constants and computed numbers joined straight from their texts: a failure deep in a run of
    // "&" gives each enclosing "&" its code, more operands than the short way holds take the long
    // one, and a number that takes more room than a short text still reads in the number format.
    {"", "\"x\" & 2 & 1 / 0 & \"y\"", "error 379 119 118"},
    {"", "1 & 2 & 3 & 4 & 5 & 6 & 7 & 8 & 9 & \"x\"", "123456789x"},
    {"", "the length of (10 ^ 300 & \"x\") && 2 ^ 53 & \"|\" & -1 * 10 ^ 15 & \"|\" & 0.5 - 1",
     "302 9007199254740992|-1000000000000000|-0.5"},
    // A number's text read back as a number is the number the text shows: -0 shows 0, the sum
    // 0.1 + 0.2 shows 0.3, forced decimals and zeros that pad stay text (octal "010" is 8).
    {"put 1 * -0 & empty into t", "atan2(t, -1) > 0", "true"},
    {"put 0.1 + 0.2 & empty into t", "t = 0.3 and t - 0.3 = 0", "true"},
    {"set the numberFormat to \"#.0\"\nput 3 * 1 & empty into t", "t && (t is \"3.0\") && t + 1",
     "3.0 true 4.0"},
    {"set the numberFormat to \"000\"\nput 10 * 1 & empty into t\nset the convertOctals to true", "t + 0",
     "008"},
    {"put 12 * 1 & empty into t\nput 0.25 * 1 & empty into q", "t + 1 && t * 2 && (t is 12) && q + q",
     "13 24 true 0.5"},
    {"", "2 * 3 = 6", "true"},
    {"", "1 < 2 and 2 < 1 or 3 = 3", "true"},
    // Number operations; a sum, difference or product beyond the doubles is the operation's error,
    // computed or read from variables, and -0 stays -0.
    {"put 10 ^ 308 into n", "n + n", "error 396"},
    {"put 10 ^ 308 into n", "-n - n", "error 315"},
    {"put 10 ^ 308 into n", "n * 10", "error 396"},
    {"", "10 ^ 308 * 10 + 1", "error 396 394"},
    {"put 0 * -1 into n", "(atan2(n * 2, -1) < 0) && (atan2(n - 0, -1) < 0) && (atan2(n + 0, -1) > 0)",
     "true true true"},
    {"", "7 / 2", "3.5"},
    {"", "7 div 2", "3"},
    {"", "-7 div 2", "-3"},
    {"", "-7 mod 3", "-1"},
    {"", "7 wrap 3", "1"},
    {"", "6 wrap 3", "3"},
    {"", "1 / 0", "error 379"},
    {"", "1 div 0", "error 159"},
    {"", "1 mod 0", "error 322"},
    {"", "\"x\" + 1", "error 394"},
    {"", "1 - \"x\"", "error 313"},
    {"", "\"x\" * 2", "error 594"},
    {"", "2 ^ \"x\"", "error 401"},
    // Arrays: element-wise with a number or an array of the same keys.
    {kArray, "(a + 1)[1] & (1 + a)[2]", "parse"},
    {kArray, "1 - a", "error 314"},
    {kArray, "2 / a", "error 377"},
    // Comparisons.
    {"", "1 = 1.0", "true"},
    {"", "0.1 + 0.2 = 0.3", "true"},
    {"", "1 = 1.0001", "false"},
    {"", "\"ABC\" = \"abc\"", "true"},
    {"", "\"10\" < \"9\"", "false"},
    {"", "\"10a\" < \"9a\"", "true"},
    {"", "empty = 0", "false"},
    {"", "3 <> 4", "true"},
    {"", "3 >= 3", "true"},
    {"", "\"abc\" contains \"B\"", "true"},
    {"", "\"abc\" begins with \"ab\"", "true"},
    {"", "\"abc\" ends with \"bc\"", "true"},
    {"", "\"abc\" ends with \"ab\"", "false"},
    // Lazy boolean operators.
    {"", "false and (1 / 0)", "false"},
    {"", "true or (1 / 0)", "true"},
    {"", "true and (1 / 0)", "error 379 239 15"},
    {"", "not (1 = 2)", "true"},
    // Bitwise operators.
    {"", "3 bitand 5", "1"},
    {"", "3 bitor 5", "7"},
    {"", "3 bitxor 5", "6"},
    {"", "bitnot 0", "4294967295"},
    // "is" in its forms.
    {"", "1 is 1", "true"},
    {"", "1 is not 2", "true"},
    // An element compared as it stands in its array: absent, an empty text, a number, text, a nested
    // array, and under the case-sensitive comparison an element that differs only in case.
    {"put 0 into a[\"n\"]\nput empty into a[\"e\"]\nput \"x\" into a[\"t\"]\nput 1 into a[\"s\"][\"k\"]",
     "(a[\"none\"] is empty) & (a[\"e\"] is empty) & (a[\"n\"] is empty) & (a[\"t\"] is not empty) & "
     "(a[\"s\"] is empty) & (a[\"n\"] is 0) & (a[\"t\"] is \"X\")",
     "truetruefalsetruefalsetruetrue"},
    {"set the caseSensitive to true\nput 1 into a[\"abc\"]",
     "(a[\"ABC\"] is empty) & (a[\"abc\"] is 1) & (a[\"abc\"] is not empty)", "truetruetrue"},
    {"put 1 into a[\"abc\"]", "(a[\"ABC\"] is 1) & (a[1 / 0] is empty)", "error 379 620 198 239 119"},
    // An element keyed by a variable's text: caselessly and exactly as the comparison says, a key
    // outside the native set, a variable that holds no array.
    {"put 1 into a[\"abc\"]\nput \"ABC\" into u\nput numToCodepoint(9731) & \"x\" into w\nput 2 into a[w]\n"
     "put \"text\" into t",
     "(a[u] is 1) & (a[w] is 2) & (t[u] is empty)", "truetruetrue"},
    {"set the caseSensitive to true\nput 1 into a[\"abc\"]\nput \"ABC\" into u\nput \"abc\" into k",
     "(a[u] is empty) & (a[k] is 1) & a[k]", "truetrue1"},
    // The same against empty, keyed by a variable's text: a number, an empty text, a blank, a nested
    // array, an absent element, each also with "is not".
    {"put 0 into a[\"n\"]\nput empty into a[\"e\"]\nput space into a[\"b\"]\nput 1 into a[\"s\"][\"k\"]\n"
     "put \"n\" into kn\nput \"e\" into ke\nput \"b\" into kb\nput \"s\" into ks\nput \"x\" into kx",
     "(a[kn] is empty) & (a[ke] is empty) & (a[kb] is empty) & (a[ks] is empty) & (a[kx] is empty) & \"/\" & "
     "(a[kn] is not empty) & (a[ke] is not empty) & (a[kb] is not empty) & (a[ks] is not empty) & "
     "(a[kx] is not empty)",
     "falsetruefalsefalsetrue/truefalsetruetruefalse"},
    {"", "\"x\" is in \"axb\"", "true"},
    {"", "\"x\" is not in \"abc\"", "true"},
    {"", "\"b\" is among the items of \"a,b,c\"", "true"},
    {"", "\"b\" is among the items of \"a,bc\"", "false"},
    {"", "\"b\" is not among the lines of \"a\" & cr & \"b\"", "false"},
    {"", "\"two\" is among the words of \"one two\"", "true"},
    {"", "\"q\" is among the chars of \"xqz\"", "true"},
    {kArray, "1 is among the keys of a", "true"},
    {kArray, "3 is among the keys of a", "false"},
    {"", "5 is a number", "true"},
    {"", "\"five\" is a number", "false"},
    {"", "\"five\" is not a number", "true"},
    {"", "3.5 is an integer", "false"},
    {"", "\"true\" is a boolean", "true"},
    {"", "\"10,20\" is a point", "true"},
    {"", "\"1,2,3,4\" is a rect", "true"},
    {"", "\"abc\" is an ascii string", "true"},
    {kArray, "a is an array", "true"},
    {"", "\"10,10\" is within \"0,0,20,20\"", "true"},
    {"", "\"30,10\" is not within \"0,0,20,20\"", "true"},
    // A right side past 16 bits still gives the width of a rectangle whose left side fits.
    {"", "\"31000,5\" is within \"30000,0,35000,10\"", "true"},
    {"", "\"29999,5\" is within \"30000,0,35000,10\"", "false"},
    {"", "\"a\" is strictly a string", "true"},
    {"", "\"a\" is strictly an array", "false"},
    {kArray, "a is strictly an array", "true"},
    {"", "\"a\" is strictly nothing", "false"},
    {"", "\"a\" is not strictly a boolean", "true"},
    // Literals: a number token is its text carrying its number; a numeric constant is a number.
    {"", "pi is strictly a real", "true"},
    {"", "\"5\" is strictly a string", "true"},
    {"", "empty is strictly a string", "true"},
    {"", "pi > 3.14", "true"},
    // "there is".
    {"", "there is a file \"/no/such/file\"", "false"},
    {"", "there is not a folder \"/no/such\"", "true"},
    {"", "there is a url \"x\"", "false"},
    // An object reference inside a group: the operator is complete before the group closes.
    {"", "(there is a card 5) or true", "true"},
    {"", "not (there is a card 5)", "true"},
    // Parse errors of the phrases.
    {"", "1 is a fish", "parse 204"},
    {"", "1 is strictly fish", "parse 562"},
    {"", "1 is strictly a fish", "parse 564"},
    {"", "\"a\" begins \"a\"", "parse 473"},
    {"", "there file \"x\"", "parse 417"},
};

class OperatorValues : public OperatorsTest, public testing::WithParamInterface<ValueCase>
{};

TEST_P(OperatorValues, Evaluate)
{
    const ValueCase& c = GetParam();
    std::string value = Value(c.setup, c.expression);
    if (std::string(c.value) == "parse")
        EXPECT_EQ(value.substr(0, 5), "parse") << c.expression;
    else if (std::string(c.value).rfind("parse ", 0) == 0)
        EXPECT_EQ(value.substr(0, std::string(c.value).size()), c.value) << c.expression << ": " << value;
    else
        EXPECT_EQ(value, c.value) << c.expression;
}

INSTANTIATE_TEST_SUITE_P(Expressions, OperatorValues, testing::ValuesIn(kCases));

TEST_F(OperatorsTest, ArraysCombineElementByElement)
{
    std::string setup = std::string(kArray) +
                        "\nput a + 1 into c\nput 1 + a into d\nput a * b into e\n"
                        "put a - b into f\nput (c[1] & c[2] & d[1] & e[2] & f[1]) into g";
    EXPECT_EQ(Value(setup, "g"), "23240-9");
}

TEST_F(OperatorsTest, AnArrayWithAKeyTheOtherLacksIsTheFormsError)
{
    std::string setup = std::string(kArray) + "\nput 5 into b[3]";
    EXPECT_EQ(Value(setup, "a + b"), "error 8");
}

} // namespace

// An "if" settles a comparison of two numbers, and an element keyed by a variable's text against
// empty, without a value; whatever else it compares, and whatever fails on the way, comes out as the
// comparison's value would and with the same codes.
TEST_F(OperatorsTest, AConditionComparesAsTheComparisonsValue)
{
    struct Case
    {
        const char* setup;
        const char* condition;
        const char* branch;
    } const kCases[] = {
        {"put 1 into n", "n < 2", "then"},
        {"put 2 into n", "n < 2", "else"},
        {"put 0.1 + 0.2 into n", "n = 0.3", "then"},
        {"put 3 into n", "n - 1 >= 2", "then"},
        // Texts that read as numbers, text against a number, and octal reading of the constant.
        {"put \"1.50\" into n", "n = 1.5", "then"},
        {"put \"10\" into n", "n < \"9\"", "else"},
        {"put \"x\" into n", "n > 2", "then"},
        {"set the convertOctals to true\nput 8 into n", "n = 010", "then"},
        {"put 8 into n", "n = 010", "else"},
        // Failures of either side, computed or not a number at all.
        {"put 1 into n", "(n / 0) < 2", "error 379 239 198 252"},
        {"put 1 into n", "n < (2 / 0)", "error 379 239 199 252"},
        {"put 1 into n", "n < \"a\" * 2", "error 594 199 252"},
        {kArray, "a < 2", "then"},
        // An element, a global and "it" as operands.
        {"put 1 into n[1]", "n[1] < 2", "then"},
        {"global gN\nput 3 into gN", "gN - 1 < 2", "else"},
        {"get 1 + 1", "it = 2", "then"},
        // An element against empty: a number, an empty text, a blank, a nested array, an absent
        // element, a variable holding no array, each way of the case option, other indexes and
        // other constants.
        {"put 0 into a[\"n\"]\nput \"n\" into k", "a[k] is empty", "else"},
        {"put empty into a[\"e\"]\nput \"e\" into k", "a[k] is empty", "then"},
        {"put space into a[\"b\"]\nput \"b\" into k", "a[k] is not empty", "then"},
        {"put 1 into a[\"s\"][\"q\"]\nput \"s\" into k", "a[k] is empty", "else"},
        {"put 1 into a[\"s\"][\"q\"]\nput \"s\" into k", "a[k] is not empty", "then"},
        {"put 1 into a[\"x\"]\nput \"y\" into k", "a[k] is not empty", "else"},
        {"put \"t\" into a\nput \"x\" into k", "a[k] is empty", "then"},
        {"set the caseSensitive to true\nput 1 into a[\"k\"]\nput \"K\" into k", "a[k] is empty", "then"},
        {"put 1 into a[\"k\"]\nput \"K\" into k", "a[k] is empty", "else"},
        {"put 1 into a[\"k\"]\nput \"k\" into m[1]", "a[m[1]] is empty", "else"},
        {"put 1 into a[\"k\"]", "a[k] is empty", "else"},
        {"put 1 into a[\"k\"]\nput \"k\" into k", "a[k] is 1", "then"},
        {"put 1 into a[\"k\"]\nput \"k\" into k", "a[k] is not \"\"", "then"},
        // A whole variable against empty: a number, an empty text, a blank, an unset local (its
        // name), "it" and a global.
        {"put 0 into v", "v is empty", "else"},
        {"put 1 + 1 into v", "v is empty", "else"},
        {"get 2 * 3", "it is not empty", "then"},
        {"put empty into v", "v is empty", "then"},
        {"put space into v", "v is not empty", "then"},
        {"put 1 into w", "v is empty", "else"},
        {"get empty", "it is empty", "then"},
        {"get 0", "it is not empty", "then"},
        {"global gE\nput empty into gE", "gE is not empty", "else"},
    };
    for (const Case& c : kCases) {
        ZtTestClearLog();
        ZtExecErrors.Clear();
        std::string script =
            std::string("on t\n") + c.setup + "\nif " + c.condition +
            " then\nput \"then\" & cr after $log\nelse\nput \"else\" & cr after $log\nend if\nend t\n";
        ASSERT_EQ(m_object.SetScript(script.c_str()), 1u) << c.condition;
        std::string branch;
        if (m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr) != 1) {
            std::string codes = Codes(ZtTestErrorText(ZtExecErrors));
            const std::string kTail = " 241";
            if (codes.size() > kTail.size() &&
                codes.compare(codes.size() - kTail.size(), kTail.size(), kTail) == 0)
                codes.resize(codes.size() - kTail.size());
            branch = "error " + codes;
        } else {
            std::vector<std::string> log = ZtTestLoggedValues();
            branch = log.empty() ? "" : log[0];
        }
        EXPECT_EQ(branch, c.branch) << c.setup << " / " << c.condition;
        // The same comparison as a value agrees: its value, or its codes before the condition's 252.
        std::string value = Value(c.setup, c.condition);
        if (branch.rfind("error ", 0) == 0)
            EXPECT_EQ(value + " 252", branch) << c.condition;
        else
            EXPECT_EQ(value, branch == "then" ? "true" : "false") << c.condition;
    }
}
