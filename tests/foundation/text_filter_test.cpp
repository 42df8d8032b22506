// Tests of text filter chains: what each chain delivers, code point by code point, with the offsets
// that marking reports, and the life of chains built on the heap.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/include/zt_foundation.h"
#include "foundation/text_filter.h"

namespace {

constexpr ZtStringOptions kExact = kZtStringOptionCompareExact;
constexpr ZtStringOptions kNormalized = kZtStringOptionCompareNormalized;
constexpr ZtStringOptions kCaseless = kZtStringOptionCompareCaseless;
constexpr ZtStringOptions kCaselessNormalized = kZtStringOptionCompareCaselessNormalized;

// What a reader gave from its current position to its end. `offsets` has one entry more than
// `codepoints`, the last being the count of units read in all.
struct Delivered
{
    std::vector<ZtCodepoint> codepoints;
    // The marked offset of each code point, then that of the end.
    std::vector<uint32_t> offsets;
    ZtCodepoint end_value;
};

// A template so that chains on the stack and filters on the heap go through the same steps. It
// uses the reader up.
template <typename Reader> Delivered ReadAll(Reader& reader)
{
    Delivered delivered;
    while (reader.HasData()) {
        delivered.codepoints.push_back(reader.GetNextCodepoint());
        // Marks before advancing, so the mark belongs to the code point just read; after the
        // advance it would belong to the next one. The marked length runs one past the offset,
        // hence the 1 taken off.
        reader.MarkText();
        delivered.offsets.push_back(reader.GetMarkedLength() - 1);
        reader.AdvanceCursor();
    }
    reader.MarkText();
    delivered.offsets.push_back(reader.GetMarkedLength() - 1);
    // Reading with no data left is allowed and gives an end value that depends on the storage.
    delivered.end_value = reader.GetNextCodepoint();
    return delivered;
}

struct ChainCase
{
    const char* name;
    std::u16string text;
    bool native;
    ZtStringOptions options;
    // Offsets count from the end where reading starts. Backwards, 'a' and a surrogate pair give
    // the pair at 0 and 'a' at 2, with the end at 3.
    bool backwards;
    std::vector<ZtCodepoint> codepoints;
    std::vector<uint32_t> offsets;
};

// Native cases give their bytes as the low bytes of the text.
std::string NativeBytes(const std::u16string& text)
{
    std::string bytes;
    for (char16_t unit : text)
        bytes.push_back(char(unit));
    return bytes;
}

TEST(TextFilterChain, DeliversCodepointsAndOffsets)
{
    const ChainCase cases[] = {
        {"native maps 0x80", u"\x80x", true, kExact, false, {0x20AC, 'x'}, {0, 1, 2}},
        {"native backwards", u"ab", true, kExact, true, {'b', 'a'}, {0, 1, 2}},
        {"native caseless", u"A\xC9", true, kCaseless, false, {'a', 0xE9}, {0, 1, 2}},
        {"native is never normalised", u"e", true, kCaselessNormalized, false, {'e'}, {0, 1}},
        {"pair forwards", u"a\U0001F600b", false, kExact, false, {'a', 0x1F600, 'b'}, {0, 1, 3, 4}},
        {"pair backwards", u"a\U0001F600", false, kExact, true, {0x1F600, 'a'}, {0, 2, 3}},
        {"lone low surrogate",
         u"\xDC00"
         u"a",
         false,
         kExact,
         false,
         {0xDC00, 'a'},
         {0, 1, 2}},
        {"lone high surrogate at the end", u"a\xD800", false, kExact, false, {'a', 0xD800}, {0, 1, 2}},
        {"simple folding",
         u"\u00DF\u0130A\u212A",
         false,
         kCaseless,
         false,
         {0xDF, 0x130, 'a', 'k'},
         {0, 1, 2, 3, 4}},
        {"composes", u"e\u0301x", false, kNormalized, false, {0xE9, 'x'}, {0, 2, 3}},
        {"composes backwards", u"ae\u0301", false, kNormalized, true, {0xE9, 'a'}, {0, 2, 3}},
        {"folds then composes", u"E\u0301", false, kCaselessNormalized, false, {0xE9}, {0, 2}},
        {"reorders and composes", u"a\u0301\u0316", false, kNormalized, false, {0xE1, 0x316}, {0, 1, 3}},
        {"decomposes singletons", u"\u212B", false, kNormalized, false, {0xC5}, {0, 1}},
        {"composes Hangul jamo", u"\u1100\u1161\u11A8", false, kNormalized, false, {0xAC01}, {0, 3}},
        {"empty UTF-16", u"", false, kNormalized, false, {}, {0}},
    };
    for (const ChainCase& c : cases) {
        std::string bytes = NativeBytes(c.text);
        const void* chars = c.native ? static_cast<const void*>(bytes.data()) : c.text.data();
        // The length counts storage units, bytes or UTF-16 units. One number serves both, since
        // each native byte came from one unit of the text.
        ZtTextFilterChain chain(chars, uint32_t(c.text.size()), c.native, c.options, c.backwards);
        Delivered delivered = ReadAll(chain);
        EXPECT_EQ(delivered.codepoints, c.codepoints) << c.name;
        EXPECT_EQ(delivered.offsets, c.offsets) << c.name;
        // 0xFFFF can mark the end of UTF-16 because it is a noncharacter; native chains end with
        // 0.
        EXPECT_EQ(delivered.end_value, c.native ? 0u : 0xFFFFu) << c.name;
    }
}

TEST(TextFilterChain, LongRunsOfMarksLoseNothing)
{
    // 300 marks after one letter exceed a segment; every code point still arrives, once.
    std::u16string text = u"a";
    for (int i = 0; i < 300; i++)
        text += u"\u0301";
    text += u"b";
    for (bool backwards : {false, true}) {
        ZtTextFilterChain chain(text.data(), uint32_t(text.size()), false, kNormalized, backwards);
        Delivered delivered = ReadAll(chain);
        // 302 units give 301 code points: the letter with the first acute, 299 loose acutes and
        // the b. Fatal, because index 300 is read below.
        ASSERT_EQ(delivered.codepoints.size(), 301u) << backwards;
        EXPECT_EQ(delivered.offsets.back(), uint32_t(text.size()));
        size_t acutes = 0;
        for (ZtCodepoint c : delivered.codepoints)
            acutes += c == 0x301;
        // The first acute composes with the letter.
        EXPECT_EQ(acutes, 299u) << backwards;
        // The b is last when read forwards, at index 300, and first when read backwards.
        EXPECT_EQ(delivered.codepoints[backwards ? 0 : 300], ZtCodepoint('b'));
        // Offsets never go back.
        for (size_t i = 1; i < delivered.offsets.size(); i++)
            EXPECT_GE(delivered.offsets[i], delivered.offsets[i - 1]);
    }
}

TEST(TextFilterChain, ACopyReadsOnIndependently)
{
    const std::u16string text = u"e\u0301te\u0301";
    ZtTextFilterChain chain(text.data(), uint32_t(text.size()), false, kCaselessNormalized, false);
    // Passes the first composed letter, two units long, so the copy is taken while the chain
    // stands on the t at offset 2.
    chain.AdvanceCursor();
    ZtTextFilterChain copy(chain);
    chain.AdvanceCursor();
    EXPECT_EQ(copy.GetNextCodepoint(), ZtCodepoint('t'));
    EXPECT_EQ(chain.GetNextCodepoint(), 0xE9u);
    // Assignment must carry the whole position too. `copy` moves from the t to the second letter
    // and stays there while `chain` runs to its end.
    copy = chain;
    chain.AdvanceCursor();
    EXPECT_FALSE(chain.HasData());
    EXPECT_EQ(copy.GetNextCodepoint(), 0xE9u);
    copy.MarkText();
    // The second composed letter starts after two units of the first and one of the t, so its
    // offset is 3.
    EXPECT_EQ(copy.GetMarkedLength() - 1, 3u);
}

TEST(TextFilterHeap, ChainsAreDestroyedFromAnyMember)
{
    const std::u16string text = u"Ab\u0307";
    // Folding and normalising are both asked for, so the result shows both at work: A becomes a,
    // while b and the dot above join into 0x1E03. The returned filter is the one to read from, and
    // destroying it takes the rest along.
    ZtTextFilter* last = ZtTextFilterCreate(text.data(), uint32_t(text.size()), kZtTextFilterStorageUTF16,
                                            kCaselessNormalized, false);
    ASSERT_NE(last, nullptr);
    Delivered delivered = ReadAll(*last);
    EXPECT_EQ(delivered.codepoints, (std::vector<ZtCodepoint>{'a', 0x1E03}));
    ZtTextFilterDestroy(last); // the leak check sees the whole chain go

    ZtTextFilter* native = ZtTextFilterCreate("AB", 2, 1, kCaseless, true);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(ReadAll(*native).codepoints, (std::vector<ZtCodepoint>{'b', 'a'}));
    ZtTextFilterDestroy(native);
    // Destroying null is allowed and does nothing.
    ZtTextFilterDestroy(nullptr);
}

TEST(TextFilterHeap, StringAndDataCreators)
{
    ZtStringRef string;
    const std::u16string text = u"X\u0416e\u0301";
    ASSERT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()), string));
    // The string creator folds but never normalises.
    ZtTextFilter* filter = ZtTextFilterCreateWithString(string, kCaselessNormalized);
    ASSERT_NE(filter, nullptr);
    // The options ask for both treatments, yet e and its accent arrive apart while X and the
    // Cyrillic letter are folded.
    EXPECT_EQ(ReadAll(*filter).codepoints, (std::vector<ZtCodepoint>{'x', 0x436, 'e', 0x301}));
    ZtTextFilterDestroy(filter);
    ZtValueRelease(string);

    ZtDataRef data;
    // Data is measured in bytes, so the four units of text are 8 bytes long. Unlike the string
    // creator, the data creator does normalise, and without the caseless option the X keeps its
    // case.
    ASSERT_TRUE(ZtDataCreateWithBytes(text.data(), uint32_t(text.size() * sizeof(char16_t)), data));
    filter = ZtTextFilterCreateWithData(data, kZtTextFilterStorageUTF16, kNormalized);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(ReadAll(*filter).codepoints, (std::vector<ZtCodepoint>{'X', 0x416, 0xE9}));
    ZtTextFilterDestroy(filter);
    ZtValueRelease(data);
}

} // namespace
