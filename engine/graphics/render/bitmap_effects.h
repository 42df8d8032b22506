// Bitmap effects of controls and groups: the record of up to five effects (drop shadow, inner shadow,
// outer glow, inner glow, colour overlay), its script access through five array-valued properties, the
// rectangles the effects add to a control's painted area, and its conversion into the graphics
// layer's effects record. The effects block of object records is in bitmap_effects_stream.h.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/graphics/layer/blend_modes.h"
#include "engine/graphics/layer/layer_effects.h"
#include "engine/script/exec_value.h"

enum ZtBitmapEffectKind : uint32_t
{
    kZtBitmapEffectKindDropShadow = 0,
    kZtBitmapEffectKindInnerShadow = 1,
    kZtBitmapEffectKindOuterGlow = 2,
    kZtBitmapEffectKindInnerGlow = 3,
    kZtBitmapEffectKindColorOverlay = 4,
    kZtBitmapEffectKindCount = 5,
};

// The object properties of the five kinds; the kind is the id less the first.
enum : uint32_t
{
    kZtPropertyDropShadow = 652,
    kZtPropertyInnerShadow = 653,
    kZtPropertyOuterGlow = 654,
    kZtPropertyInnerGlow = 655,
    kZtPropertyColorOverlay = 656,
};

// Five words. The settings word holds, from bit 0 up: blend (4 bits), filter (3), size (8), spread (8),
// then for shadows the angle (9) and for glows the range (8) and the source bit (0 edge, 1 centre).
struct ZtBitmapEffect
{
    uint32_t color; // 0xAARRGGBB, the alpha being the opacity
    uint32_t settings;
    uint32_t distance; // bits 0 to 14; shadows
    uint32_t knockout; // bit 0; shadows
    uint32_t spare;
};

struct ZtBitmapEffects
{
    uint32_t mask; // bit k: the effect of kind k is present
    ZtBitmapEffect effects[kZtBitmapEffectKindCount];
};

typedef ZtBitmapEffects* ZtBitmapEffectsRef;

enum ZtBitmapEffectProperty : uint32_t
{
    kZtBitmapEffectPropertyColor = 0,
    kZtBitmapEffectPropertyOpacity = 1,
    kZtBitmapEffectPropertyBlendMode = 2,
    kZtBitmapEffectPropertyFilter = 3,
    kZtBitmapEffectPropertySize = 4,
    kZtBitmapEffectPropertySpread = 5,
    kZtBitmapEffectPropertyRange = 6,
    kZtBitmapEffectPropertyKnockout = 7,
    kZtBitmapEffectPropertyDistance = 8,
    kZtBitmapEffectPropertyAngle = 9,
    kZtBitmapEffectPropertySource = 10,
    kZtBitmapEffectPropertyCount = 11,
};


// Fields of one effect's words.
uint32_t ZtBitmapEffectGetBlend(const ZtBitmapEffect& effect);
uint32_t ZtBitmapEffectGetFilter(const ZtBitmapEffect& effect);
uint32_t ZtBitmapEffectGetSize(const ZtBitmapEffect& effect);
uint32_t ZtBitmapEffectGetSpread(const ZtBitmapEffect& effect);
uint32_t ZtBitmapEffectGetAngle(const ZtBitmapEffect& effect);
uint32_t ZtBitmapEffectGetRange(const ZtBitmapEffect& effect);
uint32_t ZtBitmapEffectGetSource(const ZtBitmapEffect& effect);
void ZtBitmapEffectSetBlend(ZtBitmapEffect& x_effect, uint32_t blend);
void ZtBitmapEffectSetFilter(ZtBitmapEffect& x_effect, uint32_t filter);
void ZtBitmapEffectSetSize(ZtBitmapEffect& x_effect, uint32_t size);
void ZtBitmapEffectSetSpread(ZtBitmapEffect& x_effect, uint32_t spread);
void ZtBitmapEffectSetAngle(ZtBitmapEffect& x_effect, uint32_t angle);
void ZtBitmapEffectSetRange(ZtBitmapEffect& x_effect, uint32_t range);
void ZtBitmapEffectSetSource(ZtBitmapEffect& x_effect, uint32_t source);

// Record management.
void ZtBitmapEffectsInit(ZtBitmapEffectsRef& r_effects);
void ZtBitmapEffectsFree(ZtBitmapEffectsRef effects);
void ZtBitmapEffectsClear(ZtBitmapEffectsRef& x_effects);
// A copy of `source` (or none) replaces the record; false, with the record kept, when memory runs out.
bool ZtBitmapEffectsAssign(ZtBitmapEffectsRef& x_effects, const ZtBitmapEffects* source);
// Sizes (at most 255) and shadow distances (at most 32767) multiplied by the factor.
bool ZtBitmapEffectsScale(ZtBitmapEffectsRef effects, uint32_t factor);

// Script access.
void ZtBitmapEffectInitDefaults(ZtBitmapEffect& r_effect, ZtBitmapEffectKind kind);
// The setting the key names, or false after adding error 686 (no such setting) or 687 (not one of
// this kind's) to the execution errors.
bool ZtBitmapEffectsLookupProperty(ZtBitmapEffectKind kind, ZtNameRef key,
                                   ZtBitmapEffectProperty& r_property);
// The setting's value; an absent effect gives the empty string.
void ZtBitmapEffectGetValue(const ZtBitmapEffect* effect, ZtBitmapEffectProperty property,
                            ZtExecValue& r_value);
// Stores the value (not consumed) with the setting's limits; a value that does not convert leaves the
// setting (the context's status tells). Raises `x_changed` when the stored value differs.
void ZtBitmapEffectSetValue(bool& x_changed, ZtBitmapEffect& x_effect, ZtExecContext& context,
                            ZtBitmapEffectProperty property, const ZtExecValue& value);
ZtColor ZtBitmapEffectsColorToZtColor(uint32_t color);
bool ZtBitmapEffectsGetProperty(ZtExecContext& context, ZtBitmapEffectsRef& x_effects, ZtNameRef key,
                                uint32_t property_id, ZtExecValue& r_value);
// `value` is not consumed.
bool ZtBitmapEffectsSetProperty(ZtExecContext& context, ZtBitmapEffectsRef& x_effects, ZtNameRef key,
                                uint32_t property_id, const ZtExecValue& value, bool& r_changed);

// Geometry.
// The shadow's offset from its angle and distance, rounded half up.
void ZtBitmapEffectShadowOffset(const ZtBitmapEffect& effect, int32_t& r_dx, int32_t& r_dy);
ZtRectangle ZtBitmapEffectsDropShadowBounds(const ZtBitmapEffect& effect, ZtRectangle rect);
ZtRectangle ZtBitmapEffectsComputeBounds(const ZtBitmapEffects* effects, ZtRectangle rect);
bool ZtBitmapEffectsAreInside(const ZtBitmapEffects* effects);
ZtRectangle ZtBitmapEffectsShadowArea(const ZtBitmapEffect& effect, ZtRectangle shape, ZtRectangle clip);
ZtRectangle ZtBitmapEffectsComputeClip(const ZtBitmapEffects* effects, ZtRectangle shape, ZtRectangle clip);

// Drawing.
ZtGBlendMode ZtBitmapEffectBlendToGBlendMode(uint32_t blend);
// The graphics layer's record of the present effects.
void ZtBitmapEffectsToLayerEffects(const ZtBitmapEffects* effects, ZtGLayerEffects& r_layer_effects);
