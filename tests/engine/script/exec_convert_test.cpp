// Execution values: every conversion between type codes with its failures, the text forms of
// numbers and geometry, enumerations, sets and lists.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"

namespace {

// Builds execution values from small table rows, runs the engine's conversions on them and
// compares the outcome as short text. Make turns an Input into a slot, the conversion under test
// moves it to another type code, and Describe renders the result so that one string compare covers
// both code and value. Later tests call the context's own conversions and the enumeration, set and
// list helpers directly. Outcomes show in two places: the status of a context, and the shared list
// ZtExecErrors, which the fixture clears after each test. Slots and strings hold references, so a
// test has to release whatever it still owns.
std::string Native(ZtStringRef string)
{
    // The buffer gets its full length first because the characters are written straight into it.
    // The cast relies on a native character being one byte wide, so that the length in characters
    // is also the length in bytes.
    std::string out(ZtStringGetLength(string), '\0');
    ZtStringGetNativeChars(string, ZtRangeMake(0, uint32_t(out.size())),
                           reinterpret_cast<ZtNativeChar*>(out.data()));
    return out;
}

// Hands its reference to the caller, who either releases it, as Octals does, or gives it to a
// slot, as Make does.
ZtStringRef NewString(const char* text)
{
    ZtStringRef string;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

// A short description of a slot: its code's name and its value, or "none".
std::string Describe(const ZtExecValue& slot)
{
    // Large enough for the longest number: %.17g yields at most 24 characters, to which the prefix
    // and the terminator are added.
    char buffer[128];
    switch (slot.type) {
    case kZtExecValueTypeNone:
        return "none";
    case kZtExecValueTypeBooleanRef:
        return slot.booleanref_value == kZtTrue ? "boolean:true" : "boolean:false";
    case kZtExecValueTypeStringRef:
        return "string:" + Native(slot.stringref_value);
    case kZtExecValueTypeNameRef:
        return "name:" + Native(ZtNameGetString(slot.nameref_value));
    case kZtExecValueTypeDataRef:
        return "data:" + std::string(reinterpret_cast<const char*>(ZtDataGetBytePtr(slot.dataref_value)),
                                     ZtDataGetLength(slot.dataref_value));
    case kZtExecValueTypeArrayRef:
        // Just the count is shown, so two arrays with different contents but equal size compare as
        // the same.
        return "array:" + std::to_string(ZtArrayGetCount(slot.arrayref_value));
    case kZtExecValueTypeNumberRef:
        // Seventeen significant digits tell any two different doubles apart, so a result that is
        // off by a single bit fails the compare instead of being rounded into a match.
        std::snprintf(buffer, sizeof buffer, "number:%.17g", ZtNumberFetchAsReal(slot.numberref_value));
        return buffer;
    case kZtExecValueTypeUInt:
        return "uint:" + std::to_string(slot.uint_value);
    case kZtExecValueTypeInt:
        return "int:" + std::to_string(slot.int_value);
    case kZtExecValueTypeBool:
        return slot.bool_value ? "bool:1" : "bool:0";
    case kZtExecValueTypeDouble:
        std::snprintf(buffer, sizeof buffer, "real:%.17g", slot.double_value);
        return buffer;
    case kZtExecValueTypeFloat:
        // Nine digits identify a float just as seventeen identify a double.
        std::snprintf(buffer, sizeof buffer, "float:%.9g", double(slot.float_value));
        return buffer;
    case kZtExecValueTypeChar:
        // The character is shown as its numeric code, so the text "a" appears as char:97 and an
        // empty string as char:0.
        return "char:" + std::to_string(slot.char_value);
    case kZtExecValueTypePoint:
        return "point:" + std::to_string(slot.point_value.x) + "," + std::to_string(slot.point_value.y);
    case kZtExecValueTypeColor:
        // Four hex digits per channel expose the full 16 bits, which shows whether an 8-bit colour
        // was widened or merely shifted: 128 must appear as 8080, not 8000.
        std::snprintf(buffer, sizeof buffer, "color:%04X,%04X,%04X", slot.color_value.red,
                      slot.color_value.green, slot.color_value.blue);
        return buffer;
    case kZtExecValueTypeRectangle: {
        const ZtRectangle& r = slot.rectangle_value;
        return "rect:" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) +
               "," + std::to_string(r.height);
    }
    // For the remaining codes the text proves that a conversion succeeded but says nothing about
    // the value. The table's row for kZtExecValueTypeValueRef ends here.
    default:
        return "value";
    }
}

// Separates plain numbers stored in the slot itself (kReal, kInt, kUInt) from number objects held
// by reference (kRealNumber, kIntNumber), because the two take different routes through a
// conversion.
enum Kind
{
    kString,
    kReal,
    kInt,
    kUInt,
    kBool,
    kPoint,
    kColor,
    kRect,
    kNone,
    kRealNumber,
    kIntNumber,
    kNull,
    kData,
    kName
};

// Rows fill this by position, so a kind that skips a field must still pass a placeholder: a point
// is written as kind, nullptr, 0, x, y. Strings, names and data use the text, and scalars use the
// number.
struct Input
{
    Kind kind;
    const char* text = nullptr;
    double number = 0;
    // Coordinates need a sign. Colour channels share these fields, so a row casts 0xFF00 to
    // int16_t, which stores -256, and Make casts it back to uint16_t to regain 0xFF00.
    int16_t a = 0, b = 0;
    uint16_t c = 0, d = 0;
};

// The returned slot belongs to the caller, who must release it or pass it to a conversion that
// takes it over.
ZtExecValue Make(const Input& input)
{
    // Starting from none lets the kNone case do nothing at all.
    ZtExecValue slot = ZtExecValueMakeNone();
    switch (input.kind) {
    case kString:
        // The slot takes over the new reference and gets its type code from the kind of value,
        // which is why the reference cases do not assign slot.type themselves.
        ZtExecValueSetValueRef(slot, NewString(input.text));
        break;
    case kName: {
        ZtNameRef name;
        EXPECT_TRUE(ZtNameCreate(ZtSTR(input.text), name));
        ZtExecValueSetValueRef(slot, name);
        break;
    }
    case kData: {
        ZtDataRef data;
        EXPECT_TRUE(ZtDataCreateWithBytes(input.text, uint32_t(strlen(input.text)), data));
        ZtExecValueSetValueRef(slot, data);
        break;
    }
    case kReal:
        slot.type = kZtExecValueTypeDouble;
        slot.double_value = input.number;
        break;
    case kInt:
        slot.type = kZtExecValueTypeInt;
        slot.int_value = int32_t(input.number);
        break;
    case kUInt:
        slot.type = kZtExecValueTypeUInt;
        // A double holds every 32-bit integer exactly, so 4294967295.0 arrives here unchanged. A
        // row must stay within the target's range, since an out-of-range cast has no defined
        // result.
        slot.uint_value = uint32_t(input.number);
        break;
    case kBool:
        slot.type = kZtExecValueTypeBool;
        slot.bool_value = input.number != 0;
        break;
    case kPoint:
        slot.type = kZtExecValueTypePoint;
        slot.point_value = ZtPoint{input.a, input.b};
        break;
    case kColor:
        slot.type = kZtExecValueTypeColor;
        slot.color_value = ZtColor{uint16_t(input.a), uint16_t(input.b), input.c};
        break;
    case kRect:
        slot.type = kZtExecValueTypeRectangle;
        slot.rectangle_value = ZtRectangle{input.a, input.b, input.c, input.d};
        break;
    case kRealNumber: {
        ZtNumberRef number;
        EXPECT_TRUE(ZtNumberCreateWithReal(input.number, number));
        ZtExecValueSetValueRef(slot, number);
        break;
    }
    case kIntNumber: {
        ZtNumberRef number;
        EXPECT_TRUE(ZtNumberCreateWithInteger(int32_t(input.number), number));
        ZtExecValueSetValueRef(slot, number);
        break;
    }
    case kNull:
        // The null value is a shared constant. Releasing or converting the slot later gives up one
        // reference, so one is added here to keep the balance.
        ZtExecValueSetValueRef(slot, ZtRetain(kZtNull));
        break;
    case kNone:
        break;
    }
    return slot;
}

struct ConvertCase
{
    Input input;
    uint32_t to;
    const char* result; // "fail" when the conversion must fail
};

// Rectangle text is left, top, right, bottom, while the value keeps origin and size: "1,2,11,22"
// gives width 11 - 1 = 10 and height 22 - 2 = 20, and the inverted "10,10,5,5" is raised to 1 by
// 1. Colour text has one byte per channel, so 128 widens to 128 * 257 = 0x8080. A real beyond the
// int range is clamped, but int and uint exchange bit patterns, so -1 becomes 4294967295. The
// number 7 reaches char through its text, giving 55, the code of that digit.
const ConvertCase kConvertCases[] = {
    // The empty string: the number 0 and the empty array, but no boolean.
    {{kString, ""}, kZtExecValueTypeNumberRef, "number:0"},
    {{kString, ""}, kZtExecValueTypeDouble, "real:0"},
    {{kString, ""}, kZtExecValueTypeArrayRef, "array:0"},
    {{kString, ""}, kZtExecValueTypeBooleanRef, "fail"},
    {{kString, ""}, kZtExecValueTypeBool, "fail"},
    {{kString, ""}, kZtExecValueTypeChar, "char:0"},
    // Booleans: only "true" and "false", in any case.
    {{kString, "TRUE"}, kZtExecValueTypeBooleanRef, "boolean:true"},
    {{kString, "False"}, kZtExecValueTypeBool, "bool:0"},
    {{kString, "yes"}, kZtExecValueTypeBooleanRef, "fail"},
    {{kString, "1"}, kZtExecValueTypeBool, "fail"},
    {{kData, "true"}, kZtExecValueTypeBool, "bool:1"},
    {{kIntNumber, nullptr, 1}, kZtExecValueTypeBool, "fail"},
    {{kInt, nullptr, 1}, kZtExecValueTypeBool, "fail"},
    // Numbers as text.
    {{kIntNumber, nullptr, 3}, kZtExecValueTypeStringRef, "string:3"},
    {{kRealNumber, nullptr, 3.0}, kZtExecValueTypeStringRef, "string:3"},
    {{kRealNumber, nullptr, 0.1 + 0.2}, kZtExecValueTypeStringRef, "string:0.3"},
    {{kReal, nullptr, 1.0 / 3}, kZtExecValueTypeStringRef, "string:0.333333"},
    {{kReal, nullptr, -1e-15}, kZtExecValueTypeStringRef, "string:0"},
    {{kUInt, nullptr, 4294967295.0}, kZtExecValueTypeStringRef, "string:4294967295"},
    {{kInt, nullptr, -7}, kZtExecValueTypeStringRef, "string:-7"},
    {{kBool, nullptr, 1}, kZtExecValueTypeStringRef, "string:true"},
    {{kNull}, kZtExecValueTypeStringRef, "string:"},
    {{kNone}, kZtExecValueTypeStringRef, "string:"},
    {{kName, "Abc"}, kZtExecValueTypeStringRef, "string:Abc"},
    {{kData, "xy"}, kZtExecValueTypeStringRef, "string:xy"},
    {{kString, "xy"}, kZtExecValueTypeDataRef, "data:xy"},
    {{kString, "Key"}, kZtExecValueTypeNameRef, "name:Key"},
    // Text to numeric codes: rounding half away from zero, unsigned rounding half up.
    {{kString, "2.5"}, kZtExecValueTypeInt, "int:3"},
    {{kString, "-2.5"}, kZtExecValueTypeInt, "int:-3"},
    {{kString, " 12 "}, kZtExecValueTypeUInt, "uint:12"},
    {{kString, "0x1F"}, kZtExecValueTypeDouble, "real:31"},
    {{kString, "1.5e3"}, kZtExecValueTypeDouble, "real:1500"},
    {{kString, "12 34"}, kZtExecValueTypeDouble, "fail"},
    {{kString, "abc"}, kZtExecValueTypeInt, "fail"},
    {{kName, "7"}, kZtExecValueTypeFloat, "float:7"},
    // Numeric to numeric.
    {{kReal, nullptr, -0.4}, kZtExecValueTypeUInt, "uint:0"},
    {{kReal, nullptr, 4294967295.0}, kZtExecValueTypeUInt, "uint:4294967295"},
    {{kReal, nullptr, 2.5}, kZtExecValueTypeUInt, "uint:3"},
    {{kReal, nullptr, -2.5}, kZtExecValueTypeInt, "int:-3"},
    {{kReal, nullptr, 1e12}, kZtExecValueTypeInt, "int:2147483647"},
    {{kInt, nullptr, -1}, kZtExecValueTypeUInt, "uint:4294967295"},
    {{kUInt, nullptr, 4294967295.0}, kZtExecValueTypeInt, "int:-1"},
    {{kUInt, nullptr, 4294967295.0}, kZtExecValueTypeDouble, "real:4294967295"},
    {{kInt, nullptr, 5}, kZtExecValueTypeFloat, "float:5"},
    {{kUInt, nullptr, 4294967295.0}, kZtExecValueTypeNumberRef, "number:4294967295"},
    {{kInt, nullptr, 5}, kZtExecValueTypeValueRef, "value"},
    // Geometry.
    {{kString, "10,10,5,5"}, kZtExecValueTypeRectangle, "rect:10,10,1,1"},
    {{kString, "1,2,11,22"}, kZtExecValueTypeRectangle, "rect:1,2,10,20"},
    {{kString, "1,2,3"}, kZtExecValueTypeRectangle, "fail"},
    {{kRect, nullptr, 0, -5, 7, 10, 20}, kZtExecValueTypeStringRef, "string:-5,7,5,27"},
    {{kPoint, nullptr, 0, 3, -4}, kZtExecValueTypeStringRef, "string:3,-4"},
    {{kString, "3,-4"}, kZtExecValueTypePoint, "point:3,-4"},
    {{kString, "3"}, kZtExecValueTypePoint, "fail"},
    {{kColor, nullptr, 0, int16_t(0xFF00), int16_t(0x8000), 0},
     kZtExecValueTypeStringRef,
     "string:255,128,0"},
    {{kString, "255,0,128"}, kZtExecValueTypeColor, "color:FFFF,0000,8080"},
    {{kString, "red"}, kZtExecValueTypeColor, "color:FFFF,0000,0000"},
    {{kString, "no such colour"}, kZtExecValueTypeColor, "fail"},
    {{kPoint, nullptr, 0, 3, -4}, kZtExecValueTypeColor, "fail"},
    // Characters.
    {{kString, "a"}, kZtExecValueTypeChar, "char:97"},
    {{kString, "ab"}, kZtExecValueTypeChar, "fail"},
    {{kIntNumber, nullptr, 7}, kZtExecValueTypeChar, "char:55"},
    // Arrays: only empty values and arrays are arrays; other text gives the empty array.
    {{kString, "x"}, kZtExecValueTypeArrayRef, "array:0"},
    // Same code and none.
    {{kString, "same"}, kZtExecValueTypeStringRef, "string:same"},
    {{kString, "gone"}, kZtExecValueTypeNone, "none"},
    {{kNone}, kZtExecValueTypeNone, "none"},
};

// The error list outlives a single test, so entries left by one test would break the emptiness
// check at the end of EveryConversion.
struct ConvertTest : ::testing::Test
{
    void TearDown() override { ZtExecErrors.Clear(); }
};

TEST_F(ConvertTest, EveryConversion)
{
    for (const ConvertCase& c : kConvertCases) {
        // A new context per row keeps the status 0 of a failed conversion from leaking into the
        // next row.
        ZtExecContext context;
        ZtExecValue from = Make(c.input);
        // The description is taken now because the conversion empties the source, and a failure
        // message printed afterwards could no longer name the input.
        std::string before = Describe(from);
        ZtExecValue to;
        bool converted = ZtExecValueConvert(context, from, c.to, to);
        std::string result = converted ? Describe(to) : "fail";
        EXPECT_EQ(result, c.result) << before << " to code " << c.to;
        // The status has to agree with the return value: 1 after success, 0 after failure.
        EXPECT_EQ(context.GetStatus(), converted ? 1u : 0u) << before;
        // The source is consumed whether or not the conversion worked, so releasing it here is not
        // needed.
        EXPECT_EQ(from.type, kZtExecValueTypeNone);
        if (!converted) {
            // A failed conversion must leave the result as none, which also makes the release
            // below valid on both paths.
            EXPECT_EQ(to.type, kZtExecValueTypeNone);
        }
        ZtExecValueRelease(to);
    }
    // No conversion reports to the error list by itself.
    EXPECT_TRUE(ZtExecErrors.IsEmpty());
}

TEST_F(ConvertTest, StringsKeepTheirNumbers)
{
    ZtExecContext context;
    ZtStringRef text = NewString("2.5");
    ZtExecValue slot = ZtExecValueMakeNone();
    // The conversion consumes the slot's reference. The extra one keeps the string alive so that
    // its cached number can be examined afterwards.
    ZtExecValueSetValueRef(slot, ZtRetain(text));
    ZtExecValue rounded;
    ASSERT_TRUE(ZtExecValueConvert(context, slot, kZtExecValueTypeInt, rounded));
    EXPECT_EQ(rounded.int_value, 3);
    double cached;
    // The cache must hold the number as read, 2.5, and not the 3 that rounding to an integer
    // produced.
    ASSERT_TRUE(ZtStringGetNumericValue(text, cached));
    EXPECT_EQ(cached, 2.5);
    double real;
    ASSERT_TRUE(context.ConvertToReal(text, real));
    EXPECT_EQ(real, 2.5);
    ZtValueRelease(text);

    // A number shown as text keeps its full value.
    ZtNumberRef third;
    ASSERT_TRUE(ZtNumberCreateWithReal(1.0 / 3, third));
    ZtStringRef shown;
    ASSERT_TRUE(context.ConvertToString(third, shown));
    EXPECT_EQ(Native(shown), "0.333333");
    ASSERT_TRUE(context.ConvertToReal(shown, real));
    // Parsing the six visible digits would give 0.333333. Exact equality with 1.0 / 3 therefore
    // shows that the string carries the number it was made from.
    EXPECT_EQ(real, 1.0 / 3);
    ZtValueRelease(shown);
    ZtValueRelease(third);
}

TEST_F(ConvertTest, Octals)
{
    ZtExecContext context;
    // The same text reads as 10 in decimal and as 1 * 8 + 0 = 8 in octal, so the result reveals
    // which reading was used.
    ZtStringRef text = NewString("010");
    double real;
    ASSERT_TRUE(context.ConvertToReal(text, real));
    EXPECT_EQ(real, 10);
    // The decimal reading cached on the string does not hide the octal one.
    context.SetConvertOctals(true);
    ASSERT_TRUE(context.ConvertToReal(text, real));
    EXPECT_EQ(real, 8);
    ZtValueRelease(text);
    // A fresh string is needed, since the previous one already carries a cached decimal reading.
    // In octal, 011 is 8 + 1 = 9.
    text = NewString("011");
    ASSERT_TRUE(context.ConvertToReal(text, real));
    EXPECT_EQ(real, 9);
    // The octal reading must not be cached on the string, or a context without the octal option
    // would later pick up 9 instead of 11.
    EXPECT_FALSE(ZtStringGetNumericValue(text, real));
    ZtValueRelease(text);
}

TEST_F(ConvertTest, NumberOrArray)
{
    ZtExecContext context;
    struct Case
    {
        Input input;
        const char* result;
    };
    // None and the empty string count as 0, while booleans, points and text that is no number are
    // refused.
    const Case cases[] = {
        {{kNone}, "real:0"},
        {{kString, "4"}, "real:4"},
        {{kString, ""}, "real:0"},
        {{kString, "x"}, "fail"},
        {{kInt, nullptr, 2}, "real:2"},
        {{kUInt, nullptr, 2}, "real:2"},
        {{kBool, nullptr, 1}, "fail"},
        {{kPoint, nullptr, 0, 1, 1}, "fail"},
        {{kReal, nullptr, 1.5}, "real:1.5"},
    };
    for (const Case& c : cases) {
        ZtExecValue slot = Make(c.input);
        // This conversion works in place: the slot holds the result afterwards and is still the
        // caller's to release.
        bool converted = context.ConvertToNumberOrArray(slot);
        EXPECT_EQ(converted ? Describe(slot) : "fail", c.result) << c.input.kind;
        ZtExecValueRelease(slot);
    }
    ZtArrayRef array;
    ASSERT_TRUE(ZtArrayCreateMutable(array));
    ASSERT_TRUE(ZtArrayStoreValue(array, false, ZtNAME("k"), kZtOne));
    ZtExecValue slot = ZtExecValueMakeNone();
    // The slot now owns the array, so releasing the slot at the end is enough and the array must
    // not be released separately.
    ZtExecValueSetValueRef(slot, array);
    ASSERT_TRUE(context.ConvertToNumberOrArray(slot));
    EXPECT_EQ(Describe(slot), "array:1");
    ZtExecValueRelease(slot);
}

TEST_F(ConvertTest, TryForms)
{
    ZtExecContext context;
    bool converted = true;
    ZtRectangle rect;
    // The return value stays true even when the text does not convert; the separate flag carries
    // that answer. Here the width 5 - 5 = 0 is raised to 1, and the height is 9 - 5 = 4.
    EXPECT_TRUE(context.TryConvertToRectangle(ZtSTR("5,5,5,9"), converted, rect));
    EXPECT_TRUE(converted);
    EXPECT_EQ(rect.width, 1);
    EXPECT_EQ(rect.height, 4);
    uint32_t value;
    EXPECT_TRUE(context.TryConvertToUInt(ZtSTR("x"), converted, value));
    EXPECT_FALSE(converted);
    // Unlike the plain conversions, a failed attempt leaves the status at 1, so a caller can try
    // another form.
    EXPECT_EQ(context.GetStatus(), 1u);
}

// Both "center" and "middle" carry the value 1, but the row flagged true is refused when parsing,
// and formatting 1 yields "center".
const ZtExecEnumItem kEnumRows[] = {
    {"left", 0, false}, {"center", 1, false}, {"middle", 1, true}, {"right", 2, false}};
// The count must match the number of rows in the table, as it is written by hand.
const ZtExecEnumType kEnum = {"Test.Align", 4, kEnumRows};
// The number is a bit position, not a mask: "underline" at 3 stands for 1 << 3 = 0x8, and bit 2
// has no name.
const ZtExecSetItem kSetRows[] = {{"bold", 0}, {"italic", 1}, {"underline", 3}};
const ZtExecSetType kSet = {"Test.Style", 3, kSetRows};

TEST_F(ConvertTest, Enumerations)
{
    struct Case
    {
        const char* text;
        int32_t value; // -1: error 855
    };
    const Case cases[] = {{"LEFT", 0}, {"center", 1}, {"middle", -1}, {"up", -1}, {"", -1}};
    for (const Case& c : cases) {
        // Each failing row adds an entry to the shared list. Without clearing it, the exact
        // compare with "855,4,2" would also see the entries of earlier rows.
        ZtExecErrors.Clear();
        ZtExecContext context;
        context.SetLineAndColumn(4, 2);
        ZtExecValue source = Make({kString, c.text});
        int32_t value = -7;
        bool parsed = ZtExecParseEnum(context, kEnum, source, value);
        EXPECT_EQ(parsed, c.value >= 0) << c.text;
        if (parsed) {
            EXPECT_EQ(value, c.value) << c.text;
        } else {
            EXPECT_EQ(context.GetStatus(), 0u);
            ZtStringRef errors;
            ASSERT_TRUE(ZtExecErrors.Copy(errors));
            EXPECT_EQ(Native(errors), "855,4,2") << c.text;
            ZtValueRelease(errors);
        }
        // The source stays the caller's.
        EXPECT_EQ(source.type, kZtExecValueTypeStringRef);
        ZtExecValueRelease(source);
    }
    ZtExecValue slot;
    ZtExecContext context;
    ZtExecFormatEnum(context, kEnum, 1, slot);
    EXPECT_EQ(Describe(slot), "string:center");
    ZtExecValueRelease(slot);
    // A value without a row gives none instead of an error or a number in text form.
    ZtExecFormatEnum(context, kEnum, 9, slot);
    EXPECT_EQ(Describe(slot), "none");
}

TEST_F(ConvertTest, Sets)
{
    ZtExecContext context;
    struct Case
    {
        const char* text;
        uint32_t mask;
    };
    // Unknown words are skipped without failing: "bold,strange,italic" gives 1 + 2 = 0x3. "Bold"
    // yields 0 because set names are matched with case, whereas enumeration names are not.
    const Case cases[] = {{"bold,underline", 0x9}, {"bold,strange,italic", 0x3}, {"Bold", 0}, {"", 0}};
    for (const Case& c : cases) {
        ZtExecValue source = Make({kString, c.text});
        // Starting with bits set proves that parsing replaces the mask instead of adding to it;
        // otherwise the empty text could not give 0.
        uint32_t mask = 0xFFFF;
        ASSERT_TRUE(ZtExecParseSet(context, kSet, source, mask)) << c.text;
        EXPECT_EQ(mask, c.mask) << c.text;
        ZtExecValueRelease(source);
    }
    ZtExecValue slot;
    // 0xB is 1 + 2 + 8, that is bits 0, 1 and 3, and the names come out in table order.
    ASSERT_TRUE(ZtExecFormatSet(context, kSet, 0xB, slot));
    EXPECT_EQ(Describe(slot), "string:bold,italic,underline");
    ZtExecValueRelease(slot);
    ASSERT_TRUE(ZtExecFormatSet(context, kSet, 0, slot));
    EXPECT_EQ(Describe(slot), "string:");
    ZtExecValueRelease(slot);
}

TEST_F(ConvertTest, Lists)
{
    ZtStringRef text;
    const int32_t integers[] = {1, -2, 3};
    ASSERT_TRUE(ZtExecFormatIntegerList(integers, 3, ',', text));
    EXPECT_EQ(Native(text), "1,-2,3");
    ZtValueRelease(text);
    // An empty list still produces a string, which has to be released like any other.
    ASSERT_TRUE(ZtExecFormatIntegerList(integers, 0, ',', text));
    EXPECT_EQ(Native(text), "");
    ZtValueRelease(text);
    const double reals[] = {0.5, 2};
    // Reals in lists have six fixed decimals, unlike a single number as text, where 3.0 becomes
    // "3".
    ASSERT_TRUE(ZtExecFormatRealList(reals, 2, '\n', text));
    EXPECT_EQ(Native(text), "0.500000\n2.000000");
    ZtValueRelease(text);
    // The point with both coordinates at -32768 marks a break and is written as an empty line
    // between its neighbours.
    const ZtPoint points[] = {{1, 2}, {-32768, -32768}, {3, 4}};
    ASSERT_TRUE(ZtExecFormatPointList(points, 3, '\n', text));
    EXPECT_EQ(Native(text), "1,2\n\n3,4");
    ZtValueRelease(text);
    const ZtStringRef strings[] = {ZtSTR("a"), kZtEmptyString, ZtSTR("c")};
    ASSERT_TRUE(ZtExecFormatStringList(strings, 3, ',', text));
    EXPECT_EQ(Native(text), "a,,c");
    ZtValueRelease(text);
    // Each channel keeps its high byte: 0x0100 gives 1, and 0x00FF gives 0 because nothing is
    // rounded up.
    ASSERT_TRUE(ZtExecFormatColor(ZtColor{0xFFFF, 0x0100, 0x00FF}, text));
    EXPECT_EQ(Native(text), "255,1,0");
    ZtValueRelease(text);
}

TEST_F(ConvertTest, OptionsArrayElements)
{
    ZtExecContext context;
    ZtArrayRef array;
    ASSERT_TRUE(ZtArrayCreateMutable(array));
    ASSERT_TRUE(ZtArrayStoreValue(array, false, ZtNAME("count"), ZtSTR("12")));
    ASSERT_TRUE(ZtArrayStoreValue(array, false, ZtNAME("align"), ZtSTR("nowhere")));
    int32_t value = 0;
    // The key was stored in lower case, so finding it as COUNT shows that this lookup ignores
    // case. The text "12" is converted on the way out.
    EXPECT_TRUE(ZtExecCopyElementAsInt(context, array, ZtNAME("COUNT"), false, value));
    EXPECT_EQ(value, 12);
    // A missing key answers false, which lets a caller tell an absent option from one that is
    // present with a bad value.
    EXPECT_FALSE(ZtExecCopyElementAsInt(context, array, ZtNAME("missing"), false, value));
    // An unknown enumeration name is reported and the status shows it, yet the copy answers true.
    EXPECT_TRUE(ZtExecCopyElementAsEnum(context, array, ZtNAME("align"), false, kEnum, value));
    EXPECT_EQ(context.GetStatus(), 0u);
    ZtValueRelease(array);
}

} // namespace
