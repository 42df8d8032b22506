// Gradient fills of graphics: the record a graphic owns for the gradient of its fill or its stroke
// (kind, quality, repeats, the three points that place it and the ramp of colour stops), which the
// drawing context turns into a gradient paint.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"

// Kinds of gradient (the "type" of a gradient array).
enum : uint8_t
{
    kZtGradientFillKindNone = 0,
    kZtGradientFillKindLinear = 3,
    kZtGradientFillKindRadial = 4,
    kZtGradientFillKindConical = 5,
    kZtGradientFillKindDiamond = 6,
    kZtGradientFillKindSpiral = 7,
    kZtGradientFillKindXY = 8,
    kZtGradientFillKindSqrtXY = 9,
};

enum : uint8_t
{
    kZtGradientFillQualityNormal = 0,
    kZtGradientFillQualityGood = 1,
};

// One colour stop of the ramp.
struct ZtGradientFillStop
{
    uint32_t offset;     // 0 to 65535 for 0 to 1
    uint32_t color;      // 0xAARRGGBB
    uint32_t color_copy; // the same colour, kept for the painter
    // 0xFF000000 / (next offset − offset), unsigned; unset when the offsets are equal and for the
    // last stop. Every writer of the ramp keeps it up to date.
    uint32_t step;
};

// The first byte packs the kind in bits 0 to 3, the quality in bits 4 and 5, mirror in bit 6 and
// wrap in bit 7, the flags word that the drawing context reads.
struct ZtGradientFill
{
    uint8_t kind : 4;
    uint8_t quality : 2;
    uint8_t mirror : 1;  // every other repetition runs backwards
    uint8_t wrap : 1;    // the ramp wraps around beyond its ends
    uint8_t repeat;      // 1 to 255
    uint8_t ramp_length; // stops in `ramp`
    ZtPoint from;        // the origin
    ZtPoint to;          // the end of the first axis
    ZtPoint via;         // the end of the second axis
    // The three points relative to the reference rectangle, so that resizing a graphic again starts
    // from the same shape; invalid while relative_from is (-32768, -32768).
    ZtPoint relative_from;
    ZtPoint relative_to;
    ZtPoint relative_via;
    ZtRectangle reference_rect;
    ZtGradientFillStop* ramp; // sorted by offset
};
