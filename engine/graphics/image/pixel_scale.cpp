// Pixel scale.

#include "engine/graphics/image/pixel_scale.h"

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/platform/windows/resolution.h"

namespace {

// Holds one shared enabled flag and scale, seeded from the platform at initialization and changed
// afterwards only by the two setters. Switching scaling off puts the scale back to 1.0, so readers
// need not test the flag. A separate query gathers the displays' own scales into a growing array
// and leaves this state alone.
bool s_pixel_scaling_enabled = false;
float s_pixel_scale = 1.0f;

} // namespace

void ZtResolutionInitialize(void* platform_argument)
{
    ZtResolutionPlatformInitialize(platform_argument);
    s_pixel_scaling_enabled = ZtResolutionPlatformDefaultEnabled();
    s_pixel_scale = s_pixel_scaling_enabled ? ZtResolutionGetPlatformPixelScale() : 1.0f;
}

bool ZtResolutionIsPixelScalingEnabled()
{
    return s_pixel_scaling_enabled;
}

void ZtResolutionSetPixelScalingEnabled(bool enabled)
{
    if (enabled == s_pixel_scaling_enabled || !ZtResolutionCanSetPixelScaling()) return;
    s_pixel_scaling_enabled = enabled;
    // Enabling asks the platform again, so a scale set before switching off does not come back.
    s_pixel_scale = enabled ? ZtResolutionGetPlatformPixelScale() : 1.0f;
}

float ZtResolutionGetPixelScale()
{
    return s_pixel_scale;
}

void ZtResolutionSetPixelScale(float scale)
{
    if (s_pixel_scaling_enabled && scale != s_pixel_scale) s_pixel_scale = scale;
}

float ZtResolutionGetUIScale()
{
    return s_pixel_scale / ZtResolutionGetPlatformUIScale();
}

bool ZtResolutionGetScreenPixelScales(bool every_display, double*& r_scales, uint32_t& r_count)
{
    double* t_scales = nullptr;
    uint32_t t_count = 0;
    const ZtDisplayInfo* t_displays = nullptr;
    // No screen or no displays gives true with a null array and a count of 0.
    uint32_t t_displays_count = g_screen != nullptr ? g_screen->GetDisplays(false, t_displays) : 0;
    if (!every_display && t_displays_count > 1) t_displays_count = 1;
    for (uint32_t i = 0; i < t_displays_count; ++i)
        if (!ZtDoubleArrayAppend(t_scales, t_count, t_displays[i].pixel_scale)) {
            ZtMemoryDeleteArray(t_scales);
            return false;
        }
    r_scales = t_scales;
    r_count = t_count;
    return true;
}

bool ZtDoubleArrayAppend(double*& x_array, uint32_t& x_count, double value)
{
    uint32_t t_count = x_count;
    // The resize updates t_count: from 2 elements it becomes 3 and the value goes to index 2.
    if (!ZtMemoryResizeArray(t_count + 1, x_array, t_count)) return false;
    x_array[t_count - 1] = value;
    x_count = t_count;
    return true;
}
