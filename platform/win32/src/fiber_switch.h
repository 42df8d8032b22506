// The raw stack switch under the host layer's fibres (fiber_switch_x86_64.cpp); only fiber.cpp
// calls it.
#pragma once

#include <cstddef>

// Size in bytes of the frame that ZtWin32FiberSwitch leaves on a suspended stack, return address
// included.
inline constexpr std::size_t kZtWin32FiberSwitchFrameSize = 72;

// Saves the running context on its stack, stores that stack pointer in `*r_saved`, and resumes the
// context whose stack pointer is `resume`. Returns when some later switch resumes `*r_saved`.
extern "C" void ZtWin32FiberSwitch(void** r_saved, void* resume);
