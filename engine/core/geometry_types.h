// The object model's 16-bit geometry: rectangles with a signed origin and an unsigned size, and
// points. Point lists may hold break markers, which separate polylines.
#pragma once

#include <cstdint>

struct ZtRectangle
{
    int16_t x, y;
    uint16_t width, height;
};

struct ZtPoint
{
    int16_t x, y;
};

// The coordinate of both halves of a break marker in a point list.
constexpr int16_t kZtPointBreakCoordinate = -32768;

inline bool ZtPointIsBreak(const ZtPoint& point)
{
    return point.x == kZtPointBreakCoordinate;
}
