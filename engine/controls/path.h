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

    // The number of commands (the end command included) and the number of points they use.
    static void CountPoints(const ZtPath* path, uint32_t& r_command_count, uint32_t& r_point_count);
};

struct ZtPoint;
struct ZtRectangle;

// ---- Builders. Points are 16-bit card coordinates; with `adjust` every coordinate lies at the
// centre of its pixel and widths and heights are one pixel shorter, as strokes want. Each answers a
// path with one reference for the caller (ZtPathRelease), or null when memory runs out.

// Move to the first point, a line to each further point; not closed.
ZtPath* ZtPathCreatePolyline(const ZtPoint* points, uint32_t count, bool adjust);
// The polyline, closed.
ZtPath* ZtPathCreatePolygon(const ZtPoint* points, uint32_t count, bool adjust);
// The polygon where a break marker (x of -32768) is skipped and makes the next point start a new
// subpath; one close at the end.
ZtPath* ZtPathCreatePolygonWithBreaks(const ZtPoint* points, uint32_t count, bool adjust);
// A new block with the command bytes and the x, y pairs of `point_count` points copied in; the
// commands need not end with kZtPathCommandEnd (one is added).
ZtPath* ZtPathCreateFromData(const uint8_t* commands, uint32_t command_count, const int32_t* coordinates,
                             uint32_t point_count);
// Drops one reference; the last frees the block. Null is ignored.
void ZtPathRelease(ZtPath* path);
// One more reference.
ZtPath* ZtPathRetain(ZtPath* path);

// ---- Shared-instance builders. Each keeps one cached path that it overwrites when nobody else
// holds it, so drawing many shapes allocates nothing; a caller that keeps its path while it asks
// the same builder again gets a new block.
ZtPath* ZtPathGetEmpty();
ZtPath* ZtPathGetLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool adjust);
ZtPath* ZtPathGetRectangle(const ZtRectangle& rect, bool adjust);
// Corners are quarter ellipses of `radius`, no larger than half the width or height.
ZtPath* ZtPathGetRoundRectangle(const ZtRectangle& rect, uint32_t radius, bool adjust);
// The arc of the oval in `rect` from `start` over `arc` degrees, counter-clockwise on the screen;
// a full turn is closed.
ZtPath* ZtPathGetArc(const ZtRectangle& rect, int32_t start, int32_t arc, bool adjust);
// The arc closed through the centre (a pie).
ZtPath* ZtPathGetSegment(const ZtRectangle& rect, int32_t start, int32_t arc, bool adjust);
// Frees the cached paths (at engine shutdown; paths still held stay valid until released).
void ZtPathFreeCaches();
