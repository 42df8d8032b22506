// QuickTime effects: named visual effects that QuickTime renders. This build has no QuickTime, so it
// is never available and knows no effect; named effects then draw no frames.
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

// Sets QuickTime up once: afterwards it is ready or, as here, unavailable.
void ZtQuickTimeInitialize();
ZtQuickTimeState ZtQuickTimeGetState();
// Prepares an effect (kind 0: by its name); false when QuickTime is unavailable or knows no such effect.
bool ZtQuickTimeEffectPrepare(uint32_t kind, ZtStringRef name, uint32_t direction, ZtGImageRef start,
                              ZtGImageRef end, const ZtRectangle& rect);
// Draws frame t of d of the prepared effect.
bool ZtQuickTimeEffectRenderFrame(ZtStackSurface* surface, ZtGRegionRef region,
                                  const ZtVisualEffectFrameState& state, uint32_t t, uint32_t d);
void ZtQuickTimeEffectEnd();
