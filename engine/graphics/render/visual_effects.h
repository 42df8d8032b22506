// Visual effects: the queued transitions between a snapshot of the window and the new card, the
// duration of an effect, and the frame renderers that compose each frame from the start and end images
// through the window surface.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/exec/interface/visual_effect_queue.h"
#include "engine/graphics/layer/raster.h"
#include "engine/graphics/render/region.h"
#include "foundation/include/zt_foundation.h"

class ZtStackSurface;

// Codes of the visual effect words.
enum ZtVisualEffectKind : uint32_t
{
    kZtVisualEffectKindNamed = 0,
    kZtVisualEffectKindBarnDoor = 14,
    kZtVisualEffectKindCheckerboard = 16,
    kZtVisualEffectKindDissolve = 17,
    kZtVisualEffectKindIris = 18,
    kZtVisualEffectKindPlain = 19,
    kZtVisualEffectKindPush = 20,
    kZtVisualEffectKindReveal = 21,
    kZtVisualEffectKindScroll = 22,
    kZtVisualEffectKindShrink = 23,
    kZtVisualEffectKindStretch = 24,
    kZtVisualEffectKindVenetianBlinds = 25,
    kZtVisualEffectKindWipe = 27,
    kZtVisualEffectKindZoom = 28,
    kZtVisualEffectKindQuickTime = 44,
};

enum ZtVisualEffectDirection : uint32_t
{
    kZtVisualEffectDirectionNone = 0,
    kZtVisualEffectDirectionClose = 3,
    kZtVisualEffectDirectionOpen = 4,
    kZtVisualEffectDirectionIn = 5,
    kZtVisualEffectDirectionOut = 6,
    kZtVisualEffectDirectionDown = 7,
    kZtVisualEffectDirectionLeft = 8,
    kZtVisualEffectDirectionRight = 9,
    kZtVisualEffectDirectionUp = 10,
    kZtVisualEffectDirectionBottom = 11,
    kZtVisualEffectDirectionCenter = 12,
    kZtVisualEffectDirectionTop = 13,
};

enum ZtVisualEffectSpeed : uint32_t
{
    kZtVisualEffectSpeedVerySlow = 30,
    kZtVisualEffectSpeedSlow = 31,
    kZtVisualEffectSpeedNormal = 32,
    kZtVisualEffectSpeedFast = 33,
    kZtVisualEffectSpeedVeryFast = 34,
};

enum ZtVisualEffectImage : uint32_t
{
    kZtVisualEffectImageBlack = 37,
    kZtVisualEffectImageCard = 38,
    kZtVisualEffectImageGray = 39,
    kZtVisualEffectImageInverse = 40,
    kZtVisualEffectImageWhite = 41,
};

struct ZtVisualEffectFrameState
{
    ZtGImageRef start;
    ZtGImageRef end;
    const ZtVisualEffect* effect;
    ZtRectangle rect; // device pixels
    uint32_t t, d;    // milliseconds
};

// effectrate / (speed − 29), at least 1 ms; doubled for dissolve.
uint32_t ZtVisualEffectDuration(uint32_t effect_rate, uint32_t speed, uint32_t kind);
// The bounding integer rectangle of the rectangle scaled about the origin.
ZtRectangle ZtUtilRectScaleBounds(const ZtRectangle& rect, float factor);

// Shows the start image over the effect rectangle.
bool ZtVisualEffectDrawStart(ZtStackSurface* surface, ZtRegionRef region,
                             const ZtVisualEffectFrameState& state);
// Draws frame t of the effect; false for a kind without a renderer (nothing is drawn).
bool ZtVisualEffectRenderFrame(ZtStackSurface* surface, ZtRegionRef region,
                               const ZtVisualEffectFrameState& state);
