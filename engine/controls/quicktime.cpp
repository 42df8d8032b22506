// QuickTime effects in a build without QuickTime.

#include "engine/controls/quicktime.h"

namespace {

ZtQuickTimeState s_state = kZtQuickTimeUninitialized;

} // namespace

void ZtQuickTimeInitialize()
{
    if (s_state == kZtQuickTimeUninitialized) s_state = kZtQuickTimeUnavailable;
}

ZtQuickTimeState ZtQuickTimeGetState()
{
    return s_state;
}

bool ZtQuickTimeEffectPrepare(uint32_t, ZtStringRef, uint32_t, ZtGImageRef, ZtGImageRef, const ZtRectangle&)
{
    return false;
}

bool ZtQuickTimeEffectRenderFrame(ZtStackSurface*, ZtGRegionRef, const ZtVisualEffectFrameState&, uint32_t,
                                  uint32_t)
{
    return false;
}

void ZtQuickTimeEffectEnd() {}
