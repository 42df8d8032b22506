// What the input state module shares with the layer's system queries.
#pragma once

namespace zt_win32 {

// Whether SwapMouseButton swapped the buttons (GetSystemMetrics(SM_SWAPBUTTON)).
bool MouseButtonsSwapped();

} // namespace zt_win32
