// Tests of the caseless and normalised paths of strings and names: the same text must compare, hash,
// search and match alike whether it is stored natively or as UTF-16, and names whose texts differ only in
// case or in normal form share one key.

#include <gtest/gtest.h>

#include <string>

#include "foundation/include/zt_foundation.h"

namespace {

// The numeric value of each option doubles as an index into EqualityCase::equal, so the four must
// stay 0 to 3 in this order: exact, normalised, caseless, caseless and normalised.
constexpr ZtStringOptions kExact = kZtStringOptionCompareExact;
constexpr ZtStringOptions kNormalized = kZtStringOptionCompareNormalized;
constexpr ZtStringOptions kCaseless = kZtStringOptionCompareCaseless;
constexpr ZtStringOptions kCaselessNormalized = kZtStringOptionCompareCaselessNormalized;
constexpr ZtStringOptions kAllOptions[] = {kExact, kNormalized, kCaseless, kCaselessNormalized};

// A string of the text; `wide` stores it as UTF-16 even when it has a native form.
class Str
{
public:
    // The pointer from ZtStringGetCharPtr is dropped on purpose: the call is made for what it does
    // to the storage. The check is an EXPECT because a fatal assertion returns a value-less
    // `return`, which a constructor does not allow.
    Str(const std::u16string& text, bool wide = false)
    {
        EXPECT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()), m_string));
        if (wide) ZtStringGetCharPtr(m_string);
    }
    ~Str() { ZtValueRelease(m_string); }
    // The destructor gives up the one reference held here, so a copy would release the same string
    // twice.
    Str(const Str&) = delete;
    Str& operator=(const Str&) = delete;
    // Lends the handle without a new reference; it is good while this object lives, and callers
    // must not release it.
    operator ZtStringRef() const { return m_string; }

private:
    ZtStringRef m_string = nullptr;
};

struct EqualityCase
{
    std::u16string a;
    std::u16string b;
    // Whether they are equal under options 0 to 3.
    bool equal[4];
};

// Each pair is tried in every pairing of storage forms: equal text must compare equal and hash alike.
TEST(StringUnicode, EqualityAndHashAgreeAcrossStorage)
{
    // Folding maps one code point to one code point, so the sharp s does not become "ss" and that
    // pair stays unequal under all four options. Pairs that differ in both case and form, such as
    // the fourth, need both treatments: caseless alone still sees one code point against two.
    const EqualityCase cases[] = {
        {u"abc", u"ABC", {false, false, true, true}},
        {u"abc", u"abc", {true, true, true, true}},
        {u"\u00E9t\u00E9", u"e\u0301te\u0301", {false, true, false, true}},
        {u"\u00C9T\u00C9", u"e\u0301te\u0301", {false, false, false, true}},
        {u"\u00B5", u"\u03BC", {false, false, true, true}}, // micro sign and mu
        {u"\u00B5", u"\u039C", {false, false, true, true}},
        {u"k", u"\u212A", {false, false, true, true}},     // Kelvin sign
        {u"\u00C5", u"\u212B", {false, true, true, true}}, // Angstrom sign: folds and normalises to it
        {u"stra\u00DFe", u"STRASSE", {false, false, false, false}},
        {u"\u4E2D", u"\u4E2D", {true, true, true, true}},
    };
    for (const EqualityCase& c : cases)
        for (bool wide_a : {false, true})
            for (bool wide_b : {false, true}) {
                Str a(c.a, wide_a);
                Str b(c.b, wide_b);
                for (ZtStringOptions options : kAllOptions) {
                    // For the micro sign and mu, option 2 reads the third entry, true, while
                    // option 1 reads the second, false: canonical normalisation leaves the micro
                    // sign alone and folding does not.
                    bool equal = c.equal[options];
                    EXPECT_EQ(ZtStringIsEqualTo(a, b, options), equal)
                        << "case " << (&c - cases) << " option " << options << " wide " << wide_a << wide_b;
                    EXPECT_EQ(ZtStringCompareTo(a, b, options) == 0, equal)
                        << "case " << (&c - cases) << " option " << options << " wide " << wide_a << wide_b;
                    // Hashes are compared for equal strings alone; unequal ones may collide, so
                    // nothing is claimed about them.
                    if (equal) {
                        EXPECT_EQ(ZtStringHash(a, options), ZtStringHash(b, options))
                            << "case " << (&c - cases) << " option " << options << " wide " << wide_a
                            << wide_b;
                    }
                }
            }
}

TEST(StringUnicode, CompareOrdersByCodepoint)
{
    Str lower(u"abc", true);
    Str upper(u"ABC");
    // The result is the difference of the first code points that differ, not just a sign: 'a' is
    // 97 and 'A' is 65, which gives 32. One side is UTF-16 and the other native, so the difference
    // must not depend on storage.
    EXPECT_EQ(ZtStringCompareTo(lower, upper, kExact), 32);
    EXPECT_EQ(ZtStringCompareTo(lower, upper, kCaseless), 0);
}

struct SearchCase
{
    std::u16string text;
    std::u16string needle;
    ZtStringOptions options;
    bool found;
    uint32_t offset;
    uint32_t length;
};

TEST(StringUnicode, SearchSeesThroughCaseAndForm)
{
    // The fourth case misses because normalisation joins the e with its accent, so no bare e is
    // left to find. The third misses because folding alone leaves the accent a separate code
    // point.
    const SearchCase cases[] = {
        {u"caf\u00E9 au lait", u"E\u0301 AU", kCaselessNormalized, true, 3, 4},
        {u"cafe\u0301 au lait", u"\u00E9", kNormalized, true, 3, 2},
        {u"cafe\u0301 au lait", u"\u00E9", kCaseless, false, 0, 0},
        {u"cafe\u0301 au lait", u"e", kNormalized, false, 0, 0},
        {u"Hello World", u"world", kCaseless, true, 6, 5},
        {u"Hello World", u"world", kExact, false, 0, 0},
        {u"the \u212Aelvin", u"kelvin", kCaseless, true, 4, 6},
    };
    for (const SearchCase& c : cases)
        for (bool wide_text : {false, true})
            for (bool wide_needle : {false, true}) {
                Str text(c.text, wide_text);
                Str needle(c.needle, wide_needle);
                // Starts at values that no case expects, so an output left unwritten on a hit
                // shows up as a mismatch.
                ZtRange found{99, 99};
                EXPECT_EQ(ZtStringFind(text, ZtRange{0, UINT32_MAX}, needle, c.options, &found), c.found)
                    << "case " << (&c - cases) << " wide " << wide_text << wide_needle;
                uint32_t offset = 99;
                EXPECT_EQ(ZtStringFirstIndexOf(text, needle, 0, c.options, offset), c.found)
                    << "case " << (&c - cases);
                EXPECT_EQ(ZtStringContains(text, needle, c.options), c.found) << "case " << (&c - cases);
                // On a miss the outputs are not looked at, so the zeros in those table rows carry
                // no meaning.
                if (!c.found) continue;
                EXPECT_EQ(found.offset, c.offset) << "case " << (&c - cases);
                EXPECT_EQ(found.length, c.length) << "case " << (&c - cases);
                EXPECT_EQ(offset, c.offset) << "case " << (&c - cases);
            }
}

TEST(StringUnicode, PrefixSuffixAndWildcards)
{
    Str text(u"E\u0301cole Normale");
    Str prefix(u"\u00E9cole");
    Str suffix(u"NORMALE", true);
    uint32_t length = 0;
    EXPECT_TRUE(ZtStringBeginsWith(text, prefix, kCaselessNormalized, &length));
    // The prefix has five units but covers six of the text, because its first letter matches the E
    // and the accent after it. The length tells how much of the text was used.
    EXPECT_EQ(length, 6u);
    EXPECT_FALSE(ZtStringBeginsWith(text, prefix, kCaseless, &length));
    EXPECT_TRUE(ZtStringEndsWith(text, suffix, kCaseless, &length));
    EXPECT_EQ(length, 7u);

    Str pattern(u"\u00E9cole *");
    EXPECT_TRUE(ZtStringWildcardMatch(text, ZtRange{0, UINT32_MAX}, pattern, kCaselessNormalized));
    EXPECT_FALSE(ZtStringWildcardMatch(text, ZtRange{0, UINT32_MAX}, pattern, kNormalized));
    // The question mark takes one delivered code point. Normalised, E and its accent arrive as one
    // and "cole" follows; exact, it takes just the E and the accent then fails against the c.
    Str question(u"?cole*", true);
    EXPECT_TRUE(ZtStringWildcardMatch(text, ZtRange{0, UINT32_MAX}, question, kNormalized));
    EXPECT_FALSE(ZtStringWildcardMatch(text, ZtRange{0, UINT32_MAX}, question, kExact));
}

struct NameSet
{
    std::u16string first;
    std::u16string second;
    bool wide_second;
};

TEST(StringUnicode, NamesThatDifferInCaseOrFormShareOneKey)
{
    const NameSet sets[] = {
        {u"\u00E9t\u00E9", u"e\u0301te\u0301", false},
        {u"\u00C9T\u00C9", u"e\u0301te\u0301", false},
        {u"Apple", u"APPLE", true},
        {u"\u00B5", u"\u039C", false},
        {u"\u0416\u0443\u043A", u"\u0436\u0423\u041A", false},
    };
    for (const NameSet& set : sets) {
        Str first(set.first);
        Str second(set.second, set.wide_second);
        ZtNameRef a, b;
        // The order of creation matters: the name made first becomes the key of the later one,
        // which the checks below rely on.
        ASSERT_TRUE(ZtNameCreate(first, a));
        ASSERT_TRUE(ZtNameCreate(second, b));
        // Sharing a key does not merge the names; each spelling keeps its own handle.
        EXPECT_NE(a, b) << "set " << (&set - sets);
        EXPECT_EQ(ZtNameGetCaselessSearchKey(b), a) << "set " << (&set - sets);
        EXPECT_TRUE(ZtNameIsEqualToCaseless(a, b)) << "set " << (&set - sets);
        // Looking up the second spelling gives the key name `a`, even though `b` exists with
        // exactly that text.
        EXPECT_EQ(ZtNameLookup(second), a) << "set " << (&set - sets);
        // Both names must go before the next round. Sets 0 and 1 are the same word once folded and
        // normalised, so a survivor of set 0 would already hold the key that set 1 expects of its
        // own first name.
        ZtValueRelease(b);
        ZtValueRelease(a);
    }
}

} // namespace
