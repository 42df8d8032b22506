// Stand-ins for what the font code asks of the object model: the step that makes every open stack
// apply its fonts again (counted here).
#pragma once

#include <cstdint>

// Counts its calls in ZtTestRecomputeFontsCount.
void ZtTestRecomputeFonts(void);
uint32_t& ZtTestRecomputeFontsCount();
