// Pixel scale: whether stacks are drawn at a pixel scale other than 1 (logical coordinates times the
// scale give device pixels), the scale itself, and the per-display scales the screen reports. The
// platform decides what may change; on Windows the scale stays 1.0.
#pragma once

#include <cstdint>

// At engine open: the platform's preparation, then the enabled flag and the scale from it.
void ZtResolutionInitialize(void* platform_argument);
bool ZtResolutionIsPixelScalingEnabled();
// Nothing when unchanged or when the platform cannot switch scaling.
void ZtResolutionSetPixelScalingEnabled(bool enabled);
float ZtResolutionGetPixelScale();
// Stored only while scaling is enabled and when it differs.
void ZtResolutionSetPixelScale(float scale);
// The scale divided by the platform's user-interface scale.
float ZtResolutionGetUIScale();
// The pixel scale of the first display, or of every display, as a new counted array the caller
// frees with ZtMemoryDeleteArray; false when memory runs out.
bool ZtResolutionGetScreenPixelScales(bool every_display, double*& r_scales, uint32_t& r_count);
// Grows the counted array by one element holding `value`.
bool ZtDoubleArrayAppend(double*& x_array, uint32_t& x_count, double value);
