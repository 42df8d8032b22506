// The script scanner: tokens, comments, continuations, strings, positions, backing up, markup.

#include <string>

#include <gtest/gtest.h>

#include "engine/script/error_list.h"
#include "engine/script/scanner.h"

namespace {

// Converts in two passes: the call with a null buffer returns the number of units needed, and the
// second one fills a string of just that size.
std::u16string Utf16(const std::string& utf8)
{
    std::u16string out(ZtUnicodeCharsMapFromUTF8(utf8.data(), uint32_t(utf8.size()), nullptr, 0), u'\0');
    ZtUnicodeCharsMapFromUTF8(utf8.data(), uint32_t(utf8.size()), out.data(), uint32_t(out.size()));
    return out;
}

// The reverse of Utf16, with the same two passes. The count is in UTF-16 units, so a character
// outside the basic plane counts as two.
std::string Utf8(const ZtChar* chars, uint32_t count)
{
    std::string out(ZtUnicodeCharsMapToUTF8(chars, count, nullptr, 0), '\0');
    ZtUnicodeCharsMapToUTF8(chars, count, out.data(), uint32_t(out.size()));
    return out;
}

// The caller owns the result and has to release it. The cast relies on ZtChar being a 16-bit unit
// like char16_t.
ZtStringRef MakeString(const std::string& utf8)
{
    std::u16string text = Utf16(utf8);
    ZtStringRef string;
    EXPECT_TRUE(
        ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(text.data()), uint32_t(text.size()), string));
    return string;
}

// The scan of a whole script as one line of text: tokens separated by spaces, a quoted string in
// quotes, "|" for a line end (after which the rest of the line is skipped), "$" for the end and
// "!" for an error.
std::string Scan(ZtScanner& scanner, bool skip_line_ends = true)
{
    std::string out;
    // Bounds the loop, so a scanner that stops advancing ends in "(runaway)" and fails the
    // comparison instead of hanging the test.
    for (int guard = 0; guard < 200; guard++) {
        ZtTokenClass token_class;
        uint32_t status = scanner.Next(token_class);
        // The space is added before the status is looked at, so the marks are set apart like
        // tokens: "put 1 | x $".
        if (!out.empty()) out += ' ';
        if (status == kZtParseStatusEndOfScript) return out + "$";
        if (status == kZtParseStatusError) return out + "!";
        if (status == kZtParseStatusEndOfLine) {
            out += "|";
            // When skipping is off, the scan stops at the first line end. When it is on, reaching
            // the end of the script while skipping gives the same "| $" ending.
            if (!skip_line_ends || scanner.SkipEndOfLine() == kZtParseStatusEndOfScript) return out + " $";
            continue;
        }
        // The token has to be copied out here, as the next call to Next replaces it.
        std::string token = Utf8(scanner.GetTokenChars(), scanner.GetTokenLength());
        if (token_class == kZtTokenClassString)
            out += "\"" + token + "\"";
        else if (token_class == kZtTokenClassMarkup)
            out += "<" + token + ">";
        else
            out += token;
    }
    return out + " (runaway)";
}

// The text is released only after the scan is finished. Errors stay in ZtParseErrors, where
// ErrorText can read them afterwards.
std::string ScanScript(const std::string& utf8, bool markup = false)
{
    ZtStringRef text = MakeString(utf8);
    ZtScanner scanner(nullptr, nullptr, text);
    scanner.SetMarkupMode(markup);
    std::string out = Scan(scanner);
    ZtValueRelease(text);
    return out;
}

// Gives the whole global list as UTF-8, or an empty string when nothing was recorded.
std::string ErrorText()
{
    ZtStringRef text;
    EXPECT_TRUE(ZtParseErrors.Copy(text));
    uint32_t length = ZtStringGetLength(text);
    std::u16string chars(length, u'\0');
    ZtStringGetChars(text, ZtRangeMake(0, length), reinterpret_cast<ZtChar*>(chars.data()));
    ZtValueRelease(text);
    return Utf8(reinterpret_cast<const ZtChar*>(chars.data()), length);
}

// The scanner reports into a global list, so it is emptied on both sides of a test to keep errors
// from passing between tests.
struct ScannerTest : ::testing::Test
{
    void SetUp() override { ZtParseErrors.Clear(); }
    void TearDown() override { ZtParseErrors.Clear(); }
};

struct TokenCase
{
    const char* script;
    const char* tokens;
};

// Hexadecimal letters explain the number row: "12abc" stays one token, while "7g" splits because g
// is no such letter. The literal with \xA0 is cut in two since C++ would otherwise read the
// following b as one more hexadecimal digit.
const TokenCase kTokenCases[] = {
    // Every comment form ends the line's tokens.
    {"put 1 -- note\nx", "put 1 | x $"},
    {"put 1 // note\nx", "put 1 | x $"},
    {"put 1 # note\nx", "put 1 | x $"},
    {"put 1 -- note", "put 1 $"},
    {"put /* a\nb */ 2", "put 2 $"},
    // Operator runs; "-" has its own class.
    {"a <> b <= c >= d", "a <> b <= c >= d $"},
    {"2*-3", "2 * - 3 $"},
    {"x&&y", "x && y $"},
    {"a\xE2\x89\xA0"
     "b",
     "a \xE2\x89\xA0 b $"},
    // Numbers take hexadecimal letters and signed exponents.
    {"0x1F 1e+5 2.5e-3 12abc 3.5 7g", "0x1F 1e+5 2.5e-3 12abc 3.5 7 g $"},
    // Identifiers.
    {"$# $abc $", "$# $abc $ $"},
    {"h\xC3\xA9llo \xD0\x9F\xD1\x80\xD0\xB8 \xF0\x9D\x91\xA5y a?b",
     "h\xC3\xA9llo \xD0\x9F\xD1\x80\xD0\xB8 \xF0\x9D\x91\xA5y a?b $"},
    {"f(a,b)[1]", "f ( a , b ) [ 1 ] $"},
    // Line ends: ";" ends a statement; a continuation joins lines and drops the rest of its line.
    {"a;b", "a | b $"},
    {"put \\ ignored\n 5", "put 5 $"},
    {"a\r\nb", "a | b $"},
    // Strings keep their content; SkipEndOfLine ignores ";" inside quotes.
    {"put \"a b\" into x", "put \"a b\" into x $"},
    {"\"\"", "\"\" $"},
};

TEST_F(ScannerTest, Tokens)
{
    for (const TokenCase& c : kTokenCases)
        EXPECT_EQ(ScanScript(c.script), c.tokens) << c.script;
    // Checked once after the loop, as the list gathers the errors of all rows.
    EXPECT_EQ(ErrorText(), "");
}

// In escape mode a backslash and the character after it both stay in the token, so the expected
// text still shows the backslash. The mode is off by default, as the last check relies on.
TEST_F(ScannerTest, BackslashEscapes)
{
    const TokenCase kCases[] = {
        // A backslash takes the next character into the literal, a quote included.
        {"f(\"a\\\"b\", c)", "f ( \"a\\\"b\" , c ) $"},
        {"\"\\\\\" x", "\"\\\\\" x $"},
        // A line end still ends the literal.
        {"\"a\\\nb", "!"},
    };
    for (const TokenCase& c : kCases) {
        ZtStringRef text = MakeString(c.script);
        ZtScanner scanner(nullptr, nullptr, text);
        scanner.SetEscapeMode(true);
        // The mode travels with saved positions.
        ZtScanner copy(scanner);
        EXPECT_TRUE(copy.IsEscapeMode());
        EXPECT_EQ(Scan(scanner), c.tokens) << c.script;
        ZtValueRelease(text);
    }
    // The unclosed literal in the last row left an error behind.
    ZtParseErrors.Clear();
    // Without the mode the quote after a backslash ends the literal.
    EXPECT_EQ(ScanScript("\"a\\\" b"), "\"a\\\" b $");
}

TEST_F(ScannerTest, ZeroEndsTheScript)
{
    // The length is given explicitly because a C string would end at the zero. The seven
    // characters include "c d", which must not be scanned.
    std::string script("a b\0c d", 7);
    EXPECT_EQ(ScanScript(script), "a b $");
}

TEST_F(ScannerTest, SkipEndOfLineIgnoresSemicolonInQuotes)
{
    ZtStringRef text = MakeString("get \"a;b\" c\nd");
    ZtScanner scanner(nullptr, nullptr, text);
    ZtTokenClass token_class;
    ASSERT_EQ(scanner.Next(token_class), kZtParseStatusNormal);
    EXPECT_EQ(scanner.SkipEndOfLine(), kZtParseStatusNormal);
    EXPECT_EQ(scanner.GetLine(), 2);
    EXPECT_EQ(Scan(scanner), "d $");
    ZtValueRelease(text);
}

struct ErrorCase
{
    const char* script;
    const char* tokens;
    const char* errors;
};

TEST_F(ScannerTest, Errors)
{
    const ErrorCase cases[] = {
        {"put \"abc", "put !", "268,1,5,abc"},
        {"put \"abc\nx\"", "put !", "268,1,5,abc"},
        {"put 1 /* never\nclosed", "put 1 !", "267,1,7"},
        {"x\n  /* never", "x | !", "267,2,3"},
    };
    for (const ErrorCase& c : cases) {
        ZtParseErrors.Clear();
        EXPECT_EQ(ScanScript(c.script), c.tokens) << c.script;
        EXPECT_EQ(ErrorText(), c.errors) << c.script;
    }
}

TEST_F(ScannerTest, LinesAndRecordedColumns)
{
    ZtStringRef text = MakeString("on x\n  put 5 \\ more\n  into y\n");
    ZtScanner scanner(nullptr, nullptr, text);
    ZtTokenClass token_class;
    struct Step
    {
        const char* token;
        uint16_t line;
        uint16_t record_column;
    };
    // The recorded column is that of the token before the current one on the same line, else 1.
    const Step steps[] = {{"on", 1, 1}, {"x", 1, 1}, {"put", 2, 1}, {"5", 2, 3}, {"into", 3, 1}, {"y", 3, 3}};
    for (const Step& step : steps) {
        uint32_t status = scanner.NextSkippingLineEnds(token_class);
        // Later steps depend on this one having read its token, so the test stops here on a
        // failure.
        ASSERT_EQ(status, kZtParseStatusNormal) << step.token;
        EXPECT_TRUE(scanner.TokenIs(step.token)) << step.token;
        EXPECT_EQ(scanner.GetLine(), step.line) << step.token;
        EXPECT_EQ(scanner.GetRecordColumn(), step.record_column) << step.token;
    }
    EXPECT_EQ(scanner.NextSkippingLineEnds(token_class), kZtParseStatusEndOfScript);
    ZtValueRelease(text);
}

TEST_F(ScannerTest, BackupAndRestore)
{
    ZtStringRef text = MakeString("alpha beta gamma");
    ZtScanner scanner(nullptr, nullptr, text);
    ZtTokenClass token_class;
    scanner.Next(token_class);
    // The copy holds the position just after "alpha", and reading on with the original does not
    // move it.
    ZtScanner saved(scanner);
    scanner.Next(token_class);
    EXPECT_TRUE(scanner.TokenIs("beta"));
    scanner.Backup();
    // After backing up there is no current token until Next reads one again.
    EXPECT_EQ(scanner.GetTokenLength(), 0u);
    scanner.Next(token_class);
    // TokenIs ignores case, as the script holds "beta".
    EXPECT_TRUE(scanner.TokenIs("BETA"));
    scanner.Backup();
    // Each call goes back one more token: the first to before "beta", the second to before
    // "alpha".
    scanner.Backup();
    scanner.Next(token_class);
    EXPECT_TRUE(scanner.TokenIs("alpha"));
    // The column is the position after the token, so the five letters of "alpha" lead to 6.
    EXPECT_EQ(scanner.GetColumn(), 6);

    // Assigning a saved scanner back undoes everything read since.
    scanner.Next(token_class);
    scanner.Next(token_class);
    EXPECT_TRUE(scanner.TokenIs("gamma"));
    scanner = saved;
    EXPECT_TRUE(scanner.TokenIs("alpha"));
    scanner.Next(token_class);
    EXPECT_TRUE(scanner.TokenIs("beta"));
    ZtStringRef name = scanner.GetTokenString();
    EXPECT_TRUE(ZtStringIsEqualToCString(name, "beta", kZtStringOptionCompareExact));
    ZtValueRelease(text);
}

TEST_F(ScannerTest, Markup)
{
    // Text outside a block comes as one markup token, which Scan puts in angle brackets, so "<p>"
    // appears as "<<p>>". The closing "?>" counts as a line end, hence the "|" after "put 1". An
    // opener inside a markup comment does not start a block, and "<?xml" stays ordinary text.
    const TokenCase cases[] = {
        {"<p><?dek put 1 ?>tail", "<<p>> put 1 | <tail> $"},
        {"<?yq x?>\nrest", "x | <rest> $"},
        {"a<?tarvenix b", "<a> b $"},
        {"<!-- <?dek no --> y<?dek z", "<<!-- <?dek no --> y> z $"},
        {"<?dekx", "x $"},
        {"no block <?xml", "<no block <?xml> $"},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(ScanScript(c.script, true), c.tokens) << c.script;
}

TEST_F(ScannerTest, CharClasses)
{
    struct ClassCase
    {
        ZtCodepoint codepoint;
        ZtTokenClass token_class;
    };
    // Characters beyond ASCII are sorted one by one: 160, the no-break space, is a space, 172
    // continues a line like the backslash, and 0x2264 is an operator, while the multiplication
    // sign 0xD7 belongs to no special class. Code 0 ends the script, which ZeroEndsTheScript
    // relies on.
    const ClassCase cases[] = {
        {0, kZtTokenClassEndOfScript},     {'\t', kZtTokenClassSpace},
        {160, kZtTokenClassSpace},         {'-', kZtTokenClassMinus},
        {'?', kZtTokenClassQuestion},      {'\\', kZtTokenClassContinuation},
        {172, kZtTokenClassContinuation},  {0x85, kZtTokenClassOther},
        {0xD7, kZtTokenClassOther},        {0xE9, kZtTokenClassIdentifier},
        {0x2019, kZtTokenClassIdentifier}, {0x2264, kZtTokenClassOperator},
        {0xFB02, kZtTokenClassIdentifier}, {0x4E00, kZtTokenClassOther},
    };
    for (const ClassCase& c : cases)
        EXPECT_EQ(ZtScanner::GetCharClass(c.codepoint), c.token_class) << c.codepoint;
}

} // namespace
