// The cache of decoded image frames: its usage and limit. Representations enter and leave it as the
// image formats decode and drop frames.
#pragma once

#include <cstdint>

// The bytes of decoded frames the cache holds, and the most it may hold before trimming.
extern uint32_t g_imageRepCacheUsage;
extern uint32_t g_imageRepCacheLimit;

// Empties the cache and sets its limit to 256 MiB; start-up calls it before any representation exists.
void ZtImageRepCacheInitialize();
