// Bitmap effects: defaults, limits, errors, the arrays of each kind, removal and change flags, the
// effects block (sizes, order, skipping, broken lengths, allocation failures), bounds and clips, and
// the conversion a graphics context draws with.

#include "engine/graphics/render/bitmap_effects.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/render/bitmap_effects_stream.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/object_stream_doubles.h"
#include "tests/support/test_text.h"

namespace {

// Drives the bitmap effects through their property calls, their stored block, their geometry and
// their drawing. The fixture's tests set and read values by key as scripts do, starting from a
// null record that the first setting creates, while the later tests fill records directly. Script
// errors gather in the global ZtExecErrors list, which the fixture clears around each test. Set
// releases the value passed to it, so tests can build values with UInt and Text inside the call.
// AllFive supplies a record with all the effects set for the block and conversion tests.
ZtExecValue UInt(uint32_t value)
{
    ZtExecValue t_value = ZtExecValueMakeNone();
    t_value.uint_value = value;
    t_value.type = kZtExecValueTypeUInt;
    return t_value;
}

// The new string is not released here: the returned value carries it, and Set releases it after
// use.
ZtExecValue Text(const char* text)
{
    ZtStringRef t_string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithCString(text, t_string));
    ZtExecValue t_value = ZtExecValueMakeNone();
    ZtExecValueSetValueRef(t_value, t_string);
    return t_value;
}

// Turns a property value of whatever type into text, so that numbers, names and colours can be
// compared with one kind of literal. The characters are copied into a std::string before the
// converted value is released.
std::string TextOf(ZtExecContext& context, ZtExecValue value)
{
    ZtValueRef t_ref = nullptr;
    EXPECT_TRUE(ZtExecValueToValueRef(context, value, t_ref));
    ZtStringRef t_string = nullptr;
    ZtExecValue t_slot = ZtExecValueMakeNone();
    ZtExecValueSetValueRef(t_slot, t_ref);
    ZtExecValue t_text = ZtExecValueMakeNone();
    EXPECT_TRUE(ZtExecValueConvert(context, t_slot, kZtExecValueTypeStringRef, t_text));
    t_string = t_text.stringref_value;
    std::string t_result = ZtTestText(t_string);
    ZtExecValueRelease(t_text);
    return t_result;
}

// Gives the list as text, with fields separated by commas and the error code first, as in
// \"687,0,0,range\". A failed copy gives \"?\", which matches no expected text.
std::string ExecErrors()
{
    ZtStringRef t_text = nullptr;
    if (!ZtExecErrors.Copy(t_text)) return "?";
    std::string t_result = ZtTestText(t_text);
    ZtValueRelease(t_text);
    return t_result;
}

class BitmapEffectsTest : public ::testing::Test
{
protected:
    void SetUp() override { ZtExecErrors.Clear(); }
    void TearDown() override
    {
        // m_effects may be null by now, because removing the last effect clears it.
        ZtBitmapEffectsClear(m_effects);
        ZtExecErrors.Clear();
    }

    // The value is released whether the call succeeds or fails, so a caller must not use it
    // afterwards.
    bool Set(uint32_t property, const char* key, ZtExecValue value, bool& r_changed)
    {
        bool t_ok = ZtBitmapEffectsSetProperty(m_context, m_effects, ZtNAME(key), property, value, r_changed);
        ZtExecValueRelease(value);
        return t_ok;
    }
    // Expects the call itself to succeed and answers whether it changed anything. A bad blend name
    // passes this check as well: it is reported through the context's status, not through the
    // return value.
    bool Changes(uint32_t property, const char* key, ZtExecValue value)
    {
        bool t_changed = false;
        EXPECT_TRUE(Set(property, key, value, t_changed));
        return t_changed;
    }
    std::string Get(uint32_t property, const char* key)
    {
        ZtExecValue t_value = ZtExecValueMakeNone();
        // The marker tells a refused key from an absent effect, which reads as empty text.
        if (!ZtBitmapEffectsGetProperty(m_context, m_effects, ZtNAME(key), property, t_value))
            return "<failed>";
        return TextOf(m_context, t_value);
    }
    // The keys of the whole array, sorted.
    std::vector<std::string> Keys(uint32_t property)
    {
        ZtExecValue t_value = ZtExecValueMakeNone();
        // An empty key asks for the whole array instead of one element.
        EXPECT_TRUE(ZtBitmapEffectsGetProperty(m_context, m_effects, kZtEmptyName, property, t_value));
        std::vector<std::string> t_keys;
        // An absent effect gives a value that is not an array, which counts as having no keys.
        if (t_value.type != kZtExecValueTypeArrayRef) {
            ZtExecValueRelease(t_value);
            return t_keys;
        }
        uint32_t t_cursor = 0;
        ZtNameRef t_key;
        ZtValueRef t_element;
        while (ZtArrayIterate(t_value.arrayref_value, t_cursor, t_key, t_element)) {
            t_keys.push_back(ZtTestText(ZtNameGetString(t_key)));
        }
        // Sorting frees the comparison from the order in which the array is walked, so expected
        // lists must be in alphabetical order.
        std::sort(t_keys.begin(), t_keys.end());
        ZtExecValueRelease(t_value);
        return t_keys;
    }

    ZtExecContext m_context;
    ZtBitmapEffectsRef m_effects = nullptr;
};

TEST_F(BitmapEffectsTest, FirstSettingCreatesTheDefaults)
{
    // The default distance is 5, so 10 is a real change, while the other keys keep the defaults
    // listed below.
    EXPECT_TRUE(Changes(kZtPropertyDropShadow, "distance", UInt(10)));
    ASSERT_NE(m_effects, nullptr);
    // The mask has one bit per kind of effect; the drop shadow is bit 0.
    EXPECT_EQ(m_effects->mask, 1u);
    const struct
    {
        const char* key;
        const char* value;
    } kExpected[] = {{"color", "0,0,0"},     {"opacity", "191"}, {"blendmode", "normal"},
                     {"filter", "box3pass"}, {"size", "5"},      {"spread", "0"},
                     {"knockout", "true"},   {"angle", "60"},    {"distance", "10"}};
    for (const auto& t_row : kExpected)
        EXPECT_EQ(Get(kZtPropertyDropShadow, t_row.key), t_row.value) << t_row.key;
    // The same value again changes nothing; the inner shadow's knockout bit is set by default too.
    EXPECT_FALSE(Changes(kZtPropertyDropShadow, "distance", UInt(10)));
    // The record is inspected directly because the inner shadow's array has no knockout key. The
    // alpha byte 0xBF of the default colour is 191, the opacity read above.
    ZtBitmapEffect t_inner;
    ZtBitmapEffectInitDefaults(t_inner, kZtBitmapEffectKindInnerShadow);
    EXPECT_EQ(t_inner.knockout, 1u);
    EXPECT_EQ(t_inner.color, 0xBF000000u);
}

TEST_F(BitmapEffectsTest, NumbersAreClamped)
{
    struct Case
    {
        uint32_t property;
        const char* key;
        uint32_t value;
        const char* stored;
    };
    // Values above the range stop at its top, except the angle, which wraps: 370 - 360 = 10. A
    // distance of 40000 stops at 32767 and a size of 256 at 255.
    const Case kCases[] = {
        {kZtPropertyDropShadow, "opacity", 300, "255"},      {kZtPropertyDropShadow, "angle", 370, "10"},
        {kZtPropertyDropShadow, "distance", 40000, "32767"}, {kZtPropertyDropShadow, "size", 256, "255"},
        {kZtPropertyOuterGlow, "range", 999, "255"},         {kZtPropertyInnerGlow, "spread", 1000, "255"},
    };
    for (const Case& t_case : kCases) {
        Changes(t_case.property, t_case.key, UInt(t_case.value));
        EXPECT_EQ(Get(t_case.property, t_case.key), t_case.stored) << t_case.key;
    }
}

TEST_F(BitmapEffectsTest, KeysAndNamesAreChecked)
{
    bool t_changed = true;
    // \"range\" is a real key, but of the glows, so a drop shadow refuses it with 687. A key that
    // no effect knows, such as \"width\", gives 686.
    EXPECT_FALSE(Set(kZtPropertyDropShadow, "range", UInt(3), t_changed));
    EXPECT_EQ(ExecErrors(), "687,0,0,range");
    // The key is checked before the record is created, so a refused first setting leaves nothing
    // behind.
    EXPECT_EQ(m_effects, nullptr);
    ZtExecErrors.Clear();
    EXPECT_FALSE(Set(kZtPropertyDropShadow, "width", UInt(3), t_changed));
    EXPECT_EQ(ExecErrors(), "686,0,0,width");
    ZtExecErrors.Clear();
    EXPECT_EQ(Get(kZtPropertyColorOverlay, "size"), "<failed>"); // checked even for an absent effect
    EXPECT_EQ(ExecErrors(), "687,0,0,size");
    ZtExecErrors.Clear();

    EXPECT_TRUE(Changes(kZtPropertyDropShadow, "SIZE", UInt(7)));
    EXPECT_EQ(Get(kZtPropertyDropShadow, "size"), "7");
    EXPECT_TRUE(Changes(kZtPropertyDropShadow, "blendmode", Text("ColorDodge")));
    // The low four bits of the settings hold the blend code; colordodge is 6.
    EXPECT_EQ(m_effects->effects[0].settings & 0xF, 6u);
    EXPECT_EQ(Get(kZtPropertyDropShadow, "blendmode"), "colordodge");
    // A name outside the list fails with 855 and keeps the blend.
    EXPECT_FALSE(Changes(kZtPropertyDropShadow, "blendmode", Text("hardlight")));
    // The failure shows in the context's status, so Changes still saw a successful call and
    // reported no change.
    EXPECT_EQ(m_context.GetStatus(), uint32_t(kZtExecStatusError));
    EXPECT_EQ(ExecErrors().substr(0, 3), "855");
    EXPECT_EQ(m_effects->effects[0].settings & 0xF, 6u);
    // Puts the status back to normal before the context is used again.
    m_context.SetStatus(kZtExecStatusNormal);
    // An unnamed code (only a stored block can carry one) reads back as its number.
    ZtBitmapEffectSetBlend(m_effects->effects[0], 9);
    EXPECT_EQ(Get(kZtPropertyDropShadow, "blendmode"), "9");
}

TEST_F(BitmapEffectsTest, ArraysHoldTheKindsSettings)
{
    // No record exists yet, so both the whole array and a single valid key read as empty text.
    EXPECT_EQ(Get(kZtPropertyColorOverlay, ""), "");
    EXPECT_EQ(Get(kZtPropertyInnerGlow, "size"), "");
    const struct
    {
        uint32_t property;
        std::vector<std::string> keys;
    } kCases[] = {
        {kZtPropertyDropShadow,
         {"angle", "blendmode", "color", "distance", "filter", "knockout", "opacity", "size", "spread"}},
        {kZtPropertyInnerShadow,
         {"angle", "blendmode", "color", "distance", "filter", "opacity", "size", "spread"}},
        {kZtPropertyOuterGlow, {"blendmode", "color", "filter", "opacity", "range", "size", "spread"}},
        {kZtPropertyInnerGlow,
         {"blendmode", "color", "filter", "opacity", "range", "size", "source", "spread"}},
        {kZtPropertyColorOverlay, {"blendmode", "color", "opacity"}},
    };
    // Setting the opacity creates each effect in turn next to the earlier ones, so by the end all
    // five mask bits are set: 0x1F.
    for (const auto& t_case : kCases) {
        Changes(t_case.property, "opacity", UInt(100));
        EXPECT_EQ(Keys(t_case.property), t_case.keys) << t_case.property;
    }
    EXPECT_EQ(m_effects->mask, 0x1Fu);

    // Setting an array sets the named elements caselessly and ignores others.
    ZtArrayRef t_array = nullptr;
    ASSERT_TRUE(ZtArrayCreateMutable(t_array));
    ZtNumberRef t_size = nullptr, t_other = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithUnsignedInteger(12, t_size));
    ASSERT_TRUE(ZtNumberCreateWithUnsignedInteger(3, t_other));
    // The capital S checks matching without case. \"width\" is refused as a key of its own, but
    // inside an array it is skipped and the call still succeeds.
    ASSERT_TRUE(ZtArrayStoreValue(t_array, true, ZtNAME("Size"), t_size));
    ASSERT_TRUE(ZtArrayStoreValue(t_array, true, ZtNAME("width"), t_other));
    // The numbers can be released at once because the array keeps its own references.
    ZtValueRelease(t_size);
    ZtValueRelease(t_other);
    ZtExecValue t_value = ZtExecValueMakeNone();
    // The array goes into the value, and Set releases it with that value.
    ZtExecValueSetValueRef(t_value, t_array);
    EXPECT_TRUE(Changes(kZtPropertyOuterGlow, "", t_value));
    EXPECT_EQ(Get(kZtPropertyOuterGlow, "size"), "12");
    // Opacity was not in the array and keeps the 100 set earlier: an array is merged into the
    // effect and does not replace it.
    EXPECT_EQ(Get(kZtPropertyOuterGlow, "opacity"), "100");
}

TEST_F(BitmapEffectsTest, EmptyOrNonArrayValuesRemove)
{
    Changes(kZtPropertyDropShadow, "size", UInt(3));
    Changes(kZtPropertyOuterGlow, "size", UInt(3));
    // Drop shadows and outer glows paint outside the shape, so they make this false.
    EXPECT_FALSE(ZtBitmapEffectsAreInside(m_effects));
    EXPECT_TRUE(Changes(kZtPropertyDropShadow, "", Text("")));
    // Only the drop shadow's bit is cleared; the outer glow keeps its settings.
    EXPECT_EQ(m_effects->mask, 1u << kZtBitmapEffectKindOuterGlow);
    EXPECT_FALSE(Changes(kZtPropertyDropShadow, "", Text(""))); // nothing left to remove
    EXPECT_TRUE(Changes(kZtPropertyOuterGlow, "", Text("not an array")));
    // Removing the last effect drops the record itself, and a null record counts as staying
    // inside.
    EXPECT_EQ(m_effects, nullptr);
    EXPECT_TRUE(ZtBitmapEffectsAreInside(m_effects));
}

TEST_F(BitmapEffectsTest, ScaleAndAssign)
{
    Changes(kZtPropertyDropShadow, "size", UInt(100));
    Changes(kZtPropertyColorOverlay, "opacity", UInt(10));
    // The size would be 300 and stops at 255; the default distance of 5 becomes 15.
    EXPECT_TRUE(ZtBitmapEffectsScale(m_effects, 3));
    EXPECT_EQ(Get(kZtPropertyDropShadow, "size"), "255");
    EXPECT_EQ(Get(kZtPropertyDropShadow, "distance"), "15");
    ZtBitmapEffectsRef t_copy = nullptr;
    ASSERT_TRUE(ZtBitmapEffectsAssign(t_copy, m_effects));
    EXPECT_NE(t_copy, m_effects);
    EXPECT_EQ(t_copy->mask, m_effects->mask);
    // The copy is a separate record with equal bytes, so no field of the structure is left out.
    EXPECT_EQ(std::memcmp(t_copy, m_effects, sizeof(ZtBitmapEffects)), 0);
    ZtMemoryDebugFailAt(1);
    EXPECT_FALSE(ZtBitmapEffectsAssign(t_copy, nullptr) && ZtBitmapEffectsAssign(t_copy, m_effects));
    ZtMemoryDebugFailAt(0);
    ZtErrorRef t_error = nullptr;
    // A failed allocation can leave an error pending. It is taken and released here so that it
    // does not reach later code.
    if (ZtErrorCatch(t_error)) ZtValueRelease(t_error);
    ZtBitmapEffectsClear(t_copy);
}

// Gives the fields different values from kind to kind, so that mixed-up records show. Colours end
// in 0x30 plus the kind and blends run from 1 to 5. The record is returned by value, so it needs
// no clearing.
ZtBitmapEffects AllFive()
{
    ZtBitmapEffects t_effects{};
    t_effects.mask = 0x1F;
    for (uint32_t t_kind = 0; t_kind < kZtBitmapEffectKindCount; t_kind++) {
        ZtBitmapEffectInitDefaults(t_effects.effects[t_kind], ZtBitmapEffectKind(t_kind));
        t_effects.effects[t_kind].color = 0x80102030 + t_kind;
        ZtBitmapEffectSetBlend(t_effects.effects[t_kind], t_kind + 1);
    }
    // Angle 359 and distance 32767 are the largest values their fields take, so bits lost in
    // storage would show.
    ZtBitmapEffectSetAngle(t_effects.effects[0], 359);
    t_effects.effects[0].distance = 32767;
    ZtBitmapEffectSetSource(t_effects.effects[3], 1);
    ZtBitmapEffectSetRange(t_effects.effects[2], 77);
    ZtBitmapEffectSetFilter(t_effects.effects[2], 1);
    ZtBitmapEffectSetSpread(t_effects.effects[1], 200);
    return t_effects;
}

TEST(BitmapEffectsBlock, WritesAndReadsEveryField)
{
    ZtBitmapEffects t_shadow{};
    t_shadow.mask = 1;
    ZtBitmapEffectInitDefaults(t_shadow.effects[0], kZtBitmapEffectKindDropShadow);
    ZtTestObjectOutputStream t_small;
    ASSERT_EQ(ZtBitmapEffectsWrite(&t_shadow, t_small), 0u);
    // The block starts with its length, 14, and the mask as 16-bit words, high byte first. The
    // settings word 0x060A003C holds, from the top, 4 bits of blend, 3 of filter, 8 of size, 8 of
    // spread and 9 of angle. The last word is the distance with knockout in its lowest bit: 5 * 2
    // + 1 = 11.
    EXPECT_EQ(t_small.Bytes(), (std::vector<uint8_t>{0, 14, 0, 1, 0xBF, 0, 0, 0,
                                                     // blend 0, filter 3, size 5, spread 0, angle 60
                                                     0x06, 0x0A, 0x00, 60, 0, 11}));

    ZtBitmapEffects t_all = AllFive();
    ZtTestObjectOutputStream t_out;
    ASSERT_EQ(ZtBitmapEffectsWrite(&t_all, t_out), 0u);
    // 4 bytes of head, 10 for each shadow, 8 for each glow and 5 for the overlay: 4 + 20 + 16 + 5
    // = 45.
    ASSERT_EQ(t_out.Bytes().size(), 45u);
    EXPECT_EQ(t_out.Bytes()[1], 45);
    // File order: drop shadow, outer glow, inner shadow, inner glow, overlay (colours end in the kind).
    EXPECT_EQ(t_out.Bytes()[4 + 3], 0x30);
    EXPECT_EQ(t_out.Bytes()[14 + 3], 0x32);
    EXPECT_EQ(t_out.Bytes()[22 + 3], 0x31);
    EXPECT_EQ(t_out.Bytes()[32 + 3], 0x33);
    EXPECT_EQ(t_out.Bytes()[40 + 3], 0x34);
    // The overlay has a single byte after its colour, with the blend in the upper four bits.
    EXPECT_EQ(t_out.Bytes()[44], 5 << 4);

    ZtBitmapEffectsRef t_read = nullptr;
    ZtTestObjectInputStream t_in(t_out.Bytes().data(), t_out.Bytes().size());
    ASSERT_EQ(ZtBitmapEffectsRead(t_read, t_in), 0u);
    ASSERT_NE(t_read, nullptr);
    // Everything round-trips but the inner shadow's spare bits and the overlay's other settings.
    for (uint32_t t_kind = 0; t_kind < 4; t_kind++) {
        EXPECT_EQ(t_read->effects[t_kind].color, t_all.effects[t_kind].color) << t_kind;
        EXPECT_EQ(t_read->effects[t_kind].settings, t_all.effects[t_kind].settings) << t_kind;
    }
    // With knockout as the lowest bit the stored word is 32767 * 2 + 1 = 65535, which just fits 16
    // bits.
    EXPECT_EQ(t_read->effects[0].distance, 32767u);
    EXPECT_EQ(t_read->effects[0].knockout, 1u);
    EXPECT_EQ(t_read->effects[4].color, t_all.effects[4].color);
    EXPECT_EQ(ZtBitmapEffectGetBlend(t_read->effects[4]), 5u);
    ZtBitmapEffectsClear(t_read);
}

TEST(BitmapEffectsBlock, LengthsSkipOrFail)
{
    ZtBitmapEffects t_shadow{};
    t_shadow.mask = 1;
    ZtBitmapEffectInitDefaults(t_shadow.effects[0], kZtBitmapEffectKindDropShadow);
    ZtTestObjectOutputStream t_out;
    ASSERT_EQ(ZtBitmapEffectsWrite(&t_shadow, t_out), 0u);

    // A length of 20 skips the 6 bytes after the shadow.
    std::vector<uint8_t> t_long = t_out.Bytes();
    // Index 1 is the low byte of the length. The length counts the head too, so 20 - 14 = 6 bytes
    // are skipped and the 0xEE after them stays unread.
    t_long[1] = 20;
    t_long.insert(t_long.end(), {1, 2, 3, 4, 5, 6, 0xEE});
    ZtBitmapEffectsRef t_effects = nullptr;
    ZtTestObjectInputStream t_in(t_long.data(), t_long.size());
    ASSERT_EQ(ZtBitmapEffectsRead(t_effects, t_in), 0u);
    EXPECT_EQ(t_in.Position(), 20u);
    ASSERT_NE(t_effects, nullptr);
    EXPECT_EQ(t_effects->mask, 1u);

    // A length below what the set word names fails; the object keeps what it had.
    std::vector<uint8_t> t_short = t_out.Bytes();
    // Ten bytes would leave 6 for a shadow that takes 10. The zeros appended below keep the stream
    // from running out, so the failure comes from the length alone.
    t_short[1] = 10;
    t_short.insert(t_short.end(), 100, 0);
    ZtBitmapEffectsRef t_before = t_effects;
    ZtTestObjectInputStream t_broken(t_short.data(), t_short.size());
    EXPECT_EQ(ZtBitmapEffectsRead(t_effects, t_broken), 2u);
    EXPECT_EQ(t_effects, t_before);
    // The shadow had been read in full, 4 + 10 bytes, when the length was found too small. The
    // stream therefore stays past the block's stated end.
    EXPECT_EQ(t_broken.Position(), 14u);

    // A block cut short answers the stream's status and keeps the effects too.
    ZtTestObjectInputStream t_cut(t_out.Bytes().data(), 9);
    EXPECT_EQ(ZtBitmapEffectsRead(t_effects, t_cut), 3u);
    EXPECT_EQ(t_effects, t_before);

    // A block with no effect gives a record with none, written back as 4 bytes.
    const uint8_t kEmpty[4] = {0, 4, 0, 0};
    ZtTestObjectInputStream t_empty(kEmpty, 4);
    ASSERT_EQ(ZtBitmapEffectsRead(t_effects, t_empty), 0u);
    // Reading an empty block leaves a record with an empty mask, unlike removing the last effect
    // through a property, which leaves null.
    ASSERT_NE(t_effects, nullptr);
    EXPECT_EQ(t_effects->mask, 0u);
    EXPECT_EQ(ZtBitmapEffectsGetStreamSize(t_effects), 4u);
    ZtBitmapEffectsClear(t_effects);

    // A failing write answers its status.
    ZtTestObjectOutputStream t_full(6);
    EXPECT_EQ(ZtBitmapEffectsWrite(&t_shadow, t_full), 2u);
}

TEST(BitmapEffectsBlock, AllocationFailuresLeaveTheObjectAlone)
{
    ZtBitmapEffects t_all = AllFive();
    ZtTestObjectOutputStream t_out;
    ASSERT_EQ(ZtBitmapEffectsWrite(&t_all, t_out), 0u);
    ZtBitmapEffectsRef t_effects = nullptr;
    // Runs the read again with a different allocation failing each time, until one run gets
    // through. The lambda answers whether its run succeeded.
    uint64_t t_failures = ZtTestFailEachAllocation([&] {
        // Each run needs a new stream so that it reads the block from its first byte.
        ZtTestObjectInputStream t_in(t_out.Bytes().data(), t_out.Bytes().size());
        if (ZtBitmapEffectsRead(t_effects, t_in) != 0) {
            // The object was null before the read and must still be null after a failure.
            EXPECT_EQ(t_effects, nullptr);
            return false;
        }
        return true;
    });
#if ZT_DEBUG_ALLOC
    // The count can be checked only when the debug allocator is built in.
    EXPECT_EQ(t_failures, 2u); // the working record and the object's copy
#else
    (void)t_failures;
#endif
    // The last run succeeded and left its record here, which this test has to clear.
    ASSERT_NE(t_effects, nullptr);
    EXPECT_EQ(t_effects->mask, 0x1Fu);
    ZtBitmapEffectsClear(t_effects);
}

TEST(BitmapEffectsGeometry, BoundsClipsAndOffsets)
{
    ZtBitmapEffects t_effects{};
    t_effects.mask = 1;
    ZtBitmapEffectInitDefaults(t_effects.effects[0], kZtBitmapEffectKindDropShadow);
    // At angle 0 the shadow falls straight to the right, which keeps the expected bounds simple.
    ZtBitmapEffectSetAngle(t_effects.effects[0], 0);
    // Size and distance are both 5. On the left they cancel out (5 - 5 = 0), on the right they add
    // up to 10, and above and below the size alone counts: x 0, width 110, y -5, height 110.
    ZtRectangle t_bounds = ZtBitmapEffectsComputeBounds(&t_effects, ZtRectangle{0, 0, 100, 100});
    EXPECT_EQ(t_bounds.x, 0);
    EXPECT_EQ(t_bounds.y, -5);
    EXPECT_EQ(t_bounds.width, 110);
    EXPECT_EQ(t_bounds.height, 110);

    const struct
    {
        uint32_t angle, distance;
        int32_t dx, dy;
    } kOffsets[] = {{60, 5, 3, 4}, {180, 5, -5, 0}, {90, 7, 0, 7}, {270, 2, 0, -2}};
    for (const auto& t_case : kOffsets) {
        ZtBitmapEffect t_effect{};
        ZtBitmapEffectSetAngle(t_effect, t_case.angle);
        t_effect.distance = t_case.distance;
        int32_t dx = 0, dy = 0;
        ZtBitmapEffectShadowOffset(t_effect, dx, dy);
        EXPECT_EQ(dx, t_case.dx) << t_case.angle;
        EXPECT_EQ(dy, t_case.dy) << t_case.angle;
    }

    // An outer glow widens the bounds on every side; inner effects add nothing.
    t_effects.mask = (1u << kZtBitmapEffectKindOuterGlow) | (1u << kZtBitmapEffectKindInnerGlow);
    ZtBitmapEffectInitDefaults(t_effects.effects[2], kZtBitmapEffectKindOuterGlow);
    ZtBitmapEffectInitDefaults(t_effects.effects[3], kZtBitmapEffectKindInnerGlow);
    t_bounds = ZtBitmapEffectsComputeBounds(&t_effects, ZtRectangle{10, 10, 20, 20});
    // The default glow size is 5: 10 - 5 = 5 on the left, and 20 + 2 * 5 = 30 for the width.
    EXPECT_EQ(t_bounds.x, 5);
    EXPECT_EQ(t_bounds.width, 30);
    // The clip: the visible part grown by the glows, never beyond the shape.
    ZtRectangle t_clip =
        ZtBitmapEffectsComputeClip(&t_effects, ZtRectangle{0, 0, 100, 100}, ZtRectangle{50, 50, 10, 10});
    // The visible part 50 to 60 grows by 5 on both sides to 45 to 65, still within the shape.
    EXPECT_EQ(t_clip.x, 45);
    EXPECT_EQ(t_clip.width, 20);
    t_clip =
        ZtBitmapEffectsComputeClip(&t_effects, ZtRectangle{0, 0, 100, 100}, ZtRectangle{-20, -20, 22, 22});
    // The visible part ends at 2 and grows to 7; everything left of 0 is outside the shape and is
    // cut, leaving 0 to 7.
    EXPECT_EQ(t_clip.x, 0);
    EXPECT_EQ(t_clip.width, 7);
    // A shadow's area is the part whose shadow lands in the clip, widened by the size.
    ZtBitmapEffect t_shadow{};
    ZtBitmapEffectSetSize(t_shadow, 2);
    t_shadow.distance = 10; // angle 0: 10 to the right
    ZtRectangle t_area =
        ZtBitmapEffectsShadowArea(t_shadow, ZtRectangle{0, 0, 100, 100}, ZtRectangle{50, 0, 10, 10});
    // The clip 50 to 60 moved back by the distance is 40 to 50, and widened by 2 on both sides it
    // is 38 to 52, 14 wide.
    EXPECT_EQ(t_area.x, 38);
    EXPECT_EQ(t_area.width, 14);
}

TEST(BitmapEffectsDrawing, ConvertsForTheGraphicsLayer)
{
    // Indexed by the effect's blend code. Codes 8 and 9 map to 21 and 20, so the table is not a
    // plain offset. Code 16 does not fit the four stored bits and falls back to the same mode as
    // code 0.
    const uint32_t kBlends[] = {2, 13, 14, 15, 16, 17, 18, 19, 21, 20, 22, 23, 24, 25, 26, 27, 2};
    for (uint32_t t_code = 0; t_code < 17; t_code++)
        EXPECT_EQ(ZtBitmapEffectBlendToGBlendMode(t_code), kBlends[t_code]) << t_code;

    ZtBitmapEffects t_effects = AllFive();
    // The layer takes the spread as a fraction: 51 / 255 = 0.2.
    ZtBitmapEffectSetSpread(t_effects.effects[0], 51);
    ZtBitmapEffectSetAngle(t_effects.effects[0], 60);
    // Distance 5 at 60 degrees gives the whole-pixel offset (3, 4) checked below.
    t_effects.effects[0].distance = 5;
    ZtGLayerEffects t_layer;
    ZtBitmapEffectsToLayerEffects(&t_effects, t_layer);
    EXPECT_EQ(t_layer.flags, 0x1Fu);
    EXPECT_EQ(t_layer.drop_shadow.color, 0x80102030u);
    EXPECT_EQ(t_layer.drop_shadow.blend_mode, 13u);
    EXPECT_EQ(t_layer.drop_shadow.size, 5.0f);
    EXPECT_FLOAT_EQ(t_layer.drop_shadow.spread, 0.2f);
    EXPECT_EQ(t_layer.drop_shadow.x_offset, 3.0f);
    EXPECT_EQ(t_layer.drop_shadow.y_offset, 4.0f);
    EXPECT_TRUE(t_layer.drop_shadow.knockout);
    // The inner shadow's knockout bit is set by default, but it is not passed on to the layer.
    EXPECT_FALSE(t_layer.inner_shadow.knockout);
    EXPECT_FALSE(t_layer.outer_glow.edge);
    EXPECT_FALSE(t_layer.inner_glow.edge); // its source is the centre
    EXPECT_EQ(t_layer.color_overlay.blend_mode, ZtBitmapEffectBlendToGBlendMode(5));
    // t_layer still holds the flags of the first conversion, so this shows that an empty mask
    // resets them.
    t_effects.mask = 0;
    ZtBitmapEffectsToLayerEffects(&t_effects, t_layer);
    EXPECT_EQ(t_layer.flags, 0u);
}

TEST(BitmapEffectsDrawing, GraphicsContextDrawsTheEffects)
{
    ASSERT_TRUE(ZtGraphicsInitialize());
    std::vector<uint32_t> t_pixels(32 * 32, 0);
    ZtGContextRef t_gcontext = nullptr;
    // The context draws straight into t_pixels, so the vector has to outlive it and can be checked
    // without a copy.
    ASSERT_TRUE(ZtGContextCreateWithPixels(32, 32, 32 * 4, t_pixels.data(), true, t_gcontext));
    {
        // The inner block ends the life of this object before the pixels are checked and
        // t_gcontext is released.
        ZtGraphicsContext t_context(t_gcontext);
        ZtBitmapEffects t_effects{};
        t_effects.mask = 1;
        ZtBitmapEffectInitDefaults(t_effects.effects[0], kZtBitmapEffectKindDropShadow);
        // Size 0 leaves the shadow without blur, so its edges are sharp and exact pixel values can
        // be compared.
        ZtBitmapEffectSetSize(t_effects.effects[0], 0);
        t_effects.effects[0].color = 0xFF0000FF;
        const ZtColor kRed = {0xFFFF, 0, 0};
        t_context.SetForeground(&kRed);
        // What is drawn between this call and End is the shape that the shadow is made from.
        EXPECT_TRUE(t_context.BeginWithEffects(&t_effects, ZtRectangle{4, 4, 8, 8}));
        t_context.FillRect(ZtRectangle{4, 4, 8, 8}, false);
        t_context.End();
        EXPECT_TRUE(ZtGContextIsValid(t_gcontext));
    }
    // (6, 6) lies inside the square from 4 to 12, where the red fill covers the shadow.
    EXPECT_EQ(t_pixels[6 * 32 + 6], 0xFFFF0000u);
    // The default angle and distance move the shadow by (3, 4), so it covers x 7 to 15 and y 8 to
    // 16. (13, 14) is in the shadow but outside the square.
    EXPECT_EQ(t_pixels[14 * 32 + 13], 0xFF0000FFu); // the shadow at (3, 4)
    // x = 15 is the first column past the shadow and stays untouched.
    EXPECT_EQ(t_pixels[14 * 32 + 15], 0u);
    ZtGContextRelease(t_gcontext);
    ZtGraphicsFinalize();
}

} // namespace
