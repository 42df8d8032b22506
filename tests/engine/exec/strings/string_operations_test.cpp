// The Strings module's operations on whole texts.

#include "engine/exec/strings/string_operations.h"

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "tests/engine/exec/exec_test_text.h"

namespace {

// Checks the operations of the Strings module on whole texts and on byte data: comparisons, chunk
// searches, encodings, character codes, normalisation, concatenation and replacement. The
// evaluators report through the context's status and the global error list, while results come
// back through reference parameters. A test that provokes several errors sets the status back to
// normal between calls. Options such as the comparison type are set on the context first. Strings
// and data handed out are released by the test.
struct StringOperations : testing::Test
{
    void SetUp() override { ZtExecErrors.Clear(); }
    void TearDown() override
    {
        ZtExecErrors.Clear();
        // The test of failing concatenations raises this global flag, which must not reach the
        // tests after it.
        g_outOfMemoryAbort = false;
    }
    ZtExecContext context;
};

// Chooses which evaluator the switch in the parameterised test calls.
enum class Comparison
{
    Contains,
    BeginsWith,
    EndsWith,
};

// A text, what to look for in it, the options to compare under, and the answer.
struct CompareCase
{
    Comparison test;
    std::u16string text, other;
    ZtStringOptions options;
    bool expected;
};

// In the fifth row the first e is followed by an accent, so the match at unit 0 ends inside a
// character and does not count. The search goes on and finds the plain e at unit 3. For EndsWith
// the accent alone would start inside the last character, which is refused in the same way. An
// empty needle is never contained, not even in an empty text.
const CompareCase kCompareCases[] = {
    {Comparison::Contains, u"hello", u"ELL", kZtStringOptionCompareCaselessNormalized, true},
    {Comparison::Contains, u"hello", u"ELL", kZtStringOptionCompareExact, false},
    // The only match ends inside a character: e and its combining accent are one.
    {Comparison::Contains, u"e\u0301", u"e", kZtStringOptionCompareExact, false},
    {Comparison::Contains, u"xe\u0301", u"x", kZtStringOptionCompareExact, true},
    // A match inside a cluster does not hide a whole one further on.
    {Comparison::Contains, u"e\u0301te", u"e", kZtStringOptionCompareExact, true},
    {Comparison::Contains, u"E\u0301 e\u0301", u"e", kZtStringOptionCompareCaseless, false},
    {Comparison::Contains, u"abc", u"", kZtStringOptionCompareExact, false},
    {Comparison::Contains, u"", u"", kZtStringOptionCompareExact, false},
    {Comparison::BeginsWith, u"e\u0301x", u"e", kZtStringOptionCompareExact, false},
    {Comparison::BeginsWith, u"Abc", u"a", kZtStringOptionCompareCaseless, true},
    {Comparison::EndsWith, u"a\u0301", u"\u0301", kZtStringOptionCompareExact, false},
    {Comparison::EndsWith, u"abc", u"BC", kZtStringOptionCompareCaseless, true},
};

class Comparisons : public StringOperations, public testing::WithParamInterface<CompareCase>
{};

TEST_P(Comparisons, MatchOnlyWholeCharacters)
{
    const CompareCase& c = GetParam();
    context.SetStringComparisonType(c.options);
    ZtStringRef text = ZtTestString(c.text), other = ZtTestString(c.other);
    // Starts as the opposite of the answer, so an evaluator that leaves its output untouched fails
    // the check.
    bool result = !c.expected;
    switch (c.test) {
    case Comparison::Contains: {
        ZtStringsEvalContains(context, text, other, result);
        // The negated form should give the opposite of expected, so starting from expected makes
        // an unwritten output visible here too.
        bool negated = c.expected;
        ZtStringsEvalDoesNotContain(context, text, other, negated);
        EXPECT_NE(negated, result);
        break;
    }
    case Comparison::BeginsWith:
        ZtStringsEvalBeginsWith(context, text, other, result);
        break;
    case Comparison::EndsWith:
        ZtStringsEvalEndsWith(context, text, other, result);
        break;
    }
    EXPECT_EQ(result, c.expected);
    ZtValueRelease(text);
    ZtValueRelease(other);
}

INSTANTIATE_TEST_SUITE_P(Texts, Comparisons, testing::ValuesIn(kCompareCases));

// Holds the evaluator itself as a function pointer, so a single test body covers all the chunk
// types that share this signature.
struct AmongCase
{
    void (*among)(ZtExecContext&, ZtStringRef, ZtStringRef, bool&);
    std::u16string needle, text;
    bool expected;
};

// The needle must equal a whole chunk: b is not an item of "abc". An empty needle is not found
// even where a text has an empty line. By characters a plain e does not equal the accented one,
// while by code units the a is found as it stands.
const AmongCase kAmongCases[] = {
    {ZtStringsEvalIsAmongTheItemsOf, u"ABC", u"x,abc,y", true},
    {ZtStringsEvalIsAmongTheItemsOf, u"b", u"abc", false},
    {ZtStringsEvalIsAmongTheLinesOf, u"", u"", false},
    {ZtStringsEvalIsAmongTheLinesOf, u"", u"a\n\nb", false},
    {ZtStringsEvalIsAmongTheWordsOf, u"two", u" one  two three", true},
    {ZtStringsEvalIsAmongTheTokensOf, u"into", u"put x into y", true},
    {ZtStringsEvalIsAmongTheCharsOf, u"e\u0301", u"ae\u0301", true},
    {ZtStringsEvalIsAmongTheCharsOf, u"e", u"ae\u0301", false},
    {ZtStringsEvalIsAmongTheCodeunitsOf, u"a", u"ae\u0301", true},
};

class Among : public StringOperations, public testing::WithParamInterface<AmongCase>
{};

TEST_P(Among, NeedleIsOneWholeChunk)
{
    const AmongCase& c = GetParam();
    ZtStringRef needle = ZtTestString(c.needle), text = ZtTestString(c.text);
    bool result = !c.expected;
    c.among(context, needle, text, result);
    EXPECT_EQ(result, c.expected);
    // A needle that is not found is an ordinary false and no error.
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    ZtValueRelease(needle);
    ZtValueRelease(text);
}

INSTANTIATE_TEST_SUITE_P(Chunks, Among, testing::ValuesIn(kAmongCases));

// The needle may span several bytes but must occur as one run: "bc" does, while "bd" does not,
// although both its bytes occur. An empty run is not among the bytes, so the negated form is true
// for it.
TEST_F(StringOperations, AmongTheBytesIsAContiguousRun)
{
    ZtDataRef data = ZtTestData("abcd"), run = ZtTestData("bc"), apart = ZtTestData("bd"),
              empty = ZtTestData("");
    bool result = false;
    ZtStringsEvalIsAmongTheBytesOf(context, run, data, result);
    EXPECT_TRUE(result);
    ZtStringsEvalIsAmongTheBytesOf(context, apart, data, result);
    EXPECT_FALSE(result);
    ZtStringsEvalIsAmongTheBytesOf(context, empty, data, result);
    EXPECT_FALSE(result);
    ZtStringsEvalIsNotAmongTheBytesOf(context, empty, data, result);
    EXPECT_TRUE(result);
    for (ZtDataRef value : {data, run, apart, empty})
        ZtValueRelease(value);
}

// Holds a search function, how many chunks it skips first, and whether a chunk must equal the
// needle as a whole.
struct OffsetCase
{
    void (*offset)(ZtExecContext&, ZtStringRef, ZtStringRef, uint32_t, uint32_t&);
    std::u16string needle, text;
    uint32_t skip;
    bool whole;
    uint32_t expected;
};

const OffsetCase kOffsetCases[] = {
    {ZtStringsEvalWordOffset, u"b", u"a b c", 0, false, 2},
    {ZtStringsEvalWordOffset, u"b", u"a b c", 1, false, 1},
    {ZtStringsEvalWordOffset, u"b", u"a bb b", 0, true, 3},
    {ZtStringsEvalLineOffset, u"c", u"a\nb\nc", 0, false, 3},
    {ZtStringsEvalLineOffset, u"c", u"a\nb\nc", 1, false, 2},
    {ZtStringsEvalLineOffset, u"c", u"a\nb\nc", 3, false, 0},
    // With whole matches the search goes on past a line that only holds the needle.
    {ZtStringsEvalLineOffset, u"b", u"abc\nb\nc", 0, true, 2},
    {ZtStringsEvalLineOffset, u"b", u"abc\nb\nc", 0, false, 1},
    {ZtStringsEvalItemOffset, u"Y", u"x,y,z", 0, false, 2},
    {ZtStringsEvalItemOffset, u"", u"x,y,z", 0, false, 0},
    // Characters count, not code units: the surrogate pair is one.
    {ZtStringsEvalOffset, u"c", u"ab\U0001F600c", 1, false, 3},
    {ZtStringsEvalOffset, u"c", u"ab\U0001F600c", 0, false, 4},
    {ZtStringsEvalOffset, u"", u"abc", 0, false, 0},
    {ZtStringsEvalOffset, u"a", u"abca", 1, false, 3},
    {ZtStringsEvalCodeunitOffset, u"c", u"ab\U0001F600c", 0, false, 5},
    {ZtStringsEvalTokenOffset, u"y", u"put x into y", 0, false, 4},
};

class Offsets : public StringOperations, public testing::WithParamInterface<OffsetCase>
{};

TEST_P(Offsets, CountFromAfterTheSkippedChunks)
{
    const OffsetCase& c = GetParam();
    context.SetWholeMatches(c.whole);
    ZtStringRef needle = ZtTestString(c.needle), text = ZtTestString(c.text);
    // Zero is a real answer here, so the start value is one that no case expects.
    uint32_t offset = 99;
    c.offset(context, needle, text, c.skip, offset);
    EXPECT_EQ(offset, c.expected);
    ZtValueRelease(needle);
    ZtValueRelease(text);
}

INSTANTIATE_TEST_SUITE_P(Needles, Offsets, testing::ValuesIn(kOffsetCases));

// Skipping two bytes of "abcabc" leaves "cabc", where b is third. Skipping all six leaves nothing
// to search, which gives 0.
TEST_F(StringOperations, ByteOffsetCountsFromTheSkip)
{
    ZtDataRef data = ZtTestData("abcabc"), needle = ZtTestData("b");
    uint32_t offset = 0;
    ZtStringsEvalByteOffset(context, needle, data, 0, offset);
    EXPECT_EQ(offset, 2u);
    ZtStringsEvalByteOffset(context, needle, data, 2, offset);
    EXPECT_EQ(offset, 3u);
    ZtStringsEvalByteOffset(context, needle, data, 6, offset);
    EXPECT_EQ(offset, 0u);
    ZtValueRelease(data);
    ZtValueRelease(needle);
}

// The encoding counts only when valid is true. In the other rows it just fills the field.
struct EncodingNameCase
{
    std::u16string name;
    bool valid;
    ZtStringEncoding encoding;
};

// Names are reduced before the lookup: case, hyphens, underscores and spaces do not matter, and
// the leading zero in UTF-08 is dropped, so four spellings lead to the same encoding. A name that
// merely begins like a known one, such as utf88, is refused.
const EncodingNameCase kEncodingNameCases[] = {
    {u"UTF-8", true, kZtStringEncodingUTF8},
    {u"utf_8", true, kZtStringEncodingUTF8},
    {u"UTF-08", true, kZtStringEncodingUTF8},
    {u"utf 8", true, kZtStringEncodingUTF8},
    {u"ISO-8859-1", true, kZtStringEncodingISO8859_1},
    {u"UTF-16LE", true, kZtStringEncodingUTF16LE},
    {u"CP1252", true, kZtStringEncodingNative},
    {u"MacRoman", true, kZtStringEncodingMacRoman},
    {u"utf88", false, kZtStringEncodingASCII},
    {u"utf\u00e98", true, kZtStringEncodingUTF8},
    {u"", false, kZtStringEncodingASCII},
    // A code unit from 129 up ends a number, so the zero after it is dropped.
    {u"utf1\u01006", true, kZtStringEncodingUTF16},
};

class EncodingNames : public StringOperations, public testing::WithParamInterface<EncodingNameCase>
{};

TEST_P(EncodingNames, NormaliseBeforeLookup)
{
    const EncodingNameCase& c = GetParam();
    ZtStringRef name = ZtTestString(c.name);
    ZtStringEncoding encoding = kZtStringEncodingASCII;
    EXPECT_EQ(ZtStringEncodingFromName(name, encoding), c.valid);
    // For an unknown name only the return value is checked, not what the output holds.
    if (c.valid) {
        EXPECT_EQ(encoding, c.encoding);
    }
    ZtValueRelease(name);
}

INSTANTIATE_TEST_SUITE_P(Names, EncodingNames, testing::ValuesIn(kEncodingNameCases));

TEST_F(StringOperations, TextDecodeAndEncodeThrowTheirCodes)
{
    // The length is given because the bytes include zeros, at which a plain C string would end. In
    // little-endian order they are the units 0x0041 and 0x0042.
    ZtDataRef data = ZtTestData(std::string("A\0B\0", 4));
    ZtStringRef text = nullptr;
    ZtStringsEvalTextDecode(context, data, ZtSTR("UTF-16LE"), text);
    ASSERT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(ZtTestUnits(text), u"AB");
    ZtDataRef encoded = nullptr;
    ZtStringsEvalTextEncode(context, text, ZtSTR("utf16be"), encoded);
    EXPECT_EQ(ZtTestBytes(encoded), std::string("\0A\0B", 4));
    ZtValueRelease(encoded);
    ZtValueRelease(text);

    ZtStringsEvalTextDecode(context, data, ZtSTR("utf88"), text);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
    EXPECT_EQ(ZtTestLastErrorCode(), 833u);
    // The context keeps its error status after a throw, so it is set back before the next call is
    // judged.
    context.SetStatus(kZtExecStatusNormal);
    ZtStringsEvalTextEncode(context, ZtSTR("x"), ZtSTR("klingon"), encoded);
    EXPECT_EQ(ZtTestLastErrorCode(), 836u);
    // A high surrogate that no low one follows has no UTF-32 form.
    context.SetStatus(kZtExecStatusNormal);
    ZtStringRef broken = ZtTestString(u"\xD800x");
    ZtStringsEvalTextEncode(context, broken, ZtSTR("utf32"), encoded);
    EXPECT_EQ(ZtTestLastErrorCode(), 837u);
    ZtValueRelease(broken);
    ZtValueRelease(data);
}

// With useUnicode on, a character is the two raw bytes of one code unit and the result is data,
// not a string. The expected bytes have the low one first, which is the order of a little-endian
// host.
TEST_F(StringOperations, UseUnicodeCodesAreRawUnitsInHostOrder)
{
    context.SetUseUnicode(true);
    ZtValueRef character = nullptr;
    ZtStringsEvalNumToChar(context, 0x20AC, character);
    ASSERT_EQ(ZtValueGetTypeCode(character), kZtValueTypeCodeData);
    EXPECT_EQ(ZtTestBytes(ZtDataRef(character)), std::string("\xAC\x20", 2));
    ZtValueRef code = nullptr;
    ZtStringsEvalCharToNum(context, character, code);
    ASSERT_EQ(ZtValueGetTypeCode(code), kZtValueTypeCodeNumber);
    // The two bytes read back as 0x20AC, which is 8364, so the conversions undo each other.
    EXPECT_EQ(ZtNumberFetchAsUnsignedInteger(ZtNumberRef(code)), 8364u);
    ZtValueRelease(code);
    ZtValueRelease(character);

    ZtDataRef one = ZtTestData("A");
    ZtStringsEvalCharToNum(context, one, code);
    // One byte is too short for a code unit, and the answer is the largest unsigned 32-bit number
    // in place of a code.
    EXPECT_EQ(ZtNumberFetchAsUnsignedInteger(ZtNumberRef(code)), 4294967295u);
    ZtValueRelease(code);
    ZtValueRelease(one);

    context.SetUseUnicode(false);
    // With useUnicode off only the low byte counts: 0x141 becomes 0x41, the letter A.
    ZtStringsEvalNumToChar(context, 0x141, character);
    EXPECT_EQ(ZtTestUnits(ZtStringRef(character)), u"A");
    ZtValueRelease(character);
    ZtStringsEvalCharToNum(context, kZtEmptyString, code);
    // An empty string has no code, so the result is a string and not a number; callers have to
    // look at the type before they cast.
    EXPECT_EQ(ZtValueGetTypeCode(code), kZtValueTypeCodeString);
    ZtValueRelease(code);
}

TEST_F(StringOperations, CodepointConversions)
{
    ZtStringRef text = nullptr;
    // This is 0x110000, one past the last code point, and gives the replacement character.
    ZtStringsEvalNumToCodepoint(context, 1114112, text);
    EXPECT_EQ(ZtTestUnits(text), u"\uFFFD");
    ZtValueRelease(text);
    ZtStringsEvalNumToCodepoint(context, 0x1F600, text);
    EXPECT_EQ(ZtTestUnits(text), u"\U0001F600");
    uint32_t codepoint = 0;
    ZtStringsEvalCodepointToNum(context, text, codepoint);
    EXPECT_EQ(codepoint, 0x1F600u);
    ZtValueRelease(text);
    // Native characters end at 255, so 256 has no native form and comes out as a question mark.
    ZtStringsEvalNumToNativeChar(context, 256, text);
    EXPECT_EQ(ZtTestUnits(text), u"?");
    ZtValueRelease(text);

    // Half a surrogate pair is no code point. The status turns to error, but nothing is added to
    // the error list.
    ZtStringRef lone = ZtTestString(u"\xD83D");
    ZtStringsEvalCodepointToNum(context, lone, codepoint);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
    EXPECT_TRUE(ZtTestExecErrors().empty());
    ZtValueRelease(lone);
}

// An empty string gives 0, and the 65 left from the call before shows that this zero is written.
// More than one character is an error for both conversions.
TEST_F(StringOperations, ByteToNumOfMoreThanOneCharacterThrows)
{
    uint32_t value = 0;
    ZtStringsEvalByteToNum(context, ZtSTR("A"), value);
    EXPECT_EQ(value, 65u);
    ZtStringsEvalByteToNum(context, kZtEmptyString, value);
    EXPECT_EQ(value, 0u);
    ZtStringsEvalByteToNum(context, ZtSTR("AB"), value);
    EXPECT_EQ(ZtTestLastErrorCode(), 667u);
    context.SetStatus(kZtExecStatusNormal);
    ZtStringsEvalNativeCharToNum(context, ZtSTR("AB"), value);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
}

// The name of the form is taken in any case, and nfc joins the letter and its accent into one
// unit. An unknown form throws.
TEST_F(StringOperations, NormalizeTextForms)
{
    ZtStringRef text = ZtTestString(u"e\u0301"), normalized = nullptr;
    ZtStringsEvalNormalizeText(context, text, ZtSTR("nfc"), normalized);
    EXPECT_EQ(ZtTestUnits(normalized), u"\u00e9");
    ZtValueRelease(normalized);
    ZtStringsEvalNormalizeText(context, text, ZtSTR("NFX"), normalized);
    EXPECT_EQ(ZtTestLastErrorCode(), 838u);
    ZtValueRelease(text);
}

// Property names are matched without regard to case, with a space or an underscore between words.
// The value can be of different types, so it is converted to a string before it is compared.
TEST_F(StringOperations, CodepointProperties)
{
    struct Case
    {
        std::u16string character;
        const char* property;
        const char* expected;
    };
    const Case cases[] = {
        {u"A", "Uppercase", "true"},
        {u"a", "white_space", "false"},
        {u"a", "Simple_Uppercase_Mapping", "A"},
        {u"A", "General Category", "Uppercase_Letter"},
        {u"5", "Numeric Value", "5"},
        {u"\U0001F600", "Alphabetic", "false"},
    };
    for (const Case& c : cases) {
        ZtStringRef character = ZtTestString(c.character);
        ZtValueRef value = nullptr;
        ZtStringsEvalCodepointProperty(context, character, ZtSTR(c.property), value);
        ASSERT_EQ(context.GetStatus(), kZtExecStatusNormal) << c.property;
        ZtStringRef text = nullptr;
        ASSERT_TRUE(context.ConvertToString(value, text));
        // Widens the plain ASCII text one char at a time, which would not do for other characters.
        EXPECT_EQ(ZtTestUnits(text), std::u16string(c.expected, c.expected + strlen(c.expected)))
            << c.property;
        ZtValueRelease(text);
        ZtValueRelease(value);
        ZtValueRelease(character);
    }
    ZtValueRef value = nullptr;
    // The subject must be a single code point. This is a separate error from an unknown property
    // name, which the last call checks.
    ZtStringsEvalCodepointProperty(context, ZtSTR("ab"), ZtSTR("Alphabetic"), value);
    EXPECT_EQ(ZtTestLastErrorCode(), 840u);
    context.SetStatus(kZtExecStatusNormal);
    ZtStringsEvalCodepointProperty(context, ZtSTR("a"), ZtSTR("Sparkliness"), value);
    EXPECT_EQ(ZtTestLastErrorCode(), 841u);
}

// The text has five code units but three characters: the accented e, the surrogate pair and the x.
TEST_F(StringOperations, LengthCountsCharacters)
{
    ZtStringRef text = ZtTestString(u"e\u0301\U0001F600x");
    uint32_t length = 0;
    ZtStringsEvalLength(context, text, length);
    EXPECT_EQ(length, 3u);
    ZtValueRelease(text);
}

TEST_F(StringOperations, ConcatenationForms)
{
    ZtStringRef result = nullptr;
    ZtStringsEvalConcatenateWithSpace(context, ZtSTR("a"), ZtSTR("b"), result);
    EXPECT_EQ(ZtTestUnits(result), u"a b");
    ZtValueRelease(result);
    ZtStringsEvalConcatenateWithComma(context, ZtSTR("a"), ZtSTR("b"), result);
    EXPECT_EQ(ZtTestUnits(result), u"a,b");
    ZtValueRelease(result);
    ZtDataRef a = ZtTestData("a"), b = ZtTestData("b"), joined = nullptr;
    ZtStringsEvalConcatenateData(context, a, b, joined);
    EXPECT_EQ(ZtTestBytes(joined), "ab");
    for (ZtDataRef value : {a, b, joined})
        ZtValueRelease(value);
}

TEST_F(StringOperations, IsAsciiNeedsANonEmptyText)
{
    // Starts as true so that the false for an empty text has to be written by the call.
    bool result = true;
    ZtStringsEvalIsAscii(context, kZtEmptyString, result);
    EXPECT_FALSE(result);
    ZtStringsEvalIsAscii(context, ZtSTR("abc"), result);
    EXPECT_TRUE(result);
    ZtStringRef accented = ZtTestString(u"caf\u00e9");
    ZtStringsEvalIsAscii(context, accented, result);
    EXPECT_FALSE(result);
    ZtStringsEvalIsNotAscii(context, accented, result);
    EXPECT_TRUE(result);
    ZtValueRelease(accented);
}

TEST_F(StringOperations, ReplaceUnderTheComparisonOptions)
{
    // The replacement changes the container in place, so it must be a mutable string. The context
    // keeps its default options, under which x also matches the capital X.
    ZtStringRef container = ZtTestMutableString(u"aXbxc");
    ZtStringsEvalReplace(context, container, ZtSTR("x"), ZtSTR("--"));
    EXPECT_EQ(ZtTestUnits(container), u"a--b--c");
    ZtValueRelease(container);
}

} // namespace

namespace {

TEST_F(StringOperations, AConcatenationWithoutMemoryThrowsOneAndSetsTheAbortFlag)
{
    ZtStringRef left = ZtTestString(u"left \u20ac"), right = ZtTestString(u"right");
    bool failed = false;
    // Lets the first allocation fail, then the second, and so on, until the call makes fewer
    // allocations than n and succeeds. The bound of 100 keeps the loop finite.
    for (uint64_t n = 1; n < 100; ++n) {
        ZtExecErrors.Clear();
        context.SetStatus(kZtExecStatusNormal);
        // Reset in each round, otherwise the flag from the previous round would satisfy the check
        // below.
        g_outOfMemoryAbort = false;
        ZtStringRef result = nullptr;
        // Armed just around the call and switched off right after it, so that the checks
        // themselves can allocate.
        ZtMemoryDebugFailAt(n);
        ZtStringsEvalConcatenate(context, left, right, result);
        ZtMemoryDebugFailAt(0);
        if (context.GetStatus() == kZtExecStatusNormal) {
            EXPECT_EQ(ZtTestUnits(result), u"left \u20acright");
            ZtValueRelease(result);
            break;
        }
        failed = true;
        EXPECT_EQ(ZtTestLastErrorCode(), 1u);
        EXPECT_TRUE(g_outOfMemoryAbort);
        // The low-level error must have been turned into the thrown one and not be left pending
        // for a later call.
        EXPECT_FALSE(ZtErrorIsPending());
    }
    // At least one round must have failed; if the first call had succeeded, none of the checks
    // above would have run.
    EXPECT_TRUE(failed);
    ZtValueRelease(left);
    ZtValueRelease(right);
}

} // namespace
