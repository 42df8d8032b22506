// Bitmap effects: records, script access, geometry and conversion for drawing.

#include "engine/graphics/render/bitmap_effects.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/core/geometry.h"
#include "engine/exec/exec_tables.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"

namespace {

// Keeps shadow, glow and overlay settings in one record whose mask says which kinds are present; a
// null reference means no effects. Script reads and writes go through a table of named settings
// that tells which kinds accept which key, and several numbers share one packed settings word. A
// write edits a local copy and stores it back only when something changed or the effect is new.
// Further functions work out how far effects reach beyond a shape, which part of the shape a clip
// needs, and the form in which the layer takes the effects.
constexpr uint32_t kAll = 0x1F;
// Bit k stands for kind k in these masks, as in the record's own mask. The literals 0x1F and 0x0F
// count on the shadows and glows being kinds 0 to 3 and the colour overlay kind 4, so renumbering
// the kinds means changing them.
constexpr uint32_t kShadowsAndGlows = 0x0F;
constexpr uint32_t kGlows = (1 << kZtBitmapEffectKindOuterGlow) | (1 << kZtBitmapEffectKindInnerGlow);
constexpr uint32_t kShadows = (1 << kZtBitmapEffectKindDropShadow) | (1 << kZtBitmapEffectKindInnerShadow);

// One script-visible setting. A row's index is used directly as its ZtBitmapEffectProperty value,
// so the rows must stay in the order of that enum.
struct ZtBitmapEffectPropertyRow
{
    const char* name;
    uint32_t kinds; // bit k: applies to kind k
};

// The settings in table order.
const ZtBitmapEffectPropertyRow kProperties[kZtBitmapEffectPropertyCount] = {
    {"color", kAll},
    {"opacity", kAll},
    {"blendmode", kAll},
    {"filter", kShadowsAndGlows},
    {"size", kShadowsAndGlows},
    {"spread", kShadowsAndGlows},
    {"range", kGlows},
    {"knockout", 1 << kZtBitmapEffectKindDropShadow},
    {"distance", kShadows},
    {"angle", kShadows},
    {"source", 1 << kZtBitmapEffectKindInnerGlow},
};

// Reads width bits starting at bit shift. The width must stay below 32, as 1u << 32 is undefined;
// the fields here are 1 to 9 bits wide.
inline uint32_t ZtGetBits(uint32_t word, uint32_t shift, uint32_t width)
{
    return (word >> shift) & ((1u << width) - 1);
}

// Replaces one field and leaves the other bits alone. Size 5 at shift 7 gives the mask 0x7F80 and
// the bits 0x280. Excess bits of a value are dropped, not clamped: 300 written to an 8-bit field
// becomes 44, so numbers have to be limited beforehand.
inline void ZtSetBits(uint32_t& x_word, uint32_t shift, uint32_t width, uint32_t value)
{
    uint32_t t_mask = ((width == 32 ? 0 : (1u << width)) - 1) << shift;
    x_word = (x_word & ~t_mask) | ((value << shift) & t_mask);
}

ZtExecValue ZtMakeStringValue(ZtStringRef string)
{
    ZtExecValue t_value = ZtExecValueMakeNone();
    t_value.stringref_value = string;
    t_value.type = kZtExecValueTypeStringRef;
    return t_value;
}

} // namespace


// The settings word holds blend in bits 0-3, filter in 4-6, size in 7-14 and spread in 15-22. The
// top nine bits depend on the kind: an angle in 23-31 for shadows, or a range in 23-30 with the
// source in bit 31 for glows. Getters and setters must agree on these positions.
uint32_t ZtBitmapEffectGetBlend(const ZtBitmapEffect& effect)
{
    return ZtGetBits(effect.settings, 0, 4);
}
uint32_t ZtBitmapEffectGetFilter(const ZtBitmapEffect& effect)
{
    return ZtGetBits(effect.settings, 4, 3);
}
uint32_t ZtBitmapEffectGetSize(const ZtBitmapEffect& effect)
{
    return ZtGetBits(effect.settings, 7, 8);
}
uint32_t ZtBitmapEffectGetSpread(const ZtBitmapEffect& effect)
{
    return ZtGetBits(effect.settings, 15, 8);
}
uint32_t ZtBitmapEffectGetAngle(const ZtBitmapEffect& effect)
{
    return ZtGetBits(effect.settings, 23, 9);
}
uint32_t ZtBitmapEffectGetRange(const ZtBitmapEffect& effect)
{
    return ZtGetBits(effect.settings, 23, 8);
}
uint32_t ZtBitmapEffectGetSource(const ZtBitmapEffect& effect)
{
    return ZtGetBits(effect.settings, 31, 1);
}
void ZtBitmapEffectSetBlend(ZtBitmapEffect& x_effect, uint32_t blend)
{
    ZtSetBits(x_effect.settings, 0, 4, blend);
}
void ZtBitmapEffectSetFilter(ZtBitmapEffect& x_effect, uint32_t filter)
{
    ZtSetBits(x_effect.settings, 4, 3, filter);
}
void ZtBitmapEffectSetSize(ZtBitmapEffect& x_effect, uint32_t size)
{
    ZtSetBits(x_effect.settings, 7, 8, size);
}
void ZtBitmapEffectSetSpread(ZtBitmapEffect& x_effect, uint32_t spread)
{
    ZtSetBits(x_effect.settings, 15, 8, spread);
}
// Overwrites range and source as well, since the three share bits 23-31. The property table keeps
// scripts from mixing them, as it gives angle to shadows only and the other two to glows only.
void ZtBitmapEffectSetAngle(ZtBitmapEffect& x_effect, uint32_t angle)
{
    ZtSetBits(x_effect.settings, 23, 9, angle);
}
void ZtBitmapEffectSetRange(ZtBitmapEffect& x_effect, uint32_t range)
{
    ZtSetBits(x_effect.settings, 23, 8, range);
}
void ZtBitmapEffectSetSource(ZtBitmapEffect& x_effect, uint32_t source)
{
    ZtSetBits(x_effect.settings, 31, 1, source);
}

// For a reference that holds nothing yet: an earlier record is not freed. ZtBitmapEffectsClear
// serves a reference already in use.
void ZtBitmapEffectsInit(ZtBitmapEffectsRef& r_effects)
{
    r_effects = nullptr;
}

void ZtBitmapEffectsFree(ZtBitmapEffectsRef effects)
{
    ZtMemoryDelete(effects);
}

void ZtBitmapEffectsClear(ZtBitmapEffectsRef& x_effects)
{
    ZtBitmapEffectsFree(x_effects);
    x_effects = nullptr;
}

// The copy is made before the old record is freed, so a failed allocation leaves x_effects
// unchanged and assigning a record to itself works. A null source removes the record.
bool ZtBitmapEffectsAssign(ZtBitmapEffectsRef& x_effects, const ZtBitmapEffects* source)
{
    ZtBitmapEffectsRef t_copy = nullptr;
    if (source != nullptr) {
        if (!ZtMemoryNew(t_copy)) return false;
        *t_copy = *source;
    }
    ZtBitmapEffectsFree(x_effects);
    x_effects = t_copy;
    return true;
}

// Multiplies sizes and shadow distances by a whole factor; angle, spread and opacity stay.
// Products are taken in 64 bits and cut to the field limits, so size 100 times 3 becomes 255
// rather than wrapping to 44. Kinds that are absent are skipped.
bool ZtBitmapEffectsScale(ZtBitmapEffectsRef effects, uint32_t factor)
{
    if (effects == nullptr) return true;
    for (uint32_t t_kind = 0; t_kind < kZtBitmapEffectKindCount; t_kind++) {
        if ((effects->mask & (1u << t_kind)) == 0) continue;
        ZtBitmapEffect& t_effect = effects->effects[t_kind];
        if (t_kind != kZtBitmapEffectKindColorOverlay)
            ZtBitmapEffectSetSize(t_effect, uint32_t(std::min<uint64_t>(
                                                uint64_t(ZtBitmapEffectGetSize(t_effect)) * factor, 255)));
        if ((kShadows & (1u << t_kind)) != 0)
            t_effect.distance =
                uint32_t(std::min<uint64_t>(uint64_t(t_effect.distance & 0x7FFF) * factor, 32767));
    }
    return true;
}

// Starts from black at opacity 191 (0xBF) and blend code 0. Filter 3 and size 5 make the settings
// word 0x2B0; a shadow adds angle 60 for 0x1E0002B0, a glow adds range 255 for 0x7F8002B0. The
// overlay has none of these settings, so its word stays zero.
void ZtBitmapEffectInitDefaults(ZtBitmapEffect& r_effect, ZtBitmapEffectKind kind)
{
    r_effect = ZtBitmapEffect{0xBF000000, 0, 0, 0, 0};
    if (kind == kZtBitmapEffectKindColorOverlay) return;
    ZtBitmapEffectSetFilter(r_effect, 3);
    ZtBitmapEffectSetSize(r_effect, 5);
    ZtBitmapEffectSetSpread(r_effect, 0);
    if ((kShadows & (1u << kind)) != 0) {
        ZtBitmapEffectSetAngle(r_effect, 60);
        r_effect.distance = 5;
        r_effect.knockout = 1;
    } else {
        ZtBitmapEffectSetRange(r_effect, 255);
        ZtBitmapEffectSetSource(r_effect, 0);
    }
}

// Finds the row whose name matches without regard to case, then checks that the kind accepts it.
// An unknown key and a known key on the wrong kind, such as "angle" on a glow, add different
// errors; in both cases r_property is left unset.
bool ZtBitmapEffectsLookupProperty(ZtBitmapEffectKind kind, ZtNameRef key, ZtBitmapEffectProperty& r_property)
{
    for (uint32_t i = 0; i < kZtBitmapEffectPropertyCount; i++) {
        if (!ZtStringIsEqualToCString(ZtNameGetString(key), kProperties[i].name,
                                      kZtStringOptionCompareCaseless))
            continue;
        if ((kProperties[i].kinds & (1u << kind)) == 0) {
            ZtExecErrors.Add(687, 0, 0, key);
            return false;
        }
        r_property = ZtBitmapEffectProperty(i);
        return true;
    }
    ZtExecErrors.Add(686, 0, 0, key);
    return false;
}

// Multiplying by 257 repeats the byte in both halves of the 16-bit channel, so 0xFF becomes 0xFFFF
// and 0x80 becomes 0x8080. ZtBitmapEffectSetColor takes the high byte back, so a colour survives
// the round trip. The top byte is the opacity and is left out.
ZtColor ZtBitmapEffectsColorToZtColor(uint32_t color)
{
    return ZtColor{uint16_t(((color >> 16) & 0xFF) * 257), uint16_t(((color >> 8) & 0xFF) * 257),
                   uint16_t((color & 0xFF) * 257)};
}

void ZtBitmapEffectGetValue(const ZtBitmapEffect* effect, ZtBitmapEffectProperty property,
                            ZtExecValue& r_value)
{
    r_value = ZtExecValueMakeNone();
    if (effect == nullptr) {
        r_value = ZtMakeStringValue(ZtRetain(kZtEmptyString));
        return;
    }
    ZtExecContext t_context;
    auto t_uint = [&](uint32_t value) {
        r_value.uint_value = value;
        r_value.type = kZtExecValueTypeUInt;
    };
    switch (property) {
    case kZtBitmapEffectPropertyColor:
        r_value.color_value = ZtBitmapEffectsColorToZtColor(effect->color);
        r_value.type = kZtExecValueTypeColor;
        break;
    case kZtBitmapEffectPropertyOpacity:
        t_uint(effect->color >> 24);
        break;
    case kZtBitmapEffectPropertyBlendMode: {
        uint32_t t_blend = ZtBitmapEffectGetBlend(*effect);
        ZtExecFormatEnum(t_context, *kZtInterfaceBitmapEffectBlendModeTypeInfo, int32_t(t_blend), r_value);
        // A code without a name (only a stored block can carry one) reads back as its number.
        if (r_value.type == kZtExecValueTypeNone) t_uint(t_blend);
        break;
    }
    case kZtBitmapEffectPropertyFilter:
        ZtExecFormatEnum(t_context, *kZtInterfaceBitmapEffectFilterTypeInfo, int32_t(ZtBitmapEffectGetFilter(*effect)), r_value);
        if (r_value.type == kZtExecValueTypeNone) t_uint(ZtBitmapEffectGetFilter(*effect));
        break;
    case kZtBitmapEffectPropertySize:
        t_uint(ZtBitmapEffectGetSize(*effect));
        break;
    case kZtBitmapEffectPropertySpread:
        t_uint(ZtBitmapEffectGetSpread(*effect));
        break;
    case kZtBitmapEffectPropertyRange:
        t_uint(ZtBitmapEffectGetRange(*effect));
        break;
    case kZtBitmapEffectPropertyKnockout:
        r_value.bool_value = (effect->knockout & 1) != 0;
        r_value.type = kZtExecValueTypeBool;
        break;
    case kZtBitmapEffectPropertyDistance:
        // Only the low 15 bits are the distance; the mask keeps higher stored bits out of the
        // result.
        t_uint(effect->distance & 0x7FFF);
        break;
    case kZtBitmapEffectPropertyAngle:
        t_uint(ZtBitmapEffectGetAngle(*effect));
        break;
    case kZtBitmapEffectPropertySource:
        ZtExecFormatEnum(t_context, *kZtInterfaceBitmapEffectSourceTypeInfo, int32_t(ZtBitmapEffectGetSource(*effect)), r_value);
        break;
    default:
        r_value = ZtMakeStringValue(ZtRetain(kZtEmptyString));
        break;
    }
}

namespace {

// The value converted to `type`; false (the setting is then kept) when the conversion fails or leaves
// the status at error, not handled or handler not found.
bool ZtBitmapEffectConvert(ZtExecContext& context, const ZtExecValue& value, uint32_t type, ZtExecValue& r_to)
{
    ZtExecValue t_copy;
    if (!ZtExecValueCopy(value, t_copy)) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    bool t_ok = ZtExecValueConvert(context, t_copy, type, r_to);
    ZtExecValueRelease(t_copy);
    // A conversion can report success and still leave a bad status, so both are tested. On failure
    // r_to is released here, and callers return without releasing it again.
    uint32_t t_status = context.GetStatus();
    if (!t_ok || t_status == kZtExecStatusError || t_status == kZtExecStatusNotHandled ||
        t_status == kZtExecStatusHandlerNotFound) {
        ZtExecValueRelease(r_to);
        return false;
    }
    return true;
}

// Raises x_changed on a difference and never lowers it, so a series of writes reports whether at
// least one of them had an effect.
void ZtBitmapEffectStore(bool& x_changed, uint32_t& x_word, uint32_t value)
{
    if (x_word != value) x_changed = true;
    x_word = value;
}

// Replaces the low 24 bits only, as the top byte is the opacity, which has its own setting. Each
// 16-bit channel is reduced to its high byte.
void ZtBitmapEffectSetColor(bool& x_changed, ZtBitmapEffect& x_effect, const ZtColor& color)
{
    uint32_t t_color = (x_effect.color & 0xFF000000) | (uint32_t(color.red >> 8) << 16) |
                       (uint32_t(color.green >> 8) << 8) | uint32_t(color.blue >> 8);
    ZtBitmapEffectStore(x_changed, x_effect.color, t_color);
}

void ZtBitmapEffectSetKnockout(bool& x_changed, ZtBitmapEffect& x_effect, bool knockout)
{
    ZtBitmapEffectStore(x_changed, x_effect.knockout, (x_effect.knockout & ~1u) | (knockout ? 1 : 0));
}

// Edits a scratch copy with the field setter, then stores the whole settings word through
// ZtBitmapEffectStore so that a difference is noticed. A value that does not parse leaves the
// effect as it was.
void ZtBitmapEffectSetEnum(bool& x_changed, ZtBitmapEffect& x_effect, ZtExecContext& context,
                           ZtBitmapEffectProperty property, const ZtExecValue& value)
{
    const ZtExecEnumType& t_info =
        property == kZtBitmapEffectPropertyBlendMode ? *kZtInterfaceBitmapEffectBlendModeTypeInfo
        : property == kZtBitmapEffectPropertyFilter  ? *kZtInterfaceBitmapEffectFilterTypeInfo
                                                     : *kZtInterfaceBitmapEffectSourceTypeInfo;
    int32_t t_code = 0;
    if (!ZtExecParseEnum(context, t_info, value, t_code)) return;
    uint32_t t_settings = x_effect.settings;
    ZtBitmapEffect t_effect = x_effect;
    if (property == kZtBitmapEffectPropertyBlendMode)
        ZtBitmapEffectSetBlend(t_effect, uint32_t(t_code));
    else if (property == kZtBitmapEffectPropertyFilter)
        ZtBitmapEffectSetFilter(t_effect, uint32_t(t_code));
    else
        ZtBitmapEffectSetSource(t_effect, uint32_t(t_code));
    (void)t_settings;
    ZtBitmapEffectStore(x_changed, x_effect.settings, t_effect.settings);
}

// Numbers are limited before they are packed: 300 becomes 255 for opacity, size, spread and range,
// and distance stops at 32767. An angle wraps instead, so 725 becomes 5.
void ZtBitmapEffectSetNumber(bool& x_changed, ZtBitmapEffect& x_effect, ZtBitmapEffectProperty property,
                             uint32_t number)
{
    ZtBitmapEffect t_effect = x_effect;
    switch (property) {
    case kZtBitmapEffectPropertyOpacity:
        t_effect.color = (t_effect.color & 0x00FFFFFF) | (std::min<uint32_t>(number, 255) << 24);
        break;
    case kZtBitmapEffectPropertySize:
        ZtBitmapEffectSetSize(t_effect, std::min<uint32_t>(number, 255));
        break;
    case kZtBitmapEffectPropertySpread:
        ZtBitmapEffectSetSpread(t_effect, std::min<uint32_t>(number, 255));
        break;
    case kZtBitmapEffectPropertyRange:
        ZtBitmapEffectSetRange(t_effect, std::min<uint32_t>(number, 255));
        break;
    case kZtBitmapEffectPropertyDistance:
        t_effect.distance = (t_effect.distance & ~0x7FFFu) | std::min<uint32_t>(number, 32767);
        break;
    case kZtBitmapEffectPropertyAngle:
        ZtBitmapEffectSetAngle(t_effect, number % 360);
        break;
    default:
        return;
    }
    // A case alters just one of these words, so the other two stores compare equal and leave
    // x_changed alone.
    ZtBitmapEffectStore(x_changed, x_effect.color, t_effect.color);
    ZtBitmapEffectStore(x_changed, x_effect.settings, t_effect.settings);
    ZtBitmapEffectStore(x_changed, x_effect.distance, t_effect.distance);
}

} // namespace

// Converts the script value to the type the setting needs and passes it to the matching setter. A
// failed conversion returns early with the effect and x_changed untouched. Enum settings get the
// unconverted value, because ZtExecParseEnum reads it itself.
void ZtBitmapEffectSetValue(bool& x_changed, ZtBitmapEffect& x_effect, ZtExecContext& context,
                            ZtBitmapEffectProperty property, const ZtExecValue& value)
{
    ZtExecValue t_converted = ZtExecValueMakeNone();
    switch (property) {
    case kZtBitmapEffectPropertyColor:
        if (!ZtBitmapEffectConvert(context, value, kZtExecValueTypeColor, t_converted)) return;
        ZtBitmapEffectSetColor(x_changed, x_effect, t_converted.color_value);
        break;
    case kZtBitmapEffectPropertyBlendMode:
    case kZtBitmapEffectPropertyFilter:
    case kZtBitmapEffectPropertySource:
        ZtBitmapEffectSetEnum(x_changed, x_effect, context, property, value);
        break;
    case kZtBitmapEffectPropertyKnockout:
        if (!ZtBitmapEffectConvert(context, value, kZtExecValueTypeBool, t_converted)) return;
        ZtBitmapEffectSetKnockout(x_changed, x_effect, t_converted.bool_value);
        break;
    default:
        if (!ZtBitmapEffectConvert(context, value, kZtExecValueTypeUInt, t_converted)) return;
        ZtBitmapEffectSetNumber(x_changed, x_effect, property, t_converted.uint_value);
        break;
    }
    ZtExecValueRelease(t_converted);
}

// With a key the result is one setting; without one it is an array of the settings the kind
// accepts, stored by name. A missing effect gives the empty string either way, but a key is looked
// up first, so a bad key fails even then.
bool ZtBitmapEffectsGetProperty(ZtExecContext& context, ZtBitmapEffectsRef& x_effects, ZtNameRef key,
                                uint32_t property_id, ZtExecValue& r_value)
{
    // The effect properties are numbered in the order of the kinds from kZtPropertyDropShadow on,
    // so the difference is the kind.
    ZtBitmapEffectKind t_kind = ZtBitmapEffectKind(property_id - kZtPropertyDropShadow);
    if (t_kind >= kZtBitmapEffectKindCount) return false;
    const ZtBitmapEffect* t_effect = x_effects != nullptr && (x_effects->mask & (1u << t_kind)) != 0
                                         ? &x_effects->effects[t_kind]
                                         : nullptr;
    if (key != nullptr && !ZtNameIsEmpty(key)) {
        ZtBitmapEffectProperty t_property;
        if (!ZtBitmapEffectsLookupProperty(t_kind, key, t_property)) return false;
        ZtBitmapEffectGetValue(t_effect, t_property, r_value);
        return true;
    }
    if (t_effect == nullptr) {
        r_value = ZtMakeStringValue(ZtRetain(kZtEmptyString));
        return true;
    }
    bool t_case_sensitive = context.GetCaseSensitive();
    ZtArrayRef t_array = nullptr;
    if (!ZtArrayCreateMutableWithOptions(t_array, t_case_sensitive, false)) return false;
    for (uint32_t i = 0; i < kZtBitmapEffectPropertyCount; i++) {
        if ((kProperties[i].kinds & (1u << t_kind)) == 0) continue;
        ZtExecValue t_setting;
        ZtBitmapEffectGetValue(t_effect, ZtBitmapEffectProperty(i), t_setting);
        ZtValueRef t_element = nullptr;
        bool t_ok = ZtExecValueToValueRef(context, t_setting, t_element) &&
                    ZtArrayStoreValue(t_array, t_case_sensitive, ZtNAME(kProperties[i].name), t_element);
        ZtValueRelease(t_element);
        // r_value receives the array only after the loop, so a failure here releases it and the
        // caller never sees a half-filled one.
        if (!t_ok) {
            ZtValueRelease(t_array);
            return false;
        }
    }
    r_value = ZtExecValueMakeNone();
    r_value.arrayref_value = t_array;
    r_value.type = kZtExecValueTypeArrayRef;
    return true;
}

// With a key a single setting is changed; without one the effect is set from an array or removed.
// r_changed stays false on the paths that return false.
bool ZtBitmapEffectsSetProperty(ZtExecContext& context, ZtBitmapEffectsRef& x_effects, ZtNameRef key,
                                uint32_t property_id, const ZtExecValue& value, bool& r_changed)
{
    r_changed = false;
    ZtBitmapEffectKind t_kind = ZtBitmapEffectKind(property_id - kZtPropertyDropShadow);
    if (t_kind >= kZtBitmapEffectKindCount) return false;
    uint32_t t_bit = 1u << t_kind;
    bool t_keyed = key != nullptr && !ZtNameIsEmpty(key);

    // An empty value, or one that is not an array, removes the effect.
    if (!t_keyed && ZtExecValueTypeIsValueRef(value.type)) {
        ZtValueRef t_value = value.valueref_value;
        bool t_is_array = t_value != nullptr && ZtValueGetTypeInfo(t_value) == kZtArrayTypeInfo;
        if (t_value == nullptr || ZtValueIsEmpty(t_value) || !t_is_array) {
            if (x_effects != nullptr && (x_effects->mask & t_bit) != 0) {
                x_effects->mask &= ~t_bit;
                // The record is freed with its last kind, which keeps null as the sign for no
                // effects. Removing an effect that is not there succeeds without reporting a
                // change.
                if (x_effects->mask == 0) ZtBitmapEffectsClear(x_effects);
                r_changed = true;
            }
            return true;
        }
    }

    // A kind not yet present starts from the defaults, so setting one key such as "size" yields a
    // complete effect. An existing one starts from its current settings, and those missing from an
    // array keep their values.
    bool t_new = x_effects == nullptr || (x_effects->mask & t_bit) == 0;
    ZtBitmapEffect t_effect;
    if (t_new)
        ZtBitmapEffectInitDefaults(t_effect, t_kind);
    else
        t_effect = x_effects->effects[t_kind];

    bool t_changed = false;
    if (t_keyed) {
        ZtBitmapEffectProperty t_property;
        if (!ZtBitmapEffectsLookupProperty(t_kind, key, t_property)) return false;
        ZtBitmapEffectSetValue(t_changed, t_effect, context, t_property, value);
    } else {
        ZtExecValue t_array_value = ZtExecValueMakeNone();
        if (!ZtBitmapEffectConvert(context, value, kZtExecValueTypeArrayRef, t_array_value)) return false;
        ZtArrayRef t_array = t_array_value.arrayref_value;
        // Walks the table, not the array, so array keys that the table does not list for this kind
        // are passed over without an error, and settings are applied in table order.
        for (uint32_t i = 0; i < kZtBitmapEffectPropertyCount; i++) {
            if ((kProperties[i].kinds & t_bit) == 0) continue;
            ZtValueRef t_element = nullptr;
            if (!ZtArrayFetchValue(t_array, false, ZtNAME(kProperties[i].name), t_element)) continue;
            ZtExecValue t_slot = ZtExecValueMakeNone();
            ZtExecValueSetValueRef(t_slot, ZtValueRetain(t_element));
            ZtBitmapEffectSetValue(t_changed, t_effect, context, ZtBitmapEffectProperty(i), t_slot);
            ZtExecValueRelease(t_slot);
        }
        ZtExecValueRelease(t_array_value);
    }

    // A new effect counts as a change even when its values equal the defaults, because the mask
    // gains a bit.
    t_changed = t_changed || t_new;
    if (t_changed) {
        // The record is allocated on first use, and its mask is cleared before the new bit is
        // added. If the allocation fails the reference goes back to null.
        if (x_effects == nullptr) {
            if (!ZtMemoryNew(x_effects)) {
                x_effects = nullptr;
                return false;
            }
            x_effects->mask = 0;
        }
        x_effects->mask |= t_bit;
        x_effects->effects[t_kind] = t_effect;
    }
    r_changed = t_changed;
    return true;
}

// Turns an angle in degrees and a distance into whole pixels. Adding 0.5 before the floor rounds
// to the nearest pixel, also below zero: distance 10 gives (5, 9) at angle 60 and a dx of -10 at
// angle 180.
void ZtBitmapEffectShadowOffset(const ZtBitmapEffect& effect, int32_t& r_dx, int32_t& r_dy)
{
    double t = double(ZtBitmapEffectGetAngle(effect)) * M_PI / 180;
    double d = double(effect.distance & 0x7FFF);
    r_dx = int32_t(std::floor(std::cos(t) * d + 0.5));
    r_dy = int32_t(std::floor(std::sin(t) * d + 0.5));
}

// Moves the rectangle by the shadow offset and grows it by the size, using a negative inset.
// Offset (5, 9) with size 5 turns a square from 0 to 100 into 0 to 110 across and 4 to 114 down.
ZtRectangle ZtBitmapEffectsDropShadowBounds(const ZtBitmapEffect& effect, ZtRectangle rect)
{
    int32_t dx, dy;
    ZtBitmapEffectShadowOffset(effect, dx, dy);
    return ZtUtilRectInset(ZtUtilRectOffset(rect, dx, dy), -int32_t(ZtBitmapEffectGetSize(effect)));
}

// Both outer kinds are measured from the original rect rather than from the running bounds, so a
// glow does not grow around the shadow. Inner effects and the overlay add nothing to the area.
ZtRectangle ZtBitmapEffectsComputeBounds(const ZtBitmapEffects* effects, ZtRectangle rect)
{
    ZtRectangle t_bounds = rect;
    if (effects == nullptr) return t_bounds;
    if (effects->mask & (1u << kZtBitmapEffectKindDropShadow))
        t_bounds = ZtUtilRectUnion(
            t_bounds, ZtBitmapEffectsDropShadowBounds(effects->effects[kZtBitmapEffectKindDropShadow], rect));
    if (effects->mask & (1u << kZtBitmapEffectKindOuterGlow))
        t_bounds = ZtUtilRectUnion(
            t_bounds,
            ZtUtilRectInset(rect,
                            -int32_t(ZtBitmapEffectGetSize(effects->effects[kZtBitmapEffectKindOuterGlow]))));
    return t_bounds;
}

// Tests for the same two kinds that ZtBitmapEffectsComputeBounds adds to the area, so the two
// functions must agree on which kinds reach outside the shape.
bool ZtBitmapEffectsAreInside(const ZtBitmapEffects* effects)
{
    return effects == nullptr || (effects->mask & ((1u << kZtBitmapEffectKindDropShadow) |
                                                   (1u << kZtBitmapEffectKindOuterGlow))) == 0;
}

// Works backwards from the clip: a shadow pixel comes from a shape pixel one offset earlier, so
// the clip is moved by (-dx, -dy) before it is intersected with the shape. With dx = 5 a clip from
// 100 to 200 needs the shape from 95 to 195, then the size more on each side.
ZtRectangle ZtBitmapEffectsShadowArea(const ZtBitmapEffect& effect, ZtRectangle shape, ZtRectangle clip)
{
    int32_t dx, dy;
    ZtBitmapEffectShadowOffset(effect, dx, dy);
    return ZtUtilRectInset(ZtUtilRectIntersect(shape, ZtUtilRectOffset(clip, -dx, -dy)),
                           -int32_t(ZtBitmapEffectGetSize(effect)));
}

// Finds the part of the shape needed to draw the clip with its effects. It starts from the visible
// part and adds what shadows and glows take from outside the clip.
ZtRectangle ZtBitmapEffectsComputeClip(const ZtBitmapEffects* effects, ZtRectangle shape, ZtRectangle clip)
{
    ZtRectangle t_visible = ZtUtilRectIntersect(shape, clip);
    ZtRectangle t_area = t_visible;
    if (effects == nullptr) return t_area;
    for (ZtBitmapEffectKind t_kind : {kZtBitmapEffectKindDropShadow, kZtBitmapEffectKindInnerShadow}) {
        if (effects->mask & (1u << t_kind))
            t_area =
                ZtUtilRectUnion(t_area, ZtBitmapEffectsShadowArea(effects->effects[t_kind], shape, clip));
    }
    // Glows have no offset, so the visible part itself is widened by the size.
    for (ZtBitmapEffectKind t_kind : {kZtBitmapEffectKindOuterGlow, kZtBitmapEffectKindInnerGlow}) {
        if (effects->mask & (1u << t_kind))
            t_area = ZtUtilRectUnion(
                t_area,
                ZtUtilRectInset(t_visible, -int32_t(ZtBitmapEffectGetSize(effects->effects[t_kind]))));
    }
    // Growing by the size can pass the shape's edges, so the result is cut back to the shape.
    return ZtUtilRectIntersect(shape, t_area);
}

// Uses a table because the codes do not map by a fixed offset: 0 gives 2 while 1 gives 13. A code
// of 16 or more also gives 2, though ZtBitmapEffectGetBlend returns 4 bits and cannot produce one.
ZtGBlendMode ZtBitmapEffectBlendToGBlendMode(uint32_t blend)
{
    static const ZtGBlendMode kModes[16] = {2, 13, 14, 15, 16, 17, 18, 19, 21, 20, 22, 23, 24, 25, 26, 27};
    return blend < 16 ? kModes[blend] : ZtGBlendMode(2);
}

void ZtBitmapEffectsToLayerEffects(const ZtBitmapEffects* effects, ZtGLayerEffects& r_layer_effects)
{
    // Parts for absent kinds stay zeroed, and flags records which parts have been filled in.
    std::memset(&r_layer_effects, 0, sizeof(r_layer_effects));
    if (effects == nullptr) return;
    auto t_present = [&](ZtBitmapEffectKind kind) { return (effects->mask & (1u << kind)) != 0; };
    // Maps the stored 0 to 255 onto 0.0 to 1.0, so 51 becomes 0.2.
    auto t_spread = [](const ZtBitmapEffect& e) { return float(ZtBitmapEffectGetSpread(e)) / 255; };
    if (t_present(kZtBitmapEffectKindColorOverlay)) {
        const ZtBitmapEffect& e = effects->effects[kZtBitmapEffectKindColorOverlay];
        r_layer_effects.flags |= kZtGLayerEffectColorOverlay;
        r_layer_effects.color_overlay =
            ZtGColorOverlayEffect{e.color, ZtBitmapEffectBlendToGBlendMode(ZtBitmapEffectGetBlend(e))};
    }
    if (t_present(kZtBitmapEffectKindInnerGlow)) {
        const ZtBitmapEffect& e = effects->effects[kZtBitmapEffectKindInnerGlow];
        r_layer_effects.flags |= kZtGLayerEffectInnerGlow;
        r_layer_effects.inner_glow =
            ZtGInnerGlowEffect{e.color, ZtBitmapEffectBlendToGBlendMode(ZtBitmapEffectGetBlend(e)),
                               float(ZtBitmapEffectGetSize(e)), t_spread(e), ZtBitmapEffectGetSource(e) == 0};
    }
    if (t_present(kZtBitmapEffectKindInnerShadow)) {
        const ZtBitmapEffect& e = effects->effects[kZtBitmapEffectKindInnerShadow];
        int32_t dx, dy;
        // The bounds and clip functions take their offset from the same call, so the drawn shadow
        // and the computed areas agree.
        ZtBitmapEffectShadowOffset(e, dx, dy);
        r_layer_effects.flags |= kZtGLayerEffectInnerShadow;
        r_layer_effects.inner_shadow =
            ZtGInnerShadowEffect{e.color,
                                 ZtBitmapEffectBlendToGBlendMode(ZtBitmapEffectGetBlend(e)),
                                 float(ZtBitmapEffectGetSize(e)),
                                 t_spread(e),
                                 float(dx),
                                 float(dy),
                                 false};
    }
    if (t_present(kZtBitmapEffectKindOuterGlow)) {
        const ZtBitmapEffect& e = effects->effects[kZtBitmapEffectKindOuterGlow];
        r_layer_effects.flags |= kZtGLayerEffectOuterGlow;
        r_layer_effects.outer_glow =
            ZtGOuterGlowEffect{e.color, ZtBitmapEffectBlendToGBlendMode(ZtBitmapEffectGetBlend(e)),
                               float(ZtBitmapEffectGetSize(e)), t_spread(e), false};
    }
    // The stored knockout flag is passed on for this kind alone, the one for which the property
    // table accepts that key. Only bit 0 of the word counts.
    if (t_present(kZtBitmapEffectKindDropShadow)) {
        const ZtBitmapEffect& e = effects->effects[kZtBitmapEffectKindDropShadow];
        int32_t dx, dy;
        ZtBitmapEffectShadowOffset(e, dx, dy);
        r_layer_effects.flags |= kZtGLayerEffectDropShadow;
        r_layer_effects.drop_shadow =
            ZtGDropShadowEffect{e.color,
                                ZtBitmapEffectBlendToGBlendMode(ZtBitmapEffectGetBlend(e)),
                                float(ZtBitmapEffectGetSize(e)),
                                t_spread(e),
                                float(dx),
                                float(dy),
                                (e.knockout & 1) != 0};
    }
}
