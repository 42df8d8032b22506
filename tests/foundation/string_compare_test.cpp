// Tests of string comparison, hashing, prefix and suffix tests, search, counting and delimited regions.
// Most cases run over every pairing of storage forms (native or UTF-16 on either side), since the
// native and Unicode paths must agree.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/include/zt_foundation.h"

namespace {

// Checks the read-only string operations by building short strings, running one operation and
// comparing its answer with literal expectations. Str owns a string for one scope and Text reads a
// result back, while the loops over kForms repeat a case with the operands stored natively or as
// UTF-16. Offsets and lengths count UTF-16 units from the start of the text, even when the search
// is limited to a range. A range length that runs past the end is clamped, so UINT32_MAX stands
// for the rest of the text. Out parameters are mostly read after a success; the shared prefix and
// suffix test also reads them after a failure, because the partial length is part of the result.
constexpr ZtStringOptions kExact = kZtStringOptionCompareExact;
constexpr ZtStringOptions kNormalized = kZtStringOptionCompareNormalized;
constexpr ZtStringOptions kCaseless = kZtStringOptionCompareCaseless;
constexpr ZtStringOptions kCaselessNormalized = kZtStringOptionCompareCaselessNormalized;
// Used where a property must hold whatever the option, such as equal hashes for the same text in
// both storage forms.
constexpr ZtStringOptions kAllOptions[] = {kExact, kNormalized, kCaseless, kCaselessNormalized};

// A string of the text; `wide` stores it as UTF-16 even when it has a native form.
class Str
{
public:
    // Creation picks the native form when the units allow it. Asking for the UTF-16 pointer then
    // moves the string to UTF-16 storage, so that call is made for its side effect and the pointer
    // is dropped.
    Str(const std::u16string& text, bool wide = false)
    {
        // EXPECT rather than ASSERT: a fatal assertion expands to a return statement that
        // GoogleTest does not support in constructors.
        EXPECT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()), m_string));
        if (wide) ZtStringGetCharPtr(m_string);
    }
    ~Str() { ZtValueRelease(m_string); }
    // A copy would release the same reference a second time in its destructor, so copying is ruled
    // out.
    Str(const Str&) = delete;
    Str& operator=(const Str&) = delete;
    // Lends the reference without adding one. The Str must outlive each use of what it returns.
    operator ZtStringRef() const { return m_string; }

private:
    ZtStringRef m_string = nullptr;
};

// The buffer is sized from the length first, and the open-ended range then relies on clamping to
// fill exactly that many units.
std::u16string Text(ZtStringRef string)
{
    std::u16string text(ZtStringGetLength(string), u'\0');
    ZtStringGetChars(string, ZtRange{0, UINT32_MAX}, text.data());
    return text;
}

// The four pairings of storage forms.
constexpr bool kForms[4][2] = {{false, false}, {false, true}, {true, false}, {true, true}};

// Reduces a comparison result to its direction, since the tables fix the order and not the size of
// the difference.
int Sign(int32_t value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

TEST(StringCompareTest, EqualityAndOrder)
{
    struct Case
    {
        std::u16string a;
        std::u16string b;
        ZtStringOptions options;
        bool equal;
        int order;
    };
    // Order follows the unit values: 'A' (0x41) sorts before 'a' (0x61) unless case is folded, ','
    // (0x2C) before '.' (0x2E), and a proper prefix before the longer text. Caseless comparison
    // works unit by unit and does not expand: sharp s stays 0xDF, which is above the 's' (0x73)
    // that "SS" folds to, hence order 1 and not equality.
    const Case kCases[] = {
        {u"abc", u"abc", kExact, true, 0},
        {u"ABC", u"abc", kExact, false, -1},
        {u"ABC", u"abc", kNormalized, false, -1},
        {u"ABC", u"abc", kCaseless, true, 0},
        {u"ABC", u"abc", kCaselessNormalized, true, 0},
        {u"ab", u"abc", kExact, false, -1},
        {u"abd", u"abc", kCaseless, false, 1},
        {u"", u"", kExact, true, 0},
        {u"", u"a", kExact, false, -1},
        {u"\u00C9t\u00E9", u"\u00E9T\u00C9", kCaseless, true, 0},
        {u"\u0160", u"\u0161", kCaseless, true, 0}, // 0x8A folds to 0x9A
        {u"\u00DF", u"SS", kCaseless, false, 1},
        {u"a,b", u"a.b", kCaseless, false, -1},
    };
    for (const Case& c : kCases) {
        for (const auto& form : kForms) {
            Str a(c.a, form[0]);
            Str b(c.b, form[1]);
            // The label narrows units to bytes, which is good enough for failure output and has no
            // part in the check.
            EXPECT_EQ(ZtStringIsEqualTo(a, b, c.options), c.equal)
                << std::string(c.a.begin(), c.a.end()) << " " << form[0] << form[1] << " " << c.options;
            EXPECT_EQ(Sign(ZtStringCompareTo(a, b, c.options)), c.order)
                << std::string(c.a.begin(), c.a.end()) << " " << form[0] << form[1] << " " << c.options;
            // Equal strings must have equal hashes under the same option. Nothing is asked of
            // unequal ones, since they may collide.
            if (c.equal) {
                EXPECT_EQ(ZtStringHash(a, c.options), ZtStringHash(b, c.options));
            }
        }
    }
    Str ab(u"ab");
    Str abc(u"abc");
    // Pins the raw result without Sign: "ab" against "abc" must give exactly -1.
    EXPECT_EQ(ZtStringCompareTo(ab, abc, kExact), -1);
}

// The same three letters in two storage forms must be indistinguishable to comparison and hashing.
TEST(StringCompareTest, NativeAndUtf16TextAreEqualUnderEveryOption)
{
    Str native(u"abc");
    Str wide(u"abc", true);
    // Fatal checks, because the comparisons below would prove nothing if both strings had the same
    // storage.
    ASSERT_TRUE(ZtStringIsNative(native));
    ASSERT_FALSE(ZtStringIsNative(wide));
    for (ZtStringOptions options : kAllOptions) {
        EXPECT_TRUE(ZtStringIsEqualTo(native, wide, options));
        EXPECT_EQ(ZtStringHash(native, options), ZtStringHash(wide, options));
    }
    Str upper(u"ABC", true);
    EXPECT_EQ(ZtStringHash(native, kCaseless), ZtStringHash(upper, kCaseless));
    // Different hashes are not guaranteed for different texts in general; this holds for these two
    // fixed inputs.
    EXPECT_NE(ZtStringHash(native, kExact), ZtStringHash(upper, kExact));
    // The empty text hashes to the FNV offset basis.
    EXPECT_EQ(ZtStringHash(kZtEmptyString, kExact), 0x811C9DC5u);
}

// Native text is hashed several bytes a turn: every length and every position of a unit beyond one
// byte (the euro sign) must hash as the same text in UTF-16 does.
TEST(StringCompareTest, NativeHashesMatchUtf16AtEveryLengthAndPosition)
{
    // Lengths 1 to 9 cover both short remainders and texts longer than eight bytes.
    for (uint32_t length = 1; length <= 9; length++) {
        for (uint32_t wide_at = 0; wide_at <= length; wide_at++) {
            std::u16string text;
            for (uint32_t i = 0; i < length; i++)
                text += i == wide_at ? u'\u20AC' : char16_t(u'a' + i);
            Str native(text);
            Str wide(text, true);
            // The euro sign has a native byte (0x80) although its code unit is above 0xFF, so the
            // text must still be native here. If it were not, the loop below would compare UTF-16
            // with UTF-16.
            ASSERT_TRUE(ZtStringIsNative(native));
            SCOPED_TRACE(testing::Message() << length << " " << wide_at);
            for (ZtStringOptions options : kAllOptions)
                EXPECT_EQ(ZtStringHash(native, options), ZtStringHash(wide, options));
        }
    }
}

// Omega has no native form. A conversion that put a question mark in its place would make it equal
// to the "?" string, so the two are compared directly.
TEST(StringCompareTest, UnicodeTextThatCannotBeNative)
{
    Str omega(u"\u03A9");
    Str question(u"?");
    EXPECT_TRUE(ZtStringCantBeEqualToNative(omega, kExact));
    EXPECT_FALSE(ZtStringCantBeEqualToNative(question, kExact));
    EXPECT_FALSE(ZtStringIsEqualTo(omega, question, kCaseless));
    EXPECT_FALSE(ZtStringIsEqualToCString(omega, "?", kExact));
    Str wide_abc(u"abc", true);
    // The answer depends on the characters and not on the storage: this string is held as UTF-16,
    // yet native text can equal it.
    EXPECT_FALSE(ZtStringCantBeEqualToNative(wide_abc, kExact));
    EXPECT_TRUE(ZtStringIsEqualToCString(wide_abc, "ABC", kCaseless));
    EXPECT_FALSE(ZtStringIsEqualToCString(wide_abc, "ABC", kExact));
    // The length is passed explicitly, so this path does not depend on a terminating zero.
    EXPECT_TRUE(
        ZtStringIsEqualToNativeChars(wide_abc, reinterpret_cast<const ZtNativeChar*>("abc"), 3, kExact));
}

TEST(StringCompareTest, SubstringEquality)
{
    for (const auto& form : kForms) {
        Str text(u"banana", form[0]);
        Str ana(u"ANA", form[1]);
        // Units 1 to 3 of "banana" are "ana", which equals "ANA" when case is ignored.
        EXPECT_TRUE(ZtStringSubstringIsEqualTo(text, ZtRange{1, 3}, ana, kCaseless));
        EXPECT_FALSE(ZtStringSubstringIsEqualTo(text, ZtRange{1, 3}, ana, kExact));
        // From offset 3 just three units are left, so the length 100 is cut to 3 and the range is
        // "ana". From offset 4 it is cut to "na", which fails because it is shorter than the
        // needle.
        EXPECT_TRUE(ZtStringSubstringIsEqualTo(text, ZtRange{3, 100}, ana, kCaseless));
        EXPECT_FALSE(ZtStringSubstringIsEqualTo(text, ZtRange{4, 100}, ana, kCaseless));
        // Both sides are ranges here: {2, 2} gives "na", and {1, 9} of "ANA" is clamped to "NA".
        EXPECT_TRUE(ZtStringSubstringIsEqualToSubstring(text, ZtRange{2, 2}, ana, ZtRange{1, 9}, kCaseless));
    }
}

TEST(StringCompareTest, PrefixesAndSuffixes)
{
    struct Case
    {
        std::u16string text;
        std::u16string affix;
        ZtStringOptions options;
        bool begins;
        bool ends;
    };
    // An empty affix begins and ends a text, an affix longer than the text does neither, and a
    // text is its own prefix and suffix.
    const Case kCases[] = {
        {u"hello", u"he", kExact, true, false},  {u"hello", u"HE", kCaseless, true, false},
        {u"hello", u"HE", kExact, false, false}, {u"hello", u"LLO", kCaseless, false, true},
        {u"hello", u"", kExact, true, true},     {u"he", u"hello", kExact, false, false},
        {u"aXa", u"a", kExact, true, true},      {u"hello", u"hello", kCaseless, true, true},
    };
    for (const Case& c : kCases) {
        for (const auto& form : kForms) {
            Str text(c.text, form[0]);
            Str affix(c.affix, form[1]);
            // 99 matches no affix length in the table, so a call that succeeds without writing the
            // length is noticed.
            uint32_t length = 99;
            EXPECT_EQ(ZtStringBeginsWith(text, affix, c.options, &length), c.begins);
            if (c.begins) {
                EXPECT_EQ(length, c.affix.size());
            }
            // The matched length is optional: null is accepted when the caller does not want it.
            EXPECT_EQ(ZtStringEndsWith(text, affix, c.options, nullptr), c.ends);
            // The affixes are ASCII, so narrowing each unit to a char loses nothing and the C
            // string variants can be held to the same answers.
            std::string narrow(c.affix.begin(), c.affix.end());
            EXPECT_EQ(ZtStringBeginsWithCString(text, narrow.c_str(), c.options), c.begins);
            EXPECT_EQ(ZtStringEndsWithCString(text, narrow.c_str(), c.options), c.ends);
        }
    }
}

TEST(StringCompareTest, SharedPrefixAndSuffix)
{
    for (const auto& form : kForms) {
        Str text(u"xxinterstellar", form[0]);
        Str other(u"INTERNET", form[1]);
        uint32_t length = 0;
        // The result is true when the whole of the other string matched, and the length tells how
        // far the match got either way. "interstellar" and "INTERNET" agree on five letters and
        // part at 's' against 'N', so the answer is false with length 5.
        EXPECT_FALSE(ZtStringSharedPrefix(text, ZtRange{2, 100}, other, kCaseless, length));
        EXPECT_EQ(length, 5u);
        // The failed call still writes the length: 'i' differs from 'I' at once, so the 5 from the
        // call above must become 0.
        EXPECT_FALSE(ZtStringSharedPrefix(text, ZtRange{2, 100}, other, kExact, length));
        EXPECT_EQ(length, 0u);
        Str inter(u"inter", form[1]);
        // The range is exactly "inter", so the whole of the other string is matched and the call
        // succeeds.
        EXPECT_TRUE(ZtStringSharedPrefix(text, ZtRange{2, 5}, inter, kExact, length));
        EXPECT_EQ(length, 5u);
        Str stellar(u"Stellar", form[1]);
        EXPECT_TRUE(ZtStringSharedSuffix(text, ZtRange{0, 100}, stellar, kCaseless, length));
        EXPECT_EQ(length, 7u);
        Str cellar(u"CELLAR", form[1]);
        // Matching runs backwards from the end: "ellar" agrees, then 't' meets 'C', which leaves
        // five units.
        EXPECT_FALSE(ZtStringSharedSuffix(text, ZtRange{0, 100}, cellar, kCaseless, length));
        EXPECT_EQ(length, 5u);
        // The first ten units are "xxinterste", so the suffix is compared at the end of the range
        // and not at the end of the text. 'e' against 'r' fails at once.
        EXPECT_FALSE(ZtStringSharedSuffix(text, ZtRange{0, 10}, stellar, kCaseless, length));
        EXPECT_EQ(length, 0u);
    }
}

TEST(StringCompareTest, Search)
{
    struct Case
    {
        std::u16string text;
        std::u16string needle;
        ZtRange range;
        ZtStringOptions options;
        // When a found flag is false, the offset beside it in the table is a filler and is not
        // compared.
        bool first_found;
        uint32_t first;
        bool last_found;
        uint32_t last;
    };
    const uint32_t all = UINT32_MAX;
    // "ana" stands at 1 and 3 in "banana", so the last match may overlap the first. The range {2,
    // 4} still reports 3, counted from the start of the text. In "abcabc" the range {0, 5} leaves
    // out the 'c' at 5, so first and last are both 2. An empty needle is not found.
    const Case kCases[] = {
        {u"banana", u"ana", {0, all}, kExact, true, 1, true, 3},
        {u"banana", u"ana", {2, 4}, kExact, true, 3, true, 3},
        {u"banana", u"ANA", {0, all}, kCaseless, true, 1, true, 3},
        {u"banana", u"ANA", {0, all}, kExact, false, 0, false, 0},
        {u"abc", u"abc", {0, all}, kExact, true, 0, true, 0},
        {u"abc", u"abcd", {0, all}, kExact, false, 0, false, 0},
        {u"abc", u"", {0, all}, kExact, false, 0, false, 0},
        {u"abcabc", u"c", {0, 5}, kExact, true, 2, true, 2},
        {u"a,b,c", u",", {0, all}, kCaseless, true, 1, true, 3},
        {u"x\u00C9y\u00E9", u"\u00E9", {0, all}, kCaseless, true, 1, true, 3},
        {u"banana", u"na", {9, all}, kExact, false, 0, false, 0},
    };
    for (const Case& c : kCases) {
        for (const auto& form : kForms) {
            Str text(c.text, form[0]);
            Str needle(c.needle, form[1]);
            // The two digits at the end of the label name the storage forms of text and needle,
            // since a failure may affect one pairing alone.
            std::string label = std::string(c.text.begin(), c.text.end()) + "/" +
                                std::string(c.needle.begin(), c.needle.end()) + " " +
                                std::to_string(form[0]) + std::to_string(form[1]);
            // 99 is outside the short texts, so a search that reports success without writing an
            // offset fails the comparison below.
            uint32_t offset = 99;
            EXPECT_EQ(ZtStringFirstIndexOfStringInRange(text, needle, c.range, c.options, offset),
                      c.first_found)
                << label;
            if (c.first_found) {
                EXPECT_EQ(offset, c.first) << label;
            }
            EXPECT_EQ(ZtStringLastIndexOfStringInRange(text, needle, c.range, c.options, offset),
                      c.last_found)
                << label;
            if (c.last_found) {
                EXPECT_EQ(offset, c.last) << label;
            }
            // The contains test and the find call must agree with the first-index search, as they
            // answer the same question.
            EXPECT_EQ(ZtStringSubstringContains(text, c.range, needle, c.options), c.first_found) << label;
            ZtRange found{99, 99};
            EXPECT_EQ(ZtStringFind(text, c.range, needle, c.options, &found), c.first_found) << label;
            if (c.first_found) {
                EXPECT_EQ(found.offset, c.first) << label;
                EXPECT_EQ(found.length, c.needle.size()) << label;
            }
        }
    }
}

TEST(StringCompareTest, SearchFromAndBefore)
{
    for (const auto& form : kForms) {
        Str text(u"abcabc", form[0]);
        Str needle(u"bc", form[1]);
        uint32_t offset = 0;
        // "bc" stands at 1 and 4. Starting at 2 skips the first occurrence, and starting at 5
        // leaves one unit, too few for the needle.
        EXPECT_TRUE(ZtStringFirstIndexOf(text, needle, 2, kExact, offset));
        EXPECT_EQ(offset, 4u);
        EXPECT_FALSE(ZtStringFirstIndexOf(text, needle, 5, kExact, offset));
        // Here the number is an exclusive end for the whole match. The match at 4 would end at 6,
        // beyond 5, so 1 is returned; with a bound of 2 even the match at 1, which ends at 3, does
        // not fit.
        EXPECT_TRUE(ZtStringLastIndexOf(text, needle, 5, kExact, offset));
        EXPECT_EQ(offset, 1u);
        EXPECT_FALSE(ZtStringLastIndexOf(text, needle, 2, kExact, offset));
        EXPECT_TRUE(ZtStringContains(text, needle, kExact));
        EXPECT_FALSE(ZtStringContains(text, kZtEmptyString, kExact));
        // A null needle is accepted and answers false, like the empty one.
        EXPECT_FALSE(ZtStringContains(text, nullptr, kExact));
    }
}

TEST(StringCompareTest, NativeHaystackSkipsUnicodeNeedle)
{
    Str text(u"abc?");
    Str omega(u"\u03A9");
    // Left unset on purpose: the searches that should fail are not followed by a read, and the
    // first read comes after a success.
    uint32_t offset;
    EXPECT_FALSE(ZtStringFirstIndexOf(text, omega, 0, kExact, offset));
    EXPECT_FALSE(ZtStringFind(text, ZtRange{0, UINT32_MAX}, omega, kCaseless, nullptr));
    // Neither the search nor the count may take the '?' in the text for the omega, which native
    // text cannot hold.
    EXPECT_EQ(ZtStringCount(text, ZtRange{0, UINT32_MAX}, omega, kExact), 0u);
    EXPECT_FALSE(ZtStringFirstIndexOfChar(text, 0x03A9, 0, kExact, offset));
    // A code point that needs two units is simply absent from native text.
    EXPECT_FALSE(ZtStringFirstIndexOfChar(text, 0x1F600, 0, kExact, offset));

    Str wide(u"x\u03A9y\u03A9");
    EXPECT_TRUE(ZtStringFirstIndexOf(wide, omega, 0, kExact, offset));
    EXPECT_EQ(offset, 1u);
    // A bound past the end is clamped, so the search starts from the last unit and finds the omega
    // at 3.
    EXPECT_TRUE(ZtStringLastIndexOfChar(wide, 0x03A9, 100, kExact, offset));
    EXPECT_EQ(offset, 3u);
}

TEST(StringCompareTest, CaselessSearchWithLongNeedle)
{
    std::u16string text = u"zz";
    std::u16string needle;
    // Builds a 70-unit needle in capitals, with the same letters in lower case after "zz". The
    // letters repeat every 26 units, so other 'a's stand at 28 and 54, but the 72-unit text is too
    // short for the needle there. Offset 2 is the one place it fits.
    for (int i = 0; i < 70; i++) {
        text += char16_t('a' + i % 26);
        needle += char16_t('A' + i % 26);
    }
    for (const auto& form : kForms) {
        Str haystack(text, form[0]);
        Str sought(needle, form[1]);
        uint32_t offset = 0;
        EXPECT_TRUE(ZtStringFirstIndexOf(haystack, sought, 0, kCaseless, offset));
        EXPECT_EQ(offset, 2u);
        EXPECT_FALSE(ZtStringFirstIndexOf(haystack, sought, 0, kExact, offset));
    }
}

TEST(StringCompareTest, FindOfPunctuationIsExact)
{
    // Below 'A' nothing has case, so the comma is found exactly even under a caseless option.
    for (const auto& form : kForms) {
        // The semicolon at 1 must be passed over, which makes 3 the expected offset.
        Str text(u"a;b,c", form[0]);
        Str comma(u",", form[1]);
        ZtRange found;
        EXPECT_TRUE(ZtStringFind(text, ZtRange{0, UINT32_MAX}, comma, kCaseless, &found));
        EXPECT_EQ(found.offset, 3u);
        EXPECT_EQ(found.length, 1u);
    }
}

TEST(StringCompareTest, Counting)
{
    struct Case
    {
        std::u16string text;
        std::u16string needle;
        ZtStringOptions options;
        uint32_t count;
    };
    // Matches do not overlap: in "aaaaa" they start at 0 and 2, and the last 'a' is left over, so
    // the count is 2. An empty needle counts as 0.
    const Case kCases[] = {
        {u"aaaa", u"aa", kExact, 2}, {u"aaaaa", u"aa", kExact, 2}, {u"AaAa", u"aa", kCaseless, 2},
        {u"AaAa", u"aa", kExact, 0}, {u"abc", u"", kExact, 0},     {u"a,b,,c", u",", kExact, 3},
        {u"xyz", u"xyz", kExact, 1},
    };
    for (const Case& c : kCases)
        for (const auto& form : kForms) {
            Str text(c.text, form[0]);
            Str needle(c.needle, form[1]);
            EXPECT_EQ(ZtStringCount(text, ZtRange{0, UINT32_MAX}, needle, c.options), c.count)
                << std::string(c.text.begin(), c.text.end()) << form[0] << form[1];
        }

    for (bool wide : {false, true}) {
        Str text(u"a,B,b,\u00E9\u00C9", wide);
        EXPECT_EQ(ZtStringCountChar(text, ZtRange{0, UINT32_MAX}, u'b', kCaseless), 2u);
        EXPECT_EQ(ZtStringCountChar(text, ZtRange{0, UINT32_MAX}, u'b', kExact), 1u);
        // The range covers "a,B", so just the first of the three commas is counted.
        EXPECT_EQ(ZtStringCountChar(text, ZtRange{0, 3}, u',', kExact), 1u);
        // The code point 0xC9 must match both accented letters when case is ignored, in native
        // bytes as well as in UTF-16.
        EXPECT_EQ(ZtStringCountChar(text, ZtRange{0, UINT32_MAX}, 0xC9, kCaseless), 2u);
        EXPECT_EQ(ZtStringCountChar(text, ZtRange{0, UINT32_MAX}, 0x1F600, kExact), 0u);
    }
    // A character beyond the basic plane is counted as itself, not by its low 16 bits.
    Str emoji(u"\U0001F600x\uF600\U0001F600");
    // 0x1F600 cut to 16 bits is 0xF600, which stands in the text once. A count of 1 would
    // therefore betray the cut; the right count is 2.
    EXPECT_EQ(ZtStringCountChar(emoji, ZtRange{0, UINT32_MAX}, 0x1F600, kExact), 2u);
}

// Counting agrees with the search: no occurrence starts or ends between the halves of a surrogate pair,
// while a lone surrogate is a character of its own.
TEST(StringCompareTest, CountingNeverSplitsSurrogatePairs)
{
    struct Case
    {
        std::u16string text;
        char16_t unit;
        uint32_t count;
    };
    // U+1F600 is stored as 0xD83D 0xDE00. In the third row the first 0xDE00 stands alone after 'x'
    // and counts, while the second belongs to the pair and does not, which gives 1.
    const Case kCases[] = {
        {u"\U0001F600", 0xDE00, 0},        {u"\U0001F600", 0xD83D, 0},
        {u"x\xDE00\U0001F600", 0xDE00, 1}, {u"\xD83D-\U0001F600", 0xD83D, 1},
        {u"\U0001F600\xDE00", 0xDE00, 1},  {u"\U0001F600\U0001F600", 0xDE00, 0},
    };
    for (const Case& c : kCases)
        for (ZtStringOptions options : kAllOptions) {
            Str text(c.text);
            Str needle(std::u16string(1, c.unit));
            uint32_t found = 0;
            // The find call overwrites the range on success, and the step adds the match length so
            // that the next search starts after it. Without that step the same match would be
            // found for ever.
            for (ZtRange at{0, 0}; ZtStringFind(text, ZtRange{at.offset, UINT32_MAX}, needle, options, &at);
                 at.offset += at.length)
                found++;
            EXPECT_EQ(found, c.count) << int(c.unit) << " " << options;
            EXPECT_EQ(ZtStringCount(text, ZtRange{0, UINT32_MAX}, needle, options), c.count)
                << int(c.unit) << " " << options;
            EXPECT_EQ(ZtStringCountChar(text, ZtRange{0, UINT32_MAX}, c.unit, options), c.count)
                << int(c.unit) << " " << options;
        }
}

TEST(StringCompareTest, CharSearch)
{
    for (bool wide : {false, true}) {
        Str text(u"Hello, World", wide);
        uint32_t offset = 0;
        // Starting at 5 passes the 'o' at 4 and finds the one at 8.
        EXPECT_TRUE(ZtStringFirstIndexOfChar(text, u'o', 5, kExact, offset));
        EXPECT_EQ(offset, 8u);
        EXPECT_TRUE(ZtStringFirstIndexOfChar(text, u'w', 0, kCaseless, offset));
        EXPECT_EQ(offset, 7u);
        EXPECT_FALSE(ZtStringFirstIndexOfChar(text, u'w', 0, kExact, offset));
        // The range {4, 8} covers units 4 to 11, which skips the 'l' at 2 and 3 and reaches the
        // one at 10.
        EXPECT_TRUE(ZtStringFirstIndexOfCharInRange(text, u'l', ZtRange{4, 8}, kExact, offset));
        EXPECT_EQ(offset, 10u);
        // The bound is exclusive: the 'l' at 10 is just outside, so the answer is 3.
        EXPECT_TRUE(ZtStringLastIndexOfChar(text, u'L', 10, kCaseless, offset));
        EXPECT_EQ(offset, 3u);
        EXPECT_TRUE(ZtStringLastIndexOfChar(text, u'd', 1000, kExact, offset));
        EXPECT_EQ(offset, 11u);
    }
}

TEST(StringCompareTest, Divide)
{
    for (bool wide : {false, true}) {
        Str hello(u"hello", wide);
        ZtStringRef before, after;
        // The unit at the index is dropped as the divider: index 2 of "hello" gives "he" and "lo",
        // without the first 'l'. Both parts are references that the caller must release.
        ASSERT_TRUE(ZtStringDivideAtIndex(hello, 2, before, after));
        EXPECT_EQ(Text(before), u"he");
        EXPECT_EQ(Text(after), u"lo");
        ZtValueRelease(before);
        ZtValueRelease(after);

        ASSERT_TRUE(ZtStringDivideAtChar(hello, u'L', kCaseless, before, after));
        EXPECT_EQ(Text(before), u"he");
        EXPECT_EQ(Text(after), u"lo");
        ZtValueRelease(before);
        ZtValueRelease(after);

        // With no match the call still succeeds: the whole text comes first and the second part is
        // the shared empty string itself, compared here by pointer. It is released like any other
        // result.
        ASSERT_TRUE(ZtStringDivideAtChar(hello, u'z', kExact, before, after));
        EXPECT_EQ(Text(before), u"hello");
        EXPECT_EQ(after, kZtEmptyString);
        ZtValueRelease(before);
        ZtValueRelease(after);
    }
}

TEST(StringCompareTest, BreakIntoChunks)
{
    struct Case
    {
        std::u16string text;
        ZtCodepoint delimiter;
        ZtStringOptions options;
        std::vector<ZtRange> chunks;
    };
    // A delimiter closes a chunk, so one at the very end opens no further chunk: "a,b," and "a,b"
    // give the same two. Text without a delimiter is one chunk, and so is the empty text, as {0,
    // 0}. The last row guards against the omega being taken for '?'.
    const Case kCases[] = {
        {u"a,b,", u',', kExact, {{0, 1}, {2, 1}}},
        {u"a,b", u',', kExact, {{0, 1}, {2, 1}}},
        {u"", u',', kExact, {{0, 0}}},
        {u",", u',', kExact, {{0, 0}}},
        {u",,", u',', kExact, {{0, 0}, {1, 0}}},
        {u"abc", u',', kExact, {{0, 3}}},
        {u"xAyaz", u'a', kCaseless, {{0, 1}, {2, 1}, {4, 1}}},
        {u"xAya", u'a', kCaseless, {{0, 1}, {2, 1}}},
        {u"a?\u03A9", u'?', kExact, {{0, 1}, {2, 1}}},
    };
    for (const Case& c : kCases)
        for (bool wide : {false, true}) {
            Str text(c.text, wide);
            ZtRange* ranges = nullptr;
            uint32_t count = 0;
            ASSERT_TRUE(ZtStringBreakIntoChunks(text, c.delimiter, c.options, ranges, count));
            // Fatal, because the loop below uses the returned count to index the expected chunks.
            ASSERT_EQ(count, c.chunks.size()) << std::string(c.text.begin(), c.text.end()) << wide;
            for (uint32_t i = 0; i < count; i++) {
                EXPECT_EQ(ranges[i].offset, c.chunks[i].offset) << i;
                EXPECT_EQ(ranges[i].length, c.chunks[i].length) << i;
            }
            // The array of ranges belongs to the caller and must be freed with this function.
            ZtMemoryDeleteArray(ranges);
        }
}

TEST(StringCompareTest, DelimitedOffset)
{
    for (const auto& form : kForms) {
        Str text(u"one,two,three,four", form[0]);
        Str comma(u",", form[1]);
        Str three(u"THREE", form[1]);
        uint32_t delimiters = 0;
        ZtRange found, before, after;
        // The commas stand at 3, 7 and 13. "three" starts at 8, after two of them, so the
        // delimiter before it is {7, 1} and the one after it is at 13.
        ASSERT_TRUE(ZtStringDelimitedOffset(text, ZtRange{0, UINT32_MAX}, three, comma, 0, kCaseless,
                                            &delimiters, &found, &before, &after));
        EXPECT_EQ(delimiters, 2u);
        EXPECT_EQ(found.offset, 8u);
        EXPECT_EQ(found.length, 5u);
        EXPECT_EQ(before.offset, 7u);
        EXPECT_EQ(before.length, 1u);
        EXPECT_EQ(after.offset, 13u);

        // Skipping delimiters starts the search after them.
        Str o(u"o", form[1]);
        // Two skipped commas move the start to 8, past the 'o's at 0 and 6. The next one is at 15,
        // beyond a third comma, and the count of 3 includes the skipped ones. No comma follows, so
        // the range after is empty at the end of the text, 18.
        ASSERT_TRUE(ZtStringDelimitedOffset(text, ZtRange{0, UINT32_MAX}, o, comma, 2, kExact, &delimiters,
                                            &found, &before, &after));
        EXPECT_EQ(delimiters, 3u);
        EXPECT_EQ(found.offset, 15u);
        EXPECT_EQ(before.offset, 13u);
        EXPECT_EQ(after.offset, 18u);
        EXPECT_EQ(after.length, 0u);

        // The text has three commas, so skipping four fails. The four results may be null.
        EXPECT_FALSE(ZtStringDelimitedOffset(text, ZtRange{0, UINT32_MAX}, o, comma, 4, kExact, nullptr,
                                             nullptr, nullptr, nullptr));
        EXPECT_FALSE(ZtStringDelimitedOffset(text, ZtRange{0, 3}, three, comma, 0, kCaseless, nullptr,
                                             nullptr, nullptr, nullptr));
        EXPECT_FALSE(ZtStringDelimitedOffset(text, ZtRange{0, UINT32_MAX}, kZtEmptyString, comma, 0, kExact,
                                             nullptr, nullptr, nullptr, nullptr));
        // The needle at the very start: the current delimiter is the empty range there.
        Str one(u"one", form[1]);
        ASSERT_TRUE(ZtStringDelimitedOffset(text, ZtRange{0, UINT32_MAX}, one, comma, 0, kExact, &delimiters,
                                            &found, &before, &after));
        EXPECT_EQ(delimiters, 0u);
        EXPECT_EQ(before.offset, 0u);
        EXPECT_EQ(before.length, 0u);
        EXPECT_EQ(after.offset, 3u);
    }
}

TEST(StringCompareTest, ForwardDelimitedRegion)
{
    struct Case
    {
        ZtRange range;
        // How many delimiters to pass before the region starts; 0 starts at the beginning of the
        // range.
        uint32_t first;
        // How many chunks the region spans, with the delimiters between them included: first 1 and
        // chunks 2 select "bb,ccc", which is {2, 6}.
        uint32_t chunks;
        ZtRange region;
    };
    const uint32_t all = UINT32_MAX;
    // "a,bb,ccc,d": delimiters at 1, 4 and 8.
    const Case kCases[] = {
        {{0, all}, 0, 1, {0, 1}}, {{0, all}, 1, 1, {2, 2}},  {{0, all}, 1, 2, {2, 6}},
        {{0, all}, 3, 1, {9, 1}}, {{0, all}, 4, 1, {10, 0}}, {{0, all}, 1, 9, {2, 8}},
        {{0, all}, 1, 0, {0, 0}}, {{2, 5}, 1, 1, {5, 2}},    {{0, all}, 0, 3, {0, 8}},
    };
    // Asking for too much is not an error. Nine chunks from the second run to the end of the text,
    // and a start after four delimiters gives the empty range at 10. Zero chunks give {0, 0}. In
    // the range {2, 5}, which is "bb,cc", the second chunk is cut to "cc".
    for (const Case& c : kCases)
        for (const auto& form : kForms) {
            Str text(u"a,bb,ccc,d", form[0]);
            Str comma(u",", form[1]);
            // Starts out as a range that no row expects, so an empty region has to be written and
            // cannot be left over.
            ZtRange region{99, 99};
            ASSERT_TRUE(
                ZtStringForwardDelimitedRegion(text, c.range, comma, c.first, c.chunks, kExact, region));
            EXPECT_EQ(region.offset, c.region.offset) << c.first << "," << c.chunks;
            EXPECT_EQ(region.length, c.region.length) << c.first << "," << c.chunks;
        }
}

TEST(StringCompareTest, WildcardMatch)
{
    struct Case
    {
        std::u16string text;
        std::u16string pattern;
        ZtStringOptions options;
        bool matches;
    };
    // The pattern must cover the whole text. In a set, '!' negates, a ']' right after the bracket
    // is a member, a '-' before the closing bracket is literal, and an unclosed set does not
    // match. "mississippi" has four 's', so four starred ones match and five do not. The last text
    // is built with its length because a zero inside it must not end the text.
    const Case kCases[] = {
        {u"", u"*", kExact, true},
        {u"", u"?", kExact, false},
        {u"", u"", kExact, true},
        {u"aXbYc", u"a*b*c", kExact, true},
        {u"aXbY", u"a*b*c", kExact, false},
        {u"dx", u"[!a-c]x", kExact, true},
        {u"bx", u"[!a-c]x", kExact, false},
        {u"]", u"[]]", kExact, true},
        {u"b", u"[abc", kExact, false},
        {u"HELLO", u"h*o", kCaseless, true},
        {u"HELLO", u"h*o", kExact, false},
        {u"abc", u"a?c", kExact, true},
        {u"abc", u"ab", kExact, false},
        {u"ab", u"abc", kExact, false},
        {u"a-b", u"a[x-]b", kExact, true},
        {u"Q", u"[a-z]", kCaseless, true},
        {u"mississippi", u"*sip*", kExact, true},
        {u"mississippi", u"m*s*s*s*p*i", kExact, true},
        {u"mississippi", u"m*s*s*s*s*i", kExact, true},
        {u"mississippi", u"m*s*s*s*s*s*i", kExact, false},
        {std::u16string(u"a\0b", 3), u"a", kExact, false},
    };
    for (const Case& c : kCases)
        for (const auto& form : kForms) {
            Str text(c.text, form[0]);
            Str pattern(c.pattern, form[1]);
            EXPECT_EQ(ZtStringWildcardMatch(text, ZtRange{0, UINT32_MAX}, pattern, c.options), c.matches)
                << std::string(c.text.begin(), c.text.end()) << " ~ "
                << std::string(c.pattern.begin(), c.pattern.end());
        }
    Str text(u"xxabcxx");
    Str pattern(u"a?c");
    // The match must fill the range exactly: {2, 3} is "abc", while {2, 4} is "abcx" and leaves an
    // 'x' over.
    EXPECT_TRUE(ZtStringWildcardMatch(text, ZtRange{2, 3}, pattern, kExact));
    EXPECT_FALSE(ZtStringWildcardMatch(text, ZtRange{2, 4}, pattern, kExact));
}

TEST(StringCompareTest, WildcardMatchWithManyStarsStaysQuick)
{
    // Backtracking over every star would take exponential time here.
    std::u16string text(2000, u'a');
    std::u16string pattern;
    // Forty "*a" groups can be placed in the 2000 letters in a vast number of ways, and the final
    // 'b' occurs nowhere, so no early success can cut the search short.
    for (int i = 0; i < 40; i++)
        pattern += u"*a";
    pattern += u"b";
    Str haystack(text);
    Str wildcard(pattern);
    EXPECT_FALSE(ZtStringWildcardMatch(haystack, ZtRange{0, UINT32_MAX}, wildcard, kExact));
}

TEST(StringCompareTest, Direction)
{
    Str latin(u"abc");
    Str hebrew(u"\u05D0\u05D1 abc");
    // The first character with a strong direction decides. Digits and spaces are passed over, so
    // the Hebrew letter settles this text although a Greek one follows; in the next string the
    // omega comes first and the answer is left to right.
    Str neutral(u"123 \u05D0 \u03A9");
    Str greek(u"\u03A9 \u05D0");
    EXPECT_TRUE(ZtStringResolvesLeftToRight(latin));
    EXPECT_FALSE(ZtStringResolvesLeftToRight(hebrew));
    EXPECT_FALSE(ZtStringResolvesLeftToRight(neutral));
    EXPECT_TRUE(ZtStringResolvesLeftToRight(greek));
}

} // namespace
