// The Windows answers of pixel scaling.

#include "engine/platform/windows/resolution.h"

#include "engine/core/mode_hooks.h"

bool ZtResolutionCanSetPixelScaling()
{
    return false;
}

bool ZtResolutionCanSetPixelScale()
{
    return false;
}

float ZtResolutionGetPlatformPixelScale()
{
    return 1.0f;
}

float ZtResolutionGetPlatformUIScale()
{
    return 1.0f;
}

bool ZtResolutionPlatformDefaultEnabled()
{
    return ZtModeAllowsDpiAwareness();
}

void ZtResolutionPlatformInitialize(void*) {}
