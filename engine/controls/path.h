// Command paths: the compact outline a graphic fills or strokes and the printing contexts build from
// their recorded shapes, a string of command bytes with the fixed-point points they use.
#pragma once

#include <cstdint>

enum : uint8_t
{
    kZtPathCommandEnd = 0,
    kZtPathCommandMoveTo = 1,  // 1 point
    kZtPathCommandLineTo = 2,  // 1 point
    kZtPathCommandCubicTo = 3, // 3 points: two controls, then the end
    kZtPathCommandQuadTo = 4,  // 2 points: the control, then the end
    kZtPathCommandClose = 5,   // no point; every value from 5 up closes the subpath
};

// Coordinates are pixels × 256 (8 fractional bits), x then y. The record, its commands and its
// points share one allocation; the command string always ends with kZtPathCommandEnd.
struct ZtPath
{
    uint32_t references;
    uint8_t* commands;
    int32_t* coordinates;
};
