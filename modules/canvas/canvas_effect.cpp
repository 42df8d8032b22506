// Layer effects of the canvas library: which properties each effect type has and their defaults,
// the functions that make, read and change effects (also from an array of properties), and the
// graphics layer's description of an effect that a layer is begun with.

#include <cmath>

#include "modules/canvas/canvas_private.h"

namespace {

// The properties each effect type has, one bit per property code.
constexpr uint32_t Bit(ZtCanvasEffectProperty property)
{
    // Each property code becomes its own bit, so a property set fits in one 32-bit word and
    // membership is a single AND. This holds while the codes stay below 32, since a wider shift is
    // undefined.
    return 1u << property;
}

// Colour and blend mode are part of each row in the table below, which is why their getters and
// setters go without an availability check.
constexpr uint32_t kCommon = Bit(kZtCanvasEffectPropertyColor) | Bit(kZtCanvasEffectPropertyBlendMode);
constexpr uint32_t kBlurred = kCommon | Bit(kZtCanvasEffectPropertySize) | Bit(kZtCanvasEffectPropertySpread);
// The sets build on one another: a shadow has all that a blurred effect has, plus distance and
// angle, which are added together.
constexpr uint32_t kShadow =
    kBlurred | Bit(kZtCanvasEffectPropertyDistance) | Bit(kZtCanvasEffectPropertyAngle);

// Indexed by effect type code, so the rows must stay in the order of the type codes. A type
// without a row here would get a zero mask and so have no properties.
const uint32_t kPropertiesOfType[kZtCanvasEffectTypeCount] = {
    kCommon,                                        // colour overlay
    kShadow,                                        // inner shadow
    kShadow | Bit(kZtCanvasEffectPropertyKnockout), // outer shadow
    kBlurred | Bit(kZtCanvasEffectPropertySource),  // inner glow
    kBlurred,                                       // outer glow
};

// The range test comes first, so a type code outside the table is never used as an index and
// simply has no properties.
bool TypeHas(uint32_t type, ZtCanvasEffectProperty property)
{
    return type < kZtCanvasEffectTypeCount && (kPropertiesOfType[type] & Bit(property)) != 0;
}

// The result is false on each path, so a caller can throw and report failure in one expression.
bool ThrowNotAvailable(uint32_t type, ZtCanvasEffectProperty property)
{
    ZtStringRef t_property = nullptr, t_type = nullptr;
    ZtCanvasNameTableGetName(kZtCanvasNameTableEffectProperties, property, t_property);
    ZtCanvasNameTableGetName(kZtCanvasNameTableEffectTypes, type, t_type);
    ZtErrorCreateAndThrow(kZtCanvasEffectPropertyNotAvailableErrorTypeInfo, "property",
                          ZtValueRef(t_property), "type", ZtValueRef(t_type), nullptr);
    // Both names were fetched into local references for the error, and they are given up here once
    // it has been created.
    ZtValueRelease(t_property);
    ZtValueRelease(t_type);
    return false;
}

// Only the property name is fetched and released here; the offending value goes into the error as
// it was passed in and stays the caller's.
bool ThrowInvalidValue(ZtCanvasEffectProperty property, ZtValueRef value)
{
    ZtStringRef t_property = nullptr;
    ZtCanvasNameTableGetName(kZtCanvasNameTableEffectProperties, property, t_property);
    ZtErrorCreateAndThrow(kZtCanvasEffectPropertyInvalidValueErrorTypeInfo, "property",
                          ZtValueRef(t_property), "value", value, nullptr);
    ZtValueRelease(t_property);
    return false;
}

// The short circuit means an error is thrown only when the type lacks the property. On false an
// error has been raised and the caller must just return.
bool CheckAvailable(uint32_t type, ZtCanvasEffectProperty property)
{
    return TypeHas(type, property) || ThrowNotAvailable(type, property);
}

ZtCanvasEffectRecord Defaults(uint32_t type)
{
    // The blend mode is held as the graphics layer's own code, which lets it be passed on
    // unconverted when a layer is begun. Fields that a type doesn't have stay zero.
    ZtCanvasEffectRecord t_record{type, kZtGBlendModeSourceOver, ZtCanvasBlackColor(), 0, 0, 0, 0, 0, 0};
    if (TypeHas(type, kZtCanvasEffectPropertySize)) t_record.size = 5;
    // Testing distance covers angle too, because the table gives both to the same types. A new
    // outer shadow thus has size 5, spread 0, distance 5, angle 60 and knockout on, while a colour
    // overlay keeps only black and source-over.
    if (TypeHas(type, kZtCanvasEffectPropertyDistance)) {
        t_record.distance = 5;
        t_record.angle = 60;
    }
    if (TypeHas(type, kZtCanvasEffectPropertyKnockout)) t_record.knockout = 1;
    return t_record;
}

// Setters end here: a new effect is built from the edited record and replaces the one in x_effect.
// If creation fails, x_effect still holds the old effect.
bool StoreEffect(const ZtCanvasEffectRecord& record, ZtCanvasEffectRef& x_effect)
{
    ZtCanvasEffectRef t_value;
    if (!ZtCanvasEffectCreateWithRecord(record, t_value)) return false;
    ZtCanvasAssign(x_effect, t_value);
    return true;
}

// Shared body of the float getters. The property code decides availability and the member pointer
// picks the field, so the two must name the same property. On failure r_value isn't written.
bool GetFloat(ZtCanvasEffectRef effect, ZtCanvasEffectProperty property, float ZtCanvasEffectRecord::*field,
              float& r_value)
{
    const ZtCanvasEffectRecord& t_record = ZtCanvasEffectGetRecord(effect);
    if (!CheckAvailable(t_record.type, property)) return false;
    r_value = t_record.*field;
    return true;
}

bool SetFloat(float value, ZtCanvasEffectProperty property, float ZtCanvasEffectRecord::*field,
              ZtCanvasEffectRef& x_effect)
{
    // A copy is edited, not the effect's own record, so a failed check or creation leaves the
    // effect as it was.
    ZtCanvasEffectRecord t_record = ZtCanvasEffectGetRecord(x_effect);
    if (!CheckAvailable(t_record.type, property)) return false;
    // The number is stored without a range check. A spread of 1.5 therefore reads back as 1.5 and
    // is limited only when the layer description is built.
    t_record.*field = value;
    return StoreEffect(t_record, x_effect);
}

// A named value looked up in its table; a miss throws the invalid-value error naming the text.
bool LookUpNamed(ZtCanvasNameTable table, ZtCanvasEffectProperty property, ZtStringRef text, uint32_t& r_code)
{
    return ZtCanvasNameTableLookup(table, text, r_code) || ThrowInvalidValue(property, text);
}

// Applies one element of a property array to the record.
bool ApplyProperty(ZtCanvasEffectRecord& x_record, ZtNameRef key, ZtValueRef value)
{
    uint32_t t_code;
    // An unknown key is an error in itself, not skipped, and the error carries the key's text.
    if (!ZtCanvasNameTableLookup(kZtCanvasNameTableEffectProperties, ZtNameGetString(key), t_code))
        return ZtErrorCreateAndThrow(kZtCanvasEffectInvalidPropertyErrorTypeInfo, "property",
                                     ZtValueRef(ZtNameGetString(key)), nullptr);
    ZtCanvasEffectProperty t_property = ZtCanvasEffectProperty(t_code);
    ZtValueTypeCode t_kind = ZtValueGetTypeCode(value);
    switch (t_property) {
    case kZtCanvasEffectPropertyColor:
        // The kind of value is checked before availability in each case. Text given as the size of
        // a colour overlay therefore raises the invalid-value error, not the not-available one.
        if (!ZtCanvasValueIsOfType(value, kZtCanvasColorTypeInfo))
            return ThrowInvalidValue(t_property, value);
        if (!CheckAvailable(x_record.type, t_property)) return false;
        x_record.color = static_cast<ZtCanvasColorRef>(value);
        return true;
    case kZtCanvasEffectPropertyBlendMode:
    case kZtCanvasEffectPropertySource: {
        if (t_kind != kZtValueTypeCodeString) return ThrowInvalidValue(t_property, value);
        ZtCanvasNameTable t_table = t_property == kZtCanvasEffectPropertyBlendMode
                                        ? kZtCanvasNameTableBlendModes
                                        : kZtCanvasNameTableEffectSources;
        // The code is looked up into a local, so the record changes only after both the name and
        // the availability have passed.
        uint32_t t_named;
        if (!LookUpNamed(t_table, t_property, static_cast<ZtStringRef>(value), t_named)) return false;
        if (!CheckAvailable(x_record.type, t_property)) return false;
        (t_property == kZtCanvasEffectPropertyBlendMode ? x_record.blend_mode : x_record.source) = t_named;
        return true;
    }
    case kZtCanvasEffectPropertyKnockout:
        if (t_kind != kZtValueTypeCodeBoolean) return ThrowInvalidValue(t_property, value);
        if (!CheckAvailable(x_record.type, t_property)) return false;
        // Booleans are compared by identity with the kZtTrue object, and the field is stored as 1
        // or 0.
        x_record.knockout = value == kZtTrue ? 1 : 0;
        return true;
    // The remaining properties are numbers and share one check and conversion. The inner default
    // takes angle, so a new property needs its own case or its value would end up there.
    default: {
        if (t_kind != kZtValueTypeCodeNumber) return ThrowInvalidValue(t_property, value);
        if (!CheckAvailable(x_record.type, t_property)) return false;
        float t_value = float(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(value)));
        switch (t_property) {
        case kZtCanvasEffectPropertySize:
            x_record.size = t_value;
            break;
        case kZtCanvasEffectPropertySpread:
            x_record.spread = t_value;
            break;
        case kZtCanvasEffectPropertyDistance:
            x_record.distance = t_value;
            break;
        default:
            x_record.angle = t_value;
            break;
        }
        return true;
    }
    }
}

// Limits spread to the range 0 to 1: -0.2 gives 0, 0.4 stays and 1.5 gives 1.
float ClampSpread(float spread)
{
    return spread < 0 ? 0 : spread > 1 ? 1 : spread;
}

} // namespace

// Only properties that the type has are compared, so two colour overlays with equal colour and
// blend mode are equal whatever their other fields hold. Both arguments must already be effects,
// since their contents are read directly.
bool ZtCanvasEffectIsEqual(ZtValueRef value, ZtValueRef other)
{
    const ZtCanvasEffectRecord& a = *ZtCanvasContentsOf<ZtCanvasEffectRecord>(value);
    const ZtCanvasEffectRecord& b = *ZtCanvasContentsOf<ZtCanvasEffectRecord>(other);
    if (a.type != b.type || a.blend_mode != b.blend_mode || !ZtValueIsEqualTo(a.color, b.color)) return false;
    // The types are known to match by now, so one code serves for both records.
    uint32_t t = a.type;
    return (!TypeHas(t, kZtCanvasEffectPropertySize) || a.size == b.size) &&
           (!TypeHas(t, kZtCanvasEffectPropertySpread) || a.spread == b.spread) &&
           (!TypeHas(t, kZtCanvasEffectPropertyDistance) || a.distance == b.distance) &&
           (!TypeHas(t, kZtCanvasEffectPropertyAngle) || a.angle == b.angle) &&
           (!TypeHas(t, kZtCanvasEffectPropertyKnockout) || a.knockout == b.knockout) &&
           (!TypeHas(t, kZtCanvasEffectPropertySource) || a.source == b.source);
}

// Mixes in the same fields as the equality test, under the same conditions. The two must change
// together, or equal effects could hash differently and be missed in a hashed lookup.
ZtHashCode ZtCanvasEffectHash(ZtValueRef value)
{
    const ZtCanvasEffectRecord& e = *ZtCanvasContentsOf<ZtCanvasEffectRecord>(value);
    ZtHashCode t_hash = ZtHashUInteger(e.type) ^ ZtHashUInteger(e.blend_mode) ^ ZtValueHash(e.color);
    if (TypeHas(e.type, kZtCanvasEffectPropertySize)) t_hash ^= ZtHashDouble(e.size);
    if (TypeHas(e.type, kZtCanvasEffectPropertySpread)) t_hash ^= ZtHashDouble(e.spread);
    if (TypeHas(e.type, kZtCanvasEffectPropertyDistance)) t_hash ^= ZtHashDouble(e.distance);
    if (TypeHas(e.type, kZtCanvasEffectPropertyAngle)) t_hash ^= ZtHashDouble(e.angle);
    if (TypeHas(e.type, kZtCanvasEffectPropertyKnockout)) t_hash ^= ZtHashUInteger(e.knockout);
    if (TypeHas(e.type, kZtCanvasEffectPropertySource)) t_hash ^= ZtHashUInteger(e.source);
    return t_hash;
}

// The type code is already the value wanted, so it is passed through without a range check and
// this can't fail.
bool ZtCanvasEffectEvaluateType(uint32_t type, uint32_t& r_type)
{
    r_type = type;
    return true;
}

bool ZtCanvasEffectMake(uint32_t type, ZtCanvasEffectRef& r_effect)
{
    return ZtCanvasEffectCreateWithRecord(Defaults(type), r_effect);
}

// Starts from the type's defaults, so properties missing from the array keep them: an outer shadow
// given only a size of 10 still has distance 5, angle 60 and knockout on. The first bad element
// ends the call before any effect is created.
bool ZtCanvasEffectMakeWithPropertyArray(uint32_t type, ZtArrayRef properties, ZtCanvasEffectRef& r_effect)
{
    ZtCanvasEffectRecord t_record = Defaults(type);
    // The cursor must start at zero; the iterator advances it on each step.
    uint32_t t_cursor = 0;
    ZtNameRef t_key;
    ZtValueRef t_value;
    while (ZtArrayIterate(properties, t_cursor, t_key, t_value))
        if (!ApplyProperty(t_record, t_key, t_value)) return false;
    // The loop also ends when iteration itself fails, and only the cursor's value tells that from
    // reaching the end.
    if (t_cursor == kZtArrayIterateFailed) return false;
    return ZtCanvasEffectCreateWithRecord(t_record, r_effect);
}

bool ZtCanvasEffectGetTypeAsString(ZtCanvasEffectRef effect, ZtStringRef& r_type)
{
    ZtCanvasNameTableGetName(kZtCanvasNameTableEffectTypes, ZtCanvasEffectGetRecord(effect).type, r_type);
    return true;
}

bool ZtCanvasEffectGetColor(ZtCanvasEffectRef effect, ZtCanvasColorRef& r_color)
{
    return ZtCanvasDeliver(ZtCanvasEffectGetRecord(effect).color, r_color);
}

// No availability check is needed, as each type in the table has a colour.
bool ZtCanvasEffectSetColor(ZtCanvasColorRef color, ZtCanvasEffectRef& x_effect)
{
    ZtCanvasEffectRecord t_record = ZtCanvasEffectGetRecord(x_effect);
    t_record.color = color;
    return StoreEffect(t_record, x_effect);
}

bool ZtCanvasEffectGetBlendModeAsString(ZtCanvasEffectRef effect, ZtStringRef& r_mode)
{
    ZtCanvasNameTableGetName(kZtCanvasNameTableBlendModes, ZtCanvasEffectGetRecord(effect).blend_mode,
                             r_mode);
    return true;
}

bool ZtCanvasEffectSetBlendModeAsString(ZtStringRef mode, ZtCanvasEffectRef& x_effect)
{
    ZtCanvasEffectRecord t_record = ZtCanvasEffectGetRecord(x_effect);
    // The code is written straight into the copied record. A miss throws and drops the copy, so
    // x_effect keeps its old mode.
    if (!LookUpNamed(kZtCanvasNameTableBlendModes, kZtCanvasEffectPropertyBlendMode, mode,
                     t_record.blend_mode))
        return false;
    return StoreEffect(t_record, x_effect);
}

bool ZtCanvasEffectGetSize(ZtCanvasEffectRef effect, float& r_value)
{
    return GetFloat(effect, kZtCanvasEffectPropertySize, &ZtCanvasEffectRecord::size, r_value);
}

bool ZtCanvasEffectSetSize(float value, ZtCanvasEffectRef& x_effect)
{
    return SetFloat(value, kZtCanvasEffectPropertySize, &ZtCanvasEffectRecord::size, x_effect);
}

bool ZtCanvasEffectGetSpread(ZtCanvasEffectRef effect, float& r_value)
{
    return GetFloat(effect, kZtCanvasEffectPropertySpread, &ZtCanvasEffectRecord::spread, r_value);
}

// Values outside 0 to 1 are accepted and kept as given; ClampSpread limits them only for drawing.
bool ZtCanvasEffectSetSpread(float value, ZtCanvasEffectRef& x_effect)
{
    return SetFloat(value, kZtCanvasEffectPropertySpread, &ZtCanvasEffectRecord::spread, x_effect);
}

bool ZtCanvasEffectGetDistance(ZtCanvasEffectRef effect, float& r_value)
{
    return GetFloat(effect, kZtCanvasEffectPropertyDistance, &ZtCanvasEffectRecord::distance, r_value);
}

bool ZtCanvasEffectSetDistance(float value, ZtCanvasEffectRef& x_effect)
{
    return SetFloat(value, kZtCanvasEffectPropertyDistance, &ZtCanvasEffectRecord::distance, x_effect);
}

bool ZtCanvasEffectGetAngle(ZtCanvasEffectRef effect, float& r_value)
{
    return GetFloat(effect, kZtCanvasEffectPropertyAngle, &ZtCanvasEffectRecord::angle, r_value);
}

// The angle is in degrees and isn't reduced to one turn, so 420 reads back as 420 though it gives
// the same offset as 60, apart from rounding.
bool ZtCanvasEffectSetAngle(float value, ZtCanvasEffectRef& x_effect)
{
    return SetFloat(value, kZtCanvasEffectPropertyAngle, &ZtCanvasEffectRecord::angle, x_effect);
}

bool ZtCanvasEffectGetKnockOut(ZtCanvasEffectRef effect, bool& r_value)
{
    const ZtCanvasEffectRecord& t_record = ZtCanvasEffectGetRecord(effect);
    if (!CheckAvailable(t_record.type, kZtCanvasEffectPropertyKnockout)) return false;
    r_value = t_record.knockout != 0;
    return true;
}

bool ZtCanvasEffectSetKnockOut(bool value, ZtCanvasEffectRef& x_effect)
{
    ZtCanvasEffectRecord t_record = ZtCanvasEffectGetRecord(x_effect);
    if (!CheckAvailable(t_record.type, kZtCanvasEffectPropertyKnockout)) return false;
    // Storing exactly 1 or 0 keeps equality and hashing, which use the raw field, in step with the
    // boolean meaning.
    t_record.knockout = value ? 1 : 0;
    return StoreEffect(t_record, x_effect);
}

bool ZtCanvasEffectGetSourceAsString(ZtCanvasEffectRef effect, ZtStringRef& r_source)
{
    const ZtCanvasEffectRecord& t_record = ZtCanvasEffectGetRecord(effect);
    if (!CheckAvailable(t_record.type, kZtCanvasEffectPropertySource)) return false;
    ZtCanvasNameTableGetName(kZtCanvasNameTableEffectSources, t_record.source, r_source);
    return true;
}

bool ZtCanvasEffectSetSourceAsString(ZtStringRef source, ZtCanvasEffectRef& x_effect)
{
    ZtCanvasEffectRecord t_record = ZtCanvasEffectGetRecord(x_effect);
    // Availability is tested before the name, so an outer glow raises the not-available error even
    // for an unknown source name. In a property array the name is looked up first, and the same
    // input raises the invalid-value error.
    if (!CheckAvailable(t_record.type, kZtCanvasEffectPropertySource)) return false;
    if (!LookUpNamed(kZtCanvasNameTableEffectSources, kZtCanvasEffectPropertySource, source, t_record.source))
        return false;
    return StoreEffect(t_record, x_effect);
}

// Fills one flag and the one matching structure for the effect's type, turning the stored
// properties into the form the graphics layer takes.
ZtGLayerEffects ZtCanvasEffectToLayerEffects(ZtCanvasEffectRef effect)
{
    const ZtCanvasEffectRecord& e = ZtCanvasEffectGetRecord(effect);
    // Zeroing everything first leaves the other effects unset, and a type that matches no case
    // returns with no flags.
    ZtGLayerEffects t_effects{};
    ZtGColor t_color = ZtCanvasColorToARGB32(e.color);
    double t_radians = ZtCanvasDegreesToRadians(e.angle);
    // Distance and angle become an x and y offset: the default 5 at 60 degrees gives about 2.5 and
    // 4.33. This is computed for all types but used only by the two shadows.
    float t_dx = float(e.distance * std::cos(t_radians)), t_dy = float(e.distance * std::sin(t_radians));
    float t_spread = ClampSpread(e.spread);
    switch (e.type) {
    case kZtCanvasEffectTypeColorOverlay:
        t_effects.flags = kZtGLayerEffectColorOverlay;
        t_effects.color_overlay = ZtGColorOverlayEffect{t_color, e.blend_mode};
        break;
    case kZtCanvasEffectTypeInnerGlow:
        t_effects.flags = kZtGLayerEffectInnerGlow;
        // The last field is true for source code 0, which is also the default for a new inner
        // glow.
        t_effects.inner_glow = ZtGInnerGlowEffect{t_color, e.blend_mode, e.size, t_spread, e.source == 0};
        break;
    case kZtCanvasEffectTypeInnerShadow:
        t_effects.flags = kZtGLayerEffectInnerShadow;
        // The last field is a constant because an inner shadow has no knockout property; the drop
        // shadow below fills its last field from knockout.
        t_effects.inner_shadow =
            ZtGInnerShadowEffect{t_color, e.blend_mode, e.size, t_spread, t_dx, t_dy, false};
        break;
    case kZtCanvasEffectTypeOuterGlow:
        t_effects.flags = kZtGLayerEffectOuterGlow;
        t_effects.outer_glow = ZtGOuterGlowEffect{t_color, e.blend_mode, e.size, t_spread, false};
        break;
    case kZtCanvasEffectTypeOuterShadow:
        // The canvas outer shadow is the graphics layer's drop shadow, and the only type here
        // whose knockout setting is passed on.
        t_effects.flags = kZtGLayerEffectDropShadow;
        t_effects.drop_shadow =
            ZtGDropShadowEffect{t_color, e.blend_mode, e.size, t_spread, t_dx, t_dy, e.knockout != 0};
        break;
    default:
        break;
    }
    return t_effects;
}
