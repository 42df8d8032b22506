// The screen lock and the pending actions.

#include "engine/objects/redraw.h"

#include "engine/core/globals.h"

namespace {

uint32_t s_screen_lock = 0;

} // namespace

uint32_t ZtRedrawGetScreenLock()
{
    return s_screen_lock;
}

void ZtRedrawSetScreenLock(uint32_t count)
{
    s_screen_lock = count;
}

void ZtRedrawLockScreen()
{
    ++s_screen_lock;
}

void ZtRedrawUnlockScreen()
{
    if (s_screen_lock == 0) return;
    if (--s_screen_lock == 0) g_pendingActions |= kZtPendingActionUpdateScreen;
}

void ZtRedrawUnlockScreenAll()
{
    if (s_screen_lock == 0) return;
    s_screen_lock = 0;
    g_pendingActions |= kZtPendingActionUpdateScreen;
}

void ZtEngineRunPendingActions(uint32_t mask)
{
    // The update pass has no stack windows to draw yet; parked objects are freed with their pools.
    if (s_screen_lock != 0) mask &= ~kZtPendingActionUpdateScreen;
    g_pendingActions &= ~mask;
}
