// Number formats: formatting reals and the format texts.

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/number_format.h"
#include "engine/core/number_reader.h"

namespace {

// Checks how reals become text and how format texts are made and parsed, by running tables of
// cases through the number format functions. Results are held against literal texts, against the C
// library's snprintf and, for the short form, against the general one. The general form may
// replace the buffer it is given, so pointer and capacity go in by reference and the test frees
// the result with delete[]. The string forms hand back a reference that the test releases.
struct FormatCase
{
    double value;
    // Width counts the whole text before trimming, sign and point included; maximum and minimum
    // count decimals. So 5 at width 10 with 6 decimals is 005.000000 and trims to 005, while -5 is
    // -05.000000 and trims to -05.
    uint16_t width, maximum, minimum;
    const char* text;
};

// Width 8 with 6 decimals is already filled by 5.000000, so those rows get no padding.
// 999999999999999 and 1e15 are the last number of fifteen digits and the first of sixteen.
const FormatCase kFormatCases[] = {
    {-0.0000001, 0, 2, 0, "0"}, // "-0.00" loses its zeros, point and sign
    {1.5, 0, 6, 0, "1.5"},
    {2, 0, 6, 0, "2"},
    {2, 0, 6, 2, "2.00"},
    {3.14159, 0, 2, 0, "3.14"},
    {-1.25, 0, 6, 0, "-1.25"},
    {5, 6, 0, 0, "000005"},
    {-0.001, 0, 2, 0, "0"},
    {-1e-20, 0, 0, 0, "0"},
    // Whole numbers, which skip the floating-point formatter unless zeros pad them.
    {5, 8, 6, 0, "5"},
    {-5, 8, 6, 0, "-5"},
    {5, 10, 6, 0, "005"},
    {-5, 10, 6, 0, "-05"},
    {0, 8, 6, 0, "0"},
    {123456789012, 8, 6, 0, "123456789012"},
    {7, 3, 0, 0, "007"},
    {1e15, 0, 0, 0, "1000000000000000"},
    {-0.0, 8, 6, 0, "0"},
    {999999999999999, 8, 6, 0, "999999999999999"},
    {-999999999999999, 8, 6, 0, "-999999999999999"},
    {-10, 0, 0, 0, "-10"},
};

TEST(UtilFormatReal, TrimsZerosAndTheSignOfZero)
{
    for (const FormatCase& c : kFormatCases) {
        ZtStringRef string = nullptr;
        ASSERT_TRUE(ZtUtilFormatRealAsString(c.value, c.width, c.maximum, c.minimum, string));
        std::string text(ZtStringGetLength(string), '\0');
        // The characters are copied into storage the string already owns, so it has to have its
        // full length before this call.
        ZtStringGetNativeChars(string, ZtRangeMake(0, uint32_t(text.size())),
                               reinterpret_cast<ZtNativeChar*>(text.data()));
        EXPECT_EQ(text, c.text) << c.value;
        ZtValueRelease(string);
    }
}

TEST(UtilFormatReal, GrowsASmallOrShortBuffer)
{
    ZtStringRef huge = nullptr;
    ASSERT_TRUE(ZtUtilFormatRealAsString(1e300, 0, 2, 0, huge));
    // 1e300 has 301 digits before the point; its two decimals are zeros and, with a minimum of 0,
    // go together with the point.
    EXPECT_EQ(ZtStringGetLength(huge), 301u);
    ZtValueRelease(huge);

    // Must come from new[], as the test frees whatever buffer it ends up with by delete[].
    char* buffer = new char[8];
    uint32_t capacity = 8;
    uint32_t length = ZtUtilFormatReal(buffer, capacity, 1.0, 1000, 1, 1);
    EXPECT_EQ(length, 1000u);
    // 1000 characters and the terminating zero.
    EXPECT_GE(capacity, 1001u);
    // Building the string from the bare pointer relies on that terminator; from index 996 the last
    // four characters are one padding zero and 1.0.
    EXPECT_EQ(std::string(buffer).substr(996), "01.0");
    delete[] buffer;
}

// The fixed form must be the C library's "%0*.*f" digit for digit, however it is produced: halfway
// cases, tiny and huge magnitudes, negative padding, many decimals, and the non-finite values.
TEST(UtilFormatReal, MatchesTheCLibrarysFixedForm)
{
    // 0.125 and 0.375 are exact in binary, so at two decimals they are true ties, as 2.5 is at
    // none; 4.35 is not exact and only looks like one at one decimal.
    const double values[] = {0.125, 0.375, 2.5, 1e-7, 123.456789, -1.5, -7.25, 0.1 + 0.2, 1e22, -1e300,
                             4.35, 1.0 / 3, 5e-324, 9.9999995, HUGE_VAL, -HUGE_VAL, NAN};
    const uint16_t formats[][2] = {{0, 0}, {0, 2}, {0, 6}, {8, 3}, {12, 1}, {0, 30}, {5, 400}};
    for (double value : values)
        for (const auto& format : formats) {
            char* buffer = nullptr;
            uint32_t capacity = 0;
            // The same count as maximum and minimum leaves no decimal to trim. The null buffer
            // with capacity 0 makes the formatter allocate.
            uint32_t length = ZtUtilFormatReal(buffer, capacity, value, format[0], format[1], format[1]);
            // With size 0 snprintf writes nothing and returns the length it needs, without the
            // terminator.
            int measured = std::snprintf(nullptr, 0, "%0*.*f", int(format[0]), int(format[1]), value);
            std::string expected(size_t(measured), '\0');
            std::snprintf(expected.data(), expected.size() + 1, "%0*.*f", int(format[0]), int(format[1]),
                          value);
            ASSERT_NE(buffer, nullptr);
            EXPECT_EQ(std::string(buffer, length), expected) << value << " " << format[0] << "." << format[1];
            delete[] buffer;
        }
}

// The short form on the stack is the general form whenever it fits, and a text it calls exact reads
// back as its number (0 for -0), so that carrying the number beside the text changes nothing.
TEST(UtilFormatReal, TheShortFormIsTheGeneralOneAndItsExactTextsReadBack)
{
    const double values[] = {0,        -0.0, 7,   -7,      0.25,   -1.125, 0.1 + 0.2, 1e15 - 1,
                             1e15,     1e20, 2.5, 1.0 / 3, -1e-20, 1e300,  12.5,      0.5 - 1,
                             HUGE_VAL, NAN,  10,  99,      100,    -100,   1234567,   -90909};
    const uint16_t formats[][3] = {{0, 6, 0}, {0, 2, 2}, {3, 0, 0}, {8, 3, 1}, {0, 30, 0}, {0, 0, 0}};
    for (double value : values)
        for (const auto& format : formats) {
            char* buffer = nullptr;
            uint32_t capacity = 0;
            uint32_t length = ZtUtilFormatReal(buffer, capacity, value, format[0], format[1], format[2]);
            ASSERT_NE(buffer, nullptr);
            std::string general(buffer, length);
            delete[] buffer;
            ZtShortNumberText text;
            if (!ZtUtilFormatRealShort(value, format[0], format[1], format[2], text)) {
                // The short form may refuse a finite value only when the general text is longer
                // than 60 characters, as with the 301 digits of 1e300.
                EXPECT_TRUE(general.size() > 60 || !std::isfinite(value)) << value;
                continue;
            }
            std::string shown(text.chars, text.length);
            EXPECT_EQ(shown, general) << value << " " << format[0] << "." << format[1];
            if (!text.exact) continue;
            // Starts at 1 so that a reader that leaves it untouched cannot pass for one that read
            // 0.
            double read = 1;
            ASSERT_TRUE(ZtUtilCharSpanToReal(ZtCharSpanMake(text.chars, text.length), read, false)) << shown;
            EXPECT_EQ(read, text.number) << shown;
            if (text.number == 0) {
                // -0.0 == 0 holds, so the comparison above would miss a negative zero; the sign
                // bit shows it.
                EXPECT_FALSE(std::signbit(text.number)) << shown;
            }
        }
}

std::string Text(ZtStringRef string)
{
    std::string text(ZtStringGetLength(string), '\0');
    ZtStringGetNativeChars(string, ZtRangeMake(0, uint32_t(text.size())),
                           reinterpret_cast<ZtNativeChar*>(text.data()));
    return text;
}

TEST(UtilNumberFormat, MakesAndParsesFormats)
{
    struct Case
    {
        uint16_t width, maximum, minimum;
        const char* format;
    };
    // The width includes the point and the maximum decimals: 5 less 1 less 2 leaves two whole
    // digits, giving 00.0#, and 4 less 1 less 3 leaves none, giving .000.
    const Case cases[] = {{5, 2, 1, "00.0#"}, {3, 0, 0, "00"}, {0, 0, 0, ""}, {4, 3, 3, ".000"}};
    for (const Case& c : cases) {
        ZtStringRef format = nullptr;
        ASSERT_TRUE(ZtUtilMakeNumberFormat(c.width, c.maximum, c.minimum, format));
        EXPECT_EQ(Text(format), c.format);
        ZtValueRelease(format);
    }
    struct ParseCase
    {
        const char* format;
        // Minimum comes before maximum here, as in the parser's arguments, the reverse of the
        // order used for making a format.
        uint16_t width, minimum, maximum;
    };
    const ParseCase parses[] = {{"00.0#", 5, 1, 2}, {"0.", 1, 0, 0}, {"000", 3, 0, 0}, {"#.##", 4, 0, 2}};
    for (const ParseCase& c : parses) {
        ZtStringRef format = nullptr;
        ASSERT_TRUE(ZtStringCreateWithCString(c.format, format));
        // 99 is in no expected result, so a value the parser fails to write shows up even where 0
        // is expected.
        uint16_t width = 99, minimum = 99, maximum = 99;
        ZtUtilParseNumberFormat(format, width, minimum, maximum);
        EXPECT_EQ(width, c.width) << c.format;
        EXPECT_EQ(minimum, c.minimum) << c.format;
        EXPECT_EQ(maximum, c.maximum) << c.format;
        ZtValueRelease(format);
    }
}

} // namespace
