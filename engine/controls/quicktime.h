// The movie layer: movie playback, named visual effects and their settings. The layer is ready when
// its library loads (players then take it unless "dontuseqt" is set); its transitions ("Cross
// Fade", "Iris", "Push", "Wipe") are drawn by the engine's compositor from the before and after
// images, and without the layer there are none.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/graphics/layer/raster.h"
#include "engine/graphics/layer/region.h"
#include "foundation/include/zt_foundation.h"

class ZtStackSurface;
struct ZtVisualEffectFrameState;

enum ZtQuickTimeState : uint32_t
{
    kZtQuickTimeUninitialized = 0,
    kZtQuickTimeReady = 1,
    kZtQuickTimeUnavailable = 2,
};

// The global settings "dontuseqt", "dontuseqteffects" and "qtidlerate" (milliseconds).
extern bool g_dontUseQt;
extern bool g_dontUseQtEffects;
extern uint16_t g_qtIdleRate;

// The version text "MAJOR.MINOR.REVISION" of the movie layer, "0.0" when it is not available.
bool ZtQuickTimeGetVersion(ZtStringRef& r_version);
// The names of the effects, one a line, sorted bytewise; empty without the layer.
bool ZtQuickTimeEffectList(ZtStringRef& r_list);
// The effect dialog: false when the layer has no effects to choose from (with "the result" set).
bool ZtQuickTimeAnswerEffect(ZtStringRef& r_effect);

// Sets QuickTime up once: afterwards it is ready or, as here, unavailable.
void ZtQuickTimeInitialize();
ZtQuickTimeState ZtQuickTimeGetState();
// Prepares an effect (kind 0: by its name); false when QuickTime is unavailable or knows no such effect.
bool ZtQuickTimeEffectPrepare(uint32_t kind, ZtStringRef name, uint32_t direction, ZtGImageRef start,
                              ZtGImageRef end, const ZtRectangle& rect);
// Draws frame t of d of the prepared effect.
bool ZtQuickTimeEffectStep(ZtStackSurface* surface, ZtGRegionRef region,
                           const ZtVisualEffectFrameState& state, uint32_t t, uint32_t d);
void ZtQuickTimeEffectEnd();
