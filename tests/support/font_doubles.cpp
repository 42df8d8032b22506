// Stand-ins for what the font code asks of the object model.

#include "tests/support/font_doubles.h"

uint32_t& ZtTestRecomputeFontsCount()
{
    static uint32_t s_count = 0;
    return s_count;
}

void ZtTestRecomputeFonts(void)
{
    ZtTestRecomputeFontsCount() += 1;
}
