// The screen lock and the pending actions.

#include "engine/objects/redraw.h"

#include "engine/core/globals.h"
#include "engine/objects/deletion_pool.h"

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
    // The update pass has no stack windows to draw yet.
    if (s_screen_lock != 0) mask &= ~kZtPendingActionUpdateScreen;
    uint32_t run = g_pendingActions & mask;
    g_pendingActions &= ~mask;
    if ((run & kZtPendingActionFreeDeleted) != 0) ZtDeletionPoolDrain();
}
