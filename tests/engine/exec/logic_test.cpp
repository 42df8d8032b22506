// Equality and ordering of script values: numbers with their tolerance, empty values, data, arrays
// by key and value, strings under the comparison options; and the strict type tests.

#include "engine/exec/logic.h"

#include <gtest/gtest.h>

#include "engine/script/exec_context.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Compares pairs of script values and checks the answers, and in the larger tables also that the
// context's status is left alone. The helpers build arrays and numbers whose references belong to
// the test, which releases them at its end. The comparison options held by the context decide
// whether letter case counts, in plain texts as well as in the keys of nested arrays.
ZtArrayRef Array(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    ZtArrayRef array = nullptr;
    EXPECT_TRUE(ZtArrayCreateMutable(array));
    for (const auto& [key, value] : entries) {
        ZtStringRef text = ZtTestString(value);
        EXPECT_TRUE(ZtArrayStoreValue(array, false, ZtNAME(key), text));
        // The array stays usable without this reference, so the helper gives it up once the text
        // is stored.
        ZtValueRelease(text);
    }
    return array;
}

ZtNumberRef Number(double value)
{
    ZtNumberRef number = nullptr;
    EXPECT_TRUE(ZtNumberCreateWithReal(value, number));
    return number;
}

// Numbers are equal within a tolerance: 1.0000000000000002 matches 1, but 1.0001 does not. An
// empty text differs from "0", although the null value equals it, and matches an array without
// entries but not one with some. Arrays ignore the order in which keys were stored, while an extra
// key makes them unequal.
TEST(LogicEquality, FollowsTheRulesOfEachKindOfValue)
{
    ZtExecContext context;
    struct Case
    {
        ZtValueRef left, right;
        bool equal;
    };
    ZtStringRef empty = ZtTestString(""), zero = ZtTestString("0"), upper = ZtTestString("ABC"),
                lower = ZtTestString("abc");
    ZtNumberRef one = Number(1), nearly_one = Number(1.0000000000000002), other = Number(1.0001);
    ZtArrayRef ab = Array({{"a", "1"}, {"b", "2"}}), ba = Array({{"b", "2"}, {"a", "1"}}),
               abc = Array({{"a", "1"}, {"b", "2"}, {"c", "3"}}), none = Array({});
    ZtDataRef d1 = nullptr, d2 = nullptr;
    // The length is passed because of the zero byte in the middle. The two values differ only
    // after it, so a comparison that ended at the zero would wrongly find them equal.
    ASSERT_TRUE(ZtDataCreateWithBytes("a\0b", 3, d1));
    ASSERT_TRUE(ZtDataCreateWithBytes("a\0c", 3, d2));
    const Case kCases[] = {
        {one, nearly_one, true}, {one, other, false},  {empty, zero, false}, {kZtNull, zero, true},
        {empty, none, true},     {upper, lower, true}, {ab, ba, true},       {ab, abc, false},
        {ab, empty, false},      {d1, d2, false},      {d1, d1, true},
    };
    for (const Case& c : kCases) {
        bool equal = !c.equal;
        // Gives the status a known value, so that the check after the call shows that comparing
        // did not change it.
        context.SetStatus(1);
        ZtLogicEvalIsEqualTo(context, c.left, c.right, equal);
        EXPECT_EQ(equal, c.equal) << (&c - kCases);
        EXPECT_EQ(context.GetStatus(), 1u);
    }
    // Case matters once the comparison options say so.
    context.SetStringComparisonType(kZtStringOptionCompareExact);
    bool equal = true;
    ZtLogicEvalIsEqualTo(context, upper, lower, equal);
    EXPECT_FALSE(equal);
    // The casts give the list a single element type, which the loop needs. The null value is a
    // constant that this test did not create, so it is not released.
    for (ZtValueRef value :
         {ZtValueRef(empty), ZtValueRef(zero), ZtValueRef(upper), ZtValueRef(lower), ZtValueRef(one),
          ZtValueRef(nearly_one), ZtValueRef(other), ZtValueRef(ab), ZtValueRef(ba), ZtValueRef(abc),
          ZtValueRef(none), ZtValueRef(d1), ZtValueRef(d2)})
        ZtValueRelease(value);
}

// "10" and "9" are both numbers, so 10 is not less than 9. "10a" and "9a" are not, so they compare
// as text, where "1" comes before "9" and the first is less.
TEST(LogicOrdering, NumbersAsNumbersOtherwiseAsText)
{
    ZtExecContext context;
    ZtStringRef ten = ZtTestString("10"), nine = ZtTestString("9"), ten_a = ZtTestString("10a"),
                nine_a = ZtTestString("9a");
    bool less = true;
    ZtLogicEvalIsLessThan(context, ten, nine, less);
    EXPECT_FALSE(less);
    ZtLogicEvalIsLessThan(context, ten_a, nine_a, less);
    EXPECT_TRUE(less);
    bool at_most = false;
    ZtLogicEvalIsLessThanOrEqualTo(context, ten, ten, at_most);
    EXPECT_TRUE(at_most);
    for (ZtStringRef value : {ten, nine, ten_a, nine_a})
        ZtValueRelease(value);
}

TEST(LogicOrdering, ThreeWayWithTheToleranceAndTheOptions)
{
    struct Case
    {
        const char* left;
        const char* right;
        ZtStringOptions options;
        // In each row at_most is the opposite of greater, and at_least the opposite of less.
        // Equality needs a column of its own, because an empty text and "0" order level without
        // being equal.
        bool less, at_most, greater, at_least, equal;
    };
    // Exact comparison goes by character codes, which puts capitals first, so "B" is less than
    // "a"; without case "a" comes before "B". The two tiny numbers differ in sign but lie within
    // the tolerance, so neither is less.
    const Case kCases[] = {
        // 0.1 + 0.2 is not exactly 0.3, but within the tolerance both ways.
        {"0.30000000000000004", "0.3", kZtStringOptionCompareCaseless, false, true, false, true, true},
        {"1", "1.0001", kZtStringOptionCompareCaseless, true, true, false, false, false},
        {"-1e-300", "1e-300", kZtStringOptionCompareCaseless, false, true, false, true, true},
        // An empty text orders as 0 yet never equals it.
        {"", "0", kZtStringOptionCompareCaseless, false, true, false, true, false},
        {"a", "B", kZtStringOptionCompareCaseless, true, true, false, false, false},
        {"B", "a", kZtStringOptionCompareExact, true, true, false, false, false},
        {"ABC", "abc", kZtStringOptionCompareExact, true, true, false, false, false},
        {"ABC", "abc", kZtStringOptionCompareCaseless, false, true, false, true, true},
    };
    for (const Case& c : kCases) {
        ZtExecContext context;
        context.SetStringComparisonType(c.options);
        ZtStringRef left = ZtTestString(c.left), right = ZtTestString(c.right);
        // Each flag starts as the wrong answer, so a call that writes nothing is caught. The last
        // one starts at c.equal because its right answer is the opposite.
        bool less = !c.less, at_most = !c.at_most, greater = !c.greater, at_least = !c.at_least,
             equal = !c.equal, unequal = c.equal;
        ZtLogicEvalIsLessThan(context, left, right, less);
        ZtLogicEvalIsLessThanOrEqualTo(context, left, right, at_most);
        ZtLogicEvalIsGreaterThan(context, left, right, greater);
        ZtLogicEvalIsGreaterThanOrEqualTo(context, left, right, at_least);
        ZtLogicEvalIsEqualTo(context, left, right, equal);
        ZtLogicEvalIsNotEqualTo(context, left, right, unequal);
        EXPECT_EQ(less, c.less) << c.left << " " << c.right;
        EXPECT_EQ(at_most, c.at_most) << c.left << " " << c.right;
        EXPECT_EQ(greater, c.greater) << c.left << " " << c.right;
        EXPECT_EQ(at_least, c.at_least) << c.left << " " << c.right;
        EXPECT_EQ(equal, c.equal) << c.left << " " << c.right;
        EXPECT_EQ(unequal, !c.equal) << c.left << " " << c.right;
        EXPECT_EQ(context.GetStatus(), 1u);
        ZtValueRelease(left);
        ZtValueRelease(right);
    }
}

// The outer keys differ only in case, and so do the inner ones, while "1.0" and "1" are equal as
// numbers. Without case the arrays match at both levels; under exact comparison the keys no longer
// correspond and the arrays differ.
TEST(LogicArrays, NestedArraysCompareByKeyUnderTheOptions)
{
    ZtArrayRef inner = Array({{"x", "1.0"}}), other_inner = Array({{"X", "1"}});
    ZtArrayRef left = nullptr, right = nullptr;
    ASSERT_TRUE(ZtArrayCreateMutable(left));
    ASSERT_TRUE(ZtArrayCreateMutable(right));
    ASSERT_TRUE(ZtArrayStoreValue(left, false, ZtNAME("k"), inner));
    ASSERT_TRUE(ZtArrayStoreValue(right, false, ZtNAME("K"), other_inner));
    ZtExecContext context;
    bool equal = false;
    ZtLogicEvalIsEqualTo(context, left, right, equal);
    EXPECT_TRUE(equal);
    context.SetStringComparisonType(kZtStringOptionCompareExact);
    ZtLogicEvalIsEqualTo(context, left, right, equal);
    EXPECT_FALSE(equal);
    // The test still holds its own references to the inner arrays after storing them, so all four
    // are released.
    for (ZtArrayRef array : {inner, other_inner, left, right})
        ZtValueRelease(array);
}

// Nothing is converted first: the text "1" is not an integer, while the number 1 is. A name passes
// as a string, and only the null value is tried as nothing with success.
TEST(LogicStrictly, TestsTheValueAsItIs)
{
    ZtExecContext context;
    ZtStringRef one_text = ZtTestString("1");
    ZtNumberRef integer = nullptr, real = Number(1.5);
    // Made with the integer constructor because the Number helper builds its values from reals.
    ASSERT_TRUE(ZtNumberCreateWithInteger(1, integer));
    bool result = false;
    ZtLogicEvalIsStrictlyAString(context, ZtNAME("n"), result);
    EXPECT_TRUE(result);
    ZtLogicEvalIsStrictlyAnInteger(context, one_text, result);
    EXPECT_FALSE(result);
    ZtLogicEvalIsStrictlyAnInteger(context, integer, result);
    EXPECT_TRUE(result);
    ZtLogicEvalIsStrictlyAReal(context, real, result);
    EXPECT_TRUE(result);
    ZtLogicEvalIsStrictlyNothing(context, kZtNull, result);
    EXPECT_TRUE(result);
    ZtLogicEvalIsStrictlyNothing(context, one_text, result);
    EXPECT_FALSE(result);
    ZtValueRelease(one_text);
    ZtValueRelease(integer);
    ZtValueRelease(real);
}

} // namespace
