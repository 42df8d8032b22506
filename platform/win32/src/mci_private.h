// What the media control interface's command strings share with its devices.
#pragma once

#include "zt_win32_mci.h"

namespace zt_win32 {

// The open device whose alias (or, without one, whose file) is `name`, caseless; 0 when none is.
MCIDEVICEID MciFindDevice(const char* name);
// Closes every open device ("close all").
void MciCloseAll();

} // namespace zt_win32
