// format and merge.

#include "engine/exec/strings/format_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/variable.h"
#include "tests/engine/exec/exec_test_text.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Expands format templates and merges expressions embedded in text, checking results and errors.
// Format cases call the evaluator directly with a fresh context, while merge cases run inside a
// real handler, through a probe statement linked behind the handler's own statement. The error
// lists and the result variable are globals, so the fixtures reset them around each test. Values
// made for a call are released by the code that made them.
struct FormatCase
{
    std::u16string format;
    std::vector<std::u16string> arguments;
    std::u16string expected;
    std::string errors; // the error list when the format fails
};

// The octal escape \101 is 65, the letter A. A hexadecimal escape takes at most two digits, so
// \x41B is A followed by a plain B. With %hd the number is cut to 16 bits: 70000 - 65536 = 4464. A
// star takes its width from the arguments, here 4 before the 7. In the %5s row the text has four
// code units but three characters, so two spaces are added: width counts characters.
const FormatCase kFormatCases[] = {
    {u"\\101", {}, u"A", ""},
    {u"\\x41B", {}, u"AB", ""},
    {u"\\x4G", {}, u"\x04G", ""},
    {u"a\\tb\\n\\\\\\\"", {}, u"a\tb\n\\\"", ""},
    {u"\\qz", {}, std::u16string(1, u'\0') + u"z", ""},
    {u"\\xzy", {}, std::u16string(1, u'\0') + u"y", ""},
    {u"\\777", {}, u"\u00ff", ""},
    {u"100%%", {}, u"100%", ""},
    {u"%d|%i|%5d|%-4d|", {u"7", u"-3", u"42", u"1"}, u"7|-3|   42|1   |", ""},
    {u"%hd", {u"70000"}, u"4464", ""},
    {u"%x %X %o %c", {u"255", u"255", u"8", u"65"}, u"ff FF 10 A", ""},
    {u"%*d", {u"4", u"7"}, u"   7", ""},
    {u"%.2f %e", {u"3.14159", u"1000"}, u"3.14 1.000000e+03", ""},
    {u"%5s|", {u"e\u0301ab"}, u"  e\u0301ab|", ""},
    {u"%05s|", {u"ab"}, u"000ab|", ""},
    {u"%-5s|", {u"ab"}, u"   ab|", ""},
    {u"%2s", {u"abcd"}, u"abcd", ""},
    {u"%s and %s", {u"\u20ac", u"x"}, u"\u20ac and x", ""},
    // A unit from 256 up ends a directive's text.
    {u"%\u0100d", {u"1"}, u"", "218,0,0"},
    {u"\u0100%d\u0101", {u"5"}, u"\u01005\u0101", ""},
    {u"50%", {}, u"", "218,0,0"},
    {u"%q", {u"1"}, u"", "218,0,0"},
    {u"%d %d", {u"1"}, u"", "218,0,0"},
    {u"%d", {u"ten"}, u"", "218,0,0,ten"},
    {u"%f", {u"x1"}, u"", "218,0,0,x1"},
    {u"only", {u"unused"}, u"only", ""},
};

class Format : public testing::TestWithParam<FormatCase>
{
protected:
    void SetUp() override { ZtExecErrors.Clear(); }
    void TearDown() override { ZtExecErrors.Clear(); }
};

TEST_P(Format, ExpandsTheTemplate)
{
    const FormatCase& c = GetParam();
    ZtExecContext context;
    std::vector<ZtValueRef> arguments;
    for (const std::u16string& argument : c.arguments)
        arguments.push_back(ZtTestString(argument));
    // The result starts as null, so the check in the failing branch shows that no string was
    // handed out.
    ZtStringRef format = ZtTestString(c.format), result = nullptr;
    ZtStringsEvalFormat(context, format, arguments.data(), uint32_t(arguments.size()), result);
    // An empty errors field marks a case that must succeed; the other cases name the exact error
    // list they leave.
    if (c.errors.empty()) {
        ASSERT_EQ(context.GetStatus(), kZtExecStatusNormal) << ZtTestExecErrors();
        EXPECT_EQ(ZtTestUnits(result), c.expected);
    } else {
        EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(ZtTestExecErrors(), c.errors);
    }
    ZtValueRelease(result);
    ZtValueRelease(format);
    for (ZtValueRef argument : arguments)
        ZtValueRelease(argument);
}

INSTANTIATE_TEST_SUITE_P(Templates, Format, testing::ValuesIn(kFormatCases));

class Merge : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        // Made anew for each test, so no result from an earlier script is still there when a test
        // looks at it.
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    }
    void TearDown() override
    {
        delete g_resultVariable;
        // Cleared after the delete so that the global does not point at a freed variable.
        g_resultVariable = nullptr;
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
    }

    // Merges the text inside a running handler.
    std::u16string Run(const std::u16string& text, uint32_t& r_status)
    {
        // The handler needs a statement of its own, because the probe is attached behind its first
        // one.
        EXPECT_EQ(m_object.SetScript("on t\nput \"x\" into y\nend t\n"), 1u);
        ZtHandler* handler = m_object.Find(kZtHandlerTypeMessage, "t");
        // Tells a merge that gave no string from one that gave an empty string.
        std::u16string merged = u"<none>";
        // The lambda holds references to the locals and parameters of this function. It must
        // therefore run before the function returns, which the Run call below ensures.
        auto* probe = new ZtTestProbeStatement([&](ZtExecContext& context) {
            ZtStringRef string = ZtTestString(text), result = nullptr;
            ZtStringsEvalMerge(context, string, result);
            // Copied before the status is reset, as the caller wants the status the merge left.
            r_status = context.GetStatus();
            if (result != nullptr) merged = ZtTestUnits(result);
            ZtValueRelease(result);
            ZtValueRelease(string);
            // With a normal status the handler can finish, so a merge that failed shows up in
            // r_status and not as a failed run.
            context.SetStatus(kZtExecStatusNormal);
        });
        handler->GetStatements()->SetNext(probe);
        EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 1u);
        return merged;
    }

    ZtTestScriptObject m_object;
};

TEST_F(Merge, ReplacesBlocksByTheirValues)
{
    struct Case
    {
        std::u16string text, merged;
    };
    const Case cases[] = {
        {u"[[1+1]] and [[2*3]]", u"2 and 6"},
        {u"a[[]]b", u"ab"},
        {u"[[1+1", u"[[1+1"},
        {u"x <?return 5?> y", u"x 5 y"},
        {u"<?return 5", u"<?return 5"},
        // A failed block stays, and so does its text; scanning goes on after it.
        {u"<?throw 55?>[[1+2]]", u"<?throw 55?>3"},
        {u"[[1 +]] [[4]]", u"[[1 +]] 4"},
        // Brackets inside a block nest: the first "]]" closes the inner "[", so this block has no end.
        {u"[[2 & \"[\"]]", u"[[2 & \"[\"]]"},
        {u"[[2 & \"[]\"]]", u"2[]"},
        // A value is not merged again.
        {u"[[\"[\" & \"[1+1]\" & \"]\"]]", u"[[1+1]]"},
    };
    // A block that fails must leave the status normal and the error list empty, even when it
    // throws. Starting status at 99 shows that the probe really ran.
    for (const Case& c : cases) {
        uint32_t status = 99;
        EXPECT_EQ(Run(c.text, status), c.merged);
        EXPECT_EQ(status, kZtExecStatusNormal);
        EXPECT_EQ(ZtTestExecErrors(), "");
    }
}

// The value returned by the script block goes into the merged text and must not stay in the result
// variable as well.
TEST_F(Merge, AScriptBlockLeavesTheResultEmpty)
{
    uint32_t status = 99;
    EXPECT_EQ(Run(u"<?return \"done\"?>", status), u"done");
    EXPECT_TRUE(g_resultVariable->IsUndefined() || g_resultVariable->IsEmptyValue());
}

} // namespace
