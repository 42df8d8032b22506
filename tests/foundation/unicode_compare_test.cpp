// Tests of comparison, search, hashing and wildcard matching of native and UTF-16 runs under the
// comparison options.

#include <gtest/gtest.h>

#include <string>

#include "foundation/include/zt_foundation.h"
#include "foundation/unicode_compare.h"

namespace {

// The four options combine two independent choices, folding case and normalising. Exact does
// neither, yet it still compares code points rather than raw storage, so native byte 0x80 equals
// U+20AC under it.
constexpr ZtStringOptions kExact = kZtStringOptionCompareExact;
constexpr ZtStringOptions kNormalized = kZtStringOptionCompareNormalized;
constexpr ZtStringOptions kCaseless = kZtStringOptionCompareCaseless;
constexpr ZtStringOptions kCaselessNormalized = kZtStringOptionCompareCaselessNormalized;

// A run of text: UTF-16 as given, or native bytes taken from the low byte of each unit.
class TextRun
{
public:
    TextRun(std::u16string text, bool native = false) : m_text(std::move(text)), m_native(native)
    {
        for (char16_t unit : m_text)
            m_bytes.push_back(char(unit));
    }
    // The pointer leads into this object's own strings and is worked out on each call, so copying
    // a run into a table stays correct. It is valid only while the run lives. The cast gives both
    // arms of the conditional a common type.
    const void* chars() const { return m_native ? static_cast<const void*>(m_bytes.data()) : m_text.data(); }
    // This counts code units, not characters: U+1F600 counts as 2. It also serves the native form,
    // because the constructor makes exactly one byte from each unit.
    uint32_t count() const { return uint32_t(m_text.size()); }
    bool native() const { return m_native; }

private:
    std::u16string m_text;
    std::string m_bytes;
    bool m_native;
};

// Expands to the three arguments that describe a run in the calls below. The argument is evaluated
// three times, so pass a plain variable or member and nothing with side effects.
#define ZT_RUN(r) (r).chars(), (r).count(), (r).native()

struct CompareCase
{
    TextRun a;
    TextRun b;
    ZtStringOptions options;
    // The exact return value, not just its sign: the difference of the first two code points that
    // differ, or -1 or 1 when one run ends first.
    int32_t expected;
};

TEST(UnicodeCompare, OrdersByCodepointsSeenThroughTheOption)
{
    // Differences are taken after the option has been applied. \xC9 against e plus U+0301 under
    // normalising alone gives 0xC9 - 0xE9 = -32, and folding as well brings it to 0. For the pair,
    // comparing units would give 0xD83D - 0xFFFF, which is negative, while comparing code points
    // gives a positive result.
    const CompareCase cases[] = {
        {TextRun(u"abc"), TextRun(u"ABC"), kCaseless, 0},
        {TextRun(u"abc"), TextRun(u"ABC"), kExact, 32},
        {TextRun(u"abc", true), TextRun(u"ABC"), kCaselessNormalized, 0},
        {TextRun(u"ab"), TextRun(u"abc"), kExact, -1},
        {TextRun(u"abc"), TextRun(u"ab", true), kExact, 1},
        {TextRun(u""), TextRun(u""), kExact, 0},
        {TextRun(u"\xE9", true), TextRun(u"e\u0301"), kNormalized, 0},
        {TextRun(u"\xE9", true), TextRun(u"e\u0301"), kExact, 0xE9 - 'e'},
        {TextRun(u"\xC9", true), TextRun(u"e\u0301"), kCaselessNormalized, 0},
        {TextRun(u"\xC9", true), TextRun(u"e\u0301"), kNormalized, 0xC9 - 0xE9},
        {TextRun(u"k"), TextRun(u"\u212A"), kCaseless, 0},                     // Kelvin sign
        {TextRun(u"\xB5", true), TextRun(u"\u039C"), kCaseless, 0},            // micro sign, capital mu
        {TextRun(u"Stra\u00DFe"), TextRun(u"STRASSE"), kCaseless, 0xDF - 's'}, // simple folding keeps sharp s
        {TextRun(u"\U0001F600"), TextRun(u"\uFFFF"), kExact,
         0x1F600 - 0xFFFF}, // a pair counts as its code point
        {TextRun(u"\x80", true), TextRun(u"\u20AC"), kExact, 0},
    };
    // The loop has to bind by reference: the case number in the message is the distance of c from
    // the start of the array, which a copy would not give.
    for (const CompareCase& c : cases)
        EXPECT_EQ(ZtUnicodeCompare(ZT_RUN(c.a), ZT_RUN(c.b), c.options), c.expected)
            << "case " << (&c - cases);
}

struct AffixCase
{
    TextRun a;
    TextRun b;
    ZtStringOptions options;
    // Each side has its own length because equal text can take a different number of units in each
    // run. With normalising, e plus U+0301 uses two units where the native \xE9 uses one, hence 9
    // against 7 for the whole text.
    uint32_t prefix_a, prefix_b;
    uint32_t suffix_a, suffix_b;
};

TEST(UnicodeCompare, SharedPrefixAndSuffixLengths)
{
    // In banana and bandana the prefix stops after "ban", where a meets d, and the suffix stops
    // after "ana", where n meets d. In the row with the decomposed letter under the exact option,
    // nothing is shared at the front but "tude" is shared at the back.
    const AffixCase cases[] = {
        {TextRun(u"banana"), TextRun(u"bandana"), kExact, 3, 3, 3, 3},
        {TextRun(u"Banana"), TextRun(u"bANDANA", true), kCaseless, 3, 3, 3, 3},
        {TextRun(u"e\u0301tude e\u0301"), TextRun(u"\xE9tude \xE9", true), kNormalized, 9, 7, 9, 7},
        {TextRun(u"e\u0301tude"), TextRun(u"\xE9tude", true), kExact, 0, 0, 4, 4},
        {TextRun(u"abc"), TextRun(u""), kExact, 0, 0, 0, 0},
        {TextRun(u""), TextRun(u"abc", true), kCaseless, 0, 0, 0, 0},
        {TextRun(u"x\U0001F600y"), TextRun(u"x\U0001F600z"), kExact, 3, 3, 0, 0},
    };
    for (const AffixCase& c : cases) {
        // No case expects 99, so a call that leaves an output unwritten fails, even where the
        // shared length is 0. The suffix call reuses both variables, so the prefix results must be
        // checked before it.
        uint32_t a = 99, b = 99;
        ZtUnicodeSharedPrefix(ZT_RUN(c.a), ZT_RUN(c.b), c.options, a, b);
        EXPECT_EQ(a, c.prefix_a) << "case " << (&c - cases);
        EXPECT_EQ(b, c.prefix_b) << "case " << (&c - cases);
        ZtUnicodeSharedSuffix(ZT_RUN(c.a), ZT_RUN(c.b), c.options, a, b);
        EXPECT_EQ(a, c.suffix_a) << "case " << (&c - cases);
        EXPECT_EQ(b, c.suffix_b) << "case " << (&c - cases);
    }

    // The length reported is that of the matched part of the text, not of the affix: one native
    // byte \xE9 matches the two units e and U+0301, giving 2. An empty affix matches with length
    // 0.
    uint32_t length = 99;
    EXPECT_TRUE(ZtUnicodeBeginsWith(u"abc", 3, false, u"", 0, false, kExact, &length));
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(ZtUnicodeEndsWith(u"cafe\u0301", 5, false, "\xE9", 1, true, kNormalized, &length));
    EXPECT_EQ(length, 2u);
    EXPECT_TRUE(
        ZtUnicodeBeginsWith(u"E\u0301cole", 6, false, u"\u00E9", 1, false, kCaselessNormalized, &length));
    EXPECT_EQ(length, 2u);
    // Normalising alone leaves capital and small letters apart, so this fails where the same call
    // with folding succeeds. It also passes nullptr for the length.
    EXPECT_FALSE(ZtUnicodeBeginsWith(u"E\u0301cole", 6, false, u"\u00E9", 1, false, kNormalized, nullptr));
}

struct FindCase
{
    TextRun text;
    TextRun needle;
    ZtStringOptions options;
    // One flag covers all four search functions, which must agree on whether there is a match. The
    // numbers that follow are compared only when it is true.
    bool found;
    uint32_t offset;
    uint32_t length;
    uint32_t last_offset;
};

TEST(UnicodeCompare, FindFirstAndLast)
{
    // Matches may overlap: "ana" is in "banana" at 1 and at 3, and the last search has to report
    // 3. In the second row, x takes unit 0, the first match units 1 and 2, and the last match
    // starts at unit 5. An empty needle is never found here, unlike the empty prefix above.
    const FindCase cases[] = {
        {TextRun(u"e\u0301"), TextRun(u"\u00E9"), kCaselessNormalized, true, 0, 2, 0},
        {TextRun(u"xE\u0301y e\u0301"), TextRun(u"\xE9", true), kCaselessNormalized, true, 1, 2, 5},
        {TextRun(u"Hello World"), TextRun(u"WORLD"), kCaseless, true, 6, 5, 6},
        {TextRun(u"Hello World", true), TextRun(u"WORLD"), kCaseless, true, 6, 5, 6},
        {TextRun(u"Hello World"), TextRun(u"WORLD"), kExact, false, 0, 0, 0},
        {TextRun(u"banana"), TextRun(u"ana"), kExact, true, 1, 3, 3},
        {TextRun(u"banana"), TextRun(u"ANA", true), kCaseless, true, 1, 3, 3},
        {TextRun(u"e\u0301"), TextRun(u"e"), kNormalized, false, 0, 0, 0}, // e is not in the composed letter
        {TextRun(u"e\u0301"), TextRun(u"e"), kExact, true, 0, 1, 0},
        // A needle ending in a high surrogate does not match the first half of a pair.
        {TextRun(u"a\U0001F600a\xD83D"), TextRun(u"a\xD83D"), kExact, true, 3, 2, 3},
        {TextRun(u"a\U0001F600"), TextRun(u"a\xD83D"), kCaseless, false, 0, 0, 0},
        {TextRun(u"x\U0001F600"), TextRun(u"\U0001F600"), kExact, true, 1, 2, 1},
        // Matches neither begin nor end inside a pair or a composed character.
        {TextRun(u"\U0001F600"), TextRun(u"\xDE00"), kExact, false, 0, 0, 0},
        {TextRun(u"e\u0301"), TextRun(u"\u0301"), kNormalized, false, 0, 0, 0},
        {TextRun(u"e\u0301"), TextRun(u"\u0301"), kExact, true, 1, 1, 1},
        {TextRun(u"abc"), TextRun(u""), kExact, false, 0, 0, 0},
        {TextRun(u""), TextRun(u"a"), kExact, false, 0, 0, 0},
    };
    for (const FindCase& c : cases) {
        ZtRange range{99, 99};
        bool found = ZtUnicodeFind(ZT_RUN(c.text), ZT_RUN(c.needle), c.options, range);
        EXPECT_EQ(found, c.found) << "case " << (&c - cases);
        uint32_t first = 99, last = 99;
        EXPECT_EQ(ZtUnicodeFirstIndexOf(ZT_RUN(c.text), ZT_RUN(c.needle), c.options, first), c.found)
            << "case " << (&c - cases);
        EXPECT_EQ(ZtUnicodeLastIndexOf(ZT_RUN(c.text), ZT_RUN(c.needle), c.options, last), c.found)
            << "case " << (&c - cases);
        EXPECT_EQ(ZtUnicodeContains(ZT_RUN(c.text), ZT_RUN(c.needle), c.options), c.found)
            << "case " << (&c - cases);
        // After a failed search only the return value is checked, so these cases settle nothing
        // about what the outputs then hold.
        if (!c.found) continue;
        EXPECT_EQ(range.offset, c.offset) << "case " << (&c - cases);
        EXPECT_EQ(range.length, c.length) << "case " << (&c - cases);
        EXPECT_EQ(first, c.offset) << "case " << (&c - cases);
        EXPECT_EQ(last, c.last_offset) << "case " << (&c - cases);
    }
}

struct CharCase
{
    std::u16string text;
    ZtCodepoint codepoint;
    ZtStringOptions options;
    int first; // -1: not found
    // The index of the last unit of the match, not of its first. In "cafe" plus U+0301 the letter
    // U+00E9 covers units 3 and 4, so first is 3 and last is 4. The last search for a run differs:
    // it reports where the match starts.
    int last;
};

TEST(UnicodeCompare, IndexOfOneCodepoint)
{
    // A value above 0x10FFFF is simply not found. The code point asked for is folded too: 'B'
    // finds the b at 2 as well as the B at 3.
    const CharCase cases[] = {
        {u"aAbB", 'b', kCaseless, 2, 3},
        {u"aAbB", 'B', kCaseless, 2, 3},
        {u"aAbB", 'b', kExact, 2, 2},
        {u"x\U0001F600y\U0001F600", 0x1F600, kExact, 1, 5}, // the last form reports the pair's last unit
        {u"\u212A", 'k', kCaseless, 0, 0},
        {u"\u212A", 'k', kExact, -1, -1},
        {u"cafe\u0301", 0xE9, kNormalized, 3, 4},
        {u"abc", 0x110000, kExact, -1, -1},
        {u"", 'a', kExact, -1, -1},
    };
    for (const CharCase& c : cases) {
        uint32_t offset = 99;
        bool found =
            ZtUnicodeFirstIndexOfChar(c.text.data(), uint32_t(c.text.size()), c.codepoint, c.options, offset);
        EXPECT_EQ(found, c.first >= 0) << "case " << (&c - cases);
        if (found) {
            EXPECT_EQ(int(offset), c.first) << "case " << (&c - cases);
        }
        found =
            ZtUnicodeLastIndexOfChar(c.text.data(), uint32_t(c.text.size()), c.codepoint, c.options, offset);
        EXPECT_EQ(found, c.last >= 0) << "case " << (&c - cases);
        if (found) {
            EXPECT_EQ(int(offset), c.last) << "case " << (&c - cases);
        }
    }
}

struct WildcardCase
{
    TextRun text;
    TextRun pattern;
    ZtStringOptions options;
    bool matches;
};

TEST(UnicodeWildcard, PatternsStarsAndSets)
{
    // A question mark takes one character as the option sees it, so e plus U+0301 satisfies it
    // only with normalising. In a set, a closing bracket placed first and a hyphen placed last
    // stand for themselves. For "*abd" on "abcabd", the star first takes nothing, fails at c
    // against d, then grows to "abc". The row with a zero unit gives its length explicitly, since
    // the string would otherwise end before the zero.
    const WildcardCase cases[] = {
        {TextRun(u""), TextRun(u"*"), kExact, true},
        {TextRun(u""), TextRun(u"?"), kExact, false},
        {TextRun(u""), TextRun(u""), kExact, true},
        {TextRun(u"a"), TextRun(u""), kExact, false},
        {TextRun(u"aXbYc"), TextRun(u"a*b*c"), kExact, true},
        {TextRun(u"aXbY"), TextRun(u"a*b*c"), kExact, false},
        {TextRun(u"dx"), TextRun(u"[!a-c]x"), kExact, true},
        {TextRun(u"bx"), TextRun(u"[!a-c]x"), kExact, false},
        {TextRun(u"]"), TextRun(u"[]]"), kExact, true},
        {TextRun(u"-"), TextRun(u"[a-]"), kExact, true},
        {TextRun(u"b"), TextRun(u"[a-c"), kExact, false}, // the pattern ends inside the set
        {TextRun(u"abc"), TextRun(u"a[bB]?"), kExact, true},
        {TextRun(u"ABC"), TextRun(u"a*", true), kCaseless, true},
        {TextRun(u"ABC", true), TextRun(u"a*"), kExact, false},
        {TextRun(u"Q"), TextRun(u"[a-z]"), kCaseless, true},
        {TextRun(u"cafe\u0301"), TextRun(u"caf?"), kNormalized, true},
        {TextRun(u"cafe\u0301"), TextRun(u"caf?"), kExact, false},
        {TextRun(u"CAFE\u0301"), TextRun(u"caf\xE9", true), kCaselessNormalized, true},
        {TextRun(u"x\U0001F600y"), TextRun(u"x?y"), kExact, true},
        {TextRun(u"abcabd"), TextRun(u"*abd"), kExact, true},
        {TextRun(u"mississippi"), TextRun(u"m*iss*ppi"), kExact, true},
        {TextRun(u"mississippi"), TextRun(u"m*iss*ppx"), kExact, false},
        // The end of the pattern matches only the end of the text, whatever the text holds there.
        {TextRun(u"a\uFFFF"), TextRun(u"a"), kExact, false},
        {TextRun(std::u16string(u"a\0", 2), true), TextRun(u"a", true), kExact, false},
    };
    for (const WildcardCase& c : cases)
        EXPECT_EQ(ZtUnicodeWildcardMatch(ZT_RUN(c.text), ZT_RUN(c.pattern), c.options), c.matches)
            << "case " << (&c - cases);
}

TEST(UnicodeWildcard, ManyStarsStayLinear)
{
    // Retrying every star at every position would take ages here; one remembered star does not.
    std::u16string text(3000, u'a');
    // The pattern grows to 82 units. Its first 40 stars are easily met by the letters a, but the
    // closing b is nowhere in the text, so the matcher must rule out every placement before it can
    // answer false.
    std::u16string pattern;
    for (int i = 0; i < 40; i++)
        pattern += u"*a";
    pattern += u"*b";
    // Both the plain comparison and the one that folds and normalises have to cope. No time is
    // asserted, so a matcher that backtracks too much shows up as a test that hardly ends.
    for (ZtStringOptions options : {kExact, kCaselessNormalized})
        EXPECT_FALSE(ZtUnicodeWildcardMatch(text.data(), uint32_t(text.size()), false, pattern.data(),
                                            uint32_t(pattern.size()), false, options));
}

TEST(UnicodeHash, EqualTextHashesAlike)
{
    // Text that compares equal under an option must hash alike under it, or hashed lookups would
    // miss it. The lengths differ, 6 units against 5, so the hash has to run over the folded and
    // normalised form and not over the stored units.
    const std::u16string decomposed = u"E\u0301cole";
    const std::u16string composed = u"\u00E9cole";
    EXPECT_EQ(ZtUnicodeHash(decomposed.data(), 6, kCaselessNormalized),
              ZtUnicodeHash(composed.data(), 5, kCaselessNormalized));
    EXPECT_NE(ZtUnicodeHash(decomposed.data(), 6, kCaseless), ZtUnicodeHash(composed.data(), 5, kCaseless));
    EXPECT_EQ(ZtUnicodeHash(u"ABC", 3, kCaseless), ZtUnicodeHash(u"abc", 3, kCaseless));
    // Different text may share a hash in general. These inequalities hold for these particular
    // inputs and show that the option reaches the hash.
    EXPECT_NE(ZtUnicodeHash(u"ABC", 3, kExact), ZtUnicodeHash(u"abc", 3, kExact));
    // FNV-1a over the units, low byte first.
    EXPECT_EQ(ZtUnicodeHash(u"", 0, kExact), 0x811C9DC5u);
}

struct CantEqualCase
{
    std::u16string text;
    ZtStringOptions options;
    // True means that no native text can equal this one under the option. False promises only that
    // some native text could.
    bool cant;
};

TEST(UnicodeCompare, WhichTextCanEqualNativeText)
{
    // One character without a native counterpart decides for the whole text, as in "ab" followed
    // by U+4E2D. The option changes what counts as a counterpart: U+0301 alone has none, but after
    // e it normalises into a native letter. The Kelvin sign qualifies only once it is folded.
    const CantEqualCase cases[] = {
        {u"abc\u20AC", kExact, false},
        {u"ab\u4E2D", kExact, true},
        {u"e\u0301", kExact, true},
        {u"e\u0301", kCaseless, true},
        {u"e\u0301", kNormalized, false},
        {u"e\u0301", kCaselessNormalized, false},
        {u"\u212A", kExact, true},
        {u"\u212A", kCaseless, false}, // folds to k
        {u"\u039C", kCaseless, false}, // folds to the micro sign's folding
        {u"\u039C", kNormalized, true},
        {u"\u212B", kNormalized, false}, // normalises to a native letter
        {u"\u4E2D", kCaselessNormalized, true},
        {u"\U0001F600", kNormalized, true},
    };
    for (const CantEqualCase& c : cases)
        EXPECT_EQ(ZtUnicodeTextCantEqualNative(c.text.data(), uint32_t(c.text.size()), c.options), c.cant)
            << "case " << (&c - cases);
}

} // namespace
