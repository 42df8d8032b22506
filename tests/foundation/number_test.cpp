// Numbers: creation and conversion, hash, equality and description, and the text reader.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"

namespace {

enum Expect
{
    kFails,
    kInteger,
    kReal,
};

struct ParseCase
{
    const char16_t* text;
    Expect expect;
    double value;
};

// The text is tried stored natively and, with a trailing non-native character cut off by the range,
// stored as UTF-16.
const ParseCase kParseCases[] = {
    {u"42", kInteger, 42},
    {u"0x1F", kInteger, 31},
    {u"0XfF", kInteger, 255},
    {u"0x", kFails, 0},
    {u"0xG", kFails, 0},
    {u"0x1FFFFFFFF", kFails, 0},
    {u"0xFFFFFFFF", kReal, 4294967295.0},
    {u"3000000000", kReal, 3000000000.0},
    {u"99999999999", kReal, 99999999999.0},
    {u"2147483647", kInteger, 2147483647},
    {u"1.5", kReal, 1.5},
    {u"1.5x", kFails, 0},
    {u".5", kReal, 0.5},
    {u"5.", kReal, 5},
    {u".", kFails, 0},
    {u"1e3", kReal, 1000},
    {u"2E-2", kReal, 0.02},
    {u"1e", kFails, 0},
    {u"  7", kInteger, 7},
    {u"+8", kInteger, 8},
    {u"-5", kInteger, -5},
    {u"-2147483648", kInteger, -2147483648.0},
    {u"-3000000000", kReal, -3000000000.0},
    {u"-1.25", kReal, -1.25},
    {u"1e999", kFails, 0},
    {u"1e-999", kFails, 0},
    {u"", kFails, 0},
    {u" ", kFails, 0},
    {u"-", kFails, 0},
    {u"7 ", kFails, 0},
    {u"inf", kFails, 0},
    {u"nan", kFails, 0},
    {u" 0x10", kFails, 0},
    {u"12\u20AC", kFails, 0},
};

void ExpectNumber(ZtNumberRef number, Expect expect, double value, const std::u16string& text)
{
    std::string label(text.begin(), text.end());
    ASSERT_NE(number, nullptr) << label;
    EXPECT_EQ(ZtNumberIsInteger(number), expect == kInteger) << label;
    EXPECT_EQ(ZtNumberFetchAsReal(number), value) << label;
}

TEST(Number, ParseTable)
{
    for (const ParseCase& item : kParseCases) {
        std::u16string text(item.text);
        std::string label(text.begin(), text.end());

        // Native storage.
        ZtStringRef native = nullptr;
        ASSERT_TRUE(ZtStringCreateWithChars(text.data(), static_cast<uint32_t>(text.size()), native));
        ZtNumberRef number = nullptr;
        bool parsed = ZtNumberParse(native, number);
        EXPECT_EQ(parsed, item.expect != kFails) << label;
        EXPECT_FALSE(ZtErrorIsPending()) << label;
        if (parsed) {
            ExpectNumber(number, item.expect, item.value, text);
            ZtValueRelease(number);
        } else {
            EXPECT_EQ(number, nullptr) << label;
        }

        // UTF-16 storage, through a range that leaves out a character with no native form and
        // digits that must not be read.
        std::u16string wide = u"\u4E00" + text + u"9\u4E00";
        ZtStringRef unicode = nullptr;
        ASSERT_TRUE(ZtStringCreateWithChars(wide.data(), static_cast<uint32_t>(wide.size()), unicode));
        ASSERT_FALSE(ZtStringIsNative(unicode));
        number = nullptr;
        parsed = ZtNumberParseOffset(unicode, 1, static_cast<uint32_t>(text.size()), number);
        EXPECT_EQ(parsed, item.expect != kFails) << label << " (UTF-16)";
        if (parsed) {
            ExpectNumber(number, item.expect, item.value, text);
            ZtValueRelease(number);
        }

        number = nullptr;
        parsed = ZtNumberParseUnicodeChars(text.data(), static_cast<uint32_t>(text.size()), number);
        EXPECT_EQ(parsed, item.expect != kFails) << label << " (units)";
        ZtValueRelease(number);

        ZtValueRelease(native);
        ZtValueRelease(unicode);
    }
}

TEST(Number, ParseOffsetReadsOnlyItsRun)
{
    ZtStringRef string = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("x12345", string));
    struct Case
    {
        uint32_t offset, length;
        bool parsed;
        double value;
    };
    const Case cases[] = {
        {1, 2, true, 12}, {2, 3, true, 234}, {1, 100, true, 12345}, {100, 5, false, 0}, {0, 3, false, 0},
    };
    for (const Case& item : cases) {
        ZtNumberRef number = nullptr;
        EXPECT_EQ(ZtNumberParseOffset(string, item.offset, item.length, number), item.parsed) << item.offset;
        if (number != nullptr) {
            EXPECT_EQ(ZtNumberFetchAsReal(number), item.value);
            ZtValueRelease(number);
        }
    }
    ZtValueRelease(string);
}

TEST(Number, ParsePartial)
{
    struct Case
    {
        const char16_t* text;
        uint32_t offset;
        bool parsed;
        Expect expect;
        double value;
        uint32_t consumed;
    };
    const Case cases[] = {
        {u"1.5x", 0, true, kReal, 1.5, 3},
        {u"42abc", 0, true, kInteger, 42, 2},
        {u"ab17", 2, true, kInteger, 17, 2},
        {u"0x1Fg", 0, true, kInteger, 31, 4},
        {u"1e5,", 0, true, kReal, 100000, 3},
        {u"1e+", 0, true, kInteger, 1, 1},
        {u" 9 ", 0, true, kInteger, 9, 2},
        {u"x9", 0, false, kFails, 0, 0},
        {u"9", 5, false, kFails, 0, 0},
        // The rest of a UTF-16 text must have a native form throughout.
        {u"12\u20AC", 0, true, kInteger, 12, 2},
        {u"12\u4E00", 0, false, kFails, 0, 0},
    };
    for (const Case& item : cases) {
        std::u16string text(item.text);
        ZtStringRef string = nullptr;
        ASSERT_TRUE(ZtStringCreateWithChars(text.data(), static_cast<uint32_t>(text.size()), string));
        ZtNumberRef number = nullptr;
        uint32_t consumed = 99;
        bool parsed = ZtNumberParseOffsetPartial(string, item.offset, consumed, number);
        EXPECT_EQ(parsed, item.parsed) << std::string(text.begin(), text.end());
        if (parsed) {
            ExpectNumber(number, item.expect, item.value, text);
            EXPECT_EQ(consumed, item.consumed);
            ZtValueRelease(number);
        } else {
            EXPECT_EQ(consumed, 99u);
        }
        ZtValueRelease(string);
    }
}

TEST(Number, FetchConversions)
{
    struct Case
    {
        bool real;
        double value;
        int32_t integer;
        uint32_t unsigned_integer;
    };
    const Case cases[] = {
        {true, 2.5, 3, 3},
        {true, -2.5, -3, 0},
        {true, 2.4999, 2, 2},
        {true, -0.4, 0, 0},
        {false, -1, -1, 0},
        {true, -1, -1, 0},
        {true, 4294967295.0, INT32_MAX, 4294967295u},
        {true, 4294967296.0, INT32_MAX, 0},
        {true, -1e300, INT32_MIN, 0},
        {true, 1e300, INT32_MAX, UINT32_MAX},
        {true, NAN, 0, 0},
        {false, 7, 7, 7},
    };
    for (const Case& item : cases) {
        ZtNumberRef number = nullptr;
        ASSERT_TRUE(item.real ? ZtNumberCreateWithReal(item.value, number)
                              : ZtNumberCreateWithInteger(static_cast<int32_t>(item.value), number));
        EXPECT_EQ(ZtNumberIsReal(number), item.real);
        EXPECT_EQ(ZtNumberFetchAsInteger(number), item.integer) << item.value;
        EXPECT_EQ(ZtNumberFetchAsUnsignedInteger(number), item.unsigned_integer) << item.value;
        ZtValueRelease(number);
    }

    ZtNumberRef big = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithUnsignedInteger(0x80000000u, big));
    EXPECT_TRUE(ZtNumberIsReal(big));
    EXPECT_EQ(ZtNumberFetchAsReal(big), 2147483648.0);
    ZtValueRelease(big);
    ZtNumberRef small = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithUnsignedInteger(0x7FFFFFFFu, small));
    EXPECT_TRUE(ZtNumberIsInteger(small));
    ZtValueRelease(small);
}

TEST(Number, HashEqualityAndDescription)
{
    ZtNumberRef seven = nullptr, seven_real = nullptr, half = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithInteger(7, seven));
    ASSERT_TRUE(ZtNumberCreateWithReal(7.0, seven_real));
    ASSERT_TRUE(ZtNumberCreateWithReal(7.5, half));
    EXPECT_TRUE(ZtValueIsEqualTo(seven, seven_real));
    EXPECT_EQ(ZtValueHash(seven), ZtValueHash(seven_real));
    EXPECT_FALSE(ZtValueIsEqualTo(seven, half));

    ZtStringRef text = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("7", text));
    EXPECT_FALSE(ZtValueIsEqualTo(seven, text));
    ZtValueRelease(text);

    struct Case
    {
        ZtValueRef number;
        const char* description;
    };
    const Case cases[] = {{seven, "7"}, {seven_real, "7.000000"}, {half, "7.500000"}, {kZtMinusOne, "-1"}};
    for (const Case& item : cases) {
        ZtStringRef description = nullptr;
        ASSERT_TRUE(ZtValueCopyDescription(item.number, description));
        EXPECT_TRUE(ZtStringIsEqualToCString(description, item.description, kZtStringOptionCompareExact))
            << item.description;
        ZtValueRelease(description);
    }
    EXPECT_EQ(ZtNumberFetchAsInteger(kZtZero), 0);
    EXPECT_EQ(ZtNumberFetchAsInteger(kZtOne), 1);
    EXPECT_FALSE(ZtValueIsEmpty(kZtZero));
    ZtValueRelease(seven);
    ZtValueRelease(seven_real);
    ZtValueRelease(half);
}

TEST(Number, ParseFailsCleanlyWhenMemoryRunsOut)
{
    // A long decimal text needs a buffer of its own besides the number.
    std::string text = "1." + std::string(300, '5');
    ZtStringRef string = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString(text.c_str(), string));
    uint64_t failures = ZtTestFailEachAllocation([&] {
        ZtNumberRef number = nullptr;
        if (!ZtNumberParse(string, number)) {
            EXPECT_EQ(number, nullptr);
            return false;
        }
        EXPECT_DOUBLE_EQ(ZtNumberFetchAsReal(number), 1.5555555555555556);
        ZtValueRelease(number);
        return true;
    });
    EXPECT_GT(failures, 0u);
    ZtValueRelease(string);
}

} // namespace

// A number changes in place only when the caller's reference is its only one; a shared or interned
// number keeps its value and the caller gets a new one.
TEST(Number, ReplacingARealChangesOnlyANumberHeldOnce)
{
    enum Holder
    {
        kHeldOnce,
        kShared,
        kInterned,
    };
    for (Holder holder : {kHeldOnce, kShared, kInterned}) {
        ZtNumberRef number = nullptr;
        ASSERT_TRUE(ZtNumberCreateWithInteger(41, number));
        ZtNumberRef other = nullptr;
        if (holder == kShared) other = ZtRetain(number);
        if (holder == kInterned) {
            // The only reference to an interned number: the unique table files it under 41.
            ZtValueRef unique = nullptr;
            ASSERT_TRUE(ZtValueInterAndRelease(number, unique));
            number = static_cast<ZtNumberRef>(unique);
            ASSERT_EQ(ZtValueGetRetainCount(number), 1u);
        }
        ZtNumberRef original = number;
        ASSERT_TRUE(ZtNumberReplaceWithReal(number, 2.5));
        EXPECT_EQ(number == original, holder == kHeldOnce) << holder;
        EXPECT_TRUE(ZtNumberIsReal(number));
        EXPECT_EQ(ZtNumberFetchAsReal(number), 2.5);
        if (other != nullptr) {
            EXPECT_EQ(ZtNumberFetchAsInteger(other), 41);
            ZtValueRelease(other);
        }
        ZtValueRelease(number);
    }
    // The unique table still gives 41 for 41.
    ZtNumberRef again = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithInteger(41, again));
    ZtValueRef unique = nullptr;
    ASSERT_TRUE(ZtValueInterAndRelease(again, unique));
    EXPECT_EQ(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(unique)), 41);
    ZtValueRelease(unique);
}
