// Regular expressions, wildcard patterns, and matchText, matchChunk, replaceText and filter.

#include "engine/exec/strings/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/exec_context.h"
#include "tests/engine/exec/exec_test_text.h"

namespace {

// Exercises compiled patterns, their cache and error texts, together with the text functions and
// filters built on them. The fixture empties the global error list and the pattern cache before
// and after each test, so cache counts start from nothing. The matching functions fill arrays of
// strings that the caller must release, which is done by a helper that also turns them into
// comparable text. Positions and lengths are in code units, so a surrogate pair counts as two.
// Wildcard matching on native characters is tested without the fixture.
struct Regex : testing::Test
{
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtRegexFreeCache();
    }
    void TearDown() override
    {
        ZtExecErrors.Clear();
        ZtRegexFreeCache();
    }
    ZtExecContext context;
};

// Releases the strings while copying them, so an array may be passed here once per call that
// filled it. The old pointers stay in the array until the next call overwrites them.
std::vector<std::u16string> Results(ZtStringRef* results, uint32_t count)
{
    std::vector<std::u16string> texts;
    for (uint32_t i = 0; i < count; ++i) {
        texts.push_back(ZtTestUnits(results[i]));
        ZtValueRelease(results[i]);
    }
    return texts;
}

TEST_F(Regex, MatchTextHandsOutGroups)
{
    ZtStringRef results[3] = {};
    bool matched = false;
    ZtStringsEvalMatchText(context, ZtSTR("abc"), ZtSTR("b(x)?(c)"), results, 3, matched);
    EXPECT_TRUE(matched);
    // The first group took no part; the third does not exist.
    EXPECT_EQ(Results(results, 3), (std::vector<std::u16string>{u"", u"c", u""}));

    // A failed match still fills the slots, with empty strings. The caller can read and release
    // them without looking at matched first.
    ZtStringsEvalMatchText(context, ZtSTR("xyz"), ZtSTR("(b)"), results, 1, matched);
    EXPECT_FALSE(matched);
    EXPECT_EQ(Results(results, 1), std::vector<std::u16string>{u""});
}

// The slots checked fit a rule where slot i takes group (i + 1) % 50. Slot 0 takes group 1, slot
// 49 takes group 0, which is the whole match "ab", and slot 50 takes group 1 again. Slot 1 asks
// for a second group that the pattern lacks and is empty.
TEST_F(Regex, TheFiftiethResultIsTheWholeMatch)
{
    std::vector<ZtStringRef> results(51);
    bool matched = false;
    ZtStringsEvalMatchText(context, ZtSTR("xaby"), ZtSTR("(a)b"), results.data(), 51, matched);
    std::vector<std::u16string> texts = Results(results.data(), 51);
    EXPECT_EQ(texts[0], u"a");
    EXPECT_EQ(texts[1], u"");
    EXPECT_EQ(texts[49], u"ab");
    EXPECT_EQ(texts[50], u"a");
}

// Slots are filled in pairs, first and last position of a group. The b of "abc" is both the first
// and the last unit of its group, hence 2 and 2.
TEST_F(Regex, MatchChunkGivesInclusiveOneBasedPositions)
{
    ZtStringRef results[5] = {};
    bool matched = false;
    ZtStringsEvalMatchChunk(context, ZtSTR("abc"), ZtSTR("(b)"), results, 2, matched);
    EXPECT_TRUE(matched);
    EXPECT_EQ(Results(results, 2), (std::vector<std::u16string>{u"2", u"2"}));
    // An odd count leaves the last one empty; a group that took no part gives empty positions.
    ZtStringRef text = ZtTestString(u"a\U0001F600c");
    // The pair sits at units 2 and 3 of the text. The second group takes no part and leaves its
    // two slots empty, and the fifth slot has no partner.
    ZtStringsEvalMatchChunk(context, text, ZtSTR("(\\x{d83d}\\x{de00})(x)?"), results, 5, matched);
    ZtValueRelease(text);
    EXPECT_TRUE(matched);
    EXPECT_EQ(Results(results, 5), (std::vector<std::u16string>{u"2", u"3", u"", u"", u""}));
}

TEST_F(Regex, SurrogatePairsAreTwoUnitsToAPattern)
{
    ZtStringRef text = ZtTestString(u"\U0001F600");
    ZtStringRef results[1] = {};
    bool matched = false;
    ZtStringsEvalMatchText(context, text, ZtSTR("^..$"), results, 1, matched);
    EXPECT_TRUE(matched);
    // Called for the release alone; the texts are not needed.
    Results(results, 1);
    ZtValueRelease(text);
}

// A text, the pattern to look for, what to put in its place, and the whole text expected
// afterwards.
struct ReplaceCase
{
    const char* text;
    const char* pattern;
    const char* replacement;
    std::u16string expected;
};

// With "^a" only the first a is replaced: the search that resumes after it must not take its new
// position for the start of a line. The pattern "b*" matches nothing at position 0, and going on
// from an empty match would never advance.
const ReplaceCase kReplaceCases[] = {
    {"aaa", "^a", "x", u"xaa"},
    {"aaa", "a", "x", u"xxx"},
    // An empty match stops the replacing at once.
    {"aaa", "b*", "x", u"aaa"},
    {"abab", "b", "", u"aa"},
    {"a1b22c", "[0-9]+", "#", u"a#b#c"},
    {"", "a", "x", u""},
};

// Joins the fixture with gtest's parameter interface, so table cases get the same clean cache and
// the same context member as the plain tests.
class ReplaceText : public Regex, public testing::WithParamInterface<ReplaceCase>
{};

TEST_P(ReplaceText, ReplacesEveryMatch)
{
    const ReplaceCase& c = GetParam();
    ZtStringRef result = nullptr;
    ZtStringsEvalReplaceText(context, ZtSTR(c.text), ZtSTR(c.pattern), ZtSTR(c.replacement), result);
    ASSERT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(ZtTestUnits(result), c.expected);
    ZtValueRelease(result);
}

INSTANTIATE_TEST_SUITE_P(Patterns, ReplaceText, testing::ValuesIn(kReplaceCases));

TEST_F(Regex, CompileErrorsThrowWithTheirText)
{
    struct Case
    {
        const char* pattern;
        const char* text;
    };
    // These patterns fail while compiling, so the message alone tells the cases apart; the error
    // code in front is the same for all of them.
    const Case cases[] = {
        {"(a", "unbalanced ()"},
        {"a)", "unbalanced ()"},
        {"[a", "unbalanced []"},
        {"*a", "? * + invalid"},
        {"a{3,1}", "invalid repeat counts in {}"},
        {"[z-a]", "bad range inside []"},
        {"\\", "bad escape sequence"},
        {"(?<", "pattern error"},
        {"[[:nothing:]]", "bad class"},
        {"\\2(a)", "bad back reference"},
    };
    for (const Case& c : cases) {
        // List and status outlast a call, so without this reset a case could pass or fail on what
        // the previous one left.
        ZtExecErrors.Clear();
        context.SetStatus(kZtExecStatusNormal);
        // Left unset on purpose of the case: a pattern that does not compile gives no groups, and
        // the slots are never read.
        ZtStringRef results[1];
        bool matched;
        ZtStringsEvalMatchText(context, ZtSTR(c.pattern), ZtSTR(c.pattern), results, 1, matched);
        EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
        EXPECT_EQ(ZtTestExecErrors(), std::string("301,0,0,") + c.text) << c.pattern;
    }
    ZtExecErrors.Clear();
    ZtStringRef result = nullptr;
    ZtStringsEvalReplaceText(context, ZtSTR("a"), ZtSTR("(a"), ZtSTR("b"), result);
    // A broken pattern in a replacement is reported under a different last code than in matchText.
    EXPECT_EQ(ZtTestLastErrorCode(), 501u);
}

// Formats errors from a code and an optional entry. Codes without a text of their own give a
// general one, and with an entry the offset stored in it is appended.
TEST_F(Regex, FormatError)
{
    ZtStringRef text = nullptr;
    ASSERT_TRUE(ZtRegexFormatError(11, nullptr, text));
    EXPECT_EQ(ZtTestUnits(text), u"unbalanced ()");
    ZtValueRelease(text);
    ASSERT_TRUE(ZtRegexFormatError(18, nullptr, text));
    EXPECT_EQ(ZtTestUnits(text), u"unknown error code");
    ZtValueRelease(text);
    ZtRegexCacheEntry entry{};
    entry.error_offset = 3;
    ASSERT_TRUE(ZtRegexFormatError(3, &entry, text));
    // The offset is left-aligned in six columns, so the 3 is followed by five spaces, which belong
    // to the expected text.
    EXPECT_EQ(ZtTestUnits(text), u"pattern error at offset 3     ");
    ZtValueRelease(text);
}

// The cache holds twenty entries. The first pattern and nineteen more fill it, and the next new
// pattern pushes out the one compiled longest ago, although that one was used just before. The
// match positions stored in an entry serve as a mark: if they survive, it is the same entry.
TEST_F(Regex, TheCacheEvictsByAgeOfCompilation)
{
    ZtStringRef first = ZtSTR("first");
    ZtRegexCacheEntry* entry = ZtRegexCompile(first, true);
    ASSERT_NE(entry, nullptr);
    // Leaves the mark: the match covers units 0 to 5, so the end stored in the first pair is 5.
    ASSERT_TRUE(ZtRegexExecute(entry, first, 0, 5));
    // Nineteen more keep it; a hit on it in between does not make it younger.
    for (int i = 0; i < 19; ++i) {
        ZtStringRef pattern = nullptr;
        ASSERT_TRUE(ZtStringFormat(pattern, "p%d", i));
        ASSERT_NE(ZtRegexCompile(pattern, true), nullptr);
        // The pattern string is given back at once, so a cached entry cannot depend on this
        // reference.
        ZtValueRelease(pattern);
    }
    ZtRegexCacheEntry* hit = ZtRegexCompile(first, true);
    ASSERT_NE(hit, nullptr);
    // Still 5 from the match above, so the lookup returned the existing entry and did not compile
    // again.
    EXPECT_EQ(hit->pairs[0][1], 5);
    ASSERT_NE(ZtRegexCompile(ZtSTR("twentieth"), true), nullptr);
    ZtRegexCacheEntry* again = ZtRegexCompile(first, true);
    ASSERT_NE(again, nullptr);
    // A new entry: no match recorded yet.
    EXPECT_EQ(again->pairs[0][0], -1);
}

TEST_F(Regex, CaselessEntriesCompareTheirPatternsExactly)
{
    // \D and \d differ only in case; each must get its own compiled form.
    ZtRegexCacheEntry* not_digit = ZtRegexCompile(ZtSTR("^\\D$"), false);
    // The second argument asks for case-sensitive matching. With false the subject is matched
    // without regard to case, yet looking up the pattern text itself must still tell case apart.
    ZtRegexCacheEntry* digit = ZtRegexCompile(ZtSTR("^\\d$"), false);
    ASSERT_NE(not_digit, nullptr);
    ASSERT_NE(digit, nullptr);
    EXPECT_NE(not_digit, digit);
    EXPECT_TRUE(ZtRegexExecute(digit, ZtSTR("5"), 0, 1));
    EXPECT_FALSE(ZtRegexExecute(not_digit, ZtSTR("5"), 0, 1));
    // The same pattern text is compiled with both flags and gives opposite answers, so the flag
    // has to be part of what identifies an entry.
    EXPECT_TRUE(ZtRegexExecute(ZtRegexCompile(ZtSTR("^A$"), false), ZtSTR("a"), 0, 1));
    EXPECT_FALSE(ZtRegexExecute(ZtRegexCompile(ZtSTR("^A$"), true), ZtSTR("a"), 0, 1));
}

// The nested repeats can divide a run of forty letters in a huge number of ways, and the final "!"
// makes each of them fail. Matching gives up at a limit. The return value is the same false as for
// an ordinary mismatch, and only the last error text tells the two apart.
TEST_F(Regex, ARunawayMatchFailsAsAFailedMatch)
{
    ZtRegexCacheEntry* entry = ZtRegexCompile(ZtSTR("^(\\w+\\s?)*$"), true);
    ASSERT_NE(entry, nullptr);
    std::string text(40, 'a');
    text += "!";
    ZtStringRef subject = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString(text.c_str(), subject));
    EXPECT_FALSE(ZtRegexExecute(entry, subject, 0, ZtStringGetLength(subject)));
    ZtStringRef error = nullptr;
    ZtRegexGetLastError(error);
    EXPECT_EQ(ZtTestUnits(error), u"internal error");
    ZtValueRelease(error);
    ZtValueRelease(subject);
}

TEST_F(Regex, ExecuteWithMatchesTakesLineFlags)
{
    ZtRegexCacheEntry* entry = ZtRegexCompile(ZtSTR("^a|b$"), true);
    ASSERT_NE(entry, nullptr);
    // A bare array without a terminator, so the length argument alone bounds the subject.
    const ZtChar units[] = {'a', 'b'};
    int32_t pairs[3][2];
    // Zero means a match here. The first pair is the whole match, and pairs beyond the groups of
    // the pattern are set to -1.
    EXPECT_EQ(ZtRegexExecuteWithMatches(entry, units, 2, 3, pairs, 0), 0u);
    EXPECT_EQ(pairs[0][0], 0);
    EXPECT_EQ(pairs[1][0], -1);
    // When the start of the text is not a line start, "^a" cannot match, so the other branch finds
    // the b at position 1. With both flags neither branch can match.
    EXPECT_EQ(ZtRegexExecuteWithMatches(entry, units, 2, 3, pairs, kZtRegexNotLineStart), 0u);
    EXPECT_EQ(pairs[0][0], 1);
    EXPECT_EQ(ZtRegexExecuteWithMatches(entry, units, 2, 1, pairs, kZtRegexNotLineStart | kZtRegexNotLineEnd),
              uint32_t(kZtRegexErrorNoMatch));
}

// One filter call. The regex field picks the evaluator, without keeps the elements that do not
// match, and items splits at commas where lines are the default.
struct FilterCase
{
    bool regex;
    std::u16string text, pattern;
    bool without, items;
    ZtStringOptions options;
    std::u16string expected;
};

// A wildcard must cover the whole element, while a regular expression may match inside it. So "O"
// without regard to case is found in one and two, and with the inverted sense only three stays.
// The last row has a pattern that would not compile, but an empty text gives an empty result with
// no error.
const FilterCase kFilterCases[] = {
    {false, u"a,b,ab", u"a*", false, true, kZtStringOptionCompareCaselessNormalized, u"a,ab"},
    {false, u"a,b,ab", u"a*", true, true, kZtStringOptionCompareCaselessNormalized, u"b"},
    {false, u"Apple\nbanana\navocado", u"a*", false, false, kZtStringOptionCompareCaseless,
     u"Apple\navocado"},
    {false, u"Apple\nbanana\navocado", u"a*", false, false, kZtStringOptionCompareExact, u"avocado"},
    // Bracket sets compare exactly, with ranges and negation.
    {false, u"cat\nCat\nbat", u"[a-c]at", false, false, kZtStringOptionCompareCaseless, u"cat\nbat"},
    {false, u"cat\nCat\nbat", u"[!c]at", false, false, kZtStringOptionCompareExact, u"Cat\nbat"},
    {false, u"x\u0101y\nxy", u"x?y", false, false, kZtStringOptionCompareExact, u"x\u0101y"},
    {false, u"\u0100B\nab", u"\u0101*", false, false, kZtStringOptionCompareCaseless, u"\u0100B"},
    {true, u"one\ntwo\nthree", u"^t", false, false, kZtStringOptionCompareExact, u"two\nthree"},
    {true, u"one\ntwo\nthree", u"O", true, false, kZtStringOptionCompareCaseless, u"three"},
    {true, u"a1,b,c2", u"[0-9]", false, true, kZtStringOptionCompareExact, u"a1,c2"},
    // Under normalised options the element's composed form is matched.
    {true, u"e\u0301\nx", u"^\u00e9$", false, false, kZtStringOptionCompareNormalized, u"e\u0301"},
    {true, u"", u"(", false, false, kZtStringOptionCompareExact, u""},
};

class Filters : public Regex, public testing::WithParamInterface<FilterCase>
{};

TEST_P(Filters, KeepMatchingElements)
{
    const FilterCase& c = GetParam();
    // Set before the call, because the filters take no options argument and read them from the
    // context.
    context.SetStringComparisonType(c.options);
    ZtStringRef text = ZtTestString(c.text), pattern = ZtTestString(c.pattern), result = nullptr;
    if (c.regex)
        ZtStringsEvalFilterRegex(context, text, pattern, c.without, c.items, result);
    else
        ZtStringsEvalFilterWildcard(context, text, pattern, c.without, c.items, result);
    ASSERT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(ZtTestUnits(result), c.expected);
    ZtValueRelease(result);
    ZtValueRelease(text);
    ZtValueRelease(pattern);
}

INSTANTIATE_TEST_SUITE_P(Patterns, Filters, testing::ValuesIn(kFilterCases));

// With elements to test, the pattern does get compiled: the call throws the compile error and
// hands out no result.
TEST_F(Regex, AFilterPatternThatDoesNotCompileThrows)
{
    ZtStringRef result = nullptr;
    ZtStringsEvalFilterRegex(context, ZtSTR("a\nb"), ZtSTR("(a"), false, false, result);
    EXPECT_EQ(ZtTestExecErrors(), "301,0,0,unbalanced ()");
    EXPECT_EQ(result, nullptr);
}

// In "a[]]" the bracket right after the opening one is a member of the set, so the pattern matches
// "a]". A "[" that is never closed stands for itself. The last case ends in a letter the text
// lacks, so a matcher that retried every star would go through a great many splits before failing.
TEST(WildcardNative, MatchesWholeTexts)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        bool caseless, expected;
    };
    const Case cases[] = {
        {"abc", "a*c", false, true},
        {"abc", "a*b", false, false},
        {"", "*", false, true},
        {"abc", "???", false, true},
        {"abc", "??", false, false},
        {"ABC", "abc", true, true},
        {"ABC", "abc", false, false},
        {"a]", "a[]]", false, true},
        {"a[", "a[", false, true},
        {"aXbXc", "*X*X*", false, true},
        {"aaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false, false},
    };
    for (const Case& c : cases) {
        // Lengths are passed explicitly, so an empty text is simply a length of zero.
        EXPECT_EQ(ZtWildcardMatchNative(reinterpret_cast<const ZtNativeChar*>(c.text),
                                        uint32_t(strlen(c.text)),
                                        reinterpret_cast<const ZtNativeChar*>(c.pattern),
                                        uint32_t(strlen(c.pattern)), c.caseless),
                  c.expected)
            << c.text << " " << c.pattern;
    }
}

} // namespace
