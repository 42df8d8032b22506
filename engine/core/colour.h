// Colours: the engine's 16-bit colour record and the texts scripts write colours as (three numbers,
// a palette number, "#" and hexadecimal digits, or a name), read by ZtScreen::ParseColor and its
// companions (engine/core/screen.h).
#pragma once

#include <cstdint>

// Three 16-bit components; an 8-bit component c enters as c * 257, so 255 becomes 65535.
struct ZtColor
{
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

inline ZtColor ZtColorFromBytes(uint8_t red, uint8_t green, uint8_t blue)
{
    return ZtColor{uint16_t(red * 257), uint16_t(green * 257), uint16_t(blue * 257)};
}

// The number palette, numbered from 1 to 256: the 6 x 6 x 6 cube of the levels 255, 204, 153, 102, 51,
// 0 (red slowest, black left out), ten levels each of red, green, blue and gray, then black. Numbers
// outside 1 ... 256 are clamped to it.
ZtColor ZtColorPaletteEntry(int32_t number);
