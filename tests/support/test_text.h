// Test text: a string's code units as 8-bit characters (each unit truncated), for comparing with
// literals in expectations.
#pragma once

#include <string>

#include "foundation/include/zt_foundation.h"

inline std::string ZtTestText(ZtStringRef string)
{
    std::string text;
    for (uint32_t i = 0; i < ZtStringGetLength(string); ++i)
        text += char(ZtStringGetCharAtIndex(string, i));
    return text;
}
