// Canvas layer effects: defaults per type, properties a type lacks, property arrays, and the
// graphics layer's description of an effect.

#include <cmath>

#include "tests/modules/canvas/canvas_fixture.h"

namespace {

class CanvasEffect : public CanvasTest
{
protected:
    ZtCanvasEffectRef Effect(uint32_t type)
    {
        ZtCanvasEffectRef t_effect = nullptr;
        EXPECT_TRUE(ZtCanvasEffectMake(type, t_effect));
        return Keep(t_effect);
    }

    ZtArrayRef Properties(const std::vector<std::pair<const char*, ZtValueRef>>& pairs)
    {
        ZtArrayRef t_array = nullptr;
        EXPECT_TRUE(ZtArrayCreateMutable(t_array));
        for (const auto& [t_key, t_value] : pairs)
            EXPECT_TRUE(ZtArrayStoreValue(t_array, false, ZtNAME(t_key), t_value));
        return Keep(t_array);
    }

    ZtNumberRef Number(double value)
    {
        ZtNumberRef t_number = nullptr;
        EXPECT_TRUE(ZtNumberCreateWithReal(value, t_number));
        return Keep(t_number);
    }
};

TEST_F(CanvasEffect, DefaultsAndPropertiesEachTypeHas)
{
    ZtCanvasEffectRef t_shadow = Effect(2);
    float t_size = 0, t_spread = 1, t_distance = 0, t_angle = 0;
    bool t_knockout = false;
    ASSERT_TRUE(ZtCanvasEffectGetSize(t_shadow, t_size));
    ASSERT_TRUE(ZtCanvasEffectGetSpread(t_shadow, t_spread));
    ASSERT_TRUE(ZtCanvasEffectGetDistance(t_shadow, t_distance));
    ASSERT_TRUE(ZtCanvasEffectGetAngle(t_shadow, t_angle));
    ASSERT_TRUE(ZtCanvasEffectGetKnockOut(t_shadow, t_knockout));
    EXPECT_EQ(t_size, 5);
    EXPECT_EQ(t_spread, 0);
    EXPECT_EQ(t_distance, 5);
    EXPECT_EQ(t_angle, 60);
    EXPECT_TRUE(t_knockout);

    float t_unset = -1;
    EXPECT_FALSE(ZtCanvasEffectGetSize(Effect(0), t_unset));
    EXPECT_EQ(CaughtMessage(kZtCanvasEffectPropertyNotAvailableErrorTypeInfo),
              "Property \"size\" not valid for effect type color overlay");
    EXPECT_EQ(t_unset, -1);

    ZtCanvasEffectRef t_glow = ZtRetain(Effect(3));
    ASSERT_TRUE(ZtCanvasEffectSetSourceAsString(Text("Center"), t_glow));
    ZtStringRef t_source = nullptr;
    ASSERT_TRUE(ZtCanvasEffectGetSourceAsString(Keep(t_glow), t_source));
    EXPECT_EQ(ZtTestText(Keep(t_source)), "center");
    ZtCanvasEffectRef t_outer = Effect(4), t_variable = t_outer;
    EXPECT_FALSE(ZtCanvasEffectSetSourceAsString(Text("edge"), t_variable));
    CaughtMessage(kZtCanvasEffectPropertyNotAvailableErrorTypeInfo);
    EXPECT_EQ(t_variable, t_outer);

    ZtCanvasEffectRef t_overlay = Effect(0);
    t_variable = t_overlay;
    EXPECT_FALSE(ZtCanvasEffectSetBlendModeAsString(Text("lighter"), t_variable));
    EXPECT_EQ(CaughtMessage(kZtCanvasEffectPropertyInvalidValueErrorTypeInfo),
              "Invalid value for effect property \"blend mode\" - lighter");
}

TEST_F(CanvasEffect, PropertyArraysApplyEachElementOrFail)
{
    ZtCanvasEffectRef t_glow = nullptr;
    ASSERT_TRUE(ZtCanvasEffectMakeWithPropertyArray(3, Properties({{"SIZE", Number(10)}}), t_glow));
    float t_size = 0;
    ASSERT_TRUE(ZtCanvasEffectGetSize(Keep(t_glow), t_size));
    EXPECT_EQ(t_size, 10);

    struct FailCase
    {
        const char* key;
        ZtValueRef value;
        ZtTypeInfoRef* error;
        const char* message;
    };
    const FailCase kCases[] = {
        {"knockout", Text("true"), &kZtCanvasEffectPropertyInvalidValueErrorTypeInfo,
         "Invalid value for effect property \"knockout\" - true"},
        {"opacity", Number(1), &kZtCanvasEffectInvalidPropertyErrorTypeInfo,
         "Unrecognised effect property \"opacity\"."},
        {"source", Text("edge"), &kZtCanvasEffectPropertyNotAvailableErrorTypeInfo,
         "Property \"source\" not valid for effect type outer shadow"},
        {"color", Number(1), &kZtCanvasEffectPropertyInvalidValueErrorTypeInfo,
         "Invalid value for effect property \"color\" - 1.000000"},
    };
    for (const FailCase& t_case : kCases) {
        SCOPED_TRACE(t_case.key);
        ZtCanvasEffectRef t_effect = nullptr;
        EXPECT_FALSE(
            ZtCanvasEffectMakeWithPropertyArray(2, Properties({{t_case.key, t_case.value}}), t_effect));
        EXPECT_EQ(t_effect, nullptr);
        EXPECT_EQ(CaughtMessage(*t_case.error), t_case.message);
    }
}

TEST_F(CanvasEffect, AbsentPropertiesDoNotMakeEffectsDiffer)
{
    ZtCanvasEffectRef t_plain = Effect(1);
    // An inner shadow with the defaults and a knockout field it does not have.
    ZtCanvasEffectRecord t_record{1, 2, ZtCanvasBlackColor(), 5, 0, 5, 60, 1, 0};
    ZtCanvasEffectRef t_other = nullptr;
    ASSERT_TRUE(ZtCanvasEffectCreateWithRecord(t_record, t_other));
    EXPECT_EQ(Keep(t_other), t_plain);
}

TEST_F(CanvasEffect, LayerEffectsFillOnlyTheEffectsOwnPart)
{
    ZtCanvasEffectRef t_shadow = ZtRetain(Effect(2));
    ASSERT_TRUE(ZtCanvasEffectSetDistance(10, t_shadow));
    ASSERT_TRUE(ZtCanvasEffectSetAngle(90, t_shadow));
    ASSERT_TRUE(ZtCanvasEffectSetSpread(1.5f, t_shadow));
    ZtGLayerEffects t_effects = ZtCanvasEffectToLayerEffects(Keep(t_shadow));
    EXPECT_EQ(t_effects.flags, uint32_t(kZtGLayerEffectDropShadow));
    EXPECT_NEAR(t_effects.drop_shadow.x_offset, 0, 1e-5);
    EXPECT_NEAR(t_effects.drop_shadow.y_offset, 10, 1e-5);
    EXPECT_EQ(t_effects.drop_shadow.spread, 1);
    EXPECT_EQ(t_effects.drop_shadow.color, 0xFF000000u);
    EXPECT_TRUE(t_effects.drop_shadow.knockout);
    EXPECT_EQ(t_effects.inner_glow.size, 0);

    t_effects = ZtCanvasEffectToLayerEffects(Effect(3));
    EXPECT_EQ(t_effects.flags, uint32_t(kZtGLayerEffectInnerGlow));
    EXPECT_TRUE(t_effects.inner_glow.edge);
    EXPECT_EQ(t_effects.inner_glow.size, 5);
}

} // namespace
