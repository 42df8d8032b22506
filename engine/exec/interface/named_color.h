// A colour with the name it was given by ("Interface.NamedColor"): a colour set by name reads back
// by that name.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

// `name`: the name the colour was given as; the empty string stands for no colour; null when the
// colour was given by value.
struct ZtNamedColor
{
    ZtStringRef name;
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};
