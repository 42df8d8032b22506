// binaryEncode and binaryDecode: every directive, with counts, "*", encodings and errors.

#include "engine/exec/filters/binary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/script/exec_context.h"
#include "tests/engine/exec/exec_test_text.h"

namespace {

// One encode row. The values are text even for numeric directives, so those rows also cover the
// conversion to a number: "s" with "258" (0x0102) gives the bytes 02 01, low byte first.
struct EncodeCase
{
    std::u16string format;
    std::vector<std::u16string> values;
    // A result that holds zero bytes is built with an explicit length, because a plain literal
    // would be cut at its first zero.
    std::string bytes; // expected, when no error
    uint32_t error;    // 0: none; 1000: status 0 without an entry
};

// Kept apart from 0, which means success in this table. The test turns it back into 0 before it
// compares the last error code.
constexpr uint32_t kStatusOnly = 1000;

// "B4" fills a byte from the top bit, so 1011 gives 1011 0000 = B0; "b4" fills from the low bit,
// giving 1 + 4 + 8 = 0D. "C" with 300.9 drops the fraction and wraps: 300 - 256 = 44 = 2C. In
// "i0a1" the zero count writes nothing but still uses up the value "1", so "a1" gets "x".
// "U{utf16be}5" pads with a whole two-byte space and fills the odd last byte with zero.
const EncodeCase kEncodeCases[] = {
    {u"a5", {u"abc"}, std::string("abc\0\0", 5), 0},
    {u"A5", {u"abc"}, "abc  ", 0},
    {u"a2", {u"abc"}, "ab", 0},
    {u"a*", {u"abc"}, "abc", 0},
    {u"B4", {u"1011"}, "\xB0", 0},
    {u"b4", {u"1011"}, "\x0D", 0},
    // A count past the text reserves its bytes all the same.
    {u"B12", {u"1"}, std::string("\x80\0", 2), 0},
    {u"b*", {u"111111111"}, std::string("\xFF\x01", 2), 0},
    {u"H3", {u"abc"}, "\xAB\xC0", 0},
    {u"h3", {u"abc"}, "\xBA\x0C", 0},
    {u"H*", {u"4142"}, "AB", 0},
    {u"n", {u"-2"}, "\xFF\xFE", 0},
    {u"m", {u"65535"}, "\xFF\xFF", 0},
    {u"C", {u"300.9"}, "\x2C", 0},
    {u"c", {u"-1.9"}, "\xFF", 0},
    {u"s", {u"258"}, "\x02\x01", 0},
    {u"S", {u"-1"}, "\xFF\xFF", 0},
    {u"i3", {u"1", u"2", u"3"}, std::string("\1\0\0\0\2\0\0\0\3\0\0\0", 12), 0},
    {u"i0a1", {u"1", u"x"}, "x", 0},
    {u"I", {u"4294967295"}, "\xFF\xFF\xFF\xFF", 0},
    {u"N", {u"1"}, std::string("\0\0\0\1", 4), 0},
    {u"M", {u"4294967297"}, std::string("\0\0\0\1", 4), 0},
    // Huge values wrap to the width without an out-of-range conversion.
    {u"N", {u"1e300"}, std::string("\0\0\0\0", 4), 0},
    {u"f", {u"1.5"}, std::string("\0\0\xC0\x3F", 4), 0},
    {u"f", {u"1e300"}, std::string("\0\0\x80\x7F", 4), 0},
    {u"d", {u"1"}, std::string("\0\0\0\0\0\0\xF0\x3F", 8), 0},
    {u"x3", {u"anything"}, std::string("\0\0\0", 3), 0},
    {u"x*", {u"ab"}, std::string("\0\0", 2), 0},
    {u"u{utf16le}*", {u"AB"}, std::string("A\0B\0", 4), 0},
    {u"u{utf8}5", {u"\u00e9\u00e9\u00e9"}, std::string("\xC3\xA9\xC3\xA9\0", 5), 0},
    {u"U{utf16be}6", {u"A"}, std::string("\0A\0 \0 ", 6), 0},
    {u"U{utf16be}5", {u"A"}, std::string("\0A\0 \0", 5), 0},
    {u"u2", {u"\u00e9\u20acx"}, "\xE9\x80", 0},
    // Whole characters only: the accented e needs three bytes.
    {u"u{utf8}2", {u"e\u0301"}, std::string("\0\0", 2), 0},
    {u"a1a1", {u"x"}, "", 50},
    {u"i2", {u"1"}, "", 50},
    {u"b4", {u"1021"}, "", 49},
    {u"h2", {u"zz"}, "", 49},
    {u"i", {u"ten"}, "", 49},
    {u"i", {u"inf"}, "", 49},
    {u"q", {u"1"}, "", 49},
    {u"u{klingon}*", {u"x"}, "", kStatusOnly},
    {u"u{utf8", {u"x"}, "", kStatusOnly},
};

// The error list is shared by all tests in the process, so it is emptied on both sides of a case;
// an entry left by one case would otherwise still be there in the next.
class BinaryEncode : public testing::TestWithParam<EncodeCase>
{
protected:
    void SetUp() override { ZtExecErrors.Clear(); }
    void TearDown() override { ZtExecErrors.Clear(); }
};

TEST_P(BinaryEncode, WritesTheDirectives)
{
    const EncodeCase& c = GetParam();
    ZtExecContext context;
    std::vector<ZtValueRef> values;
    for (const std::u16string& value : c.values)
        values.push_back(ZtTestString(value));
    ZtStringRef format = ZtTestString(c.format);
    // Starts as null so that the error branch can check that a refused format leaves no partial
    // data behind.
    ZtDataRef data = nullptr;
    // The count travels beside the array and is what makes a missing value detectable: "a1a1" with
    // one value must end in error 50.
    ZtFiltersEvalBinaryEncode(context, format, values.data(), uint32_t(values.size()), data);
    if (c.error == 0) {
        // ASSERT leaves the test at once, so the bytes are not read after an encode that failed
        // unexpectedly.
        ASSERT_EQ(context.GetStatus(), kZtExecStatusNormal);
        EXPECT_EQ(ZtTestBytes(data), c.bytes);
    } else {
        EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(ZtTestLastErrorCode(), c.error == kStatusOnly ? 0 : c.error);
    }
    ZtValueRelease(data);
    ZtValueRelease(format);
    for (ZtValueRef value : values)
        ZtValueRelease(value);
}

// TEST_P only defines the pattern; this line makes one test out of each table row, so a new row
// needs no other change.
INSTANTIATE_TEST_SUITE_P(Directives, BinaryEncode, testing::ValuesIn(kEncodeCases));

// One decode row. The expected list needs an entry for each slot, because the check loop indexes
// it up to the slot count.
struct DecodeCase
{
    std::u16string format;
    std::string data;
    uint32_t slots;
    std::vector<std::string> expected; // "-" for a slot left as it was
    uint32_t produced;
    uint32_t error;
};

// "x" skips bytes yet takes a slot: "x2a1" leaves slot 0 alone, puts "E" (45) in slot 1 and counts
// 2. A zero count takes no slot here, unlike in encoding, so "a0a1" puts "x" in slot 0. "a10a1"
// over three bytes cannot fill its first field, but the second still reads "a". "b*" reads 0D from
// the low bit up and gives 10110000. "a1x1a1" with two slots spends both on "a" and the skip, so
// the last "a1" ends in 45.
const DecodeCase kDecodeCases[] = {
    {u"N", "\xFF\xFF\xFF\xFE", 1, {"-2"}, 1, 0},
    {u"M", "\xFF\xFF\xFF\xFE", 1, {"4294967294"}, 1, 0},
    {u"n m", "\xFF\xFE\xFF\xFE", 2, {"-2", "-"}, 1, 46},
    {u"nm", "\xFF\xFE\xFF\xFE", 2, {"-2", "65534"}, 2, 0},
    {u"cC", "\xFF\xFF", 2, {"-1", "255"}, 2, 0},
    {u"sS", "\xFE\xFF\xFE\xFF", 2, {"-2", "65534"}, 2, 0},
    {u"i2", std::string("\1\0\0\0\xFF\xFF\xFF\xFF", 8), 2, {"1", "-1"}, 2, 0},
    {u"I", "\xFF\xFF\xFF\xFF", 1, {"4294967295"}, 1, 0},
    {u"f", std::string("\0\0\xC0\x3F", 4), 1, {"1.5"}, 1, 0},
    {u"d", std::string("\0\0\0\0\0\0\xF0\x3F", 8), 1, {"1"}, 1, 0},
    // The data ends inside the second value: decoding stops there.
    {u"i2", std::string("\1\0\0\0\2\0", 6), 2, {"1", "-"}, 1, 0},
    {u"i3", std::string(12, '\0'), 2, {"0", "0"}, 2, 47},
    {u"a10a1", "abc", 2, {"-", "a"}, 1, 0},
    {u"x2a1", "\xAB\xCD\x45", 2, {"-", "E"}, 2, 0},
    {u"a*", "abc", 1, {"abc"}, 1, 0},
    {u"A*", std::string("ab \0 ", 5), 1, {"ab"}, 1, 0},
    {u"b*", "\x0D", 1, {"10110000"}, 1, 0},
    {u"B4", "\xB0", 1, {"1011"}, 1, 0},
    {u"b9", "\xFF", 1, {"-"}, 0, 0},
    {u"h3", "\xBA\x0C", 1, {"abc"}, 1, 0},
    {u"H*", "\xAB\xC0", 1, {"abc0"}, 1, 0},
    {u"u{utf16le}4", std::string("A\0B\0", 4), 1, {"AB"}, 1, 0},
    {u"u{utf8}*", "\xC3\xA9!", 1, {"\xE9!"}, 1, 0},
    {u"U{utf16be}*", std::string("\0A\0 \0 ", 6), 1, {"A"}, 1, 0},
    {u"u9", "ab", 1, {"ab"}, 1, 0},
    {u"a0a1", "xy", 1, {"x"}, 1, 0},
    {u"a1a1", "xy", 1, {"x"}, 1, 45},
    {u"q", "x", 1, {"-"}, 0, 46},
    {u"a1", "", 1, {"-"}, 0, 47},
    {u"u{klingon}1", "x", 1, {"-"}, 0, 1000},
    // x takes a slot only while one is free.
    {u"a1x1a1", "abc", 2, {"a", "-"}, 2, 45},
};

class BinaryDecode : public testing::TestWithParam<DecodeCase>
{
protected:
    void SetUp() override { ZtExecErrors.Clear(); }
    void TearDown() override { ZtExecErrors.Clear(); }
};

TEST_P(BinaryDecode, ReadsTheDirectives)
{
    const DecodeCase& c = GetParam();
    ZtExecContext context;
    std::vector<ZtValueRef> slots(c.slots);
    // Each slot gets its own reference to the marker, which the release in the loop below balances
    // for slots that decoding leaves alone.
    for (ZtValueRef& slot : slots)
        slot = ZtRetain(ZtSTR("-"));
    ZtStringRef format = ZtTestString(c.format);
    ZtDataRef data = ZtTestData(c.data);
    // No row expects 99, so a count that was not written shows up as a mismatch.
    uint32_t produced = 99;
    ZtFiltersEvalBinaryDecode(context, format, data, slots.data(), c.slots, produced);
    // The produced count is compared after a normal end. The slots below are compared in both
    // outcomes, because values decoded before an error stay: "n m" stops at the space with 46 and
    // slot 0 still holds -2.
    if (c.error == 0) {
        ASSERT_EQ(context.GetStatus(), kZtExecStatusNormal);
        EXPECT_EQ(produced, c.produced);
    } else {
        EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
        EXPECT_EQ(ZtTestLastErrorCode(), c.error == 1000 ? 0 : c.error);
    }
    for (uint32_t i = 0; i < c.slots; ++i) {
        ZtStringRef text = nullptr;
        // Numbers and text alike go through the script's own string conversion, so one list of
        // strings can describe them all: "I" over four FF bytes reads as 4294967295.
        ASSERT_TRUE(context.ConvertToString(slots[i], text));
        std::string native;
        // Compares native characters, not UTF-8, which is why the row with C3 A9 expects the
        // single byte E9.
        for (uint32_t k = 0; k < ZtStringGetLength(text); ++k)
            native += char(ZtStringGetNativeCharAtIndex(text, k));
        EXPECT_EQ(native, c.expected[i]) << "slot " << i;
        ZtValueRelease(text);
        ZtValueRelease(slots[i]);
    }
    ZtValueRelease(format);
    ZtValueRelease(data);
}

INSTANTIATE_TEST_SUITE_P(Directives, BinaryDecode, testing::ValuesIn(kDecodeCases));

} // namespace
