// Tests of the chunk iterators: the chunks of every unit over native and UTF-16 storage of the same
// text, walks over ranges, delimiters under the comparison options, and the offset, count and
// membership questions.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/include/zt_foundation.h"

namespace {

// The cases show the difference: exact keeps X and x apart, caseless joins them, and normalized
// matches e plus a combining acute with the composed letter.
constexpr ZtStringOptions kExact = kZtStringOptionCompareExact;
constexpr ZtStringOptions kNormalized = kZtStringOptionCompareNormalized;
constexpr ZtStringOptions kCaseless = kZtStringOptionCompareCaseless;

enum Storage
{
    kNative,
    kWide,
};

// The text stored natively (when it can be) or as UTF-16.
ZtStringRef Make(const std::u16string& text, Storage storage)
{
    ZtStringRef string = nullptr;
    if (storage == kNative) {
        EXPECT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()), string));
        return string;
    }
    ZtStringRef mutable_string = nullptr;
    EXPECT_TRUE(ZtStringCreateMutable(0, mutable_string));
    EXPECT_TRUE(ZtStringAppendChars(mutable_string, text.data(), uint32_t(text.size())));
    // The char pointer is requested before the copy is made, and the copy is then expected to be
    // non-native.
    EXPECT_NE(ZtStringGetCharPtr(mutable_string), nullptr);
    // Takes over the reference to the mutable string, so only the resulting string is left for the
    // caller to release.
    EXPECT_TRUE(ZtStringCopyAndRelease(mutable_string, string));
    // Empty text is exempt, so a kWide request for it promises nothing about how it is stored.
    if (!text.empty()) {
        EXPECT_FALSE(ZtStringIsNative(string));
    }
    return string;
}

// The buffer holds exactly range.length units, so the range must lie within the string, as the
// ranges of chunks do.
std::u16string Substring(ZtStringRef string, ZtRange range)
{
    std::u16string units(range.length, u'\0');
    ZtStringGetChars(string, range, units.data());
    return units;
}

// ZtChunkIteratorCreate hands over a raw pointer that is ended with delete; wrapping it in
// Iterator does this on early returns from a failed ASSERT as well.
struct Deleter
{
    void operator()(ZtChunkIterator* iterator) const { delete iterator; }
};
using Iterator = std::unique_ptr<ZtChunkIterator, Deleter>;

// Everything one iterator needs, with the script defaults.
struct WalkSetup
{
    // The one member without a default. It comes first so that {kZtChunkUnitLine} alone makes a
    // complete setup.
    ZtChunkUnit unit;
    const char16_t* line_delimiter = u"\n";
    const char16_t* item_delimiter = u",";
    ZtStringOptions options = kCaseless;
    // While this is false the range is ignored and a null pointer is passed, which walks the whole
    // text.
    bool ranged = false;
    ZtRange range = {0, 0};
};

// Owns an iterator together with the text and delimiters it was made from. The unique_ptr member
// makes the class non-copyable, so the three string references cannot be released twice through a
// copy.
class Walker
{
public:
    Walker(const std::u16string& text, Storage storage, const WalkSetup& setup)
    {
        m_text = Make(text, storage);
        m_line = Make(setup.line_delimiter, kNative);
        m_item = Make(setup.item_delimiter, kNative);
        iterator.reset(ZtChunkIteratorCreate(m_text, setup.ranged ? &setup.range : nullptr, setup.unit,
                                             m_line, m_item, setup.options));
        // A constructor cannot use the ASSERT macros, which return from the function, so the tests
        // check the iterator again before they use it.
        EXPECT_NE(iterator, nullptr);
    }
    ~Walker()
    {
        // Members are destroyed only after this body has run, so without the reset the iterator
        // would still exist while its strings are being released.
        iterator.reset();
        ZtValueRelease(m_text);
        ZtValueRelease(m_line);
        ZtValueRelease(m_item);
    }

    // Walks from the current position to the end and copies out the text of each chunk. The walk
    // is used up afterwards, so a second call does not start over.
    std::vector<std::u16string> Chunks()
    {
        std::vector<std::u16string> chunks;
        while (iterator->Next()) {
            chunks.push_back(Substring(m_text, iterator->GetChunkRange()));
            // Stops a walk that never ends; the oversized list then fails the comparison instead
            // of hanging the test.
            if (chunks.size() > 1000) break;
        }
        return chunks;
    }

    Iterator iterator;

private:
    ZtStringRef m_text = nullptr;
    ZtStringRef m_line = nullptr;
    ZtStringRef m_item = nullptr;
};

// One unit without a native mapping is enough to refuse the whole text. Empty text passes.
bool CanBeNative(const std::u16string& text)
{
    for (char16_t unit : text) {
        ZtNativeChar ignored;
        if (!ZtUnicodeCharMapToNative(unit, ignored)) return false;
    }
    return true;
}

// Chooses the storages a case runs under. Text that cannot be native runs only as UTF-16, since
// asking for kNative would not give a second kind of storage.
std::vector<Storage> StoragesFor(const std::u16string& text)
{
    if (CanBeNative(text)) return {kNative, kWide};
    return {kWide};
}

struct WalkCase
{
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    const char* name;
    std::u16string text;
    WalkSetup setup;
    // The expected text of the chunks in order, without their delimiters; an empty string stands
    // for an empty chunk.
    std::vector<std::u16string> chunks;
};

// The range is a start and a length: {3, 4} over aa, bb, cc on separate lines covers "bb\nc" and
// so gives bb and c.
WalkSetup Ranged(ZtChunkUnit unit, ZtRange range)
{
    WalkSetup setup{unit};
    setup.ranged = true;
    setup.range = range;
    return setup;
}

// Sets both delimiters to the same text, so a case need not say which one its unit reads.
// Paragraphs still break at the newline when the line delimiter is a carriage return.
WalkSetup Delimited(ZtChunkUnit unit, const char16_t* delimiter, ZtStringOptions options)
{
    WalkSetup setup{unit};
    setup.line_delimiter = delimiter;
    setup.item_delimiter = delimiter;
    setup.options = options;
    return setup;
}

// For lines and items a delimiter at the end closes the last chunk without opening an empty one:
// "a\n" is one line and "\n\n" is two. Delimiters are matched from the left, so "x;;;y;;" with
// ";;" gives x, then ";y" from offset 3. An unclosed quote runs through the line end and keeps it
// in the word. A range reaching past the text is cut to it, even with a length of UINT32_MAX.
const WalkCase kWalkCases[] = {
    {"EmptyLineBetween", u"a\n\nb", {kZtChunkUnitLine}, {u"a", u"", u"b"}},
    {"TrailingLineEnd", u"a\n", {kZtChunkUnitLine}, {u"a"}},
    {"NoLines", u"", {kZtChunkUnitLine}, {}},
    {"OnlyLineEnds", u"\n\n", {kZtChunkUnitLine}, {u"", u""}},
    {"TwoUnitLineEnd", u"a\r\nb\r\n", Delimited(kZtChunkUnitLine, u"\r\n", kCaseless), {u"a", u"b"}},
    {"CommaItemsCaseless", u"a,B,,c", {kZtChunkUnitItem}, {u"a", u"B", u"", u"c"}},
    {"TwoUnitItemDelimiter", u"x;;;y;;", Delimited(kZtChunkUnitItem, u";;", kCaseless), {u"x", u";y"}},
    {"CaselessLetterDelimiter", u"aXbxc", Delimited(kZtChunkUnitItem, u"x", kCaseless), {u"a", u"b", u"c"}},
    {"ExactLetterDelimiter", u"aXbxc", Delimited(kZtChunkUnitItem, u"x", kExact), {u"aXb", u"c"}},
    {"LongExactDelimiter",
     u"1abcdefghijklmnopqrstuvwxyz0123456789!2",
     Delimited(kZtChunkUnitItem, u"abcdefghijklmnopqrstuvwxyz0123456789!", kExact),
     {u"1", u"2"}},
    {"DelimiterOutsideNative", u"a\u2028b", Delimited(kZtChunkUnitLine, u"\u2028", kExact), {u"a", u"b"}},
    {"ParagraphsIgnoreLineDelimiter",
     u"a\rb\nc",
     Delimited(kZtChunkUnitParagraph, u"\r", kCaseless),
     {u"a\rb", u"c"}},
    {"QuotedWord", u"  \"a b\" x", {kZtChunkUnitWord}, {u"\"a b\"", u"x"}},
    {"UnclosedQuoteEndsAtLine", u"\"ab cd\nef gh", {kZtChunkUnitWord}, {u"\"ab cd\n", u"ef", u"gh"}},
    {"UnclosedQuoteToEnd", u"x \"ab cd", {kZtChunkUnitWord}, {u"x", u"\"ab cd"}},
    {"WhitespaceRuns", u"one  two\tthree\n", {kZtChunkUnitWord}, {u"one", u"two", u"three"}},
    {"NoBreakSpaceSeparatesWords", u"a\u00A0b", {kZtChunkUnitWord}, {u"a", u"b"}},
    {"IdeographicSpaceSeparatesWords", u"\u4E00\u3000\u4E8C", {kZtChunkUnitWord}, {u"\u4E00", u"\u4E8C"}},
    {"TrueWordsSkipPunctuation", u"one, two, three", {kZtChunkUnitTrueWord}, {u"one", u"two", u"three"}},
    {"Sentences", u"Hello there. How are you?", {kZtChunkUnitSentence}, {u"Hello there. ", u"How are you?"}},
    {"CombiningMarkIsOneCharacter", u"e\u0301x", {kZtChunkUnitCharacter}, {u"e\u0301", u"x"}},
    {"SurrogatePairIsOneCodepoint", u"a\U0001F600b", {kZtChunkUnitCodepoint}, {u"a", u"\U0001F600", u"b"}},
    {"CodeUnits", u"ab", {kZtChunkUnitCodeunit}, {u"a", u"b"}},
    {"RangeOfLines", u"aa\nbb\ncc", Ranged(kZtChunkUnitLine, {3, 4}), {u"bb", u"c"}},
    {"RangeOfWordsEndsQuoteAtRange", u"x \"a b\" y", Ranged(kZtChunkUnitWord, {0, 6}), {u"x", u"\"a b"}},
    {"RangeOfTrueWords", u"one two three", Ranged(kZtChunkUnitTrueWord, {4, 9}), {u"two", u"three"}},
    {"RangePastTheEnd", u"abc", Ranged(kZtChunkUnitCodeunit, {2, UINT32_MAX}), {u"c"}},
    {"RangeStartPastTheEnd", u"abc", Ranged(kZtChunkUnitLine, {9, 2}), {}},
};

class ChunkWalkTest : public testing::TestWithParam<WalkCase>
{};

TEST_P(ChunkWalkTest, GivesTheChunks)
{
    const WalkCase& c = GetParam();
    for (Storage storage : StoragesFor(c.text)) {
        Walker walker(c.text, storage, c.setup);
        ASSERT_NE(walker.iterator, nullptr);
        // Checked before the first Next, when the flag may be set only if there is nothing to
        // walk. It has to precede Chunks, which uses up the walk.
        EXPECT_EQ(walker.iterator->IsAtLast(), c.chunks.empty()) << "before the walk, storage " << storage;
        EXPECT_EQ(walker.Chunks(), c.chunks) << "storage " << storage;
        // A word walk ends before trailing white space with the flag clear.
        if (c.setup.unit != kZtChunkUnitWord) {
            EXPECT_TRUE(walker.iterator->IsAtLast()) << "after the walk, storage " << storage;
        }
    }
}

// The lambda names each test after its case, so a failure shows the case name instead of an index.
INSTANTIATE_TEST_SUITE_P(Cases, ChunkWalkTest, testing::ValuesIn(kWalkCases),
                         [](const testing::TestParamInfo<WalkCase>& info) {
                             return std::string(info.param.name);
                         });

struct OffsetCase
{
    const char* name;
    std::u16string text;
    WalkSetup setup;
    std::u16string target;
    // How many chunks to pass over first. The result is counted from there: in abc, b is number 2
    // with no skip and number 1 after skipping one.
    uint32_t skip;
    // How many chunks may be searched: the third line is missed with 2 and found with 3, and 0
    // finds nothing.
    int64_t limit; // -1: none
    // When true, the target must begin and end at chunk bounds, though it may span several lines
    // or items; when false, lying inside a chunk is enough.
    bool whole;
    // Counts from 1, which leaves 0 to mean not found.
    uint32_t expected;
};

// An occurrence at the wrong bounds must not end the search. In "ba,a,a" the target "a,a" first
// appears at offset 1, inside the item ba, and is rejected; the one at offset 3 starts item 2, so
// the answer is 2. The surrogate text is split into two literals because the b would otherwise be
// read as another digit of the hex escape.
const OffsetCase kOffsetCases[] = {
    {"CodeunitFound", u"abc", {kZtChunkUnitCodeunit}, u"b", 0, -1, false, 2},
    {"CodeunitAfterSkip", u"abc", {kZtChunkUnitCodeunit}, u"b", 1, -1, false, 1},
    {"CodeunitMissing", u"abc", {kZtChunkUnitCodeunit}, u"z", 0, -1, false, 0},
    {"CodeunitBeyondLimit", u"abcd", {kZtChunkUnitCodeunit}, u"d", 0, 3, false, 0},
    {"CodeunitWholeTwoUnits", u"abc", {kZtChunkUnitCodeunit}, u"bc", 0, -1, true, 0},
    {"LineWhole", u"a\nbb\nc", {kZtChunkUnitLine}, u"bb", 0, -1, true, 2},
    {"LinePartOf", u"a\nbb\nc", {kZtChunkUnitLine}, u"b", 0, -1, false, 2},
    {"LineWholeNeedsBounds", u"a\nbb\nc", {kZtChunkUnitLine}, u"b", 0, -1, true, 0},
    {"LineAfterSkip", u"a\nbb\nc", {kZtChunkUnitLine}, u"c", 1, -1, true, 2},
    {"LineAcrossChunks", u"a\nbb\nc", {kZtChunkUnitLine}, u"bb\nc", 0, -1, true, 2},
    {"LineBeyondLimit", u"a\nb\nc", {kZtChunkUnitLine}, u"c", 0, 2, false, 0},
    {"LineWithinLimit", u"a\nb\nc", {kZtChunkUnitLine}, u"c", 0, 3, false, 3},
    {"EmptyLine", u"a\n\nb", {kZtChunkUnitLine}, u"", 0, -1, true, 2},
    {"ItemCaseless", u"Apple,banana", {kZtChunkUnitItem}, u"BANANA", 0, -1, true, 2},
    {"ItemExact", u"Apple,banana", Delimited(kZtChunkUnitItem, u",", kExact), u"BANANA", 0, -1, true, 0},
    {"ItemAfterUnboundedOccurrence", u"ba,a,a", {kZtChunkUnitItem}, u"a,a", 0, -1, true, 2},
    {"ItemBoundedByLongDelimiter", u"xy::y::z", Delimited(kZtChunkUnitItem, u"::", kCaseless), u"y", 0, -1,
     true, 2},
    // A lone low surrogate delimiter is not found inside a surrogate pair, and not counted there either.
    {"LoneSurrogateDelimiter",
     u"\U0001F600a\xDE00"
     u"b",
     Delimited(kZtChunkUnitItem, u"\xDE00", kExact), u"b", 0, -1, true, 2},
    {"WordWhole", u"the quick brown", {kZtChunkUnitWord}, u"brown", 0, -1, true, 3},
    {"WordBeyondLimit", u"the quick brown", {kZtChunkUnitWord}, u"brown", 0, 2, true, 0},
    {"WordPartOf", u"the quick brown", {kZtChunkUnitWord}, u"ui", 0, -1, false, 2},
    {"TrueWord", u"one, two, three", {kZtChunkUnitTrueWord}, u"three", 0, -1, true, 3},
    {"ZeroLimitFindsNothing", u"one", {kZtChunkUnitWord}, u"one", 0, 0, true, 0},
    {"ZeroLimitFindsNoLine", u"one", {kZtChunkUnitLine}, u"one", 0, 0, true, 0},
    {"NothingToSkip", u"one", {kZtChunkUnitWord}, u"one", 1, -1, true, 0},
};

class ChunkOffsetTest : public testing::TestWithParam<OffsetCase>
{};

TEST_P(ChunkOffsetTest, NumbersTheChunk)
{
    const OffsetCase& c = GetParam();
    for (Storage storage : StoragesFor(c.text)) {
        Walker walker(c.text, storage, c.setup);
        ASSERT_NE(walker.iterator, nullptr);
        ZtStringRef target = Make(c.target, kNative);
        // For -1 this wraps to UINT32_MAX, but the value is then unused, because a null pointer is
        // passed to mean no limit.
        uint32_t limit = uint32_t(c.limit);
        EXPECT_EQ(walker.iterator->ChunkOffset(target, c.skip, c.limit < 0 ? nullptr : &limit, c.whole),
                  c.expected)
            << "storage " << storage;
        ZtValueRelease(target);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChunkOffsetTest, testing::ValuesIn(kOffsetCases),
                         [](const testing::TestParamInfo<OffsetCase>& info) {
                             return std::string(info.param.name);
                         });

struct AmongCase
{
    const char* name;
    std::u16string text;
    WalkSetup setup;
    std::u16string target;
    // True when the target equals a whole chunk, or a run of whole items such as "a,b" in "a,b,c".
    bool among;
};

// An empty target matches only where the walk would give an empty chunk: "a\n\nb" has an empty
// line, "a\nb\n" does not, and two spaces between words make no empty word. A single-unit chunk
// cannot match two units, and a bare e does not match an e that carries a mark.
const AmongCase kAmongCases[] = {
    {"Line", u"a\nb", {kZtChunkUnitLine}, u"b", true},
    {"LinePart", u"a\nbc", {kZtChunkUnitLine}, u"b", false},
    {"EmptyWithoutEmptyLine", u"a\nb\n", {kZtChunkUnitLine}, u"", false},
    {"EmptyLine", u"a\n\nb", {kZtChunkUnitLine}, u"", true},
    {"ItemSpanningDelimiter", u"a,b,c", {kZtChunkUnitItem}, u"a,b", true},
    {"ItemCaseless", u"x,Yes", {kZtChunkUnitItem}, u"yes", true},
    {"Word", u"a bc", {kZtChunkUnitWord}, u"bc", true},
    {"EmptyWord", u"a  b", {kZtChunkUnitWord}, u"", false},
    {"Codeunit", u"abc", {kZtChunkUnitCodeunit}, u"b", true},
    {"CodeunitPair", u"abc", {kZtChunkUnitCodeunit}, u"bc", false},
    {"EmptyCodeunit", u"abc", {kZtChunkUnitCodeunit}, u"", false},
    {"CharacterWithMark", u"e\u0301x", {kZtChunkUnitCharacter}, u"e", false},
    {"ComposedCharacterNormalized", u"e\u0301x", Delimited(kZtChunkUnitCharacter, u"\n", kNormalized),
     u"\u00E9", true},
    {"Codepoint", u"a\U0001F600", {kZtChunkUnitCodepoint}, u"\U0001F600", true},
    {"TrueWord", u"one, two", {kZtChunkUnitTrueWord}, u"two", true},
    {"Sentence", u"One. Two.", {kZtChunkUnitSentence}, u"Two.", true},
};

class ChunkAmongTest : public testing::TestWithParam<AmongCase>
{};

TEST_P(ChunkAmongTest, Answers)
{
    const AmongCase& c = GetParam();
    for (Storage storage : StoragesFor(c.text)) {
        Walker walker(c.text, storage, c.setup);
        ASSERT_NE(walker.iterator, nullptr);
        // The target is built as UTF-16 even when the text is native, so the two storages are also
        // compared with each other. The offset test asks for native targets instead.
        ZtStringRef target = Make(c.target, kWide);
        EXPECT_EQ(walker.iterator->IsAmong(target), c.among) << "storage " << storage;
        ZtValueRelease(target);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChunkAmongTest, testing::ValuesIn(kAmongCases),
                         [](const testing::TestParamInfo<AmongCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ChunkCountTest, CountsFromTheCurrentPosition)
{
    struct Case
    {
        std::u16string text;
        ZtChunkUnit unit;
        // How many chunks to step over before counting. The count covers only what is left, so one
        // step into the three lines of "a\n\nb" leaves 2, and three steps into abc leave 0.
        uint32_t consumed;
        uint32_t count;
    };
    const Case cases[] = {
        {u"a\n\nb", kZtChunkUnitLine, 0, 3},
        {u"a\n\nb", kZtChunkUnitLine, 1, 2},
        {u"e\u0301", kZtChunkUnitCharacter, 0, 1},
        {u"abc", kZtChunkUnitCodeunit, 1, 2},
        {u"abc", kZtChunkUnitCodeunit, 3, 0},
        {u"one, two, three", kZtChunkUnitTrueWord, 0, 3},
        {u"", kZtChunkUnitWord, 0, 0},
    };
    for (const Case& c : cases) {
        for (Storage storage : StoragesFor(c.text)) {
            Walker walker(c.text, storage, WalkSetup{c.unit});
            ASSERT_NE(walker.iterator, nullptr);
            // The assertion makes sure that the case really has that many chunks to step over.
            for (uint32_t i = 0; i < c.consumed; i++)
                ASSERT_TRUE(walker.iterator->Next());
            EXPECT_EQ(walker.iterator->CountChunks(), c.count) << int(c.unit) << " storage " << storage;
        }
    }
}

TEST(ChunkIteratorCreateTest, RefusesUnitsWithoutAnIterator)
{
    ZtStringRef text = Make(u"abc", kNative);
    // Units that name no chunk walk, and numbers cast to the unit type, must give a null result
    // that callers can test for.
    for (ZtChunkUnit unit : {kZtChunkUnitToken, kZtChunkUnitByte, ZtChunkUnit(11), ZtChunkUnit(UINT32_MAX)})
        EXPECT_EQ(ZtChunkIteratorCreate(text, nullptr, unit, kZtLineEndString, kZtCommaString, kCaseless),
                  nullptr);
    ZtValueRelease(text);
}

// A walk keeps the text it was given: changing the caller's mutable string does not move its chunks.
TEST(ChunkIteratorCreateTest, WalkSurvivesChangesToAMutableText)
{
    ZtStringRef text = nullptr;
    ASSERT_TRUE(ZtStringCreateMutable(0, text));
    // The length is the full text: three pairs of letters and two line ends make 8 units.
    ASSERT_TRUE(ZtStringAppendNativeChars(text, reinterpret_cast<const ZtNativeChar*>("ab\ncd\nef"), 8));
    Iterator iterator(
        ZtChunkIteratorCreate(text, nullptr, kZtChunkUnitLine, kZtLineEndString, kZtCommaString, kCaseless));
    ASSERT_NE(iterator, nullptr);
    ASSERT_TRUE(iterator->Next());
    // Empties the caller's string in the middle of the walk. The next chunk must still be cd, at
    // offset 3 with length 2 in the text as it was at creation.
    ASSERT_TRUE(ZtStringRemove(text, ZtRange{0, 8}));
    ASSERT_TRUE(iterator->Next());
    EXPECT_EQ(iterator->GetChunkStart(), 3u);
    EXPECT_EQ(iterator->GetChunkLength(), 2u);
    iterator.reset();
    ZtValueRelease(text);
}

TEST(ChunkScanWordTest, MovesToTheWordEnd)
{
    struct Case
    {
        std::u16string text;
        uint32_t position;
        bool skip_after;
        uint32_t moved_to;
    };
    // From 0 in "ab  cd" the word ends at 2, and skipping the blanks after it leads on to 4. A
    // start on a blank stays put unless skipping is asked for. A quoted word ends after its
    // closing quote, an unclosed one after the line end, both at 5 here. A position beyond the
    // text, 7 in ab, is left as it is.
    const Case cases[] = {
        {u"ab  cd", 0, false, 2}, {u"ab  cd", 0, true, 4},     {u"ab  cd", 2, false, 2},
        {u"ab  cd", 2, true, 4},  {u"\"a b\" c", 0, false, 5}, {u"\"a b\nc", 0, false, 5},
        {u"ab", 7, true, 7},
    };
    for (const Case& c : cases) {
        for (Storage storage : StoragesFor(c.text)) {
            ZtStringRef text = Make(c.text, storage);
            // A copy, because the scan moves the position in place and the case is used again for
            // the other storage.
            uint32_t position = c.position;
            ZtChunkScanWord(text, kZtLineEndString, kCaseless, c.skip_after, position);
            EXPECT_EQ(position, c.moved_to) << c.position << " storage " << storage;
            ZtValueRelease(text);
        }
    }
}

} // namespace
