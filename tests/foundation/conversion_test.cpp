// Type and base conversions: booleans, integers with their overflow bound in every base, reals, and
// unsigned values to and from digits in bases 2 to 36.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"

namespace {

// A string of the native text, or of UTF-16 units when `units` is given.
class Text
{
public:
    // The size is passed along instead of relying on a terminator, so a zero byte inside the text
    // reaches the string, as one of the real number cases needs.
    explicit Text(const std::string& text)
    {
        EXPECT_TRUE(ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.data()),
                                                  uint32_t(text.size()), m_string));
    }
    explicit Text(const std::u16string& units)
    {
        EXPECT_TRUE(ZtStringCreateWithChars(units.data(), uint32_t(units.size()), m_string));
    }
    ~Text() { ZtValueRelease(m_string); }
    // The reference is only lent and the destructor still releases it. A temporary such as
    // Text(c.text) lives to the end of the full expression, which covers the call it is passed to
    // but nothing after it.
    operator ZtStringRef() const { return m_string; }

private:
    ZtStringRef m_string = nullptr;
};

// The converted buffer belongs to the caller and is freed with ZtMemoryDeallocate, so its bytes
// are copied into the result first. Reading it as a C string means the result ends at the first
// zero byte.
std::string NativeText(ZtStringRef string)
{
    char* bytes = nullptr;
    EXPECT_TRUE(ZtStringConvertToCString(string, bytes));
    std::string text(bytes);
    ZtMemoryDeallocate(bytes);
    return text;
}

TEST(ConversionTest, StringToBool)
{
    struct Case
    {
        const char* text;
        bool converts;
        bool value;
    };
    // Letter case is ignored but surrounding spaces are not trimmed: " true" is refused here,
    // whereas the integer conversion below accepts " -42 ".
    const Case cases[] = {
        {"TRUE", true, true},    {"true", true, true},    {"tRuE", true, true},  {"False", true, false},
        {" true", false, false}, {"true ", false, false}, {"yes", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected value exposes a conversion that returns true
        // without writing its output.
        bool value = !c.value;
        EXPECT_EQ(ZtTypeConvertStringToBool(Text(c.text), value), c.converts) << c.text;
        if (c.converts) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // Text that does not convert is an ordinary false result, so none of the refusals above may
    // leave an error pending.
    EXPECT_FALSE(ZtErrorIsPending());
}

TEST(ConversionTest, StringToLongInteger)
{
    struct Case
    {
        const char* text;
        bool converts;
        int32_t value;
    };
    // A leading zero does not mean octal ("010" is 10), a fraction passes only if it is zero
    // ("3.000" but not "3.5"), and text after a space is dropped ("12 34" is 12). The bound
    // applies to the magnitude before the sign, which is why -2147483648 is refused although
    // int32_t can hold it.
    const Case cases[] = {
        {" -42 ", true, -42},
        {"+7", true, 7},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"010", true, 10},
        {"3.000", true, 3},
        {"5.", true, 5},
        {"12 34", true, 12},
        {"2147483640", true, 2147483640},
        // Every magnitude up to 2^31 - 1 reads, in decimal and hexadecimal alike; nothing above does.
        {"2147483641", true, 2147483641},
        {"2147483647", true, 2147483647},
        {"-2147483647", true, -2147483647},
        {"0x7FFFFFFF", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483648", false, 0},
        {"99999999999", false, 0},
        {"0x80000000", false, 0},
        {"0x100000000", false, 0},
        {"0xFFFFFFFFF", false, 0},
        {"3.5", false, 0},
        {".", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"0x", false, 0},
        {"1e3", false, 0},
        {"abc", false, 0},
    };
    for (const Case& c : cases) {
        int32_t value = -1;
        EXPECT_EQ(ZtTypeConvertStringToLongInteger(Text(c.text), value), c.converts) << c.text;
        if (c.converts) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // Text with a character outside the native set never converts.
    int32_t value = 0;
    EXPECT_FALSE(ZtTypeConvertStringToLongInteger(Text(u"4\u4E002"), value));
    EXPECT_TRUE(ZtTypeConvertStringToLongInteger(Text(u" 42"), value));
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(ZtErrorIsPending());
}

TEST(ConversionTest, StringToReal)
{
    struct Case
    {
        // A std::string lets rows carry an embedded zero byte and texts built at run time, such as
        // "1.5" followed by 397 zeros, 400 characters in all.
        std::string text;
        bool octals;
        bool converts;
        double value;
    };
    // The whole text has to be one number, so "12 34" is refused here while the integer conversion
    // takes 12 from it. With octals set, a leading zero selects base 8: "010" is 8, and "09" works
    // out as 0 * 8 + 9 = 9.
    const Case cases[] = {
        {"010", true, true, 8},
        {"010", false, true, 10},
        {"09", true, true, 9}, // decimal digits are taken in base 8 too
        {"1.5e3", false, true, 1500},
        {"  2.5  ", false, true, 2.5},
        {"0x10", false, true, 16},
        {"-2147483648", false, true, -2147483648.0},
        {"4294967296", false, true, 4294967296.0},
        {"-.5", false, true, -0.5},
        {"12 34", false, false, 0},
        {"1.5 x", false, false, 0},
        {"1-2", false, false, 0},
        {"+-5", false, false, 0},
        {"0xg", false, false, 0},
        {"abc", false, false, 0},
        {"", false, false, 0},
        {" ", false, false, 0},
        {std::string("1\0", 2), false, false, 0},
        // Long texts are read whole: a number is not taken when something follows it, however far.
        {"1.5" + std::string(397, '0'), false, true, 1.5},
        {"1.5" + std::string(397, ' ') + "x", false, false, 0},
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(ZtTypeConvertStringToReal(Text(c.text), value, c.octals), c.converts) << c.text;
        if (c.converts) {
            // Exact comparison holds because each expected value, such as 2.5 or -0.5, has an
            // exact binary representation.
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    double value = 0;
    EXPECT_FALSE(ZtTypeConvertStringToReal(Text(u"1.5\u4E00"), value, false));
    EXPECT_FALSE(ZtErrorIsPending());
}

TEST(ConversionTest, FormatUnsignedInBase)
{
    struct Case
    {
        uint32_t value;
        bool negative;
        uint32_t base;
        const char* text;
    };
    // The value is a magnitude and the sign comes from the flag alone, so a negative zero prints
    // as "-0". The largest value in base 2 with a sign gives the longest text possible, 32 digits
    // and a minus.
    const Case cases[] = {
        {255, false, 16, "FF"},
        {0, false, 10, "0"},
        {0, true, 10, "-0"},
        {5, true, 2, "-101"},
        {35, false, 36, "Z"},
        {4294967295u, false, 2, "11111111111111111111111111111111"},
        {4294967295u, true, 2, "-11111111111111111111111111111111"},
        {4294967295u, false, 36, "1Z141Z3"},
        {2147483647u, false, 7, "104134211161"},
    };
    for (const Case& c : cases) {
        ZtStringRef string = nullptr;
        ASSERT_TRUE(ZtStringFormatUnsignedInBase(c.value, c.negative, c.base, string)) << c.text;
        EXPECT_EQ(NativeText(string), c.text);
        ZtValueRelease(string);
    }
    // These bases lie just outside 2 to 36, plus zero. Unlike refused text, a bad base raises an
    // error, which is caught on each pass so that the next pass sees only its own.
    for (uint32_t base : {0u, 1u, 37u}) {
        ZtStringRef string = nullptr;
        EXPECT_FALSE(ZtStringFormatUnsignedInBase(10, false, base, string)) << base;
        ZtErrorRef error = nullptr;
        ASSERT_TRUE(ZtErrorCatch(error));
        EXPECT_EQ(ZtValueGetTypeInfo(error), kZtGenericErrorTypeInfo);
        ZtValueRelease(error);
    }
}

TEST(ConversionTest, ParseUnsignedInBase)
{
    struct Case
    {
        const char* text;
        uint32_t base;
        bool parses;
        bool negative;
        uint32_t value;
    };
    // Digits of either case are read: "+Zz" in base 36 is 35 * 36 + 35 = 1295. Spaces are not
    // skipped, so "1 " is refused, and a bare sign is not a number.
    const Case cases[] = {
        {"-ff", 16, true, true, 255},
        {"+Zz", 36, true, false, 1295},
        {"777", 8, true, false, 511},
        {"FFFFFFFF", 16, true, false, 4294967295u},
        {"4294967295", 10, true, false, 4294967295u},
        {"-0", 10, true, true, 0},
        // Past 32 bits is refused, not wrapped.
        {"100000000", 16, false, false, 0},
        {"4294967296", 10, false, false, 0},
        {"11111111111111111111111111111111111", 2, false, false, 0},
        {"12", 2, false, false, 0},
        {"8", 8, false, false, 0},
        {"G", 16, false, false, 0},
        {"1 ", 10, false, false, 0},
        {"", 10, false, false, 0},
        {"-", 10, false, false, 0},
        {"1", 1, false, false, 0},
        {"1", 37, false, false, 0},
    };
    for (const Case& c : cases) {
        bool negative = !c.negative;
        uint32_t value = 12345;
        // The flag starts as the opposite of what is expected, so the parser has to write it on
        // success as well as on refusal.
        bool invalid = c.parses;
        bool parsed = ZtStringParseUnsignedInBase(Text(c.text), c.base, negative, value, invalid);
        EXPECT_EQ(parsed, c.parses) << c.text << " base " << c.base;
        EXPECT_EQ(invalid, !c.parses) << c.text;
        if (c.parses) {
            EXPECT_EQ(negative, c.negative) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // Text without a native form is not invalid digits: it cannot be read at all.
    bool negative = false, invalid = true;
    uint32_t value = 0;
    EXPECT_FALSE(ZtStringParseUnsignedInBase(Text(u"1\u4E00"), 10, negative, value, invalid));
    EXPECT_FALSE(invalid);
    EXPECT_FALSE(ZtErrorIsPending());
}

TEST(ConversionTest, FormatAndParseRoundTripInEveryBase)
{
    // The values sit at edges: 35 and 36 are where base 36 goes from one digit to two, 1295 is its
    // largest two-digit number, and the last three surround the sign bit and the 32-bit limit.
    const uint32_t values[] = {0, 1, 35, 36, 1295, 65535, 2147483647u, 2147483648u, 4294967295u};
    for (uint32_t base = 2; base <= 36; ++base) {
        for (uint32_t value : values) {
            ZtStringRef string = nullptr;
            // The negative flag is set for zero too, so the sign of "-0" has to survive the trip
            // back in each base.
            ASSERT_TRUE(ZtStringFormatUnsignedInBase(value, true, base, string));
            bool negative = false, invalid = true;
            uint32_t parsed = 0;
            EXPECT_TRUE(ZtStringParseUnsignedInBase(string, base, negative, parsed, invalid));
            EXPECT_TRUE(negative);
            EXPECT_EQ(parsed, value) << "base " << base;
            ZtValueRelease(string);
        }
    }
}

} // namespace
