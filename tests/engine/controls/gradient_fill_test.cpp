// Gradients: the default record, the ramp's text form both ways, the stream form, and writing keys
// and whole arrays with their errors.

#include "engine/controls/gradient_fill.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/objects/io/object_stream.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"
#include "engine/system/file_handle.h"
#include "tests/support/script_test_doubles.h"

namespace {

// A null string and a failed conversion both come back as an empty std::string, because chars is
// still null in either case. A caller can't tell them from a string that is really empty.
std::string Text(ZtStringRef string)
{
    std::string text;
    char* chars = nullptr;
    if (string != nullptr && ZtStringConvertToCString(string, chars)) text = chars;
    ZtMemoryDeallocate(chars);
    return text;
}

// The payload goes in before the tag, and from then on the value owns the new string. Callers
// release it through ZtExecValueRelease, not by releasing the string.
ZtExecValue StringValue(const char* text)
{
    ZtExecValue value = ZtExecValueMakeNone();
    value.stringref_value = ZtTestString(text);
    value.type = kZtExecValueTypeStringRef;
    return value;
}

// The format check doesn't stop the test, so if formatting fails text stays null and the result is
// "". The comparison in the caller then fails as well.
std::string RampText(const ZtGradientFill* gradient)
{
    ZtStringRef text = nullptr;
    EXPECT_TRUE(ZtGradientFillFormatRamp(gradient->ramp, gradient->ramp_length, text));
    std::string result = Text(text);
    ZtValueRelease(text);
    return result;
}

// Tests either create m_gradient themselves or let ZtGradientFillSetKey and ZtGradientFillSetArray
// fill the null pointer. TearDown frees whatever is left, which may again be null. It also empties
// ZtExecErrors, a global list that would otherwise carry one test's errors into the next.
class GradientFillTest : public testing::Test
{
protected:
    void TearDown() override
    {
        ZtGradientFillFree(m_gradient);
        ZtExecErrors.Clear();
    }
    ZtExecContext m_context;
    ZtGradientFill* m_gradient = nullptr;
};

TEST_F(GradientFillTest, DefaultRunsBlackToWhiteAcrossTheRectangle)
{
    ASSERT_TRUE(ZtGradientFillCreateDefault(m_gradient, {10, 20, 80, 40}));
    EXPECT_EQ(m_gradient->kind, kZtGradientFillKindLinear);
    EXPECT_EQ(m_gradient->repeat, 1);
    EXPECT_EQ(RampText(m_gradient), "0.00001,0,0,0\n1.00001,255,255,255");
    // The step is 0xFF000000 divided by the distance to the next stop. Here that is 65535, from
    // offset 0 to offset 65535, and the whole part of the quotient is 0xFF00.
    EXPECT_EQ(m_gradient->ramp[0].step, 0xFF00u);
    // The rectangle is x 10, y 20, 80 wide and 40 high, so from is its centre: 10 + 40 and 20 +
    // 20. The end points lie three eighths of a side away, 80 * 3/8 = 30 to the right for to and
    // 40 * 3/8 = 15 down for via.
    EXPECT_EQ(m_gradient->from.x, 50);
    EXPECT_EQ(m_gradient->from.y, 40);
    EXPECT_EQ(m_gradient->to.x, 80);
    EXPECT_EQ(m_gradient->via.y, 55);
    EXPECT_FALSE(ZtGradientFillHasRelativeCopy(m_gradient));
}

TEST_F(GradientFillTest, RampTextReadsBackSortedAndClamped)
{
    struct Case
    {
        const char* text;
        bool ok;
        const char* formatted;
    };
    // Stops are sorted by offset, an alpha of 255 is left out of the text, and values beyond the
    // range are pulled in: -2 to 0, 7 to 1, 300 to 255. In the last case the second line can't be
    // read, yet the stop before it is still handed back.
    const Case cases[] = {
        {"1,255,0,0\n0,0,0,255", true, "0.00001,0,0,255\n1.00001,255,0,0"},
        {"0.5,1,2,3,128", true, "0.50000,1,2,3,128"},
        {"0.5,1,2,3,255", true, "0.50000,1,2,3"},
        {"-2,300,0,0\n7,0,0,0", true, "0.00001,255,0,0\n1.00001,0,0,0"},
        {"0,1,2,3\n0.5,x", false, "0.00001,1,2,3"},
    };
    for (const Case& c : cases) {
        ZtGradientFillStop* ramp = nullptr;
        uint8_t length = 0;
        ZtStringRef text = ZtTestString(c.text);
        EXPECT_EQ(ZtGradientFillParseRamp(ramp, length, text), c.ok) << c.text;
        ZtValueRelease(text);
        ZtStringRef formatted = nullptr;
        ASSERT_TRUE(ZtGradientFillFormatRamp(ramp, length, formatted));
        EXPECT_EQ(Text(formatted), c.formatted) << c.text;
        ZtValueRelease(formatted);
        // The ramp is the test's to delete even when parsing failed, since the failing case still
        // hands back one stop.
        ZtMemoryDeleteArray(ramp);
    }
}

TEST_F(GradientFillTest, StreamFormRoundTrips)
{
    ASSERT_TRUE(ZtGradientFillCreateDefault(m_gradient, {0, 0, 100, 100}));
    m_gradient->kind = kZtGradientFillKindSpiral;
    m_gradient->quality = kZtGradientFillQualityGood;
    m_gradient->mirror = 1;
    m_gradient->repeat = 7;
    // A negative number and one above 255 show that both the sign and the high byte of a
    // coordinate survive the stream.
    m_gradient->via = {-5, 300};
    ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
    {
        ZtObjectOutputStream stream(out);
        ASSERT_EQ(ZtGradientFillWrite(m_gradient, stream), 0u);
        // Flushing comes before the buffer is taken, so that block and length cover the whole
        // gradient. The length is then compared with ZtGradientFillGetStreamSize, which has to
        // agree with what was written.
        ASSERT_EQ(stream.Flush(), 0u);
    }
    void* block = nullptr;
    size_t length = 0;
    ASSERT_EQ(ZtFileTakeMemoryBuffer(out, block, length), 0u);
    EXPECT_EQ(length, ZtGradientFillGetStreamSize(m_gradient));
    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(block, length);
    ZtGradientFill* read = nullptr;
    ASSERT_TRUE(ZtGradientFillCreateDefault(read, {0, 0, 1, 1}));
    // A stale relative point is planted before the read, so the later
    // ZtGradientFillHasRelativeCopy check has something to catch if reading leaves it in place.
    read->relative_from = {1, 1};
    {
        ZtObjectInputStream stream(in, uint32_t(length));
        EXPECT_EQ(ZtGradientFillRead(read, stream), 0u);
    }
    ZtFileClose(in);
    ZtMemoryDeallocate(block);
    EXPECT_EQ(read->kind, kZtGradientFillKindSpiral);
    EXPECT_EQ(read->quality, kZtGradientFillQualityGood);
    EXPECT_EQ(read->mirror, 1);
    EXPECT_EQ(read->wrap, 0);
    EXPECT_EQ(read->repeat, 7);
    EXPECT_EQ(read->via.x, -5);
    EXPECT_EQ(read->via.y, 300);
    EXPECT_EQ(RampText(read), RampText(m_gradient));
    EXPECT_FALSE(ZtGradientFillHasRelativeCopy(read));
    ZtGradientFillFree(read);
}

TEST_F(GradientFillTest, StopsReadOutOfOrderAreSorted)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<uint16_t, uint32_t>> stops; // as the stack gives them
        const char* ramp;
        // Expected step of the first stop after sorting. In the third case the next offset is
        // 40000, so it is 0xFF000000 / 40000 = 106954. A step worked out before sorting would use
        // the wrong neighbour.
        uint32_t first_step;
    } const kCases[] = {
        {"in order", {{0, 0xFF000000}, {65535, 0xFFFFFFFF}}, "0.00001,0,0,0\n1.00001,255,255,255", 0xFF00},
        {"the wrong way round",
         {{65535, 0xFFFFFFFF}, {0, 0xFF000000}},
         "0.00001,0,0,0\n1.00001,255,255,255",
         0xFF00},
        {"three, equal offsets kept in order",
         {{40000, 0xFF0000FF}, {0, 0xFFFF0000}, {40000, 0xFF00FF00}},
         "0.00001,255,0,0\n0.61037,0,0,255\n0.61037,0,255,0",
         0xFF000000u / 40000},
    };
    for (const Case& c : kCases) {
        // The stream form: flags, repeat, the stop count, the three points, then the stops.
        std::vector<uint8_t> bytes = {0x30, 1, uint8_t(c.stops.size()), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (auto [offset, color] : c.stops) {
            // High byte first: offset 40000 is 0x9C40 and goes in as 9C, 40. The colour follows in
            // the same order, alpha before red, green and blue.
            bytes.push_back(uint8_t(offset >> 8));
            bytes.push_back(uint8_t(offset));
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(uint8_t(color >> shift));
        }
        ZtSystemFileHandle* in = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        ZtGradientFill* read = nullptr;
        ASSERT_TRUE(ZtGradientFillCreateDefault(read, {0, 0, 1, 1}));
        {
            ZtObjectInputStream stream(in, uint32_t(bytes.size()));
            EXPECT_EQ(ZtGradientFillRead(read, stream), 0u) << c.name;
        }
        ZtFileClose(in);
        EXPECT_EQ(RampText(read), c.ramp) << c.name;
        EXPECT_EQ(read->ramp[0].step, c.first_step) << c.name;
        ZtGradientFillFree(read);
    }
}

TEST_F(GradientFillTest, KeysCreateTheDefaultAndClampTheirValues)
{
    struct Case
    {
        uint32_t key;
        const char* value;
        bool ok;
        uint32_t error; // the first error code added, 0 for none
    };
    const Case cases[] = {
        {kZtGradientFillKeyRepeat, "0", true, 0},
        {kZtGradientFillKeyRepeat, "300", true, 0},
        {kZtGradientFillKeyType, "radial", true, 0},
        {kZtGradientFillKeyType, "wavy", false, 855},
        {kZtGradientFillKeyRamp, "0,1,2,3\n0.5,nope", false, 661},
    };
    // Matched to cases by index, so both lists must grow together. Zero can stand for "no
    // gradient" because a stored repeat is at least 1: "0" is raised to 1 and "300" lowered to
    // 255.
    const uint32_t expected_repeat[] = {1, 255, 1, 1, 0};
    for (uint32_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        ZtGradientFillFree(m_gradient);
        m_gradient = nullptr;
        ZtExecErrors.Clear();
        // Each case starts from no gradient, no errors and a normal status, so the outcome of a
        // failing case can't reach the next one.
        m_context.SetStatus(kZtExecStatusNormal);
        bool changed = false;
        ZtExecValue value = StringValue(c.value);
        EXPECT_EQ(ZtGradientFillSetKey(m_context, m_gradient, c.key, value, {0, 0, 16, 16}, changed), c.ok)
            << c.value;
        ZtExecValueRelease(value);
        if (c.error != 0) {
            ZtStringRef errors = nullptr;
            ASSERT_TRUE(ZtExecErrors.Copy(errors));
            EXPECT_EQ(Text(errors).substr(0, 3), std::to_string(c.error)) << c.value;
            ZtValueRelease(errors);
        }
        if (expected_repeat[i] == 0) {
            // A gradient made for a ramp that does not read is discarded.
            EXPECT_EQ(m_gradient, nullptr);
            continue;
        }
        ASSERT_NE(m_gradient, nullptr) << c.value;
        EXPECT_EQ(m_gradient->repeat, expected_repeat[i]) << c.value;
    }
}

TEST_F(GradientFillTest, UnknownKeysFailWithTheirName)
{
    uint32_t key = 0;
    EXPECT_TRUE(ZtGradientFillLookupKey(m_context, ZtNAME("QUALITY"), key));
    EXPECT_EQ(key, kZtGradientFillKeyQuality);
    EXPECT_FALSE(ZtGradientFillLookupKey(m_context, ZtNAME("colour"), key));
    ZtStringRef errors = nullptr;
    ASSERT_TRUE(ZtExecErrors.Copy(errors));
    std::string text = Text(errors);
    // The comma is part of the check, so a longer number that starts with 664 would not pass.
    EXPECT_EQ(text.substr(0, 4), "664,");
    EXPECT_NE(text.find("colour"), std::string::npos);
    ZtValueRelease(errors);
}

TEST_F(GradientFillTest, ArraysSetTheirKeysAndEmptyValuesRemove)
{
    ZtArrayRef array = nullptr;
    ASSERT_TRUE(ZtArrayCreateMutable(array));
    ZtStringRef wavy = ZtTestString("wavy"), repeat = ZtTestString("4");
    ASSERT_TRUE(ZtArrayStoreValue(array, false, ZtNAME("Type"), wavy));
    ASSERT_TRUE(ZtArrayStoreValue(array, false, ZtNAME("repeat"), repeat));
    ZtValueRelease(wavy);
    ZtValueRelease(repeat);
    ZtExecValue value = ZtExecValueMakeNone();
    // The value takes over the test's reference to the array, which is why ZtExecValueRelease is
    // the one release for both.
    value.arrayref_value = array;
    value.type = kZtExecValueTypeArrayRef;
    bool changed = false;
    // The bad type is skipped; the repeat is written on the default gradient.
    EXPECT_TRUE(ZtGradientFillSetArray(m_context, m_gradient, value, {0, 0, 8, 8}, changed));
    ZtExecValueRelease(value);
    ASSERT_NE(m_gradient, nullptr);
    EXPECT_TRUE(changed);
    EXPECT_EQ(m_gradient->repeat, 4);
    EXPECT_EQ(m_gradient->kind, kZtGradientFillKindLinear);
    EXPECT_TRUE(ZtExecErrors.IsEmpty());

    // An empty string in place of an array removes the gradient and sets the pointer back to null.
    // Reading a null gradient below still yields an array, an empty one.
    ZtExecValue empty = StringValue("");
    EXPECT_TRUE(ZtGradientFillSetArray(m_context, m_gradient, empty, {0, 0, 8, 8}, changed));
    ZtExecValueRelease(empty);
    EXPECT_EQ(m_gradient, nullptr);

    ZtArrayRef read = nullptr;
    ZtGradientFillGetArray(m_context, nullptr, read);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(ZtArrayIsEmpty(read));
    ZtValueRelease(read);
}

} // namespace
