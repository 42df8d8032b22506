// Property fetch and store: range checks before the setter runs, optional and mixed values, split
// lists, enumerations and the geometric text forms.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_property.h"

namespace {

// Drives property fetch and store through hand-built table rows whose accessors read and write a
// plain Target object. A store starts from text, is converted and checked according to the row's
// type code, and reaches the setter if it passes; a fetch goes through the getter and back to
// text. The fixture's Store and FetchText wrap these two paths and reset the status first, so that
// each call is judged by itself. The setter counter in Target shows whether a rejected value was
// stopped before it reached the object.
std::string Native(ZtStringRef string)
{
    std::string out(ZtStringGetLength(string), '\0');
    ZtStringGetNativeChars(string, ZtRangeMake(0, uint32_t(out.size())),
                           reinterpret_cast<ZtNativeChar*>(out.data()));
    return out;
}

// The object whose properties the accessors below read and write.
struct Target
{
    // Counts the calls to the setters, since a setter that runs with the old value would leave no
    // other trace.
    int setter_calls = 0;
    int16_t int16_value = 7;
    bool has_uint8 = true;
    uint8_t uint8_value = 9;
    bool mixed = false;
    bool bool_value = true;
    int32_t enum_value = 1;
    std::vector<uint32_t> integers;
    std::vector<std::string> strings;
    std::vector<ZtPoint> points;
    int32_t rect[4] = {0, 0, 100, 50};
};

Target& Of(void* target)
{
    return *static_cast<Target*>(target);
}

void GetInt16(ZtExecContext&, void* t, int16_t& r)
{
    r = Of(t).int16_value;
}
void SetInt16(ZtExecContext&, void* t, int16_t v)
{
    Of(t).setter_calls++;
    Of(t).int16_value = v;
}
// On entry x must point to storage for the value. Setting the pointer itself to null reports that
// there is no value.
void GetOptionalUInt8(ZtExecContext&, void* t, uint8_t*& x)
{
    if (Of(t).has_uint8)
        *x = Of(t).uint8_value;
    else
        x = nullptr;
}
// Null clears the value, and the old number stays in uint8_value, so has_uint8 must be consulted
// first.
void SetOptionalUInt8(ZtExecContext&, void* t, const uint8_t* v)
{
    Of(t).setter_calls++;
    Of(t).has_uint8 = v != nullptr;
    if (v != nullptr) Of(t).uint8_value = *v;
}
void GetMixedBool(ZtExecContext&, void* t, bool& r_mixed, bool& r)
{
    r_mixed = Of(t).mixed;
    r = Of(t).bool_value;
}
void SetBool(ZtExecContext&, void* t, bool v)
{
    Of(t).setter_calls++;
    Of(t).bool_value = v;
}
void SetIntegers(ZtExecContext&, void* t, uint32_t count, const uint32_t* values)
{
    Of(t).setter_calls++;
    Of(t).integers.assign(values, values + count);
}
// The array is allocated here and not freed, so it passes to the caller together with the count.
// An empty list gives a null pointer and count 0.
void GetIntegers(ZtExecContext&, void* t, uint32_t& r_count, int32_t*& r_values)
{
    const std::vector<uint32_t>& integers = Of(t).integers;
    r_count = uint32_t(integers.size());
    r_values = nullptr;
    if (r_count > 0 && ZtMemoryNewArray(r_count, r_values))
        for (uint32_t i = 0; i < r_count; i++)
            r_values[i] = int32_t(integers[i]);
}
void SetStrings(ZtExecContext&, void* t, uint32_t count, const ZtStringRef* values)
{
    Of(t).setter_calls++;
    Of(t).strings.clear();
    for (uint32_t i = 0; i < count; i++)
        Of(t).strings.push_back(Native(values[i]));
}
void GetStrings(ZtExecContext&, void* t, uint32_t& r_count, ZtStringRef*& r_values)
{
    const std::vector<std::string>& strings = Of(t).strings;
    r_count = uint32_t(strings.size());
    r_values = nullptr;
    if (r_count > 0 && ZtMemoryNewArray(r_count, r_values))
        for (uint32_t i = 0; i < r_count; i++)
            ZtStringCreateWithCString(strings[i].c_str(), r_values[i]);
}
void SetPoints(ZtExecContext&, void* t, uint32_t count, const ZtPoint* values)
{
    Of(t).setter_calls++;
    Of(t).points.assign(values, values + count);
}
void GetRect(ZtExecContext&, void* t, int32_t* r)
{
    for (int i = 0; i < 4; i++)
        r[i] = Of(t).rect[i];
}
void SetRect(ZtExecContext&, void* t, const int32_t* v)
{
    Of(t).setter_calls++;
    for (int i = 0; i < 4; i++)
        Of(t).rect[i] = v[i];
}
void GetEnum(ZtExecContext&, void* t, int32_t& r)
{
    r = Of(t).enum_value;
}
void SetEnum(ZtExecContext&, void* t, int32_t v)
{
    Of(t).setter_calls++;
    Of(t).enum_value = v;
}

const ZtExecEnumItem kAlignRows[] = {{"left", 0, false}, {"center", 1, false}, {"right", 2, false}};
const ZtExecEnumType kAlign = {"Test.Align", 3, kAlignRows};

// The cast drops the signature, so the compiler cannot check that an accessor fits its row. The
// type code given to Row must match the accessor's parameters, because it decides how the pointer
// is called.
template <typename F> ZtPropertyAccessor Accessor(F function)
{
    return reinterpret_cast<ZtPropertyAccessor>(function);
}

// The info pointer describes the type further where the code needs it; the enumeration row passes
// its name table this way.
ZtPropertyTableRow Row(uint32_t type, ZtPropertyAccessor getter, ZtPropertyAccessor setter,
                       const void* info = nullptr)
{
    return ZtPropertyTableRow{1, false, type, info, getter, setter, false, false, 0};
}

// The returned value owns its string, and the caller has to release it.
ZtExecValue Text(const char* text)
{
    ZtStringRef string;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    ZtExecValue value = ZtExecValueMakeNone();
    ZtExecValueSetValueRef(value, string);
    return value;
}

std::string ExecErrors()
{
    ZtStringRef text;
    EXPECT_TRUE(ZtExecErrors.Copy(text));
    std::string out = Native(text);
    ZtValueRelease(text);
    return out;
}

struct PropertyTest : ::testing::Test
{
    ZtExecContext context;
    Target target;
    void SetUp() override
    {
        ZtExecErrors.Clear();
        // This position explains the "2,3" at the end of the expected error texts.
        context.SetLineAndColumn(2, 3);
    }
    void TearDown() override { ZtExecErrors.Clear(); }

    // Stores the text; the status and the error list tell how it went.
    void Store(const ZtPropertyTableRow& row, const char* text)
    {
        // The context lives for the whole test, so a status of 0 from an earlier store would
        // otherwise be taken for the result of this one.
        context.SetStatus(1);
        ZtExecErrors.Clear();
        ZtExecValue value = Text(text);
        ZtExecStoreProperty(context, row, &target, value);
        // Storing does not take over the value, in contrast to ZtExecValueConvert, which consumes
        // its source.
        ZtExecValueRelease(value);
    }
    std::string FetchText(const ZtPropertyTableRow& row)
    {
        context.SetStatus(1);
        ZtExecValue value;
        ZtExecFetchProperty(context, row, &target, value);
        ZtExecValue text;
        // The conversion uses up the fetched value, so just the text is left to release. A fetched
        // none becomes the empty string here and not "(none)".
        if (!ZtExecValueConvert(context, value, kZtExecValueTypeStringRef, text)) return "(none)";
        std::string out = Native(text.stringref_value);
        ZtExecValueRelease(text);
        return out;
    }
};

TEST_F(PropertyTest, RangesAreCheckedBeforeTheSetter)
{
    ZtPropertyTableRow int16 = Row(kZtPropertyTypeInt16, Accessor(GetInt16), Accessor(SetInt16));
    struct Case
    {
        const char* text;
        bool stored;
        const char* errors;
        int16_t value;
    };
    // The rows depend on their order, as the last column is what the target holds after the step:
    // 32768 is refused and leaves the -32768 of the row before. Out of range reports 453, while
    // "abc" fails with status 0 and no entry in the list.
    const Case cases[] = {
        {"32767", true, "", 32767},
        {"-32768", true, "", -32768},
        {"32768", false, "453,2,3", -32768},
        {"-32769", false, "453,2,3", -32768},
        {"12.4", true, "", 12},
        {"abc", false, "", 12},
    };
    for (const Case& c : cases) {
        // The counter runs on through the loop, so each row compares against its own starting
        // point.
        int calls = target.setter_calls;
        Store(int16, c.text);
        EXPECT_EQ(target.setter_calls, calls + (c.stored ? 1 : 0)) << c.text;
        EXPECT_EQ(context.GetStatus(), c.stored ? 1u : 0u) << c.text;
        EXPECT_EQ(ExecErrors(), c.errors) << c.text;
        EXPECT_EQ(target.int16_value, c.value) << c.text;
    }
    EXPECT_EQ(FetchText(int16), "12");
}

TEST_F(PropertyTest, OptionalValues)
{
    ZtPropertyTableRow row =
        Row(kZtPropertyTypeOptionalUInt8, Accessor(GetOptionalUInt8), Accessor(SetOptionalUInt8));
    EXPECT_EQ(FetchText(row), "9");
    // Empty text means no value, which is a successful store and different from storing 0.
    Store(row, "");
    EXPECT_EQ(context.GetStatus(), 1u);
    EXPECT_FALSE(target.has_uint8);
    EXPECT_EQ(FetchText(row), "");
    // 256 is one above the largest uint8_t. The error comes before the setter, so the value stays
    // unset.
    Store(row, "256");
    EXPECT_EQ(ExecErrors(), "453,2,3");
    EXPECT_FALSE(target.has_uint8);
    Store(row, "255");
    EXPECT_TRUE(target.has_uint8);
    EXPECT_EQ(target.uint8_value, 255);
}

TEST_F(PropertyTest, MixedAndBooleans)
{
    ZtPropertyTableRow row = Row(kZtPropertyTypeMixedBool, Accessor(GetMixedBool), Accessor(SetBool));
    EXPECT_EQ(FetchText(row), "true");
    // Being mixed takes precedence over the boolean, which is still true at this point.
    target.mixed = true;
    EXPECT_EQ(FetchText(row), "mixed");
    Store(row, "yes");
    EXPECT_EQ(context.GetStatus(), 0u);
    // The text was refused during conversion, so the setter has not run at all so far.
    EXPECT_EQ(target.setter_calls, 0);
    Store(row, "FALSE");
    EXPECT_FALSE(target.bool_value);
}

TEST_F(PropertyTest, SplitLists)
{
    ZtPropertyTableRow integers =
        Row(kZtPropertyTypeIntegerItems, Accessor(GetIntegers), Accessor(SetIntegers));
    ZtPropertyTableRow strings = Row(kZtPropertyTypeStringItems, Accessor(GetStrings), Accessor(SetStrings));
    ZtPropertyTableRow points = Row(kZtPropertyTypePointLines, nullptr, Accessor(SetPoints));

    // An empty item between separators counts as 0, but the one after a trailing comma is dropped,
    // so "1,2," stores two integers.
    Store(integers, "1,,3");
    EXPECT_EQ(target.integers, (std::vector<uint32_t>{1, 0, 3}));
    Store(integers, "1,2,");
    EXPECT_EQ(target.integers, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(FetchText(integers), "1,2");
    Store(integers, "");
    EXPECT_TRUE(target.integers.empty());
    int calls = target.setter_calls;
    // One bad item rejects the whole list before the setter sees any of it.
    Store(integers, "1,x");
    EXPECT_EQ(ExecErrors(), "453,2,3");
    EXPECT_EQ(target.setter_calls, calls);

    // String lists keep trailing empty items, unlike integer lists: two commas make three strings,
    // and the same text comes back.
    Store(strings, "a,,");
    EXPECT_EQ(target.strings, (std::vector<std::string>{"a", "", ""}));
    EXPECT_EQ(FetchText(strings), "a,,");

    // The blank line becomes a break point between the two real ones, and the final newline adds
    // nothing, which gives three points.
    Store(points, "1,2\n\n3,4\n");
    ASSERT_EQ(target.points.size(), 3u);
    EXPECT_EQ(target.points[1].x, kZtPointBreakCoordinate);
    EXPECT_EQ(target.points[2].y, 4);
    Store(points, "1,2\nbad");
    EXPECT_EQ(ExecErrors(), "849,2,3");
}

TEST_F(PropertyTest, RectanglesAndEnumerations)
{
    ZtPropertyTableRow rect = Row(kZtPropertyTypeInt32Rectangle, Accessor(GetRect), Accessor(SetRect));
    EXPECT_EQ(FetchText(rect), "0,0,100,50");
    // Four numbers are required; three report 854 and leave the rectangle alone.
    Store(rect, "1,2,3");
    EXPECT_EQ(ExecErrors(), "854,2,3");
    EXPECT_EQ(target.setter_calls, 0);
    Store(rect, "1,2,3,4");
    // The fourth number is stored as given. This form does not turn right and bottom into a size.
    EXPECT_EQ(target.rect[3], 4);

    ZtPropertyTableRow align = Row(kZtPropertyTypeEnum, Accessor(GetEnum), Accessor(SetEnum), &kAlign);
    EXPECT_EQ(FetchText(align), "center");
    Store(align, "RIGHT");
    EXPECT_EQ(target.enum_value, 2);
    // The name is not in this table, so 855 is reported and the earlier value 2 remains.
    Store(align, "middle");
    EXPECT_EQ(ExecErrors(), "855,2,3");
    EXPECT_EQ(target.enum_value, 2);

    // No store form, and no setter.
    ZtPropertyTableRow read_only = Row(kZtPropertyTypeUInt32ReadOnly, nullptr, Accessor(SetBool));
    Store(read_only, "1");
    EXPECT_EQ(context.GetStatus(), 0u);
    ZtPropertyTableRow no_setter = Row(kZtPropertyTypeBool, nullptr, nullptr);
    Store(no_setter, "true");
    EXPECT_EQ(context.GetStatus(), 0u);
}

} // namespace
