// The image frame cache's globals.

#include "engine/graphics/image/image_rep_cache.h"

uint32_t g_imageRepCacheUsage = 0;
uint32_t g_imageRepCacheLimit = 268435456;

void ZtImageRepCacheInitialize()
{
    // No representation is cached yet when this runs, so emptying it is resetting the count.
    g_imageRepCacheUsage = 0;
    g_imageRepCacheLimit = 268435456;
}
