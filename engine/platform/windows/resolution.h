// The Windows answers of pixel scaling: the platform reports a scale of 1.0 and allows neither
// setting the scale nor switching scaling; scaling starts enabled when the mode allows the process
// to be aware of display resolution.
#pragma once

bool ZtResolutionCanSetPixelScaling();
bool ZtResolutionCanSetPixelScale();
float ZtResolutionGetPlatformPixelScale();
float ZtResolutionGetPlatformUIScale();
bool ZtResolutionPlatformDefaultEnabled();
// Makes the process aware of display resolution when the mode allows it.
void ZtResolutionPlatformInitialize(void* argument);
