// Tests of string index mapping: code points, characters (grapheme clusters), true words and sentences
// against code units, grapheme boundaries and surrogate arithmetic, in both storage forms.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/include/zt_foundation.h"

// Ranges compare and print in assertions (found by argument lookup, so outside the unnamed namespace).
static bool operator==(ZtRange a, ZtRange b)
{
    // Both fields must match, so empty ranges at different places differ: {3, 0} is not {0, 0}.
    // Many cases below rely on this to check where an empty result lies.
    return a.offset == b.offset && a.length == b.length;
}

static std::ostream& operator<<(std::ostream& stream, ZtRange range)
{
    return stream << "{" << range.offset << ", " << range.length << "}";
}

namespace {

// Lone surrogates, which literals cannot spell.
constexpr char16_t kHigh = 0xD835;
// In the order kHigh, kLow the two would form the valid pair for U+1D49C, so the texts below keep
// them apart or reversed.
constexpr char16_t kLow = 0xDC9C;

// The caller must release the string. Its storage form is left to the library, so tests that need
// UTF-16 storage use Wide instead.
ZtStringRef Make(const std::u16string& text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()), string));
    return string;
}

// The same text stored as UTF-16 even when every unit has a native form.
ZtStringRef Wide(const std::u16string& text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateMutable(0, string));
    EXPECT_TRUE(ZtStringAppendChars(string, text.data(), uint32_t(text.size())));
    // A non-null unit pointer shows that the text is held as UTF-16. Without this check a natively
    // stored string would go unnoticed, and the wide cases would only repeat the ones built with
    // Make. It applies to empty text too, which TrueWordMapping passes.
    EXPECT_NE(ZtStringGetCharPtr(string), nullptr);
    return string;
}

// Makes text readable in failure messages: units from 0x20 to 0x7F are copied and the others are
// written in hex, so e, U+0301, x gives "e<0301>x".
std::string Trace(const std::u16string& text)
{
    std::string trace;
    for (char16_t unit : text) {
        // The longest piece is "<", four hex digits and ">", which with the terminator takes seven
        // bytes.
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, unit < 0x80 && unit >= 0x20 ? "%c" : "<%04X>", unit);
        trace += buffer;
    }
    return trace;
}

TEST(StringIndexTest, SurrogateArithmetic)
{
    ZtChar units[2] = {};
    // 0x1F600 less 0x10000 is 0xF600. Its upper ten bits are 0x3D, giving 0xD83D, and its lower
    // ten are 0x200, giving 0xDE00.
    EXPECT_EQ(ZtStringCodepointToSurrogates(0x1F600, units), 2u);
    EXPECT_EQ(units[0], 0xD83D);
    EXPECT_EQ(units[1], 0xDE00);
    EXPECT_EQ(ZtStringSurrogatesToCodepoint(0xD83D, 0xDE00), 0x1F600u);
    // The lowest and highest pairs mark the ends of the range that surrogates can express, 0x10000
    // to 0x10FFFF.
    EXPECT_EQ(ZtStringSurrogatesToCodepoint(0xD800, 0xDC00), 0x10000u);
    EXPECT_EQ(ZtStringSurrogatesToCodepoint(0xDBFF, 0xDFFF), 0x10FFFFu);
    // Values up to 0xFFFF come back as one unit unchanged, and that includes a lone surrogate such
    // as 0xD800, which is not replaced.
    const ZtCodepoint kOneUnit[] = {0x41, 0xFFFF, 0xD800};
    for (ZtCodepoint codepoint : kOneUnit) {
        EXPECT_EQ(ZtStringCodepointToSurrogates(codepoint, units), 1u);
        EXPECT_EQ(units[0], codepoint);
    }
    // A value above 0x10FFFF has no UTF-16 form and turns into the single replacement character
    // U+FFFD.
    EXPECT_EQ(ZtStringCodepointToSurrogates(0x110000, units), 1u);
    EXPECT_EQ(units[0], 0xFFFD);
    EXPECT_EQ(ZtStringCodepointToSurrogates(0x10FFFF, units), 2u);
    EXPECT_EQ(ZtStringSurrogatesToCodepoint(units[0], units[1]), 0x10FFFFu);
}

TEST(StringIndexTest, ValidSurrogatePairs)
{
    ZtStringRef pair = Make(u"a\U0001D49C");
    ZtStringRef lone = Make(std::u16string{kHigh, u'x', kLow});
    ZtStringRef reversed = Make(std::u16string{kLow, kHigh});
    ZtStringRef native = Make(u"ab");
    // The index must name the high half with a low half right after it. Here unit 0 is the letter,
    // unit 1 starts the pair and unit 2 is its low half. An index past the end, such as 99, gives
    // false.
    EXPECT_FALSE(ZtStringIsValidSurrogatePair(pair, 0));
    EXPECT_TRUE(ZtStringIsValidSurrogatePair(pair, 1));
    EXPECT_FALSE(ZtStringIsValidSurrogatePair(pair, 2));
    EXPECT_FALSE(ZtStringIsValidSurrogatePair(pair, 99));
    EXPECT_FALSE(ZtStringIsValidSurrogatePair(lone, 0));
    EXPECT_FALSE(ZtStringIsValidSurrogatePair(reversed, 0));
    EXPECT_FALSE(ZtStringIsValidSurrogatePair(native, 0));
    ZtValueRelease(native);
    ZtValueRelease(reversed);
    ZtValueRelease(lone);
    ZtValueRelease(pair);
}

TEST(StringIndexTest, CodepointMapping)
{
    struct Case
    {
        std::u16string text;
        ZtRange codepoints;
        ZtRange units;
    };
    const std::u16string kMathA = u"\U0001D49C";
    // U+1D49C takes two units, so in the first text b is code point 1 but unit 2. In the text with
    // two pairs, {2, 2} covers the second pair and c, units 3 to 5. A lone surrogate counts as one
    // code point. Ranges are clipped to the text, and one that starts past the end becomes empty
    // at the length, as {5, 2} does in giving {3, 0}.
    const Case kCases[] = {
        {kMathA + u"b", {1, 1}, {2, 1}},
        {kMathA + u"b", {0, 1}, {0, 2}},
        {kMathA + u"b", {0, 9}, {0, 3}},
        {kMathA + u"b", {5, 2}, {3, 0}},
        {kMathA + u"b", {2, 0}, {3, 0}},
        {kMathA + u"b", {0, 0}, {0, 0}},
        {u"a" + kMathA + kMathA + u"c", {2, 2}, {3, 3}},
        {std::u16string{kHigh, u'x', kLow, u'y'}, {1, 2}, {1, 2}},
        {std::u16string{u'a', kHigh}, {1, 1}, {1, 1}},
        {u"\u03A9bc", {1, 5}, {1, 2}},
        {u"\u03A9bc", {7, 5}, {3, 0}},
        {u"abc", {1, 1}, {1, 1}},
        {u"abc", {4, 1}, {3, 0}},
        {u"", {0, 3}, {0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(Trace(c.text) + " " + std::to_string(c.codepoints.offset));
        ZtStringRef string = Make(c.text);
        // The starting value matches no expected range, so a call that returned true without
        // writing its result would be caught.
        ZtRange units{99, 99};
        EXPECT_TRUE(ZtStringMapCodepointIndices(string, c.codepoints, units));
        EXPECT_EQ(units, c.units);
        // The general function, given the code point unit, must agree with the specific one.
        EXPECT_TRUE(ZtStringMapIndices(string, kZtStringUnitCodepoint, c.codepoints, units));
        EXPECT_EQ(units, c.units);
        ZtValueRelease(string);
    }
}

TEST(StringIndexTest, CodepointUnmapping)
{
    struct Case
    {
        std::u16string text;
        ZtRange units;
        bool ok;
        ZtRange codepoints;
    };
    const std::u16string kMathA = u"\U0001D49C";
    // Unlike the mapping above, a range that runs past the end fails here and is not clipped: {2,
    // 2} on three units is refused, while the empty {3, 0} at the end is accepted. For {1,
    // UINT32_MAX} the 32-bit sum of offset and length wraps to 0, so a bounds check that simply
    // added them would let it through.
    const Case kCases[] = {
        {kMathA + u"b", {2, 1}, true, {1, 1}},
        {kMathA + u"b", {0, 3}, true, {0, 2}},
        {kMathA + u"b", {0, 2}, true, {0, 1}},
        // A range starting inside a pair counts the pair before it.
        {kMathA + u"b", {1, 2}, true, {1, 1}},
        {kMathA + u"b", {3, 0}, true, {2, 0}},
        {kMathA + u"b", {2, 2}, false, {}},
        {kMathA + u"b", {1, UINT32_MAX}, false, {}},
        {std::u16string{kLow, kHigh, u'z'}, {0, 3}, true, {0, 3}},
        {u"abc", {1, 2}, true, {1, 2}},
        {u"abc", {1, 3}, false, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(Trace(c.text) + " " + std::to_string(c.units.offset));
        ZtStringRef string = Make(c.text);
        ZtRange codepoints{99, 99};
        EXPECT_EQ(ZtStringUnmapCodepointIndices(string, c.units, codepoints), c.ok);
        // The output range is compared only after success; these tests promise nothing about its
        // content after a failure.
        if (c.ok) {
            EXPECT_EQ(codepoints, c.codepoints);
        }
        EXPECT_EQ(ZtStringUnmapIndices(string, kZtStringUnitCodepoint, c.units, codepoints), c.ok);
        ZtValueRelease(string);
    }
}

TEST(StringIndexTest, CodepointAtIndex)
{
    ZtStringRef string = Make(u"a\U0001D49C\u03A9");
    EXPECT_EQ(ZtStringGetCodepointAtIndex(string, 0), 'a');
    EXPECT_EQ(ZtStringGetCodepointAtIndex(string, 1), 0x1D49Cu);
    // The index counts code points, not units: omega is code point 2 although it is stored at unit
    // 3. An index at or past the end gives 0.
    EXPECT_EQ(ZtStringGetCodepointAtIndex(string, 2), 0x3A9u);
    EXPECT_EQ(ZtStringGetCodepointAtIndex(string, 3), 0u);
    ZtValueRelease(string);
    // The euro sign has a one-byte native form, so the result has to be its code point and not the
    // stored byte.
    ZtStringRef native = Make(u"\u20AC");
    EXPECT_EQ(ZtStringGetCodepointAtIndex(native, 0), 0x20ACu);
    EXPECT_EQ(ZtStringGetCodepointAtIndex(native, 1), 0u);
    ZtValueRelease(native);
}

// Grapheme boundaries of one text: every unit index from 0 to the length, and what Next and
// Previous give from each.
TEST(StringIndexTest, GraphemeBoundaries)
{
    struct Case
    {
        const char* name;
        std::u16string text;
        // When true the string is built with Wide, which lets the same text be checked in both
        // storage forms.
        bool wide;
        std::vector<uint32_t> boundaries; // the boundaries strictly inside the text
    };
    // CR LF is one cluster when the text also holds a character without a native form, such as
    // omega, giving boundaries 1 and 3. In "a\r\nb" each unit stands alone, even when that text is
    // stored as UTF-16, so the outcome follows the content and not the storage. The three Hangul
    // jamo join into one syllable, and reversed surrogates stay separate.
    const Case kCases[] = {
        {"combining mark", u"e\u0301x", false, {2}},
        {"two marks", u"ae\u0301\u0302x\u0301", false, {1, 4}},
        {"surrogate pairs", u"\U0001D49C\U0001D49Cz", false, {2, 4}},
        {"CR LF in UTF-16 text", u"a\r\n\u03A9", false, {1, 3}},
        {"Hangul syllable", u"\u1100\u1161\u11A8x", false, {3}},
        {"mark on a pair", u"\U0001D49C\u0301b", false, {3}},
        {"lone surrogates", std::u16string{kLow, kHigh, u'q'}, false, {1, 2}},
        {"native text", u"a\r\nb", false, {1, 2, 3}},
        {"native-capable UTF-16 text", u"a\r\nb", true, {1, 2, 3}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ZtStringRef string = c.wide ? Wide(c.text) : Make(c.text);
        uint32_t length = uint32_t(c.text.size());
        // One entry per unit index plus one for the end. The start and the end are boundaries in
        // each of these texts, so the case table lists only the inner ones.
        std::vector<bool> is_boundary(length + 1, false);
        is_boundary[0] = is_boundary[length] = true;
        for (uint32_t boundary : c.boundaries)
            is_boundary[boundary] = true;
        for (uint32_t index = 0; index <= length; index++) {
            SCOPED_TRACE(index);
            EXPECT_EQ(ZtStringIsGraphemeClusterBoundary(string, index), is_boundary[index]);
            // The search stops before the length because Next does not report the end of the text.
            // For e, U+0301, x it gives 2 from index 0, but -1 from index 2, where only the end at
            // 3 remains.
            int32_t next = -1;
            for (uint32_t after = index + 1; after < length; after++)
                if (is_boundary[after]) {
                    next = int32_t(after);
                    break;
                }
            EXPECT_EQ(ZtStringNextGraphemeBoundary(string, index), next);
        }
        // An index past the end still counts as a boundary, but has no next one.
        EXPECT_TRUE(ZtStringIsGraphemeClusterBoundary(string, length + 5));
        EXPECT_EQ(ZtStringNextGraphemeBoundary(string, length + 5), -1);
        ZtValueRelease(string);
    }
}

TEST(StringIndexTest, PreviousGraphemeBoundary)
{
    struct Case
    {
        std::u16string text;
        uint32_t index;
        int32_t previous;
    };
    // From index 2 of e, U+0301, x the only earlier boundary is the start, and the result is -1;
    // in "abc" index 1 does give 0. Callers must therefore not read -1 as index 0 being out of
    // reach. An index inside a pair goes back to the start of that pair, 3 to 2, and one past the
    // end acts like the length, so 7 in "abc" gives 2.
    const Case kCases[] = {
        {u"e\u0301x", 3, 2},
        {u"e\u0301x", 2, -1},
        {u"e\u0301x", 1, -1},
        {u"e\u0301x", 0, -1},
        {u"e\u0301x\u0301", 9, 2},
        {u"\U0001D49C\U0001D49C", 4, 2},
        {u"\U0001D49C\U0001D49C", 3, 2},
        {u"abc", 2, 1},
        {u"abc", 1, 0},
        {u"abc", 0, -1},
        {u"abc", 7, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(Trace(c.text) + " " + std::to_string(c.index));
        ZtStringRef string = Make(c.text);
        EXPECT_EQ(ZtStringPreviousGraphemeBoundary(string, c.index), c.previous);
        ZtValueRelease(string);
    }
}

TEST(StringIndexTest, GraphemeMapping)
{
    struct Case
    {
        std::u16string text;
        ZtRange characters;
        ZtRange units;
    };
    // Offsets and lengths count whole clusters: in the text with a mark on the first pair, that
    // cluster takes three units, so character 1 is units {3, 2}. An empty range keeps its mapped
    // place, {1, 0} giving {2, 0}, and anything past the end collapses to an empty range at the
    // length.
    const Case kCases[] = {
        {u"e\u0301x", {1, 1}, {2, 1}},    {u"e\u0301x", {0, 1}, {0, 2}},
        {u"e\u0301x", {0, 5}, {0, 3}},    {u"e\u0301x", {2, 1}, {3, 0}},
        {u"e\u0301x", {9, 1}, {3, 0}},    {u"e\u0301x", {1, 0}, {2, 0}},
        {u"a\r\n\u03A9", {1, 1}, {1, 2}}, {u"\U0001D49C\u0301\U0001D49C", {1, 1}, {3, 2}},
        {u"a\r\nb", {1, 1}, {1, 1}},      {u"a\r\nb", {3, 4}, {3, 1}},
        {u"a\r\nb", {6, 4}, {4, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(Trace(c.text) + " " + std::to_string(c.characters.offset));
        ZtStringRef string = Make(c.text);
        ZtRange units{99, 99};
        EXPECT_TRUE(ZtStringMapGraphemeIndices(string, c.characters, units));
        EXPECT_EQ(units, c.units);
        EXPECT_TRUE(ZtStringMapIndices(string, kZtStringUnitCharacter, c.characters, units));
        EXPECT_EQ(units, c.units);
        // The value 7, passed in place of a named unit, must map just as characters do and still
        // succeed.
        EXPECT_TRUE(ZtStringMapIndices(string, 7, c.characters, units));
        EXPECT_EQ(units, c.units);
        ZtValueRelease(string);
    }
}

TEST(StringIndexTest, GraphemeUnmapping)
{
    struct Case
    {
        std::u16string text;
        ZtRange units;
        ZtRange characters;
    };
    // A range that runs too far is clipped here and the call succeeds, as {0, 99} shows, where
    // code point unmapping would fail. The offset is the number of characters begun before the
    // range, and the length the number begun within it.
    const Case kCases[] = {
        {u"e\u0301x", {2, 1}, {1, 1}},
        {u"e\u0301x", {0, 3}, {0, 2}},
        {u"e\u0301x", {0, 99}, {0, 2}},
        {u"e\u0301x", {3, 0}, {2, 0}},
        // A range starting inside a character counts that character before it.
        {u"e\u0301x", {1, 2}, {1, 1}},
        {u"a\r\n\u03A9", {0, 4}, {0, 3}},
        {u"\U0001D49C\U0001D49Cz", {2, 3}, {1, 2}},
        {u"a\r\nb", {1, 2}, {1, 2}},
        {u"a\r\nb", {2, 9}, {2, 2}},
        {u"", {0, 1}, {0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(Trace(c.text) + " " + std::to_string(c.units.offset));
        ZtStringRef string = Make(c.text);
        ZtRange characters{99, 99};
        EXPECT_TRUE(ZtStringUnmapGraphemeIndices(string, c.units, characters));
        EXPECT_EQ(characters, c.characters);
        EXPECT_TRUE(ZtStringUnmapIndices(string, kZtStringUnitCharacter, c.units, characters));
        EXPECT_EQ(characters, c.characters);
        ZtValueRelease(string);
    }
}

TEST(StringIndexTest, CodeUnitsPassThrough)
{
    ZtStringRef string = Make(u"e\u0301x");
    ZtRange range;
    // The string has three units, yet {7, 9} comes back untouched: code unit ranges are not
    // clipped, so a caller that needs valid bounds must check them itself.
    EXPECT_TRUE(ZtStringMapIndices(string, kZtStringUnitCodeunit, ZtRange{7, 9}, range));
    EXPECT_EQ(range, (ZtRange{7, 9}));
    EXPECT_TRUE(ZtStringUnmapIndices(string, kZtStringUnitCodeunit, ZtRange{1, 1}, range));
    EXPECT_EQ(range, (ZtRange{1, 1}));
    ZtValueRelease(string);
}

TEST(StringIndexTest, WordParts)
{
    // Letters and digits count in any of the scripts tried, among them the Arabic-Indic digit
    // U+0663 and the ideograph U+4E00. A combining mark such as U+0301 does not count by itself,
    // nor does an emoji.
    const ZtCodepoint kParts[] = {'a', 'Z', '7', 0x00E9, 0x03A9, 0x0663, 0x4E00};
    const ZtCodepoint kOthers[] = {' ', ',', '-', 0x2014, 0x0301, 0x1F600};
    for (ZtCodepoint codepoint : kParts)
        EXPECT_TRUE(ZtStringCodepointIsWordPart(codepoint)) << codepoint;
    for (ZtCodepoint codepoint : kOthers)
        EXPECT_FALSE(ZtStringCodepointIsWordPart(codepoint)) << codepoint;
}

TEST(StringIndexTest, TrueWordMapping)
{
    struct Case
    {
        std::u16string text;
        ZtRange words;
        ZtRange units;
    };
    // Only words are numbered; spaces and punctuation between them are not. In "one, two" word 1
    // starts at unit 5, and {0, 2} runs from the start of the first word to the end of the last,
    // taking in the comma and space. Missing words are clipped, and {2, 1} becomes empty at the
    // length, 8.
    const Case kCases[] = {
        {u"one, two", {0, 1}, {0, 3}},
        {u"one, two", {1, 1}, {5, 3}},
        {u"one, two", {0, 2}, {0, 8}},
        {u"one, two", {1, 5}, {5, 3}},
        {u"one, two", {2, 1}, {8, 0}},
        {u"  -- one", {0, 1}, {5, 3}},
        {u"\u03A9mega 42 \u00E9t\u00E9", {2, 1}, {9, 3}},
        {u"", {0, 1}, {0, 0}},
    };
    // Each text runs through both storage forms, and the expected units are the same for both.
    for (bool wide : {false, true})
        for (const Case& c : kCases) {
            SCOPED_TRACE(Trace(c.text) + " " + std::to_string(c.words.offset));
            ZtStringRef string = wide ? Wide(c.text) : Make(c.text);
            ZtRange units{99, 99};
            EXPECT_TRUE(ZtStringMapTrueWordIndices(string, nullptr, c.words, units));
            EXPECT_EQ(units, c.units);
            ZtValueRelease(string);
        }
}

TEST(StringIndexTest, TrueWordUnmapping)
{
    struct Case
    {
        std::u16string text;
        ZtRange units;
        bool ok;
        ZtRange words;
    };
    // The words are at units 0 to 2, 5 to 7 and 9 to 13. A word that the range starts inside
    // belongs to the range, unlike a split character above: {6, 4} begins within "two" and reaches
    // the first letter of "three", giving {1, 2}. The gap {3, 2} holds no word, giving {1, 0}.
    // {10, 5} ends at 15, past the length 14, and fails.
    const Case kCases[] = {
        {u"one, two three", {5, 3}, true, {1, 1}},  {u"one, two three", {0, 14}, true, {0, 3}},
        {u"one, two three", {3, 2}, true, {1, 0}},  {u"one, two three", {6, 4}, true, {1, 2}},
        {u"one, two three", {14, 0}, true, {3, 0}}, {u"one, two three", {10, 5}, false, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.units.offset));
        ZtStringRef string = Make(c.text);
        ZtRange words{99, 99};
        EXPECT_EQ(ZtStringUnmapTrueWordIndices(string, nullptr, c.units, words), c.ok);
        if (c.ok) {
            EXPECT_EQ(words, c.words);
        }
        ZtValueRelease(string);
    }
}

TEST(StringIndexTest, SentenceMapping)
{
    const std::u16string text = u"One two. Three four? Five.";
    struct Case
    {
        ZtRange sentences;
        ZtRange units;
    };
    // A sentence includes the space after it, so the three start at units 0, 9 and 21 and have 9,
    // 12 and 5 units. Counts past the last sentence are clipped.
    const Case kCases[] = {
        {{0, 1}, {0, 9}},  {{1, 1}, {9, 12}}, {{1, 2}, {9, 17}},
        {{2, 5}, {21, 5}}, {{3, 1}, {26, 0}}, {{4, 1}, {26, 0}},
    };
    ZtStringRef string = Make(text);
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.sentences.offset));
        ZtRange units{99, 99};
        EXPECT_TRUE(ZtStringMapSentenceIndices(string, nullptr, c.sentences, units));
        EXPECT_EQ(units, c.units);
    }
    struct UnmapCase
    {
        ZtRange units;
        bool ok;
        ZtRange sentences;
    };
    // A sentence that the range starts inside counts as before it, as with characters and unlike
    // words: {10, 12} starts within sentence 1 and ends on the first unit of sentence 2, giving
    // {2, 1}. {20, 7} ends at 27, past the length 26, and fails.
    const UnmapCase kUnmapCases[] = {
        {{9, 12}, true, {1, 1}}, {{0, 26}, true, {0, 3}}, {{10, 12}, true, {2, 1}},
        {{26, 0}, true, {3, 0}}, {{20, 7}, false, {}},
    };
    for (const UnmapCase& c : kUnmapCases) {
        SCOPED_TRACE(std::to_string(c.units.offset));
        ZtRange sentences{99, 99};
        EXPECT_EQ(ZtStringUnmapSentenceIndices(string, nullptr, c.units, sentences), c.ok);
        if (c.ok) {
            EXPECT_EQ(sentences, c.sentences);
        }
    }
    // Both loops share this one string, so it is released only after the second.
    ZtValueRelease(string);
}

} // namespace
