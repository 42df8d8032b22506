// Redraw: the screen lock and the engine's pending actions. While the screen is locked no update
// pass runs. This holds the lock count and the pending-actions word as the main loop and the waits
// use them; the update pass over the stacks joins it with the object model.
#pragma once

#include <cstdint>

// The bits of the pending-actions word (g_pendingActions).
enum : uint32_t
{
    kZtPendingActionUpdateScreen = 1u << 0,
    kZtPendingActionFreeDeleted = 1u << 2,
};

// How many times the screen is locked.
uint32_t ZtRedrawGetScreenLock();
void ZtRedrawSetScreenLock(uint32_t count);
void ZtRedrawLockScreen();
void ZtRedrawUnlockScreen();
// Unlocks the screen completely.
void ZtRedrawUnlockScreenAll();

// Runs the pending actions whose bits are in `mask` and clears them.
void ZtEngineRunPendingActions(uint32_t mask);
