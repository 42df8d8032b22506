// Tests of collation, case mapping and normalisation of UTF-16 runs.

#include <gtest/gtest.h>

#include <string>

#include "foundation/include/zt_foundation.h"

namespace {

// Feeds literal UTF-16 runs through the foundation's case mapping, normalisation and collation
// calls and compares the results with values written out by hand. Transforms of one shared
// signature go through a table loop, which checks the returned units, their count and the
// terminator. The collation tests turn string options into flags, then compare directly, through a
// collator or by sort key. Buffers and sort keys that a call hands back are freed with
// ZtMemoryDeallocate, while collators go to ZtUnicodeDestroyCollator.
typedef bool (*Transform)(const ZtChar* chars, uint32_t count, ZtChar*& r_units, uint32_t& r_count);

// The case mappings take one argument more than Transform allows, so this wrapper and the two
// below pass null for it.
bool Lower(const ZtChar* chars, uint32_t count, ZtChar*& r_units, uint32_t& r_count)
{
    return ZtUnicodeLowercase(nullptr, chars, count, r_units, r_count);
}

bool Upper(const ZtChar* chars, uint32_t count, ZtChar*& r_units, uint32_t& r_count)
{
    return ZtUnicodeUppercase(nullptr, chars, count, r_units, r_count);
}

bool Title(const ZtChar* chars, uint32_t count, ZtChar*& r_units, uint32_t& r_count)
{
    return ZtUnicodeTitlecase(nullptr, chars, count, r_units, r_count);
}

struct TransformCase
{
    const char* name;
    Transform transform;
    // Lengths are counted in UTF-16 units, so a surrogate pair such as U+10428 counts as two.
    std::u16string text;
    std::u16string expected;
};

TEST(UnicodeText, CaseMappingAndNormalForms)
{
    // Pairs of rows show where forms differ. U+FB01 has only a compatibility decomposition, so
    // NFKD splits it and NFD leaves it. A capital sigma ending a word lower-cases to U+03C2, not
    // U+03C3. Simple folding maps unit for unit, so sharp s stays single instead of becoming "ss".
    const TransformCase cases[] = {
        {"NFKD ligature", ZtUnicodeNormalizeNFKD, u"\uFB01", u"fi"},
        {"NFD ligature", ZtUnicodeNormalizeNFD, u"\uFB01", u"\uFB01"},
        {"NFC composes", ZtUnicodeNormalizeNFC, u"e\u0301", u"\u00E9"},
        {"NFD decomposes", ZtUnicodeNormalizeNFD, u"\u00E9", u"e\u0301"},
        {"NFKC", ZtUnicodeNormalizeNFKC, u"\u2460x", u"1x"},
        {"NFC Hangul", ZtUnicodeNormalizeNFC, u"\u1100\u1161", u"\uAC00"},
        {"NFC empty", ZtUnicodeNormalizeNFC, u"", u""},
        {"lower", Lower, u"\u0130STANBUL", u"i\u0307stanbul"},
        {"lower final sigma", Lower, u"\u039F\u03A3", u"\u03BF\u03C2"},
        {"upper grows", Upper, u"stra\u00DFe", u"STRASSE"},
        {"upper pair", Upper, u"\U00010428", u"\U00010400"},
        {"title", Title, u"hello wORLD", u"Hello World"},
        {"fold is simple", ZtUnicodeFold, u"Stra\u00DFe \u212A", u"stra\u00DFe k"},
        {"fold pair", ZtUnicodeFold, u"\U00010400", u"\U00010428"},
        {"fold lone surrogate", ZtUnicodeFold, u"A\xD800", u"a\xD800"},
    };
    for (const TransformCase& c : cases) {
        ZtChar* units = nullptr;
        // Starts at a wrong value so that a transform which forgets to set the count is caught,
        // above all in the empty row, where 0 is expected.
        uint32_t count = 99;
        ASSERT_TRUE(c.transform(c.text.data(), uint32_t(c.text.size()), units, count)) << c.name;
        EXPECT_EQ(std::u16string(units, count), c.expected) << c.name;
        // Reads one unit past the count, so even an empty result must come with a real buffer.
        EXPECT_EQ(units[count], 0) << c.name << ": the buffer is terminated";
        ZtMemoryDeallocate(units);
    }
}

TEST(UnicodeText, LongTextGrowsItsBuffer)
{
    // Every sharp s upper-cases to two letters, past the first guess at the length.
    std::u16string text(5000, u'\u00DF');
    ZtChar* units;
    uint32_t count;
    ASSERT_TRUE(ZtUnicodeUppercase(nullptr, text.data(), uint32_t(text.size()), units, count));
    // 5000 letters in, two units out for each.
    EXPECT_EQ(count, 10000u);
    EXPECT_EQ(std::u16string(units, count), std::u16string(10000, u'S'));
    ZtMemoryDeallocate(units);
}

TEST(UnicodeText, NormalFormTests)
{
    // The second argument is a length in units: 1 for the composed letter, 2 for e plus its
    // accent.
    EXPECT_TRUE(ZtUnicodeIsNormalizedNFC(u"\u00E9", 1));
    EXPECT_FALSE(ZtUnicodeIsNormalizedNFC(u"e\u0301", 2));
    EXPECT_TRUE(ZtUnicodeIsNormalizedNFD(u"e\u0301", 2));
    EXPECT_FALSE(ZtUnicodeIsNormalizedNFD(u"\u00E9", 1));
    EXPECT_TRUE(ZtUnicodeIsNormalizedNFKC(u"fi", 2));
    EXPECT_FALSE(ZtUnicodeIsNormalizedNFKD(u"\uFB01", 1));
}

struct CollateCase
{
    std::u16string a;
    std::u16string b;
    ZtStringOptions options;
    int32_t expected;
};

TEST(UnicodeText, CollationByOption)
{
    // Asking for normalisation adds 16 to the flags: 15 becomes 31, and 2 becomes 18.
    EXPECT_EQ(ZtUnicodeCollateOptionsFromStringOptions(kZtStringOptionCompareExact), 15u);
    EXPECT_EQ(ZtUnicodeCollateOptionsFromStringOptions(kZtStringOptionCompareNormalized), 31u);
    EXPECT_EQ(ZtUnicodeCollateOptionsFromStringOptions(kZtStringOptionCompareCaseless), 2u);
    EXPECT_EQ(ZtUnicodeCollateOptionsFromStringOptions(kZtStringOptionCompareCaselessNormalized), 18u);
    EXPECT_EQ(ZtUnicodeCollateOptionsFromStringOptions(ZtStringOptions(7)), 18u);

    // "apple" before "Banana" proves that the order is alphabetical, since by code unit B (0x42)
    // would come before a (0x61).
    const CollateCase cases[] = {
        {u"abc", u"ABC", kZtStringOptionCompareCaseless, 0},
        {u"abc", u"ABC", kZtStringOptionCompareExact, -1},
        {u"cote", u"c\u00F4te", kZtStringOptionCompareCaseless, -1}, // secondary strength keeps accents
        {u"e\u0301", u"\u00E9", kZtStringOptionCompareNormalized, 0},
        {u"apple", u"Banana", kZtStringOptionCompareCaseless, -1},
        {u"b", u"a", kZtStringOptionCompareExact, 1},
    };
    for (const CollateCase& c : cases) {
        uint32_t flags = ZtUnicodeCollateOptionsFromStringOptions(c.options);
        EXPECT_EQ(ZtUnicodeCollate(nullptr, flags, c.a.data(), uint32_t(c.a.size()), c.b.data(),
                                   uint32_t(c.b.size())),
                  c.expected)
            << "case " << (&c - cases);
    }

    // Numeric collation orders digits by value.
    ZtUnicodeCollatorRef collator;
    // Digit by digit "file10" would sort before "file9", as 1 is less than 9; by value 10 follows
    // 9, hence the result 1.
    ASSERT_TRUE(ZtUnicodeCreateCollator(nullptr, 3 | kZtUnicodeCollateNumeric, collator));
    EXPECT_EQ(ZtUnicodeCollateWith(collator, u"file10", 6, u"file9", 5), 1);
    ZtUnicodeDestroyCollator(collator);
    // Destroying null must be accepted.
    ZtUnicodeDestroyCollator(nullptr);
}

TEST(UnicodeText, SortKeysOrderLikeTheCollator)
{
    ZtUnicodeCollatorRef collator;
    ASSERT_TRUE(ZtUnicodeCreateCollator(nullptr, 3, collator));
    uint8_t* apple;
    uint32_t apple_count;
    uint8_t* banana;
    uint32_t banana_count;
    ASSERT_TRUE(ZtUnicodeCreateSortKey(collator, u"apple", 5, apple, apple_count));
    // Made without the collator but from the same null and 3, so that the two keys can be
    // compared.
    ASSERT_TRUE(ZtUnicodeCreateSortKeyWithLocale(nullptr, 3, u"Banana", 6, banana, banana_count));
    ASSERT_GT(apple_count, 0u);
    ASSERT_GT(banana_count, 0u);
    // The explicit length keeps any zero bytes, and std::string compares char as unsigned, so
    // bytes from 0x80 up sort after the lower ones.
    std::string a(reinterpret_cast<char*>(apple), apple_count);
    std::string b(reinterpret_cast<char*>(banana), banana_count);
    EXPECT_LT(a, b);
    EXPECT_EQ(ZtUnicodeCollateWith(collator, u"apple", 5, u"Banana", 6), -1);
    ZtMemoryDeallocate(apple);
    ZtMemoryDeallocate(banana);
    ZtUnicodeDestroyCollator(collator);
}

} // namespace
