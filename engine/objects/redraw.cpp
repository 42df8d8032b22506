// The screen lock, the pending actions and the update pass over the open stacks.

#include "engine/objects/redraw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/globals.h"
#include "engine/exec/interface/visual_effect_queue.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"

namespace {

// Zero means unlocked. Every function that can bring the count to 0 calls FlagUpdate afterwards,
// because that is how changes noted during a lock get drawn.
uint16_t s_lock_count = 0;
// Records that some stack has something to draw, apart from the bit in g_pendingActions that says
// a pass is due. A request made while locked sets only this flag; the unlock that reaches 0 then
// finds it and raises the bit.
bool s_updates_pending = false;

// When the count is now 0 and updates are pending, the next safe point runs the update pass.
void FlagUpdate()
{
    if (s_lock_count == 0 && s_updates_pending) g_pendingActions |= kZtPendingActionUpdateScreen;
}

// Saturates instead of wrapping: 40000 gives 32767, where a plain cast would give -25536.
int16_t Clamp16(int64_t value)
{
    return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

// Negative sizes become 0 and large ones stop at the top: -5 gives 0, 70000 gives 65535.
uint16_t CapU16(int64_t value)
{
    return uint16_t(std::clamp<int64_t>(value, 0, UINT16_MAX));
}

} // namespace

void ZtRedrawLockScreen()
{
    ++s_lock_count;
    // The 16-bit count wraps: a lock at 65535 leaves 0, which counts as unlocked, so the pending
    // updates are flagged here as well.
    if (s_lock_count == 0) FlagUpdate();
}

void ZtRedrawUnlockScreen()
{
    // Without this return an unmatched unlock would wrap the count to 65535 and leave the screen
    // locked.
    if (s_lock_count == 0) return;
    --s_lock_count;
    FlagUpdate();
}

void ZtRedrawUnlockScreenWithEffects()
{
    // Read before unlocking, since a count of 0 afterwards does not tell a last unlock from a call
    // made with no lock held.
    bool was_locked = s_lock_count != 0;
    ZtRedrawUnlockScreen();
    // The last unlock plays the queued effects over the area recorded when the screen was locked.
    if (was_locked && s_lock_count == 0 && g_pendingVisualEffects != nullptr && g_defaultStack != nullptr) {
        bool aborted = false;
        g_defaultStack->PlayVisualEffect(g_pendingVisualEffects, g_visualEffectArea, aborted);
    }
}

void ZtRedrawUnlockScreenAll()
{
    // Drops all nested locks at once; the unlocks that would have matched them then find 0 and do
    // nothing.
    s_lock_count = 0;
    FlagUpdate();
}

void ZtRedrawSetLockCount(uint16_t count)
{
    s_lock_count = count;
    FlagUpdate();
}

void ZtRedrawSaveLockState(uint16_t& r_count)
{
    r_count = s_lock_count;
}

bool ZtRedrawIsScreenLocked()
{
    return s_lock_count != 0;
}

bool ZtRedrawCanUpdate()
{
    // The lock count plays no part in this answer, which is true even while the screen is locked.
    return true;
}

void ZtRedrawRequestUpdate()
{
    s_updates_pending = true;
    if (s_lock_count == 0) g_pendingActions |= kZtPendingActionUpdateScreen;
}

bool ZtRedrawUpdatesPending()
{
    return s_updates_pending;
}

void ZtEngineRunPendingActions(uint32_t mask)
{
    if ((mask & g_pendingActions & kZtPendingActionFreeDeleted) != 0) {
        // The bit is cleared before the drain, so a request raised while objects are being freed
        // is kept for a later call.
        g_pendingActions &= ~kZtPendingActionFreeDeleted;
        ZtDeletionPoolDrain();
    }
    if ((mask & g_pendingActions & kZtPendingActionUpdateScreen) == 0) return;
    g_pendingActions &= ~kZtPendingActionUpdateScreen;
    // When the screen is locked the bit is already gone, but s_updates_pending stays true, so the
    // unlock that reaches 0 raises the bit again.
    if (s_lock_count != 0 || !s_updates_pending) return;
    // Bottom to top, so that a stack above draws after the ones it covers.
    if (g_openStacks != nullptr) {
        // Index 0 is the top stack. Counting i down to 1 and using i - 1 keeps the unsigned index
        // from wrapping below 0.
        for (uint32_t i = g_openStacks->GetCount(); i > 0; --i) {
            ZtStack* stack = g_openStacks->GetStackAt(i - 1);
            if (stack != nullptr) stack->ApplyUpdates();
        }
    }
    s_updates_pending = false;
}

void ZtEngineRunPendingUpdates()
{
    // Passing only this bit leaves a pending drain of the deletion pool for another call.
    if ((g_pendingActions & kZtPendingActionUpdateScreen) != 0)
        ZtEngineRunPendingActions(kZtPendingActionUpdateScreen);
}

// ---- Rectangle operations.

ZtRectangle ZtUtilMakeRectangle(int16_t x, int16_t y, uint16_t width, uint16_t height)
{
    return ZtRectangle{x, y, width, height};
}

bool ZtUtilRectEqual(const ZtRectangle& a, const ZtRectangle& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

ZtRectangle ZtUtilRectangleFromRectangle32(const ZtGIntegerRectangle& rectangle)
{
    return ZtRectangle{Clamp16(rectangle.x), Clamp16(rectangle.y), CapU16(rectangle.width),
                       CapU16(rectangle.height)};
}

ZtGRectangle ZtUtilRectToFloatRect(const ZtRectangle& rectangle)
{
    return ZtGRectangle{float(rectangle.x), float(rectangle.y), float(rectangle.width),
                        float(rectangle.height)};
}

ZtRectangle ZtUtilFloatRectToRectInterior(const ZtGRectangle& rectangle)
{
    double left = std::ceil(double(rectangle.x));
    double top = std::ceil(double(rectangle.y));
    double right = std::floor(double(rectangle.x) + double(rectangle.width));
    double bottom = std::floor(double(rectangle.y) + double(rectangle.height));
    double width = std::max(0.0, right - left);
    double height = std::max(0.0, bottom - top);
    // Converting a double beyond the int64_t range is undefined, so values are limited first; 1e12
    // is far outside 16 bits and does not alter the final clamp.
    auto clamp64 = [](double v) { return int64_t(std::clamp(v, -1e12, 1e12)); };
    return ZtRectangle{Clamp16(clamp64(left)), Clamp16(clamp64(top)), CapU16(clamp64(width)),
                       CapU16(clamp64(height))};
}

ZtGIntegerRectangle ZtUtilRect32Intersect(const ZtGIntegerRectangle& a, const ZtGIntegerRectangle& b)
{
    int64_t left = std::max<int64_t>(a.x, b.x);
    int64_t top = std::max<int64_t>(a.y, b.y);
    // The right and bottom edges are summed in 64 bits, because a 32-bit x plus a 32-bit width can
    // overflow. Spans 0 to 10 and 20 to 25 give left 20, right 10 and so width 0.
    int64_t right = std::min<int64_t>(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
    int64_t bottom = std::min<int64_t>(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
    return ZtGIntegerRectangle{int32_t(left), int32_t(top), uint32_t(std::max<int64_t>(0, right - left)),
                               uint32_t(std::max<int64_t>(0, bottom - top))};
}

ZtGRectangle ZtUtilScaleFloatRect(const ZtGRectangle& rectangle, float sx, float sy)
{
    return ZtGRectangle{rectangle.x * sx, rectangle.y * sy, rectangle.width * sx, rectangle.height * sy};
}

ZtGIntegerRectangle ZtUtilRectTransformBounds(const ZtGIntegerRectangle& rectangle,
                                              const ZtGAffineTransform& transform)
{
    ZtGRectangle mapped = ZtGRectangleApplyAffineTransform(
        ZtGRectangle{float(rectangle.x), float(rectangle.y), float(rectangle.width), float(rectangle.height)},
        transform);
    // Taking the minimum and maximum of both edges also copes with a mapped rectangle whose width
    // or height is negative.
    double x0 = std::min(double(mapped.x), double(mapped.x) + mapped.width);
    double y0 = std::min(double(mapped.y), double(mapped.y) + mapped.height);
    double x1 = std::max(double(mapped.x), double(mapped.x) + mapped.width);
    double y1 = std::max(double(mapped.y), double(mapped.y) + mapped.height);
    double left = std::clamp(std::floor(x0), double(INT32_MIN), double(INT32_MAX));
    double top = std::clamp(std::floor(y0), double(INT32_MIN), double(INT32_MAX));
    // Measured from the rounded left edge, so the right edge stays covered: 1.5 to 3.7 gives left
    // 1 and width 4 - 1 = 3.
    double width = std::clamp(std::ceil(x1) - left, 0.0, double(INT32_MAX));
    double height = std::clamp(std::ceil(y1) - top, 0.0, double(INT32_MAX));
    return ZtGIntegerRectangle{int32_t(left), int32_t(top), uint32_t(width), uint32_t(height)};
}

ZtGIntegerRectangle ZtUtilRectTransformBounds(const ZtRectangle& rectangle,
                                              const ZtGAffineTransform& transform)
{
    return ZtUtilRectTransformBounds(
        ZtGIntegerRectangle{rectangle.x, rectangle.y, rectangle.width, rectangle.height}, transform);
}

ZtRectangle ZtUtilRectTransformBounds16(const ZtRectangle& rectangle, const ZtGAffineTransform& transform)
{
    return ZtUtilRectangleFromRectangle32(ZtUtilRectTransformBounds(rectangle, transform));
}
