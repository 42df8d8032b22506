// The standard library's number operations: rounding, wrap and mod, domain errors, overflow, bit
// shifts, base conversion and the parsing of numbers and booleans.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "modules/library/standard_library.h"
#include "tests/support/test_text.h"

namespace {

// Takes the pending error, if there is one, and returns its text. An empty string therefore means
// that the call before it raised nothing, which is how the tests assert success. Catching also
// clears the error, so each expected failure has to be caught before the next call is judged.
std::string CaughtMessage()
{
    ZtErrorRef error = nullptr;
    if (!ZtErrorCatch(error)) return "";
    // The text is copied into a std::string first, because the message is read from the error,
    // which the next line releases.
    std::string message = ZtTestText(ZtErrorGetMessage(error));
    ZtValueRelease(error);
    return message;
}

struct Text
{
    explicit Text(const char* native) { ZtStringCreateWithCString(native, string); }
    ~Text() { ZtValueRelease(string); }
    // The initializer runs before the constructor body, so the create call starts from a null
    // reference and not from an indeterminate one.
    ZtStringRef string = nullptr;
};

class NumberBindings : public testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without the math
    // library.
    void SetUp() override { ASSERT_TRUE(ZtMathLibraryInitialize()); }
    void TearDown() override { ZtMathLibraryFinalize(); }
};

TEST_F(NumberBindings, RoundingWrapAndMod)
{
    struct Case
    {
        double value;
        double rounded;
    };
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Rounding halves to even would
    // give 2 and -2, and rounding them up would turn -2.5 into -2.
    for (const Case& c : {Case{2.5, 3}, Case{-2.5, -3}, Case{-2.4, -2}, Case{0.49, 0}}) {
        double result = 0;
        ZtMathFoundationEvalRoundedRealToNearest(c.value, result);
        EXPECT_EQ(result, c.rounded) << c.value;
    }
    struct WrapCase
    {
        int32_t a;
        int32_t b;
        int32_t wrapped;
    };
    // Wrap counts from 1 to b where mod counts from 0 to b - 1: 7 wrap 3 is 1, but 3 wrap 3 is 3
    // and not 0. A negative operand keeps its sign, and zero stays zero.
    for (const WrapCase& c : {WrapCase{7, 3, 1}, WrapCase{3, 3, 3}, WrapCase{-1, 3, -1}, WrapCase{0, 3, 0}}) {
        // No row expects 99, so a call that delivers nothing fails the comparison, even in the row
        // whose answer is 0.
        int32_t result = 99;
        ZtArithmeticEvalIntegerWrapInteger(c.a, c.b, result);
        EXPECT_EQ(result, c.wrapped) << c.a << " wrap " << c.b;
    }
    int32_t mod = 0;
    // The remainder takes the sign of the dividend: -7 is -2 * 3 - 1, which gives -1 where a
    // floored mod would give 2.
    ZtArithmeticEvalIntegerModInteger(-7, 3, mod);
    EXPECT_EQ(mod, -1);
}

TEST_F(NumberBindings, DomainErrorsOnlyForNaNFromNumbers)
{
    // The 7 is a marker. The logarithm of -1 must raise the error and leave it in place.
    double result = 7;
    ZtMathEvalNaturalLogReal(-1, result);
    EXPECT_EQ(CaughtMessage(), "mathematical function domain error");
    EXPECT_EQ(result, 7) << "the Real form delivers nothing";
    // A NaN that was already in the input is passed on quietly. The error is for a NaN that the
    // function itself makes out of an ordinary number.
    ZtMathEvalNaturalLogReal(NAN, result);
    EXPECT_EQ(CaughtMessage(), "");
    EXPECT_TRUE(std::isnan(result));

    ZtNumberRef minus_one = nullptr;
    ZtNumberCreateWithInteger(-1, minus_one);
    ZtNumberRef number = nullptr;
    // -1 is the very edge of the arcsine's domain and must still be accepted.
    ZtMathEvalAsinNumber(minus_one, number);
    EXPECT_EQ(CaughtMessage(), "");
    ZtValueRelease(number);
    ZtNumberRef two = nullptr;
    ZtNumberCreateWithInteger(2, two);
    // Reset to null, so that the check after the failing call proves this call delivered a number
    // and isn't looking at the released one.
    number = nullptr;
    ZtMathEvalAcosNumber(two, number);
    EXPECT_EQ(CaughtMessage(), "mathematical function domain error");
    ASSERT_NE(number, nullptr) << "the Number form still delivers the NaN";
    EXPECT_TRUE(std::isnan(ZtNumberFetchAsReal(number)));
    ZtValueRelease(number);
    ZtValueRelease(two);
    ZtValueRelease(minus_one);
}

TEST_F(NumberBindings, IntegerOverflowAndZeroDivisorsAreErrors)
{
    int32_t target = INT32_MAX;
    // A failed in-place add must not touch its target. The following add of -1 starts from the
    // unchanged INT32_MAX and so ends at INT32_MAX - 1.
    ZtArithmeticExecAddIntegerToInteger(1, target);
    EXPECT_EQ(CaughtMessage(), "integer overflow");
    EXPECT_EQ(target, INT32_MAX);
    ZtArithmeticExecAddIntegerToInteger(-1, target);
    EXPECT_EQ(target, INT32_MAX - 1);
    // The 5 has to survive the four failing calls below. It is checked once, after the last of
    // them.
    int32_t result = 5;
    // The product is 2^32, whose low 32 bits are all zero. A check made on the wrapped result
    // would see a harmless 0.
    ZtArithmeticEvalIntegerTimesInteger(65536, 65536, result);
    EXPECT_EQ(CaughtMessage(), "integer overflow");
    ZtArithmeticEvalIntegerOverInteger(1, 0, result);
    EXPECT_EQ(CaughtMessage(), "division by zero");
    // The quotient would be 2147483648, one more than INT32_MAX. This is the one division with a
    // non-zero divisor that overflows.
    ZtArithmeticEvalIntegerOverInteger(INT32_MIN, -1, result);
    EXPECT_EQ(CaughtMessage(), "integer overflow");
    ZtArithmeticEvalIntegerModInteger(1, 0, result);
    EXPECT_EQ(CaughtMessage(), "division by zero");
    EXPECT_EQ(result, 5);
    // Division truncates toward zero: -3.5 becomes -3, where flooring would give -4.
    ZtArithmeticEvalIntegerOverInteger(-7, 2, result);
    EXPECT_EQ(result, -3);
}

TEST_F(NumberBindings, ShiftsStayInThirtyOneBits)
{
    int32_t result = 0;
    // 1 shifted by 31 is 2147483648, which no int32_t holds. The same shift of -1, below, is
    // exactly INT32_MIN and is allowed.
    ZtBitwiseEvalBitwiseShiftLeft(1, 31, result);
    EXPECT_EQ(CaughtMessage(), "overflow in bitwise operation");
    ZtBitwiseEvalBitwiseShiftLeft(-1, 31, result);
    EXPECT_EQ(result, INT32_MIN);
    // The count isn't reduced modulo 32. If it were, 40 would act as 8 and quietly give 768.
    ZtBitwiseEvalBitwiseShiftLeft(3, 40, result);
    EXPECT_EQ(CaughtMessage(), "overflow in bitwise operation");
    int32_t by31 = 0;
    // Right shifts beyond 31 behave like a shift by 31 and copy the sign bit, so a negative number
    // ends at -1. A count cut down to 8 would give -49.
    ZtBitwiseEvalBitwiseShiftRight(-12345, 40, result);
    ZtBitwiseEvalBitwiseShiftRight(-12345, 31, by31);
    EXPECT_EQ(result, by31);
    EXPECT_EQ(result, -1);
}

TEST_F(NumberBindings, BaseConversion)
{
    struct Case
    {
        const char* digits;
        uint32_t base;
        int32_t value;
        const char* error; // null: converts to value
    };
    // Hexadecimal 80000000 is 2^31, which fits only with the minus sign, so the sign has to take
    // part in the overflow check. An empty string counts as bad input and not as zero. Bases 1 and
    // 33 lie just outside the allowed range at either end.
    const Case cases[] = {
        {"ff", 16, 255, nullptr},
        {"-80000000", 16, INT32_MIN, nullptr},
        {"80000000", 16, 0, "integer overflow"},
        {"", 16, 0, "integer overflow, or invalid character in source"},
        {"12z", 16, 0, "integer overflow, or invalid character in source"},
        {"1", 1, 0, "source base must be between 2 and 32"},
        {"1", 33, 0, "source base must be between 2 and 32"},
    };
    for (const Case& c : cases) {
        Text digits(c.digits);
        int32_t value = 0;
        ZtMathEvalConvertToBase10(digits.string, c.base, value);
        EXPECT_EQ(CaughtMessage(), c.error != nullptr ? c.error : "") << c.digits;
        if (c.error == nullptr) {
            EXPECT_EQ(value, c.value) << c.digits;
        }
    }
    ZtStringRef text = nullptr;
    // The magnitude of INT32_MIN, 2^31, has no positive int32_t, so negating the value before
    // converting it would overflow. In base 2 it is a 1 followed by 31 zeros.
    ZtMathEvalConvertFromBase10(INT32_MIN, 2, text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ZtTestText(text), "-10000000000000000000000000000000");
    ZtValueRelease(text);
    Text ff("-fF");
    text = nullptr;
    // Digits are read in either case and written in upper case. ff is 255, or 7 * 32 + 31, and 31
    // is the digit V.
    ZtMathEvalConvertBase(ff.string, 16, 32, text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ZtTestText(text), "-7V");
    ZtValueRelease(text);
    ZtMathEvalConvertBase(ff.string, 16, 40, text);
    EXPECT_EQ(CaughtMessage(), "destination base must be between 2 and 32");
}

TEST_F(NumberBindings, ParsingNumbersAndBooleans)
{
    Text upper("TRUE");
    Text yes("yes");
    ZtValueRef value = nullptr;
    ZtLogicEvalStringParsedAsBool(upper.string, value);
    EXPECT_EQ(value, kZtTrue);
    ZtValueRelease(value);
    // Text that names no boolean gives the null value, which keeps it distinct from a parsed
    // false.
    ZtLogicEvalStringParsedAsBool(yes.string, value);
    EXPECT_EQ(value, kZtNull);
    ZtValueRelease(value);

    ZtNumberRef one = nullptr;
    ZtNumberRef two = nullptr;
    ZtNumberCreateWithInteger(1, one);
    ZtNumberCreateWithInteger(2, two);
    ZtNumberRef sum = nullptr;
    // Adding two integer numbers yields a real, yet the sum is formatted as "3" without a
    // fraction. Negation, below, keeps the integer representation.
    ZtArithmeticEvalNumberPlusNumber(one, two, sum);
    ASSERT_NE(sum, nullptr);
    EXPECT_TRUE(ZtNumberIsReal(sum));
    EXPECT_EQ(ZtNumberFetchAsReal(sum), 3);
    ZtStringRef text = nullptr;
    ZtArithmeticEvalNumberFormattedAsString(sum, text);
    EXPECT_EQ(ZtTestText(text), "3");
    ZtValueRelease(text);
    ZtArithmeticEvalNumberFormattedAsString(one, text);
    EXPECT_EQ(ZtTestText(text), "1");
    ZtValueRelease(text);
    ZtNumberRef negated = nullptr;
    ZtArithmeticEvalMinusNumber(two, negated);
    EXPECT_TRUE(ZtNumberIsInteger(negated)) << "negation keeps an integer integer";
    ZtValueRelease(negated);
    ZtValueRelease(sum);

    Text half("0.5");
    ZtValueRef strings[] = {half.string, yes.string};
    ZtProperListRef list = nullptr;
    ZtProperListCreate(strings, 2, list);
    ZtProperListRef numbers = nullptr;
    // Elements are parsed one by one. One that isn't a number becomes null at its own index and
    // doesn't fail the whole list.
    ZtArithmeticEvalListOfStringParsedAsListOfNumber(list, numbers);
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(ZtProperListFetchElementAtIndex(numbers, 0))),
              0.5);
    EXPECT_EQ(ZtProperListFetchElementAtIndex(numbers, 1), kZtNull);
    ZtValueRelease(numbers);
    ZtValueRelease(list);

    // This list of numbers serves twice: as valid input for the maximum, then as the wrong kind of
    // list for the two string parsers.
    ZtValueRef mixed[] = {one, two};
    ZtProperListCreate(mixed, 2, list);
    ZtNumberRef largest = nullptr;
    ZtMathEvalMaxList(list, largest);
    EXPECT_EQ(ZtNumberFetchAsReal(largest), 2);
    ZtValueRelease(largest);
    // Both forms deliver the null value with the error.
    void (*const kParsers[])(ZtProperListRef, ZtProperListRef&) = {
        ZtArithmeticEvalListOfStringParsedAsListOfNumber, ZtArithmeticExecParseListOfStringAsListOfNumber};
    for (auto parse : kParsers) {
        // The null value is an object of its own and not a null pointer. Clearing the reference
        // makes the comparison with kZtNull show that the call wrote it.
        numbers = nullptr;
        parse(list, numbers);
        EXPECT_EQ(CaughtMessage(), "not a list of string");
        EXPECT_EQ(static_cast<ZtValueRef>(numbers), kZtNull);
        ZtValueRelease(numbers);
    }
    ZtValueRelease(list);
    ZtMathEvalMinList(kZtEmptyProperList, largest);
    EXPECT_EQ(CaughtMessage(), "list must be non-empty");
    ZtValueRelease(one);
    ZtValueRelease(two);
}

} // namespace

namespace {

TEST(SystemBindings, ClockAndDates)
{
    // A zone away from universal time shows a clock read in local time.
    const char* saved = getenv("TZ");
    // The zone is copied because setenv may invalidate the text that getenv returned. Afterwards
    // the pointer is only compared with null, to tell an unset variable from an empty one.
    std::string saved_zone = saved != nullptr ? saved : "";
    // EST5 is five hours west of universal time and has no daylight saving rule, so the expected
    // offset is the same all year.
    setenv("TZ", "EST5", 1);
    tzset();
    double seconds = 0;
    ZtDateExecGetUniversalTime(seconds);
    EXPECT_NEAR(seconds, double(time(nullptr)), 2.0) << "universal time, whatever the machine's zone";

    ZtProperListRef date = nullptr;
    ZtDateExecGetUniversalDate(date);
    ASSERT_NE(date, nullptr);
    // A date is a list of seven numbers. Index 0 is the year and index 6 the offset from universal
    // time in seconds, positive to the west: 5 * 3600 = 18000 for the local date below.
    ASSERT_EQ(ZtProperListGetLength(date), 7u);
    EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(ZtProperListFetchElementAtIndex(date, 6))), 0);
    int32_t year = ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(ZtProperListFetchElementAtIndex(date, 0)));
    EXPECT_GE(year, 2024);
    ZtValueRelease(date);
    date = nullptr;
    ZtDateExecGetLocalDate(date);
    ASSERT_NE(date, nullptr);
    tzset();
    EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(ZtProperListFetchElementAtIndex(date, 6))),
              18000);
    ZtValueRelease(date);
    if (saved != nullptr) {
        setenv("TZ", saved_zone.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(SystemBindings, WritingNeedsAWritableStream)
{
    ZtStreamRef output = nullptr;
    ZtStreamExecGetStandardOutput(output);
    ASSERT_NE(output, nullptr);
    ZtStreamExecWriteToStream(kZtEmptyData, output);
    EXPECT_FALSE(ZtErrorIsPending()) << "empty data writes nothing and succeeds";
    ZtValueRelease(output);

    ZtDataRef bytes = nullptr;
    ZtDataCreateWithBytes("x", 1, bytes);
    ZtStreamRef input = nullptr;
    // A stream over one readable byte: it exists and is open, so the write below fails for its
    // direction alone.
    ASSERT_TRUE(ZtMemoryInputStreamCreate("x", 1, input));
    ZtStreamExecWriteToStream(bytes, input);
    EXPECT_EQ(CaughtMessage(), "stream is not writable");
    ZtValueRelease(input);
    ZtValueRelease(bytes);

    ZtStringRef name = nullptr;
    ZtSystemExecGetOperatingSystem(name);
    EXPECT_EQ(ZtTestText(name), "windows");
    ZtValueRelease(name);
}

} // namespace
