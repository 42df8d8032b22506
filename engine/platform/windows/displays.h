// Displays and pixel scale of the Windows screen: the scale between the engine's logical pixels
// and the device pixels of windows and the mouse, the conversions by it, each monitor's scale, and
// the process's awareness of display resolution.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "platform/win32/include/zt_win32_display.h"

// The larger of the screen's horizontal and vertical resolution over 96 while pixel scaling is
// enabled, else 1.0 (also when the screen cannot be asked). Read afresh on every call.
float ZtWindowsGetPixelScale();
// The monitor's scale from its effective resolution, falling back to the screen's; false only when
// the screen's device context cannot be had.
bool ZtWindowsGetMonitorPixelScale(HMONITOR monitor, float& r_scale);

// The conversions at a given scale: points multiply (divide) and truncate toward zero; rectangles
// multiply with the floor and divide with the ceiling. x and y are kept to -32768..32767, width and
// height to 0..65535.
ZtPoint ZtWindowsScalePointToScreen(ZtPoint point, float scale);
ZtPoint ZtWindowsScalePointToLogical(ZtPoint point, float scale);
ZtRectangle ZtWindowsScaleRectToScreen(ZtRectangle rect, float scale);
ZtRectangle ZtWindowsScaleRectToLogical(ZtRectangle rect, float scale);

// Makes the process aware of display resolution when the mode allows it.
void ZtWindowsEnableDpiAwareness();
// Whether the process is aware of display resolution and the mode allows it; pixel scaling starts
// enabled when it is.
bool ZtWindowsIsDpiAware();
