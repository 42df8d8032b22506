// The shared integer reader: bases, signs, the overflow bound in every base, fractions, separators
// and what is left after a number.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "foundation/integer_reader.h"

namespace {

// Feeds a table of texts to ZtIntegerRead and checks the answer, the value and where the cursor
// ends up. The reader moves its text pointer and count together past what it has used, and a
// refused text must leave both of them, and the value, as they were. The last test takes the
// single step that adds a digit, ZtIntegerAccumulateDigit, and checks it directly on both sides of
// the bound in bases 10, 16 and 8.
struct ReadCase
{
    const char* text;
    int separator;
    // Whether a non-zero fraction is rounded; without it such a fraction makes the read fail,
    // while "3.000" and "5." still pass.
    bool round;
    bool octal;
    bool ok;
    // Not looked at when ok is false, and neither is rest.
    int32_t value;
    const char* rest; // what is left on success
};

const int kNone = kZtIntegerReadNoSeparator;

// In "   -0x10 ," the leading spaces are skipped, the sign and prefix give -16, and the space and
// comma after the number are used up, leaving nothing. Octal "019" gives 1 * 8 + 9 = 17. Rounding
// works on the magnitude, so "-2.7" becomes -3 and "1.5" becomes 2.
const ReadCase kReadCases[] = {
    {"42", kNone, false, false, true, 42, ""},
    {"   -0x10 ,", ',', false, false, true, -16, ""},
    {"12,34", ',', false, false, true, 12, "34"},
    {"12 , 34", ',', false, false, true, 12, "34"},
    {"12 34", kNone, false, false, true, 12, "34"},
    {"+7", kNone, false, false, true, 7, ""},
    {"0x1F", kNone, false, false, true, 31, ""},
    {"0XfF", kNone, false, false, true, 255, ""},
    {"0x", kNone, false, false, false, 0, ""},
    {"010", kNone, false, false, true, 10, ""},
    {"010", kNone, false, true, true, 8, ""},
    {"019", kNone, false, true, true, 17, ""}, // 8 and 9 are taken in base 8
    {"0", kNone, false, true, true, 0, ""},
    {"12abc", kNone, false, false, false, 0, ""},
    {"1f", kNone, false, false, false, 0, ""},
    // Every value up to 2147483647 reads and every larger one fails, in every base and on both sides.
    {"2147483647", kNone, false, false, true, 2147483647, ""},
    {"2147483648", kNone, false, false, false, 0, ""},
    {"2147483641", kNone, false, false, true, 2147483641, ""},
    {"-2147483647", kNone, false, false, true, -2147483647, ""},
    {"-2147483648", kNone, false, false, false, 0, ""},
    {"99999999999", kNone, false, false, false, 0, ""},
    {"0x7FFFFFFF", kNone, false, false, true, 2147483647, ""},
    {"0x80000000", kNone, false, false, false, 0, ""},
    {"0x100000010", kNone, false, false, false, 0, ""},
    {"017777777777", kNone, false, true, true, 2147483647, ""},
    {"020000000000", kNone, false, true, false, 0, ""},
    {"2147483647.5", kNone, true, false, false, 0, ""}, // rounding up would pass the bound
    // Fractions.
    {"3.000", kNone, false, false, true, 3, ""},
    {"5.", kNone, false, false, true, 5, ""},
    {".", kNone, false, false, false, 0, ""},
    {"1.5", kNone, false, false, false, 0, ""},
    {"1.5", kNone, true, false, true, 2, ""},
    {"1.49", kNone, true, false, true, 1, ""},
    {"-2.7", kNone, true, false, true, -3, ""},
    {"1.0x", kNone, false, false, false, 0, ""},
    {"1.0,2", ',', false, false, true, 1, "2"},
    {"1.0 , 2", ',', false, false, true, 1, "2"},
    // A number needs a digit: a sign or a separator alone is no number.
    {"", kNone, false, false, false, 0, ""},
    {"   ", kNone, false, false, false, 0, ""},
    {"-", kNone, false, false, false, 0, ""},
    {"- 5", kNone, false, false, false, 0, ""},
    {",5", ',', false, false, false, 0, ""},
    {"0x,", ',', false, false, false, 0, ""},
};

class IntegerReadTest : public ::testing::TestWithParam<ReadCase>
{};

TEST_P(IntegerReadTest, ReadsTheNumberAndLeavesTheRest)
{
    const ReadCase& c = GetParam();
    const ZtNativeChar* chars = reinterpret_cast<const ZtNativeChar*>(c.text);
    uint32_t count = uint32_t(std::strlen(c.text));
    // A value no row expects, so a failed read that writes to it is noticed.
    int32_t value = -12345;
    bool ok = ZtIntegerRead(chars, count, c.separator, c.round, c.octal, value);
    ASSERT_EQ(ok, c.ok) << c.text;
    if (ok) {
        EXPECT_EQ(value, c.value) << c.text;
        // Built from the moved pointer and the remaining count, so it is wrong if the two get out
        // of step.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(chars), count), c.rest) << c.text;
    } else {
        EXPECT_EQ(value, -12345) << c.text;
        // Compares addresses, not text.
        EXPECT_EQ(reinterpret_cast<const char*>(chars), c.text) << "a failed read moves the cursor";
        EXPECT_EQ(count, std::strlen(c.text));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IntegerReadTest, ::testing::ValuesIn(kReadCases));

TEST(IntegerAccumulateDigit, RefusesOnlyWhatPassesTheBound)
{
    struct Case
    {
        uint32_t magnitude, base, digit;
        bool ok;
    };
    // The accepted rows all end exactly on 2147483647: 214748364 * 10 + 7, 134217727 * 16 + 15 and
    // 268435455 * 8 + 7. Each refused row would come to 2147483648.
    const Case cases[] = {
        {214748364, 10, 7, true},  {214748364, 10, 8, false}, {134217727, 16, 15, true},
        {134217728, 16, 0, false}, {268435455, 8, 7, true},   {268435456, 8, 0, false},
    };
    for (const Case& c : cases) {
        // A copy, because the call updates its argument in place.
        uint32_t magnitude = c.magnitude;
        EXPECT_EQ(ZtIntegerAccumulateDigit(magnitude, c.base, c.digit), c.ok) << c.magnitude << " " << c.base;
        // A refused digit leaves the magnitude unchanged.
        EXPECT_EQ(magnitude, c.ok ? c.magnitude * c.base + c.digit : c.magnitude);
    }
}

} // namespace
