// The movie layer's state and version; its effects are not drawn by it.

#include "engine/controls/quicktime.h"

#include "engine/controls/movie_layer.h"
#include "engine/controls/player_recording.h"
#include "engine/system/system.h"

bool g_dontUseQt = false;
bool g_dontUseQtEffects = false;
uint16_t g_qtIdleRate = 50;

namespace {

ZtQuickTimeState s_state = kZtQuickTimeUninitialized;

} // namespace

void ZtQuickTimeInitialize()
{
    // A failed load is not tried again: the library and its framework do not appear while running.
    if (s_state == kZtQuickTimeUninitialized)
        s_state = ZtMovieLayerGet() != nullptr ? kZtQuickTimeReady : kZtQuickTimeUnavailable;
}

ZtQuickTimeState ZtQuickTimeGetState()
{
    return s_state;
}

bool ZtQuickTimeEffectPrepare(uint32_t, ZtStringRef, uint32_t, ZtGImageRef, ZtGImageRef, const ZtRectangle&)
{
    return false;
}

bool ZtQuickTimeEffectStep(ZtStackSurface*, ZtGRegionRef, const ZtVisualEffectFrameState&, uint32_t, uint32_t)
{
    return false;
}

void ZtQuickTimeEffectEnd() {}

bool ZtQuickTimeGetVersion(ZtStringRef& r_version)
{
    const ZtMovieLayer* layer = ZtMovieLayerGet();
    return ZtStringCreateWithCString(layer != nullptr ? layer->version_text() : "0.0", r_version);
}

bool ZtQuickTimeEffectList(ZtStringRef& r_list)
{
    r_list = nullptr;
    return ZtStringCopy(kZtEmptyString, r_list);
}

bool ZtQuickTimeAnswerEffect(ZtStringRef& r_effect)
{
    r_effect = nullptr;
    if (!ZtQuickTimeEnsureForMedia()) return false;
    ZtSystemSetResultText("can't get effect list");
    return false;
}
