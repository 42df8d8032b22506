// Redraw: the screen lock, the pending-actions word that schedules the update pass and the freeing
// of parked objects, and the rectangle conversions the redraw uses. Objects never draw straight to a
// window: a change marks an area dirty and one update pass draws it when the screen is not locked.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/graphics/layer/geometry.h"

// The bits of the pending-actions word (g_pendingActions).
enum : uint32_t
{
    kZtPendingActionUpdateScreen = 1u << 0,
    kZtPendingActionFreeDeleted = 1u << 2,
};

// The screen lock count (16-bit; the script's locks nest). Each change that leaves the count at 0
// with updates pending schedules one update pass.
void ZtRedrawLockScreen();
// Nothing when the screen is not locked.
void ZtRedrawUnlockScreen();
// As ZtRedrawUnlockScreen; the visual effects queued for the unlock play first.
void ZtRedrawUnlockScreenWithEffects();
void ZtRedrawUnlockScreenAll();
void ZtRedrawSetLockCount(uint16_t count);
// The count, for putting back with ZtRedrawSetLockCount around modal waits.
void ZtRedrawSaveLockState(uint16_t& r_count);
bool ZtRedrawIsScreenLocked();
// Whether an update pass may run now: nothing suspends updates.
bool ZtRedrawCanUpdate();
// Some stack has dirty areas: notes it and, unless the screen is locked, schedules the pass.
void ZtRedrawRequestUpdate();
bool ZtRedrawUpdatesPending();

// Runs the pending actions whose bits are in `mask` and clears them: first the freeing of the current
// deletion pool's parked objects (bit 2), then the update pass over the open stacks (bit 0).
void ZtEngineRunPendingActions(uint32_t mask);
// The update pass alone, when it is pending.
void ZtEngineRunPendingUpdates();

// ---- Rectangle operations.

ZtRectangle ZtUtilMakeRectangle(int16_t x, int16_t y, uint16_t width, uint16_t height);
bool ZtUtilRectEqual(const ZtRectangle& a, const ZtRectangle& b);
// x and y clamped to 16 bits, width and height capped at 65535.
ZtRectangle ZtUtilRectangleFromRectangle32(const ZtGIntegerRectangle& rectangle);
ZtGRectangle ZtUtilRectToFloatRect(const ZtRectangle& rectangle);
// The largest integral rectangle inside: left and top rounded up, right and bottom down; clamped.
ZtRectangle ZtUtilFloatRectToRectInterior(const ZtGRectangle& rectangle);
// Intersection whose width and height never go below 0.
ZtGIntegerRectangle ZtUtilRect32Intersect(const ZtGIntegerRectangle& a, const ZtGIntegerRectangle& b);
ZtGRectangle ZtUtilScaleFloatRect(const ZtGRectangle& rectangle, float sx, float sy);
// The integral bounds (rounded outwards) of the rectangle's image, width and height at most
// 2^31 - 1; the last form clamps the result to 16 bits.
ZtGIntegerRectangle ZtUtilRectTransformBounds(const ZtGIntegerRectangle& rectangle,
                                              const ZtGAffineTransform& transform);
ZtGIntegerRectangle ZtUtilRectTransformBounds(const ZtRectangle& rectangle,
                                              const ZtGAffineTransform& transform);
ZtRectangle ZtUtilRectTransformBounds16(const ZtRectangle& rectangle, const ZtGAffineTransform& transform);
