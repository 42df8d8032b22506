// The Windows answers of pixel scaling.

#include "engine/platform/windows/resolution.h"

#include "engine/platform/windows/displays.h"

// Pins both scales at 1.0 and refuses changes, leaving awareness of display resolution as the one
// variable part, which the last two functions delegate to displays.h.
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
    return ZtWindowsIsDpiAware();
}

void ZtResolutionPlatformInitialize(void*)
{
    ZtWindowsEnableDpiAwareness();
}
