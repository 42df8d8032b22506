// Tests of bidirectional embedding levels: explicit embeddings, overrides and isolates, the weak,
// neutral and implicit rules, and the first strong direction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/include/zt_foundation.h"

namespace {

// The first four marks open an embedding or an override, which kPDF closes; the isolate initiators
// on the next line are closed by kPDI instead. The two closers are not interchangeable.
constexpr char16_t kLRE = 0x202A, kRLE = 0x202B, kPDF = 0x202C, kLRO = 0x202D, kRLO = 0x202E;
constexpr char16_t kLRI = 0x2066, kRLI = 0x2067, kFSI = 0x2068, kPDI = 0x2069;
constexpr char16_t kAlef = 0x05D0;       // Hebrew letter, R
constexpr char16_t kArabicAlef = 0x0627; // AL
constexpr char16_t kArabicOne = 0x0661;  // Arabic-Indic digit, AN

// Builds the text either directly from its units or by appending to an empty mutable string and
// then asking for its char pointer. The caller owns the returned reference and must release it
// with ZtValueRelease.
ZtStringRef Make(const std::u16string& text, bool wide)
{
    ZtStringRef string = nullptr;
    if (!wide) {
        EXPECT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()), string));
        return string;
    }
    EXPECT_TRUE(ZtStringCreateMutable(0, string));
    EXPECT_TRUE(ZtStringAppendChars(string, text.data(), uint32_t(text.size())));
    EXPECT_NE(ZtStringGetCharPtr(string), nullptr);
    return string;
}

// Returns one level for each UTF-16 unit, copied into a vector so that the resolver's array and
// the string can both be released here. If resolving fails and leaves the outputs alone, the
// result is an empty vector.
std::vector<int> Levels(const std::u16string& text, int32_t paragraph_level, bool wide = false)
{
    ZtStringRef string = Make(text, wide);
    uint8_t* levels = nullptr;
    uint32_t count = 0;
    EXPECT_TRUE(ZtBidiResolveLevels(string, paragraph_level, levels, count));
    std::vector<int> result(levels, levels + count);
    ZtMemoryDeallocate(levels);
    ZtValueRelease(string);
    return result;
}

TEST(BidiTest, ResolvesLevels)
{
    struct Case
    {
        std::u16string text;
        // -1 takes the level from the text, as two alefs giving 1 show; 0 and 1 impose it.
        int32_t paragraph_level;
        std::vector<int> levels;
    };
    // An embedding mark carries the level it opens, while an isolate initiator keeps the level
    // around it. With FSI LRI alef PDI a PDI at level 0, FSI passes over the inner isolate, finds
    // the a and opens level 2; the LRI sits at 2 and opens 4, where the right-to-left alef rises
    // to 5. A surrogate pair yields two equal levels.
    const Case kCases[] = {
        {u"abc", -1, {0, 0, 0}},
        {std::u16string{kAlef, kAlef}, -1, {1, 1}},
        // Digits after an Arabic letter become Arabic numbers, two levels above the paragraph.
        {kArabicAlef + std::u16string(u"12"), -1, {1, 2, 2}},
        {kArabicAlef + std::u16string(u" 1,2"), -1, {1, 1, 2, 2, 2}},
        {kAlef + std::u16string(u" 12"), -1, {1, 1, 2, 2}},
        {u"1,2", 0, {0, 0, 0}},
        {std::u16string(u"a ") + kArabicOne + kArabicOne + u" b", 0, {0, 0, 2, 2, 0, 0}},
        {std::u16string{kArabicOne, kArabicOne}, 1, {2, 2}},
        // A terminator takes the number's class, which W7 then makes left to right.
        {u"$5", 0, {0, 0}},
        {u"$5", 1, {2, 2}},
        {kAlef + std::u16string(u"$a"), 0, {1, 0, 0}},
        // A non-spacing mark takes the class before it.
        {std::u16string{kAlef, 0x0301}, -1, {1, 1}},
        {std::u16string{kRLE} + u"a" + kPDF + kAlef, 1, {3, 4, 1, 1}},
        {std::u16string{kLRE} + kAlef + kPDF, 0, {2, 3, 0}},
        {std::u16string{kLRO} + kAlef + kAlef + kPDF, 0, {2, 2, 2, 0}},
        {std::u16string{kRLO} + u"ab" + kPDF + u"c", 0, {1, 1, 1, 0, 0}},
        {std::u16string(u"a") + kPDF + u"b", 0, {0, 0, 0}},
        {std::u16string(u"a") + kPDI + u"b", 0, {0, 0, 0}},
        {std::u16string{kRLI} + u"a" + kPDI + u"b", 0, {0, 2, 0, 0}},
        {std::u16string{kLRI} + kAlef + kPDI, 1, {1, 3, 1}},
        // FSI looks at its own content only, up to its PDI.
        {std::u16string{kFSI} + kAlef + kPDI + u"a", 0, {0, 1, 0, 0}},
        {std::u16string{kFSI} + u"a" + kPDI + kAlef, 0, {0, 2, 0, 1}},
        {std::u16string{kFSI} + kLRI + kAlef + kPDI + u"a" + kPDI, 0, {0, 2, 5, 2, 2, 0}},
        {u"\U00010900", -1, {1, 1}},
        {u"a\nb", 0, {0, 0, 0}},
        {u"", -1, {}},
    };
    for (size_t i = 0; i < std::size(kCases); i++) {
        const Case& c = kCases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        EXPECT_EQ(Levels(c.text, c.paragraph_level), c.levels);
        EXPECT_EQ(Levels(c.text, c.paragraph_level, true), c.levels);
    }
}

TEST(BidiTest, DeepIsolatesOverflowAndUnwindInOrder)
{
    constexpr int kDepth = 130;
    std::u16string text(kDepth, kRLI);
    text.append(kDepth, kPDI);
    // The first 125 initiators push (each one level below the one it opens); the rest overflow at the
    // innermost level, and every PDI gets the level of the initiator it closes.
    std::vector<int> expected(2 * kDepth);
    for (int k = 1; k <= kDepth; k++) {
        // Initiator k opens level 2k-1, so initiator k+1 sits there: 0, 1, 3, 5 and so on. Number
        // 126 reaches 2*126-3 = 249, and the cap holds the later ones at that level.
        int level = k == 1 ? 0 : std::min(2 * k - 3, 249);
        expected[k - 1] = level;
        // Closers mirror openers: the PDI for k = 1 is the last unit, index 259, and the one for k
        // = 130 is the first PDI, index 130.
        expected[2 * kDepth - k] = level;
    }
    EXPECT_EQ(Levels(text, 0), expected);
}

// Each LRE moves to the next even level, so the 125th, at index 124, reaches 250. The five after
// it raise nothing, and the letter stays at 250 because it is left to right on an even level.
TEST(BidiTest, RepeatedEmbeddingsStopAtTheStackDepth)
{
    std::u16string text(130, kLRE);
    text += u"a";
    std::vector<int> levels = Levels(text, 0);
    EXPECT_EQ(levels[0], 2);
    EXPECT_EQ(levels[124], 250);
    EXPECT_EQ(levels[129], 250);
    EXPECT_EQ(levels[130], 250);
}

TEST(BidiTest, FirstStrongDirection)
{
    struct Case
    {
        std::u16string text;
        uint32_t start;
        uint32_t direction;
    };
    // The answer is 1 for right to left and 0 for left to right or no strong character. Isolated
    // content is passed over: in LRI RLI PDI a PDI alef the first PDI closes only the RLI, so the
    // a is still inside and the alef decides. A start beyond the end gives 0.
    const Case kCases[] = {
        {std::u16string{kRLI, kAlef, kPDI, u'a'}, 0, 0},
        {std::u16string{kRLI, kAlef, kPDI, kAlef}, 0, 1},
        {std::u16string{kLRI, kRLI, kPDI, 'a', kPDI, kAlef}, 0, 1},
        {std::u16string{kPDI, kAlef}, 0, 1},
        {std::u16string(1, kArabicAlef).append(u"a"), 0, 1},
        {std::u16string(u"a").append(1, kAlef), 1, 1},
        {u"123 ,", 0, 0},
        {u"\U00010900", 0, 1},
        {u"", 0, 0},
        {u"abc", 9, 0},
    };
    for (const Case& c : kCases) {
        for (bool wide : {false, true}) {
            ZtStringRef string = Make(c.text, wide);
            EXPECT_EQ(ZtBidiFirstStrongDirection(string, c.start), c.direction);
            ZtValueRelease(string);
        }
    }
}

TEST(BidiTest, FailsCleanlyAtEveryAllocation)
{
    ZtStringRef string = Make(kAlef + std::u16string(u" 12 abc"), false);
    // Raising n moves the forced failure one allocation further each round, until a round gets
    // through without meeting it.
    for (uint64_t n = 1;; n++) {
        uint8_t* levels = nullptr;
        // A value the resolver would not produce for this text, so the check below shows that a
        // failure leaves count untouched.
        uint32_t count = 99;
        ZtMemoryDebugFailAt(n);
        bool resolved = ZtBidiResolveLevels(string, -1, levels, count);
        // Turned off at once, so that the checks and the cleanup do not meet the forced failure.
        ZtMemoryDebugFailAt(0);
        if (resolved) {
            EXPECT_EQ(std::vector<int>(levels, levels + count), (std::vector<int>{1, 1, 2, 2, 1, 2, 2, 2}));
            ZtMemoryDeallocate(levels);
            break;
        }
        EXPECT_EQ(levels, nullptr);
        EXPECT_EQ(count, 99u);
        ZtErrorRef error = nullptr;
        // The failure must also leave an error to catch. Taking it here keeps it from being
        // mistaken for the next round's error.
        ASSERT_TRUE(ZtErrorCatch(error));
        ZtValueRelease(error);
        // Bounds the loop: a tenth failing round ends the test.
        ASSERT_LT(n, 10u);
    }
    ZtValueRelease(string);
}

} // namespace
