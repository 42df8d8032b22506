// Tests of chunk range resolution: strict and lenient ranges and indexes, negative positions, the
// before and after positions, reversed ranges, when the unit count is asked for, the unit forms and the
// chunk unit mappings.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "foundation/include/zt_foundation.h"

namespace {

// A unit count callback over a fixed length that records whether it was asked.
struct Counter
{
    uint32_t length;
    int calls = 0;
};

// The context is cast without a check, so it has to point at a live Counter. The range argument is
// ignored: the answer is the fixed length even if a caller were to pass a narrower range.
uint32_t CountFixed(void* context, const ZtRange*)
{
    Counter* counter = static_cast<Counter*>(context);
    counter->calls++;
    return counter->length;
}

constexpr bool kStrict = true;
constexpr bool kLenient = false;

// The expected start and count are compared only when resolves is true, so the zeros in refused
// rows are filler and say nothing about what a refused call leaves in its outputs.
struct RangeCase
{
    bool strict;
    bool before;
    bool after;
    int32_t first;
    int32_t last;
    uint32_t length;
    bool resolves;
    uint32_t start;
    uint32_t count;
};

// Positions count from 1 and negative ones from the end, while start counts from 0. Strict 2 to 3
// of 5 units gives start 1, count 2; -2 to -1 means units 4 to 5, so start 3, count 2. With before
// set, -6 of 5 is the position ahead of the first unit and adds nothing to the count, hence 0 and
// 5. With after set, position 6 does count, so 4 to 6 gives count 3. Lenient 10 to 20 is left
// unclipped at 9 and 11.
const RangeCase kRangeCases[] = {
    {kStrict, false, false, 2, 3, 5, true, 1, 2},
    {kStrict, false, false, 4, 9, 5, false, 0, 0},
    {kStrict, false, true, 4, 9, 5, false, 0, 0},
    {kStrict, false, false, 4, 6, 5, false, 0, 0},
    {kStrict, false, true, 4, 6, 5, true, 3, 3},
    {kStrict, false, false, 1, 5, 5, true, 0, 5},
    {kStrict, false, false, -2, -1, 5, true, 3, 2},
    {kStrict, false, false, -5, -5, 5, true, 0, 1},
    {kStrict, false, false, -6, -1, 5, false, 0, 0},
    {kStrict, true, false, -6, -1, 5, true, 0, 5},
    {kStrict, true, false, -7, -1, 5, false, 0, 0},
    {kStrict, false, false, 3, 2, 5, false, 0, 0},
    {kStrict, false, false, 3, 1, 5, true, 2, 0},
    {kStrict, false, false, 0, 2, 5, false, 0, 0},
    {kStrict, true, false, 0, 2, 5, true, 0, 2},
    {kStrict, true, true, 0, 6, 5, true, 0, 6},
    // From the position before the first unit, a range may still not end past the one after the last.
    {kStrict, true, true, 0, 7, 5, false, 0, 0},
    {kStrict, true, false, 0, 6, 5, false, 0, 0},
    {kStrict, false, false, 1, 1, 0, false, 0, 0},
    {kStrict, false, true, 1, 1, 0, true, 0, 1},
    {kLenient, false, false, 10, 20, 5, true, 9, 11},
    {kLenient, false, false, 3, 1, 5, true, 2, 0},
    {kLenient, false, false, -10, 2, 5, true, 0, 2},
    {kLenient, false, false, -1, -1, 0, true, 0, 0},
    // Extreme positions neither wrap nor overflow.
    {kLenient, false, false, INT32_MAX, INT32_MAX, 5, true, uint32_t(INT32_MAX) - 1, 1},
    {kLenient, false, false, INT32_MIN, -1, 5, true, 0, 5},
    {kStrict, false, false, 1, INT32_MAX, 5, false, 0, 0},
    {kStrict, false, false, INT32_MIN, INT32_MIN, 5, false, 0, 0},
};

class ChunkRangeTest : public testing::TestWithParam<RangeCase>
{};

TEST_P(ChunkRangeTest, Resolves)
{
    const RangeCase& c = GetParam();
    Counter counter{c.length};
    // No row expects 77, so a call that reports success without writing both outputs fails the
    // comparisons below.
    uint32_t start = 77, count = 77;
    bool resolved = ZtChunkResolveRange(c.strict, c.before, c.after, c.first, c.last, CountFixed, &counter,
                                        nullptr, start, count);
    ASSERT_EQ(resolved, c.resolves);
    if (resolved) {
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(count, c.count);
    }
    // One count has to serve both ends: a pair such as -2 and -1 needs the length twice but may
    // ask for it only once, as counting can be costly.
    EXPECT_LE(counter.calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChunkRangeTest, testing::ValuesIn(kRangeCases));

struct IndexCase
{
    bool strict;
    bool before;
    bool after;
    int32_t index;
    uint32_t length;
    bool resolves;
    uint32_t start;
    uint32_t count;
};

// An index yields one unit, or none at the position before the first: index -1 of 5 gives start 4,
// count 1, and 0 with before set gives start 0, count 0. The position after the last keeps a count
// of 1, so 6 of 5 gives start 5. Leniently, 10 of 5 stays at start 9, while -9 falls ahead of the
// value and becomes an empty spot at 0.
const IndexCase kIndexCases[] = {
    {kStrict, false, false, 1, 5, true, 0, 1},          {kStrict, false, false, 5, 5, true, 4, 1},
    {kStrict, false, false, -1, 5, true, 4, 1},         {kStrict, false, false, 0, 5, false, 0, 0},
    {kStrict, true, false, 0, 5, true, 0, 0},           {kStrict, false, false, 6, 5, false, 0, 0},
    {kStrict, false, true, 6, 5, true, 5, 1},           {kStrict, true, true, 7, 5, false, 0, 0},
    {kStrict, false, false, -6, 5, false, 0, 0},        {kStrict, true, false, -6, 5, true, 0, 0},
    {kStrict, true, true, -7, 5, false, 0, 0},          {kStrict, false, false, 1, 0, false, 0, 0},
    {kLenient, false, false, 10, 5, true, 9, 1},        {kLenient, false, false, -9, 5, true, 0, 0},
    {kLenient, false, false, INT32_MIN, 5, true, 0, 0},
};

class ChunkIndexTest : public testing::TestWithParam<IndexCase>
{};

TEST_P(ChunkIndexTest, Resolves)
{
    const IndexCase& c = GetParam();
    Counter counter{c.length};
    uint32_t start = 77, count = 77;
    bool resolved = ZtChunkResolveIndex(c.strict, c.before, c.after, c.index, CountFixed, &counter, nullptr,
                                        start, count);
    // A mismatch ends the case here, so the outputs are read only after a resolution that was both
    // expected and reported.
    ASSERT_EQ(resolved, c.resolves);
    if (resolved) {
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(count, c.count);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChunkIndexTest, testing::ValuesIn(kIndexCases));

// Counting may walk the whole value (lines, characters), so lenient resolution of positive positions
// must not ask for it.
TEST(ChunkRangeCountTest, LenientPositivePositionsNeverCount)
{
    // The same counter runs through all three calls, so the zero checked midway covers the range
    // and the index form together.
    Counter counter{5};
    uint32_t start, count;
    ASSERT_TRUE(ZtChunkResolveRange(false, false, false, 2, 4, CountFixed, &counter, nullptr, start, count));
    ASSERT_TRUE(ZtChunkResolveIndex(false, false, false, 3, CountFixed, &counter, nullptr, start, count));
    EXPECT_EQ(counter.calls, 0);
    // The negative end cannot be placed without the length, so the count moves from 0 to 1. This
    // also shows that the earlier zero came from skipping the callback and not from a counter that
    // is not wired up.
    ASSERT_TRUE(ZtChunkResolveRange(false, false, false, 2, -1, CountFixed, &counter, nullptr, start, count));
    EXPECT_EQ(counter.calls, 1);
}

// The caller owns the returned string and releases it with ZtValueRelease. EXPECT is used because
// ASSERT cannot return from a function with a result, so a failed creation is recorded and the
// reference is still returned.
ZtStringRef MakeString(const std::u16string& text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()), string));
    return string;
}

TEST(ChunkRangeUnitTest, UnitFormsCountTheirOwnUnits)
{
    // "e" + U+0301 is one character but two code units; "abc" after it makes four characters.
    ZtStringRef string = MakeString(u"e\u0301abc");
    uint32_t start, count;
    // The same -1 lands on different offsets by unit: the last of four characters is at 3, the
    // last of five code units at 4. Position 5 therefore exists as a code unit but is refused as a
    // character.
    ASSERT_TRUE(ZtChunkResolveCharacterRange(string, nullptr, -1, -1, true, false, false, start, count));
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(count, 1u);
    ASSERT_TRUE(ZtChunkResolveCodeunitRange(string, nullptr, -1, -1, true, false, false, start, count));
    EXPECT_EQ(start, 4u);
    EXPECT_FALSE(ZtChunkResolveCharacterIndex(string, nullptr, 5, true, false, false, start, count));
    EXPECT_TRUE(ZtChunkResolveCodeunitIndex(string, nullptr, 5, true, false, false, start, count));
    // A context range limits the units counted: characters of the first two code units.
    ZtRange first_two{0, 2};
    // Those two code units form a single character, so -1 and 1 name the same one and start is 0.
    ASSERT_TRUE(ZtChunkResolveCharacterIndex(string, &first_two, -1, true, false, false, start, count));
    EXPECT_EQ(start, 0u);
    ZtValueRelease(string);

    ZtDataRef data = nullptr;
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(ZtDataCreateWithBytes(bytes, 5, data));
    // Position -2 of five bytes is byte 4, so the range runs from 2 to 4: start 1, count 3.
    ASSERT_TRUE(ZtChunkResolveByteRange(data, nullptr, 2, -2, true, false, false, start, count));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(count, 3u);
    // Past the value's end a context range counts only what is there.
    ZtRange tail{3, 10};
    // Bytes 3 and 4 are the two inside the range, and the resolved start is relative to the range,
    // so -1 gives 1 and not 4.
    ASSERT_TRUE(ZtChunkResolveByteIndex(data, &tail, -1, true, false, false, start, count));
    EXPECT_EQ(start, 1u);
    ZtRange beyond{9, 10};
    // The range begins past the fifth byte and holds no units, which leaves nothing for a strict
    // index of 1 to name.
    EXPECT_FALSE(ZtChunkResolveByteIndex(data, &beyond, 1, true, false, false, start, count));
    ZtValueRelease(data);

    ZtProperListRef list = nullptr;
    ASSERT_TRUE(ZtProperListCreateMutable(list));
    ASSERT_TRUE(ZtProperListPushElementOntoBack(list, kZtTrue));
    ASSERT_TRUE(ZtProperListPushElementOntoBack(list, kZtFalse));
    ASSERT_TRUE(ZtChunkResolveElementIndex(list, nullptr, -1, true, false, false, start, count));
    EXPECT_EQ(start, 1u);
    // The list has two elements, so a strict range ending at 3 is refused without after set.
    EXPECT_FALSE(ZtChunkResolveElementRange(list, nullptr, 1, 3, true, false, false, start, count));
    ZtValueRelease(list);
}

TEST(ChunkRangeUnitTest, EffectiveUnitTakesCodeunitPathsOnlyWhenExact)
{
    struct Case
    {
        std::u16string text;
        ZtChunkUnit unit;
        ZtChunkUnit effective;
    };
    // Code unit offsets can stand in for another unit only if each of those units is exactly one
    // code unit. "plain" qualifies for characters and codepoints, but lines stay lines. The
    // combining accent makes one character of two code units, and U+1F600 is a surrogate pair, so
    // both keep the unit asked for.
    const Case cases[] = {
        {u"plain", kZtChunkUnitCharacter, kZtChunkUnitCodeunit},
        {u"plain", kZtChunkUnitCodepoint, kZtChunkUnitCodeunit},
        {u"plain", kZtChunkUnitLine, kZtChunkUnitLine},
        {u"e\u0301", kZtChunkUnitCharacter, kZtChunkUnitCharacter},
        {u"\U0001F600", kZtChunkUnitCodepoint, kZtChunkUnitCodepoint},
        {u"\U0001F600", kZtChunkUnitCharacter, kZtChunkUnitCharacter},
    };
    for (const Case& c : cases) {
        ZtStringRef string = MakeString(c.text);
        EXPECT_EQ(ZtChunkEffectiveUnit(string, c.unit), c.effective) << int(c.unit);
        ZtValueRelease(string);
    }
    EXPECT_EQ(ZtChunkUnitFromCharacterUnit(kZtStringUnitCodeunit), kZtChunkUnitCodeunit);
    EXPECT_EQ(ZtChunkUnitFromCharacterUnit(kZtStringUnitCodepoint), kZtChunkUnitCodepoint);
    EXPECT_EQ(ZtChunkUnitFromCharacterUnit(kZtStringUnitCharacter), kZtChunkUnitCharacter);
}

} // namespace
