// Tests of printf-style formatting into strings, with the value directives "%@" and "%*@".

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>

#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"

namespace {

// The length is read first to size the buffer exactly, so the copy that follows must clip its
// open-ended range {0, UINT32_MAX} to the string. Units written beyond the length would run past
// the end of text.
std::u16string Text(ZtStringRef string)
{
    std::u16string text(ZtStringGetLength(string), u'\0');
    ZtStringGetChars(string, ZtRange{0, UINT32_MAX}, text.data());
    return text;
}

// Formats and returns the text, or "<failed>" (checking that no error is left pending).
template <typename... Args> std::u16string Format(const char* format, Args... args)
{
    ZtStringRef string = nullptr;
    if (!ZtStringFormat(string, format, args...)) {
        EXPECT_FALSE(ZtErrorIsPending());
        return u"<failed>";
    }
    // A string made by ZtStringFormat is expected to be immutable. Only the append test works on a
    // mutable one.
    EXPECT_FALSE(ZtStringIsMutable(string));
    std::u16string text = Text(string);
    // Format owns the string it got back, so the text is copied out before this release.
    ZtValueRelease(string);
    return text;
}

// The caller owns the result and must release it. The length goes in as a count of UTF-16 units,
// not characters.
ZtStringRef Units(const std::u16string& text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()), string));
    return string;
}

TEST(StringFormatTest, ErrorLineWithValue)
{
    ZtStringRef hint = Units(u"near \u03A9");
    EXPECT_EQ(Format("%d,%d,%d,%@", 3, 12, 5, hint), u"3,12,5,near \u03A9");
    ZtValueRelease(hint);
}

TEST(StringFormatTest, ValuesOtherThanStringsUseTheirDescription)
{
    ZtNumberRef integer, real;
    ASSERT_TRUE(ZtNumberCreateWithInteger(42, integer));
    ASSERT_TRUE(ZtNumberCreateWithReal(2.5, real));
    // A real is described with six decimals, so 2.5 reads 2.500000, while the integer 42 has no
    // fraction.
    EXPECT_EQ(Format("[%@|%@]", integer, real), u"[42|2.500000]");
    EXPECT_EQ(Format("%@", kZtNull), u"<null>");
    EXPECT_EQ(Format("%@", kZtEmptyString), u"");
    EXPECT_EQ(Format("<%-10.3@>", kZtTrueString), u"<true>"); // flags, width and precision are ignored
    EXPECT_EQ(Format("<%.*@>", kZtTrueString), u"<true>");    // an asterisk precision takes no argument
    ZtValueRelease(integer);
    ZtValueRelease(real);
}

TEST(StringFormatTest, RangeOfAString)
{
    ZtStringRef text = Units(u"abcdef");
    struct Case
    {
        ZtRange range;
        std::u16string expected;
    };
    // The asterisk in "%*@" takes a pointer to a ZtRange, passed just before the value. Ranges are
    // clipped to the text: {4, 100} on six units leaves "ef", and {9, 2} starts past the end and
    // gives nothing, without failing.
    const Case kCases[] = {
        {{1, 3}, u"(bcd)"},
        {{4, 100}, u"(ef)"},
        {{9, 2}, u"()"},
        {{0, UINT32_MAX}, u"(abcdef)"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Format("(%*@)", &c.range, text), c.expected);
    ZtRange range{0, 2};
    // The arguments are read in the order 1, &range, the value, 2. The range keeps the first two
    // units, "fa", and the last %d must still find its 2.
    EXPECT_EQ(Format("%d%*@%d", 1, &range, kZtFalseString, 2), u"1fa2");
    ZtValueRelease(text);
}

TEST(StringFormatTest, RuntimeLibraryDirectives)
{
    EXPECT_EQ(Format("%5.2f%%", 3.14159), u" 3.14%");
    // 1 << 40 does not fit in 32 bits, so %I64d has to read the whole 64-bit argument, and the two
    // directives after it must still read their own.
    EXPECT_EQ(Format("%I64d,%ld,%d", int64_t(1) << 40, long(-7), 9), u"1099511627776,-7,9");
    EXPECT_EQ(Format("%lld|%I32d|%Iu", -5LL, 12, size_t(1) << 33), u"-5|12|8589934592");
    // Each asterisk takes an int ahead of its value: width 4 pads 7 on the left, and width 3 with
    // the minus flag pads 8 on the right.
    EXPECT_EQ(Format("%*d|%-*d|", 4, 7, 3, 8), u"   7|8  |");
    EXPECT_EQ(Format("%.*s|%c|%x|%05X", 3, "abcdef", 'z', 255u, 0xABu), u"abc|z|ff|000AB");
    EXPECT_EQ(Format("%hhd %hd %zu %jd", 65, 66, size_t(67), intmax_t(68)), u"65 66 67 68");
    EXPECT_EQ(Format("%e %G", 1.0, 0.5), u"1.000000e+00 0.5");
    // Byte 0x80 becomes U+20AC and 0xE9 becomes U+00E9, whether the byte comes from a %s argument
    // or from the literal text of the format.
    EXPECT_EQ(Format("%s \xE9", "\x80"), u"\u20AC \u00E9"); // native bytes stay native characters
    EXPECT_EQ(Format("no directives"), u"no directives");
    EXPECT_EQ(Format(""), u"");
}

TEST(StringFormatTest, LongOutputAndManyDirectives)
{
    std::string long_text(3000, 'q');
    EXPECT_EQ(Format("<%s>", long_text.c_str()).size(), 3002u);
    std::string format;
    std::u16string expected;
    // The loop count must equal the number of arguments in the call below; change both together.
    for (int i = 0; i < 100; i++) {
        format += "%d ";
        expected += std::u16string(u"1 ");
    }
    ZtStringRef string;
    // Every argument is 1, so a directive that skipped or repeated one still shows.
    ASSERT_TRUE(ZtStringFormat(string, format.c_str(), 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                               1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                               1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                               1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                               1, 1, 1, 1));
    EXPECT_EQ(Text(string), expected);
    ZtValueRelease(string);
}

TEST(StringFormatTest, UnknownConversionsFail)
{
    // These cover unknown letters, length prefixes that do not fit their conversion, positional
    // arguments, a format ending after the percent sign, and a width on "%%". In "abc %n" the good
    // text ahead of the bad directive is not returned either.
    const char* const kFormats[] = {"%y", "abc %n", "%zs", "%llc", "%1$d", "%", "%5%", "%llf", "%m"};
    for (const char* format : kFormats)
        EXPECT_EQ(Format(format, 1, 2), u"<failed>") << format;
}

// A wide character and a wide string each take one argument, so the directives after them read theirs.
TEST(StringFormatTest, WideCharacterAndStringAreAccepted)
{
    EXPECT_EQ(Format("%lc|%d|%ls|%d|%-3lc|", wint_t(L'A'), 7, L"wide", 9, wint_t(L'z')), u"A|7|wide|9|z  |");
    // Precision 2 cuts "wide" to "wi", then width 5 adds three spaces in front. The value
    // directive after it must still read its own argument.
    EXPECT_EQ(Format("%5.2ls%@", L"wide", kZtTabString), u"   wi\t");
}

TEST(StringFormatTest, AppendFormat)
{
    ZtStringRef string;
    ASSERT_TRUE(ZtStringCreateMutable(0, string));
    ASSERT_TRUE(ZtStringAppendFormat(string, "%s=", "x"));
    ASSERT_TRUE(ZtStringAppendFormat(string, "%d;%@", 5, kZtTabString));
    EXPECT_EQ(Text(string), u"x=5;\t");
    // The %d ahead of the bad %y could be formatted, yet the string must keep its former text: an
    // append adds all of its output or none.
    EXPECT_FALSE(ZtStringAppendFormat(string, "%d %y", 1));
    EXPECT_FALSE(ZtErrorIsPending());
    EXPECT_EQ(Text(string), u"x=5;\t");
    ZtValueRelease(string);
}

TEST(StringFormatTest, AllocationFailureIsClean)
{
    ZtStringRef omega = Units(u"\u03A9\u03A9");
    // The lambda returns false when formatting fails and true when it succeeds, releasing the
    // string only on success. The omega string is created outside, so its allocation is not among
    // those made by the lambda.
    ZtTestFailEachAllocation([&] {
        ZtStringRef string;
        if (!ZtStringFormat(string, "%d:%@:%s", 7, omega, "tail")) return false;
        ZtValueRelease(string);
        return true;
    });
    ZtValueRelease(omega);
}

} // namespace
