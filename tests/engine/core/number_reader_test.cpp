// The engine's number readers: the integer reader with separators, rounding and octal, reals, and
// the whole-text readers of integers, points and rectangles.

#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/number_reader.h"

namespace {

// Runs the number readers over tables of short texts and checks the value, the success flag and,
// for the readers that take a cursor, what is left of the text. Span wraps a literal without
// copying it, so the cursor readers can move its start and length. Make builds a string for the
// whole-text readers, which leave no rest to check; the caller releases it. Failure cases matter
// as much as successes, since several readers must leave the cursor where it was.
ZtCharSpan Span(const char* text)
{
    return ZtCharSpanMake(text, uint32_t(std::strlen(text)));
}

struct ParseLongCase
{
    const char* text;
    char separator;
    bool round, octal;
    bool done;
    int32_t value;
    // What the cursor must hold afterwards. On success that is the text past the separator, so "12
    // , 34" leaves "34" with the blank gone too; on failure it is the whole text.
    const char* rest;
};

// Without rounding a fraction is refused; with it 1.5 gives 2 and 1.49 gives 1. 2147483647 is the
// largest 32-bit value, and one more is refused with a result of 0 instead of wrapping.
const ParseLongCase kParseLongCases[] = {
    {"   -0x10 ,", ',', false, false, true, -16, ""},
    {"12,34", ',', false, false, true, 12, "34"},
    {"12 , 34", ',', false, false, true, 12, "34"},
    {"1.5", ',', false, false, false, 0, "1.5"},
    {"1.5", ',', true, false, true, 2, ""},
    {"1.49,7", ',', true, false, true, 1, "7"},
    {"0x1F", ',', false, false, true, 31, ""},
    {"017", ',', false, true, true, 15, ""},
    {"12abc", ',', false, false, false, 0, "12abc"},
    {"2147483647", ',', false, false, true, 2147483647, ""},
    {"2147483648", ',', false, false, false, 0, "2147483648"},
    {"", ',', false, false, false, 0, ""},
    {"12\0", '\0', false, false, true, 12, ""}, // '\0' is no separator: the text ends at 2 characters
};

TEST(UtilParseLong, ReadsAndAdvancesTheCursor)
{
    for (const ParseLongCase& c : kParseLongCases) {
        ZtCharSpan cursor = Span(c.text);
        // Starts as the opposite of what is expected, so a reader that never sets it fails the
        // case.
        bool done = !c.done;
        int32_t value = ZtUtilParseLong(cursor, c.separator, done, c.round, c.octal);
        EXPECT_EQ(done, c.done) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(std::string(cursor.chars, cursor.length), c.rest) << c.text;
    }
}

struct RealCase
{
    const char* text;
    bool ok;
    double value;
};

// 2147483648 is one past the 32-bit integers, so it must still be read as a real.
const RealCase kRealCases[] = {
    {"42", true, 42},
    {" 1.5 ", true, 1.5},
    {"-2.5e3", true, -2500},
    {".25", true, 0.25},
    {"2147483648", true, 2147483648.0},
    {"-2147483648", true, -2147483648.0},
    {"0x1p3", false, 0}, // hexadecimal reals are not this engine's
    {"-0x1p3", false, 0},
    {"+-5", false, 0},
    {"inf", false, 0}, // nor are the words the run-time library knows
    {"nan", false, 0},
    {"1.5x", false, 0},
    {"", false, 0},
};

TEST(UtilCharSpanToReal, ReadsWholeSpans)
{
    for (const RealCase& c : kRealCases) {
        double value = -1;
        EXPECT_EQ(ZtUtilCharSpanToReal(Span(c.text), value, false), c.ok) << c.text;
        // After a refusal the value is left unchecked; the tests promise nothing about it.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Plain integers read on the short way and the texts just past its edges agree with the integer
// reader: "-0" is 0, leading zeros are decimal unless octal numbers are read, ten digits and signs
// other than one minus go the long way.
TEST(UtilCharSpanToReal, PlainIntegersReadAsTheIntegerReaderReadsThem)
{
    struct Case
    {
        const char* text;
        bool octal;
        bool ok;
        double value;
    };
    // 999999999 has nine digits and 1234567890 ten, one on each side of the short way's limit.
    // "010" with octal on is 8, while "007" with it off is 7.
    const Case cases[] = {
        {"-0", false, true, 0},
        {"0", true, true, 0},
        {"999999999", false, true, 999999999},
        {"-999999999", false, true, -999999999},
        {"1234567890", false, true, 1234567890},
        {"007", false, true, 7},
        {"010", true, true, 8},
        {"-010", true, true, -8},
        {"+5", false, true, 5},
        {"-", false, false, 0},
        {"--5", false, false, 0},
        {"5-", false, false, 0},
        {"12\n", false, true, 12},
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(ZtUtilCharSpanToReal(Span(c.text), value, c.octal), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
            // 0 and -0.0 compare equal, so "-0" needs this look at the sign bit.
            if (value == 0) {
                EXPECT_FALSE(std::signbit(value)) << c.text;
            }
        }
    }
}

TEST(UtilParseReal, LeavesWhatFollowsTheSeparator)
{
    ZtCharSpan cursor = Span("1.25 , 7");
    bool done;
    EXPECT_EQ(ZtUtilParseReal(cursor, ',', done, false), 1.25);
    EXPECT_TRUE(done);
    // The blank before the comma is skipped but the one after it stays, unlike ZtUtilParseLong,
    // which leaves "34" of "12 , 34".
    EXPECT_EQ(std::string(cursor.chars, cursor.length), " 7");
}

TEST(UtilParseReal, ReadsAtMost383Characters)
{
    // 502 characters with no separator, so the limit alone ends the reading.
    std::string text = "1." + std::string(500, '1');
    ZtCharSpan cursor = ZtCharSpanMake(text.data(), uint32_t(text.size()));
    bool done;
    ZtUtilParseReal(cursor, ',', done, false);
    EXPECT_TRUE(done);
    // 502 less 383 leaves 119 characters, and the reading still counts as done.
    EXPECT_EQ(cursor.length, text.size() - 383);
}

struct StringCase
{
    const char* text;
    bool ok;
    // Integers use the first entry, points two and rectangles four; the rest are zero.
    int32_t values[4];
};

ZtStringRef Make(const char* text)
{
    ZtStringRef string = nullptr;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

TEST(UtilStringReaders, IntegersPointsAndRectangles)
{
    // Blanks around the number are accepted, but a trailing separator is not, and a fraction is
    // refused rather than rounded.
    const StringCase integers[] = {
        {" 12 ", true, {12}}, {"12,", false, {}}, {"1.5", false, {}}, {"x", false, {}}};
    for (const StringCase& c : integers) {
        ZtStringRef string = Make(c.text);
        int32_t value = 0;
        EXPECT_EQ(ZtUtilStringToInteger(string, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.values[0]);
        }
        ZtValueRelease(string);
    }
    // Unlike integers, coordinates are rounded, halves away from zero: 1.5 gives 2 and -2.5 gives
    // -3. A third number or a trailing comma makes the text no point.
    const StringCase points[] = {{"3,4", true, {3, 4}},
                                 {"1.5 , -2.5", true, {2, -3}},
                                 {"3", false, {}},
                                 {"3,4,5", false, {}},
                                 {"3,4,", false, {}}};
    for (const StringCase& c : points) {
        ZtStringRef string = Make(c.text);
        ZtPoint point{};
        EXPECT_EQ(ZtUtilStringToPoint(string, point), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ((std::pair<int, int>(point.x, point.y)),
                      (std::pair<int, int>(c.values[0], c.values[1])));
        }
        ZtValueRelease(string);
    }
    // Four numbers kept in 16 bits, and in 32 bits by the wide form.
    const StringCase rectangles[] = {{"1,2,3,4", true, {1, 2, 3, 4}},
                                     {"1,2,3", false, {}},
                                     {"1,2,3,4,5", false, {}},
                                     {"70000,0,0,-1", true, {70000, 0, 0, -1}}};
    for (const StringCase& c : rectangles) {
        ZtStringRef string = Make(c.text);
        int16_t values[4] = {};
        EXPECT_EQ(ZtUtilStringToRect(string, values), c.ok) << c.text;
        // The narrow form accepts 70000 but keeps its low 16 bits, 70000 - 65536 = 4464, so the
        // expected value is narrowed the same way. With c.ok false the loop does not run.
        for (int i = 0; c.ok && i < 4; i++)
            EXPECT_EQ(values[i], int16_t(c.values[i])) << c.text;
        int32_t wide[4] = {};
        EXPECT_EQ(ZtUtilStringToRect32(string, wide), c.ok) << c.text;
        if (c.ok) {
            // 70000 must come through whole here, where the narrow form has wrapped it.
            EXPECT_EQ(wide[0], c.values[0]);
        }
        ZtValueRelease(string);
    }
}

TEST(UtilCharSpanToPointPrefix, NeedsTextAfterThePoint)
{
    ZtCharSpan span = Span("3,4,rest");
    ZtPoint point{};
    ASSERT_TRUE(ZtUtilCharSpanToPointPrefix(span, point));
    EXPECT_EQ(point.x, 3);
    EXPECT_EQ(point.y, 4);
    // Both numbers and the comma after them are consumed, so the caller can go on reading from
    // here.
    EXPECT_EQ(std::string(span.chars, span.length), "rest");
    ZtCharSpan bare = Span("3,4");
    EXPECT_FALSE(ZtUtilCharSpanToPointPrefix(bare, point));
    // A refused span keeps its three characters, so the caller can try another reading of it.
    EXPECT_EQ(bare.length, 3u);
}

} // namespace
